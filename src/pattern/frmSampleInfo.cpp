#include "pattern/frmSampleInfo.h"

#include <QMenuBar>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "pattern/PatternState.h"

namespace qv {

frmSampleInfo::frmSampleInfo() {
  setObjectName("frmSampleInfo");
  setWindowTitle("Sample Information");
  resize(Twips(7000), Twips(5000));

  QMenu* file = AddMenu(menus_, "mnuFile", "&File");
  connect(AddItem(file, "mnuFileExit", "E&xit"), &QAction::triggered, this, [] {
    int16_t cancel = 0;
    FinishAll(cancel);
  });
  QMenu* window = AddMenu(menus_, "mnuWindow", "&Window");
  connect(AddItem(window, "mnuWindowNewWindow", "&New Document"), &QAction::triggered, this,
          [] { NewDocumentCommand(); });
  QMenu* help = AddMenu(menus_, "mnuHelp", "&Help");
  connect(AddItem(help, "mnuHelpAbout", "&About"), &QAction::triggered, this, [] { ShowAbout(); });
}

void frmSampleInfo::Loaded() { SampleInfoLoadedFlag = true; }

bool frmSampleInfo::QueryUnload() {
  int16_t cancel = 0;
  FinishAll(cancel);
  return cancel == 0;
}

void frmSampleInfo::Unloaded() { SampleInfoLoadedFlag = false; }

}  // namespace qv
