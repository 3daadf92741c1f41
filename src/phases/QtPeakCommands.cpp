#include "phases/QtPeakCommands.h"

#include <QKeyEvent>
#include <QListWidget>
#include <algorithm>

#include "app/QtChildWindow.h"

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/ChartWindows.h"
#include "chart/PeakList.h"
#include "chart/PeakSearch.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "pattern/CentreEllipse.h"
#include "pattern/FrmSAED.h"
#include "phases/MarkerFiles.h"
#include "phases/MarkerSet.h"
#include "phases/WilsonEstimate.h"
#include "phases/frmFilter.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/StoresKept.h"
#include "radial/DistributionMeasures.h"
#include "radial/RadialHooks.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"
#include "state/RadialState.h"
#include "state/FittingState.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

void ShowLines(const std::vector<std::string>& lines) {
  fChart->d_values->setVisible(true);
  fChart->d_values->clear();
  for (const std::string& line : lines) fChart->d_values->addItem(QString::fromStdString(line));
}

// The position list: radius and d of every peak.
void Getd_list() {
  if (!PeaksIdentified || !fChart) return;
  try {
    const std::vector<std::string> lines = PeakPositionLines();
    ShowLines(lines);
    if (IdentifiedPeakCount == 0) PeaksIdentified = false;
  } catch (const std::exception& e) {
    ShowError("Getd_list", e);
  }
}

// The intensity list, also appended to the result document.
void get_d_I() {
  if (!PeaksIdentified) return;
  try {
    BeginMainReport();
    if (IdentifiedPeakCount < 1) {
      if (fChart) fChart->d_values->clear();
      PeaksIdentified = false;
      return;
    }
    const std::vector<std::string> lines = PeakIntensityLines();
    ReportLine("Peak-search is done in " + PeaksFoundOn);
    if (fChart) ShowLines(lines);
    for (const std::string& line : lines) ReportLine(line);
    ReportLine();
  } catch (const std::exception& e) {
    ShowError("get_d_I ", e);
  }
}

// Backspace deletes the selected peak lines.
class PeakListKeys final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Backspace)
      return false;
    try {
      auto* list = static_cast<QListWidget*>(watched);
      std::vector<int> selected;
      for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected()) selected.push_back(row);
      if (!DeleteSelectedPeaks(selected)) return true;
      if (NDocuments >= 1) ReportText("\r\nManual Peak delete");
      RefreshPeakList();
      FillTomb();
      ShowTomb();
    } catch (const std::exception& e) {
      ShowError("d_values_KeyPress", e);
    }
    return true;
  }
};

void WatchPeakList() {
  if (!fChart || fChart->d_values->property("PeakListKeys").toBool()) return;
  fChart->d_values->setProperty("PeakListKeys", true);
  fChart->d_values->installEventFilter(new PeakListKeys(fChart->d_values));
}

void mnuProcessFindPeaks_Click() {
  // Its boxes are controls that refuse while the cursor runs: the window does not open.
  if (RefusedWhileCursorActive()) return;
  try {
    UserAbort = false;
    ErrorOccurred = false;
    // The width the window proposes is measured on the distribution; what the measure sets
    // is the search's to keep: the window closed without a search leaves all of it.
    StoresKept kept(NPeaksFound, UpperChannel, PeakR, ValleyR, RedrawBeforePeakSearch, MinMaxFoundFlag, MaxInRange,
                    PeakWidth, PeakWidthInt, Foundwidth, PeakWidthFoundFlag);
    MeasurePeakWidth();
    const bool widthFound = PeakWidthFoundFlag;
    const int16_t found = Foundwidth;
    kept.PutBack();
    frmFilter* dialog = LoadedInstance<frmFilter>();
    if (!dialog) {
      dialog = TheInstance<frmFilter>();
      fFilter = dialog;
      QObject::connect(dialog, &QtChildWindow::Closed, [] { fFilter = nullptr; });
    }
    if (widthFound) {
      const int w = NormalisedPeakWidth(found);
      dialog->HScrWidth->setValue(w);
      dialog->TxtWidth->setText(QString::number(w));
    }
    dialog->ShowWindow();
    dialog->BringToFront();
  } catch (const std::exception& e) {
    ShowError("mnuProcessFindPeaks_Click", e);
  }
}

// "from EDM files" and "from Text -files (*.XRD)": a marker read from a file.
void AddMarkerFromFile(const char* routine, const char* source) {
  try {
    ChartActive = true;
    UserAbort = false;
    ErrorOccurred = false;
    // A selection of background points still open ends as its Cancel does once the file is
    // read and taken as the marker, before it is drawn: a file dialog given up or a file
    // refused leaves it waiting with its points.
    MarkerAddFrom(source, "", [] {
      if (EndBackgroundSelection) EndBackgroundSelection();
    });
  } catch (const std::exception& e) {
    ShowError(routine, e);
  }
}

}  // namespace

void MeasurePeakWidth() {
  NPeaksFound = 0;
  GetMinMax();
  if (RedrawBeforePeakSearch[0]) FindWidth();
}

void RefreshPeakList() {
  WatchPeakList();
  if (NetExistFlag) get_d_I();
  else Getd_list();
}

namespace {

// What the list shows of the table: the peaks, their heights and the distribution searched.
std::vector<double> PeakListContent() {
  const long n = std::clamp<long>(IdentifiedPeakCount, 0, kMaxTablePeaks);
  std::vector<double> c{static_cast<double>(n), PeakMaxIntensity, PeaksIdentified ? 1.0 : 0.0};
  for (long k = 1; k <= 3 * n; ++k) c.push_back(PeakTable(k)), c.push_back(PeakHeights(k));
  for (char ch : PeaksFoundOn) c.push_back(static_cast<unsigned char>(ch));
  return c;
}

}  // namespace

PeakListFollowsTheTable::PeakListFollowsTheTable() : before_(PeakListContent()) {}

PeakListFollowsTheTable::~PeakListFollowsTheTable() {
  try {
    if (!fChart || fChart->d_values->count() == 0 || PeakListContent() == before_) return;
    // The list as the search's window leaves it, without a new entry in the report.
    if (!PeaksIdentified || IdentifiedPeakCount < 1) fChart->d_values->clear();
    else ShowLines(NetExistFlag ? PeakIntensityLines() : PeakPositionLines());
  } catch (const std::exception& e) {
    ShowError("PeakListFollowsTheTable", e);
  }
}

void InstallPeakCommands() {
  ChartMenuCommands["mnuProcessFindPeaks"] = [](int16_t) { mnuProcessFindPeaks_Click(); };
  ChartMenuCommands["mnuMarkerAddEDM"] = [](int16_t) { AddMarkerFromFile("mnuMarkerAddEDM_Click", "EDM"); };
  ChartMenuCommands["mnuMarkerAddTxt"] = [](int16_t) { AddMarkerFromFile("mnuMarkerAddTxt_Click", "XRD"); };
  InstallMarkerFileSource();
  // The peak search after an integration and the valleys that bound the Wilson regions.
  RadialHooks.FindPeak = [] { FindPeak(); };
  PeakSearchValleys = [] { return ValleyPositions(); };
  // A picture loaded into the project: the list keeps none of the previous picture's peaks,
  // and the chart draws none of its curves. The window redraws what the project keeps as the
  // opening ends; with nothing of it to show, that redraw stops before the chart, which then
  // stays empty as a new window's does.
  SAEDHooks.NoCurveBelongsToCurrentPicture = [] {
    if (!fChart) return;
    fChart->d_values->clear();
    if (QtChartControl* chart = fChart->Chart()) chart->SetChartData(0, 0, nullptr);
  };
  // The quantitative-analysis options taking the peaks in the list as manual peaks.
  FitOptionsHooks.PeakCount = [] { return std::max<long>(IdentifiedPeakCount, 0); };
  FitOptionsHooks.Getd_list = [] { RefreshPeakList(); };
}

}  // namespace qv
