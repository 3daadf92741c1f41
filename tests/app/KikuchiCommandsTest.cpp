// The commands of the Kikuchi-line window after a solve, driven through its menus on generated
// copper and titanium patterns: manual indexing of a line drawn on the pattern, the calculated
// bands, the refusals of the add and of "Solve Here", the place of the window and of the Hough
// canvas, and the Kikuchi work kept through the project roads.
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/KikuchiRoadFixture.h"
#include "app/ProgramStores.h"
#include "app/frmMainMD.h"
#include "common/CartesianFrame.h"
#include "common/NumberText.h"
#include "indexing/KikuchiLines.h"
#include "indexing/OrientationMatrixFile.h"
#include "indexing/frmTst.h"
#include "support/ProgramState.h"
#include "support/TypedNumbers.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// The pattern's data the Info window leaves empty, which the orientation-matrix file of a
// solve asks for, and the answer typed to each prompt, in the order they are asked.
constexpr std::pair<const char*, const char*> kPatternPrompts[] = {
    {"Photo number", "grain2"}, {"Microscope", "TEM"}, {"Pattern Type", "1"}, {"Sample Name", "Cu"},
    {"Location", "edge"},       {"Goniometer", "3"},   {"Holder", "-4"}};

class KikuchiCommandsTest : public KikuchiRoadTest {
 protected:
  // The pattern's record and whether the project counts as changed, as stores of the work.
  static std::string PatternData() {
    std::istringstream all(WorkStoresBut());
    std::string kept;
    for (std::string line; std::getline(all, line);)
      if (line.rfind("CurrentPictureInfo = ", 0) == 0 || line.rfind("ProjectChanged = ", 0) == 0) kept += line + "\n";
    return kept;
  }
  // The pattern's data that the matrix file asks for, none filled in.
  static void ClearPatternData() {
    auto& x = CurrentPictureInfo.ExperimentalInfo;
    x.PhotoNumber = "0";
    x.MicroscopeType = x.SampleName = x.Location = "";
    x.PatternType = 0;
    x.GoniometerTilt = x.HolderTilt = 0;
    x.TiltValidFlag = false;
  }
  // The answers of a solve with `model` up to the matrix file's own dialog: the candidates
  // taken and every prompt for the pattern's data answered.
  void AnswerUpToTheMatrixFile(const std::string& model) {
    plat.AnswerFile(model, 1, "Model structure");
    plat.AnswerMsgBox(MsgResult::Yes, "Do you want to continue ?");
    plat.AnswerMsgBox(MsgResult::Yes, "Not filled in there:");
    for (const auto& [prompt, answer] : kPatternPrompts) plat.AnswerInput(answer, prompt);
  }
};

std::array<double, 3> ParseTriple(const std::string& text, char open, char close) {
  std::array<double, 3> v{};
  const size_t a = text.find(open), b = text.find(close);
  if (a == std::string::npos || b == std::string::npos) {
    ADD_FAILURE() << "no indices in " << text;
    return v;
  }
  std::istringstream in(text.substr(a + 1, b - a - 1));
  in >> v[0] >> v[1] >> v[2];
  return v;
}

// The number of pair (0-based) whose centre line runs through both points.
int PairOfLine(double x1, double y1, double x2, double y2) {
  int best = -1;
  double bestDistance = 1e30;
  for (int j = 0; j < 3; ++j) {
    const KikuchiPair& p = KikuchiList.Pairs[static_cast<size_t>(j)];
    const double len = std::hypot(p.TraceX, p.TraceY);
    const auto off = [&](double x, double y) {
      return std::abs((x - p.BandX) * p.TraceY - (y - p.BandY) * p.TraceX) / len;
    };
    const double d = off(x1, y1) + off(x2, y2);
    if (d < bestDistance) bestDistance = d, best = j;
  }
  EXPECT_LT(bestDistance, 6.0);
  return best;
}

const KikuchiIndices& PlaneOfPair(const KikuchiTriangle& t, int j) { return j == 0 ? t.g1 : j == 1 ? t.g2 : t.g3; }

// A line drawn along each band of the pattern, dragged either way, is indexed as that band's
// plane in the chosen solution; a line drawn along a band indexed as a direction gives one that
// lies in the band's plane and across the beam.
TEST_F(KikuchiCommandsTest, ManualIndexingGivesTheBandOfTheDrawnLine) {
  for (const KikuchiPatternCase& c : KikuchiPatternCases) {
    SCOPED_TRACE(c.Name);
    OpenCalibrated(c);
    frmMarkKikuchiLines* k = OpenWindowWithBeam(c);
    ASSERT_NE(k, nullptr);
    // Before a solution is chosen both menus refuse.
    for (const char* menu : {"mnuIndexPlane", "mnuIndexDirection"}) {
      plat.AnswerMsgBox(MsgResult::OK, "Select a solution first (to be used for indexing)!");
      MenuItem(k, menu)->trigger();
      EXPECT_FALSE(ManualPlaneIndexingFlag || ManualDirectionIndexingFlag) << menu;
    }
    MarkAndSolve(c, k, TempDir());
    QLabel* label = fSAED->findChild<QLabel*>("LblManualDirectionIndex");
    ASSERT_NE(label, nullptr);
    for (int solution : {1, static_cast<int>(c.Rotations.size())}) {
      SCOPED_TRACE(solution);
      Choose(k, solution);
      const KikuchiTriangle& S = OrientedKikuchiSolutions(solution);
      for (const auto& l : c.Lines) {
        // The centre line of the band: halfway between its dark and its bright line.
        const double x1 = (l[0] + l[4]) / 2.0, y1 = (l[1] + l[5]) / 2.0;
        const double x2 = (l[2] + l[6]) / 2.0, y2 = (l[3] + l[7]) / 2.0;
        const int j = PairOfLine(x1, y1, x2, y2);
        ASSERT_GE(j, 0);
        const KikuchiIndices& g = PlaneOfPair(S, j);
        std::string captions[2];
        for (int way = 0; way < 2; ++way) {
          plat.AnswerMsgBox(MsgResult::OK, "Draw a line with the Mouse");
          MenuItem(k, "mnuIndexPlane")->trigger();
          ASSERT_TRUE(ManualPlaneIndexingFlag);
          if (way == 0)
            DragOnPattern(x1, y1, x2, y2);
          else
            DragOnPattern(x2, y2, x1, y1);
          EXPECT_FALSE(ManualPlaneIndexingFlag);
          captions[way] = label->text().toStdString();
          ASSERT_EQ(captions[way].rfind("Plane: (", 0), 0u) << captions[way];
          const auto h = ParseTriple(captions[way], '(', ')');
          // Parallel to the band's plane: the cross product of the index triples vanishes.
          const double cross[3] = {h[1] * g[2] - h[2] * g[1], h[2] * g[0] - h[0] * g[2], h[0] * g[1] - h[1] * g[0]};
          EXPECT_EQ(cross[0], 0) << captions[way] << " for (" << g[0] << " " << g[1] << " " << g[2] << ")";
          EXPECT_EQ(cross[1], 0) << captions[way];
          EXPECT_EQ(cross[2], 0) << captions[way];
        }
        EXPECT_EQ(captions[0], captions[1]);

        plat.AnswerMsgBox(MsgResult::OK, "Draw a line with the Mouse");
        MenuItem(k, "mnuIndexDirection")->trigger();
        DragOnPattern(x1, y1, x2, y2);
        const std::string text = label->text().toStdString();
        ASSERT_EQ(text.rfind("Direction: [", 0), 0u) << text;
        const auto u = ParseTriple(text, '[', ']');
        // |u . g| / (|u| |g|) is the sine of the angle between the direction and the plane.
        const IndexingStructure& m = KikuchiModel;
        const auto norm = [](const Mat3& G, const std::array<double, 3>& v) {
          double s = 0;
          for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b) s += v[a - 1] * G(a, b) * v[b - 1];
          return std::sqrt(s);
        };
        const std::array<double, 3> gd = {double(g[0]), double(g[1]), double(g[2])};
        const std::array<double, 3> beam = {S.Beam[0], S.Beam[1], S.Beam[2]};
        const double inPlane = std::abs(u[0] * gd[0] + u[1] * gd[1] + u[2] * gd[2]) / (norm(m.MetricG, u) * norm(m.InvMetricG, gd));
        double uGb = 0;
        for (int a = 1; a <= 3; ++a)
          for (int b = 1; b <= 3; ++b) uGb += u[a - 1] * m.MetricG(a, b) * beam[b - 1];
        const double across = std::abs(uGb) / (norm(m.MetricG, u) * norm(m.MetricG, beam));
        EXPECT_LT(inPlane, 0.06) << text;
        EXPECT_LT(across, 0.06) << text;
      }
    }
    EXPECT_EQ(plat.PendingAnswers(), 0u);
  }
}

// "Show Manually Specified Line" puts the band of a marked plane on its marked centre line;
// "Show other Kikuchi-Bands" keeps every band it shows drawn, passes over forbidden planes and
// ends at the box where the user cancels.
TEST_F(KikuchiCommandsTest, CalculatedBandsStayDrawnAndTheSweepCanBeEnded) {
  const KikuchiPatternCase& c = KikuchiPatternCases[0];  // Cu, an F lattice
  OpenCalibrated(c);
  frmMarkKikuchiLines* k = OpenWindowWithBeam(c);
  ASSERT_NE(k, nullptr);
  // No solution chosen: the sweep asks its two questions, then refuses.
  plat.AnswerInput("0", "Max Angle of plane from Beam");
  plat.AnswerInput("1", "MaxIndex");
  plat.AnswerMsgBox(MsgResult::OK, "First Solve and Select a solution to show!");
  MenuItem(k, "mnuShowOtherKLBands")->trigger();
  // A text no single holds, no number, nothing, or an index beyond the sweep's: refused in the
  // words of every box naming it, where the sweep ended without a word.
  const std::string angleBox = "\"Max Angle of plane from Beam [if zero => photo range]\"";
  const struct {
    const char *angle, *maxIndex;
    std::string message;
  } refused[] = {
      {"1E39", nullptr, "'1E39' is not taken for " + angleBox +
                            ": its power of ten lies beyond what a number can hold (10 to the power -45 to 38). "
                            "Nothing was shown."},
      {"x", nullptr, "'x' is not taken for " + angleBox + ": incorrect character; a single decimal number (either "
                         "sign) is anticipated. Nothing was shown."},
      {"", nullptr, "'' is not taken for " + angleBox + ": nothing is typed; a single decimal number (either sign) is "
                        "anticipated. Nothing was shown."},
      {"0", "-1E-400", "'-1E-400' is not taken for \"MaxIndex\": its power of ten lies beyond what a number can hold "
                       "(10 to the power -45 to 38). Nothing was shown."},
      {"0", "1E37", "'1E37' is not taken for \"MaxIndex\": the bands are shown up to an index of at most 99. "
                    "Nothing was shown."},
      {"0", "99,5", "'99,5' is not taken for \"MaxIndex\": the bands are shown up to an index of at most 99. "
                    "Nothing was shown."},
  };
  for (const auto& r : refused) {
    plat.AnswerInput(std::string(r.angle), "Max Angle of plane from Beam");
    if (r.maxIndex) plat.AnswerInput(std::string(r.maxIndex), "MaxIndex");
    plat.AnswerMsgBox(MsgResult::OK, r.message);
    MenuItem(k, "mnuShowOtherKLBands")->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u) << r.message;
    EXPECT_EQ(NCalculatedKikuchiBands, 0);
  }
  MarkAndSolve(c, k, TempDir());
  Choose(k, 2);
  const KikuchiTriangle& S = OrientedKikuchiSolutions(2);

  // The plane of each marked pair, shown by hand, lies on that pair's centre line.
  for (int j = 0; j < 3; ++j) {
    const KikuchiIndices& g = PlaneOfPair(S, j);
    for (int16_t x : g) plat.AnswerInput(std::to_string(x), "Specify indices of the line to show!");
    plat.AnswerMsgBox(MsgResult::OK, "h: ");
    MenuItem(k, "mnuShowManualLine")->trigger();
    ASSERT_EQ(NCalculatedKikuchiBands, 1) << j;
    const CalculatedKikuchiBand& b = CalculatedKikuchiBands(1);
    const KikuchiPair& p = KikuchiList.Pairs[static_cast<size_t>(j)];
    const double len = std::hypot(b.DirX, b.DirY);
    EXPECT_LT(std::abs((p.BandX - b.PointX) * b.DirY - (p.BandY - b.PointY) * b.DirX) / len, 3.0) << j;
    const double sine = std::abs(p.TraceX * b.DirY - p.TraceY * b.DirX) / (len * std::hypot(p.TraceX, p.TraceY));
    EXPECT_LT(sine, 0.01) << j;
  }
  // An index no single holds: refused naming its box, the band shown before still drawn.
  plat.AnswerInput(std::string("1"), "Specify indices");
  plat.AnswerInput(std::string("3.5E38"), "Specify indices");
  plat.AnswerMsgBox(MsgResult::OK, "'3.5E38' is not taken for \"k\": it lies beyond what a number can hold "
                                   "(3.402823E+38 either side of 0). Nothing was shown.");
  MenuItem(k, "mnuShowManualLine")->trigger();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(NCalculatedKikuchiBands, 1);
  // A plane across the beam is out of the photo's range: nothing is drawn.
  for (float x : S.PatternPlane) plat.AnswerInput(QString::number(x, 'g', 9).toStdString(), "Specify indices");
  plat.AnswerMsgBox(MsgResult::OK, "Line is out of range");
  MenuItem(k, "mnuShowManualLine")->trigger();
  EXPECT_EQ(NCalculatedKikuchiBands, 0);

  // The sweep up to index 2: OK at two boxes, Cancel at the third.
  plat.messages.clear();
  std::vector<int> drawn;                 // bands drawn as each box shows
  std::vector<CalculatedKikuchiBand> first;  // entry 1 as the first box shows
  plat.onMessage = [&](const std::string&) {
    drawn.push_back(NCalculatedKikuchiBands);
    if (first.empty() && NCalculatedKikuchiBands >= 1) first.push_back(CalculatedKikuchiBands(1));
  };
  plat.AnswerInput("0", "Max Angle of plane from Beam");
  plat.AnswerInput("2", "MaxIndex");
  plat.AnswerMsgBox(MsgResult::OK, "h: ");
  plat.AnswerMsgBox(MsgResult::OK, "h: ");
  plat.AnswerMsgBox(MsgResult::Cancel, "h: ");
  MenuItem(k, "mnuShowOtherKLBands")->trigger();
  plat.onMessage = nullptr;
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  ASSERT_EQ(plat.messages.size(), 5u);  // two questions, three boxes, none after Cancel
  for (size_t i = 2; i < 5; ++i) EXPECT_EQ(plat.messages[i].find("Forbidden"), std::string::npos) << plat.messages[i];
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
  EXPECT_EQ(NCalculatedKikuchiBands, drawn.back());
  EXPECT_GE(NCalculatedKikuchiBands, 2);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(CalculatedKikuchiBands(1).h, first[0].h);
  EXPECT_EQ(CalculatedKikuchiBands(1).PointX, first[0].PointX);
  for (long i = 1; i <= NCalculatedKikuchiBands; ++i) {
    const CalculatedKikuchiBand& b = CalculatedKikuchiBands(i);
    const int odd = (b.h & 1) + (b.k & 1) + (b.l & 1);
    EXPECT_TRUE(odd == 0 || odd == 3) << b.h << " " << b.k << " " << b.l;  // allowed in F
  }
  // Each band stays on the pattern beside the others.
  const KikuchiOverlay o = OverlayKikuchiGeometry(fSAED->Picture1->width(), fSAED->Picture1->height());
  EXPECT_EQ(std::count_if(o.Lines.begin(), o.Lines.end(), [](const OverlayLine& l) { return l.ExtraWidth == 2; }),
            NCalculatedKikuchiBands);
}

// A band whose bright line lies on its dark line has no width, also when drawn at a slant; the
// add refuses it, where a slanted band three pixels wide is added.
TEST_F(KikuchiCommandsTest, ABandWithoutWidthIsRefusedAtAnySlant) {
  const KikuchiPatternCase& c = KikuchiPatternCases[0];
  OpenCalibrated(c);
  frmMarkKikuchiLines* k = OpenWindowWithBeam(c);
  ASSERT_NE(k, nullptr);
  const std::array<int, 8> refused[] = {
      {100, 300, 1900, 300, 100, 300, 1900, 300},    // horizontal
      {300, 100, 300, 1900, 300, 100, 300, 1900},    // vertical
      {100, 300, 1900, 500, 100, 300, 1900, 500},    // slanted, the same two points
      {100, 300, 1900, 500, 1000, 400, 1900, 500},   // slanted, other points of the same line
      {1900, 500, 100, 300, 100, 300, 1900, 500},    // slanted, drawn the other way
  };
  for (const auto& l : refused) {
    plat.AnswerMsgBox(MsgResult::OK, "the band has no width");
    AddPair(k, l);
    EXPECT_EQ(KikuchiList.NKikuchiLines, 1) << l[0] << "," << l[1] << " " << l[4] << "," << l[5];
    EXPECT_EQ(k->LstKikuchi->count(), 0);
  }
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  AddPair(k, {100, 300, 1900, 500, 100, 303, 1900, 503});
  EXPECT_EQ(KikuchiList.NKikuchiLines, 2);
  ASSERT_EQ(k->LstKikuchi->count(), 1);
  EXPECT_NEAR(KikuchiList.Pairs[0].d, c.Resolution * CurrentPictureInfo.ExperimentalInfo.Llambda / (3 * 0.9939 * 25.4),
              0.01 * KikuchiList.Pairs[0].d);
}

// "Solve Here" without three pairs says so and asks nothing; a Pattern Type that is not a
// number from 0 to 8 is asked again and the orientation-matrix file is written.
TEST_F(KikuchiCommandsTest, SolveNeedsThreePairsAndTheFileAsksAgainForANumber) {
  const KikuchiPatternCase& c = KikuchiPatternCases[0];
  OpenCalibrated(c);
  frmMarkKikuchiLines* k = OpenWindowWithBeam(c);
  ASSERT_NE(k, nullptr);
  const size_t files = plat.fileRequests.size();
  for (int pairs = 0; pairs < 3; ++pairs) {
    plat.AnswerMsgBox(MsgResult::OK, "Three Kikuchi line-pairs must be marked");
    MenuItem(k, "mnuKLSolve")->trigger();
    EXPECT_EQ(plat.fileRequests.size(), files);
    EXPECT_NE(plat.messages.back().find("(" + std::to_string(pairs) + " listed)"), std::string::npos)
        << plat.messages.back();
    AddPair(k, c.Lines[static_cast<size_t>(pairs)]);
  }
  EXPECT_EQ(plat.PendingAnswers(), 0u);

  const std::string dir = TempDir();
  CurrentPictureInfo.EnvironmentFile.Drive.clear();
  CurrentPictureInfo.EnvironmentFile.Path = dir;
  SetKikuchiPatternData(dir);
  CurrentPictureInfo.ExperimentalInfo.PatternType = 0;
  CurrentPictureInfo.ExperimentalInfo.GoniometerTilt = CurrentPictureInfo.ExperimentalInfo.HolderTilt = 0;
  CurrentPictureInfo.ExperimentalInfo.TiltValidFlag = false;
  plat.AnswerFile(WriteModel(dir, c), 1, "Model structure");
  plat.AnswerMsgBox(MsgResult::Yes, "Do you want to continue ?");
  plat.AnswerMsgBox(MsgResult::Yes, "Not filled in there: pattern type, goniometer and holder tilts.");
  plat.AnswerInput("SAED", "Pattern Type");
  plat.AnswerMsgBox(MsgResult::OK, "'SAED' is not accepted here");
  plat.AnswerInput("9", "Pattern Type");
  plat.AnswerMsgBox(MsgResult::OK, "'9' is not accepted here");
  plat.AnswerInput("3", "Pattern Type");
  plat.AnswerInput("1", "Goniometer Tilt");
  plat.AnswerInput("twelve", "Holder Tilt");
  plat.AnswerMsgBox(MsgResult::OK, "'twelve' is not accepted here");
  plat.AnswerInput("-1E-400", "Holder Tilt");
  plat.AnswerMsgBox(MsgResult::OK, "'-1E-400' is not accepted here: it lies nearer to 0 than a number can hold "
                                   "(4.94065645841247E-324 either side of 0), and is not 0; ");
  plat.AnswerInput("12.5", "Holder Tilt");
  plat.AnswerFile(dir + "grain.orm", 1, "Orientation-Matrix");
  MenuItem(k, "mnuKLSolve")->trigger();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_FALSE(plat.SawMessage("Type mismatch"));
  ASSERT_TRUE(fs::exists(dir + "grain.orm"));
  const OrientationMatrixFileData orm = ReadOrientationMatrixFile(dir + "grain.orm");
  EXPECT_EQ(orm.Head.PatternType, 3);
  EXPECT_EQ(orm.Head.HolderTilt, 12.5f);
  EXPECT_EQ(orm.Solutions.size(), c.Rotations.size());
}

// The Pattern Type is a code from 0 to 8: every number of quarters from -1 to 9 and a few other
// forms that is not one of the nine codes is refused in words and asked again, where a
// fraction within the range was rounded to a code nobody typed; a whole number in another
// form is the code it reads.
TEST_F(KikuchiCommandsTest, ThePatternTypeIsAWholeNumberFromZeroToEight) {
  const KikuchiPatternCase& c = KikuchiPatternCases[0];
  const std::string dir = TempDir();
  frmMarkKikuchiLines* k = MarkedForTheSolve(c, dir);
  ASSERT_NE(k, nullptr);
  CurrentPictureInfo.ExperimentalInfo.PatternType = 0;
  plat.AnswerFile(WriteModel(dir, c), 1, "Model structure");
  plat.AnswerMsgBox(MsgResult::Yes, "Do you want to continue ?");
  plat.AnswerMsgBox(MsgResult::Yes, "Not filled in there: pattern type.");
  std::vector<std::string> refused;
  for (int quarter = -4; quarter <= 36; ++quarter)
    if (quarter % 4 != 0 || quarter < 0 || quarter > 32) refused.push_back(NumText(quarter / 4.0));
  for (const char* t : {"8.000001", "2.5E0", "1E-400", "x"}) refused.emplace_back(t);
  for (const std::string& t : refused) {
    plat.AnswerInput(t, "Pattern Type");
    plat.AnswerMsgBox(MsgResult::OK, "'" + t + "' is not accepted here");
  }
  plat.AnswerInput("0.3E1", "Pattern Type");
  plat.AnswerFile(dir + "typed.orm", 1, "Orientation-Matrix");
  plat.messages.clear();
  MenuItem(k, "mnuKLSolve")->trigger();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  for (const std::string& t : refused)
    EXPECT_TRUE(plat.SawMessage("'" + t + "' is not accepted here: ")) << t;
  EXPECT_TRUE(plat.SawMessage("the Pattern Type is a whole number from 0 to 8."));
  ASSERT_TRUE(fs::exists(dir + "typed.orm"));
  EXPECT_EQ(ReadOrientationMatrixFile(dir + "typed.orm").Head.PatternType, 3);
  EXPECT_EQ(CurrentPictureInfo.ExperimentalInfo.PatternType, 3);
}

// A tilt typed for the orientation-matrix file is kept as a single, as the Info window keeps it:
// every generated text is taken as strtof reads it where that lies from -360 to 360 degrees,
// or refused in words and asked again; a number nearer to 0 than a single holds was taken and
// written into the file as a tilt of 0.
TEST_F(KikuchiCommandsTest, TheTiltsTypedForTheMatrixFileAreTakenAsASingleHoldsThem) {
  const KikuchiPatternCase& c = KikuchiPatternCases[0];
  const std::string dir = TempDir();
  frmMarkKikuchiLines* k = MarkedForTheSolve(c, dir);
  ASSERT_NE(k, nullptr);
  const std::string model = WriteModel(dir, c);
  std::vector<std::string> refused, taken;
  for (const std::string& t : TypedNumberTexts())
    (StrtofReading(t) && std::fabs(*StrtodReading(t)) <= 360 ? taken : refused).push_back(t);
  ASSERT_FALSE(refused.empty());
  ASSERT_GE(taken.size(), 2u);
  if (taken.size() % 2) taken.push_back(taken.front());
  auto& x = CurrentPictureInfo.ExperimentalInfo;
  // Each solve takes two of them, the goniometer's and the holder's; the first is given every
  // text refused before its goniometer tilt.
  for (size_t i = 0; i < taken.size(); i += 2) {
    const std::string& gonio = taken[i];
    const std::string& holder = taken[i + 1];
    SCOPED_TRACE("'" + gonio + "' and '" + holder + "'");
    x.GoniometerTilt = x.HolderTilt = 0;
    x.TiltValidFlag = false;
    const std::string file = dir + "tilts" + std::to_string(i) + ".orm";
    plat.AnswerFile(model, 1, "Model structure");
    plat.AnswerMsgBox(MsgResult::Yes, "Do you want to continue ?");
    plat.AnswerMsgBox(MsgResult::Yes, "Not filled in there: goniometer and holder tilts.");
    if (i == 0)
      for (const std::string& t : refused) {
        plat.AnswerInput(t, "Goniometer Tilt");
        plat.AnswerMsgBox(MsgResult::OK, "'" + t + "' is not accepted here: ");
      }
    plat.AnswerInput(gonio, "Goniometer Tilt");
    plat.AnswerInput(holder, "Holder Tilt");
    plat.AnswerFile(file, 1, "Orientation-Matrix");
    plat.messages.clear();
    MenuItem(k, "mnuKLSolve")->trigger();
    ASSERT_EQ(plat.PendingAnswers(), 0u);
    if (i == 0) {
      for (const std::string& t : refused) EXPECT_TRUE(plat.SawMessage("'" + t + "' is not accepted here: ")) << t;
    }
    ASSERT_TRUE(fs::exists(file));
    const OrientationMatrixFileData orm = ReadOrientationMatrixFile(file);
    // The file writes a single in its seven digits.
    EXPECT_EQ(NumText(orm.Head.GoniometerTilt), NumText(*StrtofReading(gonio)));
    EXPECT_EQ(NumText(orm.Head.HolderTilt), NumText(*StrtofReading(holder)));
    EXPECT_EQ(x.GoniometerTilt, *StrtofReading(gonio));
    EXPECT_EQ(x.HolderTilt, *StrtofReading(holder));
  }
}

// The four tolerance boxes of the window, each typed as a user types it: nothing is said or
// stored while it is typed. "Solve Here" reads them as it starts: a text the solve does not
// take (none, one on its way to a number, 0 and below, beyond what a number holds, a largest
// index that is no whole number) is refused in words naming the box, before anything else,
// and changes nothing; a value it takes lets the solve go on, here to its want of pairs,
// which is refused with the tolerances as they were (the typed ones were stored).
TEST_F(KikuchiCommandsTest, ToleranceBoxesTakeWhatTheSolveTakesAndRefuseTheRestAtTheSolve) {
  const KikuchiPatternCase& c = KikuchiPatternCases[0];
  OpenCalibrated(c);
  Pattern("mnuKikuchi");
  frmMarkKikuchiLines* k = fMarkKikuchiLines;
  ASSERT_NE(k, nullptr);
  const struct {
    QLineEdit* box;
    const char* label;
  } boxes[] = {{k->TxtdTolerance, "d-tolerance [%]"},
               {k->TxtPlaneAngleTolerance, "Plane-angle-tolerance [Deg]"},
               {k->TxtMaxindex, "Max Plane-Index"},
               {k->TxtZoneAngleTolerance, "Zone-angle-tolerance [Deg]"}};
  const auto settings = [] {
    const KikuchiSolveSettings& s = KikuchiSettings;
    return std::to_string(s.dTolerance) + " " + std::to_string(s.PlaneAngleTolerance) + " " +
           std::to_string(s.MaxIndex) + " " + std::to_string(s.ZoneAngleTolerance);
  };
  for (const auto& b : boxes)
    for (const std::string text :
         {"", "-", "1e", "abc", "0", "-3", "1E+39", "1E400", "0,5E-45", "2.5", "0.6", "32767.4", "7"}) {
      SCOPED_TRACE(std::string(b.label) + ": \"" + text + "\"");
      k->ShowTolerances();
      const std::string stores = WorkStoresBut(), before = settings();
      plat.messages.clear();
      b.box->setFocus();
      b.box->selectAll();
      QTest::keyClick(b.box, Qt::Key_Backspace);
      QTest::keyClicks(b.box, QString::fromStdString(text));
      EXPECT_TRUE(plat.messages.empty()) << "said while typed: " << plat.messages.front();
      EXPECT_EQ(settings(), before);
      plat.messages.clear();
      plat.answerUnscripted = true;
      MenuItem(k, "mnuKLSolve")->trigger();
      plat.answerUnscripted = false;
      EXPECT_EQ(plat.messages.size(), 1u);
      const std::string said = plat.messages.empty() ? "" : plat.messages[0];
      // A tolerance takes any number above 0; the largest index only a whole number, never
      // one rounded from what was typed.
      const bool taken = text == "7" || (b.box != k->TxtMaxindex && (text == "2.5" || text == "0.6" || text == "32767.4"));
      if (taken) {
        EXPECT_EQ(said.rfind("Three Kikuchi line-pairs must be marked", 0), 0u) << said;
        EXPECT_EQ(settings(), before);
        EXPECT_EQ(StoreTextDifferences(WorkStoresBut(), stores), "");
        continue;
      }
      // A tolerance no single holds says why.
      const std::string why =
          b.box == k->TxtMaxindex ? (text == "1E400" ? "it lies beyond what a number can hold (1.79769313486232E+308 "
                                                       "either side of 0); "
                                                     : "")
          : text == "1E+39" || text == "1E400" ? "its power of ten lies beyond what a number can hold (10 to the power -45 to 38); "
                              : text == "0,5E-45"     ? "it lies nearer to 0 than a number can hold (1.401298E-45 either side of 0), and is not 0; "
                                                      : "";
      EXPECT_EQ(said, "\"" + text + "\" in \"" + b.label + "\" is not taken: " + why + "give " +
                          (b.box == k->TxtMaxindex ? "a whole number from 1 to 32767" : "a number above 0") +
                          ". Nothing was solved.");
      EXPECT_EQ(StoreTextDifferences(WorkStoresBut(), stores), "");
    }
}

// "Solve Here" that ends before its result leaves the work as the last solve left it: after a
// solve of the copper pattern with a solution chosen, other tolerances typed, the model's
// dialog cancelled, a model refused, the question of the candidates answered No, and the
// search of the triangles or of the zone angles cancelled each leave every store (the
// solutions and the one chosen, the tolerances, the pairs and their list) as it was, with the
// list and the labels of the chosen solution shown. The solutions were cleared before the
// dialog, the tolerances typed were kept, and a search cancelled went on with what it had found.
TEST_F(KikuchiCommandsTest, SolveHereEndedBeforeItsResultLeavesTheLastSolve) {
  const KikuchiPatternCase& c = KikuchiPatternCases[0];
  const std::string dir = TempDir();
  frmMarkKikuchiLines* k = MarkedForTheSolve(c, dir);
  ASSERT_NE(k, nullptr);
  const std::string model = WriteModel(dir, c);
  plat.AnswerFile(model, 1, "Model structure");
  plat.AnswerMsgBox(MsgResult::Yes, "Do you want to continue ?");
  plat.AnswerFile(dir + "grain.orm", 1, "Orientation-Matrix");
  MenuItem(k, "mnuKLSolve")->trigger();
  ASSERT_EQ(plat.PendingAnswers(), 0u);
  ASSERT_EQ(NOrientedKikuchiSolutions, static_cast<int16_t>(c.Rotations.size()));
  Choose(k, 2);
  if (HasFatalFailure()) return;
  KikuchiPatternCase flat = c;
  flat.Name = "Flat";
  flat.Cell[5] = 180;
  const std::string refused = WriteModel(dir, flat);
  // "Cancel" pressed while the pass whose status begins so runs.
  const auto cancelDuring = [this](const char* pass) {
    plat.onDoEvents = [this, pass] {
      if (plat.statusText.rfind(pass, 0) == 0) UserAbort = true;
    };
  };
  const struct {
    const char* name;
    std::function<void()> answers;
  } roads[] = {
      {"the model's dialog cancelled", [this] { plat.CancelFile("Model structure"); }},
      {"a model refused",
       [&] {
         plat.AnswerFile(refused, 1, "Model structure");
         plat.AnswerMsgBox(MsgResult::OK, "Invalid structure file " + refused + ":");
       }},
      {"the candidates answered No",
       [&] {
         plat.AnswerFile(model, 1, "Model structure");
         plat.AnswerMsgBox(MsgResult::No, "Do you want to continue ?");
       }},
      {"the triangles' search cancelled",
       [&] {
         plat.AnswerFile(model, 1, "Model structure");
         plat.AnswerMsgBox(MsgResult::Yes, "Do you want to continue ?");
         cancelDuring("Checking inter-planar angles");
       }},
      {"the zone angles' search cancelled",
       [&] {
         plat.AnswerFile(model, 1, "Model structure");
         plat.AnswerMsgBox(MsgResult::Yes, "Do you want to continue ?");
         cancelDuring("Checking inter-zonal angles");
       }},
  };
  // The window's list and the labels of the chosen solution, as the user sees them.
  const auto shown = [this, k] {
    std::string text;
    for (int i = 0; i < k->LstKikuchi->count(); ++i) text += k->LstKikuchi->item(i)->text().toStdString() + "\n";
    for (int i = 1; i <= 3; ++i)
      if (QLabel* l = KikuchiLabel(i)) text += (l->isVisible() ? "shown " : "hidden ") + l->text().toStdString() + "\n";
    return text;
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    k->TxtdTolerance->setText("9");
    k->TxtPlaneAngleTolerance->setText("1.5");
    k->TxtMaxindex->setText("12");
    k->TxtZoneAngleTolerance->setText("4");
    const std::string stores = WorkStoresBut(), seen = shown();
    road.answers();
    MenuItem(k, "mnuKLSolve")->trigger();
    plat.onDoEvents = nullptr;
    QApplication::processEvents();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_FALSE(KikuchiSolveRunning);
    EXPECT_EQ(StoreTextDifferences(WorkStoresBut(), stores), "");
    EXPECT_EQ(shown(), seen);
    UserAbort = false;
  }
}

// The orientation-matrix file of a solve asks once for the pattern's data the Info window does
// not hold, and "Yes" asks for each: a Cancel at any of the prompts writes no file and leaves
// the pattern's data as they were, where what was typed before the Cancel was kept, without
// the project counting as changed. All typed, they are kept and the project is changed.
TEST_F(KikuchiCommandsTest, TheMatrixFilesPromptsCancelledLeaveThePatternsData) {
  const KikuchiPatternCase& c = KikuchiPatternCases[0];
  const std::string dir = TempDir();
  frmMarkKikuchiLines* k = MarkedForTheSolve(c, dir);
  ASSERT_NE(k, nullptr);
  CurrentPictureInfo.EnvironmentFile.Drive.clear();
  ClearPatternData();
  const auto& x = CurrentPictureInfo.ExperimentalInfo;
  const std::string model = WriteModel(dir, c);
  const auto& prompts = kPatternPrompts;
  const size_t n = std::size(prompts);
  ASSERT_NE(PatternData().find("CurrentPictureInfo = "), std::string::npos);
  for (size_t cancelled = 0; cancelled <= n; ++cancelled) {
    SCOPED_TRACE(cancelled < n ? std::string("cancelled at ") + prompts[cancelled].first : "all typed");
    ProjectChanged = false;
    const std::string stores = PatternData();
    plat.AnswerFile(model, 1, "Model structure");
    plat.AnswerMsgBox(MsgResult::Yes, "Do you want to continue ?");
    plat.AnswerMsgBox(MsgResult::Yes, "Not filled in there: photo number, microscope type, pattern type, sample "
                                      "name, location, goniometer and holder tilts.");
    for (size_t p = 0; p < cancelled && p < n; ++p) plat.AnswerInput(prompts[p].second, prompts[p].first);
    if (cancelled < n) plat.AnswerInput(std::nullopt, prompts[cancelled].first);
    else plat.AnswerFile(dir + "grain2.orm", 1, "Orientation-Matrix");
    MenuItem(k, "mnuKLSolve")->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    ASSERT_EQ(NOrientedKikuchiSolutions, static_cast<int16_t>(c.Rotations.size()));
    if (cancelled < n) {
      EXPECT_EQ(plat.statusText, "Save cancelled by User ...");
      EXPECT_FALSE(fs::exists(dir + "grain2.orm"));
      EXPECT_EQ(StoreTextDifferences(PatternData(), stores), "");
      continue;
    }
    EXPECT_TRUE(fs::exists(dir + "grain2.orm"));
    EXPECT_TRUE(ProjectChanged);
    EXPECT_EQ(x.PhotoNumber + " " + x.MicroscopeType + " " + std::to_string(x.PatternType) + " " + x.SampleName + " " +
                  x.Location + " " + NumText(x.GoniometerTilt) + " " + NumText(x.HolderTilt),
              "grain2 TEM 1 Cu edge 3 -4");
  }
}

// The prompts all answered, the file's own dialog can still end the save without a file: its
// Cancel, a name of several dots refused and then Cancel, or "No" to replacing the file that a
// name ending in ".orm.orm" shortens to. None of them keeps what was typed, or the folder of a
// name not written, with the pattern; the data were kept and the project changed though no
// file was written.
TEST_F(KikuchiCommandsTest, TheMatrixFilesDialogEndedWithoutAFileLeavesThePatternsData) {
  const KikuchiPatternCase& c = KikuchiPatternCases[0];
  const std::string dir = TempDir();
  frmMarkKikuchiLines* k = MarkedForTheSolve(c, dir);
  ASSERT_NE(k, nullptr);
  const std::string other = dir + "other/";
  fs::create_directories(other);
  std::ofstream(other + "grain2.orm") << "kept\n";
  const std::string model = WriteModel(dir, c);
  enum class End { Cancel, DotsRefusedThenCancel, NoToReplacing };
  for (const End end : {End::Cancel, End::DotsRefusedThenCancel, End::NoToReplacing}) {
    SCOPED_TRACE(static_cast<int>(end));
    CurrentPictureInfo.EnvironmentFile.Drive.clear();
    CurrentPictureInfo.EnvironmentFile.Path = dir;
    ClearPatternData();
    ProjectChanged = false;
    const std::string stores = PatternData();
    AnswerUpToTheMatrixFile(model);
    if (end == End::DotsRefusedThenCancel) {
      plat.AnswerFile(other + "grain2.x.orm", 1, "Orientation-Matrix");
      plat.AnswerMsgBox(MsgResult::OK, "A single dot can only be used");
    }
    if (end == End::NoToReplacing) {
      plat.AnswerFile(other + "grain2.orm.orm", 1, "Orientation-Matrix");
      plat.AnswerMsgBox(MsgResult::No, "already exists");
    } else {
      plat.CancelFile("Orientation-Matrix");
    }
    MenuItem(k, "mnuKLSolve")->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    ASSERT_EQ(NOrientedKikuchiSolutions, static_cast<int16_t>(c.Rotations.size()));
    EXPECT_EQ(plat.statusText, "Save cancelled by User ...");
    EXPECT_FALSE(fs::exists(dir + "grain2.orm"));
    std::ifstream kept(other + "grain2.orm");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept\n");
    EXPECT_EQ(StoreTextDifferences(PatternData(), stores), "");
  }
}

// The prompts all answered and a name chosen in a folder where the file cannot be written (one
// that does not exist, or a folder where the file should be): the save ends without a file as
// a Cancel does, the pattern's data, the project's folder and the changed mark as they were,
// and the message names the file and why it was not written.
TEST_F(KikuchiCommandsTest, TheMatrixFileNotWrittenLeavesThePatternsDataAndSaysWhy) {
  const KikuchiPatternCase& c = KikuchiPatternCases[0];
  const std::string dir = TempDir();
  frmMarkKikuchiLines* k = MarkedForTheSolve(c, dir);
  ASSERT_NE(k, nullptr);
  fs::create_directories(dir + "taken/grain2.orm");
  const std::string model = WriteModel(dir, c);
  for (const std::string& file : {dir + "missing/grain2.orm", dir + "taken/grain2.orm"}) {
    SCOPED_TRACE(file);
    CurrentPictureInfo.EnvironmentFile.Drive.clear();
    CurrentPictureInfo.EnvironmentFile.Path = dir;
    ClearPatternData();
    ProjectChanged = false;
    const std::string stores = PatternData();
    AnswerUpToTheMatrixFile(model);
    plat.AnswerFile(file, 1, "Orientation-Matrix");
    plat.AnswerMsgBox(MsgResult::OK, "Error in SaveOrientationMatrix");
    plat.messages.clear();
    MenuItem(k, "mnuKLSolve")->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    ASSERT_EQ(NOrientedKikuchiSolutions, static_cast<int16_t>(c.Rotations.size()));
    const auto said = std::find_if(plat.messages.begin(), plat.messages.end(), [](const std::string& m) {
      return m.rfind("Error in SaveOrientationMatrix", 0) == 0;
    });
    ASSERT_NE(said, plat.messages.end());
    EXPECT_NE(said->find("File : " + file + "\r\ncannot be written: "), std::string::npos) << *said;
    EXPECT_EQ(said->find("Inform Program Developer"), std::string::npos) << *said;
    EXPECT_TRUE(fs::is_directory(dir + "taken/grain2.orm"));
    EXPECT_FALSE(fs::exists(dir + "missing"));
    EXPECT_EQ(StoreTextDifferences(PatternData(), stores), "");
  }
}

// A solve that finds no triangle within the plane-angle tolerance asks for a new one: a text
// that is no tolerance above 0 is refused in words and asked for again, never a "Type
// mismatch", and the input given up ends the solve with the tolerance as it was.
TEST_F(KikuchiCommandsTest, NewPlaneAngleToleranceRefusedInWordsAndAskedAgain) {
  const KikuchiPatternCase& c = KikuchiPatternCases[0];
  const std::string dir = TempDir();
  frmMarkKikuchiLines* k = MarkedForTheSolve(c, dir);
  ASSERT_NE(k, nullptr);
  k->TxtPlaneAngleTolerance->setText("1E-06");
  plat.AnswerFile(WriteModel(dir, c), 1, "Model structure");
  plat.AnswerMsgBox(MsgResult::Yes, "Do you want to continue ?");
  plat.AnswerMsgBox(MsgResult::Yes, "No solutions were found with the Plane-angle-tolerance=");
  const std::pair<const char*, const char*> refused[] = {
      {"abc", ""}, {"-3", ""}, {"0", ""}, {"1e", ""},
      {"1E+39", "its power of ten lies beyond what a number can hold (10 to the power -45 to 38); "},
      {"5E38", "it lies beyond what a number can hold (3.402823E+38 either side of 0); "},
      {"0,5E-45", "it lies nearer to 0 than a number can hold (1.401298E-45 either side of 0), and is not 0; "}};
  for (const auto& [text, why] : refused) {
    plat.AnswerInput(text, "New value for Plane-angle-tolerance");
    plat.AnswerMsgBox(MsgResult::OK, std::string("\"") + text + "\" is no Plane-angle-tolerance: " + why +
                                         "give a number above 0.");
  }
  plat.AnswerInput(std::nullopt, "New value for Plane-angle-tolerance");
  plat.answerUnscripted = true;  // what the solve says of no solution
  MenuItem(k, "mnuKLSolve")->trigger();
  plat.answerUnscripted = false;
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_FALSE(plat.SawMessage("Type mismatch"));
  EXPECT_EQ(KikuchiSettings.PlaneAngleTolerance, 1E-06f);
  EXPECT_EQ(k->TxtPlaneAngleTolerance->text().toStdString(), "1E-06");
  EXPECT_EQ(NOrientedKikuchiSolutions, 0);
}

// A model whose cell cannot exist (gamma = 180 degrees, cubic or triclinic) is refused as its
// file is read, naming the file and the angle: the solve asks nothing more and writes nothing.
TEST_F(KikuchiCommandsTest, SolveRefusesAModelWhoseCellCannotExist) {
  const KikuchiPatternCase& c = KikuchiPatternCases[0];
  const std::string dir = TempDir();
  frmMarkKikuchiLines* k = MarkedForTheSolve(c, dir);
  ASSERT_NE(k, nullptr);
  for (const int system : {6, 0}) {
    SCOPED_TRACE(system);
    KikuchiPatternCase flat = c;
    flat.Name = "Flat";
    flat.BravaisN = system;
    flat.BravaisName = system == 6 ? "Cubic" : "Triclinic";
    flat.Cell[5] = 180;
    const std::string model = WriteModel(dir, flat);
    plat.messages.clear();
    plat.AnswerFile(model, 1, "Model structure");
    plat.AnswerMsgBox(MsgResult::OK, "Invalid structure file " + model + ":");
    MenuItem(k, "mnuKLSolve")->trigger();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    ASSERT_EQ(plat.messages.size(), 1u);
    EXPECT_NE(plat.messages[0].find("gamma = 180 degrees"), std::string::npos) << plat.messages[0];
    EXPECT_FALSE(fs::exists(dir + "grain.orm"));
    EXPECT_EQ(NOrientedKikuchiSolutions, 0);
  }
  // A cubic model whose gamma is 100 degrees: refused in the structure window's words.
  {
    KikuchiPatternCase odd = c;
    odd.Name = "Odd";
    odd.Cell[5] = 100;
    const std::string model = WriteModel(dir, odd);
    plat.messages.clear();
    plat.AnswerFile(model, 1, "Model structure");
    plat.AnswerMsgBox(MsgResult::OK, "Invalid structure file " + model + ":");
    MenuItem(k, "mnuKLSolve")->trigger();
    ASSERT_EQ(plat.messages.size(), 1u);
    EXPECT_EQ(plat.messages[0], "Invalid structure file " + model +
                                    ":\r\nThe crystal system is Cubic, but gamma = 100 degrees: a cubic cell has alpha "
                                    "= beta = gamma = 90 degrees.\r\nCorrect the file, or choose another structure file.");
    EXPECT_EQ(NOrientedKikuchiSolutions, 0);
  }
}

// The model file chosen in its dialog and refused (no model file, one cut short, an empty
// one, one that cannot be read, one whose cell cannot exist) leaves the structure folder of
// the settings where it was, as the dialog's Cancel does: it moved to the refused file's
// folder. A model read and taken from that folder then moves it there.
TEST_F(KikuchiCommandsTest, AModelFileRefusedLeavesTheStructureFolder) {
  const KikuchiPatternCase& c = KikuchiPatternCases[0];
  const std::string dir = TempDir();
  frmMarkKikuchiLines* k = MarkedForTheSolve(c, dir);
  ASSERT_NE(k, nullptr);
  const std::string settled = dir + "models/", elsewhere = dir + "elsewhere/";
  fs::create_directories(settled);
  fs::create_directories(elsewhere);
  Drive_structure.clear();
  Path_structure = settled;
  const std::string model = WriteModel(elsewhere, c);
  std::string whole;
  {
    std::ifstream in(model, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  KikuchiPatternCase flat = c;
  flat.Name = "Flat";
  flat.Cell[5] = 180;
  const std::string unreadable = elsewhere + "folder.str";
  fs::create_directories(unreadable);
  std::vector<std::pair<std::string, std::string>> refused = {
      {"no model file", "a picture, say\r\n"}, {"an empty file", ""}};
  for (size_t cut : {whole.size() / 4, whole.size() / 2, whole.size() * 3 / 4})
    refused.emplace_back("cut after " + std::to_string(cut) + " bytes", whole.substr(0, cut));
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& [name, content] : refused) {
    const std::string path = elsewhere + "refused" + std::to_string(files.size()) + ".str";
    std::ofstream(path, std::ios::binary) << content;
    files.emplace_back(name, path);
  }
  files.emplace_back("a folder", unreadable);
  files.emplace_back("a cell that cannot exist", WriteModel(elsewhere, flat));
  const std::string settings = StoresText({StoreKind::Setting});
  for (const auto& [name, path] : files) {
    SCOPED_TRACE(name);
    plat.messages.clear();
    plat.AnswerFile(path, 1, "Model structure");
    plat.answerUnscripted = true;
    MenuItem(k, "mnuKLSolve")->trigger();
    plat.answerUnscripted = false;
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_FALSE(plat.messages.empty()) << "refused without a word";
    EXPECT_FALSE(plat.SawMessage("Do you want to continue ?"));
    EXPECT_EQ(Drive_structure + Path_structure, settled);
    EXPECT_EQ(StoreTextDifferences(StoresText({StoreKind::Setting}), settings), "");
  }
  plat.AnswerFile(model, 1, "Model structure");
  plat.AnswerMsgBox(MsgResult::No, "Do you want to continue ?");
  MenuItem(k, "mnuKLSolve")->trigger();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(Drive_structure + Path_structure, elsewhere);
}

// The Kikuchi-line window opens at three quarters of the pattern window's width and a
// twentieth of its height, every control inside; the Hough canvas opens at the workspace's
// corner, sized from the main window, with its white line, its caption and a Window menu that
// lists the open windows by their captions.
TEST_F(KikuchiCommandsTest, KikuchiWindowAndHoughCanvasTakeTheirPlaces) {
  RegisterHoughCanvas();
  const KikuchiPatternCase& c = KikuchiPatternCases[0];
  plat.AnswerFile(FlatBmp("small.bmp", 200), 1, "Open");
  Pattern("mnuFileOpen");
  Pattern("mnuEditSampleInfo");
  fSampleInfo->TxtE0->setText("200");
  fSampleInfo->TxtL->setText("250");
  fSampleInfo->TxtPixelSize->setText(QString::number(25400 / c.Resolution, 'g', 15));
  fSampleInfo->CmdOKSample->click();
  plat.messages.clear();
  QMdiSubWindow* pattern = fSAED->SubWindow();
  ASSERT_NE(pattern, nullptr);
  pattern->move(0, 0);
  pattern->resize(180, 600);  // narrow, so that the window fits in the workspace beside it under most fonts
  Pattern("mnuKikuchi");
  frmMarkKikuchiLines* k = fMarkKikuchiLines;
  ASSERT_NE(k, nullptr);
  QMdiSubWindow* sub = k->SubWindow();
  ASSERT_NE(sub, nullptr);
  QApplication::processEvents();
  // Beside the pattern window, not over its picture; under a font that makes the window wider
  // than the room beside it, at the workspace's right edge, over no more of the pattern window
  // than the width it lacks.
  const int besideRoom = fMainMD->WorkspaceRoom().width() - (pattern->geometry().right() + 1);
  if (sub->width() <= besideRoom) {
    EXPECT_EQ(sub->pos(), QPoint(pattern->geometry().right() + 1, 0));
  } else {
    EXPECT_EQ(sub->x(), fMainMD->WorkspaceRoom().width() - sub->width());
    EXPECT_LE(sub->geometry().intersected(pattern->geometry()).width(), sub->width() - besideRoom);
  }
  for (QWidget* w : {static_cast<QWidget*>(k->LstKikuchi), static_cast<QWidget*>(k->TxtZoneAngleTolerance),
                     static_cast<QWidget*>(k->CmdAddKikuchi)})
    EXPECT_TRUE(k->rect().contains(QRect(w->mapTo(k, QPoint(0, 0)), w->size()))) << w->objectName().toStdString();

  MenuItem(k, "mnuHough")->trigger();
  frmTst* canvas = LoadedInstance<frmTst>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->windowTitle().toStdString(), "Hough transform");
  ASSERT_NE(canvas->SubWindow(), nullptr);
  EXPECT_EQ(canvas->SubWindow()->pos(), QPoint(0, 0));
  const QSize main = MainFrameInnerSize();
  const QSize room = fMainMD->WorkspaceRoom();
  EXPECT_EQ(canvas->SubWindow()->size(),
            QSize(std::min(main.width() - 14, room.width()), std::min(main.height() - 120, room.height())));
  const QImage shown = canvas->grab().toImage();
  const QPointF mid = canvas->GuideLine().center();
  EXPECT_EQ(shown.pixelColor(mid.toPoint()), QColor(Qt::white));
  EXPECT_NE(canvas->GuideLine().p1(), canvas->GuideLine().p2());

  QAction* windowMenu = MenuItem(canvas, "mnuWindow");
  ASSERT_NE(windowMenu, nullptr);
  ASSERT_NE(windowMenu->menu(), nullptr);
  emit windowMenu->menu()->aboutToShow();
  QStringList entries;
  for (QAction* a : windowMenu->menu()->actions()) entries << a->text();
  const QString all = entries.join("|");
  EXPECT_TRUE(all.contains("Hough transform")) << all.toStdString();
  EXPECT_TRUE(all.contains("Mark Kikuchi Line-pairs!")) << all.toStdString();
}

// A solved Cu pattern saved with its project and opened again: opening the Kikuchi-line window
// from the pattern window keeps the pairs, the solutions and the chosen solution's labels;
// with the window closed, saving again and opening once more loses nothing either.
TEST_F(KikuchiCommandsTest, KikuchiWorkRestoredFromAProjectIsKept) {
  const KikuchiPatternCase& c = KikuchiPatternCases[0];
  OpenCalibrated(c);
  frmMarkKikuchiLines* k = OpenWindowWithBeam(c);
  ASSERT_NE(k, nullptr);
  const std::string dir = TempDir();
  MarkAndSolve(c, k, dir);
  Choose(k, 3);
  const auto oriented = OrientedKikuchiSolutions;
  const std::string project = dir + "Cu.qve";
  const auto kept = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(NOrientedKikuchiSolutions, 24);
    EXPECT_EQ(SelectedKikuchiSolution, 3);
    EXPECT_EQ(OrientedKikuchiSolutions(5).g2, oriented(5).g2);
    EXPECT_EQ(KikuchiList.NKikuchiLines, 4);
    ASSERT_NE(KikuchiLabel(7), nullptr);
    EXPECT_EQ(KikuchiLabel(7)->text().toStdString(), "Solution index : 3");
    EXPECT_EQ(KikuchiLabel(0)->text().toStdString().rfind("Zone1  : [", 0), 0u);
  };
  const auto open = [&] {
    plat.AnswerFile(FlatBmp("other.bmp", 64), 1, "Open");
    Pattern("mnuFileOpen");
    ASSERT_EQ(NOrientedKikuchiSolutions, 0);
    plat.AnswerFile(project, 1, "Open");
    Pattern("mnuFileOpenWorking");
    QApplication::processEvents();
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  };
  plat.AnswerFile(project, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  ASSERT_TRUE(fs::exists(project));
  plat.messages.clear();
  open();
  kept("opened");

  Pattern("mnuKikuchi");
  ASSERT_NE(fMarkKikuchiLines, nullptr);
  EXPECT_TRUE(fMarkKikuchiLines->isVisible());
  EXPECT_EQ(fMarkKikuchiLines->LstKikuchi->count(), 3);
  kept("window opened from the pattern window");

  // The window closed and opened again from the pattern window.
  ASSERT_TRUE(fMarkKikuchiLines->Unload());
  EXPECT_FALSE(KikuchiWindowLoadedFlag);
  Pattern("mnuKikuchi");
  ASSERT_NE(fMarkKikuchiLines, nullptr);
  EXPECT_EQ(fMarkKikuchiLines->LstKikuchi->count(), 3);
  kept("window closed and opened again");

  // The window closed, the project saved again and opened once more.
  ASSERT_TRUE(fMarkKikuchiLines->Unload());
  EXPECT_FALSE(KikuchiWindowLoadedFlag);
  fs::remove(project);
  plat.AnswerFile(project, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  ASSERT_TRUE(fs::exists(project));
  std::ifstream in(project, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("\"[KikuchiList]\""), std::string::npos);
  EXPECT_NE(text.find("\"[KikuchiSolutions]\"\r\n" + std::to_string(NTotalKikuchiSolutions) + "\r\n"),
            std::string::npos);
  plat.messages.clear();
  open();
  kept("saved with the window closed and opened again");
  ASSERT_NE(fMarkKikuchiLines, nullptr);
  EXPECT_EQ(fMarkKikuchiLines->LstKikuchi->count(), 3);

  // The solutions of another pattern in the project: the chosen one is not shown on this
  // pattern, and the message names the two patterns on lines of their own.
  const std::string current = CurrentPictureInfo.InputFile.Name + CurrentPictureInfo.InputFile.Ext;
  std::string other = text;
  const std::string store = "\"[KikuchiSolutions]\"\r\n" + std::to_string(NTotalKikuchiSolutions) + "\r\n";
  ASSERT_NE(other.find(store), std::string::npos);
  const size_t name = other.find(store) + store.size();
  other.replace(name, other.find("\r\n", name) - name, "\"k1.tif\"");
  const std::string elsewhere = dir + "elsewhere.qve";
  std::ofstream(elsewhere, std::ios::binary) << other;
  plat.messages.clear();
  plat.AnswerFile(elsewhere, 1, "Open");
  plat.AnswerMsgBox(MsgResult::OK, "SAED file has changed since generation of solutions!");
  Pattern("mnuFileOpenWorking");
  QApplication::processEvents();
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages.back(), "SAED file has changed since generation of solutions! Operation aborted!\r\nSolved "
                                  "pattern : k1.tif\r\nCurrent pattern : " + current);
}

}  // namespace
}  // namespace qv::test
