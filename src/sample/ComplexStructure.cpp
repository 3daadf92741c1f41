#include "sample/ComplexStructure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "app/DataFolders.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "crystal/Structure.h"
#include "platform/Platform.h"
#include "state/OptionsState.h"
#include "state/StartupSettings.h"

namespace qv {

namespace {

double Sgn1(double x) { return x < 0 ? -1.0 : 1.0; }
bool WholeWithin(double x, double tol) { return std::fabs(x - std::nearbyint(x)) < tol; }

// Steps 4.2-4.4: the two components that are not small.
void ReducePair(double& x, double& y, double tol, int16_t maxIndex) {
  if (std::fabs(std::fabs(x) - std::fabs(y)) < tol) {
    x = Sgn1(x);
    y = Sgn1(y);
    return;
  }
  double* d = std::fabs(y) >= std::fabs(x) ? &x : &y;
  double* o = d == &x ? &y : &x;
  const double d0 = *d, o0 = *o;
  for (int n = 1; n <= maxIndex; ++n) {
    *d = Sgn1(d0) * n;
    *o = o0 * *d / d0;
    if (WholeWithin(*o, tol)) {
      *o = std::nearbyint(*o);
      return;
    }
  }
}

void ReduceTriple(double& d, double& o, double& p, double tol, int16_t maxIndex) {
  const double d0 = d, o0 = o, p0 = p;
  for (int n = 1; n <= maxIndex; ++n) {
    d = Sgn1(d0) * n;
    o = o0 * d / d0;
    p = p0 * d / d0;
    if (WholeWithin(o, tol) && WholeWithin(p, tol)) {
      o = std::nearbyint(o);
      p = std::nearbyint(p);
      return;
    }
  }
}

Vec3 Column(const Mat3& m, int j) {
  Vec3 v;
  for (int i = 1; i <= 3; ++i) v(i) = m(i, j);
  return v;
}

const Vec3 kCorners[7] = {{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}, {{1, 1, 0}}, {{0, 1, 1}}, {{1, 0, 1}}, {{1, 1, 1}}};

}  // namespace

double Dot(const Vec3& a, const Vec3& b) { return a(1) * b(1) + a(2) * b(2) + a(3) * b(3); }

Mat3 BaseMatrix(const DescartesBase& b) {
  Mat3 m;
  for (int i = 1; i <= 3; ++i) {
    m(i, 1) = b.A(i);
    m(i, 2) = b.B(i);
    m(i, 3) = b.C(i);
  }
  return m;
}

bool InvertMatrix(const Mat3& qnd, Mat3& pnd) {
  double a[3][3], b[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = qnd(i + 1, j + 1);
  ErrorOccurred = false;
  if (!MatInv_GJ(a, 3, b) || ErrorOccurred) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) pnd(i + 1, j + 1) = a[i][j];
  return true;
}

// ---------------------------------------------------------------- integer reduction

void ConvertNumbersToIntegers(Vec3& v, double tol, int16_t maxIndex) {
  const bool s1 = std::fabs(v(1)) < tol, s2 = std::fabs(v(2)) < tol, s3 = std::fabs(v(3)) < tol;
  const int m = int(s1) + int(s2) + int(s3);
  if (m == 3) {
    MsgBox("0,0,0 appeared in ConvertNumbersToIntegers");
    return;
  }
  if (m == 2) {
    for (int i = 1; i <= 3; ++i) v(i) = std::fabs(v(i)) < tol ? 0.0 : Sgn1(v(i));
    return;
  }
  if (m == 1) {
    if (s3) ReducePair(v(1), v(2), tol, maxIndex);
    else if (s2) ReducePair(v(1), v(3), tol, maxIndex);
    else ReducePair(v(2), v(3), tol, maxIndex);
    return;
  }
  const double a1 = std::fabs(v(1)), a2 = std::fabs(v(2)), a3 = std::fabs(v(3));
  int d;
  if (a2 >= a1) d = a3 < a1 ? 3 : 1;
  else d = a3 < a2 ? 3 : 2;
  if (d == 1) ReduceTriple(v(1), v(2), v(3), tol, maxIndex);
  else if (d == 2) ReduceTriple(v(2), v(1), v(3), tol, maxIndex);
  else ReduceTriple(v(3), v(1), v(2), tol, maxIndex);
}

void WholeIndicesAlong(Vec3& v, double tol, int16_t maxIndex, const Mat3* frame) {
  const double largest = std::max({std::fabs(v(1)), std::fabs(v(2)), std::fabs(v(3))});
  if (!(largest > 0) || !std::isfinite(largest)) return;
  const Vec3 u{{v(1) / largest, v(2) / largest, v(3) / largest}};
  auto inFrame = [frame](const Vec3& x) {
    if (!frame) return x;
    Vec3 r;
    MultiplyFromRightD(x, *frame, r);
    return r;
  };
  const Vec3 uf = inFrame(u);
  // The sine of the angle between u and w, in the frame.
  auto off = [&uf, &inFrame](const Vec3& w) {
    const Vec3 wf = inFrame(w);
    Vec3 c;
    CrossProductOfDescartesVectors(uf, wf, c);
    return std::sqrt(Dot(c, c) / (Dot(uf, uf) * Dot(wf, wf)));
  };
  Vec3 best = u;
  double bestOff = std::numeric_limits<double>::infinity();
  for (int n = 1; n <= std::max<int>(maxIndex, 1); ++n) {
    const Vec3 w{{std::nearbyint(u(1) * n), std::nearbyint(u(2) * n), std::nearbyint(u(3) * n)}};
    const double o = off(w);
    if (o < tol) {
      v = w;
      return;
    }
    if (o < bestOff) {
      bestOff = o;
      best = w;
    }
  }
  v = best;
}

// ---------------------------------------------------------------- cell geometry

bool GetDescartesOfOriginalS(const CrystalStructure& s, DescartesBase& base) {
  const double a = s.aCell(1), b = s.aCell(2), c = s.aCell(3);
  const double al = s.aCell(4) * kSamplePi / 180, be = s.aCell(5) * kSamplePi / 180, ga = s.aCell(6) * kSamplePi / 180;
  const double sg = std::sin(ga), cg = std::cos(ga);
  if (sg == 0) Raise(ErrDivisionByZero);
  const double cx = c * std::cos(be);
  const double cy = c * std::cos(al) * sg - cg * (cx - c * std::cos(al) * cg) / sg;
  const double sq = cx * cx + cy * cy;
  if (!(c * c >= sq)) {
    MsgBox("Illegal value in Descartian decomposition of transformed vectors in GetDescartesOfOriginalS");
    return false;
  }
  base.A = Vec3{{a, 0, 0}};
  base.B = Vec3{{b * cg, b * sg, 0}};
  base.C = Vec3{{cx, cy, std::sqrt(c * c - sq)}};
  return true;
}

bool GetReciprocalBaseInDescartes(const DescartesBase& real, DescartesBase& reciprocal, double volume) {
  if (!(volume > 0)) {
    MsgBox("Error in GetReciprocalBaseInDescartes: Volume of the unit cell = " + NumText(volume));
    return false;
  }
  Vec3 bc, ca, ab;
  CrossProductOfDescartesVectors(real.B, real.C, bc);
  CrossProductOfDescartesVectors(real.C, real.A, ca);
  CrossProductOfDescartesVectors(real.A, real.B, ab);
  for (int i = 1; i <= 3; ++i) {
    reciprocal.A(i) = bc(i) / volume;
    reciprocal.B(i) = ca(i) / volume;
    reciprocal.C(i) = ab(i) / volume;
  }
  return true;
}

void CrossProductOfDescartesVectors(const Vec3& a, const Vec3& b, Vec3& c) {
  const Vec3 r{{a(2) * b(3) - a(3) * b(2), a(3) * b(1) - a(1) * b(3), a(1) * b(2) - a(2) * b(1)}};
  c = r;
}

double AngleBetweenDescartesVectors(const Vec3& a, const Vec3& b) {
  const double la = std::sqrt(Dot(a, a)), lb = std::sqrt(Dot(b, b));
  if (la == 0 || lb == 0) Raise(ErrDivisionByZero);
  const double k = Dot(a, b) / (la * lb);
  if (std::fabs(std::fabs(k) - 1) <= 0.00001) return k > 0 ? 0.0 : 180.0;
  return (std::atan(-k / std::sqrt(1 - k * k)) + 2 * std::atan(1.0)) * 180 / kSamplePi;
}

void MultiplyFromRightAndShift(const Vec3& x, const Mat3& M, const Vec3& t, Vec3& out) {
  Vec3 r;
  for (int i = 1; i <= 3; ++i) {
    r(i) = t(i);
    for (int j = 1; j <= 3; ++j) r(i) += M(i, j) * x(j);
  }
  out = r;
}

void CopyOrientedBaseToQnd(CrystallineLayer& layer) { layer.Qnd = BaseMatrix(layer.RealBaseInDescartes); }

void GetEulerAnglesOfLayer(CrystallineLayer& layer) {
  const double theta = AngleBetweenDescartesVectors(Vec3{{0, 0, 1}}, layer.OriginalReciprocalBaseInDescartes.C);
  double ksi = 0, phi = 0;
  if (theta == 0) {
    ksi = AngleBetweenDescartesVectors(Vec3{{1, 0, 0}}, layer.OriginalRealBaseInDescartes.A);
    layer.LineOfNodes = Vec3{};
  } else {
    // The line of nodes z x c*; the angles from x to it and from it to a.
    Vec3 nodes;
    CrossProductOfDescartesVectors(Vec3{{0, 0, 1}}, layer.OriginalReciprocalBaseInDescartes.C, nodes);
    layer.LineOfNodes = nodes;
    ksi = AngleBetweenDescartesVectors(Vec3{{1, 0, 0}}, nodes);
    phi = AngleBetweenDescartesVectors(nodes, layer.OriginalRealBaseInDescartes.A);
  }
  layer.EulerToDescartes = Vec3{{ksi, theta, phi}};
}

void GetNormalDirectionIndices(CrystallineLayer& layer) {
  // The Descartian z axis in the Native system as whole numbers whose direction in the cell
  // lies within 0.01 radian of z: measured in the cell, so that the short and the long axes
  // of an oblique or a long cell count alike.
  Vec3 v = Column(layer.Pnd, 3);
  const Mat3 real = BaseMatrix(layer.RealBaseInDescartes);
  WholeIndicesAlong(v, 0.01, 10000, &real);
  for (int i = 1; i <= 3; ++i) layer.NormInd(i) = CInt(v(i));
}

double DescartesZOfNativeVector(const Vec3& v, const CrystallineLayer& layer) {
  const DescartesBase& b = layer.RealBaseInDescartes;
  return b.A(3) * v(1) + b.B(3) * v(2) + b.C(3) * v(3);
}

double LengthOfParallelPlaneVector(const CrystallineLayer& layer) {
  const DescartesBase& r = layer.ReciprocalBaseInDescartes;
  Vec3 g;
  for (int i = 1; i <= 3; ++i)
    g(i) = layer.ParallelPlaneIndex(1) * r.A(i) + layer.ParallelPlaneIndex(2) * r.B(i) +
           layer.ParallelPlaneIndex(3) * r.C(i);
  return std::sqrt(Dot(g, g));
}

void GetParallelPlaneAndRepetitionDistance(CrystallineLayer& layer) {
  const DescartesBase& b = layer.RealBaseInDescartes;
  // The plane parallel to the layer is perpendicular to the Descartian z axis: its indices
  // are proportional to a.z, b.z and c.z. Taken from z itself rather than from the whole
  // numbers of NormInd, which only approach z where no lattice direction lies along it (an
  // oblique cell as added, any cell turned by arbitrary angles); its normal within 0.0001
  // radian of z, indices of at most 10000.
  Vec3 h{{b.A(3), b.B(3), b.C(3)}};
  const Mat3 reciprocal = BaseMatrix(layer.ReciprocalBaseInDescartes);
  WholeIndicesAlong(h, 0.0001, 10000, &reciprocal);
  for (int i = 1; i <= 3; ++i) layer.ParallelPlaneIndex(i) = CInt(h(i));
  const double g = LengthOfParallelPlaneVector(layer);
  layer.ParallelPlaneSpacing = g > 0 ? 1 / g : 0;
  double mx = 0, mn = 0;
  for (const Vec3& corner : kCorners) {
    const double z = DescartesZOfNativeVector(corner, layer);
    if (z > mx) mx = z;
    if (z < mn) mn = z;
  }
  layer.RepetitionDistance = mx - mn;
}

double SizeOfCellAlong(const CrystalStructure& s, const Vec3& t) {
  const double L = std::sqrt(DotProduct(t, t, s));
  if (!(L > 0)) {
    MsgBox("Error in SizeOfCellInSpecifiedDirection: Length of vector " + NumText(t(1)) + "," + NumText(t(2)) + "," +
           NumText(t(3)) + "=0");
    return 0;
  }
  double mx = 0, mn = 0;
  for (const Vec3& corner : kCorners) {
    const double p = DotProduct(t, corner, s) / L;
    if (p > mx) mx = p;
    if (p < mn) mn = p;
  }
  return mx - mn;
}

double SizeOfCellInSpecifiedDirection(const CrystalStructure& s, int16_t u, int16_t v, int16_t w) {
  return SizeOfCellAlong(s, Vec3{{double(u), double(v), double(w)}});
}

std::string PointsFilePath() {
  // Without an output folder the file goes to the data tree's output folder, never into
  // whatever folder the program was started in.
  const std::string folder =
      Path_output.empty() ? DefaultDataDrive() + "/" + kDataRootFolder + "/Output/" : Drive_output + Path_output;
  return folder + "Pontok.dat";
}

namespace {

// value rounded down to five decimals, without trailing zeros: "-1.23457", "2", "0.5".
void AppendFiveDecimals(std::string& out, double value) {
  const double scaled = std::floor(value * 100000);
  if (!(std::fabs(scaled) < 9e15)) {
    out += NumText(scaled / 100000);
    return;
  }
  long long n = static_cast<long long>(scaled);
  char buf[32];
  char* end = buf + sizeof buf;
  char* p = end;
  const bool negative = n < 0;
  if (negative) n = -n;
  long long whole = n / 100000;
  int frac = static_cast<int>(n % 100000);
  if (frac != 0) {
    int digits = 5;
    while (frac % 10 == 0) {
      frac /= 10;
      --digits;
    }
    for (int i = 0; i < digits; ++i) {
      *--p = static_cast<char>('0' + frac % 10);
      frac /= 10;
    }
    *--p = '.';
  }
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (negative) *--p = '-';
  out.append(p, end);
}

}  // namespace

void WritePointsFile(const std::string& path, const std::vector<Vec3>& points) {
  // A derived file, written again by every run: renamed into place without waiting for the disk.
  AtomicFile file(path, true, false);
  std::string chunk = std::to_string(points.size()) + "\r\n";
  chunk.reserve(1 << 16);
  for (const Vec3& p : points) {
    AppendFiveDecimals(chunk, p(1));
    chunk += ',';
    AppendFiveDecimals(chunk, p(2));
    chunk += ',';
    AppendFiveDecimals(chunk, p(3));
    chunk += "\r\n";
    if (chunk.size() > (1 << 16) - 128) {
      file.WriteText(chunk);
      chunk.clear();
    }
  }
  file.WriteText(chunk);
  file.Commit();
}

// ---------------------------------------------------------------- the stack

void InitFrameDescartian() {
  Layers.ReDim(0, 0);
  CrystallineLayer& f = Layers(0);
  f = CrystallineLayer{};
  CrystalStructure& s = f.Structure;
  s.aCell = FixedVec<double, 6>{{1, 1, 1, 90, 90, 90}};
  s.VolumeSquared = 1;
  s.Volume = 1;
  Mat3 id;
  for (int i = 1; i <= 3; ++i) id(i, i) = 1;
  s.MetricMatrix = id;
  s.InverseMetricMatrix = id;
  f.RealBaseInDescartes = DescartesBase{Column(id, 1), Column(id, 2), Column(id, 3)};
  f.ReservedMatrix1 = id;
  f.ReservedMatrix2 = id;
  f.NormInd = FixedVec<int16_t, 3>{{0, 0, 1}};
  NLayers = 0;
  NInterfaces = 0;
  Interfaces.Erase();
  SelectedLayer = 0;
  SelectedInterface = -1;
}

bool SetUpNewLayer(CrystallineLayer& layer) {
  layer.MotifKind = "SingleCrystal";
  layer.MotifMode = "Fixed";
  DescartesBase real;
  if (!GetDescartesOfOriginalS(layer.Structure, real)) return false;
  DescartesBase reciprocal;
  if (!GetReciprocalBaseInDescartes(real, reciprocal, layer.Structure.Volume)) return false;
  layer.OriginalRealBaseInDescartes = real;
  layer.OriginalReciprocalBaseInDescartes = reciprocal;
  layer.RealBaseInDescartes = real;
  layer.ReciprocalBaseInDescartes = reciprocal;
  GetEulerAnglesOfLayer(layer);
  CopyOrientedBaseToQnd(layer);
  layer.OrigoOfNativeInDescartes = Vec3{};
  if (!InvertMatrix(layer.Qnd, layer.Pnd)) return false;
  RefreshLayerNormal(layer);
  return true;
}

void AppendLayer(CrystallineLayer layer) {
  if (!Layers.IsAllocated()) InitFrameDescartian();
  ++NLayers;
  Layers.ReDimPreserve(NLayers);
  Layers(NLayers) = std::move(layer);
  NInterfaces = NLayers > 1 ? NLayers - 1 : 0;
  if (NInterfaces > 0) Interfaces.ReDimPreserve(NInterfaces);
  if (Interfaces.IsAllocated() && Interfaces.LBound() != 1) Interfaces.ReDim(1, NInterfaces);
}

void DeleteLayerRecord(int16_t s) {
  if (s < 1 || s > NLayers) return;
  for (int k = s + 1; k <= NLayers; ++k) Layers(k - 1) = std::move(Layers(k));
  --NLayers;
  Layers.ReDimPreserve(NLayers);
  if (NLayers < 2) {
    NInterfaces = 0;
    Interfaces.Erase();
  } else {
    // Interface records carry nothing any operation reads: keep the first NLayers - 1.
    NInterfaces = NLayers - 1;
    Interfaces.ReDimPreserve(NInterfaces);
  }
}

void DeleteComplexStructure() {
  SampleKind.clear();
  ComplexStructureName.clear();
  NLayers = 0;
  NInterfaces = 0;
  if (Layers.IsAllocated()) Layers.ReDimPreserve(0);
  else InitFrameDescartian();
  Interfaces.Erase();
  SelectedLayer = 0;
}

std::vector<std::string> LayerListRows() {
  std::vector<std::string> rows;
  for (int n = NLayers; n >= 1; --n) {
    rows.push_back("L " + std::to_string(n) + ": " + Layers(n).Structure.Name);
    if (n > 1) rows.push_back("Interface " + std::to_string(n - 1));
  }
  return rows;
}

LayerRowChoice ChooseLayerRow(int count, int row) {
  LayerRowChoice c;
  if (count <= 0 || row < 0 || row >= count) return c;
  if (count == 1) {
    c.layer = 1;
  } else if (row % 2 == 0) {
    c.layer = static_cast<int16_t>((count - row) / 2 + 1);
  } else {
    c.interface = static_cast<int16_t>((count - row) / 2);
  }
  return c;
}

double TopOfPreviousLayer(int16_t n) {
  const CrystallineLayer& below = Layers(n - 1);
  return below.OrigoOfNativeInDescartes(3) + static_cast<double>(below.Thickness);
}

std::string StripNumber(const std::string& text, int16_t indexToBeExamined) {
  ErrorOccurred = false;
  int j = 1;
  double value = 0, sign = 1;
  bool gap = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      gap = false;
      if (j == indexToBeExamined) value = value * 10 + (c - '0');
    } else if (c == '-') {
      gap = false;
      if (j == indexToBeExamined) sign = -1;
    } else {
      if (!gap) {
        ++j;
        if (j > indexToBeExamined) break;
      }
      gap = true;
    }
  }
  return NumText(sign * value);
}

// ---------------------------------------------------------------- orientation

void CalcRotationMatrixFromEuler(Mat3& zKsi, Mat3& xTheta, Mat3& zPhi, Mat3& rotate, const Vec3& euler) {
  const double k = euler(1) * kSamplePi / 180, t = euler(2) * kSamplePi / 180, p = euler(3) * kSamplePi / 180;
  auto aboutZ = [](Mat3& m, double a) {
    const double c = std::cos(a), s = std::sin(a);
    m = Mat3{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
  };
  aboutZ(zKsi, k);
  {
    const double c = std::cos(t), s = std::sin(t);
    xTheta = Mat3{{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
  }
  aboutZ(zPhi, p);
  Mat3 tmp;
  MultiplyMatrix(zKsi, xTheta, tmp);
  MultiplyMatrix(tmp, zPhi, rotate);
}

void RefreshLayerNormal(CrystallineLayer& layer) {
  GetNormalDirectionIndices(layer);
  GetParallelPlaneAndRepetitionDistance(layer);
}

bool OrientLayerByEuler(CrystallineLayer& layer, const Vec3& euler) {
  Mat3 z1, x, z2, R;
  CalcRotationMatrixFromEuler(z1, x, z2, R, euler);
  DescartesBase real, reciprocal;
  MultiplyFromRightD(layer.OriginalRealBaseInDescartes.A, R, real.A);
  MultiplyFromRightD(layer.OriginalRealBaseInDescartes.B, R, real.B);
  MultiplyFromRightD(layer.OriginalRealBaseInDescartes.C, R, real.C);
  MultiplyFromRightD(layer.OriginalReciprocalBaseInDescartes.A, R, reciprocal.A);
  MultiplyFromRightD(layer.OriginalReciprocalBaseInDescartes.B, R, reciprocal.B);
  MultiplyFromRightD(layer.OriginalReciprocalBaseInDescartes.C, R, reciprocal.C);
  const Mat3 qnd = BaseMatrix(real);
  Mat3 pnd;
  if (!InvertMatrix(qnd, pnd)) return false;
  layer.EulerToDescartes = euler;
  layer.RealBaseInDescartes = real;
  layer.ReciprocalBaseInDescartes = reciprocal;
  layer.Qnd = qnd;
  layer.Pnd = pnd;
  RefreshLayerNormal(layer);
  return true;
}

// ---------------------------------------------------------------- relative orientation

namespace {

// v := m v (or m^T v), then whole numbers along it. The search runs on v scaled to a largest
// component of 1, so a vector of a long cell, whose components in 1/Angstrom are all small,
// keeps its direction; Native indices are compared in the cell (`frame` takes them into the
// Descartian system), so the short and the long axes count alike.
void Apply(const Mat3& m, bool transposed, Vec3& v, const Mat3* frame) {
  Vec3 r;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r(i) += (transposed ? m(j, i) : m(i, j)) * v(j);
  v = r;
  WholeIndicesAlong(v, 0.01, 10000, frame);
}

Mat3 Transposed(const Mat3& m) {
  Mat3 t;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) t(i, j) = m(j, i);
  return t;
}

}  // namespace

void ConvertRealToDesc(const CrystallineLayer& layer, Vec3& v) { Apply(layer.Qnd, false, v, nullptr); }
// [U V W] lies along Qnd [U V W] in the Descartian system.
void ConvertRealToNative(const CrystallineLayer& layer, Vec3& v) { Apply(layer.Pnd, false, v, &layer.Qnd); }
void ConvertReciprocalToDesc(const CrystallineLayer& layer, Vec3& v) { Apply(layer.Pnd, true, v, nullptr); }
// The plane (h k l) has the normal Pnd^T (h k l): the rows of Pnd are a*, b*, c*.
void ConvertReciprocalToNative(const CrystallineLayer& layer, Vec3& v) {
  const Mat3 reciprocal = Transposed(layer.Pnd);
  Apply(layer.Qnd, true, v, &reciprocal);
}

RelativeOrientationRow RelativeOrientationOf(const CrystallineLayer& layer, int frame, int row) {
  void (*const ops[4])(const CrystallineLayer&, Vec3&) = {ConvertRealToDesc, ConvertRealToNative,
                                                          ConvertReciprocalToDesc, ConvertReciprocalToNative};
  RelativeOrientationRow r;
  r.input(row + 1) = 1;
  r.output = r.input;
  ops[frame](layer, r.output);
  return r;
}

}  // namespace qv
