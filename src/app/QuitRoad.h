// The decisions of the quit road that need no window: its questions and the closing of
// the result documents. FinishAll (QtShell.h) runs them, then closes the windows.
#pragma once
#include <cstdint>

namespace qv {

// "You are going to quit Quorvane. Are you sure ?", then the settings question and,
// with unsaved changes, the project question. Returns true when the end goes ahead.
// No or Cancel at any question, or a project save that did not happen, sets cancel to
// 2 and returns false; so does a failure, after "Error in FinishAll: ...".
bool ConfirmQuit(int16_t& cancel);

// Closes the result documents from the newest down; each asks about unsaved text.
// False when one stays open (its question was cancelled or its save did not happen).
bool CloseDocumentsForQuit();

}  // namespace qv
