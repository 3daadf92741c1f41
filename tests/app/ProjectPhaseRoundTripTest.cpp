// "Save Project" and "Load a new Project" in the started program keep the markers with
// their structures and lines, the peaks and the compare memories; a cut copy of the
// project is refused and changes none of them.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/ShellFixture.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartWindow.h"
#include "chart/frmChart.h"
#include "imagefiles/ImageTestSupport.h"
#include "imagefiles/ReaderSupport.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmSampleInfo.h"
#include "phases/MarkerList.h"
#include "project/ProjectFile.h"
#include "radial/QtRadialWindows.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/BackgroundState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/MarkerState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// What the phase blocks hold, taken to be compared.
struct PhaseState {
  int16_t markers = 0, memories = 0, peaks = 0;
  std::vector<std::string> names, labels, structures, titles;
  std::vector<double> sticks, points;

  static PhaseState Take() {
    PhaseState s;
    s.markers = NMarkers;
    for (long i = 1; i <= NMarkers; ++i) {
      s.names.push_back(Markers[i].Name);
      s.structures.push_back(MarkerStructures[i].Name);
      for (long k = 1; k <= Markers[i].DIndexMax; ++k) {
        s.labels.push_back(Markers[i].Label[k]);
        s.sticks.push_back(Markers[i].Position[k]);
        s.sticks.push_back(Markers[i].Intensity[k]);
      }
    }
    s.memories = NCompareMemories;
    for (long m = 1; m <= NCompareMemories; ++m) {
      s.titles.push_back(MemoryTitle[m]);
      for (long p = 1; p <= NPointsInMemory[m]; ++p) {
        s.points.push_back(CompareX(p, m));
        s.points.push_back(CompareI(p, m));
      }
    }
    s.peaks = IdentifiedPeakCount;
    for (long i = 1; i <= IdentifiedPeakCount; ++i) s.points.push_back(PeakTable[3 * i - 1]);
    return s;
  }
  bool operator==(const PhaseState&) const = default;
};

class ProjectPhaseRoundTripTest : public ShellTest {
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
    ASSERT_NE(fSAED, nullptr);
  }
  void TearDown() override {
    NMarkers = 0;
    ShowMarkers = false;
    BKGExistFlag = false;
    BKGShape.clear();
    NBKGPoints = 0;
    Markers = VbArray<MarkerRecord>(1, kMaxMarkers);
    MarkerStructures = VbArray<CrystalStructure>(1, kMaxMarkers);
    NCompareMemories = 0;
    NextCompareMemory = 1;
    IdentifiedPeakCount = 0;
    ShellTest::TearDown();
    ForgetConvLibBindings();
    ImageFilesHooks = {};
    RadialHooks = {};
    ReaderWindows = {};
    SAEDHooks = {};
  }

  void Command(const char* name) { Menu(fSAED, name)->trigger(); }

  // The calibration that markers need before they are drawn.
  static void Calibrate() {
    ExperimentalInfoRecord& e = CurrentPictureInfo.ExperimentalInfo;
    e.E0 = 200;
    e.E0ValidFlag = true;
    e.LambdaA = 0.025079;
    e.CameraLength = 797.5;
    e.Llambda = 20;
    e.CameraLengthValidFlag = true;
    CurrentPictureInfo.ScannerResolution = 254;  // 0.1 mm per pixel
    CurrentPictureInfo.ResolutionGiven = true;
  }
  // A marker from a marker file and one computed from a structure, a memory of the gross
  // distribution and one peak.
  static void AddPhaseData() {
    NMarkers = 2;
    MarkerRecord& file = Markers[1];
    file.Name = "[Al2O3], \"corundum\"";
    file.Source = "EDM";
    ResizePhaseArrays(file, 2);
    file.DIndexMax = 2;
    for (int k = 1; k <= 2; ++k) {
      file.Position[k] = 8.5 * k;
      file.Intensity[k] = 100.0 / k;
      file.d[k] = 2.0 / k;
      file.Label[k] = "(0 1 " + std::to_string(k) + ")";
    }
    MarkerRecord& calc = Markers[2];
    calc.Name = "Au_Random";
    calc.Source = "OnTheFly";
    ResizePhaseArrays(calc, 1);
    calc.DIndexMax = 1;
    calc.Position[1] = 15.1;
    calc.d[1] = 2.355;
    calc.Intensity[1] = 100;
    calc.Label[1] = "(1 1 1):Au_Random";
    MarkerStructures[2].Name = "Au";
    MarkerStructures[2].SGNumber = 225;
    ShowMarkers = true;
    NCompareMemories = 1;
    NextCompareMemory = 2;
    MemoryTitle[1] = "Gross of ring";
    NPointsInMemory[1] = 3;
    CompareX.ReDim(1, CompareRdim, 1, 1);
    CompareI.ReDim(1, CompareRdim, 1, 1);
    CompareSigma.ReDim(1, CompareRdim, 1, 1);
    for (int p = 1; p <= 3; ++p) {
      CompareX(p, 1) = 0.1 * p;
      CompareI(p, 1) = 1.0 / p;
    }
    IdentifiedPeakCount = 1;
    PeakTable[2] = 15.25;
  }
};

TEST_F(ProjectPhaseRoundTripTest, SaveProjectThenLoadItRestoresMarkersPeaksAndMemories) {
  plat.AnswerFile(RingBmp("ring.bmp", 64, 48, 15), 1, "Open");
  Command("mnuFileOpen");
  Command("mnuProcessRadial");
  ASSERT_TRUE(ChartInUseFlag);
  ASSERT_GE(CompareRdim, 3);
  plat.messages.clear();
  Calibrate();
  AddPhaseData();
  const PhaseState saved = PhaseState::Take();
  const std::string folder = TempDir();
  plat.AnswerFile(folder + "phases.qve", 1, "Save As");
  Command("mnuFileSaveWorking");
  ASSERT_TRUE(fs::exists(folder + "phases.qve"));
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();

  // Another state in hand; a cut copy of the project is refused and changes none of it.
  NMarkers = 1;
  Markers[1].Name = "other";
  NCompareMemories = 0;
  IdentifiedPeakCount = 0;
  const PhaseState other = PhaseState::Take();
  std::ifstream in(folder + "phases.qve", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t markers = text.find("\"[Markers]\"");
  ASSERT_NE(markers, std::string::npos);
  const std::string cut = folder + "cut.qve";
  std::ofstream(cut, std::ios::binary) << text.substr(0, markers + 400);
  plat.AnswerFile(cut, 1, "Open");
  plat.AnswerMsgBox(MsgResult::OK, kNothingOpenedText);
  Command("mnuFileOpenWorking");
  EXPECT_TRUE(plat.SawMessage(", block [Markers]"));
  EXPECT_TRUE(PhaseState::Take() == other);
  plat.messages.clear();

  // The saved project: markers with their lines and structures, the memory and the peak.
  plat.AnswerFile(folder + "phases.qve", 1, "Open");
  Command("mnuFileOpenWorking");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_TRUE(PhaseState::Take() == saved);
  EXPECT_EQ(Markers[1].Name, "[Al2O3], \"corundum\"");
  EXPECT_EQ(Markers[2].Label[1], "(1 1 1):Au_Random");
  EXPECT_EQ(MarkerStructures[2].SGNumber, 225);
  EXPECT_TRUE(ShowMarkers);
  ASSERT_EQ(NMarkerStructureNames, 2);
  EXPECT_EQ(MarkerStructureNames[2], "Au");
  EXPECT_EQ(PeakTable[3], 15.25 + 0.01);
}

// Distributions and phases in one project: the ring maxima and a background beside the
// markers with their sticks, the peak and the compare memory. Opened again, the project
// is saved again byte for byte.
TEST_F(ProjectPhaseRoundTripTest, BothGroupsTogetherSaveAgainByteForByte) {
  plat.AnswerFile(RingBmp("ring.bmp", 64, 48, 15), 1, "Open");
  Command("mnuFileOpen");
  Command("mnuEditSampleInfo");
  ASSERT_NE(fSampleInfo, nullptr);
  fSampleInfo->TxtE0->setText("200");
  fSampleInfo->TxtL->setText("1000");
  fSampleInfo->TxtPixelSize->setText("100");
  fSampleInfo->CmdOKSample->click();
  Command("mnuProcessRadial");
  ASSERT_TRUE(ChartInUseFlag);
  ASSERT_NE(fChart, nullptr);
  fChart->MenuEntry("mnuProcessMaxOfRing")->trigger();
  ASSERT_TRUE(MaxOfRingExistFlag);
  plat.messages.clear();
  BKGExistFlag = true;
  for (long i = 1; i <= Rdim; ++i) BKGFitted(i) = 5 + 0.1 * static_cast<double>(i);
  BKGFittedMin = 5.1;
  BKGFittedMax = 5 + 0.1 * Rdim;
  BKGShape = "log-Normal";
  BKGLogNormalFlag = false;
  NBKGPoints = 4;
  BKGPointsX.ReDim(1, 4);
  BKGPointsY.ReDim(1, 4);
  for (long p = 1; p <= 4; ++p) {
    BKGPointsX(p) = 1 + (Rdim - 1) * (p - 1) / 3;
    BKGPointsY(p) = BKGFitted(static_cast<long>(BKGPointsX(p)));
  }
  BKGLogCoef0 = 0.1 + 0.2;
  AddPhaseData();
  for (int i = 1; i <= 2; ++i) Markers[i].GrainSize = 200;
  FillTomb();
  ShowTomb();
  ASSERT_TRUE(ShowMarkers);
  const PhaseState saved = PhaseState::Take();
  const auto channels = [](const VbArray<double>& a) {
    std::vector<double> v;
    for (long i = 1; i <= Rdim; ++i) v.push_back(a(i));
    return v;
  };
  const std::vector<double> background = channels(BKGFitted), maxima = channels(MaxOfRing);

  const std::string project = TempDir() + "both.qve";
  const auto save = [&] {
    plat.AnswerFile(project, 1, "Save As");
    Command("mnuFileSaveWorking");
    std::ifstream in(project, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string first = save();
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  for (const char* block : {"\"[Gross]\"", "\"[MaxOfRing]\"", "\"[Background]\"", "\"[Peaks]\"", "\"[Markers]\"",
                            "\"[Memories]\""})
    EXPECT_NE(first.find(block), std::string::npos) << block;

  // Another picture in hand, then the project again.
  plat.AnswerFile(RingBmp("other.bmp", 40, 30, 10), 1, "Open");
  Command("mnuFileOpen");
  ASSERT_FALSE(BKGExistFlag);
  plat.messages.clear();
  plat.AnswerFile(project, 1, "Open");
  Command("mnuFileOpenWorking");
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_TRUE(PhaseState::Take() == saved);
  ASSERT_TRUE(BKGExistFlag);
  ASSERT_TRUE(MaxOfRingExistFlag);
  EXPECT_EQ(channels(BKGFitted), background);
  EXPECT_EQ(channels(MaxOfRing), maxima);
  EXPECT_EQ(Markers[1].Position[2], 17.0);

  EXPECT_EQ(save(), first);
}

}  // namespace
}  // namespace qv::test
