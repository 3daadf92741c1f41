// The reference card file and the road of one card into a marker, on a small card file
// written by the test: three cards, the last one ending the file.
#include <gtest/gtest.h>

#include <fstream>

#include "common/CommonState.h"
#include "common/PatternGeometry.h"
#include "phases/MarkerList.h"
#include "phases/MarkerSet.h"
#include "refdb/ReferenceCards.h"
#include "state/ChartState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/RefdbState.h"
#include "state/ResultDocuments.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

// One record: the data columns 1-71, quality mark, card number, crystal-system letter and
// record type.
std::string Rec(const std::string& data, const std::string& number, char letter, char type, char quality = ' ') {
  std::string r = data;
  r.resize(71, ' ');
  return r + quality + number + letter + type;
}

// One line group of an "I" record (23 columns): d (7), intensity (3), blank, h k l (3 each), 3 blanks.
std::string Group(const std::string& d, const std::string& i, const std::string& h, const std::string& k,
                  const std::string& l) {
  auto pad = [](std::string s, size_t n) {
    s.insert(0, n - s.size(), ' ');
    return s;
  };
  return pad(d, 7) + pad(i, 3) + " " + pad(h, 3) + pad(k, 3) + pad(l, 3) + "   ";
}

class ReferenceCards : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Drive_Pdf.clear();
    Path_Pdf = TempDir();
    const std::string blank(23, ' ');
    WriteCards({
        Rec("Silicon", "271402", 'C', '6'),
        Rec("Si", "271402", 'C', '7'),
        Rec("   5.4309   5.4309   5.4309   90.000  90.000  90.000", "271402", 'C', '1'),
        Rec("whatever", "271402", 'C', '9'),
        Rec(Group("3.1355", "100", "1", "1", "1") + Group("1.9201", "55", "2", "2", "0") + blank, "271402", 'C', 'I'),
        Rec(Group("1.6375", "30", "3", "1", "1"), "271402", 'C', 'I'),
        Rec("Gold", "040784", 'C', '6'),
        Rec("Au", "040784", 'C', '7'),
        Rec(Group("", "", "", "", "") + Group("2.355", "100", "1", "1", "1"), "040784", 'C', 'I'),
        Rec("Zinc oxide", "361451", 'H', '6'),
        Rec("Zn O", "361451", 'H', '7'),
    });
    CurrentPictureInfo.ExperimentalInfo.LambdaA = 0.02508;
    CurrentPictureInfo.ExperimentalInfo.Llambda = 25.08;
    CurrentPictureInfo.ScannerResolution = 254;
    PrintMarkerToDocumentFlag = false;
    MarkerSource = "Pdf";
    Clear();
  }
  void TearDown() override {
    Clear();
    NDocuments = 0;  // the reports were memory documents of this test
    CurrentPictureInfo = PictureInfo{};
    ScriptedTest::TearDown();
  }
  static void Clear() {
    for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{};
    NMarkers = 0;
    UserAbort = false;
  }
  void WriteCards(const std::vector<std::string>& records) {
    std::ofstream out(Path_Pdf + "Pdf2.dat", std::ios::binary);
    for (const std::string& r : records) out << r;
  }
  // A free slot for the card of result line `line` (1..).
  static void Slot(int32_t firstRecord) {
    ++NMarkers;
    Markers(NMarkers) = MarkerRecord{};
    ResultRecords.ReDim(1, 1);
    ResultRecords(1) = firstRecord;
    ResultCount = 1;
  }
};

TEST_F(ReferenceCards, FieldNumbers) {
  const std::pair<const char*, double> cases[] = {
      {" 3.1355", 3.1355}, {"       ", 0}, {"1 00", 100}, {"-2.5E1x", -25}, {".5", 0.5}, {"abc", 0},
      {"1.5E", 1.5},       {"+7", 7},     {"12.5.3", 12.5}};
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(CardFieldNumber(text), value) << text;
}

TEST_F(ReferenceCards, ACardBecomesANamedMarkerWithItsLines) {
  Slot(1);
  ReadCardToMarker(1);
  EXPECT_FALSE(UserAbort);
  EXPECT_EQ(CardFirstRecord, 1);
  EXPECT_EQ(CardLastRecord, 6);
  EXPECT_EQ(CardNumber, "271402");
  const MarkerRecord& m = Markers(1);
  EXPECT_EQ(m.Name, "Si_C_Pdf27-1402");
  EXPECT_EQ(MarkerProperties(1).Legend, "Si_C_Pdf27-1402");
  ASSERT_EQ(m.DIndexMax, 3);
  const double d[] = {3.1355, 1.9201, 1.6375}, intensity[] = {100, 55, 30};
  for (long i = 1; i <= 3; ++i) {
    EXPECT_NEAR(m.d(i), d[i - 1], 1e-6) << i;
    EXPECT_EQ(m.Intensity(i), intensity[i - 1]) << i;
    EXPECT_NEAR(m.Q1pernm(i) * m.d(i), 62.8318530717958, 1e-9);
    EXPECT_NEAR(m.Position(i), RpixelfromQ1pernm(62.8318530717958 / d[i - 1], 25.08, 254, 0.02508), 1e-4);
  }
  EXPECT_EQ(m.Label(1), "(  1   1   1) : Si");
  EXPECT_EQ(m.Label(2), "(  2   2   0) : Si");
  EXPECT_EQ(m.MaxLineIntensity, 100);

  // The same card again is refused as a duplicate.
  Slot(1);
  ReadCardToMarker(1);
  EXPECT_TRUE(UserAbort);
}

TEST_F(ReferenceCards, ABlankFirstGroupIsReportedAndTheLastCardEndsTheFile) {
  Slot(7);
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected value for d-spacing in Pdf-file: ");
  ReadCardToMarker(1);
  EXPECT_EQ(Markers(1).DIndexMax, 1);
  EXPECT_EQ(Markers(1).Name, "Au_C_Pdf04-0784");
  EXPECT_EQ(Markers(1).Label(1), "(  1   1   1) : Au");

  // The last card stops at the end of the file; a card without lines is still named.
  Clear();
  Slot(10);
  ReadCardToMarker(1);
  EXPECT_EQ(CardLastRecord, 11);
  EXPECT_EQ(PdfRecordCount, 11);
  EXPECT_EQ(Markers(1).DIndexMax, 0);
  EXPECT_EQ(Markers(1).Name, "Zn O_H_Pdf36-1451");  // the formula, shorter than the name
}

TEST_F(ReferenceCards, ACardLongerThanAMarkerStopsAtTheMarkersLineLimit) {
  // Past 32,767 lines a 16-bit counter would wrap; the marker stops at its own limit.
  const struct {
    int records;  // "I" records of three lines each
    int16_t lines;
    bool message;
  } cases[] = {{2286, 6858, false}, {2287, 6860, true}, {11000, 6860, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    std::vector<std::string> card = {Rec("Long", "999999", 'C', '6'), Rec("Lg", "999999", 'C', '7')};
    for (int r = 0; r < c.records; ++r)
      card.push_back(Rec(Group("9.9", "10", "1", "0", "0") + Group("8.8", "20", "1", "1", "0") +
                             Group("7.7", "30", "1", "1", "1"),
                         "999999", 'C', 'I'));
    WriteCards(card);
    Clear();
    Slot(1);
    if (c.message) plat.AnswerMsgBox(MsgResult::OK, "More than 6860 lines; excess is neglected");
    ReadCardToMarker(1);
    EXPECT_FALSE(UserAbort);
    EXPECT_EQ(Markers(1).DIndexMax, c.lines);
    EXPECT_EQ(Markers(1).Name, "Lg_C_Pdf99-9999");
    EXPECT_NEAR(Markers(1).d(c.lines), c.lines % 3 == 0 ? 7.7 : 8.8, 1e-6);
  }
}

TEST_F(ReferenceCards, AMissingCardFileIsRefusedWithAMessage) {
  Path_Pdf = TempDir() + "elsewhere/";
  plat.AnswerMsgBox(MsgResult::OK, "Error in Opening Database " + Path_Pdf + "Pdf2.dat  Error number: 53 : File not found");
  RequestedCardNumber = "040784";
  std::string name, formula;
  EXPECT_TRUE(SearchCardNumber(name, formula).empty());
  ErrorOccurred = false;
  // Moved after the search: the card is refused, the slot stays free.
  Slot(7);
  plat.AnswerMsgBox(MsgResult::OK, "The card could not be read from");
  ReadCardToMarker(1);
  EXPECT_TRUE(UserAbort);
  EXPECT_EQ(Markers(1).DIndexMax, 0);
}

TEST_F(ReferenceCards, TheReportOfACard) {
  PrintMarkerToDocumentFlag = true;
  Slot(1);
  ReadCardToMarker(1);
  ASSERT_GE(NDocuments, 1);
  const std::string text = DocumentWindows().Text(NDocuments);
  EXPECT_NE(text.find("\r\nCard: 27-1402"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n  CompoundName : Silicon "), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n  Cell parameters : a=   5.4309  b="), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n(  1   1   1) : Si  d=3.1355 I=100"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n(  2   2   0) : Si  d=1.9201 : 55"), std::string::npos) << text;
  PrintMarkerToDocumentFlag = false;
}

TEST_F(ReferenceCards, TheTenthMarkerStaysWhenTheWindowCloses) {
  auto saved = FillMarkerFromSource;
  InstallReferenceCardSource();
  for (int16_t i = 1; i <= 9; ++i) Markers(i).Name = "m" + std::to_string(i);
  NMarkers = 9;
  ResultRecords.ReDim(1, 1);
  ResultRecords(1) = 1;
  ShowReferenceWindowModal = [this] {
    // The tenth card fills the last slot; a further read and the quit change nothing.
    plat.AnswerMsgBox(MsgResult::OK, "Maximum number of phases is 10");
    EXPECT_TRUE(ReadToMarker({0}, nullptr));
    plat.AnswerMsgBox(MsgResult::OK, "Maximum number of phases is 10");
    EXPECT_TRUE(ReadToMarker({0}, nullptr));
    UserAbort = true;
  };
  MarkerAddPdf();
  EXPECT_EQ(NMarkers, 10);
  EXPECT_EQ(Markers(10).Name, "Si_C_Pdf27-1402");
  EXPECT_EQ(Markers(9).Name, "m9");
  ShowReferenceWindowModal = nullptr;
  FillMarkerFromSource = saved;
}

}  // namespace
}  // namespace qv::test
