// The left minima of the detected peaks, the ring statistics, the background correction of
// the pattern with its gross distribution, and the gross integrals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "RadialFixture.h"
#include "common/LongOperation.h"
#include "radial/RingStatistics.h"

namespace qv::test {
namespace {

class LeftMinima : public RadialFixture {
 protected:
  void SetUp() override {
    RadialFixture::SetUp();
    Rdim = 100;
    Gross.ReDim(1, Rdim);
    Net.ReDim(1, Rdim);
    GrossFromCorrected.ReDim(1, Rdim);
    PeakHeightAtChannel.ReDim(1, Rdim);
    PeakToLeftMinRatio.ReDim(1, Rdim);
    PeakTable.Fill(0);
    PeakHeights.Fill(0);
    IdentifiedPeakCount = 0;
    NetExistFlag = false;
    PeakSearchedDistr = "Gross";
  }
  void TearDown() override {
    IdentifiedPeakCount = 0;
    RadialFixture::TearDown();
  }
  static void AddPeak(double channel, double height) {
    ++IdentifiedPeakCount;
    const long m = IdentifiedPeakCount;
    PeakTable(3 * m - 2) = channel - 0.01;
    PeakTable(3 * m - 1) = channel;
    PeakTable(3 * m) = channel + 0.01;
    PeakHeights(3 * m - 1) = height;
  }
  static double Height(long m) { return PeakHeights(3 * m - 1); }
};

TEST_F(LeftMinima, AValleyOnTheLeftKeepsThePeak) {
  // Falls steadily from 100 at channel 50 to 10 at channel 40, rises to 30 at channel 39.
  for (long k = 1; k <= Rdim; ++k) Gross(k) = 30;
  for (long k = 40; k <= 50; ++k) Gross(k) = 10 + 9.0 * (k - 40);
  AddPeak(50, 100);
  MaxInRange = 7;
  GetLeftMin();
  EXPECT_EQ(Height(1), 100);
  EXPECT_EQ(PeakHeightAtChannel(50), 10);
  EXPECT_EQ(MaxInRange, 0);  // set to 0 and not raised by a peak that stays
}

TEST_F(LeftMinima, WalksThatReachTheBorderRemoveThePeakAndRateIt) {
  struct Case {
    const char* what;
    std::vector<double> gross;  // channels 1..; the rest 0
    double channel, height;
    bool kept;
    double ratio, low;
  };
  const std::vector<Case> cases = {
      // Every value left of the peak is higher: the walk climbs to the border.
      {"rising flank", {80, 70, 60, 50, 40, 30, 20}, 7, 20, false, 20.0 / 70, 70},
      // A noisy top within sqrt(H)/2 of the peak is part of the peak.
      {"noisy top to the border", {98, 97, 99, 96, 100}, 5, 100, false, 100.0 / 97, 97},
      // A peak at channel 2 has no left side; low stays H.
      {"peak at channel 2", {10, 50}, 2, 50, false, 1, 50},
      // A walked value of exactly 0 ends the walk there; j = 3 keeps the peak.
      {"zero at channel 3", {5, 5, 0, 40, 60}, 5, 60, true, 0, 0},
      // A flat stretch well below H: the walk stops at its second channel.
      {"flat stretch", {50, 50, 10, 10, 10, 100}, 6, 100, true, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    for (size_t i = 0; i < c.gross.size(); ++i) Gross(static_cast<long>(i + 1)) = c.gross[i];
    AddPeak(c.channel, c.height);
    GetLeftMin();
    const long k = static_cast<long>(c.channel);
    EXPECT_EQ(Height(1) > 0, c.kept);
    EXPECT_DOUBLE_EQ(PeakHeightAtChannel(k), c.low);
    if (!c.kept) {
      EXPECT_DOUBLE_EQ(PeakToLeftMinRatio(k), c.ratio);
      EXPECT_DOUBLE_EQ(MaxInRange, c.ratio);
    } else {
      EXPECT_EQ(MaxInRange, 0);
    }
    TearDown();
  }
}

TEST_F(LeftMinima, LowBordersCountByHeightAndWithoutADistributionEveryPeakGoes) {
  // Left minima of 5 or less: a peak taller than the best so far rates 0.01 above it.
  Gross(1) = 3;
  Gross(2) = 4;
  Gross(3) = 9;
  AddPeak(2, 4);
  AddPeak(3, 9);
  GetLeftMin();
  EXPECT_EQ(Height(1), 0);
  EXPECT_EQ(Height(2), 0);
  EXPECT_EQ(PeakToLeftMinRatio(2), 0);
  EXPECT_DOUBLE_EQ(PeakToLeftMinRatio(3), 0.01);
  EXPECT_DOUBLE_EQ(MaxInRange, 0.01);

  SetUp();
  PeakSearchedDistr = "Merged";  // neither gross distribution
  AddPeak(50, 100);
  AddPeak(60, 200);
  GetLeftMin();
  EXPECT_EQ(Height(1), 0);
  EXPECT_EQ(Height(2), 0);
  EXPECT_EQ(PeakHeightAtChannel(60), 200);

  // The net intensity, when it exists, is walked whatever was searched.
  SetUp();
  NetExistFlag = true;
  for (long k = 1; k <= Rdim; ++k) Net(k) = 50;
  Net(45) = 5;
  AddPeak(50, 100);
  GetLeftMin();
  EXPECT_EQ(Height(1), 100);
}

// ------------------------------------------------------------------ ring statistics

class RingStatistics : public RadialFixture {
 protected:
  static constexpr int kSide = 41;
  static constexpr double kCx = 21.3, kCy = 20.6;
  void SetUp() override {
    RadialFixture::SetUp();
    MakePattern(kSide, kSide, [](int r, int c) { return static_cast<float>(((r * 7 + c * 3) % 11) - 2); });
    SetGeometry(kCx, kCy, 0.3, 0.4);
    Rdim = 25;
    UpperChannel = static_cast<int16_t>(Rdim - 1);
    for (auto* a : {&MaxOfRing, &MinOfRing, &GrossAboveAverage, &GrossAboveAverageNPoints, &Gross})
      a->ReDim(1, Rdim);
    MaxOfRingExistFlag = MinOfRingExistFlag = GrossAboveAverageExistFlag = false;
    ShowMaxOfRingFlag = ShowMinOfRingFlag = ShowGrossAboveAverageFlag = false;
  }
  void TearDown() override {
    plat.onDoEvents = nullptr;
    RadialFixture::TearDown();
  }
  // The pixels of each channel, found row by row with CalcD.
  static std::map<int, std::vector<float>> Rings(double limit) {
    std::map<int, std::vector<float>> rings;
    for (int r = 1; r <= kSide; ++r)
      for (int c = 1; c <= kSide; ++c)
        if (const int k = ChannelOfRadius(CalcD(r, c), limit); k > 0) rings[k].push_back(PatternPixels(r, c));
    return rings;
  }
};

TEST_F(RingStatistics, MaximaAndPositiveMinimaOfEachRing) {
  // Ring 3 holds only zeros and negatives.
  for (int r = 1; r <= kSide; ++r)
    for (int c = 1; c <= kSide; ++c)
      if (ChannelOfRadius(CalcD(r, c), Rdim) == 3) PatternPixels(r, c) = (r + c) % 2 ? 0.0f : -4.0f;
  const auto rings = Rings(Rdim);
  ASSERT_TRUE(ComputeRingStatistic(RingStatistic::Maximum));
  ASSERT_TRUE(ComputeRingStatistic(RingStatistic::MinimumPositive));
  double largestMin = 0, largestMax = 0;
  for (int k = 1; k <= Rdim; ++k) {
    SCOPED_TRACE(k);
    const auto it = rings.find(k);
    ASSERT_NE(it, rings.end());
    float mx = 0, mn = 0;
    for (float v : it->second) {
      mx = std::max(mx, v);
      if (v > 0 && (mn == 0 || v < mn)) mn = v;
    }
    EXPECT_EQ(MaxOfRing(k), mx);
    EXPECT_EQ(MinOfRing(k), mn);
    largestMin = std::max(largestMin, static_cast<double>(mn));
    largestMax = std::max(largestMax, static_cast<double>(mx));
  }
  EXPECT_EQ(MaxOfRing(3), 0);
  EXPECT_EQ(MinOfRing(3), 0);  // no positive pixel: 0, and the curve maximum stays finite
  EXPECT_EQ(MinOfRingMax, largestMin);
  EXPECT_EQ(MaxOfRingMax, largestMax);
  EXPECT_TRUE(MaxOfRingExistFlag && ShowMaxOfRingFlag && MinOfRingExistFlag && ShowMinOfRingFlag);
}

TEST_F(RingStatistics, AboveAverageTakesThePixelsNotBelowTheGrossMean) {
  ASSERT_TRUE(IntegrateGross(false));
  Gross(5) = 1e9;  // a ring whose pixels are all below its threshold
  const auto rings = Rings(Rdim);
  ASSERT_TRUE(ComputeRingStatistic(RingStatistic::AboveAverage));
  for (int k = 1; k <= Rdim; ++k) {
    SCOPED_TRACE(k);
    double sum = 0, n = 0;
    for (float v : rings.at(k))
      if (v >= static_cast<float>(Gross(k))) {
        sum += v;
        ++n;
      }
    EXPECT_EQ(GrossAboveAverageNPoints(k), std::max(n, 1.0));
    EXPECT_DOUBLE_EQ(GrossAboveAverage(k), n > 0 ? sum / n : 0);
  }
  EXPECT_EQ(GrossAboveAverage(5), 0);
  EXPECT_EQ(GrossAboveAverageNPoints(5), 1);
  EXPECT_TRUE(GrossAboveAverageExistFlag && ShowGrossAboveAverageFlag);
  EXPECT_LE(GrossAboveAverageMin, GrossAboveAverageMax);
}

TEST_F(RingStatistics, TheStoredCentreIsUsedAndKept) {
  CentreViewOn(5, 5);  // a view elsewhere does not move the rings
  ASSERT_TRUE(ComputeRingStatistic(RingStatistic::Maximum));
  EXPECT_EQ(CurrentPictureInfo.IntegrationCentreX, kCx);
  EXPECT_EQ(CurrentPictureInfo.IntegrationCentreY, kCy);
  const auto rings = Rings(Rdim);
  EXPECT_EQ(MaxOfRing(1), *std::max_element(rings.at(1).begin(), rings.at(1).end()));
}

TEST_F(RingStatistics, ACancelCommitsNothing) {
  for (long k = 1; k <= Rdim; ++k) MaxOfRing(k) = MinOfRing(k) = GrossAboveAverage(k) = 123;
  MaxOfRingMax = MinOfRingMax = GrossAboveAverageMax = 123;
  // The first step of an operation always lets events run: the Cancel click comes there.
  plat.onDoEvents = [] { UserAbort = true; };
  for (RingStatistic which : {RingStatistic::Maximum, RingStatistic::MinimumPositive, RingStatistic::AboveAverage}) {
    LongOperation op("test", 1);
    EXPECT_FALSE(ComputeRingStatistic(which, &op));
  }
  for (long k = 1; k <= Rdim; ++k) {
    EXPECT_EQ(MaxOfRing(k), 123);
    EXPECT_EQ(MinOfRing(k), 123);
    EXPECT_EQ(GrossAboveAverage(k), 123);
  }
  EXPECT_EQ(MaxOfRingMax, 123);
  EXPECT_FALSE(MaxOfRingExistFlag || ShowMaxOfRingFlag || MinOfRingExistFlag || GrossAboveAverageExistFlag);
}

// ------------------------------------------------------------------ corrected pattern

class CorrectedPattern : public RingStatistics {
 protected:
  void SetUp() override {
    RingStatistics::SetUp();
    BKGFitted.ReDim(1, Rdim);
    for (long k = 1; k <= Rdim; ++k) BKGFitted(k) = 0.5 * k;
    CurrentPictureInfo.CorrectedPatternFlag = false;
    CurrentPictureInfo.BKGCorrectedFlag = false;
    CorrectedPixels.ReDim(1, 1, 1, 1);
    GrossFromCorrectedExistFlag = ShowGrossFromCorrected = false;
  }
  void TearDown() override {
    CorrectedPixels.ReDim(1, 1, 1, 1);
    CurrentPictureInfo.CorrectedPatternFlag = CurrentPictureInfo.BKGCorrectedFlag = false;
    RingStatistics::TearDown();
  }
};

TEST_F(CorrectedPattern, EachRingLosesItsBackgroundClippedAt0) {
  ASSERT_TRUE(CorrectPatternForBackground());
  EXPECT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
  EXPECT_TRUE(CurrentPictureInfo.BKGCorrectedFlag);
  int clipped = 0, outside = 0;
  for (int r = 1; r <= kSide; ++r)
    for (int c = 1; c <= kSide; ++c) {
      const float v = PatternPixels(r, c);
      const int k = ChannelOfRadius(CalcD(r, c), Rdim + 0.5);
      if (k == 0) {
        ++outside;
        EXPECT_EQ(CorrectedPixels(r, c), v);  // beyond the last channel: kept, even if negative
        continue;
      }
      const float expected = std::max(0.0f, static_cast<float>(v - BKGFitted(k)));
      if (expected == 0) ++clipped;
      EXPECT_EQ(CorrectedPixels(r, c), expected) << r << "," << c;
    }
  EXPECT_GT(clipped, 0);
  EXPECT_GT(outside, 0);
  EXPECT_EQ(PatternPixels(1, 1), static_cast<float>(((7 + 3) % 11) - 2));  // the pattern itself is untouched

  // A second correction is refused and changes nothing.
  const float before = CorrectedPixels(20, 20);
  plat.AnswerMsgBox(MsgResult::OK,
                    "This image has already been correctd for BKG. It is not meaningful to do it twice => Abort");
  mnuProcessCorrectPAtternForBKG_Click();
  EXPECT_EQ(CorrectedPixels(20, 20), before);
}

TEST_F(CorrectedPattern, ACancelledCorrectionLeavesTheCorrectedPatternAndMayRunAgain) {
  // A corrected pattern made by another operation (say a mask) is corrected in place.
  CorrectedPixels = PatternPixels;
  CorrectedPixels(20, 20) = 77;
  CurrentPictureInfo.CorrectedPatternFlag = true;
  {
    LongOperation op("test", 1);
    plat.onDoEvents = [] { UserAbort = true; };
    EXPECT_FALSE(CorrectPatternForBackground(&op));
  }
  plat.onDoEvents = nullptr;
  EXPECT_EQ(CorrectedPixels(20, 20), 77);
  EXPECT_EQ(CorrectedPixels(1, 1), PatternPixels(1, 1));
  EXPECT_FALSE(CurrentPictureInfo.BKGCorrectedFlag);
  UserAbort = false;
  ASSERT_TRUE(CorrectPatternForBackground());
  const int k = ChannelOfRadius(CalcD(20, 20), Rdim + 0.5);
  EXPECT_EQ(CorrectedPixels(20, 20), static_cast<float>(77 - BKGFitted(k)));  // once, not twice
}

TEST_F(CorrectedPattern, GrossFromCorrectedTakesPositivePixelsOnly) {
  CorrectedPixels = PatternPixels;
  CurrentPictureInfo.CorrectedPatternFlag = true;
  std::vector<std::pair<int, int>> ring7;
  for (int r = 1; r <= kSide; ++r)
    for (int c = 1; c <= kSide; ++c) {
      const int k = ChannelOfRadius(CalcD(r, c), Rdim);
      if (k == 4) CorrectedPixels(r, c) = 0;  // a ring of zeros
      if (k == 7) {
        CorrectedPixels(r, c) = -1;
        ring7.emplace_back(r, c);
      }
    }
  CorrectedPixels(ring7[0].first, ring7[0].second) = 42;  // one positive pixel
  const auto rings = [] {
    std::map<int, std::vector<float>> m;
    for (int r = 1; r <= kSide; ++r)
      for (int c = 1; c <= kSide; ++c)
        if (const int k = ChannelOfRadius(CalcD(r, c), Rdim); k > 0 && CorrectedPixels(r, c) > 0)
          m[k].push_back(CorrectedPixels(r, c));
    return m;
  }();
  ASSERT_TRUE(ComputeGrossFromCorrected());
  EXPECT_EQ(GrossFromCorrected(4), 0);
  EXPECT_EQ(GrossFromCorrectedNPoints(4), 1);
  EXPECT_EQ(GrossFromCorrectedSigma(4), 1);
  EXPECT_EQ(GrossFromCorrected(7), 42);
  EXPECT_EQ(GrossFromCorrectedSigma(7), 1);
  for (const auto& [k, values] : rings) {
    if (k > Rdim) continue;
    double sum = 0, dev = 0;
    for (float v : values) sum += v;
    const double mean = sum / values.size();
    for (float v : values) dev += (mean - v) * (mean - v);
    EXPECT_DOUBLE_EQ(GrossFromCorrected(k), mean) << k;
    EXPECT_EQ(GrossFromCorrectedNPoints(k), static_cast<int>(values.size())) << k;
    const double s = values.size() > 1 ? std::max(1.0, dev / (values.size() - 1)) : 1.0;
    EXPECT_NEAR(GrossFromCorrectedSigma(k), std::sqrt(s), 1e-9) << k;
  }
  EXPECT_TRUE(GrossFromCorrectedExistFlag && ShowGrossFromCorrected);

  // A cancel keeps the result of the run before.
  const double kept = GrossFromCorrected(7);
  CorrectedPixels(ring7[0].first, ring7[0].second) = 50;
  {
    LongOperation op("test", 1);
    plat.onDoEvents = [] { UserAbort = true; };
    EXPECT_FALSE(ComputeGrossFromCorrected(&op));
  }
  EXPECT_EQ(GrossFromCorrected(7), kept);

  // Without a corrected pattern: the message, nothing else.
  CurrentPictureInfo.CorrectedPatternFlag = false;
  GrossFromCorrectedExistFlag = false;
  plat.AnswerMsgBox(MsgResult::OK, "Corrected data does NOT exist. => No action.");
  mnuProcessRecalculateGrossFromCorrected_Click();
  EXPECT_FALSE(GrossFromCorrectedExistFlag);
}

TEST_F(CorrectedPattern, GrossIntegralsWeightWithQ) {
  QAxis.ReDim(0, Rdim);
  for (long k = 1; k <= Rdim; ++k) Gross(k) = k % 3 == 0 ? -2.0 * k : 2.0 * k;
  GrossIntegralExistFlag = ShowGrossIntegralFlag = false;
  GrossFromCorrectedIntegralExistFlag = ShowGrossFromCorrectedIntegralFlag = false;
  ShowGross = true;
  CompareRdim = Rdim;  // the redraw's table
  // Uncalibrated: all 0, and only the gross integral is switched on.
  mnuProcessConvertToGrossIntegral_Click();
  EXPECT_TRUE(GrossIntegralExistFlag && ShowGrossIntegralFlag);
  EXPECT_FALSE(GrossFromCorrectedIntegralExistFlag || ShowGrossFromCorrectedIntegralFlag);
  EXPECT_EQ(GrossIntegralMax, 0);
  for (long k = 1; k <= Rdim; ++k) EXPECT_EQ(GrossIntegral(k), 0);

  QAxis(0) = 1e9;  // never used
  for (long k = 1; k <= Rdim; ++k) QAxis(k) = 0.1 * k;
  GrossFromCorrected.ReDim(1, Rdim);
  for (long k = 1; k <= Rdim; ++k) GrossFromCorrected(k) = 1;
  GrossFromCorrectedExistFlag = true;
  mnuProcessConvertToGrossIntegral_Click();
  EXPECT_DOUBLE_EQ(GrossIntegral(3), -0.3 * 6);
  EXPECT_DOUBLE_EQ(GrossIntegral(25), 0.1 * 25 * 50);
  EXPECT_DOUBLE_EQ(GrossIntegralMax, 0.1 * 25 * 50);
  EXPECT_DOUBLE_EQ(GrossFromCorrectedIntegral(10), 1.0);
  EXPECT_DOUBLE_EQ(GrossFromCorrectedIntegralMax, 2.5);
  EXPECT_TRUE(GrossFromCorrectedIntegralExistFlag && ShowGrossFromCorrectedIntegralFlag);

  // A Q axis shorter than the distribution: the message, no flag changed.
  GrossIntegralExistFlag = false;
  QAxis.ReDim(0, 5);
  plat.AnswerMsgBox(MsgResult::OK, "Error in mnuProcessConvertToGrossIntegral_Click: 9 : Subscript out of range");
  mnuProcessConvertToGrossIntegral_Click();
  EXPECT_FALSE(GrossIntegralExistFlag);
}

}  // namespace
}  // namespace qv::test
