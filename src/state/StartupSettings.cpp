#include "state/StartupSettings.h"

#include <cstdlib>
#include <limits>
#include <map>
#include <type_traits>

#include "common/Convert.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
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

StartupRule Range(double low, double high) { return {StartupRule::Kind::Range, low, high, {}}; }

std::vector<StartupKey> MakeKeys() {
  const auto T = Fixed("True");
  const auto F = Fixed("False");
  // The options window's number boxes take digits with at most one decimal separator: no
  // sign, nothing beyond the largest single-precision number.
  const StartupRule positive = Range(0, std::numeric_limits<float>::max());
  // A marker slot, 0 for none.
  const StartupRule marker = Range(0, kMaxMarkers);
  const StartupRule base{StartupRule::Kind::Base, 0, 0, {}};
  const StartupRule folder{StartupRule::Kind::Folder, 0, 0, {}};
  std::vector<StartupKey> keys;
  auto add = [&](const char* key, StartupTarget target, std::function<std::string()> def,
                 StartupRule rule = StartupRule{}) { keys.push_back({key, key, target, std::move(def), rule}); };
  add("FirstUsageFlag", &FirstUsageFlag, T);
  for (auto [key, target] : {std::pair{"Drive_pattern", &Drive_pattern}, {"Drive_XRDMarker", &Drive_XRDMarker},
                             {"Drive_output", &Drive_output}, {"Drive_distribution", &Drive_distribution},
                             {"Drive_structure", &Drive_structure}, {"Drive_Pdf", &Drive_Pdf},
                             {"Drive_PdfIndex", &Drive_PdfIndex}, {"Drive_EDM", &Drive_EDM},
                             {"Drive_Env", &Drive_Env}}) {
    add(key, target, DefaultDataDrive, base);
  }
  add("Drive_Program", &Drive_Program, ProgramDriveDefault, base);
  add("Path_pattern", &Path_pattern, Fixed("/QuorvaneData/SAED_patterns/"), folder);
  add("Path_XRDMarker", &Path_XRDMarker, Fixed("/QuorvaneData/XRD/"), folder);
  add("Path_output", &Path_output, Fixed("/QuorvaneData/Output/"), folder);
  add("Path_distribution", &Path_distribution, Fixed("/QuorvaneData/Distributions/"), folder);
  add("Path_structure", &Path_structure, Fixed("/QuorvaneData/Structures/"), folder);
  // The database's folder lies in the data tree, as the tree the first start offers makes it.
  add("Path_Pdf", &Path_Pdf, Fixed("/QuorvaneData/Pdf2/"), folder);
  add("Path_PdfIndex", &Path_PdfIndex, Fixed("/QuorvaneData/PdfIndex/"), folder);
  add("Path_EDM", &Path_EDM, Fixed("/QuorvaneData/EDM/"), folder);
  add("Path_Env", &Path_Env, Fixed("/QuorvaneData/SAED_patterns/"), folder);
  add("Path_Program", &Path_Program, ProgramPathDefault, folder);
  add("MinInttoShow", &MinInttoShow, Fixed("1"), positive);
  add("MinInttoIndex", &MinInttoIndex, Fixed("10"), positive);
  add("HintActiveFlag", &HintActiveFlag, F);
  add("KeepBmpFlag", &KeepBmpFlag, F);
  add("SchematicLineWidth", &SchematicLineWidth, Fixed("2"), Range(0, kLargestSchematicLineWidth));
  add("ShowDetailsOfFitFlag", &ShowDetailsOfFitFlag, F);
  add("MinLl", &MinLl, Fixed("5"), positive);
  add("MaxLl", &MaxLl, Fixed("5"), positive);
  add("MinPeakPos", &MinPeakPos, Fixed("3"), positive);
  add("MaxPeakPos", &MaxPeakPos, Fixed("3"), positive);
  add("MinPeakAmpl", &MinPeakAmpl, Fixed("0"), positive);
  add("MaxPeakAmpl", &MaxPeakAmpl, Fixed("100"), positive);
  add("MinPeakWidth", &MinPeakWidth, Fixed("0.5"), positive);
  add("MaxPeakWidth", &MaxPeakWidth, Fixed("100"), positive);
  add("FitIndividualPositionsFlag", &FitIndividualPositionsFlag, F);
  add("FitEntireOnlyFlag", &FitEntireOnlyFlag, T);
  add("KeepAllPositionsFixedFlag", &KeepAllPositionsFixedFlag, F);
  add("IncludeManualPeaksFlag", &IncludeManualPeaksFlag, F);
  add("VaryManualPeaksFlag", &VaryManualPeaksFlag, F);
  add("VaryManualPositionFlag", &VaryManualPositionFlag, F);
  add("VaryManualWidthFlag", &VaryManualWidthFlag, F);
  // The window's tolerance box takes the exponent n of 10^-n, from 0 to 300.
  add("FTOL", &FTOL, Fixed("0.01"), Range(1e-300, 1));
  add("PeakShapeDescription", &PeakShapeDescription, Fixed("Pseudo-Voigt"),
      StartupRule{StartupRule::Kind::Choice, 0, 0, {"Gaussian", "Lorentzian", "Pseudo-Voigt"}});
  add("EnableLimitSettingFlag", &EnableLimitSettingFlag, F);
  add("IndependentWidthsFlag", &IndependentWidthsFlag, F);
  add("DifferentWidthPerMarkerFlag", &DifferentWidthPerMarkerFlag, F);
  add("DifferentWidthPerStructureFlag", &DifferentWidthPerStructureFlag, F);
  add("DifferentGaussLorentzWidthFlag", &DifferentGaussLorentzWidthFlag, F);
  add("VaryWeigthOfGaussFlag", &VaryWeigthOfGaussFlag, T);
  keys.push_back({"VaryBKGFlag", "VaryBkgFlag", &VaryBKGFlag, F, {}});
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
  add("RefinementSelectedPhaseNumber", &RefinementSelectedPhaseNumber, Fixed("0"), marker);
  add("RefinementSelectedPositionNumber", &RefinementSelectedPositionNumber, Fixed("0"), Range(0, 32767));
  // 1 x, 2 y, 3 z; 0 none chosen.
  add("RefinementSelectedCoordinateType", &RefinementSelectedCoordinateType, Fixed("0"), Range(0, 3));
  add("KeepFormulaForLaterGeneratedPhasesFlag", &KeepFormulaForLaterGeneratedPhasesFlag, F);
  add("DynamicNeededFlag", &DynamicNeededFlag, F);
  add("IncludeAmorphousFlag", &IncludeAmorphousFlag, F);
  add("VaryAmorphousFlag", &VaryAmorphousFlag, F);
  add("VaryCellParametersFlag", &VaryCellParametersFlag, F);
  static const char* const cellKeys[] = {"VaryaCellFlag1", "VaryaCellFlag2", "VaryaCellFlag3",
                                         "VaryaCellFlag4", "VaryaCellFlag5", "VaryaCellFlag6"};
  for (int k = 1; k <= 6; ++k) add(cellKeys[k - 1], &VaryaCellFlag[k], F);
  add("OverlayShiftOfReferenceCircleFlag", &OverlayShiftOfReferenceCircleFlag, T);
  add("CellRefinementSelectedPhaseNumber", &CellRefinementSelectedPhaseNumber, Fixed("0"), marker);
  add("PrintLongReportFlag", &PrintLongReportFlag, F);
  // The options window's spot-mask box takes whole numbers.
  add("SpotMaskRadius", &SpotMaskRadius, Fixed("4"), Range(0, 32767));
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

std::string StartupSettingFault(const StartupKey& k) {
  const StartupRule& r = k.rule;
  switch (r.kind) {
    case StartupRule::Kind::Any:
      return {};
    case StartupRule::Kind::Range: {
      const double v = std::visit(
          [](auto* target) -> double {
            using T = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_same_v<T, std::string>) {
              return std::numeric_limits<double>::quiet_NaN();
            } else {
              return static_cast<double>(*target);
            }
          },
          k.target);
      if (v < r.low) return "below " + NumText(r.low);
      if (v > r.high) return "above " + NumText(r.high);
      if (!(v == v)) return "not a number";
      return {};
    }
    case StartupRule::Kind::Base:
    case StartupRule::Kind::Folder: {
      const std::string* text = std::get_if<std::string*>(&k.target) ? *std::get_if<std::string*>(&k.target) : nullptr;
      if (!text) return {};
      if (r.kind == StartupRule::Kind::Base) {
        if (text->empty() || text->front() == '/') return {};
        return "a base folder is empty or begins with \"/\"";
      }
      if (!text->empty() && text->front() == '/' && text->back() == '/') return {};
      return "a folder begins and ends with \"/\"";
    }
    case StartupRule::Kind::Choice: {
      const std::string text = StartupSettingText(k);
      std::string list;
      for (const std::string& c : r.choices) {
        if (c == text) return {};
        list += (list.empty() ? "\"" : ", \"") + c + "\"";
      }
      return "not one of " + list;
    }
  }
  return {};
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
