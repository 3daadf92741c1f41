#include "support/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextEdit>
#include <algorithm>
#include <functional>

#include "app/QtClassicStyle.h"
#include "chart/QtChartControl.h"

#include <qcustomplot.h>

namespace qv::test {

namespace {

std::string Name(const QWidget* w) {
  if (!w->objectName().isEmpty()) return w->objectName().toStdString();
  return std::string("(") + w->metaObject()->className() + ")";
}

std::string Size(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

// The caption as it reads ("&" marks an access key).
QString Shown(QString text) {
  text.replace("&&", "\x01");
  text.remove('&');
  text.replace('\x01', '&');
  return text;
}

// Where a push button draws its caption: inside its frame, less the style's margin
// at both ends. A caption too long for one line wraps at its blanks, its lines the font's
// height apart, as the program's style draws them.
std::string PushButtonFault(QPushButton* b) {
  const QString text = Shown(b->text());
  if (text.isEmpty()) return {};
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.features = QStyleOptionButton::None;
  if (b->autoDefault() || b->isDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
  opt.rect = b->rect();
  QStyle* style = b->style();
  const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
  const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &opt, b) / 2;
  const bool vertical = HasVerticalCaption(b);
  const int roomWidth = (vertical ? contents.height() : contents.width()) - 2 * margin;
  const int roomHeight = vertical ? contents.width() : contents.height();
  const QSize needed = WrappedTextRoom(b->font(), roomWidth, text);
  if (needed.width() <= roomWidth && needed.height() <= roomHeight) return {};
  return "caption \"" + text.toStdString() + "\" needs " + Size(needed.width(), needed.height()) + ", has " +
         Size(roomWidth, roomHeight) + (vertical ? " (upwards)" : "");
}

std::string CheckFault(QAbstractButton* b) {
  if (Shown(b->text()).isEmpty()) return {};
  const QSize hint = b->sizeHint();
  if (b->width() >= hint.width() && b->height() >= b->fontMetrics().height()) return {};
  return "caption \"" + Shown(b->text()).toStdString() + "\" needs " + Size(hint.width(), hint.height()) +
         ", has " + Size(b->width(), b->height());
}

std::string LabelFault(QLabel* l) {
  const QString text = l->text();
  if (text.isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(text)) return {};
  const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
  const QSize needed = l->wordWrap() ? WrappedTextRoom(l->font(), room.width(), text)
                                     : l->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, text).size();
  if (needed.width() <= room.width() && needed.height() <= room.height()) return {};
  return "text \"" + text.toStdString() + "\" needs " + Size(needed.width(), needed.height()) + ", has " +
         Size(room.width(), room.height());
}

std::string GroupBoxFault(QGroupBox* g) {
  if (g->title().isEmpty()) return {};
  const QRect label = FrameTitleRect(g);
  if (g->rect().contains(label)) return {};
  return "title \"" + g->title().toStdString() + "\" takes " + Size(label.right() + 1, label.bottom() + 1) +
         ", has " + Size(g->width(), g->height());
}

bool ShowsText(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
         qobject_cast<const QtChartControl*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// A widget of the window's own (not a part of a composite control, such as a combo
// box's line edit, a list's viewport, a tab strip's scroll buttons or the windows in
// the main frame's workspace).
bool IsOwn(const QWidget* w, const QWidget* window) {
  if (w->objectName().startsWith("qt_")) return false;
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (ShowsText(p) || qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QTabBar*>(p) ||
        qobject_cast<const QMenuBar*>(p))
      return false;
  return true;
}

std::string Rect(const QRect& r) {
  return std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " + Size(r.width(), r.height());
}

// Where a frame's title shows its letters, in the frame's coordinates: within the style's
// room for the title, after the blanks it begins with.
QRect TitleLetters(const QGroupBox* g) {
  const QRect label = FrameTitleRect(g);
  const QString title = Shown(g->title());
  const QString letters = title.trimmed();
  if (letters.isEmpty()) return {};
  // The ink of the letters, on the line the style centres in that room.
  const QFontMetrics fm = g->fontMetrics();
  const int lead = fm.horizontalAdvance(title.left(title.indexOf(letters)));
  const int baseline = label.top() + (label.height() - fm.height()) / 2 + fm.ascent();
  return fm.tightBoundingRect(letters).translated(label.left() + lead, baseline);
}

// A frame's title partly under a control of the frame (a scroll bar's arrow beside it).
void TitleCovered(QGroupBox* g, const std::function<void(const QWidget*, const std::string&)>& report) {
  if (g->title().trimmed().isEmpty()) return;
  const QRect letters = TitleLetters(g);
  for (QObject* o : g->children()) {
    auto* c = qobject_cast<QWidget*>(o);
    if (!c || !c->isVisibleTo(g) || c->isWindow() || !c->geometry().intersects(letters)) continue;
    report(g, "title \"" + Shown(g->title()).trimmed().toStdString() + "\" at " + Rect(letters) + " lies under " +
                  Name(c) + " at " + Rect(c->geometry()));
  }
}

// Whether a control shows text or holds controls that do.
bool HoldsText(const QWidget* w) {
  if (ShowsText(w)) return true;
  if (!qobject_cast<const QGroupBox*>(w)) return false;
  for (const QWidget* c : w->findChildren<QWidget*>())
    if (ShowsText(c) && c->isVisibleTo(w)) return true;
  return false;
}

// Each axis title of a chart shows whole: drawn centred along its axis, it ends inside the
// chart on both sides.
void AxisTitlesCut(QtChartControl* chart, const std::function<void(const QWidget*, const std::string&)>& report) {
  chart->PixelFrame();  // the chart's settings in its drawing
  QCustomPlot* plot = chart->Plot();
  plot->replot(QCustomPlot::rpImmediateRefresh);  // as it shows now
  const QRect area = plot->axisRect()->rect();
  for (QCPAxis* axis : {plot->xAxis, plot->yAxis}) {
    const QString title = axis->label();
    if (title.isEmpty() || !axis->visible()) continue;
    const QSize text = QFontMetrics(axis->labelFont()).boundingRect(0, 0, 0, 0, Qt::TextDontClip, title).size();
    const bool across = axis == plot->xAxis;
    const int centre = across ? area.center().x() : area.center().y(), length = text.width();
    const int room = across ? plot->width() : plot->height();
    const int begin = centre - length / 2, end = begin + length;
    if (begin >= 0 && end <= room) continue;
    report(chart, std::string(across ? "x" : "y") + "-axis title \"" + title.toStdString() + "\" takes " +
                      std::to_string(begin) + " to " + std::to_string(end) + " of a chart " + std::to_string(room) +
                      " long");
  }
}

// The push buttons of one row (one top, one height) or one column (one left, one width)
// share one font.
void MixedRowFonts(const std::vector<QWidget*>& controls,
                   const std::function<void(const QWidget*, const std::string&)>& report) {
  std::vector<QPushButton*> buttons;
  for (QWidget* w : controls)
    if (auto* b = qobject_cast<QPushButton*>(w); b && b->parentWidget() && b->isVisibleTo(b->parentWidget()))
      buttons.push_back(b);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const QPushButton* a = buttons[i];
    for (size_t j = i + 1; j < buttons.size(); ++j) {
      const QPushButton* b = buttons[j];
      if (b->parentWidget() != a->parentWidget()) continue;
      const bool row = a->y() == b->y() && a->height() == b->height();
      const bool column = a->x() == b->x() && a->width() == b->width();
      if (!row && !column) continue;
      if (QFontInfo(a->font()).pointSizeF() == QFontInfo(b->font()).pointSizeF() &&
          QFontInfo(a->font()).family() == QFontInfo(b->font()).family())
        continue;
      report(a, std::string("font ") + std::to_string(a->font().pointSizeF()) + " pt beside " + Name(b) + " in " +
                    std::to_string(b->font().pointSizeF()) + " pt in the same " + (row ? "row" : "column"));
    }
  }
}

}  // namespace

std::vector<std::string> LayoutFaults(QWidget* window) {
  std::vector<std::string> faults;
  const std::string windowName = Name(window);
  const auto report = [&](const QWidget* w, const std::string& what) {
    if (!what.empty()) faults.push_back(windowName + "/" + Name(w) + ": " + what);
  };
  std::vector<QWidget*> own, controls;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!IsOwn(w, window)) continue;
    // A hidden control placed by a layout gets its place only when it is shown.
    if (!w->isVisibleTo(window) && w->parentWidget() && w->parentWidget()->layout()) continue;
    own.push_back(w);
    if (!w->objectName().isEmpty()) controls.push_back(w);
  }

  for (QWidget* w : own) {
    if (auto* b = qobject_cast<QPushButton*>(w)) report(w, PushButtonFault(b));
    else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
      report(w, CheckFault(static_cast<QAbstractButton*>(w)));
    else if (auto* l = qobject_cast<QLabel*>(w)) report(w, LabelFault(l));
    else if (auto* g = qobject_cast<QGroupBox*>(w)) report(w, GroupBoxFault(g));
  }

  // Shown: not hidden itself. The contents of a tool frame that is hidden now are
  // checked within it, for the time it is shown.
  const auto shown = [](const QWidget* w) { return w->parentWidget() && w->isVisibleTo(w->parentWidget()); };
  for (QWidget* w : controls) {
    if (!shown(w)) continue;
    const QWidget* holder = w->parentWidget();
    if (!holder->rect().contains(w->geometry()))
      report(w, "lies at " + Rect(w->geometry()) + " outside " +
                    (holder == window ? std::string("the window") : Name(holder)) + " (" +
                    Size(holder->width(), holder->height()) + ")");
  }

  // A scroll bar lies over no control with text; a frame's title under none of its own
  // controls; a frame over a picture or chart hides it behind its own background.
  for (QWidget* w : controls) {
    if (!shown(w)) continue;
    if (auto* g = qobject_cast<QGroupBox*>(w)) TitleCovered(g, report);
    if (auto* chart = qobject_cast<QtChartControl*>(w); chart && w->isVisible()) AxisTitlesCut(chart, report);
    if (!qobject_cast<QScrollBar*>(w)) continue;
    for (QWidget* other : controls)
      if (other != w && other->parentWidget() == w->parentWidget() && shown(other) && HoldsText(other) &&
          other->geometry().intersects(w->geometry()))
        report(other, "lies under the scroll bar " + Name(w) + " at " + Rect(w->geometry()));
  }
  for (QWidget* w : controls) {
    if (!shown(w) || !qobject_cast<QGroupBox*>(w) || w->autoFillBackground() || !HoldsText(w)) continue;
    const QObjectList& siblings = w->parentWidget()->children();
    for (QObject* o : siblings.mid(0, siblings.indexOf(w))) {  // the ones below it
      auto* below = qobject_cast<QWidget*>(o);
      if (below && !below->objectName().isEmpty() && shown(below) && !qobject_cast<QGroupBox*>(below) &&
          below->geometry().intersects(w->geometry()))
        report(w, "lets " + Name(below) + " show through its captions");
    }
  }
  MixedRowFonts(controls, report);

  for (size_t i = 0; i < controls.size(); ++i) {
    QWidget* a = controls[i];
    if (!ShowsText(a) || !shown(a)) continue;
    for (size_t j = i + 1; j < controls.size(); ++j) {
      QWidget* b = controls[j];
      if (b->parentWidget() != a->parentWidget() || !ShowsText(b) || !shown(b)) continue;
      if (a->geometry().intersects(b->geometry())) report(a, "covers " + Name(b));
    }
  }
  return faults;
}

std::vector<std::string> WindowSizeFaults(QWidget* window) {
  std::vector<std::string> faults;
  QMdiSubWindow* sub = nullptr;
  for (QWidget* w = window->parentWidget(); w && !sub; w = w->parentWidget()) sub = qobject_cast<QMdiSubWindow*>(w);
  if (!sub || !sub->mdiArea() || !sub->isVisible() || sub->isMinimized() || sub->isMaximized()) return faults;
  const std::string name = Name(window);
  // Where the window's own controls reach (a hidden tool frame takes no room).
  QRect controls;
  std::vector<const QWidget*> own;
  for (QWidget* w : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isVisibleTo(window) && !w->isWindow() && !w->objectName().startsWith("qt_") && !qobject_cast<QMenuBar*>(w)) {
      controls |= w->geometry();
      own.push_back(w);
    }
  // The controls that reach beyond `r`.
  const auto beyond = [&own](QRect r) {
    std::string names;
    for (const QWidget* w : own)
      if (!r.contains(w->geometry())) names += (names.empty() ? " (" : ", ") + Name(w);
    return names.empty() ? names : names + ")";
  };
  if (controls.isEmpty()) return faults;
  controls |= QRect(0, 0, 1, 1);  // from the window's own corner
  const QSize room = sub->mdiArea()->viewport()->size(), needs(controls.right() + 1, controls.bottom() + 1);
  const auto text = [](QSize s) { return Size(s.width(), s.height()); };
  // The part of the window its sub-window shows, and the ways the window scrolls: as a whole
  // in a scroll area, or with scroll bars of its own that move what lies beyond its edges.
  QRect shown;
  bool scrollsAcross = false, scrollsDown = false;
  if (auto* scroll = qobject_cast<QScrollArea*>(sub->widget()); scroll && scroll->widget() == window) {
    shown = QRect(QPoint(0, 0), scroll->viewport()->size());
    scrollsAcross = scrollsDown = true;
  } else {
    shown = sub->contentsRect().translated(-window->mapTo(sub, QPoint(0, 0))) & window->rect();
    for (const QWidget* w : own)
      if (auto* bar = qobject_cast<const QScrollBar*>(w))
        (bar->orientation() == Qt::Horizontal ? scrollsAcross : scrollsDown) = true;
  }
  const bool across = controls.left() < shown.left() || controls.right() > shown.right();
  const bool down = controls.top() < shown.top() || controls.bottom() > shown.bottom();
  if (!across && !down) return faults;
  // What the sub-window would take for the window whole.
  const QSize whole = needs + (sub->size() - shown.size());
  const bool wrongAcross = across && (!scrollsAcross || whole.width() <= room.width());
  const bool wrongDown = down && (!scrollsDown || whole.height() <= room.height());
  if (!wrongAcross && !wrongDown) return faults;
  std::string what = name + ": its controls take " + text(needs) + beyond(shown) + ", its sub-window (" +
                     text(sub->size()) + ") shows " + text(shown.size()) + " of it";
  if ((across && scrollsAcross) || (down && scrollsDown))
    what += ", scrolling " + std::string(across && down ? "both ways" : across ? "across" : "down") +
            " where the workspace (" + text(room) + ") has room for " + text(whole.boundedTo(room));
  faults.push_back(what);
  return faults;
}

std::vector<std::string> AxisTitleFaults(QtChartControl* chart) {
  std::vector<std::string> faults;
  AxisTitlesCut(chart, [&](const QWidget*, const std::string& what) { faults.push_back(what); });
  return faults;
}

std::string FaultText(const std::vector<std::string>& faults) {
  std::string text;
  for (const auto& f : faults) text += "\n  " + f;
  return text;
}

}  // namespace qv::test
