// The look of the classic command button on the platform's own style: a caption that
// does not fit on one line wraps at its blanks, as the classic buttons did, and a
// button with the property "verticalCaption" shows its caption turned to read upwards
// (the narrow buttons of the distribution window's right column).
//
// Text wrapped over several lines (labels, button captions) is drawn with its lines as
// close as the classic controls drew them, one line of letters after the other
// (CaptionLinePitch): a font that asks for a gap between lines (Nimbus Sans, Lato;
// DejaVu Sans asks for none), or declares a descent deeper than its letters reach (Nimbus
// Sans), would otherwise need more room than the layout, drawn for the classic font's
// lines, gives it.
#pragma once
#include <QProxyStyle>
#include <QRect>
#include <QSize>
#include <QString>

class QFont;
class QGroupBox;
class QPaintDevice;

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

// How far apart the program draws the lines of a wrapped text, in pixels of `device` (the
// screen when none): the font's ascent, and below the baseline as deep as the deepest
// letter of the program's texts (printable ASCII and Latin-1) reaches; never more than
// the font's height. For most fonts that is their height; a font whose declared descent
// reaches below all of those letters (Nimbus Sans) loses the empty rows.
int CaptionLinePitch(const QFont& font, const QPaintDevice* device = nullptr);

// The room a text takes as the program draws it wrapped at blanks into `width` pixels: its
// widest line, and its lines CaptionLinePitch apart. (A text without access-key marks.)
QSize WrappedTextRoom(const QFont& font, int width, const QString& text);

// The program's style, installed on the application at start (and by the tests' main).
void InstallClassicStyle();

// Marks a push button whose caption reads upwards.
void SetVerticalCaption(QWidget* button, bool vertical = true);
bool HasVerticalCaption(const QWidget* button);

// Where the style draws a frame's title, in the frame's coordinates: the room it gives the
// whole title, leading blanks included.
QRect FrameTitleRect(const QGroupBox* frame);

}  // namespace qv
