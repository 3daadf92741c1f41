#include "radial/QtRadialWindows.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "app/QtLayout.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/NumberText.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindows.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/frmSampleInfo.h"
#include "radial/RadialHooks.h"
#include "radial/AngularPeak.h"
#include "radial/PolarMap.h"
#include "radial/RingStatistics.h"
#include "radial/Sectors.h"
#include "state/BackgroundState.h"
#include "state/DistributionState.h"
#include "state/PatternState.h"
#include "state/ProcessVariables.h"

namespace qv {

namespace {

void EnableMenu(QWidget* window, const char* name, bool enabled) {
  if (!window) return;
  if (QAction* a = MenuItem(window, name)) a->setEnabled(enabled);
}

// The busy pointer is set once and taken back once, whatever the order of the calls.
bool busyPointerShown = false;

}  // namespace

void RegisterRadialWindows() {
  auto& h = RadialHooks;
  h.DisableSAED = [] {
    if (fSAED) fSAED->DisableSAED();
  };
  h.EnableSAED = [] {
    if (fSAED) fSAED->EnableSAED();
  };
  h.DisableInfo = [] {
    if (fSampleInfo) fSampleInfo->DisableInfo();
  };
  h.EnableInfo = [] {
    if (fSampleInfo) fSampleInfo->EnableInfo();
  };
  h.DisableChart = [] {
    if (fChart) fChart->DisableChart();
  };
  h.EnableChart = [] {
    if (fChart) fChart->EnableChart();
  };
  h.BringSAEDToFront = [] {
    if (fSAED) fSAED->BringToFront();
  };
  h.BringChartToFront = [] {
    if (fChart) fChart->BringToFront();
  };
  h.ShowChart = [] {
    if (fChart) fChart->ShowWindow();
  };
  h.BusyPointer = [](bool busy) {
    if (busy == busyPointerShown) return;
    busyPointerShown = busy;
    if (busy) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else QApplication::restoreOverrideCursor();
  };
  h.DisableSchematicMenus = [] {
    EnableMenu(fSAED, "mnuProcessSchematic", false);
    EnableMenu(fChart, "mnuProcessSchematic", false);
  };
  h.EnableAnalysisMenus = [] {
    EnableMenu(fChart, "mnuProcessQuantify", true);
    EnableMenu(fChart, "mnuPairCorrelation", true);
  };
  h.RefreshSAEDMenus = [] {
    if (fSAED) fSAED->RefreshSAEDMenus();
  };
  h.RefreshChartMenus = [] {
    if (fChart) fChart->RefreshChartMenus();
  };
  h.GetLeftMin = [] { GetLeftMin(); };
  // Distributions sized anew (a new integration, a project's distributions) make the polar
  // grid and its sectors void; the grid's memory is kept for the next re-map, which sizes it.
  ProcessServices.InitPolar = [](int16_t) { ForgetPolar(); };
  // The ring commands of the distribution window's Process menu.
  ChartMenuCommands["mnuProcessMaxOfRing"] = [](int16_t) { mnuProcessMaxOfRing_Click(); };
  ChartMenuCommands["mnuProcessMinOfRing"] = [](int16_t) { mnuProcessMinOfRing_Click(); };
  ChartMenuCommands["mnuProcessGrossAboveAverage"] = [](int16_t) { mnuProcessGrossAboveAverage_Click(); };
  ChartMenuCommands["mnuProcessCorrectPAtternForBKG"] = [](int16_t) { mnuProcessCorrectPAtternForBKG_Click(); };
  ChartMenuCommands["mnuProcessRecalculateGrossFromCorrected"] = [](int16_t) {
    mnuProcessRecalculateGrossFromCorrected_Click();
  };
  ChartMenuCommands["mnuProcessConvertToGrossIntegral"] = [](int16_t) { mnuProcessConvertToGrossIntegral_Click(); };
  ChartMenuCommands["mnuProcessReMapToPolar"] = [](int16_t) { mnuProcessReMapToPolar_Click(); };
  ChartMenuCommands["mnuProcessShowSectors"] = [](int16_t) { mnuProcessShowSectors_Click(); };
  ChartMenuCommands["mnuProcessPolarAngularMax"] = [](int16_t) { mnuProcessPolarAngularMax_Click(); };
  ChartMenuCommands["menuProcessSectorPattern"] = [](int16_t) { menuProcessSectorPattern_Click(); };
  // Cyan points of two pixels over the picture, until its next repaint.
  h.ColorPicturePoints = [](const std::vector<std::pair<double, double>>& points) {
    if (!fSAED) return;
    fSAED->Picture1->SetTransient([points](QPainter& p) {
      p.setPen(QPen(QColor(0, 128, 128), 2));
      for (const auto& [x, y] : points) p.drawPoint(QPointF(x, y));
    });
    fSAED->Picture1->update();
  };
  h.GetManualPositions = [] {
    if (fChart) fChart->GetManualPositions();
  };
  h.HidePeakToValleyFrame = [] {
    if (fChart) fChart->FrmPB->hide();
  };
  h.HideBackgroundAndSelectFrames = [] {
    if (!fChart) return;
    // A selection of background points ends as its Cancel does, before the new distribution;
    // so do a calibration's picks: hidden with its pair still counted, every frame begun later
    // would be refused with no button on screen to end it.
    if (EndBackgroundSelection) EndBackgroundSelection();
    if (CalibrFlag || CalibrToMemoryFlag) fChart->CmdCancelCalibrate->click();
    fChart->FrmBkg->hide();
    fChart->FrmSelect->hide();
  };
  h.HideChartHints = [] {
    if (!fChart) return;
    fChart->FrmWarn->setEnabled(false);
    fChart->FrmWarn->hide();
  };
  h.ClearPeakList = [] {
    if (fChart) fChart->d_values->clear();
  };
  h.KeepMenus = [] {
    std::vector<std::pair<QPointer<QAction>, bool>> menus;
    for (QWidget* window : {static_cast<QWidget*>(fSAED), static_cast<QWidget*>(fChart)})
      if (window)
        for (QAction* a : window->findChildren<QAction*>()) menus.emplace_back(a, a->isEnabled());
    const bool chartShown = fChart && fChart->IsShown();
    return std::function<void()>([menus, chartShown] {
      for (const auto& [a, enabled] : menus)
        if (a) a->setEnabled(enabled);
      if (fChart && !chartShown) fChart->HideWindow();
    });
  };
  h.KeepChartDrawing = [] {
    if (!fChart || !fChart->Chart()) return std::function<void()>();
    const QtChartControl* chart = fChart->Chart();
    ChartControlModel drawing(*chart);
    const bool visible = chart->isVisibleTo(fChart);
    const QString caption = fChart->windowTitle();
    QStringList peaks;
    for (int r = 0; r < fChart->d_values->count(); ++r) peaks << fChart->d_values->item(r)->text();
    return std::function<void()>([window = QPointer<frmChart>(fChart), drawing, visible, caption, peaks] {
      if (!window || window != fChart || !window->Chart()) return;
      window->Chart()->Assign(drawing);
      window->Chart()->setVisible(visible);
      window->setWindowTitle(caption);
      window->d_values->clear();
      window->d_values->addItems(peaks);
    });
  };
  h.KeepSampleWindowShown = [] {
    const bool shown = fSampleInfo && fSampleInfo->IsShown();
    return std::function<void()>([shown] {
      if (!shown && fSampleInfo && fSampleInfo->IsShown()) fSampleInfo->HideWindow();
    });
  };
  h.ShowPicture1 = [] {
    if (fSAED) fSAED->Picture1->show();
  };
  // The position boxes and scroll bars at the view centre, the reference circle's controls,
  // then the repaint with the overlays.
  h.ShowViewAtCentre = [] {
    if (fSAED) fSAED->ShowViewCentre(true);
  };
}

}  // namespace qv
