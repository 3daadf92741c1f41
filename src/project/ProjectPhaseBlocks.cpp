#include "project/ProjectPhaseBlocks.h"

#include "project/ProjectCurveBlocks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "common/AtomDensity.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "platform/Platform.h"
#include "common/RuntimeError.h"
#include "phases/MarkerList.h"
#include "project/ProjectFile.h"
#include "state/CrystalState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/FitResultState.h"
#include "state/FittingState.h"
#include "state/ImageFilesState.h"
#include "state/KikuchiState.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectArrays.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace qv {

namespace {

constexpr int16_t kMemorySlots = 5;
constexpr long kMaxPeaks = 6860;

// What the numbers of a structure, a marker and a fit can be.
constexpr ValueRule kCoordinateRule{-1e6, 1e6, "a coordinate in the cell lies within +-1E+6 cells"};
constexpr ValueRule kOccupancyRule{0, 1000, "an occupancy lies from 0 to 1000"};
constexpr ValueRule kDisplacementRule{0, 1e6, "a displacement lies from 0 to 1E+6 Angstrom (squared)"};
constexpr ValueRule kAtomCountRule{0, 1e9, "a number of atoms lies from 0 to 1E+9"};
// An element of the program: the element list holds Z = 1 to 98; 0 where none is chosen yet.
constexpr ValueRule kAtomicNumberRule{0, 98, "an element has an atomic number Z from 1 to 98, or 0 where none is chosen"};
// Where the structure window's lists stand at a position: an entry of the 98 elements (from 0),
// an entry of the Wyckoff list (from 0, -1 where none is chosen).
constexpr ValueRule kElementEntryRule{0, 97, "an entry of the list of the 98 elements is numbered 0 to 97"};
constexpr ValueRule kWyckoffEntryRule{-1, 32767,
                                      "an entry of the Wyckoff list is numbered from 0, or is -1 where none is chosen"};

// An atomic number that the scattering factors of the structure are computed with: one no
// element has refuses the file, as no other can take its place.
void ReadAtomicNumber(BlockReader& b, int16_t& z, const std::string& what, const ValueRule& rule = kAtomicNumberRule) {
  if (b.ReadInt16(z) && !(z >= rule.low && z <= rule.high))
    b.Refuse("the " + what + " is " + std::to_string(z) + ", which it cannot be: " + rule.meaning);
}
// An atomic position holds an atom: its cell mass and scattering take the element's.
constexpr ValueRule kPositionAtomicNumberRule{1, 98, "an atom at a position has an atomic number Z from 1 to 98"};
constexpr ValueRule kTemperatureFactorRule{-1e6, 1e6, "a temperature factor lies within +-1E+6 Angstrom^2"};
constexpr ValueRule kLinePlaceRule{-1e9, 1e9, "a place of a line lies within +-1E+9 channels"};
// Places and vectors on a Kikuchi pattern and beyond it (the zone of two nearly parallel lines
// lies far off), in its pixels.
constexpr ValueRule kFarPlaceRule{-1e15, 1e15, "a place or vector of the pattern lies within +-1E+15 pixels"};

// Reads a nested block that a parent expects at this place. Answers false when the
// parent's own end line stands there (the parent then has ended); a value line there, or the
// file's end, refuses the file. A block this program does not know (a newer writer's) is
// passed over, with a note, before the nested block and after it.
template <class Reader>
bool ReadNested(BlockReader& parent, const std::string& keyword, const std::string& readerName, Reader read) {
  ProjectCursor& c = parent.Cursor();
  for (;;) {
    if (c.AtEnd())
      parent.Refuse("the file ends inside the block " + parent.BlockName() + "; the block line \"" + keyword +
                        "\" and the end line \"" + EndLineOf(parent.Keyword()) + "\" were expected",
                    c.LineCount());
    const std::string line = StrippedLine(c.Peek());
    if (line.empty() || line[0] != '[')
      parent.Refuse("the block line \"" + keyword + "\" is expected here; the line holds " + QuotedItem(c.PeekView()),
                    c.LineNumber() + 1);
    if (line == EndLineOf(parent.Keyword())) {
      parent.Finish();
      return false;
    }
    // A block this program reads at another place (the nested blocks swapped): passed over,
    // its values would be lost without a word.
    if (line != keyword && IsBlockOfThisProgram(line))
      parent.Refuse("the block line \"" + keyword + "\" is expected here; the line holds " + QuotedItem(c.PeekView()),
                    c.LineNumber() + 1);
    c.Take();
    if (line == keyword) break;
    // A block that this program does not know: passed over up to its end line.
    parent.PassOverNested(line);
  }
  {
    BlockReader nested(parent, keyword, readerName);
    read(nested);
  }
  parent.PassOverBlocksNotRead();
  return true;
}

// The count a writer puts out for a list: the count itself, but never more entries than
// the list holds.
long Listed(long count, long ubound) { return count > 0 ? std::max(0L, std::min(count, ubound)) : count; }

}  // namespace

// ---------------------------------------------------------------------------------------
// [Structure]

void SaveStructureBlock(ProjectWriter& w, const CrystalStructure& s) {
  w.Begin("[Structure]");
  w.Text(s.Name);
  w.Bool(s.RefinementChangedFlag);
  w.Bool(s.StructureDefined);
  w.Int(s.CrystalSystem);
  w.Text(s.BravaisName);
  w.Text(s.Centering.empty() ? std::string(" ") : s.Centering.substr(0, 1));
  for (int i = 1; i <= 6; ++i) w.Double(s.aCell(i));
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) {
      w.Double(s.MetricMatrix(r, c));
      w.Double(s.InverseMetricMatrix(r, c));
    }
  w.Double(s.VolumeSquared);
  w.Double(s.Volume);
  w.Text(s.SGSymbol);
  w.Int(s.SGNumber);
  w.Int(s.SGMin);
  w.Bool(s.RhombohedralCellFlag);
  const long nw = Listed(s.NWyckoff, s.WyckoffLabels.UBound());
  w.Int(nw);
  for (long i = 1; i <= nw; ++i) w.Text(s.WyckoffLabels[i]);
  const long ng = Listed(s.NGenerated, s.GeneratedPositions.UBound(1) >= 3 ? s.GeneratedPositions.UBound(2) : 0);
  w.Int(ng);
  for (long j = 1; j <= ng; ++j)
      w.Line(ItemDouble(s.GeneratedPositions(1, j)) + "," + ItemDouble(s.GeneratedPositions(2, j)) + "," +
             ItemDouble(s.GeneratedPositions(3, j)));
  w.Bool(s.FillWyckoffListFlag);
  w.Int(s.SelectedLongindex);
  w.Bool(s.ManualCompositionFlag);
  const long ne = Listed(s.NElements, std::min({s.EleSymbol.UBound(), s.EleZ.UBound(), s.EleAtomsInCell.UBound(),
                                               s.EleAtFraction.UBound()}));
  w.Int(ne);
  for (long k = 1; k <= ne; ++k) {
    w.Text(s.EleSymbol[k]);
    w.Int(s.EleZ[k]);
    w.Single(s.EleAtomsInCell[k]);
    w.Single(s.EleAtFraction[k]);
  }
  w.Single(s.CumulAt);
  w.Double(s.AtomDensity);
  w.Single(s.CellMass);
  w.Bool(s.EditedFlag);
  const long ns = Listed(s.NPositions, std::min({s.AtomNumber.UBound(), s.AtomSymbol.UBound(), s.Occupancy.UBound(), s.WyckoffLabel.UBound(), s.xPos.UBound(), s.yPos.UBound(),
                            s.zPos.UBound(), s.u2Atom.UBound(), s.uAtom.UBound(), s.AtomZ.UBound(),
                            s.EleComboIndex.UBound(), s.WyckoffComboIndex.UBound(), s.Multiplicity.UBound()}));
  w.Int(ns);
  for (long i = 1; i <= ns; ++i) {
    w.Int(s.AtomNumber[i]);
    w.Text(s.AtomSymbol[i]);
    w.Double(s.Occupancy[i]);
    w.Text(s.WyckoffLabel[i]);
    w.Double(s.xPos[i]);
    w.Double(s.yPos[i]);
    w.Double(s.zPos[i]);
    w.Double(s.u2Atom[i]);
    w.Double(s.uAtom[i]);
    w.Int(s.AtomZ[i]);
    w.Int(s.EleComboIndex[i]);
    w.Int(s.WyckoffComboIndex[i]);
    w.Int(s.Multiplicity[i]);
  }
  w.Bool(s.UniqueAxisFlag != 0);
  w.Bool(s.OriginChoiceFlag != 0);
  w.Int(s.CellChoiceFlag);
  for (int i = 1; i <= 6; ++i) w.Double(s.ReciprocalCell(i));
  w.Bool(s.CellRefinedFlag);
  w.Bool(s.PositionsRefinedFlag);
  w.Bool(s.OccupancyRefinedFlag);
  w.Bool(s.ThermalRefinedFlag);
  w.Bool(s.ConvertedToP1Flag);
  w.End("[Structure]");
}

namespace {

// The element and site lists grown keeping their contents, as the structure file does.
void GrowElements(CrystalStructure& s, long n) {
  auto grow = [n](auto& a) {
    if (!a.IsAllocated()) a.ReDim(1, n);
    else a.ReDimPreserve(n);
  };
  grow(s.EleSymbol);
  grow(s.EleZ);
  grow(s.EleAtomsInCell);
  grow(s.EleAtFraction);
}

void GrowSites(CrystalStructure& s, long n) {
  auto grow = [n](auto& a) {
    if (!a.IsAllocated()) a.ReDim(1, n);
    else a.ReDimPreserve(n);
  };
  grow(s.AtomNumber);
  grow(s.AtomSymbol);
  grow(s.Occupancy);
  grow(s.WyckoffLabel);
  grow(s.xPos);
  grow(s.yPos);
  grow(s.zPos);
  grow(s.u2Atom);
  grow(s.uAtom);
  grow(s.AtomZ);
  grow(s.EleComboIndex);
  grow(s.WyckoffComboIndex);
  grow(s.Multiplicity);
}

bool ReadFlag(BlockReader& b, int16_t& v) {
  bool f = v != 0;
  if (!b.ReadBool(f)) return false;
  v = f ? 1 : 0;
  return true;
}

}  // namespace

namespace {

// A text of a list of the structure, which the writer puts in quotes: an item without them
// is a value of another line read in its place (a count that does not match its list),
// refused at its line with that count.
bool ReadListText(BlockReader& b, std::string& v) {
  if (b.ItemsLeftOnLine() == 0 && !b.Ended() && !b.Cursor().AtEnd()) {
    std::string_view line = b.Cursor().PeekView();
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() != '"') {
      std::string item;
      if (!b.ReadString(item)) return false;
      b.Refuse("a text in quotes is expected here; the line holds " +
               (item.empty() ? std::string("nothing") : QuotedItem(item)));
    }
  }
  return b.ReadString(v);
}

}  // namespace

namespace {

constexpr ValueRule kSpaceGroupRule{0, 230, "a space group is numbered from 1 to 230, 0 where none is chosen"};
// Monoclinic cells have 3 choices.
constexpr ValueRule kCellChoiceRule{0, 3, "a cell choice is 1 to 3, or 0 for the standard cell"};

std::string StructureWhose(const CrystalStructure& s) {
  return s.Name.empty() ? std::string("the structure") : "the structure \"" + s.Name + "\"";
}

}  // namespace

void DecodeStructure(BlockReader& b, CrystalStructure& s) {
  // The structure up to its atomic positions is written whole: a block that ends inside it
  // would open a structure without its cell, symmetry or atoms.
  std::optional<BlockReader::CountedList> whole;
  whole.emplace(b, -1, "the name, cell, symmetry, composition and atomic positions of the structure", 0,
                BlockReader::kCountElsewhere);
  b.ReadString(s.Name);
  b.ReadBool(s.RefinementChangedFlag);
  b.ReadBool(s.StructureDefined);
  b.ReadChecked(s.CrystalSystem,
                ValueRule{-1, 6, "it is one of the 7 crystal systems, 0 (triclinic) to 6 (cubic), or -1 where none is "
                                 "chosen"},
                "crystal system of " + StructureWhose(s), -1, "-1 (none chosen)");
  b.ReadString(s.BravaisName);
  std::string centring;
  if (b.ReadString(centring)) s.Centering = centring.empty() ? std::string(" ") : centring.substr(0, 1);
  // The cell (all 0 in a blank record) and what it gives.
  HeldCell held;
  for (HeldNumber& n : held.cell) b.ReadHeld(n);
  for (size_t k = 0; k < 9; ++k) {
    b.ReadHeld(held.metric[k]);
    b.ReadHeld(held.inverse[k]);
  }
  b.ReadHeld(held.volumeSquared);
  b.ReadHeld(held.volume);
  const std::string whose = s.Name.empty() ? std::string("the structure") : "the structure \"" + s.Name + "\"";
  const SettledCell cell = SettleCell(b, held, whose);
  s.aCell = cell.cell;
  s.MetricMatrix = cell.metric;
  s.InverseMetricMatrix = cell.inverse;
  s.VolumeSquared = cell.volumeSquared;
  s.Volume = cell.volume;
  b.ReadString(s.SGSymbol);
  b.ReadChecked(s.SGNumber, kSpaceGroupRule, "space group of " + StructureWhose(s), 0, "0 (none chosen)");
  b.ReadChecked(s.SGMin, kSpaceGroupRule, "first space group of the crystal system of " + StructureWhose(s), 0,
                "0 (none chosen)");
  b.ReadBool(s.RhombohedralCellFlag);
  int16_t n = 0;
  if (b.ReadInt16(n)) {
    b.CheckCount(n, 0, 32767, 1, "Wyckoff positions");
    s.NWyckoff = n;
    if (n > 0) {
      s.WyckoffLabels.ReDim(0, n);
      BlockReader::CountedList list(b, n, "Wyckoff positions");
      for (long i = 1; i <= n; ++i) ReadListText(b, s.WyckoffLabels[i]);
    }
  }
  if (b.ReadInt16(n)) {
    b.CheckCount(n, 0, 32767, 1, "generated positions");
    s.NGenerated = n;
    if (n > 0) {
      s.GeneratedPositions.ReDim(0, 3, 0, n);
      BlockReader::CountedList list(b, n, "generated positions");
      // The three coordinates of a position on its line.
      for (long j = 1; j <= n; ++j) {
        for (int k = 1; k <= 3; ++k) {
          if (k > 1) b.MoreOnLine(3);
          b.ReadChecked(s.GeneratedPositions(k, j), kCoordinateRule, "coordinate of a generated position", 0);
        }
        b.EndOfLine();
      }
    }
  }
  b.ReadBool(s.FillWyckoffListFlag);
  b.ReadChecked(s.SelectedLongindex,
                ValueRule{0, 32767, "a position of the structure is numbered from 1, 0 where none is chosen"},
                "position chosen in " + StructureWhose(s), 0, "0 (none chosen)");
  b.ReadBool(s.ManualCompositionFlag);
  if (b.ReadInt16(n)) {
    b.CheckCount(n, 0, 32767, 4, "elements");
    s.NElements = n;
    if (n > 0) {
      GrowElements(s, n);
      BlockReader::CountedList list(b, n, "elements", 4);
      for (long k = 1; k <= n; ++k) {
        std::string symbol;
        if (ReadListText(b, symbol)) {
          symbol.resize(2, ' ');
          s.EleSymbol[k] = symbol;
        }
        ReadAtomicNumber(b, s.EleZ[k], "atomic number of element " + std::to_string(k) + " of " + StructureWhose(s));
        b.ReadChecked(s.EleAtomsInCell[k], kAtomCountRule, "number of atoms of an element in the cell", 0);
        b.ReadChecked(s.EleAtFraction[k], kFractionRule, "atomic fraction of an element", 0);
      }
    }
  }
  b.ReadChecked(s.CumulAt, kAtomCountRule, "number of atoms in the cell", 0);
  b.ReadChecked(s.AtomDensity, ValueRule{0, 1e6, "a density of atoms lies from 0 to 1E+6"}, "density of atoms", 0);
  b.ReadChecked(s.CellMass, ValueRule{0, 1e12, "a mass of a cell lies from 0 to 1E+12"}, "mass of the cell", 0);
  b.ReadBool(s.EditedFlag);
  if (b.ReadInt16(n)) {
    // n + 1 sites: the spare site after the last must fit the 16-bit count.
    b.CheckCount(n, 0, 32766, 13, "atomic positions");
    s.NPositions = n;
    if (n > 0) {
      GrowSites(s, n + 1);
      BlockReader::CountedList list(b, n, "atomic positions", 13);
      for (long i = 1; i <= n; ++i) {
        // The site a position belongs to: the positions of one site share its number, 1 to n
        // (0 in a structure whose sites are not numbered).
        if (b.ReadInt16(s.AtomNumber[i]) && !(s.AtomNumber[i] >= 0 && s.AtomNumber[i] <= n))
          b.Refuse("the site of atomic position " + std::to_string(i) + " of " + StructureWhose(s) + " is " +
                   std::to_string(s.AtomNumber[i]) + ", which it cannot be: the " + std::to_string(n) +
                   " positions belong to sites numbered from 1 to " + std::to_string(n) + ", or 0");
        ReadListText(b, s.AtomSymbol[i]);
        b.ReadChecked(s.Occupancy[i], kOccupancyRule, "occupancy of an atomic position", 1);
        ReadListText(b, s.WyckoffLabel[i]);
        b.ReadChecked(s.xPos[i], kCoordinateRule, "coordinate x of an atomic position", 0);
        b.ReadChecked(s.yPos[i], kCoordinateRule, "coordinate y of an atomic position", 0);
        b.ReadChecked(s.zPos[i], kCoordinateRule, "coordinate z of an atomic position", 0);
        b.ReadChecked(s.u2Atom[i], kDisplacementRule, "mean square displacement of an atomic position", 0);
        b.ReadChecked(s.uAtom[i], kDisplacementRule, "displacement of an atomic position", 0);
        ReadAtomicNumber(b, s.AtomZ[i], "atomic number of atomic position " + std::to_string(i) + " of " + StructureWhose(s),
                         kPositionAtomicNumberRule);
        b.ReadChecked(s.EleComboIndex[i], kElementEntryRule, "entry of the element list of an atomic position", 0);
        b.ReadChecked(s.WyckoffComboIndex[i], kWyckoffEntryRule, "entry of the Wyckoff list of an atomic position", -1,
                      "-1 (none chosen)");
        b.ReadChecked(s.Multiplicity[i], ValueRule{0, 32767, "a multiplicity lies from 0 to 32767"},
                      "multiplicity of an atomic position", 0);
      }
    }
  }
  whole.reset();
  ReadFlag(b, s.UniqueAxisFlag);
  ReadFlag(b, s.OriginChoiceFlag);
  b.ReadChecked(s.CellChoiceFlag, kCellChoiceRule, "cell choice of " + StructureWhose(s), 0, "0 (the standard cell)");
  std::array<HeldNumber, 6> reciprocal;
  for (HeldNumber& n : reciprocal) b.ReadHeld(n);
  s.ReciprocalCell = SettleReciprocalCell(b, reciprocal, cell, whose);
  b.ReadBool(s.CellRefinedFlag);
  b.ReadBool(s.PositionsRefinedFlag);
  b.ReadBool(s.OccupancyRefinedFlag);
  b.ReadBool(s.ThermalRefinedFlag);
  b.ReadBool(s.ConvertedToP1Flag);
  b.Finish();
}

// ---------------------------------------------------------------------------------------
// Width formulas

void ResizeMarkerFitArrays(VbArray<double>& p1, VbArray<double>& p2, VbArray<double>& p3, VbArray<double>& p4,
                           int16_t count) {
  // The arrays always hold markers 1..kMaxMarkers: a marker added after a load writes its
  // own entry.
  VbArray<double>* all[] = {&p1, &p2, &p3, &p4};
  for (auto* a : all) {
    VbArray<double> kept(1, kMaxMarkers);
    for (long i = 1; i <= count && i <= kMaxMarkers; ++i)
      if (a->IsAllocated() && i >= a->LBound() && i <= a->UBound()) kept[i] = (*a)[i];
    *a = std::move(kept);
  }
  if (count == 1) {
    const double start[] = {1.0, 0.0, 1.0, 0.0};
    for (int k = 0; k < 4; ++k) (*all[k])[1] = start[k];
  }
}

void ResizeMarkerFitArrays(int16_t count) {
  ResizeMarkerFitArrays(MarkerWidthParameter1, MarkerWidthParameter2, MarkerWidthParameter3, MarkerWidthParameter4,
                        count);
}

namespace {
VbArray<double>* LimitArrays[8] = {&MarkerWidthParameter1LowerLimits, &MarkerWidthParameter2LowerLimits,
                                   &MarkerWidthParameter3LowerLimits, &MarkerWidthParameter4LowerLimits,
                                   &MarkerWidthParameter1UpperLimits, &MarkerWidthParameter2UpperLimits,
                                   &MarkerWidthParameter3UpperLimits, &MarkerWidthParameter4UpperLimits};
}  // namespace

WidthFormulaImage WidthFormulaImage::FromState() {
  WidthFormulaImage m;
  m.P1 = MarkerWidthParameter1;
  m.P2 = MarkerWidthParameter2;
  m.P3 = MarkerWidthParameter3;
  m.P4 = MarkerWidthParameter4;
  for (int k = 0; k < 8; ++k) m.Limits[k] = *LimitArrays[k];
  return m;
}

void WidthFormulaImage::Install() const {
  MarkerWidthParameter1 = P1;
  MarkerWidthParameter2 = P2;
  MarkerWidthParameter3 = P3;
  MarkerWidthParameter4 = P4;
  for (int k = 0; k < 8; ++k) *LimitArrays[k] = Limits[k];
}

// ---------------------------------------------------------------------------------------
// [Markers]

MarkersImage MarkersImage::FromState() {
  MarkersImage m;
  m.NMarkers = qv::NMarkers;
  m.MarkersFromProject = qv::MarkersFromProject;
  m.NewMarkerFlag = qv::NewMarkerFlag;
  m.ShowMarkers = qv::ShowMarkers;
  m.Markers = qv::Markers;
  m.MarkerStructures = qv::MarkerStructures;
  m.MarkerProperties = qv::MarkerProperties;
  m.StrongLineWidth = qv::StrongLineWidth;
  m.WeightOfGauss = qv::WeightOfGauss;
  m.ScatterFactorChoice = qv::ScatterFactorChoice;
  return m;
}

void MarkersImage::Install() const {
  qv::NMarkers = NMarkers;
  qv::MarkersFromProject = MarkersFromProject;
  qv::NewMarkerFlag = NewMarkerFlag;
  qv::ShowMarkers = ShowMarkers;
  qv::Markers = Markers;
  qv::MarkerStructures = MarkerStructures;
  qv::MarkerProperties = MarkerProperties;
  qv::StrongLineWidth = StrongLineWidth;
  qv::WeightOfGauss = WeightOfGauss;
  qv::ScatterFactorChoice = ScatterFactorChoice;
  CollectMarkerStructures();
}

void SaveMarkers(ProjectWriter& w) {
  const int16_t n = std::clamp<int16_t>(NMarkers, 0, kMaxMarkers);
  auto lines = [](const MarkerRecord& m) {
    return std::min({static_cast<long>(m.DIndexMax), m.Q1pernm.UBound(), m.Position.UBound(), m.d.UBound(),
                     m.Intensity.UBound(), m.Label.UBound(), m.Multiplicity.UBound()});
  };
  w.Begin("[Markers]");
  w.Int(n);
  w.Bool(MarkersFromProject);
  w.Bool(NewMarkerFlag);
  w.Int(kMaxMarkers);
  for (int i = 1; i <= n; ++i) {
    const MarkerRecord& m = Markers[i];
    SaveStructureBlock(w, MarkerStructures[i]);
    w.Text(m.Name);
    w.Text(m.Source);
    w.Int(m.StrongLine);
    w.Double(StrongLineWidth[i]);
    w.Double(m.MaxLineIntensity);
    const long last = lines(m);
    w.Int(m.DIndexMin);
    w.Int(std::max<long>(last, 0));
    for (long k = std::max<long>(m.DIndexMin, m.Q1pernm.LBound()); k <= last; ++k) {
      w.Double(m.Q1pernm[k]);
      // A place beyond every channel is written as the one its reading holds.
      w.Double(std::abs(m.Position[k]) < kLineBeyondReach ? m.Position[k] : kLineBeyondReach);
      w.Double(m.d[k]);
      w.Double(m.Intensity[k]);
      w.Text(m.Label[k]);
    }
    if (m.Source == "OnTheFly") {
      const long ne = Listed(m.NEle_Marker, std::min(m.Ele_Z_Marker.UBound(), m.Ele_minusBinDW_Marker.UBound()));
      w.Int(ne);
      for (long k = 1; k <= ne; ++k) {
        w.Int(m.Ele_Z_Marker[k]);
        w.Double(m.Ele_minusBinDW_Marker[k]);
      }
      const long na = Listed(m.NOcc_Marker, m.Occ_Marker.UBound());
      w.Int(na);
      for (long k = 1; k <= na; ++k) w.Single(m.Occ_Marker[k]);
    }
    w.Double(m.UnitCellMaxAbsIntensity);
    w.Int(m.MaxAbsIntensityLine);
    w.Bool(m.DynamicCorrected);
    w.Text(m.dMultiplier);
    w.Single(m.WilsonWeight);
    w.Single(m.SpareFactor);
    w.Double(m.weight);
    w.Single(m.RelativeAmount);
  }
  for (int i = 1; i <= n; ++i) w.Bool(Markers[i].SpareFlag);
  for (int i = 1; i <= n; ++i) SavePropertiesOfACurve(w, MarkerProperties[i]);
  w.Bool(ShowMarkers);
  for (int i = 1; i <= n; ++i) {
    const MarkerRecord& m = Markers[i];
    for (long k = 1; k <= lines(m); ++k) w.Int(m.Multiplicity[k]);
  }
  for (int i = 1; i <= n; ++i) {
    const MarkerRecord& m = Markers[i];
    w.Bool(m.TexturedFlag);
    w.Single(m.TextureExtra);
    for (int k = 1; k <= 3; ++k) {
      w.Int(m.TextureAxishkl[k]);
      w.Int(m.TextureAxispqr[k]);
    }
  }
  for (int i = 1; i <= n; ++i) {
    const MarkerRecord& m = Markers[i];
    const long na = Listed(m.NTextureAxes, std::min(m.TextureAxesuvw.UBound(), m.TextureAxeshkl.UBound()));
    w.Int(na);
    for (long k = 1; k <= na; ++k) {
      const IndexTriple& p = m.TextureAxesuvw[k];
      const IndexTriple& h = m.TextureAxeshkl[k];
      for (int16_t v : {p.a, h.a, p.b, h.b, p.c, h.c}) w.Int(v);
    }
  }
  for (int i = 1; i <= n; ++i) w.Single(Markers[i].GrainSize);
  for (int i = 1; i <= n; ++i) w.Double(WeightOfGauss[i]);
  // The scattering factors of each marker's lines, then the parametrisation chosen in the
  // structure window; readers of earlier versions pass these lines over.
  for (int i = 1; i <= n; ++i) w.Int(Markers[i].ScatteringTable);
  w.Int(ScatterFactorChoice);
  w.End("[Markers]");
}

namespace {

// A computed marker is recalculated from its structure, which the lists of structures
// (refinement of the cell and of the atomic positions) know by its name: a structure without
// one is named after its marker, and the note says so; the file opens whole.
void NameComputedMarkerStructure(BlockReader& b, MarkersImage& m, int i, size_t nameLine) {
  CrystalStructure& s = m.MarkerStructures[i];
  const MarkerRecord& r = m.Markers[i];
  if (r.Source != "OnTheFly" || !s.Name.empty()) return;
  s.Name = r.Name.empty() ? "Phase " + std::to_string(i) : r.Name;
  b.Cursor().Note(b.Cursor().Where(b.Keyword(), nameLine) + ":\r\nThe structure of marker " + std::to_string(i) +
                  ", calculated from it, has no name, and the program knows the structures of its markers by "
                  "name. The project opens with the structure named \"" + s.Name + "\".");
}

// The grain size a new computed marker gets; the reader gives it to a marker whose grain size
// the file holds as 0 or below, or does not hold (an older layout that ends before it).
constexpr float kNewMarkerGrainSize = 200;

void DecodeMarkers(BlockReader& b, MarkersImage& m, WidthFormulaImage& widths) {
  int16_t n = 0;
  if (!b.ReadInt16(n)) return;
  // Ten slots; the block is only written with markers in it.
  b.CheckCount(n, 1, kMaxMarkers, 0, "markers");
  const size_t countLine = b.Cursor().LineNumber();
  m.NMarkers = n;
  // However the block ends, every marker without a grain size of its own then gets the one of
  // a new marker: the project opens the same the first time as when it is saved and opened
  // again.
  struct GrainSizes {
    MarkersImage& m;
    ~GrainSizes() {
      for (long i = 1; i <= m.NMarkers; ++i)
        if (!(m.Markers[i].GrainSize > 0)) m.Markers[i].GrainSize = kNewMarkerGrainSize;
    }
  } grainSizes{m};
  m.ScatterFactorChoice = 0;  // a file without the record: as a freshly started program
  m.Markers = VbArray<MarkerRecord>(1, kMaxMarkers);
  m.MarkerStructures = VbArray<CrystalStructure>(1, kMaxMarkers);
  ResizeMarkerFitArrays(widths.P1, widths.P2, widths.P3, widths.P4, n);
  b.ReadBool(m.MarkersFromProject);
  b.ReadBool(m.NewMarkerFlag);
  int16_t slots = kMaxMarkers;
  if (b.ReadInt16(slots) && slots != kMaxMarkers)
    b.Cursor().Note(b.Where() + ":\r\nThe project was written for " + std::to_string(slots) +
                    " marker slots; this program has " + std::to_string(kMaxMarkers) +
                    ", and the markers are read into them.");
  // The markers the count announces, each whole.
  std::optional<BlockReader::CountedList> markers;
  markers.emplace(b, n, "markers", 0, countLine);
  for (int i = 1; i <= n; ++i, markers->Entry()) {
    const std::string marker = "marker " + std::to_string(i);
    // The structure's name stands on the line after its block line.
    const size_t nameLine = b.Cursor().LineNumber() + 2;
    if (!ReadNested(b, "[Structure]", "DecodeStructure",
                    [&](BlockReader& nested) { DecodeStructure(nested, m.MarkerStructures[i]); }))
      return;
    MarkerRecord& r = m.Markers[i];
    b.ReadString(r.Name);
    b.ReadString(r.Source);
    NameComputedMarkerStructure(b, m, i, nameLine);
    b.ReadInt16(r.StrongLine);
    const size_t strongLine = b.Cursor().LineNumber();
    b.ReadChecked(m.StrongLineWidth[i], kPixelSizeRule, "width of the strong line of " + marker, 0, "0 (not given)");
    b.ReadChecked(r.MaxLineIntensity, kIntensityRule, "largest line intensity of " + marker, 0);
    // The first line and the last one count the lines of the marker.
    size_t firstLine = 0;
    if (b.ReadInt16(r.DIndexMin)) firstLine = b.Cursor().LineNumber();
    if (!b.ReadInt16(r.DIndexMax)) return;
    const size_t lastLine = b.Cursor().LineNumber();
    const std::string lines = "lines of " + marker;
    b.CheckCount(r.DIndexMax, 0, kMaxPeaks, 0, lines);
    // A first line below 1 is wrong alone; one past the last is weighed against it.
    if (r.DIndexMin < 1)
      b.Refuse("the first line of " + marker + " is " + std::to_string(r.DIndexMin) + "; a line from 1 to " +
                   std::to_string(r.DIndexMax + 1) + " is expected here (one after its last line, " +
                   std::to_string(r.DIndexMax) + " on the line after, where it has none)",
               firstLine);
    if (r.DIndexMin > r.DIndexMax + 1)
      b.Refuse("the first line of " + marker + " is " + std::to_string(r.DIndexMin) + " on line " +
                   std::to_string(firstLine) + ", and its last line " + std::to_string(r.DIndexMax) + " on line " +
                   std::to_string(lastLine) + ": the first line lies from 1 to one after the last (where the "
                   "marker has none)",
               firstLine, {lastLine});
    b.CheckCount(r.DIndexMax - r.DIndexMin + 1, 0, kMaxPeaks, 5, lines);
    b.CountFromFirstIndex(firstLine);
    if (r.StrongLine < 0 || r.StrongLine > r.DIndexMax) {
      // One beyond the last line is weighed against it: both lines are named.
      std::vector<size_t> named{strongLine};
      if (r.StrongLine > 0) named.push_back(lastLine);
      b.Cursor().Note(b.BlockName() + "/strong line",
                      b.Where(named) + ":\r\nThe strong line of " + marker + " is line " +
                          std::to_string(r.StrongLine) + ", and it is not taken: the marker has lines 1 to " +
                          std::to_string(r.DIndexMax) + (r.StrongLine > 0 ? " (its last line on line " + std::to_string(lastLine) + ")" : std::string()) +
                          ". The project opens with 0 (none found) in its place.");
      r.StrongLine = 0;
    }
    ResizePhaseArrays(r, r.DIndexMax);
    {
      BlockReader::CountedList list(b, r.DIndexMax - r.DIndexMin + 1, lines, 5);
      // A line is drawn, calibrated and fitted by these values: no other can take their place.
      for (long k = r.DIndexMin; k <= r.DIndexMax; ++k) {
        const std::string line = " of line " + std::to_string(k) + " of " + marker;
        b.ReadRequired(r.Q1pernm[k], kQRule, "Q (1/nm)" + line);
        b.ReadRequired(r.Position[k], kLinePlaceRule, "position" + line);
        b.ReadRequired(r.d[k], ValueRule{0, 1e6, "a spacing lies from 0 (not given) to 1E+6 Angstrom"}, "spacing d" + line);
        b.ReadRequired(r.Intensity[k], kIntensityRule, "intensity" + line);
        b.ReadString(r.Label[k]);
      }
    }
    if (r.Source == "OnTheFly") {
      if (b.ReadInt16(r.NEle_Marker)) {
        b.CheckCount(r.NEle_Marker, 0, 32767, 2, "elements of " + marker);
        ResizePhaseElements(r, r.NEle_Marker);
        BlockReader::CountedList list(b, r.NEle_Marker, "elements of " + marker, 2);
        for (long k = 1; k <= r.NEle_Marker; ++k) {
          ReadAtomicNumber(b, r.Ele_Z_Marker[k], "atomic number of element " + std::to_string(k) + " of " + marker);
          b.ReadChecked(r.Ele_minusBinDW_Marker[k], kTemperatureFactorRule,
                        "temperature factor of an element of " + marker, 0);
        }
      }
      if (b.ReadInt16(r.NOcc_Marker)) {
        b.CheckCount(r.NOcc_Marker, 0, 32767, 1, "occupancies of " + marker);
        ResizePhaseOccupancies(r, r.NOcc_Marker);
        BlockReader::CountedList list(b, r.NOcc_Marker, "occupancies of " + marker);
        for (long k = 1; k <= r.NOcc_Marker; ++k)
          b.ReadChecked(r.Occ_Marker[k], kOccupancyRule, "occupancy of a site of " + marker, 1);
      }
    }
    b.ReadChecked(r.UnitCellMaxAbsIntensity, kIntensityRule, "largest intensity of the unit cell of " + marker, 0);
    {
      const std::string lines = "it is a line of the marker, 1 to " + std::to_string(r.DIndexMax) + ", or 0 where none";
      b.ReadChecked(r.MaxAbsIntensityLine, ValueRule{0, static_cast<double>(r.DIndexMax), lines.c_str()},
                    "line of the largest intensity of " + marker, 0, "0 (none)");
    }
    b.ReadBool(r.DynamicCorrected);
    b.ReadString(r.dMultiplier);
    b.ReadChecked(r.WilsonWeight, ValueRule{0, 1e6, "a Wilson weight lies from 0 to 1E+6"}, "Wilson weight of " + marker,
                  1);
    b.ReadChecked(r.SpareFactor, kReservedRule, "reserved value of " + marker, 0);
    b.ReadChecked(r.weight, kParameterRule, "weight of " + marker, 0);
    b.ReadChecked(r.RelativeAmount, kParameterRule, "relative amount of " + marker, 0);
  }
  markers.reset();
  for (int i = 1; i <= n; ++i) b.ReadBool(m.Markers[i].SpareFlag);
  if (b.Ended()) return;
  for (int i = 1; i <= n; ++i)
    if (!ReadNested(b, "[PropertiesOfACurve]", "DecodePropertiesOfACurve",
                    [&](BlockReader& nested) { DecodePropertiesOfACurve(nested, m.MarkerProperties[i]); }))
      return;
  b.ReadBool(m.ShowMarkers);
  for (int i = 1; i <= n; ++i) {
    MarkerRecord& r = m.Markers[i];
    for (long k = 1; k <= r.DIndexMax; ++k)
      b.ReadChecked(r.Multiplicity[k], ValueRule{0, 32767, "a multiplicity lies from 0 to 32767"},
                    "multiplicity of line " + std::to_string(k) + " of marker " + std::to_string(i), 0);
  }
  for (int i = 1; i <= n; ++i) {
    MarkerRecord& r = m.Markers[i];
    b.ReadBool(r.TexturedFlag);
    b.ReadChecked(r.TextureExtra, kParameterRule, "texture parameter of marker " + std::to_string(i), 0);
    for (int k = 1; k <= 3; ++k) {
      b.ReadInt16(r.TextureAxishkl[k]);
      b.ReadInt16(r.TextureAxispqr[k]);
    }
  }
  for (int i = 1; i <= n; ++i) {
    MarkerRecord& r = m.Markers[i];
    int16_t na = 0;
    if (!b.ReadInt16(na)) break;
    b.CheckCount(na, 0, 32767, 6, "texture axes of marker " + std::to_string(i));
    r.NTextureAxes = na;
    if (na >= 1) {
      r.TextureAxesuvw.ReDim(1, na);
      r.TextureAxeshkl.ReDim(1, na);
      BlockReader::CountedList list(b, na, "texture axes of marker " + std::to_string(i), 6);
      for (long k = 1; k <= na; ++k) {
        IndexTriple& p = r.TextureAxesuvw[k];
        IndexTriple& h = r.TextureAxeshkl[k];
        for (int16_t* v : {&p.a, &h.a, &p.b, &h.b, &p.c, &h.c}) b.ReadInt16(*v);
      }
    }
  }
  for (int i = 1; i <= n; ++i) {
    // A grain size of 0 (a marker from a marker file) is one not given; one below 0, too large
    // or not finite is none at all.
    static constexpr ValueRule kGrainSizeRule{0, 1e9, "a grain size lies above 0 and at most 1E+9 Angstrom, or is 0 "
                                                      "where it was not given"};
    MarkerRecord& r = m.Markers[i];
    double v = 0;
    bool taken = true;
    std::string text;
    if (!b.ReadNumber(v, kGrainSizeRule, taken, text)) break;
    // One so small that a Single holds it as 0 would read as not given.
    if (taken && v != 0 && static_cast<float>(v) == 0) taken = false;
    if (!taken) {
      b.Noted("grain size", "grain size of marker " + std::to_string(i) + " (Angstrom)", SingleText(text, v, kGrainSizeRule),
              kGrainSizeRule,
              NumText(kNewMarkerGrainSize) + ", the grain size of a new marker");
      v = 0;
    }
    r.GrainSize = static_cast<float>(v);
  }
  for (int i = 1; i <= n; ++i)
    b.ReadChecked(m.WeightOfGauss[i], kFractionRule, "Gaussian weight of marker " + std::to_string(i), 0.5);
  // Files of earlier versions end here: their markers follow the parametrisation chosen in
  // the structure window, as they did. A value that names no parametrisation is refused
  // alone, with a note, and taken so as well.
  auto table = [&b](const std::string& whose, int16_t& into, bool recorded) {
    std::optional<double> v;
    std::string text;
    if (!b.ReadNumberIfAny(v, text)) return false;
    const bool known = v && (*v == 0 || *v == 1 || (recorded && *v == -1));
    if (known) {
      into = static_cast<int16_t>(*v);
    } else {
      b.Cursor().Note(b.Cursor().Where(b.Keyword()) + ":\r\nThe scattering factors of " + whose + " in the project (" +
                      (v ? NumText(*v) : NoNumberText(text)) +
                      ") are none of 0 (Weickenmeier - Kohl) and 1 (Jian-Sheng - Fang-Hua): " +
                      (recorded ? "its lines are recalculated with the scattering factors chosen in the structure window."
                                : "Weickenmeier - Kohl is chosen."));
      into = recorded ? -1 : 0;
    }
    return true;
  };
  for (int i = 1; i <= n; ++i)
    if (!table("marker " + std::to_string(i) + " (" + m.Markers[i].Name + ")", m.Markers[i].ScatteringTable, true))
      return;
  table("the structure window", m.ScatterFactorChoice, false);
  b.Finish();
}

}  // namespace

void CollectMarkerStructures() {
  if (NMarkers <= 0) {
    NMarkerStructureNames = 0;
    return;
  }
  NMarkerStructureNames = 1;
  MarkerStructureNames.ReDim(1, 1);
  MarkerStructureNames[1] = MarkerStructures[1].Name;
  for (long i = 1; i <= NMarkers; ++i) {
    const std::string& name = MarkerStructures[i].Name;
    bool known = false;
    for (long k = 1; k <= NMarkerStructureNames && !known; ++k) known = MarkerStructureNames[k] == name;
    if (!known) {
      ++NMarkerStructureNames;
      MarkerStructureNames.ReDimPreserve(NMarkerStructureNames);
      MarkerStructureNames[NMarkerStructureNames] = name;
    }
  }
}

// ---------------------------------------------------------------------------------------
// [Peaks], [ManualPeaksInFitting], [AmorphousPeaksInFitting], [AngleDependenceOfWidth]

PeaksImage PeaksImage::FromState() {
  PeaksImage m;
  m.PeaksIdentified = qv::PeaksIdentified;
  m.PeakSearchedDistr = qv::PeaksFoundOn;
  m.ShowFirstDifference = qv::ShowFirstDifference;
  m.ShowFiltered = qv::ShowFiltered;
  m.ShowSigmaOfFiltered = qv::ShowSigmaOfFiltered;
  m.FirstDifference = qv::FirstDifference;
  m.Filtered = qv::Filtered;
  m.SigmaOfFiltered = qv::SigmaOfFiltered;
  m.PeakCount = IdentifiedPeakCount;
  m.PeakTable = qv::PeakTable;
  m.PeakHeights = qv::PeakHeights;
  m.ShowPeaks = qv::ShowPeaks;
  m.ValleyCount = NPeaksInTable;
  m.ValleyTable = qv::ValleyTable;
  m.ValleyHeights = qv::ValleyHeights;
  m.ChartAltStepFlag = qv::ChartAltStepFlag;
  m.PeakR = qv::PeakR;
  m.ValleyR = qv::ValleyR;
  m.RedrawBeforePeakSearch = qv::RedrawBeforePeakSearch[0];
  m.MinMaxFoundFlag = qv::MinMaxFoundFlag;
  m.MaxInRange = qv::MaxInRange;
  m.PeakWidth = qv::PeakWidth;
  m.PeakWidthInt = qv::PeakWidthInt;
  m.PeakWidthFoundFlag = qv::PeakWidthFoundFlag;
  m.Foundwidth = qv::Foundwidth;
  m.NPeaksFound = qv::NPeaksFound;
  m.WilsonRegionStart = qv::WilsonRegionStart;
  m.WilsonRegionEnd = qv::WilsonRegionEnd;
  m.WilsonRegionCentroid = qv::WilsonRegionCentroid;
  m.WilsonRegionMeasured = qv::WilsonRegionMeasured;
  m.WilsonRegionCalculated = qv::WilsonRegionCalculated;
  m.WilsonRegionLnRatio = qv::WilsonRegionLnRatio;
  m.WilsonRegionS2 = qv::WilsonRegionS2;
  m.PeakMaxIntensity = qv::PeakMaxIntensity;
  return m;
}

void PeaksImage::Install() const {
  qv::PeaksIdentified = PeaksIdentified;
  // The peaks' distribution; the next search's choice where the options' line does not give it
  // (a file written before the two were told apart names the same distribution in both).
  qv::PeaksFoundOn = PeakSearchedDistr;
  if (setsSearchChoice) qv::PeakSearchedDistr = PeakSearchedDistr;
  qv::ShowFirstDifference = ShowFirstDifference;
  qv::ShowFiltered = ShowFiltered;
  qv::ShowSigmaOfFiltered = ShowSigmaOfFiltered;
  qv::FirstDifference = FirstDifference;
  qv::Filtered = Filtered;
  qv::SigmaOfFiltered = SigmaOfFiltered;
  IdentifiedPeakCount = PeakCount;
  // PeaksExistFlag is not the list's: the integration clears it and no command sets it.
  qv::PeakTable = PeakTable;
  qv::PeakHeights = PeakHeights;
  qv::ShowPeaks = ShowPeaks;
  NPeaksInTable = ValleyCount;
  qv::ValleyTable = ValleyTable;
  qv::ValleyHeights = ValleyHeights;
  qv::ChartAltStepFlag = ChartAltStepFlag;
  qv::PeakR = PeakR;
  qv::ValleyR = ValleyR;
  qv::RedrawBeforePeakSearch[0] = RedrawBeforePeakSearch;
  qv::MinMaxFoundFlag = MinMaxFoundFlag;
  qv::MaxInRange = MaxInRange;
  qv::PeakWidth = PeakWidth;
  qv::PeakWidthInt = PeakWidthInt;
  qv::PeakWidthFoundFlag = PeakWidthFoundFlag;
  qv::Foundwidth = Foundwidth;
  qv::NPeaksFound = NPeaksFound;
  qv::WilsonRegionStart = WilsonRegionStart;
  qv::WilsonRegionEnd = WilsonRegionEnd;
  qv::WilsonRegionCentroid = WilsonRegionCentroid;
  qv::WilsonRegionMeasured = WilsonRegionMeasured;
  qv::WilsonRegionCalculated = WilsonRegionCalculated;
  qv::WilsonRegionLnRatio = WilsonRegionLnRatio;
  qv::WilsonRegionS2 = WilsonRegionS2;
  qv::PeakMaxIntensity = PeakMaxIntensity;
}

namespace {

// Entry i of an array, or 0 where the array does not reach.
template <class T>
T At(const VbArray<T>& a, long i) {
  return a.IsAllocated() && i >= a.LBound() && i <= a.UBound() ? a[i] : T{};
}

}  // namespace

void SavePeaks(ProjectWriter& w) {
  w.Begin("[Peaks]");
  w.Bool(PeaksIdentified);
  w.Text(PeaksFoundOn);
  w.Bool(ShowFirstDifference);
  w.Bool(ShowFiltered);
  w.Bool(ShowSigmaOfFiltered);
  w.Int(Rdim);
  for (long i = 1; i <= Rdim; ++i)
    w.Line(ItemDouble(At(FirstDifference, i)) + "," + ItemDouble(At(Filtered, i)) + "," +
           ItemDouble(At(SigmaOfFiltered, i)));
  const long peaks = std::clamp<long>(IdentifiedPeakCount, 0, kMaxPeaks);
  w.Int(peaks);
  for (long i = 1; i <= peaks; ++i)
    w.Line(ItemDouble(At(PeakTable, 3 * i - 1)) + "," + ItemDouble(At(PeakHeights, 3 * i - 1)));
  w.Bool(ShowPeaks);
  const long valleys = std::min<long>(NPeaksInTable, kMaxPeaks);
  w.Int(valleys);
  for (long i = 1; i <= valleys; ++i)
    w.Line(ItemDouble(At(ValleyTable, 3 * i - 1)) + "," + ItemDouble(At(ValleyHeights, 3 * i - 1)));
  w.Bool(ChartAltStepFlag);
  w.Double(PeakR);
  w.Double(ValleyR);
  w.Bool(RedrawBeforePeakSearch[0]);
  w.Bool(MinMaxFoundFlag);
  w.Double(MaxInRange);
  w.Double(PeakWidth);
  w.Int(PeakWidthInt);
  w.Bool(PeakWidthFoundFlag);
  w.Int(Foundwidth);
  w.Int(NPeaksFound);
  for (long j = 1; j <= NPeaksFound; ++j) {
    w.Single(At(WilsonRegionStart, j));
    w.Single(At(WilsonRegionEnd, j));
    w.Single(At(WilsonRegionCentroid, j));
    w.Single(At(WilsonRegionMeasured, j));
    w.Single(At(WilsonRegionCalculated, j));
    w.Double(At(WilsonRegionLnRatio, j));
    w.Double(At(WilsonRegionS2, j));
  }
  w.Double(PeakMaxIntensity);
  w.End("[Peaks]");
}

namespace {

void SaveFitPeaks(ProjectWriter& w, const char* keyword, long count, const VbArray<double>& positions,
                  const VbArray<double>& widths, const VbArray<double>& values, const VbArray<bool>& include) {
  w.Begin(keyword);
  w.Int(count);
  for (long i = 1; i <= count; ++i) {
    w.Double(At(positions, i));
    w.Double(At(widths, i));
    w.Double(At(values, i));
    w.Bool(At(include, i));
  }
  w.End(keyword);
}

void DecodeFitPeaks(BlockReader& b, FitPeaksImage& m, long most) {
  int16_t n = 0;
  if (b.ReadInt16(n)) {
    b.EndOfLine();
    b.CheckCount(n, 0, most, 4, "peaks");
    m.Count = n;
    if (n >= 1) {
      for (auto* a : {&m.Positions, &m.Widths, &m.Values}) a->ReDim(1, n);
      m.IncludeFlags.ReDim(1, n);
      BlockReader::CountedList list(b, n, "peaks", 4);
      for (long i = 1; i <= n; ++i) {
        b.ReadChecked(m.Positions[i], kPixelRule, "channel of a peak", 0);
        b.EndOfLine();
        b.ReadChecked(m.Widths[i], kPixelSizeRule, "width of a peak (channels)", 0);
        b.EndOfLine();
        b.ReadChecked(m.Values[i], kIntensityRule, "height or area of a peak", 0);
        b.EndOfLine();
        b.ReadBool(m.IncludeFlags[i]);
        b.EndOfLine();
      }
    }
  }
  b.Finish();
}

void SetPeakTriple(BlockReader& b, VbArray<double>& table, VbArray<double>& heights, long i, double position,
                   double height) {
  if (3 * i > table.UBound() || 3 * i > heights.UBound())
    b.Refuse("the table holds no more than " + std::to_string(std::min(table.UBound(), heights.UBound()) / 3) +
             " peaks; this one is peak " + std::to_string(i));
  table[3 * i - 2] = position - 0.01;
  table[3 * i - 1] = position;
  table[3 * i] = position + 0.01;
  heights[3 * i - 1] = height;
}

// The place (channel) and height of a peak or valley.
bool ReadPair(BlockReader& b, double& x, double& y) {
  if (!b.ReadChecked(x, kPixelRule, "channel of a peak or valley", 0)) return false;
  b.MoreOnLine(2);
  if (!b.ReadChecked(y, kIntensityRule, "height of a peak or valley", 0)) return false;
  b.EndOfLine();
  return true;
}

void DecodePeaks(BlockReader& b, PeaksImage& m, int16_t rdim) {
  b.ReadBool(m.PeaksIdentified);
  if (b.ReadString(m.PeakSearchedDistr)) m.sourceLine = b.Cursor().LineNumber();
  b.ReadBool(m.ShowFirstDifference);
  b.ReadBool(m.ShowFiltered);
  b.ReadBool(m.ShowSigmaOfFiltered);
  int16_t points = 0;
  if (!b.ReadInt16(points)) return;
  if (points != rdim) {
    const size_t channels = b.Cursor().ChannelsLine();
    b.Refuse(ChannelCountMismatch(points, rdim, "the derivatives have", channels), 0, {channels});
  }
  b.CheckCount(points, 0, 32767, 1, "channels");
  if (m.FirstDifference.UBound() < points) m.FirstDifference.ReDim(1, points);
  if (m.Filtered.UBound() < points) m.Filtered.ReDim(1, points);
  if (m.SigmaOfFiltered.UBound() < points) m.SigmaOfFiltered.ReDim(1, points);
  {
    BlockReader::CountedList list(b, points, "channels");
    list.Confirmed();
    for (long i = 1; i <= points; ++i) {
      b.ReadChecked(m.FirstDifference[i], kIntensityRule, "first difference of a channel", 0);
      b.Several();
      b.ReadChecked(m.Filtered[i], kIntensityRule, "filtered value of a channel", 0);
      b.ReadChecked(m.SigmaOfFiltered[i], kDeviationRule, "standard deviation of a filtered channel", 0);
      b.EndOfLine();
    }
  }
  int16_t n = 0;
  if (!b.ReadInt16(n)) return;
  b.CheckCount(n, 1, kMaxPeaks, 1, "peaks");
  m.PeakCount = n;
  {
    BlockReader::CountedList list(b, n, "peaks");
    for (long i = 1; i <= n; ++i) {
      double x = 0, y = 0;
      if (ReadPair(b, x, y)) SetPeakTriple(b, m.PeakTable, m.PeakHeights, i, x, y);
    }
  }
  b.ReadBool(m.ShowPeaks);
  if (b.ReadInt16(n)) {
    b.CheckCount(n, 0, kMaxPeaks, 1, "valleys");
    m.ValleyCount = n;
    BlockReader::CountedList list(b, n, "valleys");
    for (long i = 1; i <= n; ++i) {
      double x = 0, y = 0;
      if (ReadPair(b, x, y)) SetPeakTriple(b, m.ValleyTable, m.ValleyHeights, i, x, y);
    }
  }
  b.ReadBool(m.ChartAltStepFlag);
  b.ReadChecked(m.PeakR, kPixelRule, "channel of the peak of the centre's refinement", 0);
  b.ReadChecked(m.ValleyR, kPixelRule, "channel of the valley of the centre's refinement", 0);
  b.ReadBool(m.RedrawBeforePeakSearch);
  b.ReadBool(m.MinMaxFoundFlag);
  b.ReadChecked(m.MaxInRange, kIntensityRule, "largest value in the range of the peak search", 0);
  b.ReadChecked(m.PeakWidth, kPixelSizeRule, "width of the peaks (channels)", 0);
  constexpr ValueRule kWidthRule{0, 32767, "a width of the peaks lies from 1 to 32767 channels, or is 0 where not found"};
  b.ReadChecked(m.PeakWidthInt, kWidthRule, "width of the peaks in whole channels", 0, "0 (not found)");
  b.ReadBool(m.PeakWidthFoundFlag);
  b.ReadChecked(m.Foundwidth, kWidthRule, "width of the peaks found", 0, "0 (not found)");
  if (b.ReadInt16(n)) {
    b.CheckCount(n, 0, 32767, 7, "Wilson regions");
    m.NPeaksFound = n;
    if (n >= 1) {
      for (auto* a : {&m.WilsonRegionStart, &m.WilsonRegionEnd, &m.WilsonRegionCentroid, &m.WilsonRegionMeasured,
                      &m.WilsonRegionCalculated})
        a->ReDim(1, n);
      m.WilsonRegionLnRatio.ReDim(1, n);
      m.WilsonRegionS2.ReDim(1, n);
      BlockReader::CountedList list(b, n, "Wilson regions", 7);
      for (long j = 1; j <= n; ++j) {
        b.ReadChecked(m.WilsonRegionStart[j], kPixelRule, "first channel of a Wilson region", 0);
        b.ReadChecked(m.WilsonRegionEnd[j], kPixelRule, "last channel of a Wilson region", 0);
        b.ReadChecked(m.WilsonRegionCentroid[j], kPixelRule, "centroid of a Wilson region", 0);
        b.ReadChecked(m.WilsonRegionMeasured[j], kIntensityRule, "measured intensity of a Wilson region", 0);
        b.ReadChecked(m.WilsonRegionCalculated[j], kIntensityRule, "calculated intensity of a Wilson region", 0);
        b.ReadChecked(m.WilsonRegionLnRatio[j],
                      ValueRule{-1000, 1000, "a logarithm of a ratio of intensities lies within +-1000"},
                      "logarithm of the intensity ratio of a Wilson region", 0);
        b.ReadChecked(m.WilsonRegionS2[j], ValueRule{0, 1e6, "a squared scattering vector lies from 0 to 1E+6"},
                      "squared scattering vector of a Wilson region", 0);
      }
    }
  }
  b.ReadChecked(m.PeakMaxIntensity, kIntensityRule, "largest peak intensity", 0);
  b.Finish();
}

void DecodeAngleDependenceOfWidth(BlockReader& b, WidthFormulaImage& m, int16_t markers, bool limits) {
  for (long i = 1; i <= markers; ++i) {
    for (auto* a : {&m.P1, &m.P2, &m.P3, &m.P4}) {
      if (i > a->UBound() || i < a->LBound()) b.Refuse("the block holds width formulas for more markers than there are");
      b.ReadChecked((*a)[i], kParameterRule, "parameter of a width formula", 0);
    }
    if (limits)
      for (auto& a : m.Limits) {
        if (i > a.UBound() || i < a.LBound()) b.Refuse("the block holds width limits for more markers than there are");
        b.ReadChecked(a[i], kParameterRule, "limit of a width formula", 0);
      }
  }
  b.Finish();
}

}  // namespace

void SaveManualPeaksInFitting(ProjectWriter& w) {
  SaveFitPeaks(w, "[ManualPeaksInFitting]", std::clamp<long>(IdentifiedPeakCount, 0, kMaxPeaks), ManualPeakPositions,
               ManualPeakWidths, ManualPeakValues, ManualPeakIncludeFlags);
}

// The width formula of each marker (four parameters, which the fit varies) and, with limit
// setting on, its eight limits: the reading takes as many groups as there are markers and the
// limits as the options in force say, so the block follows [ControlOptions] and [Markers].
static void SaveAngleDependenceOfWidth(ProjectWriter& w) {
  const long n = std::clamp<int16_t>(NMarkers, 0, kMaxMarkers);
  w.Begin("[AngleDependenceOfWidth]");
  for (long i = 1; i <= n; ++i) {
    for (const VbArray<double>* a :
         {&MarkerWidthParameter1, &MarkerWidthParameter2, &MarkerWidthParameter3, &MarkerWidthParameter4})
      w.Double(At(*a, i));
    if (EnableLimitSettingFlag)
      for (const VbArray<double>* a : LimitArrays) w.Double(At(*a, i));
  }
  w.End("[AngleDependenceOfWidth]");
}

void SaveAmorphousPeaksInFitting(ProjectWriter& w) {
  SaveFitPeaks(w, "[AmorphousPeaksInFitting]", std::max<long>(NAmorphousPeaks, 0), AmorphousPeakPositions,
               AmorphousPeakWidths, AmorphousPeakAreas, AmorphousPeakIncludeFlags);
}

// ---------------------------------------------------------------------------------------
// [Fitted]

namespace {

// The fourteen per-line limit arrays: lower and upper limit of the position, ALorentz,
// WLorentz, AGauss, WGauss, APseudoVoigt and the Gaussian fraction.
VbArray2<double>* const FitLimitMatrices[14] = {
    &PeakPositionLowerLimits, &PeakPositionUpperLimits, &ALorentzLowerLimits,     &ALorentzUpperLimits,
    &LorentzWidthLowerLimits, &LorentzWidthUpperLimits, &AGaussLowerLimits,       &AGaussUpperLimits,
    &GaussWidthLowerLimits,   &GaussWidthUpperLimits,   &APseudoVoigtLowerLimits, &APseudoVoigtUpperLimits,
    &GaussWeightLowerLimits,  &GaussWeightUpperLimits};

// The number of the memory that a fit target names ("Memory 1" .. "Memory 5"), or 0.
int MemoryTarget(const std::string& fitTo) {
  for (int m = 1; m <= kMemorySlots; ++m)
    if (fitTo == "Memory " + std::to_string(m)) return m;
  return 0;
}

// A fit target of a distribution of the channels, or a compare memory deleted since it was
// chosen (which names no memory).
bool IsFitTargetName(const std::string& fitTo) {
  for (const char* name : {"Gross", "Gross from Corrected", "Gross Above Average", "Maximal Values Along Rings",
                           "Merged", "Gross Integral", "Gross from Corrected Integral", "Net", "Net Above Average"})
    if (fitTo == name) return true;
  return fitTo == kDeletedMemory;
}

template <class T>
T At2T(const VbArray2<T>& a, long r, long c) {
  return a.IsAllocated() && r >= a.LBound(1) && r <= a.UBound(1) && c >= a.LBound(2) && c <= a.UBound(2) ? a(r, c)
                                                                                                          : T{};
}

// The ten per-line arrays of a marker that the fit fills.
struct LineArrays {
  VbArray<double>* d[7];
  VbArray<bool>* b[2];
};
LineArrays FitLines(MarkerRecord& r) {
  return {{&r.x0, &r.ALorentz, &r.WLorentz, &r.AGauss, &r.WGauss, &r.APseudoVoigt, &r.GaussFractionPV},
          {&r.IncludePeakFlag, &r.NeglectFlag}};
}

}  // namespace

FittedImage FittedImage::FromState(bool withLimits) {
  FittedImage m;
  m.FitValidFlag = qv::FitValidFlag;
  m.FitSpareValue1 = qv::FitSpareValue1;
  m.FitSpareValue2 = qv::FitSpareValue2;
  m.BestVertexIndex = qv::BestVertexIndex;
  m.FitCycleAtResize = qv::FitCycleAtResize;
  m.FitCycleCount = qv::FitCycleCount;
  m.NonPositiveAmplitudeFoundFlag = qv::NonPositiveAmplitudeFoundFlag;
  m.FitIncludePeakFlagsInitialised = qv::FitIncludePeakFlagsInitialised;
  m.ShowFitted = qv::ShowFitted;
  m.ShowDifferenceForFitted = qv::ShowDifferenceForFitted;
  m.ShowModelledFlag = qv::ShowModelledFlag;
  m.ShowDifferenceForModelledFlag = qv::ShowDifferenceForModelledFlag;
  m.ShowAmorphousOnBKG = qv::ShowAmorphousOnBKG;
  m.FitTo = qv::FitMeasuredTarget;
  m.FitToMemoryNumber = static_cast<int16_t>(MemoryTarget(m.FitTo));
  m.FitMeasuredArray = qv::FitMeasuredArray;
  m.FittedDistribution = qv::FittedDistribution;
  m.DifferenceForFitted = qv::DifferenceForFitted;
  m.AmorphousOnBKGCurve = qv::AmorphousOnBKGCurve;
  m.FitChannelArray = qv::FitChannelArray;
  m.ModelledDistribution = qv::ModelledDistribution;
  m.DifferenceForModelled = qv::DifferenceForModelled;
  m.NonPhaseModelPart = qv::NonPhaseModelPart;
  m.PartialModelledDistributions = qv::PartialModelledDistributions;
  m.NonPositiveAmplitudeFlag = qv::NonPositiveAmplitudeFlag;
  if (withLimits) {
    m.limitsRead = true;
    for (int k = 0; k < 14; ++k) m.Limits[k] = *FitLimitMatrices[k];
  }
  m.MeasuredArrayFilledFlag = qv::MeasuredArrayFilledFlag;
  m.ModelledDistributionExists = qv::ModelledDistributionExists;
  m.FitResultsExist = qv::FitResultsExist;
  return m;
}

void FittedImage::Install() const {
  qv::FitValidFlag = FitValidFlag;
  qv::FitSpareValue1 = FitSpareValue1;
  qv::FitSpareValue2 = FitSpareValue2;
  qv::BestVertexIndex = BestVertexIndex;
  qv::FitCycleAtResize = FitCycleAtResize;
  qv::FitCycleCount = FitCycleCount;
  qv::NonPositiveAmplitudeFoundFlag = NonPositiveAmplitudeFoundFlag;
  qv::FitIncludePeakFlagsInitialised = FitIncludePeakFlagsInitialised;
  qv::ShowFitted = ShowFitted;
  qv::ShowDifferenceForFitted = ShowDifferenceForFitted;
  qv::ShowModelledFlag = ShowModelledFlag;
  qv::ShowDifferenceForModelledFlag = ShowDifferenceForModelledFlag;
  qv::ShowAmorphousOnBKG = ShowAmorphousOnBKG;
  // The fit target in force is the options' (a choice made since the fit stays chosen); a
  // file whose options do not keep it has the one its fit was made to in force.
  if (setsFitTarget) {
    qv::FitTo = FitTo;
    qv::FitToMemoryNumber = FitToMemoryNumber;
  }
  qv::FitMeasuredArray = FitMeasuredArray;
  // The fit's measured data are those of the distribution the file names as its target.
  qv::FitMeasuredTarget = FitTo;
  qv::FittedDistribution = FittedDistribution;
  qv::DifferenceForFitted = DifferenceForFitted;
  qv::AmorphousOnBKGCurve = AmorphousOnBKGCurve;
  qv::FitChannelArray = FitChannelArray;
  qv::ModelledDistribution = ModelledDistribution;
  qv::DifferenceForModelled = DifferenceForModelled;
  qv::NonPhaseModelPart = NonPhaseModelPart;
  qv::PartialModelledDistributions = PartialModelledDistributions;
  qv::NonPositiveAmplitudeFlag = NonPositiveAmplitudeFlag;
  if (limitsRead)
    for (int k = 0; k < 14; ++k) {
      const VbArray2<double>& read = Limits[k];
      VbArray2<double>& a = *FitLimitMatrices[k];
      if (!limitsZeroBeyond || read.UBound(2) >= kLimitLines) {
        a = read;
        continue;
      }
      // The lines read, then zeros up to the whole table.
      a.ReDim(1, kLimitMarkers, 1, kLimitLines);
      std::copy(read.Data(), read.Data() + read.Rows() * read.Cols(), a.Data());
    }
  qv::MeasuredArrayFilledFlag = MeasuredArrayFilledFlag;
  qv::ModelledDistributionExists = ModelledDistributionExists;
  qv::FitResultsExist = FitResultsExist;
}

void SaveFitted(ProjectWriter& w) {
  const long n = std::clamp<int16_t>(NMarkers, 0, kMaxMarkers);
  // The block keeps the distribution the last fit measured, whatever target was chosen since.
  const std::string& target = FitMeasuredTarget;
  const int memory = MemoryTarget(target);
  w.Begin("[Fitted]");
  w.Bool(FitValidFlag);
  w.Double(FitSpareValue1);
  w.Double(FitSpareValue2);
  w.Int(BestVertexIndex);
  w.Int(FitCycleAtResize);
  w.Int(FitCycleCount);
  w.Bool(NonPositiveAmplitudeFoundFlag);
  w.Bool(FitIncludePeakFlagsInitialised);
  w.Bool(ShowFitted);
  w.Bool(ShowDifferenceForFitted);
  w.Bool(ShowModelledFlag);
  w.Bool(ShowDifferenceForModelledFlag);
  w.Bool(ShowAmorphousOnBKG);
  w.Text(target);
  if (memory > 0) w.Int(memory);
  // The fit measured the channels, a compare memory too (read at the channels' Q), whatever
  // number of points the memory holds.
  const long measured = Rdim;
  w.Int(measured);
  for (long i = 1; i <= measured; ++i) w.Double(At(FitMeasuredArray, i));
  for (long i = 1; i <= Rdim; ++i) {
    w.Single(At(ModelledDistribution, i));
    for (long j = 1; j <= n; ++j) w.Single(At2T(PartialModelledDistributions, j, i));
    w.Single(At(DifferenceForModelled, i));
    w.Double(At(FittedDistribution, i));
    w.Double(At(DifferenceForFitted, i));
    w.Double(At(AmorphousOnBKGCurve, i));
    w.Single(At(NonPhaseModelPart, i));
  }
  for (long j = 1; j <= n; ++j) {
    MarkerRecord& r = Markers[j];
    const LineArrays a = FitLines(r);
    const VbArray<bool> none;
    const VbArray<bool>& nonPositive = j <= NonPositiveAmplitudeFlag.UBound() ? NonPositiveAmplitudeFlag[j] : none;
    for (long k = 1; k <= r.DIndexMax; ++k) {
      for (auto* d : a.d) w.Double(At(*d, k));
      for (auto* b : a.b) w.Bool(At(*b, k));
      w.Bool(At(nonPositive, k));
    }
  }
  if (EnableLimitSettingFlag)
    for (long j = 1; j <= n; ++j)
      for (long k = 1; k <= Markers[j].DIndexMax; ++k)
        for (auto* limits : FitLimitMatrices) w.Double(At2T(*limits, j, k));
  w.Bool(MeasuredArrayFilledFlag);
  w.Bool(ModelledDistributionExists);
  for (long i = 1; i <= Rdim; ++i) w.Double(At(FitChannelArray, i));
  w.End("[Fitted]");
}

namespace {

template <class T>
void Grow(VbArray<T>& a, long n) {
  if (a.IsAllocated() && a.LBound() <= 1 && a.UBound() >= n) return;
  VbArray<T> grown(1, std::max<long>(n, 1));
  if (a.IsAllocated())
    for (long i = std::max<long>(1, a.LBound()); i <= std::min(n, a.UBound()); ++i) grown[i] = a[i];
  a = std::move(grown);
}

void DecodeFitted(BlockReader& b, FittedImage& m, MarkersImage& markers, int16_t rdim, bool limits) {
  const long n = markers.NMarkers;
  // The fit's values belong to the lines of the markers.
  if (n <= 0) b.Refuse("the fit results belong to markers, but no block [Markers] stands before [Fitted]");
  // The flags, the target and the measured values are written whole; the block may end
  // between the parts after them (a file of an older layout), and the project then opens
  // without the results of the fit, which are not whole, with a note.
  std::optional<BlockReader::CountedList> head;
  head.emplace(b, -1, "the flags, the target and the measured values of the fit", 0, BlockReader::kCountElsewhere);
  const auto endsBefore = [&b](const char* part) {
    if (!b.Ended() && !b.EndsHere()) return false;
    b.Finish();
    b.Cursor().Note(b.Where() + ":\r\nThe block ends before " + part +
                    "; the results of the last fit are not whole, and the project opens without them.");
    return true;
  };
  b.ReadBool(m.FitValidFlag);
  b.ReadChecked(m.FitSpareValue1, kReservedRule, "reserved value", 0);
  b.ReadChecked(m.FitSpareValue2, kReservedRule, "reserved value", 0);
  constexpr ValueRule kCyclesRule{0, 32767, "a number of cycles of the fit lies from 0 to 32767"};
  b.ReadChecked(m.BestVertexIndex, ValueRule{0, 32767, "a vertex of the fit is numbered from 1, 0 before the fit"},
                "best vertex of the fit", 0, "");
  b.ReadChecked(m.FitCycleAtResize, kCyclesRule, "cycle of the fit at its last resizing", 0, "");
  b.ReadChecked(m.FitCycleCount, kCyclesRule, "number of cycles of the fit", 0, "");
  b.ReadBool(m.NonPositiveAmplitudeFoundFlag);
  b.ReadBool(m.FitIncludePeakFlagsInitialised);
  b.ReadBool(m.ShowFitted);
  b.ReadBool(m.ShowDifferenceForFitted);
  b.ReadBool(m.ShowModelledFlag);
  b.ReadBool(m.ShowDifferenceForModelledFlag);
  b.ReadBool(m.ShowAmorphousOnBKG);
  const bool targetRead = b.ReadString(m.FitTo);
  if (targetRead) m.targetLine = b.Cursor().LineNumber();
  if (targetRead && MemoryTarget(m.FitTo) > 0) {
    // The memory of a fit target "Memory k" is memory k: the program sets the two together.
    const int k = MemoryTarget(m.FitTo);
    const std::string meaning = "the fit target \"" + m.FitTo + "\" is compare memory " + std::to_string(k);
    if (b.ReadChecked(m.FitToMemoryNumber, ValueRule{static_cast<double>(k), static_cast<double>(k), meaning.c_str()},
                      "compare memory of the fit target", k))
      m.memoryLine = b.Cursor().LineNumber();
  }
  int16_t measured = 0;
  const bool countRead = b.ReadInt16(measured);
  const size_t countLine = countRead ? b.Cursor().LineNumber() : 0;
  // A fit measures the channels of the distribution, a compare memory too (read at the
  // channels' Q). A file of an older layout counted a memory's values by the memory's points:
  // beyond the channels they were 0, and short of them the channels after the last are missing.
  const int memory = MemoryTarget(m.FitTo);
  if (memory == 0 && measured != rdim) {
    const size_t channels = b.Cursor().ChannelsLine();
    b.Refuse(ChannelCountMismatch(measured, rdim, "the measured values of a fit to a distribution are", channels), 0,
             {channels});
  }
  b.CheckCount(measured, 0, 32767, 1, "measured values");
  // The values of the channels, and nothing of the project in hand.
  m.FitMeasuredArray = VbArray<double>(1, std::max<long>(rdim, 1));
  {
    BlockReader::CountedList list(b, measured, "measured values");
    double beyond = 0;
    for (long i = 1; i <= measured; ++i)
      b.ReadChecked(i <= rdim ? m.FitMeasuredArray[i] : beyond, kIntensityRule, "measured value of a channel", 0);
  }
  if (memory > 0 && measured < rdim) {
    const std::string rdimText = std::to_string(rdim);
    b.Cursor().Note(b.Where(countLine) + ":\r\nThe last fit to compare memory " + std::to_string(memory) +
                    (measured == 0 ? " keeps no measured value for any of the " + rdimText +
                                         " channels (a file of an older layout): every channel holds 0"
                                   : " keeps measured values for channels 1 to " + std::to_string(measured) +
                                         " of the " + rdimText + " channels (a file of an older layout): the "
                                         "channels after " + std::to_string(measured) + " hold 0") +
                    " until the next fit measures them.");
  }
  head.reset();
  if (endsBefore("the fitted curves")) return;
  b.CheckCount(rdim, 0, 32767, n + 6, "channels of the fitted curves", BlockReader::kCountElsewhere);
  for (auto* a : {&m.ModelledDistribution, &m.DifferenceForModelled, &m.NonPhaseModelPart}) a->ReDim(1, rdim);
  for (auto* a : {&m.FittedDistribution, &m.DifferenceForFitted, &m.AmorphousOnBKGCurve}) a->ReDim(1, rdim);
  m.PartialModelledDistributions.ReDim(1, std::max<long>(n, 1), 1, rdim);
  {
    BlockReader::CountedList list(b, rdim, "channels of the fitted curves", n + 6, BlockReader::kCountElsewhere);
    for (long i = 1; i <= rdim; ++i) {
      b.ReadChecked(m.ModelledDistribution[i], kIntensityRule, "modelled value of a channel", 0);
      for (long j = 1; j <= n; ++j)
        b.ReadChecked(m.PartialModelledDistributions(j, i), kIntensityRule, "modelled value of a phase in a channel", 0);
      b.ReadChecked(m.DifferenceForModelled[i], kIntensityRule, "difference to the modelled value of a channel", 0);
      b.ReadChecked(m.FittedDistribution[i], kIntensityRule, "fitted value of a channel", 0);
      b.ReadChecked(m.DifferenceForFitted[i], kIntensityRule, "difference to the fitted value of a channel", 0);
      b.ReadChecked(m.AmorphousOnBKGCurve[i], kIntensityRule, "amorphous part of a channel", 0);
      b.ReadChecked(m.NonPhaseModelPart[i], kIntensityRule, "modelled value outside the phases in a channel", 0);
    }
  }
  if (m.NonPositiveAmplitudeFlag.UBound() < kMaxMarkers) m.NonPositiveAmplitudeFlag = VbArray<VbArray<bool>>(1, kMaxMarkers);
  // A block may end between its parts, not inside one.
  for (long j = 1; j <= n; ++j) {
    if (endsBefore(("the fitted lines of marker " + std::to_string(j)).c_str())) return;
    MarkerRecord& r = markers.Markers[j];
    const LineArrays a = FitLines(r);
    b.CheckCount(r.DIndexMax, 0, kMaxPeaks, 10, "fitted lines of marker " + std::to_string(j),
                 BlockReader::kCountElsewhere);
    for (auto* d : a.d) Grow(*d, r.DIndexMax);
    for (auto* f : a.b) Grow(*f, r.DIndexMax);
    VbArray<bool>& nonPositive = m.NonPositiveAmplitudeFlag[j];
    nonPositive = VbArray<bool>(1, std::max<long>(r.DIndexMax, 1));
    BlockReader::CountedList list(b, r.DIndexMax, "fitted lines of marker " + std::to_string(j), 10,
                                  BlockReader::kCountElsewhere);
    for (long k = 1; k <= r.DIndexMax; ++k) {
      // The position, the amplitudes and widths of the Lorentz, Gauss and pseudo-Voigt shapes,
      // the Gaussian fraction.
      static const std::pair<const ValueRule*, const char*> kLineValues[7] = {
          {&kLinePlaceRule, "position of a fitted line"}, {&kIntensityRule, "amplitude of a fitted line"},
          {&kPixelSizeRule, "width of a fitted line"},     {&kIntensityRule, "amplitude of a fitted line"},
          {&kPixelSizeRule, "width of a fitted line"},     {&kIntensityRule, "amplitude of a fitted line"},
          {&kFractionRule, "Gaussian fraction of a fitted line"}};
      for (size_t v = 0; v < 7; ++v) b.ReadChecked((*a.d[v])[k], *kLineValues[v].first, kLineValues[v].second, 0);
      for (auto* f : a.b) b.ReadBool((*f)[k]);
      b.ReadBool(nonPositive[k]);
    }
  }
  if (limits) {
    if (endsBefore("the limits of the fitted lines")) return;
    m.limitsRead = true;
    // Tables of another shape than the whole one start as zeros; they hold here only the
    // lines read, and get their whole shape as they are installed.
    for (auto& a : m.Limits)
      if (a.UBound(1) < kLimitMarkers || a.UBound(2) < kLimitLines) {
        a.ReDim(1, kLimitMarkers, 1, 0);
        m.limitsZeroBeyond = true;
      }
    for (long j = 1; j <= n; ++j) {
      const long lines = markers.Markers[j].DIndexMax;
      b.CheckCount(lines, 0, kLimitLines, 14, "line limits of marker " + std::to_string(j), BlockReader::kCountElsewhere);
      for (auto& a : m.Limits)
        if (a.UBound(2) < lines) a.ReDimPreserve(lines);
      BlockReader::CountedList list(b, lines, "line limits of marker " + std::to_string(j), 14,
                                    BlockReader::kCountElsewhere);
      for (long k = 1; k <= lines; ++k)
        for (auto& a : m.Limits) b.ReadChecked(a(j, k), kParameterRule, "limit of a fitted line", 0);
    }
  }
  if (endsBefore("the flags of the measured and modelled curves")) return;
  b.ReadBool(m.MeasuredArrayFilledFlag);
  b.ReadBool(m.ModelledDistributionExists);
  // A block that ends before the channels of the fitting interval leaves the fit results unset.
  if (endsBefore("the standard deviations of the fitted channels")) return;
  Grow(m.FitChannelArray, rdim);
  {
    BlockReader::CountedList list(b, rdim, "channels of the fitting interval", 1, BlockReader::kCountElsewhere);
    for (long i = 1; i <= rdim; ++i)
      b.ReadChecked(m.FitChannelArray[i], kDeviationRule, "standard deviation of a fitted channel", 1,
                    "1 (the channel weighted as one of standard deviation 1)");
  }
  m.FitResultsExist = true;
  b.Finish();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// [Memories]

MemoriesImage MemoriesImage::FromState() {
  MemoriesImage m;
  m.NCompareMemories = qv::NCompareMemories;
  m.NextCompareMemory = qv::NextCompareMemory;
  m.CompareMemoryFree = qv::CompareMemoryFree;
  m.ShowCompareMemories = qv::ShowCompareMemories;
  m.CopyFrom = qv::CopyFrom;
  m.CompareRdim = qv::CompareRdim;
  m.MemoryTitle = qv::MemoryTitle;
  m.MemoryName = qv::MemoryName;
  m.NPointsInMemory = qv::NPointsInMemory;
  m.MemoryMax = qv::MemoryMax;
  m.MemoryMin = qv::MemoryMin;
  m.MemoryProperties = qv::MemoryProperties;
  m.CompareX = qv::CompareX;
  m.CompareI = qv::CompareI;
  m.CompareSigma = qv::CompareSigma;
  return m;
}

void MemoriesImage::Install() const {
  qv::NCompareMemories = NCompareMemories;
  qv::NextCompareMemory = NextCompareMemory;
  qv::CompareMemoryFree = CompareMemoryFree;
  qv::ShowCompareMemories = ShowCompareMemories;
  qv::CopyFrom = CopyFrom;
  qv::CompareRdim = CompareRdim;
  qv::MemoryTitle = MemoryTitle;
  qv::MemoryName = MemoryName;
  qv::NPointsInMemory = NPointsInMemory;
  qv::MemoryMax = MemoryMax;
  qv::MemoryMin = MemoryMin;
  qv::MemoryProperties = MemoryProperties;
  qv::CompareX = CompareX;
  qv::CompareI = CompareI;
  qv::CompareSigma = CompareSigma;
  RefreshRautoMax();
}

namespace {

// Entry (p, m) of a point array, or 0 where it does not reach.
double At2(const VbArray2<double>& a, long p, long m) {
  return a.IsAllocated() && p >= a.LBound(1) && p <= a.UBound(1) && m >= a.LBound(2) && m <= a.UBound(2) ? a(p, m)
                                                                                                          : 0.0;
}

}  // namespace

void SaveMemories(ProjectWriter& w) {
  const int16_t n = std::clamp<int16_t>(NCompareMemories, 0, kMemorySlots);
  const auto points = [](long m) { return std::max<long>(NPointsInMemory[m], 0); };
  w.Begin("[Memories]");
  w.Int(kMemorySlots);
  w.Int(n);
  w.Int(NextCompareMemory);
  w.Bool(CompareMemoryFree);
  w.Bool(ShowCompareMemories);
  w.Text(CopyFrom);
  for (long m = 1; m <= n; ++m) {
    w.Text(MemoryTitle[m]);
    w.Int(points(m));
    w.Double(MemoryMax[m]);
    w.Double(MemoryMin[m]);
    for (long p = 1; p <= points(m); ++p) {
      w.Double(At2(CompareI, p, m));
      w.Double(At2(CompareX, p, m));
    }
  }
  for (long m = 1; m <= n; ++m) SavePropertiesOfACurve(w, MemoryProperties[m]);
  for (long m = 1; m <= n; ++m) w.Text(MemoryName[m]);
  for (long m = 1; m <= n; ++m)
    for (long p = 1; p <= points(m); ++p) w.Double(At2(CompareSigma, p, m));
  w.End("[Memories]");
}

namespace {

void DecodeMemories(BlockReader& b, MemoriesImage& m, int16_t rdim) {
  const size_t firstLine = b.Cursor().LineNumber();
  int16_t slots = kMemorySlots;
  b.ReadInt16(slots);
  std::optional<BlockReader::CountedList> memories;
  if (b.ReadInt16(m.NCompareMemories)) {
    m.countLine = b.Cursor().LineNumber();
    if (m.NCompareMemories < 0 || m.NCompareMemories > std::max(slots, kMemorySlots))
      b.Refuse("a number of memories from 0 to " + std::to_string(std::max(slots, kMemorySlots)) +
               " is expected here; the line holds " + b.Cursor().WholeText(m.NCompareMemories));
    // The memories the count announces, each whole.
    memories.emplace(b, m.NCompareMemories, "compare memories", 0, b.Cursor().LineNumber());
  }
  {
    // The memory the next copy goes to: one above those in use.
    const int16_t last = std::max(slots, kMemorySlots);
    const std::string meaning = "the next memory lies from 1 to " + std::to_string(last + 1);
    b.ReadChecked(m.NextCompareMemory, ValueRule{0, last + 1.0, meaning.c_str()}, "next memory to fill", 1, "");
  }
  b.ReadBool(m.CompareMemoryFree);
  if (b.Ended()) return;
  if (slots != kMemorySlots) {
    b.Cursor().Note(b.Where(b.Cursor().LineNumber() - 3) + ":\r\nThe project was written for " +
                    std::to_string(slots) + " compare memories; this program has " + std::to_string(kMemorySlots) +
                    ", and the memories are read into them.");
    if (m.NCompareMemories >= kMemorySlots) {
      m.NCompareMemories = kMemorySlots;
      m.NextCompareMemory = kMemorySlots + 1;
      m.CompareMemoryFree = false;
    }
  }
  if (m.NCompareMemories < 0 || m.NCompareMemories > kMemorySlots)
    b.Refuse("a number of memories from 0 to " + std::to_string(kMemorySlots) + " is expected here; the line holds " +
                 std::to_string(m.NCompareMemories),
             b.Cursor().LineNumber() - 2);
  b.ReadBool(m.ShowCompareMemories);
  b.ReadString(m.CopyFrom);
  if (b.Ended()) return;
  if (m.CompareRdim < 1) {
    if (rdim >= 1) {
      m.CompareRdim = rdim;
    } else {
      // The program writes the memories only after the distribution: a file without it is not
      // one of its projects, and opened without the memories it would not be the file.
      b.Refuse("the block [Memories] stands without a distribution ([Distributions] and [Gross]) before it, whose "
               "channels its memories are read with",
               firstLine);
    }
  }
  const int16_t n = m.NCompareMemories;
  m.CompareI.ReDim(1, m.CompareRdim, 1, std::max<int16_t>(n, 1));
  m.CompareX.ReDim(1, m.CompareRdim, 1, std::max<int16_t>(n, 1));
  m.CompareSigma.ReDim(1, m.CompareRdim, 1, std::max<int16_t>(n, 1));
  for (long k = 1; k <= n; ++k) {
    b.ReadString(m.MemoryTitle[k]);
    int16_t points = 0;
    if (!b.ReadInt16(points)) return;
    if (points > m.CompareRdim) {
      // Weighed against the count of the distributions, in another block: both lines named.
      const size_t distributions = b.Cursor().DistributionsLine();
      b.Cursor().Note(b.Where({0, distributions}) + ":\r\nMemory " + std::to_string(k) + " holds " +
                      std::to_string(points) + " points, more than the " + ChannelsText(m.CompareRdim) +
                      " of the distributions ([Distributions]" +
                      (distributions > 0 ? ", line " + std::to_string(distributions) : std::string()) +
                      "). The project opens without memory " +
                      std::to_string(k) + " and the memories after it.");
      // The memories that were not read hold no points.
      for (long j = k; j <= kMemorySlots; ++j) m.NPointsInMemory[j] = 0;
      m.NCompareMemories = static_cast<int16_t>(k - 1);
      m.NextCompareMemory = static_cast<int16_t>(m.NextCompareMemory - (n - m.NCompareMemories));
      if (m.NCompareMemories == 0) m.ShowCompareMemories = false;
      m.CompareMemoryFree = m.NCompareMemories < kMemorySlots;
      b.PassOverRest();
      return;
    }
    b.CheckCount(points, 0, 32767, 2, "points of memory " + std::to_string(k));
    m.NPointsInMemory[k] = points;
    if (k < static_cast<long>(m.pointsLine.size())) m.pointsLine[static_cast<size_t>(k)] = b.Cursor().LineNumber();
    b.ReadChecked(m.MemoryMax[k], kIntensityRule, "largest value of a memory", 0);
    b.ReadChecked(m.MemoryMin[k], kIntensityRule, "smallest value of a memory", 0);
    // A block that ends here holds none of the points its count announces: the list refuses it.
    BlockReader::CountedList list(b, points, "points of memory " + std::to_string(k), 2);
    for (long p = 1; p <= points; ++p) {
      b.ReadChecked(m.CompareI(p, k), kIntensityRule, "value of a point of a memory", 0);
      b.ReadChecked(m.CompareX(p, k), kQRule, "scattering vector Q of a point of a memory (1/nm)", 0);
    }
    memories->Entry();
  }
  memories.reset();
  for (long k = 1; k <= n; ++k)
    if (!ReadNested(b, "[PropertiesOfACurve]", "DecodePropertiesOfACurve",
                    [&](BlockReader& nested) { DecodePropertiesOfACurve(nested, m.MemoryProperties[k]); }))
      return;
  for (long k = 1; k <= n; ++k) b.ReadString(m.MemoryName[k]);
  for (long k = 1; k <= n && !b.Ended() && !b.EndsHere(); ++k) {
    BlockReader::CountedList list(b, m.NPointsInMemory[k], "standard deviations of memory " + std::to_string(k), 1,
                                  BlockReader::kCountElsewhere);
    for (long p = 1; p <= m.NPointsInMemory[k]; ++p)
      b.ReadChecked(m.CompareSigma(p, k), kDeviationRule, "standard deviation of a point of a memory", 0);
  }
  b.Finish();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// [DSMemories]

DSMemoriesImage DSMemoriesImage::FromState() {
  DSMemoriesImage m;
  m.RNull = qv::RNull;
  m.RoNull = qv::RoNull;
  m.R = DSMemoryR;
  m.Values = DSMemoryValues;
  m.Names = DSMemoryNames;
  m.Descriptions = DSMemoryDescriptions;
  m.Titles = DSMemoryTitle;
  m.Used = DSMemoryUsed;
  m.RStep = DSMemoryRStep;
  m.MinValue = DSMemoryXValue;
  m.MaxValue = DSMemoryYValue;
  m.SourceMemory = DSSourceMemory;
  m.LinearStartMemory = DSLinearStartMemory;
  m.PairCorrelationMemory = DSPairCorrelationMemory;
  m.RDFMemory = DSRDFMemory;
  m.wGaussPar = qv::wGaussPar;
  return m;
}

void DSMemoriesImage::Install() const {
  DSMemoriesExist = true;
  qv::RNull = RNull;
  qv::RoNull = RoNull;
  DSMemoryR = R;
  DSMemoryValues = Values;
  DSMemoryNames = Names;
  DSMemoryDescriptions = Descriptions;
  DSMemoryTitle = Titles;
  DSMemoryUsed = Used;
  DSMemoryRStep = RStep;
  DSMemoryXValue = MinValue;
  DSMemoryYValue = MaxValue;
  DSSourceMemory = SourceMemory;
  DSLinearStartMemory = LinearStartMemory;
  DSPairCorrelationMemory = PairCorrelationMemory;
  DSRDFMemory = RDFMemory;
  qv::wGaussPar = wGaussPar;
  if (!showWindow) return;
  const auto& chart = DirectSpaceChart;
  if (chart.SetDSShow)
    for (int j = 1; j <= kDSMemories; ++j) chart.SetDSShow(j, DSMemoryUsed[j]);
  if (chart.ShowDSChart) chart.ShowDSChart();
  if (chart.FillDSTomb) chart.FillDSTomb();
  if (chart.ShowDSTomb) chart.ShowDSTomb();
}

void SaveDSMemories(ProjectWriter& w) {
  w.Begin("[DSMemories]");
  w.Double(RNull);
  w.Double(RoNull);
  for (long p = 1; p <= kDSPoints; ++p)
    for (long j = 1; j <= kDSMemories; ++j)
      w.Line(ItemDouble(At2(DSMemoryR, p, j)) + "," + ItemDouble(At2(DSMemoryValues, p, j)));
  for (long j = 1; j <= kDSMemories; ++j)
    w.Line(ItemText(At(DSMemoryNames, j)) + "," + ItemText(At(DSMemoryDescriptions, j)) + "," +
           ItemBool(At(DSMemoryUsed, j)) + "," + ItemDouble(At(DSMemoryRStep, j)) + "," +
           ItemDouble(At(DSMemoryXValue, j)) + "," + ItemDouble(At(DSMemoryYValue, j)) + "," +
           ItemText(At(DSMemoryTitle, j)));
  w.Line(std::to_string(DSSourceMemory) + "," + std::to_string(DSLinearStartMemory) + "," +
         std::to_string(DSPairCorrelationMemory) + "," + std::to_string(DSRDFMemory) + "," + ItemDouble(wGaussPar));
  w.End("[DSMemories]");
}

namespace {

// The density divides g(r) and scales the RDF: one that no matter has (a word, not finite, 0
// or below, or absurdly large) is not taken, and the project opens with the density the
// analysis starts with; the memories, computed with whatever density, are kept as they are.
void ReadAtomDensity(BlockReader& b, double& density) {
  std::optional<double> v;
  std::string text;
  if (!b.ReadNumberIfAny(v, text)) return;
  if (v && AtomDensityInRange(*v)) {
    density = *v;
    return;
  }
  density = kDefaultAtomDensity;
  const std::string value = v ? text + " atom/nm3" : NoNumberText(text);
  b.Cursor().Note(b.Cursor().Where(b.Keyword()) + ":\r\nThe atomic density of the direct-space memories is " + value +
                  ", and it is not taken: " + AtomDensityRangeText() + ". The project opens with " +
                  NumText(kDefaultAtomDensity) +
                  " atom/nm3 in its place; enter the density of the sample with \"Linear Start ...\" in the "
                  "direct-space window before the linear start, g(r) or the RDF.");
}

void DecodeDSMemories(BlockReader& b, DSMemoriesImage& m) {
  b.ReadChecked(m.RNull, ValueRule{kSmallestAbove0, 1e6, "a distance lies above 0 and at most 1E+6 nm"},
                "smallest atomic distance of the linear start (nm)", 0.1);
  ReadAtomDensity(b, m.RoNull);
  if (b.Ended()) return;
  if (m.R.UBound(1) < kDSPoints || m.R.UBound(2) < kDSMemories) m.R.ReDim(1, kDSPoints, 1, kDSMemories);
  if (m.Values.UBound(1) < kDSPoints || m.Values.UBound(2) < kDSMemories)
    m.Values.ReDim(1, kDSPoints, 1, kDSMemories);
  for (auto* a : {&m.Names, &m.Descriptions, &m.Titles})
    if (a->UBound() < kDSMemories) a->ReDim(1, kDSMemories);
  if (m.Used.UBound() < kDSMemories) m.Used.ReDim(1, kDSMemories);
  for (auto* a : {&m.RStep, &m.MinValue, &m.MaxValue})
    if (a->UBound() < kDSMemories) a->ReDim(1, kDSMemories);
  if (b.EndsHere()) return b.Finish();
  {
    // The table of every memory's points is written whole.
    BlockReader::CountedList table(b, kDSPoints * kDSMemories,
                                   "lines of the table of " + std::to_string(kDSPoints) + " points of the " +
                                       std::to_string(kDSMemories) + " direct-space memories",
                                   1, BlockReader::kCountElsewhere);
    for (long p = 1; p <= kDSPoints; ++p)
      for (long j = 1; j <= kDSMemories; ++j) {
        b.ReadChecked(m.R(p, j), ValueRule{0, 1e6, "a distance r lies from 0 to 1E+6 nm"}, "distance r of a point", 0);
        b.Several();
        b.ReadChecked(m.Values(p, j), kIntensityRule, "value of a point", 0);
        b.EndOfLine();
      }
  }
  // A line of seven items a memory.
  for (long j = 1; j <= kDSMemories && !b.Ended(); ++j) {
    b.ReadString(m.Names[j]);
    b.Several();
    b.ReadString(m.Descriptions[j]);
    b.ReadBool(m.Used[j]);
    b.ReadChecked(m.RStep[j], ValueRule{0, 1e6, "an r step lies from 0 (not given) to 1E+6 nm"},
                  "r step of direct-space memory " + std::to_string(j) + " (nm)", 0, "0 (not given)");
    b.ReadChecked(m.MinValue[j], kIntensityRule, "smallest value of direct-space memory " + std::to_string(j), 0);
    b.ReadChecked(m.MaxValue[j], kIntensityRule, "largest value of direct-space memory " + std::to_string(j), 0);
    b.ReadString(m.Titles[j]);
    b.EndOfLine();
  }
  constexpr ValueRule kMemory{0, kDSMemories, "it names one of the direct-space memories 1 to 6, or none (0)"};
  // The memories and the width on one line.
  b.ReadChecked(m.SourceMemory, kMemory, "memory of the source", 0, "0 (none)");
  b.Several();
  b.ReadChecked(m.LinearStartMemory, kMemory, "memory of the linear start", 0, "0 (none)");
  b.ReadChecked(m.PairCorrelationMemory, kMemory, "memory of g(r)", 0, "0 (none)");
  b.ReadChecked(m.RDFMemory, kMemory, "memory of the RDF", 0, "0 (none)");
  b.ReadChecked(m.wGaussPar, ValueRule{kSmallestAbove0, 1e6, "a width lies above 0 and at most 1E+6 nm"},
                "Gauss width of the modelled RDF", 0.04);
  if (b.Ended()) return;
  b.EndOfLine();
  m.showWindow = true;
  b.Finish();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// [QiQ], [f], [BaseLine], [DirectBeamCorrection], [StructureFactor], [QiQPrime]

PairCurvesImage PairCurvesImage::FromState() {
  PairCurvesImage m;
  m.QiQ = {QiQCurve, QiQProperties};
  m.BaseLine = {BaseLineCurve, BaseLineProperties};
  m.DirectBeam = {DirectBeamCorrectionCurve, DirectBeamCorrectionProperties};
  m.StructureFactor = {StructureFactorCurve, StructureFactorProperties};
  m.QiQPrime = {QiQPrimeCurve, QiQPrimeProperties};
  m.QiQSource = qv::QiQSource;
  m.QiQMadeOf = qv::QiQMadeOf;
  m.QiQWindowFlag = qv::QiQWindowFlag;
  m.QiQModeFlag = qv::QiQModeFlag;
  m.InterferenceFunction = qv::InterferenceFunction;
  m.WindowLeftChannel = qv::WindowLeftChannel;
  m.WindowRightChannel = qv::WindowRightChannel;
  m.DecayLengthLeft = qv::DecayLengthLeft;
  m.DecayLengthRight = qv::DecayLengthRight;
  m.fMeanSq = qv::fMeanSq;
  m.fSqMean = qv::fSqMean;
  m.fCurvesMin = qv::fCurvesMin;
  m.fCurvesMax = qv::fCurvesMax;
  m.fExistFlag = qv::fExistFlag;
  m.ShowfFlag = qv::ShowfFlag;
  m.FAvSqProperties = qv::FAvSqProperties;
  m.FSqAvProperties = qv::FSqAvProperties;
  m.StructureUsedforf = fStructure;
  m.BaseLineModeFlag = qv::BaseLineModeFlag;
  m.DirectBeamCorrectionModeFlag = qv::DirectBeamCorrectionModeFlag;
  m.DirectBeamCorrectionLastChannel = qv::DirectBeamCorrectionLastChannel;
  return m;
}

namespace {

// The channels of a curve the file does not hold keep the shape the new distribution gave
// them (every channel 0), as after an integration: they are not emptied.
void PutValues(VbArray<double>& to, const VbArray<double>& from) {
  if (from.IsAllocated()) to = from;
}
void PutCurve(DistributionCurve& to, const DistributionCurve& from) {
  VbArray<double> values = std::move(to.Values);
  to = from;
  to.Values = std::move(values);
  PutValues(to.Values, from.Values);
}

}  // namespace

void PairCurvesImage::Install() const {
  PutCurve(QiQCurve, QiQ.curve);
  QiQProperties = QiQ.properties;
  PutCurve(BaseLineCurve, BaseLine.curve);
  BaseLineProperties = BaseLine.properties;
  PutCurve(DirectBeamCorrectionCurve, DirectBeam.curve);
  DirectBeamCorrectionProperties = DirectBeam.properties;
  PutCurve(StructureFactorCurve, StructureFactor.curve);
  StructureFactorProperties = StructureFactor.properties;
  PutCurve(QiQPrimeCurve, QiQPrime.curve);
  QiQPrimeProperties = QiQPrime.properties;
  // The source chosen for Q*i(Q) stands in [ControlOptions] too: a file with curves of the
  // road but without [QiQ] leaves it as that block set it.
  if (qiqRead) qv::QiQSource = QiQSource;
  qv::QiQMadeOf = QiQMadeOf;
  qv::QiQWindowFlag = QiQWindowFlag;
  qv::QiQModeFlag = QiQModeFlag;
  PutValues(qv::InterferenceFunction, InterferenceFunction);
  qv::WindowLeftChannel = WindowLeftChannel;
  qv::WindowRightChannel = WindowRightChannel;
  // The file does not hold the start of a polynomial fitted to Q*i(Q): it is where the
  // calculation of Q*i(Q) put it, the channel of Q = 15 1/nm.
  if (QiQ.curve.Present) PolyLeftBoundary = DefaultWindowLeftChannel();
  qv::DecayLengthLeft = DecayLengthLeft;
  qv::DecayLengthRight = DecayLengthRight;
  PutValues(qv::fMeanSq, fMeanSq);
  PutValues(qv::fSqMean, fSqMean);
  qv::fCurvesMin = fCurvesMin;
  qv::fCurvesMax = fCurvesMax;
  qv::fExistFlag = fExistFlag;
  qv::ShowfFlag = ShowfFlag;
  qv::FAvSqProperties = FAvSqProperties;
  qv::FSqAvProperties = FSqAvProperties;
  fStructure = StructureUsedforf;
  if (fStructureRead) CurrentStructure = StructureUsedforf;
  qv::BaseLineModeFlag = BaseLineModeFlag;
  qv::DirectBeamCorrectionModeFlag = DirectBeamCorrectionModeFlag;
  qv::DirectBeamCorrectionLastChannel = DirectBeamCorrectionLastChannel;
}

namespace {

// The smallest and the largest value of a curve: Q i(Q) and Q i'(Q) hold them the other
// way round.
struct Extremes {
  double& min;
  double& max;
};
Extremes ExtremesOf(DistributionCurve& c, bool maxFirst) {
  return maxFirst ? Extremes{c.Extreme2, c.Extreme1} : Extremes{c.Extreme1, c.Extreme2};
}

void SaveValues(ProjectWriter& w, const VbArray<double>& values) {
  w.Int(Rdim);
  for (long i = 1; i <= Rdim; ++i) w.Double(At(values, i));
}

void SaveCurveSection(ProjectWriter& w, const DistributionCurve& c, const PropertiesOfACurve& p, bool maxFirst) {
  SaveValues(w, c.Values);
  w.Double(maxFirst ? c.Extreme2 : c.Extreme1);
  w.Double(maxFirst ? c.Extreme1 : c.Extreme2);
  w.Bool(c.Shown);
  SavePropertiesOfACurve(w, p);
}

}  // namespace

void SaveQiQ(ProjectWriter& w) {
  w.Begin("[QiQ]");
  w.Text(QiQSource);
  w.Bool(QiQWindowFlag);
  w.Bool(QiQModeFlag);
  SaveCurveSection(w, QiQCurve, QiQProperties, true);
  SaveValues(w, InterferenceFunction);
  w.Int(WindowLeftChannel);
  w.Int(WindowRightChannel);
  w.Int(std::lround(DecayLengthLeft));
  w.Int(std::lround(DecayLengthRight));
  // What Q*i(Q) is made of, after every item of older writers: their readers pass over it.
  w.Text(QiQMadeOf.Source);
  w.Int(QiQMadeOf.First);
  w.Int(QiQMadeOf.Last);
  w.End("[QiQ]");
}

void Savef(ProjectWriter& w) {
  w.Begin("[f]");
  SaveValues(w, fMeanSq);
  w.Double(fCurvesMin);
  w.Double(fCurvesMax);
  w.Bool(ShowfFlag);
  SavePropertiesOfACurve(w, FAvSqProperties);
  SaveValues(w, fSqMean);
  SavePropertiesOfACurve(w, FSqAvProperties);
  SaveStructureBlock(w, fStructure);
  w.End("[f]");
}

void SaveBaseLine(ProjectWriter& w) {
  w.Begin("[BaseLine]");
  w.Bool(BaseLineModeFlag);
  SaveCurveSection(w, BaseLineCurve, BaseLineProperties, false);
  w.End("[BaseLine]");
}

void SaveDirectBeamCorrection(ProjectWriter& w) {
  w.Begin("[DirectBeamCorrection]");
  w.Bool(DirectBeamCorrectionModeFlag);
  SaveCurveSection(w, DirectBeamCorrectionCurve, DirectBeamCorrectionProperties, false);
  w.Int(DirectBeamCorrectionLastChannel);
  w.End("[DirectBeamCorrection]");
}

void SaveStructFactor(ProjectWriter& w) {
  w.Begin("[StructureFactor]");
  SaveCurveSection(w, StructureFactorCurve, StructureFactorProperties, false);
  w.End("[StructureFactor]");
}

void SaveQiQPrime(ProjectWriter& w) {
  w.Begin("[QiQPrime]");
  SaveCurveSection(w, QiQPrimeCurve, QiQPrimeProperties, true);
  w.End("[QiQPrime]");
}

namespace {

// A channel of the distribution (`rdim` channels), or 0 where none is set; one not taken opens
// as 0 with a note. A channel past the last is wrong only against the count of the
// distribution, which stands in another block ([Gross]): the note names that line too.
void ReadChannelOfTheDistribution(BlockReader& b, int16_t& v, int16_t rdim, const std::string& what) {
  const size_t channels = b.Cursor().ChannelsLine();
  const std::string meaning = "it is a channel of the distribution, from 1 to " + std::to_string(rdim) +
                              (channels > 0 ? " (the count on line " + std::to_string(channels) + ")" : std::string()) +
                              ", or 0 where none is set";
  const ValueRule rule{0, static_cast<double>(rdim), meaning.c_str()};
  int16_t w = 0;
  if (!b.ReadInt16(w)) return;
  if (w >= 0 && w <= rdim) {
    v = w;
    return;
  }
  v = 0;
  b.Noted(meaning + "0", what, std::to_string(w), rule, "0 (not set)",
          w > rdim ? std::vector<size_t>{b.Cursor().LineNumber(), channels} : std::vector<size_t>{0});
}

// How a count other than Rdim ends its block.
enum class Mismatch { SkipAndGoOn, SkipAndStop };

// The count of a section; false when the block ended or the count differs from Rdim (then
// the block has been passed over with a note, or refused).
bool ReadSectionCount(BlockReader& b, int16_t rdim, Mismatch mismatch, bool* passedOver = nullptr) {
  int16_t count = 0;
  if (!b.ReadInt16(count)) return false;
  if (count == rdim) {
    b.CheckCount(count, 0, 32767, 1, "channels");
    return true;
  }
  const size_t channels = b.Cursor().ChannelsLine();
  const std::string cause = ChannelCountMismatch(count, rdim, "a curve has", channels);
  if (mismatch == Mismatch::SkipAndStop) b.Refuse(cause, 0, {channels});
  // The block is passed over whole: the note says what goes with it.
  const std::string without = b.Keyword() == "[f]"          ? "the amplitudes <f>^2 and <f^2> and their structure"
                              : b.Keyword() == "[BaseLine]" ? "the base line and its mode"
                                                            : "this curve";
  b.Cursor().Note(b.Where({0, channels}) + ":\r\n" + Sentence(cause) + ". The project opens without " + without + ".");
  b.PassOverRest();
  if (passedOver) *passedOver = true;
  return false;
}

// Values 1..Rdim into an array that is first sized (a first section) or must hold them.
void ReadValues(BlockReader& b, VbArray<double>& values, int16_t rdim, bool fresh) {
  if (fresh) values.ReDim(1, rdim);
  else if (rdim >= 1 && (values.UBound() < rdim || values.LBound() > 1))
    b.Refuse("the block holds more channels than the curve it belongs to");
  BlockReader::CountedList list(b, rdim, "channel values");
  list.Confirmed();
  for (long i = 1; i <= rdim; ++i) b.ReadChecked(values[i], kIntensityRule, "value of a channel", 0);
}

bool ReadProperties(BlockReader& b, PropertiesOfACurve& p) {
  return ReadNested(b, "[PropertiesOfACurve]", "DecodePropertiesOfACurve",
                    [&](BlockReader& nested) { DecodePropertiesOfACurve(nested, p); });
}

// What a block holds after the values of its first curve, written whole: a block that ends
// inside it is refused naming its first line, as it would open with the curve present and
// the values after the cut 0 (or those of the project before).
using WholePart = std::optional<BlockReader::CountedList>;

// A first section with extremes, shown flag and drawing record; false when the block has ended
// (`passedOver` set where a count of other channels passed it over). From its values on, the
// section is written whole (`whole` holds the part, named by `what`); where the drawing record
// is the last of the block (`recordLast`), the end line may stand in its place (a file from
// before the records were kept).
bool ReadCurveSection(BlockReader& b, PairCurveImage& c, int16_t rdim, bool maxFirst, Mismatch mismatch,
                      WholePart& whole, const std::string& what, bool recordLast, bool* passedOver = nullptr) {
  if (!ReadSectionCount(b, rdim, mismatch, passedOver)) return false;
  c.curve.Present = true;
  ReadValues(b, c.curve.Values, rdim, true);
  whole.emplace(b, -1, what, 0, BlockReader::kCountElsewhere);
  const Extremes e = ExtremesOf(c.curve, maxFirst);
  b.ReadChecked(e.min, kIntensityRule, "smallest value of the curve", 0);
  b.ReadChecked(e.max, kIntensityRule, "largest value of the curve", 0);
  b.ReadBool(c.curve.Shown);
  if (recordLast) whole.reset();
  if (b.Ended()) return false;
  return ReadProperties(b, c.properties);
}

void DecodePairCurve(const std::string& keyword, BlockReader& b, PairCurvesImage& m, int16_t rdim) {
  WholePart whole;
  if (keyword == "[QiQ]") {
    m.qiqRead = b.ReadString(m.QiQSource);
    if (m.qiqRead) m.qiqSourceLine = b.Cursor().LineNumber();
    b.ReadBool(m.QiQWindowFlag);
    b.ReadBool(m.QiQModeFlag);
    if (b.Ended() ||
        !ReadCurveSection(b, m.QiQ, rdim, true, Mismatch::SkipAndStop, whole,
                          "the extremes, display and interference function of Q*i(Q) and its window", false))
      return;
    if (!ReadSectionCount(b, rdim, Mismatch::SkipAndStop)) return;
    ReadValues(b, m.InterferenceFunction, rdim, true);
    ReadChannelOfTheDistribution(b, m.WindowLeftChannel, rdim, "left channel of the window of Q*i(Q)");
    ReadChannelOfTheDistribution(b, m.WindowRightChannel, rdim, "right channel of the window of Q*i(Q)");
    // A decay length is a whole number of channels from 1 on, as its box takes it: the
    // window's weights divide by it. One not taken gives way to the 10 channels a window
    // starts with.
    constexpr ValueRule kDecay{1, 32767, "a decay length lies from 1 to 32767 channels"};
    int16_t decay = 0;
    if (b.ReadChecked(decay, kDecay, "decay length of the window's left side", 10, "10 channels"))
      m.DecayLengthLeft = decay;
    if (b.ReadChecked(decay, kDecay, "decay length of the window's right side", 10, "10 channels")) {
      m.DecayLengthRight = decay;
      // What Q*i(Q) is made of; a file of an older writer holds none of it: its Q*i(Q) was
      // made of the source it names and taken over every channel. Where it stands, it stands
      // whole.
      whole.reset();
      m.QiQMadeOf = {m.QiQSource, 1, rdim};
      if (!b.Ended() && !b.EndsHere()) whole.emplace(b, -1, "what Q*i(Q) is made of", 0, BlockReader::kCountElsewhere);
      if (b.ReadString(m.QiQMadeOf.Source)) {
        m.madeOfLine = b.Cursor().LineNumber();
        constexpr ValueRule kFirst{1, kLongestDistribution, "it is a channel of the distribution"};
        constexpr ValueRule kLast{0, kLongestDistribution,
                                  "it is a channel of the distribution, or 0 where none is recorded"};
        b.ReadChecked(m.QiQMadeOf.First, kFirst, "first channel that holds data of Q*i(Q)", 1);
        b.ReadChecked(m.QiQMadeOf.Last, kLast, "last channel that holds data of Q*i(Q)", 0, "0 (every channel)");
      }
    }
  } else if (keyword == "[f]") {
    if (!ReadSectionCount(b, rdim, Mismatch::SkipAndGoOn)) return;
    // The two curves and their structure go together: a second curve of other channels than
    // the distribution's passes the block over as a first one does, with nothing of it taken.
    const PairCurvesImage before = m;
    m.fExistFlag = true;
    ReadValues(b, m.fMeanSq, rdim, true);
    whole.emplace(b, -1, "the extremes and display of <f>^2, the values and display of <f^2> and their structure", 0,
                  BlockReader::kCountElsewhere);
    b.ReadChecked(m.fCurvesMin, kIntensityRule, "smallest value of the curves", 0);
    b.ReadChecked(m.fCurvesMax, kIntensityRule, "largest value of the curves", 0);
    b.ReadBool(m.ShowfFlag);
    if (b.Ended() || !ReadProperties(b, m.FAvSqProperties)) return;
    if (!ReadSectionCount(b, rdim, Mismatch::SkipAndGoOn)) {
      m = before;
      return;
    }
    ReadValues(b, m.fSqMean, rdim, true);
    if (b.Ended() || !ReadProperties(b, m.FSqAvProperties)) return;
    if (!ReadNested(b, "[Structure]", "DecodeStructure",
                    [&](BlockReader& nested) { DecodeStructure(nested, m.StructureUsedforf); }))
      return;
    m.fStructureRead = true;
  } else if (keyword == "[BaseLine]") {
    // The mode and the curve go together: a curve of other channels than the distribution's
    // passes the block over whole, its mode not taken either.
    const bool modeBefore = m.BaseLineModeFlag;
    b.ReadBool(m.BaseLineModeFlag);
    bool passedOver = false;
    if (b.Ended() || !ReadCurveSection(b, m.BaseLine, rdim, false, Mismatch::SkipAndGoOn, whole,
                                       "the extremes and display of the base line", true, &passedOver)) {
      if (passedOver) m.BaseLineModeFlag = modeBefore;
      return;
    }
  } else if (keyword == "[DirectBeamCorrection]") {
    b.ReadBool(m.DirectBeamCorrectionModeFlag);
    if (b.Ended() || !ReadCurveSection(b, m.DirectBeam, rdim, false, Mismatch::SkipAndStop, whole,
                                       "the extremes, display and last channel of the direct-beam correction", false))
      return;
    ReadChannelOfTheDistribution(b, m.DirectBeamCorrectionLastChannel, rdim,
                                 "last channel of the direct-beam correction");
  } else if (keyword == "[StructureFactor]") {
    if (!ReadCurveSection(b, m.StructureFactor, rdim, false, Mismatch::SkipAndStop, whole,
                          "the extremes and display of the structure factor", true))
      return;
  } else {
    if (!ReadCurveSection(b, m.QiQPrime, rdim, true, Mismatch::SkipAndStop, whole,
                          "the extremes and display of Q*i'(Q)", true))
      return;
  }
  whole.reset();
  b.Finish();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// [KikuchiList]

std::string KikuchiListLine(int n, const KikuchiPair& p) {
  return "Line " + std::to_string(n) + ":  d = " + FormatNumber(p.d, "###0.000") + "     g = [" +
         FormatNumber(p.gX, "#####0.0") + "   " + FormatNumber(p.gY, "#####0.0") + "]   (X,Y): (" +
         FormatNumber(p.BandX, "####0.0") + "  " + FormatNumber(p.BandY, "####0.0") + "]";
}

void KikuchiListImage::Install() const {
  // The window is loaded first: its load starts an empty list.
  if (KikuchiWindow.Show) KikuchiWindow.Show();
  KikuchiList = list;
  if (!complete) return;
  KikuchiListLines.clear();
  SelectedKikuchiSolution = 0;
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  if (KikuchiWindow.ResetKLLabels) KikuchiWindow.ResetKLLabels();
  for (int n = 1; n <= 3; ++n) KikuchiListLines.push_back(KikuchiListLine(n, list.Pairs[n - 1]));
  if (KikuchiWindow.FillList) KikuchiWindow.FillList();
}

namespace {

std::string Pair(float x, float y) { return ItemSingle(x) + "," + ItemSingle(y); }

}  // namespace

void SaveKikuchiList(ProjectWriter& w) {
  const KikuchiListRecord& k = KikuchiList;
  w.Begin("[KikuchiList]");
  w.Text(k.PatternFile);
  w.Int(k.NKikuchiLines);
  w.Line(Pair(k.BeamX, k.BeamY));
  w.Bool(k.IsClockwise);
  w.Single(k.PhotoAngularRange);
  w.Single(k.Reserved[0]);
  w.Single(k.Reserved[1]);
  for (const KikuchiPair& p : k.Pairs) {
    w.Line(Pair(p.BandX, p.BandY));
    w.Line(Pair(p.FootX, p.FootY));
    w.Line(Pair(p.gX, p.gY));
    w.Single(p.d);
    w.Bool(p.DefiniteSense);
    w.Single(p.PlaneAngle);
    w.Line(Pair(p.ZoneX, p.ZoneY));
    w.Line(Pair(p.TraceX, p.TraceY));
    w.Single(p.ZoneAngle);
    w.Single(p.BeamPlaneAngle);
    w.Single(p.BeamZoneAngle);
    w.Line(Pair(p.AngTEMXTrace, p.AngTEMYTrace));
  }
  w.End("[KikuchiList]");
}

namespace {

void DecodeKikuchiList(BlockReader& b, KikuchiListImage& m) {
  KikuchiListRecord& k = m.list;
  b.ReadString(k.PatternFile);
  // The counter says how many of the three pairs after it are marked (1: none, 4: all three).
  // The pairs are listed and saved whatever it says: another counter put in place of one that
  // names no state of the list would say the list holds other pairs than those it shows, so
  // the file is refused at its line.
  if (b.ReadInt16(k.NKikuchiLines) && (k.NKikuchiLines < 1 || k.NKikuchiLines > 4))
    b.Refuse("the number of the next line pair is " + std::to_string(k.NKikuchiLines) +
             ", which it cannot be: it lies between 1 and 4 (1: no pair marked, 4: all three)");
  b.ReadChecked(k.BeamX, kPixelRule, "beam position X", 0, "0 (not marked)") && (b.Several(), true) &&
      b.ReadChecked(k.BeamY, kPixelRule, "beam position Y", 0, "0 (not marked)") && (b.EndOfLine(), true);
  b.ReadBool(k.IsClockwise);
  b.ReadChecked(k.PhotoAngularRange, ValueRule{0, 6.2832, "an angular range lies from 0 to 6.2832 radians (one turn)"},
                "angular range of the pattern (radians)", 0);
  b.ReadChecked(k.Reserved[0], kReservedRule, "reserved value", 0);
  b.ReadChecked(k.Reserved[1], kReservedRule, "reserved value", 0);
  for (size_t n = 0; n < k.Pairs.size(); ++n) {
    KikuchiPair& p = k.Pairs[n];
    const std::string pair = " of line pair " + std::to_string(n + 1);
    for (auto [v, what] : {std::pair{&p.BandX, "point X"}, {&p.BandY, "point Y"}, {&p.FootX, "nearest point X"},
                           {&p.FootY, "nearest point Y"}, {&p.gX, "vector g X"}, {&p.gY, "vector g Y"}}) {
      // Pairs of a line.
      b.ReadChecked(*v, kFarPlaceRule, what + pair, 0);
      b.Several();
      if (v == &p.BandY || v == &p.FootY || v == &p.gY) b.EndOfLine();
    }
    b.ReadChecked(p.d, ValueRule{0, 1e6, "a spacing lies from 0 (not given) to 1E+6 Angstrom"}, "spacing d" + pair, 0);
    b.ReadBool(p.DefiniteSense);
    b.ReadChecked(p.PlaneAngle, kAngleRule, "plane angle" + pair, 0);
    for (auto [v, what] : {std::pair{&p.ZoneX, "zone position X"}, {&p.ZoneY, "zone position Y"},
                           {&p.TraceX, "trace X"}, {&p.TraceY, "trace Y"}}) {
      b.ReadChecked(*v, kFarPlaceRule, what + pair, 0);
      b.Several();
      if (v == &p.ZoneY || v == &p.TraceY) b.EndOfLine();
    }
    b.ReadChecked(p.ZoneAngle, kAngleRule, "zone angle" + pair, 0);
    for (auto [v, what] : {std::pair{&p.BeamPlaneAngle, "beam-plane angle"}, {&p.BeamZoneAngle, "beam-zone angle"},
                           {&p.AngTEMXTrace, "trace angle to TEMX"}, {&p.AngTEMYTrace, "trace angle to TEMY"}}) {
      b.ReadChecked(*v, kRadiansRule, what + pair, 0);
      if (v == &p.AngTEMXTrace) b.Several();
    }
    b.EndOfLine();
  }
  if (b.Ended()) return;
  m.complete = true;
  b.Finish();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The image

int16_t PhaseBlocksImage::PresentRdim() const { return Rdim ? *Rdim : qv::Rdim; }
int16_t PhaseBlocksImage::PresentCompareRdim() const { return CompareRdim ? *CompareRdim : qv::CompareRdim; }

void PhaseBlocksImage::Install() const {
  if (peaks) peaks->Install();
  if (manualPeaks) {
    IdentifiedPeakCount = manualPeaks->Count;
    ManualPeakPositions = manualPeaks->Positions;
    ManualPeakWidths = manualPeaks->Widths;
    ManualPeakValues = manualPeaks->Values;
    ManualPeakIncludeFlags = manualPeaks->IncludeFlags;
  }
  if (amorphousPeaks) {
    NAmorphousPeaks = amorphousPeaks->Count;
    AmorphousPeakPositions = amorphousPeaks->Positions;
    AmorphousPeakWidths = amorphousPeaks->Widths;
    AmorphousPeakAreas = amorphousPeaks->Values;
    AmorphousPeakIncludeFlags = amorphousPeaks->IncludeFlags;
  }
  if (markers) markers->Install();
  if (fitted) fitted->Install();
  if (widths) widths->Install();
  if (memories) memories->Install();
  if (dsMemories) dsMemories->Install();
  if (pairCurves) pairCurves->Install();
  if (kikuchiList) kikuchiList->Install();
  if (kikuchiSolutions) kikuchiSolutions->Install();
}

void SavePhaseBlocks(ProjectWriter& w) {
  if (IdentifiedPeakCount > 0) SavePeaks(w);
  SaveManualPeaksInFitting(w);
  SaveAmorphousPeaksInFitting(w);
  if (NMarkers > 0) SaveMarkers(w);
  if (NMarkers > 0 && FitResultsExist) {
    SaveFitted(w);
    SaveAngleDependenceOfWidth(w);
  }
  if (NCompareMemories > 0) SaveMemories(w);
  if (QiQCurve.Present) SaveQiQ(w);
  if (fExistFlag) Savef(w);
  if (BaseLineCurve.Present) SaveBaseLine(w);
  if (DirectBeamCorrectionCurve.Present) SaveDirectBeamCorrection(w);
  if (StructureFactorCurve.Present) SaveStructFactor(w);
  if (DSMemoriesExist) SaveDSMemories(w);
  if (QiQPrimeCurve.Present) SaveQiQPrime(w);
}

bool KikuchiWorkOfCurrentPattern() {
  const std::string current = CurrentPictureInfo.InputFile.Name + CurrentPictureInfo.InputFile.Ext;
  return (KikuchiList.NKikuchiLines > 1 && KikuchiList.PatternFile == current) ||
         (NTotalKikuchiSolutions > 0 && SolvedPatternFile == current);
}

void SaveIndexingBlocks(ProjectWriter& w) {
  if (KikuchiWindowLoadedFlag || KikuchiWorkOfCurrentPattern()) {
    SaveKikuchiList(w);
    SaveKikuchiSolutions(w);
  }
}

void SettleFitTarget(ProjectCursor& c, const PhaseBlocksImage& into) {
  if (!into.fitted) return;
  const FittedImage& f = *into.fitted;
  const std::string advice =
      ". The project opens with the results of that fit; choose another distribution to fit in the fit options before "
      "the next fit.";
  if (f.targetLine != 0 && MemoryTarget(f.FitTo) == 0 && !IsFitTargetName(f.FitTo)) {
    const std::string what = f.FitTo.empty() ? std::string("The target of the last fit is empty")
                                             : "The last fit was made to " + QuotedItem(f.FitTo) +
                                                   ", which names no distribution a fit is made to";
    c.Note(c.Where("[Fitted]", f.targetLine) + ":\r\n" + what + advice);
    return;
  }
  if (f.memoryLine == 0) return;
  const int k = f.FitToMemoryNumber;
  // The memories the project opens with: those of its file, or none (the project in hand
  // gives way to the file's).
  const int16_t held = into.memories ? into.memories->NCompareMemories : int16_t{0};
  const auto points = [&into](int m) {
    if (!into.memories) return int16_t{0};
    const VbArray<int16_t>& n = into.memories->NPointsInMemory;
    return m >= n.LBound() && m <= n.UBound() ? n(m) : int16_t{0};
  };
  if (k >= 1 && k <= held && points(k) >= 1) return;
  const std::string memory = "compare memory " + std::to_string(k);
  std::string state = k > held ? (held < 1 ? "the project holds no compare memory"
                                           : "the project holds compare memories 1 to " + std::to_string(held))
                               : memory + " holds no points";
  // The fit is weighed against the memories of another block ([Memories]): the line that says
  // how many memories, or how many points the memory holds, is named too.
  size_t against = 0;
  if (into.memories) {
    const MemoriesImage& m = *into.memories;
    against = k > held ? m.countLine
                       : k >= 0 && static_cast<size_t>(k) < m.pointsLine.size() ? m.pointsLine[static_cast<size_t>(k)]
                                                                                 : 0;
  }
  if (against > 0) state += " ([Memories], line " + std::to_string(against) + ")";
  c.Note((against > 0 ? c.Where("[Fitted]", {f.memoryLine, against}) : c.Where("[Fitted]", f.memoryLine)) +
         ":\r\nThe last fit was made to " + memory +
         (against > 0 ? " (line " + std::to_string(f.memoryLine) + ")" : std::string()) + ", and " + state + advice);
}

bool DecodePhaseBlock(const std::string& keyword, ProjectCursor& c, PhaseBlocksImage& into) {
  if (keyword == "[Markers]") {
    if (!into.markers) into.markers = MarkersImage::FromState();
    if (!into.widths) into.widths = WidthFormulaImage::FromState();
    BlockReader b(c, keyword, "DecodeMarkers");
    DecodeMarkers(b, *into.markers, *into.widths);
    return true;
  }
  if (keyword == "[Fitted]") {
    const bool limits = into.EnableLimitSettingFlag.value_or(EnableLimitSettingFlag);
    if (!into.markers) into.markers = MarkersImage::FromState();
    if (!into.fitted) into.fitted = FittedImage::FromState(limits);
    BlockReader b(c, keyword, "DecodeFitted");
    DecodeFitted(b, *into.fitted, *into.markers, into.PresentRdim(), limits);
    return true;
  }
  if (keyword == "[Peaks]") {
    if (!into.peaks) into.peaks = PeaksImage::FromState();
    BlockReader b(c, keyword, "DecodePeaks");
    DecodePeaks(b, *into.peaks, into.PresentRdim());
    return true;
  }
  if (keyword == "[ManualPeaksInFitting]" || keyword == "[AmorphousPeaksInFitting]") {
    const bool manual = keyword == "[ManualPeaksInFitting]";
    auto& m = manual ? into.manualPeaks : into.amorphousPeaks;
    if (!m) {
      m.emplace();
      if (manual) {
        *m = {IdentifiedPeakCount, ManualPeakPositions, ManualPeakWidths, ManualPeakValues, ManualPeakIncludeFlags};
      } else {
        *m = {NAmorphousPeaks, AmorphousPeakPositions, AmorphousPeakWidths, AmorphousPeakAreas,
              AmorphousPeakIncludeFlags};
      }
    }
    BlockReader b(c, keyword, manual ? "DecodeManualPeaksInFitting" : "DecodeAmorphousPeaksInFitting");
    DecodeFitPeaks(b, *m, manual ? kMaxPeaks : 32767);
    return true;
  }
  if (keyword == "[AngleDependenceOfWidth]") {
    if (!into.widths) into.widths = WidthFormulaImage::FromState();
    const bool limits = into.EnableLimitSettingFlag.value_or(EnableLimitSettingFlag);
    // Limits switched on by the file's options come with their arrays, as at install.
    if (into.EnableLimitSettingFlag.value_or(false))
      for (auto& a : into.widths->Limits)
        if (!a.IsAllocated() || a.UBound() < kLimitMarkers) a.ReDim(1, kLimitMarkers);
    BlockReader b(c, keyword, "DecodeAngleDependenceOfWidth");
    DecodeAngleDependenceOfWidth(b, *into.widths, into.markers ? into.markers->NMarkers : NMarkers, limits);
    return true;
  }
  if (keyword == "[Memories]") {
    if (!into.memories) into.memories = MemoriesImage::FromState();
    if (into.CompareRdim) into.memories->CompareRdim = *into.CompareRdim;
    BlockReader b(c, keyword, "DecodeMemories");
    DecodeMemories(b, *into.memories, into.PresentRdim());
    return true;
  }
  static const std::map<std::string, std::string> pairReaders = {
      {"[QiQ]", "DecodeQiQ"},
      {"[f]", "Decodef"},
      {"[BaseLine]", "DecodeBaseLine"},
      {"[DirectBeamCorrection]", "DecodeDirectBeamCorrection"},
      {"[StructureFactor]", "DecodeStructFact"},
      {"[QiQPrime]", "DecodeQiQPrime"}};
  if (const auto it = pairReaders.find(keyword); it != pairReaders.end()) {
    if (!into.pairCurves) into.pairCurves = PairCurvesImage::FromState();
    BlockReader b(c, keyword, it->second);
    DecodePairCurve(keyword, b, *into.pairCurves, into.PresentRdim());
    return true;
  }
  if (keyword == "[KikuchiList]") {
    if (!into.kikuchiList) into.kikuchiList = KikuchiListImage{KikuchiList};
    into.kikuchiList->complete = false;
    BlockReader b(c, keyword, "DecodeKikuchiList");
    DecodeKikuchiList(b, *into.kikuchiList);
    return true;
  }
  if (keyword == "[KikuchiSolutions]") {
    into.kikuchiSolutions = KikuchiSolutionsImage{};
    BlockReader b(c, keyword, "DecodeKikuchiSolutions");
    DecodeKikuchiSolutions(b, *into.kikuchiSolutions);
    return true;
  }
  if (keyword == "[DSMemories]") {
    if (!into.dsMemories) into.dsMemories = DSMemoriesImage::FromState();
    BlockReader b(c, keyword, "DecodeDSMemories");
    DecodeDSMemories(b, *into.dsMemories);
    return true;
  }
  return false;
}

}  // namespace qv
