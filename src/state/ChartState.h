// Display state of the distribution chart and its window.
#pragma once
#include <cstdint>
#include <string>

#include "common/VbArray.h"

namespace qv {

// Curves shown in the chart.
inline bool ShowSelectedBKGPointsFlag = false;
inline bool ShowCompareMemories = false;
inline bool ShowMaxOfRingFlag = false;
inline bool ShowMinOfRingFlag = false;
inline bool ShowFirstDifference = false;
inline bool ShowFiltered = false;
inline bool ShowSigmaOfFiltered = false;
inline bool ShowFitted = false;
inline bool ShowDifferenceForFitted = false;
inline bool ShowMergedFlag = false;
inline bool ShowFilterCurvesOnSearch = false;
inline bool ShowGrossFromCorrected = false;
inline bool ShowGrossFromCorrectedIntegralFlag = false;
inline bool ShowGrossIntegralFlag = false;
inline bool ShowfFlag = false;
inline bool ShowNet = false;
inline bool ShowAmorphousOnBKG = false;
inline bool ShowGross = false;
inline bool ShowBKG = false;
inline bool ShowPeaks = false;
inline bool ShowNetAboveAverage = false;
inline bool ShowMarkers = false;
inline bool ShowGrossAboveAverageFlag = false;
inline bool ShowModelledFlag = false;
inline bool ShowDifferenceForModelledFlag = false;
// A "Local Minima" curve beside the detected peaks (kept in the project file).
inline bool ChartAltStepFlag = false;

// What the next redraw draws (SetNOfCurvesToShow): the number of curves, the name of the
// last base curve shown, and whether the background source is among the curves shown.
inline int16_t NOfCurvesToShow = 0;
inline std::string ShownCurveName;
inline bool BKGSourceShownFlag = false;

// The chart table (rows 1..CompareRdim, columns 1..ChartColumnCount): the k-th curve drawn
// owns columns 2k-1 (X) and 2k (Y); an empty cell is ChartEmpty (NaN).
inline VbArray2<double> Tomb;
inline int16_t ChartColumnCount = 0;
// The running Y range of the drawn curves.
inline double ChartYMin = 0, ChartYMax = -1e30;
// Series of the point lists and the spline knots (0: not drawn).
inline int16_t NTombRows = 0, NTombColumns = 0, PeaksSeries = 0, ValleysSeries = 0, MergedSeries = 0;

// Axes. ChartXUnit: 1 R [pixels], 2 Q [1/nm], 3 2ThetaB [mrad]. Manual limits per unit,
// kept as typed (a Q range below 1/nm is a real range), with whole numbers of divisions.
inline int16_t ChartXUnit = 1;
inline double XMinR = 0, XMaxR = 0;
inline int16_t XDivR = 5;
inline double XMinQ = 0, XMaxQ = 0;
inline int16_t XDivQ = 5;
inline double XMin2Theta = 0, XMax2Theta = 0;
inline int16_t XDiv2Theta = 5;
inline int16_t XDivManual = 5, YDivManual = 5;
inline double YMinManual = 0, YMaxManual = 10;

// The chart title kept between redraws (GraphTitle above).
inline float GraphTitleFontSize = 18;  // points, fractions kept
inline int16_t GraphTitleRed = 0, GraphTitleGreen = 0, GraphTitleBlue = 0;
// The hint on d-values is shown once per run.
inline bool DValuesHintShownFlag = false;
// Twips per screen pixel in X; line widths of the chart are multiples of it.
inline double TwipsPerPixelX = 15;

// The display record of one chart curve.
struct PropertiesOfACurve {
  int16_t SeriesNumber = 0;  // the chart series that draws the curve
  std::string Legend;
  std::string Text2, Text3;
  bool ShowLine = true;
  int32_t PenStyle = 1;  // 0 none, 1 solid, 2 dashed, 3 dotted
  float Width = 15;      // twips (typed pixels times TwipsPerPixelX)
  bool ShowSymbols = false;
  int16_t Red = 0, Green = 0, Blue = 0;
};
inline PropertiesOfACurve GrossProperties, GrossFromCorrectedProperties, GrossAboveAverageProperties,
    MaxOfRingProperties, MinOfRingProperties, NetProperties, FSqAvProperties, FAvSqProperties, QiQProperties,
    StructureFactorProperties, BaseLineProperties, DirectBeamCorrectionProperties, QiQPrimeProperties,
    MergedProperties;
inline VbArray<PropertiesOfACurve> MemoryProperties{1, 5};
inline VbArray<PropertiesOfACurve> MarkerProperties{1, 10};
// The colour, pen and width of every curve, memory and marker as a new run starts them
// (legends and series numbers of the single curves are left alone).
void SetDefaultGraphAppearance();

inline bool XAxisAuto = true, YAxisAuto = true;
inline bool ShowNormalizedFlag = false;
// Every line of a shown marker at full height, forbidden ones included (the Show menu's
// "Show All Marker Lines with 100% Intensity (including forbidden ones)").
inline bool ShowForbiddenFlag = false;
inline double FullScaleValue = 4096;
inline int16_t LowerChannel = 1;
inline std::string GraphTitle;

// Channel axes, channels 0..Rdim.
inline VbArray<double> QAxis;
inline VbArray<float> TwoThetaAxis;

// The distribution window.
inline bool ChartInUseFlag = false;
inline bool ChartActive = false;
// Series and data point of the chart point or curve last clicked or double-clicked, and
// the series last picked on a curve (the curve style and arithmetic dialogs work on it).
inline int16_t SelectedSeries = 0;
inline int16_t SelectedPoint = 0;
inline int16_t ActiveSeriesIndex = 0;
// The background point last read out by a click on the chart (kept in the project).
inline int16_t SelectedBKGPoint = 0;

}  // namespace qv
