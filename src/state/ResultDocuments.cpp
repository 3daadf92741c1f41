#include "state/ResultDocuments.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/CommonState.h"
#include "common/FileNames.h"
#include "common/Messages.h"
#include "common/RecordFile.h"
#include "common/RtfWriter.h"
#include "common/RuntimeError.h"
#include "common/TextCodec.h"
#include "platform/Platform.h"
#include "state/OptionsState.h"

namespace qv {
namespace {

// The documents kept in memory while no window host is installed.
class MemoryDocuments final : public IDocumentWindows {
 public:
  void NewDocument() override {
    // As with the windows, the count says what is open: documents beyond it are closed
    // (the end of the windows sets it to 0), and the new one is number NDocuments + 1.
    docs_.resize(static_cast<size_t>(std::max(NDocuments, 0)));
    for (size_t k = 0; k < docs_.size(); ++k)
      if (docs_[k].title.empty()) docs_[k].title = "Document " + std::to_string(k + 1);
    docs_.push_back({"Document " + std::to_string(docs_.size() + 1), {}, false});
    NDocuments = static_cast<int32_t>(docs_.size());
  }
  void ShowDocument(int32_t) override {}
  void AppendText(int32_t i, const std::string& text) override {
    At(i).text += text;
    At(i).changed = true;
  }
  std::string Text(int32_t i) override { return At(i).text; }
  void SetText(int32_t i, const std::string& text) override {
    At(i).text = text;
    At(i).changed = true;
  }
  std::string Title(int32_t i) override { return At(i).title; }
  void SetTitle(int32_t i, const std::string& title) override { At(i).title = title; }
  bool Changed(int32_t i) override { return At(i).changed; }
  void SetChanged(int32_t i, bool changed) override { At(i).changed = changed; }
  bool CloseDocument(int32_t i) override {
    At(i);
    if (!DocumentMayClose(i)) return false;
    docs_.erase(docs_.begin() + (i - 1));
    NDocuments = static_cast<int32_t>(docs_.size());
    return true;
  }

 private:
  struct Doc {
    std::string title, text;
    bool changed;
  };
  Doc& At(int32_t i) {
    if (i < 1 || i > NDocuments || i > static_cast<int32_t>(docs_.size())) Raise(ErrSubscript);
    return docs_[static_cast<size_t>(i - 1)];
  }
  std::vector<Doc> docs_;
};

MemoryDocuments gMemoryDocuments;
IDocumentWindows* gDocuments = &gMemoryDocuments;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool EndsWithRtf(const std::string& name) {
  const std::string l = Lower(name);
  return l.size() >= 4 && l.compare(l.size() - 4, 4, ".rtf") == 0;
}

}  // namespace

IDocumentWindows& DocumentWindows() { return *gDocuments; }
void SetDocumentWindows(IDocumentWindows* windows) { gDocuments = windows ? windows : &gMemoryDocuments; }

void LoadNewDoc() {
  try {
    DocumentWindows().NewDocument();
  } catch (const std::exception& e) {
    ShowError("LoadNewDoc", ": ", e, false);
  }
}

void ReportText(const std::string& text) {
  ++ReportTextCount;
  if (NDocuments < 1) {
    LoadNewDoc();
    if (NDocuments < 1) return;  // the failure was reported
    DocumentWindows().ShowDocument(NDocuments);
  }
  DocumentWindows().AppendText(NDocuments, text);
}

void ReportLine(const std::string& line) { ReportText(line + "\r\n"); }

void BeginMainReport() {
  if (NDocuments >= 1) return;
  LoadNewDoc();
  if (NDocuments < 1) return;  // the failure was reported
  auto& docs = DocumentWindows();
  docs.ShowDocument(NDocuments);
  docs.SetTitle(NDocuments, "Results of Quorvane");
  if (ResultDocumentServices.EnableNewDocumentCommands) ResultDocumentServices.EnableNewDocumentCommands(false);
  if (ResultDocumentServices.PrintInputIntoResults) ResultDocumentServices.PrintInputIntoResults();
}

std::string ReadDocumentFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Raise(FileExists(path) ? ErrPermissionDenied : ErrFileNotFound);
  std::ostringstream ss;
  ss << in.rdbuf();
  const std::string bytes = ss.str();
  if (LooksLikeRtf(bytes)) return TextFromRtf(bytes);
  std::string text = DecodeText(bytes);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

void WriteDocumentFile(const std::string& path, const std::string& text, bool richText) {
  AtomicFile file(path, true);
  if (richText) {
    file.WriteText(RtfFromText(text));
  } else {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (char c : text) {
      if (c == '\r') continue;
      if (c == '\n') out += '\r';
      out += c;
    }
    file.WriteText(out);
  }
  file.Commit();
}

bool SaveDoc(int32_t index) {
  std::string fileName;
  try {
    // The dialog starts in the output folder when it exists.
    std::string initDir = Drive_output + Path_output;
    if (!FolderExists(initDir)) {
      MsgBox("Select Drive and Path for distributions. Last saved default: " + Drive_output + Path_output +
             " seems NOT to exist");
      std::error_code ec;
      initDir = std::filesystem::current_path(ec).string();
    }
    FileDialogRequest req;
    req.save = true;
    req.title = "Save As ...";
    req.filter = kRtfFilter;
    req.filterIndex = 1;
    req.initDir = initDir;
    req.fileName = BareNameWithoutDots(DocumentWindows().Title(index));
    req.overwritePrompt = true;
    std::string drive, path, name, ext, kind;
    for (;;) {
      const FileDialogResult res = Plat().FileDialog(req);
      if (res.cancelled) {
        Plat().SetStatusText(StatusPanel::Status, "User aborted Close-down operation");
        return false;
      }
      fileName = res.fileName;
      if (fileName.empty()) return false;
      if (!EndsWithRtf(fileName)) fileName += ".rtf";
      ParseName(fileName, drive, path, name, ext, kind);
      if (kind == kMultipleDots && EndsWithRtf(fileName)) {
        // "notes.txt" came back as "notes.txt.rtf": the user's own extension counts.
        fileName.resize(fileName.size() - 4);
        ParseName(fileName, drive, path, name, ext, kind);
      }
      if (kind != kMultipleDots) break;
      // Nothing is written under a refused name: the dialog opens again with the dots gone.
      const std::string proposed = drive + path + BareNameWithoutDots(name) + ext;
      MsgBox("A dot can only be used to separate Extension in the Filename. Do not use multiple dots. Please correct!" +
             DotsNotSavedText(fileName, proposed));
      req.fileName = proposed;
      req.initDir = drive + path;
    }
    Plat().SetStatusText(StatusPanel::Status, std::string("Saving Document: ") + " ... Please wait ...");
    WriteDocumentFile(fileName, DocumentWindows().Text(index), Lower(ext) == ".rtf");
    FollowFolderOf(fileName, Drive_output, Path_output);
    Plat().SetStatusText(StatusPanel::Status, "Status");
    DocumentWindows().SetTitle(index, name);
    return true;
  } catch (const std::exception& e) {
    Plat().SetStatusText(StatusPanel::Status, "Status");
    MsgBox("Error during saving file : " + fileName + " in in SaveDoc: #" + std::to_string(ErrNumber(e)) + " : " +
               ErrDescription(e) + InformDeveloperText,
           MsgButtons::OK, MsgIcon::Critical);
    return false;
  }
}

bool DocumentMayClose(int32_t index) {
  auto& docs = DocumentWindows();
  if (!docs.Changed(index)) return true;
  const MsgResult answer =
      MsgBox(docs.Title(index) +
                 " has changed. Do you want to save it? (Be aware of the fact that saving it may last long!) ",
             MsgButtons::YesNoCancel, MsgIcon::Question);
  MsgBoxAnswer = static_cast<int32_t>(answer);
  if (answer == MsgResult::Cancel) return false;
  if (answer == MsgResult::Yes) {
    if (!SaveDoc(index)) return false;  // a save that did not happen keeps the text on screen
    docs.SetChanged(index, false);
  }
  return true;
}

bool CloseAllDoc() {
  try {
    auto& docs = DocumentWindows();
    for (int32_t i = NDocuments; i >= 1; --i) {
      if (i > NDocuments) continue;
      if (docs.Changed(i)) {
        const MsgResult answer =
            MsgBox(docs.Title(i) + " has changed. Do you want to save it? ", MsgButtons::YesNoCancel, MsgIcon::Question);
        MsgBoxAnswer = static_cast<int32_t>(answer);
        if (answer == MsgResult::Cancel) return false;
        if (answer == MsgResult::Yes && !SaveDoc(i)) return false;
        // Saved, or the user chose not to save: either way it is not asked again.
        docs.SetChanged(i, false);
      }
      if (!docs.CloseDocument(i)) return false;
    }
    return true;
  } catch (const std::exception& e) {
    MsgBox("Error in CloseAllDoc: " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e));
    return false;
  }
}

}  // namespace qv
