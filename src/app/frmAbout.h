// The about box: the program's name and version, what it is for, and the button that
// would start the platform's system-information tool. Start-up shows it as a splash;
// closing it brings the pattern window to the front.
#pragma once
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

 protected:
  void Loaded() override;
  void Unloaded() override;
  void keyPressEvent(QKeyEvent* e) override;
};

// There is no system-information tool to find on this platform: says so.
void StartSysInfo();

}  // namespace qv
