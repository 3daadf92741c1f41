#include "chart/ChartDisplay.h"

#include <cmath>
#include <exception>
#include <string>

#include "chart/ChartControlModel.h"
#include "chart/ChartStyles.h"
#include "chart/CurveCatalogue.h"
#include "chart/ScatteringAxes.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace qv {

namespace {

constexpr const char* kCrLf = "\r\n";

double QOfRadius(double r) {
  const PictureInfo& p = CurrentPictureInfo;
  return Q1pernmfromRpixel(p.ExperimentalInfo.Llambda, p.ScannerResolution, r, p.ExperimentalInfo.LambdaA);
}

// Rounds up to a whole multiple of step, ignoring the last bits of a computed value.
double CeilTo(double v, double step) {
  const double n = v / step;
  const double r = std::round(n);
  return step * (std::fabs(n - r) < 1e-9 ? r : std::ceil(n));
}

void SetXAxis(ChartControlModel& chart) {
  chart.SetAxisGridStyle(ChartAxisX, ChartPenDitted);
  chart.SetTickStyle(ChartAxisX, ChartTickOutside);
  chart.SetValueScaleAuto(ChartAxisX, false);
  const int unit = ChartXUnit;
  const auto limits = XAxisLimits(unit, XAxisAuto);
  if (!limits) return;
  chart.SetMinimum(ChartAxisX, limits->Minimum);
  chart.SetMaximum(ChartAxisX, limits->Maximum);
  if (XAxisAuto) {
    chart.SetMajorDivision(ChartAxisX, 5);
    return;
  }
  int16_t& div = unit == 1 ? XDivR : unit == 2 ? XDivQ : XDiv2Theta;
  if (div >= 1) {
    chart.SetMajorDivision(ChartAxisX, div);
  } else {
    chart.SetMajorDivision(ChartAxisX, 5);
    div = static_cast<int16_t>(chart.MajorDivision(ChartAxisX));
  }
}

void SetYAxis(ChartControlModel& chart) {
  chart.SetAxisGridStyle(ChartAxisY, ChartPenDitted);
  chart.SetTickStyle(ChartAxisY, ChartTickOutside);
  chart.SetValueScaleAuto(ChartAxisY, false);
  if (YAxisAuto) {
    if (ChartXUnit >= 1 && ChartXUnit <= 3) {
      const AxisLimits y = AutoYAxisLimits();
      chart.SetMinimum(ChartAxisY, y.Minimum);
      chart.SetMaximum(ChartAxisY, y.Maximum);
    } else {
      MsgBox("Unexpected unit. Inform program developer");
    }
    chart.SetMajorDivision(ChartAxisY, 5);
    return;
  }
  chart.SetMinimum(ChartAxisY, YMinManual);
  chart.SetMaximum(ChartAxisY, YMaxManual);
  // A logarithmic axis draws no minimum at or below 0 (the normalised display and its defaults
  // begin at 0): it draws from the data's lowest power, which is then the minimum kept.
  if (chart.AxisScaleType(ChartAxisY) == ChartScaleLog && !(YMinManual > 0) && YMaxManual > 0) {
    YMinManual = chart.ScaleInUse(ChartAxisY).Minimum;
    chart.SetMinimum(ChartAxisY, YMinManual);
  }
  if (YDivManual >= 1) {
    chart.SetMajorDivision(ChartAxisY, YDivManual);
  } else {
    chart.SetMajorDivision(ChartAxisY, 5);
    YDivManual = static_cast<int16_t>(chart.MajorDivision(ChartAxisY));
  }
}

void SetTitle(ChartControlModel& chart) {
  ChartFont font = chart.Title().Font;
  if (!GraphTitle.empty()) {
    chart.SetTitleText(GraphTitle);
    font.Size = GraphTitleFontSize;
    chart.SetTitleFont(font);
    chart.SetTitleColor(GraphTitleRed, GraphTitleGreen, GraphTitleBlue);
  } else {
    chart.SetTitleText(PatternTitle);
    GraphTitle = PatternTitle;
    GraphTitleFontSize = 18;
    font.Size = 18;
    chart.SetTitleFont(font);
    const ChartRgb c = chart.Title().Font.Color;
    GraphTitleRed = static_cast<int16_t>(c.Red);
    GraphTitleGreen = static_cast<int16_t>(c.Green);
    GraphTitleBlue = static_cast<int16_t>(c.Blue);
  }
}

void SetAxisTitles(ChartControlModel& chart) {
  chart.SetAxisTitleVisible(ChartAxisX, true);
  chart.SetAxisTitleFontSize(ChartAxisX, 18);
  switch (ChartXUnit) {
    case 1: chart.SetAxisTitleText(ChartAxisX, "Radius of circle [ED-pixels]"); break;
    case 2:
      chart.SetAxisTitleText(ChartAxisX, "Scattering vector (=2Pi/d) (=2Pi*2*sin{ThetaB}/Lambda) [1/nm]");
      break;
    case 3: chart.SetAxisTitleText(ChartAxisX, "ED-Scattering angle (=2*ThetaB) [mrad]"); break;
    default: break;
  }
  chart.SetAxisTitleVisible(ChartAxisY, true);
  chart.SetAxisTitleFontSize(ChartAxisY, 18);
  chart.SetAxisTitleText(ChartAxisY, "Average intensity");
  chart.SetAxisTitleText(ChartAxisY, chart.AxisTitleText(ChartAxisY) +
                                         (CurrentPictureInfo.EllipseFlag ? " over ellipses" : " over circles"));
}

// The centre the distributions were integrated about (the project keeps it), to a tenth of a
// pixel; before any integration, the view centre of the pattern window. The view centre
// differs from the integration centre whenever the reference circle is moved on the screen.
static std::string CentreText() {
  auto tenth = [](double v) { return NumText(std::round(v * 10) / 10); };
  const PictureInfo& p = CurrentPictureInfo;
  if (GrossExistFlag) return tenth(p.IntegrationCentreX) + " , " + tenth(p.IntegrationCentreY);
  return tenth(CentreX) + " , " + tenth(CentreY);
}

std::string FootnoteText(ChartWindowView& view) {
  const PictureInfo& p = CurrentPictureInfo;
  const auto sample = view.SampleTexts();
  return "Center : " + CentreText() + "  NumEcc=" + NumText(std::round(p.NumEcc * 1000) / 1000) +
         " alpha=" + NumText(Int(p.EllipseAlpha * 180 / 3.14159265358979)) + " w00=" + NumText(int{PeakWidthInt}) +
         " " + sample[0] + " " + sample[1] + " " + sample[2] + " " + sample[3] + BKGModelText;
}

void SetMenusAndHints(ChartWindowView& view) {
  const PictureInfo& p = CurrentPictureInfo;
  const bool complete = p.ResolutionGiven && p.ExperimentalInfo.CameraLengthValidFlag;
  if (complete) {
    view.CalcQ();
  } else if (!DValuesHintShownFlag) {
    MsgBox(
        "You can get a list of d-values (and be able to compare to other distributions) if you fill in the "
        "resolution [pixel/inch] and camera constant [mmA] data");
    DValuesHintShownFlag = true;
  }
  if (complete) {
    view.SetMenu("mnuCalibrateCamera", true);
    if (NextCompareMemory <= 1 && HintActiveFlag) {
      view.SetHintText(10, HintCalibrated());
      view.SetHintFrame(true, true);
    }
    if (NMarkers >= 1) {
      view.SetMenu("mnuMarkerClear", true, true);
      view.SetMenu("mnuMarkerDelete", true);
      view.SetSelectXRDMenu("mnuMarkerClear", true, true);
      view.SetSelectXRDMenu("mnuMarkerDelete", true);
    } else {
      view.SetMenu("mnuMarkerDelete", false);
      view.SetSelectXRDMenu("mnuMarkerDelete", false);
    }
    view.SetMenu("mnuMarkerAdd", NMarkers < 10);
  } else {
    view.SetMenu("mnuCalibrateCamera", false);
    view.SetMenu("mnuMarkerAdd", false);
    view.SetMenu("mnuMarkerClear", false, false);
    view.SetSelectXRDMenu("mnuMarkerClear", false, false);
    view.SetMenu("mnuMarkerDelete", false);
    view.SetSelectXRDMenu("mnuMarkerDelete", false);
    view.SetHintText(10, HintUncalibrated());
    if (HintActiveFlag) view.SetHintFrame(true, true);
  }
}

}  // namespace

std::string HintCalibrated() {
  return std::string("To compare this distribution to others, please use menu 'Compare' 'Copy Distribution ...'") +
         kCrLf + kCrLf + "Axis (unit, limits ...) can be changed by double-clicking on axes" + kCrLf + kCrLf +
         "Individual points can be read out from the SAED pattern (and peaks can be manually identified) by "
         "selecting menu 'Process' 'Cursor and Correlation Start'";
}

std::string HintUncalibrated() {
  return std::string("Calibration, Marker and Compare menus are only available after") + kCrLf +
         "Resolution [pixels/inch] and Camera constant [mmA] data are filled-in in SampleInfo" + kCrLf + kCrLf +
         "and background is removed.";
}

std::optional<AxisLimits> XAxisLimits(int unit, bool automatic) {
  switch (unit) {
    case 1:
      if (automatic) return AxisLimits{LowerChannel - 1.0, CeilTo(RautoMax, 10)};
      return AxisLimits{double(XMinR), double(XMaxR)};
    case 2:
      if (automatic) return AxisLimits{QOfRadius(LowerChannel - 1.0), CeilTo(QOfRadius(RautoMax), 10)};
      return AxisLimits{double(XMinQ), double(XMaxQ)};
    case 3:
      if (automatic) return AxisLimits{TwoThetaAxis(LowerChannel - 1), CeilTo(TwoThetaAxis(RautoMax), 5)};
      return AxisLimits{double(XMin2Theta), double(XMax2Theta)};
    default:
      return std::nullopt;
  }
}

AxisLimits AutoYAxisLimits() {
  if (ChartYMax > ChartYMin) return {ChartYMin, ChartYMax};
  // No curve gave a range (curves that keep the Y range alone in this unit): the range of
  // the values in the table, never the empty range the running values start from.
  double lo = ChartYMin, hi = ChartYMin;
  bool any = false;
  const long rows = static_cast<long>(Tomb.Rows());
  for (long c = 2; c <= ChartColumnCount && c <= Tomb.UBound(2); c += 2) {
    const double* y = Tomb.Column(c);
    for (long i = 0; i < rows; ++i) {
      const double v = y[i];
      if (!std::isfinite(v)) continue;
      if (!any) {
        lo = std::min(lo, v);
        hi = v;
        any = true;
      } else {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
  }
  if (!(hi > lo)) hi = lo + 1;
  return {lo, hi};
}

void ShowTomb(ChartControlModel& chart, ChartWindowView& view) {
  try {
    // No curve chosen to be shown: the chart shows none, never the curves of the last redraw
    // that had some (the table is left as it was, the status bar says why).
    if (NOfCurvesToShow < 1) {
      chart.SetChartData(0, 0, nullptr);
      return;
    }
    if (ErrorOccurred) return;
    const double px = TwipsPerPixelX;

    // The frame of the peak-and-valley pick goes with the graph it was opened over; while the
    // pick waits, a redraw of the same distribution (the axes, the curves shown, a memory)
    // leaves it on screen with its buttons, the only way to end the pick.
    if (!PBSelectionActive) view.HidePeakToValleyFrame();
    Plat().SetStatusText(StatusPanel::Status, "Copying data into graph ... Please wait ...");
    Plat().ShowCancelPanel(false);

    chart.SetChartData(Tomb);
    chart.SetChartType(ChartTypeXY);
    chart.SetColumnCount(ChartColumnCount);

    // Caption and footnote name the centre the distribution was integrated about.
    view.SetCaption("Intensity " + ProgramTitle + "           Pattern: " + PatternTitle + "   Center : " +
                    CentreText());

    double w = view.ChartWidthTwips(), h = view.ChartHeightTwips();
    chart.SetPlotAutoLayout(false);
    chart.SetPlotLocationRect({0.01 * w, 0.1 * h, 0.9 * w, 0.9 * h});
    ChartRect titleRect = chart.Title().Rect;
    titleRect.MinX = px;
    titleRect.MaxX = w - px;
    chart.SetTitleRect(titleRect);

    SetTitle(chart);
    SetAxisTitles(chart);
    SetXAxis(chart);
    SetYAxis(chart);

    ApplySeriesStyles(chart);
    chart.SetShowLegend(true);

    chart.SetFootnoteText(FootnoteText(view));
    view.SetChartVisible(true);
    w = view.ChartWidthTwips();
    h = view.ChartHeightTwips();
    chart.SetFootnoteWordWrap(true);
    chart.SetFootnoteRect({px, h, w - px, h - 15 * px});
    chart.SetFootnoteVisible(true);
    view.SetChartVisible(true);

    Plat().SetProgress(false, 0, NOfCurvesToShow);
    Plat().ShowCancelPanel(false);
    Plat().SetStatusText(StatusPanel::Status, "Status");
    view.SetHintFrame(false, false);

    SetMenusAndHints(view);
    view.SetChartVisible(true);
  } catch (const std::exception& e) {
    ShowError("ShowTomb", ": ", e, false);
  }
}

void ShowTomb() {
  if (!ChartView) return;
  ChartControlModel* chart = ChartView->Chart();
  if (!chart) return;
  ShowTomb(*chart, *ChartView);
}

void AdjustXUnitToCurrentCalibration() {
  try {
    ControlEventsEnabled = false;
    if (CalibrationComplete()) {
      ChartXUnit = 2;
      if (SelectXUnitOptionHook) SelectXUnitOptionHook(2);
    } else {
      ChartXUnit = 1;
      if (SelectXUnitOptionHook) SelectXUnitOptionHook(1);
    }
    ControlEventsEnabled = true;
  } catch (const std::exception& e) {
    ControlEventsEnabled = true;
    ShowError("AdjustXUnitToCurrentCalibration", ": ", e, false);
  }
}

void XUnitOfAnOpening() {
  // A project opened with its distributions draws in the unit its chart was saved in, which
  // the opening has read into ChartXUnit with the limits of each unit, where its calibration
  // gives that unit (R always; Q with a complete calibration, 2ThetaB with one that knows the
  // angle too, as the axis dialog offers them). Otherwise the unit follows the calibration.
  const bool project = OpenWorkingMode && CurrentPictureInfo.EnvironmentFileFlag && ChartInUseFlag;
  const int16_t unit = ChartXUnit;
  const bool drawn = unit == 1 || (unit == 2 && CalibrationComplete()) ||
                     (unit == 3 && CalibrationComplete() && TwoThetaAxisKnown());
  if (!project || !drawn) {
    XUnitFollowsCalibration();
    return;
  }
  const bool events = ControlEventsEnabled;
  ControlEventsEnabled = false;
  if (SelectXUnitOptionHook) SelectXUnitOptionHook(unit);
  ControlEventsEnabled = events;
}

void XUnitFollowsCalibration() {
  const int16_t unit = ChartXUnit;
  AdjustXUnitToCurrentCalibration();
  if (ChartXUnit != unit) XAxisAuto = true;
}

}  // namespace qv
