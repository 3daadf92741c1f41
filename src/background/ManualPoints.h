// Points adjusted by hand on the distribution chart: the knots placed on a working curve
// (for the baseline and direct-beam corrections and the arithmetic window's "Spline"),
// moved with the keyboard and turned into a cubic spline; and the background points
// picked for the background fit, moved and deleted with the keyboard.
//
// The working curve and the knots are the state of state/SplineState.h: SplineCurveX is
// the curve's value and SplineCurveY its Q at each channel 1..Rdim; SplineKnotX holds the
// knot values and SplineKnotY their Q.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

// Channels between knots: Rdim / 250 in direct-beam mode, else Rdim / 40, rounded (halves
// to even) and kept within 5..100.
int16_t SplineKnotSpacingFor(long rdim, bool directBeam);
// The number of knots the redraw places on 1..rdim: channel 1, every multiple of the
// spacing, and rdim when it is not one of them.
int16_t SplineKnotCountFor(long rdim, int16_t spacing);

// The working curve of the arithmetic window's "Spline": the operand (x in Q ascending, y)
// carried onto the channels 1..Rdim (linear between its points, its end values beyond
// them); the hint is the legend of the curve. False (with a message, nothing changed)
// without a Q axis or without operand points.
bool FillSplineCurveFromOperand(const std::vector<double>& x, const std::vector<double>& y, const std::string& hint);

// The start of an adjustment, apart from the window: only the working curve and its knots
// are to be drawn; the spacing and the knot arrays; the adjusting flags; the arithmetic
// window's pending "Spline" used up; the instruction in the status bar.
void StartSplineAdjustment();

// The knot spline through SplineKnotX/Y with flat ends, evaluated at the points x (Q);
// false (with its message) when fewer than two knots exist or two knots share a Q.
bool EvaluateKnotSpline(const std::vector<double>& x, std::vector<double>& y);

// What the keys act on in the window.
class ManualPointView {
 public:
  virtual ~ManualPointView() = default;
  // The chart's data cell (row, column), written so the point moves without a redraw.
  virtual void SetChartCell(long row, long column, double value) = 0;
  // The Y scale in use: maximum - minimum.
  virtual double YScaleRange() = 0;
  virtual void Redraw() = 0;
  virtual void RefreshMenus() = 0;
  // The background points were moved or one was deleted: the frame's list follows.
  virtual void BackgroundPointsChanged() {}
};

// While the knots are adjusted (every other curve hidden, the working curve drawn alone): the
// curves shown as the adjustment's Cancel shows them, the memories as their commands since
// left them; what it returns shows the adjustment's curves again. Nothing is drawn.
std::function<void()> CurvesShownWithoutTheAdjustment();

// The step of one key press and the fine-step switch of the background points (form state
// of the distribution window).
inline double ManualStepSize = 0;
inline int16_t FineSteps = 0;

// The chart's KeyDown (classic key code) on the point SelectedSeries/SelectedPoint: knots
// while the adjustment is shown, background points otherwise.
void ManualPointKeyDown(int keyCode, ManualPointView& view);

// "OK" and "Cancel" of the adjustment frame, apart from the window. OK: true when the
// arithmetic window is to calculate with the knots; for the corrections the spline is
// evaluated into the working curve and handed to the correction's apply step.
bool FinishSplineAdjustment(ManualPointView& view);
void CancelSplineAdjustment(ManualPointView& view);

// The apply steps of the two corrections (baseline, direct-beam structure factor), filled
// by the corrections; each returns false when it stopped with its message. A correction
// whose OK is refused ends as its Cancel ends it: CorrectionRefused puts back what the
// correction's start found.
struct ManualPointHooksT {
  std::function<bool()> ApplyAdjustedBaseLine;
  std::function<bool()> ApplyAdjustedStructureFactor;
  std::function<void()> CorrectionRefused;
};
inline ManualPointHooksT ManualPointHooks;

}  // namespace qv
