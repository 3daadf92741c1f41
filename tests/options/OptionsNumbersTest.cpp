#include <gtest/gtest.h>

#include <string>

#include "common/CommonState.h"
#include "options/OptionsNumbers.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::ScriptedTest;

// The warning frame as the readers leave it.
class OptionsNumbers : public ScriptedTest {
 protected:
  OptionsWarning Frame() {
    return {[this](const std::string& m) {
              message = m;
              shown = true;
            },
            [this] { shown = false; }};
  }
  std::string message;
  bool shown = false;
};

TEST_F(OptionsNumbers, PositiveDecimals) {
  struct Case {
    const char* text;
    float value;
    const char* message;  // nullptr when read
  } cases[] = {
      {"12,5", 12.5f, nullptr},
      {"12.5", 12.5f, nullptr},
      {" 12 ", 12, nullptr},
      {"", 0, nullptr},
      {"0.001", 0.001f, nullptr},
      {"1.2.3", 0, kSeveralSeparatorsMessage},
      {"1,2.3", 0, kSeveralSeparatorsMessage},
      {"-1", 0, kPositiveNumberMessage},
      {"1e3", 0, kPositiveNumberMessage},
      {"1000000000000000000000000000000000000000000", 0, kNumberTooLargeMessage},
  };
  for (const Case& c : cases) {
    message.clear();
    shown = true;  // a warning left by an earlier reading
    const int beeps = plat.beeps;
    EXPECT_FLOAT_EQ(PositiveNumberFromString(c.text, Frame()), c.value) << c.text;
    EXPECT_EQ(ErrorOccurred, c.message != nullptr) << c.text;
    EXPECT_EQ(shown, c.message != nullptr) << c.text;
    EXPECT_EQ(plat.beeps - beeps, c.message ? 1 : 0) << c.text;
    if (c.message) {
      EXPECT_EQ(message, c.message) << c.text;
    }
  }
}

TEST_F(OptionsNumbers, WholeNumbers) {
  struct Case {
    const char* text;
    int16_t value;
    const char* message;
  } cases[] = {
      {"12", 12, nullptr},
      {"32767", 32767, nullptr},
      {"", 0, nullptr},
      {"12.0", 0, kPositiveNumberMessage},
      {" 12", 0, kPositiveNumberMessage},
      {"-3", 0, kPositiveNumberMessage},
      {"32768", 0, kWholeNumberTooLargeMessage},
      {"99999999999999999999", 0, kWholeNumberTooLargeMessage},
  };
  for (const Case& c : cases) {
    shown = true;
    EXPECT_EQ(OptionsIntNumberFromString(c.text, Frame()), c.value) << c.text;
    EXPECT_EQ(ErrorOccurred, c.message != nullptr) << c.text;
    EXPECT_EQ(shown, c.message != nullptr) << c.text;
    if (c.message) {
      EXPECT_EQ(message, c.message) << c.text;
    }
  }
}

TEST_F(OptionsNumbers, DecimalsOrRatiosAreRefusedSilently) {
  struct Case {
    const char* text;
    double value;
    bool refused;
  } cases[] = {
      {"2/3", 2.0 / 3, false}, {"0,25", 0.25, false}, {"0.25", 0.25, false}, {"1/0", 1, false},
      {"1/4", 0.25, false},    {"1.5/2", 0, true},    {"1/2/3", 0, true},    {"1/2.5", 0, true},
      {" 1", 0, true},         {"-1", 0, true},
  };
  for (const Case& c : cases) {
    shown = true;
    const int beeps = plat.beeps;
    EXPECT_DOUBLE_EQ(DecRatioNumberFromString(c.text, Frame()), c.value) << c.text;
    EXPECT_EQ(ErrorOccurred, c.refused) << c.text;
    EXPECT_FALSE(shown) << c.text;
    EXPECT_EQ(plat.beeps, beeps) << c.text;
  }
}

}  // namespace
}  // namespace qv
