// The count of the compare memories' commands that showed or hid the memories.
#pragma once

namespace qv {

// How many times since the program started a command of the memories set whether they are
// shown: a memory added (loaded or copied) shows them, the last one deleted (or all at once)
// hides them. A frame that puts the curves shown back at its Cancel or its OK tells by it
// whether such a command ran while it was open, and leaves the memories as that command left
// them, whatever curve the memories hold and whatever else was deleted.
unsigned long CompareMemoriesShownOrHidden();

}  // namespace qv
