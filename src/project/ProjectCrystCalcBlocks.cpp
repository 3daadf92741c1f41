#include "project/ProjectCrystCalcBlocks.h"

#include <algorithm>

#include "common/CommonState.h"
#include "common/Messages.h"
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
constexpr const char* kOtherData =
    "Invalid Environment-file (other data found in a place where a keyword should have been encountered [in "
    "DecodeCrystCalc])" QV_NOTHING_OPENED;
constexpr const char* kCorrupted =
    "Invalid Environment-file (corrupted structure data for DecodeCrystCalc with an unfinished keyword-block)" QV_NOTHING_OPENED;
// Lines a calculation takes at least ([File], [Experimental], [SingleCrystalMeasuredData],
// each with its two block lines) and a stored solution takes (its text, 12 indices, 6 values).
constexpr size_t kLinesPerCalculation = 6;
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

bool ReadRow(BlockReader& b, Mat3& m, int r) {
  const bool all = b.ReadDouble(m(r, 1)) && b.ReadDouble(m(r, 2)) && b.ReadDouble(m(r, 3));
  b.DropRestOfLine();
  return all;
}

// A nested block read by `read`; a failure inside it refuses the whole calculation block.
template <class F>
void Nested(ProjectCursor& c, const char* keyword, const char* readerName, F read) {
  try {
    BlockReader b(c, keyword, readerName);
    read(b);
  } catch (const ProjectReadError& e) {
    throw ProjectReadError(e.reader, kCorrupted);
  }
}

// The next keyword line, without its quotes.
std::string ReadKeywordLine(ProjectCursor& c) {
  if (c.AtEnd()) {
    c.MarkPastEnd();
    throw ProjectReadError("Unexpected End of File Error encountered in DecodeCrystCalc", kCorrupted);
  }
  const std::string line = c.Take();
  const std::string keyword = line.size() >= 2 ? StrippedLine(line) : std::string();
  if (keyword.empty() || keyword[0] != '[') throw ProjectReadError("", kOtherData);
  return keyword;
}

// Another block where an expected one should stand: passed over up to its end line. The
// end line of [CrystCalc] itself cannot stand here.
void PassOver(ProjectCursor& c, const std::string& keyword) {
  if (keyword == EndLineOf(kKeyword)) throw ProjectReadError("", kCorrupted);
  const std::string end = EndLineOf(keyword);
  while (!c.AtEnd()) {
    const std::string line = c.Take();
    if (line.size() >= 2 && StrippedLine(line) == end) return;
  }
}

// Solutions 1..count of the block (the count came from the count line); a block that ends
// early leaves the solutions it did not reach empty. The overlay flag and the chosen
// solution are program-wide: the last block read sets them.
void DecodeSingleCrystalSolutions(BlockReader& b, SingleCrystalInfo& r, int16_t count, CrystCalcImage& image) {
  PutNTotSol(r, count);
  for (SingleCrystalSolution& s : r.Solutions) {
    if (!b.ReadString(s.SolutionText)) return;
    for (auto* t : {&s.Zone, &s.h1, &s.h3, &s.h4})
      for (int16_t& v : *t)
        if (!b.ReadInt16(v)) return;
    for (float* v : {&s.d1, &s.d3, &s.d4, &s.Angle3, &s.Angle4, &s.Angle34})
      if (!b.ReadSingle(*v)) return;
  }
  bool overlay = false;
  if (!b.ReadBool(overlay)) return;
  image.overlay = overlay;
  int16_t chosen = 0;
  if (!b.ReadInt16(chosen)) return;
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
  if (!b.ReadString(s.BravaisName) || !b.ReadInt16(s.BravaisIndex)) return;
  std::string centring;
  if (!b.ReadString(centring)) return;
  s.Centering = centring.substr(0, 1);
  for (int i = 1; i <= 6; ++i)
    if (!b.ReadDouble(s.Lattice(i))) return;
  b.DropRestOfLine();
  if (!b.ReadString(s.Name) || !b.ReadBool(s.UniqueAxisFlag) || !b.ReadInt16(s.CellChoice)) return;
  for (int r = 1; r <= 3; ++r)
    if (!ReadRow(b, s.MetricG, r)) return;
  for (int r = 1; r <= 3; ++r)
    if (!ReadRow(b, s.InvMetricG, r)) return;
  // With no structure in use (system index negative) there is no cell to derive.
  if (s.BravaisIndex >= 0) DecodeReciprocalCell(s);
  b.Finish();
}

void DecodeSingleCrystalMeasuredData(BlockReader& b, SingleCrystalInfo& r) {
  std::string reserved;
  const bool all = b.ReadDouble(r.Spot1X) && b.ReadDouble(r.Spot1Y) && b.ReadDouble(r.Measuredd1) && b.ReadDouble(r.Spot2X) &&
                   b.ReadDouble(r.Spot2Y) && b.ReadDouble(r.Measuredd3) && b.ReadSingle(r.MeasuredAngle3) && b.ReadDouble(r.Spot3X) &&
                   b.ReadDouble(r.Spot3Y) && b.ReadDouble(r.Measuredd4) && b.ReadSingle(r.MeasuredAngle4) && b.ReadSingle(r.MeasuredAngle34) &&
                   b.ReadSingle(r.dTolerance) && b.ReadSingle(r.AngleTolerance) && b.ReadInt16(r.MaxPlaneIndex) &&
                   b.ReadInt16(r.Candidate1ListIndex) && b.ReadInt16(r.SolutionListIndex) &&
                   b.ReadString(reserved) && b.ReadString(reserved) && b.ReadString(reserved) &&
                   b.ReadDouble(r.ReferencePointX) && b.ReadDouble(r.ReferencePointY) && b.ReadInt16(r.Order1) && b.ReadInt16(r.Order3) &&
                   b.ReadInt16(r.MaxZoneIndex) && b.ReadSingle(r.ZoneAngleTolerance) && b.ReadBool(r.PositionsFromCursorFlag);
  if (all) b.Finish();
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
  if (n < 1) {
    MsgBox("Invalid NCrystCalc in " + keyword + " block " + InformDeveloperText);
  } else {
    // The count is checked against the lines left before it sizes anything.
    if (static_cast<size_t>(n) * kLinesPerCalculation > c.LinesLeft()) b.Fail(ErrSubscript, "Subscript out of range");
    std::string k = ReadKeywordLine(c);
    if (k == kStructure) {
      Nested(c, kStructure, "DecodeCurrentIndexingStructure",
             [&](BlockReader& s) { DecodeCurrentIndexingStructure(s, image.structure); });
      image.structureRead = true;
    } else {
      PassOver(c, k);
    }
    for (int i = 1; i <= n; ++i) {
      SingleCrystalInfo r;
      k = ReadKeywordLine(c);
      if (k == "[File]") Nested(c, "[File]", "DecodeFileInfo", [&](BlockReader& s) { DecodeFileInfo(s, into, r); });
      else PassOver(c, k);
      k = ReadKeywordLine(c);
      if (k == "[Experimental]")
        Nested(c, "[Experimental]", "DecodeExperimentalInfo", [&](BlockReader& s) { DecodeExperimentalInfo(s, r); });
      else PassOver(c, k);
      k = ReadKeywordLine(c);
      if (k == kMeasured)
        Nested(c, kMeasured, "DecodeSingleCrystalMeasuredData",
               [&](BlockReader& s) { DecodeSingleCrystalMeasuredData(s, r); });
      else PassOver(c, k);
      if (r.Order1 == 0 || r.Order3 == 0) {
        MsgBox("OrderOfMeasuredPoint was not saved with SingleCrystalExpInfo(" + std::to_string(i) +
               "). It is set to 1.\r\nCheck if it is correct! Otherwise solution may go wrong!");
        r.Order1 = 1;
        r.Order3 = 1;
      }
      image.calcs.push_back(std::move(r));
      SingleCrystalInfo& rec = image.calcs.back();
      int16_t m = 0;
      if (!b.ReadInt16(m)) {
        into.crystCalc = std::move(image);
        return;
      }
      PutNTotSol(rec, m);
      if (m < 1 || c.AtEnd()) continue;
      if (static_cast<size_t>(m) * kLinesPerSolution > c.LinesLeft()) b.Fail(ErrSubscript, "Subscript out of range");
      k = ReadKeywordLine(c);
      if (k == kSolutions) {
        Nested(c, kSolutions, "DecodeSingleCrystalSolutions", [&](BlockReader& s) {
          DecodeSingleCrystalSolutions(s, rec, m, image);
        });
        image.labelled = i;
      } else {
        PassOver(c, k);
      }
    }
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
