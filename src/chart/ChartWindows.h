// The windows of the distribution chart, reached through one global reference each.
#pragma once

namespace qv {

class frmChart;
class frmAxis;
class frmShow;
class frmHistAxis;

inline frmChart* fChart = nullptr;        // the distribution window
inline frmAxis* fAxis = nullptr;          // axis dialog of the distribution chart
inline frmShow* fShow = nullptr;          // choice of the curves shown
inline frmHistAxis* fHistAxis = nullptr;  // axis dialog of the histogram chart

}  // namespace qv
