// The per-element index files: the symbol reading of formulas, the files built from a small
// card file byte for byte, the old set kept when a build does not finish, and damaged files
// refused.
#include <gemmi/elem.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "CardWriter.h"
#include "common/CommonState.h"
#include "options/Settings.h"
#include "refdb/IndexFiles.h"
#include "refdb/ReferenceCards.h"
#include "state/OptionsState.h"
#include "state/RefdbState.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class IndexFiles : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Drive_Pdf.clear();
    Path_Pdf = TempDir();
    Drive_PdfIndex = Path_Pdf;
    Path_PdfIndex = "index/";
    std::filesystem::create_directory(Path_Pdf + "index");
  }
  void TearDown() override {
    RefdbHooks = {};
    ScriptedTest::TearDown();
  }
  void Cards(const std::vector<std::string>& records) { WriteCardFile(Path_Pdf + "Pdf2.dat", records); }
  void Build() {
    plat.AnswerMsgBox(MsgResult::OK, "Index generation completed");
    ASSERT_TRUE(BuildPdfIndexFiles());
  }
  // An index built from one card, then the card file gone from the database folder and another
  // of two cards standing in its subfolder "elsewhere/": the index file of the names as built,
  // the database folder in use and that subfolder.
  struct MovedCardFile {
    std::string old, folder, elsewhere;
  };
  MovedCardFile IndexBuiltThenCardFileMoved() {
    Cards({CardRecord("Fe2 O3", "000001", '7')});
    Build();
    MovedCardFile m{Bytes(IndexFileName(8)), Drive_Pdf + Path_Pdf, Path_Pdf + "elsewhere/"};
    std::filesystem::create_directory(m.elsewhere);
    std::filesystem::remove(Path_Pdf + "Pdf2.dat");
    WriteCardFile(m.elsewhere + "Pdf2.dat", {CardRecord("Si O2", "000001", '7'), CardRecord("Si", "000002", '7')});
    return m;
  }
};

TEST(ElementSymbols, TheTableIsThePeriodicTable) {
  for (int z = 1; z <= 103; ++z) {
    const std::string symbol = gemmi::element_name(static_cast<gemmi::El>(z));
    EXPECT_EQ(ElementSymbol(z), symbol) << z;
    EXPECT_EQ(ElementNumberFromSymbol(symbol + "2", 1, 67), z) << symbol;
  }
}

TEST(ElementSymbols, WordsOfAFormula) {
  struct Case {
    const char* formula;
    std::vector<int16_t> elements;
  } cases[] = {
      {"Fe2 O3", {26, 8}},        {"Ca C O3", {20, 6, 8}}, {"H2 O", {1, 8}},     {"D2 O", {1, 8}},
      {"H D O", {1, 8}},          {"CO", {}},              {"fe", {}},           {"(Al", {}},
      {"2H", {}},                 {"   Si O2", {14, 8}},   {"O2 O3 O", {8}},     {"Al2 ( S O4 )3", {13, 16, 8}},
  };
  for (const Case& c : cases) EXPECT_EQ(FormulaElements(c.formula), c.elements) << c.formula;
  EXPECT_EQ(NextWordStart("Fe2 O3", 1, 67), 5);
  EXPECT_EQ(NextWordStart("Fe2", 1, 67), 69);
  EXPECT_EQ(NextWordStart("Fe2", 70, 67), 71);
  EXPECT_TRUE(IsLetter("a"));
  EXPECT_FALSE(IsLetter("("));
}

TEST_F(IndexFiles, BuiltByteForByte) {
  Cards({
      CardRecord("Hematite", "000001", '6'), CardRecord("Fe2 O3", "000001", '7'),  // records 1-2
      CardRecord("Calcite", "000002", '6'), CardRecord("Ca C O3", "000002", '7'),  // 3-4
      CardRecord("Ca C O3", "000002", '7'),                                         // 5: a second formula record
      CardRecord("CO", "000003", '7'), CardRecord("fe (Al 2H", "000003", '7'),      // 6-7: nothing
      CardRecord("H2 O", "000004", '7'), CardRecord("D2 O", "000005", '7'),         // 8, 9
      CardRecord("Water", "000006", '6'), CardRecord("H D O", "000006", '7'),       // 10-11: one H entry
  });
  Build();
  const std::string folder = Drive_PdfIndex + Path_PdfIndex;
  EXPECT_EQ(Bytes(folder + "QV026.ind"), Ints({2, 2, 1, 2}));
  EXPECT_EQ(Bytes(folder + "QV020.ind"), Ints({3, 3, 3, 5, 3, 5}));
  EXPECT_EQ(Bytes(folder + "QV006.ind"), Ints({3, 3, 3, 5, 3, 5}));
  EXPECT_EQ(Bytes(folder + "QV008.ind"), Ints({7, 7, 1, 2, 3, 5, 3, 5, 8, 8, 9, 9, 10, 11}));
  EXPECT_EQ(Bytes(folder + "QV001.ind"), Ints({4, 4, 8, 8, 9, 9, 10, 11}));
  EXPECT_EQ(Bytes(folder + "QV001.ind").size(), 32u);
  EXPECT_EQ(Bytes(folder + "QV027.ind"), Ints({1, 1}));  // "CO" is no cobalt
  EXPECT_EQ(Bytes(folder + "QV013.ind"), Ints({1, 1}));
  for (int z : {104, 105}) EXPECT_EQ(Bytes(IndexFileName(z)), Ints({1, 1}));
  EXPECT_FALSE(std::filesystem::exists(folder + "QV008.ind.new"));
  EXPECT_TRUE(PdfIndexFilesExist());
}

TEST_F(IndexFiles, AnEmptyCardFileGivesHeadersOnly) {
  Cards({});
  Build();
  for (int z = 1; z <= 105; ++z) ASSERT_EQ(Bytes(IndexFileName(z)), Ints({1, 1})) << z;
}

// The card file missing, the user pointing at one in another folder whose records hold line
// ends: refused by name, the old set kept and the database folder of the settings where it
// was, as at the dialog's Cancel; it moved to the refused file's folder.
TEST_F(IndexFiles, ACardFileRefusedLeavesTheDatabaseFolder) {
  Cards({CardRecord("Fe2 O3", "000001", '7')});
  Build();
  const std::string old = Bytes(IndexFileName(8));
  const std::string folder = Drive_Pdf + Path_Pdf, elsewhere = Path_Pdf + "elsewhere/";
  std::filesystem::create_directory(elsewhere);
  std::filesystem::remove(Path_Pdf + "Pdf2.dat");
  {
    std::ofstream out(elsewhere + "Pdf2.dat", std::ios::binary);
    out << CardRecord("Si", "000001", '7') << "\r\n" << CardRecord("Si", "000002", '7') << "\r\n";
  }
  plat.AnswerMsgBox(MsgResult::OK, "You do not seem to have a legal copy");
  plat.AnswerFile(elsewhere + "Pdf2.dat", 1, "Open Pdf2 database");
  plat.AnswerMsgBox(MsgResult::OK, elsewhere + "Pdf2.dat");
  EXPECT_FALSE(BuildPdfIndexFiles());
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(Bytes(IndexFileName(8)), old);
  EXPECT_EQ(Drive_Pdf + Path_Pdf, folder);
}

// A card file located in another folder and taken, the build then ended before it completes
// (the missing index folder's question cancelled, the build interrupted): the database folder
// of the settings goes back where it was, as at the dialog's Cancel, and the old set stays; it
// stayed at the located file's folder. A build that completes keeps the located folder.
TEST_F(IndexFiles, ABuildThatDoesNotCompleteLeavesTheDatabaseFolder) {
  const auto [old, folder, elsewhere] = IndexBuiltThenCardFileMoved();
  const auto locate = [&] {
    plat.AnswerMsgBox(MsgResult::OK, "You do not seem to have a legal copy");
    plat.AnswerFile(elsewhere + "Pdf2.dat", 1, "Open Pdf2 database");
  };
  struct Ending {
    const char* name;
    std::function<void()> answer;
  };
  const Ending endings[] = {
      {"the index folder's question cancelled",
       [&] {
         Path_PdfIndex = "gone/";
         plat.AnswerMsgBox(MsgResult::Cancel, "seems NOT to exist");
       }},
      {"the build interrupted",
       [&] {
         plat.onDoEvents = [] { UserAbort = true; };
         plat.AnswerMsgBox(MsgResult::Yes, "Are you sure you want to interrupt building the index files");
       }},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    locate();
    e.answer();
    EXPECT_FALSE(BuildPdfIndexFiles());
    plat.onDoEvents = nullptr;
    Path_PdfIndex = "index/";
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(Bytes(IndexFileName(8)), old);
    EXPECT_EQ(Drive_Pdf + Path_Pdf, folder);
  }
  locate();
  Build();
  EXPECT_EQ(Drive_Pdf + Path_Pdf, elsewhere);
  EXPECT_EQ(Bytes(IndexFileName(14)), Ints({3, 3, 1, 1, 2, 2}));
}

// The options window offered for the missing index folder saves every setting by its OK, the
// database folder the card file was located in among them: a build interrupted afterwards
// leaves that folder, which the next start reads, in force; put back, this run worked in
// another folder than the settings saved name. Without the OK the folder goes back.
TEST_F(IndexFiles, ALocatedFolderSavedByTheOptionsOKStaysWhenTheBuildIsInterrupted) {
  const auto [old, folder, elsewhere] = IndexBuiltThenCardFileMoved();
  const auto saved = [] {
    return Plat().GetSetting(kSettingsApp, kSettingsSection, "Drive_Pdf", "") +
           Plat().GetSetting(kSettingsApp, kSettingsSection, "Path_Pdf", "");
  };
  SavePresentValuesAsDefaultIntoRegistry();
  for (const bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed ? "the options' OK" : "the options left without saving");
    plat.AnswerMsgBox(MsgResult::OK, "You do not seem to have a legal copy");
    plat.AnswerFile(elsewhere + "Pdf2.dat", 1, "Open Pdf2 database");
    Path_PdfIndex = "gone/";
    plat.AnswerMsgBox(MsgResult::OK, "seems NOT to exist");
    RefdbHooks.ShowOptionsAndWait = [confirmed] {
      Path_PdfIndex = "index/";  // the index folder corrected in the window
      if (confirmed) SavePresentValuesAsDefaultIntoRegistry();
    };
    plat.onDoEvents = [] { UserAbort = true; };
    plat.AnswerMsgBox(MsgResult::Yes, "Are you sure you want to interrupt building the index files");
    EXPECT_FALSE(BuildPdfIndexFiles());
    plat.onDoEvents = nullptr;
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(Bytes(IndexFileName(8)), old);
    EXPECT_EQ(Drive_Pdf + Path_Pdf, confirmed ? elsewhere : folder);
    EXPECT_EQ(saved(), Drive_Pdf + Path_Pdf);
  }
}

// Every way a build can end before it completes leaves the old set as it was.
TEST_F(IndexFiles, AnUnfinishedBuildKeepsTheOldSet) {
  Cards({CardRecord("Fe2 O3", "000001", '7')});
  Build();
  const std::string old = Bytes(IndexFileName(8));
  Cards({CardRecord("Si O2", "000001", '7'), CardRecord("Si", "000002", '7')});

  // Yes to the interruption question.
  plat.onDoEvents = [] { UserAbort = true; };
  plat.AnswerMsgBox(MsgResult::Yes, "Are you sure you want to interrupt building the index files");
  EXPECT_FALSE(BuildPdfIndexFiles());
  plat.onDoEvents = nullptr;
  EXPECT_EQ(Bytes(IndexFileName(8)), old);

  // The card file missing and its dialog cancelled: no index file is touched.
  std::filesystem::remove(Path_Pdf + "Pdf2.dat");
  plat.AnswerMsgBox(MsgResult::OK, "You do not seem to have a legal copy");
  plat.CancelFile("Open Pdf2 database");
  EXPECT_FALSE(BuildPdfIndexFiles());
  EXPECT_EQ(Bytes(IndexFileName(8)), old);

  // A card file with line ends is refused by name.
  {
    std::ofstream out(Path_Pdf + "Pdf2.dat", std::ios::binary);
    out << CardRecord("Si", "000001", '7') << "\r\n" << CardRecord("Si", "000002", '7') << "\r\n";
  }
  plat.AnswerMsgBox(MsgResult::OK, Path_Pdf + "Pdf2.dat");
  EXPECT_FALSE(BuildPdfIndexFiles());
  EXPECT_EQ(Bytes(IndexFileName(8)), old);

  // A missing index folder offers Cancel.
  Cards({CardRecord("Si", "000001", '7')});
  Path_PdfIndex = "gone/";
  plat.AnswerMsgBox(MsgResult::Cancel, "seems NOT to exist");
  EXPECT_FALSE(BuildPdfIndexFiles());
  // ... or the options window, after which the build goes on.
  RefdbHooks.ShowOptionsAndWait = [] { Path_PdfIndex = "index/"; };
  plat.AnswerMsgBox(MsgResult::OK, "seems NOT to exist");
  Build();
  EXPECT_EQ(Bytes(IndexFileName(14)), Ints({2, 2, 1, 1}));
  EXPECT_EQ(Bytes(IndexFileName(8)), Ints({1, 1}));
}

TEST_F(IndexFiles, DamagedFilesAreRefusedByName) {
  const std::string name = IndexFileName(8);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"length not 8 x header", Ints({3, 3, 1, 1})},
      {"header fields differ", Ints({2, 3, 1, 1})},
      {"entries descend", Ints({3, 3, 5, 5, 4, 4})},
      {"entry outside the card file", Ints({2, 2, 11, 11})},
      {"entry below 1", Ints({2, 2, 0, 0})},
      {"a part record", Ints({2, 2, 1, 1}) + "xy"},
  };
  for (const Case& c : cases) {
    std::ofstream(name, std::ios::binary) << c.bytes;
    IndexFileState state = IndexFileState::Read;
    try {
      ReadIndexFile(8, 10, state);
      ADD_FAILURE() << c.what;
    } catch (const RefdbRefusal& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << c.what;
    }
  }
  std::ofstream(name, std::ios::binary) << Ints({3, 3, 1, 1, 10, 10});
  IndexFileState state = IndexFileState::Missing;
  EXPECT_EQ(ReadIndexFile(8, 10, state), (std::vector<int32_t>{1, 10}));
  EXPECT_EQ(state, IndexFileState::Read);
  std::ofstream(name, std::ios::binary | std::ios::trunc).flush();
  ReadIndexFile(8, 10, state);
  EXPECT_EQ(state, IndexFileState::Empty);
  EXPECT_FALSE(PdfIndexFilesExist());
  std::filesystem::remove(name);
  ReadIndexFile(8, 10, state);
  EXPECT_EQ(state, IndexFileState::Missing);
}

TEST_F(IndexFiles, TheRecordCountIsRoundedDown) {
  std::ofstream(Path_Pdf + "Pdf2.dat", std::ios::binary) << std::string(80 * 3 + 79, 'x');
  EXPECT_EQ(CardFileRecordCount(Path_Pdf + "Pdf2.dat"), 3);
  CardFile file;
  EXPECT_EQ(PdfRecordCount, 3);
  EXPECT_EQ(CardFileRecordCount(Path_Pdf + "none.dat"), 0);
}

}  // namespace
}  // namespace qv::test
