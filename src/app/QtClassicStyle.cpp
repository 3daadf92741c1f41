#include "app/QtClassicStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>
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

}  // namespace

QtClassicStyle::QtClassicStyle() : QProxyStyle() {}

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

void InstallClassicStyle() { QApplication::setStyle(new QtClassicStyle()); }

void SetVerticalCaption(QWidget* button, bool vertical) { button->setProperty(kVerticalCaption, vertical); }

bool HasVerticalCaption(const QWidget* button) {
  return button && button->property(kVerticalCaption).toBool();
}

}  // namespace qv
