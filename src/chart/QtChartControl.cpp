#include "chart/QtChartControl.h"

#include <QPointer>

#include <QFontMetricsF>
#include <algorithm>

#include <qcustomplot.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

QColor ToQColor(const ChartRgb& c) { return QColor(c.Red, c.Green, c.Blue); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

QFont ToQFont(const ChartFont& f) {
  QFont font(Q(f.Name));
  font.setPointSizeF(f.Size);
  font.setBold((f.Style & 1) != 0);
  font.setItalic((f.Style & 2) != 0);
  return font;
}

// Pen style of the classic control as a Qt pen.
QPen ToQPen(int style, const QColor& color, double widthPx) {
  QPen pen(color, widthPx);
  switch (style) {
    case ChartPenNull: pen.setStyle(Qt::NoPen); break;
    case ChartPenDashed: pen.setStyle(Qt::DashLine); break;
    case ChartPenDotted: pen.setStyle(Qt::DotLine); break;
    case ChartPenDashDot:
    case ChartPenDashDit: pen.setStyle(Qt::DashDotLine); break;
    case ChartPenDashDotDot:
    case ChartPenDashDashDit: pen.setStyle(Qt::DashDotDotLine); break;
    case ChartPenDitted: pen.setDashPattern({1, 2}); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  return pen;
}

QCPScatterStyle ToScatter(const ChartSeriesStyle& s, double twipsPerPixel) {
  if (!s.ShowMarkers || !s.MarkerVisible || s.MarkerStyle == ChartMarkerNull) return QCPScatterStyle(QCPScatterStyle::ssNone);
  const QColor line = ToQColor(s.PenColor);
  const QColor fill = s.MarkerFillSet ? ToQColor(s.MarkerFill) : line;
  const double size = std::max(2.0, s.MarkerSize / twipsPerPixel);
  const bool filled = s.MarkerStyle >= ChartMarkerFilledCircle && s.MarkerStyle <= ChartMarker3dBall;
  const QPen pen(filled ? fill.darker(130) : fill, 1.5);
  const QBrush brush = filled ? QBrush(fill) : QBrush(Qt::NoBrush);
  QCPScatterStyle::ScatterShape shape = QCPScatterStyle::ssDisc;
  switch (s.MarkerStyle) {
    case ChartMarkerDash: {
      QPainterPath dash;
      dash.moveTo(-3, 0);
      dash.lineTo(3, 0);
      return QCPScatterStyle(dash, pen, Qt::NoBrush, size);
    }
    case ChartMarkerPlus: shape = QCPScatterStyle::ssPlus; break;
    case ChartMarkerX: shape = QCPScatterStyle::ssCross; break;
    case ChartMarkerStar: shape = QCPScatterStyle::ssStar; break;
    case ChartMarkerCircle:
    case ChartMarkerFilledCircle:
    case ChartMarker3dBall: shape = QCPScatterStyle::ssCircle; break;
    case ChartMarkerSquare:
    case ChartMarkerFilledSquare: shape = QCPScatterStyle::ssSquare; break;
    case ChartMarkerDiamond:
    case ChartMarkerFilledDiamond: shape = QCPScatterStyle::ssDiamond; break;
    case ChartMarkerUpTriangle:
    case ChartMarkerFilledUpTriangle: shape = QCPScatterStyle::ssTriangle; break;
    case ChartMarkerDownTriangle:
    case ChartMarkerFilledDownTriangle: shape = QCPScatterStyle::ssTriangleInverted; break;
    default: break;
  }
  return QCPScatterStyle(shape, pen, brush, size);
}

// A styled (dashed, dotted) pen over a polyline. The paint engine strokes a dashed polyline
// as one outline, dash by dash, and with a wide pen over a curve that jitters from channel
// to channel that costs many times the solid pen. Here the polyline is cut into its dashes
// (the pen's pattern, in units of its width, running on from segment to segment as along
// one outline) and the dashes are drawn as lines of the same solid pen in one call, as fast
// as a solid pen. The pieces meet without joins, as the solid pens' fast lines do. A gap
// (NaN) ends the run; the pattern starts again after it.
void DrawStyledPolyline(QCPPainter* painter, const QVector<QPointF>& points) {
  const QPen styled = painter->pen();
  QVector<QLineF> pieces;
  pieces.reserve(points.size());
  std::vector<double> pattern;
  const double unit = std::max(1.0, styled.widthF());
  if (styled.style() != Qt::SolidLine)
    for (qreal v : styled.dashPattern()) pattern.push_back(std::max(0.0, static_cast<double>(v)) * unit);
  double total = 0;
  for (double v : pattern) total += v;
  if (pattern.size() < 2 || !(total > 0)) pattern.clear();

  size_t index = 0;
  double left = 0;  // length left in the pattern's present element
  const auto restart = [&] {
    index = 0;
    left = pattern.empty() ? 0 : pattern[0];
    double offset = pattern.empty() ? 0 : std::fmod(styled.dashOffset() * unit, total);
    if (offset < 0) offset += total;
    while (!pattern.empty() && offset > 0) {
      const double step = std::min(offset, left);
      left -= step;
      offset -= step;
      if (left <= 0) {
        index = (index + 1) % pattern.size();
        left = pattern[index];
      }
    }
  };
  restart();
  for (qsizetype i = 1; i < points.size(); ++i) {
    const QPointF& a = points[i - 1];
    const QPointF& b = points[i];
    if (!std::isfinite(b.x()) || !std::isfinite(b.y())) {
      restart();
      continue;
    }
    if (!std::isfinite(a.x()) || !std::isfinite(a.y())) continue;
    if (pattern.empty()) {
      pieces.append(QLineF(a, b));
      continue;
    }
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double length = std::sqrt(dx * dx + dy * dy);
    double at = 0;
    while (at < length) {
      const double step = std::min(left, length - at);
      if (index % 2 == 0 && step > 0) {
        const double t0 = at / length, t1 = (at + step) / length;
        pieces.append(QLineF(a.x() + t0 * dx, a.y() + t0 * dy, a.x() + t1 * dx, a.y() + t1 * dy));
      }
      at += step;
      left -= step;
      if (left <= 0) {
        index = (index + 1) % pattern.size();
        left = pattern[index];
      }
    }
  }
  if (pieces.isEmpty()) return;
  QPen solid = styled;
  solid.setStyle(Qt::SolidLine);
  painter->setPen(solid);
  painter->drawLines(pieces.constData(), static_cast<int>(pieces.size()));
  painter->setPen(styled);
}

bool StyledLine(const QCPPainter* painter) {
  const Qt::PenStyle style = painter->pen().style();
  const bool wide = painter->pen().widthF() > 1.0;
  return style != Qt::NoPen && (style != Qt::SolidLine || wide) && painter->pen().color().alpha() != 0 &&
         !painter->modes().testFlag(QCPPainter::pmVectorized) && !painter->modes().testFlag(QCPPainter::pmNoCaching);
}

class StyledGraph : public QCPGraph {
 public:
  using QCPGraph::QCPGraph;

 protected:
  void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override {
    if (!StyledLine(painter)) return QCPGraph::drawLinePlot(painter, lines);
    applyDefaultAntialiasingHint(painter);
    DrawStyledPolyline(painter, lines);
  }
};

class StyledCurve : public QCPCurve {
 public:
  using QCPCurve::QCPCurve;

 protected:
  void drawCurveLine(QCPPainter* painter, const QVector<QPointF>& lines) const override {
    if (!StyledLine(painter) || lineStyle() == lsNone) return QCPCurve::drawCurveLine(painter, lines);
    applyDefaultAntialiasingHint(painter);
    DrawStyledPolyline(painter, lines);
  }
};

// Major ticks at exactly Minimum + i * (Maximum - Minimum) / MajorDivision.
class DivisionTicker : public QCPAxisTicker {
 public:
  void Set(double lo, double hi, int divisions, int minor) {
    lo_ = lo;
    hi_ = hi;
    divisions_ = std::max(1, divisions);
    minor_ = std::max(0, minor);
  }

 protected:
  double getTickStep(const QCPRange&) override { return (hi_ - lo_) / divisions_; }
  int getSubTickCount(double) override { return minor_ > 0 ? minor_ - 1 : 0; }
  QVector<double> createTickVector(double step, const QCPRange&) override {
    QVector<double> ticks;
    ticks.reserve(divisions_ + 1);
    for (int i = 0; i <= divisions_; ++i) ticks.append(i == divisions_ ? hi_ : lo_ + i * step);
    return ticks;
  }

 private:
  double lo_ = 0, hi_ = 1;
  int divisions_ = 5, minor_ = 0;
};

// Classic key code of a Qt key (letters and digits are the same).
int ClassicKeyCode(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    default: return key & 0xFFFF;
  }
}

int ShiftState(Qt::KeyboardModifiers m) {
  return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) | ((m & Qt::AltModifier) ? 4 : 0);
}

int MouseFlags(Qt::KeyboardModifiers m) {
  return ((m & Qt::ShiftModifier) ? ChartMouseShift : 0) | ((m & Qt::ControlModifier) ? ChartMouseControl : 0);
}

constexpr double kHitTolerance = 6;  // pixels

QCPDataSelection WholeSelection(QCPAbstractPlottable* p) {
  const int n = p->interface1D() ? p->interface1D()->dataCount() : 0;
  return QCPDataSelection(QCPDataRange(0, n));
}

}  // namespace

QtChartControl::QtChartControl(QWidget* parent) : QWidget(parent) {
  plot_ = new QCustomPlot(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(plot_);
  plot_->setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(plot_);
  plot_->installEventFilter(this);
  plot_->setInteractions(QCP::Interactions());
  plot_->setAutoAddPlottableToLegend(false);
  plot_->setNoAntialiasingOnDrag(true);
  plot_->setPlottingHint(QCP::phCacheLabels, true);
  plot_->setPlottingHint(QCP::phFastPolylines, true);  // wide solid pens: several times faster
  plot_->setBackground(Qt::white);

  title_ = new QCPTextElement(plot_, QString());
  footnote_ = new QCPTextElement(plot_, QString());
  // The legend below the plot area, several entries a row.
  plot_->axisRect()->insetLayout()->take(plot_->legend);
  plot_->legend->setFillOrder(QCPLegend::foColumnsFirst);
  plot_->legend->setWrap(3);
  plot_->legend->setBorderPen(Qt::NoPen);
  for (QCPAxis* a : {plot_->xAxis, plot_->yAxis}) a->setTicker(QSharedPointer<QCPAxisTicker>(new DivisionTicker));
  connect(plot_, &QCustomPlot::afterLayout, this, [this] { FitAxisTitles(); });
  dirty_ = ChangeAll;
  Sync();
}

QtChartControl::~QtChartControl() {
  // Elements left out of the layout go back in, so that the drawing deletes them with it.
  QCPLayoutGrid* grid = plot_->plotLayout();
  for (QCPLayoutElement* e : std::initializer_list<QCPLayoutElement*>{title_, footnote_, plot_->legend})
    if (e && !e->layout()) grid->addElement(grid->rowCount(), 0, e);
}

double QtChartControl::TwipsPerPixel() const {
  const int dpi = logicalDpiX();
  return dpi > 0 ? 1440.0 / dpi : 15.0;
}

void QtChartControl::Changed(unsigned what) {
  dirty_ |= what;
  if (syncQueued_) return;
  syncQueued_ = true;
  QMetaObject::invokeMethod(this, [this] {
    if (syncQueued_) Sync();
  }, Qt::QueuedConnection);
}

void QtChartControl::Refresh() {
  dirty_ |= ChangeStyle | ChangeScale | ChangeText;
  Sync();
  plot_->replot(QCustomPlot::rpImmediateRefresh);
}

void QtChartControl::EditCopy() {
  Sync();
  QApplication::clipboard()->setPixmap(plot_->toPixmap());
}

void QtChartControl::Sync() {
  syncQueued_ = false;
  const unsigned dirty = dirty_;
  dirty_ = 0;
  const bool logX = AxisScaleType(ChartAxisX) == ChartScaleLog, logY = AxisScaleType(ChartAxisY) == ChartScaleLog;
  if ((dirty & ChangeData) || logX != logX_ || logY != logY_) {
    logX_ = logX;
    logY_ = logY;
    SyncData();
  }
  if (dirty & (ChangeData | ChangeStyle | ChangeScale)) SyncStyles();
  if (dirty & (ChangeData | ChangeScale | ChangeStyle)) SyncAxes();
  if (dirty & (ChangeData | ChangeStyle | ChangeText)) SyncTexts();
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

namespace {
constexpr int kDenseCurvePoints = 1000;
}  // namespace

// One plottable per drawn series: a graph where X never decreases (sorted keys, adaptive
// sampling), otherwise a curve that joins the points in row order.
void QtChartControl::SyncData() {
  plot_->clearPlottables();
  plottables_.assign(static_cast<size_t>(SeriesCount()), nullptr);
  if (selectedSeries_ > SeriesCount() || (selectedSeries_ > 0 && !SeriesDrawn(selectedSeries_))) Select(0, 0);
  for (int s = 1; s <= SeriesCount(); s += 2) {
    if (!SeriesDrawn(s)) continue;
    const ChartSeriesPoints& p = SeriesPoints(s);
    const int n = static_cast<int>(p.X.size());
    QCPAbstractPlottable* plottable = nullptr;
    if (p.SortedX) {
      auto* graph = new StyledGraph(plot_->xAxis, plot_->yAxis);
      QVector<QCPGraphData> data(n);
      for (int j = 0; j < n; ++j) data[j] = QCPGraphData(p.X[static_cast<size_t>(j)], p.Y[static_cast<size_t>(j)]);
      graph->data()->set(data, true);
      graph->setAdaptiveSampling(true);
      plottable = graph;
    } else {
      auto* curve = new StyledCurve(plot_->xAxis, plot_->yAxis);
      QVector<QCPCurveData> data(n);
      for (int j = 0; j < n; ++j)
        data[j] = QCPCurveData(j, p.X[static_cast<size_t>(j)], p.Y[static_cast<size_t>(j)]);
      curve->data()->set(data, true);
      plottable = curve;
    }
    // A dense curve has more points than the chart has pixel columns: smoothing its edges
    // costs most of the paint and shows nothing.
    const bool dense = n > kDenseCurvePoints;
    plottable->setAntialiased(!dense);
    plottable->setAntialiasedFill(!dense);
    if (auto* graph = qobject_cast<QCPGraph*>(plottable)) graph->setAntialiasedScatters(!dense);
    if (auto* curve = qobject_cast<QCPCurve*>(plottable)) curve->setAntialiasedScatters(!dense);
    plottable->setSelectable(QCP::stWhole);
    plottables_[static_cast<size_t>(s - 1)] = plottable;
  }
}

void QtChartControl::SyncStyles() {
  const double tpp = TwipsPerPixel();
  plot_->legend->clearItems();
  for (int s = 1; s <= static_cast<int>(plottables_.size()); ++s) {
    QCPAbstractPlottable* plottable = plottables_[static_cast<size_t>(s - 1)];
    if (!plottable) continue;
    const ChartSeriesStyle& st = Series(s);
    const QColor color = ToQColor(st.PenColor);
    const double widthPx = st.PenWidth / tpp;
    const bool line = st.ShowLine && st.PenStyle != ChartPenNull;
    QPen pen = line ? ToQPen(st.PenStyle, color, widthPx) : QPen(Qt::NoPen);
    pen.setCapStyle(Qt::FlatCap);
    plottable->setPen(pen);
    plottable->setName(Q(st.LegendText.empty() ? LabelOfColumn(s) : st.LegendText));
    const QCPScatterStyle scatter = ToScatter(st, tpp);
    if (auto* graph = qobject_cast<QCPGraph*>(plottable)) {
      graph->setLineStyle(line ? QCPGraph::lsLine : QCPGraph::lsNone);
      graph->setScatterStyle(scatter);
    } else if (auto* curve = qobject_cast<QCPCurve*>(plottable)) {
      curve->setLineStyle(line ? QCPCurve::lsLine : QCPCurve::lsNone);
      curve->setScatterStyle(scatter);
    }
    // The selected series is drawn with a wider pen.
    if (QCPSelectionDecorator* deco = plottable->selectionDecorator()) {
      QPen wide = line ? ToQPen(st.PenStyle, color.darker(140), widthPx + 2) : QPen(Qt::NoPen);
      deco->setPen(wide);
      QCPScatterStyle selScatter = scatter;
      selScatter.setPen(QPen(color.darker(160), 2));
      deco->setScatterStyle(selScatter, QCPScatterStyle::spPen);
    }
    plottable->setSelection(s == selectedSeries_ ? WholeSelection(plottable) : QCPDataSelection());
    plottable->addToLegend(plot_->legend);
  }
}

void QtChartControl::SyncAxes() {
  QCPAxis* axes[2] = {plot_->xAxis, plot_->yAxis};
  for (int id = 0; id < 2; ++id) {
    QCPAxis* a = axes[id];
    const ChartScale s = ScaleInUse(id);
    if (s.Log) {
      auto ticker = QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog);
      ticker->setLogBase(s.LogBase);
      ticker->setSubTickCount(s.LogBase <= 10 ? static_cast<int>(s.LogBase) - 2 : 0);
      a->setScaleType(QCPAxis::stLogarithmic);
      a->setTicker(ticker);
      a->setNumberFormat("gb");
    } else {
      auto ticker = QSharedPointer<DivisionTicker>(new DivisionTicker);
      ticker->Set(s.Minimum, s.Maximum, s.MajorDivision, MinorDivision(id));
      a->setScaleType(QCPAxis::stLinear);
      a->setTicker(ticker);
      a->setNumberFormat("g");
    }
    a->setRange(s.Minimum, s.Maximum);
    const int grid = AxisGridStyle(id);
    a->grid()->setVisible(grid != ChartPenNull);
    a->grid()->setPen(ToQPen(grid, QColor(170, 170, 170), 0));
    switch (TickStyle(id)) {
      case ChartTickNone: a->setTickLength(0, 0); a->setSubTickLength(0, 0); break;
      case ChartTickCentre: a->setTickLength(3, 3); a->setSubTickLength(2, 2); break;
      case ChartTickInside: a->setTickLength(5, 0); a->setSubTickLength(2, 0); break;
      default: a->setTickLength(0, 5); a->setSubTickLength(0, 2); break;
    }
  }
}

namespace {

// An axis title as it shows in `room` pixels along its axis: at its own size where it fits
// there; else smaller, down to two thirds of that size; else on two lines, broken at the
// blank that makes the longer line shortest, at the largest size (from 6 points) at which
// that line fits. Every word stays whole, the unit at the end with them.
struct AxisTitleShape {
  QString text;
  double points = 0;
};

AxisTitleShape ShapeAxisTitle(const QString& title, QFont font, double points, int room) {
  const auto width = [&font](const QString& line, double size) {
    font.setPointSizeF(size);
    return QFontMetricsF(font).horizontalAdvance(line);
  };
  // The largest size of at most `points`, in half points, at which `line` fits the room.
  const auto fitting = [&](const QString& line) {
    double size = std::floor(2 * points * room / std::max(1.0, width(line, points))) / 2;
    size = std::min(points, size);
    while (size > 0.5 && width(line, size) > room) size -= 0.5;
    return size;
  };
  if (title.isEmpty() || room <= 0 || width(title, points) <= room) return {title, points};
  const double least = std::max(6.0, std::min(points, std::round(2 * points / 3 * 2) / 2));
  if (const double size = fitting(title); size >= least) return {title, size};
  QString best;
  double longest = 0;
  for (int at = title.indexOf(' '); at > 0; at = title.indexOf(' ', at + 1)) {
    const QString first = title.left(at).trimmed(), second = title.mid(at + 1).trimmed();
    if (first.isEmpty() || second.isEmpty()) continue;
    const double longer = std::max(width(first, points), width(second, points));
    if (best.isEmpty() || longer < longest) {
      best = first + "\n" + second;
      longest = longer;
    }
  }
  if (best.isEmpty()) return {title, std::max(6.0, fitting(title))};
  const QStringList lines = best.split('\n');
  return {best, std::max(6.0, std::min(fitting(lines[0]), fitting(lines[1])))};
}

}  // namespace

// Each axis title shaped for the length of its axis as the drawing has just laid it out
// (a title is drawn centred along its axis: one no longer than the axis shows whole). A
// title that changes changes the margins around the plot area, and so the other axis'
// length: the drawing is laid out again until both stand; the last rounds only shrink.
void QtChartControl::FitAxisTitles() {
  QCPAxis* axes[2] = {plot_->xAxis, plot_->yAxis};
  for (int round = 0; round < 4; ++round) {
    bool changed = false;
    const QRect area = plot_->axisRect()->rect();
    for (int id = 0; id < 2; ++id) {
      const QString title = AxisTitleVisible(id) ? Q(AxisTitleText(id)) : QString();
      QFont font = axes[id]->labelFont();
      const int room = (id == 0 ? area.width() : area.height()) - 4;
      AxisTitleShape shape = ShapeAxisTitle(title, font, AxisTitleFontSize(id), room);
      if (round >= 2 && shape.points > font.pointSizeF()) continue;
      if (shape.text == axes[id]->label() && shape.points == font.pointSizeF()) continue;
      font.setPointSizeF(shape.points);
      axes[id]->setLabel(shape.text);
      axes[id]->setLabelFont(font);
      changed = true;
    }
    if (!changed) return;
    QCPLayoutGrid* layout = plot_->plotLayout();
    for (auto phase : {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins, QCPLayoutElement::upLayout})
      layout->update(phase);
  }
}

// The legend's entries side by side, as many a row as the chart's width holds (three at
// most), at their size or smaller: so small that an entry fits the width, and that the legend
// takes no more than a quarter of the chart's height, so that no entry runs into the next or
// past the chart's edge.
void QtChartControl::FitLegend() {
  QCPLegend* legend = plot_->legend;
  // The entries (the legend's grid may hold empty cells).
  std::vector<QCPAbstractLegendItem*> items;
  for (int i = 0; i < legend->itemCount(); ++i)
    if (QCPAbstractLegendItem* item = legend->item(i)) items.push_back(item);
  const int n = static_cast<int>(items.size());
  if (n == 0) return;
  const int room = plot_->width() - 2, high = plot_->height() / 4;
  if (room <= 0 || high <= 0) return;
  const QMargins m = legend->margins();
  std::vector<QSize> sizes(static_cast<size_t>(n));
  // The most entries a row that fit, and the height the legend then takes; 0 when one
  // entry alone is too wide.
  const auto columnsAndHeight = [&]() -> std::pair<int, int> {
    for (int i = 0; i < n; ++i) sizes[static_cast<size_t>(i)] = items[static_cast<size_t>(i)]->minimumOuterSizeHint();
    for (int c = std::min(n, 3); c >= 1; --c) {
      int width = m.left() + m.right() + (c - 1) * legend->columnSpacing();
      for (int col = 0; col < c; ++col) {
        int widest = 0;
        for (int i = col; i < n; i += c) widest = std::max(widest, sizes[static_cast<size_t>(i)].width());
        width += widest;
      }
      if (width > room) continue;
      const int rows = (n + c - 1) / c;
      int height = m.top() + m.bottom() + (rows - 1) * legend->rowSpacing();
      for (int r = 0; r < rows; ++r) {
        int tallest = 0;
        for (int i = r * c; i < std::min(n, (r + 1) * c); ++i) tallest = std::max(tallest, sizes[static_cast<size_t>(i)].height());
        height += tallest;
      }
      return {c, height};
    }
    return {0, 0};
  };
  QFont font = ToQFont(Legend().Font);
  const double full = font.pointSizeF() > 0 ? font.pointSizeF() : 8;
  int columns = 1;
  for (double points = full; points >= 6; points -= 0.5) {
    font.setPointSizeF(points);
    // Room below each entry's text for the strokes that reach below its line (an underscore
    // drawn under the font's descent at some sizes), which the entry would cut.
    const QMargins below(0, 0, 0, QFontMetrics(font).descent() / 2 + 1);
    for (QCPAbstractLegendItem* item : items) {
      item->setFont(font);
      item->setMargins(below);
    }
    const auto [c, height] = columnsAndHeight();
    if (c > 0) columns = c;
    if (c > 0 && height <= high) break;
  }
  legend->setFont(font);
  if (legend->wrap() != columns) {
    legend->setWrap(columns);
    legend->setFillOrder(QCPLegend::foColumnsFirst, true);
  }
}

void QtChartControl::SyncTexts() {
  const ChartTextElement& t = Title();
  title_->setText(Q(t.Text));
  title_->setFont(ToQFont(t.Font));
  title_->setTextColor(ToQColor(t.Font.Color));
  const ChartTextElement& f = Footnote();
  footnote_->setText(Q(f.Text));
  footnote_->setFont(ToQFont(f.Font));
  footnote_->setTextColor(ToQColor(f.Font.Color));
  footnote_->setTextFlags(Qt::AlignCenter | (f.WordWrap ? Qt::TextWordWrap : 0));
  QFont legendFont = ToQFont(Legend().Font);
  plot_->legend->setFont(legendFont);
  for (int i = 0; i < plot_->legend->itemCount(); ++i)
    if (QCPAbstractLegendItem* item = plot_->legend->item(i)) item->setFont(legendFont);
  QCPAxis* axes[2] = {plot_->xAxis, plot_->yAxis};
  // The titles at their own size; the layout of the next drawing fits them to their axes.
  for (int id = 0; id < 2; ++id) {
    axes[id]->setLabel(AxisTitleVisible(id) ? Q(AxisTitleText(id)) : QString());
    QFont font = axes[id]->labelFont();
    font.setPointSizeF(AxisTitleFontSize(id));
    axes[id]->setLabelFont(font);
  }
  FitLegend();
  // Rows from the top: title, plot area, legend, footnote; only the ones shown.
  QCPLayoutGrid* grid = plot_->plotLayout();
  QCPAxisRect* rect = plot_->axisRect();
  for (QCPLayoutElement* e : std::initializer_list<QCPLayoutElement*>{title_, rect, plot_->legend, footnote_})
    if (e->layout() == grid) grid->take(e);
  grid->simplify();
  const bool showTitle = t.Visible && !t.Text.empty();
  const bool showLegend = ShowLegend() && plot_->legend->itemCount() > 0;
  const bool showFootnote = f.Visible && !f.Text.empty();
  int row = 0;
  if (showTitle) grid->addElement(row++, 0, title_);
  grid->addElement(row++, 0, rect);
  if (showLegend) grid->addElement(row++, 0, plot_->legend);
  if (showFootnote) grid->addElement(row++, 0, footnote_);
  title_->setVisible(showTitle);
  plot_->legend->setVisible(showLegend);
  footnote_->setVisible(showFootnote);
  for (int r = 0; r < grid->rowCount(); ++r) grid->setRowStretchFactor(r, grid->element(r, 0) == rect ? 1 : 0.001);
}

ChartPixelFrame QtChartControl::PixelFrame() {
  const bool stale = syncQueued_ || dirty_;
  if (stale) Sync();
  if (stale || plot_->axisRect()->rect().isEmpty()) plot_->replot(QCustomPlot::rpImmediateRefresh);
  const QRect r = plot_->axisRect()->rect();
  ChartPixelFrame f;
  f.Left = r.left();
  f.Top = r.top() - 1;  // the drawing's bottom edge is the rectangle's last row
  f.Width = r.width();
  f.Height = r.height();
  f.X = ScaleInUse(ChartAxisX);
  f.Y = ScaleInUse(ChartAxisY);
  f.TwipsPerPixel = TwipsPerPixel();
  return f;
}

QtChartControl::Target QtChartControl::TargetAt(const QPoint& pos) {
  const ChartPixelFrame frame = PixelFrame();
  Target t;
  if (plot_->legend->visible() && plot_->legend->outerRect().contains(pos)) {
    for (int i = 0; i < plot_->legend->itemCount(); ++i) {
      auto* item = qobject_cast<QCPPlottableLegendItem*>(plot_->legend->item(i));
      if (!item || !item->outerRect().contains(pos)) continue;
      for (size_t s = 0; s < plottables_.size(); ++s)
        if (plottables_[s] == item->plottable()) {
          t.kind = Target::Series;
          t.series = static_cast<int>(s) + 1;
          return t;
        }
    }
    t.kind = Target::Legend;
    return t;
  }
  if (title_->visible() && title_->selectTest(pos, false) >= 0) {
    t.kind = Target::Title;
    return t;
  }
  if (footnote_->visible() && footnote_->selectTest(pos, false) >= 0) {
    t.kind = Target::Footnote;
    return t;
  }
  if (plot_->axisRect()->rect().adjusted(-2, -2, 2, 2).contains(pos)) {
    const ChartHit hit = HitTest(frame, pos.x(), pos.y(), kHitTolerance);
    if (hit.Series > 0) {
      t.kind = Target::Series;
      t.series = hit.Series;
      t.point = hit.DataPoint;
      t.onPoint = hit.OnPoint;
      return t;
    }
  }
  QCPAxis* axes[2] = {plot_->xAxis, plot_->yAxis};
  for (int id = 0; id < 2; ++id) {
    if (axes[id]->selectTest(pos, false) >= 0) {
      t.kind = Target::Axis;
      t.axisId = id;
      return t;
    }
  }
  return t;
}

std::function<void()> QtChartControl::KeepSelection() {
  QPointer<QtChartControl> self(this);
  const int series = selectedSeries_;
  const long point = selectedPoint_;
  return [self, series, point] {
    if (self) self->Select(series, point);
  };
}

void QtChartControl::Select(int series, long point) {
  const int before = selectedSeries_;
  selectedSeries_ = series;
  selectedPoint_ = point;
  if (before != series) {
    for (size_t s = 0; s < plottables_.size(); ++s)
      if (plottables_[s])
        plottables_[s]->setSelection(static_cast<int>(s) + 1 == series ? WholeSelection(plottables_[s])
                                                                       : QCPDataSelection());
    plot_->replot(QCustomPlot::rpQueuedReplot);
  }
}

void QtChartControl::MousePress(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  hadPress_ = true;
  lastPressTime_ = e->timestamp();
  lastPressPos_ = pos;
  seriesBeforePress_ = selectedSeries_;
  const int flags = MouseFlags(e->modifiers());
  const Target t = TargetAt(pos);
  bool cancel = false;
  switch (t.kind) {
    case Target::Series:
      if (t.series == selectedSeries_ && t.onPoint) {
        const int point = static_cast<int>(t.point);
        emit PointSelected(t.series, point, flags, cancel);
        if (!cancel) Select(t.series, t.point);
      } else {
        emit SeriesSelected(t.series, flags, cancel);
        if (!cancel) Select(t.series, 0);
      }
      break;
    case Target::Axis: emit AxisSelected(t.axisId, 1, flags, cancel); break;
    case Target::Title: emit TitleSelected(flags, cancel); break;
    case Target::Legend: emit LegendSelected(flags, cancel); break;
    case Target::Footnote: emit FootnoteSelected(flags, cancel); break;
    case Target::Point:
    case Target::None: Select(0, 0); break;
  }
}

void QtChartControl::MouseDoubleClick(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  // The selection that held before this double click began: its first press may already
  // have selected the series.
  const unsigned long interval = static_cast<unsigned long>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  const bool pairedPress = hadPress_ && e->timestamp() - lastPressTime_ <= interval &&
                           (pos - lastPressPos_).manhattanLength() <= QApplication::startDragDistance();
  const int selectedBefore = pairedPress ? seriesBeforePress_ : selectedSeries_;
  hadPress_ = false;
  const int flags = MouseFlags(e->modifiers());
  const Target t = TargetAt(pos);
  bool cancel = false;
  switch (t.kind) {
    case Target::Series:
      if (t.onPoint && (t.series == selectedBefore || (pointPicking_ && pointPicking_()))) {
        const int point = static_cast<int>(t.point);
        emit PointActivated(t.series, point, flags, cancel);
        if (!cancel) Select(t.series, t.point);
      } else {
        emit SeriesActivated(t.series, flags, cancel);
        if (!cancel) Select(t.series, 0);
      }
      break;
    case Target::Axis: emit AxisActivated(t.axisId, 1, flags, cancel); break;
    case Target::Title: emit TitleActivated(flags, cancel); break;
    case Target::Legend: emit LegendActivated(flags, cancel); break;
    case Target::Footnote: emit FootnoteActivated(flags, cancel); break;
    case Target::Point:
    case Target::None:
      if (pointPicking_ && pointPicking_()) emit PointMissed(flags);
      break;
  }
}

bool QtChartControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched != plot_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton) MousePress(e);
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton) MouseDoubleClick(e);
      return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel: return true;  // no dragging or zooming: the program sets the scales
    case QEvent::KeyPress: {
      auto* e = static_cast<QKeyEvent*>(event);
      emit KeyDown(ClassicKeyCode(e->key()), ShiftState(e->modifiers()));
      return true;
    }
    case QEvent::FocusIn: emit GotFocus(); break;
    case QEvent::FocusOut: emit LostFocus(); break;
    case QEvent::Resize: FitLegend(); break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace qv
