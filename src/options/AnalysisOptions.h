// The immediate actions of the analysis-type, refinement and limit controls of the
// options window's "Quantitative Analysis" tab: what each writes, checks and tells.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "options/OptionsNumbers.h"

namespace qv {

inline constexpr const char* kGrainSwitchedOff =
    "Grain-size can not varied with Pattern Decomposition. It is switched off for you.";
inline constexpr const char* kDWSwitchedOff =
    "Temperature factors can not varied with Pattern Decomposition. It is switched off for you.";
inline constexpr const char* kCellSwitchedOff =
    "Lattice parameters can not varied with Pattern Decomposition. It is switched off for you.";
inline constexpr const char* kLimitsChangedStatus =
    "Limits changed. => Fit must be started with new conditions. => Menu Continue Fit disabled";

// Pattern decomposition chosen while these refinements were on: every one that is to be
// switched off is named, one line each, in one message; empty when none is.
std::string PatternDecompositionMessage(bool grainVaried, bool dwVaried, bool cellRefined);

// Phase analysis needs markers computed from structures. The first marker that is not
// is named in the message, ErrorOccurred is set and False comes back.
bool MarkersAllowPhaseAnalysis();

// The relative intensities a decomposition found, copied into the markers' included and
// not neglected lines. Every normalising factor that a copy divides by is checked first:
// a zero one is told and no line changes. True when the lines were copied.
bool CopyRelativeIntensities();

// The structure (1-based line of the list) whose cell is to be refined. Gives the
// lattice parameters the structure's crystal system lets vary, or nothing when no
// marker is computed from it (a marker not computed from a structure is told).
std::optional<std::array<bool, 6>> ChooseCellRefinementStructure(int16_t line);

// A limit box (0..7, in the order of the limit labels) edited. True when its bound
// changed: the status bar then tells that the fit must start anew.
bool LimitBoxChanged(size_t box, const std::string& text, const OptionsWarning& warn);

// The width-formula labels: Gaussian a, b, Lorentzian a, b in 1/nm, as shown.
std::array<std::string, 4> FormulaLabelTexts();
// A formula label (0..3, in the order above) read back into its coefficient in channels.
// False, with its message, when the text is not a number or there is no channel scale.
bool ReadFormulaLabel(size_t label, const std::string& text);
// "Update formula from widths of the selected structure": every marker gets a constant
// width formula and all its lines the widths of the strongest line of marker 1. A width
// model that contradicts it is told and nothing changes.
bool UpdateFormulaFromStrongestLine();

// The structure (1-based line of MarkerStructureNames) one of whose atomic coordinates is
// to be refined; the phase refined is the first marker computed from it. Its structure
// file "<structure name>.str" of the structure folder is read into that marker's structure
// record; a file that is not there (or is empty: it is left as it is) is told and asked
// for in the open dialog; a name that is no plain file name is refused. What the page's
// position list does then:
struct RefinedPhaseChoice {
  enum class List { Unchanged, Cleared, Filled } PositionList = List::Unchanged;
  bool ClearPhaseSelection = false;  // the phase was refused
  bool StructureRead = false;        // a structure file was read (or asked for)
  std::vector<std::string> Lines;    // the position list, when Filled
};
RefinedPhaseChoice ChooseRefinedPhase(int16_t line);
// The first marker (phase) computed from the named structure, 0 when none is.
int16_t FirstMarkerOfStructure(const std::string& structureName);
// The line of MarkerStructureNames that holds the structure of the phase, 0 when none.
int16_t StructureLineOfPhase(int16_t phase);
// A structure name usable as a file name inside the structure folder: no folder
// separator, no "..".
bool IsPlainStructureName(const std::string& name);

// The refinement of one atomic coordinate. A line of the position list (1-based; 0 for
// none) or a coordinate type (1 x, 2 y, 3 z; 0 for none) chosen: another one than before
// needs a new check; none chosen is told.
void ChooseRefinedPosition(int16_t line);
void ChooseRefinedCoordinateType(int16_t type);
// "Check if refinable": the phase, position and coordinate type must be chosen (each
// missing one told, the test not run); then the test decides, and a coordinate whose
// change would alter the site's symmetry is told. True when it may be refined.
bool CheckIfRefinable(const std::function<bool()>& positionIsRefinable);

}  // namespace qv
