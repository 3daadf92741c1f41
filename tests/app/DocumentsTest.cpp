// Result documents: reports, saving as rich and plain text, reading back, closing.
#include <QStatusBar>
#include <QTextCursor>
#include <QTextEdit>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ShellFixture.h"
#include "app/frmMainMD.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"

namespace qv::test {
namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Titles() {
  std::string s;
  for (int32_t i = 1; i <= NDocuments; ++i) s += DocumentWindows().Title(i) + ";";
  return s;
}

class DocumentsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    StartQuietly();
  }
};

TEST_F(DocumentsTest, ReportsGoToTheNewestOpenDocument) {
  ASSERT_EQ(NDocuments, 0);
  ReportLine("Peak list");
  ReportLine("  1   2.035");
  ASSERT_EQ(NDocuments, 1);
  EXPECT_EQ(Documents(1)->windowTitle().toStdString(), "Document 1");
  EXPECT_TRUE(Documents(1)->IsShown());
  EXPECT_EQ(DocumentWindows().Text(1), "Peak list\n  1   2.035\n");

  LoadNewDoc();
  LoadNewDoc();
  ReportText("to three\r\n");
  EXPECT_EQ(Titles(), "Document 1;Document 2;Document 3;");
  EXPECT_EQ(DocumentWindows().Text(3), "to three\n");

  // Closing the newest: the next report goes to document 2.
  plat.AnswerMsgBox(MsgResult::No, "Document 3 has changed");
  ASSERT_TRUE(Documents(3)->Unload());
  EXPECT_EQ(NDocuments, 2);
  ReportLine("to two");
  EXPECT_EQ(DocumentWindows().Text(2), "to two\n");

  // Closing an older one keeps the list to the open documents, in order.
  LoadNewDoc();  // "Document 3" again
  plat.AnswerMsgBox(MsgResult::No, "Document 1 has changed");
  ASSERT_TRUE(Documents(1)->Unload());
  EXPECT_EQ(Titles(), "Document 2;Document 3;");
  ReportLine("newest");
  EXPECT_EQ(DocumentWindows().Text(2), "newest\n");
  EXPECT_EQ(DocumentWindows().Text(1), "to two\n");
}

TEST_F(DocumentsTest, AMainReportOpensTheResultsDocumentOnce) {
  int printed = 0;
  ResultDocumentServices.PrintInputIntoResults = [&] {
    ++printed;
    ReportLine("Sample Name : Au film");
  };
  fSAED->ShowWindow();
  BeginMainReport();
  ReportLine("Peak list");
  BeginMainReport();  // further reports go to the same window
  ReportLine("Fit report");
  ASSERT_EQ(NDocuments, 1);
  EXPECT_EQ(printed, 1);
  EXPECT_EQ(DocumentWindows().Title(1), "Results of Quorvane");
  EXPECT_EQ(DocumentWindows().Text(1), "Sample Name : Au film\nPeak list\nFit report\n");
  EXPECT_FALSE(Menu(fSAED, "mnuWindowNewWindow")->isEnabled());
  // Closing the document gives the command back.
  DocumentWindows().SetChanged(1, false);
  ASSERT_TRUE(Documents(1)->Unload());
  EXPECT_TRUE(Menu(fSAED, "mnuWindowNewWindow")->isEnabled());
  ResultDocumentServices.PrintInputIntoResults = nullptr;
}

TEST_F(DocumentsTest, SavesAsRichTextAndAsPlainTextAndReadsBack) {
  const std::string text = "Fit report: R = 0.0123\n\tphase {Al}\\fcc  d = 2.338 Å\n";
  ReportText(text);
  const std::string dir = TempDir() + "out/";
  std::filesystem::create_directories(dir);

  plat.AnswerFile(dir + "report", 1, "Save As ...");
  ASSERT_TRUE(SaveDoc(1));
  const std::string rtf = FileBytes(dir + "report.rtf");
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_EQ(ReadDocumentFile(dir + "report.rtf"), text);
  EXPECT_EQ(DocumentWindows().Title(1), "report");
  EXPECT_EQ(Drive_output + Path_output, dir);  // later saves start here
  EXPECT_EQ(plat.fileRequests.back().fileName, "Document 1");
  EXPECT_EQ(plat.statusText, "Status");

  // The user's own extension counts: plain text with CR LF line ends.
  plat.AnswerFile(dir + "notes.txt", 1, "Save As ...");
  ASSERT_TRUE(SaveDoc(1));
  EXPECT_EQ(FileBytes(dir + "notes.txt"), "Fit report: R = 0.0123\r\n\tphase {Al}\\fcc  d = 2.338 Å\r\n");
  EXPECT_EQ(ReadDocumentFile(dir + "notes.txt"), text);
  EXPECT_EQ(plat.fileRequests.back().initDir, dir);

  // "&Open..." loads a saved document into the active one and names it.
  LoadNewDoc();
  DocumentWindows().ShowDocument(2);
  plat.AnswerFile(dir + "report.rtf", 1, "Open");
  Menu(Documents(2), "mnuFileOpen")->trigger();
  EXPECT_EQ(DocumentWindows().Text(2), text);
  EXPECT_EQ(DocumentWindows().Title(2), dir + "report.rtf");
}

TEST_F(DocumentsTest, ASaveThatDoesNotHappenKeepsTheWindowOpen) {
  ReportLine("unsaved");
  frmDocument* doc = Documents(1);
  plat.AnswerMsgBox(MsgResult::Yes, "Document 1 has changed. Do you want to save it? (Be aware");
  plat.CancelFile("Save As ...");
  EXPECT_FALSE(doc->Unload());
  EXPECT_EQ(NDocuments, 1);
  EXPECT_TRUE(doc->changed);

  plat.AnswerMsgBox(MsgResult::Cancel, "Document 1 has changed");
  EXPECT_FALSE(doc->Unload());
  EXPECT_EQ(MsgBoxAnswer, 2);

  // A file that cannot be written: a message, and the window stays.
  plat.AnswerMsgBox(MsgResult::Yes, "Document 1 has changed");
  plat.AnswerFile(TempDir() + "missing/folder/x.rtf", 1, "Save As ...");
  plat.AnswerMsgBox(MsgResult::OK, "Error during saving file : ");
  EXPECT_FALSE(doc->Unload());
  EXPECT_EQ(NDocuments, 1);
}

TEST_F(DocumentsTest, CloseAllAsksOnceAndStopsAtCancel) {
  ReportLine("one");
  LoadNewDoc();
  ReportLine("two");
  LoadNewDoc();  // unchanged: closes without a question
  const std::string file = TempDir() + "two";

  plat.AnswerMsgBox(MsgResult::Yes, "Document 2 has changed. Do you want to save it? ");
  plat.AnswerFile(file, 1, "Save As ...");
  plat.AnswerMsgBox(MsgResult::Cancel, "Document 1 has changed");
  EXPECT_FALSE(CloseAllDoc());
  EXPECT_EQ(NDocuments, 1);  // document 1 and nothing above it
  EXPECT_EQ(ReadDocumentFile(file + ".rtf"), "two\n");
  EXPECT_EQ(plat.messages.size(), 2u);  // the saved document was not asked about again

  plat.AnswerMsgBox(MsgResult::No, "Document 1 has changed");
  EXPECT_TRUE(CloseAllDoc());
  EXPECT_EQ(NDocuments, 0);
  EXPECT_EQ(plat.messages.size(), 3u);
}

TEST_F(DocumentsTest, TypingMarksTheDocumentChanged) {
  LoadNewDoc();
  LoadNewDoc();
  EXPECT_FALSE(Documents(1)->changed);
  Documents(1)->rtfText->textCursor().insertText("typed");
  EXPECT_TRUE(Documents(1)->changed);
  EXPECT_FALSE(Documents(2)->changed);
  // Clear Results Window empties the newest document, whichever menu is used.
  ReportLine("newest");
  Menu(Documents(1), "mnuEditClearResults")->trigger();
  EXPECT_EQ(DocumentWindows().Text(2), "");
  EXPECT_EQ(DocumentWindows().Text(1), "typed");
}

TEST_F(DocumentsTest, CopyPutsTextAndRichTextOnTheClipboard) {
  ReportLine("d = 2.338 {111}");
  frmDocument* d = Documents(1);
  d->rtfText->selectAll();
  Menu(d, "mnuEditCopy")->trigger();
  plat.AnswerMsgBox(MsgResult::OK, "Text");
  plat.AnswerMsgBox(MsgResult::OK, "Rich text");
  Menu(d, "mnuEditCheckFormat")->trigger();
  EXPECT_EQ(plat.messages, (std::vector<std::string>{"Text", "Rich text"}));

  Menu(d, "mnuEditClearClipboard")->trigger();
  plat.AnswerMsgBox(MsgResult::OK, "Clipboard is empty");
  Menu(d, "mnuEditCheckFormat")->trigger();
}

TEST_F(DocumentsTest, HelpNamesTheMissingFileAndAboutGivesTheVersion) {
  LoadNewDoc();
  plat.AnswerMsgBox(MsgResult::OK, program + "Quorvane.hlp");
  Menu(Documents(1), "mnuHelpContents")->trigger();
  EXPECT_TRUE(plat.SawMessage("The help file is not installed"));
  plat.AnswerMsgBox(MsgResult::OK, "Version ");
  Menu(Documents(1), "mnuHelpAbout")->trigger();
  EXPECT_EQ(plat.messages.back(), "Version " + std::to_string(QV_VERSION_MAJOR) + "." +
                                      std::to_string(QV_VERSION_MINOR) + "." + std::to_string(QV_VERSION_REVISION));
}

TEST_F(DocumentsTest, MenusAsTheWindowShowsThem) {
  LoadNewDoc();
  frmDocument* d = Documents(1);
  struct Item {
    const char* name;
    const char* caption;
    const char* shortcut;
    bool visible;
  };
  const Item items[] = {
      {"mnuFileNew", "&New", "Ctrl+N", true},          {"mnuFileOpen", "&Open...", "Ctrl+O", true},
      {"mnuFileClose", "&Close", "", true},            {"mnuFileSaveAs", "Save &As...", "", true},
      {"mnuFileSave", "&Save", "", false},             {"mnuFilePrint", "&Print...", "", true},
      {"mnuFileExit", "E&xit", "", true},              {"mnuEditCopy", "&Copy", "Ctrl+C", true},
      {"mnuEditCut", "Cu&t", "Ctrl+X", true},          {"mnuEditPaste", "&Paste", "", false},
      {"mnuViewStatusBar", "Status &Bar", "", true},   {"mnuWindowNewWindow", "&New Document", "", true},
      {"mnuWindowCascade", "&Cascade", "", false},     {"mnuHelpSearch", "Help &Index", "", true},
  };
  for (const auto& i : items) {
    QAction* a = Menu(d, i.name);
    if (!a) continue;
    EXPECT_EQ(a->text().toStdString(), i.caption) << i.name;
    EXPECT_EQ(a->shortcut().toString().toStdString(), i.shortcut) << i.name;
    EXPECT_EQ(a->isVisible(), i.visible) << i.name;
    EXPECT_EQ(a->isEnabled(), i.visible) << i.name;
  }
  // Status Bar starts checked and hides the frame's status bar.
  QAction* status = Menu(d, "mnuViewStatusBar");
  EXPECT_TRUE(status->isChecked());
  status->trigger();
  EXPECT_FALSE(fMainMD->statusBar()->isVisible());
}

// Core procedures write their reports without any window.
TEST(MemoryDocuments, ReportsWithoutWindows) {
  SetDocumentWindows(nullptr);
  NDocuments = 0;
  ReportLine("first");
  ReportLine("second");
  ASSERT_EQ(NDocuments, 1);
  EXPECT_EQ(DocumentWindows().Title(1), "Document 1");
  EXPECT_EQ(DocumentWindows().Text(1), "first\r\nsecond\r\n");
  DocumentWindows().SetChanged(1, false);
  EXPECT_TRUE(CloseAllDoc());
  EXPECT_EQ(NDocuments, 0);
}

// The count says which documents are open, as with the windows: once the end of the
// windows has set it to 0, the next report opens "Document 1" and holds only its own text.
TEST(MemoryDocuments, TheCountSaysWhatIsOpen) {
  SetDocumentWindows(nullptr);
  NDocuments = 0;
  ReportLine("left behind");
  LoadNewDoc();
  ReportLine("in a second document");
  ASSERT_EQ(NDocuments, 2);
  NDocuments = 0;
  ReportLine("fresh");
  ASSERT_EQ(NDocuments, 1);
  EXPECT_EQ(DocumentWindows().Title(1), "Document 1");
  EXPECT_EQ(DocumentWindows().Text(1), "fresh\r\n");
  EXPECT_THROW(DocumentWindows().Text(2), std::exception);  // closed with the count
  DocumentWindows().SetChanged(1, false);
  EXPECT_TRUE(CloseAllDoc());
}

}  // namespace
}  // namespace qv::test
