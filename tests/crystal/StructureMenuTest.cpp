// "Load Crystal Structure" of the pattern window opens the structure window on the file.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "StructureFixture.h"
#include "crystal/StructureFile.h"
#include "crystal/frmStructureDef.h"
#include "pattern/PatternWindowFixture.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"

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
