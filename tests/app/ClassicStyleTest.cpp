// The program's style: a command button's caption too long for one line wraps at its
// blanks inside the button, a button marked upright reads its caption upwards, and a
// wrapped text shows every letter whole in the room the layout measures for it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <algorithm>
#include <vector>

#include "app/QtCaptionFit.h"
#include "app/QtClassicStyle.h"
#include "app/QtLayout.h"
#include "support/TestFonts.h"

namespace qv {
namespace {

// The rectangle of the caption's ink (pixels darker than `grey`) in the control as drawn.
QRect Ink(QWidget& b, int grey = 100) {
  QImage shot = b.grab().toImage();
  QRect ink;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (qGray(shot.pixel(x, y)) < grey) ink |= QRect(x, y, 1, 1);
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

// A text wrapped over three lines in a label of exactly the room WrappedTextRoom gives it,
// in each of the tests' fonts (Nimbus Sans declares a descent below all its letters, and
// the program draws its lines closer than its height): each line's letters, the deepest
// reaching ones too, lie within their share of that room, and the label shows the same
// ink as one with room to spare.
TEST(ClassicStyle, AWrappedTextShowsWholeInTheRoomMeasuredForIt) {
  const QString first = QString::fromUtf8("\u00c5gjpqy|"), second = QString::fromUtf8("\u00c9\u00e7[]{}()"),
                third = QString::fromUtf8("\u00d6\u00fe\u00b5;,Q");
  const QString text = first + ' ' + second + ' ' + third;
  for (const qv::test::TestFontSet& set : qv::test::CommittedFontSets()) {
    if (!*set.folder) continue;  // the wide test font: plain boxes, no letters of a real font
    SCOPED_TRACE(set.name);
    const QString family = qv::test::LoadFontSet(set);
    ASSERT_FALSE(family.isEmpty());
    QFont font(family);
    font.setPointSize(9);
    const QFontMetrics fm(font);
    // Room for the longest of the three, not for two of them: three lines.
    const int width = std::max({fm.horizontalAdvance(first), fm.horizontalAdvance(second), fm.horizontalAdvance(third)}) + 2;
    const QSize room = WrappedTextRoom(font, width, text);
    const int line = room.height() / 3;
    EXPECT_EQ(room.height(), 3 * line);
    EXPECT_GE(line, fm.ascent());

    // Each line alone, drawn from the top of a tall label: its letters end within the line.
    for (const QString& words : {first, second, third}) {
      QLabel one(words);
      one.setFont(font);
      one.setAlignment(Qt::AlignLeft | Qt::AlignTop);
      one.resize(fm.horizontalAdvance(words) + 10, 3 * fm.height());
      const QRect ink = Ink(one, 200);  // the letters' faint edges too
      ASSERT_FALSE(ink.isNull());
      EXPECT_LT(ink.bottom(), line) << words.toStdString() << ": lines " << line << " pixels apart";
    }

    QLabel label(text);
    label.setFont(font);
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.resize(width, room.height() + 40);
    const QRect spare = Ink(label, 200);
    ASSERT_FALSE(spare.isNull());
    EXPECT_GT(spare.height(), 2 * line);  // three lines
    label.resize(width, room.height());
    EXPECT_EQ(Ink(label, 200), spare) << "room " << room.width() << " x " << room.height();
  }
}

// A caption of the layout that its font wraps into more lines than its room holds (a wide
// font wraps what the others keep on one line) takes a smaller font where it fits, and the
// window's font again once its room holds it; a caption that fits at no size within reach
// keeps the window's font.
TEST(ClassicStyle, ACaptionOfTheLayoutThatDoesNotFitTakesASmallerFontWhileItsRoomIsShort) {
  QWidget window;
  auto* label = Make<QLabel>(&window, "LblDecay", 0, 0, 100, 100);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  const QString text = "Right Side Decay Length [channels]:";
  label->setText(text);
  const double points = label->font().pointSizeF();
  ASSERT_GT(points, 0);
  const int pitch = CaptionLinePitch(label->font());
  const int oneLine = QFontMetrics(label->font()).horizontalAdvance(text);
  // Two lines wide, a pixel short of two lines high.
  label->setGeometry(0, 0, oneLine * 3 / 4, 2 * pitch - 1);
  window.resize(2 * oneLine, 4 * pitch);
  window.show();
  QApplication::processEvents();
  EXPECT_LT(label->font().pointSizeF(), points);
  EXPECT_GE(label->font().pointSizeF(), points - 2);
  const QSize needed = WrappedTextRoom(label->font(), label->width(), text);
  EXPECT_LE(needed.width(), label->width());
  EXPECT_LE(needed.height(), label->height());

  label->resize(oneLine + 2, 2 * pitch - 1);
  QApplication::processEvents();
  EXPECT_EQ(label->font().pointSizeF(), points);

  label->resize(oneLine / 6, pitch);
  QApplication::processEvents();
  EXPECT_EQ(label->font().pointSizeF(), points);

  // A control the layout did not place is left to its own layout.
  QLabel loose(text, &window);
  loose.setWordWrap(true);
  loose.setGeometry(0, 3 * pitch, oneLine * 3 / 4, 2 * pitch - 1);
  loose.show();
  QApplication::processEvents();
  EXPECT_EQ(loose.font().pointSizeF(), points);
}

// One font for a row of buttons (and a column): a caption that takes a smaller font to fit
// takes its neighbours along, and they all take the window's font back once it fits again.
// A caption that reads upwards is measured along the button's height: a narrow button high
// enough for it keeps the window's font.
TEST(ClassicStyle, AButtonRowSharesTheFontItsLongestCaptionFitsIn) {
  QWidget window;
  const QStringList captions = {"Up", "Horizontal Compress", "Down"};
  std::vector<QPushButton*> row, column;
  for (int k = 0; k < 3; ++k) {
    row.push_back(Make<QPushButton>(&window, "CmdRow", 0, 0, 100, 100));
    row.back()->setText(captions[k]);
    column.push_back(Make<QPushButton>(&window, "CmdColumn", 0, 0, 100, 100));
    column.back()->setText(captions[k]);
    SetVerticalCaption(column.back());
  }
  const double points = row[0]->font().pointSizeF();
  const int length = CaptionLength(row[1]);  // "Horizontal Compress" on one line
  const int high = row[0]->fontMetrics().height() + 12;
  window.resize(4 * length, 4 * length);
  window.show();
  const auto place = [&](int along) {
    for (int k = 0; k < 3; ++k) {
      row[k]->setGeometry(k * along, 0, along, high);
      column[k]->setGeometry(3 * length, k * along, high, along);
    }
    QApplication::processEvents();
  };
  // Too short for "Horizontal Compress" on one line, and too low for two.
  place(length - 8);
  for (const auto& buttons : {row, column})
    for (QPushButton* b : buttons) {
      EXPECT_LT(b->font().pointSizeF(), points) << b->text().toStdString();
      EXPECT_EQ(b->font().pointSizeF(), buttons[1]->font().pointSizeF()) << b->text().toStdString();
    }
  place(length + 2);
  for (const auto& buttons : {row, column})
    for (QPushButton* b : buttons) EXPECT_EQ(b->font().pointSizeF(), points) << b->text().toStdString();
}

}  // namespace
}  // namespace qv
