// The windows of the distribution memories and direct-space analysis.
#pragma once

namespace qv {

class frmDSChart;
class frmDSAxis;
class frmMath;

inline frmDSChart* fDSChart = nullptr;  // direct-space chart
inline frmDSAxis* fDSAxis = nullptr;    // its axis dialog
inline frmMath* fMath = nullptr;        // arithmetic on distributions

}  // namespace qv
