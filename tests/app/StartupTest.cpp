#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/Startup.h"
#include "common/CommonState.h"
#include "common/RuntimeError.h"
#include "state/CrystalState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::ScriptedTest;

TEST(ProgramVersion, TitleTextAndNumber) {
  SetProgramVersion(2, 3, 4);
  EXPECT_EQ(ProgramTitle, "Quorvane V_2.3.4");
  EXPECT_EQ(ProgramVersionText, " V_2.3.4");
  EXPECT_EQ(ProgramVersionNumber, 20300);
  SetProgramVersion(2, 3, 17);  // a revision does not change the number
  EXPECT_EQ(ProgramVersionNumber, 20300);
  EXPECT_EQ(ProgramVersionText, " V_2.3.17");
  SetProgramVersion(1, 10, 0);
  EXPECT_EQ(ProgramVersionNumber, 11000);
  SetProgramVersion();
  EXPECT_EQ(ProgramVersionNumber, QV_VERSION_MAJOR * 10000 + QV_VERSION_MINOR * 100);
}

TEST(StartupValues, SetBeforeTheFirstReset) {
  SettingsLoadedFlag = true;
  PrinterOrientation = 1;
  PrintMarkerToDocumentFlag = TestfWithoutNormalizationFlag = HintActiveFlag = true;
  OverlayShiftOfReferenceCircleFlag = false;
  CurrentPictureInfo.EllipseAux1 = CurrentPictureInfo.EllipseAux2 = 3;
  SetStartupValues();
  EXPECT_FALSE(SettingsLoadedFlag);
  EXPECT_EQ(PrinterOrientation, 2);
  EXPECT_FALSE(PrintMarkerToDocumentFlag);
  EXPECT_FALSE(TestfWithoutNormalizationFlag);
  EXPECT_FALSE(HintActiveFlag);
  EXPECT_TRUE(OverlayShiftOfReferenceCircleFlag);
  EXPECT_EQ(CurrentPictureInfo.EllipseAux1, 10);
  EXPECT_EQ(CurrentPictureInfo.EllipseAux2, 10);
}

// Ten locations below a temporary base folder, all of them existing.
class Locations : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    base = TempDir();
    base.pop_back();  // a drive has no trailing "/"
    std::string* drives[] = {&CurrentPictureInfo.InputFile.Drive, &CurrentPictureInfo.EnvironmentFile.Drive,
                             &Drive_distribution, &Drive_output, &Drive_structure, &Drive_EDM, &Drive_XRDMarker,
                             &Drive_Pdf, &Drive_PdfIndex, &Drive_Program};
    std::string* paths[] = {&CurrentPictureInfo.InputFile.Path, &CurrentPictureInfo.EnvironmentFile.Path,
                            &Path_distribution, &Path_output, &Path_structure, &Path_EDM, &Path_XRDMarker,
                            &Path_Pdf, &Path_PdfIndex, &Path_Program};
    for (int i = 0; i < 10; ++i) {
      *drives[i] = base;
      *paths[i] = "/loc" + std::to_string(i + 1) + "/";
      fs::create_directories(base + *paths[i]);
    }
    OptionsFormActive = false;
    InvalidLocationFlag = true;
  }
  void TearDown() override {
    ShowLocationTextBoxesHook = nullptr;
    OptionsFormActive = false;
    ScriptedTest::TearDown();
  }
  std::string base;
};

TEST_F(Locations, AllValidLeavesTheFlagClearAndTheCurrentFolderAlone) {
  const auto before = fs::current_path();
  TstEachSpecifiedDrive();
  EXPECT_FALSE(InvalidLocationFlag);
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_EQ(fs::current_path(), before);
}

TEST_F(Locations, MissingThirdFolderNamesPathThenDriveAndStops) {
  fs::remove(base + "/loc3/");
  fs::remove(base + "/loc4/");  // not reached
  int hookCalls = 0;
  ShowLocationTextBoxesHook = [&] { ++hookCalls; };
  OptionsFormActive = true;
  plat.AnswerMsgBox(MsgResult::OK);
  TstEachSpecifiedDrive();
  EXPECT_TRUE(InvalidLocationFlag);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0], "One of the specified Paths [/loc3/] on Drive [" + base +
                                  "] is NOT valid in Option / File Locations. Please select a valid Path before you "
                                  "leave Options!\r\nThe folder of \"Calculated Distributions\" does not exist: " +
                                  base + "/loc3/\r\nChoose an existing folder with the \"...\" button of its row, or "
                                  "create it.");
  EXPECT_EQ(hookCalls, 1);
}

TEST_F(Locations, AFailureDuringTheCheckIsReportedWithoutSuffixAndKeepsTheFlag) {
  fs::remove(base + "/loc2/");
  ShowLocationTextBoxesHook = [] { Raise(ErrDiskFull); };
  OptionsFormActive = true;
  InformDeveloperText = " Inform Program Developer!";
  plat.AnswerMsgBox(MsgResult::OK, "One of the specified Paths [/loc2/]");
  plat.AnswerMsgBox(MsgResult::OK);
  TstEachSpecifiedDrive();
  InformDeveloperText.clear();
  EXPECT_TRUE(InvalidLocationFlag);
  ASSERT_EQ(plat.messages.size(), 2u);
  EXPECT_EQ(plat.messages[1], "Error in TstEachSpecifiedDrive: 61 : Disk full");
}

TEST_F(Locations, MissingDriveGivesTheDriveMessage) {
  Drive_structure = base + "/no-such-base";
  plat.AnswerMsgBox(MsgResult::OK);
  TstEachSpecifiedDrive();
  EXPECT_TRUE(InvalidLocationFlag);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0], "One of the specified Drives [" + base +
                                  "/no-such-base] is NOT valid in Option / File Locations. Please select a valid "
                                  "Drive before you leave Options!\r\nThe base folder of \"Crystal structures\" does "
                                  "not exist: " + base + "/no-such-base\r\nChoose an existing folder with the \"...\" "
                                  "button of its row.");
}

TEST_F(Locations, DriveAndPathValidity) {
  EXPECT_TRUE(DriveAndPathAreValid(base, "/loc1/"));
  EXPECT_TRUE(DriveAndPathAreValid("", base + "/loc1/"));  // absolute path, empty drive
  EXPECT_FALSE(DriveAndPathAreValid(base, "/nothing/"));
  EXPECT_FALSE(ErrorOccurred);
  // A drive that cannot be used is reported and not valid.
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected error in changing to drive: [" + base + "/gone]. Error#: 76");
  EXPECT_FALSE(DriveAndPathAreValid(base + "/gone", "/loc1/"));
  EXPECT_TRUE(ErrorOccurred);
  // A file is no folder.
  std::ofstream(base + "/loc1/file.txt") << "x";
  EXPECT_FALSE(DriveAndPathAreValid(base, "/loc1/file.txt"));
}

class AtomicWeightFile : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InformDeveloperText = " Inform Program Developer!";
    AtomicWeights.fill(0);
  }
  void TearDown() override {
    InformDeveloperText.clear();
    ScriptedTest::TearDown();
  }
  void UseFolder(const std::string& folder) {
    Drive_Program = "";
    Path_Program = folder;
  }
};

TEST_F(AtomicWeightFile, ReadsTheShippedTable) {
  // The build copies the file into the folder of the programs, tests included.
  const std::string folder = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
  UseFolder(folder);
  ASSERT_TRUE(fs::exists(folder + "AtomicWeight.dat"));
  ReadAtomicWeight();
  EXPECT_TRUE(plat.messages.empty());
  struct Case {
    int z;
    float weight;
  } published[] = {{1, 1.008f},    {6, 12.011f},    {8, 15.999f},  {13, 26.982f}, {14, 28.085f},
                   {26, 55.845f},  {29, 63.546f},   {43, 97.0f},   {47, 107.87f}, {79, 196.97f},
                   {82, 207.2f},   {90, 232.04f},   {92, 238.03f}};
  for (auto c : published) EXPECT_FLOAT_EQ(AtomicWeights[static_cast<size_t>(c.z)], c.weight) << "Z=" << c.z;
  for (int z = 1; z <= 92; ++z) EXPECT_GT(AtomicWeights[static_cast<size_t>(z)], 0.9f) << "Z=" << z;
}

TEST_F(AtomicWeightFile, RecordsBeyondTheNinetySecondAreIgnored) {
  const std::string dir = TempDir();
  std::ofstream out(dir + "AtomicWeight.dat");
  for (int z = 1; z <= 95; ++z) out << z << "  " << z * 2.5 << "\n";  // blanks as separator
  out.close();
  UseFolder(dir);
  ReadAtomicWeight();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_FLOAT_EQ(AtomicWeights[92], 230.0f);
  EXPECT_FLOAT_EQ(AtomicWeights[1], 2.5f);
}

TEST_F(AtomicWeightFile, ShortFileIsReportedAndKeepsWhatWasRead) {
  const std::string dir = TempDir();
  std::ofstream(dir + "AtomicWeight.dat") << "1,1.008\n2,4.0026\n3,6.94\n";
  UseFolder(dir);
  AtomicWeights[50] = 118.71f;
  plat.AnswerMsgBox(MsgResult::OK);
  ReadAtomicWeight();
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0], "Error 62 : Input past end of file in ReadAtomicWeight\r\n Inform Program Developer!");
  EXPECT_FLOAT_EQ(AtomicWeights[3], 6.94f);
  EXPECT_FLOAT_EQ(AtomicWeights[50], 118.71f);
}

TEST_F(AtomicWeightFile, MissingOrMalformedFileIsReported) {
  const std::string dir = TempDir();
  UseFolder(dir);
  plat.AnswerMsgBox(MsgResult::OK, "Error 53 : File not found in ReadAtomicWeight");
  ReadAtomicWeight();
  std::ofstream(dir + "AtomicWeight.dat") << "1,H\n";
  plat.AnswerMsgBox(MsgResult::OK, "Error 13 : Type mismatch in ReadAtomicWeight");
  ReadAtomicWeight();
  EXPECT_FLOAT_EQ(AtomicWeights[1], 0.0f);
}

TEST_F(AtomicWeightFile, UnreadableFileIsReported) {
  const std::string dir = TempDir();
  fs::create_directory(dir + "AtomicWeight.dat");  // a folder in place of the file
  UseFolder(dir);
  plat.AnswerMsgBox(MsgResult::OK, " in ReadAtomicWeight\r\n Inform Program Developer!");
  ReadAtomicWeight();
  EXPECT_FLOAT_EQ(AtomicWeights[1], 0.0f);
}

}  // namespace
}  // namespace qv
