#include "app/frmMainMD.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/AppWindows.h"
#include "app/QtChildWindow.h"
#include "app/QtLayout.h"
#include "app/QtPassInputGate.h"
#include "app/QtWheelFocus.h"
#include "app/QtShell.h"
#include "app/QtWindowFront.h"
#include "common/CommonState.h"
#include "common/NumberText.h"
#include "options/Settings.h"
#include "platform/QtPlatform.h"
#include "state/ProcessVariables.h"
#include "state/PictureState.h"

namespace qv {
namespace {

QtPlatform* DesktopPlatform() { return dynamic_cast<QtPlatform*>(&Plat()); }

double PlacementValue(const char* key, double defaultTwips) {
  const std::string text = Plat().GetSetting(kSettingsApp, kPlacementSection, key, NumText(defaultTwips));
  const auto v = ParseNumber(text);
  return v ? *v : defaultTwips;  // a stored value that is not a number counts as missing
}

}  // namespace

frmMainMD::frmMainMD() {
  setObjectName("frmMainMD");
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mdi_ = new QMdiArea(central);
  mdi_->setObjectName("MDIClient");
  mdi_->setBackground(palette().brush(QPalette::Dark));  // the workspace colour
  // A window that closes or hides hands the front to the window used before it, not to the
  // one made first.
  mdi_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  // A child window that reaches beyond the workspace (a small frame, a large font) can
  // be scrolled into view.
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  progress_ = new QProgressBar(central);
  progress_->setObjectName("ProgressBar1");
  progress_->setFixedHeight(Twips(195));
  progress_->setTextVisible(false);
  progress_->hide();
  layout->addWidget(mdi_, 1);
  layout->addWidget(progress_);
  setCentralWidget(central);

  status_ = new QStatusBar(this);
  status_->setObjectName("sbStatusBar");
  status_->setSizeGripEnabled(true);
  status_->setMinimumHeight(Twips(315));
  const char* names[4] = {"Panel1", "Panel2", "Panel3", "Panel4"};
  for (int i = 0; i < 4; ++i) {
    panels_[i] = new QLabel(status_);
    panels_[i]->setObjectName(names[i]);
    panels_[i]->setFrameShape(QFrame::Panel);
    panels_[i]->setFrameShadow(QFrame::Sunken);
    panels_[i]->setContentsMargins(4, 0, 4, 0);
    panels_[i]->installEventFilter(this);
    if (i == 0) status_->addWidget(panels_[i], 1);
    else status_->addPermanentWidget(panels_[i]);
  }
  panels_[0]->setText("Status");
  panels_[1]->setText("Cancel");
  panels_[1]->setCursor(Qt::PointingHandCursor);
  panels_[1]->setFrameShadow(QFrame::Raised);
  // "Cancel" stays alive while a pass runs (a panel says "Cancel" only while one may stop).
  InstallPassInputGate();
  InstallWheelNeedsFocus();
  for (QLabel* panel : panels_) AllowDuringPasses(panel);
  setStatusBar(status_);
  ShowCancelPanel(false);

  clock_ = new QTimer(this);  // keeps the date and time panels current; display only
  connect(clock_, &QTimer::timeout, this, &frmMainMD::UpdateClock);
  clock_->start(1000);
  UpdateClock();

  connect(mdi_, &QMdiArea::subWindowActivated, this, &frmMainMD::AdoptMenus);
  // The windows that opened before the workspace had its size are placed again in it.
  mdi_->viewport()->installEventFilter(this);
  // The menu bar keeps its height while the active child has no menus, so that the room of
  // the workspace, which the children are fitted into, stays the same.
  {
    QMenuBar* bar = menuBar();
    QAction* probe = bar->addAction("File");
    bar->setMinimumHeight(bar->sizeHint().height());
    bar->removeAction(probe);
    delete probe;
  }

  ConnectPlatform();
}

void frmMainMD::ConnectPlatform() {
  if (QtPlatform* p = DesktopPlatform()) {
    p->onStatusText = [this](StatusPanel panel, const std::string& text) { SetPanelText(panel, text); };
    p->onCancelPanel = [this](bool visible) { ShowCancelPanel(visible); };
    p->onProgress = [this](bool visible, long value, long maximum) { SetProgress(visible, value, maximum); };
    // A message asked while one of the program's own modal dialogs is up (the raw-image
    // dialogs) stands over that dialog, not over the frame behind it.
    p->dialogParent = [this]() -> QWidget* {
      QWidget* modal = QApplication::activeModalWidget();
      return modal && modal != this ? modal : this;
    };
    p->aroundMessage = [this]() -> std::function<void()> {
      // That dialog is the window in use again once the message is answered.
      if (QPointer<QWidget> modal = QApplication::activeModalWidget(); modal && modal != this)
        return [modal] {
          if (!modal || !modal->isVisible()) return;
          modal->raise();
          modal->activateWindow();
        };
      // The window the message came from keeps the focus it had.
      QPointer<QMdiSubWindow> from = mdi_->currentSubWindow();
      QPointer<QWidget> focus = QApplication::focusWidget();
      return [this, from, focus] {
        if (!from || !from->isVisible()) return;
        if (mdi_->currentSubWindow() != from) mdi_->setActiveSubWindow(from);
        if (focus && from->isAncestorOf(focus) && focus->isEnabled()) focus->setFocus();
      };
    };
  }
}

frmMainMD::~frmMainMD() {
  disconnect(mdi_, nullptr, this, nullptr);  // children deactivate while the frame goes
  if (QtPlatform* p = DesktopPlatform()) {
    p->onStatusText = nullptr;
    p->onCancelPanel = nullptr;
    p->onProgress = nullptr;
    p->dialogParent = nullptr;
    p->aroundMessage = nullptr;
  }
  if (fMainMD == this) fMainMD = nullptr;
}

void frmMainMD::LoadFrame() {
  loaded_ = true;
  UpdateTitle();
  const double left = PlacementValue("MainLeft", 1000);
  const double top = PlacementValue("MainTop", 1000);
  const double width = PlacementValue("MainWidth", 6500);
  const double height = PlacementValue("MainHeight", 6500);
  restored_ = QRect(ScreenTwips(left), ScreenTwips(top), ScreenTwips(width), ScreenTwips(height));
  // A placement kept from a larger screen is brought onto this one.
  if (const QScreen* s = screen()) {
    const QRect avail = s->availableGeometry();
    restored_.setSize(restored_.size().boundedTo(avail.size()));
    restored_.moveLeft(std::clamp(restored_.left(), avail.left(), avail.right() + 1 - restored_.width()));
    restored_.moveTop(std::clamp(restored_.top(), avail.top(), avail.bottom() + 1 - restored_.height()));
  }
  setGeometry(restored_);
  ShowCancelPanel(false);
}

void frmMainMD::ShowFrame() {
  // The frame opens maximised; one already on the screen (a new project) stays as the user
  // placed it.
  if (isVisible()) return;
  if (!loaded_) LoadFrame();
  // The frame covers the work area also where no window manager maximises it (a bare
  // display): the workspace it shows is then the one the child windows are fitted into.
  if (const QScreen* s = screen()) setGeometry(s->availableGeometry());
  showMaximized();
}

QSize frmMainMD::FrameSize(bool outer) const {
  const QSize frame = frameGeometry().size();
  const QSize inner = size();
  QSize result = outer ? frame : inner;
  if (windowState() & Qt::WindowMaximized) {
    if (const QScreen* s = screen()) {
      const QSize area = s->availableGeometry().size();
      // Until the maximise has arrived the frame keeps the size it had, smaller or (placed
      // over the whole work area with its border outside) larger than the area.
      if (frame != area) result = outer ? area : area - (frame - inner);
    }
  }
  return result;
}

QSize frmMainMD::WorkspaceRoom() const {
  // What the frame will gain or lose once a pending maximise has arrived.
  const QSize pending = FrameSize(true) - frameGeometry().size();
  return (mdi_->viewport()->size() + pending).expandedTo(QSize(0, 0));
}

QSize MainFrameInnerSize() { return fMainMD ? fMainMD->FrameSize(false) : QSize(1024, 768); }

void frmMainMD::UpdateTitle() { setWindowTitle(Q("Main " + ProgramTitle)); }

void frmMainMD::SavePlacement() {
  if (!loaded_ || isMinimized()) return;
  const QRect g = geometry();
  auto save = [](const char* key, int pixels) {
    Plat().SaveSetting(kSettingsApp, kPlacementSection, key,
                       NumText(static_cast<float>(PixelsToScreenTwips(pixels))));
  };
  save("MainLeft", g.left());
  save("MainTop", g.top());
  save("MainWidth", g.width());
  save("MainHeight", g.height());
}

QMdiSubWindow* frmMainMD::AddChild(QtChildWindow* child) {
  QMdiSubWindow* sub = mdi_->addSubWindow(child);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowIcon(windowIcon());
  return sub;
}

void frmMainMD::Arrange(int how) {
  switch (how) {
    case 0: mdi_->cascadeSubWindows(); break;
    case 1:
    case 2: mdi_->tileSubWindows(); break;
    default: break;  // minimised children line up by themselves
  }
}

QMdiSubWindow* frmMainMD::WaitedFor(QMdiSubWindow* waiting) const {
  // A dialog that holds the program comes back in front of any window it holds.
  if (QtChildWindow* holder = HoldingDialog(); holder && holder->SubWindow() && waiting &&
                                               waiting != holder->SubWindow() && !waiting->isEnabled())
    return holder->SubWindow();
  auto* child = ChildInSubWindow(waiting);
  if (!child || child->isEnabled()) return nullptr;
  // The dialog that names the window as its owner; else the dialog-like window used last.
  const auto history = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
  QMdiSubWindow* dialog = nullptr;
  for (auto it = history.rbegin(); it != history.rend(); ++it) {
    QMdiSubWindow* s = *it;
    auto* c = ChildInSubWindow(s);
    if (s == waiting || !c || !s->isVisible() || !c->isEnabled()) continue;
    if (WaitingOwner(c) == child) return s;
    if (!dialog && IsDialogLike(c) && !WaitingOwner(c)) dialog = s;
  }
  return dialog;
}

void frmMainMD::AdoptMenus(QMdiSubWindow* sub) {
  // A window that waits for a dialog does not come in front of it: the dialog comes back.
  if (QMdiSubWindow* dialog = WaitedFor(sub)) {
    QTimer::singleShot(0, dialog, [this, dialog] {
      dialog->raise();
      mdi_->setActiveSubWindow(dialog);
    });
  }
  KeepFrontWindowsInFront();
  ShowMenusOf(MenuHolder(sub));
}

QMdiSubWindow* frmMainMD::MenuHolder(QMdiSubWindow* sub) const {
  // The menu bar shown is that of the active child; none when it has no menu. While the
  // frame itself is inactive (a message box in front, another program) the area reports
  // no active child, yet its current child stays: the bar keeps that child's menus. Where
  // that child is hidden for the moment (a new project hides and shows the windows again),
  // the window used last of those shown keeps the bar: it is never empty while one is open.
  const auto shown = [](const QMdiSubWindow* s) { return s && s->isVisible(); };
  if (shown(sub)) return sub;
  if (QMdiSubWindow* current = mdi_->currentSubWindow(); shown(current)) return current;
  const auto history = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto it = history.rbegin(); it != history.rend(); ++it)
    if (shown(*it) && !(*it)->isMinimized()) return *it;
  for (auto it = history.rbegin(); it != history.rend(); ++it)
    if (shown(*it)) return *it;
  return nullptr;
}

void frmMainMD::ShowMenusOf(QMdiSubWindow* sub) {
  menusOf_ = sub;
  QMenuBar* bar = menuBar();
  bar->clear();
  auto* child = ChildInSubWindow(sub);
  if (!child) return;
  for (QAction* a : child->Menus()->actions()) bar->addAction(a);
}

void frmMainMD::ChildShown() {
  QMdiSubWindow* holder = MenuHolder(mdi_->activeSubWindow());
  if (holder != menusOf_) ShowMenusOf(holder);
}

void frmMainMD::ChildLeft(QMdiSubWindow* sub) {
  // Decided once the command that hid or closed the window has finished: it may show and
  // bring forward a window of its own choice, which then keeps the menu bar.
  QTimer::singleShot(0, this, [this, gone = QPointer<QMdiSubWindow>(sub)] {
    QMdiSubWindow* active = mdi_->activeSubWindow();
    if (active && active != gone && active->isVisible()) {
      AdoptMenus(active);
      return;
    }
    const auto history = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
      QMdiSubWindow* s = *it;
      // The window that left may be shown again meanwhile; it then comes back in front.
      if (!s->isVisible() || s->isMinimized()) continue;
      s->raise();
      mdi_->setActiveSubWindow(s);
      AdoptMenus(s);  // the workspace may report the activation late or not at all
      return;
    }
    AdoptMenus(nullptr);
  });
}

QLabel* frmMainMD::Panel(StatusPanel panel) const {
  const int i = static_cast<int>(panel) - 1;
  return (i >= 0 && i < 4) ? panels_[i] : nullptr;
}

void frmMainMD::SetPanelText(StatusPanel panel, const std::string& text) {
  if (QLabel* l = Panel(panel)) l->setText(Q(text));
}

std::string frmMainMD::PanelText(StatusPanel panel) const {
  QLabel* l = Panel(panel);
  return l ? S(l->text()) : std::string();
}

void frmMainMD::ShowCancelPanel(bool visible) {
  panels_[1]->setVisible(visible);
  panels_[1]->setEnabled(visible);
}

bool frmMainMD::CancelPanelShown() const { return panels_[1]->isVisibleTo(status_) && panels_[1]->isEnabled(); }

void frmMainMD::SetProgress(bool visible, long value, long maximum) {
  if (maximum < 1) maximum = 1;
  if (value < 0) value = 0;
  if (value > maximum) value = maximum;
  progress_->setMaximum(static_cast<int>(std::min<long>(maximum, 0x7FFFFFFF)));
  progress_->setValue(static_cast<int>(value));
  progress_->setVisible(visible);
}

void frmMainMD::SetStatusBarVisible(bool visible) { status_->setVisible(visible); }

void frmMainMD::PanelClick(int panel) {
  if (panel < 1 || panel > 4) return;
  if (panels_[panel - 1]->isEnabled() && panels_[panel - 1]->text() == QLatin1String("Cancel")) UserAbort = true;
}

bool frmMainMD::event(QEvent* e) {
  // Sent before the toolkit gives the keyboard back to the frame's focus control.
  if (e->type() == QEvent::WindowActivate) FocusBackToCurrentChild();
  return QMainWindow::event(e);
}

void frmMainMD::FocusBackToCurrentChild() {
  // Back from a message box or another program, the keyboard returns to the control that had
  // it. Where a command hid or disabled that control meanwhile (the frame of the OK that
  // opened the message), the toolkit would give it to the first control of the first
  // window, which would then come in front of the window in use: it goes to that window.
  QMdiSubWindow* current = mdi_->currentSubWindow();
  if (!current || !current->isVisible() || !current->isEnabled() || current->isMinimized()) return;
  const auto usable = [](const QWidget* w) {
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
  };
  if (QWidget* focus = focusWidget(); usable(focus) && current->isAncestorOf(focus)) return;
  QWidget* inside = current->focusWidget();
  (usable(inside) ? inside : static_cast<QWidget*>(current))->setFocus(Qt::ActiveWindowFocusReason);
}

bool frmMainMD::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mdi_->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
    for (QMdiSubWindow* sub : mdi_->subWindowList())
      if (QtChildWindow* child = ChildInSubWindow(sub)) child->WorkspaceSettled();
  }
  if (event->type() == QEvent::MouseButtonPress) {
    for (int i = 0; i < 4; ++i)
      if (watched == panels_[i]) PanelClick(i + 1);
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmMainMD::UpdateClock() {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale;
  panels_[2]->setText(locale.toString(now.date(), QLocale::ShortFormat));
  panels_[3]->setText(locale.toString(now.time(), QLocale::ShortFormat));
}

void frmMainMD::closeEvent(QCloseEvent* e) {
  // The frame has no question of its own: closing it goes the quit road, which asks,
  // closes every window and ends the program. A refusal keeps the frame open. A dialog that
  // holds the program is answered first.
  if (QtChildWindow* dialog = HoldingDialog(); dialog && !QuitInProgress) {
    e->ignore();
    dialog->BringToFront();
    return;
  }
  int16_t cancel = 0;
  FinishAll(cancel);
  if (cancel != 0) {
    e->ignore();
    return;
  }
  e->accept();
}

}  // namespace qv
