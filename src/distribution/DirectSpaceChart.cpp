#include "distribution/DirectSpaceChart.h"

#include <cmath>

#include "common/CommonState.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"

namespace qv {

void FillDSTomb() {
  // A new table for the drawing that follows: an error flag left by an earlier command (a
  // refusal elsewhere) does not stop it, as it does not stop the distribution chart's.
  ErrorOccurred = false;
  int shown = 0;
  for (int m = 1; m <= kDSMemories; ++m)
    if (DSMemoryUsed(m)) ++shown;
  NShownDSMemories = static_cast<int16_t>(shown);
  NDSTombColumns = static_cast<int16_t>(2 * shown);
  if (shown == 0) return;
  DSTomb.ReDim(1, kDSPoints, 1, NDSTombColumns);
  DSXMin = DSYMin = 1e30;
  DSXMax = DSYMax = -1e30;
  int k = 0;
  for (int m = 1; m <= kDSMemories; ++m) {
    if (!DSMemoryUsed(m)) continue;
    ++k;
    DSMemoryXValue(m) = 1e30;
    DSMemoryYValue(m) = -1e30;
    for (long i = 1; i <= kDSPoints; ++i) {
      const double r = DSMemoryR(i, m), v = DSMemoryValues(i, m);
      DSTomb(i, 2 * k - 1) = r;
      DSTomb(i, 2 * k) = v;
      if (r < DSXMin) DSXMin = r;
      if (r > DSXMax) DSXMax = r;
      if (v < DSMemoryXValue(m)) DSMemoryXValue(m) = v;
      if (v > DSMemoryYValue(m)) DSMemoryYValue(m) = v;
    }
    if (DSMemoryXValue(m) < DSYMin) DSYMin = DSMemoryXValue(m);
    if (DSMemoryYValue(m) > DSYMax) DSYMax = DSMemoryYValue(m);
  }
  if (DSXMin == 0.001) DSXMin = 0;
  DSAxisXMin = DSXMin;
  DSAxisXMax = DSXMax;
  DSAxisYMin = DSYMin;
  DSAxisYMax = DSYMax;
}

ChartRgb DSMemoryColour(int memory) {
  // The measured functions in blues, the linear start and the model in reds, the fit almost
  // black; no two memories in one colour, so that every curve is told by its legend.
  switch (memory) {
    case 1: return {0, 0, 255};
    case 2: return {255, 0, 0};
    case 3: return {0, 160, 255};
    case 4: return {120, 0, 210};
    case 5: return {255, 120, 0};
    default: return {5, 5, 5};
  }
}

std::string DSMemoryLegend(int m) {
  if (!DSMemoryTitle(m).empty()) return DSMemoryTitle(m);
  bool holdsData = false;
  for (long i = 1; i <= kDSPoints && !holdsData; ++i) holdsData = DSMemoryValues(i, m) != 0;
  const std::string& description = DSMemoryDescriptions(m);
  const std::string& name = DSMemoryNames(m);
  // A memory that holds nothing (never filled, or cleared to "Empty") is named by its box.
  if (!holdsData && name.empty() && (description.empty() || description == "Empty"))
    return "DS_Mem " + std::to_string(m) + " (empty)";
  // Its description and name, as the title it keeps from now on.
  DSMemoryTitle(m) = description.empty() || name.empty() ? description + name : description + "_" + name;
  return DSMemoryTitle(m);
}

std::string DSChartTitle() {
  // The project, else the pattern; where no memory drawn comes from that source (a scan
  // transformed from a compare memory, a modelled structure), the source of the first drawn.
  const std::string& project = CurrentPictureInfo.EnvironmentFile.Name;
  const std::string& own = !project.empty() ? project : PatternTitle;
  std::string first;
  for (int m = 1; m <= kDSMemories; ++m) {
    if (!DSMemoryUsed(m)) continue;
    const std::string& name = DSMemoryNames(m);
    if (!own.empty() && name.compare(0, own.size(), own) == 0) return own;
    if (first.empty()) first = name;
  }
  return first.empty() ? own : first;
}

void ShowDSTomb(DSChartView& view) {
  if (ErrorOccurred) return;
  ChartControlModel* chart = view.Chart();
  if (!chart) return;
  Plat().SetStatusText(StatusPanel::Status, "Copying data into Direct Space graph ... Please wait ...");
  Plat().ShowCancelPanel(false);
  const int shown = NShownDSMemories;
  if (shown > 0) {
    chart->SetChartData(DSTomb);
  } else {
    chart->SetChartData(0, 0, nullptr);
  }
  chart->SetChartType(ChartTypeXY);
  chart->SetColumnCount(shown > 0 ? NDSTombColumns : 0);
  view.SetCaption("Direct Space Graph " + ProgramTitle);
  const double w = view.ChartWidthTwips(), h = view.ChartHeightTwips();
  chart->SetPlotAutoLayout(false);
  chart->SetPlotLocationRect({w * 0.01, h * 0.1, w * 0.9, h * 0.9});
  chart->SetTitleText(DSChartTitle());
  const char* titles[2] = {"Atomic distance [nm]", "Intensity"};
  for (int id = 0; id < 2; ++id) {
    chart->SetAxisTitleVisible(id, true);
    chart->SetAxisTitleFontSize(id, 18);
    chart->SetAxisTitleText(id, titles[id]);
  }
  if (shown > 0) {
    chart->SetValueScaleAuto(0, false);
    chart->SetMinimum(0, AuxChartXAuto ? DSXMin : DSAxisXMin);
    chart->SetMaximum(0, AuxChartXAuto ? DSXMax : DSAxisXMax);
    chart->SetMajorDivision(0, AuxChartXAuto ? 5 : DSAxisXDiv);
    chart->SetValueScaleAuto(1, false);
    chart->SetMinimum(1, AuxChartYAuto ? DSYMin : DSAxisYMin);
    chart->SetMaximum(1, AuxChartYAuto ? DSYMax : DSAxisYMax);
    chart->SetMajorDivision(1, AuxChartYAuto ? 5 : DSAxisYDiv);
  }
  const double p = TwipsPerPixelX;
  int k = 0;
  for (int m = 1; m <= kDSMemories; ++m) {
    if (!DSMemoryUsed(m)) continue;
    ++k;
    const int series = 2 * k - 1;
    chart->SetColumn(series);
    chart->SetColumnLabel(std::to_string(k) + "DSGraph");
    chart->SetLegendText(series, DSMemoryLegend(m));
    chart->SetShowLine(series, true);
    chart->SetPenStyle(series, ChartPenSolid);
    chart->SetPenWidth(series, 4 * p);
    const ChartRgb c = DSMemoryColour(m);
    chart->SetPenColor(series, c.Red, c.Green, c.Blue);
    chart->SetShowMarkers(series, false);
  }
  if (k > 0) {
    chart->SetShowLegend(true);
    chart->SetLegendFontSize(18);
    chart->SetLegendRect({p, 0, w - p, h});
    // The footnote keeps its place but carries no placeholder text: nothing is drawn there.
    chart->SetFootnoteText("");
    chart->SetFootnoteWordWrap(true);
    chart->SetFootnoteRect({p, h - 15 * p, w - p, h});
    chart->SetFootnoteVisible(true);
  } else {
    chart->SetShowLegend(false);
  }
  Plat().SetProgress(false, 0, 0);
  Plat().SetStatusText(StatusPanel::Status, "Status");
  if (k == 0 && HintActiveFlag) {
    view.ShowHints(true, "No DS curves selected");
  } else {
    view.ShowHints(HintActiveFlag, "");
  }
}

bool NavigatesX(DSNavigation b) {
  return b == DSNavigation::Left || b == DSNavigation::Right || b == DSNavigation::HStretch ||
         b == DSNavigation::HCompress;
}

DSAxisRange NavigateDS(DSNavigation button, DSAxisRange r) {
  if (r.Div < 1) return r;
  const float mn = static_cast<float>(r.Min), mx = static_cast<float>(r.Max);
  const float s = (mx - mn) / static_cast<float>(r.Div);
  const float c = (mx + mn) / 2;
  const float span = mx - mn;
  float a = mn, b = mx;
  switch (button) {
    case DSNavigation::Left:
    case DSNavigation::Down:
      a = mn + s;
      b = mx + s;
      break;
    case DSNavigation::Right:
    case DSNavigation::Up:
      a = mn - s;
      b = mx - s;
      break;
    case DSNavigation::HStretch:
      a = c - span / 4;
      b = c + span / 4;
      break;
    case DSNavigation::HCompress:
      a = c - span;
      b = c + span;
      break;
    case DSNavigation::VStretch:
      b = mn + 2 * (span / 4);
      break;
    case DSNavigation::VCompress:
      b = mn + 2 * span;
      break;
  }
  r.Min = a;
  r.Max = b;
  return r;
}

void CopyPairCorrelationToMemory5(DSChartView& view) {
  const int g = DSPairCorrelationMemory;
  if (g < 1 || g > kDSMemories) return;
  for (long i = 1; i <= kDSPoints; ++i) {
    DSMemoryR(i, 5) = DSMemoryR(i, g);
    DSMemoryValues(i, 5) = DSMemoryValues(i, g);
  }
  DSMemoryUsed(5) = DSMemoryUsed(g);
  view.SetShowBox(5, view.ShowBoxEnabled(g), view.ShowBoxTicked(g));
  DSMemoryNames(5) = DSMemoryNames(g);
  DSMemoryDescriptions(5) = DSMemoryDescriptions(g);
  ProjectChanged = true;  // the direct-space memories are saved with the project
  FillDSTomb();
  ShowDSTomb(view);
}

void ClearDSMemory6(DSChartView& view) {
  for (long i = 1; i <= kDSPoints; ++i) {
    DSMemoryR(i, 6) = 0;
    DSMemoryValues(i, 6) = 0;
  }
  DSMemoryUsed(6) = false;
  DSMemoryNames(6).clear();
  DSMemoryDescriptions(6) = "Empty";
  ProjectChanged = true;  // the direct-space memories are saved with the project
  view.SetShowBox(6, false, false);
  FillDSTomb();
  ShowDSTomb(view);
}

}  // namespace qv
