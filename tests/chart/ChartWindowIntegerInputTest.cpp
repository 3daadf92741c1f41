// Whole numbers typed into the tool frames of the distribution window.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "ChartWindowFixture.h"

namespace qv::test {
namespace {

constexpr const char* kHint = "Incorrect character. A positive number is anticipated";

TEST_F(ChartWindowTest, IntegerInputCases) {
  struct Case {
    std::string text;
    int16_t value;
    bool wrongCharacter;
  };
  const Case cases[] = {
      {"12", 12, false},  {" 1 2 ", 12, false}, {"007", 7, false},   {"0", 0, false},
      {"", 0, false},     {"    ", 0, false},   {"32767", 32767, false},
      {"-5", 0, true},    {"+5", 0, true},      {"1.5", 0, true},    {"1,5", 0, true},
      {"1e3", 0, true},   {"1\t2", 0, true},    {"12a", 0, true},    {"-", 0, true},
      {"+", 0, true},     {".", 0, true},       {"5-", 0, true},     {"1E+3abc", 0, true},
  };
  frmChart& w = Window();
  for (const Case& c : cases) {
    w.Label1->setText("Wait ...");
    w.FrmWarn->show();  // a hint shown before the call goes in every case
    const int beeps = plat.beeps;
    EXPECT_EQ(w.IntNumberFromString(c.text), c.value) << "'" << c.text << "'";
    EXPECT_EQ(ErrorOccurred, c.wrongCharacter) << "'" << c.text << "'";
    EXPECT_EQ(plat.beeps - beeps, c.wrongCharacter ? 1 : 0) << "'" << c.text << "'";
    EXPECT_EQ(w.FrmWarn->isVisibleTo(&w), c.wrongCharacter) << "'" << c.text << "'";
    if (c.wrongCharacter) {
      EXPECT_EQ(w.Label1->text().toStdString(), kHint);
      EXPECT_EQ(w.Label1->font().pointSizeF(), 10.0);
    }
  }
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(ChartWindowTest, IntegerInputAboveTheRangeIsReportedAndGivesZero) {
  frmChart& w = Window();
  // Too large: wrong input shown in the hint frame, not a fault.
  EXPECT_EQ(w.IntNumberFromString("32767"), 32767);
  EXPECT_EQ(w.IntNumberFromString("32768"), 0);
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_TRUE(w.FrmWarn->isVisibleTo(&w));
  EXPECT_EQ(w.Label1->text().toStdString(), IntNumberTooLargeText);
  EXPECT_EQ(w.IntNumberFromString(std::string(400, '9')), 0);
  EXPECT_TRUE(plat.messages.empty());
  // A long run of blanks and zeros is still a number.
  EXPECT_EQ(w.IntNumberFromString(std::string(40000, ' ') + std::string(40000, '0') + "5"), 5);
  EXPECT_FALSE(ErrorOccurred);
}

TEST_F(ChartWindowTest, DecayLengthBoxesTakeTheirNumberOnlyWhileEventsAreOn) {
  frmChart& w = Window();
  EXPECT_EQ(w.TxtLeftDecayLength->text().toStdString(), "10");  // written by the load, handlers off
  EXPECT_TRUE(plat.messages.empty());
  w.TxtLeftDecayLength->setText("25");
  EXPECT_EQ(DecayLengthLeft, 25);
  plat.AnswerMsgBox(MsgResult::OK, "Only positive integers are allowed to be the decay-length [channels]");
  w.TxtRightDecayLength->setText("0");
  EXPECT_EQ(DecayLengthRight, 10);
  ControlEventsEnabled = false;
  w.TxtLeftDecayLength->setText("40");
  EXPECT_EQ(DecayLengthLeft, 25);
}

}  // namespace
}  // namespace qv::test
