// Known truth of a coordinate refinement (tools/gen_fit_known_truth.py, numpy): a wurtzite
// ZnO distribution made with O at z = 0.382 is fitted with the oxygen z started at 0.372 as
// the one refined coordinate; the fit returns 0.382 +- 0.003, writes it into the structure's
// oxygen site (both atoms of its orbit) and reports it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FitFixture.h"
#include "common/NumberText.h"
#include "crystal/ScatteringFactors.h"
#include "fitting/FitDriver.h"
#include "fitting/FitState.h"
#include "phases/MarkerCalculation.h"
#include "phases/PhasesFixture.h"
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
    InitSH();  // the four-Gaussian amplitudes the distribution was made with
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

}  // namespace
}  // namespace qv
