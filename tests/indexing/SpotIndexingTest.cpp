// The spot-pattern indexing engine: its parsers, the index arithmetic, the solutions of
// generated patterns against an independent search (tools/gen_spot_patterns.py), the
// tilt angle against scipy's rotations, the zone tools and the coincidence-site values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "common/IndexingStructure.h"
#include "common/MetricTensor.h"
#include "common/NumberInput.h"
#include "indexing/SetOfPatterns.h"
#include "indexing/SpotIndexing.h"
#include "state/CrystCalcState.h"
#include "state/PictureState.h"
#include "indexing/ZoneTools.h"
#include "state/ResultDocuments.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

constexpr const char* kNames[] = {"Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal",
                                  "Trigonal",  "Hexagonal",  "Cubic"};

void SetModel(int16_t system, const std::string& centring, double a, double b, double c, double al, double be,
              double ga, const std::string& name = "model") {
  IndexingStructure& s = CurrentIndexingStructure;
  InitIndexingStructure(s);
  s.Name = name;
  s.BravaisIndex = system;
  s.BravaisName = kNames[system];
  s.Centering = centring;
  s.RhombohedralCellFlag = false;
  const double v[] = {a, b, c, al, be, ga};
  for (int i = 1; i <= 6; ++i) s.Lattice(i) = v[i - 1];
  CalcMetricMatrixSingle(s);
}

struct GeneratedCase {
  std::string phase;
  int16_t system = 0;
  std::string centring;
  double cell[6]{};
  int zone[3]{};
  int spots[9]{};
  float typed[6]{};
  std::vector<std::string> solutions;  // "h1 h3 h4 zone" as written
};

std::vector<GeneratedCase> ReadGeneratedCases(std::vector<std::array<double, 5>>* tilts = nullptr) {
  const char* dir = std::getenv("QV_TEST_DATA");
  std::ifstream in(std::string(dir ? dir : "tests/data") + "/indexing/spot_patterns.txt");
  std::vector<GeneratedCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    if (key == "case") {
      GeneratedCase c;
      s >> c.phase >> c.system >> c.centring;
      for (double& v : c.cell) s >> v;
      for (int& v : c.zone) s >> v;
      cases.push_back(c);
    } else if (key == "spots") {
      for (int& v : cases.back().spots) s >> v;
    } else if (key == "typed") {
      for (float& v : cases.back().typed) s >> v;
    } else if (key == "sol") {
      cases.back().solutions.push_back(line.substr(4));
    } else if (key == "tilt" && tilts) {
      std::array<double, 5> t{};
      for (double& v : t) s >> v;
      tilts->push_back(t);
    }
  }
  return cases;
}

CrystCalcEngine EngineFor(const GeneratedCase& c) {
  SetModel(c.system, c.centring, c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5], c.phase);
  CrystCalcEngine e;
  e.CellComplete = true;
  e.WindowCentering = c.centring[0];
  e.Measuredd1 = c.typed[0];
  e.Measuredd3 = {c.typed[1], c.typed[3]};
  e.MeasuredAngle3 = {c.typed[2], c.typed[4]};
  e.MeasuredAngle34 = c.typed[5];
  return e;
}

std::string SolutionKey(const SingleCrystalSolution& s, bool four) {
  std::string t;
  for (const auto* a : {&s.h1, &s.h3, &s.h4, &s.Zone})
    for (int16_t v : *a) t += (t.empty() ? "" : " ") + std::to_string(v);
  if (four) {
    // "[u v w] = [U V T W]" as the script writes it: " = U V T W".
    std::string z = ZoneText(CurrentIndexingStructure, s.Zone[0], s.Zone[1], s.Zone[2]);
    z = z.substr(z.find(" = [") + 4);
    t += " = " + z.substr(0, z.size() - 1);
  }
  return t;
}

class SpotIndexingTest : public ScriptedTest {
 protected:
  void TearDown() override {
    InitIndexingStructure(CurrentIndexingStructure);
    AutoSolveFlag = QuietSolutionFlag = false;
    ErrorOccurred = false;
    ScriptedTest::TearDown();
  }
};

TEST_F(SpotIndexingTest, ParsersReadWhatTheWindowAccepts) {
  struct Case {
    const char* text;
    int parser;  // 0 decimal, 1 integer, 2 ratio, 3 signed
    double value;
    bool rejected;
  };
  const Case cases[] = {
      {"5,25", 0, 5.25, false},  {"5.25", 0, 5.25, false}, {".5", 0, 0.5, false},     {"5.", 0, 5, false},
      {"", 0, 0, false},         {"-5", 0, 0, true},       {"1.2.3", 0, 0, true},     {"-3", 1, -3, false},
      {"3-", 1, -3, false},      {"--3", 1, 0, true},      {"32767", 1, 32767, false}, {"1.5", 1, 0, true},
      {"1/3", 2, 1.0 / 3, false}, {"2.5", 2, 2.5, false},  {"1.5/2", 2, 0, true},     {"1/2/3", 2, 0, true},
      {"3/", 2, 0, true},        {"3/0", 2, 0, true},      {"+5", 3, 0, true},        {"5-", 3, 0, true},
      {"40000", 1, 0, true},     {"-40000", 1, 0, true},   {"99999999999", 1, 0, true},
      {"2.5E3", 3, 2500, false}, {"2.5E+3", 3, 2500, false}, {"2.5E-1", 3, 0.25, false}, {"-1.5", 3, -1.5, false},
  };
  for (const Case& c : cases) {
    std::string warning;
    double v = 0;
    switch (c.parser) {
      case 0: v = CalcDecNumberFromString(c.text, warning); break;
      case 1: v = CalcIntNumberFromString(c.text, warning); break;
      case 2: v = CalcDecRatioNumberFromString(c.text, warning); break;
      default: v = CalcDecSignedNumberFromString(c.text, warning); break;
    }
    EXPECT_NEAR(v, c.value, 1e-12) << c.text;
    EXPECT_EQ(ErrorOccurred, c.rejected) << c.text;
    EXPECT_EQ(!warning.empty(), c.rejected) << c.text;
  }
  // Completeness follows the parsers.
  EXPECT_TRUE(IsCompleteLatticeValue("1/3"));
  EXPECT_FALSE(IsCompleteLatticeValue("3/0"));
  EXPECT_FALSE(IsCompleteInteger("1.5"));
  EXPECT_FALSE(IsCompleteInteger("-"));
  EXPECT_TRUE(IsCompleteInteger("-2"));
}

// The signed reader of the goniometer boxes over every power of ten a text can name, and
// the ends of the single as they are printed: a number whose nearest single is neither 0
// nor infinite is read (to the rounding of its steps), any other ("1E400", "-4E38",
// "1E-400", "7E-46") is refused in the shared reader's words, never read as 0 or as an
// infinite number.
TEST_F(SpotIndexingTest, TheSignedReaderRefusesNumbersBeyondASingleInWords) {
  std::vector<std::string> texts = {"3.4028235E38", "-3.4028235E38", "3.4028236E38", "1.401298E-45", "-1E-45",
                                    "7.1E-46",      "7E-46",         "0.0000001E-39", "340282350000000000000000000000000000000"};
  for (const char* mantissa : {"1", "9.99", "0.01", "123456789", "-3.5", "0"})
    for (int p = -420; p <= 420; ++p) texts.push_back(std::string(mantissa) + "E" + std::to_string(p));
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const double exact = std::strtod(text.c_str(), nullptr);
    const float nearest = std::strtof(text.c_str(), nullptr);
    const bool zeroTyped = text.find_first_of("123456789") > text.find_first_of("eE");
    std::string warning;
    const double v = CalcDecSignedNumberFromString(text, warning);
    if (!std::isfinite(nearest) || (nearest == 0 && !zeroTyped)) {
      EXPECT_TRUE(ErrorOccurred);
      EXPECT_EQ(warning, "Incorrect number in: '" + text + "': " + NumberRangeFault(text) + ". Please correct");
      EXPECT_NE(warning.find("a number can hold"), std::string::npos) << warning;
    } else {
      EXPECT_FALSE(ErrorOccurred) << warning;
      EXPECT_TRUE(warning.empty()) << warning;
      EXPECT_TRUE(std::isfinite(static_cast<float>(v)));
      EXPECT_NEAR(v, exact, 1e-12 * std::fabs(exact));
    }
  }
}

TEST_F(SpotIndexingTest, IndexArithmeticWorkedValues) {
  struct Case {
    int16_t in[3], out[3];
  };
  for (const Case& c : {Case{{4, -6, 8}, {2, -3, 4}}, Case{{12, 0, -18}, {2, 0, -3}}, Case{{13, 26, 39}, {13, 26, 39}}}) {
    int16_t h = c.in[0], k = c.in[1], l = c.in[2];
    ReduceTriplet(h, k, l);
    EXPECT_EQ((std::array<int16_t, 3>{h, k, l}), (std::array<int16_t, 3>{c.out[0], c.out[1], c.out[2]}));
  }
  plat.AnswerMsgBox(MsgResult::OK, "Invalid indices : 0 0 0");
  int16_t z = 0, z2 = 0, z3 = 0;
  ReduceTriplet(z, z2, z3);
  EXPECT_EQ((std::array<int16_t, 3>{z, z2, z3}), (std::array<int16_t, 3>{0, 0, 0}));

  SetModel(5, "P", 3, 3, 5, 90, 90, 120);
  EXPECT_EQ(ZoneText(CurrentIndexingStructure, 1, 0, 0), "[1 0 0] = [2 -1 -1 0]");
  std::array<int16_t, 3> zone{};
  ASSERT_TRUE(CommonZoneOf(1, 0, 0, 0, 1, 0, zone));
  EXPECT_EQ(ZoneText(CurrentIndexingStructure, zone[0], zone[1], zone[2]), "[0 0 1] = [0 0 0 1]");
  ASSERT_TRUE(CommonZoneOf(0, 0, 1, 1, -1, 0, zone));
  EXPECT_EQ(ZoneText(CurrentIndexingStructure, zone[0], zone[1], zone[2]), "[1 1 0] = [1 1 -2 0]");
  EXPECT_FALSE(CommonZoneOf(1, 1, 0, -2, -2, 0, zone));  // parallel planes have no zone
  SetModel(6, "P", 4, 4, 4, 90, 90, 90);
  EXPECT_EQ(ZoneText(CurrentIndexingStructure, 1, 0, 0), "[1 0 0]");
}

TEST_F(SpotIndexingTest, CentringAndOrderRules) {
  SetModel(6, "F", 4, 4, 4, 90, 90, 90);
  CrystCalcEngine e;
  e.CellComplete = true;
  e.WindowCentering = 'F';
  e.MaxPlaneIndex = 2;
  e.Measuredd1 = 4;  // (1 0 0): never listed in F
  plat.AnswerMsgBox(MsgResult::OK, "No d-values were found within tolerance.");
  EXPECT_TRUE(e.ListSpot1().empty());
  e.Measuredd1 = 2;  // (2 0 0) and its kin
  EXPECT_EQ(e.ListSpot1().size(), 6u);
  EXPECT_EQ(e.ListSpot1().front(), "(-2 0 0)   d =  2.0000");
  // Order 2 drops (1 1 1) but keeps (2 2 2).
  e.WindowCentering = 'P';
  e.Measuredd1 = static_cast<float>(4 / std::sqrt(3.0));
  e.Order1 = 2;
  plat.AnswerMsgBox(MsgResult::OK, "No d-values were found within tolerance.");
  EXPECT_TRUE(e.ListSpot1().empty());
  e.Measuredd1 = static_cast<float>(4 / std::sqrt(12.0));
  EXPECT_EQ(e.ListSpot1().size(), 8u);
  // The range checks and the missing cell.
  e.Measuredd1 = 40.001f;
  plat.AnswerMsgBox(MsgResult::OK, "d-value must be positive and not larger than 40");
  EXPECT_TRUE(e.ListSpot1().empty());
  e.CellComplete = false;
  plat.AnswerMsgBox(MsgResult::OK, "First fill in cell parameters!");
  QuietSolutionFlag = true;  // shown in quiet mode too
  EXPECT_TRUE(e.ListSpot1().empty());
}

// The report's head names the centre the measurement used, to a tenth of a pixel: the
// reference point of spots read out with the cursor (the integration centre in hand may be
// none or another), else the integration centre.
TEST_F(SpotIndexingTest, ReportHeadNamesTheCentreTheMeasurementUsed) {
  SetModel(6, "F", 4.078, 4.078, 4.078, 90, 90, 90);
  CrystCalcEngine e;
  SingleCrystalInfo r;
  CurrentPictureInfo.IntegrationCentreX = 0;
  CurrentPictureInfo.IntegrationCentreY = 0;
  r.PositionsFromCursorFlag = true;
  r.ReferencePointX = 512.44;
  r.ReferencePointY = 500.56;
  EXPECT_NE(ReportHeadText(r, 1, 1, e).find("     Center : (512.4  500.6)  [File-pixels]"), std::string::npos)
      << ReportHeadText(r, 1, 1, e);
  r.PositionsFromCursorFlag = false;
  CurrentPictureInfo.IntegrationCentreX = 97.31;
  CurrentPictureInfo.IntegrationCentreY = 141.58;
  EXPECT_NE(ReportHeadText(r, 1, 1, e).find("     Center : (97.3  141.6)  [File-pixels]"), std::string::npos)
      << ReportHeadText(r, 1, 1, e);
  ResetCurrentPictureInfoToDefaults();
}

// Every generated pattern is solved into exactly the script's solutions, in its order, the
// generated one among them; hexagonal zones carry their four-index form.
TEST_F(SpotIndexingTest, GeneratedPatternsSolveToTheIndependentSearch) {
  const auto cases = ReadGeneratedCases();
  ASSERT_EQ(cases.size(), 12u);
  for (const GeneratedCase& c : cases) {
    SCOPED_TRACE(c.phase + " [" + std::to_string(c.zone[0]) + " " + std::to_string(c.zone[1]) + " " +
                 std::to_string(c.zone[2]) + "]");
    CrystCalcEngine e = EngineFor(c);
    std::vector<SingleCrystalSolution> solutions;
    ASSERT_EQ(e.AutoSolve(solutions), CrystCalcEngine::SolveEnd::Finished);
    std::vector<std::string> got;
    for (const auto& s : solutions) got.push_back(SolutionKey(s, c.system == 5));
    EXPECT_EQ(got, c.solutions);
    // The generated solution with its exact indices.
    std::string generated;
    for (int v : c.spots) generated += (generated.empty() ? "" : " ") + std::to_string(v);
    bool found = false;
    for (const std::string& s : got) found = found || s.rfind(generated + " ", 0) == 0;
    EXPECT_TRUE(found) << generated;
    // Spacings and angles of the store are those of the model.
    for (const auto& s : solutions) {
      EXPECT_NEAR(s.d1, dFromSingleInvMetricG(CurrentIndexingStructure, s.h1[0], s.h1[1], s.h1[2]), 1e-5);
      EXPECT_NEAR(s.Angle3, c.typed[2], 2.0);
      EXPECT_NEAR(s.Angle34, c.typed[5], 2.0);
    }
  }
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(SpotIndexingTest, SolverChecksItsInputsOnceAndSkipsParallelPairs) {
  const auto cases = ReadGeneratedCases();
  CrystCalcEngine e = EngineFor(cases[0]);
  e.Measuredd3[0] = 0;  // an invalid spot-2 value: one message, not one per d1 candidate
  plat.AnswerMsgBox(MsgResult::OK, "d-value must be positive and not larger than 40");
  std::vector<SingleCrystalSolution> solutions;
  EXPECT_EQ(e.AutoSolve(solutions), CrystCalcEngine::SolveEnd::Refused);
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_TRUE(solutions.empty());
  // Spot 2 measured along spot 1: the parallel planes are skipped without a message.
  e = EngineFor(cases[0]);
  e.MeasuredAngle3[0] = 179;
  e.MeasuredAngle3[1] = 179;
  e.MeasuredAngle34 = 1;
  e.Measuredd3 = {e.Measuredd1, e.Measuredd1};
  EXPECT_EQ(e.AutoSolve(solutions), CrystCalcEngine::SolveEnd::Finished);
  EXPECT_TRUE(solutions.empty());
  EXPECT_EQ(plat.messages.size(), 1u);
}

// Spot 3 must turn from spot 1 in the sense spot 2 does, in the zone of the two: cubic P,
// a = 4, spots (-1 0 0), (0 -1 0) and (-3 -3 0). Within 5 % and 2 degrees the planes (-3 -3 1)
// and (-3 -3 -1) also have the spacing of spot 3 and its angles to both, but lie out of the
// zone.
TEST_F(SpotIndexingTest, SpotThreeTurnsFromSpotOneAsSpotTwoDoes) {
  SetModel(6, "P", 4, 4, 4, 90, 90, 90);
  CrystCalcEngine e;
  e.CellComplete = true;
  e.WindowCentering = 'P';
  e.MaxPlaneIndex = 3;
  e.Measuredd1 = 4;
  e.Measuredd3 = {4, static_cast<float>(4 / std::sqrt(18.0))};
  e.MeasuredAngle3 = {90, 45};
  e.MeasuredAngle34 = 45;
  e.dTolerance = 5;
  e.AngleTolerance = 2;
  ASSERT_EQ(e.ListSpot1().front(), "(-1 0 0)   d =  4.0000");
  ASSERT_TRUE(e.ChooseD1Candidate(0));
  e.ListSpot2();
  // (-3 +-3 0) and (-3 0 +-3) in a zone with spot 1, twelve more within the tolerances.
  ASSERT_EQ(e.ListSpot3().size(), 16u);
  e.FindCommonSolutions();
  // One spot 3 for each spot 2, in its zone and on its side of spot 1.
  EXPECT_EQ(e.CommonLines, (std::vector<std::string>{
                               "(-1 0 0)   +   (0 -1 0)   =    (-3 -3 0)          Common Zone     [0 0 1]",
                               "(-1 0 0)   +   (0 0 -1)   =    (-3 0 -3)          Common Zone     [0 -1 0]",
                               "(-1 0 0)   +   (0 0 1)   =    (-3 0 3)          Common Zone     [0 1 0]",
                               "(-1 0 0)   +   (0 1 0)   =    (-3 3 0)          Common Zone     [0 0 -1]"}));
  for (size_t n = 0; n < e.CommonZone.size(); ++n) {
    const auto& h3 = e.PossibleHkl3[size_t(e.CommonIndex3[n] - 1)];
    const auto& h4 = e.PossibleHkl4[size_t(e.CommonIndex4[n] - 1)];
    std::array<int16_t, 3> z3{}, z4{};
    ASSERT_TRUE(CommonZoneOf(-1, 0, 0, h3[0], h3[1], h3[2], z3));
    ASSERT_TRUE(CommonZoneOf(-1, 0, 0, h4[0], h4[1], h4[2], z4));
    EXPECT_EQ(z3, z4);
  }
  // The whole run: four solutions for each of the six spot-1 planes.
  std::vector<SingleCrystalSolution> solutions;
  ASSERT_EQ(e.AutoSolve(solutions), CrystCalcEngine::SolveEnd::Finished);
  EXPECT_EQ(solutions.size(), 24u);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(SpotIndexingTest, TiltDifferenceFollowsTheBeamDirections) {
  std::vector<std::array<double, 5>> tilts;
  ReadGeneratedCases(&tilts);
  ASSERT_EQ(tilts.size(), 6u);
  for (const auto& t : tilts)
    EXPECT_NEAR(TiltDifferenceDegrees(float(t[0]), float(t[1]), float(t[2]), float(t[3])), t[4], 1e-4)
        << t[0] << " " << t[1] << " " << t[2] << " " << t[3];
  EXPECT_NEAR(TiltDifferenceDegrees(0, 0, 30, 30), 41.41, 0.005);
}

TEST_F(SpotIndexingTest, BaseReflectionsOfAZone) {
  struct Case {
    int16_t system;
    double a, c, gamma;
    Triple zone;
    const char* text;
  };
  const Case cases[] = {
      {6, 4, 4, 90, {0, 0, 1}, "(-1 0 0)    d = 4.000\r\n(0 -1 0)     d = 4.000\r\nAngle = 90.0"},
      {5, 3, 5, 120, {0, 0, 1}, "(-1 0 0)    d = 2.598\r\n(0 1 0)     d = 2.598\r\nAngle = 120.0"},
      {6, 4, 4, 90, {1, 2, 3}, "(-1 -1 1)    d = 2.309\r\n(0 0 0)     d = 0.000\r\nAngle = 0.0"},
  };
  for (const Case& c : cases) {
    SetModel(c.system, "P", c.a, c.a, c.c, 90, 90, c.gamma);
    EXPECT_EQ(ShortestVectorsInZone(c.zone, 1, 5, 'P'), c.text);
  }
}

TEST_F(SpotIndexingTest, ZoneListAndReduction) {
  SetModel(6, "P", 4, 4, 4, 90, 90, 90);
  ZoneCondition c;
  c.CellComplete = true;
  c.ReferenceTexts = {"1", "0", "0"};
  c.ZoneAngle = 90;
  std::string problem;
  auto zones = ListZonesForCondition(c, 1, problem);
  ASSERT_TRUE(problem.empty());
  // Both orientations of every zone at 86..94 degrees from [1 0 0].
  ASSERT_FALSE(zones.empty());
  for (const auto& z : zones) {
    EXPECT_EQ(z.Zone[0], 0);
    EXPECT_NEAR(z.Angle, 90, 1e-9);
  }
  EXPECT_EQ(zones.size(), 8u);
  EXPECT_EQ(ZoneListLine(zones[0]), "[0 -1 -1]      90.0        Common plane  (0 1 -1)");
  // Plane part alone: the zones of (0 0 1); the typed plane 0 0 2 is searched as 0 0 1.
  c.AngleOn = false;
  c.PlaneOn = true;
  c.CommonPlane = {0, 0, 2};
  zones = ListZonesForCondition(c, 1, problem);
  EXPECT_EQ(c.CommonPlane, (Triple{0, 0, 1}));
  for (const auto& z : zones) EXPECT_EQ(z.Zone[2], 0);
  // Refusals in their order.
  c.PlaneOn = false;
  ListZonesForCondition(c, 1, problem);
  EXPECT_EQ(problem, "At least one filtering condition must be selected first (either angle or plane)");
  c.ReferenceTexts = {"1", "", "0"};
  ListZonesForCondition(c, 1, problem);
  EXPECT_EQ(problem, "First direction indices must be filled in completely and correctly");
  // The reduction keeps distinct reduced zones of the list, with where each came from.
  c = ZoneCondition{};
  c.CellComplete = true;
  c.ReferenceTexts = {"0", "0", "1"};
  c.ZoneAngle = 45;
  std::vector<size_t> source;
  const auto kept = ReduceZonesByCondition(c, {{1, 0, 0}, {2, 0, 2}, {1, 0, 1}, {0, 1, 1}}, source, problem);
  EXPECT_EQ(kept, (std::vector<Triple>{{1, 0, 1}, {0, 1, 1}}));
  EXPECT_EQ(source, (std::vector<size_t>{1, 3}));
}

TEST_F(SpotIndexingTest, CoincidenceSiteValues) {
  struct Case {
    int16_t x, y, z;
    double angle;
    int32_t sigma;
  };
  const Case cases[] = {{1, 1, 1, 60, 3},    {1, 0, 0, 36.8699, 5},  {1, 1, 1, 38.2132, 7},
                        {1, 1, 0, 38.9424, 9}, {1, 1, 0, 50.4788, 11}, {1, 0, 0, 22.6199, 13}};
  for (const Case& c : cases) EXPECT_EQ(ExactSigma(c.x, c.y, c.z, c.angle), c.sigma) << c.angle;
  // No integer ratio (every real number has one within 0.001 below 1000, but not a
  // rotation that is no number): no CSL.
  EXPECT_EQ(ExactSigma(1, 0, 0, std::nan("")), 0);
  EXPECT_EQ(ExactSigma(0, 0, 0, 60), 0);
  // Compared reduced to odd: [1 0 0] at 25 degrees is Sigma 13 at 22.62, not Sigma 17.
  float angle = 0;
  int32_t sigma = 0;
  NearestCSL(1, 0, 0, 25, angle, sigma);
  EXPECT_EQ(sigma, 13);
  EXPECT_NEAR(angle, 22.62, 0.005);
  // The band search finds what the whole table finds.
  for (const Case& c : cases)
    for (float a : {float(c.angle), float(c.angle) + 7.5f, 3.0f, 175.0f}) {
      NearestCSL(c.x, c.y, c.z, a, angle, sigma);
      int32_t best = 100000000;
      float bestAngle = 0;
      const double rootN = std::sqrt(double(c.x * c.x + c.y * c.y + c.z * c.z));
      for (int i = 1; i <= 100; ++i)
        for (int j = 1; j <= 100; ++j) {
          const float t = float(2 * std::atan(double(j) / i * rootN) * 180 / 3.14159265358979);
          if (!(std::fabs(t - a) < 10)) continue;
          int32_t e = int32_t((c.x * c.x + c.y * c.y + c.z * c.z) * j * j + i * i);
          while (e % 2 == 0) e /= 2;
          if (e < best) {
            best = e;
            bestAngle = t;
          }
        }
      EXPECT_EQ(sigma, best) << a;
      EXPECT_EQ(angle, bestAngle) << a;
    }
}

// A member of the SET indexed with the aluminium model: its zones, one solution text each.
SetEntry AluminiumSetMember(const char* photo, float tilt, std::vector<Triple> zones, float tolerance) {
  SetEntry m;
  m.PhotoNo = photo;
  m.GoniometerTilt = tilt;
  m.ModelName = "Al";
  m.ZoneAngleTolerance = tolerance;
  m.MaxZoneIndex = 10;
  m.NSolutions = static_cast<int16_t>(zones.size());
  for (size_t k = 0; k < zones.size(); ++k) m.SolutionText.push_back("s" + std::to_string(k + 1));
  m.Zone = std::move(zones);
  return m;
}

TEST_F(SpotIndexingTest, SetReportOfSingleAndPairSolutions) {
  SetModel(6, "F", 4.0495, 4.0495, 4.0495, 90, 90, 90, "Al");
  auto member = [](const char* photo, float tilt, std::vector<Triple> zones) {
    return AluminiumSetMember(photo, tilt, std::move(zones), 4);
  };
  EmptySet();
  plat.AnswerMsgBox(MsgResult::OK, "SET is empty");
  ShowSetResults();
  EXPECT_EQ(CommitSetMember(member("A", 0, {{0, 0, 1}, {1, 1, 0}})), 1);
  EXPECT_EQ(CommitSetMember(member("B", 30, {{0, 1, 2}})), 2);
  EXPECT_EQ(CommitSetMember(member("A", 0, {{0, 0, 1}, {1, 1, 0}})), 1);  // replaced in place
  const std::string before = NDocuments >= 1 ? DocumentWindows().Text(NDocuments) : std::string();
  ShowSetResults();
  const std::string text = DocumentWindows().Text(NDocuments).substr(before.size());
  EXPECT_EQ(text,
            "\r\n*** Single solution : A     Model : Al  : Cubic       Centering : F"
            "\r\n    1:  s1\r\n    2:  s2\r\n*** End of Single solution : A\r\n"
            "\r\n*** Single solution : B     Model : Al  : Cubic       Centering : F"
            "\r\n    1:  s1\r\n*** End of Single solution : B\r\n"
            "\r\n$$$ Pair solution:   Experimental angle between patterns A   and  B = 30.0 [degrees]      Zone "
            "angle tolerance = 4.0 [degrees]"
            "\r\n    NP=1 : Calculated angle between zones [ 0 0 1]    and    [ 0 1 2]  =  26.6 [degrees]"
            "\r\n$$$   End of section for pattern-pair A   and  B  Number of solutions found : 1\r\n");
  EXPECT_EQ(SETPairSolutions(1, 2).NP, 1);
  EXPECT_EQ(SETPairSolutions(1, 2).Solution1, (std::vector<int16_t>{1}));
  // Deleting the first member moves the last into its place.
  DeleteSetMember(1);
  EXPECT_EQ(SETCount, 1);
  EXPECT_EQ(SETMembers(1).PhotoNo, "B");
  EmptySet();
}

// Three members at goniometer tilts 0, 30 and 45 degrees: A [0 0 1] (or [0 1 0]), B [0 4 7],
// C [0 1 1]. All three pairs agree with their tilts, and so do A [0 1 0] with C; only the
// combination in which each member keeps one zone is a triplet.
TEST_F(SpotIndexingTest, SetReportOfTripletSolutions) {
  SetModel(6, "F", 4.0495, 4.0495, 4.0495, 90, 90, 90, "Al");
  auto member = [](const char* photo, float tilt, std::vector<Triple> zones) {
    return AluminiumSetMember(photo, tilt, std::move(zones), 2);
  };
  EmptySet();
  CommitSetMember(member("A", 0, {{0, 0, 1}, {0, 1, 0}}));
  CommitSetMember(member("B", 30, {{0, 4, 7}}));
  CommitSetMember(member("C", 45, {{0, 1, 1}}));
  const std::string before = NDocuments >= 1 ? DocumentWindows().Text(NDocuments) : std::string();
  ShowSetResults();
  const std::string text = DocumentWindows().Text(NDocuments).substr(before.size());
  ASSERT_EQ(SETPairSolutions(1, 3).NP, 2);  // A [0 0 1] and A [0 1 0] are both 45 degrees from C
  const std::string blanks13(13, ' ');
  const std::string triplet = "\r\n####### Triplet solution  1" + blanks13 + "B : [0 4 7]" + blanks13 +
                              "C : [0 1 1]  ki=1  kj=1  kk=1"
                              "\r\n        A : [0 0 1]" + std::string(22, ' ') + "Expij=30.0" +
                              std::string(19, ' ') + "Expjk=15.0\r\n" + std::string(19 + 45, ' ') + "Compij=29.7" +
                              std::string(15, ' ') + "Compjk=15.3"
                              "\r\n        B : [0 4 7]" + std::string(65, ' ') + "Expik=45.0\r\n" +
                              std::string(16 + 76, ' ') + "Compik=45.0"
                              "\r\n####### End of Triplet solution\r\n";
  const size_t at = text.find("\r\n####### Triplet solution");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.substr(at), triplet);
  EmptySet();
}

}  // namespace
}  // namespace qv::test
