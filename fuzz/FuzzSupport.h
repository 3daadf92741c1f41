// What every reader target shares: a platform that answers each question at once and
// quietly (OK, No or Cancel; every file dialog cancelled), whose program folder is the
// target's own (where the build puts libSVelmar.so beside it), and a folder of this
// process's own into which the input is written as a file under the name the reader expects.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace qvfuzz {

class QuietPlatform final : public qv::IPlatform {
 public:
  qv::MsgResult MsgBox(const std::string&, qv::MsgButtons buttons, qv::MsgIcon, const std::string&) override {
    switch (buttons) {
      case qv::MsgButtons::OK: return qv::MsgResult::OK;
      case qv::MsgButtons::YesNo:
      case qv::MsgButtons::YesNoCancel: return qv::MsgResult::No;
      default: return qv::MsgResult::Cancel;
    }
  }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  qv::FileDialogResult FileDialog(const qv::FileDialogRequest&) override { return {}; }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
  void DoEvents() override {}
  void SetStatusText(qv::StatusPanel, const std::string&) override {}
  void ShowCancelPanel(bool) override {}
  void SetProgress(bool, long, long) override {}
  void Beep() override {}
  void SetClipboardText(const std::string&) override {}
  std::string ClipboardText() override { return {}; }
  std::string GetSetting(const std::string&, const std::string&, const std::string&,
                         const std::string& def) override {
    return def;
  }
  void SaveSetting(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  std::string ProgramFolder() override {
    static const std::string folder = [] {
      std::error_code ec;
      const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
      return ec ? std::string("./") : exe.parent_path().string() + "/";
    }();
    return folder;
  }

  // This process's folder (removed when the process ends), with a trailing slash.
  static const std::string& Folder() {
    struct Own {
      std::filesystem::path dir =
          std::filesystem::temp_directory_path() / ("qv_fuzz_" + std::to_string(::getpid()));
      Own() { std::filesystem::create_directories(dir); }
      ~Own() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
      }
    };
    static const Own own;
    static const std::string name = own.dir.string() + "/";
    return name;
  }
};

// Installs the quiet platform once and writes the input as `name` in the folder; the
// file's full name.
inline std::string InputFile(const uint8_t* data, size_t size, const std::string& name) {
  static QuietPlatform platform;
  static const bool installed = [] {
    qv::SetPlatform(&platform);
    return true;
  }();
  (void)installed;
  const std::string path = QuietPlatform::Folder() + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

}  // namespace qvfuzz
