// [KikuchiSolutions]: the solution store of the Kikuchi-line indexing.
#include <array>
#include <iterator>
#include <string>

#include "common/RuntimeError.h"
#include "project/ProjectFile.h"
#include "project/ProjectPhaseBlocks.h"
#include "state/KikuchiState.h"
#include "state/PatternState.h"
#include "state/ProjectArrays.h"

namespace qv {

namespace {

constexpr int kTriangleLines = 18;

std::string Two(double a, double b) { return ItemDouble(a) + "," + ItemDouble(b); }
std::string Ints(const KikuchiIndices& v) {
  return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]);
}
std::string Floats(const KikuchiVector& v) { return ItemSingle(v[0]) + "," + ItemSingle(v[1]) + "," + ItemSingle(v[2]); }
std::string Floats(float a, float b, float c) { return ItemSingle(a) + "," + ItemSingle(b) + "," + ItemSingle(c); }

void WriteTriangle(ProjectWriter& w, const KikuchiTriangle& t) {
  for (const KikuchiIndices* v : {&t.g1, &t.g2, &t.g3, &t.Z1, &t.Z2, &t.Z3}) w.Line(Ints(*v));
  for (const KikuchiVector* v : {&t.Beam, &t.PatternPlane, &t.Trace1, &t.Trace2, &t.Trace3, &t.g1Projection,
                                 &t.g2Projection, &t.g3Projection, &t.TEMX, &t.TEMY})
    w.Line(Floats(*v));
  w.Line(Floats(t.AngBeamTEMX, t.AngTEMYBeam, t.AngTEMXTEMY));
  w.Line(Floats(t.Angg1Projection, t.Angg2Projection, t.Angg3Projection));
}

// Every item of the block must be there: an early end line is refused like a missing line.
void Need(BlockReader& b, bool read) {
  if (!read)
    b.Refuse("the end line of the block stands where more of its values are expected; the block is written whole");
}

// The line in hand holds several items (true, to go on reading them).
bool OnLine(BlockReader& b) {
  b.Several();
  return true;
}

// The same for an item of a line of several.
void NeedOfSeveral(BlockReader& b, bool read) {
  Need(b, read);
  b.Several();
}

void ReadTriangle(BlockReader& b, KikuchiTriangle& t) {
  // The vectors of a solution are directions in the crystal and on the pattern, of any length
  // a pattern's pixels give; its angles are in degrees, those of the projections in radians.
  static constexpr ValueRule kVectorRule{-1e15, 1e15, "a component of a vector lies within +-1E+15"};
  // Three items a line.
  for (KikuchiIndices* v : {&t.g1, &t.g2, &t.g3, &t.Z1, &t.Z2, &t.Z3}) {
    for (int16_t& x : *v) NeedOfSeveral(b, b.ReadInt16(x));
    b.EndOfLine();
  }
  for (KikuchiVector* v : {&t.Beam, &t.PatternPlane, &t.Trace1, &t.Trace2, &t.Trace3, &t.g1Projection,
                           &t.g2Projection, &t.g3Projection, &t.TEMX, &t.TEMY}) {
    for (float& x : *v) NeedOfSeveral(b, b.ReadChecked(x, kVectorRule, "component of a vector of a solution", 0));
    b.EndOfLine();
  }
  for (float* x : {&t.AngBeamTEMX, &t.AngTEMYBeam, &t.AngTEMXTEMY})
    NeedOfSeveral(b, b.ReadChecked(*x, kAngleRule, "angle of a solution", 0));
  b.EndOfLine();
  for (float* x : {&t.Angg1Projection, &t.Angg2Projection, &t.Angg3Projection})
    NeedOfSeveral(b, b.ReadChecked(*x, kRadiansRule, "angle of a projection of a solution (radians)", 0));
  b.EndOfLine();
}

}  // namespace

void SaveKikuchiSolutions(ProjectWriter& w) {
  w.Begin("[KikuchiSolutions]");
  w.Int(NTotalKikuchiSolutions);
  if (NTotalKikuchiSolutions >= 1) {
    const IndexingStructure& m = KikuchiModel;
    w.Text(SolvedPatternFile);
    w.Text(m.Name);
    w.Text(m.BravaisName);
    w.Int(m.BravaisIndex);
    w.Text(m.Centering.substr(0, 1));
    for (int i = 1; i <= 6; ++i) w.Line(Two(m.Lattice(i), m.ReciprocalLattice(i)));
    w.Bool(m.RhombohedralCellFlag);
    w.Bool(m.ChangedFlag);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) w.Line(Two(m.MetricG(i, j), m.InvMetricG(i, j)));
    w.Bool(m.UniqueAxisFlag);
    w.Int(m.CellChoice);
    // The calculated bands are not kept (they are calculated again when they are shown): the
    // file says it holds none.
    for (int16_t n : {NKikuchiCandidates1, NKikuchiCandidates2, NKikuchiCandidates3, NRestrictedKikuchiSolutions,
                      NDescartesKikuchiSolutions, NOrientedKikuchiSolutions, NOrientedDescartesSolutions, int16_t{0}})
      w.Int(n);
    for (auto [list, n] : {std::pair{&KikuchiCandidates1, NKikuchiCandidates1},
                           std::pair{&KikuchiCandidates2, NKikuchiCandidates2},
                           std::pair{&KikuchiCandidates3, NKikuchiCandidates3}})
      for (long i = 1; i <= n; ++i) w.Line(Ints({(*list)(i).h, (*list)(i).k, (*list)(i).l}));
    for (auto [list, n] : {std::pair{&TotalKikuchiSolutions, NTotalKikuchiSolutions},
                           std::pair{&RestrictedKikuchiSolutions, NRestrictedKikuchiSolutions},
                           std::pair{&DescartesKikuchiSolutions, NDescartesKikuchiSolutions},
                           std::pair{&OrientedKikuchiSolutions, NOrientedKikuchiSolutions},
                           std::pair{&OrientedDescartesSolutions, NOrientedDescartesSolutions}})
      for (long i = 1; i <= n; ++i) WriteTriangle(w, (*list)(i));
    w.Int(SelectedKikuchiSolution);
    w.Single(KikuchiSolutionsReserved);
  }
  w.End("[KikuchiSolutions]");
}

void DecodeKikuchiSolutions(BlockReader& b, KikuchiSolutionsImage& m) {
  Need(b, b.ReadInt16(m.NTotal));
  // 0: none, and the block holds nothing more.
  b.CheckCount(m.NTotal, 0, 32767, 0, "solutions");
  if (m.NTotal >= 1) {
    IndexingStructure& s = m.Model;
    Need(b, b.ReadString(m.SolvedPatternFile));
    Need(b, b.ReadString(s.Name));
    Need(b, b.ReadString(s.BravaisName));
    // A model of solutions has its crystal system.
    Need(b, b.ReadChecked(s.BravaisIndex, ValueRule{0, 6, "it is one of the 7 crystal systems, 0 to 6"},
                          "crystal system of the structure of the solutions", 6, "6 (cubic)"));
    std::string centring;
    Need(b, b.ReadString(centring));
    s.Centering = centring.empty() ? std::string(" ") : centring.substr(0, 1);
    HeldCell held;
    std::array<HeldNumber, 6> reciprocal;
    for (size_t i = 0; i < 6; ++i) {
      NeedOfSeveral(b, b.ReadHeld(held.cell[i]) && OnLine(b) && b.ReadHeld(reciprocal[i]));
      b.EndOfLine();
    }
    Need(b, b.ReadBool(s.RhombohedralCellFlag));
    Need(b, b.ReadBool(s.ChangedFlag));
    for (size_t k = 0; k < 9; ++k) {
      NeedOfSeveral(b, b.ReadHeld(held.metric[k]) && OnLine(b) && b.ReadHeld(held.inverse[k]));
      b.EndOfLine();
    }
    const SettledCell cell = SettleCell(b, held, "the structure of the solutions");
    s.Lattice = cell.cell;
    s.MetricG = cell.metric;
    s.InvMetricG = cell.inverse;
    s.ReciprocalLattice = SettleReciprocalCell(b, reciprocal, cell, "the structure of the solutions");
    Need(b, b.ReadBool(s.UniqueAxisFlag));
    Need(b, b.ReadChecked(s.CellChoice, ValueRule{0, 3, "a cell choice is 1 to 3, or 0 for the standard cell"},
                          "cell choice of the structure of the solutions", 0, "0 (the standard cell)"));
    static const char* const kCounted[7] = {
        "candidate planes of the first band", "candidate planes of the second band", "candidate planes of the third band",
        "restricted solutions",               "Descartes solutions",                 "oriented solutions",
        "oriented Descartes solutions"};
    static_assert(std::size(kCounted) + 1 == std::tuple_size_v<decltype(m.Counts)>);
    for (size_t k = 0; k + 1 < m.Counts.size(); ++k) {
      Need(b, b.ReadInt16(m.Counts[k]));
      b.CheckCount(m.Counts[k], 0, 32767, 0, kCounted[k]);
    }
    // The number of bands calculated, which the block does not hold (an older version wrote
    // the number it had).
    Need(b, b.ReadChecked(m.Counts.back(),
                          ValueRule{0, 0, "a project keeps no calculated bands; they are calculated again when "
                                          "they are shown"},
                          "number of Kikuchi bands calculated", 0));
    // The records the counts announce must be in the block.
    size_t lines = 2;  // selected solution, reserved value
    for (int i = 0; i < 3; ++i) lines += static_cast<size_t>(m.Counts[static_cast<size_t>(i)]);
    lines += static_cast<size_t>(m.NTotal) * kTriangleLines;
    for (int i = 3; i < 7; ++i) lines += static_cast<size_t>(m.Counts[static_cast<size_t>(i)]) * kTriangleLines;
    if (lines > b.Cursor().LinesLeft())
      b.Refuse("the counts of the candidates and solutions announce more lines than the rest of the file holds");
    for (int i = 0; i < 3; ++i) {
      m.Candidates[static_cast<size_t>(i)].resize(static_cast<size_t>(m.Counts[static_cast<size_t>(i)]));
      for (KikuchiPlane& p : m.Candidates[static_cast<size_t>(i)])
        {
        NeedOfSeveral(b, b.ReadInt16(p.h) && OnLine(b) && b.ReadInt16(p.k) && b.ReadInt16(p.l));
        b.EndOfLine();
      }
    }
    const int16_t sizes[5] = {m.NTotal, m.Counts[3], m.Counts[4], m.Counts[5], m.Counts[6]};
    for (int i = 0; i < 5; ++i) {
      m.Solutions[static_cast<size_t>(i)].resize(static_cast<size_t>(sizes[i]));
      for (KikuchiTriangle& t : m.Solutions[static_cast<size_t>(i)]) ReadTriangle(b, t);
    }
    {
      // A solution of the oriented list, or 0 where none is chosen.
      const int16_t oriented = m.Counts[5];
      const std::string meaning =
          "it is an oriented solution, 1 to " + std::to_string(oriented) + ", or 0 where none is chosen";
      Need(b, b.ReadChecked(m.Selected, ValueRule{0, static_cast<double>(oriented), meaning.c_str()},
                            "solution chosen", 0, "0 (none chosen)"));
    }
    Need(b, b.ReadChecked(m.Reserved, kReservedRule, "reserved value", 0));
  }
  b.Finish();
}

void KikuchiSolutionsImage::Install() const {
  // The switch of the Kikuchi-band indices stays as [File] holds it: the project opens with
  // the overlay as it was saved.
  SelectedKikuchiSolution = 0;
  if (NTotal < 1) return;
  qv::SolvedPatternFile = SolvedPatternFile;
  KikuchiModel = Model;
  SizeProjectArrays(Counts[0], Counts[1], Counts[2], NTotal, Counts[3], Counts[4], Counts[5], Counts[6], 0);
  VbArray<KikuchiPlane>* candidates[3] = {&KikuchiCandidates1, &KikuchiCandidates2, &KikuchiCandidates3};
  for (int i = 0; i < 3; ++i)
    for (size_t e = 0; e < Candidates[static_cast<size_t>(i)].size(); ++e)
      (*candidates[i])(static_cast<long>(e + 1)) = Candidates[static_cast<size_t>(i)][e];
  VbArray<KikuchiTriangle>* lists[5] = {&TotalKikuchiSolutions, &RestrictedKikuchiSolutions, &DescartesKikuchiSolutions,
                                        &OrientedKikuchiSolutions, &OrientedDescartesSolutions};
  for (int i = 0; i < 5; ++i)
    for (size_t e = 0; e < Solutions[static_cast<size_t>(i)].size(); ++e)
      (*lists[i])(static_cast<long>(e + 1)) = Solutions[static_cast<size_t>(i)][e];
  KikuchiSolutionsReserved = Reserved;
  SelectedKikuchiSolution = Selected >= 1 && Selected <= NOrientedKikuchiSolutions ? Selected : int16_t(0);
}

}  // namespace qv
