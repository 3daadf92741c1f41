// The text of the fit report against golden files written by hand from the report's
// literals, and the pieces whose rules are easy to get wrong: patterns rounding halves
// away from zero, values cut (not rounded) to one or two decimals, the Durbin-Watson sums
// starting at the window's second channel, and the "n/a" of a statistic with nothing to
// divide by.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/CommonState.h"
#include "common/NumberText.h"
#include "fitting/FitReport.h"
#include "fitting/FitReportText.h"
#include "fitting/FitState.h"
#include "fitting/Simplex.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/ResultDocuments.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

std::string DataFile(const std::string& name) {
  const char* data = std::getenv("QV_TEST_DATA");
  return std::string(data ? data : "tests/data") + "/fitting/" + name;
}

// The golden text: stored with plain line ends, compared with the report's CR LF.
std::string Golden(const std::string& name) {
  std::ifstream in(DataFile(name), std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::stringstream ss;
  ss << in.rdbuf();
  std::string out;
  for (char c : ss.str()) {
    if (c == '\r') continue;
    if (c == '\n') out += "\r\n";
    else out += c;
  }
  return out;
}

// One marker line with the report's values.
struct Line {
  const char* label;
  double d, x0, I, A, wG, wL, gw;
  bool include = true, neglect = false;
};

void SetMarker(int16_t p, const char* name, int16_t strong, const std::vector<Line>& lines) {
  MarkerRecord& m = Markers(p);
  m = MarkerRecord{};
  m.Name = name;
  m.Source = "OnTheFly";
  m.StrongLine = strong;
  const long n = static_cast<long>(lines.size());
  m.DIndexMax = static_cast<int16_t>(n);
  for (auto* a : {&m.d, &m.x0, &m.Intensity, &m.ALorentz, &m.AGauss, &m.APseudoVoigt, &m.WGauss, &m.WLorentz,
                  &m.GaussFractionPV})
    a->ReDim(1, n + 1);
  m.Label.ReDim(1, n + 1);
  m.IncludePeakFlag.ReDim(1, n + 1);
  m.NeglectFlag.ReDim(1, n + 1);
  for (long j = 1; j <= n; ++j) {
    const Line& l = lines[size_t(j - 1)];
    m.Label(j) = l.label;
    m.d(j) = l.d;
    m.x0(j) = l.x0;
    m.Intensity(j) = l.I;
    m.ALorentz(j) = m.AGauss(j) = m.APseudoVoigt(j) = l.A;
    m.WGauss(j) = l.wG;
    m.WLorentz(j) = l.wL;
    m.GaussFractionPV(j) = l.gw;
    m.IncludePeakFlag(j) = l.include;
    m.NeglectFlag(j) = l.neglect;
  }
}

void SetStructure(int16_t p, int16_t Z, double u2, double u) {
  CrystalStructure& s = MarkerStructures(p);
  s = CrystalStructure{};
  s.NPositions = 1;
  for (auto* a : {&s.u2Atom, &s.uAtom}) a->ReDim(1, 2);
  s.AtomZ.ReDim(1, 2);
  s.AtomZ(1) = Z;
  s.u2Atom(1) = u2;
  s.uAtom(1) = u;
}

class FitReportText : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    NDocuments = 0;
    Rdim = 300;
    DifferenceForFitted.ReDim(1, Rdim);
    SimplexValues.ReDim(1, 3);
    R_to_QConst = 0.125;
    MaxIterations = 1000;
    // What earlier fits of this program may have left.
    KeepAllPositionsFixedFlag = FitIndividualPositionsFlag = false;
    DynamicNeededFlag = VaryDWFlag = VaryGrainSizeFlag = false;
    LastSimplexEnd = SimplexEnd::Converged;
    PhaseAnalysisOrStructureRefinementActiveFlag = false;
    PrintLongReportFlag = DifferentGaussLorentzWidthFlag = ApplyDWFlag = false;
    RefineAtomicPositionsFlag = VaryCellParametersFlag = IncludeAmorphousFlag = VaryAmorphousFlag = false;
    IncludeManualPeaksFlag = false;
    NAmorphousPeaks = 0;
    FitEndWarning.clear();
  }
  void TearDown() override {
    for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{}, MarkerStructures(i) = CrystalStructure{};
    NMarkers = 0;
    NDocuments = 0;
    CurrentPictureInfo = PictureInfo{};
    PhaseAnalysisOrStructureRefinementActiveFlag = false;
    PrintLongReportFlag = DifferentGaussLorentzWidthFlag = ApplyDWFlag = false;
    RefineAtomicPositionsFlag = VaryCellParametersFlag = IncludeAmorphousFlag = VaryAmorphousFlag = false;
    IncludeManualPeaksFlag = FitIndividualPositionsFlag = KeepAllPositionsFixedFlag = false;
    FitIncludePeakFlagsInitialised = false;
    VaryaCellFlag = {};
    RefinementSelectedPhaseNumber = CellRefinementSelectedPhaseNumber = 0;
    NAmorphousPeaks = 0;
    FitCycleCount = LastReportedCycle = 0;
    SimplexIterations = 0;
    R_to_QConst = 0;
    Rdim = 0;
    PeakShapeDescription = "Pseudo-Voigt";
    ScriptedTest::TearDown();
  }
  static std::string Report() { return NDocuments >= 1 ? DocumentWindows().Text(NDocuments) : std::string(); }
};

// Two phases of a phase analysis, pseudo-Voigt lines with separate Gaussian and Lorentzian
// widths, short form; thermal terms applied, one coordinate and one cell refined.
TEST_F(FitReportText, PhaseAnalysisPseudoVoigtShortFormMatchesGolden) {
  FitCycleCount = 1;
  FittingStartChan = 12.37;
  FittingStopChan = 250.99;
  FTOL = 0.001;
  SimplexIterations = 57;
  NFitParameters = 7;
  SimplexValues(1) = 0.0123456;
  SimplexValues(2) = 0.5;
  BestVertexIndex = 1;
  for (long i = 1; i <= Rdim; ++i) DifferenceForFitted(i) = (i % 2) ? 1.0 : -1.0;  // d = 4
  ExperimentalInfoRecord& x = CurrentPictureInfo.ExperimentalInfo;
  x.CameraLengthValidFlag = true;
  x.LambdaA = 0.025;
  x.Llambda = 25.137;
  FitIncludePeakFlagsInitialised = true;
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  PeakShapeDescription = "Pseudo-Voigt";
  DifferentGaussLorentzWidthFlag = true;
  VaryWidthFlag = true;
  VaryWeigthOfGaussFlag = false;
  NMarkers = 2;
  SetMarker(1, "Alpha_Random", 2,
            {{"(1 0 0)", 3.0, 100, 40, 500, 6, 4, 0.5}, {"(1 1 1)", 2.0, 150.25, 100, 1234.56, 6.5, 4.25, 0.5}});
  SetMarker(2, "Beta_Random", 1, {{"(1 0 0)", 3.25, 5.25, 100, 0.5, 3.0, 2.0, 0.25}});
  Markers(1).WilsonWeight = 0.75f;
  Markers(1).RelativeAmount = 0.625f;
  Markers(2).WilsonWeight = 0.25f;
  Markers(2).RelativeAmount = 0.375f;
  ApplyDWFlag = true;
  VaryDWFlag = false;
  DynamicNeededFlag = false;
  for (int16_t p = 1; p <= 2; ++p) {
    Markers(p).NEle_Marker = 1;
    Markers(p).Ele_Z_Marker.ReDim(1, 1);
    Markers(p).Ele_minusBinDW_Marker.ReDim(1, 1);
  }
  Markers(1).Ele_Z_Marker(1) = 30;
  Markers(1).Ele_minusBinDW_Marker(1) = -0.5;
  Markers(2).Ele_Z_Marker(1) = 8;
  Markers(2).Ele_minusBinDW_Marker(1) = -1.25;
  SetStructure(1, 30, 0.00633, 0.0795);
  SetStructure(2, 8, 0.0158, 0.1257);
  RefineAtomicPositionsFlag = true;
  RefinementSelectedPhaseNumber = 1;
  OriginalCoordinateValue = 0.372f;
  RefinedCoordinateValue = 0.382f;
  VaryCellParametersFlag = true;
  CellRefinementSelectedPhaseNumber = 2;
  VaryaCellFlag[1] = VaryaCellFlag[3] = true;
  MarkerStructures(2).aCell(1) = 3.24982;
  MarkerStructures(2).aCell(3) = 5.20661;

  WriteFitReportText(false);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(Report(), Golden("report_phase_analysis_pv_short.txt"));
  EXPECT_EQ(DocumentWindows().Title(1), "Results of Quorvane");
  EXPECT_EQ(LastReportedCycle, 1);
}

// A decomposition with Lorentzian lines in the long form, an included and an excluded
// line, a line at x0 = 0 and one of intensity 0 ("n/a"), amorphous and manual peaks, the
// iteration limit reached, and no deviations at all (Durbin-Watson "n/a").
TEST_F(FitReportText, DecompositionLorentzianLongFormMatchesGolden) {
  FitCycleCount = 3;
  FittingStartChan = 10;
  FittingStopChan = 20;
  FTOL = 1e-5;
  MaxIterations = 200;
  SimplexIterations = 200;
  SimplexRelativeSpread = 0.0025;
  NFitParameters = 12;
  SimplexValues(2) = 1.5;
  BestVertexIndex = 2;
  CurrentPictureInfo.ExperimentalInfo.Llambda = 20.999;
  FitIndividualPositionsFlag = true;
  IncludeAmorphousFlag = VaryAmorphousFlag = true;
  NAmorphousPeaks = 2;
  for (auto* a : {&AmorphousPeakPositions, &AmorphousPeakAreas, &AmorphousPeakWidths}) a->ReDim(1, 2);
  AmorphousPeakIncludeFlags.ReDim(1, 2);
  AmorphousPeakPositions(1) = 110;
  AmorphousPeakAreas(1) = 8520.25;
  AmorphousPeakWidths(1) = 16.99;
  AmorphousPeakIncludeFlags(1) = true;
  AmorphousPeakPositions(2) = 50;  // not included: not reported
  FitIncludePeakFlagsInitialised = true;
  PeakShapeDescription = "Lorentzian";
  PrintLongReportFlag = true;
  VaryWidthFlag = true;
  NMarkers = 1;
  SetMarker(1, "Gamma_Random", 2,
            {{"(1 0 0)", 3.5, 8, 10, 50, 2, 2, 0, false, false},
             {"(1 1 0)", 2.5, 12.5, 100, 200, 2.5, 2.5, 0},
             {"(2 0 0)", 1.75, 0, 40, 100, 3, 3, 0},
             {"(2 1 1)", 1.25, 30, 20, 25, 4, 4, 0, true, true},
             {"(2 2 0)", 1.0, 40, 0, 0, 2, 2, 0}});
  Markers(1).WilsonWeight = 1.0f;
  IncludeManualPeaksFlag = true;
  for (auto* a : {&ManualPeakPositions, &ManualPeakValues, &ManualPeakWidths}) a->ReDim(1, 3);
  ManualPeakIncludeFlags.ReDim(1, 3);
  ManualPeakPositions(1) = 16;
  ManualPeakValues(1) = 300.25;
  ManualPeakWidths(1) = 2.5;
  ManualPeakIncludeFlags(1) = true;
  ManualPeakIncludeFlags(2) = true;  // at position 0
  ManualPeakPositions(3) = 18;       // not included

  WriteFitReportText(false);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(Report(), Golden("report_decomposition_lorentz_long.txt"));
}

TEST_F(FitReportText, PatternsRoundHalvesAwayAndPadLeadingZeros) {
  const struct {
    double v;
    const char* pattern;
    const char* text;
  } cases[] = {{5.25, "####00.0", "05.3"},  {1234.56, "####00.0", "1234.6"}, {1234.56, "##0.0", "1234.6"},
               {0.5, "##0.000", "0.500"},   {-0.25, "##0.0", "-0.3"},        {0.65625, "####00.00", "00.66"},
               {0.382f, "0.0000", "0.3820"}, {8520.25, "######0.0", "8520.3"}};
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.v, c.pattern), c.text) << c.v << " " << c.pattern;
}

TEST_F(FitReportText, WindowIsCutNotRoundedAndCameraFollowsTheCalibration) {
  FittingStartChan = 12.37;
  FittingStopChan = 250.99;
  EXPECT_EQ(FitReportHeader(true), "Starting guess    FittingStartChan=12.3   FittingStopChan=250.9");
  ExperimentalInfoRecord& x = CurrentPictureInfo.ExperimentalInfo;
  x.CameraLengthValidFlag = true;
  x.LambdaA = 0.025;
  x.Llambda = 25.137;
  KeepAllPositionsFixedFlag = true;
  EXPECT_EQ(CameraText(), "\r\n   Camera-length = 1005.5 [mm]     Llambda=25.13 [mmA]    (L NOT varied)");
  // Calibrated by the camera constant alone: the constant, no camera length.
  x.LambdaA = 0;
  KeepAllPositionsFixedFlag = false;
  EXPECT_EQ(CameraText(), "\r\n     Llambda=25.13 [mmA]    (L varied)");
}

// The sums of the statistic over a window of 3.4 .. 38.6 (channels 3 .. 39, the first
// entering only as the predecessor of channel 4), against numpy on the same residuals.
TEST_F(FitReportText, DurbinWatsonAgreesWithNumpy) {
  std::ifstream in(DataFile("durbin_watson.txt"));
  ASSERT_TRUE(in);
  double start = 0, stop = 0, expected = 0;
  long n = 0;
  in >> start >> stop >> expected >> n;
  for (long i = 1; i <= n; ++i) in >> DifferenceForFitted(i);
  ASSERT_TRUE(in);
  FittingStartChan = start;
  FittingStopChan = stop;
  EXPECT_EQ(DurbinWatsonText(), FormatNumber(expected, "###0.000"));
  // A residual outside the window changes nothing.
  DifferenceForFitted(2) += 100;
  DifferenceForFitted(40) += 100;
  EXPECT_EQ(DurbinWatsonText(), FormatNumber(expected, "###0.000"));
}

// A pseudo-Voigt phase whose strong line has no amplitude: the long form gives the problem
// text alone for each included line, the short form the problem text and then the widths.
// One phase of a phase analysis has no "Relative amount" heading and no volume share; no
// line in the window leaves only the manual peaks.
TEST_F(FitReportText, ProblemTextsAndMissingParts) {
  FitCycleCount = 1;
  FittingStartChan = 10;
  FittingStopChan = 20;
  SimplexValues(1) = 1;
  BestVertexIndex = 1;
  FitIncludePeakFlagsInitialised = true;
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  PeakShapeDescription = "Pseudo-Voigt";
  NMarkers = 1;
  SetMarker(1, "Delta", 1, {{"(1 0 0)", 2, 12, 100, 0, 3, 3, 0.5}, {"(1 1 0)", 1.5, 16, 50, 10, 3, 3, 0.5}});
  Markers(1).WilsonWeight = 2.0f;
  const std::string problem = "\r\nProblem: Markers(phase).APseudoVoigt(Markers(phase).StrongLine)=0  for phase=1";
  PrintLongReportFlag = true;
  WriteFitReportText(false);
  std::string text = Report();
  EXPECT_NE(text.find(" Phase 1 : Delta          Wilson-weight = 2" + problem + problem + "\r\n  Delta"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Relative amount of the specified phases:"), std::string::npos);
  EXPECT_EQ(text.find("Volume %"), std::string::npos);
  EXPECT_NE(text.find("  Delta           Wilson-weight = 2 kinematic\r\n         DW NOT applied"), std::string::npos);

  NDocuments = 0;
  PrintLongReportFlag = false;
  VaryWidthFlag = false;
  VaryWeigthOfGaussFlag = true;
  WriteFitReportText(false);
  EXPECT_NE(Report().find(problem + "\r\n         Peak-Width(G=L)=3.00 [chan] = 0.375 [1/nm] (NOT varied)      "
                                    "WeightOfGauss=0.500   (varied)"),
            std::string::npos)
      << Report();

  NDocuments = 0;
  FitIncludePeakFlagsInitialised = false;
  IncludeManualPeaksFlag = true;
  ManualPeakIncludeFlags.ReDim(1, 1);
  WriteFitReportText(false);
  EXPECT_EQ(Report().find("***"), std::string::npos);
  EXPECT_EQ(Report().find("Delta"), std::string::npos);
  EXPECT_EQ(Report().substr(Report().size() - 30), "\r\n Manually specified peaks:\r\n");
}

// A report failing midway keeps what it wrote and the reported cycle.
TEST_F(FitReportText, FailureStopsTheReportWithItsMessage) {
  FitCycleCount = 2;
  LastReportedCycle = 1;
  FittingStartChan = 10;
  FittingStopChan = 20;
  SimplexValues(1) = 1;
  BestVertexIndex = 1;
  IncludeAmorphousFlag = true;
  NAmorphousPeaks = 3;  // more peaks than the arrays hold
  plat.AnswerMsgBox(MsgResult::OK, "Error in ShowFitResults. #9 : ");
  AmorphousPeakIncludeFlags.ReDim(1, 1);
  WriteFitReportText(false);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_TRUE(plat.SawMessage("Error in ShowFitResults. #9 : "));
  EXPECT_NE(Report().find("Cycle 2"), std::string::npos);
  EXPECT_EQ(LastReportedCycle, 1);
}

}  // namespace
}  // namespace qv::test
