// The two-dimensional chart control of the distribution, histogram and direct-space charts:
// the state and operations of ChartControlModel, drawn with QCustomPlot, and the events
// that clicks, keys and focus raise.
//
// Every setter of the model takes effect at the next turn of the event loop (settings
// made one after another draw once); Refresh() draws at once.
//
// Clicks follow the classic control's selection. A click on a curve that is not selected
// selects the whole series (SeriesSelected); a click on a point of the selected series
// selects that point (PointSelected). A double-click on a curve that was not selected
// before it activates the series (SeriesActivated); on a point of the series already
// selected it activates the point (PointActivated); while the owner's point picking is on
// (SetPointPicking), a double-click on a point activates that point whatever was selected
// before, and one in the plot that hits no curve reports the miss (PointMissed). A click on
// an axis, its labels or its
// title raises the axis events (axis id 0 X, 1 Y; axis index 1); on the title, the title
// events; on a legend entry, the series events of its series; elsewhere on the legend or
// the footnote, their own events. Mouse flags: ChartMouseShift, ChartMouseControl. An
// event's cancel set to true by a handler keeps the selection as it was.
// KeyDown reports the classic key code (13 Enter, 16 Shift, 33 PgUp, 36 Home, 37..40
// arrows, 65..90 letters, ...) and the shift state (1 Shift, 2 Ctrl, 4 Alt).
#pragma once
#include <QPoint>
#include <QWidget>
#include <functional>
#include <vector>

#include "chart/ChartControlModel.h"

class QCustomPlot;
class QCPAbstractPlottable;
class QCPTextElement;
class QMouseEvent;
class QKeyEvent;

namespace qv {

inline constexpr int ChartMouseShift = 4;
inline constexpr int ChartMouseControl = 8;

class QtChartControl : public QWidget, public ChartControlModel {
  Q_OBJECT

 public:
  explicit QtChartControl(QWidget* parent = nullptr);
  ~QtChartControl() override;

  // Draws the present settings now.
  void Refresh();
  // Copies a picture of the chart to the clipboard.
  void EditCopy();

  // Twips per screen pixel of this control (15 at 96 dpi), and its size in twips.
  double TwipsPerPixel() const;
  double WidthTwips() const { return width() * TwipsPerPixel(); }
  double HeightTwips() const { return height() * TwipsPerPixel(); }

  // While `picking` returns true, a double-click on a point of any curve activates that
  // point (the owner picks points on the chart); otherwise the classic selection decides.
  void SetPointPicking(std::function<bool()> picking) { pointPicking_ = std::move(picking); }

  // The series and the point selected by the last clicks (0: none).
  int SelectedSeries() const noexcept { return selectedSeries_; }
  long SelectedPoint() const noexcept { return selectedPoint_; }
  // The selection as it stands, for a command that ends without its job: the function puts
  // it back and draws it (nothing once the control is gone).
  std::function<void()> KeepSelection();

  // The plot area in pixels of the drawing widget, with the scales in use.
  ChartPixelFrame PixelFrame();
  // The drawing engine underneath (for printing and for the tests' pixel arithmetic).
  QCustomPlot* Plot() const noexcept { return plot_; }

 signals:
  void PointActivated(int series, int dataPoint, int mouseFlags, bool& cancel);
  void PointMissed(int mouseFlags);
  void PointSelected(int series, int dataPoint, int mouseFlags, bool& cancel);
  void SeriesActivated(int series, int mouseFlags, bool& cancel);
  void SeriesSelected(int series, int mouseFlags, bool& cancel);
  void AxisActivated(int axisId, int axisIndex, int mouseFlags, bool& cancel);
  void AxisSelected(int axisId, int axisIndex, int mouseFlags, bool& cancel);
  void TitleActivated(int mouseFlags, bool& cancel);
  void TitleSelected(int mouseFlags, bool& cancel);
  void LegendActivated(int mouseFlags, bool& cancel);
  void LegendSelected(int mouseFlags, bool& cancel);
  void FootnoteActivated(int mouseFlags, bool& cancel);
  void FootnoteSelected(int mouseFlags, bool& cancel);
  void KeyDown(int keyCode, int shift);
  void GotFocus();
  void LostFocus();

 protected:
  void Changed(unsigned what) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Sync();
  void SyncData();
  void SyncStyles();
  void SyncAxes();
  void SyncTexts();
  void FitAxisTitles();
  void FitLegend();
  void MousePress(QMouseEvent* e);
  void MouseDoubleClick(QMouseEvent* e);
  void Select(int series, long point);

  // What lies under a pixel of the drawing.
  struct Target {
    enum Kind { None, Point, Series, Axis, Title, Legend, Footnote } kind = None;
    int series = 0;
    long point = 0;
    bool onPoint = false;
    int axisId = 0;
  };
  Target TargetAt(const QPoint& pos);

  QCustomPlot* plot_ = nullptr;
  QCPTextElement* title_ = nullptr;
  QCPTextElement* footnote_ = nullptr;
  std::vector<QCPAbstractPlottable*> plottables_;  // per series, index 0 = series 1
  unsigned dirty_ = 0;
  bool syncQueued_ = false;
  bool logX_ = false, logY_ = false;  // scale types the plottables were built for
  int selectedSeries_ = 0;
  long selectedPoint_ = 0;
  // The press that may start a double click, and the selection before it.
  unsigned long lastPressTime_ = 0;
  QPoint lastPressPos_;
  bool hadPress_ = false;
  int seriesBeforePress_ = 0;
  std::function<bool()> pointPicking_;
};

}  // namespace qv
