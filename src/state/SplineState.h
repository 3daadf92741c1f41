// The curve adjusted point by point on the distribution chart (base line, direct-beam
// correction, spline arithmetic) and its knots, as the chart table draws them.
#pragma once
#include <cstdint>

#include "common/VbArray.h"

namespace qv {

// Per channel 1..Rdim: the curve's value (X) and its abscissa in Q [1/nm] (Y).
inline VbArray<double> SplineCurveX, SplineCurveY;
// The knots the user moves: value and abscissa; rebuilt from the curve at every redraw.
inline VbArray<double> SplineKnotX, SplineKnotY;
inline int16_t SplineKnotSpacing = 10;  // channels between knots, 5..100
inline double SplineCurveMax = 0, SplineCurveMin = 0;

}  // namespace qv
