// The direct-space chart window: the table of the memories marked, the chart it draws
// (columns, legends, colours, axes), the show boxes and "Apply", the navigation buttons,
// the two memory commands of its Compare menu and the direct-space file from its File menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "MemoryFixture.h"
#include "app/QtLayout.h"
#include "chart/ChartControlModel.h"
#include "chart/QtChartControl.h"
#include "common/NumberInput.h"
#include "distribution/DirectSpaceChart.h"
#include "distribution/DistributionWindows.h"
#include "distribution/QtMemoryCommands.h"
#include "distribution/frmDSAxis.h"
#include "distribution/frmDSChart.h"
#include "distribution/frmDSGraph.h"
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include "state/OptionsState.h"

namespace qv::test {
namespace {

class DirectSpaceWindowTest : public MemoryTest {
 protected:
  void SetUp() override {
    MemoryTest::SetUp();
    HintActiveFlag = false;
    ErrorOccurred = false;
    AuxChartXAuto = AuxChartYAuto = true;
    for (int m = 1; m <= kDSMemories; ++m) {
      DSMemoryUsed(m) = false;
      DSMemoryTitle(m).clear();
      DSMemoryNames(m).clear();
      DSMemoryDescriptions(m).clear();
      for (long i = 1; i <= kDSPoints; ++i) {
        DSMemoryR(i, m) = 0.001 * static_cast<double>(i);
        DSMemoryValues(i, m) = 0;
      }
    }
    InstallMemoryCommands();
    DirectSpaceChart.ShowDSChart();
    ASSERT_NE(fDSChart, nullptr);
    w = fDSChart;
  }
  void TearDown() override {
    if (auto* g = LoadedInstance<frmDSGraph>()) g->Unload();
    if (fDSAxis) fDSAxis->Unload();
    fDSAxis = nullptr;
    if (fDSChart) fDSChart->Unload();
    fDSChart = nullptr;
    DirectSpaceChart = {};
    MemoryTest::TearDown();
  }
  // Memory m filled with value(i) at point i, named and described, marked for display.
  void Fill(int m, double (*value)(long), const std::string& name, const std::string& description) {
    for (long i = 1; i <= kDSPoints; ++i) DSMemoryValues(i, m) = value(i);
    DSMemoryNames(m) = name;
    DSMemoryDescriptions(m) = description;
    DirectSpaceChart.SetDSShow(m, true);
    DSMemoryUsed(m) = true;
  }
  QAction* Item(const char* name) {
    QAction* a = MenuItem(w, name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  frmDSChart* w = nullptr;
};

TEST_F(DirectSpaceWindowTest, TwoMemoriesDrawnWithTheirLegendsColoursAndRange) {
  Fill(1, [](long i) { return std::sin(0.01 * static_cast<double>(i)) * 3; }, "Sample7", " Pair-correlation ");
  Fill(2, [](long i) { return i > 3000 ? 0.0 : -1.0 + 0.001 * static_cast<double>(i); }, "Sample7",
       " Pair-correlation with linear-start ");
  DirectSpaceChart.FillDSTomb();
  DirectSpaceChart.ShowDSTomb();
  EXPECT_EQ(NShownDSMemories, 2);
  ASSERT_EQ(DSTomb.Cols(), 4u);
  EXPECT_EQ(DSTomb(200, 3), 0.2);
  QtChartControl* c = w->DSChart;
  EXPECT_EQ(c->ColumnCount(), 4);
  EXPECT_EQ(c->LabelOfColumn(1), "1DSGraph");
  EXPECT_EQ(c->LabelOfColumn(3), "2DSGraph");
  EXPECT_EQ(c->Series(1).LegendText, " Pair-correlation _Sample7");
  EXPECT_EQ(DSMemoryTitle(1), " Pair-correlation _Sample7");
  EXPECT_EQ(c->Series(1).PenColor, (ChartRgb{0, 0, 255}));
  EXPECT_EQ(c->Series(3).PenColor, (ChartRgb{255, 0, 0}));
  EXPECT_EQ(c->Minimum(0), 0);  // the first R of the grid, 0.001, starts the axis at 0
  EXPECT_EQ(c->Maximum(0), 4);
  double lo = 1e30, hi = -1e30;
  for (long i = 1; i <= kDSPoints; ++i)
    for (int m : {1, 2}) {
      lo = std::min(lo, DSMemoryValues(i, m));
      hi = std::max(hi, DSMemoryValues(i, m));
    }
  EXPECT_EQ(c->Minimum(1), lo);
  EXPECT_EQ(c->Maximum(1), hi);
  EXPECT_EQ(c->AxisTitleText(0), "Atomic distance [nm]");
  EXPECT_EQ(c->FootnoteText(), "");  // no placeholder under the chart
  EXPECT_EQ(plat.statusText, "Status");

  // A legend edited by hand stays while the memory is redrawn.
  DSMemoryTitle(2) = "mine";
  w->CmdApplyDSShow->click();
  EXPECT_EQ(c->Series(3).LegendText, "mine");
}

TEST_F(DirectSpaceWindowTest, ShowBoxesChooseTheMemoriesOnApply) {
  Fill(1, [](long) { return 1.0; }, "A", " Pair-correlation ");
  Fill(5, [](long) { return 2.0; }, "B", "Modelled RDF wG=0.04");
  w->CheckDSShow[0]->setChecked(false);
  EXPECT_FALSE(DSMemoryUsed(1));
  EXPECT_EQ(w->DSChart->ColumnCount(), 0);  // nothing is redrawn until "Apply"
  w->CmdApplyDSShow->click();
  ASSERT_EQ(w->DSChart->ColumnCount(), 2);
  EXPECT_EQ(w->DSChart->Series(1).PenColor, (ChartRgb{255, 120, 0}));  // memory 5 in its own colour, series 1

  HintActiveFlag = true;
  w->CheckDSShow[4]->setChecked(false);
  w->CmdApplyDSShow->click();
  EXPECT_EQ(w->DSChart->ColumnCount(), 0);
  EXPECT_TRUE(w->FrmWarn->isVisibleTo(w));
  EXPECT_EQ(w->Label1->text().toStdString(), "No DS curves selected");
  HintActiveFlag = false;
}

TEST_F(DirectSpaceWindowTest, NavigationSteps) {
  struct Case {
    DSNavigation button;
    DSAxisRange from;
    double min, max;
  };
  const Case cases[] = {
      {DSNavigation::Left, {0, 4, 5}, 0.8, 4.8},      {DSNavigation::Right, {0, 4, 5}, -0.8, 3.2},
      {DSNavigation::HStretch, {0, 4, 5}, 1, 3},      {DSNavigation::HCompress, {0, 4, 5}, -2, 6},
      {DSNavigation::HCompress, {-2, 6, 5}, -6, 10},  {DSNavigation::VStretch, {-1, 3, 5}, -1, 1},
      {DSNavigation::VCompress, {-1, 3, 5}, -1, 7},   {DSNavigation::Up, {-1, 3, 4}, -2, 2},
      {DSNavigation::Down, {-1, 3, 4}, 0, 4},         {DSNavigation::Left, {0, 4, 0}, 0, 4},
  };
  for (const Case& c : cases) {
    const DSAxisRange r = NavigateDS(c.button, c.from);
    EXPECT_NEAR(r.Min, c.min, 1e-6) << static_cast<int>(c.button);
    EXPECT_NEAR(r.Max, c.max, 1e-6) << static_cast<int>(c.button);
  }

  // Through the window: "Left" moves the X axis by a division and makes it manual;
  // "Show All" brings both axes back.
  Fill(1, [](long i) { return static_cast<double>(i % 7) - 1; }, "A", " Pair-correlation ");
  w->Redraw();
  w->CmdLeft->click();
  EXPECT_FALSE(AuxChartXAuto);
  EXPECT_NEAR(w->DSChart->Minimum(0), 0.8, 1e-6);
  EXPECT_NEAR(w->DSChart->Maximum(0), 4.8, 1e-6);
  w->CmdVCompress->click();
  EXPECT_FALSE(AuxChartYAuto);
  EXPECT_NEAR(w->DSChart->Maximum(1), -1 + 2 * 6, 1e-6);
  w->CmdShowAll->click();
  EXPECT_TRUE(AuxChartXAuto);
  EXPECT_EQ(w->DSChart->Minimum(0), 0);
  EXPECT_EQ(w->DSChart->Maximum(0), 4);
}

// Each axis widened by its compress button and then moved by a shift button, click after
// click, up to where an end would lie beyond 1E+30: every click before it widens or moves the
// axis within what the chart draws; that click and the ones after it are refused in words,
// the axis and the kept limits as they were.
TEST_F(DirectSpaceWindowTest, TheNavigationButtonsStopWhereTheChartDrawsNoAxis) {
  Fill(1, [](long i) { return static_cast<double>(i % 7) - 1; }, "A", " Pair-correlation ");
  w->Redraw();
  const struct {
    QPushButton *widen, *move;
    int axis;
    double *keptMin, *keptMax;
  } axes[] = {{w->CmdHCompress, w->CmdLeft, 0, &DSAxisXMin, &DSAxisXMax},
              {w->CmdVCompress, w->CmdDown, 1, &DSAxisYMin, &DSAxisYMax}};
  for (const auto& a : axes) {
    for (QPushButton* b : {a.widen, a.move}) {
      SCOPED_TRACE(b->objectName().toStdString());
      int clicks = 0, refused = 0;
      for (; clicks < 300 && refused < 3; ++clicks) {
        const double lo = w->DSChart->Minimum(a.axis), hi = w->DSChart->Maximum(a.axis);
        const double keptLo = *a.keptMin, keptHi = *a.keptMax;
        plat.answerUnscripted = true;
        b->click();
        plat.answerUnscripted = false;
        if (!plat.messages.empty()) {
          EXPECT_EQ(plat.messages, std::vector<std::string>{AxisEndsRefusal()});
          plat.messages.clear();
          EXPECT_EQ(w->DSChart->Minimum(a.axis), lo);
          EXPECT_EQ(w->DSChart->Maximum(a.axis), hi);
          EXPECT_EQ(*a.keptMin, keptLo);
          EXPECT_EQ(*a.keptMax, keptHi);
          ++refused;
        } else {
          ASSERT_EQ(refused, 0) << "a click after a refusal was taken";
          EXPECT_GT(w->DSChart->Maximum(a.axis), hi);
          EXPECT_EQ(*a.keptMax, w->DSChart->Maximum(a.axis));
        }
        EXPECT_TRUE(DrawableAxisEnd(w->DSChart->Minimum(a.axis)) && DrawableAxisEnd(w->DSChart->Maximum(a.axis)));
      }
      EXPECT_EQ(refused, 3);
      EXPECT_GT(clicks, b == a.widen ? 20 : 2);
    }
  }
}

TEST_F(DirectSpaceWindowTest, CopyGToMemoryFiveAndClearMemorySix) {
  Fill(3, [](long i) { return 0.5 * static_cast<double>(i); }, "S", " Normalized_Pair-correlation ");
  Fill(6, [](long) { return 9.0; }, "Gauss", "Fitted");
  DSMemoryTitle(5) = "kept";
  Item("mnuCompareCopyg")->trigger();
  EXPECT_EQ(DSMemoryValues(100, 5), 50);
  EXPECT_TRUE(DSMemoryUsed(5));
  EXPECT_TRUE(w->CheckDSShow[4]->isChecked());
  EXPECT_EQ(DSMemoryDescriptions(5), " Normalized_Pair-correlation ");
  EXPECT_EQ(DSMemoryTitle(5), "kept");

  Item("mnuClearMem6")->trigger();
  EXPECT_EQ(DSMemoryValues(100, 6), 0);
  EXPECT_EQ(DSMemoryR(100, 6), 0);
  EXPECT_EQ(DSMemoryDescriptions(6), "Empty");
  EXPECT_FALSE(DSMemoryUsed(6));
  EXPECT_FALSE(w->CheckDSShow[5]->isChecked());
  EXPECT_FALSE(w->CheckDSShow[5]->isEnabled());
  EXPECT_EQ(w->DSChart->ColumnCount(), 4);  // memories 3 and 5

  // Copying an empty g(r) copies its box state too.
  DSMemoryUsed(3) = false;
  w->SetShowBox(3, false, false);
  for (long i = 1; i <= kDSPoints; ++i) DSMemoryValues(i, 3) = 0;
  Item("mnuCompareCopyg")->trigger();
  EXPECT_FALSE(DSMemoryUsed(5));
  EXPECT_FALSE(w->CheckDSShow[4]->isEnabled());
}

TEST_F(DirectSpaceWindowTest, SaveDirectSpaceFileFromTheFileMenu) {
  Fill(1, [](long) { return 0.57; }, "Sample7", " Pair-correlation ");
  const std::string file = TempDir() + "g.dat";
  plat.AnswerFile(TempDir() + "g.txt", 2, "Save as ... ");
  plat.AnswerMsgBox(MsgResult::OK, "DAT can only be accepted here as extension => extension modified to DAT");
  plat.AnswerFile(file, 2, "Save as ... ");
  Item("mnuDSFileSave")->trigger();
  ASSERT_EQ(plat.fileRequests.size(), 2u);
  EXPECT_EQ(plat.fileRequests[0].fileName, "Sample7_DS.dat");
  EXPECT_EQ(plat.fileRequests[1].fileName, TempDir() + "g.dat");
  std::ifstream in(file, std::ios::binary);
  std::string line;
  long count = 0;
  std::string ninth;
  while (std::getline(in, line)) {
    if (++count == 9) ninth = line;
  }
  EXPECT_EQ(count, 4008);
  EXPECT_EQ(ninth, "0.001,0.57,0,0,0,0,0\r");

  // Cancel writes nothing.
  std::filesystem::remove(file);
  plat.CancelFile();
  UserAbort = false;
  Item("mnuDSFileSave")->trigger();
  EXPECT_TRUE(UserAbort);
  EXPECT_FALSE(std::filesystem::exists(file));
  UserAbort = false;
}

TEST_F(DirectSpaceWindowTest, AxisDialogAppliesManualLimitsAndGoesBack) {
  Fill(1, [](long i) { return static_cast<double>(i % 5); }, "A", " Pair-correlation ");
  w->Redraw();
  ChartXUnit = 2;
  bool cancel = false;
  emit w->DSChart->AxisActivated(0, 0, 0, cancel);
  ASSERT_NE(fDSAxis, nullptr);
  EXPECT_TRUE(fDSAxis->IsShown());
  EXPECT_EQ(fDSAxis->TxtXMin->text().toStdString(), "0");
  EXPECT_EQ(fDSAxis->TxtXMax->text().toStdString(), "4");
  EXPECT_EQ(fDSAxis->TxtXNumDiv->text().toStdString(), "5");
  EXPECT_EQ(fDSAxis->TxtYMax->text().toStdString(), "4");

  fDSAxis->OptXmanual->setChecked(true);
  fDSAxis->TxtXMin->setText("1");
  fDSAxis->TxtXMax->setText("3,5");
  fDSAxis->TxtXNumDiv->setText("");
  fDSAxis->CmdApply->click();
  EXPECT_FALSE(AuxChartXAuto);
  EXPECT_EQ(w->DSChart->Minimum(0), 1);
  EXPECT_EQ(w->DSChart->Maximum(0), 3.5);
  EXPECT_EQ(w->DSChart->MajorDivision(0), 5);
  EXPECT_EQ(DSAxisXMin, 1);
  EXPECT_EQ(DSAxisXMax, 3.5);
  EXPECT_EQ(ChartXUnit, 2);  // the distribution chart keeps its unit

  // A bad number: its message, and nothing applied.
  fDSAxis->TxtYMax->setText("12abc");
  plat.AnswerMsgBox(MsgResult::OK);
  fDSAxis->CmdApply->click();
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(w->DSChart->Maximum(0), 3.5);

  fDSAxis->CmdBackToDef->click();
  EXPECT_TRUE(AuxChartXAuto);
  EXPECT_TRUE(AuxChartYAuto);
  EXPECT_TRUE(fDSAxis->OptXauto->isChecked());
  EXPECT_EQ(fDSAxis->TxtXMin->text().toStdString(), "0");
  EXPECT_EQ(fDSAxis->TxtXMax->text().toStdString(), "4");
  fDSAxis->CmdCancel->click();
  EXPECT_FALSE(fDSAxis->IsShown());
}

TEST_F(DirectSpaceWindowTest, CurveDialogStyleWidthAndLegend) {
  Fill(1, [](long) { return 1.0; }, "A", " one ");
  Fill(3, [](long) { return 2.0; }, "B", " three ");
  w->Redraw();
  bool cancel = false;
  emit w->DSChart->SeriesActivated(3, 0, cancel);
  auto* g = LoadedInstance<frmDSGraph>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Text2->text().toStdString(), " three _B");
  EXPECT_TRUE(g->ChkLine->isChecked());
  EXPECT_EQ(g->LstStyle->currentItem()->text().toStdString(), "Solid");
  EXPECT_EQ(g->Text1->text().toStdString(), "4");
  g->LstStyle->setCurrentRow(1);  // "Dashed", at once
  EXPECT_EQ(w->DSChart->Series(3).PenStyle, 2);
  g->Text1->setText("0");  // not above 0: ignored
  g->Text1->setText("2");
  EXPECT_EQ(w->DSChart->Series(3).PenWidth, 2 * TwipsPerPixelX);
  g->CmdCancelGraph->click();
  // The Cancel draws the curve as the dialog found it.
  EXPECT_EQ(w->DSChart->Series(3).PenStyle, 1);
  EXPECT_EQ(w->DSChart->Series(3).PenWidth, 4 * TwipsPerPixelX);
  EXPECT_EQ(DSMemoryTitle(3), " three _B");

  emit w->DSChart->SeriesActivated(3, 0, cancel);
  g = LoadedInstance<frmDSGraph>();
  ASSERT_NE(g, nullptr);
  g->Text2->setText("shell");
  g->ChkMarker->setChecked(true);
  g->CmdOKGraph->click();
  EXPECT_EQ(DSMemoryTitle(3), "shell");
  EXPECT_TRUE(w->DSChart->Series(3).ShowMarkers);
  w->CmdApplyDSShow->click();
  EXPECT_EQ(w->DSChart->Series(3).LegendText, "shell");
}

// Each box of the axis dialog given a text the reader refuses, by Apply and by OK, with every
// other box a number: the reader's message, and the chart's scales and the limits kept for a
// manual axis as they were, the dialog open on the box to mend.
TEST_F(DirectSpaceWindowTest, AxisDialogRefusalAppliesNothing) {
  Fill(1, [](long i) { return static_cast<double>(i % 5); }, "A", " Pair-correlation ");
  w->Redraw();
  bool cancel = false;
  emit w->DSChart->AxisActivated(0, 0, 0, cancel);
  ASSERT_NE(fDSAxis, nullptr);
  fDSAxis->OptXmanual->setChecked(true);
  fDSAxis->OptYmanual->setChecked(true);
  QLineEdit* const boxes[] = {fDSAxis->TxtXMin, fDSAxis->TxtXMax, fDSAxis->TxtXNumDiv,
                              fDSAxis->TxtYMin, fDSAxis->TxtYMax, fDSAxis->TxtYNumDiv};
  const char* const good[] = {"1", "3", "4", "-1", "6", "7"};
  for (size_t k = 0; k < 6; ++k) boxes[k]->setText(good[k]);
  fDSAxis->CmdApply->click();
  ASSERT_TRUE(plat.messages.empty());
  const auto scales = [this] {
    std::vector<double> v;
    for (int id = 0; id < 2; ++id)
      v.insert(v.end(), {w->DSChart->Minimum(id), w->DSChart->Maximum(id), double(w->DSChart->MajorDivision(id))});
    v.insert(v.end(), {DSAxisXMin, DSAxisXMax, DSAxisYMin, DSAxisYMax});
    return v;
  };
  const std::vector<double> before = scales();
  for (size_t k = 0; k < 6; ++k)
    for (const char* text : {"12abc", "1E+39", "10E38", "-", "1,2.3", "5 "})
      for (QPushButton* button : {fDSAxis->CmdApply, fDSAxis->CmdOK}) {
        SCOPED_TRACE(std::to_string(k) + " " + text + " " + button->text().toStdString());
        for (size_t j = 0; j < 6; ++j) boxes[j]->setText(j == k ? text : "2");
        const size_t shown = plat.messages.size();
        plat.AnswerMsgBox(MsgResult::OK, std::string("'") + text + "'");
        button->click();
        EXPECT_EQ(plat.messages.size(), shown + 1);
        EXPECT_EQ(scales(), before);
        EXPECT_TRUE(fDSAxis->IsShown());
        EXPECT_TRUE(fDSAxis->isEnabled());
      }
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  for (size_t k = 0; k < 6; ++k) boxes[k]->setText(good[k]);
  fDSAxis->CmdOK->click();
  EXPECT_FALSE(fDSAxis->IsShown());
  EXPECT_EQ(scales(), before);
}

// The width box of the curve dialog, typed from the thinnest line to past the largest number:
// a width a curve is drawn with shows at once and is kept by OK; any other text (a wider one,
// the chart draws no line above 100000 twips, one beyond what a number holds, one on its way
// to a number, 0 and below) is refused in words at OK, nothing said while it is typed, the
// dialog open and the curve as it was, never thrown out of the box while it is typed.
TEST_F(DirectSpaceWindowTest, CurveDialogWidthOverItsWholeRange) {
  Fill(1, [](long i) { return static_cast<double>(i % 7); }, "A", " one ");
  w->Redraw();
  std::vector<std::string> texts = {"6666,666", "6666.667", "7000", "100000", "340282300000000000000000000000000000000",
                                    "1E+39", "10E38", "-", "2.", "0", "-3"};
  for (int k = -6; k <= 38; ++k) texts.push_back("1.5E" + std::to_string(k));
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    bool cancel = false;
    emit w->DSChart->SeriesActivated(1, 0, cancel);
    auto* g = LoadedInstance<frmDSGraph>();
    ASSERT_NE(g, nullptr);
    const double before = w->DSChart->Series(1).PenWidth;
    std::string dotted = text;
    for (char& c : dotted)
      if (c == ',') c = '.';
    const double points = std::strtod(dotted.c_str(), nullptr);
    const bool beyondNumbers = std::abs(points) > std::numeric_limits<float>::max();
    const bool number = !beyondNumbers && StringIsAValidNumber(dotted);
    const float twips = static_cast<float>(points) * static_cast<float>(TwipsPerPixelX);
    const bool taken = number && twips > 0 && twips <= 100000;
    const size_t shown = plat.messages.size();
    EXPECT_NO_THROW(g->Text1->setText(QString::fromStdString(text)));
    EXPECT_EQ(plat.messages.size(), shown);
    EXPECT_FLOAT_EQ(static_cast<float>(w->DSChart->Series(1).PenWidth), taken ? twips : static_cast<float>(before));
    // A number no single holds says why, as does one that draws no curve, naming the box.
    const std::string why = text == "1E+39" ? "its power of ten lies beyond what a number can hold (10 to the power -45 to 38)"
                            : text == "10E38" ? "it lies beyond what a number can hold (3.402823E+38 either side of 0)"
                            : text == "-"     ? "incorrect character; a single decimal number (either sign) is "
                                                "anticipated (E-notations is allowed)"
                                              : "a curve is drawn with a line above 0 and up to 6666.666 points wide";
    if (!taken)
      plat.AnswerMsgBox(MsgResult::OK, "'" + text + "' is not taken for \"Width [points]\": " + why + ". Please correct");
    EXPECT_NO_THROW(g->CmdOKGraph->click());
    EXPECT_EQ(plat.messages.size(), shown + (taken ? 0 : 1));
    EXPECT_EQ(LoadedInstance<frmDSGraph>() != nullptr && g->isVisible(), !taken);
    EXPECT_FLOAT_EQ(static_cast<float>(w->DSChart->Series(1).PenWidth), taken ? twips : static_cast<float>(before));
    if (auto* open = LoadedInstance<frmDSGraph>()) open->Unload();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
  }
}

}  // namespace
}  // namespace qv::test
