// Whole fits of distributions with a known truth (tools/gen_fit_reference.py): two and three
// phases, Gaussian, Lorentzian and pseudo-Voigt lines, common and per-marker widths, phase
// scales solved at every evaluation; a noisy case against scipy's least squares.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "FitFixture.h"
#include "common/NumberText.h"
#include "background/BackgroundRefit.h"
#include "fitting/FitDriver.h"
#include "fitting/Objective.h"
#include "fitting/ParameterLayout.h"
#include "state/FittedPeaksState.h"
#include "state/ResultDocuments.h"

namespace qv {
namespace {

using test::FitTest;

using KnownTruthBase = FitTest;

class KnownTruth : public FitTest {
 protected:
  test::TruthCase truth;

  void TearDown() override {
    BKGExistFlag = false;
    NBKGPoints = 0;
    BKGShape.clear();
    FitFirstRunFlag = true;
    NDocuments = 0;  // the next test's report starts a document of its own
    FitEndWarning.clear();
    plat.onDoEvents = nullptr;
    KnownTruthBase::TearDown();
  }
  // `start`: the factor between the camera constant the fit starts from and the truth; by
  // default 0.3 % off, lines about a channel away.
  void Load(const std::string& name, double start = 1.003) {
    truth = test::ReadTruth(name);
    ASSERT_EQ(static_cast<long>(truth.y.size()), truth.rdim);
    Calibrate(truth.R * start);
    Distribution(truth.y, truth.s);
    // Gross channels: the background through points clear of the lines.
    if (!truth.bkg.empty()) GrossTarget({60, 80, 110, 200, 290, 375, 455, 620});
    double volume = 50;
    for (const test::TruthPhase& p : truth.phases) AddMarker(p.name, p.lines, volume += 10, 1000);
    FittingStartChan = static_cast<double>(truth.first);
    FittingStopChan = static_cast<double>(truth.last);
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    VaryAmplitudesFlag = false;
    PeakShapeDescription = truth.shape == "G" ? "Gaussian" : truth.shape == "L" ? "Lorentzian" : "Pseudo-Voigt";
    VaryWeigthOfGaussFlag = truth.shape == "V";
    DifferentWidthPerMarkerFlag = truth.perMarker;
    QuantifyContinueFlag = false;
  }
  void Fit() {
    const auto t0 = std::chrono::steady_clock::now();
    PerformPeakFit();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_FALSE(ErrorOccurred);
    ASSERT_TRUE(FitResultsExist);
    EXPECT_FALSE(FitRunningFlag);
  }
  double Width(int16_t p) const {
    const MarkerRecord& m = Markers(p);
    return truth.shape == "L" ? m.WLorentz(m.StrongLine) : m.WGauss(m.StrongLine);
  }
  double seconds = 0;
};

class NoiseFree : public KnownTruth, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoiseFree, RecoversScalesPositionsAndWidths) {
  Load(GetParam());
  Fit();
  for (size_t k = 0; k < truth.phases.size(); ++k) {
    const int16_t p = static_cast<int16_t>(k + 1);
    const test::TruthPhase& t = truth.phases[k];
    SCOPED_TRACE("phase " + t.name);
    EXPECT_NEAR(Markers(p).WilsonWeight, t.scale, 0.005 * t.scale);
    EXPECT_NEAR(Width(p), t.width, 0.02 * t.width);
    const MarkerRecord& m = Markers(p);
    for (long j = 1; j <= m.DIndexMax; ++j) EXPECT_NEAR(m.x0(j), t.lines[size_t(j - 1)].first / truth.R, 0.05);
  }
  if (truth.shape == "V") {
    EXPECT_NEAR(Markers(1).GaussFractionPV(1), truth.eta, 0.02);
  }
  // The fitted curve and its difference over the window.
  EXPECT_NEAR(DifferenceForFitted(200), 0, 0.01 * std::fabs(FitMeasuredArray(200)) + 1e-6);
  EXPECT_DOUBLE_EQ(DifferenceForFitted(200), FitMeasuredArray(200) - FittedDistribution(200));
  EXPECT_LT(seconds, 30.0);  // reported only; the bench keeps the time
}

INSTANTIATE_TEST_SUITE_P(Cases, NoiseFree, ::testing::Values("two_pv_common", "two_g_permarker", "three_l_common"));

TEST_F(KnownTruth, NoisyFitAgreesWithLeastSquares) {
  Load("two_pv_noisy");
  Fit();
  double se = 0;
  const double R = truth.Lsq("R", &se);
  EXPECT_NEAR(R_to_QConst, R, 3 * se);
  const double w = truth.Lsq("w1", &se);
  EXPECT_NEAR(Width(1), w, 3 * se);
  const double eta = truth.Lsq("eta", &se);
  EXPECT_NEAR(Markers(1).GaussFractionPV(1), eta, 3 * se);
  for (int16_t p = 1; p <= 2; ++p) {
    const double s = truth.Lsq("scale" + std::to_string(p), &se);
    EXPECT_NEAR(Markers(p).WilsonWeight, s, 3 * se);
  }
}

// A window that leaves the strongest line of phase A out: that line is not fitted, but the
// phase is drawn and reported with the common width the fit found, not a replacement.
TEST_F(KnownTruth, AStrongLineOutsideTheWindowCarriesTheFittedWidth) {
  Load("three_l_common");
  FittingStartChan = 70;  // phase A's strongest line lies at channel 60
  Fit();
  const MarkerRecord& m = Markers(1);
  ASSERT_GE(m.StrongLine, 1);
  ASSERT_FALSE(m.IncludePeakFlag(m.StrongLine));
  EXPECT_NEAR(Width(1), truth.phases[0].width, 0.02 * truth.phases[0].width);
  EXPECT_EQ(Width(1), Width(2));
  ASSERT_GE(NDocuments, 1);
  const std::string text = DocumentWindows().Text(NDocuments);
  const size_t cycle = text.rfind("Cycle 1   FittingStartChan=");
  ASSERT_NE(cycle, std::string::npos) << text;
  EXPECT_EQ(text.find("Width=5.00 [chan]", cycle), std::string::npos) << text.substr(cycle);
}

TEST_F(KnownTruth, CancelEndsTheFitCleanly) {
  Load("two_pv_common");
  plat.onDoEvents = [this] {
    if (plat.doEventsCalls == 5) UserAbort = true;
  };
  PerformPeakFit();
  plat.onDoEvents = nullptr;
  EXPECT_FALSE(FitRunningFlag);
  EXPECT_FALSE(FitResultsExist);
  EXPECT_FALSE(ShowFitted);
  EXPECT_EQ(plat.statusText,
            "Operation terminated by User - the fit changed nothing (its best point is in the report, not applied)");
  EXPECT_FALSE(plat.cancelPanelVisible);
  UserAbort = false;
}

// "Cancel" at any step of the simplex, of a fresh fit or of one continued from a fit, the
// camera constant varied: the calibration (by the camera constant alone, or a full one with
// a wavelength and its camera length), the experiment record, the lines, the scales and the
// fit's results are as they were before the Fit, although every evaluation wrote the
// calibration of its point. After the first step the report shows the best point reached,
// marked as not applied.
struct CancelCase {
  int iteration;         // the simplex iteration at which "Cancel" is clicked
  bool continued;        // "Continue" from a fit, else a fresh "Fit"
  bool fullCalibration;  // a wavelength and camera length, else the camera constant alone
};
void PrintTo(const CancelCase& c, std::ostream* os) {
  *os << "iteration " << c.iteration << (c.continued ? ", continued" : ", fresh")
      << (c.fullCalibration ? ", full calibration" : ", camera constant alone");
}
class CancelAtAnyStep : public KnownTruth, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelAtAnyStep, PutsBackTheCalibrationAndTheModel) {
  const CancelCase c = GetParam();
  Load("two_g_permarker", 1.01);
  DifferentWidthPerMarkerFlag = false;
  ExperimentalInfoRecord& info = CurrentPictureInfo.ExperimentalInfo;
  info.CameraLengthValidFlag = true;
  info.LlambdaModeFlag = !c.fullCalibration;
  if (c.fullCalibration) {
    info.E0ValidFlag = true;
    info.LambdaA = 0.025079;
    info.CameraLength = info.Llambda / info.LambdaA;
  }
  if (c.continued) {
    // A fit stopped short of its end, so that the continued one has steps to make.
    MaxIterations = 8;
    PerformPeakFit();
    ASSERT_TRUE(FitResultsExist);
    MaxIterations = 5000;
    QuantifyContinueFlag = true;
  }
  const ExperimentalInfoRecord x = info;
  const double R = R_to_QConst;
  const int16_t cycles = FitCycleCount;
  const bool results = FitResultsExist;
  std::vector<MarkerRecord> before;
  for (int16_t p = 1; p <= NMarkers; ++p) before.push_back(Markers(p));
  const size_t reportBefore = NDocuments >= 1 ? DocumentWindows().Text(NDocuments).size() : 0;
  double movedR = R;
  plat.onDoEvents = [&] {
    // The simplex shows its iteration on the progress bar before it lets events run.
    if (UserAbort || SimplexIterations != c.iteration || plat.progressValue != c.iteration) return;
    UserAbort = true;
    movedR = R_to_QConst;  // the calibration of the last point evaluated
  };
  PerformPeakFit();
  plat.onDoEvents = nullptr;
  ASSERT_TRUE(UserAbort) << "the run ended before iteration " << c.iteration;
  UserAbort = false;
  ASSERT_NE(movedR, R);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_FALSE(FitRunningFlag);
  EXPECT_EQ(plat.statusText, c.iteration <= 1 ? "Operation terminated by User - the fit changed nothing"
                                              : "Operation terminated by User - the fit changed nothing (its best "
                                                "point is in the report, not applied)");
  EXPECT_EQ(R_to_QConst, R);
  EXPECT_EQ(info.Llambda, x.Llambda);
  EXPECT_EQ(info.CameraLength, x.CameraLength);
  EXPECT_EQ(info.CameraLengthValidFlag, x.CameraLengthValidFlag);
  EXPECT_EQ(info.LlambdaModeFlag, x.LlambdaModeFlag);
  EXPECT_EQ(info.E0ValidFlag, x.E0ValidFlag);
  EXPECT_EQ(FitCycleCount, cycles);
  EXPECT_EQ(FitResultsExist, results);
  for (int16_t p = 1; p <= NMarkers; ++p) {
    SCOPED_TRACE("phase " + std::to_string(p));
    const MarkerRecord &m = Markers(p), &b = before[size_t(p - 1)];
    EXPECT_EQ(m.WilsonWeight, b.WilsonWeight);
    for (long j = 1; j <= m.DIndexMax; ++j) {
      EXPECT_EQ(m.Position(j), b.Position(j)) << "line " << j;
      EXPECT_EQ(m.x0(j), b.x0(j)) << "line " << j;
      EXPECT_EQ(m.AGauss(j), b.AGauss(j)) << "line " << j;
      EXPECT_EQ(m.WGauss(j), b.WGauss(j)) << "line " << j;
    }
  }
  const std::string added =
      NDocuments >= 1 ? DocumentWindows().Text(NDocuments).substr(std::min(reportBefore, DocumentWindows().Text(NDocuments).size()))
                      : std::string();
  if (c.iteration > 1) EXPECT_NE(added.find("This is the best point the fit had reached: it is NOT applied."), std::string::npos) << added;
  else EXPECT_EQ(added.find("Cycle "), std::string::npos) << added;
}

INSTANTIATE_TEST_SUITE_P(Steps, CancelAtAnyStep,
                         ::testing::Values(CancelCase{1, true, false}, CancelCase{2, true, false},
                                           CancelCase{12, true, false}, CancelCase{12, true, true},
                                           CancelCase{1, false, true}, CancelCase{6, false, true},
                                           CancelCase{30, false, false}));

// Gross targets: the known truth on an order-2 polynomial background, the background varied
// (refitted through its points, lowered by the lines, at every evaluation), the fitting
// window starting before the first background point. At the truth the points lowered by
// the true lines lie on the true polynomial and the scales solve to the truth: the truth
// is the least-squares optimum of the refit and the scales together, and the fit started
// 0.3 % off the camera constant ends converged there.
constexpr double kB0 = 50, kB1 = 0.2, kB2 = -0.0003;
double TrueBackground(double x) { return kB0 + kB1 * x + kB2 * x * x; }

class VariedBackground : public KnownTruth {
 protected:
  void LoadGross(const std::string& name, double start = 1.003) {
    Load(name, start);
    std::vector<double> y = truth.y;
    for (size_t i = 0; i < y.size(); ++i) y[i] += TrueBackground(static_cast<double>(i + 1));
    Distribution(y, truth.s);
    // Between the lines of all three phases; the window starts at channel 30.
    GrossTarget({40, 105, 135, 215, 285, 340, 370});
    ASSERT_LT(FittingStartChan, BKGPointsX(1));
    VaryBKGFlag = true;
    TakeBackgroundPointsOnLinesNote();
  }
  // The figure of merit of the curve drawn, computed from the curves alone.
  static double FigureOfMeritOfDrawnCurve() {
    double num = 0, den = 0;
    for (long ch = static_cast<long>(FittingStartChan); ch <= static_cast<long>(FittingStopChan); ++ch) {
      const double yo = FitMeasuredArray(ch), s = FitChannelArray(ch), yc = FittedDistribution(ch);
      den += yo * yo / s;
      if (yo > 0) num += (yo - yc) * (yo - yc) / s;
    }
    return std::sqrt(num / den) / sqDf;
  }
};

class VariedBackgroundNoiseFree : public VariedBackground, public ::testing::WithParamInterface<const char*> {};

TEST_P(VariedBackgroundNoiseFree, EndsConvergedAtTheTruth) {
  LoadGross(GetParam());
  Fit();
  EXPECT_EQ(LastSimplexEnd, SimplexEnd::Converged);
  EXPECT_LT(SimplexIterations, MaxIterations);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_NEAR(R_to_QConst, truth.R, 1e-6 * truth.R);
  for (size_t k = 0; k < truth.phases.size(); ++k) {
    const int16_t p = static_cast<int16_t>(k + 1);
    SCOPED_TRACE("phase " + truth.phases[k].name);
    EXPECT_NEAR(Markers(p).WilsonWeight, truth.phases[k].scale, 1e-4 * truth.phases[k].scale);
    EXPECT_NEAR(Width(p), truth.phases[k].width, 1e-4 * truth.phases[k].width);
  }
  // The refitted polynomial is the true one, and the model carries it on every channel of
  // the window, also below the first point.
  EXPECT_NEAR(BKGPolynomialCoefficients(0), kB0, 1e-3);
  EXPECT_NEAR(BKGPolynomialCoefficients(1), kB1, 1e-5);
  EXPECT_NEAR(BKGPolynomialCoefficients(2), kB2, 1e-8);
  for (long ch : {30L, 35L, 39L, 200L})
    EXPECT_NEAR(FittedDistribution(ch), FitMeasuredArray(ch), 1e-4 * FitMeasuredArray(ch)) << "channel " << ch;
  EXPECT_LT(SimplexValues(BestVertexIndex), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, VariedBackgroundNoiseFree, ::testing::Values("three_l_common", "two_pv_common"));

// With noise: one evaluation depends on its point alone (the same value before and after
// another point, the same scales), an evaluation's background is the one its scales give
// (refitting with the lines at the solved scales changes nothing), and the report's
// goodness of fit is the figure of merit of the curve it draws.
TEST_F(VariedBackground, AnEvaluationDependsOnItsPointAlone) {
  LoadGross("two_pv_noisy");
  Fit();
  EXPECT_EQ(LastSimplexEnd, SimplexEnd::Converged);
  EXPECT_NEAR(SimplexValues(BestVertexIndex), FigureOfMeritOfDrawnCurve(), 1e-12);

  VbArray<double> here = BestInp, there = BestInp;
  for (long j = 1; j <= NInp; ++j) {
    here(j) *= 1.001;
    there(j) *= 0.99;
  }
  const double first = FUNK(here);
  const float scale1 = Markers(1).WilsonWeight, scale2 = Markers(2).WilsonWeight;
  const double c0 = BKGPolynomialCoefficients(0);
  (void)FUNK(there);
  ASSERT_NE(Markers(1).WilsonWeight, scale1);
  const double again = FUNK(here);
  EXPECT_NEAR(again, first, 1e-12 * first);
  EXPECT_EQ(Markers(1).WilsonWeight, scale1);
  EXPECT_EQ(Markers(2).WilsonWeight, scale2);
  EXPECT_NEAR(BKGPolynomialCoefficients(0), c0, 1e-9 * std::fabs(c0));
  // The background of the evaluation agrees with its scales: refitted with the lines as
  // they stand, it stays.
  const double b0 = BKGPolynomialCoefficients(0), b1 = BKGPolynomialCoefficients(1),
               b2 = BKGPolynomialCoefficients(2);
  ASSERT_TRUE(RecalculateBKGusingPeaks());
  EXPECT_NEAR(BKGPolynomialCoefficients(0), b0, 1e-9 * std::fabs(b0));
  EXPECT_NEAR(BKGPolynomialCoefficients(1), b1, 1e-9 * std::fabs(b1));
  EXPECT_NEAR(BKGPolynomialCoefficients(2), b2, 1e-9 * std::fabs(b2));
}

// After a cycle whose best point collapsed a line, the next cycle without it cannot be set
// up (its start simplex fails to evaluate): the fit ends with the result of the cycle
// before, that cycle's lines and vector back, and says why.
TEST_F(VariedBackground, ACycleThatCannotBeSetUpKeepsTheCycleBefore) {
  LoadGross("two_pv_common");
  IndependentWidthsFlag = true;
  MaxIterations = 60;
  FitFirstRunFlag = false;
  long line = 0, entry = 0;
  int16_t firstVector = 0;
  plat.onDoEvents = [&] {
    // First cycle: the width of a weak line of phase 1 below zero at every vertex.
    if (FitCycleCount == 0 && SimplexIterations == 1 && line == 0) {
      const MarkerRecord& m = Markers(1);
      for (long j = 1; j <= m.DIndexMax && line == 0; ++j)
        if (m.IncludePeakFlag(j) && j != m.StrongLine) line = j;
      std::vector<ParamDesc> layout;
      ModelLevelLayout(layout);
      PeakLayout(layout);
      for (size_t i = 0; i < layout.size(); ++i)
        if (layout[i].kind == ParamKind::WidthLineG && layout[i].marker == 1 && layout[i].line == line)
          entry = static_cast<long>(i) + 1;
      firstVector = NInp;
      if (entry > 0)
        for (long v = 1; v <= NInp + 1; ++v) Simplex(v, entry) = -1;
    }
  };
  // The build of the next cycle: its evaluations fail (the refit at each evaluation asks
  // for the include flags of the extra peaks).
  FittedPeakHooks.InitIncludeFlagsForManualAndAmorphous = [] {
    if (FitCycleCount == 1 && SimplexIterations == 0) sqDf = 0;
  };
  plat.answerUnscripted = true;
  PerformPeakFit();
  plat.onDoEvents = nullptr;
  FittedPeakHooks.InitIncludeFlagsForManualAndAmorphous = nullptr;
  plat.answerUnscripted = false;
  ASSERT_GT(entry, 0);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_TRUE(FitResultsExist);
  EXPECT_EQ(FitCycleCount, 1);
  EXPECT_EQ(NInp, firstVector);
  EXPECT_GT(sqDf, 0);
  EXPECT_NE(FitEndWarning.find("could not be set up"), std::string::npos) << FitEndWarning;
  EXPECT_NE(FitEndWarning.find("phase 1 (" + Markers(1).Name + "): 1 line(s)"), std::string::npos) << FitEndWarning;
  EXPECT_EQ(plat.statusText, "Fit ended with collapsed lines: see the report");
  ASSERT_GE(NDocuments, 1);
  const std::string text = DocumentWindows().Text(NDocuments);
  const size_t cycle = text.rfind("Cycle 1   FittingStartChan=");
  ASSERT_NE(cycle, std::string::npos) << text;
  EXPECT_EQ(text.find("Cycle 2   FittingStartChan=", cycle), std::string::npos) << text.substr(cycle);
}

// The known truth on the order-2 polynomial background, the background the spline through
// points between the lines that begin 65 channels into the fitting window and end 10 short
// of its end (the first two in one valley, the first on the flank of a line), held as
// fitted or refitted with the lines at every evaluation, the fit started off the camera
// constant, or at it. Continued as the cubic of its first interval, the held spline fell to
// thousands of counts below zero at the window's start, and the fit pulled the lines into
// that hole, to a camera constant of 0.55 to 0.6 of the truth, and ended as a clean
// convergence; refitted with the lines, points lowered by lines off their peaks bent the
// continued cubic under the lines, and fits started at the calibration ended several percent
// off it. Beyond its first and last point the spline keeps the height it has there, on every
// channel the fit evaluates and the chart draws: the fit ends at the truth and finds every
// phase.
struct SplineCase {
  const char* name;
  double start;
  bool varied;
};
void PrintTo(const SplineCase& c, std::ostream* os) {
  *os << c.name << ", start x " << c.start << (c.varied ? ", refitted with the lines" : ", held");
}
class SplineBackground : public KnownTruth, public ::testing::WithParamInterface<SplineCase> {};

TEST_P(SplineBackground, BeginningAndEndingInsideTheWindowEndsAtTheTruth) {
  Load(GetParam().name, GetParam().start);
  std::vector<double> y = truth.y;
  for (size_t i = 0; i < y.size(); ++i) y[i] += TrueBackground(static_cast<double>(i + 1));
  Distribution(y, truth.s);
  GrossTarget({95, 105, 135, 215, 285, 340, 370});
  BKGShape = "Spline";
  VaryBKGFlag = GetParam().varied;
  if (GetParam().varied) TakeBackgroundPointsOnLinesNote();
  ASSERT_EQ(FittingStartChan, 30);
  Fit();
  // Refitted, the first point on a line's flank is noted at the result.
  EXPECT_EQ(plat.statusText, GetParam().varied ? "Fit ended with notes: see the report" : "Status");
  EXPECT_NEAR(R_to_QConst, truth.R, 1e-3 * truth.R);
  for (int16_t p = 1; p <= NMarkers; ++p) EXPECT_GT(Markers(p).WilsonWeight, 0) << Markers(p).Name;
  // The background of the model (and of the chart, and of the project) below the first
  // point, within the window and beyond it; the points' heights those of the result.
  for (long ch : {30L, 60L, 94L}) EXPECT_DOUBLE_EQ(BKGFitted(ch), BKGPointsY(1)) << "channel " << ch;
  for (long ch : {375L, static_cast<long>(FittingStopChan), static_cast<long>(FittingStopChan) + 1, long{Rdim}})
    EXPECT_DOUBLE_EQ(BKGFitted(ch), BKGPointsY(NBKGPoints)) << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P(Cases, SplineBackground,
                         ::testing::Values(SplineCase{"two_pv_common", 0.95, false},
                                           SplineCase{"two_g_permarker", 1.05, false},
                                           SplineCase{"three_l_common", 1.0, false},
                                           SplineCase{"two_pv_noisy", 1.03, false},
                                           SplineCase{"two_pv_common", 1.0, true},
                                           SplineCase{"three_l_common", 0.97, true}));

// Below the first background point the data rise steeply, and the held spline, at the first
// point's height there, does not follow them: the fit started at the truth pulls the lines
// into the rise, to half the camera constant it started from. The report and the status bar
// say how far the camera constant moved and that the lines may not lie on the measured ones,
// not that the fit converged cleanly.
TEST_F(KnownTruth, ACameraConstantMovedBeyondTheSearchIsReportedAsSuch) {
  Load("three_l_common", 1.0);
  std::vector<double> y = truth.y;
  for (size_t i = 0; i < y.size(); ++i) {
    const double x = static_cast<double>(i + 1);
    y[i] += TrueBackground(x) + 1e6 / (x * x);
  }
  Distribution(y, truth.s);
  GrossTarget({80, 105, 135, 215, 285, 340, 370});
  BKGShape = "Spline";
  Fit();
  ASSERT_GT(R_to_QConst, 1.5 * truth.R);
  const std::string moved = FormatNumber(100 * (truth.R / R_to_QConst - 1), "0.0") + " %";
  EXPECT_EQ(plat.statusText, "Fit ended with the camera constant " + moved +
                                 " off its start, where the lines may not lie on the measured ones: see the report");
  ASSERT_GE(NDocuments, 1);
  const std::string report = DocumentWindows().Text(NDocuments);
  EXPECT_NE(report.find("Note: The camera constant ended " + moved +
                        " off the one the fit started from, beyond the 10 % within which the fit searches it: every "
                        "line now lies that much off the place the calibration given puts it."),
            std::string::npos)
      << report;
}

// A held background that cannot be fitted through its points as the fit starts (two points
// for an order-2 polynomial): the fit stops with the background's message, and the status
// bar and the "Cancel" panel no longer show a fit running (they showed "Fitting... Please
// wait ..." and "Cancel" after the fit had stopped).
TEST_F(KnownTruth, ABackgroundThatCannotBeFittedStopsTheFitAndItsPanels) {
  Load("two_pv_common");
  std::vector<double> y = truth.y;
  for (size_t i = 0; i < y.size(); ++i) y[i] += TrueBackground(static_cast<double>(i + 1));
  Distribution(y, truth.s);
  GrossTarget({105, 285});
  plat.AnswerMsgBox(MsgResult::OK, "needs at least 3 background points");
  PerformPeakFit();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_FALSE(FitResultsExist);
  EXPECT_FALSE(FitRunningFlag);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_FALSE(plat.cancelPanelVisible);
}

// Narrow Gaussian lines over a wide window, net and on a polynomial background, started far
// off the camera constant and from the start estimates: trial widths at or below zero score
// as outside, so the simplex does not settle where they would all be replaced by one width;
// the fit reaches the truth and ends as a clean convergence.
struct NarrowCase {
  const char* name;
  double start;
};
class NarrowLines : public KnownTruth, public ::testing::WithParamInterface<NarrowCase> {};

TEST_P(NarrowLines, ReachTheTruthAndEndConverged) {
  Load(GetParam().name, GetParam().start);
  PeakWidth = 5;
  Fit();
  for (int16_t p = 1; p <= 2; ++p) {
    const test::TruthPhase& t = truth.phases[size_t(p - 1)];
    SCOPED_TRACE("phase " + t.name);
    EXPECT_NEAR(Markers(p).WilsonWeight, t.scale, 0.005 * t.scale);
    EXPECT_NEAR(Width(p), t.width, 0.05);
  }
  EXPECT_NEAR(R_to_QConst, truth.R, 1e-4 * truth.R);
  EXPECT_FALSE(AnyLineCollapsedFlag);
  EXPECT_TRUE(FitEndWarning.empty()) << FitEndWarning;
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_LT(SimplexIterations, MaxIterations);
}

INSTANTIATE_TEST_SUITE_P(Cases, NarrowLines,
                         ::testing::Values(NarrowCase{"narrow_net", 1.05}, NarrowCase{"narrow_net", 0.95},
                                           NarrowCase{"narrow_gross", 1.003}, NarrowCase{"narrow_gross", 1.05}));

// A fit that ends where its common width is at or below zero (a continued fit started there,
// stopped by the iteration limit before its first step): the report and the status bar say
// that lines collapsed and that the fit did not converge. With cycles after a collapse
// (FitFirstRunFlag False), no line of either phase would be left for the next one: no
// further cycle is set up, the message names that cause, and the result of the cycle is
// kept and reported.
struct CollapseCase {
  bool firstRunOnly;
  const char* message;  // part of the message box, "" for none
};
class CollapsedEnd : public KnownTruth, public ::testing::WithParamInterface<CollapseCase> {};

TEST_P(CollapsedEnd, IsReportedAndKeptWhenNoCycleCanFollow) {
  Load("narrow_net", 1.0);
  PeakWidth = 5;
  Fit();
  const double scale = Markers(1).WilsonWeight;
  for (int16_t p = 1; p <= 2; ++p)
    for (long j = 1; j <= Markers(p).DIndexMax; ++j) Markers(p).WGauss(j) = -2;
  FitFirstRunFlag = GetParam().firstRunOnly;
  MaxIterations = 0;
  QuantifyContinueFlag = true;
  plat.messages.clear();
  if (*GetParam().message) plat.AnswerMsgBox(MsgResult::OK, GetParam().message);
  PerformPeakFit();
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_TRUE(FitResultsExist);
  // The model holds the cycle's best point: the lines drawn with the replacement width.
  EXPECT_EQ(Markers(1).WGauss(Markers(1).StrongLine), PeakWidth);
  EXPECT_NE(Markers(1).WilsonWeight, scale);
  EXPECT_EQ(plat.statusText, "Fit ended with collapsed lines: see the report");
  ASSERT_GE(NDocuments, 1);
  const std::string text = DocumentWindows().Text(NDocuments);
  const size_t cycle = text.rfind("Cycle 2   FittingStartChan=");
  ASSERT_NE(cycle, std::string::npos) << text;
  EXPECT_NE(text.find("Perfect convergence has not beeen reached", cycle), std::string::npos) << text.substr(cycle);
  EXPECT_NE(text.find("phase 2 (" + Markers(2).Name + "): 5 line(s)", cycle), std::string::npos)
      << text.substr(cycle);
  EXPECT_EQ(text.find("Singular matrix"), std::string::npos);
  for (const std::string& m : plat.messages) EXPECT_EQ(m.find("Singular matrix"), std::string::npos) << m;
}

INSTANTIATE_TEST_SUITE_P(Cases, CollapsedEnd,
                         ::testing::Values(CollapseCase{true, ""},
                                           CollapseCase{false, "is left to fit, so no further cycle is run"}));

}  // namespace
}  // namespace qv
