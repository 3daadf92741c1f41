#include "app/QtCaptionFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

#include "app/QtClassicStyle.h"

namespace qv {
namespace {

QString ShownCaption(QString text) {
  text.replace("&&", "\x01");
  text.remove('&');
  text.replace('\x01', '&');
  return text;
}

// A push button's room for its caption as the style draws it: the contents rectangle inside
// the frame, and the margin the style keeps on each side of the caption.
struct ButtonRoom {
  QRect contents;
  int margin = 0;
};

ButtonRoom RoomOf(const QPushButton* b) {
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.features = QStyleOptionButton::None;
  if (b->autoDefault() || b->isDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
  opt.rect = b->rect();
  return {b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b),
          b->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, b) / 2};
}

// Whether the caption fits the control as it is drawn: a push button's inside its frame
// less the style's margins (wrapping at blanks), a check or radio box's beside its
// indicator, a label's inside its contents (less its margin).
bool CaptionFits(QWidget* w) {
  const QFontMetrics fm = w->fontMetrics();
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    const QString text = ShownCaption(b->text());
    if (text.isEmpty()) return true;
    const auto [contents, margin] = RoomOf(b);
    const int roomWidth = contents.width() - 2 * margin;
    const QSize needed = WrappedTextRoom(b->font(), roomWidth, text);
    return needed.width() <= roomWidth && needed.height() <= contents.height();
  }
  if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
    auto* b = static_cast<QAbstractButton*>(w);
    if (ShownCaption(b->text()).isEmpty()) return true;
    return b->width() >= b->sizeHint().width() && b->height() >= fm.height();
  }
  if (auto* l = qobject_cast<QLabel*>(w)) {
    const QString text = l->text();
    if (text.isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(text)) return true;
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const QSize needed = l->wordWrap() ? WrappedTextRoom(l->font(), room.width(), text)
                                       : fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, text).size();
    return needed.width() <= room.width() && needed.height() <= room.height();
  }
  return true;
}

}  // namespace

void FitCaption(QWidget* w, double minPoints) {
  if (!w) return;
  QFont f = w->font();
  if (f.pointSizeF() <= 0) return;  // a font sized in pixels is left as it is
  while (!CaptionFits(w) && f.pointSizeF() - 0.5 >= minPoints) {
    f.setPointSizeF(f.pointSizeF() - 0.5);
    w->setFont(f);
  }
}

int CaptionLength(const QPushButton* b) {
  const QString text = ShownCaption(b->text());
  const auto [contents, margin] = RoomOf(b);
  // The frame around the contents, along the caption.
  const int frame = HasVerticalCaption(b) ? b->height() - contents.height() : b->width() - contents.width();
  // The caption's whole advance, its fraction of a pixel rounded up: the style draws and
  // breaks the caption at its exact advance, so one rounded down could end up on two lines.
  const double advance = QFontMetricsF(b->font(), b).horizontalAdvance(text);
  return static_cast<int>(std::ceil(advance - 1e-6)) + 2 * margin + frame;
}

void ShortenToSteps(QPushButton* const* buttons, int n, bool vertical) {
  const auto start = [vertical](const QWidget* b) { return vertical ? b->y() : b->x(); };
  const int step = n > 1 ? start(buttons[1]) - start(buttons[0]) : 0;
  for (int k = 0; k < n; ++k) {
    QPushButton* b = buttons[k];
    const int room = k + 1 < n ? start(buttons[k + 1]) - start(b) : step;
    const int length = vertical ? b->height() : b->width();
    if (room <= 0 || room >= length) continue;
    const int fitted = std::min(length, std::max(room, CaptionLength(b)));
    if (vertical) b->resize(b->width(), fitted);
    else b->resize(fitted, b->height());
    // A caption longer than its step moves the next button on by what it takes more.
    if (k + 1 < n && fitted > room) {
      QPushButton* next = buttons[k + 1];
      if (vertical) next->move(next->x(), b->y() + fitted);
      else next->move(b->x() + fitted, next->y());
    }
  }
}

}  // namespace qv
