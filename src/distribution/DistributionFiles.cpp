#include "distribution/DistributionFiles.h"

#include <cctype>
#include <cmath>
#include <exception>
#include <sstream>
#include <vector>

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/DateTimeText.h"
#include "common/FileNames.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "common/SaveFailure.h"
#include "platform/Platform.h"
#include "radial/RadialHooks.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/OptionsState.h"
#include "state/ProjectSaveQuestion.h"

#ifndef QV_VERSION_MAJOR
#define QV_VERSION_MAJOR 1
#endif
#ifndef QV_VERSION_MINOR
#define QV_VERSION_MINOR 0
#endif
#ifndef QV_VERSION_REVISION
#define QV_VERSION_REVISION 0
#endif

namespace qv {

namespace {

constexpr const char* kCrLf = "\r\n";
const std::string kDotText = "A dot can only be used to separate Extension in the Filename. Please correct!";
const char* const kDatText = "DAT can only be accepted here as extension => extension modified to DAT";
const char* const kChiText = "DAT can only be accepted here as extension => extension modified to CHI";

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
bool StartsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string DateLine() { return NowText().substr(0, 10); }

void WriteHeader(RecordWriter& w, const std::string& file, const std::string& xAxis, int columns, long lines) {
  w.Write(DistributionVersionLine());
  w.Write("[Date : " + DateLine() + "]");
  w.Write("[File : " + file + "]");
  w.Write(std::string("[Source = TEM]"));
  w.Write(xAxis);
  w.Write("[Number of columns = " + std::to_string(columns) + "]");
  w.Write("[Number of lines = " + std::to_string(lines) + " ]");
}

// The default folder of the distribution dialogs; its message when it does not exist.
std::string DefaultFolder(const char* missingText) {
  const std::string folder = Drive_distribution + Path_distribution;
  if (folder.empty() || FolderExists(folder)) return folder;
  MsgBox(std::string(missingText) + " Default (" + folder + ") seems NOT to exist.");
  return {};
}

std::string SaveFolder() {
  const std::string folder = Drive_distribution + Path_distribution;
  if (folder.empty() || FolderExists(folder)) return folder;
  MsgBox("Select Drive and Path for distributions. Last saved default: " + folder + " seems NOT to exist");
  return {};
}

// The Save-as dialog with the family's name rules; the confirmed name, or empty on cancel.
std::string RunSaveDialog(const std::string& proposed, const std::string& filter, const std::string& extension,
                          const std::string& extensionMessage) {
  FileDialogRequest rq;
  rq.save = true;
  rq.title = "Save as ... ";
  rq.filter = filter;
  rq.filterIndex = 2;
  rq.overwritePrompt = true;
  rq.fileName = proposed;
  rq.initDir = SaveFolder();
  // A name refused opens the dialog again in its own folder; the folder of the settings
  // follows only the file written (FollowFolderOf after the write).
  for (int round = 0; round < 100; ++round) {
    const FileDialogResult r = Plat().FileDialog(rq);
    if (r.cancelled) break;
    bool reopen = false;
    const std::string name = ApplySaveNameRules(r.fileName, extension, extensionMessage, &reopen);
    if (!reopen) return name;
    rq.fileName = name;
    rq.initDir = FolderOfFile(name);
  }
  return {};
}

struct WindowsDisabled {
  WindowsDisabled() {
    CallRadialHook(RadialHooks.DisableSAED);
    CallRadialHook(RadialHooks.DisableChart);
    CallRadialHook(RadialHooks.DisableInfo);
  }
  ~WindowsDisabled() {
    CallRadialHook(RadialHooks.EnableSAED);
    CallRadialHook(RadialHooks.EnableChart);
    CallRadialHook(RadialHooks.EnableInfo);
    CallRadialHook(RadialHooks.BringChartToFront);
  }
};

// The lines of a text file without their line ends.
std::vector<std::string> ReadLines(const std::string& file) {
  RecordReader r(file);
  std::vector<std::string> lines;
  while (!r.Eof()) {
    std::string l = r.LineInput();
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(std::move(l));
  }
  return lines;
}

// A header line from its second character on.
std::string HeaderText(const std::string& line) { return line.size() > 1 ? line.substr(1) : std::string(); }

std::vector<std::string> SplitItems(const std::string& line) {
  std::vector<std::string> items;
  std::string cur;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      items.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  items.push_back(cur);
  return items;
}

// A file refused for what one of its lines holds (or for ending too early): the text names the
// line and its cause; the reader shows it under the file's name.
struct FileRefusal {
  std::string why;
};

// "line <n>" of a 0-based index, as a text editor counts the lines.
std::string LineName(size_t index) { return "line " + std::to_string(index + 1); }

// Item `text` of line `index` as a number; an item that is none refuses the file by its line.
double NumberItem(const std::vector<std::string>& lines, size_t index, const std::string& text) {
  const auto v = ParseNumber(text);
  if (!v || !std::isfinite(*v))
    throw FileRefusal{LineName(index) + " holds \"" + text + "\" where a number is expected: " + lines[index]};
  return *v;
}

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// The first line from `index` on that holds something (blank lines among the data are read
// past, as in the files other programs write); lines.size() where none is left.
size_t NextDataLine(const std::vector<std::string>& lines, size_t index) {
  while (index < lines.size() && IsBlank(lines[index])) ++index;
  return index;
}

// The refusal of a file that ends before point `read` + 1 of `n`.
[[noreturn]] void EndsBeforeItsPoints(const std::vector<std::string>& lines, long read, long n) {
  throw FileRefusal{"The file ends before the last of its points: it ends at " + LineName(lines.size() - 1) +
                    " with " + std::to_string(read) + " of its " + std::to_string(n) + " points."};
}

// The header line `index` (0-based); a missing one is the end of the file.
const std::string& DataLine(const std::vector<std::string>& lines, size_t index) {
  if (index >= lines.size())
    throw FileRefusal{"The file ends at " + LineName(lines.size() - 1) + ", within its header."};
  return lines[index];
}

void ShowNotAccepted(const std::string& message) { MsgBox(message); }

// The items of an X-ray scan's data line: separated by commas, or, in a line without a
// comma (as most programs write their scans), by blanks or tabs.
std::vector<std::string> ScanItems(const std::string& line) {
  if (line.find(',') != std::string::npos) return SplitItems(line);
  std::vector<std::string> items;
  std::istringstream words(line);
  for (std::string w; words >> w;) items.push_back(w);
  return items;
}

// A line of two or more numbers and nothing else: the data of a scan without a header.
bool IsLineOfNumbers(const std::string& line) {
  const std::vector<std::string> items = ScanItems(line);
  if (items.size() < 2) return false;
  for (const std::string& item : items)
    if (!ParseNumber(item)) return false;
  return true;
}

// A file whose first line begins neither a distribution file nor an X-ray scan: the file named
// whole, how it begins, what a compare memory loads and the header an X-ray scan needs.
std::string NotADistributionFileText(const std::string& file, const std::string& firstLine) {
  constexpr size_t kShown = 40;
  std::string begins;
  for (char c : firstLine.substr(0, kShown)) begins += static_cast<unsigned char>(c) < 32 ? ' ' : c;
  if (firstLine.size() > kShown) begins += " ...";
  std::string drive, path, bare, ext, cls;
  ParseName(file, drive, path, bare, ext, cls);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool chi = ext == ".chi";
  const std::string nl = kCrLf;
  return "File : " + file + nl + "It is not a Quorvane distribution file: it begins with \"" + begins + "\"." +
         (IsLineOfNumbers(firstLine)
              ? nl + "Its data stand without a header, which says on what angle scale and at what wavelength they "
                     "were measured: their Q cannot be known without it."
              : std::string()) +
         nl +
         "A compare memory loads the distribution files Quorvane saves (menu 'File' 'Save Distribution Data'), "
         "which begin with \"[Quorvane_V\", and X-ray scans, which begin with \"[Source = XRD]\"." +
         (chi ? nl + "A .chi file (menu 'File' 'Save Distribution from Memory-1 in .chi format') is written for "
                     "other programs and is not read back: load the distribution's own file."
              : std::string()) +
         nl + "An X-ray scan has four header lines, each between double quotes, then its data lines, for example:" +
         nl + "\"[Source = XRD]\"" +
         nl + "\"[X-axis type = 2Theta]\"   (the angles are 2-theta; \"[X-axis type = Theta]\": theta)" +
         nl + "\"[Lambda = 1.5406]\"   (the X-ray wavelength [Angstrom])" +
         nl + "\"Si powder\"   (the title)" +
         nl + "10.000 252208.00" +
         nl + "10.020 251877.00" +
         nl + "... one point a line: the angle [degrees] and the intensity, separated by blanks or a comma." +
         nl + "With \"[X-axis type = None]\" the fourth line holds the start angle, the step and the end angle "
              "(2-theta, degrees) before the title (10,0.02,90,\"Si powder\"), and each data line one intensity." +
         nl + "=> Disregard file.";
}

// A line whose numbers read but whose converted values leave the range of a double (an angle
// beyond the float range, a huge X on the 1/Angstrom axis): the file is refused by that line,
// so that no infinity or not-a-number reaches a memory. `index` is 0-based.
void RefuseUnfit(const std::vector<std::string>& lines, size_t index, const StoredDistribution& out) {
  const bool fits = std::isfinite(out.X.back()) && std::isfinite(out.I.back()) &&
                    (out.Sigma.empty() || std::isfinite(out.Sigma.back()));
  if (!fits) throw FileRefusal{LineName(index) + " holds a value that does not fit: " + lines[index]};
}

// The angle scale of an X-ray scan's line 2, as other programs write it ("[X-axis type = 2Theta]")
// and as this program writes its own files ("[X-axis_type = 2Theta]"); empty when it is neither.
std::string ScanAxis(const std::string& line) {
  for (const char* head : {"[X-axis type = ", "[X-axis_type = "})
    if (StartsWith(line, head))
      for (const char* axis : {"Theta]", "2Theta]", "None]"})
        if (StartsWith(line.substr(std::string(head).size()), axis)) return axis;
  return {};
}

const char* const kScanAxisLines =
    "\"[X-axis type = 2Theta]\", \"[X-axis type = Theta]\" or \"[X-axis type = None]\"";

bool ReadXrdFile(const std::vector<std::string>& lines, StoredDistribution& out) {
  const std::string axis = ScanAxis(HeaderText(DataLine(lines, 1)));
  float divisor = 2;
  bool oneColumn = false;
  if (axis == "Theta]") {
    divisor = 1;
    out.Kind = "XRD Theta";
  } else if (axis == "2Theta]") {
    out.Kind = "XRD 2Theta";
  } else if (axis == "None]") {
    oneColumn = true;
    out.Kind = "XRD 2Theta";
  } else {
    throw FileRefusal{"Invalid data format or line sequence in X-ray data file, line 2: " + lines[1] + kCrLf +
                      "Line 2 of an X-ray scan names its angle scale: " + kScanAxisLines + "."};
  }
  const std::string& lambdaLine = DataLine(lines, 2);
  if (!StartsWith(HeaderText(lambdaLine), "[Lambda = "))
    throw FileRefusal{"Invalid data format or line sequence in X-ray data file, line 3: " + lambdaLine + kCrLf +
                      "Line 3 of an X-ray scan gives its wavelength [Angstrom]: \"[Lambda = 1.5406]\"."};
  // The number between "[Lambda = " and the closing bracket and quote.
  const size_t from = 1 + std::string("[Lambda = ").size();
  const std::string lambdaText =
      lambdaLine.size() >= from + 2 ? lambdaLine.substr(from, lambdaLine.size() - from - 2) : std::string();
  const auto lambdaValue = ParseNumber(lambdaText);
  const float lambda = lambdaValue ? static_cast<float>(*lambdaValue) : 0.0f;
  if (!(lambda > 0) || !std::isfinite(lambda))
    throw FileRefusal{"Invalid XRDLambdaA in X-ray data file, line 3: XRDLambdaA=" + NumText(lambda)};
  const std::vector<std::string> head = SplitItems(DataLine(lines, 3));
  constexpr double kPi = 3.14159265358979;
  auto store = [&](float theta, double intensity) {
    const double rad = static_cast<double>(theta) * kPi / 180;
    out.X.push_back(125.6637061435916 * std::sin(rad) / static_cast<double>(lambda));
    const double t = std::tan(rad);
    out.I.push_back(intensity * (t * t + 1));
  };
  if (oneColumn) {
    if (head.size() < 4)
      throw FileRefusal{"line 4 holds " + std::to_string(head.size()) +
                        (head.size() == 1 ? " item" : " items") +
                        " where the start angle, the step, the end angle and the title are expected: " + lines[3]};
    const float start = static_cast<float>(NumberItem(lines, 3, head[0]));
    const float step = static_cast<float>(NumberItem(lines, 3, head[1]));
    const float end = static_cast<float>(NumberItem(lines, 3, head[2]));
    out.Title = head[3];
    const double count = static_cast<double>((end - start) / step) + 1;
    if (!(step != 0) || !std::isfinite(count) || CInt(std::min(std::max(count, -1.0), 40000.0)) < 1 ||
        count > 32767.5)
      throw FileRefusal{"Invalid scan in X-ray data file, line 4: start=" + NumText(start) + ", step=" +
                        NumText(step) + ", end=" + NumText(end)};
    const long n = CInt(count);
    size_t k = 3;
    for (long i = 1; i <= n; ++i) {
      k = NextDataLine(lines, k + 1);
      if (k >= lines.size()) EndsBeforeItsPoints(lines, i - 1, n);
      const double intensity = NumberItem(lines, k, ScanItems(lines[k])[0]);
      const float theta = (static_cast<float>(i - 1) * step + start) / divisor;
      store(theta, intensity);
      RefuseUnfit(lines, k, out);
    }
  } else {
    out.Title = head.empty() ? std::string() : head[0];
    // Angle and intensity on every line that holds something, up to the end.
    for (size_t k = NextDataLine(lines, 4); k < lines.size(); k = NextDataLine(lines, k + 1)) {
      if (out.X.size() == 32767)
        throw FileRefusal{"The file holds more points than the 32767 a compare memory holds: " + LineName(k) +
                          " holds point 32768."};
      const std::vector<std::string> items = ScanItems(lines[k]);
      if (items.size() < 2)
        throw FileRefusal{LineName(k) + " holds one item where the angle and the intensity are expected: " +
                          lines[k]};
      const float theta = static_cast<float>(NumberItem(lines, k, items[0])) / divisor;
      store(theta, NumberItem(lines, k, items[1]));
      RefuseUnfit(lines, k, out);
    }
  }
  return true;
}

}  // namespace

std::string DistributionVersionLine() {
  return "[Quorvane_V" + std::to_string(QV_VERSION_MAJOR) + "." + std::to_string(QV_VERSION_MINOR) + "." +
         std::to_string(QV_VERSION_REVISION) + "]";
}

namespace {

// The kinds the program stores itself, with their suffixes: the copy menu's kind names and
// the names of the family's own table, the computed arrays, the X-ray scans.
const std::pair<const char*, const char*> kKindSuffixes[] = {
    {"Gross", "_k-Gross.dat"},
    {"Gross from Corrected", "_k-GrossFromCorrected.dat"},
    {"Gross Above Average", "_k-GrossAboveAverage.dat"},
    {"Max Of Rings", "_k-MaxOfRings.dat"},
    {"Gross Integral", "_k-GrossIntegral.dat"},
    {"Gross from Corrected Integral", "_k-GrossFromCorrectedIntegral.dat"},
    {"Merged", "_k-Merged.dat"},
    {"Background", "_k-BKG.dat"},
    {"Net", "_k-Net.dat"},
    {"Net Above Average", "_k-NetAboveAverage.dat"},
    {"StructFactor", "_k-StructFact.dat"},
    {"Structure Factor", "_k-StructFact.dat"},
    {"QiQ", "_k-QiQ.dat"},
    {"Qi(Q)", "_k-QiQ.dat"},
    {"BaseLine", "_k-BaseLine.dat"},
    {"BaseLine Correction", "_k-BaseLine.dat"},
    {"DirectBeam Correction", "_k-DirectBeamCorrection.dat"},
    {"QiQPrime", "_k-QiQPrime.dat"},
    {"Qi(Q)Prime", "_k-QiQPrime.dat"},
    {"Modelled", "_k-Modelled.dat"},
    {"Double scattered component", "_k-DoubleScattered.dat"},
    {"Back Transformed", "_k-BackTransformed.dat"},
    {"XRD Theta", "_k-XRDTheta.dat"},
    {"XRD 2Theta", "_k-XRD2Theta.dat"},
};

// The kinds of derived data the program names itself: an empty memory, a result of the
// arithmetic, a convolution or a difference (no kind), and a kind with the arithmetic's tags
// after it ("Gross Subtracted 2.5", "Net Windowed ", "Gross3 Poly").
bool IsDerivedKind(std::string kind) {
  for (;;) {
    if (kind.empty() || kind == "Empty" || kind == "MathResult" || kind == " FT => ") return true;
    bool known = false;
    for (const auto& [k, suffix] : kKindSuffixes) known = known || kind == k;
    if (known || kind == "fAvSq" || kind == "fSqAv") return true;
    const size_t before = kind.size();
    for (const char* tag : {" Windowed ", " <= FT "})
      if (EndsWith(kind, tag)) kind.resize(kind.size() - std::string(tag).size());
    if (const size_t at = kind.rfind(" Subtracted "); at != std::string::npos && ParseNumber(kind.substr(at + 12)))
      kind.resize(at);
    if (EndsWith(kind, " Poly")) {
      size_t at = kind.size() - 5;
      while (at > 0 && kind[at - 1] >= '0' && kind[at - 1] <= '9') --at;
      if (at < kind.size() - 5) kind.resize(at);
    }
    if (kind.size() == before) return false;
  }
}

}  // namespace

std::string CompareFileSuffix(const std::string& kind, bool* unexpected) {
  if (unexpected) *unexpected = false;
  for (const auto& [k, suffix] : kKindSuffixes)
    if (kind == k) return suffix;
  if (kind == "fAvSq") return EndsWith(FAvSqProperties.Legend, "H") ? "_k-fAvSq_JS-FH.dat" : "_k-fAvSq_W-K.dat";
  if (kind == "fSqAv") return EndsWith(FSqAvProperties.Legend, "H") ? "_k-fSqAv_JS-FH.dat" : "_k-fSqAv_W-K.dat";
  // A sector (" Sector_3 [90.0-135.0] NP=1234" as the sector display stores it): its name up
  // to the first blank.
  const size_t start = kind.find_first_not_of(' ');
  if (start != std::string::npos && StartsWith(kind.substr(start), "Sector")) {
    const std::string sector = kind.substr(start, kind.find(' ', start) - start);
    return BareNameWithoutDots(sector) + ".dat";
  }
  if (unexpected) *unexpected = !IsDerivedKind(kind);
  return "_k-DerivedData.dat";
}

std::string CompareFileName(int16_t m, bool* unexpected) {
  const std::string suffix = CompareFileSuffix(MemoryName(m), unexpected);
  const std::string title = BareNameWithoutDots(MemoryTitle(m));
  // A memory loaded from a file of the family keeps the file's name as its title: the name
  // proposed is that name again, not the suffix twice ("Sample7_k-Gross_k-Gross.dat").
  const std::string stem = suffix.substr(0, suffix.size() - 4);
  if (!stem.empty() && EndsWith(title, stem)) return title + ".dat";
  return title + suffix;
}

std::string ApplySaveNameRules(std::string name, const std::string& extension, const std::string& extensionMessage,
                               bool* reopen) {
  *reopen = false;
  const std::string upper = Upper(extension);
  std::string drive, path, bare, ext, cls;
  ParseName(name, drive, path, bare, ext, cls);
  while (cls == kMultipleDots && (EndsWith(bare, extension) || EndsWith(bare, upper))) {
    name.resize(name.size() - 4);
    ParseName(name, drive, path, bare, ext, cls);
  }
  if (cls == kMultipleDots) {
    // Nothing is written under a refused name: the dialog opens again with the dots gone.
    const std::string proposed = drive + path + BareNameWithoutDots(bare) + (ext.empty() ? extension : ext);
    MsgBox(kDotText + DotsNotSavedText(name, proposed));
    *reopen = true;
    return proposed;
  }
  if (ext == extension || ext == upper) return name;
  MsgBox(extensionMessage);
  *reopen = true;
  return drive + path + bare + extension;
}

void SavekIComp(int16_t m, const std::string& file) {
  const long n = NPointsInMemory(m);
  RecordWriter w(file);
  WriteHeader(w, file, "[X-axis_type = k {=2*Pi/d} [1/nm]]", 3, n);
  w.Write(std::string(" k"), MemoryName(m), std::string(" Standard Deviation"));
  for (long i = 1; i <= n; ++i) w.Write(CompareX(i, m), CompareI(i, m), CompareSigma(i, m));
  w.Commit();
}

void SaveDistributionFromCompare(int16_t m) {
  // The name of the last file written, and the folder of the settings, follow only a file
  // written whole: a Cancel, a name refused and a write that failed leave them.
  std::string name;
  try {
    if (m < 1 || m > NCompareMemories) return;
    WindowsDisabled windows;
    bool unexpected = false;
    name = CompareFileName(m, &unexpected);
    if (unexpected)
      MsgBox("Unexpected data type in Compare Memory " + std::to_string(m) + " (" + MemoryTitle(m) + "): \"" +
             MemoryName(m) + "\" has no file name of its own.\r\nThe name proposed ends in >>_k-DerivedData.dat<<; "
             "you can change it in the Save dialog that follows.");
    name = RunSaveDialog(name, "All Files (*.*)|*.*|Data Files(*.dat)|*.dat", ".dat", kDatText);
    if (name.empty()) return;
    try {
      SavekIComp(m, name);
      DistributionFileName = name;
      FollowFolderOf(name, Drive_distribution, Path_distribution);
    } catch (const std::exception& e) {
      MsgBox(SaveFailureText(ErrorMessageText("SavekIComp", ": ", ErrNumber(e), ErrDescription(e), false), name, e),
             MsgButtons::OK, MsgIcon::Critical);
    }
  } catch (const std::exception& e) {
    MsgBox("Error in saving file: " + name + " Error " + std::to_string(ErrNumber(e)) + ErrDescription(e) + " " +
           InformDeveloperText);
  }
}

namespace {

bool ReadDistributionFileItems(const std::string& file, StoredDistribution& out);

}  // namespace

bool ReadDistributionFile(const std::string& file, StoredDistribution& out) {
  // A damaged file is the user's data, not a fault of the program: refused naming the file
  // and what is wrong with it.
  std::string why;
  try {
    return ReadDistributionFileItems(file, out);
  } catch (const FileRefusal& refusal) {
    why = refusal.why;
  } catch (const std::exception& e) {
    const int n = ErrNumber(e);
    if (n == ErrFileNotFound || n == ErrPermissionDenied || n == ErrPathFileAccess || n == ErrPathNotFound)
      why = "The file cannot be read (" + ErrDescription(e) + ").";
    else throw;
  }
  ShowNotAccepted("File : " + file + kCrLf + why + kCrLf + "=> Disregard file.");
  out = {};
  return false;
}

namespace {

bool ReadDistributionFileItems(const std::string& file, StoredDistribution& out) {
  out = {};
  const std::vector<std::string> lines = ReadLines(file);
  const std::string first = lines.empty() ? std::string() : lines[0];
  const std::string firstText = HeaderText(first);
  if (StartsWith(firstText, "[Source = XRD]")) return ReadXrdFile(lines, out);
  if (!StartsWith(firstText, "[Quorvane_V")) {
    ShowNotAccepted(NotADistributionFileText(file, first));
    return false;
  }
  size_t k = 4;  // lines 2 to 4 are read past
  const std::string xAxis = HeaderText(DataLine(lines, k++));
  float factor = 1;
  if (StartsWith(xAxis, "[X-axis_type = k {=1/d} [1/Angstrom]]")) {
    factor = static_cast<float>(62.8318530717958);
  } else if (!StartsWith(xAxis, "[X-axis_type = k {=2*Pi/d} [1/nm]]")) {
    MsgBox("Unexpected X-axis type. X-units might be wrong");
    ++k;
  }
  const std::string columnsLine = DataLine(lines, k++);
  const int c = columnsLine.size() >= 3 ? columnsLine[columnsLine.size() - 3] - '0' : -1;
  if (c < 2 || c > 3) {
    ShowNotAccepted("Unexpected number of data columns. => Disregard file.");
    return false;
  }
  while (!StartsWith(HeaderText(DataLine(lines, k)), "[Number of lines")) ++k;
  const std::string countLine = lines[k++];
  const std::string countText = countLine.size() > 21 ? countLine.substr(19, countLine.size() - 21) : std::string();
  const auto count = ParseNumber(countText);
  if (!count || !(*count > -0.5) || *count >= 32767.5) {
    ShowNotAccepted("Invalid number of lines in distribution file: " + countText);
    return false;
  }
  const long n = CInt(*count);
  // The title record: the intensity column's title is the kind of what the file holds ("Gross"
  // in a file written from a memory of that kind).
  {
    const std::vector<std::string> titles = SplitItems(DataLine(lines, k++));
    out.Kind = titles.size() >= 2 ? titles[1] : std::string();
  }
  --k;
  for (long i = 0; i < n; ++i) {
    k = NextDataLine(lines, k + 1);
    if (k >= lines.size()) EndsBeforeItsPoints(lines, i, n);
    const std::vector<std::string> items = SplitItems(lines[k]);
    if (items.size() < static_cast<size_t>(c))
      throw FileRefusal{LineName(k) + " holds " + std::to_string(items.size()) + " of the " + std::to_string(c) +
                        " numbers of a point: " + lines[k]};
    out.X.push_back(NumberItem(lines, k, items[0]) * static_cast<double>(factor));
    out.I.push_back(NumberItem(lines, k, items[1]));
    out.Sigma.push_back(c == 3 ? NumberItem(lines, k, items[2]) : 0.0);
    RefuseUnfit(lines, k, out);
  }
  std::string drive, path, bare, ext, cls;
  ParseName(file, drive, path, bare, ext, cls);
  out.Title = bare;
  return true;
}

}  // namespace

bool Load_kIToCompareMemory(int16_t m) {
  try {
    StoredDistribution d;
    if (!ReadDistributionFile(DistributionInputFileName, d)) return false;
    Plat().SetStatusText(StatusPanel::Status, "Loading data to compare memory ... Please wait ...");
    // A refusal for want of calibration stops here; the one for a full set ends as a load.
    // A selection of background points still open ends as its Cancel does once the file is
    // read and taken, before the memories change: a file given up or refused leaves it
    // waiting with its points.
    const bool stored = StoreInMemory(m, d, [] {
      if (EndBackgroundSelection) EndBackgroundSelection();
    });
    if (!stored && CompareMemoryFree) {
      Plat().SetStatusText(StatusPanel::Status, "Status");
      return false;
    }
    // The folder of a file read and stored becomes the default; a file refused leaves it.
    if (stored) FollowFolderOf(DistributionInputFileName, Drive_distribution, Path_distribution);
    ErrorOccurred = false;
    FillTomb();
    ShowTomb();
    Plat().SetStatusText(StatusPanel::Status, "Status");
    return stored;
  } catch (const std::exception& e) {
    MsgBox(std::string("Error in Load_kIToCompareMemory. Inform program developer!") + kCrLf + "Error : " +
           std::to_string(ErrNumber(e)) + " " + ErrDescription(e));
    Plat().SetStatusText(StatusPanel::Status, "Status");
    ErrorOccurred = true;
  }
  return false;
}

void LoadToCompMem(int16_t m) {
  try {
    // A file loaded into a filled memory replaces what it holds.
    if (m >= 1 && m <= NCompareMemories &&
        !MayReplaceProjectInHand("Compare Memory " + std::to_string(m) + " (" + MemoryTitle(m) + " : " +
                                 MemoryName(m) + ") will be replaced by the file.")) {
      ErrorOccurred = true;
      return;
    }
    WindowsDisabled windows;
    FileDialogRequest rq;
    rq.title = "Open ... ";
    rq.fileMustExist = true;
    rq.filter = "Data Files (*.dat)|*.dat|All Files (*.*)|*.*|";
    rq.filterIndex = 1;
    rq.initDir = DefaultFolder("Select Drive and Path for distribution input.");
    const FileDialogResult r = Plat().FileDialog(rq);
    if (r.cancelled) {
      ErrorOccurred = true;
      return;
    }
    // The name of the last file loaded follows only a file stored.
    const std::string loadedBefore = DistributionInputFileName;
    DistributionInputFileName = r.fileName;
    if (!Load_kIToCompareMemory(m)) DistributionInputFileName = loadedBefore;
  } catch (const std::exception& e) {
    MsgBox("Error in loading file: " + DistributionInputFileName + " Error " + std::to_string(ErrNumber(e)) + "  " +
           ErrDescription(e) + InformDeveloperText);
  }
}

void SaveOstrel(const std::string& file) {
  const long n = NCompareMemories >= 1 ? NPointsInMemory(1) : 0;
  AtomicFile f(file, true);
  f.WriteText("#### start data\r\nQ[1/nm] Counts Std-dev\r\n");
  for (long i = 1; i <= n; ++i)
    f.WriteText(StrText(CompareX(i, 1)) + " " + StrText(CompareI(i, 1)) + " " + StrText(CompareSigma(i, 1)) + kCrLf);
  f.Commit();
}

void SaveChiFromMemory1() {
  if (NCompareMemories < 1 || NPointsInMemory(1) < 1) {
    MsgBox("Compare memory 1 holds no distribution. Copy or load a distribution into it first.");
    return;
  }
  WindowsDisabled windows;
  // The name of the last file written, and the folder of the settings, follow only a file
  // written whole.
  std::string name = BareNameWithoutDots(MemoryTitle(1)) + "_Distribution.chi";
  try {
    name = RunSaveDialog(name, "All Files (*.*)|*.*|Data Files(*.chi)|*.CHI", ".chi", kChiText);
    if (name.empty()) return;
    SaveOstrel(name);
    DistributionFileName = name;
    FollowFolderOf(name, Drive_distribution, Path_distribution);
  } catch (const std::exception& e) {
    MsgBox(SaveFailureText("Error in mnuFileSaveOstrel_Click during saving file: " + name + " Error " +
                               std::to_string(ErrNumber(e)) + " " + ErrDescription(e),
                           name, e));
  }
}

double FloorToDecimals(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  const double scale = std::pow(10.0, decimals);
  const double t = value * scale;
  double r = std::floor(t);
  // A product that misses the next whole number by rounding alone belongs to it.
  if (t - r > 1 - 1e-9 * std::max(1.0, std::abs(t))) r += 1;
  return r / scale;
}

void SaveDS(const std::string& file) {
  RecordWriter w(file);
  WriteHeader(w, file, "[X-axis_type = Atomic Distance (R) [nm]]", 6, kDSPoints);
  std::string title = RecordWriter::Item(std::string(" R "));
  for (int m = 1; m <= kDSMemories; ++m)
    title += "," + RecordWriter::Item(DSMemoryNames(m) + DSMemoryDescriptions(m));
  w.PrintLine(title);
  for (long i = 1; i <= kDSPoints; ++i) {
    std::string line = NumText(FloorToDecimals(DSMemoryR(i, 1), 4));
    for (int m = 1; m <= kDSMemories; ++m) line += "," + NumText(FloorToDecimals(DSMemoryValues(i, m), 3));
    w.PrintLine(line);
  }
  w.Commit();
}

void SaveDSFromChart() {
  std::string name;
  try {
    name = RunSaveDialog(BareNameWithoutDots(DSMemoryNames(1)) + "_DS.dat",
                         "All Files (*.*)|*.*|Data Files(*.dat)|*.dat", ".dat", kDatText);
    if (name.empty()) {
      UserAbort = true;
      return;
    }
    SaveDS(name);
    FollowFolderOf(name, Drive_distribution, Path_distribution);
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    MsgBox(SaveFailureText("Error in saving file: " + name + " Error " + std::to_string(ErrNumber(e)) + " " +
                               ErrDescription(e),
                           name, e));
  }
}

}  // namespace qv
