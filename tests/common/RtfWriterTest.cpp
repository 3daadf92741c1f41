// Rich text of the result documents: what we write, word processors and we read back.
#include <gtest/gtest.h>

#include "common/RtfWriter.h"
#include "common/RuntimeError.h"

namespace qv {
namespace {

TEST(RtfWriter, TextComesBackUnchanged) {
  const char* cases[] = {
      "",
      "one line",
      "two\nlines\n",
      "no final line end\nhere",
      "\n\nblank lines first",
      "braces {x} and back\\slash \\par stays text",
      "tab\tseparated\tcolumns",
      "  leading blanks and trailing blanks  ",
      "Å 1/nm, ±0.5°, α β γ, € and ∞",
      "astral: \xF0\x9F\x94\xAC microscope",
  };
  for (const char* text : cases) EXPECT_EQ(TextFromRtf(RtfFromText(text)), text) << text;
}

TEST(RtfWriter, WindowsLineEndsBecomeParagraphs) {
  EXPECT_EQ(TextFromRtf(RtfFromText("a\r\nb\r\n")), "a\nb\n");
}

TEST(RtfWriter, OutputIsPlainAsciiRtf) {
  const std::string rtf = RtfFromText("d = 2.0 Å {hkl}\\");
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(rtf.find("\\u197?"), std::string::npos);  // Å as a UTF-16 unit with its fallback
  EXPECT_NE(rtf.find("\\{hkl\\}\\\\"), std::string::npos);
  for (unsigned char c : rtf) EXPECT_LT(c, 0x80);
  // Braces balance, so a word processor sees one document group.
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') { ++i; continue; }
    if (rtf[i] == '{') ++depth;
    if (rtf[i] == '}') --depth;
    EXPECT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
}

TEST(RtfWriter, ReadsWhatWordProcessorsWrite) {
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator Some Writer 1.0;}"
      "{\\stylesheet{\\s0 Normal;}}\\viewkind4\\uc1\\pard\\f0\\fs20 Caf\\'e9 \\b bold\\b0  text\\par\r\n"
      "Euro \\u8364\\'80 and \\uc2\\u8734 xx done\\line next\\tab col\\par\r\n}";
  EXPECT_EQ(TextFromRtf(rtf), "Café bold text\nEuro € and ∞ done\nnext\tcol\n");
}

TEST(RtfWriter, RefusesWhatIsNotRichText) {
  EXPECT_FALSE(LooksLikeRtf("plain text"));
  EXPECT_TRUE(LooksLikeRtf("  {\\rtf1 x}"));
  try {
    TextFromRtf("plain text");
    FAIL() << "no error raised";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), ErrTypeMismatch);
  }
}

TEST(RtfWriter, TruncatedFileGivesWhatWasThere) {
  const std::string rtf = RtfFromText("first\nsecond\n");
  EXPECT_EQ(TextFromRtf(rtf.substr(0, rtf.find("second") + 3)), "first\nsec");
}

}  // namespace
}  // namespace qv
