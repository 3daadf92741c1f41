// The steps of the project reset that need no window. The reset itself (ResetProject,
// QtShell.h) runs them around the binding of the tool windows.
#pragma once

namespace qv {

// Calculator flags, fit iterations, project-file keywords, the settings (loaded once
// per run), the process variables and the empty Kikuchi lists. Failures propagate.
void ResetProjectVariables();

// On first use asks whether to create the data folder tree (Yes creates it, No shows a
// reminder); FirstUsageFlag is False afterwards either way.
void OfferDataFolderTreeOnFirstUse();

// The current picture record and the indexing structure of an empty project.
void ResetPictureAndIndexingStructure();

}  // namespace qv
