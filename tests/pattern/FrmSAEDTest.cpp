// The pattern window driven as a user would: a pattern opened from the File menu, zoom and
// pan through the boxes and scroll bars, the hints frame, the number check and what the
// picture box shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cmath>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "chart/QtChartControl.h"
#include "common/NumberText.h"
#include "pattern/FrmSAED.h"
#include "pattern/GreyHistogram.h"
#include "pattern/PatternRendering.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/PatternWindows.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/frmHistogram.h"
#include "state/OptionsState.h"
#include "state/ProjectState.h"

namespace qv::test {
namespace {

// The picture's middle, the ring's centre (column c's value at x = c), and a point of the
// ring at 45 degrees.
constexpr double kMiddle = (kSide + 1) / 2.0;
const double kRingX = kMiddle + kRing * std::sqrt(0.5), kRingY = kMiddle + kRing * std::sqrt(0.5);

class FrmSAEDTest : public PatternWindowTest {
 protected:
  // The numbers below are those of the classic pixel layout.
  ScopedLayoutScale classic_{1};

  void SetUp() override {
    OverlayReferenceCircleFlag = true;
    PatternWindowTest::SetUp();
  }
  void ResetHooks() override {
    HistogramHooks = {};
    PatternRenderingHooks = {};
    HintActiveFlag = false;
  }

  void OpenPattern() {
    OpenFromFileMenu(WriteRingBmp());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(w->Picture1->HasRendering());
  }

  // Grey of the painted picture box at a picture point.
  int GreyAt(const QImage& shot, double x, double y) {
    double u = 0, v = 0;
    PictureToBox(x, y, u, v);
    return qGray(shot.pixel(static_cast<int>(u), static_cast<int>(v)));
  }

};

TEST_F(FrmSAEDTest, OpenedPatternIsFittedAndPainted) {
  OpenPattern();
  // Layout for a 1024 x 768 main window: box 895 x 613, a square picture narrows it.
  EXPECT_DOUBLE_EQ(Magnification, 613.0 / kSide);
  EXPECT_DOUBLE_EQ(DefaultMagnification, Magnification);
  EXPECT_EQ(PictureWidthPx, 613);
  EXPECT_EQ(PictureHeightPx, 613);
  EXPECT_EQ(w->Picture1->width(), 613);
  EXPECT_EQ(w->FrPic->x(), 613);
  EXPECT_NEAR(VisibleWidth, kSide, 1e-9);
  EXPECT_DOUBLE_EQ(CentreX, kMiddle);
  EXPECT_DOUBLE_EQ(CentreY, kMiddle);
  EXPECT_DOUBLE_EQ(RefCircleRadius, 613 / 4.0);
  // The controls show the view.
  EXPECT_EQ(w->VScrollMag->value(), static_cast<int>(std::floor(Magnification * 1000 + 0.5)));
  EXPECT_EQ(w->VScrollMag->maximum(), 7000);
  EXPECT_EQ(w->PicPosX->text(), "128.5");
  EXPECT_EQ(w->VScrollPosX->maximum(), 10 * kSide);
  EXPECT_EQ(w->VScrollPosX->value(), 1285);
  EXPECT_TRUE(w->PicMag->isEnabled());
  EXPECT_FALSE(w->Picture1->isEnabled());
  EXPECT_TRUE(w->isEnabled());
  EXPECT_EQ(w->windowTitle().toStdString().find("Diffraction Pattern: ring_bmp"), w->windowTitle().toStdString().find("Diffraction"));

  // What the box shows: the ring bright, inside and the corners dark (points away from
  // the reference ellipse drawn over it).
  const QImage shot = w->Picture1->grab().toImage();
  EXPECT_GT(GreyAt(shot, kRingX, kRingY), 200);
  EXPECT_GT(GreyAt(shot, 2 * kMiddle - kRingX, kRingY), 200);
  EXPECT_LT(GreyAt(shot, kMiddle + 20, kMiddle + 30), 40);
  EXPECT_LT(GreyAt(shot, 20, 20), 40);
}

TEST_F(FrmSAEDTest, ZoomAndPanThroughBoxesAndBars) {
  OpenPattern();
  // Typed magnification: clamped, the box keeps the text, the bar follows.
  w->PicMag->setText("0.05");
  EXPECT_DOUBLE_EQ(Magnification, 0.1);
  EXPECT_EQ(w->VScrollMag->value(), 100);
  EXPECT_EQ(w->PicMag->text(), "0.05");
  w->PicMag->setText("9");
  EXPECT_DOUBLE_EQ(Magnification, 7);
  EXPECT_EQ(w->VScrollMag->value(), 7000);
  w->PicMag->setText("2,");
  EXPECT_DOUBLE_EQ(Magnification, 2);
  w->PicMag->setText("");
  EXPECT_DOUBLE_EQ(Magnification, 2);
  EXPECT_DOUBLE_EQ(VisibleWidth, 613 / 2.0);

  // A wrong character: beep, the message in the hints frame, then the lower limit.
  const int beeps = plat.beeps;
  w->PicMag->setText("2x");
  EXPECT_EQ(plat.beeps, beeps + 1);
  EXPECT_DOUBLE_EQ(Magnification, 0.1);
  EXPECT_EQ(w->Label1->text(), "Incorrect character. A positive number is anticipated");

  // The bar: M = value / 1000, the box shows it.
  w->VScrollMag->setValue(3000);
  EXPECT_DOUBLE_EQ(Magnification, 3);
  EXPECT_EQ(w->PicMag->text(), "3");

  // Typed centre: clamped to the picture, marks the project changed.
  ProjectChanged = false;
  w->PicPosX->setText("2000");
  EXPECT_DOUBLE_EQ(CentreX, kSide);
  EXPECT_EQ(w->VScrollPosX->value(), 10 * kSide);
  EXPECT_TRUE(ProjectChanged);
  // Scrolled centre: the box follows in tenths of a pixel.
  w->VScrollPosY->setValue(1005);
  EXPECT_DOUBLE_EQ(CentreY, 100.5);
  EXPECT_EQ(w->PicPosY->text(), "100.5");

  // The zoomed view shows the ring where the mapping puts it.
  w->VScrollPosX->setValue(1280);
  w->VScrollPosY->setValue(1280);
  const QImage shot = w->Picture1->grab().toImage();
  EXPECT_GT(GreyAt(shot, kRingX, kRingY), 200);
  EXPECT_LT(GreyAt(shot, kRingX - 10, kRingY - 10), 40);

  // Default magnification fits the picture again.
  w->CmdDefaultMag->click();
  EXPECT_DOUBLE_EQ(Magnification, std::nearbyint(DefaultMagnification * 1000) / 1000);
}

TEST_F(FrmSAEDTest, PanRepaintsFromTheRenderingInMemory) {
  OpenPattern();
  // The working file is gone (deleted once shown, or moved away): panning still paints.
  const QImage before = w->Picture1->Rendering();
  std::filesystem::remove(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt);
  w->VScrollMag->setValue(4000);
  w->VScrollPosX->setValue(1900);
  EXPECT_EQ(w->Picture1->Rendering().cacheKey(), before.cacheKey());
  const QImage shot = w->Picture1->grab().toImage();
  EXPECT_GT(GreyAt(shot, kRingX, kRingY), 200);
  // Beyond the picture's edge the box is black, not stale.
  double u = 0, v = 0;
  PictureToBox(kSide + 5, kSide / 2.0, u, v);
  ASSERT_LT(u, shot.width());
  EXPECT_EQ(qGray(shot.pixel(static_cast<int>(u), static_cast<int>(v))), 0);
}

TEST_F(FrmSAEDTest, LayoutAndTheLowResolutionMessage) {
  // Without the main frame the layout takes a 1024 x 768 main window.
  EXPECT_EQ(w->Picture1->width(), 1010 - 115);
  EXPECT_EQ(w->Picture1->height(), 648 - 35);
  EXPECT_EQ(w->FrPic->x(), 895);
  EXPECT_EQ(w->FrMag->geometry(), QRect(4, 285, 97, 94));
  EXPECT_EQ(w->windowTitle().left(5), "SAED ");
  SAEDScreenSize = [] { return QSize(800, 600); };
  plat.AnswerMsgBox(MsgResult::OK, "Unexpectedly low resolution: Width= 800 pixels  Height= 600 pixels");
  w->SetForm();
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(w->Picture1->width(), 895);
}

TEST_F(FrmSAEDTest, DefaultMagnificationWithoutPicture) {
  plat.AnswerMsgBox(MsgResult::OK, "There is no active Picture");
  w->CmdDefaultMag->click();
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0], "There is no active Picture in the Project. First load one!");
}

TEST_F(FrmSAEDTest, FixedReferenceCircleFollowsTheScrolledView) {
  OpenPattern();
  w->ChkFixRefCircle->setChecked(true);
  CurrentPictureInfo.IntegrationCentreX = kMiddle + 10;
  CurrentPictureInfo.IntegrationCentreY = kMiddle;
  const double r0 = RefCircleRadius, m0 = Magnification;
  w->VScrollMag->setValue(static_cast<int>(std::lround(2 * m0 * 1000)));
  EXPECT_NEAR(RefCircleRadius, r0 * Magnification / m0, 1e-9);
  EXPECT_NEAR(DisplayCentreX - DisplayWidthPx / 2, 10 * Magnification, 1e-9);
  EXPECT_EQ(w->HScrollCXA->value(), static_cast<int>(std::nearbyint(10 * Magnification)));
  EXPECT_EQ(w->lblRefCentrX->text().toStdString(), FormatNumber(DisplayCentreX, "####0.0"));
  // Typing a magnification leaves a fixed circle where it is on the screen.
  const double cx = DisplayCentreX;
  w->PicMag->setText("1");
  EXPECT_DOUBLE_EQ(DisplayCentreX, cx);
}

TEST_F(FrmSAEDTest, HintsFrameRules) {
  HintActiveFlag = true;
  OpenPattern();
  // The end of a load shows the next-step hint.
  EXPECT_TRUE(w->FrmWarn->isVisible());
  EXPECT_EQ(w->Label1->text().left(20), "Use menu 'Edit' 'Sel");
  // Hide Hints with the box unticked: hidden, hints stay on and come back on focus.
  w->Check1->setChecked(false);
  w->CmdHide->click();
  EXPECT_FALSE(w->FrmWarn->isVisible());
  EXPECT_TRUE(HintActiveFlag);
  w->GotFocusAction();
  EXPECT_TRUE(w->FrmWarn->isVisible());
  // With the box ticked hints go off and the Help entry is unticked.
  w->Check1->setChecked(true);
  w->CmdHide->click();
  EXPECT_FALSE(HintActiveFlag);
  EXPECT_FALSE(MenuItem(w, "mnuHelpHint")->isChecked());
  w->GotFocusAction();
  EXPECT_FALSE(w->FrmWarn->isVisible());
  EXPECT_TRUE(w->Check1->isChecked());

  // The number check shows its message even with hints off; every call hides it first.
  w->CheckPositiveNumberText("1.2.3");
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_TRUE(w->FrmWarn->isVisible());
  EXPECT_EQ(w->Label1->text(), "Incorrect character in a number (several decimal separators). Please correct");
  EXPECT_EQ(w->Label1->font().pointSize(), 10);
  EXPECT_DOUBLE_EQ(w->CheckPositiveNumberText("12,5"), 12.5);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_FALSE(w->FrmWarn->isVisible());
}

TEST_F(FrmSAEDTest, HintsFrameIsDraggedWithinTheWindow) {
  HintActiveFlag = true;
  w->ShowWindow();
  w->GotFocusAction();
  ASSERT_TRUE(w->FrmWarn->isVisible());
  // It opens wholly inside the window; a press and release without a move keeps it there.
  const QPoint start = w->FrmWarn->pos();
  EXPECT_TRUE(w->rect().contains(w->FrmWarn->geometry()));
  QTest::mousePress(w->Label1, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseRelease(w->Label1, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(w->FrmWarn->pos(), start);
  // Dragged beyond the left edge: at left 0.
  QTest::mousePress(w->FrmWarn, Qt::LeftButton, {}, QPoint(500, 5));
  QTest::mouseRelease(w->FrmWarn, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(w->FrmWarn->x(), 0);
  const int top = w->FrmWarn->y();
  // Dragged far right and down: its right and bottom edges on the window's.
  QTest::mousePress(w->FrmWarn, Qt::LeftButton, {}, QPoint(5, 5));
  QMouseEvent move(QEvent::MouseMove, QPointF(5005, 5), w->FrmWarn->mapToGlobal(QPointF(5005, 5)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w->FrmWarn, &move);
  EXPECT_EQ(w->FrmWarn->y(), top);  // the frame stays while the outline moves
  QTest::mouseRelease(w->FrmWarn, Qt::LeftButton, {}, QPoint(5005, 5005));
  EXPECT_EQ(w->FrmWarn->x() + w->FrmWarn->width(), w->width());
  EXPECT_EQ(w->FrmWarn->y() + w->FrmWarn->height(), w->height());
}

TEST_F(FrmSAEDTest, DisableAndEnableKeepThePictureBoxDisabled) {
  OpenPattern();
  ASSERT_TRUE(MenuItem(w, "mnuOverlay")->isEnabled());
  ASSERT_FALSE(MenuItem(w, "mnuShow")->isEnabled());  // no corrected pattern
  w->DisableSAED();
  EXPECT_FALSE(w->isEnabled());
  EXPECT_FALSE(MenuItem(w, "mnuFile")->isEnabled());
  EXPECT_FALSE(MenuItem(w, "mnuHelp")->isEnabled());
  w->EnableSAED();
  EXPECT_TRUE(w->isEnabled());
  EXPECT_TRUE(MenuItem(w, "mnuFile")->isEnabled());
  EXPECT_TRUE(MenuItem(w, "mnuOverlay")->isEnabled());
  EXPECT_FALSE(MenuItem(w, "mnuShow")->isEnabled());
  EXPECT_FALSE(w->Picture1->isEnabled());
}

TEST_F(FrmSAEDTest, OverlaysAndMouseEventsForLaterTools) {
  OpenPattern();
  int drawn = 0;
  w->Picture1->SetOverlay(300, [&](QPainter&) { ++drawn; });
  w->ReDrawSAED();
  w->Picture1->grab();
  EXPECT_EQ(drawn, 1);
  // The light repaint (typed zoom) leaves the other overlays off.
  w->PicMag->setText("2");
  w->Picture1->grab();
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(w->Picture1->PaintMode(), QtPatternPicture::Mode::Light);

  double gotX = -1, gotY = -1;
  int gotButton = 0;
  QObject::connect(w->Picture1, &QtPatternPicture::MouseDown, [&](int b, int, double x, double y) {
    gotButton = b;
    gotX = x;
    gotY = y;
  });
  w->Picture1->setEnabled(true);
  QTest::mousePress(w->Picture1, Qt::RightButton, {}, QPoint(30, 40));
  EXPECT_EQ(gotButton, 2);
  EXPECT_EQ(gotX, 30);
  EXPECT_EQ(gotY, 40);
}

TEST_F(FrmSAEDTest, ShowMenuSwitchesBetweenTheRenderings) {
  OpenPattern();
  // A corrected pattern rendered into a file the user names (inverted grey levels).
  CorrectedPixels = PatternPixels;
  for (float& v : CorrectedPixels.Vector()) v = 260 - v;
  CurrentPictureInfo.CorrectedPatternFlag = true;
  CurrentPictureInfo.PictureLoadedFlag = true;
  DisplayMinLevel = 0;
  DisplayMaxLevel = 255;
  plat.AnswerFile(TempDir() + "inverted.bmp", 2, "Save as");
  w->SaveBmpForCorrected();
  ASSERT_FALSE(ErrorOccurred);
  MenuItem(w, "mnuShowCorrected")->trigger();
  EXPECT_LT(GreyAt(w->Picture1->grab().toImage(), kRingX, kRingY), 40);
  EXPECT_FALSE(MenuItem(w, "mnuShowCorrected")->isEnabled());
  EXPECT_TRUE(MenuItem(w, "mnuShowOriginal")->isEnabled());

  // The measured rendering's file is gone: it is rendered again and shown.
  std::filesystem::remove(CurrentPictureInfo.FileForDisplay.FullPathNameAndExt);
  MenuItem(w, "mnuShowOriginal")->trigger();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_GT(GreyAt(w->Picture1->grab().toImage(), kRingX, kRingY), 200);
  EXPECT_TRUE(MenuItem(w, "mnuShowCorrected")->isEnabled());

  // The corrected rendering's file deleted: the message, and the picture stays.
  std::filesystem::remove(TempDir() + "inverted.bmp");
  plat.AnswerMsgBox(MsgResult::OK, "Error in mnuShowCorrected_Click: # 53");
  MenuItem(w, "mnuShowCorrected")->trigger();
  EXPECT_GT(GreyAt(w->Picture1->grab().toImage(), kRingX, kRingY), 200);
}

TEST_F(FrmSAEDTest, HistogramWindowFromTheEditMenu) {
  OpenPattern();
  MenuItem(w, "mnuEditHistogram")->trigger();
  auto* h = LoadedInstance<frmHistogram>();
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(ImageMinLevel, 10);
  EXPECT_EQ(ImageMaxLevel, 250);
  // One row per level up to 250; the chart shows the automatic X range.
  EXPECT_EQ(HistTomb.LBound(1), 10);
  EXPECT_EQ(HistTomb.UBound(1), 250);
  EXPECT_EQ(h->HistChart->Minimum(ChartAxisX), 10);
  EXPECT_EQ(h->HistChart->Maximum(ChartAxisX), 250);
  EXPECT_EQ(h->windowTitle().left(21), "Gray level histogram ");
  h->CmdHStretch->click();
  EXPECT_EQ(h->HistChart->Minimum(ChartAxisX), 70);
  EXPECT_EQ(h->HistChart->Maximum(ChartAxisX), 190);
  EXPECT_FALSE(HistXAuto);
  EXPECT_EQ(HistManualXRange, (std::array<int32_t, 2>{70, 190}));
  // The linear command renders between the chart's levels and repaints the window.
  h->CmdShowWithinShownLevels->click();
  EXPECT_EQ(DisplayMinLevel, 70);
  EXPECT_EQ(DisplayMaxLevel, 190);
  EXPECT_TRUE(h->CmdShowAll->isEnabled());
  const QImage shot = w->Picture1->grab().toImage();
  EXPECT_EQ(GreyAt(shot, kRingX, kRingY), 255);
  EXPECT_EQ(GreyAt(shot, 20, 20), 0);
  h->CmdShowAll->click();
  EXPECT_EQ(h->HistChart->Minimum(ChartAxisX), 10);
  EXPECT_TRUE(HistXAuto);

  // Equalised: the table's grey levels, the ring still the brightest.
  h->CmdEqualize->click();
  EXPECT_TRUE(CurrentPictureInfo.RescaleBmpFlag);
  EXPECT_FALSE(CurrentPictureInfo.LogDisplayFlag);
  const QImage equalised = w->Picture1->grab().toImage();
  EXPECT_GT(GreyAt(equalised, kRingX, kRingY), GreyAt(equalised, 20, 20));
  EXPECT_TRUE(h->isEnabled());
}

TEST_F(FrmSAEDTest, PalettedTiffCountsEveryPixelInTheHistogram) {
  // An 8-bit TIFF with a 16-bit grey palette (entry i = 257 i), its table applied.
  TiffSpec s;
  s.width = 32;
  s.height = 16;
  s.values = Ramp(s.width * s.height, 7);  // grey 0 first, 7 ... 255 spread over the rest
  s.values.back() = 255;
  s.palette = true;
  s.red.resize(256);
  for (int i = 0; i < 256; ++i) s.red[i] = static_cast<uint16_t>(257 * i);
  s.green = s.blue = s.red;
  applyLUT = true;
  OpenFromFileMenu(Write("paletted.tif", MakeTiff(s)));
  if (HasFatalFailure()) return;
  EXPECT_EQ(lutQuestions, 1);
  EXPECT_EQ(PatternPixels(16, 32), 65535);

  MenuItem(w, "mnuEditHistogram")->trigger();
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_TRUE(plat.messages.empty());
  long counted = 0;
  for (long k = HistCounts.LBound(); k <= HistCounts.UBound(); ++k) counted += HistCounts(k);
  EXPECT_EQ(counted, s.width * s.height);
  EXPECT_EQ(HistCounts(257 * 7), 2);  // grey 7: the second pixel and the 257th
  EXPECT_EQ(ImageMaxLevel, 65535);

  // The equalised rendering finds every value in its table: the brightest pixel is white.
  auto* h = LoadedInstance<frmHistogram>();
  ASSERT_NE(h, nullptr);
  h->CmdEqualize->click();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_TRUE(CurrentPictureInfo.RescaleBmpFlag);
  const QImage shot = w->Picture1->grab().toImage();
  EXPECT_EQ(GreyAt(shot, 32, 16), 254);
  EXPECT_LE(GreyAt(shot, 1, 1), 2);
}

TEST_F(FrmSAEDTest, UniformPatternDrawsNoHistogram) {
  OpenPattern();
  PatternPixels.Fill(9);
  plat.AnswerMsgBox(MsgResult::OK, "Invalid data in CalcHist");
  MenuItem(w, "mnuEditHistogram")->trigger();
  EXPECT_TRUE(ErrorOccurred);
  auto* h = LoadedInstance<frmHistogram>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->HistChart->RowCount(), 0);
}

// "Load Mask" of the pattern window with a file of 32767 rectangles, the most its 16-bit
// count can announce: the whole mask is taken and drawn. A file of 32768 is refused by name.
TEST_F(FrmSAEDTest, TheLargestMaskLoadsThroughTheMenu) {
  OpenFromFileMenu(WriteRingBmp());
  std::string text = "32767\r\n";
  for (int i = 1; i <= 32767; ++i)
    text += std::to_string(i % 200 + 1) + "\r\n2\r\n" + std::to_string(i / 200 + 1) + "\r\n1\r\n";
  text += "0\r\n";
  const std::string path = Write("full.msk", Bytes(text.begin(), text.end()));
  plat.AnswerFile(path, 1, "Open ... ");
  MenuItem(w, "mnuFileLoadMask")->trigger();
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  ASSERT_EQ(CurrentPictureInfo.MaskCountA, 32767);
  EXPECT_EQ(CurrentPictureInfo.MaskPartsA(32767).X, 32767 % 200 + 1);
  EXPECT_EQ(CurrentPictureInfo.MaskPartsA(32767).Y, 32767 / 200 + 1);
  EXPECT_EQ(CurrentPictureInfo.MaskCountB, 0);

  // One more is refused with the file and the limit; the mask in hand stays.
  text = "32768\r\n";
  for (int i = 1; i <= 32768; ++i) text += "5\r\n2\r\n5\r\n1\r\n";
  const std::string over = Write("over.msk", Bytes(text.begin(), text.end()));
  plat.AnswerFile(over, 1, "Open ... ");
  plat.AnswerMsgBox(MsgResult::OK, "The mask file " + over + " holds 32768 rectangles; a mask keeps at most 32767");
  MenuItem(w, "mnuFileLoadMask")->trigger();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_FALSE(plat.SawMessage("Type mismatch"));
  EXPECT_EQ(CurrentPictureInfo.MaskCountA, 32767);
}

}  // namespace
}  // namespace qv::test
