// The project blocks of the phase analysis: markers with their structures, peaks and
// compare memories read back as they were written, and a damaged block is refused while
// the state stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <tuple>

#include "common/RecordFile.h"
#include "phases/MarkerList.h"
#include "project/ProjectFile.h"
#include "project/ProjectPhaseBlocks.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/FitResultState.h"
#include "state/FittingState.h"
#include "state/KikuchiListState.h"
#include "state/KikuchiState.h"
#include "state/MarkerState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "support/ScriptedTest.h"
#include "support/ListedNames.h"

namespace qv::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// A structure with every list filled and awkward values.
CrystalStructure OddStructure(const std::string& name) {
  CrystalStructure s;
  s.Name = name;
  s.RefinementChangedFlag = true;
  s.StructureDefined = true;
  s.CrystalSystem = kCubic;
  s.BravaisName = "Cubic";
  s.Centering = "F";
  for (int i = 1; i <= 3; ++i) {
    s.aCell(i) = 0.1 + 0.2 * i;
    s.aCell(i + 3) = 90;
    s.ReciprocalCell(i) = 1.0 / 3.0 + i;
    s.ReciprocalCell(i + 3) = 180;  // the largest reciprocal angle
  }
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) {
      s.MetricMatrix(r, c) = r == c ? 16.6 : 1e-300;
      s.InverseMetricMatrix(r, c) = r == c ? 1 / 16.6 : -0.0;
    }
  // Derived values are taken as they stand within what a cell can have.
  s.VolumeSquared = 1e24;
  s.Volume = 1e-300;
  s.SGSymbol = "F m -3 m";
  s.SGNumber = 225;
  s.SGMin = 195;
  s.NWyckoff = 2;
  s.WyckoffLabels.ReDim(0, 2);
  s.WyckoffLabels[1] = "192 l";
  s.WyckoffLabels[2] = "4 a";
  s.NGenerated = 2;
  s.GeneratedPositions.ReDim(0, 3, 0, 2);
  s.GeneratedPositions(1, 2) = 0.5;
  s.GeneratedPositions(3, 2) = 0.1 + 0.2;
  s.SelectedLongindex = 1;
  s.ManualCompositionFlag = true;
  s.NElements = 1;
  s.EleSymbol.ReDim(1, 1);
  s.EleZ.ReDim(1, 1);
  s.EleAtomsInCell.ReDim(1, 1);
  s.EleAtFraction.ReDim(1, 1);
  s.EleSymbol[1] = "O ";
  s.EleZ[1] = 8;
  s.EleAtomsInCell[1] = 4;
  s.EleAtFraction[1] = 0.1f;
  s.CumulAt = 4;
  s.AtomDensity = 0.1 + 0.2;
  s.CellMass = 64;
  s.EditedFlag = false;
  s.NPositions = 2;
  for (auto* a : {&s.AtomNumber, &s.AtomZ, &s.EleComboIndex, &s.WyckoffComboIndex, &s.Multiplicity}) a->ReDim(1, 3);
  for (auto* a : {&s.Occupancy, &s.xPos, &s.yPos, &s.zPos, &s.u2Atom, &s.uAtom}) a->ReDim(1, 3);
  s.AtomSymbol.ReDim(1, 3);
  s.WyckoffLabel.ReDim(1, 3);
  for (int i = 1; i <= 2; ++i) {
    s.AtomNumber[i] = 1;
    s.AtomSymbol[i] = "O";
    s.Occupancy[i] = 0.1 + 0.2;
    s.WyckoffLabel[i] = "4 a";
    s.xPos[i] = 0.5 * (i - 1);
    s.u2Atom[i] = 1e-300;
    s.uAtom[i] = 1e-150;
    s.AtomZ[i] = 8;
    s.Multiplicity[i] = 4;
  }
  s.UniqueAxisFlag = 1;
  s.CellChoiceFlag = 3;  // the last of the monoclinic cell choices
  s.PositionsRefinedFlag = true;
  s.ThermalRefinedFlag = true;
  return s;
}

void ExpectSameStructure(const CrystalStructure& a, const CrystalStructure& b) {
  EXPECT_EQ(a.Name, b.Name);
  EXPECT_EQ(a.RefinementChangedFlag, b.RefinementChangedFlag);
  EXPECT_EQ(a.StructureDefined, b.StructureDefined);
  EXPECT_EQ(a.CrystalSystem, b.CrystalSystem);
  EXPECT_EQ(a.BravaisName, b.BravaisName);
  EXPECT_EQ(a.Centering, b.Centering);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_TRUE(Same(a.aCell(i), b.aCell(i)));
    EXPECT_TRUE(Same(a.ReciprocalCell(i), b.ReciprocalCell(i)));
  }
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) {
      EXPECT_TRUE(Same(a.MetricMatrix(r, c), b.MetricMatrix(r, c)));
      EXPECT_TRUE(Same(a.InverseMetricMatrix(r, c), b.InverseMetricMatrix(r, c)));
    }
  EXPECT_TRUE(Same(a.VolumeSquared, b.VolumeSquared));
  EXPECT_TRUE(Same(a.Volume, b.Volume));
  EXPECT_EQ(a.SGSymbol, b.SGSymbol);
  EXPECT_EQ(a.SGNumber, b.SGNumber);
  EXPECT_EQ(a.SGMin, b.SGMin);
  ASSERT_EQ(a.NWyckoff, b.NWyckoff);
  for (long i = 1; i <= a.NWyckoff; ++i) EXPECT_EQ(a.WyckoffLabels[i], b.WyckoffLabels[i]);
  ASSERT_EQ(a.NGenerated, b.NGenerated);
  for (long j = 1; j <= a.NGenerated; ++j)
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(Same(a.GeneratedPositions(k, j), b.GeneratedPositions(k, j)));
  EXPECT_EQ(a.ManualCompositionFlag, b.ManualCompositionFlag);
  ASSERT_EQ(a.NElements, b.NElements);
  for (long k = 1; k <= a.NElements; ++k) {
    EXPECT_EQ(a.EleSymbol[k], b.EleSymbol[k]);
    EXPECT_EQ(a.EleZ[k], b.EleZ[k]);
    EXPECT_EQ(a.EleAtFraction[k], b.EleAtFraction[k]);
  }
  EXPECT_TRUE(Same(a.AtomDensity, b.AtomDensity));
  EXPECT_EQ(a.EditedFlag, b.EditedFlag);
  ASSERT_EQ(a.NPositions, b.NPositions);
  for (long i = 1; i <= a.NPositions; ++i) {
    EXPECT_EQ(a.AtomSymbol[i], b.AtomSymbol[i]);
    EXPECT_TRUE(Same(a.Occupancy[i], b.Occupancy[i]));
    EXPECT_TRUE(Same(a.xPos[i], b.xPos[i]));
    EXPECT_TRUE(Same(a.u2Atom[i], b.u2Atom[i]));
    EXPECT_EQ(a.Multiplicity[i], b.Multiplicity[i]);
  }
  EXPECT_EQ(a.UniqueAxisFlag, b.UniqueAxisFlag);
  EXPECT_EQ(a.CellChoiceFlag, b.CellChoiceFlag);
  EXPECT_EQ(a.PositionsRefinedFlag, b.PositionsRefinedFlag);
  EXPECT_EQ(a.OccupancyRefinedFlag, b.OccupancyRefinedFlag);
  EXPECT_EQ(a.ThermalRefinedFlag, b.ThermalRefinedFlag);
}

class ProjectPhaseBlocksTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    CurrentPictureInfo = PictureInfo{};
    InitKeyWords();
    Clear();
    kept = {Rdim, UpperChannel, CompareRdim, ProjectRdim};
    Distribution(3);
  }
  void TearDown() override {
    Clear();
    ChartInUseFlag = ChartActive = false;
    std::tie(Rdim, UpperChannel, CompareRdim, ProjectRdim) = kept;
    CurrentPictureInfo = PictureInfo{};
    ScriptedTest::TearDown();
  }
  // The phase blocks stand on a distribution in the chart: its channels and arrays.
  static void Distribution(int16_t channels, int16_t compareChannels = 0) {
    ChartInUseFlag = true;
    Rdim = channels;
    UpperChannel = static_cast<int16_t>(channels - 1);
    CompareRdim = compareChannels;
    InitProcessRelatedVariables(std::max(channels, compareChannels));
  }
  std::tuple<int16_t, int16_t, int16_t, int16_t> kept;
  static void Clear() {
    NMarkers = 0;
    Markers = VbArray<MarkerRecord>(1, kMaxMarkers);
    MarkerStructures = VbArray<CrystalStructure>(1, kMaxMarkers);
    MarkerProperties = VbArray<PropertiesOfACurve>(1, kMaxMarkers);
    NMarkerStructureNames = 0;
    ShowMarkers = false;
    MarkersFromProject = false;
    ResizeMarkerFitArrays(0);
  }

  // A marker from a marker file and a computed one with texture.
  static void FillTwoMarkers() {
    NMarkers = 2;
    MarkerRecord& file = Markers[1];
    file.Name = "Al2O3, \"corundum\" [file]";
    file.Source = "EDM";
    ResizePhaseArrays(file, 2);
    file.DIndexMax = 2;
    for (int k = 1; k <= 2; ++k) {
      file.Q1pernm[k] = 10.0 * k + 0.1 + 0.2;
      file.Position[k] = 100 + k;
      file.d[k] = 2.0 / k;
      file.Intensity[k] = 100.0 / k;
      file.Label[k] = k == 1 ? "[012]" : "Müller ±5°";
      file.Multiplicity[k] = static_cast<int16_t>(6 * k);
    }
    file.GrainSize = 0;  // a marker file leaves it at 0
    MarkerRecord& calc = Markers[2];
    calc.Name = "Au_Random";
    calc.Source = "OnTheFly";
    ResizePhaseArrays(calc, 1);
    calc.DIndexMax = 1;
    calc.Q1pernm[1] = 26.7;
    calc.Position[1] = 251.6;
    calc.d[1] = 2.355;
    calc.Intensity[1] = 100;
    calc.Label[1] = "(1 1 1):Au_Random";
    calc.Multiplicity[1] = 8;
    calc.NEle_Marker = 1;
    ResizePhaseElements(calc, 1);
    calc.Ele_Z_Marker[1] = 79;
    calc.Ele_minusBinDW_Marker[1] = -0.5;
    calc.NOcc_Marker = 1;
    ResizePhaseOccupancies(calc, 1);
    calc.Occ_Marker[1] = 0.75f;
    calc.UnitCellMaxAbsIntensity = 1e-300;
    calc.MaxAbsIntensityLine = 1;
    calc.DynamicCorrected = true;
    calc.dMultiplier = "d";
    calc.WilsonWeight = 0.1f;
    calc.SpareFactor = -1;
    calc.weight = 0.1 + 0.2;
    calc.RelativeAmount = 0.5f;
    calc.SpareFlag = true;
    calc.TexturedFlag = true;
    calc.TextureAxishkl = {0, 1, 1, 1};
    calc.TextureAxispqr = {0, 1, 1, -1};
    calc.NTextureAxes = 2;
    calc.TextureAxeshkl.ReDim(1, 2);
    calc.TextureAxesuvw.ReDim(1, 2);
    calc.TextureAxeshkl[2] = {-1, 1, 1};
    calc.TextureAxesuvw[2] = {1, -1, 32767};
    calc.GrainSize = 150;
    MarkerStructures[2] = OddStructure("Au, \"gold\"");
    MarkerProperties[2].Legend = "gold, \"fcc\"";
    MarkerProperties[2].Red = 250;
    MarkerProperties[2].PenStyle = 3;
    MarkerProperties[2].Width = 0.1f;
    MarkerProperties[2].Text3 = "x";
    StrongLineWidth[2] = 0.1 + 0.2;
    WeightOfGauss[2] = 1;
    ShowMarkers = true;
    MarkersFromProject = false;
    NewMarkerFlag = true;
  }

  static ProjectImage Read(const std::string& text) {
    ProjectImage image = ProjectImage::FromState(true);
    ReadProjectText(text, "m.qve", image);
    return image;
  }
};

TEST_F(ProjectPhaseBlocksTest, MarkersAndTheirStructuresReadBackAsWrittenAndWriteAgainByteForByte) {
  FillTwoMarkers();
  const auto markers = Markers;
  const auto structures = MarkerStructures;
  const std::string text = ProjectText();
  ASSERT_NE(text.find("\"[Markers]\""), std::string::npos);

  ProjectImage image = Read(text);
  // Nothing in the state changed while reading.
  EXPECT_EQ(NMarkers, 2);
  Clear();
  image.Install();

  ASSERT_EQ(NMarkers, 2);
  EXPECT_TRUE(ShowMarkers);
  EXPECT_TRUE(NewMarkerFlag);
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    const MarkerRecord &a = Markers[i], &b = markers[i];
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Source, b.Source);
    ASSERT_EQ(a.DIndexMax, b.DIndexMax);
    for (long k = 1; k <= a.DIndexMax; ++k) {
      EXPECT_TRUE(Same(a.Q1pernm[k], b.Q1pernm[k]));
      EXPECT_EQ(a.Position[k], b.Position[k]);
      EXPECT_EQ(a.Label[k], b.Label[k]);
      EXPECT_EQ(a.Multiplicity[k], b.Multiplicity[k]);
    }
    EXPECT_EQ(a.NEle_Marker, b.NEle_Marker);
    EXPECT_EQ(a.NOcc_Marker, b.NOcc_Marker);
    EXPECT_TRUE(Same(a.UnitCellMaxAbsIntensity, b.UnitCellMaxAbsIntensity));
    EXPECT_EQ(a.dMultiplier, b.dMultiplier);
    EXPECT_TRUE(Same(a.weight, b.weight));
    EXPECT_EQ(a.SpareFlag, b.SpareFlag);
    EXPECT_EQ(a.TexturedFlag, b.TexturedFlag);
    EXPECT_EQ(a.TextureAxispqr, b.TextureAxispqr);
    ASSERT_EQ(a.NTextureAxes, b.NTextureAxes);
    ExpectSameStructure(MarkerStructures[i], structures[i]);
  }
  EXPECT_EQ(Markers[2].Ele_Z_Marker[1], 79);
  EXPECT_EQ(Markers[2].Occ_Marker[1], 0.75f);
  EXPECT_EQ(Markers[2].TextureAxesuvw[2].c, 32767);
  EXPECT_EQ(Markers[2].TextureAxeshkl[2].a, -1);
  // A grain size of 0 (a marker file's) reads as 200.
  EXPECT_EQ(Markers[1].GrainSize, 200);
  EXPECT_EQ(Markers[2].GrainSize, 150);
  EXPECT_EQ(MarkerProperties[2].Legend, "gold, \"fcc\"");
  EXPECT_EQ(MarkerProperties[2].Width, 0.1f);
  EXPECT_EQ(MarkerProperties[2].Text3, "x");
  EXPECT_TRUE(Same(StrongLineWidth[2], 0.1 + 0.2));
  EXPECT_EQ(WeightOfGauss[2], 1);
  // The blank record of the file marker and the computed one's structure.
  ASSERT_EQ(NMarkerStructureNames, 2);
  EXPECT_EQ(MarkerStructureNames[1], "");
  EXPECT_EQ(MarkerStructureNames[2], "Au, \"gold\"");
  // The width formulas keep a slot for every marker a later command may add.
  EXPECT_EQ(MarkerWidthParameter1.UBound(), kMaxMarkers);

  // The grain size read as 200 is what a second write holds; all else byte for byte.
  Markers[1].GrainSize = 0;
  EXPECT_EQ(ProjectText(), text);
}

// A grain size above 0 so small that a Single holds it as 0 is not one that was not given:
// it opens with the grain size of a new marker and a note naming its line, which says why
// it is not taken (its rule holds it).
TEST_F(ProjectPhaseBlocksTest, AGrainSizeASingleHoldsAsZeroIsNoted) {
  FillTwoMarkers();
  const std::string text = ProjectText();
  const std::string sizes = "\r\n0\r\n150\r\n";
  const size_t at = text.find(sizes, text.find("\"[Markers]\""));
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(text.find(sizes, at + 1), std::string::npos);
  const long line = std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 3;
  for (const char* value : {"1E-300", "1E-46"}) {
    std::string damaged = text;
    damaged.replace(at + 5, 3, value);
    ProjectImage image = Read(damaged);
    ASSERT_EQ(image.notes.size(), 1u) << value;
    EXPECT_EQ(image.notes[0], "m.qve, line " + std::to_string(line) +
                                  ", block [Markers]:\r\nThe grain size of marker 2 (Angstrom) is " + value +
                                  ", which a number of single precision holds as 0 (the smallest above 0 is "
                                  "1.401298E-45), and it is not taken: a grain size lies above 0 and at most 1E+9 Angstrom, or is 0 "
                                  "where it was not given. The project opens with 200, the grain size of a new marker "
                                  "in its place.");
    image.Install();
    EXPECT_EQ(Markers[2].GrainSize, 200);
  }
}

// A save writes the text to the file in pieces as it is made: the file holds the project
// text byte for byte across the pieces' seams, saved anew or over a file that exists, and a
// failing write after some pieces are out leaves the file as it was.
TEST_F(ProjectPhaseBlocksTest, ASaveInPiecesHoldsTheWholeTextAndAFailedOneLeavesTheFile) {
  FillTwoMarkers();
  MarkerRecord& big = Markers[1];
  ResizePhaseArrays(big, 6000);  // about a third of a megabyte of text: several pieces
  big.DIndexMax = 6000;
  for (int k = 1; k <= 6000; ++k) {
    big.Q1pernm[k] = 1.0 / (k + 0.5) + 0.1 * k;
    big.Position[k] = k == 17 ? 1e-30 : 3.0 * k + 1.0 / 3.0;
    big.Label[k] = "(" + std::to_string(k) + " 0 0)";
    big.Intensity[k] = 100.0 / k;
  }
  const std::string text = ProjectText();
  ASSERT_GT(text.size(), size_t{4} << 16);
  const std::string path = TempDir() + "/big.qve";
  const auto contents = [&path] {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  SaveProjectFile(path);
  EXPECT_EQ(contents(), text);
  big.Label[6000] = "changed";
  const std::string changed = ProjectText();
  SaveProjectFile(path);  // over the file that exists
  EXPECT_EQ(contents(), changed);

  big.Label[6000] = "not saved";
  int writes = 0;
  AtomicFileFault = [&writes](std::string_view step) { return step == "write" && ++writes == 3 ? ENOSPC : 0; };
  EXPECT_ANY_THROW(SaveProjectFile(path));
  AtomicFileFault = nullptr;
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(contents(), changed);
  EXPECT_FALSE(std::filesystem::exists(path + ".~tmp"));
}

TEST_F(ProjectPhaseBlocksTest, ATextWithALineBreakKeepsTheFileReadable) {
  // The file holds one item per line: a line break inside a text would split its record
  // and make the whole project unreadable. It is written as a blank.
  FillTwoMarkers();
  Markers[2].Name = "Au\r\nrandom";
  Markers[2].Label[1] = "(1 1 1)\nAu";
  const std::string text = ProjectText();
  EXPECT_NE(text.find("\"Au  random\""), std::string::npos);
  ProjectImage image = Read(text);
  Clear();
  image.Install();
  ASSERT_EQ(NMarkers, 2);
  EXPECT_EQ(Markers[2].Name, "Au  random");
  EXPECT_EQ(Markers[2].Label[1], "(1 1 1) Au");
}

TEST_F(ProjectPhaseBlocksTest, TheMarkerBlockHasItsLayout) {
  FillTwoMarkers();
  std::vector<std::string> lines;
  std::istringstream in(ProjectText());
  for (std::string l; std::getline(in, l);) lines.push_back(l.substr(0, l.size() - 1));
  const auto at = [&](const std::string& l, size_t from = 0) {
    return static_cast<long>(std::find(lines.begin() + static_cast<long>(from), lines.end(), l) - lines.begin());
  };
  const long start = at("\"[Markers]\"");
  ASSERT_LT(start, static_cast<long>(lines.size()));
  EXPECT_EQ(lines[start + 1], "2");
  EXPECT_EQ(lines[start + 4], "10");
  // The blank structure of the file marker: 61 items between its block lines.
  EXPECT_EQ(lines[start + 5], "\"[Structure]\"");
  EXPECT_EQ(at("\"[Structure End]\"") - start - 5 - 1, 61);
  // Its PropertiesOfACurve blocks hold 9 lines each; the colour on one line.
  const long props = at("\"[PropertiesOfACurve]\"");
  EXPECT_EQ(at("\"[PropertiesOfACurve End]\"") - props - 1, 9);
  EXPECT_EQ(lines[props + 1], "0,0,255");  // the default blue of the first curve
  // Only the computed marker has the element and occupancy lines; 79 is its element.
  EXPECT_LT(at("79"), at("\"[Markers End]\""));
}

// The scattering factors of each computed marker and the one chosen in the structure window
// read back as written. A file of an earlier version, which has neither, opens with its markers
// following the choice of the run (Weickenmeier - Kohl, as a freshly started run has), as
// before; a value that names no table is refused alone with a note, and the project opens.
TEST_F(ProjectPhaseBlocksTest, TheScatteringFactorsOfTheMarkersReadBack) {
  FillTwoMarkers();
  Markers[2].ScatteringTable = 1;
  ScatterFactorChoice = 1;
  const std::string text = ProjectText();
  const size_t end = text.find("\"[Markers End]\"");
  ASSERT_NE(end, std::string::npos);
  // WeightOfGauss of the two markers, then -1 and 1 for the markers and 1 for the window.
  EXPECT_EQ(text.substr(end - 13, 13), "1\r\n-1\r\n1\r\n1\r\n");
  Clear();
  ScatterFactorChoice = 0;
  Read(text).Install();
  ASSERT_EQ(NMarkers, 2);
  EXPECT_EQ(Markers[1].ScatteringTable, -1);
  EXPECT_EQ(Markers[2].ScatteringTable, 1);
  EXPECT_EQ(ScatterFactorChoice, 1);
  Markers[1].GrainSize = 0;  // read as 200, as ever
  EXPECT_EQ(ProjectText(), text);

  // Written by an earlier version: the block ends after WeightOfGauss. Versions are compared
  // part by part: a revision or a minor number of 100 or more is no higher minor or major number.
  const std::string own = "\"Quorvane\"\r\n" + std::to_string(QV_VERSION_MAJOR) + "\r\n" +
                          std::to_string(QV_VERSION_MINOR) + "\r\n" + std::to_string(QV_VERSION_REVISION) + "\r\n";
  const std::vector<std::string> earlier = {"0\r\n9\r\n0",   "0\r\n9\r\n99",  "0\r\n9\r\n100",
                                            "0\r\n99\r\n200", "0\r\n100\r\n0", "0\r\n32767\r\n32767"};
  for (const std::string& version : earlier) {
    SCOPED_TRACE(version);
    std::string older = text.substr(0, end - 10) + text.substr(end);
    ASSERT_EQ(older.find(own), 13u);
    older.replace(13, own.size(), "\"Quorvane\"\r\n" + version + "\r\n");
    Clear();
    ScatterFactorChoice = 1;
    Read(older).Install();
    ASSERT_EQ(NMarkers, 2);
    EXPECT_EQ(Markers[2].ScatteringTable, -1);
    EXPECT_EQ(Markers[2].Label[1], "(1 1 1):Au_Random");
    EXPECT_EQ(ScatterFactorChoice, 0);
    EXPECT_TRUE(plat.messages.empty());
  }
  // 1.0.0 writes every value of this version's block: its markers ending so have a count that
  // does not match their list, refused as in a file of this version.
  {
    std::string same = text.substr(0, end - 10) + text.substr(end);
    same.replace(13, own.size(), "\"Quorvane\"\r\n1\r\n0\r\n0\r\n");
    Clear();
    EXPECT_THROW(Read(same), ProjectReadError);
  }

  // Values that name no table: each is refused alone, with a note naming its line.
  const std::string before = text.substr(0, end - 10) + "-1\r\n";
  const std::string odd = before + "7\r\nx\r\n" + text.substr(end);
  const long line = std::count(before.begin(), before.end(), '\n') + 1;
  Clear();
  ProjectImage image = Read(odd);
  ASSERT_EQ(image.notes.size(), 2u);
  EXPECT_EQ(image.notes[0],
            "m.qve, line " + std::to_string(line) +
                ", block [Markers]:\r\nThe scattering factors of marker 2 (Au_Random) in the project (7) are none "
                "of 0 (Weickenmeier - Kohl) and 1 (Jian-Sheng - Fang-Hua): its lines are recalculated with the "
                "scattering factors chosen in the structure window.");
  EXPECT_EQ(image.notes[1],
            "m.qve, line " + std::to_string(line + 1) +
                ", block [Markers]:\r\nThe scattering factors of the structure window in the project (\"x\", which is not a "
                "number) "
                "are none of 0 (Weickenmeier - Kohl) and 1 (Jian-Sheng - Fang-Hua): Weickenmeier - Kohl is chosen.");
  image.Install();
  EXPECT_TRUE(plat.messages.empty());
  ASSERT_EQ(NMarkers, 2);
  EXPECT_EQ(Markers[2].ScatteringTable, -1);
  EXPECT_EQ(ScatterFactorChoice, 0);
  EXPECT_EQ(Markers[2].Label[1], "(1 1 1):Au_Random");
}

TEST_F(ProjectPhaseBlocksTest, EarlyEndsAndOddCountsOfTheMarkerBlock) {
  // The block ends right after the count: refused naming the count, where three blank markers
  // opened without a word.
  ProjectImage image = ProjectImage::FromState(true);
  try {
    ReadProjectText("\"[Markers]\"\r\n3\r\n\"[Markers End]\"\r\n", "m.qve", image);
    ADD_FAILURE() << "opened";
  } catch (const ProjectReadError& e) {
    EXPECT_EQ(e.message.find("m.qve, line 2, block [Markers]:\r\nThe count 3 on this line announces markers, but the end "
                             "line of the block stands right after it"),
              0u)
        << e.message;
  }

  // Another slot count: one note with its place, the block reads on.
  FillTwoMarkers();
  std::string text = ProjectText();
  const size_t slots = text.find("\r\n10\r\n\"[Structure]\"");
  ASSERT_NE(slots, std::string::npos);
  text.replace(slots, 6, "\r\n8\r\n");
  Clear();
  image = Read(text);
  ASSERT_EQ(image.notes.size(), 1u);
  const long line = std::count(text.begin(), text.begin() + static_cast<long>(slots), '\n') + 2;
  EXPECT_EQ(image.notes[0], "m.qve, line " + std::to_string(line) +
                                ", block [Markers]:\r\nThe project was written for 8 marker slots; this program has "
                                "10, and the markers are read into them.");
  image.Install();
  EXPECT_EQ(NMarkers, 2);
  EXPECT_EQ(Markers[2].Label[1], "(1 1 1):Au_Random");
}

TEST_F(ProjectPhaseBlocksTest, ADamagedMarkerBlockIsRefusedAndTheStateStays) {
  FillTwoMarkers();
  const std::string good = ProjectText();
  const size_t markers = good.find("\"[Markers]\"");
  const std::string head = good.substr(0, markers);
  const std::string block = good.substr(markers);
  const auto replaced = [&](const std::string& what, const std::string& by) {
    std::string t = block;
    const size_t at = t.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return head + t.replace(at, what.size(), by);
  };
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"cut inside the block", head + block.substr(0, block.size() / 2), "The file ends inside the block"},
      {"too many markers", replaced("\"[Markers]\"\r\n2", "\"[Markers]\"\r\n11"),
       "A count from 1 to 10 is expected here; the line holds 11"},
      {"no markers", replaced("\"[Markers]\"\r\n2", "\"[Markers]\"\r\n0"),
       "A count from 1 to 10 is expected here; the line holds 0"},
      {"a line count past the file", replaced("\"EDM\"\r\n0\r\n0\r\n0\r\n1\r\n2\r\n", "\"EDM\"\r\n0\r\n0\r\n0\r\n1\r\n6000\r\n"),
       "The count 6000 on this line announces more lines than the rest of the file holds"},
      {"marker lines cut short",
       replaced("\r\n20.3\r\n", "\r\n\"[Markers End]\"\r\n"),
       "The count on this line announces 2 lines of marker 1, but the end line of the block (line 321) stands after 1 "
       "of them"},
      {"a text where a number is", replaced("\"EDM\"\r\n0", "\"EDM\"\r\n\"x\""),
       "A whole number is expected here; the line holds \"x\""},
      {"data where the structure is", replaced("10\r\n\"[Structure]\"", "10\r\n5"),
       "The block line \"[Structure]\" is expected here; the line holds \"5\""},
      {"a damaged structure", replaced("\"F m -3 m\"\r\n225", "\"F m -3 m\"\r\n\"[File]\""),
       "block [Structure] in [Markers]:\r\nThe block line \"[File]\" stands where"},
      {"a label count past the file", replaced("195\r\n#FALSE#\r\n2", "195\r\n#FALSE#\r\n32767"),
       "block [Structure] in [Markers]:\r\nThe count 32767 on this line announces more lines"},
      {"data where the drawing is", replaced("#TRUE#\r\n\"[PropertiesOfACurve]\"", "#TRUE#\r\n7"),
       "The block line \"[PropertiesOfACurve]\" is expected here; the line holds \"7\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectImage image = ProjectImage::FromState(true);
    try {
      ReadProjectText(c.text, "m.qve", image);
      ADD_FAILURE() << "accepted";
    } catch (const ProjectReadError& e) {
      EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
      EXPECT_NE(e.message.find("m.qve, line"), std::string::npos) << e.message;
      EXPECT_NE(e.message.find(", block "), std::string::npos) << e.message;
      EXPECT_NE(e.message.find("[Markers]:\r\n"), std::string::npos) << e.message;
    }
    EXPECT_EQ(NMarkers, 2);
    EXPECT_EQ(Markers[1].Name, "Al2O3, \"corundum\" [file]");
  }
}

// A computed marker whose structure has no name (as the structure window lets one be added)
// refuses only the empty name: the project opens whole, the structure takes its marker's name
// (or the marker's number when that has none too), and one note names the line, the block,
// the marker and the name given. A marker read from a file keeps its structure unnamed, as
// it was saved.
TEST_F(ProjectPhaseBlocksTest, AComputedMarkerWhoseStructureHasNoNameIsNamedAndTheProjectOpens) {
  for (const auto& [markerName, given] : {std::pair<std::string, std::string>{"Au_Random", "Au_Random"}, {"", "Phase 2"}}) {
    SCOPED_TRACE(given);
    FillTwoMarkers();
    Markers[2].Name = markerName;
    MarkerStructures[2].Name.clear();
    const std::string text = ProjectText();
    // The line of the computed marker's structure name: the second "[Structure]" of the file.
    const size_t second = text.find("\"[Structure]\"", text.find("\"[Structure]\"") + 1);
    ASSERT_NE(second, std::string::npos);
    const long nameLine = std::count(text.begin(), text.begin() + static_cast<long>(second), '\n') + 2;
    Clear();
    ProjectImage image = Read(text);
    ASSERT_EQ(image.notes.size(), 1u);
    const std::string& note = image.notes[0];
    for (const std::string& part : {"m.qve, line " + std::to_string(nameLine) + ", block [Markers]", std::string("marker 2"),
                                    std::string("has no name"), "named \"" + given + "\""})
      EXPECT_NE(note.find(part), std::string::npos) << part << " in " << note;
    image.Install();
    EXPECT_TRUE(plat.messages.empty());
    EXPECT_EQ(NMarkers, 2);
    EXPECT_EQ(MarkerStructures[2].Name, given);
    EXPECT_EQ(MarkerStructures[1].Name, "");
    EXPECT_EQ(Markers[2].Label[1], "(1 1 1):Au_Random");
    EXPECT_EQ(Markers[2].TextureAxesuvw[2].c, 32767);  // read past the structure to the block's end
    CollectMarkerStructures();
    EXPECT_EQ(MarkerStructureNames[NMarkerStructureNames], given);
  }
}

// The width formulas hold limits when the options of the same file switch limit setting on,
// whatever the switch of the program reading it.
TEST_F(ProjectPhaseBlocksTest, TheWidthFormulaBlockFollowsTheLimitSettingOfItsFile) {
  FillTwoMarkers();
  VbArray<double>* limitArrays[] = {&MarkerWidthParameter1LowerLimits, &MarkerWidthParameter2LowerLimits,
                                    &MarkerWidthParameter3LowerLimits, &MarkerWidthParameter4LowerLimits,
                                    &MarkerWidthParameter1UpperLimits, &MarkerWidthParameter2UpperLimits,
                                    &MarkerWidthParameter3UpperLimits, &MarkerWidthParameter4UpperLimits};
  for (const bool inFile : {true, false}) {
    SCOPED_TRACE(inFile);
    // Per marker four parameters, and with limits eight more lines.
    EnableLimitSettingFlag = inFile;
    std::string block = "\"[AngleDependenceOfWidth]\"\r\n";
    for (int i = 1; i <= 2; ++i)
      for (int k = 1; k <= (inFile ? 12 : 4); ++k) block += std::to_string(10 * i + k) + ".5\r\n";
    block += "\"[AngleDependenceOfWidth End]\"\r\n";
    const std::string text = ProjectText() + block;

    // The program reading it has the other switch and no limit arrays.
    EnableLimitSettingFlag = !inFile;
    for (VbArray<double>* a : limitArrays) a->Erase();
    ProjectImage image = Read(text);
    image.Install();
    EXPECT_EQ(EnableLimitSettingFlag, inFile);
    EXPECT_EQ(MarkerWidthParameter1[1], 11.5);
    EXPECT_EQ(MarkerWidthParameter4[2], 24.5);
    if (inFile) {
      ASSERT_EQ(MarkerWidthParameter4UpperLimits.UBound(), kLimitMarkers);
      EXPECT_EQ(MarkerWidthParameter1LowerLimits[1], 15.5);
      EXPECT_EQ(MarkerWidthParameter4UpperLimits[2], 32.5);
    }
  }
  EnableLimitSettingFlag = false;
  for (VbArray<double>* a : limitArrays) a->Erase();
}


// The peak search's result, the manual and amorphous peaks and three compare memories.
class ProjectPeaksAndMemoriesTest : public ProjectPhaseBlocksTest {
 protected:
  void SetUp() override {
    ProjectPhaseBlocksTest::SetUp();
    keptRdim = Rdim;
    keptCompareRdim = CompareRdim;
    Distribution(4, 6);
    MemoryProperties = VbArray<PropertiesOfACurve>(1, 5);
  }
  void TearDown() override {
    IdentifiedPeakCount = 0;
    NPeaksInTable = 0;
    NAmorphousPeaks = 0;
    NPeaksFound = 0;
    NCompareMemories = 0;
    NextCompareMemory = 1;
    ManualPeakPositions.Erase();
    Rdim = keptRdim;
    CompareRdim = keptCompareRdim;
    ProjectPhaseBlocksTest::TearDown();
  }
  static void FillPeaks() {
    PeaksIdentified = true;
    PeakSearchedDistr = "Gross from Corrected";
    ShowFiltered = true;
    for (auto* a : {&FirstDifference, &Filtered, &SigmaOfFiltered}) a->ReDim(1, 4);
    Filtered[4] = 0.1 + 0.2;
    SigmaOfFiltered[1] = 1e39;  // the largest value of a distribution
    IdentifiedPeakCount = 2;
    PeakTable[2] = 12.5;
    PeakHeights[2] = 1e-300;
    PeakTable[5] = 30;
    PeakHeights[5] = 77;
    NPeaksInTable = 1;
    ValleyTable[2] = 20;
    ValleyHeights[2] = -32768;
    NPeaksFound = 1;
    for (auto* a : {&WilsonRegionStart, &WilsonRegionEnd, &WilsonRegionCentroid, &WilsonRegionMeasured,
                    &WilsonRegionCalculated})
      a->ReDim(1, 1);
    WilsonRegionLnRatio.ReDim(1, 1);
    WilsonRegionS2.ReDim(1, 1);
    WilsonRegionCentroid[1] = 0.1f;
    WilsonRegionS2[1] = 0.1 + 0.2;
    PeakMaxIntensity = 77;
    for (auto* a : {&ManualPeakPositions, &ManualPeakWidths, &ManualPeakValues}) a->ReDim(1, 2);
    ManualPeakIncludeFlags.ReDim(1, 2);
    ManualPeakPositions[2] = 30;
    ManualPeakIncludeFlags[2] = true;
    NAmorphousPeaks = 1;
    for (auto* a : {&AmorphousPeakPositions, &AmorphousPeakWidths, &AmorphousPeakAreas}) a->ReDim(1, 1);
    AmorphousPeakIncludeFlags.ReDim(1, 1);
    AmorphousPeakAreas[1] = -1e39;
  }
  // Three memories of 6, 3 and 0 points.
  static void FillMemories() {
    NCompareMemories = 3;
    NextCompareMemory = 4;
    CompareMemoryFree = true;
    ShowCompareMemories = true;
    CopyFrom = "Net";
    CompareX.ReDim(1, 6, 1, 3);
    CompareI.ReDim(1, 6, 1, 3);
    CompareSigma.ReDim(1, 6, 1, 3);
    const int16_t points[] = {6, 3, 0};
    for (int m = 1; m <= 3; ++m) {
      MemoryTitle[m] = "[mem " + std::to_string(m) + "], \"t\"";
      MemoryName[m] = "Gross";
      NPointsInMemory[m] = points[m - 1];
      MemoryMax[m] = 10.0 * m;
      MemoryMin[m] = -0.1 - 0.2;
      for (int p = 1; p <= points[m - 1]; ++p) {
        CompareX(p, m) = 0.1 * p;
        CompareI(p, m) = 100.0 * m + p;
        CompareSigma(p, m) = 1.0 / (p + m);
      }
    }
    MemoryProperties[2].Legend = "second";
    MemoryProperties[2].PenStyle = 2;
  }
  int16_t keptRdim = 0, keptCompareRdim = 0;
};

TEST_F(ProjectPeaksAndMemoriesTest, PeaksAndMemoriesReadBackAsWrittenAndWriteAgainByteForByte) {
  FillPeaks();
  FillMemories();
  const auto compareSigma = CompareSigma;
  const std::string text = ProjectText();
  for (const char* block : {"\"[Peaks]\"", "\"[ManualPeaksInFitting]\"", "\"[AmorphousPeaksInFitting]\"",
                            "\"[Memories]\""})
    EXPECT_NE(text.find(block), std::string::npos) << block;
  ProjectImage image = Read(text);

  // A reset state takes what was read.
  IdentifiedPeakCount = 0;
  NPeaksInTable = 0;
  PeakTable.Fill(0);
  Filtered.Erase();
  NAmorphousPeaks = 0;
  NCompareMemories = 0;
  CompareSigma.Erase();
  MemoryTitle[2].clear();
  image.Install();

  EXPECT_EQ(IdentifiedPeakCount, 2);
  EXPECT_EQ(PeakSearchedDistr, "Gross from Corrected");
  EXPECT_TRUE(ShowFiltered);
  EXPECT_TRUE(Same(Filtered[4], 0.1 + 0.2));
  EXPECT_EQ(SigmaOfFiltered[1], 1e39);
  // Each peak's three cells are rebuilt from its middle one.
  EXPECT_EQ(PeakTable[4], 30 - 0.01);
  EXPECT_EQ(PeakTable[6], 30 + 0.01);
  EXPECT_EQ(PeakHeights[2], 1e-300);
  EXPECT_EQ(NPeaksInTable, 1);
  EXPECT_EQ(ValleyHeights[2], -32768);
  EXPECT_EQ(WilsonRegionCentroid[1], 0.1f);
  EXPECT_TRUE(Same(WilsonRegionS2[1], 0.1 + 0.2));
  EXPECT_EQ(ManualPeakPositions[2], 30);
  EXPECT_TRUE(ManualPeakIncludeFlags[2]);
  EXPECT_EQ(NAmorphousPeaks, 1);
  EXPECT_EQ(AmorphousPeakAreas[1], -1e39);

  ASSERT_EQ(NCompareMemories, 3);
  EXPECT_EQ(NextCompareMemory, 4);
  EXPECT_EQ(CopyFrom, "Net");
  EXPECT_EQ(MemoryTitle[2], "[mem 2], \"t\"");
  EXPECT_EQ(NPointsInMemory[1], 6);
  EXPECT_EQ(NPointsInMemory[3], 0);
  EXPECT_TRUE(Same(MemoryMin[1], -0.1 - 0.2));
  EXPECT_EQ(CompareI(3, 2), 203);
  EXPECT_TRUE(Same(CompareX(6, 1), 0.1 * 6));
  EXPECT_TRUE(Same(CompareSigma(3, 2), compareSigma(3, 2)));
  EXPECT_EQ(MemoryProperties[2].Legend, "second");
  EXPECT_EQ(MemoryProperties[2].PenStyle, 2);
  EXPECT_EQ(ProjectText(), text);
}

TEST_F(ProjectPeaksAndMemoriesTest, PeakAndMemoryBlocksThatDoNotFitAreRefusedOrCutBack) {
  FillPeaks();
  FillMemories();
  const std::string text = ProjectText();
  // The distribution group before them has drawings of its own: the memories' are found
  // from their block line on.
  const size_t memories = text.find("\"[Memories]\"");
  ASSERT_NE(memories, std::string::npos);
  const auto replaced = [&](const std::string& what, const std::string& by, size_t from = 0) {
    std::string t = text;
    const size_t at = t.find(what, from);
    EXPECT_NE(at, std::string::npos) << what;
    return t.replace(at, what.size(), by);
  };
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // in the reader's message or the frame's
    const char* block;
  };
  const std::vector<Case> cases = {
      {"other point count than the distributions", replaced("#FALSE#\r\n4\r\n0,0,1E+39", "#FALSE#\r\n5\r\n0,0,1E+39"),
       "The block counts 5 channels, but the distribution ([Gross]) counts 4", "block [Peaks]"},
      {"no peaks", replaced("\r\n2\r\n12.5,", "\r\n0\r\n12.5,"), "A count from 1 to 6860 is expected here",
       "block [Peaks]"},
      {"more peaks than the table holds", replaced("\r\n2\r\n12.5,", "\r\n6861\r\n12.5,"),
       "A count from 1 to 6860 is expected here; the line holds 6861", "block [Peaks]"},
      {"peaks cut short",
       [&] {
         // The count and the first peak, then the end line.
         const size_t first = text.find("\r\n2\r\n12.5,") + 4;
         const size_t cut = text.find("\r\n", first) + 2;
         return text.substr(0, cut) + text.substr(text.find("\"[Peaks End]\"", cut));
       }(),
       "The count on this line announces 2 peaks, but the end line of the block (line 250) stands after 1 of them",
       "block [Peaks]"},
      {"manual peaks past the file", replaced("[ManualPeaksInFitting]\"\r\n2", "[ManualPeaksInFitting]\"\r\n3000"),
       "The count 3000 on this line announces more lines", "block [ManualPeaksInFitting]"},
      {"more memories than slots", replaced("[Memories]\"\r\n5\r\n3", "[Memories]\"\r\n5\r\n6"),
       "A number of memories from 0 to 5 is expected here; the line holds 6", "block [Memories]"},
      {"data where a drawing is", replaced("\"[PropertiesOfACurve]\"\r\n0,0,0", "7\r\n0,0,0", memories),
       "The block line \"[PropertiesOfACurve]\" is expected here; the line holds \"7\"", "block [Memories]"},
      {"cut among the memories' points", text.substr(0, text.find("\"[PropertiesOfACurve]\"", memories) - 20),
       "The file ends inside the block [Memories]", "block [Memories]"},
      {"a memory that ends at its maximum",
       [&] {
         // The block's own six lines, the first memory's title, a count of one point (that
         // the rest of the file can hold) and its maximum, then the end line.
         size_t line[11] = {memories};
         for (int k = 1; k <= 10; ++k) line[k] = text.find("\r\n", line[k - 1]) + 2;
         return text.substr(0, line[8]) + "1\r\n" + text.substr(line[9], line[10] - line[9]) +
                text.substr(text.find("\"[Memories End]\"", line[10]));
       }(),
       "The count on this line announces 3 compare memories, but the end line of the block (line 302) stands after 0 "
       "of them",
       "block [Memories]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectImage image = ProjectImage::FromState(true);
    try {
      ReadProjectText(c.text, "p.qve", image);
      ADD_FAILURE() << "accepted";
    } catch (const ProjectReadError& e) {
      EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
      EXPECT_NE(e.message.find(c.block), std::string::npos) << e.message;
    }
  }

  // A memory with more points than the memories hold: it and the later ones are dropped
  // with a message, the first stays.
  const std::string wider = replaced("\"[mem 2], \"\"t\"\"\"\r\n3\r\n", "\"[mem 2], \"\"t\"\"\"\r\n7\r\n");
  ProjectImage image = Read(wider);
  ASSERT_EQ(image.notes.size(), 1u);
  EXPECT_NE(image.notes[0].find("block [Memories]:\r\nMemory 2 holds 7 points, more than the 6 channels"),
            std::string::npos)
      << image.notes[0];
  ASSERT_TRUE(image.phases.memories);
  EXPECT_EQ(image.phases.memories->NCompareMemories, 1);
  EXPECT_EQ(image.phases.memories->NextCompareMemory, 2);
  EXPECT_EQ(image.phases.memories->NPointsInMemory[2], 0);
  EXPECT_EQ(image.phases.memories->NPointsInMemory[1], 6);
  EXPECT_TRUE(image.phases.memories->ShowCompareMemories);
}

TEST_F(ProjectPhaseBlocksTest, DirectSpaceMemoriesReadBackAndTheChartShowsTheUsedOnes) {
  DSMemoriesExist = true;
  RNull = 0.1 + 0.2;
  RoNull = 60.5;
  DSMemoryR.ReDim(1, kDSPoints, 1, kDSMemories);
  DSMemoryValues.ReDim(1, kDSPoints, 1, kDSMemories);
  for (int j : {1, 2, 4}) {
    DSMemoryUsed[j] = true;
    DSMemoryNames[j] = "DS_Mem " + std::to_string(j);
    DSMemoryDescriptions[j] = "G(r), \"linear\"";
    DSMemoryRStep[j] = kDSRStep;
    for (long p = 1; p <= kDSPoints; ++p) {
      DSMemoryR(p, j) = p * kDSRStep;
      DSMemoryValues(p, j) = std::sin(0.01 * p * j);
    }
  }
  DSMemoryValues(4000, 6) = 7;  // an unused memory keeps its points too
  DSRDFMemory = 5;
  wGaussPar = 0.04;
  const auto values = DSMemoryValues;
  const std::string text = ProjectText();
  const size_t from = text.find("\"[DSMemories]\""), to = text.find("\"[DSMemories End]\"");
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(std::count(text.begin() + static_cast<long>(from), text.begin() + static_cast<long>(to), '\n') + 1, 24011);

  ProjectImage image = Read(text);
  DSMemoriesExist = false;
  DSMemoryValues.ReDim(1, kDSPoints, 1, kDSMemories);
  DSMemoryUsed.ReDim(1, kDSMemories);
  RNull = 0;
  DSRDFMemory = 4;
  std::vector<std::pair<int, bool>> shown;
  int drawn = 0;
  DirectSpaceChart.SetDSShow = [&](int m, bool on) { shown.emplace_back(m, on); };
  DirectSpaceChart.ShowDSTomb = [&] { ++drawn; };
  image.Install();
  DirectSpaceChart = {};
  EXPECT_TRUE(DSMemoriesExist);
  EXPECT_TRUE(Same(RNull, 0.1 + 0.2));
  EXPECT_EQ(DSRDFMemory, 5);
  EXPECT_TRUE(DSMemoryValues.Vector() == values.Vector());
  EXPECT_EQ(DSMemoryDescriptions[2], "G(r), \"linear\"");
  EXPECT_EQ(shown, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, false}, {4, true}, {5, false},
                                                      {6, false}}));
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(ProjectText(), text);

  // A block that ends after the density: the flag and the two values, nothing else.
  DSMemoriesExist = false;
  image = Read("\"[DSMemories]\"\r\n0.5\r\n70\r\n\"[DSMemories End]\"\r\n");
  DirectSpaceChart.ShowDSTomb = [&] { ++drawn; };
  image.Install();
  DirectSpaceChart = {};
  EXPECT_TRUE(DSMemoriesExist);
  EXPECT_EQ(RoNull, 70);
  EXPECT_EQ(drawn, 1);
  EXPECT_TRUE(DSMemoryValues.Vector() == values.Vector());
  DSMemoriesExist = false;
  DSMemoryR.ReDim(1, kDSPoints, 1, kDSMemories);
  DSMemoryValues.ReDim(1, kDSPoints, 1, kDSMemories);
  for (auto* a : {&DSMemoryNames, &DSMemoryDescriptions}) a->ReDim(1, kDSMemories);
  DSMemoryUsed.ReDim(1, kDSMemories);
  DSMemoryRStep.ReDim(1, kDSMemories);
  RNull = 0.1;
  RoNull = 50;
  DSRDFMemory = 4;
}

// The atomic density of the direct-space block as an older version or a hand may have left
// it. What matter has is taken as it stands, however far from the solids of everyday
// (compressed hydrides, a density typed in g/cm3); what no matter has (not a number, not
// finite, 0 or below, absurdly large) is refused alone: the project opens with 50 atom/nm3 in
// its place, every memory read as written, and one note that names the value, its line and
// block, what a density must be and what was put in its place.
TEST_F(ProjectPhaseBlocksTest, AnAtomicDensityNoMatterHasIsRefusedAloneAndTheMemoriesOpen) {
  DSMemoriesExist = true;
  RNull = 0.12;
  RoNull = 60.5;
  DSMemoryR.ReDim(1, kDSPoints, 1, kDSMemories);
  DSMemoryValues.ReDim(1, kDSPoints, 1, kDSMemories);
  DSMemoryUsed[1] = true;
  DSMemoryNames[1] = "G(r)";
  for (long p = 1; p <= kDSPoints; ++p) {
    DSMemoryR(p, 1) = p * kDSRStep;
    DSMemoryValues(p, 1) = std::cos(0.01 * p);
  }
  DSRDFMemory = 5;
  const auto values = DSMemoryValues;
  const std::string text = ProjectText();
  const size_t block = text.find("\"[DSMemories]\"\r\n0.12\r\n60.5\r\n");
  ASSERT_NE(block, std::string::npos);
  const size_t at = block + std::string("\"[DSMemories]\"\r\n0.12\r\n").size();
  const long line = std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1;
  struct Case {
    const char* item;  // as the file holds it
    double taken;      // the density the project opens with
    const char* shown;  // how the note names it (nullptr: taken without a note)
  };
  const Case cases[] = {
      {"250", 250, nullptr},       {"2.33", 2.33, nullptr},     {"200.5", 200.5, nullptr},
      {"4.9", 4.9, nullptr},       {"332", 332, nullptr},        {"1e-3", 1e-3, nullptr},
      {"NaN", 50, "NaN atom/nm3"}, {"nan", 50, "\"nan\", which is not a number"},
      {"-1", 50, "-1 atom/nm3"},  {"0", 50, "0 atom/nm3"},      {"1e300", 50, "1e300 atom/nm3"},
      {"Inf", 50, "Inf atom/nm3"}, {"10000.5", 50, "10000.5 atom/nm3"},
      {"fifty", 50, "\"fifty\", which is not a number"}, {"#TRUE#", 50, "\"#TRUE#\", which is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    std::string edited = text;
    edited.replace(at, 4, c.item);
    ProjectImage image = Read(edited);
    ASSERT_TRUE(image.phases.dsMemories);
    EXPECT_EQ(image.phases.dsMemories->RoNull, c.taken);
    EXPECT_EQ(image.phases.dsMemories->RNull, 0.12);
    EXPECT_TRUE(image.phases.dsMemories->Values.Vector() == values.Vector());
    EXPECT_EQ(image.phases.dsMemories->RDFMemory, 5);
    if (!c.shown) {
      EXPECT_TRUE(image.notes.empty()) << image.notes.front();
      continue;
    }
    ASSERT_EQ(image.notes.size(), 1u);
    const std::string& note = image.notes[0];
    for (const std::string& part :
         {"m.qve, line " + std::to_string(line) + ", block [DSMemories]", "atomic density of the direct-space memories is " + std::string(c.shown),
          std::string("a density must be a number above 0 and at most 10000 atom/nm3"),
          std::string("opens with 50 atom/nm3 in its place")})
      EXPECT_NE(note.find(part), std::string::npos) << part << " in " << note;
    EXPECT_EQ(note.find("RoNull"), std::string::npos) << note;
    EXPECT_EQ(note.find("176"), std::string::npos) << note;
  }
  DSMemoriesExist = false;
  DSMemoryR.ReDim(1, kDSPoints, 1, kDSMemories);
  DSMemoryValues.ReDim(1, kDSPoints, 1, kDSMemories);
  for (auto* a : {&DSMemoryNames, &DSMemoryDescriptions}) a->ReDim(1, kDSMemories);
  DSMemoryUsed.ReDim(1, kDSMemories);
  RNull = 0.1;
  RoNull = 50;
  DSRDFMemory = 4;
}

// The six pair-correlation curves over 3 channels.
class ProjectPairCurvesTest : public ProjectPhaseBlocksTest {
 protected:
  // The line (1 on) of the count of the distribution's channels in a project text.
  static size_t GrossCountLine(const std::string& text) {
    const size_t at = text.find("\"[Gross]\"\r\n");
    return static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) + 2;
  }
  void SetUp() override {
    ProjectPhaseBlocksTest::SetUp();
    kept = PairCurvesImage::FromState();
    keptRdim = Rdim;
  }
  void TearDown() override {
    kept.Install();
    Rdim = keptRdim;
    ProjectPhaseBlocksTest::TearDown();
  }
  static void Fill(DistributionCurve& c, double base) {
    c.Present = true;
    c.Values.ReDim(1, 3);
    for (int i = 1; i <= 3; ++i) c.Values[i] = base + 0.1 * i;
    c.Extreme1 = -0.5;
    c.Extreme2 = 3.2;
    c.Shown = true;
  }
  static void FillAll() {
    Fill(QiQCurve, 1);
    Fill(BaseLineCurve, 2);
    Fill(DirectBeamCorrectionCurve, 3);
    Fill(StructureFactorCurve, 4);
    Fill(QiQPrimeCurve, 5);
    // Q i(Q) and Q i'(Q) keep their maximum first.
    for (DistributionCurve* c : {&QiQCurve, &QiQPrimeCurve}) std::swap(c->Extreme1, c->Extreme2);
    QiQSource = "Merged";
    QiQWindowFlag = true;
    InterferenceFunction.ReDim(1, 3);
    InterferenceFunction[2] = -1e39;
    WindowLeftChannel = 1;
    WindowRightChannel = 3;
    DecayLengthLeft = 7;
    fExistFlag = true;
    fMeanSq.ReDim(1, 3);
    fSqMean.ReDim(1, 3);
    fMeanSq[3] = 0.1 + 0.2;
    fSqMean[1] = 1e-300;
    fCurvesMax = 9;
    FSqAvProperties.Legend = "<f^2>";
    fStructure = OddStructure("Si");
    DirectBeamCorrectionLastChannel = 2;
    StructureFactorProperties.Legend = "S(Q)";
  }
  PairCurvesImage kept;
  int16_t keptRdim = 0;
};

TEST_F(ProjectPairCurvesTest, TheCurvesReadBackInTheirOrderAndWriteAgainByteForByte) {
  FillAll();
  const std::string text = ProjectText();
  std::vector<size_t> at;
  for (const char* block : {"\"[QiQ]\"", "\"[f]\"", "\"[BaseLine]\"", "\"[DirectBeamCorrection]\"",
                            "\"[StructureFactor]\"", "\"[QiQPrime]\""})
    at.push_back(text.find(block));
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  EXPECT_EQ(at.back() == std::string::npos, false);
  // The smallest value before the largest, for Q i(Q) too.
  size_t sections = 0;
  for (size_t at = 0; (at = text.find("\r\n-0.5\r\n3.2\r\n#TRUE#\r\n\"[PropertiesOfACurve]\"", at)) != std::string::npos; ++at)
    ++sections;
  EXPECT_EQ(sections, 5u);
  const PairCurvesImage written = PairCurvesImage::FromState();

  ProjectImage image = Read(text);
  QiQCurve = DistributionCurve{};
  StructureFactorCurve = DistributionCurve{};
  fExistFlag = false;
  fStructure = CrystalStructure{};
  InterferenceFunction.ReDim(1, 3);
  image.Install();
  EXPECT_TRUE(QiQCurve.Present);
  EXPECT_EQ(QiQCurve.Extreme1, 3.2);
  EXPECT_EQ(QiQCurve.Extreme2, -0.5);
  EXPECT_TRUE(QiQCurve.Values.Vector() == written.QiQ.curve.Values.Vector());
  EXPECT_EQ(InterferenceFunction[2], -1e39);
  EXPECT_EQ(DecayLengthLeft, 7);
  EXPECT_TRUE(fExistFlag);
  EXPECT_TRUE(Same(fMeanSq[3], 0.1 + 0.2));
  EXPECT_EQ(fSqMean[1], 1e-300);
  EXPECT_EQ(FSqAvProperties.Legend, "<f^2>");
  ExpectSameStructure(fStructure, written.StructureUsedforf);
  EXPECT_EQ(StructureFactorProperties.Legend, "S(Q)");
  EXPECT_EQ(DirectBeamCorrectionLastChannel, 2);
  EXPECT_EQ(ProjectText(), text);
}

// What Q*i(Q) is made of (its source and the channels that hold its data) stands after every
// item an older writer put into [QiQ], where an older reader passes over it as a newer
// writer's surplus: it reads back as written; a file of an older writer, without it, gives
// the source the file names and every channel; a newer writer's surplus after it is passed
// over in turn.
TEST_F(ProjectPairCurvesTest, WhatQiQIsMadeOfReadsBackAndOlderFilesReadWithoutIt) {
  FillAll();
  QiQMadeOf = {"Gross Above Average", 2, 3};
  const std::string text = ProjectText();
  const std::string items = "\"Gross Above Average\"\r\n2\r\n3\r\n\"[QiQ End]\"";
  const size_t at = text.find(items);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(text.find("\"[QiQ]\""), text.rfind("\"[QiQ]\"", at));
  const auto read = [this](const std::string& t) {
    ProjectImage image = Read(t);
    EXPECT_TRUE(image.notes.empty()) << image.notes.front();
    QiQMadeOf = {};
    QiQSource.clear();
    image.Install();
  };
  read(text);
  EXPECT_EQ(QiQMadeOf.Source, "Gross Above Average");
  EXPECT_EQ(QiQMadeOf.First, 2);
  EXPECT_EQ(QiQMadeOf.Last, 3);
  EXPECT_EQ(ProjectText(), text);

  std::string older = text;
  older.replace(at, items.size(), "\"[QiQ End]\"");
  read(older);
  EXPECT_EQ(QiQMadeOf.Source, "Merged");
  EXPECT_EQ(QiQMadeOf.First, 1);
  EXPECT_EQ(QiQMadeOf.Last, 3);

  std::string newer = text;
  newer.insert(at + items.size() - std::string("\"[QiQ End]\"").size(), "4.5\r\n\"more\"\r\n");
  read(newer);
  EXPECT_EQ(QiQMadeOf.Source, "Gross Above Average");
  EXPECT_EQ(QiQMadeOf.Last, 3);
  EXPECT_TRUE(QiQCurve.Present);
}

// What the Q*i(Q) in hand was calculated from, set to every name of the program's lists, to
// every compare-memory name of either spelling from 0 to 9 (the project holds none) and to a
// damaged copy of each, with the source of [QiQ] one Q*i(Q) is calculated from ("Merged") and
// one the background's frame gave it ("Net"): a distribution the list of Q*i(Q) offers (or
// the gross from the points above average, which older versions offered, a memory deleted
// since, or nothing where the arithmetic window stored it) opens as it stands; any other with
// a note naming its line and the source in its place where Q*i(Q) is calculated from it, else
// "Gross". A name no command of Q*i(Q) reads ("Net") opened without a word, and the base line
// and the direct-beam correction then showed "Illegal value for QiQSource: Net".
TEST_F(ProjectPairCurvesTest, WhatQiQWasCalculatedFromOpensKnownOrWithANote) {
  FillAll();
  QiQMadeOf = {"Merged", 1, 3};
  const std::vector<std::string> values = NamesWithMemoriesAndDamagedCopies({"Gross", "Gross from Corrected", "Gross Above Average",
                                     "Maximal Values Along Rings", "Minimal Values Along Rings", "Merged",
                                     "Gross Integral", "Gross from Corrected Integral", "Net", "Net Above Average",
                                     "Deleted Memory"});
  const std::vector<std::string> known = {"Gross", "Gross from Corrected", "Gross Above Average", "Merged",
                                          "Deleted Memory", ""};
  for (const std::string source : {"Merged", "Net"}) {
    QiQSource = source;
    const std::string text = ProjectText();
    const size_t at = text.find("\"Merged\"\r\n1\r\n3\r\n\"[QiQ End]\"");
    ASSERT_NE(at, std::string::npos);
    const long line = std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1;
    for (const std::string& v : values) {
      SCOPED_TRACE("the source " + source + ", calculated from \"" + v + "\"");
      std::string t = text;
      t.replace(at, 8, '"' + v + '"');
      const ProjectImage image = Read(t);
      ASSERT_TRUE(image.phases.pairCurves);
      const std::string& madeOf = image.phases.pairCurves->QiQMadeOf.Source;
      if (std::find(known.begin(), known.end(), v) != known.end()) {
        EXPECT_TRUE(image.notes.empty()) << image.notes.front();
        EXPECT_EQ(madeOf, v);
        continue;
      }
      const std::string instead = source == "Merged" ? "Merged" : "Gross";
      ASSERT_EQ(image.notes.size(), 1u);
      EXPECT_EQ(image.notes[0].rfind("m.qve, line " + std::to_string(line) +
                                         ", block [QiQ]:\r\nThe distribution the Q*i(Q) was calculated from is " +
                                         (v.empty() ? "nothing" : '"' + v + '"') + ", and it is not taken: ",
                                     0),
                0u)
          << image.notes[0];
      EXPECT_NE(image.notes[0].find("The project opens with \"" + instead + "\" in its place."), std::string::npos)
          << image.notes[0];
      EXPECT_EQ(madeOf, instead);
    }
  }
}

TEST_F(ProjectPairCurvesTest, ACountOtherThanTheChannelsSkipsOrRefusesAsTheCurveCalls) {
  FillAll();
  const std::string text = ProjectText();
  const auto counted = [&](const char* block, int16_t count) {
    std::string t = text;
    const size_t at = t.find(std::string("\"") + block + "\"");
    const size_t three = t.find("\r\n3\r\n", at);
    return t.replace(three, 5, "\r\n" + std::to_string(count) + "\r\n");
  };
  // The base line and the amplitudes are passed over with a note; the rest refuses.
  for (const char* block : {"[BaseLine]", "[f]"}) {
    SCOPED_TRACE(block);
    const ProjectImage image = Read(counted(block, 2));
    ASSERT_EQ(image.notes.size(), 1u);
    EXPECT_NE(image.notes[0].find(std::string("block ") + block +
                                  ":\r\nThe block counts 2 channels, but the distribution ([Gross]) counts 3"),
              std::string::npos)
        << image.notes[0];
    ASSERT_TRUE(image.phases.pairCurves);
    EXPECT_EQ(image.phases.pairCurves->StructureFactor.properties.Legend, "S(Q)");
  }
  for (const char* block : {"[QiQ]", "[StructureFactor]", "[QiQPrime]", "[DirectBeamCorrection]"}) {
    SCOPED_TRACE(block);
    ProjectImage image = ProjectImage::FromState(true);
    try {
      ReadProjectText(counted(block, 400), "c.qve", image);
      ADD_FAILURE() << "accepted";
    } catch (const ProjectReadError& e) {
      EXPECT_NE(e.message.find("The block counts 400 channels, but the distribution ([Gross]) counts 3"),
                std::string::npos)
          << e.message;
      EXPECT_NE(e.message.find(std::string("block ") + block), std::string::npos) << e.message;
    }
  }
}

// The amplitudes' block with either of its two curves counting other channels than the
// distribution, every count from 0 to 9 but the distribution's 3: passed over with a note
// naming the block and the count, the project opening without the amplitudes (neither curve,
// nor their structure, nor their display), the other blocks as written. A second curve of
// other channels opened with the amplitudes present, the first curve taken and the second
// missing, while the note said the project opens without them.
TEST_F(ProjectPairCurvesTest, EitherCurveOfTheAmplitudesCountingOtherChannelsPassesTheBlockOver) {
  FillAll();
  const std::string text = ProjectText();
  const PairCurvesImage written = PairCurvesImage::FromState();
  // The stores the opening reads on: none of the amplitudes.
  fExistFlag = ShowfFlag = false;
  fMeanSq.Erase();
  fSqMean.Erase();
  fCurvesMin = fCurvesMax = 0;
  const size_t block = text.find("\"[f]\"");
  ASSERT_NE(block, std::string::npos);
  const size_t first = text.find("\r\n3\r\n", block), second = text.find("\r\n3\r\n", first + 3);
  ASSERT_LT(second, text.find("\"[f End]\"", block));
  for (const size_t count : {first, second})
    for (int n = 0; n <= 9; ++n) {
      if (n == 3) continue;
      SCOPED_TRACE((count == first ? "the first curve counting " : "the second curve counting ") + std::to_string(n));
      std::string t = text;
      t.replace(count, 5, "\r\n" + std::to_string(n) + "\r\n");
      const long line = std::count(t.begin(), t.begin() + static_cast<long>(count) + 2, '\n') + 1;
      const ProjectImage image = Read(t);
      ASSERT_EQ(image.notes.size(), 1u);
      // The count of the distribution, in [Gross], is named with the block's.
      EXPECT_NE(image.notes[0].find(", lines " + std::to_string(GrossCountLine(t)) + " and " + std::to_string(line) +
                                    ", block [f]:\r\nThe block counts " + std::to_string(n) +
                                    (n == 1 ? " channel" : " channels") + ", but the distribution ([Gross]) counts 3 " +
                                    "on line " + std::to_string(GrossCountLine(t))),
                std::string::npos)
          << image.notes[0];
      // Passed over whole, as the note says.
      EXPECT_NE(image.notes[0].find(". The project opens without the amplitudes <f>^2 and <f^2> and their structure."),
                std::string::npos)
          << image.notes[0];
      ASSERT_TRUE(image.phases.pairCurves);
      const PairCurvesImage& m = *image.phases.pairCurves;
      EXPECT_FALSE(m.fExistFlag);
      EXPECT_FALSE(m.ShowfFlag);
      EXPECT_FALSE(m.fMeanSq.IsAllocated());
      EXPECT_FALSE(m.fSqMean.IsAllocated());
      EXPECT_EQ(m.fCurvesMax, 0);
      EXPECT_FALSE(m.fStructureRead);
      // The blocks after it as written.
      EXPECT_EQ(m.StructureFactor.curve.Values.Vector(), written.StructureFactor.curve.Values.Vector());
      EXPECT_EQ(m.StructureFactor.properties.Legend, "S(Q)");
    }
}

// The base line's block whose curve counts other channels than the distribution, every count
// from 0 to 9 but the distribution's 3, with the mode on and off: passed over whole with one
// note naming the count's line, neither the curve nor the mode read before the count taken
// (the mode opened as the file said while its curve was left out), the blocks after it as
// written.
TEST_F(ProjectPairCurvesTest, ABaseLineCountingOtherChannelsPassesItsModeOverToo) {
  FillAll();
  const PairCurvesImage written = PairCurvesImage::FromState();
  for (const bool mode : {true, false}) {
    BaseLineModeFlag = mode;
    const std::string text = ProjectText();
    // The stores the opening reads on: no base line, the other mode.
    BaseLineModeFlag = !mode;
    const size_t block = text.find("\"[BaseLine]\"");
    ASSERT_NE(block, std::string::npos);
    const size_t count = text.find("\r\n3\r\n", block);
    ASSERT_EQ(text.substr(block + 14, count - block - 14), mode ? "#TRUE#" : "#FALSE#");
    for (int n = 0; n <= 9; ++n) {
      if (n == 3) continue;
      SCOPED_TRACE(std::string(mode ? "mode on" : "mode off") + ", the curve counting " + std::to_string(n));
      std::string t = text;
      t.replace(count, 5, "\r\n" + std::to_string(n) + "\r\n");
      const long line = std::count(t.begin(), t.begin() + static_cast<long>(count) + 2, '\n') + 1;
      const ProjectImage image = Read(t);
      ASSERT_EQ(image.notes.size(), 1u);
      EXPECT_NE(image.notes[0].find(", lines " + std::to_string(GrossCountLine(t)) + " and " + std::to_string(line) +
                                    ", block [BaseLine]:\r\nThe block counts " + std::to_string(n) +
                                    (n == 1 ? " channel" : " channels") + ", but the distribution ([Gross]) counts 3 " +
                                    "on line " + std::to_string(GrossCountLine(t))),
                std::string::npos)
          << image.notes[0];
      EXPECT_NE(image.notes[0].find(". The project opens without the base line and its mode."), std::string::npos)
          << image.notes[0];
      ASSERT_TRUE(image.phases.pairCurves);
      const PairCurvesImage& m = *image.phases.pairCurves;
      EXPECT_EQ(m.BaseLineModeFlag, !mode);
      EXPECT_EQ(m.BaseLine.curve.Present, BaseLineCurve.Present);
      // The blocks after it as written.
      EXPECT_EQ(m.DirectBeamCorrectionLastChannel, written.DirectBeamCorrectionLastChannel);
      EXPECT_EQ(m.StructureFactor.curve.Values.Vector(), written.StructureFactor.curve.Values.Vector());
    }
  }
}

// Each block of the pair correlation cut after each of its lines, its end line kept: refused
// naming a line of the block up to the cut, or opened where a file of an older writer may end
// (before the block's first curve, in the place of a drawing record that is the block's last,
// before what Q*i(Q) is made of); a block opened holds whole what it marks present: each curve
// its values, extremes and shown flag, Q*i(Q) its interference function and window, the
// amplitudes both curves and their structure, the direct-beam correction its last channel.
TEST_F(ProjectPairCurvesTest, ABlockCutShortIsRefusedNamingItsLineOrHoldsWholeWhatItMarksPresent) {
  FillAll();
  QiQMadeOf = {"Gross Above Average", 2, 3};
  const std::string text = ProjectText();
  const PairCurvesImage written = PairCurvesImage::FromState();
  // The project in hand holds none of it: what a block does not hold does not stand in the
  // image read.
  QiQCurve = BaseLineCurve = DirectBeamCorrectionCurve = StructureFactorCurve = QiQPrimeCurve = DistributionCurve{};
  for (VbArray<double>* a : {&InterferenceFunction, &fMeanSq, &fSqMean}) a->Erase();
  fExistFlag = false;
  fCurvesMax = 0;
  WindowLeftChannel = WindowRightChannel = 0;
  DecayLengthLeft = DecayLengthRight = 0;
  DirectBeamCorrectionLastChannel = 0;
  QiQMadeOf = {};
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  const auto same = [](const VbArray<double>& a, const VbArray<double>& b) {
    return a.LBound() == b.LBound() && a.Vector() == b.Vector();
  };
  const auto whole = [&](const PairCurveImage& read, const PairCurveImage& as) {
    return !read.curve.Present || (same(read.curve.Values, as.curve.Values) && read.curve.Extreme1 == as.curve.Extreme1 &&
                                   read.curve.Extreme2 == as.curve.Extreme2 && read.curve.Shown == as.curve.Shown);
  };
  size_t refused = 0, opened = 0;
  for (const char* keyword : {"[QiQ]", "[f]", "[BaseLine]", "[DirectBeamCorrection]", "[StructureFactor]", "[QiQPrime]"}) {
    const auto first = std::find(lines.begin(), lines.end(), std::string("\"") + keyword + "\"");
    ASSERT_NE(first, lines.end()) << keyword;
    const auto last = std::find(first, lines.end(), "\"" + EndLineOf(keyword) + "\"");
    ASSERT_NE(last, lines.end()) << keyword;
    const size_t block = static_cast<size_t>(first - lines.begin()) + 1;  // its line in the file
    for (auto cut = first + 1; cut < last; ++cut) {
      const size_t kept = static_cast<size_t>(cut - first) - 1;
      SCOPED_TRACE(std::string(keyword) + " cut after " + std::to_string(kept) + " of its lines");
      std::string damaged;
      for (auto l = lines.begin(); l != lines.end(); ++l)
        if (l < first + 1 + static_cast<long>(kept) || l >= last) damaged += *l + "\r\n";
      ProjectImage image = ProjectImage::FromState(true);
      try {
        ReadProjectText(damaged, "c.qve", image);
      } catch (const ProjectReadError& e) {
        ++refused;
        EXPECT_GE(e.line, block) << e.cause;
        EXPECT_LE(e.line, block + kept + 1) << e.cause;
        continue;
      }
      ++opened;
      ASSERT_TRUE(image.phases.pairCurves);
      const PairCurvesImage& m = *image.phases.pairCurves;
      for (const auto& [read, as] : {std::pair{&m.QiQ, &written.QiQ}, {&m.BaseLine, &written.BaseLine},
                                     {&m.DirectBeam, &written.DirectBeam}, {&m.StructureFactor, &written.StructureFactor},
                                     {&m.QiQPrime, &written.QiQPrime}})
        EXPECT_TRUE(whole(*read, *as));
      if (m.QiQ.curve.Present) {
        EXPECT_TRUE(same(m.InterferenceFunction, written.InterferenceFunction));
        EXPECT_EQ(m.WindowLeftChannel, written.WindowLeftChannel);
        EXPECT_EQ(m.WindowRightChannel, written.WindowRightChannel);
        EXPECT_EQ(m.DecayLengthLeft, written.DecayLengthLeft);
        EXPECT_EQ(m.DecayLengthRight, written.DecayLengthRight);
        // What it is made of as written, or as an older writer left it: the source and every
        // channel.
        const QiQOrigin& o = m.QiQMadeOf;
        const bool asWritten = o.Source == "Gross Above Average" && o.First == 2 && o.Last == 3;
        const bool older = o.Source == "Merged" && o.First == 1 && o.Last == 3;
        EXPECT_TRUE(asWritten || older) << o.Source << " " << o.First << " " << o.Last;
      }
      if (m.fExistFlag) {
        EXPECT_TRUE(same(m.fMeanSq, written.fMeanSq));
        EXPECT_TRUE(same(m.fSqMean, written.fSqMean));
        EXPECT_EQ(m.fCurvesMax, written.fCurvesMax);
        EXPECT_TRUE(m.fStructureRead);
      }
      if (m.DirectBeam.curve.Present)
        EXPECT_EQ(m.DirectBeamCorrectionLastChannel, written.DirectBeamCorrectionLastChannel);
    }
  }
  EXPECT_GT(refused, 0u);
  EXPECT_GT(opened, 0u);
}

// A fit to "Net" over 512 channels with two markers of 30 and 12 lines.
class ProjectFittedTest : public ProjectPhaseBlocksTest {
 protected:
  void SetUp() override {
    ProjectPhaseBlocksTest::SetUp();
    keptRdim = Rdim;
    kept = FittedImage::FromState(false);
    Distribution(512);
    NMarkers = 2;
    for (int j = 1; j <= 2; ++j) {
      MarkerRecord& r = Markers[j];
      r.Name = "phase " + std::to_string(j);
      r.Source = "EDM";
      const int16_t lines = j == 1 ? 30 : 12;
      ResizePhaseArrays(r, lines);
      r.DIndexMax = lines;
      r.GrainSize = 200;
      for (long k = 1; k <= lines; ++k) {
        r.x0[k] = 10.0 * k + 0.1 + 0.2;
        r.APseudoVoigt[k] = 1e-300;
        r.IncludePeakFlag[k] = k % 2 == 0;
      }
    }
    NonPositiveAmplitudeFlag = VbArray<VbArray<bool>>(1, kMaxMarkers);
    NonPositiveAmplitudeFlag[2] = VbArray<bool>(1, 12);
    NonPositiveAmplitudeFlag[2][12] = true;
    FitResultsExist = true;
    FitTo = FitMeasuredTarget = "Net";
    FitCycleCount = 17;
    FitSpareValue1 = -1e300;  // a reserved value: any finite number
    FitMeasuredArray.ReDim(1, 512);
    FitMeasuredArray[512] = 0.1 + 0.2;
    FitChannelArray.ReDim(1, 512);
    FitChannelArray.Fill(1.0);
    PartialModelledDistributions.ReDim(1, 2, 1, 512);
    PartialModelledDistributions(2, 100) = 0.1f;
    ModelledDistribution.ReDim(1, 512);
    ModelledDistribution[3] = -32768;
  }
  void TearDown() override {
    kept.Install();
    NonPositiveAmplitudeFlag = VbArray<VbArray<bool>>(1, kMaxMarkers);
    EnableLimitSettingFlag = false;
    for (auto* a : {&PeakPositionLowerLimits, &GaussWeightUpperLimits}) a->Erase();
    Rdim = keptRdim;
    ProjectPhaseBlocksTest::TearDown();
  }
  static long BlockLines(const std::string& text) {
    const size_t from = text.find("\"[Fitted]\""), to = text.find("\"[Fitted End]\"");
    EXPECT_NE(to, std::string::npos);
    return std::count(text.begin() + static_cast<long>(from), text.begin() + static_cast<long>(to), '\n') - 1;
  }
  FittedImage kept;
  int16_t keptRdim = 0;
};

TEST_F(ProjectFittedTest, TheFitReadsBackIntoTheMarkersWithAndWithoutLimits) {
  std::string text = ProjectText();
  EXPECT_EQ(BlockLines(text), 5557);
  ProjectImage image = Read(text);
  FitResultsExist = false;
  FitCycleCount = 0;
  Markers[1].x0.Fill(0);
  FitMeasuredArray.Fill(0);
  NonPositiveAmplitudeFlag = VbArray<VbArray<bool>>(1, kMaxMarkers);
  image.Install();
  EXPECT_TRUE(FitResultsExist);
  EXPECT_EQ(FitCycleCount, 17);
  EXPECT_EQ(FitSpareValue1, -1e300);
  EXPECT_TRUE(Same(Markers[1].x0[30], 300.0 + 0.1 + 0.2));
  EXPECT_EQ(Markers[2].APseudoVoigt[12], 1e-300);
  EXPECT_TRUE(Markers[2].IncludePeakFlag[12]);
  EXPECT_TRUE(NonPositiveAmplitudeFlag[2][12]);
  EXPECT_TRUE(Same(FitMeasuredArray[512], 0.1 + 0.2));
  EXPECT_EQ(PartialModelledDistributions(2, 100), 0.1f);
  EXPECT_EQ(ModelledDistribution[3], -32768);
  EXPECT_EQ(ProjectText(), text);

  // With limit setting on, 42 x 14 lines more; a reader with limit setting on makes the
  // limit arrays it needs.
  EnableLimitSettingFlag = true;
  PeakPositionLowerLimits.ReDim(1, kLimitMarkers, 1, kLimitLines);
  PeakPositionLowerLimits(2, 12) = 0.1 + 0.2;
  text = ProjectText();
  EXPECT_EQ(BlockLines(text), 5557 + 588);
  PeakPositionLowerLimits.Erase();
  image = Read(text);
  image.Install();
  ASSERT_EQ(PeakPositionLowerLimits.UBound(2), kLimitLines);
  EXPECT_TRUE(Same(PeakPositionLowerLimits(2, 12), 0.1 + 0.2));

  // A fit block that ends after its channel groups leaves the fit as it was.
  const size_t flags = text.find("#FALSE#\r\n#FALSE#\r\n1\r\n1\r\n");
  ASSERT_NE(flags, std::string::npos);
  FitResultsExist = false;
  Read(text.substr(0, flags) + "\"[Fitted End]\"\r\n").Install();
  EXPECT_FALSE(FitResultsExist);
}

// The last fit to a compare memory in a file of an older layout, which counted the measured
// values by the memory's points: every count from 0 to one short of the 512 channels opens
// with the values it holds, the channels after them 0, and one note at the count's line that
// says so in words (a count of 0 holds none).
TEST_F(ProjectFittedTest, AnOlderFitToAMemoryShortOfTheChannelsSaysWhatItHolds) {
  FitTo = FitMeasuredTarget = "Memory 1";
  FitToMemoryNumber = 1;
  for (long i = 1; i <= 512; ++i) FitMeasuredArray[i] = static_cast<double>(i);
  const std::string text = ProjectText();
  const size_t target = text.find("\r\n\"Memory 1\"\r\n1\r\n512\r\n", text.find("\"[Fitted]\""));
  ASSERT_NE(target, std::string::npos);
  const size_t count = target + 17, values = count + 5;
  const long countLine = std::count(text.begin(), text.begin() + static_cast<long>(count), '\n') + 1;
  size_t afterValues = values;
  for (int i = 0; i < 512; ++i) afterValues = text.find("\r\n", afterValues) + 2;
  for (long m = 0; m < 512; ++m) {
    SCOPED_TRACE("a count of " + std::to_string(m));
    size_t cut = values;
    for (long i = 0; i < m; ++i) cut = text.find("\r\n", cut) + 2;
    const std::string t = text.substr(0, count) + std::to_string(m) + "\r\n" + text.substr(values, cut - values) +
                          text.substr(afterValues);
    const ProjectImage image = Read(t);
    const std::string at = "m.qve, line " + std::to_string(countLine) + ", block [Fitted]:\r\nThe last fit to compare "
                           "memory 1 keeps ";
    std::string note;
    for (const std::string& n : image.notes)
      if (n.rfind(at, 0) == 0) note = n;
    EXPECT_EQ(note, at + (m == 0 ? std::string("no measured value for any of the 512 channels (a file of an older "
                                               "layout): every channel holds 0")
                                 : "measured values for channels 1 to " + std::to_string(m) +
                                       " of the 512 channels (a file of an older layout): the channels after " +
                                       std::to_string(m) + " hold 0") +
                        " until the next fit measures them.");
    ASSERT_TRUE(image.phases.fitted);
    const VbArray<double>& measured = image.phases.fitted->FitMeasuredArray;
    ASSERT_EQ(measured.UBound(), 512);
    for (long i = 1; i <= 512; ++i)
      if (measured[i] != (i <= m ? static_cast<double>(i) : 0.0)) {
        ADD_FAILURE() << "channel " << i << " holds " << measured[i];
        break;
      }
  }
}

TEST_F(ProjectPhaseBlocksTest, KikuchiPairsReadBackAndTheWindowListsThem) {
  KikuchiWindowLoadedFlag = true;
  KikuchiList = {};
  KikuchiList.PatternFile = "[ring], \"1\".tif";
  KikuchiList.NKikuchiLines = 2;
  KikuchiList.BeamX = 512.25f;
  KikuchiList.Reserved[1] = 0.1f;
  KikuchiPair& p = KikuchiList.Pairs[0];
  p.d = 2.5f;
  p.gX = -12;
  p.gY = 45.5f;
  p.BandX = 512;
  p.BandY = 384;
  p.DefiniteSense = true;
  p.AngTEMYTrace = -1e-30f;
  const KikuchiListRecord written = KikuchiList;
  const std::string text = ProjectText();
  KikuchiWindowLoadedFlag = false;
  const size_t from = text.find("\"[KikuchiList]\""), to = text.find("\"[KikuchiList End]\"");
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(std::count(text.begin() + static_cast<long>(from), text.begin() + static_cast<long>(to), '\n') - 1, 43);

  ProjectImage image = Read(text);
  KikuchiList = {};
  SelectedKikuchiSolution = 3;
  int shown = 0, filled = 0;
  KikuchiWindow.Show = [&] { ++shown; };
  KikuchiWindow.FillList = [&] { ++filled; };
  image.Install();
  KikuchiWindow = {};
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(filled, 1);
  EXPECT_EQ(SelectedKikuchiSolution, 0);
  EXPECT_EQ(KikuchiList.PatternFile, written.PatternFile);
  EXPECT_EQ(KikuchiList.BeamX, 512.25f);
  EXPECT_EQ(KikuchiList.Reserved[1], 0.1f);
  EXPECT_TRUE(KikuchiList.Pairs[0].DefiniteSense);
  EXPECT_EQ(KikuchiList.Pairs[0].AngTEMYTrace, -1e-30f);
  ASSERT_EQ(KikuchiListLines.size(), 3u);
  EXPECT_EQ(KikuchiListLines[0], "Line 1:  d = 2.500     g = [-12.0   45.5]   (X,Y): (512.0  384.0]");
  EXPECT_EQ(KikuchiListLines[2], "Line 3:  d = 0.000     g = [0.0   0.0]   (X,Y): (0.0  0.0]");

  // A counter that names no state of the list (0 is none: the next pair to add is 1 for an
  // empty list) is refused naming its line: the three pairs after it are listed and saved
  // whatever it says, so another counter in its place would say the list holds other pairs.
  const size_t at = text.find("\r\n", text.find("\r\n", from) + 2) + 2;  // the line after the pattern's name
  ASSERT_EQ(text.substr(at, 3), "2\r\n");
  const long line = std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1;
  for (const char* value : {"0", "5", "-1", "32767"}) {
    std::string damaged = text;
    damaged.replace(at, 1, value);
    KikuchiList = written;
    try {
      Read(damaged);
      ADD_FAILURE() << value << " opened";
    } catch (const ProjectReadError& e) {
      EXPECT_EQ(e.message.rfind("m.qve, line " + std::to_string(line) + ", block [KikuchiList]:\r\nThe number of the "
                                "next line pair is " + value + ", which it cannot be: it lies between 1 and 4",
                                0),
                0u)
          << e.message;
    }
    EXPECT_EQ(KikuchiList.NKikuchiLines, 2) << value;
  }
  // Each counter of a state of the list opens as it stands, with the three pairs listed.
  for (const char* value : {"1", "3", "4"}) {
    std::string other = text;
    other.replace(at, 1, value);
    KikuchiList = {};
    image = Read(other);
    EXPECT_TRUE(image.notes.empty()) << value << ": " << image.notes.front();
    image.Install();
    EXPECT_EQ(KikuchiList.NKikuchiLines, std::stoi(value));
    EXPECT_EQ(KikuchiList.Pairs[0].d, 2.5f) << value;
    EXPECT_EQ(KikuchiListLines.size(), 3u) << value;
  }

  // A block that ends after the reserved pair leaves the list as it was.
  KikuchiListLines = {"kept"};
  Read("\"[KikuchiList]\"\r\n\"x\"\r\n1\r\n1,2\r\n#TRUE#\r\n5\r\n0\r\n0\r\n\"[KikuchiList End]\"\r\n").Install();
  EXPECT_EQ(KikuchiListLines, std::vector<std::string>{"kept"});
  EXPECT_EQ(KikuchiList.BeamY, 2);
  KikuchiListLines.clear();
  KikuchiList = {};
}
}  // namespace
}  // namespace qv::test
