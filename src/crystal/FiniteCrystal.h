// Finite crystals built from the unit cell of a structure: (2 n + 1) cells along each axis
// around the central cell, listed atom by atom as a supercell (EMS or plain text) or as a
// list of Cartesian coordinates for reverse Monte Carlo modelling (RMC).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/LongOperation.h"
#include "state/CrystalState.h"

namespace qv {

// The largest number of cells of a finite crystal.
inline constexpr long kMaxFiniteCrystalCells = 32767;

// Cells of the finite crystal: (2 nx + 1)(2 ny + 1)(2 nz + 1).
long FiniteCrystalCells(const std::array<int16_t, 3>& n);

// A count typed into N-x, N-y or N-z: a whole number from 0 on. Empty for any other text.
std::optional<int16_t> ParseCellCount(const std::string& text);

// The supercell name from the answer to the name prompt: ".cel" appended unless present.
std::string SupercellName(const std::string& answer);

// Whether the lists can place the atoms of this crystal system: orthogonal axes, or
// hexagonal axes (hexagonal, and trigonal on hexagonal axes).
bool FiniteCrystalSupported(const CrystalStructure& s);

// The listing of a finite crystal.
struct CoordinateList {
  std::string header;  // what the list begins with
  std::string atoms;   // one line per atom, each beginning with its line break
  std::string tail;    // the supercell's terminating line
  bool unsupported = false;  // header only: the crystal system has no rule here
  bool cancelled = false;
};

// Builds the list in format "EMS", "TXT" (supercell named cellName) or "RMC" for the
// counts n; rms is the displacement written into the EMS column. op (may be null) is
// advanced once per column of cells along z and may cancel.
CoordinateList BuildCoordinateList(const CrystalStructure& s, const std::array<int16_t, 3>& n,
                                   const std::string& format, const std::string& cellName, double rms,
                                   LongOperation* op);

// "List positions [A] into a Document": asks for the supercell name (EMS, TXT), builds the
// list of a copy of CurrentStructure while the windows given are disabled and writes it
// into a new result document. Cancel during the run opens no document.
void ListCoordinatesToDocument(const std::array<int16_t, 3>& n,
                               std::vector<LongOperation::WindowSwitch> windows = {});

}  // namespace qv
