#include "chart/DistributionWindowLogic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>

#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Fits.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "common/RuntimeError.h"
#include "distribution/ChannelGrid.h"
#include "platform/Platform.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace qv {

// ---- Layout

double FittedFrameWidth(const TwipRect& cancel, double p) { return cancel.Left + cancel.Width + 5 * p; }
double FittedFrameHeight(const TwipRect& cancel, double p) { return cancel.Top + cancel.Height + 5 * p; }

int32_t LayoutStep(double extentTwips, int parts) {
  const double step = std::floor(std::max(0.0, extentTwips) / parts);
  if (!(step <= 2147483647.0)) Raise(ErrOverflow);
  return static_cast<int32_t>(step);
}

int32_t LayoutMultiple(int32_t step, int k) {
  const int64_t product = static_cast<int64_t>(step) * k;
  if (product < INT32_MIN || product > INT32_MAX) Raise(ErrOverflow);
  return static_cast<int32_t>(product);
}

// ---- Enabling and disabling

const std::array<const char*, 14> ChartTopMenus = {
    "mnuFile",    "mnuEdit",    "mnuProcess", "mnuPairCorrelation", "mnuProcessQuantify", "mnuShow",    "mnuCompare",
    "mnuMath",    "mnuMarker",  "mnuCalibrate", "mnuStructure",     "mnuOptions",         "mnuWindow",  "mnuHelp"};

const std::array<const char*, 9> ChartNavigationButtons = {"CmdLeft",     "CmdHStretch",  "CmdHCompress",
                                                          "CmdRight",    "CmdUp",        "CmdVStretch",
                                                          "CmdVCompress", "CmdDown",     "CmdShowAll"};

const std::array<const char*, 14> DisableChartMenuOrder = {
    "mnuFile",   "mnuEdit", "mnuProcess", "mnuStructure", "mnuPairCorrelation", "mnuProcessQuantify", "mnuOptions",
    "mnuWindow", "mnuHelp", "mnuShow",    "mnuCompare",   "mnuMarker",          "mnuCalibrate",       "mnuMath"};

const std::array<const char*, 14> ChartMenuOnlyOrder = {
    "mnuFile",    "mnuEdit", "mnuProcess", "mnuPairCorrelation", "mnuProcessQuantify", "mnuStructure", "mnuOptions",
    "mnuWindow",  "mnuHelp", "mnuShow",    "mnuCompare",         "mnuMarker",          "mnuCalibrate", "mnuMath"};

const std::array<const char*, 14> EnableChartMenuOrder = {
    "mnuFile",   "mnuEdit",            "mnuProcess", "mnuPairCorrelation", "mnuStructure", "mnuOptions", "mnuWindow",
    "mnuProcessQuantify", "mnuHelp",   "mnuShow",    "mnuCompare",         "mnuMarker",    "mnuCalibrate", "mnuMath"};

namespace {

template <class Steps>
void Guarded(const char* name, Steps steps) {
  try {
    steps();
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError(name, ". #", e);
  }
}

}  // namespace

void RunDisableChart(ChartEnablingView& view) {
  Guarded("DisableChart", [&] {
    view.SetWindowEnabled(false);
    for (const char* m : DisableChartMenuOrder) view.SetControlEnabled(m, false);
    for (const char* b : ChartNavigationButtons) view.SetControlEnabled(b, false);
  });
}

void RunDisableChartMenu(ChartEnablingView& view) {
  Guarded("DisableChartMenu", [&] {
    for (const char* m : ChartMenuOnlyOrder) view.SetControlEnabled(m, false);
  });
}

void RunEnableChartMenu(ChartEnablingView& view) {
  Guarded("EnableChartMenu", [&] {
    for (const char* m : ChartMenuOnlyOrder) view.SetControlEnabled(m, true);
  });
}

void RunEnableChart(ChartEnablingView& view) {
  Guarded("EnableChart", [&] {
    view.SetWindowEnabled(true);
    for (const char* m : EnableChartMenuOrder) view.SetControlEnabled(m, true);
    for (const char* b : ChartNavigationButtons) view.SetControlEnabled(b, true);
    if (!view.WindowVisible()) view.ShowChartWindow();
    view.FocusShowAll();
  });
}

// ---- Integer input

int16_t IntNumberFromString(const std::string& text, HintFrameView& hints) {
  try {
    hints.HideHintFrame();
    ErrorOccurred = false;
    double value = 0;
    // The scan has no length limit of its own: only the value is bounded.
    for (const char c : text) {
      if (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        if (value > 32767) {
          // Too large for the whole numbers that these boxes hold: wrong input, not a fault.
          Plat().Beep();
          hints.ShowHintText(IntNumberTooLargeText, 10);
          ErrorOccurred = true;
          return 0;
        }
      } else if (c != ' ') {
        Plat().Beep();
        hints.ShowHintText("Incorrect character. A positive number is anticipated", 10);
        ErrorOccurred = true;
        return 0;
      }
    }
    return CInt(value);
  } catch (const std::exception& e) {
    ShowError("IntNumberFromString", " : ", e);
    return 0;
  }
}

// ---- Double-click on a chart point

namespace {

void Status(const std::string& text) { Plat().SetStatusText(StatusPanel::Status, text); }

std::string IntText(long v) { return std::to_string(v); }

bool IsOneOf(const std::string& s, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (s == n) return true;
  return false;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The radius in pattern pixels of Q [1/nm] with the present calibration; kLineBeyondReach where
// the wavelength does not reach it.
double RadiusOfQ(double q) {
  const PictureInfo& p = CurrentPictureInfo;
  return LinePlaceFromQ1pernm(q, p.ExperimentalInfo.Llambda, p.ScannerResolution, p.ExperimentalInfo.LambdaA);
}

// The memory number of a curve or distribution named "Memory <n>" (its last character).
int16_t MemoryNumberOf(const std::string& name) {
  if (name.empty()) Raise(ErrInvalidCall);
  const char c = name.back();
  if (c < '0' || c > '9') Raise(ErrTypeMismatch);
  return static_cast<int16_t>(c - '0');
}

// The radius of a point double-clicked on a curve over Q of its own (a compare memory, the
// merged distribution): nothing, after the message, where the wavelength in use does not reach
// its Q or its radius lies beyond every channel a distribution can have.
std::optional<double> PickedRadius(double q, const std::string& curve) {
  const double r = RadiusOfQ(q);
  if (std::abs(r) < 32767) return r;
  MsgBox("This point of \"" + curve + "\" lies at Q = " + NumText(q) + " 1/nm, " +
         (r >= kLineBeyondReach ? "which the wavelength in use does not reach" : "beyond every channel") +
         ": it has no channel. Please double-click on another point.");
  return std::nullopt;
}

// The channel of a point double-clicked on a curve: its index, or for a curve over points of
// its own, over Q (a compare memory, the merged distribution), the channel of its Q, as the
// background pick takes it. Nothing (after the message) when the pattern is not calibrated or
// no channel has that Q.
std::optional<int16_t> PickedChannel(int16_t index, const std::string& curve) {
  if (curve != "Merged" && !StartsWith(curve, "Memory")) return index;
  const PictureInfo& p = CurrentPictureInfo;
  if (!p.ResolutionGiven || !p.ExperimentalInfo.CameraLengthValidFlag) {
    MsgBox("A point of \"" + curve + "\" can only be taken when the pattern is calibrated. Please double-click "
           "on a curve over channels.");
    return std::nullopt;
  }
  const double q = curve == "Merged" ? MergedX(index) : CompareX(index, MemoryNumberOf(curve));
  const std::optional<double> r = PickedRadius(q, curve);
  if (!r) return std::nullopt;
  return CInt(*r);
}

// A picked channel that must be a channel of the distribution (an amorphous point, whose
// height is read there): the channel when it lies among the distribution's channels 1..Rdim;
// nothing, after the message naming the point's channel and the channels held, where it lies
// below the first (a point of a curve over Q of its own below the first channel's Q) or beyond
// the last (a point of a longer curve). The fitting interval may reach beyond the channels:
// the fit cuts it to the data of its target.
std::optional<int16_t> ChannelOfTheDistribution(std::optional<int16_t> channel, const std::string& curve,
                                                const std::string& what) {
  if (!channel) return std::nullopt;
  if (*channel >= 1 && *channel <= Rdim) return channel;
  MsgBox(what + " is a channel of the distribution, from 1 to " + std::to_string(Rdim) +
         "; the point double-clicked on \"" + curve + "\" lies at channel " + std::to_string(*channel) +
         ". Please double-click on another point.");
  return std::nullopt;
}

void PickFittingInterval(int16_t index, PickModeView& view, const std::string& curve) {
  if (IntervalPointCount > 1) {
    MsgBox("Unexpected situation: too many points definied for fitting inteval => reset to zero => Start again");
    IntervalPointCount = 0;
    Status("Definition of Fitting Interval:  Please double-click on Starting Channel!");
    return;
  }
  (void)view;
  double channel = index;
  if (curve == "Selected Background Points") {
    channel = CInt(BKGPointsX(index));
  } else {
    const std::optional<int16_t> picked = PickedChannel(index, curve);
    if (!picked) return;
    channel = *picked;
  }
  if (IntervalPointCount == 0) {
    FittingStartChan = channel;
    IntervalPointCount = 1;
    Status("Definition of Fitting Interval:  Please double-click on Stopping Channel!");
    return;
  }
  FittingStopChan = channel;
  // Picked right to left: the interval all the same.
  if (FittingStopChan < FittingStartChan) std::swap(FittingStartChan, FittingStopChan);
  IntervalPointCount = 0;
  FittingIntervalSetFlag = false;
  Status("Status");
  if (FittingStartChan < PreviousFittingStartChan || FittingStopChan > PreviousFittingStopChan) {
    if (ChartPickHooks.InitAllPeaksFromMarkerUsingFormulaOrSzig) {
      for (int m = 1; m <= NMarkers; ++m) {
        int16_t marker = m;
        ChartPickHooks.InitAllPeaksFromMarkerUsingFormulaOrSzig(marker);
      }
    }
  }
}

// Net intensity at a channel in the distribution that the profile fit uses; a compare
// memory or the merged distribution at the channel's Q, as the fit reads it. Nothing (after
// its message) when such a distribution cannot be read at the channels' Q, or holds no data
// at the channel (it begins above it or ends below it).
std::optional<double> NetIntensityForFit(int16_t channel) {
  if (const std::string missing = MissingDistributionText(FitTo); !missing.empty()) {
    MsgBox(missing + " The point is not taken.");
    return std::nullopt;
  }
  // A target that names no distribution (a project file edited by hand, or damaged) gives no
  // height: no other curve is read in its place.
  const bool merged = FitTo == "Merged";
  const bool memory = IsOneOf(FitTo, {"Memory 1", "Memory 2", "Memory 3", "Memory 4", "Memory 5"});
  if (!merged && !memory && !IsOneOf(FitTo, {"Gross", "Gross from Corrected", "Gross Above Average", "Net"})) {
    MsgBox("The distribution chosen for the fit, \"" + FitTo +
           "\", is none of the project's. Choose the distribution to fit in the fit options. The point is not taken.");
    return std::nullopt;
  }
  const double bkg = BKGFitted(channel);
  if (FitTo == "Gross") return Gross(channel) - bkg;
  if (FitTo == "Gross from Corrected") return GrossFromCorrected(channel) - bkg;
  if (FitTo == "Gross Above Average") return GrossAboveAverage(channel) - bkg;
  if (FitTo == "Net") return Net(channel);
  const OwnPointsOnChannels own = OwnPointsOf(merged ? 0 : FitToMemoryNumber, FitTo);
  if (!own.Problem().empty()) {
    MsgBox(own.Problem() + " The point is not taken.");
    return std::nullopt;
  }
  // A compare memory the project does not hold.
  if (own.X.empty()) {
    MsgBox("\"" + FitTo + "\" holds no points" +
           (merged                 ? std::string()
            : NCompareMemories < 1 ? std::string(": the project holds no compare memory")
                                   : ": the project holds compare memories 1 to " + std::to_string(NCompareMemories)) +
           ". Choose the distribution to fit in the fit options. The point is not taken.");
    return std::nullopt;
  }
  // Below its first point or above its last it holds no data: no height to take.
  const std::optional<double> value = own.At(channel);
  if (!value) {
    MsgBox(own.NoDataText("channel " + std::to_string(channel), {static_cast<double>(channel)}) +
           " The point is not taken.");
    return std::nullopt;
  }
  return *value - bkg;
}

void PickAmorphousPoint(int16_t index, PickModeView& view, const std::string& curve) {
  if (AmorphousPointCount > 2) {
    MsgBox("More than 3 points => Reset");
    for (int k = 0; k < 3; ++k) view.SetAmorphousPointLabel(k, "");
    AmorphousPointCount = 0;
    return;
  }
  // The points are channels of the distribution, whatever curve is clicked.
  const std::optional<int16_t> channel =
      ChannelOfTheDistribution(PickedChannel(index, curve), curve, "A point of an amorphous peak");
  if (!channel) return;
  const std::optional<double> height = NetIntensityForFit(*channel);
  if (!height) return;
  const int16_t k = static_cast<int16_t>(AmorphousPointCount + 1);
  const int16_t p = NAmorphousPeaks;
  view.SetAmorphousPointLabel(k - 1, IntText(*channel));
  AmorphousPeakDefinitionPoints(k, p) = *channel;
  AmorphousPeakDefinitionData(k, p) = *height;
  AmorphousPointCount = static_cast<int16_t>(AmorphousPointCount + 1);
}

// A decay length of a quarter of the distance, rounded, at least 10 channels.
int16_t DecayLengthFor(double distance) {
  const int16_t quarter = CInt(distance / 4);
  return quarter < 10 ? int16_t(10) : quarter;
}

void PickTransmissionWindow(int16_t channel, PickModeView& view) {
  // A boundary is a channel of the distribution: a point of a longer curve (a compare memory,
  // a Q*i(Q) calculated from one) beyond its last channel has none.
  if (PickedPointCount < 2 && (channel < 1 || channel > Rdim)) {
    MsgBox("A boundary of the window must be a channel of the distribution, from 1 to " + std::to_string(Rdim) +
           "; the point double-clicked lies at channel " + std::to_string(channel) +
           ". Please double-click on another point.");
    return;
  }
  if (PickedPointCount == 0) {
    WindowLeftChannel = channel;
    view.SetWindowLeftChannelLabel(IntText(WindowLeftChannel));
    DecayLengthLeft = DecayLengthFor(WindowLeftChannel);
    view.SetLeftDecayLengthText(IntText(static_cast<long>(DecayLengthLeft)));
  } else if (PickedPointCount == 1) {
    WindowRightChannel = channel;
    view.SetWindowRightChannelLabel(IntText(WindowRightChannel));
    DecayLengthRight = DecayLengthFor(static_cast<double>(Rdim) - WindowRightChannel);
    view.SetRightDecayLengthText(IntText(static_cast<long>(DecayLengthRight)));
  } else {
    MsgBox("You selected more that two boundaries => Restart selection");
    PickedPointCount = 0;
    WindowLeftChannel = 0;
    WindowRightChannel = 0;
    view.SetWindowLeftChannelLabel("0");
    view.SetWindowRightChannelLabel("0");
    return;
  }
  PickedPointCount = static_cast<int16_t>(PickedPointCount + 1);
}

void PickPeakAndValley(int16_t channel, PickModeView& view, const std::string& curve) {
  if (!IsOneOf(curve, {"Net Above Average", "Net", "Gross from Corrected", "Gross"}))
    Status("You activated a point from graph: '" + curve + " while " + BKGSource + " was selected for fitting");
  if (HintActiveFlag) view.ShowHintFrame();
  // The point's number is taken as the channel, whose gross value is read: a point of a longer
  // curve (a compare memory, the merged distribution) beyond the last channel has none.
  if ((PBIndex == 0 || PBIndex == 1) &&
      !ChannelOfTheDistribution(channel, curve, PBIndex == 0 ? "The peak of the centre refinement"
                                                             : "The valley of the centre refinement"))
    return;
  if (PBIndex == 0) {
    PeakR = channel;
    view.SetPeakText(IntText(channel));
    PBIndex = 1;
    PeakGrossValue = Gross(channel);
  } else if (PBIndex == 1) {
    ValleyR = channel;
    view.SetValleyText(IntText(channel));
    PBIndex = 2;
    ValleyGrossValue = Gross(channel);
    MinMaxFoundFlag = false;
    MaxInRange = PeakGrossValue;
    if (ValleyGrossValue > 9) {
      MinMaxFoundFlag = true;
      MaxInRange = PeakGrossValue / ValleyGrossValue;
    }
    if (ChartPickHooks.CheckPBPoints) ChartPickHooks.CheckPBPoints();
    // A failed check opens the pick again (count back to 0): the buttons then stay off
    // until a pair passes.
    if (PBIndex == 2) view.EnableRefineButtons();
  } else {
    MsgBox("Too many selected points (PBIndex=" + IntText(PBIndex) + "). Either click on 'Refine' or on 'Reselect'");
  }
}

// Guards the background pick while it lets pending events run: a double-click that
// arrives then would store a second point under the same number.
bool backgroundPickRunning = false;

void PickBackgroundPoint(int16_t index, PickModeView& view, const std::string& curve) {
  if (curve != BKGSource) {
    Status("You activated a point from graph: '" + curve + " while " + BKGSource + " was selected as BKGSource");
    Plat().Beep();
    return;
  }
  // A point of a curve over Q is taken at the radius of its Q, where a channel has it.
  std::optional<double> radius;
  if (IsOneOf(BKGSource, {"Memory 1", "Memory 2", "Memory 3", "Memory 4", "Memory 5"}))
    radius = PickedRadius(CompareX(index, MemoryNumberOf(BKGSource)), curve);
  else if (BKGSource == "Merged")
    radius = PickedRadius(MergedX(index), curve);
  else
    radius = index;
  if (!radius) return;
  const int16_t i = NextBKGPointIndex;
  if (NBKGPoints < i) {
    NBKGPoints = static_cast<int16_t>(NBKGPoints + 1);
    if (!BKGPointsX.IsAllocated() || !BKGPointsY.IsAllocated()) {
      BKGPointsX.ReDim(1, NBKGPoints);
      BKGPointsY.ReDim(1, NBKGPoints);
    } else {
      BKGPointsX.ReDimPreserve(NBKGPoints);
      BKGPointsY.ReDimPreserve(NBKGPoints);
    }
  }
  const int16_t channel = index;
  const std::string& s = BKGSource;
  if (s == "Gross" || s == "Gross Integral" || s == "Gross from Corrected" || s == "Gross from Corrected Integral" ||
      s == "Gross Above Average" || s == "Maximal Values Along Rings" || s == "Minimal Values Along Rings") {
    BKGPointsX(i) = channel;
    if (s == "Gross") BKGPointsY(i) = Gross(channel);
    else if (s == "Gross Integral") BKGPointsY(i) = GrossIntegral(channel);
    else if (s == "Gross from Corrected") BKGPointsY(i) = GrossFromCorrected(channel);
    else if (s == "Gross from Corrected Integral") BKGPointsY(i) = GrossFromCorrectedIntegral(channel);
    else if (s == "Gross Above Average") BKGPointsY(i) = GrossAboveAverage(channel);
    else if (s == "Maximal Values Along Rings") BKGPointsY(i) = MaxOfRing(channel);
    else BKGPointsY(i) = MinOfRing(channel);
  } else if (IsOneOf(s, {"Memory 1", "Memory 2", "Memory 3", "Memory 4", "Memory 5"})) {
    const int16_t n = MemoryNumberOf(s);
    BKGPointsX(i) = *radius;
    BKGPointsY(i) = CompareI(index, n);
  } else if (s == "Merged") {
    BKGPointsX(i) = *radius;
    BKGPointsY(i) = MergedY(index);
  } else {
    BKGPointsX(i) = channel;
  }
  if (HintActiveFlag) view.ShowHintFrame();
  if (i > 1 && BKGPointsX(i) < BKGPointsX(i - 1)) {
    int16_t n = i;
    OrderbyX(BKGPointsX, BKGPointsY, n);
  }
  view.RefreshChart();
  backgroundPickRunning = true;
  struct Release {
    ~Release() { backgroundPickRunning = false; }
  } release;
  DoEvents();
  view.RedrawChart();
  std::vector<std::string> lines;
  for (int j = 1; j <= i; ++j)
    lines.push_back(IntText(j) + " :   x=" + NumText(BKGPointsX(j)) + "   y=" +
                    FormatNumber(BKGPointsY(j), "########0.0"));
  view.SetBkgPointList(lines);
  NextBKGPointIndex = static_cast<int16_t>(NextBKGPointIndex + 1);
}

// The measured distributions that a calibration pair accepts.
bool IsMeasuredForCalibration(const std::string& curve) {
  return IsOneOf(curve, {"Maximal Values Along Rings", "Gross", "Gross Integral", "Gross from Corrected Integral",
                         "Gross from Corrected", "Gross Above Average", "Net", "Net Above Average"});
}

// The reference of a calibration pair, a radius under the calibration in force, noted with it.
void PickCalibrationReference(double r, PickModeView& view) {
  const PictureInfo& p = CurrentPictureInfo;
  CalibrMarkerR = r;
  CalibrMarkerLlambda = p.ExperimentalInfo.Llambda;
  CalibrMarkerResolution = p.ScannerResolution;
  CalibrMarkerLambdaA = p.ExperimentalInfo.LambdaA;
  view.SetCalibrationMarkerText(NumText(CalibrMarkerR));
}

void PickCalibration(int16_t index, PickModeView& view, const std::string& curve, bool againstMemory) {
  if (!againstMemory && StartsWith(curve, "Marker")) {
    PickCalibrationReference(index, view);
  } else if (againstMemory && StartsWith(curve, "Memory")) {
    const int16_t n = MemoryNumberOf(curve);
    const std::optional<double> r = PickedRadius(CompareX(index, n), curve);
    if (!r) return;
    PickCalibrationReference(*r, view);
  } else if (IsMeasuredForCalibration(curve)) {
    CalibrMeasuredR = index;
    view.SetCalibrationMeasuredText(NumText(CalibrMeasuredR));
  } else {
    MsgBox("You activated a point from graph: '" + curve +
           "' Activate a point from one of the measured distributions!");
  }
}

}  // namespace

bool ChartPickModeOn() {
  return FittingIntervalSetFlag || AmorphousModelQuantifiedFlag || PolySelectionFlag || DecaySelectionFlag ||
         PBSelectionActive || BKGSelectionActive || CalibrFlag || CalibrToMemoryFlag || CorrelationModeActive;
}

void ChartRadInt_PointActivated(int series, int dataPoint, PickModeView& view) {
  try {
    if (backgroundPickRunning) return;  // a double-click while the previous one is stored
    const int16_t s = CInt(series);
    const int16_t index = CInt(dataPoint);
    if (FittingIntervalSetFlag) {
      PickFittingInterval(index, view, view.CurveName(s));
      return;
    }
    if (AmorphousModelQuantifiedFlag) {
      PickAmorphousPoint(index, view, view.CurveName(s));
      return;
    }
    // A point picked while the background frame is open is one of the frame's actions.
    const auto pick = [&] {
      SelectedSeries = s;
      SelectedPoint = index;
      if (PolySelectionFlag) {
        // The boundary is a channel of the chart, whatever curve is clicked.
        if (const std::optional<int16_t> channel = PickedChannel(index, view.CurveName(s))) {
          PolyLeftBoundary = *channel;
          view.SetPolyLeftBoundaryLabel(IntText(PolyLeftBoundary));
        }
        return;
      }
      if (DecaySelectionFlag) {
        // The window's boundaries are channels of the chart, whatever curve is clicked.
        if (const std::optional<int16_t> channel = PickedChannel(index, view.CurveName(s)))
          PickTransmissionWindow(*channel, view);
        return;
      }
      if (PBSelectionActive) {
        PickPeakAndValley(index, view, view.CurveName(s));
        return;
      }
      if (!BKGSelectionActive && !CalibrFlag && !CalibrToMemoryFlag && !CorrelationModeActive) return;
      const std::string curve = view.CurveName(s);
      if (BKGSelectionActive) PickBackgroundPoint(index, view, curve);
      if (CalibrFlag) PickCalibration(index, view, curve, false);
      if (CalibrToMemoryFlag) PickCalibration(index, view, curve, true);
      if (CorrelationModeActive) view.CursorReadout(index, curve);
    };
    if (BKGSelectionActive && BackgroundPointPicked) BackgroundPointPicked(pick);
    else pick();
  } catch (const std::exception& e) {
    ShowError("ChartRadInt_PointActivated", ": ", e);
  }
}

void ChartPickMissed() {
  if (!ChartPickModeOn()) return;
  std::string what = "nothing was picked. Double-click on a point of the curve.";
  if (BKGSelectionActive && !FittingIntervalSetFlag && !AmorphousModelQuantifiedFlag && !PolySelectionFlag &&
      !DecaySelectionFlag && !PBSelectionActive)
    what = "no background point was taken. Double-click on a point of '" + BKGSource +
           "', the curve the background is fitted to.";
  Status("The double-click was not on a point of a curve: " + what);
  Plat().Beep();
}

void PickModeView::CursorReadout(int16_t index, const std::string& curve) {
  if (ChartPickHooks.CursorReadout) ChartPickHooks.CursorReadout(index, curve);
}

}  // namespace qv
