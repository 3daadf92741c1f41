// Every road that replaces the work in hand asks first, as the end of the program does,
// "Do you also want to save the Project ?": Cancel leaves the work as it was, No goes on,
// Yes saves the project and then goes on. The work a project keeps marks it as changed.
#include <gtest/gtest.h>

#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "app/ProjectWindowsFixture.h"
#include "app/QuitRoad.h"
#include "distribution/CompareMemories.h"
#include "state/DistributionState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "pattern/QtPatternPicture.h"
#include "support/PatternDrag.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class ReplaceWorkQuestionTest : public ProjectWindowsTest {
 protected:
  void SetUp() override {
    ProjectWindowsTest::SetUp();
    picture = RingBmp("ring.bmp", 64, 48, 15);
    OpenAndIntegrate(picture);
    ASSERT_TRUE(ProjectChanged) << "an integration is work of the project";
    Chart("mnuDistributionGross");  // a filled compare memory
    ASSERT_EQ(NCompareMemories, 1);
    plat.messages.clear();
  }
  void TearDown() override {
    MultiCompClear();
    ProjectWindowsTest::TearDown();
  }
  std::string picture;
};

struct Road {
  const char* name;
  std::function<void(ReplaceWorkQuestionTest*)> run;
  const char* dialog;  // the title of the file dialog the road opens once it goes on
};

const std::vector<Road>& Roads() {
  static const std::vector<Road> roads = {
      {"pattern window: Reset Project and Load a new picture", [](auto*) { MenuItem(fSAED, "mnuFileOpen")->trigger(); },
       "Open"},
      {"pattern window: Load a new Project", [](auto*) { MenuItem(fSAED, "mnuFileOpenWorking")->trigger(); }, "Open"},
      {"pattern window: Speed-Load a new Project", [](auto*) { MenuItem(fSAED, "mnuFileSpeedLoad")->trigger(); },
       "Open"},
      {"distribution window: Reset Project and Load new picture",
       [](auto*) { fChart->MenuEntry("mnuFileOpen")->trigger(); }, "Open"},
      {"distribution window: Load a file into the filled memory 1",
       [](auto*) { fChart->MenuEntry("mnuFileLoadToIndividualMemory", 1)->trigger(); }, "Open"},
  };
  return roads;
}

TEST_F(ReplaceWorkQuestionTest, EveryRoadThatReplacesTheWorkAsksAndCancelKeepsIt) {
  const double gross = Gross(10), memory = CompareI(10, 1);
  const int16_t channels = Rdim;
  for (const Road& road : Roads()) {
    SCOPED_TRACE(road.name);
    // Cancel: no dialog, nothing changes, the work is still unsaved.
    ProjectChanged = true;
    const size_t dialogs = plat.fileRequests.size();
    plat.AnswerMsgBox(MsgResult::Cancel, kSaveProjectQuestion);
    road.run(this);
    EXPECT_EQ(plat.fileRequests.size(), dialogs);
    EXPECT_TRUE(ProjectChanged);
    EXPECT_EQ(Rdim, channels);
    EXPECT_EQ(Gross(10), gross);
    EXPECT_EQ(NCompareMemories, 1);
    EXPECT_EQ(CompareI(10, 1), memory);
    EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "ring");
    // No: the road goes on to its file dialog (cancelled here, which keeps the work too).
    plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.CancelFile(road.dialog);
    road.run(this);
    EXPECT_EQ(plat.fileRequests.size(), dialogs + 1);
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(Gross(10), gross);
  }
}

TEST_F(ReplaceWorkQuestionTest, YesSavesTheProjectFirstAndAFailedSaveStays) {
  const std::string project = TempDir() + "asked.qve";
  // Yes, and the save dialog cancelled: the work stays and nothing is opened.
  plat.AnswerMsgBox(MsgResult::Yes, kSaveProjectQuestion);
  plat.CancelFile("Save As");
  MenuItem(fSAED, "mnuFileOpen")->trigger();
  EXPECT_TRUE(ProjectChanged);
  EXPECT_FALSE(fs::exists(project));
  EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "ring");

  // Yes and saved: the project is on disk, unchanged from then on, and the new picture opens.
  plat.AnswerMsgBox(MsgResult::Yes, kSaveProjectQuestion);
  plat.AnswerFile(project, 1, "Save As");
  plat.AnswerFile(RingBmp("other.bmp", 40, 30, 10), 1, "Open");
  MenuItem(fSAED, "mnuFileOpen")->trigger();
  ASSERT_TRUE(fs::exists(project));
  EXPECT_NE(FileText(project).find("\"[Gross]\""), std::string::npos);
  EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "other");
  EXPECT_FALSE(ProjectChanged);
  EXPECT_EQ(plat.PendingAnswers(), 0u);

  // Nothing changed since: the project in hand is replaced without a question.
  plat.messages.clear();
  plat.AnswerFile(project, 1, "Open");
  MenuItem(fSAED, "mnuFileOpenWorking")->trigger();
  EXPECT_FALSE(plat.SawMessage(kSaveProjectQuestion));
  EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "ring");
}

// The work a project keeps marks it as changed, so that the question comes.
TEST_F(ReplaceWorkQuestionTest, WorkThatAProjectKeepsMarksItChanged) {
  struct Work {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Work> work = {
      {"a copy into a compare memory", [] { fChart->MenuEntry("mnuDistributionGross")->trigger(); }},
      {"the maxima along the rings", [] { fChart->MenuEntry("mnuProcessMaxOfRing")->trigger(); }},
      {"background points", [] {
         fChart->MenuEntry("mnuProcessBackground")->trigger();
         fChart->CmdCancelBkg->click();
       }},
      {"a rectangle added to the mask", [this] {
         Pattern("mnuEditSelectRectangle");
         DragOnPattern(5, 5, 15, 12);
         Pattern("mnuEditMaskAddRec");
         ASSERT_EQ(CurrentPictureInfo.MaskCountA, 1);
       }},
      {"the brims of the pattern left out of the mask", [this] {
         plat.AnswerInput("3");
         Pattern("mnuEditMaskNeglectBrims");
         ASSERT_EQ(CurrentPictureInfo.BrimWidth, 3);
       }},
      {"the mask deleted", [this] {
         Pattern("mnuEditMaskDelete");
         ASSERT_EQ(CurrentPictureInfo.MaskCountA, 0);
       }},
  };
  for (const Work& w : work) {
    SCOPED_TRACE(w.name);
    ProjectChanged = false;
    w.run();
    EXPECT_TRUE(ProjectChanged);
  }
}

}  // namespace
}  // namespace qv::test
