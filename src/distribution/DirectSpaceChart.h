// The direct-space chart: the table of the memories marked for display, its drawing into
// the chart control with the window's axes, legends and colours, the navigation of the
// axes, and the two memory commands of the window (g(r) copied into memory 5, memory 6
// cleared).
#pragma once
#include <cstdint>
#include <string>

#include "chart/ChartControlModel.h"

namespace qv {

// What the drawing needs of the window besides its chart.
class DSChartView {
 public:
  virtual ~DSChartView() = default;
  virtual ChartControlModel* Chart() = 0;
  virtual double ChartWidthTwips() = 0;
  virtual double ChartHeightTwips() = 0;
  virtual void SetCaption(const std::string& text) = 0;
  // The hints frame: shown or hidden; a non-empty text replaces its caption (font 10).
  virtual void ShowHints(bool shown, const std::string& text) = 0;
  // Ticks and enables (or unticks and disables) the show box of memory m (1..6).
  virtual void SetShowBox(int memory, bool enabled, bool ticked) = 0;
  virtual bool ShowBoxEnabled(int memory) = 0;
  virtual bool ShowBoxTicked(int memory) = 0;
};

// Builds DSTomb and the ranges from the memories whose DSMemoryUsed is set.
void FillDSTomb();
// Hands DSTomb to the chart with the window's settings; nothing while ErrorOccurred.
void ShowDSTomb(DSChartView& view);
// The colour of memory m's curve (1..6), each memory its own.
ChartRgb DSMemoryColour(int memory);
// The chart's title: the source of the curves drawn (the project or the pattern, else the
// source of the first memory drawn).
std::string DSChartTitle();
// The legend of direct-space memory m: its title; else, for a memory that holds nothing and
// is named nothing, "DS_Mem <m> (empty)"; else its description and name joined by "_" (or the
// one of them it has), kept as its title.
std::string DSMemoryLegend(int m);

// The limits of one axis and its number of major divisions.
struct DSAxisRange {
  double Min = 0, Max = 0;
  int Div = 5;
};
enum class DSNavigation { Left, Right, Up, Down, HStretch, HCompress, VStretch, VCompress };
// The new limits after a navigation button (computed in single precision); a division
// count below 1 leaves the range as it is.
DSAxisRange NavigateDS(DSNavigation button, DSAxisRange range);
// True for the buttons that move the X axis.
bool NavigatesX(DSNavigation button);

// "Copy g(r) to DS_Memory 5" and "Clear DS-Mem 6"; both redraw through the view.
void CopyPairCorrelationToMemory5(DSChartView& view);
void ClearDSMemory6(DSChartView& view);

}  // namespace qv
