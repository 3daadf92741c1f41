// The rules of the options window's file-locations page, without the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "common/CommonState.h"
#include "options/FileLocations.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ShellServices.h"
#include "support/HomeFolder.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::HomeFolder;
using test::ScriptedTest;

// The home folder stands for the default base folder; the tests fix it.
TEST(LocationFromTexts, SplitsAFullFolderIntoBaseFolderAndPath) {
  HomeFolder home("/home/tester");
  struct Case {
    const char* drive;
    const char* folder;
    const char* wantDrive;
    const char* wantPath;
  };
  const Case cases[] = {
      {"/data", "/data/Work", "/data", "/Work/"},
      {"/data/", "/data/Work/", "/data", "/Work/"},
      {"/data", "/data", "/data", "/"},  // the root of a base folder: one "/", never two
      {"/data", "/data/", "/data", "/"},
      {"/data", "", "/data", "/"},
      {"/data", "Work/Sub", "/data", "/Work/Sub/"},  // typed below the base folder
      {" /data ", " /data/Work ", "/data", "/Work/"},
      {"/data", "/data//Work/./x/../", "/data", "/Work/"},
      {"/data", "/home/tester/Pdf2", "/home/tester", "/Pdf2/"},  // another tree: the home folder
      {"/data", "/database/x", "", "/database/x/"},               // a longer name is not below /data
      {"", "/opt/quorvane/", "", "/opt/quorvane/"},               // the program folder stands alone
      {"/", "/srv", "", "/srv/"},
      {"", "", "", "/"},
  };
  for (const auto& c : cases) {
    const LocationChoice got = LocationFromTexts(c.drive, c.folder);
    EXPECT_EQ(got.Drive, c.wantDrive) << c.drive << " | " << c.folder;
    EXPECT_EQ(got.Path, c.wantPath) << c.drive << " | " << c.folder;
  }
}

TEST(LocationRows, LabelsAndSettingsInCheckingOrder) {
  const char* labels[] = {"SAED patterns",      "Project files",   "Calculated Distributions", "Rtf / Tmp /Bmp_out",
                          "Crystal structures", "ED Marker files", "XRD Text files",           "Pdf database",
                          "Pdf Index files",    "Program files"};
  std::string* drives[] = {&CurrentPictureInfo.InputFile.Drive, &CurrentPictureInfo.EnvironmentFile.Drive,
                           &Drive_distribution, &Drive_output, &Drive_structure, &Drive_EDM, &Drive_XRDMarker,
                           &Drive_Pdf, &Drive_PdfIndex, &Drive_Program};
  std::string* paths[] = {&CurrentPictureInfo.InputFile.Path, &CurrentPictureInfo.EnvironmentFile.Path,
                          &Path_distribution, &Path_output, &Path_structure, &Path_EDM, &Path_XRDMarker,
                          &Path_Pdf, &Path_PdfIndex, &Path_Program};
  for (int16_t i = 0; i < kLocationRowCount; ++i) {
    EXPECT_EQ(LocationRowLabel(i), labels[i]);
    EXPECT_EQ(&LocationDrive(i), drives[i]) << i;
    EXPECT_EQ(&LocationPath(i), paths[i]) << i;
    EXPECT_EQ(IsLinkedLocationRow(i), i <= 3) << i;
  }
  for (int16_t bad : {int16_t{-1}, int16_t{10}}) {
    EXPECT_THROW(LocationDrive(bad), RuntimeError);
    EXPECT_THROW(LocationRowLabel(bad), RuntimeError);
  }
}

// Ten existing locations below a temporary base folder and the atomic weights in its
// program folder.
class FileLocationsPage : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    base = TempDir();
    base.pop_back();
    ResetLocations();
    std::ofstream weights(base + "/loc9/AtomicWeight.dat");
    for (int z = 1; z <= 92; ++z) weights << z << ", " << (z * 2.5) << "\r\n";
    ActiveIndex = -1;
    OptionsFormActive = true;
    InvalidLocationFlag = false;
    CursorActiveFlags = {};
    AtomicWeights.fill(0);
    scatteringReads = 0;
    ShellServices.InitSH = [this] { ++scatteringReads; };
  }
  void TearDown() override {
    ShellServices = {};
    ControlEventsEnabled = true;
    ScriptedTest::TearDown();
  }

  void ResetLocations() {
    for (int16_t i = 0; i < kLocationRowCount; ++i) {
      const std::string folder = "/loc" + std::to_string(i) + "/";
      fs::create_directories(base + folder);
      LocationDrive(i) = base;
      LocationPath(i) = folder;
    }
    ActiveIndex = -1;
  }

  std::string Full(int16_t row) { return LocationDrive(row) + LocationPath(row); }

  std::string base;
  int scatteringReads = 0;
};

TEST_F(FileLocationsPage, FilledFromTheSettings) {
  const LocationPage page = LocationPageFromSettings();
  EXPECT_EQ(page[4].Drive, base);
  EXPECT_EQ(page[4].Folder, base + "/loc4/");
}

TEST_F(FileLocationsPage, ApplyStoresTheOpenRowAndTheLinkedGroup) {
  fs::create_directories(base + "/Work");
  struct Case {
    int16_t row;
    bool identical;
    std::vector<int16_t> changed;
  };
  const Case cases[] = {
      {2, true, {0, 1, 2, 3}},  // the distributions row carries the other three
      {2, false, {2}},
      {0, true, {0, 1, 2, 3}},
      {5, true, {5}},  // rows 4 to 9 are never linked
  };
  for (const auto& c : cases) {
    ResetLocations();
    LocationPage page = LocationPageFromSettings();
    ASSERT_TRUE(OpenLocationRow(c.row));
    page[static_cast<size_t>(c.row)] = {base, base + "/Work"};
    ApplyLocationsCommand(page, c.identical);
    for (int16_t i = 0; i < kLocationRowCount; ++i) {
      const bool changed = std::find(c.changed.begin(), c.changed.end(), i) != c.changed.end();
      EXPECT_EQ(Full(i), changed ? base + "/Work/" : base + "/loc" + std::to_string(i) + "/")
          << "row " << c.row << " identical " << c.identical << " -> " << i;
      if (changed) {
        EXPECT_EQ(page[static_cast<size_t>(i)].Folder, base + "/Work/");
      }
    }
    EXPECT_EQ(ActiveIndex, c.row);  // the row stays open
    EXPECT_TRUE(plat.settings.empty());  // nothing reaches the store
    EXPECT_TRUE(plat.messages.empty());
  }
}

TEST_F(FileLocationsPage, EveryEditedRowIsAppliedTheOpenOneLast) {
  for (const char* f : {"/A", "/B", "/C", "/D"}) fs::create_directories(base + f);
  struct Case {
    std::vector<std::pair<int16_t, const char*>> typed;  // in typing order; the last row stays open
    bool identical;
    std::vector<std::pair<int16_t, const char*>> want;  // rows whose settings change
  };
  const Case cases[] = {
      {{{4, "/A"}, {7, "/B"}}, true, {{4, "/A/"}, {7, "/B/"}}},
      {{{7, "/B"}, {4, "/A"}}, true, {{4, "/A/"}, {7, "/B/"}}},
      // The linked group keeps the open row's choice; the other edited row's own is overridden.
      {{{0, "/C"}, {2, "/D"}, {6, "/A"}}, true, {{0, "/D/"}, {1, "/D/"}, {2, "/D/"}, {3, "/D/"}, {6, "/A/"}}},
      {{{0, "/C"}, {2, "/D"}}, false, {{0, "/C/"}, {2, "/D/"}}},
  };
  for (const auto& c : cases) {
    ResetLocations();
    LocationPage page = LocationPageFromSettings();
    page[5].Folder = base + "/C";  // shown but never typed into: not applied
    for (const auto& [row, folder] : c.typed) {
      ASSERT_TRUE(OpenLocationRow(row));
      page[static_cast<size_t>(row)].Folder = base + folder;
      page[static_cast<size_t>(row)].Edited = true;
    }
    ASSERT_TRUE(SaveLocationsCommand(page, c.identical));
    for (int16_t i = 0; i < kLocationRowCount; ++i) {
      std::string want = "/loc" + std::to_string(i) + "/";
      for (const auto& [row, folder] : c.want)
        if (row == i) want = folder;
      EXPECT_EQ(LocationPath(i), want) << "row " << i << " of case typed last in row " << c.typed.back().first;
      EXPECT_FALSE(page[static_cast<size_t>(i)].Edited && want != "/loc" + std::to_string(i) + "/") << i;
    }
    EXPECT_EQ(plat.settings["Quorvane/Startup/Path_structure"], LocationPath(4));
    EXPECT_EQ(plat.settings["Quorvane/Startup/Path_Pdf"], LocationPath(7));
    EXPECT_TRUE(plat.messages.empty());
    OptionsFormActive = true;
  }
}

TEST_F(FileLocationsPage, ChooserAndNewFolderMarkTheirRowEdited) {
  fs::create_directories(base + "/Chosen");
  LocationPage page = LocationPageFromSettings();
  plat.AnswerFolder(base + "/Chosen", "ED Marker files");
  ASSERT_TRUE(ChooseLocationFolder(page, 5));
  EXPECT_TRUE(page[5].Edited);
  OpenLocationRow(6);
  plat.AnswerInput("Made", "Give name for the new directory . ");
  ASSERT_TRUE(CreateLocationDirectoryCommand(page));
  EXPECT_TRUE(page[6].Edited);
  ApplyLocationsCommand(page, true);
  EXPECT_EQ(Path_EDM, "/Chosen/");
  EXPECT_EQ(Path_XRDMarker, "/loc6/Made/");
  EXPECT_FALSE(page[5].Edited);
  EXPECT_FALSE(page[6].Edited);
}

TEST_F(FileLocationsPage, ApplyWithoutAnOpenRowChangesNothing) {
  LocationPage page = LocationPageFromSettings();
  page[7] = {base, base + "/typed"};  // typed text alone is no selection
  plat.AnswerMsgBox(MsgResult::OK, "No selection was made. Settings is unchanged");
  ApplyLocationsCommand(page, true);
  EXPECT_EQ(Full(7), base + "/loc7/");

  ActiveIndex = 12;
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected value of ActiveIndex = 12");
  ApplyLocationsCommand(page, true);
  EXPECT_EQ(Full(0), base + "/loc0/");
}

TEST_F(FileLocationsPage, RowRefusedWhileControlsAreInactive) {
  ControlEventsEnabled = false;
  EXPECT_FALSE(OpenLocationRow(3));
  EXPECT_TRUE(plat.messages.empty());
  CursorActiveFlags[0] = true;
  plat.AnswerMsgBox(MsgResult::OK, "Controls are inactive while the Cursor is active.");
  EXPECT_FALSE(OpenLocationRow(3));
  EXPECT_EQ(ActiveIndex, -1);
}

TEST_F(FileLocationsPage, ChosenFolderIsShownButNotStored) {
  fs::create_directories(base + "/Chosen");
  LocationPage page = LocationPageFromSettings();
  plat.AnswerFolder(base + "/Chosen", "Pdf Index files");
  ASSERT_TRUE(ChooseLocationFolder(page, 8));
  EXPECT_EQ(ActiveIndex, 8);
  EXPECT_EQ(page[8].Drive, base);
  EXPECT_EQ(page[8].Folder, base + "/Chosen");
  EXPECT_EQ(Path_PdfIndex, "/loc8/");

  plat.AnswerFolder(std::nullopt);
  EXPECT_FALSE(ChooseLocationFolder(page, 4));
  EXPECT_EQ(page[4].Folder, base + "/loc4/");
  EXPECT_EQ(ActiveIndex, 4);
}

TEST_F(FileLocationsPage, SaveChecksStoresAndReadsTheTables) {
  fs::create_directories(base + "/refdb");
  LocationPage page = LocationPageFromSettings();
  OpenLocationRow(7);
  page[7].Folder = base + "/refdb";
  ASSERT_TRUE(SaveLocationsCommand(page, true));
  EXPECT_EQ(Path_Pdf, "/refdb/");
  EXPECT_EQ(plat.settings["Quorvane/Startup/Path_Pdf"], "/refdb/");
  EXPECT_EQ(plat.settings["Quorvane/Startup/Drive_Pdf"], base);
  // The pattern and project rows are saved as their defaults.
  EXPECT_EQ(plat.settings["Quorvane/Startup/Path_pattern"], "/loc0/");
  EXPECT_EQ(plat.settings["Quorvane/Startup/Path_Env"], "/loc1/");
  EXPECT_FALSE(OptionsFormActive);
  EXPECT_FLOAT_EQ(AtomicWeights[92], 230.0f);
  EXPECT_EQ(scatteringReads, 1);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(FileLocationsPage, SaveWithAnInvalidFolderStoresNothing) {
  LocationPage page = LocationPageFromSettings();
  OpenLocationRow(7);
  page[7].Folder = base + "/missing";
  plat.AnswerMsgBox(MsgResult::OK, "One of the specified Paths [/missing/] on Drive [" + base + "] is NOT valid");
  EXPECT_FALSE(SaveLocationsCommand(page, true));
  EXPECT_TRUE(plat.settings.empty());
  EXPECT_TRUE(OptionsFormActive);
  EXPECT_EQ(AtomicWeights[92], 0.0f);
  EXPECT_EQ(scatteringReads, 0);
  EXPECT_EQ(Path_Pdf, "/missing/");  // applied, as "Apply" would have
}

TEST_F(FileLocationsPage, CancelAndClosingWaitForValidLocations) {
  Path_structure = "/gone/";
  plat.AnswerMsgBox(MsgResult::OK, "Paths [/gone/]");
  EXPECT_FALSE(CancelLocationsCommand());
  EXPECT_TRUE(OptionsFormActive);
  plat.AnswerMsgBox(MsgResult::OK, "Paths [/gone/]");
  EXPECT_FALSE(OptionsWindowMayClose());

  Path_structure = "/loc4/";
  EXPECT_TRUE(OptionsWindowMayClose());
  EXPECT_TRUE(CancelLocationsCommand());
  EXPECT_FALSE(OptionsFormActive);
  EXPECT_TRUE(plat.settings.empty());
  // The start-up left the tables unread because of the invalid location; they are read now.
  EXPECT_FLOAT_EQ(AtomicWeights[1], 2.5f);
  EXPECT_EQ(scatteringReads, 1);

  // Tables read before are not read again.
  OptionsFormActive = true;
  EXPECT_TRUE(CancelLocationsCommand());
  EXPECT_EQ(scatteringReads, 1);
}

TEST_F(FileLocationsPage, CreateDirectoryBelowTheOpenRow) {
  LocationPage page = LocationPageFromSettings();
  plat.AnswerMsgBox(MsgResult::OK, "First select the path where to create the new directory!");
  EXPECT_FALSE(CreateLocationDirectoryCommand(page));

  OpenLocationRow(5);
  plat.AnswerInput("New set", "Give name for the new directory . ");
  ASSERT_TRUE(CreateLocationDirectoryCommand(page));
  EXPECT_TRUE(fs::is_directory(base + "/loc5/New set"));
  EXPECT_EQ(page[5].Folder, base + "/loc5/New set");
  EXPECT_EQ(Path_EDM, "/loc5/");  // stored only by Apply or OK

  struct Failure {
    std::optional<std::string> name;
    const char* message;  // empty: nothing happens
  };
  const Failure failures[] = {
      {std::nullopt, ""},
      {"", ""},
      {"New set", "Error in CmdCreateDirectory_Click: 75 : Path/File access error"},
      {"a/b", "Error in CmdCreateDirectory_Click: 52 : Bad file name or number"},
      {"..", "Error in CmdCreateDirectory_Click: 52 : Bad file name or number"},
  };
  for (const auto& f : failures) {
    page = LocationPageFromSettings();
    plat.AnswerInput(f.name);
    if (*f.message) plat.AnswerMsgBox(MsgResult::OK, f.message);
    EXPECT_FALSE(CreateLocationDirectoryCommand(page)) << f.message;
    EXPECT_EQ(page[5].Folder, base + "/loc5/");
  }

  // A row whose folder does not exist.
  page[5].Folder = base + "/nowhere";
  plat.AnswerInput("x");
  plat.AnswerMsgBox(MsgResult::OK, "First select the path where to create the new directory!");
  EXPECT_FALSE(CreateLocationDirectoryCommand(page));
  EXPECT_FALSE(fs::exists(base + "/nowhere"));
}

}  // namespace
}  // namespace qv
