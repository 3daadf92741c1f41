// Services of later subsystems that the application shell calls. Each is called when
// set and skipped while it is unset, so the shell runs before those subsystems exist.
#pragma once
#include <functional>

namespace qv {

struct ShellServiceHooks {
  // Builds the keyword list of the project-file reader (project file).
  std::function<void()> InitKeyWords;
  // Reads the four-Gaussian scattering-factor parameters "f_e_Sheng_Hua_param.dat" from
  // the program folder (crystal structures).
  std::function<void()> InitSH;
  // Asks for the project file name and writes the project; true when it was written.
  std::function<bool()> SaveTextQVEnvironment;
  // Fills the sample-information window from the present state.
  std::function<void()> RefreshSampleInfo;
  // Shows, in the structure window when it is loaded, the structure (CurrentStructure) and the
  // scattering factors (ScatterFactorChoice) in force: called wherever a road outside the
  // window puts others in force (a new project, a project opened).
  std::function<void()> ShowProjectStructure;
  // An opening replaces the work in hand (a project, or the picture of the project): before the
  // work goes, the windows left open on it give up what they keep of it (LeaveWorkInWindows);
  // once the opening has ended, however it ended, they show the work then in hand
  // (ShowWorkInWindows).
  std::function<void()> LeaveWorkInWindows, ShowWorkInWindows;
  // Runs a step on the stores of a new project (app/ProjectReset.h OnTheStoresOfANewProject):
  // the project file is read so, and opens as a freshly started program opens it.
  std::function<void(const std::function<void()>&)> OnANewProject;
  // A picture loaded into the project: the work on the picture before goes
  // (app/ProjectReset.h ForgetWorkOfPictureBefore).
  std::function<void()> ForgetWorkOfPictureBefore;
};
inline ShellServiceHooks ShellServices;

}  // namespace qv
