// The search of the reference database by elements, through the per-element index files:
// the cards whose formulas hold ALL or ANY of the selected elements, with or without other
// elements, listed with card number, name, formula and crystal system.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

// Combining ascending card lists (first records). A card listed twice in one list counts
// once. ALL: the cards of `lists`[0] found in every other list; ANY: every card of any
// list, ascending, each once. `step` (when set) is called with the progress and returns
// true to stop; the result is then empty.
std::vector<int32_t> CardsInAllLists(const std::vector<std::vector<int32_t>>& lists,
                                     const std::function<bool(long)>& step = {});
std::vector<int32_t> CardsInAnyList(const std::vector<std::vector<int32_t>>& lists,
                                    const std::function<bool(long)>& step = {});

// The search (SearchPdfByElements): reads ElementList / ElementCount and the mode flags,
// leaves ElementList sorted descending without the elements that no card names, fills
// ResultRecords / ResultCount and returns the lines of the result list (empty when nothing
// was found, the search was cancelled or a file was refused, each with its message). Missing,
// empty or damaged index files lead to the index-files dialog: Cancel there ends the search
// (UserAbort set); after Locate or Generate the search runs once more with the elements as
// they were selected.
std::vector<std::string> SearchIndexFiles();
inline std::vector<std::string> SearchPdfByElements() { return SearchIndexFiles(); }

}  // namespace qv
