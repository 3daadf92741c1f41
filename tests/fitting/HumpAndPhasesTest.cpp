// Known truth of a phase analysis with a broad amorphous hump (tools/gen_fit_known_truth.py,
// numpy): gold and silicon at scales 2 and 3 over a Gaussian hump. The fit returns the hump
// within 2 % and the phase amounts that the scales give, (s / I x V) normalised, within 1 %
// (the fit target is the net distribution: the hump is not the phases' to explain); its
// report names both phases' strong lines and their volume shares.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FitFixture.h"
#include "fitting/ParameterLayout.h"
#include "fitting/FitDriver.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "fitting/FitState.h"
#include "fitting/Objective.h"
#include "fitting/Simplex.h"
#include "state/ResultDocuments.h"

namespace qv {
namespace {

using test::FitTest;

struct GeneratedPhase {
  std::string name;
  double scale = 0, volume = 0, top = 0;
  std::vector<std::pair<double, double>> rings;  // d [Angstrom], I
};
struct Generated {
  double R = 0, width = 0;
  std::vector<GeneratedPhase> phases;
  double humpX0 = 0, humpW = 0, humpArea = 0;
  std::vector<double> y;
};

Generated ReadGenerated(const std::string& file) {
  Generated g;
  std::ifstream in(test::FitDataPath(file));
  std::string line;
  bool values = false;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    if (values) {
      double v;
      if (s >> v) g.y.push_back(v);
      continue;
    }
    std::string tag;
    s >> tag;
    if (tag == "calibration") s >> g.R;
    else if (tag == "width") s >> g.width;
    else if (tag == "phase") {
      GeneratedPhase p;
      s >> p.name >> p.scale >> p.volume;
      g.phases.push_back(p);
    } else if (tag == "ring") {
      double d, I;
      s >> d >> I;
      g.phases.back().rings.emplace_back(d, I);
      g.phases.back().top = std::max(g.phases.back().top, I);
    } else if (tag == "hump") {
      s >> g.humpX0 >> g.humpW >> g.humpArea;
    } else if (tag == "values") {
      values = true;
    }
  }
  return g;
}

class HumpAndPhases : public FitTest {
 protected:
  void TearDown() override {
    NDocuments = 0;
    EnableLimitSettingFlag = false;
    KeepAllPositionsFixedFlag = false;
    LastSimplexEnd = SimplexEnd::Converged;
    UserAbort = false;
    FitFirstRunFlag = true;
    plat.onDoEvents = nullptr;
    FitTest::TearDown();
  }
  void Prepare();
  static std::string Report() { return NDocuments >= 1 ? DocumentWindows().Text(NDocuments) : std::string(); }
  Generated g;
};

void HumpAndPhases::Prepare() {
  g = ReadGenerated("two_phase_hump.txt");
  ASSERT_EQ(g.phases.size(), 2u);
  ASSERT_EQ(g.y.size(), 320u);
  Calibrate(g.R);
  Distribution(g.y, std::vector<double>(g.y.size(), 1.0));
  for (const GeneratedPhase& p : g.phases) {
    std::vector<std::pair<double, double>> lines;
    for (const auto& [d, I] : p.rings) lines.emplace_back(62.8318530717958 / d, 100 * I / p.top);
    AddMarker(p.name, lines, p.volume, p.top);
  }
  FittingStartChan = 40;
  FittingStopChan = 300;
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  PeakShapeDescription = "Gaussian";
  KeepAllPositionsFixedFlag = true;
  PeakWidth = g.width;
  // The hump as three double-clicks would leave it: near, not on, the truth.
  IncludeAmorphousFlag = VaryAmorphousFlag = true;
  NAmorphousPeaks = 1;
  for (VbArray<double>* a : {&AmorphousPeakPositions, &AmorphousPeakWidths, &AmorphousPeakAreas}) a->ReDim(1, 1);
  AmorphousPeakIncludeFlags.ReDim(1, 1);
  AmorphousPeakPositions(1) = 0.95 * g.humpX0;
  AmorphousPeakWidths(1) = 1.1 * g.humpW;
  AmorphousPeakAreas(1) = 0.9 * g.humpArea;
}

TEST_F(HumpAndPhases, FitReturnsTheHumpAndThePhaseAmounts) {
  Prepare();
  PerformPeakFit();
  ASSERT_FALSE(ErrorOccurred);
  ASSERT_TRUE(FitResultsExist);

  EXPECT_NEAR(AmorphousPeakPositions(1), g.humpX0, 0.02 * g.humpX0);
  EXPECT_NEAR(AmorphousPeakWidths(1), g.humpW, 0.02 * g.humpW);
  EXPECT_NEAR(AmorphousPeakAreas(1), g.humpArea, 0.02 * g.humpArea);
  double sum = 0;
  for (const GeneratedPhase& p : g.phases) sum += p.scale / p.top * p.volume;
  for (int16_t k = 1; k <= 2; ++k) {
    const GeneratedPhase& p = g.phases[size_t(k - 1)];
    const double amount = p.scale / p.top * p.volume / sum;
    EXPECT_NEAR(Markers(k).RelativeAmount, amount, 0.01 * amount) << p.name;
  }
  // The report of the fit.
  ASSERT_GE(NDocuments, 1);
  const std::string text = DocumentWindows().Text(NDocuments);
  EXPECT_NE(text.find("Cycle 1   FittingStartChan=40   FittingStopChan=300"), std::string::npos) << text;
  EXPECT_NE(text.find(" Amorphous peaks:\r\n    a-Peak 1 :  Position= "), std::string::npos);
  EXPECT_NE(text.find("Relative amount of the specified phases:"), std::string::npos);
  for (int16_t k = 1; k <= 2; ++k) {
    const MarkerRecord& m = Markers(k);
    EXPECT_NE(text.find("    " + m.Label(m.StrongLine) + ": d="), std::string::npos) << m.Name;
    EXPECT_NE(text.find("  : Volume % = " + FormatNumber(100.0 * m.RelativeAmount, "##0.0")), std::string::npos);
  }
  // "Continue" starts the next cycle from where this one ended; its report follows.
  QuantifyContinueFlag = true;
  PerformPeakFit();
  ASSERT_FALSE(ErrorOccurred);
  const std::string more = DocumentWindows().Text(NDocuments);
  EXPECT_EQ(more.compare(0, text.size(), text), 0);
  EXPECT_NE(more.find("Cycle 2   FittingStartChan=40", text.size()), std::string::npos);
}

// A run cancelled after the simplex moved: the report carries the cycle header and the
// goodness of fit of the moved simplex's best vertex (never its diagonal as a starting
// guess) and says that this point is not applied; the model, the cycle count and the
// results are those from before the Fit.
TEST_F(HumpAndPhases, CancelledRunReportsItsBestVertexNotApplied) {
  Prepare();
  const double position = AmorphousPeakPositions(1), area = AmorphousPeakAreas(1);
  // The simplex as the run leaves it: the cancel is seen right after the step that lets
  // events run.
  double best = 1e300, bestPosition = 0;
  plat.onDoEvents = [&] {
    if (plat.doEventsCalls != 30) return;
    UserAbort = true;
    for (long v = 1; v <= NInp + 1; ++v)
      if (SimplexValues(v) < best) best = SimplexValues(v), bestPosition = Simplex(v, 1);
  };
  PerformPeakFit();
  plat.onDoEvents = nullptr;
  EXPECT_EQ(plat.statusText,
            "Operation terminated by User - the fit changed nothing (its best point is in the report, not applied)");
  EXPECT_FALSE(FitResultsExist);
  EXPECT_EQ(FitCycleCount, 0);
  EXPECT_EQ(LastReportedCycle, 0);
  const std::string text = Report();
  EXPECT_EQ(text.find("Starting guess"), std::string::npos) << text;
  EXPECT_NE(text.find("Cycle 1   FittingStartChan=40   FittingStopChan=300"), std::string::npos) << text;
  EXPECT_NE(text.find("   Goodness-of-fit = " + FormatNumber(best, "###0.00000")), std::string::npos) << text;
  EXPECT_NE(text.find("This is the best point the fit had reached: it is NOT applied."), std::string::npos) << text;
  // The report shows the best vertex; the model is back where it was.
  EXPECT_NE(text.find("a-Peak 1 :  Position= " + FormatNumber(bestPosition, "####0.0")), std::string::npos) << text;
  EXPECT_NE(bestPosition, position);
  EXPECT_EQ(AmorphousPeakPositions(1), position);
  EXPECT_EQ(AmorphousPeakAreas(1), area);
}

// A limited run whose parameter keeps running into a limit ends at the eleventh hit; the
// report names the parameter and the limit (and no convergence is claimed).
TEST_F(HumpAndPhases, RunEndedByALimitIsReportedAsSuch) {
  Prepare();
  EnableLimitSettingFlag = true;
  for (VbArray<double>* a : {&AmorphousPositionLowerLimits, &AmorphousPositionUpperLimits, &AmorphousAreaLowerLimits,
                             &AmorphousAreaUpperLimits, &AmorphousWidthLowerLimits, &AmorphousWidthUpperLimits})
    a->ReDim(1, 1);
  AmorphousPositionLowerLimits(1) = 100;
  AmorphousPositionUpperLimits(1) = 120.5;  // the hump lies at 160
  AmorphousPeakPositions(1) = 119;
  AmorphousAreaUpperLimits(1) = 1e38;
  AmorphousWidthLowerLimits(1) = 10;
  AmorphousWidthUpperLimits(1) = 100;
  plat.answerUnscripted = true;  // the driver's own word on the stop
  PerformPeakFit();
  plat.answerUnscripted = false;
  ASSERT_EQ(LastSimplexEnd, SimplexEnd::LimitHits);
  // Position, area and width of the hump are the entries 1..3; pulled away from the hump,
  // the width runs into its upper limit.
  EXPECT_EQ(LimitHitParameter, 3);
  EXPECT_TRUE(LimitHitUpper);
  EXPECT_NE(Report().find("\r\nThe run ended at the eleventh hit of parameter 3 (width of amorphous peak 1) on "
                          "its upper limit 100: the best point found so far is kept."),
            std::string::npos)
      << Report();
  EXPECT_EQ(Report().find("Perfect convergence"), std::string::npos);
}

// A fit that fails after or inside its run ends with an error, never as a cancel and never as
// a result: the evaluation of the best vertex failing, and a run-time failure of the run.
TEST_F(HumpAndPhases, FailuresAfterOrInsideTheRunEndItWithAnError) {
  Prepare();
  MaxIterations = 5;
  // From the fifth iteration on every evaluation fails (the figure of merit is unknown).
  plat.onDoEvents = [] {
    if (SimplexIterations == 5) FitCriterionName = "Unknown";
  };
  plat.answerUnscripted = true;
  PerformPeakFit();
  plat.onDoEvents = nullptr;
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_TRUE(plat.SawMessage("the evaluation of the best parameters failed"));
  EXPECT_EQ(plat.statusText, "Status");  // not "Operation terminated by User"
  EXPECT_FALSE(FitResultsExist);
  EXPECT_FALSE(FitRunningFlag);
  EXPECT_FALSE(plat.cancelPanelVisible);

  // The objective throws at its 40th call inside the run.
  FitCriterionName = "R-weighted pattern";
  MaxIterations = 5000;
  ErrorOccurred = false;
  plat.messages.clear();
  int calls = 0;
  SimplexObjective = [&calls](VbArray<double>& p) -> double {
    if (++calls == 40) Raise(ErrOverflow);
    return FUNK(p);
  };
  PerformPeakFit();
  SimplexObjective = nullptr;
  plat.answerUnscripted = false;
  EXPECT_EQ(LastSimplexEnd, SimplexEnd::Failed);
  EXPECT_EQ(calls, 40);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_TRUE(plat.SawMessage("in Amoeba"));
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_FALSE(FitResultsExist);
  EXPECT_FALSE(FitRunningFlag);
}

// A line that collapsed in the best vertex: while FitFirstRunFlag is False the fit runs a
// further cycle without that line (its own width entry gone from the vector); while it is
// True (the state after a distribution or project is loaded) one cycle ends the fit, its
// report listing the collapsed line.
TEST_F(HumpAndPhases, ACollapsedLineIsLeftOutOfAFurtherCycle) {
  for (const bool firstRun : {false, true}) {
    SCOPED_TRACE(firstRun ? "first run" : "later run");
    Prepare();
    IndependentWidthsFlag = true;
    MaxIterations = 200;
    FitFirstRunFlag = firstRun;
    long line = 0;
    int16_t firstVector = 0;
    // In the first cycle the width entry of line `line` of phase 1 is set below zero at
    // every vertex: the best vertex collapses that line.
    plat.onDoEvents = [&] {
      if (FitCycleCount != 0 || SimplexIterations != 1) return;
      const MarkerRecord& m = Markers(1);
      for (long j = 1; j <= m.DIndexMax && line == 0; ++j)
        if (m.IncludePeakFlag(j) && j != m.StrongLine) line = j;
      ASSERT_GT(line, 0);
      firstVector = NInp;
      std::vector<ParamDesc> layout;
      ModelLevelLayout(layout);
      PeakLayout(layout);
      long k = 0;
      for (size_t i = 0; i < layout.size(); ++i)
        if (layout[i].kind == ParamKind::WidthLineG && layout[i].marker == 1 && layout[i].line == line)
          k = static_cast<long>(i) + 1;
      ASSERT_GT(k, 0);
      for (long v = 1; v <= NInp + 1; ++v) Simplex(v, k) = -1;
    };
    plat.answerUnscripted = true;
    PerformPeakFit();
    plat.onDoEvents = nullptr;
    plat.answerUnscripted = false;
    ASSERT_GT(line, 0);
    EXPECT_FALSE(ErrorOccurred);
    EXPECT_TRUE(FitResultsExist);
    EXPECT_EQ(FitCycleCount, firstRun ? 1 : 2);
    EXPECT_EQ(Markers(1).NeglectFlag(line), !firstRun);
    EXPECT_EQ(NInp, firstRun ? firstVector : firstVector - 1);
    if (firstRun) {
      EXPECT_NE(FitEndWarning.find("phase 1 (" + Markers(1).Name + "): 1 line(s)"), std::string::npos) << FitEndWarning;
    }
    MultiClear();
    NMarkers = 0;
    NMarkerStructureNames = 0;
    ResetFitOptions();
  }
}

}  // namespace
}  // namespace qv
