// A project opens whole wherever it was saved: a working-copy folder that does not exist here
// or cannot be written is replaced by this installation's output folder, and a corrected
// pattern, which a project does not keep, is not shown in place of the pattern the program
// holds.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/ProjectWindowsFixture.h"
#include "pattern/QtPatternPicture.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class ProjectOpensAnywhereTest : public ProjectWindowsTest {
 protected:
  std::string SaveProject(const std::string& name) {
    const std::string project = TempDir() + name;
    plat.AnswerFile(project, 1, "Save As");
    Pattern("mnuFileSaveWorking");
    EXPECT_TRUE(fs::exists(project));
    return project;
  }
  void OpenProject(const std::string& project) {
    plat.AnswerFile(project, 1, "Open");
    Pattern("mnuFileOpenWorking");
  }
};

// The recorded working-copy folder of a project from another machine or user: missing here,
// a system folder no one may create files in (the administrator too), or a folder this user
// may only read. The copy goes into this installation's output folder and the project opens
// without a word.
TEST_F(ProjectOpensAnywhereTest, AWorkingCopyFolderThatCannotBeWrittenIsReplacedByTheOutputFolder) {
  // A 16-bit picture: it is shown through a working copy of its own.
  TiffSpec spec;
  spec.width = 64;
  spec.height = 48;
  spec.bits = 16;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      spec.values.push_back(std::abs(std::hypot(x + 0.5 - 32, y + 0.5 - 24) - 15) <= 2 ? 40000 : 1000);
  const std::string picture = TempDir() + "ring.tif";
  const Bytes bytes = MakeTiff(spec);
  std::ofstream(picture, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  OpenAndIntegrate(picture);
  const FileNameParts copy = CurrentPictureInfo.FileForDisplay;
  ASSERT_NE(copy.FullPathNameAndExt, picture);
  ASSERT_FALSE(copy.Path.empty());
  const std::string project = SaveProject("moved.qve");

  const std::string readOnly = TempDir() + "read-only/";
  fs::create_directories(readOnly);
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  struct Case {
    const char* name;
    std::string folder;
  };
  std::vector<Case> cases = {{"missing", "/nonexistent-quorvane-folder/Output/"}, {"read only", readOnly}};
  if (fs::is_directory("/sys")) cases.push_back({"a system folder", "/sys/"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Where the permission bits do not bind this user (the administrator), the read-only
    // folder takes the copy itself.
    const bool readOnlyBinds = c.folder != readOnly || ::geteuid() != 0;
    // The project as it was written elsewhere: its working copy in that folder (the full name
    // and then the folder of the working copy, after those of the picture).
    std::string text = FileText(project);
    const size_t full = text.find("\"" + copy.FullPathNameAndExt + "\"");
    ASSERT_NE(full, std::string::npos);
    text.replace(full + 1, copy.FullPathNameAndExt.size(), c.folder + copy.Name + copy.Ext);
    const size_t folder = text.find("\"" + copy.Path + "\"", full);
    ASSERT_NE(folder, std::string::npos);
    text.replace(folder + 1, copy.Path.size(), c.folder);
    const std::string copied = TempDir() + "elsewhere.qve";
    std::ofstream(copied, std::ios::binary | std::ios::trunc) << text;

    // Another picture in hand, then the project.
    plat.AnswerFile(RingBmp("other.bmp", 40, 30, 10), 1, "Open");
    Pattern("mnuFileOpen");
    ProjectChanged = false;
    plat.messages.clear();
    OpenProject(copied);
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "ring");
    EXPECT_TRUE(CurrentPictureInfo.PictureLoadedFlag);
    const FileNameParts& shown = CurrentPictureInfo.FileForDisplay;
    EXPECT_EQ(shown.Drive + shown.Path, readOnlyBinds ? Drive_output + Path_output : c.folder);
    EXPECT_EQ(fSAED->Picture1->Rendering().width(), 64);
    EXPECT_TRUE(ChartInUseFlag);
    // Asking whether a folder takes files leaves nothing in it.
    if (fs::is_directory(c.folder)) {
      for (const auto& e : fs::directory_iterator(c.folder))
        EXPECT_EQ(e.path().filename().string().rfind(".quorvane-", 0), std::string::npos) << e.path();
    }
  }
  fs::permissions(readOnly, fs::perms::owner_all);

  // Neither the recorded folder nor the output folder takes files: one message names the file
  // and the cause, none blames the user, and the picture in hand stays.
  if (!fs::is_directory("/sys")) return;
  const std::string outputPath = Path_output, outputDrive = Drive_output;
  Drive_output = "";
  Path_output = "/sys/";
  plat.AnswerFile(RingBmp("other.bmp", 40, 30, 10), 1, "Open");
  Pattern("mnuFileOpen");
  ProjectChanged = false;
  plat.messages.clear();
  plat.answerUnscripted = true;
  OpenProject(TempDir() + "elsewhere.qve");  // the system folder's project of the last case
  plat.answerUnscripted = false;
  Drive_output = outputDrive;
  Path_output = outputPath;
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_NE(plat.messages[0].find("/sys/"), std::string::npos) << plat.messages[0];
  EXPECT_NE(plat.messages[0].find("Permission denied"), std::string::npos) << plat.messages[0];
  EXPECT_EQ(plat.messages[0].find("aborted by user"), std::string::npos) << plat.messages[0];
  EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "other");
  EXPECT_EQ(fSAED->Picture1->Rendering().width(), 40);
}

TEST_F(ProjectOpensAnywhereTest, AFilteredPatternIsNotShownAfterTheProjectIsOpenedAgain) {
  // A ring with a few lone bright pixels for the noise filter to remove.
  std::vector<Bytes> rows(48, Bytes(64, 10));
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      if (std::abs(std::hypot(x + 0.5 - 32, y + 0.5 - 24) - 15) <= 2) rows[y][x] = 200;
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{4, 4}, {58, 6}, {6, 40}, {60, 42}}) rows[y][x] = 255;
  const std::string picture = TempDir() + "spots.bmp";
  const Bytes bytes = MakeBmp(64, 48, rows, IdentityPalette());
  std::ofstream(picture, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  OpenAndIntegrate(picture);
  const QImage measured = fSAED->Picture1->Rendering().copy();

  plat.AnswerMsgBox(MsgResult::Yes, "Corrected pattern does not exist. Do you want to use the measured pattern?");
  plat.AnswerMsgBox(MsgResult::OK, "Filter successful");
  plat.AnswerFile(TempDir() + "spots_filtered.bmp", 1, "Save");
  Pattern("mnuProcessFilterNoise");
  ASSERT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
  ASSERT_NE(fSAED->Picture1->Rendering(), measured) << "the filter changed nothing to see";
  const std::string project = SaveProject("filtered.qve");
  plat.messages.clear();

  plat.AnswerFile(project, 1, "Open");
  plat.AnswerMsgBox(MsgResult::OK, "is not kept in the project file");
  Pattern("mnuFileOpenWorking");
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_FALSE(CurrentPictureInfo.CorrectedPatternFlag);
  EXPECT_EQ(fSAED->Picture1->Rendering(), measured);
}

}  // namespace
}  // namespace qv::test
