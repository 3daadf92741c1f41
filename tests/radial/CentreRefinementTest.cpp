// Centre refinement: ring sampling, the score of a trial centre, the search that recovers a
// known shift, and the searches that cannot score (one message, nothing moved).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "LargeRingPicture.h"
#include "RadialFixture.h"
#include "pattern/PictureMeasure.h"
#include "pattern/SampleInfo.h"
#include "radial/CentreRefinement.h"
#include "radial/DistributionRoad.h"

namespace qv::test {
namespace {

using CentreRefinement = RadialFixture;

// A pattern whose value is the ellipse-metric radius of the pixel: the mean of a sampled
// ring is its radius, within the half pixel that the pixel grid rounds.
TEST_F(CentreRefinement, RingSamplesLieOnTheEllipse) {
  struct Case {
    double ecc, alpha, R;
  };
  for (const Case& c : {Case{0, 0, 10}, Case{0.6, 0, 25}, Case{0.6, 0.3, 25}, Case{0.85, 2.2, 40}}) {
    SCOPED_TRACE("e " + std::to_string(c.ecc) + " R " + std::to_string(c.R));
    SetGeometry(100.3, 99.6, c.ecc, c.alpha);
    MakePattern(200, 200, [](int row, int col) { return static_cast<float>(CalcD(row, col)); });
    double sum = 0;
    int32_t count = 0;
    IntegrateOverEllipse(c.R, 100.3, 99.6, sum, count);
    ASSERT_GT(count, 4 * c.R);
    EXPECT_NEAR(sum / count, c.R, 0.75);
  }
}

TEST_F(CentreRefinement, RingsOutsideThePictureCountOnlyPixelsInside) {
  MakePattern(50, 50, [](int, int) { return 2.0f; });
  double sum = 0;
  int32_t count = 0;
  IntegrateOverEllipse(20, 0, 25, sum, count);  // the half right of the picture's left edge
  EXPECT_GT(count, 0);
  EXPECT_DOUBLE_EQ(sum, 2.0 * count);
  double inside = 0;
  int32_t full = 0;
  IntegrateOverEllipse(20, 25, 25, inside, full);
  EXPECT_LT(count, full * 0.7);
  sum = 0;
  count = 0;
  IntegrateOverEllipse(10, -100, -100, sum, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sum, 0);
}

// Scores: the peak ring mean over the valley ring mean, or the peak mean alone; the peak
// ring follows the best ring only after a distinct maximum.
TEST_F(CentreRefinement, ScoreOfATrialCentre) {
  MakePattern(200, 200, GaussianRing(100, 100, 40, 1.5, 90, 10));
  SetGeometry(100, 100);
  UpperChannel = 140;
  Rdim = 141;
  ValleyR = 20;
  struct Case {
    bool ratio, follow;
    double startPeak, peakAfter, scoreLow, scoreHigh;
  };
  for (const Case& c : {Case{true, false, 42, 42, 5.5, 10}, Case{false, false, 42, 42, 55, 100},
                        Case{true, true, 42, 40, 9, 10.1}}) {
    MinMaxFoundFlag = c.ratio;
    RedrawBeforePeakSearch[0] = c.follow;
    PeakR = c.startPeak;
    ASSERT_TRUE(EvaluateRing(100, 100));
    EXPECT_EQ(PeakR, c.peakAfter);
    EXPECT_GT(MaxInRange, c.scoreLow);
    EXPECT_LT(MaxInRange, c.scoreHigh);
  }
  // Off-centre the ring is smeared: a lower score.
  MinMaxFoundFlag = true;
  PeakR = 40;
  ASSERT_TRUE(EvaluateRing(100, 100));
  const double centred = MaxInRange;
  ASSERT_TRUE(EvaluateRing(103, 98));
  EXPECT_LT(MaxInRange, centred * 0.8);
}

// The whole road from the menu: a means-only integration at a centre 5-7 pixels off, a
// distinct maximum, the search, and the full integration at the refined centre.
TEST_F(CentreRefinement, RecoversAKnownOffCentreShift) {
  struct Case {
    double trueX, trueY, startX, startY, ecc, alpha;
  };
  for (const Case& c : {Case{200.7, 199.3, 206, 193, 0, 0}, Case{180.4, 210.8, 175, 216, 0.35, 0.6}}) {
    SCOPED_TRACE("true centre " + std::to_string(c.trueX) + ", " + std::to_string(c.trueY));
    MakePattern(400, 400, GaussianRing(c.trueX, c.trueY, 70, 2.0, 200, 20, c.ecc, c.alpha));
    CurrentPictureInfo.NumEcc = c.ecc;
    CurrentPictureInfo.EllipseAlpha = c.alpha;
    CentreViewOn(c.startX, c.startY);
    int shownBest = 0;
    RadialHooks.ShowViewAtCentre = [&] { ++shownBest; };
    CalculateDistributionCommand();
    EXPECT_TRUE(plat.messages.empty());
    EXPECT_EQ(shownBest, 1);
    EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreX, c.trueX, 0.5);
    EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreY, c.trueY, 0.5);
    EXPECT_NEAR(CentreX, CurrentPictureInfo.IntegrationCentreX, 1e-9);
    // The final integration is a full one, drawn, at the refined centre.
    EXPECT_FALSE(PreprocessingOnly);
    EXPECT_FALSE(IntegrationInProgress);
    EXPECT_GT(GrossSigma(70), 1.0);
    EXPECT_NEAR(PeakR, 70, 1);
  }
}

// A search that cannot score its trial centres ends with one message and moves nothing.
TEST_F(CentreRefinement, AnUnscoredSearchAppliesNoCentre) {
  MakePattern(200, 200, GaussianRing(100, 100, 40, 1.5, 90, 10));
  CentreViewOn(101.37, 98.99);
  SetGeometry(101.37, 98.99);
  Rdim = 141;
  UpperChannel = 140;
  PeakWidth = 5;
  MinMaxFoundFlag = true;
  struct Case {
    double peak, valley;
    std::string message;
  };
  const Case cases[] = {
      {4, 20, "The centre can not be refined on the peak at channel 4 against the valley at channel 20"},
      {40, 1, "The centre can not be refined on the peak at channel 40 against the valley at channel 1"},
      {126, 20, "lies within 15 channels of the end"},
      // Valley rings far outside the picture: a valley mean of 0.
      {40, 400, "The centre can not be refined against the valley at channel 400: its rings hold no counts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    PeakR = c.peak;
    ValleyR = c.valley;
    IntegrationInProgress = true;
    PreprocessingOnly = true;
    bool integrated = false;
    RadialHooks.ShowViewAtCentre = [&] { integrated = true; };
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    RefineNew();
    ASSERT_EQ(plat.messages.size(), 1u);
    for (const char* inner : {"EvaluateRing", "PeakR", "ValleyR"})
      EXPECT_EQ(plat.messages[0].find(inner), std::string::npos) << plat.messages[0];
    plat.messages.clear();
    EXPECT_TRUE(ErrorOccurred);
    EXPECT_FALSE(integrated);
    EXPECT_FALSE(IntegrationInProgress);
    EXPECT_TRUE(PreprocessingOnly);
    EXPECT_DOUBLE_EQ(CentreX, 101.37);
    EXPECT_DOUBLE_EQ(CentreY, 98.99);
    EXPECT_DOUBLE_EQ(CurrentPictureInfo.IntegrationCentreX, 101.37);
    EXPECT_FALSE(plat.progressVisible);
    EXPECT_EQ(plat.statusText, "Status");
  }
}

// A peak ring that moves toward the end of the distribution during the search stops it.
TEST_F(CentreRefinement, APeakRingMovingOutOfRangeStopsTheSearch) {
  MakePattern(200, 200, GaussianRing(100, 100, 128, 1.5, 90, 10));
  CentreViewOn(100.5, 100.5);
  SetGeometry(100.5, 100.5);
  Rdim = 141;
  UpperChannel = 140;
  PeakWidth = 5;
  MinMaxFoundFlag = true;
  RedrawBeforePeakSearch[0] = true;
  PeakR = 124;
  ValleyR = 60;
  plat.AnswerMsgBox(MsgResult::OK, "lies within 15 channels of the end");
  RefineNew();
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_DOUBLE_EQ(CentreX, 100.5);
}

TEST_F(CentreRefinement, CancelDuringTheSearchKeepsTheCentre) {
  MakePattern(400, 400, GaussianRing(200.7, 199.3, 70, 2.0, 200, 20));
  CentreViewOn(203, 197);
  bool refining = false;
  plat.onDoEvents = [&] {
    if (plat.statusText.find("Refining position of centre") != std::string::npos) {
      refining = true;
      UserAbort = true;
    }
  };
  int enabled = 0;
  RadialHooks.EnableSAED = RadialHooks.EnableChart = RadialHooks.EnableInfo = [&] { ++enabled; };
  const double centreBefore = CurrentPictureInfo.IntegrationCentreX;
  CalculateDistributionCommand();
  ASSERT_TRUE(refining);
  // The view where it was, the integration centre and the distribution (none) as they were.
  EXPECT_DOUBLE_EQ(CentreX, 203);
  EXPECT_DOUBLE_EQ(CentreY, 197);
  EXPECT_DOUBLE_EQ(CurrentPictureInfo.IntegrationCentreX, centreBefore);
  EXPECT_FALSE(GrossExistFlag);
  EXPECT_EQ(plat.statusText, "Operation aborted by User");
  EXPECT_FALSE(UserAbort);
  EXPECT_FALSE(IntegrationInProgress);
  EXPECT_GE(enabled, 3);
  EXPECT_TRUE(plat.messages.empty());
}

// The ring pattern that tools/gen_ring_pattern.py writes: five rings of a gold pattern on a
// falling background with noise, centred at column 181.28, row 202.48.
constexpr double kTrueX = 181.28, kTrueY = 202.48;
void LoadGeneratedRingPattern() {
  const char* data = std::getenv("QV_TEST_DATA");
  std::ifstream in(std::string(data ? data : "../../tests/data") + "/pattern/ring_centre.bmp", std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(b.size(), 1078u);
  auto u32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; };
  const int offset = static_cast<int>(u32(10)), width = static_cast<int>(u32(18)), height = static_cast<int>(u32(22));
  const int stride = (width + 3) / 4 * 4;
  ASSERT_EQ(b.size(), size_t(offset + stride * height));
  struct Fixture : RadialFixture {
    using RadialFixture::MakePattern;
  };
  Fixture::MakePattern(width, height, [&](int row, int col) {
    return static_cast<float>(b[size_t(offset + (height - row) * stride + col - 1)]);
  });
}

// From starts 2, 10 and 30 pixels off in both directions along either axis, and 14 pixels
// off along the diagonals, the road of "Calculate Distribution" ends within half a pixel of
// the true centre; a start on the centre stays there. (From 42 pixels off along a diagonal
// the smeared distribution has no distinct maximum: the road asks for the peak and valley
// to be picked on the chart.)
TEST_F(CentreRefinement, FindsTheCentreOfAGeneratedRingPatternFromFarStarts) {
  LoadGeneratedRingPattern();
  struct Start {
    double dx, dy;
  };
  std::vector<Start> starts{{0, 0}};
  for (double d : {2.0, 10.0, 30.0})
    for (Start s : {Start{d, 0}, Start{-d, 0}, Start{0, d}, Start{0, -d}}) starts.push_back(s);
  starts.push_back({10, -10});
  starts.push_back({-10, 10});
  for (const Start& s : starts) {
    SCOPED_TRACE("start " + std::to_string(s.dx) + ", " + std::to_string(s.dy));
    SetGeometry(0, 0);
    ResetProcessVariables();
    RedrawBeforePeakSearch = {};
    CentreViewOn(kTrueX + s.dx, kTrueY + s.dy);
    CalculateDistributionCommand();
    EXPECT_TRUE(plat.messages.empty());
    plat.messages.clear();
    EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreX, kTrueX, 0.5);
    EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreY, kTrueY, 0.5);
    // Scored on the same rings, the refined centre is no worse than the start.
    RedrawBeforePeakSearch[0] = false;
    ASSERT_TRUE(EvaluateRing(CurrentPictureInfo.IntegrationCentreX, CurrentPictureInfo.IntegrationCentreY));
    const double refined = MaxInRange;
    ASSERT_TRUE(EvaluateRing(kTrueX + s.dx, kTrueY + s.dy));
    EXPECT_GE(refined, MaxInRange);
  }
}

// Two patterns laid over each other: five sharp rings about one centre, and one broad,
// bright ring about the start 20 pixels away, on the radius of the sharp pattern's brightest
// ring. The sharpest rings lie about the other centre, but there the peak ring stands less
// above its valley than about the start: the search has found no better centre. The centre
// is left exactly where it was (not cut to a tenth of a pixel), and the user is told that the
// refinement failed instead of nothing.
TEST_F(CentreRefinement, ARefinementThatFindsNoBetterCentreSaysSo) {
  const double ax = 200.4, ay = 210.6, bx = 206.47, by = 204.63;
  MakePattern(420, 420, [&](int row, int col) {
    const double ra = std::hypot(col - ax, row - ay), rb = std::hypot(col - bx, row - by);
    double v = 10;
    for (double r0 = 38; r0 < 130; r0 += 12) v += (r0 == 74 ? 25 : 20) * std::exp(-0.5 * std::pow((ra - r0) / 1.5, 2));
    v += 50 * std::exp(-0.5 * std::pow((rb - 74) / 3, 2));
    return static_cast<float>(v);
  });
  SetGeometry(0, 0);
  ResetProcessVariables();
  RedrawBeforePeakSearch = {};
  CentreViewOn(bx, by);
  plat.AnswerMsgBox(MsgResult::OK, "The refinement of the centre failed");
  CalculateDistributionCommand();
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_NE(plat.messages[0].find("The centre was left where it was"), std::string::npos);
  EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreX, bx, 1e-9);
  EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreY, by, 1e-9);
  EXPECT_TRUE(GrossExistFlag);  // the start is integrated
}

// A generated ring pattern: five rings on a falling background, Poisson counts, and
// optionally a beam stop with its arm reaching to the right edge.
void MakeBeamStopPattern(int size, double cx, double cy, bool beamStop, unsigned seed) {
  const double scale = size / 350.0, sigma = 2.5;
  const double rings[][2] = {{52.0, 1.00}, {60.0, 0.52}, {85.0, 0.36}, {99.8, 0.40}, {104.2, 0.12}};
  std::mt19937 rng(seed);
  struct Fixture : RadialFixture {
    using RadialFixture::MakePattern;
  };
  Fixture::MakePattern(size, size, [&](int row, int col) {
    const double r = std::hypot(col - cx, row - cy);
    double v = 60 * std::exp(-r / (70 * scale)) + 12;
    for (const auto& g : rings) v += 150 * g[1] * std::exp(-0.5 * std::pow((r - g[0] * scale) / sigma, 2));
    if (beamStop && (r < 15 * scale || (col > cx && std::fabs(row - cy + 0.2 * (col - cx)) < 5 * scale))) v = 5;
    return static_cast<float>(std::min(255, std::poisson_distribution<int>(v)(rng)));
  });
}

// From starts 30 pixels off in x, in y and in both, on patterns with and without a beam
// stop, "Calculate Distribution" ends within a pixel of the drawn centre without a word.
TEST_F(CentreRefinement, ReachesTheCentreFromThirtyPixelsOff) {
  struct Case {
    int size;
    bool beamStop;
    double dx, dy;
  };
  const Case cases[] = {
      {768, true, 0, 30},   {768, true, 0, -30},  {768, true, 30, 0},   {768, true, -30, 0},
      {768, true, 21, 21},  {768, true, -21, 21}, {768, false, 0, 30},  {768, false, 30, 0},
      {768, false, 21, -21}, {512, true, 0, 30},  {512, true, 30, 0},   {512, true, -21, -21},
  };
  const double cx = 390.6, cy = 371.2;
  for (const Case& c : cases) {
    const double x0 = cx * c.size / 768, y0 = cy * c.size / 768;
    SCOPED_TRACE(std::to_string(c.size) + (c.beamStop ? " beam stop" : "") + " start " + std::to_string(c.dx) +
                 ", " + std::to_string(c.dy));
    MakeBeamStopPattern(c.size, x0, y0, c.beamStop, 7);
    SetGeometry(0, 0);
    ResetProcessVariables();
    RedrawBeforePeakSearch = {};
    CentreViewOn(x0 + c.dx, y0 + c.dy);
    CalculateDistributionCommand();
    EXPECT_TRUE(plat.messages.empty());
    plat.messages.clear();
    EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreX, x0, 1.0);
    EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreY, y0, 1.0);
  }
}

// A picture less tall than wide (255 x 201) with one ring of radius 60 and four spots about
// its middle: from 30 pixels off the walk to the sharpest rings reaches the centre. A large
// circle about a centre far to the side, whose most part lies beyond the top and bottom
// edges, runs along the ring's side for a while; weighed by its whole length it would count
// as the sharpest.
TEST_F(CentreRefinement, ALargeCircleMostlyBeyondThePictureDoesNotPassForTheRing) {
  const double cx = 128, cy = 101;
  const double spots[4][2] = {{30, -20}, {-30, 20}, {20, 25}, {-20, -25}};
  MakePattern(255, 201, [&](int row, int col) {
    double v = 20 + 1000 * std::exp(-0.5 * std::pow((std::hypot(col - cx, row - cy) - 60) / 2, 2));
    for (const auto& s : spots)
      v += 3000 * std::exp(-0.5 * (std::pow(col - cx - s[0], 2) + std::pow(row - cy - s[1], 2)) / 2.25);
    return static_cast<float>(std::lround(v));
  });
  for (const auto& [dx, dy] : {std::pair{30.0, 0.0}, std::pair{0.0, 30.0}}) {
    SCOPED_TRACE("start " + std::to_string(dx) + ", " + std::to_string(dy));
    SetGeometry(0, 0);
    ResetProcessVariables();
    RedrawBeforePeakSearch = {};
    CentreViewOn(cx + dx, cy + dy);
    CalculateDistributionCommand();
    EXPECT_TRUE(plat.messages.empty());
    plat.messages.clear();
    EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreX, cx, 0.25);
    EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreY, cy, 0.25);
  }
}

// A start 30 pixels above the centre of a pattern with a beam stop smears the distribution's
// peaks to some 25 channels. The walk to the sharpest rings ends within a pixel of the
// centre; the grid search that follows only polishes, with steps of at most 2 pixels, and
// ends within a third of a pixel of it. With a step from the smeared peak's width its fine
// grid would not hold the walk's end and would carry the centre off.
TEST_F(CentreRefinement, TheGridAfterTheWalkOnlyPolishes) {
  const double cx = 390.6, cy = 371.2;
  MakeBeamStopPattern(768, cx, cy, true, 7);
  for (const auto& [dx, dy] : {std::pair{0.0, -30.0}, std::pair{0.3, -29.6}}) {
    SCOPED_TRACE("start " + std::to_string(dx) + ", " + std::to_string(dy));
    SetGeometry(0, 0);
    ResetProcessVariables();
    RedrawBeforePeakSearch = {};
    CentreViewOn(cx + dx, cy + dy);
    CalculateDistributionCommand();
    EXPECT_TRUE(plat.messages.empty());
    plat.messages.clear();
    EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreX, cx, 0.35);
    EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreY, cy, 0.35);
  }
}

// An 8192 x 8192 picture at a long camera length (LargeRingPicture: six sharp rings from 480
// to 2400 pixels, Poisson counts), calibrated for 200 kV, 1000 mm and 100 micron pixels.
// "Calculate Distribution" started on the rings' centre stays within a pixel of it, and so
// does the button's second run from the refined centre; started from the picture's middle,
// where the program puts the view, and from 30 pixels off, it reaches the centre. Every ring
// stands whole in the distribution, and no message is shown. (The walk to the sharpest rings
// once judged only the rings within 400 channels of the centre, where such a picture has
// none: it followed the noise and the central background and took a ring of noise near the
// centre for the peak. From 30 pixels off, the summed sharpness of the rings, each split in
// two horns, stopped 25 pixels from the centre.)
TEST_F(CentreRefinement, FindsTheCentreOfAnEightThousandPixelPicture) {
  const LargeRingPicture picture(8192);
  PatternPixels.ReDim(1, picture.Size, 1, picture.Size);
  picture.FillColumns(PatternPixels.Data());
  auto& info = CurrentPictureInfo;
  info.Size = {static_cast<int16_t>(picture.Size), static_cast<int16_t>(picture.Size)};
  info.PictureLoadedFlag = info.BmpVersionReadyFlag = true;
  SetGeometry(0, 0);
  ApplyAcceleratingVoltageText("200");
  ApplyCameraLengthText("1000");
  ApplyPixelSizeText("100");
  QAxisValidFlag = true;
  R_to_QConst = UpdateQCalibrationConstant();
  ASSERT_GT(R_to_QConst, 0);

  const double cx = picture.CentreX, cy = picture.CentreY, middle = PictureMiddle(picture.Size);
  struct Start {
    const char* name;
    double x, y;  // the view centre; NaN: where the run before left it
    bool button;
  };
  const double here = std::nan("");
  for (const Start& s : {Start{"the rings' centre", cx, cy, false}, Start{"again, from the button", here, here, true},
                         Start{"the picture's middle", middle, middle, false},
                         Start{"30 pixels off, below and a little to the right", cx + 8.7, cy + 28.7, false}}) {
    SCOPED_TRACE(s.name);
    if (!std::isnan(s.x)) CentreViewOn(s.x, s.y);
    if (s.button) CalculateDistributionButton();
    else CalculateDistributionCommand();
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    plat.messages.clear();
    EXPECT_LT(std::hypot(info.IntegrationCentreX - cx, info.IntegrationCentreY - cy), 1.0)
        << info.IntegrationCentreX << ", " << info.IntegrationCentreY;
    EXPECT_FALSE(PreprocessingOnly);
    // Each ring stands in the distribution at its radius to more than half its height above
    // the background beside it (smeared by a centre off by a few pixels, it would not).
    for (int k = 0; k < 6; ++k) {
      const long ring = std::lround(LargeRingPicture::kRadii[k]);
      double top = 0;
      for (long n = ring - 1; n <= ring + 1; ++n) top = std::max(top, Gross(n));
      EXPECT_GT(top - 0.5 * (Gross(ring - 15) + Gross(ring + 15)), 0.6 * LargeRingPicture::kHeights[k]) << "ring " << ring;
    }
  }
}

}  // namespace
}  // namespace qv::test
