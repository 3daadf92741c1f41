// The windows of the distribution chart, reached through one global reference each.
#pragma once

namespace qv {

class frmChart;
class frmAxis;
class frmShow;
class frmHistAxis;
class frmGraph;
class frmTitleChange;

inline frmChart* fChart = nullptr;        // the distribution window
inline frmAxis* fAxis = nullptr;          // axis dialog of the distribution chart
inline frmShow* fShow = nullptr;          // choice of the curves shown
inline frmHistAxis* fHistAxis = nullptr;  // axis dialog of the histogram chart
inline frmGraph* fGraph = nullptr;              // style of one curve of the chart
inline frmTitleChange* fTitleChange = nullptr;  // the chart's title

}  // namespace qv
