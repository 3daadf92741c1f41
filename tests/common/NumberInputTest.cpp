#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/CommonState.h"
#include "common/NumberInput.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::ScriptedTest;

class NumberInput : public ScriptedTest {};

TEST_F(NumberInput, ReadsNumbersWithEitherSeparator) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1,5", 1.5},
      {"-0.25", -0.25},
      {"2.5e+2", 250},
      {"1.5E-3", 1.5 * static_cast<double>(1e-3f)},
      {"1E-05", static_cast<double>(1e-5f)},
      {"1E-50", 0},
      {"1E+3abc", 1000},
      {"", 0},
      {".", 0},
      {"5E", 5},
      {"5E+", 5},
      {"12", 12},
      {",75", 0.75},
      // An unsigned exponent is read as written.
      {"1e5", 100000},
      {"2E10", 2e10},
      {"3e2xyz", 300},
  };
  for (const auto& c : cases) {
    ErrorOccurred = true;
    const double v = DecNumberFromString(c.text);
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    EXPECT_FALSE(ErrorOccurred) << c.text;
  }
  const double negZero = DecNumberFromString("-");
  EXPECT_EQ(negZero, 0);
  EXPECT_TRUE(std::signbit(negZero));
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(NumberInput, RefusesWhatIsNotANumber) {
  const std::string severalSep = "(several decimal separators). Please correct";
  const std::string eRemark = "is anticipated for the axis limit (E-notations is allowed)";
  struct Case {
    const char* text;
    std::string message;
  } cases[] = {
      {"1.2.3", "Incorrect character in : '1.2.3' " + severalSep},
      {"1,2.3", "Incorrect character in : '1,2.3' " + severalSep},
      {"5-", "Incorrect character in: '5-'. A single decimal number (either sign) " + eRemark},
      {"--5", "Incorrect character in: '--5'. A single decimal number (either sign) " + eRemark},
      {"+5", "Incorrect character in: '+5'. A single decimal number (either sign) is anticipated for the axis limit"},
      {" 5", "Incorrect character in: ' 5'. A single decimal number (either sign) is anticipated for the axis limit"},
      {"12abc", "Incorrect character in: '12abc'. A single decimal number (either sign) is anticipated for the axis limit"},
  };
  for (const auto& c : cases) {
    plat.AnswerMsgBox(MsgResult::OK);
    EXPECT_EQ(DecNumberFromString(c.text), 0) << c.text;
    EXPECT_TRUE(ErrorOccurred) << c.text;
    ASSERT_FALSE(plat.messages.empty());
    EXPECT_EQ(plat.messages.back(), c.message);
  }
}

TEST_F(NumberInput, ExponentBeyondTheSingleRangeIsRefused) {
  for (const char* text : {"1E39", "1e+400", "2E-99999999999999999999999999999999999999999"}) {
    plat.AnswerMsgBox(MsgResult::OK, "Error in DecNumberFromString: 6 : Overflow");
    EXPECT_EQ(DecNumberFromString(text), 0) << text;
    EXPECT_TRUE(ErrorOccurred) << text;
    EXPECT_FALSE(StringIsAValidNumber(text)) << text;
  }
}

TEST_F(NumberInput, ValidityScanWithoutMessages) {
  for (const char* text : {"", "1.2.3", "+5", "5-", "12abc"}) EXPECT_FALSE(StringIsAValidNumber(text)) << text;
  for (const char* text : {"1,5", "-0.25", ".", "-", "5E", "1E+3abc", "2.5e+2", "1e5"}) {
    ErrorOccurred = true;
    EXPECT_TRUE(StringIsAValidNumber(text)) << text;
    EXPECT_FALSE(ErrorOccurred);
  }
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(NumberInput, ComaToPointKeepsTheLength) {
  std::string s = "1,234,5";
  ComaToPoint(s);
  EXPECT_EQ(s, "1.234.5");
  std::string t = "12.5";
  ComaToPoint(t);
  EXPECT_EQ(t, "12.5");
}

}  // namespace
}  // namespace qv
