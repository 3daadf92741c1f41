// The one question before the work in hand is replaced or dropped.
#pragma once

namespace qv {

inline constexpr const char* kSaveProjectQuestion = "Do you also want to save the Project ?";

// While the project has unsaved changes (`ProjectChanged`), asks "Do you also want to save
// the Project ?" with Yes, No and Cancel. Yes saves it (through
// ShellServices.SaveTextQVEnvironment); No goes on without saving; Cancel, and a save that
// was cancelled or failed, keep the work in hand. True: the caller may go on.
bool MayReplaceProjectInHand();

}  // namespace qv
