// The quit road: its questions, their Cancel paths and the closing of the documents.
#include <QTextEdit>

#include "ShellFixture.h"
#include "common/RuntimeError.h"
#include "app/frmAbout.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "project/ProjectFile.h"

namespace qv::test {
namespace {

struct QuitCase {
  const char* name;
  bool projectChanged;
  std::vector<MsgResult> answers;  // quit?, settings?, project?
  int saveProject;                 // -1: no project saver, 0: it fails, 1: it writes
  bool ends;
  bool settingsSaved;
};

class QuitQuestions : public ShellTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitQuestions, EndOnlyWhenEveryAnswerAllowsIt) {
  const QuitCase& c = GetParam();
  StartQuietly();
  ProjectChanged = c.projectChanged;
  int saves = 0;
  if (c.saveProject >= 0) ShellServices.SaveTextQVEnvironment = [&] { ++saves; return c.saveProject == 1; };
  const char* prompts[] = {"You are going to quit Quorvane. Are you sure ?",
                           "Do you want to save present settings as default?", "Do you also want to save the Project ?"};
  for (size_t i = 0; i < c.answers.size(); ++i) plat.AnswerMsgBox(c.answers[i], prompts[i]);
  FrmSAED* saed = fSAED;
  saed->ShowWindow();

  int16_t cancel = 0;
  FinishAll(cancel);

  EXPECT_EQ(ended, c.ends ? 1 : 0);
  EXPECT_EQ(cancel, c.ends ? 0 : 2);
  EXPECT_EQ(QuitInProgress, c.ends);
  EXPECT_EQ(plat.settings.count("Quorvane/Startup/MinInttoShow") > 0, c.settingsSaved);
  if (c.ends) {
    EXPECT_EQ(fSAED, nullptr);
    // The frame keeps its placement for the next start.
    EXPECT_GT(plat.settings.count("Quorvane/Settings/MainWidth"), 0u);
  } else {
    EXPECT_EQ(fSAED, saed);
    EXPECT_TRUE(saed->IsShown());
  }
  if (c.saveProject >= 0 && c.answers.size() == 3 && c.answers[2] == MsgResult::Yes) {
    EXPECT_EQ(saves, 1);
  }
}

using R = MsgResult;
INSTANTIATE_TEST_SUITE_P(
    Answers, QuitQuestions,
    ::testing::Values(QuitCase{"NoToQuit", false, {R::No}, -1, false, false},
                      QuitCase{"CancelToQuit", false, {R::Cancel}, -1, false, false},
                      QuitCase{"CancelAtSettings", false, {R::Yes, R::Cancel}, -1, false, false},
                      QuitCase{"NoUnsavedProject", false, {R::Yes, R::No}, -1, true, false},
                      QuitCase{"SettingsSaved", false, {R::Yes, R::Yes}, -1, true, true},
                      QuitCase{"ProjectNotSaved", true, {R::Yes, R::No, R::No}, 1, true, false},
                      QuitCase{"CancelAtProject", true, {R::Yes, R::Yes, R::Cancel}, 1, false, true},
                      QuitCase{"ProjectSaved", true, {R::Yes, R::No, R::Yes}, 1, true, false},
                      QuitCase{"ProjectSaveFailed", true, {R::Yes, R::No, R::Yes}, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, QuittingSavesTheProjectFileOrStaysWhenTheSaveIsCancelled) {
  StartQuietly();
  RegisterProjectFile();
  ProjectChanged = true;
  const std::string file = TempDir() + "quit.qve";
  for (bool cancelled : {true, false}) {
    plat.AnswerMsgBox(MsgResult::Yes, "Are you sure ?");
    plat.AnswerMsgBox(MsgResult::No, "settings");
    plat.AnswerMsgBox(MsgResult::Yes, "save the Project");
    if (cancelled) {
      plat.CancelFile("Save As");
    } else {
      plat.AnswerFile(file, 1, "Save As");
    }
    int16_t cancel = 0;
    FinishAll(cancel);
    EXPECT_EQ(ended, cancelled ? 0 : 1);
    EXPECT_EQ(std::filesystem::exists(file), !cancelled);
    if (cancelled) {
      EXPECT_EQ(plat.statusText, "Save cancelled by User ...");
    }
  }
}

TEST_F(ShellTest, ClosingThePatternWindowAsksAndNoKeepsItOpen) {
  StartQuietly();
  FrmSAED* saed = fSAED;
  saed->ShowWindow();
  plat.AnswerMsgBox(MsgResult::No, "Are you sure ?");
  EXPECT_FALSE(saed->Unload());
  EXPECT_TRUE(saed->IsShown());
  EXPECT_EQ(ended, 0);

  plat.AnswerMsgBox(MsgResult::Yes, "Are you sure ?");
  plat.AnswerMsgBox(MsgResult::No, "settings");
  EXPECT_TRUE(saed->Unload());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(plat.messages.size(), 3u);  // the quit road closing the window asked nothing more
}

TEST_F(ShellTest, AFailureDuringTheQuestionsKeepsTheProgramAndTheWindow) {
  StartQuietly();
  ProjectChanged = true;
  ShellServices.SaveTextQVEnvironment = []() -> bool { Raise(ErrDiskFull); };
  plat.AnswerMsgBox(MsgResult::Yes, "Are you sure ?");
  plat.AnswerMsgBox(MsgResult::No, "settings");
  plat.AnswerMsgBox(MsgResult::Yes, "save the Project");
  plat.AnswerMsgBox(MsgResult::OK, "Error in FinishAll: 61 : Disk full");
  fSAED->ShowWindow();
  EXPECT_FALSE(fSAED->Unload());  // its close box: the window stays with the program
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(QuitInProgress);
}

TEST_F(ShellTest, AfterTheEndWasConfirmedNothingIsAskedAgain) {
  StartQuietly();
  QuitInProgress = true;
  int16_t cancel = 0;
  FinishAll(cancel);
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_EQ(ended, 1);
}

TEST_F(ShellTest, DocumentsCloseNewestFirstAndAnUnsavedOneStopsTheEnd) {
  StartQuietly();
  for (int i = 0; i < 3; ++i) {
    LoadNewDoc();
    DocumentWindows().AppendText(NDocuments, "text " + std::to_string(i + 1) + "\r\n");
  }
  ASSERT_EQ(NDocuments, 3);
  plat.AnswerMsgBox(MsgResult::Yes, "Are you sure ?");
  plat.AnswerMsgBox(MsgResult::No, "settings");
  plat.AnswerMsgBox(MsgResult::No, "Document 3 has changed");
  plat.AnswerMsgBox(MsgResult::Yes, "Document 2 has changed");
  plat.CancelFile("Save As ...");  // the save is cancelled: document 2 stays, so does the program

  int16_t cancel = 0;
  FinishAll(cancel);

  EXPECT_EQ(ended, 0);
  EXPECT_EQ(cancel, 2);
  EXPECT_FALSE(QuitInProgress);
  ASSERT_EQ(NDocuments, 2);
  EXPECT_EQ(DocumentWindows().Title(2), "Document 2");
  EXPECT_EQ(DocumentWindows().Text(2), "text 2\n");
  EXPECT_EQ(plat.statusText, "User aborted Close-down operation");

  // Next time: document 2 is saved, document 1 is let go.
  const std::string saved = TempDir() + "second";
  plat.AnswerMsgBox(MsgResult::Yes, "Are you sure ?");
  plat.AnswerMsgBox(MsgResult::No, "settings");
  plat.AnswerMsgBox(MsgResult::Yes, "Document 2 has changed");
  plat.AnswerFile(saved, 1, "Save As ...");
  plat.AnswerMsgBox(MsgResult::No, "Document 1 has changed");
  cancel = 0;
  FinishAll(cancel);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(NDocuments, 0);
  EXPECT_EQ(ReadDocumentFile(saved + ".rtf"), "text 2\n");
}

}  // namespace
}  // namespace qv::test
