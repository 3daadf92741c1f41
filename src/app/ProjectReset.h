// The steps of the project reset that need no window. The reset itself (ResetProject,
// QtShell.h) runs them around the binding of the tool windows.
#pragma once
#include <string>

namespace qv {

// Calculator flags, fit iterations, project-file keywords, the settings (loaded once
// per run), the process variables and the empty Kikuchi lists. Failures propagate.
void ResetProjectVariables();

// On first use asks whether to create the data folder tree (Yes creates it, No shows a
// reminder); FirstUsageFlag is False afterwards either way.
// The reminder after "No": where the locations are set, the default tree below the home
// folder and the menu command that makes it, and which folders are usually not writable.
void OfferDataFolderTreeOnFirstUse();
std::string FirstUseDeclinedText();

// The current picture record and the indexing structure of an empty project.
void ResetPictureAndIndexingStructure();

}  // namespace qv
