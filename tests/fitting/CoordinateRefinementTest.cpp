// Known truth of a coordinate refinement (tools/gen_fit_known_truth.py, numpy): a wurtzite
// ZnO distribution made with O at z = 0.382 is fitted with the oxygen z started at 0.372 as
// the one refined coordinate; the fit returns 0.382 +- 0.003, writes it into the structure's
// oxygen site (both atoms of its orbit) and reports it. The same distribution (made without
// thermal motion) fitted with the thermal terms of zinc and oxygen varied: the refined terms
// go back into every site of their element. The thermal data travelling between a structure
// and its marker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "FitFixture.h"
#include "common/NumberText.h"
#include "crystal/ScatteringFactors.h"
#include "fitting/FitDriver.h"
#include "fitting/FitState.h"
#include "phases/MarkerCalculation.h"
#include "phases/MarkerSet.h"
#include "fitting/FitSupport.h"
#include "phases/PhasesFixture.h"
#include "state/OptionsState.h"
#include "state/ResultDocuments.h"

namespace qv {
namespace {

using test::FitTest;

std::vector<double> GeneratedValues(const std::string& file, double& R, double& width) {
  std::ifstream in(test::FitDataPath(file));
  std::vector<double> y;
  std::string line;
  bool values = false;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    if (values) {
      double v;
      if (s >> v) y.push_back(v);
      continue;
    }
    std::string tag;
    s >> tag;
    if (tag == "calibration") s >> R;
    else if (tag == "width") s >> width;
    else if (tag == "values") values = true;
  }
  return y;
}

class CoordinateRefinement : public FitTest {
 protected:
  void SetUp() override {
    FitTest::SetUp();
    InitScatteringTables();
    // The four-Gaussian amplitudes the distribution was made with, from the program's data
    // folder in the source tree, whatever folder the test runs in.
    const char* data = std::getenv("QV_TEST_DATA");
    Drive_Program.clear();
    Path_Program = std::string(data ? data : "../../tests/data") + "/../../data/";
    InitSH();
    ASSERT_TRUE(ShengHuaLoaded);
    ScatterFactorChoice = 1;
    IncludeForbiddenLinesFlag = false;
    DynamicNeededFlag = false;
    QuantificationRunningFlag = true;  // no question about the texture
    Foundwidth = 5;
  }
  void TearDown() override {
    ScatterFactorChoice = 0;
    KeepAllPositionsFixedFlag = false;
    RefineAtomicPositionsFlag = false;
    RefinementSelectedPhaseNumber = RefinementSelectedPositionNumber = RefinementSelectedCoordinateType = 0;
    QuantificationRunningFlag = false;
    NDocuments = 0;
    FitTest::TearDown();
  }
  // Wurtzite with its two sites on 2 b of P 63 m c; oxygen (position 2) at z = u.
  static CrystalStructure Wurtzite(double u) {
    CrystalStructure s = test::StructureOf(test::ReadCalibrants().at("ZnO"));
    s.Centering = "P";
    s.SGSymbol = "P 63 m c";
    for (long i = 1; i <= s.NPositions; ++i) {
      s.AtomNumber(i) = s.AtomZ(i) == 30 ? 1 : 2;
      s.WyckoffLabel(i) = "2 b";
      s.Multiplicity(i) = 2;
      if (s.AtomZ(i) == 8) s.zPos(i) = s.zPos(i) > 0.5 ? u + 0.5 : u;
    }
    return s;
  }
  static std::vector<double> OxygenZ(const CrystalStructure& s) {
    std::vector<double> z;
    for (long i = 1; i <= s.NPositions; ++i)
      if (s.AtomZ(i) == 8) z.push_back(s.zPos(i));
    return z;
  }
};

TEST_F(CoordinateRefinement, OxygenZReturnsToTheTruth) {
  double R = 0, width = 0;
  const std::vector<double> y = GeneratedValues("zno_u0382.txt", R, width);
  ASSERT_EQ(y.size(), 320u);
  Calibrate(R);
  Distribution(y, std::vector<double>(y.size(), 1.0));
  NMarkers = 1;
  Markers(1) = MarkerRecord{};
  Markers(1).Source = "OnTheFly";
  Markers(1).Name = "ZnO";
  Markers(1).GrainSize = 200;
  MarkerStructures(1) = Wurtzite(0.372);
  NMarkerStructureNames = 1;
  MarkerStructureNames.ReDim(1, 1);
  MarkerStructureNames(1) = "ZnO";
  CalculateMarkerForPhase(1);
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_GE(Markers(1).DIndexMax, 10);
  WeightOfGauss(1) = 0.5;
  StrongLineWidth(1) = width;
  Markers(1).WilsonWeight = 1;

  FittingStartChan = 60;
  FittingStopChan = 300;
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  PeakShapeDescription = "Gaussian";
  KeepAllPositionsFixedFlag = true;
  PeakWidth = width;
  RefineAtomicPositionsFlag = true;
  RefinementSelectedPhaseNumber = 1;
  RefinementSelectedPositionNumber = 2;
  RefinementSelectedCoordinateType = 3;
  OriginalCoordinateValue = RefinedCoordinateValue = 0.372f;
  plat.answerUnscripted = true;  // the prompt to save the changed structure: No
  PerformPeakFit();
  plat.answerUnscripted = false;
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);

  EXPECT_NEAR(RefinedCoordinateValue, 0.382, 0.003);
  // The refined site is written back: both oxygen atoms of its orbit moved together.
  const CrystalStructure& s = MarkerStructures(1);
  EXPECT_TRUE(s.PositionsRefinedFlag);
  const std::vector<double> z = OxygenZ(s);
  ASSERT_EQ(z.size(), 2u);
  const double low = std::min(z[0], z[1]), high = std::max(z[0], z[1]);
  EXPECT_NEAR(low, RefinedCoordinateValue, 1e-6);
  EXPECT_NEAR(high - low, 0.5, 1e-6);
  ASSERT_GE(NDocuments, 1);
  EXPECT_NE(DocumentWindows().Text(NDocuments).find("    " + Markers(1).Name + "  Position refined from 0.372  to  " +
                                                    FormatNumber(RefinedCoordinateValue, "0.0000")),
            std::string::npos)
      << DocumentWindows().Text(NDocuments);
}

// The wurtzite distribution was made without thermal motion. Started from <u^2> = 0.01 of
// both elements, the fit varies the zinc and the oxygen term; afterwards every site of an
// element holds the refined term as <u^2> = -B / (8 pi^2) and its square root, the
// structure is marked as changed, and the report says the terms were varied.
TEST_F(CoordinateRefinement, RefinedThermalTermsGoBackIntoTheStructure) {
  double R = 0, width = 0;
  const std::vector<double> y = GeneratedValues("zno_u0382.txt", R, width);
  ASSERT_EQ(y.size(), 320u);
  Calibrate(R);
  Distribution(y, std::vector<double>(y.size(), 1.0));
  NMarkers = 1;
  Markers(1) = MarkerRecord{};
  Markers(1).Source = "OnTheFly";
  Markers(1).Name = "ZnO";
  Markers(1).GrainSize = 200;
  MarkerStructures(1) = Wurtzite(0.382);
  for (long i = 1; i <= MarkerStructures(1).NPositions; ++i) MarkerStructures(1).u2Atom(i) = 0.01;
  NMarkerStructureNames = 1;
  MarkerStructureNames.ReDim(1, 1);
  MarkerStructureNames(1) = "ZnO";
  ApplyDWFlag = VaryDWFlag = true;
  CommonDWInAllFlag = CommonDWPerStructureFlag = VaryDWOnlyIn1StructureFlag = VaryDWOnlyIn1EleFlag = false;
  SetupEleMarkerDataFromMarkerStructures(1);
  SetupOccMarkerDataFromMarkerStructures(1);
  ASSERT_EQ(Markers(1).NEle_Marker, 2);
  CalculateMarkerForPhase(1);
  ASSERT_FALSE(ErrorOccurred);
  WeightOfGauss(1) = 0.5;
  StrongLineWidth(1) = width;
  Markers(1).WilsonWeight = 1;

  FittingStartChan = 60;
  FittingStopChan = 300;
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  PeakShapeDescription = "Gaussian";
  KeepAllPositionsFixedFlag = true;
  PeakWidth = width;
  plat.answerUnscripted = true;  // the prompt to save the changed structure: No
  PerformPeakFit();
  plat.answerUnscripted = false;
  ApplyDWFlag = VaryDWFlag = false;
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);

  const MarkerRecord& m = Markers(1);
  const CrystalStructure& s = MarkerStructures(1);
  EXPECT_TRUE(s.ThermalRefinedFlag);
  EXPECT_TRUE(s.RefinementChangedFlag);
  int sites = 0;
  for (long e = 1; e <= m.NEle_Marker; ++e) {
    SCOPED_TRACE("Z = " + std::to_string(m.Ele_Z_Marker(e)));
    const double term = m.Ele_minusBinDW_Marker(e);
    EXPECT_LE(term, 0.0);
    EXPECT_GT(term, -0.01 * 78.95683520871471 / 4);  // from -0.79 towards the truth, 0
    for (long i = 1; i <= s.NPositions; ++i) {
      if (s.AtomZ(i) != m.Ele_Z_Marker(e)) continue;
      ++sites;
      EXPECT_DOUBLE_EQ(s.u2Atom(i), term / -78.95683520871471);
      EXPECT_DOUBLE_EQ(s.uAtom(i), std::sqrt(s.u2Atom(i)));
    }
  }
  EXPECT_EQ(sites, s.NPositions);
  ASSERT_GE(NDocuments, 1);
  EXPECT_NE(DocumentWindows().Text(NDocuments).find("   (DW varied)"), std::string::npos);
}

// The thermal and occupancy data between a structure and its marker: two Fe sites (<u^2>
// 0.005 and 0.008, the first of position 1, the second of position 2) and an O site.
class StructureDataInMarkers : public FitTest {
 protected:
  void SetUp() override {
    FitTest::SetUp();
    NMarkers = 1;
    Markers(1) = MarkerRecord{};
    CrystalStructure& s = MarkerStructures(1);
    s = CrystalStructure{};
    ReDimStructureLongIndex(s, 3);
    s.NPositions = 3;
    const int16_t z[] = {26, 26, 8};
    const int16_t position[] = {1, 2, 2};
    const double u2[] = {0.005, 0.008, 0.01}, occupancy[] = {1.0, 0.5, 0.25};
    for (long i = 1; i <= 3; ++i) {
      s.AtomZ(i) = z[i - 1];
      s.AtomNumber(i) = position[i - 1];
      s.u2Atom(i) = u2[i - 1];
      s.uAtom(i) = std::sqrt(u2[i - 1]);
      s.Occupancy(i) = occupancy[i - 1];
    }
  }
  static constexpr double k8Pi2 = 78.95683520871471;
};

TEST_F(StructureDataInMarkers, TermsAndOccupanciesGoToTheMarkerAndBack) {
  SetupEleMarkerDataFromMarkerStructures(1);
  SetupOccMarkerDataFromMarkerStructures(1);
  const MarkerRecord& m = Markers(1);
  ASSERT_EQ(m.NEle_Marker, 2);
  EXPECT_EQ(m.Ele_Z_Marker(1), 26);
  EXPECT_EQ(m.Ele_Z_Marker(2), 8);
  EXPECT_DOUBLE_EQ(m.Ele_minusBinDW_Marker(1), -0.005 * k8Pi2);  // the first Fe site's
  EXPECT_DOUBLE_EQ(m.Ele_minusBinDW_Marker(2), -0.01 * k8Pi2);
  ASSERT_EQ(m.NOcc_Marker, 2);
  EXPECT_EQ(m.Occ_Marker(1), 1.0f);
  EXPECT_EQ(m.Occ_Marker(2), 0.5f);  // the first entry of position 2

  // A refined Fe term moves both Fe sites alike: the first takes it, the second keeps its
  // 0.003 more (it was given the value of the first, losing its own).
  Markers(1).Ele_minusBinDW_Marker(1) = -0.6;
  FillThermalParametersFromRefinementResult(1);
  const CrystalStructure& s = MarkerStructures(1);
  const double refined[] = {0.6 / k8Pi2, 0.6 / k8Pi2 + 0.003};
  for (long i : {1L, 2L}) {
    EXPECT_NEAR(s.u2Atom(i), refined[i - 1], 1e-15);
    EXPECT_NEAR(s.uAtom(i), std::sqrt(refined[i - 1]), 1e-15);
  }
  EXPECT_DOUBLE_EQ(s.u2Atom(3), 0.01);
  EXPECT_TRUE(s.ThermalRefinedFlag);
  EXPECT_TRUE(s.RefinementChangedFlag);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(StructureDataInMarkers, IllegalSignsAreSetToZeroWithTheirMessages) {
  // A negative <u^2> in the structure: zero there and in the marker.
  MarkerStructures(1).u2Atom(3) = -0.001;
  plat.AnswerMsgBox(MsgResult::OK,
                    "Illegal negative value was changed to zero for MarkerStructures(1).u2Atom(3) in "
                    "SetupEleMarkerDataFromMarkerStructures");
  SetupEleMarkerDataFromMarkerStructures(1);
  EXPECT_EQ(MarkerStructures(1).u2Atom(3), 0.0);
  EXPECT_EQ(Markers(1).Ele_minusBinDW_Marker(2), 0.0);
  // A positive refined term: zero in the marker, <u^2> 0 on the element's first site and the
  // other keeps its 0.003 more; a term that would take a site below 0 leaves it at 0.
  Markers(1).Ele_minusBinDW_Marker(1) = 0.2;
  plat.AnswerMsgBox(MsgResult::OK,
                    "Illegal positive value was changed to zero for Markers(1).Ele_minusBinDW_Marker(1) in "
                    "FillThermalParametersFromRefinementResult");
  FillThermalParametersFromRefinementResult(1);
  EXPECT_EQ(Markers(1).Ele_minusBinDW_Marker(1), 0.0);
  EXPECT_EQ(MarkerStructures(1).u2Atom(1), 0.0);
  EXPECT_NEAR(MarkerStructures(1).u2Atom(2), 0.003, 1e-15);
  MarkerStructures(1).u2Atom(1) = 0.01;
  FillThermalParametersFromRefinementResult(1);
  EXPECT_EQ(MarkerStructures(1).u2Atom(1), 0.0);
  EXPECT_EQ(MarkerStructures(1).u2Atom(2), 0.0);
  EXPECT_FALSE(ErrorOccurred);
  // A site whose element the marker does not hold: the procedure's error.
  MarkerStructures(1).AtomZ(3) = 14;
  plat.AnswerMsgBox(MsgResult::OK, "Error in FillThermalParametersFromRefinementResult. #");
  FillThermalParametersFromRefinementResult(1);
  EXPECT_TRUE(ErrorOccurred);
}

}  // namespace
}  // namespace qv
