#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/CommonState.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::ScriptedTest;

class NumberInput : public ScriptedTest {};

// Every text goes through both readers: DecNumberFromString gives the value or refuses
// the text with its message, StringIsAValidNumber answers silently.
TEST_F(NumberInput, ReadsNumbersAndRefusesEverythingElse) {
  enum Outcome { Valid, SeveralSeparators, MisplacedOrMissing, WrongCharacter };
  struct Case {
    const char* text;
    double value;
    Outcome outcome;
  } cases[] = {
      {"1,5", 1.5, Valid},
      {"-0.25", -0.25, Valid},
      {"2.5e+2", 250, Valid},
      {"1.5E-3", 1.5e-3, Valid},  // the number typed, not one of its power of ten held as a single
      {"1E-05", 1e-5, Valid},
      {"", 0, Valid},
      {"12", 12, Valid},
      {",75", 0.75, Valid},
      {"-.5", -0.5, Valid},
      {"5.", 5, Valid},
      {"1e5", 100000, Valid},  // an unsigned exponent is read as written
      {"2E10", 2e10, Valid},
      {"3,5e-1", 0.35, Valid},
      {"0,05", 0.05, Valid},
      {"000123.4500e-2", 1.2345, Valid},
      {"1.2.3", 0, SeveralSeparators},
      {"1,2.3", 0, SeveralSeparators},
      {"5-", 0, MisplacedOrMissing},
      {"--5", 0, MisplacedOrMissing},
      {".", 0, MisplacedOrMissing},
      {",", 0, MisplacedOrMissing},
      {"-", 0, MisplacedOrMissing},
      {"-.", 0, MisplacedOrMissing},
      {"e5", 0, MisplacedOrMissing},
      {"-E5", 0, MisplacedOrMissing},
      {"1e", 0, MisplacedOrMissing},
      {"5E", 0, MisplacedOrMissing},
      {"1e+", 0, MisplacedOrMissing},
      {"1E-", 0, MisplacedOrMissing},
      {"1e3-", 0, MisplacedOrMissing},
      {"1e--3", 0, MisplacedOrMissing},
      {"1e+-2", 0, MisplacedOrMissing},
      {"+5", 0, WrongCharacter},
      {"+", 0, WrongCharacter},
      {" 5", 0, WrongCharacter},
      {"5 ", 0, WrongCharacter},
      {"12abc", 0, WrongCharacter},
      {"1E+3abc", 0, WrongCharacter},
      {"3e2xyz", 0, WrongCharacter},
      {"1e2.5", 0, WrongCharacter},
      {"1e 2", 0, WrongCharacter},
  };
  const std::string anticipated = "'. A single decimal number (either sign) is anticipated for the axis limit";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    const std::string text = c.text;
    std::string message;
    switch (c.outcome) {
      case Valid: break;
      case SeveralSeparators:
        message = "Incorrect character in : '" + text + "' (several decimal separators). Please correct";
        break;
      case MisplacedOrMissing: message = "Incorrect character in: '" + text + anticipated + " (E-notations is allowed)"; break;
      case WrongCharacter: message = "Incorrect character in: '" + text + anticipated; break;
    }
    const size_t shown = plat.messages.size();
    if (!message.empty()) plat.AnswerMsgBox(MsgResult::OK);
    ErrorOccurred = message.empty();  // the reader must set or clear it either way
    EXPECT_DOUBLE_EQ(DecNumberFromString(text), c.value);
    EXPECT_EQ(ErrorOccurred, c.outcome != Valid);
    EXPECT_EQ(plat.messages.size(), shown + (message.empty() ? 0 : 1));
    if (!message.empty() && plat.messages.size() > shown) {
      EXPECT_EQ(plat.messages.back(), message);
    }
    ErrorOccurred = true;
    EXPECT_EQ(StringIsAValidNumber(text), c.outcome == Valid && !text.empty());
    EXPECT_FALSE(ErrorOccurred);
    EXPECT_EQ(plat.messages.size(), shown + (message.empty() ? 0 : 1)) << "the validity scan shows nothing";
  }
}

TEST_F(NumberInput, ExponentBeyondTheSingleRangeIsRefused) {
  for (const char* text : {"1E39", "1e+400", "2E-99999999999999999999999999999999999999999", "1E-50", "-1E-46"}) {
    plat.AnswerMsgBox(MsgResult::OK, "Incorrect number in: '" + std::string(text) +
                                         "'. Its power of ten lies beyond what a number can hold (10 to the power "
                                         "-45 to 38). Please correct");
    EXPECT_EQ(DecNumberFromString(text), 0) << text;
    EXPECT_TRUE(ErrorOccurred) << text;
    EXPECT_FALSE(StringIsAValidNumber(text)) << text;
  }
}

// Digits and a power of ten each within the range can make a number beyond it ("10E38", 39
// nines): refused in words as well, either sign; every number up to the largest single is read.
TEST_F(NumberInput, NumberBeyondTheSingleRangeIsRefused) {
  std::vector<std::pair<std::string, bool>> texts;  // text, within the range
  // 10 to the power k + 1, and -(10 to the power k), with a power of ten no larger than 38.
  for (int k = 0; k <= 38; ++k) texts.emplace_back("10E" + std::to_string(k), k <= 37);
  for (int k = 3; k <= 41; ++k) texts.emplace_back("-1000,0E" + std::to_string(k - 3), k <= 38);
  for (size_t n = 1; n <= 41; ++n) texts.emplace_back(std::string(n, '9'), n <= 38);
  texts.emplace_back("340282340000000000000000000000000000000", true);
  texts.emplace_back("-3.4028234E38", true);
  texts.emplace_back("340282360000000000000000000000000000000", false);
  texts.emplace_back("-3.4028236E38", false);
  for (const auto& [text, within] : texts) {
    SCOPED_TRACE(text);
    if (!within)
      plat.AnswerMsgBox(MsgResult::OK, "Incorrect number in: '" + text +
                                           "'. It lies beyond what a number can hold (3.402823E+38 either side of 0). "
                                           "Please correct");
    const double v = DecNumberFromString(text);
    EXPECT_EQ(ErrorOccurred, !within);
    EXPECT_EQ(StringIsAValidNumber(text), within);
    if (within) {
      EXPECT_TRUE(std::isfinite(static_cast<float>(v)));
      EXPECT_NE(v, 0);
    } else {
      EXPECT_EQ(v, 0);
    }
  }
  EXPECT_EQ(plat.PendingAnswers(), 0u);
}

// Every number the reader takes is the decimal number typed, rounded once: to the nearest
// double, and to the nearest single by the reader of the boxes that keep singles. A number
// other than 0 whose nearest single is infinite or 0 is refused in words, by both readers and
// by the silent check alike.
TEST_F(NumberInput, ReadsTheNumberTypedOrRefusesItBeyondTheSingleRange) {
  const std::string mantissas[] = {"1", "9.99", "100", "0,01", "123456789", std::string(39, '9'), "0", "0.000"};
  const char* exponentForms[] = {"E", "e", "E+"};
  struct Text {
    std::string text;
    int written;  // the power of ten written, or 0
  };
  std::vector<Text> texts;
  for (const std::string& m : mantissas)
    for (int e = -330; e <= 330; ++e)
      for (const char* sign : {"", "-"}) {
        const char* form = e < 0 ? "E" : exponentForms[(e + 330) % 3];
        texts.push_back({sign + m + form + std::to_string(e), e});
      }
  // The ends of the range, either side of them, and the numbers of the issue.
  for (const char* t : {"3.4028234663852886E38", "3.40282346638528859811704183484516925440e+38", "3.4028235E38",
                        "340282356779733661637539395458142568448", "340282356779733661637539395458142568447",
                        "1.401298464324817E-45", "1.4012984643248170709237295832899161312802619418765e-45",
                        "1.4E-45", "1E-45", "7.006492321624085e-46", "1.1754943508222875E-38", "1.17549421E-38",
                        "100E-46", "3E-45", "0.01E40", "1E-46", "0.0000001E-38", "0", "0E999999"})
    for (const char* sign : {"", "-"}) {
      const std::string text = sign + std::string(t);
      const size_t e = text.find_first_of("Ee");
      texts.push_back({text, e == std::string::npos ? 0 : std::stoi(text.substr(e + 1))});
    }
  texts.push_back({"", 0});

  size_t refused = 0, taken = 0;
  for (const Text& t : texts) {
    SCOPED_TRACE("'" + t.text + "'");
    std::string c = t.text;
    ComaToPoint(c);
    errno = 0;
    const double exact = c.empty() ? 0 : std::strtod(c.c_str(), nullptr);
    const float single = c.empty() ? 0 : std::strtof(c.c_str(), nullptr);
    const bool zero = c.find_first_of("123456789") == std::string::npos || c.find_first_of("123456789") > c.find_first_of("Ee");
    const bool beyond = !zero && std::isinf(single);
    const bool tooNear = !zero && single == 0;
    std::string message;
    if (beyond || tooNear) {
      ++refused;
      if (t.written < -45 || t.written > 38)
        message = "Its power of ten lies beyond what a number can hold (10 to the power -45 to 38)";
      else if (beyond)
        message = "It lies beyond what a number can hold (3.402823E+38 either side of 0)";
      else
        message = "It lies nearer to 0 than a number can hold (1.401298E-45 either side of 0), and is not 0";
      message = "Incorrect number in: '" + t.text + "'. " + message + ". Please correct";
    } else if (!zero) {
      ++taken;
    }
    for (bool asSingle : {false, true}) {
      const size_t shown = plat.messages.size();
      if (!message.empty()) plat.AnswerMsgBox(MsgResult::OK, message);
      ErrorOccurred = message.empty();
      const double read = asSingle ? DecSingleFromString(t.text) : DecNumberFromString(t.text);
      ASSERT_EQ(ErrorOccurred, !message.empty()) << asSingle;
      ASSERT_EQ(plat.messages.size(), shown + (message.empty() ? 0 : 1)) << asSingle;
      if (!message.empty()) {
        EXPECT_EQ(read, 0) << asSingle;
      } else if (asSingle) {
        EXPECT_EQ(static_cast<float>(read), single);
        EXPECT_EQ(std::signbit(read), std::signbit(single));
      } else {
        EXPECT_EQ(read, exact);
        EXPECT_EQ(std::signbit(read), std::signbit(exact));
      }
    }
    EXPECT_EQ(StringIsAValidNumber(t.text), message.empty() && !t.text.empty());
  }
  // Each mantissa other than 0 is taken at about 84 powers of ten of the 661, either sign.
  EXPECT_GT(taken, 6u * 2 * 80);
  EXPECT_GT(refused, 6u * 2 * 570);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
}

// Texts near the ends of the single and double ranges, written as a user types them (every
// significant digit from 1 to 20 rounded down, to nearest and up, the exact ends and their
// neighbours, and a sweep of mantissas over the powers of ten there), with what an exact
// rounding outside this program makes of them: the double and the single read, bit for bit,
// or the words of the refusal. The ends as they are printed are taken, by the message's own
// numbers first.
TEST_F(NumberInput, NumbersNearTheEndsOfTheRangeAreReadOrRefusedAsTheirNearestSingleSays) {
  for (const char* named : {"1.401298E-45", "3.4028235E38", "3.402823E+38", "1E-45", "1E38", "1,4E-45"})
    for (const char* sign : {"", "-"}) {
      const std::string text = sign + std::string(named);
      EXPECT_TRUE(StringIsAValidNumber(text)) << text;
      EXPECT_EQ(NumberRangeFault(text), "") << text;
    }
  const char* data = std::getenv("QV_TEST_DATA");
  ASSERT_NE(data, nullptr);
  std::ifstream in(std::string(data) + "/common/typed_number_limits.txt");
  ASSERT_TRUE(in) << "typed_number_limits.txt";
  const std::map<std::string, std::string> words = {
      {"power", "its power of ten lies beyond what a number can hold (10 to the power -45 to 38)"},
      {"beyond", "it lies beyond what a number can hold (3.402823E+38 either side of 0)"},
      {"near", "it lies nearer to 0 than a number can hold (1.401298E-45 either side of 0), and is not 0"}};
  std::map<std::string, size_t> seen;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string text = line.substr(0, tab);
    std::istringstream outcome(line.substr(tab + 1));
    std::string kind, doubleBits, singleBits;
    outcome >> kind >> doubleBits >> singleBits;
    SCOPED_TRACE("'" + text + "' " + line.substr(tab + 1));
    const size_t shown = plat.messages.size();
    if (kind == "taken") {
      ++seen["taken"];
      const double d = DecNumberFromString(text);
      ASSERT_FALSE(ErrorOccurred);
      const float f = DecSingleFromString(text);
      ASSERT_FALSE(ErrorOccurred);
      EXPECT_EQ(std::bit_cast<uint64_t>(d), std::stoull(doubleBits, nullptr, 16));
      EXPECT_EQ(std::bit_cast<uint32_t>(f), std::stoul(singleBits, nullptr, 16));
      EXPECT_TRUE(StringIsAValidNumber(text));
      EXPECT_EQ(NumberRangeFault(text), "");
      EXPECT_EQ(plat.messages.size(), shown);
    } else {
      ASSERT_EQ(kind, "refused");
      ASSERT_EQ(words.count(doubleBits), 1u);
      ++seen[doubleBits];
      std::string why = words.at(doubleBits);
      EXPECT_EQ(NumberRangeFault(text), why);
      EXPECT_FALSE(StringIsAValidNumber(text));
      why[0] = 'I';
      const std::string message = "Incorrect number in: '" + text + "'. " + why + ". Please correct";
      for (bool asSingle : {false, true}) {
        plat.AnswerMsgBox(MsgResult::OK, message);
        const double read = asSingle ? DecSingleFromString(text) : DecNumberFromString(text);
        EXPECT_TRUE(ErrorOccurred) << asSingle;
        EXPECT_EQ(read, 0) << asSingle;
      }
      EXPECT_EQ(plat.messages.size(), shown + 2);
    }
  }
  // Every outcome has its cases, either sign.
  EXPECT_GT(seen["taken"], 500u);
  EXPECT_GT(seen["beyond"], 50u);
  EXPECT_GT(seen["near"], 10u);
  EXPECT_GT(seen["power"], 1000u);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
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
TEST(NumberText, IncompleteWhileTyping) {
  const struct {
    const char* text;
    bool incomplete;
  } cases[] = {
      {"-", true},    {".", true},     {",", true},      {"-.", true},   {"2e", true},    {"2E-", true},
      {"2e+", true},  {"-1.5e", true}, {"", false},      {"2", false},   {"2.", false},   {"2e3", false},
      {"12abc", false}, {"1.2.", false}, {"--", false},  {"+", false},   {"e", false},
  };
  for (auto c : cases) {
    ErrorOccurred = true;
    EXPECT_EQ(NumberTextIsIncomplete(c.text), c.incomplete) << c.text;
    EXPECT_TRUE(ErrorOccurred) << c.text;  // left as it was
  }
}


// The whole-text reader of the input boxes near the ends of the double range: a number is
// taken where its nearest double is neither 0 nor infinite, and one beyond is refused saying
// which end, in words naming the box; a text that is no number says so. Generated over
// mantissas about the largest double, the smallest normal and subnormal and half of it, and
// powers of ten from 290 to 330 either way, either sign; the rule from the number itself
// (read with the wider long double, clear of the exact halfway points).
TEST(NumberText, TypedNumbersBeyondTheDoubleRangeAreRefusedSayingWhy) {
  const char* const mantissas[] = {"1",  "1.7976931348623157", "1.797693134862316", "1.7976931348623159", "2.2250738585072014",
                                   "4.9406564584124654", "2.4703282292062328", "2.4703282292062326", "3", "9.99999", "0.1", "10"};
  const std::string beyond = "it lies beyond what a number can hold (1.79769313486232E+308 either side of 0)";
  const std::string nearZero =
      "it lies nearer to 0 than a number can hold (4.94065645841247E-324 either side of 0), and is not 0";
  const long double largest = std::numeric_limits<double>::max(), smallest = std::numeric_limits<double>::denorm_min();
  int refused = 0, taken = 0;
  for (const char* m : mantissas)
    for (int e = 290; e <= 330; ++e)
      for (const char* sign : {"", "-"})
        for (const char* esign : {"E", "E-", "e+"}) {
          const std::string text = sign + std::string(m) + esign + std::to_string(e);
          SCOPED_TRACE(text);
          const long double exact = std::fabs(std::strtold(text.c_str(), nullptr));
          // Beyond the largest and half its last step, or below half the smallest.
          const bool over = exact >= largest * (1 + std::ldexp(1.0L, -54));
          const bool under = exact != 0 && exact <= smallest / 2;
          const std::string refusal = TypedNumberRefusal("\"Max Distance\"", text);
          if (over || under) {
            ++refused;
            EXPECT_FALSE(ParseNumber(text).has_value());
            EXPECT_EQ(ParseNumberRangeFault(text), over ? beyond : nearZero);
            EXPECT_EQ(refusal, "'" + text + "' is not taken for \"Max Distance\": " + (over ? beyond : nearZero) + ".");
          } else {
            ++taken;
            ASSERT_TRUE(ParseNumber(text).has_value());
            EXPECT_EQ(static_cast<long double>(std::fabs(*ParseNumber(text))), static_cast<long double>(static_cast<double>(exact)));
            EXPECT_EQ(ParseNumberRangeFault(text), "");
            EXPECT_EQ(refusal, "");
          }
        }
  EXPECT_GT(refused, 500);
  EXPECT_GT(taken, 500);
  // No number at all: said so, with no range.
  for (const char* text : {"x", "1E", "1.2.3", "--1", "1E400x", "", " "}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseNumberRangeFault(text), "");
    EXPECT_EQ(TypedNumberRefusal("the box", text), "'" + std::string(text) + "' is not taken for the box: it is not a number.");
  }
}

}  // namespace qv
