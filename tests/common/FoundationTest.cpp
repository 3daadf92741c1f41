#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/LargeBlocks.h"
#include "common/LongOperation.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "common/TextCodec.h"
#include "common/VbArray.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::ScriptedTest;

TEST(Convert, RoundsHalfToEvenAndOverflows) {
  struct Case { double x; int expected; } cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {32767.4, 32767}, {-32768.0, -32768}};
  for (auto c : cases) EXPECT_EQ(CInt(c.x), c.expected) << c.x;
  EXPECT_EQ(CLng(2147483647.0), 2147483647);
  EXPECT_EQ(CLng(4.5), 4);
  for (double bad : {32767.5, -32768.6, 1e10, double(NAN)}) {
    try {
      CInt(bad);
      ADD_FAILURE() << "no overflow for " << bad;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), 6);
      EXPECT_EQ(e.Description(), "Overflow");
    }
  }
  EXPECT_THROW(CLng(2147483647.5), RuntimeError);
  EXPECT_THROW(CSng(1e300), RuntimeError);
}

TEST(NumberText, GeneralForm) {
  struct Case { double x; const char* text; } cases[] = {
      {0, "0"}, {1, "1"}, {-2.5, "-2.5"}, {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"},
      {123456789012345.0, "123456789012345"}, {1e15, "1E+15"}, {0.0001, "0.0001"}, {0.00001, "1E-05"},
      {1.5e-5, "1.5E-05"}, {-2.25e20, "-2.25E+20"}, {0.1 + 0.2, "0.3"}, {100, "100"}};
  for (auto c : cases) EXPECT_EQ(NumText(c.x), c.text) << c.x;
  EXPECT_EQ(NumText(0.1f), "0.1");
  EXPECT_EQ(NumText(1234567.0f), "1234567");
  EXPECT_EQ(NumText(12345678.0f), "1.234568E+07");
  EXPECT_EQ(StrText(2.5), " 2.5");
  EXPECT_EQ(StrText(-2.5), "-2.5");
}

TEST(NumberText, FormatPatterns) {
  struct Case { double x; const char* pattern; const char* text; } cases[] = {
      {3.14159, "##0.00", "3.14"}, {0.005, "0.00", "0.01"}, {2.5, "0", "3"}, {-2.5, "0", "-3"},
      {1234.5678, "###0.000", "1234.568"}, {0.25, "#.##", ".25"}, {12345.678, "0.0000E+00", "1.2346E+04"},
      {0.00012345, "0.0000E+00", "1.2345E-04"}, {9.99999, "0.00E+00", "1.00E+01"}, {-0.001, "0.00", "0.00"},
      {0.5, "0%", "50%"}, {7, "00", "07"}, {1.0, "0.0###", "1.0"}};
  for (auto c : cases) EXPECT_EQ(FormatNumber(c.x, c.pattern), c.text) << c.x << " " << c.pattern;
}

TEST(NumberText, ParseAndLeadingNumber) {
  EXPECT_EQ(ParseNumber(" -1.5 "), -1.5);
  EXPECT_EQ(ParseNumber(".5"), 0.5);
  EXPECT_EQ(ParseNumber("2E-3"), 0.002);
  EXPECT_EQ(ParseNumber("+7"), 7);
  EXPECT_FALSE(ParseNumber("1,5"));
  EXPECT_FALSE(ParseNumber("abc"));
  EXPECT_FALSE(ParseNumber(""));
  EXPECT_EQ(LeadingNumber("  12.5kV"), 12.5);
  EXPECT_EQ(LeadingNumber("3e2x"), 300);
  EXPECT_EQ(LeadingNumber("3e"), 3);
  EXPECT_EQ(LeadingNumber("kV"), 0);
}

TEST(TextCodec, KeepsUtf8AndMapsWindows1252) {
  EXPECT_EQ(DecodeText("plain"), "plain");
  EXPECT_EQ(DecodeText("\xC3\xA5ngstr\xC3\xB6m"), "\xC3\xA5ngstr\xC3\xB6m");
  EXPECT_EQ(DecodeText("\xC5ngstr\xF6m"), "\xC3\x85ngstr\xC3\xB6m");
  EXPECT_EQ(DecodeText("\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(DecodeText("\xB5m"), "\xC2\xB5m");
}

TEST(VbArray, BoundsAndPreserve) {
  VbArray<int> a(1, 3);
  a(1) = 10;
  a(3) = 30;
  EXPECT_EQ(a.LBound(), 1);
  EXPECT_EQ(a.UBound(), 3);
  EXPECT_THROW(a(0), RuntimeError);
  EXPECT_THROW(a(4), RuntimeError);
  a.ReDimPreserve(5);
  EXPECT_EQ(a(1), 10);
  EXPECT_EQ(a(3), 30);
  EXPECT_EQ(a(5), 0);
  a.ReDim(0, 2);
  EXPECT_EQ(a(0), 0);
  EXPECT_EQ(a.UBound(), 2);

  VbArray<bool> flags(1, 2);  // Booleans must give references like any element
  bool& f = flags(2);
  f = true;
  EXPECT_TRUE(flags(2));
  EXPECT_FALSE(flags(1));

  VbArray2<float> p(1, 2, 1, 3);  // 2 rows, 3 columns, column by column
  p(2, 1) = 5;
  p(1, 2) = 7;
  EXPECT_EQ(p.Data()[1], 5);
  EXPECT_EQ(p.Data()[2], 7);
  EXPECT_THROW(p(3, 1), RuntimeError);
  p.ReDimPreserve(4);
  EXPECT_EQ(p(1, 2), 7);
  EXPECT_EQ(p.UBound(2), 4);
  // Columns added keeping the contents start at 0, also where the memory held values before.
  p.Fill(9);
  p.ReDimPreserve(1);
  p.ReDimPreserve(3);
  EXPECT_EQ(p(1, 1), 9);
  EXPECT_EQ(p(1, 2), 0);
  EXPECT_EQ(p(2, 3), 0);

  // Arrays of picture size (from large pages where the system has them) behave alike.
  VbArray2<float> big(1, 2048, 1, 1100);
  EXPECT_EQ(big(2048, 1100), 0);
  big(2048, 1100) = 4;
  VbArray2<float> copy = big;
  EXPECT_EQ(copy(2048, 1100), 4);
  big.ReDimForOverwrite(1, 4096, 1, 1100);
  big.ReDim(1, 4096, 1, 1100);
  EXPECT_EQ(big(4096, 1100), 0);
  EXPECT_EQ(copy(1, 1), 0);

  // A picture reader's array takes the new shape and its memory; a ReDim after it still
  // gives zeros.
  p.Fill(3);
  p.ReDimForOverwrite(0, 4, 1, 2);
  EXPECT_EQ(p.Rows(), 5u);
  EXPECT_EQ(p.Cols(), 2u);
  EXPECT_EQ(p.LBound(1), 0);
  EXPECT_THROW(p(5, 1), RuntimeError);
  p(4, 2) = 1;
  p.ReDim(0, 4, 1, 2);
  for (float v : p.Vector()) EXPECT_EQ(v, 0);
  EXPECT_THROW(p.ReDimForOverwrite(2, 0, 1, 1), RuntimeError);
}

// A large block given back serves the next request of its size; the kept blocks stay few;
// a picture array built in reused memory still starts at zeros.
TEST(LargeBlocks, GivenBackBlocksServeTheNextOfTheirSize) {
  ReleaseKeptLargeBlocks();
  constexpr size_t kSix = size_t{6} << 20;
  void* a = AllocateLarge(kSix - 100);
  static_cast<char*>(a)[kSix - 101] = 1;
  FreeLarge(a);
  EXPECT_EQ(KeptLargeBytes(), kSix);
  void* other = AllocateLarge(size_t{10} << 20);  // another size takes new memory
  EXPECT_NE(other, a);
  void* again = AllocateLarge(kSix);
  EXPECT_EQ(again, a);
  EXPECT_EQ(KeptLargeBytes(), 0u);
  FreeLarge(other);
  FreeLarge(again);

  std::vector<void*> many;
  for (int i = 0; i < 7; ++i) many.push_back(AllocateLarge(kSix));
  for (void* p : many) FreeLarge(p);
  EXPECT_EQ(KeptLargeBytes(), 4 * kSix);  // the four given back last
  EXPECT_EQ(AllocateLarge(kSix), many[6]);
  FreeLarge(many[6]);

  {
    VbArray2<float> picture(1, 2048, 1, 1024);
    picture.Fill(7);
  }
  VbArray2<float> next(1, 2048, 1, 1024);
  for (float v : next.Vector()) ASSERT_EQ(v, 0);
  ReleaseKeptLargeBlocks();
  EXPECT_EQ(KeptLargeBytes(), 0u);
}

class RecordFileTest : public ScriptedTest {};

TEST_F(RecordFileTest, WritesAndReadsBackEveryItemKind) {
  const std::string path = TempDir() + "rec.dat";
  {
    RecordWriter w(path);
    w.Write("Fe, \"alpha\"", 2.5, true, 7, 0.1f);
    w.Write(false, -1e-7);
    w.PrintLine("a free line");
    w.Commit();
  }
  std::ifstream raw(path, std::ios::binary);
  std::string first;
  std::getline(raw, first);
  EXPECT_EQ(first, "\"Fe, 'alpha'\",2.5,#TRUE#,7,0.1\r");  // a quote in a text becomes an apostrophe

  RecordReader r(path);
  EXPECT_EQ(r.ReadString(), "Fe, 'alpha'");  // the record reads back whole
  EXPECT_EQ(r.ReadDouble(), 2.5);
  EXPECT_TRUE(r.ReadBool());
  EXPECT_EQ(r.ReadInt16(), 7);
  EXPECT_EQ(r.ReadSingle(), 0.1f);
  EXPECT_FALSE(r.ReadBool());
  EXPECT_EQ(r.ReadDouble(), -1e-7);
  EXPECT_EQ(r.LineInput(), "a free line");
  EXPECT_TRUE(r.Eof());
  try {
    r.ReadDouble();
    ADD_FAILURE();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), 62);
  }
}

TEST_F(RecordFileTest, NumbersSeparatedByBlanksAndBadItems) {
  auto r = RecordReader::FromText("1 1.008\n2,  4.0026\r\nx, 5");
  EXPECT_EQ(r.ReadInt16(), 1);
  EXPECT_FLOAT_EQ(r.ReadSingle(), 1.008f);
  EXPECT_EQ(r.ReadInt16(), 2);
  EXPECT_DOUBLE_EQ(r.ReadDouble(), 4.0026);
  try {
    r.ReadDouble();
    ADD_FAILURE();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), 13);
  }
}

TEST_F(RecordFileTest, UncommittedWriteLeavesOldFileWhole) {
  const std::string path = TempDir() + "keep.dat";
  {
    RecordWriter w(path);
    w.Write("old");
    w.Commit();
  }
  try {
    RecordWriter w(path);
    w.Write("new, half");
    throw RuntimeError(ErrDiskFull);
  } catch (const RuntimeError&) {
  }
  RecordReader r(path);
  EXPECT_EQ(r.ReadString(), "old");
  EXPECT_TRUE(r.Eof());
  EXPECT_FALSE(std::filesystem::exists(path + ".~tmp"));
  EXPECT_THROW(RecordReader(TempDir() + "missing.dat"), RuntimeError);
  EXPECT_THROW(RecordWriter(TempDir() + "no/such/folder/x.dat"), RuntimeError);
}

class MessagesTest : public ScriptedTest {};

TEST_F(MessagesTest, ErrorMessageCarriesSeparatorAndSuffix) {
  InformDeveloperText = " Inform Program Developer!";
  plat.AnswerMsgBox(MsgResult::OK);
  ShowError("LoadThing", ": ", RuntimeError(ErrSubscript));
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0], "Error in LoadThing: 9 : Subscript out of range Inform Program Developer!");
  EXPECT_EQ(ErrorMessageText("Main", ": ", 11, "Division by zero", false), "Error in Main: 11 : Division by zero");
  EXPECT_EQ(ErrorMessageText("X", ". #", 6, "Overflow", false), "Error in X. #6 : Overflow");
  InformDeveloperText.clear();
}

class LongOperationTest : public ScriptedTest {};

TEST_F(LongOperationTest, StatusProgressCancelAndWindowsComeBackAfterError) {
  int disabled = 0;
  int cancelAt = 3;
  plat.onDoEvents = [&] {
    if (plat.doEventsCalls == cancelAt) UserAbort = true;
  };
  long stoppedAt = 0;
  try {
    LongOperation op("Calculating", 100, {[&](bool on) { disabled += on ? -1 : 1; }});
    EXPECT_EQ(plat.statusText, "Calculating ... Please wait ...");
    EXPECT_TRUE(plat.cancelPanelVisible);
    EXPECT_TRUE(plat.progressVisible);
    EXPECT_EQ(disabled, 1);
    for (long i = 1; i <= 100; ++i) {
      // Force a pump every step by making each step slow enough is not needed: the
      // first step always pumps; emulate later pumps through further operations.
      if (op.Step(i)) {
        stoppedAt = i;
        break;
      }
      if (i == 1) plat.DoEvents(), plat.DoEvents();  // a click arrives while working
    }
    throw RuntimeError(ErrOverflow);
  } catch (const RuntimeError&) {
  }
  EXPECT_EQ(stoppedAt, 2);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_FALSE(plat.cancelPanelVisible);
  EXPECT_FALSE(plat.progressVisible);
  EXPECT_EQ(disabled, 0);
}

// A long operation inside another pass, and one ended by an error: the watcher hears the
// outermost begin and end only, and the gate refuses while a pass runs and only then.
TEST_F(LongOperationTest, PassesNestAndEndWithTheirScopes) {
  std::vector<bool> heard;
  SetPassWatcher([&](bool running) { heard.push_back(running); });
  EXPECT_FALSE(RefusedWhilePassRuns());
  try {
    PassScope outer;
    const PassScope copy = outer;
    {
      LongOperation op("Calculating", 10);
      EXPECT_TRUE(PassRunning());
    }
    EXPECT_TRUE(PassRunning());
    plat.AnswerMsgBox(MsgResult::OK, kPassRunningText);
    EXPECT_TRUE(RefusedWhilePassRuns());
    throw RuntimeError(ErrOverflow);
  } catch (const RuntimeError&) {
  }
  EXPECT_FALSE(PassRunning());
  EXPECT_FALSE(RefusedWhilePassRuns());
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_EQ(plat.messages, std::vector<std::string>{kPassRunningText});
  SetPassWatcher(nullptr);
}

}  // namespace
}  // namespace qv
