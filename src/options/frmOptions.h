// The options window: for now it opens (the start-up shows it when a data location is
// not valid) and keeps OptionsFormActive True while it is open. Its tabs arrive with
// the options subsystem.
#pragma once
#include "app/QtChildWindow.h"

namespace qv {

class frmOptions final : public QtChildWindow {
  Q_OBJECT
 public:
  frmOptions();

 protected:
  void Loaded() override;
  void Unloaded() override;
};

}  // namespace qv
