// Known-truth fits generated over every background road (a net target; a polynomial, spline,
// Normal and log-Normal background held as fitted or refitted with the lines), started from
// 0.94 to 1.06 of the camera constant, as a phase analysis and as a peak decomposition, the
// camera constant varied. A fit ends at the truth (its camera constant within 1 %) or with a
// note that the calibration may be off, never with a clean "Status" further off; a phase is
// reported "not found" only where no better calibration may exist; and a fit started at the
// calibration ends where its own run from there ends: no search of the camera constant
// leaves it for a point that ends no clearly lower.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "FitFixture.h"
#include "support/ProgramState.h"
#include "fitting/FitDriver.h"
#include "fitting/FitState.h"
#include "fitting/PeakShapes.h"
#include "state/BackgroundState.h"
#include "state/DistributionState.h"
#include "state/ResultDocuments.h"

namespace qv {
namespace {

enum class Road { Net, HeldPoly, HeldSpline, HeldNormal, HeldLogNormal, VariedPoly, VariedSpline, VariedNormal,
                  VariedLogNormal };
const char* RoadName(Road r) {
  constexpr const char* names[] = {"net",          "held poly",     "held spline",   "held Normal",
                                   "held log-Normal", "varied poly", "varied spline", "varied Normal",
                                   "varied log-Normal"};
  return names[static_cast<int>(r)];
}

// The same numbers on every machine.
struct Numbers {
  uint64_t s;
  explicit Numbers(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double Uniform() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  }
  double Between(double a, double b) { return a + (b - a) * Uniform(); }
  double Gauss() {
    const double u = std::max(Uniform(), 1e-300), v = Uniform();
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * 3.14159265358979 * v);
  }
};

struct EndCase {
  int seed;
  Road road;
  bool phases;  // a phase analysis, else a peak decomposition
};
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << "seed " << c.seed << ", " << RoadName(c.road) << ", " << (c.phases ? "phase analysis" : "decomposition");
}

class EndFits : public test::FitTest {
 protected:
  static constexpr double kR = 0.05;  // the truth: 1/nm per channel
  void TearDown() override {
    BKGExistFlag = false;
    NBKGPoints = 0;
    BKGShape.clear();
    BKGLogNormalFlag = false;
    NDocuments = 0;
    FitEndWarning.clear();
    FitEndNotes.clear();
    FitTest::TearDown();
  }
  std::string Report() const { return NDocuments >= 1 ? DocumentWindows().Text(NDocuments) : std::string(); }

  // The case of `seed` on `road`, its camera constant `start` times the truth's: 1 to 3
  // phases of 4 to 9 lines each (channels 45 to 385, one width of 2 to 5 channels), of one
  // shape by the seed (Gaussian, Lorentzian, pseudo-Voigt), without noise, with Poisson noise,
  // or with Poisson noise on low counts; over 400 exp(-(x / 450)^2) where the target carries a
  // background, its points between channels 80 and 330 clear of the lines, fitted from channel
  // 40 to 390. Leaves the true scales.
  void Generate(const EndCase& c, double start) {
    Numbers g(static_cast<uint64_t>(c.seed));
    const int noise = c.seed % 3;
    const std::string shape = c.seed / 3 % 3 == 0 ? "Gaussian" : c.seed / 3 % 3 == 1 ? "Lorentzian" : "Pseudo-Voigt";
    const int phases = 1 + static_cast<int>(g.Uniform() * 3);
    const double width = g.Between(2.0, 5.0);
    std::vector<double> scales, all;
    std::vector<std::vector<std::pair<double, double>>> lines(static_cast<size_t>(phases));  // channel, intensity
    for (auto& phase : lines) {
      scales.push_back(g.Between(10, 40));
      const int n = 4 + static_cast<int>(g.Uniform() * 6);
      for (int j = 0; j < n; ++j) {
        const double at = g.Between(45, 385);
        phase.emplace_back(at, j == 0 ? 100 : g.Between(20, 90));
        all.push_back(at);
      }
    }
    std::vector<double> points;
    for (double clear : {3.0, 2.0, 1.0}) {
      points.clear();
      for (double x = 80; x <= 330; x += 1) {
        double d = 1e9;
        for (double l : all) d = std::min(d, std::fabs(x - l));
        if (d >= clear * width && (points.empty() || x - points.back() >= 25)) points.push_back(x);
      }
      if (points.size() >= 4) break;
    }
    const bool gross = c.road != Road::Net;
    const double counts = noise == 2 ? 0.4 : 1.0, background = noise == 2 ? 0.25 * counts : 1.0;
    std::vector<double> y(400);
    for (size_t i = 0; i < y.size(); ++i) {
      const double x = static_cast<double>(i + 1);
      double v = gross ? background * 400 * std::exp(-(x / 450) * (x / 450)) : 0;
      for (size_t p = 0; p < lines.size(); ++p)
        for (const auto& [at, intensity] : lines[p]) {
          const double a = counts * scales[p] * intensity;
          if (shape == "Gaussian") v += GaussP(a, at, width, x);
          else if (shape == "Lorentzian") v += LorentzP(a, at, width, x);
          else v += 0.5 * GaussP(a, at, width, x) + 0.5 * LorentzP(a, at, width, x);
        }
      if (noise > 0) v = std::max(0.0, std::round(v + std::sqrt(std::max(v, 0.0)) * g.Gauss()));
      y[i] = v;
    }
    Calibrate(kR / start);  // the camera constant goes as 1 / R_to_QConst
    Distribution(y, {});
    for (size_t p = 0; p < lines.size(); ++p) {
      std::vector<std::pair<double, double>> q;
      for (const auto& [at, intensity] : lines[p]) q.emplace_back(at * kR, intensity);
      AddMarker(std::string(1, static_cast<char>('A' + p)), q);
    }
    FittingStartChan = 40;
    FittingStopChan = 390;
    PhaseAnalysisOrStructureRefinementActiveFlag = c.phases;
    VaryAmplitudesFlag = !c.phases;
    PeakShapeDescription = shape;
    VaryWeigthOfGaussFlag = shape == "Pseudo-Voigt";
    if (gross) {
      GrossTarget(points);
      const int r = static_cast<int>(c.road);
      const int kind = r >= static_cast<int>(Road::VariedPoly) ? r - 4 : r;  // 1 poly, 2 spline, 3 Normal, 4 log-Normal
      BKGShape = kind == 2 ? "Spline" : kind == 3 ? "Normal" : kind == 4 ? "log-Normal" : "Polinomial";
      BKGLogNormalFlag = kind == 4;
      VaryBKGFlag = r >= static_cast<int>(Road::VariedPoly);
    }
    truthScales.clear();
    for (double s : scales) truthScales.push_back(counts * s);
  }
  std::vector<double> truthScales;
};
class CalibrationEnd : public EndFits, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CalibrationEnd, AtTheTruthOrSaysTheCalibrationMayBeOff) {
  for (int k = 0; k <= 6; ++k) {
    const double start = 0.94 + 0.02 * k;
    SCOPED_TRACE("start x " + std::to_string(start));
    TearDown();
    SetUp();
    plat.answerUnscripted = true;  // the note of background points on the lines where they start
    Generate(GetParam(), start);
    PerformPeakFit();
    ASSERT_FALSE(ErrorOccurred);
    ASSERT_TRUE(FitResultsExist);
    const double off = kR / R_to_QConst - 1;  // of the camera constant, from the truth
    const std::string report = Report();
    const bool said = plat.statusText.find("the calibration may be off") != std::string::npos ||
                      report.find("Note: The camera constant ended ") != std::string::npos;
    EXPECT_TRUE(std::fabs(off) <= 0.01 || said) << off << "\n" << plat.statusText << "\n" << report;
    EXPECT_FALSE(plat.statusText == "Status" && std::fabs(off) > 0.01) << off << "\n" << report;
    // A phase at scale 0 where a better calibration may exist is not called absent.
    if (CalibrationCheck.BetterMayExist) {
      EXPECT_EQ(report.find("not found"), std::string::npos) << report;
    }
    if (k == 3) {
      // Started at the calibration: the run from there is the result.
      EXPECT_FALSE(CalibrationCheck.Moved) << report;
      EXPECT_FALSE(FlatStart.Moved) << report;
      EXPECT_LE(std::fabs(off), 0.01) << report;
    }
  }
}

// Seed 6: noise-free pseudo-Voigt lines of three phases, where the run from a start off the
// calibration ends in a minimum of its own on every road, and the check of where it ended runs
// again from the truth's valley; seed 12: Lorentzian lines of two phases over a polynomial
// held, where, started at the calibration, a run of the check from elsewhere ends lower than
// the run from the calibration by less than a hundredth: the fit keeps its run and says that
// another calibration fits about as well (a fit that took any lower end would leave it).
std::vector<EndCase> Cases() {
  std::vector<EndCase> cases;
  for (int r = 0; r <= static_cast<int>(Road::VariedLogNormal); ++r)
    for (bool phases : {true, false}) cases.push_back({6, static_cast<Road>(r), phases});
  cases.push_back({12, Road::HeldPoly, false});
  return cases;
}
INSTANTIATE_TEST_SUITE_P(Roads, CalibrationEnd, ::testing::ValuesIn(Cases()));

// A fit refused because it cannot evaluate its start (here a figure of merit it does not
// know) leaves every store of the work as it was: the start estimates, the background
// refitted before it and the calibration.
TEST_F(EndFits, AFitThatCannotEvaluateItsStartLeavesTheWork) {
  plat.answerUnscripted = true;
  Generate({0, Road::VariedNormal, false}, 0.97);
  FitCriterionName = "no such criterion";
  const std::string before = test::WorkStoresBut();
  PerformPeakFit();
  EXPECT_TRUE(plat.SawMessage("The fit could not evaluate its start"));
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(test::StoreTextDifferences(test::WorkStoresBut(), before), "");
}

// The generated table: the data of seeds 0 to 19 (1 to 3 phases, each shape, each noise) on
// every road, a phase analysis or a decomposition by turns, each started at a camera constant
// the seed and the road draw from 0.94 to 1.06 of the truth or exactly at it, and the rows
// below that ended off the truth unflagged. Every fit runs
// to a result without a message for the developer (the width estimate of a strong line whose
// window passes the last channel said "Subscript out of range"; a Normal or log-Normal
// background refitted with the lines could not evaluate its start where the lines' start
// areas, or a step of the scale solve, lowered the points to 0); it ends at the truth or says
// that the calibration may be off, never with a clean "Status" further off, and one started
// at the calibration ends there; no present phase is called absent; a camera constant named
// in a note lies within the 10 % the fit searches.
struct GeneratedCase {
  EndCase c;
  double start;
};
void PrintTo(const GeneratedCase& g, std::ostream* os) {
  PrintTo(g.c, os);
  *os << ", started at " << g.start << " of the camera constant";
}
std::vector<GeneratedCase> Generated() {
  std::vector<GeneratedCase> cases;
  for (int seed = 0; seed < 20; ++seed)
    for (int r = 0; r <= static_cast<int>(Road::VariedLogNormal); ++r) {
      const int k = (5 * seed + 7 * r) % 14;
      cases.push_back({{seed, static_cast<Road>(r), (seed + r) % 2 == 1}, k == 13 ? 1.0 : 0.94 + 0.01 * k});
    }
  // Fits whose first run ends in a valley of lines widened over data they miss (Lorentz
  // widths of 35 channels where the truth's are a few): the check that held the widths at
  // the result's saw no lower valley and kept ends 1.4 to 4.8 % off with an ordinary note.
  // Seeds 12 and 14: a decomposition on a varied log-Normal background; seed 22 (Lorentzian
  // lines, Poisson noise): both analyses on a varied spline.
  cases.push_back({{12, Road::VariedLogNormal, false}, 0.94});
  cases.push_back({{14, Road::VariedLogNormal, false}, 0.98});
  cases.push_back({{22, Road::VariedSpline, true}, 0.96});
  cases.push_back({{22, Road::VariedSpline, false}, 0.96});
  return cases;
}
class GeneratedEnd : public EndFits, public ::testing::WithParamInterface<GeneratedCase> {};
TEST_P(GeneratedEnd, EndsAtTheTruthOrSaysTheCalibrationMayBeOff) {
  const GeneratedCase& g = GetParam();
  plat.answerUnscripted = true;  // the note of background points on the lines where they start
  Generate(g.c, g.start);
  PerformPeakFit();
  for (const std::string& m : plat.messages) {
    EXPECT_EQ(m.find("Error in"), std::string::npos) << m;
    EXPECT_EQ(m.find("Inform Program Developer"), std::string::npos) << m;
  }
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);
  const double off = kR / R_to_QConst - 1;
  const std::string report = Report();
  const bool said = plat.statusText.find("the calibration may be off") != std::string::npos ||
                    report.find("Note: The camera constant ended ") != std::string::npos;
  EXPECT_TRUE(std::fabs(off) <= 0.01 || said) << off << "\n" << plat.statusText << "\n" << report;
  EXPECT_FALSE(plat.statusText == "Status" && std::fabs(off) > 0.01) << off << "\n" << report;
  if (g.start == 1.0) {
    EXPECT_LE(std::fabs(off), 0.01) << report;
  }
  EXPECT_EQ(report.find("not found"), std::string::npos) << report;
  // The background drawn is the one the fit held or refitted: a spline keeps the heights of
  // its end points beyond them, over the whole fitting interval.
  if (BKGShape == "Spline" && FitTargetHasBackgroundFlag && NBKGPoints >= 2) {
    const long first = std::lround(BKGPointsX(1)), last = std::lround(BKGPointsX(NBKGPoints));
    for (long ch = FittingStartChan; ch <= FittingStopChan; ++ch) {
      if (ch > first && ch < last) continue;
      EXPECT_DOUBLE_EQ(BKGFitted(ch), BKGFitted(ch <= first ? first : last)) << "channel " << ch;
    }
  }
  // Where a better calibration may be, and where a run of the check started.
  for (const std::string lead : {"figure of merit at the camera constant ", "started from the camera constant "})
    for (size_t at = report.find(lead); at != std::string::npos; at = report.find(lead, at + 1)) {
      const double percent = std::atof(report.c_str() + at + lead.size());
      EXPECT_LE(std::fabs(percent), 10.0 + 1e-9) << report.substr(at, 80);
    }
}
INSTANTIATE_TEST_SUITE_P(Generated, GeneratedEnd, ::testing::ValuesIn(Generated()));

}  // namespace
}  // namespace qv
