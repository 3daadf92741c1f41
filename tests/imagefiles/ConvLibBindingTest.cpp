#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ImageTestSupport.h"
#include "imagefiles/ConvLibBinding.h"

namespace qv::test {
namespace {

class ConvLibBindingTest : public ImageFilesTest {
 protected:
  // One call of SBMPData on a 1 x 1 picture: true when it ran.
  ConvLibOutcome RenderOne(float v, uint8_t& out) {
    uint8_t bmp[4] = {9, 9, 9, 9};
    const float image[1] = {v};
    const auto outcome = CallConvLib<SBMPData_t>("SBMPData", ConvLibCaller::WorkingCopyWriter,
                                                 [&](SBMPData_t f) { f(bmp, image, 1, 1, 4, 0, 255.f, 0.f); });
    out = bmp[0];
    return outcome;
  }
};

TEST_F(ConvLibBindingTest, BindsFromTheProgramFolderByItsAbsoluteName) {
  uint8_t b = 0;
  EXPECT_EQ(RenderOne(100.f, b), ConvLibOutcome::Done);
  EXPECT_EQ(b, 100);
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_NE(BindConvLibFunction("SGetBMP"), nullptr);
  std::string why;
  EXPECT_EQ(BindConvLibFunction("NoSuchExport", &why), nullptr);
  EXPECT_NE(why.find("NoSuchExport"), std::string::npos);
}

TEST_F(ConvLibBindingTest, LocatedFolderBindsAndBecomesTheProgramFolder) {
  Path_Program = TempDir();  // no library here
  Write("any.txt", {1});
  plat.AnswerMsgBox(MsgResult::OK, "File libSVelmar.so is not found");
  plat.AnswerFile("", 1, "Locate ... ");  // nothing selected: the dialog comes again
  plat.AnswerMsgBox(MsgResult::OK, "No files were selected\r\nSelect a file or press Cancel to exit");
  plat.AnswerFile(ExeFolder() + "test_imagefiles", 1, "Locate ... ");
  uint8_t b = 0;
  EXPECT_EQ(RenderOne(255.f, b), ConvLibOutcome::Done);
  EXPECT_EQ(b, 255);
  EXPECT_EQ(Drive_Program + Path_Program, ExeFolder());
  ASSERT_EQ(plat.fileRequests.size(), 2u);
  EXPECT_EQ(plat.fileRequests[0].initDir, TempDir());
  EXPECT_TRUE(plat.fileRequests[0].fileMustExist);
}

TEST_F(ConvLibBindingTest, CancelOrAWrongFolderEndsInTheCallersFailureRoad) {
  Path_Program = TempDir();
  plat.AnswerMsgBox(MsgResult::OK);
  plat.CancelFile("Locate ... ");
  uint8_t b = 0;
  EXPECT_EQ(RenderOne(1.f, b), ConvLibOutcome::Cancelled);
  EXPECT_EQ(Path_Program, TempDir());  // settings unchanged

  // A folder without the library: no second dialog, and the next call starts again.
  const std::string other = Write("x.so", {0});
  plat.AnswerMsgBox(MsgResult::OK);
  plat.AnswerFile(other);
  EXPECT_EQ(RenderOne(1.f, b), ConvLibOutcome::Failed);
  plat.AnswerMsgBox(MsgResult::OK, "is not found");
  plat.CancelFile();
  EXPECT_EQ(RenderOne(1.f, b), ConvLibOutcome::Cancelled);
}

// A file chosen in another folder where the library cannot be loaded leaves the program
// folder of the settings where it was, as the dialog's Cancel does; it moved there.
TEST_F(ConvLibBindingTest, AFolderWithoutTheLibraryLeavesTheProgramFolder) {
  Path_Program = TempDir();
  const std::string elsewhere = TempDir() + "elsewhere/";
  std::filesystem::create_directories(elsewhere);
  std::ofstream(elsewhere + "x.so", std::ios::binary) << '\0';
  plat.AnswerMsgBox(MsgResult::OK, "File libSVelmar.so is not found");
  plat.AnswerFile(elsewhere + "x.so", 1, "Locate ... ");
  uint8_t b = 0;
  EXPECT_EQ(RenderOne(1.f, b), ConvLibOutcome::Failed);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(Drive_Program + Path_Program, TempDir());
}

TEST_F(ConvLibBindingTest, RepromptLinesKeepTheirWording) {
  EXPECT_EQ(ConvLibRepromptLine(ConvLibCaller::BmpReader), "Select a file of press Cancel to exit");
  EXPECT_EQ(ConvLibRepromptLine(ConvLibCaller::WorkingCopyWriter), "Select a file or press Cancel to exit");
}

TEST_F(ConvLibBindingTest, ARelativeProgramFolderIsNeverSearched) {
  Path_Program = "./";
  plat.AnswerMsgBox(MsgResult::OK);
  plat.CancelFile();
  uint8_t b = 0;
  EXPECT_EQ(RenderOne(1.f, b), ConvLibOutcome::Cancelled);
}

}  // namespace
}  // namespace qv::test
