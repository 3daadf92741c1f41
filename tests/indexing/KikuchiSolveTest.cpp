#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "common/CommonState.h"
#include "common/RecordFile.h"
#include "indexing/KikuchiLines.h"
#include "indexing/KikuchiReport.h"
#include "indexing/KikuchiSolve.h"
#include "indexing/OrientationMatrixFile.h"
#include "indexing/KikuchiPatternCases.h"
#include "pattern/PatternMouse.h"
#include "state/KikuchiListState.h"
#include "state/KikuchiState.h"
#include "state/PictureState.h"
#include "state/ProjectArrays.h"
#include "state/ResultDocuments.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

// The calibration of a generated pattern, the beam and the three pairs added through the add.
void MarkPattern(const KikuchiPatternCase& c) {
  CurrentPictureInfo = {};
  CurrentPictureInfo.InputFile.Name = c.Name;
  CurrentPictureInfo.InputFile.Ext = ".tif";
  CurrentPictureInfo.ScannerResolution = static_cast<float>(c.Resolution);
  CurrentPictureInfo.ExperimentalInfo.Llambda = c.Llambda;
  CurrentPictureInfo.ExperimentalInfo.LambdaA = c.Lambda;
  CurrentPictureInfo.ExperimentalInfo.CameraLength = c.Llambda / c.Lambda;
  CurrentPictureInfo.Size = {static_cast<int16_t>(c.Width), static_cast<int16_t>(c.Height)};
  KikuchiList = {};
  KikuchiList.BeamX = static_cast<float>(c.Beam[0]);
  KikuchiList.BeamY = static_cast<float>(c.Beam[1]);
  KikuchiSettings = {};
  for (const auto& l : c.Lines) {
    DarkLineX1 = static_cast<int16_t>(l[0]);
    DarkLineY1 = static_cast<int16_t>(l[1]);
    DarkLineX2 = static_cast<int16_t>(l[2]);
    DarkLineY2 = static_cast<int16_t>(l[3]);
    BrightLineX1 = static_cast<int16_t>(l[4]);
    BrightLineY1 = static_cast<int16_t>(l[5]);
    BrightLineX2 = static_cast<int16_t>(l[6]);
    BrightLineY2 = static_cast<int16_t>(l[7]);
    DarkLineSelectedFlag = BrightLineSelectedFlag = true;
    ASSERT_EQ(CmdAddKikuchi(), KikuchiAddResult::Added);
  }
}

std::string WriteModel(const std::string& folder, const KikuchiPatternCase& c) {
  const std::string path = folder + c.Name + ".str";
  RecordWriter w(path);
  w.Write(std::string("Quorvane"));
  w.Write(std::string("1.0"));
  w.Write(std::string(c.Name));
  w.Write(static_cast<int16_t>(c.BravaisN), std::string(c.BravaisName));
  w.Write(c.Cell[0], c.Cell[1], c.Cell[2], c.Cell[3], c.Cell[4], c.Cell[5]);
  w.Write(static_cast<int16_t>(c.SpaceGroup), std::string("x"));
  w.Write(0);
  w.Commit();
  return path;
}

// Angle of the rotation A^T B, degrees.
double MisorientationDeg(const Mat3f& A, const std::array<double, 9>& B) {
  double tr = 0;
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 3; ++k) tr += A(k, i) * B[static_cast<size_t>((k - 1) * 3 + (i - 1))];
  return std::acos(std::clamp((tr - 1) / 2, -1.0, 1.0)) * 180 / 3.14159265358979;
}

double Det(const Mat3f& m) {
  return m(1, 1) * (m(2, 2) * m(3, 3) - m(2, 3) * m(3, 2)) - m(1, 2) * (m(2, 1) * m(3, 3) - m(2, 3) * m(3, 1)) +
         m(1, 3) * (m(2, 1) * m(3, 2) - m(2, 2) * m(3, 1));
}

using KikuchiSolveTest = ScriptedTest;

TEST_F(KikuchiSolveTest, GeneratedPatternsGiveEveryRotationOfTheCrystalOnce) {
  for (const KikuchiPatternCase& c : KikuchiPatternCases) {
    SCOPED_TRACE(c.Name);
    MarkPattern(c);
    const std::string dir = TempDir();
    CurrentPictureInfo.EnvironmentFile.Path = dir;
    CurrentPictureInfo.ExperimentalInfo.PhotoNumber = "7";
    CurrentPictureInfo.ExperimentalInfo.MicroscopeType = "TEM";
    CurrentPictureInfo.ExperimentalInfo.PatternType = 1;
    CurrentPictureInfo.ExperimentalInfo.SampleName = "s";
    CurrentPictureInfo.ExperimentalInfo.Location = "l";
    CurrentPictureInfo.ExperimentalInfo.GoniometerTilt = 1;
    CurrentPictureInfo.ExperimentalInfo.HolderTilt = 2;
    plat.AnswerFile(WriteModel(dir, c));
    plat.AnswerMsgBox(MsgResult::Yes, "Do you want to continue ?");
    plat.AnswerFile(dir + "grain.orm");
    SolveKikuchiTriangle();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    const size_t expected = c.Rotations.size();
    EXPECT_EQ(NOrientedKikuchiSolutions, static_cast<int16_t>(expected));
    EXPECT_EQ(KikuchiDroppedSolutions, 0);
    const OrientationMatrixFileData orm = ReadOrientationMatrixFile(dir + "grain.orm");
    ASSERT_EQ(orm.Solutions.size(), static_cast<size_t>(NOrientedKikuchiSolutions));
    std::vector<int> hits(expected, 0);
    for (const OrientationMatrixSolution& s : orm.Solutions) {
      EXPECT_NEAR(Det(s.M), 1.0, 0.01) << s.Number;
      size_t best = 0;
      double bestAngle = 1e9;
      for (size_t r = 0; r < expected; ++r) {
        const double a = MisorientationDeg(s.M, c.Rotations[r]);
        if (a < bestAngle) bestAngle = a, best = r;
      }
      EXPECT_LT(bestAngle, 0.2) << s.Number;
      ++hits[best];
    }
    for (size_t r = 0; r < expected; ++r) EXPECT_EQ(hits[r], 1) << r;
  }
}

}  // namespace
}  // namespace qv::test
