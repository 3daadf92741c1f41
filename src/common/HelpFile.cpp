#include "common/HelpFile.h"

#include <filesystem>
#include <system_error>

#include "common/CommonState.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"

namespace qv {

std::string HelpFilePath() { return Plat().ProgramFolder() + "Quorvane.hlp"; }

bool StartHelp(const std::string& keyword, bool developerSuffix) {
  const std::string file = HelpFilePath();
  std::error_code ec;
  std::string text = "Error in starting Help Error ";
  if (!std::filesystem::is_regular_file(file, ec)) {
    text += std::to_string(ErrFileNotFound) + " : the help file " + file + " was not found.";
  } else if (Plat().OpenHelp(file, keyword)) {
    return true;
  } else {
    text += std::to_string(ErrInvalidCall) + " : there is no viewer for the help file " + file + " on this system.";
  }
  if (developerSuffix) text += InformDeveloperText;
  MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation);
  return false;
}

}  // namespace qv
