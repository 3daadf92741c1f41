// The chart table of the distribution chart: every curve chosen for display gathered into
// Tomb in the X unit of the chart (ChartXUnit), two columns per curve, with the series
// numbers of the curves, the running Y range (ChartYMin, ChartYMax) and the normalised
// display. The first half of every redraw; ShowTomb draws the table.
#pragma once
#include <memory>

namespace qv {

// A copy of the chart table and of what describes it (its size, the series numbers of the
// curves and point lists, the Y range, the curves counted), taken before a build: a road on
// which a cancelled build must leave the chart on screen as it was puts it back (a build
// that is cancelled keeps the pairs it wrote).
class ChartTableKept {
 public:
  ChartTableKept();
  ~ChartTableKept();
  ChartTableKept(const ChartTableKept&) = delete;
  ChartTableKept& operator=(const ChartTableKept&) = delete;
  void PutBack();

 private:
  struct Copy;
  std::unique_ptr<Copy> copy_;
};

// Rebuilds Tomb from the shared distributions. ErrorOccurred is set when nothing could be
// drawn or a failure occurred; UserAbort stays set after a cancel at a progress step.
void FillTomb();

}  // namespace qv
