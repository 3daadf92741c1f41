// The services the program takes from the desktop: dialogs, status bar, progress,
// events, clipboard, settings. Core code calls them through Plat(); the Qt
// implementation is installed at start-up, tests install a scripted one.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

enum class MsgButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// One open or save dialog. Filter in the form "Text|*.ext|Text 2|*.a;*.b".
struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string filter;
  int filterIndex = 1;
  std::string initDir;
  std::string fileName;
  bool fileMustExist = false;
  bool overwritePrompt = false;
};

struct FileDialogResult {
  bool cancelled = true;
  std::string fileName;  // full path
  int filterIndex = 1;
};

// A font as the font chooser shows and returns it.
struct FontChoice {
  std::string name;
  double size = 10;  // points, fractions kept
  bool bold = false, italic = false;
};

// The print dialog: where a page goes. As the desktop's dialog offers it, a printer of the
// system or, without one, a PDF file.
struct PrintDialogRequest {
  std::string title = "Print";
  bool landscape = false;  // the orientation offered
};
struct PrintDialogResult {
  bool cancelled = true;
  std::string printer;     // the printer chosen; empty when the page goes to `pdfFile`
  std::string pdfFile;     // the PDF file the page is printed to
  bool landscape = false;
  int copies = 1;
  double pageWidthMm = 0, pageHeightMm = 0;  // the paper (portrait); 0: the printer's own
};

// Status bar panels of the main frame.
enum class StatusPanel { Status = 1, Cancel = 2, Date = 3, Time = 4 };

class IPlatform {
 public:
  virtual ~IPlatform() = default;

  virtual MsgResult MsgBox(const std::string& prompt, MsgButtons buttons, MsgIcon icon, const std::string& title) = 0;
  // Text typed by the user; std::nullopt when cancelled.
  virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText) = 0;
  virtual FileDialogResult FileDialog(const FileDialogRequest& request) = 0;
  // A folder chosen by the user; std::nullopt when cancelled.
  virtual std::optional<std::string> ChooseFolder(const std::string& title, const std::string& initial) = 0;
  // The colour chooser, starting from `initial`; the colour as 0x00BBGGRR, std::nullopt
  // when cancelled. The font chooser likewise.
  virtual std::optional<int32_t> ChooseColor(int32_t /*initial*/) { return std::nullopt; }
  virtual std::optional<FontChoice> ChooseFont(const FontChoice& /*initial*/) { return std::nullopt; }
  // The print dialog; cancelled when the user cancels it.
  virtual PrintDialogResult PrintDialog(const PrintDialogRequest& /*request*/) { return {}; }

  virtual void DoEvents() = 0;
  virtual void SetStatusText(StatusPanel panel, const std::string& text) = 0;
  virtual void ShowCancelPanel(bool visible) = 0;
  virtual void SetProgress(bool visible, long value, long maximum) = 0;
  virtual void Beep() = 0;

  virtual void SetClipboardText(const std::string& text) = 0;
  virtual std::string ClipboardText() = 0;

  virtual std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                                 const std::string& defaultValue) = 0;
  virtual void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& value) = 0;
  // Writes the settings saved so far to their store; raises when the store cannot be written.
  virtual void FlushSettings() {}

  // Folder of the running program, ending in "/".
  virtual std::string ProgramFolder() = 0;

  // Starts the help viewer on `file`: on its contents when `keyword` is empty, else on the
  // topic of the keyword. False when no viewer could be started.
  virtual bool OpenHelp(const std::string& /*file*/, const std::string& /*keyword*/) { return false; }
};

IPlatform& Plat();
void SetPlatform(IPlatform* platform);  // not owned

// Shorthands for the common calls.
inline MsgResult MsgBox(const std::string& prompt, MsgButtons buttons = MsgButtons::OK,
                        MsgIcon icon = MsgIcon::None, const std::string& title = "Quorvane") {
  return Plat().MsgBox(prompt, buttons, icon, title);
}
inline void DoEvents() { Plat().DoEvents(); }

}  // namespace qv
