// Defining a structure on the structure window as a user does: name, crystal system, space
// group, cell, then sites chosen in the element and Wyckoff lists and typed coordinates.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "app/QtLayout.h"
#include "common/CommonState.h"
#include "crystal/AtomicWeights.h"
#include "crystal/SpaceGroupSymbols.h"
#include "crystal/Structure.h"
#include "crystal/StructureEditing.h"
#include "crystal/frmStructureDef.h"
#include "spacegroups/StructureGeneration.h"
#include "state/FittingState.h"
#include "state/OptionsState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

class StructureEditor : public test::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    saved = SpaceGroupServices;
    SpaceGroupServices = {};
    InstallSpaceGroupServices();
    AtomicWeights[29] = 63.546f;
    ErrorOccurred = false;
    CurrentStructure = CrystalStructure{};
    InitStructure(CurrentStructure);
    w = TheInstance<frmStructureDef>();
    w->ShowWindow();
  }
  void TearDown() override {
    UnloadInstance<frmStructureDef>();
    CurrentStructure = CrystalStructure{};
    SpaceGroupServices = saved;
    ScriptedTest::TearDown();
  }

  // A choice in a list, as a click on its item.
  static void Pick(QComboBox* combo, int index) {
    ASSERT_TRUE(combo->isEnabled()) << combo->objectName().toStdString();
    ASSERT_GE(index, 0) << combo->objectName().toStdString();
    ASSERT_LT(index, combo->count()) << combo->objectName().toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  static void Pick(QComboBox* combo, const char* startOfText) {
    Pick(combo, combo->findText(startOfText, Qt::MatchStartsWith));
  }
  void System(const char* name) { Pick(w->CmbBravais, name); }
  void Group(int number) { Pick(w->CmbSG, number - CurrentStructure.SGMin); }
  void Cell(std::initializer_list<std::pair<int, const char*>> boxes) {
    for (const auto& [i, text] : boxes) w->TxtLattice[static_cast<size_t>(i)]->setText(text);
  }
  // Element, Wyckoff label (nullptr: the list as it stands), coordinates, then Add.
  void AddSite(const char* element, const char* label, const char* x, const char* y, const char* z) {
    Pick(w->CmbElement, element);
    if (label) Pick(w->CmbWickoff, label);
    w->TxtPos[0]->setText(x);
    w->TxtPos[1]->setText(y);
    w->TxtPos[2]->setText(z);
    ASSERT_TRUE(w->CmdAddToList->isEnabled());
    w->CmdAddToList->click();
  }
  std::string Text(const char* label) { return S(w->findChild<QLabel*>(label)->text()); }
  // The structure window set to F m -3 m with a = 3.615.
  void CubicF() {
    w->TxtStructure->setText("Cu");
    System("Cubic");
    Group(225);
    Cell({{0, "3.615"}});
  }

  SpaceGroupHooks saved;
  frmStructureDef* w = nullptr;
};

TEST_F(StructureEditor, CubicGroupSitesGetTheirMultiplicities) {
  // A fresh window: nothing chosen, only the name opens the crystal system.
  EXPECT_FALSE(w->CmbBravais->isEnabled());
  EXPECT_FALSE(w->CmbSG->isEnabled());
  EXPECT_EQ(CurrentStructure.CrystalSystem, -1);
  w->TxtStructure->setText("Cu");
  EXPECT_TRUE(w->CmbBravais->isEnabled());
  EXPECT_EQ(CurrentStructure.Name, "Cu");

  System("Cubic");
  EXPECT_EQ(w->CmbSG->count(), 36);
  EXPECT_EQ(CurrentStructure.SGNumber, 195);
  EXPECT_TRUE(w->TxtLattice[0]->isEnabled());
  EXPECT_FALSE(w->TxtLattice[1]->isEnabled());
  EXPECT_EQ(S(w->TxtLattice[3]->text()), "90");
  Group(225);
  EXPECT_EQ(CurrentStructure.SGSymbol, SpaceGroupSymbol(225));
  EXPECT_EQ(CurrentStructure.Centering, "F");
  EXPECT_EQ(S(w->CmbWickoff->itemText(0)), "192 l");
  EXPECT_EQ(w->CmbWickoff->findText("4 a"), w->CmbWickoff->count() - 1);

  // a ties b and c; the volume shows once the cell is complete.
  Cell({{0, "4.05"}});
  EXPECT_EQ(S(w->TxtLattice[1]->text()), "4.05");
  EXPECT_EQ(CurrentStructure.aCell(3), 4.05);
  EXPECT_EQ(Text("LblVCell"), "66.4");
  Cell({{0, "3.615"}});

  AddSite("Cu", "4 a", "0", "0", "0");
  EXPECT_EQ(CurrentStructure.NPositions, 4);
  EXPECT_EQ(w->LstEquipos->count(), 1);
  EXPECT_EQ(S(w->LstEquipos->item(0)->text()), " 1 Cu 1 4 a 0 0 0 0.01");
  EXPECT_EQ(Text("LblNumPosInCell"), "4");
  EXPECT_EQ(Text("LblDensitycm3"), "8.934");  // with the mass of the atoms just added
  EXPECT_TRUE(w->CmdSaveStructure->isEnabled());
  EXPECT_EQ(S(w->LblEle[0]->text()), "Cu");

  AddSite("Cu", "8 c", "1/4", "1/4", "1/4");
  EXPECT_EQ(CurrentStructure.NPositions, 12);
  // The general position, taken when the Wyckoff list shows no choice.
  w->CmbWickoff->setCurrentIndex(-1);
  AddSite("Cu", nullptr, "0.13", "0.27", "0.41");
  EXPECT_EQ(S(w->CmbWickoff->currentText()), "192 l");
  EXPECT_EQ(CurrentStructure.NPositions, 204);
  EXPECT_EQ(w->LstEquipos->count(), 3);
  EXPECT_TRUE(plat.messages.empty());

  // The long list shows every position, the rebuilt lines with four decimals.
  w->OptLong->click();
  EXPECT_EQ(w->LstEquipos->count(), 204);
  EXPECT_EQ(S(w->LstEquipos->item(4)->text()), " 2 Cu 1 8 c 0.2500 0.2500 0.2500 0.01");
  w->OptShort->click();
  EXPECT_EQ(w->LstEquipos->count(), 3);

  // A special position under a label of another multiplicity is refused.
  plat.AnswerMsgBox(MsgResult::OK, "FrmStructureDef CmdAddToList The specified atomic coordinates are in conflict "
                                   "with the selected Multiplicity + Wyckoff symbol 4  8");
  AddSite("Cu", "8 c", "1/2", "1/2", "1/2");
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(CurrentStructure.NPositions, 204);

  // The crystal system already shown, chosen again: nothing asked, nothing reset.
  System("Cubic");
  EXPECT_EQ(CurrentStructure.NPositions, 204);
  EXPECT_EQ(w->LstEquipos->count(), 3);
}

TEST_F(StructureEditor, HexagonalAndMonoclinicGroups) {
  w->TxtStructure->setText("Mg");
  System("Hexagonal");
  EXPECT_EQ(S(w->CmbSG->itemText(0)).substr(0, 5), "168  ");
  EXPECT_FALSE(w->TxtLattice[1]->isEnabled());
  EXPECT_EQ(S(w->TxtLattice[5]->text()), "120");
  EXPECT_EQ(CurrentStructure.aCell(6), 120);
  Group(194);
  // No element before the cell is complete.
  plat.AnswerMsgBox(MsgResult::OK, "First the cell parameters must be filled in");
  Pick(w->CmbElement, "Mg");
  EXPECT_TRUE(CurrentStructure.AtomSymbol(CurrentStructure.SelectedLongindex).empty());
  Cell({{0, "3.21"}, {2, "5.21"}});
  EXPECT_EQ(CurrentStructure.aCell(2), 3.21);
  AddSite("Mg", "2 c", "0.3333", "0.6667", "0.25");
  EXPECT_EQ(CurrentStructure.NPositions, 2);
  AddSite("Mg", "2 d", "1/3", "2/3", "3/4");
  EXPECT_EQ(CurrentStructure.NPositions, 4);
  EXPECT_DOUBLE_EQ(CurrentStructure.xPos(3), 1.0 / 3.0);

  // Another crystal system discards the sites: asked first, and a No keeps everything.
  plat.AnswerMsgBox(MsgResult::No, "Another crystal system will empty the structure");
  System("Monoclinic");
  EXPECT_EQ(CurrentStructure.NPositions, 4);
  EXPECT_EQ(CurrentStructure.CrystalSystem, kHexagonal);
  EXPECT_EQ(S(w->CmbBravais->currentText()), "Hexagonal");
  EXPECT_EQ(w->LstEquipos->count(), 2);

  plat.AnswerMsgBox(MsgResult::Yes, "Another crystal system will empty the structure");
  plat.AnswerMsgBox(MsgResult::OK, kUniqueAxisText);
  System("Monoclinic");
  EXPECT_EQ(CurrentStructure.NPositions, 0);
  EXPECT_EQ(w->LstEquipos->count(), 0);
  EXPECT_EQ(CurrentStructure.Name, "Mg");
  EXPECT_EQ(S(w->TxtLattice[3]->text()), "90");
  EXPECT_TRUE(w->TxtLattice[4]->isEnabled());
  EXPECT_FALSE(w->TxtLattice[5]->isEnabled());
  // P 1 21/c 1 on unique axis b.
  Group(14);
  Cell({{0, "5"}, {1, "6"}, {2, "7"}, {4, "100"}});
  EXPECT_GT(CurrentStructure.Volume, 0);
  AddSite("Fe", "4 e", "0.1", "0.2", "0.3");
  AddSite("O ", "2 a", "0", "0", "0");
  EXPECT_EQ(CurrentStructure.NPositions, 6);
  EXPECT_EQ(Text("LblNAtomInAssymetricUnit"), "2");
}

TEST_F(StructureEditor, TrigonalAxesAskBeforeDiscardingSites) {
  w->TxtStructure->setText("Al2O3");
  System("Trigonal");
  EXPECT_FALSE(w->FrmLatticePar->isEnabled());
  Group(167);
  EXPECT_TRUE(w->FrmLatticePar->isEnabled());
  EXPECT_TRUE(w->FrmTrigonal->isVisible());
  EXPECT_FALSE(CurrentStructure.RhombohedralCellFlag);
  EXPECT_EQ(S(w->TxtLattice[5]->text()), "120");
  Cell({{0, "4.76"}, {2, "12.99"}});
  AddSite("Al", "12 c", "0", "0", "0.352");
  ASSERT_EQ(CurrentStructure.NPositions, 12);

  plat.AnswerMsgBox(MsgResult::No, "Other axes empty the structure");
  w->OptRhomboCell->click();
  EXPECT_TRUE(w->OptHexaCell->isChecked());
  EXPECT_FALSE(CurrentStructure.RhombohedralCellFlag);
  EXPECT_EQ(CurrentStructure.NPositions, 12);

  plat.AnswerMsgBox(MsgResult::Yes, "Other axes empty the structure");
  w->OptRhomboCell->click();
  EXPECT_TRUE(CurrentStructure.RhombohedralCellFlag);
  EXPECT_EQ(CurrentStructure.NPositions, 0);
  EXPECT_EQ(CurrentStructure.SGNumber, 167);
  EXPECT_TRUE(w->TxtLattice[3]->isEnabled());
  EXPECT_FALSE(w->TxtLattice[2]->isEnabled());
  EXPECT_EQ(S(w->TxtLattice[0]->text()), "");
  // On rhombohedral axes alpha ties beta and gamma, a ties b and c.
  Cell({{0, "5.13"}, {3, "55.3"}});
  EXPECT_EQ(CurrentStructure.aCell(3), 5.13);
  EXPECT_EQ(CurrentStructure.aCell(6), 55.3);
  AddSite("Al", "4 c", "0.352", "0.352", "0.352");
  EXPECT_EQ(CurrentStructure.NPositions, 4);
}

// Every element the window's list offers, placed on the 4 a site of F m -3 m with the
// program's table of atomic weights: the site is added without a word and the cell weighs
// four of its atoms (the elements beyond uranium, which the list offers, among them).
TEST_F(StructureEditor, EveryElementOfTheListHasACellMass) {
  Drive_Program = "";
  Path_Program = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  ReadAtomicWeight();
  ASSERT_TRUE(plat.messages.empty());
  CubicF();
  const int elements = w->CmbElement->count();
  ASSERT_GE(elements, 98);
  for (int k = 0; k < elements; ++k) {
    const std::string element = S(w->CmbElement->itemText(k));
    SCOPED_TRACE(element);
    w->CmdClearAll->click();
    AddSite(element.c_str(), "4 a", "0", "0", "0");
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.back();
    plat.messages.clear();
    ASSERT_EQ(CurrentStructure.NPositions, 4);
    const int z = CurrentStructure.AtomZ(1);
    ASSERT_GE(z, 1);
    ASSERT_LE(z, 98);
    EXPECT_GT(AtomicWeights[static_cast<size_t>(z)], 0.9f);
    EXPECT_FLOAT_EQ(CurrentStructure.CellMass, 4 * AtomicWeights[static_cast<size_t>(z)]);
  }
}

TEST_F(StructureEditor, RefusedTextsKeepTheValues) {
  CubicF();
  // "3/0", "3/" and other refused texts keep the previous parameter and say why.
  for (const char* bad : {"3/0", "3/", "-3", "1e3", "3.6.1"}) {
    w->TxtLattice[0]->setText(bad);
    EXPECT_EQ(CurrentStructure.aCell(1), 3.615) << bad;
    EXPECT_TRUE(w->FrmWarn->isVisible()) << bad;
    EXPECT_FALSE(S(w->Label1->text()).empty()) << bad;
  }
  w->TxtLattice[0]->setText("3.615");
  EXPECT_FALSE(w->FrmWarn->isVisible());

  Pick(w->CmbElement, "Cu");
  w->TxtPos[0]->setText("0.25");
  w->TxtPos[0]->setText("abc");
  const long sel = CurrentStructure.SelectedLongindex;
  EXPECT_EQ(CurrentStructure.xPos(sel), 0.25);
  w->TxtPos[0]->setText("1");
  EXPECT_EQ(CurrentStructure.xPos(sel), 0.25);
  EXPECT_EQ(S(w->Label1->text()), kPositionWarning);
  w->TxtOccupancy->setText("1.5");
  EXPECT_EQ(CurrentStructure.Occupancy(sel), 1);
  EXPECT_EQ(S(w->Label1->text()), kOccupancyWarning);

  // An empty or refused coordinate box refuses the add.
  const std::string refused =
      "FrmStructureDef CmdAddToList At least one of xPos, yPos or zPos position parameters is invalid\r\n"
      "0<=Value<1 is expected";
  Pick(w->CmbWickoff, "4 a");
  w->TxtPos[0]->setText("0");
  w->TxtPos[1]->setText("");
  w->TxtPos[2]->setText("0");
  plat.AnswerMsgBox(MsgResult::OK, refused);
  w->CmdAddToList->click();
  w->TxtPos[1]->setText("x");
  plat.AnswerMsgBox(MsgResult::OK, refused);
  w->CmdAddToList->click();
  EXPECT_EQ(CurrentStructure.NPositions, 0);
  // A beep for each refused text (five cell texts, "abc", "x" when typed and when checked) and
  // each refused add; none for the range warnings.
  EXPECT_EQ(plat.beeps, 10);
}

TEST_F(StructureEditor, ModifyReplacesASiteOnlyWhenTheNewOneIsAccepted) {
  CubicF();
  AddSite("Cu", "4 a", "0", "0", "0");
  AddSite("O ", "8 c", "1/4", "1/4", "1/4");
  AddSite("Ni", "4 b", "1/2", "1/2", "1/2");
  ASSERT_EQ(CurrentStructure.NPositions, 16);

  // The first site loaded from its line.
  w->LstEquipos->setCurrentRow(0);
  EXPECT_EQ(S(w->CmbElement->currentText()).substr(0, 2), "Cu");
  EXPECT_EQ(S(w->TxtPos[0]->text()), "0");
  EXPECT_EQ(S(w->CmbWickoff->currentText()), "4 a");
  EXPECT_TRUE(w->CmdDelete->isEnabled());

  // A label that does not fit the coordinates: refused, the site stays where it was.
  Pick(w->CmbWickoff, "8 c");
  ASSERT_TRUE(w->CmdModify->isEnabled());
  plat.AnswerMsgBox(MsgResult::OK, "conflict with the selected Multiplicity + Wyckoff symbol 4  8");
  w->CmdModify->click();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(CurrentStructure.NPositions, 16);
  EXPECT_EQ(CurrentStructure.AtomSymbol(1), "Cu");
  EXPECT_EQ(CurrentStructure.AtomNumber(4), 1);
  EXPECT_EQ(w->LstEquipos->count(), 3);

  // Accepted: the modified site goes to the end, the others move up.
  Pick(w->CmbWickoff, "24 d");
  w->TxtPos[1]->setText("0.25");
  w->TxtPos[2]->setText("0.25");
  w->CmdModify->click();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(CurrentStructure.NPositions, 36);
  EXPECT_EQ(CurrentStructure.AtomSymbol(1), "O ");
  EXPECT_EQ(CurrentStructure.AtomSymbol(9), "Ni");
  EXPECT_EQ(CurrentStructure.AtomNumber(13), 3);
  EXPECT_EQ(CurrentStructure.AtomSymbol(13), "Cu");
  EXPECT_EQ(w->LstEquipos->count(), 3);
  EXPECT_EQ(Text("LblNumPosInCell"), "36");
}

TEST_F(StructureEditor, DeleteAndClearKeepTheCellAndAManualComposition) {
  CubicF();
  AddSite("Cu", "4 a", "0", "0", "0");
  AddSite("Ni", "4 b", "1/2", "1/2", "1/2");
  // Delete from the long list: any line of the site removes all of it.
  w->OptLong->click();
  w->LstEquipos->setCurrentRow(2);
  w->CmdDelete->click();
  EXPECT_EQ(CurrentStructure.NPositions, 4);
  EXPECT_EQ(CurrentStructure.AtomSymbol(1), "Ni");
  EXPECT_EQ(CurrentStructure.AtomNumber(4), 1);
  EXPECT_EQ(S(w->LblEle[0]->text()), "Ni");
  EXPECT_EQ(S(w->LblEle[1]->text()), "");
  // The rebuilt list has no selected line: a second press drops nothing.
  ASSERT_TRUE(w->CmdDelete->isEnabled());
  w->CmdDelete->click();
  EXPECT_EQ(CurrentStructure.NPositions, 4);

  // A composition given by hand survives the deletion of a site.
  w->OptcfromManual->click();
  ASSERT_TRUE(CurrentStructure.ManualCompositionFlag);
  CurrentStructure.NElements = 1;
  CurrentStructure.EleSymbol(1) = "Au";
  CurrentStructure.EleAtFraction(1) = 1;
  AddSite("Cu", "4 a", "0", "0", "0");
  w->OptShort->click();
  w->LstEquipos->setCurrentRow(0);
  w->CmdDelete->click();
  EXPECT_EQ(CurrentStructure.NPositions, 4);
  EXPECT_EQ(CurrentStructure.EleSymbol(1), "Au");
  EXPECT_TRUE(CurrentStructure.ManualCompositionFlag);

  // Clear all: no sites, the cell and the group as the window shows them.
  w->OptcfromStructure->click();
  w->CmdClearAll->click();
  EXPECT_EQ(CurrentStructure.NPositions, 0);
  EXPECT_EQ(CurrentStructure.SGNumber, 225);
  EXPECT_EQ(CurrentStructure.aCell(1), 3.615);
  EXPECT_EQ(CurrentStructure.CrystalSystem, kCubic);
  EXPECT_EQ(Text("LblNumPosInCell"), "0");
  EXPECT_EQ(Text("LblDensity"), "0.0");
  EXPECT_EQ(w->LstEquipos->count(), 0);
  // The next site is numbered 1 again.
  AddSite("Cu", "4 a", "0", "0", "0");
  EXPECT_EQ(CurrentStructure.AtomNumber(1), 1);
}

TEST_F(StructureEditor, ALoadedStructureIsEditedFurther) {
  CubicF();
  AddSite("Cu", "4 a", "0", "0", "0");
  Drive_structure = "";
  Path_structure = TempDir();
  plat.AnswerFile(Path_structure + "Cu.str", 1, "Save as");
  MenuItem(w, "mnuSaveStructure")->trigger();
  ASSERT_TRUE(CurrentStructure.StructureDefined);

  // A new window on the file: system, group, cell and Wyckoff list as they were saved.
  UnloadInstance<frmStructureDef>();
  CurrentStructure = CrystalStructure{};
  InitStructure(CurrentStructure);
  w = TheInstance<frmStructureDef>();
  plat.AnswerFile(Path_structure + "Cu.str", 1, "Open");
  MenuItem(w, "mnuLoadStructure")->trigger();
  ASSERT_EQ(CurrentStructure.NPositions, 4);
  EXPECT_EQ(S(w->CmbBravais->currentText()), "Cubic");
  EXPECT_EQ(S(w->CmbSG->currentText()), SpaceGroupItemText(225));
  EXPECT_EQ(S(w->TxtLattice[0]->text()), "3.615");
  EXPECT_TRUE(w->TxtLattice[0]->isEnabled());
  EXPECT_FALSE(w->TxtLattice[2]->isEnabled());
  EXPECT_EQ(S(w->CmbWickoff->itemText(0)), "192 l");
  EXPECT_EQ(w->LstEquipos->count(), 1);

  AddSite("O ", "8 c", "1/4", "1/4", "1/4");
  EXPECT_EQ(CurrentStructure.NPositions, 12);
  EXPECT_EQ(CurrentStructure.AtomNumber(12), 2);
  EXPECT_EQ(w->LstEquipos->count(), 2);
}

TEST_F(StructureEditor, RefinedCoordinateAppliedThroughModify) {
  w->TxtStructure->setText("P");
  System("Triclinic");
  Group(2);
  Cell({{0, "4"}, {1, "5"}, {2, "6"}, {3, "80"}, {4, "85"}, {5, "95"}});
  AddSite("Fe", "2 i", "0.1", "0.2", "0.3");
  AddSite("O ", "1 a", "0", "0", "0");
  RefinementSelectedPositionNumber = 1;
  RefinementSelectedCoordinateType = 3;
  w->SetRefinedAtomicPosition(0.35f);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(CurrentStructure.NPositions, 3);
  EXPECT_EQ(CurrentStructure.AtomSymbol(2), "Fe");
  EXPECT_NEAR(CurrentStructure.zPos(2), 0.35, 1e-12);
  EXPECT_NEAR(CurrentStructure.zPos(3), 0.65, 1e-12);

  // A coordinate that puts the atom on a special position cannot be taken: the site stays.
  RefinementSelectedPositionNumber = 1;  // now the O site
  RefinementSelectedCoordinateType = 1;
  plat.AnswerMsgBox(MsgResult::OK, "conflict with the selected Multiplicity + Wyckoff symbol 2  1");
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected error was encountered in SetRefinedAtomicPosition");
  w->SetRefinedAtomicPosition(0.25f);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(CurrentStructure.NPositions, 3);
  EXPECT_EQ(CurrentStructure.xPos(1), 0);
  RefinementSelectedPositionNumber = 0;
  RefinementSelectedCoordinateType = 0;
}

TEST_F(StructureEditor, ManualElementRowsAndFiniteCrystalBoxes) {
  // With the composition given by hand, a click on an element label opens the element list.
  w->OptcfromManual->click();
  w->TxtNoManEle->setText("1");
  QTest::mouseClick(w->LblEle[0], Qt::LeftButton);
  ASSERT_TRUE(w->CmbManualEle->isVisible());
  Pick(w->CmbManualEle, "B  5");
  EXPECT_EQ(S(w->LblEle[0]->text()), "B ");
  EXPECT_EQ(CurrentStructure.EleZ(1), 5);
  EXPECT_FALSE(w->CmbManualEle->isVisible());
  w->OptcfromStructure->click();
  QTest::mouseClick(w->LblEle[1], Qt::LeftButton);
  EXPECT_FALSE(w->CmbManualEle->isVisible());

  // One number of cells for all three directions.
  w->Check1->click();
  EXPECT_FALSE(w->TxtNCell[1]->isEnabled());
  EXPECT_FALSE(w->TxtNCell[2]->isEnabled());
  w->Check1->click();
  EXPECT_TRUE(w->TxtNCell[2]->isEnabled());
}

TEST_F(StructureEditor, MenusOfTheWindow) {
  // It names the distribution window's menu entries as they read.
  plat.AnswerMsgBox(MsgResult::OK,
                    "Add the Marker in the distribution window (menu >>Marker<< / >>Show more Markers<< / >>Calculate "
                    ">>On the Fly<<  (from Structure  file)<<), then select its menu >>Marker<< / >>Save Marker in "
                    "*.EDM file<<");
  MenuItem(w, "mnuMarkerFromKinematic")->trigger();
  for (const char* item : {"mnuCalculateAtomicDistances", "mnuCalcRDF", "mnuCalcGr", "mnuCalcg", "mnuTransform"})
    EXPECT_NE(MenuItem(w, item), nullptr) << item;
  // Before a structure was loaded or saved there is nothing to transform.
  plat.AnswerMsgBox(MsgResult::OK, "There is no structure to transform");
  MenuItem(w, "mnuTransform")->trigger();
  EXPECT_EQ(plat.messages.size(), 2u);
}

}  // namespace
}  // namespace qv
