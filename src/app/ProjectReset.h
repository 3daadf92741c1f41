// The steps of the project reset that need no window. The reset itself (ResetProject,
// QtShell.h) loads the settings once, runs ResetProjectState, and then binds the tool
// windows and sets the menus of an empty project; the test main runs ResetProjectState
// before every test.
#pragma once
#include <functional>
#include <string>

namespace qv {

// The one reset of the work: every store of the project back to the value a freshly
// started program holds (app/ProgramStores.h), then the values the program's start gives
// them: calculator flags, fit iterations, project-file keywords, the process variables,
// the empty Kikuchi lists, the picture record and the indexing structure of an empty
// project. The settings, the windows and what the start reads from the program's files
// stay as they are. Failures propagate.
void ResetProjectState();

// The steps of that reset after the stores are back to their start values, without a
// window: what the program's start gives them.
void ResetProjectStores();

// Runs `step` on the stores of a new project: every store of the work is set aside (moved,
// not copied) meanwhile and holds the value the project reset gives it; they go back when
// the step ends, also by an error. A project file is read so (ShellServices.OnANewProject):
// it opens as its file and the reset make it, whatever project was open before.
void OnTheStoresOfANewProject(const std::function<void()>& step);

// A picture loaded into the project in hand takes the place of the picture before: the
// work done on that picture beside its distributions (the background and the net, the
// peak search and its peak width, the fit and its working values, the chart's table) gets
// the values a freshly started program opening the project holds, and the working arrays
// over the channels hold zeros over the channels now in force. What the project keeps
// beside the picture (compare memories, markers, a merged distribution, the options, the
// calibration, the direct-space memories) stays.
void ForgetWorkOfPictureBefore();

// Calculator flags, fit iterations, project-file keywords, the process variables and the
// empty Kikuchi lists.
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
