// Markers computed from crystal structures: line positions of the calibrants against
// spacings computed independently from their cells, intensities against a direct
// structure-factor sum over the atoms of the cell, naming, texture and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>

#include "PhasesFixture.h"
#include "common/IndexingStructure.h"
#include "common/MetricTensor.h"
#include "common/Spacings.h"
#include "common/SpecialFunctions.h"
#include "crystal/Structure.h"
#include "crystal/StructureFile.h"
#include "phases/MarkerCalculation.h"
#include "phases/MarkerList.h"
#include "phases/MarkerSet.h"
#include "phases/ReflectionIntensities.h"
#include "state/ResultDocuments.h"

namespace qv {
namespace {

using test::Calibrant;
using test::ReadCalibrants;
using test::StructureOf;

class MarkerCalculation : public test::PhasesTest {};

// Lines of marker 1 with d >= dMin grouped by spacing: d -> summed multiplicity.
std::map<long, int> LinesBySpacing(double dMin) {
  std::map<long, int> out;
  const MarkerRecord& m = Markers(1);
  for (long i = 1; i <= m.DIndexMax; ++i)
    if (m.d(i) >= dMin) out[std::lround(m.d(i) * 1e4)] += m.Multiplicity(i);
  return out;
}

// Marker 1 holds every reference line of `c` with d >= dMin, each with its whole
// multiplicity, and no other line there. Spacings closer than 0.0002 Angstrom to the limit
// are left out on both sides.
void ExpectLinesDownTo(const test::Calibrant& c, double dMin) {
  std::map<long, int> expected;
  for (const auto& [d, n] : c.lines)
    if (d >= dMin) expected[std::lround(d * 1e4)] = n;
  std::map<long, int> got = LinesBySpacing(dMin);
  // Rounding of the fourth decimal: a spacing may land one step apart.
  for (auto it = got.begin(); it != got.end();) {
    auto e = expected.find(it->first);
    if (e == expected.end()) e = expected.find(it->first + 1);
    if (e == expected.end()) e = expected.find(it->first - 1);
    if (e != expected.end()) {
      EXPECT_EQ(it->second, e->second) << "d = " << it->first * 1e-4;
      expected.erase(e);
      it = got.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [d, n] : got) ADD_FAILURE() << "unexpected line d = " << d * 1e-4 << " x" << n;
  for (const auto& [d, n] : expected) ADD_FAILURE() << "missing line d = " << d * 1e-4 << " x" << n;
}

TEST_F(MarkerCalculation, CalibrantLinesAreExactlyTheAllowedReflections) {
  const auto calibrants = ReadCalibrants();
  ASSERT_EQ(calibrants.size(), 9u);
  for (const auto& [name, c] : calibrants) {
    SCOPED_TRACE(name);
    SetPhase(1, StructureOf(c));
    CalculateMarkerForPhase(1);
    ASSERT_FALSE(ErrorOccurred);
    EXPECT_EQ(Markers(1).Name, name + "_Random_Kin");
    ExpectLinesDownTo(c, 0.8002);
    // Lines in order of decreasing spacing, the strongest at 100.
    const MarkerRecord& m = Markers(1);
    double top = 0;
    for (long i = 2; i <= m.DIndexMax; ++i) EXPECT_GE(m.d(i - 1) + 1e-9, m.d(i));
    for (long i = 1; i <= m.DIndexMax; ++i) top = std::max(top, m.Intensity(i));
    EXPECT_NEAR(top, 100, 1e-9);
    EXPECT_NEAR(m.Intensity(m.MaxAbsIntensityLine), 100, 1e-9);
  }
}

TEST_F(MarkerCalculation, DiamondSiliconHasNo200And222) {
  const auto calibrants = ReadCalibrants();
  const Calibrant& si = calibrants.at("Si");
  SetPhase(1, StructureOf(si));
  CalculateMarkerForPhase(1);
  const double a = si.cell[0];
  const MarkerRecord& m = Markers(1);
  bool saw111 = false;
  for (long i = 1; i <= m.DIndexMax; ++i) {
    EXPECT_GT(std::fabs(m.d(i) - a / 2), 1e-3) << m.Label(i);
    EXPECT_GT(std::fabs(m.d(i) - a / std::sqrt(12.0)), 1e-3) << m.Label(i);
    if (std::fabs(m.d(i) - a / std::sqrt(3.0)) < 1e-6) {
      saw111 = true;
      EXPECT_EQ(m.Label(i), "(1 1 1):Si_Random_Kin");
      EXPECT_EQ(m.Multiplicity(i), 8);
    }
  }
  EXPECT_TRUE(saw111);
}

// |F|^2 of (h k l) by a direct sum over the atoms with the Weickenmeier-Kohl amplitudes.
double DirectF2(const Calibrant& c, int h, int k, int l, double d) {
  std::complex<double> f = 0;
  for (const auto& a : c.atoms) {
    double fa = 0, fabs = 0;
    ScatterFactorWK(1 / d, 0, static_cast<int16_t>(a.z), 200, false, false, false, fa, fabs);
    f += fa * std::polar(1.0, 2 * M_PI * (h * a.x + k * a.y + l * a.zz));
  }
  return std::norm(f);
}

// d from the cell by the textbook formulas of the cubic and hexagonal systems.
double CellSpacing(const Calibrant& c, int h, int k, int l) {
  const double a = c.cell[0], cc = c.cell[2];
  if (c.system == "Cubic") return a / std::sqrt(double(h * h + k * k + l * l));
  return 1 / std::sqrt(4.0 / 3 * (h * h + h * k + k * k) / (a * a) + l * l / (cc * cc));
}

TEST_F(MarkerCalculation, KinematicIntensityIsTheSquaredStructureFactor) {
  const auto calibrants = ReadCalibrants();
  struct Case {
    const char* phase;
    int h, k, l;
  };
  for (const Case& t : {Case{"CeO2", 1, 1, 1}, Case{"CeO2", 2, 0, 0}, Case{"CeO2", 3, 1, -1},
                        Case{"Al2O3", 1, 0, 4}, Case{"Al2O3", 0, 1, 2}, Case{"Al2O3", 1, 1, 3},
                        Case{"ZnO", 1, 0, 1}, Case{"ZnO", 0, 0, 2}, Case{"Si", 1, 1, 1}}) {
    SCOPED_TRACE(std::string(t.phase) + " " + std::to_string(t.h) + std::to_string(t.k) + std::to_string(t.l));
    const Calibrant& c = calibrants.at(t.phase);
    const double d = CellSpacing(c, t.h, t.k, t.l);
    const double f2 = DirectF2(c, t.h, t.k, t.l, d);
    for (const char* weighting : {"", "d", "d*d"}) {
      SetPhase(1, StructureOf(c));
      Markers(1).dMultiplier = weighting;
      ResizePhaseArrays(Markers(1), 1);
      int16_t lines = 0;
      bool stop = false;
      CoreOfCalculateMarkerForPhase(1, lines, static_cast<int16_t>(t.h), static_cast<int16_t>(t.k),
                                    static_cast<int16_t>(t.l), stop);
      ASSERT_EQ(lines, 1);
      const double w = std::string(weighting) == "d*d" ? d * d : std::string(weighting) == "d" ? d : 1;
      EXPECT_NEAR(Markers(1).d(1), d, 1e-9);
      EXPECT_NEAR(Markers(1).Intensity(1), f2 * w, 1e-9 * f2 * w);
    }
  }
}

// The merged intensities of a cubic marker against multiplicity x |F|^2 d^2 computed
// directly: every line, so the order of the strong lines follows.
TEST_F(MarkerCalculation, MergedCubicIntensitiesFollowTheDirectSum) {
  const auto calibrants = ReadCalibrants();
  for (const char* name : {"Au", "Si"}) {
    SCOPED_TRACE(name);
    const Calibrant& c = calibrants.at(name);
    SetPhase(1, StructureOf(c));
    CalculateMarkerForPhase(1);
    const MarkerRecord& m = Markers(1);
    std::vector<double> expected;
    double top = 0;
    for (long i = 1; i <= m.DIndexMax; ++i) {
      // Every line of these markers is one family of the cubic holohedry.
      const int n = static_cast<int>(std::lround(c.cell[0] * c.cell[0] / (m.d(i) * m.d(i))));
      int h = 0, k = 0, l = 0;
      for (int x = 0; x * x <= n && !h; ++x)
        for (int y = 0; y <= x && !h; ++y)
          for (int z = 0; z <= y; ++z)
            if (x * x + y * y + z * z == n) {
              h = x, k = y, l = z;
              break;
            }
      const double d = c.cell[0] / std::sqrt(double(n));
      expected.push_back(m.Multiplicity(i) * DirectF2(c, h, k, l, d) * d * d);
      top = std::max(top, expected.back());
    }
    for (long i = 1; i <= m.DIndexMax; ++i)
      EXPECT_NEAR(m.Intensity(i), 100 * expected[static_cast<size_t>(i - 1)] / top, 1e-6) << m.Label(i);
    // The first rings: (111) is the strongest of both.
    EXPECT_EQ(m.Label(1), std::string("(1 1 1):") + name + "_Random_Kin");
    EXPECT_NEAR(m.Intensity(1), 100, 1e-9);
  }
  // Gold: (111) > (200) > (220) > (311) in the ring-averaged weighting.
  SetPhase(1, StructureOf(calibrants.at("Au")));
  CalculateMarkerForPhase(1);
  const MarkerRecord& au = Markers(1);
  ASSERT_GE(au.DIndexMax, 4);
  EXPECT_GT(au.Intensity(1), au.Intensity(2));
  EXPECT_GT(au.Intensity(2), au.Intensity(4));
  EXPECT_EQ(au.Multiplicity(2), 6);
  EXPECT_EQ(au.Multiplicity(3), 12);
  EXPECT_EQ(au.Multiplicity(4), 24);
}

// One atom off the origin: F(1 0 0) = i f is purely imaginary but a real line.
// Magnetite whose two iron sites have different temperature factors (Fe(8a) B = 0.39,
// Fe(16d) B = 0.95 A^2): every line of 1 % of the strongest or more equals cctbx's lines with
// each site's own factor (tests/data/phases/fe3o4_thermal.txt). With the first Fe site's
// factor for both, (1 5 3) was 41 % off.
TEST_F(MarkerCalculation, EachSiteKeepsItsOwnTemperatureFactor) {
  const char* data = std::getenv("QV_TEST_DATA");
  Drive_Program.clear();
  Path_Program = std::string(data ? data : "../../tests/data") + "/../../data/";
  InitSH();
  ASSERT_TRUE(ShengHuaLoaded);
  ScatterFactorChoice = 1;  // the four-Gaussian table, cctbx's electron table
  ApplyDWFlag = true;
  const test::Magnetite ref = test::ReadMagnetite();
  ASSERT_EQ(ref.structure.NPositions, 56);
  ASSERT_EQ(ref.structure.AtomNumber(56), 3);
  SetSmallestSpacing(0.85);  // the index box stays within its 6860 triples
  SetPhase(1, ref.structure);
  SetupEleMarkerDataFromMarkerStructures(1);
  ASSERT_EQ(Markers(1).NEle_Marker, 2);
  CalculateMarkerForPhase(1);
  ASSERT_FALSE(ErrorOccurred);
  const std::map<long, double> got = test::MarkerLinesBySpacing(1);
  auto largest = [](const std::map<long, double>& lines) {
    double top = 0;
    for (const auto& [d, i] : lines) top = std::max(top, i);
    return top;
  };
  const double ours = largest(got), theirs = largest(ref.lines);
  int compared = 0;
  for (const auto& [d, intensity] : ref.lines) {
    if (d < 850000 || intensity < 0.01 * theirs) continue;
    ASSERT_TRUE(got.count(d)) << "d = " << d * 1e-6;
    EXPECT_NEAR(got.at(d) / ours, intensity / theirs, 1e-6 * intensity / theirs) << "d = " << d * 1e-6;
    ++compared;
  }
  EXPECT_GE(compared, 15);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(MarkerCalculation, ImaginaryStructureFactorIsNotForbidden) {
  test::Calibrant c;
  c.name = "Off";
  c.system = "Cubic";
  c.sg = 1;
  for (int i = 0; i < 3; ++i) c.cell[i] = 4, c.cell[i + 3] = 90;
  c.atoms.push_back({"Cu", 29, 0.25, 0, 0});
  CrystalStructure s = StructureOf(c);
  s.SGNumber = 1;
  SetPhase(1, s);
  Markers(1).dMultiplier = "";
  ResizePhaseArrays(Markers(1), 1);
  int16_t lines = 0;
  bool stop = false;
  CoreOfCalculateMarkerForPhase(1, lines, 1, 0, 0, stop);
  ASSERT_EQ(lines, 1);
  EXPECT_EQ(Markers(1).Label(1), "(1 0 0):Off");
  EXPECT_NEAR(Markers(1).Intensity(1), DirectF2(c, 1, 0, 0, 4), 1e-9);
  EXPECT_NEAR(StructFactReal(1), 0, 1e-9);
}

TEST_F(MarkerCalculation, ForbiddenReflectionsAreDroppedOrMarked) {
  const auto calibrants = ReadCalibrants();
  CrystalStructure au = StructureOf(calibrants.at("Au"));
  for (bool include : {false, true}) {
    SCOPED_TRACE(include);
    IncludeForbiddenLinesFlag = include;
    SetPhase(1, au);
    Markers(1).Name = "Au_X";
    ResizePhaseArrays(Markers(1), 1);
    int16_t lines = 0;
    bool stop = false;
    CoreOfCalculateMarkerForPhase(1, lines, 1, 1, 1, stop);
    CoreOfCalculateMarkerForPhase(1, lines, 1, 0, 0, stop);  // an F-centring extinction
    if (include) {
      ASSERT_EQ(lines, 2);
      EXPECT_EQ(Markers(1).Label(2), "F (1 0 0):Au_X");
    } else {
      // The first line survives the taking back of the second.
      ASSERT_EQ(lines, 1);
      EXPECT_EQ(Markers(1).DIndexMax, 1);
      EXPECT_EQ(Markers(1).Label(1), "(1 1 1):Au_X");
      EXPECT_EQ(Markers(1).d.UBound(), 1);
      EXPECT_GT(Markers(1).Intensity(1), 0);
    }
    EXPECT_EQ(Markers(1).MaxAbsIntensityLine, 1);
  }
}

TEST_F(MarkerCalculation, AnAtomWithoutAmplitudeGivesZeroNotTheLastValue) {
  test::Calibrant c;
  c.name = "H2";
  c.system = "Cubic";
  c.sg = 1;
  for (int i = 0; i < 3; ++i) c.cell[i] = 4, c.cell[i + 3] = 90;
  c.atoms.push_back({"Cu", 29, 0, 0, 0});
  c.atoms.push_back({"H", 1, 0.5, 0.5, 0.5});  // not covered by the Weickenmeier-Kohl table
  SetPhase(1, StructureOf(c));
  Markers(1).dMultiplier = "";
  ResizePhaseArrays(Markers(1), 1);
  int16_t lines = 0;
  bool stop = false;
  ErrorOccurred = false;
  CoreOfCalculateMarkerForPhase(1, lines, 1, 0, 0, stop);
  EXPECT_TRUE(ErrorOccurred);
  ASSERT_EQ(lines, 1);
  test::Calibrant cuOnly = c;
  cuOnly.atoms.pop_back();
  EXPECT_NEAR(Markers(1).Intensity(1), DirectF2(cuOnly, 1, 0, 0, 4), 1e-9);

  // The whole marker is refused before anything changes.
  SetPhase(1, StructureOf(c));
  Markers(1).Name = "Old";
  plat.AnswerMsgBox(MsgResult::OK, "H (Z = 1)");
  CalculateMarkerForPhase(1);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(Markers(1).Name, "Old");
}

// The two-beam factor (integral of J0 from 0 to A) / A with A = t 2 sigma |F| / 47.87767.
TEST_F(MarkerCalculation, DynamicalCorrection) {
  const auto calibrants = ReadCalibrants();
  const test::Calibrant& au = calibrants.at("Au");
  const double d = au.cell[0] / std::sqrt(3.0), f2 = DirectF2(au, 1, 1, 1, d);
  DynamicNeededFlag = true;
  for (float grain : {200.0f, 5000.0f, 0.0f}) {
    SCOPED_TRACE(grain);
    SetPhase(1, StructureOf(au));
    Markers(1).dMultiplier = "";
    Markers(1).GrainSize = grain;
    ResizePhaseArrays(Markers(1), 1);
    int16_t lines = 0;
    bool stop = false;
    if (grain == 0) plat.AnswerMsgBox(MsgResult::OK, "Illegal value for DynCorr=0\r\nRestored to 1");
    CoreOfCalculateMarkerForPhase(1, lines, 1, 1, 1, stop);
    double factor = 1;
    if (grain > 0) {
      double A = grain * 2 * SzigmaElectron(0.02508) * std::sqrt(f2) / 47.87767;
      A = std::min(A, 100.0);
      // The integral by Simpson's rule on a fine grid.
      const int n = 20000;
      double sum = 0;
      for (int i = 0; i <= n; ++i) {
        const double x = A * i / n, w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
        sum += w * std::cyl_bessel_j(0.0, x);
      }
      factor = sum * (A / n) / 3 / A;
    }
    EXPECT_NEAR(Markers(1).Intensity(1), f2 * factor, 1e-4 * f2);
    EXPECT_TRUE(Markers(1).DynamicCorrected);
  }
}

// The index box comes from the cell lengths, not from (h 0 0): corundum on rhombohedral
// axes lists every line its hexagonal cell lists; (4 0 10) at 0.8073 Angstrom (hexagonal
// indices) is the strongest of those a box from d(h00) missed.
TEST_F(MarkerCalculation, ObliqueAxesListEveryLine) {
  const auto calibrants = ReadCalibrants();
  const test::Calibrant& hex = calibrants.at("Al2O3");
  test::Calibrant rh = hex;
  const double a = hex.cell[0], c = hex.cell[2];
  const double ar = std::sqrt(3 * a * a + c * c) / 3;
  const double alpha = std::acos((2 * c * c - 3 * a * a) / (2 * (c * c + 3 * a * a))) * 180 / M_PI;
  EXPECT_NEAR(ar, 5.1285, 1e-3);
  EXPECT_NEAR(alpha, 55.29, 1e-2);
  rh.system = "Trigonal";
  for (int i = 0; i < 3; ++i) rh.cell[i] = ar, rh.cell[i + 3] = alpha;
  // Obverse setting: x_r = x + z, y_r = -x + y + z, z_r = -y + z; the three centred copies
  // of each atom fall on one.
  rh.atoms.clear();
  auto wrap = [](double v) { return v - std::floor(v + 1e-9); };
  for (const auto& at : hex.atoms) {
    test::Atom r = at;
    r.x = wrap(at.x + at.zz), r.y = wrap(-at.x + at.y + at.zz), r.zz = wrap(-at.y + at.zz);
    bool seen = false;
    for (const auto& o : rh.atoms)
      seen = seen || (std::abs(o.x - r.x) < 1e-6 && std::abs(o.y - r.y) < 1e-6 && std::abs(o.zz - r.zz) < 1e-6);
    if (!seen) rh.atoms.push_back(r);
  }
  ASSERT_EQ(rh.atoms.size(), 10u);
  CrystalStructure s = StructureOf(rh);
  s.RhombohedralCellFlag = true;
  CalcMetricMatrix(s);
  SetPhase(1, s);
  SetSmallestSpacing(0.79);
  CalculateMarkerForPhase(1);
  ASSERT_FALSE(ErrorOccurred);
  ExpectLinesDownTo(hex, 0.8002);
}

// Where the search box would hold more than 6860 triples the smallest spacing goes up with
// a message: every line above it keeps its whole multiplicity, none above is lost.
TEST_F(MarkerCalculation, ACappedSearchRaisesTheSmallestSpacing) {
  const auto calibrants = ReadCalibrants();
  const test::Calibrant& hex = calibrants.at("Al2O3");
  SetPhase(1, StructureOf(hex));
  SetSmallestSpacing(0.45);
  plat.AnswerMsgBox(MsgResult::OK, "The smallest spacing of the line list is raised from 0.4500 to 0.6798");
  CalculateMarkerForPhase(1);
  ASSERT_FALSE(ErrorOccurred);
  ExpectLinesDownTo(hex, 0.8002);
  const MarkerRecord& m = Markers(1);
  EXPECT_GE(m.d(m.DIndexMax), 0.6798);
  // Told once for the marker: its next calculation (a fit recalculates it) puts the note in
  // the status bar instead of a box.
  plat.messages.clear();
  CalculateMarkerForPhase(1);
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_NE(plat.statusText.find("The smallest spacing of the line list is raised from 0.4500 to 0.6798"),
            std::string::npos)
      << plat.statusText;
  ExpectLinesDownTo(hex, 0.8002);
  // The triple count of the box below the cap.
  IndexingStructure cell;
  MetricFromCell(hex.cell[0], hex.cell[1], hex.cell[2], hex.cell[3], hex.cell[4], hex.cell[5], cell.MetricG,
                 cell.InvMetricG);
  int16_t h = 0, k = 0, l = 0;
  float d = 0.45f;
  plat.AnswerMsgBox(MsgResult::OK, "raised");
  GiveMaxIndicesForExpdMin(h, k, l, d, cell);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(k, 6);
  EXPECT_EQ(l, 19);
  EXPECT_NEAR(d, 4.7589 / 7, 1e-6);
}

// A structure saved to a .str file (four decimals: 2/3 becomes 0.6666) and loaded again
// lists the lines it listed before: the coordinates read are taken as the fractions of 1/24
// they round. A coordinate just below 1 is written below 1 and read back as 0.
TEST_F(MarkerCalculation, SavedStructuresListTheSameLines) {
  const auto calibrants = ReadCalibrants();
  for (const char* name : {"ZnO", "TiO2"}) {
    SCOPED_TRACE(name);
    CrystalStructure s = StructureOf(calibrants.at(name));
    SetPhase(1, s);
    CalculateMarkerForPhase(1);
    ASSERT_FALSE(ErrorOccurred);
    const MarkerRecord before = Markers(1);
    const std::string path = TempDir() + std::string(name) + ".str";
    WriteStructureFile(path, s);
    CrystalStructure loaded;
    ASSERT_TRUE(ReadStructureFile(path, s, loaded));
    ClearMarkers();
    SetPhase(1, loaded);
    CalculateMarkerForPhase(1);
    ASSERT_FALSE(ErrorOccurred);
    const MarkerRecord& after = Markers(1);
    ASSERT_EQ(after.DIndexMax, before.DIndexMax);
    for (long i = 1; i <= after.DIndexMax; ++i) {
      EXPECT_NEAR(after.d(i), before.d(i), 1e-9) << i;
      EXPECT_EQ(after.Multiplicity(i), before.Multiplicity(i)) << i;
    }
  }
  // Typed or read rounded: 0.3333 and 0.6667 are 1/3 and 2/3; 0.1234 stays.
  EXPECT_EQ(SnapToTwentyFourths(0.3333), 1.0 / 3);
  EXPECT_EQ(SnapToTwentyFourths(0.6667), 2.0 / 3);
  EXPECT_EQ(SnapToTwentyFourths(0.99995), 0.0);
  EXPECT_EQ(SnapToTwentyFourths(0.1234), 0.1234);
  EXPECT_EQ(SnapToTwentyFourths(1.5), 1.5);

  CrystalStructure edge = StructureOf(calibrants.at("Au"));
  edge.xPos(1) = 0.99999999995;
  const std::string path = TempDir() + "edge.str";
  WriteStructureFile(path, edge);
  CrystalStructure loaded;
  ASSERT_TRUE(ReadStructureFile(path, edge, loaded));  // no "Illegal xPos" message
  EXPECT_EQ(loaded.xPos(1), 0.0);
}

TEST_F(MarkerCalculation, LineLimitStopsTheEnumeration) {
  test::Calibrant c;
  c.name = "Big";
  c.system = "Triclinic";
  c.sg = 1;
  for (int i = 0; i < 3; ++i) c.cell[i] = 4, c.cell[i + 3] = 90;
  c.atoms.push_back({"Cu", 29, 0, 0, 0});
  SetPhase(1, StructureOf(c));
  // Spacings far below any wavelength's reach: no ring radius for them.
  CurrentPictureInfo.ExperimentalInfo.LambdaA = 0;
  ResizePhaseArrays(Markers(1), 1);
  const ReflectionContext context = PrepareReflectionContext(1);
  int16_t lines = 0;
  bool stop = false;
  for (int h = 1; h <= 6860; ++h)
    CoreOfCalculateMarkerForPhase(1, lines, static_cast<int16_t>(h), 0, 0, stop, &context);
  ASSERT_EQ(lines, 6860);
  EXPECT_FALSE(stop);
  plat.AnswerMsgBox(MsgResult::OK, "Unexpectedly too many lines in fitting interval");
  CoreOfCalculateMarkerForPhase(1, lines, 1, 1, 0, stop, &context);
  EXPECT_TRUE(stop);
  EXPECT_EQ(lines, 6861);
  EXPECT_EQ(Markers(1).DIndexMax, 6860);
}

// Kept forbidden lines of a cell without atoms: every intensity 0, none undefined.
TEST_F(MarkerCalculation, AllLinesOfZeroIntensityStayZero) {
  const auto calibrants = ReadCalibrants();
  CrystalStructure empty = StructureOf(calibrants.at("Al"));
  empty.NPositions = 0;
  SetPhase(1, empty);
  IncludeForbiddenLinesFlag = true;
  CalculateMarkerForPhase(1);
  const MarkerRecord& m = Markers(1);
  ASSERT_GT(m.DIndexMax, 0);
  for (long i = 1; i <= m.DIndexMax; ++i) {
    EXPECT_EQ(m.Intensity(i), 0) << m.Label(i);
    EXPECT_EQ(m.Label(i).rfind("F (", 0), 0u);
  }
  EXPECT_EQ(m.Label(1), "F (0 0 1):Al_Random_Kin");
  EXPECT_EQ(m.Multiplicity(1), 6);
}

TEST_F(MarkerCalculation, NamesFollowTextureAndDynamicalChoice) {
  const auto calibrants = ReadCalibrants();
  QuantificationRunningFlag = false;
  SetPhase(1, StructureOf(calibrants.at("Al")));
  plat.AnswerMsgBox(MsgResult::Yes, "RANDOM Orientation?");
  CalculateMarkerForPhase(1);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(Markers(1).Name, "Al_Random_Kin");
  EXPECT_EQ(Markers(1).Label(1), "(1 1 1):Al_Random_Kin");

  DynamicNeededFlag = true;
  Markers(1).GrainSize = 212.6f;
  plat.AnswerMsgBox(MsgResult::Yes);
  CalculateMarkerForPhase(1);
  EXPECT_EQ(Markers(1).Name, "Al_Random_Dyn213");
  EXPECT_TRUE(Markers(1).DynamicCorrected);
  DynamicNeededFlag = false;

  // No, then Cancel in the texture dialog: nothing changes.
  const int16_t lines = Markers(1).DIndexMax;
  SpecifyTextureHook = [] { UserAbort = true; };
  plat.AnswerMsgBox(MsgResult::No);
  CalculateMarkerForPhase(1);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(Markers(1).Name, "Al_Random_Dyn213");
  EXPECT_EQ(Markers(1).DIndexMax, lines);

  // No, then an axis [0 0 1]: only reflections whose plane holds the zone axis.
  SpecifyTextureHook = [] {
    MarkerRecord& m = Markers(NMarkers);
    m.TextureAxispqr = {0, 0, 0, 1};
    m.TextureAxishkl = {0, 0, 0, 1};
    m.NTextureAxes = 1;
    m.TextureAxesuvw.ReDim(0, 1);
    m.TextureAxesuvw(1) = {0, 0, 1};
    m.TexturedFlag = true;
  };
  plat.AnswerMsgBox(MsgResult::No);
  CalculateMarkerForPhase(1);
  SpecifyTextureHook = nullptr;
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(Markers(1).Name, "Al_Textured [0 0 1]_Kin");
  ASSERT_GT(Markers(1).DIndexMax, 0);
  for (long i = 1; i <= Markers(1).DIndexMax; ++i) EXPECT_NE(Markers(1).Label(i).find(" 0):"), std::string::npos);
  EXPECT_EQ(Markers(1).Label(1), "(0 2 0):Al_Textured [0 0 1]_Kin");
  EXPECT_EQ(Markers(1).Multiplicity(1), 4);

  // Recalculated in a quantification: no question, the textured name stays.
  QuantificationRunningFlag = true;
  CalculateMarkerForPhase(1);
  EXPECT_EQ(Markers(1).Name, "Al_Textured [0 0 1]_Kin");
}

TEST_F(MarkerCalculation, NoLineAndNoAxisAreErrors) {
  const auto calibrants = ReadCalibrants();
  CrystalStructure empty = StructureOf(calibrants.at("Al"));
  empty.NPositions = 0;
  SetPhase(1, empty);
  plat.AnswerMsgBox(MsgResult::OK, "No lines were found for phase Al_Random_Kin");
  CalculateMarkerForPhase(1);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(Markers(1).DIndexMax, 0);
  EXPECT_EQ(Markers(1).d.UBound(), 1);

  // An uncalibrated distribution: a message, the marker untouched.
  SetPhase(1, StructureOf(calibrants.at("Al")));
  Markers(1).Name = "Old";
  QAxis.Erase();
  plat.AnswerMsgBox(MsgResult::OK, "scattering-vector axis");
  CalculateMarkerForPhase(1);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(Markers(1).Name, "Old");
}

TEST_F(MarkerCalculation, IllegalFoundwidthIsReplacedByTheOddWidthOfQOne) {
  const auto calibrants = ReadCalibrants();
  SetPhase(1, StructureOf(calibrants.at("Al")));
  Foundwidth = 0;
  // R of Q = 1/nm with these calibration data, and the odd width 2 Int(R / 2) + 1.
  const double R = 2 * (1 / 62.8318530717958) * 25.08 / std::sqrt(4 - std::pow(0.02508 / 62.8318530717958, 2)) *
                   254 / 25.4;
  const int w = 2 * static_cast<int>(std::floor(R / 2)) + 1;
  plat.AnswerMsgBox(MsgResult::OK, "Replaced to Foundwidth = " + std::to_string(w));
  CalculateMarkerForPhase(1);
  EXPECT_EQ(Foundwidth, w);
}

TEST_F(MarkerCalculation, TraceDocumentHoldsTheThreeBlocks) {
  const auto calibrants = ReadCalibrants();
  SetPhase(1, StructureOf(calibrants.at("Au")));
  PrintMarkerToDocumentFlag = true;
  CalculateMarkerForPhase(1);
  PrintMarkerToDocumentFlag = false;
  const std::string text = DocumentWindows().Text(NDocuments);
  EXPECT_NE(text.find("CalculateMarkerForPhase Au_Random_Kin"), std::string::npos);
  EXPECT_NE(text.find("Before ReorderMarkerByd and before Normalization: Markers(1).DIndexMax="), std::string::npos);
  EXPECT_NE(text.find("After ReorderMarkerByd:"), std::string::npos);
  EXPECT_NE(text.find("1 :: (1 1 1):Au_Random_Kin :  d=2.3545    I= 100.000 Mutlipl=8"), std::string::npos);
}

}  // namespace
}  // namespace qv
