// Labels on the pattern: places that follow zoom and pan, the index labels at their rings
// with the crowding rule, the texts of manual indexing, the font-size answers, and the
// label controls of the window.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "app/QtChildWindow.h"
#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "pattern/FrmSAED.h"
#include "pattern/IndexCircles.h"
#include "pattern/PatternLabels.h"
#include "pattern/PatternToolsFixture.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/PatternWindows.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/QtPatternTools.h"
#include "state/DistributionState.h"

namespace qv::test {
namespace {

class LabelsTest : public PatternToolsTest {
 protected:
  void SetUp() override {
    PatternToolsTest::SetUp();
    View(1, 256, 256, 512, 512);
    CurrentPictureInfo.CentreX = 256;
    CurrentPictureInfo.CentreY = 256;
  }
};

TEST_F(LabelsTest, PlacesFollowZoomAndPan) {
  LabelPlace p = ViewPointToBox(300, 200);
  EXPECT_EQ(p.Left, 300);
  EXPECT_EQ(p.Top, 200);
  View(2, 256, 256, 512, 512);  // zoom: visible 256 x 256
  p = ViewPointToBox(300, 200);
  EXPECT_EQ(p.Left, (300 - 256 + 128) * 2.0);
  EXPECT_EQ(p.Top, (200 - 256 + 128) * 2.0);
  View(2, 280, 256, 512, 512);  // pan 24 pixels right
  EXPECT_EQ(ViewPointToBox(300, 200).Left, (300 - 280 + 128) * 2.0);

  DisplayCentreX = 250;
  DisplayCentreY = 260;
  const SingleCrystalSpots s{110, 100, 100, 120, 110, 120, 100, 100};
  const auto places = SingleCrystalLabelPlaces(s, 512, 400);
  EXPECT_EQ(places[0].Left, 250 + 20);
  EXPECT_EQ(places[1].Top, 260 + 40);
  EXPECT_EQ(places[3].Left, 256);
  EXPECT_EQ(places[3].Top, 40);
}

TEST_F(LabelsTest, IndexLabelsStandOnTheVerticalLineAndFollowTheZoom) {
  // Odd markers above the centre, even ones below; half the label's height off the ring.
  IndexLabelPlace a = PlaceIndexLabel(50, 1, 30, 10, nullptr);
  EXPECT_EQ(a.Left, 256);
  EXPECT_EQ(a.Top, 256 - 50 - 5);
  IndexLabelPlace b = PlaceIndexLabel(50, 2, 30, 10, nullptr);
  EXPECT_EQ(b.Top, 256 + 50 - 5);
  View(2, 266, 256, 512, 512);  // zoomed and the view moved 10 pixels right
  a = PlaceIndexLabel(50, 1, 30, 10, nullptr);
  EXPECT_EQ(a.Left, 256 - 20);
  EXPECT_EQ(a.Top, 256 - 100 - 5);
}

TEST_F(LabelsTest, CrowdedLabelMovesOntoTheRingOrBesideTheLine) {
  const IndexLabelPlace first = PlaceIndexLabel(50, 1, 30, 10, nullptr);
  const IndexLabelPlace moved = PlaceIndexLabel(50, 1, 30, 10, &first);
  EXPECT_EQ(moved.Left, 256 + 32);
  EXPECT_NEAR(moved.Top, 256 - std::sqrt(50.0 * 50 - 32.0 * 32) - 5, 1e-4);
  // A ring not wider than the label: left of the line at the same height.
  const IndexLabelPlace small = PlaceIndexLabel(20, 1, 30, 10, &first);
  const IndexLabelPlace beside = PlaceIndexLabel(20, 1, 30, 10, &small);
  EXPECT_EQ(beside.Left, 256 - 30);
  EXPECT_EQ(beside.Top, small.Top);
}

TEST_F(LabelsTest, ManualIndexingTextsAndFontSizes) {
  EXPECT_EQ(ManualPlaneCaption(1, -2, 0.5f), "Plane: (1.0 -2.0 0.5)");
  EXPECT_EQ(ManualDirectionCaption(1, 0, -0.25f), "Direction: [1.0000 0.0000 -0.2500]");
  EXPECT_EQ(LabelFontSizeAnswer(std::string("12.5")), 12);  // halves to even
  EXPECT_EQ(LabelFontSizeAnswer(std::string("abc")), std::nullopt);
  EXPECT_EQ(LabelFontSizeAnswer(std::nullopt), std::nullopt);
  EXPECT_EQ(IndexFontSizeAnswer(std::string("9.75")), 9.75f);
}

TEST_F(LabelsTest, MatchingMarkerLines) {
  NMarkers = 2;
  for (int i = 1; i <= 2; ++i) {
    Markers(i).DIndexMin = 1;
    Markers(i).DIndexMax = 2;
    Markers(i).Position.ReDim(1, 2);
    Markers(i).Label.ReDim(1, 2);
  }
  Markers(1).Position(1) = 50.2;
  Markers(1).Label(1) = " (111) ";
  Markers(1).Position(2) = 80;
  Markers(2).Position(1) = 51.5;
  Markers(2).Label(1) = "(200)";
  const auto m = MatchingLines(50, 1.0);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].Marker, 1);
  EXPECT_EQ(m[0].Label, " (111) ");
  EXPECT_EQ(MatchingLines(50, 2.0).size(), 2u);
  NMarkers = 0;
}

TEST_F(LabelsTest, WindowCreatesIndexLabelsAtTheirRings) {
  auto* w = TheInstance<FrmSAED>();
  fSAED = w;
  View(1, 256, 256, 512, 512);
  DisplayWidthPx = DisplayHeightPx = 512;
  NMarkers = 1;
  Markers(1).DIndexMin = 1;
  Markers(1).DIndexMax = 1;
  Markers(1).Position.ReDim(1, 1);
  Markers(1).Label.ReDim(1, 1);
  Markers(1).Position(1) = 60;
  Markers(1).Label(1) = "F(100)";
  Foundwidth = 5;
  IdentifiedPeakRadii(1) = 60;
  IndexLabelCount = 0;
  LabelFontSize = 0;
  IndexCircle(1);
  ASSERT_EQ(IndexLabelCount, 1);
  auto* l = w->findChild<QLabel*>("LblIndex_1");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->text(), "F(100)");
  EXPECT_EQ(l->x(), 256);
  EXPECT_EQ(l->y(), static_cast<int>(std::lround(256 - 60 - l->height() / 2.0)));
  EXPECT_EQ(LabelFontSize, 14);  // 13.5 of element 0, halves to even
  NMarkers = 0;
  IndexLabelCount = 0;
  DestroyAllWindows();
  fSAED = nullptr;
}

// The labels over the pattern are read in the colours they are given, grey on grey never:
// outside the mouse modes the picture box under them is disabled, and the labels that take
// no clicks are disabled themselves. Each label of the window, shown with a text, has text
// as dark as the same label over a box that takes the mouse.
class LabelLookTest : public PatternWindowTest {
 protected:
  // The lightness of the darkest pixel of the label's text as drawn (inside its frame).
  static int DarkestLightness(QLabel* l) {
    const QImage image = l->grab().toImage();
    int darkest = 255;
    for (int y = 2; y < image.height() - 2; ++y)  // the text, inside the frame
      for (int x = 2; x < image.width() - 2; ++x) darkest = std::min(darkest, QColor(image.pixel(x, y)).lightness());
    return darkest;
  }
};

TEST_F(LabelLookTest, LabelsAreDrawnAsChosenWhateverTheBoxTakes) {
  OpenFromFileMenu(WriteRingBmp());
  plat.AnswerInput(std::string("Ag (111)"), "Label=");
  MenuItem(w, "mnuEditAddLabel")->trigger();
  auto* manual = w->Picture1->findChild<QLabel*>("LblManual_0");
  ASSERT_NE(manual, nullptr);
  ASSERT_TRUE(manual->isVisible());
  ASSERT_FALSE(w->Picture1->isEnabled()) << "no mouse mode is on";
  // The same label while "Move Manual Label" lets the box take the mouse: the reference.
  MenuItem(w, "mnuEditMoveManualLabel")->trigger();
  ASSERT_TRUE(w->Picture1->isEnabled());
  const int enabledLook = DarkestLightness(manual);
  MenuItem(w, "mnuEditMoveManualLabel")->trigger();
  ASSERT_FALSE(w->Picture1->isEnabled());
  EXPECT_LT(enabledLook, 80);
  EXPECT_EQ(DarkestLightness(manual), enabledLook);

  // The index, single-crystal and manual-indexing labels, the box disabled.
  for (const char* name : {"LblIndex_0", "LblSingleCrystalIndex_0", "LblSingleCrystalIndex_3",
                           "LblManualDirectionIndex"}) {
    auto* l = w->Picture1->findChild<QLabel*>(name);
    ASSERT_NE(l, nullptr) << name;
    l->setText("Ag (111)");
    l->adjustSize();
    l->show();
    EXPECT_EQ(DarkestLightness(l), enabledLook) << name;
    l->hide();
  }
}

// "Size  Labels" of the Edit menu, and a click on a manual or on an index label, ask for a
// font size: a Cancel or an empty answer changes nothing without a word; an answer that is no
// size is refused in the user's words, naming it and the sizes that are, and changes nothing;
// a size is taken.
TEST_F(LabelLookTest, TheLabelSizeBoxRefusesWhatIsNoSizeInTheUsersWords) {
  OpenFromFileMenu(WriteRingBmp());
  plat.AnswerInput(std::string("Ag (111)"), "Label=");
  MenuItem(w, "mnuEditAddLabel")->trigger();
  auto* manual = w->Picture1->findChild<QLabel*>("LblManual_0");
  ASSERT_NE(manual, nullptr);
  plat.AnswerInput(std::string("10"), "Set new FontSize for Labels");
  MenuItem(w, "mnuSizeManualLabel")->trigger();
  ASSERT_EQ(LabelFontSize, 10);
  const auto SetFontSize = [](QLabel* l, double size) {
    QFont f = l->font();
    f.setPointSizeF(size);
    l->setFont(f);
  };
  const std::string keep = " The labels keep the size they have.";
  // The messages told, the question of the size box aside.
  const auto Told = [this] {
    std::vector<std::string> told;
    for (const std::string& m : plat.messages)
      if (m != "Set new FontSize for Labels") told.push_back(m);
    return told;
  };
  // The size the picture can show: 32767 points (taken once, the label then covered the
  // whole picture) is refused naming the largest size whose line fits the picture.
  const auto lineHeight = [](const QLabel* l, int size) {
    QFont f = l->font();
    f.setPointSize(size);
    return QFontMetricsF(f).height();
  };
  const std::string biggest = "\"32767\" is no font size for the labels: give a size from 1 to ";
  plat.AnswerInput(std::string("32767"), "Set new FontSize for Labels");
  plat.AnswerMsgBox(MsgResult::OK, biggest);
  MenuItem(w, "mnuSizeManualLabel")->trigger();
  ASSERT_EQ(plat.PendingAnswers(), 0u);
  ASSERT_EQ(LabelFontSize, 10);
  const std::string said = Told().back();
  const int largest = std::stoi(said.substr(biggest.size()));
  ASSERT_EQ(said, biggest + std::to_string(largest) + " points, the largest whose letters the picture shows whole." +
                      keep);
  ASSERT_LT(largest, 32767);
  EXPECT_LE(lineHeight(manual, largest), w->Picture1->height());
  EXPECT_GT(lineHeight(manual, largest + 1), w->Picture1->height());
  const std::string sizes = "give a size from 1 to " + std::to_string(largest) +
                            " points, the largest whose letters the picture shows whole." + keep;
  struct Case {
    std::optional<std::string> answer;
    std::string message;  // empty: none
    int size;             // LabelFontSize after it
  };
  const Case cases[] = {
      {std::nullopt, "", 10},
      {std::string(""), "", 10},
      {std::string("-5"), "\"-5\" is no font size for the labels: " + sizes, 10},
      {std::string("abc"), "\"abc\" is no font size for the labels: " + sizes, 10},
      {std::string("1E400"),
       "\"1E400\" is no font size for the labels: it lies beyond what a number can hold (1.79769313486232E+308 either "
       "side of 0); " + sizes, 10},
      {std::string("0"), "\"0\" is no font size for the labels: " + sizes, 10},
      {std::to_string(largest + 1),
       "\"" + std::to_string(largest + 1) + "\" is no font size for the labels: " + sizes, 10},
      {std::string("14"), "", 14},
      {std::to_string(largest), "", largest},
  };
  for (const bool click : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE((click ? "a click on the label, " : "the menu, ") + c.answer.value_or("Cancel"));
      plat.messages.clear();
      LabelFontSize = 10;
      SetFontSize(manual, 10);
      plat.AnswerInput(c.answer, "Set new FontSize for Labels");
      if (!c.message.empty()) plat.AnswerMsgBox(MsgResult::OK, c.message);
      if (click)
        QTest::mouseClick(manual, Qt::LeftButton);
      else
        MenuItem(w, "mnuSizeManualLabel")->trigger();
      EXPECT_EQ(plat.PendingAnswers(), 0u);
      EXPECT_EQ(Told(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
      EXPECT_EQ(LabelFontSize, c.size);
      EXPECT_EQ(manual->font().pointSizeF(), c.size);
    }
  }

  // An index label: sizes above 0 up to 1000 points.
  auto* index = w->Picture1->findChild<QLabel*>("LblIndex_0");
  ASSERT_NE(index, nullptr);
  index->setText("Ag (111)");
  index->show();
  SetFontSize(index, 10);
  plat.messages.clear();
  plat.AnswerInput(std::string("2000"), "Set new FontSize for Labels");
  plat.AnswerMsgBox(MsgResult::OK, "\"2000\" is no font size for the labels: give a size above 0 and up to ");
  QTest::mouseClick(index, Qt::LeftButton);
  EXPECT_EQ(Told().size(), 1u);
  EXPECT_EQ(index->font().pointSizeF(), 10);
  plat.AnswerInput(std::nullopt, "Set new FontSize for Labels");
  QTest::mouseClick(index, Qt::LeftButton);
  EXPECT_EQ(index->font().pointSizeF(), 10);
  plat.AnswerInput(std::string("9.5"), "Set new FontSize for Labels");
  QTest::mouseClick(index, Qt::LeftButton);
  EXPECT_EQ(index->font().pointSizeF(), 9.5);
  EXPECT_EQ(Told().size(), 1u);
}

}  // namespace
}  // namespace qv::test
