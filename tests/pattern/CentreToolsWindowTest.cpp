// The pattern window's centre and distortion controls, its mouse modes and the correlation
// cursor, driven on an opened ring pattern.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "chart/ChartWindows.h"
#include "chart/DistributionWindowLogic.h"
#include "chart/frmChart.h"
#include "common/NumberText.h"
#include "pattern/CentreEllipse.h"
#include "pattern/CursorReadout.h"
#include "pattern/FrmSAED.h"
#include "pattern/GreyHistogram.h"
#include "pattern/PatternMouse.h"
#include "pattern/PatternRendering.h"
#include "pattern/PatternTools.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/PatternWindows.h"
#include "pattern/QtPatternMouse.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/Selections.h"
#include "pattern/frmCursor.h"
#include "radial/RadialHooks.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"

namespace qv::test {
namespace {

class CentreToolsWindowTest : public PatternWindowTest {
 protected:
  void SetUp() override {
    KeepCenterFlag = false;
    OverlayReferenceCircleFlag = true;
    SelectionFlags = {};
    CursorActiveFlags = {};
    CorrelationModeActive = false;
    JumpToCenterOfGravityFlag = RefineCenterWithMirrorSpotFlag = false;
    DarkLineSelectedFlag = BrightLineSelectedFlag = MarkBrightLineFlag = false;
    PatternWindowTest::SetUp();
    InstallPatternCentreTools(w);
    // A ring about the middle (128.5, 128.5), and a spot of four pixels, columns 180 and 181 and
  // rows 100 and 101, centred on the picture position (180.5, 100.5).
    std::vector<Bytes> rows = RingRows();
    for (int y = 99; y <= 100; ++y)
      for (int x = 179; x <= 180; ++x) rows[y][x] = 200;
    OpenFromFileMenu(WriteRingBmp(rows));
    // The controls for the shift of the reference circle, which a new project hides, shown
    // from the Overlay menu.
    QAction* shift = MenuItem(w, "mnuOverlayShiftReferenceCircle");
    ASSERT_NE(shift, nullptr);
    if (!shift->isChecked()) shift->trigger();
    ASSERT_TRUE(w->ChkFixRefCircle->isEnabled());
  }
  // The window's hooks would create a new window for the next test.
  void ResetHooks() override {
    fCursor = nullptr;
    RadialHooks = {};
    PatternToolsHooks = {};
    HistogramHooks = {};
    PatternRenderingHooks = {};
    SelectionFlags = {};
    CursorActiveFlags = {};
    CorrelationModeActive = false;
    KeepCenterFlag = false;
  }
  // The pure red pixels of the picture box as it shows: the reference circle's.
  int RedPixels() const {
    w->Picture1->update();
    const QImage shown = w->Picture1->grab().toImage();
    int n = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QColor c = shown.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++n;
      }
    return n;
  }
  // Box point of a picture point.
  QPointF Box(double x, double y) {
    double u = 0, v = 0;
    PictureToBox(x, y, u, v);
    return {u, v};
  }
  // The Process menu opened: its entries take their states.
  void OpenProcessMenu() { emit MenuItem(w, "mnuProcess")->menu()->aboutToShow(); }
  void Click(QPointF at, int shift = 0) {
    w->Picture1->MouseDown(1, shift, at.x(), at.y());
    w->Picture1->MouseUp(1, shift, at.x(), at.y());
  }
  PictureInfo& p = CurrentPictureInfo;
};

TEST_F(CentreToolsWindowTest, FixCenterAndBackToLastCenter) {
  // The picture opens with the view on its middle; moved 10.5 pixels right, the reference
  // circle stays in the box's middle.
  ASSERT_DOUBLE_EQ(CentreX, 128.5);
  ASSERT_DOUBLE_EQ(CentreY, 128.5);
  w->VScrollPosX->setValue(w->VScrollPosX->value() + 105);
  ASSERT_DOUBLE_EQ(CentreX, 139);
  w->CmdFixCenter->click();
  EXPECT_DOUBLE_EQ(p.CentreX, 139);
  EXPECT_DOUBLE_EQ(p.CentreY, 128.5);
  double rx = 0, ry = 0;
  ReferenceCentreInPicture(rx, ry);
  EXPECT_NEAR(p.IntegrationCentreX, rx, 1e-9);
  EXPECT_NEAR(p.IntegrationCentreY, ry, 1e-9);
  // The integration road fixes the centre through the same button.
  ASSERT_TRUE(RadialHooks.FixCenter);
  EXPECT_TRUE(RadialHooks.FixCenter());

  w->VScrollPosX->setValue(500);
  w->VScrollPosY->setValue(700);
  ASSERT_DOUBLE_EQ(CentreX, 50);
  w->CmdBackToLAstCenter->click();
  EXPECT_DOUBLE_EQ(CentreX, 139);
  EXPECT_DOUBLE_EQ(CentreY, 128.5);
  EXPECT_EQ(w->PicPosX->text(), "139");
  EXPECT_EQ(w->PicPosY->text(), "128.5");
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(CentreToolsWindowTest, EllipseControlsAndKeepCenter) {
  w->HScrollExcentricity->setValue(300);
  EXPECT_DOUBLE_EQ(p.NumEcc, 0.3);
  EXPECT_TRUE(p.EllipseFlag);
  EXPECT_EQ(w->TextExc->text(), "0.300");
  w->HScrollalfa0->setValue(900);
  EXPECT_NEAR(p.EllipseAlpha, M_PI / 2, 1e-12);
  EXPECT_EQ(w->TextEps->text(), "90");
  w->CmdRestoreCircle->click();
  EXPECT_EQ(p.NumEcc, 0);
  EXPECT_EQ(w->HScrollExcentricity->value(), 0);
  EXPECT_EQ(w->HScrollalfa0->value(), 0);
  // The ellipse of a project arrives through InitEllipsis.
  p.NumEcc = 0.125;
  p.EllipseAlpha = -M_PI / 6;
  ASSERT_TRUE(SAEDHooks.InitEllipsis);
  SAEDHooks.InitEllipsis();
  EXPECT_EQ(w->HScrollExcentricity->value(), 125);
  EXPECT_EQ(w->TextExc->text(), "0.125");
  EXPECT_EQ(w->HScrollalfa0->value(), 3300);
  EXPECT_DOUBLE_EQ(p.NumEcc, 0.125);  // filling the controls changes nothing

  // The radius bar and box of the reference circle.
  w->VScrollRad->setValue(1000);
  EXPECT_DOUBLE_EQ(RefCircleRadius, 100);
  EXPECT_EQ(w->Rad->text().toDouble(), std::floor(100 / Magnification * 10) / 10);

  QAction* keep = MenuItem(w, "mnuFileKeepCenter");
  keep->trigger();
  EXPECT_TRUE(KeepCenterFlag);
  EXPECT_TRUE(keep->isChecked());
  keep->trigger();
  EXPECT_FALSE(KeepCenterFlag);
}

TEST_F(CentreToolsWindowTest, DetermineEllipticalDistortionOnTheRing) {
  // The reference circle laid on the ring (radius 80), its centre two pixels off.
  w->VScrollPosX->setValue(w->VScrollPosX->value() + 20);
  w->VScrollRad->setValue(static_cast<int>(80 * Magnification * 10));
  ASSERT_NEAR(RefCircleRadius / Magnification, 80, 0.1);
  OpenProcessMenu();
  QAction* item = MenuItem(w, "mnuProcessEllipticalDistortion");
  ASSERT_TRUE(item);
  ASSERT_TRUE(item->isEnabled());
  // The round ring's traced points scatter: the distortion they suggest is named, not taken.
  plat.AnswerMsgBox(MsgResult::OK, "The elliptical distortion found (eccentricity 0.0");
  item->trigger();
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_NE(plat.messages[0].find("so the ring is taken as a circle (eccentricity 0)"), std::string::npos);
  // The ring about the picture's middle (128 as shown) lies about 128.5 in the integration's
  // measure, where column c is at x = c.
  EXPECT_NEAR(p.IntegrationCentreX, 128.5, 0.2);
  EXPECT_NEAR(p.IntegrationCentreY, 128.5, 0.2);
  EXPECT_GT(p.EllipseRatio, 0.995);
  EXPECT_NEAR(RefCircleRadius / Magnification, 80, 0.5);
  EXPECT_EQ(w->HScrollExcentricity->value(), static_cast<int>(std::lround(p.NumEcc * 1000)));
  // The reference circle now stands on the centre found, the view is placed on it, and the
  // boxes "Centr_X pixels" and "Centr_Y pixels" show it.
  EXPECT_TRUE(ReferenceCircleOnCentre());
  EXPECT_DOUBLE_EQ(CentreX, p.IntegrationCentreX);
  EXPECT_DOUBLE_EQ(DisplayCentreX, DisplayWidthPx / 2);
  EXPECT_EQ(w->PicPosX->text().toStdString(), NumText(std::round(p.IntegrationCentreX * 10) / 10));
  EXPECT_EQ(w->PicPosY->text().toStdString(), NumText(std::round(p.IntegrationCentreY * 10) / 10));
  // The ring is round: no distortion is made up from the scatter of its traced points.
  EXPECT_EQ(p.NumEcc, 0);
  EXPECT_FALSE(p.EllipseFlag);
  // The reference circle stays drawn, also after a load that was not done.
  EXPECT_GT(RedPixels(), 100);
  plat.CancelFile();
  MenuItem(w, "mnuFileLoadInto")->trigger();
  EXPECT_GT(RedPixels(), 100);
}

TEST_F(CentreToolsWindowTest, FixReferenceCircleOnlyOnTheFixedCentre) {
  plat.AnswerMsgBox(MsgResult::OK, "Fix center before checking this CheckBox!");
  w->ChkFixRefCircle->click();
  EXPECT_FALSE(w->ChkFixRefCircle->isChecked());
  EXPECT_FALSE(FixRefCircleFlag);
  w->CmdFixCenter->click();
  w->ChkFixRefCircle->click();
  EXPECT_TRUE(w->ChkFixRefCircle->isChecked());
  EXPECT_TRUE(FixRefCircleFlag);
}

TEST_F(CentreToolsWindowTest, CorrelationCursorReadsOutThePattern) {
  QAction* start = MenuItem(w, "mnuCorrelationStart");
  ASSERT_TRUE(start);
  OpenProcessMenu();
  ASSERT_TRUE(start->isEnabled());
  plat.AnswerMsgBox(MsgResult::OK, "Please calibrate the image first!");
  start->trigger();
  EXPECT_FALSE(CorrelationModeActive);

  p.ResolutionGiven = true;
  p.ScannerResolution = 254;  // 0.1 mm per pixel
  p.ExperimentalInfo.CameraLengthValidFlag = true;
  p.ExperimentalInfo.Llambda = 20;
  p.ExperimentalInfo.LambdaA = 0.025079;
  p.IntegrationCentreX = p.IntegrationCentreY = 128.5;
  start->trigger();
  ASSERT_TRUE(CorrelationModeActive);
  EXPECT_TRUE(CursorActiveFlags[0]);
  ASSERT_TRUE(fCursor);
  EXPECT_TRUE(fCursor->IsShown());
  EXPECT_FALSE(w->CmdFixCenter->isEnabled());
  EXPECT_FALSE(w->VScrollRad->isEnabled());
  EXPECT_TRUE(w->Picture1->isEnabled());
  // The ellipse controls refuse while the cursor is on.
  plat.AnswerMsgBox(MsgResult::OK, "Correlation Stop");
  w->HScrollExcentricity->setValue(400);
  EXPECT_EQ(p.NumEcc, 0);
  EXPECT_EQ(w->HScrollExcentricity->value(), 0);
  // So do the integrations of the Process menu, as the button "Calculate distribution" is
  // off: the cursor keeps its mode and its picture box.
  for (const char* entry : {"mnuProcessRadial", "mnuProcessDirstibutionWithoutCenter"}) {
    plat.AnswerMsgBox(MsgResult::OK, "Correlation Stop");
    MenuItem(w, entry)->trigger();
    EXPECT_TRUE(CorrelationModeActive) << entry;
    EXPECT_TRUE(w->Picture1->isEnabled()) << entry;
    EXPECT_FALSE(GrossExistFlag) << entry;
  }

  // The pointer on the ring, 80 pixels right of the centre: radius and spacing.
  w->Picture1->MouseMove(0, 0, Box(208.5, 128.5).x(), Box(208.5, 128.5).y());
  EXPECT_EQ(fCursor->TxtR->text(), "80.0");
  EXPECT_EQ(fCursor->Txtd->text(), "2.5000");  // 20 mm·Å / 8 mm
  EXPECT_EQ(fCursor->TxtPixI->text(), "250");

  // Point 1 on the spot, jumping to its centre of gravity; point 2 a quarter turn on.
  JumpToCenterOfGravityFlag = true;
  Click(Box(181.4, 101.2));
  EXPECT_NEAR(CursorPoints[0].Readout.FileX, 180.5, 1e-9);
  EXPECT_NEAR(CursorPoints[0].Readout.FileY, 100.5, 1e-9);
  EXPECT_FALSE(fCursor->TxtX[0]->text().isEmpty());
  JumpToCenterOfGravityFlag = false;
  Click(Box(128.5 + 28, 128.5 + 52), 1);
  ASSERT_TRUE(CursorGeometryValid);
  EXPECT_NEAR(std::fabs(CursorGeometry.Angle12), 90, 1e-6);
  EXPECT_EQ(fCursor->LblPoint12Angle->text().toDouble(), CursorGeometry.Angle12 > 0 ? 90 : -90);

  // The two points span the lattice of the mask generator.
  const size_t before = static_cast<size_t>(p.MaskCountB);
  MenuItem(fCursor, "mnuCursorCopyToMaskGenerator")->trigger();
  const auto lattice = SpotLattice(CursorPoints[0].Readout.FileX, CursorPoints[0].Readout.FileY,
                                   CursorPoints[1].Readout.FileX, CursorPoints[1].Readout.FileY, 128.5, 128.5, 10, kSide,
                                   kSide);
  ASSERT_GT(lattice.size(), 4u);
  EXPECT_EQ(static_cast<size_t>(p.MaskCountB), before + lattice.size());
  EXPECT_NEAR(p.MaskPartsB(p.MaskCountB).Radius, SpotMaskRadiusInPixels(), 1e-12);
  EXPECT_GT(SpotMaskRadiusInPixels(), 0);
  EXPECT_TRUE(SelectionFlags[kCircleSelected]);

  OpenProcessMenu();
  EXPECT_FALSE(start->isEnabled());
  MenuItem(w, "mnuCorrelationStop")->trigger();
  EXPECT_FALSE(CorrelationModeActive);
  EXPECT_FALSE(CursorActiveFlags[0]);
  EXPECT_TRUE(w->CmdFixCenter->isEnabled());
  EXPECT_FALSE(w->Picture1->isEnabled());
  EXPECT_EQ(fCursor, nullptr);  // unloaded
}

// The cursor's spot and mirror spot refine the centre: while the cursor picks points the view
// stays, the cross-hair moves and the stored centre waits; when the cursor stops, the refined
// centre is fixed, the view is placed on it and the centre boxes show it.
TEST_F(CentreToolsWindowTest, TheCentreRefinedByTheCursorIsShownWhenTheCursorStops) {
  p.ResolutionGiven = true;
  p.ScannerResolution = 254;
  p.ExperimentalInfo.CameraLengthValidFlag = true;
  p.ExperimentalInfo.Llambda = 20;
  w->VScrollPosX->setValue(1300);  // the view centre (130, 128.5), the reference circle on it
  OpenProcessMenu();
  MenuItem(w, "mnuCorrelationStart")->trigger();
  ASSERT_TRUE(CorrelationModeActive);
  RefineCenterWithMirrorSpotFlag = true;
  // The spot's centre of gravity is (180.5, 100.5); its mirror through (130, 128.5) lies on
  // the flat background and stays where the pick put it.
  const double storedX = p.IntegrationCentreX;
  Click(Box(181.3, 101.1));
  EXPECT_NEAR(CursorRefinedCentreX, (180.5 + 260 - 181.3) / 2, 1e-6);
  EXPECT_NEAR(CursorRefinedCentreY, (100.5 + 257 - 101.1) / 2, 1e-6);
  EXPECT_EQ(p.IntegrationCentreX, storedX);
  EXPECT_DOUBLE_EQ(CentreX, 130);
  MenuItem(w, "mnuCorrelationStop")->trigger();
  EXPECT_NEAR(p.IntegrationCentreX, (180.5 + 260 - 181.3) / 2, 1e-6);
  EXPECT_NEAR(p.IntegrationCentreY, (100.5 + 257 - 101.1) / 2, 1e-6);
  EXPECT_DOUBLE_EQ(CentreX, p.IntegrationCentreX);
  EXPECT_DOUBLE_EQ(CentreY, p.IntegrationCentreY);
  EXPECT_TRUE(ReferenceCircleOnCentre());
  EXPECT_EQ(w->PicPosX->text(), "129.6");
  EXPECT_EQ(w->PicPosY->text(), "128.2");
  // It is the last fixed centre now.
  w->VScrollPosX->setValue(500);
  w->CmdBackToLAstCenter->click();
  EXPECT_DOUBLE_EQ(CentreX, p.IntegrationCentreX);
  EXPECT_EQ(w->PicPosX->text(), "129.6");
}

TEST_F(CentreToolsWindowTest, ClosingTheCursorWindowStopsTheCursor) {
  p.ScannerResolution = 254;
  p.ExperimentalInfo.Llambda = 20;
  OpenProcessMenu();
  MenuItem(w, "mnuCorrelationStart")->trigger();
  ASSERT_TRUE(fCursor);
  ASSERT_TRUE(fCursor->Unload());
  EXPECT_FALSE(CorrelationModeActive);
  EXPECT_FALSE(CursorActiveFlags[0]);
  EXPECT_TRUE(MenuItem(w, "mnuCorrelationStart")->isEnabled());
}

TEST_F(CentreToolsWindowTest, TheDistributionWindowStartsTheCursorAndReadsOutChartPoints) {
  p.ResolutionGiven = true;
  p.ScannerResolution = 254;
  p.ExperimentalInfo.CameraLengthValidFlag = true;
  p.ExperimentalInfo.Llambda = 20;
  Bind(fCursor);  // bound by the project reset: the distribution window's commands are in place
  ASSERT_TRUE(ChartMenuCommands["mnuCorrelationStart"]);
  ChartMenuCommands["mnuCorrelationStart"](0);
  ASSERT_TRUE(CorrelationModeActive);
  EXPECT_FALSE(CursorFromPatternFlag);
  ASSERT_TRUE(fCursor);
  EXPECT_TRUE(fCursor->IsShown());
  EXPECT_FALSE(w->CmdFixCenter->isEnabled());
  // A point of the chart: channel 40 is a radius of 4 mm, d = 5 Å.
  ASSERT_TRUE(ChartPickHooks.CursorReadout);
  ChartPickHooks.CursorReadout(40, "Gross");
  EXPECT_EQ(fCursor->TxtR->text(), "40");
  EXPECT_EQ(fCursor->Txtd->text(), "5.0000");
  EXPECT_EQ(fCursor->LblSource->text(), "Gross");
  EXPECT_DOUBLE_EQ(CursorRadius, 40);
  // "Show Equivalent" goes to the pattern; from there back to the chart.
  fCursor->CmdShowEqu->click();
  EXPECT_TRUE(CursorFromPatternFlag);
  fCursor->CmdShowEqu->click();
  EXPECT_FALSE(CursorFromPatternFlag);
  // Uncalibrated, the way back to the chart is refused.
  CursorFromPatternFlag = true;
  p.ResolutionGiven = false;
  plat.AnswerMsgBox(MsgResult::OK, "Radius (R = 40)is out of plotted range");
  fCursor->CmdShowEqu->click();
  EXPECT_TRUE(CursorFromPatternFlag);
  ChartMenuCommands["mnuCorrelationStop"](0);
  EXPECT_FALSE(CorrelationModeActive);
  EXPECT_TRUE(w->CmdFixCenter->isEnabled());
}

TEST_F(CentreToolsWindowTest, RectangleSelectionAndKikuchiLinesWithTheMouse) {
  w->Picture1->setEnabled(true);
  // No mode: a left drag marks a dark Kikuchi line (pattern-file pixels with the view shift,
  // halves to even).
  ViewShiftX = 7;
  ViewShiftY = -3;
  const QPointF from = Box(20, 30), to = Box(60.5, 90.5);
  w->Picture1->MouseDown(1, 0, from.x() - 7 * Magnification, from.y() + 3 * Magnification);
  w->Picture1->MouseMove(1, 0, 50, 60);
  w->Picture1->MouseUp(1, 0, to.x() - 7 * Magnification, to.y() + 3 * Magnification);
  ViewShiftX = ViewShiftY = 0;
  EXPECT_TRUE(DarkLineSelectedFlag);
  EXPECT_EQ(DarkLineX1, 20);
  EXPECT_EQ(DarkLineY1, 30);
  EXPECT_EQ(DarkLineX2, 60);
  EXPECT_EQ(DarkLineY2, 90);

  // The rectangle mode: a drag from bottom right to top left selects the ordered rectangle.
  SelectionFlags[kRectangleMode] = true;
  const QPointF a = Box(150, 140), b = Box(100, 90);
  w->Picture1->MouseDown(1, 0, a.x(), a.y());
  EXPECT_FALSE(MenuItem(w, "mnuFileCrop")->isEnabled());
  w->Picture1->MouseMove(1, 0, (a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
  w->Picture1->MouseUp(1, 0, b.x(), b.y());
  EXPECT_TRUE(SelectionFlags[kRectangleSelected]);
  EXPECT_LT(ScreenSelection.StartX, ScreenSelection.EndX);
  EXPECT_EQ(SelectionLimits.XMin, 100);
  EXPECT_EQ(SelectionLimits.YMin, 90);
  EXPECT_EQ(SelectionLimits.XMax, 150);
  EXPECT_EQ(SelectionLimits.YMax, 140);
  EXPECT_TRUE(MenuItem(w, "mnuFileCrop")->isEnabled());
  EXPECT_EQ(DarkLineX1, 20);  // no line marking in a selection mode

  // The right button writes the measured vector into the manual label.
  // It measures from the reference circle's centre, on the picture's middle.
  const QPointF r = Box(128.5, 178.5);
  w->Picture1->MouseDown(2, 0, r.x(), r.y());
  auto* label = w->Picture1->findChild<QLabel*>("LblManual_0");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "R = 50.0 pixels");
}

}  // namespace
}  // namespace qv::test
