// What an integration replaces, kept aside while it runs. The road of one integration makes
// every per-channel array anew for its channel count, clears the flags and resets the
// settings that belong to a distribution, takes the centre from the view and may move the
// view to a refined centre, searches the peaks and rebuilds the chart's table. The new
// distribution takes the place of the one in hand only when the road completes: a road that
// is cancelled, or fails before it has a distribution, puts back the distribution, the
// corrected distribution and every other curve over the channels, the background, the fit
// and the fitting interval, the channel count, the centre and the view, the peaks, the
// chart's table, title and drawing, the flags and the settings, and the windows' menus. A
// cancel counts at every stage, the last drawing of the chart included.
//
//   IntegrationKept kept;   // before the road changes anything
//   ... the road ...
//   if (cancelled) EndCancelledIntegration(kept);
#pragma once
#include <functional>
#include <memory>

namespace qv {

class IntegrationKept {
 public:
  // With `menus` the windows' menus are kept too (see MenusBack).
  explicit IntegrationKept(bool menus = true);
  ~IntegrationKept();
  IntegrationKept(const IntegrationKept&) = delete;
  IntegrationKept& operator=(const IntegrationKept&) = delete;

  // Every store back as it was when the record was made (moved back, not copied).
  void PutBack();
  // The windows' menus and the distribution window's visibility as they were (with `menus`),
  // and the sample-information window hidden again where it was hidden.
  void MenusBack();

 private:
  struct Copy;
  std::unique_ptr<Copy> copy_;
  std::function<void()> menusBack_;  // the windows' menus and the chart window as they were
  std::function<void()> drawingBack_;  // the chart's drawing, caption and peak list as they were
  std::function<void()> sampleWindowBack_;  // the sample-information window hidden again
};

inline constexpr const char* kIntegrationCancelledText = "Operation aborted by User - the distribution is as it was";

// The end of an integration road that is cancelled (or failed before it had a
// distribution, when not `cancelled`; the failure has been reported): everything put back,
// the pattern window in front at the view it had, the three windows enabled with the menus
// they had, the curve choices, and in the status panel kIntegrationCancelledText (plain
// "Operation aborted by User" when there was no distribution; "Status" after a failure).
// IntegrationInProgress and UserAbort are cleared; control events run again. The chart shows
// what was there: a drawing the road made on its way is put back, not drawn anew.
void EndCancelledIntegration(IntegrationKept& kept, bool cancelled = true);

}  // namespace qv
