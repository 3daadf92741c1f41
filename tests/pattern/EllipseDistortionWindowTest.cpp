// "Determine Elliptical Distortion" from the pattern window's Process menu on generated ring
// patterns: a round ring, a distorted ring, and the distorted ring crossed by the beam stop's
// arm, whose dark points on the traced ring are passed over.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <cmath>
#include <random>

#include "common/NumberText.h"
#include "pattern/CentreEllipse.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/QtPatternMouse.h"
#include "state/PatternState.h"

namespace qv::test {
namespace {

constexpr double kPi = 3.14159265358979;

class EllipseDistortionWindowTest : public PatternWindowTest {
 protected:
  void SetUp() override {
    KeepCenterFlag = false;
    CursorActiveFlags = {};
    CorrelationModeActive = false;
    PatternWindowTest::SetUp();
    InstallPatternCentreTools(w);
  }
  void ResetHooks() override {
    CursorActiveFlags = {};
    KeepCenterFlag = false;
  }
  // A 256 x 256 pattern: a ring of equal-area radius 80 about (x0, y0) with the numerical
  // eccentricity e, its long axis at alphaDeg (x right, y down, the metric of the
  // integration), a Gaussian profile of 2 pixels on a background of 20 with Poisson counts,
  // and the beam stop: a disc of radius 12 on the centre with, when `arm`, an arm 10 pixels
  // wide from the centre to the edge of the picture in the direction armDeg. With `spots`,
  // three spots brighter than the ring stand 6 pixels outside it.
  static std::vector<Bytes> Pattern(double x0, double y0, double e, double alphaDeg, double armDeg, bool arm,
                                    bool spots = false, bool texture = false) {
    std::mt19937 rng(11);
    const double q = std::sqrt(1 - e * e), a = alphaDeg * kPi / 180, c = std::cos(a), s = std::sin(a);
    const double ax = std::cos(armDeg * kPi / 180), ay = std::sin(armDeg * kPi / 180);
    std::vector<Bytes> rows(kSide, Bytes(kSide, 0));
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const double dx = x + 0.5 - x0, dy = y + 0.5 - y0;
        const double u = c * dx + s * dy, v = -s * dx + c * dy;
        const double rho = std::sqrt(u * u * q + v * v / q);
        // A textured ring: its height varies sevenfold around it, with four arcs.
        const double height = texture ? 100 + 75 * std::cos(4 * std::atan2(dy, dx)) : 180;
        double level = 20 + height * std::exp(-0.5 * std::pow((rho - 80) / 2.0, 2));
        const double along = dx * ax + dy * ay, across = -dx * ay + dy * ax;
        if (spots)
          for (const double spotDeg : {70.0, 160.0, 250.0}) {
            const double t = spotDeg * kPi / 180, sx = 86 * std::cos(t), sy = 86 * std::sin(t);
            level += 240 * std::exp(-0.5 * (std::pow(dx - sx, 2) + std::pow(dy - sy, 2)) / (1.5 * 1.5));
          }
        if (std::hypot(dx, dy) < 12 || (arm && along > 0 && std::fabs(across) < 5)) level = 3;
        rows[y][x] = static_cast<unsigned char>(std::min(255, std::poisson_distribution<int>(level)(rng)));
      }
    return rows;
  }
  // The pattern opened, the reference circle (radius 80) about the middle of the picture,
  // and the menu entry chosen; `message`: the start of the message the command gives.
  void Determine(const std::vector<Bytes>& rows, const char* message = nullptr) {
    OpenFromFileMenu(WriteRingBmp(rows));
    plat.messages.clear();
    if (message) plat.AnswerMsgBox(MsgResult::OK, message);
    w->VScrollRad->setValue(static_cast<int>(std::lround(80 * Magnification * ScrollStepsPerPixel)));
    emit MenuItem(w, "mnuProcess")->menu()->aboutToShow();
    QAction* item = MenuItem(w, "mnuProcessEllipticalDistortion");
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
  }
  PictureInfo& p = CurrentPictureInfo;
};

// The ring traced under the reference circle; points where the beam stop's arm hides the
// ring, and spots in the band, are passed over. A distorted ring gives its eccentricity and
// the direction of its long axis whatever crosses it; a round ring stays round, and the user
// is told what the fit found and why it was not taken. Near a circle the eccentricity is a
// coarse measure (e = sqrt(1 - (b/a)^2)): 0.02 in e at 0.15 is 0.003 in the axis ratio, a
// quarter of a pixel on the 0.9 pixel by which the semi-axes of this ring differ; the clean
// ring gives it to 0.006 and its orientation to a degree.
TEST_F(EllipseDistortionWindowTest, DistortionOfARingWhateverCrossesIt) {
  struct Case {
    const char* name;
    double e, alphaDeg;
    bool arm;
    double armDeg;
    bool spots;
    bool texture = false;
  };
  const Case cases[] = {
      {"round ring", 0, 0, false, 0, false},
      {"round ring crossed by the arm", 0, 0, true, 20, false},
      {"e = 0.15", 0.15, 30, false, 0, false},
      {"e = 0.15, the arm across the short axis", 0.15, 30, true, 120, false},
      {"e = 0.15, the arm near the long axis", 0.15, 30, true, 20, false},
      {"e = 0.15 with spots beside the ring", 0.15, 30, false, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Determine(Pattern(128.4, 127.3, k.e, k.alphaDeg, k.armDeg, k.arm, k.spots, k.texture),
              k.e == 0 ? "The elliptical distortion found (eccentricity " : nullptr);
    // The centre in the integration's measure, where column c lies at x = c: the ring drawn
    // about (128.4, 127.3) with column c's middle at c - 0.5 is about (128.9, 127.8) there.
    EXPECT_NEAR(p.IntegrationCentreX, 128.9, 0.15);
    EXPECT_NEAR(p.IntegrationCentreY, 127.8, 0.15);
    EXPECT_NEAR(RefCircleRadius / Magnification, 80, 0.2);
    if (k.e == 0) {
      // Not taken, and said so with the value found.
      ASSERT_EQ(plat.messages.size(), 1u);
      EXPECT_NE(plat.messages[0].find("is not significant against the scatter of the ring's traced points"),
                std::string::npos);
      EXPECT_EQ(p.NumEcc, 0);
      EXPECT_EQ(w->TextExc->text(), "0.000");
      continue;
    }
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    EXPECT_NEAR(p.NumEcc, k.e, 0.02);
    double alpha = p.EllipseAlpha * 180 / kPi - k.alphaDeg;
    alpha -= 180 * std::round(alpha / 180);  // an axis: 30 and 210 degrees are one direction
    EXPECT_NEAR(alpha, 0, 4);
    // The panel shows what was found.
    EXPECT_EQ(w->TextExc->text().toStdString(), FormatNumber(p.NumEcc, "####0.000"));
    EXPECT_EQ(w->HScrollExcentricity->value(), static_cast<int>(std::lround(p.NumEcc * 1000)));
  }
}

}  // namespace
}  // namespace qv::test
