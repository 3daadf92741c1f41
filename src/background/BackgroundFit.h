// The background under a measured distribution: the value of a source distribution at a
// background point, the four models fitted through the points (polynomial, normal,
// log-normal, spline), the extension of the fitted curve to the farthest corner of the
// pattern and its standard deviation; the net intensity derived from it.
//
// Each fit routine either completes (ErrorOccurred false, BKGFitted, BKGFittedMax and the
// model parameters new, the previous point list a copy of the present one, the chart
// redrawn unless a profile fit runs) or leaves the previous background as it was
// (ErrorOccurred true: cancelled, overflow, singular system, coinciding spline knots).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/VbArray.h"
#include "distribution/ChannelGrid.h"

namespace qv {

// What the background asks of the distribution window (set by the window's glue; an unset
// hook is skipped).
struct BackgroundHooksT {
  std::function<void()> RefreshMenus;       // the chart's menus from the state
  std::function<void(bool)> EnableRecall;   // "Recall previous BKG points"
};
inline BackgroundHooksT BackgroundHooks;

// Every store the background frame can change, from its opening to its OK (the point list
// and its previous list, the shape, order and source with the fit target, Q*i(Q) and
// peak-search sources a source sets, the fitted curve with its model and extension, the
// curves shown and the flags), kept as they stand; what it returns puts them back. The frame
// keeps them as it opens and puts them back on every way out that is not its fit.
// The frame takes in what was done beside it while it is open (another window, another
// command): before each of its own actions and before its Cancel, what changed since its last
// action is kept as it stands, so that the Cancel undoes the frame's own work alone.
struct BackgroundFrameKept {
  std::function<void()> seen;            // after an action of the frame: the stores as it left them
  std::function<void()> takeWorkBeside;  // what changed since then stays as it is
  std::function<void()> putBack;         // the rest goes back to what the frame found
  // Runs a change made beside the frame (the Cancel of a window opened before it, putting
  // back what that window's controls stored): every store it changes, and every one of
  // `written` (the stores it puts back, also where it writes the value already there), stays
  // as it leaves it, which the comparison above cannot tell from the frame's own work. The
  // list of points stays the frame's.
  std::function<void(const std::function<void()>&, const std::vector<const void*>&)> besideTheFrame;
  // A project saved while the frame is open: the stores as its Cancel would leave them (what
  // was done beside it stays, as at the Cancel); what it returns gives them back as the frame
  // holds them.
  std::function<std::function<void()>()> setAside;
};
BackgroundFrameKept KeepBackgroundFrameStores();

// The distributions a background can be fitted to, in the order the frame lists them:
// the ring distributions that exist, then "Memory <n>" for every stored compare memory.
std::vector<std::string> BackgroundSources();
// True when `source` names one of the distributions above (existing or not).
bool IsBackgroundSourceName(const std::string& source);
// The compare memory a source names (1..5), 0 for the ring distributions and "Merged".
int16_t SourceMemoryNumber(const std::string& source);
// The value of `source` at background point channel x: one channel, round(x), for the ring
// distributions; a compare memory or the merged distribution at the Q of x, interpolated
// between its own points (point k itself at channel k where its points are the channels',
// its own value at a point picked on its curve), nothing below its first point or above
// its last, where it holds no data (OwnPointsOnChannels::At).
// Made once for a sweep over the channels. A memory without points, a source that cannot
// be read at the channels' Q (Problem) or a channel outside the arrays is a run-time failure.
class BackgroundSourceReader {
 public:
  explicit BackgroundSourceReader(const std::string& source);
  // Why a compare memory or the merged distribution cannot be read at the channels' Q
  // (naming both grids where they have no Q in common), or why "Gross from Corrected" or its
  // integral cannot be read at all (MissingDistributionText); empty when it can.
  std::string Problem() const { return !missing_.empty() ? missing_ : own_ ? own_->Problem() : std::string(); }
  std::optional<double> operator()(double x) const;
  // The background points 1..n (at channels x(1..n)) at which a compare memory or the
  // merged distribution holds no data: "<source> holds no data at background point(s) ..
  // (Q = ..): it lies at Q = a to b 1/nm."; empty when it holds data at every one of them
  // (always for the ring distributions). A point at channel 1 or below is the placeholder of
  // an empty list and is passed over, unless `placeholder` is false (a list that holds no
  // placeholder: recalled points).
  std::string PointsWithoutDataText(const VbArray<double>& x, long n, bool placeholder = true) const;
  // Channel k holds data of the source: every channel for the ring distributions, the
  // channels within its Q range for a compare memory or the merged distribution.
  bool HoldsChannel(long k) const { return !own_ || own_->Holds(k); }
  // Tells once that a compare memory or the merged distribution begins above the first
  // channel (OwnPointsOnChannels::TellWhereItBegins); nothing for the ring distributions.
  void TellWhereItBegins() const {
    if (own_) own_->TellWhereItBegins();
  }

 private:
  std::string source_;
  std::string missing_;
  std::optional<OwnPointsOnChannels> own_;
};
std::optional<double> BackgroundSourceValue(const std::string& source, double x);

// The fill and fit routines by shape (ErrorOccurred tells the outcome of each).
void FillBKGYfromDistribution();
void FillxyFromBKGYforPoly();
void FitPoliBKGToxy();
// The Normal and log-Normal backgrounds are fitted to the logarithm of the points' heights
// (the log-Normal also to that of their channels): a point at or below 0 has none, and the
// fill leaves it out of BKGFitX/BKGFitY, naming it in a message where `tell`; the list of
// points stays whole. The fit takes the points the fill kept, and refuses in words fewer
// than three.
long PointsTakenByTheLogarithmicFit();
void FillxyFromBKGYforNormLogNorm(bool tell = true);
void FitBkgNormLogNormToxy();
void FitBKGSplineToBKGY();
// The spline background at channel x: the cubic spline through (BKGPointsX, BKGPointsY) with
// the second derivatives BKGSplineY2 over NBKGSplinePoints points, held at the height of its
// first and last point beyond them. Every road that evaluates the spline (its fit, the
// profile fit's objective with the background held or refitted with the lines) takes it
// from here, so the curve drawn and saved is the one the fit used.
double SplineBackgroundAt(double x);
// "Fitted background is <= ZERO ..." (with the spline fit's own name for `spline`): the
// text of a completed fit whose curve is nowhere above 0 (BKGFittedNotPositiveFlag). The fit
// routines show it, but inside a profile fit, which tells it once where it holds for its
// result.
std::string FittedBackgroundNotPositiveText(bool spline);
// The fill and fit of BKGShape in turn; the fit runs only when the fill completed. False
// for an unknown shape (nothing fitted, ErrorOccurred true).
bool FitBackgroundOfShape();

// Refits the present shape through BKGPointsY as they stand (values moved by hand
// included), without reading the source again. False when nothing was fitted: an unknown
// shape (with its message) or a fit that did not complete; ErrorOccurred is then set.
bool RefitWithPresentIntensities();

// The curve beyond the last point continued as a log-normal shape fitted to the last five
// channels, up to RmaxOfPattern. Skipped when one of those five values is not positive
// or the last point lies below channel 5.
void ExtendBKGRange();
// BKGFittedSigma: Poisson error of the channel mean, 1 where the background is below 1 or
// the channel has no pixels.
void CalculateSigmaBKGFitted();
// Distance in pixels from the integration centre to the farthest picture corner.
int16_t FarthestCornerDistance();

// The net intensity: the source of the background less the fitted background, never
// negative; its standard deviation for the sources whose own error is known
// (NetSigmaAvailable tells whether it was). False, the net as it was, when refused (a
// memory that cannot be read at the channels' Q, with its message) or failed.
bool GetNet();

// "Net Above Average": per channel, the mean over the ring's pixels at or above the ring's
// gross mean of the pixel value less the fitted background, for radii from the first
// background point to UpperChannel. False when cancelled: the rows done stay summed and
// averaged, but the distribution is not marked as existing.
bool CalculateNetAboveAverage();

}  // namespace qv
