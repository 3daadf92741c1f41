// The options window on the start-up's road: an invalid data location opens it on the
// file-locations page, and it closes only once every location is valid.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest/QTest>
#include <filesystem>

#include "ShellFixture.h"
#include "app/Startup.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include "state/OptionsState.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class OptionsWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ShellServices.InitSH = [this] { ++scatteringReads; };
  }

  // A start whose reference-database folder is missing: the window opens.
  frmOptions* StartWithMissingDatabase() {
    PrepareValidLocations();
    fs::remove_all(base + "/Pdf2");
    fs::create_directories(base + "/refdb");
    plat.AnswerMsgBox(MsgResult::OK, MissingDatabase());
    Main();
    return LoadedInstance<frmOptions>();
  }
  std::string MissingDatabase() const {
    return "One of the specified Paths [/Pdf2/] on Drive [" + base + "] is NOT valid in Option / File Locations.";
  }

  static void Type(QLineEdit* box, const std::string& text) {
    box->selectAll();
    QTest::keyClicks(box, Q(text));
  }

  int scatteringReads = 0;
};

TEST_F(OptionsWindowTest, InvalidLocationAtStartOpensTheLocationsPage) {
  frmOptions* w = StartWithMissingDatabase();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsShown());
  EXPECT_TRUE(OptionsFormActive);
  EXPECT_EQ(ActiveIndex, -1);
  EXPECT_EQ(w->windowTitle().toStdString(), "Options");
  ASSERT_EQ(w->tbsOptions->count(), 1);
  EXPECT_EQ(w->tbsOptions->tabText(0).toStdString(), "File Locations");
  EXPECT_EQ(w->tbsOptions->tabToolTip(0).toStdString(), "Set Options for File Locations");

  const char* labels[] = {"SAED patterns",      "Project files",   "Calculated Distributions", "Rtf / Tmp /Bmp_out",
                          "Crystal structures", "ED Marker files", "XRD Text files",           "Pdf database",
                          "Pdf Index files",    "Program files"};
  for (int i = 0; i < 10; ++i) {
    auto* label = w->findChild<QLabel*>(QString("LblLocation_%1").arg(i));
    auto* drive = w->findChild<QLineEdit*>(QString("TxtDrive_%1").arg(i));
    auto* path = w->findChild<QLineEdit*>(QString("TxtPath_%1").arg(i));
    ASSERT_TRUE(label && drive && path) << i;
    EXPECT_EQ(label->text().toStdString(), labels[i]);
    EXPECT_TRUE(drive->isVisible() && drive->isEnabled()) << i;
    EXPECT_TRUE(path->isVisible() && path->isEnabled()) << i;
  }
  EXPECT_EQ(w->TxtDrive[7]->text().toStdString(), base);
  EXPECT_EQ(w->TxtPath[7]->text().toStdString(), base + "/Pdf2/");
  EXPECT_EQ(w->TxtPath[9]->text().toStdString(), program);  // the program folder stands alone
  EXPECT_TRUE(w->CheckIdenticalPath->isChecked());
  const std::pair<const char*, const char*> buttons[] = {{"cmdOKFileLoc", "OK : Save new defaults"},
                                                         {"cmdApply", "Apply"},
                                                         {"CmdCreateDirectory", "Create New Directory"},
                                                         {"cmdCancel", "Cancel"}};
  for (const auto& [name, caption] : buttons) {
    auto* b = w->findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->text().toStdString(), caption);
  }
}

TEST_F(OptionsWindowTest, TypedFolderAndOkSaveTheSettingsAndReadTheTables) {
  frmOptions* w = StartWithMissingDatabase();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(AtomicWeights[92], 0.0f);  // not read while a location is invalid

  Type(w->TxtPath[7], base + "/refdb");
  EXPECT_EQ(ActiveIndex, 7);
  EXPECT_EQ(Path_Pdf, "/Pdf2/");  // typing alone stores nothing
  QTest::mouseClick(w->cmdOKFileLoc, Qt::LeftButton);

  EXPECT_EQ(plat.messages.size(), 1u) << "only the start's message";
  EXPECT_TRUE(w->IsUnloaded());
  EXPECT_FALSE(OptionsFormActive);
  EXPECT_FALSE(InvalidLocationFlag);
  EXPECT_EQ(Drive_Pdf, base);
  EXPECT_EQ(Path_Pdf, "/refdb/");
  EXPECT_EQ(plat.settings["Quorvane/Startup/Drive_Pdf"], base);
  EXPECT_EQ(plat.settings["Quorvane/Startup/Path_Pdf"], "/refdb/");
  EXPECT_EQ(plat.settings["Quorvane/Startup/Path_Program"], program);
  EXPECT_FLOAT_EQ(AtomicWeights[92], 230.0f);
  EXPECT_EQ(scatteringReads, 1);
  EXPECT_FALSE(ShowLocationTextBoxesHook);
}

TEST_F(OptionsWindowTest, TextTypedIntoSeveralRowsIsKeptAndSavedWithOk) {
  StartQuietly();
  fs::create_directories(base + "/structures");
  fs::create_directories(base + "/refdb");
  frmOptions* w = TheInstance<frmOptions>();
  w->ShowWindow();

  Type(w->TxtPath[4], base + "/structures");
  Type(w->TxtPath[7], base + "/refdb");  // opens row 7; row 4 keeps its typed text
  EXPECT_EQ(ActiveIndex, 7);
  EXPECT_EQ(w->TxtPath[4]->text().toStdString(), base + "/structures");
  QTest::mouseClick(w->cmdOKFileLoc, Qt::LeftButton);

  EXPECT_TRUE(plat.messages.empty());
  EXPECT_TRUE(w->IsUnloaded());
  EXPECT_EQ(Path_structure, "/structures/");
  EXPECT_EQ(Path_Pdf, "/refdb/");
  EXPECT_EQ(plat.settings["Quorvane/Startup/Path_structure"], "/structures/");
  EXPECT_EQ(plat.settings["Quorvane/Startup/Path_Pdf"], "/refdb/");
  EXPECT_EQ(plat.settings["Quorvane/Startup/Drive_structure"], base);
}

TEST_F(OptionsWindowTest, StaysOpenWhileALocationIsInvalid) {
  frmOptions* w = StartWithMissingDatabase();
  ASSERT_NE(w, nullptr);

  // Cancel, OK and closing by code each show the check's message and leave it open.
  plat.AnswerMsgBox(MsgResult::OK, MissingDatabase());
  w->cmdCancel->click();
  plat.AnswerMsgBox(MsgResult::OK, MissingDatabase());
  w->cmdOKFileLoc->click();
  plat.AnswerMsgBox(MsgResult::OK, MissingDatabase());
  EXPECT_FALSE(w->Unload());
  // Esc presses Cancel.
  plat.AnswerMsgBox(MsgResult::OK, MissingDatabase());
  QTest::keyClick(w->TxtPath[3], Qt::Key_Escape);
  EXPECT_FALSE(w->IsUnloaded());
  EXPECT_TRUE(w->IsShown());
  EXPECT_TRUE(OptionsFormActive);
  EXPECT_EQ(plat.settings.count("Quorvane/Startup/FirstUsageFlag"), 1u);  // the fixture's, nothing saved
  EXPECT_EQ(plat.settings["Quorvane/Startup/Path_Pdf"], "/Pdf2/");

  // The folder chooser fills the row, Apply stores it, Cancel closes without saving.
  plat.AnswerFolder(base + "/refdb", "Pdf database");
  w->CmdChooseFolder[7]->click();
  EXPECT_EQ(w->TxtPath[7]->text().toStdString(), base + "/refdb");
  EXPECT_EQ(Path_Pdf, "/Pdf2/");
  w->cmdApply->click();
  EXPECT_EQ(Path_Pdf, "/refdb/");
  w->cmdCancel->click();
  EXPECT_TRUE(w->IsUnloaded());
  EXPECT_FALSE(OptionsFormActive);
  EXPECT_EQ(plat.settings["Quorvane/Startup/Path_Pdf"], "/Pdf2/");
  // The tables the start-up skipped are read all the same.
  EXPECT_FLOAT_EQ(AtomicWeights[1], 2.5f);
  EXPECT_EQ(scatteringReads, 1);
}

TEST_F(OptionsWindowTest, OpenedAgainItLoadsAfresh) {
  StartQuietly();
  frmOptions* w = TheInstance<frmOptions>();
  w->ShowWindow();
  EXPECT_TRUE(OptionsFormActive);

  plat.AnswerMsgBox(MsgResult::OK, "No selection was made. Settings is unchanged");
  w->cmdApply->click();

  // A click into a box opens its row; with the check box the linked rows follow.
  fs::create_directories(base + "/Work");
  QTest::mouseClick(w->TxtDrive[2], Qt::LeftButton);
  EXPECT_EQ(ActiveIndex, 2);
  w->TxtPath[2]->setText(Q(base + "/Work"));
  w->cmdApply->click();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w->TxtPath[static_cast<size_t>(i)]->text().toStdString(), base + "/Work/");
  EXPECT_EQ(CurrentPictureInfo.InputFile.Path, "/Work/");
  EXPECT_EQ(Path_structure, "/QuorvaneData/Structures/");
  w->CheckIdenticalPath->setChecked(false);
  w->cmdCancel->click();
  ASSERT_TRUE(w->IsUnloaded());
  EXPECT_EQ(scatteringReads, 1);  // read once by the start, not again

  frmOptions* again = TheInstance<frmOptions>();
  again->ShowWindow();
  EXPECT_EQ(ActiveIndex, -1);
  EXPECT_TRUE(again->CheckIdenticalPath->isChecked());
  EXPECT_EQ(again->TxtPath[1]->text().toStdString(), base + "/Work/");
  again->cmdCancel->click();
  EXPECT_TRUE(again->IsUnloaded());
}

}  // namespace
}  // namespace qv::test
