// The desktop services on Qt. The main frame connects its status bar and progress
// bar through the sinks below.
#pragma once
#include <functional>
#include <memory>

#include "platform/Platform.h"

class QPrinter;
class QSettings;
class QWidget;

namespace qv {

class QtPlatform final : public IPlatform {
 public:
  QtPlatform();
  ~QtPlatform() override;

  std::function<void(StatusPanel, const std::string&)> onStatusText;
  std::function<void(bool)> onCancelPanel;
  std::function<void(bool, long, long)> onProgress;
  std::function<QWidget*()> dialogParent;
  // Called as a message box opens; what it returns is called once the box has closed (the
  // frame gives the focus back to the window the message came from).
  std::function<std::function<void()>()> aroundMessage;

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
  void ShowCancelPanel(bool visible) override;
  void SetProgress(bool visible, long value, long maximum) override;
  void Beep() override;
  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;
  std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& defaultValue) override;
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override;
  void FlushSettings() override;
  // Why the settings file of the application could not be read at all (damaged: no
  // settings text, or not readable), naming it; empty when it was read or does not exist.
  std::string SettingsFault(const std::string& app);
  // The file that holds the application's settings.
  std::string SettingsFileName(const std::string& app);
  std::string ProgramFolder() override;
  bool OpenHelp(const std::string& file, const std::string& keyword) override;

 private:
  QSettings& Settings(const std::string& app);
  std::unique_ptr<QSettings> settings_;
};

// Sets a printer up as the print dialog chose: the printer or the PDF file, the orientation,
// the copies and the paper.
void SetUpPrinter(QPrinter& printer, const PrintDialogResult& choice);

// "Text|*.a|Other|*.b;*.c" -> "Text (*.a);;Other (*.b *.c)"
std::string QtFilterFromClassic(const std::string& filter);

}  // namespace qv
