#include <gtest/gtest.h>

#include <string>

#include "common/CommonState.h"
#include "common/FileNames.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::ScriptedTest;

struct Parts {
  std::string drive, path, name, ext, cls;
};

Parts Parse(const std::string& full) {
  Parts p{"old", "old", "old", "old", "old"};
  ParseName(full, p.drive, p.path, p.name, p.ext, p.cls);
  return p;
}

class FileNames : public ScriptedTest {};

TEST_F(FileNames, ParseNameSplitsAndClassifies) {
  struct Case {
    const char* full;
    Parts expected;
  } cases[] = {
      // Names of this platform.
      {"/home/ana/QuorvaneData/Distributions/run1.dat", {"", "/home/ana/QuorvaneData/Distributions/", "run1", ".dat", "NormalExt"}},
      {"/home/ana/data/run1", {"", "/home/ana/data/", "run1", "", "NoExtension"}},
      {"/home/ana/data/run.1.dat", {"", "/home/ana/data/", "run.1", ".dat", "MultipleDots"}},
      {"/home/ana/data/run1.tiff", {"", "/home/ana/data/", "run1.tiff", "", "MultipleDots"}},
      {"/home/ana/data.old/run1.dat", {"", "/home/ana/data.old/", "run1", ".dat", "NormalExt"}},
      {"/home/ana/data/", {"", "/home/ana/data/", "", "", "NoExtension"}},
      {"/home/ana/b.tf", {"", "/home/ana/", "b.tf", "", "MultipleDots"}},
      // Names from older project files.
      {"C:\\data\\Distributions\\run1.dat", {"C:", "\\data\\Distributions\\", "run1", ".dat", "NormalExt"}},
      {"C:\\data\\run1", {"C:", "\\data\\", "run1", "", "NoExtension"}},
      {"C:\\data\\run.1.dat", {"C:", "\\data\\", "run.1", ".dat", "MultipleDots"}},
      {"C:\\data\\run1.tiff", {"C:", "\\data\\", "run1.tiff", "", "MultipleDots"}},
      {"C:\\data.old\\run1.dat", {"C:", "\\data.old\\", "run1", ".dat", "NormalExt"}},
      {"\\\\server\\share\\run1.dat", {"\\\\", "server\\share\\", "run1", ".dat", "NormalExt"}},
      {"C:\\data\\", {"C:", "\\data\\", "", "", "NoExtension"}},
      // No separator: the whole head is the name, the path is empty (never left stale).
      {"run1.dat", {"", "", "run1", ".dat", "NormalExt"}},
      // A dot four characters from the end inside a folder name is no extension.
      {"/a/.b/c", {"", "/a/.b/", "c", "", "NoExtension"}},
  };
  for (const auto& c : cases) {
    const Parts p = Parse(c.full);
    EXPECT_EQ(p.drive, c.expected.drive) << c.full;
    EXPECT_EQ(p.path, c.expected.path) << c.full;
    EXPECT_EQ(p.name, c.expected.name) << c.full;
    EXPECT_EQ(p.ext, c.expected.ext) << c.full;
    EXPECT_EQ(p.cls, c.expected.cls) << c.full;
    if (std::string(c.full).find_first_of("/\\") != std::string::npos) {
      EXPECT_EQ(p.drive + p.path + p.name + p.ext, c.full) << "parts do not rebuild the name";
    }
  }
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(FileNames, DeepFoldersGoIntoThePathNotTheName) {
  std::string full;
  for (int i = 1; i <= 20; ++i) full += "/f" + std::to_string(i);
  full += "/run1.dat";
  const Parts p = Parse(full);
  EXPECT_EQ(p.name, "run1");
  EXPECT_EQ(p.cls, "NormalExt");
  EXPECT_EQ(p.path + p.name + p.ext, full);
}

TEST_F(FileNames, ShortNameIsReportedAndClearsEveryPart) {
  InformDeveloperText = " Inform Program Developer!";
  for (const char* full : {"", "a.b"}) {
    plat.AnswerMsgBox(MsgResult::OK, "Error in ParseName: 5 : Invalid procedure call or argument Inform Program Developer!");
    const Parts p = Parse(full);
    EXPECT_EQ(p.drive + p.path + p.name + p.ext, "") << full;
    EXPECT_EQ(p.cls, "NoExtension");
  }
  InformDeveloperText.clear();
}

TEST_F(FileNames, CharacterTableHoldsSeventyCharactersOnce) {
  InitCharacters();
  InitCharacters();
  ASSERT_EQ(NValidCharacters, 70);
  EXPECT_EQ(ValidCharacters.UBound(), 70);
  EXPECT_EQ(ValidCharacters(1), "A");
  EXPECT_EQ(ValidCharacters(3), "\xC3\x81");   // Á
  EXPECT_EQ(ValidCharacters(14), "\xC3\xA9");  // é
  EXPECT_EQ(ValidCharacters(15), "F");
  EXPECT_EQ(ValidCharacters(56), "z");
  EXPECT_EQ(ValidCharacters(57), "1");
  EXPECT_EQ(ValidCharacters(66), "0");
  EXPECT_EQ(ValidCharacters(70), "~");
}

TEST_F(FileNames, FreeTextBecomesAFileNamePart) {
  InitCharacters();
  struct Case {
    const char* text;
    const char* replaced;
    const char* single;
  } cases[] = {
      {"Fe 3%C (as cast)", "Fe_3_C__as_cast_", "Fe_3_C_as_cast_"},
      {"caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9"},  // é is allowed
      {"Gl\xC3\xBChen", "Gl_hen", "Gl_hen"},          // ü is one character, one underscore
      {"a~b-c.d_e", "a~b-c.d_e", "a~b-c.d_e"},
      {"x___y", "x___y", "x_y"},
  };
  for (const auto& c : cases) {
    std::string s = c.text;
    ReplaceInvalidWithUnderscore(s);
    EXPECT_EQ(s, c.replaced) << c.text;
    ReplaceMultipleUnderscoreWithSingleUnderscore(s);
    EXPECT_EQ(s, c.single) << c.text;
  }
}

// A name built from a title keeps no dot for the one-dot rule of the save dialogs to refuse.
TEST_F(FileNames, BareNamesLoseTheirDots) {
  const std::pair<const char*, const char*> cases[] = {
      {"S_Gross_Times_2.5", "S_Gross_Times_2p5"},
      {"a.b", "a_b"},
      {"v1.2.3", "v1p2p3"},
      {".hidden.", "_hidden_"},
      {"../up/x", "___up_x"},
      {"plain", "plain"},
  };
  for (const auto& [text, bare] : cases) {
    EXPECT_EQ(BareNameWithoutDots(text), bare) << text;
    std::string drive, path, name, ext, kind;
    ParseName("/d/" + BareNameWithoutDots(text) + ".dat", drive, path, name, ext, kind);
    EXPECT_EQ(kind, kNormalExt) << text;
  }
}

TEST_F(FileNames, EmptyTableTurnsEveryCharacterIntoAnUnderscore) {
  ValidCharacters.Erase();
  NValidCharacters = 0;
  std::string s = "Ab1";
  ReplaceInvalidWithUnderscore(s);
  EXPECT_EQ(s, "___");
  InitCharacters();
}

}  // namespace
}  // namespace qv
