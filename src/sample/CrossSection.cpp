#include "sample/CrossSection.h"

#include <algorithm>
#include <cmath>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "crystal/Structure.h"
#include "platform/Platform.h"
#include "sample/ComplexStructure.h"

namespace qv {

namespace {

Vec3 AsVec(const FixedVec<int16_t, 3>& v) { return Vec3{{double(v(1)), double(v(2)), double(v(3))}}; }

Vec3 Unit(const Vec3& v) {
  const double l = std::sqrt(Dot(v, v));
  return Vec3{{v(1) / l, v(2) / l, v(3) / l}};
}

// Extent of layer i's cell along a direction given in its Native coordinates: along the
// direction itself, which in a layer of an oblique cell or turned by any angle has no small
// whole indices.
double Extent(int i, const Vec3& direction) { return SizeOfCellAlong(Layers(i).Structure, direction); }

}  // namespace

std::vector<FixedVec<int16_t, 3>> SelectableViewingDirections(const CrystallineLayer& record) {
  std::vector<FixedVec<int16_t, 3>> out;
  const Vec3 n = AsVec(record.NormInd);
  for (int u = -9; u <= 9; ++u)
    for (int v = -9; v <= 9; ++v)
      for (int w = -9; w <= 9; ++w) {
        if (u == 0 && v == 0 && w == 0) continue;
        if (std::fabs(DotProduct(n, Vec3{{double(u), double(v), double(w)}}, record.Structure)) < 0.00001)
          out.push_back(FixedVec<int16_t, 3>{{int16_t(u), int16_t(v), int16_t(w)}});
      }
  return out;
}

std::string ViewingDirectionText(double u, double v, double w) {
  return FormatNumber(u, "###0") + "  " + FormatNumber(v, "###0") + "  " + FormatNumber(w, "###0");
}

bool IsPerpendicularToSurfaceNormal(const CrystallineLayer& record, const Vec3& v) {
  return std::fabs(DotProduct(AsVec(record.NormInd), v, record.Structure)) < 0.0001;
}

bool RefreshDimensionClues(DimensionClues& out) {
  const int s = SelectedLayer;
  if (s < 0 || s > NLayers) return false;
  CrystallineLayer& R = Layers(s);
  const Mat3 M = BaseMatrix(R.RealBaseInDescartes);
  Vec3 nD, vD, xD;
  MultiplyFromRightD(AsVec(R.NormInd), M, nD);
  MultiplyFromRightD(R.XTEMViewingDirection, M, vD);
  if (Dot(vD, vD) == 0) {
    MsgBox("The viewing direction [0 0 0] has no direction. Please re-select!");
    return false;
  }
  if (std::fabs(Dot(nD, vD)) > 0.0001) {
    MsgBox("The selected viewing direction is not perpendicular to the surface normal");
    return false;
  }
  CrossProductOfDescartesVectors(nD, vD, xD);
  Mat3 Minv;
  if (!InvertMatrix(M, Minv)) return false;
  Vec3 x;
  MultiplyFromRightD(xD, Minv, x);
  ConvertNumbersToIntegers(x, 0.0001, 1000);
  const Vec3 xu = Unit(xD), nu = Unit(nD), vu = Unit(vD);
  Mat3 frame;
  for (int i = 1; i <= 3; ++i) {
    frame(i, 1) = xu(i);
    frame(i, 2) = nu(i);
    frame(i, 3) = vu(i);
  }
  Mat3 frameInv;
  if (!InvertMatrix(frame, frameInv)) return false;
  // Every check passed: store.
  R.XPrimeInNative = x;
  Layers(0).Pnd = frame;
  Layers(0).Qnd = frameInv;
  out.xPrimeInNative = x;

  if (s > 0) MultiplyFromRightD(R.XTEMViewingDirection, R.Qnd, Layers(0).XTEMViewingDirection);
  for (int i = 1; i <= NLayers; ++i)
    if (i != s) MultiplyFromRightD(Layers(0).XTEMViewingDirection, Layers(i).Pnd, Layers(i).XTEMViewingDirection);
  double mx = 0;
  for (int i = 1; i <= NLayers; ++i) {
    Layers(i).MotifThickness = Extent(i, Layers(i).XTEMViewingDirection);
    if (Layers(i).MotifThickness > mx) mx = Layers(i).MotifThickness;
  }
  out.motifThickness = R.MotifThickness;
  out.maxThickness = mx;

  if (s > 0) MultiplyFromRightD(R.XPrimeInNative, R.Qnd, Layers(0).XPrimeInNative);
  for (int i = 1; i <= NLayers; ++i)
    if (i != s) MultiplyFromRightD(Layers(0).XPrimeInNative, Layers(i).Pnd, Layers(i).XPrimeInNative);
  mx = 0;
  for (int i = 1; i <= NLayers; ++i) {
    Layers(i).MotifWidth = Extent(i, Layers(i).XPrimeInNative);
    if (Layers(i).MotifWidth > mx) mx = Layers(i).MotifWidth;
  }
  out.motifWidth = R.MotifWidth;
  out.maxWidth = mx;
  return true;
}

void GetBoundariesInNAtive(double x, double y, double z, const Mat3& invMatr, Vec3& posOut, const Vec3& psh,
                           double& xminN, double& xmaxN, double& yminN, double& ymaxN, double& zminN,
                           double& zmaxN) {
  MultiplyFromRightAndShift(Vec3{{x, y, z}}, invMatr, psh, posOut);
  double* mins[3] = {&xminN, &yminN, &zminN};
  double* maxs[3] = {&xmaxN, &ymaxN, &zmaxN};
  for (int k = 0; k < 3; ++k) {
    if (posOut(k + 1) < *mins[k]) *mins[k] = posOut(k + 1);
    if (posOut(k + 1) > *maxs[k]) *maxs[k] = posOut(k + 1);
  }
  for (double* b : {&xminN, &xmaxN, &yminN, &ymaxN, &zminN, &zmaxN})
    if (std::fabs(*b) < 0.00001) *b = 0;
}

namespace {

bool IsFilled(const CrystallineLayer& L) { return L.MotifMode == "Fixed" && L.MotifKind == "SingleCrystal"; }
double SlabBottom(const CrystallineLayer& L) { return L.OrigoOfNativeInDescartes(3); }
double SlabTop(const CrystallineLayer& L) { return SlabBottom(L) + static_cast<double>(L.Thickness); }

}  // namespace

std::vector<SlabOverlap> OverlappingSlabs() {
  // Heights shared by less than this are the rounding of a thickness typed as the top of
  // the layer below (the thickness is held in single precision).
  constexpr double kShared = 0.001;
  std::vector<SlabOverlap> out;
  for (int i = 1; i <= NLayers; ++i)
    for (int j = i + 1; j <= NLayers; ++j) {
      const CrystallineLayer &a = Layers(i), &b = Layers(j);
      if (!IsFilled(a) || !IsFilled(b) || !(a.Thickness > 0) || !(b.Thickness > 0)) continue;
      if (std::min(SlabTop(a), SlabTop(b)) - std::max(SlabBottom(a), SlabBottom(b)) > kShared)
        out.push_back({i, j});
    }
  return out;
}

std::string OverlappingSlabsQuestion(const std::vector<SlabOverlap>& overlaps) {
  auto z = [](double v) { return FormatNumber(v, "###0.000"); };
  auto name = [](int n) { return std::to_string(n) + " (" + Layers(n).Structure.Name + ")"; };
  std::string text = "The slabs of these layers overlap, so the cross-section would put atoms of both into the same "
                     "space:";
  for (const SlabOverlap& o : overlaps) {
    const CrystallineLayer &below = Layers(o.below), &above = Layers(o.above);
    text += "\r\nLayer " + name(o.above) + " at z = " + z(SlabBottom(above)) + " to " + z(SlabTop(above)) +
            " [A] overlaps layer " + name(o.below) + ", which ends at z = " + z(SlabTop(below)) + " [A].";
  }
  text += "\r\nA layer fills the heights from the z of its origin up by its thickness; a layer added to the top "
          "keeps its origin at z = 0. To stack it on the layer below, type the z where that layer ends as the z "
          "of its origin (\"Shift of Origo\").";
  text += "\r\n\r\nCalculate the atomic coordinates with the slabs overlapping?";
  return text;
}

int64_t CalcXTEMSampleAtoms(const std::string& pointsFile) {
  const double T = XTEMSampleThickness, W = XTEMSampleWidth;
  if (!(T > 0 && NLayers > 0 && W > 0)) {
    MsgBox("First fill in sample parameters (SampleThickness, SampleWidth, etc.)");
    return -1;
  }
  if (const std::vector<SlabOverlap> overlaps = OverlappingSlabs(); !overlaps.empty())
    if (MsgBox(OverlappingSlabsQuestion(overlaps), MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
      return kXTEMStoppedAtOverlap;
  std::vector<Vec3> points;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
  const Mat3& toDescartes = Layers(0).Pnd;
  const Mat3& fromDescartes = Layers(0).Qnd;
  try {
    for (int i = 1; i <= NLayers; ++i) {
      const CrystallineLayer& L = Layers(i);
      if (IsFilled(L)) {
        Mat3 M, Minv;
        MultiplyMatrix(L.Pnd, toDescartes, M);
        // The layer's origin, a Descartian point, in the sample frame.
        Vec3 o;
        MultiplyFromRightD(L.OrigoOfNativeInDescartes, fromDescartes, o);
        const double y0 = SlabBottom(L), y1 = SlabTop(L);
        if (!InvertMatrix(M, Minv)) return -1;
        Vec3 s, minusO{{-o(1), -o(2), -o(3)}};
        MultiplyFromRightD(minusO, M, s);
        const double corners[8][3] = {{0, y0, 0}, {W, y0, 0}, {0, y1, 0}, {W, y1, 0},
                                      {0, y0, T}, {W, y0, T}, {0, y1, T}, {W, y1, T}};
        Vec3 pos;
        for (const auto& c : corners)
          GetBoundariesInNAtive(c[0], c[1], c[2], M, pos, s, xmin, xmax, ymin, ymax, zmin, zmax);
        // Cell n holds the positions n..n+1: every cell that meets the bounds.
        const long n1a = std::lround(std::floor(xmin)), n1b = std::lround(std::ceil(xmax)) - 1;
        const long n2a = std::lround(std::floor(ymin)), n2b = std::lround(std::ceil(ymax)) - 1;
        const long n3a = std::lround(std::floor(zmin)), n3b = std::lround(std::ceil(zmax)) - 1;
        const int N = L.Structure.NPositions;
        const double trials = double(n1b - n1a + 1) * double(n2b - n2a + 1) * double(n3b - n3a + 1) * N;
        if (trials > 4e9) {
          MsgBox("The X-TEM sample is too large: " + NumText(trials) + " positions would have to be examined.");
          return -1;
        }
        // r = o + Minv·p with p = n + (x, y, z)_k: the cell's part once per cell, the site's
        // part once per layer.
        std::vector<Vec3> site(static_cast<size_t>(std::max(N, 0)));
        for (int k = 1; k <= N; ++k)
          MultiplyFromRightD(Vec3{{L.Structure.xPos(k), L.Structure.yPos(k), L.Structure.zPos(k)}}, Minv, site[k - 1]);
        points.reserve(points.size() + static_cast<size_t>(std::min(trials, 5e7)));
        for (long n1 = n1a; n1 <= n1b; ++n1)
          for (long n2 = n2a; n2 <= n2b; ++n2)
            for (long n3 = n3a; n3 <= n3b; ++n3) {
              Vec3 cell;
              MultiplyFromRightAndShift(Vec3{{double(n1), double(n2), double(n3)}}, Minv, o, cell);
              for (const Vec3& off : site) {
                const double r1 = cell(1) + off(1), r2 = cell(2) + off(2), r3 = cell(3) + off(3);
                if (r1 >= 0 && r1 < W && r2 >= y0 && r2 < y1 && r3 >= 0 && r3 < T) points.push_back(Vec3{{r1, r2, r3}});
              }
            }
      }
      WritePointsFile(pointsFile, points);
    }
  } catch (const std::exception& e) {
    MsgBox(FileWriteFailureText(pointsFile, e));
    return -1;
  }
  return static_cast<int64_t>(points.size());
}

}  // namespace qv
