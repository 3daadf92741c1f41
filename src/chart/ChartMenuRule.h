// What the distribution window's menus offer, derived from the shared flags and counts
// alone: which data exist, how many markers are in use, what the pattern window shows.
// The window applies the states; nothing here changes data.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qv {

// One menu entry's wanted state; an unset field leaves that property as it is. `index` is
// the element of a menu array (0 for a single entry).
struct MenuState {
  std::string name;
  int index = 0;
  std::optional<bool> enabled, checked, visible;
  std::optional<std::string> caption;
};

// The states of the distribution window's menus; empty while the window holds no data of
// the present work.
std::vector<MenuState> ChartMenuStates();
// The entries that follow the corrected pattern of the picture ("Erase Corrected Pattern",
// the gross distribution from it and its Compare entry): there while a corrected pattern
// is, whether or not the window holds data of the present work.
std::vector<MenuState> CorrectedPatternMenuStates();
// The ten "Marker i" entries of a "Delete Markers" menu: the markers in use with their
// names, the free places disabled and hidden.
std::vector<MenuState> MarkerItemStates();

}  // namespace qv
