// Peak shapes, the downhill simplex, the phase scales and the guards of the objective.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "FitFixture.h"
#include "background/BackgroundRefit.h"
#include "fitting/FitDriver.h"
#include "fitting/FitSupport.h"
#include "fitting/QuantifyCommands.h"
#include "state/OptionsState.h"
#include "state/ProjectState.h"
#include "fitting/MeasuredArray.h"
#include "fitting/Objective.h"
#include "fitting/PeakShapes.h"
#include "fitting/PhaseProfiles.h"
#include "fitting/Quantification.h"
#include "fitting/StartEstimates.h"
#include "phases/MarkerSet.h"
#include "phases/ModelledDistribution.h"
#include "support/ProgramState.h"

namespace qv {
namespace {

using test::FitTest;

TEST(PeakShapes, ValuesAreasAndWidthsAgainstQuadrature) {
  EXPECT_NEAR(GaussP(1, 0, 2, 1), 0.2419707, 5e-8);
  EXPECT_NEAR(LorentzP(1, 0, 2, 1), 1 / (2 * M_PI), 1e-14);
  EXPECT_EQ(GaussP(1, 0, 0, 0), 0.0);
  EXPECT_EQ(GaussP(1, 0, -1, 0), 0.0);
  // Areas by scipy.integrate.quad, widths at half maximum by brentq.
  std::ifstream in(test::FitDataPath("shapes.txt"));
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string f;
    double A, x0, w, area, fwhm;
    s >> f >> A >> x0 >> w >> area >> fwhm;
    auto P = [&](double x) { return f == "gauss" ? GaussP(A, x0, w, x) : LorentzP(A, x0, w, x); };
    // The area summed over a fine grid (Lorentzian tails added analytically).
    double sum = 0;
    const double h = w / 400, reach = 60 * w;
    for (double x = x0 - reach; x <= x0 + reach; x += h) sum += P(x) * h;
    if (f == "lorentz") sum += 2 * (A / M_PI) * std::atan(w / (2 * reach));
    EXPECT_NEAR(sum, area, 2e-4 * area) << line;
    const double top = P(x0);
    double lo = x0, hi = x0 + 10 * w;
    for (int i = 0; i < 200; ++i) {
      const double mid = (lo + hi) / 2;
      (P(mid) > top / 2 ? lo : hi) = mid;
    }
    EXPECT_NEAR(2 * (lo - x0), fwhm, 1e-9) << line;
    ++cases;
  }
  EXPECT_EQ(cases, 4);
}

// The simplex on a test function, against scipy.optimize.fmin.
class SimplexMinimum : public FitTest {
 protected:
  void Start(const std::vector<double>& x, const std::function<double(const VbArray<double>&)>& f) {
    const long n = static_cast<long>(x.size());
    NInp = static_cast<int16_t>(n);
    Simplex.ReDim(1, n + 1, 1, n);
    SimplexValues.ReDim(1, n + 1);
    for (long v = 1; v <= n + 1; ++v)
      for (long j = 1; j <= n; ++j) Simplex(v, j) = x[size_t(j - 1)] + (v == j + 1 ? 0.5 : 0.0);
    SimplexObjective = [f](VbArray<double>& p) { return f(p); };
    SimplexVertexOutside.clear();
    VbArray<double> p(1, n);
    for (long v = 1; v <= n + 1; ++v) {
      for (long j = 1; j <= n; ++j) p(j) = Simplex(v, j);
      SimplexValues(v) = f(p);
    }
  }
  std::vector<double> Best() {
    VbArray<double> b;
    NFitParameters = NInp;
    SetupInp(b);
    return std::vector<double>(b.Data(), b.Data() + b.Size());
  }
};

TEST_F(SimplexMinimum, FindsTheMinimaOfScipyFmin) {
  std::ifstream in(test::FitDataPath("fmin.txt"));
  std::string line;
  std::map<std::string, std::vector<double>> ref;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string name;
    s >> name;
    double v;
    while (s >> v) ref[name].push_back(v);
  }
  ASSERT_EQ(ref.size(), 2u);
  // Rosenbrock's minimum value is 0, where a relative spread never gets small: the
  // absolute floor of the spread test ends the run converged, at the minimum.
  FTOL = 1e-14;
  MaxIterations = 5000;
  Start({-1.2, 1.0}, [](const VbArray<double>& p) {
    return (1 - p(1)) * (1 - p(1)) + 100 * (p(2) - p(1) * p(1)) * (p(2) - p(1) * p(1));
  });
  Amoeba();
  EXPECT_EQ(LastSimplexEnd, SimplexEnd::Converged);
  EXPECT_LT(SimplexIterations, MaxIterations);
  auto b = Best();
  EXPECT_NEAR(b[0], ref["rosenbrock"][0], 1e-4);
  EXPECT_NEAR(b[1], ref["rosenbrock"][1], 1e-4);
  Start({0, 0, 0}, [](const VbArray<double>& p) {
    return (p(1) - 3) * (p(1) - 3) + 2 * (p(2) + 1) * (p(2) + 1) + 0.5 * (p(3) - 0.25) * (p(3) - 0.25) + 1;
  });
  Amoeba();
  EXPECT_EQ(LastSimplexEnd, SimplexEnd::Converged);
  b = Best();
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(b[size_t(j)], ref["bowl"][size_t(j)], 1e-5);
  EXPECT_LE(SimplexIterations, MaxIterations);
}

TEST_F(SimplexMinimum, StopsAtTheLimitTheTolerancesAndTheCancel) {
  auto bowl = [](const VbArray<double>& p) { return (p(1) - 3) * (p(1) - 3) + 1; };
  // A start whose spread already meets the tolerance: no iteration.
  FTOL = 10;
  Start({0}, bowl);
  Amoeba();
  EXPECT_EQ(SimplexIterations, 0);
  // The iteration limit (a tolerance no spread meets).
  FTOL = -1;
  MaxIterations = 7;
  Start({0}, bowl);
  Amoeba();
  EXPECT_EQ(SimplexIterations, 7);
  EXPECT_EQ(LastSimplexEnd, SimplexEnd::IterationLimit);
  // A click on "Cancel" during the run.
  MaxIterations = 1000;
  Start({0}, bowl);
  int events = 0;
  plat.onDoEvents = [&events] {
    if (++events == 3) UserAbort = true;
  };
  Amoeba();
  EXPECT_EQ(SimplexIterations, 3);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(LastSimplexEnd, SimplexEnd::Cancelled);
  plat.onDoEvents = nullptr;
  UserAbort = false;
}

TEST_F(SimplexMinimum, FailedEvaluationsNeverWin) {
  // Every trial point left of 2 fails; the minimum of the rest lies at 2.
  FTOL = 1e-12;
  Start({4, }, [](const VbArray<double>& p) { return p(1) < 2 ? kFailedEvaluation : (p(1) - 1) * (p(1) - 1); });
  Amoeba();
  const auto b = Best();
  EXPECT_GE(b[0], 2.0);
  EXPECT_NEAR(b[0], 2.0, 1e-3);
  EXPECT_LT(SimplexValues(BestVertexIndex), 1.01);
}

// A width whose trial values at or below 0 are replaced by one width (as the decoder does):
// from 8.98 and 13.47 the expansion lands at 0, where the replacement fits better than the
// start; scored as it comes out, the simplex would settle among the replaced points. Scored
// as outside, it comes back and finds the minimum at 4.
TEST_F(SimplexMinimum, PointsOutsideTheDomainDoNotHoldTheSimplex) {
  FTOL = 1e-12;
  const auto width = [](const VbArray<double>& p) {
    double w = p(1);
    if (!(w > 0)) {
      DecodedDomainExcess += 1e-9 - w / 5;
      w = 5;
    }
    return (w - 4) * (w - 4) + 1;
  };
  Start({8.98}, width);
  Simplex(2, 1) = 13.47;
  SimplexValues(2) = (13.47 - 4) * (13.47 - 4) + 1;
  Amoeba();
  EXPECT_EQ(LastSimplexEnd, SimplexEnd::Converged);
  EXPECT_NEAR(Best()[0], 4.0, 1e-4);
  // The score of a point outside: above the worst vertex inside, growing with the distance.
  EXPECT_GT(ScoreOutside(2.0, 1e-9), 2.0);
  EXPECT_GT(ScoreOutside(2.0, 0.5), ScoreOutside(2.0, 0.1));
  EXPECT_GT(ScoreOutside(0.0, 1e-9), 0.0);
  EXPECT_EQ(ScoreOutside(kFailedEvaluation, 1), kFailedEvaluation);
}

TEST_F(SimplexMinimum, LimitsClampTrialPointsAndTooManyParametersAreRefused) {
  // x runs into its upper limit 1 while y still moves: every trial point is clamped.
  EnableLimitSettingFlag = true;
  FTOL = 1e-12;
  double largest = -1e9;
  Start({0, 2}, [&largest](const VbArray<double>& p) {
    largest = std::max(largest, p(1));
    return -p(1) + p(2) * p(2);
  });
  InpLowerLimits.ReDim(1, 2);
  InpUpperLimits.ReDim(1, 2);
  InpLowerLimits(1) = -100;
  InpUpperLimits(1) = 1;
  InpLowerLimits(2) = -100;
  InpUpperLimits(2) = 100;
  AmoebaWithLimits();
  EXPECT_NE(LastSimplexEnd, SimplexEnd::Failed);
  EXPECT_EQ(Best()[0], 1.0);
  EXPECT_LE(largest, 1.0);
  // Over 303 parameters: refused before the run.
  NInp = 304;
  SimplexObjective = nullptr;
  plat.AnswerMsgBox(MsgResult::OK, "at most 303");
  Amoeba();
  EXPECT_EQ(LastSimplexEnd, SimplexEnd::Failed);
  EXPECT_TRUE(ErrorOccurred);
}

// The phase scales of a measurement made of two phases' unit profiles.
class PhaseScales : public FitTest {};

TEST_F(PhaseScales, TwoPhasesGiveTheirScalesAndAmounts) {
  Calibrate(0.05);
  std::vector<double> y(300, 0.0);
  Distribution(y, {});
  AddMarker("A", {{3.0, 100}, {6.0, 40}, {9.0, 70}}, 50, 1000);
  AddMarker("B", {{4.5, 100}, {7.5, 55}}, 80, 3000);
  PeakShapeDescription = "Pseudo-Voigt";
  FittingStartChan = 20;
  FittingStopChan = 250;
  for (int16_t p = 1; p <= 2; ++p) {
    InitIncludePeakFlagFromMarker(p);
    MarkerRecord& m = Markers(p);
    for (long j = 1; j <= m.DIndexMax; ++j) {
      m.WGauss(j) = 5;
      m.WLorentz(j) = 6;
      m.GaussFractionPV(j) = 0.4;
    }
  }
  QuantificationSetupFlag = true;
  CalculateModelledDistribution(false);
  for (long c = 1; c <= Rdim; ++c)
    FitMeasuredArray(c) = 2 * PartialModelledDistributions(1, c) + 3 * PartialModelledDistributions(2, c);
  for (int evaluation = 0; evaluation < 3; ++evaluation) {
    CalculateNormalizingFactorsForPhases();
    EXPECT_FALSE(ErrorOccurred);
    EXPECT_NEAR(Markers(1).WilsonWeight, 2, 1e-5);
    EXPECT_NEAR(Markers(2).WilsonWeight, 3, 1e-5);
  }
  const double a1 = 2.0 / 1000 * 50, a2 = 3.0 / 3000 * 80;
  EXPECT_NEAR(Markers(1).RelativeAmount, a1 / (a1 + a2), 1e-6);
  EXPECT_NEAR(Markers(2).RelativeAmount, a2 / (a1 + a2), 1e-6);
  UpdateAmplitudesWithNormalizingFactors();
  EXPECT_NEAR(Markers(2).APseudoVoigt(2), 55 * 3, 1e-3);
  EXPECT_NEAR(Markers(2).AGauss(2), 0.4 * 55 * 3, 1e-3);
  QuantificationSetupFlag = false;
}

// A phase whose scale solves to zero or below is absent from that evaluation: it gets 0,
// whatever an earlier evaluation left, and the other phases are solved without it.
TEST_F(PhaseScales, APhaseSolvedBelowZeroGetsZeroAndTheOthersAreSolvedWithoutIt) {
  struct Case {
    std::vector<double> made;      // scales the measurement is made of, phases A, B, C
    std::vector<double> expected;  // the solved scales
  };
  const Case cases[] = {
      {{2, -0.5, 3}, {2, 0, 3}},
      {{2, 0, 3}, {2, 0, 3}},
      {{-1, -0.5, 4}, {0, 0, 4}},
      {{-2}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.made));
    MultiClear();
    NMarkers = 0;
    NMarkerStructureNames = 0;
    Calibrate(0.05);
    Distribution(std::vector<double>(300, 0.0), {});
    // Narrow Gaussian lines 30 channels apart: the profiles do not overlap.
    const std::vector<std::vector<std::pair<double, double>>> lines = {
        {{3.0, 100}, {6.0, 40}, {9.0, 70}}, {{4.5, 100}, {7.5, 55}}, {{10.5, 100}, {12.0, 30}}};
    for (size_t p = 0; p < c.made.size(); ++p) AddMarker(std::string(1, char('A' + p)), lines[p], 50, 1000);
    PeakShapeDescription = "Gaussian";
    FittingStartChan = 20;
    FittingStopChan = 280;
    for (int16_t p = 1; p <= NMarkers; ++p) {
      InitIncludePeakFlagFromMarker(p);
      for (long j = 1; j <= Markers(p).DIndexMax; ++j) Markers(p).WGauss(j) = 5;
      Markers(p).WilsonWeight = 0.0374f;  // what some earlier evaluation left
    }
    QuantificationSetupFlag = true;
    CalculateModelledDistribution(false);
    for (long ch = 1; ch <= Rdim; ++ch) {
      double y = 0;
      for (int16_t p = 1; p <= NMarkers; ++p) y += c.made[size_t(p - 1)] * PartialModelledDistributions(p, ch);
      FitMeasuredArray(ch) = y;
    }
    CalculateNormalizingFactorsForPhases();
    QuantificationSetupFlag = false;
    EXPECT_FALSE(ErrorOccurred);
    float amounts = 0;
    bool found = false;
    for (int16_t p = 1; p <= NMarkers; ++p) {
      EXPECT_NEAR(Markers(p).WilsonWeight, c.expected[size_t(p - 1)], 1e-5) << "phase " << p;
      EXPECT_EQ(Markers(p).weight, Markers(p).WilsonWeight);
      if (Markers(p).WilsonWeight == 0) {
        EXPECT_EQ(Markers(p).RelativeAmount, 0) << "phase " << p;
      }
      amounts += Markers(p).RelativeAmount;
      found = found || Markers(p).WilsonWeight > 0;
    }
    // The amounts of the phases found sum to 1; a lone phase not found has amount 0.
    EXPECT_NEAR(amounts, found ? 1 : 0, 1e-6);
  }
}

TEST_F(PhaseScales, StrongLineAndWeightRules) {
  Calibrate(0.05);
  std::vector<double> y(300, 10.0);
  Distribution(y, {});
  AddMarker("A", {{3.0, 99.98}, {6.0, 99.995}, {9.0, 100}});
  SetupWeightOfPhaseWithoutWilson(1);
  EXPECT_EQ(Markers(1).StrongLine, 2);
  EXPECT_DOUBLE_EQ(Markers(1).weight, 10.0 / 100);
  // The background equals the measurement there: weight 1 with the message.
  FitTargetHasBackgroundFlag = true;
  for (long i = 1; i <= Rdim; ++i) BKGFitted(i) = 10;
  plat.AnswerMsgBox(MsgResult::OK, "No line with 100% intensity");
  SetupWeightOfPhaseWithoutWilson(1);
  EXPECT_EQ(Markers(1).weight, 1);
}

// Guards of the objective and of the services around it.
class FitGuards : public FitTest {
 protected:
  void SetUp() override {
    FitTest::SetUp();
    Prepare();
  }
  void Prepare() {
    ResetFitOptions();
    Calibrate(0.05);
    std::vector<double> y(200, 5.0);
    Distribution(y, {});
    AddMarker("A", {{3.0, 100}, {5.0, 50}});
    FittingStartChan = 10;
    FittingStopChan = 150;
    KeepAllPositionsFixedFlag = true;
  }
};

TEST_F(FitGuards, AFailedEvaluationIsTheLargestValueAndSaidOncePerFit) {
  FitCriterionName = "nonsense";
  sqDf = 10;
  NFitParameters = 0;
  VbArray<double> v(1, 1);
  ResetOncePerFitMessages();
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected value for");
  EXPECT_EQ(FUNK(v), kFailedEvaluation);
  EXPECT_TRUE(ErrorOccurred);
  ErrorOccurred = false;
  EXPECT_EQ(FUNK(v), kFailedEvaluation);  // no second message
  FitCriterionName = "Eps-pattern";
  sqDf = 0;
  plat.AnswerMsgBox(MsgResult::OK, "Illegal value for sqDf");
  EXPECT_EQ(FUNK(v), kFailedEvaluation);
  // A decoder that reads a different number of entries than the build made.
  sqDf = 10;
  NFitParameters = 3;
  plat.AnswerMsgBox(MsgResult::OK, "were decoded");
  EXPECT_EQ(FUNK(v), kFailedEvaluation);
}

TEST_F(FitGuards, AnUnknownBackgroundShapeRefusesTheModel) {
  FitTargetHasBackgroundFlag = true;
  BKGShape = "Wavy";
  sqDf = 10;
  NFitParameters = 0;
  VbArray<double> v(1, 1);
  ResetOncePerFitMessages();
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected BKG-shape >>Wavy<<");
  EXPECT_EQ(FUNK(v), kFailedEvaluation);
  BKGShape = "";
}

TEST_F(FitGuards, MeasuredArrayAndBackgroundPoints) {
  // A compare memory shorter than the distribution: its channels, then zeros.
  NCompareMemories = 2;
  NPointsInMemory(2) = 50;
  CompareX.ReDim(1, 200, 1, 5);
  CompareI.ReDim(1, 200, 1, 5);
  for (long i = 1; i <= 50; ++i) {
    CompareX(i, 2) = QAxis(i);
    CompareI(i, 2) = 7;
  }
  MemoryMax(2) = 7;
  for (long i = 1; i <= Rdim; ++i) FitMeasuredArray(i) = 99;
  FitTo = "Memory 2";
  FitToMemoryNumber = 2;
  plat.AnswerMsgBox(MsgResult::OK, "Standard deviations has not yet calculated for Memory 2");
  FillupMeasuredArray();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(FitMeasuredArray(50), 7);
  EXPECT_EQ(FitMeasuredArray(51), 0);
  EXPECT_TRUE(FitTargetHasBackgroundFlag);
  // A background point beyond the last channel ends the list before it.
  NBKGPoints = 3;
  BKGPointsX.ReDim(1, 3);
  BKGPointsY.ReDim(1, 3);
  BKGPointsX(1) = 100;
  BKGPointsX(2) = 900;
  BKGPointsX(3) = 1200;
  BKGSource = "Net";
  UpdateBkgY();
  EXPECT_EQ(NBKGPoints, 1);
  MemoryMax(2) = 0;
  NPointsInMemory(2) = 0;
  NCompareMemories = 0;
  CompareX.Erase();
  CompareI.Erase();
}

// A new fit target that is a compare memory over Q values of its own gives the background
// points its value at their own Q (the first point whose Q was not below was up to a point
// off); one that meets no channel leaves the heights, with the reason.
TEST_F(FitGuards, BackgroundPointsTakeAMemoryAtTheirQ) {
  NCompareMemories = 2;
  NPointsInMemory(2) = 100;
  CompareX.ReDim(1, 200, 1, 5);
  CompareI.ReDim(1, 200, 1, 5);
  for (long j = 1; j <= 100; ++j) {
    CompareX(j, 2) = 1.2 * QAxis(j);
    CompareI(j, 2) = static_cast<double>(j);  // the memory is Q / (1.2 R_to_QConst)
  }
  NBKGPoints = 3;
  BKGPointsX.ReDim(1, 3);
  BKGPointsY.ReDim(1, 3);
  BKGPointsX(1) = 30;
  BKGPointsX(2) = 61;
  BKGPointsX(3) = 90.6;
  BKGSource = "Memory 2";
  UpdateBkgY();
  EXPECT_FALSE(ErrorOccurred);
  for (long i = 1; i <= 3; ++i) EXPECT_NEAR(BKGPointsY(i), BKGPointsX(i) / 1.2, 1e-9) << i;

  for (long j = 1; j <= 100; ++j) CompareX(j, 2) = 1000 + static_cast<double>(j);
  plat.AnswerMsgBox(MsgResult::OK, "they have no Q in common. The heights of the background points are left as they were.");
  UpdateBkgY();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_NEAR(BKGPointsY(2), 61 / 1.2, 1e-9);
  NPointsInMemory(2) = 0;
  NCompareMemories = 0;
  CompareX.Erase();
  CompareI.Erase();
}

TEST_F(FitGuards, StartEstimatesFillEveryLimitTable) {
  EnableLimitSettingFlag = true;
  EnsureFitLimitArrays();
  SetupWeightOfPhaseWithWilson(1);
  StrongLineWidth(1) = 6;
  InitAllPeaksFromMarkerUsingFormulaOrSzig(1);
  EXPECT_EQ(AGaussLowerLimits(1, 2), MinPeakAmpl);
  EXPECT_EQ(AGaussUpperLimits(1, 2), 1e38);
  EXPECT_EQ(GaussWidthLowerLimits(1, 2), MinPeakWidth);
  EXPECT_EQ(GaussWidthUpperLimits(1, 2), MaxPeakWidth);
  EXPECT_EQ(ALorentzUpperLimits(1, 1), 1e38);
  // A zero intensity starts with the fallback areas, split by the Gauss weight.
  Markers(1).Intensity(2) = 0;
  WeightOfGauss(1) = 0.5;
  InitAllPeaksFromMarkerUsingFormulaOrSzig(1);
  EXPECT_EQ(Markers(1).APseudoVoigt(2), 5.0);
  EXPECT_EQ(Markers(1).AGauss(2), 2.5);
  EXPECT_EQ(Markers(1).ALorentz(2), 2.5);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

class QuantifyCommand : public test::FitTest {
 protected:
  void SetUp() override {
    FitTest::SetUp();
    Prepare();
  }
  void Prepare() {
    ResetFitOptions();
    Calibrate(0.05);
    std::vector<double> y(200, 5.0);
    Distribution(y, {});
    NBKGPoints = 2;
    FittingStartChan = 10;
    FittingStopChan = 150;
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    VaryAmplitudesFlag = false;
    Drive_structure.clear();
    Path_structure = TempDir();
  }
  void TearDown() override {
    NBKGPoints = 0;
    FitTest::TearDown();
  }
};

TEST_F(QuantifyCommand, StructureNamesAndEmptyFilesAreHandledSafely) {
  // A structure name that would leave the structure folder is refused.
  AddMarker("../outside", {{3.0, 100}});
  plat.AnswerMsgBox(MsgResult::OK, "is not a plain file name");
  mnuQuantifyFit_Click();
  EXPECT_FALSE(QuantificationSetupFlag);
  EXPECT_FALSE(FitRunningFlag);
  // An empty structure file: the user is asked to locate the structure; the file stays.
  MultiClear();
  NMarkers = 0;
  NMarkerStructureNames = 0;
  AddMarker("Empty", {{3.0, 100}});
  const std::string empty = TempDir() + "Empty.str";
  { std::ofstream(empty).flush(); }
  plat.AnswerMsgBox(MsgResult::OK, "Structure NOT found at path:");
  plat.CancelFile();
  plat.answerUnscripted = true;  // the structure reader's own note on the cancelled dialog
  mnuQuantifyFit_Click();
  plat.answerUnscripted = false;
  EXPECT_TRUE(std::filesystem::exists(empty));
  EXPECT_TRUE(plat.SawMessage("An error accured during loading attempt of structure. Aborted"));
  EXPECT_FALSE(QuantificationSetupFlag);
}

// What Fit, Continue and the fit driver refuse, each with its message; a refusal starts no
// fit, leaves no result and clears the set-up flag.
TEST_F(QuantifyCommand, RefusalsOfFitContinueAndTheDriver) {
  enum Road { Fit, Continue, Driver, DriverContinued };
  struct Case {
    const char* name;
    Road road;
    std::function<void()> setup;
    const char* message;
    bool error;
  };
  const std::vector<Case> cases = {
      {"Fit: phase analysis without a phase", Fit, [] {},
       "No valid phase is available. Pattern analysis or Structure analyis need phases.\r\nDefine phases by menu "
       ">>Marker<< / >>Show more Markers<<",
       false},
      {"Fit: one background point", Fit,
       [] {
         AddMarker("A", {{3.0, 100}});
         NBKGPoints = 1;
       },
       "No Background points are specified. Both Peak decomposition and Structure analysis need BKG.\r\nPlease "
       "select them (menu and double-clicks",
       false},
      {"Fit: an empty fitting window", Fit,
       [] {
         AddMarker("A", {{3.0, 100}});
         FittingStartChan = FittingStopChan = 80;
       },
       "No valid fitting limits are specified.\r\nSelect menu then double-click on limit-points", false},
      {"Fit: thermal terms in a decomposition, answered No", Fit,
       [] {
         PhaseAnalysisOrStructureRefinementActiveFlag = false;
         VaryAmplitudesFlag = true;
         VaryDWFlag = true;
       },
       "It is NOT recommended to try to vary temperature factors during Pattern decomposition\r\nDo you want to "
       "continue ?",
       false},
      {"Fit: a phase from a marker file", Fit,
       [] {
         AddMarker("A", {{3.0, 100}});
         Markers(1).Source = "EDM";
       },
       "For phase analysis or structure refinement only Marker-type >>OnTheFly<< is acceptable. Please reselect "
       "Markers",
       true},
      {"Continue: no phase, even in a decomposition", Continue, [] { PhaseAnalysisOrStructureRefinementActiveFlag = false; },
       "No valid phase is available. Pattern analysis or Structure analyis need phases.\r\nDefine phases by menu "
       ">>Marker<< / >>Show more Markers<<",
       false},
      {"Continue: one background point", Continue,
       [] {
         AddMarker("A", {{3.0, 100}});
         NBKGPoints = 1;
       },
       "No Background points are specified. Both Peak decomposition and Structure analysis need BKG.\r\nPlease "
       "select them (menu and double-clicks",
       false},
      {"Continue: start after stop", Continue,
       [] {
         AddMarker("A", {{3.0, 100}});
         FittingStartChan = 150;
         FittingStopChan = 10;
       },
       "Invalid Fit-limits\r\nPlease correct (menu and double-click)", true},
      {"Continue: a phase from a marker file", Continue,
       [] {
         AddMarker("A", {{3.0, 100}});
         Markers(1).Source = "EDM";
         IntensityFromStructureFlag = false;
       },
       "For phase analysis or structure refinement only Marker-type >>OnTheFly<< is acceptable. Please reselect "
       "Markers and then menu >>Quantify Peaks<< / >>Fit (with paramters specified in Options)<<",
       false},
      {"driver: a background fitted to another distribution", Driver,
       [] {
         FitTo = "Gross";
         BKGSource = "Gross from Corrected";
       },
       "Contradiction\r\nBackground was fitted to Gross from Corrected\r\nwhile you requested fitting peaks to Gross",
       false},
      {"driver: a window without counts", Driver,
       [] {
         AddMarker("A", {{3.0, 100}});
         for (long c = 1; c <= Rdim; ++c) Net(c) = 0;
       },
       "The fitting interval (channels 10 to 150) of Net holds no counts: every measured value in it is 0.", true},
      {"driver: nothing to fit", Driver, [] { IncludeManualPeaksFlag = IncludeAmorphousFlag = false; },
       "No Markers are selected. First select menu >>Marker<< / >>Show more Markers<<", false},
      {"driver: more parameters than channels", DriverContinued,
       [] {
         // Three lines in a window of three channels: camera constant, three amplitudes, a width.
         PhaseAnalysisOrStructureRefinementActiveFlag = false;
         VaryAmplitudesFlag = true;
         PeakShapeDescription = "Gaussian";
         AddMarker("A", {{0.525, 100}, {0.55, 50}, {0.575, 30}});
         for (long j = 1; j <= 3; ++j) Markers(1).AGauss(j) = Markers(1).APseudoVoigt(j) = 10, Markers(1).WGauss(j) = 2;
         Markers(1).StrongLine = 1;
         FittingStartChan = 10;
         FittingStopChan = 12;
       },
       "Error in PerformPeakFit: Illegal value for Degree of Freedom = -2\r\nCheck limit of fitting", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MultiClear();
    NMarkers = 0;
    NMarkerStructureNames = 0;
    Prepare();
    ProjectChanged = false;
    c.setup();
    plat.messages.clear();
    plat.AnswerMsgBox(c.road == Fit && std::string(c.message).find("Do you want") != std::string::npos ? MsgResult::No
                                                                                                     : MsgResult::OK,
                      c.message);
    switch (c.road) {
      case Fit: mnuQuantifyFit_Click(); break;
      case Continue: mnuQuantifyContinue_Click(); break;
      case Driver: QuantifyContinueFlag = false; PerformPeakFit(); break;
      case DriverContinued: QuantifyContinueFlag = true; PerformPeakFit(); break;
    }
    EXPECT_EQ(plat.messages.size(), 1u);
    EXPECT_EQ(ErrorOccurred, c.error);
    EXPECT_FALSE(FitResultsExist);
    EXPECT_FALSE(FitRunningFlag);
    EXPECT_FALSE(QuantificationSetupFlag);
    if (c.road == Driver && std::string(c.message).rfind("Contradiction", 0) == 0) {
      EXPECT_FALSE(ProjectChanged);
    }
    VaryDWFlag = false;
    IncludeManualPeaksFlag = IncludeAmorphousFlag = false;
  }
}

// A fit target that is neither the distribution the background was fitted to nor "Net" is
// refused by Fit and Continue before they prepare anything: the one message of the refusal,
// and every store as it was. Fit prepared its phases first (reloading each structure, and
// asking for one it could not find) and Continue recalculated markers made for another kind of
// distribution, and both kept what they had changed, as the fit's own refusal was taken for
// a fit that ran.
TEST_F(QuantifyCommand, AFitTargetThatIsNotTheBackgroundsIsRefusedBeforeAnythingIsPrepared) {
  for (const bool fit : {true, false})
    for (const char* source : {"Gross from Corrected", "Memory 1", "Merged", "Deleted Memory"})
      for (const char* target : {"Gross", "Memory 2"}) {
        SCOPED_TRACE(std::string(fit ? "Fit" : "Continue") + ", the background of " + source + ", the target " + target);
        MultiClear();
        NMarkers = 0;
        NMarkerStructureNames = 0;
        Prepare();
        AddMarker("NotThere", {{3.0, 100}});
        Markers(1).dMultiplier = "d";  // made for another kind of distribution: Continue recalculates it
        IntensityFromStructureFlag = false;
        BKGSource = source;
        FitTo = target;
        FitMeasuredTarget.clear();
        ChartActive = true;  // the commands are the distribution window's
        const std::string stores = test::WorkStoresBut();
        plat.messages.clear();
        plat.answerUnscripted = true;  // what a preparation would ask
        if (fit) mnuQuantifyFit_Click();
        else mnuQuantifyContinue_Click();
        plat.answerUnscripted = false;
        EXPECT_EQ(plat.messages, std::vector<std::string>{"Contradiction\r\nBackground was fitted to " +
                                                         std::string(source) + "\r\nwhile you requested fitting peaks to " +
                                                         target});
        EXPECT_EQ(test::StoreTextDifferences(test::WorkStoresBut(), stores), "");
        EXPECT_FALSE(QuantificationSetupFlag);
      }
}

TEST_F(QuantifyCommand, TheBackgroundRefitInsideAFitLeavesTheCancelAlone) {
  AddMarker("A", {{3.0, 100}});
  BKGPointsX.ReDim(1, 2);
  BKGPointsY.ReDim(1, 2);
  BKGPointsX(1) = 20;
  BKGPointsX(2) = 120;
  FitRunningFlag = true;
  UserAbort = true;
  plat.cancelPanelVisible = true;
  plat.statusText = "Fitting... Please wait ...";
  ReduceBkgYWithPeaks();
  EXPECT_TRUE(UserAbort);
  EXPECT_TRUE(plat.cancelPanelVisible);
  EXPECT_EQ(plat.statusText, "Fitting... Please wait ...");
  FitRunningFlag = false;
  UserAbort = false;
}

}  // namespace
}  // namespace qv
