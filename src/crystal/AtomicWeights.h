// The table of atomic weights that the program reads from its own folder at start-up.
#pragma once
#include <array>

namespace qv {

// Atomic weight by atomic number, elements 1..98 (element 0 unused): the elements the
// structure window offers.
inline std::array<float, 99> AtomicWeights{};
inline constexpr const char* kAtomicWeightFile = "AtomicWeight.dat";

// Reads the 92 atomic weights from "AtomicWeight.dat" in the program folder; the elements
// 93 (Np) to 98 (Cf), which the file does not hold, then take the mass number of their
// longest-lived isotope, as the file gives it for technetium.
void ReadAtomicWeight();

}  // namespace qv
