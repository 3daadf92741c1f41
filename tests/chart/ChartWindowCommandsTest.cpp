// The distribution window's own commands reached from its menus and its peak-and-valley
// frame: the Show dialog, the hints switch, the two display switches, and the test of the
// picked peak and valley.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "ChartWindowFixture.h"
#include "app/QtShell.h"
#include "chart/ChartWindows.h"
#include "chart/frmShow.h"
#include "app/QtLayout.h"
#include "sample/frmSample.h"
#include "state/ImageFilesState.h"
#include "state/SampleState.h"
#include "common/Messages.h"

#include <filesystem>
#include <fstream>

namespace qv::test {
namespace {

class ChartWindowCommandsTest : public ChartWindowTest {
 protected:
  void TearDown() override {
    window.reset();
    DestroyAllWindows();  // the Show dialog
    ChartWindowTest::TearDown();
  }
};

TEST_F(ChartWindowCommandsTest, ShowOpensTheCurveChoice) {
  Menu("mnuShowSelect")->trigger();
  ASSERT_NE(fShow, nullptr);
  EXPECT_TRUE(fShow->IsShown());
  EXPECT_TRUE(fShow->isEnabled());
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(ChartWindowCommandsTest, HintsSwitchAndHideHints) {
  HintActiveFlag = false;
  frmChart& w = Window();
  Menu("mnuHelpHint")->trigger();
  EXPECT_TRUE(HintActiveFlag);
  EXPECT_TRUE(Menu("mnuHelpHint")->isChecked());
  EXPECT_FALSE(w.Check1->isChecked());
  EXPECT_TRUE(w.FrmWarn->isVisibleTo(&w));
  // "Hide Hints" with the box set switches them off.
  w.Check1->setChecked(true);
  w.CmdHide->click();
  EXPECT_FALSE(HintActiveFlag);
  EXPECT_FALSE(Menu("mnuHelpHint")->isChecked());
  EXPECT_FALSE(w.FrmWarn->isVisibleTo(&w));
  Menu("mnuHelpHint")->trigger();
  Menu("mnuHelpHint")->trigger();
  EXPECT_FALSE(HintActiveFlag);
  EXPECT_TRUE(w.Check1->isChecked());
  EXPECT_FALSE(w.FrmWarn->isVisibleTo(&w));
}

TEST_F(ChartWindowCommandsTest, DisplaySwitchesFollowTheirCheckMarks) {
  ShowForbiddenFlag = false;
  Menu("mnuShowForbidden")->trigger();
  EXPECT_TRUE(ShowForbiddenFlag);
  EXPECT_TRUE(Menu("mnuShowForbidden")->isChecked());
  Menu("mnuShowForbidden")->trigger();
  EXPECT_FALSE(ShowForbiddenFlag);

  ShowNormalizedFlag = false;
  YAxisAuto = true;
  FullScaleValue = 4096;
  Menu("mnuShowCommonFullScale")->trigger();
  EXPECT_TRUE(ShowNormalizedFlag);
  EXPECT_FALSE(YAxisAuto);
  EXPECT_EQ(YMaxManual, 4096);
  EXPECT_TRUE(Menu("mnuShowCommonFullScale")->isChecked());
  Menu("mnuShowCommonFullScale")->trigger();
  EXPECT_FALSE(ShowNormalizedFlag);
  EXPECT_TRUE(YAxisAuto);
  EXPECT_FALSE(Menu("mnuShowCommonFullScale")->isChecked());
  EXPECT_TRUE(Window().isEnabled());
}

TEST_F(ChartWindowCommandsTest, PickedPeakAndValleyAreTested) {
  struct Case {
    int peak, valley;
    double peakValue, valleyValue;
    std::vector<const char*> messages;
  };
  const Case cases[] = {
      {120, 123, 50, 10, {"Your peak and valley are closer than 5 channels."}},
      {120, 125, 50, 10, {}},
      {120, 140, 50, 80, {"Your 'Peak' (50) value is not higher than the 'Valley' (80). Please reselect"}},
      {120, 140, 50, 50, {"Your 'Peak' (50) value is not higher than the 'Valley' (50)."}},
      {118, 119, 10, 20, {"Your peak and valley are closer", "Your 'Peak' (10) value is not higher"}},
  };
  frmChart& w = Window();
  SetCurves({"Gross"});
  Rdim = 200;
  Gross.ReDim(1, Rdim);
  for (const Case& c : cases) {
    plat.messages.clear();
    Gross(c.peak) = c.peakValue;
    Gross(c.valley) = c.valleyValue;
    for (const char* m : c.messages) plat.AnswerMsgBox(MsgResult::OK, m);
    w.GetManualPositions();
    DoubleClick(1, c.peak);
    DoubleClick(1, c.valley);
    EXPECT_EQ(plat.messages.size(), c.messages.size()) << c.peak << "/" << c.valley;
    // A failed test starts the pick again; only a pair that passes both gives the buttons.
    EXPECT_EQ(PBIndex, c.messages.empty() ? 2 : 0) << c.peak << "/" << c.valley;
    EXPECT_EQ(w.TxtPeak->text().isEmpty(), !c.messages.empty());
    EXPECT_EQ(w.CmdRefine->isEnabled(), c.messages.empty()) << c.peak << "/" << c.valley;
    EXPECT_EQ(w.CmdReselect->isEnabled(), c.messages.empty()) << c.peak << "/" << c.valley;
    EXPECT_TRUE(PBSelectionActive);
    Gross(c.peak) = Gross(c.valley) = 0;
  }
  // The Reselect button starts again.
  w.CmdReselect->click();
  EXPECT_EQ(PBIndex, 0);
  EXPECT_FALSE(w.CmdRefine->isEnabled());
}

TEST_F(ChartWindowCommandsTest, SaveImageOfGraphWritesTheChartAndKeepsItsFolder) {
  SetCurves({"Gross"});
  PatternTitle = "ring";
  Drive_output.clear();
  Path_output = TempDir();
  plat.CancelFile("Save as ...");
  Menu("mnuFileSaveImageGraph")->trigger();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_TRUE(plat.messages.empty());

  const std::string folder = TempDir() + "charts/";
  std::filesystem::create_directories(folder);
  plat.AnswerFile(folder + "ring_Chart.bmp", 2, "Save as ...");
  plat.AnswerMsgBox(MsgResult::No, "Do you also want to save the Working Environment ?");
  Menu("mnuFileSaveImageGraph")->trigger();
  EXPECT_FALSE(ErrorOccurred);
  std::ifstream bmp(folder + "ring_Chart.bmp", std::ios::binary);
  char magic[2] = {};
  bmp.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");
  EXPECT_EQ(Drive_output + Path_output, folder);
  EXPECT_FALSE(std::filesystem::exists(folder + "ring_Chart.bmp.qvtmp"));
}

TEST_F(ChartWindowCommandsTest, TheOutputFolderIsTheFolderOfTheSavedPicture) {
  SetCurves({"Gross"});
  PatternTitle = "ring";
  std::string deep = TempDir();
  for (int level = 1; level <= 12; ++level) deep += "level" + std::to_string(level) + "/";
  const std::string dotted = TempDir() + "run.7/";
  // Any extension, or none, and any depth: the folder is what lies before the name.
  const std::pair<std::string, std::string> cases[] = {
      {deep, "ring_Chart.bmp"}, {dotted, "grain.jpeg"}, {dotted, "grain"}, {TempDir(), "x.b"}};
  for (const auto& [folder, name] : cases) {
    std::filesystem::create_directories(folder);
    Drive_output.clear();
    Path_output = TempDir();
    plat.AnswerFile(folder + name, 2, "Save as ...");
    plat.AnswerMsgBox(MsgResult::Cancel, "Do you also want to save the Working Environment ?");
    Menu("mnuFileSaveImageGraph")->trigger();
    EXPECT_FALSE(ErrorOccurred) << name;
    EXPECT_EQ(Drive_output + Path_output, folder) << name;
    EXPECT_TRUE(std::filesystem::exists(folder + name)) << name;
  }
  // A folder typed into the dialog that does not exist: the message, and the dialog again.
  Drive_output.clear();
  Path_output = TempDir();
  plat.AnswerFile(TempDir() + "no such folder/ring_Chart.bmp", 2, "Save as ...");
  plat.AnswerMsgBox(MsgResult::OK, "Select output Drive and Path. Default (" + TempDir() + ") seems NOT to exist.");
  plat.AnswerFile(dotted + "second.bmp", 2, "Save as ...");
  plat.AnswerMsgBox(MsgResult::No, "Do you also want to save the Working Environment ?");
  Menu("mnuFileSaveImageGraph")->trigger();
  EXPECT_TRUE(std::filesystem::exists(dotted + "second.bmp"));
  EXPECT_EQ(Drive_output + Path_output, dotted);
}

TEST_F(ChartWindowCommandsTest, HelpOpensTheHelpFileOrSaysWhatIsMissing) {
  plat.programFolder = TempDir() + "program/";
  std::filesystem::create_directories(plat.programFolder);
  const std::string help = plat.programFolder + "Quorvane.hlp";
  // No help file: the message says it is not installed, and no viewer is started.
  plat.AnswerMsgBox(MsgResult::OK, "The help file is not installed: there is no " + help + ".");
  Menu("mnuHelpContents")->trigger();
  EXPECT_TRUE(plat.helpRequests.empty());
  // With the file: the contents, then the topic of the keyword "data".
  std::ofstream(help) << "help";
  Menu("mnuHelpContents")->trigger();
  Menu("mnuHelpIndex")->trigger();
  const std::vector<std::pair<std::string, std::string>> expected = {{help, ""}, {help, "data"}};
  EXPECT_EQ(plat.helpRequests, expected);
  EXPECT_EQ(plat.messages.size(), 1u);
  // A desktop without a viewer for it is told.
  plat.helpViewerAvailable = false;
  plat.AnswerMsgBox(MsgResult::OK, "Error in starting Help Error 5 : there is no viewer for the help file " + help);
  Menu("mnuHelpIndex")->trigger();
  EXPECT_EQ(plat.messages.size(), 2u);
}

TEST_F(ChartWindowCommandsTest, DefineNewSampleOpensTheNamedSampleWindow) {
  QAction* item = Menu("mnuStructureSample");
  ASSERT_TRUE(item->isEnabled());
  // Without the sample window the command says so.
  SampleWindowHooks = {};
  plat.AnswerMsgBox(MsgResult::OK, NotAvailableText("Define new Sample"));
  item->trigger();
  RegisterSampleWindows();
  plat.AnswerInput(std::string("Layered film"), "Give name for the complex structure !");
  item->trigger();
  frmSample* sample = LoadedInstance<frmSample>();
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(ComplexStructureName, "Layered film");
  EXPECT_EQ(S(sample->FrmComplexStructure->title()), "Complex Structure : Layered film");
  // Again while it is open: a new window on a new, empty complex structure, under the
  // name asked for again.
  plat.AnswerInput(std::string("Second film"), "Give name for the complex structure !");
  item->trigger();
  frmSample* again = LoadedInstance<frmSample>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(ComplexStructureName, "Second film");
  EXPECT_EQ(S(again->FrmComplexStructure->title()), "Complex Structure : Second film");
  EXPECT_EQ(NLayers, 0);
  again->Unload();
  SampleWindowHooks = {};
}

}  // namespace
}  // namespace qv::test
