// A result document: a child window of the frame with one text box that reports are
// appended to, and the document menus (new, open, save as rich or plain text, print,
// clipboard, status bar, options, help).
#pragma once
#include <string>

#include "app/QtChildWindow.h"

class QTextEdit;

namespace qv {

class frmDocument final : public QtChildWindow {
  Q_OBJECT
 public:
  explicit frmDocument(int number);

  QTextEdit* rtfText;
  bool changed = false;  // text changed since creation or the last save

  void AppendPlainText(const std::string& text);
  // The window's number in Documents, 0 when it is not listed.
  int32_t WindowIndex() const;

 protected:
  bool QueryUnload() override;
  void Unloaded() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void LayoutText();
  void FillWindowList();
  void OpenCommand();
  void SaveAsCommand();
  void PrintCommand();
  void PageSetupCommand();
  void CopyCommand(bool cut);
  void CheckClipboardFormats();
  void HelpCommand(bool index);
  class QMenu* windowMenu_;
};

// Puts the document windows in place of the in-memory documents (ResultDocuments.h).
void InstallDocumentWindows();

}  // namespace qv
