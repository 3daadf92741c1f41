// Installs the reader dialogs behind the entry points of ImageDialogs.h.
#pragma once

namespace qv {

// Called once at start-up by the window layer.
void RegisterImageDialogs();

}  // namespace qv
