#include "phases/QtCalibrationCommands.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/ChartWindows.h"
#include "chart/CurveCatalogue.h"
#include "chart/DistributionWindowLogic.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/FrameViews.h"
#include "common/QuietEvents.h"
#include "common/StoresKept.h"
#include "common/Messages.h"
#include "distribution/MemoriesShownByTheirCommands.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmSampleInfo.h"
#include "phases/CameraCalibration.h"
#include "phases/PartialCurves.h"
#include "phases/QtPeakCommands.h"
#include "platform/Platform.h"
#include "radial/RadialHooks.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/ChartState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

void Call(const std::function<void()>& f) {
  if (f) f();
}

void HideHints() {
  fChart->FrmWarn->setEnabled(false);
  fChart->FrmWarn->hide();
}

void ShowHintsWhenActive() {
  if (!HintActiveFlag) return;
  fChart->FrmWarn->show();
  fChart->FrmWarn->setEnabled(true);
  fChart->FrmWarn->raise();
}

void RefreshChartViews() {
  RefreshShowCheckBoxes();
  fChart->RefreshChartMenus();
  Call(ImageFilesHooks.RefreshMarkerMenuCaptions);
}

void EnableNavigation() {
  for (const char* name : ChartNavigationButtons)
    if (auto* b = fChart->findChild<QPushButton*>(name)) b->setEnabled(true);
}

void CmdStartCalibrate_Click();
void CmdCancelCalibrate_Click();

// The curves shown before the calibration's picking showed its own (the markers or the
// memories, without background and peaks), the series their records were drawn in and their
// legends, and the point selected and the pair of radii its double-clicks write: a "Cancel",
// or a "Start" refused for want of a pair, leaves them as they were. What another command
// changed while the frame was open (a memory deleted or loaded, the curves chosen in the Show
// dialog) is that command's work and stays: a flag or a legend goes back only where it stands
// as the picking's last start left it, and the memories stay shown after a memory loaded
// (which shows them, as the picking by a memory had done already) and hidden after the last
// one deleted.
struct ShownCurves {
  CurveSelectionKept selection;
  std::optional<CurveSelectionKept> seen;
  VbArray<PropertiesOfACurve> markers = MarkerProperties, memories = MemoryProperties;
  VbArray<PropertiesOfACurve> markersSeen, memoriesSeen;
  StoresKept<int16_t, int16_t, int16_t, double, double, double, double, double> picks{
      SelectedSeries,      SelectedPoint,          ActiveSeriesIndex,  CalibrMarkerR, CalibrMeasuredR,
      CalibrMarkerLlambda, CalibrMarkerResolution, CalibrMarkerLambdaA};
  // The curve selected on the chart, which the picks' clicks select.
  std::function<void()> chartSelection = fChart->Chart()->KeepSelection();
  // The memories' commands that had shown or hidden them as the picking's last start found
  // them: a memory added meanwhile (loaded or copied, whatever curve it holds and whatever was
  // deleted beside it) showed the memories, which the picking had shown already; the last
  // one deleted hid them.
  unsigned long memoriesShownOrHiddenSeen = 0;
  // Likewise the markers' commands (a marker added shows the markers and hides the peaks).
  ShowFlagsSetCount showFlagsSetSeen{};
  // What the picking's start has shown.
  void Seen() {
    seen.emplace();
    markersSeen = MarkerProperties;
    memoriesSeen = MemoryProperties;
    memoriesShownOrHiddenSeen = CompareMemoriesShownOrHidden();
    showFlagsSetSeen = ShowFlagsSetByCommands();
  }
  bool MemoriesShownOrHiddenSince() const { return CompareMemoriesShownOrHidden() != memoriesShownOrHiddenSeen; }
  static void PutBackRecords(VbArray<PropertiesOfACurve>& now, const VbArray<PropertiesOfACurve>& atOpen,
                             const VbArray<PropertiesOfACurve>& seenThen) {
    if (!now.IsAllocated() || !atOpen.IsAllocated()) return;
    const long last = std::min(now.UBound(), atOpen.UBound());
    for (long i = std::max(now.LBound(), atOpen.LBound()); i <= last; ++i) {
      now(i).SeriesNumber = atOpen(i).SeriesNumber;
      const bool legendAsSeen = !seenThen.IsAllocated() || i < seenThen.LBound() || i > seenThen.UBound() ||
                                now(i).Legend == seenThen(i).Legend;
      if (legendAsSeen) now(i).Legend = atOpen(i).Legend;
    }
  }
  // The stores as the Cancel leaves them; the boxes of the Show dialog follow them where
  // `refresh`.
  void PutBackStores(bool refresh) const {
    PutBackRecords(MarkerProperties, markers, markersSeen);
    PutBackRecords(MemoryProperties, memories, memoriesSeen);
    if (seen) {
      std::vector<const bool*> setSince;
      if (MemoriesShownOrHiddenSince()) setSince.push_back(&ShowCompareMemories);
      const auto& catalogue = CurveCatalogue();
      for (size_t b = 0; b < catalogue.size(); ++b)
        if (ShowFlagSetSince(showFlagsSetSeen, b)) setSince.push_back(catalogue[b].Flag);
      selection.PutBackWhereStillAs(*seen, setSince, refresh);
    } else {
      selection.PutBack(refresh);
    }
    auto picked = picks;
    picked.PutBack();
  }
  void PutBack() const {
    PutBackStores(true);
    chartSelection();
  }
};
std::optional<ShownCurves>& ShownBeforePicking() {
  static std::optional<ShownCurves> kept;
  return kept;
}

// The name under which the picking lends its view to a project saved meanwhile.
constexpr const char* kCalibrationFrame = "calibration";

// A project saved while the pair is picked holds the work as the frame's Cancel leaves it: the
// curves shown as before the picking, no pick and no calibration mode; what the picking shows
// comes back after the write.
std::function<void()> SetTheCalibrationViewAside() {
  if (!(CalibrFlag || CalibrToMemoryFlag) || !ShownBeforePicking()) return nullptr;
  auto shown = std::make_shared<CurveSelectionKept>();
  auto records = std::make_shared<StoresKept<VbArray<PropertiesOfACurve>, VbArray<PropertiesOfACurve>, int16_t,
                                             int16_t, int16_t, double, double, double, double, double, bool, bool>>(
      MarkerProperties, MemoryProperties, SelectedSeries, SelectedPoint, ActiveSeriesIndex, CalibrMarkerR,
      CalibrMeasuredR, CalibrMarkerLlambda, CalibrMarkerResolution, CalibrMarkerLambdaA, CalibrFlag,
      CalibrToMemoryFlag);
  EndCalibrationMode();
  ShownBeforePicking()->PutBackStores(false);
  return [shown, records] {
    shown->PutBack(false);
    records->PutBack();
  };
}

void ConnectSelectFrame() {
  if (fChart->FrmSelect->property("Calibration").toBool()) return;
  fChart->FrmSelect->setProperty("Calibration", true);
  QObject::connect(fChart->CmdStartCalibrate, &QPushButton::clicked, fChart, [] { CmdStartCalibrate_Click(); });
  QObject::connect(fChart->CmdCancelCalibrate, &QPushButton::clicked, fChart, [] { CmdCancelCalibrate_Click(); });
}

// "&Camera constant by Marker" and "Camera constant by CompareMemory".
void StartMode(bool againstMemory) {
  const char* routine = againstMemory ? "mnuCalibrateByMemory_Click" : "mnuCalibrateCamera_Click";
  try {
    if (!fChart) return;
    ConnectSelectFrame();
    const CalibrationStart start = CheckCalibrationStart(againstMemory);
    if (start == CalibrationStart::NothingToPick) return;
    if (start == CalibrationStart::Ready) {
      // A second start while the frame is up keeps what was shown before the first.
      if (!fChart->FrmSelect->isVisible() || !ShownBeforePicking()) ShownBeforePicking().emplace();
      BeginCalibrationMode(againstMemory);
      RefreshShowCheckBoxes();
      FillTomb();
      ShowTomb();
      ShownBeforePicking()->Seen();
      FrameViewsOpen[kCalibrationFrame] = SetTheCalibrationViewAside;
      fChart->FrmSelect->show();
      fChart->FrmSelect->raise();
      fChart->TxtSAED->clear();
      fChart->TxtMarker->clear();
      fChart->CmdStartCalibrate->setEnabled(true);
      if (againstMemory) fChart->FrmMarker->setTitle("Memory");
      QFont font = fChart->Label1->font();
      font.setPointSize(10);
      fChart->Label1->setFont(font);
      if (HintActiveFlag) {
        fChart->Label1->setText(
            againstMemory
                ? "Double-click on point in Memory and then double-click on the corresponding point in the measured "
                  "distribution. The selected channel numbers should appear in the windows in response. After that "
                  "click START"
                : "Double-click on Marker line and then double-click on the corresponding peak. The selected channel "
                  "numbers should appear in the windows in response. After that click START");
        ShowHintsWhenActive();
      }
    }
    if (!againstMemory) fChart->FrmMarker->setTitle("Marker");
    fChart->SetEnabledWindow(true);
    EnableNavigation();
    fChart->BringToFront();
    fChart->setFocus();
  } catch (const std::exception& e) {
    ShowError(routine, ": ", e);
  }
}

// The camera constant and the camera length that "Start" derived, into the
// sample-information window without running its change handlers.
void ShowInSampleInfo(const CalibrationOutcome& out) {
  if (!fSampleInfo) return;
  const QuietEvents quiet;
  fSampleInfo->TxtLlambda->setText(QString::fromStdString(out.LlambdaText));
  fSampleInfo->TxtL->setText(QString::fromStdString(out.CameraLengthText));
}

void CmdStartCalibrate_Click() {
  try {
    fChart->FrmSelect->hide();
    fChart->CmdStartCalibrate->setEnabled(false);
    HideHints();
    const bool picking = CalibrFlag || CalibrToMemoryFlag;
    const CalibrationOutcome out = ApplyCalibration();
    // Refused for want of a pair: the work is as the picking found it, as after a Cancel.
    if (!out.showValues && picking && ShownBeforePicking()) ShownBeforePicking()->PutBack();
    ShownBeforePicking().reset();
    FrameViewsOpen.erase(kCalibrationFrame);
    if (out.showValues) {
      ShowInSampleInfo(out);
      RefreshPeakList();
    }
    ErrorOccurred = false;
    FillTomb();
    ShowTomb();
    RefreshChartViews();
    fChart->EnableChart();
    CallRadialHook(RadialHooks.EnableInfo);
    if (CurrentPictureInfo.BmpVersionReadyFlag) CallRadialHook(RadialHooks.EnableSAED);
    fChart->BringToFront();
    ShowHintsWhenActive();
  } catch (const std::exception& e) {
    ShowError("CmdStartCalibrate_Click", ": ", e);
  }
}

void CmdCancelCalibrate_Click() {
  try {
    fChart->FrmSelect->hide();
    fChart->CmdStartCalibrate->setEnabled(false);
    // Only over the picking it was kept for (a project opened since has its own curves).
    const bool picking = CalibrFlag || CalibrToMemoryFlag;
    EndCalibrationMode();
    if (picking && ShownBeforePicking()) ShownBeforePicking()->PutBack();
    ShownBeforePicking().reset();
    FrameViewsOpen.erase(kCalibrationFrame);
    HideHints();
    RefreshChartViews();
    fChart->EnableChart();
    CallRadialHook(RadialHooks.EnableInfo);
    CallRadialHook(RadialHooks.EnableSAED);
    fChart->BringToFront();
    ErrorOccurred = false;
    FillTomb();
    ShowTomb();
    Plat().SetStatusText(StatusPanel::Status, "Operation terminated by User");
    Plat().ShowCancelPanel(false);
    ShowHintsWhenActive();
  } catch (const std::exception& e) {
    ShowError("CmdCancelCalibrate_Click", ": ", e);
  }
}

}  // namespace

void InstallCalibrationCommands() {
  ChartMenuCommands["mnuCalibrateCamera"] = [](int16_t) { StartMode(false); };
  ChartMenuCommands["mnuCalibrateByMemory"] = [](int16_t) { StartMode(true); };
  ImageFilesHooks.RefreshMarkerRSpace = [] { RefreshMarkerRSpace(); };
}

}  // namespace qv
