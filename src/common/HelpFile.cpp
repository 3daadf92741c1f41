#include "common/HelpFile.h"

#include <filesystem>
#include <system_error>

#include "common/CommonState.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"

namespace qv {

std::string HelpFilePath() { return Plat().ProgramFolder() + "Quorvane.hlp"; }

std::string HelpNotInstalledText() {
  return "The help file is not installed: there is no " + HelpFilePath() +
         ".\r\nUse the hints instead: menu 'Help' 'Give Hints What to Do Next' of the pattern window and of the "
         "distribution window shows in a frame of that window what to do next there, and the tool tips of the frames "
         "over the distribution chart say how they are used.";
}

bool StartHelp(const std::string& keyword, bool developerSuffix) {
  const std::string file = HelpFilePath();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    // No help file ships with the program: that is no fault to report, only what to use instead.
    MsgBox(HelpNotInstalledText(), MsgButtons::OK, MsgIcon::Information);
    return false;
  }
  if (Plat().OpenHelp(file, keyword)) return true;
  std::string text = "Error in starting Help Error " + std::to_string(ErrInvalidCall) +
                     " : there is no viewer for the help file " + file + " on this system.";
  if (developerSuffix) text += InformDeveloperText;
  MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation);
  return false;
}

}  // namespace qv
