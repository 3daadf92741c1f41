// The pattern window as a user meets it: made on a 1280 x 1024 screen, its output and
// pattern folders in the test folder, and a ring pattern to open from the File menu.
#pragma once
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/QtApplication.h"
#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "distribution/CompareMemories.h"
#include "imagefiles/ImageTestSupport.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmSampleInfo.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ProjectState.h"
#include "state/RautoMax.h"
#include "state/ResultDocuments.h"

namespace qv::test {

inline constexpr int kSide = 256;  // side of the ring pattern
inline constexpr int kRing = 80;   // radius of its bright ring about the middle

class PatternWindowTest : public ImageFilesTest {
 protected:
  // A fixture that resets more of the window's flags does so before calling this: the
  // window reads them when it is made.
  void SetUp() override {
    ImageFilesTest::SetUp();
    SAEDScreenSize = [] { return QSize(1280, 1024); };
    // A started program: its settings read, its first use and the hint on a missing
    // calibration behind it. A new project begins with the program's own reset.
    SettingsLoadedFlag = true;
    FirstUsageFlag = false;
    DValuesHintShownFlag = true;  // the hint on a missing calibration, seen
    HintActiveFlag = false;
    FixRefCircleFlag = false;
    Drive_output.clear();
    Path_output = TempDir();
    Drive_pattern.clear();
    Path_pattern = TempDir();
    w = TheInstance<FrmSAED>();
    fSAED = w;
  }
  void TearDown() override {
    DestroyAllWindows();
    SAEDScreenSize = nullptr;
    SAEDHooks = {};
    ResetHooks();
    ImageFilesTest::TearDown();
  }
  // What a fixture clears besides, once the windows are gone.
  virtual void ResetHooks() {}

  // Rows (top first) of a ring pattern: grey 250 on the ring (radius 80 +- 3 about the
  // middle), 10 elsewhere.
  static std::vector<Bytes> RingRows() {
    std::vector<Bytes> rows(kSide, Bytes(kSide, 10));
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (std::abs(std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0) - kRing) <= 3) rows[y][x] = 250;
    return rows;
  }
  // The ring pattern as "ring.bmp" in the test folder.
  std::string WriteRingBmp(const std::vector<Bytes>& rows = RingRows()) {
    return Write("ring.bmp", MakeBmp(kSide, kSide, rows, IdentityPalette()));
  }
  // Opens a file through File > Open; the picture must be loaded.
  // The work in hand counts as saved: the question before replacing unsaved work has tests
  // of its own.
  void OpenFromFileMenu(const std::string& file) {
    ProjectChanged = false;
    plat.AnswerFile(file, 1, "Open");
    MenuItem(w, "mnuFileOpen")->trigger();
    ASSERT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
  }
  // Opens a file into the project in hand, which keeps its markers, memories and settings
  // (File > Keep present Project and Load a new picture into it).
  void OpenIntoProject(const std::string& file) {
    plat.AnswerFile(file, 1, "Open");
    MenuItem(w, "mnuFileLoadInto")->trigger();
    ASSERT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
  }

  // Enters 200 kV, the camera length (1000 mm unless given) and 100 µm pixels in the
  // sample-information window and runs the integration from the pattern window's menu.
  void CalibrateAndIntegrate(const char* cameraLength = "1000") {
    MenuItem(w, "mnuEditSampleInfo")->trigger();
    fSampleInfo->TxtE0->setText("200");
    fSampleInfo->TxtL->setText(cameraLength);
    fSampleInfo->TxtPixelSize->setText("100");
    fSampleInfo->CmdOKSample->click();
    MenuItem(w, "mnuProcessRadial")->trigger();
  }

  FrmSAED* w = nullptr;
};

// The pattern window among the program's other windows as the shell makes them at the
// start: the window services, the document windows, every form, and the chart's menus of an
// empty project. The d-values hint after the first integration is not under test.
class AllWindowsTest : public PatternWindowTest {
 protected:
  void SetUp() override {
    PatternWindowTest::SetUp();
    InstallWindowServices();
    InstallDocumentWindows();
    DValuesHintShownFlag = true;
    InitForms();
    ResetChartMenusToEmpryProject();
  }

  // What the distribution window installs as it is used, cleared once the windows are gone:
  // the menus and store of the compare memories, the chart's menu hooks and view, the
  // integration's and the Q axis's hooks, the document windows, the hint on a missing
  // calibration.
  static void ForgetDistributionWindow() {
    ApplyMemoryMenusHook = nullptr;
    ChartMenuRefreshHooks.clear();
    MultiCompClear();
    RadialHooks = {};
    CalcQHook = nullptr;
    ChartView = nullptr;
    DValuesHintShownFlag = false;
    SetDocumentWindows(nullptr);
  }

  // The commands of the distribution and pattern windows by name (a missing one fails).
  QAction* Chart(const char* name) {
    QAction* a = fChart->MenuEntry(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  QAction* Pattern(const char* name) {
    QAction* a = MenuItem(w, name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }

  // The work saved as `project` through the pattern window's File menu, every byte of the file.
  std::string Saved(const std::string& project) {
    std::filesystem::remove(project);
    plat.AnswerFile(project, 1, "Save As");
    const bool unscripted = plat.answerUnscripted;
    plat.answerUnscripted = true;
    Pattern("mnuFileSaveWorking")->trigger();
    plat.answerUnscripted = unscripted;
    std::ifstream in(project, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // `project` opened through the pattern window's File menu, the question whether to save
  // the work in hand answered No.
  void Open(const std::string& project) {
    if (ProjectChanged) plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.AnswerFile(project, 1, "Open");
    plat.answerUnscripted = true;  // the notes of the opening
    Pattern("mnuFileOpenWorking")->trigger();
    plat.answerUnscripted = false;
  }
};

}  // namespace qv::test
