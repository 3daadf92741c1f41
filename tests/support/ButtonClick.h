// A check box or an option button clicked where a user clicks it: on its caption (or its
// box), which takes the click, and not at the middle of the control, which for a control
// wider than its caption lies on the empty space beyond it, where a click does nothing.
// Where the caption ends depends on the font; the middle of the caption does not miss.
#pragma once
#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace qv::test {

inline void ClickCaption(QAbstractButton* b) {
  QRect at = b->rect();
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  opt.icon = b->icon();
  opt.iconSize = b->iconSize();
  if (qobject_cast<QRadioButton*>(b))
    at = b->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &opt, b);
  else if (qobject_cast<QCheckBox*>(b))
    at = b->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &opt, b);
  QTest::mouseClick(b, Qt::LeftButton, {}, at.center());
}

}  // namespace qv::test
