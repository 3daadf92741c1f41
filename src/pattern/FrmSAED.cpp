#include "pattern/FrmSAED.h"

#include <QMenuBar>

#include "app/DataFolders.h"
#include "app/QtLayout.h"
#include "app/QtShell.h"

namespace qv {

FrmSAED::FrmSAED() {
  setObjectName("FrmSAED");
  setWindowTitle("SAED");
  resize(Twips(9000), Twips(7000));

  QMenu* file = AddMenu(menus_, "mnuFile", "&File");
  AddItem(file, "mnuFileOpen", "Reset Project and &Load a new picture");
  AddItem(file, "mnuFileLoadInto", "&Keep present Project and Load a new picture into it");
  AddItem(file, "mnuFileKeepCenter", "Keep present center and eccentricity during next Load");
  AddItem(file, "mnuFileSaveSelection", "&Save Rectangular Selection as ...");
  AddItem(file, "mnuFileCrop", "&Crop Pattern To Rectangular Selection");
  file->addSeparator();
  AddItem(file, "mnuFileSample", "Edit Sample &Information")->setEnabled(false);
  connect(AddItem(file, "mnuFileCreateDataStructure",
                  "Create Default Data Structure (as if the program were used the first time)"),
          &QAction::triggered, this, [] { CreateDataDirectories(); });
  file->addSeparator();
  AddItem(file, "mnuPreview", "Print Preview");
  AddItem(file, "mnuFilePrint", "Print");
  file->addSeparator();
  connect(AddItem(file, "mnuFileExit", "&Exit"), &QAction::triggered, this, [] {
    int16_t cancel = 0;
    FinishAll(cancel);
  });

  QMenu* edit = AddMenu(menus_, "mnuEdit", "&Edit");
  AddItem(edit, "mnuEditSelectRectangle", "&Select Rectangular Part of Pattern", {}, true);
  AddItem(edit, "mnuEditSelectCircle", "Select a Circular part of the Pattern with manually selected radius", {}, true);
  AddItem(edit, "mnuEditSelectCircleFix", "Select a Circular part of the Pattern with fixed radius", {}, true);
  edit->addSeparator();
  connect(AddItem(edit, "mnuEditSampleInfo", "Edit Sample &Information"), &QAction::triggered, this,
          [] { SampleS(); });

  AddMenu(menus_, "mnuShow", "Show");
  AddMenu(menus_, "mnuProcess", "&Process");
  QMenu* overlay = AddMenu(menus_, "mnuOverlay", "&Overlay");
  AddItem(overlay, "mnuOverlayReferenceCircle", "Reference Circle (Ellipse)", {}, true);
  AddItem(overlay, "mnuOverlayMask", "Mask", {}, true);

  QMenu* window = AddMenu(menus_, "mnuWindow", "&Window");
  connect(AddItem(window, "mnuWindowNewWindow", "&New Document"), &QAction::triggered, this,
          [] { NewDocumentCommand(); });

  QMenu* help = AddMenu(menus_, "mnuHelp", "&Help");
  connect(AddItem(help, "mnuHelpAbout", "&About"), &QAction::triggered, this, [] { ShowAbout(); });
}

void FrmSAED::DisableSAED() { SetEnabledWindow(false); }
void FrmSAED::EnableSAED() { SetEnabledWindow(true); }

bool FrmSAED::QueryUnload() {
  int16_t cancel = 0;
  FinishAll(cancel);
  return cancel == 0;
}

}  // namespace qv
