// The count of compare memories added since the program started.
#pragma once

namespace qv {

// How many memories have been added (loaded or copied, each showing the memories) since the
// program started: a frame that puts the curves shown back at its Cancel tells by it whether
// a memory was added while it was open, whatever curve it holds and whatever was deleted.
unsigned long CompareMemoriesAdded();

}  // namespace qv
