#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <array>
#include <vector>
#include <optional>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/CommonState.h"
#include "common/MetricTensor.h"
#include "indexing/KikuchiLines.h"
#include "indexing/KikuchiDisplay.h"
#include "indexing/KikuchiReport.h"
#include "common/NumberText.h"
#include "indexing/KikuchiSolve.h"
#include "indexing/OrientationMatrixFile.h"
#include "state/KikuchiListState.h"
#include "state/KikuchiState.h"
#include "state/PictureState.h"
#include "state/ProjectArrays.h"
#include "state/ResultDocuments.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

IndexingStructure Model(const char* centring, int16_t bravais, double a, double c, double gamma) {
  IndexingStructure m;
  InitIndexingStructure(m);
  m.Centering = centring;
  m.BravaisIndex = bravais;
  const double v[] = {a, a, c, 90, 90, gamma};
  for (int i = 1; i <= 6; ++i) m.Lattice(i) = v[i - 1];
  CalcMetricMatrixSingle(m);
  return m;
}

class KikuchiWorkedValuesTest : public ScriptedTest {
 protected:
  void TearDown() override {
    SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
    KikuchiList = {};
    KikuchiModel = {};
    CurrentPictureInfo = {};
    ScriptedTest::TearDown();
  }
};

TEST_F(KikuchiWorkedValuesTest, CentringDecidesTheCandidates) {
  struct Case {
    const char* centring;
    bool rhombohedral;
    int16_t h, k, l;
    bool allowed;
  } cases[] = {{"I", false, 1, 0, 0, false}, {"I", false, 1, 1, 0, true},  {"F", false, 1, 1, 0, false},
               {"F", false, 1, 1, 1, true},  {"F", false, 2, 0, 0, true},  {"R", false, 1, 0, 0, false},
               {"R", false, 1, 0, 1, true},  {"R", false, 0, 1, 2, true},  {"R", true, 1, 0, 0, true},
               {"P", false, 1, 0, 0, true}};
  for (const Case& c : cases) {
    IndexingStructure m = Model(c.centring, 6, 4, 4, 90);
    m.RhombohedralCellFlag = c.rhombohedral;
    EXPECT_EQ(KikuchiPlaneAllowed(m, c.h, c.k, c.l), c.allowed) << c.centring << c.h << c.k << c.l;
  }
  for (auto [n, e] : {std::pair{0, 1}, std::pair{4, 6}, std::pair{5, 12}, std::pair{6, 24}, std::pair{-1, 0}})
    EXPECT_EQ(KikuchiExpectedSolutions(static_cast<int16_t>(n)), e);
}

TEST_F(KikuchiWorkedValuesTest, BeamFromThreeCubeAxesIsTheBodyDiagonal) {
  IndexingStructure m = Model("P", 6, 4, 4, 90);
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  KikuchiTriangle t;
  t.Z1 = {1, 0, 0};
  t.Z2 = {0, 1, 0};
  t.Z3 = {0, 0, 1};
  AppendKikuchiEntry(RestrictedKikuchiSolutions, NRestrictedKikuchiSolutions, t);
  for (KikuchiPair& p : KikuchiList.Pairs) p.BeamZoneAngle = static_cast<float>(std::acos(1 / std::sqrt(3.0)));
  float u = 0, v = 0, w = 0;
  ASSERT_TRUE(GetBeamFrom3(1, m, u, v, w));
  EXPECT_EQ(u, 1);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(w, 1);
}

TEST_F(KikuchiWorkedValuesTest, SpacingsTwoPercentTooLargeSuggestAShorterCameraLength) {
  IndexingStructure m = Model("P", 6, 4, 4, 90);
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  KikuchiTriangle t;
  t.g1 = {1, 0, 0};
  t.g2 = {0, 1, 0};
  t.g3 = {1, 1, 0};
  AppendKikuchiEntry(OrientedKikuchiSolutions, NOrientedKikuchiSolutions, t);
  const KikuchiIndices* g[3] = {&t.g1, &t.g2, &t.g3};
  for (int j = 0; j < 3; ++j)
    KikuchiList.Pairs[static_cast<size_t>(j)].d =
        static_cast<float>(1.02 * dFromSingleInvMetricG(m, (*g[j])[0], (*g[j])[1], (*g[j])[2]));
  KikuchiList.Pairs[0].PlaneAngle = 90;
  KikuchiList.Pairs[1].PlaneAngle = 45;
  KikuchiList.Pairs[2].PlaneAngle = 45;
  CurrentPictureInfo.ExperimentalInfo.CameraLength = 102;
  EXPECT_EQ(AssessError(m, 1),
            "          Abs(Max Plane-angle Error) = 0.00 [degree]       Average Plane-angle Error = 0.00 [degree]\r\n"
            "          Abs(Max d-Error) = 1.96 [%]     Average d-Error = 2.0 %\r\n"
            "          Probably correct Camera Length: L=100.0 [mm]\r\n");
}

TEST_F(KikuchiWorkedValuesTest, HexagonalCaptionsUseFourIndices) {
  KikuchiModel = Model("P", 5, 3, 5, 120);
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  KikuchiTriangle t;
  t.Z1 = {1, 0, 0};
  t.Z2 = {2, 2, 0};
  t.Z3 = {2, 1, 0};
  t.g1 = {1, 0, 1};
  t.Beam = {0, 0, 3};
  AppendKikuchiEntry(OrientedKikuchiSolutions, NOrientedKikuchiSolutions, t);
  const auto c = SelectedSolutionCaptions(1);
  EXPECT_EQ(c[0], "Zone1  : [1  0 0] = [2 -1 -1 0]");
  EXPECT_EQ(c[1], "Zone2  : [1  1 0] = [1 1 -2 0]");
  EXPECT_EQ(c[2], "Zone3  : [2  1 0] = [1 0 -1 0]");
  EXPECT_EQ(c[3], "g1  : ±(1  0 -1 1)");
  EXPECT_EQ(c[6], "Beam  : [0  0 1] = [0 0 0 1]");
  EXPECT_EQ(c[7], "Solution index : 1");
  EXPECT_EQ(SolutionPickerLines()[0], "1 : [1 0 0]  [2 2 0]  [2 1 0]");
}

// The sense of g: from the line nearer the beam to the one farther from it, from the dark
// line to the bright one when the beam is equally far from both.
TEST_F(KikuchiWorkedValuesTest, SenseOfGFollowsTheNearerLine) {
  KikuchiCalibration cal;
  cal.Resolution = 254;
  cal.Llambda = 10;
  cal.Lambda = 0.025;
  cal.Width = cal.Height = 400;
  const DrawnKikuchiPair horizontal{0, 100, 200, 100, 0, 90, 200, 90};  // bright above the dark line
  const DrawnKikuchiPair vertical{100, 0, 100, 200, 110, 0, 110, 200};
  const DrawnKikuchiPair oblique{0, 0, 100, 100, 10, 0, 110, 100};
  struct Case {
    const char* what;
    const DrawnKikuchiPair* pair;
    float beamX, beamY;
    float gX, gY, footX, footY;
    double d;
  } cases[] = {
      {"horizontal, dark nearer", &horizontal, 100, 300, 0, -10, 100, 95, 10},
      {"horizontal, bright nearer", &horizontal, 100, 10, 0, 10, 100, 95, 10},
      {"horizontal, equally far", &horizontal, 60, 95, 0, -10, 60, 95, 10},
      {"vertical, dark nearer", &vertical, 0, 50, 10, 0, 105, 50, 10},
      {"vertical, bright nearer", &vertical, 300, 50, -10, 0, 105, 50, 10},
      {"vertical, equally far", &vertical, 105, 70, 10, 0, 105, 70, 10},
      {"oblique, dark nearer", &oblique, 0, 100, 5, -5, 52.5f, 47.5f, 100 / std::sqrt(50.0)},
      {"oblique, bright nearer", &oblique, 100, 0, -5, 5, 52.5f, 47.5f, 100 / std::sqrt(50.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KikuchiListRecord list;
    list.BeamX = c.beamX;
    list.BeamY = c.beamY;
    ASSERT_FALSE(Evaluate1Kikuchi(list, 1, *c.pair, cal).has_value());
    const KikuchiPair& p = list.Pairs[0];
    EXPECT_FLOAT_EQ(p.gX, c.gX);
    EXPECT_FLOAT_EQ(p.gY, c.gY);
    EXPECT_NEAR(p.FootX, c.footX, 1e-4);
    EXPECT_NEAR(p.FootY, c.footY, 1e-4);
    EXPECT_NEAR(p.d, c.d, 1e-5);
    EXPECT_TRUE(p.DefiniteSense);
  }
  // A beam on the centre line sees the plane edge-on.
  KikuchiListRecord list;
  list.BeamX = 20;
  list.BeamY = 95;
  ASSERT_FALSE(Evaluate1Kikuchi(list, 1, horizontal, cal).has_value());
  EXPECT_EQ(list.Pairs[0].BeamPlaneAngle, 0);
}

// Pairs 2 and 3 change places; each field as the clockwise order needs it.
TEST_F(KikuchiWorkedValuesTest, ChangeToClockwiseTable) {
  KikuchiListRecord list;
  list.BeamX = 7;
  list.IsClockwise = false;
  for (int i = 0; i < 3; ++i) {
    KikuchiPair& p = list.Pairs[static_cast<size_t>(i)];
    const float b = static_cast<float>(10 * (i + 1));
    p.BandX = b + 1, p.BandY = b + 2, p.d = b + 3, p.BeamPlaneAngle = b + 4, p.FootX = b + 5, p.FootY = b + 6;
    p.gX = b + 7, p.gY = b + 8, p.TraceX = b + 9, p.TraceY = b + 0.5f;
    p.AngTEMXTrace = 0.1f * static_cast<float>(i + 1), p.AngTEMYTrace = 0.2f * static_cast<float>(i + 1);
    p.PlaneAngle = b + 0.25f, p.ZoneX = b + 0.75f, p.ZoneY = b + 0.125f, p.BeamZoneAngle = b + 0.375f;
    p.ZoneAngle = b + 0.625f;
    p.DefiniteSense = i == 1;
  }
  const auto before = list.Pairs;
  ChangeToClockwise(list);
  const auto& A = list.Pairs;
  constexpr double pi = 3.14159265358979;
  const int swapped[3] = {0, 2, 1};  // pairs 2 and 3 exchanged
  const int zones[3] = {2, 1, 0};    // zones Z1 and Z3 exchanged
  const int zoneAngles[3] = {1, 0, 2};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    const KikuchiPair& was = before[static_cast<size_t>(swapped[i])];
    const KikuchiPair& now = A[static_cast<size_t>(i)];
    EXPECT_EQ(now.BandX, was.BandX);
    EXPECT_EQ(now.BandY, was.BandY);
    EXPECT_EQ(now.d, was.d);
    EXPECT_EQ(now.BeamPlaneAngle, was.BeamPlaneAngle);
    EXPECT_EQ(now.FootX, was.FootX);
    EXPECT_EQ(now.FootY, was.FootY);
    EXPECT_EQ(now.gX, -was.gX);
    EXPECT_EQ(now.gY, -was.gY);
    EXPECT_EQ(now.TraceX, -was.TraceX);
    EXPECT_EQ(now.TraceY, -was.TraceY);
    EXPECT_FLOAT_EQ(now.AngTEMXTrace, static_cast<float>(pi - was.AngTEMXTrace));
    EXPECT_FLOAT_EQ(now.AngTEMYTrace, static_cast<float>(pi - was.AngTEMYTrace));
    EXPECT_EQ(now.PlaneAngle, before[static_cast<size_t>(zones[i])].PlaneAngle);
    EXPECT_EQ(now.ZoneX, before[static_cast<size_t>(zones[i])].ZoneX);
    EXPECT_EQ(now.ZoneY, before[static_cast<size_t>(zones[i])].ZoneY);
    EXPECT_EQ(now.BeamZoneAngle, before[static_cast<size_t>(zones[i])].BeamZoneAngle);
    EXPECT_EQ(now.ZoneAngle, before[static_cast<size_t>(zoneAngles[i])].ZoneAngle);
    EXPECT_EQ(now.DefiniteSense, before[static_cast<size_t>(i)].DefiniteSense);
  }
  EXPECT_EQ(list.BeamX, 7);
  EXPECT_FALSE(list.IsClockwise);
}

// Every index triple up to MaxIndex but (0 0 0) is visited: (2N + 1)^3 - 1 of them, 132650
// for N = 25, more than a candidate list holds.
TEST_F(KikuchiWorkedValuesTest, CandidateEnumerationVisitsEveryTriple) {
  IndexingStructure m = Model("P", 6, 1, 1, 90);
  const KikuchiSolveSettings kept = KikuchiSettings;
  for (int i = 0; i < 3; ++i) KikuchiList.Pairs[static_cast<size_t>(i)].d = 0.5f;
  KikuchiSettings.dTolerance = 1000;  // every spacing (all at most a) fits every line
  struct Case {
    const char* centring;
    int16_t maxIndex;
    int count;
  } cases[] = {{"P", 1, 26}, {"P", 2, 124}, {"P", 3, 342}, {"F", 1, 8}, {"I", 1, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.centring) + std::to_string(c.maxIndex));
    m.Centering = c.centring;
    KikuchiSettings.MaxIndex = c.maxIndex;
    const std::string n = std::to_string(c.count);
    plat.AnswerMsgBox(MsgResult::Yes, "line pair 1 (d = 0.500 Angstrom): " + n + " planes\r\n   line pair 2 (d = 0.500 "
                                      "Angstrom): " + n + " planes\r\n   line pair 3 (d = 0.500 Angstrom): " + n +
                                      " planes\r\n");
    ErrorOccurred = UserAbort = false;
    GetIndicesForLinesUsingdOnly(m);
    EXPECT_FALSE(ErrorOccurred);
    EXPECT_FALSE(UserAbort);
    EXPECT_EQ(NKikuchiCandidates1, c.count);
    EXPECT_EQ(NKikuchiCandidates3, c.count);
  }
  // N = 25: 132650 triples pass the list's 32767 entries; the solve stops.
  m.Centering = "P";
  KikuchiSettings.MaxIndex = 25;
  plat.AnswerMsgBox(MsgResult::OK, "GetIndicesForLinesUsingdOnly");
  ErrorOccurred = false;
  GetIndicesForLinesUsingdOnly(m);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(NKikuchiCandidates1, 32767);
  KikuchiSettings = kept;
  ErrorOccurred = UserAbort = false;
}

// The search passes over the (h k l) whose d cannot reach any line's window; it finds the
// same candidates, in the same order, as trying every (h k l) up to the largest index: on
// oblique and hexagonal cells, with windows from narrow to wide, and with a line whose window
// ends just at a plane's d; on monoclinic and triclinic cells too, where every term of the
// quadratic in l counts.
TEST_F(KikuchiWorkedValuesTest, TheSearchFindsTheCandidatesOfEveryIndexTriple) {
  const KikuchiSolveSettings kept = KikuchiSettings;
  const double d111 = 3.615 / std::sqrt(3.0);
  struct Case {
    const char* centring;
    int16_t bravais;
    double cell[6];  // a b c alpha beta gamma
    float d[3];
    float tolerance;  // percent
    int16_t maxIndex;
  } cases[] = {
      {"F", 6, {3.615, 3.615, 3.615, 90, 90, 90}, {2.087f, 1.278f, 0.8293f}, 1.5f, 25},
      {"F", 6, {3.615, 3.615, 3.615, 90, 90, 90}, {static_cast<float>(d111 / 0.98), 1.05f, 0.81f}, 2, 25},
      {"P", 1, {4.1, 4.1, 6.3, 90, 90, 104.5}, {3.3f, 1.9f, 0.77f}, 3, 12},
      {"R", 5, {4.76, 4.76, 12.99, 90, 90, 120}, {2.55f, 2.38f, 1.6f}, 0.5f, 15},
      {"C", 2, {5.2, 5.2, 3.1, 90, 90, 97}, {1.2f, 0.6f, 2.9f}, 8, 9},
      // Cells whose l axis leans on h or k: the bounds on l depend on h and k as well.
      {"C", 1, {9.8, 5.6, 7.3, 90, 118.5, 90}, {2.9f, 1.35f, 0.95f}, 2, 14},
      {"P", 0, {5.1, 6.7, 7.9, 77.5, 109.2, 96.4}, {3.1f, 1.6f, 1.05f}, 2, 12},
      // Cells whose c* leans far towards b* (alpha 35-40 or 120 degrees): the k term moves the
      // centre of a row's l range by several l at the larger k, and planes lie at the first
      // and last l of their rows, so a range cut short by one l at either end loses them.
      {"P", 0, {4.0, 5.0, 5.0, 40, 90, 90}, {3.0f, 1.3f, 0.9f}, 3, 12},
      {"I", 0, {4.0, 6.0, 6.0, 35, 90, 90}, {2.6f, 1.2f, 0.8f}, 4, 14},
      {"P", 0, {6.0, 4.0, 7.0, 120, 80, 95}, {2.5f, 1.5f, 0.9f}, 3, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.centring) + " " + std::to_string(c.d[0]));
    IndexingStructure m = Model(c.centring, c.bravais, c.cell[0], c.cell[2], c.cell[5]);
    for (int i = 1; i <= 6; ++i) m.Lattice(i) = c.cell[i - 1];
    CalcMetricMatrixSingle(m);
    KikuchiSettings.MaxIndex = c.maxIndex;
    KikuchiSettings.dTolerance = c.tolerance;
    std::vector<std::array<int16_t, 3>> expected[3];
    for (int n = 0; n < 3; ++n) {
      KikuchiList.Pairs[static_cast<size_t>(n)].d = c.d[n];
      const float tol = static_cast<float>(double(c.d[n]) * c.tolerance / 100);
      for (int h = -c.maxIndex; h <= c.maxIndex; ++h)
        for (int k = -c.maxIndex; k <= c.maxIndex; ++k)
          for (int l = -c.maxIndex; l <= c.maxIndex; ++l) {
            if ((h == 0 && k == 0 && l == 0) || !KikuchiPlaneAllowed(m, int16_t(h), int16_t(k), int16_t(l))) continue;
            const float d = static_cast<float>(dFromSingleInvMetricG(m, int16_t(h), int16_t(k), int16_t(l)));
            if (tol > static_cast<float>(std::abs(double(c.d[n]) - d)))
              expected[n].push_back({int16_t(h), int16_t(k), int16_t(l)});
          }
    }
    std::string question;
    for (int n = 0; n < 3; ++n)
      question += "line pair " + std::to_string(n + 1) + " (d = " + FormatNumber(c.d[n], "##0.000") +
                " Angstrom): " + std::to_string(expected[n].size()) + (expected[n].size() == 1 ? " plane" : " planes") +
                "\r\n" + (n < 2 ? "   " : "");
    plat.AnswerMsgBox(MsgResult::Yes, question);
    ErrorOccurred = true;
    GetIndicesForLinesUsingdOnly(m);
    EXPECT_FALSE(ErrorOccurred);
    EXPECT_GT(expected[1].size() * expected[2].size(), 0u);
    const VbArray<KikuchiPlane>* lists[3] = {&KikuchiCandidates1, &KikuchiCandidates2, &KikuchiCandidates3};
    const int16_t counts[3] = {NKikuchiCandidates1, NKikuchiCandidates2, NKikuchiCandidates3};
    for (int n = 0; n < 3; ++n) {
      ASSERT_EQ(counts[n], static_cast<int16_t>(expected[n].size())) << "list " << n + 1;
      for (int16_t i = 1; i <= counts[n]; ++i) {
        const KikuchiPlane& p = (*lists[n])(i);
        EXPECT_EQ((std::array<int16_t, 3>{p.h, p.k, p.l}), expected[n][static_cast<size_t>(i - 1)]) << "list " << n + 1;
      }
    }
  }
  KikuchiSettings = kept;
  ErrorOccurred = UserAbort = false;
}

// The trace angles of the report head: the present solve's, or "not computed".
TEST_F(KikuchiWorkedValuesTest, TraceAnglesOfTheReportHead) {
  IndexingStructure m = Model("F", 6, 3.615, 3.615, 90);
  const auto rows = [&m] {
    StartKLReportSourceAndCalibration(m);
    const std::string t = DocumentWindows().Text(NDocuments);
    const size_t from = t.rfind("          Ang(TEMX,Trace1)=");
    return t.substr(from, t.find("     Indexed with model", from) - from);
  };
  KikuchiTraceAnglesComputed = false;
  KikuchiList.Pairs[0].AngTEMXTrace = 1;
  EXPECT_EQ(rows(),
            "          Ang(TEMX,Trace1)=not computed\r\n          Ang(TEMX,Trace2)=not computed\r\n"
            "          Ang(TEMX,Trace3)=not computed\r\n          Ang(TEMY,Trace1)=not computed\r\n"
            "          Ang(TEMY,Trace2)=not computed\r\n          Ang(TEMY,Trace3)=not computed\r\n");
  constexpr double pi = 3.14159265358979;
  const float x[3] = {static_cast<float>(pi / 3), 0, static_cast<float>(pi)};
  for (int i = 0; i < 3; ++i) {
    KikuchiList.Pairs[static_cast<size_t>(i)].AngTEMXTrace = x[i];
    KikuchiList.Pairs[static_cast<size_t>(i)].AngTEMYTrace = static_cast<float>(2 * pi / 3);
  }
  KikuchiTraceAnglesComputed = true;
  EXPECT_EQ(rows(),
            "          Ang(TEMX,Trace1)=60.0     cos=0.500\r\n          Ang(TEMX,Trace2)=0.0     cos=1.000\r\n"
            "          Ang(TEMX,Trace3)=180.0     cos=-1.000\r\n          Ang(TEMY,Trace1)=120.0     cos=-0.500\r\n"
            "          Ang(TEMY,Trace2)=120.0     cos=-0.500\r\n          Ang(TEMY,Trace3)=120.0     cos=-0.500\r\n");
  KikuchiTraceAnglesComputed = false;
}

// A name typed with ".orm" twice is shortened; the shortened name, which the dialog did not
// ask about, gets its own overwrite question. "No" ends the series like a cancel: the file
// stays as it was and the dialog does not come back.
TEST_F(KikuchiWorkedValuesTest, ShortenedOrientationMatrixNameAsksBeforeReplacing) {
  IndexingStructure m = Model("F", 6, 3.615, 3.615, 90);
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  const std::string dir = TempDir();
  auto& x = CurrentPictureInfo.ExperimentalInfo;
  const auto contents = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  const std::string target = dir + "grain1.orm";
  struct Case {
    const char* what;
    bool exists;
    std::optional<MsgResult> answer;  // none: no question expected
    bool written;
  } cases[] = {{"new name", false, std::nullopt, true},
               {"replace refused", true, MsgResult::No, false},
               {"replace accepted", true, MsgResult::Yes, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(target);
    if (c.exists) std::ofstream(target, std::ios::binary) << "kept";
    CurrentPictureInfo.EnvironmentFile.Drive.clear();
    CurrentPictureInfo.EnvironmentFile.Path = dir;
    x.PhotoNumber = "grain1";
    x.MicroscopeType = "TEM";
    x.PatternType = 1;
    x.SampleName = "Cu";
    x.Location = "edge";
    x.GoniometerTilt = 1;
    x.HolderTilt = 2;
    plat.AnswerFile(dir + "grain1.orm.orm", 1, "Orientation-Matrix");
    if (c.answer) plat.AnswerMsgBox(*c.answer, target + " already exists.\r\nDo you want to replace it?");
    ErrorOccurred = false;
    plat.messages.clear();
    SaveOrientationMatrices(m);
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(ErrorOccurred, !c.written);
    EXPECT_EQ(plat.messages.size(), c.answer ? 1u : 0u);
    EXPECT_EQ(plat.statusText, c.written ? "Status" : "Save cancelled by User ...");
    EXPECT_FALSE(std::filesystem::exists(dir + "grain1.orm.orm"));
    const std::string text = contents(target);
    if (c.written) {
      EXPECT_EQ(ReadOrientationMatrixFile(target).Head.PhotoNumber, "grain1");
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 26);
    } else {
      EXPECT_EQ(text, "kept");
    }
  }
  ErrorOccurred = false;
}

// A write that fails (the chosen name is a folder) is reported once; the series ends with
// nothing left behind in the folder.
TEST_F(KikuchiWorkedValuesTest, OrientationMatrixWriteFailureReportsOnceAndLeavesNothing) {
  IndexingStructure m = Model("F", 6, 3.615, 3.615, 90);
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  const std::string dir = TempDir();
  std::filesystem::create_directory(dir + "grain1.orm");
  auto& x = CurrentPictureInfo.ExperimentalInfo;
  CurrentPictureInfo.EnvironmentFile.Drive.clear();
  CurrentPictureInfo.EnvironmentFile.Path = dir;
  x.PhotoNumber = "grain1";
  x.MicroscopeType = "TEM";
  x.PatternType = 1;
  x.SampleName = "Cu";
  x.Location = "edge";
  x.GoniometerTilt = 1;
  x.HolderTilt = 2;
  plat.AnswerFile(dir + "grain1.orm", 1, "Orientation-Matrix");
  plat.AnswerMsgBox(MsgResult::OK, "Error in SaveOrientationMatrix.  Error# = ");
  ErrorOccurred = false;
  plat.messages.clear();
  SaveOrientationMatrices(m);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_TRUE(std::filesystem::is_directory(dir + "grain1.orm"));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"grain1.orm"});
}

// The 32 rows of the report head, each as it stands.
TEST_F(KikuchiWorkedValuesTest, ReportHeadRows) {
  IndexingStructure m = Model("F", 6, 3.615, 3.615, 90);
  m.Name = "Cu";
  m.BravaisName = "Cubic";
  PictureInfo& pi = CurrentPictureInfo;
  pi.InputFile.Name = "Cu";
  pi.ExperimentalInfo.SampleName = "Cu foil";
  pi.ExperimentalInfo.Location = "edge";
  pi.IntegrationCentreX = 1024;
  pi.IntegrationCentreY = 987;
  pi.ExperimentalInfo.GoniometerTilt = 5;
  pi.ExperimentalInfo.HolderTilt = -2.5f;
  pi.ExperimentalInfo.CameraLength = 100;
  pi.ExperimentalInfo.E0 = 200;
  pi.PixelSize = 50;
  constexpr double rad = 3.14159265358979 / 180;
  const float d[3] = {2.088f, 1.09f, 0.738f}, plane[3] = {90, 45.5f, 60}, zone[3] = {30, 40.5f, 109.5f};
  for (int i = 0; i < 3; ++i) {
    KikuchiPair& p = KikuchiList.Pairs[static_cast<size_t>(i)];
    p.d = d[i];
    p.PlaneAngle = plane[i];
    p.ZoneAngle = zone[i];
    p.BeamZoneAngle = static_cast<float>((10 + 5 * i) * rad);
    p.BeamPlaneAngle = static_cast<float>((i + 1) * rad);
  }
  KikuchiList.PhotoAngularRange = static_cast<float>(12.5 * rad);
  KikuchiTraceAnglesComputed = false;
  const KikuchiSolveSettings kept = KikuchiSettings;
  KikuchiSettings = {};
  StartKLReportSourceAndCalibration(m);
  KikuchiSettings = kept;
  const std::string text = DocumentWindows().Text(NDocuments);
  const size_t from = text.rfind("\r\n****************************************************\r\n");
  ASSERT_NE(from, std::string::npos);
  const std::string nc = "not computed\r\n";
  EXPECT_EQ(text.substr(from),
            "\r\n"
            "****************************************************\r\n"
            "Indexing of Cu\r\n"
            "     Sample : Cu foil\r\n"
            "     Location : edge\r\n"
            "     Center : (1024.0  987.0)  [File-pixels]\r\n"
            "     Goniometer : 5.0       Tilt : -2.5\r\n"
            "     Measured d1= 2.088   d2= 1.090   d3= 0.738\r\n"
            "              angle1,2= 90.0 [degrees]  angle2,3= 45.5  angle3,1= 60.0\r\n"
            "     Measured angles between Zones:   Z1,Z2: 30.0    Z2,Z3: 40.5    Z3,Z1: 109.5\r\n"
            "     Measured angles between Beam and Zones:   B,Z1: 10.00    B,Z2: 15.00    B,Z3: 20.00\r\n"
            "     Measured angles between Beam and Planes:  B,g1: 1.00    B,g2: 2.00    B,g3: 3.00\r\n"
            "            Angular range of Photo = 12.500\r\n"
            "               with Camera Length =100 [mm]\r\n"
            "               E0 = 200 [kV]\r\n"
            "               Pixel size = 50 [micrometer]\r\n"
            "          In TEM-system (photo): TEMX points to the right and TEMY points upward and Beam toward us "
            "(righ-handed system).\r\n"
            "          Ang(TEMX,Trace1)=" + nc + "          Ang(TEMX,Trace2)=" + nc +
            "          Ang(TEMX,Trace3)=" + nc + "          Ang(TEMY,Trace1)=" + nc +
            "          Ang(TEMY,Trace2)=" + nc + "          Ang(TEMY,Trace3)=" + nc +
            "     Indexed with model : Cu  : Cubic       Centering : F\r\n"
            "            a= 3.615     b= 3.615     c= 3.615\r\n"
            "            alpha= 90.0  beta= 90.0 gamma= 90.0\r\n"
            "      Tolerances: d-error= 7.0%    angle-error= 2.0 [degrees]        Zone-angle error= 3.0 [degrees]\r\n"
            "      Maximum index for planes= 25\r\n"
            "\r\n"
            "     Expected number of right handed solutions = 24\r\n"
            "\r\n"
            "-----------------------------------------------------------------------\r\n");
}

// The traces worked by hand from their rules: the pattern plane P = G·B with B the electron
// travel (the stored beam points toward the viewer), T = g x P, reversed when a component of
// N = Za x Zb ((3, 1), (1, 2), (2, 3)) differs in sign (-, 0, +) from the same component of g;
// Q = B x T; A the angle of g and Q in G*. Zones far apart give products past 16 bits; a
// plane lying flat in the pattern has no trace, and its solution is dropped and counted.
TEST_F(KikuchiWorkedValuesTest, TraceSenseRulesWorkedByHand) {
  using V = KikuchiVector;
  using I = KikuchiIndices;
  constexpr double pi = 3.14159265358979;
  struct Line {
    I g;
    V T, Q;
    double A;  // radians
  };
  struct Case {
    const char* what;
    bool hexagonal;  // a = 2, c = 3, gamma = 120; else cubic a = 2
    V storedBeam;
    I Z1, Z2, Z3;
    V P;
    Line lines[3];
  } cases[] = {
      // G = 4 E, B = [0 0 1], P = (0 0 4).
      // 1: N = Z3 x Z1 = (1 0 0), g1 itself: g1 x P = [0 -4 0] kept; Q = [4 0 0], cos 1.
      // 2: N = Z1 x Z2 = (0 1 0), g2 itself: [4 0 0] kept; Q = [0 4 0], cos 1.
      // 3: N = Z2 x Z3 = (0 0 1) against (1 1 0): zeros at other places, reversed:
      //    g3 x P = [4 -4 0] becomes [-4 4 0]; Q = [-4 -4 0]; cos = (-8/4) / sqrt(2/4 * 32/4) = -1.
      {"cube axes",
       false,
       {0, 0, -1},
       {0, 0, 1},
       {1, 0, 0},
       {0, 1, 0},
       {0, 0, 4},
       {{{1, 0, 0}, {0, -4, 0}, {4, 0, 0}, 0.0},
        {{0, 1, 0}, {4, 0, 0}, {0, 4, 0}, 0.0},
        {{1, 1, 0}, {-4, 4, 0}, {-4, -4, 0}, pi}}},
      // G = (4 -2 0 / -2 4 0 / 0 0 9), G* = (1/3 1/6 0 / 1/6 1/3 0 / 0 0 1/9); B = [1 1 1], P = (2 2 9).
      // 1: N = (0 0 1) x (0 1 0) = (-1 0 0), the opposite of g1 = (1 0 0): g1 x P = [0 -9 2]
      //    reversed to [0 9 -2]; Q = [-11 2 9]; g G* Q = -10/3, g G* g = 1/3, Q G* Q = 130/3,
      //    cos = -10 / sqrt(130).
      // 2: Z1 and Z2 parallel, N = 0: reversed; g2 x P = [9 0 -2] becomes [-9 0 2];
      //    Q = [2 -11 9]; cos = -10 / sqrt(130) as for line 1.
      // 3: N = (0 2 0) x (0 0 1) = (2 0 0), g3 = (2 0 0) times a positive factor: kept,
      //    g3 x P = [0 -18 4]; Q = [22 -4 -18]; g G* Q = 40/3, g G* g = 4/3, Q G* Q = 520/3,
      //    cos = 10 / sqrt(130).
      {"hexagonal, tilted beam",
       true,
       {-1, -1, -1},
       {0, 1, 0},
       {0, 2, 0},
       {0, 0, 1},
       {2, 2, 9},
       {{{1, 0, 0}, {0, 9, -2}, {-11, 2, 9}, std::acos(-10 / std::sqrt(130.0))},
        {{0, 1, 0}, {-9, 0, 2}, {2, -11, 9}, std::acos(-10 / std::sqrt(130.0))},
        {{2, 0, 0}, {0, -18, 4}, {22, -4, -18}, std::acos(10 / std::sqrt(130.0))}}},
      // G = 4 E, B = [0 0 1], P = (0 0 4); zones of up to 1000, their products up to 10^6.
      // 1: N = [1000 1 0] x [0 1000 1] = (1 -1000 1000000), the signs of g1 = (1 -1 1): kept,
      //    g1 x P = [-4 -4 0]; Q = [4 -4 0]; cos = (8/4) / sqrt(3/4 * 32/4) = 2 / sqrt(6).
      // 2: N = [0 1000 1] x [1 0 0] = (0 1 -1000) against (1 1 1): reversed, g2 x P = [4 -4 0]
      //    becomes [-4 4 0]; Q = [-4 -4 0]; cos = -2 / sqrt(6).
      // 3: N = [1 0 0] x [1000 1 0] = (0 0 1) against (0 1 0): reversed, g3 x P = [4 0 0]
      //    becomes [-4 0 0]; Q = [0 -4 0]; cos = -1.
      {"zones far apart",
       false,
       {0, 0, -1},
       {0, 1000, 1},
       {1, 0, 0},
       {1000, 1, 0},
       {0, 0, 4},
       {{{1, -1, 1}, {-4, -4, 0}, {4, -4, 0}, std::acos(2 / std::sqrt(6.0))},
        {{1, 1, 1}, {-4, 4, 0}, {-4, -4, 0}, std::acos(-2 / std::sqrt(6.0))},
        {{0, 1, 0}, {-4, 0, 0}, {0, -4, 0}, pi}}},
  };
  for (const bool hexagonal : {false, true}) {
    SCOPED_TRACE(hexagonal ? "hexagonal" : "cubic");
    // The metric as worked by hand (the cell's cosines of 90 degrees leave no trace in it).
    IndexingStructure m = hexagonal ? Model("P", 5, 2, 3, 120) : Model("P", 6, 2, 2, 90);
    const double G[3][3] = {{4, hexagonal ? -2.0 : 0.0, 0}, {hexagonal ? -2.0 : 0.0, 4, 0}, {0, 0, hexagonal ? 9.0 : 4.0}};
    const double Gi[3][3] = {{hexagonal ? 1 / 3.0 : 0.25, hexagonal ? 1 / 6.0 : 0.0, 0},
                             {hexagonal ? 1 / 6.0 : 0.0, hexagonal ? 1 / 3.0 : 0.25, 0},
                             {0, 0, hexagonal ? 1 / 9.0 : 0.25}};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        m.MetricG(i, j) = G[i - 1][j - 1];
        m.InvMetricG(i, j) = Gi[i - 1][j - 1];
      }
    SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
    KikuchiDroppedSolutions = 0;
    // Before the cases of this metric, a solution whose first plane lies flat in the pattern.
    KikuchiTriangle flat;
    flat.g1 = {0, 0, 2};
    flat.g2 = {1, 0, 0};
    flat.g3 = {0, 1, 0};
    flat.Z1 = {0, -2, 0};
    flat.Z2 = {0, 0, 1};
    flat.Z3 = {0, 2, 0};
    flat.Beam = {0, 0, -1};
    AppendKikuchiEntry(RestrictedKikuchiSolutions, NRestrictedKikuchiSolutions, flat);
    std::vector<const Case*> mine;
    for (const Case& c : cases) {
      if (c.hexagonal != hexagonal) continue;
      mine.push_back(&c);
      KikuchiTriangle t;
      t.g1 = c.lines[0].g;
      t.g2 = c.lines[1].g;
      t.g3 = c.lines[2].g;
      t.Z1 = c.Z1;
      t.Z2 = c.Z2;
      t.Z3 = c.Z3;
      t.Beam = c.storedBeam;
      AppendKikuchiEntry(RestrictedKikuchiSolutions, NRestrictedKikuchiSolutions, t);
    }
    GetTracesOfKLs(m);
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    EXPECT_EQ(KikuchiDroppedSolutions, 1);
    ASSERT_EQ(NRestrictedKikuchiSolutions, static_cast<int16_t>(mine.size()));
    for (size_t n = 0; n < mine.size(); ++n) {
      const Case& c = *mine[n];
      SCOPED_TRACE(c.what);
      const KikuchiTriangle& t = RestrictedKikuchiSolutions(static_cast<long>(n + 1));
      EXPECT_EQ(t.PatternPlane, c.P);
      const V* T[3] = {&t.Trace1, &t.Trace2, &t.Trace3};
      const V* Q[3] = {&t.g1Projection, &t.g2Projection, &t.g3Projection};
      const float A[3] = {t.Angg1Projection, t.Angg2Projection, t.Angg3Projection};
      for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(*T[i], c.lines[i].T);
        EXPECT_EQ(*Q[i], c.lines[i].Q);
        EXPECT_FLOAT_EQ(A[i], static_cast<float>(c.lines[i].A));
      }
    }
  }
  // No solution: nothing to do, nothing said.
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  IndexingStructure m = Model("P", 6, 2, 2, 90);
  GetTracesOfKLs(m);
  EXPECT_EQ(NRestrictedKikuchiSolutions, 0);
  EXPECT_TRUE(plat.messages.empty());
  KikuchiDroppedSolutions = 0;
}

// The angle of a trace plane: a cosine within 0.00001 of +1 or -1 gives exactly 0 or pi.
TEST_F(KikuchiWorkedValuesTest, TracePlaneAnglesNearlyParallelAreExact) {
  IndexingStructure m = Model("P", 6, 1, 1, 90);
  struct Case {
    float h, k;
    double angle;  // radians; negative: the arc cosine of the cosine
  } cases[] = {{1000, 1, 0}, {-1000, 1, 3.14159265358979}, {100, 1, -1}, {-100, 1, -1}, {0, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    const double a = AngleFromSingleInvMetricGSingle(m, 1, 0, 0, c.h, c.k, 0);
    if (c.angle >= 0) {
      EXPECT_EQ(a, c.angle);
    } else {
      const double cosine = c.h / std::sqrt(double(c.h) * c.h + 1);
      EXPECT_NEAR(a, std::acos(cosine), 1e-12);
      EXPECT_NE(a, c.h > 0 ? 0.0 : 3.14159265358979);
    }
  }
}

}  // namespace
}  // namespace qv::test
