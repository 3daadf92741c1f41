// The pattern window: for now its menus, the commands that lead into the application
// shell (new picture and data folders, sample information, result documents, about box,
// exit) and its closing, which goes the quit road. The picture itself arrives with the
// pattern subsystems.
#pragma once
#include "app/QtChildWindow.h"

class QAction;

namespace qv {

class FrmSAED final : public QtChildWindow {
  Q_OBJECT
 public:
  FrmSAED();

  // Disable, and enable again, the window and its menus while another window computes.
  void DisableSAED();
  void EnableSAED();

 protected:
  bool QueryUnload() override;
};

}  // namespace qv
