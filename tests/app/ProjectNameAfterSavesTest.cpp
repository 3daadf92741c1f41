// The project's name over every road that saves a project, with and without a project suffix
// in [Experimental]: the pattern window's "Save Project" proposes the suffix before the
// picture's name; a save not carried out (the dialog cancelled, the write refused, the
// calculators' question answered No) leaves the name and every store as they were, and a save
// carried out names the project after the file written.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ProjectWindowsFixture.h"
#include "common/RecordFile.h"
#include "indexing/IndexingWindows.h"
#include "indexing/frmCrystCalc.h"
#include "state/IndexingState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ProjectState.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

enum class Ending { Saved, DialogCancelled, WriteRefused, CalculatorsQuestionNo };
const char* Name(Ending e) {
  switch (e) {
    case Ending::Saved: return "saved";
    case Ending::DialogCancelled: return "dialog cancelled";
    case Ending::WriteRefused: return "write refused";
    case Ending::CalculatorsQuestionNo: return "No to the calculators' question";
  }
  return "";
}

class ProjectNameAfterSaves : public ProjectWindowsTest {
 protected:
  void TearDown() override {
    AtomicFileFault = nullptr;
    ProjectWindowsTest::TearDown();
  }
  // The ring picture integrated and saved under the picture's name, with `suffix` on the
  // second value line of [Experimental].
  std::string ProjectFile(const std::string& suffix) {
    const std::string project = TempDir() + "ring.qve";
    plat.AnswerFile(project, 1, "Save As");
    Pattern("mnuFileSaveWorking");
    std::string text = FileText(project);
    const std::string head = "\"[Experimental]\"\r\n";
    size_t at = text.find(head);
    EXPECT_NE(at, std::string::npos);
    at = text.find("\r\n", at + head.size()) + 2;  // past the photo number
    text.replace(at, text.find("\r\n", at) - at, "\"" + suffix + "\"");
    std::ofstream(project, std::ios::binary) << text;
    return project;
  }
  void OpenProject(const std::string& project) {
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.AnswerFile(project, 1, "Open");
    Pattern("mnuFileOpenWorking");
    ASSERT_EQ(plat.PendingAnswers(), 0u);
    ASSERT_EQ(CurrentPictureInfo.EnvironmentFile.Name, "ring");
  }

  // A road to the project's save dialog: the answers before the dialog, the dialog's own
  // (`dialog`), the answers after it, then the command. `prefixes`: the road that puts the
  // suffix before the name; `question`: asked about several calculators; `calculators`: the
  // calculator windows it needs open.
  struct Road {
    const char* name;
    bool prefixes, question, mayEndTheProgram;
    int calculators;
    std::function<void(const std::function<void()>& dialog, bool saved)> run;
  };
  std::vector<Road> Roads() {
    const auto saveCommand = [this](std::function<QAction*()> command) {
      return [this, command](const std::function<void()>& dialog, bool) {
        if (NCrystCalc >= 2) plat.AnswerMsgBox(answerToCalculators, "more than one active CrystCalc");
        if (NCrystCalc < 2 || answerToCalculators == MsgResult::Yes) dialog();
        QAction* save = command();
        ASSERT_NE(save, nullptr);
        save->trigger();
      };
    };
    return {
        {"the pattern window's Save Project", true, true, false, 0,
         saveCommand([] { return Menu(fSAED, "mnuFileSaveWorking"); })},
        {"the distribution window's Save Project", false, true, false, 0,
         saveCommand([] { return fChart->MenuEntry("mnuFileSaveWorking"); })},
        {"the sample-information window's Save Project", false, true, false, 0, saveCommand([this] {
           Pattern("mnuEditSampleInfo");
           return fSampleInfo ? Menu(fSampleInfo, "mnuFileSaveWorking") : nullptr;
         })},
        {"the calculator's Save Project", false, true, false, 1, saveCommand([this] {
           frmCrystCalc* calc = NCrystCalc >= 1 ? CrystCalcWindows(1) : nullptr;
           return calc ? Menu(calc, "mnuSaveProject") : nullptr;
         })},
        {"Yes to the question of Load a new Project", false, false, false, 0,
         [this](const std::function<void()>& dialog, bool saved) {
           plat.AnswerMsgBox(MsgResult::Yes, kSaveProjectQuestion);
           dialog();
           if (saved) plat.CancelFile("Open");
           Pattern("mnuFileOpenWorking");
         }},
        {"Yes to the question of Exit", false, false, true, 0,
         [this](const std::function<void()>& dialog, bool) {
           plat.AnswerMsgBox(MsgResult::Yes, "You are going to quit");
           plat.AnswerMsgBox(MsgResult::No, "save present settings");
           plat.AnswerMsgBox(MsgResult::Yes, kSaveProjectQuestion);
           dialog();
           Pattern("mnuFileExit");
         }},
        {"Yes to the question after a picture of the chart", false, false, false, 0,
         [this](const std::function<void()>& dialog, bool) {
           plat.AnswerFile(Drive_output + Path_output + "chart.bmp", 2, "Save as");
           plat.AnswerMsgBox(MsgResult::Yes, "save the Working Environment");
           dialog();
           Chart("mnuFileSaveImageGraph");
         }},
    };
  }
  MsgResult answerToCalculators = MsgResult::Yes;
};

TEST_F(ProjectNameAfterSaves, ASaveNotCarriedOutLeavesTheNameAndTheSuffixOnlyProposesIt) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  for (const std::string suffix : {"", "S1"}) {
    const std::string project = ProjectFile(suffix);
    for (const Road& road : Roads()) {
      for (Ending ending : {Ending::DialogCancelled, Ending::WriteRefused, Ending::CalculatorsQuestionNo,
                            Ending::Saved}) {
        if (ending == Ending::CalculatorsQuestionNo && !road.question) continue;
        if (ending == Ending::Saved && road.mayEndTheProgram) continue;
        SCOPED_TRACE(road.name + std::string(", suffix \"") + suffix + "\", " + Name(ending));
        OpenProject(project);
        if (HasFatalFailure()) return;
        // Work not yet saved, so that the questions of the opening and of Exit are asked.
        Pattern("mnuEditSampleInfo");
        fSampleInfo->TxtL->setText(CurrentPictureInfo.ExperimentalInfo.CameraLength == 1100 ? "1200" : "1100");
        fSampleInfo->CmdOKSample->click();
        ASSERT_TRUE(ProjectChanged);
        // Two calculators open: the question is asked.
        const int calculators = ending == Ending::CalculatorsQuestionNo ? 2 : road.calculators;
        while (NCrystCalc < calculators) Pattern("mnuCrystCalc");
        ASSERT_GE(NCrystCalc, calculators);
        answerToCalculators = ending == Ending::CalculatorsQuestionNo ? MsgResult::No : MsgResult::Yes;
        const std::string proposed =
            (road.prefixes && !suffix.empty() ? suffix + "_" : std::string()) + "ring";
        // Written into a folder of its own, so that the project opened next stays as it is.
        const std::string offered = TempDir() + proposed + ".qve", written = TempDir() + "saved/" + proposed + ".qve";
        std::filesystem::create_directories(TempDir() + "saved");
        const auto dialog = [&] {
          switch (ending) {
            case Ending::Saved: plat.AnswerFile(written, 1, "Save As"); break;
            case Ending::DialogCancelled: plat.CancelFile("Save As"); break;
            case Ending::WriteRefused:
              plat.AnswerFile(written, 1, "Save As");
              plat.AnswerMsgBox(MsgResult::OK, "Permission denied");
              AtomicFileFault = [](std::string_view step) { return step == "open" ? EACCES : 0; };
              break;
            case Ending::CalculatorsQuestionNo: break;
          }
        };
        if (ending != Ending::Saved) std::filesystem::remove(written);
        const std::string before = WorkStoresBut();
        const size_t dialogsBefore = plat.fileRequests.size();
        road.run(dialog, ending == Ending::Saved);
        AtomicFileFault = nullptr;
        ASSERT_EQ(plat.PendingAnswers(), 0u);
        ASSERT_EQ(ended, 0);
        const auto& named = CurrentPictureInfo.EnvironmentFile;
        if (ending == Ending::Saved) {
          // The dialog proposed the name the road gives; the project is named after the file.
          bool asked = false;
          for (size_t i = dialogsBefore; i < plat.fileRequests.size(); ++i)
            if (plat.fileRequests[i].title == "Save As ... ") {
              EXPECT_EQ(plat.fileRequests[i].fileName, offered);
              asked = true;
            }
          EXPECT_TRUE(asked);
          EXPECT_TRUE(std::filesystem::exists(written));
          EXPECT_EQ(named.Name, proposed);
          EXPECT_EQ(named.FullPathNameAndExt, written);
          EXPECT_FALSE(ProjectChanged);
        } else {
          EXPECT_EQ(named.Name, "ring");
          EXPECT_EQ(named.FullPathNameAndExt, project);
          EXPECT_EQ(StoreTextDifferences(WorkStoresBut(), before), "");
          EXPECT_FALSE(std::filesystem::exists(written));
          EXPECT_TRUE(ProjectChanged);
        }
      }
    }
  }
}

}  // namespace
}  // namespace qv::test
