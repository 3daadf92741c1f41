// The look of the classic command button on the platform's own style: a caption that
// does not fit on one line wraps at its blanks, as the classic buttons did, and a
// button with the property "verticalCaption" shows its caption turned to read upwards
// (the narrow buttons of the distribution window's right column).
//
// Text wrapped over several lines (labels, button captions) is drawn with its lines the
// font's height apart, as the classic controls drew them: a font that asks for a gap
// between lines (Nimbus Sans, Lato; DejaVu Sans asks for none) would otherwise need more
// room than the layout, drawn for the classic font's lines, gives it.
#pragma once
#include <QProxyStyle>
#include <QRect>
#include <QSize>
#include <QString>

class QFont;

class QStyleOptionButton;

namespace qv {

class QtClassicStyle final : public QProxyStyle {
 public:
  QtClassicStyle();
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                    const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
};

// The room a text takes as the program draws it wrapped at blanks into `width` pixels: its
// widest line, and its lines at the font's height apart. (A text without access-key marks.)
QSize WrappedTextRoom(const QFont& font, int width, const QString& text);

// The program's style, installed on the application at start (and by the tests' main).
void InstallClassicStyle();

// Marks a push button whose caption reads upwards.
void SetVerticalCaption(QWidget* button, bool vertical = true);
bool HasVerticalCaption(const QWidget* button);

}  // namespace qv
