// The integration started from the pattern window as a user would: a ring pattern opened
// from the File menu, the view moved off the ring's centre, then "Calculate &Distribution",
// the button "Calculate distribution" or the road without refinement; with the
// sample-information and distribution windows bound, the calibrated chart over Q, the
// peak-and-valley pick on the chart and Keep Centre of both windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <tuple>

#include "LargeRingPicture.h"
#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/QtChartDisplay.h"
#include "chart/QtChartWindow.h"
#include "chart/frmChart.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "pattern/CentreEllipse.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/PatternWindows.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/frmSampleInfo.h"
#include "radial/QtRadialWindows.h"
#include "radial/RadialHooks.h"
#include "radial/RadialIntegration.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/RadialState.h"
#include "state/PolarState.h"
#include "state/RautoMax.h"
#include "support/TypedNumbers.h"

namespace qv::test {
namespace {

constexpr double kTrueCentre = kSide / 2.0 + 0.5;  // pixel (x, y) from 1 has its middle at x - 0.5

class RadialWindowsTest : public PatternWindowTest {
 protected:
  void SetUp() override {
    PatternWindowTest::SetUp();
    RegisterRadialWindows();
  }
  void ResetHooks() override {
    RadialHooks = {};
    CalcQHook = nullptr;
    ChartView = nullptr;
    DValuesHintShownFlag = false;
  }

  void OpenRingPattern() { OpenFromFileMenu(WriteRingBmp()); }

  // The distribution window and the sample-information window as the program binds them,
  // with the distribution window's part of the chart engine installed.
  frmChart* BindChartWindows() {
    RegisterChartWindow();
    InstallChartDisplay();
    DValuesHintShownFlag = true;
    Bind(fChart);
    fChart->FormLoad();
    Bind(fSampleInfo);
    ControlEventsEnabled = true;
    return fChart;
  }

  // The calibration typed into the sample-information window, left with OK: 200 kV, a
  // camera length of 1000 mm and detector pixels of 100 microns (254 pixels per inch).
  void CalibrateInSampleWindow() {
    MenuItem(w, "mnuEditSampleInfo")->trigger();
    ASSERT_NE(fSampleInfo, nullptr);
    fSampleInfo->TxtE0->setText("200");
    fSampleInfo->TxtL->setText("1000");
    fSampleInfo->TxtPixelSize->setText("100");
    fSampleInfo->CmdOKSample->click();
  }
};

TEST_F(RadialWindowsTest, MenuIntegratesAndRefinesTheCentre) {
  OpenRingPattern();
  w->VScrollPosX->setValue(1312);  // the view 2.7 pixels right of the ring's centre
  w->VScrollPosY->setValue(1265);  // and 2 pixels above it
  ASSERT_DOUBLE_EQ(CentreX, 131.2);
  QAction* menu = MenuItem(w, "mnuProcessRadial");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isEnabled());
  menu->trigger();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_TRUE(GrossExistFlag);
  EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreX, kTrueCentre, 1.0);
  EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreY, kTrueCentre, 1.0);
  EXPECT_NEAR(PeakR, kRing, 3);  // on the ring's flat top, 6 channels wide
  EXPECT_GT(Gross(kRing), 200);
  // The refined view is shown in the position controls, and the window works again.
  EXPECT_EQ(w->VScrollPosX->value(), static_cast<int>(std::floor(ScrollStepsPerPixel * CentreX)));
  EXPECT_TRUE(w->isEnabled());
  EXPECT_FALSE(IntegrationInProgress);
  EXPECT_FALSE(PreprocessingOnly);
}

// A larger pattern with five rings on a falling background, Poisson counts and a beam stop
// whose arm reaches the right edge, opened from the File menu with the view 30 pixels above
// its centre: "Calculate &Distribution" walks the centre back to within a pixel.
TEST_F(RadialWindowsTest, MenuRefinesTheCentreOfABeamStopPatternFromThirtyPixelsOff) {
  constexpr int side = 768;
  const double cx = 390.6, cy = 371.2, scale = side / 350.0;
  const double rings[][2] = {{52.0, 1.00}, {60.0, 0.52}, {85.0, 0.36}, {99.8, 0.40}, {104.2, 0.12}};
  std::mt19937 rng(7);
  std::vector<Bytes> rows(side, Bytes(side, 0));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double col = x + 1, row = y + 1, r = std::hypot(col - cx, row - cy);
      double v = 60 * std::exp(-r / (70 * scale)) + 12;
      for (const auto& g : rings) v += 150 * g[1] * std::exp(-0.5 * std::pow((r - g[0] * scale) / 2.5, 2));
      if (r < 15 * scale || (col > cx && std::fabs(row - cy + 0.2 * (col - cx)) < 5 * scale)) v = 5;
      rows[y][x] = static_cast<unsigned char>(std::min(255, std::poisson_distribution<int>(v)(rng)));
    }
  OpenFromFileMenu(Write("beamstop.bmp", MakeBmp(side, side, rows, IdentityPalette())));
  w->VScrollPosX->setValue(static_cast<int>(std::lround(ScrollStepsPerPixel * cx)));
  w->VScrollPosY->setValue(static_cast<int>(std::lround(ScrollStepsPerPixel * (cy - 30))));
  ASSERT_NEAR(CentreY, cy - 30, 0.1);
  // The reference circle a few screen pixels off the middle of the view.
  w->HScrollCXA->setValue(3);
  w->VScrollCYA->setValue(-2);
  MenuItem(w, "mnuProcessRadial")->trigger();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_TRUE(GrossExistFlag);
  const PictureInfo& p = CurrentPictureInfo;
  EXPECT_NEAR(p.IntegrationCentreX, cx, 1.0);
  EXPECT_NEAR(p.IntegrationCentreY, cy, 1.0);
  // The boxes "Centr_X pixels" and "Centr_Y pixels" show the refined centre that was used, to
  // a tenth of a pixel, with the view and the reference circle on it.
  auto tenth = [](double v) { return NumText(std::round(v * 10) / 10); };
  EXPECT_EQ(w->PicPosX->text().toStdString(), tenth(p.IntegrationCentreX));
  EXPECT_EQ(w->PicPosY->text().toStdString(), tenth(p.IntegrationCentreY));
  EXPECT_DOUBLE_EQ(CentreY, p.IntegrationCentreY);
  EXPECT_EQ(w->VScrollPosY->value(), static_cast<int>(std::floor(ScrollStepsPerPixel * CentreY)));
  EXPECT_EQ(w->HScrollCXA->value(), 0);
  EXPECT_EQ(w->VScrollCYA->value(), 0);
  double rx = 0, ry = 0;
  ReferenceCentreInPicture(rx, ry);
  EXPECT_NEAR(rx, p.IntegrationCentreX, 1e-9);
  EXPECT_NEAR(ry, p.IntegrationCentreY, 1e-9);
  EXPECT_FALSE(IntegrationInProgress);
}

// An 8-bit picture of 640 x 480 whose rings are ellipses of axis ratio 1.05 (the ellipse not
// set), about a centre 127 pixels from the picture's middle, with Poisson counts, opened from
// the File menu: "Calculate &Distribution" from the view the opened picture has ends within a
// pixel of the rings' centre without a word (through the peak and valley pick on the chart
// where the distribution about the start has no distinct maximum), and the centre boxes show
// it. A picture of noise alone keeps its start and says in one message that no point-symmetric
// pattern was found and what to do, the centre left where it was. (The refinement once moved an elliptical pattern's centre 8 to 35
// pixels off, and named channels 4 and 2, which the program had chosen, as a pick to mend.)
TEST_F(RadialWindowsTest, MenuRefinesAnEllipticalPatternFarFromTheMiddleOrKeepsTheStartAndSaysSo) {
  frmChart* chart = BindChartWindows();
  constexpr int width = 640, height = 480;
  const double cx = 203.3, cy = 288.6, ratio = 1.05, alpha = 0.5;
  const double radii[] = {40, 58, 75, 92, 110, 130, 150};
  std::mt19937 rng(3);
  auto picture = [&] {
    std::vector<Bytes> rows(height, Bytes(width, 0));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const double dx = x + 1 - cx, dy = y + 1 - cy;
        const double u = std::cos(alpha) * dx + std::sin(alpha) * dy, v = -std::sin(alpha) * dx + std::cos(alpha) * dy;
        const double r = std::sqrt(u * u / ratio + v * v * ratio);
        double m = 20 + 60 * std::exp(-r / 80);
        for (double r0 : radii) m += 100 * std::exp(-0.5 * std::pow((r - r0) / 1.5, 2));
        rows[y][x] = static_cast<unsigned char>(std::min(255, std::poisson_distribution<int>(m)(rng)));
      }
    return rows;
  };
  // Where the distribution about the start has no distinct maximum the pick opens on the chart:
  // the user double-clicks the highest channel and a valley 8 to 20 channels inside it (or,
  // where that fails the checks, any peak above its valley) and clicks "Refine center".
  auto pickIfAsked = [&] {
    if (!PBSelectionActive) return;
    EXPECT_TRUE(chart->FrmPB->isVisibleTo(chart));
    long peak = 20;
    for (long k = 20; k <= 0.8 * Rdim; ++k)
      if (Gross(k) > Gross(peak)) peak = k;
    long valley = peak - 8;
    for (long k = peak - 20; k <= peak - 8; ++k)
      if (Gross(k) < Gross(valley)) valley = k;
    bool cancel = false;
    emit chart->Chart()->PointActivated(1, static_cast<int>(peak), 0, cancel);
    emit chart->Chart()->PointActivated(1, static_cast<int>(valley), 0, cancel);
    ASSERT_TRUE(chart->CmdRefine->isEnabled()) << peak << " over " << valley;
    QTest::mouseClick(chart->CmdRefine, Qt::LeftButton);
  };
  OpenFromFileMenu(Write("ellipses.bmp", MakeBmp(width, height, picture(), IdentityPalette())));
  ASSERT_GT(std::hypot(CentreX - cx, CentreY - cy), 120);
  MenuItem(w, "mnuProcessRadial")->trigger();
  pickIfAsked();
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_FALSE(PBSelectionActive);
  const PictureInfo& p = CurrentPictureInfo;
  EXPECT_LT(std::hypot(p.IntegrationCentreX - cx, p.IntegrationCentreY - cy), 1.0)
      << p.IntegrationCentreX << ", " << p.IntegrationCentreY;
  EXPECT_EQ(w->PicPosX->text().toStdString(), NumText(std::round(p.IntegrationCentreX * 10) / 10));
  EXPECT_EQ(w->PicPosY->text().toStdString(), NumText(std::round(p.IntegrationCentreY * 10) / 10));
  EXPECT_TRUE(w->isEnabled());

  // Noise alone, started from the view the opened picture has.
  std::mt19937 noise(5);
  std::vector<Bytes> flat(height, Bytes(width, 0));
  for (Bytes& row : flat)
    for (unsigned char& v : row) v = static_cast<unsigned char>(std::poisson_distribution<int>(20)(noise));
  OpenFromFileMenu(Write("noise.bmp", MakeBmp(width, height, flat, IdentityPalette())));
  const double startX = CentreX, startY = CentreY;
  const std::string told = "The centre was not refined: no pattern was found on the picture that is point-symmetric";
  plat.AnswerMsgBox(MsgResult::OK, told);
  MenuItem(w, "mnuProcessRadial")->trigger();
  pickIfAsked();
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_NE(plat.messages[0].find(told), std::string::npos);
  EXPECT_NE(plat.messages[0].find("The centre was left where it was (" + FormatNumber(p.IntegrationCentreX, "0.0") +
                                  " , " + FormatNumber(p.IntegrationCentreY, "0.0") + ")"),
            std::string::npos)
      << plat.messages[0];
  EXPECT_EQ(plat.messages[0].find("channel"), std::string::npos);
  EXPECT_LT(std::hypot(p.IntegrationCentreX - startX, p.IntegrationCentreY - startY), 0.5);
  EXPECT_TRUE(w->isEnabled());

  // The same started near the picture's left edge, typed into the centre boxes: the message
  // says where the start lies.
  plat.messages.clear();
  w->PicPosX->setText("20.0");
  w->PicPosY->setText("240.0");
  const std::string nearTheEdge = "The centre was not refined: it lies near the edge of the picture (20.0 , 240.0)";
  plat.AnswerMsgBox(MsgResult::OK, nearTheEdge);
  MenuItem(w, "mnuProcessRadial")->trigger();
  pickIfAsked();
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_NE(plat.messages[0].find("The centre was left where it was"), std::string::npos) << plat.messages[0];
  EXPECT_NEAR(p.IntegrationCentreX, 20, 0.05);
  EXPECT_NEAR(p.IntegrationCentreY, 240, 0.05);
  EXPECT_TRUE(w->isEnabled());
}

// The picture as an uncompressed 16-bit TIFF, written row by row.
std::string WriteLargeRingTiff(const LargeRingPicture& picture, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  auto u16 = [&](uint32_t v) { out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8 & 0xFF)); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  const uint32_t n = static_cast<uint32_t>(picture.Size), entries = 8, pixelsAt = 8 + 2 + entries * 12 + 4;
  out.write("II", 2);
  u16(42), u32(8), u16(entries);
  // Width, height, 16 bits, no compression, black is zero, one strip of all rows.
  for (const auto& [tag, type, value] : {std::tuple{256u, 4u, n}, {257u, 4u, n}, {258u, 3u, 16u}, {259u, 3u, 1u},
                                         {262u, 3u, 1u}, {273u, 4u, pixelsAt}, {278u, 4u, n}, {279u, 4u, n * n * 2}})
    u16(tag), u16(type), u32(1), u32(value);
  u32(0);
  std::vector<char> row(static_cast<size_t>(n) * 2);
  for (int r = 1; r <= picture.Size; ++r) {
    for (int c = 1; c <= picture.Size; ++c) {
      const uint16_t v = picture.Count(r, c);
      row[static_cast<size_t>(c - 1) * 2] = static_cast<char>(v & 0xFF);
      row[static_cast<size_t>(c - 1) * 2 + 1] = static_cast<char>(v >> 8);
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  return path;
}

// A 6144 x 6144 16-bit picture at a long camera length (LargeRingPicture: six sharp rings
// from 480 to 2400 pixels), opened from the File menu and calibrated in the
// sample-information window (200 kV, 1000 mm, 100 micron pixels). A click on "Calculate
// distribution" with the view where the opened picture puts it, on the picture's middle 11
// pixels off the rings' centre, ends within a pixel of the centre without a word and the
// centre boxes show it; a second click stays there; so does a click with the rings' centre
// typed into the centre boxes. "Refine Center" of the distribution window with the peak and
// the valley picked on the chart of a distribution integrated 20 pixels off reaches the
// centre too.
TEST_F(RadialWindowsTest, LargePictureIsRefinedToTheCentreOnEveryRoad) {
  const LargeRingPicture picture(6144);
  frmChart* chart = BindChartWindows();
  OpenFromFileMenu(WriteLargeRingTiff(picture, TempDir() + "large_rings.tif"));
  std::filesystem::remove(TempDir() + "large_rings.tif");
  CalibrateInSampleWindow();
  const PictureInfo& p = CurrentPictureInfo;
  ASSERT_NEAR(CentreX, (picture.Size + 1) / 2.0, 1);
  auto within = [&](const char* road) {
    SCOPED_TRACE(road);
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    plat.messages.clear();
    EXPECT_FALSE(PBSelectionActive);
    EXPECT_LT(std::hypot(p.IntegrationCentreX - picture.CentreX, p.IntegrationCentreY - picture.CentreY), 1.0)
        << p.IntegrationCentreX << ", " << p.IntegrationCentreY;
    EXPECT_EQ(w->PicPosX->text().toStdString(), NumText(std::round(p.IntegrationCentreX * 10) / 10));
    EXPECT_EQ(w->PicPosY->text().toStdString(), NumText(std::round(p.IntegrationCentreY * 10) / 10));
    EXPECT_TRUE(w->isEnabled());
  };
  QTest::mouseClick(w->CmdCalcDistr, Qt::LeftButton);
  within("from the view the picture opened with");
  QTest::mouseClick(w->CmdCalcDistr, Qt::LeftButton);
  within("once more");
  w->PicPosX->setText(QString::number(picture.CentreX, 'f', 1));
  w->PicPosY->setText(QString::number(picture.CentreY, 'f', 1));
  ASSERT_NEAR(CentreY, picture.CentreY, 0.25);
  QTest::mouseClick(w->CmdCalcDistr, Qt::LeftButton);
  within("from the rings' centre typed into the boxes");

  // The pick: the highest channel of the smeared distribution near the first ring, and the
  // lowest one 8 to 20 channels inside it.
  w->PicPosX->setText(QString::number(picture.CentreX + 20, 'f', 1));
  MenuItem(w, "mnuProcessDirstibutionWithoutCenter")->trigger();
  ASSERT_GT(p.IntegrationCentreX - picture.CentreX, 19);
  int peak = 440, valley = 0;
  for (int n = 440; n <= 520; ++n)
    if (Gross(n) > Gross(peak)) peak = n;
  valley = peak - 8;
  for (int n = peak - 20; n <= peak - 8; ++n)
    if (Gross(n) < Gross(valley)) valley = n;
  chart->MenuEntry("mnuProcessRefine")->trigger();
  bool cancel = false;
  emit chart->Chart()->PointActivated(1, peak, 0, cancel);
  emit chart->Chart()->PointActivated(1, valley, 0, cancel);
  ASSERT_TRUE(chart->CmdRefine->isEnabled());
  QTest::mouseClick(chart->CmdRefine, Qt::LeftButton);
  within("Refine Center from the peak and valley picked 20 pixels off");
}

TEST_F(RadialWindowsTest, ButtonWithoutAPictureRefuses) {
  plat.AnswerMsgBox(MsgResult::OK, "There is no active Picture in the Project. First load one!");
  w->CmdCalcDistr->click();
  EXPECT_FALSE(GrossExistFlag);
}

TEST_F(RadialWindowsTest, CalibratedDistributionIsDrawnOverQ) {
  frmChart* chart = BindChartWindows();
  OpenRingPattern();
  CalibrateInSampleWindow();
  const auto& info = CurrentPictureInfo;
  ASSERT_TRUE(info.ResolutionGiven && info.ExperimentalInfo.CameraLengthValidFlag && info.ExperimentalInfo.E0ValidFlag);
  ASSERT_FLOAT_EQ(info.ScannerResolution, 254);

  MenuItem(w, "mnuProcessRadial")->trigger();
  EXPECT_TRUE(plat.messages.empty());
  ASSERT_TRUE(GrossExistFlag);
  EXPECT_EQ(ChartXUnit, 2);
  EXPECT_TRUE(QAxisValidFlag);
  const double llambda = info.ExperimentalInfo.Llambda, lambda = info.ExperimentalInfo.LambdaA;
  EXPECT_NEAR(R_to_QConst, 1595.9290680236131 / (254 * llambda), 1e-12);
  // The gross distribution is the first curve: X in column 1, one row per channel.
  QtChartControl* c = chart->Chart();
  ASSERT_GE(c->RowCount(), Rdim);
  EXPECT_EQ(c->LabelOfColumn(1), "Gross");
  for (int channel : {1, kRing, static_cast<int>(Rdim)})
    EXPECT_NEAR(c->Data(channel, 1), Q1pernmfromRpixel(llambda, 254.0f, channel, lambda), 1e-9) << channel;
  EXPECT_GT(c->Data(kRing, 1), c->Data(1, 1));
  // The sample-information window shows the factor.
  EXPECT_EQ(fSampleInfo->TxtQCalibrationConstant->text().toStdString(), FormatNumber(R_to_QConst, "##0.00000"));
}

// A calibration by the camera constant alone has no camera length: the Q axis needs none,
// and the angle axis takes the length from the constant and the wavelength, once known.
TEST_F(RadialWindowsTest, CalcQWithTheCameraConstantAlone) {
  frmChart* chart = BindChartWindows();
  Rdim = 10;
  RautoMax = 0;
  auto& info = CurrentPictureInfo;
  info.ScannerResolution = 254;
  info.ExperimentalInfo.Llambda = 25;
  info.ExperimentalInfo.CameraLength = 0;
  info.ExperimentalInfo.LambdaA = 0;
  QAxisValidFlag = false;
  ErrorOccurred = false;
  chart->Calc_Q();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_TRUE(QAxisValidFlag);
  EXPECT_EQ(RautoMax, 10);
  EXPECT_EQ(QAxis.UBound(), 10);
  EXPECT_NEAR(QAxis(10), Q1pernmfromRpixel(25, 254, 10, 0), 1e-12);
  EXPECT_GT(QAxis(10), 0);
  EXPECT_EQ(TwoThetaAxis(10), 0.0f) << "no wavelength, no angle";
  info.ExperimentalInfo.LambdaA = 0.025;  // L = 25 / 0.025 = 1000 mm
  chart->Calc_Q();
  EXPECT_NEAR(TwoThetaAxis(10), 2000 * std::atan(25.4 * 10 / (2 * 1000 * 254.0)), 1e-4);

  // Without a resolution the axes are only cleared, silently.
  info.ScannerResolution = 0;
  info.ExperimentalInfo.CameraLength = 500;
  QAxisValidFlag = true;
  ErrorOccurred = false;
  chart->Calc_Q();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_FALSE(QAxisValidFlag);
}

TEST_F(RadialWindowsTest, WithoutRefinementTheViewCentreIsIntegrated) {
  OpenRingPattern();
  w->VScrollPosX->setValue(1312);
  QAction* menu = MenuItem(w, "mnuProcessDirstibutionWithoutCenter");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->text(), "Calculate Distribution without Refinement of Center (DANGEROUS)");
  ASSERT_TRUE(menu->isEnabled());
  menu->trigger();
  EXPECT_TRUE(GrossExistFlag);
  EXPECT_FALSE(RefineCenterFlag);
  EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreX, kTrueCentre + 2.7, 0.2);  // not moved to the ring's centre
  // The distribution is final: it carries the real deviations, not a fill of 1. Channels on
  // the ring's edges mix ring and background (grey 250 and 10); flat ones keep the floor 1.
  int mixed = 0;
  for (int channel = kRing - 6; channel <= kRing + 6; ++channel)
    if (GrossSigma(channel) > 20) ++mixed;
  EXPECT_GE(mixed, 2) << "the ring's edges scatter";
  EXPECT_EQ(GrossSigma(kRing + 30), 1.0);
  for (int channel = 1; channel <= Rdim; ++channel) ASSERT_GE(GrossSigma(channel), 1.0) << channel;
}

TEST_F(RadialWindowsTest, RefineCenterPicksPeakAndValleyOnTheChart) {
  frmChart* chart = BindChartWindows();
  OpenRingPattern();
  w->VScrollPosX->setValue(1312);  // the view 2.7 pixels right of the ring's centre
  w->VScrollPosY->setValue(1265);  // and 2 pixels above it
  MenuItem(w, "mnuProcessDirstibutionWithoutCenter")->trigger();
  ASSERT_TRUE(GrossExistFlag);
  const double before = CurrentPictureInfo.IntegrationCentreX;

  QAction* refine = chart->MenuEntry("mnuProcessRefine");
  ASSERT_TRUE(refine->isEnabled());  // a picture is loaded and no schematic shown
  refine->trigger();
  EXPECT_TRUE(PBSelectionActive);
  EXPECT_TRUE(chart->FrmPB->isVisibleTo(chart));
  EXPECT_FALSE(w->isEnabled());  // the pattern window waits for the pick
  EXPECT_FALSE(chart->CmdRefine->isEnabled());

  bool cancel = false;
  emit chart->Chart()->PointActivated(1, kRing, 0, cancel);        // the peak
  emit chart->Chart()->PointActivated(1, kRing - 30, 0, cancel);   // a valley inside the ring
  EXPECT_EQ(chart->TxtPeak->text().toInt(), kRing);
  EXPECT_EQ(chart->TxtValley->text().toInt(), kRing - 30);
  ASSERT_TRUE(chart->CmdRefine->isEnabled());
  chart->CmdRefine->click();
  EXPECT_FALSE(PBSelectionActive);
  EXPECT_FALSE(chart->FrmPB->isVisibleTo(chart));
  EXPECT_TRUE(w->isEnabled());
  EXPECT_NE(CurrentPictureInfo.IntegrationCentreX, before);
  EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreX, kTrueCentre, 1.0);
  EXPECT_NEAR(CurrentPictureInfo.IntegrationCentreY, kTrueCentre, 1.0);
}

TEST_F(RadialWindowsTest, WithoutADistinctMaximumThePickOpensOnTheChart) {
  frmChart* chart = BindChartWindows();
  OpenFromFileMenu(WriteRingBmp(std::vector<Bytes>(kSide, Bytes(kSide, 10))));  // a flat pattern
  MenuItem(w, "mnuProcessRadial")->trigger();
  EXPECT_TRUE(PBSelectionActive);
  EXPECT_TRUE(chart->FrmPB->isVisibleTo(chart));
  EXPECT_EQ(PBIndex, 0);
  EXPECT_TRUE(chart->TxtPeak->text().isEmpty());
  // The frame's Cancel gives the windows back and leaves the centre alone.
  const double centre = CurrentPictureInfo.IntegrationCentreX;
  chart->CmdCancelRefine->click();
  EXPECT_FALSE(PBSelectionActive);
  EXPECT_FALSE(chart->FrmPB->isVisibleTo(chart));
  EXPECT_TRUE(w->isEnabled());
  EXPECT_EQ(CurrentPictureInfo.IntegrationCentreX, centre);
}

TEST_F(RadialWindowsTest, RingCommandsOfTheChartMenuDrawTheirCurves) {
  frmChart* chart = BindChartWindows();
  OpenRingPattern();
  MenuItem(w, "mnuProcessRadial")->trigger();
  ASSERT_TRUE(GrossExistFlag);
  QtChartControl* c = chart->Chart();
  const auto labels = [c] {
    std::vector<std::string> l;
    for (int k = 1; 2 * k <= c->ColumnCount(); ++k) l.push_back(c->LabelOfColumn(2 * k - 1));
    return l;
  };
  const double centreX = CurrentPictureInfo.IntegrationCentreX;

  QAction* maxOfRing = chart->MenuEntry("mnuProcessMaxOfRing");
  ASSERT_TRUE(maxOfRing->isEnabled());
  maxOfRing->trigger();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_TRUE(MaxOfRingExistFlag && ShowMaxOfRingFlag);
  EXPECT_EQ(MaxOfRing(kRing), 250);
  EXPECT_EQ(MaxOfRing(kRing + 20), 10);
  EXPECT_EQ(CurrentPictureInfo.IntegrationCentreX, centreX);
  EXPECT_EQ(labels().size(), 2u);
  EXPECT_TRUE(chart->MenuEntry("mnuDistributionMaxOfRing")->isEnabled());
  EXPECT_FALSE(IntegrationInProgress);

  chart->MenuEntry("mnuProcessMinOfRing")->trigger();
  EXPECT_EQ(MinOfRing(kRing + 20), 10);
  chart->MenuEntry("mnuProcessGrossAboveAverage")->trigger();
  EXPECT_TRUE(GrossAboveAverageExistFlag);
  EXPECT_EQ(GrossAboveAverage(kRing + 20), 10);
  EXPECT_EQ(labels().size(), 4u);

  // A flat background of 10 everywhere: the corrected pattern keeps the ring above it.
  BKGFitted.ReDim(1, Rdim);
  BKGFitted.Fill(10);
  BKGExists = true;
  chart->RefreshChartMenus();
  QAction* correct = chart->MenuEntry("mnuProcessCorrectPAtternForBKG");
  ASSERT_TRUE(correct->isEnabled());
  plat.CancelFile();  // the rendering of the corrected pattern is not saved
  correct->trigger();
  EXPECT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
  EXPECT_TRUE(CurrentPictureInfo.BKGCorrectedFlag);
  QAction* fromCorrected = chart->MenuEntry("mnuProcessRecalculateGrossFromCorrected");
  ASSERT_TRUE(fromCorrected->isEnabled());
  fromCorrected->trigger();
  EXPECT_TRUE(GrossFromCorrectedExistFlag && ShowGrossFromCorrected);
  EXPECT_EQ(GrossFromCorrected(kRing + 20), 0);
  EXPECT_EQ(GrossFromCorrected(kRing), 240);
  EXPECT_EQ(labels().size(), 5u);

  chart->MenuEntry("mnuProcessConvertToGrossIntegral")->trigger();
  EXPECT_TRUE(GrossIntegralExistFlag && GrossFromCorrectedIntegralExistFlag);

  chart->MenuEntry("mnuProcessReMapToPolar")->trigger();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_TRUE(PolarExistFlag);
  EXPECT_EQ(PolarMap(kRing, 0), 240);
  EXPECT_EQ(PolarMap(kRing + 20, 90), 0);

  // Four sectors from 0 degrees; the copy into a compare memory needs the calibration, and
  // refused it leaves no sectors, as before the command.
  plat.AnswerInput(std::string("4"), "Select number of sectors");
  plat.AnswerInput(std::string("0"), "Select starting angle");
  plat.AnswerInput(std::string("1"), "which Sector to Show");
  plat.AnswerMsgBox(MsgResult::OK, "First you must fill in Scanner Resolution");
  chart->MenuEntry("mnuProcessShowSectors")->trigger();
  EXPECT_EQ(NumberOfSectors, 0);
  EXPECT_EQ(NCompareMemories, 0);
  EXPECT_EQ(plat.PendingAnswers(), 0u);

  // Texts generated about the ends of what a number can hold, with a comma or a point, and the
  // decimal reader's own faults, answered to the questions: each one the reader refuses is
  // refused in words naming the question and why, and asked again; the question cancelled
  // leaves no sectors. The words expected: the question named, then why.
  const auto refusal = [](const std::string& text, const std::string& question) {
    const std::string size = NumberRangeFault(text);
    return "'" + text + "' is not taken for \"" + question + (size.empty() ? "\": incorrect character" : "\": " + size);
  };
  std::vector<std::string> refusedTexts;
  for (const std::string& text : DecimalBoxTexts())
    if (!text.empty() && !DecimalReading(text)) refusedTexts.push_back(text);
  ASSERT_GT(refusedTexts.size(), 200u);

  // The angular maximum: a channel out of range refused, then the question cancelled.
  plat.AnswerInput(std::string("4"), "Select number of sectors");
  plat.AnswerInput(std::string("1"), "Select Channel number for the Peak-maximum");
  plat.AnswerMsgBox(MsgResult::OK, "Illegal value for index to show. Please Re-select!");
  for (const std::string& text : refusedTexts) {
    plat.AnswerInput(text, "Select Channel number for the Peak-maximum");
    plat.AnswerMsgBox(MsgResult::OK, "'" + text +
                                         "' is not taken for \"Select Channel number for the Peak-maximum you want to "
                                         "follow around the circle [");
  }
  plat.AnswerInput(std::nullopt, "Select Channel number for the Peak-maximum");
  chart->MenuEntry("mnuProcessPolarAngularMax")->trigger();
  EXPECT_EQ(NumberOfSectors, 0);
  EXPECT_EQ(plat.PendingAnswers(), 0u);

  // The number of sectors and the starting angle alike; an empty answer asks for a number.
  for (const std::string& text : refusedTexts) {
    plat.AnswerInput(text, "Select number of sectors");
    plat.AnswerMsgBox(MsgResult::OK, refusal(text, "Select number of sectors (as a divisor of 360)"));
  }
  plat.AnswerInput(std::string("4"), "Select number of sectors");
  plat.AnswerInput(std::string(""), "Select starting angle");
  plat.AnswerMsgBox(MsgResult::OK, "Please type a number");
  for (const std::string& text : refusedTexts) {
    plat.AnswerInput(text, "Select starting angle");
    plat.AnswerMsgBox(MsgResult::OK, refusal(text, "Select starting angle"));
  }
  plat.AnswerInput(std::nullopt, "Select starting angle");
  chart->MenuEntry("menuProcessSectorPattern")->trigger();
  EXPECT_EQ(NumberOfSectors, 0);
  EXPECT_EQ(plat.PendingAnswers(), 0u);

  // The second of four sectors coloured on the pattern.
  plat.AnswerInput(std::string("4"), "Select number of sectors");
  plat.AnswerInput(std::string("0"), "Select starting angle");
  plat.AnswerInput(std::string("2"), "which Sector to Color [1-4]");
  chart->MenuEntry("menuProcessSectorPattern")->trigger();
  EXPECT_EQ(NumberOfSectors, 4);
  EXPECT_EQ(SectorToShow, 2);
  EXPECT_EQ(plat.PendingAnswers(), 0u);

  // A new distribution voids the grid and its sectors.
  MenuItem(w, "mnuProcessRadial")->trigger();
  EXPECT_FALSE(PolarExistFlag);
  EXPECT_EQ(NumberOfSectors, 0);
}

// A 16-bit TIFF's working copy is deleted once shown: correcting its pattern for the
// background shows the measured pattern again, rendered anew, and leaves the commands that
// follow the correction enabled, with no message and no copy left on the disk.
TEST_F(RadialWindowsTest, CorrectingATiffPatternForTheBackgroundShowsItsPattern) {
  frmChart* chart = BindChartWindows();
  TiffSpec s;
  s.width = s.height = kSide;
  s.bits = 16;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double r = std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0);
      s.values.push_back(static_cast<uint32_t>(std::lround(1000 + 30000 * std::exp(-0.5 * std::pow((r - kRing) / 2.5, 2)))));
    }
  OpenFromFileMenu(Write("ring.tif", MakeTiff(s)));
  const std::string copy = CurrentPictureInfo.FileForDisplay.FullPathNameAndExt;
  ASSERT_FALSE(std::filesystem::exists(copy));
  const QImage measured = w->Picture1->Rendering();
  ASSERT_FALSE(measured.isNull());
  MenuItem(w, "mnuProcessRadial")->trigger();
  ASSERT_TRUE(GrossExistFlag);
  BKGFitted.ReDim(1, Rdim);
  BKGFitted.Fill(500);
  BKGExists = true;
  chart->RefreshChartMenus();
  plat.messages.clear();
  plat.CancelFile();  // the rendering of the corrected pattern is not saved
  chart->MenuEntry("mnuProcessCorrectPAtternForBKG")->trigger();
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  EXPECT_TRUE(CurrentPictureInfo.BKGCorrectedFlag);
  EXPECT_EQ(w->Picture1->Rendering(), measured);
  EXPECT_FALSE(std::filesystem::exists(copy));
  QAction* fromCorrected = chart->MenuEntry("mnuProcessRecalculateGrossFromCorrected");
  ASSERT_TRUE(fromCorrected->isEnabled());
  fromCorrected->trigger();
  EXPECT_TRUE(GrossFromCorrectedExistFlag);
}

// The angular peak file of a well-centred pattern: every sector's maximum lies on the typed
// channel, and every sector is a record of the file, from the distribution window's menu.
TEST_F(RadialWindowsTest, AngularPeakFileOfAWellCentredPatternKeepsEverySector) {
  frmChart* chart = BindChartWindows();
  std::vector<Bytes> rows(kSide, Bytes(kSide, 10));
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double r = std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0);
      rows[y][x] = static_cast<uint8_t>(std::lround(10 + 200 * std::exp(-0.5 * std::pow((r - kRing) / 2.5, 2))));
    }
  OpenFromFileMenu(WriteRingBmp(rows));
  MenuItem(w, "mnuProcessRadial")->trigger();
  ASSERT_TRUE(GrossExistFlag);
  // A flat background below the floor of the pattern: the corrected pattern keeps a floor.
  BKGFitted.ReDim(1, Rdim);
  BKGFitted.Fill(5);
  BKGExists = true;
  chart->RefreshChartMenus();
  plat.CancelFile();  // the rendering of the corrected pattern is not saved
  chart->MenuEntry("mnuProcessCorrectPAtternForBKG")->trigger();
  chart->MenuEntry("mnuProcessRecalculateGrossFromCorrected")->trigger();
  chart->MenuEntry("mnuProcessReMapToPolar")->trigger();
  ASSERT_TRUE(PolarExistFlag);
  plat.messages.clear();

  Drive_distribution.clear();
  Path_distribution = TempDir();
  const std::string file = TempDir() + "angular.dat";
  plat.AnswerInput(std::string("4"), "Select number of sectors");
  plat.AnswerInput(std::to_string(kRing), "Select Channel number for the Peak-maximum");
  plat.AnswerFile(file, 2, "Save as ... ");
  chart->MenuEntry("mnuProcessPolarAngularMax")->trigger();
  EXPECT_EQ(plat.messages.size(), 2u) << "the two questions only: no sector is left out";
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in.good());
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "4\r") << "every sector is kept";
  int records = 0;
  while (std::getline(in, line)) {
    const double position = std::stod(line.substr(line.find(',') + 1));
    EXPECT_NEAR(position, kRing, 0.5) << line;
    ++records;
  }
  EXPECT_EQ(records, 4);
}

// A pattern corrected for a background at or above its floor holds no counts beside its ring,
// and less than none: the maximum of each sector is fitted to the logarithm of the channels
// with counts, a sector with fewer than three of them is left out in words, and no program
// error stands between the user and the file, whatever the floor, the background and the
// ring's width.
TEST_F(RadialWindowsTest, AngularPeakOfAPatternCorrectedDownToItsFloorFitsTheChannelsWithCounts) {
  frmChart* chart = BindChartWindows();
  Drive_distribution.clear();
  Path_distribution = TempDir();
  const std::string file = TempDir() + "angular.dat";
  for (const double floor : {0.0, 10.0})
    for (const double width : {1.5, 2.5, 4.0})
      for (const double background : {floor - 0.5, floor, floor + 0.5, floor + 3, 60.0}) {
        SCOPED_TRACE("floor " + std::to_string(floor) + ", ring width " + std::to_string(width) + ", background " +
                     std::to_string(background));
        std::vector<Bytes> rows(kSide, Bytes(kSide, static_cast<uint8_t>(floor)));
        for (int y = 0; y < kSide; ++y)
          for (int x = 0; x < kSide; ++x) {
            const double r = std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0);
            rows[y][x] =
                static_cast<uint8_t>(std::lround(floor + 200 * std::exp(-0.5 * std::pow((r - kRing) / width, 2))));
          }
        OpenFromFileMenu(WriteRingBmp(rows));
        MenuItem(w, "mnuProcessRadial")->trigger();
        ASSERT_TRUE(GrossExistFlag);
        BKGFitted.ReDim(1, Rdim);
        BKGFitted.Fill(background);
        BKGExists = true;
        chart->RefreshChartMenus();
        plat.CancelFile();  // the rendering of the corrected pattern is not saved
        chart->MenuEntry("mnuProcessCorrectPAtternForBKG")->trigger();
        chart->MenuEntry("mnuProcessRecalculateGrossFromCorrected")->trigger();
        chart->MenuEntry("mnuProcessReMapToPolar")->trigger();
        ASSERT_TRUE(PolarExistFlag);
        plat.messages.clear();
        std::filesystem::remove(file);

        plat.AnswerInput(std::string("4"), "Select number of sectors");
        plat.AnswerInput(std::to_string(kRing), "Select Channel number for the Peak-maximum");
        plat.AnswerFile(file, 2, "Save as ... ");
        chart->MenuEntry("mnuProcessPolarAngularMax")->trigger();
        for (const std::string& m : plat.messages) EXPECT_EQ(m.find("Inform Program Developer"), std::string::npos) << m;
        // The ring stands 200 above the floor: every sector keeps channels with counts about it.
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in.good());
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "4\r");
        int records = 0;
        while (std::getline(in, line)) {
          EXPECT_NEAR(std::stod(line.substr(line.find(',') + 1)), kRing, 0.5) << line;
          ++records;
        }
        EXPECT_EQ(records, 4);
        EXPECT_EQ(plat.PendingAnswers(), 0u);
      }
}

// A channel where the corrected pattern holds no counts in any sector, beside its ring: no sector
// has channels enough to fit, and the words say so rather than that the fits found no maximum;
// no file is written.
TEST_F(RadialWindowsTest, AngularPeakWhereNoSectorHoldsCountsSaysSo) {
  frmChart* chart = BindChartWindows();
  Drive_distribution.clear();
  Path_distribution = TempDir();
  std::vector<Bytes> rows(kSide, Bytes(kSide, 0));
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double r = std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0);
      rows[y][x] = static_cast<uint8_t>(std::lround(200 * std::exp(-0.5 * std::pow((r - kRing) / 1.5, 2))));
    }
  OpenFromFileMenu(WriteRingBmp(rows));
  MenuItem(w, "mnuProcessRadial")->trigger();
  ASSERT_TRUE(GrossExistFlag);
  BKGFitted.ReDim(1, Rdim);
  BKGFitted.Fill(3);
  BKGExists = true;
  chart->RefreshChartMenus();
  plat.CancelFile();
  chart->MenuEntry("mnuProcessCorrectPAtternForBKG")->trigger();
  chart->MenuEntry("mnuProcessRecalculateGrossFromCorrected")->trigger();
  chart->MenuEntry("mnuProcessReMapToPolar")->trigger();
  ASSERT_TRUE(PolarExistFlag);
  plat.messages.clear();
  const int channel = kRing / 2;
  const std::string words = "Fewer than three channels near channel " + std::to_string(channel) +
                            " hold counts in sector(s) 1, 2, 3, 4: no angular peak file was written. Choose the "
                            "channel of a peak.";
  plat.AnswerInput(std::string("4"), "Select number of sectors");
  plat.AnswerInput(std::to_string(channel), "Select Channel number for the Peak-maximum");
  plat.AnswerMsgBox(MsgResult::OK, words);
  chart->MenuEntry("mnuProcessPolarAngularMax")->trigger();
  ASSERT_FALSE(plat.messages.empty());
  EXPECT_EQ(plat.messages.back(), words);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
}

// A sector command that ends without its job (its question "change the present sectors?"
// cancelled, the question of the sector or the channel cancelled after new sectors were
// asked, the copy into a compare memory refused, the angular file not saved) leaves the
// sectors as it found them: their number, angles and distributions, the sector chosen.
TEST_F(RadialWindowsTest, SectorCommandsEndedWithoutTheirJobLeaveTheSectors) {
  frmChart* chart = BindChartWindows();
  std::vector<Bytes> rows(kSide, Bytes(kSide, 10));
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double r = std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0);
      rows[y][x] = static_cast<uint8_t>(std::lround(10 + 200 * std::exp(-0.5 * std::pow((r - kRing) / 2.5, 2))));
    }
  OpenFromFileMenu(WriteRingBmp(rows));
  MenuItem(w, "mnuProcessRadial")->trigger();
  ASSERT_TRUE(GrossExistFlag);
  BKGFitted.ReDim(1, Rdim);
  BKGFitted.Fill(5);
  BKGExists = true;
  chart->RefreshChartMenus();
  plat.CancelFile();  // the rendering of the corrected pattern is not saved
  chart->MenuEntry("mnuProcessCorrectPAtternForBKG")->trigger();
  chart->MenuEntry("mnuProcessRecalculateGrossFromCorrected")->trigger();
  chart->MenuEntry("mnuProcessReMapToPolar")->trigger();
  ASSERT_TRUE(PolarExistFlag);
  // Four sectors and the third chosen, by the colouring of a sector.
  plat.AnswerInput(std::string("4"), "Select number of sectors");
  plat.AnswerInput(std::string("0"), "Select starting angle");
  plat.AnswerInput(std::string("3"), "which Sector to Color [1-4]");
  chart->MenuEntry("menuProcessSectorPattern")->trigger();
  ASSERT_EQ(NumberOfSectors, 4);
  ASSERT_EQ(SectorToShow, 3);
  const auto sectors = [] {
    std::vector<double> v{double(NumberOfSectors), SectorWidth,      SectorStartAngle,
                          SectorEndAngle,          double(SectorToShow), double(NCompareMemories)};
    for (const VbArray2<double>* a : {&SectorDistr}) v.insert(v.end(), a->Data(), a->Data() + a->Rows() * a->Cols());
    for (long i = SectorTotalPoints.LBound(); i <= SectorTotalPoints.UBound(); ++i) v.push_back(SectorTotalPoints(i));
    return v;
  };
  const std::vector<double> before = sectors();

  const char* const question = "Sectors exist. Do you want to change the present sectors?";
  const auto anew = [&](bool withStart) {
    plat.AnswerMsgBox(MsgResult::Yes, question);
    plat.AnswerInput(std::string("6"), "Select number of sectors");
    if (withStart) plat.AnswerInput(std::string("30"), "Select starting angle");
  };
  const struct {
    const char* name;
    const char* command;
    std::function<void()> answers;
  } cases[] = {
      {"angular maximum, its question cancelled", "mnuProcessPolarAngularMax",
       [&] { plat.AnswerMsgBox(MsgResult::Cancel, question); }},
      {"angular maximum, new sectors and the channel cancelled", "mnuProcessPolarAngularMax",
       [&] {
         anew(false);
         plat.AnswerInput(std::nullopt, "Select Channel number for the Peak-maximum");
       }},
      {"angular maximum, new sectors and no file saved", "mnuProcessPolarAngularMax",
       [&] {
         anew(false);
         plat.AnswerInput(std::to_string(kRing), "Select Channel number for the Peak-maximum");
         plat.CancelFile();
       }},
      {"sector shown, its question cancelled", "mnuProcessShowSectors",
       [&] { plat.AnswerMsgBox(MsgResult::Cancel, question); }},
      {"sector shown, new sectors and the sector cancelled", "mnuProcessShowSectors",
       [&] {
         anew(true);
         plat.AnswerInput(std::nullopt, "which Sector to Show");
       }},
      {"sector shown, new sectors and the copy refused", "mnuProcessShowSectors",
       [&] {
         anew(true);
         plat.AnswerInput(std::string("2"), "which Sector to Show");
         plat.AnswerMsgBox(MsgResult::OK, "First you must fill in Scanner Resolution");
       }},
      {"sector coloured, its question cancelled", "menuProcessSectorPattern",
       [&] { plat.AnswerMsgBox(MsgResult::Cancel, question); }},
      {"sector coloured, new sectors and the sector cancelled", "menuProcessSectorPattern",
       [&] {
         anew(true);
         plat.AnswerInput(std::nullopt, "which Sector to Color");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.answers();
    chart->MenuEntry(c.command)->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_TRUE(sectors() == before) << "the sectors changed";
  }
}

TEST_F(RadialWindowsTest, KeepCentreIsOneSwitchInBothWindows) {
  frmChart* chart = BindChartWindows();
  OpenRingPattern();
  QAction* inChart = chart->MenuEntry("mnuFileKeepCenter");
  QAction* inPattern = MenuItem(w, "mnuFileKeepCenter");
  ASSERT_TRUE(inPattern->isEnabled());
  KeepCenterFlag = false;
  inChart->trigger();
  EXPECT_TRUE(KeepCenterFlag);
  EXPECT_TRUE(inChart->isChecked());
  EXPECT_TRUE(inPattern->isChecked());
  inPattern->trigger();
  EXPECT_FALSE(KeepCenterFlag);
  EXPECT_FALSE(inChart->isChecked());
  EXPECT_FALSE(inPattern->isChecked());
}

TEST_F(RadialWindowsTest, TheFirstGraphEndsTheCorrelationReadOut) {
  CorrelationModeActive = true;
  EXPECT_TRUE(PeakValleyMode);  // one flag
  ShowGraphAfterIntegration = true;
  FirstGraphNew();
  EXPECT_FALSE(CorrelationModeActive);
}

}  // namespace
}  // namespace qv::test
