// Every road that replaces the work in hand asks first, as the end of the program does,
// "Do you also want to save the Project ?": Cancel leaves the work as it was, No goes on,
// Yes saves the project and then goes on. The work a project keeps marks it as changed.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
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
#include "support/CurveClick.h"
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
  const char* question = kSaveProjectQuestion;  // what the question says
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
       [](auto*) { fChart->MenuEntry("mnuFileLoadToIndividualMemory", 1)->trigger(); }, "Open",
       "Compare Memory 1 ("},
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
    plat.AnswerMsgBox(MsgResult::Cancel, road.question);
    road.run(this);
    EXPECT_TRUE(plat.SawMessage(kSaveProjectQuestion));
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
         for (QListWidget* list : {fChart->LstBKGShape, fChart->LstFitBKGTo})
           list->setCurrentItem(list->findItems(list == fChart->LstFitBKGTo ? "Gross" : "Polinomial",
                                                Qt::MatchExactly).first());
         fChart->LstN_orderBKG->setCurrentRow(0);
         DoubleClickOnCurve("Gross", 5);
         DoubleClickOnCurve("Gross", 15);
         fChart->CmndOKBKG->click();
         ASSERT_TRUE(BKGExistFlag);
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

// A picture loaded into the project in hand replaces the picture alone: the question comes
// while the picture's own work (its mask, its corrected pattern, its ellipse) is unsaved, and
// names it; Cancel keeps the picture, No loads the new one into the project, whose other
// work stays. Nothing of the picture's own unsaved, or all of it saved: no question.
TEST_F(ReplaceWorkQuestionTest, APictureLoadedIntoTheProjectAsksForThePicturesOwnUnsavedWork) {
  struct Work {
    const char* name;
    std::function<void()> run;
    const char* named;  // the unsaved work the question names; none: no question
  };
  const auto addRectangle = [this] {
    Pattern("mnuEditSelectRectangle");
    DragOnPattern(5, 5, 15, 12);
    Pattern("mnuEditMaskAddRec");
    ASSERT_EQ(CurrentPictureInfo.MaskCountA, 1);
  };
  const std::vector<Work> work = {
      {"only work of the project (a compare memory filled)", [] {}, nullptr},
      {"a rectangle added to the mask", addRectangle, "mask"},
      {"the mask applied", [&] {
         addRectangle();
         plat.CancelFile("Save as");  // the corrected pattern's rendering is not kept in a file
         Pattern("mnuProcessMaskApply");
         ASSERT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
       }, "corrected pattern"},
      {"an ellipse set on its bar", [] {
         fSAED->HScrollExcentricity->setValue(200);
         ASSERT_TRUE(CurrentPictureInfo.EllipseFlag);
       }, "ellipse"},
      {"a rectangle added, then the project saved", [&] {
         addRectangle();
         plat.AnswerFile(TempDir() + "saved.qve", 1, "Save As");
         Pattern("mnuFileSaveWorking");
       }, nullptr},
  };
  for (const Work& w : work) {
    SCOPED_TRACE(w.name);
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    OpenAndIntegrate(picture);
    Chart("mnuDistributionGross");
    ASSERT_TRUE(MenuItem(fSAED, "mnuFileLoadInto")->isEnabled());
    w.run();
    const int16_t masked = CurrentPictureInfo.MaskCountA;
    plat.messages.clear();
    const size_t dialogs = plat.fileRequests.size();
    if (w.named) {
      plat.AnswerMsgBox(MsgResult::Cancel, w.named);
      Pattern("mnuFileLoadInto");
      ASSERT_EQ(plat.messages.size(), 1u);
      EXPECT_NE(plat.messages[0].find("ring.bmp"), std::string::npos) << plat.messages[0];
      EXPECT_NE(plat.messages[0].find(kSaveProjectQuestion), std::string::npos) << plat.messages[0];
      EXPECT_EQ(plat.fileRequests.size(), dialogs);
      EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "ring");
      EXPECT_EQ(CurrentPictureInfo.MaskCountA, masked);
      plat.AnswerMsgBox(MsgResult::No, w.named);
    }
    plat.AnswerFile(RingBmp("into.bmp", 56, 44, 12), 1, "Open");
    Pattern("mnuFileLoadInto");
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    if (!w.named) {
      EXPECT_FALSE(plat.SawMessage(kSaveProjectQuestion));
    }
    EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "into");
    EXPECT_EQ(CurrentPictureInfo.MaskCountA, 0);
    EXPECT_GE(NCompareMemories, 1) << "the project's memories stay";
  }
}

// A project just opened is the one on disk, also when its mask is applied again as it opens:
// nothing asks to save it before the next project replaces it.
TEST_F(ReplaceWorkQuestionTest, AProjectJustOpenedWithItsMaskIsUnchanged) {
  Pattern("mnuEditSelectRectangle");
  DragOnPattern(5, 5, 15, 12);
  Pattern("mnuEditMaskAddRec");
  plat.AnswerInput("3");
  Pattern("mnuEditMaskNeglectBrims");
  plat.CancelFile("Save as");
  Pattern("mnuProcessMaskApply");
  ASSERT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
  const std::string project = TempDir() + "masked.qve";
  plat.AnswerFile(project, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  ASSERT_FALSE(ProjectChanged);
  for (const char* open : {"mnuFileOpenWorking", "mnuFileSpeedLoad"}) {
    SCOPED_TRACE(open);
    plat.AnswerFile(project, 1, "Open");
    if (std::string(open) == "mnuFileOpenWorking")
      plat.AnswerMsgBox(MsgResult::OK, "is not kept in the project file");
    Pattern(open);
    ASSERT_EQ(CurrentPictureInfo.MaskCountA, 1);
    EXPECT_EQ(CurrentPictureInfo.BrimWidth, 3);
    EXPECT_FALSE(ProjectChanged);
    plat.messages.clear();
    plat.CancelFile("Open");
    Pattern("mnuFileOpen");
    EXPECT_FALSE(plat.SawMessage(kSaveProjectQuestion));
    EXPECT_EQ(plat.PendingAnswers(), 0u);
  }
}

}  // namespace
}  // namespace qv::test
