#include "crystal/frmStructureDef.h"

#include <QMenuBar>

#include "app/QtLayout.h"
#include "app/QtShell.h"

namespace qv {

frmStructureDef::frmStructureDef() {
  setObjectName("frmStructureDef");
  setWindowTitle("Crystal Structure");
  QMenu* file = AddMenu(menus_, "mnuFile", "&File");
  connect(AddItem(file, "mnuFileExit", "E&xit"), &QAction::triggered, this, [] {
    int16_t cancel = 0;
    FinishAll(cancel);
  });
}

}  // namespace qv
