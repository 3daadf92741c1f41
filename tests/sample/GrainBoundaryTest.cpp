// The grain-boundary commands of the pattern window driven through its menu: two
// orientation-matrix files written by the Kikuchi writer, every pair of their solutions
// against scipy's rotations (tests/data/sample/grain.txt), the disorientation, the report
// in the last result document, and the failures that end the solve.
#include <gtest/gtest.h>

#include <QAction>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "common/CommonState.h"
#include "indexing/OrientationMatrixFile.h"
#include "indexing/SpotIndexing.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "sample/GrainBoundary.h"
#include "sample/frmSample.h"
#include "state/PictureState.h"
#include "state/ResultDocuments.h"
#include "state/SampleState.h"
#include "support/ProgramState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using M3 = std::array<std::array<double, 3>, 3>;

M3 Mul(const M3& a, const M3& b) {
  M3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

// Rotation by angle (degrees) about a unit axis.
M3 Turn(double angle, std::array<double, 3> n) {
  const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (double& v : n) v /= l;
  const double c = std::cos(angle * M_PI / 180), s = std::sin(angle * M_PI / 180);
  M3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = (1 - c) * n[i] * n[j] + (i == j ? c : 0);
  r[0][1] -= s * n[2];
  r[0][2] += s * n[1];
  r[1][0] += s * n[2];
  r[1][2] -= s * n[0];
  r[2][0] -= s * n[1];
  r[2][1] += s * n[0];
  return r;
}

struct GrainData {
  std::vector<M3> group;
  M3 m1{}, m2{};
  struct Pair {
    double angle;
    double axis[3];
  };
  std::vector<Pair> pairs;  // (i - 1) * 24 + (j - 1)
  double disorientation = 0;
};

GrainData ReadGrainData() {
  GrainData d;
  std::ifstream in(std::string(std::getenv("QV_TEST_DATA")) + "/sample/grain.txt");
  std::string line;
  std::getline(in, line);
  auto readMatrix = [&](M3& m) {
    for (auto& r : m)
      for (double& v : r) in >> v;
  };
  d.group.resize(24);
  for (M3& m : d.group) readMatrix(m);
  readMatrix(d.m1);
  readMatrix(d.m2);
  for (int p = 0; p < 24 * 24; ++p) {
    int i, j;
    GrainData::Pair q{};
    in >> i >> j >> q.angle >> q.axis[0] >> q.axis[1] >> q.axis[2];
    d.pairs.push_back(q);
  }
  in >> d.disorientation;
  EXPECT_TRUE(in);
  return d;
}

IndexingStructure Cell(int16_t system, double a, double c, double gamma) {
  IndexingStructure s;
  InitIndexingStructure(s);
  s.Name = system == 6 ? "Cu" : "Ti";
  s.BravaisName = system == 6 ? "Cubic" : "Hexagonal";
  s.BravaisIndex = system;
  s.Centering = "P";
  const double cell[6] = {a, a, c, 90, 90, gamma};
  for (int i = 1; i <= 6; ++i) s.Lattice(i) = cell[i - 1];
  CalcMetricMatrixSingle(s);
  return s;
}

class GrainBoundaryTest : public test::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    dir = TempDir();
    InformDeveloperText = " Inform Program Developer!";
    SAEDScreenSize = [] { return QSize(1280, 1024); };
    RegisterSampleWindows();
    pattern = TheInstance<FrmSAED>();
    fSAED = pattern;
    CloseDocuments();
    GrainBoundaryStructure = IndexingStructure{};
  }
  void TearDown() override {
    CloseDocuments();
    DestroyAllWindows();
    SAEDScreenSize = nullptr;
    SampleWindowHooks = {};
    ScriptedTest::TearDown();
  }
  static void CloseDocuments() {
    while (NDocuments > 0) {
      DocumentWindows().SetChanged(NDocuments, false);
      DocumentWindows().CloseDocument(NDocuments);
    }
  }
  // The file of one grain: the given solutions, numbered 1..n.
  std::string Orm(const std::string& name, const IndexingStructure& s, const std::vector<M3>& solutions,
                  float tilt = 0, const std::string& sample = "Steel", float holder = 0) {
    OrientationMatrixFileData d;
    d.Head.SampleName = sample;
    d.Head.Location = "GB 1";
    d.Head.PatternType = 1;
    d.Head.CameraLength = 400;
    d.Head.GoniometerTilt = tilt;
    d.Head.HolderTilt = holder;
    d.Structure = s;
    for (size_t k = 0; k < solutions.size(); ++k) {
      OrientationMatrixSolution sol;
      sol.Number = static_cast<int16_t>(k + 1);
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) sol.M(i, j) = static_cast<float>(solutions[k][i - 1][j - 1]);
      d.Solutions.push_back(sol);
    }
    const std::string path = dir + name + ".orm";
    WriteOrientationMatrixFile(path, d);
    return path;
  }
  static std::vector<M3> Variants(const std::vector<M3>& group, const M3& m) {
    std::vector<M3> v;
    for (const M3& s : group) v.push_back(Mul(s, m));
    return v;
  }
  // "Grain Boundary Solve" with the two files and the output choice.
  void Solve(const std::string& a, const std::string& b, const std::string& output = "0",
             const std::string& sameMessage = {}) {
    plat.AnswerFile(a, 1, "Read Orientation-Matrix #1");
    plat.AnswerFile(b, 1, "Read Orientation-Matrix #2");
    plat.AnswerInput(output, "Which orientation of the first grain to use for output [1-");
    if (!sameMessage.empty()) plat.AnswerMsgBox(MsgResult::OK, sameMessage);
    MenuItem(pattern, "mnuStructureGBSolve")->trigger();
  }
  static std::string Report() { return NDocuments > 0 ? DocumentWindows().Text(NDocuments) : std::string(); }
  static std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
      if (l.find(part) != std::string::npos) out.push_back(l.substr(0, l.find('\r')));
    return out;
  }

  std::string dir;
  FrmSAED* pattern = nullptr;
};

TEST_F(GrainBoundaryTest, ATwinOfSixtyDegreesAboutTheBodyDiagonal) {
  const GrainData d = ReadGrainData();
  const IndexingStructure cu = Cell(6, 4, 4, 90);
  const M3 m2 = Mul(Turn(60, {1, 1, 1}), d.m1);
  Solve(Orm("grain1", cu, Variants(d.group, d.m1)), Orm("grain2", cu, Variants(d.group, m2), 10));
  const std::string text = Report();
  const auto angles = LinesWith(text, "          Rotation angle = ");
  ASSERT_FALSE(angles.empty()) << text;
  const auto disorientations = LinesWith(text, "Disorientation: grain1 / grain2 : ");
  ASSERT_GE(disorientations.size(), 1u);
  const size_t dash = text.find("      ------");
  ASSERT_NE(dash, std::string::npos);
  int checked = 0;
  for (const std::string& l : LinesWith(text.substr(0, dash), "          Rotation angle = ")) {
    EXPECT_NE(l.find("Rotation angle = 60.00 [degrees]"), std::string::npos) << l;
    // The lattice axis: three indices of magnitude 1.
    const size_t at = l.find("Axis (in Native coordinates)  =~ [");
    ASSERT_NE(at, std::string::npos);
    std::istringstream axis(l.substr(at + std::string("Axis (in Native coordinates)  =~ [").size()));
    int u, v, w;
    axis >> u >> v >> w;
    EXPECT_EQ(std::abs(u) * 100 + std::abs(v) * 10 + std::abs(w), 111) << l;
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(disorientations.size()));
  for (const std::string& l : LinesWith(text.substr(0, dash), "Plane normal to axis : (")) {
    std::istringstream plane(l.substr(l.find('(') + 1));
    int h, k, m;
    plane >> h >> k >> m;
    EXPECT_EQ(std::abs(h) * 10000 + std::abs(k) * 100 + std::abs(m), 161616) << l;
  }
  // No variant lies within 2 degrees of the 10 degree goniometer difference.
  EXPECT_NE(text.find("         Measured difference (Goniometer) = 10.00 [degrees]\r\n" + std::string(55, '-')),
            std::string::npos)
      << text.substr(dash);
}

TEST_F(GrainBoundaryTest, EveryPairAgreesWithScipy) {
  const GrainData d = ReadGrainData();
  const IndexingStructure cu = Cell(6, 3.6, 3.6, 90);
  Solve(Orm("a", cu, Variants(d.group, d.m1)), Orm("b", cu, Variants(d.group, d.m2)), "1");
  ASSERT_EQ(Misorientations.size(), 576u);
  double smallest = 360;
  for (size_t p = 0; p < 576; ++p) {
    const MisorientationRecord& r = Misorientations[p];
    const double angle = r.RotationAngle * 180 / M_PI;
    smallest = std::min(smallest, angle);
    EXPECT_NEAR(angle, d.pairs[p].angle, 0.01) << p;
    if (d.pairs[p].angle < 179) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.AxisDescartes(k + 1), d.pairs[p].axis[k], 1e-3) << p;
    }
  }
  EXPECT_NEAR(smallest, d.disorientation, 0.01);
  const std::string text = Report();
  // Output solution 1: one matrix block per solution of the second file.
  EXPECT_EQ(LinesWith(text, "        OrMat1              OrMat2              InvOrMat2").size(), 24u);
  EXPECT_FALSE(LinesWith(text, "Disorientation: a / b : ").empty());
}

TEST_F(GrainBoundaryTest, OneFileTwiceListsTheRotationsOfTheGroup) {
  const GrainData d = ReadGrainData();
  const std::string f = Orm("same", Cell(6, 4, 4, 90), Variants(d.group, d.m1));
  Solve(f, f, "0", "The two orientations are the same!");
  const std::string text = Report();
  const auto lines = LinesWith(text, "Rotation angle = ");
  ASSERT_EQ(lines.size(), 23u) << text;
  // The dialogs start in the project-file folder, and the chosen folder becomes it.
  ASSERT_EQ(plat.fileRequests.size(), 2u);
  EXPECT_EQ(plat.fileRequests[0].title, "Read Orientation-Matrix #1");
  EXPECT_EQ(plat.fileRequests[0].filter, "Orientation-Matrix Files (*.ORM)|*.ORM|All Files (*.*)|*.*");
  EXPECT_EQ(CurrentPictureInfo.EnvironmentFile.Drive + CurrentPictureInfo.EnvironmentFile.Path, dir);
  int n90 = 0, n120 = 0, n180 = 0;
  for (const std::string& l : lines) {
    n90 += l.find("= 90.00 [degrees]") != std::string::npos;
    n120 += l.find("= 120.00 [degrees]") != std::string::npos;
    n180 += l.find("= 180.00 [degrees]") != std::string::npos;
  }
  EXPECT_EQ(n90, 6);
  EXPECT_EQ(n120, 8);
  EXPECT_EQ(n180, 9);
  EXPECT_NE(text.find("\r\nMisorientation same / same : 1  /  2\r\nRotation angle = "), std::string::npos);
}

TEST_F(GrainBoundaryTest, HexagonalAxesAndPlanesTakeFourIndices) {
  const IndexingStructure ti = Cell(5, 2.95, 4.68, 120);
  const M3 id = Turn(0, {0, 0, 1});
  struct Case {
    std::array<double, 3> cartesian;
    const char* axis;
    const char* plane;
  } cases[] = {{{1, 0, 0}, "=~ [1   0   0] = [2   -1   -1   0]", "Plane normal to axis : (2   -1   -1   0)"},
               {{0.5, std::sqrt(3.0) / 2, 0}, "=~ [1   1   0] = [1   1   -2   0]", "Plane normal to axis : (1   1   -2   0)"}};
  for (const Case& c : cases) {
    CloseDocuments();
    Solve(Orm("t1", ti, {id}), Orm("t2", ti, {Turn(-40, c.cartesian)}));
    const std::string text = Report();
    EXPECT_NE(text.find(c.axis), std::string::npos) << text;
    EXPECT_NE(text.find(c.plane), std::string::npos) << text;
  }
}

// The holder-tilt angle of the grain-boundary solve is the calculator's: the angle between
// the beam directions of the two holder positions, as scipy's rotations give it.
TEST_F(GrainBoundaryTest, GoniometerDifferencesAreTheAnglesBetweenTheBeamDirections) {
  std::ifstream in(std::string(std::getenv("QV_TEST_DATA")) + "/sample/gonio.txt");
  std::string line;
  std::getline(in, line);
  int n = 0;
  for (double a, b, c, e, angle; in >> a >> b >> c >> e >> angle; ++n) {
    SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " + std::to_string(e));
    EXPECT_NEAR(GoniDiff(float(a), float(b), float(c), float(e)), angle, 0.001);
    EXPECT_NEAR(TiltDifferenceDegrees(float(a), float(b), float(c), float(e)), angle, 0.001);
  }
  EXPECT_EQ(n, 11);
}

// Files of one solution each: the one pair is listed when its angle lies within 2 degrees
// (inclusive) of the goniometer difference of (40, -25) and (-35, 20), 85.70 degrees.
TEST_F(GrainBoundaryTest, VariantsCloseToTheGoniometerDifferenceAreListed) {
  const IndexingStructure cu = Cell(6, 4, 4, 90);
  const M3 m1 = Turn(35, {1, 2, 3});
  const struct {
    double turn;
    bool listed;
  } cases[] = {{86.5, true}, {84.2, true}, {87.68, true}, {83.0, false}, {88.3, false}};
  const std::string measured = "         Measured difference (Goniometer) = 85.70";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turn);
    CloseDocuments();
    Solve(Orm("g1", cu, {m1}, 40, "Steel", -25), Orm("g2", cu, {Mul(Turn(c.turn, {1, 0, 1}), m1)}, -35, "Steel", 20));
    const std::string text = Report();
    ASSERT_NE(text.find("Disorientation: g1 / g2 : 1  /  1"), std::string::npos) << text;
    const auto listed = LinesWith(text, "          Misorientation is closer than 2 [deg] to measured: g1 / g2 : 1  /  1");
    EXPECT_EQ(listed.size(), c.listed ? 1u : 0u) << text;
    if (c.listed) {
      EXPECT_EQ(LinesWith(text, "Measured difference"), std::vector<std::string>{measured}) << text;
    } else {
      EXPECT_NE(text.find(measured + " [degrees]\r\n" + std::string(55, '-')), std::string::npos) << text;
    }
  }
}

// A matrix that is no rotation within what the Kikuchi solve writes is refused by name
// before any pair is computed; one within that precision is taken.
TEST_F(GrainBoundaryTest, OrientationMatricesThatAreNoRotationAreRefused) {
  const IndexingStructure cu = Cell(6, 4, 4, 90);
  const M3 r = Turn(20, {0, 1, 1});
  M3 shear = r, stretched = r, mirrored = r, noisy = r;
  for (auto& row : shear) row[1] += 0.5 * row[0];
  for (auto& row : stretched) row[2] *= 1.05;
  for (auto& row : mirrored) row[0] = -row[0];
  noisy[0][0] += 0.003, noisy[1][2] -= 0.004, noisy[2][1] += 0.002;
  const struct {
    const char* name;
    M3 m;
    bool refused;
  } cases[] = {{"shear", shear, true}, {"stretched", stretched, true}, {"mirrored", mirrored, true},
               {"noisy", noisy, false}};
  const std::string good = Orm("good", cu, {Turn(10, {1, 0, 0}), Turn(25, {1, 1, 0})});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloseDocuments();
    const std::string path = Orm(c.name, cu, {r, Turn(40, {0, 0, 1}), c.m});
    plat.AnswerFile(good, 1, "#1");
    plat.AnswerFile(path, 1, "#2");
    plat.AnswerInput("1", "Which orientation");
    const std::string refusal = "Solution 3 of " + path + " is not a rotation";
    if (c.refused) plat.AnswerMsgBox(MsgResult::OK, refusal);
    ErrorOccurred = false;
    MenuItem(pattern, "mnuStructureGBSolve")->trigger();
    EXPECT_EQ(ErrorOccurred, c.refused);
    EXPECT_EQ(plat.SawMessage(refusal), c.refused);
    // A refused file leaves no matrix block and no summary behind.
    EXPECT_EQ(LinesWith(Report(), "        OrMat1              OrMat2").empty(), c.refused) << Report();
    EXPECT_EQ(Report().find("Disorientation") == std::string::npos, c.refused) << Report();
    EXPECT_EQ(Report().find("The two orientations are the same!"), std::string::npos);
  }
}

TEST_F(GrainBoundaryTest, HalfTurnsAndIdentitiesGetTheirAngleAndAxis) {
  Misorientations.assign(3, MisorientationRecord{});
  const M3 half = Turn(180, {1, -1, 0});
  Mat3f m;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m(i, j) = static_cast<float>(half[i - 1][j - 1]);
  double c, s;
  ChkMisorMat(m, 1, c, s);
  EXPECT_FLOAT_EQ(Misorientations[0].RotationAngle, static_cast<float>(3.14159265358979));
  const auto& a = Misorientations[0].AxisDescartes;
  EXPECT_NEAR(std::fabs(a(1)), std::sqrt(0.5), 1e-5);
  EXPECT_NEAR(a(1), -a(2), 1e-5);  // [1 -1 0], not [1 1 0]
  EXPECT_NEAR(a(3), 0, 1e-5);
  Mat3f nearlyId;
  for (int i = 1; i <= 3; ++i) nearlyId(i, i) = 1;
  nearlyId(1, 1) = nearlyId(2, 2) = 0.999995f;  // a cosine just inside the limit is no half turn
  ChkMisorMat(nearlyId, 2, c, s);
  EXPECT_EQ(Misorientations[1].RotationAngle, 0);
  // One degree about z: the axis from the diagonal with the signs of the differences.
  const M3 small = Turn(-1, {0, 0, 1});
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m(i, j) = static_cast<float>(small[i - 1][j - 1]);
  ChkMisorMat(m, 3, c, s);
  EXPECT_NEAR(Misorientations[2].RotationAngle * 180 / M_PI, 1, 1e-3);
  EXPECT_NEAR(Misorientations[2].AxisDescartes(3), -1, 1e-3);
}

TEST_F(GrainBoundaryTest, CancelsAndBadFilesEndTheSolveWithoutAReport) {
  const GrainData d = ReadGrainData();
  const IndexingStructure cu = Cell(6, 4, 4, 90);
  const std::string good = Orm("good", cu, Variants(d.group, d.m1));
  // A cancelled dialog: the status bar says so, nothing else happens.
  plat.CancelFile("Read Orientation-Matrix #1");
  MenuItem(pattern, "mnuStructureGBSolve")->trigger();
  EXPECT_EQ(plat.statusText, "Read cancelled by User ...");
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(NDocuments, 0);
  // Cancel in the output box ends quietly.
  plat.AnswerFile(good, 1, "#1");
  plat.AnswerFile(good, 1, "#2");
  plat.AnswerInput(std::nullopt, "Which orientation");
  const size_t before = plat.messages.size();
  MenuItem(pattern, "mnuStructureGBSolve")->trigger();
  EXPECT_EQ(plat.messages.size(), before + 1);  // the input box only
  // A choice that is no number, or none a choice can be: refused in words and asked again,
  // where a text raised a developer's error; Cancel then ends quietly.
  plat.AnswerFile(good, 1, "#1");
  plat.AnswerFile(good, 1, "#2");
  const std::pair<const char*, const char*> typed[] = {
      {"x", "it is not a number"},
      {"1E400", "it lies beyond what a number can hold (1.79769313486232E+308 either side of 0)"},
      {"-40000", "it lies beyond every orientation (32767 either side of 0)"}};
  for (const auto& [text, why] : typed) {
    plat.AnswerInput(std::string(text), "Which orientation");
    plat.AnswerMsgBox(MsgResult::OK, "Illegal selection " + std::string(text) + ": " + why);
  }
  plat.AnswerInput(std::nullopt, "Which orientation");
  MenuItem(pattern, "mnuStructureGBSolve")->trigger();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(Report().find("Disorientation"), std::string::npos);
  // A file cut short: one message, no report from stale values.
  std::ifstream src(good, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(src)), {});
  std::ofstream(dir + "cut.orm", std::ios::binary) << bytes.substr(0, bytes.size() - 40);
  plat.AnswerFile(good, 1, "#1");
  plat.AnswerFile(dir + "cut.orm", 1, "#2");
  plat.AnswerInput("0", "Which orientation");
  plat.AnswerMsgBox(MsgResult::OK, "Error in ReadOrMat.  Error# = 62  Input past end of file Inform Program Developer!");
  MenuItem(pattern, "mnuStructureGBSolve")->trigger();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(Report().find("Disorientation"), std::string::npos);
  // A solution number outside 1..N is refused, not used.
  OrientationMatrixFileData bad = ReadOrientationMatrixFile(good);
  bad.Solutions[3].Number = 99;
  WriteOrientationMatrixFile(dir + "numbered.orm", bad);
  plat.AnswerFile(dir + "numbered.orm", 1, "#1");
  plat.AnswerFile(good, 1, "#2");
  plat.AnswerInput("0", "Which orientation");
  plat.AnswerMsgBox(MsgResult::OK, "Solution number 99 outside 1..24");
  MenuItem(pattern, "mnuStructureGBSolve")->trigger();
  EXPECT_EQ(Report().find("Disorientation"), std::string::npos);
  // Different samples: No ends the solve.
  plat.AnswerFile(good, 1, "#1");
  plat.AnswerFile(Orm("other", cu, Variants(d.group, d.m2), 0, "Brass"), 1, "#2");
  plat.AnswerMsgBox(MsgResult::No, "The loaded Orientation matrices belong to different samples");
  MenuItem(pattern, "mnuStructureGBSolve")->trigger();
  EXPECT_EQ(Report().find("Disorientation"), std::string::npos);
}

// Each file's dialog moves the project's folder to the file's folder, and the reading fills
// the structure of the solve: a solve that ends before its report (the second dialog cancelled,
// a file cut short, the output's choice cancelled, "No" to files of different samples, a
// solution number refused) leaves the folder, the solve before and every other store as they
// were, and opens no result document; a solve that reports moves the folder.
TEST_F(GrainBoundaryTest, ASolveEndedBeforeItsReportLeavesEveryStoreAsItWas) {
  const GrainData d = ReadGrainData();
  const IndexingStructure cu = Cell(6, 4, 4, 90);
  const std::string good = Orm("good", cu, Variants(d.group, d.m1));
  const std::string brass = Orm("brass", cu, Variants(d.group, d.m2), 0, "Brass");
  std::ifstream src(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(src)), {});
  std::ofstream(dir + "cut.orm", std::ios::binary) << bytes.substr(0, bytes.size() - 40);
  OrientationMatrixFileData numbered = ReadOrientationMatrixFile(good);
  numbered.Solutions[3].Number = 99;
  WriteOrientationMatrixFile(dir + "numbered.orm", numbered);
  // The solve before, of other cells, its report closed.
  const IndexingStructure ti = Cell(6, 3.6, 3.6, 90);
  const std::string before = Orm("before", ti, Variants(d.group, d.m1));
  Solve(before, before, "0", "The two orientations are the same!");
  ASSERT_EQ(Misorientations.size(), d.group.size() * d.group.size());
  CloseDocuments();
  const std::string project = dir + "project/";
  CurrentPictureInfo.EnvironmentFile.Drive.clear();
  CurrentPictureInfo.EnvironmentFile.Path = project;
  const std::string stores = test::WorkStoresBut();
  struct Ending {
    const char* name;
    std::function<void()> answers;
  };
  const Ending endings[] = {
      {"the second dialog cancelled",
       [&] {
         plat.AnswerFile(good, 1, "#1");
         plat.CancelFile("#2");
       }},
      {"a file cut short",
       [&] {
         plat.AnswerFile(good, 1, "#1");
         plat.AnswerFile(dir + "cut.orm", 1, "#2");
         plat.AnswerInput("0", "Which orientation");
         plat.AnswerMsgBox(MsgResult::OK, "Error in ReadOrMat");
       }},
      {"the choice cancelled",
       [&] {
         plat.AnswerFile(good, 1, "#1");
         plat.AnswerFile(good, 1, "#2");
         plat.AnswerInput("x", "Which orientation");
         plat.AnswerMsgBox(MsgResult::OK, "Illegal selection x");
         plat.AnswerInput(std::nullopt, "Which orientation");
       }},
      {"other samples",
       [&] {
         plat.AnswerFile(good, 1, "#1");
         plat.AnswerFile(brass, 1, "#2");
         plat.AnswerMsgBox(MsgResult::No, "The loaded Orientation matrices belong to different samples");
       }},
      {"a solution number refused",
       [&] {
         plat.AnswerFile(dir + "numbered.orm", 1, "#1");
         plat.AnswerFile(good, 1, "#2");
         plat.AnswerInput("1", "Which orientation");
         plat.AnswerMsgBox(MsgResult::OK, "Solution number 99 outside 1..24");
       }},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    e.answers();
    MenuItem(pattern, "mnuStructureGBSolve")->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(NDocuments, 0);
    EXPECT_EQ(test::StoreTextDifferences(test::WorkStoresBut(), stores), "");
  }
  Solve(good, good, "0", "The two orientations are the same!");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_NE(Report().find("Rotation angle"), std::string::npos);
  EXPECT_EQ(CurrentPictureInfo.EnvironmentFile.Path, dir);
}

TEST_F(GrainBoundaryTest, SetupShowsTheTwoInstructions) {
  plat.AnswerMsgBox(MsgResult::OK, "Measurement:");
  plat.AnswerMsgBox(MsgResult::OK, "Analysis:");
  MenuItem(pattern, "mnuStructureGBSetup")->trigger();
  ASSERT_EQ(plat.messages.size(), 2u);
  const std::string head = "Designed to determine misorienation angle and axis of rotation between two touching grains:";
  EXPECT_EQ(plat.messages[0].rfind(head + "\r\n\r\nMeasurement:\r\n1/ Record a Kikuchi pattern", 0), 0u);
  EXPECT_EQ(plat.messages[1].rfind(head + "\r\n\r\nAnalysis:\r\n1/ Solve the pattern from Grain-1!\r\n", 0), 0u);
  const std::string tail = "4/ Determine the orientation of Boundary-Plane!\r\n";
  EXPECT_EQ(plat.messages[1].substr(plat.messages[1].size() - tail.size()), tail);
}

}  // namespace
}  // namespace qv
