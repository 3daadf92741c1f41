// A picture saved beside the pattern (the distribution window's chart image, the pattern
// window's rectangular selection) is no rendering of the pattern window: the name of the
// rendering the window shows, which its Show menu and the grey levels compare with the two
// display files, stays, so that the Show menu still offers the other rendering and the grey
// levels still render the one shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ProjectWindowsFixture.h"
#include "distribution/CompareMemories.h"
#include "pattern/PatternView.h"
#include "pattern/QtPatternPicture.h"
#include "support/PatternDrag.h"

namespace qv::test {
namespace {

class PictureSavesKeepThePatternShownTest : public ProjectWindowsTest {
 protected:
  void TearDown() override {
    MultiCompClear();
    ProjectWindowsTest::TearDown();
  }
};

TEST_F(PictureSavesKeepThePatternShownTest, TheShowMenuStillOffersTheOtherRendering) {
  OpenAndIntegrate(RingBmp("ring.bmp", 128, 128, 40));
  // A corrected pattern, its rendering saved and shown.
  const std::string corrected = TempDir() + "ring_filtered.bmp";
  plat.AnswerMsgBox(MsgResult::Yes, "Corrected pattern does not exist");
  plat.AnswerMsgBox(MsgResult::OK, "Filter successful");
  plat.AnswerFile(corrected, 2, "Save as ... ");
  Pattern("mnuProcessFilterNoise");
  ASSERT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
  ASSERT_EQ(FNameBmpOut, corrected);
  struct Save {
    const char* name;
    std::function<void(const std::string&)> run;
  };
  const std::vector<Save> saves = {
      {"chart image",
       [this](const std::string& file) {
         plat.AnswerFile(file, 2, "Save as ... ");
         plat.AnswerMsgBox(MsgResult::No, "Do you also want to save the Working Environment ?");
         Chart("mnuFileSaveImageGraph");
       }},
      {"rectangular selection",
       [this](const std::string& file) {
         Pattern("mnuEditSelectRectangle");
         DragOnPattern(20, 20, 60, 50);
         plat.AnswerFile(file, 2, "Save rendering file of the selected area as ... ");
         plat.CancelFile("Save true data of the selected area as ... ");
         Pattern("mnuFileSaveSelection");
       }},
  };
  for (const Save& save : saves) {
    SCOPED_TRACE(save.name);
    const std::string file = TempDir() + save.name + ".bmp";
    save.run(file);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(FNameBmpOut, corrected);
    // The pattern window's menus as every command leaves them: Show offers the measured pattern,
    // without a word.
    plat.messages.clear();
    ImageFilesHooks.RefreshSAEDMenus();
    EXPECT_TRUE(Menu(fSAED, "mnuShow")->isEnabled());
    EXPECT_TRUE(Menu(fSAED, "mnuShowOriginal")->isEnabled());
    EXPECT_EQ(plat.messages, std::vector<std::string>{});
  }
  // And it shows it.
  Pattern("mnuShowOriginal");
  EXPECT_EQ(FNameBmpOut, CurrentPictureInfo.FileForDisplay.FullPathNameAndExt);
  EXPECT_TRUE(Menu(fSAED, "mnuShowCorrected")->isEnabled());
}

}  // namespace
}  // namespace qv::test
