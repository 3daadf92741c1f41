#include "crystal/StructureFile.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/FileNames.h"
#include "common/IndexingStructure.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "crystal/SpaceGroupSymbols.h"
#include "crystal/Structure.h"
#include "platform/Platform.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

constexpr const char* kCrLf = "\r\n";

// The whole number at the head of a Wyckoff label ("4 a" gives 4; none gives 0).
int LeadingNumber(const std::string& label) {
  size_t i = label.find_first_not_of(' ');
  long v = 0;
  for (; i != std::string::npos && i < label.size() && label[i] >= '0' && label[i] <= '9' && v < 100000; ++i)
    v = v * 10 + (label[i] - '0');
  return static_cast<int>(v);
}

// A refusal of the file: its message, then the caller leaves the record alone.
struct Refused {
  std::string message;
};

void Refuse(const std::string& message) { throw Refused{message}; }

std::string LoadFailureText(const std::string& file, const std::exception& e) {
  return "Error in loading Structure file: " + file + " Error " + std::to_string(ErrNumber(e)) + " " +
         ErrDescription(e) + InformDeveloperText;
}

// The structure folder of the settings; empty (the current folder) when it is missing.
std::string StructureFolder(const std::string& missingMessage) {
  const std::string folder = Drive_structure + Path_structure;
  if (folder.empty()) return {};
  if (FolderExists(folder)) return folder;
  MsgBox(missingMessage);
  return {};
}

void TakeLocation(const std::string& file) { FollowFolderOf(file, Drive_structure, Path_structure); }

}  // namespace

std::string StructureFileRefusal(const std::string& path, const std::string& problem) {
  return "Invalid structure file " + path + ":" + kCrLf + problem + kCrLf +
         "Correct the file, or choose another structure file.";
}

namespace {

const char* const kCellNames[] = {"a", "b", "c", "alpha", "beta", "gamma"};

// A whole number in the text, or nothing.
std::optional<long> WholeNumber(const std::string& text) {
  const auto v = ParseNumber(text);
  if (!v || *v != std::floor(*v) || std::fabs(*v) > 1e9) return std::nullopt;
  return static_cast<long>(*v);
}

// What a failed read of `what` says: the file ends before it, or it could not be read.
std::string ReadProblem(const std::string& what, const std::exception& e) {
  if (ErrNumber(e) == ErrInputPastEnd) return "The file ends before " + what + ".";
  return "The file could not be read at " + what + " (" + ErrDescription(e) + ").";
}

}  // namespace

std::string CellSystemConflict(int16_t system, const FixedVec<double, 6>& c) {
  const auto same = [](double x, double y) { return std::fabs(x - y) < 0.001; };
  const std::string name = CrystalSystemName(system);
  const std::string head = "The crystal system is " + name + ", but ";
  // The first length that differs from a, with the rule of the system.
  const auto lengths = [&](std::initializer_list<int> tied, const char* rule) -> std::string {
    for (int i : tied)
      if (!same(c(i), c(1)))
        return head + kCellNames[i - 1] + " = " + NumText(c(i)) + " differs from a = " + NumText(c(1)) +
               " Angstrom: " + rule;
    return {};
  };
  // The first angle that is not the one the system fixes.
  const auto angles = [&](std::initializer_list<std::pair<int, double>> fixed, const char* rule) -> std::string {
    for (const auto& [i, v] : fixed)
      if (!same(c(i), v)) return head + kCellNames[i - 1] + " = " + NumText(c(i)) + " degrees: " + rule;
    return {};
  };
  std::string why;
  switch (system) {
    case kMonoclinic:
      why = angles({{4, 90}, {6, 90}},
                   "a monoclinic cell is given with the unique axis b, alpha = gamma = 90 degrees.");
      break;
    case kOrthorhombic:
      why = angles({{4, 90}, {5, 90}, {6, 90}}, "an orthorhombic cell has alpha = beta = gamma = 90 degrees.");
      break;
    case kTetragonal:
      why = lengths({2}, "a tetragonal cell has a = b.");
      if (why.empty())
        why = angles({{4, 90}, {5, 90}, {6, 90}}, "a tetragonal cell has alpha = beta = gamma = 90 degrees.");
      break;
    case kHexagonal:
      why = lengths({2}, "a hexagonal cell has a = b.");
      if (why.empty())
        why = angles({{4, 90}, {5, 90}, {6, 120}}, "a hexagonal cell has alpha = beta = 90 and gamma = 120 degrees.");
      break;
    case kCubic:
      why = lengths({2, 3}, "a cubic cell has a = b = c.");
      if (why.empty())
        why = angles({{4, 90}, {5, 90}, {6, 90}}, "a cubic cell has alpha = beta = gamma = 90 degrees.");
      break;
    case kTrigonal: {
      const bool hexagonalAxes = same(c(4), 90) && same(c(5), 90) && same(c(6), 120);
      const bool rhombohedralAxes = same(c(1), c(2)) && same(c(1), c(3)) && same(c(4), c(5)) && same(c(4), c(6));
      if (!hexagonalAxes && !rhombohedralAxes)
        why = "Conflicting data in Structure file: Trigonal Bravais, while neither hexagonal nor rhombohedral cell (a = " +
              NumText(c(1)) + ", b = " + NumText(c(2)) + ", c = " + NumText(c(3)) + ", alpha = " + NumText(c(4)) +
              ", beta = " + NumText(c(5)) + ", gamma = " + NumText(c(6)) +
              "): a trigonal cell has alpha = beta = 90 and gamma = 120 degrees (hexagonal axes) or a = b = c and "
              "alpha = beta = gamma (rhombohedral axes).";
      break;
    }
    default:
      break;
  }
  return why;
}

std::string ReadStructureFileHead(RecordReader& in, const std::string& path, StructureFileHead& h) {
  const auto refuse = [&path](const std::string& problem) { return StructureFileRefusal(path, problem); };
  std::string what = "its identification";
  try {
    if (in.ReadString() != kStructureFileId)
      return "This is not a valid Quorvane Structure File: " + path + kCrLf +
             "A structure file begins with \"" + kStructureFileId + "\". Choose a structure file (.str).";
    what = "the program version";
    in.ReadString();
    what = "the structure's name";
    h.Name = in.ReadString();
    what = "the crystal system";
    const std::string systemText = in.ReadNumberText();
    h.BravaisName = in.ReadString();
    if (h.BravaisName.empty())
      return refuse("File might be corrupted. BravaisName is empty: the crystal system " + systemText +
                    " has no name.");
    const auto system = WholeNumber(systemText);
    if (!system || *system < kTriclinic || *system > kCubic)
      return refuse("The crystal system number " + systemText + " (\"" + h.BravaisName +
                    "\") is unknown: the crystal systems are numbered 0 (Triclinic) to 6 (Cubic).");
    h.CrystalSystem = static_cast<int16_t>(*system);
    for (int i = 1; i <= 6; ++i) {
      what = std::string("the cell parameter ") + kCellNames[i - 1];
      const std::string text = in.ReadNumberText();
      const auto v = ParseNumber(text);
      if (!v || !std::isfinite(*v))
        return refuse(std::string("The cell parameter ") + kCellNames[i - 1] + " is not a number: \"" + text +
                      "\".");
      h.Cell(i) = *v;
    }
    if (const std::string problem = CellProblem(h.Cell); !problem.empty()) return refuse(problem);
    if (const std::string conflict = CellSystemConflict(h.CrystalSystem, h.Cell); !conflict.empty())
      return refuse(conflict);
    h.RhombohedralAxes = h.CrystalSystem == kTrigonal && !(std::fabs(h.Cell(4) - 90) < 0.001 &&
                                                            std::fabs(h.Cell(5) - 90) < 0.001 &&
                                                            std::fabs(h.Cell(6) - 120) < 0.001);
    what = "the space group";
    const std::string groupText = in.ReadNumberText();
    h.SGSymbol = in.ReadString();
    const auto group = WholeNumber(groupText);
    if (!group || *group < 0 || *group > 230)
      return refuse("The space group number " + groupText +
                    " does not exist: the space groups are numbered 1 to 230.");
    h.SGNumber = static_cast<int16_t>(*group);
  } catch (const std::exception& e) {
    return refuse(ReadProblem(what, e));
  }
  return {};
}

double CutToDecimals(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  double t = value * scale;
  const double whole = std::nearbyint(t);
  if (std::fabs(t - whole) <= 1e-9 * std::max(1.0, std::fabs(t))) t = whole;
  return std::floor(t) / scale;
}

namespace {

// A coordinate below 1 is written below 1 (0.99999999995 as 0.9999), which its reader
// accepts and takes as 0.
double CoordinateCut(double v) {
  const double c = CutToDecimals(v, 4);
  return v < 1 && c >= 1 ? 0.9999 : c;
}

// The file keeps four decimals, which shifts each position of a site on its own and breaks
// the exact symmetry between them (R -3 c's z, z + 1/3, ... no longer differ by thirds, and
// reflections that the centring forbids come back). Each stored position that lies within
// half a thousandth of an image of its site's first position takes that image; the list,
// its order and any position without such an image stay as the file has them.
void SettleOnSiteOrbits(CrystalStructure& s) {
  if (s.SGNumber < 1 || s.SGNumber > 230 || s.NWyckoff <= 0 || !SpaceGroupServices.GenerateDistinctPositions)
    return;
  constexpr double kTolerance = 5e-4;
  const auto apart = [](double a, double b) {
    const double d = std::fabs(a - b);
    return std::min(d, std::fabs(d - 1));  // modulo 1, both in [0, 1)
  };
  for (long first = 1; first <= s.NPositions;) {
    long last = first;
    while (last < s.NPositions && s.AtomNumber(last + 1) == s.AtomNumber(first)) ++last;
    if (last > first) {
      CrystalStructure orbit;
      InitStructure(orbit);
      orbit.SGNumber = s.SGNumber;
      orbit.UniqueAxisFlag = s.UniqueAxisFlag;
      orbit.OriginChoiceFlag = s.OriginChoiceFlag;
      orbit.RhombohedralCellFlag = s.RhombohedralCellFlag;
      orbit.FillWyckoffListFlag = false;
      orbit.SelectedLongindex = 1;
      orbit.xPos(1) = s.xPos(first);
      orbit.yPos(1) = s.yPos(first);
      orbit.zPos(1) = s.zPos(first);
      if (SpaceGroupServices.GenerateDistinctPositions(orbit)) {
        for (long i = first + 1; i <= last; ++i) {
          const double x = s.xPos(i), y = s.yPos(i), z = s.zPos(i);
          double best = kTolerance;
          for (long k = 1; k <= orbit.NGenerated; ++k) {
            const double d = std::max({apart(x, orbit.GeneratedPositions(1, k)),
                                       apart(y, orbit.GeneratedPositions(2, k)),
                                       apart(z, orbit.GeneratedPositions(3, k))});
            if (d < best) {
              best = d;
              s.xPos(i) = orbit.GeneratedPositions(1, k);
              s.yPos(i) = orbit.GeneratedPositions(2, k);
              s.zPos(i) = orbit.GeneratedPositions(3, k);
            }
          }
        }
      }
    }
    first = last + 1;
  }
}

}  // namespace

void WriteStructureFile(const std::string& path, const CrystalStructure& s) {
  RecordWriter out(path);
  out.Write(std::string(kStructureFileId));
  out.Write(ProgramVersionText);
  out.Write(s.Name);
  out.Write(s.CrystalSystem, s.BravaisName);
  out.Write(s.aCell(1), s.aCell(2), s.aCell(3), s.aCell(4), s.aCell(5), s.aCell(6));
  out.Write(s.SGNumber, s.SGSymbol);
  out.Write(s.NPositions);
  for (long i = 1; i <= s.NPositions; ++i) {
    // Occupancies keep six decimals: three would turn 1/6 (0.16667) into 0.166 and take
    // atoms out of the cell; the coordinates keep four, which the load settles on the site.
    out.Write(s.AtomNumber(i), s.AtomSymbol(i), CutToDecimals(s.Occupancy(i), 6), s.WyckoffLabel(i),
              CoordinateCut(s.xPos(i)), CoordinateCut(s.yPos(i)), CoordinateCut(s.zPos(i)),
              CutToDecimals(s.u2Atom(i), 6), s.AtomZ(i), s.EleComboIndex(i), s.WyckoffComboIndex(i));
  }
  out.Commit();
}

bool ReadStructureFile(const std::string& path, const CrystalStructure& base, CrystalStructure& out) {
  std::string what = "its beginning";
  try {
    CrystalStructure s = base;
    s.RefinementChangedFlag = false;
    RecordReader in(path);
    StructureFileHead head;
    if (const std::string refusal = ReadStructureFileHead(in, path, head); !refusal.empty()) Refuse(refusal);
    s.Name = head.Name;
    s.CrystalSystem = head.CrystalSystem;
    s.BravaisName = head.BravaisName;
    for (int i = 1; i <= 6; ++i) s.aCell(i) = head.Cell(i);
    s.SGNumber = head.SGNumber;
    s.SGSymbol = head.SGSymbol;
    // The centring follows the number, not the symbol text of the file.
    s.Centering = CentringOfSpaceGroup(s.SGNumber);
    if (s.CrystalSystem == kTrigonal) s.RhombohedralCellFlag = head.RhombohedralAxes;
    what = "the number of positions";
    const std::string countText = in.ReadNumberText();
    const auto count = WholeNumber(countText);
    if (!count || *count < 0 || *count > 32766)
      Refuse(StructureFileRefusal(path, "The number of positions \"" + countText +
                                           "\" is no count: a whole number from 0 to 32766 is expected."));
    const auto n = static_cast<int16_t>(*count);

    // The positions are gathered first, so the count never sizes anything before the
    // records behind it were found in the file.
    struct Row {
      int16_t atom, z, ele, wyck;
      std::string symbol, label;
      double occ, x, y, zp, u2;
    };
    std::vector<Row> rows;
    std::string illegal;
    for (int i = 1; i <= n; ++i) {
      what = "position " + std::to_string(i) + " of " + std::to_string(n);
      Row r;
      r.atom = in.ReadInt16();
      r.symbol = in.ReadString();
      r.occ = in.ReadDouble();
      r.label = in.ReadString();
      r.x = in.ReadDouble();
      r.y = in.ReadDouble();
      r.zp = in.ReadDouble();
      // Four decimals stand for the special position they round (0.6666 for 2/3).
      r.x = SnapToTwentyFourths(r.x);
      r.y = SnapToTwentyFourths(r.y);
      r.zp = SnapToTwentyFourths(r.zp);
      r.u2 = in.ReadDouble();
      r.z = in.ReadInt16();
      r.ele = in.ReadInt16();
      r.wyck = in.ReadInt16();
      if (!(r.u2 >= 0))
        Refuse(StructureFileRefusal(path, "File might be corrupted. A negative <u^2> (" + NumText(r.u2) +
                                              ") was found for position " + std::to_string(i) + "."));
      // An atom at a position is an element the scattering factors and the cell mass know.
      if (r.z < 1 || r.z > 98)
        Refuse(StructureFileRefusal(path, "File might be corrupted. The atomic number " + std::to_string(r.z) +
                                              " was found for position " + std::to_string(i) +
                                              ": an atom at a position has an atomic number Z from 1 to 98."));
      rows.push_back(std::move(r));
    }
    if (n > 0) {
      const int m = LeadingNumber(rows.back().label);
      if (m < 1 || m > n)
        Refuse(StructureFileRefusal(path, "File might be corrupted. The multiplicity of the last atom (" +
                                              std::to_string(m) + ") does not fit the " + std::to_string(n) +
                                              " positions in the file."));
    }

    ReDimStructureLongIndex(s, static_cast<int16_t>(n + 1));
    s.NPositions = n;
    s.NElements = 0;
    ReDimStructureEle(s, 0);
    s.CumulAt = 0;
    std::vector<std::string> warnings;
    for (long i = 1; i <= n; ++i) {
      const Row& r = rows[static_cast<size_t>(i - 1)];
      s.AtomNumber(i) = r.atom;
      s.AtomSymbol(i) = r.symbol;
      s.Occupancy(i) = r.occ;
      s.WyckoffLabel(i) = r.label;
      s.xPos(i) = r.x;
      s.yPos(i) = r.y;
      s.zPos(i) = r.zp;
      s.u2Atom(i) = r.u2;
      s.AtomZ(i) = r.z;
      s.EleComboIndex(i) = r.ele;
      s.WyckoffComboIndex(i) = r.wyck;
      s.uAtom(i) = std::sqrt(r.u2);
      s.Multiplicity(i) = static_cast<int16_t>(std::min(LeadingNumber(r.label), 32767));
      const char* names[3] = {"xPos", "yPos", "zPos"};
      const double v[3] = {r.x, r.y, r.zp};
      for (int k = 0; k < 3; ++k)
        if (v[k] >= 1 || v[k] < 0)
          warnings.push_back(std::string("Illegal ") + names[k] + " was found in File : " + NumText(v[k]) + kCrLf +
                             kCrLf + "The Structure-file must be corrupted" + kCrLf + "Please recalculate structure!");
    }
    for (const auto& w : warnings) MsgBox(w);

    s.SelectedLongindex = static_cast<int16_t>(n + 1);
    if (n > 0) {
      const long from = n + 1 - s.Multiplicity(n);
      const long to = s.SelectedLongindex;
      s.AtomNumber(to) = s.AtomNumber(from);
      s.AtomSymbol(to) = s.AtomSymbol(from);
      s.Occupancy(to) = s.Occupancy(from);
      s.WyckoffLabel(to) = s.WyckoffLabel(from);
      s.xPos(to) = s.xPos(from);
      s.yPos(to) = s.yPos(from);
      s.zPos(to) = s.zPos(from);
      s.u2Atom(to) = s.u2Atom(from);
      s.uAtom(to) = s.uAtom(from);
      s.AtomZ(to) = s.AtomZ(from);
      s.EleComboIndex(to) = s.EleComboIndex(from);
      s.WyckoffComboIndex(to) = s.WyckoffComboIndex(from);
      s.Multiplicity(to) = s.Multiplicity(from);
    }
    CalcMetricMatrix(s);
    out = std::move(s);
    return true;
  } catch (const Refused& r) {
    MsgBox(r.message);
  } catch (const std::exception& e) {
    MsgBox(StructureFileRefusal(path, ReadProblem(what, e)));
  }
  return false;
}

void OpenStructure(CrystalStructure& s) {
  std::string file;
  {
  const QuietEvents quiet;
  try {
    if (SelectStructureFileInDialog) {
      FileDialogRequest rq;
      rq.title = "Open ... ";
      rq.filter = "Structure Files (*.str)|*.str";
      rq.filterIndex = 1;
      rq.fileMustExist = true;
      rq.initDir = StructureFolder("Select Drive and Path for reading a structure file. Default (" +
                                   Drive_structure + Path_structure + ") seems NOT to exist.");
      const FileDialogResult res = Plat().FileDialog(rq);
      if (res.cancelled) {
        UserAbort = true;
        ErrorOccurred = true;
        return;
      }
      file = res.fileName;
    } else {
      if (StructureFileForRefinement.empty()) {
        MsgBox("Error: StructFullPath is empty in OpenStructure. Operation aborted.");
        ErrorOccurred = true;
        return;
      }
      file = StructureFileForRefinement;
    }
  } catch (const std::exception& e) {
    MsgBox(LoadFailureText(file, e));
    ErrorOccurred = true;
    return;
  }

  CrystalStructure loaded;
  if (!ReadStructureFile(file, s, loaded)) {
    ErrorOccurred = true;
    return;
  }
  // The folder of a file read and taken becomes the default; a file refused leaves it.
  try {
    TakeLocation(file);
  } catch (const std::exception& e) {
    MsgBox(LoadFailureText(file, e));
    ErrorOccurred = true;
    return;
  }
  AtomicPositionRefinableChecked = false;
  s = std::move(loaded);
  s.FillWyckoffListFlag = SelectStructureFileInDialog;
  try {
    if (SpaceGroupServices.GenerateEquivalentPositions) SpaceGroupServices.GenerateEquivalentPositions(s);
    SettleOnSiteOrbits(s);
  } catch (const std::exception& e) {
    ShowError("OpenStructure", e);
  }
  }
  s.StructureDefined = true;
  UpdateAtFractions(s);
}

void SaveStructure(CrystalStructure& s) {
  ErrorOccurred = false;
  std::string file;
  try {
    FileDialogRequest rq;
    rq.save = true;
    rq.title = "Save as ... ";
    rq.fileName = s.Name + ".str";
    rq.overwritePrompt = true;
    rq.filter = "All Files (*.*)|*.*|Structure Files(*.str)|*.str";
    rq.filterIndex = 2;
    rq.initDir = StructureFolder("Select Drive and Path for saving structures. Default (" + Drive_structure +
                                 Path_structure + ") seems NOT to exist");
    const FileDialogResult res = Plat().FileDialog(rq);
    if (res.cancelled) {
      ErrorOccurred = true;
      return;
    }
    file = res.fileName;
    std::string drive = Drive_structure, path = Path_structure, name = s.Name, ext, kind;
    ParseName(file, drive, path, name, ext, kind);
    CrystalStructure named = s;
    named.Name = name;
    WriteStructureFile(file, named);
    FollowFolderOf(file, Drive_structure, Path_structure);
    s.Name = name;
    s.RefinementChangedFlag = false;
    s.CellRefinedFlag = false;
    s.PositionsRefinedFlag = false;
    s.ConvertedToP1Flag = false;
    s.EditedFlag = false;
  } catch (const std::exception& e) {
    MsgBox("Error in SaveStructure during saving file: " + file + " Error " + std::to_string(ErrNumber(e)) + " " +
           ErrDescription(e) + InformDeveloperText);
    ErrorOccurred = true;
  }
}

}  // namespace qv
