// The desktop services for tests: dialogs are answered from a queue filled by the
// test, every message is recorded, settings live in memory. A dialog that nothing
// answered fails the test.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace qv::test {

class ScriptedPlatform final : public IPlatform {
 public:
  // Answers, taken in the order the dialogs come. `expect` (optional) must occur in the
  // prompt or title of the dialog that takes the answer.
  void AnswerMsgBox(MsgResult answer, std::string expect = {});
  void AnswerInput(std::optional<std::string> text, std::string expect = {});
  void AnswerFile(std::string path, int filterIndex = 1, std::string expect = {});
  void CancelFile(std::string expect = {});
  void AnswerFolder(std::optional<std::string> folder, std::string expect = {});
  // A colour (0x00BBGGRR) or a font chosen; std::nullopt: the chooser is cancelled.
  void AnswerColor(std::optional<int32_t> color);
  void AnswerFont(std::optional<FontChoice> font);
  // The print dialog answered with a PDF file on paper of the given size (A4 unless given);
  // or cancelled.
  void AnswerPrintToPdf(std::string file, double widthMm = 210, double heightMm = 297);
  void CancelPrint();
  std::vector<PrintDialogRequest> printRequests;  // every print dialog asked
  std::vector<int32_t> colorRequests;     // the start colour of every colour chooser
  std::vector<FontChoice> fontRequests;   // the start font of every font chooser
  size_t PendingAnswers() const { return answers_.size(); }
  // When set, a dialog without a scripted answer does not fail the test: message boxes
  // get OK (OK-based), No (Yes/No-based) or Cancel/Abort, file, folder and input dialogs
  // are cancelled. For fuzz passes, where the dialogs are not known in advance.
  bool answerUnscripted = false;
  // When set, every message box, input box and file dialog runs an event loop of its own
  // while it is up, as a modal dialog does: posted events, timers and deferred deletions
  // run there, under the command that asked.
  bool modalLoops = false;

  // What happened.
  std::vector<std::string> messages;              // every message-box prompt, in order
  std::vector<FileDialogRequest> fileRequests;    // every file dialog asked
  std::vector<std::string> inputDefaults;         // the default text of every input box
  std::string statusText = "Status";
  bool cancelPanelVisible = false;
  bool progressVisible = false;
  long progressValue = 0, progressMaximum = 0;
  int doEventsCalls = 0;
  int beeps = 0;
  std::function<void()> onDoEvents;  // e.g. a Cancel click after n steps
  // Every status text as it is set, e.g. passed on to the main frame's status bar.
  std::function<void(StatusPanel, const std::string&)> onStatusText;
  // Runs as a message box is shown, with its prompt: what the user sees behind the box.
  std::function<void(const std::string&)> onMessage;
  std::map<std::string, std::string> settings;  // "app/section/key" -> value
  // Keys in the order SaveSetting received them.
  std::vector<std::string> savedKeys;
  // When set, the settings are read from and written to this store (for example the
  // desktop one on an INI file) in place of `settings`.
  IPlatform* settingsStore = nullptr;
  std::string clipboard;
  std::string programFolder = "./";
  // Every start of the help viewer (file, keyword) and whether a viewer starts.
  std::vector<std::pair<std::string, std::string>> helpRequests;
  bool helpViewerAvailable = true;

  // True when some recorded message contains the text.
  bool SawMessage(const std::string& part) const;

  MsgResult MsgBox(const std::string& prompt, MsgButtons buttons, MsgIcon icon, const std::string& title) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  FileDialogResult FileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initial) override;
  std::optional<int32_t> ChooseColor(int32_t initial) override;
  std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;
  PrintDialogResult PrintDialog(const PrintDialogRequest& request) override;
  void DoEvents() override;
  void SetStatusText(StatusPanel panel, const std::string& text) override;
  void ShowCancelPanel(bool visible) override { cancelPanelVisible = visible; }
  void SetProgress(bool visible, long value, long maximum) override;
  void Beep() override { ++beeps; }
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  std::string ClipboardText() override { return clipboard; }
  std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& defaultValue) override;
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override;
  void FlushSettings() override {
    if (settingsStore) settingsStore->FlushSettings();
  }
  std::string ProgramFolder() override { return programFolder; }
  bool OpenHelp(const std::string& file, const std::string& keyword) override {
    helpRequests.emplace_back(file, keyword);
    return helpViewerAvailable;
  }

 private:
  enum class Kind { Msg, Input, File, Folder, Color, Font, Print };
  struct Answer {
    Kind kind = Kind::Msg;
    MsgResult msg = MsgResult::OK;
    std::optional<std::string> text;
    FileDialogResult file;
    std::optional<int32_t> color;
    std::optional<FontChoice> font;
    PrintDialogResult print;
    std::string expect;
  };
  bool Take(Kind kind, const std::string& what, Answer& out);
  void ModalLoop();
  std::deque<Answer> answers_;
};

}  // namespace qv::test
