#include "refdb/ReferenceCards.h"

#include <charconv>
#include <cmath>
#include <fstream>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "common/RuntimeError.h"
#include "phases/MarkerList.h"
#include "phases/MarkerSet.h"
#include "platform/Platform.h"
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
constexpr const char* kNoDatabase =
    "You do not seem to have a legal copy of the Pdf2 database (JCPDS cards). If you have it legally, please select "
    "the directory that contains it (or insert CD if necessary)!";

// Whether Markers(NMarkers) is the free slot that the next card fills while the search
// window is open; false once every slot holds a marker in use.
bool gFreeSlot = false;

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string Columns(const std::string& record, int first, int last) {
  return record.substr(size_t(first - 1), size_t(last - first + 1));
}

std::string DashedCardNumber(const std::string& number) {
  return number.substr(0, 2) + "-" + number.substr(2, 4);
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

void PrepareFreeSlot() {
  ++NMarkers;
  NewMarkerFlag = true;
  MarkerRecord& m = Markers(NMarkers);
  m = MarkerRecord{};
  m.DynamicCorrected = false;
  m.dMultiplier = "d*d";
  m.Source = MarkerSource;
  UserAbort = false;
  gFreeSlot = true;
}

int SelectedCount(const std::vector<int>& selected) { return static_cast<int>(selected.size()); }

}  // namespace

struct CardFile::Impl {
  std::ifstream in;
};

std::string PdfCardFileName() { return Drive_Pdf + Path_Pdf + "Pdf2.dat"; }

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

CardFile::CardFile() : impl_(new Impl) {
  PdfDatabaseFile = PdfCardFileName();
  impl_->in.open(PdfDatabaseFile, std::ios::binary);
  if (!impl_->in) {
    delete impl_;
    Raise(ErrFileNotFound);
  }
  impl_->in.seekg(0, std::ios::end);
  const auto size = static_cast<double>(impl_->in.tellg());
  PdfRecordCount = static_cast<int32_t>(std::nearbyint(size / kRecordLength));
}

CardFile::~CardFile() { delete impl_; }

std::string CardFile::Record(int32_t r) {
  if (r < 1 || r > PdfRecordCount) Raise(ErrBadFileName, "Bad record number");
  std::string record(kRecordLength, ' ');
  impl_->in.clear();
  impl_->in.seekg(std::streamoff(r - 1) * kRecordLength);
  impl_->in.read(record.data(), kRecordLength);
  return record;  // a short last record reads as blanks beyond its end
}

void CardFile::WalkCard(int32_t first) {
  CardFirstRecord = first;
  CardNumber = Columns(Record(first), 73, 78);
  CardLastRecord = first;
  while (CardLastRecord + 1 <= PdfRecordCount && Columns(Record(CardLastRecord + 1), 73, 78) == CardNumber)
    ++CardLastRecord;
}

std::string CardResultLine(int32_t first) {
  CardFile file;
  const char letter = file.Record(first)[78];
  file.WalkCard(first);
  std::string name, formula;
  for (int32_t r = CardFirstRecord; r <= CardLastRecord; ++r) {
    const std::string record = file.Record(r);
    if (record[79] == '6') name = Trim(Columns(record, 1, 67));
    if (record[79] == '7') formula = Trim(Columns(record, 1, 67));
  }
  return DashedCardNumber(CardNumber) + " " + name + " : " + formula + " : " + CrystalSystemText(letter);
}

std::vector<std::string> SearchCardNumber(const std::string& number) {
  ResultCount = 0;
  try {
    int32_t found = 0;
    {
      CardFile file;
      if (PdfRecordCount < 1) {
        MsgBox(kNoDatabase);
        return {};
      }
      for (int32_t r = 1; r <= PdfRecordCount && found == 0; ++r)
        if (Columns(file.Record(r), 73, 78) == number) found = r;
    }
    if (found == 0) {
      MsgBox("No card with the number " + DashedCardNumber(number) + " in " + PdfDatabaseFile);
      return {};
    }
    ResultRecords.ReDim(1, 1);
    ResultRecords(1) = found;
    ResultCount = 1;
    return {CardResultLine(found)};
  } catch (const RuntimeError& e) {
    if (e.Number() == ErrFileNotFound) {
      MsgBox(kNoDatabase);
      return {};
    }
    ShowError("CmdSearchPdf_Click", e);
  } catch (const std::exception& e) {
    ShowError("CmdSearchPdf_Click", e);
  }
  ResultCount = 0;
  return {};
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
    for (int32_t r = CardFirstRecord; r <= CardLastRecord; ++r) {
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
            const std::string shortName = formula.size() > name.size() && !name.empty() ? name : formula;
            const auto n = static_cast<int16_t>(m.DIndexMax + 1);
            ResizePhaseArrays(m, n);
            m.DIndexMax = n;
            m.d(n) = d;
            m.Q1pernm(n) = 62.8318530717958 / m.d(n);
            m.Position(n) = RpixelfromQ1pernm(m.Q1pernm(n), info.ExperimentalInfo.Llambda, info.ScannerResolution,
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
  } catch (const std::exception& e) {
    // The card file moved or became unreadable since the search: the slot stays free.
    MsgBox("The card could not be read from " + PdfDatabaseFile + ": " + std::to_string(ErrNumber(e)) + " : " +
           ErrDescription(e));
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
    if (!gFreeSlot) {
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
    gFreeSlot = false;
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
    if (!gFreeSlot) return true;  // every slot in use: nothing to read into
    if (SelectedCount(selected) == 0) {
      MsgBox("Please select at least one phase");
      UserAbort = true;
      return false;
    }
    UserAbort = false;
    for (int j : selected) ReadCardToMarker(static_cast<int16_t>(j + 1));
    gFreeSlot = UserAbort;  // a refused card leaves the slot to be discarded
    return true;
  } catch (const std::exception& e) {
    ShowError("CmdReadToMarkerQuit_Click", e);
    return false;
  }
}

bool FillMarkerFromReferenceWindow(const std::function<void()>& showWindow) {
  gFreeSlot = true;
  UserAbort = false;
  if (showWindow) showWindow();
  if (!gFreeSlot) {
    // The last card read filled the last slot: nothing is discarded.
    UserAbort = false;
    return true;
  }
  gFreeSlot = false;
  UserAbort = true;  // the free slot is discarded by the marker set
  return false;
}

void MarkerAddPdf() {
  try {
    MarkerSource = "Pdf";
    ChartActive = true;
    UserAbort = false;
    ErrorOccurred = false;
    if (NMarkers > 0) MarkerAdd("");
    else Markerstart("");
    // The cards' reports, when they were written, come to the front.
    if (NDocuments >= 1) DocumentWindows().ShowDocument(NDocuments);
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
