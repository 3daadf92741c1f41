#include "background/QtPairCorrelationCommands.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QRadioButton>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <memory>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "app/QtShell.h"
#include "background/BaseLine.h"
#include "background/DirectBeam.h"
#include "background/ManualPoints.h"
#include "background/PairCorrelation.h"
#include "background/PairCorrelationTransforms.h"
#include "background/QtManualPointCommands.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/ChartWindows.h"
#include "chart/CurveCatalogue.h"
#include "chart/FramesWaiting.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/FrameViews.h"
#include "common/StoresKept.h"
#include "common/Messages.h"
#include "crystal/CrystalWindows.h"
#include "crystal/ElasticScattering.h"
#include "crystal/frmStructureDef.h"
#include "distribution/DistributionWindows.h"
#include "distribution/MemoriesShownByTheirCommands.h"
#include "distribution/frmMath.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "state/SplineState.h"

namespace qv {

namespace {

// The source list is refilled from code without running its click.
bool filling = false;

void SourceChosen(frmChart* w) {
  try {
    const QListWidgetItem* item = w->LstQiQSource->currentItem();
    if (!item) return;
    ChooseQiQSource(item->text().toStdString());
    Bind(fStructureDef);
    fStructureDef->ShowWindow();
    fStructureDef->BringToFront();
    w->FrmSelectQiQSource->hide();
    w->FrmSelectQiQSource->setEnabled(false);
  } catch (const std::exception& e) {
    ShowError("LstQiQSource_Click", ": ", e);
  }
}

void StartQiQ(frmChart* w) {
  try {
    if (MsgBox("This operation may modify your original Gross\nIf you want to keep it, Press here >>Cancel<<, save "
               "the original and select this menu again!\n\nDo you want to continue without saving?",
               MsgButtons::YesNoCancel, MsgIcon::None, "Calculate QiQ") != MsgResult::Yes)
      return;
    if (!w->LstQiQSource->property("qvQiQConnected").toBool()) {
      w->LstQiQSource->setProperty("qvQiQConnected", true);
      QObject::connect(w->LstQiQSource, &QListWidget::currentRowChanged, w, [w](int) {
        if (!filling) SourceChosen(w);
      });
    }
    filling = true;
    w->LstQiQSource->clear();
    for (const std::string& s : QiQSourceList()) w->LstQiQSource->addItem(QString::fromStdString(s));
    w->LstQiQSource->setCurrentRow(-1);
    filling = false;
    w->FrmSelectQiQSource->setEnabled(true);
    w->FrmSelectQiQSource->show();
    w->FrmSelectQiQSource->raise();
  } catch (const std::exception& e) {
    filling = false;
    ShowError("mnuProcessQiQ_Click", ": ", e);
  }
}

// The switch: the check mark and the structure window's box are two views of the flag.
void DoubleScatteringSwitch(frmChart* w) {
  try {
    QAction* item = w->MenuEntry("mnuPairDoubleScattering");
    if (!item) return;
    const bool on = !item->isChecked();
    item->setChecked(on);
    TestfWithoutNormalizationFlag = on;
    if (fStructureDef) fStructureDef->ChkTestfWithoutNormalization->setChecked(on);
  } catch (const std::exception& e) {
    ShowError("mnuPairDoubleScattering_Click", ": ", e);
  }
}

// The window operation of the arithmetic window on Q*i(Q): chosen afresh, Q*i(Q) as its
// operand and result, then started (the frame of the window borders opens).
bool StartWindowOnQiQ() {
  Bind(fMath);  // the reference goes with the window
  fMath->OptScale->click();
  fMath->OptApplyWindow->click();
  if (!fMath->Selec1("Qi(Q)") || !fMath->SelecRes("Qi(Q)")) {
    fMath->EmptyMemoryGoesWithTheWindow();
    return false;
  }
  FillTomb();
  ShowTomb();
  fMath->CmdOKMath_Click();
  // The window was never shown: without its frame waiting, its empty memory goes.
  fMath->EmptyMemoryGoesWithTheWindow();
  return true;
}

// What a correction's start changes before its frame opens (the modes, the axes, the
// transmission window, the base line and direct-beam correction its defaults reset, the
// working curve with its knots and the curves shown before it), kept as the start found
// them: the frame's Cancel puts them back, its OK lets them go.
std::function<void()> putBackCorrectionStart;
bool cancellingCorrection = false;

// The correction's start put back (its Cancel, or its OK refused), and the chart drawn so.
void PutBackCorrectionStart() {
  if (!putBackCorrectionStart) return;
  const std::function<void()> putBack = std::move(putBackCorrectionStart);
  putBackCorrectionStart = nullptr;
  putBack();
  FillTomb();
  ShowTomb();
}

// The name under which an open correction lends its view to a project saved meanwhile.
constexpr const char* kCorrectionFrame = "correction";

// The correction's start let go (its OK): nothing to put back, nor to lend.
void DropCorrectionStart() {
  putBackCorrectionStart = nullptr;
  FrameViewsOpen.erase(kCorrectionFrame);
}

void KeepCorrectionStart() {
  // The Y range is the chart's, drawn anew by the Cancel from what it puts back; a project
  // saved while the frame is open holds it as the start found it.
  auto kept = std::make_shared<StoresKept<
      bool, bool, bool, bool, double, double, double, int16_t, int16_t, int16_t, int16_t, DistributionCurve,
      DistributionCurve, VbArray<double>, VbArray<double>, double, double, VbArray<double>, VbArray<double>, int16_t,
      int16_t, VbArray<long>, VbArray<double>, std::string, bool, bool, bool, bool, bool, int16_t,
      std::array<bool, 27>, bool, double, int16_t, int16_t, int16_t, bool, double, double>>(
      BaseLineModeFlag, DirectBeamCorrectionModeFlag, XAxisAuto, YAxisAuto, XMaxR, XMaxQ, XMax2Theta, LowerChannel,
      RautoMax, WindowLeftChannel, WindowRightChannel, DirectBeamCorrectionCurve, BaseLineCurve, SplineCurveX,
      SplineCurveY, SplineCurveMax, SplineCurveMin, SplineKnotX, SplineKnotY, SplineKnotSpacing, NSplineKnots,
      SplineKnotChannel, SplineKnotY2, SplineInstructionText, SplineForCorrectionFlag, SplineShownFlag,
      SplineEditFlag, ShowOnlySplineFlag, SplineStepReset, SplineReachedChannel, CurvesShownBeforeSpline,
      QiQCurve.Shown, ManualStepSize, SelectedSeries, SelectedPoint, ActiveSeriesIndex, SplineRequestedFlag,
      ChartYMin, ChartYMax);
  // The curve selected on the chart, which the clicks on the knots select.
  const std::function<void()> chartSelection = fChart ? fChart->Chart()->KeepSelection() : std::function<void()>();
  // The curves shown, which the adjustment hides (the spline alone is drawn), are shown again;
  // a memory added while the frame was open (copied from the Compare menu, stored by the
  // arithmetic window) showed the memories, the last one deleted hid them, and they stay so.
  std::array<bool, 27> shown{};
  const auto& catalogue = CurveCatalogue();
  for (size_t b = 0; b < shown.size() && b < catalogue.size(); ++b)
    shown[b] = catalogue[b].Flag && *catalogue[b].Flag;
  const unsigned long memoriesShownOrHidden = CompareMemoriesShownOrHidden();
  // Likewise a marker added (it shows the markers and hides the peaks) or the last deleted.
  const ShowFlagsSetCount showFlagsSet = ShowFlagsSetByCommands();
  // The stores as the Cancel leaves them, the chart untouched.
  const auto cancelled = [kept, shown, memoriesShownOrHidden, showFlagsSet] {
    const bool memoriesShown = ShowCompareMemories;
    const auto& curves = CurveCatalogue();
    std::array<bool, 27> now{};
    for (size_t b = 0; b < now.size() && b < curves.size(); ++b) now[b] = curves[b].Flag && *curves[b].Flag;
    kept->PutBack();
    for (size_t b = 0; b < shown.size() && b < curves.size(); ++b)
      if (curves[b].Flag) *curves[b].Flag = ShowFlagSetSince(showFlagsSet, b) ? now[b] : shown[b];
    if (CompareMemoriesShownOrHidden() != memoriesShownOrHidden) ShowCompareMemories = memoriesShown;
  };
  putBackCorrectionStart = [cancelled, chartSelection] {
    FrameViewsOpen.erase(kCorrectionFrame);
    cancelled();
    RefreshShowCheckBoxes();
    if (chartSelection) chartSelection();
  };
  // A project saved while the knots wait: the stores trade places with what the start found,
  // and trade back after the write.
  FrameViewsOpen[kCorrectionFrame] = [kept, shown, memoriesShownOrHidden, showFlagsSet]() -> std::function<void()> {
    if (!putBackCorrectionStart || !SplineForCorrectionFlag) return nullptr;
    const auto& curves = CurveCatalogue();
    std::array<bool, 27> now{};
    for (size_t b = 0; b < now.size() && b < curves.size(); ++b) now[b] = curves[b].Flag && *curves[b].Flag;
    const bool memoriesShown = ShowCompareMemories;
    kept->Swap();
    for (size_t b = 0; b < shown.size() && b < curves.size(); ++b)
      if (curves[b].Flag) *curves[b].Flag = ShowFlagSetSince(showFlagsSet, b) ? now[b] : shown[b];
    if (CompareMemoriesShownOrHidden() != memoriesShownOrHidden) ShowCompareMemories = memoriesShown;
    return [kept, now] {
      kept->Swap();
      const auto& back = CurveCatalogue();
      for (size_t b = 0; b < now.size() && b < back.size(); ++b)
        if (back[b].Flag) *back[b].Flag = now[b];
    };
  };
  if (!fChart || fChart->CmdCancelSpline->property("qvCorrectionKept").toBool()) return;
  fChart->CmdCancelSpline->setProperty("qvCorrectionKept", true);
  // Only a Cancel of a correction's frame (the arithmetic window's spline uses it too),
  // known as it is pressed; put back after the frame's own Cancel (connected when the
  // window was made).
  QObject::connect(fChart->CmdCancelSpline, &QPushButton::pressed, fChart,
                   [] { cancellingCorrection = SplineForCorrectionFlag; });
  QObject::connect(fChart->CmdCancelSpline, &QPushButton::clicked, fChart, [] {
    const bool correction = cancellingCorrection;
    cancellingCorrection = false;
    if (!correction) DropCorrectionStart();
    PutBackCorrectionStart();
  });
  QObject::connect(fChart->CmdOKSpline, &QPushButton::clicked, fChart, [] {
    if (fChart && !fChart->FrmSpline->isVisible()) DropCorrectionStart();
  });
}

// A correction's working curve: its values per channel 1..Rdim (index 0 unused) at the
// channels' Q, the hint as its legend; the hand adjustment then starts on it.
void AdjustOnChannels(const std::vector<double>& values, const std::string& hint) {
  if (Rdim < 1 || static_cast<long>(values.size()) <= Rdim || !QAxis.IsAllocated() || QAxis.LBound() > 1 ||
      QAxis.UBound() < Rdim)
    return;
  VbArray<double> value(1, Rdim), q(1, Rdim);
  double mx = -1e30, mn = 1e30;
  for (long i = 1; i <= Rdim; ++i) {
    value(i) = values[static_cast<size_t>(i)];
    q(i) = QAxis(i);
    mx = std::max(mx, value(i));
    mn = std::min(mn, value(i));
  }
  SplineCurveX = std::move(value);
  SplineCurveY = std::move(q);
  SplineCurveMax = mx;
  SplineCurveMin = mn;
  SplineInstructionText = hint;
  SplineForCorrectionFlag = true;
  InitFitWithSpline();
}

// "Correct Intensity for Direct Beam": the structure factor, drawn down to zero at Q = 0
// below the window's left boundary, to be adjusted by hand.
void DirectBeamCorrectionFromStructFactorStart() {
  try {
    if (AFrameWaitsOnTheChart()) return;
    KeepCorrectionStart();
    const std::vector<double> start = StartDirectBeamCorrection();
    if (start.empty()) {  // refused: as it was
      if (putBackCorrectionStart) putBackCorrectionStart();
      putBackCorrectionStart = nullptr;
      return;
    }
    AdjustOnChannels(start, "Define a smooth curve from the foot of the leftmost peak down to zero (at Q=0) !");
  } catch (const std::exception& e) {
    ShowError("DirectBeamCorrectionFromStructFactorStart", ": ", e);
  }
}

// "Correct BaseLine with Spline (next Iteration)": the raw base line of the next iteration,
// through which the user draws a smooth line.
void PrepareForNextIterBaseLineCorrection() {
  try {
    if (AFrameWaitsOnTheChart()) return;
    KeepCorrectionStart();
    const std::vector<double> raw = StartBaseLineCorrection() ? NextIterationBaseLine() : std::vector<double>{};
    if (raw.empty()) {  // refused: as it was
      if (putBackCorrectionStart) putBackCorrectionStart();
      putBackCorrectionStart = nullptr;
      return;
    }
    XAxisAuto = YAxisAuto = true;
    LowerChannel = 1;
    RautoMax = Rdim;
    AdjustOnChannels(raw, "Draw a smooth (monotonic) line in the middle of maxima and minima (avoid undulations) !");
  } catch (const std::exception& e) {
    ShowError("PrepareForNextIterBaseLineCorrection", ": ", e);
  }
}

}  // namespace

void InstallPairCorrelationCommands() {
  ChartMenuCommands["mnuProcessQiQ"] = [](int16_t) {
    if (fChart) StartQiQ(fChart);
  };
  ChartMenuCommands["mnuPairDoubleScattering"] = [](int16_t) {
    if (fChart) DoubleScatteringSwitch(fChart);
  };
  // The trend item sits in a submenu that is never enabled: it cannot be chosen.
  ChartMenuCommands["mnuTrendQiQGrossAboveAverage"] = [](int16_t) {};
  ChartMenuCommands["mnuProcessDirect"] = [](int16_t) { DirectBeamCorrectionFromStructFactorStart(); };
  ChartMenuCommands["mnuProcessBaseline"] = [](int16_t) { PrepareForNextIterBaseLineCorrection(); };
  // "OK" of the adjustment hands the spline (the working curve's values) to the correction.
  ManualPointHooks.ApplyAdjustedStructureFactor = [] { return ApplyDirectBeamStructureFactor(SplineCurveX); };
  ManualPointHooks.ApplyAdjustedBaseLine = [] { return qv::ApplyAdjustedBaseLine(SplineCurveX); };
  ManualPointHooks.CorrectionRefused = [] { PutBackCorrectionStart(); };
  ChartMenuCommands["mnuProcessGr"] = [](int16_t) { CalculateGr(); };
  ChartMenuCommands["mnuDiifFromQiQPrime"] = [](int16_t) { GetDiffFromQiQPrime(); };
  ChartMenuCommands["mnuCorrectGrosswithDiff"] = [](int16_t) { CorrectSourceWithDiff(); };
  ChartMenuCommands["mnuCreateEven1"] = [](int16_t) { CreateEvenExtension(); };
  ChartMenuCommands["mnucos1"] = [](int16_t) { CosineTransformOfEven1(); };
  ChartMenuCommands["mnucosM1"] = [](int16_t) { CosineBackTransform(); };
  ChartMenuCommands["mnucopyEven1toMem2"] = [](int16_t) { CopyEven2ToMemory2(); };
  CalcDoublScatteringHook = [] { CalcDoublScattering(); };
  StartQiQWindowOperationHook = [] { return StartWindowOnQiQ(); };
  // The items that work on Q*i(Q) are offered while it exists.
  ChartMenuRefreshHooks["pairCorrelation"] = [] {
    if (!fChart) return;
    for (const char* name : {"mnuProcessGr", "mnuProcessDirect", "mnuDiifFromQiQPrime", "mnuCorrectGrosswithDiff"})
      if (QAction* a = fChart->MenuEntry(name)) a->setEnabled(QiQCurve.Present);
    if (QAction* a = fChart->MenuEntry("mnuTrendQiQGrossAboveAverage")) a->setEnabled(false);
    // An open source list offers only what exists ("Gross from Corrected" goes with an erased
    // corrected pattern, "Merged" with a reset of merging).
    const std::vector<std::string> sources = QiQSourceList();
    const QSignalBlocker quiet(fChart->LstQiQSource);
    for (int r = fChart->LstQiQSource->count() - 1; r >= 0; --r)
      if (std::find(sources.begin(), sources.end(), fChart->LstQiQSource->item(r)->text().toStdString()) ==
          sources.end()) {
        delete fChart->LstQiQSource->takeItem(r);
        fChart->LstQiQSource->setCurrentRow(-1);  // nothing chosen in its place
      }
  };
}

}  // namespace qv
