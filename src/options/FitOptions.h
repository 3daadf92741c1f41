// The "Quantitative Analysis" tab of the options window as a plain record: what its
// controls show (the fill), the choice of the fitted distribution, and the OK that checks
// the choices, stores every setting of the tab and saves the defaults. The fit commands
// run the OK by code on the filled record, without the window.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "options/OptionsNumbers.h"

namespace qv {

// The seven temperature-factor buttons.
enum class DWChoice {
  NotApply,
  NotVary,
  OneCommon,
  OnePerStructure,
  IndependentPerStructure,
  SelectedStructureOnly,
  SelectedElement
};
// The six width-model buttons of "Constraints".
enum class WidthModel { OneForAllPeaks, OnePerMarker, OnePerStructure, Independent, SameFormula, FormulaPerStructure };
enum class PeakPositions { Camera, Individual, KeepFixed };
// Manual or amorphous peaks: left out, included but not varied, included and varied.
enum class ExtraPeaks { LeftOut, NotVaried, Varied };
enum class GrainSize { NotVaried, CommonForAll, PerStructure };

inline constexpr const char* kIterationsLabel = "Number of Maximal iterations:";
inline constexpr const char* kToleranceLabel = "Tolerance:";
// Labels of the eight limit boxes, in the order of reading.
inline constexpr std::array<const char*, 8> kLimitLabels = {
    "Camera constant, lower limit [%]:", "Camera constant, upper limit [%]:", "Peak position, lower limit [%]:",
    "Peak position, upper limit [%]:",   "Amplitude, lower limit:",           "Amplitude, upper limit:",
    "Width, lower limit [1/nm]:",        "Width, upper limit [1/nm]:"};

struct FitOptionsForm {
  // General.
  std::vector<std::string> FitToList;
  int FitToSelected = -1;     // index into FitToList; -1 for none
  std::string Criterion;      // "R-pattern", "Eps-pattern", "R-weighted pattern"; empty for none
  std::string Iterations;     // text of the iteration box
  std::string Tolerance;      // exponent n of 10^-n
  bool PrintLongReport = false, FitDetails = false, WholeInterval = true;
  // Analysis type and refinement.
  bool PhaseAnalysis = false;
  bool IntFromPreviousFit = false;
  DWChoice DW = DWChoice::NotApply;
  bool DynamicMarkers = false;
  GrainSize Grain = GrainSize::NotVaried;
  bool RefineCell = false;
  std::array<bool, 6> Cell{};  // a, b, c, alpha, beta, gamma
  bool RefineAtomicPositions = false;
  // Peaks in the fitted profile.
  PeakPositions Positions = PeakPositions::Camera;
  std::string Shape;  // "Gaussian", "Lorentzian", "Pseudo-Voigt"; empty for none
  bool DifferentGaussLorentz = false, VaryWeightOfGauss = false, VaryWidth = true;
  WidthModel Widths = WidthModel::OneForAllPeaks;
  bool FormulaAllStructures = false, KeepFormulaForLater = false;
  // Additional elements.
  bool VaryBKG = false;
  ExtraPeaks Manual = ExtraPeaks::LeftOut;
  bool VaryManualPosition = false, VaryManualWidth = false;
  ExtraPeaks Amorphous = ExtraPeaks::LeftOut;
  // Limits.
  bool Limits = false;
  std::array<std::string, 8> LimitTexts;
};

// The distributions that can be fitted, in the order of the list.
std::vector<std::string> FitTargetList();

// What the tab shows for the present settings. It stores nothing, except that a
// tolerance that is not above 0 is told and becomes 0.1.
FitOptionsForm FitOptionsFromSettings();

// The choice of the fitted distribution ("Memory 2", "Merged", ...); with `backgroundFollows`
// the background's source becomes it too (but for the net distribution).
void ChooseFitTarget(const std::string& target, bool backgroundFollows = true);

// The settings the options window's controls store as they are clicked or typed (the fit
// target with the sources it sets and the background points' heights read from it, every
// fit choice and limit, the markers' intensities a copy writes, the structure of the phase
// whose positions are chosen for refinement as read from its file, the marker and
// miscellaneous boxes), kept as they stand; what it returns puts them back. The window
// keeps them as it opens, and a Cancel or its close box puts them back: only an OK or an
// Apply keeps what the controls stored.
// `stores`, where given, receives every store the returned function writes.
std::function<void()> KeepOptionsChoices(std::vector<const void*>* stores = nullptr);

// "OK : Save as default". The numbers are read first: a box the reader refuses stops with
// the warning naming it, and nothing is stored or saved. The checks of the choices stop
// with their messages. True when every setting was stored and saved and the window is to
// close. Without `saveDefaults` the settings are put in force and not saved (a fit puts
// them in force and saves them once it has run).
bool SaveFitOptions(const FitOptionsForm& form, const OptionsWarning& warn, bool saveDefaults = true);

// The peaks of the distribution window's peak list taken as the manual peaks of the fit:
// with none the user is told to find them (the choice stays); otherwise the list and its
// "Detected Peaks" curve are shown.
void CheckManualPeaks();

// The width-model button the fill selects for the flags, and the flags the OK stores
// for a button (independent, per marker, per structure, with formula).
WidthModel WidthModelFromSettings();
void StoreWidthModel(WidthModel model);
// The same for the temperature-factor buttons.
DWChoice DWChoiceFromSettings();
void StoreDWChoice(DWChoice choice);

}  // namespace qv
