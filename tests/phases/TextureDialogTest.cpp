// The texture-axis dialog: typing an axis in real or reciprocal space, the equivalent
// axes, OK and Cancel; and a textured marker computed through it from the menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ModalDialog.h"
#include "PhasesFixture.h"
#include "phases/FrmSpecifyTexture.h"
#include "phases/IndexEquivalence.h"
#include "phases/MarkerCalculation.h"
#include "phases/TextureAxes.h"

namespace qv {
namespace {

class TextureDialog : public test::PhasesTest {
 protected:
  static void Phase(const char* name) {
    const auto calibrants = test::ReadCalibrants();
    SetPhase(1, test::StructureOf(calibrants.at(name)));
  }
  static std::vector<std::string> List(const FrmSpecifyTexture& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.LstEquiTextureAxisReciprocal->count(); ++i)
      out.push_back(d.LstEquiTextureAxisReciprocal->item(i)->text().toStdString());
    return out;
  }
  static void Type(QLineEdit* box, const char* text) { box->setText(text); }
  // Marker 1 not textured, with an axis accepted before: 11 12 13 in either space.
  static MarkerRecord& UntexturedWithAnAcceptedAxis() {
    MarkerRecord& m = Markers(1);
    m.TexturedFlag = false;
    for (size_t i = 1; i <= 3; ++i) m.AcceptedAxispqr[i] = m.AcceptedAxishkl[i] = int16_t(10 + i);
    return m;
  }
  // An OK refused: the dialog still open, the marker not textured and the axis accepted
  // before as it was, every index of it.
  static void ExpectRefusedWithTheAcceptedAxisKept(const FrmSpecifyTexture& d) {
    EXPECT_TRUE(d.isVisible());
    const MarkerRecord& m = Markers(1);
    EXPECT_FALSE(m.TexturedFlag);
    for (size_t i = 1; i <= 3; ++i) {
      EXPECT_EQ(m.AcceptedAxispqr[i], 10 + int(i));
      EXPECT_EQ(m.AcceptedAxishkl[i], 10 + int(i));
    }
  }
};

TEST_F(TextureDialog, RealAxisGivesItsPlaneAndTheEquivalentAxes) {
  Phase("Al");
  FrmSpecifyTexture d;
  Type(d.Txtpqr[0], "1");
  Type(d.Txtpqr[1], "1");
  EXPECT_EQ(d.Txthkl[0]->text(), "");  // the third box is still empty
  Type(d.Txtpqr[2], "0");
  EXPECT_EQ(d.Txthkl[0]->text(), "1");
  EXPECT_EQ(d.Txthkl[1]->text(), "1");
  EXPECT_EQ(d.Txthkl[2]->text(), "0");
  const auto list = List(d);
  ASSERT_EQ(list.size(), 12u);
  EXPECT_EQ(list.front(), "1 : -1 -1 0");
  EXPECT_EQ(Markers(1).NTextureAxes, 12);
  EXPECT_EQ(d.LblEquiCaption->text().toStdString(), "List of equivalent texture axes in\nREAL space");

  d.CmdOKTextureAxis->click();
  EXPECT_TRUE(Markers(1).TexturedFlag);
  EXPECT_EQ(Markers(1).AcceptedAxispqr[3], 0);
  EXPECT_EQ(Markers(1).AcceptedAxishkl[1], 1);
  EXPECT_FALSE(UserAbort);
}

TEST_F(TextureDialog, ReciprocalAxisOfAHexagonalPhaseSearchesTwoSteps) {
  Phase("ZnO");
  FrmSpecifyTexture d;
  d.OptReciprocalTextureAxis->click();
  EXPECT_FALSE(d.Txtpqr[0]->isEnabled());
  Type(d.Txthkl[0], "1");
  Type(d.Txthkl[1], "1");
  Type(d.Txthkl[2], "0");
  // (1 1 0) and (-1 2 0), (-2 1 0), ... need indices up to 2.
  EXPECT_EQ(Markers(1).NTextureAxes, 6);
  EXPECT_EQ(d.LblEquiCaption->text().toStdString(), "List of equivalent texture axes in\nRECIPROCAL space");
  EXPECT_EQ(List(d).front(), "1 : -2 1 0");
  // Switching empties the boxes and the list.
  d.OptRealTextureAxis->click();
  EXPECT_EQ(d.Txthkl[0]->text(), "");
  EXPECT_EQ(d.LstEquiTextureAxisReciprocal->count(), 0);
  EXPECT_EQ(Markers(1).NTextureAxes, 0);
}

TEST_F(TextureDialog, IndexTexts) {
  struct Case {
    const char* text;
    bool ok;
    int value;
    const char* status;
  };
  for (const Case& c : {Case{"-", true, 0, "Status"}, Case{"-2", true, -2, "Status"}, Case{"1-", true, -1, "Status"},
                        Case{"12", true, 12, "Status"},
                        Case{"1.5", false, 7, "Incorrect character. An integer is anticipated"},
                        Case{"--1", false, 7, "Incorrect character. A minus sign can only appear once."},
                        Case{"123456", false, 7, "Incorrect number"}}) {
    SCOPED_TRACE(c.text);
    int16_t v = 7;
    EXPECT_EQ(ReadTextureIndex(c.text, v), c.ok);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(plat.statusText.rfind(c.status, 0), 0u) << plat.statusText;
  }
}

// OK takes an axis of whole indices only: a box holding a text that reads as a decimal
// number ("1.5", "1E2", "1E-45") is refused as an incomplete axis, where OK took the index
// typed there before it.
TEST_F(TextureDialog, OKTakesWholeIndicesOnly) {
  Phase("Al");
  std::vector<std::string> texts = {"1.5", "1,0", "0.0", "1e0", "1E2", "1E-45", "7.1E-46", "3.4028235E38", "40000",
                                    "-", "1-"};
  for (int e = -60; e <= 40; e += 5) texts.push_back("2E" + std::to_string(e));
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    Markers(1).TexturedFlag = false;
    FrmSpecifyTexture d;
    d.show();
    Type(d.Txtpqr[0], "1");
    Type(d.Txtpqr[1], "1");
    Type(d.Txtpqr[2], "0");
    Type(d.Txtpqr[0], t.c_str());
    plat.AnswerMsgBox(MsgResult::OK, "First you must specify the texture-axis validly and completely");
    d.CmdOKTextureAxis->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(Markers(1).TexturedFlag);
    d.CmdCancelTextureAxis->click();
  }
  Markers(1).TexturedFlag = false;
  FrmSpecifyTexture d;
  d.show();
  Type(d.Txtpqr[0], "-1");
  Type(d.Txtpqr[1], "1");
  Type(d.Txtpqr[2], "0");
  d.CmdOKTextureAxis->click();
  EXPECT_TRUE(Markers(1).TexturedFlag);
  EXPECT_EQ(Markers(1).AcceptedAxispqr[1], -1);
  EXPECT_EQ(Markers(1).AcceptedAxispqr[2], 1);
}

// The same in either space, typed key by key as a user does, with the text in any of the
// three boxes: in reciprocal space the plane boxes are the ones typed, the direction boxes
// still showing the direction of the plane typed before, and OK refuses the plane box too.
// A refused OK leaves the axis accepted before as it was, every index of it.
TEST_F(TextureDialog, OKTakesWholeIndicesOnlyInEitherSpaceKeyByKey) {
  Phase("Al");
  const auto typeKeys = [](QLineEdit* box, const std::string& text) {
    box->clear();
    QTest::keyClicks(box, QString::fromStdString(text));
  };
  std::vector<std::string> texts = {"1.5", "1,0", "0.", "1e0", "1E2", "+1", " 1", "1 ", "0x1", "40000", "-", "1-"};
  for (int e = -40; e <= 40; e += 10) texts.push_back("2E" + std::to_string(e));
  for (const bool reciprocal : {false, true})
    for (size_t place = 0; place < 3; ++place)
      for (const std::string& t : texts) {
        SCOPED_TRACE(std::string(reciprocal ? "reciprocal" : "real") + ", box " + std::to_string(place) + ": " + t);
        UntexturedWithAnAcceptedAxis();
        FrmSpecifyTexture d;
        d.show();
        if (reciprocal) d.OptReciprocalTextureAxis->click();
        const auto& typed = reciprocal ? d.Txthkl : d.Txtpqr;
        for (size_t i = 0; i < 3; ++i) typeKeys(typed[i], i == 2 ? "0" : "1");
        ASSERT_EQ(d.Txtpqr[0]->text(), "1");
        plat.answerUnscripted = true;  // the notes of the index reader while typing, and the refusal
        typeKeys(typed[place], t);
        plat.messages.clear();
        d.CmdOKTextureAxis->click();
        plat.answerUnscripted = false;
        EXPECT_TRUE(plat.SawMessage("First you must specify the texture-axis validly and completely"));
        ExpectRefusedWithTheAcceptedAxisKept(d);
        d.CmdCancelTextureAxis->click();
      }
  // A whole index typed over the text is taken.
  Markers(1).TexturedFlag = false;
  FrmSpecifyTexture d;
  d.show();
  d.OptReciprocalTextureAxis->click();
  typeKeys(d.Txthkl[0], "1");
  typeKeys(d.Txthkl[1], "1");
  typeKeys(d.Txthkl[2], "1.5");
  typeKeys(d.Txthkl[2], "0");
  d.CmdOKTextureAxis->click();
  EXPECT_TRUE(Markers(1).TexturedFlag);
  EXPECT_EQ(Markers(1).AcceptedAxishkl[1], 1);
  EXPECT_EQ(Markers(1).AcceptedAxishkl[2], 1);
  EXPECT_EQ(Markers(1).AcceptedAxishkl[3], 0);
}

TEST_F(TextureDialog, ZeroAxisIncompleteAxisAndCancel) {
  Phase("Al");
  {
    FrmSpecifyTexture d;
    d.show();
    Type(d.Txtpqr[0], "0");
    Type(d.Txtpqr[1], "0");
    plat.AnswerMsgBox(MsgResult::OK, "All zero is not a good direction. Please correct!");
    Type(d.Txtpqr[2], "0");
    plat.AnswerMsgBox(MsgResult::OK, "Invalid data: All directional indices are zero\r\nPlease correct!");
    d.CmdOKTextureAxis->click();
    EXPECT_TRUE(d.isVisible());
    Type(d.Txtpqr[2], "");
    plat.AnswerMsgBox(MsgResult::OK, "First you must specify the texture-axis validly and completely");
    d.CmdOKTextureAxis->click();
    EXPECT_TRUE(d.isVisible());
    d.CmdCancelTextureAxis->click();
    EXPECT_TRUE(UserAbort);
    EXPECT_FALSE(Markers(1).TexturedFlag);
  }
  // The close box counts as Cancel.
  UserAbort = false;
  Markers(1).TexturedFlag = true;
  FrmSpecifyTexture d;
  d.show();
  d.close();
  EXPECT_TRUE(UserAbort);
  EXPECT_FALSE(Markers(1).TexturedFlag);
}

// An axis typed and then set to 0 0 0 box by box, in either space: OK refuses it in words
// and leaves the axis accepted before whole. In reciprocal space the direction boxes still
// show the direction of the last plane that was not zero, and the plane (0 0 0) was taken
// with it; in real space the refused OK had written 0 0 0 into the accepted axis.
TEST_F(TextureDialog, OKRefusesAnAxisSetToZeroAndKeepsTheAcceptedOne) {
  Phase("Al");
  for (const bool reciprocal : {false, true})
    for (int a = -1; a <= 1; ++a)
      for (int b = -1; b <= 1; ++b)
        for (int c = -1; c <= 1; ++c) {
          if (a == 0 && b == 0 && c == 0) continue;
          SCOPED_TRACE(std::string(reciprocal ? "reciprocal " : "real ") + std::to_string(a) + " " +
                       std::to_string(b) + " " + std::to_string(c));
          UntexturedWithAnAcceptedAxis();
          FrmSpecifyTexture d;
          d.show();
          if (reciprocal) d.OptReciprocalTextureAxis->click();
          const auto& typed = reciprocal ? d.Txthkl : d.Txtpqr;
          const int axis[3] = {a, b, c};
          for (size_t i = 0; i < 3; ++i) Type(typed[i], std::to_string(axis[i]).c_str());
          plat.answerUnscripted = true;  // "All zero is not a good direction" while typing
          for (size_t i = 0; i < 3; ++i) Type(typed[i], "0");
          plat.messages.clear();
          d.CmdOKTextureAxis->click();
          plat.answerUnscripted = false;
          EXPECT_TRUE(plat.SawMessage("Invalid data: All directional indices are zero\r\nPlease correct!"));
          ExpectRefusedWithTheAcceptedAxisKept(d);
          d.CmdCancelTextureAxis->click();
        }
}

// Through the marker's road: a plane typed, set to (0 0 0) and refused, then (0 0 1) typed:
// the marker is the one of the axis typed last.
TEST_F(TextureDialog, TexturedMarkerAfterAZeroPlaneRefused) {
  Phase("Al");
  QuantificationRunningFlag = false;
  SpecifyTextureHook = ShowSpecifyTexture;
  bool refused = false;
  test::WhenModal([this, &refused](QWidget* w) {
    auto* d = qobject_cast<FrmSpecifyTexture*>(w);
    ASSERT_NE(d, nullptr);
    d->OptReciprocalTextureAxis->click();
    d->Txthkl[0]->setText("1");
    d->Txthkl[1]->setText("1");
    d->Txthkl[2]->setText("0");
    plat.answerUnscripted = true;
    d->Txthkl[0]->setText("0");
    d->Txthkl[1]->setText("0");
    plat.messages.clear();
    d->CmdOKTextureAxis->click();
    plat.answerUnscripted = false;
    refused = d->isVisible() && plat.SawMessage("Invalid data: All directional indices are zero\r\nPlease correct!");
    if (!d->isVisible()) return;
    d->Txthkl[2]->setText("1");
    d->CmdOKTextureAxis->click();
  });
  plat.AnswerMsgBox(MsgResult::No, "RANDOM Orientation?");
  CalculateMarkerForPhase(1);
  SpecifyTextureHook = nullptr;
  EXPECT_TRUE(refused);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(Markers(1).Name, "Al_Textured [0 0 1]_Kin");
  EXPECT_EQ(Markers(1).NTextureAxes, 6);
  EXPECT_EQ(Markers(1).AcceptedAxishkl[3], 1);
}

// The equivalent axes are the triples of the box of the largest index that are equivalent
// to the typed one, in ascending order: for every Laue class, from the space group's
// operations or from the rules of the crystal system, the list is the one the plain search
// through the box gives.
TEST_F(TextureDialog, EquivalentAxesAreThoseOfTheWholeBox) {
  const auto calibrants = test::ReadCalibrants();
  struct Case {
    const char* phase;
    const char* system;  // another crystal system, its rules (no space group)
    std::array<int16_t, 3> axis;
  };
  const Case cases[] = {{"Au", nullptr, {1, 2, 3}},        {"Au", nullptr, {2, 2, 0}},
                        {"ZnO", nullptr, {2, -1, 3}},      {"Al2O3", nullptr, {1, 2, 4}},
                        {"TiO2", nullptr, {3, 1, 2}},      {"Au", "Cubic", {3, 1, 0}},
                        {"ZnO", "Hexagonal", {2, 1, -3}},  {"TiO2", "Tetragonal", {3, 1, 2}},
                        {"Au", "Orthorhombic", {1, -2, 3}}, {"Au", "Monoclinic", {1, 2, 3}},
                        {"Au", "Triclinic", {2, -1, 3}},   {"Au", "Trigonal", {3, 1, -2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phase) + (c.system ? std::string(" as ") + c.system : std::string()));
    CrystalStructure s = test::StructureOf(calibrants.at(c.phase));
    if (c.system) {
      s.SGNumber = 0;
      s.BravaisName = c.system;
      s.CrystalSystem = test::SystemCode(c.system);
      s.RhombohedralCellFlag = std::string(c.system) == "Trigonal";
    }
    SetPhase(1, s);
    MarkerRecord& m = Markers(1);
    for (int i = 0; i < 3; ++i) m.TextureAxishkl[size_t(i + 1)] = c.axis[size_t(i)];
    ListEquvalentTextureAxes();
    std::vector<IndexTriple> got;
    for (long n = 1; n <= m.NTextureAxes; ++n) got.push_back(m.TextureAxeshkl(n));

    const LaueClass laue = LaueClassOf(s);
    const auto [h, k, l] = c.axis;
    long M = std::max({std::abs(h), std::abs(k), std::abs(l)});
    if (s.BravaisName == "Hexagonal" || (s.BravaisName == "Trigonal" && !s.RhombohedralCellFlag))
      M = std::max(M, long(std::abs(h + k)));
    std::vector<IndexTriple> expected;
    for (long a = -M; a <= M; ++a)
      for (long b = -M; b <= M; ++b)
        for (long d = -M; d <= M; ++d)
          if (IndicesAreEquivalent(h, k, l, int16_t(a), int16_t(b), int16_t(d), laue) == -1)
            expected.push_back({int16_t(a), int16_t(b), int16_t(d)});
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].a, expected[i].a) << i;
      EXPECT_EQ(got[i].b, expected[i].b) << i;
      EXPECT_EQ(got[i].c, expected[i].c) << i;
    }
  }
  EXPECT_TRUE(plat.messages.empty());
}

// Large indices typed into the dialog: the six axes of a cube face or of a hexagonal
// prism face at once, where a search through the box took seconds (150) to minutes (1000).
TEST_F(TextureDialog, LargeIndicesListTheirAxesAtOnce) {
  struct Case {
    const char* phase;
    const char* index;
    std::vector<std::string> list;
  };
  const Case cases[] = {
      {"Au", "150", {"1 : -150 0 0", "2 : 0 -150 0", "3 : 0 0 -150", "4 : 0 0 150", "5 : 0 150 0", "6 : 150 0 0"}},
      {"Au", "1000",
       {"1 : -1000 0 0", "2 : 0 -1000 0", "3 : 0 0 -1000", "4 : 0 0 1000", "5 : 0 1000 0", "6 : 1000 0 0"}},
      {"ZnO", "1000",
       {"1 : -1000 0 0", "2 : -1000 1000 0", "3 : 0 -1000 0", "4 : 0 1000 0", "5 : 1000 -1000 0", "6 : 1000 0 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phase) + " " + c.index);
    Phase(c.phase);
    FrmSpecifyTexture d;
    d.OptReciprocalTextureAxis->click();
    Type(d.Txthkl[1], "0");
    Type(d.Txthkl[2], "0");
    Type(d.Txthkl[0], c.index);
    EXPECT_EQ(List(d), c.list);
  }
}

// No to the random question, then the axis [0 0 1] typed into the dialog.
TEST_F(TextureDialog, TexturedMarkerThroughTheDialog) {
  Phase("Al");
  QuantificationRunningFlag = false;
  SpecifyTextureHook = ShowSpecifyTexture;
  test::WhenModal([](QWidget* w) {
    auto* d = qobject_cast<FrmSpecifyTexture*>(w);
    ASSERT_NE(d, nullptr);
    d->Txtpqr[0]->setText("0");
    d->Txtpqr[1]->setText("0");
    d->Txtpqr[2]->setText("1");
    d->CmdOKTextureAxis->click();
  });
  plat.AnswerMsgBox(MsgResult::No, "RANDOM Orientation?");
  CalculateMarkerForPhase(1);
  SpecifyTextureHook = nullptr;
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_EQ(Markers(1).Name, "Al_Textured [0 0 1]_Kin");
  // The six cubic <0 0 1> zones: (1 1 1) lies in none of them, (2 0 0) in all.
  EXPECT_EQ(Markers(1).NTextureAxes, 6);
  ASSERT_GT(Markers(1).DIndexMax, 0);
  EXPECT_EQ(Markers(1).Label(1), "(0 0 2):Al_Textured [0 0 1]_Kin");
  EXPECT_EQ(Markers(1).Multiplicity(1), 6);
}

}  // namespace
}  // namespace qv
