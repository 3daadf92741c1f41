// The table of atomic weights that the program reads from its own folder at start-up.
#pragma once
#include <array>

namespace qv {

// Atomic weight by atomic number, elements 1..92 (element 0 unused).
inline std::array<float, 93> AtomicWeights{};
inline constexpr const char* kAtomicWeightFile = "AtomicWeight.dat";

// Reads the 92 atomic weights from "AtomicWeight.dat" in the program folder.
void ReadAtomicWeight();

}  // namespace qv
