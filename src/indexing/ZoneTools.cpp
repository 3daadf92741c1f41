#include "indexing/ZoneTools.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "common/CommonState.h"
#include "common/IndexingStructure.h"
#include "common/MetricTensor.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "indexing/SpotIndexing.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;

std::string I(int v) { return std::to_string(v); }

Triple Neg(const Triple& t) { return {static_cast<int16_t>(-t[0]), static_cast<int16_t>(-t[1]), static_cast<int16_t>(-t[2])}; }
bool IsZero(const Triple& t) { return t[0] == 0 && t[1] == 0 && t[2] == 0; }

// Lowest terms of a nonzero triple.
Triple Reduced(Triple t) {
  ReduceTriplet(t[0], t[1], t[2]);
  return t;
}

// Runs `pump` once every 50 ms of work.
class Pump {
 public:
  explicit Pump(const std::function<void()>& f) : f_(f), last_(std::chrono::steady_clock::now()) {}
  void Tick() {
    if (!f_ || ++count_ % 64 != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ >= std::chrono::milliseconds(50)) {
      last_ = now;
      f_();
    }
  }

 private:
  const std::function<void()>& f_;
  std::chrono::steady_clock::time_point last_;
  unsigned count_ = 0;
};

// The zone test of one candidate direction x.
class ZoneTest {
 public:
  ZoneTest(const ZoneCondition& c, const Triple& r, bool supplementaryInclusive)
      : c_(c), r_(r), rr_(Reduced(r)), inclusive_(supplementaryInclusive) {}

  std::vector<AcceptedZone> found;

  void Test(const Triple& x) {
    const IndexingStructure& s = CurrentIndexingStructure;
    const float alpha = static_cast<float>(AngleFromSingleMetricG(s, r_[0], r_[1], r_[2], x[0], x[1], x[2]) * 180 / kPi);
    const float A = c_.ZoneAngle, t = c_.ZoneAngleTolerance;
    if (c_.AngleOn) {
      if (static_cast<float>(A - t) <= alpha && alpha <= static_cast<float>(A + t)) {
        if (!Consider(Reduced(x), alpha)) return;
      }
      const float lo = static_cast<float>(180 - A - t), hi = static_cast<float>(180 - A + t);
      const bool in = inclusive_ ? (lo <= alpha && alpha <= hi) : (lo < alpha && alpha < hi);
      if (in) Consider(Reduced(Neg(x)), 180 - alpha);
    } else if (c_.PlaneOn) {
      Consider(Reduced(x), alpha);
    }
  }

 private:
  // False when the candidate is done (its zone was found before).
  bool Consider(const Triple& z, double beta) {
    for (const AcceptedZone& f : found)
      if (f.Zone == z) return false;
    if (z == rr_ || z == Neg(rr_)) {
      found.push_back({z, beta, false, {}});
      return false;
    }
    Triple p{};
    if (!CommonZoneOf(r_[0], r_[1], r_[2], z[0], z[1], z[2], p)) return true;
    if (c_.PlaneOn) {
      if (p == c_.CommonPlane || p == Neg(c_.CommonPlane)) found.push_back({z, beta, true, c_.CommonPlane});
    } else {
      found.push_back({z, beta, true, p});
    }
    return true;
  }

  const ZoneCondition& c_;
  Triple r_, rr_;
  bool inclusive_;
};

}  // namespace

std::string ZoneConditionProblem(ZoneCondition& c, Triple& reference) {
  if (!c.CellComplete) return "First fill in cell parameters!";
  for (size_t n = 0; n < 3; ++n) {
    if (!IsCompleteInteger(c.ReferenceTexts[n])) return "First direction indices must be filled in completely and correctly";
    std::string warning;
    reference[n] = CalcIntNumberFromString(c.ReferenceTexts[n], warning);
  }
  if (IsZero(reference)) return "First direction indices must be filled in completely and correctly";
  if (!c.AngleOn && !c.PlaneOn) return "At least one filtering condition must be selected first (either angle or plane)";
  if (c.AngleOn && c.ZoneAngle == 0) return "First specify angle difference between zones for this filtering option";
  if (c.PlaneOn) {
    Triple& g = c.CommonPlane;
    if (IsZero(g)) return "First specify Miller indices for the common plane for this filtering option";
    if (!ZoneIsInPlane(CurrentIndexingStructure, reference[0], reference[1], reference[2], g[0], g[1], g[2]))
      return "Plane (" + I(g[0]) + " " + I(g[1]) + " " + I(g[2]) + ") does NOT contain the zone [" + I(reference[0]) +
             " " + I(reference[1]) + " " + I(reference[2]) + "]\r\nCorrect conditions";
    ReduceTriplet(g[0], g[1], g[2]);
  }
  return {};
}

std::vector<AcceptedZone> ListZonesForCondition(ZoneCondition& c, int16_t maxIndex, std::string& problem,
                                                const std::function<void()>& pump) {
  Triple r{};
  problem = ZoneConditionProblem(c, r);
  if (!problem.empty()) return {};
  CalcMetricMatrixSingle(CurrentIndexingStructure);
  ZoneTest test(c, r, false);
  Pump p(pump);
  const int n = std::max<int>(maxIndex, 0);
  for (int u = -n; u <= n; ++u)
    for (int v = -n; v <= n; ++v)
      for (int w = -n; w <= n; ++w) {
        if (u != 0 || v != 0 || w != 0)
          test.Test({static_cast<int16_t>(u), static_cast<int16_t>(v), static_cast<int16_t>(w)});
        p.Tick();
      }
  return std::move(test.found);
}

std::string ZoneListLine(const AcceptedZone& z) {
  std::string t = "[" + I(z.Zone[0]) + " " + I(z.Zone[1]) + " " + I(z.Zone[2]) + "]      " + FormatNumber(z.Angle, "##0.0");
  if (z.HasPlane)
    t += "        Common plane  (" + I(z.Plane[0]) + " " + I(z.Plane[1]) + " " + I(z.Plane[2]) + ")";
  return t;
}

std::vector<Triple> ReduceZonesByCondition(ZoneCondition& c, const std::vector<Triple>& zones,
                                           std::vector<size_t>& source, std::string& problem) {
  source.clear();
  Triple r{};
  problem = ZoneConditionProblem(c, r);
  if (!problem.empty()) return zones;
  CalcMetricMatrixSingle(CurrentIndexingStructure);
  ZoneTest test(c, r, true);
  std::vector<Triple> kept;
  for (size_t k = 0; k < zones.size(); ++k) {
    if (IsZero(zones[k])) continue;
    test.Test(zones[k]);
    while (kept.size() < test.found.size()) {
      kept.push_back(test.found[kept.size()].Zone);
      source.push_back(k);
    }
  }
  return kept;
}

std::string ShortestVectorsInZone(const Triple& zone, int16_t maxPlaneIndex, float dTolerance, char centring,
                                  const std::function<void()>& pump) {
  const IndexingStructure& s = CurrentIndexingStructure;
  CalcMetricMatrixSingle(CurrentIndexingStructure);
  struct Row {
    Triple hkl;
    float d;
  };
  std::vector<Row> rows{{{0, 0, 0}, 0.0f}};
  Pump p(pump);
  const int n = std::max<int>(maxPlaneIndex, 0);
  const int16_t pu = zone[0], pv = zone[1], pw = zone[2];
  for (int h = -n; h <= n; ++h)
    for (int k = -n; k <= n; ++k)
      for (int l = -n; l <= n; ++l) {
        p.Tick();
        if (h == 0 && k == 0 && l == 0) continue;
        const auto H = static_cast<int16_t>(h), K = static_cast<int16_t>(k), L = static_cast<int16_t>(l);
        if (!AllowedByCentring(centring, s.RhombohedralCellFlag, H, K, L)) continue;
        // A plane of the zone: h u + k v + l w = 0.
        if (h * pu + k * pv + l * pw != 0) continue;
        rows.push_back({{H, K, L}, static_cast<float>(dFromSingleInvMetricG(s, H, K, L))});
      }
  size_t g1 = 0;
  for (size_t i = 1; i < rows.size(); ++i)
    if (rows[i].d > rows[g1].d) g1 = i;
  size_t a = 0, b = 0;
  double angleA = 0, angleB = 0;
  // A right angle counts as acute, as the arc cosine of 0 gives exactly the bound.
  auto angleOf = [&](const Triple& y, const Triple& x) {
    const double th = AngleFromSingleInvMetricG(s, y[0], y[1], y[2], x[0], x[1], x[2]);
    return std::fabs(th - 1.570796326794895) < 1e-12 ? 1.570796326794895 : th;
  };
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto& x = rows[i].hkl;
    const auto& y = rows[g1].hkl;
    if (rows[i].d > rows[a].d && i != g1) {
      const double th = angleOf(y, x);
      if (th > 0 && th <= 1.570796326794895) {
        a = i;
        angleA = th * 180 / kPi;
      }
    } else if (rows[i].d > rows[b].d && i != g1) {
      const double th = angleOf(y, x);
      if (th > 1.570796326794895 && th < 3.14159265358979) {
        b = i;
        angleB = th * 180 / kPi;
      }
    }
  }
  const bool obtuse = static_cast<float>(rows[a].d * dTolerance / 100) > std::fabs(rows[b].d - rows[a].d);
  const size_t second = obtuse ? b : a;
  const double angle = obtuse ? angleB : angleA;
  auto plane = [&](size_t i) {
    const auto& t = rows[i].hkl;
    return "(" + I(t[0]) + " " + I(t[1]) + " " + I(t[2]) + ")";
  };
  return plane(g1) + "    d = " + FormatNumber(rows[g1].d, "###0.000") + "\r\n" + plane(second) + "     d = " +
         FormatNumber(rows[second].d, "###0.000") + "\r\nAngle = " + FormatNumber(angle, "##0.0");
}

}  // namespace qv
