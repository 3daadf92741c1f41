// Fixture for the project tests that drive the started program: every window service
// installed as the program does, a quiet start; ring
// pictures made as small BMP files; the commands of the pattern and distribution windows.
#pragma once
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/QtApplication.h"
#include "app/ShellFixture.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/QtChartWindow.h"
#include "chart/frmChart.h"
#include "imagefiles/ImageTestSupport.h"
#include "imagefiles/ReaderSupport.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmSampleInfo.h"
#include "project/ProjectFile.h"
#include "radial/QtRadialWindows.h"
#include "radial/RadialHooks.h"
#include "state/ImageFilesState.h"

namespace qv::test {

class ProjectWindowsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    std::filesystem::copy_file(ExeFolder() + "libSVelmar.so", program + "libSVelmar.so");
    ForgetConvLibBindings();
    InstallWindowServices();
    DValuesHintShownFlag = true;
    StartQuietly();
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

  void Pattern(const char* name) { Menu(fSAED, name)->trigger(); }
  void Chart(const char* name, int index = -1) {
    QAction* a = fChart->MenuEntry(name, index);
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  }
  // The legends of the curves the distribution window draws.
  static std::vector<std::string> Legends() {
    std::vector<std::string> v;
    QtChartControl* c = fChart->Chart();
    for (int s = 1; s <= c->SeriesCount(); s += 2) v.push_back(c->Series(s).LegendText);
    return v;
  }
  // A picture opened as a new project, calibrated in the sample-information window (200 kV,
  // 1000 mm, 100 µm pixels) and integrated by the pattern window's command `integration`.
  void OpenAndIntegrate(const std::string& picture, const char* integration = "mnuProcessRadial") {
    plat.AnswerFile(picture, 1, "Open");
    Pattern("mnuFileOpen");
    Pattern("mnuEditSampleInfo");
    ASSERT_NE(fSampleInfo, nullptr);
    fSampleInfo->TxtE0->setText("200");
    fSampleInfo->TxtL->setText("1000");
    fSampleInfo->TxtPixelSize->setText("100");
    fSampleInfo->CmdOKSample->click();
    Pattern(integration);
    ASSERT_TRUE(ChartInUseFlag);
    ASSERT_NE(fChart, nullptr);
  }
  static std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

}  // namespace qv::test
