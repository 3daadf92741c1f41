#include "imagefiles/ImageFilesCommon.h"

#include <filesystem>

#include "common/CommonState.h"
#include "common/RuntimeError.h"
#include "imagefiles/ImageFilesState.h"
#include "platform/Platform.h"

namespace qv {

void BeginBusy(const std::string& statusText, long maximum) {
  Plat().SetStatusText(StatusPanel::Status, statusText);
  Plat().SetProgress(true, 0, maximum);
  Plat().ShowCancelPanel(true);
}

void EndBusy(const std::string& statusText) {
  Plat().SetProgress(false, 0, 0);
  Plat().ShowCancelPanel(false);
  Plat().SetStatusText(StatusPanel::Status, statusText);
}

bool RowPump::Step(long row) {
  const auto now = std::chrono::steady_clock::now();
  if (first_ || now - last_ >= std::chrono::milliseconds(5)) {
    first_ = false;
    last_ = now;
    Plat().SetProgress(true, row, maximum_);
    Plat().DoEvents();
  }
  return UserAbort;
}

void LoadPicTmp(const std::string& file, int width, int height) {
  if (ImageFilesHooks.LoadPicTmp) {
    ImageFilesHooks.LoadPicTmp(file, width, height);
    return;
  }
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) Raise(ErrFileNotFound);
}

void ReaderFailureExit() {
  CallHook(ImageFilesHooks.EnableFileOpenMenu);
  CallHook(ImageFilesHooks.HideHintFrames);
  EndBusy("Status");
}

std::string DamagedFileMessage(const std::string& fullName, const std::string& cause) {
  return "File : " + fullName + kCrLf + "cannot be read: it is damaged or truncated (" + cause + ").";
}

long long FileSize(const std::string& fullName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fullName, ec)) return -1;
  const auto n = std::filesystem::file_size(fullName, ec);
  return ec ? -1 : static_cast<long long>(n);
}

}  // namespace qv
