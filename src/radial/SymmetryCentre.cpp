#include "radial/SymmetryCentre.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

#include "common/ParallelPieces.h"

namespace qv {

namespace {

constexpr long kTopSide = 64;           // the coarsest picture: at most this many blocks on its longer side
constexpr long kReferences = 1L << 15;         // the pixels of a reduced picture whose pairs judge its centres
constexpr long kPictureReferences = 1L << 18;  // the same on the picture itself, where the end is placed
constexpr long kDenseReferences = 1L << 19;    // those of the picture reduced to blocks of 4 that place an end
constexpr long kJudgeReferences = 1L << 17;    // those that judge an end's roundness
constexpr long kRun = 8;                // reference pixels lie in runs of this many rows of a column
constexpr long kMinOverlap = 4;         // pixels of the coarsest picture on either side of a centre, at least
constexpr double kMinPairs = 16;        // pairs a centre is judged by, at least
constexpr int kMaxWalks = 32;           // moves of a grid whose best centre lies on its border
constexpr size_t kCandidates = 4;       // centres of the coarsest picture descended
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The sums of the pairs (a, b) of one trial centre: their number, a + b, a^2 + b^2 and a b.
struct Sums {
  double n = 0, t = 0, q = 0, p = 0;
  void Add(const Sums& o) {
    n += o.n;
    t += o.t;
    q += o.q;
    p += o.p;
  }
  // S; NaN for too few pairs or none that differ.
  double Asymmetry() const {
    if (n < kMinPairs) return kNaN;
    const double spread = q - t * t / (2 * n);
    if (!(spread > 0)) return kNaN;
    return std::max(0.0, q - 2 * p) / spread;
  }
  double Significance() const {
    const double s = Asymmetry();
    return std::isnan(s) ? kNaN : (1 - s) * std::sqrt(n / 2);
  }
};

bool Finite(float x) { return std::fabs(x) <= FLT_MAX; }

// The larger of two significances, a missing one (NaN) not counted.
double Larger(double a, double b) { return std::isnan(a) || b > a ? b : a; }

int ThreadsFor(int threads, double bytes) {
  return threads > 0 ? threads : ThreadsForBytes(static_cast<size_t>(std::min(bytes, 1e15)));
}

}  // namespace

// Reference pixels of a picture: in every stride-th column from `first`, runs of `run` rows, a
// run every stride * run rows from `first` (one pixel in stride^2 in all; every pixel for a
// stride of 1).
struct Refs {
  long stride = 1, first = 0, run = 1;
};

// One picture of the pyramid: block means of `block` x `block` pixels of the picture, column by
// column. Its pixel (u, r), counted from 0, covers the picture's columns block * u + 1 ..
// block * (u + 1), so that its middle lies at block * u + (block + 1) / 2; a centre on its
// half-pixel grid is m / 2 for a whole m, and the mirror of u about it is m - u.
struct SymmetryCentre::Level {
  long block = 1;
  long w = 0, h = 0;  // columns, rows
  const float* v = nullptr;
  bool finite = true;        // every value is a number
  bool sourceFinite = true;  // every value of the level it was reduced from is a number
  double offset = 0;   // taken from every value before it is summed, to keep the sums' digits
  // The values are clipped to lo .. hi (after the offset is taken) where their pairs are summed,
  // and to clipLo .. clipHi where the next picture is reduced from them: the picture itself is
  // clipped to a range its rare extremes (hot pixels and spots, dead pixels) lie beyond. A
  // clipping is the same function of every value, so that a picture point-symmetric about a
  // centre stays so.
  double lo = -DBL_MAX, hi = DBL_MAX;
  float clipLo = -FLT_MAX, clipHi = FLT_MAX;
  // The reference pixels: a sample that judges the centres of a descent, and a denser one (on
  // the picture reduced to blocks of 4, every block up to 2^19) that places its end.
  Refs sparse, dense, judge;

  double ToPicture(double m) const { return static_cast<double>(block) * m / 2 + (block + 1) / 2.0; }
  double ToHalfGrid(double x) const { return 2 * (x - (block + 1) / 2.0) / static_cast<double>(block); }
  const float* Column(long u) const { return v + static_cast<size_t>(u) * static_cast<size_t>(h); }

  Refs ChooseReferences(long references) const {
    Refs r;
    const double pixels = static_cast<double>(w) * static_cast<double>(h);
    r.stride = std::max(1L, static_cast<long>(std::ceil(std::sqrt(pixels / static_cast<double>(references)))));
    r.run = r.stride == 1 ? std::max(1L, h) : std::min(kRun, r.stride);  // every row one run
    r.first = r.stride / 2;
    return r;
  }
};

// The trial centre of a grid found best: its half-grid point, S there and its significance.
struct SymmetryCentre::Step {
  bool Valid = false;
  long mx = 0, my = 0;
  double S = kNaN, Z = kNaN;
  double Sx[2] = {kNaN, kNaN}, Sy[2] = {kNaN, kNaN};  // S at mx -+ 1 and my -+ 1, when in the grid
};

namespace {

// The memory of the reduced pictures, kept from one search to the next: touching fresh memory
// costs as much as the pass that fills it. One search uses it at a time.
std::vector<float>& KeptLevelStore(size_t level) {
  static std::vector<std::vector<float>> store;
  if (store.size() <= level) store.resize(level + 1);
  return store[level];
}

// The sum of the f x f block of column-major `c` (rows of `h` a column) at row f * r, each
// value clipped to lo .. hi (a value that is not a number stays so).
template <long F>
float BlockColumnSum(const float* c, long r, float lo, float hi) {
  float s = 0;
  for (long j = 0; j < F; ++j) s += std::min(std::max(c[F * r + j], lo), hi);
  return s;
}

// Block means of f x f pixels (f = 2 or 4) of the level `src` into `out`, whose memory is the
// kept store `slot`; non-finite pixels are left out of a mean, and a block without finite
// pixels is NaN. False when cancelled.
template <class Level>
bool Reduce(const Level& src, long f, Level& out, size_t slot, int threads, const std::function<bool()>& cancelled) {
  out.block = src.block * f;
  out.w = src.w / f;
  out.h = src.h / f;
  std::vector<float>& memory = KeptLevelStore(slot);
  const size_t size = static_cast<size_t>(out.w) * static_cast<size_t>(out.h);
  if (memory.size() < size) {
    memory.clear();
    memory.shrink_to_fit();
    memory.resize(size);
  }
  out.v = memory.data();
  float* values = memory.data();
  const long h = out.h;
  const long perPiece = std::max(1L, (1L << 17) / std::max(1L, src.h * f));
  const long pieces = (out.w + perPiece - 1) / perPiece;
  const float inv = 1.0f / static_cast<float>(f * f);
  struct PieceResult {
    double sum = 0, count = 0;
    bool nonFinite = false, blockOfNothing = false;
  };
  std::vector<PieceResult> results(static_cast<size_t>(std::max(1L, pieces)));
  auto work = [&](long piece, int) {
    PieceResult& result = results[static_cast<size_t>(piece)];
    for (long u = piece * perPiece; u < std::min(out.w, (piece + 1) * perPiece); ++u) {
      float* o = values + static_cast<size_t>(u) * static_cast<size_t>(h);
      for (long i = 0; i < f; ++i) {
        const float* c = src.Column(f * u + i);
        const float lo = src.clipLo, hi = src.clipHi;
        if (f == 4) {
          if (i == 0) for (long r = 0; r < h; ++r) o[r] = BlockColumnSum<4>(c, r, lo, hi);
          else for (long r = 0; r < h; ++r) o[r] += BlockColumnSum<4>(c, r, lo, hi);
        } else {
          if (i == 0) for (long r = 0; r < h; ++r) o[r] = BlockColumnSum<2>(c, r, lo, hi);
          else for (long r = 0; r < h; ++r) o[r] += BlockColumnSum<2>(c, r, lo, hi);
        }
      }
      double sum = 0, count = 0;
      for (long r = 0; r < h; ++r) {
        if (Finite(o[r])) {
          o[r] *= inv;
          sum += o[r];
          count += 1;
          continue;
        }
        // A block with a pixel that is not a number: the mean of its other pixels.
        result.nonFinite = true;
        double s = 0;
        long n = 0;
        for (long i = 0; i < f; ++i)
          for (long j = 0; j < f; ++j)
            if (const float p = src.Column(f * u + i)[f * r + j]; Finite(p))
              s += std::min(std::max(p, src.clipLo), src.clipHi), ++n;
        if (n == 0) {
          o[r] = std::numeric_limits<float>::quiet_NaN();
          result.blockOfNothing = true;
          continue;
        }
        o[r] = static_cast<float>(s / static_cast<double>(n));
        sum += o[r];
        count += 1;
      }
      result.sum += sum;
      result.count += count;
    }
  };
  const double bytes = 4.0 * static_cast<double>(src.w) * static_cast<double>(src.h);
  if (!RunPieces(pieces, ThreadsFor(threads, bytes), work, [&](long) { return cancelled && cancelled(); }))
    return false;
  double sum = 0, count = 0;
  out.finite = out.sourceFinite = true;
  for (const PieceResult& r : results) {
    sum += r.sum;
    count += r.count;
    if (r.nonFinite) out.sourceFinite = false;
    if (r.blockOfNothing) out.finite = false;
  }
  out.offset = count > 0 ? sum / count : 0;
  return true;
}

// Adds the pairs of reference rows r (of the runs of L) with mirror rows mrow - r on the level,
// between colA and colB, to `sums`.
template <bool Checked, class Level>
void AddColumnPairs(const Level& L, const Refs& R, const float* colA, const float* colB, long mrow, Sums& sums) {
  const long rlo = std::max(0L, mrow - (L.h - 1)), rhi = std::min(L.h - 1, mrow);
  if (rhi < rlo) return;
  const double off = L.offset;
  const long period = R.stride * R.run;
  // The first run that reaches rlo.
  long r0 = R.first + std::max(0L, (rlo - R.first) / period) * period;
  double n = 0, t = 0, q = 0, p = 0;
  for (; r0 <= rhi; r0 += period) {
    const long from = std::max(r0, rlo), to = std::min(r0 + R.run - 1, rhi);
    for (long r = from; r <= to; ++r) {
      const float fa = colA[r], fb = colB[mrow - r];
      if (Checked && !(Finite(fa) && Finite(fb))) continue;
      const double a = std::clamp(fa - off, L.lo, L.hi), b = std::clamp(fb - off, L.lo, L.hi);
      n += 1;
      t += a + b;
      q += a * a + b * b;
      p += a * b;
    }
  }
  sums.n += n;
  sums.t += t;
  sums.q += q;
  sums.p += p;
}

// The sums of the trial centres mx = cx0 + i * step (i < nx), my = cy0 + j * step (j < ny) on
// `level`, each over the reference pixels whose mirror lies on the level, in the order
// i * ny + j. The reference columns are shared out in pieces whose sums are added in order,
// so that the result does not depend on the number of threads.
template <class Level>
std::vector<Sums> GridSums(const Level& L, const Refs& R, long cx0, long cy0, long step, long nx, long ny,
                           int threads) {
  const size_t cells = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  const long columns = L.w > R.first ? (L.w - R.first + R.stride - 1) / R.stride : 0;
  const long perPiece = 4;
  const long pieces = (columns + perPiece - 1) / perPiece;
  std::vector<Sums> partial(static_cast<size_t>(std::max(1L, pieces)) * cells);
  auto work = [&](long piece, int) {
    Sums* sums = partial.data() + static_cast<size_t>(piece) * cells;
    for (long k = piece * perPiece; k < std::min(columns, (piece + 1) * perPiece); ++k) {
      const long u = R.first + k * R.stride;
      const float* colA = L.Column(u);
      for (long i = 0; i < nx; ++i) {
        const long mu = cx0 + i * step - u;
        if (mu < 0 || mu >= L.w) continue;
        const float* colB = L.Column(mu);
        for (long j = 0; j < ny; ++j) {
          Sums& cell = sums[static_cast<size_t>(i * ny + j)];
          if (L.finite) AddColumnPairs<false>(L, R, colA, colB, cy0 + j * step, cell);
          else AddColumnPairs<true>(L, R, colA, colB, cy0 + j * step, cell);
        }
      }
    }
  };
  const double pairs = static_cast<double>(L.w) * static_cast<double>(L.h) /
                       (static_cast<double>(R.stride) * static_cast<double>(R.stride)) * static_cast<double>(cells);
  RunPieces(pieces, ThreadsFor(threads, 4 * pairs), work, {});
  std::vector<Sums> total(cells);
  for (long p = 0; p < pieces; ++p)
    for (size_t c = 0; c < cells; ++c) total[c].Add(partial[static_cast<size_t>(p) * cells + c]);
  return total;
}

// Whether the pairs about the centre (mx, my) of a level reach a sixty-fourth of its width and
// its height (and kMinOverlap pixels) to either side. Nearer an edge the pairs cover a strip
// along it whose neighbouring pixels pair with each other, nearly equal in any picture: S falls
// toward the edge, and a walk there would end on it.
template <class Level>
bool WideEnough(const Level& L, long mx, long my) {
  const long x0 = std::max(0L, mx - (L.w - 1)), x1 = std::min(L.w - 1, mx);
  const long y0 = std::max(0L, my - (L.h - 1)), y1 = std::min(L.h - 1, my);
  return x1 - x0 + 1 >= std::max(2L, L.w / 32) && y1 - y0 + 1 >= std::max(2L, L.h / 32);
}

// The best centre of a grid of (2 radius / step + 1)^2 trial centres about (mx, my) at `step`
// half pixels, the grid moved on while its best centre lies on its border.
template <class Level, class Step>
Step Walk(const Level& L, const Refs& R, long mx, long my, long radius, long step, int threads) {
  Step best;
  const long half = radius / step, n = 2 * half + 1;
  for (int walk = 0; walk < kMaxWalks; ++walk) {
    const long cx0 = mx - half * step, cy0 = my - half * step;
    const std::vector<Sums> sums = GridSums(L, R, cx0, cy0, step, n, n, threads);
    auto at = [&](long i, long j) {
      return i >= 0 && i < n && j >= 0 && j < n && WideEnough(L, cx0 + i * step, cy0 + j * step)
                 ? sums[static_cast<size_t>(i * n + j)].Asymmetry()
                 : kNaN;
    };
    long bi = -1, bj = -1;
    double bs = kNaN;
    for (long i = 0; i < n; ++i)
      for (long j = 0; j < n; ++j)
        if (const double s = at(i, j); !std::isnan(s) && (std::isnan(bs) || s < bs)) bs = s, bi = i, bj = j;
    if (bi < 0) return best;
    best.Valid = true;
    best.mx = cx0 + bi * step;
    best.my = cy0 + bj * step;
    best.S = bs;
    best.Z = sums[static_cast<size_t>(bi * n + bj)].Significance();
    best.Sx[0] = step == 1 ? at(bi - 1, bj) : kNaN;
    best.Sx[1] = step == 1 ? at(bi + 1, bj) : kNaN;
    best.Sy[0] = step == 1 ? at(bi, bj - 1) : kNaN;
    best.Sy[1] = step == 1 ? at(bi, bj + 1) : kNaN;
    const bool border = bi == 0 || bj == 0 || bi == n - 1 || bj == n - 1;
    if (!border) break;
    mx = best.mx;
    my = best.my;
  }
  return best;
}

// The offset of a parabola's vertex through (-1, sm), (0, s0), (1, sp); 0 where it opens
// downwards or a value is missing.
double Vertex(double sm, double s0, double sp) {
  const double d = sm - 2 * s0 + sp;
  if (!(d > 0)) return 0;
  return std::clamp(0.5 * (sm - sp) / d, -0.5, 0.5);
}

// The bowl a + b x + c y + d x^2 + e x y + f y^2 fitted by least squares to S on a square grid
// (offsets -half .. half on both axes, S[i * n + j] at x = i - half, y = j - half): its lowest
// point. Not Valid where S is missing or the bowl does not open upwards.
struct Bowl {
  bool Valid = false;
  double x = 0, y = 0;
};
Bowl FitBowl(const std::vector<double>& S, long half) {
  Bowl bowl;
  const long n = 2 * half + 1;
  double normal[6][7] = {};  // the normal equations, the right-hand side in the last column
  for (long i = 0; i < n; ++i)
    for (long j = 0; j < n; ++j) {
      const double v = S[static_cast<size_t>(i * n + j)];
      if (std::isnan(v)) return bowl;
      const double x = static_cast<double>(i - half), y = static_cast<double>(j - half);
      const std::array<double, 6> r = {1, x, y, x * x, x * y, y * y};
      for (int a = 0; a < 6; ++a) {
        for (int b = 0; b < 6; ++b) normal[a][b] += r[a] * r[b];
        normal[a][6] += r[a] * v;
      }
    }
  // Gauss-Jordan on [N | rhs].
  double m[6][7] = {};
  for (int a = 0; a < 6; ++a)
    for (int b = 0; b < 7; ++b) m[a][b] = normal[a][b];
  for (int col = 0; col < 6; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 6; ++r)
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
    if (!(std::fabs(m[pivot][col]) > 0)) return bowl;
    for (int b = 0; b < 7; ++b) std::swap(m[col][b], m[pivot][b]);
    const double d = m[col][col];
    for (int b = 0; b < 7; ++b) m[col][b] /= d;
    for (int r = 0; r < 6; ++r)
      if (r != col && m[r][col] != 0) {
        const double f = m[r][col];
        for (int b = 0; b < 7; ++b) m[r][b] -= f * m[col][b];
      }
  }
  double c[6];
  for (int a = 0; a < 6; ++a) c[a] = m[a][6];
  const double A = 2 * c[3], B = c[4], C = 2 * c[5], det = A * C - B * B;
  if (!(A > 0 && det > 0)) return bowl;
  // The lowest point solves [A B; B C] (x, y) = -(c1, c2).
  bowl.x = (-c[1] * C + c[2] * B) / det;
  bowl.y = (-c[2] * A + c[1] * B) / det;
  bowl.Valid = std::isfinite(bowl.x) && std::isfinite(bowl.y);
  return bowl;
}

// The least S of a 5 x 5 grid of a level's trial centres about (mx, my) at half-pixel steps,
// the grid moved on while it lies on its border; there the bowl fitted to the grid gives the
// place (in the level's half-grid units) where its lowest point lies within +-1 of the middle,
// else the least S and the parabolas through its neighbours (`bowl` not Valid). False where
// no trial centre has S. `significance` takes the largest on the way.
template <class Level>
bool PlaceOnGrid(const Level& L, const Refs& R, long mx, long my, int threads, double& x, double& y, Bowl& bowl,
                 double& significance) {
  std::vector<double> S(25);
  bowl = Bowl{};
  for (int move = 0; move < kMaxWalks; ++move) {
    const std::vector<Sums> sums = GridSums(L, R, mx - 2, my - 2, 1, 5, 5, threads);
    long best = -1;
    for (size_t k = 0; k < sums.size(); ++k) {
      const long i = static_cast<long>(k) / 5, j = static_cast<long>(k) % 5;
      S[k] = WideEnough(L, mx - 2 + i, my - 2 + j) ? sums[k].Asymmetry() : kNaN;
      if (!std::isnan(S[k]) && (best < 0 || S[k] < S[static_cast<size_t>(best)])) best = static_cast<long>(k);
    }
    if (best < 0) return false;
    significance = Larger(significance, sums[static_cast<size_t>(best)].Significance());
    const long bi = best / 5, bj = best % 5;
    if (bi == 0 || bj == 0 || bi == 4 || bj == 4) {
      mx += bi - 2;
      my += bj - 2;
      continue;
    }
    bowl = FitBowl(S, 2);
    if (bowl.Valid && std::fabs(bowl.x) <= 1 && std::fabs(bowl.y) <= 1) {
      x = static_cast<double>(mx) + bowl.x;
      y = static_cast<double>(my) + bowl.y;
      return true;
    }
    bowl.Valid = false;
    auto at = [&](long i, long j) { return S[static_cast<size_t>(i * 5 + j)]; };
    x = static_cast<double>(mx + bi - 2) + Vertex(at(bi - 1, bj), at(bi, bj), at(bi + 1, bj));
    y = static_cast<double>(my + bj - 2) + Vertex(at(bi, bj - 1), at(bi, bj), at(bi, bj + 1));
    return true;
  }
  return false;
}

// The share of the picture's pixels that may lie beyond either end of its clipping range.
constexpr double kClippedShare = 1e-3;
constexpr long kClipSample = 1L << 16;  // pixels read for the range
constexpr float kWidening = 4;          // the range widened about the middle value by this factor

}  // namespace

// The clipping range of the picture: the values below which and above which a thousandth of its
// pixels lie (read on a sample), widened to the sample's extremes where that leaves no range
// beside the middle value (a picture mostly of one value).
template <class Level>
void ChooseClipping(Level& p) {
  const size_t pixels = static_cast<size_t>(p.w) * static_cast<size_t>(p.h);
  if (pixels == 0) return;
  const size_t step = std::max<size_t>(1, pixels / kClipSample) | 1;  // odd: not along one row
  std::vector<float> sample;
  sample.reserve(pixels / step + 1);
  for (size_t i = 0; i < pixels; i += step)
    if (const float x = p.v[i]; Finite(x)) sample.push_back(x);
  if (sample.size() < 16) return;
  auto at = [&](double share) {
    const size_t k = std::min(sample.size() - 1, static_cast<size_t>(share * static_cast<double>(sample.size())));
    std::nth_element(sample.begin(), sample.begin() + static_cast<long>(k), sample.end());
    return sample[k];
  };
  const float middle = at(0.5);
  float lo = at(kClippedShare), hi = at(1 - kClippedShare);
  if (!(lo < middle)) lo = *std::min_element(sample.begin(), sample.end());
  if (!(hi > middle)) hi = *std::max_element(sample.begin(), sample.end());
  // Widened fourfold about the middle: the spots of a pattern, as rare as hot pixels but not as
  // bright, keep their pairs' weight.
  p.clipLo = middle - kWidening * (middle - lo);
  p.clipHi = middle + kWidening * (hi - middle);
}

SymmetryCentre::SymmetryCentre(const float* pixels, long rows, long cols, int threads)
    : pixels_(pixels), rows_(rows), cols_(cols), threads_(threads) {}

SymmetryCentre::~SymmetryCentre() = default;

bool SymmetryCentre::Prepare(const std::function<bool()>& cancelled) {
  levels_.clear();
  path_.clear();
  ends_.clear();
  auto picture = std::make_unique<Level>();
  picture->w = std::max(0L, cols_);
  picture->h = std::max(0L, rows_);
  picture->v = pixels_;
  picture->sparse = picture->dense = picture->judge = picture->ChooseReferences(kPictureReferences);
  ChooseClipping(*picture);
  levels_.push_back(std::move(picture));
  // Blocks of 4 from the picture (one pass over it), then of twice as many pixels a side, while
  // the longer side is above kTopSide and the shorter keeps 8 blocks.
  long f = 4;
  while (std::max(levels_.back()->w, levels_.back()->h) > kTopSide &&
         std::min(levels_.back()->w, levels_.back()->h) >= 8 * f) {
    auto next = std::make_unique<Level>();
    if (!Reduce(*levels_.back(), f, *next, levels_.size() - 1, threads_, cancelled)) {
      levels_.resize(1);
      return false;
    }
    next->sparse = next->ChooseReferences(kReferences);
    next->dense = next->ChooseReferences(kDenseReferences);
    next->judge = next->ChooseReferences(kJudgeReferences);
    levels_.push_back(std::move(next));
    f = 2;
  }
  // The picture's values are taken less the mean of the next picture's (about the same mean);
  // a picture not reduced is looked at whole.
  Level& p = *levels_[0];
  if (levels_.size() > 1) {
    p.offset = levels_[1]->offset;
    p.finite = levels_[1]->sourceFinite;
  } else {
    double s = 0, n = 0;
    for (long u = 0; u < p.w; ++u)
      for (long r = 0; r < p.h; ++r)
        if (const float x = p.Column(u)[r]; std::isnan(x)) p.finite = false;
        else s += std::min(std::max(x, p.clipLo), p.clipHi), n += 1;
    p.offset = n > 0 ? s / n : 0;
  }
  p.lo = static_cast<double>(p.clipLo) - p.offset;
  p.hi = static_cast<double>(p.clipHi) - p.offset;
  return true;
}

SymmetryCentre::End SymmetryCentre::Descend(size_t level, double x, double y, double significance, bool wholePicture,
                                            const std::function<bool()>& cancelled) {
  End end;
  // The descents passed so far: a descent that meets one of them on a picture ends where that
  // one ended.
  // A start's descent ends anywhere on the picture, to be placed and judged.
  auto valid = [&](const End& e) {
    return wholePicture ? InsideColumns(e.X) && InsideRows(e.Y) && e.Significance >= kSignificant
                        : OnPicture(e.X, e.Y);
  };
  auto met = [&](size_t k, long mx, long my, End& out) {
    for (const Passed& q : path_)
      if (q.level == k && q.mx == mx && q.my == my) {
        out = ends_[q.end].first;
        out.Valid = ends_[q.end].second && valid(out);
        out.Significance = Larger(out.Significance, significance);
        return true;
      }
    return false;
  };
  const size_t index = ends_.size();
  ends_.push_back({End{}, false});
  // The reduced pictures: a grid of +-1 pixel about the centre the coarser one gave, moved on
  // while its best lies on its border.
  for (size_t k = level; k >= 1; --k) {
    const Level& L = *levels_[k];
    const Step s = Walk<Level, Step>(L, L.sparse, std::lround(L.ToHalfGrid(x)), std::lround(L.ToHalfGrid(y)), 2, 1, threads_);
    if (!s.Valid) return end;
    significance = Larger(significance, s.Z);
    if (met(k, s.mx, s.my, end)) return end;
    path_.push_back({k, s.mx, s.my, index});
    x = L.ToPicture(static_cast<double>(s.mx));
    y = L.ToPicture(static_cast<double>(s.my));
    if (cancelled && cancelled()) return End{};
  }
  // A picture not reduced: its own walk over half pixels; else the end on the picture reduced
  // to blocks of 4 is the rough end, placed on the picture itself when it is taken.
  if (levels_.size() == 1) {
    const Level& P = *levels_[0];
    const Step fine = Walk<Level, Step>(P, P.sparse, std::lround(P.ToHalfGrid(x)), std::lround(P.ToHalfGrid(y)), 1,
                                        1, threads_);
    if (!fine.Valid) return end;
    x = P.ToPicture(static_cast<double>(fine.mx));
    y = P.ToPicture(static_cast<double>(fine.my));
    significance = Larger(significance, fine.Z);
  }
  end.X = x;
  end.Y = y;
  end.Asymmetry = Asymmetry(end.X, end.Y);
  end.Significance = significance;
  ends_[index] = {end, true};
  // The whole picture's centres lie away from its edges; a start's may lie anywhere on it.
  end.Valid = valid(end);
  return end;
}

SymmetryCentre::End SymmetryCentre::FromWholePicture(const std::function<bool()>& cancelled) {
  End end;
  path_.clear();
  ends_.clear();
  placed_ = placedFrom_ = End{};
  if (levels_.empty()) return end;
  const Level& T = *levels_.back();
  // The centres of the coarsest picture on its whole pixels whose pairs reach kMinOverlap
  // pixels to either side, a row of centres a piece: S and the significance of each.
  const long rowsOfCentres = std::max(0L, T.h), colsOfCentres = std::max(0L, T.w);
  std::vector<Step> judged(static_cast<size_t>(rowsOfCentres) * static_cast<size_t>(colsOfCentres));
  const double off = T.offset;
  auto work = [&](long row, int) {
    const long my = 2 * row;
    const long y0 = std::max(0L, my - (T.h - 1)), y1 = std::min(T.h - 1, my);
    if (y1 - y0 + 1 < 2 * kMinOverlap) return;
    for (long col = 0; col < colsOfCentres; ++col) {
      const long mx = 2 * col;
      const long x0 = std::max(0L, mx - (T.w - 1)), x1 = std::min(T.w - 1, mx);
      if (x1 - x0 + 1 < 2 * kMinOverlap) continue;
      Sums sums;
      for (long u = x0; u <= x1; ++u) {
        const float* colA = T.Column(u);
        const float* colB = T.Column(mx - u);
        for (long r = y0; r <= y1; ++r) {
          const float fa = colA[r], fb = colB[my - r];
          if (!T.finite && !(Finite(fa) && Finite(fb))) continue;
          const double a = std::clamp(fa - off, T.lo, T.hi), b = std::clamp(fb - off, T.lo, T.hi);
          sums.n += 1;
          sums.t += a + b;
          sums.q += a * a + b * b;
          sums.p += a * b;
        }
      }
      const double z = sums.Significance();
      if (std::isnan(z)) continue;
      Step& c = judged[static_cast<size_t>(row) * static_cast<size_t>(colsOfCentres) + static_cast<size_t>(col)];
      c.Valid = true;
      c.mx = mx;
      c.my = my;
      c.Z = z;
      c.S = sums.Asymmetry();
    }
  };
  const double pairs = static_cast<double>(T.w) * static_cast<double>(T.h) * static_cast<double>(rowsOfCentres) *
                       static_cast<double>(colsOfCentres) / 4;
  RunPieces(rowsOfCentres, ThreadsFor(threads_, 4 * pairs), work, {});
  if (cancelled && cancelled()) return end;
  // The candidates: the centres whose symmetry stands out from chance and is the best of their
  // neighbours', the most symmetric first. The most significant centre is not enough: the
  // significance grows with the pairs, and so with the nearness of a centre to the picture's
  // middle, and on the coarsest picture a sharp pattern's own centre can stand below a centre
  // a few blocks nearer the middle, from which the descent does not reach it.
  std::vector<const Step*> candidates;
  auto judgedAt = [&](long row, long col) -> const Step* {
    if (row < 0 || col < 0 || row >= rowsOfCentres || col >= colsOfCentres) return nullptr;
    const Step& c = judged[static_cast<size_t>(row) * static_cast<size_t>(colsOfCentres) + static_cast<size_t>(col)];
    return c.Valid ? &c : nullptr;
  };
  for (long row = 0; row < rowsOfCentres; ++row)
    for (long col = 0; col < colsOfCentres; ++col) {
      const Step* c = judgedAt(row, col);
      if (!c || !(c->Z >= kSignificant)) continue;
      bool least = true;
      for (long dr = -1; dr <= 1 && least; ++dr)
        for (long dc = -1; dc <= 1 && least; ++dc)
          if (const Step* o = judgedAt(row + dr, col + dc); o && o != c && o->S < c->S) least = false;
      if (least && InsideColumns(T.ToPicture(static_cast<double>(c->mx))) &&
          InsideRows(T.ToPicture(static_cast<double>(c->my))))
        candidates.push_back(c);
    }
  std::sort(candidates.begin(), candidates.end(), [](const Step* a, const Step* b) { return a->S < b->S; });
  if (candidates.size() > kCandidates) candidates.resize(kCandidates);
  // Each descended; the most symmetric end about which S grows in every direction is placed,
  // and it is the whole picture's end where it is taken.
  const size_t top = levels_.size() == 1 ? 0 : levels_.size() - 2;
  std::vector<End> ends;
  for (const Step* c : candidates) {
    const double x = T.ToPicture(static_cast<double>(c->mx)), y = T.ToPicture(static_cast<double>(c->my));
    const End e = Descend(top, x, y, c->Z, true, cancelled);
    if (cancelled && cancelled()) return End{};
    if (e.Valid) ends.push_back(e);
  }
  // The most symmetric first, those without S last.
  auto key = [](const End& e) { return std::isnan(e.Asymmetry) ? DBL_MAX : e.Asymmetry; };
  std::sort(ends.begin(), ends.end(), [&](const End& a, const End& b) { return key(a) < key(b); });
  for (End& e : ends) {
    // An end descended to the blocks of 4 is placed only where S grows alike about it there
    // already; an end of a picture whose coarsest is the blocks of 4 lies as far as a block from
    // where it will be placed.
    if (levels_.size() > 2) {
      e.Roundness = Roundness(e.X, e.Y);
      if (!(e.Roundness >= kRound)) continue;
    }
    placedFrom_ = e;
    placed_ = Place(e);
    return placed_;
  }
  return end;
}

SymmetryCentre::End SymmetryCentre::Place(const End& rough) const {
  End end = rough;
  double x = rough.X, y = rough.Y;
  // On the picture reduced to blocks of 4, judged by every block (up to 2^19): the walk from the
  // rough end, then the bowl fitted to S over +-1 block about its best, moved on while the
  // bowl's lowest point lies beyond the grid's middle block. S judged by a sample of the
  // picture's pixels wanders with the noise and with the sample (a straight edge of a beam
  // stop's holder met by some of its runs and not by others) by more than the bowl of a pattern
  // of broad or faint rings falls; the block means judged whole do not.
  Bowl reduced;
  double reducedX = kNaN, reducedY = kNaN;
  if (levels_.size() > 1) {
    const Level& L = *levels_[1];
    double mx = 0, my = 0;
    if (PlaceOnGrid(L, L.dense, std::lround(L.ToHalfGrid(x)), std::lround(L.ToHalfGrid(y)), threads_, mx, my, reduced,
                    end.Significance)) {
      reducedX = x = L.ToPicture(mx);
      reducedY = y = L.ToPicture(my);
    }
  }
  // The picture itself: the walk from there over whole pixels, and the same over half pixels.
  const Level& P = *levels_[0];
  auto onThePicture = [&](double fromX, double fromY, double& atX, double& atY) {
    long px = std::lround(P.ToHalfGrid(fromX)), py = std::lround(P.ToHalfGrid(fromY));
    if (levels_.size() > 1) {
      const Step coarse = Walk<Level, Step>(P, P.sparse, px, py, 4, 2, threads_);
      if (coarse.Valid) px = coarse.mx, py = coarse.my;
    }
    Bowl bowl;
    double mx = 0, my = 0, significance = kNaN;
    if (!PlaceOnGrid(P, P.sparse, px, py, threads_, mx, my, bowl, significance)) return false;
    atX = P.ToPicture(mx);
    atY = P.ToPicture(my);
    return true;
  };
  double pictureX = kNaN, pictureY = kNaN;
  const bool fine = onThePicture(x, y, pictureX, pictureY);
  // The picture's place where it judges every pixel, or where it lies within a pixel of the
  // reduced picture's; else the reduced picture's: judged by a sample, the picture's S wanders
  // with the noise and with the sample (a straight edge of a beam stop's holder met by some of
  // the sample's runs and not by others) by more than the bowl of a pattern of broad or faint
  // rings falls, and its least S strays from the centre by pixels; the block means judged
  // whole do not.
  if (!fine && !std::isfinite(reducedX)) {
    end.Valid = false;
    return end;
  }
  // In the band along the edges, where the pairs about the trial centres cover the more of the
  // picture the farther they lie from the edge, the reduced picture's bowl leans toward the
  // middle by more than the picture's, and a centre is taken there only about which the
  // picture is nearly point-symmetric: the picture's place, as where it judges every pixel.
  const bool picturePlace = P.sparse.stride == 1 || !(InsideColumns(pictureX) && InsideRows(pictureY));
  // Farther apart, the reduced picture's bowl has settled on a lesser dip than the picture's
  // walk (a sharp ring spread over blocks), and the more symmetric of the two is taken.
  const bool near = fine && std::isfinite(reducedX) &&
                    std::hypot(pictureX - reducedX, pictureY - reducedY) <= (picturePlace ? 4 : 1);
  const bool pictureBetter =
      fine && std::isfinite(reducedX) && !near && Asymmetry(pictureX, pictureY) < Asymmetry(reducedX, reducedY);
  if (!std::isfinite(reducedX) || near || pictureBetter) {
    end.X = pictureX;
    end.Y = pictureY;
  } else {
    end.X = reducedX;
    end.Y = reducedY;
  }
  // Taken by the significance of its own symmetry, not by one met on the way down.
  const Judged atEnd = Judge(end.X, end.Y);
  end.Significance = atEnd.Z;
  end.Asymmetry = atEnd.S;
  end.Roundness = Roundness(end.X, end.Y);
  end.Valid = Taken(end);
  end.Placed = true;
  return end;
}

bool SymmetryCentre::Taken(const End& e) const {
  if (std::isnan(e.Asymmetry) || !(e.Significance >= kSignificant)) return false;
  if (InsideColumns(e.X) && InsideRows(e.Y)) return e.Roundness >= kRound;
  // In the band along the edges, where the whole picture's search does not look, a start's end
  // is taken a margin from the edge, about which the picture is nearly point-symmetric and S
  // grows alike in every direction; an arc of rings whose centre lies beyond the picture is not.
  // S must rise from it on either side along both axes: toward the edge S falls for any picture
  // (the pairs about a centre there lie close together and are nearly equal), and a walk pressed
  // against the margin is not at a pattern's centre.
  // (Its roundness is judged at the two lesser distances: twice RoundnessRadius() reaches off the
  // picture from a centre near the edge.)
  if (!AwayFromTheEdge(e.X, e.Y) || !(e.Asymmetry < kNearTheEdge)) return false;
  const double r = RoundnessRadius();
  if (!(std::min(Roundness(e.X, e.Y, r), Roundness(e.X, e.Y, std::max(4.0, r / 2))) >= kRound)) return false;
  const double d = EdgeMargin() / 2;
  for (const auto& [dx, dy] : {std::pair{d, 0.0}, std::pair{-d, 0.0}, std::pair{0.0, d}, std::pair{0.0, -d}})
    if (!(Asymmetry(e.X + dx, e.Y + dy) > e.Asymmetry)) return false;
  return true;
}

bool SymmetryCentre::AwayFromTheEdge(double x, double y) const {
  const double margin = EdgeMargin();
  return x >= 0.5 + margin && x <= 0.5 + static_cast<double>(cols_) - margin && y >= 0.5 + margin &&
         y <= 0.5 + static_cast<double>(rows_) - margin;
}

double SymmetryCentre::EdgeMargin() const {
  return std::max(16.0, static_cast<double>(std::min(rows_, cols_)) / 64);
}

SymmetryCentre::End SymmetryCentre::From(double x, double y, const std::function<bool()>& cancelled) {
  End end;
  if (levels_.empty() || !std::isfinite(x) || !std::isfinite(y)) return end;
  const End rough = Descend(levels_.size() == 1 ? 0 : levels_.size() - 1, x, y, kNaN, false, cancelled);
  if (!rough.Valid || (cancelled && cancelled())) return rough;
  // The end the whole picture's search placed, where the descent met it.
  if (placed_.Placed && rough.X == placedFrom_.X && rough.Y == placedFrom_.Y) {
    End end = placed_;
    end.Valid = Taken(end);
    return end;
  }
  return Place(rough);
}

bool SymmetryCentre::OnPicture(double x, double y) const {
  return x >= 0.5 && x <= 0.5 + static_cast<double>(cols_) && y >= 0.5 && y <= 0.5 + static_cast<double>(rows_);
}

bool SymmetryCentre::InsideColumns(double x) const {
  const double margin = static_cast<double>(cols_) / 8;
  return x >= 0.5 + margin && x <= 0.5 + static_cast<double>(cols_) - margin;
}

bool SymmetryCentre::InsideRows(double y) const {
  const double margin = static_cast<double>(rows_) / 8;
  return y >= 0.5 + margin && y <= 0.5 + static_cast<double>(rows_) - margin;
}

double SymmetryCentre::Asymmetry(double x, double y) const { return Judge(x, y).S; }

SymmetryCentre::Judged SymmetryCentre::Judge(double x, double y) const {
  if (levels_.empty() || !std::isfinite(x) || !std::isfinite(y)) return {kNaN, kNaN};
  const Level& L = *levels_[levels_.size() > 1 ? 1 : 0];
  const double mx = L.ToHalfGrid(x), my = L.ToHalfGrid(y);
  if (std::fabs(mx) > 1e9 || std::fabs(my) > 1e9) return {kNaN, kNaN};
  const Sums sums = GridSums(L, L.dense, std::lround(mx), std::lround(my), 1, 1, 1, threads_)[0];
  return {sums.Asymmetry(), sums.Significance()};
}

double SymmetryCentre::RoundnessRadius() const {
  return std::max(4.0, static_cast<double>(std::min(rows_, cols_)) / 64);
}

double SymmetryCentre::Roundness(double x, double y) const {
  const double r = RoundnessRadius();
  double least = DBL_MAX;
  for (const double at : {std::max(4.0, r / 2), r, 2 * r}) {
    const double q = Roundness(x, y, at);
    if (std::isnan(q)) return kNaN;
    least = std::min(least, q);
  }
  return least;
}

double SymmetryCentre::Roundness(double x, double y, double r) const {
  // S as Asymmetry() has it, on fewer blocks (2^17).
  auto Asymmetry = [&](double px, double py) {
    if (!std::isfinite(px) || !std::isfinite(py)) return kNaN;
    const Level& L = *levels_[levels_.size() > 1 ? 1 : 0];
    const double mx = L.ToHalfGrid(px), my = L.ToHalfGrid(py);
    if (std::fabs(mx) > 1e9 || std::fabs(my) > 1e9) return kNaN;
    return GridSums(L, L.judge, std::lround(mx), std::lround(my), 1, 1, 1, threads_)[0].Asymmetry();
  };
  if (levels_.empty()) return kNaN;
  const double s0 = Asymmetry(x, y);
  if (std::isnan(s0)) return kNaN;
  double least = DBL_MAX, most = -DBL_MAX;
  for (int k = 0; k < 8; ++k) {
    const double a = k * 0.39269908169872414, dx = r * std::cos(a), dy = r * std::sin(a);
    const double rise = 0.5 * (Asymmetry(x + dx, y + dy) + Asymmetry(x - dx, y - dy)) - s0;
    if (std::isnan(rise)) return kNaN;
    least = std::min(least, rise);
    most = std::max(most, rise);
  }
  return most > 0 ? least / most : kNaN;
}

}  // namespace qv
