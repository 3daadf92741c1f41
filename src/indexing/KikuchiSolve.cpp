#include "indexing/KikuchiSolve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "common/CartesianFrame.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/Convert.h"
#include "common/DirectionFromAngles.h"
#include "common/FileNames.h"
#include "common/IndexVectors.h"
#include "common/Messages.h"
#include "common/SaveFailure.h"
#include "common/MetricTensor.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "common/StoresKept.h"
#include "crystal/SpaceGroupSymbols.h"
#include "crystal/StructureFile.h"
#include "indexing/KikuchiReport.h"
#include "indexing/OrientationMatrixFile.h"
#include "phases/ReflectionConditions.h"
#include "platform/Platform.h"
#include "state/KikuchiListState.h"
#include "state/KikuchiState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/ProjectArrays.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;

float F(double v) { return static_cast<float>(v); }

void Call(const std::function<void()>& f) {
  if (f) f();
}

// A 16-bit index from a whole value, 6 "Overflow" outside the range.
int16_t I16(long v) {
  if (v < -32768 || v > 32767) Raise(ErrOverflow);
  return static_cast<int16_t>(v);
}

KikuchiIndices Cross(const KikuchiIndices& a, const KikuchiIndices& b) {
  return {I16(long(a[1]) * b[2] - long(a[2]) * b[1]), I16(long(a[2]) * b[0] - long(a[0]) * b[2]),
          I16(long(a[0]) * b[1] - long(a[1]) * b[0])};
}

KikuchiVector CrossF(const KikuchiVector& a, const KikuchiVector& b) {
  return {F(double(a[1]) * b[2] - double(a[2]) * b[1]), F(double(a[2]) * b[0] - double(a[0]) * b[2]),
          F(double(a[0]) * b[1] - double(a[1]) * b[0])};
}

KikuchiVector ToF(const KikuchiIndices& a) { return {float(a[0]), float(a[1]), float(a[2])}; }

bool IsZero(const KikuchiVector& v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

KikuchiVector Neg(const KikuchiVector& v) { return {-v[0], -v[1], -v[2]}; }

double AngleDirections(const IndexingStructure& m, const KikuchiVector& a, const KikuchiVector& b) {
  return AngleFromSingleMetricGSingle(m, a[0], a[1], a[2], b[0], b[1], b[2]);
}

// The nine indices of a triangle as one key.
struct TripleKey {
  std::array<int16_t, 9> v{};
  bool operator==(const TripleKey& o) const noexcept { return v == o.v; }
};
struct TripleKeyHash {
  size_t operator()(const TripleKey& k) const noexcept {
    uint64_t h = 1469598103934665603ull;
    for (int16_t x : k.v) {
      h ^= static_cast<uint16_t>(x);
      h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
  }
};

// Keeps the entries of RestrictedKikuchiSolutions (and of the Cartesian copy when it has the
// same count) whose flag is true; the others are dropped and counted.
void KeepRestricted(const std::vector<bool>& keep) {
  const bool withDescartes = NDescartesKikuchiSolutions == NRestrictedKikuchiSolutions;
  int16_t n = 0;
  for (long i = 1; i <= NRestrictedKikuchiSolutions; ++i) {
    if (!keep[static_cast<size_t>(i)]) {
      ++KikuchiDroppedSolutions;
      continue;
    }
    ++n;
    RestrictedKikuchiSolutions(n) = RestrictedKikuchiSolutions(i);
    if (withDescartes) DescartesKikuchiSolutions(n) = DescartesKikuchiSolutions(i);
  }
  NRestrictedKikuchiSolutions = n;
  RestrictedKikuchiSolutions.ReDimPreserve(n);
  if (withDescartes) {
    NDescartesKikuchiSolutions = n;
    DescartesKikuchiSolutions.ReDimPreserve(n);
  }
}

// The status panel and the progress bar of a search pass.
void BeginPass(const std::string& text, long maximum) {
  Plat().SetStatusText(StatusPanel::Status, text);
  Plat().SetProgress(true, 0, maximum);
  UserAbort = false;
  ErrorOccurred = false;
  Plat().ShowCancelPanel(true);
  DoEvents();
}
void EndPass() {
  Plat().SetStatusText(StatusPanel::Status, "Status");
  Plat().SetProgress(false, 0, 0);
  Plat().ShowCancelPanel(false);
}
void AbortPass() {
  Plat().SetStatusText(StatusPanel::Status, "User abort...");
  Plat().ShowCancelPanel(false);
  DoEvents();
}

// The planes whose d can pass the test of some line pair: g*^T G* g* <= QMax, QMax from the
// smallest d any pair accepts (with a margin far above the rounding of the test). For given
// h and k that is an interval of l, a quadratic's roots. Used only for a positive definite
// G*, where every plane has a d; otherwise every l is taken.
class CandidateReach {
 public:
  CandidateReach(const Mat3& G, const float (&dn)[3], const float (&tol)[3]) : G_(G) {
    double smallest = std::numeric_limits<double>::infinity();
    for (int n = 0; n < 3; ++n)
      smallest = std::min(smallest, double(dn[n]) - std::abs(double(tol[n])) - 1e-5 * std::abs(double(dn[n])));
    const double m1 = G(1, 1), m2 = G(1, 1) * G(2, 2) - G(1, 2) * G(2, 1);
    const double det = G(1, 1) * (G(2, 2) * G(3, 3) - G(2, 3) * G(3, 2)) -
                       G(1, 2) * (G(2, 1) * G(3, 3) - G(2, 3) * G(3, 1)) +
                       G(1, 3) * (G(2, 1) * G(3, 2) - G(2, 2) * G(3, 1));
    qMax_ = 1 / (smallest * smallest) * (1 + 1e-6);
    used_ = smallest > 0 && std::isfinite(qMax_) && m1 > 0 && m2 > 0 && det > 0 && std::isfinite(det);
  }
  bool Used() const { return used_; }
  // Narrows first..last (the l of the search) to the planes (h k l) in reach; false: none.
  bool Rows(int h, int k, int& first, int& last) const {
    if (!used_) return true;
    const double a = G_(3, 3);
    const double b = (G_(1, 3) + G_(3, 1)) * h + (G_(2, 3) + G_(3, 2)) * k;
    const double c = G_(1, 1) * h * h + (G_(1, 2) + G_(2, 1)) * h * k + G_(2, 2) * k * k;
    const double disc = b * b - 4 * a * (c - qMax_);
    if (!(disc >= 0)) return false;
    const double root = std::sqrt(disc);
    const double lo = std::floor((-b - root) / (2 * a)) - 1, hi = std::ceil((-b + root) / (2 * a)) + 1;
    if (!(lo <= hi)) return true;  // not a number: every l
    first = static_cast<int>(std::max<double>(first, lo));
    last = static_cast<int>(std::min<double>(last, hi));
    return first <= last;
  }

 private:
  const Mat3& G_;
  double qMax_ = 0;
  bool used_ = false;
};

}  // namespace

bool KikuchiPlaneAllowed(const IndexingStructure& model, int16_t h, int16_t k, int16_t l) {
  const char c = model.Centering.empty() ? ' ' : model.Centering[0];
  switch (c) {
    case 'A': return Allowedhkl_A(h, k, l) != 0;
    case 'B': return Allowedhkl_B(h, k, l) != 0;
    case 'C': return Allowedhkl_C(h, k, l) != 0;
    case 'F': return Allowedhkl_F(h, k, l) != 0;
    case 'I': return Allowedhkl_I(h, k, l) != 0;
    case 'R': return model.RhombohedralCellFlag || Allowedhkl_RHex(h, k, l) != 0;
    default: return true;
  }
}

int KikuchiExpectedSolutions(int16_t bravaisN) {
  static const int expected[] = {1, 2, 4, 8, 6, 12, 24};
  return bravaisN >= 0 && bravaisN <= 6 ? expected[bravaisN] : 0;
}

// ------------------------------------------------------------------------------- model

void ReadKLModel(const std::string& path, IndexingStructure& model) {
  RecordReader r(path);
  StructureFileHead head;
  // A file the structure window would refuse is refused here in the same words, before any
  // step of the solve computes with it.
  if (const std::string refusal = ReadStructureFileHead(r, path, head); !refusal.empty()) {
    MsgBox(refusal);
    ErrorOccurred = true;
    return;
  }
  model.Name = head.Name;
  model.BravaisIndex = head.CrystalSystem;
  model.BravaisName = head.BravaisName;
  for (int i = 1; i <= 6; ++i) model.Lattice(i) = head.Cell(i);
  if (SpaceGroupSymbol.UBound() < 230) InitSpaceGroupSymbols();
  const std::string& symbol = SpaceGroupSymbol(head.SGNumber);
  model.Centering = symbol.empty() ? std::string(" ") : symbol.substr(0, 1);
  model.RhombohedralCellFlag = false;
  if (model.Centering == "R") {
    const auto& L = model.Lattice;
    model.RhombohedralCellFlag = std::abs(L(1) - L(2)) < 0.0001 && std::abs(L(1) - L(3)) < 0.0001 &&
                                 std::abs(L(4) - L(5)) < 0.01 && std::abs(L(4) - L(6)) < 0.01;
  }
  ErrorOccurred = false;
  CalcMetricMatrixSingle(model);
}

void LoadKLModel(IndexingStructure& model) {
  const QuietEvents quiet;
  std::string file;
  try {
    FileDialogRequest rq;
    rq.title = "Select a Model structure to solve Kikuchi-triangle";
    rq.filter = "Structure Files (*.str)|*.str";
    rq.filterIndex = 1;
    rq.fileMustExist = true;
    const std::string folder = Drive_structure + Path_structure;
    if (!folder.empty() && FolderExists(folder))
      rq.initDir = folder;
    else if (!folder.empty())
      MsgBox("Select Drive and Path for reading a structure file. Default (" + folder + ") seems NOT to exist.");
    const FileDialogResult res = Plat().FileDialog(rq);
    if (res.cancelled) {
      UserAbort = true;
      return;
    }
    file = res.fileName;
    ReadKLModel(file, model);
    if (ErrorOccurred) return;
    // The folder of a file read and taken becomes the default; a file refused leaves it.
    FollowFolderOf(file, Drive_structure, Path_structure);
  } catch (const std::exception& e) {
    MsgBox("Error in LoadKLModel while loading file: " + file + " Error " + std::to_string(ErrNumber(e)) +
           ErrDescription(e) + InformDeveloperText);
    ErrorOccurred = true;
  }
}

std::optional<float> KikuchiToleranceTaken(std::string text) {
  ComaToPoint(text);
  if (!StringIsAValidNumber(text)) return std::nullopt;
  const float v = DecSingleFromString(text);
  if (ErrorOccurred || !(v > 0)) return std::nullopt;
  return v;
}

std::optional<int16_t> KikuchiMaxIndexTaken(const std::string& text) {
  const std::optional<double> v = ParseNumber(text);
  // A whole number: "2.5" is no largest index, and is not rounded into one.
  if (!v || !(*v >= 1 && *v <= 32767) || *v != std::nearbyint(*v)) return std::nullopt;
  return static_cast<int16_t>(*v);
}

// ---------------------------------------------------------------------- candidates

void GetIndicesForLinesUsingdOnly(IndexingStructure& model) {
  try {
    SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
    const int N = KikuchiSettings.MaxIndex;
    float dn[3], tol[3];
    for (int n = 0; n < 3; ++n) {
      dn[n] = KikuchiList.Pairs[static_cast<size_t>(n)].d;
      tol[n] = F(double(dn[n]) * KikuchiSettings.dTolerance / 100);
    }
    VbArray<KikuchiPlane>* lists[3] = {&KikuchiCandidates1, &KikuchiCandidates2, &KikuchiCandidates3};
    int16_t* counts[3] = {&NKikuchiCandidates1, &NKikuchiCandidates2, &NKikuchiCandidates3};
    const CandidateReach reach(model.InvMetricG, dn, tol);
    for (int h = -N; h <= N; ++h)
      for (int k = -N; k <= N; ++k) {
        int lFirst = -N, lLast = N;
        if (!reach.Rows(h, k, lFirst, lLast)) continue;
        for (int l = lFirst; l <= lLast; ++l) {
          if (h == 0 && k == 0 && l == 0) continue;
          const auto H = static_cast<int16_t>(h), K = static_cast<int16_t>(k), L = static_cast<int16_t>(l);
          if (!KikuchiPlaneAllowed(model, H, K, L)) continue;
          const float d = F(dFromSingleInvMetricG(model, H, K, L));
          for (int n = 0; n < 3; ++n)
            if (tol[n] > F(std::abs(double(dn[n]) - d))) AppendKikuchiEntry(*lists[n], *counts[n], KikuchiPlane{H, K, L});
        }
      }
    // Each d above left the error flag clear; the planes passed over would have too.
    if (N >= 1 && reach.Used()) ErrorOccurred = false;
  } catch (const std::exception& e) {
    ShowError("GetIndicesForLinesUsingdOnly", ": #", e);
    ErrorOccurred = true;
    return;
  }
  if (MsgBox(CandidateCountsQuestion(), MsgButtons::YesNo) == MsgResult::No) UserAbort = true;
}

std::string CandidateCountsQuestion() {
  const int16_t counts[3] = {NKikuchiCandidates1, NKikuchiCandidates2, NKikuchiCandidates3};
  std::string q = "Planes of the model whose spacing fits the measured one (within " +
                  NumText(KikuchiSettings.dTolerance) + " %, indices up to " +
                  std::to_string(KikuchiSettings.MaxIndex) + "):";
  double combinations = 1;
  for (int n = 0; n < 3; ++n) {
    q += "\r\n   line pair " + std::to_string(n + 1) + " (d = " +
         FormatNumber(KikuchiList.Pairs[static_cast<size_t>(n)].d, "##0.000") + " Angstrom): " +
         std::to_string(counts[n]) + (counts[n] == 1 ? " plane" : " planes");
    combinations *= counts[n];
  }
  q += "\r\nThe search tries every triangle of one plane of each pair against the measured angles: " +
       NumText(combinations) + (combinations == 1 ? " triangle." : " triangles.");
  if (combinations == 0)
    q += "\r\nA pair without a plane gives no solution: answer No and widen the d tolerance or the largest index.";
  return q + "\r\nDo you want to continue ?";
}

void GetTriangleUsingPlaneAngles(IndexingStructure& model) {
  try {
    for (;;) {
      BeginPass("Checking inter-planar angles... Please wait ...", NKikuchiCandidates1);
      const float t = KikuchiSettings.PlaneAngleTolerance;
      const float measured[3] = {KikuchiList.Pairs[0].PlaneAngle, KikuchiList.Pairs[1].PlaneAngle,
                                 KikuchiList.Pairs[2].PlaneAngle};
      // G*·g and |g| of every candidate, once.
      struct Prepared {
        KikuchiIndices g;
        double Gg[3];
        double len2;
      };
      const auto prepare = [&model](const VbArray<KikuchiPlane>& list, int16_t n) {
        std::vector<Prepared> out(static_cast<size_t>(std::max<int16_t>(n, 0)));
        for (int i = 1; i <= n; ++i) {
          const KikuchiPlane& p = list(i);
          Prepared& q = out[static_cast<size_t>(i - 1)];
          q.g = {p.h, p.k, p.l};
          for (int r = 1; r <= 3; ++r)
            q.Gg[r - 1] = model.InvMetricG(r, 1) * p.h + model.InvMetricG(r, 2) * p.k + model.InvMetricG(r, 3) * p.l;
          q.len2 = p.h * q.Gg[0] + p.k * q.Gg[1] + p.l * q.Gg[2];
        }
        return out;
      };
      const auto c1 = prepare(KikuchiCandidates1, NKikuchiCandidates1);
      const auto c2 = prepare(KikuchiCandidates2, NKikuchiCandidates2);
      const auto c3 = prepare(KikuchiCandidates3, NKikuchiCandidates3);
      const auto angle = [](const Prepared& a, const Prepared& b) {
        const double c = (a.g[0] * b.Gg[0] + a.g[1] * b.Gg[1] + a.g[2] * b.Gg[2]) / (std::sqrt(b.len2) * std::sqrt(a.len2));
        const double r = std::abs(std::abs(c) - 1) > 0.00001 ? std::atan(-c / std::sqrt(1 - c * c)) + 2 * std::atan(1.0)
                                                              : (c > 0 ? 0.0 : kPi);
        return r * 180 / kPi;
      };
      std::unordered_set<TripleKey, TripleKeyHash> found;
      for (long i = 1; i <= NTotalKikuchiSolutions; ++i) {
        const KikuchiTriangle& s = TotalKikuchiSolutions(i);
        found.insert({{s.g1[0], s.g1[1], s.g1[2], s.g2[0], s.g2[1], s.g2[2], s.g3[0], s.g3[1], s.g3[2]}});
      }
      bool aborted = false;
      for (size_t i = 0; i < c1.size() && !aborted; ++i) {
        for (const Prepared& b : c2) {
          if (!(F(std::abs(measured[0] - angle(c1[i], b))) < t)) continue;
          for (const Prepared& c : c3) {
            if (!(F(std::abs(measured[1] - angle(b, c))) < t)) continue;
            if (!(F(std::abs(measured[2] - angle(c, c1[i]))) < t)) continue;
            const KikuchiIndices& g1 = c1[i].g;
            const KikuchiIndices& g2 = b.g;
            const KikuchiIndices& g3 = c.g;
            const TripleKey negation{{I16(-g1[0]), I16(-g1[1]), I16(-g1[2]), I16(-g2[0]), I16(-g2[1]), I16(-g2[2]),
                                      I16(-g3[0]), I16(-g3[1]), I16(-g3[2])}};
            if (found.count(negation)) continue;
            KikuchiTriangle s;
            s.g1 = g1;
            s.g2 = g2;
            s.g3 = g3;
            s.Z1 = Cross(g1, g2);
            s.Z2 = Cross(g2, g3);
            s.Z3 = Cross(g3, g1);
            AppendKikuchiEntry(TotalKikuchiSolutions, NTotalKikuchiSolutions, s);
            found.insert({{g1[0], g1[1], g1[2], g2[0], g2[1], g2[2], g3[0], g3[1], g3[2]}});
          }
        }
        Plat().SetProgress(true, static_cast<long>(i + 1), NKikuchiCandidates1);
        DoEvents();
        if (UserAbort) aborted = true;
      }
      // A search stopped by "Cancel" ends the solve.
      if (aborted) {
        AbortPass();
        UserAbort = true;
        return;
      }
      if (NTotalKikuchiSolutions > 0) break;
      const std::string q = "No solutions were found with the Plane-angle-tolerance=" + NumText(t) +
                            "\r\nDo you want to specify new tolerance?";
      if (MsgBox(q, MsgButtons::YesNo, MsgIcon::None, "GetTriangleUsingPlaneAngles") != MsgResult::Yes) break;
      // A tolerance the solve does not take is refused in words and asked for again.
      std::optional<float> value;
      for (;;) {
        const auto answer = Plat().InputBox("New value for Plane-angle-tolerance =", "", NumText(F(double(t) + 1)));
        if (!answer || answer->find_first_not_of(' ') == std::string::npos) break;  // cancel or empty: No
        if ((value = KikuchiToleranceTaken(*answer))) break;
        const std::string why = NumberRangeFault(*answer);
        MsgBox("\"" + *answer + "\" is no Plane-angle-tolerance: " + (why.empty() ? "" : why + "; ") +
               "give a number above 0.");
      }
      if (!value) break;
      KikuchiSettings.PlaneAngleTolerance = *value;
      Call(KikuchiSolveServices.ShowPlaneAngleTolerance);
    }
    EndPass();
  } catch (const std::exception& e) {
    ShowError(">>GetTriangleUsingPlaneAngles<< ", ": #", e);
    EndPass();
    if (ErrNumber(e) == ErrOverflow) ErrorOccurred = true;
  }
}

// --------------------------------------------------------------------- zone angles

bool GetBeamFrom3(int16_t n, IndexingStructure& model, float& u, float& v, float& w) {
  const KikuchiTriangle& s = RestrictedKikuchiSolutions(n);
  const KikuchiVector z1 = ToF(s.Z1), z2 = ToF(s.Z2), z3 = ToF(s.Z3);
  const bool before = ErrorOccurred;
  ErrorOccurred = false;
  u = v = w = 0;
  try {
    DirectionFromAnglesTo3Directions(model, z1[0], z1[1], z1[2], z2[0], z2[1], z2[2], z3[0], z3[1], z3[2],
                                     KikuchiList.Pairs[0].BeamZoneAngle, KikuchiList.Pairs[1].BeamZoneAngle,
                                     KikuchiList.Pairs[2].BeamZoneAngle, u, v, w);
  } catch (const std::exception& e) {
    ShowError("GetBeamFrom3", ": #", e);
    ErrorOccurred = before;
    return false;
  }
  const bool ok = !ErrorOccurred && std::isfinite(u) && std::isfinite(v) && std::isfinite(w) && !(u == 0 && v == 0 && w == 0);
  ErrorOccurred = before;
  return ok;
}

void ReduceSolutionsByZoneAngles(IndexingStructure& model) {
  if (NTotalKikuchiSolutions < 1) return;
  try {
    BeginPass("Checking inter-zonal angles... Please wait ...", NTotalKikuchiSolutions);
    const float tol = KikuchiSettings.ZoneAngleTolerance;
    const float za[3] = {KikuchiList.Pairs[0].ZoneAngle, KikuchiList.Pairs[1].ZoneAngle, KikuchiList.Pairs[2].ZoneAngle};
    const int16_t total = NTotalKikuchiSolutions;
    for (int i = 1; i <= total; ++i) {
      const KikuchiTriangle s = TotalKikuchiSolutions(i);
      const KikuchiVector z1 = ToF(s.Z1), z2 = ToF(s.Z2), z3 = ToF(s.Z3);
      const double t = AngleDirections(model, z1, z2) * 180 / kPi;
      const double u = AngleDirections(model, z2, z3) * 180 / kPi;
      const double v = AngleDirections(model, z3, z1) * 180 / kPi;
      if (F(std::abs(t - za[0])) < tol && F(std::abs(u - za[1])) < tol && F(std::abs(v - za[2])) < tol) {
        float bu = 0, bv = 0, bw = 0;
        KikuchiTriangle r;
        r.g1 = s.g1;
        r.g2 = s.g2;
        r.g3 = s.g3;
        r.Z1 = s.Z1;
        r.Z2 = s.Z2;
        r.Z3 = s.Z3;
        // Zones 0.5 degrees apart or closer do not fix the beam: the solution is dropped.
        if (t > 0.5 && u > 0.5 && v > 0.5) {
          AppendKikuchiEntry(RestrictedKikuchiSolutions, NRestrictedKikuchiSolutions, r);
          if (GetBeamFrom3(NRestrictedKikuchiSolutions, model, bu, bv, bw)) {
            // The zones lie on the film side: the beam toward the viewer is the opposite.
            RestrictedKikuchiSolutions(NRestrictedKikuchiSolutions).Beam = {-bu, -bv, -bw};
          } else {
            --NRestrictedKikuchiSolutions;
            RestrictedKikuchiSolutions.ReDimPreserve(NRestrictedKikuchiSolutions);
            ++KikuchiDroppedSolutions;
          }
        } else {
          ++KikuchiDroppedSolutions;
        }
      }
      Plat().SetProgress(true, i, total);
      DoEvents();
      if (UserAbort) {
        Plat().SetStatusText(StatusPanel::Status, "User abort...");
        Plat().SetProgress(false, 0, 0);
        Plat().ShowCancelPanel(false);
        DoEvents();
        return;
      }
    }
    EndPass();
  } catch (const std::exception& e) {
    ShowError(">>ReduceSolutionsByZoneAngles<< ", ": #", e);
    ErrorOccurred = true;
    EndPass();
  }
}

// -------------------------------------------------------------------------- traces

void GetTracesOfKLs(IndexingStructure& model) {
  std::vector<bool> keep(static_cast<size_t>(NRestrictedKikuchiSolutions) + 1, true);
  try {
    for (long s = 1; s <= NRestrictedKikuchiSolutions; ++s) {
      KikuchiTriangle& t = RestrictedKikuchiSolutions(s);
      const KikuchiVector B = Neg(t.Beam);  // the electron travel
      KikuchiVector P{};
      PlanePerpendicularToDirectionFromMetricGSingle(model, P[0], P[1], P[2], B[0], B[1], B[2]);
      t.PatternPlane = P;
      const KikuchiIndices* g[3] = {&t.g1, &t.g2, &t.g3};
      KikuchiVector* T[3] = {&t.Trace1, &t.Trace2, &t.Trace3};
      KikuchiVector* Q[3] = {&t.g1Projection, &t.g2Projection, &t.g3Projection};
      float* A[3] = {&t.Angg1Projection, &t.Angg2Projection, &t.Angg3Projection};
      const KikuchiIndices* Z[3] = {&t.Z1, &t.Z2, &t.Z3};
      const int za[3] = {2, 0, 1}, zb[3] = {0, 1, 2};
      for (int i = 0; i < 3; ++i) {
        KikuchiVector tr = CrossF(ToF(*g[i]), P);
        // The plane of the two zones: only its signs count. Zones of high index give products
        // past 16 bits; in double every product of two 16-bit indices and their difference is exact.
        const KikuchiIndices& a = *Z[za[i]];
        const KikuchiIndices& b = *Z[zb[i]];
        const double N[3] = {double(a[1]) * b[2] - double(a[2]) * b[1], double(a[2]) * b[0] - double(a[0]) * b[2],
                             double(a[0]) * b[1] - double(a[1]) * b[0]};
        const auto sign = [](double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); };
        bool differs = false;
        for (int c = 0; c < 3; ++c)
          if (sign(N[c]) != sign((*g[i])[static_cast<size_t>(c)])) differs = true;
        if (differs) tr = Neg(tr);
        *T[i] = tr;
        if (IsZero(tr)) keep[static_cast<size_t>(s)] = false;
      }
      for (int i = 0; i < 3; ++i) {
        *Q[i] = CrossF(B, *T[i]);
        if (IsZero(*Q[i])) {
          keep[static_cast<size_t>(s)] = false;
          continue;
        }
        const KikuchiVector gi = ToF(*g[i]);
        *A[i] = F(AngleFromSingleInvMetricGSingle(model, gi[0], gi[1], gi[2], (*Q[i])[0], (*Q[i])[1], (*Q[i])[2]));
      }
    }
  } catch (const std::exception& e) {
    ShowError("GetTracesOfKLs", ": #", e);
  }
  KeepRestricted(keep);
}

// ---------------------------------------------------------------------- photo axes

void GetAnglesOfTEMXTEMYBeam(IndexingStructure& model) {
  for (long k = 1; k <= NRestrictedKikuchiSolutions; ++k) {
    KikuchiTriangle& t = RestrictedKikuchiSolutions(k);
    t.AngBeamTEMX = F(AngleDirections(model, t.Beam, t.TEMX) * 180 / kPi);
    t.AngTEMXTEMY = F(AngleDirections(model, t.TEMX, t.TEMY) * 180 / kPi);
    t.AngTEMYBeam = F(AngleDirections(model, t.TEMY, t.Beam) * 180 / kPi);
  }
}

void FillUpDescartesPre(IndexingStructure& model) {
  if (NRestrictedKikuchiSolutions < 1) return;
  try {
    Mat3 T;
    GetTransfMatrToDescartes(model, T);
    double inv[3][3], b[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) inv[i][j] = T(i + 1, j + 1);
    ErrorOccurred = false;
    MatInv_GJ(inv, 3, b);
    if (ErrorOccurred) return;
    const int16_t n = NRestrictedKikuchiSolutions;
    NDescartesKikuchiSolutions = n;
    DescartesKikuchiSolutions.ReDim(0, n);
    const auto direct = [&T](const KikuchiVector& v) {
      KikuchiVector r{};
      for (int i = 0; i < 3; ++i)
        r[static_cast<size_t>(i)] = F(T(i + 1, 1) * v[0] + T(i + 1, 2) * v[1] + T(i + 1, 3) * v[2]);
      return r;
    };
    const auto reciprocal = [&inv](const KikuchiVector& v) {  // (T^-1)^T v
      KikuchiVector r{};
      for (int i = 0; i < 3; ++i) r[static_cast<size_t>(i)] = F(inv[0][i] * v[0] + inv[1][i] * v[1] + inv[2][i] * v[2]);
      return r;
    };
    const auto whole = [](KikuchiVector v) {
      Convert3SinglesToIntegers(v[0], v[1], v[2], 0.0001f, 10000);
      return KikuchiIndices{CInt(v[0]), CInt(v[1]), CInt(v[2])};
    };
    for (int k = 1; k <= n; ++k) {
      const KikuchiTriangle& s = RestrictedKikuchiSolutions(k);
      KikuchiTriangle& d = DescartesKikuchiSolutions(k);
      d.Z1 = whole(direct(ToF(s.Z1)));
      d.Z2 = whole(direct(ToF(s.Z2)));
      d.Z3 = whole(direct(ToF(s.Z3)));
      d.Beam = direct(s.Beam);
      d.Trace1 = direct(s.Trace1);
      d.Trace2 = direct(s.Trace2);
      d.Trace3 = direct(s.Trace3);
      d.TEMX = direct(s.TEMX);
      d.TEMY = direct(s.TEMY);
      d.g1 = whole(reciprocal(ToF(s.g1)));
      d.g2 = whole(reciprocal(ToF(s.g2)));
      d.g3 = whole(reciprocal(ToF(s.g3)));
      d.PatternPlane = reciprocal(s.PatternPlane);
      d.g1Projection = reciprocal(s.g1Projection);
      d.g2Projection = reciprocal(s.g2Projection);
      d.g3Projection = reciprocal(s.g3Projection);
      d.AngBeamTEMX = s.AngBeamTEMX;
      d.AngTEMYBeam = s.AngTEMYBeam;
      d.AngTEMXTEMY = s.AngTEMXTEMY;
      d.Angg1Projection = s.Angg1Projection;
      d.Angg2Projection = s.Angg2Projection;
      d.Angg3Projection = s.Angg3Projection;
    }
  } catch (const std::exception& e) {
    ShowError(">>FillUpDescartesPre<< ", ": #", e);
  }
}

float KikuchiTraceAngle(float c) {
  if (c == 1) return 0;
  if (c == -1) return 3.1415927f;
  return F(std::atan(-c / std::sqrt(1 - double(c) * c)) + 2 * std::atan(1.0));
}

void GetTEMXandTEMY(IndexingStructure& model) {
  try {
    KikuchiTEMXx = 1;
    KikuchiTEMXy = 0;
    KikuchiTEMYx = 0;
    KikuchiTEMYy = 1;
    for (KikuchiPair& p : KikuchiList.Pairs) {
      const double L = std::hypot(double(p.TraceX), double(p.TraceY));
      const float cX = F(p.TraceX / L), cY = F(-p.TraceY / L);
      p.AngTEMXTrace = KikuchiTraceAngle(cX);
      p.AngTEMYTrace = KikuchiTraceAngle(cY);
    }
    KikuchiTraceAnglesComputed = true;
    const float right = F(90 * kPi / 180);
    std::vector<bool> keep(static_cast<size_t>(NRestrictedKikuchiSolutions) + 1, true);
    const auto& P = KikuchiList.Pairs;
    for (long k = 1; k <= NRestrictedKikuchiSolutions; ++k) {
      KikuchiTriangle& t = RestrictedKikuchiSolutions(k);
      for (int axis = 0; axis < 2; ++axis) {
        KikuchiVector x{};
        const bool before = ErrorOccurred;
        ErrorOccurred = false;
        DirectionFromAnglesTo4Directions(
            model, t.Trace1[0], t.Trace1[1], t.Trace1[2], t.Trace2[0], t.Trace2[1], t.Trace2[2], t.Trace3[0],
            t.Trace3[1], t.Trace3[2], t.Beam[0], t.Beam[1], t.Beam[2], axis == 0 ? P[0].AngTEMXTrace : P[0].AngTEMYTrace,
            axis == 0 ? P[1].AngTEMXTrace : P[1].AngTEMYTrace, axis == 0 ? P[2].AngTEMXTrace : P[2].AngTEMYTrace, right,
            x[0], x[1], x[2]);
        if (ErrorOccurred || IsZero(x) || !std::isfinite(x[0]) || !std::isfinite(x[1]) || !std::isfinite(x[2]))
          keep[static_cast<size_t>(k)] = false;
        ErrorOccurred = before;
        (axis == 0 ? t.TEMX : t.TEMY) = x;
      }
    }
    KeepRestricted(keep);
    GetAnglesOfTEMXTEMYBeam(model);
  } catch (const std::exception& e) {
    ShowError("GetTEMXandTEMY", ": #", e);
    return;
  }
  FillUpDescartesPre(model);
}

// ------------------------------------------------------------------------ matrices

float CosFromOrthoDotProduct(const float* a, const float* b) {
  float ab = 0, aa = 0, bb = 0;
  for (int i = 0; i < 3; ++i) {
    ab += a[i] * b[i];
    aa += a[i] * a[i];
    bb += b[i] * b[i];
  }
  const float den = std::sqrt(bb) * std::sqrt(aa);
  if (den == 0) {
    MsgBox("Error in CosFromOrthoDotProduct.  Error# = 11  " + ErrorText(ErrDivisionByZero) +
           InformDeveloperText);
    return 0;
  }
  return ab / den;
}

void CoreOfCalcOrMat(int16_t i) {
  try {
    const KikuchiTriangle& d = DescartesKikuchiSolutions(i);
    const float e[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const KikuchiVector* axes[3] = {&d.TEMX, &d.TEMY, &d.Beam};
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) OrMat(k + 1, j + 1) = CosFromOrthoDotProduct(axes[j]->data(), e[k]);
  } catch (const std::exception& e) {
    ShowError("CoreOfCalcOrMat", ": #", e);
  }
}

float DeterminantOrmat(bool& notOrthonormal) {
  notOrthonormal = false;
  const Mat3f& M = OrMat;
  float c[3][3];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) c[j][i] = M(i + 1, j + 1);
  const float det = c[0][0] * (c[1][1] * c[2][2] - c[2][1] * c[1][2]) - c[1][0] * (c[0][1] * c[2][2] - c[2][1] * c[0][2]) +
                    c[2][0] * (c[0][1] * c[1][2] - c[1][1] * c[0][2]);
  for (auto& col : c)
    if (std::abs(std::sqrt(col[0] * col[0] + col[1] * col[1] + col[2] * col[2]) - 1) > 0.01f) notOrthonormal = true;
  for (auto [a, b] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}})
    if (std::abs(c[a][0] * c[b][0] + c[a][1] * c[b][1] + c[a][2] * c[b][2]) > 0.01f) notOrthonormal = true;
  return det;
}

bool SolutionTEMXYisNOTOrthonormal(int16_t k) {
  const KikuchiTriangle& d = DescartesKikuchiSolutions(k);
  const float a = std::abs(CosFromOrthoDotProduct(d.TEMX.data(), d.TEMY.data()));
  const float b = std::abs(CosFromOrthoDotProduct(d.TEMX.data(), d.Beam.data()));
  const float c = std::abs(CosFromOrthoDotProduct(d.Beam.data(), d.TEMY.data()));
  return a > 0.01745f || b > 0.01745f || c > 0.01745f;
}

void CalcOrientationMatrix(IndexingStructure& model) {
  try {
    const int16_t n = NDescartesKikuchiSolutions;
    for (int i = 1; i <= n; ++i) {
      AppendKikuchiEntry(OrientedDescartesSolutions, NOrientedDescartesSolutions, DescartesKikuchiSolutions(i));
      AppendKikuchiEntry(OrientedKikuchiSolutions, NOrientedKikuchiSolutions, RestrictedKikuchiSolutions(i));
    }
  } catch (const std::exception& e) {
    ShowError("CalcOrientationMatrix", ": #", e);
    return;
  }
  if (NOrientedDescartesSolutions > 0) SaveOrientationMatrices(model);
}

namespace {

// An input box of the orientation-matrix file; nothing when it was cancelled.
std::optional<std::string> Ask(const std::string& prompt, const std::string& defaultText = {}) {
  return Plat().InputBox(prompt, "", defaultText);
}

// A number prompt of the orientation-matrix file, asked again until the answer is a number
// from lo to hi (a whole one where `whole`); nothing when it was cancelled. The numbers are
// kept as singles (the pattern type as a whole number): one whose nearest single is 0 while it
// is not, is refused as the boxes keeping a single refuse it.
std::optional<double> AskNumber(const std::string& prompt, const std::string& defaultText, double lo, double hi,
                                const std::string& accepts, bool whole = false) {
  for (;;) {
    const auto a = Ask(prompt, defaultText);
    if (!a) return std::nullopt;
    const std::string size = SingleRangeFault(*a);
    if (const auto v = ParseNumber(*a);
        v && size.empty() && *v >= lo && *v <= hi && (!whole || *v == std::floor(*v)))
      return v;
    MsgBox("'" + *a + "' is not accepted here: " + (size.empty() ? "" : size + "; ") + accepts +
           "\r\nPlease type it again!");
  }
}

void SaveCancelled() {
  ErrorOccurred = true;
  Plat().SetStatusText(StatusPanel::Status, "Save cancelled by User ...");
}

}  // namespace

std::vector<std::string> MissingPatternData() {
  const ExperimentalInfoRecord& x = CurrentPictureInfo.ExperimentalInfo;
  std::vector<std::string> missing;
  if (x.PhotoNumber == "0" || x.PhotoNumber.empty()) missing.push_back("photo number");
  if (x.MicroscopeType.empty()) missing.push_back("microscope type");
  if (x.PatternType == 0) missing.push_back("pattern type");
  if (x.SampleName.empty()) missing.push_back("sample name");
  if (x.Location.empty()) missing.push_back("location");
  // Tilts typed in the Info window count, 0 included.
  if (!x.TiltValidFlag && x.GoniometerTilt == 0 && x.HolderTilt == 0) missing.push_back("goniometer and holder tilts");
  return missing;
}

void SaveOrientationMatrices(IndexingStructure& model) {
  // What is typed at the prompts is written into the file and kept with the pattern once the
  // file is written; a save that ends without a file (a prompt, the file's dialog or the
  // question of replacing cancelled) leaves the pattern's data and its folder as they were.
  ExperimentalInfoRecord x = CurrentPictureInfo.ExperimentalInfo;
  bool typed = false;
  FileNameParts& env = CurrentPictureInfo.EnvironmentFile;
  const FileNameParts envBefore = env;
  const auto cancelled = [&] {
    env = envBefore;
    SaveCancelled();
  };
  std::string file;
  try {
    // The pattern's data come from the Info window; only what it does not hold is asked for,
    // once, and the user may leave it out.
    if (const std::vector<std::string> missing = MissingPatternData(); !missing.empty()) {
      std::string list;
      for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
      const MsgResult answer = MsgBox(
          "The orientation-matrix file records the pattern's data as the Info window (Edit Sample Information) holds "
          "them. Not filled in there: " + list + ".\r\nYes: type them now (they are kept with the pattern); No: write "
          "the file without them; Cancel: write no file.",
          MsgButtons::YesNoCancel, MsgIcon::Question);
      if (answer == MsgResult::Cancel) return cancelled();
      if (answer == MsgResult::Yes) {
        ExperimentalInfoRecord t = x;
        if (t.PhotoNumber == "0" || t.PhotoNumber.empty()) {
          const auto a = Ask("Please specify Photo number! (it names the orientation-matrix file)",
                             BareNameWithoutDots(CurrentPictureInfo.InputFile.Name));
          if (!a) return cancelled();
          if (!a->empty()) t.PhotoNumber = *a;
        }
        if (t.MicroscopeType.empty()) {
          const auto a = Ask("Please specify Microscope Type!");
          if (!a) return cancelled();
          t.MicroscopeType = *a;
        }
        if (t.PatternType == 0) {
          const auto v = AskNumber("Please specify Pattern Type!\r\n'0: Not defined    1:SAED    2:Microdiffraction    "
                                   "3:CBED    4:LACBED    5:FFT  6:BF  7:DF 8:HRTEM",
                                   "", 0, 8, "the Pattern Type is a whole number from 0 to 8.", true);
          if (!v) return cancelled();
          t.PatternType = CInt(*v);
        }
        if (t.SampleName.empty()) {
          const auto a = Ask("Please specify Sample Name!");
          if (!a) return cancelled();
          t.SampleName = *a;
        }
        if (t.Location.empty()) {
          const auto a = Ask("Please specify Location Name!");
          if (!a) return cancelled();
          t.Location = *a;
        }
        if (!t.TiltValidFlag && t.GoniometerTilt == 0 && t.HolderTilt == 0) {
          for (auto [tilt, prompt] : {std::pair{&t.GoniometerTilt, "Please specify Goniometer Tilt!"},
                                      std::pair{&t.HolderTilt, "Please specify Holder Tilt!"}}) {
            const auto v =
                AskNumber(prompt, NumText(*tilt), -360, 360, "a tilt is a number of degrees from -360 to 360.");
            if (!v) return cancelled();
            *tilt = CSng(*v);
          }
          t.TiltValidFlag = true;
        }
        x = t;
        typed = true;
      }
    }
    // Without a photo number the picture's name names the file.
    const std::string stem =
        BareNameWithoutDots(x.PhotoNumber != "0" && !x.PhotoNumber.empty() ? x.PhotoNumber
                                                                           : CurrentPictureInfo.InputFile.Name);
    for (;;) {
      FileDialogRequest rq;
      rq.save = true;
      rq.title = "Save Orientation-Matrix (given in Orthogonal system) As ... ";
      rq.filter = "Orientation-Matrix Files (*.ORM)|*.ORM|All Files (*.*)|*.*";
      rq.filterIndex = 1;
      rq.initDir = env.Drive + env.Path;
      rq.fileName = env.Drive + env.Path + stem + ".orm";
      rq.overwritePrompt = true;
      const FileDialogResult res = Plat().FileDialog(rq);
      if (res.cancelled) return cancelled();
      file = res.fileName;
      bool accepted = false;
      for (;;) {
        std::string drive, path, name, ext, kind;
        ParseName(file, drive, path, name, ext, kind);
        env.Drive = drive;
        env.Path = path;
        if (kind != kMultipleDots) {
          accepted = true;
          break;
        }
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.size() >= 4 && lower.substr(lower.size() - 4) == ".orm") {
          const std::string shortened = drive + path + name.substr(0, name.size() - 4) + ".orm";
          // The shortened name is a file the dialog did not ask about. Refusing to replace it
          // ends the series as a cancel does: nothing is written, the file stays as it was.
          if (FileExists(shortened) &&
              MsgBox(shortened + " already exists.\r\nDo you want to replace it?", MsgButtons::YesNo,
                     MsgIcon::Exclamation) != MsgResult::Yes)
            return cancelled();
          file = shortened;
          continue;
        }
        MsgBox("A single dot can only be used to separate Extension in the Filename. Please correct!" +
               DotsNotSavedText(file, drive + path + stem + ".orm"));
        break;
      }
      if (accepted) break;
    }
    OrientationMatrixFileData d;
    d.Head.PhotoNumber = x.PhotoNumber;
    d.Head.MicroscopeType = x.MicroscopeType;
    d.Head.PatternType = x.PatternType;
    d.Head.SampleName = x.SampleName;
    d.Head.Location = x.Location;
    d.Head.GoniometerTilt = x.GoniometerTilt;
    d.Head.HolderTilt = x.HolderTilt;
    d.Head.CameraLength = x.CameraLength;
    d.Head.Magnification = x.Magnification;
    d.Head.TEMXx = KikuchiTEMXx;
    d.Head.TEMXy = KikuchiTEMXy;
    d.Structure = model;
    for (int i = 1; i <= NOrientedDescartesSolutions; ++i) {
      CoreOfCalcOrMat(i);
      d.Solutions.push_back({static_cast<int16_t>(i), OrMat});
    }
    WriteOrientationMatrixFile(file, d);
    if (typed) {
      CurrentPictureInfo.ExperimentalInfo = x;
      ProjectChanged = true;
    }
    Plat().SetStatusText(StatusPanel::Status, "Status");
  } catch (const std::exception& e) {
    // No file written: the folder goes back with the rest, and a file the save reached is
    // named with the cause.
    env = envBefore;
    const std::string heading =
        "Error in SaveOrientationMatrix.  Error# = " + std::to_string(ErrNumber(e)) + "  " + ErrDescription(e);
    MsgBox(file.empty() ? heading + InformDeveloperText : SaveFailureText(heading, file, e));
    Plat().SetStatusText(StatusPanel::Status, "Status");
  }
}

// -------------------------------------------------------------------------- driver

bool SolveKikuchiTriangle(const KikuchiSolveSettings& settings) {
  if (KikuchiSolveRunning) return false;
  if (KikuchiList.NKikuchiLines < 4) {
    MsgBox("Three Kikuchi line-pairs must be marked and added to the list before solving (" +
           std::to_string(std::max(0, KikuchiList.NKikuchiLines - 1)) + " listed).");
    return false;
  }
  const KikuchiSolveSettings typed = settings;
  struct Running {
    Running() { KikuchiSolveRunning = true; }
    ~Running() { KikuchiSolveRunning = false; }
  } running;
  // A solve that ends before its report (a dialog cancelled, a model refused, the search
  // stopped, a step failed) leaves the solutions, the tolerances and the list as they were.
  StoresKept kept(KikuchiSettings, NKikuchiCandidates1, NKikuchiCandidates2, NKikuchiCandidates3, KikuchiCandidates1,
                  KikuchiCandidates2, KikuchiCandidates3, NTotalKikuchiSolutions, NRestrictedKikuchiSolutions,
                  NDescartesKikuchiSolutions, NOrientedKikuchiSolutions, NOrientedDescartesSolutions,
                  TotalKikuchiSolutions, RestrictedKikuchiSolutions, DescartesKikuchiSolutions,
                  OrientedKikuchiSolutions, OrientedDescartesSolutions, NCalculatedKikuchiBands,
                  CalculatedKikuchiBands, KikuchiModel, SolvedPatternFile, SelectedKikuchiSolution,
                  KikuchiDroppedSolutions, KikuchiTraceAnglesComputed, KikuchiTEMXx, KikuchiTEMXy, KikuchiTEMYx,
                  KikuchiTEMYy, OrMat, KikuchiList, KikuchiListLines);
  const auto ended = [&kept] {
    kept.PutBack();
    ErrorOccurred = UserAbort = false;
    return false;
  };
  KikuchiSettings = typed;
  ErrorOccurred = false;
  UserAbort = false;
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  SelectedKikuchiSolution = 0;
  KikuchiDroppedSolutions = 0;
  KikuchiTraceAnglesComputed = false;
  SolvedPatternFile = KikuchiList.PatternFile;
  IndexingStructure model;
  model.BravaisIndex = 0;
  LoadKLModel(model);
  if (ErrorOccurred || UserAbort) return ended();
  KikuchiModel = model;
  GetIndicesForLinesUsingdOnly(model);
  if (ErrorOccurred || UserAbort) return ended();
  GetTriangleUsingPlaneAngles(model);
  if (!ErrorOccurred && !UserAbort) ReduceSolutionsByZoneAngles(model);
  if (ErrorOccurred || UserAbort) return ended();
  // The solve goes on to its result: the labels of the solution shown before go.
  Call(KikuchiSolveServices.HideKikuchiLabels);
  Call(KikuchiSolveServices.ResetKLLabels);
  const auto& P = KikuchiList.Pairs;
  if (NTotalKikuchiSolutions >= 1 && P[0].ZoneAngle > 0.1f && P[1].ZoneAngle > 0.1f && P[2].ZoneAngle > 0.1f) {
    GetTracesOfKLs(model);
    GetTEMXandTEMY(model);
    if (ErrorOccurred) {
      MsgBox("Solution is aborted due to error", MsgButtons::OK, MsgIcon::None, kApplicationTitle);
      return ended();
    }
    CalcOrientationMatrix(model);
  }
  StartKLReportSourceAndCalibration(model);
  ReportKLResults(model);
  if (NRestrictedKikuchiSolutions == 0) {
    MsgBox("no solution");
    ReportTrianglesWithoutZoneAngleControl(model);
  }
  return true;
}

}  // namespace qv
