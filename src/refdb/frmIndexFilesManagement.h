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

  // Shows the dialog and returns the user's way out once it is hidden or unloaded.
  IndexFilesChoice ShowModal();

 protected:
  void Loaded() override;
  void Unloaded() override;

 private:
  void CmdLocateExisting_Click();
  void CmdGenerateNew_Click();
  void CmdCancelIndexManagement_Click();
  void End(IndexFilesChoice choice);
  QEventLoop* modal_ = nullptr;
  IndexFilesChoice choice_ = IndexFilesChoice::Cancelled;
};

// Shows the dialog modally (a fresh load) and unloads it afterwards.
IndexFilesChoice ManageIndexFiles();

}  // namespace qv
