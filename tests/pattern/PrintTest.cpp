// The printed page: its header lines, the shown part of the pattern painted into the page
// (rendered offscreen, no printer needed), and the preview.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/QtShell.h"
#include "pattern/IndexCircles.h"
#include "pattern/PatternToolsFixture.h"
#include "pattern/PrintPage.h"
#include "pattern/QtPatternTools.h"
#include "state/DistributionState.h"

namespace qv::test {
namespace {

class PrintTest : public PatternToolsTest {
 protected:
  void SetUp() override {
    PatternToolsTest::SetUp();
    auto& info = CurrentPictureInfo;
    info.Size = {3000, 2000};
    info.ScannerResolution = 0;
    info.CentreX = 0;
    info.NumEcc = 0;
    FNameBmpOut = "/data/run/pattern7.bmp";
    View(1, 1500, 1000, 600, 400);
    DisplayWidthPx = 600;
    IndexLabelCount = 0;
  }
};

TEST_F(PrintTest, HeaderLines) {
  auto lines = PrintHeaderLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "pattern7.bmp");
  EXPECT_EQ(lines[1], "Original size : X = 3000 [pixels]      Y = 2000 [pixels]");
  auto& info = CurrentPictureInfo;
  info.ScannerResolution = 300;
  info.CentreX = 1500.25;
  info.CentreY = 999.5;
  lines = PrintHeaderLines();
  ASSERT_EQ(lines.size(), 3u);  // no eccentricity
  EXPECT_EQ(lines[1],
            "Original size : X = 3000 [pixels]      Y = 2000 [pixels]. With the specified pixel size it is : X = 254.0 "
            "[mm]      Y = 169.3 [mm]");
  EXPECT_EQ(lines[2].substr(0, 71), "Center is at : X = 1500.25 [pixels]      Y = 999.50 [pixels]. With the ");
  info.NumEcc = 0.05;
  info.EllipseAlpha = 3.14159265358979 / 4;
  lines = PrintHeaderLines();
  EXPECT_EQ(lines[3], "Numerical Eccentricity : 0.050    Orientation: 45.0 [degrees]");
  FNameBmpOut.clear();
  PatternTitle = "p7_tif";
  ExtReturned = "tif";
  EXPECT_EQ(PrintHeaderLines()[0], "p7.tif");
}

TEST_F(PrintTest, PageRendersOffscreenWithThePicture) {
  QImage rendering(3000, 2000, QImage::Format_Grayscale8);
  rendering.fill(100);
  QImage page(800, 700, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter p(&page);
    ShowInFixedSize(p, 150, 100, 15, false, rendering);
  }
  // The picture: 150 mm from 10 mm, below the header lines.
  const int x = static_cast<int>(60 * TwipsPerMm / 15), y = static_cast<int>(60 * TwipsPerMm / 15);
  EXPECT_EQ(qGray(page.pixel(x, y)), 100);
  bool text = false;
  for (int i = 35; i < 200 && !text; ++i)
    for (int j = 35; j < 60 && !text; ++j) text = qGray(page.pixel(i, j)) < 128;
  EXPECT_TRUE(text) << "header lines drawn";
  EXPECT_EQ(qGray(page.pixel(5, 5)), 255);
}

TEST_F(PrintTest, PreviewNeedsAPicture) {
  CurrentPictureInfo.BmpVersionReadyFlag = false;
  plat.AnswerMsgBox(MsgResult::OK, "No picture exists");
  mnuPreview_Click();
  plat.AnswerMsgBox(MsgResult::OK, "No picture exists");
  mnuFilePrint_Click();
  DestroyAllWindows();
}

}  // namespace
}  // namespace qv::test
