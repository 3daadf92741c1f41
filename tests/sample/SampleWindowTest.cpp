// The sample window driven through the real windows: "Define new &Sample" of the pattern
// window, layers added from structure files, oriented by Euler angles, the relative-orientation
// window, the cross-section sample and its point file, and the menu walk.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "SampleFixture.h"
#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "app/AppWindows.h"
#include "app/frmMainMD.h"
#include "common/CommonState.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "crystal/SpaceGroupSymbols.h"
#include "crystal/StructureFile.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "sample/frmRelativeOrientation.h"
#include "sample/frmSample.h"
#include "state/OptionsState.h"
#include "state/SampleState.h"
#include "support/HomeFolder.h"
#include "support/LayoutCheck.h"
#include "support/ProgramState.h"
#include "support/ScriptedTest.h"
#include "support/TypedNumbers.h"

namespace qv {
namespace {

using test::CubicStructure;
using test::DecimalBoxTexts;
using test::DecimalReading;
using test::DecimalSingleReading;
using test::DecimalTextIncomplete;
using test::StoreTextDifferences;
using test::WorkStoresBut;

class SampleWindowTest : public test::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InitSpaceGroupSymbols();
    test::ResetComplexStructure();
    dir = TempDir();
    Drive_output.clear();
    Path_output = dir;
    Drive_structure.clear();
    Path_structure = dir;
    InformDeveloperText = " Inform Program Developer!";
    SAEDScreenSize = [] { return QSize(1280, 1024); };
    RegisterSampleWindows();
    pattern = TheInstance<FrmSAED>();
    fSAED = pattern;
  }
  void TearDown() override {
    DestroyAllWindows();  // the frame too, where there is one
    frame_ = nullptr;
    SAEDScreenSize = nullptr;
    SampleWindowHooks = {};
    ScriptedTest::TearDown();
  }

  // Opens the sample window from the pattern window's menu under the given name.
  frmSample* Open(const std::string& name) {
    plat.AnswerInput(name, "Give name for the complex structure !");
    MenuItem(pattern, "mnuStructureSample")->trigger();
    frmSample* w = LoadedInstance<frmSample>();
    EXPECT_NE(w, nullptr);
    return w;
  }
  std::string StructureFile(const CrystalStructure& s) {
    const std::string path = dir + s.Name + ".str";
    WriteStructureFile(path, s);
    return path;
  }
  void AddLayer(frmSample* w, const CrystalStructure& s) {
    plat.AnswerFile(StructureFile(s), 1, "Open");
    w->CmdAddLayer->click();
  }
  // Clicks the menu of the frame's menu bar, then its item, with the mouse.
  static void ClickMenu(QMenuBar* bar, QMenu* menu, QAction* item) {
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(item, nullptr);
    QAction* top = nullptr;
    for (QAction* a : bar->actions())
      if (a->menu() == menu) top = a;
    ASSERT_NE(top, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  }
  // Clicks row i of a list as the user does.
  static void ClickRow(QListWidget* list, int row) {
    list->setCurrentRow(row);
    emit list->itemClicked(list->item(row));
  }
  static void Type(QLineEdit* box, const std::string& text) {
    box->clear();
    box->setText(Q(text));
  }
  // The cross-section viewed along [1 0 0] of the first layer, `size` typed as its width
  // and its thickness.
  void CrossSectionAlong100(frmSample* w, const std::string& size) {
    MenuItem(w, "mnuXTEMSample")->trigger();
    ClickRow(w->LstXTEMReferenceLayer, 0);
    const auto found = w->LstSelectableXTEMDirections->findItems("1  0  0", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    ClickRow(w->LstSelectableXTEMDirections, w->LstSelectableXTEMDirections->row(found[0]));
    Type(w->TxtSampleWidth, size);
    Type(w->TxtSampleThickness, size);
  }
  static std::string Text(QLineEdit* b) { return S(b->text()); }
  static std::string Text(QLabel* b) { return S(b->text()); }
  // Q(N=>D) as shown.
  static Mat3 ShownQ(frmSample* w) {
    Mat3 q;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) q(i + 1, j + 1) = std::stod(Text(w->TxtPnbCol[j][i]));
    return q;
  }
  // Types the Euler angles of the shown layer and calculates.
  void Orient(frmSample* w, const Vec3& e) {
    for (int k = 0; k < 3; ++k) Type(w->TxtEulerToDescartes[k], NumText(e(k + 1)));
    w->CmdCalculateOrientation->click();
  }
  std::vector<double> ReadNumbers(const std::string& file, int line) {
    std::ifstream in(std::string(std::getenv("QV_TEST_DATA")) + "/sample/" + file);
    std::string l;
    for (int n = 0; std::getline(in, l);)
      if (!l.empty() && l[0] != '#' && n++ == line) break;
    std::istringstream row(l);
    std::vector<double> v;
    for (double x; row >> x;) v.push_back(x);
    return v;
  }

  std::string dir;
  FrmSAED* pattern = nullptr;
  frmMainMD* frame_ = nullptr;  // only where the menus are clicked
};

TEST_F(SampleWindowTest, LayersAddedFromStructureFilesAndOrientedByEulerAngles) {
  frmSample* w = Open("Bicrystal");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ComplexStructureName, "Bicrystal");
  EXPECT_EQ(S(w->FrmComplexStructure->title()), "Complex Structure : Bicrystal");
  ASSERT_NE(LoadedInstance<frmRelativeOrientation>(), nullptr);

  AddLayer(w, CubicStructure(4, "Cu"));
  ASSERT_EQ(NLayers, 1);
  EXPECT_EQ(SelectedLayer, 1);
  EXPECT_EQ(S(w->FrmLayer->title()), "Details of layer : Cu");
  EXPECT_EQ(Text(w->TxtLattice[0]), "4.0000");
  EXPECT_EQ(Text(w->TxtLattice[3]), "90.0");
  EXPECT_TRUE(w->TxtLattice[0]->isEnabled());
  EXPECT_FALSE(w->TxtLattice[1]->isEnabled());
  EXPECT_EQ(Text(w->LblNormInd[2]), "1");
  EXPECT_EQ(Text(w->LblParallelPlaneIndex[2]), "1");
  EXPECT_EQ(Text(w->LblRepetitionDistance), "4.00");
  EXPECT_EQ(Text(w->LblToOfPreviousLayerInDescartes), "");
  EXPECT_EQ(Text(w->TxtPnbCol[0][0]), "4.000");
  EXPECT_EQ(Text(w->TxtPnbCol[1][0]), "0.000");
  EXPECT_EQ(Text(w->TxtPndCol[1][1]), "0.250");
  EXPECT_EQ(Layers(1).OrientationMode, "2Dir");
  EXPECT_EQ(Text(w->Txtv1Descart[0]), "1");

  // Layer 1 oriented by R1, its thickness typed; layer 2 by R2 = R1 * R(60, [1 1 1]).
  const std::vector<double> e1 = ReadNumbers("relative.txt", 0), e2 = ReadNumbers("relative.txt", 1);
  ClickRow(w->LstLayersAndInterfaces, 0);
  Orient(w, Vec3{{e1[0], e1[1], e1[2]}});
  EXPECT_FALSE(w->CmdCalculateOrientation->isEnabled());
  const Mat3 q1 = ShownQ(w);
  Type(w->TxtThickness, "25");
  EXPECT_EQ(Layers(1).Thickness, 25);

  AddLayer(w, CubicStructure(4, "Ag"));
  ASSERT_EQ(NLayers, 2);
  EXPECT_EQ(w->LstLayersAndInterfaces->count(), 3);
  EXPECT_EQ(S(w->LstLayersAndInterfaces->item(1)->text()), "Interface 1");
  EXPECT_EQ(Text(w->LblToOfPreviousLayerInDescartes), "25.000");
  ClickRow(w->LstLayersAndInterfaces, 0);
  Orient(w, Vec3{{e2[0], e2[1], e2[2]}});
  const Mat3 q2 = ShownQ(w);

  // Q1^-1 Q2 from the shown boxes is the 60 degree turn about [1 1 1].
  double inv[3][3], rhs[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) inv[i][j] = q1(i + 1, j + 1);
  ASSERT_TRUE(MatInv_GJ(inv, 3, rhs));
  Mat3 rel;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      for (int k = 1; k <= 3; ++k) rel(i, j) += inv[i - 1][k - 1] * q2(k, j);
  const std::vector<double> rv = ReadNumbers("relative.txt", 2);
  const double angle = std::acos((rel(1, 1) + rel(2, 2) + rel(3, 3) - 1) / 2) * 180 / M_PI;
  EXPECT_NEAR(angle, std::sqrt(rv[0] * rv[0] + rv[1] * rv[1] + rv[2] * rv[2]), 0.05);
  const double s = 2 * std::sin(angle * M_PI / 180);
  const double axis[3] = {(rel(3, 2) - rel(2, 3)) / s, (rel(1, 3) - rel(3, 1)) / s, (rel(2, 1) - rel(1, 2)) / s};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(axis[k] * angle, rv[k], 0.05 * std::sqrt(3.0));

  // Interface rows hide the layer details.
  ClickRow(w->LstLayersAndInterfaces, 1);
  EXPECT_EQ(SelectedLayer, -1);
  EXPECT_EQ(SelectedInterface, 1);
  EXPECT_TRUE(w->FrmLayer->isHidden());
}

TEST_F(SampleWindowTest, TheMotifListsShowTheSitesOnOneRow) {
  frmSample* w = Open("Motif");
  CrystalStructure s = CubicStructure(4.05, "Al");
  test::AddSite(s, {2, "Al", 13, 0.5, "3 c", 0.5, 0.5, 0});
  test::AddSite(s, {3, "O", 8, 1, "3 d", 0.25, 0, 0.5});
  AddLayer(w, s);
  ASSERT_EQ(w->LstOcc->count(), 3);
  EXPECT_EQ(S(w->LstLongIndex->item(2)->text()), "3");
  EXPECT_EQ(S(w->LstOcc->item(1)->text()), "0.500");
  EXPECT_EQ(S(w->Lstx->item(2)->text()), "0.2500");
  EXPECT_EQ(Text(w->TxtLattice[2]), "4.0500");
  ClickRow(w->Lstz, 1);
  for (QListWidget* l : {w->LstLongIndex, w->LstEle, w->LstOcc, w->Lstx, w->Lsty, w->Lstu2})
    EXPECT_EQ(l->currentRow(), 1) << S(l->objectName());
}

TEST_F(SampleWindowTest, TheRelativeOrientationWindowShowsTheTurnedAxes) {
  frmSample* w = Open("Twin");
  AddLayer(w, CubicStructure(4, "Cu"));
  AddLayer(w, CubicStructure(4, "Ag"));
  const std::vector<double> turn = ReadNumbers("relative.txt", 3);
  ClickRow(w->LstLayersAndInterfaces, 0);
  Orient(w, Vec3{{turn[0], turn[1], turn[2]}});
  frmRelativeOrientation* r = LoadedInstance<frmRelativeOrientation>();
  ASSERT_NE(r, nullptr);
  auto row = [](QLineEdit** boxes, int first) {
    return S(boxes[first]->text()) + " " + S(boxes[first + 1]->text()) + " " + S(boxes[first + 2]->text());
  };
  EXPECT_EQ(row(r->Txtv1Native, 0), "1 0 0");
  EXPECT_EQ(row(r->Txtv1Descart, 0), "2 2 -1");
  EXPECT_EQ(row(r->Txtv2Descart, 0), "-1 2 2");
  EXPECT_EQ(row(r->Txtv3Descart, 0), "2 -1 2");
  EXPECT_EQ(row(r->Txtv1Descart, 3), "1 0 0");
  EXPECT_EQ(plat.messages, std::vector<std::string>{"Give name for the complex structure !"});
}

// A long triclinic cell (a = 100 Angstrom) as added and turned by (30, 40, 50): every row of
// the relative-orientation window points within 0.6 degree of numpy's direction
// (tests/data/sample/orientation.txt), a* among them (shown as [1 0 0], 30 degrees off, when
// the small components in 1/Angstrom were taken for zeros), and no row ends in a message.
TEST_F(SampleWindowTest, TheRelativeOrientationOfALongCellFollowsNumpy) {
  frmSample* w = Open("Long");
  CrystalStructure s = test::MakeStructure(kTriclinic, 100, 5, 5, 93, 87, 120);
  s.Name = "LongCell";
  test::AddSite(s, {1, "Si", 14, 1, "1 a", 0.1, 0.2, 0.3});
  AddLayer(w, s);
  ASSERT_EQ(NLayers, 1);
  frmRelativeOrientation* r = LoadedInstance<frmRelativeOrientation>();
  ASSERT_NE(r, nullptr);
  std::ifstream in(std::string(std::getenv("QV_TEST_DATA")) + "/sample/orientation.txt");
  ASSERT_TRUE(in);
  std::map<std::string, std::vector<double>> rows;  // by the turn, of the 100 Angstrom cell
  for (std::string line; std::getline(in, line);) {
    std::istringstream numbers(line);
    std::vector<double> v;
    for (double x; numbers >> x;) v.push_back(x);
    if (v.size() == 6 + 3 + 9 + 36 && v[0] == 100) rows[NumText(v[6]) + " " + NumText(v[7]) + " " + NumText(v[8])] = v;
  }
  ASSERT_EQ(rows.size(), 6u);
  QLineEdit** natives[3] = {r->Txtv1Native, r->Txtv2Native, r->Txtv3Native};
  QLineEdit** descart[3] = {r->Txtv1Descart, r->Txtv2Descart, r->Txtv3Descart};
  for (const char* turn : {"0 0 0", "30 40 50"}) {
    SCOPED_TRACE(turn);
    if (std::string(turn) != "0 0 0") {
      ClickRow(w->LstLayersAndInterfaces, 0);
      Orient(w, Vec3{{30, 40, 50}});
    }
    const std::vector<double>& v = rows.at(turn);
    const double* B = &v[9];  // row by row
    double star[3][3];        // row i: the reciprocal axis i of numpy's base
    const double det = B[0] * (B[4] * B[8] - B[5] * B[7]) - B[1] * (B[3] * B[8] - B[5] * B[6]) +
                       B[2] * (B[3] * B[7] - B[4] * B[6]);
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, k1 = (k + 1) % 3, k2 = (k + 2) % 3;
        star[i][k] = (B[3 * k1 + i1] * B[3 * k2 + i2] - B[3 * k1 + i2] * B[3 * k2 + i1]) / det;
      }
    for (int f = 0; f < 4; ++f)
      for (int k = 0; k < 3; ++k) {
        // Frames 0 and 2 answer in the Descartian boxes, 1 and 3 in the Native ones.
        QLineEdit** boxes = f % 2 == 0 ? descart[k] : natives[k];
        double shown[3], d[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) shown[i] = std::stod(S(boxes[3 * f + i]->text()));
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j)
            d[i] += f == 1 ? B[3 * i + j] * shown[j] : f == 3 ? star[j][i] * shown[j] : (i == j) * shown[j];
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        ASSERT_GT(length, 0) << f << k;
        const double* along = &v[18 + 9 * f + 3 * k];
        const double cosine = (d[0] * along[0] + d[1] * along[1] + d[2] * along[2]) / length;
        EXPECT_LT(std::acos(std::min(1.0, cosine)) * 180 / kSamplePi, 0.6)
            << "frame " << f << " row " << k << ": " << shown[0] << " " << shown[1] << " " << shown[2];
      }
  }
  EXPECT_EQ(plat.messages, std::vector<std::string>{"Give name for the complex structure !"});
}

TEST_F(SampleWindowTest, ACrossSectionWritesThePointFile) {
  frmSample* w = Open("Film");
  CrystalStructure cu = CubicStructure(4, "Cu");
  cu.xPos(1) = cu.yPos(1) = cu.zPos(1) = 0.5;
  AddLayer(w, cu);
  Type(w->TxtThickness, "8");
  AddLayer(w, CubicStructure(3, "Po"));
  Type(w->TxtThickness, "6");
  Type(w->TxtOrigoOfNativeInDescartes[2], "8");
  EXPECT_EQ(Layers(2).OrigoOfNativeInDescartes(3), 8);

  MenuItem(w, "mnuXTEMSample")->trigger();
  EXPECT_EQ(SampleKind, "Cross-section");
  EXPECT_FALSE(w->FrmXTEMSample->isHidden());
  EXPECT_TRUE(w->FrmComplexStructure->isHidden());
  ASSERT_EQ(w->LstXTEMReferenceLayer->count(), 3);
  EXPECT_EQ(S(w->LstXTEMReferenceLayer->item(2)->text()), "Layer 2: Po");

  // A dimension before a reference is chosen is refused and not stored.
  plat.AnswerMsgBox(MsgResult::OK, "First select coordinate-system and viewing direction");
  Type(w->TxtSampleWidth, "12");
  EXPECT_EQ(XTEMSampleWidth, 0);
  EXPECT_EQ(Text(w->TxtSampleWidth), "");

  ClickRow(w->LstXTEMReferenceLayer, 0);
  ASSERT_EQ(w->LstSelectableXTEMDirections->count(), 360);
  EXPECT_EQ(Text(w->LblXTEMSurfaceNormal[2]), "1");
  const auto found = w->LstSelectableXTEMDirections->findItems("1  0  0", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  ClickRow(w->LstSelectableXTEMDirections, w->LstSelectableXTEMDirections->row(found[0]));
  EXPECT_EQ(Text(w->TxtXTEMViewingDirection[0]), "1");
  EXPECT_EQ(Text(w->LblxPrimeInNative[1]), "1");
  EXPECT_EQ(Text(w->LblMaxThickness), "4.000");

  plat.AnswerMsgBox(MsgResult::OK);  // a width that is no number stores nothing
  Type(w->TxtSampleWidth, "1x");
  EXPECT_EQ(XTEMSampleWidth, 0);
  Type(w->TxtSampleWidth, "12");
  Type(w->TxtSampleThickness, "12");
  EXPECT_EQ(XTEMSampleWidth, 12);
  EXPECT_EQ(XTEMSampleThickness, 12);
  plat.AnswerMsgBox(MsgResult::OK, "(50 atoms) are written to the file\r\n" + dir + "Pontok.dat");
  w->CmdCalculateXTEMSampleAtomicCoordinates->click();
  std::ifstream in(dir + "Pontok.dat");
  ASSERT_TRUE(in);
  int count = -1, lines = 0;
  in >> count;
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l != "\r") ++lines;
  // 3 x 2 x 3 cells of Cu (a = 4, slab 8) and 4 x 2 x 4 of Po (a = 3, slab 6).
  EXPECT_EQ(count, 18 + 32);
  EXPECT_EQ(lines, count);
  EXPECT_FALSE(w->FrmComplexStructure->isHidden());
  EXPECT_TRUE(w->FrmXTEMSample->isHidden());

  // Back in the definition, the reference shows its stored [1 0 0] again.
  MenuItem(w, "mnuXTEMSample")->trigger();
  for (QLineEdit* b : w->TxtXTEMViewingDirection) b->blockSignals(true), b->clear(), b->blockSignals(false);
  ClickRow(w->LstXTEMReferenceLayer, 0);
  EXPECT_EQ(Text(w->TxtXTEMViewingDirection[0]) + Text(w->TxtXTEMViewingDirection[1]) +
                Text(w->TxtXTEMViewingDirection[2]),
            "100");
}

TEST_F(SampleWindowTest, NothingTheWindowLeavesUndoneIsSilent) {
  frmSample* w = Open("Walk");
  plat.answerUnscripted = true;
  int checked = 0;
  for (QAction* menu : w->Menus()->actions()) {
    if (!menu->menu()) continue;
    for (QAction* a : menu->menu()->actions()) {
      if (a->isSeparator() || !a->isEnabled()) continue;
      const size_t before = plat.messages.size() + plat.inputDefaults.size();
      a->trigger();
      EXPECT_GT(plat.messages.size() + plat.inputDefaults.size(), before) << S(a->objectName());
      ++checked;
    }
  }
  EXPECT_EQ(checked, 8);
  EXPECT_FALSE(MenuItem(w, "mnuEmpty")->isEnabled());
  EXPECT_FALSE(w->CmdModifyInterface->isEnabled());
  EXPECT_FALSE(w->OptGrain->isEnabled());
  EXPECT_TRUE(plat.SawMessage("Option has not been developed yet"));
}

TEST_F(SampleWindowTest, RenameDeleteAndReopenKeepWhatTheUserDidNotAskToLose) {
  frmSample* w = Open("Kept");
  AddLayer(w, CubicStructure(4, "Cu"));
  plat.AnswerInput(std::nullopt, "Give name");
  MenuItem(w, "mnuRenameSample")->trigger();
  EXPECT_EQ(ComplexStructureName, "Kept");
  plat.AnswerInput("Renamed", "Give name");
  MenuItem(w, "mnuRenameSample")->trigger();
  EXPECT_EQ(S(w->FrmComplexStructure->title()), "Complex Structure : Renamed");

  // A cancelled open dialog adds nothing.
  plat.CancelFile("Open");
  w->CmdAddLayer->click();
  EXPECT_EQ(NLayers, 1);

  // Showing a layer never stores the rounded origin back.
  Type(w->TxtOrigoOfNativeInDescartes[0], "0.04");
  EXPECT_EQ(Layers(1).OrigoOfNativeInDescartes(1), 0.04);
  ClickRow(w->LstLayersAndInterfaces, 0);
  w->UpdateOrigoInForm(1);
  EXPECT_EQ(Text(w->TxtOrigoOfNativeInDescartes[0]), "0.0");
  EXPECT_EQ(Layers(1).OrigoOfNativeInDescartes(1), 0.04);

  // A wrong third angle stores none of the three.
  w->ChooseOrientationOption(w->OptEuler);
  Type(w->TxtEulerToDescartes[0], "10");
  Type(w->TxtEulerToDescartes[1], "20");
  Type(w->TxtEulerToDescartes[2], "3..0");
  plat.AnswerMsgBox(MsgResult::OK);
  w->CmdCalculateOrientation->click();
  EXPECT_EQ(Layers(1).EulerToDescartes(1), 0);
  EXPECT_TRUE(w->CmdCalculateOrientation->isEnabled());

  w->CmdDeleteLayer->click();
  EXPECT_EQ(NLayers, 0);
  EXPECT_EQ(SelectedLayer, 0);
  plat.AnswerMsgBox(MsgResult::OK, "No valid selected layer is present");
  w->CmdDeleteLayer->click();
  w->CmdNewComplexStructure->click();
  EXPECT_EQ(S(w->FrmComplexStructure->title()), "Complex Structure");
  EXPECT_EQ(ComplexStructureName, "");
}

// A triclinic structure (P 1, O and Si) becomes a layer through the window's button: its
// plane parallel to the layer (0 0 1), the cell's height along the normal (V / (a b sin
// gamma), numpy's 7.1499 in tests/data/sample/oblique.txt) and the direction along the
// normal are shown, and a turn by arbitrary Euler angles shows whole indices too.
TEST_F(SampleWindowTest, ATriclinicStructureBecomesALayer) {
  frmSample* w = Open("Glass");
  const size_t said = plat.messages.size();  // the name asked for
  CrystalStructure s = test::MakeStructure(kTriclinic, 5.1, 6.2, 7.3, 80, 85, 95);
  s.Name = "Quartzlike";
  test::AddSite(s, {1, "Si", 14, 1, "1 a", 0.1, 0.2, 0.3});
  test::AddSite(s, {2, "O", 8, 1, "1 a", 0.4, 0.25, 0.6});
  AddLayer(w, s);
  EXPECT_EQ(plat.messages.size(), said) << plat.messages.back();
  ASSERT_EQ(NLayers, 1);
  EXPECT_EQ(S(w->FrmLayer->title()), "Details of layer : Quartzlike");
  EXPECT_EQ(Text(w->LblParallelPlaneIndex[0]) + " " + Text(w->LblParallelPlaneIndex[1]) + " " +
                Text(w->LblParallelPlaneIndex[2]),
            "0 0 1");
  EXPECT_EQ(Text(w->LblRepetitionDistance), "7.15");
  // The direction along the normal, M^-1 z: numpy's (-0.1475, -0.2150, 1).
  const double u = std::stod(Text(w->LblNormInd[0])), v = std::stod(Text(w->LblNormInd[1])),
               x = std::stod(Text(w->LblNormInd[2]));
  EXPECT_GT(x, 0);
  EXPECT_NEAR(u / x, -0.1475, 0.01);
  EXPECT_NEAR(v / x, -0.2150, 0.01);

  ClickRow(w->LstLayersAndInterfaces, 0);
  Orient(w, Vec3{{10, 20, 30}});
  EXPECT_EQ(plat.messages.size(), said) << plat.messages.back();
  EXPECT_FALSE(w->CmdCalculateOrientation->isEnabled());
  for (int k = 0; k < 3; ++k) {
    const std::string shown = Text(w->LblParallelPlaneIndex[k]);
    EXPECT_EQ(shown, std::to_string(Layers(1).ParallelPlaneIndex(k + 1)));
    EXPECT_LE(std::abs(Layers(1).ParallelPlaneIndex(k + 1)), 10000) << shown;
  }
  EXPECT_NE(Layers(1).ParallelPlaneIndex(1), 0);
  EXPECT_EQ(test::FaultText(test::LayoutFaults(w)), "");
}

// A structure file whose cell cannot exist (gamma = 180 degrees, in a cubic and in a
// triclinic file) is refused by the structure reader with the file and the angle: no layer
// is added, and no later step of the window reports a singular matrix instead.
TEST_F(SampleWindowTest, AnImpossibleCellIsRefusedNamingTheFileAndTheAngle) {
  frmSample* w = Open("Flat");
  AddLayer(w, CubicStructure(4, "Cu"));
  ASSERT_EQ(NLayers, 1);
  for (const int16_t system : {kCubic, kTriclinic}) {
    SCOPED_TRACE(system);
    CrystalStructure flat = CubicStructure(4, "Flat");
    flat.CrystalSystem = system;
    flat.aCell(6) = 180;
    const std::string path = StructureFile(flat);
    plat.messages.clear();
    plat.AnswerFile(path, 1, "Open");
    plat.AnswerMsgBox(MsgResult::OK, "Invalid structure file " + path + ":");
    w->CmdAddLayer->click();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    ASSERT_EQ(plat.messages.size(), 1u);
    EXPECT_NE(plat.messages[0].find("gamma = 180 degrees"), std::string::npos) << plat.messages[0];
    EXPECT_EQ(NLayers, 1);
    EXPECT_EQ(S(w->FrmLayer->title()), "Details of layer : Cu");
  }
}

// "Define new Sample" with a sample window open, clicked in the pattern window's menu: a
// new window on a new, empty complex structure under the name asked for.
TEST_F(SampleWindowTest, DefineNewSampleStartsANewEmptyComplexStructure) {
  frame_ = new frmMainMD();
  fMainMD = frame_;
  frame_->setGeometry(0, 0, 1280, 1000);
  frame_->show();
  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
  frmSample* first = Open("First");
  AddLayer(first, CubicStructure(4, "Cu"));
  AddLayer(first, CubicStructure(3, "Po"));
  ASSERT_EQ(NLayers, 2);
  QPointer<frmSample> old(first);
  QPointer<frmRelativeOrientation> oldRelative(LoadedInstance<frmRelativeOrientation>());
  // The user clicks the pattern window's title: the frame shows its menus.
  pattern->ShowWindow();
  frame_->Workspace()->setActiveSubWindow(pattern->SubWindow());
  QApplication::processEvents();
  plat.AnswerMsgBox(MsgResult::Yes, "The present sample \"First\" with its 2 layers will be discarded.");
  plat.AnswerInput("Second", "Give name for the complex structure !");
  ClickMenu(frame_->menuBar(), pattern->Menus()->findChild<QMenu*>("mnuStructure"),
            MenuItem(pattern, "mnuStructureSample"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(old.isNull());
  EXPECT_TRUE(oldRelative.isNull());
  frmSample* w = LoadedInstance<frmSample>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(fSample, w);
  EXPECT_EQ(NLayers, 0);
  EXPECT_EQ(SelectedLayer, 0);
  EXPECT_EQ(w->LstLayersAndInterfaces->count(), 0);
  EXPECT_EQ(ComplexStructureName, "Second");
  EXPECT_EQ(S(w->FrmComplexStructure->title()), "Complex Structure : Second");
  EXPECT_NE(LoadedInstance<frmRelativeOrientation>(), nullptr);
  AddLayer(w, CubicStructure(5, "Ag"));
  EXPECT_EQ(NLayers, 1);
  EXPECT_EQ(S(w->LstLayersAndInterfaces->item(0)->text()), "L 1: Ag");
}

// "Define new Sample" while the open sample has layers asks first: No keeps the window with
// its layers and name, and no name is asked for; a sample without layers is replaced at once.
TEST_F(SampleWindowTest, DefineNewSampleAsksBeforeDiscardingLayers) {
  frmSample* first = Open("First");
  AddLayer(first, CubicStructure(4, "Cu"));
  ASSERT_EQ(NLayers, 1);
  plat.AnswerMsgBox(MsgResult::No, "with its 1 layer will be discarded");
  MenuItem(pattern, "mnuStructureSample")->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(LoadedInstance<frmSample>(), first);
  EXPECT_EQ(NLayers, 1);
  EXPECT_EQ(ComplexStructureName, "First");
  EXPECT_EQ(S(first->LstLayersAndInterfaces->item(0)->text()), "L 1: Cu");
  EXPECT_EQ(plat.PendingAnswers(), 0u);

  first->CmdDeleteLayer->click();
  ASSERT_EQ(NLayers, 0);
  plat.messages.clear();
  frmSample* second = Open("Second");
  EXPECT_FALSE(plat.SawMessage("will be discarded")) << ::testing::PrintToString(plat.messages);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ComplexStructureName, "Second");
}

// The vector modes compute no orientation, but the calculation still shows the normal,
// the parallel plane and the repetition distance again, disables its button and refreshes
// the relative-orientation window.
TEST_F(SampleWindowTest, TheVectorModesRunTheCommonRefresh) {
  frmSample* w = Open("Modes");
  AddLayer(w, CubicStructure(4, "Cu"));
  frmRelativeOrientation* r = LoadedInstance<frmRelativeOrientation>();
  ASSERT_NE(r, nullptr);
  const Mat3 q = Layers(1).Qnd;
  for (QRadioButton* option : {w->OptEqu2Dir, w->OptEqu2Plane, w->OptEquDirPlan}) {
    SCOPED_TRACE(S(option->objectName()));
    ClickRow(w->LstLayersAndInterfaces, 0);
    ASSERT_EQ(Text(w->LblRepetitionDistance), "4.00");
    option->click();
    Type(w->Txtv1Native[0], "1");
    ASSERT_TRUE(w->CmdCalculateOrientation->isEnabled());
    r->Txtv1Descart[0]->clear();
    plat.AnswerMsgBox(MsgResult::OK, "Option has not been developed yet");
    w->CmdCalculateOrientation->click();
    EXPECT_EQ(Text(w->LblRepetitionDistance), "4.000");
    EXPECT_EQ(Text(w->LblNormInd[2]) + Text(w->LblParallelPlaneIndex[2]), "11");
    EXPECT_FALSE(w->CmdCalculateOrientation->isEnabled());
    EXPECT_EQ(S(r->Txtv1Descart[0]->text()), "1");
    EXPECT_TRUE(w->isEnabled());
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(Layers(1).Qnd(i, j), q(i, j));
  }
}

// A negative thickness typed in the window is refused and not stored, so the cross-section
// menu still asks for the thickness instead of cutting a block without atoms.
TEST_F(SampleWindowTest, ANegativeLayerThicknessIsRefused) {
  frmSample* w = Open("Thin");
  AddLayer(w, CubicStructure(4, "Cu"));
  const struct {
    const char* typed;
    bool refused;
    float stored;
  } cases[] = {{"-8", true, 0}, {"12.5", false, 12.5f}, {"-0.5", true, 12.5f}, {"0", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    if (c.refused) plat.AnswerMsgBox(MsgResult::OK, "Illegal layer thickness: " + std::string(c.typed));
    Type(w->TxtThickness, c.typed);
    EXPECT_EQ(Layers(1).Thickness, c.stored);
    EXPECT_EQ(Text(w->TxtThickness), c.refused ? "" : c.typed);
  }
  plat.AnswerMsgBox(MsgResult::OK, "Illegal layer thickness: -8");
  Type(w->TxtThickness, "-8");
  plat.AnswerMsgBox(MsgResult::OK, "First fill in Layer Thickness for all layers!");
  MenuItem(w, "mnuXTEMSample")->trigger();
  EXPECT_TRUE(w->FrmXTEMSample->isHidden());
}

// Sample dimensions typed for a viewing direction that does not lie in the surface are
// refused and not stored; one in the surface is taken.
TEST_F(SampleWindowTest, DimensionsForADirectionOutOfTheSurfaceAreRefused) {
  frmSample* w = Open("Edge");
  AddLayer(w, CubicStructure(4, "Cu"));
  Type(w->TxtThickness, "8");
  MenuItem(w, "mnuXTEMSample")->trigger();
  ClickRow(w->LstXTEMReferenceLayer, 0);
  const char* refusal = "The selected viewing direction is not perpendicular to the surface normal";
  const struct {
    const char* view[3];
    bool inSurface;
  } cases[] = {{{"1", "0", "1"}, false}, {{"0", "2", "-1"}, false}, {{"1", "1", "0"}, true}};
  double expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.view[0]) + c.view[1] + c.view[2]);
    for (QLineEdit* b : w->TxtXTEMViewingDirection) b->blockSignals(true), b->clear(), b->blockSignals(false);
    // The frame refresh after the third component already says so, without the second line.
    if (!c.inSurface) plat.AnswerMsgBox(MsgResult::OK, refusal);
    for (int k = 0; k < 3; ++k) Type(w->TxtXTEMViewingDirection[k], c.view[k]);
    if (!c.inSurface) {
      EXPECT_EQ(plat.messages.back(), refusal);
      plat.AnswerMsgBox(MsgResult::OK, std::string(refusal) + "\r\nPlease re-select!");
      plat.AnswerMsgBox(MsgResult::OK, std::string(refusal) + "\r\nPlease re-select!");
    } else {
      expected = 7;
    }
    Type(w->TxtSampleWidth, "7");
    Type(w->TxtSampleThickness, "7");
    EXPECT_EQ(XTEMSampleWidth, expected);
    EXPECT_EQ(XTEMSampleThickness, expected);
  }
  EXPECT_EQ(Text(w->LblxPrimeInNative[0]) + Text(w->LblxPrimeInNative[1]), "-11");
}

// Every number box of the window, with texts generated about the ends of what a number can
// hold, with a comma or a point, and the reader's own faults, typed in turn: a number the
// reader takes is kept as it reads; any other text is refused in one message that names the
// box by its label and says why in the reader's words, every store of the work as before. The
// Euler angles are read at "Calculate the orientation matrix", the other boxes as they are
// typed, where a text on its way to a number ("-", "1E") waits without a word.
TEST_F(SampleWindowTest, ANumberBoxRefusesATextNamingTheBoxAndKeepsTheValueInForce) {
  frmSample* w = Open("Named");
  AddLayer(w, CubicStructure(4, "Cu"));
  ClickRow(w->LstLayersAndInterfaces, 0);
  w->OptEuler->click();
  struct Box {
    std::string label;
    QLineEdit* box;
    std::function<double()> stored;
    bool single;           // the number is kept as a single
    QPushButton* calculate;  // read at its click, else as typed
    std::vector<std::pair<QLineEdit*, const char*>> inForce;  // typed before each text
  };
  const std::vector<std::pair<QLineEdit*, const char*>> angles = {
      {w->TxtEulerToDescartes[0], "10"}, {w->TxtEulerToDescartes[1], "20"}, {w->TxtEulerToDescartes[2], "30"}};
  const char* const euler[3] = {"x->nl", "z->z'", "nl->x'"};
  std::vector<Box> layerBoxes;
  for (int k = 0; k < 3; ++k) {
    layerBoxes.push_back({std::string("Euler-angles: ") + euler[k], w->TxtEulerToDescartes[k],
                          [k] { return Layers(1).EulerToDescartes(k + 1); }, false, w->CmdCalculateOrientation, angles});
    layerBoxes.push_back({std::string("Origo of the Native system is at, ") + "xyz"[k],
                          w->TxtOrigoOfNativeInDescartes[k], [k] { return Layers(1).OrigoOfNativeInDescartes(k + 1); },
                          false, nullptr, {{w->TxtOrigoOfNativeInDescartes[k], "1.5"}}});
  }
  layerBoxes.push_back(
      {"Thickness [A]", w->TxtThickness, [] { return double(Layers(1).Thickness); }, true, nullptr, {{w->TxtThickness, "8"}}});

  int refused = 0, taken = 0;
  const auto typeInTurn = [&](const Box& b) {
    for (const std::string& text : DecimalBoxTexts()) {
      SCOPED_TRACE(b.label + ": '" + text + "'");
      // The values in force typed (a direction passing out of the surface on its way says so).
      plat.answerUnscripted = true;
      for (const auto& [box, kept] : b.inForce) Type(box, kept);
      if (b.calculate) b.calculate->click();
      const double before = b.stored();
      const std::string stores = WorkStoresBut();
      plat.messages.clear();
      Type(b.box, text);
      if (b.calculate) b.calculate->click();
      plat.answerUnscripted = false;
      const std::optional<double> read = DecimalReading(text);
      if (text.empty() || (!b.calculate && DecimalTextIncomplete(text))) {
        EXPECT_EQ(StoreTextDifferences(WorkStoresBut(), stores), "");
        if (!b.calculate) {
          EXPECT_EQ(plat.messages, std::vector<std::string>{});
        }
        continue;
      }
      if (read) {
        ++taken;
        for (const std::string& m : plat.messages) EXPECT_EQ(m.find("is not taken for"), std::string::npos) << m;
        const double expected = b.single ? double(*DecimalSingleReading(text)) : *read;
        if (b.box == w->TxtThickness && expected < 0) {
          EXPECT_EQ(b.stored(), before);  // a thickness below 0 is refused as such
          EXPECT_TRUE(plat.SawMessage("Illegal layer thickness: " + text));
        } else {
          EXPECT_EQ(b.stored(), expected);
        }
        continue;
      }
      ++refused;
      ASSERT_EQ(plat.messages.size(), 1u) << ::testing::PrintToString(plat.messages);
      const std::string& shown = plat.messages[0];
      EXPECT_EQ(shown.rfind("'" + text + "' is not taken for \"" + b.label + "\": ", 0), 0u) << shown;
      // Why, in the reader's words: a number beyond what a single holds says so.
      const std::string size = NumberRangeFault(text);
      EXPECT_NE(shown.find(size.empty() ? "incorrect character" : size), std::string::npos) << shown;
      EXPECT_EQ(b.stored(), before);
      EXPECT_EQ(S(b.box->text()), text);
      EXPECT_EQ(StoreTextDifferences(WorkStoresBut(), stores), "");
    }
  };
  for (const Box& b : layerBoxes) typeInTurn(b);

  // The cross-section along [1 0 0]: its viewing direction and its two dimensions.
  ASSERT_NO_FATAL_FAILURE(CrossSectionAlong100(w, "7"));
  const std::vector<std::pair<QLineEdit*, const char*>> along100 = {
      {w->TxtXTEMViewingDirection[0], "1"}, {w->TxtXTEMViewingDirection[1], "0"}, {w->TxtXTEMViewingDirection[2], "0"}};
  std::vector<Box> sectionBoxes;
  for (int k = 0; k < 3; ++k)
    sectionBoxes.push_back({"Viewing direction (z'), index " + std::to_string(k + 1), w->TxtXTEMViewingDirection[k],
                            [k] { return Layers(SelectedLayer).XTEMViewingDirection(k + 1); }, false, nullptr,
                            along100});
  sectionBoxes.push_back({"Thickness along viewing direction (z')", w->TxtSampleThickness,
                          [] { return XTEMSampleThickness; }, false, nullptr, {{w->TxtSampleThickness, "7"}}});
  sectionBoxes.push_back({"Width (perpendicular to both  surface normal and viewing direction) (x')",
                          w->TxtSampleWidth, [] { return XTEMSampleWidth; }, false, nullptr,
                          {{w->TxtSampleWidth, "7"}}});
  for (Box& b : sectionBoxes) {
    // The dimensions are typed along [1 0 0].
    if (b.box == w->TxtSampleThickness || b.box == w->TxtSampleWidth) b.inForce.insert(b.inForce.begin(), along100.begin(), along100.end());
    typeInTurn(b);
  }
  EXPECT_GT(refused, 11 * 100);
  EXPECT_GT(taken, 11 * 100);
}

// With no output folder set, the point file goes to the data tree's output folder below
// the home folder, not into the folder the program was started in.
TEST_F(SampleWindowTest, WithoutAnOutputFolderThePointFileGoesToTheDataTree) {
  Drive_output.clear();
  Path_output.clear();
  test::HomeFolder home(dir + "home");
  std::filesystem::create_directories(dir + "home/QuorvaneData/Output");
  std::filesystem::create_directories(dir + "started");
  const std::filesystem::path startedIn = std::filesystem::current_path();
  std::filesystem::current_path(dir + "started");
  frmSample* w = Open("Tree");
  CrystalStructure cu = CubicStructure(4, "Cu");
  cu.xPos(1) = cu.yPos(1) = cu.zPos(1) = 0.5;
  AddLayer(w, cu);
  Type(w->TxtThickness, "8");
  ASSERT_NO_FATAL_FAILURE(CrossSectionAlong100(w, "8"));
  plat.AnswerMsgBox(MsgResult::OK, "(8 atoms) are written to the file\r\n" + dir + "home/QuorvaneData/Output/Pontok.dat");
  w->CmdCalculateXTEMSampleAtomicCoordinates->click();
  std::filesystem::current_path(startedIn);
  std::ifstream in(dir + "home/QuorvaneData/Output/Pontok.dat");
  int count = -1;
  in >> count;
  EXPECT_EQ(count, 8);
  EXPECT_FALSE(std::filesystem::exists(dir + "started/Pontok.dat"));
}

// The thickness box shows the chosen layer's own thickness: a layer just added, or one
// whose thickness was never typed, shows none (not the last value typed for another).
TEST_F(SampleWindowTest, TheThicknessBoxShowsTheChosenLayer) {
  frmSample* w = Open("Stack");
  AddLayer(w, CubicStructure(5.43, "Si"));
  Type(w->TxtThickness, "20");
  AddLayer(w, CubicStructure(4, "Cu"));
  EXPECT_EQ(Text(w->TxtThickness), "");
  AddLayer(w, CubicStructure(4.09, "Ag"));
  Type(w->TxtThickness, "7.5");
  // Rows: 0 layer 3, 2 layer 2, 4 layer 1.
  const struct {
    int row;
    const char* shown;
  } cases[] = {{4, "20"}, {2, ""}, {0, "7.5"}, {4, "20"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    ClickRow(w->LstLayersAndInterfaces, c.row);
    EXPECT_EQ(Text(w->TxtThickness), c.shown);
  }
  // Showing stored nothing; the layer that shows none has none.
  EXPECT_EQ(Layers(1).Thickness, 20);
  EXPECT_EQ(Layers(2).Thickness, 0);
  EXPECT_EQ(Layers(3).Thickness, 7.5);
  plat.AnswerMsgBox(MsgResult::OK, "First fill in Layer Thickness for all layers!");
  MenuItem(w, "mnuXTEMSample")->trigger();
  ClickRow(w->LstLayersAndInterfaces, 2);
  Type(w->TxtThickness, "12");
  EXPECT_EQ(Layers(2).Thickness, 12);
  // With no layer chosen no thickness is shown.
  w->CmdDeleteLayer->click();
  EXPECT_EQ(Text(w->TxtThickness), "");
  MenuItem(w, "mnuXTEMSample")->trigger();
  EXPECT_FALSE(w->FrmXTEMSample->isHidden());
  EXPECT_EQ(plat.PendingAnswers(), 0u);
}

// A layer added to the top keeps its origin at z = 0: the cross-section of overlapping slabs
// is not written in silence. The user is told which layers overlap and where the layer below
// ends, and goes on (the file written, both slabs filled) or stops (nothing written, back at
// the layer stack, where the origin is typed). Where the file went is said.
TEST_F(SampleWindowTest, AnOverlappingStackIsNotWrittenInSilence) {
  frmSample* w = Open("Film");
  CrystalStructure si = CubicStructure(5, "Si");
  si.xPos(1) = si.yPos(1) = si.zPos(1) = 0.5;
  AddLayer(w, si);
  Type(w->TxtThickness, "30");
  CrystalStructure tio2 = CubicStructure(2.5, "TiO2");
  tio2.xPos(1) = tio2.yPos(1) = tio2.zPos(1) = 0.5;
  AddLayer(w, tio2);
  Type(w->TxtThickness, "9");
  const std::string file = dir + "Pontok.dat";
  // In a block 9 x 9 [A]: Si 2 x 6 x 2 cells, TiO2 4 x 4 x 4, one atom in each cell's middle.
  const int both = 24 + 64;
  const struct {
    const char* origin;     // z of layer 2's origin
    const char* overlap;    // the question's line, or nullptr: not asked
    MsgResult answer;
    int written;            // atoms in the file; -1: no file
  } cases[] = {
      {"0", "Layer 2 (TiO2) at z = 0.000 to 9.000 [A] overlaps layer 1 (Si), which ends at z = 30.000 [A].",
       MsgResult::No, -1},
      {"0", "Layer 2 (TiO2) at z = 0.000 to 9.000 [A] overlaps layer 1 (Si), which ends at z = 30.000 [A].",
       MsgResult::Yes, both},
      {"25", "Layer 2 (TiO2) at z = 25.000 to 34.000 [A] overlaps layer 1 (Si), which ends at z = 30.000 [A].",
       MsgResult::Yes, both},
      {"30", nullptr, MsgResult::OK, both},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.origin) + (c.answer == MsgResult::No ? " stop" : ""));
    std::filesystem::remove(file);
    ClickRow(w->LstLayersAndInterfaces, 0);
    Type(w->TxtOrigoOfNativeInDescartes[2], c.origin);
    ASSERT_NO_FATAL_FAILURE(CrossSectionAlong100(w, "9"));
    plat.messages.clear();
    if (c.overlap) plat.AnswerMsgBox(c.answer, c.overlap);
    if (c.written >= 0)
      plat.AnswerMsgBox(MsgResult::OK, "The atomic coordinates of the X-TEM sample (" + std::to_string(c.written) +
                                           " atoms) are written to the file\r\n" + file);
    w->CmdCalculateXTEMSampleAtomicCoordinates->click();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(plat.messages.size(), (c.overlap ? 1u : 0u) + (c.written >= 0 ? 1u : 0u));
    if (c.overlap) {
      EXPECT_NE(plat.messages[0].find("a layer added to the top keeps its origin at z = 0."), std::string::npos);
    }
    // Stopped or written: back at the layer stack.
    EXPECT_FALSE(w->FrmComplexStructure->isHidden());
    EXPECT_TRUE(w->FrmXTEMSample->isHidden());
    std::ifstream in(file);
    ASSERT_EQ(static_cast<bool>(in), c.written >= 0);
    if (!in) continue;
    int count = -1;
    in >> count;
    EXPECT_EQ(count, c.written);
  }
}

TEST_F(SampleWindowTest, TheWindowsShowEveryCaptionWhole) {
  frmSample* w = Open("Layout");
  AddLayer(w, CubicStructure(4, "Cu"));
  EXPECT_EQ(test::FaultText(test::LayoutFaults(w)), "");
  EXPECT_EQ(test::FaultText(test::LayoutFaults(LoadedInstance<frmRelativeOrientation>())), "");
  plat.AnswerMsgBox(MsgResult::OK, "First fill in Layer Thickness for all layers!");
  MenuItem(w, "mnuXTEMSample")->trigger();
  Layers(1).Thickness = 5;
  MenuItem(w, "mnuXTEMSample")->trigger();
  EXPECT_EQ(test::FaultText(test::LayoutFaults(w)), "");
}

}  // namespace
}  // namespace qv
