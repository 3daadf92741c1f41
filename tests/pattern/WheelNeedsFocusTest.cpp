// The mouse wheel over the pattern window's control panel: a number bar changes with it
// only once the user gave it the keyboard focus; before, the wheel leaves every value alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

#include "pattern/FrmSAED.h"
#include "pattern/PatternWindowFixture.h"
#include "state/PictureState.h"

namespace qv::test {
namespace {

class WheelNeedsFocusTest : public PatternWindowTest {};

// One notch of the wheel over the middle of a widget, as the desktop sends it.
void Wheel(QWidget* target) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &e);
}

TEST_F(WheelNeedsFocusTest, NumberBarsTakeTheWheelOnlyWithTheFocus) {
  OpenFromFileMenu(WriteRingBmp());
  w->ShowWindow();
  QApplication::processEvents();
  const struct {
    const char* name;
    QScrollBar* bar;
  } bars[] = {{"eccentricity", w->HScrollExcentricity},
              {"orientation", w->HScrollalfa0},
              {"magnification", w->VScrollMag},
              {"radius", w->VScrollRad}};
  for (const auto& b : bars) {
    SCOPED_TRACE(b.name);
    ASSERT_TRUE(b.bar->isEnabled());
    // A value in the middle, so that the wheel could move it either way.
    b.bar->setValue((b.bar->minimum() + b.bar->maximum()) / 2);
    const int before = b.bar->value();
    const auto eccentricity = CurrentPictureInfo.NumEcc;
    w->setFocus();
    Wheel(b.bar);
    EXPECT_EQ(b.bar->value(), before) << "the wheel passed over a bar without the focus";
    EXPECT_EQ(CurrentPictureInfo.NumEcc, eccentricity);

    b.bar->setFocus();
    ASSERT_TRUE(b.bar->hasFocus());
    Wheel(b.bar);
    EXPECT_NE(b.bar->value(), before) << "the focused bar takes the wheel";
  }
}

}  // namespace
}  // namespace qv::test
