// The cursor's read-out at a point of the pattern and its spot analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "pattern/CursorReadout.h"
#include "pattern/PatternView.h"
#include "state/PatternState.h"
#include "state/PictureState.h"

namespace qv {
namespace {

class CursorReadoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCurrentPictureInfoToDefaults();
    p.Size = {64, 48};
    PatternPixels = VbArray2<float>(1, 48, 1, 64);
    for (long r = 1; r <= 48; ++r)
      for (long c = 1; c <= 64; ++c) PatternPixels(r, c) = 10;
    // No centre fixed yet: the read-outs measure from the one the view shows.
    p.IntegrationCentreX = 0;
    p.IntegrationCentreY = 0;
    // The view: magnification 2, the whole picture in a 128 x 96 box, the cross-hair in the
    // middle of the box, on picture point (32, 24).
    Magnification = 2;
    CentreX = 32;
    CentreY = 24;
    VisibleWidth = 64;
    VisibleHeight = 48;
    PictureWidthPx = DisplayWidthPx = 128;
    PictureHeightPx = DisplayHeightPx = 96;
    DisplayCentreX = 64;
    DisplayCentreY = 48;
    ViewShiftX = ViewShiftY = 0;
  }
  void TearDown() override {
    ResetCurrentPictureInfoToDefaults();
    PatternPixels = VbArray2<float>(1, 1, 1, 1);
  }
  void Calibrate() {
    p.ResolutionGiven = true;
    p.ScannerResolution = 254;  // 0.1 mm per pixel
    p.ExperimentalInfo.CameraLengthValidFlag = true;
    p.ExperimentalInfo.Llambda = 20;
    p.ExperimentalInfo.LambdaA = 0.025079;
  }
  // A spot of four pixels with the given weights around (x, y) = its centre of gravity.
  void Spot(long c, long r) {
    PatternPixels(r, c) = 110;
    PatternPixels(r, c + 1) = 60;
    PatternPixels(r + 1, c) = 60;
    PatternPixels(r + 1, c + 1) = 10;
  }
  PictureInfo& p = CurrentPictureInfo;
};

TEST_F(CursorReadoutTest, ReadsValueRadiusAndSpacingUnderTheMouse) {
  PatternPixels(24, 42) = 77;  // sits at (42, 24), covers 41.5 <= x < 42.5, 23.5 <= y < 24.5
  // Box point (84, 48) is picture point (42, 24): ten pixels right of the centre.
  PointReadout r = ReadPoint(84, 48);
  EXPECT_DOUBLE_EQ(r.FileX, 42);
  EXPECT_DOUBLE_EQ(r.FileY, 24);
  ASSERT_TRUE(r.Inside);
  EXPECT_EQ(r.Value, 77);
  // The value is the pixel's wherever in it the point lies, and no neighbour's.
  EXPECT_EQ(ReadPicturePoint(41.51, 24.49).Value, 77);
  EXPECT_EQ(ReadPicturePoint(42.49, 23.5).Value, 77);
  EXPECT_EQ(ReadPicturePoint(42.5, 24).Value, 10);
  EXPECT_EQ(ReadPicturePoint(42, 23.49).Value, 10);
  EXPECT_DOUBLE_EQ(r.Radius, 10);
  EXPECT_FALSE(r.Calibrated);
  EXPECT_EQ(r.d, 0);
  Calibrate();
  r = ReadPoint(84, 48);
  ASSERT_TRUE(r.Calibrated);
  EXPECT_NEAR(r.d, 20.0, 1e-12);  // r = 1 mm: d = L lambda / r
  EXPECT_NEAR(r.Q, 2 * M_PI / r.d * 10, 1e-3);
  // At the centre itself: no spacing, no division by zero.
  r = ReadPicturePoint(32, 24);
  EXPECT_EQ(r.Radius, 0);
  EXPECT_EQ(r.d, 0);
  EXPECT_EQ(r.Q, 0);
  // Outside the picture: no value, the radius all the same.
  r = ReadPicturePoint(70, 24);
  EXPECT_FALSE(r.Inside);
  EXPECT_DOUBLE_EQ(r.Radius, 38);
}

TEST_F(CursorReadoutTest, TheRadiusFollowsTheRingEllipse) {
  // e = 0.6, long axis along x: a ring through (x0 + a, y0) and (x0, y0 + b) with b = 0.8 a
  // reads the same radius in both places (the radius of the circle of equal area).
  p.NumEcc = 0.6;
  p.EllipseAlpha = 0;
  const double a = 20 / std::sqrt(0.8), b = 20 * std::sqrt(0.8);
  EXPECT_NEAR(ReadPicturePoint(32 + a, 24).Radius, 20, 1e-9);
  EXPECT_NEAR(ReadPicturePoint(32, 24 + b).Radius, 20, 1e-9);
}

TEST_F(CursorReadoutTest, JumpsToTheCentreOfGravityOfASpot) {
  Spot(40, 30);
  double x = 41.6, y = 31.4;  // clicked near the spot
  CentreOfGravity(x, y, 3);
  // Weights above the floor of 10: 100, 50, 50, 0; the pixel of column 40 sits at x = 40.
  EXPECT_NEAR(x, 40 + 50.0 / 200, 1e-12);
  EXPECT_NEAR(y, 30 + 50.0 / 200, 1e-12);
  // On a flat part the point stays; near the border the square is clipped.
  double fx = 10.3, fy = 10.7;
  CentreOfGravity(fx, fy, 3);
  EXPECT_DOUBLE_EQ(fx, 10.3);
  EXPECT_DOUBLE_EQ(fy, 10.7);
  Spot(1, 1);
  double bx = 1.2, by = 0.9;
  CentreOfGravity(bx, by, 4);
  EXPECT_NEAR(bx, 1.25, 1e-12);
  EXPECT_NEAR(by, 1.25, 1e-12);
}

// A spot clicked two pixels off its middle: the square searched is laid again about the
// spot, so that its flanks are cut alike on every side and the centre is the spot's.
TEST_F(CursorReadoutTest, TheCentreOfGravityIsTheSpotsWhereverItWasClicked) {
  const double x0 = 30.3, y0 = 20.6;
  for (long r = 1; r <= 48; ++r)
    for (long c = 1; c <= 64; ++c)
      PatternPixels(r, c) = static_cast<float>(10 + 1000 * std::exp(-0.5 * (std::pow(c - x0, 2) + std::pow(r - y0, 2)) / 2.25));
  for (const auto& [cx, cy] : {std::pair{32.4, 18.7}, std::pair{28.6, 22.4}, std::pair{30.2, 20.5}}) {
    double x = cx, y = cy;
    CentreOfGravity(x, y, 5);
    EXPECT_NEAR(x, x0, 0.005) << "clicked at " << cx << ", " << cy;
    EXPECT_NEAR(y, y0, 0.005) << "clicked at " << cx << ", " << cy;
  }
}

TEST_F(CursorReadoutTest, RefinesTheCentreWithTheMirrorSpot) {
  // Spots with centres of gravity (40.25, 30.25) and (24.25, 18.25): the true centre is
  // (32.25, 24.25), a quarter pixel off the assumed (32, 24).
  Spot(40, 30);
  Spot(24, 18);
  const double storedX = p.IntegrationCentreX, storedY = p.IntegrationCentreY;
  ASSERT_TRUE(RefineCentreWithMirrorSpot(40, 30, 3));
  EXPECT_TRUE(CursorCentreRefined);
  EXPECT_NEAR(CursorRefinedCentreX, 32.25, 1e-12);
  EXPECT_NEAR(CursorRefinedCentreY, 24.25, 1e-12);
  // The stored centre waits for the cursor to stop.
  EXPECT_EQ(p.IntegrationCentreX, storedX);
  EXPECT_EQ(p.IntegrationCentreY, storedY);
  // The cross-hair moved onto it: the next read-out measures from the refined centre.
  EXPECT_NEAR(DisplayCentreX, 64.5, 1e-12);
  EXPECT_NEAR(DisplayCentreY, 48.5, 1e-12);
  EXPECT_NEAR(ReadPicturePoint(42.25, 24.25).Radius, 10, 1e-12);
  // A mirror point outside the picture changes nothing: the cross-hair on (50, 24) puts
  // the mirror of (10, 24) at (90, 24).
  DisplayCentreX = 100;
  DisplayCentreY = 48;
  EXPECT_FALSE(RefineCentreWithMirrorSpot(10, 24, 3));
  EXPECT_DOUBLE_EQ(CursorRefinedCentreX, 32.25);
  EXPECT_DOUBLE_EQ(DisplayCentreX, 100);
}

TEST_F(CursorReadoutTest, TwoSpotsAboutTheReferencePoint) {
  Calibrate();
  // A square lattice: spots at 10 px along x and y, the third on the diagonal.
  const auto g = TwoSpots(42, 24, 32, 14, 32, 24);
  ASSERT_TRUE(g);
  EXPECT_DOUBLE_EQ(g->Spot3X, 42);
  EXPECT_DOUBLE_EQ(g->Spot3Y, 14);
  EXPECT_NEAR(g->d1, 20, 1e-12);
  EXPECT_NEAR(g->d2, 20, 1e-12);
  EXPECT_NEAR(g->d3, 20 / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(std::fabs(g->Angle12), 90, 1e-12);
  EXPECT_NEAR(std::fabs(g->Angle13), 45, 1e-12);
  EXPECT_NEAR(std::fabs(g->Angle23), 45, 1e-12);
  // A spot on the reference point has no direction.
  EXPECT_FALSE(TwoSpots(32, 24, 40, 24, 32, 24));
  // Opposite spots: the third one is the reference point itself, with no spacing.
  const auto o = TwoSpots(42, 24, 22, 24, 32, 24);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->R3, 0);
  EXPECT_EQ(o->d3, 0);
}

TEST_F(CursorReadoutTest, SpotLatticeInsideThePicture) {
  // A square lattice of 10 pixels about (32, 24) in the 64 x 48 picture: x = 2 .. 62 (7
  // columns), y = 4 .. 44 (5 rows).
  const auto points = SpotLattice(42, 24, 32, 34, 32, 24, 10, 64, 48);
  EXPECT_EQ(points.size(), 7u * 5u);
  for (const auto& q : points) {
    EXPECT_GE(q.X, 0.5);
    EXPECT_LT(q.X, 64.5);
    EXPECT_GE(q.Y, 0.5);
    EXPECT_LT(q.Y, 48.5);
  }
  // Parallel vectors span nothing; a small index range limits the lattice.
  EXPECT_TRUE(SpotLattice(42, 24, 52, 24, 32, 24, 10, 64, 48).empty());
  EXPECT_EQ(SpotLattice(42, 24, 32, 34, 32, 24, 1, 64, 48).size(), 9u);
}

TEST_F(CursorReadoutTest, SpotMaskRadiusNeedsTheCalibration) {
  SpotMaskRadius = 4;
  EXPECT_EQ(SpotMaskRadiusInPixels(), 0);
  Calibrate();
  // Q = 1/nm is d = 2 pi nm = 62.83 Å: r = L lambda / d = 0.3183 mm = 3.183 pixels.
  EXPECT_NEAR(SpotMaskRadiusInPixels(), 4 * 20 / 62.8318530717958 / 0.1, 1e-4);
}

}  // namespace
}  // namespace qv
