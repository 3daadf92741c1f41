#include "chart/ChartControlModel.h"

#include <algorithm>
#include <utility>

#include "common/RuntimeError.h"

namespace qv {

namespace {

constexpr int kMaxDivisions = kMaxAxisDivisions;
constexpr int kDefaultDivisions = 5;

bool Usable(double v) { return DrawableAxisEnd(v); }

int ClampDivisions(int n) {
  if (n < 1) return kDefaultDivisions;
  return std::min(n, kMaxDivisions);
}

void CheckColor(int r, int g, int b) {
  for (int c : {r, g, b})
    if (c < 0 || c > 255) Raise(ErrInvalidCall);
}

void CheckFont(const ChartFont& font) {
  if (!(font.Size > 0)) Raise(ErrInvalidCall);
  CheckColor(font.Color.Red, font.Color.Green, font.Color.Blue);
}

void CheckPenStyle(int style) {
  if (style < ChartPenNull || style > ChartPenDashDashDit) Raise(ErrInvalidCall);
}

// A pen width or marker size [twips].
void CheckTwips(double twips) {
  if (!(twips >= 0) || twips > 1e5) Raise(ErrInvalidCall);
}

// A single value drawn as a band around it: 0 to 1 for zero, else 10 % either side.
void WidenSingleValue(double& lo, double& hi) {
  if (lo == 0) {
    hi = 1;
  } else {
    const double d = std::fabs(lo) * 0.1;
    lo -= d;
    hi += d;
  }
}

// The default marker of series `number` (1-based): one style per X/Y column pair, in turn.
int DefaultMarkerStyle(int number) {
  static const int markers[] = {ChartMarkerFilledCircle, ChartMarkerFilledSquare, ChartMarkerFilledDiamond,
                                ChartMarkerFilledUpTriangle, ChartMarkerFilledDownTriangle, ChartMarkerCircle};
  return markers[((number - 1) / 2) % 6];
}

double DistanceToSegment(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

}  // namespace

// ---------------------------------------------------------------- scales and pixels

ChartScale AutoLinearScale(double lo, double hi) {
  ChartScale s;
  if (!std::isfinite(lo) || !std::isfinite(hi)) {  // no data
    s.Minimum = 0;
    s.Maximum = 1;
    s.MajorDivision = kDefaultDivisions;
    return s;
  }
  if (lo > hi) std::swap(lo, hi);
  if (lo == hi) WidenSingleValue(lo, hi);
  const double raw = (hi - lo) / kDefaultDivisions;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  const double norm = raw / mag;
  const double step = (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 2.5 ? 2.5 : norm <= 5 ? 5 : 10) * mag;
  double nlo = std::floor(lo / step) * step;
  double nhi = std::ceil(hi / step) * step;
  if (!(step > 0) || !std::isfinite(nlo) || !std::isfinite(nhi) || !(nhi > nlo)) {
    nlo = lo;
    nhi = hi;
    s.MajorDivision = kDefaultDivisions;
  } else {
    s.MajorDivision = ClampDivisions(static_cast<int>(std::lround((nhi - nlo) / step)));
  }
  s.Minimum = nlo;
  s.Maximum = nhi;
  return s;
}

ChartScale AutoLogScale(double lo, double hi, double base) {
  ChartScale s;
  s.Log = true;
  s.LogBase = base;
  if (!(lo > 0) || !(hi > 0) || !std::isfinite(lo) || !std::isfinite(hi)) {
    s.Minimum = 1;
    s.Maximum = base;
    s.MajorDivision = 1;
    return s;
  }
  if (lo > hi) std::swap(lo, hi);
  const double lb = std::log(base);
  const double e1 = std::floor(std::log(lo) / lb + 1e-9);
  double e2 = std::ceil(std::log(hi) / lb - 1e-9);
  if (e2 <= e1) e2 = e1 + 1;
  s.Minimum = std::pow(base, e1);
  s.Maximum = std::pow(base, e2);
  if (!(s.Minimum > 0) || !std::isfinite(s.Maximum)) {  // at the ends of the double range
    s.Minimum = lo;
    s.Maximum = hi > lo ? hi : lo * base;
  }
  s.MajorDivision = std::clamp(static_cast<int>(e2 - e1), 1, kMaxDivisions);
  return s;
}

double ChartPixelX(const ChartPixelFrame& f, double x) {
  if (f.X.Log) {
    if (!(x > 0)) return f.Left - 1e6;
    return f.Left + std::log(x / f.X.Minimum) / std::log(f.X.Maximum / f.X.Minimum) * f.Width;
  }
  return f.Left + (x - f.X.Minimum) / (f.X.Maximum - f.X.Minimum) * f.Width;
}

double ChartPixelY(const ChartPixelFrame& f, double y) {
  const double bottom = f.Top + f.Height;
  if (f.Y.Log) {
    if (!(y > 0)) return bottom + 1e6;
    return bottom - std::log(y / f.Y.Minimum) / std::log(f.Y.Maximum / f.Y.Minimum) * f.Height;
  }
  return bottom - (y - f.Y.Minimum) / (f.Y.Maximum - f.Y.Minimum) * f.Height;
}

ChartRgb ChartDefaultColor(int series) {
  static const ChartRgb palette[] = {{0, 0, 255},   {255, 0, 0},     {0, 150, 0},   {200, 120, 0},
                                     {150, 0, 150}, {0, 150, 150},   {90, 90, 90},  {255, 0, 255},
                                     {120, 120, 0}, {0, 0, 120},     {150, 60, 0},  {0, 200, 100}};
  const int k = std::max(0, (series - 1) / 2);
  return palette[k % (sizeof palette / sizeof palette[0])];
}

// ---------------------------------------------------------------- model

ChartControlModel::ChartControlModel() {
  title_.Font.Size = 14;
  footnote_.Font.Size = 8;
  footnote_.Visible = false;
  legend_.Font.Size = 8;
  axes_[0].TitleFontSize = axes_[1].TitleFontSize = 10;
}

void ChartControlModel::Assign(const ChartControlModel& other) {
  if (&other == this) return;
  ChartControlModel::operator=(other);
  Invalidate(ChangeAll);
}

void ChartControlModel::Invalidate(unsigned what) {
  if (what & (ChangeData | ChangeScale)) pointsValid_ = false;
  Changed(what);
}

void ChartControlModel::EnsureSeries(long n) {
  while (static_cast<long>(series_.size()) < n) {
    ChartSeriesStyle s;
    const int number = static_cast<int>(series_.size()) + 1;
    s.PenColor = ChartDefaultColor(number);
    s.MarkerStyle = DefaultMarkerStyle(number);
    series_.push_back(std::move(s));
  }
}

void ChartControlModel::ResetPointMarkers() {
  const ChartSeriesStyle defaults;
  for (size_t i = 0; i < series_.size(); ++i) {
    series_[i].MarkerVisible = defaults.MarkerVisible;
    series_[i].MarkerStyle = DefaultMarkerStyle(static_cast<int>(i) + 1);
    series_[i].MarkerSize = defaults.MarkerSize;
    series_[i].MarkerFillSet = false;
  }
}

void ChartControlModel::SetChartData(const VbArray2<double>& table) {
  SetChartData(static_cast<long>(table.Rows()), static_cast<long>(table.Cols()), table.Data());
}

void ChartControlModel::SetChartData(long rows, long columns, const double* columnMajor) {
  if (rows < 0 || columns < 0 || (rows * columns > 0 && columnMajor == nullptr)) Raise(ErrInvalidCall);
  rows_ = rows;
  dataColumns_ = columns;
  cells_.assign(columnMajor, columnMajor + static_cast<size_t>(rows) * static_cast<size_t>(columns));
  columnCount_ = columns;
  if (static_cast<long>(labels_.size()) < columns) labels_.resize(static_cast<size_t>(columns));
  column_ = std::clamp(column_, 1, static_cast<int>(std::max<long>(1, columns)));
  EnsureSeries(columns);
  ResetPointMarkers();
  Invalidate(ChangeAll);
}

void ChartControlModel::SetColumnCount(long n) {
  if (n < 0 || n > 32767) Raise(ErrInvalidCall);
  if (n > dataColumns_) {
    cells_.resize(static_cast<size_t>(rows_) * static_cast<size_t>(n), ChartEmpty);
    dataColumns_ = n;
  }
  columnCount_ = n;
  if (static_cast<long>(labels_.size()) < n) labels_.resize(static_cast<size_t>(n));
  EnsureSeries(n);
  Invalidate(ChangeData);
}

double ChartControlModel::Data(long row, long column) const {
  if (row < 1 || row > rows_ || column < 1 || column > dataColumns_) Raise(ErrSubscript);
  return cells_[static_cast<size_t>(column - 1) * rows_ + static_cast<size_t>(row - 1)];
}

void ChartControlModel::SetData(long row, long column, double value) {
  if (row < 1 || row > rows_ || column < 1 || column > dataColumns_) Raise(ErrSubscript);
  cells_[static_cast<size_t>(column - 1) * rows_ + static_cast<size_t>(row - 1)] = value;
  Invalidate(ChangeData);
}

void ChartControlModel::SetChartType(int type) {
  chartType_ = type;
  Invalidate(ChangeData);
}

void ChartControlModel::SetColumn(int column) {
  if (column < 1 || column > columnCount_) Raise(ErrInvalidCall);
  column_ = column;
}

std::string ChartControlModel::ColumnLabel() const {
  if (column_ < 1 || column_ > static_cast<int>(labels_.size())) return {};
  return labels_[static_cast<size_t>(column_ - 1)];
}

void ChartControlModel::SetColumnLabel(const std::string& label) {
  if (column_ < 1 || column_ > columnCount_) Raise(ErrInvalidCall);
  labels_[static_cast<size_t>(column_ - 1)] = label;
  Invalidate(ChangeStyle);
}

std::string ChartControlModel::LabelOfColumn(long column) const {
  if (column < 1 || column > static_cast<long>(labels_.size())) return {};
  return labels_[static_cast<size_t>(column - 1)];
}

// ---------------------------------------------------------------- texts

void ChartControlModel::SetTitleText(const std::string& text) {
  title_.Text = text;
  Invalidate(ChangeText);
}
void ChartControlModel::SetTitleFont(const ChartFont& font) {
  CheckFont(font);
  title_.Font = font;
  Invalidate(ChangeText);
}
void ChartControlModel::SetTitleColor(int red, int green, int blue) {
  CheckColor(red, green, blue);
  title_.Font.Color = {red, green, blue};
  Invalidate(ChangeText);
}
void ChartControlModel::SetTitleRect(const ChartRect& r) { title_.Rect = r; }

void ChartControlModel::SetFootnoteText(const std::string& text) {
  footnote_.Text = text;
  Invalidate(ChangeText);
}
void ChartControlModel::SetFootnoteFont(const ChartFont& font) {
  CheckFont(font);
  footnote_.Font = font;
  Invalidate(ChangeText);
}
void ChartControlModel::SetFootnoteWordWrap(bool on) {
  footnote_.WordWrap = on;
  Invalidate(ChangeText);
}
void ChartControlModel::SetFootnoteVisible(bool on) {
  footnote_.Visible = on;
  Invalidate(ChangeText);
}
void ChartControlModel::SetFootnoteRect(const ChartRect& r) { footnote_.Rect = r; }

void ChartControlModel::SetShowLegend(bool on) {
  legend_.Show = on;
  Invalidate(ChangeText);
}
void ChartControlModel::SetLegendWordWrap(bool on) {
  legend_.WordWrap = on;
  Invalidate(ChangeText);
}
void ChartControlModel::SetLegendFontSize(double points) {
  if (!(points > 0)) Raise(ErrInvalidCall);
  legend_.Font.Size = points;
  Invalidate(ChangeText);
}
void ChartControlModel::SetLegendRect(const ChartRect& r) { legend_.Rect = r; }

void ChartControlModel::SetPlotAutoLayout(bool on) { plotAutoLayout_ = on; }
void ChartControlModel::SetPlotLocationRect(const ChartRect& r) { plotRect_ = r; }

// ---------------------------------------------------------------- axes

ChartControlModel::AxisState& ChartControlModel::Ax(int id) {
  if (id != ChartAxisX && id != ChartAxisY) Raise(ErrInvalidCall);
  return axes_[id];
}
const ChartControlModel::AxisState& ChartControlModel::Ax(int id) const {
  if (id != ChartAxisX && id != ChartAxisY) Raise(ErrInvalidCall);
  return axes_[id];
}

bool ChartControlModel::AxisTitleVisible(int id) const { return Ax(id).TitleVisible; }
void ChartControlModel::SetAxisTitleVisible(int id, bool on) {
  Ax(id).TitleVisible = on;
  Invalidate(ChangeText);
}
std::string ChartControlModel::AxisTitleText(int id) const { return Ax(id).TitleText; }
void ChartControlModel::SetAxisTitleText(int id, const std::string& text) {
  Ax(id).TitleText = text;
  Invalidate(ChangeText);
}
double ChartControlModel::AxisTitleFontSize(int id) const { return Ax(id).TitleFontSize; }
void ChartControlModel::SetAxisTitleFontSize(int id, double points) {
  if (!(points > 0)) Raise(ErrInvalidCall);
  Ax(id).TitleFontSize = points;
  Invalidate(ChangeText);
}
int ChartControlModel::AxisGridStyle(int id) const { return Ax(id).GridStyle; }
void ChartControlModel::SetAxisGridStyle(int id, int penStyle) {
  CheckPenStyle(penStyle);
  Ax(id).GridStyle = penStyle;
  Invalidate(ChangeStyle);
}
int ChartControlModel::TickStyle(int id) const { return Ax(id).TickStyle; }
void ChartControlModel::SetTickStyle(int id, int style) {
  if (style < ChartTickNone || style > ChartTickOutside) Raise(ErrInvalidCall);
  Ax(id).TickStyle = style;
  Invalidate(ChangeStyle);
}

bool ChartControlModel::ValueScaleAuto(int id) const { return Ax(id).Auto; }
void ChartControlModel::SetValueScaleAuto(int id, bool on) {
  AxisState& a = Ax(id);
  if (a.Auto && !on) {  // manual from here on: start from what is drawn now
    const ChartScale s = ScaleInUse(id);
    a.Minimum = s.Minimum;
    a.Maximum = s.Maximum;
    a.MajorDivision = s.MajorDivision;
  }
  a.Auto = on;
  Invalidate(ChangeScale);
}
void ChartControlModel::SetMinimum(int id, double v) {
  SetValueScaleAuto(id, false);
  Ax(id).Minimum = v;
  Invalidate(ChangeScale);
}
void ChartControlModel::SetMaximum(int id, double v) {
  SetValueScaleAuto(id, false);
  Ax(id).Maximum = v;
  Invalidate(ChangeScale);
}
void ChartControlModel::SetMajorDivision(int id, int n) {
  SetValueScaleAuto(id, false);
  Ax(id).MajorDivision = n;
  Invalidate(ChangeScale);
}
int ChartControlModel::MinorDivision(int id) const { return Ax(id).MinorDivision; }
void ChartControlModel::SetMinorDivision(int id, int n) {
  if (n < 0) Raise(ErrInvalidCall);
  Ax(id).MinorDivision = std::min(n, kMaxDivisions);
  Invalidate(ChangeScale);
}
int ChartControlModel::AxisScaleType(int id) const { return Ax(id).ScaleType; }
void ChartControlModel::SetAxisScaleType(int id, int type) {
  if (type != ChartScaleLinear && type != ChartScaleLog) Raise(ErrInvalidCall);
  Ax(id).ScaleType = type;
  Invalidate(ChangeScale);
}
int ChartControlModel::LogBase(int id) const { return Ax(id).LogBase; }
void ChartControlModel::SetLogBase(int id, int base) {
  if (base < 2 || base > 200) Raise(ErrInvalidCall);
  Ax(id).LogBase = base;
  Invalidate(ChangeScale);
}

void ChartControlModel::Extent(int id, double& lo, double& hi) const {
  BuildPoints();
  lo = extLo_[id];
  hi = extHi_[id];
}

ChartScale ChartControlModel::AutoScale(int id) const {
  const AxisState& a = Ax(id);
  double lo, hi;
  Extent(id, lo, hi);
  return a.ScaleType == ChartScaleLog ? AutoLogScale(lo, hi, a.LogBase) : AutoLinearScale(lo, hi);
}

ChartScale ChartControlModel::ScaleInUse(int id) const {
  const AxisState& a = Ax(id);
  if (a.Auto) return AutoScale(id);
  double lo = a.Minimum, hi = a.Maximum;
  if (!Usable(lo) || !Usable(hi)) return AutoScale(id);
  if (lo > hi) std::swap(lo, hi);
  ChartScale s;
  s.MajorDivision = ClampDivisions(a.MajorDivision);
  if (a.ScaleType == ChartScaleLog) {
    const double base = a.LogBase;
    if (!(hi > 0)) return AutoScale(id);
    if (!(lo > 0)) {  // from the smallest positive value drawn, else three powers below the maximum
      double elo, ehi;
      Extent(id, elo, ehi);
      lo = (elo > 0 && elo < hi) ? std::pow(base, std::floor(std::log(elo) / std::log(base) + 1e-9))
                                 : hi / (base * base * base);
    }
    if (lo == hi) {
      lo /= base;
      hi *= base;
    }
    s.Log = true;
    s.LogBase = base;
  } else if (lo == hi) {
    WidenSingleValue(lo, hi);
  }
  s.Minimum = lo;
  s.Maximum = hi;
  return s;
}

// ---------------------------------------------------------------- series

ChartSeriesStyle& ChartControlModel::Ser(int series) {
  if (series < 1 || series > columnCount_) Raise(ErrSubscript);
  return series_[static_cast<size_t>(series - 1)];
}
const ChartSeriesStyle& ChartControlModel::SerConst(int series) const {
  if (series < 1 || series > columnCount_) Raise(ErrSubscript);
  return series_[static_cast<size_t>(series - 1)];
}
const ChartSeriesStyle& ChartControlModel::Series(int series) const { return SerConst(series); }

bool ChartControlModel::SeriesDrawn(int series) const {
  return series >= 1 && series % 2 == 1 && series + 1 <= columnCount_ &&
         series_[static_cast<size_t>(series - 1)].Visible;
}

void ChartControlModel::SetLegendText(int series, const std::string& text) {
  Ser(series).LegendText = text;
  Invalidate(ChangeStyle);
}
void ChartControlModel::SetShowLine(int series, bool on) {
  Ser(series).ShowLine = on;
  Invalidate(ChangeStyle);
}
void ChartControlModel::SetPenStyle(int series, int style) {
  CheckPenStyle(style);
  Ser(series).PenStyle = style;
  Invalidate(ChangeStyle);
}
void ChartControlModel::SetPenWidth(int series, double twips) {
  CheckTwips(twips);
  Ser(series).PenWidth = twips;
  Invalidate(ChangeStyle);
}
void ChartControlModel::SetPenColor(int series, int red, int green, int blue) {
  CheckColor(red, green, blue);
  Ser(series).PenColor = {red, green, blue};
  Invalidate(ChangeStyle);
}
void ChartControlModel::SetShowMarkers(int series, bool on) {
  Ser(series).ShowMarkers = on;
  Invalidate(ChangeStyle);
}
void ChartControlModel::SetSeriesVisible(int series, bool on) {
  Ser(series).Visible = on;
  Invalidate(ChangeData);
}
void ChartControlModel::SetMarkerVisible(int series, bool on) {
  Ser(series).MarkerVisible = on;
  Invalidate(ChangeStyle);
}
void ChartControlModel::SetMarkerStyle(int series, int style) {
  if (style < ChartMarkerDash || style > ChartMarkerNull) Raise(ErrInvalidCall);
  Ser(series).MarkerStyle = style;
  Invalidate(ChangeStyle);
}
void ChartControlModel::SetMarkerSize(int series, double twips) {
  CheckTwips(twips);
  Ser(series).MarkerSize = twips;
  Invalidate(ChangeStyle);
}
void ChartControlModel::SetMarkerFillColor(int series, int red, int green, int blue) {
  CheckColor(red, green, blue);
  ChartSeriesStyle& s = Ser(series);
  s.MarkerFill = {red, green, blue};
  s.MarkerFillSet = true;
  Invalidate(ChangeStyle);
}

void ChartControlModel::SetSeriesStyle(int series, const ChartSeriesStyle& style) {
  Ser(series) = style;
  Invalidate(ChangeStyle);
}

void ChartControlModel::BuildPoints() const {
  if (pointsValid_) return;
  const bool logX = axes_[0].ScaleType == ChartScaleLog, logY = axes_[1].ScaleType == ChartScaleLog;
  points_.resize(series_.size());
  for (int id = 0; id < 2; ++id) extLo_[id] = extHi_[id] = ChartEmpty;
  double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
  const size_t rows = static_cast<size_t>(rows_);
  for (size_t i = 0; i < points_.size(); ++i) {
    ChartSeriesPoints& p = points_[i];
    p.X.clear();
    p.Y.clear();
    p.Rows.clear();
    p.SortedX = true;
    const long xCol = static_cast<long>(i) + 1;
    if (xCol % 2 == 0 || xCol + 1 > columnCount_ || xCol + 1 > dataColumns_) continue;
    const double* xs = cells_.data() + static_cast<size_t>(xCol - 1) * rows;
    const double* ys = xs + rows;
    p.X.reserve(rows);
    p.Y.reserve(rows);
    p.Rows.reserve(rows);
    const bool counts = series_[i].Visible;
    for (size_t r = 0; r < rows; ++r) {
      const double x = xs[r], y = ys[r];
      if (!std::isfinite(x) || !std::isfinite(y)) continue;  // empty cells
      if ((logX && !(x > 0)) || (logY && !(y > 0))) continue;
      if (!p.X.empty() && x < p.X.back()) p.SortedX = false;
      p.X.push_back(x);
      p.Y.push_back(y);
      p.Rows.push_back(static_cast<long>(r) + 1);
      if (counts) {
        lo[0] = std::min(lo[0], x);
        hi[0] = std::max(hi[0], x);
        lo[1] = std::min(lo[1], y);
        hi[1] = std::max(hi[1], y);
      }
    }
  }
  for (int id = 0; id < 2; ++id)
    if (lo[id] <= hi[id]) {
      extLo_[id] = lo[id];
      extHi_[id] = hi[id];
    }
  pointsValid_ = true;
}

const ChartSeriesPoints& ChartControlModel::SeriesPoints(int series) const {
  if (series < 1 || series > columnCount_) Raise(ErrSubscript);
  BuildPoints();
  return points_[static_cast<size_t>(series - 1)];
}

ChartHit ChartControlModel::HitTest(const ChartPixelFrame& frame, double px, double py, double tolerance) const {
  BuildPoints();
  ChartHit best;
  double bestDist = INFINITY;
  bool bestUnderMarker = false;
  for (int s = static_cast<int>(columnCount_); s >= 1; --s) {
    if (!SeriesDrawn(s)) continue;
    const ChartSeriesPoints& p = points_[static_cast<size_t>(s - 1)];
    if (p.X.empty()) continue;
    const ChartSeriesStyle& st = series_[static_cast<size_t>(s - 1)];
    const bool line = st.ShowLine && st.PenStyle != ChartPenNull;
    const bool markers = st.ShowMarkers && st.MarkerVisible && st.MarkerStyle != ChartMarkerNull;
    const double pointTol = markers ? std::max(tolerance, st.MarkerSize / frame.TwipsPerPixel / 2) : tolerance;
    // The half size of a drawn marker, and a pixel more for the click's rounding.
    const double markerCover = markers ? std::max(2.0, st.MarkerSize / frame.TwipsPerPixel) / 2 + 1 : -1;
    double pointDist = INFINITY, lineDist = INFINITY;
    size_t nearest = 0;
    double prevX = 0, prevY = 0;
    for (size_t j = 0; j < p.X.size(); ++j) {
      const double x = ChartPixelX(frame, p.X[j]), y = ChartPixelY(frame, p.Y[j]);
      const double d = std::hypot(px - x, py - y);
      if (d < pointDist) {
        pointDist = d;
        nearest = j;
      }
      if (line && j > 0) lineDist = std::min(lineDist, DistanceToSegment(px, py, prevX, prevY, x, y));
      prevX = x;
      prevY = y;
    }
    const bool onPoint = pointDist <= pointTol;
    const bool onLine = lineDist <= tolerance;
    if (!onPoint && !onLine) continue;
    // A marker drawn under the pointer takes the click before any curve passing by (the knots
    // of a spline lie on the curve they adjust, whose line runs through them however near the
    // click is to a knot); otherwise the nearest point or line within tolerance.
    const bool underMarker = onPoint && pointDist <= markerCover;
    const double d = underMarker ? pointDist : std::min(pointDist, lineDist);
    if ((underMarker && !bestUnderMarker) || (underMarker == bestUnderMarker && d < bestDist)) {
      // ties keep the later series, drawn on top
      bestUnderMarker = underMarker;
      bestDist = d;
      best.Series = s;
      best.DataPoint = p.Rows[nearest];
      best.OnPoint = onPoint;
      best.Distance = d;
    }
  }
  return best;
}

}  // namespace qv
