#include "refdb/ReferenceCards.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "common/RuntimeError.h"
#include "phases/MarkerList.h"
#include "phases/MarkerSet.h"
#include "platform/Platform.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/RefdbState.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

constexpr int kRecordLength = 80;

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string Columns(const std::string& record, int first, int last) {
  return record.substr(size_t(first - 1), size_t(last - first + 1));
}

// A card file gone or unreadable since the search that listed the card: one message.
void CardFileGone(const std::exception& e) {
  MsgBox("The card could not be read from " + PdfDatabaseFile + ": " + std::to_string(ErrNumber(e)) + " : " +
         ErrDescription(e));
}

void PrepareFreeSlot() {
  ++NMarkers;
  NewMarkerFlag = true;
  MarkerRecord& m = Markers(NMarkers);
  m = MarkerRecord{};
  m.DynamicCorrected = false;
  m.dMultiplier = "d*d";
  m.Source = MarkerSource;
  UserAbort = false;
  CardSlotFree = true;
}

int SelectedCount(const std::vector<int>& selected) { return static_cast<int>(selected.size()); }

}  // namespace

std::string PdfCardFileName() { return Drive_Pdf + Path_Pdf + "Pdf2.dat"; }

std::string DashedCardNumber(const std::string& number) {
  std::string n = number;
  n.resize(6, ' ');
  return n.substr(0, 2) + "-" + n.substr(2, 4);
}

std::string CrystalSystemText(char letter) {
  switch (letter) {
    case 'A': return "Triclinic";
    case 'M': return "Monoclinic";
    case 'O': return "Orthorhombic";
    case 'T': return "Tetragonal";
    case 'H': return "Hexagonal";
    case 'R': return "Rhombohedral";
    case 'C': return "Cubic";
    case 'X': return "Unknown";
    default: return "Undecoded";
  }
}

double CardFieldNumber(const std::string& field) {
  std::string s;
  for (char c : field)
    if (c != ' ') s += c;
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool any = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    any = digits() || any;
  }
  if (!any) return 0;
  size_t end = i;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits()) end = i;
  }
  const size_t start = s[0] == '+' ? 1 : 0;
  double v = 0;
  if (std::from_chars(s.data() + start, s.data() + end, v).ec != std::errc{}) return 0;
  return v;
}

int32_t CardFileRecordCount(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<int32_t>(std::min<int64_t>(st.st_size / kRecordLength, INT32_MAX));
}

CardFile::CardFile() { Open(PdfCardFileName()); }
CardFile::CardFile(const std::string& name) { Open(name); }

void CardFile::Open(const std::string& name) {
  PdfDatabaseFile = name;
  fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) Raise(errno == EACCES ? ErrPermissionDenied : ErrFileNotFound);
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    Raise(ErrFileNotFound);
  }
  records_ = static_cast<int32_t>(std::min<int64_t>(st.st_size / kRecordLength, INT32_MAX));
  PdfRecordCount = records_;
  // Records followed by line ends (81 or 82 bytes each) are not the card file's records.
  char head[kRecordLength + 2];
  const auto n = ::pread(fd_, head, sizeof head, 0);
  if (n > kRecordLength && (head[kRecordLength] == '\r' || head[kRecordLength] == '\n')) {
    ::close(fd_);
    fd_ = -1;
    PdfRecordCount = 0;
    throw RefdbRefusal("The card file " + name +
                       " is damaged: its records end in line ends, not 80 characters each without separators.");
  }
}

CardFile::~CardFile() {
  if (fd_ >= 0) ::close(fd_);
}

const char* CardFile::RecordData(int32_t r) {
  if (r < 1 || r > records_) Raise(ErrBadFileName, "Bad record number");
  if (blockStart_ < 0 || r < blockStart_ || r >= blockStart_ + blockRecords_) {
    constexpr int32_t kBlock = 512;  // records per read
    blockStart_ = r;
    blockRecords_ = std::min<int32_t>(kBlock, records_ - r + 1);
    block_.resize(size_t(blockRecords_) * kRecordLength);
    const int64_t offset = int64_t(r - 1) * kRecordLength;
    size_t got = 0;
    while (got < block_.size()) {
      const auto n = ::pread(fd_, block_.data() + got, block_.size() - got, offset + int64_t(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += size_t(n);
    }
    if (got < block_.size()) {
      // The file was shortened since it was opened.
      blockStart_ = -1;
      Raise(ErrInputPastEnd);
    }
  }
  return block_.data() + size_t(r - blockStart_) * kRecordLength;
}

std::string CardFile::Record(int32_t r) { return std::string(RecordData(r), kRecordLength); }

void CardFile::WalkCard(int32_t first) {
  CardFirstRecord = first;
  CardNumber.assign(RecordData(first) + 72, 6);
  CardLastRecord = first;
  while (CardLastRecord + 1 <= records_ && std::memcmp(RecordData(CardLastRecord + 1) + 72, CardNumber.data(), 6) == 0)
    ++CardLastRecord;
}

bool CardFile::StartsCard(int32_t r) {
  if (r <= 1) return true;
  const std::string before(RecordData(r - 1) + 72, 6);
  return std::memcmp(RecordData(r) + 72, before.data(), 6) != 0;
}

std::string CardResultLine(CardFile& file, int32_t first) {
  const char letter = file.RecordData(first)[78];
  file.WalkCard(first);
  std::string name, formula;
  for (int32_t r = CardFirstRecord; r <= CardLastRecord; ++r) {
    const char* record = file.RecordData(r);
    if (record[79] == '6') name = Trim(std::string(record, 67));
    if (record[79] == '7') formula = Trim(std::string(record, 67));
  }
  return DashedCardNumber(CardNumber) + " " + name + " : " + formula + " : " + CrystalSystemText(letter);
}

std::string CardResultLine(int32_t first) {
  CardFile file;
  return CardResultLine(file, first);
}

int32_t ConvStr6ToLong(const std::string& text) {
  int32_t v = 0;
  for (size_t i = 0; i < 6; ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    v = 10 * v + (c >= '0' && c <= '9' ? c - '0' : 0);
  }
  return v;
}

namespace {

// The probe loop: an interpolation search that takes the file to be sorted by number.
int32_t InterpolatedCardRecord(CardFile& file, const std::string& number, int* probes) {
  const int32_t n = file.Records();
  auto numberAt = [&](int32_t r) { return std::string(file.RecordData(r) + 72, 6); };
  // The first record of the card that record m belongs to.
  auto firstOf = [&](int32_t m) {
    while (m > 1 && numberAt(m - 1) == number) --m;
    return m;
  };
  const int64_t T = ConvStr6ToLong(number);
  int32_t hi = n, lo = 1;
  std::string at = numberAt(hi);
  if (at == number) return firstOf(hi);
  int64_t vhi = ConvStr6ToLong(at);
  at = numberAt(lo);
  if (at == number) return lo;
  int64_t vlo = ConvStr6ToLong(at);
  // A number outside the first and last card lies between no pair of cards.
  if (T < vlo || T > vhi) return 0;
  while (hi > lo + 1) {
    Plat().SetStatusText(StatusPanel::Status, "Searching record " + number);
    DoEvents();
    // The probe keeps strictly inside the bracket, and equal bracket values take the middle.
    int64_t p;
    if (vhi > vlo) {
      const double q = double(hi) - double(vhi - T) / double(vhi - vlo) * double(hi - lo);
      p = std::llround(std::nearbyint(q));
    } else {
      p = lo + (hi - lo) / 2;
    }
    p = std::clamp<int64_t>(p, lo + 1, hi - 1);
    if (probes) ++*probes;
    at = numberAt(int32_t(p));
    CardNumber = at;
    const int64_t v = ConvStr6ToLong(at);
    if (at == number) return firstOf(int32_t(p));
    if (T < v) {
      vhi = v;
      int32_t r = int32_t(p);
      while (r > 1 && numberAt(r - 1) == at) --r;
      hi = r;
    } else {
      vlo = v;
      int32_t r = int32_t(p);
      while (r < n && numberAt(r + 1) == at) ++r;
      lo = r;
    }
  }
  return 0;
}

}  // namespace

int32_t FindCardRecord(CardFile& file, const std::string& number, int* probes) {
  const int32_t n = file.Records();
  if (probes) *probes = 0;
  if (n < 1) return 0;
  if (const int32_t m = InterpolatedCardRecord(file, number, probes)) return m;
  // Not where a file sorted by number holds it: a copy of the database that is not sorted
  // still holds the card somewhere. One pass over the file finds its first record.
  if (number.size() != 6) return 0;
  Plat().SetStatusText(StatusPanel::Status, "Searching record " + number);
  DoEvents();
  for (int32_t r = 1; r <= n; ++r)
    if (std::memcmp(file.RecordData(r) + 72, number.data(), 6) == 0) return r;
  return 0;
}

std::vector<std::string> SearchCardNumber(std::string& name, std::string& formula) {
  const std::string number = RequestedCardNumber;
  std::vector<std::string> lines;
  try {
    CardFile file(PdfCardFileName());
    if (file.Records() < 1) {
      MsgBox("Illegal data file with zero length");
      ErrorOccurred = true;
      return {};
    }
    int32_t m = FindCardRecord(file, number);
    if (m == 0) {
      MsgBox("The requested Pattern (" + number + ") is not found in the database");
      Plat().SetStatusText(StatusPanel::Status, "Status");
      ErrorOccurred = true;
      return {};
    }
    file.WalkCard(m);
    char letter = ' ';
    std::string cardName, cardFormula;
    for (int32_t r = CardFirstRecord; r <= CardLastRecord; ++r) {
      const std::string record = file.Record(r);
      CardNumber = Columns(record, 73, 78);
      letter = record[78];
      switch (record[79]) {
        case '7':
          cardFormula = Columns(record, 1, 67);
          if (record[69] != ' ') {
            const char last = record[66];
            const bool isLetter = (last >= 'A' && last <= 'Z') || (last >= 'a' && last <= 'z');
            MsgBox("Continuation of formula occured in record: " + std::to_string(r) +
                   (isLetter ? "   Last Char is letter=" + std::string(1, last) : "   but non-letter is last"));
          }
          break;
        case '6':
          cardName = Columns(record, 1, 67);
          break;
        case 'I': {
          const std::string field = Columns(record, 1, 7);
          if (!(static_cast<float>(CardFieldNumber(field)) > 0))
            MsgBox("Unexpected value for d-spacing in Pdf-file: " + field);
          break;
        }
        default:
          break;
      }
    }
    name = Trim(cardName);
    formula = Trim(cardFormula);
    lines.push_back(DashedCardNumber(CardNumber) + " " + name + ": " + formula + " : " + std::string(1, letter));
    ResultRecords.ReDim(1, 1);
    ResultRecords(1) = CardFirstRecord;
    ResultCount = 1;
    return lines;
  } catch (const RefdbRefusal& e) {
    MsgBox(e.what());
  } catch (const std::exception& e) {
    MsgBox("Error in Opening Database " + PdfCardFileName() + "  Error number: " + std::to_string(ErrNumber(e)) +
           " : " + ErrDescription(e));
  }
  ErrorOccurred = true;
  return {};
}

bool ShowCardDetails(int16_t index, CardDetails& details) {
  try {
    CardFirstRecord = ResultRecords(index);
    CardFile file;
    const std::string head = file.Record(CardFirstRecord);
    file.WalkCard(CardFirstRecord);
    CardDetails d;
    d.Quality = Columns(head, 72, 72);
    d.Number = CardNumber;
    for (int32_t r = CardFirstRecord; r <= CardLastRecord; ++r) {
      const std::string record = file.Record(r);
      switch (record[79]) {
        case '6': d.CompoundName = Columns(record, 1, 67); break;
        case '7': d.ChemicalFormula = Columns(record, 1, 67); break;
        case '1':
          d.Cell = {Columns(record, 1, 9),   Columns(record, 10, 18), Columns(record, 19, 27),
                    Columns(record, 28, 35), Columns(record, 36, 43), Columns(record, 44, 51)};
          break;
        case '3':
          d.SG = Columns(record, 1, 8);
          d.DensityMeas = Columns(record, 30, 35);
          d.DensityCalc = Columns(record, 38, 43);
          break;
        case 'A':
          d.Pearson = Columns(record, 1, 9);
          d.OtherStructInf = Columns(record, 18, 67);
          break;
        case 'F': d.Measuredd_Max = Columns(record, 33, 37); break;
        default: break;
      }
    }
    details = d;
    return true;
  } catch (const RefdbRefusal& e) {
    MsgBox(e.what());
  } catch (const std::exception& e) {
    CardFileGone(e);
  }
  return false;
}

void OrderByFirstArray(std::vector<float>& keys, std::vector<float>& values, int16_t n) {
  for (int i = 1; i <= n; ++i) {
    float hk = keys[size_t(i)], hv = values[size_t(i)];
    for (int j = i + 1; j <= n; ++j)
      if (hk < keys[size_t(j)]) {
        std::swap(hk, keys[size_t(j)]);
        std::swap(hv, values[size_t(j)]);
      }
    keys[size_t(i)] = hk;
    values[size_t(i)] = hv;
  }
}

bool ThreeStrongestLines(int peakListLines, std::array<std::string, 3>& d, std::array<std::string, 3>& intensity) {
  if (!NetExistFlag || peakListLines <= 2) return false;
  const double L = CurrentPictureInfo.ExperimentalInfo.Llambda;
  const double R = CurrentPictureInfo.ScannerResolution;
  if (!(R != 0) || !(PeakMaxIntensity != 0)) return false;
  std::vector<float> I(4, 0.f), D(4, 0.f);
  const long peaks = std::min<long>(IdentifiedPeakCount, PeakTable.UBound() / 3);
  for (long k = 1; k <= peaks; ++k) {
    const double radius = PeakTable(3 * k - 1);
    if (!(radius != 0)) return false;
    const float i = static_cast<float>(100 * PeakHeights(3 * k - 1) / PeakMaxIntensity);
    const float dk = static_cast<float>(L / (radius / R * 25.4));
    for (int s = 1; s <= 3; ++s)
      if (I[size_t(s)] <= i) {
        for (int t = 3; t > s; --t) {
          I[size_t(t)] = I[size_t(t - 1)];
          D[size_t(t)] = D[size_t(t - 1)];
        }
        I[size_t(s)] = i;
        D[size_t(s)] = dk;
        break;
      }
  }
  OrderByFirstArray(I, D, 3);
  for (int s = 1; s <= 3; ++s) {
    d[size_t(s - 1)] = FormatNumber(D[size_t(s)], "###0.000");
    intensity[size_t(s - 1)] = FormatNumber(I[size_t(s)], "###0.");
  }
  return true;
}

void ReadCardToMarker(int16_t index) {
  MarkerRecord& m = Markers(NMarkers);
  m.DIndexMin = 1;
  m.DIndexMax = 0;
  ResizePhaseArrays(m, 1);
  m.MaxLineIntensity = 0;
  try {
    CardFirstRecord = ResultRecords(index);
    CardFile file;
    const std::string head = file.Record(CardFirstRecord);
    const char letter = head[78];
    file.WalkCard(CardFirstRecord);
    const bool report = PrintMarkerToDocumentFlag;
    if (report) {
      LoadNewDoc();
      ReportText("\r\nCard: " + DashedCardNumber(CardNumber));
    }
    // A card without a name or formula record is taken as one whose record is blank.
    std::string name, formula;
    const auto& info = CurrentPictureInfo;
    bool full = false;  // the marker holds as many lines as a marker can: the rest of the card is left
    for (int32_t r = CardFirstRecord; r <= CardLastRecord && !full; ++r) {
      const std::string record = file.Record(r);
      switch (record[79]) {
        case '7':
          formula = Trim(Columns(record, 1, 67));
          if (report) ReportText("\r\n  ChemicalFormula : " + Columns(record, 1, 67));
          break;
        case '6':
          name = Trim(Columns(record, 1, 67));
          if (report) ReportText("\r\n  CompoundName : " + Columns(record, 1, 67));
          break;
        case '1':
          if (report)
            ReportText("\r\n  Cell parameters : a=" + Columns(record, 1, 9) + "  b=" + Columns(record, 10, 18) +
                       "  c=" + Columns(record, 19, 27) + "  alpha=" + Columns(record, 28, 35) +
                       "  beta=" + Columns(record, 36, 43) + "  gamma=" + Columns(record, 44, 51));
          break;
        case 'I':
          for (int g = 0; g < 3; ++g) {
            const int s = 1 + 23 * g;
            const std::string dField = Columns(record, s, s + 6);
            const float d = static_cast<float>(CardFieldNumber(dField));
            if (!(d > 0)) {
              if (g == 0) MsgBox("Unexpected value for d-spacing in Pdf-file: " + dField);
              continue;
            }
            if (m.DIndexMax >= kMaxMarkerLines) {
              MsgBox("More than " + std::to_string(kMaxMarkerLines) + " lines; excess is neglected");
              full = true;
              break;
            }
            const std::string shortName = formula.size() > name.size() && !name.empty() ? name : formula;
            const auto n = static_cast<int16_t>(m.DIndexMax + 1);
            ResizePhaseArrays(m, n);
            m.DIndexMax = n;
            m.d(n) = d;
            m.Q1pernm(n) = 62.8318530717958 / m.d(n);
            m.Position(n) = LinePlaceFromQ1pernm(m.Q1pernm(n), info.ExperimentalInfo.Llambda, info.ScannerResolution,
                                              info.ExperimentalInfo.LambdaA);
            m.Intensity(n) = CardFieldNumber(Columns(record, s + 7, s + 9));
            m.Label(n) = "(" + Columns(record, s + 11, s + 13) + " " + Columns(record, s + 14, s + 16) + " " +
                         Columns(record, s + 17, s + 19) + ") : " + shortName;
            if (!(m.MaxLineIntensity >= m.Intensity(n))) m.MaxLineIntensity = m.Intensity(n);
            if (report)
              ReportText("\r\n" + m.Label(n) + "  d=" + FormatNumber(d, "###0.0000") + (g == 1 ? " : " : " I=") +
                         NumText(m.Intensity(n)));
          }
          break;
        default:
          break;
      }
    }
    const std::string shortName = formula.size() > name.size() ? name : formula;
    m.Name = shortName + "_" + std::string(1, letter) + "_Pdf" + DashedCardNumber(CardNumber);
    MarkerProperties(NMarkers).Legend = m.Name;
    for (long k = 1; k < NMarkers; ++k)
      if (Markers(k).Name == m.Name) {
        UserAbort = true;
        break;
      }
  } catch (const RefdbRefusal& e) {
    MsgBox(e.what());
    UserAbort = true;
  } catch (const std::exception& e) {
    // The card file moved or became unreadable since the search: the slot stays free.
    CardFileGone(e);
    UserAbort = true;
  }
}

bool ReadToMarker(const std::vector<int>& selected, const std::function<void()>& update) {
  try {
    if (NMarkers == 0) {
      ProjectChanged = true;
      MarkersFromProject = false;
      PrepareFreeSlot();
    }
    if (SelectedCount(selected) == 0) {
      MsgBox("Please select at least one phase");
      UserAbort = true;
      return false;
    }
    if (!CardSlotFree) {
      MsgBox("Maximum number of phases is " + std::to_string(kMaxMarkers));
      return true;
    }
    // A card refused before in this window leaves the slot free for this one.
    UserAbort = false;
    for (int j : selected) ReadCardToMarker(static_cast<int16_t>(j + 1));
    if (UserAbort) {
      Plat().SetStatusText(StatusPanel::Status, "Operation terminated by User");
      Plat().ShowCancelPanel(false);
      return true;
    }
    CardSlotFree = false;
    if (update) update();
    if (NMarkers >= kMaxMarkers) MsgBox("Maximum number of phases is " + std::to_string(kMaxMarkers));
    else PrepareFreeSlot();
    return true;
  } catch (const std::exception& e) {
    ShowError("CmdReadToMarker_Click", e);
    return false;
  }
}

bool ReadToMarkerQuit(const std::vector<int>& selected) {
  try {
    if (!CardSlotFree) return true;  // every slot in use: nothing to read into
    if (SelectedCount(selected) == 0) {
      MsgBox("Please select at least one phase");
      UserAbort = true;
      return false;
    }
    UserAbort = false;
    for (int j : selected) ReadCardToMarker(static_cast<int16_t>(j + 1));
    CardSlotFree = UserAbort;  // a refused card leaves the slot to be discarded
    return true;
  } catch (const std::exception& e) {
    ShowError("CmdReadToMarkerQuit_Click", e);
    return false;
  }
}

int16_t MarkersInUse() { return static_cast<int16_t>(CardSlotFree && NMarkers >= 1 ? NMarkers - 1 : NMarkers); }

void DeleteMarkerFromReferenceWindow(int16_t index) {
  try {
    if (CardSlotFree && NMarkers >= 1) {
      Markers(NMarkers) = MarkerRecord{};
      --NMarkers;
    }
    CardSlotFree = false;
    if (index == 0) ClearAllMarker();
    else DeleteIndividual(index);
    if (NMarkers < kMaxMarkers) PrepareFreeSlot();
  } catch (const std::exception& e) {
    ShowError("mnuMarkerDeleteIndividual_Click", e);
  }
}

bool FillMarkerFromReferenceWindow(const std::function<void()>& showWindow) {
  // The window is already waiting for a choice into a slot of its own: the slot just
  // added is not wanted (it would stay behind empty when the window is left).
  static bool waiting = false;
  if (waiting) {
    UserAbort = true;
    return false;
  }
  struct Waiting {
    Waiting() { waiting = true; }
    ~Waiting() { waiting = false; }
  } w;
  CardSlotFree = true;
  UserAbort = false;
  if (showWindow) showWindow();
  if (!CardSlotFree) {
    // The last card read filled the last slot: nothing is discarded.
    UserAbort = false;
    return true;
  }
  CardSlotFree = false;
  UserAbort = true;  // the free slot is discarded by the marker set
  return false;
}

void AddMarkerFromReferenceDatabase(const std::function<void()>& onceTaken) {
  UserAbort = false;
  ErrorOccurred = false;
  const int64_t reportsBefore = ReportTextCount;
  MarkerAddFrom("Pdf", "", onceTaken);
  // The report written in this visit (the cards', the search's) comes to the front; a
  // visit that wrote none leaves the documents where they are.
  if (ReportTextCount != reportsBefore && NDocuments >= 1) DocumentWindows().ShowDocument(NDocuments);
}

void MarkerAddPdf() {
  try {
    ChartActive = true;
    // A selection of background points still open ends as its Cancel does once a card is
    // taken as the marker, before it is drawn: the search window left without one leaves it
    // waiting with its points.
    AddMarkerFromReferenceDatabase([] {
      if (EndBackgroundSelection) EndBackgroundSelection();
    });
  } catch (const std::exception& e) {
    ShowError("mnuMarkerAddPdf_Click", e);
  }
}

void InstallReferenceCardSource() {
  auto before = FillMarkerFromSource;
  FillMarkerFromSource = [before](const std::string& source, const std::string& name) {
    if (source == "Pdf") return FillMarkerFromReferenceWindow(ShowReferenceWindowModal);
    if (before) return before(source, name);
    MsgBox("Unexpected value of MarkerSource : " + source + "\r\n" + InformDeveloperText);
    ErrorOccurred = true;
    return false;
  };
}

}  // namespace qv
