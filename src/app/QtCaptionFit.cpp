#include "app/QtCaptionFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/QtClassicStyle.h"
#include "app/QtLayout.h"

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
    // A caption that reads upwards runs along the button's height, its lines across its width.
    const auto [contents, margin] = RoomOf(b);
    const bool upwards = HasVerticalCaption(b);
    const int roomLength = (upwards ? contents.height() : contents.width()) - 2 * margin;
    const int roomAcross = upwards ? contents.width() : contents.height();
    const QSize needed = WrappedTextRoom(b->font(), roomLength, text);
    return needed.width() <= roomLength && needed.height() <= roomAcross;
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

namespace {

constexpr const char* kLaidOutPoints = "qvLaidOutPoints";  // a fitted caption's font size before it was fitted
constexpr double kMostShrink = 2;                         // points a caption may lose to fit

bool Captioned(const QWidget* w) { return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w); }

class CaptionKeeper final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if ((e->type() == QEvent::Show || e->type() == QEvent::Resize) && o->isWidgetType()) {
      auto* w = static_cast<QWidget*>(o);
      if (Captioned(w)) {
        if (w->isVisible()) KeepCaptionWhole(w);
      } else if (e->type() == QEvent::Show && !PlacedByLayout(w)) {
        // A window shows: its controls, also those of frames it shows later (a tool frame).
        for (QWidget* c : w->findChildren<QWidget*>())
          if (Captioned(c)) KeepCaptionWhole(c);
      }
    }
    return false;
  }
};

}  // namespace

namespace {

// The font size the window gave a control, before any fitting.
double LaidOutPoints(const QWidget* w) {
  const QVariant laidOut = w->property(kLaidOutPoints);
  return laidOut.isValid() ? laidOut.toDouble() : w->font().pointSizeF();
}

// The control's font at `points`; the size the window gave it kept while they differ.
void SetPoints(QWidget* w, double points) {
  const double laidOut = LaidOutPoints(w);
  if (w->font().pointSizeF() == points) return;
  if (!w->property(kLaidOutPoints).isValid()) w->setProperty(kLaidOutPoints, laidOut);
  QFont f = w->font();
  f.setPointSizeF(points);
  w->setFont(f);
}

// The size at which the control's caption shows whole on its own: the window's, or up to
// kMostShrink points less; the window's where none fits. Leaves the control at that size.
double FittedPoints(QWidget* w) {
  const double points = LaidOutPoints(w);
  SetPoints(w, points);
  if (points <= 0 || CaptionFits(w)) return points;
  const bool recorded = w->property(kLaidOutPoints).isValid();
  if (!recorded) w->setProperty(kLaidOutPoints, points);
  FitCaption(w, std::max(6.0, points - kMostShrink));
  if (CaptionFits(w)) return w->font().pointSizeF();
  // Cut at every size within reach (a long text set at run time): as the window gave it.
  SetPoints(w, points);
  if (!recorded) w->setProperty(kLaidOutPoints, QVariant());
  return points;
}

// The push buttons of the layout in one row with `b` (one top, one height) or in one column
// (one left, one width), that the window gave the same font: `b` among them.
std::vector<QPushButton*> RowOf(QPushButton* b) {
  std::vector<QPushButton*> row{b};
  QWidget* parent = b->parentWidget();
  if (!parent) return row;
  const QRect g = b->geometry();
  for (QObject* o : parent->children()) {
    auto* other = qobject_cast<QPushButton*>(o);
    if (!other || other == b || !PlacedByLayout(other) || !other->isVisibleTo(parent)) continue;
    const QRect h = other->geometry();
    const bool sameRow = h.y() == g.y() && h.height() == g.height();
    const bool sameColumn = h.x() == g.x() && h.width() == g.width();
    if ((sameRow || sameColumn) && other->font().family() == b->font().family() &&
        LaidOutPoints(other) == LaidOutPoints(b))
      row.push_back(other);
  }
  return row;
}

}  // namespace

void KeepCaptionWhole(QWidget* w) {
  if (!w || !PlacedByLayout(w)) return;
  auto* b = qobject_cast<QPushButton*>(w);
  if (!b) {
    FittedPoints(w);
    return;
  }
  // One font for a row of buttons: a caption that takes a smaller font to fit takes its
  // neighbours along.
  const std::vector<QPushButton*> row = RowOf(b);
  double points = LaidOutPoints(b);
  for (QPushButton* each : row) points = std::min(points, FittedPoints(each));
  for (QPushButton* each : row) SetPoints(each, points);
}

void InstallCaptionKeeper() {
  constexpr const char* kName = "qvCaptionKeeper";
  if (!qApp || qApp->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) return;
  auto* keeper = new CaptionKeeper(qApp);
  keeper->setObjectName(kName);
  qApp->installEventFilter(keeper);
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
