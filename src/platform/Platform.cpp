#include "platform/Platform.h"

#include <cstdio>
#include <map>

namespace qv {
namespace {

// Used before any platform is installed: answers every dialog with Cancel/No and keeps
// settings in memory, so nothing blocks.
class NullPlatform final : public IPlatform {
 public:
  MsgResult MsgBox(const std::string& prompt, MsgButtons buttons, MsgIcon, const std::string&) override {
    std::fprintf(stderr, "%s\n", prompt.c_str());
    switch (buttons) {
      case MsgButtons::OK: return MsgResult::OK;
      case MsgButtons::YesNo:
      case MsgButtons::YesNoCancel: return MsgResult::No;
      default: return MsgResult::Cancel;
    }
  }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  FileDialogResult FileDialog(const FileDialogRequest&) override { return {}; }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
  void DoEvents() override {}
  void SetStatusText(StatusPanel, const std::string&) override {}
  void ShowCancelPanel(bool) override {}
  void SetProgress(bool, long, long) override {}
  void Beep() override {}
  void SetClipboardText(const std::string& t) override { clip_ = t; }
  std::string ClipboardText() override { return clip_; }
  std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& def) override {
    auto it = settings_.find(app + "/" + section + "/" + key);
    return it == settings_.end() ? def : it->second;
  }
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override {
    settings_[app + "/" + section + "/" + key] = value;
  }
  std::string ProgramFolder() override { return "./"; }

 private:
  std::string clip_;
  std::map<std::string, std::string> settings_;
};

NullPlatform gNull;
IPlatform* gPlatform = &gNull;

}  // namespace

IPlatform& Plat() { return *gPlatform; }
void SetPlatform(IPlatform* platform) { gPlatform = platform ? platform : &gNull; }

}  // namespace qv
