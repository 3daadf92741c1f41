#include "project/ProjectCurveBlocks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "project/ProjectFile.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PhasesState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace qv {

namespace {

constexpr const char* kPropertiesKeyword = "[PropertiesOfACurve]";
constexpr const char* kUnfinishedBlock = kUnfinishedBlockText;

[[noreturn]] void Refuse(const std::string& message) { throw ProjectReadError(message, kUnfinishedBlock); }

// A count from the file that sizes a list: within its range, and no more entries than the
// lines left in the file can hold.
void CheckCount(BlockReader& b, long count, long lowest, long highest, long linesEach) {
  if (count < lowest || count > highest ||
      (count > 0 && static_cast<size_t>(count) * static_cast<size_t>(linesEach) > b.Cursor().LinesLeft()))
    b.Fail(ErrSubscript, "Subscript out of range");
}

// The first item of a multi-item line has been read: the line must hold the others too.
void NeedItems(BlockReader& b, size_t more) {
  if (b.ItemsLeftOnLine() < more) b.Fail(ErrTypeMismatch, "Type mismatch");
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

void DecodePropertiesOfACurve(ProjectCursor& c, PropertiesOfACurve& p) {
  BlockReader b(c, kPropertiesKeyword, "DecodePropertiesOfACurve");
  DecodePropertiesOfACurve(b, p);
}

void DecodePropertiesOfACurve(BlockReader& b, PropertiesOfACurve& p) {
  if (b.ReadInt16(p.Red)) {
    NeedItems(b, 2);
    b.ReadInt16(p.Green);
    b.ReadInt16(p.Blue);
    b.DropRestOfLine();
  }
  b.ReadString(p.Legend);
  b.ReadInt32(p.PenStyle);
  b.ReadSingle(p.Width);
  b.ReadString(p.Text2);
  b.ReadInt16(p.SeriesNumber);
  b.ReadBool(p.ShowLine);
  b.ReadBool(p.ShowSymbols);
  b.ReadString(p.Text3);
  b.Finish();
}

void ReadNestedProperties(BlockReader& b, PropertiesOfACurve& p, const std::string& reader,
                          const std::string& damaged) {
  if (b.Ended()) return;
  ProjectCursor& c = b.Cursor();
  if (c.AtEnd()) {
    c.MarkPastEnd();
    b.Fail(ErrInputPastEnd, "Input past end of file");
  }
  const std::string inner = StrippedLine(c.Peek());
  if (inner == kPropertiesKeyword) {
    c.Take();
    try {
      DecodePropertiesOfACurve(c, p);
    } catch (const ProjectReadError& e) {
      throw ProjectReadError(e.reader.empty() ? damaged : e.reader + "\r\n" + damaged, e.frame);
    }
    return;
  }
  // The block's own end line: a file from before the display records were kept.
  if (inner == EndLineOf(b.Keyword())) return;
  if (inner.empty() || inner[0] != '[')
    Refuse("Incomplete Environment-file (other data found in a place where a keyword should have been encountered [in " +
           reader + "-DecodePropertiesOfACurve])");
  // Another block line where the nested block may begin: the block is unfinished.
  Refuse("");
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

constexpr size_t kCriterionLine = 67;  // the fit criterion, the last line of [ControlOptions]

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

// Reads the values of the block in the order of its slots, each of the slot's type, until
// the block ends.
void ReadSettings(BlockReader& b, const std::vector<SettingSlot>& slots, std::vector<SettingValue>& values) {
  values.clear();
  for (const SettingSlot& slot : slots) {
    bool more = false;
    std::visit(
        [&](auto* v) {
          using T = std::remove_pointer_t<decltype(v)>;
          T value{};
          if constexpr (std::is_same_v<T, double>)
            more = b.ReadDouble(value);
          else if constexpr (std::is_same_v<T, float>)
            more = b.ReadSingle(value);
          else if constexpr (std::is_same_v<T, bool>)
            more = b.ReadBool(value);
          else if constexpr (std::is_same_v<T, int16_t>)
            more = b.ReadInt16(value);
          else
            more = b.ReadString(value);
          if (more) values.emplace_back(std::in_place_type<T>, std::move(value));
        },
        slot);
    if (!more) break;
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

std::string ContradictoryText(const std::string& curve) {
  return "Contradictory information about the number of points in Gross and " + curve + " => aborted";
}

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

void SaveGross(ProjectWriter& w) {
  w.Begin("[Gross]");
  w.Int(Rdim);
  for (long i = 1; i <= Rdim; ++i)
    w.Line(Items({ItemDouble(QAxis(i)), ItemSingle(TwoThetaAxis(i)), ItemDouble(Gross(i)),
                  std::to_string(GrossNPoints(i))}));
  w.Double(GrossMin);
  w.Double(GrossMaxAlt);
  w.Double(GrossMax);
  w.Bool(ShowGross);
  SavePropertiesOfACurve(w, GrossProperties);
  SaveDeviations(w, GrossSigma);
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
    const long k = BKGPolynomialCoefficients.UBound() >= BKGPolynomialOrder ? BKGPolynomialOrder : -1;
    w.Int(k);
    for (long i = 0; i <= k; ++i) w.Double(BKGPolynomialCoefficients(i));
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
    if (n < 1) b.Fail(ErrSubscript, "Subscript out of range");
    m.distributions = true;
    m.compareRdim = n;
    m.qAxis.ReDim(0, n);
    m.twoThetaAxis.ReDim(0, n);
    m.gross.counts.ReDim(1, n);
  }
  b.Finish();
}

// The deviations after a gross curve's display record. They are taken only whole, finite
// and positive, as the integration makes them: a file from before they were kept (the end
// line comes first), or one whose list breaks off or holds a value no deviation has (not a
// number, zero, negative, infinite, or beyond the spread that single-precision pixel values
// can have) leaves them unread, the rest of the list passed over, and the fit says that it
// weights every channel alike. A damaged list never refuses the project.
void ReadDeviations(BlockReader& b, long n, VbArray<double>& sigma) {
  // Pixel values are single-precision numbers: no deviation among them exceeds twice the
  // largest of those.
  constexpr double kLargestDeviation = 2.0 * std::numeric_limits<float>::max();
  VbArray<double> s = Sized(n);
  for (long i = 1; i <= n; ++i) {
    std::optional<double> v;
    if (!b.ReadNumberIfAny(v)) return;
    if (!v || !(*v > 0 && *v <= kLargestDeviation)) {
      b.DropRestOfLine();
      return;
    }
    s(i) = *v;
  }
  if (n >= 1) sigma = std::move(s);
}

// The count of a curve other than [Gross]: true when it matches the channels of [Gross].
bool CountMatches(BlockReader& b, const CurveBlocksImage& m, int16_t& count) {
  if (!b.ReadInt16(count)) return false;
  return count == m.rdim;
}

void DecodeGross(BlockReader& b, CurveBlocksImage& m) {
  CurveImage& g = m.gross;
  int16_t n = 0;
  if (b.ReadInt16(n)) {
    // The channels must fit the arrays that [Distributions] made.
    if (n < 1 || !m.distributions || n > m.compareRdim) b.Fail(ErrSubscript, "Subscript out of range");
    CheckCount(b, n, 1, m.compareRdim, 1);
    m.rdim = n;
    g.values = Sized(n);
    g.read = true;
    for (long i = 1; i <= n; ++i) {
      if (!b.ReadDouble(m.qAxis(i))) break;
      NeedItems(b, 3);
      b.ReadSingle(m.twoThetaAxis(i));
      b.ReadDouble(g.values(i));
      b.ReadInt32(g.counts(i));
      b.DropRestOfLine();
    }
  }
  b.ReadDouble(g.min);
  b.ReadDouble(m.grossMaxAlt);
  b.ReadDouble(g.max);
  b.ReadBool(g.show);
  ReadNestedProperties(b, g.properties, "DecodeGross",
                       "Invalid Environment-file (corrupted PropertiesOfACurve data for Gross with an unfinished "
                       "keyword-block)");
  if (g.read) ReadDeviations(b, n, g.sigma);
  b.Finish();
}

// A curve of one value a channel or a pair a channel ([GrossFromCorrected], [GrossAboveAverage],
// [MaxOfRing], [MinOfRing], [NetAboveAverage]).
enum class Companion { None, Counts, Doubles };

void DecodeChannelCurve(BlockReader& b, CurveBlocksImage& m, CurveImage& curve, const char* reader,
                        const std::string& mismatch, bool stopOnMismatch, Companion companion, bool nested,
                        bool deviations = false) {
  int16_t n = 0;
  if (!b.ReadInt16(n)) return;
  if (n != m.rdim) {
    if (stopOnMismatch) Refuse(mismatch);
    MsgBox(mismatch);
    // The curve is passed over; the read goes on with the next block.
    b.Finish();
    return;
  }
  curve.values = Sized(n);
  if (companion == Companion::Counts && n >= 1) curve.counts.ReDim(1, n);
  if (companion == Companion::Doubles) curve.companion = Sized(n);
  curve.read = true;
  for (long i = 1; i <= n; ++i) {
    if (!b.ReadDouble(curve.values(i))) break;
    if (companion == Companion::Counts) {
      NeedItems(b, 1);
      b.ReadInt32(curve.counts(i));
    } else if (companion == Companion::Doubles) {
      NeedItems(b, 1);
      b.ReadDouble(curve.companion(i));
    }
    b.DropRestOfLine();
  }
  b.ReadDouble(curve.min);
  b.ReadDouble(curve.max);
  b.ReadBool(curve.show);
  if (nested)
    ReadNestedProperties(b, curve.properties, reader,
                         std::string("Invalid Environment-file (corrupted PropertiesOfACurve data in ") + reader +
                             " with an unfinished keyword-block)");
  if (deviations) ReadDeviations(b, n, curve.sigma);
  b.Finish();
}

void DecodeGrossFromCorrected(BlockReader& b, CurveBlocksImage& m) {
  for (float& v : m.blackLevel)
    if (!b.ReadSingle(v)) return;
  DecodeChannelCurve(b, m, m.fromCorrected, "DecodeGrossFromCorrected", ContradictoryText("GrossFromCorrected"), true,
                     Companion::Counts, true, true);
}

void DecodeNet(BlockReader& b, CurveBlocksImage& m) {
  CurveImage& net = m.net;
  int16_t n = 0;
  if (!CountMatches(b, m, n)) {
    if (b.Ended()) return;
    Refuse("Contradictory information about the number of points in DecodeNet => Aborted. " + InformDeveloperText);
  }
  net.values = Sized(n);
  net.sigma = Sized(n);
  net.read = true;
  b.ReadString(net.source);
  for (long i = 1; i <= n; ++i)
    if (!b.ReadDouble(net.values(i))) break;
  b.ReadDouble(net.min);
  b.ReadDouble(net.max);
  b.ReadBool(net.show);
  ReadNestedProperties(b, net.properties, "DecodeNet",
                       "Invalid Environment-file (corrupted PropertiesOfACurve data for Net with an unfinished "
                       "keyword-block)");
  for (long i = 1; i <= n; ++i)
    if (!b.ReadDouble(net.sigma(i))) break;
  b.Finish();
}

void DecodeNetAboveAverage(BlockReader& b, CurveBlocksImage& m) {
  int16_t n = 0;
  if (!b.ReadInt16(n)) return;
  if (n != m.rdim) {
    Refuse("Contradictory information about the number of points in DecodeNetAboveAverage => Aborted. " +
           InformDeveloperText);
  }
  CurveImage& c = m.netAboveAverage;
  c.values = Sized(n);
  if (n >= 1) c.counts.ReDim(1, n);
  c.read = true;
  for (long i = 1; i <= n; ++i) {
    if (!b.ReadDouble(c.values(i))) break;
    NeedItems(b, 1);
    b.ReadInt32(c.counts(i));
    b.DropRestOfLine();
  }
  b.ReadDouble(c.min);
  b.ReadDouble(c.max);
  b.ReadBool(c.show);
  b.Finish();
}

void DecodeBackground(BlockReader& b, CurveBlocksImage& m) {
  BackgroundImage& g = m.background;
  int16_t n = 0;
  if (!b.ReadInt16(n)) return;
  if (n != m.rdim) Refuse("Contradictory information about the number of points in Background => aborted");
  g.fitted = Sized(n);
  g.sigma = Sized(n);
  g.read = true;
  for (long i = 1; i <= n; ++i)
    if (!b.ReadDouble(g.fitted(i))) return b.Finish();
  b.ReadDouble(g.min);
  b.ReadDouble(g.max);
  b.ReadBool(g.show);
  b.ReadBool(g.showPoints);
  b.ReadBool(g.fittedFlag);
  b.ReadString(g.source);
  b.ReadInt16(g.minPoints);
  if (b.ReadInt16(g.nPoints)) {
    // The list as the window left it: points deleted down to fewer than the shape needs, or
    // none while a new choice begins. The window's fit asks for the points it needs.
    if (g.nPoints < 0) Refuse("Invalid number of BKG points : " + std::to_string(g.nPoints));
    CheckCount(b, g.nPoints, 0, 32767, 1);
    g.pointsX = Sized(g.nPoints);
    g.pointsY = Sized(g.nPoints);
    g.pointsRead = true;
  }
  b.ReadBool(g.keyEdited);
  for (long i = 1; i <= g.nPoints && !b.Ended(); ++i) {
    if (!b.ReadDouble(g.pointsX(i))) break;
    NeedItems(b, 1);
    b.ReadDouble(g.pointsY(i));
    b.DropRestOfLine();
  }
  if (b.ReadInt16(g.nFitPoints)) {
    CheckCount(b, g.nFitPoints, 0, 32767, 1);
    g.fitX = Sized(g.nFitPoints);
    g.fitY = Sized(g.nFitPoints);
    for (long i = 1; i <= g.nFitPoints; ++i) {
      if (!b.ReadDouble(g.fitX(i))) break;
      NeedItems(b, 1);
      b.ReadDouble(g.fitY(i));
      b.DropRestOfLine();
    }
  }
  b.ReadString(g.shape);
  b.ReadBool(g.logNormal);
  if (!b.Ended()) {
    if (g.shape == "Spline") {
      if (b.ReadInt16(g.nSpline)) {
        CheckCount(b, g.nSpline, 0, 32767, 1);
        g.splineY2 = Sized(g.nSpline);
        for (long i = 1; i <= g.nSpline; ++i)
          if (!b.ReadDouble(g.splineY2(i))) break;
      }
    } else if (g.shape != "Polinomial") {
      b.ReadDouble(g.coef2);
      b.ReadDouble(g.coef1);
      b.ReadDouble(g.coef0);
      if (g.logNormal) {
        b.ReadDouble(g.centre);
        b.ReadDouble(g.centreExp);
        b.ReadDouble(g.amplitude);
        b.ReadDouble(g.variance);
      }
    } else if (b.ReadInt16(g.polyOrder)) {
      CheckCount(b, g.polyOrder + 1L, 1, 32767, 1);
      g.polyCoefficients.ReDim(0, g.polyOrder);
      for (long i = 0; i <= g.polyOrder; ++i)
        if (!b.ReadDouble(g.polyCoefficients(i))) break;
    }
  }
  b.ReadInt16(g.selectedPoint);
  b.ReadInt16(g.tombRows);
  b.ReadInt16(g.tombColumns);
  b.ReadInt16(g.rmaxOfPattern);
  for (long i = 1; i <= n; ++i)
    if (!b.ReadDouble(g.sigma(i))) break;
  b.Finish();
}

void DecodeMerged(BlockReader& b, CurveBlocksImage& m) {
  MergedImage& g = m.merged;
  g.name.clear();
  g.rToQ = 0;
  g.read = true;
  b.ReadString(g.source);
  if (b.ReadInt16(g.n)) {
    CheckCount(b, g.n, 1, 32767, 1);
    g.x = Sized(g.n);
    g.y = Sized(g.n);
    for (long i = 1; i <= g.n; ++i) {
      if (!b.ReadDouble(g.x(i))) break;
      NeedItems(b, 1);
      b.ReadDouble(g.y(i));
      b.DropRestOfLine();
    }
  }
  b.ReadDouble(g.min);
  b.ReadDouble(g.max);
  b.ReadBool(g.show);
  b.ReadDouble(g.rToQ);
  b.ReadString(g.name);
  ReadNestedProperties(b, g.properties, "DecodeMerged",
                       "Invalid Environment-file (corrupted PropertiesOfACurve data for the merged distribution with "
                       "an unfinished keyword-block)");
  int16_t count = 0;
  if (b.ReadInt16(count) && count >= 0) {
    CheckCount(b, count, 0, 32767, 1);
    g.listRead = true;
    g.alreadyMerged.clear();
    for (long k = 1; k <= count; ++k) {
      std::string s;
      if (!b.ReadString(s)) break;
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
         ReadSettings(b, ControlOptionSlots(), m.controlOptions);
       }},
      {"[GraphAppearance]", "DecodeGraphAppearance",
       [](BlockReader& b, CurveBlocksImage& m) {
         m.graphAppearanceRead = true;
         ReadSettings(b, GraphAppearanceSlots(), m.graphAppearance);
       }},
      {"[GrossFromCorrected]", "DecodeGrossFromCorrected", DecodeGrossFromCorrected},
      {"[GrossAboveAverage]", "DecodeGrossAboveAverage",
       [](BlockReader& b, CurveBlocksImage& m) {
         DecodeChannelCurve(b, m, m.aboveAverage, "DecodeGrossAboveAverage", ContradictoryText("GrossAboveAverage"),
                            false, Companion::Doubles, true);
       }},
      {"[MaxOfRing]", "DecodeMaxOfRing",
       [](BlockReader& b, CurveBlocksImage& m) {
         DecodeChannelCurve(b, m, m.maxOfRing, "DecodeMaxOfRing", ContradictoryText("MaxOfRing"), true,
                            Companion::None, true);
       }},
      {"[MinOfRing]", "DecodeMinOfRing",
       [](BlockReader& b, CurveBlocksImage& m) {
         DecodeChannelCurve(b, m, m.minOfRing, "DecodeMinOfRing", ContradictoryText("MinOfRing"), true,
                            Companion::None, true);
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

void SaveDistributionCurves(ProjectWriter& w) {
  w.Begin("[Distributions]");
  w.Int(CompareRdim >= Rdim ? CompareRdim : Rdim);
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
  int16_t channels = compareRdim;
  InitDRFVariables(channels);
  ChartActive = true;

  if (controlOptionsRead) {
    // Limits saved switched on need their arrays before their values come in.
    if (LimitSetting().value_or(false)) InitFitParameterLimits();
    InstallSettings(ControlOptionSlots(), controlOptions);
    if (controlOptions.size() == kCriterionLine - 1) FitCriterionName = "Eps-pattern";
  }
  if (graphAppearanceRead) InstallSettings(GraphAppearanceSlots(), graphAppearance);

  if (gross.read) {
    Rdim = rdim;
    UpperChannel = static_cast<int16_t>(rdim - 1);
    ProjectRdim = rdim;
    Gross = gross.values;
    QAxis = qAxis;
    TwoThetaAxis = twoThetaAxis;
    GrossNPoints = gross.counts;
    PutDeviations(GrossSigma, gross.sigma);
    GrossExistFlag = true;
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
