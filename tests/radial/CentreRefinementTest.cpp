// Centre refinement: the road of "Calculate Distribution" ends within a pixel of the centre of
// generated ring pictures (sizes, starts, centres off the middle, rings elliptical while the
// ellipse is not set, broad and sharp rings, noise, beam stops), or keeps the start and says
// so; a cancel keeps the centre.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <array>
#include <limits>
#include <thread>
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
  }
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
// its middle: from 30 pixels off the refinement reaches the centre or keeps the start and says
// so. (A large circle about a
// centre far to the side, whose most part lies beyond the top and bottom edges, runs along
// the ring's side for a while; the walk to the sharpest rings once took it for the ring.)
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
    plat.answerUnscripted = true;
    CalculateDistributionCommand();
    plat.answerUnscripted = false;
    // On a picture this small the search may find no centre it can trust; then it keeps the
    // start and says so, and never ends on the large circle.
    if (plat.messages.empty()) {
      EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreX, cx, 0.25);
      EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreY, cy, 0.25);
    } else {
      ASSERT_EQ(plat.messages.size(), 1u);
      EXPECT_NE(plat.messages[0].find("The centre was left where it was"), std::string::npos) << plat.messages[0];
      EXPECT_EQ(CurrentPictureInfo.IntegrationCentreX, cx + dx);
      EXPECT_EQ(CurrentPictureInfo.IntegrationCentreY, cy + dy);
    }
    plat.messages.clear();
  }
}

// A start 30 pixels above the centre of a pattern with a beam stop smears the distribution's
// peaks to some 25 channels; the refinement ends within a third of a pixel of the centre.
// (A grid search with a step from the smeared peak's width once carried the centre off.)
TEST_F(CentreRefinement, EndsWithinAThirdOfAPixelFromThirtyPixelsOff) {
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

// A generated ring picture: rings given by radius, full width at half height and height in the
// ellipse metric of axis ratio `Ratio` (long over short axis, the long one along `Alpha`) about
// the centre, on a background Flat + Central exp(-r / Decay), with Poisson counts (a normal
// deviate of the count's variance, picked by the pixel's place); with a beam stop its disc and
// its arm to the right edge hold 5 counts.
struct RingPicture {
  int Width = 512, Height = 512;
  double CentreX = 0, CentreY = 0;
  double Ratio = 1, Alpha = 0.6;
  std::vector<std::array<double, 3>> Rings;
  double Flat = 40, Central = 400, Decay = 150;
  bool BeamStop = false;
  std::vector<std::array<int, 3>> Hot;  // squares at 65535 counts: column, row and half side

  // The expected count at the metric radius r.
  double MeanAt(double r) const {
    double v = Flat + Central * std::exp(-r / Decay);
    for (const auto& [radius, fwhm, height] : Rings) {
      const double d = (r - radius) / (fwhm / 2.3548);
      if (std::fabs(d) < 8) v += height * std::exp(-0.5 * d * d);
    }
    return v;
  }

  // The counts into PatternPixels, a few columns on each of four threads.
  void Fill() const {
    constexpr double kSteps = 8;  // the expected count tabled in eighths of a pixel
    const double s = 1 / Ratio, c = std::cos(Alpha), n = std::sin(Alpha);
    const double rmax = (std::hypot(Width, Height) + std::hypot(CentreX, CentreY)) * std::sqrt(Ratio) + 16;
    std::vector<double> means(static_cast<size_t>(rmax * kSteps) + 2);
    for (size_t i = 0; i < means.size(); ++i) means[i] = MeanAt(static_cast<double>(i) / kSteps);
    std::vector<float> deviates(1 << 16);
    std::mt19937 rng(11);
    std::normal_distribution<float> normal;
    for (float& d : deviates) d = normal(rng);
    PatternPixels.ReDim(1, Height, 1, Width);
    float* pixels = PatternPixels.Data();
    const double stop = 0.04 * std::min(Width, Height), arm = 0.012 * std::min(Width, Height);
    auto column = [&](int col) {
      float* p = pixels + static_cast<size_t>(col - 1) * static_cast<size_t>(Height);
      for (int row = 1; row <= Height; ++row) {
        const double dx = col - CentreX, dy = row - CentreY;
        const double u = c * dx + n * dy, v = -n * dx + c * dy;
        const double x = std::sqrt(s * u * u + v * v / s) * kSteps;
        const size_t i = static_cast<size_t>(x);
        double m = means[i] + (x - static_cast<double>(i)) * (means[i + 1] - means[i]);
        if (BeamStop && (std::hypot(dx, dy) < stop || (dx > 0 && std::fabs(dy + 0.2 * dx) < arm))) m = 5;
        const uint32_t h = (static_cast<uint32_t>(row) * 2654435761u) ^ (static_cast<uint32_t>(col) * 2246822519u);
        const double count = m + std::sqrt(m) * deviates[(h ^ (h >> 15)) & 0xffff] + 0.5;
        p[row - 1] = static_cast<float>(std::floor(std::max(0.0, count)));
      }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
      workers.emplace_back([&, t] {
        for (int col = 1 + t; col <= Width; col += 4) column(col);
      });
    for (std::thread& w : workers) w.join();
    for (const auto& [col, row, half] : Hot)
      for (int c = std::max(1, col - half); c <= std::min(Width, col + half); ++c)
        for (int r = std::max(1, row - half); r <= std::min(Height, row + half); ++r)
          pixels[static_cast<size_t>(c - 1) * static_cast<size_t>(Height) + static_cast<size_t>(r - 1)] = 65535;
    auto& info = CurrentPictureInfo;
    info.Size = {static_cast<int16_t>(Width), static_cast<int16_t>(Height)};
    info.PictureLoadedFlag = info.BmpVersionReadyFlag = true;
  }
};

// Sharp rings (4 to 7 pixels wide) and broad ones (24 to 30), for pictures whose first ring
// lies at `first` pixels, the others out to about four times as far.
std::vector<std::array<double, 3>> Rings(double first, bool broad, double height = 300) {
  std::vector<std::array<double, 3>> rings;
  const double radii[] = {1.0, 1.35, 1.9, 2.25, 2.7, 3.2, 3.8};
  for (int k = 0; k < 7; ++k)
    rings.push_back({first * radii[k], broad ? 24.0 + k : 4.0 + k / 2.0, height * (1 - 0.1 * k)});
  return rings;
}

// The table: small pictures generated over the whole range, and the pictures of the faults seen
// and larger ones, of 512 to 8192 pixels (square and not), centres near the picture's middle
// and far off it (from the middle, the start the program gives a picture, to 1900 pixels), rings
// elliptical by up to 1.05 while the ellipse is not set (the refinement runs with a circular
// metric), broad and sharp rings with Poisson counts, beam stops and a strong central background,
// started on the centre, up to 45 pixels off it and from the picture's middle. Every run of
// "Calculate Distribution" either ends within a pixel of the rings' centre without a word, or
// keeps its start exactly and says so in one message; a picture without rings, and one whose
// rings' centre lies beyond it, keep the start. Where the smeared distribution of a far start
// has no distinct maximum the road opens the peak and valley pick: the user's pick (the highest
// channel and the lowest 8 to 20 channels inside it) and "Refine center" take its place.
//
// (The refinement once walked on the sharpness of the rings and judged its end on rings chosen
// again about the end: from 35 to 45 pixels off it stopped 4 to 48 pixels from the centre, an
// elliptical pattern was moved 8 to 35 pixels off even from its centre, a centre far off the
// middle was not reached from the middle, all with a clean "Status", and channels the program
// had chosen itself were named to the user as a pick to mend.)
TEST_F(CentreRefinement, EndsAtTheCentreOrKeepsTheStartAndSaysSo) {
  struct Start {
    double dx, dy;  // from the rings' centre; NaN: the picture's middle
  };
  constexpr double kMiddle = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    RingPicture picture;
    std::vector<Start> starts;
    const char* kept;  // the message of a start kept, nullptr where the centre is found, or kEither
  };
  // Near the picture's edge the centre is found or the start kept with a message.
  static const char kEither[] = "";
  auto picture = [](int w, int h, double cx, double cy, double ratio, double first, bool broad) {
    RingPicture p;
    p.Width = w;
    p.Height = h;
    p.CentreX = cx;
    p.CentreY = cy;
    p.Ratio = ratio;
    p.Rings = Rings(first, broad);
    p.Decay = std::min(w, h) / 4.0;
    return p;
  };
  RingPicture beamStop = picture(512, 512, 270.4, 241.7, 1.05, 58, true);
  beamStop.BeamStop = true;
  beamStop.Central = 4000;
  RingPicture manyBroad = picture(2048, 2048, 1028.37, 1019.38, 1, 100, true);
  manyBroad.Rings = {};
  for (int k = 0; k < 9; ++k) manyBroad.Rings.push_back({100.0 + 45 * k, 28, 900.0 - 60 * k});
  RingPicture hot = picture(1024, 1024, 440.7, 573.1, 1, 72, false);
  for (int k = 0; k < 12; ++k) hot.Hot.push_back({(k * 337) % 1000 + 12, (k * 571) % 1000 + 12, k % 4 * 2});
  RingPicture faintStop = picture(1001, 777, 707.68, 184.22, 1, 75, true);
  faintStop.Rings = Rings(75, true, 30);
  faintStop.Central = 0;
  faintStop.BeamStop = true;
  RingPicture nearTheEdge = picture(2048, 2048, 1822.42, 1161.91, 1, 164, false);
  nearTheEdge.BeamStop = true;
  RingPicture noRings = picture(512, 512, 256.5, 256.5, 1, 60, false);
  noRings.Rings = {};
  noRings.Central = 0;
  // Small pictures over the whole range: two sizes, the centre near the middle, a quarter of the
  // picture off it or in the band along its edge (a tenth of the picture from it), circular rings
  // or an unset ellipse of 1.05, sharp rings or broad ones (on every other picture with a beam
  // stop and a strong central background), each in its own direction; started on the centre, 45
  // pixels off and from the picture's middle.
  std::vector<Case> cases;
  static const char* const kGenerated[] = {"generated 512", "generated 640 x 480"};
  int n = 0;
  for (int size = 0; size < 2; ++size)
    for (double off : {0.03, 0.25, 0.4})
      for (double ratio : {1.0, 1.05})
        for (bool broad : {false, true}) {
          const double angle = 2.4 * ++n;
          const int w = size == 0 ? 512 : 640, h = size == 0 ? 512 : 480;
          RingPicture p = picture(w, h, PictureMiddle(w) + off * w * std::cos(angle) + 0.37,
                                  PictureMiddle(h) + off * h * std::sin(angle) - 0.21, ratio, 48, broad);
          p.Alpha = angle;
          if (broad && n % 4 == 0) {
            p.BeamStop = true;
            p.Central = 4000;
          }
          cases.push_back({kGenerated[size], p,
                           {{0, 0}, {45 * std::cos(angle + 1), 45 * std::sin(angle + 1)}, {kMiddle, kMiddle}},
                           off > 0.3 ? kEither : nullptr});
        }
  // The pictures of the faults seen, and larger ones.
  const std::vector<Start> near = {{0, 0}, {45, 0}, {-32, -32}, {0, -45}, {20, -40}};
  const std::vector<Case> named = {
      {"512, sharp", picture(512, 512, 251.6, 262.3, 1, 62, false), near, nullptr},
      {"512, broad, unset ellipse 1.05, beam stop, strong central background", beamStop,
       {{0, 0}, {-45, 0}, {32, 32}, {0, 45}}, nullptr},
      {"1024 x 768, sharp, unset ellipse 1.03, 156 px left of the middle", picture(1024, 768, 356.2, 512.8, 1.03, 70, false),
       {{kMiddle, kMiddle}, {40, -20}, {0, 0}}, nullptr},
      {"2048, nine broad rings", manyBroad, {{40, 0}, {-28, 28}, {0, -40}, {kMiddle, kMiddle}}, nullptr},
      {"2048 x 1536, sharp, unset ellipse 1.05, 477 px left of the middle",
       picture(2048, 1536, 547.5, 918.5, 1.05, 120, false), {{kMiddle, kMiddle}, {0, 45}, {-31, -31}}, nullptr},
      {"3000, sharp", picture(3000, 3000, 1504.37, 1495.38, 1, 150, false), {{24.23, -31.83}, {kMiddle, kMiddle}}, nullptr},
      {"4096 x 3072, sharp, off the middle", picture(4096, 3072, 1230.21, 1905.37, 1, 160, false),
       {{22.94, 32.77}, {kMiddle, kMiddle}, {-40, 20}}, nullptr},
      {"8192, sharp, unset ellipse 1.03, 1909 px off the middle", picture(8192, 8192, 2746.5, 5446.5, 1.03, 480, false),
       {{0, 0}, {kMiddle, kMiddle}}, nullptr},
      {"1024, sharp, hot pixels", hot, {{kMiddle, kMiddle}, {0, 0}, {30, -30}}, nullptr},
      {"1001 x 777, faint broad rings, beam stop, a quarter off the middle", faintStop,
       {{kMiddle, kMiddle}, {0, 0}, {-14, 37}}, nullptr},
      {"2048, sharp, beam stop, a tenth of the picture from its right edge", nearTheEdge,
       {{kMiddle, kMiddle}, {0, 0}, {18, 7}}, kEither},
      {"512, no rings", noRings, {{kMiddle, kMiddle}}, "The centre was not refined: no pattern was found"},
      {"1024, the rings' centre beyond the picture, started there", picture(1024, 1024, -150, 300, 1, 250, false),
       {{0, 0}}, "The centre was not refined: it lies beyond the picture"},
  };
  cases.insert(cases.end(), named.begin(), named.end());
  for (const Case& c : cases) {
    c.picture.Fill();
    const double cx = c.picture.CentreX, cy = c.picture.CentreY;
    for (const Start& s : c.starts) {
      const double x0 = std::isnan(s.dx) ? PictureMiddle(c.picture.Width) : cx + s.dx;
      const double y0 = std::isnan(s.dy) ? PictureMiddle(c.picture.Height) : cy + s.dy;
      SCOPED_TRACE(std::string(c.name) + " about " + std::to_string(cx) + ", " + std::to_string(cy) + " (ratio " +
                   std::to_string(c.picture.Ratio) + "), started at " + std::to_string(x0) + ", " + std::to_string(y0));
      SetGeometry(0, 0);
      ResetProcessVariables();
      RedrawBeforePeakSearch = {};
      CentreViewOn(x0, y0);
      bool pick = false;
      RadialHooks.GetManualPositions = [&] { pick = true; };
      if (c.kept && c.kept != kEither) plat.AnswerMsgBox(MsgResult::OK, c.kept);
      const bool unscripted = plat.answerUnscripted;
      plat.answerUnscripted = c.kept == kEither;  // a message there is answered OK
      CalculateDistributionCommand();
      if (pick) {
        // The user's pick on the distribution about the start, and "Refine center".
        long peak = std::max(10L, static_cast<long>(0.1 * Rdim));
        for (long k = peak; k <= 0.8 * Rdim; ++k)
          if (Gross(k) > Gross(peak)) peak = k;
        long valley = peak - 8;
        for (long k = std::max(2L, peak - 20); k <= peak - 8; ++k)
          if (Gross(k) < Gross(valley)) valley = k;
        PeakR = static_cast<double>(peak);
        ValleyR = static_cast<double>(valley);
        MinMaxFoundFlag = Gross(valley) > 9;
        RefineCentreFromPick();
      }
      plat.answerUnscripted = unscripted;
      const auto& info = CurrentPictureInfo;
      const bool found = std::hypot(info.IntegrationCentreX - cx, info.IntegrationCentreY - cy) < 1.0;
      if (c.kept == kEither && (found || !plat.messages.empty())) {
        if (!found) {
          ASSERT_EQ(plat.messages.size(), 1u);
          EXPECT_NE(plat.messages[0].find("The centre was left where it was"), std::string::npos) << plat.messages[0];
          EXPECT_EQ(info.IntegrationCentreX, x0);
          EXPECT_EQ(info.IntegrationCentreY, y0);
        } else {
          EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
        }
      } else if (c.kept && c.kept != kEither) {
        ASSERT_EQ(plat.messages.size(), 1u);
        EXPECT_NE(plat.messages[0].find("The centre was left where it was"), std::string::npos) << plat.messages[0];
        EXPECT_EQ(info.IntegrationCentreX, x0);
        EXPECT_EQ(info.IntegrationCentreY, y0);
        EXPECT_TRUE(GrossExistFlag);  // the start is integrated
      } else {
        EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
        EXPECT_LT(std::hypot(info.IntegrationCentreX - cx, info.IntegrationCentreY - cy), 1.0)
            << info.IntegrationCentreX << ", " << info.IntegrationCentreY << (pick ? " (picked)" : "");
      }
      EXPECT_FALSE(PreprocessingOnly);
      plat.messages.clear();
    }
  }
}

}  // namespace
}  // namespace qv::test
