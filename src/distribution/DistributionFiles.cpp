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
  for (int round = 0; round < 100; ++round) {
    const FileDialogResult r = Plat().FileDialog(rq);
    if (r.cancelled) return {};
    bool reopen = false;
    const std::string name = ApplySaveNameRules(r.fileName, extension, extensionMessage, &reopen);
    if (!reopen) return name;
    rq.fileName = name;
    rq.initDir = Drive_distribution + Path_distribution;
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

// The text of an item that should have been a number, for the refusal of its file.
std::string notANumber;

double NumberItem(const std::string& text) {
  const auto v = ParseNumber(text);
  if (!v || !std::isfinite(*v)) {
    notANumber = text;
    Raise(ErrTypeMismatch);
  }
  return *v;
}

// The data line `index` (0-based); a missing one is the end of the file.
const std::string& DataLine(const std::vector<std::string>& lines, size_t index) {
  if (index >= lines.size()) Raise(ErrInputPastEnd);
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
bool RefuseUnfit(const std::string& file, const std::vector<std::string>& lines, size_t index,
                 const StoredDistribution& out) {
  const bool fits = std::isfinite(out.X.back()) && std::isfinite(out.I.back()) &&
                    (out.Sigma.empty() || std::isfinite(out.Sigma.back()));
  if (fits) return false;
  ShowNotAccepted("File : " + file + kCrLf + "line " + std::to_string(index + 1) +
                  " holds a value that does not fit: " + lines[index] + kCrLf + "=> Disregard file.");
  return true;
}

bool ReadXrdFile(const std::string& file, const std::vector<std::string>& lines, StoredDistribution& out) {
  const std::string axis = lines.size() > 1 ? HeaderText(lines[1]) : std::string();
  float divisor = 2;
  bool oneColumn = false;
  if (StartsWith(axis, "[X-axis type = Theta]")) {
    divisor = 1;
    out.Kind = "XRD Theta";
  } else if (StartsWith(axis, "[X-axis type = 2Theta]")) {
    out.Kind = "XRD 2Theta";
  } else if (StartsWith(axis, "[X-axis type = None]")) {
    oneColumn = true;
    out.Kind = "XRD 2Theta";
  } else {
    ShowNotAccepted("Invalid data format or line sequence in Marker file. " + (lines.size() > 1 ? lines[1] : ""));
    return false;
  }
  const std::string lambdaLine = lines.size() > 2 ? lines[2] : std::string();
  if (!StartsWith(HeaderText(lambdaLine), "[Lambda = ")) {
    ShowNotAccepted("Invalid data format or line sequence in Marker file. " + lambdaLine);
    return false;
  }
  // The number between "[Lambda = " and the closing bracket and quote.
  const size_t from = 1 + std::string("[Lambda = ").size();
  const std::string lambdaText =
      lambdaLine.size() >= from + 2 ? lambdaLine.substr(from, lambdaLine.size() - from - 2) : std::string();
  const auto lambdaValue = ParseNumber(lambdaText);
  const float lambda = lambdaValue ? static_cast<float>(*lambdaValue) : 0.0f;
  if (!(lambda > 0) || !std::isfinite(lambda)) {
    ShowNotAccepted("Invalid XRDLambdaA in Marker file: XRDLambdaA=" + NumText(lambda));
    return false;
  }
  const std::vector<std::string> head = SplitItems(DataLine(lines, 3));
  constexpr double kPi = 3.14159265358979;
  auto store = [&](float theta, double intensity) {
    const double rad = static_cast<double>(theta) * kPi / 180;
    out.X.push_back(125.6637061435916 * std::sin(rad) / static_cast<double>(lambda));
    const double t = std::tan(rad);
    out.I.push_back(intensity * (t * t + 1));
  };
  if (oneColumn) {
    if (head.size() < 4) Raise(ErrInputPastEnd);
    const float start = static_cast<float>(NumberItem(head[0]));
    const float step = static_cast<float>(NumberItem(head[1]));
    const float end = static_cast<float>(NumberItem(head[2]));
    out.Title = head[3];
    const double count = static_cast<double>((end - start) / step) + 1;
    if (!(step != 0) || !std::isfinite(count) || CInt(std::min(std::max(count, -1.0), 40000.0)) < 1 ||
        count > 32767.5) {
      ShowNotAccepted("Invalid scan in X-ray data file: start=" + NumText(start) + ", step=" + NumText(step) +
                      ", end=" + NumText(end));
      return false;
    }
    const long n = CInt(count);
    if (lines.size() < static_cast<size_t>(4 + n)) Raise(ErrInputPastEnd);
    for (long i = 1; i <= n; ++i) {
      const double intensity = NumberItem(SplitItems(lines[static_cast<size_t>(3 + i)])[0]);
      const float theta = (static_cast<float>(i - 1) * step + start) / divisor;
      store(theta, intensity);
      if (RefuseUnfit(file, lines, static_cast<size_t>(3 + i), out)) return false;
    }
  } else {
    out.Title = head.empty() ? std::string() : head[0];
    // Angle and intensity on every line up to the end (blank lines at the end are skipped).
    size_t last = lines.size();
    while (last > 4 && lines[last - 1].find_first_not_of(" \t") == std::string::npos) --last;
    if (last - 4 > 32767) Raise(ErrOverflow);
    for (size_t k = 4; k < last; ++k) {
      const std::vector<std::string> items = ScanItems(lines[k]);
      if (items.size() < 2) Raise(ErrInputPastEnd);
      const float theta = static_cast<float>(NumberItem(items[0])) / divisor;
      store(theta, NumberItem(items[1]));
      if (RefuseUnfit(file, lines, k, out)) return false;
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
  Drive_distribution = drive;
  Path_distribution = path;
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
  try {
    if (m < 1 || m > NCompareMemories) return;
    WindowsDisabled windows;
    bool unexpected = false;
    const std::string proposed = CompareFileName(m, &unexpected);
    if (unexpected)
      MsgBox("Unexpected data type in Compare Memory " + std::to_string(m) + " (" + MemoryTitle(m) + "): \"" +
             MemoryName(m) + "\" has no file name of its own.\r\nThe name proposed ends in >>_k-DerivedData.dat<<; "
             "you can change it in the Save dialog that follows.");
    DistributionFileName = proposed;
    const std::string name = RunSaveDialog(DistributionFileName, "All Files (*.*)|*.*|Data Files(*.dat)|*.dat", ".dat",
                                           kDatText);
    if (name.empty()) return;
    DistributionFileName = name;
    try {
      SavekIComp(m, DistributionFileName);
    } catch (const std::exception& e) {
      MsgBox(SaveFailureText(ErrorMessageText("SavekIComp", ": ", ErrNumber(e), ErrDescription(e), false),
                             DistributionFileName, e),
             MsgButtons::OK, MsgIcon::Critical);
    }
  } catch (const std::exception& e) {
    MsgBox("Error in saving file: " + DistributionFileName + " Error " + std::to_string(ErrNumber(e)) +
           ErrDescription(e) + " " + InformDeveloperText);
  }
}

namespace {

bool ReadDistributionFileItems(const std::string& file, StoredDistribution& out);

}  // namespace

bool ReadDistributionFile(const std::string& file, StoredDistribution& out) {
  // A damaged file is the user's data, not a fault of the program: refused naming the file
  // and what is wrong with it.
  try {
    notANumber.clear();
    return ReadDistributionFileItems(file, out);
  } catch (const std::exception& e) {
    const int n = ErrNumber(e);
    std::string why;
    if (n == ErrInputPastEnd) why = "The file ends before the last of its points.";
    else if (n == ErrTypeMismatch) why = "\"" + notANumber + "\" stands where a number is expected.";
    else if (n == ErrFileNotFound || n == ErrPermissionDenied || n == ErrPathFileAccess || n == ErrPathNotFound)
      why = "The file cannot be read (" + ErrDescription(e) + ").";
    else throw;
    ShowNotAccepted("File : " + file + kCrLf + why + kCrLf + "=> Disregard file.");
    out = {};
    return false;
  }
}

namespace {

bool ReadDistributionFileItems(const std::string& file, StoredDistribution& out) {
  out = {};
  const std::vector<std::string> lines = ReadLines(file);
  const std::string first = lines.empty() ? std::string() : lines[0];
  const std::string firstText = HeaderText(first);
  if (StartsWith(firstText, "[Source = XRD]")) return ReadXrdFile(file, lines, out);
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
  if (lines.size() < k + static_cast<size_t>(n)) Raise(ErrInputPastEnd);
  for (long i = 0; i < n; ++i) {
    const std::vector<std::string> items = SplitItems(lines[k + static_cast<size_t>(i)]);
    if (items.size() < static_cast<size_t>(c)) Raise(ErrInputPastEnd);
    out.X.push_back(NumberItem(items[0]) * static_cast<double>(factor));
    out.I.push_back(NumberItem(items[1]));
    out.Sigma.push_back(c == 3 ? NumberItem(items[2]) : 0.0);
    if (RefuseUnfit(file, lines, k + static_cast<size_t>(i), out)) return false;
  }
  std::string drive, path, bare, ext, cls;
  ParseName(file, drive, path, bare, ext, cls);
  out.Title = bare;
  return true;
}

}  // namespace

void Load_kIToCompareMemory(int16_t m) {
  try {
    std::string drive, path, bare, ext, cls;
    ParseName(DistributionInputFileName, drive, path, bare, ext, cls);
    Drive_distribution = drive;
    Path_distribution = path;
    StoredDistribution d;
    if (!ReadDistributionFile(DistributionInputFileName, d)) return;
    Plat().SetStatusText(StatusPanel::Status, "Loading data to compare memory ... Please wait ...");
    // A refusal for want of calibration stops here; the one for a full set ends as a load.
    if (!StoreInMemory(m, d) && CompareMemoryFree) {
      Plat().SetStatusText(StatusPanel::Status, "Status");
      return;
    }
    ErrorOccurred = false;
    FillTomb();
    ShowTomb();
    Plat().SetStatusText(StatusPanel::Status, "Status");
  } catch (const std::exception& e) {
    MsgBox(std::string("Error in Load_kIToCompareMemory. Inform program developer!") + kCrLf + "Error : " +
           std::to_string(ErrNumber(e)) + " " + ErrDescription(e));
    Plat().SetStatusText(StatusPanel::Status, "Status");
    ErrorOccurred = true;
  }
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
    DistributionInputFileName = r.fileName;
    Load_kIToCompareMemory(m);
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
  try {
    DistributionFileName = BareNameWithoutDots(MemoryTitle(1)) + "_Distribution.chi";
    const std::string name =
        RunSaveDialog(DistributionFileName, "All Files (*.*)|*.*|Data Files(*.chi)|*.CHI", ".chi", kChiText);
    if (name.empty()) return;
    DistributionFileName = name;
    SaveOstrel(DistributionFileName);
  } catch (const std::exception& e) {
    MsgBox(SaveFailureText("Error in mnuFileSaveOstrel_Click during saving file: " + DistributionFileName + " Error " +
                               std::to_string(ErrNumber(e)) + " " + ErrDescription(e),
                           DistributionFileName, e));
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
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    MsgBox(SaveFailureText("Error in saving file: " + name + " Error " + std::to_string(ErrNumber(e)) + " " +
                               ErrDescription(e),
                           name, e));
  }
}

}  // namespace qv
