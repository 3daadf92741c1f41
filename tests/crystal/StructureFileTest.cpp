#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "StructureFixture.h"
#include "common/CommonState.h"
#include "common/RecordFile.h"
#include "crystal/StructureFile.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::AddSite;
using test::MakeStructure;

class StructureFile : public test::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    dir = TempDir();
    Drive_structure = "";
    Path_structure = dir;
    SelectStructureFileInDialog = true;
    ErrorOccurred = false;
    UserAbort = false;
    ProgramVersionText = " V_1.2.3";
    SpaceGroupServices = {};
  }
  void TearDown() override {
    SpaceGroupServices = {};
    ScriptedTest::TearDown();
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir + name, std::ios::binary) << text;
    return dir + name;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // A cubic structure of one site with two positions.
  static CrystalStructure Sample() {
    auto s = MakeStructure(kCubic, 3.615, 3.615, 3.615, 90, 90, 90, 229, "I m -3 m");
    s.Name = "Sample";
    AddSite(s, {1, "Fe", 26, 0.9999, "2 a", 0, 0, 0, 0.0123456789});
    AddSite(s, {1, "Fe", 26, 0.9999, "2 a", 0.5, 0.5, 0.5, 0.0123456789});
    AddSite(s, {2, "C ", 6, -0.0015, "6 b", 0.66666, 0.57, 0.33333, 0.02});
    s.Multiplicity(3) = 1;  // the last atom's first position is entry 3
    s.WyckoffLabel(3) = "1 b";
    s.EleComboIndex(3) = 5;
    s.WyckoffComboIndex(3) = 3;
    return s;
  }
  std::string dir;
};

TEST_F(StructureFile, CutKeepsExactDecimals) {
  struct Case {
    double v;
    int d;
    double expected;
  } cases[] = {{0.66666, 4, 0.6666}, {0.57, 4, 0.57}, {0.5700, 4, 0.57}, {0.33333, 4, 0.3333},
               {0.9999, 3, 0.999},   {-0.0015, 3, -0.002}, {0.29, 4, 0.29}, {0.0123456789, 6, 0.012345},
               {0.1, 6, 0.1},        {0.58, 3, 0.58}};
  for (const auto& c : cases) EXPECT_EQ(CutToDecimals(c.v, c.d), c.expected) << c.v;
}

TEST_F(StructureFile, SaveAndOpenKeepEveryStoredField) {
  CrystalStructure s = Sample();
  s.EditedFlag = true;
  s.RefinementChangedFlag = true;
  plat.AnswerFile(dir + "Renamed.str", 2, "Save as");
  SaveStructure(s);
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(s.Name, "Renamed");  // the structure takes the file's base name
  EXPECT_FALSE(s.EditedFlag);
  EXPECT_FALSE(s.RefinementChangedFlag);
  const auto& rq = plat.fileRequests.back();
  EXPECT_EQ(rq.fileName, "Sample.str");
  EXPECT_EQ(rq.filter, "All Files (*.*)|*.*|Structure Files(*.str)|*.str");
  EXPECT_EQ(rq.filterIndex, 2);
  EXPECT_EQ(Read(dir + "Renamed.str"),
            "\"Quorvane\"\r\n\" V_1.2.3\"\r\n\"Renamed\"\r\n6,\"Cubic\"\r\n3.615,3.615,3.615,90,90,90\r\n"
            "229,\"I m -3 m\"\r\n3\r\n"
            "1,\"Fe\",0.9999,\"2 a\",0,0,0,0.012345,26,25,0\r\n"
            "1,\"Fe\",0.9999,\"2 a\",0.5,0.5,0.5,0.012345,26,25,0\r\n"
            "2,\"C \",-0.0015,\"1 b\",0.6666,0.57,0.3333,0.02,6,5,3\r\n");

  CrystalStructure back;
  InitStructure(back);
  back.UniqueAxisFlag = 3;  // not in the file: kept
  plat.AnswerFile(dir + "Renamed.str", 1, "Open");
  OpenStructure(back);
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_TRUE(back.StructureDefined);
  EXPECT_EQ(back.Name, "Renamed");
  EXPECT_EQ(back.CrystalSystem, kCubic);
  EXPECT_EQ(back.BravaisName, "Cubic");
  EXPECT_EQ(back.Centering, "I");
  EXPECT_EQ(back.SGNumber, 229);
  EXPECT_EQ(back.SGSymbol, "I m -3 m");
  EXPECT_EQ(back.UniqueAxisFlag, 3);
  EXPECT_NEAR(back.Volume, 3.615 * 3.615 * 3.615, 1e-9);
  ASSERT_EQ(back.NPositions, 3);
  for (long i = 1; i <= 3; ++i) {
    EXPECT_EQ(back.AtomNumber(i), s.AtomNumber(i));
    EXPECT_EQ(back.AtomSymbol(i), s.AtomSymbol(i));
    EXPECT_EQ(back.Occupancy(i), s.Occupancy(i));  // six decimals hold each of them
    EXPECT_EQ(back.WyckoffLabel(i), s.WyckoffLabel(i));
    EXPECT_EQ(back.xPos(i), SnapToTwentyFourths(CutToDecimals(s.xPos(i), 4)));
    EXPECT_EQ(back.yPos(i), SnapToTwentyFourths(CutToDecimals(s.yPos(i), 4)));
    EXPECT_EQ(back.zPos(i), SnapToTwentyFourths(CutToDecimals(s.zPos(i), 4)));
    EXPECT_EQ(back.u2Atom(i), CutToDecimals(s.u2Atom(i), 6));
    EXPECT_NEAR(back.uAtom(i), std::sqrt(back.u2Atom(i)), 1e-15);
    EXPECT_EQ(back.AtomZ(i), s.AtomZ(i));
    EXPECT_EQ(back.EleComboIndex(i), s.EleComboIndex(i));
    EXPECT_EQ(back.WyckoffComboIndex(i), s.WyckoffComboIndex(i));
    EXPECT_EQ(back.Multiplicity(i), i < 3 ? 2 : 1);
  }
  // The scratch site is the last atom's first position.
  EXPECT_EQ(back.SelectedLongindex, 4);
  EXPECT_EQ(back.AtomSymbol(4), "C ");
  EXPECT_EQ(back.xPos(4), 2.0 / 3);  // 0.6666 in the file
  // The composition is rebuilt.
  ASSERT_EQ(back.NElements, 2);
  EXPECT_FLOAT_EQ(back.EleAtomsInCell(1), 1.9998f);
  EXPECT_EQ(Path_structure, dir);
}

TEST_F(StructureFile, CentringAndOrbitComeFromTheSpaceGroupCode) {
  CrystalStructure s = Sample();
  s.SGSymbol = "P whatever";
  WriteStructureFile(dir + "g.str", s);
  int generated = 0;
  SpaceGroupServices.GenerateEquivalentPositions = [&](CrystalStructure& t) {
    ++generated;
    EXPECT_EQ(t.SelectedLongindex, 4);
    EXPECT_FALSE(t.FillWyckoffListFlag);
  };
  SelectStructureFileInDialog = false;
  StructureFileForRefinement = dir + "g.str";
  CrystalStructure back;
  OpenStructure(back);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(back.Centering, "I");
  EXPECT_EQ(back.SGSymbol, "P whatever");
  EXPECT_EQ(generated, 1);
  EXPECT_TRUE(plat.fileRequests.empty());
}

TEST_F(StructureFile, TrigonalAxesAreRecognised) {
  struct Case {
    double cell[6];
    int outcome;  // 0 hexagonal, 1 rhombohedral, 2 refused
  } cases[] = {{{5, 5, 13, 90, 90, 120}, 0},
               {{5, 5, 5, 55.3, 55.3, 55.3}, 1},
               {{5, 5, 13, 90.0005, 90.0005, 120}, 0},
               {{5, 5.002, 5, 60, 60, 60}, 2}};
  for (const auto& c : cases) {
    auto s = MakeStructure(kTrigonal, c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5], 166,
                           "R -3 m");
    WriteStructureFile(dir + "t.str", s);
    CrystalStructure back;
    back.RhombohedralCellFlag = c.outcome == 0;
    plat.AnswerFile(dir + "t.str");
    if (c.outcome == 2)
      plat.AnswerMsgBox(MsgResult::OK, "Conflicting data in Structure file: Trigonal Bravais, while neither "
                                       "hexagonal nor rhombohedral cell");
    ErrorOccurred = false;
    OpenStructure(back);
    EXPECT_EQ(ErrorOccurred, c.outcome == 2) << c.cell[1];
    if (c.outcome != 2) {
      EXPECT_EQ(back.RhombohedralCellFlag, c.outcome == 1) << c.cell[1];
    }
  }
}

// A file the reader refuses leaves the structure exactly as it was, and the refusal names the
// file, the value and what to do, never a failure number for the developer.
TEST_F(StructureFile, RefusedFilesLeaveTheStructureAlone) {
  const std::string head = "\"Quorvane\"\r\n\" V_1\"\r\n\"X\"\r\n2,\"Orthorhombic\"\r\n";
  const std::string cubic = "\"Quorvane\"\r\n\" V_1\"\r\n\"X\"\r\n6,\"Cubic\"\r\n";
  const std::string cell = "4,5,6,90,90,90\r\n";
  const std::string group = "47,\"P m m m\"\r\n";
  const std::string site = "1,\"Fe\",1,\"1 a\",0,0,0,0.01,26,25,0\r\n";
  const std::string path = dir + "bad.str";
  const std::string refused = "Invalid structure file " + path + ":\r\n";
  const std::string todo = "\r\nCorrect the file, or choose another structure file.";
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"identification", "\"Quorvane2\"\r\n",
       "This is not a valid Quorvane Structure File: " + path +
           "\r\nA structure file begins with \"Quorvane\". Choose a structure file (.str)."},
      {"no crystal system name", "\"Quorvane\"\r\n\"v\"\r\n\"X\"\r\n2,\"\"\r\n",
       refused + "File might be corrupted. BravaisName is empty: the crystal system 2 has no name." + todo},
      {"negative edge", head + "-5,5,6,90,90,90\r\n" + group + "1\r\n" + site,
       refused + "The lattice parameter a = -5 is no length: a, b and c must be above 0 Angstrom." + todo},
      {"zero edge", head + "0,5,6,90,90,90\r\n" + group + "1\r\n" + site,
       refused + "The lattice parameter a = 0 is no length: a, b and c must be above 0 Angstrom." + todo},
      // Edges no crystal has, whose metric is no number (a cubic cell of 1e300 Angstrom made
      // the inversion of the metric fail).
      {"cubic cell of 1e300 Angstrom", cubic + "1E+300,1E+300,1E+300,90,90,90\r\n225,\"F m -3 m\"\r\n0\r\n",
       refused + "The lattice parameter a = 1E+300 Angstrom is no edge of a unit cell: a, b and c lie between 0.01 "
                 "and 10000 Angstrom." + todo},
      {"edge of 1e-300 Angstrom", head + "4,1E-300,6,90,90,90\r\n" + group + "1\r\n" + site,
       refused + "The lattice parameter b = 1E-300 Angstrom is no edge of a unit cell: a, b and c lie between 0.01 "
                 "and 10000 Angstrom." + todo},
      {"zero angle", head + "4,5,6,0,90,90\r\n" + group + "1\r\n" + site,
       refused + "The cell angle alpha = 0 degrees is refused: alpha, beta and gamma must lie above 0 and below 180 "
                 "degrees." + todo},
      {"angle not a number", head + "4,5,6,NaN,90,90\r\n" + group + "1\r\n" + site,
       refused + "The cell parameter alpha is not a number: \"NaN\"." + todo},
      {"text for a number", head + "4,\"five\",6,90,90,90\r\n",
       refused + "The cell parameter b is not a number: \"five\"." + todo},
      {"crystal system out of range", "\"Quorvane\"\r\n\"v\"\r\n\"X\"\r\n8,\"Cubic\"\r\n" + cell + group + "0\r\n",
       refused + "The crystal system number 8 (\"Cubic\") is unknown: the crystal systems are numbered 0 (Triclinic) "
                 "to 6 (Cubic)." + todo},
      {"space group out of range", head + cell + "300,\"P\"\r\n0\r\n",
       refused + "The space group number 300 does not exist: the space groups are numbered 1 to 230." + todo},
      {"cubic with gamma 100", cubic + "4.05,4.05,4.05,90,90,100\r\n225,\"F m -3 m\"\r\n0\r\n",
       refused + "The crystal system is Cubic, but gamma = 100 degrees: a cubic cell has alpha = beta = gamma = 90 "
                 "degrees." + todo},
      {"cubic with b not a", cubic + "4.05,4.5,4.05,90,90,90\r\n225,\"F m -3 m\"\r\n0\r\n",
       refused + "The crystal system is Cubic, but b = 4.5 differs from a = 4.05 Angstrom: a cubic cell has a = b = c." +
           todo},
      {"tetragonal with b not a",
       "\"Quorvane\"\r\n\"v\"\r\n\"X\"\r\n3,\"Tetragonal\"\r\n4,4.2,6,90,90,90\r\n123,\"P 4/m m m\"\r\n0\r\n",
       refused + "The crystal system is Tetragonal, but b = 4.2 differs from a = 4 Angstrom: a tetragonal cell has a = b." +
           todo},
      {"hexagonal with gamma 90",
       "\"Quorvane\"\r\n\"v\"\r\n\"X\"\r\n5,\"Hexagonal\"\r\n3,3,5,90,90,90\r\n194,\"P 63/m m c\"\r\n0\r\n",
       refused + "The crystal system is Hexagonal, but gamma = 90 degrees: a hexagonal cell has alpha = beta = 90 and "
                 "gamma = 120 degrees." + todo},
      {"orthorhombic with beta 95", head + "4,5,6,90,95,90\r\n" + group + "0\r\n",
       refused + "The crystal system is Orthorhombic, but beta = 95 degrees: an orthorhombic cell has alpha = beta = "
                 "gamma = 90 degrees." + todo},
      {"monoclinic with gamma 100",
       "\"Quorvane\"\r\n\"v\"\r\n\"X\"\r\n1,\"Monoclinic\"\r\n4,5,6,90,90,100\r\n14,\"P 1 21/c 1\"\r\n0\r\n",
       refused + "The crystal system is Monoclinic, but gamma = 100 degrees: a monoclinic cell is given with the unique "
                 "axis b, alpha = gamma = 90 degrees." + todo},
      {"more positions counted than present", head + cell + group + "3\r\n" + site + site,
       refused + "The file ends before position 3 of 3." + todo},
      {"negative count", head + cell + group + "-1\r\n",
       refused + "The number of positions \"-1\" is no count: a whole number from 0 to 32766 is expected." + todo},
      {"file ends in the cell", head + "4,5,6\r\n", refused + "The file ends before the cell parameter alpha." + todo},
      {"multiplicity beyond the list", head + cell + group + "1\r\n1,\"Fe\",1,\"4 a\",0,0,0,0.01,26,25,0\r\n",
       refused + "File might be corrupted. The multiplicity of the last atom (4) does not fit the 1 positions in the "
                 "file." + todo},
      {"negative u2", head + cell + group + "1\r\n1,\"Fe\",1,\"1 a\",0,0,0,-0.01,26,25,0\r\n",
       refused + "File might be corrupted. A negative <u^2> (-0.01) was found for position 1." + todo},
  };
  for (const auto& c : cases) {
    CrystalStructure cur = Sample();
    cur.StructureDefined = true;
    ASSERT_EQ(Write("bad.str", c.text), path);
    plat.AnswerFile(path);
    plat.AnswerMsgBox(MsgResult::OK);
    plat.messages.clear();
    ErrorOccurred = false;
    OpenStructure(cur);
    ASSERT_EQ(plat.messages.size(), 1u) << c.what;
    EXPECT_EQ(plat.messages[0], c.message) << c.what;
    EXPECT_TRUE(ErrorOccurred) << c.what;
    EXPECT_TRUE(ControlEventsEnabled) << c.what;
    EXPECT_TRUE(cur.StructureDefined) << c.what;
    EXPECT_EQ(cur.Name, "Sample") << c.what;
    EXPECT_EQ(cur.NPositions, 3) << c.what;
    EXPECT_EQ(cur.aCell(1), 3.615) << c.what;
  }
}

// The atomic number of a position from -2 to 100: an element the program knows (1 to 98) is
// opened at the position, any other refused naming the position, the structure in hand kept.
TEST_F(StructureFile, APositionHoldsAnElement) {
  const std::string path = dir + "z.str";
  for (int z = -2; z <= 100; ++z) {
    SCOPED_TRACE(z);
    CrystalStructure cur = Sample();
    cur.StructureDefined = true;
    ASSERT_EQ(Write("z.str", "\"Quorvane\"\r\n\" V_1\"\r\n\"X\"\r\n2,\"Orthorhombic\"\r\n4,5,6,90,90,90\r\n"
                             "47,\"P m m m\"\r\n1\r\n1,\"Fe\",1,\"1 a\",0,0,0,0.01," +
                                 std::to_string(z) + ",25,0\r\n"),
              path);
    const bool element = z >= 1 && z <= 98;
    plat.AnswerFile(path);
    if (!element) plat.AnswerMsgBox(MsgResult::OK);
    plat.messages.clear();
    ErrorOccurred = false;
    OpenStructure(cur);
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    if (element) {
      EXPECT_TRUE(plat.messages.empty());
      EXPECT_EQ(cur.NPositions, 1);
      EXPECT_EQ(cur.AtomZ(1), z);
    } else {
      ASSERT_EQ(plat.messages.size(), 1u);
      EXPECT_EQ(plat.messages[0], "Invalid structure file " + path +
                                      ":\r\nFile might be corrupted. The atomic number " + std::to_string(z) +
                                      " was found for position 1: an atom at a position has an atomic number Z from "
                                      "1 to 98.\r\nCorrect the file, or choose another structure file.");
      EXPECT_TRUE(ErrorOccurred);
      EXPECT_EQ(cur.Name, "Sample");
      EXPECT_EQ(cur.NPositions, 3);
    }
  }
}

// Cells that fit their crystal system within the reader's 0.001 are taken.
TEST_F(StructureFile, CellsThatFitTheirSystemAreTaken) {
  struct Case {
    int16_t system;
    double cell[6];
    int16_t group;
    const char* symbol;
  } cases[] = {{kCubic, {4.05, 4.0505, 4.05, 90, 90, 90.0005}, 225, "F m -3 m"},
               {kTetragonal, {4, 4, 6, 90, 90, 90}, 123, "P 4/m m m"},
               {kHexagonal, {3, 3, 5, 90, 90, 120}, 194, "P 63/m m c"},
               {kMonoclinic, {4, 5, 6, 90, 100, 90}, 14, "P 1 21/c 1"},
               {kTriclinic, {4, 5, 6, 80, 100, 110}, 2, "P -1"}};
  for (const auto& c : cases) {
    auto s = MakeStructure(c.system, c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5], c.group,
                           c.symbol);
    WriteStructureFile(dir + "fit.str", s);
    CrystalStructure back;
    plat.AnswerFile(dir + "fit.str");
    ErrorOccurred = false;
    OpenStructure(back);
    EXPECT_FALSE(ErrorOccurred) << c.symbol;
    EXPECT_TRUE(plat.messages.empty()) << c.symbol << ": " << plat.messages.front();
    EXPECT_EQ(back.aCell(2), c.cell[1]) << c.symbol;
  }
}

TEST_F(StructureFile, CoordinateOutsideTheCellWarnsAndIsKept) {
  Write("c.str", "\"Quorvane\"\r\n\"v\"\r\n\"X\"\r\n0,\"Triclinic\"\r\n4,5,6,90,90,90\r\n1,\"P 1\"\r\n1\r\n"
                 "1,\"Fe\",1,\"1 a\",1,0.5,0,0.01,26,25,0\r\n");
  plat.AnswerFile(dir + "c.str");
  plat.AnswerMsgBox(MsgResult::OK, "Illegal xPos was found in File : 1\r\n\r\nThe Structure-file must be corrupted");
  CrystalStructure s;
  OpenStructure(s);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(s.xPos(1), 1);
  EXPECT_EQ(s.Centering, "P");
}

TEST_F(StructureFile, AStructureWithoutPositionsLoads) {
  auto s = MakeStructure(kOrthorhombic, 4, 5, 6, 90, 90, 90, 47, "P m m m");
  WriteStructureFile(dir + "empty.str", s);
  CrystalStructure back = Sample();
  plat.AnswerFile(dir + "empty.str");
  OpenStructure(back);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(back.NPositions, 0);
  EXPECT_EQ(back.NElements, 0);
  EXPECT_EQ(back.SelectedLongindex, 1);
  EXPECT_EQ(back.xPos.UBound(), 1);
  EXPECT_EQ(back.xPos(1), 0);
  EXPECT_NEAR(back.Volume, 120, 1e-9);
}

TEST_F(StructureFile, CancelledDialogsChangeNothing) {
  CrystalStructure s = Sample();
  plat.CancelFile("Open");
  OpenStructure(s);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_TRUE(UserAbort);
  EXPECT_EQ(s.NPositions, 3);

  ErrorOccurred = false;
  plat.CancelFile("Save as");
  SaveStructure(s);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(s.Name, "Sample");
  EXPECT_TRUE(plat.messages.empty());

  SelectStructureFileInDialog = false;
  StructureFileForRefinement.clear();
  plat.AnswerMsgBox(MsgResult::OK, "Error: StructFullPath is empty in OpenStructure. Operation aborted.");
  ErrorOccurred = false;
  OpenStructure(s);
  EXPECT_TRUE(ErrorOccurred);
}

TEST_F(StructureFile, MissingFolderIsReportedAndTheDialogStillOpens) {
  Path_structure = dir + "gone/";
  CrystalStructure s = Sample();
  plat.AnswerMsgBox(MsgResult::OK, "Select Drive and Path for saving structures. Default (" + dir +
                                       "gone/) seems NOT to exist");
  plat.AnswerFile(dir + "x.str");
  SaveStructure(s);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(plat.fileRequests.back().initDir, "");
  EXPECT_EQ(Path_structure, dir);
  EXPECT_TRUE(FileExists(dir + "x.str"));
}

}  // namespace
}  // namespace qv
