#include "crystal/Structure.h"

#include <cmath>
#include <exception>
#include <string>

#include "common/CheckedMath.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "crystal/AtomicWeights.h"
#include "platform/Platform.h"

namespace qv {

double SnapToTwentyFourths(double v) {
  if (!(v >= 0 && v < 1)) return v;
  const double n = std::nearbyint(v * 24);
  if (std::fabs(v - n / 24) > 1e-4) return v;
  return n >= 24 ? 0.0 : n / 24;
}

double FoldIntoCell(double v, double axisLength) {
  double f = v - std::floor(v);
  // Rounding may leave a value just below 0 at 1.
  if (f >= 1 || (axisLength > 0 ? (1 - f) * axisLength < kSamePlaceDistance : f >= 1 - kSamePlaceDistance / 4)) f = 0;
  return f;
}

namespace {

constexpr double kPi = 3.14159265358979;

struct SystemRow {
  const char* name;
  int16_t sgMin, sgMax;
};
constexpr SystemRow kSystems[7] = {{"Triclinic", 1, 2},      {"Monoclinic", 3, 15},  {"Orthorhombic", 16, 74},
                                   {"Tetragonal", 75, 142},  {"Trigonal", 143, 167}, {"Hexagonal", 168, 194},
                                   {"Cubic", 195, 230}};

template <class T>
void SizeKeeping(VbArray<T>& a, long n) {
  if (a.IsAllocated() && a.LBound() == 1) a.ReDimPreserve(n); else a.ReDim(1, n);
}

}  // namespace

const char* CrystalSystemName(int16_t code) { return code >= 0 && code <= 6 ? kSystems[code].name : ""; }
int16_t SGMinOfCrystalSystem(int16_t code) { return code >= 0 && code <= 6 ? kSystems[code].sgMin : 0; }
int16_t SGMaxOfCrystalSystem(int16_t code) { return code >= 0 && code <= 6 ? kSystems[code].sgMax : 0; }

void ReDimStructureEle(CrystalStructure& s, int16_t n) {
  if (n < 0) {
    MsgBox("Error in ReDimStructureEle : Number of elements is " + std::to_string(n));
    return;
  }
  if (n == 0) {
    s.EleSymbol.ReDim(1, 1);
    s.EleZ.ReDim(1, 1);
    s.EleAtomsInCell.ReDim(1, 1);
    s.EleAtFraction.ReDim(1, 1);
    return;
  }
  SizeKeeping(s.EleSymbol, n);
  SizeKeeping(s.EleZ, n);
  SizeKeeping(s.EleAtomsInCell, n);
  SizeKeeping(s.EleAtFraction, n);
}

void ReDimStructureLongIndex(CrystalStructure& s, int16_t n) {
  if (n <= 0) {
    MsgBox("Error in ReDimStructureLongIndex : MaxIndex is " + std::to_string(n));
    return;
  }
  auto size = [n](auto& a) {
    if (n == 1) a.ReDim(1, 1); else SizeKeeping(a, n);
  };
  size(s.AtomNumber);
  size(s.AtomSymbol);
  size(s.Occupancy);
  size(s.WyckoffLabel);
  size(s.xPos);
  size(s.yPos);
  size(s.zPos);
  size(s.u2Atom);
  size(s.uAtom);
  size(s.AtomZ);
  size(s.EleComboIndex);
  size(s.WyckoffComboIndex);
  size(s.Multiplicity);
}

void StructureWindowLoadValues() {
  CurrentStructure.StructureDefined = false;
  CurrentStructure.CumulAt = 0;
  CurrentStructure.NElements = 0;
  ReDimStructureEle(CurrentStructure, 0);
  CurrentStructure.EditedFlag = false;
  CurrentStructure.CrystalSystem = -1;
  CurrentStructure.RhombohedralCellFlag = false;
  StructureExportFormat = "EMS";  // the option shown first
}

void InitStructure(CrystalStructure& s) {
  try {
    s.StructureDefined = false;
    s.RefinementChangedFlag = false;
    s.ConvertedToP1Flag = false;
    s.CrystalSystem = 0;
    s.BravaisName.clear();
    s.Centering = " ";
    s.aCell = {};
    s.MetricMatrix = {};
    s.InverseMetricMatrix = {};
    s.VolumeSquared = 0;
    s.Volume = 0;
    s.SGSymbol.clear();
    s.SGNumber = 0;
    s.SGMin = 0;
    s.RhombohedralCellFlag = false;
    s.UniqueAxisFlag = 0;
    s.OriginChoiceFlag = 0;
    s.CellChoiceFlag = 0;
    s.NWyckoff = 0;
    s.NGenerated = 0;
    s.FillWyckoffListFlag = false;
    s.SelectedLongindex = 1;
    s.ManualCompositionFlag = false;
    s.NElements = 0;
    ReDimStructureEle(s, 0);
    s.CumulAt = 0;
    s.AtomDensity = 0;
    s.CellMass = 0;
    s.EditedFlag = true;
    s.NPositions = 0;
    ReDimStructureLongIndex(s, 1);
    s.AtomNumber(1) = 0;
    s.Multiplicity(1) = 0;
  } catch (const std::exception& e) {
    ShowError("InitStructure", e);
  }
}

float AtomsInCell(CrystalStructure& s) {
  float sum = 0;
  try {
    for (long i = 1; i <= s.NPositions; ++i) sum += static_cast<float>(s.Occupancy(i));
  } catch (const std::exception& e) {
    ShowError("AtomsInCell", e);
  }
  return sum;
}

float AtomsInAsymmetric(CrystalStructure& s) {
  float sum = 0;
  try {
    long k = 0;
    for (long i = 1; i <= s.NPositions; ++i) {
      if (s.AtomNumber(i) > k) {
        sum += static_cast<float>(s.Occupancy(i));
        ++k;
      }
    }
  } catch (const std::exception& e) {
    ShowError("AtomsInAsymmetric", e);
  }
  return sum;
}

void CalcMetricMatrix(CrystalStructure& s) {
  try {
    const double a = s.aCell(1), b = s.aCell(2), c = s.aCell(3);
    const double ca = std::cos(s.aCell(4) * kPi / 180);
    const double cb = std::cos(s.aCell(5) * kPi / 180);
    const double cg = std::cos(s.aCell(6) * kPi / 180);
    MetricFromCell(a, b, c, s.aCell(4), s.aCell(5), s.aCell(6), s.MetricMatrix, s.InverseMetricMatrix);
    s.VolumeSquared = a * a * b * b * c * c * (1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    s.Volume = Sqr(s.VolumeSquared);
    DecodeReciprocalCellFull(s);
  } catch (const std::exception& e) {
    ShowError("CalcMetricMatrix", e);
  }
}

void DecodeReciprocalCellFull(CrystalStructure& s) {
  try {
    const Mat3& M = s.InverseMetricMatrix;
    for (int d = 1; d <= 3; ++d) {
      if (!(M(d, d) > 0.0)) {
        const std::string element = "M(" + std::to_string(d) + "," + std::to_string(d) + ")=";
        MsgBox("Error: Diagonal element of Inverse Metric Matrix is non-positive: " + element + NumText(M(d, d)));
        return;
      }
      s.ReciprocalCell(d) = std::sqrt(M(d, d));
    }
    const FixedVec<double, 6>& r = s.ReciprocalCell;
    s.ReciprocalCell(6) = GetAngRadFromcosAng(M(1, 2) / (r(1) * r(2))) * 180 / kPi;
    s.ReciprocalCell(5) = GetAngRadFromcosAng(M(1, 3) / (r(3) * r(1))) * 180 / kPi;
    s.ReciprocalCell(4) = GetAngRadFromcosAng(M(2, 3) / (r(3) * r(2))) * 180 / kPi;
  } catch (const std::exception& e) {
    ShowError("DecodeReciprocalCellFull", e);
  }
}

void UpdateAtFractions(CrystalStructure& s) {
  try {
    s.CumulAt = AtomsInCell(s);
    s.NElements = 0;
    ReDimStructureEle(s, 0);
    if (s.NPositions < 1) return;
    auto fill = [&s](long k, long i) {
      std::string symbol = s.AtomSymbol(i);
      symbol.resize(2, ' ');
      s.EleSymbol(k) = symbol;
      s.EleZ(k) = s.AtomZ(i);
      s.EleAtomsInCell(k) = static_cast<float>(s.Occupancy(i));
    };
    s.NElements = 1;
    fill(1, 1);
    for (long i = 2; i <= s.NPositions; ++i) {
      long found = 0;
      for (long k = 1; k <= s.NElements && found == 0; ++k)
        if (s.EleZ(k) == s.AtomZ(i)) found = k;
      if (found != 0) {
        s.EleAtomsInCell(found) += static_cast<float>(s.Occupancy(i));
      } else {
        ++s.NElements;
        ReDimStructureEle(s, s.NElements);
        fill(s.NElements, i);
      }
    }
    float mass = 0;
    for (long i = 1; i <= s.NPositions; ++i) {
      const int z = s.AtomZ(i);
      if (z < 1 || z > 98) Raise(ErrSubscript);
      mass += AtomicWeights[static_cast<size_t>(z)] * static_cast<float>(s.Occupancy(i));
    }
    s.CellMass = mass;
  } catch (const std::exception& e) {
    ShowError("UpdateAtFractions", e, false);
  }
}

double DotProduct(const Vec3& u, const Vec3& v, const CrystalStructure& s) {
  try {
    double result = 0;
    for (int i = 1; i <= 3; ++i) {
      double w = 0;
      for (int j = 1; j <= 3; ++j) w += s.MetricMatrix(i, j) * v(j);
      result += u(i) * w;
    }
    return result;
  } catch (const std::exception& e) {
    ShowError("DotProduct", e);
    return 0;
  }
}

void UpdateCellParametersFromRefinementBySymmetry(CrystalStructure& s) {
  try {
    s.RefinementChangedFlag = true;
    s.CellRefinedFlag = true;
    FixedVec<double, 6>& c = s.aCell;
    switch (s.CrystalSystem) {
      case kTetragonal:
      case kHexagonal:
        c(2) = c(1);
        break;
      case kTrigonal:
        c(2) = c(1);
        if (s.RhombohedralCellFlag) {
          c(3) = c(1);
          c(5) = c(4);
          c(6) = c(4);
        }
        break;
      case kCubic:
        c(2) = c(1);
        c(3) = c(1);
        break;
      default:
        break;
    }
    CalcMetricMatrix(s);
  } catch (const std::exception& e) {
    ShowError("UpdateCellParametersFromRefinementBySymmetry", e, false);
  }
}

void ExtractIndexingStructure(const CrystalStructure& s, IndexingStructure& is) {
  try {
    is.Name = s.Name;
    is.BravaisName = s.BravaisName;
    is.BravaisIndex = s.CrystalSystem;
    is.Centering = s.Centering;
    is.Lattice = s.aCell;
    is.RhombohedralCellFlag = s.RhombohedralCellFlag;
    is.ChangedFlag = s.EditedFlag;
    is.MetricG = s.MetricMatrix;
    is.InvMetricG = s.InverseMetricMatrix;
    is.UniqueAxisFlag = s.UniqueAxisFlag != 0;
    is.CellChoice = s.CellChoiceFlag;
    is.ReciprocalLattice = s.ReciprocalCell;
  } catch (const std::exception& e) {
    ShowError("ExtractIndexingStructure", ": #", e);
  }
}

}  // namespace qv
