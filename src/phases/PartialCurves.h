// One phase's contribution to the modelled distribution, or the sum of all of them, shown
// as the chart's modelled curve; and the curve selection that the fit report and the
// partial curves share (the fitted distribution beside the model).
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace qv {

// Switches on the chart curve of the distribution the last fit measured (FitTo before any
// fit), with the background for the gross kinds. A distribution the project does not hold
// (a compare memory deleted since, a name of a damaged file) switches nothing on without a
// word; false.
bool ShowFittedSourceCurve();

// Unticks every curve box 0..27 of the curve selection (each clearing its flag) and clears
// the flags of the derived curves and of the working curves that no box shows.
void ClearCurveSelection();

// The selection pressed into force: box states refreshed, the chart redrawn (not from a
// table whose build was cancelled: UserAbort is then left set and the chart stays).
void ApplyCurveSelection();

// The curve selection as it stands (every flag ClearCurveSelection and the boxes touch),
// for a road that must leave it as it was; PutBack restores it and, where `refresh`, the boxes.
class CurveSelectionKept {
 public:
  CurveSelectionKept();
  void PutBack(bool refresh = true) const;
  // Puts back only the flags that stand as in `seen` (taken later): one changed since was
  // changed by another command, whose work it is; so are the flags in `setSince`, which
  // another command set since, though to the value they held.
  void PutBackWhereStillAs(const CurveSelectionKept& seen, const std::vector<const bool*>& setSince = {},
                           bool refresh = true) const;

 private:
  std::vector<std::pair<bool*, bool>> flags_;
};

// "Copy one of the PartialModels into Modelled and Show": true when a modelled distribution
// exists to take partials from; otherwise its message and false.
bool PartialModelsAvailable();

// Shows partial `row` (0-based list position: phase row + 1; NMarkers: the sum of all
// partials; below 0: nothing chosen, with its message). The curve is built aside and
// replaces ModelledDistribution only when complete; the Wilson weights are reported; the
// modelled curve is shown beside the fitted distribution. The report text is returned
// (empty when nothing was shown).
std::string ShowPartial(int row);

}  // namespace qv
