// The search by elements on a few dozen cards: each mode's result against the set that a
// plain test of the formulas gives, the result lines, and the road through the index-files
// dialog when index files are missing or damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "CardWriter.h"
#include "common/CommonState.h"
#include "refdb/ElementSearch.h"
#include "refdb/IndexFiles.h"
#include "refdb/ReferenceCards.h"
#include "state/OptionsState.h"
#include "state/RefdbState.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

struct TestCard {
  std::string number;
  std::vector<std::string> formulas;  // one "7" record each
  std::set<int> elements;             // what the formulas name
};

class ElementSearch : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Drive_Pdf.clear();
    Path_Pdf = TempDir();
    Drive_PdfIndex = Path_Pdf;
    Path_PdfIndex = "index/";
    std::filesystem::create_directory(Path_Pdf + "index");
    // Formulas of oxides, silicates and carbonates; some cards with two formula records,
    // the last card of one record.
    const std::vector<std::pair<std::vector<std::string>, std::set<int>>> formulas = {
        {{"Fe2 O3"}, {26, 8}},           {{"Fe3 O4", "Fe3 O4"}, {26, 8}}, {{"Fe O"}, {26, 8}},
        {{"Fe2 Si O4"}, {26, 14, 8}},     {{"Si O2"}, {14, 8}},             {{"Si"}, {14}},
        {{"Fe"}, {26}},                   {{"O2"}, {8}},                    {{"Ca C O3"}, {20, 6, 8}},
        {{"Ca O"}, {20, 8}},              {{"Mg O"}, {12, 8}},              {{"Mg2 Si O4"}, {12, 14, 8}},
        {{"Na Cl"}, {11, 17}},            {{"Al2 O3"}, {13, 8}},            {{"Al"}, {13}},
        {{"Fe Al2 O4", "Fe Al2 O4"}, {26, 13, 8}}, {{"Ca Fe2 O4"}, {20, 26, 8}}, {{"Fe C O3"}, {26, 6, 8}},
        {{"H2 O"}, {1, 8}},               {{"D2 O"}, {1, 8}},               {{"Fe2 O3"}, {26, 8}},
        {{"Si C"}, {14, 6}},              {{"C"}, {6}},                     {{"Fe O", "Fe O"}, {26, 8}},
        {{"Ni O"}, {28, 8}},              {{"Fe Ni"}, {26, 28}},            {{"Mg Al2 O4"}, {12, 13, 8}},
        {{"Fe3 C"}, {26, 6}},             {{"Cu2 O"}, {29, 8}},             {{"O3"}, {8}},
    };
    std::vector<std::string> records;
    int32_t r = 0;
    for (size_t i = 0; i < formulas.size(); ++i) {
      const std::string number = std::to_string(100000 + 37 * int(i)).substr(0, 6);
      TestCard c{number, formulas[i].first, formulas[i].second};
      const bool last = i + 1 == formulas.size();
      if (!last) {
        records.push_back(CardRecord("Phase " + std::to_string(i), number, '6'));
        ++r;
      }
      firstRecords.push_back(r + 1);
      for (const auto& f : c.formulas) {
        records.push_back(CardRecord(f, number, '7'));
        ++r;
      }
      if (!last) {
        records.push_back(CardRecord(LineGroup(2.5, 100, 1, 1, 1), number, 'I'));
        ++r;
      }
      cards.push_back(c);
    }
    // The first record of each card is its name record, except the last one's.
    for (size_t i = 0; i + 1 < cards.size(); ++i) --firstRecords[i];
    WriteCardFile(Path_Pdf + "Pdf2.dat", records);
    plat.AnswerMsgBox(MsgResult::OK, "Index generation completed");
    EXPECT_TRUE(BuildPdfIndexFiles());
  }
  void TearDown() override {
    RefdbHooks = {};
    AllElementsFlag = true;
    PlusAnythingFlag = false;
    ScriptedTest::TearDown();
  }
  static void Select(std::vector<int16_t> elements) {
    ElementCount = static_cast<int16_t>(elements.size());
    ElementList.ReDim(1, std::max<long>(1, ElementCount));
    for (size_t k = 0; k < elements.size(); ++k) ElementList(long(k) + 1) = elements[k];
  }
  // The plain test of the formulas.
  std::set<int32_t> Expected(const std::set<int>& selected, bool all, bool plus) const {
    std::set<int32_t> found;
    for (size_t i = 0; i < cards.size(); ++i) {
      const auto& e = cards[i].elements;
      const bool hasAll = std::includes(e.begin(), e.end(), selected.begin(), selected.end());
      const bool hasAny = std::any_of(selected.begin(), selected.end(), [&](int z) { return e.count(z) > 0; });
      const bool nothingElse = std::all_of(e.begin(), e.end(), [&](int z) { return selected.count(z) > 0; });
      if ((all ? hasAll : hasAny) && (plus || nothingElse)) found.insert(firstRecords[i]);
    }
    return found;
  }
  static std::set<int32_t> Found() {
    std::set<int32_t> s;
    for (long k = 1; k <= ResultCount; ++k) s.insert(ResultRecords(k));
    return s;
  }

  std::vector<TestCard> cards;
  std::vector<int32_t> firstRecords;
};

TEST_F(ElementSearch, EachModeFindsWhatTheFormulasSay) {
  const std::vector<std::set<int>> selections = {{8}, {26, 8}, {26}, {14, 8}, {6, 8, 20}, {1}, {28, 26}, {13, 12, 8}};
  struct Mode {
    bool all, plus;
  } modes[] = {{true, false}, {true, true}, {false, false}};
  for (const auto& selected : selections)
    for (const Mode& m : modes) {
      AllElementsFlag = m.all;
      PlusAnythingFlag = m.plus;
      Select(std::vector<int16_t>(selected.begin(), selected.end()));
      const std::set<int32_t> expected = Expected(selected, m.all, m.plus);
      if (expected.empty())
        plat.AnswerMsgBox(MsgResult::OK, "No phase was found");
      const std::vector<std::string> lines = SearchIndexFiles();
      EXPECT_EQ(lines.empty() ? std::set<int32_t>{} : Found(), expected)
          << "elements " << *selected.begin() << " all " << m.all << " plus " << m.plus;
      EXPECT_EQ(lines.size(), expected.size());
    }
}

TEST_F(ElementSearch, TheSelectionIsSortedAndTheLinesNameTheCards) {
  Select({8, 26});
  const std::vector<std::string> lines = SearchIndexFiles();
  ASSERT_EQ(ElementCount, 2);
  EXPECT_EQ(ElementList(1), 26);
  EXPECT_EQ(ElementList(2), 8);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "10-0000 Phase 0 : Fe2 O3 : Cubic");
  // The last card of the file, of one record, in the ANY mode.
  AllElementsFlag = false;
  Select({8});
  const std::vector<std::string> any = SearchIndexFiles();
  // (The cards removed by the nothing-else test take the last kept card in their place.)
  EXPECT_EQ(Found(), (std::set<int32_t>{firstRecords[7], PdfRecordCount}));
  EXPECT_NE(std::find(any.begin(), any.end(), "10-1073  : O3 : Cubic"), any.end());
}

TEST_F(ElementSearch, AnElementWithoutCardsLeavesTheSearch) {
  Select({8, 79});
  plat.AnswerMsgBox(MsgResult::OK, "The database does NOT contain phases that include element: Z=79 => we search for the rest.");
  const std::vector<std::string> lines = SearchIndexFiles();
  EXPECT_EQ(ElementCount, 1);
  EXPECT_EQ(Found(), Expected({8}, true, false));
  Select({79, 80});
  plat.AnswerMsgBox(MsgResult::OK, "Z=80");
  plat.AnswerMsgBox(MsgResult::OK, "Z=79");
  plat.AnswerMsgBox(MsgResult::OK, "No phase was found");
  EXPECT_TRUE(SearchIndexFiles().empty());
}

// Missing, empty or damaged index files lead to the dialog: its Cancel ends the search
// (once); after Generate the search runs once more with every selected element.
TEST_F(ElementSearch, MissingIndexFilesLeadToTheDialog) {
  int dialogs = 0;
  std::vector<std::string> problems;  // what each dialog was told
  RefdbHooks.ManageIndexFiles = [&](const std::string& why) {
    problems.push_back(why);
    ++dialogs;
    return IndexFilesChoice::Cancelled;
  };
  std::filesystem::remove(IndexFileName(26));
  Select({8, 26});
  EXPECT_TRUE(SearchIndexFiles().empty());
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(UserAbort);

  std::ofstream(IndexFileName(26), std::ios::binary).flush();  // length 0: taken away
  EXPECT_TRUE(SearchIndexFiles().empty());
  EXPECT_EQ(dialogs, 2);
  EXPECT_FALSE(std::filesystem::exists(IndexFileName(26)));

  RefdbHooks.ManageIndexFiles = [&](const std::string& why) {
    problems.push_back(why);
    ++dialogs;
    plat.AnswerMsgBox(MsgResult::OK, "Index generation completed");
    BuildPdfIndexFiles();
    return IndexFilesChoice::Generated;
  };
  Select({8, 26});
  UserAbort = false;
  const std::vector<std::string> lines = SearchIndexFiles();
  EXPECT_EQ(dialogs, 3);
  EXPECT_FALSE(UserAbort);
  EXPECT_EQ(Found(), Expected({8, 26}, true, false));

  // A damaged file of an element outside the selection, met by the nothing-else test.
  std::ofstream(IndexFileName(50), std::ios::binary) << std::string(8, '\x07');
  RefdbHooks.ManageIndexFiles = [&](const std::string& why) {
    problems.push_back(why);
    ++dialogs;
    return IndexFilesChoice::Cancelled;
  };
  EXPECT_TRUE(SearchIndexFiles().empty());
  EXPECT_EQ(dialogs, 4);
  // Files not found tell the dialog nothing more; the damaged one is named to it.
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_EQ(problems[0], "");
  EXPECT_EQ(problems[1], "");
  EXPECT_EQ(problems[2], "");
  EXPECT_EQ(problems[3].rfind("The index file " + IndexFileName(50) + " is damaged (", 0), 0u) << problems[3];
}

// An index file that is there but cannot be read is reported by name and left in place:
// only an empty file is taken away. (A folder in its place, or a link that leads back to
// itself, stop even a reader with every permission.)
TEST_F(ElementSearch, AnUnreadableIndexFileIsReportedAndKept) {
  int dialogs = 0;
  std::vector<std::string> problems;  // what each dialog was told
  RefdbHooks.ManageIndexFiles = [&](const std::string& why) {
    problems.push_back(why);
    ++dialogs;
    return IndexFilesChoice::Cancelled;
  };
  const std::string name = IndexFileName(26);
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* cause;
  } cases[] = {
      {"a folder", [&] { std::filesystem::create_directory(name); }, "Is a directory"},
      {"a link to itself", [&] { std::filesystem::create_symlink(name, name); }, "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(name);
    c.make();
    Select({8, 26});
    const int before = dialogs;
    EXPECT_TRUE(SearchIndexFiles().empty());
    EXPECT_EQ(dialogs, before + 1);
    EXPECT_EQ(problems.back().rfind("The index file " + name + " cannot be read (" + c.cause + ")", 0), 0u)
        << problems.back();
    EXPECT_TRUE(std::filesystem::symlink_status(name).type() != std::filesystem::file_type::not_found);
  }
}

// An entry that points into the middle of a card is refused as damage of its index file,
// not listed as a card without name or formula.
TEST_F(ElementSearch, AnEntryInsideACardIsRefused) {
  int dialogs = 0;
  std::vector<std::string> problems;  // what each dialog was told
  RefdbHooks.ManageIndexFiles = [&](const std::string& why) {
    problems.push_back(why);
    ++dialogs;
    return IndexFilesChoice::Cancelled;
  };
  // Card 0 (Fe2 O3) begins with its name record; its formula record is the next one.
  const int32_t inside = firstRecords[0] + 1;
  std::ofstream(IndexFileName(26), std::ios::binary) << Ints({2, 2, inside, inside});
  PlusAnythingFlag = true;
  Select({26});
  EXPECT_TRUE(SearchIndexFiles().empty());
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(problems.back().rfind("The index file " + IndexFileName(26) + " is damaged (entry " +
                                      std::to_string(inside) + " points into the middle of a card)",
                                  0),
            0u);
  EXPECT_EQ(ResultCount, 0);
}

// A card file not where the settings say, the user pointing at one in another folder that is
// refused (an empty file, one whose records hold line ends): the database folder of the
// settings stays where it was, as at the dialog's Cancel; it moved to the refused file's.
TEST_F(ElementSearch, ACardFileRefusedLeavesTheDatabaseFolder) {
  const std::string folder = Drive_Pdf + Path_Pdf, elsewhere = Path_Pdf + "elsewhere/";
  std::filesystem::create_directory(elsewhere);
  std::filesystem::rename(Path_Pdf + "Pdf2.dat", Path_Pdf + "Pdf2.kept");
  std::ofstream(elsewhere + "empty.dat").flush();
  {
    std::ofstream out(elsewhere + "Pdf2.dat", std::ios::binary);
    out << CardRecord("Si", "000001", '7') << "\r\n" << CardRecord("Si", "000002", '7') << "\r\n";
  }
  Select({8});
  for (const std::string file : {elsewhere + "empty.dat", elsewhere + "Pdf2.dat"}) {
    SCOPED_TRACE(file);
    plat.AnswerMsgBox(MsgResult::OK, "You do not seem to have a legal copy");
    plat.AnswerFile(file);
    plat.AnswerMsgBox(MsgResult::OK, file == elsewhere + "empty.dat" ? "Illegal data file with zero length" : file);
    UserAbort = ErrorOccurred = false;
    EXPECT_TRUE(SearchIndexFiles().empty());
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(Drive_Pdf + Path_Pdf, folder);
  }
  UserAbort = ErrorOccurred = false;
}

// A card file not where the settings say: the user points at it (or cancels, or picks an
// empty file).
TEST_F(ElementSearch, TheCardFileLocatedByTheUser) {
  const std::string folder = Path_Pdf;
  std::filesystem::create_directory(folder + "moved");
  std::filesystem::rename(folder + "Pdf2.dat", folder + "moved/Pdf2.dat");
  Select({8});
  plat.AnswerMsgBox(MsgResult::OK, "(or insert CD if necessary)!");
  plat.CancelFile("Open Pdf2 database ... ");
  ErrorOccurred = false;
  EXPECT_TRUE(SearchIndexFiles().empty());
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(plat.fileRequests.back().filter, "Data Files (*.dat)|*.dat");

  std::ofstream(folder + "empty.dat").flush();
  plat.AnswerMsgBox(MsgResult::OK, "You do not seem to have a legal copy");
  plat.AnswerFile(folder + "empty.dat");
  plat.AnswerMsgBox(MsgResult::OK, "Illegal data file with zero length");
  UserAbort = false;
  EXPECT_TRUE(SearchIndexFiles().empty());
  EXPECT_TRUE(UserAbort);

  plat.AnswerMsgBox(MsgResult::OK, "You do not seem to have a legal copy");
  plat.AnswerFile(folder + "moved/Pdf2.dat");
  EXPECT_FALSE(SearchIndexFiles().empty());
  EXPECT_EQ(Drive_Pdf + Path_Pdf, folder + "moved/");
  EXPECT_EQ(Found(), Expected({8}, true, false));
}

TEST_F(ElementSearch, CancelEndsWithAnEmptyList) {
  Select({8});
  plat.onDoEvents = [] { UserAbort = true; };
  EXPECT_TRUE(SearchIndexFiles().empty());
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_FALSE(plat.progressVisible);
}

TEST(ElementSearchMerge, RepeatsCountOnce) {
  // The pivot holds a card twice, another list holds it twice: listed once.
  EXPECT_EQ(CardsInAllLists({{3, 3, 7, 9}, {1, 3, 3, 9}, {3, 4, 9, 9}}), (std::vector<int32_t>{3, 9}));
  EXPECT_EQ(CardsInAnyList({{3, 3, 7, 9}, {1, 3, 3, 9, 12}, {12}}), (std::vector<int32_t>{1, 3, 7, 9, 12}));
  EXPECT_EQ(CardsInAnyList({{5}, {}}), (std::vector<int32_t>{5}));
  EXPECT_TRUE(CardsInAllLists({{1, 2}, {}}).empty());
}

TEST(ResultLines, CrystalSystemsAndNames) {
  EXPECT_EQ(CrystalSystemText('X'), "Unknown");
  EXPECT_EQ(CrystalSystemText(' '), "Undecoded");
  EXPECT_EQ(CrystalSystemText('R'), "Rhombohedral");
  EXPECT_EQ(DashedCardNumber("050664"), "05-0664");
}

class ResultLine : public ScriptedTest {};

TEST_F(ResultLine, NameFormulaAndSystem) {
  Drive_Pdf.clear();
  Path_Pdf = TempDir();
  WriteCardFile(Path_Pdf + "Pdf2.dat", {CardRecord("Sample Name", "012345", '6'), CardRecord("Na Cl", "012345", '7'),
                                        CardRecord("X", "012346", '7', 'X'), CardRecord("Y", "012347", '7', ' ')});
  EXPECT_EQ(CardResultLine(1), "01-2345 Sample Name : Na Cl : Cubic");
  EXPECT_EQ(CardResultLine(3), "01-2346  : X : Unknown");
  EXPECT_EQ(CardResultLine(4), "01-2347  : Y : Undecoded");
  EXPECT_EQ(CardLastRecord, 4);
}

}  // namespace
}  // namespace qv::test
