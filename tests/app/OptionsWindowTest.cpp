// The options window on the start-up's road: an invalid data location opens it on the
// file-locations page, and it closes only once every location is valid.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest/QTest>
#include <array>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "ShellFixture.h"
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include "app/QtShell.h"
#include "app/frmMainMD.h"
#include "crystal/frmStructureDef.h"
#include "app/Startup.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include <QRadioButton>
#include <QListWidget>
#include <QSettings>
#include <fstream>
#include <sstream>
#include "app/ProjectReset.h"
#include "state/ProcessVariables.h"
#include "options/Settings.h"
#include "platform/QtPlatform.h"
#include "support/ButtonClick.h"
#include "support/LayoutCheck.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "options/MiscOptions.h"
#include "options/AnalysisOptions.h"
#include "state/MarkerState.h"
#include "state/CrystalState.h"
#include <QAction>
#include <QAbstractButton>
#include <functional>
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/PatternState.h"
#include "state/PhasesState.h"
#include "state/OptionsState.h"
#include "common/NumberText.h"
#include <QComboBox>
#include "crystal/Structure.h"
#include "crystal/StructureFile.h"
#include "crystal/frmStructureDef.h"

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
  const char* const tabs[][2] = {{"File Locations", "Set Options for File Locations"},
                                 {"Marker Options", "Set Marker Options"},
                                 {"Miscellaneous", "Set Options for Miscellaneous Items"},
                                 {"Quantitative Analysis", "Summary of Fit-options"}};
  ASSERT_EQ(w->tbsOptions->count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(w->tbsOptions->tabText(i).toStdString(), tabs[i][0]);
    EXPECT_EQ(w->tbsOptions->tabToolTip(i).toStdString(), tabs[i][1]);
    EXPECT_EQ(w->PicOptions[static_cast<size_t>(i)]->isVisible(), i == 0) << i;
  }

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

// The window opened from the pattern window's Options menu, on a started program.
class OptionsPagesTest : public OptionsWindowTest {
 protected:
  frmOptions* OpenFromPatternWindow() {
    StartQuietly();
    Bind(fSAED);
    fSAED->ShowWindow();
    Menu(fSAED, "mnuOptions")->trigger();
    frmOptions* w = LoadedInstance<frmOptions>();
    EXPECT_TRUE(w && w->IsShown());
    return w;
  }
  static std::vector<int> PagesInView(frmOptions* w) {
    std::vector<int> pages;
    for (int i = 0; i < 4; ++i)
      if (w->PicOptions[static_cast<size_t>(i)]->isVisible()) pages.push_back(i);
    return pages;
  }
  std::string Stored(const char* key) { return plat.settings["Quorvane/Startup/" + std::string(key)]; }
};

TEST_F(OptionsPagesTest, CtrlTabWalksThePagesAndTheFourthNeedsADistribution) {
  frmOptions* w = OpenFromPatternWindow();
  ASSERT_NE(w, nullptr);
  ChartInUseFlag = false;
  QTest::keyClick(w->TxtPath[2], Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(w->tbsOptions->currentIndex(), 1);
  EXPECT_EQ(PagesInView(w), std::vector<int>{1});
  QTest::keyClick(w->TxtMinIntShow, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(PagesInView(w), std::vector<int>{2});
  // Without a distribution the fourth tab gives its mark to the locations page, which shows.
  // The fit page, not yet filled, never shows, not even under the message.
  plat.AnswerMsgBox(MsgResult::OK, "You need a Distribution first to quantify");
  std::vector<int> behindTheMessage;
  plat.onMessage = [&](const std::string&) { behindTheMessage = PagesInView(w); };
  QTest::keyClick(w->Text1, Qt::Key_Tab, Qt::ControlModifier);
  plat.onMessage = nullptr;
  EXPECT_EQ(behindTheMessage, std::vector<int>{0});
  QApplication::processEvents();
  EXPECT_EQ(w->tbsOptions->currentIndex(), 0);
  EXPECT_EQ(PagesInView(w), std::vector<int>{0});
  // On from the first tab; Ctrl+Shift+Tab does nothing.
  QTest::keyClick(w->TxtPath[0], Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(w->tbsOptions->currentIndex(), 1);
  EXPECT_EQ(PagesInView(w), std::vector<int>{1});
  QTest::keyClick(w->TxtMinIntShow, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(w->tbsOptions->currentIndex(), 1);
  EXPECT_TRUE(w->IsShown()) << "the frame's window switch is not run";
}

TEST_F(OptionsPagesTest, SetupFitParametersOpensTheFitPage) {
  StartQuietly();
  Bind(fChart);
  fChart->ShowWindow();
  ChartInUseFlag = true;
  NMarkers = 0;
  PhaseAnalysisOrStructureRefinementActiveFlag = false;
  ShowDetailsOfFitFlag = true;
  Menu(fChart, "mnuQuantifyFitOptions")->trigger();
  frmOptions* w = LoadedInstance<frmOptions>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsShown());
  EXPECT_TRUE(ChartActive);
  EXPECT_EQ(w->tbsOptions->currentIndex(), 3);
  EXPECT_EQ(PagesInView(w), std::vector<int>{3});
  EXPECT_TRUE(w->PicGeneralFit[0]->isVisible());
  EXPECT_TRUE(w->PicRefinement[0]->isVisible() || !w->PicGeneralFit[1]->isVisible());
  EXPECT_TRUE(w->CheckFitDetails->isChecked());

  // Tabs whose pages are not there keep the page in view.
  plat.AnswerMsgBox(MsgResult::OK, "Option is not ready yet");
  QTest::mouseClick(w->tbsGeneralFit, Qt::LeftButton, {}, w->tbsGeneralFit->tabRect(4).center());
  EXPECT_TRUE(w->PicGeneralFit[0]->isVisible());
  QTest::mouseClick(w->tbsGeneralFit, Qt::LeftButton, {}, w->tbsGeneralFit->tabRect(1).center());
  EXPECT_TRUE(w->PicGeneralFit[1]->isVisible());
  EXPECT_TRUE(w->PicRefinement[0]->isVisible());
  plat.AnswerMsgBox(MsgResult::OK, "Option is not ready yet.");
  QTest::mouseClick(w->tbsRefinement, Qt::LeftButton, {}, w->tbsRefinement->tabRect(4).center());
  EXPECT_TRUE(w->PicRefinement[0]->isVisible());
  QTest::mouseClick(w->tbsRefinement, Qt::LeftButton, {}, w->tbsRefinement->tabRect(3).center());
  EXPECT_TRUE(w->PicRefinement[3]->isVisible());
  EXPECT_FALSE(w->PicRefinement[0]->isVisible());

  // With phase analysis on and no marker the user is told to define phases.
  w->CmdCancelFitParameters->click();
  EXPECT_TRUE(w->IsUnloaded());
  EXPECT_FALSE(OptionsFormActive);
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  plat.AnswerMsgBox(MsgResult::OK, "No valid phase is available. Pattern analysis or Structure analyis need phases.\r\n"
                                   "Define phases by menu >>Marker<< / >>Show more Markers<<");
  Menu(fChart, "mnuQuantifyFitOptions")->trigger();
  ASSERT_NE(LoadedInstance<frmOptions>(), nullptr);
  LoadedInstance<frmOptions>()->CmdCancelFitParameters->click();
}

TEST_F(OptionsPagesTest, MarkerPageStoresAndSavesTheThreshold) {
  frmOptions* w = OpenFromPatternWindow();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->tbsOptions, Qt::LeftButton, {}, w->tbsOptions->tabRect(1).center());
  EXPECT_EQ(w->TxtMinIntShow->text().toStdString(), NumText(MinInttoShow));
  EXPECT_FALSE(w->TxtMinIntIndex->isVisible());

  Type(w->TxtMinIntShow, "2,5");
  EXPECT_FLOAT_EQ(MinInttoShow, 2.5f);
  EXPECT_FALSE(w->FrmWarn->isVisible());
  // A text the reader refuses keeps the value, warns, and stops the OK.
  w->TxtMinIntShow->setText("2x");
  EXPECT_TRUE(w->FrmWarn->isVisible());
  EXPECT_EQ(w->LabelWarn->text().toStdString(), kPositiveNumberMessage);
  EXPECT_FLOAT_EQ(MinInttoShow, 2.5f);
  QTest::mouseClick(w->CmdOKMarker, Qt::LeftButton);
  EXPECT_FALSE(w->IsUnloaded());
  EXPECT_EQ(w->LabelWarn->text().toStdString(), std::string(kMinIntShowLabel) + " " + kPositiveNumberMessage);
  EXPECT_EQ(plat.settings.count("Quorvane/Startup/MinInttoShow"), 0u) << "nothing saved";

  Type(w->TxtMinIntShow, "3");
  EXPECT_FALSE(w->FrmWarn->isVisible()) << "a good reading hides the warning";
  w->ChkPrintMarkerToDocument->click();
  EXPECT_TRUE(PrintMarkerToDocumentFlag);
  QTest::mouseClick(w->CmdOKMarker, Qt::LeftButton);
  EXPECT_TRUE(w->IsUnloaded());
  EXPECT_FALSE(OptionsFormActive);
  EXPECT_EQ(Stored("MinInttoShow"), "3");
  EXPECT_EQ(Stored("FTOL"), "0.01");  // every key is written
  PrintMarkerToDocumentFlag = false;
}

TEST_F(OptionsPagesTest, MiscellaneousPageReadsTheLineWidthAsADecimal) {
  SchematicLineWidth = 2;
  frmOptions* w = OpenFromPatternWindow();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->tbsOptions, Qt::LeftButton, {}, w->tbsOptions->tabRect(2).center());
  EXPECT_EQ(w->Text1->text().toStdString(), "4");
  EXPECT_EQ(w->TxtCrcLineWidth->text().toStdString(), "2");

  // A width wider than any picture is refused where it is typed, as at the start.
  w->TxtCrcLineWidth->setText("1000000000000000000000000000000");
  EXPECT_FLOAT_EQ(SchematicLineWidth, 2);
  EXPECT_EQ(w->LabelWarn->text().toStdString(), kLineWidthTooLargeMessage);
  Type(w->TxtCrcLineWidth, "2.5");
  EXPECT_FLOAT_EQ(SchematicLineWidth, 2.5f);
  EXPECT_FALSE(w->FrmWarn->isVisible());
  w->Text1->setText("12.0");  // a radius is a whole number
  EXPECT_FLOAT_EQ(SpotMaskRadius, 4);
  EXPECT_EQ(w->LabelWarn->text().toStdString(), kPositiveNumberMessage);
  w->Text1->setText("40000");
  EXPECT_FLOAT_EQ(SpotMaskRadius, 4);
  EXPECT_EQ(w->LabelWarn->text().toStdString(), kWholeNumberTooLargeMessage);
  Type(w->Text1, "6");
  EXPECT_FLOAT_EQ(SpotMaskRadius, 6);

  // Apply stores the switches and keeps the window; Cancel closes without saving.
  w->CheckHint->click();
  EXPECT_FALSE(HintActiveFlag) << "the switches act through Apply or OK";
  QTest::mouseClick(w->CmdApplyMisc, Qt::LeftButton);
  EXPECT_TRUE(HintActiveFlag);
  EXPECT_FALSE(w->IsUnloaded());
  QTest::mouseClick(w->CmdCancelHelp, Qt::LeftButton);
  EXPECT_TRUE(w->IsUnloaded());
  EXPECT_EQ(plat.settings.count("Quorvane/Startup/HintActiveFlag"), 0u);

  // Opened again: 2.5 stays 2.5; OK saves.
  Menu(fSAED, "mnuOptions")->trigger();
  w = LoadedInstance<frmOptions>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->TxtCrcLineWidth->text().toStdString(), "2.5");
  EXPECT_FLOAT_EQ(SchematicLineWidth, 2.5f);
  EXPECT_TRUE(w->CheckHint->isChecked());
  EXPECT_EQ(PagesInView(w), std::vector<int>{0}) << "a new load starts on the locations page";
  QTest::mouseClick(w->tbsOptions, Qt::LeftButton, {}, w->tbsOptions->tabRect(2).center());
  w->CheckBMP->click();
  QTest::mouseClick(w->CmdOKMisc, Qt::LeftButton);
  EXPECT_TRUE(w->IsUnloaded());
  EXPECT_EQ(Stored("SchematicLineWidth"), "2.5");
  EXPECT_EQ(Stored("HintActiveFlag"), "True");
  EXPECT_EQ(Stored("KeepBmpFlag"), "True");
  HintActiveFlag = KeepBmpFlag = false;
}

TEST_F(OptionsWindowTest, ACancelRefusedForAnInvalidLocationKeepsTheWindowActive) {
  frmOptions* w = StartWithMissingDatabase();
  ASSERT_NE(w, nullptr);
  ChartInUseFlag = true;
  int tab = 1;
  for (QPushButton* cancel : {w->CmdCancelMarker, w->CmdCancelHelp, w->CmdCancelFitParameters}) {
    w->SelectOptionsTab(++tab);
    plat.AnswerMsgBox(MsgResult::OK, MissingDatabase());
    cancel->click();
    EXPECT_FALSE(w->IsUnloaded());
    EXPECT_TRUE(OptionsFormActive) << "a command waiting for the window waits on";
  }
  ChartInUseFlag = false;
}

// The fit tab end to end on the desktop store: the choices saved as default are in the
// settings file and back in the tab after a new start.
TEST_F(OptionsPagesTest, FitOptionsSavedAsDefaultComeBackAfterANewStart) {
  const std::string folder = TempDir() + "ini/";
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder));
  StartQuietly();
  auto store = std::make_unique<QtPlatform>();  // from here on the settings file
  plat.settingsStore = store.get();
  Bind(fChart);
  fChart->ShowWindow();
  ChartInUseFlag = true;
  PhaseAnalysisOrStructureRefinementActiveFlag = false;
  Menu(fChart, "mnuQuantifyFitOptions")->trigger();
  frmOptions* w = LoadedInstance<frmOptions>();
  ASSERT_NE(w, nullptr);

  // Every page of the tab shows its captions whole.
  for (int page = 0; page < 4; ++page) {
    QTest::mouseClick(w->tbsGeneralFit, Qt::LeftButton, {}, w->tbsGeneralFit->tabRect(page).center());
    for (int refinement = 0; refinement < (page == 1 ? 3 : 1); ++refinement) {
      if (page == 1)
        QTest::mouseClick(w->tbsRefinement, Qt::LeftButton, {}, w->tbsRefinement->tabRect(refinement).center());
      const auto faults = LayoutFaults(w);
      EXPECT_TRUE(faults.empty()) << page << " " << refinement << "\n" << FaultText(faults);
    }
  }
  EXPECT_EQ(w->LstFitTo->count(), 1);  // no corrected pattern: no "Gross from Corrected"
  EXPECT_EQ(w->LstFitTo->currentItem()->text().toStdString(), "Gross");
  EXPECT_TRUE(w->OptPseudoVoigt->isChecked());
  EXPECT_EQ(w->TxtFTOL->text().toStdString(), "2");

  QTest::mouseClick(w->tbsGeneralFit, Qt::LeftButton, {}, w->tbsGeneralFit->tabRect(2).center());
  EXPECT_TRUE(w->ChckVaryWeigthOfGauss->isEnabled());
  w->OptGauss->click();
  EXPECT_FALSE(w->ChckVaryWeigthOfGauss->isEnabled()) << "no Gaussian proportion in a Gaussian";
  EXPECT_FALSE(w->OptDifferentWidthGaussLorentz->isEnabled());
  QTest::mouseClick(w->tbsGeneralFit, Qt::LeftButton, {}, w->tbsGeneralFit->tabRect(1).center());
  QTest::mouseClick(w->tbsRefinement, Qt::LeftButton, {}, w->tbsRefinement->tabRect(0).center());
  w->OptDW[static_cast<size_t>(DWChoice::OneCommon)]->click();
  QTest::mouseClick(w->tbsGeneralFit, Qt::LeftButton, {}, w->tbsGeneralFit->tabRect(0).center());
  Type(w->TxtFTOL, "3");
  QTest::mouseClick(w->CmdOKFitParameters, Qt::LeftButton);
  EXPECT_TRUE(w->IsUnloaded());
  EXPECT_FALSE(OptionsFormActive);
  std::ifstream in(folder + "Quorvane/Quorvane.ini");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("PeakShapeDescription=Gaussian"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("FTOL=0.001"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("CommonDWInAllFlag=True"), std::string::npos) << text.str();

  // A new start with a fresh store.
  plat.settingsStore = nullptr;
  store = std::make_unique<QtPlatform>();
  plat.settingsStore = store.get();
  PeakShapeDescription = "Pseudo-Voigt";
  FTOL = 0.01;
  StoreDWChoice(DWChoice::NotApply);
  ForgetStartupSettingsInForce();
  SettingsLoadedFlag = false;
  ResetVariablesToDefaultsInRegistry();  // the settings, read once at the start
  ResetProjectState();
  InitFittingVariables();
  Menu(fChart, "mnuQuantifyFitOptions")->trigger();
  w = LoadedInstance<frmOptions>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->OptGauss->isChecked());
  EXPECT_TRUE(w->OptDW[static_cast<size_t>(DWChoice::OneCommon)]->isChecked());
  EXPECT_EQ(w->TxtFTOL->text().toStdString(), "3");
  w->CmdCancelFitParameters->click();
  plat.settingsStore = nullptr;
  ChartInUseFlag = false;
}

// The radius of the single-crystal spot mask typed on the miscellaneous page and saved with
// "OK: Save Settings" is in the settings file, in force after a new project and after a new
// start, and shown on the page again.
TEST_F(OptionsPagesTest, SpotMaskRadiusSavedWithOkComesBackAfterANewStart) {
  const std::string folder = TempDir() + "ini/";
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder));
  frmOptions* w = OpenFromPatternWindow();
  ASSERT_NE(w, nullptr);
  auto store = std::make_unique<QtPlatform>();  // from here on the settings file
  plat.settingsStore = store.get();
  QTest::mouseClick(w->tbsOptions, Qt::LeftButton, {}, w->tbsOptions->tabRect(2).center());
  EXPECT_EQ(w->Text1->text().toStdString(), "4");
  Type(w->Text1, "7");
  QTest::mouseClick(w->CmdOKMisc, Qt::LeftButton);
  EXPECT_TRUE(w->IsUnloaded());
  std::ifstream in(folder + "Quorvane/Quorvane.ini");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("SpotMaskRadius=7"), std::string::npos) << text.str();
  ResetProject();  // a new project
  EXPECT_FLOAT_EQ(SpotMaskRadius, 7);

  // A new start with a fresh store.
  plat.settingsStore = nullptr;
  store = std::make_unique<QtPlatform>();
  plat.settingsStore = store.get();
  SpotMaskRadius = 4;
  ForgetStartupSettingsInForce();
  SettingsLoadedFlag = false;
  ResetProject();  // the start's reset reads the settings
  EXPECT_FLOAT_EQ(SpotMaskRadius, 7);
  Menu(fSAED, "mnuOptions")->trigger();
  w = LoadedInstance<frmOptions>();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->tbsOptions, Qt::LeftButton, {}, w->tbsOptions->tabRect(2).center());
  EXPECT_EQ(w->Text1->text().toStdString(), "7");
  QTest::mouseClick(w->CmdCancelHelp, Qt::LeftButton);
  plat.settingsStore = nullptr;
}

class AnalysisPageTest : public OptionsPagesTest {
 protected:
  void TearDown() override {
    for (int16_t i = 1; i <= kMaxMarkers; ++i) {
      Markers(i) = MarkerRecord{};
      MarkerStructures(i) = CrystalStructure{};
    }
    NMarkers = 0;
    NMarkerStructureNames = 0;
    MarkerStructureNames.ReDim(1, 1);
    CellRefinementSelectedStructureIndex = CellRefinementSelectedPhaseNumber = 0;
    ChartInUseFlag = false;
    OptionsPagesTest::TearDown();
  }
  // One marker per structure, each computed from it unless a source is given.
  static void AddPhase(const std::string& structure, int16_t system, const std::string& source = "OnTheFly") {
    ++NMarkers;
    MarkerRecord& m = Markers(NMarkers);
    m = MarkerRecord{};
    m.Name = structure + "_1";
    m.Source = source;
    m.DIndexMax = 2;
    m.WilsonWeight = 4;
    for (auto* a : {&m.Intensity, &m.ALorentz, &m.AGauss, &m.APseudoVoigt}) a->ReDim(1, 2);
    m.IncludePeakFlag.ReDim(1, 2);
    m.NeglectFlag.ReDim(1, 2);
    for (long j = 1; j <= 2; ++j) {
      m.Intensity(j) = 100;
      m.APseudoVoigt(j) = 80.0 * static_cast<double>(j);
      m.IncludePeakFlag(j) = true;
    }
    MarkerStructures(NMarkers).Name = structure;
    MarkerStructures(NMarkers).CrystalSystem = system;
    ++NMarkerStructureNames;
    MarkerStructureNames.ReDimPreserve(NMarkerStructureNames);
    MarkerStructureNames(NMarkerStructureNames) = structure;
  }
  // The program started, then the state the test needs, then the fit page opened.
  frmOptions* OpenFitPage(const std::function<void()>& prepare) {
    StartQuietly();
    prepare();
    Bind(fChart);
    fChart->ShowWindow();
    ChartInUseFlag = true;
    Menu(fChart, "mnuQuantifyFitOptions")->trigger();
    frmOptions* w = LoadedInstance<frmOptions>();
    EXPECT_TRUE(w && w->IsShown());
    return w;
  }
  static void Tab(QTabBar* strip, int index) {
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(index).center());
  }
  // A button takes a click on its box or its caption, not on the space beyond.
  static void ClickBox(QAbstractButton* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  }
  static void ClickLine(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  // The window is the frame's active child and stands in front of every other.
  static void ExpectInFront(QtChildWindow* window, const char* when) {
    QMdiArea* area = fMainMD->Workspace();
    EXPECT_EQ(area->activeSubWindow(), window->SubWindow()) << when;
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), window->SubWindow()) << when;
  }
};

TEST_F(AnalysisPageTest, DecompositionSwitchesOffWhatItCannotVaryAndTellsAll) {
  frmOptions* w = OpenFitPage([] {
    AddPhase("Cu", kCubic);
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    DynamicNeededFlag = true;
    VaryGrainSizeFlag = CommonGrainSizeForAllFlag = true;
    GrainSizePerStructureFlag = false;
    StoreDWChoice(DWChoice::OnePerStructure);
    VaryCellParametersFlag = true;
    VaryaCellFlag.fill(false);
    VaryaCellFlag[1] = true;
  });
  ASSERT_NE(w, nullptr);
  Tab(w->tbsGeneralFit, 1);
  EXPECT_TRUE(w->OptPhaseAnalysis->isChecked());
  EXPECT_FALSE(w->CmdCopyRelintToMarker->isEnabled());
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::OK, kCellSwitchedOff);
  ClickCaption(w->OptPatternDecomposition);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0], std::string(kGrainSwitchedOff) + "\r\n" + kDWSwitchedOff + "\r\n" + kCellSwitchedOff);
  EXPECT_FALSE(PhaseAnalysisOrStructureRefinementActiveFlag);
  EXPECT_TRUE(VaryAmplitudesFlag);
  EXPECT_FALSE(VaryGrainSizeFlag || CommonGrainSizeForAllFlag || ApplyDWFlag || VaryDWFlag || CommonDWPerStructureFlag);
  EXPECT_FALSE(VaryCellParametersFlag);
  EXPECT_TRUE(w->OptGrain[0]->isChecked());
  EXPECT_TRUE(w->OptDW[0]->isChecked());
  EXPECT_FALSE(w->ChkRefineCellParameters->isChecked());
  EXPECT_TRUE(w->CmdCopyRelintToMarker->isEnabled());
  EXPECT_TRUE(w->OptPeakPosIndividual->isEnabledTo(w->PicGeneralFit[2]));

  // The decomposed amplitudes become the marker's intensities, once.
  QTest::mouseClick(w->CmdCopyRelintToMarker, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(Markers(1).Intensity(1), 20);
  EXPECT_DOUBLE_EQ(Markers(1).Intensity(2), 40);
  EXPECT_FALSE(w->CmdCopyRelintToMarker->isEnabled());

  // Phase analysis with a marker read from a file falls back to decomposition.
  AddPhase("Fe", kCubic, "EDM");
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::OK, "Fe_1 is type of EDM");
  ClickCaption(w->OptPhaseAnalysis);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_NE(plat.messages[0].find("Fe_1 is type of EDM"), std::string::npos) << plat.messages[0];
  EXPECT_TRUE(w->OptPatternDecomposition->isChecked());
  EXPECT_FALSE(PhaseAnalysisOrStructureRefinementActiveFlag);
  w->CmdCancelFitParameters->click();
}

TEST_F(AnalysisPageTest, CellBoxesFollowTheChosenStructure) {
  frmOptions* w = OpenFitPage([] {
    AddPhase("Cu", kCubic);
    AddPhase("Ti", kHexagonal);
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    VaryCellParametersFlag = false;
    VaryaCellFlag.fill(false);
    KeepAllPositionsFixedFlag = false;
    FitIndividualPositionsFlag = false;
  });
  ASSERT_NE(w, nullptr);
  Tab(w->tbsGeneralFit, 1);
  Tab(w->tbsRefinement, 2);
  ASSERT_EQ(w->LstStructuresForCellRefinement->count(), 2);
  for (QCheckBox* box : w->ChkRefinea) EXPECT_FALSE(box->isEnabled());

  // Without a structure the switch does not stay on.
  plat.AnswerMsgBox(MsgResult::OK, "Select a Structure first for refinement");
  ClickBox(w->ChkRefineCellParameters);
  EXPECT_TRUE(plat.SawMessage("Select a Structure first for refinement"));
  EXPECT_FALSE(w->ChkRefineCellParameters->isChecked());
  EXPECT_FALSE(VaryCellParametersFlag);

  ClickLine(w->LstStructuresForCellRefinement, 1);
  EXPECT_EQ(CellRefinementSelectedPhaseNumber, 2);
  const bool hexagonal[] = {true, false, true, false, false, false};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(w->ChkRefinea[i]->isEnabled(), hexagonal[i]) << i;
  ClickBox(w->ChkRefinea[2]);
  EXPECT_TRUE(VaryaCellFlag[3]);
  // A cubic cell refines a alone: the c chosen before is cleared.
  ClickLine(w->LstStructuresForCellRefinement, 0);
  EXPECT_EQ(CellRefinementSelectedPhaseNumber, 1);
  EXPECT_FALSE(w->ChkRefinea[2]->isEnabled());
  EXPECT_FALSE(w->ChkRefinea[2]->isChecked());
  EXPECT_FALSE(VaryaCellFlag[3]);
  ClickBox(w->ChkRefinea[0]);

  // The cell moves the lines: the camera constant is kept.
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::OK, "Camera lenght is assumed to be calibrated");
  ClickBox(w->ChkRefineCellParameters);
  EXPECT_TRUE(VaryCellParametersFlag);
  EXPECT_TRUE(plat.SawMessage("Camera lenght is assumed to be calibrated"));
  EXPECT_TRUE(w->OptKeepPosFixed->isChecked());
  QTest::mouseClick(w->CmdOKFitParameters, Qt::LeftButton);
  EXPECT_TRUE(w->IsUnloaded());
  EXPECT_TRUE(KeepAllPositionsFixedFlag);
  EXPECT_TRUE(VaryaCellFlag[1]);
  EXPECT_FALSE(VaryaCellFlag[3]);
  EXPECT_EQ(CellRefinementSelectedPhaseName, "Cu_1");
}

TEST_F(AnalysisPageTest, LimitsSwitchAndBoxes) {
  frmOptions* w = OpenFitPage([] {
    EnableLimitSettingFlag = false;
    MinPeakPos = MaxPeakPos = 3;
    FitIndividualPositionsFlag = true;
    KeepAllPositionsFixedFlag = false;
    PhaseAnalysisOrStructureRefinementActiveFlag = false;
  });
  ASSERT_NE(w, nullptr);
  QAction* cont = fChart->MenuEntry("mnuQuantifyContinue");
  ASSERT_NE(cont, nullptr);
  cont->setEnabled(true);
  for (QLineEdit* box : w->TxtLimit) EXPECT_FALSE(box->isEnabled());
  // The strip does not bring the limits page into view; its controls are driven as they
  // stand, with the page enabled.
  w->PicGeneralFit[4]->setEnabled(true);
  w->ChkLimits->click();
  EXPECT_TRUE(EnableLimitSettingFlag);
  EXPECT_FLOAT_EQ(MinPeakPos, 2) << "the switch puts the fit's starting limits in place";
  EXPECT_EQ(w->TxtLimit[2]->text().toStdString(), "3");
  EXPECT_TRUE(w->TxtLimit[2]->isEnabled());
  EXPECT_FALSE(w->TxtLimit[0]->isEnabled()) << "positions adjusted one by one";
  EXPECT_TRUE(w->TxtLimit[7]->isEnabled());
  // Typing the bound it has changes nothing.
  Type(w->TxtLimit[4], "0");
  EXPECT_TRUE(cont->isEnabled());
  Type(w->TxtLimit[7], "2,5");
  EXPECT_FLOAT_EQ(MaxPeakWidth, 2.5f);
  EXPECT_FALSE(cont->isEnabled());
  EXPECT_EQ(plat.statusText, kLimitsChangedStatus);
  Tab(w->tbsGeneralFit, 2);
  ClickBox(w->OptKeepPosFixed);
  EXPECT_FALSE(w->TxtLimit[2]->isEnabledTo(w->PicGeneralFit[4]));
  EXPECT_FALSE(w->TxtLimit[0]->isEnabledTo(w->PicGeneralFit[4]));
  ClickBox(w->OptPeakPosIndividual);
  EXPECT_TRUE(w->TxtLimit[2]->isEnabledTo(w->PicGeneralFit[4]));
  // A lower width limit above the upper one is refused, with a word, and nothing is stored.
  w->PicGeneralFit[4]->setEnabled(true);
  const float lowerWidth = MinPeakWidth;
  const std::string lowerText = w->TxtLimit[6]->text().toStdString();
  Type(w->TxtLimit[6], "1000");
  QTest::mouseClick(w->CmdOKFitParameters, Qt::LeftButton);
  EXPECT_FALSE(w->IsUnloaded());
  EXPECT_EQ(w->LabelWarn->text().toStdString(),
            "Width, lower limit [1/nm]: is above the upper limit of the width (2.5). Please correct");
  Type(w->TxtLimit[6], lowerText);
  EXPECT_FLOAT_EQ(MinPeakWidth, lowerWidth);
  QTest::mouseClick(w->CmdOKFitParameters, Qt::LeftButton);
  EXPECT_TRUE(w->IsUnloaded());
  EXPECT_FLOAT_EQ(MinPeakPos, 3) << "the OK stores what the boxes show";
  EXPECT_FLOAT_EQ(MaxPeakWidth, 2.5f);
  EXPECT_TRUE(EnableLimitSettingFlag);
  EnableLimitSettingFlag = false;
}

TEST_F(AnalysisPageTest, PeakShapeAndWidthControlsStoreOneMapping) {
  frmOptions* w = OpenFitPage([] {
    R_to_QConst = 0.02;
    WidthFormulaGaussA = 10.3;
    PeakShapeDescription = "Pseudo-Voigt";
    VaryWidthFlag = true;
    VaryWeigthOfGaussFlag = true;
    StoreWidthModel(WidthModel::OneForAllPeaks);
  });
  ASSERT_NE(w, nullptr);
  Tab(w->tbsGeneralFit, 2);
  EXPECT_FALSE(w->FrmWidthFunction->isVisible());
  EXPECT_FALSE(w->ChkManipulateWidths->isEnabled());
  // The controls kept for formulas per structure sit in the hidden formula frame.
  for (QWidget* c : std::initializer_list<QWidget*>{w->TxtGaussInFormula, w->CmdFormulaApply, w->CmdLoadFormulaWidth,
                                                    w->CmdSaveFormulaWidth})
    EXPECT_EQ(c->parentWidget(), w->FrmWidthFunction) << c->objectName().toStdString();
  EXPECT_EQ(w->LbllWG[0]->text().toStdString(), "0.21");
  EXPECT_DOUBLE_EQ(WidthFormulaGaussA, 10.3) << "showing the tab reads nothing back";

  ClickCaption(w->OptNOTVaryWidth);
  EXPECT_FALSE(VaryWidthFlag || VaryWidthWithFormulaFlag || VaryWeigthOfGaussFlag);
  EXPECT_FALSE(w->ChckVaryWeigthOfGauss->isChecked() || w->ChckVaryWeigthOfGauss->isEnabled());
  ClickCaption(w->OptGauss);
  EXPECT_EQ(PeakShapeDescription, "Gaussian");
  ClickCaption(w->OptPseudoVoigt);
  EXPECT_TRUE(w->OptDifferentWidthGaussLorentz->isEnabled());
  EXPECT_FALSE(w->ChckVaryWeigthOfGauss->isEnabled()) << "widths are not varied";
  ClickCaption(w->OptDifferentWidthGaussLorentz);
  EXPECT_TRUE(DifferentGaussLorentzWidthFlag);
  ClickCaption(w->OptVaryWidth);
  EXPECT_TRUE(VaryWidthFlag);
  EXPECT_FALSE(VaryWidthWithFormulaFlag);
  EXPECT_TRUE(w->ChckVaryWeigthOfGauss->isEnabled());
  ClickBox(w->OptWidthModel[static_cast<size_t>(WidthModel::OnePerStructure)]);
  EXPECT_TRUE(DifferentWidthPerStructureFlag);
  EXPECT_EQ(WidthModelFromSettings(), WidthModel::OnePerStructure);
  ClickBox(w->OptWidthModel[static_cast<size_t>(WidthModel::OneForAllPeaks)]);
  EXPECT_FALSE(DifferentWidthPerStructureFlag || DifferentWidthPerMarkerFlag || IndependentWidthsFlag);
  QTest::mouseClick(w->CmdOKFitParameters, Qt::LeftButton);
  EXPECT_TRUE(w->IsUnloaded());
  EXPECT_EQ(PeakShapeDescription, "Pseudo-Voigt");
  EXPECT_TRUE(DifferentGaussLorentzWidthFlag);
  EXPECT_DOUBLE_EQ(WidthFormulaGaussA, 10.3);
}

// A structure of P -1 written to the structure folder as the structure window saves it:
// Fe on the general position 2 i and O on the centre of symmetry 1 a.
void WriteTriclinicStructure(const std::string& path) {
  ControlEventsEnabled = true;  // as the user finds the window
  // A fresh window: an earlier test may have left a structure in it.
  UnloadInstance<frmStructureDef>();
  CurrentStructure = CrystalStructure{};
  InitStructure(CurrentStructure);
  frmStructureDef* w = TheInstance<frmStructureDef>();
  auto pick = [](QComboBox* combo, const char* startOfText) {
    const int i = combo->findText(startOfText, Qt::MatchStartsWith);
    ASSERT_GE(i, 0) << startOfText;
    combo->setCurrentIndex(i);
    emit combo->activated(i);
  };
  w->TxtStructure->setText("FeO_1");
  pick(w->CmbBravais, "Triclinic");
  pick(w->CmbSG, "2 ");
  const char* cell[] = {"4", "5", "6", "80", "85", "95"};
  for (size_t i = 0; i < 6; ++i) w->TxtLattice[i]->setText(cell[i]);
  const char* sites[][5] = {{"Fe", "2 i", "0.1", "0.2", "0.3"}, {"O ", "1 a", "0", "0", "0"}};
  for (const auto& site : sites) {
    pick(w->CmbElement, site[0]);
    pick(w->CmbWickoff, site[1]);
    for (size_t k = 0; k < 3; ++k) w->TxtPos[k]->setText(site[k + 2]);
    w->CmdAddToList->click();
  }
  ASSERT_EQ(CurrentStructure.NPositions, 3);
  WriteStructureFile(path, CurrentStructure);
  UnloadInstance<frmStructureDef>();
  CurrentStructure = CrystalStructure{};
  InitStructure(CurrentStructure);
}

// A structure written to `path` through the structure window: its crystal system, space
// group (the number that starts the group's entry), cell and sites (element, Wyckoff
// entry, coordinates as typed).
struct TypedSite {
  std::string element, wyckoff, x, y, z;
};
void WriteStructureThroughWindow(const std::string& path, const std::string& name, const char* system,
                                 const std::string& group, const std::array<std::string, 6>& cell,
                                 const std::vector<TypedSite>& sites) {
  ControlEventsEnabled = true;
  UnloadInstance<frmStructureDef>();
  CurrentStructure = CrystalStructure{};
  InitStructure(CurrentStructure);
  frmStructureDef* w = TheInstance<frmStructureDef>();
  auto pick = [](QComboBox* combo, const std::string& startOfText) {
    const int i = combo->findText(QString::fromStdString(startOfText), Qt::MatchStartsWith);
    ASSERT_GE(i, 0) << startOfText;
    combo->setCurrentIndex(i);
    emit combo->activated(i);
  };
  w->TxtStructure->setText(QString::fromStdString(name));
  pick(w->CmbBravais, system);
  pick(w->CmbSG, group + " ");
  for (size_t i = 0; i < 6; ++i) w->TxtLattice[i]->setText(QString::fromStdString(cell[i]));
  for (const TypedSite& site : sites) {
    pick(w->CmbElement, site.element);
    pick(w->CmbWickoff, site.wyckoff);
    const std::string xyz[3] = {site.x, site.y, site.z};
    for (size_t k = 0; k < 3; ++k) w->TxtPos[k]->setText(QString::fromStdString(xyz[k]));
    w->CmdAddToList->click();
  }
  WriteStructureFile(path, CurrentStructure);
  UnloadInstance<frmStructureDef>();
  CurrentStructure = CrystalStructure{};
  InitStructure(CurrentStructure);
}

// The options page's "Check if refinable" against spglib (tools/gen_refinability_expected.py):
// a coordinate is free exactly when the moved site keeps its Wyckoff letter. A site on the
// mirror z = 0 of Pbam keeps z = 0; the sites of wurtzite have z free and x, y fixed.
TEST_F(AnalysisPageTest, RefinabilityAgreesWithSpglib) {
  struct Case {
    std::string name, system, group;
    std::array<std::string, 6> cell;
    std::vector<TypedSite> sites;
    std::vector<std::array<int, 3>> checks;  // site, coordinate, refinable
  };
  std::vector<Case> cases;
  {
    const char* data = std::getenv("QV_TEST_DATA");
    std::ifstream in(std::string(data ? data : "tests/data") + "/options/refinability.txt");
    ASSERT_TRUE(in);
    std::string line;
    const auto typed = [](double v) {
      if (std::abs(v - 1.0 / 3) < 1e-6) return std::string("1/3");
      if (std::abs(v - 2.0 / 3) < 1e-6) return std::string("2/3");
      return NumText(v);
    };
    while (std::getline(in, line)) {
      std::istringstream ss(line);
      std::string tag;
      ss >> tag;
      if (tag == "case") {
        Case c;
        int sg = 0;
        ss >> c.name >> sg;
        for (auto& v : c.cell) ss >> v;
        c.group = std::to_string(sg);
        c.system = sg <= 2 ? "Triclinic" : sg <= 74 ? "Orthorhombic" : "Hexagonal";
        cases.push_back(c);
      } else if (tag == "site") {
        int z = 0;
        std::string symbol, letter;
        double x, y, zz;
        ss >> z >> symbol >> x >> y >> zz >> letter;
        (void)z;
        Case& c = cases.back();
        const std::string multiplicity = letter == "i" && c.group == "2" ? "2" : letter == "a" && c.group == "2" ? "1"
                                         : c.group == "55"                ? (letter == "i" ? "8" : "4")
                                                                          : "2";
        c.sites.push_back({symbol, multiplicity + " " + letter, typed(x), typed(y), typed(zz)});
      } else if (tag == "check") {
        std::array<int, 3> k{};
        ss >> k[0] >> k[1] >> k[2];
        cases.back().checks.push_back(k);
      }
    }
  }
  ASSERT_EQ(cases.size(), 3u);
  frmOptions* w = OpenFitPage([&] {
    for (const Case& c : cases) {
      AddPhase(c.name, c.group == "2" ? kTriclinic : c.group == "55" ? kOrthorhombic : kHexagonal);
      WriteStructureThroughWindow(Drive_structure + Path_structure + c.name + ".str", c.name, c.system.c_str(),
                                  c.group, c.cell, c.sites);
    }
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    RefinementSelectedPhaseNumber = RefinementSelectedPositionNumber = RefinementSelectedCoordinateType = 0;
  });
  ASSERT_NE(w, nullptr);
  Tab(w->tbsGeneralFit, 1);
  Tab(w->tbsRefinement, 3);
  for (size_t ci = 0; ci < cases.size(); ++ci) {
    const Case& c = cases[ci];
    ClickLine(w->LstStructuresForAtomicPositions, static_cast<int>(ci));
    ASSERT_EQ(RefinementSelectedPhaseNumber, static_cast<int16_t>(ci + 1)) << c.name;
    // The list order of the sites: a tested site goes to the end.
    std::vector<int> order;
    for (size_t s = 0; s < c.sites.size(); ++s) order.push_back(static_cast<int>(s + 1));
    ASSERT_EQ(w->LstShortListOfPositions->count(), static_cast<int>(order.size())) << c.name;
    for (const auto& [site, coordinate, refinable] : c.checks) {
      const int row = static_cast<int>(std::find(order.begin(), order.end(), site) - order.begin());
      ClickLine(w->LstShortListOfPositions, row);
      ClickLine(w->LstCoordinateType, coordinate - 1);
      const CrystalStructure before = MarkerStructures(RefinementSelectedPhaseNumber);
      double value = 0;
      for (long i = 1; i <= before.NPositions; ++i)
        if (before.AtomNumber(i) == row + 1) {
          value = coordinate == 1 ? before.xPos(i) : coordinate == 2 ? before.yPos(i) : before.zPos(i);
          break;
        }
      if (!refinable) plat.answerUnscripted = true;  // the window's conflict message and the page's refusal
      QTest::mouseClick(w->CmdIsITRefinable, Qt::LeftButton);
      plat.answerUnscripted = false;
      EXPECT_EQ(AtomicPositionRefinableChecked, refinable == 1) << c.name << " site " << site << " coordinate "
                                                                  << coordinate;
      if (!refinable) {
        EXPECT_TRUE(plat.SawMessage("is not refinable, since changing it's value modifies symmetry"));
      }
      // A moved site comes back at the end of the list; a refused one keeps its place.
      if (refinable) {
        order.erase(order.begin() + row);
        order.push_back(site);
      }
      // The site keeps its coordinate, wherever it stands now.
      const CrystalStructure& after = MarkerStructures(RefinementSelectedPhaseNumber);
      EXPECT_EQ(after.NPositions, before.NPositions) << c.name;
      const int now = static_cast<int>(std::find(order.begin(), order.end(), site) - order.begin()) + 1;
      bool found = false;
      for (long i = 1; i <= after.NPositions && !found; ++i)
        if (after.AtomNumber(i) == now) {
          const double v = coordinate == 1 ? after.xPos(i) : coordinate == 2 ? after.yPos(i) : after.zPos(i);
          EXPECT_NEAR(v, value, 1e-6) << c.name << " site " << site << " coordinate " << coordinate;
          found = true;
        }
      EXPECT_TRUE(found) << c.name << " site " << site;
      plat.messages.clear();
    }
  }
  RefinementSelectedPhaseNumber = RefinementSelectedPositionNumber = RefinementSelectedCoordinateType = 0;
  AtomicPositionRefinableChecked = false;
}

TEST_F(AnalysisPageTest, AtomicCoordinateChosenAndTestedThroughTheStructureWindow) {
  frmOptions* w = OpenFitPage([] {
    AddPhase("FeO", kTriclinic);
    AddPhase("Cu", kCubic, "EDM");
    AddPhase("Ni", kCubic);
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    RefineAtomicPositionsFlag = false;
    RefinementSelectedPhaseNumber = RefinementSelectedPositionNumber = RefinementSelectedCoordinateType = 0;
    AtomicPositionRefinableChecked = false;
    WriteTriclinicStructure(Drive_structure + Path_structure + "FeO.str");
  });
  ASSERT_NE(w, nullptr);
  Tab(w->tbsGeneralFit, 1);
  Tab(w->tbsRefinement, 3);
  ASSERT_TRUE(w->PicRefinement[3]->isVisible());
  ASSERT_EQ(w->LstStructuresForAtomicPositions->count(), 3);
  ASSERT_EQ(w->LstCoordinateType->count(), 3);

  // A phase read from a marker file cannot be refined.
  plat.AnswerMsgBox(MsgResult::OK, "Please correct Markers!");
  ClickLine(w->LstStructuresForAtomicPositions, 1);
  EXPECT_EQ(RefinementSelectedPhaseNumber, 0);
  EXPECT_EQ(w->LstShortListOfPositions->count(), 0);
  // One whose file is missing is asked for; a cancelled dialog leaves the list as it is.
  const std::string missing = Drive_structure + Path_structure + "Ni.str";
  plat.AnswerMsgBox(MsgResult::OK, "Structure NOT found at path:\r\n" + missing + "\r\nLocate it manually!");
  plat.CancelFile();
  plat.AnswerMsgBox(MsgResult::OK, "An error accured during loading attempt of structure. Aborted");
  ClickLine(w->LstStructuresForAtomicPositions, 2);
  EXPECT_EQ(w->LstShortListOfPositions->count(), 0);
  // The phase's structure file gives the positions; the structure window shows it behind
  // the options window, which stays in front and in use.
  ClickLine(w->LstStructuresForAtomicPositions, 0);
  EXPECT_EQ(RefinementSelectedPhaseNumber, 1);
  ASSERT_EQ(w->LstShortListOfPositions->count(), 2);
  EXPECT_EQ(MarkerStructures(1).NPositions, 3);
  QApplication::processEvents();
  ExpectInFront(w, "after the phase was chosen");
  ASSERT_NE(LoadedInstance<frmStructureDef>(), nullptr);
  EXPECT_TRUE(LoadedInstance<frmStructureDef>()->IsShown());

  // Nothing tested while the position is missing.
  plat.AnswerMsgBox(MsgResult::OK, "Position has not been selected for Refinement of atomic positions");
  QTest::mouseClick(w->CmdIsITRefinable, Qt::LeftButton);
  EXPECT_FALSE(AtomicPositionRefinableChecked);

  // z of the general position is free: the site moves and comes back.
  ClickLine(w->LstShortListOfPositions, 0);
  ClickLine(w->LstCoordinateType, 2);
  EXPECT_EQ(RefinementSelectedPositionNumber, 1);
  EXPECT_EQ(RefinementSelectedCoordinateType, 3);
  plat.messages.clear();
  QTest::mouseClick(w->CmdIsITRefinable, Qt::LeftButton);
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_TRUE(AtomicPositionRefinableChecked);
  EXPECT_FLOAT_EQ(OriginalCoordinateValue, 0.3f);
  EXPECT_FLOAT_EQ(RefinedCoordinateValue, 0.3f);
  // The tested site stands last now, and the list and the choice follow it.
  const CrystalStructure& s = MarkerStructures(1);
  ASSERT_EQ(s.NPositions, 3);
  EXPECT_EQ(s.AtomSymbol(1), "O ");
  EXPECT_EQ(s.AtomSymbol(2), "Fe");
  EXPECT_NEAR(s.zPos(2), 0.3, 1e-9);
  EXPECT_EQ(RefinementSelectedPositionNumber, 2);
  EXPECT_EQ(w->LstShortListOfPositions->currentRow(), 1);
  QApplication::processEvents();
  ExpectInFront(w, "after the test in the structure window");
  // The user turns to the chart: the options window stays in front of it while open.
  fChart->BringToFront();
  QApplication::processEvents();
  EXPECT_EQ(fMainMD->Workspace()->activeSubWindow(), fChart->SubWindow());
  EXPECT_EQ(fMainMD->Workspace()->subWindowList(QMdiArea::StackingOrder).last(), w->SubWindow());
  w->BringToFront();

  // x of the centre of symmetry is fixed: told, and the site keeps it.
  ClickLine(w->LstShortListOfPositions, 0);
  EXPECT_FALSE(AtomicPositionRefinableChecked);
  ClickLine(w->LstCoordinateType, 0);
  plat.AnswerMsgBox(MsgResult::OK, "The selected coodinate of the selected position is not refinable");
  QTest::mouseClick(w->CmdIsITRefinable, Qt::LeftButton);
  EXPECT_FALSE(AtomicPositionRefinableChecked);
  EXPECT_EQ(MarkerStructures(1).NPositions, 3);
  EXPECT_EQ(MarkerStructures(1).xPos(1), 0);
  EXPECT_EQ(RefinementSelectedPositionNumber, 1);

  // The OK tests a coordinate not yet tested itself, and stores the choice.
  ClickLine(w->LstShortListOfPositions, 1);
  ClickLine(w->LstCoordinateType, 1);
  ClickBox(w->ChkRefineAtomicPositions);
  EXPECT_TRUE(RefineAtomicPositionsFlag);
  plat.messages.clear();
  QTest::mouseClick(w->CmdOKFitParameters, Qt::LeftButton);
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_TRUE(w->IsUnloaded());
  EXPECT_TRUE(AtomicPositionRefinableChecked);
  EXPECT_FLOAT_EQ(RefinedCoordinateValue, 0.2f);
  EXPECT_EQ(PositionRefinementMarkerName, "FeO_1");
  EXPECT_FALSE(static_cast<bool>(FitOptionsHooks.CheckPositionRefinable));
  RefineAtomicPositionsFlag = AtomicPositionRefinableChecked = false;
  RefinementSelectedPhaseNumber = RefinementSelectedPositionNumber = RefinementSelectedCoordinateType = 0;
}

// A number refused by OK is told on the page in view of the options window, which stays in
// front and in use with what was typed.
TEST_F(AnalysisPageTest, ARefusedNumberIsToldInTheWindowThatStaysInFront) {
  frmOptions* w = OpenFitPage([] {
    AddPhase("Cu", kCubic);
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    MaxIterations = 500;
    PrintLongReportFlag = false;
  });
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  ClickBox(w->ChkPrintLongReport);
  w->TxtNMaxIter->selectAll();
  QTest::keyClicks(w->TxtNMaxIter, "100000");
  QTest::mouseClick(w->CmdOKFitParameters, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(w->IsUnloaded());
  EXPECT_TRUE(w->FrmWarn->isVisible());
  EXPECT_NE(w->LabelWarn->text().toStdString().find("32767"), std::string::npos) << w->LabelWarn->text().toStdString();
  ExpectInFront(w, "after the refusal");
  EXPECT_EQ(w->TxtNMaxIter->text(), "100000");
  // Corrected, the page is stored with the other change made with it.
  w->TxtNMaxIter->selectAll();
  QTest::keyClicks(w->TxtNMaxIter, "800");
  QTest::mouseClick(w->CmdOKFitParameters, Qt::LeftButton);
  EXPECT_TRUE(w->IsUnloaded());
  EXPECT_EQ(MaxIterations, 800);
  EXPECT_TRUE(PrintLongReportFlag);
  PrintLongReportFlag = false;
}

// The list names structures: a line selects the first marker computed from its structure,
// whatever the marker's place; a name that would leave the structure folder is refused and
// an empty structure file stays where it is.
TEST_F(AnalysisPageTest, StructureLineSelectsItsFirstMarker) {
  frmOptions* w = OpenFitPage([] {
    AddPhase("Ni", kCubic);
    AddPhase("FeO", kTriclinic);
    AddPhase("../FeO", kTriclinic);
    // A second marker of the first structure: the list keeps one line per structure.
    ++NMarkers;
    Markers(NMarkers) = Markers(1);
    MarkerStructures(NMarkers) = MarkerStructures(1);
    std::swap(Markers(2), Markers(NMarkers));
    std::swap(MarkerStructures(2), MarkerStructures(NMarkers));
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    RefinementSelectedPhaseNumber = RefinementSelectedPositionNumber = RefinementSelectedCoordinateType = 0;
    WriteTriclinicStructure(Drive_structure + Path_structure + "FeO.str");
    std::ofstream(Drive_structure + Path_structure + "Ni.str");  // empty
  });
  ASSERT_NE(w, nullptr);
  Tab(w->tbsGeneralFit, 1);
  Tab(w->tbsRefinement, 3);
  ASSERT_EQ(w->LstStructuresForAtomicPositions->count(), 3);
  EXPECT_EQ(MarkerStructures(2).Name, "Ni");
  EXPECT_EQ(MarkerStructures(4).Name, "FeO");

  ClickLine(w->LstStructuresForAtomicPositions, 1);  // "FeO": marker 4, not marker 2
  EXPECT_EQ(RefinementSelectedPhaseNumber, 4);
  EXPECT_EQ(w->LstShortListOfPositions->count(), 2);

  plat.AnswerMsgBox(MsgResult::OK, "<< cannot name a file of the structure folder");
  ClickLine(w->LstStructuresForAtomicPositions, 2);  // "../FeO"
  EXPECT_EQ(RefinementSelectedPhaseNumber, 0);
  EXPECT_EQ(w->LstShortListOfPositions->count(), 0);

  // An empty file is asked for again and left in the folder.
  const std::string empty = Drive_structure + Path_structure + "Ni.str";
  plat.AnswerMsgBox(MsgResult::OK, "Structure NOT found at path:\r\n" + empty);
  plat.CancelFile();
  plat.AnswerMsgBox(MsgResult::OK, "An error accured during loading attempt of structure. Aborted");
  ClickLine(w->LstStructuresForAtomicPositions, 0);
  EXPECT_EQ(RefinementSelectedPhaseNumber, 1);
  EXPECT_TRUE(std::filesystem::exists(empty));
  RefinementSelectedPhaseNumber = 0;
}

}  // namespace
}  // namespace qv::test
