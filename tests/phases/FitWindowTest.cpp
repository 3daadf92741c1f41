// The whole-profile fit through the real windows: a two-phase ring pattern (gold and
// silicon, written by the test) opened, calibrated and integrated, background points and
// the fitting interval double-clicked on the chart, the phases added on the fly, phase
// analysis chosen, "Fit": the chart shows the fit and the phase scales stand in the ratio
// the pattern was drawn with. "Cancel" during a second fit ends it cleanly; the commands
// sent while it runs are refused.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest/QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include "FitWindowFixture.h"
#include "PhasesFixture.h"
#include "app/ProgramStores.h"
#include "app/QtApplication.h"
#include "app/frmDocument.h"
#include "chart/ChartDisplay.h"
#include "chart/CurveCatalogue.h"
#include "chart/frmShow.h"
#include "distribution/CompareMemories.h"
#include "phases/frmFilter.h"
#include "phases/WilsonEstimate.h"
#include "state/RautoMax.h"
#include "app/QtShell.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/LongOperation.h"
#include "crystal/StructureFile.h"
#include "fitting/FitState.h"
#include "fitting/FitWindow.h"
#include "options/OptionsWindows.h"
#include "common/NumberText.h"
#include "options/FitOptions.h"
#include "options/frmOptions.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "radial/RadialHooks.h"
#include "state/BackgroundState.h"
#include "state/ResultDocuments.h"
#include "state/ProjectState.h"
#include "support/ButtonClick.h"
#include "support/ProgramState.h"
#include "support/ScaledGross.h"

namespace qv::test {
namespace {

using FitWindow = FitWindowFixture;

TEST_F(FitWindow, PhaseAnalysisOfATwoPhasePatternAndACancel) {
  // A first, flat pattern gives the calibrated channels; the phases added on the fly give
  // the radii and intensities the ring pattern is drawn with; a straight background and the
  // fitting interval are picked on its chart.
  OpenRingsWithBackground(GoldAndSiliconLines());

  // Phase analysis, as the options window shows it when Fit presses its "OK".
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  plat.answerUnscripted = true;  // the reports and notes of the preparation
  plat.messages.clear();
  Item("mnuQuantifyFit")->trigger();
  plat.answerUnscripted = false;
  ASSERT_TRUE(FitResultsExist);
  EXPECT_FALSE(FitRunningFlag);
  EXPECT_TRUE(ShowFitted);
  EXPECT_TRUE(ChartShows("_bmp Fitted"));
  EXPECT_NEAR(Markers(1).WilsonWeight / Markers(2).WilsonWeight, kScaleGold / kScaleSilicon,
              0.02 * kScaleGold / kScaleSilicon);
  EXPECT_TRUE(Item("mnuQuantifyContinue")->isEnabled());
  EXPECT_TRUE(fChart->isEnabled());

  // A second fit, cancelled at its third iteration; a new integration and a new background
  // asked for while it runs are refused.
  const long channels = Rdim;
  bool sent = false;
  plat.onDoEvents = [this, &sent] {
    if (!sent && PassRunning()) {
      sent = true;
      MenuItem(w, "mnuProcessRadial")->trigger();
      Item("mnuProcessBackground")->trigger();
    }
    if (plat.cancelPanelVisible && plat.progressValue >= 3) UserAbort = true;
  };
  plat.messages.clear();
  plat.answerUnscripted = true;
  Item("mnuQuantifyContinue")->trigger();
  plat.answerUnscripted = false;
  plat.onDoEvents = nullptr;
  ASSERT_TRUE(sent);
  EXPECT_EQ(std::count(plat.messages.begin(), plat.messages.end(), kPassRunningText), 2);
  EXPECT_EQ(Rdim, channels);
  EXPECT_FALSE(FitRunningFlag);
  EXPECT_FALSE(QuantificationSetupFlag);
  EXPECT_EQ(plat.statusText,
            "Operation terminated by User - the fit changed nothing (its best point is in the report, not applied)");
  EXPECT_TRUE(fChart->isEnabled());
  EXPECT_TRUE(Item("mnuQuantifyFit")->isEnabled());
  EXPECT_TRUE(Item("mnuQuantifyContinue")->isEnabled());
  UserAbort = false;
}

// Fits to "Net" with an amorphous peak in the model, one after the other: the stored
// background and the net curve stay as they were.
TEST_F(FitWindow, FitsToNetLeaveTheBackgroundAsItWas) {
  double strongest = 0;
  const auto lines = GoldAndSiliconLines(&strongest);
  OpenRingsWithBackground(lines, 0.25 * strongest);
  AmorphousPeakOnTheDiffuseRing();
  if (HasFatalFailure()) return;
  plat.answerUnscripted = true;
  Item("mnuProcessNet")->trigger();
  plat.answerUnscripted = false;
  ChooseFitTarget("Net");
  ASSERT_EQ(FitTo, "Net");

  std::vector<double> background, net;
  for (long c = 1; c <= Rdim; ++c) {
    background.push_back(BKGFitted(c));
    net.push_back(Net(c));
  }
  for (int fit = 1; fit <= 2; ++fit) {
    SCOPED_TRACE("fit " + std::to_string(fit));
    FitResultsExist = false;
    QuantifyCommand("mnuQuantifyFit");
    ASSERT_TRUE(FitResultsExist);
    ASSERT_TRUE(AmorphousPeakIncludeFlags(1));
    for (long c = 1; c <= Rdim; ++c) {
      ASSERT_EQ(BKGFitted(c), background[size_t(c - 1)]) << "channel " << c;
      ASSERT_EQ(Net(c), net[size_t(c - 1)]) << "channel " << c;
    }
  }
}

// A project saved with gold and its fit; silicon is then added on the fly and fitted twice:
// once straight on, once after the project was opened again. Both fits start from the same
// curve, deviations, background, interval and estimates, so they end alike, at the scale
// ratio the pattern was drawn with. The per-marker arrays keep their ten slots through the
// load, and the silicon marker is estimated without a failed evaluation.
TEST_F(FitWindow, APhaseAddedAfterAProjectIsOpenedIsFitted) {
  const auto lines = GoldAndSiliconLines(nullptr, true);
  OpenRingsWithBackground(lines);
  plat.answerUnscripted = true;
  AddOnTheFly("Au");
  plat.answerUnscripted = false;
  ASSERT_EQ(NMarkers, 1);
  // Phase analysis, as the options window shows it when Fit presses its "OK".
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  const std::string project = TempDir() + "gold.qve";
  plat.AnswerFile(project, 1, "Save As");
  MenuItem(fSAED, "mnuFileSaveWorking")->trigger();
  ASSERT_TRUE(std::filesystem::exists(project));
  std::vector<double> deviations;
  for (long c = 1; c <= Rdim; ++c) deviations.push_back(GrossSigma(c));
  ASSERT_GT(*std::max_element(deviations.begin(), deviations.end()), 1.0);

  struct Result {
    double gold = 0, silicon = 0, goodness = 0;
    std::vector<double> best;
  };
  const auto addSiliconAndFit = [this](Result& r) {
    plat.messages.clear();
    plat.answerUnscripted = true;
    AddOnTheFly("Si");
    plat.answerUnscripted = false;
    ASSERT_EQ(NMarkers, 2);
    FitResultsExist = false;
    QuantifyCommand("mnuQuantifyFit");
    std::string said;
    for (const std::string& m : plat.messages) said += m + "\n";
    EXPECT_EQ(said.find("Error in"), std::string::npos) << said;
    EXPECT_EQ(said.find("Standard deviations has not yet calculated"), std::string::npos) << said;
    ASSERT_TRUE(FitResultsExist) << said;
    EXPECT_GT(SimplexIterations, 0);
    EXPECT_LT(SimplexValues(BestVertexIndex), 1.0);
    EXPECT_EQ(plat.statusText, "Status");
    EXPECT_EQ(DocumentWindows().Text(NDocuments).find("not available"), std::string::npos);
    r.gold = Markers(1).WilsonWeight;
    r.silicon = Markers(2).WilsonWeight;
    r.goodness = SimplexValues(BestVertexIndex);
    for (long k = 1; k <= NInp; ++k) r.best.push_back(BestInp(k));
  };
  Result straight, reopened;
  {
    SCOPED_TRACE("silicon added straight on");
    addSiliconAndFit(straight);
  }
  ASSERT_GT(straight.silicon, 0);

  plat.AnswerFile(project, 1, "Open");
  plat.answerUnscripted = true;
  ProjectChanged = false;  // the fit was saved with the project
  MenuItem(fSAED, "mnuFileOpenWorking")->trigger();
  plat.answerUnscripted = false;
  ASSERT_EQ(NMarkers, 1);
  for (VbArray<double>* a :
       {&MarkerWidthParameter1, &MarkerWidthParameter2, &MarkerWidthParameter3, &MarkerWidthParameter4})
    EXPECT_EQ(a->UBound(), kMaxMarkers);
  // The fit weights each channel with the deviation the integration gave it.
  ASSERT_EQ(Rdim, static_cast<long>(deviations.size()));
  for (long c = 1; c <= Rdim; ++c) ASSERT_EQ(GrossSigma(c), deviations[size_t(c - 1)]) << "channel " << c;
  {
    SCOPED_TRACE("silicon added after the project was opened");
    addSiliconAndFit(reopened);
  }
  ASSERT_GT(reopened.silicon, 0);

  const double ratio = straight.gold / straight.silicon;
  EXPECT_NEAR(reopened.gold / reopened.silicon, ratio, 1e-9 * ratio);
  EXPECT_NEAR(reopened.gold, straight.gold, 1e-6 * straight.gold);
  EXPECT_NEAR(reopened.silicon, straight.silicon, 1e-6 * straight.silicon);
  EXPECT_NEAR(reopened.goodness, straight.goodness, 1e-9 * straight.goodness);
  ASSERT_EQ(reopened.best.size(), straight.best.size());
  for (size_t k = 0; k < straight.best.size(); ++k)
    EXPECT_NEAR(reopened.best[k], straight.best[k], 1e-9 * std::abs(straight.best[k])) << "parameter " << k + 1;
  EXPECT_NEAR(ratio, kScaleGold / kScaleSilicon, 0.01 * kScaleGold / kScaleSilicon);
}

// After a phase analysis of gold and silicon, every refusal of "Fit" and "Continue", a No to
// their question and a cancel at their first step leave every store of the work as it was:
// the scales, the model and its curves, the background, the fit's results and the fitting
// interval, which the command cut to the fit target's data on its way. The targets are two
// compare memories loaded from files: one that holds no counts over the fitting interval, one
// that holds data over part of it only. Each phase in turn cannot be prepared, its structure
// file gone. (A refused fit overwrote the last one's scales and model; a No or a phase that
// could not be prepared left the interval cut; the second phase refused left the scattering
// and structure factors of the first one's calculation.)
TEST_F(FitWindow, RefusalsAndCancelsOfFitAndContinueAfterAFitLeaveTheWork) {
  OpenRingsWithBackground(GoldAndSiliconLines());
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  // The memories' files: the channels' k with the gross curve, 0 over the fitting interval in
  // the first, only channels 100 to 200 in the second.
  const auto memoryFile = [this](const std::string& name, long from, long to, bool zeroInInterval) {
    const std::string path = TempDir() + name + "_k-Gross.dat";
    std::ofstream out(path, std::ios::binary);
    out << "\"[Quorvane_V1.0.0]\"\r\n\"[Date : 2026-01-01]\"\r\n\"[File : " << name << "_k-Gross.dat]\"\r\n"
        << "\"[Source = TEM]\"\r\n\"[X-axis_type = k {=2*Pi/d} [1/nm]]\"\r\n\"[Number of columns = 3]\"\r\n"
        << "\"[Number of lines = " << to - from + 1 << " ]\"\r\n\" k\",\"Gross\",\" Standard Deviation\"\r\n";
    for (long c = from; c <= to; ++c)
      out << NumText(QAxis(c)) << "," << NumText(zeroInInterval && c >= 50 && c <= 240 ? 0.0 : Gross(c)) << ",0\r\n";
    return path;
  };
  const std::string files[] = {memoryFile("zeros", 2, Rdim, true), memoryFile("part", 100, 200, false)};
  plat.answerUnscripted = true;
  for (int m = 1; m <= 2; ++m) {
    plat.AnswerFile(files[m - 1], 1, "Open");
    fChart->MenuEntry("mnuFileLoadToIndividualMemory", m)->trigger();
  }
  plat.answerUnscripted = false;
  ASSERT_EQ(NCompareMemories, 2);
  ASSERT_EQ(FittingStartChan, 50);
  ASSERT_EQ(FittingStopChan, 240);

  struct Road {
    std::string name;
    const char* memory;  // the fit target
    bool decomposition;  // with the temperature factors varied, else phase analysis
    const char* command;
    const char* told;    // a message the road shows
    std::function<void()> answers;
    std::string away;  // a structure file taken away for the road
  };
  std::vector<Road> roads = {
      {"Fit to a memory without counts", "Memory 1", false, "mnuQuantifyFit", "holds no counts", [] {}},
      {"Fit answered No", "Memory 2", true, "mnuQuantifyFit", "It is NOT recommended", [] {}},
      {"Continue answered No", "Gross", true, "mnuQuantifyContinue", "It is NOT recommended", [] {}},
      {"Continue after another target was chosen", "Memory 2", false, "mnuQuantifyContinue",
       "The last fit was made to Gross, and the fit target is now Memory 2", [] {}},
      {"Fit cancelled at its first step after the cut", "Memory 2", false, "mnuQuantifyFit",
       "Operation terminated by User",
       [this] {
         auto cut = std::make_shared<bool>(false);
         plat.onMessage = [cut](const std::string& m) { *cut = *cut || m.find("is cut to channels") != std::string::npos; };
         plat.onDoEvents = [cut] {
           if (*cut) UserAbort = true;
         };
       }},
  };
  // Each phase in turn whose structure file is gone: the phases before it have been prepared,
  // their markers, structure factors and the scattering factors last evaluated recalculated.
  ASSERT_EQ(NMarkers, 2);
  for (int16_t p = 1; p <= NMarkers; ++p) {
    const std::string file = StructureFile(MarkerStructures(p).Name.c_str());
    roads.push_back({"Fit with phase " + std::to_string(p) + " (" + MarkerStructures(p).Name + ") that cannot be prepared",
                     "Memory 2", false, "mnuQuantifyFit", "An error accured during loading attempt of structure",
                     [file] { std::filesystem::rename(file, file + ".away"); }, file});
  }
  // The stores of the work but the outcome flags: where a memory begins is told again by the
  // next command, as a refused or cancelled one has not used the notice up.
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer"}); };
  // The places the options window checks when its "OK" is pressed.
  CurrentPictureInfo.EnvironmentFile.Path = TempDir();
  CurrentPictureInfo.EnvironmentFile.Drive.clear();
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    plat.answerUnscripted = true;  // the choice of a memory tells where it holds no data
    ChooseFitTarget(road.memory, [&road, this](frmOptions& o) {
      plat.answerUnscripted = true;  // what the analysis type switches off
      emit o.tbsGeneralFit->tabBarClicked(1);
      emit o.tbsRefinement->tabBarClicked(0);
      if (road.decomposition) {
        o.OptPatternDecomposition->click();
        o.OptDW[static_cast<size_t>(DWChoice::OneCommon)]->click();
      } else {
        o.OptPhaseAnalysis->click();
        o.OptDW[static_cast<size_t>(DWChoice::NotApply)]->click();
      }
    });
    if (HasFatalFailure()) return;
    ASSERT_EQ(PhaseAnalysisOrStructureRefinementActiveFlag, !road.decomposition);
    ASSERT_EQ(VaryDWFlag, road.decomposition);
    const std::string stores = work();
    const double start = FittingStartChan, stop = FittingStopChan;
    road.answers();
    plat.messages.clear();
    QuantifyCommand(road.command);
    plat.onDoEvents = nullptr;
    plat.onMessage = nullptr;
    if (!road.away.empty()) std::filesystem::rename(road.away + ".away", road.away);
    std::string said;
    for (const std::string& m : plat.messages) said += m + "\n";
    said += plat.statusText;
    EXPECT_NE(said.find(road.told), std::string::npos) << said;
    if (std::string(road.memory) == "Memory 2" && std::string(road.command) == "mnuQuantifyFit") {
      EXPECT_NE(said.find("is cut to channels"), std::string::npos) << said;
    }
    EXPECT_EQ(FittingStartChan, start);
    EXPECT_EQ(FittingStopChan, stop);
    EXPECT_EQ(StoreTextDifferences(work(), stores), "");
    EXPECT_FALSE(FitRunningFlag);
    UserAbort = false;
  }
}

// After a fit, "Fit" and "Continue" cancelled at any step of their preparation and of the fit
// leave every store of the work as after that fit, the fitting interval that the preparation
// cut to a compare memory's data among them: the n-th step of the run is cancelled, for every
// n of the first 24 steps and then for steps a quarter further apart each, until the command
// runs through.
TEST_F(FitWindow, FitAndContinueCancelledAtAnyStepAfterAFitLeaveTheWork) {
  OpenRingsWithBackground(GoldAndSiliconLines());
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  FTOL = 1e-3;
  // A compare memory holding the gross curve over channels 100 to 200 only.
  const std::string path = TempDir() + "part_k-Gross.dat";
  WriteScaledGross(path, "part_k-Gross.dat", 1, 100, 200);
  plat.answerUnscripted = true;
  plat.AnswerFile(path, 1, "Open");
  fChart->MenuEntry("mnuFileLoadToIndividualMemory", 1)->trigger();
  plat.answerUnscripted = false;
  ASSERT_EQ(NCompareMemories, 1);
  CurrentPictureInfo.EnvironmentFile.Path = TempDir();
  CurrentPictureInfo.EnvironmentFile.Drive.clear();
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer"}); };
  for (const char* target : {"Gross", "Memory 1"}) {
    plat.answerUnscripted = true;
    ChooseFitTarget(target);
    plat.answerUnscripted = false;
    if (HasFatalFailure()) return;
    QuantifyCommand("mnuQuantifyFit");
    ASSERT_TRUE(FitResultsExist);
    ASSERT_EQ(FitMeasuredTarget, target);
    // The interval the next Fit cuts again to the memory's data.
    FittingStartChan = 50;
    FittingStopChan = 240;
    for (const char* command : {"mnuQuantifyFit", "mnuQuantifyContinue"}) {
      bool ranThrough = false;
      for (long n = 1; !ranThrough; n = n < 24 ? n + 1 : n + n / 4) {
        SCOPED_TRACE(std::string(target) + ", " + command + " cancelled at step " + std::to_string(n));
        const std::string stores = work();
        const double start = FittingStartChan, stop = FittingStopChan;
        long step = 0;
        bool cancelled = false;
        plat.onDoEvents = [&] {
          if (++step == n) UserAbort = cancelled = true;
        };
        QuantifyCommand(command);
        plat.onDoEvents = nullptr;
        if (!cancelled) {
          ranThrough = true;
          EXPECT_TRUE(FitResultsExist);
          break;
        }
        EXPECT_EQ(FittingStartChan, start);
        EXPECT_EQ(FittingStopChan, stop);
        EXPECT_EQ(StoreTextDifferences(work(), stores), "");
        EXPECT_FALSE(FitRunningFlag);
        UserAbort = false;
        if (HasFailure()) return;
      }
    }
  }
}

// "Continue" after "Calculate Dynamic Markers" was ticked in the options window recalculates
// the markers of the phases before its fit, and cancelled at any step leaves every store of
// the work as after the fit before: the markers and what their calculation changes beside
// them (the scattering and structure factors, the descriptions of the lines kept across the
// calculation). The n-th step is cancelled for every n of the first 30 steps, then for steps
// a third further apart each, until the command runs through.
TEST_F(FitWindow, ContinueThatRecalculatesTheMarkersCancelledAtAnyStepLeavesTheWork) {
  OpenRingsWithBackground(GoldAndSiliconLines());
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  FTOL = 1e-3;
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  CurrentPictureInfo.EnvironmentFile.Path = TempDir();
  CurrentPictureInfo.EnvironmentFile.Drive.clear();
  ChooseFitTarget("Gross", [](frmOptions& o) {
    emit o.tbsGeneralFit->tabBarClicked(1);
    emit o.tbsRefinement->tabBarClicked(1);
    ASSERT_TRUE(o.ChkDynamicMarkers->isEnabled());
    ASSERT_FALSE(o.ChkDynamicMarkers->isChecked());
    o.ChkDynamicMarkers->click();
  });
  if (HasFatalFailure()) return;
  ASSERT_TRUE(DynamicNeededFlag);
  for (int16_t p = 1; p <= NMarkers; ++p) ASSERT_FALSE(Markers(p).DynamicCorrected);
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer"}); };
  const std::string stores = work();
  bool ranThrough = false;
  for (long n = 1; !ranThrough; n = n < 30 ? n + 1 : n + n / 3) {
    SCOPED_TRACE("Continue cancelled at step " + std::to_string(n));
    long step = 0;
    bool cancelled = false;
    plat.onDoEvents = [&] {
      if (++step == n) UserAbort = cancelled = true;
    };
    plat.messages.clear();
    QuantifyCommand("mnuQuantifyContinue");
    plat.onDoEvents = nullptr;
    UserAbort = false;
    if (!cancelled) {
      ranThrough = true;
      EXPECT_TRUE(FitResultsExist);
      for (int16_t p = 1; p <= NMarkers; ++p) EXPECT_TRUE(Markers(p).DynamicCorrected);
      break;
    }
    EXPECT_EQ(StoreTextDifferences(work(), stores), "");
    EXPECT_FALSE(FitRunningFlag);
    if (HasFailure()) return;
  }
}

// "Continue" goes on with the measured data of the last fit: after another fit target is
// chosen in the options (a compare memory holding three times the gross counts), it refuses in
// words before anything changes, where it fitted the last target's data and called the result
// a fit to the new one; "Fit" fits the new target, which "Continue" then goes on with.
TEST_F(FitWindow, ContinueAfterAnotherFitTargetWasChosenRefuses) {
  OpenRingsWithBackground(GoldAndSiliconLines());
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  const std::string path = TempDir() + "thrice_k-Gross.dat";
  WriteScaledGross(path, "thrice_k-Gross.dat", 3);
  plat.answerUnscripted = true;
  plat.AnswerFile(path, 1, "Open");
  fChart->MenuEntry("mnuFileLoadToIndividualMemory", 1)->trigger();
  plat.answerUnscripted = false;
  ASSERT_EQ(NCompareMemories, 1);
  // The places the options window checks when its "OK" is pressed.
  CurrentPictureInfo.EnvironmentFile.Path = TempDir();
  CurrentPictureInfo.EnvironmentFile.Drive.clear();
  ChooseFitTarget("Memory 1");
  if (HasFatalFailure()) return;
  const std::string stores = WorkStoresBut();
  plat.messages.clear();
  QuantifyCommand("mnuQuantifyContinue");
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0],
            "The last fit was made to Gross, and the fit target is now Memory 1: \"Continue fit starting from the previous "
            "fit-result\" goes on only with the "
            "data of the last fit.\r\nSelect menu >>Fit (with paramters specified in Options)<< to fit Memory 1, or choose Gross again as the fit target "
            "in the fit options to continue.");
  EXPECT_EQ(StoreTextDifferences(WorkStoresBut(), stores), "");

  // The measured data of the memory, at its points' channels.
  const auto fitsTheMemory = [] {
    const FitChannelRange w = FitWindowChannels();
    for (long c = w.first; c <= w.last; ++c)
      if (std::fabs(FitMeasuredArray(c) - 3 * Gross(c)) > 0.05 * (3 * Gross(c) + 1)) return false;
    return true;
  };
  QuantifyCommand("mnuQuantifyFit");
  EXPECT_TRUE(FitResultsExist);
  EXPECT_TRUE(fitsTheMemory());
  plat.messages.clear();
  const int cycles = FitCycleCount;
  QuantifyCommand("mnuQuantifyContinue");
  EXPECT_FALSE(plat.SawMessage("The last fit was made to"));
  EXPECT_GT(FitCycleCount, cycles);
  EXPECT_TRUE(fitsTheMemory());
}

// The options window's controls store their settings as they are clicked or typed; closed
// without an OK (each of its four Cancel buttons, or its close box) every store of the work and
// every setting is as it was when the window opened. Every control of the window, one at a
// time, after a phase analysis with a compare memory: each item of the fit-target list, each
// button and box of the fit pages, each box of the marker and miscellaneous pages. (A fit target
// clicked and cancelled stayed the target, the background's source and the source of its
// points' heights; an analysis type, temperature factors or limits clicked and cancelled were
// fitted with.)
TEST_F(FitWindow, EveryControlOfTheOptionsWindowCancelledLeavesTheSettings) {
  OpenRingsWithBackground(GoldAndSiliconLines());
  PhaseAnalysisOrStructureRefinementActiveFlag = true;
  VaryAmplitudesFlag = false;
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  LoadTwiceGrossIntoCompareMemory();
  ASSERT_EQ(NCompareMemories, 1);
  // The places the options window checks as it closes.
  CurrentPictureInfo.EnvironmentFile.Path = TempDir();
  CurrentPictureInfo.EnvironmentFile.Drive.clear();
  const auto stores = [] {
    return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "LateStartsTold", "ControlEventsEnabled",
                          "ChartActive"}) +
           StoresText({StoreKind::Setting});
  };
  // Each control as a user changes it: a click, or another number typed into a box.
  struct Control {
    std::string name;
    int page;        // the fit pages' strip, -1 for the marker and miscellaneous pages
    int refinement;  // the refinement strip's page, or -1
    std::function<void(frmOptions&)> change;
  };
  std::vector<Control> controls;
  Item("mnuQuantifyFitOptions")->trigger();
  frmOptions* o = LoadedInstance<frmOptions>();
  ASSERT_NE(o, nullptr);
  // The compare memory first: a target other than the one in force.
  std::vector<int> rows;
  for (int row = 0; row < o->LstFitTo->count(); ++row)
    rows.insert(o->LstFitTo->item(row)->text() == "Memory 1" ? rows.begin() : rows.end(), row);
  ASSERT_EQ(o->LstFitTo->item(rows.front())->text(), "Memory 1");
  for (const int row : rows)
    controls.push_back({"fit target " + o->LstFitTo->item(row)->text().toStdString(), 0, -1, [row](frmOptions& w) {
                          QListWidgetItem* item = w.LstFitTo->item(row);
                          w.LstFitTo->scrollToItem(item);
                          QTest::mouseClick(w.LstFitTo->viewport(), Qt::LeftButton, {},
                                            w.LstFitTo->visualItemRect(item).center());
                        }});
  for (int page = 0; page < 4; ++page)
    for (int refinement = page == 1 ? 0 : -1; refinement < (page == 1 ? 3 : 0); ++refinement) {
      QWidget* frame = refinement >= 0 ? static_cast<QWidget*>(o->PicRefinement[static_cast<size_t>(refinement)])
                                       : o->PicGeneralFit[static_cast<size_t>(page)];
      const std::string where = std::to_string(page) + "/" + std::to_string(refinement) + " ";
      for (QAbstractButton* b : frame->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QPushButton*>(b)) continue;
        const std::string name = b->objectName().toStdString() + " " + b->text().toStdString();
        controls.push_back({where + name, page, refinement, [name](frmOptions& w) {
                              for (QAbstractButton* c : w.findChildren<QAbstractButton*>())
                                if (c->objectName().toStdString() + " " + c->text().toStdString() == name &&
                                    c->isEnabled())
                                  ClickCaption(c);
                            }});
      }
    }
  const auto typed = [](QLineEdit* frmOptions::*box, const char* text) {
    return [box, text](frmOptions& w) {
      (w.*box)->selectAll();
      QTest::keyClicks(w.*box, text);
    };
  };
  controls.push_back({"iterations", 0, -1, typed(&frmOptions::TxtNMaxIter, "17")});
  controls.push_back({"tolerance", 0, -1, typed(&frmOptions::TxtFTOL, "5")});
  controls.push_back({"least intensity shown", -1, -1, typed(&frmOptions::TxtMinIntShow, "7")});
  controls.push_back({"least intensity indexed", -1, -1, typed(&frmOptions::TxtMinIntIndex, "9")});
  controls.push_back({"spot mask radius", -1, -1, typed(&frmOptions::Text1, "6")});
  controls.push_back({"line width", -1, -1, typed(&frmOptions::TxtCrcLineWidth, "3")});
  controls.push_back({"marker document", -1, -1, [](frmOptions& w) { ClickCaption(w.ChkPrintMarkerToDocument); }});
  o->CmdCancelFitParameters->click();
  ASSERT_EQ(LoadedInstance<frmOptions>(), nullptr);
  ASSERT_GT(controls.size(), 40u);

  // The controls of one page changed together, in one opening of the window: the memory
  // clicked as the fit target alone first, which changes the stores.
  std::vector<std::vector<size_t>> openings = {{0}};
  for (size_t k = 1; k < controls.size(); ++k) {
    const Control& last = controls[openings.back().back()];
    if (openings.size() > 1 && controls[k].page == last.page && controls[k].refinement == last.refinement)
      openings.back().push_back(k);
    else
      openings.push_back({k});
  }
  const std::string before = stores();
  bool changedOne = false;
  for (size_t g = 0; g < openings.size(); ++g) {
    const Control& first = controls[openings[g].front()];
    // The ways out without an OK, in turn.
    const int closing = static_cast<int>(g % 5);
    SCOPED_TRACE(first.name + " and " + std::to_string(openings[g].size() - 1) + " more, closed by " +
                 std::to_string(closing));
    plat.answerUnscripted = true;
    Item("mnuQuantifyFitOptions")->trigger();
    o = LoadedInstance<frmOptions>();
    ASSERT_NE(o, nullptr);
    if (first.page >= 0) {
      emit o->tbsGeneralFit->tabBarClicked(first.page);
      if (first.refinement >= 0) emit o->tbsRefinement->tabBarClicked(first.refinement);
    }
    const std::string opened = g == 0 ? stores() : std::string();
    for (const size_t k : openings[g]) controls[k].change(*o);
    if (g == 0) changedOne = stores() != opened;
    // A page's Cancel is pressed with its page in view.
    const int page[] = {3, 1, 2, 0};
    if (closing < 4) QTest::mouseClick(o->tbsOptions, Qt::LeftButton, {}, o->tbsOptions->tabRect(page[closing]).center());
    switch (closing) {
      case 0: o->CmdCancelFitParameters->click(); break;
      case 1: o->CmdCancelMarker->click(); break;
      case 2: o->CmdCancelHelp->click(); break;
      case 3: o->cmdCancel->click(); break;
      default: o->SubWindow() ? o->SubWindow()->close() : o->close();
    }
    plat.answerUnscripted = false;
    QApplication::processEvents();
    ASSERT_EQ(LoadedInstance<frmOptions>(), nullptr);
    EXPECT_EQ(StoreTextDifferences(stores(), before), "");
  }
  EXPECT_TRUE(changedOne);
}

// The background frame's lists and buttons store their choices as they are clicked; every way
// out of the frame but its fit leaves every store of the work as it was when the frame opened:
// its Cancel, "Calculate &Background" again and then Cancel, and another command begun while it
// is open (the options window, opened and cancelled). Every control of the frame, one to an
// opening, after a fit with a compare memory: each shape, each order of the polynomial, each
// source (the refused ones too, after which the list shows the source in force), "Clear all BKG
// points" (which zeroed the fitted curve while the background still counted as existing),
// "Recall previous BKG points", a point double-clicked on the chart, "OK" refused for too
// few points and "OK" whose fit is cancelled. The work is compared store by store and as the project file it saves. Then each
// control with the frame's "OK": it does its job, and the next opening cancelled comes back to it.
TEST_F(FitWindow, EveryControlOfTheBackgroundFrameLeftWithoutItsFitLeavesTheWork) {
  OpenRingsWithBackground(GoldAndSiliconLines());
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  LoadTwiceGrossIntoCompareMemory();
  LoadTwiceGrossIntoCompareMemory(120);  // no data below channel 120
  ASSERT_EQ(NCompareMemories, 2);
  // More sources: the largest and the least values along the rings.
  Item("mnuProcessMaxOfRing")->trigger();
  Item("mnuProcessMinOfRing")->trigger();
  ASSERT_TRUE(MaxOfRingExistFlag && MinOfRingExistFlag);
  CurrentPictureInfo.EnvironmentFile.Path = TempDir();  // the places the options window checks
  CurrentPictureInfo.EnvironmentFile.Drive.clear();
  const std::string project = TempDir() + "background.qve";
  plat.AnswerFile(project, 1, "Save As");
  const auto saved = [&] {
    plat.answerUnscripted = true;
    MenuItem(fSAED, "mnuFileSaveWorking")->trigger();
    plat.answerUnscripted = false;
    std::ifstream in(project, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The date and time of the writing.
    for (size_t at = bytes.find("[Date"); at != std::string::npos; at = bytes.find("[Date", at + 1))
      bytes.erase(at, bytes.find('\n', at) - at);
    return bytes;
  };
  const auto stores = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  // The options window that the fit opened, closed.
  Item("mnuQuantifyFitOptions")->trigger();
  ASSERT_NE(LoadedInstance<frmOptions>(), nullptr);
  LoadedInstance<frmOptions>()->CmdCancelFitParameters->click();
  QApplication::processEvents();
  const std::string file = saved();
  ASSERT_FALSE(file.empty());
  const std::string before = stores();

  QListWidget* shapes = fChart->LstBKGShape;
  QListWidget* orders = fChart->LstN_orderBKG;
  QListWidget* sources = fChart->LstFitBKGTo;
  const auto click = [](QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    QApplication::processEvents();
  };
  // The controls as a user works them, each with what its own "OK" leaves.
  struct Control {
    std::string name;
    std::function<void()> change;
    std::function<void()> accepted;
  };
  std::vector<Control> controls;
  Item("mnuProcessBackground")->trigger();
  ASSERT_TRUE(fChart->FrmBkg->isVisible());
  ASSERT_EQ(shapes->count(), 4);
  for (int row = 0; row < shapes->count(); ++row) {
    const QString shape = shapes->item(row)->text();
    controls.push_back({"shape " + shape.toStdString(), [=] { click(shapes, shape); },
                        [=] { EXPECT_EQ(BKGShape, shape.toStdString()); }});
  }
  // The order list is fitted with at its ends.
  for (int order = 1; order <= 10; ++order)
    controls.push_back({"order " + std::to_string(order),
                        [=] {
                          click(shapes, "Polinomial");
                          click(orders, QString::number(order));
                        },
                        order > 1 && order < 10 ? std::function<void()>() : [=] {
                          EXPECT_EQ(BKGShape, "Polinomial");
                          EXPECT_EQ(BKGPolynomialOrder, order);
                        }});
  ASSERT_EQ(sources->count(), 5);
  for (int row = 0; row < sources->count(); ++row) {
    const QString source = sources->item(row)->text();
    controls.push_back({"source " + source.toStdString(),
                        [=] {
                          click(sources, source);
                          // A refused source leaves the one in force chosen in the list.
                          ASSERT_NE(sources->currentItem(), nullptr);
                          EXPECT_EQ(sources->currentItem()->text().toStdString(), BKGSource);
                          EXPECT_TRUE(sources->currentItem()->isSelected());
                        },
                        [=] {
                          if (BKGSource == source.toStdString()) {
                            EXPECT_EQ(FitTo, BKGSource);
                            EXPECT_EQ(QiQSource, BKGSource);
                            EXPECT_EQ(PeakSearchedDistr, BKGSource);
                          }
                        }});
  }
  controls.push_back({"source refused",
                      [=] {
                        DoubleClickOnCurve(FitTo, 40);
                        DoubleClickOnCurve(FitTo, 60);
                        const std::string inForce = BKGSource;
                        click(sources, "Memory 2");
                        EXPECT_EQ(BKGSource, inForce);
                        ASSERT_NE(sources->currentItem(), nullptr);
                        EXPECT_EQ(sources->currentItem()->text().toStdString(), inForce);
                        EXPECT_TRUE(sources->currentItem()->isSelected());
                        EXPECT_EQ(sources->selectedItems().size(), 1);
                      },
                      {}});
  controls.push_back({"clear", [] { fChart->CmdClearBKGPoints->click(); }, [] { EXPECT_TRUE(BKGExists); }});
  // The points the control put in the list, which its "OK" fits through.
  auto put = std::make_shared<std::vector<double>>();
  const auto fitsThem = [put] {
    for (const double x : *put) {
      bool in = false;
      for (long j = 1; j <= NBKGPoints; ++j) in = in || BKGPointsX(j) == x;
      EXPECT_TRUE(in) << x;
    }
  };
  controls.push_back({"recall",
                      [put] {
                        fChart->CmdRecallOldBKG->click();
                        put->assign(&BKGPointsX(1), &BKGPointsX(1) + NBKGPoints);
                      },
                      fitsThem});
  controls.push_back({"point picked",
                      [put] {
                        DoubleClickOnCurve(FitTo, 100);
                        ASSERT_GE(NextBKGPointIndex, 2);
                        *put = {BKGPointsX(NextBKGPointIndex - 1)};
                      },
                      fitsThem});
  controls.push_back({"OK refused",
                      [] {
                        fChart->CmdClearBKGPoints->click();
                        fChart->CmndOKBKG->click();
                        EXPECT_TRUE(fChart->FrmBkg->isVisible());
                      },
                      {}});
  controls.push_back({"fit cancelled",
                      [this] {
                        for (int c = 30; NBKGPoints < NBKGPointsRequired && c <= 250; c += 20)
                          DoubleClickOnCurve(FitTo, c);
                        plat.onDoEvents = [] { UserAbort = true; };
                        fChart->CmndOKBKG->click();
                        plat.onDoEvents = nullptr;
                        EXPECT_TRUE(fChart->FrmBkg->isVisible());
                      },
                      {}});
  fChart->CmdCancelBkg->click();
  ASSERT_EQ(StoreTextDifferences(stores(), before), "");

  bool changedOne = false;
  for (size_t k = 0; k < controls.size(); ++k) {
    const int way = static_cast<int>(k % 3);
    SCOPED_TRACE(controls[k].name + ", left by " + std::to_string(way));
    plat.answerUnscripted = true;
    Item("mnuProcessBackground")->trigger();
    controls[k].change();
    changedOne = changedOne || stores() != before;
    switch (way) {
      case 0: fChart->CmdCancelBkg->click(); break;
      case 1:
        Item("mnuProcessBackground")->trigger();
        fChart->CmdCancelBkg->click();
        break;
      default: {
        Item("mnuQuantifyFitOptions")->trigger();
        frmOptions* o = LoadedInstance<frmOptions>();
        ASSERT_NE(o, nullptr);
        o->CmdCancelFitParameters->click();
        QApplication::processEvents();
        // The options window reads what the frame holds: it ended the frame as its Cancel does.
        EXPECT_FALSE(fChart->FrmBkg->isVisible());
        fChart->CmdCancelBkg->click();
      }
    }
    plat.answerUnscripted = false;
    EXPECT_FALSE(fChart->FrmBkg->isVisible());
    EXPECT_FALSE(BKGSelectionActive);
    EXPECT_EQ(StoreTextDifferences(stores(), before), "");
    EXPECT_TRUE(saved() == file);
  }
  EXPECT_TRUE(changedOne);

  // Each control with the frame's "OK": a fit through enough points of the source chosen.
  for (const Control& control : controls) {
    if (!control.accepted) continue;
    SCOPED_TRACE(control.name + " and OK");
    plat.answerUnscripted = true;
    Item("mnuProcessBackground")->trigger();
    control.change();
    for (int c = 30; NBKGPoints < NBKGPointsRequired && c <= 250; c += 20) DoubleClickOnCurve(FitTo, c);
    fChart->CmndOKBKG->click();
    plat.answerUnscripted = false;
    EXPECT_FALSE(fChart->FrmBkg->isVisible());
    EXPECT_FALSE(BKGSelectionActive);
    EXPECT_TRUE(BKGExistFlag);
    control.accepted();
    // The chart drawn anew by the Cancel shows the fitted curve's extension, which the fit
    // leaves to the next redraw.
    const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive", "Tomb"}); };
    const std::string fitted = work();
    Item("mnuProcessBackground")->trigger();
    fChart->CmdClearBKGPoints->click();
    fChart->CmdCancelBkg->click();
    EXPECT_EQ(StoreTextDifferences(work(), fitted), "");
  }
}

// The background frame's own actions (points picked, points moved by a key, the list cleared
// or recalled, a shape or an order chosen), in any order, are undone by its Cancel, the list
// of points put back whole; the points saved to a file beside it hold the points picked and
// leave it open. A peak search beside it leaves it open too, and what it found stays after the
// Cancel with the project marked as changed. Every other command of the window (a copy of the
// fitted background, the net distribution), and a save of the project, ends the frame as its
// Cancel does before it begins, and works on the background the frame found.
TEST_F(FitWindow, TheBackgroundFramesOwnActionsInAnyOrderAreUndoneByItsCancelAndWorkBesideStays) {
  OpenRingsWithBackground(GoldAndSiliconLines());
  ASSERT_TRUE(BKGExistFlag && QAxisValidFlag);
  const std::string project = TempDir() + "beside.qve";
  const auto saved = [&] {
    plat.AnswerFile(project, 1, "Save As");
    MenuItem(fSAED, "mnuFileSaveWorking")->trigger();
    std::ifstream in(project, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = bytes.find("[Date"); at != std::string::npos; at = bytes.find("[Date", at + 1))
      bytes.erase(at, bytes.find('\n', at) - at);
    return bytes;
  };
  const std::string file = saved();
  ASSERT_FALSE(file.empty());
  ASSERT_FALSE(ProjectChanged);
  const auto stores = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  const auto points = [] {
    std::vector<double> v;
    for (long i = 1; i <= NBKGPoints; ++i) v.push_back(BKGPointsX(i)), v.push_back(BKGPointsY(i));
    return v;
  };
  // The chart drawn anew, as every Cancel of the frame draws it (the fit leaves the extension
  // of its curve to the next drawing).
  Item("mnuProcessBackground")->trigger();
  fChart->CmdCancelBkg->click();
  const std::string before = stores();
  // The Q of the points last saved to a file, which a save beside the frame sets as it does
  // without it.
  const auto storesButSavedQ = [] {
    return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive", "OldBkgQ"});
  };
  const std::string beforeButSavedQ = storesButSavedQ();
  const std::vector<double> pointsBefore = points();
  const auto series = [](const std::string& name) {
    PickModeView& view = *fChart;
    for (int s = 1; s <= fChart->Chart()->SeriesCount(); ++s)
      if (view.CurveName(static_cast<int16_t>(s)).find(name) != std::string::npos) return s;
    return 0;
  };

  std::mt19937 rng(77);
  const std::string pointsFile = TempDir() + "picked.DAT";
  for (int round = 0; round < 24; ++round) {
    plat.answerUnscripted = true;
    Item("mnuProcessBackground")->trigger();
    ASSERT_TRUE(fChart->FrmBkg->isVisible());
    std::string did;
    const int actions = 1 + static_cast<int>(rng() % 8);
    for (int a = 0; a < actions; ++a) {
      switch (rng() % 7) {
        case 0:
        case 1: {
          const int channel = 30 + static_cast<int>(rng() % 220);
          DoubleClickOnCurve(FitTo, channel);
          did += " pick " + std::to_string(channel);
          break;
        }
        case 2: {
          const int s = series("Background Points");
          if (s == 0 || NBKGPoints == 0) break;
          const int k = 1 + static_cast<int>(rng() % NBKGPoints);
          const int key = std::array<int, 3>{33, 34, 8}[rng() % 3];  // PgUp, PgDn, Backspace
          bool cancel = false;
          emit fChart->Chart()->PointActivated(s, k, 0, cancel);
          emit fChart->Chart()->KeyDown(key, 0);
          did += " key " + std::to_string(key) + " on " + std::to_string(k);
          break;
        }
        case 3:
          fChart->CmdClearBKGPoints->click();
          did += " clear";
          break;
        case 4:
          if (fChart->CmdRecallOldBKG->isEnabled()) fChart->CmdRecallOldBKG->click(), did += " recall";
          break;
        case 5:
          fChart->LstBKGShape->setCurrentRow(static_cast<int>(rng() % fChart->LstBKGShape->count()));
          did += " shape " + std::to_string(fChart->LstBKGShape->currentRow());
          break;
        default:
          if (fChart->LstN_orderBKG->count() == 0) break;
          fChart->LstN_orderBKG->setCurrentRow(static_cast<int>(rng() % fChart->LstN_orderBKG->count()));
          did += " order " + std::to_string(fChart->LstN_orderBKG->currentRow());
      }
    }
    SCOPED_TRACE("round " + std::to_string(round) + ":" + did);
    if (round % 3 == 0) {
      // The points saved to a file beside the frame are the points picked.
      const std::vector<double> picked = points();
      const bool any = NBKGPoints > 1 || (NBKGPoints == 1 && BKGPointsX(1) > 1);
      std::filesystem::remove(pointsFile);
      if (any) plat.AnswerFile(pointsFile, 1);
      Item("mnuFileSaveBKG")->trigger();
      EXPECT_EQ(std::filesystem::exists(pointsFile), any);
      EXPECT_TRUE(fChart->FrmBkg->isVisible());
      EXPECT_EQ(points(), picked);
    }
    fChart->CmdCancelBkg->click();
    plat.answerUnscripted = false;
    EXPECT_FALSE(fChart->FrmBkg->isVisible());
    EXPECT_EQ(points(), pointsBefore);
    EXPECT_EQ(StoreTextDifferences(storesButSavedQ(), beforeButSavedQ), "");
    if (HasFailure()) return;
  }
  EXPECT_TRUE(saved() == file);

  // A peak search beside the frame: the frame stays open with its points; what the search
  // found stays after the Cancel, and the project counts as changed.
  Item("mnuProcessBackground")->trigger();
  DoubleClickOnCurve(FitTo, 100);
  DoubleClickOnCurve(FitTo, 150);
  const std::vector<double> picked = points();
  Item("mnuProcessFindPeaks")->trigger();
  frmFilter* search = LoadedInstance<frmFilter>();
  ASSERT_NE(search, nullptr);
  search->CmdSearch->click();
  ASSERT_TRUE(ShowPeaks);
  EXPECT_TRUE(fChart->FrmBkg->isVisible());
  EXPECT_EQ(points(), picked);
  fChart->CmdCancelBkg->click();
  EXPECT_EQ(points(), pointsBefore);
  EXPECT_TRUE(ProjectChanged);
  EXPECT_NE(StoreTextDifferences(stores(), before), "");

  // Commands that read the background end the frame first: each makes what it makes without it.
  const auto memory = [](int m) {
    std::vector<double> v;
    for (long p = 1; p <= NPointsInMemory(m); ++p) v.push_back(CompareI(p, m));
    return v;
  };
  Item("mnuDistributionBKG")->trigger();
  Item("mnuProcessNet")->trigger();
  ASSERT_EQ(NCompareMemories, 1);
  const auto netValues = [] {
    std::vector<double> v;
    for (long i = Net.LBound(); i <= Net.UBound(); ++i) v.push_back(Net(i));
    return v;
  };
  const std::vector<double> net = netValues();
  ASSERT_FALSE(net.empty());
  Item("mnuProcessBackground")->trigger();
  fChart->CmdClearBKGPoints->click();
  DoubleClickOnCurve(FitTo, 120);
  Item("mnuDistributionBKG")->trigger();
  EXPECT_FALSE(fChart->FrmBkg->isVisible());
  EXPECT_FALSE(BKGSelectionActive);
  ASSERT_EQ(NCompareMemories, 2);
  EXPECT_EQ(memory(2), memory(1));
  EXPECT_EQ(points(), pointsBefore);
  Item("mnuProcessBackground")->trigger();
  DoubleClickOnCurve(FitTo, 120);
  Item("mnuProcessNet")->trigger();
  EXPECT_FALSE(fChart->FrmBkg->isVisible());
  EXPECT_EQ(netValues(), net);

  // A save of the project while the frame is open saves the work as the frame found it; the
  // frame goes on with its points until its Cancel.
  const std::string withMemories = saved();
  Item("mnuProcessBackground")->trigger();
  fChart->CmdClearBKGPoints->click();
  DoubleClickOnCurve(FitTo, 90);
  const std::vector<double> cleared = points();
  EXPECT_TRUE(saved() == withMemories);
  EXPECT_TRUE(fChart->FrmBkg->isVisible());
  EXPECT_EQ(points(), cleared);
  fChart->CmdCancelBkg->click();
  EXPECT_EQ(points(), pointsBefore);

  // A point of the fitted background moved by a key, the frame closed, is work not saved yet.
  Item("mnuProcessBackground")->trigger();
  plat.answerUnscripted = true;
  for (int c = 30; NBKGPoints < NBKGPointsRequired && c <= 250; c += 20) DoubleClickOnCurve(FitTo, c);
  fChart->CmndOKBKG->click();
  plat.answerUnscripted = false;
  ASSERT_FALSE(fChart->FrmBkg->isVisible());
  const int s = series("Background Points");
  ASSERT_GT(s, 0);
  {
    for (const int key : {33, 34, 8}) {  // PgUp, PgDn, Backspace
      SCOPED_TRACE(key);
      saved();
      ASSERT_FALSE(ProjectChanged);
      bool cancel = false;
      emit fChart->Chart()->PointActivated(s, 1, 0, cancel);
      const std::vector<double> was = points();
      emit fChart->Chart()->KeyDown(key, 0);
      EXPECT_NE(points(), was);
      EXPECT_TRUE(ProjectChanged);
    }
  }
}

// A curve shown beside the open background frame is the user's work, whichever it is: every
// curve of the catalogue that exists, its box clicked in "Select which Curves to Show", and
// every entry of the Compare menu that has a curve to copy (the copy shows the memories), each
// between two points picked in the frame. The frame's Cancel then takes back the frame's own
// picks and what its opening showed, and leaves every curve's show flag as the user left it beside
// the frame, and the memory copied.
TEST_F(FitWindow, EveryCurveShownBesideTheOpenBackgroundFrameStaysShownAfterItsCancel) {
  OpenRingsWithBackground(GoldAndSiliconLines());
  ASSERT_TRUE(BKGExistFlag && QAxisValidFlag);
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  const auto flags = [] {
    std::vector<bool> f;
    for (const CurveKind& kind : CurveCatalogue()) f.push_back(*kind.Flag);
    return f;
  };
  struct Road {
    std::string name;
    std::function<void()> run;
    bool box = false;  // a box of the curves shown: it always changes what is shown
  };
  std::vector<Road> roads;
  for (const CurveKind& kind : CurveCatalogue()) {
    if (kind.Hidden || !kind.Enabled()) continue;
    roads.push_back({std::string("box") + kind.Caption, [box = kind.Box] {
                       Item("mnuShowSelect")->trigger();
                       ASSERT_NE(fShow, nullptr);
                       fShow->Check1[size_t(box)]->click();
                       fShow->CmdOKShow->click();
                     },
                     true});
  }
  // (The copy of the fitted background reads the background the frame cleared: it ends the
  // frame first, as another test shows.)
  for (const auto& [item, from] : CopyMenuKinds())
    if (item != "mnuDistributionBKG")
      roads.push_back({std::string("copied ") + from, [item = item] {
                         QAction* copy = Item(item.c_str());
                         if (copy && copy->isEnabled()) copy->trigger();
                       }});
  ASSERT_GT(roads.size(), 12u);
  plat.answerUnscripted = true;  // the notes of the copies
  size_t done = 0;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const std::vector<bool> atOpen = flags();
    const std::vector<double> points(&BKGPointsX(1), &BKGPointsX(1) + NBKGPoints);
    Item("mnuProcessBackground")->trigger();
    ASSERT_TRUE(fChart->FrmBkg->isVisible());
    DoubleClickOnCurve(FitTo, 100);
    const std::vector<bool> inFrame = flags();
    const int memoriesInFrame = NCompareMemories;
    road.run();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fChart->FrmBkg->isVisible());
    const std::vector<bool> beside = flags();
    const int memories = NCompareMemories;
    if (beside == inFrame && memories == memoriesInFrame) {
      // A copy entry without its curve: nothing was done beside the frame.
      EXPECT_FALSE(road.box) << "the box changed nothing";
      fChart->CmdCancelBkg->click();
      continue;
    }
    ++done;
    if (ChartShows(FitTo)) DoubleClickOnCurve(FitTo, 150);  // the frame's own work goes on after it
    fChart->CmdCancelBkg->click();
    EXPECT_FALSE(fChart->FrmBkg->isVisible());
    // Changed beside the frame: as the user left it; else as the frame found it.
    std::vector<bool> expected = atOpen;
    for (size_t i = 0; i < expected.size(); ++i)
      if (beside[i] != inFrame[i]) expected[i] = beside[i];
    const std::vector<bool> after = flags();
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(after[i], expected[i]) << CurveCatalogue()[i].Caption;
    EXPECT_EQ(NCompareMemories, memories);
    EXPECT_EQ(std::vector<double>(&BKGPointsX(1), &BKGPointsX(1) + NBKGPoints), points);
    // The memories made room again for the next copy.
    if (NCompareMemories >= 8) Item("mnuCompareDeleteAll")->trigger();
  }
  plat.answerUnscripted = false;
  EXPECT_GE(done, 7u);  // the boxes of the curves that exist and the copies of Gross and the model
}

// The options window opened before the background frame and cancelled while the frame holds
// points picked: the heights it keeps belong to the list it found, and a list of another size
// keeps its own, so that the arrays of the points never disagree, and the frame's Cancel then
// leaves every store as before.
TEST_F(FitWindow, TheOptionsWindowCancelledBesideTheBackgroundFrameLeavesItsPointsWhole) {
  OpenRingsWithBackground(GoldAndSiliconLines());
  ASSERT_TRUE(BKGExistFlag && QAxisValidFlag);
  CurrentPictureInfo.EnvironmentFile.Path = TempDir();  // the places the options window checks
  CurrentPictureInfo.EnvironmentFile.Drive.clear();
  Item("mnuProcessBackground")->trigger();
  fChart->CmdCancelBkg->click();  // the chart drawn anew, as the Cancel draws it
  const auto stores = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  const std::string before = stores();
  std::mt19937 rng(5);
  for (int picks = 0; picks <= 6; ++picks) {
    SCOPED_TRACE(std::to_string(picks) + " points picked");
    Item("mnuQuantifyFitOptions")->trigger();
    frmOptions* o = LoadedInstance<frmOptions>();
    ASSERT_NE(o, nullptr);
    Item("mnuProcessBackground")->trigger();
    ASSERT_TRUE(fChart->FrmBkg->isVisible());
    for (int k = 0; k < picks; ++k) DoubleClickOnCurve(FitTo, 30 + static_cast<int>(rng() % 220));
    const long n = NBKGPoints;
    o->CmdCancelFitParameters->click();
    QApplication::processEvents();
    EXPECT_EQ(NBKGPoints, n);
    EXPECT_EQ(BKGPointsY.Size(), BKGPointsX.Size());
    EXPECT_GE(BKGPointsY.Size(), n);
    fChart->CmdCancelBkg->click();
    EXPECT_EQ(StoreTextDifferences(stores(), before), "");
  }
}

// A project opened or a distribution integrated while the background frame is open works on
// the stores as they were before the frame opened, and the frame's selection ends: the work is
// what the same command makes of it without the frame, and no later way out of the frame puts
// the old work back over the new.
TEST_F(FitWindow, AProjectOpenedOrAnIntegrationWhileTheBackgroundFrameIsOpenTakesNothingOfIt) {
  OpenRingsWithBackground(GoldAndSiliconLines());
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  const std::string project = TempDir() + "framed.qve";
  plat.AnswerFile(project, 1, "Save As");
  MenuItem(fSAED, "mnuFileSaveWorking")->trigger();
  ASSERT_TRUE(std::filesystem::exists(project));
  const auto openProject = [&] {
    plat.AnswerFile(project, 1, "Open");
    plat.answerUnscripted = true;
    ProjectChanged = false;
    MenuItem(fSAED, "mnuFileOpenWorking")->trigger();
    plat.answerUnscripted = false;
    ASSERT_TRUE(BKGExistFlag);
  };
  const auto stores = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  struct Road {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Road> roads = {
      {"Load a new Project", openProject},
      {"Calculate distribution",
       [this] {
         plat.answerUnscripted = true;
         MenuItem(fSAED, "mnuProcessRadial")->trigger();
         plat.answerUnscripted = false;
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    openProject();
    road.run();
    const std::string plain = stores();
    openProject();
    Item("mnuProcessBackground")->trigger();
    ASSERT_TRUE(fChart->FrmBkg->isVisible());
    fChart->CmdClearBKGPoints->click();
    DoubleClickOnCurve("Gross", 100);
    ASSERT_FALSE(stores() == plain);
    road.run();
    EXPECT_FALSE(fChart->FrmBkg->isVisible());
    EXPECT_FALSE(BKGSelectionActive);
    EXPECT_EQ(StoreTextDifferences(stores(), plain), "");
    // The frame's own Cancel, were it reached, has nothing left to put back.
    fChart->CmdCancelBkg->click();
    EXPECT_EQ(StoreTextDifferences(stores(), plain), "");
  }
}

}  // namespace
}  // namespace qv::test

