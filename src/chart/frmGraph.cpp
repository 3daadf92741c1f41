#include "chart/frmGraph.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>
#include <exception>
#include <optional>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "app/QtWindowFront.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"

namespace qv {

namespace {

// A bordered label that acts as a button.
class ClickLabel final : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> clicked;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLabel::mouseReleaseEvent(e);
    if (clicked && e->button() == Qt::LeftButton) clicked();
  }
};

void Caption(QWidget* parent, const char* text, double l, double t, double w) {
  Make<QLabel>(parent, "Label1", l, t, w, 285)->setText(text);
}

// The colour the chooser returned last, wherever in the program: it opens there next time.
int32_t lastColour = 0;

template <class F>
void Trapped(const char* text, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    MsgBox(std::string(text) + NumText(ErrNumber(e)) + "  " + ErrDescription(e) + InformDeveloperText);
  }
}

const StyleEntry* EntryOf(const std::vector<StyleEntry>& entries, const QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  if (!item || !item->isSelected()) return nullptr;
  for (const StyleEntry& e : entries)
    if (item->text() == e.Caption) return &e;
  return nullptr;
}

}  // namespace

frmGraph::frmGraph() {
  setObjectName("frmGraph");
  setWindowTitle("Parameters of Graph");
  SetControlBox(false);

  ChkLine = Make<QCheckBox>(this, "ChkLine", 120, 120, 1455, 285);
  ChkLine->setText("Show Line");
  Caption(this, "Width [points]:", 1680, 120, 1455);
  Text1 = Make<QLineEdit>(this, "Text1", 3180, 120, 735, 285);
  Caption(this, "Style", 4080, 120, 735);
  LstStyle = Make<QListWidget>(this, "LstStyle", 4920, 120, 2055, 1035);

  auto* colour = Make<ClickLabel>(this, "LblColor", 120, 1320, 2895, 375);
  colour->setText("Click here to change color");
  colour->setFrameShape(QFrame::Box);
  colour->setAlignment(Qt::AlignCenter);
  colour->clicked = [this] { LblColor_Click(); };
  LblColor = colour;
  ChkMarker = Make<QCheckBox>(this, "ChkMarker", 3180, 1320, 1695, 285);
  ChkMarker->setText("Show Symbols");
  Caption(this, "Symbol Style", 4920, 1320, 2055);
  LstMarkerStyle = Make<QListWidget>(this, "LstMarkerStyle", 4920, 1620, 2055, 1575);

  Caption(this, "Legend:", 120, 2400, 855);
  Text2 = Make<QLineEdit>(this, "Text2", 1080, 2400, 3735, 285);

  CmdOKGraph = Make<QPushButton>(this, "CmdOKGraph", 1080, 3360, 1695, 375);
  CmdOKGraph->setText("OK: Apply");
  CmdCancelGraph = Make<QPushButton>(this, "CmdCancelGraph", 5280, 3360, 1695, 375);
  CmdCancelGraph->setText("Cancel");

  for (const StyleEntry& e : PenStyleEntries()) LstStyle->addItem(e.Caption);
  for (const StyleEntry& e : SymbolStyleEntries()) LstMarkerStyle->addItem(e.Caption);

  connect(LstStyle, &QListWidget::itemSelectionChanged, this, [this] { LstStyle_Click(); });
  connect(LstMarkerStyle, &QListWidget::itemSelectionChanged, this, [this] { LstMarkerStyle_Click(); });
  connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
  connect(CmdOKGraph, &QPushButton::clicked, this, [this] { CmdOKGraph_Click(); });
  connect(CmdCancelGraph, &QPushButton::clicked, this, [this] { CmdCancelGraph_Click(); });

  const int px = Twips(5 * TwipsPerPixelX);
  SetFixedBorder(Twips(5280 + 1695) + px, Twips(3360 + 2 * 375) + px);
  SetHoldsProgram(true);
  hide();
}

ChartControlModel* frmGraph::Chart() const { return ChartView ? ChartView->Chart() : nullptr; }

void frmGraph::OpenForSeries(int series) {
  ChartControlModel* c = Chart();
  if (!c || series < 1 || series > c->SeriesCount()) return;
  series_ = series;
  ActiveSeriesIndex = static_cast<int16_t>(series);
  savedStyle_ = c->Series(series);
  savedRecords_.clear();
  for (PropertiesOfACurve* r : RecordsOfSeries(series).All()) savedRecords_.emplace_back(r, *r);
  for (PropertiesOfACurve* r : RecordsOfSeries(series, true).All()) savedRecords_.emplace_back(r, *r);
  Load();
  SetWaitingOwner(this, fChart);
  ShowWindow();
  BringToFront();
}

void frmGraph::Load() {
  Trapped("Error in frmGraph (during Load).  Error# = ", [this] {
    ChartControlModel* c = Chart();
    const ChartSeriesStyle& s = c->Series(series_);
    ChkLine->setChecked(s.ShowLine);
    ChkMarker->setChecked(s.ShowMarkers);
    LstStyle->clearSelection();
    LstMarkerStyle->clearSelection();
    LstMarkerStyle->setCurrentItem(nullptr);
    for (int i = 0; i < LstStyle->count(); ++i)
      if (PenStyleEntries()[static_cast<size_t>(i)].Code == s.PenStyle) LstStyle->setCurrentRow(i);
    openedWidth_ = NumText(s.PenWidth / TwipsPerPixelX);
    Text1->setText(Q(openedWidth_));
    std::string legend;
    const SeriesRecords r = RecordsOfSeries(series_);
    for (PropertiesOfACurve* p : r.All()) legend = p->Legend;
    Text2->setText(Q(legend));
  });
}

void frmGraph::LstStyle_Click() {
  Trapped("Error in LstStyle_Click (in frmGraph).  Error# = ", [this] {
    ChartControlModel* c = Chart();
    const StyleEntry* e = EntryOf(PenStyleEntries(), LstStyle);
    if (!c || !e) return;
    c->SetPenStyle(series_, e->Code);
    for (PropertiesOfACurve* p : RecordsOfSeries(series_).All()) p->PenStyle = c->Series(series_).PenStyle;
  });
}


void frmGraph::Text1_Change() {
  Trapped("Error in Text1_Change (in frmGraph).  Error# = ", [this] {
    ChartControlModel* c = Chart();
    if (!c) return;
    // A number on its way ("2.", "-") waits for the next keystroke, without a word; a text
    // no curve is drawn with is not shown, and is refused at OK.
    const std::optional<float> typed = CurveWidthTaken(S(Text1->text()));
    if (!typed) return;
    const float width = *typed;
    c->SetPenWidth(series_, width);
    for (PropertiesOfACurve* p : RecordsOfSeries(series_).All()) p->Width = width;
  });
}

void frmGraph::LblColor_Click() {
  Trapped("Error in LblColor (in frmGraph).  Error# = ", [this] {
    ChartControlModel* c = Chart();
    if (!c) return;
    const std::optional<int32_t> chosen = Plat().ChooseColor(lastColour);
    if (!chosen) return;  // a cancelled chooser changes nothing
    lastColour = *chosen;
    const int16_t red = RedFromRGB(*chosen), green = GreenFromRGB(*chosen), blue = BlueFromRGB(*chosen);
    c->SetMarkerFillColor(series_, red, green, blue);
    for (PropertiesOfACurve* p : RecordsOfSeries(series_, true).All()) {
      p->Red = red;
      p->Green = green;
      p->Blue = blue;
    }
  });
}

void frmGraph::LstMarkerStyle_Click() {
  Trapped("Error in LstMarkerStyle_Click (in frmGraph).  Error# = ", [this] {
    ChartControlModel* c = Chart();
    const StyleEntry* e = EntryOf(SymbolStyleEntries(), LstMarkerStyle);
    if (!c || !e) return;
    c->SetMarkerVisible(series_, true);
    c->SetMarkerStyle(series_, e->Code);
  });
}

void frmGraph::CmdOKGraph_Click() {
  ChartControlModel* c = Chart();
  if (!c) return Close();
  // A width box holding no width a curve is drawn with (none, 0 and below, wider than the
  // widest line, a number on its way) is refused in words, and the dialog stays open for
  // another, unless it holds the width it opened with: the curve keeps that one.
  const std::string text = S(Text1->text());
  if (!CurveWidthTaken(text)) {
    if (text != openedWidth_) {
      MsgBox(CurveWidthRefusal(text));
      return;
    }
    c->SetPenWidth(series_, savedStyle_.PenWidth);
    for (const auto& [record, saved] : savedRecords_) record->Width = saved.Width;
  }
  c->SetShowLine(series_, ChkLine->isChecked());
  c->SetShowMarkers(series_, ChkMarker->isChecked());
  const std::string legend = S(Text2->text());
  const ChartSeriesStyle& s = c->Series(series_);
  const SeriesRecords r = RecordsOfSeries(series_);
  auto keep = [&](PropertiesOfACurve& p) {
    p.Legend = legend;
    p.ShowLine = s.ShowLine;
    p.ShowSymbols = s.ShowMarkers;
  };
  if (r.Fixed) {
    keep(*r.Fixed);
    c->SetLegendText(series_, legend);
  }
  for (long i : r.Memories) {
    keep(MemoryProperties(i));
    c->SetLegendText(series_, legend);
    MemoryTitle(i) = legend;
    if (fChart) {
      const std::pair<const char*, const char*> menus[] = {{"mnuCompareDeleteIndividual", "Memory "},
                                                           {"mnuFileSaveAsFromIndividualMemory", "From Compare Memory "},
                                                           {"mnuFileLoadToIndividualMemory", "To Compare Memory "}};
      for (const auto& [name, text] : menus)
        if (QAction* a = fChart->MenuEntry(name, static_cast<int>(i))) a->setText(Q(MemoryMenuCaption(text, i)));
    }
  }
  for (long i : r.Markers) {
    keep(MarkerProperties(i));
    c->SetLegendText(series_, legend + " : " + Markers(i).Source);
  }
  if (const StyleEntry* e = EntryOf(SymbolStyleEntries(), LstMarkerStyle)) c->SetMarkerStyle(series_, e->Code);
  Close();
}

void frmGraph::CmdCancelGraph_Click() {
  // What the dialog changed goes back: the series' style and the records.
  if (ChartControlModel* c = Chart(); c && series_ >= 1 && series_ <= c->SeriesCount())
    c->SetSeriesStyle(series_, savedStyle_);
  // Restored in reverse, so that a record saved twice ends as first saved.
  for (auto it = savedRecords_.rbegin(); it != savedRecords_.rend(); ++it) *it->first = it->second;
  Close();
}

void frmGraph::Close() {
  savedRecords_.clear();
  HideWindow();
  if (fChart) fChart->BringToFront();
}

void ShowCurveStyleDialog(int series) {
  Bind(fGraph);
  fGraph->OpenForSeries(series);
}

}  // namespace qv
