// Small structures built site by site for the crystal-structure tests.
#pragma once
#include <string>

#include "crystal/Structure.h"
#include "spacegroups/StructureGeneration.h"

namespace qv::test {

struct SiteSpec {
  int atom;
  const char* symbol;
  int z;
  double occupancy;
  const char* wyckoff;
  double x, y, z_;
  double u2 = 0.01;
};

// An empty structure with its cell and space group, metric computed.
inline CrystalStructure MakeStructure(int16_t system, double a, double b, double c, double alpha, double beta,
                                      double gamma, int16_t sg = 1, const char* symbol = "P 1") {
  CrystalStructure s;
  InitStructure(s);
  s.Name = "Fixture";
  s.CrystalSystem = system;
  s.BravaisName = CrystalSystemName(system);
  s.SGMin = SGMinOfCrystalSystem(system);
  s.SGNumber = sg;
  s.SGSymbol = symbol;
  s.Centering = std::string(1, symbol[0]);
  const double cell[6] = {a, b, c, alpha, beta, gamma};
  for (int i = 1; i <= 6; ++i) s.aCell(i) = cell[i - 1];
  CalcMetricMatrix(s);
  return s;
}

inline void AddSite(CrystalStructure& s, const SiteSpec& p) {
  const auto i = static_cast<int16_t>(s.NPositions + 1);
  ReDimStructureLongIndex(s, static_cast<int16_t>(i + 1));
  s.NPositions = i;
  s.AtomNumber(i) = static_cast<int16_t>(p.atom);
  s.AtomSymbol(i) = p.symbol;
  s.AtomZ(i) = static_cast<int16_t>(p.z);
  s.Occupancy(i) = p.occupancy;
  s.WyckoffLabel(i) = p.wyckoff;
  s.Multiplicity(i) = static_cast<int16_t>(std::stoi(p.wyckoff));
  s.xPos(i) = p.x;
  s.yPos(i) = p.y;
  s.zPos(i) = p.z_;
  s.u2Atom(i) = p.u2;
  s.uAtom(i) = std::sqrt(p.u2);
  s.EleComboIndex(i) = static_cast<int16_t>(p.z - 1);
  s.WyckoffComboIndex(i) = 0;
}

// Adds the site and every other distinct position of its orbit, the orbit made by the
// space-group generator and thinned as the site entry thins it.
inline void AddOrbit(CrystalStructure& s, const SiteSpec& p) {
  AddSite(s, p);
  const long first = s.NPositions;
  s.SelectedLongindex = static_cast<int16_t>(first);
  GenerateDistinctStructurePositions(s);
  for (long k = 2; k <= s.NGenerated; ++k) {
    SiteSpec image = p;
    image.x = s.GeneratedPositions(1, k);
    image.y = s.GeneratedPositions(2, k);
    image.z_ = s.GeneratedPositions(3, k);
    AddSite(s, image);
  }
  UpdateAtFractions(s);
}

}  // namespace qv::test
