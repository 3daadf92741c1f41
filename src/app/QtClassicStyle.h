// The look of the classic command button on the platform's own style: a caption that
// does not fit on one line wraps at its blanks, as the classic buttons did, and a
// button with the property "verticalCaption" shows its caption turned to read upwards
// (the narrow buttons of the distribution window's right column).
#pragma once
#include <QProxyStyle>
#include <QRect>

class QStyleOptionButton;

namespace qv {

class QtClassicStyle final : public QProxyStyle {
 public:
  QtClassicStyle();
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};

// The program's style, installed on the application at start (and by the tests' main).
void InstallClassicStyle();

// Marks a push button whose caption reads upwards.
void SetVerticalCaption(QWidget* button, bool vertical = true);
bool HasVerticalCaption(const QWidget* button);

}  // namespace qv
