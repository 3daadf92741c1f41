// One picture measure through the running program: a ring of radius 60 with two pairs of
// mirror spots, drawn about a known centre in the integration's measure (the value of column
// c at x = c), has its centre fixed by each road a user has ("Fix center here" with the
// reference circle laid on the ring as drawn, the cursor's mirror spots, "Determine
// Elliptical Distortion", "Calculate distribution" and the distribution window's "Refine
// Center" refining from 30 pixels off, the project saved and opened by a freshly started
// program). Every road gives the same centre, the
// cursor reads the ring's radius at its top, bottom, left and right, the distribution has the
// same maximum, a pair of mirror spots the same spacing, and the reference circle and the
// index circles (the schematic half-circles) are drawn on the ring as the screen shows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "app/ProjectWindowsFixture.h"
#include "app/RichProjectFixture.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/NumberText.h"
#include "imagefiles/ImageTestSupport.h"
#include "indexing/IndexingWindows.h"
#include "indexing/frmCrystCalc.h"
#include "indexing/frmMarkKikuchiLines.h"
#include "phases/frmFilter.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmMath.h"
#include "refdb/ReferenceCards.h"
#include "refdb/RefdbWindows.h"
#include "refdb/frmSelectXRD.h"
#include "pattern/CompositeMask.h"
#include "pattern/CursorReadout.h"
#include "pattern/IndexCircles.h"
#include "pattern/PatternMouse.h"
#include "pattern/PatternView.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/frmCursor.h"
#include "state/CrystCalcState.h"
#include "state/KikuchiListState.h"
#include "state/PatternState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/RadialState.h"
#include "support/PatternDrag.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kRing = 60;
// The two pairs of mirror spots, offsets from the centre.
constexpr double kSpots[4][2] = {{30, -20}, {-30, 20}, {20, 25}, {-20, -25}};
constexpr const char* kCaseVariable = "QV_TEST_MEASURE_CASE";
constexpr const char* kProjectVariable = "QV_TEST_MEASURE_PROJECT";

struct RingCase {
  const char* Name;
  int Width, Height;
  double X, Y;            // the centre
  double e, AlphaDeg;     // the ring's ellipse
};
const RingCase kCases[] = {
    {"256 x 256, centre (128, 128)", 256, 256, 128.0, 128.0, 0, 0},
    {"off-centre (97.3, 141.6)", 256, 256, 97.3, 141.6, 0, 0},
    {"ellipse e = 0.15 at 30 degrees", 256, 256, 128.0, 128.0, 0.15, 30},
    {"odd size 255 x 201, about its middle", 255, 201, 128.0, 101.0, 0, 0},
};

// The radius of a picture position about (cx, cy) in the ring's ellipse metric.
double RingRadius(const RingCase& k, double x, double y) {
  const double a = k.AlphaDeg * kPi / 180, q = std::sqrt(1 - k.e * k.e);
  const double dx = x - k.X, dy = y - k.Y;
  const double u = std::cos(a) * dx + std::sin(a) * dy, v = -std::sin(a) * dx + std::cos(a) * dy;
  return std::sqrt(u * u * q + v * v / q);
}

// The picture: a ring (height 1000 over 20, Gaussian of 2 pixels) and four spots (3000, a
// Gaussian of 1.5 pixels) as 16-bit counts, column c and row r at (c, r).
std::vector<uint32_t> RingValues(const RingCase& k) {
  std::vector<uint32_t> values;
  for (int r = 1; r <= k.Height; ++r)
    for (int c = 1; c <= k.Width; ++c) {
      double v = 20 + 1000 * std::exp(-0.5 * std::pow((RingRadius(k, c, r) - kRing) / 2, 2));
      for (const auto& s : kSpots)
        v += 3000 * std::exp(-0.5 * (std::pow(c - k.X - s[0], 2) + std::pow(r - k.Y - s[1], 2)) / 2.25);
      values.push_back(static_cast<uint32_t>(std::lround(v)));
    }
  return values;
}

std::string WriteRingTiff(const RingCase& k, const std::string& path) {
  TiffSpec spec;
  spec.width = k.Width;
  spec.height = k.Height;
  spec.bits = 16;
  spec.values = RingValues(k);
  const Bytes b = MakeTiff(spec);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  return path;
}

// The largest mean of the pixels of one channel (rounded ellipse-metric radius about the
// centre (cx, cy)), as the integration about that centre forms it: the picture of the case
// k, the ellipse of the case (or e and alpha when given).
double GrossMaximumAbout(const RingCase& k, double cx, double cy, double e = -1, double alphaDeg = 0) {
  const std::vector<uint32_t> v = RingValues(k);
  RingCase about = k;
  about.X = cx;
  about.Y = cy;
  if (e >= 0) {
    about.e = e;
    about.AlphaDeg = alphaDeg;
  }
  std::map<long, std::pair<double, long>> channels;
  for (int r = 1; r <= k.Height; ++r)
    for (int c = 1; c <= k.Width; ++c) {
      const double rho = RingRadius(about, c, r);
      if (rho <= 0.5) continue;
      auto& ch = channels[static_cast<long>(std::floor(rho + 0.5))];
      ch.first += v[static_cast<size_t>((r - 1) * k.Width + (c - 1))];
      ++ch.second;
    }
  double best = 0;
  for (const auto& [n, s] : channels)
    if (n > 40 && n < 80) best = std::max(best, s.first / static_cast<double>(s.second));
  return best;
}

// The ring's points on the vertical and horizontal lines through the centre.
std::vector<std::pair<double, double>> RingTopBottomLeftRight(const RingCase& k) {
  const double a = k.AlphaDeg * kPi / 180, q = std::sqrt(1 - k.e * k.e), s = std::sin(a), c = std::cos(a);
  const double dy = kRing / std::sqrt(s * s * q + c * c / q), dx = kRing / std::sqrt(c * c * q + s * s / q);
  return {{k.X, k.Y - dy}, {k.X, k.Y + dy}, {k.X - dx, k.Y}, {k.X + dx, k.Y}};
}

class OnePictureMeasureTest : public RichProjectTest {
 protected:
  void SetUp() override {
    ProjectWindowsTest::SetUp();
    RegisterCrystCalcWindows();
  }
  void TearDown() override {
    RichProjectTest::TearDown();
    CrystCalcHooks = {};
    KikuchiList = KikuchiListRecord{};
    JumpToCenterOfGravityFlag = RefineCenterWithMirrorSpotFlag = false;
  }

  // A mouse event on the pattern's picture box at a box position, as Qt delivers it.
  static void Mouse(QEvent::Type type, double u, double v, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* box = fSAED->Picture1;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, QPointF(u, v), box->mapToGlobal(QPointF(u, v)), button, buttons, mods);
    QApplication::sendEvent(box, &e);
  }
  static void ClickAt(double x, double y, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    double u = 0, v = 0;
    PictureToBox(x, y, u, v);
    Mouse(QEvent::MouseMove, u, v, mods);
    Mouse(QEvent::MouseButtonPress, u, v, mods);
    Mouse(QEvent::MouseButtonRelease, u, v, mods);
  }
  void StartCursor() {
    emit MenuItem(fSAED, "mnuProcess")->menu()->aboutToShow();
    Pattern("mnuCorrelationStart");
    ASSERT_NE(fCursor, nullptr);
  }
  // With the cursor running: "Refine center with mirror spot" ticked, a click one pixel off
  // the third spot (its mirror lies across the centre), then unticked.
  static void RefineCentreOnAMirrorSpot(const RingCase& k) {
    fCursor->ChkRefineCenterWithMirrorSpot->click();
    ClickAt(std::round(k.X + kSpots[2][0]) - 1, std::round(k.Y + kSpots[2][1]) + 1);
    fCursor->ChkRefineCenterWithMirrorSpot->click();
  }
  void StopCursor() {
    emit MenuItem(fSAED, "mnuProcess")->menu()->aboutToShow();
    Pattern("mnuCorrelationStop");
  }
  static void TypeView(double x, double y) {
    fSAED->PicPosX->setText(QString::number(x, 'f', 1));
    fSAED->PicPosY->setText(QString::number(y, 'f', 1));
  }
  // The reference circle back in the middle of the box, its radius the ring's.
  static void CircleInTheMiddle() {
    fSAED->HScrollCXA->setValue(0);
    fSAED->VScrollCYA->setValue(0);
    fSAED->VScrollRad->setValue(static_cast<int>(std::lround(kRing * Magnification * ScrollStepsPerPixel)));
  }
  // The ellipse of the case typed into its bars.
  static void TypeEllipse(const RingCase& k) {
    fSAED->HScrollExcentricity->setValue(static_cast<int>(std::lround(k.e * 1000)));
    fSAED->HScrollalfa0->setValue(static_cast<int>(std::lround(k.AlphaDeg * 10)));
  }
  // The picture box as the screen shows it, the reference circle left out: grey levels.
  static QImage Screen() {
    QAction* overlay = MenuItem(fSAED, "mnuOverlayReferenceCircle");
    const bool on = overlay->isChecked();
    if (on) overlay->trigger();
    const QImage image = fSAED->Picture1->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    if (on) overlay->trigger();
    return image;
  }
  // The centre of the bright rings and spots on the screen: their centre of gravity.
  static std::pair<double, double> DrawnCentre(const QImage& s) {
    double sum = 0, su = 0, sv = 0;
    for (int v = 0; v < s.height(); ++v)
      for (int u = 0; u < s.width(); ++u) {
        const int g = qGray(s.pixel(u, v));
        if (g < 20) continue;
        sum += g;
        su += g * (u + 0.5);
        sv += g * (v + 0.5);
      }
    return {su / sum, sv / sum};
  }
  // Where the ring stands on the screen along the horizontal or vertical line from the box
  // point (u0, v0) in the direction (du, dv) (one of them 0), near `expected` box pixels from
  // it: the centre of gravity of the grey levels above 30, each screen pixel at its middle
  // (pixel u covers u .. u + 1), across the five pixel lines beside it.
  static double DrawnRingAt(const QImage& s, double u0, double v0, int du, int dv, double expected) {
    double sum = 0, st = 0;
    const int across = static_cast<int>(std::floor(du != 0 ? v0 : u0));
    const int from = static_cast<int>(std::floor((du != 0 ? u0 : v0) + (du + dv) * expected)) - 12;
    for (int side = -2; side <= 2; ++side)
      for (int along = from; along <= from + 24; ++along) {
        const int u = du != 0 ? along : across + side, v = du != 0 ? across + side : along;
        if (u < 0 || v < 0 || u >= s.width() || v >= s.height()) continue;
        const double g = qGray(s.pixel(u, v)) - 30.0;
        if (g <= 0) continue;
        const double t = du != 0 ? (u + 0.5 - u0) * du : (v + 0.5 - v0) * dv;
        sum += g;
        st += g * t;
      }
    return sum > 0 ? st / sum : -1;
  }

  // What every road must give: the centre within `tolerance` of the truth (0.05 pixel, half a
  // pixel for a centre laid by eye), the boxes and the chart's title naming it, and readings
  // that agree with it: the maximum of the distribution that of an integration about it made
  // here, the cursor's radius of the ring and the spacing of a pair of mirror spots measured
  // about it, and the reference circle on the ring as drawn. For the roads that find the
  // centre these are the truth's: the radius 60, the spots' spacing and the gross maximum of
  // the integration about the true centre.
  void ExpectTheMeasure(const RingCase& k, double tolerance) {
    const PictureInfo& p = CurrentPictureInfo;
    const double cx = p.IntegrationCentreX, cy = p.IntegrationCentreY;
    const bool found = tolerance <= 0.05;
    EXPECT_NEAR(cx, k.X, tolerance);
    EXPECT_NEAR(cy, k.Y, tolerance);
    const auto tenth = [](double v) { return NumText(std::round(v * 10) / 10); };
    EXPECT_EQ(fSAED->PicPosX->text().toStdString(), tenth(cx));
    EXPECT_EQ(fSAED->PicPosY->text().toStdString(), tenth(cy));
    ASSERT_TRUE(GrossExistFlag);
    const std::string named = "Center : " + tenth(cx) + " , " + tenth(cy);
    ASSERT_NE(fChart, nullptr);
    EXPECT_NE(fChart->windowTitle().toStdString().find(named), std::string::npos)
        << fChart->windowTitle().toStdString() << " should name " << named;
    double most = 0;
    for (long n = 40; n <= 80 && n <= Gross.UBound(); ++n) most = std::max(most, Gross(n));
    const double about = GrossMaximumAbout(k, cx, cy);
    EXPECT_NEAR(most / about, 1, 0.005) << "gross maximum " << most << " against " << about << " about the centre in use";
    if (found) {
      const double truth = GrossMaximumAbout(k, k.X, k.Y);
      EXPECT_NEAR(most / truth, 1, 0.005) << "gross maximum " << most << " against " << truth << " about the true centre";
    }

    // The reference circle laid on the ring about the centre in use, on the ring as drawn:
    // within half a screen pixel at its top, bottom, left and right (and, for a centre laid
    // by eye, the distance of that centre from the truth besides).
    CircleInTheMiddle();
    fSAED->ReDrawSAED();
    QCoreApplication::processEvents();
    const QImage screen = Screen();
    const double a = p.EllipseAux1, b = p.EllipseAux2;
    const double al = p.EllipseAlpha, s = std::sin(al), c = std::cos(al);
    const double vertical = 1 / std::sqrt(s * s / (a * a) + c * c / (b * b));
    const double horizontal = 1 / std::sqrt(c * c / (a * a) + s * s / (b * b));
    const struct {
      const char* where;
      int du, dv;
      double drawn;
    } sides[] = {{"top", 0, -1, vertical}, {"bottom", 0, 1, vertical}, {"left", -1, 0, horizontal}, {"right", 1, 0, horizontal}};
    for (const auto& side : sides) {
      const double off = found ? 0 : Magnification * std::fabs(side.du != 0 ? cx - k.X : cy - k.Y);
      EXPECT_NEAR(DrawnRingAt(screen, DisplayCentreX, DisplayCentreY, side.du, side.dv, side.drawn), side.drawn, 0.5 + off)
          << "the ring as drawn and the reference circle at the " << side.where;
    }

    // The cursor on the ring's top, bottom, left and right reads its radius about the centre
    // in use; a pair of mirror spots, each taken at its centre of gravity, has the spacings
    // of their distances from it.
    StartCursor();
    if (HasFatalFailure()) return;
    RingCase inUse = k;
    inUse.X = cx;
    inUse.Y = cy;
    for (const auto& [x, y] : RingTopBottomLeftRight(k)) {
      ClickAt(x, y);
      const double r = CursorPoints[0].Readout.Radius;
      EXPECT_NEAR(r, RingRadius(inUse, x, y), 0.05) << "at (" << x << ", " << y << ")";
      if (found) {
        EXPECT_NEAR(r, kRing, 0.05) << "at (" << x << ", " << y << ")";
        EXPECT_EQ(fCursor->TxtR->text().toStdString(), "60");
      }
    }
    if (!fCursor->ChkJumpToCenterOfGravity->isChecked()) fCursor->ChkJumpToCenterOfGravity->click();
    const double x1 = k.X + kSpots[0][0], y1 = k.Y + kSpots[0][1], x2 = k.X + kSpots[1][0], y2 = k.Y + kSpots[1][1];
    ClickAt(std::round(x1) + 1, std::round(y1) - 1);
    ClickAt(std::round(x2) - 1, std::round(y2) + 1, Qt::ShiftModifier);
    ASSERT_TRUE(CursorGeometryValid);
    EXPECT_NEAR(CursorGeometry.d1 / SpacingOfRadius(std::hypot(x1 - cx, y1 - cy)), 1, 0.0015);
    EXPECT_NEAR(CursorGeometry.d2 / SpacingOfRadius(std::hypot(x2 - cx, y2 - cy)), 1, 0.0015);
    if (found) {
      const double d = SpacingOfRadius(std::hypot(kSpots[0][0], kSpots[0][1]));
      EXPECT_NEAR(CursorGeometry.d1 / d, 1, 0.0015);
      EXPECT_NEAR(CursorGeometry.d2 / d, 1, 0.0015);
      EXPECT_NEAR(std::fabs(CursorGeometry.Angle12), 180, 0.2);
    }
    fCursor->ChkJumpToCenterOfGravity->click();
    StopCursor();
    ExpectIndexCirclesOnTheRing(k);
  }

  // The index circles: the ring found by "Find Peaks", "Show Schematic Halfcircles" draws its
  // half-circle right of the centre in use, and the screen shows it on the ring, within half a
  // screen pixel in its right, top and bottom sectors; the measured pattern is then shown again
  // and the schematic erased.
  void ExpectIndexCirclesOnTheRing(const RingCase& k) {
    const PictureInfo& p = CurrentPictureInfo;
    Chart("mnuProcessFindPeaks");
    ASSERT_NE(fFilter, nullptr);
    fFilter->CmdSearch->click();
    ASSERT_GT(IdentifiedPeakCount, 0);
    plat.AnswerFile(TempDir() + "measure_schematic.bmp", 2, "Save as");
    Pattern("mnuProcessSchematic");
    ASSERT_TRUE(SchematicShownFlag);
    // The half-circle of the ring: the channels within the line width of its radius.
    double ring = 0;
    for (long n = 1; n <= IdentifiedPeakCount; ++n)
      if (std::fabs(IdentifiedPeakRadii(n) - kRing) < std::fabs(ring - kRing)) ring = IdentifiedPeakRadii(n);
    EXPECT_NEAR(ring, kRing, 1) << "the ring's peak";
    double sum = 0;
    int count = 0;
    for (int r = 1; r < 2 * kRing; ++r)
      if (ring - SchematicLineWidth < r && r < ring + SchematicLineWidth) sum += r, ++count;
    ASSERT_GT(count, 0);
    const double drawn = sum / count;

    // On the screen, right of the centre's column: the mean radius, in the ring's metric about
    // the centre in use, of the dark screen pixels near the half-circle, each taken at the
    // picture position of its middle, in three sectors (right, top and bottom).
    QCoreApplication::processEvents();
    QImage screen = Screen();
    RingCase inUse = k;
    inUse.X = p.IntegrationCentreX;
    inUse.Y = p.IntegrationCentreY;
    const double firstColumn = std::ceil(inUse.X);
    const struct {
      const char* where;
      double from, to;  // degrees, y downward
    } sectors[] = {{"right", -30, 30}, {"top", -90, -60}, {"bottom", 60, 90}};
    for (const auto& sector : sectors) {
      double weight = 0, sumRadius = 0;
      for (int v = 0; v < screen.height(); ++v)
        for (int u = 0; u < screen.width(); ++u) {
          double x = 0, y = 0;
          BoxToPicture(u + 0.5, v + 0.5, x, y);
          if (PixelOf(x) < firstColumn) continue;  // the pattern's own half
          const double rho = RingRadius(inUse, x, y);
          const double angle = std::atan2(y - inUse.Y, x - inUse.X) * 180 / kPi;
          if (std::fabs(rho - drawn) > 6 || angle < sector.from || angle > sector.to) continue;
          const double dark = 255 - qGray(screen.pixel(u, v)) - 30.0;
          if (dark <= 0) continue;
          weight += dark;
          sumRadius += dark * rho;
        }
      ASSERT_GT(weight, 0) << sector.where;
      EXPECT_NEAR(sumRadius / weight, drawn, 0.5 / Magnification)
          << "the index circle in the " << sector.where << " sector, drawn at " << drawn;
    }
    Pattern("mnuShowOriginal");
    Pattern("mnuProcessEraseCorrected");
    EXPECT_FALSE(SchematicShownFlag);
    EXPECT_FALSE(p.CorrectedPatternFlag);
  }

  // The case's picture opened, calibrated (200 kV, 1000 mm, 100 micrometre pixels), its
  // ellipse typed and a distribution integrated about a centre 30 pixels off, without the
  // refinement.
  void OpenOffCentre(const RingCase& k) {
    const std::string picture = WriteRingTiff(k, TempDir() + "measure_ring.tif");
    plat.AnswerFile(picture, 1, "Open");
    Pattern("mnuFileOpen");
    Pattern("mnuEditSampleInfo");
    fSampleInfo->TxtE0->setText("200");
    fSampleInfo->TxtL->setText("1000");
    fSampleInfo->TxtPixelSize->setText("100");
    fSampleInfo->CmdOKSample->click();
    TypeEllipse(k);
    AwayAndIntegrated(k);
  }
  // The view and the circle 30 pixels off the centre, integrated there.
  void AwayAndIntegrated(const RingCase& k) {
    TypeView(k.X + 30, k.Y);
    CircleInTheMiddle();
    Pattern("mnuProcessDirstibutionWithoutCenter");
    ASSERT_TRUE(GrossExistFlag);
    ASSERT_GT(std::fabs(CurrentPictureInfo.IntegrationCentreX - k.X), 20);
  }
  // The view typed near the centre, to a pixel, as a user puts it by eye.
  static void NearTheCentre(const RingCase& k) {
    TypeView(std::round(k.X) + 1, std::round(k.Y) - 1);
    CircleInTheMiddle();
  }

  // The child run: the project of the case opened in this fresh program.
  std::string OpenedInAnotherRun(int index, const std::string& project) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kCaseVariable, QString::number(index));
    env.insert(kProjectVariable, QString::fromStdString(project));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=OnePictureMeasureOpenedByAFreshRun.TheProjectKeepsTheMeasure"});
    EXPECT_TRUE(child.waitForFinished(300000));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output;
    return output;
  }
};

bool ChildRun() { return std::getenv(kCaseVariable) != nullptr; }

TEST_F(OnePictureMeasureTest, EveryRoadFixesTheSameCentreAndEveryReadingAgrees) {
  if (ChildRun()) GTEST_SKIP() << "the second run opens the project";
  for (size_t index = 0; index < std::size(kCases); ++index) {
    const RingCase& k = kCases[index];
    SCOPED_TRACE(k.Name);
    OpenOffCentre(k);
    if (HasFatalFailure()) return;

    {
      SCOPED_TRACE("Fix center here, the reference circle laid on the ring as drawn");
      TypeView(std::round(k.X) + 3, std::round(k.Y) + 2);
      CircleInTheMiddle();
      QCoreApplication::processEvents();
      const auto [u, v] = DrawnCentre(Screen());
      fSAED->HScrollCXA->setValue(static_cast<int>(std::lround(u - DisplayWidthPx / 2)));
      fSAED->VScrollCYA->setValue(static_cast<int>(std::lround(v - DisplayHeightPx / 2)));
      fSAED->CmdFixCenter->click();  // with a distribution there, it is integrated at once
      ExpectTheMeasure(k, 0.5);
    }
    {
      SCOPED_TRACE("the cursor's mirror spots");
      AwayAndIntegrated(k);
      NearTheCentre(k);
      StartCursor();
      if (HasFatalFailure()) return;
      RefineCentreOnAMirrorSpot(k);
      StopCursor();  // the centre refined is fixed, and integrated at once
      ExpectTheMeasure(k, 0.05);
    }
    {
      SCOPED_TRACE("Determine Elliptical Distortion");
      AwayAndIntegrated(k);
      NearTheCentre(k);
      if (k.e == 0) plat.AnswerMsgBox(MsgResult::OK, "The elliptical distortion found");
      emit MenuItem(fSAED, "mnuProcess")->menu()->aboutToShow();
      Pattern("mnuProcessEllipticalDistortion");
      ExpectTheMeasure(k, 0.05);
      TypeEllipse(k);
    }
    {
      SCOPED_TRACE("Calculate distribution, refined from 30 pixels off");
      TypeView(k.X + 30, k.Y);
      CircleInTheMiddle();
      plat.messages.clear();
      fSAED->CmdCalcDistr->click();
      EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
      ExpectTheMeasure(k, 0.05);
    }
    {
      SCOPED_TRACE("Refine Center of the distribution window, from 30 pixels off");
      AwayAndIntegrated(k);
      // The user's picks on the smeared distribution: its highest channel and the lowest
      // 5 to 15 channels inside it.
      long peak = 20;
      for (long n = 20; n <= 100 && n <= Gross.UBound(); ++n)
        if (Gross(n) > Gross(peak)) peak = n;
      long valley = peak - 5;
      for (long n = peak - 15; n <= peak - 5; ++n)
        if (Gross(n) < Gross(valley)) valley = n;
      Chart("mnuProcessRefine");
      bool cancel = false;
      emit fChart->Chart()->PointActivated(1, static_cast<int>(peak), 0, cancel);
      emit fChart->Chart()->PointActivated(1, static_cast<int>(valley), 0, cancel);
      ASSERT_TRUE(fChart->CmdRefine->isEnabled());
      plat.messages.clear();
      fChart->CmdRefine->click();
      EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
      ExpectTheMeasure(k, 0.05);
    }
    {
      SCOPED_TRACE("the project saved and opened by a fresh run");
      const std::string project = TempDir() + "measure.qve";
      plat.AnswerFile(project, 1, "Save As");
      Pattern("mnuFileSaveWorking");
      OpenedInAnotherRun(static_cast<int>(index), project);
    }
    ProjectChanged = false;
  }
}

// The second run: the project of one case opened in a freshly started program keeps the
// measure.
class OnePictureMeasureOpenedByAFreshRun : public OnePictureMeasureTest {
 protected:
  void SetUp() override {
    if (!ChildRun()) {
      skipped_ = true;
      GTEST_SKIP() << "run by EveryRoadFixesTheSameCentreAndEveryReadingAgrees";
    }
    OnePictureMeasureTest::SetUp();
  }
  void TearDown() override {
    if (!skipped_) OnePictureMeasureTest::TearDown();
  }
  bool skipped_ = false;
};

TEST_F(OnePictureMeasureOpenedByAFreshRun, TheProjectKeepsTheMeasure) {
  const RingCase& k = kCases[std::atoi(std::getenv(kCaseVariable))];
  plat.AnswerFile(std::getenv(kProjectVariable), 1, "Open");
  Pattern("mnuFileOpenWorking");
  ExpectTheMeasure(k, 0.05);
}

// The ellipse changed on its bars (or the circle restored) while a distribution exists is
// integrated at once about the centre in use, once the change is done: while the slider is
// held nothing is integrated, and the chart's footnote never names an ellipse its curves
// were not made with.
TEST_F(OnePictureMeasureTest, AnEllipseChangedOnTheBarsIsIntegratedAtOnce) {
  if (ChildRun()) GTEST_SKIP();
  const RingCase& k = kCases[2];
  OpenOffCentre(k);
  if (HasFatalFailure()) return;
  TypeView(k.X, k.Y);
  CircleInTheMiddle();
  fSAED->CmdFixCenter->click();
  ASSERT_NEAR(CurrentPictureInfo.IntegrationCentreX, k.X, 1e-9);
  // The view moved away: the integration stays about the centre in use.
  TypeView(k.X + 20, k.Y - 10);
  const auto gross = [] {
    double most = 0;
    for (long n = 40; n <= 80 && n <= Gross.UBound(); ++n) most = std::max(most, Gross(n));
    return most;
  };
  const auto footnote = [] { return fChart->Chart()->FootnoteText(); };
  const auto titled = [&](const char* ecc) { return footnote().find(std::string("NumEcc=") + ecc) != std::string::npos; };
  ASSERT_TRUE(titled("0.15 ")) << footnote();

  QScrollBar* bar = fSAED->HScrollExcentricity;
  bar->setSliderDown(true);
  bar->setValue(100);
  QCoreApplication::processEvents();
  EXPECT_TRUE(titled("0.15 ")) << "nothing is integrated while the slider is held";
  bar->setSliderDown(false);  // let go
  QCoreApplication::processEvents();
  EXPECT_TRUE(titled("0.1 ")) << footnote();
  EXPECT_NEAR(gross() / GrossMaximumAbout(k, k.X, k.Y, 0.1, k.AlphaDeg), 1, 1e-9);
  EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreX, k.X, 1e-9);
  EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreY, k.Y, 1e-9);

  fSAED->CmdRestoreCircle->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(titled("0 ")) << footnote();
  EXPECT_NEAR(gross() / GrossMaximumAbout(k, k.X, k.Y, 0, 0), 1, 1e-9);

  // The circle's orientation is 0 now: a click beside the slider and keys, in one go.
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  bar->setValue(150);
  QCoreApplication::processEvents();
  EXPECT_TRUE(titled("0.15 ")) << footnote();
  EXPECT_NEAR(gross() / GrossMaximumAbout(k, k.X, k.Y, 0.15, 0), 1, 1e-9);
  EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreX, k.X, 1e-9);
  EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreY, k.Y, 1e-9);
  ProjectChanged = false;
}

// A centre refined with the cursor's mirror spots waits while the cursor runs: the stored
// centre and the curves stay those the distribution was made about, and the cursor takes its
// points while a rectangle selected before it started stays selected. Every command that would
// end the cursor asks its questions before it changes anything: each File entry of the
// pattern, distribution and calculator windows that opens a picture or a project, Save Project,
// Exit, and the crop and the save of that rectangle,
// answered Cancel at each of their questions and dialogs, leaves every store of the work (a
// rich analysis: background, peaks, markers, a fit, memories, the pair-correlation curves) as
// it was and the cursor running with its centre waiting. Save Project from each window, and
// the Exit question answered Yes, write the work as it stands: the same file as before the
// cursor started.
TEST_F(OnePictureMeasureTest, ACommandAnsweredCancelLeavesTheCursorWithItsRefinedCentre) {
  if (ChildRun()) GTEST_SKIP();
  const RingCase& k = kCases[1];
  OpenOffCentre(k);
  if (HasFatalFailure()) return;
  NearTheCentre(k);
  FillEveryBlock();
  if (HasFatalFailure()) return;
  fSAED->BringToFront();
  // A rectangle selected for the crop.
  Pattern("mnuEditSelectRectangle");
  DragOnPattern(20, 20, 200, 200);
  const std::string project = TempDir() + "mirror_centre.qve";
  plat.AnswerFile(project, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  const std::string saved = FileText(project);
  for (const char* block : {"\"[Gross]\"", "\"[Background]\"", "\"[Peaks]\"", "\"[Markers]\"", "\"[Fitted]\"",
                            "\"[Memories]\"", "\"[CrystCalc]\""})
    ASSERT_NE(saved.find(block), std::string::npos) << block;

  StartCursor();
  if (HasFatalFailure()) return;
  RefineCentreOnAMirrorSpot(k);
  ASSERT_TRUE(CursorCentreRefined);
  ASSERT_GT(std::hypot(CursorRefinedCentreX - CurrentPictureInfo.IntegrationCentreX,
                       CursorRefinedCentreY - CurrentPictureInfo.IntegrationCentreY), 0.3);
  ASSERT_TRUE(ProjectChanged);
  const std::string stores = WorkStoresBut();
  const auto expectTheCursorWaits = [&] {
    EXPECT_TRUE(CursorActiveFlags[0] && CorrelationModeActive && CursorCentreRefined);
    EXPECT_TRUE(fCursor && fCursor->IsShown());
    EXPECT_EQ(ended, 0);
  };

  // Each command of each window with the answers that cancel it at one of its questions.
  struct Road {
    std::string name;
    std::function<void()> answers;
    const char* command;
  };
  std::vector<Road> roads;
  const auto cancelAt = [this](std::vector<MsgResult> boxes, std::vector<const char*> texts, bool dialog) {
    return [this, boxes, texts, dialog] {
      for (size_t i = 0; i < boxes.size(); ++i) plat.AnswerMsgBox(boxes[i], texts[i]);
      if (dialog) plat.CancelFile();
    };
  };
  for (const char* command : {"mnuFileOpen", "mnuFileOpenWorking", "mnuFileSpeedLoad"}) {
    roads.push_back({"Cancel to the save question", cancelAt({MsgResult::Cancel}, {kSaveProjectQuestion}, false),
                     command});
    roads.push_back({"No to the save question, the file dialog cancelled",
                     cancelAt({MsgResult::No}, {kSaveProjectQuestion}, true), command});
  }
  roads.push_back({"the file dialog cancelled", cancelAt({}, {}, true), "mnuFileLoadInto"});
  roads.push_back({"Save As cancelled", cancelAt({}, {}, true), "mnuFileSaveWorking"});
  roads.push_back({"Cancel to leaving", cancelAt({MsgResult::Cancel}, {"Are you sure ?"}, false), "mnuFileExit"});
  roads.push_back({"Cancel to the settings",
                   cancelAt({MsgResult::Yes, MsgResult::Cancel}, {"Are you sure ?", "save present settings"}, false),
                   "mnuFileExit"});
  roads.push_back({"Cancel to the save question",
                   cancelAt({MsgResult::Yes, MsgResult::No, MsgResult::Cancel},
                            {"Are you sure ?", "save present settings", kSaveProjectQuestion}, false),
                   "mnuFileExit"});
  roads.push_back({"Save As cancelled after Yes to the save question",
                   cancelAt({MsgResult::Yes, MsgResult::No, MsgResult::Yes},
                            {"Are you sure ?", "save present settings", kSaveProjectQuestion}, true),
                   "mnuFileExit"});
  // The rectangle selected is the pattern window's alone: its crop and its save.
  roads.push_back({"the crop's file dialog cancelled", cancelAt({}, {}, true), "mnuFileCrop"});
  roads.push_back({"the selection's file dialog cancelled", cancelAt({}, {}, true), "mnuFileSaveSelection"});
  // The calculator's File menu names its save otherwise.
  const struct {
    const char* name;
    std::function<QWidget*()> window;
  } windows[] = {
      {"pattern window ", [] { return static_cast<QWidget*>(fSAED); }},
      {"distribution window ", [] { return static_cast<QWidget*>(fChart); }},
      {"calculator ", [] { return static_cast<QWidget*>(NCrystCalc >= 1 ? CrystCalcWindows(1) : nullptr); }},
  };
  const auto inWindow = [](QWidget* window, const std::string& command) -> QAction* {
    const bool calculator = window != fSAED && window != fChart;
    if (calculator && command == "mnuFileSaveWorking") return MenuItem(window, "mnuSaveProject");
    return MenuItem(window, QString::fromStdString(command));
  };
  int driven = 0;
  for (const auto& w : windows)
    for (const Road& road : roads) {
      SCOPED_TRACE(w.name + road.name + ", " + road.command);
      ASSERT_NE(w.window(), nullptr);
      QAction* item = inWindow(w.window(), road.command);
      if (!item) {
        EXPECT_NE(std::string(w.name), "pattern window ") << "the pattern window offers every road";
        continue;
      }
      ASSERT_TRUE(item->isEnabled());
      ++driven;
      road.answers();
      item->trigger();
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_EQ(StoreTextDifferences(WorkStoresBut(), stores), "");
      expectTheCursorWaits();
    }
  EXPECT_EQ(driven, 3 * static_cast<int>(roads.size()) - 4);

  // Saved as it stands, from each window and on the way out.
  std::filesystem::remove(project);
  const auto save = [&](const std::function<void()>& command) {
    plat.AnswerFile(project, 1, "Save As");
    command();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(FileText(project), saved) << "the project written is the work as it stands";
    std::filesystem::remove(project);
  };
  for (const auto& w : windows) save([&] { inWindow(w.window(), "mnuFileSaveWorking")->trigger(); });
  // The saves put the work on record (no unsaved change); the rest is as it was, and leaving
  // with the change still unsaved asks again.
  EXPECT_FALSE(ProjectChanged);
  ProjectChanged = true;
  EXPECT_EQ(StoreTextDifferences(WorkStoresBut(), stores), "");
  expectTheCursorWaits();
  plat.AnswerMsgBox(MsgResult::Yes, "Are you sure ?");
  plat.AnswerMsgBox(MsgResult::No, "save present settings");
  plat.AnswerMsgBox(MsgResult::Yes, kSaveProjectQuestion);
  save([this] { Pattern("mnuFileExit"); });
  EXPECT_EQ(ended, 1);
  ProjectChanged = false;
}

// While the cursor holds a centre refined with its mirror spots, no command of the pattern,
// distribution or calculator window but the cursor's own Stop ends it: each command offered,
// its questions answered No or Cancel and its dialogs given up, leaves the cursor running with
// its points and the centre waiting, the distribution about the centre it was made about.
// (The distribution window offered its Start while the cursor ran from the pattern window,
// which began the cursor anew and dropped the refined centre.)
TEST_F(OnePictureMeasureTest, NoCommandButTheStopEndsTheCursorHoldingARefinedCentre) {
  if (ChildRun()) GTEST_SKIP();
  const RingCase& k = kCases[1];
  // The reference search, opened by two commands, holds the program until its Quit.
  std::ofstream(PdfCardFileName(), std::ios::binary) << std::string(80, ' ');
  const std::map<std::string, std::function<void()>> leave = {
      {"mnuMath", [] { if (fMath && fMath->isVisible()) fMath->CmdCancelMath->click(); }},
      {"mnuShowPdf", nullptr},
      {"mnuMarkerAddPdf", nullptr},
  };
  const auto refined = [&] {
    plat.answerUnscripted = true;
    if (CursorRuns()) StopCursor();
    ProjectChanged = false;
    plat.answerUnscripted = false;
    OpenOffCentre(k);
    if (HasFatalFailure()) return;
    NearTheCentre(k);
    Pattern("mnuCrystCalc");
    ASSERT_EQ(NCrystCalc, 1);
    fSAED->BringToFront();
    StartCursor();
    if (HasFatalFailure()) return;
    RefineCentreOnAMirrorSpot(k);
    ASSERT_TRUE(CursorCentreRefined);
    ProjectChanged = false;
  };
  const std::vector<std::pair<const char*, std::function<QWidget*()>>> windows = {
      {"pattern window", [] { return static_cast<QWidget*>(fSAED); }},
      {"distribution window", [] { return static_cast<QWidget*>(fChart); }},
      {"calculator", [] { return static_cast<QWidget*>(NCrystCalc >= 1 ? CrystCalcWindows(1) : nullptr); }},
  };
  refined();
  if (HasFatalFailure()) return;
  std::vector<std::pair<size_t, QString>> commands;
  for (size_t w = 0; w < windows.size(); ++w)
    for (const QAction* a : windows[w].second()->findChildren<QAction*>())
      if (a->objectName().startsWith("mnu") && !a->menu() && a->objectName() != "mnuCorrelationStop" &&
          a->objectName() != "mnuFileCreateDataStructure")
        commands.push_back({w, a->objectName()});
  std::vector<int> driven(windows.size(), 0);
  for (const auto& [w, name] : commands) {
    refined();
    if (HasFatalFailure()) return;
    QAction* a = windows[w].second()->findChild<QAction*>(name);
    ASSERT_NE(a, nullptr);
    if (auto* menu = qobject_cast<QMenu*>(a->parent())) emit menu->aboutToShow();
    if (!a->isEnabled() || !a->isVisible()) continue;
    SCOPED_TRACE(std::string(windows[w].first) + " " + name.toStdString());
    ++driven[w];
    const double x = CursorRefinedCentreX, y = CursorRefinedCentreY;
    const double cx = CurrentPictureInfo.IntegrationCentreX, cy = CurrentPictureInfo.IntegrationCentreY;
    const auto points = CursorPoints[0].Readout.Radius;
    const auto it = leave.find(name.toStdString());
    if (it != leave.end() && !it->second)
      QTimer::singleShot(0, [] {
        ASSERT_NE(fSelectXRD, nullptr);
        fSelectXRD->CmdQuitXRD->click();
      });
    plat.answerUnscripted = true;
    a->trigger();
    QApplication::processEvents();
    if (it != leave.end() && it->second) it->second();
    plat.answerUnscripted = false;
    EXPECT_TRUE(CorrelationModeActive && CursorActiveFlags[0] && CursorCentreRefined);
    EXPECT_TRUE(fCursor && fCursor->IsShown());
    EXPECT_EQ(CursorRefinedCentreX, x);
    EXPECT_EQ(CursorRefinedCentreY, y);
    EXPECT_EQ(CursorPoints[0].Readout.Radius, points);
    EXPECT_EQ(CurrentPictureInfo.IntegrationCentreX, cx);
    EXPECT_EQ(CurrentPictureInfo.IntegrationCentreY, cy);
    EXPECT_EQ(ended, 0);
  }
  for (size_t w = 0; w < windows.size(); ++w) EXPECT_GT(driven[w], 10) << windows[w].first;
  plat.answerUnscripted = true;
  StopCursor();
  plat.answerUnscripted = false;
  ProjectChanged = false;
}

// A project written before the one measure (its spots read out with the cursor, its beam and
// the centre fixed by the ellipse fit, a mask of a rectangle and a circle, all made through
// the windows on the 256 x 256 ring about (128, 128)) opens with everything where it was on
// its picture: the centre, the spots at their centres of gravity, the beam where the cross-hair
// stood, and the mask over the same pixels.
TEST_F(OnePictureMeasureTest, AProjectWrittenBeforeOpensWithEverythingInItsPlace) {
  if (ChildRun()) GTEST_SKIP();
  const RingCase& k = kCases[0];
  const char* data = std::getenv("QV_TEST_DATA");
  const std::string folder = std::string(data ? data : "../../tests/data") + "/project/";
  // The picture made again, and the project's folders this run's.
  WriteRingTiff(k, TempDir() + "measure_ring.tif");
  std::string text = FileText(folder + "measure_before.qve");
  const std::string old = "/tmp/qvtest_26557_0_Write/";
  for (size_t at = text.find(old); at != std::string::npos; at = text.find(old, at)) text.replace(at, old.size(), TempDir());
  const std::string project = TempDir() + "measure_before.qve";
  std::ofstream(project, std::ios::binary) << text;
  plat.AnswerFile(project, 1, "Open");
  Pattern("mnuFileOpenWorking");
  ASSERT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);

  const PictureInfo& p = CurrentPictureInfo;
  EXPECT_NEAR(p.IntegrationCentreX, 128, 0.05);
  EXPECT_NEAR(p.IntegrationCentreY, 128, 0.05);
  ASSERT_EQ(NCrystCalc, 1);
  const SingleCrystalInfo& r = CrystCalcPictureInfo(1);
  EXPECT_NEAR(r.Spot1X, 158, 0.05);
  EXPECT_NEAR(r.Spot1Y, 108, 0.05);
  EXPECT_NEAR(r.Spot2X, 148, 0.05);
  EXPECT_NEAR(r.Spot2Y, 153, 0.05);
  // The reference point and the beam where the cross-hair was drawn then: on the centre's
  // number taken in the measure of the picture as drawn, half a pixel beside the centre.
  EXPECT_NEAR(r.ReferencePointX, p.IntegrationCentreX + 0.5, 1e-6);
  EXPECT_NEAR(KikuchiList.BeamX, p.IntegrationCentreX + 0.5, 1e-4);
  EXPECT_NEAR(KikuchiList.BeamY, p.IntegrationCentreY + 0.5, 1e-4);

  std::set<std::pair<long, long>> before;
  std::ifstream list(folder + "measure_before_masked.txt");
  for (long c = 0, row = 0; list >> c >> row;) before.insert({c, row});
  ASSERT_FALSE(before.empty());
  VbArray2<float> px = PatternPixels;
  ZeroMaskedPixels(px, CurrentPictureInfo, {});
  std::set<std::pair<long, long>> now;
  for (long c = 1; c <= p.Size[0]; ++c)
    for (long row = 1; row <= p.Size[1]; ++row)
      if (px(row, c) == 0 && PatternPixels(row, c) != 0) now.insert({c, row});
  EXPECT_EQ(now, before);
}

}  // namespace
}  // namespace qv::test
