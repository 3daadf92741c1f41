// A picture saved beside the pattern (the distribution window's chart image, the pattern
// window's rectangular selection) is no rendering of the pattern window: the name of the
// rendering the window shows, which its Show menu and the grey levels compare with the two
// display files, stays, so that the Show menu still offers the other rendering and the grey
// levels still render the one shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "app/ProjectWindowsFixture.h"
#include "distribution/CompareMemories.h"
#include "pattern/PatternView.h"
#include "pattern/QtPatternPicture.h"
#include "support/PatternDrag.h"
#include "state/PatternState.h"
#include "support/ProgramState.h"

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
         plat.AnswerFile(file + ".dat", 2, "Save true data of the selected area as ... ");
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

// The rectangular selection saved, or cropped with its files kept, answered in the rendering's
// dialog and given up in the data file's: nothing is written (a file of the rendering's name
// keeps its bytes), the rectangle stays selected and every store is as before. The rendering
// was written before the second dialog and stayed on disk.
TEST_F(PictureSavesKeepThePatternShownTest, ASelectionSaveGivenUpAtItsDataFileWritesNothing) {
  OpenAndIntegrate(RingBmp("ring.bmp", 128, 128, 40));
  const bool keepBmp = KeepBmpFlag;
  const struct {
    const char* name;
    const char* command;
    const char* rendering;  // the titles of the two dialogs
    const char* data;
    bool keepFiles;  // the setting that keeps the crop's rendering and data file
  } roads[] = {{"Save Rectangular Selection", "mnuFileSaveSelection", "Save rendering file of the selected area as ... ",
                "Save true data of the selected area as ... ", false},
               {"Crop Pattern To Rectangular Selection", "mnuFileCrop", "Save rendering file for Cropped area as ... ",
                "Save true data of the selected area as ... ", true}};
  int n = 0;
  for (const auto& road : roads)
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::string(road.name) + (existing ? ", over a file of that name" : ""));
      KeepBmpFlag = road.keepFiles;
      if (!Menu(fSAED, "mnuEditSelectRectangle")->isChecked()) Pattern("mnuEditSelectRectangle");
      DragOnPattern(20, 20, 60, 50);
      ASSERT_TRUE(Menu(fSAED, road.command)->isEnabled());
      const std::string file = TempDir() + "given_up" + std::to_string(++n) + ".bmp";
      if (existing) std::ofstream(file, std::ios::binary) << "the user's own";
      const auto stores = [] { return WorkStoresBut(); };
      const std::string before = stores();
      plat.messages.clear();
      plat.AnswerFile(file, 2, road.rendering);
      plat.CancelFile(road.data);
      Pattern(road.command);
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_EQ(plat.messages, std::vector<std::string>{});
      if (existing) {
        std::ifstream in(file, std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == "the user's own")
            << "the file of that name was overwritten";
      } else {
        EXPECT_FALSE(std::filesystem::exists(file)) << "the rendering was written";
      }
      EXPECT_TRUE(Menu(fSAED, road.command)->isEnabled()) << "the rectangle is no longer selected";
      EXPECT_EQ(StoreTextDifferences(stores(), before), "");
    }
  KeepBmpFlag = keepBmp;
}

}  // namespace
}  // namespace qv::test
