#include "refdb/IndexFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/CommonState.h"
#include "common/FileNames.h"
#include "common/LongOperation.h"
#include "common/Messages.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "options/Settings.h"
#include "platform/Platform.h"
#include "refdb/ReferenceCards.h"
#include "state/OptionsState.h"
#include "state/RefdbState.h"
#include "state/StartupSettings.h"

namespace qv {

namespace {

constexpr int kRecordLength = 80;
constexpr const char* kSymbols[] = {
    "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",  "Cl",
    "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se", "Br",
    "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",
    "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu",
    "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr"};
constexpr int kLastSymbol = 103;

bool Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The atomic number of a two-character symbol ("Al", "C "), 0 when none; a table over the
// 52 x 53 letter pairs.
int16_t SymbolNumber(char a, char b) {
  static const auto table = [] {
    std::vector<int16_t> t(128 * 128, 0);
    auto put = [&](const char* s, int z) {
      const char second = s[1] ? s[1] : ' ';
      t[size_t(s[0]) * 128 + size_t(second)] = int16_t(z);
    };
    for (int z = 1; z <= kLastSymbol; ++z) put(kSymbols[z], z);
    put("D", 1);
    return t;
  }();
  const auto ua = static_cast<unsigned char>(a), ub = static_cast<unsigned char>(b);
  if (ua >= 128 || ub >= 128) return 0;
  return table[size_t(ua) * 128 + ub];
}

void WriteInt32(char* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  p[0] = char(u & 0xff);
  p[1] = char((u >> 8) & 0xff);
  p[2] = char((u >> 16) & 0xff);
  p[3] = char((u >> 24) & 0xff);
}

int32_t ReadInt32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

std::string IndexFolder() { return Drive_PdfIndex + Path_PdfIndex; }

// Writes a whole file in one go; 0, or the errno of the step that failed.
int WriteWholeFile(const std::string& name, const std::vector<char>& bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  size_t done = 0;
  while (done < bytes.size()) {
    const auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      ::close(fd);
      return error;
    }
    done += size_t(n);
  }
  if (::close(fd) != 0) return errno;
  return 0;
}

// Why the file standing at index file z's place cannot be replaced by a new one: a folder
// (or anything else that is no file) of that name; empty when the place is free or holds a
// file (a link is replaced, not followed).
std::string PlaceProblem(int z) {
  struct stat st {};
  if (::lstat(IndexFileName(z).c_str(), &st) != 0) return errno == ENOENT ? std::string() : std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  return {};
}

std::string NotReplacedText(int z, const std::string& why, const std::string& after) {
  return "The index file " + IndexFileName(z) + " cannot be replaced (" + why + "). " + after;
}

constexpr const char* kLegalCopy =
    "You do not seem to have a legal copy of the Pdf2 database (JCPDS cards). If you have it legally, please select "
    "the directory that contains it";

}  // namespace

const char* ElementSymbol(int z) { return z >= 1 && z <= kLastSymbol ? kSymbols[z] : ""; }

bool IsLetter(const std::string& text) { return !text.empty() && Letter(text[0]); }

int16_t ElementNumberFromSymbol(const std::string& text, int16_t position, int16_t end) {
  char a = ' ', b = ' ';
  const auto at = [&](int p) { return p >= 1 && size_t(p) <= text.size() ? text[size_t(p - 1)] : ' '; };
  if (Letter(at(position))) a = at(position);
  if (position < end && Letter(at(position + 1))) b = at(position + 1);
  if (a == ' ') return 0;
  return SymbolNumber(a, b);
}

int16_t NextWordStart(const std::string& text, int16_t position, int16_t end) {
  if (position > end) return int16_t(position + 1);
  const auto at = [&](int p) { return size_t(p) <= text.size() ? text[size_t(p - 1)] : ' '; };
  for (int i = position; i <= end; ++i)
    if (at(i) == ' ' && i < end && at(i + 1) != ' ') return int16_t(i + 1);
  return int16_t(end + 2);
}

std::vector<int16_t> FormulaElements(const std::string& formula) {
  std::vector<int16_t> list;
  constexpr int16_t kEnd = 67;
  int16_t p = 1;
  while (p <= kEnd) {
    const int16_t z = ElementNumberFromSymbol(formula, p, kEnd);
    if (z > 0 && std::find(list.begin(), list.end(), z) == list.end()) list.push_back(z);
    p = NextWordStart(formula, p, kEnd);
  }
  return list;
}

std::string IndexFileName(int z) {
  char name[16];
  std::snprintf(name, sizeof name, "QV%03d.ind", z);
  return IndexFolder() + name;
}

std::string DamagedIndexFileText(int z, const std::string& why) {
  return "The index file " + IndexFileName(z) + " is damaged (" + why +
         "). Please locate the index files or generate new ones.";
}

std::vector<int32_t> ReadIndexFile(int z, int32_t records, IndexFileState& state) {
  state = IndexFileState::Read;
  const std::string name = IndexFileName(z);
  const auto unreadable = [&](int error) {
    throw RefdbRefusal("The index file " + name + " cannot be read (" + std::strerror(error) +
                       "). Please locate the index files or generate new ones.");
  };
  // Not blocking: a pipe in the file's place is refused, never waited on.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT) unreadable(errno);
    state = IndexFileState::Missing;
    return {};
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) unreadable(errno);
  if (!S_ISREG(st.st_mode)) unreadable(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  if (st.st_size == 0) {
    state = IndexFileState::Empty;
    return {};
  }
  auto damaged = [&](const std::string& why) { throw RefdbRefusal(DamagedIndexFileText(z, why)); };
  if (st.st_size < 8 || st.st_size % 8 != 0) damaged("its length is not a whole number of records");
  std::vector<char> bytes(size_t(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const auto n = ::pread(fd, bytes.data() + got, bytes.size() - got, off_t(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) unreadable(errno);
    if (n == 0) break;
    got += size_t(n);
  }
  if (got < bytes.size()) damaged("it ends early");
  const int32_t n = ReadInt32(bytes.data());
  if (n != ReadInt32(bytes.data() + 4)) damaged("its header fields differ");
  if (n < 1 || int64_t(n) * 8 != st.st_size) damaged("its length is not 8 x its header");
  std::vector<int32_t> first(size_t(n - 1));
  int32_t previous = 0;
  for (int32_t j = 0; j < n - 1; ++j) {
    const int32_t f = ReadInt32(bytes.data() + 8 * size_t(j + 1));
    if (f < 1 || f > records) damaged("an entry lies outside the card file");
    if (f < previous) damaged("its entries descend");
    first[size_t(j)] = previous = f;
  }
  return first;
}

bool PdfIndexFilesExist() {
  try {
    struct stat st {};
    return ::stat(IndexFileName(8).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size != 0;
  } catch (...) {
    return false;
  }
}

namespace {

// The database folder as the settings last saved hold it.
std::string SavedPdfFolder() {
  std::string folder;
  for (const char* name : {"Drive_Pdf", "Path_Pdf"})
    if (const StartupKey* k = FindStartupKey(name))
      folder += Plat().GetSetting(kSettingsApp, kSettingsSection, k->writtenKey, "");
  return folder;
}

}  // namespace

bool BuildPdfIndexFiles() {
  std::vector<std::string> temporaries;
  auto removeTemporaries = [&] {
    for (const auto& t : temporaries) std::remove(t.c_str());
    temporaries.clear();
  };
  // A card file located by the user moves the database folder of the settings, where the
  // options window (offered when the index folder is missing) shows it; a build that does not
  // complete puts the folder back, unless the options window changed it meanwhile, or its OK
  // saved it with the settings (the folder is then the user's, as the next start reads it).
  struct LocatedFolder {
    std::string drive = Drive_Pdf, path = Path_Pdf, movedDrive, movedPath, savedWhenMoved;
    bool moved = false, completed = false;
    ~LocatedFolder() {
      if (!moved || completed || Drive_Pdf != movedDrive || Path_Pdf != movedPath) return;
      const std::string saved = SavedPdfFolder();
      if (saved != savedWhenMoved && saved == movedDrive + movedPath) return;
      Drive_Pdf = drive;
      Path_Pdf = path;
    }
  } located;
  try {
    // The card file, located by the user when it is not where the settings say.
    std::unique_ptr<CardFile> file;
    try {
      file = std::make_unique<CardFile>();
    } catch (const RefdbRefusal&) {
      throw;
    } catch (const std::exception&) {
      MsgBox(kLegalCopy);
      FileDialogRequest request;
      request.title = "Open Pdf2 database ... ";
      request.filter = "All Files (*.*)|*.*";
      request.fileMustExist = true;
      request.fileName = PdfCardFileName();
      const FileDialogResult chosen = Plat().FileDialog(request);
      if (chosen.cancelled) return false;  // nothing touched
      file = std::make_unique<CardFile>(chosen.fileName);
      // The folder of a card file chosen and taken becomes the default; one refused leaves it.
      FollowFolderOf(chosen.fileName, Drive_Pdf, Path_Pdf);
      located.moved = true;
      located.movedDrive = Drive_Pdf;
      located.movedPath = Path_Pdf;
      located.savedWhenMoved = SavedPdfFolder();
    }
    // The index folder, corrected in the options window or given up.
    while (!FolderExists(IndexFolder())) {
      const MsgResult answer = MsgBox("Select Drive and Path for PdfIndex. Last saved default: " + Drive_PdfIndex +
                                          Path_PdfIndex + " seems NOT to exist",
                                      MsgButtons::OKCancel);
      if (answer != MsgResult::OK || !RefdbHooks.ShowOptionsAndWait) return false;
      RefdbHooks.ShowOptionsAndWait();
    }

    // One pass over the card file. The formula records of the card being read wait until
    // its last record is known.
    const int32_t records = file->Records();
    std::vector<std::vector<int32_t>> entries(kIndexFileCount + 1);
    LongOperation op("Building Index files", 16384);
    Plat().SetStatusText(StatusPanel::Status,
                         "Building Index files (Only done once during the first run. [It may take 5-30 minutes]) ... "
                         "Please wait..");
    const int32_t step = records / 16384 + 1;
    int32_t cardFirst = 1;
    std::vector<std::vector<int16_t>> pending;
    auto flush = [&](int32_t last) {
      for (const auto& elements : pending)
        for (int16_t z : elements) {
          entries[size_t(z)].push_back(cardFirst);
          entries[size_t(z)].push_back(last);
        }
      pending.clear();
    };
    char number[6] = {};
    for (int32_t r = 1; r <= records; ++r) {
      const char* record = file->RecordData(r);
      if (r == 1 || std::memcmp(record + 72, number, 6) != 0) {
        flush(r - 1);
        cardFirst = r;
        std::memcpy(number, record + 72, 6);
      }
      if (record[79] == '7') {
        std::vector<int16_t> elements = FormulaElements(std::string(record, 67));
        if (!elements.empty()) pending.push_back(std::move(elements));
      }
      if (op.Step(r / step)) {
        if (MsgBox("Are you sure you want to interrupt building the index files (and restart later)?",
                   MsgButtons::YesNo) == MsgResult::Yes)
          return false;  // the old set stays as it was
        UserAbort = false;
      }
    }
    flush(records);
    file.reset();

    // Every file complete beside the old one, then the set replaced.
    for (int z = 1; z <= kIndexFileCount; ++z) {
      const auto& e = entries[size_t(z)];
      const int32_t n = int32_t(e.size() / 2) + 1;
      std::vector<char> bytes(size_t(n) * 8);
      WriteInt32(bytes.data(), n);
      WriteInt32(bytes.data() + 4, n);
      for (size_t k = 0; k < e.size(); ++k) WriteInt32(bytes.data() + 8 + 4 * k, e[k]);
      const std::string temporary = IndexFileName(z) + ".new";
      temporaries.push_back(temporary);
      if (const int error = WriteWholeFile(temporary, bytes); error != 0) {
        removeTemporaries();
        MsgBox("The index file " + temporary + " cannot be written (" + std::strerror(error) +
               "). No index file was changed.");
        return false;
      }
    }
    // A place that no file can take (a folder of the file's name) is found before any file
    // is replaced, so that the set is never left half old, half new.
    for (int z = 1; z <= kIndexFileCount; ++z)
      if (const std::string why = PlaceProblem(z); !why.empty()) {
        removeTemporaries();
        MsgBox(NotReplacedText(z, why,
                               "No index file was changed. Remove or rename what stands in its place, then generate "
                               "the index files again."));
        return false;
      }
    for (int z = 1; z <= kIndexFileCount; ++z)
      if (std::rename(temporaries[size_t(z - 1)].c_str(), IndexFileName(z).c_str()) != 0) {
        const int error = errno;
        removeTemporaries();
        MsgBox(NotReplacedText(z, std::strerror(error),
                               z == 1 ? std::string("No index file was changed.")
                                      : "The index files before it were replaced; generate the index files again "
                                        "once the cause is removed."));
        return false;
      }
    temporaries.clear();
    located.completed = true;
    MsgBox("Index generation completed");
    return true;
  } catch (const RefdbRefusal& e) {
    removeTemporaries();
    MsgBox(e.what());
  } catch (const std::exception& e) {
    removeTemporaries();
    ShowError("BuildPdfIndexFiles", e);
  }
  return false;
}

}  // namespace qv
