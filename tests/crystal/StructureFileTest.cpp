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

// A file the reader refuses leaves the structure exactly as it was.
TEST_F(StructureFile, RefusedFilesLeaveTheStructureAlone) {
  const std::string head = "\"Quorvane\"\r\n\" V_1\"\r\n\"X\"\r\n2,\"Orthorhombic\"\r\n";
  const std::string cell = "4,5,6,90,90,90\r\n";
  const std::string group = "47,\"P m m m\"\r\n";
  const std::string site = "1,\"Fe\",1,\"1 a\",0,0,0,0.01,26,25,0\r\n";
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"identification", "\"Quorvane2\"\r\n", "This is not a valid Quorvane Structure File"},
      {"no crystal system", "\"Quorvane\"\r\n\"v\"\r\n\"X\"\r\n2,\"\"\r\n", "File might be corrupted. BravaisName is empty"},
      {"two negative edges", head + "-4,-5,6,90,90,90\r\n" + group + "1\r\n" + site,
       "File might be corrupted. Some of the lattice parameters is zero"},
      {"zero angle", head + "4,5,6,0,90,90\r\n" + group + "1\r\n" + site,
       "File might be corrupted. Some of the lattice parameters is zero"},
      {"more positions counted than present", head + cell + group + "3\r\n" + site + site,
       "Error in loading Structure file: "},
      {"crystal system out of range", "\"Quorvane\"\r\n\"v\"\r\n\"X\"\r\n7,\"Cubic\"\r\n" + cell + group + "0\r\n",
       "Error in loading Structure file: "},
      {"negative count", head + cell + group + "-1\r\n", "Error in loading Structure file: "},
      {"space group out of range", head + cell + "231,\"P\"\r\n0\r\n", "Error in loading Structure file: "},
      {"text for a number", head + "4,\"five\",6,90,90,90\r\n", "Error in loading Structure file: "},
      {"multiplicity beyond the list", head + cell + group + "1\r\n1,\"Fe\",1,\"4 a\",0,0,0,0.01,26,25,0\r\n",
       "File might be corrupted. The multiplicity of the last atom (4)"},
      {"negative u2", head + cell + group + "1\r\n1,\"Fe\",1,\"1 a\",0,0,0,-0.01,26,25,0\r\n",
       "File might be corrupted. A negative <u^2>"},
  };
  for (const auto& c : cases) {
    CrystalStructure cur = Sample();
    cur.StructureDefined = true;
    const std::string path = Write("bad.str", c.text);
    plat.AnswerFile(path);
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    ErrorOccurred = false;
    OpenStructure(cur);
    EXPECT_TRUE(ErrorOccurred) << c.what;
    EXPECT_TRUE(ControlEventsEnabled) << c.what;
    EXPECT_TRUE(cur.StructureDefined) << c.what;
    EXPECT_EQ(cur.Name, "Sample") << c.what;
    EXPECT_EQ(cur.NPositions, 3) << c.what;
    EXPECT_EQ(cur.aCell(1), 3.615) << c.what;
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
