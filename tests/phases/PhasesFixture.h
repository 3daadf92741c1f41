// Phases and their structures for the marker tests: a calibrated distribution axis, a
// clean marker list, and the calibrant structures of tests/data/phases/calibrants.txt.
#pragma once
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "crystal/ScatteringFactors.h"
#include "crystal/Structure.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "support/ScriptedTest.h"

namespace qv::test {

struct Atom {
  std::string symbol;
  int z;
  double x, y, zz;
};

struct Calibrant {
  std::string name, system;
  int sg = 0;
  double cell[6] = {};
  std::vector<Atom> atoms;
  std::vector<std::pair<double, int>> lines;  // d [Angstrom] and number of signed reflections
};

inline std::map<std::string, Calibrant> ReadCalibrants() {
  const char* data = std::getenv("QV_TEST_DATA");
  std::ifstream in(std::string(data ? data : "../../tests/data") + "/phases/calibrants.txt");
  std::map<std::string, Calibrant> out;
  Calibrant c;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "phase") {
      c = Calibrant{};
      s >> c.name >> c.system >> c.sg;
      for (double& v : c.cell) s >> v;
    } else if (tag == "atom") {
      Atom a;
      s >> a.symbol >> a.z >> a.x >> a.y >> a.zz;
      c.atoms.push_back(a);
    } else if (tag == "line") {
      double d;
      int n;
      s >> d >> n;
      c.lines.emplace_back(d, n);
    } else if (tag == "end") {
      out[c.name] = c;
    }
  }
  return out;
}

inline int16_t SystemCode(const std::string& name) {
  for (int16_t code = 0; code <= 6; ++code)
    if (name == CrystalSystemName(code)) return code;
  return -1;
}

// A structure with every atom of the cell as its own position entry.
inline CrystalStructure StructureOf(const Calibrant& c, double u2 = 0) {
  CrystalStructure s;
  InitStructure(s);
  s.Name = c.name;
  s.CrystalSystem = SystemCode(c.system);
  s.BravaisName = c.system;
  s.SGNumber = static_cast<int16_t>(c.sg);
  for (int i = 1; i <= 6; ++i) s.aCell(i) = c.cell[i - 1];
  CalcMetricMatrix(s);
  const auto n = static_cast<int16_t>(c.atoms.size());
  ReDimStructureLongIndex(s, static_cast<int16_t>(n + 1));
  s.NPositions = n;
  for (int16_t i = 1; i <= n; ++i) {
    const Atom& a = c.atoms[static_cast<size_t>(i - 1)];
    s.AtomNumber(i) = i;
    s.AtomSymbol(i) = a.symbol;
    s.AtomZ(i) = static_cast<int16_t>(a.z);
    s.Occupancy(i) = 1;
    s.xPos(i) = a.x;
    s.yPos(i) = a.y;
    s.zPos(i) = a.zz;
    s.u2Atom(i) = u2;
    s.uAtom(i) = std::sqrt(u2);
    s.WyckoffLabel(i) = "1 a";
    s.Multiplicity(i) = 1;
  }
  UpdateAtFractions(s);
  s.StructureDefined = true;
  return s;
}

// Magnetite with one temperature factor per site, Fe(8a) B = 0.39, Fe(16d) B = 0.95 and
// O(32e) B = 0.70 A^2, from tools/gen_fe3o4_thermal_expected.py (cctbx, four-Gaussian
// electron table): the 56 positions of the cell, each entered position's images sharing its
// atom counter, and the marker intensities (scaled to 100) summed by spacing.
struct Magnetite {
  CrystalStructure structure;
  std::map<long, double> lines;  // d in 1e-6 Angstrom -> intensity
};
inline Magnetite ReadMagnetite() {
  const char* data = std::getenv("QV_TEST_DATA");
  std::ifstream in(std::string(data ? data : "../../tests/data") + "/phases/fe3o4_thermal.txt");
  Calibrant c;
  c.name = "Fe3O4";
  c.system = "Cubic";
  c.sg = 227;
  std::vector<double> u2;
  Magnetite out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream row(line);
    std::string tag;
    row >> tag;
    if (tag == "cell") {
      row >> c.cell[0];
      c.cell[1] = c.cell[2] = c.cell[0];
      c.cell[3] = c.cell[4] = c.cell[5] = 90;
    } else if (tag == "site") {
      Atom a;
      double u = 0;
      row >> a.symbol >> a.z >> a.x >> a.y >> a.zz >> u;
      c.atoms.push_back(a);
      u2.push_back(u);
    } else if (tag == "line") {
      int h, k, l, m;
      double d, intensity;
      row >> h >> k >> l >> d >> m >> intensity;
      out.lines[std::lround(d * 1e6)] += intensity;
    }
  }
  out.structure = StructureOf(c);
  CrystalStructure& s = out.structure;
  int16_t atom = 0;
  for (long i = 1; i <= s.NPositions; ++i) {
    const size_t k = static_cast<size_t>(i - 1);
    if (i == 1 || u2[k] != u2[k - 1] || s.AtomZ(i) != s.AtomZ(i - 1)) ++atom;
    s.AtomNumber(i) = atom;
    s.u2Atom(i) = u2[k];
    s.uAtom(i) = std::sqrt(u2[k]);
  }
  s.SGSymbol = "F d -3 m";
  s.Centering = "F";
  return out;
}

// The intensities of marker `phase` summed by spacing (d in 1e-6 Angstrom).
inline std::map<long, double> MarkerLinesBySpacing(int16_t phase) {
  std::map<long, double> out;
  const MarkerRecord& m = Markers(phase);
  for (long i = 1; i <= m.DIndexMax; ++i) out[std::lround(m.d(i) * 1e6)] += m.Intensity(i);
  return out;
}

class PhasesTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InitScatteringTables();
    ClearMarkers();
    ScatterFactorChoice = 0;
    ScatAccVoltage = 200;
    ScatRelativisticFlag = false;
    ScatOptionFlag = false;
    ApplyDWFlag = false;
    DynamicNeededFlag = false;
    IncludeForbiddenLinesFlag = false;
    PrintMarkerToDocumentFlag = false;
    QuantificationRunningFlag = true;  // no question about the texture
    Foundwidth = 5;
    CurrentPictureInfo.ExperimentalInfo.LambdaA = 0.02508;
    CurrentPictureInfo.ExperimentalInfo.Llambda = 25.08;
    CurrentPictureInfo.ScannerResolution = 254;
    SetSmallestSpacing(0.75);
  }
  void TearDown() override {
    ClearMarkers();
    QuantificationRunningFlag = false;
    QAxis.Erase();
    Rdim = 0;
    ScatRelativisticFlag = true;
    CurrentPictureInfo = PictureInfo{};
    ScriptedTest::TearDown();
  }
  static void ClearMarkers() {
    for (long i = 1; i <= kMaxMarkers; ++i) {
      Markers(i) = MarkerRecord{};
      MarkerStructures(i) = CrystalStructure{};
    }
    NMarkers = 0;
    NMarkerStructureNames = 0;
    MarkerStructureNames.ReDim(1, 1);
    ErrorOccurred = false;
    UserAbort = false;
  }
  // The last channel of the distribution reaches spacing d [Angstrom].
  static void SetSmallestSpacing(double d) {
    Rdim = 100;
    QAxis.ReDim(0, Rdim);
    for (long i = 0; i <= Rdim; ++i) QAxis(i) = 62.8318530717958 / d * i / Rdim;
  }
  // Marker `phase` of kind "OnTheFly" on the structure.
  static void SetPhase(int16_t phase, const CrystalStructure& s) {
    Markers(phase) = MarkerRecord{};
    Markers(phase).Source = "OnTheFly";
    Markers(phase).Name = s.Name;
    Markers(phase).GrainSize = 200;
    MarkerStructures(phase) = s;
    if (NMarkers < phase) NMarkers = phase;
  }
};

}  // namespace qv::test
