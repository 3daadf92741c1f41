#include "project/ProjectCrystCalcBlocks.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "indexing/IndexingWindows.h"
#include "platform/Platform.h"
#include "pattern/PatternLabels.h"
#include "project/ProjectFile.h"
#include "state/PatternState.h"

namespace qv {

namespace {

constexpr const char* kKeyword = "[CrystCalc]";
constexpr const char* kStructure = "[CurrentIndexingStructure]";
constexpr const char* kMeasured = "[SingleCrystalMeasuredData]";
constexpr const char* kSolutions = "[SingleCrystalSolutions]";
// Lines a calculation takes at least ([File], [Experimental], [SingleCrystalMeasuredData],
// each with its two block lines) and a stored solution takes (its text, 12 indices, 6 values).
constexpr size_t kLinesPerCalculation = 6;
// What the measured values of a calculation can be.
constexpr ValueRule kSpacingRule{0, 1e6, "a spacing lies from 0 (not given) to 1E+6 Angstrom"};
constexpr ValueRule kPercentRule{0, 100, "a tolerance lies from 0 to 100 percent"};
constexpr ValueRule kToleranceRule{0, 180, "a tolerance of an angle lies from 0 to 180 degrees"};
constexpr size_t kLinesPerSolution = 19;

std::string JoinItems(const std::vector<std::string>& items) {
  std::string line;
  for (const std::string& s : items) {
    if (!line.empty()) line += ',';
    line += s;
  }
  return line;
}

void WriteRow(ProjectWriter& w, const Mat3& m, int r) {
  w.Line(JoinItems({ItemDouble(m(r, 1)), ItemDouble(m(r, 2)), ItemDouble(m(r, 3))}));
}

// The nested block `keyword` that must stand at this place of [CrystCalc], read by `read`.
// Another block of a calculation in its place refuses the file; a block this program does not
// know is passed over before it and after it (a newer writer's).
template <class F>
void Nested(BlockReader& parent, const char* keyword, const char* readerName, F read) {
  ProjectCursor& c = parent.Cursor();
  while (true) {
    if (c.AtEnd())
      parent.Refuse("the file ends inside the block [CrystCalc]; the block line \"" + std::string(keyword) +
                        "\" was expected",
                    c.LineCount());
    const std::string line(c.PeekView());
    const std::string k = line.size() >= 2 ? StrippedLine(line) : std::string();
    const bool expected = k == keyword;
    // Another block of the program (a copy of a block that belongs elsewhere) is no newer
    // writer's: passed over, it would be lost without a word.
    const bool other = k == EndLineOf(kKeyword) || IsBlockOfThisProgram(k);
    if (expected || other || k.empty() || k[0] != '[') {
      if (!expected)
        parent.Refuse("the block line \"" + std::string(keyword) + "\" is expected here; the line holds " +
                          QuotedItem(line),
                      c.LineNumber() + 1);
      c.Take();
      {
        BlockReader b(parent, keyword, readerName);
        read(b);
      }
      parent.PassOverBlocksNotRead();
      return;
    }
    // A block this program does not know: passed over up to its end line.
    c.Take();
    parent.PassOverNested(k);
  }
}

// Solutions 1..count of the block (the count came from the count line); the list is whole or
// refuses the file. The overlay flag and the chosen solution are program-wide: the last block
// read sets them. The flag is the project's setting every [File] block holds too: a copy that
// says otherwise than the one read before it has a note naming both lines.
void DecodeSingleCrystalSolutions(BlockReader& b, SingleCrystalInfo& r, int16_t count, size_t countLine,
                                  CrystCalcImage& image, ProjectImage& into) {
  PutNTotSol(r, count);
  {
    BlockReader::CountedList list(b, count, "solutions", static_cast<long>(kLinesPerSolution), countLine);
    // One value a line.
    for (SingleCrystalSolution& s : r.Solutions) {
      b.ReadString(s.SolutionText);
      b.EndOfLine();
      for (auto* t : {&s.Zone, &s.h1, &s.h3, &s.h4})
        for (int16_t& v : *t) {
          b.ReadInt16(v);
          b.EndOfLine();
        }
      for (float* v : {&s.d1, &s.d3, &s.d4}) {
        b.ReadChecked(*v, kSpacingRule, "spacing d of a solution", 0);
        b.EndOfLine();
      }
      for (float* v : {&s.Angle3, &s.Angle4, &s.Angle34}) {
        b.ReadChecked(*v, kAngleRule, "angle of a solution", 0);
        b.EndOfLine();
      }
    }
  }
  bool overlay = false;
  if (!b.ReadBool(overlay)) return;
  b.EndOfLine();
  SettingRead(b, into, 2, overlay, ItemBool(overlay));
  into.OverlaySingleCrystalIndicesFlag = overlay;
  image.overlay = overlay;
  int16_t chosen = 0;
  if (!b.ReadChecked(chosen, ValueRule{0, 32767, "a solution is numbered from 1, 0 where none is chosen"},
                     "solution chosen for the overlay", 0, "0 (none chosen)"))
    return;
  b.EndOfLine();
  image.chosen = chosen;
  b.Finish();
}

}  // namespace

int16_t ReportBackNTotSol(const SingleCrystalInfo& r) {
  return static_cast<int16_t>(std::min<size_t>(r.Solutions.size(), 32767));
}

void PutNTotSol(SingleCrystalInfo& r, int16_t n) {
  r.Solutions.assign(static_cast<size_t>(std::max<int16_t>(n, 0)), SingleCrystalSolution{});
}

// ---------------------------------------------------------------------------------------
// Writer

void SaveCurrentIndexingStructure(ProjectWriter& w, const IndexingStructure& s) {
  w.Begin(kStructure);
  w.Text(s.BravaisName);
  w.Int(s.BravaisIndex);
  w.Text(s.Centering);
  std::vector<std::string> cell;
  for (int i = 1; i <= 6; ++i) cell.push_back(ItemDouble(s.Lattice(i)));
  w.Line(JoinItems(cell));
  w.Text(s.Name);
  w.Bool(s.UniqueAxisFlag);
  w.Int(s.CellChoice);
  for (int r = 1; r <= 3; ++r) WriteRow(w, s.MetricG, r);
  for (int r = 1; r <= 3; ++r) WriteRow(w, s.InvMetricG, r);
  w.End(kStructure);
}

void SaveSingleCrystalMeasuredData(ProjectWriter& w, const SingleCrystalInfo& r) {
  w.Begin(kMeasured);
  w.Double(r.Spot1X);
  w.Double(r.Spot1Y);
  w.Double(r.Measuredd1);
  w.Double(r.Spot2X);
  w.Double(r.Spot2Y);
  w.Double(r.Measuredd3);
  w.Single(r.MeasuredAngle3);
  w.Double(r.Spot3X);
  w.Double(r.Spot3Y);
  w.Double(r.Measuredd4);
  w.Single(r.MeasuredAngle4);
  w.Single(r.MeasuredAngle34);
  w.Single(r.dTolerance);
  w.Single(r.AngleTolerance);
  w.Int(r.MaxPlaneIndex);
  w.Int(r.Candidate1ListIndex);
  w.Int(r.SolutionListIndex);
  for (int i = 0; i < 3; ++i) w.Int(0);  // reserved
  w.Double(r.ReferencePointX);
  w.Double(r.ReferencePointY);
  w.Int(r.Order1);
  w.Int(r.Order3);
  w.Int(r.MaxZoneIndex);
  w.Single(r.ZoneAngleTolerance);
  w.Bool(r.PositionsFromCursorFlag);
  w.End(kMeasured);
}

void SaveSingleCrystalSolutions(ProjectWriter& w, const SingleCrystalInfo& r) {
  w.Begin(kSolutions);
  for (const SingleCrystalSolution& s : r.Solutions) {
    w.Text(s.SolutionText);
    for (const auto* t : {&s.Zone, &s.h1, &s.h3, &s.h4})
      for (int16_t v : *t) w.Int(v);
    for (float v : {s.d1, s.d3, s.d4, s.Angle3, s.Angle4, s.Angle34}) w.Single(v);
  }
  w.Bool(OverlaySingleCrystalIndicesFlag);
  w.Int(ChosenSolutionIndex);
  w.End(kSolutions);
}

void SaveCrystCalcInfo(ProjectWriter& w) {
  const long n = std::min<long>(NCrystCalc, CrystCalcPictureInfo.UBound());
  if (n < 1) return;
  w.Begin(kKeyword);
  w.Int(n);
  SaveCurrentIndexingStructure(w, CurrentIndexingStructure);
  for (long i = 1; i <= n; ++i) {
    const SingleCrystalInfo& r = CrystCalcPictureInfo(i);
    SaveFileInfo(w, r);
    SaveExperimentalInfo(w, r);
    SaveSingleCrystalMeasuredData(w, r);
    const int16_t solutions = ReportBackNTotSol(r);
    w.Int(solutions);
    if (solutions > 0) SaveSingleCrystalSolutions(w, r);
  }
  w.End(kKeyword);
}

// ---------------------------------------------------------------------------------------
// Reader

void DecodeCurrentIndexingStructure(BlockReader& b, IndexingStructure& s) {
  // The block is written whole: the calculators index with its cell and metric.
  std::optional<BlockReader::CountedList> whole;
  whole.emplace(b, -1, "the values of the structure in use", 0, BlockReader::kCountElsewhere);
  // One value a line but for the cell and the rows of the metrics.
  b.ReadString(s.BravaisName);
  b.EndOfLine();
  b.ReadChecked(s.BravaisIndex, ValueRule{-1, 6, "it is one of the 7 crystal systems, 0 to 6, or -1 (none)"},
                "crystal system", -1, "-1 (no structure)");
  b.EndOfLine();
  std::string centring;
  if (b.ReadString(centring)) s.Centering = centring.substr(0, 1);
  b.EndOfLine();
  HeldCell held;
  for (HeldNumber& n : held.cell) {
    b.ReadHeld(n);
    b.Several();
  }
  b.EndOfLine();
  b.ReadString(s.Name);
  b.EndOfLine();
  b.ReadBool(s.UniqueAxisFlag);
  b.EndOfLine();
  b.ReadChecked(s.CellChoice, ValueRule{0, 3, "a cell choice is 1 to 3, or 0 for the standard cell"},
                "cell choice of the structure in use", 0, "0 (the standard cell)");
  b.EndOfLine();
  for (auto* m : {&held.metric, &held.inverse})
    for (size_t k = 0; k < 9; ++k) {
      b.ReadHeld((*m)[k]);
      b.Several();
      if (k % 3 == 2) b.EndOfLine();
    }
  whole.reset();
  const SettledCell cell = SettleCell(b, held, "the structure in use");
  s.Lattice = cell.cell;
  s.MetricG = cell.metric;
  s.InvMetricG = cell.inverse;
  // A structure in use without a cell is none: the calculators have nothing to index with.
  if (s.BravaisIndex >= 0 && cell.blank) {
    b.Cursor().Note(b.BlockName() + "/none", b.Where() + ":\r\nThe structure in use (crystal system " +
                                                 std::to_string(s.BravaisIndex) +
                                                 ") has no cell. The project opens without a structure in use.");
    s.BravaisIndex = -1;
  }
  b.Finish();
  // With no structure in use (system index negative) there is no cell to derive.
  if (s.BravaisIndex >= 0) DecodeReciprocalCell(s);
}

// A value the program writes as 0 and keeps for other versions: any finite number or a text
// is passed over; a number that is not finite, or one written beyond what a number can hold,
// is said in a note.
bool ReadReserved(BlockReader& b) {
  std::optional<double> v;
  std::string item;
  if (!b.ReadNumberIfAny(v, item)) return false;
  const bool beyond = !v && !ParseNumberRangeFault(item).empty();
  if ((v && !std::isfinite(*v)) || beyond)
    b.Cursor().Note(b.BlockName() + "/reserved", b.Where() + ":\r\nThe reserved value is " +
                                                     (beyond ? NoNumberText(item) : item) +
                                                     ", and it is not taken: a reserved value is a finite number. "
                                                     "The project opens with 0 in its place.");
  return true;
}

void DecodeSingleCrystalMeasuredData(BlockReader& b, SingleCrystalInfo& r) {
  static constexpr ValueRule kOrderRule{1, 32767, "the order of a spot is a whole number from 1 on"};
  static constexpr ValueRule kMaxIndexRule{0, 32767, "a largest index lies from 1 to 32767, or is 0 where not given"};
  static constexpr ValueRule kListChoiceRule{0, 32767, "an entry of a list is numbered from 1, 0 where none is chosen"};
  static constexpr const char* kOrderInstead =
      "1 (check that it is the spot's order, or the solutions may go wrong)";
  const auto order = [&b](int16_t& o, const char* which) {
    return b.ReadChecked(o, kOrderRule, std::string("order of measured spot ") + which, 1, kOrderInstead);
  };
  const auto spot = [&b](double& x, double& y, const char* which) {
    return b.ReadChecked(x, kPixelRule, std::string("X of ") + which, 0) &&
           b.ReadChecked(y, kPixelRule, std::string("Y of ") + which, 0);
  };
  const auto spacing = [&b](double& d, const char* which) {
    return b.ReadChecked(d, kSpacingRule, std::string("measured spacing ") + which, 0, "0 (not measured)");
  };
  const auto angle = [&b](float& a, const char* which) {
    return b.ReadChecked(a, kAngleRule, std::string("measured angle ") + which, 0);
  };
  const bool all = spot(r.Spot1X, r.Spot1Y, "spot 1") && spacing(r.Measuredd1, "d1") &&
                   spot(r.Spot2X, r.Spot2Y, "spot 2") && spacing(r.Measuredd3, "d3") && angle(r.MeasuredAngle3, "3") &&
                   spot(r.Spot3X, r.Spot3Y, "spot 3") && spacing(r.Measuredd4, "d4") && angle(r.MeasuredAngle4, "4") &&
                   angle(r.MeasuredAngle34, "3,4") &&
                   b.ReadChecked(r.dTolerance, kPercentRule, "tolerance of the spacings (percent)", 0) &&
                   b.ReadChecked(r.AngleTolerance, kToleranceRule, "tolerance of the angles (degrees)", 0) &&
                   b.ReadChecked(r.MaxPlaneIndex, kMaxIndexRule, "largest index of the planes", 10, "") &&
                   b.ReadChecked(r.Candidate1ListIndex, kListChoiceRule, "candidate chosen in the list of spot 1", 0,
                                 "0 (none chosen)") &&
                   b.ReadChecked(r.SolutionListIndex, kListChoiceRule, "solution chosen in the list", 0,
                                 "0 (none chosen)") &&
                   ReadReserved(b) && ReadReserved(b) && ReadReserved(b) &&
                   spot(r.ReferencePointX, r.ReferencePointY, "the reference point") &&
                   order(r.Order1, "1") && order(r.Order3, "3") &&
                   b.ReadChecked(r.MaxZoneIndex, kMaxIndexRule, "largest index of the zones", 10, "") &&
                   b.ReadChecked(r.ZoneAngleTolerance, kToleranceRule, "tolerance of the zone angles (degrees)", 0) &&
                   b.ReadBool(r.PositionsFromCursorFlag);
  if (all) b.Finish();
  // Files written before the orders were kept end before them: each is 1, as a new
  // calculator's, said at the end line where they would stand.
  if (r.Order1 < 1 || r.Order3 < 1) {
    b.Cursor().Note(b.Where() + ":\r\nThe block ends before the orders of the measured spots 1 and 3 (a file written "
                                "before they were kept). The project opens with the order 1 for each; check that it "
                                "is the spots' order, or the solutions may go wrong.");
    r.Order1 = std::max<int16_t>(r.Order1, 1);
    r.Order3 = std::max<int16_t>(r.Order3, 1);
  }
}

void DecodeCrystCalc(ProjectCursor& c, const std::string& keyword, ProjectImage& into) {
  CrystCalcImage image;
  image.structure = CurrentIndexingStructure;
  BlockReader b(c, keyword, "DecodeCrystCalc");
  int16_t n = 0;
  if (!b.ReadInt16(n)) {
    into.crystCalc = std::move(image);
    return;
  }
  // The block is only written with a calculation in it: one without is passed over, with a
  // note. The count is checked against the lines left before it sizes anything.
  if (n < 1) {
    // A calculation after the count is one it does not count.
    if (!c.AtEnd() && StrippedLine(c.Peek()) == kStructure)
      b.Refuse("a count of the calculations from 1 on is expected here, as the block " + std::string(kStructure) +
               " of a calculation follows it; the line holds " + b.Cursor().WholeText(n));
    c.Note(b.Where() + ":\r\nThe block counts " + std::to_string(n) +
           " calculations; a count of 1 or more is expected. The project opens without the calculations of this "
           "block.");
    b.PassOverRest();
    into.crystCalc = std::move(image);
    return;
  }
  b.CheckCount(n, 1, 32767, static_cast<long>(kLinesPerCalculation), "calculations");
  const size_t countLine = c.LineNumber();
  Nested(b, kStructure, "DecodeCurrentIndexingStructure",
         [&](BlockReader& s) { DecodeCurrentIndexingStructure(s, image.structure); });
  image.structureRead = true;
  for (int i = 1; i <= n; ++i) {
    SingleCrystalInfo r;
    if (b.EndsHere())
      b.Refuse("the count on this line announces " + std::to_string(n) +
                   " calculations, but the end line of the block (line " + std::to_string(c.LineNumber() + 1) +
                   ") stands after " + std::to_string(i - 1) + " of them, where as many as the count are expected",
               countLine);
    Nested(b, "[File]", "DecodeFileInfo", [&](BlockReader& s) { DecodeFileInfo(s, into, r); });
    Nested(b, "[Experimental]", "DecodeExperimentalInfo", [&](BlockReader& s) { DecodeExperimentalInfo(s, r); });
    Nested(b, kMeasured, "DecodeSingleCrystalMeasuredData",
           [&](BlockReader& s) { DecodeSingleCrystalMeasuredData(s, r); });
    image.calcs.push_back(std::move(r));
    SingleCrystalInfo& rec = image.calcs.back();
    int16_t m = 0;
    // The last calculation of an older file may end without its count of solutions.
    if (!b.ReadInt16(m)) {
      if (i < n)
        b.Refuse("the count on this line announces " + std::to_string(n) +
                     " calculations, but the end line of the block (line " + std::to_string(c.LineNumber()) +
                     ") stands after " + std::to_string(i) + " of them, where as many as the count are expected",
                 countLine);
      into.crystCalc = std::move(image);
      return;
    }
    b.CheckCount(m, 0, 32767, static_cast<long>(kLinesPerSolution), "solutions");
    const size_t solutionsCountLine = c.LineNumber();
    PutNTotSol(rec, m);
    const bool solutionsFollow = !c.AtEnd() && StrippedLine(c.Peek()) == kSolutions;
    if (m == 0) {
      if (solutionsFollow)
        b.Refuse("a count of the solutions above 0 is expected here, as the block [SingleCrystalSolutions] follows "
                 "it; the line holds 0");
      continue;
    }
    Nested(b, kSolutions, "DecodeSingleCrystalSolutions",
           [&](BlockReader& s) { DecodeSingleCrystalSolutions(s, rec, m, solutionsCountLine, image, into); });
    image.labelled = static_cast<int16_t>(i);
  }
  b.Finish();
  into.crystCalc = std::move(image);
}

// ---------------------------------------------------------------------------------------
// Install

void CrystCalcImage::Install() const {
  if (structureRead) CurrentIndexingStructure = structure;
  const int16_t before = NCrystCalc;
  for (const SingleCrystalInfo& r : calcs) {
    if (CrystCalcHooks.Create) {
      CrystCalcHooks.Create();
    } else {
      // Without windows (the core alone) the records are kept all the same.
      const int16_t k = ++NCrystCalc;
      CrystCalcWindows.ReDimPreserve(k);
      CrystCalcWindows(k) = nullptr;
      if (k == 1) CrystCalcPictureInfo.ReDim(1, 1);
      else CrystCalcPictureInfo.ReDimPreserve(k);
    }
    if (CrystCalcPictureInfo.UBound() < NCrystCalc) break;  // the window could not be made
    CrystCalcPictureInfo(NCrystCalc) = r;
    if (CrystCalcHooks.Refresh) CrystCalcHooks.Refresh(NCrystCalc);
  }
  if (overlay) OverlaySingleCrystalIndicesFlag = *overlay;
  if (chosen) ChosenSolutionIndex = *chosen;
  if (labelled > 0 && before + labelled <= NCrystCalc) LabelledCrystCalc = static_cast<int16_t>(before + labelled);
  else if (before == 0) LabelledCrystCalc = 0;
  // Each restored calculator re-runs its lists and, when it has solutions, labels the
  // pattern with the chosen one.
  if (CrystCalcHooks.Restored)
    for (int k = static_cast<int16_t>(before + 1); k <= NCrystCalc; ++k) CrystCalcHooks.Restored(k);
}

}  // namespace qv
