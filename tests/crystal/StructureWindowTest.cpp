// The structure window's file commands, driven through the window's own menu and buttons.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <iterator>
#include <cmath>
#include <fstream>

#include "StructureFixture.h"
#include "app/QtLayout.h"
#include "common/CommonState.h"
#include "common/RecordFile.h"
#include "crystal/AtomicWeights.h"
#include "crystal/StructureFile.h"
#include "crystal/frmStructureDef.h"
#include "spacegroups/StructureGeneration.h"
#include "state/OptionsState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::AddSite;
using test::MakeStructure;

class StructureWindow : public test::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    dir = TempDir();
    Drive_structure = "";
    Path_structure = dir;
    ErrorOccurred = false;
    AtomicWeights[13] = 26.98f;
    CurrentStructure = CrystalStructure{};
    InitStructure(CurrentStructure);
    w = TheInstance<frmStructureDef>();
    w->ShowWindow();
  }
  void TearDown() override {
    UnloadInstance<frmStructureDef>();
    CurrentStructure = CrystalStructure{};
    ScriptedTest::TearDown();
  }
  void Choose(const char* item) {
    QAction* a = MenuItem(w, item);
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
  }
  std::string Text(const char* label) { return S(w->findChild<QLabel*>(label)->text()); }

  // Aluminium: a = 4.0, four atoms of 26.98 in the cell.
  static CrystalStructure Aluminium() {
    auto s = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 225, "F m -3 m");
    s.Name = "Al";
    for (const auto& p : {std::array<double, 3>{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}})
      AddSite(s, {1, "Al", 13, 1, "4 a", p[0], p[1], p[2]});
    return s;
  }

  std::string dir;
  frmStructureDef* w = nullptr;
};

TEST_F(StructureWindow, LoadShowsTheStructureAndItsReadouts) {
  WriteStructureFile(dir + "Al.str", Aluminium());
  plat.AnswerFile(dir + "Al.str", 1, "Open");
  Choose("mnuLoadStructure");
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_TRUE(CurrentStructure.StructureDefined);
  EXPECT_EQ(S(w->TxtStructure->text()), "Al");
  EXPECT_EQ(Text("LblNumPosInCell"), "4");
  EXPECT_EQ(Text("LblNAtomInCell"), "4");
  EXPECT_EQ(Text("LblNAtomInAssymetricUnit"), "1");
  EXPECT_EQ(Text("LblVCell"), "64.0");
  EXPECT_EQ(Text("LblDensity"), "62.5");
  EXPECT_EQ(Text("LblUnitCellMass"), "107.9");
  EXPECT_EQ(Text("LblDensitycm3"), "2.800");
  EXPECT_DOUBLE_EQ(CurrentStructure.AtomDensity, 62.5);

  // A refused file keeps what the window shows and the structure behind it.
  {
    std::ofstream(dir + "bad.str") << "\"Something else\"\r\n";
  }
  plat.AnswerFile(dir + "bad.str", 1, "Open");
  plat.AnswerMsgBox(MsgResult::OK, "This is not a valid Quorvane Structure File");
  Choose("mnuLoadStructure");
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(CurrentStructure.NPositions, 4);
  EXPECT_EQ(S(w->TxtStructure->text()), "Al");

  // So does a file whose positions hold no element (atomic number 0).
  CrystalStructure none = Aluminium();
  none.Name = "None";
  for (long i = 1; i <= none.NPositions; ++i) none.AtomZ(i) = 0;
  WriteStructureFile(dir + "none.str", none);
  plat.AnswerFile(dir + "none.str", 1, "Open");
  plat.AnswerMsgBox(MsgResult::OK, "The atomic number 0 was found for position 1");
  Choose("mnuLoadStructure");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(CurrentStructure.Name, "Al");
  EXPECT_EQ(CurrentStructure.AtomZ(1), 13);
  EXPECT_EQ(S(w->TxtStructure->text()), "Al");
  EXPECT_EQ(Text("LblUnitCellMass"), "107.9");
}

// A structure saved before a space group was chosen (number 0) holds every position
// already: it loads without a word, as any other.
TEST_F(StructureWindow, AFileWithoutSpaceGroupLoadsWithoutError) {
  const SpaceGroupHooks saved = SpaceGroupServices;
  InstallSpaceGroupServices();  // as the program's start does
  CrystalStructure s = Aluminium();
  s.SGNumber = 0;
  s.SGSymbol = "";
  WriteStructureFile(dir + "NoGroup.str", s);
  plat.AnswerFile(dir + "NoGroup.str", 1, "Open");
  Choose("mnuLoadStructure");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_TRUE(CurrentStructure.StructureDefined);
  EXPECT_EQ(CurrentStructure.SGNumber, 0);
  EXPECT_EQ(CurrentStructure.NPositions, 4);
  EXPECT_EQ(S(w->TxtStructure->text()), "Al");
  EXPECT_EQ(Text("LblNumPosInCell"), "4");
  EXPECT_EQ(Text("LblNAtomInCell"), "4");
  SpaceGroupServices = saved;
}

TEST_F(StructureWindow, SaveWritesTheFileAndMarksTheStructureDefined) {
  CurrentStructure = Aluminium();
  w->FillFormWithCurrentStructure();
  w->TxtStructure->setText("Aluminium");
  EXPECT_EQ(CurrentStructure.Name, "Aluminium");

  // Cancelled: nothing written, the structure is not taken for defined.
  plat.CancelFile("Save as");
  w->CmdSaveStructure->click();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_FALSE(CurrentStructure.StructureDefined);

  plat.AnswerFile(dir + "Al_fcc.str", 2, "Save as");
  Choose("mnuSaveStructure");
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_TRUE(CurrentStructure.StructureDefined);
  EXPECT_EQ(plat.fileRequests.back().fileName, "Aluminium.str");
  EXPECT_EQ(S(w->TxtStructure->text()), "Al_fcc");
  CrystalStructure back;
  ASSERT_TRUE(ReadStructureFile(dir + "Al_fcc.str", CrystalStructure{}, back));
  EXPECT_EQ(back.Name, "Al_fcc");
  EXPECT_EQ(back.NPositions, 4);
}

TEST_F(StructureWindow, CompositionAndScatteringChoiceAreShown) {
  AtomicWeights[29] = 63.546f;
  CurrentStructure = Aluminium();
  CurrentStructure.AtomSymbol(4) = "Cu";
  CurrentStructure.AtomZ(4) = 29;
  w->FillFormWithCurrentStructure();
  EXPECT_EQ(S(w->TxtNoManEle->text()), "2");
  EXPECT_EQ(S(w->LblEle[0]->text()), "Al");
  EXPECT_EQ(S(w->TxtManAtFract[0]->text()), "0.7500");
  EXPECT_EQ(S(w->LblEle[1]->text()), "Cu");
  EXPECT_EQ(S(w->TxtManAtFract[1]->text()), "0.2500");
  EXPECT_EQ(S(w->LblEle[2]->text()), "");
  EXPECT_EQ(S(w->LblSumAtFract->text()), "1.0000");
  EXPECT_EQ(Text("LblUnitCellMass"), "144.5");
  EXPECT_FLOAT_EQ(CurrentStructure.EleAtFraction(2), 0.25f);

  // The parametrisation shown is the one in use, also when the window is made anew.
  w->OptFangHua->click();
  EXPECT_EQ(ScatterFactorChoice, 1);
  UnloadInstance<frmStructureDef>();
  w = TheInstance<frmStructureDef>();
  EXPECT_TRUE(w->OptFangHua->isChecked());
  EXPECT_FALSE(w->OptWK->isChecked());
  w->OptWK->click();
  EXPECT_EQ(ScatterFactorChoice, 0);
}

TEST_F(StructureWindow, AnEmptyStructureIsNotSaved) {
  EXPECT_FALSE(w->CmdSaveStructure->isEnabled());
  plat.AnswerMsgBox(MsgResult::OK, "Your list of structure elements (positions) is empty.");
  Choose("mnuSaveStructure");
  EXPECT_TRUE(plat.fileRequests.empty());
  EXPECT_FALSE(CurrentStructure.StructureDefined);

  // A window loaded anew over a structure it has not shown: its list is empty, nothing is written.
  UnloadInstance<frmStructureDef>();
  CurrentStructure = Aluminium();
  w = TheInstance<frmStructureDef>();
  plat.AnswerMsgBox(MsgResult::OK, "Your list of structure elements (positions) is empty.");
  Choose("mnuSaveStructure");
  EXPECT_TRUE(plat.fileRequests.empty());
  EXPECT_FALSE(CurrentStructure.StructureDefined);
}

// Occupancies come back from a saved file as they were: gold on 24 e of F m -3 m with 1/6
// (typed 0.16667) keeps four atoms in the cell. A file of an earlier version, which kept
// three decimals, still loads as it stands.
TEST_F(StructureWindow, SavedOccupanciesComeBackWhole) {
  auto s = MakeStructure(kCubic, 4.08, 4.08, 4.08, 90, 90, 90, 225, "F m -3 m");
  s.Name = "Au24e";
  const double x = 0.2;
  const std::array<std::array<double, 3>, 4> centring{{{0, 0, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}}};
  const std::array<std::array<double, 3>, 6> orbit{
      {{x, 0, 0}, {1 - x, 0, 0}, {0, x, 0}, {0, 1 - x, 0}, {0, 0, x}, {0, 0, 1 - x}}};
  for (const auto& t : centring)
    for (const auto& p : orbit) {
      double v[3];
      for (int k = 0; k < 3; ++k) v[k] = std::fmod(p[size_t(k)] + t[size_t(k)], 1.0);
      AddSite(s, {1, "Au", 79, 0.16667, "24 e", v[0], v[1], v[2]});
    }
  CurrentStructure = s;
  w->FillFormWithCurrentStructure();
  plat.AnswerFile(dir + "Au24e.str", 2, "Save as");
  Choose("mnuSaveStructure");
  ASSERT_FALSE(ErrorOccurred);

  CurrentStructure = CrystalStructure{};
  InitStructure(CurrentStructure);
  plat.AnswerFile(dir + "Au24e.str", 1, "Open");
  Choose("mnuLoadStructure");
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_EQ(CurrentStructure.NPositions, 24);
  for (long i = 1; i <= 24; ++i) EXPECT_NEAR(CurrentStructure.Occupancy(i), 0.16667, 1e-5) << i;
  EXPECT_NEAR(std::stod(Text("LblNAtomInCell")), 24 * 0.16667, 1e-4);

  // Three decimals, as earlier versions wrote them.
  std::string text;
  {
    std::ifstream in(dir + "Au24e.str", std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (size_t at = 0; (at = text.find(",0.16667,", at)) != std::string::npos;) text.replace(at, 9, ",0.166,");
  std::ofstream(dir + "Older.str", std::ios::binary) << text;
  plat.AnswerFile(dir + "Older.str", 1, "Open");
  Choose("mnuLoadStructure");
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_EQ(CurrentStructure.NPositions, 24);
  EXPECT_EQ(CurrentStructure.Occupancy(24), 0.166);
  EXPECT_NEAR(std::stod(Text("LblNAtomInCell")), 3.984, 1e-5);
}

}  // namespace
}  // namespace qv
