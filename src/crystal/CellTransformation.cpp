#include "crystal/CellTransformation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include "common/CartesianFrame.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/IndexVectors.h"
#include "common/LinearAlgebra.h"
#include "common/Messages.h"
#include "common/MetricTensor.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "crystal/SpaceGroupSymbols.h"
#include "crystal/Structure.h"
#include "crystal/StructureFile.h"
#include "platform/Platform.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int16_t kMaxPositions = 32766;  // the position count is a 16-bit number

std::string Lined(std::string line) {
  ComaToPoint(line);
  return line;
}

}  // namespace

double SignedDecRatioNumberFromString(const std::string& text, std::string& warning) {
  warning.clear();
  ErrorOccurred = false;
  double numerator = 0, denominator = 0;
  long separator = -1;
  bool slash = false, negative = false;
  auto refuse = [&](const char* why) {
    warning = why;
    ErrorOccurred = true;
    return 0.0;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '-') {
      if (negative) return refuse("Incorrect character. A minus sign can only appear once.");
      negative = true;
    } else if (c == '.' || c == ',') {
      if (separator >= 0 || slash)
        return refuse("Incorrect character. Either a decimal number\nor a ratio of two integers is anticipated");
      separator = static_cast<long>(i);
    } else if (c == '/') {
      if (slash)
        return refuse("Incorrect character. Either a decimal number\nor a ratio of two integers is anticipated");
      slash = true;
    } else if (c >= '0' && c <= '9') {
      const int digit = c - '0';
      if (slash)
        denominator = denominator * 10 + digit;
      else if (separator >= 0)
        numerator += digit / std::pow(10.0, static_cast<double>(static_cast<long>(i) - separator));
      else
        numerator = numerator * 10 + digit;
    } else {
      return refuse("Incorrect character. Either a decimal number\nor a ratio of two integers is anticipated");
    }
  }
  const double value = slash && denominator > 0 ? numerator / denominator : numerator;
  return negative ? -value : value;
}

double PElementFromString(const std::string& text, std::string& warning, std::string& fraction) {
  fraction.clear();
  const double typed = SignedDecRatioNumberFromString(text, warning);
  if (!warning.empty() || text.find('/') != std::string::npos) return typed;
  int places = 0;
  bool decimals = false;
  for (const char c : text) {
    if (c == '.' || c == ',') decimals = true;
    else if (decimals && c >= '0' && c <= '9') ++places;
  }
  if (places < 3 || places > 15) return typed;
  // Half a unit of the last place typed: the fraction rounds to the text.
  const double precision = 0.5 * std::pow(10.0, -places) * (1 + 1e-9);
  for (long q = 1; q <= 12; ++q) {
    const double p = std::nearbyint(typed * static_cast<double>(q));
    const double value = p / static_cast<double>(q);
    if (std::fabs(typed - value) > precision) continue;
    if (std::fabs(typed - value) > 1e-12 * std::max(1.0, std::fabs(value))) {
      fraction = (p < 0 ? "-" : "") + std::to_string(std::llround(std::fabs(p)));
      if (q > 1) fraction += "/" + std::to_string(q);
    }
    return value;
  }
  return typed;
}

int16_t SignedIntNumberFromString(const std::string& text) {
  ErrorOccurred = false;
  long value = 0;
  bool negative = false, refused = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      refused = value > 32767;
    } else if (c == '-' && !negative) {
      negative = true;
    } else {
      refused = true;
    }
    if (refused) {
      Plat().Beep();
      ErrorOccurred = true;
      return 0;
    }
  }
  return static_cast<int16_t>(negative ? -value : value);
}

double det(const double (&m)[3][3]) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[1][0] * (m[0][1] * m[2][2] - m[0][2] * m[2][1]) +
         m[2][0] * (m[0][1] * m[1][2] - m[0][2] * m[1][1]);
}

namespace {

int NRightAngles(double a, double b, double c) {
  return int(std::fabs(a - 90) < 0.0001) + int(std::fabs(b - 90) < 0.0001) + int(std::fabs(c - 90) < 0.0001);
}

// 0 when no pair is equal, 2 when at least one pair is, 3 when all three are.
int NEqual(double a, double b, double c, double tol) {
  const bool ab = std::fabs(a - b) < tol, ac = std::fabs(a - c) < tol, bc = std::fabs(b - c) < tol;
  if (ab && bc) return 3;
  return ab || ac || bc ? 2 : 0;
}

bool IsThereA120Angle(double a, double b, double c) {
  return std::fabs(a - 120) < 0.00001 || std::fabs(b - 120) < 0.00001 || std::fabs(c - 120) < 0.00001;
}

}  // namespace

std::string DetermineNewBravais(const double (&l)[6]) {
  const int right = NRightAngles(l[3], l[4], l[5]);
  const int edges = NEqual(l[0], l[1], l[2], 0.00001);
  if (right == 3) return edges == 3 ? "Cubic" : edges == 2 ? "Tetragonal" : "Orthorhombic";
  if (right == 2) return IsThereA120Angle(l[3], l[4], l[5]) ? "Hexagonal" : "Monoclinic";
  if (edges == 3 && NEqual(l[3], l[4], l[5], 0.0001) == 3) return "Rhombohedral";
  return "Triclinic";
}

int LatticePointsOfCentring(const CrystalStructure& s) {
  const std::string letter = CentringOfSpaceGroup(s.SGNumber);
  if (letter == "P") return 1;
  if (letter == "A" || letter == "B" || letter == "C" || letter == "I") return 2;
  if (letter == "F") return 4;
  if (letter == "R") return s.RhombohedralCellFlag ? 1 : 3;
  return 0;
}

bool CalculateNewLattice(CellTransformation& t) {
  InitStructure(TransformToStructure);
  t.DetP = det(t.P);
  double q[3][3], rhs[3] = {0, 1, 2};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) q[i][j] = t.P[i][j];
  ErrorOccurred = false;
  if (!MatInv_GJ(q, 3, rhs) || ErrorOccurred) {
    ErrorOccurred = true;
    return false;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t.Q[i][j] = q[i][j];

  // The original axes in a Cartesian frame: a along x, b in the x-y plane.
  const CrystalStructure& s = TransformFromStructure;
  const double a = s.aCell(1), b = s.aCell(2), c = s.aCell(3);
  const double ca = std::cos(s.aCell(4) * kPi / 180), cb = std::cos(s.aCell(5) * kPi / 180);
  const double cg = std::cos(s.aCell(6) * kPi / 180), sg = std::sin(s.aCell(6) * kPi / 180);
  double* o = t.OriginalCartesian;
  o[0] = a, o[1] = 0, o[2] = 0;
  o[3] = b * cg, o[4] = b * sg, o[5] = 0;
  o[6] = c * cb;
  o[7] = sg != 0 ? c * (ca - cb * cg) / sg : 0;
  const double cz2 = c * c - o[6] * o[6] - o[7] * o[7];
  if (cz2 < 0)
    MsgBox("Illegal value in Descartian decomposition of transformed vectors in GetDescartesOfOriginalS");
  else
    o[8] = std::sqrt(cz2);

  // The new axes: column j of P combines a, b, c.
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k)
      t.TransformedCartesian[3 * j + k] = t.P[0][j] * o[k] + t.P[1][j] * o[3 + k] + t.P[2][j] * o[6 + k];

  const double* n = t.TransformedCartesian;
  auto len2 = [](const double* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; };
  auto diff2 = [](const double* u, const double* v) {
    return (u[0] - v[0]) * (u[0] - v[0]) + (u[1] - v[1]) * (u[1] - v[1]) + (u[2] - v[2]) * (u[2] - v[2]);
  };
  const double* axis[3] = {n, n + 3, n + 6};
  for (int i = 0; i < 3; ++i) t.NewLattice[i] = std::sqrt(len2(axis[i]));
  // alpha' between b' and c', beta' between a' and c', gamma' between a' and b'.
  const int pairs[3][2] = {{1, 2}, {0, 2}, {0, 1}};
  for (int k = 0; k < 3; ++k) {
    const double* u = axis[pairs[k][0]];
    const double* v = axis[pairs[k][1]];
    const double lu = t.NewLattice[pairs[k][0]], lv = t.NewLattice[pairs[k][1]];
    double cosine = lu * lv > 0 ? (len2(u) + len2(v) - diff2(u, v)) / (2 * lu * lv) : 1;
    cosine = std::clamp(cosine, -1.0, 1.0);
    t.NewLattice[3 + k] = cosine == 1 ? 0 : std::acos(cosine) * 180 / kPi;
  }
  for (int i = 0; i < 6; ++i) TransformToStructure.aCell(i + 1) = t.NewLattice[i];
  t.NewSystemName = DetermineNewBravais(t.NewLattice);
  CalcMetricMatrix(TransformToStructure);
  ExtractIndexingStructure(TransformToStructure, TransformToIndexingStructure);
  return true;
}

NewLatticeTexts ShowNewLatticeParameters(CellTransformation& t) {
  NewLatticeTexts r;
  r.DetP = t.DetP != 0 ? FormatNumber(t.DetP, "###0.00") : "";
  t.HandednessText = t.DetP > 0 ? "Preserved" : t.DetP < 0 ? "Reversed" : "";
  r.Handedness = t.HandednessText;
  // The volume ratio is det P; a whole ratio, of either sign, keeps the lattice.
  const float detP = static_cast<float>(t.DetP);
  if (std::fabs(detP - std::nearbyint(detP)) > 0.001f) {
    Plat().SetStatusText(StatusPanel::Status, "Volume of cell is changed by a non-integer factor.");
    Plat().Beep();
  }
  for (int i = 0; i < 3; ++i) r.Lattice[i] = FormatNumber(TransformToStructure.aCell(i + 1), "##0.0000");
  for (int i = 3; i < 6; ++i) r.Lattice[i] = FormatNumber(TransformToStructure.aCell(i + 1), "##0.00");
  r.System = t.NewSystemName;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.Q[i][j] = FormatNumber(t.Q[i][j], "##0.00000");
  const float points = static_cast<float>(LatticePointsOfCentring(TransformFromStructure) * std::fabs(t.DetP));
  r.NLatticePoints = FormatNumber(points, std::fabs(points - std::nearbyint(points)) <= 0.001f ? "##0" : "##0.00");
  r.VCell = FormatNumber(TransformToStructure.Volume, "####0.00");
  return r;
}

std::vector<std::string> OriginalSiteLines(const CrystalStructure& s) {
  std::vector<std::string> lines;
  for (long i = 1; i <= s.NPositions; ++i)
    lines.push_back(Lined(std::to_string(s.AtomNumber(i)) + " " + s.AtomSymbol(i) + " " + NumText(s.Occupancy(i)) +
                          " " + s.WyckoffLabel(i) + " " + FormatNumber(s.xPos(i), "0.0000") + " " +
                          FormatNumber(s.yPos(i), "0.0000") + " " + FormatNumber(s.zPos(i), "0.0000") + " " +
                          NumText(s.u2Atom(i))));
  return lines;
}

std::vector<std::string> TransformedSiteLines(const CrystalStructure& s) {
  std::vector<std::string> lines;
  for (long i = 1; i <= s.NPositions; ++i)
    lines.push_back(Lined(std::to_string(s.AtomNumber(i)) + " " + s.AtomSymbol(i) + " " +
                          FormatNumber(s.Occupancy(i), "#0.00") + " " + s.WyckoffLabel(i) + " " +
                          FormatNumber(s.xPos(i), "#0.0000") + "  " + FormatNumber(s.yPos(i), "#0.0000") + " " +
                          FormatNumber(s.zPos(i), "#0.0000") + " " + FormatNumber(s.u2Atom(i), "#0.0000")));
  return lines;
}

bool ProposePFromCAxis(CellTransformation& t, const IndexingStructure& original, PProposal& out) {
  for (int i = 0; i < 3; ++i) out.c[i] = CInt(t.NewCAxis[i]);
  if (t.NewCAxis[0] == 0 && t.NewCAxis[1] == 0 && t.NewCAxis[2] == 0) {
    MsgBox("Illegal values: all 3 numbers are zero in Convert3SinglesToIntegers");
    return false;
  }
  Convert3SinglesToIntegers(t.NewCAxis[0], t.NewCAxis[1], t.NewCAxis[2], 0.001f, 1000);
  const int16_t U = CInt(t.NewCAxis[0]), V = CInt(t.NewCAxis[1]), W = CInt(t.NewCAxis[2]);
  float h = 0, k = 0, l = 0;
  PlanePerpendicularToDirectionFromMetricG(original, h, k, l, U, V, W);
  Convert3SinglesToIntegers(h, k, l, 0.001f, 1000);
  const int16_t ih = CInt(h), ik = CInt(k), il = CInt(l);

  double best = 1e37;
  bool found = false;
  long notInPlane = 0;
  for (int16_t u = 10; u >= -10; --u)
    for (int16_t v = 10; v >= -10; --v)
      for (int16_t w = 10; w >= -10; --w) {
        if (u == 0 && v == 0 && w == 0) continue;
        if (!ZoneIsInPlane(original, u, v, w, ih, ik, il)) {
          ++notInPlane;
          continue;
        }
        const double length = LengthOfRealVectorFromSingleMetricG(original, u, v, w);
        if (length < best) {
          best = length;
          out.a[0] = u, out.a[1] = v, out.a[2] = w;
          found = true;
        }
      }
  if (!found) {
    MsgBox("No directions was found to be laying in perpendicular plane " + std::to_string(ih) + "," +
           std::to_string(ik) + "," + std::to_string(il) + "\nNNonInPlane = " + std::to_string(notInPlane));
    return false;
  }
  float x = 0, y = 0, z = 0;
  CrossProductOfRealVectorsInNativeN(original, U, V, W, out.a[0], out.a[1], out.a[2], x, y, z);
  Convert3SinglesToIntegers(x, y, z, 0.001f, 1000);
  out.b[0] = CInt(x), out.b[1] = CInt(y), out.b[2] = CInt(z);
  return true;
}

namespace {

// The whole factor by which reduced indices are scaled back for a length ratio x > 1.
double FactorFor(double x) {
  const double n = std::nearbyint(x);
  return n >= 0 && n <= 10 ? n : 1;
}

std::string Joined(double f, const int16_t (&v)[3]) {
  return NumText(f * v[0]) + " " + NumText(f * v[1]) + " " + NumText(f * v[2]);
}

}  // namespace

bool TransformIndices(CellTransformation& t, const std::string (&hkl)[3], const std::string (&pqr)[3],
                      IndexTexts& out) {
  if (!CalculateNewLattice(t)) return false;
  bool planeValid = true, directionValid = true;
  for (int i = 0; i < 3; ++i) {
    if (StringIsAWholeNumber(hkl[i]))
      t.OriginalPlane[i] = SignedIntNumberFromString(hkl[i]);
    else
      planeValid = false;
    if (StringIsAWholeNumber(pqr[i]))
      t.OriginalDirection[i] = SignedIntNumberFromString(pqr[i]);
    else
      directionValid = false;
  }
  if (planeValid) {
    const int16_t(&p)[3] = t.OriginalPlane;
    const double d = dFromSingleInvMetricG(TransformFromIndexingStructure, p[0], p[1], p[2]);
    float v[3];
    for (int j = 0; j < 3; ++j) v[j] = static_cast<float>(p[0] * t.P[0][j] + p[1] * t.P[1][j] + p[2] * t.P[2][j]);
    Convert3SinglesToIntegers(v[0], v[1], v[2], 0.001f, 1000);
    auto dOf = [&] { return dFromSingleInvMetricG(TransformToIndexingStructure, CInt(v[0]), CInt(v[1]), CInt(v[2])); };
    double dNew = dOf();
    if (std::fabs(dNew - d) > 0.0001 && d > 0 && dNew > 0) {
      if (dNew > d) {
        const double f = FactorFor(dNew / d);
        for (float& x : v) x = static_cast<float>(x * f);
        dNew = dOf();
      } else {
        const double f = FactorFor(d / dNew);
        MsgBox("Although the specified planes are parallel, their repetition distances are different.\nIn order "
               "to receive reciprocal vectors with the same length and with integer indices, you should select "
               "the original vector re-scaled by a factor of " +
               NumText(f) + "\nTo [" + Joined(f, p) + "]");
      }
    }
    out.PlaneDone = true;
    out.dFrom = FormatNumber(d, "##0.0000");
    out.dTo = FormatNumber(dNew, "##0.0000");
    for (int j = 0; j < 3; ++j) out.Plane[j] = FormatNumber(v[j], "###0");
  }
  if (directionValid) {
    const int16_t(&p)[3] = t.OriginalDirection;
    const double h = HStarFromSingleMetricG(TransformFromIndexingStructure, p[0], p[1], p[2]);
    float s[3];
    for (int i = 0; i < 3; ++i) s[i] = static_cast<float>(t.Q[i][0] * p[0] + t.Q[i][1] * p[1] + t.Q[i][2] * p[2]);
    Convert3SinglesToIntegers(s[0], s[1], s[2], 0.001f, 1000);
    auto hOf = [&] { return HStarFromSingleMetricG(TransformToIndexingStructure, CInt(s[0]), CInt(s[1]), CInt(s[2])); };
    double hNew = hOf();
    if (std::fabs(hNew - h) > 0.001 && h > 0 && hNew > 0) {
      if (hNew > h) {
        const double f = FactorFor(hNew / h);
        for (float& x : s) x = static_cast<float>(x * f);
        hNew = hOf();
      } else {
        const double f = FactorFor(h / hNew);
        MsgBox("Althoug the specified zone vectors are parallel, they are of different length\nIn order to "
               "receive direction vector with the same length and with integer indices, you should select the "
               "original vector re-scaled by a factor f " +
               NumText(f) + "\nTo [" + Joined(f, p) + "]");
      }
    }
    out.DirectionDone = true;
    out.HStarFrom = FormatNumber(h, "###0.000");
    out.HStarTo = FormatNumber(hNew, "###0.000");
    for (int i = 0; i < 3; ++i) out.Direction[i] = FormatNumber(s[i], "###0");
  }
  return true;
}

namespace {

double Dot3(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
void Cross3(const double* u, const double* v, double* w) {
  w[0] = u[1] * v[2] - u[2] * v[1];
  w[1] = u[2] * v[0] - u[0] * v[2];
  w[2] = u[0] * v[1] - u[1] * v[0];
}

// The positions stored in the new cell, found by place. The fractional coordinates are
// sorted into boxes at least kSamePlaceDistance wide across every axis of the new cell,
// so that two positions closer than that lie in the same or neighbouring boxes; distances
// are measured through the new cell's axes, across the cell's faces.
class PlaceIndex {
 public:
  explicit PlaceIndex(const double (&axes)[9]) {
    std::copy(axes, axes + 9, axes_);
    double across[3][3];  // b' x c', c' x a', a' x b'
    for (int i = 0; i < 3; ++i) Cross3(axes_ + 3 * ((i + 1) % 3), axes_ + 3 * ((i + 2) % 3), across[i]);
    const double volume = std::fabs(Dot3(axes_, across[0]));
    for (int i = 0; i < 3; ++i) {
      // |a*|: the fraction of axis i that a step of one length unit across its faces covers.
      const double star = volume > 0 ? std::sqrt(Dot3(across[i], across[i])) / volume : 0;
      const double n = star > 0 && std::isfinite(star) ? std::floor(1 / (kSamePlaceDistance * star)) : 1;
      boxes_[i] = static_cast<long long>(std::clamp(n, 1.0, double(1 << 20)));
    }
  }
  double Distance(const double (&f)[3], const double (&g)[3]) const {
    double r[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      double d = f[i] - g[i];
      d -= std::nearbyint(d);
      for (int k = 0; k < 3; ++k) r[k] += d * axes_[3 * i + k];
    }
    return std::sqrt(Dot3(r, r));
  }
  void Add(const double (&f)[3], long entry) {
    places_.push_back({f[0], f[1], f[2]});
    index_[Key(Box(f, 0), Box(f, 1), Box(f, 2))].push_back(entry);
  }
  // Calls near(entry) for every stored position closer than kSamePlaceDistance to f.
  template <class Near>
  void ForEachNear(const double (&f)[3], Near near) const {
    long long around[3][3];
    int count[3];
    for (int i = 0; i < 3; ++i) {
      count[i] = 0;
      const long long b = Box(f, i);
      for (long long d = -1; d <= 1; ++d) {
        const long long c = ((b + d) % boxes_[i] + boxes_[i]) % boxes_[i];
        if (std::find(around[i], around[i] + count[i], c) == around[i] + count[i]) around[i][count[i]++] = c;
      }
    }
    for (int x = 0; x < count[0]; ++x)
      for (int y = 0; y < count[1]; ++y)
        for (int z = 0; z < count[2]; ++z) {
          const auto it = index_.find(Key(around[0][x], around[1][y], around[2][z]));
          if (it == index_.end()) continue;
          for (const long m : it->second) {
            const std::array<double, 3>& p = places_[static_cast<size_t>(m - 1)];
            if (Distance(f, {p[0], p[1], p[2]}) < kSamePlaceDistance) near(m);
          }
        }
  }

 private:
  long long Box(const double (&f)[3], int i) const {
    return std::min(boxes_[i] - 1, static_cast<long long>(f[i] * static_cast<double>(boxes_[i])));
  }
  long long Key(long long x, long long y, long long z) const { return (x * boxes_[1] + y) * boxes_[2] + z; }

  double axes_[9];
  long long boxes_[3];
  std::vector<std::array<double, 3>> places_;  // entry m at m - 1
  std::unordered_map<long long, std::vector<long>> index_;
};

std::string PositionLimitText(long long times, long long positions) {
  const std::string limit = "a structure holds at most " + std::to_string(kMaxPositions) + " positions.";
  if (positions > 0)
    return "The new cell is " + std::to_string(times) + " times as large as the original cell and would hold " +
           std::to_string(positions) + " atomic positions: " + limit;
  return "The new cell would hold more atomic positions than a structure can: " + limit;
}

// The translations t of the original lattice whose images Q t are the distinct lattice
// points of the new cell, a translation outermost, c innermost. For a P of whole numbers
// they are the |det P| classes of the original lattice over the new one, read off the
// lower triangular basis of the new lattice (columns of P combined as whole numbers): t_i
// from 0 to its diagonal element - 1 (entries up to 1000, so that the column operations stay
// far inside 64 bits). For a Q of whole numbers the original cell alone. For any other P the
// images of the axes are followed until they close (a rational P) or pass the position count,
// since images of several translations may meet.
// Empty when every translation would bring more than `positions` positions of perCell each;
// `count` is then their number where it is known, else 0.
std::vector<std::array<long, 3>> LatticeTranslations(const CellTransformation& t, long long positions,
                                                     long long perCell, long long& count) {
  std::vector<std::array<long, 3>> out;
  count = 0;
  long long H[3][3];
  bool whole = true;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double r = std::nearbyint(t.P[i][j]);
      whole = whole && std::fabs(t.P[i][j] - r) < 1e-4 && std::fabs(r) <= 1000;
      H[i][j] = whole ? static_cast<long long>(r) : 0;
    }
  const long long det = whole ? H[0][0] * (H[1][1] * H[2][2] - H[1][2] * H[2][1]) -
                                    H[0][1] * (H[1][0] * H[2][2] - H[1][2] * H[2][0]) +
                                    H[0][2] * (H[1][0] * H[2][1] - H[1][1] * H[2][0])
                              : 0;
  if (det != 0) {
    count = det < 0 ? -det : det;
    if (count * perCell > positions) return out;
    // Column operations (each keeps the lattice of the columns) down to a lower triangle.
    for (int r = 0; r < 3; ++r) {
      for (int j = r + 1; j < 3; ++j)
        while (H[r][j] != 0) {
          const long long q = H[r][r] / H[r][j];
          for (int i = 0; i < 3; ++i) H[i][r] -= q * H[i][j];
          for (int i = 0; i < 3; ++i) std::swap(H[i][r], H[i][j]);
        }
      if (H[r][r] < 0)
        for (int i = 0; i < 3; ++i) H[i][r] = -H[i][r];
    }
    out.reserve(static_cast<size_t>(count));
    for (long i = 0; i < H[0][0]; ++i)
      for (long j = 0; j < H[1][1]; ++j)
        for (long k = 0; k < H[2][2]; ++k) out.push_back({i, j, k});
    return out;
  }
  // A cell whose lattice holds every translation of the original (Q of whole numbers, as
  // for a primitive cell of a centred lattice): the original cell alone. Otherwise, even for
  // a cell smaller than the original, translations of the original bring atoms of their own
  // (a cell of two lattice points of an R lattice on hexagonal axes needs c as well). A Q
  // within 1E-3 of whole numbers (a P typed a hair off the lattice) counts as whole; a Q that
  // is not is a half or a third off.
  bool qWhole = true;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) qWhole = qWhole && std::fabs(t.Q[i][j] - std::nearbyint(t.Q[i][j])) < 1e-3;
  if (qWhole) {
    count = 1;
    out.push_back({0, 0, 0});
    return out;
  }
  // The images in the new cell (fractional, in millionths) of the translations found so far.
  auto key = [&t](const std::array<long, 3>& v) {
    long long k = 0;
    for (int r = 0; r < 3; ++r) {
      const double x = t.Q[r][0] * double(v[0]) + t.Q[r][1] * double(v[1]) + t.Q[r][2] * double(v[2]);
      k = k * 1000000 + std::llround((x - std::floor(x)) * 1e6) % 1000000;
    }
    return k;
  };
  std::unordered_set<long long> images{key({0, 0, 0})};
  out.push_back({0, 0, 0});
  for (size_t n = 0; n < out.size(); ++n)
    for (int axis = 0; axis < 3; ++axis) {
      std::array<long, 3> next = out[n];
      ++next[static_cast<size_t>(axis)];
      if (!images.insert(key(next)).second) continue;
      if (static_cast<long long>(out.size()) >= positions) {
        out.clear();
        return out;
      }
      out.push_back(next);
    }
  std::sort(out.begin(), out.end());
  count = static_cast<long long>(out.size());
  return out;
}

// Maps one translated position of original entry e into the new cell and stores it
// unless the same site already holds that place or the place is full.
// False when the record cannot take one more position.
bool SetNewPosition(const CellTransformation& t, double x, double y, double z, long e, PlaceIndex& places,
                    std::vector<int16_t>& sourceSite) {
  const CrystalStructure& from = TransformFromStructure;
  CrystalStructure& to = TransformToStructure;
  const double in[3] = {x, y, z};
  double out[3];
  for (int i = 0; i < 3; ++i) {
    const double v = t.Q[i][0] * in[0] + t.Q[i][1] * in[1] + t.Q[i][2] * in[2] + t.OriginShiftQ[i];
    const double f = FoldIntoCell(v, to.aCell(i + 1));
    if (!(f >= 0)) {
      static const char* const axis[3] = {"xPos", "yPos", "zPos"};
      MsgBox(std::string("SetNewPosition : Illegal value of ") + axis[i] + " : " + NumText(f));
      return true;
    }
    out[i] = f;
  }
  // What the place holds already; an image of the same site there is the same atom.
  const int16_t site = from.AtomNumber(e);
  const std::string& symbol = from.AtomSymbol(e);
  double held = 0;
  bool same = false;
  places.ForEachNear(out, [&](long m) {
    same = same || (sourceSite[static_cast<size_t>(m - 1)] == site && to.AtomSymbol(m) == symbol);
    held += to.Occupancy(m);
  });
  if (same || held + from.Occupancy(e) > 1 + 1e-6) return true;
  if (to.NPositions >= kMaxPositions) return false;
  const auto n = static_cast<int16_t>(to.NPositions + 1);
  ReDimStructureLongIndex(to, static_cast<int16_t>(n + 1));
  to.AtomNumber(n) = n;
  to.AtomSymbol(n) = symbol;
  to.AtomZ(n) = from.AtomZ(e);
  to.EleComboIndex(n) = from.EleComboIndex(e);
  to.Occupancy(n) = from.Occupancy(e);
  to.u2Atom(n) = from.u2Atom(e);
  to.uAtom(n) = from.uAtom(e);
  to.WyckoffComboIndex(n) = 0;
  sourceSite.push_back(site);
  to.WyckoffLabel(n) = "1 a";
  to.Multiplicity(n) = 1;
  to.xPos(n) = out[0];
  to.yPos(n) = out[1];
  to.zPos(n) = out[2];
  to.NPositions = n;
  places.Add(out, n);
  return true;
}

// The lattice letter of the structure: from its space group, or its own centring letter
// where the group is not known.
std::string LatticeLetter(const CrystalStructure& s) {
  const std::string letter = CentringOfSpaceGroup(s.SGNumber);
  if (letter != " ") return letter;
  return s.Centering.empty() ? std::string("P") : s.Centering.substr(0, 1);
}

// The translations of the lattice within one cell: 0 0 0 and the centring translations.
std::vector<std::array<double, 3>> CellTranslations(const CrystalStructure& s) {
  std::vector<std::array<double, 3>> out = {{0, 0, 0}};
  const std::string letter = LatticeLetter(s);
  if (letter == "A") out.push_back({0, 0.5, 0.5});
  if (letter == "B") out.push_back({0.5, 0, 0.5});
  if (letter == "C") out.push_back({0.5, 0.5, 0});
  if (letter == "I") out.push_back({0.5, 0.5, 0.5});
  if (letter == "F") out.insert(out.end(), {{0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}});
  if (letter == "R" && !s.RhombohedralCellFlag) out.insert(out.end(), {{2.0 / 3, 1.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3, 2.0 / 3}});
  return out;
}

// The first new axis (0, 1, 2) that is not a lattice vector of the structure, or -1: a new
// axis must be a whole-number combination of a, b and c, with a centring translation added
// or not, for the new cell to repeat the structure.
int AxisOffTheLattice(const CellTransformation& t, const CrystalStructure& s) {
  const std::vector<std::array<double, 3>> lattice = CellTranslations(s);
  for (int j = 0; j < 3; ++j) {
    bool on = false;
    for (const auto& c : lattice) {
      bool whole = true;
      for (int i = 0; i < 3; ++i) {
        const double d = t.P[i][j] - c[static_cast<size_t>(i)];
        whole = whole && std::fabs(d - std::nearbyint(d)) < 1e-4;
      }
      on = on || whole;
    }
    if (!on) return j;
  }
  return -1;
}

// The fraction p/q (q up to 12) that v is, to the rounding of the arithmetic; nothing when
// it is none.
std::optional<std::pair<long long, long>> FractionOf(double v) {
  for (long q = 1; q <= 12; ++q) {
    const double p = std::nearbyint(v * static_cast<double>(q));
    if (std::fabs(v - p / static_cast<double>(q)) <= 1e-9 * std::max(1.0, std::fabs(v)))
      return std::make_pair(static_cast<long long>(p), q);
  }
  return std::nullopt;
}

std::string FractionText(long long p, long q) { return std::to_string(p) + (q > 1 ? "/" + std::to_string(q) : ""); }

// Element (i, j) of P as the user typed it, when it was read from that text; else a fraction
// as a fraction ("2/3"), any other value in the general number form.
std::string PElementText(const CellTransformation& t, int i, int j) {
  const double v = t.P[i][j];
  const std::string& typed = t.PTyped[i][j];
  if (!typed.empty()) {
    const bool error = ErrorOccurred;  // reading the text again leaves the flag as it was
    std::string warning, fraction;
    const double read = PElementFromString(typed, warning, fraction);
    ErrorOccurred = error;
    if (warning.empty() && read == v) return typed;
  }
  // A value whose general number form runs to many places (2/3: 0.666666666666667) reads
  // as the fraction it is; a short one (1.5, 0.25) as it is.
  const std::string text = NumText(v);
  const size_t dot = text.find('.');
  if (dot != std::string::npos && text.size() - dot - 1 > 6)
    if (const auto f = FractionOf(v); f && f->second > 1) return FractionText(f->first, f->second);
  return text;
}

// For an element typed with one or two decimals that stands near a fraction it cannot be
// written in so few places (0.67 near 2/3): that it was taken as typed, and how the fraction
// is typed. Empty when no element of axis j is such.
std::string FewDecimalsNote(const CellTransformation& t, int j) {
  for (int i = 0; i < 3; ++i) {
    const std::string text = PElementText(t, i, j);
    const size_t dot = text.find_first_of(".,");
    if (dot == std::string::npos || text.find('/') != std::string::npos) continue;
    const size_t places = text.size() - dot - 1;
    const double v = t.P[i][j];
    // A value that is such a fraction itself (1.5, 0.25) was meant as typed.
    if (places < 1 || places > 2 || FractionOf(v)) continue;
    const double half = 0.5 * std::pow(10.0, -static_cast<double>(places)) * (1 + 1e-9);
    for (long q = 2; q <= 12; ++q) {
      const double p = std::nearbyint(v * static_cast<double>(q)), f = p / static_cast<double>(q);
      if (std::fabs(v - f) > half) continue;
      const std::string fraction = FractionText(static_cast<long long>(p), q);
      return "\n" + text + " is taken as typed, not as " + fraction +
             ": thirds and other such fractions are typed as fractions (" + fraction + ") or to 4 places (" +
             FormatNumber(f, "0.0000") + ").";
    }
  }
  return {};
}

std::string OffTheLatticeText(const CellTransformation& t, const CrystalStructure& s, int j) {
  static const char* const names[3] = {"a'", "b'", "c'"};
  return std::string("The new axis ") + names[j] + " = [" + PElementText(t, 0, j) + " " + PElementText(t, 1, j) +
         " " + PElementText(t, 2, j) + "] is not a lattice vector of " + s.Name + " (lattice " + LatticeLetter(s) +
         "): a cell on these axes does not repeat the structure, so the atomic positions are not transformed.\n"
         "Each new axis must be a whole-number combination of a, b and c, or one with a centring translation of "
         "the lattice added." +
         FewDecimalsNote(t, j);
}

}  // namespace

bool FillUpTransformToStructure(CellTransformation& t) {
  // The result belongs to the P, Q and q in force now: it is rebuilt from an empty record.
  if (!CalculateNewLattice(t)) return false;
  CrystalStructure& to = TransformToStructure;
  const CrystalStructure& from = TransformFromStructure;
  if (const int j = AxisOffTheLattice(t, from); j >= 0) {
    MsgBox(OffTheLatticeText(t, from, j));
    return false;
  }
  ControlEventsEnabled = true;
  to.Name = "TransformedFrom_" + from.Name;
  to.CrystalSystem = kTriclinic;
  to.BravaisName = "Triclinic";
  to.Centering = "P";
  to.SGNumber = 1;
  to.SGMin = 1;
  to.SGSymbol = "P 1";
  to.NGenerated = 1;
  // Every translation brings every original position: a cell of whole original cells that
  // would hold more than the record can is refused before anything is placed.
  const long long perCell = std::max<long long>(from.NPositions, 1);
  long long times = 0;
  const std::vector<std::array<long, 3>> translations = LatticeTranslations(t, kMaxPositions, perCell, times);
  if (translations.empty()) {
    MsgBox(PositionLimitText(times, times * from.NPositions));
    return false;
  }
  bool fits = true;
  std::vector<int16_t> sourceSite;  // the site of the original that each entry comes from
  PlaceIndex places(t.TransformedCartesian);
  for (const auto& [i, j, k] : translations) {
    for (long e = 1; e <= from.NPositions && fits; ++e)
      fits = SetNewPosition(t, from.xPos(e) + double(i), from.yPos(e) + double(j), from.zPos(e) + double(k), e,
                            places, sourceSite);
    if (!fits) break;
  }
  if (!fits) {
    // Images that met no other filled the record: no half-built structure is left.
    to.NPositions = 0;
    ReDimStructureLongIndex(to, 1);
    to.AtomNumber(1) = 0;
    to.Multiplicity(1) = 0;
    to.SelectedLongindex = 1;
    UpdateAtFractions(to);
    MsgBox(PositionLimitText(times, 0));
    return false;
  }
  // The working entry after the stored ones is a copy of the last.
  const long w = to.NPositions + 1;
  if (to.NPositions > 0) {
    const long last = to.NPositions;
    to.AtomNumber(w) = to.AtomNumber(last);
    to.AtomSymbol(w) = to.AtomSymbol(last);
    to.AtomZ(w) = to.AtomZ(last);
    to.EleComboIndex(w) = to.EleComboIndex(last);
    to.Occupancy(w) = to.Occupancy(last);
    to.u2Atom(w) = to.u2Atom(last);
    to.uAtom(w) = to.uAtom(last);
    to.WyckoffComboIndex(w) = 0;
    to.WyckoffLabel(w) = "1 a";
    to.Multiplicity(w) = 1;
    to.xPos(w) = to.xPos(last);
    to.yPos(w) = to.yPos(last);
    to.zPos(w) = to.zPos(last);
  }
  to.SelectedLongindex = static_cast<int16_t>(w);
  UpdateAtFractions(to);
  to.EditedFlag = true;
  return true;
}

void SaveTransformedStructure() {
  CrystalStructure& to = TransformToStructure;
  if (to.NPositions < 1) {
    MsgBox("Your list of structure elements (positions) is empty. First use the 'Add to list' button to create a "
           "structure!");
    ErrorOccurred = true;
    return;
  }
  const std::string name = to.Name;
  SaveStructure(to);
  to.Name = name;
}

namespace {

void Fill(std::string (&boxes)[3][3], const char* const (&texts)[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) boxes[i][j] = texts[i][j];
}

}  // namespace

bool ConventionalRToR1(std::string (&boxes)[3][3]) {
  const CrystalStructure& s = CurrentStructure;
  if (s.Centering != "R" || !s.RhombohedralCellFlag) {
    std::string text =
        "This transformation would only be valid for Rhombohedral space-groups, when Rhombohedral cell is "
        "selected\nNo action is taken, since your selected spacegroup is " +
        s.SGSymbol;
    if (s.Centering == "R") text += "\nYour selected unit cell is Hexagonal";
    MsgBox(text);
    return false;
  }
  static const char* const p[3][3] = {{"1", "0", "1"}, {"-1", "1", "1"}, {"0", "-1", "1"}};
  Fill(boxes, p);
  return true;
}

bool ConventionalR1ToR(std::string (&boxes)[3][3]) {
  const CrystalStructure& s = CurrentStructure;
  if (s.Centering != "R" || s.RhombohedralCellFlag) {
    std::string text =
        "This transformation would only be valid for Rhombohedral space-groups, when Hexagonal cell is "
        "selected\nNo action is taken, since your selected spacegroup is " +
        s.SGSymbol;
    if (s.Centering == "R") text += "\nYour selected unit cell is Rhombohedral";
    MsgBox(text);
    return false;
  }
  static const char* const p[3][3] = {{"2/3", "-1/3", "-1/3"}, {"1/3", "1/3", "-2/3"}, {"1/3", "1/3", "1/3"}};
  Fill(boxes, p);
  return true;
}

bool ConventionalToDescartes(const IndexingStructure& original, std::string (&boxes)[3][3]) {
  try {
    Mat3 M;
    GetTransfMatrToDescartes(original, M);
    double m[3][3], rhs[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = M(i + 1, j + 1);
    ErrorOccurred = false;
    if (!MatInv_GJ(m, 3, rhs) || ErrorOccurred) return false;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) boxes[i][j] = FormatNumber(std::fabs(m[i][j]) < 5e-6 ? 0.0 : m[i][j], "###0.00000");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace qv
