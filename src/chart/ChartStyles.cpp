#include "chart/ChartStyles.h"

#include <optional>
#include <string>

#include "chart/ChartControlModel.h"
#include "chart/CurveCatalogue.h"
#include "distribution/CompareMemories.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/PatternState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

struct FixedStyle {
  int red, green, blue;
  double widthPx;
  std::optional<bool> line;
  std::optional<int> pen;
  std::optional<bool> symbols;
};

class Styler {
 public:
  explicit Styler(ChartControlModel& chart) : chart_(chart) {}

  // The next series: its column label (none for a null label) and legend.
  int Next(const char* label, const std::string& legend) {
    ++k_;
    const int series = 2 * k_ - 1;
    Label(series, label, legend);
    return series;
  }

  void Label(int series, const char* label, const std::string& legend) {
    chart_.SetColumn(series);
    if (label) chart_.SetColumnLabel(label);
    chart_.SetLegendText(series, legend);
  }

  void Record(int series, const PropertiesOfACurve& p) {
    chart_.SetPenColor(series, p.Red, p.Green, p.Blue);
    chart_.SetPenWidth(series, p.Width);
    chart_.SetShowLine(series, p.ShowLine);
    chart_.SetPenStyle(series, p.PenStyle);
    chart_.SetShowMarkers(series, p.ShowSymbols);
  }

  void Fixed(int series, const FixedStyle& s) {
    chart_.SetPenColor(series, s.red, s.green, s.blue);
    chart_.SetPenWidth(series, s.widthPx * TwipsPerPixelX);
    if (s.line) chart_.SetShowLine(series, *s.line);
    if (s.pen) chart_.SetPenStyle(series, *s.pen);
    if (s.symbols) chart_.SetShowMarkers(series, *s.symbols);
  }

  void WithRecord(const char* label, const std::string& suffix, const PropertiesOfACurve& p) {
    Record(Next(label, p.Legend + suffix), p);
  }
  void WithFixed(const char* label, const std::string& legend, const FixedStyle& s) { Fixed(Next(label, legend), s); }

  // The series that Next() would style.
  int Peek() const { return 2 * k_ + 1; }

 private:
  ChartControlModel& chart_;
  int k_ = 0;
};

}  // namespace

void ApplySeriesStyles(ChartControlModel& chart) {
  Styler st(chart);
  const std::string& title = PatternTitle;

  if (ShowGross) st.WithRecord("Gross", " Gross", GrossProperties);
  if (ShowGrossFromCorrected) st.WithRecord("Gross from Corrected", " Gross from Corrected", GrossFromCorrectedProperties);
  if (ShowGrossAboveAverageFlag)
    st.WithRecord("Gross Above Average", " Gross Above Average", GrossAboveAverageProperties);
  if (ShowMaxOfRingFlag)
    st.WithRecord("Maximal Values Along Rings", " Maximal Values Along Rings", MaxOfRingProperties);
  if (ShowMinOfRingFlag)
    st.WithRecord("Minimal Values Along Rings", " Minimal Values Along Rings", MinOfRingProperties);
  if (ShowGrossIntegralFlag)
    st.WithFixed("Gross Integral", title + " Gross Integral", {150, 150, 0, 2, true, 1, false});
  if (ShowGrossFromCorrectedIntegralFlag)
    st.WithFixed("Gross from Corrected Integral", title + " Gross from Corrected Integral",
                 {50, 0, 150, 2, true, 1, false});
  if (ShowSelectedBKGPointsFlag)
    st.WithFixed("Selected Background Points", title + " Selected Background Points",
                 {255, 0, 0, 2, false, std::nullopt, true});
  if (ShowBKG) st.WithFixed("Fitted Background", title + " Fitted Background", {255, 0, 0, 5, true, 3, false});
  if (ShowNet) st.WithRecord("Net", " Net", NetProperties);
  if (ShowNetAboveAverage)
    st.WithFixed("Net Above Average", title + " Net Above Average", {0, 0, 255, 4, true, 2, false});
  if (ShowFiltered) st.WithFixed("Filtered", title + " Filtered", {150, 0, 0, 1.5, true, 1, false});
  if (ShowSigmaOfFiltered)
    st.WithFixed("Sigma of Filtered", title + " Sigma-filtered", {0, 0, 150, 1.5, true, 1, false});
  if (ShowFirstDifference)
    st.WithFixed("First Difference", title + " First Difference of Filtered", {0, 150, 0, 1.5, true, 1, false});
  if (ShowPeaks) {
    st.WithFixed("Detected Peaks", title + " Detected Peaks", {0, 255, 0, 1.5, true, 1, false});
    if (ChartAltStepFlag) st.WithFixed("Local Minima", title + " Local Minima", {0, 0, 255, 3, true, 1, false});
  }

  const bool calibrated = CalibrationComplete();
  if (ShowCompareMemories) {
    if (calibrated) {
      for (long i = 1; i <= NCompareMemories; ++i) {
        PropertiesOfACurve& p = MemoryProperties(i);
        const std::string n = std::to_string(i);
        p.Legend = MemoryLegend(static_cast<int>(i), MemoryTitle(i), MemoryName(i));
        const int series = st.Next(("Memory " + n).c_str(), p.Legend);
        chart.SetLegendWordWrap(true);
        st.Record(series, p);
      }
    } else {
      MsgBox("Compare memories can only be shown after you fill in calibration data for the current distribution");
      ShowCompareMemories = false;
      RefreshShowCheckBoxes();
    }
  }
  if (ShowMarkers) {
    if (calibrated) {
      for (long i = 1; i <= NMarkers; ++i) {
        PropertiesOfACurve& p = MarkerProperties(i);
        p.Legend = Markers(i).Name;
        const std::string label = "Marker " + std::to_string(i);
        st.Record(st.Next(label.c_str(), Markers(i).Name + " : " + Markers(i).Source), p);
      }
    } else {
      MsgBox("Markers can only be shown after you fill in calibration data for the current distribution");
      ShowMarkers = false;
      RefreshShowCheckBoxes();
    }
  }

  if (ShowAmorphousOnBKG)
    st.WithFixed("BKG + Amorphous", title + " BKG + Amorphous", {50, 150, 250, 2.5, true, 1, false});
  if (ShowFitted) st.WithFixed("Fitted Distribution", title + " Fitted", {50, 150, 50, 2.5, true, 1, false});
  if (ShowDifferenceForFitted)
    st.WithFixed("DifferenceFromMeasured", title + " Difference from measured", {150, 50, 150, 2.5, true, 1, false});
  if (ShowModelledFlag)
    st.WithFixed("Modelled Distribution", title + " Modelled", {150, 150, 50, 2.5, true, 1, false});
  if (ShowDifferenceForModelledFlag)
    st.WithFixed("DifferenceForModelled", title + " Difference for Modelled", {150, 150, 150, 2.5, true, 1, false});
  if (ShowfFlag) {
    st.WithRecord("Square of average electron scattering", " fAvSq", FAvSqProperties);
    st.WithRecord("Average of squared electron scattering", " fSqAv", FSqAvProperties);
  }
  if (StructureFactorCurve.Shown) st.WithRecord("Structure Factor", " Structure Factor", StructureFactorProperties);
  if (BaseLineCurve.Shown) st.WithRecord("BaseLine", " BaseLine", BaseLineProperties);
  if (DirectBeamCorrectionCurve.Shown)
    st.WithRecord("DirectBeamCorrection", " DirectBeam Correction", DirectBeamCorrectionProperties);
  if (QiQCurve.Shown) st.WithRecord("Qi(Q)", " QiQ", QiQProperties);
  if (QiQPrimeCurve.Shown) st.WithRecord("Qi(Q)Prime", " QiQPrime", QiQPrimeProperties);
  if (ShowMergedFlag) {
    // Asked until answered: a name given, or left empty by "OK", is the merged distribution's
    // (not asked for again at every redraw); "Cancel" leaves the name and the question as they
    // were, to be asked at the next redraw.
    if (!MergedName.empty()) {
      MergedNameAsked = false;
    } else if (!MergedNameAsked) {
      if (const std::optional<std::string> name =
              Plat().InputBox("Enter name for Merged Distribution", "Quorvane", "")) {
        MergedNameAsked = true;
        if (*name != MergedName) ProjectChanged = true;
        MergedName = *name;
      }
    }
    st.WithRecord("Merged", "", MergedProperties);
  }

  // The read-out point of the correlation cursor: its pair is appended behind the table
  // when a point is read out; until then there is no series to style.
  if (CursorActiveFlags[0]) {
    const int series = st.Peek();
    if (series <= chart.SeriesCount()) {
      st.Next(nullptr, "R of selected point");
      st.Fixed(series, {0, 255, 0, 8, true, 1, false});
    }
  }
  // The spline being adjusted and its knots always own the last two pairs of the table.
  if (SplineEditFlag && ChartColumnCount >= 4) {
    const int curve = ChartColumnCount - 3, knots = ChartColumnCount - 1;
    st.Label(curve, "Points to interpolate between", SplineInstructionText);
    st.Fixed(curve, {200, 150, 255, 2, true, 1, std::nullopt});
    st.Label(knots, "Points to move for Spline", "Points to move for Spline");
    st.Fixed(knots, {100, 100, 255, 2, std::nullopt, 1, true});
  }
}

void SetPatternLegends(const std::string& title, bool keepGiven) {
  for (PropertiesOfACurve* p :
       {&GrossProperties, &GrossAboveAverageProperties, &GrossFromCorrectedProperties, &MaxOfRingProperties,
        &MinOfRingProperties, &NetProperties, &QiQProperties, &StructureFactorProperties, &BaseLineProperties,
        &DirectBeamCorrectionProperties, &QiQPrimeProperties})
    if (!keepGiven || p->Legend.empty()) p->Legend = title;
}

}  // namespace qv
