// The pair-distribution analysis through the direct-space window's menus: the linear start
// (typed and picked on the chart), damping, g(r), the radial distribution function, the
// Gauss fit of a coordination shell and the back transform into Qi'(Q).
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <limits>

#include "MemoryFixture.h"
#include "support/TypedNumbers.h"
#include "app/QtLayout.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "chart/QtChartControl.h"
#include "chart/WindowSystemDoubleClick.h"
#include <qcustomplot.h>
#include "distribution/DistributionWindows.h"
#include "distribution/QtMemoryCommands.h"
#include "distribution/PairDistribution.h"
#include "distribution/Transforms.h"
#include "distribution/frmDSChart.h"
#include "distribution/frmDSGraph.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmSampleInfo.h"
#include "state/PictureState.h"
#include "state/RautoMax.h"
#include "state/ResultDocuments.h"

namespace qv::test {
namespace {

constexpr double kFourPi = 12.56637061435916;

// The integral of G(r) sin(Q r) over the points of direct-space memory m by the trapezoid
// rule: each interval between two points taken by the mean of its two ends.
double TrapezoidSine(int m, double q) {
  double sum = 0;
  for (long k = 1; k < kDSPoints; ++k) {
    const double r0 = DSMemoryR(k, m), r1 = DSMemoryR(k + 1, m);
    sum += (r1 - r0) / 2 * (DSMemoryValues(k, m) * std::sin(r0 * q) + DSMemoryValues(k + 1, m) * std::sin(r1 * q));
  }
  return sum;
}

class PairDistributionTest : public MemoryTest {
 protected:
  void SetUp() override {
    MemoryTest::SetUp();
    SetDocumentWindows(nullptr);
    CloseDocuments();
    RoNull = 50;
    RNull = 0.1;
    RoNullPickFlag = false;
    ErrorOccurred = false;
    for (int m = 1; m <= kDSMemories; ++m) {
      DSMemoryUsed(m) = false;
      DSMemoryNames(m).clear();
      DSMemoryDescriptions(m).clear();
      DSMemoryTitle(m).clear();
      for (long k = 1; k <= kDSPoints; ++k) {
        DSMemoryR(k, m) = m == 6 ? 0 : 0.001 * static_cast<double>(k);
        DSMemoryValues(k, m) = 0;
      }
    }
    // Memory 1: G(r) of a line of slope -4 pi 50 up to 0.2 nm, a wave beyond.
    for (long k = 1; k <= kDSPoints; ++k) {
      const double r = 0.001 * static_cast<double>(k);
      DSMemoryValues(k, 1) = r <= 0.2 ? -kFourPi * 50 * r : -kFourPi * 10 + 3 * std::sin(30 * r);
    }
    DSMemoryNames(1) = "Sample7";
    DSMemoryDescriptions(1) = " Pair-correlation ";
    DSMemoryUsed(1) = true;
    InstallMemoryCommands();
    DirectSpaceChart.ShowDSChart();
    w = fDSChart;
  }
  void TearDown() override {
    if (fDSChart) fDSChart->Unload();
    fDSChart = nullptr;
    DirectSpaceChart = {};
    CloseDocuments();
    MemoryTest::TearDown();
  }
  static void CloseDocuments() {
    for (int32_t n = NDocuments; n > 0; --n) {
      DocumentWindows().SetChanged(n, false);
      DocumentWindows().CloseDocument(n);
    }
  }
  QAction* Item(const char* name) {
    QAction* a = MenuItem(w, name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  frmDSChart* w = nullptr;
};

TEST_F(PairDistributionTest, LinearStartTypedAndPicked) {
  // The boxes show the values in force when the frame opens (a project read may have
  // brought others since the window was made).
  RoNull = 70;
  RNull = 0.12;
  Item("mnuRoNull")->trigger();
  EXPECT_TRUE(RoNullPickFlag);
  EXPECT_TRUE(w->FrmRoNull->isVisibleTo(w));
  EXPECT_EQ(w->TxtRoNull->text().toStdString(), "70");
  EXPECT_EQ(w->TxtRNull->text().toStdString(), "0.12");
  w->TxtRoNull->setText("40");
  w->TxtRNull->setText("0.15");
  w->TxtRNull->setText("-1");  // not above 0: not taken, and "Show" says why
  EXPECT_EQ(RoNull, 40);
  EXPECT_EQ(RNull, 0.15);
  plat.AnswerMsgBox(MsgResult::OK, "The minimum atomic distance typed, \"-1\", is not taken: it must be a distance "
                                   "above 0 nm.");
  w->CmdShowRoNull->click();
  EXPECT_FALSE(DSMemoryUsed(2));
  w->TxtRNull->setText("0.15");
  w->CmdShowRoNull->click();
  EXPECT_EQ(DSMemoryValues(150, 2), -kFourPi * 40 * DSMemoryR(150, 2));
  EXPECT_EQ(DSMemoryValues(151, 2), DSMemoryValues(151, 1));
  EXPECT_EQ(DSMemoryNames(2), "Sample7  Ro=40.0   Rmin=0.15");
  EXPECT_EQ(DSMemoryDescriptions(2), " Pair-correlation with linear-start ");
  EXPECT_TRUE(DSMemoryUsed(2));
  EXPECT_TRUE(w->CheckDSShow[1]->isChecked());
  w->CmdShowRoNull->click();
  EXPECT_EQ(DSMemoryNames(2), "Sample7  Ro=40.0   Rmin=0.15");  // built from memory 1 again

  // A double-click on point 200 takes R and -G/(4 pi R) from memory 1.
  bool cancel = false;
  emit w->DSChart->PointActivated(3, 200, 0, cancel);
  EXPECT_DOUBLE_EQ(RNull, 0.2);
  EXPECT_NEAR(RoNull, 50, 1e-9);
  EXPECT_EQ(w->TxtRNull->text().toStdString(), "0.200");
  EXPECT_EQ(w->TxtRoNull->text().toStdString(), "50.0");
  EXPECT_EQ(DSMemoryNames(2), "Sample7  Ro=50.0   Rmin=0.20");

  w->CmdOKRoNull->click();
  EXPECT_FALSE(RoNullPickFlag);
  EXPECT_FALSE(w->FrmRoNull->isVisibleTo(w));
  emit w->DSChart->PointActivated(1, 300, 0, cancel);  // not armed: nothing
  EXPECT_DOUBLE_EQ(RNull, 0.2);
}

// The pick as the mouse gives it: the first double-click on a point of the curve picks it
// and opens no curve dialog.
TEST_F(PairDistributionTest, TheLinearStartIsPickedByADoubleClickAlone) {
  Item("mnuRoNull")->trigger();
  ASSERT_TRUE(RoNullPickFlag);
  w->CmdShowRoNull->click();  // the curve with its linear start drawn
  QtChartControl* c = w->DSChart;
  c->Refresh();
  ASSERT_GE(c->RowCount(), 200);
  const QPoint at(qRound(c->Plot()->xAxis->coordToPixel(c->Data(200, 1))),
                  qRound(c->Plot()->yAxis->coordToPixel(c->Data(200, 2))));
  WindowSystemDoubleClick(c->Plot(), at);
  frmDSGraph* graph = LoadedInstance<frmDSGraph>();
  EXPECT_FALSE(graph && graph->IsShown());
  EXPECT_NEAR(RNull, 0.2, 0.005);
  EXPECT_NEAR(RoNull, 50, 1e-9);
  if (graph) graph->Unload();
}

TEST_F(PairDistributionTest, DampingGAndRdf) {
  w->CmdShowRoNull->click();  // memory 2 from memory 1 with RoNull 50, RNull 0.1
  const VbArray2<double> before = DSMemoryValues;
  plat.AnswerMsgBox(MsgResult::OK, "Ready");
  Item("mnuDampD")->trigger();
  for (const auto& [k, factor] : {std::pair{1000L, 0.7788007831}, {2000L, 0.3678794412}, {3000L, 0.1053992246},
                                  {4000L, 0.0183156389}})
    EXPECT_NEAR(DSMemoryValues(k, 2) / before(k, 2), factor, 1e-9) << k;

  Item("mnuRDFg")->trigger();
  Item("mnuRDF")->trigger();
  for (long k : {1L, 99L, 100L, 101L, 777L, 4000L}) {
    const double r = DSMemoryR(k, 2), g = DSMemoryValues(k, 2);
    const double gr = g / (4 * M_PI * 50 * r) + 1;
    EXPECT_NEAR(DSMemoryValues(k, 3), gr, 1e-12 * std::max(1.0, std::abs(gr))) << k;
    EXPECT_NEAR(DSMemoryValues(k, 4), 4 * M_PI * r * r * 50 * gr, 1e-9 * std::max(1.0, std::abs(DSMemoryValues(k, 4))))
        << k;
  }
  EXPECT_EQ(DSMemoryDescriptions(3), " Normalized_Pair-correlation ");
  EXPECT_EQ(DSMemoryDescriptions(4), " RDF ");
  EXPECT_EQ(DSMemoryNames(4), DSMemoryNames(2));
  EXPECT_TRUE(w->CheckDSShow[3]->isChecked());

  // Without a linear start there is no r to divide by: refused, memory 3 unchanged.
  for (long k = 1; k <= kDSPoints; ++k) DSMemoryR(k, 2) = 0;
  const double kept = DSMemoryValues(500, 3);
  plat.AnswerMsgBox(MsgResult::OK, "Build the linear start first.");
  Item("mnuRDFg")->trigger();
  EXPECT_EQ(DSMemoryValues(500, 3), kept);
}

bool AllFinite(const VbArray2<double>& a) {
  for (double v : a.Vector())
    if (!std::isfinite(v)) return false;
  return true;
}

// Only a density that no matter has (not a number, not finite, 0 or below, beyond 10 atoms
// per cubic Angstrom) is refused, on every road, with what a density must be: typed into the
// box (told when "Show" or "OK" is pressed), picked on the chart where G(r) is not below 0 or
// gives such a density, and by the linear start, g(r) and the RDF themselves (whatever road
// brought the density in). No memory gets a value that is not finite.
TEST_F(PairDistributionTest, OnlyADensityNoMatterHasIsRefusedOnEveryRoad) {
  const std::string range = "a density must be a number above 0 and at most 10000 atom/nm3";
  w->CmdShowRoNull->click();
  Item("mnuRDFg")->trigger();
  Item("mnuRDF")->trigger();
  const VbArray2<double> before = DSMemoryValues;
  const std::string names = DSMemoryNames(2);
  Item("mnuRoNull")->trigger();

  // Typed: the box does not take it, and both buttons say why; the frame stays open.
  for (const char* typed : {"0", "-3", "1e308", "10001", "inf", "abc"}) {
    SCOPED_TRACE(typed);
    w->TxtRoNull->setText(typed);
    EXPECT_EQ(RoNull, 50);
    for (QPushButton* button : {w->CmdShowRoNull, w->CmdOKRoNull}) {
      plat.AnswerMsgBox(MsgResult::OK, std::string("The density typed, \"") + typed + "\", is not taken: " + range);
      button->click();
      EXPECT_EQ(plat.PendingAnswers(), 0u);
    }
    EXPECT_TRUE(w->FrmRoNull->isVisibleTo(w));
    EXPECT_TRUE(RoNullPickFlag);
  }
  // Beyond what a number holds: said so.
  w->TxtRoNull->setText("1E400");
  plat.AnswerMsgBox(MsgResult::OK, "The density typed, \"1E400\", is not taken: it lies beyond what a number can hold "
                                   "(1.79769313486232E+308 either side of 0); " + range);
  w->CmdShowRoNull->click();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(RoNull, 50);
  w->TxtRoNull->setText("");
  plat.AnswerMsgBox(MsgResult::OK, "The density typed, \"\", is not taken: " + range);
  w->CmdShowRoNull->click();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(DSMemoryNames(2), names);

  // Picked: where G(r) is 0 or above, and where -G/(4 pi r) is beyond any matter.
  bool cancel = false;
  DSMemoryValues(700, 1) = 0;
  DSMemoryValues(800, 1) = 2.5;
  DSMemoryValues(950, 1) = -kFourPi * 2e4 * 0.95;
  for (const auto& [point, says] :
       {std::pair{700L, std::string("At r = 0.7 nm G(r) is 0, not below 0: ")},
        {800L, std::string("At r = 0.8 nm G(r) is 2.5, not below 0: ")},
        {950L, "The point picked at r = 0.95 nm gives a density of " + NumText(2e4) + " atom/nm3: " + range}}) {
    plat.AnswerMsgBox(MsgResult::OK, says);
    emit w->DSChart->PointActivated(1, static_cast<int>(point), 0, cancel);
    EXPECT_EQ(plat.PendingAnswers(), 0u) << point;
    EXPECT_EQ(RoNull, 50);
    EXPECT_DOUBLE_EQ(RNull, 0.1);
  }
  EXPECT_EQ(DSMemoryNames(2), names);
  w->TxtRoNull->setText("50");
  w->CmdCancelRoNull->click();
  for (long k : {700L, 800L, 950L}) DSMemoryValues(k, 1) = before(k, 1);

  // The analyses themselves, with a density another road left in force.
  for (const double density : {0.0, -3.0, 1e308, 10000.5, std::nan(""), HUGE_VAL}) {
    SCOPED_TRACE(density);
    RoNull = density;
    for (const char* item : {"mnuRDFg", "mnuRDF"}) {
      plat.AnswerMsgBox(MsgResult::OK, "is not calculated with the atomic density " + NumText(density) + " atom/nm3: " +
                                           range);
      Item(item)->trigger();
      EXPECT_EQ(plat.PendingAnswers(), 0u) << item;
    }
    plat.AnswerMsgBox(MsgResult::OK, "The linear start is not calculated with the atomic density");
    ShowLinearStart(*w);
    EXPECT_EQ(plat.PendingAnswers(), 0u);
  }
  RoNull = 50;
  for (int m = 2; m <= 4; ++m)
    for (long k = 1; k <= kDSPoints; ++k) EXPECT_EQ(DSMemoryValues(k, m), before(k, m)) << m << " " << k;
  EXPECT_TRUE(AllFinite(DSMemoryValues));

  // A memory holding a value that is no number (as an old project may bring) gives none to
  // the next: refused, the target as it was.
  DSMemoryValues(2500, 1) = std::numeric_limits<double>::infinity();
  Item("mnuRoNull")->trigger();
  plat.AnswerMsgBox(MsgResult::OK, "The linear start would hold " + NumText(DSMemoryValues(2500, 1)) +
                                       " at r = 2.5 nm (point 2500), which is not a number: DS_Mem 2 is left as it was.");
  w->CmdShowRoNull->click();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  DSMemoryValues(2500, 1) = before(2500, 1);
  DSMemoryValues(3000, 2) = std::nan("");
  for (const char* item : {"mnuRDFg", "mnuRDF"}) {
    plat.AnswerMsgBox(MsgResult::OK, "would hold " + NumText(std::nan("")) + " at r = 3 nm (point 3000), which is not a number");
    Item(item)->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u) << item;
  }
  DSMemoryValues(3000, 2) = before(3000, 2);
  EXPECT_TRUE(AllFinite(DSMemoryValues));
  EXPECT_TRUE(DSMemoryValues.Vector() == before.Vector());
}

// Densities of real matter far from the solids of everyday are taken on every road: compressed
// hydrides (H3S about 271, LaH10 about 332 atom/nm3) typed or picked, and a density below that
// of every element's solid or liquid (a porous sample, or one typed in g/cm3 by mistake). The
// low one is told once, as it may be in g/cm3; g(r) and the RDF are calculated with each.
TEST_F(PairDistributionTest, DensitiesOfRealMatterAreTakenAndALowTypedOneIsToldOnce) {
  for (const double rho : {271.15, 332.0, 2.33, 0.4}) {
    SCOPED_TRACE(rho);
    Item("mnuRoNull")->trigger();
    w->TxtRoNull->setText(QString::fromStdString(NumText(rho)));
    EXPECT_EQ(RoNull, rho);
    if (rho < 8)
      plat.AnswerMsgBox(MsgResult::OK, "The density " + NumText(rho) + " atom/nm3 is taken. It is below that of every "
                                       "element's solid or liquid (the least, caesium, holds about 8.5 atom/nm3): if "
                                       "it is a density in g/cm3, the number density is 602.2 x density / mean atomic "
                                       "mass in atom/nm3 (silicon, 2.33 g/cm3: 50 atom/nm3).");
    w->CmdShowRoNull->click();
    w->CmdOKRoNull->click();  // the same density again: nothing more is told
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(plat.messages.size(), rho < 8 ? 1u : 0u);
    plat.messages.clear();
    EXPECT_FALSE(w->FrmRoNull->isVisibleTo(w));
    EXPECT_EQ(DSMemoryValues(50, 2), -kFourPi * rho * DSMemoryR(50, 2));
    Item("mnuRDFg")->trigger();
    Item("mnuRDF")->trigger();
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    const double r = DSMemoryR(777, 2), g = DSMemoryValues(777, 2);
    EXPECT_NEAR(DSMemoryValues(777, 3), g / (kFourPi * rho * r) + 1, 1e-12 * std::abs(g / (kFourPi * rho * r) + 1));
    EXPECT_NEAR(DSMemoryValues(777, 4), r * g + kFourPi * rho * r * r, 1e-9 * std::abs(r * g + kFourPi * rho * r * r));
  }
  // Picked where the line through the point gives a compressed hydride's density: taken,
  // and nothing told.
  Item("mnuRoNull")->trigger();
  DSMemoryValues(300, 1) = -kFourPi * 332 * DSMemoryR(300, 1);
  bool cancel = false;
  emit w->DSChart->PointActivated(1, 300, 0, cancel);
  EXPECT_NEAR(RoNull, 332, 1e-9);
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  w->CmdCancelRoNull->click();
  // Picked where the line gives the greatest density, 10000 atom/nm3 (10000.000000000002 by
  // the rounding of the arithmetic): taken, as "at most 10000" says; it was refused in those
  // very words.
  Item("mnuRoNull")->trigger();
  DSMemoryValues(43, 1) = -kFourPi * 1e4 * DSMemoryR(43, 1);
  ASSERT_GT(-DSMemoryValues(43, 1) / (DSMemoryR(43, 1) * kFourPi), 1e4);
  emit w->DSChart->PointActivated(1, 43, 0, cancel);
  EXPECT_NEAR(RoNull, 1e4, 1e-8);
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  w->CmdCancelRoNull->click();
}

TEST_F(PairDistributionTest, GaussFitOfAnExactShell) {
  const double x0 = 0.25, wid = 0.02, h = 30;
  for (long k = 1; k <= kDSPoints; ++k) {
    const double d = DSMemoryR(k, 4) - x0;
    DSMemoryValues(k, 4) = h * std::exp(-2 * d * d / (wid * wid)) + (k > 3000 ? 0 : 1e-300);
  }
  plat.AnswerInput(std::string("0.22"), "Starting r-value = ");
  plat.AnswerInput(std::string("0.28"), "Stop r-value = ");
  Item("mnuFitGaussToRDF")->trigger();
  const std::string report = DocumentWindows().Text(NDocuments);
  EXPECT_NE(report.find("Gaussian Fit to Measured\r\nXStart=0.22      XStop=0.28\r\nP(0)="), std::string::npos)
      << report;
  EXPECT_NE(report.find("Coordination number = " + FormatNumber(h * wid * std::sqrt(M_PI / 2), "##0.0")),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("w=0.0200[nm]      FWHM=" + FormatNumber(wid * std::sqrt(2 * std::log(2.0)), "###0.000")),
            std::string::npos)
      << report;
  EXPECT_EQ(DSMemoryNames(6), "Gauss");
  EXPECT_EQ(DSMemoryDescriptions(6), "Fitted");
  EXPECT_TRUE(DSMemoryUsed(6));
  for (long k : {250L, 240L, 270L}) EXPECT_NEAR(DSMemoryValues(k, 6), DSMemoryValues(k, 4), 1e-8 * h) << k;
  EXPECT_EQ(DSMemoryValues(300, 6), 0);  // beyond x0 + 2w
  // The same interval again doubles the curve.
  plat.AnswerInput(std::string("0.22"));
  plat.AnswerInput(std::string("0.28"));
  Item("mnuFitGaussToRDF")->trigger();
  EXPECT_NEAR(DSMemoryValues(250, 6), 2 * h, 1e-7 * h);

  // A fit on a memory of another r grid would carry the sum onto that grid: refused.
  for (long k = 1; k <= kDSPoints; ++k) {
    DSMemoryR(k, 5) = 0.0005 * static_cast<double>(k);
    DSMemoryValues(k, 5) = DSMemoryValues(k, 4);
  }
  const VbArray2<double> before = DSMemoryValues, r = DSMemoryR;
  plat.AnswerInput(std::string("0.22"));
  plat.AnswerInput(std::string("0.28"));
  plat.AnswerMsgBox(MsgResult::OK, "DS_Mem 6 holds Gaussians summed on another r grid than DS_Mem 5");
  Item("mnuFitGaussToComputedRDF")->trigger();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_TRUE(DSMemoryValues.Vector() == before.Vector());
  EXPECT_TRUE(DSMemoryR.Vector() == r.Vector());
}

TEST_F(PairDistributionTest, RefusedFitsLeaveMemorySix) {
  for (long k = 1; k <= kDSPoints; ++k) {
    DSMemoryR(k, 5) = 0.001 * static_cast<double>(k) + 0.0005;
    DSMemoryValues(k, 5) = std::exp(100 * DSMemoryR(k, 5) * DSMemoryR(k, 5));  // convex: P2 > 0
    DSMemoryValues(k, 4) = k < 500 ? 1 : 0;
  }
  DSMemoryValues(7, 6) = 3;
  const VbArray2<double> r = DSMemoryR, v = DSMemoryValues;
  struct Case {
    int source;
    const char *a, *b, *message;
  };
  const Case cases[] = {
      {5, "0.1", "0.3", "Illegal fitted parameter: P_poly(2)="},
      {4, "0.4", "0.6", "The Gauss fit takes the logarithm of the values: DS_Mem 4 holds 0"},
      {4, "0.3", "0.301", "at least three points"},
      {4, "3.9", "4.1", "within 0.001 to 4 nm"},
      {4, "x", "0.2",
       "'x' is not taken for \"Starting r-value\": incorrect character; a single decimal number (either sign) is "
       "anticipated. Nothing was fitted."},
      {4, "", "0.2",
       "'' is not taken for \"Starting r-value\": nothing is typed; a single decimal number (either sign) is "
       "anticipated. Nothing was fitted."},
  };
  for (const Case& c : cases) {
    plat.AnswerInput(std::string(c.a));
    if (std::string(c.a) != "x" && *c.a) plat.AnswerInput(std::string(c.b));
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    Item(c.source == 4 ? "mnuFitGaussToRDF" : "mnuFitGaussToComputedRDF")->trigger();
    for (long k : {1L, 7L, 200L, 4000L}) {
      EXPECT_EQ(DSMemoryR(k, 6), r(k, 6)) << c.message;
      EXPECT_EQ(DSMemoryValues(k, 6), v(k, 6)) << c.message;
    }
  }
  plat.AnswerInput(std::nullopt);  // cancelled: nothing
  Item("mnuFitGaussToRDF")->trigger();
  EXPECT_FALSE(DSMemoryUsed(6));
}

// Either r-value of the Gauss fit typed as a user may, about the ends of the single and
// double ranges, the other a plain r: a text the decimal reader of every box takes is taken as
// it reads it (a fit, or the interval refused naming that number), any other, an empty one
// too, is refused in the words of every box naming it; memory 6 as it was but for a fit.
TEST_F(PairDistributionTest, TypedRValuesAreTakenAsReadOrRefusedNamingTheBox) {
  const double x0 = 0.25, wid = 0.02;
  for (long k = 1; k <= kDSPoints; ++k) {
    const double d = DSMemoryR(k, 4) - x0;
    DSMemoryValues(k, 4) = 30 * std::exp(-2 * d * d / (wid * wid)) + 1e-300;
  }
  plat.answerUnscripted = true;
  const VbArray2<double> r = DSMemoryR, v = DSMemoryValues;
  int taken = 0, refused = 0;
  for (const bool start : {true, false})
    for (const std::string& text : DecimalBoxTexts()) {
      SCOPED_TRACE((start ? "Starting r-value '" : "Stop r-value '") + text + "'");
      DSMemoryR = r;
      DSMemoryValues = v;
      DSMemoryUsed(6) = false;
      plat.messages.clear();
      plat.AnswerInput(start ? text : std::string("0.22"), "Starting r-value = ");
      if (!start || DecimalReading(text))
        plat.AnswerInput(start ? std::string("0.28") : text, "Stop r-value = ");
      Item("mnuFitGaussToRDF")->trigger();
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      const std::optional<double> read = DecimalReading(text);
      const std::vector<std::string> shown = MessagesShown(plat.messages, {"Starting r-value = ", "Stop r-value = "});
      const bool fitted = DSMemoryUsed(6);
      if (read) {
        ++taken;
        const std::string interval = "The r interval typed, " + (start ? NumText(*read) + " to 0.28" : "0.22 to " + NumText(*read)) +
                                     " nm (the Starting r-value to the Stop r-value), is not taken: ";
        const double ka = std::nearbyint((start ? *read : 0.22) / 0.001), kb = std::nearbyint((start ? 0.28 : *read) / 0.001);
        if (!(ka >= 1 && kb <= kDSPoints && kb - ka >= 2)) {
          ASSERT_EQ(shown.size(), 1u);
          EXPECT_EQ(shown[0].rfind(interval, 0), 0u) << shown[0];
        } else {
          for (const std::string& m : shown) EXPECT_EQ(m.find("is not taken"), std::string::npos) << m;
        }
      } else {
        ++refused;
        ASSERT_EQ(shown.size(), 1u);
        const std::string box = start ? "Starting r-value" : "Stop r-value";
        std::string words = TypedDecimalRefusal(box, text);
        words = text.empty() ? TypedTextRefusal(box, text, kNothingTyped)
                             : words.substr(0, words.size() - std::string(". Please correct").size());
        EXPECT_EQ(shown[0], words + ". Nothing was fitted.");
        EXPECT_FALSE(fitted);
      }
      if (!fitted) {
        EXPECT_TRUE(DSMemoryR.Vector() == r.Vector());
        EXPECT_TRUE(DSMemoryValues.Vector() == v.Vector());
      }
    }
  EXPECT_GT(taken, 100);
  EXPECT_GT(refused, 50);
  // A plain stop within the memory is fitted.
  DSMemoryUsed(6) = false;
  plat.AnswerInput(std::string("0.22"));
  plat.AnswerInput(std::string("0,28"));
  Item("mnuFitGaussToRDF")->trigger();
  EXPECT_TRUE(DSMemoryUsed(6));
}

TEST_F(PairDistributionTest, BackTransformFillsQiQPrime) {
  w->CmdShowRoNull->click();
  QiQPrimeCurve = {};
  Item("nmuQiQPrime")->trigger();
  ASSERT_TRUE(QiQPrimeCurve.Present);
  EXPECT_TRUE(QiQPrimeCurve.Shown);
  for (long i : {1L, 50L, 100L}) {
    const double plain = TrapezoidSine(2, QAxis(i));
    EXPECT_NEAR(QiQPrimeCurve.Values(i), plain, 1e-9 * std::max(1.0, std::abs(plain))) << i;
  }
  double mx = -1e30;
  for (long i = 1; i <= Rdim; ++i) mx = std::max(mx, QiQPrimeCurve.Values(i));
  EXPECT_EQ(QiQPrimeCurve.Extreme1, mx);

  // A memory 2 holding a value that is no number gives no Qi'(Q): refused, the curve kept.
  const VbArray<double> kept = QiQPrimeCurve.Values;
  DSMemoryValues(1234, 2) = std::nan("");
  plat.AnswerMsgBox(MsgResult::OK, "The inverse sine transform needs numbers at every point: DS_Mem 2 holds " +
                                       NumText(std::nan("")) + " at its point 1234");
  Item("nmuQiQPrime")->trigger();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_TRUE(QiQPrimeCurve.Values.Vector() == kept.Vector());
  QiQPrimeCurve = {};
}

TEST_F(PairDistributionTest, BackTransformWithoutADistributionUsesTheDefaultExperiment) {
  const PictureInfo picture = CurrentPictureInfo;
  w->CmdShowRoNull->click();
  Rdim = 0;
  CompareRdim = 0;
  QAxis.Erase();
  QiQPrimeCurve = {};
  Item("nmuQiQPrime")->trigger();
  EXPECT_EQ(Rdim, 2000);
  EXPECT_EQ(CompareRdim, 2000);
  ASSERT_TRUE(QiQPrimeCurve.Present);
  ASSERT_GE(QiQPrimeCurve.Values.UBound(), 2000);
  // 200 kV: the relativistic wavelength; 300 mm; pixels of 17.5 microns. The program's
  // wavelength formula rounds its constants to four digits (0.04 % here).
  const double v = 200e3, lambda = 12.2642584 / std::sqrt(v * (1 + 0.978475e-6 * v));
  const double c = 300 * lambda;
  for (long x : {1L, 700L, 2000L}) {
    const double r = 0.0175 * static_cast<double>(x);  // mm on the detector
    const double q = 10 * kFourPi / 2 * 2 * r / std::sqrt(r * r * lambda * lambda + 4 * c * c);
    EXPECT_NEAR(QAxis(x), q, 5e-4 * q) << x;
  }
  const double plain = TrapezoidSine(2, QAxis(700));
  EXPECT_NEAR(QiQPrimeCurve.Values(700), plain, 1e-9 * std::max(1.0, std::abs(plain)));
  ASSERT_NE(fSampleInfo, nullptr);
  EXPECT_TRUE(fSampleInfo->IsShown());
  EXPECT_EQ(fSampleInfo->TxtE0->text().toStdString(), "200");
  EXPECT_EQ(fSampleInfo->TxtL->text().toStdString(), "300");
  EXPECT_EQ(fSampleInfo->TxtPixelSize->text().toStdString(), "17.5");
  fSampleInfo->HideWindow();
  QiQPrimeCurve = {};
  CurrentPictureInfo = picture;
}

}  // namespace
}  // namespace qv::test
