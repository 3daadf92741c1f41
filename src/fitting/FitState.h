// State of the whole-profile fit beside the options (state/FittingState.h) and the
// markers' own fit members (state/MarkerState.h): the parameter vector and its simplex,
// the minimiser's counters, the limits of the extra peaks and the kept peak descriptions.
//
// The per-line fit members of a marker are the record's fields: IncludePeakFlag (the fit's
// IncludeFlags), NeglectFlag (NeglectFlags), x0, AGauss, WGauss (GaussWidth), ALorentz,
// WLorentz (LorentzWidth), APseudoVoigt, GaussFractionPV (GaussWeight), Position (the
// computed line position, RPosition). Whether the fit drove a line's decoded amplitude or
// width to zero or below (ExcludeInNextCycleFlags, CollapsedFlag) is kept beside the
// record, in NonPositiveAmplitudeFlag (state/FitResultState.h): ExcludeInNextCycleFlags(p).
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/VbArray.h"
#include "state/DistributionState.h"
#include "state/FitResultState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/PhasesState.h"

namespace qv {

// The fit target still holds its background, so the model adds one (every target but
// "Net" and "Net Above Average"); set with the measured array.
inline bool FitTargetHasBackgroundFlag = true;

// The parameter vector, 1..NInp; the simplex (vertex 1..NInp+1, parameter 1..NInp) and
// the objective value at each vertex; the limits of each entry (limited fits only).
inline VbArray<double> Inp{1, 1};
inline int16_t NInp = 0;
inline VbArray2<double> Simplex;
inline VbArray<double> SimplexValues{1, 2};
inline VbArray<double> InpLowerLimits{1, 1}, InpUpperLimits{1, 1};
// Running index of the builders and of the decoder (the same counter), the entries of
// the last build, and the marker and line counters their loops share.
inline int16_t InpIndex = 0;
inline int16_t& FitParameterIndex = InpIndex;
inline int16_t NFitParameters = 0;
inline int16_t FitMarkerIndex = 0, FitLineIndex = 0;
// The best vertex of the last run, copied out by SetupInp.
inline VbArray<double> BestInp{1, 1};
// Degrees of freedom of the fit and their square root: the divisor of every figure of merit.
inline int16_t Df = 0;
inline double sqDf = 0;

// The minimiser's last run: iterations made, relative spread of the objective values at
// the last convergence test, and whether the user silenced its error message.
inline int32_t SimplexIterations = 0;
inline double SimplexRelativeSpread = 0;
inline bool AmoebaMessagesOffFlag = false;

// FitCycleCount (state/FitResultState.h) at the end of the last report.
inline int16_t LastReportedCycle = 0;
// How far the last decoded vector lay outside the domain of the quantities the decoder
// replaces (a width at or below 0, a Gauss weight outside 0..1, a grain size at or below 0,
// ...), summed in units of each quantity's scale; 0 when every entry lay inside. The
// minimisers score such a point worse than every vertex inside, so that the replacement
// values make no plateau for the simplex to settle on.
inline double DecodedDomainExcess = 0;
// Which vertices of the start simplex lay outside (1..NInp+1, set by the builders).
inline std::vector<bool> SimplexVertexOutside;
// What the end of the last fit warns of (lines collapsed at the best point, the iteration
// limit), for its report; empty after a clean convergence.
inline std::string FitEndWarning;
// What else holds for the result of the last fit (no phase found, what the evaluation of
// its best point said, background points left out of its refit), for its report.
inline std::vector<std::string> FitEndNotes;
// What ended the phase-scale solves of the last evaluation short of their answer: the
// rounds' cap of the active set (a gain left unspent), and the cap of the relinearisation
// rounds of a Normal or log-Normal background refitted with the lines (the scales still
// moving). Cleared at the start of every evaluation; the driver tells them for the result.
inline bool ScaleSolveCappedFlag = false;
inline bool BackgroundRoundsCappedFlag = false;
// The relinearisation ended where no step towards its next solve lowered the residual while
// that solve still lay beyond the precision of the scales: the solve ended short.
inline bool BackgroundSolveEndedShortFlag = false;
// Those caps: the active set's rounds (0: 3 n + 10 for n phases, enough for every phase to
// be taken in and out a few times) and the relinearisation rounds.
inline int ScaleSolveRoundCap = 0;
inline int BackgroundRelinearisationCap = 20;
// A phase analysis whose every phase solved to scale 0: nothing of any phase is in the model.
inline bool NoPhaseFound() {
  if (!PhaseAnalysisOrStructureRefinementActiveFlag || VaryAmplitudesFlag || NMarkers < 1) return false;
  for (int p = 1; p <= NMarkers; ++p)
    if (Markers(p).WilsonWeight != 0) return false;
  return true;
}
// Where the phase analysis of the last fit started: at its start point no line of any phase
// met the measured data (every phase scale solved to 0, so the figure of merit did not
// change with the lines), or a run ended so; whether the camera constant was then searched
// about its start value (From) and the vector started from the best point of the search
// (To). Set by the builders; the driver and the report tell it.
struct FlatStartRecord {
  bool Flat = false;      // every phase scale 0 at the start point of the fit
  bool Searched = false;  // the camera constant was varied, so its range was searched
  bool Moved = false;     // a point of the search met the data: the vector starts there
  double From = 0, To = 0;
};
inline FlatStartRecord FlatStart;
// The check of where a fit that varies the camera constant ended (the driver's): once a run
// has ended, the camera constant is searched within kFlatStartSearchRange of the one given,
// with the other parameters at the result and again at their start values, and a run starts
// from each lower valley of the figure of merit (the lowest first, at most
// kCalibrationCheckRuns); the run that ends lowest is the result. A result is never left for
// one that does not end lower, so a fit that ends at the calibration stays there.
struct CalibrationCheckRecord {
  bool Checked = false;        // the searches ran
  bool Moved = false;          // a run from another camera constant ended lower: the result
  double FirstEnd = 0, FirstMerit = 0;  // where the first run ended (R_to_QConst), its figure of merit
  double From = 0;             // where the run of the result started (R_to_QConst)
  bool FromStartValues = false;  // with the other parameters at their start values (else at a result)
  bool FromWidthsRefitted = false;  // at a result, the lines' widths (a decomposition's areas) refitted there
  int Runs = 0;                // runs started from other camera constants
  // At some point of the searches a line met the data: a phase above 0, and the figure of
  // merit a thousandth or more below the result's (as the search of a flat start has it).
  bool LineMetTheData = false;
  bool AnyPhase = false;  // at some point of the searches a phase was above 0, by however little
  // Where a better calibration may exist: a lower valley left without a run (Untried: where,
  // R_to_QConst, and its figure of merit against that of its own search where the result
  // lies), or else a run that ended at another camera constant within kClearlyLower of the
  // result's figure of merit, above or below it (from where, where it ended, and its figure
  // of merit against the result's).
  bool BetterMayExist = false, BetterUntried = false, BetterAtStartValues = false;
  bool BetterWidthsRefitted = false;  // (Untried) at the result, the lines' widths (areas) refitted there
  double BetterFrom = 0, BetterAt = 0, BetterRatio = 0;
};
inline CalibrationCheckRecord CalibrationCheck;
// The most runs the check starts from other camera constants.
inline constexpr int kCalibrationCheckRuns = 3;
// A run of the check becomes the result only where it ends lower by more than this fraction
// of the result's figure of merit: where the two ends differ by less, the data hardly tell
// the calibrations apart, and the fit keeps the one it reached first.
inline constexpr double kClearlyLower = 0.01;
// Set by the driver after a run that ended with every phase scale 0: the next build searches
// the camera constant about its start value whatever the start holds.
inline bool SearchCameraConstantOnNextBuild = false;
// The result of a phase analysis in which no line of any phase met the data: every phase
// scale is 0 after a search of the camera constant that found no point where a line meets
// the data (at a start the fit could not leave, or where a run ended). It says that no line
// met the data, not that the phases are absent.
// (With the check of the result, no point of its searches found a phase either.)
inline bool NoLineMetTheData() {
  return FlatStart.Searched && !FlatStart.Moved && NoPhaseFound() && !CalibrationCheck.LineMetTheData;
}
// How far the search of a flat start goes on either side of the camera constant (relative).
inline constexpr double kFlatStartSearchRange = 0.10;
// The camera constant (R_to_QConst) the last fit started from, the one given; set by the
// driver. A fit that varied the camera constant and ended further from it than the search
// goes says so in its report and the status bar.
inline double FitStartCameraConstant = 0;
// Set by the decoder when a line's decoded amplitude or width came out zero or below.
inline bool FitResultsDecodedFlag = false;
inline bool& AnyLineCollapsedFlag = FitResultsDecodedFlag;

// Limits of the manual peaks (1..IdentifiedPeakCount) and of the amorphous peaks
// (1..NAmorphousPeaks), used while EnableLimitSettingFlag is True.
inline VbArray<double> ManualPositionLowerLimits, ManualValueLowerLimits, ManualWidthLowerLimits,
    ManualPositionUpperLimits, ManualValueUpperLimits, ManualWidthUpperLimits;
inline VbArray<double> AmorphousPositionLowerLimits, AmorphousAreaLowerLimits, AmorphousWidthLowerLimits,
    AmorphousPositionUpperLimits, AmorphousAreaUpperLimits, AmorphousWidthUpperLimits;
inline double CameraConstantLowerLimit = 0.0001, CameraConstantUpperLimit = 100;

// The fit description of one marker line, kept while the marker is recomputed.
struct PeakDescription {
  bool IncludePeakFlag = false, NeglectFlag = false, CollapsedFlag = false;
  double ALorentz = 0, WLorentz = 0, AGauss = 0, WGauss = 0, APseudoVoigt = 0, GaussWeight = 0;
  std::string LineLabel;
};
struct SavedPeakDescriptionSet {
  int16_t NLines = 0;
  int16_t StrongLine = 0;
  VbArray<PeakDescription> Lines;
};
inline SavedPeakDescriptionSet SavedPeakDescriptions;

// The lines of marker p whose decoded amplitude or width came out zero or below (lines
// 1..DIndexMax of the marker; made or grown when needed, contents kept).
inline VbArray<bool>& ExcludeInNextCycleFlags(int16_t p) {
  if (!NonPositiveAmplitudeFlag.IsAllocated() || NonPositiveAmplitudeFlag.UBound() < kMaxMarkers)
    NonPositiveAmplitudeFlag.ReDim(1, kMaxMarkers);
  VbArray<bool>& a = NonPositiveAmplitudeFlag(p);
  const long n = std::max<long>(Markers(p).DIndexMax, 1);
  if (!a.IsAllocated() || a.LBound() != 1) a.ReDim(1, n);
  else if (a.UBound() < n) a.ReDimPreserve(n);
  return a;
}
// The index of a marker record of Markers.
inline int16_t MarkerIndexOf(const MarkerRecord& m) {
  return static_cast<int16_t>(&m - Markers.Data() + Markers.LBound());
}

// Set while Fit or Continue prepares and runs a fit (the marker calculation asks nothing,
// the non-phase part of the model is kept up to date).
inline bool& QuantificationSetupFlag = QuantificationRunningFlag;

}  // namespace qv
