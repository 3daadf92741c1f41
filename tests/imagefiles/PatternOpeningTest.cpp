#include <gtest/gtest.h>

#include <filesystem>

#include "ImageTestSupport.h"
#include "common/RuntimeError.h"
#include "imagefiles/PatternOpening.h"
#include "state/ChartState.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class PatternOpeningTest : public ImageFilesTest {
 protected:
  void SetUp() override {
    ImageFilesTest::SetUp();
    ImageFilesHooks.ResetProject = [this] {
      ++resets;
      ResetCurrentPictureInfoToDefaults();
      CurrentPictureInfo.FileForDisplay.Drive = "";
      CurrentPictureInfo.FileForDisplay.Path = TempDir();
    };
    ImageFilesHooks.OpenFinishNew = [this](bool& ok) { finished = ok; };
    ChartInUseFlag = false;
  }
  // The picture in hand before the command.
  void OldPicture() {
    CurrentPictureInfo.InputFile.Name = "old";
    CurrentPictureInfo.InputFile.FullPathNameAndExt = "/somewhere/old.tif";
    CurrentPictureInfo.PictureLoadedFlag = true;
    CurrentPictureInfo.BmpVersionReadyFlag = true;
    CurrentPictureInfo.ExperimentalInfo.SampleName = "kept";
  }
  int resets = 0;
  bool finished = false;
};

TEST_F(PatternOpeningTest, NewPictureByExtensionAndTitle) {
  const std::string path = Write("pattern.BMP", MakeBmp(4, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}, IdentityPalette()));
  plat.AnswerFile(path, 1, "Open ... ");
  LoadNewPattern();
  ASSERT_FALSE(ErrorOccurred);
  EXPECT_EQ(ExtReturned, "bmp");
  EXPECT_EQ(PatternTitle, "pattern_BMP");
  EXPECT_TRUE(CurrentPictureInfo.PictureLoadedFlag);
  EXPECT_EQ(PatternPixels(2, 4), 8);
  EXPECT_EQ(resets, 1);
  EXPECT_TRUE(finished);
  EXPECT_TRUE(PatternLoadSuccessFlag);
  EXPECT_EQ(CurrentPictureInfo.EnvironmentFile.Name, "pattern");
  EXPECT_EQ(CurrentPictureInfo.EnvironmentFile.Ext, ".qve");
  EXPECT_EQ(plat.fileRequests[0].filter.substr(0, 13), "Image Files (");
  // Every extension of the filter's caption has its dot.
  const std::string caption = plat.fileRequests[0].filter.substr(0, plat.fileRequests[0].filter.find('|'));
  EXPECT_NE(caption.find("*.raw; *.img; *.ipl"), std::string::npos) << caption;
}

TEST_F(PatternOpeningTest, CancelledDialogLeavesProjectAndPictureWhole) {
  OldPicture();
  plat.CancelFile();
  LoadNewPattern();
  EXPECT_TRUE(UserAbort);
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "old");
  EXPECT_EQ(CurrentPictureInfo.ExperimentalInfo.SampleName, "kept");
  EXPECT_TRUE(CurrentPictureInfo.PictureLoadedFlag);
  EXPECT_FALSE(finished);
  EXPECT_EQ(plat.statusText, "Status");
}

TEST_F(PatternOpeningTest, UnknownExtensionPutsThePreviousRecordBack) {
  OldPicture();
  const std::string jpg = Write("pattern.jpg", {1, 2, 3});
  plat.AnswerFile(jpg);
  plat.AnswerMsgBox(MsgResult::OK, jpg + " can not be opened as a picture: the program reads pictures with the extensions");
  LoadNewPattern();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "old");
  EXPECT_FALSE(finished);
}

TEST_F(PatternOpeningTest, ReaderRefusalAbandonsTheOpening) {
  OldPicture();
  plat.AnswerFile(Write("bad.tif", {'I', 'I', 44, 0, 8, 0, 0, 0}));
  plat.AnswerMsgBox(MsgResult::OK, "Not a valid TIF file format (bytes 2 & 3 in Header)44 0");
  LoadNewPattern();
  EXPECT_TRUE(ErrorOccurred);
  EXPECT_EQ(CurrentPictureInfo.InputFile.Name, "old");
  EXPECT_TRUE(CurrentPictureInfo.PictureLoadedFlag);
}

TEST_F(PatternOpeningTest, ProjectTitleFromSampleAndPhotoNumber) {
  OpenWorkingMode = true;
  SpeedLoadMode = true;
  for (auto [photo, title] : {std::pair{"12", "FeAl_12"}, {"0", "pic_tif"}}) {
    // The record of the project read; it is installed after the reset.
    ImageFilesHooks.SelectEnvironmentFile = [] { CurrentPictureInfo.EnvironmentFileFlag = true; };
    int installed = 0;
    ImageFilesHooks.PendingProjectRecord = [&](PictureInfo& info) {
      info.ExperimentalInfo.SampleName = "FeAl";
      info.ExperimentalInfo.PhotoNumber = photo;
      info.InputFile.Name = "pic";
      info.InputFile.Ext = ".tif";
      return true;
    };
    ImageFilesHooks.InstallEnvironmentFile = [&] { ++installed; };
    LoadNewPattern();
    EXPECT_EQ(installed, 1);
    EXPECT_EQ(PatternTitle, title);
    EXPECT_FALSE(CurrentPictureInfo.PictureLoadedFlag);  // a speed load reads no picture
    EXPECT_TRUE(ChartActive);
  }
}

TEST_F(PatternOpeningTest, LoadIntoShowsRawWindowAndAClosedWindowEndsTheOpening) {
  LoadIntoMode = true;
  const std::string path = Write("frame.raw", Bytes(8, 1));
  plat.AnswerFile(path);
  int shown = 0;
  ShowRawReaderDialogHook = [&] {
    ++shown;
    return false;
  };
  LoadNewPattern();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(UserAbort);
  EXPECT_FALSE(CurrentPictureInfo.PictureLoadedFlag);
}

class FinderTest : public ImageFilesTest {
 protected:
  PictureInfo Project(const std::string& name, const std::string& ext) {
    PictureInfo p;
    p.EnvironmentFile.Drive = "";
    p.EnvironmentFile.Path = TempDir();
    p.InputFile = FileNameParts{"/gone/" + name + ext, "", "/gone/", name, ext};
    p.InputFileFlag = true;
    return p;
  }
};

TEST_F(FinderTest, PictureMovedIntoTheProjectFolderIsFoundWithoutDialog) {
  Write("old.bmp", {'B', 'M', 1});
  PictureInfo p = Project("old", ".bmp");
  UniversalFinderForRelocatedPictures(p, "Measured Pattern");
  EXPECT_TRUE(p.InputFileFlag);
  EXPECT_EQ(p.InputFile.FullPathNameAndExt, TempDir() + "old.bmp");
  EXPECT_EQ(p.InputFile.Path, TempDir());
}

TEST_F(FinderTest, AnotherNameIsRefusedUntilTheRightOneOrCancel) {
  PictureInfo p = Project("old", ".bmp");
  const std::string other = Write("new.bmp", {'B', 'M'});
  fs::create_directories(TempDir() + "moved");
  const std::string right = TempDir() + "moved/old.BMP";
  Write("moved/old.BMP", {'B', 'M'});
  plat.AnswerMsgBox(MsgResult::OK, "Measured Pattern is not found in the directory, which is specified in project.");
  plat.AnswerFile(other, 1, "Open ... ");
  plat.AnswerMsgBox(MsgResult::OK,
                    "This file (new.bmp) is not the same that was specified in the project (old.bmp). Try again");
  plat.AnswerFile(right);
  UniversalFinderForRelocatedPictures(p, "Measured Pattern");
  EXPECT_TRUE(p.InputFileFlag);
  EXPECT_EQ(p.InputFile.FullPathNameAndExt, right);
  EXPECT_EQ(plat.fileRequests[0].fileName, "old.bmp");

  PictureInfo q = Project("old", ".bmp");
  fs::remove(right);
  plat.AnswerMsgBox(MsgResult::OK);
  plat.CancelFile();
  UniversalFinderForRelocatedPictures(q, "Measured Pattern");
  EXPECT_FALSE(q.InputFileFlag);
  EXPECT_TRUE(UserAbort);
}

TEST_F(FinderTest, WorkingCopyNameIsAcceptedForTheDisplayFile) {
  PictureInfo p = Project("pattern", ".tif");
  p.FileForDisplay = FileNameParts{"/gone/other.bmp", "", "/gone/", "other", ".bmp"};
  const std::string chosen = Write("pattern_tif.bmp", {'B', 'M'});
  plat.AnswerMsgBox(MsgResult::OK);
  plat.AnswerFile(chosen);
  UniversalFinderForRelocatedPictures(p, "Rendering File for Original Data");
  EXPECT_TRUE(p.FileForDisplayFlag);
  EXPECT_EQ(p.FileForDisplay.Name, "pattern_tif");
  EXPECT_FALSE(UserAbort);
}

TEST_F(FinderTest, TheTemporaryWorkingCopyIsNotAskedFor) {
  // The program deletes its temporary working copy once shown; a project that names it
  // opens without asking the user to find it. A kept copy under its own name is asked for.
  PictureInfo p = Project("pattern", ".tif");
  p.FileForDisplay = FileNameParts{"/gone/Temp_QV.bmp", "", "/gone/", "Temp_QV", ".bmp"};
  UniversalFinderForRelocatedPictures(p, "Rendering File for Original Data");
  EXPECT_FALSE(p.FileForDisplayFlag);
  EXPECT_FALSE(UserAbort);
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_TRUE(plat.fileRequests.empty());

  PictureInfo q = Project("pattern", ".tif");
  q.FileForDisplay = FileNameParts{"/gone/pattern_tif.bmp", "", "/gone/", "pattern_tif", ".bmp"};
  plat.AnswerMsgBox(MsgResult::OK, "Rendering File for Original Data is not found");
  plat.CancelFile();
  UniversalFinderForRelocatedPictures(q, "Rendering File for Original Data");
  EXPECT_FALSE(q.FileForDisplayFlag);
  EXPECT_FALSE(UserAbort);
}

class EraseCorrectedTest : public ImageFilesTest {};

TEST_F(EraseCorrectedTest, DropsCorrectedPatternMaskAndItsDistribution) {
  int redraws = 0, loads = 0;
  ImageFilesHooks.RedrawChart = [&] { ++redraws; };
  ImageFilesHooks.LoadPicTmp = [&](const std::string& f, int, int) {
    ++loads;
    EXPECT_EQ(f, "/x/shown.bmp");
  };
  for (bool shown : {false, true}) {
    auto& info = CurrentPictureInfo;
    info.FileForDisplay.FullPathNameAndExt = "/x/shown.bmp";
    info.CorrectedPatternFlag = info.MaskApplied = true;
    info.MaskCountA = 2;
    info.MaskPartsA.ReDim(0, 2);
    info.BrimWidth = 5;
    info.CorrectedFileForDiplay.Name = "corr";
    CorrectedPixels.ReDim(1, 10, 1, 10);
    Rdim = 20;
    ShowGrossFromCorrected = shown;
    EraseCorrectedPattern();
    EXPECT_FALSE(info.CorrectedPatternFlag);
    EXPECT_EQ(CorrectedPixels.Rows(), 1u);
    EXPECT_EQ(info.MaskCountA, 0);
    EXPECT_EQ(info.MaskPartsA.UBound(), 0);
    EXPECT_EQ(info.BrimWidth, 0);
    EXPECT_TRUE(info.CorrectedFileForDiplay.Name.empty());
    EXPECT_EQ(GrossFromCorrected.UBound(), 20);
    EXPECT_EQ(SaveFileName, "/x/shown.bmp");
  }
  EXPECT_EQ(redraws, 1);  // only when the curve was shown
  EXPECT_EQ(loads, 2);
}

// The pattern opening applies the mask through the command that the pattern window
// installs; a failure inside it reaches the caller's handler.
TEST_F(PatternOpeningTest, CompositeMaskRunsThePatternWindowCommand) {
  const auto saved = ImageFilesHooks.ApplyCompositeMask;
  int runs = 0;
  ImageFilesHooks.ApplyCompositeMask = [&] { ++runs; };
  ApplyCompositeMask();
  EXPECT_EQ(runs, 1);
  ImageFilesHooks.ApplyCompositeMask = [] { Raise(ErrOverflow); };
  EXPECT_THROW(ApplyCompositeMask(), RuntimeError);
  ImageFilesHooks.ApplyCompositeMask = saved;
  EXPECT_TRUE(plat.messages.empty());
}

}  // namespace
}  // namespace qv::test
