#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/DataFolders.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::ScriptedTest;

const char* kSubfolders[] = {"EDM", "XRD", "SAED_patterns", "Structures", "Distributions", "Output", "PdfIndex"};

class DataFolders : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    base = TempDir();
    base.pop_back();
    DataDrive.clear();
    Drive_Pdf = "pdf-drive";
    Path_Pdf = "/Pdf2/";
    Drive_Program = "";
    Path_Program = "/opt/quorvane/";
    Drive_output = "old";
    Path_output = "/old/";
  }
  void ExpectSettingsPointToTheTree(const std::string& drive) {
    for (const std::string* d : {&CurrentPictureInfo.InputFile.Drive, &CurrentPictureInfo.EnvironmentFile.Drive,
                                 &Drive_pattern, &Drive_Env, &Drive_distribution, &Drive_output, &Drive_structure,
                                 &Drive_EDM, &Drive_XRDMarker, &Drive_PdfIndex}) {
      EXPECT_EQ(*d, drive);
    }
    EXPECT_EQ(Path_EDM, "/QuorvaneData/EDM/");
    EXPECT_EQ(Path_XRDMarker, "/QuorvaneData/XRD/");
    EXPECT_EQ(Path_pattern, "/QuorvaneData/SAED_patterns/");
    EXPECT_EQ(Path_Env, "/QuorvaneData/SAED_patterns/");
    EXPECT_EQ(Path_structure, "/QuorvaneData/Structures/");
    EXPECT_EQ(Path_distribution, "/QuorvaneData/Distributions/");
    EXPECT_EQ(Path_output, "/QuorvaneData/Output/");
    EXPECT_EQ(Path_PdfIndex, "/QuorvaneData/PdfIndex/");
    EXPECT_EQ(Path_Program, "/opt/quorvane/");  // the program folder is not touched
  }
  std::string base;
};

TEST_F(DataFolders, CreatesTheSevenSubfoldersBelowTheChosenBase) {
  fs::create_directory(base + "/QuorvaneData");  // only the parent exists
  const auto before = fs::current_path();
  plat.AnswerFolder(base + "/", "Select Drive for Data!");
  plat.AnswerMsgBox(MsgResult::OK, "Data Directories were successfully created on drive " + base);
  CreateDataDirectories();
  for (const char* s : kSubfolders) EXPECT_TRUE(fs::is_directory(base + "/QuorvaneData/" + s)) << s;
  EXPECT_EQ(DataDrive, base);
  ExpectSettingsPointToTheTree(base);
  EXPECT_EQ(fs::current_path(), before);
  // The configured database folder does not exist: the tree's own takes its place.
  EXPECT_TRUE(fs::is_directory(base + "/QuorvaneData/Pdf2"));
  EXPECT_EQ(Drive_Pdf, base);
  EXPECT_EQ(Path_Pdf, "/QuorvaneData/Pdf2/");

  // A second time everything exists already; the settings are set all the same.
  Path_EDM = "/elsewhere/";
  plat.AnswerMsgBox(MsgResult::OK, "Data Directories already existed on drive " + base);
  EXPECT_TRUE(CreateDataDirectoriesOn(base));
  ExpectSettingsPointToTheTree(base);
}

TEST_F(DataFolders, AnExistingDatabaseFolderStaysWhereItIs) {
  fs::create_directories(base + "/refdb");
  Drive_Pdf = base;
  Path_Pdf = "/refdb/";
  plat.AnswerMsgBox(MsgResult::OK, "Data Directories were successfully created on drive " + base);
  ASSERT_TRUE(CreateDataDirectoriesOn(base));
  ExpectSettingsPointToTheTree(base);
  EXPECT_TRUE(fs::is_directory(base + "/QuorvaneData/Pdf2"));
  EXPECT_EQ(Drive_Pdf, base);
  EXPECT_EQ(Path_Pdf, "/refdb/");

  // A tree made before it had a database folder is completed.
  fs::remove(base + "/QuorvaneData/Pdf2");
  plat.AnswerMsgBox(MsgResult::OK, "Data Directories were successfully created on drive " + base);
  ASSERT_TRUE(CreateDataDirectoriesOn(base));
  EXPECT_TRUE(fs::is_directory(base + "/QuorvaneData/Pdf2"));
}

TEST_F(DataFolders, CancelledChoiceCreatesNothing) {
  plat.AnswerFolder(std::nullopt);
  plat.AnswerMsgBox(MsgResult::OK, "Drive was NOT selected. No Data-structure will be created.");
  CreateDataDirectories();
  EXPECT_EQ(DataDrive, "");
  EXPECT_EQ(Drive_output, "old");
  EXPECT_EQ(Path_output, "/old/");
}

TEST_F(DataFolders, MissingBaseIsRefusedAndAskedAgain) {
  plat.AnswerFolder(base + "/missing");
  plat.AnswerMsgBox(MsgResult::OK, "Illegal Data-drive was specified. Please select Data-drive explicitely!");
  plat.AnswerFolder(base);
  plat.AnswerMsgBox(MsgResult::OK, "successfully created");
  CreateDataDirectories();
  EXPECT_FALSE(fs::exists(base + "/missing"));
  EXPECT_TRUE(fs::is_directory(base + "/QuorvaneData/PdfIndex"));
}

TEST_F(DataFolders, FolderThatCannotBeMadeLeavesTheSettings) {
  fs::create_directory(base + "/QuorvaneData");
  { std::ofstream(base + "/QuorvaneData/Structures") << "a file in the way"; }
  plat.AnswerMsgBox(MsgResult::OK, "Error in CreateDataDirectories: 75 : Path/File access error");
  EXPECT_FALSE(CreateDataDirectoriesOn(base));
  EXPECT_EQ(Drive_output, "old");
  EXPECT_EQ(Path_output, "/old/");
  EXPECT_EQ(Drive_Pdf, "pdf-drive");
  EXPECT_EQ(Path_Pdf, "/Pdf2/");
}

TEST_F(DataFolders, BaseThatDoesNotExistIsReported) {
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected error in changing to drive " + base + "/none  Error: 76 : Path not found");
  EXPECT_FALSE(CreateDataDirectoriesOn(base + "/none"));
  EXPECT_EQ(Drive_output, "old");
}

TEST_F(DataFolders, DriveValidity) {
  EXPECT_TRUE(DriveIsValid(""));
  EXPECT_TRUE(DriveIsValid(base));
  EXPECT_TRUE(DriveIsValid(base + "/"));
  EXPECT_FALSE(DriveIsValid(base + "/missing"));
  EXPECT_FALSE(DriveIsValid("C:"));
}

}  // namespace
}  // namespace qv
