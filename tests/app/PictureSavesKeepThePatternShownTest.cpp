// A picture saved beside the pattern (the distribution window's chart image, the pattern
// window's rectangular selection) is no rendering of the pattern window: the name of the
// rendering the window shows, which its Show menu and the grey levels compare with the two
// display files, stays, so that the Show menu still offers the other rendering and the grey
// levels still render the one shown.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ProjectWindowsFixture.h"
#include "common/RecordFile.h"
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

// The rectangular selection saved, or cropped with its files kept, where one of its two files
// cannot be written (its folder does not exist, or the disk is full while it is written): the
// message names the file and the cause, nothing is written under either name (a file of the
// user's of that name keeps its bytes, no temporary file is left) and every store is as before.
// A rendering that cannot be written is told before the data file is asked for. The rendering
// was written, over the user's file too, when the data file failed, and the clip's size and the
// data depth stayed changed.
TEST_F(PictureSavesKeepThePatternShownTest, ASelectionSaveThatFailsAtEitherFileWritesNothing) {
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
  enum class Cause { MissingFolder, DiskFull };
  const auto bytesOf = [](const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  int n = 0;
  for (const auto& road : roads)
    for (const bool dataFails : {false, true})
      for (const Cause cause : {Cause::MissingFolder, Cause::DiskFull})
        for (const bool existing : {false, true}) {
          // No file of the user's lies in a folder that does not exist.
          if (cause == Cause::MissingFolder && existing && !dataFails) continue;
          SCOPED_TRACE(std::string(road.name) + (dataFails ? ", the data file" : ", the rendering") +
                       (cause == Cause::DiskFull ? " on a full disk" : " in a missing folder") +
                       (existing ? ", over files of those names" : ""));
          KeepBmpFlag = road.keepFiles;
          if (!Menu(fSAED, "mnuEditSelectRectangle")->isChecked()) Pattern("mnuEditSelectRectangle");
          DragOnPattern(20, 20, 60, 50);
          ASSERT_TRUE(Menu(fSAED, road.command)->isEnabled());
          const std::string tag = "failing" + std::to_string(++n);
          const std::string missing = TempDir() + tag + "_nowhere/";
          std::string bmp = TempDir() + tag + ".bmp", dat = TempDir() + tag + ".dat";
          if (cause == Cause::MissingFolder) (dataFails ? dat : bmp) = missing + tag + (dataFails ? ".dat" : ".bmp");
          if (existing)
            for (const std::string& f : {bmp, dat})
              if (f.rfind(missing, 0) != 0) std::ofstream(f, std::ios::binary) << "the user's own " << f;
          const std::string failing = dataFails ? dat : bmp;
          if (cause == Cause::DiskFull)
            AtomicFileFault = [&](std::string_view step) {
              // The step belongs to the file whose temporary file is the last one opened.
              const bool dataOpen = std::filesystem::exists(dat + ".~tmp");
              return step == "write" && dataOpen == dataFails ? ENOSPC : 0;
            };
          const std::string before = WorkStoresBut();
          plat.messages.clear();
          plat.AnswerFile(bmp, 2, road.rendering);
          if (dataFails) plat.AnswerFile(dat, 2, road.data);
          plat.AnswerMsgBox(MsgResult::OK);
          Pattern(road.command);
          AtomicFileFault = nullptr;
          EXPECT_EQ(plat.PendingAnswers(), 0u);
          EXPECT_EQ(plat.messages.size(), 1u);
          const std::string told = plat.messages.empty() ? std::string() : plat.messages.front();
          EXPECT_NE(told.find(cause == Cause::DiskFull ? "61 : Disk full" : "76 : Path not found"), std::string::npos)
              << told;
          if (dataFails) {
            EXPECT_NE(told.find(failing), std::string::npos) << told;
          }
          for (const std::string& f : {bmp, dat}) {
            if (existing && f.rfind(missing, 0) != 0) {
              EXPECT_TRUE(bytesOf(f) == "the user's own " + f) << "overwritten: " << f;
            } else {
              EXPECT_FALSE(std::filesystem::exists(f)) << "written: " << f;
            }
            EXPECT_FALSE(std::filesystem::exists(f + ".~tmp")) << "left: " << f << ".~tmp";
          }
          EXPECT_TRUE(Menu(fSAED, road.command)->isEnabled()) << "the rectangle is no longer selected";
          EXPECT_EQ(StoreTextDifferences(WorkStoresBut(), before), "");
        }
  KeepBmpFlag = keepBmp;
}

}  // namespace
}  // namespace qv::test
