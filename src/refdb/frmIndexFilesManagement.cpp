#include "refdb/frmIndexFilesManagement.h"

#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "app/QtLayout.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "platform/Platform.h"
#include "refdb/IndexFiles.h"
#include "state/OptionsState.h"

namespace qv {

frmIndexFilesManagement::frmIndexFilesManagement() {
  setObjectName("frmIndexFilesManagement");
  setWindowTitle("Manage Index files for Pdf2 Database");
  SetFixedBorder(Twips(7800), Twips(5400));
  SetHoldsProgram(true);
  LblMessage = Make<QLabel>(this, "LblMessage", 120, 120, 7440, 1800);
  LblMessage->setWordWrap(true);
  LblMessage->setAlignment(Qt::AlignCenter);
  QFont bold = LblMessage->font();
  bold.setBold(true);
  LblMessage->setFont(bold);
  CmdLocateExisting = Make<QPushButton>(this, "CmdLocateExisting", 120, 2040, 7440, 480);
  CmdLocateExisting->setText(
      "Locate existing Index-files and change the default Drive and Path to their present location");
  CmdGenerateNew = Make<QPushButton>(this, "CmdGenerateNew", 120, 2640, 3600, 480);
  CmdGenerateNew->setText("Generate new Index-files into Destintion");
  CmdCancelIndexManagement = Make<QPushButton>(this, "CmdCancelIndexManagement", 5760, 2640, 1800, 480);
  CmdCancelIndexManagement->setText("Cancel");
  FrmDestination = Make<QFrame>(this, "FrmDestination", 120, 3300, 7440, 1920);
  FrmDestination->setFrameShape(QFrame::Box);
  auto* title = Make<QLabel>(FrmDestination, "LblDestinationTitle", 120, 60, 7200, 300);
  title->setText("Destination Location for Index files");
  LblDestionationPath = Make<QLabel>(FrmDestination, "LblDestionationPath", 120, 480, 7200, 600);
  LblDestionationPath->setWordWrap(true);
  auto* note = Make<QLabel>(FrmDestination, "LblModifyDestination", 120, 1200, 7200, 600);
  note->setWordWrap(true);
  note->setText("To modify Destination Drive or Path use menu Options / File locations");
  connect(CmdLocateExisting, &QPushButton::clicked, this, [this] { CmdLocateExisting_Click(); });
  connect(CmdGenerateNew, &QPushButton::clicked, this, [this] { CmdGenerateNew_Click(); });
  connect(CmdCancelIndexManagement, &QPushButton::clicked, this, [this] { CmdCancelIndexManagement_Click(); });
}

void frmIndexFilesManagement::Loaded() {
  LblDestionationPath->setText(Q(Drive_PdfIndex + Path_PdfIndex));
  ShowMessage();
}

void frmIndexFilesManagement::ShowMessage() {
  constexpr const char* kLastChance =
      "By generating new files, old Index-files are DESTOYED. This is your last chance to keep Index files (if they "
      "exist).";
  // An index file that is there but could not be read is named with its cause: "not found"
  // would send the user looking for files that exist.
  if (!problem_.empty()) {
    LblMessage->setText(Q(problem_ + "\r\n" + kLastChance));
    return;
  }
  // Shown from "ReBuild Index Files" the index files may well be there: the text says what
  // the configured folder holds.
  const std::string folder = Drive_PdfIndex + Path_PdfIndex;
  if (PdfIndexFilesExist()) {
    LblMessage->setText(Q("Index-files were found in " + folder +
                          ".\r\nYou can generate new ones here from the database file, or locate Index-files in "
                          "another folder.\r\n" + kLastChance));
    return;
  }
  LblMessage->setText(Q("Index-files were not found in " + folder +
                        ".\r\nEither you use the XRD database the first time, or, alternatively Drive and Path is "
                        "specified incorrectly.\r\nYou can locate existing Index-files, or generate new ones here.\r\n" +
                        kLastChance));
}

void frmIndexFilesManagement::Unloaded() { End(choice_); }

void frmIndexFilesManagement::End(IndexFilesChoice choice) {
  choice_ = choice;
  if (modal_) modal_->quit();
}

IndexFilesChoice frmIndexFilesManagement::ShowModal(const std::string& problem) {
  choice_ = IndexFilesChoice::Cancelled;
  problem_ = problem;
  ShowWindow();
  ShowMessage();
  LblDestionationPath->setText(Q(Drive_PdfIndex + Path_PdfIndex));
  BringToFront();
  QEventLoop loop;
  modal_ = &loop;
  loop.exec();
  modal_ = nullptr;
  return choice_;
}

void frmIndexFilesManagement::CmdLocateExisting_Click() {
  try {
    for (;;) {
      Plat().SetStatusText(StatusPanel::Status, "Please locate the directory that contains the index files.");
      HideWindow();
      if (RefdbHooks.ShowOptionsAndWait) RefdbHooks.ShowOptionsAndWait();
      if (PdfIndexFilesExist()) break;
      if (MsgBox("The selected directory does not contain the index files. Do you want to try to locate them again?",
                 MsgButtons::YesNo) != MsgResult::Yes)
        break;
    }
    End(IndexFilesChoice::Located);
  } catch (const std::exception& e) {
    ShowError("CmdLocateExisting_Click", e);
    End(IndexFilesChoice::Located);
  }
}

void frmIndexFilesManagement::CmdGenerateNew_Click() {
  BuildPdfIndexFiles();
  HideWindow();
  End(IndexFilesChoice::Generated);
}

void frmIndexFilesManagement::CmdCancelIndexManagement_Click() {
  ErrorOccurred = true;
  choice_ = IndexFilesChoice::Cancelled;
  Unload();
}

IndexFilesChoice ManageIndexFiles(const std::string& problem) {
  auto* w = TheInstance<frmIndexFilesManagement>();
  const IndexFilesChoice choice = w->ShowModal(problem);
  UnloadInstance<frmIndexFilesManagement>();
  return choice;
}

}  // namespace qv
