#include "background/QtBackgroundCommands.h"

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "background/BackgroundFit.h"
#include "background/BackgroundPointFiles.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/ChartWindows.h"
#include "chart/CurveCatalogue.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/FrameViews.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "platform/Platform.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/OptionsState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string Text(const QListWidgetItem* item) { return item ? item->text().toStdString() : std::string(); }

// Lists filled from code do not run their click handlers while they are emptied and refilled.
bool filling = false;

// What the frame found as it opened: every store it can change, and the parts of the window
// that follow them. Set while the frame is open; its fit drops it, every other way out of the
// frame puts back what the frame's own actions changed.
struct FrameOpening {
  BackgroundFrameKept kept;
  bool recallEnabled = false;
  bool selectFrameShown = false;
  // The curve selected on the chart, which the picks' clicks select.
  std::function<void()> chartSelection;
};
std::optional<FrameOpening> opening;

// The name under which the open frame lends its view to a project saved meanwhile.
constexpr const char* kBackgroundFrame = "background points";

// One action of the open frame (a list or button clicked, a point picked): what was done
// beside the frame since its last action stays as it is, and the frame's Cancel undoes
// this one. An action within another (a list chosen from code as the frame opens) is part of
// it.
//
// What the frame's actions change stays the frame's until its fit: while it stays open after
// an action, the project counts as changed exactly as it did before the action, so that its
// Cancel, which puts the stores back, need not put this back too, and a change made beside it
// (a peak search, another window) keeps the project marked as changed after that Cancel.
int actionsUnderway = 0;
class FrameAction {
 public:
  FrameAction() : projectChanged_(ProjectChanged) {
    if (actionsUnderway++ == 0 && opening && BKGSelectionActive) opening->kept.takeWorkBeside();
  }
  ~FrameAction() {
    if (--actionsUnderway == 0 && opening && BKGSelectionActive) {
      opening->kept.seen();
      ProjectChanged = projectChanged_;
    }
  }
  FrameAction(const FrameAction&) = delete;
  FrameAction& operator=(const FrameAction&) = delete;

 private:
  bool projectChanged_;
};

void Redraw() {
  FillTomb();
  ShowTomb();
}

// The empty point list: one placeholder point that the first double-click overwrites.
void PlaceholderPoints() {
  NBKGPoints = 1;
  NextBKGPointIndex = 1;
  BKGPointsX.ReDim(1, 1);
  BKGPointsY.ReDim(1, 1);
  BKGPointsX(1) = 1.0;
  BKGPointsY(1) = 1.0;
}

// The points in the list (the placeholder at channel 1 is none).
int PointsInList() {
  int n = 0;
  for (long j = 1; j <= NBKGPoints && j <= BKGPointsX.UBound(); ++j) n += BKGPointsX(j) > 1 ? 1 : 0;
  return n;
}

// The points picked so far (the placeholder at channel 1 is none) become the previous
// points that "Recall previous BKG points" brings back, so that a new shape or order that
// starts the list again does not lose them.
// True when points were set aside.
bool KeepPickedPointsForRecall() {
  std::vector<std::pair<double, double>> picked;
  for (long j = 1; j <= NBKGPoints && j <= BKGPointsX.UBound() && j <= BKGPointsY.UBound(); ++j)
    if (BKGPointsX(j) > 1) picked.emplace_back(BKGPointsX(j), BKGPointsY(j));
  if (picked.empty()) return false;
  BKGPointsSetAside = static_cast<int>(picked.size());
  const long n = static_cast<long>(picked.size());
  OldBKGX.ReDim(1, n);
  OldBkgY.ReDim(1, n);
  for (long i = 1; i <= n; ++i) {
    OldBKGX(i) = picked[static_cast<size_t>(i - 1)].first;
    OldBkgY(i) = picked[static_cast<size_t>(i - 1)].second;
  }
  NBKGFitPoints = static_cast<int16_t>(n);
  if (BackgroundHooks.EnableRecall) BackgroundHooks.EnableRecall(true);
  return true;
}

// The status line after a new shape or order set the picked points aside.
void TellPointsSetAside() {
  Plat().SetStatusText(StatusPanel::Status, "The " + std::to_string(BKGPointsSetAside) +
                                                " points picked were set aside for the new choice: \"Recall previous "
                                                "BKG points\" brings them back.");
}

void ListPoints(frmChart* w) {
  w->LstBKGX->clear();
  for (long j = 1; j <= NBKGPoints; ++j)
    if (BKGPointsX(j) > 1)
      w->LstBKGX->addItem(Q(std::to_string(j) + " :   x=" + NumText(BKGPointsX(j)) + "   y=" +
                            FormatNumber(BKGPointsY(j), "########0.0")));
  if (w->LstBKGX->count() > 0) w->LstBKGX->setCurrentRow(w->LstBKGX->count() - 1);
}

int16_t LastDigit(const std::string& s) {
  return !s.empty() && s.back() >= '0' && s.back() <= '9' ? static_cast<int16_t>(s.back() - '0') : 0;
}

void TakeSource(const std::string& s) {
  BKGSource = FitTo = QiQSource = PeakSearchedDistr = s;
  FitToMemoryNumber = LastDigit(s);
}

void ShapeClicked(frmChart* w) {
  try {
    QListWidgetItem* item = w->LstBKGShape->currentItem();
    if (!item) {
      MsgBox("Select which BKG-shape is to be used for fitting");
      return;
    }
    const std::string shape = Text(item);
    BKGShape = shape;
    BKGLogNormalFlag = shape == "log-Normal";
    {
      const bool was = filling;
      filling = true;
      w->LstN_orderBKG->clear();
      if (shape == "Polinomial") {
        w->LstN_orderBKG->setEnabled(true);
        for (int k = 1; k <= 10; ++k) w->LstN_orderBKG->addItem(QString::number(k));
        w->LstN_orderBKG->setCurrentRow(BKGPolynomialOrder > 0 ? std::min<int>(BKGPolynomialOrder, 10) - 1 : 2);
        BKGPolynomialOrder = static_cast<int16_t>(w->LstN_orderBKG->currentRow() + 1);
        NBKGPointsRequired = static_cast<int16_t>(BKGPolynomialOrder + 1);
      } else {
        w->LstN_orderBKG->setEnabled(false);
        BKGPolynomialOrder = 0;
        NBKGPointsRequired = 4;
      }
      filling = was;
    }
    const bool setAside = KeepPickedPointsForRecall();
    PlaceholderPoints();
    w->LstBKGX->clear();
    Redraw();
    if (setAside) TellPointsSetAside();
  } catch (const std::exception& e) {
    ShowError("LstBKGShape_Click", e);
  }
}

void OrderClicked(frmChart* w) {
  const int row = w->LstN_orderBKG->currentRow();
  if (row < 0) return;
  BKGPolynomialOrder = static_cast<int16_t>(row + 1);
  NBKGPointsRequired = static_cast<int16_t>(BKGPolynomialOrder + 1);
  const bool setAside = KeepPickedPointsForRecall();
  PlaceholderPoints();
  w->LstBKGX->clear();
  if (setAside) TellPointsSetAside();
}

void SourceClicked(frmChart* w) {
  try {
    QListWidgetItem* item = w->LstFitBKGTo->currentItem();
    if (!item) {
      MsgBox("First select which distribution is to be used for fitting");
      return;
    }
    const std::string s = Text(item);
    const int16_t m = SourceMemoryNumber(s);
    // A compare memory or the merged distribution is read at the channels' Q: one that holds
    // nothing there is refused before it becomes the source.
    // So is one that holds no data at points of the list (it begins above them or ends
    // below them): they would take heights it does not have.
    // So is "Gross from Corrected" (or its integral) once it is gone with its corrected pattern.
    std::string refusal;
    if (m > 0 && (m > NCompareMemories || NPointsInMemory(m) < 1)) {
      refusal = "Compare memory " + std::to_string(m) + " holds no points. Please choose another distribution.";
    } else {
      const BackgroundSourceReader reader(s);
      refusal = reader.Problem();
      if (!refusal.empty()) {
        refusal += " Please choose another distribution.";
      } else if (m > 0 || s == "Merged") {
        // The points beyond the last channel leave the list below.
        long within = 0;
        while (within < NBKGPoints && BKGPointsX(within + 1) <= Rdim) ++within;
        refusal = reader.PointsWithoutDataText(BKGPointsX, within);
        if (!refusal.empty())
          refusal += " Please remove those points (\"Clear all BKG points\") or choose another distribution.";
      }
    }
    if (!refusal.empty()) {
      MsgBox(refusal);
      // The choice goes back to the source in use (none chosen when it is not in the list),
      // once the click that chose the refused one has selected it: the list shows the source
      // in force.
      const auto showInUse = [w] {
        const bool was = filling;
        filling = true;
        const auto inUse = w->LstFitBKGTo->findItems(Q(BKGSource), Qt::MatchExactly);
        if (inUse.isEmpty()) {
          w->LstFitBKGTo->setCurrentRow(-1);
          w->LstFitBKGTo->clearSelection();
        } else {
          w->LstFitBKGTo->setCurrentItem(inUse.first(), QItemSelectionModel::ClearAndSelect);
        }
        filling = was;
      };
      showInUse();
      QTimer::singleShot(0, w->LstFitBKGTo, showInUse);
      return;
    }
    TakeSource(s);
    const auto& catalogue = CurveCatalogue();
    for (int b = 0; b <= 26; ++b)
      if (catalogue[static_cast<size_t>(b)].Flag) *catalogue[static_cast<size_t>(b)].Flag = false;
    if (s == "Gross") ShowGross = true;
    else if (s == "Gross from Corrected") ShowGrossFromCorrected = true;
    else if (s == "Gross Above Average") ShowGrossAboveAverageFlag = true;
    else if (s == "Maximal Values Along Rings") ShowMaxOfRingFlag = true;
    else if (s == "Minimal Values Along Rings") ShowMinOfRingFlag = true;
    else if (s == "Merged") ShowMergedFlag = true;
    else if (s == "Gross Integral") ShowGrossIntegralFlag = true;
    else if (s == "Gross from Corrected Integral") ShowGrossFromCorrectedIntegralFlag = true;
    else if (m > 0) ShowCompareMemories = true;
    ShowSelectedBKGPointsFlag = true;
    RefreshShowCheckBoxes();
    Redraw();
    if (NBKGPoints < 1) return;
    const BackgroundSourceReader source(BKGSource);
    for (int i = 1; i <= NBKGPoints; ++i) {
      if (BKGPointsX(i) > Rdim) {
        NBKGPoints = static_cast<int16_t>(i - 1);
        break;
      }
      // The placeholder of an empty list keeps its height where the source has no data.
      if (const std::optional<double> y = source(BKGPointsX(i))) BKGPointsY(i) = *y;
    }
    // The next double-click stores at most one entry beyond the list.
    if (NextBKGPointIndex > NBKGPoints + 1) NextBKGPointIndex = static_cast<int16_t>(NBKGPoints + 1);
    if (NextBKGPointIndex < 1) NextBKGPointIndex = 1;
    ListPoints(w);
  } catch (const std::exception& e) {
    ShowError("LstFitBKGTo_Click", e);
  }
}

void CalcBKG(frmChart* w) {
  try {
    BKGExists = true;
    NBKGPoints = 0;
    BKGPointsKeyEditedFlag = false;
    RefreshShowCheckBoxes();
    SetNOfCurvesToShow();
    ProjectChanged = true;
    filling = true;
    w->LstBKGX->clear();
    w->LstFitBKGTo->clear();
    for (const std::string& s : BackgroundSources()) w->LstFitBKGTo->addItem(Q(s));
    w->LstN_orderBKG->clear();
    w->LstN_orderBKG->setEnabled(false);
    w->LstBKGShape->clear();
    for (const char* s : {"Normal", "log-Normal", "Polinomial", "Spline"}) w->LstBKGShape->addItem(s);
    filling = false;
    auto select = [](QListWidget* list, const std::string& text) {
      const auto found = list->findItems(Q(text), Qt::MatchExactly);
      if (!found.isEmpty() && !text.empty()) list->setCurrentItem(found.first());
    };
    if (NOfCurvesToShow == 1 && !BKGSourceShownFlag) {
      BKGSource = ShownCurveName;
      select(w->LstFitBKGTo, BKGSource);
    } else if (NOfCurvesToShow != 1) {
      select(w->LstFitBKGTo, BKGSource);
    }
    const int16_t order = BKGPolynomialOrder;
    select(w->LstBKGShape, BKGShape);
    if (BKGShape == "Polinomial" && order >= 1 && order <= 10) w->LstN_orderBKG->setCurrentRow(order - 1);
    w->FrmSelect->hide();
    CalibrFlag = false;
    BKGSelectionActive = true;
    // The fitted curve stays drawn until a new fit replaces it.
    NextBKGPointIndex = 1;
    ErrorOccurred = false;
    w->FrmBkg->show();
    w->FrmBkg->raise();
    // The hint of the pick, kept while hints are off: switching them on shows it.
    static_cast<PickModeView*>(w)->ShowHintText(
        "Select background points by double-clicking. The selected value should appear in the window. (After "
        "the numbers appear, they can be edited.) Click OK after all 5 point are selected.",
        10);
    if (HintActiveFlag) static_cast<PickModeView*>(w)->ShowHintFrame();
  } catch (const std::exception& e) {
    filling = false;
    ShowError("bkg", e);
  }
}

void OkClicked(frmChart* w) {
  try {
    if (NBKGPoints < NBKGPointsRequired) {
      std::string what;
      if (BKGPointsSetAside > 0 && NBKGFitPoints >= 1)
        what = "Choosing the shape (or the order) started the list anew: \"Recall previous BKG points\" brings back "
               "the " + std::to_string(NBKGFitPoints) + " points picked before, or double-click more points on the "
               "chart.";
      else if (NBKGFitPoints >= 1)
        what = "\"Recall previous BKG points\" brings back the " + std::to_string(NBKGFitPoints) +
               " points of the last background fit, or double-click more points on the chart.";
      else
        what = "Double-click the background points on the chart.";
      MsgBox("First you should select at least " + std::to_string(NBKGPointsRequired) +
             " Background points ; only after then press OK\r\nThe list holds " + std::to_string(PointsInList()) +
             (PointsInList() == 1 ? " point. " : " points. ") + what);
      return;
    }
    if (!w->LstFitBKGTo->currentItem()) {
      MsgBox("First select which distribution is to be used for fitting");
      return;
    }
    BKGSource = Text(w->LstFitBKGTo->currentItem());
    if (!w->LstBKGShape->currentItem()) {
      MsgBox("First select which BKG-shape is to be used for fitting");
      return;
    }
    BKGShape = Text(w->LstBKGShape->currentItem());
    if (BKGShape == "Polinomial") {
      if (w->LstN_orderBKG->currentRow() < 0) {
        MsgBox("Order of polinomial has to be selected");
        return;
      }
      BKGPolynomialOrder = static_cast<int16_t>(w->LstN_orderBKG->currentRow() + 1);
    }
    TakeSource(BKGSource);
    BKGPointsSetAside = 0;
    w->FrmBkg->hide();
    DoEvents();
    static_cast<PickModeView*>(w)->HideHintFrame();
    ErrorOccurred = false;
    FitBackgroundOfShape();
    if (ErrorOccurred) {
      // The points stay; the frame comes back so that they can be changed or the fit repeated.
      w->FrmBkg->show();
      return;
    }
    BKGExists = true;
    RefreshShowCheckBoxes();
    w->RefreshChartMenus();
    RmaxOfPattern = FarthestCornerDistance();
    ExtendBKGRange();
    CalculateSigmaBKGFitted();
    BKGExistFlag = true;
    BKGSelectionActive = false;
    opening.reset();
    FrameViewsOpen.erase(kBackgroundFrame);
    ProjectChanged = true;  // the frame's work is the project's now
  } catch (const std::exception& e) {
    ShowError("CmndOKBKG_Click", e);
  }
}

// The selection ends without a fit (Cancel, or another command begun while the frame is
// open): every store the frame changed since it opened goes back, the window with it.
void EndWithoutFit(frmChart* w) {
  w->FrmBkg->hide();
  static_cast<PickModeView*>(w)->HideHintFrame();
  std::optional<FrameOpening> kept = std::exchange(opening, std::nullopt);
  FrameViewsOpen.erase(kBackgroundFrame);
  // A project reset or read since the frame opened leaves no selection to end: what was
  // kept belongs to the work that went.
  if (!kept || !BKGSelectionActive) {
    BKGSelectionActive = false;
    return;
  }
  kept->kept.takeWorkBeside();
  kept->kept.putBack();
  if (kept->chartSelection) kept->chartSelection();
  w->CmdRecallOldBKG->setEnabled(kept->recallEnabled);
  if (kept->selectFrameShown) w->FrmSelect->show();
  RefreshShowCheckBoxes();
  w->RefreshChartMenus();
  Redraw();
}

void CancelClicked(frmChart* w) {
  try {
    EndWithoutFit(w);
  } catch (const std::exception& e) {
    ShowError("CmdCancelBkg_Click", e);
  }
}

void ClearClicked(frmChart* w) {
  try {
    w->LstBKGX->clear();
    NextBKGPointIndex = 1;
    BKGExists = false;
    PlaceholderPoints();
    if (BKGFitted.IsAllocated() && BKGFittedSigma.IsAllocated())
      for (long i = 1; i <= Rdim && i <= BKGFitted.UBound() && i <= BKGFittedSigma.UBound(); ++i) {
        BKGFitted(i) = 0;
        BKGFittedSigma(i) = 1;
      }
    DoEvents();
    Redraw();
  } catch (const std::exception& e) {
    ShowError("CmdClearBKGPoints_Click", e);
  }
}

void RecallClicked(frmChart* w) {
  try {
    if (NBKGFitPoints < 1) {
      BKGPointsSetAside = 0;
      MsgBox("There are no valid previous BKG points. Select points first!");
      return;
    }
    // The channels the previous points take, all checked before the list changes: a refusal
    // leaves the point list, its heights and the source as they were.
    const long n = NBKGFitPoints;
    VbArray<double> at(1, n);
    for (long i = 1; i <= n; ++i) {
      double x = OldBKGX(i);
      if (!(x <= Rdim)) {
        MsgBox("Illegal value in OldBKGX => Operation aborted");
        ErrorOccurred = true;
        return;
      }
      // A point below the pattern's first Q takes the first channel a point may hold.
      if (x <= 1) x = 2;
      at(i) = x;
    }
    // The source must be there to be read ("Gross from Corrected" goes with its corrected
    // pattern), and a compare memory or the merged distribution must hold data at every one
    // of them: a recalled point is a point, never the placeholder of an empty list.
    if (IsBackgroundSourceName(BKGSource)) {
      const BackgroundSourceReader reader(BKGSource);
      std::string refusal = reader.Problem();
      if (refusal.empty()) refusal = reader.PointsWithoutDataText(at, n, false);
      if (!refusal.empty()) {
        MsgBox(refusal + " The previous BKG points are not recalled: choose a distribution that holds them, or "
               "double-click new points on the chart.");
        return;
      }
    }
    BKGPointsSetAside = 0;
    BKGExists = true;
    NBKGPoints = NBKGFitPoints;
    BKGPointsX.ReDim(1, NBKGPoints);
    BKGPointsY.ReDim(1, NBKGPoints);
    w->LstBKGX->clear();
    for (long i = 1; i <= NBKGPoints; ++i) {
      BKGPointsX(i) = at(i);
      BKGPointsY(i) =
          IsBackgroundSourceName(BKGSource) ? BackgroundSourceValue(BKGSource, at(i)).value_or(0.0) : 0.0;
    }
    ListPoints(w);
    NextBKGPointIndex = static_cast<int16_t>(NBKGPoints + 1);
    const auto found = w->LstFitBKGTo->findItems(Q(BKGSource), Qt::MatchExactly);
    if (!found.isEmpty()) {
      filling = true;
      w->LstFitBKGTo->setCurrentItem(found.first());
      filling = false;
      SourceClicked(w);
    }
    if (NBKGFitPoints < NBKGPointsRequired)
      MsgBox("The number of previous BKG points is not enough for the present BKG-Shape. Please select more");
    Redraw();
  } catch (const std::exception& e) {
    filling = false;
    ShowError("CmdRecallOldBKG_Click", e);
  }
}

void ConnectFrame(frmChart* w) {
  if (w->FrmBkg->property("qvBkgConnected").toBool()) return;
  w->FrmBkg->setProperty("qvBkgConnected", true);
  QObject::connect(w->LstBKGShape, &QListWidget::currentRowChanged, w, [w](int) {
    if (filling) return;
    FrameAction action;
    ShapeClicked(w);
  });
  QObject::connect(w->LstN_orderBKG, &QListWidget::currentRowChanged, w, [w](int) {
    if (filling) return;
    FrameAction action;
    OrderClicked(w);
  });
  QObject::connect(w->LstFitBKGTo, &QListWidget::currentRowChanged, w, [w](int) {
    if (filling) return;
    FrameAction action;
    SourceClicked(w);
  });
  QObject::connect(w->CmndOKBKG, &QPushButton::clicked, w, [w] {
    // A fit refused or cancelled is an action of the frame that its Cancel undoes.
    FrameAction action;
    OkClicked(w);
  });
  QObject::connect(w->CmdCancelBkg, &QPushButton::clicked, w, [w] { CancelClicked(w); });
  QObject::connect(w->CmdClearBKGPoints, &QPushButton::clicked, w, [w] {
    FrameAction action;
    ClearClicked(w);
  });
  QObject::connect(w->CmdRecallOldBKG, &QPushButton::clicked, w, [w] {
    FrameAction action;
    RecallClicked(w);
  });
}

void NetClicked(frmChart* w) {
  try {
    UserAbort = false;
    ErrorOccurred = false;
    Plat().SetStatusText(StatusPanel::Status, "Calculating Net intensities ... Please wait ...");
    // A refusal of the net intensity leaves the work and its changed mark as they were.
    if (!GetNet()) {
      Plat().SetStatusText(StatusPanel::Status, "Status");
      return;
    }
    ProjectChanged = true;
    BKGFittedFlag = false;
    if (NMarkers > 0) {
      ShowMarkers = true;
      if (QAction* a = w->MenuEntry("mnuMarkerClear")) {
        a->setEnabled(true);
        a->setVisible(true);
      }
      if (QAction* a = w->MenuEntry("mnuMarkerDelete")) a->setEnabled(true);
    }
    ShowNet = true;
    PeaksIdentified = false;
    for (bool* f : {&ShowPeaks, &ShowFiltered, &ShowSigmaOfFiltered, &ShowFirstDifference, &ShowGross,
                    &ShowGrossFromCorrected, &ShowBKG, &ShowSelectedBKGPointsFlag})
      *f = false;
    RefreshShowCheckBoxes();
    w->d_values->clear();
    ErrorOccurred = false;
    Redraw();
    if (QAction* a = w->MenuEntry("mnuProcessRefine")) a->setEnabled(false);
    if (QAction* a = w->MenuEntry("mnuDistributionNet")) a->setEnabled(true);
    Plat().SetStatusText(StatusPanel::Status, "Status");
  } catch (const std::exception& e) {
    ShowError("mnuProcessNet_Click", e);
  }
}

}  // namespace

void InstallBackgroundCommands() {
  BackgroundHooks.RefreshMenus = [] {
    if (fChart) fChart->RefreshChartMenus();
  };
  BackgroundHooks.EnableRecall = [](bool on) {
    if (fChart) fChart->CmdRecallOldBKG->setEnabled(on);
  };
  ChartMenuCommands["mnuProcessBackground"] = [](int16_t) {
    if (!fChart) return;
    UserAbort = false;
    ErrorOccurred = false;
    ConnectFrame(fChart);
    // Opened again while open, the frame keeps what it found at its first opening.
    if (!opening || !BKGSelectionActive)
      opening = FrameOpening{KeepBackgroundFrameStores(), fChart->CmdRecallOldBKG->isEnabled(),
                             !fChart->FrmSelect->isHidden(), fChart->Chart()->KeepSelection()};
    // A project saved while the points are picked holds the work as the frame's Cancel leaves it.
    FrameViewsOpen[kBackgroundFrame] = []() -> std::function<void()> {
      if (!opening || !BKGSelectionActive || !opening->kept.setAside) return nullptr;
      return opening->kept.setAside();
    };
    FrameAction action;
    CalcBKG(fChart);
  };
  EndBackgroundSelection = [] {
    if (fChart) EndWithoutFit(fChart);
  };
  BackgroundPointPicked = [](const std::function<void()>& pick) {
    FrameAction action;
    pick();
  };
  ChangeBesideBackgroundFrame = [](const std::function<void()>& change, const std::vector<const void*>& written) {
    if (opening && BKGSelectionActive && actionsUnderway == 0) {
      // What changed before it since the frame's last action is beside the frame too.
      opening->kept.takeWorkBeside();
      opening->kept.besideTheFrame(change, written);
    } else {
      change();
    }
  };
  ChartMenuCommands["mnuProcessUpdateBKGwithSelectedY"] = [](int16_t) {
    if (!fChart) return;
    try {
      ChartActive = true;
      if (RefitWithPresentIntensities())
        if (QAction* a = fChart->MenuEntry("mnuProcessUpdateBKGwithSelectedY")) a->setEnabled(false);
    } catch (const std::exception& e) {
      ShowError("mnuProcessUpdateBKGwithSelectedY_Click", e);
    }
  };
  // The refit is offered while a fitted background exists and its points were moved by
  // hand; "Net Above Average" while a picture and a fitted background exist.
  ChartMenuRefreshHooks["background"] = [] {
    if (!fChart) return;
    // The source list of an open frame offers only what exists ("Gross from Corrected" goes
    // with an erased corrected pattern).
    if (fChart->LstFitBKGTo->count() > 0) {
      const std::vector<std::string> sources = BackgroundSources();
      const bool was = filling;
      filling = true;
      for (int r = fChart->LstFitBKGTo->count() - 1; r >= 0; --r)
        if (std::find(sources.begin(), sources.end(), Text(fChart->LstFitBKGTo->item(r))) == sources.end()) {
          const bool chosen = fChart->LstFitBKGTo->currentRow() == r;
          delete fChart->LstFitBKGTo->takeItem(r);
          // No other source is chosen in its place: the points hold heights of the one gone,
          // which a click on another source reads afresh.
          if (chosen) fChart->LstFitBKGTo->setCurrentRow(-1);
        }
      filling = was;
    }
    if (QAction* a = fChart->MenuEntry("mnuProcessUpdateBKGwithSelectedY"))
      a->setEnabled(BKGExistFlag && BKGPointsKeyEditedFlag);
    if (QAction* a = fChart->MenuEntry("mnuProcessNetAboveAverage"))
      a->setEnabled(CurrentPictureInfo.PictureLoadedFlag && BKGExistFlag);
  };
  ChartMenuCommands["mnuProcessNetAboveAverage"] = [](int16_t) {
    if (!fChart) return;
    try {
      ProjectChanged = true;
      NetAboveAverageExistFlag = false;
      if (!CalculateNetAboveAverage()) return;
      ShowNetAboveAverage = true;
      RefreshShowCheckBoxes();
      if (QAction* a = fChart->MenuEntry("mnuProcessNetAboveAverage")) a->setEnabled(false);
      if (QAction* a = fChart->MenuEntry("mnuDistributionNetAboveAverage")) a->setEnabled(true);
      ErrorOccurred = false;
      Redraw();
    } catch (const std::exception& e) {
      ShowError("mnuProcessNetAboveAverage_Click", e);
    }
  };
  ChartMenuCommands["mnuFileSaveBKG"] = [](int16_t) { mnuFileSaveBKG_Click(); };
  ChartMenuCommands["mnuFileLoadBKG"] = [](int16_t) { mnuFileLoadBKG_Click(); };
  ChartMenuCommands["mnuProcessNet"] = [](int16_t) {
    if (fChart) NetClicked(fChart);
  };
}

}  // namespace qv
