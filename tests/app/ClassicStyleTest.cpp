// The program's style: a command button's caption too long for one line wraps at its
// blanks inside the button, and a button marked upright reads its caption upwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QRect>

#include "app/QtClassicStyle.h"

namespace qv {
namespace {

// The rectangle of the caption's ink (dark pixels) in the button as drawn.
QRect Ink(QPushButton& b) {
  QImage shot = b.grab().toImage();
  QRect ink;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (qGray(shot.pixel(x, y)) < 100) ink |= QRect(x, y, 1, 1);
  return ink;
}

TEST(ClassicStyle, ALongCaptionWrapsInsideTheButton) {
  ASSERT_NE(dynamic_cast<QtClassicStyle*>(QApplication::style()), nullptr);
  QPushButton b("Back to last Center");
  const QFontMetrics fm = b.fontMetrics();
  const int width = fm.horizontalAdvance("Back to last") + 16;  // less than the caption on one line
  b.resize(width, 3 * fm.height());
  const QRect ink = Ink(b);
  ASSERT_FALSE(ink.isNull());
  EXPECT_GT(ink.left(), 1);
  EXPECT_LT(ink.right(), width - 2);
  EXPECT_GT(ink.height(), fm.height());  // two lines

  // A caption that fits keeps its one line.
  b.resize(fm.horizontalAdvance(b.text()) + 30, 3 * fm.height());
  EXPECT_LE(Ink(b).height(), fm.height());
}

TEST(ClassicStyle, AnUprightButtonReadsUpwards) {
  QPushButton b("V-Compress");
  const QFontMetrics fm = b.fontMetrics();
  b.resize(fm.height() + 12, fm.horizontalAdvance(b.text()) + 30);
  EXPECT_FALSE(HasVerticalCaption(&b));
  SetVerticalCaption(&b);
  EXPECT_TRUE(HasVerticalCaption(&b));
  const QRect ink = Ink(b);
  ASSERT_FALSE(ink.isNull());
  EXPECT_GT(ink.height(), fm.horizontalAdvance(b.text()) * 3 / 4);  // the whole word along the height
  EXPECT_LE(ink.width(), fm.height());                              // one line across the width
}

}  // namespace
}  // namespace qv
