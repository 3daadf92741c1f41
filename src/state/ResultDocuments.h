// Result documents: the report windows. Every report goes to the newest document,
// Documents(NDocuments); a writer that finds none creates one first:
//
//   ReportLine("Peak list of " + name);   // LoadNewDoc when NDocuments < 1, then appends
//
// The windows live in the ui; core reaches them through IDocumentWindows. Until the ui
// installs its windows, the documents are kept in memory (so core procedures and their
// tests can write and read reports without a window).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace qv {

// Documents open at present; the newest is number NDocuments. The list holds only open
// documents: closing one moves the later ones down by one.
inline int32_t NDocuments = 0;
// Answer of the last closing question (6 Yes, 7 No, 2 Cancel).
inline int32_t MsgBoxAnswer = 0;

// The filter of the document open and save dialogs.
inline constexpr const char* kRtfFilter = "RTF Files (*.rtf)|*.rtf|All Files (*.*)|*.*|";

class IDocumentWindows {
 public:
  virtual ~IDocumentWindows() = default;
  // Creates document NDocuments + 1, titled "Document <n>", unchanged; raises its count.
  virtual void NewDocument() = 0;
  virtual void ShowDocument(int32_t index) = 0;
  virtual void AppendText(int32_t index, const std::string& text) = 0;
  virtual std::string Text(int32_t index) = 0;
  virtual void SetText(int32_t index, const std::string& text) = 0;
  virtual std::string Title(int32_t index) = 0;
  virtual void SetTitle(int32_t index, const std::string& title) = 0;
  virtual bool Changed(int32_t index) = 0;
  virtual void SetChanged(int32_t index, bool changed) = 0;
  // Closes the document; its own closing question runs. False when it stays open.
  virtual bool CloseDocument(int32_t index) = 0;
};

IDocumentWindows& DocumentWindows();
void SetDocumentWindows(IDocumentWindows* windows);  // not owned; nullptr: the memory documents

// Creates the next document ("Document <n>"); it is displayed but not brought to front.
void LoadNewDoc();

// Appends text at the end of the newest document, creating and showing one first when
// none is open. ReportLine appends the line followed by a line end. Each call counts in
// ReportTextCount, so that a command can tell whether it reported anything.
inline int64_t ReportTextCount = 0;
void ReportText(const std::string& text);
void ReportLine(const std::string& line = {});

// Services around the documents that live elsewhere; each is skipped while unset.
struct ResultDocumentHooks {
  // Enables or disables "&New Document" of the pattern, distribution and
  // sample-information windows (installed with the document windows).
  std::function<void(bool enabled)> EnableNewDocumentCommands;
  // The sample-information window appends the sample and calibration data.
  std::function<void()> PrintInputIntoResults;
};
inline ResultDocumentHooks ResultDocumentServices;

// The start of a main report (peak list, fit report, reference-database results): when
// no document is open, creates one, shows it, titles it "Results of Quorvane", disables
// the "&New Document" commands and puts the sample data at its top. The report then goes
// on with ReportLine.
void BeginMainReport();

// Asks for a file name and saves the document: RTF for the extension ".rtf", plain text
// otherwise; the chosen folder becomes the output location and the title the file's
// name. Returns true when the file was written; false when the user cancelled (status
// "User aborted Close-down operation") or the save failed (after a message).
bool SaveDoc(int32_t index);

// The closing question of a changed document: "<title> has changed. Do you want to save
// it? ..." Yes saves it. Returns false when the document must stay open (Cancel, or a
// save that was cancelled or failed).
bool DocumentMayClose(int32_t index);

// Closes every document from the newest down, asking first for each changed one.
// Returns false when one of them stays open (Cancel, or its save did not happen).
bool CloseAllDoc();

// Reads a document file: rich text when it begins with "{\rtf", plain text otherwise.
std::string ReadDocumentFile(const std::string& path);
// Writes the text as rich text or as plain text (lines ending in CR LF).
void WriteDocumentFile(const std::string& path, const std::string& text, bool richText);

}  // namespace qv
