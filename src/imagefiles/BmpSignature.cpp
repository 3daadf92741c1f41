#include "imagefiles/BmpSignature.h"

#include <array>
#include <filesystem>
#include <fstream>

#include "common/CommonState.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"

namespace qv {

bool BMPFileExists(const std::string& fullName) {
  try {
    if (!FileExists(fullName)) return false;
    if (FileLength(fullName) == 0) {
      std::error_code ec;
      std::filesystem::remove(fullName, ec);
      return false;
    }
    std::array<char, 54> head{};
    std::ifstream in(fullName, std::ios::binary);
    if (!in) Raise(ErrPermissionDenied);
    in.read(head.data(), head.size());  // a shorter file leaves zeros
    return head[0] == 'B' && head[1] == 'M';
  } catch (const std::exception& e) {
    MsgBox("Error in BMPFileExists with File: " + fullName + "\n" + "#" + std::to_string(ErrNumber(e)) + " : " +
           ErrDescription(e) + InformDeveloperText);
    return false;
  }
}

}  // namespace qv
