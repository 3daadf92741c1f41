#include "background/QtManualPointCommands.h"

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QVariant>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <exception>
#include <string>

#include "background/BackgroundRefit.h"
#include "background/ManualPoints.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/ChartWindowHooks.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmMath.h"
#include "platform/Platform.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/SplineState.h"

namespace qv {

namespace {

class ChartKeysView final : public ManualPointView {
 public:
  explicit ChartKeysView(frmChart& w) : w_(w) {}
  void SetChartCell(long row, long column, double value) override {
    QtChartControl* c = w_.Chart();
    if (row >= 1 && row <= c->RowCount() && column >= 1 && column <= c->ColumnCount()) c->SetData(row, column, value);
  }
  double YScaleRange() override { return w_.Chart()->Maximum(ChartAxisY) - w_.Chart()->Minimum(ChartAxisY); }
  void Redraw() override {
    FillTomb();
    ShowTomb();
  }
  void RefreshMenus() override { w_.RefreshChartMenus(); }
  void BackgroundPointsChanged() override {
    const int row = w_.LstBKGX->currentRow();
    w_.LstBKGX->clear();
    for (long j = 1; j <= NBKGPoints; ++j)
      if (BKGPointsX(j) > 1)
        w_.LstBKGX->addItem(QString::fromStdString(std::to_string(j) + " :   x=" + NumText(BKGPointsX(j)) +
                                                   "   y=" + FormatNumber(BKGPointsY(j), "########0.0")));
    if (w_.LstBKGX->count() > 0) w_.LstBKGX->setCurrentRow(std::clamp(row, 0, w_.LstBKGX->count() - 1));
  }

 private:
  frmChart& w_;
};

void CloseFrame(frmChart& w) {
  w.FrmSpline->hide();
  w.FrmSpline->setEnabled(false);
  w.CmdShowAll->setEnabled(true);
}

void WindowWithoutUpperLimit() {
  if (WindowRightChannel == 0)
    MsgBox("UseUptoChannel = 0\r\nUse Math to define windows !  Select QiQ as both source and destination'");
}

void CancelClicked(frmChart& w);

void OkClicked(frmChart& w) {
  try {
    // The arithmetic's spline whose destination memory was deleted while its knots waited
    // stores nothing, in no other memory either: its frame ends as by its Cancel.
    if (!SplineForCorrectionFlag && fMath && fMath->SplineDestinationDeleted()) {
      CancelClicked(w);
      return;
    }
    CloseFrame(w);
    ChartKeysView view(w);
    if (FinishSplineAdjustment(view)) {
      // The arithmetic window calculates the spline it began with the knots, then "Scale" is
      // its operation again.
      if (fMath) {
        fMath->FinishSpline();
        fMath->FrameEndedWithoutResult();
        fMath->OptScale->click();
        fMath->EmptyMemoryGoesWithTheWindow();
      }
      // A calculation that refused leaves no knots behind on the chart.
      SplineKnotMoves.clear();
      if (SplineEditFlag) {
        SplineEditFlag = false;
        view.Redraw();
      }
    }
    WindowWithoutUpperLimit();
  } catch (const std::exception& e) {
    ShowError("CmdOKSpline_Click", ": ", e);
  }
}

void CancelClicked(frmChart& w) {
  CloseFrame(w);
  ChartKeysView view(w);
  const bool forMath = !SplineForCorrectionFlag;
  CancelSplineAdjustment(view);
  if (forMath && fMath) fMath->FrameEndedWithoutResult();
}

void Wire(frmChart& w) {
  if (w.property("qvManualPointsWired").toBool()) return;
  w.setProperty("qvManualPointsWired", true);
  frmChart* p = &w;
  QObject::connect(w.Chart(), &QtChartControl::KeyDown, p, [p](int keyCode, int) {
    ChartKeysView view(*p);
    // A point moved by a key while the background frame is open is one of the frame's actions.
    if (BKGSelectionActive && BackgroundPointPicked)
      BackgroundPointPicked([&] { ManualPointKeyDown(keyCode, view); });
    else
      ManualPointKeyDown(keyCode, view);
  });
  QObject::connect(w.CmdOKSpline, &QPushButton::clicked, p, [p] { OkClicked(*p); });
  QObject::connect(w.CmdCancelSpline, &QPushButton::clicked, p, [p] { CancelClicked(*p); });
}

}  // namespace

void CancelMathSplineAdjustment() {
  frmChart* w = fChart;
  if (!w || !SplineShownFlag || SplineForCorrectionFlag) return;
  CancelClicked(*w);
}

void InitFitWithSpline() {
  try {
    frmChart* w = fChart;
    if (!w) return;
    StartSplineAdjustment();
    w->CmdShowAll->setEnabled(false);
    w->ShowWindow();
    w->BringToFront();
    w->FrmSpline->setEnabled(true);
    w->FrmSpline->show();
    w->FrmSpline->raise();
    // The knots are placed by the redraw.
    ChartActive = true;
    FillTomb();
    ShowTomb();
    w->Chart()->setFocus();
  } catch (const std::exception& e) {
    ShowError("InitFitWithSpline", ": ", e);
  }
}

void InstallManualPointCommands() {
  ChartWindowCreatedHooks["manual points"] = [](frmChart& w) { Wire(w); };
  // Reached by the profile fit while it varies the background; the entry stays hidden and
  // is enabled while fit results exist.
  ChartMenuCommands["mnuQuantifyRecalculateBKGusingPeaks"] = [](int16_t) { RecalculateBKGusingPeaks(); };
  ChartMenuRefreshHooks["background refit"] = [] {
    if (!fChart) return;
    if (QAction* a = fChart->MenuEntry("mnuQuantifyRecalculateBKGusingPeaks")) a->setEnabled(FitResultsExist);
  };
  if (fChart) Wire(*fChart);
}

}  // namespace qv
