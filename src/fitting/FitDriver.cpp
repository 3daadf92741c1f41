#include "fitting/FitDriver.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "background/BackgroundFit.h"
#include "common/LongOperation.h"
#include "common/StoresKept.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "crystal/StructureEditing.h"
#include "crystal/StructureFile.h"
#include "distribution/ChannelGrid.h"
#include "phases/PartialCurves.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "fitting/FitReport.h"
#include "fitting/FitReportText.h"
#include "fitting/FitNotices.h"
#include "fitting/FitServices.h"
#include "fitting/FitState.h"
#include "fitting/FitSupport.h"
#include "fitting/FitWindow.h"
#include "fitting/MeasuredArray.h"
#include "fitting/Objective.h"
#include "fitting/ParameterLayout.h"
#include "fitting/PeakShapes.h"
#include "fitting/PhaseProfiles.h"
#include "fitting/Quantification.h"
#include "fitting/Simplex.h"
#include "fitting/StartEstimates.h"
#include "platform/Platform.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FitResultState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/ImageFilesState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

// FitRunningFlag is cleared however the driver ends.
// The model's non-phase part is kept current while the fit runs (QuantificationSetupFlag).
struct RunningFlag {
  PassScope pass;  // the fit reads the distribution, the background and the markers while events run
  RunningFlag() : setup_(QuantificationSetupFlag) {
    FitRunningFlag = true;
    QuantificationSetupFlag = true;
  }
  ~RunningFlag() {
    FitRunningFlag = false;
    QuantificationSetupFlag = setup_;
  }
  bool setup_;
};

void EndOfRunPanels(const std::string& status) {
  Plat().SetStatusText(StatusPanel::Status, status);
  Plat().ShowCancelPanel(false);
  Plat().SetProgress(false, 0, 0);
  if (FitServices.DefaultPointer) FitServices.DefaultPointer();
}

void Abort(const std::string& status) {
  ShowFitResults();
  EndOfRunPanels(status);
  ShowFitted = false;
  ShowDifferenceForFitted = false;
  ShowAmorphousOnBKG = false;
  if (ImageFilesHooks.RefreshShowCheckBoxes) ImageFilesHooks.RefreshShowCheckBoxes();
  if (FitServices.EnableCopyRelint) FitServices.EnableCopyRelint(false);
}

bool ThermalTermsVariedIn(int16_t p) {
  if (CommonDWInAllFlag || CommonDWPerStructureFlag) return true;
  if (!VaryDWOnlyIn1StructureFlag && !VaryDWOnlyIn1EleFlag) return true;
  return p == DWRefinementSelectedStructureIndex;
}

void AskToSaveChangedStructures() {
  for (int k = 1; k <= NMarkerStructureNames; ++k) {
    int16_t p = 0;
    for (int q = 1; q <= NMarkers && p == 0; ++q)
      if (MarkerStructures(q).RefinementChangedFlag && MarkerStructures(q).Name == MarkerStructureNames(k)) p = q;
    if (p == 0) continue;
    CrystalStructure& s = MarkerStructures(p);
    std::string text = "Structure-related parameters changed since last save for Structure: " + s.Name +
                       "\r\n  The changed parameters:";
    if (s.CellRefinedFlag) text += "\r\n      Cell parameters";
    if (s.PositionsRefinedFlag) text += "\r\n      Atomic positions";
    if (s.OccupancyRefinedFlag) text += "\r\n      Occupancy";
    if (s.ThermalRefinedFlag) text += "\r\n      Thermal parameters";
    text += "\r\nDo you want to update the Strucure file OR save it uder new name?";
    if (MsgBox(text, MsgButtons::YesNo) != MsgResult::Yes) continue;
    const std::string oldName = s.Name;
    SaveStructure(s);
    const std::string newName = s.Name;
    MarkerStructureNames(k) = newName;
    UpdateMarkerNameForChangedStructure(p, newName);
    for (int q = static_cast<int16_t>(p + 1); q <= NMarkers; ++q) {
      CrystalStructure& t = MarkerStructures(q);
      if (t.Name != oldName) continue;
      t.Name = newName;
      t.RefinementChangedFlag = t.CellRefinedFlag = t.PositionsRefinedFlag = t.OccupancyRefinedFlag =
          t.ThermalRefinedFlag = false;
      UpdateMarkerNameForChangedStructure(q, newName);
    }
    if (newName != oldName)
      ReportText("\r\n\r\nStructure: " + oldName + " was modified and saved under new name: " + newName +
                 "\r\nMarkernames (and names of Marker-Lines) are updated accordingly\r\n" + std::string(65, '*') +
                 "\r\n");
    ShowTomb();
  }
}

// The report gives the figure of merit of the curve it draws: the evaluation of the best
// vertex that leaves the model.
void KeepFigureOfMeritOfBest(double value) {
  if (!ErrorOccurred && value < kFailedEvaluation && SimplexValues.IsAllocated() &&
      BestVertexIndex >= SimplexValues.LBound() && BestVertexIndex <= SimplexValues.UBound())
    SimplexValues(BestVertexIndex) = value;
}

// A line the last decode collapsed that the next build would still fit.
bool AnyCollapsedLineStillFitted() {
  for (int p = 1; p <= NMarkers; ++p) {
    const MarkerRecord& m = Markers(p);
    const VbArray<bool>& collapsed = ExcludeInNextCycleFlags(p);
    for (long j = 1; j <= m.DIndexMax; ++j)
      if (collapsed(j) && !m.NeglectFlag(j)) return true;
  }
  return false;
}

bool Fitted(const MarkerRecord& m, long j) { return m.IncludePeakFlag(j) && !m.NeglectFlag(j); }

// The collapse marks of the lines this cycle fits: the trial points of the run set them, the
// evaluation of the best vertex sets them again where that point collapses a line.
void ClearCollapseMarksOfFittedLines() {
  for (int p = 1; p <= NMarkers; ++p) {
    const MarkerRecord& m = Markers(p);
    VbArray<bool>& collapsed = ExcludeInNextCycleFlags(p);
    for (long j = 1; j <= m.DIndexMax; ++j)
      if (Fitted(m, j)) collapsed(j) = false;
  }
  AnyLineCollapsedFlag = false;
}

// The fitted lines the best vertex collapsed, phase by phase ("" when none).
std::string CollapsedLinesText() {
  std::string text;
  for (int p = 1; p <= NMarkers; ++p) {
    const MarkerRecord& m = Markers(p);
    const VbArray<bool>& collapsed = ExcludeInNextCycleFlags(p);
    std::string lines;
    int count = 0;
    for (long j = 1; j <= m.DIndexMax; ++j) {
      if (!Fitted(m, j) || !collapsed(j)) continue;
      if (++count <= 6) {
        std::string label = m.Label(j);
        const size_t colon = label.find(':');
        if (colon != std::string::npos) label.resize(colon);
        lines += (count > 1 ? ", " : "") + label;
      } else if (count == 7) {
        lines += ", ...";
      }
    }
    if (count > 0) text += "\r\n    phase " + std::to_string(p) + " (" + m.Name + "): " + std::to_string(count) +
                           " line(s) " + lines;
  }
  return text;
}

// The phases of a phase analysis that would keep no line to fit once the collapsed lines
// are left out ("" when every phase keeps one).
std::string PhasesLeftWithoutLines() {
  if (!PhaseAnalysisOrStructureRefinementActiveFlag) return {};
  std::string names;
  for (int p = 1; p <= NMarkers; ++p) {
    const MarkerRecord& m = Markers(p);
    const VbArray<bool>& collapsed = ExcludeInNextCycleFlags(p);
    bool any = false, kept = false;
    for (long j = 1; j <= m.DIndexMax; ++j) {
      if (!m.IncludePeakFlag(j)) continue;
      any = true;
      kept = kept || (!m.NeglectFlag(j) && !collapsed(j));
    }
    if (any && !kept) names += (names.empty() ? "" : ", ") + m.Name;
  }
  return names;
}

// What a cycle leaves for the report and the next cycle, kept while a cycle without the
// collapsed lines is built: when that build fails, the fit ends with this cycle's result.
struct CycleResult {
  // The lines' include flags too: a build at another calibration (a run of the check of the
  // result) includes the lines its positions put inside the window, and the vector taken
  // back walks the lines this one included.
  std::vector<std::vector<bool>> neglect, collapsed, included;
  bool anyIncluded = false;
  VbArray<double> best, inp, values, lower, upper;
  VbArray2<double> simplex;
  std::vector<bool> outside;
  int16_t nInp = 0, nParameters = 0, df = 0, bestVertex = 1;
  double sqdf = 0, spread = 0;
  int32_t iterations = 0;
  SimplexEnd end = SimplexEnd::Converged;

  static CycleResult Take() {
    CycleResult r;
    for (int p = 1; p <= NMarkers; ++p) {
      const MarkerRecord& m = Markers(p);
      const VbArray<bool>& c = ExcludeInNextCycleFlags(p);
      std::vector<bool> n, k, i;
      for (long j = 1; j <= m.DIndexMax; ++j) {
        n.push_back(m.NeglectFlag(j));
        k.push_back(c(j));
        i.push_back(m.IncludePeakFlag(j));
      }
      r.neglect.push_back(n);
      r.collapsed.push_back(k);
      r.included.push_back(i);
    }
    r.anyIncluded = FitIncludePeakFlagsInitialised;
    r.best = BestInp;
    r.inp = Inp;
    r.values = SimplexValues;
    r.lower = InpLowerLimits;
    r.upper = InpUpperLimits;
    r.simplex = Simplex;
    r.outside = SimplexVertexOutside;
    r.nInp = NInp;
    r.nParameters = NFitParameters;
    r.df = Df;
    r.sqdf = sqDf;
    r.bestVertex = BestVertexIndex;
    r.spread = SimplexRelativeSpread;
    r.iterations = SimplexIterations;
    r.end = LastSimplexEnd;
    return r;
  }
  // Back to the cycle taken, the model evaluated at its best vertex.
  void Restore() const {
    for (int p = 1; p <= NMarkers && static_cast<size_t>(p) <= neglect.size(); ++p) {
      MarkerRecord& m = Markers(p);
      VbArray<bool>& c = ExcludeInNextCycleFlags(p);
      const std::vector<bool>& n = neglect[size_t(p - 1)];
      const std::vector<bool>& k = collapsed[size_t(p - 1)];
      const std::vector<bool>& i = included[size_t(p - 1)];
      for (long j = 1; j <= m.DIndexMax && static_cast<size_t>(j) <= n.size(); ++j) {
        m.NeglectFlag(j) = n[size_t(j - 1)];
        c(j) = k[size_t(j - 1)];
        m.IncludePeakFlag(j) = i[size_t(j - 1)];
      }
    }
    FitIncludePeakFlagsInitialised = anyIncluded;
    BestInp = best;
    Inp = inp;
    SimplexValues = values;
    InpLowerLimits = lower;
    InpUpperLimits = upper;
    Simplex = simplex;
    SimplexVertexOutside = outside;
    NInp = nInp;
    NFitParameters = nParameters;
    Df = df;
    sqDf = sqdf;
    BestVertexIndex = bestVertex;
    SimplexRelativeSpread = spread;
    SimplexIterations = iterations;
    LastSimplexEnd = end;
    ErrorOccurred = false;
    KeepFigureOfMeritOfBest(FUNK(BestInp));
  }
};

// A window whose measured values are all 0 leaves nothing to fit (and no figure of merit
// to divide by): refused with what is wrong.
bool WindowHoldsCounts() {
  const FitChannelRange w = FitWindowChannels();
  for (long ch = w.first; ch <= w.last; ++ch)
    if (ch >= FitMeasuredArray.LBound() && ch <= FitMeasuredArray.UBound() && FitMeasuredArray(ch) != 0) return true;
  MsgBox("The fitting interval (" + ChannelsText(w.first, w.last) + ") of " +
         FitTo + " holds no counts: every measured value in it is 0. Choose an interval that covers the measured "
         "distribution.");
  ErrorOccurred = true;
  return false;
}

// A phase analysis in which no line met the data anywhere the fit looked: what the user can do.
std::string NoLineMetTheDataText() {
  const std::string searched = "no camera constant within " + FormatNumber(100 * kFlatStartSearchRange, "0") +
                               " % of the one given brings a line onto the data. Every phase scale is 0";
  const std::string rest = ". This does not show that the phases are absent: the calibration may be off. Check the "
                           "camera constant (or the camera length), the fitting interval and the phases, and fit "
                           "again.";
  if (FlatStart.Flat)
    return "The fit did not move from its start: no line of any phase meets the measured data there, and " +
           searched + ", so the figure of merit does not change with the lines and nothing leads the fit towards "
           "them" + rest;
  return "No line of any phase meets the measured data where the fit ended, and " + searched + rest;
}

// A peak decomposition whose lines, at the result, lower the weighted squared residual of the
// model without them by less than a thousandth: no line meets its measured line, whatever the
// areas (a line off the data ends with its area near 0, or widened over the background).
bool DecompositionLinesMissTheData() {
  if (PhaseAnalysisOrStructureRefinementActiveFlag || !VaryAmplitudesFlag || NMarkers < 1) return false;
  const int shape = PeakShapeCode();
  const FitChannelRange w = FitWindowChannels();
  const long n = w.Count();
  if (shape < 0 || n < 1 || !FittedDistribution.IsAllocated() || FittedDistribution.LBound() > w.first ||
      FittedDistribution.UBound() < w.last || FitMeasuredArray.LBound() > w.first ||
      FitMeasuredArray.UBound() < w.last || FitChannelArray.LBound() > w.first || FitChannelArray.UBound() < w.last)
    return false;
  std::vector<double> lines(static_cast<size_t>(n), 0.0);
  bool any = false;
  for (int p = 1; p <= NMarkers; ++p) {
    const MarkerRecord& m = Markers(p);
    for (long j = 1; j <= m.DIndexMax; ++j) {
      if (!m.IncludePeakFlag(j) || m.NeglectFlag(j)) continue;
      any = true;
      if (shape == 0 || shape == 2)
        AddPeakProfile(0, m.AGauss(j), m.x0(j), m.WGauss(j), 0, 1, w.first, w.last, lines.data());
      if (shape == 1 || shape == 2)
        AddPeakProfile(1, m.ALorentz(j), m.x0(j), 0, m.WLorentz(j), 0, w.first, w.last, lines.data());
    }
  }
  if (!any) return false;
  constexpr double kMeetsTheData = 1e-3;
  double with = 0, without = 0;
  for (long ch = w.first; ch <= w.last; ++ch) {
    const double y = FitMeasuredArray(ch), s = FitChannelArray(ch);
    if (!(y > 0) || !(s > 0)) continue;
    const double d = y - FittedDistribution(ch), e = d + lines[static_cast<size_t>(ch - w.first)];
    with += d * d / s;
    without += e * e / s;
  }
  return without > 0 && std::isfinite(with) && with > (1 - kMeetsTheData) * without;
}
std::string DecompositionLinesMissTheDataText() {
  return std::string("No line meets the measured data where the fit ended: the lines lower the figure of merit of "
                     "the model without them by less than a thousandth") +
         (CalibrationCheck.Checked && !CalibrationCheck.BetterUntried
              ? ", and no run from another camera constant within " + FormatNumber(100 * kFlatStartSearchRange, "0") +
                    " % of the one given (from the lower valleys of the figure of merit, the areas at their start "
                    "values, at the result, or refitted with the widths at each camera constant) ended clearly "
                    "lower"
              : "") +
         ". The positions and areas of the lines do not describe the measured peaks: the calibration may be off. "
         "Check the camera constant (or the camera length), the fitting interval and the markers, and fit again.";
}

// A phase analysis with every phase scale 0 under a held background above the data: what
// the user can do. The calibration is not the cause where no camera constant the check of the
// result searched brings a phase into the model.
std::string BackgroundAboveTheDataText() {
  const std::string where = CalibrationCheck.Checked && !CalibrationCheck.AnyPhase
                                ? "at any camera constant within " + FormatNumber(100 * kFlatStartSearchRange, "0") +
                                      " % of the one given"
                                : "where the fit ended";
  return "Every phase scale is 0: the background held for the fit lies above the measured data (in the fitting "
         "interval it holds more counts than the data), and no line of any phase adds to the model " + where +
         ". This does not show that the phases are absent. Fit the background again so that it runs under the "
         "measured data (its points on the data between the lines), or let the fit vary the background, and fit "
         "again.";
}

// Where a better calibration may exist, as the check of the result found it.
std::string BetterCalibrationMayExistText() {
  const CalibrationCheckRecord& c = CalibrationCheck;
  const std::string at = CameraConstantOffText(FitStartCameraConstant, c.BetterAt);
  if (c.BetterUntried)
    return "A better calibration may exist: with the other parameters " +
           std::string(c.BetterAtStartValues     ? "at their start values"
                       : c.BetterWidthsRefitted ? "at the result, " + CalibrationRefitText()
                                                : "at the result") +
           ", the figure of merit at the camera constant " + at + " off the one given is " +
           FormatNumber(100 * c.BetterRatio, "0.0") +
           " % of its value where the fit ended, and the fit started no run from there (it starts at most " +
           std::to_string(kCalibrationCheckRuns) +
           " runs from other camera constants). The calibration may be off: fit again from that camera constant.";
  return "Another calibration fits the data about as well: a run started from the camera constant " +
         CameraConstantOffText(FitStartCameraConstant, c.BetterFrom) + " off the one given ended at the camera "
         "constant " + at + " off it, with a figure of merit " + FormatNumber(100 * c.BetterRatio, "0.00") +
         " % of this result's: " +
         (c.BetterRatio < 1 ? "lower, but by less than " + FormatNumber(100 * kClearlyLower, "0") +
                                  " %, too little for the fit to leave the result it had"
                            : "higher by less than " + FormatNumber(100 * kClearlyLower, "0") + " %") +
         ". The data hardly tell the two calibrations apart. The calibration may be off: check it against a "
         "pattern of a known standard.";
}

// How far the fit moved the camera constant off the one it started from (L lambda goes as
// 1 / R_to_QConst; -0.2 is 20 % below), when it varied it and ended beyond the range the fit
// searches it in; 0 otherwise.
double CameraConstantMovedBeyondTheSearch() {
  if (!(FitStartCameraConstant > 0) || !(R_to_QConst > 0) || CameraConstantEntry() <= 0) return 0;
  const double change = FitStartCameraConstant / R_to_QConst - 1;
  return std::fabs(change) > kFlatStartSearchRange ? change : 0;
}
std::string SignedPercent(double change) {
  return (change >= 0 ? "+" : "") + FormatNumber(100 * change, "0.0") + " %";
}
std::string CameraConstantMovedText(double change) {
  return "The camera constant ended " + SignedPercent(change) + " off the one the fit started from, beyond the " +
         FormatNumber(100 * kFlatStartSearchRange, "0") +
         " % within which the fit searches it: every line now lies that much off the place the calibration "
         "given puts it. Unless the calibration was that far off, the fit pulled the lines onto other measured "
         "lines, or to where the background does not describe the data (beyond the background points, for "
         "instance), and the result does not show the phases where the data have them. Check the calibration, "
         "the background points (they should span the fitting interval) and the fitting interval, and fit again.";
}

// The line's name as the report writes it, without the phase after the colon.
std::string LineName(const MarkerRecord& m, long j) {
  std::string label = m.Label(j);
  const size_t colon = label.find(':');
  if (colon != std::string::npos) label.resize(colon);
  return label;
}

// The background points within a line's width of a fitted marker line, when the background
// is refitted with the lines ("" when none): such a point ties the background to the line's
// height. Judged at the lines' positions and widths as they now stand (the start before the
// fit, the result after it).
std::string BackgroundPointsOnLines() {
  if (!FitTargetHasBackgroundFlag || !VaryBKGFlag) return "";
  const int shape = PeakShapeCode();
  std::string list;
  for (long k = 1; k <= NBKGPoints && k <= BKGPointsX.UBound(); ++k) {
    const double x = BKGPointsX(k);
    std::string near;
    for (int p = 1; p <= NMarkers && near.empty(); ++p) {
      const MarkerRecord& m = Markers(p);
      for (long j = 1; j <= m.DIndexMax && near.empty(); ++j) {
        if (!(FittingStartChan < m.Position(j) && m.Position(j) < FittingStopChan) || m.NeglectFlag(j)) continue;
        const double w = shape == 0 ? m.WGauss(j) : shape == 1 ? m.WLorentz(j) : std::max(m.WGauss(j), m.WLorentz(j));
        if (std::fabs(x - m.x0(j)) <= w)
          near = "line " + LineName(m, j) + " of " + m.Name + " at channel " + FormatNumber(m.x0(j), "0.0");
      }
    }
    if (!near.empty()) list += "\r\n    point at channel " + NumText(x) + ": " + near;
  }
  return list;
}

// Said once, before the fit, of the lines where the fit starts.
std::string BackgroundPointsOnLinesText() {
  const std::string list = BackgroundPointsOnLines();
  if (list.empty()) return "";
  return "Background point(s) within a line's width of a marker line in the fitting interval:" + list +
         "\r\nThis is judged at the positions and widths the lines start from; the report of the fit judges it "
         "again at the result. With \"Vary Background during fit\" (options) the background is refitted through these points lowered "
         "by the lines, which ties it to the lines' heights: what such a line holds is shared between the "
         "background and its phase, whose scale is the less certain. Move the points clear of the lines, or keep "
         "the background fixed.";
}

// A fitted phase whose lines hold far more than the whole fitting interval measures: the fit
// has most likely ended where a line became a needle (lines' areas, not the counts under
// them, are what the scales set). "" when every phase is in proportion.
std::string ScalesOutOfProportion() {
  const FitChannelRange w = FitWindowChannels();
  double measured = 0;
  for (long ch = w.first; ch <= w.last; ++ch)
    if (ch >= FitMeasuredArray.LBound() && ch <= FitMeasuredArray.UBound()) measured += std::fabs(FitMeasuredArray(ch));
  if (!(measured > 0)) return "";
  constexpr double kOutOfProportion = 10;
  const int shape = PeakShapeCode();
  std::string list;
  for (int p = 1; p <= NMarkers; ++p) {
    const MarkerRecord& m = Markers(p);
    double area = 0;
    for (long j = 1; j <= m.DIndexMax; ++j) {
      if (!m.IncludePeakFlag(j) || m.NeglectFlag(j)) continue;
      area += shape == 0 ? m.AGauss(j) : shape == 1 ? m.ALorentz(j) : m.AGauss(j) + m.ALorentz(j);
    }
    if (!(area > kOutOfProportion * measured)) continue;
    list += "\r\n    " + m.Name + ": scale " + NumText(static_cast<double>(m.WilsonWeight)) + ", the area of its lines " +
            FormatNumber(area, "0.000E+00") + ", " + FormatNumber(area / measured, "0") +
            " times the counts measured in the fitting interval (" + FormatNumber(measured, "0.000E+00") + ")";
  }
  if (list.empty()) return "";
  return "A scale out of all proportion:" + list +
         "\r\nThe fit has most likely ended at a false minimum (look at the widths and the camera constant); start "
         "it again closer to the truth.";
}

// The parameters of the result that ended at the edge of their range: a width at one channel
// or at the length of the fitting interval, and with limits on, an entry at its limit. (A
// Gauss weight of 0 or 1 is a pure shape, a result in its own right.) "" when none.
std::string ParametersAtLimits() {
  if (NInp < 1 || !BestInp.IsAllocated() || BestInp.UBound() < NInp) return "";
  std::vector<ParamDesc> layout;
  ModelLevelLayout(layout);
  PeakLayout(layout);
  const double widest = WidestLineWidth();
  const auto near = [](double v, double bound, double scale) { return std::fabs(v - bound) <= 1e-2 * scale; };
  std::string list;
  const auto add = [&list](const std::string& name, double v, const std::string& limit) {
    list += "\r\n    " + name + " = " + NumText(v) + ", " + limit;
  };
  for (size_t i = 0; i < layout.size() && static_cast<long>(i) < NInp; ++i) {
    const ParamDesc& d = layout[i];
    const int16_t j = static_cast<int16_t>(i + 1);
    const double v = BestInp(j);
    const std::string name = "parameter " + std::to_string(j) + " (" + FitParameterName(j) + ")";
    switch (d.kind) {
      case ParamKind::WidthCommonG: case ParamKind::WidthCommonL: case ParamKind::WidthMarkerG:
      case ParamKind::WidthMarkerL: case ParamKind::WidthStructureG: case ParamKind::WidthStructureL:
      case ParamKind::WidthLineG: case ParamKind::WidthLineL:
        if (near(v, kNarrowestLineWidth, kNarrowestLineWidth))
          add(name, v, "at its lower limit of " + NumText(kNarrowestLineWidth) + " channel (the narrowest line the "
                       "channels of the distribution resolve)");
        else if (near(v, widest, widest))
          add(name, v, "at its upper limit of " + ChannelsText(widest) + " (the length of the fitting interval)");
        break;
      default: break;
    }
    if (!EnableLimitSettingFlag || !InpLowerLimits.IsAllocated() || !InpUpperLimits.IsAllocated() ||
        static_cast<long>(i) + 1 > InpLowerLimits.UBound() || static_cast<long>(i) + 1 > InpUpperLimits.UBound())
      continue;
    const double lo = InpLowerLimits(static_cast<long>(i) + 1), hi = InpUpperLimits(static_cast<long>(i) + 1);
    const bool bounded = std::fabs(lo) < 1e37 && std::fabs(hi) < 1e37 && hi > lo;
    // Within a thousandth of the span between the limits (or of the limit's size).
    const auto at = [&](double limit) {
      return std::fabs(limit) < 1e37 &&
             std::fabs(v - limit) <= 1e-3 * (bounded ? hi - lo : std::max(1.0, std::fabs(limit)));
    };
    if (at(lo)) add(name, v, "at its lower limit " + NumText(lo));
    else if (at(hi)) add(name, v, "at its upper limit " + NumText(hi));
  }
  // Widths from a width formula: the lines whose width the formula puts at a limit.
  bool formula = false;
  for (const ParamDesc& d : layout)
    formula = formula || d.kind == ParamKind::FormulaCommon || d.kind == ParamKind::FormulaMarker ||
              d.kind == ParamKind::FormulaStructure;
  if (formula) {
    const int shape = PeakShapeCode();
    for (int p = 1; p <= NMarkers; ++p) {
      const MarkerRecord& m = Markers(p);
      for (long j = 1; j <= m.DIndexMax; ++j) {
        if (!m.IncludePeakFlag(j) || m.NeglectFlag(j)) continue;
        const double wl = shape == 1 ? m.WLorentz(j) : m.WGauss(j);
        if (near(wl, kNarrowestLineWidth, kNarrowestLineWidth))
          add("the width of line " + LineName(m, j) + " of " + m.Name + " (from the width formula)", wl,
              "at its lower limit of " + NumText(kNarrowestLineWidth) + " channel");
        else if (near(wl, widest, widest))
          add("the width of line " + LineName(m, j) + " of " + m.Name + " (from the width formula)", wl,
              "at its upper limit of " + ChannelsText(widest));
      }
    }
  }
  if (list.empty()) return "";
  return "Parameter(s) that ended at a limit of their range:" + list +
         "\r\nThe fit was held there: its minimum lies at or beyond the limit, so these values, and the scales "
         "that go with them, are not a free minimum of the figure of merit.";
}

// What holds for the result, for its report and the status bar: no phase found, what the
// evaluation of the best point said, the background points its refit left out and a refitted
// background nowhere above zero.
void ComposeEndNotes() {
  FitEndNotes.clear();
  // Where no line meets the data every calibration fits alike: that is said, not that
  // another fits about as well.
  if (NoPhaseFound() && HeldBackgroundAboveTheData())
    FitEndNotes.push_back(BackgroundAboveTheDataText());
  else if (NoLineMetTheData())
    FitEndNotes.push_back(NoLineMetTheDataText());
  else if (DecompositionLinesMissTheData())
    FitEndNotes.push_back(DecompositionLinesMissTheDataText());
  else if (CalibrationCheck.BetterMayExist)
    FitEndNotes.push_back(BetterCalibrationMayExistText());
  else if (NoPhaseFound())
    FitEndNotes.push_back(std::string("No phase was found in the fitting interval: the scale of every phase is 0, "
                                      "and the model holds no line of any phase.") +
                          (FlatStart.Flat ? " It was 0 from the start, where no line meets the measured data; the "
                                            "line positions are held, so the fit does not move the calibration. If "
                                            "the calibration may be off, let the fit vary the camera constant."
                                          : ""));
  if (const double moved = CameraConstantMovedBeyondTheSearch(); moved != 0)
    FitEndNotes.push_back(CameraConstantMovedText(moved));
  for (const std::string& n : {ParametersAtLimits(), ScalesOutOfProportion()})
    if (!n.empty()) FitEndNotes.push_back(n);
  if (ScaleSolveCappedFlag)
    FitEndNotes.push_back("The solve of the phase scales at the result ended at its cap of rounds before every "
                          "phase's gain was spent: the scales may not be the least-squares optimum.");
  if (BackgroundRoundsCappedFlag)
    FitEndNotes.push_back("At the result the phase scales were still moving when the relinearisation of the " +
                          BKGShape + " background refitted with the lines reached its cap of rounds: the scales "
                          "and the background may not be the least-squares optimum.");
  if (BackgroundSolveEndedShortFlag)
    FitEndNotes.push_back("At the result the solve of the phase scales with the " + BKGShape +
                          " background refitted with the lines ended short: no step towards its next solve lowered "
                          "the residual while that solve still moved the scales. The scales and the background may "
                          "not be the least-squares optimum.");
  for (const std::string& n : LastEvaluationNotices()) FitEndNotes.push_back(n);
  const std::string onLines = BackgroundPointsOnLines();
  if (!onLines.empty())
    FitEndNotes.push_back("At the result, background point(s) within a line's width of a marker line:" + onLines +
                          "\r\nThe background refitted through them is tied to those lines' heights.");
  if (FitTargetHasBackgroundFlag && VaryBKGFlag) {
    if (BKGPointsLeftOutOfRefit > 0)
      FitEndNotes.push_back(std::to_string(BKGPointsLeftOutOfRefit) +
                            " background point(s) lie at or below zero after the fitted peaks were subtracted; the " +
                            BKGShape + " background is fitted without them.");
    if (BKGFittedNotPositiveFlag)
      FitEndNotes.push_back("The background refitted with the fitted peaks is at or below zero on every channel.");
  }
}

// A limited run ended by the eleventh hit of one parameter on one of its limits.
void TellLimitHit() {
  MsgBox("The fit stopped because parameter " + std::to_string(LimitHitParameter) + " ran into its " +
         (LimitHitUpper ? "upper" : "lower") +
         " limit more than 10 times; the best point found so far is kept. Widen its limits or fix it.");
}

// After a fit that ended without a result: what its evaluations said, in one box.
void TellFitNotices(const std::string& lead) {
  if (FitNotices().empty()) return;
  MsgBox(NoticesText(lead, FitNotices()));
}

}  // namespace

void FitBackgroundByShape() {
  // Each step is an operation of its own (which forgets an earlier "Cancel"): a step that
  // was cancelled or failed ends the background stage.
  const auto stopped = [] { return ErrorOccurred || UserAbort; };
  BKGFittedNotPositiveFlag = false;
  if (BKGShape == "Normal" || BKGShape == "log-Normal") {
    FillxyFromBKGYforNormLogNorm();
    if (!stopped()) FitBkgNormLogNormToxy();
  } else if (BKGShape == "Polinomial") {
    FillxyFromBKGYforPoly();
    if (!stopped()) FitPoliBKGToxy();
  } else if (BKGShape == "Spline") {
    FillBKGYfromDistribution();
    if (!stopped()) FitBKGSplineToBKGY();
  }
  if (BKGShape == "Normal" || BKGShape == "log-Normal" || BKGShape == "Polinomial" || BKGShape == "Spline") {
    // The starting background of the fit (the fit routines leave this to the fit).
    if (BKGFittedNotPositiveFlag && !stopped()) MsgBox(FittedBackgroundNotPositiveText(BKGShape == "Spline"));
  } else {
    // The model has no background to start from: the fit is refused.
    MsgBox("Unexpected BKG-shape >>" + BKGShape + "<< in PerformPeakFit");
    ErrorOccurred = true;
  }
}

bool HeldBackgroundAboveTheData() {
  if (!FitTargetHasBackgroundFlag || VaryBKGFlag) return false;
  const FitChannelRange w = FitWindowChannels();
  if (w.Count() < 1 || !FitMeasuredArray.IsAllocated() || !BKGFitted.IsAllocated() ||
      FitMeasuredArray.LBound() > w.first || FitMeasuredArray.UBound() < w.last || BKGFitted.LBound() > w.first ||
      BKGFitted.UBound() < w.last)
    return false;
  double data = 0, background = 0;
  for (long ch = w.first; ch <= w.last; ++ch) {
    data += FitMeasuredArray(ch);
    background += BKGFitted(ch);
  }
  return background >= data;
}

namespace {
bool cancelledBeforeAnyCycleFlag = false, cancelledFlag = false, refusedFlag = false;
}  // namespace

bool LastFitCancelledBeforeAnyCycle() { return cancelledBeforeAnyCycleFlag; }
bool LastFitCancelled() { return cancelledFlag; }
bool LastFitRefused() { return refusedFlag; }

bool FitTargetAgreesWithBackground() {
  if (FitTo == BKGSource || FitTo == "Net") return true;
  MsgBox("Contradiction\r\nBackground was fitted to " + BKGSource + "\r\nwhile you requested fitting peaks to " + FitTo);
  return false;
}

void PerformPeakFit() {
  cancelledBeforeAnyCycleFlag = false;
  cancelledFlag = false;
  refusedFlag = false;
  try {
    // Refused before anything changes: the command that prepared the fit puts its own
    // preparation back.
    if (!FitTargetAgreesWithBackground()) {
      refusedFlag = true;
      return;
    }
    RunningFlag running;
    // What the fit changes before its first cycle moves: a cancel before then (in the
    // background stage or at the first step of the simplex) leaves all of it as it was.
    // Every evaluation of the start simplex writes the calibration of its vertex (the camera
    // constant, the experiment record's camera length, the axes and the lines' positions).
    StoresKept kept(Markers, WeightOfGauss, StrongLineWidth, MarkerWidthParameter1, MarkerWidthParameter2,
                    MarkerWidthParameter3, MarkerWidthParameter4, WidthFormulaGaussA, WidthFormulaGaussB,
                    WidthFormulaLorentzA, WidthFormulaLorentzB, ManualPeakPositions, ManualPeakWidths,
                    ManualPeakValues, ManualPeakIncludeFlags, ManualPositionLowerLimits, ManualValueLowerLimits,
                    ManualWidthLowerLimits, ManualPositionUpperLimits, ManualValueUpperLimits,
                    ManualWidthUpperLimits, AmorphousPeakPositions, AmorphousPeakWidths, AmorphousPeakAreas,
                    AmorphousPeakIncludeFlags, NonPositiveAmplitudeFlag, FitIncludePeakFlagsInitialised, R_to_QConst,
                    CurrentPictureInfo.ExperimentalInfo, QAxis, TwoThetaAxis, QAxisValidFlag,
                    PeakPositionLowerLimits, PeakPositionUpperLimits, MarkerStructures, RefinedCoordinateValue,
                    PeakWidth);
    StoresKept keptCurves(BKGPolynomialCoefficients, BKGLogCoef2, BKGLogCoef1, BKGLogCoef0, BKGNormCentre,
                          BKGLogHeight, BKGNormWidth, BKGNormVariance, BKGNormCentreExp, NBKGSplinePoints,
                          BKGSplineY2, BKGFitted, BKGFittedMax, BKGFittedFlag, BKGExistFlag, BKGFitX, BKGFitY,
                          OldBKGX, OldBkgY, NBKGFitPoints, FitMeasuredArray, FitMeasuredTarget, FitChannelArray, FittedDistribution,
                          DifferenceForFitted, AmorphousOnBKGCurve, NonPhaseModelPart, ModelledDistribution,
                          DifferenceForModelled, BKGPointsY, PartialModelledDistributions, BKGFittedNotPositiveFlag,
                          BKGPointsLeftOutOfRefit, BKGFittedSigma, BKGModelText, ChartActive);
    StoresKept keptRun(FitCycleCount, LastReportedCycle, FitResultsExist, ShowFitted, ShowDifferenceForFitted,
                       ShowAmorphousOnBKG, ShowPeaks, ShowBKG, FitEndWarning, FitEndNotes, Inp, BestInp,
                       ProjectChanged, FlatStart, CalibrationCheck, FitStartCameraConstant, FitValidFlag);
    // The last fit's vector and simplex, which its report reads.
    StoresKept keptVector(Simplex, SimplexValues, BestVertexIndex, NInp, NFitParameters, Df, sqDf, SimplexIterations,
                          SimplexRelativeSpread, LastSimplexEnd, InpLowerLimits, InpUpperLimits,
                          FitResultsDecodedFlag, InpIndex, SimplexVertexOutside, DecodedDomainExcess);
    // The chart's table and the curves chosen for it, which the report of the starting guess
    // (with intermediate results shown) and of the result redraw.
    ChartTableKept keptTable;
    const CurveSelectionKept keptSelection;
    bool drawn = false;
    // A cancel, whatever the step, leaves all of it as it was before the Fit.
    const auto putBack = [&] {
      kept.PutBack();
      keptCurves.PutBack();
      keptRun.PutBack();
      keptVector.PutBack();
      ErrorOccurred = false;
      // The sample-information window shows the calibration put back.
      if (FitServices.CameraConstantChanged) FitServices.CameraConstantChanged();
      // A chart the fit drew (its starting guess, or its result until the cancel) shows what
      // was there again: the table put back is drawn, without a build that lets events run.
      // The curve selection put back refreshes the boxes.
      keptSelection.PutBack();
      if (drawn) {
        keptTable.PutBack();
        ShowTomb();
      }
    };
    const auto cancelledBeforeAnyCycle = [&] {
      cancelledBeforeAnyCycleFlag = cancelledFlag = true;
      putBack();
      EndOfRunPanels("Operation terminated by User - the fit changed nothing");
    };
    // A refusal before the first cycle has said why: what the fit had changed goes back as
    // on a cancel, the refusal's outcome flag stays.
    const auto refused = [&] {
      const bool error = ErrorOccurred;
      refusedFlag = true;
      putBack();
      ErrorOccurred = error;
    };
    // A background that could not be fitted through its points has said why; the panels the
    // background stage set for the fit no longer show one running.
    const auto backgroundNotFitted = [&] {
      EndOfRunPanels("Status");
      ErrorOccurred = true;
      refused();
    };
    // The fit is a stage of "Fit" and "Continue", which clear UserAbort as they start and
    // look at it before the fit: a cancel of their earlier stages is not forgotten here.
    ProjectChanged = true;
    ErrorOccurred = false;
    BestVertexIndex = 1;
    ResetOncePerFitMessages();
    BeginFitNotices();
    FitEndNotes.clear();
    FlatStart = {};
    CalibrationCheck = {};

    if (!QuantifyContinueFlag) {
      if (NMarkers < 1 && !IncludeManualPeaksFlag && !IncludeAmorphousFlag) {
        MsgBox("No Markers are selected. First select menu >>Marker<< / >>Show more Markers<<");
        return refused();
      }
      FillupMeasuredArray();
      if (ErrorOccurred) return refused();
      if (!WindowHoldsCounts()) return refused();
      if (FitTargetHasBackgroundFlag && !BKGExistFlag) {
        MsgBox("First select menu >>Process<< / >>Calculate Background<< to define a starting estimate for "
               "Baseline");
        return refused();
      }
      for (int p = 1; p <= NMarkers; ++p) {
        if (Markers(p).Source == "OnTheFly") SetupWeightOfPhaseWithWilson(p);
        else SetupWeightOfPhaseWithoutWilson(p);
        InitialEstimateForSzigAndFormula(p);
        if (ErrorOccurred) return refused();
        InitAllPeaksFromMarkerUsingFormulaOrSzig(p);
        ResetNeglectFlag(p);
      }
      // The Wilson estimate runs a peak search of its own, which lets events run.
      if (UserAbort) return cancelledBeforeAnyCycle();
      if (FitTargetHasBackgroundFlag) {
        FitBackgroundByShape();
        if (UserAbort) return cancelledBeforeAnyCycle();
        if (ErrorOccurred) return backgroundNotFitted();
      }
      // The amorphous peaks start on top of a background just refitted from its points; a
      // Net target has no background in its model, and the stored curve stays as it is.
      if (IncludeAmorphousFlag && FitTargetHasBackgroundFlag) {
        const FitChannelRange w = FitWindowChannels();
        for (long a = 1; a <= NAmorphousPeaks; ++a)
          for (long ch = w.first; ch <= w.last; ++ch)
            BKGFitted(ch) += GaussP(AmorphousPeakAreas(a), AmorphousPeakPositions(a), AmorphousPeakWidths(a),
                                    static_cast<double>(ch));
      }
      RefreshManPeaks();
      FitCycleCount = 0;
      LastReportedCycle = 0;
    }
    if (QuantifyContinueFlag && !WindowHoldsCounts()) return refused();
    ErrorOccurred = false;
    const FitChannelRange w = FitWindowChannels();
    if (FitTargetHasBackgroundFlag && !(w.first <= BKGFitted.UBound() && BKGFitted(w.first) > 0)) {
      FitBackgroundByShape();
      if (UserAbort) return cancelledBeforeAnyCycle();
      if (ErrorOccurred) return backgroundNotFitted();
    }
    // Said once, before the fit: background points that tie a refitted background to lines.
    const std::string pointsOnLines = BackgroundPointsOnLinesText();
    if (!pointsOnLines.empty()) MsgBox(pointsOnLines);
    const int16_t cyclesBefore = FitCycleCount;
    for (VbArray<double>* a : {&FittedDistribution, &DifferenceForFitted, &AmorphousOnBKGCurve}) {
      if (!a->IsAllocated() || a->UBound() < Rdim) a->ReDim(1, std::max<long>(Rdim, 1));
      for (long i = 1; i <= Rdim; ++i)
        if (i < w.first || i > w.last) (*a)(i) = 0;
    }

    // The fit cycles. The degrees of freedom are those of each cycle's vector (the builder
    // sets Df and sqDf from its layout before it evaluates the start simplex). While
    // FitFirstRunFlag is False, a cycle whose best vertex collapsed a line is followed by
    // another one without that line (the builder neglects the collapsed lines); a cycle
    // only follows when it leaves out a line more, so the cycles end.
    // When the build of a following cycle fails, the fit ends with the result of the cycle
    // before, and says why.
    FitEndWarning.clear();
    std::optional<CycleResult> previous;
    std::string collapsedText;
    // A run that ended with every phase scale 0 while the camera constant was varied (and
    // not yet searched): the camera constant is searched about its start value, and one more
    // run starts where the lines meet the data, if they do anywhere in the range; else the
    // result of that run is kept.
    const double startCameraConstant = R_to_QConst;
    FitStartCameraConstant = startCameraConstant;
    bool searchRun = false;
    // The check of where the fit ended (CalibrationCheck), when it varies the camera constant:
    // the lowest result so far, the vector the fit started from with its layout, and whether
    // the run in hand started from a lower valley of one of the check's searches.
    struct BestEnd {
      CycleResult result;
      std::string collapsed, warning;
      double merit = 0;
      int16_t cycles = 0;
    };
    std::optional<BestEnd> bestEnd;
    VbArray<double> startVector;
    std::vector<ParamDesc> startLayout;
    std::vector<double> tried;  // where the check's runs started
    struct CloseEnd {
      double from, at, merit;
    };
    std::vector<CloseEnd> closeEnds;  // runs of the check that ended elsewhere, not clearly apart
    bool candidateRun = false, candidateFromStart = false, candidateWidthsRefitted = false;
    double candidateFrom = 0;
    const auto keepBest = [&] {
      bestEnd = BestEnd{CycleResult::Take(), collapsedText, FitEndWarning, SimplexValues(BestVertexIndex), FitCycleCount};
    };
    // An error on the way ends the fit with the status panel back; the error stays told.
    const auto stoppedOnError = [] {
      if (!ErrorOccurred) return false;
      Abort("Status");
      ErrorOccurred = true;
      return true;
    };
    const auto backToBest = [&] {
      bestEnd->result.Restore();
      collapsedText = bestEnd->collapsed;
      FitEndWarning = bestEnd->warning;
      FitCycleCount = bestEnd->cycles;
    };
    // Called where a result is final: the result of a run started by the check becomes the
    // best only where it ends lower; the searches of the camera constant then name the lower
    // valleys, and the next run starts from the lowest not yet run (true: the model holds its
    // start, and the loop builds and runs from there). False leaves the best result in place
    // (ErrorOccurred when it could not be evaluated again).
    const auto nextRun = [&]() -> bool {
      const long k = CameraConstantEntry();
      if (k <= 0 || !(startCameraConstant > 0) || NInp < 1 || k > BestInp.UBound()) return false;
      const double merit = SimplexValues(BestVertexIndex);
      if (candidateRun) {
        candidateRun = false;
        if (!(merit < bestEnd->merit * (1 - kClearlyLower))) {
          if (merit < bestEnd->merit * (1 + kClearlyLower)) closeEnds.push_back({candidateFrom, R_to_QConst, merit});
          backToBest();
          if (ErrorOccurred) return false;
        } else {
          keepBest();
          CalibrationCheck.Moved = true;
          CalibrationCheck.From = candidateFrom;
          CalibrationCheck.FromStartValues = candidateFromStart;
          CalibrationCheck.FromWidthsRefitted = candidateWidthsRefitted;
          if (LastSimplexEnd == SimplexEnd::LimitHits) TellLimitHit();
        }
      } else {
        keepBest();
        CalibrationCheck.Checked = true;
        CalibrationCheck.FirstEnd = R_to_QConst;
        CalibrationCheck.FirstMerit = merit;
      }
      // The lower valleys, with the other parameters at the result (their runs end below the
      // result) and at their start values.
      struct Candidate {
        VbArray<double> vector;
        double value, merit;
        bool fromStart, widthsRefitted;
      };
      std::vector<Candidate> candidates;
      const double here = BestInp(k);
      std::vector<ParamDesc> layout;
      ModelLevelLayout(layout);
      PeakLayout(layout);
      const auto search = [&](VbArray<double> v, bool fromStart, bool refitWidths) {
        v(k) = here;
        const std::vector<CameraConstantPoint> scan =
            refitWidths ? ProfileCameraConstant(v, k, startCameraConstant, EnableLimitSettingFlag, layout)
                        : ScanCameraConstant(v, k, startCameraConstant, EnableLimitSettingFlag);
        for (const CameraConstantPoint& p : scan) {
          CalibrationCheck.LineMetTheData =
              CalibrationCheck.LineMetTheData || (p.phase && p.merit < bestEnd->merit * (1 - 1e-3));
          CalibrationCheck.AnyPhase = CalibrationCheck.AnyPhase || p.phase;
        }
        for (const CameraConstantPoint& p : LowerValleys(scan, here)) {
          bool done = false;
          for (double t : tried) done = done || std::fabs(p.value / t - 1) < 2e-3;
          if (done) continue;
          VbArray<double> at = v;
          at(k) = p.value;
          if (p.refitted.IsAllocated())
            for (long j = 1; j <= at.UBound() && j <= p.refitted.UBound(); ++j) at(j) = p.refitted(j);
          candidates.push_back({at, p.value, p.merit, fromStart, refitWidths});
        }
      };
      // First with the lines' widths refitted at each camera constant: a result whose lines
      // widened to cover data they miss (a wrong end) hides the truth's valley from a search
      // that holds them at its widths.
      search(BestInp, false, true);
      search(BestInp, false, false);
      if (startVector.IsAllocated()) {
        // The start's values of the entries the start's layout had, the result's of the others.
        VbArray<double> v = BestInp;
        for (size_t i = 0; i < layout.size() && static_cast<long>(i) < NInp; ++i)
          for (size_t j = 0; j < startLayout.size() && static_cast<long>(j) < startVector.UBound(); ++j) {
            const ParamDesc &a = layout[i], &b = startLayout[j];
            if (a.kind == b.kind && a.marker == b.marker && a.line == b.line && a.unit == b.unit && a.coef == b.coef) {
              v(static_cast<long>(i) + 1) = startVector(static_cast<long>(j) + 1);
              break;
            }
          }
        search(v, true, false);
      }
      ErrorOccurred = false;
      backToBest();
      if (ErrorOccurred) return false;
      // Where the check ends: a lower valley left without a run, or else the lowest run that
      // ended lower than the result by less than kClearlyLower, is said.
      const auto sayWhereABetterOneMayBe = [&](const Candidate* untried) {
        CalibrationCheckRecord& r = CalibrationCheck;
        r.BetterMayExist = r.BetterUntried = false;
        if (untried) {
          r.BetterMayExist = r.BetterUntried = true;
          r.BetterAt = untried->value;
          r.BetterRatio = untried->merit / bestEnd->merit;
          r.BetterAtStartValues = untried->fromStart;
          r.BetterWidthsRefitted = untried->widthsRefitted;
          return;
        }
        r.BetterWidthsRefitted = false;
        // Another end within kClearlyLower of the result's figure of merit, at a camera constant
        // apart from the result's by more than its valley (a half percent).
        const double here = BestInp(k);
        for (const CloseEnd& e : closeEnds)
          if (e.merit < bestEnd->merit * (1 + kClearlyLower) && std::fabs(e.at / here - 1) > 5e-3 &&
              (!r.BetterMayExist || e.merit < r.BetterRatio * bestEnd->merit)) {
            r.BetterMayExist = true;
            r.BetterFrom = e.from;
            r.BetterAt = e.at;
            r.BetterRatio = e.merit / bestEnd->merit;
          }
      };
      if (candidates.empty()) {
        sayWhereABetterOneMayBe(nullptr);
        return false;
      }
      // The next run starts from the lowest valley; of valleys within kClearlyLower of it,
      // from the one nearest the camera constant given (a run from there that ends about as
      // low is kept against later ones).
      {
        size_t lowest = 0, next = 0;
        for (size_t i = 1; i < candidates.size(); ++i)
          if (candidates[i].merit < candidates[lowest].merit) lowest = i;
        next = lowest;
        const auto away = [&](const Candidate& u) { return std::fabs(u.value / startCameraConstant - 1); };
        for (size_t i = 0; i < candidates.size(); ++i)
          if (candidates[i].merit < candidates[lowest].merit * (1 + kClearlyLower) && away(candidates[i]) < away(candidates[next]))
            next = i;
        std::rotate(candidates.begin(), candidates.begin() + static_cast<long>(next), candidates.begin() + static_cast<long>(next) + 1);
      }
      const Candidate& c = candidates.front();
      if (CalibrationCheck.Runs >= kCalibrationCheckRuns) {
        // A valley left without a run tells of a better calibration only where it is itself
        // lower than the result: a valley of the search with the other parameters at their
        // start values may lie above it, and a run from there may end anywhere.
        const Candidate* lower = nullptr;
        for (const Candidate& u : candidates)
          if (!lower && u.merit < bestEnd->merit) lower = &u;
        sayWhereABetterOneMayBe(lower);
        return false;
      }
      ++CalibrationCheck.Runs;
      tried.push_back(c.value);
      candidateRun = true;
      candidateFrom = c.value;
      candidateFromStart = c.fromStart;
      candidateWidthsRefitted = c.widthsRefitted;
      VbArray<double> at = c.vector;
      (void)FUNK(at);
      if (ErrorOccurred) {
        candidateRun = false;
        backToBest();
        return false;
      }
      return true;
    };
    for (;;) {
      SimplexIterations = 0;
      if (EnableLimitSettingFlag) FillFitParametersWithLimits();
      else FillFitParametersWithoutLimits();
      if (!ErrorOccurred && !startVector.IsAllocated() && !searchRun && !candidateRun) {
        startVector.ReDim(1, std::max<long>(NInp, 1));
        for (long j = 1; j <= NInp; ++j) startVector(j) = Simplex(1, j);
        startLayout.clear();
        ModelLevelLayout(startLayout);
        PeakLayout(startLayout);
      }
      // A run from a lower valley that cannot be set up: the best result stays.
      if (candidateRun && ErrorOccurred) {
        candidateRun = false;
        ErrorOccurred = false;
        backToBest();
        if (stoppedOnError()) return;
        if (nextRun()) continue;
        if (stoppedOnError()) return;
        break;
      }
      // The build after a run that ended without any phase searched the camera constant.
      if (searchRun && (ErrorOccurred || !FlatStart.Moved)) {
        searchRun = false;
        previous->Restore();
        if (stoppedOnError()) return;
        if (nextRun()) continue;
        if (stoppedOnError()) return;
        break;
      }
      searchRun = false;
      if (ErrorOccurred) {
        if (!previous) {
          TellFitNotices("The fit could not evaluate its start:");
          EndOfRunPanels("Status");
          return refused();
        }
        previous->Restore();
        if (stoppedOnError()) return;
        const std::string note = "Cycle " + std::to_string(FitCycleCount) +
                                 " collapsed lines (their width or area went to zero or below):" + collapsedText +
                                 "\r\nThe next cycle without these lines could not be set up (see the message "
                                 "before), so the result of cycle " +
                                 std::to_string(FitCycleCount) + " is kept and reported.";
        MsgBox(note);
        FitEndWarning = note;
        if (nextRun()) continue;
        if (stoppedOnError()) return;
        break;
      }
      if (ShowDetailsOfFitFlag && FitCycleCount == 0) {
        drawn = true;
        ShowFitResults();
        if (UserAbort) return cancelledBeforeAnyCycle();  // while the starting guess was drawn
      }
      AnyLineCollapsedFlag = false;
      if (EnableLimitSettingFlag) AmoebaWithLimits();
      else Amoeba();
      if (UserAbort && SimplexIterations <= 1 && FitCycleCount == cyclesBefore)
        return cancelledBeforeAnyCycle();  // the simplex had not moved
      if (UserAbort) {
        // The report shows the best point the cancelled run had reached, marked as not
        // applied; then everything the fit changed goes back to what it was before the Fit.
        const int32_t iterations = SimplexIterations;
        ++FitCycleCount;
        ErrorOccurred = false;
        SetupInp(BestInp);
        if (!ErrorOccurred) KeepFigureOfMeritOfBest(FUNK(BestInp));
        ErrorOccurred = false;
        ComposeEndNotes();
        FitEndWarning = "Operation terminated by User in cycle " + std::to_string(FitCycleCount) + " after " +
                        std::to_string(iterations) +
                        " iteration(s). This is the best point the fit had reached: it is NOT applied. The "
                        "calibration, the experiment record, the lines, the background and the phases are as they "
                        "were before the Fit.";
        UpdateFitCurves();
        WriteFitReportText(false);
        putBack();
        cancelledFlag = true;
        EndOfRunPanels("Operation terminated by User - the fit changed nothing (its best point is in the report, "
                       "not applied)");
        // The report says what it had reached: it is the window to read.
        if (FitServices.ShowNewestDocument) FitServices.ShowNewestDocument();
        return;
      }
      if (LastSimplexEnd == SimplexEnd::Failed) {
        Abort("Status");
        ErrorOccurred = true;
        return;
      }
      // A run of the check is told only where it becomes the result.
      if (LastSimplexEnd == SimplexEnd::LimitHits && !candidateRun) TellLimitHit();
      ++FitCycleCount;
      // Only the evaluation of the best vertex decides: failures of rejected trial points
      // are already said, and the lines they collapsed are not the result's.
      ErrorOccurred = false;
      SetupInp(BestInp);
      if (!ErrorOccurred && !(SimplexValues(BestVertexIndex) < kFailedEvaluation)) {
        MsgBox(NoticesText("The fit could not evaluate its model at any point. The fit is stopped and nothing is "
                           "reported as its result.",
                           FitNotices()));
        ErrorOccurred = true;
      }
      ClearCollapseMarksOfFittedLines();
      if (!ErrorOccurred) KeepFigureOfMeritOfBest(FUNK(BestInp));
      if (ErrorOccurred) {
        MsgBox(NoticesText("Error in PerformPeakFit: the evaluation of the best parameters failed. The fit is "
                           "stopped; the model holds the values of that evaluation.",
                           LastEvaluationNotices()));
        Abort("Status");
        ErrorOccurred = true;
        return;
      }
      if (NoPhaseFound() && !FlatStart.Searched && startCameraConstant > 0 && !candidateRun) {
        const long k = CameraConstantEntry();
        if (k > 0 && k <= BestInp.UBound()) {
          previous = CycleResult::Take();
          VbArray<double> atStart = BestInp;
          atStart(k) = startCameraConstant;
          (void)FUNK(atStart);
          searchRun = !ErrorOccurred;
          ErrorOccurred = false;
          if (searchRun) {
            SearchCameraConstantOnNextBuild = true;
            continue;
          }
          previous->Restore();
          previous.reset();
          if (stoppedOnError()) return;
        }
      }
      collapsedText = AnyLineCollapsedFlag ? CollapsedLinesText() : std::string();
      if (FitFirstRunFlag || !AnyLineCollapsedFlag || !AnyCollapsedLineStillFitted()) {
        if (nextRun()) continue;
        if (stoppedOnError()) return;
        break;
      }
      // Leaving the collapsed lines out would leave a phase of the analysis nothing to fit.
      const std::string bare = PhasesLeftWithoutLines();
      if (!bare.empty()) {
        const std::string note = "Cycle " + std::to_string(FitCycleCount) +
                                 " collapsed lines (their width or area went to zero or below):" + collapsedText +
                                 "\r\nWithout them no line of " + bare +
                                 " is left to fit, so no further cycle is run; the result of cycle " +
                                 std::to_string(FitCycleCount) + " is kept and reported.";
        MsgBox(note);
        FitEndWarning = note;
        collapsedText.clear();
        if (nextRun()) continue;
        if (stoppedOnError()) return;
        break;
      }
      previous = CycleResult::Take();
    }
    if (!collapsedText.empty() && FitEndWarning.empty())
      FitEndWarning = "Lines collapsed at the best point of the fit (their width or area went to zero or below; "
                      "they are drawn with the replacement width " +
                      NumText(PeakWidth) + "):" + collapsedText;
    ComposeEndNotes();
    std::string endStatus = "Status";
    const auto noted = [](const char* lead) {
      return std::any_of(FitEndNotes.begin(), FitEndNotes.end(),
                         [lead](const std::string& n) { return n.rfind(lead, 0) == 0; });
    };
    if (NoPhaseFound() && HeldBackgroundAboveTheData())
      endStatus = "No phase was fitted: the background held lies above the measured data: see the report";
    else if (NoLineMetTheData())
      endStatus = FlatStart.Flat ? "Fit did not move from its start: no line meets the data there, the calibration "
                                   "may be off: see the report"
                                 : "Fit ended where no line meets the data, the calibration may be off: see the "
                                   "report";
    else if (noted("No line meets the measured data where the fit ended"))
      endStatus = "Fit ended where no line meets the data, the calibration may be off: see the report";
    else if (CalibrationCheck.BetterMayExist)
      endStatus = CalibrationCheck.BetterUntried
                      ? "Fit ended where a better calibration may exist, the calibration may be off: see the report"
                      : "Fit ended where another calibration fits about as well, the calibration may be off: see the "
                        "report";
    else if (NoPhaseFound()) endStatus = "No phase was found in the fitting interval: see the report";
    else if (const double moved = CameraConstantMovedBeyondTheSearch(); moved != 0)
      endStatus = "Fit ended with the camera constant " + SignedPercent(moved) +
                  " off its start, where the lines may not lie on the measured ones: see the report";
    else if (!FitEndWarning.empty()) endStatus = "Fit ended with collapsed lines: see the report";
    else if (LastSimplexEnd == SimplexEnd::IterationLimit)
      endStatus = "Fit stopped at the iteration limit without converging: see the report";
    else if (noted("A scale out of all proportion"))
      endStatus = "Fit ended with a scale out of all proportion: see the report";
    else if (noted("Parameter(s) that ended at a limit"))
      endStatus = "Fit ended with a parameter at a limit of its range: see the report";
    else if (!FitEndNotes.empty()) endStatus = "Fit ended with notes: see the report";
    if (VaryDWFlag)
      for (int p = 1; p <= NMarkers; ++p)
        if (ThermalTermsVariedIn(p)) FillThermalParametersFromRefinementResult(p);

    // The results exist before the report redraws the chart, so the chart offers the
    // fitted curve from the first fit on.
    FitResultsExist = true;
    drawn = true;
    ShowFitResults();
    if (UserAbort) {
      // Cancelled while the result was drawn: the fit is undone as at any other step, and
      // the report shows the result it had reached, marked as not applied.
      FitEndWarning = "Operation terminated by User while the result of cycle " + std::to_string(FitCycleCount) +
                      " was drawn. This is the result the fit had reached: it is NOT applied. The calibration, the "
                      "experiment record, the lines, the background and the phases are as they were before the Fit.";
      UpdateFitCurves();
      WriteFitReportText(false);
      putBack();
      cancelledFlag = true;
      EndOfRunPanels("Operation terminated by User - the fit changed nothing (its result is in the report, not "
                     "applied)");
      // The report says what it had reached: it is the window to read.
      if (FitServices.ShowNewestDocument) FitServices.ShowNewestDocument();
      return;
    }
    if (FitServices.EnableAfterFit) FitServices.EnableAfterFit();
    EndOfRunPanels(endStatus);
    if (FitServices.EnableCopyRelint) FitServices.EnableCopyRelint(!PhaseAnalysisOrStructureRefinementActiveFlag);
    if (FitServices.ShowNewestDocument) FitServices.ShowNewestDocument();
    if (PhaseAnalysisOrStructureRefinementActiveFlag) AskToSaveChangedStructures();
    Plat().SetStatusText(StatusPanel::Status, endStatus);
  } catch (const std::exception& e) {
    ShowError("PerformPeakFit", ". #", e);
    ErrorOccurred = true;
    Plat().SetStatusText(StatusPanel::Status, "Status");
  }
}

}  // namespace qv
