// The curve adjusted point by point on the distribution chart (base line, direct-beam
// correction, spline arithmetic) and its knots, as the chart table draws them.
#pragma once
#include <array>
#include <cstdint>
#include <map>

#include "common/VbArray.h"

namespace qv {

// Per channel 1..Rdim: the curve's value (X) and its abscissa in Q [1/nm] (Y).
inline VbArray<double> SplineCurveX, SplineCurveY;
// The knots the user moves: value and abscissa; rebuilt from the curve at every redraw.
inline VbArray<double> SplineKnotX, SplineKnotY;
inline int16_t SplineKnotSpacing = 10;  // channels between knots, 5..100
inline double SplineCurveMax = 0, SplineCurveMin = 0;

// The knots placed by the last redraw: their number, the channel each sits on, and the
// second derivatives of the spline through them.
inline int16_t NSplineKnots = 0;
inline VbArray<long> SplineKnotChannel;
inline VbArray<double> SplineKnotY2;
// Knot values moved with the keyboard, by knot channel: every redraw places the knots anew
// from the curve and then gives these knots their moved values.
inline std::map<long, double> SplineKnotMoves;
// True while the adjustment serves the baseline or direct-beam correction, false while it
// serves the arithmetic window's "Spline".
inline bool SplineForCorrectionFlag = false;
// The largest knot channel selected since the key step was last reset (1 after a reset);
// the direct-beam correction applies the spline up to it.
inline int16_t SplineReachedChannel = 1;
// True while the chart shows nothing but the curve under adjustment and its knots.
inline bool ShowOnlySplineFlag = false;
// The curves shown before the adjustment began (the boxes of the curve catalogue); they
// come back when it ends, so the chart is not left empty.
inline std::array<bool, 27> CurvesShownBeforeSpline{};

}  // namespace qv
