// The double-click on a chart point: the pick mode that is on takes the point, in the
// fixed order of the modes. The chart's PointActivated is raised as the control raises it.
#include <QGroupBox>
#include <cmath>
#include <string>
#include <utility>
#include <vector>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>


#include "ChartWindowFixture.h"
#include "app/QtShell.h"
#include "common/PatternGeometry.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmCursor.h"
#include "state/ProcessVariables.h"
#include "state/PictureState.h"

namespace qv::test {
namespace {

class DoubleClickTest : public ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    Rdim = 200;
    Gross.ReDim(1, Rdim);
    BKGFitted.ReDim(1, Rdim);
    Net.ReDim(1, Rdim);
    MaxOfRing.ReDim(1, Rdim);
    for (int c = 1; c <= Rdim; ++c) {
      Gross(c) = 1000 + c;
      BKGFitted(c) = 100;
      Net(c) = c / 2.0;
      MaxOfRing(c) = 5000 + c;
    }
    // Series 1 "Gross", 3 "Net", 5 "Selected Background Points", 7 "Marker 1", 9 "Memory 2",
    // 11 "Merged", 13 "Minimal Values Along Rings".
    SetCurves({"Gross", "Net", "Selected Background Points", "Marker 1", "Memory 2", "Merged",
               "Minimal Values Along Rings"});
  }
  void TearDown() override {
    Gross.Erase();
    BKGFitted.Erase();
    Net.Erase();
    MaxOfRing.Erase();
    ChartWindowTest::TearDown();
  }
  // The pattern calibrated (camera constant 20, 1000 dpi, wavelength 0.0251 A), and the chart's
  // channel of a Q [1/nm] under that calibration.
  static PictureInfo& Calibrated() {
    PictureInfo& p = CurrentPictureInfo;
    p.ResolutionGiven = p.ExperimentalInfo.CameraLengthValidFlag = true;
    p.ExperimentalInfo.Llambda = 20;
    p.ScannerResolution = 1000;
    p.ExperimentalInfo.LambdaA = 0.0251;
    return p;
  }
  static double ChannelOfQ(double q) { return std::nearbyint(RpixelfromQ1pernm(q, 20, 1000, 0.0251)); }
};

TEST_F(DoubleClickTest, WithoutAModeOnlyThePointIsRemembered) {
  DoubleClick(3, 42);
  EXPECT_EQ(SelectedSeries, 3);
  EXPECT_EQ(SelectedPoint, 42);
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_EQ(plat.statusText, "Status");
}

TEST_F(DoubleClickTest, ModesAreTestedInTheirOrder) {
  // Every flag on: the fitting interval comes first and leaves the selection alone; then
  // the amorphous peaks; then the polynomial boundary, which does record the selection.
  FittingIntervalSetFlag = AmorphousModelQuantifiedFlag = PolySelectionFlag = DecaySelectionFlag = true;
  PBSelectionActive = BKGSelectionActive = CalibrFlag = true;
  NAmorphousPeaks = 1;
  AmorphousPeakDefinitionPoints.ReDim(1, 3, 1, 1);
  AmorphousPeakDefinitionData.ReDim(1, 3, 1, 1);
  DoubleClick(1, 30);
  EXPECT_EQ(FittingStartChan, 30);
  EXPECT_EQ(IntervalPointCount, 1);
  EXPECT_EQ(SelectedSeries, 0);
  EXPECT_EQ(AmorphousPointCount, 0);
  FittingIntervalSetFlag = false;
  DoubleClick(1, 31);
  EXPECT_EQ(AmorphousPointCount, 1);
  EXPECT_EQ(SelectedSeries, 0);
  AmorphousModelQuantifiedFlag = false;
  DoubleClick(1, 32);
  EXPECT_EQ(PolyLeftBoundary, 32);
  EXPECT_EQ(Window().LblLeftBoundaryChannel->text().toStdString(), "32");
  EXPECT_EQ(SelectedSeries, 1);
  EXPECT_EQ(SelectedPoint, 32);
  EXPECT_EQ(PickedPointCount, 0);
  PolySelectionFlag = false;
  DoubleClick(1, 33);
  EXPECT_EQ(WindowLeftChannel, 33);
  EXPECT_EQ(PBIndex, 0);
  DecaySelectionFlag = false;
  DoubleClick(1, 34);
  EXPECT_EQ(PBIndex, 1);
  EXPECT_EQ(NBKGPoints, 0);  // the peak-and-valley pick ends the dispatch
}

TEST_F(DoubleClickTest, FittingInterval) {
  FittingIntervalSetFlag = true;
  NMarkers = 2;
  PreviousFittingStartChan = 20;
  PreviousFittingStopChan = 150;
  std::vector<int> initialised;
  ChartPickHooks.InitAllPeaksFromMarkerUsingFormulaOrSzig = [&](int16_t& m) { initialised.push_back(m); };

  // Inside the old interval, picked right to left: the interval in order, no peak
  // re-initialised.
  DoubleClick(1, 100);
  EXPECT_EQ(plat.statusText, "Definition of Fitting Interval:  Please double-click on Stopping Channel!");
  DoubleClick(3, 40);
  EXPECT_EQ(FittingStartChan, 40);
  EXPECT_EQ(FittingStopChan, 100);
  EXPECT_FALSE(FittingIntervalSetFlag);
  EXPECT_EQ(IntervalPointCount, 0);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_TRUE(initialised.empty());

  // Reaching beyond it: every marker's peaks start again. A background point gives its channel.
  FittingIntervalSetFlag = true;
  NBKGPoints = 2;
  BKGPointsX.ReDim(1, 2);
  BKGPointsY.ReDim(1, 2);
  BKGPointsX(1) = 10.5;  // rounds to the even 10
  BKGPointsX(2) = 160.4;
  DoubleClick(5, 1);
  DoubleClick(5, 2);
  EXPECT_EQ(FittingStartChan, 10);
  EXPECT_EQ(FittingStopChan, 160);
  EXPECT_EQ(initialised, (std::vector<int>{1, 2}));

  // Merged and memory points give the channel of their Q; uncalibrated they are refused.
  FittingIntervalSetFlag = true;
  PictureInfo& p = CurrentPictureInfo;
  p.ResolutionGiven = p.ExperimentalInfo.CameraLengthValidFlag = false;
  plat.AnswerMsgBox(MsgResult::OK, "A point of \"Merged\" can only be taken when the pattern is calibrated.");
  DoubleClick(11, 3);
  EXPECT_EQ(IntervalPointCount, 0);
  Calibrated();
  MergedX.ReDim(1, 5);
  MergedX(3) = 10;
  CompareX.ReDim(1, 20, 1, 5);
  CompareX(7, 2) = 20;
  DoubleClick(11, 3);
  DoubleClick(9, 7);
  EXPECT_EQ(FittingStartChan, ChannelOfQ(10));
  EXPECT_EQ(FittingStopChan, ChannelOfQ(20));
  FittingIntervalSetFlag = false;
  p = PictureInfo{};

  // A count out of its range starts the pick again.
  FittingIntervalSetFlag = true;
  IntervalPointCount = 2;
  plat.AnswerMsgBox(MsgResult::OK, "too many points definied for fitting inteval");
  DoubleClick(1, 50);
  EXPECT_EQ(IntervalPointCount, 0);
  EXPECT_TRUE(FittingIntervalSetFlag);
  EXPECT_EQ(plat.statusText, "Definition of Fitting Interval:  Please double-click on Starting Channel!");
}

TEST_F(DoubleClickTest, AmorphousPeaks) {
  AmorphousModelQuantifiedFlag = true;
  NAmorphousPeaks = 2;
  AmorphousPeakDefinitionPoints.ReDim(1, 3, 1, 2);
  AmorphousPeakDefinitionData.ReDim(1, 3, 1, 2);
  frmChart& w = Window();
  DoubleClick(1, 10);
  FitTo = "Net";
  DoubleClick(1, 20);
  // A target that names no distribution of the project, or a compare memory it does not hold
  // (a project file edited by hand): refused in words, no point taken and no other curve read
  // in its place.
  const std::pair<const char*, int16_t> unheld[] = {
      {"Something", 0}, {"", 0},          {"gross", 0},        {"Gross ", 0},    {"Memory 0", 0}, {"Memory 6", 0},
      {"Memory 9", 0},  {"Memory-1", 0},  {"Deleted Memory", 0}, {"Memory 3", 3}, {"Memory 1", 1}, {"Memory 5", 5}};
  for (const auto& [target, number] : unheld) {
    SCOPED_TRACE(std::string("fit target \"") + target + "\"");
    FitTo = target;
    FitToMemoryNumber = number;
    plat.messages.clear();
    plat.answerUnscripted = true;
    DoubleClick(1, 30);
    plat.answerUnscripted = false;
    EXPECT_TRUE(plat.SawMessage("The point is not taken.")) << (plat.messages.empty() ? "" : plat.messages.front());
    EXPECT_FALSE(plat.SawMessage("Inform Program Developer"));
    EXPECT_FALSE(plat.SawMessage("Error in"));
    EXPECT_EQ(AmorphousPointCount, 2);
    EXPECT_TRUE(w.LblPoint1[2]->text().isEmpty());
    EXPECT_EQ(AmorphousPeakDefinitionData(3, 2), 0);
  }
  FitTo = "Gross";
  FitToMemoryNumber = 0;
  DoubleClick(1, 30);
  EXPECT_EQ(w.LblPoint1[0]->text().toStdString(), "10");
  EXPECT_EQ(w.LblPoint1[1]->text().toStdString(), "20");
  EXPECT_EQ(w.LblPoint1[2]->text().toStdString(), "30");
  EXPECT_EQ(AmorphousPeakDefinitionPoints(1, 2), 10);
  EXPECT_EQ(AmorphousPeakDefinitionData(1, 2), 1010 - 100);  // Gross - background
  EXPECT_EQ(AmorphousPeakDefinitionData(2, 2), 10);          // Net itself
  EXPECT_EQ(AmorphousPeakDefinitionData(3, 2), 1030 - 100);
  EXPECT_EQ(AmorphousPointCount, 3);

  // A fourth point resets the three and is not stored.
  plat.AnswerMsgBox(MsgResult::OK, "More than 3 points => Reset");
  DoubleClick(1, 40);
  EXPECT_EQ(AmorphousPointCount, 0);
  for (QLabel* l : w.LblPoint1) EXPECT_TRUE(l->text().isEmpty());
  EXPECT_EQ(AmorphousPeakDefinitionPoints(1, 2), 10);
}

TEST_F(DoubleClickTest, TransmissionWindow) {
  DecaySelectionFlag = true;
  ControlEventsEnabled = false;  // the boxes' own handlers are tested elsewhere
  frmChart& w = Window();
  struct Case {
    int channel;
    int16_t decay;
  };
  for (const Case& c : {Case{30, 10}, Case{42, 10}, Case{46, 12}}) {
    PickedPointCount = 0;
    DoubleClick(1, c.channel);
    EXPECT_EQ(DecayLengthLeft, c.decay) << c.channel;
    EXPECT_EQ(w.TxtLeftDecayLength->text().toStdString(), std::to_string(c.decay));
    EXPECT_EQ(w.LblWindowLeftChannel->text().toStdString(), std::to_string(c.channel));
  }
  DoubleClick(1, 120);  // (200 - 120) / 4 = 20
  EXPECT_EQ(WindowRightChannel, 120);
  EXPECT_EQ(DecayLengthRight, 20);
  EXPECT_EQ(w.LblWindowRightChannel->text().toStdString(), "120");
  EXPECT_EQ(PickedPointCount, 2);

  plat.AnswerMsgBox(MsgResult::OK, "You selected more that two boundaries => Restart selection");
  DoubleClick(1, 130);
  EXPECT_EQ(PickedPointCount, 0);
  EXPECT_EQ(WindowLeftChannel, 0);
  EXPECT_EQ(WindowRightChannel, 0);
  EXPECT_EQ(w.LblWindowLeftChannel->text().toStdString(), "0");
  EXPECT_EQ(DecayLengthRight, 20);
  DoubleClick(1, 60);
  EXPECT_EQ(WindowLeftChannel, 60);

  // A boundary on a curve over Q values of its own (a memory loaded from a file) is the
  // chart's channel of the point's Q, not the point's index; uncalibrated it is refused.
  plat.AnswerMsgBox(MsgResult::OK, "A point of \"Memory 2\" can only be taken when the pattern is calibrated.");
  DoubleClick(9, 7);
  EXPECT_EQ(PickedPointCount, 1);
  PictureInfo& p = Calibrated();
  CompareX.ReDim(1, 20, 1, 5);
  // A point whose Q lies beyond the last channel has no channel to be a boundary on.
  CompareX(7, 2) = 20;
  ASSERT_GT(ChannelOfQ(20), Rdim);
  plat.AnswerMsgBox(MsgResult::OK, "A boundary of the window must be a channel of the distribution, from 1 to 200");
  DoubleClick(9, 7);
  EXPECT_EQ(PickedPointCount, 1);
  EXPECT_EQ(WindowRightChannel, 0);
  CompareX(7, 2) = 12;
  DoubleClick(9, 7);
  EXPECT_EQ(WindowRightChannel, ChannelOfQ(12));
  EXPECT_NE(WindowRightChannel, 7);
  p = PictureInfo{};
}

// On the curve of a compare memory over Q values of its own, an amorphous point and the
// polynomial's boundary are the chart's channel of the point's Q (not the point's number),
// and the point's height is the memory at that channel's Q less the background, as the fit
// measures it.
TEST_F(DoubleClickTest, AmorphousPointAndPolynomialBoundaryOnAMemoryAreChannelsOfItsQ) {
  PictureInfo& p = Calibrated();
  QAxis.ReDim(1, Rdim);
  for (long i = 1; i <= Rdim; ++i) QAxis(i) = Q1pernmfromRpixel(20, 1000, static_cast<double>(i), 0.0251);
  NCompareMemories = 2;
  NPointsInMemory(2) = 20;
  CompareX.ReDim(1, 20, 1, 5);
  CompareI.ReDim(1, 20, 1, 5);
  for (long j = 1; j <= 20; ++j) {
    CompareX(j, 2) = 0.5 * static_cast<double>(j) + 1;
    CompareI(j, 2) = 3 * CompareX(j, 2);
  }
  const auto channel = static_cast<int16_t>(ChannelOfQ(4.5));
  ASSERT_GT(channel, 40);

  AmorphousModelQuantifiedFlag = true;
  NAmorphousPeaks = 1;
  AmorphousPeakDefinitionPoints.ReDim(1, 3, 1, 1);
  AmorphousPeakDefinitionData.ReDim(1, 3, 1, 1);
  FitTo = "Memory 2";
  FitToMemoryNumber = 2;
  DoubleClick(9, 7);  // point 7 at Q 4.5
  EXPECT_EQ(AmorphousPeakDefinitionPoints(1, 1), channel);
  EXPECT_EQ(Window().LblPoint1[0]->text().toStdString(), std::to_string(channel));
  EXPECT_NEAR(AmorphousPeakDefinitionData(1, 1), 3 * QAxis(channel) - 100, 1e-9);
  AmorphousModelQuantifiedFlag = false;

  PolySelectionFlag = true;
  DoubleClick(9, 7);
  EXPECT_EQ(PolyLeftBoundary, channel);
  EXPECT_EQ(Window().LblLeftBoundaryChannel->text().toStdString(), std::to_string(channel));
  PolySelectionFlag = false;
  FitTo = "Gross";
  QAxis.Erase();
  NPointsInMemory(2) = 0;
  NCompareMemories = 0;
  p = PictureInfo{};
}

// A point of a compare memory whose Q lies at a radius about the first channel and about the
// last: an amorphous point is the channel of its Q when that is a channel of the distribution
// (1 to 200); below the first channel (a radius under 0.5 rounds to 0) or beyond the last it is
// refused in words naming the point's channel and the channels held, nothing stored. Channel
// 0 was taken as a point, its height read below the distribution, and a channel beyond the
// last ended in "Error in".
TEST_F(DoubleClickTest, AmorphousPointsAreChannelsOfTheDistribution) {
  PictureInfo& p = Calibrated();
  QAxis.ReDim(1, Rdim);
  for (long i = 1; i <= Rdim; ++i) QAxis(i) = Q1pernmfromRpixel(20, 1000, static_cast<double>(i), 0.0251);
  std::vector<double> radii;
  // Clear of the halves, which the two roundings of a Q could take either way.
  for (int tenth = 0; tenth <= 25; ++tenth) radii.push_back(tenth / 10.0 + 0.03);
  for (int tenth = -15; tenth <= 25; ++tenth) radii.push_back(Rdim + tenth / 10.0 + 0.03);
  radii.push_back(Rdim + 1000);
  NCompareMemories = 2;
  NPointsInMemory(2) = static_cast<int16_t>(radii.size());
  CompareX.ReDim(1, static_cast<long>(radii.size()), 1, 5);
  CompareI.ReDim(1, static_cast<long>(radii.size()), 1, 5);
  for (size_t j = 0; j < radii.size(); ++j) {
    CompareX(static_cast<long>(j + 1), 2) = Q1pernmfromRpixel(20, 1000, radii[j], 0.0251);
    CompareI(static_cast<long>(j + 1), 2) = 500;
  }
  AmorphousModelQuantifiedFlag = true;
  NAmorphousPeaks = 1;
  AmorphousPeakDefinitionPoints.ReDim(1, 3, 1, 1);
  AmorphousPeakDefinitionData.ReDim(1, 3, 1, 1);
  FitTo = "Gross";
  int refused = 0;
  for (size_t j = 0; j < radii.size(); ++j) {
    SCOPED_TRACE("a point at radius " + std::to_string(radii[j]));
    const auto point = static_cast<int16_t>(j + 1);
    const double channel = std::nearbyint(RpixelfromQ1pernm(CompareX(point, 2), 20, 1000, 0.0251));
    AmorphousPointCount = 0;
    AmorphousPeakDefinitionPoints(1, 1) = -7;
    AmorphousPeakDefinitionData(1, 1) = -7;
    for (QLabel* l : Window().LblPoint1) l->setText("");
    plat.messages.clear();
    plat.answerUnscripted = true;
    DoubleClick(9, point);
    plat.answerUnscripted = false;
    EXPECT_FALSE(plat.SawMessage("Error in"));
    if (channel >= 1 && channel <= Rdim) {
      EXPECT_TRUE(plat.messages.empty());
      EXPECT_EQ(AmorphousPeakDefinitionPoints(1, 1), channel);
      EXPECT_EQ(AmorphousPeakDefinitionData(1, 1), Gross(static_cast<long>(channel)) - 100);
      EXPECT_EQ(AmorphousPointCount, 1);
      continue;
    }
    ++refused;
    ASSERT_EQ(plat.messages.size(), 1u);
    EXPECT_EQ(plat.messages[0], "A point of an amorphous peak is a channel of the distribution, from 1 to 200; the "
                                "point double-clicked on \"Memory 2\" lies at channel " +
                                    std::to_string(static_cast<long>(channel)) +
                                    ". Please double-click on another point.");
    EXPECT_EQ(AmorphousPointCount, 0);
    EXPECT_EQ(AmorphousPeakDefinitionPoints(1, 1), -7);
    EXPECT_EQ(AmorphousPeakDefinitionData(1, 1), -7);
    EXPECT_TRUE(Window().LblPoint1[0]->text().isEmpty());
  }
  EXPECT_GE(refused, 20);
  AmorphousModelQuantifiedFlag = false;
  AmorphousPointCount = 0;
  QAxis.Erase();
  NPointsInMemory(2) = 0;
  NCompareMemories = 0;
  p = PictureInfo{};
}

TEST_F(DoubleClickTest, PeakAndValley) {
  PBSelectionActive = true;
  BKGSource = "Gross";
  HintActiveFlag = true;
  int checks = 0;
  ChartPickHooks.CheckPBPoints = [&] { ++checks; };
  frmChart& w = Window();
  w.CmdRefine->setEnabled(false);
  w.CmdReselect->setEnabled(false);
  w.FrmWarn->hide();

  DoubleClick(11, 50);  // on "Merged": a warning, and the value is still read from Gross
  EXPECT_EQ(plat.statusText, "You activated a point from graph: 'Merged while Gross was selected for fitting");
  EXPECT_TRUE(w.FrmWarn->isVisibleTo(&w));
  EXPECT_EQ(PeakR, 50);
  EXPECT_EQ(PeakGrossValue, 1050);
  EXPECT_EQ(w.TxtPeak->text().toStdString(), "50");
  EXPECT_EQ(checks, 0);

  Gross(60) = 5;  // a valley of 9 or less: no ratio
  DoubleClick(1, 60);
  EXPECT_EQ(ValleyR, 60);
  EXPECT_EQ(PBIndex, 2);
  EXPECT_FALSE(MinMaxFoundFlag);
  EXPECT_EQ(MaxInRange, 1050);
  EXPECT_EQ(checks, 1);
  EXPECT_TRUE(w.CmdRefine->isEnabled());
  EXPECT_TRUE(w.CmdReselect->isEnabled());

  PBIndex = 1;
  DoubleClick(1, 70);
  EXPECT_TRUE(MinMaxFoundFlag);
  EXPECT_DOUBLE_EQ(MaxInRange, 1050.0 / 1070.0);

  plat.AnswerMsgBox(MsgResult::OK, "Too many selected points (PBIndex=2). Either click on 'Refine' or on 'Reselect'");
  DoubleClick(1, 80);
  EXPECT_EQ(ValleyR, 70);
}

// The peak and the valley of the centre refinement picked on points of every curve drawn, a
// compare memory and the merged distribution longer than the distribution among them: a point
// whose number is a channel of the distribution is taken with the gross value there; one
// beyond the last channel is refused in words, nothing picked, where the gross value was read
// past its end ("Error in ChartRadInt_PointActivated: 9 : Subscript out of range").
TEST_F(DoubleClickTest, PeakAndValleyArePointsOfTheDistributionsChannels) {
  SetCurves({"Gross", "Net", "Selected Background Points", "Marker 1", "Memory 2", "Merged",
             "Minimal Values Along Rings"},
            Rdim + 40);
  PBSelectionActive = true;
  BKGSource = "Gross";
  ChartPickHooks.CheckPBPoints = [] {};
  int refused = 0;
  for (const auto& [series, curve] : {std::pair{1, "Gross"}, {9, "Memory 2"}, {11, "Merged"}})
    for (int point = Rdim - 3; point <= Rdim + 40; ++point)
      for (int16_t pick : {0, 1}) {
        SCOPED_TRACE("series " + std::to_string(series) + " point " + std::to_string(point) + " pick " +
                     std::to_string(pick));
        PBIndex = pick;
        PeakR = ValleyR = -7;
        PeakGrossValue = ValleyGrossValue = -7;
        plat.messages.clear();
        plat.answerUnscripted = true;
        DoubleClick(series, point);
        plat.answerUnscripted = false;
        EXPECT_FALSE(plat.SawMessage("Error in"));
        if (point <= Rdim) {
          EXPECT_EQ(plat.messages, std::vector<std::string>{});
          EXPECT_EQ(pick == 0 ? PeakR : ValleyR, point);
          EXPECT_EQ(pick == 0 ? PeakGrossValue : ValleyGrossValue, Gross(point));
          EXPECT_EQ(PBIndex, pick + 1);
          continue;
        }
        ++refused;
        ASSERT_EQ(plat.messages.size(), 1u);
        EXPECT_EQ(plat.messages[0], std::string(pick == 0 ? "The peak" : "The valley") +
                                        " of the centre refinement is a channel of the distribution, from 1 to " +
                                        std::to_string(Rdim) + "; the point double-clicked on \"" +
                                        curve + "\" lies at channel " + std::to_string(point) +
                                        ". Please double-click on another point.");
        EXPECT_EQ(PBIndex, pick);
        EXPECT_EQ(PeakR, -7);
        EXPECT_EQ(ValleyR, -7);
        EXPECT_EQ(PeakGrossValue, -7);
        EXPECT_EQ(ValleyGrossValue, -7);
      }
  EXPECT_EQ(refused, 3 * 40 * 2);
  PBSelectionActive = false;
  PBIndex = 0;
  ChartPickHooks.CheckPBPoints = nullptr;
}

TEST_F(DoubleClickTest, BackgroundPointsAreKeptInChannelOrder) {
  BKGSelectionActive = true;
  BKGSource = "Gross";
  frmChart& w = Window();
  for (int channel : {100, 50, 75}) DoubleClick(1, channel);
  EXPECT_EQ(NBKGPoints, 3);
  EXPECT_EQ(NextBKGPointIndex, 4);
  ASSERT_EQ(w.LstBKGX->count(), 3);
  EXPECT_EQ(w.LstBKGX->item(0)->text().toStdString(), "1 :   x=50   y=1050.0");
  EXPECT_EQ(w.LstBKGX->item(1)->text().toStdString(), "2 :   x=75   y=1075.0");
  EXPECT_EQ(w.LstBKGX->item(2)->text().toStdString(), "3 :   x=100   y=1100.0");
  EXPECT_EQ(w.LstBKGX->currentRow(), 2);
  EXPECT_GE(plat.doEventsCalls, 3);

  // Another curve than the source: status text and beep, nothing stored.
  const int beeps = plat.beeps;
  DoubleClick(3, 20);
  EXPECT_EQ(plat.statusText, "You activated a point from graph: 'Net while Gross was selected as BKGSource");
  EXPECT_EQ(plat.beeps, beeps + 1);
  EXPECT_EQ(NBKGPoints, 3);
  EXPECT_EQ(NextBKGPointIndex, 4);
}

TEST_F(DoubleClickTest, ADoubleClickWhileABackgroundPointIsStoredIsNotTakenUnderTheSameNumber) {
  BKGSelectionActive = true;
  BKGSource = "Gross";
  bool once = true;
  plat.onDoEvents = [&] {
    if (!once) return;
    once = false;
    DoubleClick(1, 60);  // arrives while the first point lets pending events run
  };
  DoubleClick(1, 80);
  plat.onDoEvents = nullptr;
  EXPECT_EQ(NBKGPoints, 1);
  EXPECT_EQ(BKGPointsX(1), 80);
  EXPECT_EQ(NextBKGPointIndex, 2);
  DoubleClick(1, 60);  // afterwards it is taken as the next point
  EXPECT_EQ(NBKGPoints, 2);
  EXPECT_EQ(BKGPointsX(1), 60);
}

TEST_F(DoubleClickTest, BackgroundFromACompareMemoryTakesItsQAsRadius) {
  BKGSelectionActive = true;
  BKGSource = "Memory 2";
  auto& info = CurrentPictureInfo;
  info.ExperimentalInfo.Llambda = 20;
  info.ExperimentalInfo.LambdaA = 0.0251;
  info.ScannerResolution = 254;
  CompareX.ReDim(1, 10, 1, 5);
  CompareI.ReDim(1, 10, 1, 5);
  CompareX(4, 2) = 30;
  CompareI(4, 2) = 777;
  DoubleClick(9, 4);
  ASSERT_EQ(NBKGPoints, 1);
  EXPECT_NEAR(BKGPointsX(1), RpixelfromQ1pernm(30, 20, 254, 0.0251), 1e-9);
  EXPECT_EQ(BKGPointsY(1), 777);
  CompareX.Erase();
  CompareI.Erase();
  info = PictureInfo{};
}

TEST_F(DoubleClickTest, CalibrationPairs) {
  CalibrFlag = true;
  frmChart& w = Window();
  DoubleClick(7, 120);  // "Marker 1"
  DoubleClick(1, 118);  // "Gross"
  EXPECT_EQ(CalibrMarkerR, 120);
  EXPECT_EQ(CalibrMeasuredR, 118);
  EXPECT_EQ(w.TxtMarker->text().toStdString(), "120");
  EXPECT_EQ(w.TxtSAED->text().toStdString(), "118");

  // Neither the reference nor a measured distribution.
  for (int series : {11, 13, 9}) {
    plat.AnswerMsgBox(MsgResult::OK, "Activate a point from one of the measured distributions!");
    DoubleClick(series, 5);
  }
  EXPECT_TRUE(plat.SawMessage("You activated a point from graph: 'Minimal Values Along Rings' Activate"));
  EXPECT_EQ(CalibrMeasuredR, 118);

  // Against a compare memory: "Memory <n>" is the reference, "Marker <n>" is not accepted.
  CalibrFlag = false;
  CalibrToMemoryFlag = true;
  auto& info = CurrentPictureInfo;
  info.ExperimentalInfo.Llambda = 20;
  info.ExperimentalInfo.LambdaA = 0.0251;
  info.ScannerResolution = 254;
  CompareX.ReDim(1, 10, 1, 5);
  CompareI.ReDim(1, 10, 1, 5);
  CompareX(3, 2) = 25;
  DoubleClick(9, 3);
  EXPECT_NEAR(CalibrMarkerR, RpixelfromQ1pernm(25, 20, 254, 0.0251), 1e-9);
  plat.AnswerMsgBox(MsgResult::OK, "'Marker 1' Activate a point");
  DoubleClick(7, 3);
  CompareX.Erase();
  CompareI.Erase();
  info = PictureInfo{};
}

TEST_F(DoubleClickTest, CorrelationReadOutComesLastAfterTheOtherTests) {
  BKGSelectionActive = true;
  BKGSource = "Net";
  CorrelationModeActive = true;
  Bind(fCursor);
  DoubleClick(1, 12);  // "Gross" is not the source: no point, the read-out still runs
  EXPECT_EQ(NBKGPoints, 0);
  EXPECT_EQ(fCursor->LblSource->text(), "Gross");
  EXPECT_EQ(fCursor->TxtR->text(), "12");
  EXPECT_EQ(fCursor->TxtI->text(), "1012");
  QuitInProgress = true;  // the cursor window's unload must not run the stop
  delete fCursor;
  fCursor = nullptr;
  QuitInProgress = false;
  CorrelationModeActive = false;
}

TEST_F(DoubleClickTest, AFailureIsReportedAndKeepsWhatWasStored) {
  PBSelectionActive = true;
  Gross.Erase();  // a channel the gross distribution does not hold
  plat.AnswerMsgBox(MsgResult::OK, "Error in ChartRadInt_PointActivated: 9 : Subscript out of range");
  DoubleClick(1, 50);
  EXPECT_EQ(PeakR, 50);
  EXPECT_EQ(SelectedPoint, 50);
  EXPECT_FALSE(ErrorOccurred);
}

}  // namespace
}  // namespace qv::test
