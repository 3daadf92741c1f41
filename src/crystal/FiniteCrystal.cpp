#include "crystal/FiniteCrystal.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "platform/Platform.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr double kHalfSqrt3 = 0.86602540378443865;

std::string Sym(const CrystalStructure& s, long e) {
  std::string sym = s.AtomSymbol(e);
  sym.resize(2, ' ');
  return sym;
}

// A coordinate held as a 32-bit float, formatted from its own decimal form ("3.615", not
// the binary value 3.6150000095...).
std::string F(double v, const char* pattern) {
  const std::optional<double> single = ParseNumber(NumText(static_cast<float>(v)));
  return FormatNumber(single ? *single : v, pattern);
}

bool Hexagonal(const CrystalStructure& s) {
  return s.CrystalSystem == kHexagonal || (s.CrystalSystem == kTrigonal && !s.RhombohedralCellFlag);
}

}  // namespace

long FiniteCrystalCells(const std::array<int16_t, 3>& n) {
  return (2L * n[0] + 1) * (2L * n[1] + 1) * (2L * n[2] + 1);
}

std::optional<int16_t> ParseCellCount(const std::string& text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > 32767) return std::nullopt;
  return static_cast<int16_t>(v);
}

std::string SupercellName(const std::string& answer) {
  if (answer.size() >= 4 && answer.compare(answer.size() - 4, 4, ".cel") == 0) return answer;
  return answer + ".cel";
}

bool FiniteCrystalSupported(const CrystalStructure& s) {
  switch (s.CrystalSystem) {
    case kOrthorhombic:
    case kTetragonal:
    case kHexagonal:
    case kCubic:
      return true;
    case kTrigonal:
      return !s.RhombohedralCellFlag;
    default:
      return false;
  }
}

CoordinateList BuildCoordinateList(const CrystalStructure& s, const std::array<int16_t, 3>& n,
                                   const std::string& format, const std::string& cellName, double rms,
                                   LongOperation* op) {
  CoordinateList list;
  const long nx = 2L * n[0] + 1, ny = 2L * n[1] + 1, nz = 2L * n[2] + 1;
  const double a = s.aCell(1), b = s.aCell(2), c = s.aCell(3);
  const bool hex = Hexagonal(s);
  const bool rmc = format == "RMC";
  if (rmc) {
    list.header = FormatNumber(s.NElements, "####0") + " " +
                  FormatNumber(static_cast<double>(FiniteCrystalCells(n) * s.NPositions), "####0") + kCrLf + " " +
                  F(a, "###0.000000") + " " + F(b, "###0.000000") + " " + F(c, "###0.000000") + kCrLf;
    for (int k = 0; k < 3; ++k) list.header += std::string("1 1000 1") + kCrLf;
  } else {
    std::string name = cellName;
    std::replace(name.begin(), name.end(), ',', '.');
    list.header = name + kCrLf + " 1   " + F(nx * a, "###0.000") + "  " + F(ny * b, "###0.000") + "  " +
                  F(nz * c, "###0.000");
  }
  if (s.NPositions >= 1 && !FiniteCrystalSupported(s)) {
    list.unsupported = true;
    return list;
  }
  const std::string emsColumns = "  " + F(rms * rms, "###0.00000") + "  0.00400  0.00000  0.00000";
  std::vector<int16_t> types;
  long column = 0;
  for (long ix = 0; ix < nx; ++ix) {
    for (long iy = 0; iy < ny; ++iy) {
      for (long iz = 0; iz < nz; ++iz) {
        types.clear();
        for (long e = 1; e <= s.NPositions; ++e) {
          const double x = s.xPos(e), y = s.yPos(e), z = s.zPos(e);
          if (rmc) {
            // Cells -n..n around the central one, Cartesian in Angstrom.
            double X = (ix - n[0] + x) * a, Y = (iy - n[1] + y) * b;
            const double Z = (iz - n[2] + z) * c;
            if (hex) {
              X -= Y / 2;
              Y *= kHalfSqrt3;
            }
            const auto found = std::find(types.begin(), types.end(), s.AtomZ(e));
            const long t = found - types.begin();
            if (found == types.end()) types.push_back(s.AtomZ(e));
            list.atoms += kCrLf + std::to_string(t) + " 0 " + F(X, "###0.00000000") + " " + F(Y, "###0.00000000") +
                          " " + F(Z, "###0.00000000");
          } else {
            double X, Y;
            if (hex) {
              // Orthogonal axes: x' = x - y / 2, y' = y sqrt 3 / 2; x' is wrapped into the
              // supercell along a, which is periodic there.
              double xh = ix + x - (iy + y) / 2;
              xh -= nx * std::floor(xh / nx);
              X = xh / nx;
              if (X >= 1) X = 0;
              Y = (iy + y) * kHalfSqrt3 / ny;
            } else {
              X = (ix + x) / nx;
              Y = (iy + y) / ny;
            }
            const double Z = (iz + z) / nz;
            list.atoms += kCrLf + std::string(" ") + Sym(s, e) + "  " + F(X, "###0.00000") + "  " +
                          F(Y, "###0.00000") + "  " + F(Z, "###0.00000");
            if (format == "EMS") list.atoms += emsColumns;
          }
        }
      }
      ++column;
      if (op && op->Step(column)) {
        list.cancelled = true;
        return list;
      }
    }
  }
  if (!rmc) list.tail = kCrLf + std::string("*");
  return list;
}

void ListCoordinatesToDocument(const std::array<int16_t, 3>& n, std::vector<LongOperation::WindowSwitch> windows) {
  try {
    ErrorOccurred = false;
    const CrystalStructure s = CurrentStructure;  // the listing works on a copy
    const std::string format = StructureExportFormat;
    if (format != "RMC" && format != "EMS" && format != "TXT") {
      MsgBox("Illegal ListFormat = " + format + " " + InformDeveloperText);
      return;
    }
    const long cells = FiniteCrystalCells(n);
    if (cells > kMaxFiniteCrystalCells) {
      MsgBox("The finite crystal would have " + std::to_string(cells) + " unit cells; at most " +
             std::to_string(kMaxFiniteCrystalCells) + " can be listed. Please choose smaller numbers N-x, N-y, N-z.");
      return;
    }
    if (NDocuments >= 1) MsgBox("A Document is already open; An additional new document is opened.");
    std::string caption = s.Name + "_Atomic_Positions_" + std::to_string(cells) + "_Unit_Cells";
    std::string cellName;
    if (format != "RMC") {
      const std::optional<std::string> answer = Plat().InputBox("Enter name for the supercell : ", s.Name, "");
      cellName = SupercellName(answer.value_or(""));
      caption = cellName;
    }
    CoordinateList list;
    {
      LongOperation op("Listing Coordinates", (2L * n[0] + 1) * (2L * n[1] + 1), std::move(windows));
      list = BuildCoordinateList(s, n, format, cellName, ScatRMSDisplacement, &op);
    }
    if (list.cancelled) return;
    LoadNewDoc();
    if (ResultDocumentServices.EnableNewDocumentCommands) ResultDocumentServices.EnableNewDocumentCommands(false);
    IDocumentWindows& docs = DocumentWindows();
    const int32_t doc = NDocuments;
    docs.SetTitle(doc, caption);
    docs.ShowDocument(doc);
    docs.AppendText(doc, list.header);
    if (list.unsupported) {
      MsgBox("Not yet ready for this crystal system");
      return;
    }
    docs.AppendText(doc, list.atoms + list.tail);
  } catch (const std::exception& e) {
    MsgBox("Error in CmdListCoordToFile.  Error: " + std::to_string(ErrNumber(e)) + ErrDescription(e) +
           InformDeveloperText);
    ErrorOccurred = true;
  }
}

}  // namespace qv
