// The whole-profile fit through the real windows: a two-phase ring pattern (gold and
// silicon, written by the test) opened, calibrated and integrated, background points and
// the fitting interval double-clicked on the chart, the phases added on the fly, phase
// analysis chosen, "Fit": the chart shows the fit and the phase scales stand in the ratio
// the pattern was drawn with. "Cancel" during a second fit ends it cleanly; the commands
// sent while it runs are refused.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "FitWindowFixture.h"
#include "PhasesFixture.h"
#include "app/QtApplication.h"
#include "app/frmDocument.h"
#include "chart/ChartDisplay.h"
#include "phases/WilsonEstimate.h"
#include "state/RautoMax.h"
#include "app/QtShell.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/LongOperation.h"
#include "crystal/StructureFile.h"
#include "fitting/FitState.h"
#include "pattern/PatternWindowFixture.h"
#include "radial/RadialHooks.h"
#include "state/BackgroundState.h"
#include "state/ResultDocuments.h"

namespace qv::test {
namespace {

using FitWindow = FitWindowFixture;

TEST_F(FitWindow, PhaseAnalysisOfATwoPhasePatternAndACancel) {
  // A first, flat pattern gives the calibrated channels; the phases added on the fly give
  // the radii and intensities the ring pattern is drawn with.
  OpenFromFileMenu(Write("flat.bmp", MakeBmp(kFitSide, kFitSide, std::vector<Bytes>(kFitSide, Bytes(kFitSide, 10)),
                                             IdentityPalette())));
  CalibrateAndIntegrate();
  FittingStartChan = 1;
  FittingStopChan = Rdim;
  plat.answerUnscripted = true;  // a flat pattern: no peak width, no Wilson regions
  AddOnTheFly("Au");
  AddOnTheFly("Si");
  plat.answerUnscripted = false;
  ASSERT_EQ(NMarkers, 2);
  std::vector<std::pair<double, double>> lines;
  const double scales[] = {kScaleGold, kScaleSilicon};
  for (int16_t p = 1; p <= 2; ++p)
    for (long j = 1; j <= Markers(p).DIndexMax; ++j)
      if (Markers(p).Position(j) < 240) lines.emplace_back(Markers(p).Position(j), scales[p - 1] * Markers(p).Intensity(j));

  plat.answerUnscripted = true;  // the markers wait for the new pattern's calibration
  OpenFromFileMenu(Write("rings.bmp", MakeBmp(kFitSide, kFitSide, Rings(lines), IdentityPalette())));
  CalibrateAndIntegrate();
  plat.answerUnscripted = false;
  ASSERT_TRUE(GrossExistFlag);
  // The background: a straight line through points between the rings.
  Item("mnuProcessBackground")->trigger();
  Choose(fChart->LstBKGShape, "Polinomial");
  fChart->LstN_orderBKG->setCurrentRow(0);
  Choose(fChart->LstFitBKGTo, "Gross");
  for (int c : {40, 60, 250}) DoubleClickOn("Gross", c);
  fChart->CmndOKBKG->click();
  ASSERT_TRUE(BKGExistFlag);
  // The fitting interval, picked on the chart.
  Item("mnuSetFittingInterval")->trigger();
  DoubleClickOn("Gross", 50);
  DoubleClickOn("Gross", 240);
  EXPECT_EQ(FittingStartChan, 50);
  EXPECT_EQ(FittingStopChan, 240);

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
  EXPECT_EQ(plat.statusText, "Operation terminated by User");
  EXPECT_TRUE(fChart->isEnabled());
  EXPECT_TRUE(Item("mnuQuantifyFit")->isEnabled());
  EXPECT_TRUE(Item("mnuQuantifyContinue")->isEnabled());
  UserAbort = false;
}

}  // namespace
}  // namespace qv::test
