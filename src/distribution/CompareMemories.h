// The compare memories: up to five stored distributions over Q [1/nm] beside the live ones
// of the current pattern. Copies of the pattern's distributions, arrays computed elsewhere
// and loaded files enter here; deleting one memory moves the higher ones down, so the
// memories in use are always 1..NCompareMemories.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/VbArray.h"

namespace qv {

// One item of the memory menus of the distribution window, as the memory menu rule sets it.
struct MemoryMenuItem {
  std::string name;
  int index = -1;       // the control-array index, -1 for a single item
  std::string caption;  // empty: leave the caption as it is
  bool enabled = false;
  bool visible = true;
};
// The memory menus as the present set of memories asks for them.
std::vector<MemoryMenuItem> MemoryMenuRule();

// A memory's title and kind as lists, legends and messages show them: "title : kind" (the
// title alone when the kind is empty or the title already ends as the kind does, "Au_Gross"
// of kind "Gross"), never run together.
std::string TitleAndKind(const std::string& title, const std::string& kind);
// The name a result of the arithmetic takes from an operand's title and kind: "title_kind"
// (the title alone when the kind is empty).
std::string TitleJoinedWithKind(const std::string& title, const std::string& kind);
// "Mem-" & m & ": " & TitleAndKind: the legend of memory m.
std::string MemoryLegend(int m, const std::string& title, const std::string& kind);
// Applies MemoryMenuRule to the distribution window (installed by the window glue).
inline std::function<void(const std::vector<MemoryMenuItem>&)> ApplyMemoryMenusHook;
void RefreshMemoryMenus();

// A distribution about to be stored: points 1..X.size() with X in 1/nm.
struct StoredDistribution {
  std::vector<double> X, I, Sigma;  // Sigma empty or the size of X
  std::string Title, Kind;
};

// Appends a copy of the distribution kind named by CopyFrom as the next memory and redraws.
void CopyToCompareMemory();
// Overwrites memory m (in use) or appends the array as the next memory; X from QAxis of
// channels first..n (the channels that hold data), standard deviations 0. Does not redraw.
// False when nothing was stored.
bool LoadArrayToMemory(int16_t m, int16_t n, const VbArray<double>& arr, const std::string& title,
                       const std::string& kind, long first = 1);
// Stores a finished distribution into memory m: replaces it when in use, else appends it
// (m must then be NCompareMemories + 1). Checks come first; on refusal nothing changes and
// false is returned. The legend of an appended memory carries the kind after the title.
// `beforeItChanges`, when given, runs once the checks are passed, before any memory changes.
bool StoreInMemory(int16_t m, const StoredDistribution& d, const std::function<void()>& beforeItChanges = {});
// Empties the set (no redraw). ClearAllCompare, the user's deletion of every memory, adds
// the redraw, marks the project changed, and makes every store that names a memory name
// kDeletedMemory, as DeleteCompareMemory does for the memory it deletes.
void MultiCompClear();
void ClearAllCompare();
// Deletes memory k and moves the higher ones down; redraws and marks the project changed.
// Every store that names a memory by its number follows its curve; one that named memory k
// names kDeletedMemory: no memory, whatever is stored afterwards, so that the commands
// reading it refuse it in words.
void DeleteCompareMemory(int16_t k);
// The number a reference to memory m takes when memory k of `count` is deleted (0 for k
// itself: no memory), and the same for a distribution's name ("Memory m", "Memory-m"; the
// deleted memory's becomes kDeletedMemory; any other name stays).
int16_t MemoryAfterDeletion(int16_t m, int16_t k, int16_t count);
void FollowMemoryDeletion(std::string& name, int16_t k, int16_t count);
// Compare memory `deleted` of `count` was deleted (by the Compare menu, one at a time or all):
// the arithmetic window, whose calculation begun in a frame of the chart holds the memories
// it chose by number until the frame's OK, follows it.
inline std::function<void(int16_t deleted, int16_t count)> MemoryDeletedHook;
// The compare memories as they are now; the function returned puts them back whole (the
// arrays in their shape, the names, counts, extremes, legends and flags) and redraws the
// chart and its memory menus. Whether the work counts as saved stays as it is then.
std::function<void()> KeepCompareMemories();
// The compare memories as they are now, for a project written later without what was made
// since: called, it gives the stores back what they hold now, without drawing, and returns
// what gives them again what they held at the call (as often as a project is written).
std::function<std::function<void()>()> CompareMemoriesToSetAside();

// Radius in pattern pixels, with the present calibration, of the last point of the compare
// memories and of the merged distribution (the largest; 0 when none holds a point).
double LargestStoredRadius();

// The kind copied for each item of the copy submenu ("mnuDistributionGross" -> "Gross").
const std::vector<std::pair<std::string, std::string>>& CopyMenuKinds();

}  // namespace qv
