// The Kikuchi-line window. Its controls and commands arrive with its subsystem; for now it exists so
// that the project reset can bind it and the quit road release it; KikuchiWindowLoadedFlag tells
// whether it is loaded (shown).
#pragma once
#include "app/QtChildWindow.h"

namespace qv {

class frmMarkKikuchiLines final : public QtChildWindow {
  Q_OBJECT
 public:
  frmMarkKikuchiLines();

 protected:
  void Loaded() override;
  void Unloaded() override;
};

}  // namespace qv
