#include "distribution/frmDSGraph.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/QtLayout.h"
#include "chart/CurveStyle.h"
#include "chart/QtChartControl.h"
#include "common/CommonState.h"
#include "platform/Platform.h"
#include "common/QuietEvents.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSChart.h"
#include "state/ChartState.h"
#include "state/DirectSpaceState.h"

namespace qv {

namespace {

QtChartControl* DSChartControl() { return fDSChart ? fDSChart->DSChart : nullptr; }

// The memory that series s draws: the k-th memory shown for s = 2k - 1; 0 when none.
int MemoryOfSeries(int s) {
  if (s < 1 || s % 2 == 0) return 0;
  int k = (s + 1) / 2;
  for (int m = 1; m <= kDSMemories; ++m)
    if (DSMemoryUsed(m) && --k == 0) return m;
  return 0;
}

const char* const kStyles[4] = {"Solid", "Dashed", "Dotted", "Null"};
int StyleOfItem(int row) { return row == 3 ? 0 : row + 1; }
int ItemOfStyle(int style) { return style == 0 ? 3 : std::clamp(style, 1, 3) - 1; }

}  // namespace

frmDSGraph::frmDSGraph() {
  setObjectName("frmDSGraph");
  setWindowTitle("Parameters of Graph: Direct Space");
  SetControlBox(false);
  ChkLine = Make<QCheckBox>(this, "ChkLine", 120, 120, 2100, 300);
  ChkLine->setText("Show Line");
  ChkMarker = Make<QCheckBox>(this, "ChkMarker", 120, 480, 2100, 300);
  ChkMarker->setText("Show Markers");
  Make<QLabel>(this, "LblWidth", 120, 900, 1500, 300)->setText("Width [points]:");
  Text1 = Make<QLineEdit>(this, "Text1", 1680, 870, 900, 330);
  Make<QLabel>(this, "LblStyle", 2880, 120, 1200, 300)->setText("Style");
  LstStyle = Make<QListWidget>(this, "LstStyle", 2880, 420, 1500, 1080);
  for (const char* s : kStyles) LstStyle->addItem(s);
  Make<QLabel>(this, "LblLegend", 120, 1680, 900, 300)->setText("Legend:");
  Text2 = Make<QLineEdit>(this, "Text2", 1080, 1650, 3300, 330);
  LblColor = Make<QLabel>(this, "LblColor", 120, 2160, 2400, 375);
  LblColor->setText("Click here to change color");
  LblColor->setFrameShape(QFrame::Box);
  LblColor->setAlignment(Qt::AlignCenter);
  LblColor->installEventFilter(this);
  CmdOKGraph = Make<QPushButton>(this, "CmdOKGraph", 120, 2700, 1500, 375);
  CmdOKGraph->setText("OK: Apply");
  CmdCancelGraph = Make<QPushButton>(this, "CmdCancelGraph", 1800, 2700, 1200, 375);
  CmdCancelGraph->setText("Cancel");
  SetFixedBorder(Twips(4380 + 120 + 5 * 15), Twips(2700 + 2 * 375 + 5 * 15));

  connect(LstStyle, &QListWidget::currentRowChanged, this, [](int row) {
    QtChartControl* c = DSChartControl();
    if (!ControlEventsEnabled || !c || row < 0 || DSGraphSeries < 1 || DSGraphSeries > c->SeriesCount()) return;
    c->SetPenStyle(DSGraphSeries, StyleOfItem(row));
  });
  connect(Text1, &QLineEdit::textChanged, this, [this] {
    QtChartControl* c = DSChartControl();
    if (!ControlEventsEnabled || !c || DSGraphSeries < 1 || DSGraphSeries > c->SeriesCount()) return;
    // A number on its way ("2.", "-") waits for the next keystroke, without a word; a text no
    // curve is drawn with is not shown, and is refused at OK.
    if (const std::optional<float> typed = CurveWidthTaken(S(Text1->text())))
      c->SetPenWidth(DSGraphSeries, static_cast<double>(*typed));
  });
  connect(CmdOKGraph, &QPushButton::clicked, this, [this] { CmdOKGraph_Click(); });
  connect(CmdCancelGraph, &QPushButton::clicked, this, [this] { CmdCancelGraph_Click(); });
}

bool frmDSGraph::KeptSeriesShown() const {
  const QtChartControl* c = DSChartControl();
  return c && keptSeries_ >= 1 && keptSeries_ == DSGraphSeries && keptSeries_ <= c->SeriesCount();
}

void frmDSGraph::CmdCancelGraph_Click() {
  // The style, the width and the colour drawn while the dialog was open go back.
  if (KeptSeriesShown()) DSChartControl()->SetSeriesStyle(keptSeries_, keptStyle_);
  Unload();
}

void frmDSGraph::LoadSeries() {
  QtChartControl* c = DSChartControl();
  if (!c || DSGraphSeries < 1 || DSGraphSeries > c->SeriesCount()) return;
  const ChartSeriesStyle& s = c->Series(DSGraphSeries);
  keptSeries_ = DSGraphSeries;
  keptStyle_ = s;
  openedWidth_ = NumText(s.PenWidth / TwipsPerPixelX);
  const QuietEvents quiet;
  Text2->setText(Q(s.LegendText));
  ChkLine->setChecked(s.ShowLine);
  ChkMarker->setChecked(s.ShowMarkers);
  LstStyle->setCurrentRow(ItemOfStyle(s.PenStyle));
  Text1->setText(Q(openedWidth_));
}

void frmDSGraph::CmdOKGraph_Click() {
  // A width box holding no width a curve is drawn with (none, 0 and below, wider than the
  // widest line, a number on its way) is refused in words, and the dialog stays open for
  // another, unless it holds the width it opened with: the curve keeps that one.
  const std::string text = S(Text1->text());
  const bool taken = CurveWidthTaken(text).has_value();
  if (!taken && text != openedWidth_) {
    MsgBox(CurveWidthRefusal(text));
    return;
  }
  QtChartControl* c = DSChartControl();
  if (c && DSGraphSeries >= 1 && DSGraphSeries <= c->SeriesCount()) {
    if (!taken && KeptSeriesShown()) c->SetPenWidth(DSGraphSeries, keptStyle_.PenWidth);
    c->SetShowLine(DSGraphSeries, ChkLine->isChecked());
    c->SetShowMarkers(DSGraphSeries, ChkMarker->isChecked());
    c->SetLegendText(DSGraphSeries, S(Text2->text()));
    if (const int m = MemoryOfSeries(DSGraphSeries)) DSMemoryTitle(m) = S(Text2->text());
  }
  Unload();
}

bool frmDSGraph::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LblColor && event->type() == QEvent::MouseButtonRelease) {
    QtChartControl* c = DSChartControl();
    if (c && DSGraphSeries >= 1 && DSGraphSeries <= c->SeriesCount()) {
      const QColor color = QColorDialog::getColor(Qt::black, this);
      // A cancelled choice keeps the curve's colour.
      if (color.isValid()) c->SetMarkerFillColor(DSGraphSeries, color.red(), color.green(), color.blue());
    }
    return true;
  }
  return QtChildWindow::eventFilter(watched, event);
}

}  // namespace qv
