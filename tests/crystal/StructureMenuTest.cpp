// "Load Crystal Structure" of the pattern window opens the structure window on the file.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <fstream>
#include <vector>
#include <string>
#include <iterator>
#include <filesystem>

#include "StructureFixture.h"
#include "crystal/StructureFile.h"
#include "crystal/frmStructureDef.h"
#include "pattern/PatternWindowFixture.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"
#include "support/RefusedFiles.h"

namespace qv::test {
namespace {

class StructureMenu : public PatternWindowTest {
 protected:
  void SetUp() override {
    PatternWindowTest::SetUp();
    Drive_structure.clear();
    Path_structure = TempDir();
    CurrentStructure = CrystalStructure{};
    InitStructure(CurrentStructure);
  }
  void TearDown() override {
    PatternWindowTest::TearDown();
    CurrentStructure = CrystalStructure{};
  }
};

TEST_F(StructureMenu, PatternWindowLoadsAStructureIntoTheStructureWindow) {
  auto s = MakeStructure(kCubic, 3.615, 3.615, 3.615, 90, 90, 90, 225, "F m -3 m");
  s.Name = "Cu";
  for (const auto& p : {std::array<double, 3>{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}})
    AddSite(s, {1, "Cu", 29, 1, "4 a", p[0], p[1], p[2]});
  WriteStructureFile(Path_structure + "Cu.str", s);

  // Cancelled: the structure window is neither filled nor shown.
  plat.CancelFile("Open");
  MenuItem(w, "mnuStructureLoad")->trigger();
  frmStructureDef* sw = LoadedInstance<frmStructureDef>();
  EXPECT_TRUE(sw == nullptr || !sw->IsShown());
  EXPECT_EQ(CurrentStructure.NPositions, 0);

  QiQModeFlag = true;
  plat.AnswerFile(Path_structure + "Cu.str", 1, "Open");
  MenuItem(w, "mnuStructureLoad")->trigger();
  sw = LoadedInstance<frmStructureDef>();
  ASSERT_NE(sw, nullptr);
  EXPECT_TRUE(sw->IsShown());
  EXPECT_EQ(S(sw->TxtStructure->text()), "Cu");
  EXPECT_TRUE(CurrentStructure.StructureDefined);
  EXPECT_EQ(CurrentStructure.NPositions, 4);
  EXPECT_EQ(CurrentStructure.Centering, "F");
  EXPECT_FALSE(QiQModeFlag);
  EXPECT_TRUE(plat.messages.empty());
}

// A file whose cell cannot exist is refused by the reader, with the file and the angle, and
// the structure in hand stays; a cubic and a triclinic file alike.
TEST_F(StructureMenu, AStructureWhoseCellCannotExistIsRefusedNamingTheFileAndTheAngle) {
  auto cu = MakeStructure(kCubic, 3.615, 3.615, 3.615, 90, 90, 90, 225, "F m -3 m");
  cu.Name = "Cu";
  for (const auto& p : {std::array<double, 3>{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}})
    AddSite(cu, {1, "Cu", 29, 1, "4 a", p[0], p[1], p[2]});
  WriteStructureFile(Path_structure + "Cu.str", cu);
  plat.AnswerFile(Path_structure + "Cu.str", 1, "Open");
  MenuItem(w, "mnuStructureLoad")->trigger();
  ASSERT_EQ(CurrentStructure.Name, "Cu");

  struct Case {
    int16_t system;
    double alpha, beta, gamma;
    const char* angle;
  } cases[] = {{kCubic, 90, 90, 180, "gamma = 180 degrees"},
               {kTriclinic, 80, 85, 180, "gamma = 180 degrees"},
               {kTriclinic, 20, 30, 100, "alpha = 20, beta = 30, gamma = 100 degrees close no unit cell"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    // Written by hand: no structure record can be made of such a cell.
    const std::string path = Path_structure + "Flat.str";
    std::ofstream(path, std::ios::binary)
        << "\"Quorvane\"\r\n\" V_1.0.0\"\r\n\"Flat\"\r\n" << c.system << ","
        << (c.system == kCubic ? "\"Cubic\"" : "\"Triclinic\"") << "\r\n4,5,6," << c.alpha << "," << c.beta << ","
        << c.gamma << "\r\n" << (c.system == kCubic ? "225,\"F m -3 m\"" : "1,\"P 1\"")
        << "\r\n1\r\n1,\"Cu\",1,\"1 a\",0,0,0,0,29,0,0\r\n";
    plat.messages.clear();
    plat.AnswerFile(path, 1, "Open");
    plat.AnswerMsgBox(MsgResult::OK, "Invalid structure file " + path + ":");
    MenuItem(w, "mnuStructureLoad")->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    ASSERT_EQ(plat.messages.size(), 1u);
    EXPECT_NE(plat.messages[0].find(c.angle), std::string::npos) << plat.messages[0];
    EXPECT_EQ(CurrentStructure.Name, "Cu");
    EXPECT_EQ(CurrentStructure.aCell(6), 90);
  }

  // A cell that contradicts its crystal system, and values that are no cell or group at all:
  // refused by the window's Load, naming the file and the value, the structure kept.
  const std::string path = Path_structure + "Odd.str";
  const std::string refused = "Invalid structure file " + path + ":\r\n";
  const std::string todo = "\r\nCorrect the file, or choose another structure file.";
  const std::pair<const char*, std::string> files[] = {
      {"6,\"Cubic\"\r\n4.05,4.05,4.05,90,90,100\r\n225,\"F m -3 m\"",
       refused + "The crystal system is Cubic, but gamma = 100 degrees: a cubic cell has alpha = beta = gamma = 90 "
                 "degrees." + todo},
      {"6,\"Cubic\"\r\n4.05,4.50,4.05,90,90,90\r\n225,\"F m -3 m\"",
       refused + "The crystal system is Cubic, but b = 4.5 differs from a = 4.05 Angstrom: a cubic cell has a = b = c." +
           todo},
      {"6,\"Cubic\"\r\n-5,-5,-5,90,90,90\r\n225,\"F m -3 m\"",
       refused + "The lattice parameter a = -5 is no length: a, b and c must be above 0 Angstrom." + todo},
      {"6,\"Cubic\"\r\n1E+300,1E+300,1E+300,90,90,90\r\n225,\"F m -3 m\"",
       refused + "The lattice parameter a = 1E+300 Angstrom is no edge of a unit cell: a, b and c lie between 0.01 "
                 "and 10000 Angstrom." + todo},
      {"6,\"Cubic\"\r\n4,4,4,NaN,90,90\r\n225,\"F m -3 m\"",
       refused + "The cell parameter alpha is not a number: \"NaN\"." + todo},
      {"8,\"Cubic\"\r\n4,4,4,90,90,90\r\n225,\"F m -3 m\"",
       refused + "The crystal system number 8 (\"Cubic\") is unknown: the crystal systems are numbered 0 (Triclinic) "
                 "to 6 (Cubic)." + todo},
      {"6,\"Cubic\"\r\n4,4,4,90,90,90\r\n300,\"F m -3 m\"",
       refused + "The space group number 300 does not exist: the space groups are numbered 1 to 230." + todo},
  };
  for (const auto& [record, message] : files) {
    SCOPED_TRACE(record);
    std::ofstream(path, std::ios::binary) << "\"Quorvane\"\r\n\" V_1.0.0\"\r\n\"Odd\"\r\n" << record
                                          << "\r\n1\r\n1,\"Cu\",1,\"1 a\",0,0,0,0,29,0,0\r\n";
    plat.messages.clear();
    plat.AnswerFile(path, 1, "Open");
    plat.AnswerMsgBox(MsgResult::OK, "Invalid structure file " + path + ":");
    MenuItem(w, "mnuStructureLoad")->trigger();
    ASSERT_EQ(plat.messages.size(), 1u);
    EXPECT_EQ(plat.messages[0], message);
    EXPECT_EQ(CurrentStructure.Name, "Cu");
  }
}

// A structure file chosen in another folder and refused (no structure file, one cut short,
// an empty one, one that cannot be read, one whose cell cannot exist) leaves the structure
// folder of the settings where it was, as the dialog's Cancel does, and the structure in hand;
// it moved to the refused file's folder. A file read and taken from there then moves it.
TEST_F(StructureMenu, AFileRefusedLeavesTheStructureFolder) {
  const std::string settled = Path_structure, elsewhere = TempDir() + "elsewhere/";
  std::filesystem::create_directories(elsewhere);
  auto cu = MakeStructure(kCubic, 3.615, 3.615, 3.615, 90, 90, 90, 225, "F m -3 m");
  cu.Name = "Cu";
  for (const auto& p : {std::array<double, 3>{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}})
    AddSite(cu, {1, "Cu", 29, 1, "4 a", p[0], p[1], p[2]});
  WriteStructureFile(settled + "Cu.str", cu);
  plat.AnswerFile(settled + "Cu.str", 1, "Open");
  MenuItem(w, "mnuStructureLoad")->trigger();
  ASSERT_EQ(CurrentStructure.Name, "Cu");
  cu.Name = "Copper";
  const std::string good = elsewhere + "Copper.str";
  WriteStructureFile(good, cu);
  std::string whole;
  {
    std::ifstream in(good, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const auto files =
      RefusedFiles(elsewhere, ".str",
                   {{"no structure file", "a picture, say\r\n"},
                    {"an empty file", ""},
                    {"a cell that cannot exist",
                     "\"Quorvane\"\r\n\" V_1.0.0\"\r\n\"Flat\"\r\n6,\"Cubic\"\r\n4,4,4,90,90,180\r\n225,\"F m -3 m\"\r\n1\r\n"
                     "1,\"Cu\",1,\"1 a\",0,0,0,0,29,0,0\r\n"}},
                   whole, {whole.size() / 4, whole.size() / 2, whole.size() * 3 / 4});
  ExpectEachRefused(
      plat, files, 1, "Open", [this] { MenuItem(w, "mnuStructureLoad")->trigger(); },
      [&] {
        EXPECT_EQ(Drive_structure + Path_structure, settled);
        EXPECT_EQ(CurrentStructure.Name, "Cu");
      });
  plat.messages.clear();
  plat.AnswerFile(good, 1, "Open");
  MenuItem(w, "mnuStructureLoad")->trigger();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_EQ(CurrentStructure.Name, "Copper");
  EXPECT_EQ(Drive_structure + Path_structure, elsewhere);
}

TEST_F(StructureMenu, QuittingTheStructureWindowGivesThePatternWindowBack) {
  MenuItem(w, "mnuStructureNew")->trigger();
  frmStructureDef* sw = LoadedInstance<frmStructureDef>();
  ASSERT_NE(sw, nullptr);
  w->DisableSAED();
  ASSERT_FALSE(w->isEnabled());
  CurrentPictureInfo.BmpVersionReadyFlag = true;
  sw->CmdFinish->click();
  EXPECT_EQ(LoadedInstance<frmStructureDef>(), nullptr);
  EXPECT_TRUE(w->isEnabled());
  CurrentPictureInfo.BmpVersionReadyFlag = false;
}

}  // namespace
}  // namespace qv::test
