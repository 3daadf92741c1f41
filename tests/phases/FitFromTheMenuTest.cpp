// What a phase analysis started from "&Quantify Peaks" > "Fit" finds and says, through the
// real windows: ring patterns of gold and silicon written by the test, opened, calibrated and
// integrated, background points and the fitting interval double-clicked on the chart, the
// phases added on the fly, the analysis chosen in the options window.
// - A phase whose rings are not in the pattern is reported not found (amount 0), and the
//   scales of the others are the non-negative least-squares optimum of the fit's own profiles
//   (checked against a solve over every set of phases).
// - With the background refitted at every evaluation no message box comes from inside the
//   fit, whatever the background's shape; background points on a line are told once, before
//   the fit, and judged again at the result in the report. The scales of the result are the
//   least-squares optimum of the model the figure of merit scores, the background refitted
//   with the lines moving with them: no scale raised or lowered lowers its residual.
// - A pattern calibrated by its camera constant alone stays calibrated through a fit and
//   through fits cancelled at their first and at a later step (whose report shows the best
//   point reached, not applied), and so does the project saved afterwards and opened by
//   another run of the program.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include "FitWindowFixture.h"
#include "background/BackgroundRefit.h"
#include "chart/CurveCatalogue.h"
#include "fitting/FitState.h"
#include "fitting/PhaseProfiles.h"
#include "fitting/Quantification.h"
#include "pattern/SampleInfo.h"
#include "phases/CameraCalibration.h"
#include "pattern/frmSampleInfo.h"
#include "state/BackgroundState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/ResultDocuments.h"
#include "support/ButtonClick.h"

namespace qv::test {
namespace {

using Lines = std::vector<std::pair<double, double>>;  // (channel, height)

// The second run of the calibration test: the project it opens and the camera constant it
// must find there (17 digits).
constexpr const char* kOpenVariable = "QV_TEST_OPEN_CONSTANT_PROJECT";
constexpr const char* kConstantVariable = "QV_TEST_CAMERA_CONSTANT";
constexpr const char* kChildTest = "CalibratedByTheConstantInAFreshRun.OpensTheProjectCalibrated";

std::string Environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

class FitFromTheMenu : public FitWindowFixture {
 protected:
  void TearDown() override {
    plat.onMessage = nullptr;
    plat.onDoEvents = nullptr;
    UserAbort = false;
    FitWindowFixture::TearDown();
  }
  // The lines below channel 240 of gold and silicon, each phase's own (channel, list
  // intensity), from the two phases added on the fly to a flat, calibrated pattern; the
  // markers are deleted again.
  std::vector<Lines> PhaseLines() {
    OpenFromFileMenu(Write("flat.bmp", MakeBmp(kFitSide, kFitSide, std::vector<Bytes>(kFitSide, Bytes(kFitSide, 10)),
                                               IdentityPalette())));
    CalibrateAndIntegrate();
    plat.answerUnscripted = true;  // a flat pattern: no peak width, no Wilson regions
    AddOnTheFly("Au");
    AddOnTheFly("Si");
    plat.answerUnscripted = false;
    std::vector<Lines> out(2);
    for (int16_t p = 1; p <= std::min<int16_t>(NMarkers, 2); ++p)
      for (long j = 1; j <= Markers(p).DIndexMax; ++j)
        if (Markers(p).Position(j) < 240) out[size_t(p - 1)].emplace_back(Markers(p).Position(j), Markers(p).Intensity(j));
    Item("mnuMarkerClear")->trigger();
    EXPECT_EQ(NMarkers, 0);
    return out;
  }
  // The options window: phase analysis, the line shape and whether the background is
  // refitted with the lines, each chosen on its page.
  void PhaseAnalysis(const char* target, QRadioButton* frmOptions::*shape, bool varyBackground,
                     const char* iterations = "") {
    ChooseFitTarget(target, [&](frmOptions& o) {
      auto page = [&o](int index) {
        QTest::mouseClick(o.tbsGeneralFit, Qt::LeftButton, {}, o.tbsGeneralFit->tabRect(index).center());
      };
      page(1);
      ClickCaption(o.OptPhaseAnalysis);
      page(2);
      QTest::mouseClick(o.*shape, Qt::LeftButton);
      // The fourth tab may lie beyond the strip's scroll buttons offscreen: the click it gives.
      emit o.tbsGeneralFit->tabBarClicked(3);
      if (o.ChkVaryBKG->isChecked() != varyBackground)
        QTest::mouseClick(o.ChkVaryBKG, Qt::LeftButton, {}, QPoint(8, o.ChkVaryBKG->height() / 2));
      page(0);
      if (*iterations) {
        o.TxtNMaxIter->selectAll();
        QTest::keyClicks(o.TxtNMaxIter, iterations);
      }
    });
    ASSERT_TRUE(PhaseAnalysisOrStructureRefinementActiveFlag);
    ASSERT_EQ(VaryBKGFlag, varyBackground);
  }
  // A background of `shape` fitted to "Gross" through the points double-clicked at
  // `channels`, and the fitting interval 50..240.
  void Background(const char* shape, const std::vector<int>& channels) {
    Item("mnuProcessBackground")->trigger();
    Choose(fChart->LstBKGShape, shape);
    if (std::string(shape) == "Polinomial") fChart->LstN_orderBKG->setCurrentRow(0);
    Choose(fChart->LstFitBKGTo, "Gross");
    for (int c : channels) DoubleClickOnCurve("Gross", c);
    plat.answerUnscripted = true;  // notes on the background's own fit
    fChart->CmndOKBKG->click();
    plat.answerUnscripted = false;
    ASSERT_TRUE(BKGExistFlag);
    Item("mnuSetFittingInterval")->trigger();
    DoubleClickOnCurve("Gross", 50);
    DoubleClickOnCurve("Gross", 240);
    ASSERT_EQ(FittingStartChan, 50);
    ASSERT_EQ(FittingStopChan, 240);
  }
  void OpenRings(const Lines& lines, const char* cameraLength = "1000") {
    plat.answerUnscripted = true;  // markers present wait for the new pattern's calibration
    OpenFromFileMenu(Write("rings.bmp", MakeBmp(kFitSide, kFitSide, Rings(lines), IdentityPalette())));
    if (cameraLength) CalibrateAndIntegrate(cameraLength);
    plat.answerUnscripted = false;
    CurrentPictureInfo.EnvironmentFile.Path = TempDir();  // the project folder the options window checks
  }
  void AddGoldAndSilicon() {
    plat.answerUnscripted = true;  // the notes of the phases added
    AddOnTheFly("Au");
    AddOnTheFly("Si");
    plat.answerUnscripted = false;
    ASSERT_EQ(NMarkers, 2);
  }
  // The channel of the first gold line inside the fitting interval that no silicon line is
  // near (0 when there is none).
  static int ClearGoldLine(const std::vector<Lines>& lines) {
    for (const auto& [c, h] : lines[0]) {
      bool clear = c > 60 && c < 230;
      for (const auto& s : lines[1]) clear = clear && std::fabs(s.first - c) > 3 * kRingWidth;
      if (clear) return static_cast<int>(std::lround(c));
    }
    return 0;
  }
  std::string Report() const { return NDocuments >= 1 ? DocumentWindows().Text(NDocuments) : std::string(); }
  // The residual sum of the model at the phase scales s over the fitting interval, with the
  // background refitted through its points lowered by the lines at s (as each evaluation of
  // the fit refits it) and the phases' profiles of the fit's last evaluation.
  static double ResidualAt(const std::vector<double>& s) {
    for (int16_t p = 1; p <= NMarkers; ++p) Markers(p).weight = s[size_t(p - 1)];
    UpdateAmplitudesWithNormalizingFactors();
    EXPECT_TRUE(RecalculateBKGusingPeaks());
    const PhaseProfileSet& prof = LastPhaseProfiles;
    double f = 0;
    for (long ch = prof.window.first; ch <= prof.window.last; ++ch) {
      double r = FitMeasuredArray(ch) - BKGFitted(ch);
      for (int16_t p = 1; p <= NMarkers; ++p) r -= s[size_t(p - 1)] * prof.At(p, ch);
      f += r * r;
    }
    return f;
  }
  // "Fit" with every message box recorded: `before` those of the command's preparation,
  // `inFit` those that came while the fit itself ran, each with the simplex iterations done
  // by then (-1 before the first cycle began).
  void FitRecordingBoxes(std::vector<std::string>& before, std::vector<std::pair<std::string, int>>& inFit) {
    plat.onMessage = [&](const std::string& prompt) {
      if (FitRunningFlag) inFit.emplace_back(prompt, SimplexIterations);
      else before.push_back(prompt);
    };
    SimplexIterations = -1;  // each cycle of the fit counts its iterations from 0
    QuantifyCommand("mnuQuantifyFit");
    plat.onMessage = nullptr;
  }
};

// The non-negative least-squares optimum of y over the phases' profiles, by the least-squares
// solve of every set of phases: the best of those whose scales are all positive.
std::vector<double> BestOverEverySet(const PhaseProfileSet& prof, const VbArray<double>& y, int n) {
  std::vector<double> best(size_t(n), 0.0);
  double bestResidual = 0;
  for (long ch = prof.window.first; ch <= prof.window.last; ++ch) bestResidual += y(ch) * y(ch);
  for (int set = 1; set < (1 << n); ++set) {
    std::vector<int> in;
    for (int p = 0; p < n; ++p)
      if (set & (1 << p)) in.push_back(p);
    const size_t k = in.size();
    // Normal equations [A | b] over the set, by Gauss-Jordan with partial pivoting.
    std::vector<std::vector<double>> a(k, std::vector<double>(k + 1, 0.0));
    for (long ch = prof.window.first; ch <= prof.window.last; ++ch)
      for (size_t i = 0; i < k; ++i) {
        const double pi = prof.At(int16_t(in[i] + 1), ch);
        for (size_t j = 0; j < k; ++j) a[i][j] += pi * prof.At(int16_t(in[j] + 1), ch);
        a[i][k] += pi * y(ch);
      }
    bool singular = false;
    for (size_t c = 0; c < k && !singular; ++c) {
      size_t pivot = c;
      for (size_t r = c + 1; r < k; ++r)
        if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
      std::swap(a[c], a[pivot]);
      if (!(std::fabs(a[c][c]) > 0)) singular = true;
      for (size_t r = 0; r < k && !singular; ++r)
        if (r != c) {
          const double f = a[r][c] / a[c][c];
          for (size_t j = c; j <= k; ++j) a[r][j] -= f * a[c][j];
        }
    }
    if (singular) continue;
    std::vector<double> s(size_t(n), 0.0);
    bool positive = true;
    for (size_t i = 0; i < k; ++i) positive = positive && (s[size_t(in[i])] = a[i][k] / a[i][i]) > 0;
    if (!positive) continue;
    double residual = 0;
    for (long ch = prof.window.first; ch <= prof.window.last; ++ch) {
      double r = y(ch);
      for (int p = 0; p < n; ++p) r -= s[size_t(p)] * prof.At(int16_t(p + 1), ch);
      residual += r * r;
    }
    if (residual < bestResidual) bestResidual = residual, best = s;
  }
  return best;
}

// Gold drawn alone, the gold line that a silicon line overlaps at a quarter of its list
// height (as texture makes it), so that silicon's unconstrained scale is below zero; silicon
// added as well: silicon is reported not found, and gold's scale is the optimum.
TEST_F(FitFromTheMenu, AnAbsentPhaseIsNotFoundAndTheScalesAreTheLeastSquaresOptimum) {
  const std::vector<Lines> lines = PhaseLines();
  Lines drawn = lines[0];
  size_t overlapped = 0;
  double gap = 1e9;
  for (size_t j = 0; j < drawn.size(); ++j)
    for (const auto& s : lines[1])
      if (std::fabs(s.first - drawn[j].first) < gap) gap = std::fabs(s.first - drawn[j].first), overlapped = j;
  ASSERT_LT(gap, kRingWidth);
  drawn[overlapped].second *= 0.25;
  OpenRings(drawn);
  Background("Polinomial", {40, 60, 250});
  AddGoldAndSilicon();
  plat.answerUnscripted = true;  // the note of the net curve
  Item("mnuProcessNet")->trigger();
  plat.answerUnscripted = false;
  PhaseAnalysis("Net", &frmOptions::OptGauss, false);

  std::vector<std::string> before;
  std::vector<std::pair<std::string, int>> during;
  FitRecordingBoxes(before, during);
  ASSERT_TRUE(FitResultsExist);
  EXPECT_TRUE(during.empty()) << ::testing::PrintToString(during);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_GT(Markers(1).WilsonWeight, 0);
  EXPECT_EQ(Markers(2).WilsonWeight, 0);
  EXPECT_EQ(Markers(2).RelativeAmount, 0);
  EXPECT_NEAR(Markers(1).RelativeAmount, 1, 1e-6);
  const std::string report = Report();
  EXPECT_NE(report.find(Markers(2).Name + ": not found in the fitting interval (amount 0)"), std::string::npos)
      << report;
  EXPECT_EQ(report.find(Markers(1).Name + ": not found"), std::string::npos) << report;
  EXPECT_EQ(report.find("Problem: Markers(phase)"), std::string::npos) << report;
  // On the profiles of the fit's best point: the scales are the best non-negative ones.
  const std::vector<double> best = BestOverEverySet(LastPhaseProfiles, FitMeasuredArray, NMarkers);
  for (int16_t p = 1; p <= NMarkers; ++p)
    EXPECT_NEAR(Markers(p).WilsonWeight, best[size_t(p - 1)], 1e-6 * best[0]) << Markers(p).Name;
}

// The table of background shapes, the background refitted with the lines at every
// evaluation, one background point on a line that is weaker than its list intensity: no
// message box comes from inside the fit (a box there stops the fit until it is answered,
// and came hundreds of times in a fit); what holds for the result is told once, after it.
class NoBoxFromInsideTheFit : public FitFromTheMenu, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoBoxFromInsideTheFit, WithTheBackgroundRefitted) {
  const std::vector<Lines> lines = PhaseLines();
  // One background point on the gold line that no silicon line is near, drawn at a quarter
  // of its list height: with the fitted lines subtracted, the point lies below zero.
  const int onLine = ClearGoldLine(lines);
  ASSERT_GT(onLine, 0);
  Lines drawn = lines[0];
  for (auto& [c, h] : drawn)
    if (std::lround(c) == onLine) h *= 0.25;
  for (const auto& [c, h] : lines[1]) drawn.emplace_back(c, kScaleSilicon * h);
  OpenRings(drawn, "1020");
  // Points clear of every line (by more than two widths).
  std::vector<int> points;
  for (int c : {40, 60, 95, 115, 140, 165, 195, 220, 250}) {
    bool clear = true;
    for (const auto& [x, h] : drawn) clear = clear && std::fabs(x - c) > 2 * kRingWidth;
    if (clear) points.push_back(c);
  }
  ASSERT_GE(points.size(), 5u);
  points.push_back(onLine);
  std::sort(points.begin(), points.end());
  Background(GetParam(), points);
  AddGoldAndSilicon();
  PhaseAnalysis("Gross", &frmOptions::OptPseudoVoigt, true, "40");

  std::vector<std::string> before;
  std::vector<std::pair<std::string, int>> during;
  FitRecordingBoxes(before, during);
  ASSERT_TRUE(FitResultsExist) << ::testing::PrintToString(before);
  // The one box of the fit is the note on the point before its first cycle.
  ASSERT_EQ(during.size(), 1u) << ::testing::PrintToString(during);
  EXPECT_EQ(during[0].second, -1);
  EXPECT_NE(during[0].first.find("point at channel " + std::to_string(onLine) + ": line "), std::string::npos);
  // The point is judged again at the result: it lies on the gold line there too.
  const std::string report = Report();
  EXPECT_NE(report.find("Note: At the result, background point(s) within a line's width of a marker line:"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("point at channel " + std::to_string(onLine) + ": line ",
                        report.find("Note: At the result, background point(s)")),
            std::string::npos)
      << report;
  const std::string shape = GetParam();
  if (shape == "Polinomial" || shape == "Spline") {
    // The refits of these shapes are linear in the points' heights: the scales are the
    // least-squares optimum of the scored model, so a step of either sign in any scale (up
    // only from 0) raises the residual.
    std::vector<double> s;
    double largest = 0;
    for (int16_t p = 1; p <= NMarkers; ++p) {
      s.push_back(Markers(p).WilsonWeight);
      largest = std::max(largest, s.back());
    }
    ASSERT_GT(largest, 0);
    const double at = ResidualAt(s);
    for (int16_t p = 1; p <= NMarkers; ++p)
      for (double sign : {1.0, -1.0}) {
        if (sign < 0 && s[size_t(p - 1)] == 0) continue;
        std::vector<double> t = s;
        t[size_t(p - 1)] += sign * 1e-3 * largest;
        EXPECT_GT(ResidualAt(t), at) << Markers(p).Name << (sign > 0 ? " raised" : " lowered");
      }
  }
  // The Normal shapes fit logarithms and leave the point out of the refit: said once, for
  // the result, in the report.
  if (shape == "Normal" || shape == "log-Normal") {
    const std::string report = Report(),
                      note = "Note: 1 background point(s) lie at or below zero after the fitted peaks were "
                             "subtracted; the " + shape + " background is fitted without them.";
    const size_t at = report.find(note);
    EXPECT_NE(at, std::string::npos) << report;
    EXPECT_EQ(report.find(note, at + 1), std::string::npos) << report;
    EXPECT_NE(plat.statusText.find("see the report"), std::string::npos) << plat.statusText;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, NoBoxFromInsideTheFit, ::testing::Values("Polinomial", "Spline", "Normal", "log-Normal"));

// A background point double-clicked on a gold line, the background refitted with the lines:
// the message naming the point comes once, before the fit's first evaluation, and the fit
// runs on after it.
TEST_F(FitFromTheMenu, BackgroundPointsOnALineAreToldOnceBeforeTheFit) {
  const std::vector<Lines> lines = PhaseLines();
  Lines drawn = lines[0];
  for (const auto& [c, h] : lines[1]) drawn.emplace_back(c, kScaleSilicon * h);
  const int onLine = ClearGoldLine(lines);
  ASSERT_GT(onLine, 0);
  OpenRings(drawn);
  Background("Polinomial", {40, 60, onLine, 250});
  AddGoldAndSilicon();
  PhaseAnalysis("Gross", &frmOptions::OptGauss, true, "100");

  std::vector<std::string> before;
  std::vector<std::pair<std::string, int>> during;
  FitRecordingBoxes(before, during);
  // The one box of the fit: the note, before the simplex made its first step; none from the
  // evaluations.
  ASSERT_EQ(during.size(), 1u) << ::testing::PrintToString(during);
  const std::string& note = during[0].first;
  EXPECT_EQ(during[0].second, -1);
  EXPECT_EQ(note.rfind("Background point(s) within a line's width of a marker line in the fitting interval:", 0), 0u)
      << note;
  EXPECT_NE(note.find("point at channel " + std::to_string(onLine) + ": line "), std::string::npos) << note;
  EXPECT_NE(note.find(" of " + Markers(1).Name + " at channel "), std::string::npos) << note;
  for (int clear : {40, 60, 250}) EXPECT_EQ(note.find("point at channel " + std::to_string(clear) + ":"), std::string::npos) << note;
  EXPECT_TRUE(std::none_of(before.begin(), before.end(),
                           [](const std::string& m) { return m.find("within a line's width") != std::string::npos; }));
  EXPECT_TRUE(FitResultsExist);
  EXPECT_GT(SimplexIterations, 0);
}

// A pattern calibrated by the camera constant alone (no voltage) in the sample-information
// window, the camera constant varied by the fit: the pattern stays calibrated through a fit
// and through a fit cancelled at its first step (which puts back the calibration as it was),
// and the project saved afterwards opens calibrated in a freshly started program.
TEST_F(FitFromTheMenu, ACalibrationByTheCameraConstantAloneStaysThroughFitCancelAndProject) {
  if (!Environment(kOpenVariable).empty()) GTEST_SKIP() << "the second run opens the project";
  const std::vector<Lines> lines = PhaseLines();
  const double llambdaOfLines = CurrentPictureInfo.ExperimentalInfo.Llambda;
  Lines drawn = lines[0];
  for (const auto& [c, h] : lines[1]) drawn.emplace_back(c, kScaleSilicon * h);
  OpenRings(drawn, nullptr);
  MenuItem(w, "mnuEditSampleInfo")->trigger();
  fSampleInfo->OptLlambda->click();
  fSampleInfo->TxtE0->clear();
  // The constant of the drawing, 1 % off.
  fSampleInfo->TxtLlambda->setText(QString::number(1.01 * llambdaOfLines, 'f', 3));
  fSampleInfo->TxtPixelSize->setText("100");
  fSampleInfo->CmdOKSample->click();
  const ExperimentalInfoRecord& x = CurrentPictureInfo.ExperimentalInfo;
  ASSERT_FALSE(x.E0ValidFlag);
  ASSERT_TRUE(CalibrationComplete());
  MenuItem(w, "mnuProcessRadial")->trigger();
  ASSERT_TRUE(GrossExistFlag);
  Background("Polinomial", {40, 60, 250});
  AddGoldAndSilicon();
  PhaseAnalysis("Gross", &frmOptions::OptGauss, false);

  std::vector<std::string> before;
  std::vector<std::pair<std::string, int>> during;
  FitRecordingBoxes(before, during);
  ASSERT_TRUE(FitResultsExist);
  for (const std::string& m : before)
    EXPECT_EQ(m.find("Markers can only be shown after you fill in calibration data"), std::string::npos) << m;
  EXPECT_TRUE(during.empty()) << ::testing::PrintToString(during);
  EXPECT_TRUE(x.CameraLengthValidFlag);
  EXPECT_TRUE(CalibrationComplete());
  EXPECT_TRUE(ShowMarkers);
  EXPECT_NEAR(x.Llambda, llambdaOfLines, 2e-3 * llambdaOfLines);
  EXPECT_EQ(x.CameraLength, 0);
  const std::string report = Report();
  EXPECT_EQ(report.find("Calibration : not complete"), std::string::npos) << report;
  EXPECT_NE(report.find("Camera Constant [mm*A] : "), std::string::npos) << report;
  EXPECT_EQ(fSampleInfo->TxtLlambda->text().toStdString(), CameraConstantCutText(x.Llambda));

  // Further fits, with the widths held (so that the last point of its start simplex is the
  // one with another camera constant), cancelled at their first and at a later step: the
  // calibration and the lines as the first fit left them; the later cancel's report shows
  // the best point that fit had reached, not applied.
  ChooseFitTarget("Gross", [](frmOptions& o) {
    QTest::mouseClick(o.tbsGeneralFit, Qt::LeftButton, {}, o.tbsGeneralFit->tabRect(2).center());
    ClickCaption(o.OptNOTVaryWidth);
    QTest::mouseClick(o.tbsGeneralFit, Qt::LeftButton, {}, o.tbsGeneralFit->tabRect(0).center());
  });
  ASSERT_FALSE(VaryWidthFlag);
  const ExperimentalInfoRecord fitted = x;
  const double fittedR = R_to_QConst;
  auto linesNow = [] {
    std::vector<double> v;
    for (int16_t p = 1; p <= NMarkers; ++p) {
      const MarkerRecord& m = Markers(p);
      v.push_back(m.WilsonWeight);
      for (long j = 1; j <= m.DIndexMax; ++j) v.insert(v.end(), {m.Position(j), m.x0(j), m.WGauss(j), m.AGauss(j)});
    }
    return v;
  };
  const std::vector<double> fittedLines = linesNow();
  for (int at : {1, 6}) {
    SCOPED_TRACE("cancelled at iteration " + std::to_string(at));
    const size_t reportBefore = Report().size();
    double movedR = fittedR;
    plat.onDoEvents = [&] {
      // The simplex shows its iteration on the progress bar before it lets events run.
      if (UserAbort || !FitRunningFlag || SimplexIterations != at || plat.progressValue != at) return;
      UserAbort = true;
      movedR = R_to_QConst;
    };
    QuantifyCommand("mnuQuantifyFit");
    plat.onDoEvents = nullptr;
    ASSERT_TRUE(UserAbort);
    UserAbort = false;
    EXPECT_NE(movedR, fittedR);  // the evaluations had moved the calibration
    EXPECT_EQ(plat.statusText, at == 1 ? "Operation terminated by User - the fit changed nothing"
                                       : "Operation terminated by User - the fit changed nothing (its best point is "
                                         "in the report, not applied)");
    EXPECT_EQ(x.Llambda, fitted.Llambda);
    EXPECT_EQ(R_to_QConst, fittedR);
    EXPECT_EQ(x.CameraLength, fitted.CameraLength);
    EXPECT_TRUE(x.CameraLengthValidFlag);
    EXPECT_EQ(x.LlambdaModeFlag, fitted.LlambdaModeFlag);
    EXPECT_TRUE(CalibrationComplete());
    EXPECT_EQ(linesNow(), fittedLines);
    EXPECT_EQ(fSampleInfo->TxtLlambda->text().toStdString(), CameraConstantCutText(x.Llambda));
    const std::string added = Report().substr(std::min(reportBefore, Report().size()));
    EXPECT_EQ(added.find("it is NOT applied") != std::string::npos, at > 1) << added;
  }

  // Saved, and opened by another run of this program.
  const std::string project = TempDir() + "constant.qve";
  plat.AnswerFile(project, 1, "Save As");
  plat.answerUnscripted = true;
  MenuItem(w, "mnuFileSaveWorking")->trigger();
  plat.answerUnscripted = false;
  ASSERT_TRUE(std::filesystem::exists(project));
  char constant[40];
  std::snprintf(constant, sizeof constant, "%.17g", x.Llambda);
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kOpenVariable, QString::fromStdString(project));
  env.insert(kConstantVariable, constant);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=") + kChildTest});
  EXPECT_TRUE(child.waitForFinished(120000));
  const std::string output = child.readAll().toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// The second run: started with the project's name, it opens the project from the pattern
// window and finds the pattern calibrated by the constant the first run saved. In any other
// run it starts nothing.
class CalibratedByTheConstantInAFreshRun : public FitWindowFixture {
 protected:
  void SetUp() override {
    if (Environment(kOpenVariable).empty()) {
      skipped_ = true;
      GTEST_SKIP() << "run by ACalibrationByTheCameraConstantAloneStaysThroughFitCancelAndProject";
    }
    FitWindowFixture::SetUp();
  }
  void TearDown() override {
    if (!skipped_) FitWindowFixture::TearDown();
  }
  bool skipped_ = false;
};

TEST_F(CalibratedByTheConstantInAFreshRun, OpensTheProjectCalibrated) {
  ASSERT_FALSE(CalibrationComplete());
  plat.AnswerFile(Environment(kOpenVariable), 1, "Open");
  plat.answerUnscripted = true;
  MenuItem(w, "mnuFileOpenWorking")->trigger();
  plat.answerUnscripted = false;
  const ExperimentalInfoRecord& x = CurrentPictureInfo.ExperimentalInfo;
  EXPECT_EQ(x.Llambda, std::strtod(Environment(kConstantVariable).c_str(), nullptr));
  EXPECT_FALSE(x.E0ValidFlag);
  EXPECT_TRUE(x.CameraLengthValidFlag);
  EXPECT_TRUE(CalibrationComplete());
  const std::vector<std::string> info = SampleInfoReportLines("now");
  EXPECT_EQ(std::count(info.begin(), info.end(), "Calibration : not complete"), 0);
  EXPECT_GE(NMarkers, 2);
}

}  // namespace
}  // namespace qv::test
