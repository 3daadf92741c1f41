// Opening a pattern from the pattern window's File menu in the started program: a cancel
// or a file that cannot be read leaves the project as it was (the picture, its arrays,
// the record, the windows and the menus); a file that is read replaces it.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <cmath>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "app/ShellFixture.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartWindow.h"
#include "chart/frmChart.h"
#include "imagefiles/ImageTestSupport.h"
#include "imagefiles/ReaderSupport.h"
#include "pattern/FrmSAED.h"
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
    EXPECT_EQ(now.project, project);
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
    StartQuietly();
    ASSERT_TRUE(plat.messages.empty());
    ASSERT_NE(fSAED, nullptr);
  }
  void TearDown() override {
    ShellTest::TearDown();
    ForgetConvLibBindings();
    ImageFilesHooks = {};
    RadialHooks = {};
    ReaderWindows = {};
    SAEDHooks = {};
  }

  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = TempDir() + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // A width x height picture with a bright ring about its middle.
  std::string RingBmp(const std::string& name, int width, int height, int radius) {
    std::vector<Bytes> rows(height, Bytes(width, 10));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (std::abs(std::hypot(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0) - radius) <= 2) rows[y][x] = 250;
    return Write(name, MakeBmp(width, height, rows, IdentityPalette()));
  }
  void Command(const char* name) { Menu(fSAED, name)->trigger(); }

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
  std::ifstream in(folder + "work.qve", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string cut = folder + "cut.qve";
  std::ofstream(cut, std::ios::binary) << text.substr(0, text.size() / 2);
  plat.AnswerFile(cut, 1, "Open");
  plat.AnswerMsgBox(MsgResult::OK, "  occurred in ");
  plat.AnswerMsgBox(MsgResult::OK, "unfinished keyword-block");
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
  EXPECT_EQ(info.ExperimentalInfo.SampleName, "FeAl, \"B2\"");
  EXPECT_EQ(info.EnvironmentFile.Name, "work");
  EXPECT_EQ(PatternTitle, "FeAl, \"B2\"_12");
  EXPECT_FALSE(ProjectChanged);
  ASSERT_NE(fSampleInfo, nullptr);
  EXPECT_EQ(fSampleInfo->LabelFile->text().toStdString(), info.InputFile.FullPathNameAndExt);
}

}  // namespace
}  // namespace qv::test
