// The dialog "Manage Index files for Pdf2 Database": locate existing index files (in the
// options window) or generate new ones into the configured index folder.
#pragma once
#include "app/QtChildWindow.h"
#include "refdb/IndexFiles.h"

class QEventLoop;
class QFrame;
class QLabel;
class QPushButton;

namespace qv {

class frmIndexFilesManagement final : public QtChildWindow {
  Q_OBJECT
 public:
  frmIndexFilesManagement();

  QLabel* LblMessage = nullptr;
  QPushButton* CmdLocateExisting = nullptr;
  QPushButton* CmdGenerateNew = nullptr;
  QPushButton* CmdCancelIndexManagement = nullptr;
  QFrame* FrmDestination = nullptr;
  QLabel* LblDestionationPath = nullptr;

  // Shows the dialog and returns the user's way out once it is hidden or unloaded. A
  // `problem` (an index file that could not be read, named with the cause) opens the message
  // in place of the words on index files not found.
  IndexFilesChoice ShowModal(const std::string& problem = {});

 protected:
  void Loaded() override;
  void Unloaded() override;

 private:
  void CmdLocateExisting_Click();
  void CmdGenerateNew_Click();
  void CmdCancelIndexManagement_Click();
  void End(IndexFilesChoice choice);
  void ShowMessage();
  QEventLoop* modal_ = nullptr;
  std::string problem_;
  IndexFilesChoice choice_ = IndexFilesChoice::Cancelled;
};

// Shows the dialog modally (a fresh load) and unloads it afterwards; `problem` as ShowModal.
IndexFilesChoice ManageIndexFiles(const std::string& problem = {});

}  // namespace qv
