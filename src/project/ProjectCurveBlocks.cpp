#include "project/ProjectCurveBlocks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "chart/ChartControlModel.h"
#include "chart/CurveCatalogue.h"
#include "chart/CurveStyle.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "project/ProjectFile.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PhasesState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "state/StartupSettings.h"

namespace qv {

namespace {

constexpr const char* kPropertiesKeyword = "[PropertiesOfACurve]";
// What a part of a colour the chart draws with can be.
constexpr ValueRule kColourRule{0, 255, "a colour part lies from 0 to 255"};

// The first item of a multi-item line has been read: the line must hold the others too.
void NeedItems(BlockReader& b, size_t more) {
  b.Several();
  if (b.ItemsLeftOnLine() < more)
    b.Refuse(std::to_string(more + 1) + " numbers separated by commas are expected on this line; it holds " +
             std::to_string(b.ItemsLeftOnLine() + 1));
}

std::string Items(std::initializer_list<std::string> items) {
  std::string line;
  for (const std::string& s : items) {
    if (!line.empty()) line += ',';
    line += s;
  }
  return line;
}

VbArray<double> Sized(long n) {
  VbArray<double> a;
  if (n >= 1) a.ReDim(1, n);
  return a;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// [PropertiesOfACurve]

void SavePropertiesOfACurve(ProjectWriter& w, const PropertiesOfACurve& p) {
  w.Begin(kPropertiesKeyword);
  w.Line(Items({std::to_string(p.Red), std::to_string(p.Green), std::to_string(p.Blue)}));
  w.Text(p.Legend);
  w.Int(p.PenStyle);
  w.Single(p.Width);
  w.Text(p.Text2);
  w.Int(p.SeriesNumber);
  w.Bool(p.ShowLine);
  w.Bool(p.ShowSymbols);
  w.Text(p.Text3);
  w.End(kPropertiesKeyword);
}

void DecodePropertiesOfACurve(BlockReader& b, PropertiesOfACurve& p) {
  // What the chart can draw a curve with; a value outside it gives way to black, a solid
  // line or a line of one pixel, with a note.
  if (b.ReadChecked(p.Red, kColourRule, "red part of the curve's colour", 0)) {
    NeedItems(b, 2);
    b.ReadChecked(p.Green, kColourRule, "green part of the curve's colour", 0);
    b.ReadChecked(p.Blue, kColourRule, "blue part of the curve's colour", 0);
    b.EndOfLine();
  }
  b.ReadString(p.Legend);
  if (b.ReadInt32(p.PenStyle) && !(p.PenStyle >= 0 && p.PenStyle <= 8)) {
    constexpr ValueRule kPenRule{0, 8, "it is one of the 9 line styles, 0 to 8"};
    b.Noted("pen", "line style of the curve", std::to_string(p.PenStyle), kPenRule, "1 (a solid line)");
    p.PenStyle = 1;
  }
  b.ReadChecked(p.Width, ValueRule{0, kLargestCurveWidth, "a line width lies from 0 to 100000 twips"},
                "line width of the curve", 15, "15 twips (one pixel)");
  b.ReadString(p.Text2);
  b.ReadChecked(p.SeriesNumber,
                ValueRule{0, 32767, "a series of the chart is numbered from 1, 0 where the curve is in no table"},
                "series of the curve in the chart", 0, "0 (the chart numbers it when it draws the curve)");
  b.ReadBool(p.ShowLine);
  b.ReadBool(p.ShowSymbols);
  b.ReadString(p.Text3);
  b.Finish();
}

// The display record of a curve; a block this program does not read (a newer writer's)
// before it or after it is passed over, with a note.
void ReadNestedProperties(BlockReader& b, PropertiesOfACurve& p) {
  if (b.Ended()) return;
  ProjectCursor& c = b.Cursor();
  b.PassOverBlocksNotRead();
  if (c.AtEnd()) b.RefuseFileEnd();
  const std::string inner = StrippedLine(c.Peek());
  if (inner == kPropertiesKeyword) {
    c.Take();
    {
      BlockReader nested(b, kPropertiesKeyword, "DecodePropertiesOfACurve");
      DecodePropertiesOfACurve(nested, p);
    }
    b.PassOverBlocksNotRead();
    return;
  }
  // The block's own end line: a file from before the display records were kept.
  if (inner == EndLineOf(b.Keyword())) return;
  // Data or another block line where the nested block may begin: the block is damaged.
  b.Refuse("the block line \"[PropertiesOfACurve]\" or the end line \"" + EndLineOf(b.Keyword()) +
               "\" is expected here; the line holds " + QuotedItem(c.PeekView()),
           c.LineNumber() + 1);
}

// ---------------------------------------------------------------------------------------
// The settings blocks: one variable a line.

namespace {

using SettingSlot = std::variant<double*, float*, bool*, int16_t*, std::string*>;

const std::vector<SettingSlot>& ControlOptionSlots() {
  static const std::vector<SettingSlot> slots = [] {
    std::vector<SettingSlot> s = {&FittingStartChan,
                                  &FittingStartChan,
                                  &FittingStopChan,
                                  &FittingStopChan,
                                  &MinInttoShow,
                                  &MinInttoIndex,
                                  &HintActiveFlag,
                                  &KeepBmpFlag,
                                  &SchematicLineWidth,
                                  &ShowDetailsOfFitFlag,
                                  &MinLl,
                                  &MaxLl,
                                  &MinPeakPos,
                                  &MaxPeakPos,
                                  &MinPeakAmpl,
                                  &MaxPeakAmpl,
                                  &MinPeakWidth,
                                  &MaxPeakWidth,
                                  &FitIndividualPositionsFlag,
                                  &FitEntireOnlyFlag,
                                  &KeepAllPositionsFixedFlag,
                                  &IncludeManualPeaksFlag,
                                  &VaryManualPeaksFlag,
                                  &VaryManualPositionFlag,
                                  &VaryManualWidthFlag,
                                  &FTOL,
                                  &PeakShapeDescription,
                                  &EnableLimitSettingFlag,
                                  &IndependentWidthsFlag,
                                  &DifferentWidthPerMarkerFlag,
                                  &DifferentGaussLorentzWidthFlag,
                                  &VaryWeigthOfGaussFlag,
                                  &VaryBKGFlag,
                                  &VaryWidthFlag,
                                  &VaryWidthWithFormulaFlag,
                                  &ApplyDWFlag,
                                  &VaryDWFlag,
                                  &CommonDWInAllFlag,
                                  &CommonDWPerStructureFlag,
                                  &VaryDWOnlyIn1StructureFlag,
                                  &VaryDWOnlyIn1EleFlag,
                                  &PhaseAnalysisOrStructureRefinementActiveFlag,
                                  &RefineAtomicPositionsFlag,
                                  &RefinementSelectedPhaseNumber,
                                  &RefinementSelectedPositionNumber,
                                  &RefinementSelectedCoordinateType,
                                  &KeepFormulaForLaterGeneratedPhasesFlag,
                                  &DynamicNeededFlag,
                                  &IncludeAmorphousFlag,
                                  &VaryAmorphousFlag,
                                  &VaryCellParametersFlag};
    // a, b, c, alpha, beta, gamma
    for (size_t k = 1; k <= 6; ++k) s.push_back(&VaryaCellFlag[k]);
    for (SettingSlot slot :
         std::initializer_list<SettingSlot>{&CellRefinementSelectedPhaseNumber, &DifferentWidthPerStructureFlag,
                                            &CellRefinementSelectedStructureIndex, &SameWidthFormulaForAllStructuresFlag,
                                            &VaryGrainSizeFlag, &CommonGrainSizeForAllFlag, &GrainSizePerStructureFlag,
                                            &MarkerInheritShapeFlag, &KeepPeakDescriptionsFlag, &FitCriterionName})
      s.push_back(slot);
    // After the criterion, the distributions chosen for the background, the fit, Q*i(Q) and
    // the peak search: the blocks of their results keep them only once there is a result, and
    // a choice made before (or a memory deleted since, "Deleted Memory") must open as it was
    // saved. A file without these lines opens with each at "Gross", as before.
    for (std::string* source : {&BKGSource, &FitTo, &QiQSource, &PeakSearchedDistr}) s.push_back(source);
    return s;
  }();
  return slots;
}

// The manual X limits are kept as typed (a Q range below 1/nm is a real range), so they are
// written in full.
const std::vector<SettingSlot>& GraphAppearanceSlots() {
  static const std::vector<SettingSlot> slots = {
      &ChartXUnit, &XAxisAuto,  &YAxisAuto,  &ChartYMin,          &ChartYMax,     &YMinManual,    &YMaxManual,
      &XMinR,      &XMaxR,      &XMinQ,      &XMaxQ,              &XMin2Theta,    &XMax2Theta,    &GraphTitle,
      &GraphTitleFontSize,      &GraphTitleRed, &GraphTitleGreen, &GraphTitleBlue, &XDivManual,   &YDivManual,
      &XDivR,      &XDivQ,      &XDiv2Theta};
  return slots;
}

constexpr size_t kCriterionLine = 67;  // the fit criterion
// The choices of a distribution: the background's source, the fit target, the source of
// Q*i(Q) and the distribution searched for peaks.
constexpr size_t kBackgroundSourceLine = 68;
constexpr size_t kFitTargetLine = 69;
constexpr size_t kQiQSourceLine = 70;
constexpr size_t kPeakSearchLine = 71;

void SaveSettings(ProjectWriter& w, const char* keyword, const std::vector<SettingSlot>& slots) {
  w.Begin(keyword);
  for (const SettingSlot& slot : slots) {
    std::visit(
        [&w](auto* v) {
          using T = std::remove_pointer_t<decltype(v)>;
          if constexpr (std::is_same_v<T, double>)
            w.Double(*v);
          else if constexpr (std::is_same_v<T, float>)
            w.Single(*v);
          else if constexpr (std::is_same_v<T, bool>)
            w.Bool(*v);
          else if constexpr (std::is_same_v<T, int16_t>)
            w.Int(*v);
          else
            w.Text(*v);
        },
        slot);
  }
  w.End(keyword);
}

// The settings that the chart can draw with only within a range: one outside it gives way to
// the value a new chart takes, with a note.
struct CheckedSetting {
  const void* slot;
  ValueRule rule;
  const char* what;
  double instead;
  const char* insteadText;
};
// Below 32767.5, a channel rounds to one of 16 bits.
constexpr ValueRule kChannelRule{0, 32767.499, "a channel lies from 1 to 32767, or 0 where none is set"};
// The options window takes these as its boxes read them: a number from 0 up to the largest
// Single, written with digits and at most one decimal separator. The file keeps what the
// window took, so that a project saved opens with the same values.
constexpr ValueRule kThresholdRule{0, std::numeric_limits<float>::max(),
                                   "a threshold of the line intensities lies from 0 to 3.402823E+38 percent"};
constexpr ValueRule kLimitRule{0, std::numeric_limits<float>::max(), "a limit of the fit lies from 0 to 3.402823E+38"};
// The manual ends of the axes are what the axis dialog took or the navigation buttons made of
// them: the ends the chart draws, within 1E+30 either side of 0 (an older file may hold more,
// which the chart would replace by its automatic scale).
constexpr ValueRule kAxisRule{-9.999999999999999e29, 9.999999999999999e29,
                              "an end of the chart's axis lies within +-1E+30, where the chart draws it"};
constexpr ValueRule kMarkerChoiceRule{0, kMaxMarkers, "a marker is numbered from 1 to 10, 0 where none is chosen"};
// A number of divisions is one the chart draws (an older file may hold more, which the chart
// would draw as 100).
constexpr ValueRule kDivisionsRule{0, kMaxAxisDivisions,
                                   "a number of divisions lies from 1 to 100, the most the chart draws, or is 0 where "
                                   "not given"};
const CheckedSetting kCheckedSettings[] = {
    {&FittingStartChan, kChannelRule, "first channel of the fitting interval", 0, "0 (not set)"},
    {&FittingStopChan, kChannelRule, "last channel of the fitting interval", 0, "0 (not set)"},
    {&MinInttoShow, kThresholdRule, "smallest intensity of a line shown (percent)", 1, ""},
    {&MinInttoIndex, kThresholdRule, "smallest intensity of a line indexed (percent)", 10, ""},
    {&SchematicLineWidth, {0, kLargestSchematicLineWidth, "a line width lies from 0 to 32767 pixels"},
     "line width of the schematic pattern", 2, ""},
    {&MinLl, kLimitRule, "lower limit of the line positions", 5, ""},
    {&MaxLl, kLimitRule, "upper limit of the line positions", 5, ""},
    {&MinPeakPos, kLimitRule, "lower limit of the peak positions", 2, ""},
    {&MaxPeakPos, kLimitRule, "upper limit of the peak positions", 2, ""},
    {&MinPeakAmpl, kLimitRule, "lower limit of the peak amplitudes", 0, ""},
    {&MaxPeakAmpl, kLimitRule, "upper limit of the peak amplitudes", 10, ""},
    {&MinPeakWidth, kLimitRule, "lower limit of the peak widths", 0.5, ""},
    {&MaxPeakWidth, kLimitRule, "upper limit of the peak widths", 100, ""},
    {&FTOL, {1e-300, 1, "a tolerance of the fit lies above 0 and at most 1"}, "tolerance of the fit", 0.01, ""},
    {&ChartYMin, kIntensityRule, "lower end of the chart's intensity axis", 0, ""},
    {&ChartYMax, kIntensityRule, "upper end of the chart's intensity axis", -1e30, "-1E+30 (not set)"},
    {&YMinManual, kAxisRule, "lower end of the intensity axis set by hand", 0, ""},
    {&YMaxManual, kAxisRule, "upper end of the intensity axis set by hand", 10, ""},
    {&XMinR, kAxisRule, "lower end of the channel axis", 0, ""},
    {&XMaxR, kAxisRule, "upper end of the channel axis", 0, ""},
    {&XMinQ, kAxisRule, "lower end of the Q axis", 0, ""},
    {&XMaxQ, kAxisRule, "upper end of the Q axis", 0, ""},
    {&XMin2Theta, kAxisRule, "lower end of the 2Theta axis", 0, ""},
    {&XMax2Theta, kAxisRule, "upper end of the 2Theta axis", 0, ""},
    {&GraphTitleFontSize, {1, 1000, "a font size lies from 1 to 1000 points"}, "font size of the chart title", 18, ""},
    // The choices of the options window, each 0 where none is made.
    {&RefinementSelectedPhaseNumber, kMarkerChoiceRule, "marker whose atomic positions are refined", 0, "0 (none chosen)"},
    {&RefinementSelectedPositionNumber, {0, 32767, "a position of a structure is numbered from 1, 0 where none is chosen"},
     "atomic position refined", 0, "0 (none chosen)"},
    {&RefinementSelectedCoordinateType, {0, 3, "it is one of the 3 kinds of coordinate, or 0 where none is chosen"},
     "kind of coordinate refined", 0, "0 (none chosen)"},
    {&CellRefinementSelectedPhaseNumber, kMarkerChoiceRule, "marker whose cell is refined", 0, "0 (none chosen)"},
    {&CellRefinementSelectedStructureIndex, kMarkerChoiceRule, "structure whose cell is refined", 0, "0 (none chosen)"},
    {&ChartXUnit, {1, 3, "it is one of the 3 units of the chart's axis, 1 to 3"}, "unit of the chart's axis", 1,
     "1 (channels)"},
    {&XDivManual, kDivisionsRule, "number of divisions of the X axis", 5, ""},
    {&YDivManual, kDivisionsRule, "number of divisions of the Y axis", 5, ""},
    {&XDivR, kDivisionsRule, "number of divisions of the channel axis", 5, ""},
    {&XDivQ, kDivisionsRule, "number of divisions of the Q axis", 5, ""},
    {&XDiv2Theta, kDivisionsRule, "number of divisions of the 2Theta axis", 5, ""},
    {&GraphTitleRed, kColourRule, "red part of the chart title's colour", 0, ""},
    {&GraphTitleGreen, kColourRule, "green part of the chart title's colour", 0, ""},
    {&GraphTitleBlue, kColourRule, "blue part of the chart title's colour", 0, ""},
};

// A value the options block writes twice (the fitting interval), as one line of the pair holds
// it: kept aside until the other has been read.
struct SettingCopy {
  double value = 0;
  bool taken = true;
  std::string text;
  size_t line = 0;
};

// The value of a setting written twice: the second copy where both are sound, the sound one
// where the other is not, the setting's stand-in where neither is. Two copies that disagree are
// named together, at both lines; a copy damaged on its own is named at its line, as it stands
// there, with the line whose value is taken.
double SettleTwice(BlockReader& b, const CheckedSetting& c, const SettingCopy& one, const SettingCopy& two) {
  const std::string what = std::string("The ") + c.what + " is ";
  const auto note = [&](const std::vector<size_t>& lines, const std::string& text) {
    b.Cursor().Note(b.BlockName() + "/twice " + std::to_string(one.line), b.Where(lines) + ":\r\n" + what + text);
  };
  const std::string both = one.text + " on line " + std::to_string(one.line) + " and " + two.text + " on line " +
                           std::to_string(two.line) + ", which holds the same value again";
  if (one.taken && two.taken) {
    if (one.value != two.value)
      note({one.line, two.line}, both + ". The project opens with " + NumText(two.value) + ", the value of line " +
                                     std::to_string(two.line) + ".");
    return two.value;
  }
  const std::string notTaken = ", and it is not taken: " + std::string(c.rule.meaning) + ". The project opens with ";
  if (two.taken) {
    note({one.line}, one.text + notTaken + NumText(two.value) + ", the value of line " + std::to_string(two.line) +
                         ", which holds the same value again.");
    return two.value;
  }
  if (one.taken) {
    note({two.line}, two.text + notTaken + NumText(one.value) + ", the value of line " + std::to_string(one.line) +
                         ", which holds the same value.");
    return one.value;
  }
  note({one.line, two.line}, both + ", and neither is taken: " + c.rule.meaning + ". The project opens with " +
                                 (*c.insteadText ? std::string(c.insteadText) : NumText(c.instead)) +
                                 " in their place.");
  return c.instead;
}

// Reads the values of the block in the order of its slots, each of the slot's type, until
// the block ends.
void ReadSettings(BlockReader& b, const std::vector<SettingSlot>& slots, std::vector<SettingValue>& values,
                  std::vector<size_t>* lines = nullptr) {
  values.clear();
  if (lines) lines->clear();
  // The first copy of a value written twice, until the second is read.
  std::optional<std::pair<SettingCopy, const CheckedSetting*>> first;
  for (const SettingSlot& slot : slots) {
    bool more = false;
    std::visit(
        [&](auto* v) {
          using T = std::remove_pointer_t<decltype(v)>;
          T value{};
          const CheckedSetting* checked = nullptr;
          for (const CheckedSetting& c : kCheckedSettings)
            if (c.slot == v) checked = &c;
          const size_t i = values.size();
          // A value written twice (the fitting interval) is read twice, each copy kept aside
          // until both are read (see SettleTwice).
          if constexpr (std::is_same_v<T, double>) {
            if (checked && lines && ((i + 1 < slots.size() && slots[i + 1] == slot) || first)) {
              SettingCopy copy;
              more = b.ReadNumber(copy.value, checked->rule, copy.taken, copy.text);
              copy.line = b.Cursor().LineNumber();
              if (more && !first) {
                first.emplace(copy, checked);
                value = copy.taken ? copy.value : checked->instead;
              } else if (more) {
                value = SettleTwice(b, *checked, first->first, copy);
                first.reset();
                // (The first copy's slot takes the same value: the two are one setting.)
                std::get<double>(values.back()) = value;
              }
              if (more) values.emplace_back(std::in_place_type<T>, value);
              if (more) lines->push_back(copy.line);
              return;
            }
          }
          // Every number of the blocks has its rule.
          if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>)
            more = checked ? b.ReadChecked(value, checked->rule, checked->what, checked->instead, checked->insteadText)
                           : b.ReadChecked(value, kParameterRule, "value", 0);
          else if constexpr (std::is_same_v<T, bool>)
            more = b.ReadBool(value);
          else if constexpr (std::is_same_v<T, int16_t>)
            more = checked ? b.ReadChecked(value, checked->rule, checked->what, checked->instead, checked->insteadText)
                           : b.ReadInt16(value);
          else
            more = b.ReadString(value);
          if (more) values.emplace_back(std::in_place_type<T>, std::move(value));
          if (more && lines) lines->push_back(b.Cursor().LineNumber());
        },
        slot);
    if (!more) break;
  }
  // A block that ends after the first copy: that copy alone.
  if (first && !first->first.taken) {
    const auto& [copy, c] = *first;
    b.Noted("twice", c->what, copy.text, c->rule, *c->insteadText ? c->insteadText : NumText(c->instead), copy.line);
  }
  b.Finish();
}

void InstallSettings(const std::vector<SettingSlot>& slots, const std::vector<SettingValue>& values) {
  for (size_t i = 0; i < values.size() && i < slots.size(); ++i)
    std::visit(
        [&](auto* v) {
          using T = std::remove_pointer_t<decltype(v)>;
          if (const T* value = std::get_if<T>(&values[i])) *v = *value;
        },
        slots[i]);
}

}  // namespace

void SaveControlOptions(ProjectWriter& w) { SaveSettings(w, "[ControlOptions]", ControlOptionSlots()); }
void SaveGraphAppearance(ProjectWriter& w) { SaveSettings(w, "[GraphAppearance]", GraphAppearanceSlots()); }

// ---------------------------------------------------------------------------------------
// The curve blocks

namespace {


void SaveCurveTail(ProjectWriter& w, double min, double max, bool show) {
  w.Double(min);
  w.Double(max);
  w.Bool(show);
}

// The standard deviations of a gross curve, one a line after its display record (as [Net]
// keeps its own): the fit weights its channels with them. A reader that does not know them
// passes over them to the end line; a channel the array does not reach is written as 0.
void SaveDeviations(ProjectWriter& w, const VbArray<double>& sigma) {
  for (long i = 1; i <= Rdim; ++i)
    w.Double(sigma.IsAllocated() && i >= sigma.LBound() && i <= sigma.UBound() ? sigma(i) : 0.0);
}

// The integrals of the gross curves ("Convert Gross to Gross Integral") after the deviations,
// each that exists: its name ("Gross Integral", then "Gross from Corrected Integral"), its
// value in each channel, its largest value and whether it is shown. A reader that does not
// know them passes over them to the end line.
void SaveIntegrals(ProjectWriter& w) {
  const auto save = [&w](const char* name, bool exists, const VbArray<double>& values, double max, bool show) {
    if (!exists) return;
    w.Text(name);
    for (long i = 1; i <= Rdim; ++i)
      w.Double(values.IsAllocated() && i >= values.LBound() && i <= values.UBound() ? values(i) : 0.0);
    w.Double(max);
    w.Bool(show);
  };
  save("Gross Integral", GrossIntegralExistFlag, GrossIntegral, GrossIntegralMax, ShowGrossIntegralFlag);
  save("Gross from Corrected Integral", GrossFromCorrectedIntegralExistFlag, GrossFromCorrectedIntegral,
       GrossFromCorrectedIntegralMax, ShowGrossFromCorrectedIntegralFlag);
}

// The block carries the channels and their axes whenever the distribution window is in use;
// while the picture in hand has no gross distribution of its own (a picture loaded into the
// project and not integrated yet, curves made without one), every channel is written without
// pixels and without a value: an integrated channel holds at least one pixel, and the reader
// takes the gross distribution into use only when a channel does.
void SaveGross(ProjectWriter& w) {
  const bool integrated = GrossExistFlag;
  w.Begin("[Gross]");
  w.Int(Rdim);
  for (long i = 1; i <= Rdim; ++i)
    w.Line(Items({ItemDouble(QAxis(i)), ItemSingle(TwoThetaAxis(i)), ItemDouble(integrated ? Gross(i) : 0.0),
                  std::to_string(integrated ? GrossNPoints(i) : 0)}));
  w.Double(integrated ? GrossMin : 0.0);
  w.Double(integrated ? GrossMaxAlt : 0.0);
  w.Double(integrated ? GrossMax : 0.0);
  w.Bool(integrated && ShowGross);
  SavePropertiesOfACurve(w, GrossProperties);
  if (integrated)
    SaveDeviations(w, GrossSigma);
  else
    SaveDeviations(w, VbArray<double>());
  SaveIntegrals(w);
  w.End("[Gross]");
}

void SaveGrossFromCorrected(ProjectWriter& w) {
  w.Begin("[GrossFromCorrected]");
  for (double v : {BlackLevelMax, BlackLevelMin, BlackLevelMean, BlackLevelSigma}) w.Single(static_cast<float>(v));
  w.Int(Rdim);
  for (long i = 1; i <= Rdim; ++i)
    w.Line(Items({ItemDouble(GrossFromCorrected(i)), std::to_string(GrossFromCorrectedNPoints(i))}));
  SaveCurveTail(w, GrossFromCorrectedMin, GrossFromCorrectedMax, ShowGrossFromCorrected);
  SavePropertiesOfACurve(w, GrossFromCorrectedProperties);
  SaveDeviations(w, GrossFromCorrectedSigma);
  w.End("[GrossFromCorrected]");
}

void SaveGrossAboveAverage(ProjectWriter& w) {
  w.Begin("[GrossAboveAverage]");
  w.Int(Rdim);
  for (long i = 1; i <= Rdim; ++i)
    w.Line(Items({ItemDouble(GrossAboveAverage(i)), ItemDouble(GrossAboveAverageNPoints(i))}));
  SaveCurveTail(w, GrossAboveAverageMin, GrossAboveAverageMax, ShowGrossAboveAverageFlag);
  SavePropertiesOfACurve(w, GrossAboveAverageProperties);
  w.End("[GrossAboveAverage]");
}

void SaveRingCurve(ProjectWriter& w, const char* keyword, const VbArray<double>& values, double min, double max,
                   bool show, const PropertiesOfACurve& p) {
  w.Begin(keyword);
  w.Int(Rdim);
  for (long i = 1; i <= Rdim; ++i) w.Double(values(i));
  SaveCurveTail(w, min, max, show);
  SavePropertiesOfACurve(w, p);
  w.End(keyword);
}

void SaveNet(ProjectWriter& w) {
  w.Begin("[Net]");
  w.Int(Rdim);
  w.Text(NetSource);
  for (long i = 1; i <= Rdim; ++i) w.Double(Net(i));
  SaveCurveTail(w, NetMin, NetMax, ShowNet);
  SavePropertiesOfACurve(w, NetProperties);
  for (long i = 1; i <= Rdim; ++i) w.Double(NetSigma(i));
  w.End("[Net]");
}

void SaveNetAboveAverage(ProjectWriter& w) {
  w.Begin("[NetAboveAverage]");
  w.Int(Rdim);
  for (long i = 1; i <= Rdim; ++i)
    w.Line(Items({ItemDouble(NetAboveAverage(i)), std::to_string(NetAboveAverageNPoints(i))}));
  SaveCurveTail(w, NetAboveAverageMin, NetAboveAverageMax, ShowNetAboveAverage);
  w.End("[NetAboveAverage]");
}

void SaveBackground(ProjectWriter& w) {
  w.Begin("[Background]");
  w.Int(Rdim);
  for (long i = 1; i <= Rdim; ++i) w.Double(BKGFitted(i));
  w.Double(BKGFittedMin);
  w.Double(BKGFittedMax);
  w.Bool(ShowBKG);
  w.Bool(ShowSelectedBKGPointsFlag);
  w.Bool(BKGFittedFlag);
  w.Text(BKGSource);
  w.Int(NBKGPointsRequired);
  w.Int(NBKGPoints);
  w.Bool(BKGPointsKeyEditedFlag);
  for (long i = 1; i <= NBKGPoints; ++i) w.Line(Items({ItemDouble(BKGPointsX(i)), ItemDouble(BKGPointsY(i))}));
  const long fitPoints = OldBKGX.UBound() >= NBKGFitPoints && OldBkgY.UBound() >= NBKGFitPoints ? NBKGFitPoints : 0;
  w.Int(fitPoints);
  for (long i = 1; i <= fitPoints; ++i) w.Line(Items({ItemDouble(OldBKGX(i)), ItemDouble(OldBkgY(i))}));
  w.Text(BKGShape);
  w.Bool(BKGLogNormalFlag);
  if (BKGShape == "Spline") {
    const long n = BKGSplineY2.UBound() >= NBKGSplinePoints ? NBKGSplinePoints : 0;
    w.Int(n);
    for (long i = 1; i <= n; ++i) w.Double(BKGSplineY2(i));
  } else if (BKGShape != "Polinomial") {
    w.Double(BKGLogCoef2);
    w.Double(BKGLogCoef1);
    w.Double(BKGLogCoef0);
    if (BKGLogNormalFlag) {
      w.Double(BKGNormCentre);
      w.Double(BKGNormCentreExp);
      w.Double(BKGNormWidth);
      w.Double(BKGNormVariance);
    }
  } else {
    // The order in force with a coefficient for each power: one the polynomial does not hold
    // yet (an order chosen above that of the last fit, or none fitted) is 0, the polynomial
    // the same, so that the file opens with the order and the curve as they are.
    const long k = std::clamp<long>(BKGPolynomialOrder, 0, 32766);
    const VbArray<double>& c = BKGPolynomialCoefficients;
    w.Int(k);
    for (long i = 0; i <= k; ++i) w.Double(c.IsAllocated() && i >= c.LBound() && i <= c.UBound() ? c(i) : 0.0);
  }
  w.Int(SelectedBKGPoint);
  w.Int(NTombRows);
  w.Int(NTombColumns);
  w.Int(RmaxOfPattern);
  for (long i = 1; i <= Rdim; ++i) w.Double(BKGFittedSigma(i));
  w.End("[Background]");
}

void SaveMerged(ProjectWriter& w) {
  w.Begin("[Merged]");
  w.Text(MergeSource);
  const long n = MergedX.UBound() >= NPointsInMerged && MergedY.UBound() >= NPointsInMerged ? NPointsInMerged : 0;
  w.Int(n);
  for (long i = 1; i <= n; ++i) w.Line(Items({ItemDouble(MergedX(i)), ItemDouble(MergedY(i))}));
  w.Double(MergedMin);
  w.Double(MergedMax);
  w.Bool(ShowMergedFlag);
  w.Double(MergedR_to_QConst);
  w.Text(MergedName);
  SavePropertiesOfACurve(w, MergedProperties);
  w.Int(static_cast<long>(AlreadyMerged.size()));
  for (const std::string& s : AlreadyMerged) w.Text(s);
  w.End("[Merged]");
}

// --- readers

void DecodeDistributionsCommon(BlockReader& b, CurveBlocksImage& m) {
  int16_t n = 0;
  if (b.ReadInt16(n)) {
    b.CheckCount(n, 1, 32767, 0, "channels of the distributions");
    m.distributions = true;
    m.compareRdim = n;
    m.distributionsLine = b.Cursor().LineNumber();
    b.Cursor().SetDistributionsLine(m.distributionsLine);
    m.qAxis.ReDim(0, n);
    m.twoThetaAxis.ReDim(0, n);
    m.gross.counts.ReDim(1, n);
  }
  b.Finish();
}

// The deviations after a gross curve's display record. They are taken only whole, finite
// and positive, as the integration makes them. A file from before they were kept (the end
// line comes first) or one that holds them all 0 (not made) leaves them unread without a
// word; a list that breaks off or holds a value no deviation has (not a number, zero,
// negative, infinite, or beyond the spread that single-precision pixel values can have)
// leaves them unread with a note that names the line, and the fit then says that it weights
// every channel alike. A damaged list never refuses the project.
void ReadDeviations(BlockReader& b, long n, VbArray<double>& sigma) {
  // Pixel values are single-precision numbers: no deviation among them exceeds twice the
  // largest of those.
  constexpr double kLargestDeviation = 2.0 * std::numeric_limits<float>::max();
  VbArray<double> s = Sized(n);
  bool allZero = true;
  size_t badLine = 0;
  std::string bad;
  long read = 0;
  for (long i = 1; i <= n; ++i, ++read) {
    std::optional<double> v;
    std::string text;
    if (!b.ReadNumberIfAny(v, text)) break;
    // A line of more items than the one value is damaged as a value that is none.
    const size_t items = b.ItemsLeftOnLine() + 1;
    b.DropRestOfLine();
    allZero = allZero && items == 1 && v && *v == 0;
    if (items == 1 && v && *v > 0 && *v <= kLargestDeviation) {
      s(i) = *v;
    } else if (badLine == 0) {
      badLine = b.Cursor().LineNumber();
      bad = "The standard deviation of channel " + std::to_string(i) + " is " +
            (items > 1 ? "on a line of " + std::to_string(items) + " items, where it stands alone"
                       : v ? text : NoNumberText(text));
    }
  }
  if (read == 0 || (read == n && allZero)) return;
  if (read < n) {
    b.Cursor().Note(b.Where() + ":\r\nThe list of the " + std::to_string(n) +
                    " standard deviations of the channels ends after " + std::to_string(read) +
                    " of them. The project opens without them; a fit to this curve weights its channels alike.");
    return;
  }
  if (badLine > 0) {
    b.Cursor().Note(b.Where(badLine) + ":\r\n" + bad +
                    ", and it is not taken: a standard deviation is a finite number above 0 and at most twice the "
                    "largest pixel value (6.8E+38). The project opens without the standard deviations of this curve; "
                    "a fit to it weights its channels alike.");
    return;
  }
  if (n >= 1) sigma = std::move(s);
}

// The count of a curve other than [Gross] that must equal its channels; refused otherwise.
bool ReadChannelCount(BlockReader& b, const CurveBlocksImage& m, int16_t& count) {
  if (!b.ReadInt16(count)) return false;
  if (count != m.rdim) b.Refuse(ChannelCountMismatch(count, m.rdim, "a curve has", m.grossLine), 0, {m.grossLine});
  b.CheckCount(count, 1, 32767, 1, "channels");
  return true;
}

// A list after the channel values with one value a channel ([Net], [Background]): a block
// that ends before it is of an older layout; one that holds part of it is cut short.
void ReadTrailingChannels(BlockReader& b, VbArray<double>& values, long n, const char* what) {
  if (b.Ended() || b.EndsHere()) return;
  BlockReader::CountedList list(b, n, what, 1, BlockReader::kCountElsewhere);
  for (long i = 1; i <= n; ++i) b.ReadChecked(values(i), kDeviationRule, "standard deviation of a channel", 0);
}

// A list of `n` points, an X (of `xRule`: a channel, or Q) and a Y a line, into `x` and `y`
// sized to it.
void ReadPoints(BlockReader& b, long n, VbArray<double>& x, VbArray<double>& y, const char* what,
                const ValueRule& xRule) {
  x = Sized(n);
  y = Sized(n);
  BlockReader::CountedList list(b, n, what);
  for (long i = 1; i <= n; ++i) {
    b.ReadChecked(x(i), xRule, "place of a point", 0);
    NeedItems(b, 1);
    b.ReadChecked(y(i), kIntensityRule, "value of a point", 0);
    b.EndOfLine();
  }
}

// The smallest and the largest value of a curve.
void ReadExtremes(BlockReader& b, double& min, double& max) {
  b.ReadChecked(min, kIntensityRule, "smallest value of the curve", 0);
  b.ReadChecked(max, kIntensityRule, "largest value of the curve", 0);
}

// The integrals of the gross curves after the deviations (see SaveIntegrals), each where its
// name stands; anything else there is of a newer writer, passed over. An integral stands
// whole.
void ReadIntegrals(BlockReader& b, long n, CurveBlocksImage& m) {
  // A value of a distribution (within +-1E+39) times the Q of its channel (up to 1E+6 1/nm).
  static constexpr ValueRule kIntegralRule{
      -1e45, 1e45, "a value of an integral, a value of a distribution times the Q of its channel, lies within +-1E+45"};
  while (!b.Ended() && !b.Cursor().AtEnd()) {
    // The name as a String item, in quotes.
    const std::string_view line = b.Cursor().PeekView();
    const std::string_view name = line.size() >= 2 && line.front() == '"' && line.back() == '"'
                                      ? line.substr(1, line.size() - 2)
                                      : std::string_view();
    const bool ofGross = name == "Gross Integral";
    if (!ofGross && name != "Gross from Corrected Integral") return;
    IntegralImage* integral = ofGross ? &m.grossIntegral : &m.fromCorrectedIntegral;
    if (integral->read) return;
    std::string item;
    b.ReadString(item);
    integral->line = b.Cursor().LineNumber();
    const std::string what =
        ofGross ? "integral of the gross distribution" : "integral of the gross distribution from the corrected pattern";
    integral->values = Sized(n);
    BlockReader::CountedList list(b, n + 2, "values, largest value and display of the " + what, 1,
                                  BlockReader::kCountElsewhere);
    for (long i = 1; i <= n; ++i)
      b.ReadChecked(integral->values(i), kIntegralRule, "value of a channel of the " + what, 0);
    b.ReadChecked(integral->max, kIntegralRule, "largest value of the " + what, 0);
    b.ReadBool(integral->show);
    integral->read = true;
  }
}

void DecodeGross(BlockReader& b, CurveBlocksImage& m) {
  CurveImage& g = m.gross;
  int16_t n = 0;
  size_t countLine = 0;
  if (b.ReadInt16(n)) {
    countLine = b.Cursor().LineNumber();
    m.grossLine = countLine;
    b.Cursor().SetChannelsLine(countLine);
    // The channels must fit the arrays that [Distributions] made.
    if (!m.distributions) b.Refuse("the block [Distributions] is expected before [Gross]: it sizes its channels");
    b.CheckCount(n, 1, 32767, 1, "channels");
    m.rdim = n;
    if (n > m.compareRdim) {
      // Read whole, the list says which of the two counts is wrong; the arrays hold it meanwhile.
      m.qAxis.ReDim(0, n);
      m.twoThetaAxis.ReDim(0, n);
      g.counts.ReDim(1, n);
    }
    g.values = Sized(n);
    g.read = true;
    BlockReader::CountedList list(b, n, "channels");
    for (long i = 1; i <= n; ++i) {
      b.ReadChecked(m.qAxis(i), kQRule, "scattering vector Q of a channel (1/nm)", 0);
      NeedItems(b, 3);
      b.ReadChecked(m.twoThetaAxis(i), kTwoThetaRule, "scattering angle 2Theta of a channel (milliradians)", 0);
      b.ReadChecked(g.values(i), kIntensityRule, "value of a channel", 0);
      b.ReadChecked(g.counts(i), kPointCountRule, "number of pixels of a channel", 0);
      b.EndOfLine();
    }
  }
  b.ReadChecked(g.min, kIntensityRule, "smallest value of the curve", 0);
  b.ReadChecked(m.grossMaxAlt, kIntensityRule, "largest value of the curve", 0);
  b.ReadChecked(g.max, kIntensityRule, "largest value of the curve", 0);
  // A list of more channels than the distributions hold, read whole up to the values after
  // it: the count of the distributions is the one that does not match.
  if (g.read && n > m.compareRdim) {
    ProjectReadError e("the count on line " + std::to_string(m.distributionsLine) + ", " +
                           ChannelsText(m.compareRdim) + " of the distributions, is lower than the " + ChannelsText(n) +
                           " of the gross curve (line " + std::to_string(countLine) + " and the list after it)",
                       m.distributionsLine, "[Distributions]");
    e.others = {countLine};
    throw e;
  }
  b.ReadBool(g.show);
  ReadNestedProperties(b, g.properties);
  if (g.read) {
    // The channels' list has been read whole up to the values after it: what follows (the
    // deviations, kept only whole, and the integrals) puts no count in doubt, and a list of
    // them that breaks off is noted, as ever.
    b.CountsSettled();
    ReadDeviations(b, n, g.sigma);
    ReadIntegrals(b, n, m);
  }
  b.Finish();
}

// A curve of one value a channel or a pair a channel ([GrossFromCorrected], [GrossAboveAverage],
// [MaxOfRing], [MinOfRing], [NetAboveAverage]).
enum class Companion { None, Counts, Doubles };

// `passOver`: a count other than the distribution's passes the curve over with a note, as the
// program has always done for this curve, where the others refuse the file.
void DecodeChannelCurve(BlockReader& b, CurveBlocksImage& m, CurveImage& curve, bool passOver, Companion companion,
                        bool nested, bool deviations = false) {
  int16_t n = 0;
  if (!b.ReadInt16(n)) return;
  if (n != m.rdim) {
    const std::string cause = ChannelCountMismatch(n, m.rdim, "a curve has", m.grossLine);
    if (!passOver) b.Refuse(cause, 0, {m.grossLine});
    b.Cursor().Note(b.Where({0, m.grossLine}) + ":\r\n" + Sentence(cause) + ". The project opens without this curve.");
    b.PassOverRest();
    return;
  }
  b.CheckCount(n, 1, 32767, 1, "channel values");
  curve.values = Sized(n);
  if (companion == Companion::Counts && n >= 1) curve.counts.ReDim(1, n);
  if (companion == Companion::Doubles) curve.companion = Sized(n);
  curve.read = true;
  {
    BlockReader::CountedList list(b, n, "channel values");
    list.Confirmed();
    for (long i = 1; i <= n; ++i) {
      b.ReadChecked(curve.values(i), kIntensityRule, "value of a channel", 0);
      if (companion == Companion::Counts) {
        NeedItems(b, 1);
        b.ReadChecked(curve.counts(i), kPointCountRule, "number of pixels of a channel", 0);
      } else if (companion == Companion::Doubles) {
        NeedItems(b, 1);
        b.ReadChecked(curve.companion(i), kPointCountRule, "number of pixels of a channel", 0);
      }
      b.EndOfLine();
    }
  }
  ReadExtremes(b, curve.min, curve.max);
  b.ReadBool(curve.show);
  if (nested) ReadNestedProperties(b, curve.properties);
  if (deviations) ReadDeviations(b, n, curve.sigma);
  b.Finish();
}

// The black level: the largest, smallest and mean pixel value of the selection taken as
// black and their standard deviation. They are one measurement: a value that no selection
// can give (not a pixel value, a negative deviation, a smallest value above the mean or the
// largest) is noted naming its line, and the project opens with the black level not known,
// all four 0, as before one was taken.
void ReadBlackLevel(BlockReader& b, CurveBlocksImage& m) {
  static const char* const kWhat[4] = {"largest pixel value of the black level",
                                       "smallest pixel value of the black level", "mean pixel value of the black level",
                                       "standard deviation of the pixel values of the black level"};
  static constexpr ValueRule kSigmaRule{0, kLargestSingle,
                                        "a standard deviation of pixel values lies from 0 to 3.4E+38"};
  double v[4] = {};
  std::string text[4];
  size_t line[4] = {};
  for (int k = 0; k < 4; ++k) {
    bool taken = true;
    if (!b.ReadNumber(v[k], k == 3 ? kSigmaRule : kPixelValueRule, taken, text[k])) return;
    taken = TakenAsSingle(v[k], k == 3 ? kSigmaRule : kPixelValueRule);
    line[k] = b.Cursor().LineNumber();
    const std::string instead = "0 for each of the four values of the black level";
    if (!taken) {
      b.Noted("black level", kWhat[k], text[k], k == 3 ? kSigmaRule : kPixelValueRule, instead, line[k]);
      // The rest is read for what it is, and not taken.
      for (int j = k + 1; j < 4; ++j) {
        double rest = 0;
        if (!b.ReadNumber(rest, kFiniteRule, taken, text[j])) break;
      }
      for (float& level : m.blackLevel) level = 0;
      return;
    }
    m.blackLevel[k] = static_cast<float>(v[k]);
  }
  const float max = m.blackLevel[0], min = m.blackLevel[1], mean = m.blackLevel[2], sigma = m.blackLevel[3];
  // The value out of order with the others is noted: the largest below both the smallest and
  // the mean, the smallest above both, or else the mean outside them; but a mean beyond one end
  // that stands less than the deviation from the other puts that end in doubt, as the values of
  // a selection spread at most half its range about their mean.
  const bool narrow = static_cast<double>(sigma) > (static_cast<double>(max) - min) / 2;
  int bad = -1;
  // The values that disagree: the note names the line of each (the one not taken first).
  std::vector<int> with;
  std::string meaning;
  const auto value = [&](int k) { return text[k] + " (line " + std::to_string(line[k]) + ")"; };
  if ((max < min && max < mean) || (mean > max && min <= max && narrow)) {
    bad = 0;
    with = {max < min ? 1 : 2};
    meaning = max < min ? "the largest pixel value of a selection lies at or above its smallest, " + value(1)
                        : "the largest pixel value of a selection lies at or above its mean, " + value(2);
  } else if (min > max) {
    bad = 1;
    with = {0};
    meaning = "the smallest pixel value of a selection lies at or below its largest, " + value(0);
  } else if (mean < min && narrow) {
    bad = 1;
    with = {2};
    meaning = "the smallest pixel value of a selection lies at or below its mean, " + value(2);
  } else if (mean < min || mean > max) {
    bad = 2;
    with = {1, 0};
    meaning = "the mean pixel value of a selection lies from its smallest, " + text[1] + ", to its largest, " +
              text[0] + " (lines " + std::to_string(line[1]) + " and " + std::to_string(line[0]) + ")";
  }
  if (bad < 0) return;
  const ValueRule rule{0, 0, meaning.c_str()};
  std::vector<size_t> lines{line[bad]};
  for (const int k : with) lines.push_back(line[k]);
  b.Noted("black level", kWhat[bad], text[bad], rule, "0 for each of the four values of the black level", lines);
  for (float& level : m.blackLevel) level = 0;
}

void DecodeGrossFromCorrected(BlockReader& b, CurveBlocksImage& m) {
  ReadBlackLevel(b, m);
  if (b.Ended()) return;
  DecodeChannelCurve(b, m, m.fromCorrected, false, Companion::Counts, true, true);
}

void DecodeNet(BlockReader& b, CurveBlocksImage& m) {
  CurveImage& net = m.net;
  int16_t n = 0;
  if (!ReadChannelCount(b, m, n)) return;
  net.values = Sized(n);
  net.sigma = Sized(n);
  net.read = true;
  if (b.ReadString(net.source)) net.sourceLine = b.Cursor().LineNumber();
  {
    BlockReader::CountedList list(b, n, "channel values");
    list.Confirmed();
    for (long i = 1; i <= n; ++i) b.ReadChecked(net.values(i), kIntensityRule, "value of a channel", 0);
  }
  ReadExtremes(b, net.min, net.max);
  b.ReadBool(net.show);
  ReadNestedProperties(b, net.properties);
  ReadTrailingChannels(b, net.sigma, n, "standard deviations");
  b.Finish();
}

void DecodeNetAboveAverage(BlockReader& b, CurveBlocksImage& m) {
  DecodeChannelCurve(b, m, m.netAboveAverage, false, Companion::Counts, false);
}

void DecodeBackground(BlockReader& b, CurveBlocksImage& m) {
  BackgroundImage& g = m.background;
  int16_t n = 0;
  if (!ReadChannelCount(b, m, n)) return;
  g.fitted = Sized(n);
  g.sigma = Sized(n);
  g.read = true;
  {
    BlockReader::CountedList list(b, n, "channel values");
    list.Confirmed();
    for (long i = 1; i <= n; ++i) b.ReadChecked(g.fitted(i), kIntensityRule, "value of a channel", 0);
  }
  ReadExtremes(b, g.min, g.max);
  b.ReadBool(g.show);
  b.ReadBool(g.showPoints);
  b.ReadBool(g.fittedFlag);
  if (b.ReadString(g.source)) g.sourceLine = b.Cursor().LineNumber();
  b.ReadChecked(g.minPoints, ValueRule{1, 32767, "a background model needs from 1 point on"},
                "number of points the background model needs", 4, "");
  if (b.ReadInt16(g.nPoints)) {
    // The list as the window left it: points deleted down to fewer than the shape needs, or
    // none while a new choice begins. The window's fit asks for the points it needs.
    b.CheckCount(g.nPoints, 0, 32767, 1, "background points");
    g.pointsRead = true;
    b.ReadBool(g.keyEdited);
    ReadPoints(b, g.nPoints, g.pointsX, g.pointsY, "background points", kPixelRule);
  }
  if (b.ReadInt16(g.nFitPoints)) {
    b.CheckCount(g.nFitPoints, 0, 32767, 1, "points of the last background fit");
    ReadPoints(b, g.nFitPoints, g.fitX, g.fitY, "points of the last background fit", kPixelRule);
  }
  b.ReadString(g.shape);
  b.ReadBool(g.logNormal);
  if (!b.Ended()) {
    if (g.shape == "Spline") {
      if (b.ReadInt16(g.nSpline)) {
        b.CheckCount(g.nSpline, 0, 32767, 1, "spline values");
        g.splineY2 = Sized(g.nSpline);
        BlockReader::CountedList list(b, g.nSpline, "spline values");
        for (long i = 1; i <= g.nSpline; ++i)
          b.ReadChecked(g.splineY2(i), kParameterRule, "second derivative of the spline", 0);
      }
    } else if (g.shape != "Polinomial") {
      for (double* c : {&g.coef2, &g.coef1, &g.coef0})
        b.ReadChecked(*c, kParameterRule, "coefficient of the background's model", 0);
      if (g.logNormal)
        for (double* c : {&g.centre, &g.centreExp, &g.amplitude, &g.variance})
          b.ReadChecked(*c, kParameterRule, "parameter of the background's log-normal model", 0);
    } else if (b.ReadInt16(g.polyOrder)) {
      b.CheckCount(g.polyOrder, 0, 32766, 1, "polynomial coefficients after the first");
      g.polyCoefficients.ReDim(0, g.polyOrder);
      BlockReader::CountedList list(b, g.polyOrder + 1L, "polynomial coefficients");
      for (long i = 0; i <= g.polyOrder; ++i)
        b.ReadChecked(g.polyCoefficients(i), kParameterRule, "coefficient of the background's polynomial", 0);
    }
  }
  b.ReadChecked(g.selectedPoint, ValueRule{0, 32767, "a background point is numbered from 1, 0 where none is picked"},
                "background point picked in the chart", 0, "0 (none picked)");
  // The size of the chart's table, made anew as the chart draws.
  b.ReadChecked(g.tombRows, ValueRule{0, 32767, "the chart's table has from 0 to 32767 rows"},
                "number of rows of the chart's table", 0, "");
  b.ReadChecked(g.tombColumns, ValueRule{0, 32767, "the chart's table has from 0 to 32767 columns"},
                "number of columns of the chart's table", 0, "");
  b.ReadChecked(g.rmaxOfPattern, ValueRule{0, kLongestDistribution, "a distribution has from 0 to 32767 channels"},
                "largest radius of the pattern (channels)", 0, "");
  ReadTrailingChannels(b, g.sigma, n, "standard deviations");
  b.Finish();
}

void DecodeMerged(BlockReader& b, CurveBlocksImage& m) {
  MergedImage& g = m.merged;
  g.name.clear();
  g.rToQ = 0;
  if (b.ReadString(g.source)) g.sourceLine = b.Cursor().LineNumber();
  if (!b.ReadInt16(g.n)) {
    // No points: no merged distribution.
    b.Cursor().Note(b.Where() + ":\r\nThe block ends before the count of the points of the merged distribution; "
                                "the project opens without a merged distribution.");
    return;
  }
  b.CheckCount(g.n, 1, 32767, 1, "points");
  g.read = true;
  ReadPoints(b, g.n, g.x, g.y, "points", kQRule);
  ReadExtremes(b, g.min, g.max);
  b.ReadBool(g.show);
  b.ReadChecked(g.rToQ, kQRule, "Q calibration of the merged distribution (1/nm)", 0);
  b.ReadString(g.name);
  ReadNestedProperties(b, g.properties);
  int16_t count = 0;
  if (b.ReadInt16(count)) {
    b.CheckCount(count, 0, 32767, 1, "names of merged curves");
    g.listRead = true;
    g.alreadyMerged.clear();
    BlockReader::CountedList list(b, count, "names of merged curves");
    for (long k = 1; k <= count; ++k) {
      std::string s;
      b.ReadString(s);
      g.alreadyMerged.push_back(std::move(s));
    }
  }
  b.Finish();
}

// Deviations read into the array that [Distributions] sized, channel by channel.
void PutDeviations(VbArray<double>& to, const VbArray<double>& from) {
  if (!from.IsAllocated() || !to.IsAllocated()) return;
  for (long i = std::max(from.LBound(), to.LBound()); i <= std::min(from.UBound(), to.UBound()); ++i) to(i) = from(i);
}

// Moves a curve's arrays into the program's state.
void Put(VbArray<double>& to, const VbArray<double>& from) {
  if (from.UBound() >= from.LBound()) to = from;
}

}  // namespace

void SettleDistributionsCount(ProjectCursor& c, CurveBlocksImage& m, bool memoriesKept) {
  // The distributions have the channels of the gross curve, or more where a compare memory
  // holds more points; the program keeps their count while memories are in use.
  if (!m.distributions || !m.gross.read || m.compareRdim <= m.rdim || memoriesKept) return;
  c.Note(c.Where("[Distributions]", {m.distributionsLine, m.grossLine}) + ":\r\nThe count on line " +
         std::to_string(m.distributionsLine) + ", " +
         ChannelsText(m.compareRdim) + " of the distributions, is higher than the " + ChannelsText(m.rdim) +
         " of the gross curve (line " + std::to_string(m.grossLine) +
         "), and no compare memory ([Memories]) is kept that could hold more points. The distributions are read "
         "with " + ChannelsText(m.rdim) + ".");
  m.compareRdim = m.rdim;
  m.qAxis.ReDimPreserve(m.rdim);
  m.twoThetaAxis.ReDimPreserve(m.rdim);
  m.gross.counts.ReDimPreserve(m.rdim);
}

void SettleIntegrals(ProjectCursor& c, CurveBlocksImage& m) {
  // The program keeps the integral only with the curve it was made of: they go together.
  IntegralImage& integral = m.fromCorrectedIntegral;
  if (!integral.read || m.fromCorrected.read) return;
  c.Note(c.Where("[Gross]", integral.line) +
         ":\r\nThe integral of the gross distribution from the corrected pattern stands here, but the project holds "
         "no gross distribution from the corrected pattern ([GrossFromCorrected]) that it is made of. The project "
         "opens without the integral.");
  integral = IntegralImage{};
}

bool DecodeCurveBlock(ProjectCursor& c, const std::string& keyword, CurveBlocksImage& m) {
  struct Reader {
    const char* keyword;
    const char* name;
    void (*decode)(BlockReader&, CurveBlocksImage&);
  };
  static const Reader readers[] = {
      {"[Distributions]", "DecodeDistributionsCommon", DecodeDistributionsCommon},
      {"[Gross]", "DecodeGross", DecodeGross},
      {"[ControlOptions]", "DecodeControlOptions",
       [](BlockReader& b, CurveBlocksImage& m) {
         m.controlOptionsRead = true;
         ReadSettings(b, ControlOptionSlots(), m.controlOptions, &m.controlOptionLines);
       }},
      {"[GraphAppearance]", "DecodeGraphAppearance",
       [](BlockReader& b, CurveBlocksImage& m) {
         m.graphAppearanceRead = true;
         ReadSettings(b, GraphAppearanceSlots(), m.graphAppearance);
       }},
      {"[GrossFromCorrected]", "DecodeGrossFromCorrected", DecodeGrossFromCorrected},
      {"[GrossAboveAverage]", "DecodeGrossAboveAverage",
       [](BlockReader& b, CurveBlocksImage& m) {
         DecodeChannelCurve(b, m, m.aboveAverage, true, Companion::Doubles, true);
       }},
      {"[MaxOfRing]", "DecodeMaxOfRing",
       [](BlockReader& b, CurveBlocksImage& m) {
         DecodeChannelCurve(b, m, m.maxOfRing, false, Companion::None, true);
       }},
      {"[MinOfRing]", "DecodeMinOfRing",
       [](BlockReader& b, CurveBlocksImage& m) {
         DecodeChannelCurve(b, m, m.minOfRing, false, Companion::None, true);
       }},
      {"[Background]", "DecodeBackground", DecodeBackground},
      {"[Net]", "DecodeNet", DecodeNet},
      {"[NetAboveAverage]", "DecodeNetAboveAverage", DecodeNetAboveAverage},
      {"[Merged]", "DecodeMerged", DecodeMerged},
  };
  for (const Reader& r : readers) {
    if (keyword != r.keyword) continue;
    BlockReader b(c, keyword, r.name);
    r.decode(b, m);
    return true;
  }
  return false;
}

std::optional<bool> CurveBlocksImage::LimitSetting() const {
  constexpr size_t kLimitSettingLine = 28;
  if (!distributions || !gross.read || !controlOptionsRead || controlOptions.size() < kLimitSettingLine) return {};
  if (const bool* on = std::get_if<bool>(&controlOptions[kLimitSettingLine - 1])) return *on;
  return {};
}

bool CurveBlocksImage::PutsFitTarget() const { return distributions && gross.read && fitTarget.has_value(); }

bool CurveBlocksImage::PutsPeakSearchChoice() const {
  return distributions && gross.read && controlOptionsRead && controlOptions.size() >= kPeakSearchLine &&
         std::holds_alternative<std::string>(controlOptions[kPeakSearchLine - 1]);
}

namespace {

// The names a choice of a distribution can hold: the distributions of the channels a command
// chooses, a compare memory ("Memory k"; "Memory-k" as the list of Q*i(Q) names it) the
// project holds, and a memory deleted since it was chosen. The fit target is one of them too:
// the background's frame makes its source the fit target, the minimal values along the rings
// among them (which the fit then refuses in words). The merging takes the gross
// distributions and the memories alone ("Memory-k" as its list names them); Q*i(Q) is
// calculated from the distributions its list offers (the gross from the points above average
// as well, which older versions offered) and the memories.
enum class ChoiceKind { Other, QiQ, Merge, QiQMadeOf };

// The memory a choice names in either spelling its kind takes, or 0.
int ChosenMemory(const std::string& v, ChoiceKind kind) {
  return std::max(NamedMemory(v, false), kind != ChoiceKind::Other ? NamedMemory(v, true) : 0);
}

// The distributions of the channels a choice of `kind` takes.
const std::vector<std::string>& ChannelChoices(ChoiceKind kind) {
  static const std::vector<std::string> all = {"Gross", "Gross from Corrected", "Gross Above Average",
                                               "Maximal Values Along Rings", "Minimal Values Along Rings", "Merged",
                                               "Gross Integral", "Gross from Corrected Integral", "Net",
                                               "Net Above Average"};
  static const std::vector<std::string> merged = {"Gross", "Gross from Corrected"};
  static const std::vector<std::string> qiq = {"Gross", "Gross from Corrected", "Gross Above Average", "Merged"};
  return kind == ChoiceKind::Merge ? merged : kind == ChoiceKind::QiQMadeOf ? qiq : all;
}

bool KnownChoice(const std::string& v, ChoiceKind kind, int16_t memories) {
  const std::vector<std::string>& channels = ChannelChoices(kind);
  if (std::find(channels.begin(), channels.end(), v) != channels.end()) return true;
  if (v == kDeletedMemory) return true;
  if (kind == ChoiceKind::QiQMadeOf && v == kQiQOfNoDistribution) return true;
  const int k = ChosenMemory(v, kind);
  return k >= 1 && k <= memories;
}

// Why a choice is not taken; a memory the project does not hold is weighed against the count of
// the memories, on `memoriesLine` of [Memories] (0: none read).
std::string ChoiceRefusal(const std::string& v, ChoiceKind kind, int16_t memories, size_t memoriesLine) {
  const int k = ChosenMemory(v, kind);
  if (k == 0 && (kind == ChoiceKind::Merge || kind == ChoiceKind::QiQMadeOf)) {
    std::string names;
    for (const std::string& name : ChannelChoices(kind)) names += (names.empty() ? "\"" : ", \"") + name + "\"";
    return std::string("it names no distribution ") +
           (kind == ChoiceKind::Merge ? "the merging takes" : "Q*i(Q) is calculated from") + " (" + names +
           " or a compare memory)";
  }
  if (k == 0) return "it names no distribution of the project";
  return "it names compare memory " + std::to_string(k) + ", and " +
         (memories < 1 ? std::string("the project holds no compare memory")
                       : "the project holds compare memories 1 to " + std::to_string(memories)) +
         (memoriesLine > 0 ? " ([Memories], line " + std::to_string(memoriesLine) + ")" : std::string());
}

}  // namespace

int NamedMemory(const std::string& name, bool hyphen) {
  if (name.size() != 8 || name.compare(0, 7, hyphen ? "Memory-" : "Memory ") != 0) return 0;
  return name[7] >= '1' && name[7] <= '5' ? name[7] - '0' : 0;
}

void SettleChoices(ProjectCursor& c, CurveBlocksImage& m, const ChoicesElsewhere& e) {
  m.fitTarget.reset();
  if (!m.distributions || !m.gross.read) return;
  const auto note = [&c, &e](const std::string& keyword, size_t line, const std::string& what,
                             const std::string& value, const std::string& why, const std::string& instead) {
    // A memory the project does not hold: the count of the memories, in [Memories], is named too.
    const bool ofMemories = e.memoriesLine > 0 && why.rfind("it names compare memory", 0) == 0;
    c.Note((ofMemories ? c.Where(keyword, {line, e.memoriesLine}) : c.Where(keyword, line)) + ":\r\nThe " + what + " is " + QuotedItem(value) + ", and it is not taken: " + why +
           ". The project opens with " + QuotedItem(instead) + " in its place.");
  };
  // The background's own block names the distribution it was fitted to.
  if (m.background.read && !KnownChoice(m.background.source, ChoiceKind::Other, e.memories)) {
    note("[Background]", m.background.sourceLine, "distribution the background was fitted to", m.background.source,
         ChoiceRefusal(m.background.source, ChoiceKind::Other, e.memories, e.memoriesLine), "Gross");
    m.background.source = "Gross";
  }
  const auto line = [&m](size_t n) -> std::string* {
    if (!m.controlOptionsRead || m.controlOptions.size() < n) return nullptr;
    return std::get_if<std::string>(&m.controlOptions[n - 1]);
  };
  const auto settle = [&](size_t n, ChoiceKind kind, const char* what, const std::string& instead) {
    std::string* v = line(n);
    if (!v || KnownChoice(*v, kind, e.memories)) return;
    note("[ControlOptions]", m.controlOptionLines[n - 1], what, *v,
         ChoiceRefusal(*v, kind, e.memories, e.memoriesLine), instead);
    *v = instead;
  };
  // A choice whose block holds the result keeps the block's (as the opening puts it in force):
  // the block tells what its result was made of. A name of the block no command can choose
  // gives way to the options' line where that is known, else to "Gross"; a block that ends
  // before its name takes the options' line.
  const auto settleWithBlock = [&](NamedInBlock block, const char* keyword, size_t n, ChoiceKind kind,
                                   const char* what) {
    std::string* option = line(n);
    const bool optionKnown = option && KnownChoice(*option, kind, e.memories);
    if (block.value && block.line != 0 && !KnownChoice(*block.value, kind, e.memories)) {
      const std::string instead = optionKnown ? *option : "Gross";
      note(keyword, block.line, what, *block.value,
           ChoiceRefusal(*block.value, kind, e.memories, e.memoriesLine), instead);
      *block.value = instead;
    }
    const bool blockNames = block.value && block.line != 0;
    settle(n, kind, what, blockNames ? *block.value : "Gross");
    if (block.value && !blockNames && option) *block.value = *option;
  };
  settle(kBackgroundSourceLine, ChoiceKind::Other, "distribution the background is fitted to",
         m.background.read ? m.background.source : "Gross");
  // The net intensity was calculated from the background's source of its time, the merged
  // distribution last took in the source its block names: a name no command can have given
  // gives way to the background's source (as settled above) and to "Gross".
  const std::string backgroundSource =
      m.background.read ? m.background.source : line(kBackgroundSourceLine) ? *line(kBackgroundSourceLine) : "Gross";
  if (m.net.read && m.net.sourceLine != 0 && !KnownChoice(m.net.source, ChoiceKind::Other, e.memories)) {
    note("[Net]", m.net.sourceLine, "distribution the net intensity was calculated from", m.net.source,
         ChoiceRefusal(m.net.source, ChoiceKind::Other, e.memories, e.memoriesLine), backgroundSource);
    m.net.source = backgroundSource;
  }
  if (m.merged.read && m.merged.sourceLine != 0 && !KnownChoice(m.merged.source, ChoiceKind::Merge, e.memories)) {
    note("[Merged]", m.merged.sourceLine, "distribution merged last", m.merged.source,
         ChoiceRefusal(m.merged.source, ChoiceKind::Merge, e.memories, e.memoriesLine), "Gross");
    m.merged.source = "Gross";
  }
  settleWithBlock(e.qiqSource, "[QiQ]", kQiQSourceLine, ChoiceKind::QiQ, "distribution Q*i(Q) is calculated from");
  settleWithBlock(e.peakSearched, "[Peaks]", kPeakSearchLine, ChoiceKind::Other, "distribution searched for peaks");
  // What the Q*i(Q) in hand was calculated from: kQiQOfNoDistribution where it was not
  // calculated from a distribution (the arithmetic window stores one), and a file of an older writer, which
  // does not hold it, has it calculated from the source its block names, as settled above.
  if (e.qiqMadeOf.value) {
    if (e.qiqMadeOf.line == 0) {
      if (e.qiqSource.value && !e.qiqMadeOf.value->empty()) *e.qiqMadeOf.value = *e.qiqSource.value;
    } else if (!e.qiqMadeOf.value->empty() && !KnownChoice(*e.qiqMadeOf.value, ChoiceKind::QiQMadeOf, e.memories)) {
      // The source of [QiQ] where Q*i(Q) can be calculated from it (the background's frame
      // may have made it another distribution since).
      const std::string instead =
          e.qiqSource.value && KnownChoice(*e.qiqSource.value, ChoiceKind::QiQMadeOf, e.memories) ? *e.qiqSource.value
                                                                                                 : "Gross";
      note("[QiQ]", e.qiqMadeOf.line, "distribution the Q*i(Q) was calculated from", *e.qiqMadeOf.value,
           ChoiceRefusal(*e.qiqMadeOf.value, ChoiceKind::QiQMadeOf, e.memories, e.memoriesLine), instead);
      *e.qiqMadeOf.value = instead;
    }
  }
  // The fit target agrees with the background's source (or is the net distribution, which has
  // none): a file without the line (an older layout) has the target its last fit was made to
  // in force where it agrees, else the background's source (settled above), as the
  // background's frame makes it the fit target.
  const std::string& background = backgroundSource;
  std::string agreeing = background;
  if (e.lastFitTarget && KnownChoice(*e.lastFitTarget, ChoiceKind::Other, e.memories) &&
      (*e.lastFitTarget == background || *e.lastFitTarget == "Net"))
    agreeing = *e.lastFitTarget;
  settle(kFitTargetLine, ChoiceKind::Other, "fit target", agreeing);
  m.fitTarget = line(kFitTargetLine) ? *line(kFitTargetLine) : agreeing;
}

void SaveDistributionCurves(ProjectWriter& w) {
  w.Begin("[Distributions]");
  // More channels than the gross curve's only for compare memories that hold more points;
  // without a memory in use the count the reader takes is the curve's own.
  w.Int(NCompareMemories > 0 && CompareRdim > Rdim ? CompareRdim : Rdim);
  w.End("[Distributions]");
  SaveGross(w);
  SaveControlOptions(w);
  SaveGraphAppearance(w);
  if (GrossFromCorrectedExistFlag) SaveGrossFromCorrected(w);
  if (GrossAboveAverageExistFlag) SaveGrossAboveAverage(w);
  if (MaxOfRingExistFlag)
    SaveRingCurve(w, "[MaxOfRing]", MaxOfRing, MaxOfRingMin, MaxOfRingMax, ShowMaxOfRingFlag, MaxOfRingProperties);
  if (MinOfRingExistFlag)
    SaveRingCurve(w, "[MinOfRing]", MinOfRing, MinOfRingMin, MinOfRingMax, ShowMinOfRingFlag, MinOfRingProperties);
  if (BKGExistFlag) SaveBackground(w);
  if (NetExistFlag) SaveNet(w);
  if (NetAboveAverageExistFlag) SaveNetAboveAverage(w);
  if (MergedExistFlag) SaveMerged(w);
}

// ---------------------------------------------------------------------------------------
// The image

CurveBlocksImage CurveBlocksImage::FromState() {
  CurveBlocksImage m;
  m.gross.properties = GrossProperties;
  m.fromCorrected.properties = GrossFromCorrectedProperties;
  m.aboveAverage.properties = GrossAboveAverageProperties;
  m.maxOfRing.properties = MaxOfRingProperties;
  m.minOfRing.properties = MinOfRingProperties;
  m.net.properties = NetProperties;
  m.merged.properties = MergedProperties;
  return m;
}

void CurveBlocksImage::Install() const {
  // The display records belong to the whole run; a file that carries them replaces them.
  GrossProperties = gross.properties;
  GrossFromCorrectedProperties = fromCorrected.properties;
  if (aboveAverage.read) GrossAboveAverageProperties = aboveAverage.properties;
  MaxOfRingProperties = maxOfRing.properties;
  MinOfRingProperties = minOfRing.properties;
  NetProperties = net.properties;
  MergedProperties = merged.properties;
  // Distributions without their gross curve are not taken into use.
  if (!distributions || !gross.read) return;

  // A new distribution: every per-channel array for the channels of the file, the analysis
  // variables at their initial values.
  CompareRdim = compareRdim;
  ChartInUseFlag = true;
  InitProcessRelatedVariables(compareRdim);
  InitFittingVariables();
  // The curves of the pair correlation run over the channels of the gross distribution, as
  // the file holds them and the integration makes them.
  InitDRFVariables(rdim);
  ChartActive = true;

  if (controlOptionsRead) {
    // Limits saved switched on need their arrays before their values come in.
    if (LimitSetting().value_or(false)) InitFitParameterLimits();
    InstallSettings(ControlOptionSlots(), controlOptions);
    if (controlOptions.size() == kCriterionLine - 1) FitCriterionName = "Eps-pattern";
  }
  if (fitTarget) {
    // The memory number of the fit target goes with it, as a choice of the target sets it.
    FitTo = *fitTarget;
    FitToMemoryNumber = static_cast<int16_t>(NamedMemory(FitTo, false));
  }
  if (graphAppearanceRead) InstallSettings(GraphAppearanceSlots(), graphAppearance);
  // A file without the chart's settings (older files) draws in the unit of its calibration,
  // as such files always opened; the opening keeps the unit a file's settings give.
  if (graphAppearance.empty()) ChartXUnit = CalibrationComplete() ? 2 : 1;

  if (gross.read) {
    Rdim = rdim;
    UpperChannel = static_cast<int16_t>(rdim - 1);
    ProjectRdim = rdim;
    Gross = gross.values;
    QAxis = qAxis;
    TwoThetaAxis = twoThetaAxis;
    GrossNPoints = gross.counts;
    PutDeviations(GrossSigma, gross.sigma);
    // Channels that hold no pixel at all are the channels of a picture not integrated yet.
    GrossExistFlag = false;
    for (long i = 1; i <= rdim && !GrossExistFlag; ++i) GrossExistFlag = gross.counts(i) > 0;
  }
  // The integrals of the gross curves, made from them before the project was saved.
  if (grossIntegral.read) {
    GrossIntegral = grossIntegral.values;
    GrossIntegralMax = grossIntegral.max;
    GrossIntegralExistFlag = true;
    ShowGrossIntegralFlag = grossIntegral.show;
  }
  if (fromCorrectedIntegral.read) {
    GrossFromCorrectedIntegral = fromCorrectedIntegral.values;
    GrossFromCorrectedIntegralMax = fromCorrectedIntegral.max;
    GrossFromCorrectedIntegralExistFlag = true;
    ShowGrossFromCorrectedIntegralFlag = fromCorrectedIntegral.show;
  }
  GrossMin = gross.min;
  GrossMaxAlt = grossMaxAlt;
  GrossMax = gross.max;
  ShowGross = gross.show;

  if (fromCorrected.read) {
    BlackLevelMax = blackLevel[0];
    BlackLevelMin = blackLevel[1];
    BlackLevelMean = blackLevel[2];
    BlackLevelSigma = blackLevel[3];
    Put(GrossFromCorrected, fromCorrected.values);
    if (fromCorrected.counts.UBound() >= 1) GrossFromCorrectedNPoints = fromCorrected.counts;
    PutDeviations(GrossFromCorrectedSigma, fromCorrected.sigma);
    GrossFromCorrectedMin = fromCorrected.min;
    GrossFromCorrectedMax = fromCorrected.max;
    ShowGrossFromCorrected = fromCorrected.show;
    GrossFromCorrectedExistFlag = true;
  }
  if (aboveAverage.read) {
    Put(GrossAboveAverage, aboveAverage.values);
    Put(GrossAboveAverageNPoints, aboveAverage.companion);
    GrossAboveAverageMin = aboveAverage.min;
    GrossAboveAverageMax = aboveAverage.max;
    ShowGrossAboveAverageFlag = aboveAverage.show;
    GrossAboveAverageExistFlag = true;
  }
  if (maxOfRing.read) {
    Put(MaxOfRing, maxOfRing.values);
    MaxOfRingMin = maxOfRing.min;
    MaxOfRingMax = maxOfRing.max;
    ShowMaxOfRingFlag = maxOfRing.show;
    MaxOfRingExistFlag = true;
  }
  if (minOfRing.read) {
    Put(MinOfRing, minOfRing.values);
    MinOfRingMin = minOfRing.min;
    MinOfRingMax = minOfRing.max;
    ShowMinOfRingFlag = minOfRing.show;
    MinOfRingExistFlag = true;
  }
  if (net.read) {
    Put(Net, net.values);
    Put(NetSigma, net.sigma);
    NetSource = net.source;
    NetMin = net.min;
    NetMax = net.max;
    ShowNet = net.show;
    NetExistFlag = true;
  }
  if (netAboveAverage.read) {
    Put(NetAboveAverage, netAboveAverage.values);
    if (netAboveAverage.counts.UBound() >= 1) NetAboveAverageNPoints = netAboveAverage.counts;
    NetAboveAverageMin = netAboveAverage.min;
    NetAboveAverageMax = netAboveAverage.max;
    ShowNetAboveAverage = netAboveAverage.show;
    NetAboveAverageExistFlag = true;
  }
  if (background.read) {
    const BackgroundImage& g = background;
    Put(BKGFitted, g.fitted);
    Put(BKGFittedSigma, g.sigma);
    BKGExistFlag = true;
    BKGFittedMin = g.min;
    BKGFittedMax = g.max;
    ShowBKG = g.show;
    ShowSelectedBKGPointsFlag = g.showPoints;
    BKGFittedFlag = g.fittedFlag;
    BKGSource = g.source;
    NBKGPointsRequired = g.minPoints;
    if (g.pointsRead) {
      NBKGPoints = g.nPoints;
      BKGPointsX = g.pointsX;
      BKGPointsY = g.pointsY;
      NextBKGPointIndex = static_cast<int16_t>(g.nPoints + 1);
      BKGExists = true;
    }
    BKGPointsKeyEditedFlag = g.keyEdited;
    NBKGFitPoints = g.nFitPoints;
    OldBKGX = g.fitX;
    OldBkgY = g.fitY;
    BKGShape = g.shape;
    BKGLogNormalFlag = g.logNormal;
    // The chart's footnote names the model of a completed fit, as the fit itself set it.
    BKGModelText = g.fittedFlag && !g.shape.empty() ? "BKG model = " + g.shape : std::string();
    if (g.shape == "Spline") {
      NBKGSplinePoints = g.nSpline;
      BKGSplineY2 = g.splineY2;
    } else if (g.shape != "Polinomial") {
      BKGLogCoef2 = g.coef2;
      BKGLogCoef1 = g.coef1;
      BKGLogCoef0 = g.coef0;
      if (g.logNormal) {
        BKGNormCentre = g.centre;
        BKGNormCentreExp = g.centreExp;
        BKGNormWidth = g.amplitude;
        BKGNormVariance = g.variance;
        BKGLogHeight = g.amplitude > 0 ? std::log(g.amplitude) : BKGLogCoef0 - g.centre * (BKGLogCoef2 * g.centre);
      }
    } else {
      BKGPolynomialOrder = g.polyOrder;
      BKGPolynomialCoefficients = g.polyCoefficients;
    }
    SelectedBKGPoint = g.selectedPoint;
    NTombRows = g.tombRows;
    NTombColumns = g.tombColumns;
    RmaxOfPattern = g.rmaxOfPattern;
  }
  if (merged.read) {
    MergeSource = merged.source;
    NPointsInMerged = merged.n;
    MergedX = merged.x;
    MergedY = merged.y;
    MergedMin = merged.min;
    MergedMax = merged.max;
    ShowMergedFlag = merged.show;
    MergedR_to_QConst = merged.rToQ;
    MergedName = merged.name;
    if (merged.listRead) AlreadyMerged = merged.alreadyMerged;
    MergedExistFlag = true;
  }
}

}  // namespace qv
