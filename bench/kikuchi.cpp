// The Kikuchi solve of the generated Cu pattern (largest index 25) beside plain loops finding
// the same solutions; the Hough accumulation of a 2048 x 2048 pattern and the difference
// image of a 4096 x 4096 pattern, each beside a plain loop doing the same additions for the
// same result on the same threads, on every core and once more on one thread (the cost per
// core, which a machine busy with other work does not blur).
#include <benchmark/benchmark.h>

#include <emmintrin.h>

#include <cmath>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "../tests/indexing/KikuchiPatternCases.h"
#include "common/CommonState.h"
#include "common/DirectionFromAngles.h"
#include "common/IndexingStructure.h"
#include "common/MetricTensor.h"
#include "common/ParallelPieces.h"
#include "indexing/KikuchiLineAids.h"
#include "indexing/KikuchiLines.h"
#include "indexing/KikuchiSolve.h"
#include "pattern/PatternMouse.h"
#include "BenchPlatform.h"
#include "platform/Platform.h"
#include "state/KikuchiListState.h"
#include "state/KikuchiState.h"
#include "state/PictureState.h"

namespace {

qv::IndexingStructure CuMarked() {
  static qvbench::QuietPlatform platform(true);
  qv::SetPlatform(&platform);
  const qv::test::KikuchiPatternCase& c = qv::test::KikuchiPatternCases[0];
  using namespace qv;
  CurrentPictureInfo = {};
  CurrentPictureInfo.ScannerResolution = static_cast<float>(c.Resolution);
  CurrentPictureInfo.ExperimentalInfo.Llambda = c.Llambda;
  CurrentPictureInfo.ExperimentalInfo.LambdaA = c.Lambda;
  CurrentPictureInfo.Size = {static_cast<int16_t>(c.Width), static_cast<int16_t>(c.Height)};
  KikuchiList = {};
  KikuchiList.BeamX = static_cast<float>(c.Beam[0]);
  KikuchiList.BeamY = static_cast<float>(c.Beam[1]);
  for (const auto& l : c.Lines) {
    DarkLineX1 = static_cast<int16_t>(l[0]), DarkLineY1 = static_cast<int16_t>(l[1]);
    DarkLineX2 = static_cast<int16_t>(l[2]), DarkLineY2 = static_cast<int16_t>(l[3]);
    BrightLineX1 = static_cast<int16_t>(l[4]), BrightLineY1 = static_cast<int16_t>(l[5]);
    BrightLineX2 = static_cast<int16_t>(l[6]), BrightLineY2 = static_cast<int16_t>(l[7]);
    DarkLineSelectedFlag = BrightLineSelectedFlag = true;
    CmdAddKikuchi();
  }
  IndexingStructure m;
  InitIndexingStructure(m);
  m.BravaisIndex = 6;
  m.BravaisName = "Cubic";
  m.Centering = "F";
  for (int i = 1; i <= 3; ++i) m.Lattice(i) = 3.615;
  for (int i = 4; i <= 6; ++i) m.Lattice(i) = 90;
  CalcMetricMatrixSingle(m);
  KikuchiSettings = {};
  return m;
}

void Solve(qv::IndexingStructure& m) {
  qv::GetIndicesForLinesUsingdOnly(m);
  qv::GetTriangleUsingPlaneAngles(m);
  qv::ReduceSolutionsByZoneAngles(m);
  qv::GetTracesOfKLs(m);
  qv::GetTEMXandTEMY(m);
}

void BM_KikuchiSolveCu(benchmark::State& st) {
  qv::IndexingStructure m = CuMarked();
  for (auto _ : st) {
    Solve(m);
    benchmark::DoNotOptimize(qv::NRestrictedKikuchiSolutions);
  }
  st.counters["solutions"] = qv::NRestrictedKikuchiSolutions;
  st.SetLabel("ref:KikuchiTriples");
}
BENCHMARK(BM_KikuchiSolveCu)->Unit(benchmark::kMillisecond);

// The floor of the solve: the work the solutions need in plain loops. The candidate planes of
// the three line pairs by d, each (h k) only over the l that can reach the smallest d
// accepted. The plane angle of every pair of
// candidates of two neighbouring lists is taken once (not once per triple) and the triples
// are the combinations whose three pairs all fit; of a triple and its negation (the same
// angles) the first found is kept, told by the candidates' negations' places in their lists.
// Each kept triple's zones, the zone-angle test (its three angles taken only as long as they
// fit) and the beam from the zone angles; then the traces, the photo axes and the Cartesian
// lists of the few solutions left, as the program's own steps do them. The solutions are
// checked equal to the path's before the timing.
struct TripleFloor {
  struct Prepared {
    qv::KikuchiIndices g;
    double Gg[3];
    double len2;
  };
  std::vector<Prepared> c[3];
  std::vector<int> negation[3];        // the place of each candidate's negation in its list, or -1
  std::vector<char> fits[3];           // pair (list n, list n + 1): fits[n][a * size(n + 1) + b]
  std::vector<qv::KikuchiTriangle> kept;
};

double PairAngle(const TripleFloor::Prepared& a, const TripleFloor::Prepared& b) {
  constexpr double kPi = 3.14159265358979;
  const double c = (a.g[0] * b.Gg[0] + a.g[1] * b.Gg[1] + a.g[2] * b.Gg[2]) / (std::sqrt(b.len2) * std::sqrt(a.len2));
  const double r = std::abs(std::abs(c) - 1) > 0.00001 ? std::atan(-c / std::sqrt(1 - c * c)) + 2 * std::atan(1.0)
                                                        : (c > 0 ? 0.0 : kPi);
  return r * 180 / kPi;
}

void PlainSolve(qv::IndexingStructure& m, TripleFloor& f) {
  using namespace qv;
  constexpr double kPi = 3.14159265358979;
  // The candidates: every allowed (h k l) up to the largest index whose d passes a pair's
  // test, l only over the interval where g*^T G* g* can reach the smallest d accepted.
  const int N = KikuchiSettings.MaxIndex;
  float dn[3], tol[3];
  double smallest = 1e300;
  for (int n = 0; n < 3; ++n) {
    dn[n] = KikuchiList.Pairs[static_cast<size_t>(n)].d;
    tol[n] = static_cast<float>(double(dn[n]) * KikuchiSettings.dTolerance / 100);
    smallest = std::min(smallest, double(dn[n]) - std::abs(double(tol[n])) - 1e-5 * std::abs(double(dn[n])));
    f.c[n].clear();
  }
  const auto& G = m.InvMetricG;
  const double qMax = 1 / (smallest * smallest) * (1 + 1e-6);
  for (int h = -N; h <= N; ++h)
    for (int k = -N; k <= N; ++k) {
      const double a = G(3, 3), b = (G(1, 3) + G(3, 1)) * h + (G(2, 3) + G(3, 2)) * k;
      const double c = G(1, 1) * h * h + (G(1, 2) + G(2, 1)) * h * k + G(2, 2) * k * k;
      const double disc = b * b - 4 * a * (c - qMax);
      if (disc < 0) continue;
      const int lo = std::max(-N, static_cast<int>(std::floor((-b - std::sqrt(disc)) / (2 * a))) - 1);
      const int hi = std::min(N, static_cast<int>(std::ceil((-b + std::sqrt(disc)) / (2 * a))) + 1);
      for (int l = lo; l <= hi; ++l) {
        if ((h == 0 && k == 0 && l == 0) || !KikuchiPlaneAllowed(m, int16_t(h), int16_t(k), int16_t(l))) continue;
        const double q[3] = {double(h), double(k), double(l)};
        double Q = 0;
        for (int i = 1; i <= 3; ++i) {
          double t = 0;
          for (int j = 1; j <= 3; ++j) t += G(i, j) * q[j - 1];
          Q += q[i - 1] * t;
        }
        const float d = static_cast<float>(1.0 / std::sqrt(Q));
        for (int n = 0; n < 3; ++n)
          if (tol[n] > static_cast<float>(std::abs(double(dn[n]) - d))) {
            TripleFloor::Prepared p;
            p.g = {int16_t(h), int16_t(k), int16_t(l)};
            f.c[n].push_back(p);
          }
      }
    }
  for (int n = 0; n < 3; ++n) {
    auto& out = f.c[n];
    for (auto& q : out) {
      for (int r = 1; r <= 3; ++r) q.Gg[r - 1] = G(r, 1) * q.g[0] + G(r, 2) * q.g[1] + G(r, 3) * q.g[2];
      q.len2 = q.g[0] * q.Gg[0] + q.g[1] * q.Gg[1] + q.g[2] * q.Gg[2];
    }
    auto& neg = f.negation[n];
    neg.assign(out.size(), -1);
    for (size_t a = 0; a < out.size(); ++a)
      for (size_t b = 0; b < out.size(); ++b)
        if (out[b].g[0] == -out[a].g[0] && out[b].g[1] == -out[a].g[1] && out[b].g[2] == -out[a].g[2])
          neg[a] = static_cast<int>(b);
  }
  const float t = KikuchiSettings.PlaneAngleTolerance;
  for (int n = 0; n < 3; ++n) {
    const auto& A = f.c[n];
    const auto& B = f.c[(n + 1) % 3];
    const float measured = KikuchiList.Pairs[static_cast<size_t>(n)].PlaneAngle;
    f.fits[n].resize(A.size() * B.size());
    for (size_t a = 0; a < A.size(); ++a)
      for (size_t b = 0; b < B.size(); ++b)
        f.fits[n][a * B.size() + b] = static_cast<float>(std::abs(measured - PairAngle(A[a], B[b]))) < t;
  }
  const size_t n1 = f.c[0].size(), n2 = f.c[1].size(), n3 = f.c[2].size();
  const float za[3] = {KikuchiList.Pairs[0].ZoneAngle, KikuchiList.Pairs[1].ZoneAngle, KikuchiList.Pairs[2].ZoneAngle};
  const float ztol = KikuchiSettings.ZoneAngleTolerance;
  const auto zoneFits = [&](const KikuchiIndices& a, const KikuchiIndices& b, float want, double& angle) {
    angle = AngleFromSingleMetricGSingle(m, a[0], a[1], a[2], b[0], b[1], b[2]) * 180 / kPi;
    return static_cast<float>(std::abs(angle - want)) < ztol;
  };
  const auto cross = [](const KikuchiIndices& a, const KikuchiIndices& b) {
    return KikuchiIndices{static_cast<int16_t>(a[1] * b[2] - a[2] * b[1]), static_cast<int16_t>(a[2] * b[0] - a[0] * b[2]),
                          static_cast<int16_t>(a[0] * b[1] - a[1] * b[0])};
  };
  f.kept.clear();
  for (size_t i = 0; i < n1; ++i)
    for (size_t j = 0; j < n2; ++j) {
      if (!f.fits[0][i * n2 + j]) continue;
      for (size_t k = 0; k < n3; ++k) {
        if (!f.fits[1][j * n3 + k] || !f.fits[2][k * n1 + i]) continue;
        const int ni = f.negation[0][i], nj = f.negation[1][j], nk = f.negation[2][k];
        if (ni >= 0 && nj >= 0 && nk >= 0 &&
            std::tuple(size_t(ni), size_t(nj), size_t(nk)) < std::tuple(i, j, k) && f.fits[0][size_t(ni) * n2 + size_t(nj)] &&
            f.fits[1][size_t(nj) * n3 + size_t(nk)] && f.fits[2][size_t(nk) * n1 + size_t(ni)])
          continue;  // its negation came first
        KikuchiTriangle s;
        s.g1 = f.c[0][i].g;
        s.g2 = f.c[1][j].g;
        s.g3 = f.c[2][k].g;
        s.Z1 = cross(s.g1, s.g2);
        s.Z2 = cross(s.g2, s.g3);
        s.Z3 = cross(s.g3, s.g1);
        double a = 0, b = 0, c = 0;
        if (!zoneFits(s.Z1, s.Z2, za[0], a) || !zoneFits(s.Z2, s.Z3, za[1], b) || !zoneFits(s.Z3, s.Z1, za[2], c)) continue;
        if (!(a > 0.5 && b > 0.5 && c > 0.5)) continue;
        float u = 0, v = 0, w = 0;
        ErrorOccurred = false;
        DirectionFromAnglesTo3Directions(m, s.Z1[0], s.Z1[1], s.Z1[2], s.Z2[0], s.Z2[1], s.Z2[2], s.Z3[0], s.Z3[1],
                                         s.Z3[2], KikuchiList.Pairs[0].BeamZoneAngle, KikuchiList.Pairs[1].BeamZoneAngle,
                                         KikuchiList.Pairs[2].BeamZoneAngle, u, v, w);
        if (ErrorOccurred || !std::isfinite(u) || !std::isfinite(v) || !std::isfinite(w) || (u == 0 && v == 0 && w == 0))
          continue;
        s.Beam = {-u, -v, -w};
        f.kept.push_back(s);
      }
    }
  ErrorOccurred = false;
  NDescartesKikuchiSolutions = 0;
  DescartesKikuchiSolutions.ReDim(0, 0);
  NRestrictedKikuchiSolutions = static_cast<int16_t>(f.kept.size());
  RestrictedKikuchiSolutions.ReDim(0, NRestrictedKikuchiSolutions);
  for (size_t s = 0; s < f.kept.size(); ++s) RestrictedKikuchiSolutions(static_cast<long>(s) + 1) = f.kept[s];
  GetTracesOfKLs(m);
  GetTEMXandTEMY(m);
}

// The solutions as a list of their bytes.
std::vector<qv::KikuchiTriangle> Solutions(const qv::VbArray<qv::KikuchiTriangle>& list, int16_t n) {
  std::vector<qv::KikuchiTriangle> out;
  for (long i = 1; i <= n; ++i) out.push_back(list(i));
  return out;
}

bool SameSolutions(const std::vector<qv::KikuchiTriangle>& a, const std::vector<qv::KikuchiTriangle>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

void BM_Reference_KikuchiTriples(benchmark::State& st) {
  qv::IndexingStructure m = CuMarked();
  Solve(m);
  const auto restricted = Solutions(qv::RestrictedKikuchiSolutions, qv::NRestrictedKikuchiSolutions);
  const auto descartes = Solutions(qv::DescartesKikuchiSolutions, qv::NDescartesKikuchiSolutions);
  TripleFloor f;
  PlainSolve(m, f);
  if (restricted.empty() || !SameSolutions(restricted, Solutions(qv::RestrictedKikuchiSolutions, qv::NRestrictedKikuchiSolutions)) ||
      !SameSolutions(descartes, Solutions(qv::DescartesKikuchiSolutions, qv::NDescartesKikuchiSolutions))) {
    st.SkipWithError("the plain solve finds other solutions than the path");
    return;
  }
  for (auto _ : st) {
    PlainSolve(m, f);
    benchmark::DoNotOptimize(qv::NRestrictedKikuchiSolutions);
  }
  st.counters["solutions"] = qv::NRestrictedKikuchiSolutions;
}
BENCHMARK(BM_Reference_KikuchiTriples)->Unit(benchmark::kMillisecond);

qv::VbArray2<float> Noise(int side) {
  qv::VbArray2<float> p(1, side, 1, side);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(0, 255);
  for (float& v : p.Vector()) v = u(rng);
  return p;
}

// The Hough accumulation on every core (threads:0) and on one thread (threads:1).
void BM_Hough2048(benchmark::State& st) {
  const auto p = Noise(2048);
  qv::HoughSpace h;
  qv::OverrideThreadCount(static_cast<int>(st.range(0)));
  for (auto _ : st) {
    qv::HoughTransform(p, 2048, 2048, h);
    benchmark::DoNotOptimize(h.AccMax);
  }
  qv::OverrideThreadCount(0);
  st.SetLabel("ref:Hough2048");
}
BENCHMARK(BM_Hough2048)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the accumulation: the least work for the same result in a plain loop on the
// same threads. The pixels turned into rows on those threads (each cell sums its pixels row
// by row, then along the row, as the result is defined), into memory kept from one run to
// the next; then for every angle, shared out to the threads, every pixel's r rounded to the
// nearest whole number by the processor's conversion (halves to even) and its value added to
// the cell, with the largest and smallest sum met after any addition (the result's extremes);
// the extremes of r from the ends of each row, along which r runs monotonically; four angles
// a pass over the rows, in columns kept per thread. Checked equal to the path's before the
// timing.
struct HoughFloor {
  std::vector<float> rows;
  std::vector<std::vector<double>> columns;
};

void PlainHough(const qv::VbArray2<float>& p, int W, int H, int threads, HoughFloor& f, qv::HoughSpace& h) {
  h.W = W;
  h.H = H;
  h.RMax = W + H;
  h.Rmin = 30000;
  h.Rmax = -30000;
  h.AccMin = 1e30;
  h.AccMax = -1e30;
  const size_t cells = static_cast<size_t>(2 * h.RMax + 1);
  h.Acc.resize(cells * 181);  // every column but t = 0 (no angle, left 0) written below
  f.rows.resize(static_cast<size_t>(W) * static_cast<size_t>(H));
  constexpr int kBand = 64;
  qv::RunPieces((H + kBand - 1) / kBand, threads, [&](long band, int) {
    const int ya = static_cast<int>(band) * kBand + 1, yb = std::min(H, ya + kBand - 1);
    for (int x = 1; x <= W; ++x)
      for (int y = ya; y <= yb; ++y) f.rows[static_cast<size_t>(y - 1) * W + static_cast<size_t>(x - 1)] = p(y, x);
  }, {});
  struct Extremes {
    int rmin = 30000, rmax = -30000;
    double amin = 1e30, amax = -1e30;
  };
  constexpr int kPer = 4;  // angles a piece: the image is read once for four of them
  Extremes ext[181];
  f.columns.resize(static_cast<size_t>(threads));
  qv::RunPieces(180 / kPer, threads, [&](long piece, int worker) {
    const int t0 = static_cast<int>(piece) * kPer + 1;
    double c[kPer], sn[kPer], amin[kPer], amax[kPer];
    int rmin[kPer], rmax[kPer];
    for (int j = 0; j < kPer; ++j) {
      c[j] = std::cos((t0 + j) * 3.14159265358979 / 180);
      sn[j] = std::sin((t0 + j) * 3.14159265358979 / 180);
      amin[j] = 1e30;
      amax[j] = -1e30;
      rmin[j] = 30000;
      rmax[j] = -30000;
    }
    std::vector<double>& acc = f.columns[static_cast<size_t>(worker)];
    acc.assign(kPer * cells, 0.0);
    for (int y = 1; y <= H; ++y) {
      const float* row = f.rows.data() + static_cast<size_t>(y - 1) * W;
      for (int j = 0; j < kPer; ++j)
        for (int x : {1, W}) {
          const int r = _mm_cvtsd_si32(_mm_set_sd(x * c[j] + y * sn[j]));
          rmin[j] = std::min(rmin[j], r);
          rmax[j] = std::max(rmax[j], r);
        }
      for (int x = 1; x <= W; ++x)
        for (int j = 0; j < kPer; ++j) {
          const int r = _mm_cvtsd_si32(_mm_set_sd(x * c[j] + y * sn[j]));  // the current rounding: halves to even
          double& cell = acc[static_cast<size_t>(j) * cells + static_cast<size_t>(r + h.RMax)];
          const double sum = cell + row[x - 1];
          cell = sum;
          amin[j] = sum < amin[j] ? sum : amin[j];
          amax[j] = sum > amax[j] ? sum : amax[j];
        }
    }
    for (int j = 0; j < kPer; ++j) {
      for (size_t r = 0; r < cells; ++r) h.Acc[r * 181 + static_cast<size_t>(t0 + j)] = acc[static_cast<size_t>(j) * cells + r];
      ext[t0 + j] = {rmin[j], rmax[j], amin[j], amax[j]};
    }
  }, {});
  for (int t = 1; t <= 180; ++t) {
    const Extremes& e = ext[t];
    h.Rmin = static_cast<int16_t>(std::min<int>(h.Rmin, e.rmin));
    h.Rmax = static_cast<int16_t>(std::max<int>(h.Rmax, e.rmax));
    h.AccMin = std::min(h.AccMin, e.amin);
    h.AccMax = std::max(h.AccMax, e.amax);
  }
}

void BM_Reference_Hough2048(benchmark::State& st) {
  constexpr int kSide = 2048;
  const auto p = Noise(kSide);
  const int threads = st.range(0) > 0 ? static_cast<int>(st.range(0)) : qv::ThreadsForBytes(size_t{1} << 40);
  qv::HoughSpace path, plain;
  HoughFloor f;
  qv::HoughTransform(p, kSide, kSide, path);
  PlainHough(p, kSide, kSide, threads, f, plain);
  if (plain.Acc != path.Acc || plain.Rmin != path.Rmin || plain.Rmax != path.Rmax || plain.AccMin != path.AccMin ||
      plain.AccMax != path.AccMax) {
    st.SkipWithError("the plain accumulation differs from the path's");
    return;
  }
  for (auto _ : st) {
    PlainHough(p, kSide, kSide, threads, f, plain);
    benchmark::DoNotOptimize(plain.AccMax);
  }
  st.counters["threads"] = threads;
}
BENCHMARK(BM_Reference_Hough2048)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The difference image on every core (threads:0) and on one thread (threads:1). Each
// iteration starts from the same pattern (put back outside the timing), so that its result
// can be checked against the floor's.
void BM_Difference4096(benchmark::State& st) {
  const auto original = Noise(4096);
  auto p = original;
  qv::OverrideThreadCount(static_cast<int>(st.range(0)));
  for (auto _ : st) {
    st.PauseTiming();
    std::copy(original.Vector().begin(), original.Vector().end(), p.Vector().begin());
    st.ResumeTiming();
    qv::DifferenceImage(p, 4096, 4096);
    benchmark::DoNotOptimize(p(100, 100));
  }
  qv::OverrideThreadCount(0);
  st.SetLabel("ref:Difference4096");
}
BENCHMARK(BM_Difference4096)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the difference image: every processed pixel's seven plus and seven minus
// pixels added in a plain loop, the columns shared out to the same threads, the result
// written to a picture of its own that holds the pattern's unprocessed border. Checked equal
// to the path's before the timing.
void PlainDifference(const qv::VbArray2<float>& in, qv::VbArray2<float>& out, int W, int H, int threads) {
  const float* p = in.Data();
  float* o = out.Data();
  const size_t rows = in.Rows();
  const auto at = [&](long y, long x) { return static_cast<size_t>(x - 1) * rows + static_cast<size_t>(y - 1); };
  qv::RunPieces(W - 13, threads, [&](long piece, int) {
    const long x = piece + 7;
    for (long y = 7; y <= H - 7; ++y) {
      double s = 0;
      for (long k = 0; k <= 6; ++k) s += p[at(y - k, x + 1 + k)];
      for (long k = 1; k <= 7; ++k) s -= p[at(y + k, x + 1 - k)];
      o[at(y, x)] = static_cast<float>(s) + 1.0f;
    }
  }, {});
}

void BM_Reference_Difference4096(benchmark::State& st) {
  constexpr int kSide = 4096;
  const auto original = Noise(kSide);
  const int threads = st.range(0) > 0 ? static_cast<int>(st.range(0)) : qv::ThreadsForBytes(size_t{1} << 40);
  auto path = original, plain = original;
  qv::DifferenceImage(path, kSide, kSide);
  PlainDifference(original, plain, kSide, kSide, threads);
  if (plain.Vector() != path.Vector()) {
    st.SkipWithError("the plain difference image differs from the path's");
    return;
  }
  for (auto _ : st) {
    PlainDifference(original, plain, kSide, kSide, threads);
    benchmark::DoNotOptimize(plain(100, 100));
  }
  st.counters["threads"] = threads;
}
BENCHMARK(BM_Reference_Difference4096)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
