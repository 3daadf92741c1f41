// The state and the arithmetic of the two-dimensional chart control, without any window:
// the data table, the series drawn from it, axis scales (automatic, manual, logarithmic),
// titles, legend, footnote, pens and markers, and the hit-testing of a click on the points
// and lines of the series. QtChartControl draws this state and raises its events.
//
// The data table is rows x columns of Doubles; an empty cell is NaN (ChartEmpty).
// The chart is an XY chart: series 2k-1 draws the column pair 2k-1 (X) and 2k (Y); an odd
// last column draws nothing. A point is drawn only where both cells of its row are filled,
// and reports the row of the table as its data point. Series numbers run from 1 to
// ColumnCount() as the classic control counts them; even series draw nothing.
//
// Lengths (pen widths, marker sizes, location rectangles) are twips, colours are red,
// green and blue 0..255. Bad arguments raise the classic run-time failures (5 for a bad
// value or axis, 9 for a series or column out of range); nothing is reported otherwise.
#pragma once
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/NumberInput.h"
#include "common/VbArray.h"

namespace qv {

inline constexpr double ChartEmpty = std::numeric_limits<double>::quiet_NaN();
inline bool IsChartEmpty(double v) noexcept { return std::isnan(v); }

inline constexpr int ChartTypeXY = 16;

enum ChartAxisId : int { ChartAxisX = 0, ChartAxisY = 1 };

// The chart draws a manual axis whose ends lie within 1E+30 either side of 0; an end at or
// beyond it is a placeholder, and the axis is scaled automatically instead.
inline constexpr double kLargestAxisEnd = 1e30;
inline bool DrawableAxisEnd(double v) noexcept { return std::isfinite(v) && std::fabs(v) < kLargestAxisEnd; }
// The words of a navigation button refused because an end of its axis would lie beyond
// `beyond` (where the chart draws no axis, unless the window keeps less).
inline std::string AxisEndsRefusal(const std::string& beyond = "+-1E+30, where the chart draws no axis") {
  return "The axis goes no further: an end of it would lie beyond " + beyond + ". The axis stays as it is.";
}
// The label of an axis dialog's limit box as the dialogs show it: "X-Axis Minimum".
inline std::string AxisLimitLabel(int axis, bool maximum) {
  return std::string(axis == ChartAxisX ? "X-Axis " : "Y-Axis ") + (maximum ? "Maximum" : "Minimum");
}
// The chart draws from 1 to this many major divisions on an axis.
inline constexpr int kMaxAxisDivisions = 100;
// The label of an axis dialog's box as the dialogs show it: the axis's frame and the caption
// beside the box ("X-Axis Number of divisions").
inline std::string AxisBoxLabel(int axis, const std::string& caption) {
  return std::string(axis == ChartAxisX ? "X-Axis " : "Y-Axis ") + caption;
}
// The words of a text typed into the divisions box labelled `label` that is no number of
// divisions the chart draws: the dialog applies none of its boxes and stays open.
inline std::string AxisDivisionsRefusal(const std::string& label, const std::string& text) {
  return TypedTextRefusal(label, text,
                          "a number of divisions is a whole number from 1 to " + std::to_string(kMaxAxisDivisions) +
                              ", the most the chart draws. The axis stays as it is.");
}
// The words of an end typed into the box labelled `label` that lies beyond `beyond`: the
// dialog applies none of its boxes and stays open for the box to be mended.
inline std::string TypedAxisEndRefusal(const std::string& label, const std::string& text,
                                       const std::string& beyond = "+-1E+30, where the chart draws no axis") {
  return TypedTextRefusal(label, text, "it lies beyond " + beyond + ". The axis stays as it is.");
}

// A logarithmic axis draws no end at or below 0: the words of an end typed there into the box
// labelled `label`.
inline std::string LogarithmicEndRefusal(const std::string& label, const std::string& text) {
  return TypedTextRefusal(label, text,
                          "it lies at or below 0, where a logarithmic axis draws nothing. The axis stays as it is.");
}
// The words of a minimum typed equal to the maximum: the chart would draw a range about them.
inline std::string EqualAxisEndsRefusal(const std::string& minimum, const std::string& maximum) {
  return "\"" + minimum + "\" and \"" + maximum +
         "\" are no ends of an axis: the minimum and the maximum must differ. The axis stays as it is.";
}
// The words of a navigation button that would take an end of a logarithmic axis to 0 or below,
// and of the logarithmic scale refused for a manual axis that has such an end.
inline std::string LogarithmicAxisEndsRefusal() {
  return "The axis goes no further: an end of it would lie at 0 or below it, where a logarithmic axis draws "
         "nothing. The axis stays as it is.";
}
inline std::string LogarithmicAxisRefusal(const std::string& end) {
  return "The Y axis cannot be drawn logarithmic: its manual end " + end +
         " lies at or below 0, where a logarithmic axis draws nothing. Give it ends above 0, or choose "
         "\"Automatic\", first. The axis stays as it is.";
}

// Pen styles of the classic control.
enum ChartPenStyle : int {
  ChartPenNull = 0,
  ChartPenSolid = 1,
  ChartPenDashed = 2,
  ChartPenDotted = 3,
  ChartPenDashDot = 4,
  ChartPenDashDotDot = 5,
  ChartPenDitted = 6,  // fine dots, used for grid lines
  ChartPenDashDit = 7,
  ChartPenDashDashDit = 8,
};

// Marker styles of the classic control.
enum ChartMarkerStyle : int {
  ChartMarkerDash = 0,
  ChartMarkerPlus = 1,
  ChartMarkerX = 2,
  ChartMarkerStar = 3,
  ChartMarkerCircle = 4,
  ChartMarkerSquare = 5,
  ChartMarkerDiamond = 6,
  ChartMarkerUpTriangle = 7,
  ChartMarkerDownTriangle = 8,
  ChartMarkerFilledCircle = 9,
  ChartMarkerFilledSquare = 10,
  ChartMarkerFilledDiamond = 11,
  ChartMarkerFilledUpTriangle = 12,
  ChartMarkerFilledDownTriangle = 13,
  ChartMarker3dBall = 14,
  ChartMarkerNull = 15,
};

// Tick styles of an axis.
enum ChartTickStyle : int { ChartTickNone = 0, ChartTickCentre = 1, ChartTickInside = 2, ChartTickOutside = 3 };

enum ChartScaleType : int { ChartScaleLinear = 0, ChartScaleLog = 1 };

struct ChartRgb {
  int Red = 0, Green = 0, Blue = 0;
  bool operator==(const ChartRgb&) const = default;
};

// Font of a text element. Style bits: 1 bold, 2 italic.
struct ChartFont {
  std::string Name = "Arial";
  double Size = 12;  // points
  int Style = 0;
  ChartRgb Color{};
};

// A location rectangle in twips (Min: lower left corner, Max: upper right corner).
struct ChartRect {
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

// A text element: the chart title and the footnote.
struct ChartTextElement {
  std::string Text;
  ChartFont Font;
  bool Visible = true;
  bool WordWrap = false;
  ChartRect Rect;
};

struct ChartLegend {
  bool Show = false;
  bool WordWrap = false;
  ChartFont Font;
  ChartRect Rect;
};

// The style of one series. The marker members below ShowMarkers belong to the series'
// data points (DataPoints(-1)); new data resets them to their defaults.
struct ChartSeriesStyle {
  std::string LegendText;  // empty: the legend shows the label of the series' X column
  bool ShowLine = true;
  int PenStyle = ChartPenSolid;
  double PenWidth = 15;  // twips
  ChartRgb PenColor{};
  bool ShowMarkers = false;  // SeriesMarker.Show
  bool Visible = true;
  // Data-point markers.
  bool MarkerVisible = true;
  int MarkerStyle = ChartMarkerFilledCircle;
  double MarkerSize = 90;  // twips
  bool MarkerFillSet = false;  // false: markers are filled with the pen colour
  ChartRgb MarkerFill{};
};

// The scale in use on one axis.
struct ChartScale {
  double Minimum = 0, Maximum = 1;
  int MajorDivision = 5;
  bool Log = false;
  double LogBase = 10;
};

// The pixel frame of the plot area and the scales in use: what a click is measured against.
struct ChartPixelFrame {
  double Left = 0, Top = 0, Width = 1, Height = 1;
  ChartScale X, Y;
  double TwipsPerPixel = 15;  // for marker sizes
};
double ChartPixelX(const ChartPixelFrame& f, double x);
double ChartPixelY(const ChartPixelFrame& f, double y);

// The drawable points of one series: the rows whose X and Y cells are both filled (and
// positive on a logarithmic axis), in row order.
struct ChartSeriesPoints {
  std::vector<double> X, Y;
  std::vector<long> Rows;
  bool SortedX = true;  // X never decreases: drawn as a graph, else as a curve in row order
};

// What a click on the plot area hit.
struct ChartHit {
  int Series = 0;         // 0: nothing
  long DataPoint = 0;     // the row of the nearest point of that series
  bool OnPoint = false;   // within the tolerance of that point itself
  double Distance = 0;    // pixels to the line or point that decided the hit
};

// Automatic scale of an axis over [lo, hi] (NaN when there is no data): round limits and
// division count; never a zero or inverted range. Exposed for the tests.
ChartScale AutoLinearScale(double lo, double hi);
ChartScale AutoLogScale(double lo, double hi, double base);  // lo, hi: positive extremes or NaN

class ChartControlModel {
 public:
  ChartControlModel();
  virtual ~ChartControlModel() = default;
  ChartControlModel(const ChartControlModel&) = default;

  // Everything `other` holds and draws (its table, texts, axes and series) becomes this
  // chart's: a drawing put back as it was.
  void Assign(const ChartControlModel& other);

  // ---- data
  // A new table: rows x columns taken from the array's bounds (its first row and column
  // become row and column 1). Keeps every setting but the data-point markers.
  void SetChartData(const VbArray2<double>& table);
  void SetChartData(long rows, long columns, const double* columnMajor);
  long RowCount() const noexcept { return rows_; }
  long ColumnCount() const noexcept { return columnCount_; }
  void SetColumnCount(long n);
  double Data(long row, long column) const;
  void SetData(long row, long column, double value);
  int ChartType() const noexcept { return chartType_; }
  void SetChartType(int type);
  int Column() const noexcept { return column_; }
  void SetColumn(int column);
  std::string ColumnLabel() const;
  void SetColumnLabel(const std::string& label);
  std::string LabelOfColumn(long column) const;  // "" beyond the columns

  // ---- title, footnote, legend
  const std::string& TitleText() const noexcept { return title_.Text; }
  void SetTitleText(const std::string& text);
  const ChartTextElement& Title() const noexcept { return title_; }
  void SetTitleFont(const ChartFont& font);
  void SetTitleColor(int red, int green, int blue);
  void SetTitleRect(const ChartRect& r);

  const std::string& FootnoteText() const noexcept { return footnote_.Text; }
  void SetFootnoteText(const std::string& text);
  const ChartTextElement& Footnote() const noexcept { return footnote_; }
  void SetFootnoteFont(const ChartFont& font);
  void SetFootnoteWordWrap(bool on);
  void SetFootnoteVisible(bool on);
  void SetFootnoteRect(const ChartRect& r);

  bool ShowLegend() const noexcept { return legend_.Show; }
  void SetShowLegend(bool on);
  const ChartLegend& Legend() const noexcept { return legend_; }
  void SetLegendWordWrap(bool on);
  void SetLegendFontSize(double points);
  void SetLegendRect(const ChartRect& r);

  // ---- plot area (kept and read back; the drawing lays itself out)
  bool PlotAutoLayout() const noexcept { return plotAutoLayout_; }
  void SetPlotAutoLayout(bool on);
  const ChartRect& PlotLocationRect() const noexcept { return plotRect_; }
  void SetPlotLocationRect(const ChartRect& r);

  // ---- axes: id 0 X, 1 Y
  bool AxisTitleVisible(int id) const;
  void SetAxisTitleVisible(int id, bool on);
  std::string AxisTitleText(int id) const;
  void SetAxisTitleText(int id, const std::string& text);
  double AxisTitleFontSize(int id) const;
  void SetAxisTitleFontSize(int id, double points);
  int AxisGridStyle(int id) const;  // pen style of the major grid, 0 = no grid
  void SetAxisGridStyle(int id, int penStyle);
  int TickStyle(int id) const;
  void SetTickStyle(int id, int style);
  // ValueScale. Minimum, Maximum and MajorDivision read back the scale in use: what was
  // written, unless the chart had to adjust it (see ScaleInUse). Writing one of them turns
  // automatic scaling off, keeping the other limit where it was.
  bool ValueScaleAuto(int id) const;
  void SetValueScaleAuto(int id, bool on);
  double Minimum(int id) const { return ScaleInUse(id).Minimum; }
  void SetMinimum(int id, double v);
  double Maximum(int id) const { return ScaleInUse(id).Maximum; }
  void SetMaximum(int id, double v);
  int MajorDivision(int id) const { return ScaleInUse(id).MajorDivision; }
  void SetMajorDivision(int id, int n);
  int MinorDivision(int id) const;
  void SetMinorDivision(int id, int n);
  int AxisScaleType(int id) const;
  void SetAxisScaleType(int id, int type);
  int LogBase(int id) const;
  void SetLogBase(int id, int base);  // 2..200

  // The scale drawn on an axis. Automatic: round limits around the data. Manual: the
  // limits written, except that a range the axis cannot draw is mended: limits that are
  // not finite or beyond +-1e30 fall back to the automatic scale, swapped limits are put in
  // order, equal limits are widened, and a logarithmic axis takes a positive minimum.
  ChartScale ScaleInUse(int id) const;

  // ---- series (1..ColumnCount)
  int SeriesCount() const noexcept { return static_cast<int>(columnCount_); }
  bool SeriesDrawn(int series) const;  // an odd series with its Y column, visible
  const ChartSeriesStyle& Series(int series) const;
  void SetLegendText(int series, const std::string& text);
  void SetShowLine(int series, bool on);
  void SetPenStyle(int series, int style);
  void SetPenWidth(int series, double twips);
  void SetPenColor(int series, int red, int green, int blue);
  void SetShowMarkers(int series, bool on);
  void SetSeriesVisible(int series, bool on);
  void SetMarkerVisible(int series, bool on);
  void SetMarkerStyle(int series, int style);
  void SetMarkerSize(int series, double twips);
  void SetMarkerFillColor(int series, int red, int green, int blue);
  // The whole style at once (a dialog that puts back what it changed).
  void SetSeriesStyle(int series, const ChartSeriesStyle& style);
  // The drawable points of a series (empty for a series that draws nothing).
  const ChartSeriesPoints& SeriesPoints(int series) const;

  // The series under pixel (px, py): a marker drawn under the pixel (the nearest) before any
  // other, else the nearest line or point within tolerance pixels (a marker counts over its
  // size); on a tie the later series, drawn on top, wins.
  ChartHit HitTest(const ChartPixelFrame& frame, double px, double py, double tolerance) const;

 protected:
  // What changed, for the drawing side.
  enum Change : unsigned { ChangeData = 1, ChangeStyle = 2, ChangeScale = 4, ChangeText = 8, ChangeAll = 15 };
  virtual void Changed(unsigned /*what*/) {}
  ChartControlModel& operator=(const ChartControlModel&) = default;

 private:
  struct AxisState {
    bool TitleVisible = false;
    std::string TitleText;
    double TitleFontSize = 12;
    int GridStyle = ChartPenDitted;
    int TickStyle = ChartTickOutside;
    bool Auto = true;
    double Minimum = 0, Maximum = 100;
    int MajorDivision = 5;
    int MinorDivision = 0;
    int ScaleType = ChartScaleLinear;
    int LogBase = 10;
  };
  AxisState& Ax(int id);
  const AxisState& Ax(int id) const;
  ChartSeriesStyle& Ser(int series);
  const ChartSeriesStyle& SerConst(int series) const;
  void EnsureSeries(long n);
  void ResetPointMarkers();
  void Invalidate(unsigned what);
  void BuildPoints() const;
  // Extremes of the drawable data along an axis (NaN when none).
  void Extent(int id, double& lo, double& hi) const;
  ChartScale AutoScale(int id) const;

  long rows_ = 0, dataColumns_ = 0, columnCount_ = 0;
  std::vector<double> cells_;  // column-major, rows_ x dataColumns_
  std::vector<std::string> labels_;
  int chartType_ = ChartTypeXY;
  int column_ = 1;
  ChartTextElement title_, footnote_;
  ChartLegend legend_;
  bool plotAutoLayout_ = true;
  ChartRect plotRect_;
  AxisState axes_[2];
  std::vector<ChartSeriesStyle> series_;  // index 0 = series 1; never shrinks

  mutable bool pointsValid_ = false;
  mutable std::vector<ChartSeriesPoints> points_;  // per series, index 0 = series 1
  mutable double extLo_[2]{}, extHi_[2]{};
};

// Default colour of series i (a palette by curve number).
ChartRgb ChartDefaultColor(int series);

}  // namespace qv
