#include "support/ScriptedPlatform.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

namespace qv::test {

namespace {
const char* KindName(int k) {
  static const char* names[] = {"message box", "input box",   "file dialog", "folder dialog", "colour chooser",
                                "font chooser", "print dialog"};
  return names[k];
}
}  // namespace

void ScriptedPlatform::AnswerMsgBox(MsgResult answer, std::string expect) {
  Answer a;
  a.kind = Kind::Msg;
  a.msg = answer;
  a.expect = std::move(expect);
  answers_.push_back(std::move(a));
}
void ScriptedPlatform::AnswerInput(std::optional<std::string> text, std::string expect) {
  Answer a;
  a.kind = Kind::Input;
  a.text = std::move(text);
  a.expect = std::move(expect);
  answers_.push_back(std::move(a));
}
void ScriptedPlatform::AnswerFile(std::string path, int filterIndex, std::string expect) {
  Answer a;
  a.kind = Kind::File;
  a.file.cancelled = false;
  a.file.fileName = std::move(path);
  a.file.filterIndex = filterIndex;
  a.expect = std::move(expect);
  answers_.push_back(std::move(a));
}
void ScriptedPlatform::CancelFile(std::string expect) {
  Answer a;
  a.kind = Kind::File;
  a.file.cancelled = true;
  a.expect = std::move(expect);
  answers_.push_back(std::move(a));
}
void ScriptedPlatform::AnswerFolder(std::optional<std::string> folder, std::string expect) {
  Answer a;
  a.kind = Kind::Folder;
  a.text = std::move(folder);
  a.expect = std::move(expect);
  answers_.push_back(std::move(a));
}

void ScriptedPlatform::AnswerColor(std::optional<int32_t> color) {
  Answer a;
  a.kind = Kind::Color;
  a.color = color;
  answers_.push_back(std::move(a));
}
void ScriptedPlatform::AnswerFont(std::optional<FontChoice> font) {
  Answer a;
  a.kind = Kind::Font;
  a.font = std::move(font);
  answers_.push_back(std::move(a));
}

bool ScriptedPlatform::SawMessage(const std::string& part) const {
  for (auto& m : messages)
    if (m.find(part) != std::string::npos) return true;
  return false;
}

bool ScriptedPlatform::Take(Kind kind, const std::string& what, Answer& out) {
  if (answers_.empty()) {
    if (answerUnscripted) return false;
    ADD_FAILURE() << "unanswered " << KindName(static_cast<int>(kind)) << ": " << what;
    return false;
  }
  out = answers_.front();
  answers_.pop_front();
  if (out.kind != kind) {
    ADD_FAILURE() << "expected a " << KindName(static_cast<int>(out.kind)) << " but got a "
                  << KindName(static_cast<int>(kind)) << ": " << what;
    return false;
  }
  if (!out.expect.empty() && what.find(out.expect) == std::string::npos) {
    ADD_FAILURE() << "dialog \"" << what << "\" does not contain \"" << out.expect << "\"";
  }
  return true;
}

void ScriptedPlatform::ModalLoop() {
  if (!modalLoops) return;
  QEventLoop loop;
  QTimer::singleShot(0, &loop, &QEventLoop::quit);
  loop.exec();
}

MsgResult ScriptedPlatform::MsgBox(const std::string& prompt, MsgButtons buttons, MsgIcon, const std::string& title) {
  messages.push_back(prompt);
  ModalLoop();
  if (onMessage) onMessage(prompt);
  Answer a;
  if (Take(Kind::Msg, title + " | " + prompt, a)) return a.msg;
  switch (buttons) {
    case MsgButtons::OK: return MsgResult::OK;
    case MsgButtons::OKCancel: return answerUnscripted ? MsgResult::OK : MsgResult::Cancel;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return answerUnscripted ? MsgResult::No : MsgResult::Cancel;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    default: return MsgResult::Cancel;
  }
}

std::optional<std::string> ScriptedPlatform::InputBox(const std::string& prompt, const std::string& title,
                                                      const std::string& defaultText) {
  messages.push_back(prompt);
  inputDefaults.push_back(defaultText);
  ModalLoop();
  Answer a;
  if (Take(Kind::Input, title + " | " + prompt, a)) return a.text;
  return std::nullopt;
}

FileDialogResult ScriptedPlatform::FileDialog(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  ModalLoop();
  Answer a;
  if (Take(Kind::File, request.title, a)) return a.file;
  return {};
}

std::optional<std::string> ScriptedPlatform::ChooseFolder(const std::string& title, const std::string&) {
  Answer a;
  if (Take(Kind::Folder, title, a)) return a.text;
  return std::nullopt;
}

std::optional<int32_t> ScriptedPlatform::ChooseColor(int32_t initial) {
  colorRequests.push_back(initial);
  Answer a;
  if (Take(Kind::Color, "colour", a)) return a.color;
  return std::nullopt;
}

std::optional<FontChoice> ScriptedPlatform::ChooseFont(const FontChoice& initial) {
  fontRequests.push_back(initial);
  Answer a;
  if (Take(Kind::Font, "font", a)) return a.font;
  return std::nullopt;
}

void ScriptedPlatform::AnswerPrintToPdf(std::string file, double widthMm, double heightMm) {
  Answer a;
  a.kind = Kind::Print;
  a.print.cancelled = false;
  a.print.pdfFile = std::move(file);
  a.print.pageWidthMm = widthMm;
  a.print.pageHeightMm = heightMm;
  answers_.push_back(std::move(a));
}
void ScriptedPlatform::CancelPrint() {
  Answer a;
  a.kind = Kind::Print;
  answers_.push_back(std::move(a));
}

PrintDialogResult ScriptedPlatform::PrintDialog(const PrintDialogRequest& request) {
  printRequests.push_back(request);
  ModalLoop();
  Answer a;
  if (!Take(Kind::Print, request.title, a)) return {};
  a.print.landscape = request.landscape;
  return a.print;
}

void ScriptedPlatform::DoEvents() {
  ++doEventsCalls;
  if (onDoEvents) onDoEvents();
}

void ScriptedPlatform::SetStatusText(StatusPanel panel, const std::string& text) {
  if (panel == StatusPanel::Status) statusText = text;
  if (onStatusText) onStatusText(panel, text);
}

void ScriptedPlatform::SetProgress(bool visible, long value, long maximum) {
  progressVisible = visible;
  progressValue = value;
  progressMaximum = maximum;
}

namespace {
std::string LowerText(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}
}  // namespace

// Like the desktop store, names compare without regard to letter case.
std::string ScriptedPlatform::GetSetting(const std::string& app, const std::string& section, const std::string& key,
                                         const std::string& defaultValue) {
  if (settingsStore) return settingsStore->GetSetting(app, section, key, defaultValue);
  const std::string name = app + "/" + section + "/" + key;
  auto it = settings.find(name);
  if (it != settings.end()) return it->second;
  for (const auto& [stored, value] : settings) {
    if (LowerText(stored) == LowerText(name)) return value;
  }
  return defaultValue;
}

void ScriptedPlatform::SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                                   const std::string& value) {
  savedKeys.push_back(key);
  if (settingsStore) return settingsStore->SaveSetting(app, section, key, value);
  const std::string name = app + "/" + section + "/" + key;
  std::erase_if(settings, [&](const auto& entry) { return entry.first != name && LowerText(entry.first) == LowerText(name); });
  settings[name] = value;
}

}  // namespace qv::test
