#include "indexing/frmManageSet.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/QtLayout.h"
#include "indexing/IndexingWindows.h"
#include "indexing/SetOfPatterns.h"
#include "platform/Platform.h"
#include "state/IndexingState.h"

namespace qv {

frmManageSet::frmManageSet() {
  setObjectName("frmManageSet");
  setWindowTitle("Quorvane: Manage SET");
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel("Available Patterns", this), 0, 0);
  g->addWidget(new QLabel("Members of the SET", this), 0, 2);
  LstAvailablePatterns = new QListWidget(this);
  LstAvailablePatterns->setObjectName("LstAvailablePatterns");
  LstAvailablePatterns->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LstMembersOfSet = new QListWidget(this);
  LstMembersOfSet->setObjectName("LstMembersOfSet");
  CmdAddToSet = new QPushButton("Add selected items to the SET =>", this);
  CmdAddToSet->setObjectName("CmdAddToSet");
  CmdDeleteFromSet = new QPushButton("Delete selected items from the SET", this);
  CmdDeleteFromSet->setObjectName("CmdDeleteFromSet");
  g->addWidget(LstAvailablePatterns, 1, 0, 2, 1);
  g->addWidget(CmdAddToSet, 1, 1);
  g->addWidget(CmdDeleteFromSet, 2, 1);
  g->addWidget(LstMembersOfSet, 1, 2, 2, 1);
  connect(CmdAddToSet, &QPushButton::clicked, this, [this] { CmdAddToSet_Click(); });
  connect(CmdDeleteFromSet, &QPushButton::clicked, this, [this] { CmdDeleteFromSet_Click(); });

  QAction* results = menus_->addAction("Show SET results");  // a menu that acts when clicked
  results->setObjectName("mnuShowSETResults");
  connect(results, &QAction::triggered, this, [] { ShowSetResults(); });
  QMenu* gb = AddMenu(menus_, "mnuGB", "Grain Boundary");
  connect(AddItem(gb, "mnuGBReset", "Reset Grain Boundary Analysis"), &QAction::triggered, this, [] { GBReset(); });
  connect(AddItem(gb, "mnuGBAddPair", "Add Pair-solution to Grain Boundary"), &QAction::triggered, this,
          [] { GBAddPair(); });
  connect(AddItem(gb, "mnuGBAngle", "Determine Grain Boundary Angle"), &QAction::triggered, this,
          [] { GBDetermineAngle(); });
  gb->addSeparator();
  connect(AddItem(gb, "mnuGBTolerance", "Specify New BGAngelTolerance"), &QAction::triggered, this,
          [] { GBSpecifyTolerance(); });
}

void frmManageSet::Loaded() {
  ManageSetLoadedFlag = true;
  RefreshListsinSET();
}
void frmManageSet::Unloaded() { ManageSetLoadedFlag = false; }

void frmManageSet::RefreshListsinSET() {
  LstAvailablePatterns->clear();
  for (int k = 1; k <= NCrystCalc; ++k)
    LstAvailablePatterns->addItem(QString::fromStdString(SetServices.CalculatorCaption ? SetServices.CalculatorCaption(k) : std::string()));
  RefreshMembers();
}

void frmManageSet::RefreshMembers() {
  LstMembersOfSet->clear();
  for (int k = 1; k <= SETCount; ++k) LstMembersOfSet->addItem(QString::fromStdString(SETMembers(k).PhotoNo));
}

void frmManageSet::CmdAddToSet_Click() {
  // The lines stand for the calculators as they are now.
  std::vector<int16_t> chosen;
  for (int k = 0; k < LstAvailablePatterns->count(); ++k)
    if (LstAvailablePatterns->item(k)->isSelected() && k + 1 <= NCrystCalc) chosen.push_back(static_cast<int16_t>(k + 1));
  for (int16_t k : chosen)
    if (SetServices.AddToSet) SetServices.AddToSet(k);
  RefreshMembers();
}

void frmManageSet::CmdDeleteFromSet_Click() {
  const int row = LstMembersOfSet->currentRow();
  if (row < 0 || !LstMembersOfSet->currentItem() || !LstMembersOfSet->currentItem()->isSelected()) {
    MsgBox("No items are selected.\r\nPlease select one first!");
    return;
  }
  DeleteSetMember(static_cast<int16_t>(row + 1));
  RefreshMembers();
}

void ShowManageSet() {
  frmManageSet* w = TheInstance<frmManageSet>();
  fManageSet = w;
  if (w->IsShown()) w->RefreshListsinSET();
  w->ShowWindow();
  w->BringToFront();
}

void ClearSet() {
  EmptySet();
  if (frmManageSet* w = LoadedInstance<frmManageSet>()) w->RefreshMembers();
}

}  // namespace qv
