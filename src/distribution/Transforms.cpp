#include "distribution/Transforms.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "common/NumberText.h"
#include "platform/Platform.h"
#include "state/DirectSpaceState.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kLanes = 8;
constexpr long kReseed = 64;  // recurrence steps between exact sines

// True when a[0..n-1] is a0 + i * d within a tiny tolerance.
bool EquallySpaced(const double* a, long n, double& a0, double& d) {
  if (n < 2) return false;
  a0 = a[0];
  d = (a[n - 1] - a[0]) / static_cast<double>(n - 1);
  const double tol = 1e-12 * std::max(std::abs(a[0]), std::abs(a[n - 1]));
  for (long i = 0; i < n; ++i)
    if (std::abs(a[i] - (a0 + static_cast<double>(i) * d)) > tol) return false;
  return true;
}

// Sums over an equally spaced x (x0 + j dx) for kLanes outputs at once.
void SumOverSpacedX(double x0, double dx, const double* w, long nx, const double* y, long ny, double* out, long k0) {
  double s[kLanes], c[kLanes], sb[kLanes], cb[kLanes], acc[kLanes], yy[kLanes];
  const long lanes = std::min<long>(kLanes, ny - k0);
  for (int l = 0; l < kLanes; ++l) {
    yy[l] = l < lanes ? y[k0 + l] : 0;
    sb[l] = std::sin(dx * yy[l]);
    cb[l] = std::cos(dx * yy[l]);
    acc[l] = 0;
  }
  for (long j0 = 0; j0 < nx; j0 += kReseed) {
    for (int l = 0; l < kLanes; ++l) {
      const double a = (x0 + static_cast<double>(j0) * dx) * yy[l];
      s[l] = std::sin(a);
      c[l] = std::cos(a);
    }
    const long j1 = std::min(nx, j0 + kReseed);
    for (long j = j0; j < j1; ++j) {
      const double wj = w[j];
      for (int l = 0; l < kLanes; ++l) {
        acc[l] += s[l] * wj;
        const double ns = s[l] * cb[l] + c[l] * sb[l];
        c[l] = c[l] * cb[l] - s[l] * sb[l];
        s[l] = ns;
      }
    }
  }
  for (long l = 0; l < lanes; ++l) out[k0 + l] = acc[l];
}

// Adds w * sin(x * y[k]) over an equally spaced y (y0 + k dy) to out[0..ny-1].
void AddOverSpacedY(double x, double w, double y0, double dy, long ny, double* out) {
  double s[kLanes], c[kLanes];
  const double step = x * dy * kLanes;
  const double sb = std::sin(step), cb = std::cos(step);
  for (long k0 = 0; k0 < ny; k0 += kLanes * kReseed) {
    for (int l = 0; l < kLanes; ++l) {
      const double a = x * (y0 + static_cast<double>(k0 + l) * dy);
      s[l] = std::sin(a);
      c[l] = std::cos(a);
    }
    const long k1 = std::min(ny, k0 + kLanes * kReseed);
    long k = k0;
    for (; k + kLanes <= k1; k += kLanes) {
      for (int l = 0; l < kLanes; ++l) {
        out[k + l] += w * s[l];
        const double ns = s[l] * cb + c[l] * sb;
        c[l] = c[l] * cb - s[l] * sb;
        s[l] = ns;
      }
    }
    for (int l = 0; k < k1; ++k, ++l) out[k] += w * s[l];
  }
}

bool ProgressStep(long done, long total, void*) {
  Plat().SetProgress(true, done, total);
  DoEvents();
  return !UserAbort;
}

void BeginProgress(long total) {
  UserAbort = false;
  Plat().SetProgress(true, 0, total);
  Plat().ShowCancelPanel(true);
  Plat().SetStatusText(StatusPanel::Status, "Calculating Sine-transform ... Please wait ...");
}

void EndProgress(bool completed) {
  Plat().SetProgress(false, 0, 0);
  Plat().ShowCancelPanel(false);
  Plat().SetStatusText(StatusPanel::Status, completed ? "Status" : "Operation terminated by User");
}

bool Covers(const VbArray<double>& a, long n) { return a.IsAllocated() && a.LBound() <= 1 && a.UBound() >= n; }

bool ValidMemory(int16_t m) { return m >= 1 && m <= kDSMemories; }

}  // namespace

bool SineSum(const double* x, const double* w, long nx, const double* y, long ny, double* out,
             bool (*step)(long, long, void*), void* ctx) {
  double x0 = 0, dx = 0, y0 = 0, dy = 0;
  if (EquallySpaced(x, nx, x0, dx)) {
    for (long k0 = 0; k0 < ny; k0 += kLanes) {
      SumOverSpacedX(x0, dx, w, nx, y, ny, out, k0);
      if (step && !step(std::min(ny, k0 + kLanes), ny, ctx)) return false;
    }
    return true;
  }
  std::fill(out, out + ny, 0.0);
  if (EquallySpaced(y, ny, y0, dy)) {
    for (long j = 0; j < nx; ++j) {
      AddOverSpacedY(x[j], w[j], y0, dy, ny, out);
      if (step && (j % 64 == 63 || j == nx - 1) && !step((j + 1) * ny / nx, ny, ctx)) return false;
    }
    return true;
  }
  for (long k = 0; k < ny; ++k) {
    double g = 0;
    for (long j = 0; j < nx; ++j) g += std::sin(x[j] * y[k]) * w[j];
    out[k] = g;
    if (step && (k % kLanes == kLanes - 1 || k == ny - 1) && !step(k + 1, ny, ctx)) return false;
  }
  return true;
}

std::vector<double> TrapezoidWeights(const double* x, long n) {
  std::vector<double> w(static_cast<size_t>(std::max<long>(n, 0)), 0.0);
  if (n < 2) return w;
  w[0] = (x[1] - x[0]) / 2;
  for (long j = 1; j + 1 < n; ++j) w[static_cast<size_t>(j)] = (x[j + 1] - x[j - 1]) / 2;
  w[static_cast<size_t>(n - 1)] = (x[n - 1] - x[n - 2]) / 2;
  return w;
}

bool SinTransf(const VbArray<double>& values, const VbArray<double>& q, int16_t n, int16_t m) {
  if (n < 2 || !Covers(values, n) || !Covers(q, n) || !ValidMemory(m)) {
    MsgBox("The sine transform needs a distribution of at least two points on a Q grid.");
    return false;
  }
  for (long j = 1; j <= n; ++j)
    if (!std::isfinite(values(j)) || !std::isfinite(q(j))) {
      MsgBox("The sine transform needs numbers at every point: point " + std::to_string(j) + " (Q = " + NumText(q(j)) +
             " 1/nm) holds " + NumText(values(j)) + ". DS_Mem " + std::to_string(m) + " is left as it was.");
      return false;
    }
  std::vector<double> x(static_cast<size_t>(n)), r(kDSPoints), g(kDSPoints);
  for (long j = 1; j <= n; ++j) x[static_cast<size_t>(j - 1)] = q(j);
  for (long j = 1; j < n; ++j)
    if (!(x[static_cast<size_t>(j)] > x[static_cast<size_t>(j - 1)])) {
      MsgBox("The sine transform needs Q values that rise from point to point: point " + std::to_string(j + 1) +
             " holds Q = " + NumText(x[static_cast<size_t>(j)]) + " 1/nm after " + NumText(x[static_cast<size_t>(j - 1)]) +
             " 1/nm. DS_Mem " + std::to_string(m) + " is left as it was.");
      return false;
    }
  // Each point weighted by its own interval (the trapezoid rule on the actual points).
  std::vector<double> w = TrapezoidWeights(x.data(), n);
  for (long j = 1; j <= n; ++j) w[static_cast<size_t>(j - 1)] *= values(j) * 2 / kPi;
  for (long k = 1; k <= kDSPoints; ++k) r[static_cast<size_t>(k - 1)] = DSMemoryR(k, m);
  BeginProgress(kDSPoints);
  const bool done = SineSum(x.data(), w.data(), n, r.data(), kDSPoints, g.data(), ProgressStep, nullptr);
  EndProgress(done);
  if (!done) return false;
  for (long k = 1; k <= kDSPoints; ++k) DSMemoryValues(k, m) = g[static_cast<size_t>(k - 1)];
  return true;
}

bool SinInvTransf(VbArray<double>& result, const VbArray<double>& q, int16_t n, int16_t m) {
  ErrorOccurred = false;
  if (n < 1 || !Covers(result, n) || !Covers(q, n) || !ValidMemory(m)) {
    MsgBox("The inverse sine transform needs a Q grid of at least one point.");
    return false;
  }
  for (long k = 1; k <= kDSPoints; ++k)
    if (!std::isfinite(DSMemoryValues(k, m)) || !std::isfinite(DSMemoryR(k, m))) {
      MsgBox("The inverse sine transform needs numbers at every point: DS_Mem " + std::to_string(m) + " holds " +
             NumText(DSMemoryValues(k, m)) + " at its point " + std::to_string(k) + " (r = " + NumText(DSMemoryR(k, m)) +
             " nm).");
      return false;
    }
  std::vector<double> r(kDSPoints), x(static_cast<size_t>(n)), out(static_cast<size_t>(n));
  for (long k = 1; k <= kDSPoints; ++k) r[static_cast<size_t>(k - 1)] = DSMemoryR(k, m);
  for (long k = 1; k < kDSPoints; ++k)
    if (!(r[static_cast<size_t>(k)] > r[static_cast<size_t>(k - 1)])) {
      MsgBox("The inverse sine transform needs r values that rise from point to point: DS_Mem " + std::to_string(m) +
             " holds r = " + NumText(r[static_cast<size_t>(k)]) + " nm at its point " + std::to_string(k + 1) +
             " after " + NumText(r[static_cast<size_t>(k - 1)]) + " nm.");
      return false;
    }
  // Each point weighted by its own interval of the memory's r grid (trapezoid rule).
  std::vector<double> w = TrapezoidWeights(r.data(), kDSPoints);
  for (long k = 1; k <= kDSPoints; ++k) w[static_cast<size_t>(k - 1)] *= DSMemoryValues(k, m);
  for (long i = 1; i <= n; ++i) x[static_cast<size_t>(i - 1)] = q(i);
  BeginProgress(n);
  const bool done = SineSum(r.data(), w.data(), kDSPoints, x.data(), n, out.data(), ProgressStep, nullptr);
  EndProgress(done);
  if (!done) return false;
  for (long i = 1; i <= n; ++i) result(i) = out[static_cast<size_t>(i - 1)];
  return true;
}

bool Convolute(int16_t n, VbArray<double>& values, const VbArray<double>& kernel) {
  if (n < 1 || !Covers(values, n) || !kernel.IsAllocated() || kernel.LBound() > 0 || kernel.UBound() < n - 1) {
    MsgBox("The convolution needs a distribution of at least one point and a kernel of as many points.");
    return false;
  }
  double sum = 0, kernelSum = 0;
  for (long i = 1; i <= n; ++i) sum += values(i);
  for (long i = 0; i < n; ++i) kernelSum += kernel(i);
  if (sum == 0 || kernelSum == 0) {
    MsgBox(sum == 0 ? "The convolution divides by the sum of the distribution, which is 0."
                    : "The convolution kernel sums to 0.");
    return false;
  }
  std::vector<double> t(static_cast<size_t>(n));
  for (long i = 1; i <= n; ++i) {
    double a = 0;
    for (long j = 1; j <= n; ++j) a += values(j) * kernel(std::abs(j - i));
    t[static_cast<size_t>(i - 1)] = a;
  }
  for (long i = 1; i <= n; ++i) values(i) = t[static_cast<size_t>(i - 1)] / sum;
  return true;
}

bool RightWindow(VbArray<double>& values, int16_t n, double c, double w) {
  std::vector<double> channels(static_cast<size_t>(std::max<int16_t>(n, 0)));
  for (long i = 1; i <= n; ++i) channels[static_cast<size_t>(i - 1)] = static_cast<double>(i);
  return RightWindowAt(values, channels, c, w);
}

bool RightWindowAt(VbArray<double>& values, const std::vector<double>& channels, double c, double w) {
  const auto n = static_cast<long>(channels.size());
  if (n < 1 || !Covers(values, n) || !(w != 0) || !std::isfinite(w) || !std::isfinite(c)) {
    MsgBox("The window needs a distribution of at least one point and a decay length other than 0.");
    return false;
  }
  for (long i = 1; i <= n; ++i) {
    const double e = (channels[static_cast<size_t>(i - 1)] - c) / w;
    // Beyond the range of exp the factor is 1 / infinity: the value goes to 0.
    values(i) = e > 700 ? 0.0 : values(i) / (1 + std::exp(e));
  }
  return true;
}

}  // namespace qv
