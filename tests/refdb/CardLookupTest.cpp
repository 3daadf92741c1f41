// The card-number lookup against a linear scan, on files of 1, 2 and 50,000 cards with
// uneven gaps between numbers and a field that is not a number; the small routines of the
// search window; the three strongest measured lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "CardWriter.h"
#include "common/CommonState.h"
#include "refdb/ReferenceCards.h"
#include "state/DistributionState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/RefdbState.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

class CardLookup : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Drive_Pdf.clear();
    Path_Pdf = TempDir();
  }
  // Cards of 1..3 records with the given numbers, in file order.
  void Write(const std::vector<std::string>& numbers) {
    std::vector<std::string> records;
    firstOf.clear();
    std::mt19937 random(7);
    for (const auto& n : numbers) {
      firstOf.emplace(n, int32_t(records.size()) + 1);
      const int count = 1 + int(random() % 3);
      for (int k = 0; k < count; ++k) records.push_back(CardRecord(k == 0 ? "Card " + n : LineGroup(2.5, 100, 1, 1, 1), n, k == 0 ? '6' : 'I'));
    }
    WriteCardFile(Path_Pdf + "Pdf2.dat", records);
  }
  // What a scan from the first record finds: one pass over the file.
  static std::map<std::string, int32_t> Linear(CardFile& file) {
    std::map<std::string, int32_t> first;
    for (int32_t r = 1; r <= file.Records(); ++r) first.emplace(file.Record(r).substr(72, 6), r);
    return first;
  }
  void ExpectAsLinear(const std::vector<std::string>& requests) {
    CardFile file;
    const std::map<std::string, int32_t> linear = Linear(file);
    for (const auto& n : requests) {
      int probes = 0;
      const auto it = linear.find(n);
      EXPECT_EQ(FindCardRecord(file, n, &probes), it == linear.end() ? 0 : it->second) << n;
      EXPECT_LE(probes, file.Records()) << n;
    }
  }
  std::map<std::string, int32_t> firstOf;
};

std::string Six(int v) {
  char t[16];
  std::snprintf(t, sizeof t, "%06d", v);
  return t;
}

TEST_F(CardLookup, OneAndTwoCards) {
  Write({"050664"});
  ExpectAsLinear({"050664", "000000", "999999", "050663", "050665"});
  Write({"010000", "020000"});
  ExpectAsLinear({"010000", "020000", "015000", "000001", "020001"});
}

TEST_F(CardLookup, FiftyThousandCardsWithUnevenGaps) {
  std::vector<std::string> numbers;
  std::mt19937 random(11);
  int v = 10;
  for (int i = 0; i < 50000; ++i) {
    v += 1 + int(random() % (i < 25000 ? 3 : 37));  // dense, then sparse
    numbers.push_back(Six(v));
    if (i == 31000) {
      // A field with a blank, which counts as the digit 0.
      v = (v / 10 + 1) * 10;
      numbers.back() = Six(v).substr(0, 5) + " ";
    }
  }
  std::vector<std::string> requests = {numbers.front(), numbers.back(), numbers[1], numbers[49998], numbers[31000],
                                       Six(5), Six(999999), Six(v + 1)};
  for (int i = 0; i < 400; ++i) requests.push_back(numbers[size_t(random() % numbers.size())]);
  for (int i = 0; i < 400; ++i) requests.push_back(Six(10 + int(random() % (v - 10))));  // mostly between cards
  Write(numbers);
  ExpectAsLinear(requests);
  // Outside the first and last card: not found before any probe.
  CardFile file;
  for (const std::string& n : {Six(5), Six(999999)}) {
    int probes = -1;
    EXPECT_EQ(FindCardRecord(file, n, &probes), 0);
    EXPECT_EQ(probes, 0);
  }
}

// A copy of the database that is not sorted by number: every card is found, at its first
// record, and a number it does not hold is not.
TEST_F(CardLookup, AFileNotSortedByNumberFindsEveryCard) {
  std::vector<std::string> numbers;
  for (int v = 10000; v < 400000; v += 1237) numbers.push_back(Six(v));
  std::mt19937 random(5);
  std::shuffle(numbers.begin(), numbers.end(), random);
  numbers.insert(numbers.begin() + 100, "271402");
  numbers.push_back("000007");
  std::vector<std::string> requests = numbers;
  for (const char* absent : {"271403", "000001", "999999", "200000"}) requests.push_back(absent);
  Write(numbers);
  ExpectAsLinear(requests);
}

TEST_F(CardLookup, TheWindowsLookupListsTheCard) {
  Write({"010000", "271402", "300000"});
  RequestedCardNumber = "271402";
  std::string name, formula;
  const auto lines = SearchCardNumber(name, formula);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(ResultRecords(1), firstOf["271402"]);
  EXPECT_EQ(name, "Card 271402");
  RequestedCardNumber = "271403";
  ErrorOccurred = false;
  plat.AnswerMsgBox(MsgResult::OK, "The requested Pattern (271403) is not found in the database");
  EXPECT_TRUE(SearchCardNumber(name, formula).empty());
  EXPECT_TRUE(ErrorOccurred);
  ErrorOccurred = false;
}

// The found card read whole: a formula continued into a later record and an "I" record
// without a first spacing are each told once; the later formula record counts.
TEST_F(CardLookup, TheFoundCardIsReadWhole) {
  std::string continued = "Fe2 O3 Si";
  continued.resize(69, ' ');
  continued += "*";
  WriteCardFile(Path_Pdf + "Pdf2.dat", {CardRecord("Name", "010000", '6'), CardRecord(continued, "010000", '7'),
                                        CardRecord("Fe2 O3", "010000", '7'), CardRecord("", "010000", 'I')});
  RequestedCardNumber = "010000";
  plat.AnswerMsgBox(MsgResult::OK, "Continuation of formula occured in record: 2   but non-letter is last");
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected value for d-spacing in Pdf-file:        ");
  std::string name, formula;
  const auto lines = SearchCardNumber(name, formula);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "01-0000 Name: Fe2 O3 : C");
  EXPECT_EQ(plat.messages.size(), 2u);
}

TEST_F(CardLookup, DetailsOfACard) {
  std::string space = "R-3c";
  space.resize(29, ' ');
  space += "5.26  " + std::string(2, ' ') + "5.275 ";
  std::string largest(32, ' ');
  largest += "3.684";
  WriteCardFile(Path_Pdf + "Pdf2.dat",
                {CardRecord("First name", "050664", '6', 'R', 'C'), CardRecord("Hematite", "050664", '6', 'R', 'C'),
                 CardRecord("Fe2 O3", "050664", '7', 'R', 'C'),
                 CardRecord("  5.0356   5.0356  13.7489    90.00   90.00  120.00", "050664", '1', 'R', 'C'),
                 CardRecord(space, "050664", '3', 'R', 'C'), CardRecord(largest, "050664", 'F', 'R', 'C'),
                 CardRecord("Gold", "050665", '6')});
  ResultRecords.ReDim(1, 2);
  ResultRecords(1) = 1;
  ResultRecords(2) = 7;
  ResultCount = 2;
  CardDetails d;
  ASSERT_TRUE(ShowCardDetails(1, d));
  EXPECT_EQ(d.CompoundName.substr(0, 9), "Hematite ");  // the later name record
  EXPECT_EQ(d.CompoundName.size(), 67u);
  EXPECT_EQ(d.Cell[0], "  5.0356 ");
  EXPECT_EQ(d.Cell[5], "  120.00");
  EXPECT_EQ(d.SG, "R-3c    ");
  EXPECT_EQ(d.DensityMeas, "5.26  ");
  EXPECT_EQ(d.DensityCalc, "5.275 ");
  EXPECT_EQ(d.Measuredd_Max, "3.684");
  EXPECT_EQ(d.Quality, "C");
  EXPECT_EQ(d.Number, "050664");
  EXPECT_TRUE(d.Pearson.empty());  // no "A" record
  EXPECT_EQ(CardLastRecord, 6);
  ASSERT_TRUE(ShowCardDetails(2, d));  // the last card ends the file
  EXPECT_EQ(CardLastRecord, 7);
  std::filesystem::remove(Path_Pdf + "Pdf2.dat");
  plat.AnswerMsgBox(MsgResult::OK, "Pdf2.dat");
  EXPECT_FALSE(ShowCardDetails(1, d));
}

TEST(CardNumbers, ConvStr6ToLong) {
  EXPECT_EQ(ConvStr6ToLong("012345"), 12345);
  EXPECT_EQ(ConvStr6ToLong("01 3A5"), 10305);
  EXPECT_EQ(ConvStr6ToLong("999999"), 999999);
}

TEST(CardNumbers, OrderByFirstArray) {
  std::vector<float> keys = {0, 1, 3, 2}, values = {0, 10, 20, 30};
  OrderByFirstArray(keys, values, 3);
  EXPECT_EQ(keys, (std::vector<float>{0, 3, 2, 1}));
  EXPECT_EQ(values, (std::vector<float>{0, 20, 30, 10}));
}

class StrongestLines : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    NetExistFlag = true;
    CurrentPictureInfo.ExperimentalInfo.Llambda = 25.4;
    CurrentPictureInfo.ScannerResolution = 254;
  }
  void TearDown() override {
    NetExistFlag = false;
    IdentifiedPeakCount = 0;
    PeakMaxIntensity = 0;
    CurrentPictureInfo = PictureInfo{};
    ScriptedTest::TearDown();
  }
  // Peaks at d (Angstrom) with heights, in position order.
  static void Peaks(std::vector<std::pair<double, double>> peaks) {
    IdentifiedPeakCount = int16_t(peaks.size());
    PeakMaxIntensity = 0;
    for (size_t k = 1; k <= peaks.size(); ++k) {
      // L / (r / R x 25.4) = d  ->  r = L / d x R / 25.4
      PeakTable(3 * long(k) - 1) = 25.4 / peaks[k - 1].first * 254 / 25.4;
      PeakHeights(3 * long(k) - 1) = peaks[k - 1].second;
      PeakMaxIntensity = std::max(PeakMaxIntensity, peaks[k - 1].second);
    }
  }
};

TEST_F(StrongestLines, StrongestFirst) {
  Peaks({{3.0, 100}, {2.0, 200}, {1.5, 160}});
  std::array<std::string, 3> d, i;
  ASSERT_TRUE(ThreeStrongestLines(3, d, i));
  EXPECT_EQ(d, (std::array<std::string, 3>{"2.000", "1.500", "3.000"}));
  EXPECT_EQ(i, (std::array<std::string, 3>{"100.", "80.", "50."}));
  Peaks({{3.0, 80}, {2.0, 80}});
  ASSERT_TRUE(ThreeStrongestLines(3, d, i));
  EXPECT_EQ(d, (std::array<std::string, 3>{"2.000", "3.000", "0.000"}));  // the later of equal peaks first
  EXPECT_EQ(i[2], "0.");
  EXPECT_FALSE(ThreeStrongestLines(2, d, i));
}

TEST_F(StrongestLines, ZerosLeaveTheCaptions) {
  std::array<std::string, 3> d, i;
  Peaks({{3.0, 50}, {2.0, 200}, {1.5, 160}});
  CurrentPictureInfo.ScannerResolution = 0;
  EXPECT_FALSE(ThreeStrongestLines(3, d, i));
  CurrentPictureInfo.ScannerResolution = 254;
  PeakMaxIntensity = 0;
  EXPECT_FALSE(ThreeStrongestLines(3, d, i));
  Peaks({{3.0, 50}, {2.0, 200}, {1.5, 160}});
  PeakTable(2) = 0;
  EXPECT_FALSE(ThreeStrongestLines(3, d, i));
  EXPECT_TRUE(d[0].empty());
}

}  // namespace
}  // namespace qv::test
