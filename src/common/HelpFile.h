// The program's help file and the start of its viewer.
#pragma once
#include <string>

namespace qv {

// "Quorvane.hlp" in the program folder.
std::string HelpFilePath();

// What the user is told when the help file is not installed: that it is not, and the hints
// to use instead.
std::string HelpNotInstalledText();

// Opens the help file through the platform's help viewer: on its table of contents when
// `keyword` is empty, else on the topic of the keyword. A missing file is told with
// HelpNotInstalledText; a viewer that cannot be started with "Error in starting Help Error 5"
// and what went wrong (with the developer note when `developerSuffix`). True when the viewer
// was started.
bool StartHelp(const std::string& keyword, bool developerSuffix);

}  // namespace qv
