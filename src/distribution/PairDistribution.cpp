#include "distribution/PairDistribution.h"

#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/ScatteringAxes.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/AtomDensity.h"
#include "common/Convert.h"
#include "common/Fits.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "distribution/Transforms.h"
#include "pattern/SampleInfo.h"
#include "platform/Platform.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "state/SplineState.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

constexpr double kFourPi = 12.56637061435916;
constexpr double kPi = 3.14159265358979;
constexpr const char* kCrLf = "\r\n";

void Redraw(DSChartView& view) {
  FillDSTomb();
  ShowDSTomb(view);
}

void MarkFilled(int m, const std::string& name, const std::string& description, DSChartView& view) {
  DSMemoryUsed(m) = true;
  view.SetShowBox(m, true, true);
  DSMemoryNames(m) = name;
  DSMemoryDescriptions(m) = description;
  DSMemoryTitle(m).clear();
  DSMemoriesExist = true;
  ProjectChanged = true;  // the direct-space memories are saved with the project
}

// Memory 2 must hold a grid of positive r to divide by.
bool LinearStartPresent() {
  const int m = DSLinearStartMemory;
  for (long k = 1; k <= kDSPoints; ++k)
    if (!(DSMemoryR(k, m) > 0)) {
      MsgBox("DS_Mem " + std::to_string(m) + " holds no G(r) on a grid of positive r. Build the linear start first.");
      return false;
    }
  return true;
}

// The linear start, g(r) and the RDF take the density in force: it must be one that matter
// has.
bool DensityInRange(const char* what) {
  if (AtomDensityInRange(RoNull)) return true;
  MsgBox(std::string(what) + " is not calculated with the atomic density " + NumText(RoNull) + " atom/nm3: " +
         AtomDensityRangeText() + ". Enter the density with \"Linear Start ...\" first.");
  return false;
}

// The values an analysis has computed for memory m go in only when every one of them is a
// number: the memory keeps what it held otherwise.
bool AllFinite(const std::vector<double>& values, const std::vector<double>& r, int m, const char* what) {
  for (size_t k = 0; k < values.size(); ++k)
    if (!std::isfinite(values[k]) || !std::isfinite(r[k])) {
      MsgBox(std::string(what) + " would hold " + NumText(values[k]) + " at r = " + NumText(r[k]) + " nm (point " +
             std::to_string(k + 1) + "), which is not a number: DS_Mem " + std::to_string(m) + " is left as it was.");
      return false;
    }
  return true;
}

void Commit(int m, const std::vector<double>& r, const std::vector<double>& values) {
  for (long k = 1; k <= kDSPoints; ++k) {
    DSMemoryR(k, m) = r[static_cast<size_t>(k - 1)];
    DSMemoryValues(k, m) = values[static_cast<size_t>(k - 1)];
  }
  ProjectChanged = true;  // the direct-space memories are saved with the project
}

}  // namespace

std::string LinearStartEntryRefusal(const std::string& density, const std::string& distance) {
  const std::optional<double> rho = ParseNumber(density);
  if (!rho || !AtomDensityInRange(*rho))
    return "The density typed, \"" + density + "\", is not taken: " +
           (ParseNumberRangeFault(density).empty() ? "" : ParseNumberRangeFault(density) + "; ") +
           AtomDensityRangeText() + ".";
  const std::optional<double> r = ParseNumber(distance);
  if (!r || !(*r > 0) || !std::isfinite(*r))
    return "The minimum atomic distance typed, \"" + distance + "\", is not taken: " +
           (ParseNumberRangeFault(distance).empty() ? "" : ParseNumberRangeFault(distance) + "; ") +
           "it must be a distance above 0 nm.";
  return {};
}

void ShowLinearStart(DSChartView& view) {
  if (!DensityInRange("The linear start")) return;
  if (!(RNull > 0) || !std::isfinite(RNull)) {
    MsgBox("The linear start needs a minimum atomic distance above 0 nm, and it is " + NumText(RNull) + " nm.");
    return;
  }
  const int s = DSSourceMemory >= 1 && DSSourceMemory <= kDSMemories ? DSSourceMemory : 1;
  const int t = DSLinearStartMemory;
  std::vector<double> r(kDSPoints), values(kDSPoints);
  for (long k = 1; k <= kDSPoints; ++k) {
    const double x = DSMemoryR(k, s);
    r[static_cast<size_t>(k - 1)] = x;
    values[static_cast<size_t>(k - 1)] = x > RNull ? DSMemoryValues(k, s) : -kFourPi * RoNull * x;
  }
  if (!AllFinite(values, r, t, "The linear start")) return;
  Commit(t, r, values);
  MarkFilled(t, DSMemoryNames(s) + "  Ro=" + FormatNumber(RoNull, "###0.0") + "   Rmin=" + FormatNumber(RNull, "###0.00"),
             " Pair-correlation with linear-start ", view);
  Redraw(view);
}

bool PickLinearStart(long k) {
  const int s = DSSourceMemory >= 1 && DSSourceMemory <= kDSMemories ? DSSourceMemory : 1;
  if (k < 1 || k > kDSPoints) return false;
  const double r = DSMemoryR(k, s), g = DSMemoryValues(k, s);
  if (!(r > 0) || !std::isfinite(r)) {
    MsgBox("The point picked lies at r = " + NumText(r) + " nm: the straight line -4 pi rho r needs a point at r above 0.");
    return false;
  }
  if (!(g < 0)) {
    MsgBox("At r = " + NumText(r) + " nm G(r) is " + NumText(g) +
           ", not below 0: the straight line -4 pi rho r through it would need a density of 0 or below. Pick a point "
           "where G(r) is negative.");
    return false;
  }
  const double rho = -g / (r * kFourPi);
  if (!AtomDensityInRange(rho)) {
    MsgBox("The point picked at r = " + NumText(r) + " nm gives a density of " + NumText(rho) + " atom/nm3: " +
           AtomDensityRangeText() + ". Pick another point.");
    return false;
  }
  RNull = r;
  RoNull = rho;
  return true;
}

void DampMemory2() {
  std::vector<double> r(kDSPoints), values(kDSPoints);
  for (long k = 1; k <= kDSPoints; ++k) {
    const double x = 0.001 * static_cast<double>(k);
    r[static_cast<size_t>(k - 1)] = DSMemoryR(k, 2);
    values[static_cast<size_t>(k - 1)] = DSMemoryValues(k, 2) * std::exp(-x * x / 4);
  }
  if (!AllFinite(values, r, 2, "The damped G(r)")) return;
  Commit(2, r, values);
  MsgBox("Ready");
}

void CalcPairCorrelation(DSChartView& view) {
  DSSourceMemory = 2;
  if (!DensityInRange("g(r)") || !LinearStartPresent()) return;
  const int from = DSLinearStartMemory, to = DSPairCorrelationMemory;
  std::vector<double> r(kDSPoints), values(kDSPoints);
  for (long k = 1; k <= kDSPoints; ++k) {
    const double x = DSMemoryR(k, from);
    r[static_cast<size_t>(k - 1)] = x;
    values[static_cast<size_t>(k - 1)] = DSMemoryValues(k, from) / (kFourPi * RoNull * x) + 1;
  }
  if (!AllFinite(values, r, to, "g(r)")) return;
  Commit(to, r, values);
  MarkFilled(to, DSMemoryNames(from), " Normalized_Pair-correlation ", view);
  Redraw(view);
}

void CalcRDF(DSChartView& view) {
  DSSourceMemory = 2;
  if (!DensityInRange("The RDF") || !LinearStartPresent()) return;
  const int from = DSLinearStartMemory, to = DSRDFMemory;
  std::vector<double> r(kDSPoints), values(kDSPoints);
  for (long k = 1; k <= kDSPoints; ++k) {
    const double x = DSMemoryR(k, from);
    r[static_cast<size_t>(k - 1)] = x;
    values[static_cast<size_t>(k - 1)] = x * DSMemoryValues(k, from) + x * (x * (RoNull * kFourPi));
  }
  if (!AllFinite(values, r, to, "The RDF")) return;
  Commit(to, r, values);
  MarkFilled(to, DSMemoryNames(from), " RDF ", view);
  Redraw(view);
}

void FitGaussToShell(int source, DSChartView& view) {
  const std::string title = source == 5 ? "Gaussian Fit to Modelled" : "Gaussian Fit to Measured";
  auto ask = [&title](const char* prompt, double& value) {
    const auto answer = Plat().InputBox(prompt, title, "");
    if (!answer) return false;
    // A text that is no number the fit can use, an empty one too, is refused naming its box,
    // read as every typed number is.
    const std::string label = PromptLabel(prompt);
    const std::string after = "Nothing was fitted.";
    std::string refusal;
    std::optional<double> v;
    if (answer->empty())
      refusal = TypedValueRefusal(label, *answer, kNothingTyped, after);
    else
      v = NumberTypedInto(label, *answer, after, refusal);
    if (!refusal.empty()) {
      MsgBox(refusal);
      return false;
    }
    value = *v;
    return true;
  };
  double ra = 0, rb = 0;
  if (!ask("Starting r-value = ", ra) || !ask("Stop r-value = ", rb)) return;
  const double fa = std::nearbyint(ra / 0.001), fb = std::nearbyint(rb / 0.001);
  if (!(fa >= 1 && fb <= kDSPoints && fb - fa >= 2)) {
    MsgBox("The r interval typed, " + NumText(ra) + " to " + NumText(rb) +
           " nm (the Starting r-value to the Stop r-value), is not taken: it must lie within 0.001 to 4 nm and hold "
           "at least three points. Nothing was fitted.");
    return;
  }
  const long ka = static_cast<long>(fa), kb = static_cast<long>(fb);
  // The sum in memory 6 stays on the r it was made for: a fit on another grid would carry it
  // onto that grid point by point.
  if (DSMemoryUsed(6))
    for (long k = 1; k <= kDSPoints; ++k)
      if (std::abs(DSMemoryR(k, 6) - DSMemoryR(k, source)) > 1e-9 * std::max(1.0, std::abs(DSMemoryR(k, source)))) {
        MsgBox("DS_Mem 6 holds Gaussians summed on another r grid than DS_Mem " + std::to_string(source) +
               " (point " + std::to_string(k) + ": r = " + NumText(DSMemoryR(k, 6)) + " nm against " +
               NumText(DSMemoryR(k, source)) + " nm). Clear DS-Mem 6 first.");
        return;
      }
  const auto n = static_cast<int16_t>(kb - ka + 1);
  VbArray<double> x(1, n), y(1, n), p(0, 2);
  for (long k = ka; k <= kb; ++k) {
    const double v = DSMemoryValues(k, source);
    if (!(v > 0)) {
      MsgBox("The Gauss fit takes the logarithm of the values: DS_Mem " + std::to_string(source) + " holds " +
             NumText(v) + " at r = " + NumText(DSMemoryR(k, source)) + " nm.");
      return;
    }
    x(k - ka + 1) = DSMemoryR(k, source);
    y(k - ka + 1) = std::log(v);
  }
  ErrorOccurred = false;
  PolynomialFit(x, y, 2, n, p);
  if (ErrorOccurred) return;
  const double p0 = p(0), p1 = p(1), p2 = p(2);
  ReportText((source == 5 ? std::string("Gaussian fit to Modelled") : std::string("Gaussian Fit to Measured")) + kCrLf +
             "XStart=" + NumText(ra) + "      XStop=" + NumText(rb) + kCrLf + "P(0)=" + NumText(p0) + kCrLf +
             "P(1)=" + NumText(p1) + kCrLf + "P(2)=" + NumText(p2));
  if (!(p2 < 0)) {
    MsgBox("Illegal fitted parameter: P_poly(2)=" + NumText(p2) + kCrLf + "It should have been <0");
    return;
  }
  const double x0 = -p1 / (2 * p2);
  const double w = std::sqrt(-2 / p2);
  const double fwhm = w * std::sqrt(2 * std::log(2.0));
  const double h = std::exp(p0 - p1 * p1 / (4 * p2));
  const double area = h * w * std::sqrt(kPi / 2);
  if (!std::isfinite(x0) || !std::isfinite(w) || !std::isfinite(h) || !std::isfinite(area)) {
    MsgBox("The fitted Gaussian is not finite (centre " + NumText(x0) + " nm, width " + NumText(w) + " nm, height " +
           NumText(h) + "): DS_Mem 6 is left as it was.");
    return;
  }
  ReportText("Center = " + NumText(x0) + "  [nm]" + kCrLf + "Coordination number = " + FormatNumber(area, "##0.0") +
             kCrLf + "w=" + FormatNumber(w, "##0.0000") + "[nm]" + "      FWHM=" + FormatNumber(fwhm, "###0.000") +
             " [nm]" + kCrLf + "Height=" + NumText(h));
  // Memory 6 takes the grid of the source only now that the fit stands.
  for (long k = 1; k <= kDSPoints; ++k) DSMemoryR(k, 6) = DSMemoryR(k, source);
  const long k1 = std::max<long>(1, static_cast<long>(std::nearbyint((x0 - 2 * w) / 0.001)));
  const long k2 = std::min<long>(kDSPoints, static_cast<long>(std::nearbyint((x0 + 2 * w) / 0.001)));
  for (long k = k1; k <= k2; ++k) {
    const double d = DSMemoryR(k, 6) - x0;
    DSMemoryValues(k, 6) += h * std::exp(-2 * d * d / (w * w));
  }
  MarkFilled(6, "Gauss", "Fitted", view);
  Redraw(view);
}

bool SetUpDefaultExperiment() {
  Rdim = kDefaultChannels;
  CompareRdim = kDefaultChannels;
  // 200 kV, a camera length of 300 mm and detector pixels of 17.5 microns.
  SetCameraConstantMode(false);
  ApplyAcceleratingVoltageText("200");
  ApplyCameraLengthText("300");
  ApplyPixelSizeText("17.5");
  UpdateQCalibrationConstant();
  ChartActive = true;
  RefreshRautoMax();
  return CalcScatteringAxes() && QAxis.IsAllocated() && QAxis.UBound() >= Rdim;
}

void CalcQiQPrime() {
  try {
    ControlEventsEnabled = true;
    DSLinearStartMemory = 2;
    // Without a distribution the Q axis comes from the default experiment.
    if (Rdim < 1 && !SetUpDefaultExperiment()) {
      MsgBox("The default experiment gave no Q axis: Qi'(Q) cannot be calculated.");
      return;
    }
    if (Rdim < 1 || !QAxis.IsAllocated() || QAxis.UBound() < Rdim) {
      MsgBox("Qi'(Q) is calculated on the channels of a distribution: integrate a calibrated pattern first.");
      return;
    }
    // Over the channels 1..Rdim, as the project holds it.
    VbArray<double> values(1, Rdim);
    if (!SinInvTransf(values, QAxis, Rdim, 2)) return;
    QiQPrimeCurve.Values = std::move(values);
    QiQPrimeCurve.Present = true;
    QiQPrimeCurve.Shown = true;
    ChartInUseFlag = true;
    RefreshShowCheckBoxes();
    CallRadialHook(RadialHooks.RefreshChartMenus);
    double mx = -1e30, mn = 1e30;
    for (long i = 1; i <= Rdim; ++i) {
      mx = std::max(mx, QiQPrimeCurve.Values(i));
      mn = std::min(mn, QiQPrimeCurve.Values(i));
    }
    QiQPrimeCurve.Extreme1 = mx;
    QiQPrimeCurve.Extreme2 = mn;
    ShowOnlySplineFlag = false;
    FillTomb();
    ShowTomb();
    CallRadialHook(RadialHooks.BringChartToFront);
  } catch (const std::exception& e) {
    ShowError("nmuQiQPrime_Click", ": ", e);
  }
}

}  // namespace qv
