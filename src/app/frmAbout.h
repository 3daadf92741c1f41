// The about box: the program's name and version, what it is for, and the button that
// would start the platform's system-information tool. Start-up shows it as a splash, and
// closing the splash brings the pattern window to the front; shown by a Help command, its
// closing gives the front back to the window that command came from.
#pragma once
#include <QPointer>

#include "app/QtChildWindow.h"

class QLabel;
class QPushButton;

namespace qv {

class frmAbout final : public QtChildWindow {
  Q_OBJECT
 public:
  frmAbout();

  QLabel* picIcon;
  QLabel* lblTitle;
  QLabel* Label2;
  QLabel* LblReferenceList;
  QPushButton* cmdOK;
  QPushButton* cmdSysInfo;

  // Lays the box out `width` pixels wide: as designed where that is its whole width, its
  // texts wrapped and the box higher where it is narrower.
  void LayOut(int width);
  // The window whose Help command shows the box (null for the splash).
  void OpenedFrom(QtChildWindow* window) { openedFrom_ = window; }

 protected:
  void Loaded() override;
  void Unloaded() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QPointer<QtChildWindow> openedFrom_;
};

// There is no system-information tool to find on this platform: says so.
void StartSysInfo();

}  // namespace qv
