// Symmetry equivalence of two reflections in the Laue class of a phase, and the indices
// read back from the label of a marker line.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/CrystalState.h"

namespace qv {

// The Laue class of a structure as the integer matrices R acting on reflections
// (h' = h R), inversion included. Taken from the rotations of the structure's space group
// when the group and its setting are known; otherwise from its crystal-system name
// (BravaisName) with the holohedry of that system. Built once per merge.
struct LaueClass {
  enum class Kind { Operations, Triclinic, MonoclinicB, MonoclinicC, Orthorhombic, Tetragonal, Rhombohedral,
                    Hexagonal, Cubic, Unknown };
  Kind kind = Kind::Unknown;
  std::vector<std::array<int, 9>> rotations;  // Kind::Operations only
  std::string name;                           // the BravaisName it came from
};
LaueClass LaueClassOf(const CrystalStructure& s);
// -1 when the two reflections are equivalent, 0 otherwise; an unknown crystal-system name
// shows "Unexpected BravaisName in IndicesAreEquivalent: " and the name and gives 0.
int16_t IndicesAreEquivalent(int16_t h1, int16_t k1, int16_t l1, int16_t h2, int16_t k2, int16_t l2,
                             const LaueClass& laue);
// The same for the structure of phase `phase` (MarkerStructures).
int16_t IndicesAreEquivalent(int16_t h1, int16_t k1, int16_t l1, int16_t h2, int16_t k2, int16_t l2,
                             int16_t phase);

// Reads h, k, l from a line label "(h k l):Name" or "F (h k l):Name"; i = -(h + k). A
// label that is empty, begins otherwise or does not hold three numbers is refused with a
// message and ErrorOccurred; the outputs then keep their values.
void GethkilFromLabel(int16_t& h, int16_t& k, int16_t& i, int16_t& l, const std::string& label);

}  // namespace qv
