#include "distribution/ChannelGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

// The channels 1..Rdim with their Q, when the axis covers them.
bool ChannelsPresent() { return Rdim >= 1 && QAxis.IsAllocated() && QAxis.LBound() <= 1 && QAxis.UBound() >= Rdim; }

const double* ChannelQ() { return &QAxis(1); }

std::string QText(double q) { return FormatNumber(q, "0.00"); }

std::string RangeText(const std::vector<double>& x) {
  return x.empty() ? std::string("(no points)") : QText(x.front()) + " to " + QText(x.back()) + " 1/nm";
}

}  // namespace

long FirstPointNotRising(const double* x, long n) {
  for (long k = 0; k < n; ++k)
    if (!std::isfinite(x[k]) || (k > 0 && !(x[k] > x[k - 1]))) return k;
  return n;
}

std::string NotRisingText(const std::string& name, const double* x, long n) {
  const long bad = FirstPointNotRising(x, n);
  if (bad >= n) return {};
  return "The Q values of " + name + " do not rise from point to point (point " + std::to_string(bad + 1) +
         " holds Q = " + NumText(x[bad]) + (bad > 0 ? " after " + NumText(x[bad - 1]) : std::string()) + ")";
}

GridSpan InterpolateOnto(const double* x, const double* y, long n, const double* q, long m, double* out) {
  GridSpan s;
  if (n < 1 || m < 1) return s;
  const double tolerance = 1e-9 * std::max(std::abs(x[0]), std::abs(x[n - 1]));
  long j = 0;
  for (long k = 0; k < m; ++k) {
    const double v = q[k];
    if (v < x[0] - tolerance) continue;
    if (v > x[n - 1] + tolerance) break;
    while (j + 1 < n && x[j + 1] <= v + tolerance) ++j;
    out[k] = std::abs(v - x[j]) <= tolerance || j + 1 >= n
                 ? y[j]
                 : y[j] + (v - x[j]) / (x[j + 1] - x[j]) * (y[j + 1] - y[j]);
    if (s.Empty()) s.First = k;
    s.Last = k;
  }
  return s;
}

bool OnChannelAxis(const std::vector<double>& x) {
  const long n = static_cast<long>(x.size());
  if (n < 1 || !QAxis.IsAllocated() || QAxis.LBound() > 1 || QAxis.UBound() < n) return false;
  const double tolerance = 1e-9 * std::max({std::abs(x.front()), std::abs(x.back()), std::abs(QAxis(n))});
  for (long k = 1; k <= n; ++k)
    if (!(std::abs(x[static_cast<size_t>(k - 1)] - QAxis(k)) <= tolerance)) return false;
  return true;
}

std::string ChannelAxisProblem() {
  if (!ChannelsPresent() || QAxis.UBound() - QAxis.LBound() < 1)
    return "There is no distribution whose channels could place it: integrate a calibrated pattern first.";
  const long n = QAxis.UBound() - QAxis.LBound() + 1;
  if (FirstPointNotRising(QAxis.Data(), n) < n)
    return "The channels of the distribution have no rising Q values: calibrate the pattern first.";
  return {};
}

double ChannelOfQ(double q) {
  const long lo = QAxis.LBound();
  const long n = QAxis.UBound() - lo + 1;
  const double* a = QAxis.Data();
  // The interval of two channels that holds q, the first or the last beyond the axis.
  long i = static_cast<long>(std::upper_bound(a, a + n, q) - a) - 1;
  i = std::clamp(i, 0L, n - 2);
  return static_cast<double>(lo + i) + (q - a[i]) / (a[i + 1] - a[i]);
}

double QOfChannel(double x) {
  const long lo = QAxis.LBound();
  const long n = QAxis.UBound() - lo + 1;
  const double* a = QAxis.Data();
  // The interval of two channels that holds x, the first or the last beyond the axis.
  long i = static_cast<long>(std::floor(x)) - lo;
  i = std::clamp(i, 0L, n - 2);
  return a[i] + (x - static_cast<double>(lo + i)) * (a[i + 1] - a[i]);
}

std::optional<std::vector<double>> ChannelsOfPoints(const std::vector<double>& x, std::string& problem) {
  std::vector<double> channels(x.size());
  if (OnChannelAxis(x)) {
    for (size_t k = 0; k < x.size(); ++k) channels[k] = static_cast<double>(k + 1);
    return channels;
  }
  problem = ChannelAxisProblem();
  if (!problem.empty()) return std::nullopt;
  for (size_t k = 0; k < x.size(); ++k) channels[k] = ChannelOfQ(x[k]);
  return channels;
}

bool SameGrid(const double* a, const double* b, long n) {
  if (n < 1) return true;
  const double hair = 1e-9 * std::max({std::abs(a[0]), std::abs(a[n - 1]), std::abs(b[0]), std::abs(b[n - 1])});
  for (long k = 0; k < n; ++k)
    if (!(std::abs(a[k] - b[k]) <= 1e-6 * std::max(std::abs(a[k]), std::abs(b[k])) + hair)) return false;
  return true;
}

std::string GridsText(const std::string& name, const std::vector<double>& x) {
  std::string s = name + " lies at Q = " + RangeText(x);
  if (ChannelsPresent()) s += ", the channels of the distribution at Q = " + QText(QAxis(1)) + " to " + QText(QAxis(Rdim)) + " 1/nm";
  return s;
}

std::string GridsText(const std::string& name, const std::vector<double>& x, const std::string& otherName,
                      const std::vector<double>& other) {
  return name + " lies at Q = " + RangeText(x) + ", " + otherName + " at Q = " + RangeText(other);
}

ChannelReading ReadOnChannels(const std::vector<double>& x, const std::vector<double>& y, const std::string& name) {
  ChannelReading r;
  const long n = static_cast<long>(std::min(x.size(), y.size()));
  if (n < 1) return r;
  if (OnChannelAxis(x)) {
    r.Count = std::min<long>(n, Rdim);
    return r;
  }
  r.OwnGrid = true;
  if (!ChannelsPresent() || FirstPointNotRising(ChannelQ(), Rdim) < Rdim) {
    r.Problem = name + " lies on Q values of its own, and the channels of the distribution have none to carry it onto: "
                       "calibrate the pattern first.";
    return r;
  }
  if (const std::string notRising = NotRisingText(name, x.data(), n); !notRising.empty()) {
    r.Problem = notRising + ": it cannot be carried onto the channels of the distribution.";
    return r;
  }
  r.Values.assign(static_cast<size_t>(Rdim), 0.0);
  const GridSpan s = InterpolateOnto(x.data(), y.data(), n, ChannelQ(), Rdim, r.Values.data());
  if (s.Empty()) {
    r.Problem = GridsText(name, x) + ": they have no Q in common.";
    r.Values.clear();
    return r;
  }
  // The channels below its first point hold 0: it has no data there.
  r.First = s.First + 1;
  r.Count = s.Last + 1;
  r.Values.resize(static_cast<size_t>(r.Count));
  return r;
}

void SubtractOnOwnGrid(const std::vector<double>& x, const std::function<double&(long)>& y, const std::vector<double>& d,
                       long upTo) {
  const long n = static_cast<long>(x.size());
  upTo = std::min<long>(upTo, static_cast<long>(d.size()));
  if (n < 1 || upTo < 1 || !ChannelsPresent() || upTo > QAxis.UBound()) return;
  std::vector<double> at(static_cast<size_t>(n));
  const GridSpan s = InterpolateOnto(ChannelQ(), d.data(), upTo, x.data(), n, at.data());
  for (long p = 0; p < n; ++p) {
    if (!s.Empty() && p >= s.First && p <= s.Last) y(p) -= at[static_cast<size_t>(p)];
    else if (x[static_cast<size_t>(p)] < QAxis(1)) y(p) -= d.front();
  }
}

double OwnPointsOnChannels::AtChannel(long k) const {
  return Reading.OwnGrid ? Reading.Values[static_cast<size_t>(k - 1)] : Y[static_cast<size_t>(k - 1)];
}

bool OwnPointsOnChannels::HoldsAt(double x) const {
  const long n = static_cast<long>(Y.size());
  if (n < 1) return false;
  // A position picked on its own end point is placed by the pattern's geometry, the channel
  // axis by the straight line between two channels: they may part by a little of a channel.
  constexpr double kPlacing = 1e-3;
  if (!Reading.OwnGrid) return x <= static_cast<double>(n) + kPlacing;
  return x >= ChannelOfQ(X.front()) - kPlacing && x <= ChannelOfQ(X.back()) + kPlacing;
}

std::optional<double> OwnPointsOnChannels::At(double x) const {
  const long n = static_cast<long>(Y.size());
  if (n < 1) Raise(ErrSubscript, Name + " holds no points");
  if (!HoldsAt(x)) return std::nullopt;
  if (!Reading.OwnGrid) {
    // Point k is channel k: between two points on the straight line between them.
    if (!(x > 1)) return Y.front();
    if (!(x < static_cast<double>(n))) return Y.back();
    const long k = static_cast<long>(std::floor(x));
    const double f = x - static_cast<double>(k);
    const double a = Y[static_cast<size_t>(k - 1)];
    return f == 0 ? a : a + f * (Y[static_cast<size_t>(k)] - a);
  }
  const double q = QOfChannel(x);
  double v = 0;
  if (!InterpolateOnto(X.data(), Y.data(), n, &q, 1, &v).Empty()) return v;
  // Within the placing of an end point: that point.
  return q < X.front() ? Y.front() : Y.back();
}

std::string OwnPointsOnChannels::NoDataText(const std::string& what, const std::vector<double>& x) const {
  std::string qs;
  for (const double p : x) qs += (qs.empty() ? "" : ", ") + QText(QOfChannel(p));
  return Name + " holds no data at " + what + " (Q = " + qs + " 1/nm): it lies at Q = " + RangeText(X) + ".";
}

std::string OwnPointsOnChannels::ChannelsHeldText() const {
  if (Reading.First <= 1 && Reading.Count >= Rdim) return {};
  return Name + " holds data only at " + ChannelsText(Reading.First, Reading.Count) + " of the distribution (Q = " +
         RangeText(X) + ")";
}

OwnPointsOnChannels OwnPointsOf(int16_t m, const std::string& name) {
  OwnPointsOnChannels d;
  d.Name = name;
  d.Memory = m;
  auto rows = [](const VbArray2<double>& a) { return a.IsAllocated() && a.LBound(1) <= 1 ? a.UBound(1) : 0L; };
  auto length = [](const VbArray<double>& a) { return a.IsAllocated() && a.LBound() <= 1 ? a.UBound() : 0L; };
  long n = 0;
  if (m == 0) {
    if (MergedExistFlag) n = std::min({static_cast<long>(NPointsInMerged), length(MergedX), length(MergedY)});
  } else if (m >= 1 && m <= NCompareMemories && m <= 5) {
    const bool columns = CompareX.IsAllocated() && CompareI.IsAllocated() && CompareX.UBound(2) >= m &&
                         CompareI.UBound(2) >= m;
    if (columns) n = std::min({static_cast<long>(NPointsInMemory(m)), rows(CompareX), rows(CompareI)});
  }
  for (long k = 1; k <= n; ++k) {
    d.X.push_back(m == 0 ? MergedX(k) : CompareX(k, m));
    d.Y.push_back(m == 0 ? MergedY(k) : CompareI(k, m));
  }
  d.Reading = ReadOnChannels(d.X, d.Y, name);
  return d;
}

bool OwnPointsOnChannels::TellWhereItBegins(const std::string& more) const {
  return TellLateStartOnce(Memory, Name, X, Reading, more);
}

std::string ChannelsText(long first, long last) {
  return first == last ? "channel " + std::to_string(first)
                       : "channels " + std::to_string(first) + " to " + std::to_string(last);
}

std::string LateStartText(const std::string& name, const std::vector<double>& x, const ChannelReading& r) {
  if (!r.OwnGrid || !r.Problem.empty() || r.First <= 1 || x.empty() || !ChannelsPresent()) return {};
  const bool one = r.First == 2;
  return name + " begins at Q = " + QText(x.front()) + " 1/nm, above the first channel of the distribution (Q = " +
         QText(QAxis(1)) + " 1/nm): " + ChannelsText(1, r.First - 1) + (one ? " holds" : " hold") +
         " no data of it. " + (one ? "It holds 0 and is" : "They hold 0 and are") + " left out of the fit ranges.";
}

bool TellLateStartOnce(int16_t m, const std::string& name, const std::vector<double>& x, const ChannelReading& r,
                       const std::string& more) {
  const std::string text = LateStartText(name, x, r);
  if (text.empty()) return false;
  // The memory and its points: another distribution stored in the memory is told anew.
  const std::string key = std::to_string(m) + " " + NumText(x.front()) + " " + NumText(x.back()) + " " +
                          std::to_string(x.size()) + " " + std::to_string(r.First);
  if (!LateStartsTold.insert(key).second) return false;
  MsgBox(more.empty() ? text : text + "\r\n" + more);
  return true;
}

LateStartNoticesKept::LateStartNoticesKept() : before_(LateStartsTold) {}

LateStartNoticesKept::~LateStartNoticesKept() {
  if (!done_) LateStartsTold = std::move(before_);
}

}  // namespace qv
