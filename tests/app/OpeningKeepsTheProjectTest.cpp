// Opening a pattern from the pattern window's File menu in the started program: a cancel
// or a file that cannot be read leaves the project as it was (the picture, its arrays,
// the record, the windows and the menus); a file that is read replaces it.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "app/ShellFixture.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartWindow.h"
#include <qcustomplot.h>

#include "chart/AxisDialog.h"
#include "chart/QtChartControl.h"
#include "chart/frmAxis.h"
#include "chart/frmChart.h"
#include "imagefiles/ImageTestSupport.h"
#include "imagefiles/ReaderSupport.h"
#include "imagefiles/PatternOpening.h"
#include "imagefiles/QtImageDialogs.h"
#include "imagefiles/frmRawReader.h"
#include "imagefiles/frmRealRawReader.h"
#include "common/NumberText.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindows.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/frmSampleInfo.h"
#include "project/ProjectFile.h"
#include "radial/QtRadialWindows.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/ImageFilesState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "indexing/IndexingWindows.h"
#include "indexing/KikuchiDisplay.h"
#include "indexing/KikuchiSolve.h"
#include "indexing/frmMarkKikuchiLines.h"
#include "pattern/PatternView.h"
#include "phases/MarkerList.h"
#include "state/KikuchiListState.h"
#include "state/KikuchiState.h"
#include "state/MarkerState.h"
#include "state/ProjectState.h"
#include "support/PatternDrag.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// What the user has in hand and sees, taken to be compared.
struct ProjectState {
  size_t rows = 0, cols = 0, correctedRows = 0;
  std::vector<float> pixels;
  std::array<int16_t, 2> size{};
  std::string input, display, project;
  bool loaded = false, shown = false, chartInUse = false, chartShown = false, patternWindowEnabled = false;
  int16_t rdim = 0, depth = 0;
  float displayMax = 0;
  QImage rendering;
  std::map<QString, std::pair<bool, bool>> menus;  // enabled, checked

  static ProjectState Take() {
    ProjectState s;
    s.rows = PatternPixels.Rows();
    s.cols = PatternPixels.Cols();
    s.pixels.assign(PatternPixels.Vector().begin(), PatternPixels.Vector().end());
    s.correctedRows = CorrectedPixels.Rows();
    const auto& info = CurrentPictureInfo;
    s.size = info.Size;
    s.input = info.InputFile.FullPathNameAndExt;
    s.display = info.FileForDisplay.FullPathNameAndExt;
    s.project = info.EnvironmentFile.Name;
    s.loaded = info.PictureLoadedFlag;
    s.shown = info.BmpVersionReadyFlag;
    s.chartInUse = ChartInUseFlag;
    s.chartShown = fChart && fChart->IsShown();
    s.patternWindowEnabled = fSAED->isEnabled() && fSAED->IsShown();
    s.rdim = Rdim;
    s.depth = DataDepthByte;
    s.displayMax = DisplayMaxLevel;
    s.rendering = fSAED->Picture1->Rendering();
    for (QAction* a : fSAED->findChildren<QAction*>())
      if (!a->objectName().isEmpty()) s.menus[a->objectName()] = {a->isEnabled(), a->isChecked()};
    return s;
  }
  void ExpectSame(const ProjectState& now, const std::string& what) const {
    SCOPED_TRACE(what);
    EXPECT_EQ(now.rows, rows);
    EXPECT_EQ(now.cols, cols);
    EXPECT_TRUE(now.pixels == pixels);
    EXPECT_EQ(now.correctedRows, correctedRows);
    EXPECT_EQ(now.size, size);
    EXPECT_EQ(now.input, input);
    EXPECT_EQ(now.display, display);
    // The project texts, the first line that differs shown.
    if (now.project != project) {
      const size_t at = std::mismatch(project.begin(), project.end(), now.project.begin(), now.project.end()).first -
                        project.begin();
      const size_t from = project.rfind('\n', at == 0 ? 0 : at - 1);
      const size_t start = from == std::string::npos ? 0 : from + 1;
      ADD_FAILURE() << "project text differs at line " << std::count(project.begin(), project.begin() + start, '\n') + 1
                    << ": was \"" << project.substr(start, project.find('\r', start) - start) << "\", is \""
                    << now.project.substr(start, now.project.find('\r', start) - start) << "\"";
    }
    EXPECT_EQ(now.loaded, loaded);
    EXPECT_EQ(now.shown, shown);
    EXPECT_EQ(now.chartInUse, chartInUse);
    EXPECT_EQ(now.chartShown, chartShown);
    EXPECT_EQ(now.patternWindowEnabled, patternWindowEnabled);
    EXPECT_EQ(now.rdim, rdim);
    EXPECT_EQ(now.depth, depth);
    EXPECT_EQ(now.displayMax, displayMax);
    EXPECT_TRUE(now.rendering == rendering);
    for (const auto& [name, state] : menus) {
      const auto it = now.menus.find(name);
      ASSERT_NE(it, now.menus.end()) << name.toStdString();
      EXPECT_EQ(it->second.first, state.first) << "enabled: " << name.toStdString();
      EXPECT_EQ(it->second.second, state.second) << "checked: " << name.toStdString();
    }
  }
};

class OpeningKeepsTheProjectTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The conversion library beside the program, as an installation has it.
    fs::copy_file(ExeFolder() + "libSVelmar.so", program + "libSVelmar.so");
    ForgetConvLibBindings();
    RegisterChartWindow();
    RegisterRadialWindows();
    DValuesHintShownFlag = true;  // the once-a-run hint of the first distribution
    RegisterMore();
    StartQuietly();
    ASSERT_TRUE(plat.messages.empty());
    ASSERT_NE(fSAED, nullptr);
  }
  virtual void RegisterMore() {}
  void TearDown() override {
    ShellTest::TearDown();
    ForgetConvLibBindings();
    ImageFilesHooks = {};
    RadialHooks = {};
    ReaderWindows = {};
    SAEDHooks = {};
  }

  static std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Where value line n of `block` begins in a project text.
  static size_t ValueLine(const std::string& text, const std::string& block, int n) {
    size_t at = text.find("\"" + block + "\"\r\n");
    for (int k = 0; k < n && at != std::string::npos; ++k) at = text.find("\r\n", at) + 2;
    return at;
  }
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = TempDir() + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // The openings here replace work that counts as saved: the question before replacing
  // unsaved work has tests of its own.
  void Command(const char* name) {
    const std::string command = name;
    if (command == "mnuFileOpen" || command == "mnuFileOpenWorking" || command == "mnuFileSpeedLoad")
      ProjectChanged = false;
    Menu(fSAED, name)->trigger();
  }

  // The 64 x 48 ring pattern opened and integrated: the distribution window in use.
  void OpenAndIntegrate() {
    plat.AnswerFile(RingBmp("ring.bmp", 64, 48, 15), 1, "Open");
    Command("mnuFileOpen");
    ASSERT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
    Command("mnuProcessRadial");
    ASSERT_TRUE(ChartInUseFlag);
    ASSERT_TRUE(fChart->IsShown());
    plat.messages.clear();
  }
};

// A project whose pattern and integration centres are not numbers, or lie farther off than
// any picture reaches, as a damaged file holds them: it opens, with one note that names the
// file, each line and block, the value and the middle of the picture in its place; the centre
// boxes show that centre, nothing speaks of an overflow, and "Calculate distribution", clicked,
// integrates about the centre the boxes show. A centre beyond the picture that a pattern can
// have opens as it is, the view at the picture's edge.
TEST_F(OpeningKeepsTheProjectTest, AProjectWithoutANumberForItsCentreOpensOnTheMiddleOfItsPicture) {
  RegisterProjectFile();
  OpenAndIntegrate();
  const std::string folder = TempDir();
  plat.AnswerFile(folder + "centre.qve", 1, "Save As");
  Command("mnuFileSaveWorking");
  ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
  const std::string saved = FileText(folder + "centre.qve");
  const size_t file = saved.find("\"[File]\"\r\n");
  ASSERT_NE(file, std::string::npos);
  const long fileLine = std::count(saved.begin(), saved.begin() + static_cast<long>(file), '\n') + 1;
  auto& info = CurrentPictureInfo;

  for (const char* value : {"5000", "1E+06", "NaN"}) {
    SCOPED_TRACE(value);
    // Lines 18 and 19 of [File] hold the pattern centre, lines 41 and 42 the integration centre.
    std::string text = saved;
    for (int line : {18, 19, 41, 42}) {
      const size_t at = ValueLine(text, "[File]", line);
      text.replace(at, text.find("\r\n", at) - at, value);
    }
    const std::string damaged = folder + "centre " + value + ".qve";
    std::ofstream(damaged, std::ios::binary) << text;

    // Another picture, with another centre, in hand.
    plat.AnswerFile(RingBmp("other.bmp", 40, 30, 10), 1, "Open");
    Command("mnuFileOpen");
    plat.messages.clear();

    plat.AnswerFile(damaged, 1, "Open");
    if (std::string(value) == "5000") {
      Command("mnuFileOpenWorking");
      EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
      EXPECT_EQ(info.CentreX, 5000);
      EXPECT_EQ(fSAED->PicPosX->text().toStdString(), "64");
      EXPECT_EQ(fSAED->PicPosY->text().toStdString(), "48");
      continue;
    }
    plat.AnswerMsgBox(MsgResult::OK, std::string("The pattern centre X is ") + value);
    Command("mnuFileOpenWorking");
    ASSERT_EQ(plat.messages.size(), 1u) << ::testing::PrintToString(plat.messages);
    const std::string& note = plat.messages[0];
    for (const auto& [line, what, instead] : std::vector<std::tuple<long, std::string, std::string>>{
             {18, "pattern centre X", "32.5, the middle of the picture"},
             {19, "pattern centre Y", "24.5, the middle of the picture"},
             {41, "integration centre X", "32.5, the pattern centre X"},
             {42, "integration centre Y", "24.5, the pattern centre Y"}})
      EXPECT_NE(note.find(damaged + ", line " + std::to_string(fileLine + line) + ", block [File]:\r\nThe " + what +
                          " is " + value +
                          ", and it is not taken: a place on a picture lies within 65534 pixels of its corner. "
                          "The project opens with " + instead + " in its place."),
                std::string::npos)
          << what << " in " << note;
    EXPECT_EQ(info.InputFile.Name, "ring");
    EXPECT_EQ(info.CentreX, 32.5);
    EXPECT_EQ(info.IntegrationCentreY, 24.5);
    EXPECT_EQ(fSAED->PicPosX->text().toStdString(), "32.5");
    EXPECT_EQ(fSAED->PicPosY->text().toStdString(), "24.5");
  }
  plat.messages.clear();

  // The last project opened with a centre in place of its own: integrated about it.
  QTest::mouseClick(fSAED->CmdCalcDistr, Qt::LeftButton);
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  ASSERT_TRUE(ChartInUseFlag);
  ASSERT_TRUE(std::isfinite(info.IntegrationCentreX) && std::isfinite(info.IntegrationCentreY));
  // The integration started from the middle and refined the centre on the ring about it; the
  // boxes show the centre integrated about.
  EXPECT_NEAR(info.IntegrationCentreX, 32.5, 2);
  EXPECT_NEAR(info.IntegrationCentreY, 24.5, 2);
  EXPECT_EQ(fSAED->PicPosX->text().toStdString(), NumText(std::round(info.IntegrationCentreX * 10) / 10));
  EXPECT_EQ(fSAED->PicPosY->text().toStdString(), NumText(std::round(info.IntegrationCentreY * 10) / 10));
}

// Copies of a calibrated project edited by hand so that what a flag says is in force has no
// value to calibrate with, nor one the program can make of the others: the scanner resolution 0
// while the resolution is given (and no pixel size), the camera constant 0 while the pattern is
// calibrated by it (and no camera length), the voltage and its wavelength 0 while the voltage is
// given. Each opens through the menu with one note that names the file, the line, the block and
// the value and says that the project opens with it not given, as the sample-information window
// then shows it; "Calculate distribution", clicked, integrates without a word, and the
// distribution window's chart, asked for Q by a double click on its axis, draws it or says that
// the calibration is missing. A project that shows a calculator's labels where it holds no
// calculator opens without a word. Nothing speaks to the developer.
TEST_F(OpeningKeepsTheProjectTest, ACalibrationSaidToBeInForceWithoutAValueOpensAsNotGiven) {
  RegisterProjectFile();
  OpenAndIntegrate();
  Command("mnuEditSampleInfo");
  ASSERT_NE(fSampleInfo, nullptr);
  fSampleInfo->TxtE0->setText("200");
  fSampleInfo->TxtL->setText("1000");
  fSampleInfo->TxtPixelSize->setText("100");
  fSampleInfo->CmdOKSample->click();
  const std::string folder = TempDir();
  plat.AnswerFile(folder + "calibrated.qve", 1, "Save As");
  Command("mnuFileSaveWorking");
  ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
  const std::string saved = FileText(folder + "calibrated.qve");
  ASSERT_EQ(saved.compare(ValueLine(saved, "[File]", 15), 8, "#TRUE#\r\n"), 0);        // the resolution is given
  ASSERT_EQ(saved.compare(ValueLine(saved, "[Experimental]", 16), 8, "#TRUE#\r\n"), 0);  // the voltage is given
  ASSERT_EQ(saved.compare(ValueLine(saved, "[Experimental]", 23), 8, "#TRUE#\r\n"), 0);  // the camera constant is

  struct Case {
    std::string block;
    std::vector<std::pair<int, std::string>> lines;  // value lines of the block and what they hold
    int noteLine;                                     // the value line the note names (0: no note)
    std::string note;  // "#flag": the line of the flag it is weighed against, " (line 23)"
    bool calibrated;  // after the opening
    std::string integration = {};  // what "Calculate distribution" says (empty: nothing)
  };
  const std::string notGiven = ", and it is not taken: ";
  const std::vector<Case> cases = {
      {"[File]", {{16, "0"}, {17, "0"}}, 16,
       "The scanner resolution (pixels per inch) is 0, but the project says the resolution is given#flag" + notGiven +
           "a resolution in use lies above 0 and at most 1E+9 pixels per inch. The project opens with the resolution not given (the "
           "pattern is not calibrated).",
       false},
      {"[Experimental]", {{24, "0"}, {26, "0"}}, 26,
       "The camera constant (mm Angstrom) is 0, but the project says the pattern is calibrated by it#flag" + notGiven +
           "a camera constant in use lies from 0.001 to 1E+9 mm Angstrom. The project opens with the camera constant "
           "not given (the pattern is not calibrated).",
       false},
      {"[Experimental]", {{17, "0"}, {18, "0"}}, 17,
       "The accelerating voltage (kV) is 0, but the project says it is given#flag" + notGiven +
           "a voltage in use lies from 1 to 3000 kV. The project opens with the voltage not given, and without a "
           "wavelength.",
       true},
      {"[File]", {{46, "#TRUE#"}}, 0, "", true},
      // A camera constant whose 1/nm is wider than any distribution: the peak width it gives
      // reaches the dark middle of the picture; the refinement, which finds the centre by the
      // symmetry of the pattern, refines it without a word.
      {"[Experimental]", {{26, "300000"}}, 0, "", true},
  };
  auto& info = CurrentPictureInfo;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block + " line " + std::to_string(c.lines.front().first));
    std::string text = saved;
    for (const auto& [line, value] : c.lines) {
      const size_t at = ValueLine(text, c.block, line);
      text.replace(at, text.find("\r\n", at) - at, value);
    }
    const std::string file = folder + "edited " + std::to_string(++n) + ".qve";
    std::ofstream(file, std::ios::binary) << text;
    const auto lineOf = [&](int valueLine) {
      return std::count(text.begin(), text.begin() + static_cast<long>(ValueLine(text, c.block, valueLine)), '\n') + 1;
    };
    // The 0 is weighed against the flag that says it is given, whose line the note names with
    // its own: value line 15 of [File] for the resolution, 23 of [Experimental] for the camera
    // constant, 16 for the voltage.
    const long flag = lineOf(c.block == "[File]" ? 15 : c.noteLine == 26 ? 23 : 16);
    std::string note = c.note;
    const size_t mark = note.find("#flag");
    if (mark != std::string::npos) note.replace(mark, 5, " (line " + std::to_string(flag) + ")");
    plat.messages.clear();
    plat.AnswerFile(file, 1, "Open");
    if (c.noteLine > 0) plat.AnswerMsgBox(MsgResult::OK, note);
    Command("mnuFileOpenWorking");
    if (c.noteLine > 0) {
      ASSERT_EQ(plat.messages.size(), 1u) << ::testing::PrintToString(plat.messages);
      const long line = lineOf(c.noteLine);
      EXPECT_EQ(plat.messages[0], file + ", lines " + std::to_string(std::min(flag, line)) + " and " +
                                      std::to_string(std::max(flag, line)) + ", block " + c.block + ":\r\n" + note);
    } else {
      EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    }
    EXPECT_EQ(info.InputFile.Name, "ring");
    const auto& x = info.ExperimentalInfo;
    EXPECT_EQ(info.ResolutionGiven && x.CameraLengthValidFlag, c.calibrated);
    EXPECT_EQ(info.ResolutionGiven ? info.ScannerResolution > 0 : info.ScannerResolution == 0, true);
    EXPECT_EQ(x.CameraLengthValidFlag ? x.Llambda > 0 : x.Llambda == 0, true);
    EXPECT_EQ(x.E0ValidFlag, x.LambdaA > 0);
    // The sample-information window shows what the project opened with.
    Command("mnuEditSampleInfo");
    EXPECT_EQ(fSampleInfo->TxtPpi->text().isEmpty(), !info.ResolutionGiven);
    EXPECT_EQ(fSampleInfo->TxtLlambda->text().isEmpty(), !x.CameraLengthValidFlag);
    EXPECT_EQ(fSampleInfo->LblLambda->text().isEmpty(), !x.E0ValidFlag);
    fSampleInfo->CmdOKSample->click();
    plat.messages.clear();

    if (!c.integration.empty()) plat.AnswerMsgBox(MsgResult::OK, c.integration);
    QTest::mouseClick(fSAED->CmdCalcDistr, Qt::LeftButton);
    EXPECT_EQ(plat.messages.size(), c.integration.empty() ? 0u : 1u) << ::testing::PrintToString(plat.messages);
    plat.messages.clear();
    ASSERT_TRUE(ChartInUseFlag);
    QCustomPlot* plot = fChart->Chart()->Plot();
    fChart->Chart()->PixelFrame();  // the chart drawn as the window shows it
    const QRect area = plot->axisRect()->rect();
    // A point of the X axis below the plot area that no legend, title or footnote covers.
    const auto covered = [plot](const QPoint& p) {
      if (plot->legend->visible() && plot->legend->outerRect().contains(p)) return true;
      for (int k = 0; k < plot->plotLayout()->elementCount(); ++k)
        if (auto* t = qobject_cast<QCPTextElement*>(plot->plotLayout()->elementAt(k)))
          if (t->visible() && t->selectTest(p, false) >= 0) return true;
      return false;
    };
    QPoint onAxis;
    for (int dy = 4; dy < 80 && onAxis.isNull(); ++dy)
      for (int x : {area.center().x(), area.left() + area.width() / 4})
        if (const QPoint p(x, area.bottom() + dy);
            onAxis.isNull() && plot->xAxis->selectTest(p, false) >= 0 && !covered(p))
          onAxis = p;
    ASSERT_FALSE(onAxis.isNull());
    QTest::mouseDClick(plot, Qt::LeftButton, {}, onAxis);
    ASSERT_NE(fAxis, nullptr);
    ASSERT_TRUE(fAxis->IsShown());
    if (!c.calibrated) plat.AnswerMsgBox(MsgResult::OK, kXUnitNeedsCalibrationText);
    fAxis->OptXunit[2]->click();
    EXPECT_EQ(plat.messages.size(), c.calibrated ? 0u : 1u) << ::testing::PrintToString(plat.messages);
    EXPECT_EQ(ChartXUnit, c.calibrated ? 2 : 1);
    fAxis->CmdCancel->click();
    plat.messages.clear();
  }
}

TEST_F(OpeningKeepsTheProjectTest, CancelOrAFileThatCannotBeReadLeavesEverythingAsItWas) {
  OpenAndIntegrate();
  const ProjectState before = ProjectState::Take();
  ASSERT_EQ(before.size, (std::array<int16_t, 2>{64, 48}));
  ASSERT_TRUE(Menu(fSAED, "mnuFileLoadInto")->isEnabled());

  // A TIFF whose pixels end early, and an empty file named as a TIFF.
  TiffSpec spec;
  spec.width = 32;
  spec.height = 32;
  spec.values = Ramp(32 * 32);
  Bytes truncated = MakeTiff(spec);
  truncated.resize(truncated.size() - 500);
  const std::string broken = Write("broken.tif", truncated);
  const std::string empty = Write("empty.tif", {});

  for (const char* command : {"mnuFileLoadInto", "mnuFileOpen"}) {
    plat.CancelFile();
    Command(command);
    before.ExpectSame(ProjectState::Take(), std::string(command) + " cancelled");
    EXPECT_TRUE(plat.messages.empty());

    for (const std::string& file : {broken, empty}) {
      plat.AnswerFile(file);
      plat.AnswerMsgBox(MsgResult::OK, "cannot be read: it is damaged or truncated");
      Command(command);
      before.ExpectSame(ProjectState::Take(), std::string(command) + " " + file);
      EXPECT_TRUE(fs::exists(file)) << file;
      plat.messages.clear();
    }
  }
  EXPECT_TRUE(fs::exists(empty) && fs::file_size(empty) == 0);
  // The sample window still shows the picture in hand.
  ASSERT_NE(fSampleInfo, nullptr);
  EXPECT_EQ(fSampleInfo->LabelFile->text().toStdString(), before.input);
}

TEST_F(OpeningKeepsTheProjectTest, APictureThatIsReadTakesThePlaceOfTheOldOne) {
  OpenAndIntegrate();
  // Into the present project: the distribution window keeps nothing of the old picture.
  plat.AnswerFile(RingBmp("second.bmp", 40, 30, 10));
  Command("mnuFileLoadInto");
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_EQ(CurrentPictureInfo.Size, (std::array<int16_t, 2>{40, 30}));
  EXPECT_EQ(PatternPixels.Rows(), 30u);
  EXPECT_EQ(PatternPixels.Cols(), 40u);
  EXPECT_EQ(PatternPixels(15, 30), 250);  // on the ring
  EXPECT_EQ(fSAED->Picture1->Rendering().width(), 40);
  EXPECT_TRUE(Menu(fSAED, "mnuProcess")->isEnabled());
  EXPECT_TRUE(fSAED->isEnabled());

  // A new project: the reset ends the old one (the distribution window goes), the new
  // picture is in hand with its channels.
  ChartInUseFlag = true;
  plat.AnswerFile(RingBmp("third.bmp", 50, 20, 8));
  Command("mnuFileOpen");
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_FALSE(ChartInUseFlag);
  EXPECT_FALSE(fChart->IsShown());
  EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "third");
  EXPECT_TRUE(CurrentPictureInfo.PictureLoadedFlag);
  EXPECT_EQ(PatternPixels.Rows(), 20u);
  EXPECT_EQ(PatternPixels.Cols(), 50u);
  EXPECT_EQ(PatternPixels(10, 33), 250);
  EXPECT_EQ(Rdim, 11);
  EXPECT_EQ(CompareRdim, 11);
  EXPECT_EQ(fSAED->Picture1->Rendering().width(), 50);
  EXPECT_TRUE(Menu(fSAED, "mnuFileLoadInto")->isEnabled());
  EXPECT_TRUE(fSAED->isEnabled());
}

TEST_F(OpeningKeepsTheProjectTest, AProjectSavedFromThePatternWindowOpensAgainWithItsPicture) {
  RegisterProjectFile();
  OpenAndIntegrate();
  auto& info = CurrentPictureInfo;
  info.CentreX = 0.1 + 0.2;
  info.ExperimentalInfo.SampleName = "FeAl, \"B2\"";
  info.ExperimentalInfo.PhotoNumber = "12";
  info.ExperimentalInfo.E0 = 200;
  const std::string folder = TempDir();

  // A name without the extension gets it and the dialog opens again.
  plat.AnswerFile(folder + "work", 1, "Save As");
  plat.AnswerMsgBox(MsgResult::OK, "compulsory extension");
  plat.AnswerFile(folder + "work.qve.qve", 1, "Save As");
  Command("mnuFileSaveWorking");
  ASSERT_TRUE(fs::exists(folder + "work.qve"));
  EXPECT_FALSE(fs::exists(folder + "work.qve.qve"));
  EXPECT_EQ(plat.fileRequests.back().fileName, folder + "work.qve");
  EXPECT_EQ(info.EnvironmentFile.Name, "work");
  EXPECT_TRUE(fSAED->windowTitle().endsWith("Project: work"));
  plat.messages.clear();

  // Another picture in hand; then a cut copy of the project is refused and changes nothing.
  plat.AnswerFile(RingBmp("other.bmp", 40, 30, 10), 1, "Open");
  Command("mnuFileOpen");
  plat.messages.clear();
  const ProjectState before = ProjectState::Take();
  const std::string text = FileText(folder + "work.qve");
  const std::string cut = folder + "cut.qve";
  std::ofstream(cut, std::ios::binary) << text.substr(0, text.size() / 2);
  plat.AnswerFile(cut, 1, "Open");
  plat.AnswerMsgBox(MsgResult::OK, kNothingOpenedText);
  Command("mnuFileOpenWorking");
  before.ExpectSame(ProjectState::Take(), "cut project");
  EXPECT_TRUE(plat.SawMessage(cut + ", line "));
  EXPECT_EQ(info.InputFile.Name, "other");
  EXPECT_EQ(info.ExperimentalInfo.SampleName, "");
  // A cancel changes nothing either.
  plat.CancelFile("Open");
  Command("mnuFileOpenWorking");
  before.ExpectSame(ProjectState::Take(), "cancel");
  plat.messages.clear();

  // The saved project: its picture read again, its record as it was saved.
  plat.AnswerFile(folder + "work.qve", 1, "Open");
  Command("mnuFileOpenWorking");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_EQ(info.InputFile.Name, "ring");
  EXPECT_EQ(info.Size, (std::array<int16_t, 2>{64, 48}));
  EXPECT_TRUE(info.PictureLoadedFlag);
  EXPECT_EQ(PatternPixels.Cols(), 64u);
  EXPECT_EQ(info.CentreX, 0.1 + 0.2);
  // The view opens on the centre the distribution was integrated about, not on a view
  // centre kept beside it, and the centre boxes show that centre.
  EXPECT_DOUBLE_EQ(CentreX, info.IntegrationCentreX);
  EXPECT_DOUBLE_EQ(CentreY, info.IntegrationCentreY);
  EXPECT_EQ(fSAED->PicPosX->text().toStdString(), NumText(std::round(info.IntegrationCentreX * 10) / 10));
  EXPECT_EQ(fSAED->PicPosY->text().toStdString(), NumText(std::round(info.IntegrationCentreY * 10) / 10));
  EXPECT_EQ(info.ExperimentalInfo.SampleName, "FeAl, \"B2\"");
  EXPECT_EQ(info.EnvironmentFile.Name, "work");
  EXPECT_EQ(PatternTitle, "FeAl, \"B2\"_12");
  EXPECT_FALSE(ProjectChanged);
  ASSERT_NE(fSampleInfo, nullptr);
  EXPECT_EQ(fSampleInfo->LabelFile->text().toStdString(), info.InputFile.FullPathNameAndExt);
}

// The whole of the work in hand: the project as its file holds it (the picture record, the
// distributions, markers, memories and the Kikuchi list), the picture, the title and what
// the windows show.
struct WholeWork {
  ProjectState shown;
  std::string project, title, caption;
  bool changed = false, kikuchiLoaded = false, kikuchiShown = false;
  int16_t kikuchiLines = 0, markers = 0;
  std::vector<std::string> kikuchiList;
  std::vector<QString> kikuchiListShown;

  static WholeWork Take() {
    WholeWork w;
    w.shown = ProjectState::Take();
    w.project = ProjectText();
    w.title = PatternTitle;
    w.caption = fSAED->windowTitle().toStdString();
    w.changed = ProjectChanged;
    w.kikuchiLoaded = KikuchiWindowLoadedFlag;
    w.kikuchiShown = fMarkKikuchiLines && fMarkKikuchiLines->isVisible();
    w.kikuchiLines = KikuchiList.NKikuchiLines;
    w.kikuchiList = KikuchiListLines;
    if (fMarkKikuchiLines)
      for (int i = 0; i < fMarkKikuchiLines->LstKikuchi->count(); ++i)
        w.kikuchiListShown.push_back(fMarkKikuchiLines->LstKikuchi->item(i)->text());
    w.markers = NMarkers;
    return w;
  }
  void ExpectSame(const WholeWork& now, const std::string& what) const {
    SCOPED_TRACE(what);
    shown.ExpectSame(now.shown, what);
    // The project texts, the first line that differs shown.
    if (now.project != project) {
      const size_t at = std::mismatch(project.begin(), project.end(), now.project.begin(), now.project.end()).first -
                        project.begin();
      const size_t from = project.rfind('\n', at == 0 ? 0 : at - 1);
      const size_t start = from == std::string::npos ? 0 : from + 1;
      ADD_FAILURE() << "project text differs at line " << std::count(project.begin(), project.begin() + start, '\n') + 1
                    << ": was \"" << project.substr(start, project.find('\r', start) - start) << "\", is \""
                    << now.project.substr(start, now.project.find('\r', start) - start) << "\"";
    }
    EXPECT_EQ(now.title, title);
    EXPECT_EQ(now.caption, caption);
    EXPECT_EQ(now.changed, changed);
    EXPECT_EQ(now.kikuchiLoaded, kikuchiLoaded);
    EXPECT_EQ(now.kikuchiShown, kikuchiShown);
    EXPECT_EQ(now.kikuchiLines, kikuchiLines);
    EXPECT_EQ(now.kikuchiList, kikuchiList);
    EXPECT_EQ(now.kikuchiListShown, kikuchiListShown);
    EXPECT_EQ(now.markers, markers);
  }
};

class ProjectOpeningKeepsTheWorkTest : public OpeningKeepsTheProjectTest {
 protected:
  void RegisterMore() override {
    RegisterProjectFile();
    RegisterKikuchiWindows();
  }
  void TearDown() override {
    NMarkers = 0;
    ShowMarkers = false;
    Markers = VbArray<MarkerRecord>(1, kMaxMarkers);
    MarkerStructures = VbArray<CrystalStructure>(1, kMaxMarkers);
    OpeningKeepsTheProjectTest::TearDown();
    KikuchiWindow = {};
    KikuchiSolveServices = {};
    KikuchiDisplayServices = {};
    ViewShiftX = ViewShiftY = 0;
  }
  void Save(const std::string& project) {
    plat.AnswerFile(project, 1, "Save As");
    Command("mnuFileSaveWorking");
    ASSERT_TRUE(fs::exists(project));
  }
  void OpenProject(const std::string& project) {
    plat.AnswerFile(project, 1, "Open");
    Command("mnuFileOpenWorking");
  }
  // The ring pattern integrated and calibrated, a marker, and one Kikuchi pair marked in
  // the Kikuchi-line window.
  void MakeWork() {
    plat.AnswerFile(RingBmp("ring.bmp", 64, 48, 15), 1, "Open");
    Command("mnuFileOpen");
    ASSERT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
    Command("mnuEditSampleInfo");
    ASSERT_NE(fSampleInfo, nullptr);
    fSampleInfo->TxtE0->setText("200");
    fSampleInfo->TxtL->setText("7.9375");
    fSampleInfo->TxtPixelSize->setText("42.3333333333333");
    fSampleInfo->CmdOKSample->click();
    NMarkers = 1;
    MarkerRecord& m = Markers[1];
    m.Name = "Au_Random";
    m.Source = "OnTheFly";
    ResizePhaseArrays(m, 1);
    m.DIndexMax = 1;
    m.Position[1] = 12.5;
    m.d[1] = 2.355;
    m.Intensity[1] = 100;
    m.Label[1] = "(1 1 1):Au_Random";
    MarkerStructures[1].Name = "Au";
    MarkerStructures[1].SGNumber = 225;
    ShowMarkers = true;

    Command("mnuKikuchi");
    frmMarkKikuchiLines* k = fMarkKikuchiLines;
    ASSERT_NE(k, nullptr);
    PatternFileToBox(32, 24, DisplayCentreX, DisplayCentreY);
    plat.AnswerMsgBox(MsgResult::OK, "Beam-direction was set");
    MenuItem(k, "mnuSetBeam")->trigger();
    k->OptDarkLine->click();
    DragOnPattern(26, 22, 44, 29);
    k->OptBrightLine->click();
    DragOnPattern(27, 18, 46, 26);
    k->CmdAddKikuchi->click();
    ASSERT_EQ(KikuchiList.NKikuchiLines, 2);
    ASSERT_GE(k->LstKikuchi->count(), 1);
    ASSERT_EQ(plat.messages.size(), 1u) << plat.messages.back();
    plat.messages.clear();
    Command("mnuProcessRadial");
    ASSERT_TRUE(ChartInUseFlag);
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  }
};

// With a project opened (picture, distribution, marker, Kikuchi list): a cancel at the
// project dialog, a cancel at the search for a moved picture, a project file that is
// refused and a picture that cannot be read leave the work exactly as it was; a moved
// picture found by the user opens its project.
TEST_F(ProjectOpeningKeepsTheWorkTest, EveryCancelOrRefusalLeavesTheWholeWorkAsItWas) {
  const std::string folder = TempDir();
  // Another project, whose picture is moved away afterwards.
  plat.AnswerFile(RingBmp("gone.bmp", 60, 44, 8), 1, "Open");
  Command("mnuFileOpen");
  Command("mnuProcessRadial");
  ASSERT_TRUE(ChartInUseFlag);
  Save(folder + "gone.qve");
  fs::create_directories(folder + "moved");
  fs::rename(folder + "gone.bmp", folder + "moved/gone.bmp");
  plat.messages.clear();

  // The work, saved and opened again: the project in hand.
  MakeWork();
  Save(folder + "work.qve");
  OpenProject(folder + "work.qve");
  ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
  ASSERT_TRUE(KikuchiWindowLoadedFlag);
  ASSERT_EQ(KikuchiList.NKikuchiLines, 2);
  ASSERT_GE(fMarkKikuchiLines->LstKikuchi->count(), 1);
  ASSERT_EQ(NMarkers, 1);
  ASSERT_EQ(CurrentPictureInfo.InputFile.Name, "ring");
  const WholeWork before = WholeWork::Take();
  ASSERT_NE(before.project.find("\"[Gross]\""), std::string::npos);
  ASSERT_NE(before.project.find("\"[Markers]\""), std::string::npos);
  ASSERT_NE(before.project.find("\"[KikuchiList]\""), std::string::npos);
  ASSERT_TRUE(before.kikuchiShown);

  // Cancelled at the project dialog.
  plat.CancelFile("Open");
  Command("mnuFileOpenWorking");
  before.ExpectSame(WholeWork::Take(), "project dialog cancelled");
  EXPECT_TRUE(plat.messages.empty());

  // The other project's picture is not where it was: the search is cancelled.
  plat.AnswerFile(folder + "gone.qve", 1, "Open");
  plat.AnswerMsgBox(MsgResult::OK, "Measured Pattern is not found");
  plat.CancelFile("Open");
  Command("mnuFileOpenWorking");
  before.ExpectSame(WholeWork::Take(), "search for the picture cancelled");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  plat.messages.clear();

  // Project files that are refused: one cut short, one with no block of a project.
  const std::string text = FileText(folder + "work.qve");
  std::ofstream(folder + "cut.qve", std::ios::binary) << text.substr(0, text.find("\"[Markers]\"") + 200);
  plat.AnswerFile(folder + "cut.qve", 1, "Open");
  plat.AnswerMsgBox(MsgResult::OK, kNothingOpenedText);
  Command("mnuFileOpenWorking");
  before.ExpectSame(WholeWork::Take(), "cut project");
  std::ofstream(folder + "empty.qve", std::ios::binary) << text.substr(0, text.find("\"[Program End]\"") + 17);
  plat.AnswerFile(folder + "empty.qve", 1, "Open");
  plat.AnswerMsgBox(MsgResult::OK, "holds none of the blocks");
  Command("mnuFileOpenWorking");
  before.ExpectSame(WholeWork::Take(), "project without blocks");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  plat.messages.clear();

  // The picture found in the project's folder cannot be read.
  std::ofstream(folder + "gone.bmp", std::ios::binary) << "BM not a picture";
  plat.AnswerFile(folder + "gone.qve", 1, "Open");
  plat.AnswerMsgBox(MsgResult::OK, "");
  Command("mnuFileOpenWorking");
  before.ExpectSame(WholeWork::Take(), "picture that cannot be read");
  EXPECT_FALSE(plat.messages.empty());
  fs::remove(folder + "gone.bmp");
  plat.messages.clear();

  // The picture roads keep the Kikuchi list too.
  for (const char* command : {"mnuFileOpen", "mnuFileLoadInto"}) {
    plat.CancelFile();
    Command(command);
    before.ExpectSame(WholeWork::Take(), std::string(command) + " cancelled");
  }
  EXPECT_TRUE(plat.messages.empty());

  // The moved picture found by the user (a BMP is its own rendering, asked for twice): the
  // other project opens with it.
  plat.AnswerFile(folder + "gone.qve", 1, "Open");
  plat.AnswerMsgBox(MsgResult::OK, "Measured Pattern is not found");
  plat.AnswerFile(folder + "moved/gone.bmp", 1, "Open");
  plat.AnswerMsgBox(MsgResult::OK, "Rendering File for Original Data is not found");
  plat.AnswerFile(folder + "moved/gone.bmp", 1, "Open");
  Command("mnuFileOpenWorking");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(plat.messages.size(), 2u);
  const auto& info = CurrentPictureInfo;
  EXPECT_EQ(info.InputFile.FullPathNameAndExt, folder + "moved/gone.bmp");
  EXPECT_EQ(info.FileForDisplay.FullPathNameAndExt, folder + "moved/gone.bmp");
  EXPECT_EQ(info.EnvironmentFile.Name, "gone");
  EXPECT_TRUE(info.PictureLoadedFlag);
  EXPECT_EQ(PatternPixels.Cols(), 60u);
  EXPECT_EQ(PatternPixels(22, 38), 250);  // on the ring
  EXPECT_EQ(fSAED->Picture1->Rendering().width(), 60);
  EXPECT_TRUE(ChartInUseFlag);
  EXPECT_FALSE(KikuchiWindowLoadedFlag);
  EXPECT_FALSE(fMarkKikuchiLines && fMarkKikuchiLines->isVisible());
  EXPECT_EQ(ProjectText().find("\"[KikuchiList]\""), std::string::npos);
  EXPECT_FALSE(ProjectChanged);
}

// Every extension a user can pick in the picture dialog or type into it, in small and
// capital letters, a project file, a name without an extension and one the program does
// not know, given to the roads that load a picture: each opens the picture or refuses in
// words that name the file (or ends at a reader's window closed unused), and a refusal
// leaves the project in hand exactly as it was.
TEST_F(ProjectOpeningKeepsTheWorkTest, EveryExtensionOnThePictureRoadsOpensOrRefusesNamingTheFile) {
  const std::string folder = TempDir();
  MakeWork();
  Save(folder + "work.qve");
  const std::string project = FileText(folder + "work.qve");
  const Bytes bmp = RingBmpBytes(40, 30, 9);
  // The extensions of the dialog's filter, each of "*.ext".
  std::vector<std::string> extensions;
  const std::string filter = PictureOpenFilter();
  for (size_t at = filter.find("*."); at != std::string::npos; at = filter.find("*.", at + 2)) {
    const std::string ext = filter.substr(at + 2, filter.find_first_of(";| )", at + 2) - at - 2);
    if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) extensions.push_back(ext);
  }
  ASSERT_GE(extensions.size(), 9u);
  std::vector<std::string> names;
  for (std::string ext : extensions) {
    names.push_back("pic." + ext);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    names.push_back("PIC." + ext);
  }
  for (const char* other : {"work-copy.qve", "WORK-COPY.QVE", "noextension", "pic.xyz", "pic.bm"}) names.push_back(other);

  for (const char* command : {"mnuFileOpen", "mnuFileLoadInto"})
    for (const std::string& name : names) {
      SCOPED_TRACE(std::string(command) + " " + name);
      const std::string file = folder + name;
      if (name.find("qve") != std::string::npos || name.find("QVE") != std::string::npos)
        std::ofstream(file, std::ios::binary) << project;
      else
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
      OpenProject(folder + "work.qve");
      const WholeWork before = WholeWork::Take();
      plat.messages.clear();
      plat.AnswerFile(file, 1, "Open");
      plat.answerUnscripted = true;  // the readers' questions
      // A reader's window (the raw pictures') is closed unused, as a user closes it.
      QTimer closer;
      QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
      });
      closer.start(20);
      Command(command);
      closer.stop();
      plat.answerUnscripted = false;
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      for (const std::string& m : plat.messages) {
        EXPECT_EQ(m.find("Unexpected Extension"), std::string::npos) << m;
        EXPECT_EQ(m.find("Inform Program Developer"), std::string::npos) << m;
      }
      if (CurrentPictureInfo.PictureLoadedFlag && CurrentPictureInfo.InputFile.FullPathNameAndExt == file) continue;
      before.ExpectSame(WholeWork::Take(), "not opened");
      // A file of no picture kind is refused in words that name it; a reader refuses in its
      // own words, and a reader's window closed says nothing.
      std::string ext = name.find('.') == std::string::npos ? "" : name.substr(name.find('.') + 1);
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) continue;
      ASSERT_EQ(plat.messages.size(), 1u);
      EXPECT_NE(plat.messages[0].find(file), std::string::npos) << plat.messages[0];
    }
}


// A picture file of every kind the program reads, written whole and then cut at a spread of
// lengths (nothing, inside its first bytes, its header alone, a row and a byte short), given
// to both picture roads of the File menu and, as the picture of a saved project, to the
// project road: a file that ends before its pixels end is refused in words naming it and how
// many bytes it holds, and the work in hand stays exactly as it was; a cut the reader does not
// need opens the pixels of the whole file. The whole file opens on every road.
TEST_F(ProjectOpeningKeepsTheWorkTest, APictureFileCutShortIsRefusedOnEveryRoadAndTheWorkStays) {
  const std::string folder = TempDir();
  MakeWork();
  Save(folder + "work.qve");

  // The windows of the raw pictures, filled as the user fills them: W x H pixels of the
  // depth behind the header. A window shown again in the same opening (after a refusal)
  // is closed, as the user gives up.
  struct RawWindow {
    int width = 0, height = 0, header = 0, depth = 0;
    bool real = false;
  };
  struct Kind {
    std::string name;
    Bytes bytes;
    size_t header;  // bytes before the first pixel
    size_t row;     // bytes of a row of pixels
    std::optional<RawWindow> window;
  };
  std::vector<Kind> kinds;
  kinds.push_back({"pic.bmp", RingBmpBytes(40, 30, 9), 54 + 1024, 40, {}});
  {
    TiffSpec spec;
    spec.width = 24;
    spec.height = 20;
    spec.bits = 16;
    spec.values = Ramp(24 * 20, 97, 65536);
    kinds.push_back({"pic.tif", MakeTiff(spec), 8, 48, {}});
  }
  {
    std::string head = "DITABIS micron data\r\nHEADER = 128\r\nXPIXEL = 20\r\nYPIXEL = 24\r\nBYTE PER PIXEL = 2\r\n"
                       "COMMENT = cut";
    head.resize(128, '\0');
    Bytes b(head.begin(), head.end());
    for (int i = 0; i < 24 * 20; ++i) Put16(b, b.size(), static_cast<uint32_t>(100 + 37 * i));
    kinds.push_back({"pic.ipc", b, 128, 48, {}});
  }
  {
    Bytes b(16, 0xEE);
    for (int i = 0; i < 24 * 20; ++i) Put16(b, b.size(), static_cast<uint32_t>(7 * i));
    kinds.push_back({"pic.raw", b, 16, 48, RawWindow{24, 20, 16, 2}});
  }
  {
    // An imaging plate: the size the project road reads it with.
    Bytes b(size_t{3760} * 3000 * 2);
    for (size_t i = 0; i < b.size(); i += 2) b[i] = static_cast<uint8_t>(i / 7520 % 64);
    kinds.push_back({"pic.img", b, 0, 7520, RawWindow{3760, 3000, 0, 2}});
  }
  {
    Bytes b;
    for (int i = 0; i < 24 * 20; ++i) {
      const float v = 1.5f + static_cast<float>(i);
      const auto* p = reinterpret_cast<const uint8_t*>(&v);
      b.insert(b.end(), p, p + 4);
    }
    kinds.push_back({"pic.dat", b, 0, 96, RawWindow{24, 20, 0, 4, true}});
  }

  RegisterImageDialogs();  // as the program's start does
  struct Unregister {
    ~Unregister() {
      AskApplyLUTHook = nullptr;
      ShowRawReaderDialogHook = nullptr;
      ShowRealRawReaderDialogHook = nullptr;
    }
  } unregister;
  const RawWindow* filling = nullptr;
  int shown = 0;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* m = QApplication::activeModalWidget();
    if (!m || !filling) return;
    if (++shown > 1) return void(m->close());
    if (auto* raw = qobject_cast<frmRawReader*>(m)) {
      raw->Text1(0)->setText(QString::number(filling->width));
      raw->Text1(1)->setText(QString::number(filling->height));
      raw->Text1(2)->setText(QString::number(filling->header));
      raw->Opt16bit->click();
      raw->OptIBM->click();
      raw->CmdReadRaw->click();
    } else if (auto* real = qobject_cast<frmRealRawReader*>(m)) {
      real->TxtWidth->setText(QString::number(filling->width));
      real->TxtHeight->setText(QString::number(filling->height));
      real->Opt4Byte->click();
      real->CmdReadRealRaw->click();
    }
  });
  user.start(10);
  plat.answerUnscripted = true;  // the readers' questions
  const auto open = [&](const char* command, const Kind& kind, const std::string& file) {
    filling = kind.window ? &*kind.window : nullptr;
    shown = 0;
    plat.messages.clear();
    plat.AnswerFile(file, 1, "Open");
    Command(command);
    filling = nullptr;
    EXPECT_EQ(plat.PendingAnswers(), 0u);
  };
  const auto write = [&](const std::string& file, const Bytes& bytes, size_t length) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
  };
  const auto stores = [] { return WorkStoresBut(); };
  // A cut is refused naming the file and its length, with every store as before, or it opens
  // the pixels of the whole file.
  const auto expectRefusedOrWhole = [&](const std::string& file, size_t length, bool everyStore, const WholeWork& before,
                                        const std::string& storesBefore, const std::vector<float>& whole) {
    if (CurrentPictureInfo.PictureLoadedFlag && CurrentPictureInfo.InputFile.FullPathNameAndExt == file &&
        PatternPixels.Vector().size() == whole.size()) {
      EXPECT_TRUE(std::equal(whole.begin(), whole.end(), PatternPixels.Vector().begin())) << "pixels of the cut file";
      return false;
    }
    before.ExpectSame(WholeWork::Take(), "refused");
    // Every store of the work, for the file one byte short (its snapshot takes its time).
    if (everyStore) EXPECT_EQ(StoreTextDifferences(stores(), storesBefore), "");
    // The file named, and (in the rest of the words) how many bytes it holds.
    const bool named = std::any_of(plat.messages.begin(), plat.messages.end(), [&](const std::string& m) {
      const size_t at = m.find(file);
      if (at == std::string::npos) return false;
      const std::string words = m.substr(0, at) + m.substr(at + file.size());
      return words.find(std::to_string(length)) != std::string::npos ||
             (length == 0 && words.find("empty") != std::string::npos);
    });
    EXPECT_TRUE(named) << ::testing::PrintToString(plat.messages);
    return true;
  };

  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const std::string file = folder + kind.name;
    const size_t size = kind.bytes.size();
    // The lengths: every one of the first bytes, the header alone and about it, a row and a
    // byte short, and a spread between.
    std::set<size_t> lengths;
    for (size_t n = 0; n < 9; ++n) lengths.insert(n);
    for (size_t n : {kind.header - 1, kind.header, kind.header + 1, size - kind.row, size - kind.row + 1, size - 1})
      lengths.insert(n);
    for (size_t k = 1; k < 12; ++k) lengths.insert(size * k / 12);

    // The whole file opens, on its own road; the pixels it gives, and a project of it.
    write(file, kind.bytes, size);
    open("mnuFileOpen", kind, file);
    ASSERT_TRUE(CurrentPictureInfo.PictureLoadedFlag) << ::testing::PrintToString(plat.messages);
    ASSERT_EQ(CurrentPictureInfo.InputFile.FullPathNameAndExt, file) << ::testing::PrintToString(plat.messages);
    const std::vector<float> whole(PatternPixels.Vector().begin(), PatternPixels.Vector().end());
    const std::string projectName = "project-" + kind.name.substr(4);
    const std::string project = folder + projectName + ".qve";
    Save(project);

    OpenProject(folder + "work.qve");
    ASSERT_EQ(CurrentPictureInfo.InputFile.Name, "ring");
    const WholeWork before = WholeWork::Take();
    const std::string storesBefore = stores();
    int refused = 0;
    for (size_t length : lengths) {
      if (length >= size) continue;
      write(file, kind.bytes, length);
      // A picture file cut to nothing is refused too on the project road, not looked for as
      // one that was moved.
      for (const char* command : {"mnuFileOpen", "mnuFileLoadInto", "mnuFileOpenWorking"}) {
        SCOPED_TRACE(std::string(command) + " cut to " + std::to_string(length) + " of " + std::to_string(size));
        open(command, kind, std::string(command) == "mnuFileOpenWorking" ? project : file);
        const bool wasRefused = expectRefusedOrWhole(file, length, length == size - 1, before, storesBefore, whole);
        // A file of every pixel but its last byte, or without its last row, is refused.
        if (length == size - 1 || length == size - kind.row) EXPECT_TRUE(wasRefused);
        if (wasRefused)
          ++refused;
        else
          OpenProject(folder + "work.qve");
      }
    }
    EXPECT_GT(refused, 0);
    // The whole file again: the project of it opens with its pixels.
    write(file, kind.bytes, size);
    open("mnuFileOpenWorking", kind, project);
    EXPECT_EQ(CurrentPictureInfo.EnvironmentFile.Name, projectName);
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), PatternPixels.Vector().begin(), PatternPixels.Vector().end()));
    fs::remove(file);
  }
  user.stop();
  plat.answerUnscripted = false;
}

}  // namespace
}  // namespace qv::test
