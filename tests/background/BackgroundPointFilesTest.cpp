// Background point files: written as Q values, read back onto the channels of a pattern
// with another calibration, the save-name rules, and files that do not hold what their
// count announces.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "background/BackgroundPointFiles.h"
#include "common/CommonState.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/OptionsState.h"
#include "state/RadialState.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

class BackgroundPointFilesTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Rdim = 700;
    Gross.ReDim(1, Rdim);
    for (long i = 1; i <= Rdim; ++i) Gross(i) = 10.0 * static_cast<double>(i);
    Calibrate(0.01);
    BKGSource = "Gross";
    QAxisValidFlag = true;
  }
  void TearDown() override {
    Rdim = 0;
    NBKGPoints = 0;
    NBKGFitPoints = 0;
    QAxisValidFlag = false;
    Drive_distribution.clear();
    Path_distribution.clear();
    ScriptedTest::TearDown();
  }
  // Q [1/nm] of channel k is k * perChannel.
  static void Calibrate(double perChannel) {
    QAxis.ReDim(0, Rdim);
    for (long k = 0; k <= Rdim; ++k) QAxis(k) = static_cast<double>(k) * perChannel;
  }
  static void Points(const std::vector<double>& x) {
    NBKGPoints = static_cast<int16_t>(x.size());
    BKGPointsX.ReDim(1, NBKGPoints);
    BKGPointsY.ReDim(1, NBKGPoints);
    for (size_t i = 0; i < x.size(); ++i) BKGPointsX(static_cast<long>(i) + 1) = x[i];
  }
  std::string Write(const std::string& text) {
    const std::string path = TempDir() + "points_BKGQ.dat";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(BackgroundPointFilesTest, PointsTravelAsQToAPatternWithAnotherCalibration) {
  Points({40, 120, 300});
  const std::string path = TempDir() + "p_BKGQ.dat";
  WriteBackgroundPointFile(path);
  std::ifstream in(path, std::ios::binary);
  std::string l1, l2, l3;
  std::getline(in, l1);
  std::getline(in, l2);
  std::getline(in, l3);
  EXPECT_EQ(l1.substr(0, 12), "\"[Quorvane_V");
  EXPECT_EQ(l2.substr(0, 9), "\"[Date : ");
  EXPECT_EQ(l3, "3\r");

  const std::vector<double> q = ReadBackgroundPointFile(path);
  ASSERT_EQ(q.size(), 3u);
  EXPECT_DOUBLE_EQ(q[1], 1.2);

  // Twice the camera constant: half the Q per channel, so twice the channel.
  Calibrate(0.005);
  MapBackgroundPointsToChannels(q);
  ASSERT_EQ(NBKGFitPoints, 3);
  EXPECT_EQ(OldBKGX(1), 80);
  EXPECT_EQ(OldBKGX(2), 240);
  EXPECT_EQ(OldBKGX(3), 600);
  EXPECT_EQ(OldBkgY(3), 6000);

  // Beyond the pattern's largest Q: the first such point on Rdim, the rest dropped.
  plat.AnswerMsgBox(MsgResult::OK, "Too high points are omitted.");
  MapBackgroundPointsToChannels({1.0, 5.0, 6.0, 7.0});
  EXPECT_EQ(NBKGFitPoints, 2);
  EXPECT_EQ(OldBKGX(2), 700);
}

TEST_F(BackgroundPointFilesTest, SaveNameRules) {
  struct Case {
    const char* chosen;
    const char* name;
    bool reopen;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"/tmp/bkg.txt", "/tmp/bkg.dat", true, "extension modified to DAT"},
      {"/tmp/bkg.dat.dat", "/tmp/bkg.dat", false, nullptr},
      {"/tmp/bkg.DAT", "/tmp/bkg.DAT", false, nullptr},
      {"/tmp/my.bkg.dat", "/tmp/my_bkg.dat", true,
       "A single dot can only be used to separate Extension in the Filename. Please correct!\r\n/tmp/my.bkg.dat was not "
       "saved. The Save dialog opens again with /tmp/my_bkg.dat."},
  };
  // The rules name the file; the folder of the settings follows only a file written.
  Drive_distribution.clear();
  Path_distribution = "/settled/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    if (c.message) plat.AnswerMsgBox(MsgResult::OK, c.message);
    bool reopen = !c.reopen;
    EXPECT_EQ(BackgroundFileSaveName(c.chosen, reopen), c.name);
    EXPECT_EQ(reopen, c.reopen);
    EXPECT_EQ(Path_distribution, "/settled/");
  }
}

TEST_F(BackgroundPointFilesTest, AFileShortOfItsCountIsRefusedAndChangesNothing) {
  NBKGFitPoints = 1;
  OldBKGX.ReDim(1, 1);
  OldBKGX(1) = 55;
  const std::string path = Write("\"[Quorvane_V1.0.0]\"\r\n\"[Date : 2026-12-13]\"\r\n5\r\n0.4\r\n0.5\r\n");
  EXPECT_THROW(ReadBackgroundPointFile(path), std::exception);

  plat.AnswerMsgBox(MsgResult::Yes, "good calibration");
  plat.AnswerFile(path, 1, "Open ... ");
  plat.AnswerMsgBox(MsgResult::OK, "Error in mnuFileLoadBKG_Click");
  mnuFileLoadBKG_Click();
  EXPECT_EQ(NBKGFitPoints, 1);
  EXPECT_EQ(OldBKGX(1), 55);
}

TEST_F(BackgroundPointFilesTest, UncalibratedPatternWritesNothing) {
  QAxisValidFlag = false;
  Points({40, 120});
  plat.AnswerMsgBox(MsgResult::OK, "This command needs calibrated data");
  mnuFileSaveBKG_Click();
  EXPECT_TRUE(plat.fileRequests.empty());
}

// The count is 16-bit: a file of 32767 points, the most it can announce, loads whole.
TEST_F(BackgroundPointFilesTest, TheLargestCountLoadsWhole) {
  std::string text = "\"[Quorvane_V1.0.0]\"\r\n\"[Date : 2026-12-13]\"\r\n32767\r\n";
  for (int i = 1; i <= 32767; ++i) text += std::to_string(0.0002 * i) + "\r\n";
  const std::string path = Write(text);
  plat.AnswerMsgBox(MsgResult::Yes, "good calibration");
  plat.AnswerFile(path, 1, "Open ... ");
  plat.AnswerMsgBox(MsgResult::OK, "Apply the reloaded BKGQ data");
  mnuFileLoadBKG_Click();
  EXPECT_EQ(plat.messages.size(), 2u);
  ASSERT_EQ(NBKGFitPoints, 32767);
  EXPECT_DOUBLE_EQ(OldBkgQ(32767), 0.0002 * 32767);
  EXPECT_EQ(OldBKGX(32767), 656);  // Q 6.5534 lies in channel 656 (0.01 per channel)
}

}  // namespace
}  // namespace qv::test
