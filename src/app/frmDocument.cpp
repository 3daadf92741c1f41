#include "app/frmDocument.h"

#include "app/QtWindowList.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextEdit>
#include <exception>
#include <filesystem>

#include "app/AppWindows.h"
#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "app/frmMainMD.h"
#include "common/CommonState.h"
#include "common/HelpFile.h"
#include "common/RtfWriter.h"
#include "common/RuntimeError.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include "platform/Platform.h"
#include "state/ResultDocuments.h"

namespace qv {
namespace {

frmDocument* Doc(int32_t index) {
  if (index < 1 || index > NDocuments || index > Documents.UBound() || !Documents(index)) Raise(ErrSubscript);
  return Documents(index);
}

// The document windows of the frame in place of the in-memory documents.
class QtDocumentWindows final : public IDocumentWindows {
 public:
  void NewDocument() override {
    const int32_t n = NDocuments + 1;
    auto* w = new frmDocument(n);
    Documents.ReDimPreserve(n);
    Documents(n) = w;
    NDocuments = n;
    w->ShowWindow();
  }
  void ShowDocument(int32_t i) override {
    Doc(i)->ShowWindow();
    Doc(i)->BringToFront();
  }
  void AppendText(int32_t i, const std::string& text) override { Doc(i)->AppendPlainText(text); }
  std::string Text(int32_t i) override { return S(Doc(i)->rtfText->toPlainText()); }
  void SetText(int32_t i, const std::string& text) override { Doc(i)->rtfText->setPlainText(Q(text)); }
  std::string Title(int32_t i) override { return S(Doc(i)->windowTitle()); }
  void SetTitle(int32_t i, const std::string& title) override { Doc(i)->setWindowTitle(Q(title)); }
  bool Changed(int32_t i) override { return Doc(i)->changed; }
  void SetChanged(int32_t i, bool changed) override { Doc(i)->changed = changed; }
  bool CloseDocument(int32_t i) override { return Doc(i)->Unload(); }
};

QtDocumentWindows gDocumentWindows;

QPrinter& SharedPrinter() {
  static QPrinter printer;
  return printer;
}

// The document the document commands act on: the frame's active child when it is a
// document, else the window whose menu was used.
frmDocument* ActiveDocument(frmDocument* fallback) {
  if (fMainMD) {
    if (QMdiSubWindow* sub = fMainMD->Workspace()->activeSubWindow())
      if (auto* d = qobject_cast<frmDocument*>(sub->widget())) return d;
  }
  return fallback;
}

std::string VersionText() {
  return std::to_string(QV_VERSION_MAJOR) + "." + std::to_string(QV_VERSION_MINOR) + "." +
         std::to_string(QV_VERSION_REVISION);
}

}  // namespace

void InstallDocumentWindows() {
  SetDocumentWindows(&gDocumentWindows);
  ResultDocumentServices.EnableNewDocumentCommands = [](bool enabled) { EnableNewDocumentCommands(enabled); };
}

frmDocument::frmDocument(int number) {
  setObjectName("frmDocument");
  SetLaysOutToSize();
  setWindowTitle(QString("Document %1").arg(number));
  resize(Twips(4680), Twips(3195));
  rtfText = new QTextEdit(this);
  rtfText->setObjectName("rtfText");
  rtfText->setAcceptRichText(false);  // reports are plain lines; what is shown is what is saved
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(10);
  rtfText->setFont(font);
  rtfText->setLineWrapMode(QTextEdit::FixedPixelWidth);
  connect(rtfText, &QTextEdit::textChanged, this, [this] { changed = true; });

  QMenu* file = AddMenu(menus_, "mnuFile", "&File");
  connect(AddItem(file, "mnuFileNew", "&New", QKeySequence("Ctrl+N")), &QAction::triggered, this,
          [] { NewDocumentCommand(); });
  connect(AddItem(file, "mnuFileOpen", "&Open...", QKeySequence("Ctrl+O")), &QAction::triggered, this,
          [this] { OpenCommand(); });
  connect(AddItem(file, "mnuFileClose", "&Close"), &QAction::triggered, this, [] { CloseAllDoc(); });
  file->addSeparator();
  AddHiddenItem(file, "mnuFileSave", "&Save");
  connect(AddItem(file, "mnuFileSaveAs", "Save &As..."), &QAction::triggered, this, [this] { SaveAsCommand(); });
  AddHiddenItem(file, "mnuFileSaveAsText", "Save As Plain Text (.dat)");
  AddHiddenItem(file, "mnuFileSaveAll", "Save A&ll");
  AddHiddenItem(file, "mnuFileProperties", "Propert&ies");
  file->addSeparator();
  connect(AddItem(file, "mnuFilePageSetup", "Page Set&up..."), &QAction::triggered, this,
          [this] { PageSetupCommand(); });
  AddHiddenItem(file, "mnuFilePrintPreview", "Print Pre&view");
  connect(AddItem(file, "mnuFilePrint", "&Print..."), &QAction::triggered, this, [this] { PrintCommand(); });
  file->addSeparator();
  connect(AddItem(file, "mnuFileExit", "E&xit"), &QAction::triggered, this, [] {
    int16_t cancel = 0;
    FinishAll(cancel);
  });

  QMenu* edit = AddMenu(menus_, "mnuEdit", "&Edit");
  AddHiddenItem(edit, "mnuEditUndo", "&Undo");
  connect(AddItem(edit, "mnuEditCut", "Cu&t", QKeySequence("Ctrl+X")), &QAction::triggered, this,
          [this] { CopyCommand(true); });
  connect(AddItem(edit, "mnuEditCopy", "&Copy", QKeySequence("Ctrl+C")), &QAction::triggered, this,
          [this] { CopyCommand(false); });
  AddHiddenItem(edit, "mnuEditPaste", "&Paste");
  AddHiddenItem(edit, "mnuEditPasteBitmap", "Paste &Bitmap");
  AddHiddenItem(edit, "mnuEditPasteSpecial", "Paste &Special...");
  edit->addSeparator();
  connect(AddItem(edit, "mnuEditClearResults", "Clear Results Window"), &QAction::triggered, this, [] {
    if (NDocuments >= 1) Documents(NDocuments)->rtfText->clear();
  });
  connect(AddItem(edit, "mnuEditCheckFormat", "Check &Format of Clipboard Data"), &QAction::triggered, this,
          [this] { CheckClipboardFormats(); });
  connect(AddItem(edit, "mnuEditClearClipboard", "Clear C&lipboard"), &QAction::triggered, this,
          [] { QGuiApplication::clipboard()->clear(); });

  QMenu* view = AddMenu(menus_, "mnuView", "&View");
  AddHiddenItem(view, "mnuViewToolbar", "&Toolbar");
  QAction* statusBar = AddItem(view, "mnuViewStatusBar", "Status &Bar", {}, true);
  statusBar->setChecked(true);
  connect(statusBar, &QAction::toggled, this, [](bool on) {
    if (fMainMD) fMainMD->SetStatusBarVisible(on);
  });
  AddHiddenItem(view, "mnuViewRefresh", "&Refresh");
  connect(AddItem(view, "mnuViewOptions", "&Options..."), &QAction::triggered, this, [] {
    Bind(fOptions);
    fOptions->ShowWindow();
    fOptions->BringToFront();
  });

  windowMenu_ = AddMenu(menus_, "mnuWindow", "&Window");
  connect(windowMenu_, &QMenu::aboutToShow, this, [this] { FillWindowList(); });
  FillWindowList();

  QMenu* help = AddMenu(menus_, "mnuHelp", "&Help");
  connect(AddItem(help, "mnuHelpContents", "Help &Contents"), &QAction::triggered, this,
          [this] { HelpCommand(false); });
  connect(AddItem(help, "mnuHelpSearch", "Help &Index"), &QAction::triggered, this, [this] { HelpCommand(true); });
  connect(AddItem(help, "mnuHelpAbout", "&About "), &QAction::triggered, this,
          [] { MsgBox("Version " + VersionText()); });

  LayoutText();
  changed = false;
}

void frmDocument::FillWindowList() {
  windowMenu_->clear();
  connect(AddItem(windowMenu_, "mnuWindowNewWindow", "&New Document"), &QAction::triggered, this,
          [] { NewDocumentCommand(); });
  AddHiddenItem(windowMenu_, "mnuWindowCascade", "&Cascade");
  AddHiddenItem(windowMenu_, "mnuWindowTileHorizontal", "Tile &Horizontal");
  AddHiddenItem(windowMenu_, "mnuWindowTileVertical", "Tile &Vertical");
  AddHiddenItem(windowMenu_, "mnuWindowArrangeIcons", "&Arrange Icons");
  AddHiddenItem(windowMenu_, "mnuWindowRestore", "&Restore Windows");
  // The frame's open child windows, the active one checked.
  qv::FillWindowList(windowMenu_);
}

void frmDocument::AppendPlainText(const std::string& text) {
  QString t = Q(text);
  t.remove('\r');
  QTextCursor c(rtfText->document());
  c.movePosition(QTextCursor::End);
  c.insertText(t);
}

int32_t frmDocument::WindowIndex() const {
  for (int32_t i = NDocuments; i >= 1; --i)
    if (i <= Documents.UBound() && Documents(i) == this) return i;
  return 0;
}

bool frmDocument::QueryUnload() {
  const int32_t i = WindowIndex();
  return i == 0 || DocumentMayClose(i);
}

void frmDocument::Unloaded() {
  // Only open documents stay in the list: the later ones move down by one.
  const int32_t i = WindowIndex();
  if (i > 0) {
    for (int32_t k = i; k < NDocuments; ++k) Documents(k) = Documents(k + 1);
    --NDocuments;
    Documents.ReDimPreserve(NDocuments);
  }
  EnableNewDocumentCommands(true);
}

void frmDocument::resizeEvent(QResizeEvent* e) {
  QtChildWindow::resizeEvent(e);
  LayoutText();
}

void frmDocument::LayoutText() {
  const int w = width() - Twips(200), h = height() - Twips(200);
  if (w < 1 || h < 1) return;  // a window too small keeps the last layout
  rtfText->setGeometry(Twips(100), Twips(100), w, h);
  rtfText->setLineWrapColumnOrWidth(std::max(1, w - Twips(400)));
}

void frmDocument::OpenCommand() {
  FileDialogRequest req;
  req.title = "Open";
  req.filter = kRtfFilter;
  req.filterIndex = 1;
  const FileDialogResult res = Plat().FileDialog(req);
  if (res.cancelled || res.fileName.empty()) return;
  frmDocument* target = ActiveDocument(this);
  try {
    const std::string text = ReadDocumentFile(res.fileName);
    target->rtfText->setPlainText(Q(text));
    target->setWindowTitle(Q(res.fileName));
  } catch (const std::exception& e) {
    MsgBox("Error in opening file: " + res.fileName + " # " + std::to_string(ErrNumber(e)) + " : " +
               ErrDescription(e),
           MsgButtons::OK, MsgIcon::Exclamation);
  }
}

void frmDocument::SaveAsCommand() {
  const int32_t i = WindowIndex();
  if (i == 0) return;
  if (SaveDoc(i)) changed = false;
}

void frmDocument::PageSetupCommand() {
  QPageSetupDialog dlg(&SharedPrinter(), this);
  dlg.setWindowTitle("Page Setup");
  dlg.exec();
}

void frmDocument::PrintCommand() {
  if (NDocuments < 1) return;
  QTextEdit* box = Documents(NDocuments)->rtfText;
  QPrintDialog dlg(&SharedPrinter(), this);
  dlg.setWindowTitle("Print");
  const bool selection = box->textCursor().hasSelection();
  dlg.setOption(QAbstractPrintDialog::PrintSelection, selection);
  dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (selection) dlg.setPrintRange(QAbstractPrintDialog::Selection);
  if (dlg.exec() != QDialog::Accepted) return;
  if (selection && dlg.printRange() == QAbstractPrintDialog::Selection) {
    QTextDocument part;
    part.setDefaultFont(box->font());
    part.setPlainText(box->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n'));
    part.print(&SharedPrinter());
  } else {
    box->document()->print(&SharedPrinter());
  }
}

void frmDocument::CopyCommand(bool cut) {
  frmDocument* d = ActiveDocument(this);
  QTextCursor c = d->rtfText->textCursor();
  if (!c.hasSelection()) return;
  const QString text = c.selectedText().replace(QChar::ParagraphSeparator, '\n');
  // Rich text for word processors and the plain text for everything else.
  auto* mime = new QMimeData;
  mime->setText(text);
  mime->setData("text/rtf", QByteArray::fromStdString(RtfFromText(S(text))));
  QGuiApplication::clipboard()->setMimeData(mime);
  if (cut) c.removeSelectedText();
}

void frmDocument::CheckClipboardFormats() {
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  bool any = false;
  auto report = [&any](const char* name) {
    any = true;
    MsgBox(name);
  };
  if (m) {
    if (m->hasText()) report("Text");
    if (m->hasImage()) {
      report("Bitmap");
      report("Device independent Bitmap");
    }
    if (m->hasFormat("text/rtf") || m->hasFormat("application/rtf") || m->hasFormat("text/richtext"))
      report("Rich text");
    if (m->hasFormat("image/x-wmf")) report("Windows Metafile");
    if (m->hasFormat("image/x-emf")) report("Enhanced Metafile");
    if (m->hasUrls()) report("File List from Explorer");
  }
  if (!any) MsgBox("Clipboard is empty");
}

void frmDocument::HelpCommand(bool index) { StartHelp(index ? "data" : "", index); }

}  // namespace qv
