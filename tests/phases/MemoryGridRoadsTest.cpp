// The roads that pair a compare memory with the channels of the distribution, driven through
// the real windows on the ring pattern of the window fixture (182 channels): one measured
// curve, a straight ground under a broad hump, loaded from a file on the channels' own grid
// (memory 1) and from a file on a grid 1.2 times their Q (memory 2). Each road reads a memory
// at every channel's own Q, so both give the values tools/gen_memory_grid_expected.py
// (numpy, scipy) writes; on the channels' own grid they are what they were. Read by point
// index, the wide memory was met 1.2 times too far out.
// - The background on a memory: points double-clicked on its curve, a spline through them
//   (which reads the source again), and the net intensity.
// - "&Quantify Peaks" > "Fit" on a memory: the measured array, and an amorphous hump defined
//   and fitted on it.
// - "Fit Polynomial" of the arithmetic window with its boundary double-clicked on the chart.
// - The cursor's read-out of a memory's point.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest/QTest>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FitWindowFixture.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "distribution/CompareMemories.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmMath.h"
#include "pattern/PatternView.h"
#include "pattern/frmCursor.h"
#include "state/BackgroundState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/PhasesState.h"

namespace qv::test {
namespace {

std::string TestData() {
  const char* data = std::getenv("QV_TEST_DATA");
  return std::string(data ? data : "../../tests/data");
}

// The values of tools/gen_memory_grid_expected.py, by memory ("channels", "wide").
struct GridReference {
  std::vector<double> grid;
  double hump = 0;
  struct Memory {
    std::vector<double> onChannels, knots, heights, bkg, net, poly;
    std::vector<int> picks;
    long bkgFirst = 0, boundary = 0, polyStart = 0, order = 0;
  };
  std::map<std::string, Memory> memory;
};

GridReference ReadGridReference() {
  std::ifstream in(TestData() + "/distribution/memgrid.txt");
  GridReference ref;
  std::string line;
  auto values = [](std::istringstream& s) {
    std::vector<double> v;
    for (double x; s >> x;) v.push_back(x);
    return v;
  };
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag, name;
    s >> tag;
    if (tag == "grid") ref.grid = values(s);
    if (tag == "hump") s >> ref.hump;
    if (tag == "grid" || tag == "hump" || tag.empty() || tag[0] == '#') continue;
    s >> name;
    GridReference::Memory& m = ref.memory[name];
    if (tag == "onchannels") m.onChannels = values(s);
    if (tag == "picks")
      for (int p; s >> p;) m.picks.push_back(p);
    if (tag == "knots") m.knots = values(s);
    if (tag == "heights") m.heights = values(s);
    if (tag == "bkg") s >> m.bkgFirst, m.bkg = values(s);
    if (tag == "net") s >> m.bkgFirst, m.net = values(s);
    if (tag == "poly") s >> m.boundary >> m.polyStart >> m.order, m.poly = values(s);
  }
  return ref;
}

double Largest(const std::vector<double>& v) {
  double m = 0;
  for (double x : v) m = std::max(m, std::abs(x));
  return m;
}

class MemoryGridRoads : public FitWindowFixture {
 protected:
  void SetUp() override {
    FitWindowFixture::SetUp();
    MultiCompClear();
    ref = ReadGridReference();
    ASSERT_EQ(ref.grid.size(), 182u);
    ASSERT_EQ(ref.memory.size(), 2u);
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
    // The premise of the reference: the channels' Q.
    ASSERT_EQ(Rdim, 182);
    for (long i = 1; i <= Rdim; ++i) ASSERT_NEAR(QAxis(i), ref.grid[size_t(i - 1)], 1e-12 * QAxis(i)) << i;
    Load(1, "memgrid_channels_k-Gross.dat");
    Load(2, "memgrid_wide_k-Gross.dat");
    ASSERT_EQ(NCompareMemories, 2);
    ASSERT_EQ(NPointsInMemory(2), 182);
    // The places the options window checks when its "OK" is pressed.
    CurrentPictureInfo.EnvironmentFile.Path = TempDir();
    CurrentPictureInfo.EnvironmentFile.Drive.clear();
  }
  void ResetHooks() override {
    FitWindowFixture::ResetHooks();
    ApplyMemoryMenusHook = nullptr;
    ChartMenuRefreshHooks.clear();
    MultiCompClear();
    BKGSelectionActive = AmorphousModelQuantifiedFlag = PolySelectionFlag = false;
    PolyLeftBoundary = 0;
    PolyOrder = 4;
  }
  void Load(int m, const std::string& file) {
    plat.AnswerFile(TestData() + "/distribution/" + file, 1, "Open");
    Item("mnuFileLoadToIndividualMemory", m)->trigger();
  }
  static QAction* Item(const char* name, int index = -1) {
    QAction* a = index < 0 ? fChart->MenuEntry(name) : fChart->MenuEntry(name, index);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  // A background of `shape` (order 1 for a polynomial) fitted to memory m through its points.
  void BackgroundOnMemory(int m, const char* shape, const std::vector<int>& points) {
    const std::string memory = "Memory " + std::to_string(m);
    Item("mnuProcessBackground")->trigger();
    Choose(fChart->LstBKGShape, shape);
    if (std::string(shape) == "Polinomial") fChart->LstN_orderBKG->setCurrentRow(0);
    Choose(fChart->LstFitBKGTo, memory.c_str());
    for (int p : points) DoubleClickOnCurve(memory, p);
    ASSERT_EQ(NBKGPoints, static_cast<int16_t>(points.size()));
    plat.answerUnscripted = true;  // notes on the background's own fit
    fChart->CmndOKBKG->click();
    plat.answerUnscripted = false;
    ASSERT_TRUE(BKGExistFlag);
    ASSERT_EQ(BKGSource, memory);
  }

  GridReference ref;
};

const char* const kNames[] = {"channels", "wide"};

// The spline background through points double-clicked on the memory's curve: each point at
// the radius of its Q with its own height, kept when "OK" reads the source again (the first
// point not below the rounded channel's Q gave the wide memory's next point), and the net
// intensity at every channel is the memory at the channel's Q less the background.
TEST_F(MemoryGridRoads, BackgroundAndNetOnAMemory) {
  for (int m = 1; m <= 2; ++m) {
    const GridReference::Memory& e = ref.memory.at(kNames[m - 1]);
    SCOPED_TRACE(kNames[m - 1]);
    BackgroundOnMemory(m, "Spline", e.picks);
    if (HasFatalFailure()) return;
    for (long h = 1; h <= NBKGPoints; ++h) {
      EXPECT_NEAR(BKGPointsX(h), e.knots[size_t(h - 1)], 1e-9) << h;
      EXPECT_NEAR(BKGPointsY(h), e.heights[size_t(h - 1)], 1e-9) << h;
    }
    for (size_t k = 0; k < e.bkg.size(); ++k)
      ASSERT_NEAR(BKGFitted(e.bkgFirst + long(k)), e.bkg[k], 1e-7) << "channel " << e.bkgFirst + long(k);

    plat.answerUnscripted = true;  // the notes after the net
    Item("mnuProcessNet")->trigger();
    plat.answerUnscripted = false;
    ASSERT_TRUE(NetExistFlag);
    for (size_t k = 0; k < e.net.size(); ++k)
      ASSERT_NEAR(Net(e.bkgFirst + long(k)), e.net[k], 1e-7) << "channel " << e.bkgFirst + long(k);
    NetExistFlag = false;
  }
}

// A fit to each memory: a straight background through points on its curve off the hump, the
// hump defined as an amorphous peak by three double-clicks on the curve (the options
// window's choice opens the definition), the fitting interval double-clicked on the curve.
// The fit measures the memory at every channel's Q, and the hump's position is the channel
// of its centre, Q = 22 1/nm, on either grid (by point index the wide memory put it 15
// channels lower).
TEST_F(MemoryGridRoads, QuantifyFitOnAMemory) {
  const std::vector<int> background[] = {{48, 60, 116, 128}, {40, 50, 97, 106}};
  const std::vector<int> hump[] = {{76, 88, 100}, {63, 73, 83}};
  const std::vector<int> interval[] = {{52, 124}, {43, 103}};
  for (int m = 1; m <= 2; ++m) {
    const GridReference::Memory& e = ref.memory.at(kNames[m - 1]);
    SCOPED_TRACE(kNames[m - 1]);
    const std::string memory = "Memory " + std::to_string(m);
    BackgroundOnMemory(m, "Polinomial", background[m - 1]);
    if (HasFatalFailure()) return;
    NAmorphousPeaks = 0;
    IncludeAmorphousFlag = VaryAmorphousFlag = false;
    ChooseFitTarget(memory.c_str(), [](frmOptions& o) {
      emit o.tbsGeneralFit->tabBarClicked(3);
      o.OptAmorphous[2]->click();
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fChart->FrmAmorphousDefinition->isVisible());
    for (int p : hump[m - 1]) DoubleClickOnCurve(memory, p);
    fChart->CmdOKAmorphousDefinition->click();
    ASSERT_EQ(NAmorphousPeaks, 1);
    ASSERT_TRUE(IncludeAmorphousFlag && VaryAmorphousFlag);
    // The three points lie at the channels of their Q, the hump's top near channel 88.
    EXPECT_NEAR(AmorphousPeakPositions(1), ref.hump, 1.5);

    Item("mnuSetFittingInterval")->trigger();
    for (int p : interval[m - 1]) DoubleClickOnCurve(memory, p);
    ASSERT_GT(FittingStopChan, FittingStartChan);
    FitResultsExist = false;
    QuantifyCommand("mnuQuantifyFit");
    ASSERT_TRUE(FitResultsExist);
    ASSERT_EQ(FitTo, memory);
    for (long i = 1; i <= Rdim; ++i)
      ASSERT_NEAR(FitMeasuredArray(i), e.onChannels[size_t(i - 1)], 1e-9 * Largest(e.onChannels)) << i;
    EXPECT_NEAR(AmorphousPeakPositions(1), ref.hump, 0.05);
  }
}

// A memory within the channels at both ends (memgrid_inner, tools/gen_memory_within_channels.py:
// the same curve on Q = 12 to 37 1/nm, channels `first` to `last` of the ring pattern).
struct InnerMemory {
  long first = 0, last = 0;
};
InnerMemory ReadInnerMemory() {
  std::ifstream in(TestData() + "/distribution/memgrid_inner.txt");
  InnerMemory m;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "first") s >> m.first;
    if (tag == "last") s >> m.last;
  }
  return m;
}

bool Told(const std::vector<std::string>& messages, const std::string& text) {
  for (const std::string& m : messages)
    if (m.find(text) != std::string::npos) return true;
  return false;
}

// A fit to a memory that begins above the first channel and ends below the last: a fitting
// interval double-clicked beyond both ends is cut to the channels that hold its data, with
// where it begins told in the same message, and the hump is found where it is on the full
// memory; an interval that holds none of them is refused in words. An amorphous point picked
// where it holds no data is refused. (Beyond it, the channels are picked on memory 1, whose
// points are the channels. The channels without data, 0 in the measured array,
// were fitted as measured zeros, and the point took the memory's first value.)
TEST_F(MemoryGridRoads, AFitToAMemoryWithinTheChannelsKeepsToItsData) {
  const InnerMemory inner = ReadInnerMemory();
  ASSERT_GT(inner.first, 20);
  ASSERT_LT(inner.last, 170);
  Load(3, "memgrid_inner_k-Gross.dat");
  ASSERT_EQ(NPointsInMemory(3), 251);
  // Points picked on its first and last points hold its data: a spline, which reads them
  // again from the memory, takes them. The fit's background is a straight line.
  plat.messages.clear();
  BackgroundOnMemory(3, "Spline", {1, 21, 181, 251});
  if (HasFatalFailure()) return;
  EXPECT_FALSE(Told(plat.messages, "holds no data"));
  EXPECT_EQ(BKGPointsY(1), CompareI(1, 3));
  EXPECT_EQ(BKGPointsY(4), CompareI(251, 3));
  BackgroundOnMemory(3, "Polinomial", {1, 21, 181, 251});
  if (HasFatalFailure()) return;
  NAmorphousPeaks = 0;
  IncludeAmorphousFlag = VaryAmorphousFlag = false;
  ChooseFitTarget("Memory 3", [](frmOptions& o) {
    emit o.tbsGeneralFit->tabBarClicked(3);
    o.OptAmorphous[2]->click();
  });
  if (HasFatalFailure()) return;
  ASSERT_TRUE(fChart->FrmAmorphousDefinition->isVisible());
  plat.AnswerMsgBox(MsgResult::OK, "Memory 3 holds no data at channel 30 (Q = " + FormatNumber(QAxis(30), "0.00") +
                                       " 1/nm): it lies at Q = 12.00 to 37.00 1/nm. The point is not taken.");
  DoubleClickOnCurve("Memory 1", 30);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(AmorphousPointCount, 0);
  for (int p : {76, 101, 126}) DoubleClickOnCurve("Memory 3", p);
  fChart->CmdOKAmorphousDefinition->click();
  ASSERT_EQ(NAmorphousPeaks, 1);

  Item("mnuSetFittingInterval")->trigger();
  for (int c : {20, 170}) DoubleClickOnCurve("Memory 1", c);
  plat.messages.clear();
  FitResultsExist = false;
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  EXPECT_TRUE(Told(plat.messages, "Memory 3 begins at Q = 12.00 1/nm, above the first channel of the distribution"));
  EXPECT_TRUE(Told(plat.messages, "Memory 3 holds data only at channels " + std::to_string(inner.first) + " to " +
                                      std::to_string(inner.last) + " of the distribution (Q = 12.00 to 37.00 1/nm): "
                                      "channels without its data are left out of the fit. The fitting interval, "
                                      "channels 20 to 170, is cut to channels " + std::to_string(inner.first) +
                                      " to " + std::to_string(inner.last) + "."));
  EXPECT_EQ(FittingStartChan, inner.first);
  EXPECT_EQ(FittingStopChan, inner.last);
  EXPECT_EQ(FitMeasuredArray(inner.first - 1), 0);
  EXPECT_EQ(FitMeasuredArray(inner.last + 1), 0);
  EXPECT_NEAR(AmorphousPeakPositions(1), ref.hump, 0.05);

  Item("mnuSetFittingInterval")->trigger();
  for (int c : {160, 175}) DoubleClickOnCurve("Memory 1", c);
  plat.messages.clear();
  FitResultsExist = false;
  QuantifyCommand("mnuQuantifyFit");
  EXPECT_FALSE(FitResultsExist);
  EXPECT_TRUE(Told(plat.messages, "The fitting interval, channels 160 to 175, holds none of them: nothing is "
                                  "fitted. Choose a fitting interval within channels " +
                                      std::to_string(inner.first) + " to " + std::to_string(inner.last)));
  EXPECT_EQ(FittingStartChan, 160);
}

// Background points picked on the gross curve below and above the memory's data: choosing the
// memory as the source, or as the fit target in the options window, is refused in words and
// the points keep their heights, and "Recall previous BKG points" does not bring them back
// onto it. (They took the memory's first and last values.)
TEST_F(MemoryGridRoads, BackgroundPointsWhereAMemoryHoldsNoDataAreRefused) {
  Load(3, "memgrid_inner_k-Gross.dat");
  const std::vector<int> picks{30, 60, 100, 160};
  Item("mnuProcessBackground")->trigger();
  Choose(fChart->LstBKGShape, "Spline");
  Choose(fChart->LstFitBKGTo, "Gross");
  for (int c : picks) DoubleClickOnCurve("Gross", c);
  ASSERT_EQ(NBKGPoints, 4);
  const std::string none = "Memory 3 holds no data at background points 1 and 4 (Q = " +
                           FormatNumber(QAxis(30), "0.00") + ", " + FormatNumber(QAxis(160), "0.00") +
                           " 1/nm): it lies at Q = 12.00 to 37.00 1/nm.";
  auto heightsAreGross = [&] {
    for (long h = 1; h <= 4; ++h) EXPECT_EQ(BKGPointsY(h), Gross(picks[size_t(h - 1)])) << h;
  };
  plat.AnswerMsgBox(MsgResult::OK, none + " Please remove those points (\"Clear all BKG points\") or choose another "
                                          "distribution.");
  Choose(fChart->LstFitBKGTo, "Memory 3");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(BKGSource, "Gross");
  ASSERT_NE(fChart->LstFitBKGTo->currentItem(), nullptr);  // back on the source in use
  EXPECT_EQ(fChart->LstFitBKGTo->currentItem()->text().toStdString(), "Gross");
  heightsAreGross();
  Choose(fChart->LstFitBKGTo, "Gross");
  plat.answerUnscripted = true;
  fChart->CmndOKBKG->click();
  plat.answerUnscripted = false;
  ASSERT_TRUE(BKGExistFlag);

  plat.AnswerMsgBox(MsgResult::OK, none + " The heights of the background points are left as they were.");
  ChooseFitTarget("Memory 3");
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  heightsAreGross();

  Item("mnuProcessBackground")->trigger();
  Choose(fChart->LstFitBKGTo, "Memory 3");
  ASSERT_EQ(BKGSource, "Memory 3");
  plat.AnswerMsgBox(MsgResult::OK, none + " The previous BKG points are not recalled");
  fChart->CmdRecallOldBKG->click();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_LT(NBKGPoints, 4);
  fChart->CmdCancelBkg->click();
}

// "Fit Polynomial" of order 3 on each memory with the boundary at channel 60: double-clicked
// on the gross curve (a channel of the chart) it starts the wide memory's region at its point
// 50, which lies there, not at its point 60; double-clicked on the memory's own point 50 the
// boundary is that point's channel, 60, and the fit the same.
TEST_F(MemoryGridRoads, PolynomialRegionOfAMemory) {
  for (int m = 1; m <= 2; ++m) {
    const GridReference::Memory& e = ref.memory.at(kNames[m - 1]);
    SCOPED_TRACE(kNames[m - 1]);
    const std::string memory = "Memory " + std::to_string(m);
    for (const bool onMemory : {false, true}) {
      SCOPED_TRACE(onMemory ? "boundary on the memory's curve" : "boundary on the gross curve");
      Item("mnuMath")->trigger();
      frmMath* math = fMath;
      ASSERT_NE(math, nullptr);
      math->OptPolynom->click();
      int row = -1;
      for (int i = 0; i < math->LstDist1->count(); ++i)
        if (math->LstDist1->item(i)->text().toStdString().rfind(memory + ": ", 0) == 0) row = i;
      ASSERT_GE(row, 0);
      math->LstDist1->setCurrentRow(row);
      // Into memory 3, new the first time, replaced afterwards.
      const int result = 3;
      int into = -1;
      for (int i = 0; i < math->LstResult->count(); ++i)
        if (math->LstResult->item(i)->text().toStdString().rfind("Memory 3", 0) == 0) into = i;
      ASSERT_GE(into, 0);
      math->LstResult->setCurrentRow(into);
      math->CmdApplyMath->click();
      ASSERT_TRUE(fChart->FrmPolyFit->isVisibleTo(fChart));
      if (onMemory) DoubleClickOnCurve(memory, static_cast<int>(e.polyStart));
      else DoubleClickOnCurve("Gross", static_cast<int>(e.boundary));
      EXPECT_EQ(fChart->LblLeftBoundaryChannel->text().toStdString(), std::to_string(e.boundary));
      ControlEventsEnabled = true;
      fChart->TxtOrderOfPoly->setText(QString::number(e.order));
      fChart->CmdOKPolySelection->click();
      ASSERT_FALSE(fChart->FrmPolyFit->isVisibleTo(fChart));
      ASSERT_EQ(NCompareMemories, result);
      ASSERT_EQ(NPointsInMemory(result), static_cast<int16_t>(e.poly.size()));
      const double scale = Largest(e.poly);
      for (size_t j = 0; j < e.poly.size(); ++j)
        ASSERT_NEAR(CompareI(long(j) + 1, result), e.poly[j], 1e-7 * scale) << "point " << j + 1;
    }
  }
  EXPECT_EQ(plat.PendingAnswers(), 0u);
}

// The cursor and correlation mode: a double-click on a point of the wide memory draws the
// pattern's ring at the radius of the point's Q and reads the point's own value.
TEST_F(MemoryGridRoads, CursorReadOutOfAMemoryPoint) {
  Item("mnuCorrelationStart")->trigger();
  ASSERT_TRUE(CorrelationModeActive);
  ASSERT_NE(fCursor, nullptr);
  const long point = 50;
  const PictureInfo& p = CurrentPictureInfo;
  const int channel = static_cast<int>(std::nearbyint(RpixelfromQ1pernm(
      CompareX(point, 2), p.ExperimentalInfo.Llambda, p.ScannerResolution, p.ExperimentalInfo.LambdaA)));
  ASSERT_EQ(channel, 60);
  DoubleClickOnCurve("Memory 2", static_cast<int>(point));
  EXPECT_EQ(fCursor->TxtR->text().toStdString(), "60");
  EXPECT_EQ(fCursor->TxtI->text().toStdString(), NumText(static_cast<float>(CompareI(point, 2))));
  EXPECT_EQ(fCursor->LblSource->text().toStdString(), "Memory 2");
  EXPECT_DOUBLE_EQ(RefCircleRadius, 60 * Magnification);
  Item("mnuCorrelationStop")->trigger();
}

}  // namespace
}  // namespace qv::test
