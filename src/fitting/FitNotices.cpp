#include "fitting/FitNotices.h"

#include <algorithm>

#include "platform/Platform.h"
#include "state/FittingState.h"

namespace qv {

namespace {

constexpr size_t kMaxFitNotices = 20;

std::vector<std::string> evaluationNotices, fitNotices;
bool keeping = false;

void Keep(const std::string& text) {
  if (std::find(evaluationNotices.begin(), evaluationNotices.end(), text) == evaluationNotices.end())
    evaluationNotices.push_back(text);
  if (fitNotices.size() < kMaxFitNotices && std::find(fitNotices.begin(), fitNotices.end(), text) == fitNotices.end())
    fitNotices.push_back(text);
}

// The platform of the program with its message boxes kept instead of shown. A question
// inside an evaluation is answered as a box closed without a choice would be.
class KeepingPlatform final : public IPlatform {
 public:
  IPlatform* outer = nullptr;

  MsgResult MsgBox(const std::string& prompt, MsgButtons buttons, MsgIcon, const std::string&) override {
    Keep(prompt);
    switch (buttons) {
      case MsgButtons::OK: return MsgResult::OK;
      case MsgButtons::YesNo: return MsgResult::No;
      default: return MsgResult::Cancel;
    }
  }
  std::optional<std::string> InputBox(const std::string& prompt, const std::string&, const std::string&) override {
    Keep(prompt);
    return std::nullopt;
  }
  FileDialogResult FileDialog(const FileDialogRequest& r) override {
    Keep(r.title);
    return {};
  }
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string&) override {
    Keep(title);
    return std::nullopt;
  }
  void DoEvents() override { outer->DoEvents(); }
  void SetStatusText(StatusPanel panel, const std::string& text) override { outer->SetStatusText(panel, text); }
  void ShowCancelPanel(bool visible) override { outer->ShowCancelPanel(visible); }
  void SetProgress(bool visible, long value, long maximum) override { outer->SetProgress(visible, value, maximum); }
  void Beep() override {}
  void SetClipboardText(const std::string& text) override { outer->SetClipboardText(text); }
  std::string ClipboardText() override { return outer->ClipboardText(); }
  std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& defaultValue) override {
    return outer->GetSetting(app, section, key, defaultValue);
  }
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override {
    outer->SaveSetting(app, section, key, value);
  }
  void FlushSettings() override { outer->FlushSettings(); }
  std::string ProgramFolder() override { return outer->ProgramFolder(); }
};

KeepingPlatform keepingPlatform;

}  // namespace

void BeginFitNotices() {
  evaluationNotices.clear();
  fitNotices.clear();
}

EvaluationNotices::EvaluationNotices() {
  if (keeping || !FitRunningFlag) return;
  keeping_ = keeping = true;
  evaluationNotices.clear();
  keepingPlatform.outer = &Plat();
  SetPlatform(&keepingPlatform);
}

EvaluationNotices::~EvaluationNotices() {
  if (!keeping_) return;
  SetPlatform(keepingPlatform.outer);
  keeping = false;
}

TrialNotices::TrialNotices() : evaluation_(evaluationNotices.size()), fit_(fitNotices.size()) {}

void TrialNotices::Forget() {
  if (evaluationNotices.size() > evaluation_) evaluationNotices.resize(evaluation_);
  if (fitNotices.size() > fit_) fitNotices.resize(fit_);
}

bool KeepingEvaluationNotices() { return keeping; }
const std::vector<std::string>& LastEvaluationNotices() { return evaluationNotices; }
const std::vector<std::string>& FitNotices() { return fitNotices; }

std::string NoticesText(const std::string& lead, const std::vector<std::string>& notices) {
  std::string text = lead;
  for (const std::string& n : notices) text += "\r\n  - " + n;
  return text;
}

}  // namespace qv
