// A platform for benchmarks: no window, no message shown, no setting kept. A question is
// answered Yes where the timed road needs it to go on, every other message with OK; the
// messages asked for are counted (a road checked to end without a word).
#pragma once
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace qvbench {

class QuietPlatform final : public qv::IPlatform {
 public:
  explicit QuietPlatform(bool yesToQuestions = false) : yes_(yesToQuestions) {}
  int messages = 0;  // the messages asked for
  qv::MsgResult MsgBox(const std::string&, qv::MsgButtons b, qv::MsgIcon, const std::string&) override {
    ++messages;
    return yes_ && b == qv::MsgButtons::YesNo ? qv::MsgResult::Yes : qv::MsgResult::OK;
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
  std::string GetSetting(const std::string&, const std::string&, const std::string&, const std::string& d) override {
    return d;
  }
  void SaveSetting(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  std::string ProgramFolder() override { return "./"; }

 private:
  bool yes_;
};

}  // namespace qvbench
