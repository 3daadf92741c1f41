#include "chart/frmTitleChange.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>
#include <exception>
#include <functional>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "chart/ChartControlModel.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/CurveStyle.h"
#include "common/Messages.h"
#include "platform/Platform.h"
#include "state/ChartState.h"

namespace qv {

namespace {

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

ClickLabel* Button(QWidget* parent, const char* name, const char* caption, double t) {
  auto* l = Make<ClickLabel>(parent, name, 960, t, 5535, 375);
  l->setText(caption);
  l->setFrameShape(QFrame::Box);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

template <class F>
void Trapped(const char* name, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    ShowError(name, ": ", e);
  }
}

}  // namespace

frmTitleChange::frmTitleChange() {
  setObjectName("frmTitleChange");
  setWindowTitle("Change Title: Quorvane");
  Make<QLabel>(this, "Label1", 120, 120, 735, 285)->setText("Title:");
  TxtTitle = Make<QLineEdit>(this, "TxtTitle", 960, 120, 5535, 285);
  Make<QLabel>(this, "Label2", 120, 600, 735, 285)->setText("Color:");
  auto* colour = Button(this, "LblColor", "Click here to change font color", 600);
  colour->clicked = [this] { LblColor_Click(); };
  LblColor = colour;
  Make<QLabel>(this, "Label3", 120, 1080, 735, 285)->setText("Font:");
  auto* font = Button(this, "LblFont", "Click here to change font type or character size and style", 1080);
  font->clicked = [this] { LblFont_Click(); };
  LblFont = font;
  CmdOKTitle = Make<QPushButton>(this, "CmdOKTitle", 2880, 1680, 1215, 375);
  CmdOKTitle->setText("OK");
  connect(TxtTitle, &QLineEdit::textChanged, this, [this] { TxtTitle_Change(); });
  connect(CmdOKTitle, &QPushButton::clicked, this, [this] { CmdOKTitle_Click(); });
  connect(this, &QtChildWindow::Closed, this, [this] { open_ = false; });
  const int px = Twips(15 * TwipsPerPixelX);
  SetFixedBorder(Twips(960 + 5535) + px, Twips(1680 + 2 * 375) + px);
  hide();
}

ChartControlModel* frmTitleChange::Chart() { return ChartView ? ChartView->Chart() : nullptr; }

void frmTitleChange::OpenTitle() {
  if (!open_) {
    open_ = true;
    if (ChartControlModel* c = Chart()) TxtTitle->setText(Q(c->TitleText()));
  }
  ShowWindow();
  BringToFront();
}

void frmTitleChange::TxtTitle_Change() {
  Trapped("TxtTitle_Change", [this] {
    GraphTitle = S(TxtTitle->text());
    if (ChartControlModel* c = Chart()) c->SetTitleText(GraphTitle);
  });
}

void frmTitleChange::LblColor_Click() {
  Trapped("LblColor_Click", [] {
    ChartControlModel* c = Chart();
    if (!c) return;
    const ChartRgb now = c->Title().Font.Color;
    const std::optional<int32_t> chosen = Plat().ChooseColor(RGBValue(now.Red, now.Green, now.Blue));
    if (!chosen) return;  // a cancelled chooser changes nothing
    GraphTitleRed = RedFromRGB(*chosen);
    GraphTitleGreen = GreenFromRGB(*chosen);
    GraphTitleBlue = BlueFromRGB(*chosen);
    c->SetTitleColor(GraphTitleRed, GraphTitleGreen, GraphTitleBlue);
  });
}

void frmTitleChange::LblFont_Click() {
  Trapped("LblFont_Click", [] {
    ChartControlModel* c = Chart();
    if (!c) return;
    ChartFont font = c->Title().Font;
    const FontChoice start{font.Name, font.Size, (font.Style & 1) != 0, (font.Style & 2) != 0};
    const std::optional<FontChoice> chosen = Plat().ChooseFont(start);
    if (!chosen) return;  // a cancelled chooser changes nothing
    font.Name = chosen->name;
    font.Size = chosen->size;
    font.Style = (chosen->bold ? 1 : 0) | (chosen->italic ? 2 : 0);
    c->SetTitleFont(font);
    GraphTitleFontSize = static_cast<float>(chosen->size);
  });
}

void frmTitleChange::CmdOKTitle_Click() {
  open_ = false;
  HideWindow();
}

void ShowTitleDialog() {
  Bind(fTitleChange);
  fTitleChange->OpenTitle();
}

}  // namespace qv
