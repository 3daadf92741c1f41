#include "refdb/ElementSearch.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/CommonState.h"
#include "common/FileNames.h"
#include "common/LongOperation.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "refdb/IndexFiles.h"
#include "refdb/ReferenceCards.h"
#include "state/OptionsState.h"
#include "state/RefdbState.h"

namespace qv {

namespace {

constexpr const char* kNoDatabase =
    "You do not seem to have a legal copy of the Pdf2 database (JCPDS cards). If you have it legally, please select "
    "the directory that contains it (or insert CD if necessary)!";

// How one pass of the search ended.
enum class Pass { Done, IndexFilesMissing };

std::vector<int32_t> Unique(const std::vector<int32_t>& list) {
  std::vector<int32_t> u;
  u.reserve(list.size());
  for (int32_t v : list)
    if (u.empty() || u.back() != v) u.push_back(v);
  return u;
}

bool Stop(const std::function<bool(long)>& step, long value) { return step && step(value); }

// An index file's entries; `missing` also for a damaged or unreadable file, whose refusal
// (naming it and the cause) goes to `problem`. Only an empty file is taken away (so that the
// dialog's probe does not count it): a file the program could not read stays where it is.
std::vector<int32_t> IndexEntries(int z, int32_t records, bool& missing, std::string& problem) {
  try {
    IndexFileState state = IndexFileState::Read;
    std::vector<int32_t> list = ReadIndexFile(z, records, state);
    if (state == IndexFileState::Empty) std::remove(IndexFileName(z).c_str());
    missing = state != IndexFileState::Read;
    return list;
  } catch (const RefdbRefusal& e) {
    problem = e.what();
    missing = true;
    return {};
  }
}

// The card file is there and holds whole records of 80 characters; false (with the
// message, the flags set) when the search must end.
bool CardFilePresent() {
  PdfDatabaseFile = PdfCardFileName();
  PdfRecordCount = CardFileRecordCount(PdfDatabaseFile);
  if (PdfRecordCount == 0) {
    MsgBox(kNoDatabase);
    FileDialogRequest request;
    request.title = "Open Pdf2 database ... ";
    request.filter = "Data Files (*.dat)|*.dat";
    request.fileMustExist = true;
    request.fileName = PdfDatabaseFile;
    const FileDialogResult chosen = Plat().FileDialog(request);
    if (chosen.cancelled) {
      ErrorOccurred = true;
      Plat().SetStatusText(StatusPanel::Status, "Status");
      Plat().SetProgress(false, 0, 0);
      return false;
    }
    PdfDatabaseFile = chosen.fileName;
    PdfRecordCount = CardFileRecordCount(PdfDatabaseFile);
    if (PdfRecordCount == 0) {
      UserAbort = true;
      MsgBox("Illegal data file with zero length");
      return false;
    }
    CardFile check(PdfDatabaseFile);  // refuses records with line ends
    // The folder of a card file chosen and taken becomes the default; one refused leaves it.
    FollowFolderOf(chosen.fileName, Drive_Pdf, Path_Pdf);
    return true;
  }
  CardFile check(PdfDatabaseFile);  // refuses records with line ends
  return true;
}

// `problem` tells why a pass ended for want of index files, when one could not be read.
Pass OnePass(std::vector<std::string>& lines, std::string& problem) {
  lines.clear();
  problem.clear();
  ResultCount = 0;
  if (!CardFilePresent()) return Pass::Done;
  const int32_t records = PdfRecordCount;
  LongOperation op("Searching for phases in Index files", 105);
  DoEvents();

  std::vector<int16_t> elements;
  for (long k = 1; k <= ElementCount; ++k) elements.push_back(ElementList(k));
  std::sort(elements.begin(), elements.end(), std::greater<int16_t>());

  std::vector<std::vector<int32_t>> lists;
  for (int16_t z : elements) {
    bool missing = false;
    std::vector<int32_t> list = IndexEntries(z, records, missing, problem);
    if (missing) return Pass::IndexFilesMissing;
    if (list.empty())
      MsgBox("The database does NOT contain phases that include element: Z=" + std::to_string(z) +
             " => we search for the rest.");
    lists.push_back(Unique(list));
  }
  // Elements without entries leave the search; the last takes the place of each.
  for (size_t k = lists.size(); k-- > 0;)
    if (lists[k].empty()) {
      lists[k] = std::move(lists.back());
      elements[k] = elements.back();
      lists.pop_back();
      elements.pop_back();
    }
  ElementCount = static_cast<int16_t>(elements.size());
  ElementList.ReDim(1, std::max<long>(1, ElementCount));
  for (size_t k = 0; k < elements.size(); ++k) ElementList(long(k) + 1) = elements[k];
  if (elements.empty()) {
    MsgBox("No phase was found");
    return Pass::Done;
  }

  op.SetMaximum(16384);
  const auto step = [&op](long value) { return op.Step(value); };
  std::vector<int32_t> found = AllElementsFlag ? CardsInAllLists(lists, step) : CardsInAnyList(lists, step);
  if (UserAbort) return Pass::Done;
  if (found.empty()) {
    MsgBox("No phase was found");
    return Pass::Done;
  }

  if (!PlusAnythingFlag) {
    // Cards that another element's index file names go.
    op.SetMaximum(105);
    std::vector<char> other(found.size(), 0);
    for (int z = 1; z <= kIndexFileCount; ++z) {
      if (std::find(elements.begin(), elements.end(), z) != elements.end()) continue;
      bool missing = false;
      const std::vector<int32_t> list = IndexEntries(z, records, missing, problem);
      if (missing) return Pass::IndexFilesMissing;
      size_t q = 0;
      for (size_t i = 0; i < found.size() && q < list.size(); ++i) {
        while (q < list.size() && list[q] < found[i]) ++q;
        if (q < list.size() && list[q] == found[i]) other[i] = 1;
      }
      if (op.Step(z)) return Pass::Done;
    }
    size_t n = found.size();
    for (size_t i = found.size(); i-- > 0;)
      if (other[i]) {
        found[i] = found[n - 1];
        --n;
      }
    found.resize(n);
    if (found.empty()) {
      MsgBox("No phase was found: all contained other elements, too");
      return Pass::Done;
    }
  }

  // The cards listed in one batch over the open card file.
  op.SetMaximum(16384);
  Plat().SetStatusText(StatusPanel::Status, "Try to open database file: " + PdfDatabaseFile + " Please wait ...");
  const long s = long(found.size()) / 16384 + 1;
  std::vector<std::string> listed;
  listed.reserve(found.size());
  {
    CardFile file;
    for (size_t k = 0; k < found.size(); ++k) {
      // An entry names the first record of a card; one inside a card would list a line
      // without its name and formula.
      if (!file.StartsCard(found[k])) {
        size_t e = 0;
        while (e + 1 < lists.size() && !std::binary_search(lists[e].begin(), lists[e].end(), found[k])) ++e;
        problem = DamagedIndexFileText(elements[e], "entry " + std::to_string(found[k]) +
                                                        " points into the middle of a card");
        return Pass::IndexFilesMissing;
      }
      listed.push_back(CardResultLine(file, found[k]));
      if (op.Step(long(k + 1) / s)) return Pass::Done;
    }
  }
  ResultCount = static_cast<int32_t>(found.size());
  ResultRecords.ReDim(1, ResultCount);
  for (size_t k = 0; k < found.size(); ++k) ResultRecords(long(k) + 1) = found[k];
  lines = std::move(listed);
  return Pass::Done;
}

}  // namespace

std::vector<int32_t> CardsInAllLists(const std::vector<std::vector<int32_t>>& lists,
                                     const std::function<bool(long)>& step) {
  std::vector<int32_t> result;
  if (lists.empty()) return result;
  const std::vector<int32_t> pivot = Unique(lists[0]);
  std::vector<size_t> p(lists.size(), 0);
  const long s = long(pivot.size()) / 16384 + 1;
  for (size_t j = 0; j < pivot.size(); ++j) {
    const int32_t v = pivot[j];
    bool inAll = true;
    for (size_t k = 1; k < lists.size() && inAll; ++k) {
      const auto& list = lists[k];
      while (p[k] < list.size() && list[p[k]] < v) ++p[k];
      inAll = p[k] < list.size() && list[p[k]] == v;
    }
    if (inAll) result.push_back(v);
    if (Stop(step, long(j + 1) / s)) return {};
  }
  return result;
}

std::vector<int32_t> CardsInAnyList(const std::vector<std::vector<int32_t>>& lists,
                                    const std::function<bool(long)>& step) {
  size_t total = 0;
  for (const auto& l : lists) total += l.size();
  const long s = long(total) / 16384 + 1;
  std::vector<size_t> r(lists.size(), 0);
  std::vector<int32_t> result;
  for (;;) {
    // The smallest entry not yet listed; every list moves past it.
    bool any = false;
    int32_t smallest = 0;
    for (size_t k = 0; k < lists.size(); ++k)
      if (r[k] < lists[k].size() && (!any || lists[k][r[k]] < smallest)) {
        smallest = lists[k][r[k]];
        any = true;
      }
    if (!any) break;
    result.push_back(smallest);
    for (size_t k = 0; k < lists.size(); ++k)
      while (r[k] < lists[k].size() && lists[k][r[k]] == smallest) ++r[k];
    if ((result.size() & 255) == 0 && Stop(step, long(result.size()) / s)) return {};
  }
  return result;
}

std::vector<std::string> SearchIndexFiles() {
  std::vector<std::string> lines;
  std::vector<int16_t> selected;
  for (long k = 1; k <= ElementCount; ++k) selected.push_back(ElementList(k));
  try {
    std::string problem;
    while (OnePass(lines, problem) == Pass::IndexFilesMissing) {
      // The dialog says why it is shown: files not found, or the file that could not be read.
      IndexFilesChoice choice = IndexFilesChoice::Cancelled;
      if (RefdbHooks.ManageIndexFiles) choice = RefdbHooks.ManageIndexFiles(problem);
      else if (!problem.empty()) MsgBox(problem);
      UserAbort = true;
      Plat().SetStatusText(StatusPanel::Status, "Status");
      Plat().SetProgress(false, 0, 0);
      if (choice == IndexFilesChoice::Cancelled) return {};
      // Once more with every element the user selected.
      UserAbort = false;
      ElementCount = static_cast<int16_t>(selected.size());
      ElementList.ReDim(1, std::max<long>(1, ElementCount));
      for (size_t k = 0; k < selected.size(); ++k) ElementList(long(k) + 1) = selected[k];
    }
  } catch (const RefdbRefusal& e) {
    MsgBox(e.what());
    lines.clear();
  } catch (const std::exception& e) {
    ShowError("SearchIndexFiles", e);
    lines.clear();
  }
  if (lines.empty()) ResultCount = 0;
  return lines;
}

}  // namespace qv
