#include "state/StartupSettings.h"

#include <cstdlib>
#include <map>
#include <type_traits>

#include "common/Convert.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PhasesState.h"

namespace qv {

namespace {

std::function<std::string()> Fixed(std::string text) {
  return [text = std::move(text)] { return text; };
}
std::string ProgramDriveDefault() {
  std::string drive, path;
  DefaultProgramLocation(drive, path);
  return drive;
}
std::string ProgramPathDefault() {
  std::string drive, path;
  DefaultProgramLocation(drive, path);
  return path;
}

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

double NumberFromSettingText(const std::string& text) {
  std::string t = text;
  for (char& c : t) {
    if (c == ',') c = '.';
  }
  const auto v = ParseNumber(t);
  if (!v) Raise(ErrTypeMismatch);
  return *v;
}

std::vector<StartupKey> MakeKeys() {
  const auto T = Fixed("True");
  const auto F = Fixed("False");
  std::vector<StartupKey> keys;
  auto add = [&](const char* key, StartupTarget target, std::function<std::string()> def) {
    keys.push_back({key, key, target, std::move(def)});
  };
  add("FirstUsageFlag", &FirstUsageFlag, T);
  for (auto [key, target] : {std::pair{"Drive_pattern", &Drive_pattern}, {"Drive_XRDMarker", &Drive_XRDMarker},
                             {"Drive_output", &Drive_output}, {"Drive_distribution", &Drive_distribution},
                             {"Drive_structure", &Drive_structure}, {"Drive_Pdf", &Drive_Pdf},
                             {"Drive_PdfIndex", &Drive_PdfIndex}, {"Drive_EDM", &Drive_EDM},
                             {"Drive_Env", &Drive_Env}}) {
    add(key, target, DefaultDataDrive);
  }
  add("Drive_Program", &Drive_Program, ProgramDriveDefault);
  add("Path_pattern", &Path_pattern, Fixed("/QuorvaneData/SAED_patterns/"));
  add("Path_XRDMarker", &Path_XRDMarker, Fixed("/QuorvaneData/XRD/"));
  add("Path_output", &Path_output, Fixed("/QuorvaneData/Output/"));
  add("Path_distribution", &Path_distribution, Fixed("/QuorvaneData/Distributions/"));
  add("Path_structure", &Path_structure, Fixed("/QuorvaneData/Structures/"));
  add("Path_Pdf", &Path_Pdf, Fixed("/Pdf2/"));
  add("Path_PdfIndex", &Path_PdfIndex, Fixed("/QuorvaneData/PdfIndex/"));
  add("Path_EDM", &Path_EDM, Fixed("/QuorvaneData/EDM/"));
  add("Path_Env", &Path_Env, Fixed("/QuorvaneData/SAED_patterns/"));
  add("Path_Program", &Path_Program, ProgramPathDefault);
  add("MinInttoShow", &MinInttoShow, Fixed("1"));
  add("MinInttoIndex", &MinInttoIndex, Fixed("10"));
  add("HintActiveFlag", &HintActiveFlag, F);
  add("KeepBmpFlag", &KeepBmpFlag, F);
  add("SchematicLineWidth", &SchematicLineWidth, Fixed("2"));
  add("ShowDetailsOfFitFlag", &ShowDetailsOfFitFlag, F);
  add("MinLl", &MinLl, Fixed("5"));
  add("MaxLl", &MaxLl, Fixed("5"));
  add("MinPeakPos", &MinPeakPos, Fixed("3"));
  add("MaxPeakPos", &MaxPeakPos, Fixed("3"));
  add("MinPeakAmpl", &MinPeakAmpl, Fixed("0"));
  add("MaxPeakAmpl", &MaxPeakAmpl, Fixed("100"));
  add("MinPeakWidth", &MinPeakWidth, Fixed("0.5"));
  add("MaxPeakWidth", &MaxPeakWidth, Fixed("100"));
  add("FitIndividualPositionsFlag", &FitIndividualPositionsFlag, F);
  add("FitEntireOnlyFlag", &FitEntireOnlyFlag, T);
  add("KeepAllPositionsFixedFlag", &KeepAllPositionsFixedFlag, F);
  add("IncludeManualPeaksFlag", &IncludeManualPeaksFlag, F);
  add("VaryManualPeaksFlag", &VaryManualPeaksFlag, F);
  add("VaryManualPositionFlag", &VaryManualPositionFlag, F);
  add("VaryManualWidthFlag", &VaryManualWidthFlag, F);
  add("FTOL", &FTOL, Fixed("0.01"));
  add("PeakShapeDescription", &PeakShapeDescription, Fixed("Pseudo-Voigt"));
  add("EnableLimitSettingFlag", &EnableLimitSettingFlag, F);
  add("IndependentWidthsFlag", &IndependentWidthsFlag, F);
  add("DifferentWidthPerMarkerFlag", &DifferentWidthPerMarkerFlag, F);
  add("DifferentWidthPerStructureFlag", &DifferentWidthPerStructureFlag, F);
  add("DifferentGaussLorentzWidthFlag", &DifferentGaussLorentzWidthFlag, F);
  add("VaryWeigthOfGaussFlag", &VaryWeigthOfGaussFlag, T);
  keys.push_back({"VaryBKGFlag", "VaryBkgFlag", &VaryBKGFlag, F});
  add("VaryWidthFlag", &VaryWidthFlag, T);
  add("VaryWidthWithFormulaFlag", &VaryWidthWithFormulaFlag, F);
  add("ApplyDWFlag", &ApplyDWFlag, F);
  add("VaryDWFlag", &VaryDWFlag, F);
  add("CommonDWInAllFlag", &CommonDWInAllFlag, F);
  add("CommonDWPerStructureFlag", &CommonDWPerStructureFlag, F);
  add("VaryDWOnlyIn1StructureFlag", &VaryDWOnlyIn1StructureFlag, F);
  add("VaryDWOnlyIn1EleFlag", &VaryDWOnlyIn1EleFlag, F);
  add("PhaseAnalysisOrStructureRefinementActiveFlag", &PhaseAnalysisOrStructureRefinementActiveFlag, F);
  add("RefineAtomicPositionsFlag", &RefineAtomicPositionsFlag, F);
  add("RefinementSelectedPhaseNumber", &RefinementSelectedPhaseNumber, Fixed("0"));
  add("RefinementSelectedPositionNumber", &RefinementSelectedPositionNumber, Fixed("0"));
  add("RefinementSelectedCoordinateType", &RefinementSelectedCoordinateType, Fixed("0"));
  add("KeepFormulaForLaterGeneratedPhasesFlag", &KeepFormulaForLaterGeneratedPhasesFlag, F);
  add("DynamicNeededFlag", &DynamicNeededFlag, F);
  add("IncludeAmorphousFlag", &IncludeAmorphousFlag, F);
  add("VaryAmorphousFlag", &VaryAmorphousFlag, F);
  add("VaryCellParametersFlag", &VaryCellParametersFlag, F);
  static const char* const cellKeys[] = {"VaryaCellFlag1", "VaryaCellFlag2", "VaryaCellFlag3",
                                         "VaryaCellFlag4", "VaryaCellFlag5", "VaryaCellFlag6"};
  for (int k = 1; k <= 6; ++k) add(cellKeys[k - 1], &VaryaCellFlag[k], F);
  add("OverlayShiftOfReferenceCircleFlag", &OverlayShiftOfReferenceCircleFlag, T);
  add("CellRefinementSelectedPhaseNumber", &CellRefinementSelectedPhaseNumber, Fixed("0"));
  add("PrintLongReportFlag", &PrintLongReportFlag, F);
  return keys;
}

// The values in force, by read key; empty until the first load or save.
std::map<std::string, std::string>& InForce() {
  static std::map<std::string, std::string> texts;
  return texts;
}

}  // namespace

const std::vector<StartupKey>& StartupKeys() {
  static const std::vector<StartupKey> keys = MakeKeys();
  return keys;
}

const StartupKey* FindStartupKey(const std::string& name) {
  const std::string want = Lower(name);
  for (const auto& k : StartupKeys()) {
    if (Lower(k.readKey) == want || Lower(k.writtenKey) == want) return &k;
  }
  return nullptr;
}

void SetStartupSettingFromText(const StartupKey& k, const std::string& text) {
  std::visit(
      [&](auto* target) {
        using T = std::remove_pointer_t<decltype(target)>;
        if constexpr (std::is_same_v<T, bool>) {
          *target = BoolFromSettingText(text);
        } else if constexpr (std::is_same_v<T, std::string>) {
          *target = text;
        } else if constexpr (std::is_same_v<T, float>) {
          *target = CSng(NumberFromSettingText(text));
        } else if constexpr (std::is_same_v<T, int16_t>) {
          *target = CInt(NumberFromSettingText(text));
        } else {
          *target = NumberFromSettingText(text);
        }
      },
      k.target);
}

std::string StartupSettingText(const StartupKey& k) {
  return std::visit(
      [](auto* target) -> std::string {
        using T = std::remove_pointer_t<decltype(target)>;
        if constexpr (std::is_same_v<T, bool>) {
          return BoolSettingText(*target);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return *target;
        } else if constexpr (std::is_same_v<T, int16_t>) {
          return std::to_string(*target);
        } else {
          return NumText(*target);
        }
      },
      k.target);
}

void KeepStartupSettingsInForce() {
  auto& texts = InForce();
  for (const auto& k : StartupKeys()) texts[k.readKey] = StartupSettingText(k);
}

void ForgetStartupSettingsInForce() { InForce().clear(); }

void RestoreStartupSettingsInForce(std::initializer_list<const char*> names) {
  const auto& texts = InForce();
  for (const char* name : names) {
    const StartupKey* k = FindStartupKey(name);
    if (!k) continue;
    const auto it = texts.find(k->readKey);
    SetStartupSettingFromText(*k, it != texts.end() ? it->second : k->defaultText());
  }
}

std::string DefaultDataDrive() {
  const char* home = std::getenv("HOME");
  std::string drive = home ? home : "";
  while (drive.size() > 1 && drive.back() == '/') drive.pop_back();
  if (drive == "/") drive.clear();
  return drive;
}

void DefaultProgramLocation(std::string& drive, std::string& path) {
  drive.clear();
  path = Plat().ProgramFolder();
  if (path.empty() || path.back() != '/') path += '/';
}

std::string BoolSettingText(bool value) { return value ? "True" : "False"; }

bool BoolFromSettingText(const std::string& text) {
  std::string t = Lower(text);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  if (t == "true") return true;
  if (t == "false") return false;
  const auto v = ParseNumber(t);
  if (!v) Raise(ErrTypeMismatch);
  return *v != 0;
}

}  // namespace qv
