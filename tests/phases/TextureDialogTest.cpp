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

#include "PhasesFixture.h"
#include "phases/FrmSpecifyTexture.h"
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

// No to the random question, then the axis [0 0 1] typed into the dialog.
TEST_F(TextureDialog, TexturedMarkerThroughTheDialog) {
  Phase("Al");
  QuantificationRunningFlag = false;
  SpecifyTextureHook = ShowSpecifyTexture;
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<FrmSpecifyTexture*>(QApplication::activeModalWidget());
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
