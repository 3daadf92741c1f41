// The reductions of the result list: the number reading of fields and typed values, the
// d-range and strongest-line tests on cards of real phases, deleted and rejected cards, and a
// card file gone during a reduction.
#include <gtest/gtest.h>

#include <filesystem>

#include "CardWriter.h"
#include "common/CommonState.h"
#include "refdb/ListReductions.h"
#include "refdb/ReferenceCards.h"
#include "state/OptionsState.h"
#include "state/RefdbState.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

TEST(CardNumbersRead, FieldsAndTypedValues) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {{"2.35", 2.35f}, {"3,1", 3.1f}, {"", 0}, {" 2.5", 2.5f}, {"1.x5", 1.05f}, {"12", 12}, {"-3", 3}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(NumberFromCardField(c.text), c.value) << c.text;
}

class Reductions : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Drive_Pdf.clear();
    Path_Pdf = TempDir();
    LowD = 5;
    HighD = 11.2f;
  }
  void TearDown() override {
    LowD = 5;
    HighD = 11.2f;
    ScriptedTest::TearDown();
  }
  // Writes the cards and lists them all, one line each.
  std::vector<std::string> List(const std::vector<std::vector<std::string>>& cards) {
    std::vector<std::string> records, lines;
    ResultCount = int32_t(cards.size());
    ResultRecords.ReDim(1, std::max<long>(1, ResultCount));
    for (size_t i = 0; i < cards.size(); ++i) {
      ResultRecords(long(i) + 1) = int32_t(records.size()) + 1;
      lines.push_back("card " + std::to_string(i));
      records.insert(records.end(), cards[i].begin(), cards[i].end());
    }
    WriteCardFile(Path_Pdf + "Pdf2.dat", records);
    return lines;
  }
  static std::vector<std::string> Card(const std::string& number, std::vector<std::string> data, char type,
                                       char quality = ' ') {
    std::vector<std::string> card;
    for (auto& d : data) card.push_back(CardRecord(d, number, type, 'C', quality));
    return card;
  }
};

TEST_F(Reductions, TypedValuesWithOneMessageEach) {
  EXPECT_FLOAT_EQ(PositiveNumberFromText("2,5"), 2.5f);
  plat.AnswerMsgBox(MsgResult::OK, "Incorrect character in a number (several decimal separators)");
  EXPECT_FLOAT_EQ(PositiveNumberFromText("2.5.1"), 2.501f);
  plat.AnswerMsgBox(MsgResult::OK, "Incorrect character. A positive number is anticipated");
  EXPECT_FLOAT_EQ(PositiveNumberFromText("-4"), 4);
  EXPECT_EQ(plat.messages.size(), 2u);
}

TEST_F(Reductions, DRangeBoundsAreStrict) {
  auto lines = List({Card("000001", {LineGroup(5.0, 100, 1, 0, 0)}, 'I'),
                     Card("000002", {LineGroup(5.001, 100, 1, 0, 0)}, 'I'),
                     Card("000003", {LineGroup(3.0, 100, 1, 0, 0) + LineGroup(11.199, 10, 1, 0, 0)}, 'I'),
                     Card("000004", {LineGroup(11.2, 100, 1, 0, 0)}, 'I')});
  ReduceToGivenD(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"card 1", "card 2"}));
  EXPECT_EQ(ResultCount, 2);
  EXPECT_EQ(ResultRecords(1), 2);
  EXPECT_EQ(ResultRecords(2), 3);
  LowD = 0;
  plat.AnswerMsgBox(MsgResult::OK, "Please enter a value for both Low-d and High-d !");
  ReduceToGivenD(lines);
  LowD = 12;
  plat.AnswerMsgBox(MsgResult::OK, "Low-d must be lower than High-d. Please reenter correct values !");
  ReduceToGivenD(lines);
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(Reductions, DeletedAndRejectedCards) {
  auto lines = List({Card("000001", {"A"}, '6', 'D'), Card("000002", {"B"}, '6', 'd'), Card("000003", {"C"}, '6', 'X'),
                     Card("000004", {"E"}, '6', ' ')});
  DoNotShowDeleted(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"card 1", "card 3"}));
  lines.clear();
  plat.AnswerMsgBox(MsgResult::OK, "List is empty. There is nothing to reduce.");
  DoNotShowDeleted(lines);
}

TEST_F(Reductions, StrongestLinesWithinTheTolerance) {
  auto plus = [](const char* a, const char* b, const char* c) {
    return Card("00000" + std::string(1, a[0]), {std::string("  ") + a + "   " + b + "   " + c}, '+');
  };
  auto lines = List({Card("000001", {"  3.14   2.60   1.91"}, '+'), Card("000002", {"  3.20   2.60   1.91"}, '+'),
                     Card("000003", {"  2.50   3.00   2.00"}, '+'), Card("000004", {"name"}, '6')});
  (void)plus;
  ReduceWith3Strongest(lines, {"3.000", "2.500", "2.000"}, "5");
  EXPECT_EQ(lines, (std::vector<std::string>{"card 0"}));
  plat.AnswerMsgBox(MsgResult::OK, "The three stongest lines were not measured in your pattern");
  ReduceWith3Strongest(lines, {"3.000", "", "2.000"}, "5");
  lines.clear();
  plat.AnswerMsgBox(MsgResult::OK, "Result list is empty.");
  ReduceWith3Strongest(lines, {"3.000", "2.500", "2.000"}, "5");
}

// On cards of real phases: a d range keeps exactly the cards with a line in it; each
// phase's three strongest lines, 1 % off, keep its card.
TEST_F(Reductions, RealPhaseCards) {
  std::vector<std::vector<std::string>> cards;
  for (size_t i = 0; i < RealPhases().size(); ++i) cards.push_back(RealPhaseCard(RealPhases()[i], "3300" + std::to_string(10 + i)));
  for (auto [low, high] : {std::pair{3.0f, 3.2f}, {2.8f, 2.83f}, {4.0f, 6.0f}, {1.0f, 1.1f}}) {
    auto lines = List(cards);
    LowD = low;
    HighD = high;
    std::vector<std::string> expected;
    for (size_t i = 0; i < RealPhases().size(); ++i)
      for (const RealLine& l : RealPhases()[i].lines)
        if (low < float(l.d) && float(l.d) < high) {
          expected.push_back("card " + std::to_string(i));
          break;
        }
    ReduceToGivenD(lines);
    EXPECT_EQ(lines, expected) << low << " " << high;
  }
  for (size_t i = 0; i < RealPhases().size(); ++i) {
    std::vector<RealLine> strong = RealPhases()[i].lines;
    std::stable_sort(strong.begin(), strong.end(), [](auto& x, auto& y) { return x.intensity > y.intensity; });
    std::array<std::string, 3> measured;
    for (size_t k = 0; k < 3; ++k) {
      char t[16];
      std::snprintf(t, sizeof t, "%.3f", strong[k].d * 1.01);
      measured[k] = t;
    }
    auto lines = List(cards);
    ReduceWith3Strongest(lines, measured, "2");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "card " + std::to_string(i)), lines.end()) << RealPhases()[i].name;
  }
}

TEST_F(Reductions, ACardFileGoneChangesNothing) {
  auto lines = List({Card("000001", {LineGroup(6.0, 100, 1, 0, 0)}, 'I')});
  std::filesystem::remove(Path_Pdf + "Pdf2.dat");
  plat.AnswerMsgBox(MsgResult::OK, "Pdf2.dat");
  ReduceToGivenD(lines);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(ResultCount, 1);
  EXPECT_EQ(plat.messages.size(), 1u);
}

}  // namespace
}  // namespace qv::test
