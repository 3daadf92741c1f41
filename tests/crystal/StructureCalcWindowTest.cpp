// The structure window's calculations driven through its own buttons, boxes and menu:
// conversion to P 1, the finite crystal's lists, the distance check and statistics, and
// the model RDFs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "StructureFixture.h"
#include "app/QtLayout.h"
#include "common/CommonState.h"
#include "crystal/SpaceGroupSymbols.h"
#include "crystal/StructureDistances.h"
#include "crystal/frmStructureDef.h"
#include "state/ChartState.h"
#include "state/DirectSpaceState.h"
#include "state/ResultDocuments.h"
#include "support/ScriptedTest.h"
#include "support/TypedNumbers.h"

namespace qv::test {
namespace {

class StructureCalcWindow : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ChartInUseFlag = false;  // the default Gauss width is the one without a distribution
    InitSpaceGroupSymbols();
    CloseDocuments();
    CurrentStructure = CrystalStructure{};
    InitStructure(CurrentStructure);
    w = TheInstance<frmStructureDef>();
    w->ShowWindow();
  }
  void TearDown() override {
    UnloadInstance<frmStructureDef>();
    CurrentStructure = CrystalStructure{};
    CloseDocuments();
    DirectSpaceChart = {};
    ScriptedTest::TearDown();
  }
  static void CloseDocuments() {
    while (NDocuments > 0) {
      DocumentWindows().SetChanged(NDocuments, false);
      DocumentWindows().CloseDocument(NDocuments);
    }
  }
  // A structure as a load leaves it: in CurrentStructure and on the window.
  void Show(const CrystalStructure& s) {
    CurrentStructure = s;
    w->FillFormWithCurrentStructure();
  }
  static CrystalStructure Copper() {
    auto s = MakeStructure(kCubic, 3.615, 3.615, 3.615, 90, 90, 90, 225, "F m -3 m");
    s.Name = "Cu";
    for (const auto& p : {std::array<double, 3>{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}})
      AddSite(s, {1, "Cu", 29, 1, "4 a", p[0], p[1], p[2]});
    UpdateAtFractions(s);
    return s;
  }
  static CrystalStructure Iron() {
    auto s = MakeStructure(kCubic, 3, 3, 3, 90, 90, 90, 221, "P m -3 m");
    s.Name = "Fe";
    AddSite(s, {1, "Fe", 26, 1, "1 a", 0, 0, 0});
    UpdateAtFractions(s);
    return s;
  }
  template <class T>
  T* Find(const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Choose(const char* item) {
    QAction* a = MenuItem(w, item);
    ASSERT_NE(a, nullptr) << item;
    ASSERT_TRUE(a->isEnabled()) << item;
    a->trigger();
  }
  std::string LastDocument() { return NDocuments > 0 ? DocumentWindows().Text(NDocuments) : std::string(); }

  frmStructureDef* w = nullptr;
};

TEST_F(StructureCalcWindow, ConvertToP1ShowsTheTriclinicStructure) {
  Show(Copper());
  Find<QPushButton>("CmdConvertToP1")->click();
  EXPECT_EQ(S(w->TxtStructure->text()), "Cu_P1");
  EXPECT_EQ(S(Find<QLabel>("LblNumPosInCell")->text()), "4");
  EXPECT_EQ(CurrentStructure.SGNumber, 1);
  EXPECT_EQ(CurrentStructure.CrystalSystem, kTriclinic);
  EXPECT_EQ(CurrentStructure.AtomNumber(4), 4);
  EXPECT_TRUE(CurrentStructure.ConvertedToP1Flag);
  EXPECT_TRUE(plat.messages.empty());

  // An empty structure is refused and stays as it was.
  Show(MakeStructure(kCubic, 4, 4, 4, 90, 90, 90, 221, "P m -3 m"));
  plat.AnswerMsgBox(MsgResult::OK, "nothing to convert into P1");
  Find<QPushButton>("CmdConvertToP1")->click();
  EXPECT_TRUE(plat.SawMessage("nothing to convert into P1"));
  EXPECT_EQ(CurrentStructure.SGNumber, 221);
}

TEST_F(StructureCalcWindow, DistanceCheckUsesTheTypedLimit) {
  Show(Copper());
  auto* limit = Find<QLineEdit>("TxtMinDist");
  EXPECT_EQ(S(limit->text()), "1");
  CurrentStructure.EditedFlag = false;
  limit->setText("1/2");
  EXPECT_FLOAT_EQ(w->MinDist, 0.5f);
  EXPECT_TRUE(CurrentStructure.EditedFlag);
  // A text that is no distance keeps the limit.
  limit->setText("x");
  EXPECT_FLOAT_EQ(w->MinDist, 0.5f);
  plat.AnswerMsgBox(MsgResult::OK, "All distances are beyond the limit");
  Find<QPushButton>("CmdAtDistances")->click();
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0], "All distances are beyond the limit");

  limit->setText("2.6");
  plat.AnswerMsgBox(MsgResult::OK, "Atomic distance is");
  Find<QPushButton>("CmdAtDistances")->click();
  ASSERT_EQ(plat.messages.size(), 2u);
  EXPECT_EQ(plat.messages[1].rfind("Atomic distance is 2.556 between atom 1 and atom 2 of cell", 0), 0u);
}

TEST_F(StructureCalcWindow, DistanceStatisticsGoIntoADocumentAndSetTheCellCounts) {
  Show(Iron());
  plat.AnswerInput(std::nullopt, "Max Distance to List [A] : ");
  Choose("mnuCalculateAtomicDistances");
  EXPECT_EQ(NDocuments, 0);
  EXPECT_EQ(S(Find<QLineEdit>("TxtNCell_0")->text()), "0");

  plat.AnswerInput("5", "Max Distance to List [A] : ");
  Choose("mnuCalculateAtomicDistances");
  EXPECT_EQ(LastDocument(),
            "\r\nAtomic distances in structure Fe\r\n"
            "3.00 [A]  between Fe  and   Fe  : 6.00 times\r\n"
            "4.24 [A]  between Fe  and   Fe  : 12.00 times\r\n"
            "\r\nTotal number of pairs: 124\r\nNormalized number of pairs within limit : 18");
  for (const char* box : {"TxtNCell_0", "TxtNCell_1", "TxtNCell_2"}) EXPECT_EQ(S(Find<QLineEdit>(box)->text()), "2");
  EXPECT_TRUE(w->isEnabled());
  EXPECT_EQ(plat.statusText, "Status");
}

// The largest distance typed as a user may, about the ends of the single and double ranges:
// a distance above 0 that the single holds and the statistics can count is listed up to the
// number the decimal reader of every box reads (the cell counts follow it); any other text is
// refused in the words of every box, naming it, nothing listed and the cell counts as they were.
TEST_F(StructureCalcWindow, ATypedMaxDistanceIsTakenAsReadOrRefusedNamingTheBox) {
  Show(Iron());
  plat.answerUnscripted = true;
  const std::string box = "\"Max Distance to List [A]\"";
  const auto cells = [this] {
    std::array<std::string, 3> counts;
    for (size_t i = 0; i < 3; ++i) counts[i] = S(Find<QLineEdit>(("TxtNCell_" + std::to_string(i)).c_str())->text());
    return counts;
  };
  int taken = 0, refused = 0;
  for (const std::string& text : DecimalBoxTexts()) {
    SCOPED_TRACE("'" + text + "'");
    CloseDocuments();
    plat.messages.clear();
    const std::array<std::string, 3> counts = cells();
    plat.AnswerInput(text, "Max Distance to List [A] : ");
    Choose("mnuCalculateAtomicDistances");
    const std::vector<std::string> shown = MessagesShown(plat.messages, {"Max Distance to List [A] : "});
    const std::optional<float> read = text.empty() ? std::optional<float>(0) : DecimalSingleReading(text);
    if (read && *read > 0 && *read < 100) {
      ++taken;
      EXPECT_TRUE(shown.empty()) << shown.front();
      EXPECT_EQ(NDocuments, 1);
      const std::array<long, 3> n = NeighbourCellRanges(CurrentStructure, *read);
      EXPECT_EQ(cells(), (std::array<std::string, 3>{std::to_string(n[0]), std::to_string(n[1]), std::to_string(n[2])}));
    } else {
      ++refused;
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].rfind("'" + text + "' is not taken for " + box + ": ", 0), 0u) << shown[0];
      EXPECT_NE(shown[0].find(". Nothing was listed."), std::string::npos) << shown[0];
      EXPECT_EQ(NDocuments, 0);
      EXPECT_EQ(cells(), counts);
    }
  }
  EXPECT_GT(taken, 20);
  EXPECT_GT(refused, 100);
  // The words of the size refused, for the single kept and the double read.
  const std::pair<const char*, const char*> words[] = {
      {"1E39", "its power of ten lies beyond what a number can hold (10 to the power -45 to 38)"},
      {"3.4028236E38", "it lies beyond what a number can hold (3.402823E+38 either side of 0)"},
      {"-0.5E-45", "it lies nearer to 0 than a number can hold (1.401298E-45 either side of 0), and is not 0"},
      {"1E400", "its power of ten lies beyond what a number can hold (10 to the power -45 to 38)"},
      {"x", "incorrect character; a single decimal number (either sign) is anticipated"},
      {" 2", "incorrect character; a single decimal number (either sign) is anticipated"},
      {"", "it must be a distance above 0 Angstrom"},
      {"-2", "it must be a distance above 0 Angstrom"},
      {"1E30", "a distance of 1E+30 A needs too many pairs to be counted"},
  };
  for (const auto& [text, why] : words) {
    plat.messages.clear();
    plat.AnswerInput(std::string(text), "Max Distance to List [A] : ");
    Choose("mnuCalculateAtomicDistances");
    const std::vector<std::string> shown = MessagesShown(plat.messages, {"Max Distance to List [A] : "});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("'" + std::string(text) + "' is not taken for " + box + ": " + why, 0), 0u) << shown[0];
  }
}

TEST_F(StructureCalcWindow, FiniteCrystalListsIntoANewDocument) {
  Show(Copper());
  EXPECT_EQ(S(Find<QLabel>("LblSizeA_0")->text()), "3.615");
  EXPECT_EQ(S(Find<QLabel>("LblTotalNAtomsInCrystal")->text()), "4");
  Find<QCheckBox>("Check1")->setChecked(true);
  EXPECT_FALSE(Find<QLineEdit>("TxtNCell_1")->isEnabled());
  Find<QLineEdit>("TxtNCell_0")->setText("1");
  EXPECT_EQ(S(Find<QLineEdit>("TxtNCell_2")->text()), "1");
  EXPECT_EQ(S(Find<QLabel>("LblSizeA_1")->text()), "10.845");
  EXPECT_EQ(S(Find<QLabel>("LblTotalNAtomsInCrystal")->text()), "108");

  Find<QRadioButton>("OptRMC")->click();
  Find<QPushButton>("CmdListCoordToFile")->click();
  ASSERT_EQ(NDocuments, 1);
  EXPECT_EQ(DocumentWindows().Title(1), "Cu_Atomic_Positions_27_Unit_Cells");
  EXPECT_EQ(LastDocument().rfind("1 108\r\n 3.615000 3.615000 3.615000\r\n", 0), 0u);

  // EMS: the supercell is named in the prompt; a second document is announced.
  Find<QRadioButton>("OptEMS")->click();
  StructureExportFormat = "RMC";  // as a project reset leaves it: the option shown holds
  plat.AnswerMsgBox(MsgResult::OK, "A Document is already open");
  plat.AnswerInput("si", "Enter name for the supercell : ");
  Find<QPushButton>("CmdListCoordToFile")->click();
  ASSERT_EQ(NDocuments, 2);
  EXPECT_EQ(DocumentWindows().Title(2), "si.cel");
  EXPECT_EQ(LastDocument().rfind("si.cel\r\n 1   10.845  10.845  10.845\r\n Cu  0.00000", 0), 0u);
  EXPECT_EQ(LastDocument().substr(LastDocument().size() - 3), "\r\n*");
  EXPECT_TRUE(w->isEnabled());
}

// A lattice parameter with more digits than it means (as a refinement leaves it): the
// finite crystal's edges are shown to four decimals of an Angstrom.
TEST_F(StructureCalcWindow, TheFiniteCrystalsEdgesAreShownToFourDecimals) {
  CrystalStructure s = Copper();
  s.aCell(1) = 3.61496123456789;
  s.aCell(2) = 3.6149;
  Show(s);
  EXPECT_EQ(S(Find<QLabel>("LblSizeA_0")->text()), "3.615");
  EXPECT_EQ(S(Find<QLabel>("LblSizeA_1")->text()), "3.6149");
  Find<QLineEdit>("TxtNCell_0")->setText("1");
  EXPECT_EQ(S(Find<QLabel>("LblSizeA_0")->text()), "10.8449");  // 3 x 3.614961...
}

TEST_F(StructureCalcWindow, LongListingDisablesTheWindowAndStopsOnCancel) {
  Show(Copper());
  Find<QLineEdit>("TxtNCell_0")->setText("3");
  Find<QRadioButton>("OptRMC")->click();
  bool enabledWhileRunning = true;
  plat.onDoEvents = [&] {
    enabledWhileRunning = enabledWhileRunning && w->isEnabled();
    UserAbort = true;  // the user clicks "Cancel"
  };
  Find<QPushButton>("CmdListCoordToFile")->click();
  EXPECT_FALSE(enabledWhileRunning);
  EXPECT_EQ(NDocuments, 0);
  EXPECT_TRUE(w->isEnabled());
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_FALSE(plat.cancelPanelVisible);
}

TEST_F(StructureCalcWindow, CountsThatAreNoCellNumbersOrTooManyCellsAreRefused) {
  Show(Copper());
  auto* nx = Find<QLineEdit>("TxtNCell_0");
  nx->setText("2");
  EXPECT_EQ(w->NCell[0], 2);
  nx->setText("2a");  // not a count: the previous one stays
  EXPECT_EQ(w->NCell[0], 2);
  EXPECT_EQ(S(Find<QLabel>("LblSizeA_0")->text()), "18.075");
  Find<QCheckBox>("Check1")->setChecked(true);
  nx->setText("20");  // 41 x 41 x 41 cells
  EXPECT_EQ(S(Find<QLabel>("LblTotalNAtomsInCrystal")->text()), "275684");
  plat.AnswerMsgBox(MsgResult::OK, "at most 32767 can be listed");
  Find<QPushButton>("CmdListCoordToFile")->click();
  EXPECT_EQ(NDocuments, 0);
}

TEST_F(StructureCalcWindow, RefusedTextsShowTheWarningFrame) {
  Show(Copper());
  w->OptcfromManual->click();
  struct Case {
    const char* box;
    const char* bad;
    const char* good;
  };
  const Case cases[] = {
      {"TxtMinDist", "x", "2"},
      {"TxtNCell_0", "2a", "1"},
      {"TxtNoManEle", "1a", "1"},
      {"TxtManAtFract_0", "0.5x", "0.5"},
  };
  for (const Case& c : cases) {
    auto* box = Find<QLineEdit>(c.box);
    box->setText(c.bad);
    EXPECT_TRUE(w->FrmWarn->isVisible()) << c.box;
    EXPECT_TRUE(w->FrmWarn->isEnabled()) << c.box;
    EXPECT_FALSE(w->Label1->text().isEmpty()) << c.box;
    box->setText(c.good);
    EXPECT_FALSE(w->FrmWarn->isVisible()) << c.box;
  }
  EXPECT_FLOAT_EQ(w->MinDist, 2.0f);
  EXPECT_EQ(w->NCell[0], 1);
  EXPECT_EQ(S(w->LblSumAtFract->text()), ".5000");
}

TEST_F(StructureCalcWindow, EachControlOnceAndTheListFormatShown) {
  for (const char* name :
       {"CmdConvertToP1", "FrmCrystal", "Label17", "Check1", "TxtNCell_0", "LblSizeA_2", "LblTotalNAtomsInCrystal",
        "CmdListCoordToFile", "OptEMS", "OptRMC", "OptTXT", "FrmAtDist", "CmdAtDistances", "TxtMinDist",
        "OptcfromStructure", "OptcfromManual", "OptWK", "OptFangHua", "CmdScatter", "ChkTestfWithoutNormalization",
        "CmbManualEle", "FrmWarn", "Label1"})
    EXPECT_EQ(w->findChildren<QWidget*>(name).size(), 1) << name;
  for (const char* name : {"CmdListPositions", "OptPlainText"})
    EXPECT_EQ(w->findChild<QWidget*>(name), nullptr) << name;
  for (const char* item : {"mnuCalculateAtomicDistances", "mnuMarkerFromKinematic", "mnuCalcRDF", "mnuCalcGr",
                           "mnuCalcg", "mnuOptions", "mnuTransform"}) {
    ASSERT_NE(MenuItem(w, item), nullptr) << item;
    int found = 0;
    for (QAction* a : w->findChildren<QAction*>()) found += a->objectName() == item;
    EXPECT_EQ(found, 1) << item;
  }
  // No column beyond the composition frame.
  const int right = w->FrmManualc->geometry().right();
  for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (c->objectName().isEmpty() || !c->isVisibleTo(w)) continue;
    EXPECT_LE(c->geometry().right(), right) << S(c->objectName());
  }

  // A load shows the EMS list whatever format was used before.
  Find<QRadioButton>("OptRMC")->click();
  EXPECT_EQ(StructureExportFormat, "RMC");
  UnloadInstance<frmStructureDef>();
  w = TheInstance<frmStructureDef>();
  w->ShowWindow();
  EXPECT_EQ(StructureExportFormat, "EMS");
  EXPECT_TRUE(Find<QRadioButton>("OptEMS")->isChecked());
}

TEST_F(StructureCalcWindow, ModelRdfCommandsFillTheDirectSpaceMemories) {
  int shown = 0, redrawn = 0;
  std::vector<int> ticked;
  DirectSpaceChart.ShowDSChart = [&] { ++shown; };
  DirectSpaceChart.SetDSShow = [&](int m, bool on) {
    if (on) ticked.push_back(m);
  };
  DirectSpaceChart.ShowDSTomb = [&] { ++redrawn; };
  Show(Iron());
  plat.AnswerMsgBox(MsgResult::No, "wGaussPar = 0.04");
  Choose("mnuCalcRDF");
  EXPECT_EQ(DSMemoryNames(5), "Fe");
  EXPECT_EQ(DSMemoryDescriptions(5), "Modelled RDF wG=0.0400");
  EXPECT_EQ(LastDocument(), "Modelled RDF to DS-Mem 5:\r\nStructure : Fe\r\nwGaussPar=0.04");
  Choose("mnuCalcGr");
  Choose("mnuCalcg");
  EXPECT_EQ(DSMemoryDescriptions(2), " Calc_G_uppercase");
  EXPECT_EQ(DSMemoryDescriptions(3), " Calc_g_lowercase");
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(redrawn, 3);
  EXPECT_EQ(ticked, (std::vector<int>{5, 2, 3}));
  EXPECT_TRUE(w->isEnabled());
}

TEST_F(StructureCalcWindow, ModelRdfOfAHalfOccupiedCellCountsHalfTheNeighbours) {
  auto s = Copper();
  for (long i = 1; i <= s.NPositions; ++i) s.Occupancy(i) = 0.5;
  UpdateAtFractions(s);
  Show(s);
  plat.AnswerMsgBox(MsgResult::Yes, "wGaussPar = 0.04");
  plat.AnswerInput("0.01", "Enter new value for wGaussPar!");
  Choose("mnuCalcRDF");
  Choose("mnuCalcg");
  // Each atom has 12 sites around it at a / sqrt 2 = 0.2556 nm, each holding an atom half
  // the time: 6 neighbours. g(r) follows the density of 2 atoms in the cell and tends to 1.
  double shell = 0, mean = 0;
  for (long i = 220; i <= 290; ++i) shell += DSMemoryValues(i, 5) * kDSRStep;
  for (long i = 3001; i <= 4000; ++i) mean += DSMemoryValues(i, 3) / 1000;
  EXPECT_NEAR(shell, 6, 0.01);
  EXPECT_NEAR(mean, 1, 0.02);
}

}  // namespace
}  // namespace qv::test
