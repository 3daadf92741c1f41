#include "app/frmAbout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "app/AppWindows.h"
#include "app/QtCaptionFit.h"
#include "app/QtClassicStyle.h"
#include "app/QtLayout.h"
#include "app/QtWindowFront.h"
#include "app/Startup.h"
#include "app/frmMainMD.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "platform/Platform.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"

namespace qv {
namespace {

QLabel* BorderedLabel(QWidget* parent, const char* name, double left, double top, double width, double height) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setFrameShape(QFrame::Box);
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->setMargin(4);
  PlaceTwips(l, left, top, width, height);
  return l;
}

}  // namespace

frmAbout::frmAbout() {
  setObjectName("frmAbout");

  picIcon = new QLabel(this);
  picIcon->setObjectName("picIcon");
  PlaceTwips(picIcon, 240, 240, 540, 540);
  picIcon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(Twips(540), Twips(540)));

  lblTitle = BorderedLabel(this, "lblTitle", 1080, 240, 4965, 480);
  QFont titleFont = lblTitle->font();
  titleFont.setPointSize(14);
  lblTitle->setFont(titleFont);

  Label2 = BorderedLabel(this, "Label2", 120, 840, 9495, 495);
  QFont arial("Arial", 12);
  arial.setItalic(true);
  Label2->setFont(arial);

  LblReferenceList = BorderedLabel(this, "LblReferenceList", 120, 1440, 11892, 3972);
  QFont listFont = LblReferenceList->font();
  listFont.setPointSize(12);
  LblReferenceList->setFont(listFont);

  cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
  PlaceTwips(cmdOK, 2400, 5640, 1260, 345);
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, [this] { Unload(); });

  cmdSysInfo = new QPushButton("&System Info...", this);
  cmdSysInfo->setObjectName("cmdSysInfo");
  PlaceTwips(cmdSysInfo, 5040, 5640, 1245, 345);
  connect(cmdSysInfo, &QPushButton::clicked, this, [] { StartSysInfo(); });

  SetFixedBorder(Twips(12150), Twips(6045));
}

void frmAbout::LayOut(int width) {
  // The box as designed where it has the room; narrower, its texts wrap in the width it has
  // and the box grows down as far as they need, the buttons below them.
  const int full = Twips(12150);
  width = std::clamp(width, Twips(6600), full);
  const int left = Twips(120), inner = width - 2 * left;
  // The height a bordered label needs for its text wrapped in its width, no less than `h`.
  const auto needs = [](const QLabel* l, int h) {
    const int m = l->margin() + l->frameWidth();
    return std::max(h, WrappedTextRoom(l->font(), l->width() - 2 * m, l->text()).height() + 2 * m);
  };
  PlaceTwips(lblTitle, 1080, 240, 4965, 480);
  lblTitle->resize(std::min(lblTitle->width(), width - lblTitle->x() - left), lblTitle->height());
  PlaceTwips(Label2, 120, 840, 9495, 495);
  Label2->resize(std::min(Label2->width(), inner), Label2->height());
  // Where Arial is replaced by a wider font, the line shrinks until it fits its label; where it
  // does not fit even then, it takes the lines it needs.
  FitCaption(Label2, 7);
  const int designed = Label2->height();
  Label2->resize(Label2->width(), needs(Label2, designed));
  const int grown = Label2->height() - designed;
  if (width == full) {
    PlaceTwips(LblReferenceList, 120, 1440, 11892, 3972);
    PlaceTwips(cmdOK, 2400, 5640, 1260, 345);
    PlaceTwips(cmdSysInfo, 5040, 5640, 1245, 345);
    for (QWidget* w : {static_cast<QWidget*>(LblReferenceList), static_cast<QWidget*>(cmdOK),
                       static_cast<QWidget*>(cmdSysInfo)})
      w->move(w->x(), w->y() + grown);
    SetFixedBorder(full, Twips(6045) + grown);
    return;
  }
  // What the program does, as high as its text needs and a line, the buttons below it.
  LblReferenceList->setGeometry(left, Label2->geometry().bottom() + 1 + Twips(105), inner, 0);
  LblReferenceList->resize(inner, needs(LblReferenceList, 0) + LblReferenceList->fontMetrics().height());
  const int buttons = LblReferenceList->geometry().bottom() + 1 + Twips(228);
  cmdOK->setGeometry(Twips(2400), buttons, Twips(1260), Twips(345));
  cmdSysInfo->setGeometry(Twips(5040), buttons, Twips(1245), Twips(345));
  SetFixedBorder(width, cmdOK->geometry().bottom() + 1 + Twips(60));
}

void frmAbout::Loaded() {
  setWindowTitle(QString("About ") + kApplicationTitle);
  lblTitle->setText(Q(ProgramTitle));
  Label2->setText("Processes SAED, NBD and CBED patterns. Download Manual and Examples for details!");
  LblReferenceList->setText(
      "Quorvane integrates selected-area, nano-beam and convergent-beam electron diffraction patterns "
      "azimuthally into intensity distributions over the scattering vector, removes their background, "
      "finds and fits peaks, calibrates the camera constant and compares the measurement with phases "
      "computed from crystal structures.\n\n"
      "Reports are written into result documents, which are saved as rich text or plain text. "
      "Data live in the folder tree \"QuorvaneData\" that the program creates on first use.");
  // No wider than the workspace it opens in (less the sub-window's border), so that it does
  // not scroll across.
  int width = Twips(12150);
  if (fMainMD) {
    const QSize room = fMainMD->WorkspaceRoom();
    const int border = 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    if (room.width() > border) width = std::min(width, room.width() - border);
  }
  LayOut(width);
}

void frmAbout::Unloaded() {
  if (fAbout == this) fAbout = nullptr;
  if (QuitInProgress) return;
  // The work goes on in the window the box was asked for from, as it stood (the pattern
  // window hidden behind a project without pictures stays hidden); after the splash, or where
  // that window is gone, in the pattern window.
  if (GiveFrontBackTo(openedFrom_)) return;
  FrmSAED* saed = fSAED ? fSAED : TheInstance<FrmSAED>();
  saed->ShowWindow();
  saed->EnableSAED();
  saed->BringToFront();
}

void frmAbout::keyPressEvent(QKeyEvent* e) {
  // OK is the default and the cancel button: Enter and Esc press it.
  if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    cmdOK->click();
    return;
  }
  QtChildWindow::keyPressEvent(e);
}

void StartSysInfo() { MsgBox("System Information Is Unavailable At This Time"); }

}  // namespace qv
