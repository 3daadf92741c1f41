// Pictures at the size limits, opened through the pattern window's File menu: the
// window's bars take them without a message, the widest and highest as well as pictures of
// a few pixels, which fit the box at a magnification beyond the bar's range.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "pattern/PatternWindowFixture.h"

namespace qv::test {
namespace {

class LargePictureWindowTest : public PatternWindowTest {};

TEST_F(LargePictureWindowTest, LargestAndSmallestPicturesOpenWithoutAMessage) {
  for (auto [width, height] : {std::pair{32764, 2}, {2, 32767}, {8000, 3}, {4, 2}, {16, 16}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    TiffSpec s;
    s.width = width;
    s.height = height;
    s.bits = 8;
    s.values = Ramp(width * height, 3);
    plat.messages.clear();
    OpenFromFileMenu(Write("large.tif", MakeTiff(s)));
    EXPECT_FALSE(ErrorOccurred);
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    EXPECT_EQ(CurrentPictureInfo.Size[0], width);
    EXPECT_EQ(CurrentPictureInfo.Size[1], height);
    // The position bars span the picture in whole steps.
    const int steps = ScrollStepsPerPixel;
    EXPECT_EQ(w->findChild<QScrollBar*>("VScrollPosX")->maximum(), steps * width);
    EXPECT_EQ(w->findChild<QScrollBar*>("VScrollPosY")->maximum(), steps * height);
  }
}

}  // namespace
}  // namespace qv::test
