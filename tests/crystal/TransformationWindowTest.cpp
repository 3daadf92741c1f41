// The transformation window driven from the structure window's menu: a structure loaded,
// its cell transformed, its indices and positions carried into the new cell and saved.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "StructureFixture.h"
#include "TypedMatrices.h"
#include "app/QtLayout.h"
#include "common/CommonState.h"
#include "common/LinearAlgebra.h"
#include "common/NumberText.h"
#include "crystal/CrystalWindows.h"
#include "crystal/SpaceGroupSymbols.h"
#include "crystal/StructureFile.h"
#include "crystal/frmStructureDef.h"
#include "crystal/frmTransformation.h"
#include "state/OptionsState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::AddSite;
using test::MakeStructure;

class TransformationWindow : public test::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InitSpaceGroupSymbols();
    dir = TempDir();
    Drive_structure = "";
    Path_structure = dir;
    ErrorOccurred = false;
    CurrentStructure = CrystalStructure{};
    InitStructure(CurrentStructure);
    sw = TheInstance<frmStructureDef>();
    sw->ShowWindow();
  }
  void TearDown() override {
    UnloadInstance<frmTransformation>();
    UnloadInstance<frmStructureDef>();
    CurrentStructure = TransformFromStructure = TransformToStructure = CrystalStructure{};
    ScriptedTest::TearDown();
  }
  // Loads the structure in the structure window and opens the transformation window.
  void Open(const CrystalStructure& s) {
    WriteStructureFile(dir + s.Name + ".str", s);
    plat.AnswerFile(dir + s.Name + ".str", 1, "Open");
    MenuItem(sw, "mnuLoadStructure")->trigger();
    ASSERT_TRUE(CurrentStructure.StructureDefined);
    MenuItem(sw, "mnuTransform")->trigger();
    tw = LoadedInstance<frmTransformation>();
    ASSERT_NE(tw, nullptr);
    ASSERT_EQ(fTransformation, tw);
    ASSERT_TRUE(tw->IsShown());
  }
  std::string Text(const char* name) {
    if (auto* l = tw->findChild<QLabel*>(name)) return S(l->text());
    return S(tw->findChild<QLineEdit*>(name)->text());
  }
  std::string PColumns() {
    std::string out;
    for (const char* row : {"TxtPCol1_", "TxtPCol2_", "TxtPCol3_"})
      for (int j = 0; j < 3; ++j) out += Text((std::string(row) + char('0' + j)).c_str()) + (j < 2 ? " " : "; ");
    return out;
  }
  static CrystalStructure Rhombohedral() {
    auto s = MakeStructure(kTrigonal, 3.5, 3.5, 3.5, 80, 80, 80, 166, "R -3 m");
    s.RhombohedralCellFlag = true;
    s.Name = "Rho";
    AddSite(s, {1, "Bi", 83, 1, "1 a", 0, 0, 0});
    return s;
  }
  static CrystalStructure Cubic() {
    auto s = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 221, "P m -3 m");
    s.Name = "Po";
    AddSite(s, {1, "Po", 84, 1, "1 a", 0, 0, 0});
    return s;
  }

  std::string dir;
  frmStructureDef* sw = nullptr;
  frmTransformation* tw = nullptr;
};

TEST_F(TransformationWindow, NeedsAStructureLoadedOrSaved) {
  plat.AnswerMsgBox(MsgResult::OK, "There is no structure to transform");
  MenuItem(sw, "mnuTransform")->trigger();
  EXPECT_EQ(plat.messages, std::vector<std::string>{"There is no structure to transform\r\nPlease Define or Load a "
                                                    "structure first"});
  EXPECT_EQ(LoadedInstance<frmTransformation>(), nullptr);
}

TEST_F(TransformationWindow, RhombohedralCellToTripleHexagonalCellAndSaved) {
  Open(Rhombohedral());
  EXPECT_EQ(Text("LblOriginalSG"), "R -3 m");
  EXPECT_EQ(Text("LblOriginalRhomboHexa"), "Rhombohedral cell");
  EXPECT_EQ(Text("LblOriginalLattice_0"), "3.5000");
  EXPECT_EQ(Text("LblOriginalLattice_3"), "80.00");
  ASSERT_EQ(tw->LstEquipos->count(), 1);
  EXPECT_EQ(S(tw->LstEquipos->item(0)->text()), "1 Bi 1 1 a 0.0000 0.0000 0.0000 0.01");

  MenuItem(tw, "mnuFillUpRToR1Obverse")->trigger();
  EXPECT_EQ(PColumns(), "1 0 1; -1 1 1; 0 -1 1; ");
  tw->CmdCalculateNewLatticePar->click();
  EXPECT_EQ(Text("LblDetP"), "3.00");
  EXPECT_EQ(Text("LblHandednessStatus"), "Preserved");
  EXPECT_EQ(Text("LblNewSystem"), "Hexagonal");
  EXPECT_EQ(Text("LblNLatticePoints"), "3");
  EXPECT_EQ(Text("TxtLattice_0"), "4.4995");
  EXPECT_EQ(Text("TxtLattice_2"), "7.0366");
  EXPECT_EQ(Text("TxtLattice_5"), "120.00");
  EXPECT_EQ(Text("LblTransformedVCell"), "123.37");
  EXPECT_EQ(Text("LblQCol1_0"), "0.66667");
  EXPECT_EQ(Text("LblQCol2_0"), "-0.33333");

  tw->CmdTransformUnitCell->click();
  ASSERT_EQ(tw->LstEquiposNew->count(), 3);
  EXPECT_EQ(S(tw->LstEquiposNew->item(1)->text()), "2 Bi 1.00 1 a 0.6667  0.3333 0.3333 0.0100");
  // Pressed again: the same three positions, not more.
  tw->CmdTransformUnitCell->click();
  EXPECT_EQ(tw->LstEquiposNew->count(), 3);

  plat.AnswerFile(dir + "Hex.str", 1);
  MenuItem(tw, "mnuFileSaveTransformed")->trigger();
  EXPECT_EQ(TransformToStructure.Name, "TransformedFrom_Rho");
  CrystalStructure back;
  ASSERT_TRUE(ReadStructureFile(dir + "Hex.str", CrystalStructure{}, back));
  EXPECT_EQ(back.Name, "Hex");
  EXPECT_EQ(back.SGSymbol, "P 1");
  EXPECT_EQ(back.NPositions, 3);
  EXPECT_NEAR(back.aCell(3), 7.036557, 1e-4);

  // A click on a lattice value of the original withdraws the results but not the cell.
  QTest::mouseClick(tw->LblOriginalLattice[1], Qt::LeftButton);
  EXPECT_EQ(Text("LblDetP"), "");
  EXPECT_EQ(Text("LblHandednessStatus"), "");
  EXPECT_EQ(Text("LblNewSystem"), "");
  EXPECT_EQ(Text("LblNLatticePoints"), "0");
  EXPECT_EQ(Text("TxtLattice_0"), "4.4995");
  EXPECT_EQ(tw->LstEquiposNew->count(), 0);

  // The rhombohedral matrix the other way needs hexagonal axes.
  plat.AnswerMsgBox(MsgResult::OK, "Your selected unit cell is Rhombohedral");
  MenuItem(tw, "mnuFillUpR1ObverseToR")->trigger();
  EXPECT_EQ(PColumns(), "1 0 1; -1 1 1; 0 -1 1; ");
  EXPECT_EQ(plat.messages.size(), 1u);
}

TEST_F(TransformationWindow, NewCAxisProposesPAndIndicesFollow) {
  Open(Cubic());
  tw->OptSpecifyc->click();
  EXPECT_TRUE(tw->FrmUVW->isEnabled());
  EXPECT_FALSE(tw->FrmCoordSystem->isEnabled());
  tw->TxtUVW[0]->setText("1");
  tw->TxtUVW[1]->setText("1");
  tw->TxtUVW[2]->setText("1");
  tw->CmcCalcP->click();
  EXPECT_EQ(PColumns(), "1 -1 1; 0 2 1; -1 -1 1; ");
  EXPECT_EQ(Text("TxtUVW_0"), "");
  // Without a new axis typed, "Calculate P" asks for one.
  plat.AnswerMsgBox(MsgResult::OK, "First you must specify the direction of the new c-axis");
  tw->CmcCalcP->click();
  EXPECT_EQ(plat.messages.size(), 1u);

  tw->OptSpecifyP->click();
  tw->CmdCalculateNewLatticePar->click();
  EXPECT_EQ(Text("LblDetP"), "6.00");
  EXPECT_EQ(Text("LblNewSystem"), "Orthorhombic");
  EXPECT_EQ(Text("TxtLattice_2"), "6.9282");

  for (int i = 0; i < 3; ++i) {
    tw->TxtOriginalhk[i]->setText("1");
    tw->TxtOriginalpqr[i]->setText("1");
  }
  tw->CmdTransformIndices->click();
  EXPECT_EQ(Text("LbldTranformFrom"), "2.3094");
  EXPECT_EQ(Text("LbldTransformTo"), "2.3094");
  EXPECT_EQ(Text("LblTransformedlhkl_2"), "3");
  EXPECT_EQ(Text("LblTransformedpqr_0"), "0");
  EXPECT_EQ(Text("LblTransformedpqr_2"), "1");
  EXPECT_EQ(Text("LblHStartTransformTo"), "0.144");
}

// An index box holds a whole number: a text that reads as a decimal number ("1.5", "1E2",
// "1E-45") is no index, and the plane or direction it is part of is not transformed, where
// it was taken as another index without a word (the reader of the index stops at the point).
TEST_F(TransformationWindow, IndicesAreWholeNumbers) {
  Open(Cubic());
  tw->CmdCalculateNewLatticePar->click();
  std::vector<std::string> texts = {"1.5", "1,0", "0.0", "1e0", "1E2", "1E-45", "7.1E-46", "3.4028235E38", "40000",
                                    "-", "1-", "+1", " 1"};
  for (int e = -60; e <= 40; e += 5) texts.push_back("1E" + std::to_string(e));
  // The plane and the direction typed alike: the first index, then the other two.
  const auto typeIndices = [this](const QString& first, const QString& second, const QString& third) {
    for (int i = 0; i < 3; ++i) {
      const QString& text = i == 0 ? first : i == 1 ? second : third;
      tw->TxtOriginalhk[i]->setText(text);
      tw->TxtOriginalpqr[i]->setText(text);
    }
    tw->CmdTransformIndices->click();
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    typeIndices("0", "0", "1");
    ASSERT_EQ(Text("LbldTranformFrom"), "4.0000");
    ASSERT_EQ(Text("LblHStarTransformFrom"), "0.250");
    typeIndices(QString::fromStdString(t), "1", "1");
    EXPECT_EQ(Text("LbldTranformFrom"), "4.0000");
    EXPECT_EQ(Text("LblHStarTransformFrom"), "0.250");
  }
  // A whole number either side of 0 is taken.
  typeIndices("-1", "1", "1");
  EXPECT_EQ(Text("LbldTranformFrom"), "2.3094");
  EXPECT_EQ(Text("LblTransformedlhkl_0"), "-1");
}

TEST_F(TransformationWindow, BadAndSingularMatrices) {
  Open(Cubic());
  tw->TxtPCol1[0]->setText("2a");
  EXPECT_TRUE(tw->FrmWarn->isVisibleTo(tw));
  EXPECT_EQ(Text("Label11"), "Incorrect character. Either a decimal number\nor a ratio of two integers is anticipated");
  tw->TxtPCol1[0]->setText("1/2");
  EXPECT_FALSE(tw->FrmWarn->isVisibleTo(tw));
  tw->CmdCalculateNewLatticePar->click();
  EXPECT_EQ(Text("LblDetP"), "0.50");
  EXPECT_EQ(Text("LblNLatticePoints"), "0.50");
  EXPECT_EQ(plat.statusText, "Volume of cell is changed by a non-integer factor.");

  // A singular P: its message, and the results of the last calculation are gone.
  tw->TxtPCol1[0]->setText("0");
  EXPECT_EQ(Text("LblDetP"), "");
  plat.AnswerMsgBox(MsgResult::OK, SingularMatrixMessage);
  tw->CmdTransformUnitCell->click();
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(tw->LstEquiposNew->count(), 0);
  EXPECT_EQ(Text("LblDetP"), "");
  EXPECT_EQ(TransformToStructure.NPositions, 0);
}

// Through the window: silicon's cell ten times along each axis is filled (8000 positions,
// more than the 300 translations per axis once allowed), a cell beyond the 32766 positions
// of a structure is refused naming that limit, and a split site of a 300 Angstrom cell keeps
// both halves.
TEST_F(TransformationWindow, SupercellsAndASplitSite) {
  auto si = MakeStructure(kCubic, 5.431, 5.431, 5.431, 90, 90, 90, 227, "F d -3 m");
  si.Name = "Si";
  test::AddOrbit(si, {1, "Si", 14, 1, "8 a", 0, 0, 0});
  Open(si);
  ASSERT_EQ(tw->LstEquipos->count(), 8);
  auto diagonal = [this](const char* n) {
    tw->TxtPCol1[0]->setText(n);
    tw->TxtPCol2[1]->setText(n);
    tw->TxtPCol3[2]->setText(n);
  };
  diagonal("10");
  tw->CmdCalculateNewLatticePar->click();
  EXPECT_EQ(Text("LblDetP"), "1000.00");
  tw->CmdTransformUnitCell->click();
  EXPECT_TRUE(plat.messages.empty());
  ASSERT_EQ(tw->LstEquiposNew->count(), 8000);
  EXPECT_EQ(S(tw->LstEquiposNew->item(1)->text()), "2 Si 1.00 1 a 0.0000  0.0500 0.0500 0.0100");

  diagonal("20");
  plat.AnswerMsgBox(MsgResult::OK, "a structure holds at most 32766 positions");
  tw->CmdTransformUnitCell->click();
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0],
            "The new cell is 8000 times as large as the original cell and would hold 64000 atomic positions: a "
            "structure holds at most 32766 positions.");
  EXPECT_EQ(tw->LstEquiposNew->count(), 0);

  auto split = MakeStructure(kTriclinic, 300, 300, 300, 90, 90, 90, 2, "P -1");
  split.Name = "Split";
  test::AddOrbit(split, {1, "Fe", 26, 0.5, "2 i", 0.0003, 0, 0});
  UnloadInstance<frmTransformation>();
  Open(split);
  tw->CmdTransformUnitCell->click();
  ASSERT_EQ(tw->LstEquiposNew->count(), 2);
  EXPECT_EQ(S(tw->LstEquiposNew->item(0)->text()), "1 Fe 0.50 1 a 0.0003  0.0000 0.0000 0.0100");
  EXPECT_EQ(S(tw->LstEquiposNew->item(1)->text()), "2 Fe 0.50 1 a 0.9997  0.0000 0.0000 0.0100");
}

// New axes that are not lattice vectors: a' = 3/2 (a + b) of a primitive cell is refused with
// the message that says so and nothing is listed; on a C lattice the same P is a cell of three
// conventional cells, filled with their six Ni atoms.
TEST_F(TransformationWindow, AxesOffTheLatticeAreRefused) {
  auto typeP = [this] {
    const char* p[3][3] = {{"1.5", "-1", "0"}, {"1.5", "1", "0"}, {"0", "0", "1"}};
    for (int j = 0; j < 3; ++j) {
      tw->TxtPCol1[j]->setText(p[0][j]);
      tw->TxtPCol2[j]->setText(p[1][j]);
      tw->TxtPCol3[j]->setText(p[2][j]);
    }
  };
  Open(Cubic());
  typeP();
  plat.AnswerMsgBox(MsgResult::OK, "is not a lattice vector");
  QTest::mouseClick(tw->CmdTransformUnitCell, Qt::LeftButton);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0],
            "The new axis a' = [1.5 1.5 0] is not a lattice vector of Po (lattice P): a cell on these axes does not "
            "repeat the structure, so the atomic positions are not transformed.\n"
            "Each new axis must be a whole-number combination of a, b and c, or one with a centring translation of "
            "the lattice added.");
  EXPECT_EQ(tw->LstEquiposNew->count(), 0);
  EXPECT_EQ(TransformToStructure.NPositions, 0);
  EXPECT_EQ(Text("LblDetP"), "3.00");

  auto cmmm = MakeStructure(kOrthorhombic, 4, 6, 3.5, 90, 90, 90, 65, "C m m m");
  cmmm.Name = "Cmmm";
  test::AddOrbit(cmmm, {1, "Ni", 28, 1, "2 a", 0, 0, 0});
  UnloadInstance<frmTransformation>();
  Open(cmmm);
  typeP();
  plat.messages.clear();
  QTest::mouseClick(tw->CmdTransformUnitCell, Qt::LeftButton);
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_EQ(tw->LstEquiposNew->count(), 6);
  EXPECT_EQ(Text("LblNLatticePoints"), "6");
}

// P typed in the boxes to four or six decimals (0.6667 for 2/3, 1.3333 for 4/3), as anyone types
// the rhombohedral cell of a hexagonal R structure, is the matrix of fractions it stands for on
// every road: "Transform coordinates" fills gemmi's cell with gemmi's atoms (the images of a site
// one atom, where they stood apart as three), the boxes show the fractions, "Calculate new
// lattice parameters" gives gemmi's cell, and "Transform indices" carries (0 0 3) and [0 0 2]
// with their spacing and length. A decimal near no fraction is used as typed: the new axis is
// then no lattice vector and refused.
TEST_F(TransformationWindow, PTypedToDecimalsGivesTheCellItMeans) {
  auto type = [](QLineEdit* box, const std::string& text) {
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, Q(text));
  };
  InstallSpaceGroupServices();  // as the program's start does: a structure file's sites are settled
  const std::vector<test::TypedMatrixCase> cases = test::ReadTypedMatrixCases();
  ASSERT_EQ(cases.size(), 3u);
  for (const test::TypedMatrixCase& c : cases) {
    SCOPED_TRACE(c.name);
    UnloadInstance<frmTransformation>();
    Open(c.original);
    ASSERT_EQ(tw->LstEquipos->count(), c.original.NPositions);
    std::string typed, shown;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        QLineEdit* box = i == 0 ? tw->TxtPCol1[j] : i == 1 ? tw->TxtPCol2[j] : tw->TxtPCol3[j];
        type(box, c.typed[i][j]);
        typed += c.typed[i][j] + (j < 2 ? " " : "; ");
        shown += c.shown[i][j] + (j < 2 ? " " : "; ");
      }
    ASSERT_EQ(PColumns(), typed);
    std::string lattice[6];
    for (int i = 0; i < 6; ++i) lattice[i] = FormatNumber(c.cell[i], i < 3 ? "##0.0000" : "##0.00");

    QTest::mouseClick(tw->CmdTransformUnitCell, Qt::LeftButton);
    EXPECT_TRUE(plat.messages.empty());
    EXPECT_EQ(tw->LstEquiposNew->count(), static_cast<int>(c.expected.size()));
    EXPECT_EQ(PColumns(), shown);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(("TxtLattice_" + std::to_string(i)).c_str()), lattice[i]) << i;
    test::ExpectSamePlaces(test::PlacesOf(TransformToStructure), c.expected);

    QTest::mouseClick(tw->CmdCalculateNewLatticePar, Qt::LeftButton);
    EXPECT_EQ(PColumns(), shown);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(("TxtLattice_" + std::to_string(i)).c_str()), lattice[i]) << i;

    for (int i = 0; i < 3; ++i) {
      type(tw->TxtOriginalhk[i], i == 2 ? "3" : "0");
      type(tw->TxtOriginalpqr[i], i == 2 ? "2" : "0");
    }
    QTest::mouseClick(tw->CmdTransformIndices, Qt::LeftButton);
    EXPECT_TRUE(plat.messages.empty());
    EXPECT_EQ(Text("LbldTransformTo"), Text("LbldTranformFrom"));
    EXPECT_EQ(Text("LblHStartTransformTo"), Text("LblHStarTransformFrom"));
    EXPECT_EQ(Text("LblTransformedlhkl_0"), "1");
    EXPECT_EQ(Text("LblTransformedpqr_0"), "2");
  }

  // Near no fraction within the places typed: used as typed, and a' is off the lattice.
  type(tw->TxtPCol1[0], "0.6660");
  plat.AnswerMsgBox(MsgResult::OK, "is not a lattice vector");
  QTest::mouseClick(tw->CmdTransformUnitCell, Qt::LeftButton);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0].rfind("The new axis a' = [0.6660 ", 0), 0u) << plat.messages[0];
  EXPECT_EQ(Text("TxtPCol1_0"), "0.6660");
  EXPECT_EQ(tw->LstEquiposNew->count(), 0);
}

// A new axis off the lattice is named as its elements were typed (to the digits typed, a
// fraction as the fraction), never as 0.666666666666667; one typed to two decimals near a
// fraction (0.67) is taken as it stands, and the refusal says how thirds are typed.
TEST_F(TransformationWindow, AnAxisOffTheLatticeIsNamedAsTyped) {
  const struct {
    const char* a;
    const char* b;
    std::string said;
  } cases[] = {
      {"2/3", "1/3", "The new axis a' = [2/3 1/3 1/3] is not a lattice vector of Po (lattice P)"},
      {"0.6667", "0.3333", "The new axis a' = [0.6667 0.3333 0.3333] is not a lattice vector of Po (lattice P)"},
      {"0.67", "0.33",
       "The new axis a' = [0.67 0.33 0.33] is not a lattice vector of Po (lattice P): a cell on these axes does not "
       "repeat the structure, so the atomic positions are not transformed.\n"
       "Each new axis must be a whole-number combination of a, b and c, or one with a centring translation of the "
       "lattice added.\n"
       "0.67 is taken as typed, not as 2/3: thirds and other such fractions are typed as fractions (2/3) or to 4 "
       "places (0.6667)."},
  };
  Open(Cubic());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a);
    tw->TxtPCol1[0]->setText(c.a);
    tw->TxtPCol2[0]->setText(c.b);
    tw->TxtPCol3[0]->setText(c.b);
    plat.messages.clear();
    plat.AnswerMsgBox(MsgResult::OK, "is not a lattice vector");
    QTest::mouseClick(tw->CmdTransformUnitCell, Qt::LeftButton);
    ASSERT_EQ(plat.messages.size(), 1u);
    EXPECT_EQ(plat.messages[0].rfind(c.said, 0), 0u) << plat.messages[0];
    EXPECT_EQ(plat.messages[0].find("0.666666"), std::string::npos) << plat.messages[0];
    EXPECT_EQ(tw->LstEquiposNew->count(), 0);
  }
  EXPECT_EQ(tw->CmdTransformUnitCell->text(), "Transform coordinates");
}

TEST_F(TransformationWindow, GoesWithTheStructureWindow) {
  Open(Cubic());
  sw->CmdFinish->click();
  EXPECT_EQ(LoadedInstance<frmTransformation>(), nullptr);
  EXPECT_EQ(fTransformation, nullptr);
}

}  // namespace
}  // namespace qv
