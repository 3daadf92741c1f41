// What the structure window decides when a structure is edited, without the window: the
// number parsers of its boxes, the element list, the lattice boxes of each crystal system
// and their ties, the lines of the site list, adding a site with its orbit and deleting one.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/CrystalState.h"

namespace qv {

// ---- numbers typed into the boxes

// A non-negative decimal (point or comma) or a ratio of two integers ("2/3"). An empty text
// is 0 without an error. Error 1: a second separator or slash, or a ratio without a
// denominator or with a zero one ("3/", "3/0"); error 2: any other character (sign, blank,
// letter, exponent). A refused text gives the value 0, which callers never store.
struct ParsedNumber {
  double value = 0;
  int error = 0;
};
ParsedNumber ParseDecRatio(const std::string& text);
// The warning of a parse error 1 or 2, as the window's warning frame shows it.
std::string ParseWarningText(int error);
inline const std::string kOccupancyWarning = "Occupation factor must be =< 1 !";
inline const std::string kPositionWarning = "Position parameter must be < 1 !";

// A non-negative integer of digits only; ok is false (value 0) for any other character and for
// a value above 32767. An empty text is 0 and ok.
struct ParsedInt {
  int16_t value = 0;
  bool ok = true;
};
ParsedInt ParseIntNumber(const std::string& text);
inline const std::string kIntWarning = "Incorrect character. A positive number is anticipated";

// ---- elements

// The two-character symbol of atomic number 1..98 ("H ", "Fe", "Cf"); empty otherwise.
std::string Getsym(int16_t atomicNumber);
// The element combo's items: symbol, a blank and the atomic number ("Ac 89", "B  5"), in the
// alphabetical order of the symbols; the first two characters are the padded symbol.
const std::vector<std::string>& ElementComboItems();
// The atomic number in an element item (its characters from the third on, blanks ignored);
// 0 when there is none.
int16_t AtomicNumberOfItem(const std::string& item);

// ---- cell and space group

// The lattice boxes (a, b, c, alpha, beta, gamma) that a crystal system leaves to the user.
std::array<bool, 6> EditableLatticeBoxes(int16_t crystalSystem, bool rhombohedralAxes);
// Values that a crystal system fixes: 90 or 120 for a fixed angle, 0 for a box that is emptied
// when the system is chosen, -1 where the system fixes nothing (trigonal: axes chosen later).
std::array<double, 6> LatticeValuesOfSystem(int16_t crystalSystem);
// After aCell(1..6) was typed: the parameters that the crystal system ties follow a (and alpha
// on rhombohedral axes). Returns which boxes were changed, 0-based.
std::array<bool, 6> ApplyLatticeTies(CrystalStructure& s);
// The space-group combo's item of number n: "3  P 1 2 1  (P 2)".
std::string SpaceGroupItemText(int16_t n);
// True for the groups given with two origin choices.
bool HasOriginChoices(int16_t n);
inline const std::string kOriginChoiceText =
    "Origin 1 is assumed in current version of Quorvane\r\n for centrosymmetric spage groups";
inline const std::string kUniqueAxisText = "Unique axis b and Cell choice 1 is assumed in the current version of Quorvane";
// The first space-group number of a crystal system 0..6 (1, 3, 16, 75, 143, 168, 195).
int16_t FirstSGNumberOf(int16_t crystalSystem);

// ---- the site list

// The list line of entry i: counter, symbol, occupancy, label, x, y, z, <u^2>, separated by
// blanks after a leading blank; coordinates with four decimals (a rebuilt list) or in the
// general form (lines appended by an add). Commas become points.
std::string SiteLine(const CrystalStructure& s, long i, bool fourDecimals);
// The lines of the short list (first entry of each site) or of the long list (every entry).
std::vector<std::string> SiteListLines(const CrystalStructure& s, bool shortList);
// The site number of a list row (0-based): row + 1 in the short list, the entry's counter in
// the long list; 0 for no row or a row beyond the entries.
int16_t SiteOfRow(const CrystalStructure& s, int row, bool shortList);
// The first stored entry of site d; 0 when there is none.
long FirstEntryOfSite(const CrystalStructure& s, int16_t d);

// ---- adding and deleting sites

// Copies the thirteen per-entry fields of entry from into entry to.
void CopySite(CrystalStructure& s, long from, long to);

// Adds the working entry SelectedLongindex as a new site with every distinct position of its
// orbit, once its label, element, occupancy and coordinates are set. Refuses, with its message
// and nothing stored: no orbit from the space-group service; a number of distinct positions
// other than the label's multiplicity (ErrorOccurred set; no message while quiet); a summed
// occupancy above 1 at the site's position; more entries than a 16-bit count holds. Returns
// the number of positions added, 0 when refused.
int AddWorkingSite(CrystalStructure& s, bool quiet);

// Removes site d with all its entries and numbers the sites behind it one lower; the working
// entry becomes a copy of the last kept entry. Deleting the last site empties the structure
// (InitStructure). A site that does not exist changes nothing; returns false then.
bool DeleteSite(CrystalStructure& s, int16_t d);

// ---- refinement links

// Renames the marker whose structure was saved under a new name: the marker's name and every
// line label keep their suffix from "_Random" (or "_Texture") on and take the new name before
// it; a label keeps its text up to its first colon. Every label is checked before anything is
// renamed: a name or a label without a suffix shows its problem message and changes nothing.
struct MarkerNames {
  std::string Name;
  std::vector<std::string> Labels;  // lines 1..DIndexMax
};
bool UpdateMarkerNameForChangedStructure(int16_t markerIndex, MarkerNames& marker, const std::string& structureName);
// The rename of phase marker markerIndex (Markers 1..NMarkers), written back whole or not at
// all; false for a marker that does not exist. A run-time failure shows "Error in
// UpdateMarkerNameForChangedStructure: #..." and sets ErrorOccurred.
bool UpdateMarkerNameForChangedStructure(int16_t markerIndex, const std::string& structureName);
// The lines of the options window's list of refinable positions: the first entry of each atom
// of the asymmetric unit. Empty for a structure without positions.
std::vector<std::string> ShortListOfPositions(const CrystalStructure& s);
// Which lattice parameters a cell refinement may vary for the structure's crystal system.
std::array<bool, 6> RefinableCellParameters(const CrystalStructure& s);

}  // namespace qv
