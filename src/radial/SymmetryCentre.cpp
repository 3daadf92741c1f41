#include "radial/SymmetryCentre.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "common/ParallelPieces.h"

namespace qv {

namespace {

constexpr long kTopSide = 64;           // the coarsest picture: at most this many blocks on its longer side
constexpr long kReferences = 1L << 15;         // the pixels of a reduced picture whose pairs judge its centres
constexpr long kPictureReferences = 1L << 18;  // the same on the picture itself, where the end is placed
constexpr long kRun = 8;                // reference pixels lie in runs of this many rows of a column
constexpr long kMinOverlap = 4;         // pixels of the coarsest picture on either side of a centre, at least
constexpr double kMinPairs = 16;        // pairs a centre is judged by, at least
constexpr int kMaxWalks = 32;           // moves of a grid whose best centre lies on its border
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
  // The reference pixels: in every stride-th column from `first`, runs of `run` rows, a run
  // every stride * run rows from `first` (one pixel in stride^2 in all; every pixel for a
  // stride of 1).
  long stride = 1, first = 0, run = 1;

  double ToPicture(double m) const { return static_cast<double>(block) * m / 2 + (block + 1) / 2.0; }
  double ToHalfGrid(double x) const { return 2 * (x - (block + 1) / 2.0) / static_cast<double>(block); }
  const float* Column(long u) const { return v + static_cast<size_t>(u) * static_cast<size_t>(h); }

  void ChooseReferences(long references) {
    const double pixels = static_cast<double>(w) * static_cast<double>(h);
    stride = std::max(1L, static_cast<long>(std::ceil(std::sqrt(pixels / static_cast<double>(references)))));
    run = stride == 1 ? std::max(1L, h) : std::min(kRun, stride);  // every row one run
    first = stride / 2;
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

// The sum of the f x f block of column-major `c` (rows of `h` a column) at row f * r.
template <long F>
float BlockColumnSum(const float* c, long r) {
  float s = 0;
  for (long j = 0; j < F; ++j) s += c[F * r + j];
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
        if (f == 4) {
          if (i == 0) for (long r = 0; r < h; ++r) o[r] = BlockColumnSum<4>(c, r);
          else for (long r = 0; r < h; ++r) o[r] += BlockColumnSum<4>(c, r);
        } else {
          if (i == 0) for (long r = 0; r < h; ++r) o[r] = BlockColumnSum<2>(c, r);
          else for (long r = 0; r < h; ++r) o[r] += BlockColumnSum<2>(c, r);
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
            if (const float p = src.Column(f * u + i)[f * r + j]; Finite(p)) s += p, ++n;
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
void AddColumnPairs(const Level& L, const float* colA, const float* colB, long mrow, Sums& sums) {
  const long rlo = std::max(0L, mrow - (L.h - 1)), rhi = std::min(L.h - 1, mrow);
  if (rhi < rlo) return;
  const double off = L.offset;
  const long period = L.stride * L.run;
  // The first run that reaches rlo.
  long r0 = L.first + std::max(0L, (rlo - L.first) / period) * period;
  double n = 0, t = 0, q = 0, p = 0;
  for (; r0 <= rhi; r0 += period) {
    const long from = std::max(r0, rlo), to = std::min(r0 + L.run - 1, rhi);
    for (long r = from; r <= to; ++r) {
      const float fa = colA[r], fb = colB[mrow - r];
      if (Checked && !(Finite(fa) && Finite(fb))) continue;
      const double a = fa - off, b = fb - off;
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
std::vector<Sums> GridSums(const Level& L, long cx0, long cy0, long step, long nx, long ny, int threads) {
  const size_t cells = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  const long columns = L.w > L.first ? (L.w - L.first + L.stride - 1) / L.stride : 0;
  const long perPiece = 4;
  const long pieces = (columns + perPiece - 1) / perPiece;
  std::vector<Sums> partial(static_cast<size_t>(std::max(1L, pieces)) * cells);
  auto work = [&](long piece, int) {
    Sums* sums = partial.data() + static_cast<size_t>(piece) * cells;
    for (long k = piece * perPiece; k < std::min(columns, (piece + 1) * perPiece); ++k) {
      const long u = L.first + k * L.stride;
      const float* colA = L.Column(u);
      for (long i = 0; i < nx; ++i) {
        const long mu = cx0 + i * step - u;
        if (mu < 0 || mu >= L.w) continue;
        const float* colB = L.Column(mu);
        for (long j = 0; j < ny; ++j) {
          Sums& cell = sums[static_cast<size_t>(i * ny + j)];
          if (L.finite) AddColumnPairs<false>(L, colA, colB, cy0 + j * step, cell);
          else AddColumnPairs<true>(L, colA, colB, cy0 + j * step, cell);
        }
      }
    }
  };
  const double pairs = static_cast<double>(L.w) * static_cast<double>(L.h) /
                       (static_cast<double>(L.stride) * static_cast<double>(L.stride)) * static_cast<double>(cells);
  RunPieces(pieces, ThreadsFor(threads, 4 * pairs), work, {});
  std::vector<Sums> total(cells);
  for (long p = 0; p < pieces; ++p)
    for (size_t c = 0; c < cells; ++c) total[c].Add(partial[static_cast<size_t>(p) * cells + c]);
  return total;
}

// The best centre of a grid of (2 radius / step + 1)^2 trial centres about (mx, my) at `step`
// half pixels, the grid moved on while its best centre lies on its border.
template <class Level, class Step>
Step Walk(const Level& L, long mx, long my, long radius, long step, int threads) {
  Step best;
  const long half = radius / step, n = 2 * half + 1;
  for (int walk = 0; walk < kMaxWalks; ++walk) {
    const long cx0 = mx - half * step, cy0 = my - half * step;
    const std::vector<Sums> sums = GridSums(L, cx0, cy0, step, n, n, threads);
    auto at = [&](long i, long j) {
      return i >= 0 && i < n && j >= 0 && j < n ? sums[static_cast<size_t>(i * n + j)].Asymmetry() : kNaN;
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

}  // namespace

SymmetryCentre::SymmetryCentre(const float* pixels, long rows, long cols, int threads)
    : pixels_(pixels), rows_(rows), cols_(cols), threads_(threads) {}

SymmetryCentre::~SymmetryCentre() = default;

bool SymmetryCentre::Prepare(const std::function<bool()>& cancelled) {
  levels_.clear();
  path_.clear();
  auto picture = std::make_unique<Level>();
  picture->w = std::max(0L, cols_);
  picture->h = std::max(0L, rows_);
  picture->v = pixels_;
  picture->ChooseReferences(kPictureReferences);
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
    next->ChooseReferences(kReferences);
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
        if (const float x = p.Column(u)[r]; Finite(x)) s += x, n += 1;
        else p.finite = false;
    p.offset = n > 0 ? s / n : 0;
  }
  return true;
}

SymmetryCentre::End SymmetryCentre::Descend(size_t level, double x, double y, double significance, bool record,
                                            const std::function<bool()>& cancelled) {
  End end;
  // The reduced pictures: a grid of +-1 pixel about the centre the coarser one gave, moved on
  // while its best lies on its border. A descent that meets the recorded one on a picture ends
  // where that one ended.
  for (size_t k = level; k >= 1; --k) {
    const Level& L = *levels_[k];
    const Step s = Walk<Level, Step>(L, std::lround(L.ToHalfGrid(x)), std::lround(L.ToHalfGrid(y)), 2, 1, threads_);
    if (!s.Valid) return end;
    significance = Larger(significance, s.Z);
    if (record) {
      path_.push_back({k, s.mx, s.my});
    } else {
      for (const Passed& q : path_)
        if (q.level == k && q.mx == s.mx && q.my == s.my) {
          End met = recordedEnd_;
          met.Significance = Larger(met.Significance, significance);
          return met;
        }
    }
    x = L.ToPicture(static_cast<double>(s.mx));
    y = L.ToPicture(static_cast<double>(s.my));
    if (cancelled && cancelled()) return end;
  }
  // The picture itself: whole pixels over +-2 pixels (half a block of 4 about the coarser
  // centre), moved on as above, then half pixels over +-0.5, and the parabola through the best
  // and its neighbours.
  const Level& P = *levels_[0];
  long mx = std::lround(P.ToHalfGrid(x)), my = std::lround(P.ToHalfGrid(y));
  if (levels_.size() > 1) {
    const Step coarse = Walk<Level, Step>(P, mx, my, 4, 2, threads_);
    if (!coarse.Valid) return end;
    mx = coarse.mx;
    my = coarse.my;
  }
  const Step fine = Walk<Level, Step>(P, mx, my, 1, 1, threads_);
  if (!fine.Valid) return end;
  end.X = P.ToPicture(static_cast<double>(fine.mx) + Vertex(fine.Sx[0], fine.S, fine.Sx[1]));
  end.Y = P.ToPicture(static_cast<double>(fine.my) + Vertex(fine.Sy[0], fine.S, fine.Sy[1]));
  end.Valid = InsideColumns(end.X) && InsideRows(end.Y);
  end.Asymmetry = fine.S;
  end.Significance = Larger(significance, fine.Z);
  if (record) recordedEnd_ = end;
  return end;
}

SymmetryCentre::End SymmetryCentre::FromWholePicture(const std::function<bool()>& cancelled) {
  End end;
  path_.clear();
  if (levels_.empty()) return end;
  const Level& T = *levels_.back();
  // The centres of the coarsest picture on its whole pixels whose pairs reach kMinOverlap
  // pixels to either side, a row of centres a piece.
  const long rowsOfCentres = std::max(0L, T.h), colsOfCentres = std::max(0L, T.w);
  std::vector<Step> bestOfRow(static_cast<size_t>(rowsOfCentres));
  const double off = T.offset;
  auto work = [&](long row, int) {
    const long my = 2 * row;
    Step& best = bestOfRow[static_cast<size_t>(row)];
    const long y0 = std::max(0L, my - (T.h - 1)), y1 = std::min(T.h - 1, my);
    if (y1 - y0 + 1 < 2 * kMinOverlap || !InsideRows(T.ToPicture(static_cast<double>(my)))) return;
    for (long col = 0; col < colsOfCentres; ++col) {
      const long mx = 2 * col;
      const long x0 = std::max(0L, mx - (T.w - 1)), x1 = std::min(T.w - 1, mx);
      if (x1 - x0 + 1 < 2 * kMinOverlap || !InsideColumns(T.ToPicture(static_cast<double>(mx)))) continue;
      Sums sums;
      for (long u = x0; u <= x1; ++u) {
        const float* colA = T.Column(u);
        const float* colB = T.Column(mx - u);
        for (long r = y0; r <= y1; ++r) {
          const float fa = colA[r], fb = colB[my - r];
          if (!T.finite && !(Finite(fa) && Finite(fb))) continue;
          const double a = fa - off, b = fb - off;
          sums.n += 1;
          sums.t += a + b;
          sums.q += a * a + b * b;
          sums.p += a * b;
        }
      }
      const double z = sums.Significance();
      if (!std::isnan(z) && (!best.Valid || z > best.Z)) {
        best.Valid = true;
        best.mx = mx;
        best.my = my;
        best.Z = z;
        best.S = sums.Asymmetry();
      }
    }
  };
  const double pairs = static_cast<double>(T.w) * static_cast<double>(T.h) * static_cast<double>(rowsOfCentres) *
                       static_cast<double>(colsOfCentres) / 4;
  RunPieces(rowsOfCentres, ThreadsFor(threads_, 4 * pairs), work, {});
  Step best;
  for (const Step& s : bestOfRow)
    if (s.Valid && (!best.Valid || s.Z > best.Z)) best = s;
  if (!best.Valid || (cancelled && cancelled())) return end;
  const double x = T.ToPicture(static_cast<double>(best.mx)), y = T.ToPicture(static_cast<double>(best.my));
  // The picture is its own coarsest: half pixels about the best, and the parabola.
  if (levels_.size() == 1) return Descend(0, x, y, best.Z, true, cancelled);
  return Descend(levels_.size() - 2, x, y, best.Z, true, cancelled);
}

SymmetryCentre::End SymmetryCentre::From(double x, double y, const std::function<bool()>& cancelled) {
  End end;
  if (levels_.empty() || !std::isfinite(x) || !std::isfinite(y)) return end;
  if (levels_.size() == 1) return Descend(0, x, y, kNaN, false, cancelled);
  return Descend(levels_.size() - 1, x, y, kNaN, false, cancelled);
}

bool SymmetryCentre::InsideColumns(double x) const {
  const double margin = static_cast<double>(cols_) / 8;
  return x >= 0.5 + margin && x <= 0.5 + static_cast<double>(cols_) - margin;
}

bool SymmetryCentre::InsideRows(double y) const {
  const double margin = static_cast<double>(rows_) / 8;
  return y >= 0.5 + margin && y <= 0.5 + static_cast<double>(rows_) - margin;
}

double SymmetryCentre::Asymmetry(double x, double y) const {
  if (levels_.empty() || !std::isfinite(x) || !std::isfinite(y)) return kNaN;
  const Level& P = *levels_[0];
  const double mx = P.ToHalfGrid(x), my = P.ToHalfGrid(y);
  if (std::fabs(mx) > 1e9 || std::fabs(my) > 1e9) return kNaN;
  return GridSums(P, std::lround(mx), std::lround(my), 1, 1, 1, threads_)[0].Asymmetry();
}

}  // namespace qv
