#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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
#include "indexing/KikuchiFixture.h"

namespace qv::test {
namespace {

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
    const std::string dir = TempDir();
    const int32_t docsBefore = NDocuments;
    SolveCase(c, dir, plat);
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
    // The sense of each trace: from the zone that line shares with the line before it toward
    // the zone it shares with the next, D = Zb/|Zb| - Za/|Za| with (a, b) = (3, 1), (1, 2),
    // (2, 3), within 45 degrees of the trace in the metric G.
    for (int16_t k = 1; k <= NOrientedKikuchiSolutions; ++k) {
      const KikuchiTriangle& t = OrientedKikuchiSolutions(k);
      const KikuchiIndices* Z[3] = {&t.Z1, &t.Z2, &t.Z3};
      const KikuchiVector* T[3] = {&t.Trace1, &t.Trace2, &t.Trace3};
      const int za[3] = {2, 0, 1}, zb[3] = {0, 1, 2};
      for (int i = 0; i < 3; ++i) {
        const auto unit = [](const KikuchiIndices& z, int c) {
          return z[static_cast<size_t>(c)] / std::sqrt(double(z[0]) * z[0] + double(z[1]) * z[1] + double(z[2]) * z[2]);
        };
        double D[3], Tr[3];
        for (int c = 0; c < 3; ++c) {
          D[c] = unit(*Z[zb[i]], c) - unit(*Z[za[i]], c);
          Tr[c] = (*T[i])[static_cast<size_t>(c)];
        }
        const auto dot = [&](const double* p, const double* q) {
          double sum = 0;
          for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) sum += p[r - 1] * KikuchiModel.MetricG(r, c) * q[c - 1];
          return sum;
        };
        const double angle = std::acos(dot(D, Tr) / std::sqrt(dot(D, D) * dot(Tr, Tr))) * 180 / 3.14159265358979;
        EXPECT_LT(angle, 45) << "solution " << k << ", line " << i + 1;
      }
    }
    // The error assessment of every solution: plane angles, spacings and camera length.
    for (int16_t k = 1; k <= NOrientedKikuchiSolutions; ++k) {
      const std::string text = AssessError(KikuchiModel, k);
      double maxP = 0, avgP = 0, maxD = 0, avgD = 0, L = 0;
      ASSERT_EQ(std::sscanf(text.c_str(),
                            "          Abs(Max Plane-angle Error) = %lf [degree]       Average Plane-angle Error = %lf "
                            "[degree]\r\n          Abs(Max d-Error) = %lf [%%]     Average d-Error = %lf %%\r\n"
                            "          Probably correct Camera Length: L=%lf [mm]",
                            &maxP, &avgP, &maxD, &avgD, &L),
                5)
          << text;
      EXPECT_LT(maxP, 0.5);
      EXPECT_LT(maxD, 1.5);
      EXPECT_NEAR(L, c.Llambda / c.Lambda, 0.015 * c.Llambda / c.Lambda);
    }
    // The report: one document more, its head expecting the number found.
    EXPECT_EQ(NDocuments, docsBefore + (docsBefore < 1 ? 1 : 0));
    const std::string report = DocumentWindows().Text(NDocuments);
    EXPECT_NE(report.find("     Expected number of right handed solutions = " + std::to_string(expected)),
              std::string::npos);
    EXPECT_NE(report.find(std::to_string(expected) + " / " + std::to_string(expected) + "     KL-1: "),
              std::string::npos);
    EXPECT_EQ(report.find("not computed"), std::string::npos);
  }
  // "Asses Error of Last" on the last solve: an item that is no solution is refused and asked
  // again; a solution is assessed into the document.
  const size_t before = DocumentWindows().Text(NDocuments).size();
  const size_t said = plat.messages.size();
  plat.AnswerInput("99", "Which item");
  plat.AnswerMsgBox(MsgResult::OK, "Item: 99 is refused. Type the number of a solution, from 1 to " +
                                       std::to_string(NOrientedKikuchiSolutions) + ", or 0 to stop.");
  // A number beyond every item, or beyond what a number holds: refused and asked again, where
  // the assessment ended without a word.
  const std::pair<const char*, const char*> beyond[] = {
      {"1E400", "it lies beyond what a number can hold (1.79769313486232E+308 either side of 0)"},
      {"-40000", "it lies beyond every item (32767 either side of 0)"},
      {"1E-400", "it lies nearer to 0 than a number can hold (4.94065645841247E-324 either side of 0), and is not 0"}};
  for (const auto& [text, why] : beyond) {
    plat.AnswerInput(std::string(text), "Which item");
    plat.AnswerMsgBox(MsgResult::OK, "Item: " + std::string(text) + " is refused: " + why +
                                         ". Type the number of a solution, from 1 to " +
                                         std::to_string(NOrientedKikuchiSolutions) + ", or 0 to stop.");
  }
  plat.AnswerInput("1", "Which item");
  plat.AnswerInput("0", "Which item");
  AssessLastErrors();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(plat.messages.size(), said + 10);  // six questions and the four refusals
  const std::string added = DocumentWindows().Text(NDocuments).substr(before);
  EXPECT_EQ(added.rfind("Solution 1:\r\n          Abs(Max Plane-angle Error) = ", 0), 0u) << added;
  EXPECT_EQ(added.find("Solution 99"), std::string::npos);
}

}  // namespace
}  // namespace qv::test
