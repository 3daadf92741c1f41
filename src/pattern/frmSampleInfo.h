// The sample-information window: for now the shell commands (result documents, about
// box, exit) and its closing, which goes the quit road; SampleInfoLoadedFlag is set
// while it is loaded. Its fields arrive with the experiment-data subsystem.
#pragma once
#include "app/QtChildWindow.h"

namespace qv {

class frmSampleInfo final : public QtChildWindow {
  Q_OBJECT
 public:
  frmSampleInfo();

 protected:
  void Loaded() override;
  bool QueryUnload() override;
  void Unloaded() override;
};

}  // namespace qv
