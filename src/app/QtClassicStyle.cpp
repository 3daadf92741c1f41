#include "app/QtClassicStyle.h"

#include "app/QtCaptionFit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QVariant>

namespace qv {

namespace {

constexpr const char* kVerticalCaption = "verticalCaption";

// The caption as it reads (a "&" marks the access key and is not shown).
QString Shown(const QString& text) {
  QString s = text;
  s.replace(QLatin1String("&&"), QLatin1String("\x01"));
  s.remove(QLatin1Char('&'));
  s.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return s;
}

// The lines of a text wrapped at blanks into `width` pixels, as the painter breaks them
// (a line break in the text ends a line), without the blanks at their ends.
QStringList WrappedLines(const QFont& font, int width, QString text) {
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(width, 1));
    QString part = text.mid(line.textStart(), line.textLength());
    part.remove(QChar::LineSeparator);
    while (!part.isEmpty() && part.back().isSpace()) part.chop(1);
    lines << part;
  }
  layout.endLayout();
  return lines;
}

// The letters the program's texts are written in: printable ASCII and Latin-1 (the
// captions' "Å", "±" and "·" among them).
const QString& Letters() {
  static const QString letters = [] {
    QString s;
    for (char16_t c = 0x21; c < 0x7F; ++c) s += QChar(c);
    for (char16_t c = 0xA1; c <= 0xFF; ++c) s += QChar(c);
    return s;
  }();
  return letters;
}

// Whether the program draws the font's wrapped lines itself: where they would lie further
// apart than the line its letters need (a gap between lines, or a descent deeper than any
// letter reaches).
bool DrawsOwnLines(const QFont& font, const QPaintDevice* device) {
  return QFontMetricsF(font, device).leading() > 0 || CaptionLinePitch(font, device) < QFontMetrics(font, device).height();
}

}  // namespace

int CaptionLinePitch(const QFont& font, const QPaintDevice* device) {
  const QFontMetrics fm(font, device);
  const int dpi = device ? device->logicalDpiY() : 0;
  static QHash<QString, int> known;  // by font and dpi: measuring every letter takes a while
  const QString key = font.key() + QLatin1Char('@') + QString::number(dpi);
  if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
  // A line is drawn from its top with its baseline the ascent below it; below the baseline it
  // needs only as deep as the deepest letter reaches. Some fonts (Nimbus Sans) declare a
  // descent deeper than any of these letters: the pixel rows below them stay empty in every
  // caption, and the lines follow each other without them. The room above the baseline is
  // kept whole, so that a letter is never cut and lines never touch where the font leaves
  // headroom above its letters.
  const double depth = QFontMetricsF(font, device).tightBoundingRect(Letters()).bottom();
  const int deepest = std::max(0, static_cast<int>(std::ceil(depth - 1e-6)));
  const int pitch = std::clamp(fm.ascent() + deepest, 1, std::max(1, fm.height()));
  known.insert(key, pitch);
  return pitch;
}

QSize WrappedTextRoom(const QFont& font, int width, const QString& text) {
  const QFontMetrics fm(font);
  if (!DrawsOwnLines(font, nullptr)) {
    const QRect r = fm.boundingRect(QRect(0, 0, std::max(width, 1), 100000), Qt::AlignLeft | Qt::TextWordWrap, text);
    return r.size();
  }
  const QStringList lines = WrappedLines(font, width, text);
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
  return {widest, CaptionLinePitch(font) * static_cast<int>(std::max<qsizetype>(lines.size(), 1))};
}

QtClassicStyle::QtClassicStyle() : QProxyStyle() {}

void QtClassicStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                                  const QString& text, QPalette::ColorRole textRole) const {
  if (!(flags & Qt::TextWordWrap) || text.isEmpty() || !DrawsOwnLines(painter->font(), painter->device())) {
    QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
    return;
  }
  const bool mnemonic = flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic);
  const QStringList lines = WrappedLines(painter->font(), rect.width(), mnemonic ? Shown(text) : text);
  if (lines.size() <= 1) {
    QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
    return;
  }
  // One line after the other, each the line its letters need below the last (no more than
  // the font's height: CaptionLinePitch), the block placed in the rectangle as the
  // alignment asks.
  const int pitch = CaptionLinePitch(painter->font(), painter->device());
  const int total = pitch * static_cast<int>(lines.size());
  int y = rect.top();
  if (flags & Qt::AlignBottom) y = rect.bottom() + 1 - total;
  else if (flags & Qt::AlignVCenter) y = rect.top() + (rect.height() - total) / 2;
  const int lineFlags = (flags & ~(Qt::TextWordWrap | Qt::AlignVertical_Mask | Qt::TextShowMnemonic |
                                   Qt::TextHideMnemonic)) | Qt::AlignTop | Qt::TextSingleLine;
  for (const QString& line : lines) {
    QProxyStyle::drawItemText(painter, QRect(rect.left(), y, rect.width(), pitch), lineFlags, pal, enabled, line,
                              textRole);
    y += pitch;
  }
}

void QtClassicStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
  if (element != CE_PushButtonLabel || !button || button->text.isEmpty() || !button->icon.isNull()) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  const bool vertical = HasVerticalCaption(widget);
  // The room the caption has: the contents less the button's margin at both ends.
  const int margin = proxy()->pixelMetric(PM_ButtonMargin, option, widget) / 2;
  QRect room = button->rect;
  if (vertical) room = QRect(0, 0, room.height(), room.width());
  const QString text = Shown(button->text);
  if (!vertical && button->fontMetrics.horizontalAdvance(text) <= room.width() - 2 * margin) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  room.adjust(margin, 0, -margin, 0);
  const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
  painter->save();
  if (vertical) {
    painter->translate(button->rect.left(), button->rect.bottom() + 1);
    painter->rotate(-90);
  }
  proxy()->drawItemText(painter, room, flags, button->palette, button->state & State_Enabled, button->text,
                        QPalette::ButtonText);
  painter->restore();
}

void InstallClassicStyle() {
  QApplication::setStyle(new QtClassicStyle());
  InstallCaptionKeeper();
}

void SetVerticalCaption(QWidget* button, bool vertical) { button->setProperty(kVerticalCaption, vertical); }

bool HasVerticalCaption(const QWidget* button) {
  return button && button->property(kVerticalCaption).toBool();
}

QRect FrameTitleRect(const QGroupBox* frame) {
  QStyleOptionGroupBox opt;
  opt.initFrom(frame);
  opt.text = frame->title();
  opt.lineWidth = 1;
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  opt.textAlignment = frame->alignment();
  return frame->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, frame);
}

}  // namespace qv
