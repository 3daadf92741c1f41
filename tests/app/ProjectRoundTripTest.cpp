// A piece of work with distributions saved as a project from the distribution window and
// opened again through the pattern window: the curves, their display records, the options
// and the menus come back as they were; a damaged copy changes nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "app/ShellFixture.h"
#include "chart/ChartWindows.h"
#include "common/NumberText.h"
#include "chart/QtChartWindow.h"
#include "chart/frmChart.h"
#include "fitting/MeasuredArray.h"
#include "imagefiles/ImageTestSupport.h"
#include "imagefiles/ReaderSupport.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmSampleInfo.h"
#include "project/ProjectFile.h"
#include "radial/QtRadialWindows.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/DirectSpaceState.h"
#include "state/FittingState.h"
#include "state/ImageFilesState.h"
#include "state/RadialState.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

std::vector<double> Values(const VbArray<double>& a) {
  std::vector<double> v;
  for (long i = a.LBound(); i <= a.UBound(); ++i) v.push_back(a(i));
  return v;
}

// What the distribution window holds and offers.
struct ChartSnapshot {
  bool inUse = false, shown = false;
  int16_t rdim = 0;
  std::vector<double> gross, maxOfRing, qAxis;
  bool maxOfRingExists = false, showMaxOfRing = false;
  int16_t columns = 0;
  int16_t red = 0;
  std::string legend, criterion, title;
  std::map<std::string, std::pair<bool, bool>> menus;  // enabled, checked

  static ChartSnapshot Take() {
    ChartSnapshot s;
    s.inUse = ChartInUseFlag;
    s.shown = fChart && fChart->IsShown();
    s.rdim = Rdim;
    s.gross = Values(Gross);
    s.gross.resize(static_cast<size_t>(std::max<int16_t>(Rdim, 0)));
    s.maxOfRing = MaxOfRingExistFlag ? Values(MaxOfRing) : std::vector<double>{};
    s.maxOfRing.resize(s.gross.size());
    s.maxOfRingExists = MaxOfRingExistFlag;
    s.showMaxOfRing = ShowMaxOfRingFlag;
    s.columns = ChartColumnCount;
    s.red = MaxOfRingProperties.Red;
    s.legend = MaxOfRingProperties.Legend;
    s.criterion = FitCriterionName;
    s.title = GraphTitle;
    if (fChart)
      for (QAction* a : fChart->findChildren<QAction*>())
        if (!a->objectName().isEmpty())
          s.menus[a->objectName().toStdString() + "#" + a->property("Index").toString().toStdString()] = {
              a->isEnabled(), a->isChecked()};
    return s;
  }
  void ExpectSame(const ChartSnapshot& now, const std::string& what) const {
    SCOPED_TRACE(what);
    EXPECT_EQ(now.inUse, inUse);
    EXPECT_EQ(now.shown, shown);
    EXPECT_EQ(now.rdim, rdim);
    EXPECT_EQ(now.gross, gross);
    EXPECT_EQ(now.maxOfRing, maxOfRing);
    EXPECT_EQ(now.maxOfRingExists, maxOfRingExists);
    EXPECT_EQ(now.showMaxOfRing, showMaxOfRing);
    EXPECT_EQ(now.columns, columns);
    EXPECT_EQ(now.red, red);
    EXPECT_EQ(now.legend, legend);
    EXPECT_EQ(now.criterion, criterion);
    EXPECT_EQ(now.title, title);
    for (const auto& [name, state] : menus) {
      const auto it = now.menus.find(name);
      ASSERT_NE(it, now.menus.end()) << name;
      EXPECT_EQ(it->second.first, state.first) << "enabled: " << name;
      EXPECT_EQ(it->second.second, state.second) << "checked: " << name;
    }
  }
};

class ProjectRoundTripTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    fs::copy_file(ExeFolder() + "libSVelmar.so", program + "libSVelmar.so");
    ForgetConvLibBindings();
    RegisterChartWindow();
    RegisterRadialWindows();
    RegisterProjectFile();
    DValuesHintShownFlag = true;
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

  void Pattern(const char* name) { MenuItem(fSAED, name)->trigger(); }
  void Chart(const char* name) { fChart->MenuEntry(name)->trigger(); }
};

TEST_F(ProjectRoundTripTest, ThePatternWindowGivesEveryCurveItsDefaultLook) {
  EXPECT_EQ(GrossProperties.Blue, 255);
  EXPECT_EQ(GrossProperties.Width, 4 * TwipsPerPixelX);
  EXPECT_EQ(StructureFactorProperties.Width, 2 * TwipsPerPixelX);
  EXPECT_EQ(BaseLineProperties.Width, 3 * TwipsPerPixelX);
  struct Look {
    const PropertiesOfACurve& p;
    int16_t red, green, blue;
    int32_t pen;
    double width;
  };
  for (const Look& l : {Look{MemoryProperties(1), 50, 205, 50, 1, 4}, Look{MemoryProperties(2), 100, 100, 155, 2, 4},
                        Look{MemoryProperties(5), 250, 5, 250, 5, 4}, Look{MarkerProperties(1), 25, 230, 25, 1, 3},
                        Look{MarkerProperties(10), 250, 250, 5, 1, 3}}) {
    EXPECT_EQ((std::array<int, 3>{l.p.Red, l.p.Green, l.p.Blue}), (std::array<int, 3>{l.red, l.green, l.blue}));
    EXPECT_EQ(l.p.PenStyle, l.pen);
    EXPECT_EQ(l.p.Width, l.width * TwipsPerPixelX);
    EXPECT_TRUE(l.p.ShowLine);
    EXPECT_FALSE(l.p.ShowSymbols);
  }
}

TEST_F(ProjectRoundTripTest, DistributionsComeBackWithTheirDisplayAndMenus) {
  plat.AnswerFile(RingBmp("ring.bmp", 64, 48, 15), 1, "Open");
  Pattern("mnuFileOpen");
  Pattern("mnuProcessRadial");
  ASSERT_TRUE(ChartInUseFlag);
  Chart("mnuProcessMaxOfRing");
  ASSERT_TRUE(MaxOfRingExistFlag);
  MaxOfRingProperties.Red = 77;
  MaxOfRingProperties.Legend = "rings, \"max\"";
  FitCriterionName = "Eps-pattern";
  GraphTitle = "Ring [1]";
  fChart->RefreshChartMenus();
  plat.messages.clear();
  const ChartSnapshot saved = ChartSnapshot::Take();
  ASSERT_GT(saved.rdim, 0);

  const std::string project = TempDir() + "rings.qve";
  plat.AnswerFile(project, 1, "Save As");
  Chart("mnuFileSaveWorking");
  ASSERT_TRUE(fs::exists(project));

  // Another picture without distributions in hand.
  plat.AnswerFile(RingBmp("other.bmp", 40, 30, 10), 1, "Open");
  Pattern("mnuFileOpen");
  plat.messages.clear();
  ASSERT_FALSE(ChartInUseFlag);
  const ChartSnapshot other = ChartSnapshot::Take();

  // A copy cut in the middle of its curves is refused, naming the line; nothing changes.
  std::ifstream in(project, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t middle = text.find("\"[MaxOfRing]\"") + 30;
  const std::string cut = TempDir() + "cut.qve";
  std::ofstream(cut, std::ios::binary) << text.substr(0, middle);
  plat.AnswerFile(cut, 1, "Open");
  plat.AnswerMsgBox(MsgResult::OK, "on this line announces more lines than the rest of the file holds");
  Pattern("mnuFileOpenWorking");
  EXPECT_TRUE(plat.SawMessage(cut + ", line "));
  EXPECT_TRUE(plat.SawMessage("block [MaxOfRing]"));
  other.ExpectSame(ChartSnapshot::Take(), "cut project");
  EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "other");
  plat.messages.clear();

  // A copy whose direct-space block holds an atomic density that no matter has (not a
  // number, 0 or below, beyond any solid) opens whole with 50 atom/nm3 in its place and one
  // note that names the value, its line and block; a density that matter has (a compressed
  // hydride's, or one an older version took in g/cm3) opens as it stands, without a word.
  for (const auto& [density, taken] : std::vector<std::pair<std::string, double>>{
           {"0", 50}, {"-12.5", 50}, {"1e308", 50}, {"NaN", 50}, {"2.5e4", 50}, {"4.9", 4.9}, {"271", 271}}) {
    SCOPED_TRACE(density);
    const std::string copy = TempDir() + "density.qve";
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << text << "\"[DSMemories]\"\r\n0.1\r\n" << density
                                                            << "\r\n\"[DSMemories End]\"\r\n";
    const long line = std::count(text.begin(), text.end(), '\n') + 3;
    RoNull = 60;
    plat.AnswerFile(copy, 1, "Open");
    if (taken == 50) plat.AnswerMsgBox(MsgResult::OK, "The atomic density of the direct-space memories is " + density);
    Pattern("mnuFileOpenWorking");
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "ring");
    saved.ExpectSame(ChartSnapshot::Take(), "density " + density);
    EXPECT_EQ(RoNull, taken);
    if (taken != 50) {
      EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    } else {
      ASSERT_EQ(plat.messages.size(), 1u);
      EXPECT_NE(plat.messages.front().find(copy + ", line " + std::to_string(line) + ", block [DSMemories]:\r\n"
                                           "The atomic density of the direct-space memories is " + density +
                                           " atom/nm3, and it is not taken"),
                std::string::npos)
          << plat.messages.front();
    }
    plat.messages.clear();
  }

  // The saved project: the distribution window as it was.
  plat.AnswerFile(project, 1, "Open");
  Pattern("mnuFileOpenWorking");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "ring");
  saved.ExpectSame(ChartSnapshot::Take(), "opened project");
  // The sample window shows the loaded pattern.
  ASSERT_NE(fSampleInfo, nullptr);
  EXPECT_EQ(fSampleInfo->windowTitle().toStdString(),
            "Info " + ProgramTitle + "             Diffraction Pattern: " + PatternTitle);
}

// An ellipse as the elliptical-distortion fit leaves it (an eccentricity of all its digits),
// saved in a project and opened again: the pattern window's eccentricity box shows it to
// three decimals, as after the fit or a move of its bar, not a long number cut to its last
// digits by the box.
TEST_F(ProjectRoundTripTest, TheEllipseComesBackInItsBoxesAsShownBefore) {
  plat.AnswerFile(RingBmp("ring.bmp", 64, 48, 15), 1, "Open");
  Pattern("mnuFileOpen");
  Pattern("mnuProcessRadial");
  ASSERT_TRUE(ChartInUseFlag);
  PictureInfo& p = CurrentPictureInfo;
  p.NumEcc = 0.025991460104204666;
  p.EllipseRatio = std::sqrt(1 - p.NumEcc * p.NumEcc);
  p.EllipseFlag = true;
  p.EllipseAlpha = 2.3561944901914327;
  plat.messages.clear();
  const std::string project = TempDir() + "ellipse.qve";
  plat.AnswerFile(project, 1, "Save As");
  Chart("mnuFileSaveWorking");
  ASSERT_TRUE(fs::exists(project));

  plat.AnswerFile(RingBmp("other.bmp", 40, 30, 10), 1, "Open");
  Pattern("mnuFileOpen");
  ASSERT_EQ(p.NumEcc, 0);
  plat.messages.clear();
  plat.AnswerFile(project, 1, "Open");
  Pattern("mnuFileOpenWorking");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_NEAR(p.NumEcc, 0.025991460104204666, 1e-7);
  EXPECT_EQ(fSAED->TextExc->text().toStdString(), "0.026");
  EXPECT_EQ(fSAED->HScrollExcentricity->value(), 26);
}

// A project whose gross deviations hold a value no deviation has (a word, an infinite or an
// absurdly large number) opens whole through the pattern window's menu, with a note naming
// the line; the list is passed over, and the fit then says that it weights every channel alike.
TEST_F(ProjectRoundTripTest, AProjectWithABrokenDeviationListOpensWithoutIt) {
  plat.AnswerFile(RingBmp("ring.bmp", 64, 48, 15), 1, "Open");
  Pattern("mnuFileOpen");
  Pattern("mnuProcessRadial");
  ASSERT_TRUE(ChartInUseFlag);
  const auto channels = [] {
    std::vector<double> v;
    for (long c = 1; c <= Rdim; ++c) v.push_back(Gross(c));
    return v;
  };
  const std::vector<double> gross = channels();
  const std::string project = TempDir() + "rings.qve";
  plat.AnswerFile(project, 1, "Save As");
  Chart("mnuFileSaveWorking");
  std::ifstream in(project, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The first deviation: the line after the display record of [Gross].
  const size_t record = text.find("\"[PropertiesOfACurve End]\"", text.find("\"[Gross]\""));
  ASSERT_NE(record, std::string::npos);
  const size_t first = text.find("\r\n", record) + 2;
  const size_t end = text.find("\r\n", first);
  plat.AnswerFile(RingBmp("other.bmp", 40, 30, 10), 1, "Open");
  Pattern("mnuFileOpen");
  for (const char* value : {"abc", "Inf", "1e300", "NaN"}) {
    SCOPED_TRACE(value);
    const std::string broken = TempDir() + "broken.qve";
    std::ofstream(broken, std::ios::binary) << text.substr(0, first) + value + text.substr(end);
    for (long c = GrossSigma.LBound(); c <= GrossSigma.UBound(); ++c) GrossSigma(c) = 5;
    plat.messages.clear();
    plat.AnswerFile(broken, 1, "Open");
    // Said with the line of the value.
    const long line = std::count(text.begin(), text.begin() + static_cast<long>(first), '\n') + 1;
    plat.AnswerMsgBox(MsgResult::OK, "broken.qve, line " + std::to_string(line) +
                                         ", block [Gross]:\r\nThe standard deviation of channel 1 is ");
    Pattern("mnuFileOpenWorking");
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "ring");
    ASSERT_TRUE(GrossExistFlag);
    EXPECT_EQ(channels(), gross);
    for (long c = 1; c <= Rdim; ++c) ASSERT_EQ(GrossSigma(c), 0) << "channel " << c;
    FitTo = "Gross";
    plat.AnswerMsgBox(MsgResult::OK, "Standard deviations has not yet calculated for Gross\r\nStdDev is set to 1");
    FillupMeasuredArray();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(FitChannelArray(1), 1.0);
  }
}

}  // namespace
}  // namespace qv::test
