// The distribution group of the project file: every curve, the background, the merged
// distribution, the options and the chart appearance read back as written; damaged blocks
// are refused and leave the state as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <fstream>
#include <limits>
#include <sstream>

#include "common/CommonState.h"
#include "common/NumberText.h"
#include "project/ProjectFile.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PhasesState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "support/ScriptedTest.h"
#include "support/ListedNames.h"

namespace qv::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

template <class T>
std::vector<T> Values(const VbArray<T>& a) {
  std::vector<T> v;
  for (long i = a.LBound(); i <= a.UBound(); ++i) v.push_back(a(i));
  return v;
}

void ExpectSameDoubles(const VbArray<double>& a, const std::vector<double>& b, const char* what) {
  const auto v = Values(a);
  ASSERT_EQ(v.size(), b.size()) << what;
  for (size_t i = 0; i < v.size(); ++i) EXPECT_TRUE(Same(v[i], b[i])) << what << " " << i << ": " << v[i];
}

void ExpectSameRecord(const PropertiesOfACurve& a, const PropertiesOfACurve& b) {
  EXPECT_EQ(a.SeriesNumber, b.SeriesNumber);
  EXPECT_EQ(a.Legend, b.Legend);
  EXPECT_EQ(a.Text2, b.Text2);
  EXPECT_EQ(a.Text3, b.Text3);
  EXPECT_EQ(a.ShowLine, b.ShowLine);
  EXPECT_EQ(a.PenStyle, b.PenStyle);
  EXPECT_EQ(a.Width, b.Width);
  EXPECT_EQ(a.ShowSymbols, b.ShowSymbols);
  EXPECT_EQ(a.Red, b.Red);
  EXPECT_EQ(a.Green, b.Green);
  EXPECT_EQ(a.Blue, b.Blue);
}

VbArray<double> Array(std::initializer_list<double> v, long lo = 1) {
  VbArray<double> a(lo, lo + static_cast<long>(v.size()) - 1);
  long i = lo;
  for (double x : v) a(i++) = x;
  return a;
}

class ProjectCurveBlocksTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    CurrentPictureInfo = PictureInfo{};
    InitKeyWords();
    Clear();
  }
  void TearDown() override {
    Clear();
    CurrentPictureInfo = PictureInfo{};
    ScriptedTest::TearDown();
  }

  // The distribution state of an empty project.
  static void Clear() {
    ChartInUseFlag = ChartActive = false;
    Rdim = UpperChannel = CompareRdim = ProjectRdim = 0;
    for (VbArray<double>* a : {&Gross, &GrossSigma, &GrossFromCorrected, &GrossFromCorrectedSigma,
                               &GrossAboveAverage, &GrossAboveAverageNPoints, &MaxOfRing, &MinOfRing, &Net, &NetSigma, &NetAboveAverage, &BKGFitted,
                               &BKGFittedSigma, &BKGPointsX, &BKGPointsY, &OldBKGX, &OldBkgY, &MergedX, &MergedY, &QAxis})
      a->Erase();
    GrossExistFlag = GrossFromCorrectedExistFlag = GrossAboveAverageExistFlag = MaxOfRingExistFlag =
        MinOfRingExistFlag = NetExistFlag = NetAboveAverageExistFlag = BKGExistFlag = BKGExists = MergedExistFlag =
            false;
    GrossIntegralExistFlag = GrossFromCorrectedIntegralExistFlag = false;
    ShowGrossIntegralFlag = ShowGrossFromCorrectedIntegralFlag = false;
    GrossIntegral.Erase();
    GrossFromCorrectedIntegral.Erase();
    GrossIntegralMax = GrossFromCorrectedIntegralMax = 0;
    ShowGross = ShowNet = ShowBKG = ShowMergedFlag = ShowMaxOfRingFlag = false;
    GrossMax = GrossMin = GrossMaxAlt = NetMin = NetMax = MaxOfRingMin = MaxOfRingMax = 0;
    NBKGPoints = NBKGFitPoints = 0;
    BKGShape.clear();
    NPointsInMerged = 0;
    MergedName.clear();
    AlreadyMerged.clear();
    FitCriterionName = "R-weighted pattern";
    FittingStartChan = FittingStopChan = 0;
    EnableLimitSettingFlag = false;
    GraphTitle.clear();
    ChartXUnit = 1;
    XMinQ = 0;
    VaryaCellFlag = {};
    for (PropertiesOfACurve* p : {&GrossProperties, &NetProperties, &MergedProperties, &MaxOfRingProperties})
      *p = PropertiesOfACurve{};
  }

  // A distribution of five channels with every curve, a log-normal background and a merged
  // distribution, full of awkward values.
  static void Fill() {
    ChartInUseFlag = true;
    Rdim = 5;
    CompareRdim = 6;  // kept for a compare memory in use
    NCompareMemories = 1;
    NextCompareMemory = 2;
    InitProcessRelatedVariables(CompareRdim);
    for (long i = 1; i <= 5; ++i) {
      QAxis(i) = 0.1 * static_cast<double>(i) + 0.2;
      TwoThetaAxis(i) = 0.1f * static_cast<float>(i);
      GrossNPoints(i) = 70000 + static_cast<int32_t>(i);
      // Up to the pixels of the largest picture, 32767 x 32767.
      GrossFromCorrectedNPoints(i) = 1073676289 - static_cast<int32_t>(i);
      NetAboveAverageNPoints(i) = static_cast<int32_t>(i);
    }
    // Values of a distribution lie within +-1E+39.
    Gross = Array({1e-300, -32768, 0.1 + 0.2, -1e39, 1e39});
    // The deviations in the arrays [Distributions] sizes, channel 6 beyond the curve.
    const double deviations[] = {1, 1.5, 0.1 + 0.2, 1e10, 1.0 / 3};
    for (long i = 1; i <= 5; ++i) {
      GrossSigma(i) = deviations[i - 1];
      GrossFromCorrectedSigma(i) = 2 * deviations[i - 1];
    }
    GrossFromCorrected = Array({1, 2, 3, 4, 5.5});
    GrossAboveAverage = Array({6, 7, 8, 9, 10});
    GrossAboveAverageNPoints = Array({0.5, 1.5, 2.5, 3.5, 4.5});
    MaxOfRing = Array({11, 12, 13, 14, 1.0 / 3});
    MinOfRing = Array({-1, -2, -3, -4, -5});
    Net = Array({0.25, -0.25, 2e-10, 3e10, 0});
    NetSigma = Array({1, 1, 1, 1, 2});
    NetAboveAverage = Array({5, 4, 3, 2, 1});
    BKGFitted = Array({9, 8, 7, 6, 5});
    BKGFittedSigma = Array({0.9, 0.8, 0.7, 0.6, 0.5});
    GrossExistFlag = GrossFromCorrectedExistFlag = GrossAboveAverageExistFlag = MaxOfRingExistFlag =
        MinOfRingExistFlag = NetExistFlag = NetAboveAverageExistFlag = BKGExistFlag = MergedExistFlag = true;
    GrossMin = -32768;
    GrossMaxAlt = 0.1 + 0.2;
    GrossMax = 1e39;
    ShowGross = true;
    ShowNet = true;
    ShowMaxOfRingFlag = true;
    MaxOfRingMin = 1e-300;
    MaxOfRingMax = 14;
    NetMin = -0.25;
    NetMax = 3e10;
    NetSource = "Gross from Corrected";
    BlackLevelMax = 12.5;
    BlackLevelSigma = 0.1f;
    GrossProperties = {.SeriesNumber = 7,
                       .Legend = "Müller ±5°, \"Fe\"",
                       .Text2 = "[first",
                       .Text3 = "€",
                       .ShowLine = false,
                       .PenStyle = 5,
                       .Width = 60,
                       .ShowSymbols = true,
                       .Red = 1,
                       .Green = 2,
                       .Blue = 255};
    NetProperties.Legend = "net, with a comma";
    MaxOfRingProperties.PenStyle = 3;
    // Background: four points, log-normal.
    NBKGPointsRequired = 4;
    NBKGPoints = 4;
    BKGPointsX = Array({1, 2, 4, 5});
    BKGPointsY = Array({9, 8, 6, 5});
    BKGPointsKeyEditedFlag = true;
    NBKGFitPoints = 4;
    OldBKGX = Array({1, 2, 4, 5});
    OldBkgY = Array({9.5, 8, 6, 5});
    BKGShape = "log-Normal";
    BKGLogNormalFlag = true;
    BKGLogCoef2 = -0.5;
    BKGLogCoef1 = 0.1 + 0.2;
    BKGLogCoef0 = 2;
    BKGNormCentre = 0.3;
    BKGNormCentreExp = std::exp(0.3);
    BKGNormWidth = 7.25;
    BKGNormVariance = 1;
    BKGSource = "Net";
    BKGFittedMax = 9;
    ShowBKG = true;
    SelectedBKGPoint = 3;
    NTombRows = 6;
    NTombColumns = 12;
    RmaxOfPattern = 40;
    // Merged: its own number of points.
    MergeSource = "Gross";
    NPointsInMerged = 3;
    MergedX = Array({0.5, 1, 1.5});
    MergedY = Array({3, 2, -1e39});
    MergedMin = 2;
    MergedMax = 3;
    ShowMergedFlag = true;
    MergedR_to_QConst = 0.0123456789012345678;
    MergedName = "ring + \"other\"";
    AlreadyMerged = {"ring.bmp : Gross", "other, [2]"};
    MergedProperties.Red = 200;
    // Options and chart.
    FittingStartChan = 2.5;
    FittingStopChan = 4;
    FitCriterionName = "R-pattern";
    EnableLimitSettingFlag = true;
    VaryaCellFlag[6] = true;
    MinPeakWidth = 0.25f;
    ChartXUnit = 2;
    XMinQ = 0.5;
    GraphTitle = "title, \"quoted\"";
    GraphTitleFontSize = 14;
  }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  // The text of a project with one distribution of `rdim` channels and the blocks given.
  static std::string ProjectWith(const std::string& blocks, int rdim = 2) {
    std::string s = "\"[Distributions]\"\r\n" + std::to_string(rdim) + "\r\n\"[Distributions End]\"\r\n\"[Gross]\"\r\n" +
                    std::to_string(rdim) + "\r\n";
    for (int i = 1; i <= rdim; ++i) s += "0.5,1,10,3\r\n";
    return s + "0\r\n10\r\n10\r\n#TRUE#\r\n\"[Gross End]\"\r\n" + blocks;
  }

  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(ProjectCurveBlocksTest, EveryCurveReadsBackAsWrittenAndWritesAgainByteForByte) {
  Fill();
  const std::string text = ProjectText();
  const auto gross = Values(Gross);
  const auto merged = Values(MergedY);
  const PropertiesOfACurve grossRecord = GrossProperties;

  ProjectImage image = ProjectImage::FromState(true);
  ReadProjectText(text, "c.qve", image);
  Clear();
  image.Install();

  EXPECT_TRUE(ChartInUseFlag);
  EXPECT_EQ(Rdim, 5);
  EXPECT_EQ(UpperChannel, 4);
  EXPECT_EQ(ProjectRdim, 5);
  EXPECT_EQ(CompareRdim, 6);
  EXPECT_EQ(QAxis.UBound(), 6);
  ExpectSameDoubles(Gross, gross, "Gross");
  EXPECT_EQ(GrossNPoints(1), 70001);
  EXPECT_EQ(GrossFromCorrectedNPoints(5), 1073676284);
  EXPECT_TRUE(Same(QAxis(3), 0.1 * 3 + 0.2));
  EXPECT_EQ(TwoThetaAxis(2), 0.2f);
  ExpectSameDoubles(MaxOfRing, {11, 12, 13, 14, 1.0 / 3}, "MaxOfRing");
  ExpectSameDoubles(GrossAboveAverageNPoints, {0.5, 1.5, 2.5, 3.5, 4.5}, "above average");
  ExpectSameDoubles(NetSigma, {1, 1, 1, 1, 2}, "NetSigma");
  ExpectSameDoubles(GrossSigma, {1, 1.5, 0.1 + 0.2, 1e10, 1.0 / 3, 0}, "GrossSigma");
  ExpectSameDoubles(GrossFromCorrectedSigma, {2, 3, 2 * (0.1 + 0.2), 2e10, 2.0 / 3, 0}, "GrossFromCorrectedSigma");
  EXPECT_EQ(NetAboveAverageNPoints(4), 4);
  for (bool f : {GrossExistFlag, GrossFromCorrectedExistFlag, GrossAboveAverageExistFlag, MaxOfRingExistFlag,
                 MinOfRingExistFlag, NetExistFlag, NetAboveAverageExistFlag, BKGExistFlag, BKGExists, MergedExistFlag})
    EXPECT_TRUE(f);
  EXPECT_TRUE(Same(GrossMaxAlt, 0.1 + 0.2));
  EXPECT_EQ(GrossMax, 1e39);
  EXPECT_EQ(MaxOfRingMin, 1e-300);
  EXPECT_EQ(NetSource, "Gross from Corrected");
  EXPECT_EQ(BlackLevelSigma, 0.1f);
  ExpectSameRecord(GrossProperties, grossRecord);
  EXPECT_EQ(NetProperties.Legend, "net, with a comma");
  // The background as saved, its points included.
  ExpectSameDoubles(BKGFitted, {9, 8, 7, 6, 5}, "BKGFitted");
  ExpectSameDoubles(BKGPointsY, {9, 8, 6, 5}, "BKGPointsY");
  ExpectSameDoubles(OldBkgY, {9.5, 8, 6, 5}, "fit points");
  EXPECT_EQ(BKGShape, "log-Normal");
  EXPECT_EQ(BKGNormWidth, 7.25);
  EXPECT_TRUE(Same(BKGLogCoef1, 0.1 + 0.2));
  EXPECT_EQ(BKGSource, "Net");
  EXPECT_EQ(RmaxOfPattern, 40);
  EXPECT_TRUE(BKGPointsKeyEditedFlag);
  // The merged distribution with its own length, and the list of what it holds.
  ExpectSameDoubles(MergedY, merged, "MergedY");
  EXPECT_EQ(MergedName, "ring + \"other\"");
  EXPECT_EQ(AlreadyMerged, (std::vector<std::string>{"ring.bmp : Gross", "other, [2]"}));
  EXPECT_EQ(MergedProperties.Red, 200);
  // Options and chart.
  EXPECT_EQ(FittingStartChan, 2.5);
  EXPECT_EQ(FitCriterionName, "R-pattern");
  EXPECT_TRUE(EnableLimitSettingFlag);
  EXPECT_GT(PeakPositionLowerLimits.Rows(), 0u);  // the limit arrays of a saved limit setting
  EXPECT_EQ(MinPeakWidth, 0.25f);
  EXPECT_TRUE(VaryaCellFlag[6]);
  EXPECT_EQ(ChartXUnit, 2);
  EXPECT_EQ(XMinQ, 0.5);
  EXPECT_EQ(GraphTitle, "title, \"quoted\"");

  EXPECT_EQ(ProjectText(), text);
}

TEST_F(ProjectCurveBlocksTest, TheBlocksHaveTheirLineCounts) {
  Fill();
  const auto lines = Lines(ProjectText());
  const auto at = [&](const std::string& l, size_t from = 0) {
    return std::find(lines.begin() + static_cast<long>(from), lines.end(), l) - lines.begin();
  };
  const auto options = at("\"[ControlOptions]\"");
  EXPECT_EQ(at("\"[ControlOptions End]\"") - options + 1, 73);
  EXPECT_EQ(lines[options + 1], lines[options + 2]);  // the fitting interval stands twice
  EXPECT_EQ(lines[options + 3], lines[options + 4]);
  EXPECT_EQ(lines[options + 67], "\"R-pattern\"");
  // After the criterion, the distributions chosen for the background, the fit, Q*i(Q) and the
  // peak search.
  int line = 68;
  for (const std::string* source : {&BKGSource, &FitTo, &QiQSource, &PeakSearchedDistr})
    EXPECT_EQ(lines[options + line++], "\"" + *source + "\"");
  EXPECT_EQ(at("\"[GraphAppearance End]\"") - at("\"[GraphAppearance]\"") + 1, 25);
  const auto record = at("\"[PropertiesOfACurve]\"");
  EXPECT_EQ(at("\"[PropertiesOfACurve End]\"") - record + 1, 11);
  EXPECT_EQ(lines[record + 1], "1,2,255");
  // The writer's order of the group.
  std::vector<long> order;
  for (const char* k : {"[Distributions]", "[Gross]", "[ControlOptions]", "[GraphAppearance]", "[GrossFromCorrected]",
                        "[GrossAboveAverage]", "[MaxOfRing]", "[MinOfRing]", "[Background]", "[Net]",
                        "[NetAboveAverage]", "[Merged]"})
    order.push_back(at("\"" + std::string(k) + "\""));
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_LT(order.back(), static_cast<long>(lines.size()));
  // A log-normal background carries seven coefficient lines after its shape.
  const auto shape = at("\"log-Normal\"");
  EXPECT_EQ(lines[shape + 1], "#TRUE#");
  EXPECT_EQ(lines[shape + 9], "3");  // the selected point follows the seven
}

TEST_F(ProjectCurveBlocksTest, OlderAndShorterBlocksKeepWhatTheyDoNotHold) {
  struct Case {
    const char* what;
    std::string blocks;
    std::function<void()> check;
  };
  std::string upTo66, upTo10;
  for (int i = 1; i <= 66; ++i) {
    // Line 26: the tolerance of the fit, above 0 and at most 1.
    const std::string line = (i == 27) ? "\"Gaussian\"" : i == 26 ? "0.01" : (i >= 7 ? "0" : "3");
    upTo66 += line + "\r\n";
    if (i <= 10) upTo10 += line + "\r\n";
  }
  const std::vector<Case> cases = {
      {"options up to the line before the criterion", "\"[ControlOptions]\"\r\n" + upTo66 + "\"[ControlOptions End]\"\r\n",
       [] { EXPECT_EQ(FitCriterionName, "Eps-pattern"); }},
      {"options up to line 10", "\"[ControlOptions]\"\r\n" + upTo10 + "\"[ControlOptions End]\"\r\n",
       [] {
         EXPECT_EQ(FitCriterionName, "R-weighted pattern");
         EXPECT_EQ(FittingStopChan, 3);
       }},
      {"chart appearance with a surplus line",
       "\"[GraphAppearance]\"\r\n3\r\n#FALSE#\r\n" + std::string("\"[GraphAppearance End]\"\r\n"),
       [] { EXPECT_EQ(ChartXUnit, 3); }},
      {"a curve without its display record and one whose record ends after the colours",
       "\"[MaxOfRing]\"\r\n2\r\n1\r\n2\r\n0\r\n2\r\n#TRUE#\r\n\"[MaxOfRing End]\"\r\n"
       "\"[MinOfRing]\"\r\n2\r\n1\r\n2\r\n0\r\n2\r\n#TRUE#\r\n\"[PropertiesOfACurve]\"\r\n9,8,7\r\n"
       "\"[PropertiesOfACurve End]\"\r\n\"[MinOfRing End]\"\r\n",
       [] {
         EXPECT_TRUE(MaxOfRingExistFlag);
         EXPECT_EQ(MaxOfRingProperties.PenStyle, 4);
         EXPECT_EQ(MinOfRingProperties.Red, 9);
         EXPECT_EQ(MinOfRingProperties.Legend, "kept");
       }},
      {"a curve of a wrong length that is passed over",
       "\"[GrossAboveAverage]\"\r\n3\r\n1,1\r\n\"[GrossAboveAverage End]\"\r\n\"[Net]\"\r\n2\r\n\"Gross\"\r\n"
       "1\r\n2\r\n\"[Net End]\"\r\n",
       [] {
         EXPECT_FALSE(GrossAboveAverageExistFlag);
         EXPECT_TRUE(NetExistFlag);  // the read went on
         ExpectSameDoubles(Net, {1, 2}, "Net");
       }},
      {"a background of the points its polynomial needs",
       "\"[Background]\"\r\n2\r\n1\r\n2\r\n0\r\n2\r\n#TRUE#\r\n#FALSE#\r\n#TRUE#\r\n\"Gross\"\r\n3\r\n3\r\n#FALSE#\r\n"
       "1,5\r\n2,4\r\n3,3\r\n0\r\n\"Polinomial\"\r\n#FALSE#\r\n1\r\n0.5\r\n-0.25\r\n0\r\n0\r\n0\r\n60\r\n0.1\r\n0.2\r\n"
       "\"[Background End]\"\r\n",
       [] {
         EXPECT_EQ(NBKGPoints, 3);
         ExpectSameDoubles(BKGFitted, {1, 2}, "not extended");
         ExpectSameDoubles(BKGPolynomialCoefficients, {0.5, -0.25}, "coefficients");
         EXPECT_EQ(RmaxOfPattern, 60);
       }},
      // The window deletes points down to one, and a new choice of points begins with none:
      // a project saved meanwhile opens with the points it holds, fewer than its shape needs.
      {"a background whose points were deleted below what its shape needs",
       "\"[Background]\"\r\n2\r\n1\r\n2\r\n0\r\n2\r\n#TRUE#\r\n#FALSE#\r\n#TRUE#\r\n\"Gross\"\r\n4\r\n2\r\n#TRUE#\r\n"
       "1,5\r\n2,4\r\n0\r\n\"Normal\"\r\n#FALSE#\r\n0.1\r\n0.2\r\n0.3\r\n0\r\n0\r\n0\r\n60\r\n0.1\r\n0.2\r\n"
       "\"[Background End]\"\r\n",
       [] {
         EXPECT_TRUE(BKGExistFlag);
         EXPECT_EQ(NBKGPoints, 2);
         EXPECT_EQ(NBKGPointsRequired, 4);
         ExpectSameDoubles(BKGPointsY, {5, 4}, "points");
         EXPECT_EQ(NextBKGPointIndex, 3);
         EXPECT_EQ(BKGLogCoef0, 0.3);
       }},
      {"a background whose new choice of points had begun",
       "\"[Background]\"\r\n2\r\n1\r\n2\r\n0\r\n2\r\n#TRUE#\r\n#FALSE#\r\n#TRUE#\r\n\"Gross\"\r\n4\r\n0\r\n#FALSE#\r\n"
       "0\r\n\"Normal\"\r\n#FALSE#\r\n0.1\r\n0.2\r\n0.3\r\n0\r\n0\r\n0\r\n60\r\n0.1\r\n0.2\r\n\"[Background End]\"\r\n",
       [] {
         EXPECT_TRUE(BKGExistFlag);
         EXPECT_EQ(NBKGPoints, 0);
         EXPECT_EQ(NextBKGPointIndex, 1);
         ExpectSameDoubles(BKGFitted, {1, 2}, "the fitted background");
         EXPECT_EQ(RmaxOfPattern, 60);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    MaxOfRingProperties.PenStyle = 4;
    MinOfRingProperties.Legend = "kept";
    ProjectImage image = ProjectImage::FromState(true);
    ASSERT_NO_THROW(ReadProjectText(ProjectWith(c.blocks), "o.qve", image));
    // The curve passed over says so once the project has opened, naming its place.
    if (std::string(c.what).find("wrong length") != std::string::npos) {
      ASSERT_EQ(image.notes.size(), 1u);
      EXPECT_NE(image.notes[0].find("o.qve, lines 5 and 14, block [GrossAboveAverage]:\r\nThe block counts 3 channels, "
                                    "but the distribution ([Gross]) counts 2 on line 5"),
                std::string::npos)
          << image.notes[0];
    } else {
      EXPECT_TRUE(image.notes.empty()) << image.notes.front();
    }
    image.Install();
    c.check();
  }
}

// The deviations of the gross curves follow their display records. A file from before they
// were kept, a list that breaks off or a value no deviation has (a word, zero, negative,
// infinite, not a number, beyond what single-precision pixels can spread) leaves them zero,
// which the fit takes as "not calculated", and the project opens without a word; a newer
// file's surplus lines are passed over.
TEST_F(ProjectCurveBlocksTest, GrossDeviationsAreTakenOnlyWholeAndPositive) {
  const std::string record = "\"[PropertiesOfACurve]\"\r\n9,8,7\r\n\"[PropertiesOfACurve End]\"\r\n";
  const auto gross = [&](const std::string& deviations) {
    return "\"[Distributions]\"\r\n2\r\n\"[Distributions End]\"\r\n\"[Gross]\"\r\n2\r\n0.5,1,10,3\r\n0.6,2,12,3\r\n"
           "0\r\n12\r\n12\r\n#TRUE#\r\n" +
           record + deviations + "\"[Gross End]\"\r\n";
  };
  const auto fromCorrected = [&](const std::string& deviations) {
    return "\"[GrossFromCorrected]\"\r\n1\r\n1\r\n1\r\n1\r\n2\r\n4,3\r\n5,3\r\n4\r\n5\r\n#TRUE#\r\n" + record +
           deviations + "\"[GrossFromCorrected End]\"\r\n";
  };
  struct Case {
    const char* what;
    std::string text;
    std::vector<double> gross, fromCorrected;
  };
  const std::vector<Case> cases = {
      {"a file from before the deviations were kept", gross("") + fromCorrected(""), {0, 0}, {0, 0}},
      {"a file from before the display records were kept", ProjectWith(""), {0, 0}, {}},
      {"both curves with theirs", gross("2.5\r\n1\r\n") + fromCorrected("1.25\r\n7\r\n"), {2.5, 1}, {1.25, 7}},
      {"a list that breaks off", gross("2.5\r\n") + fromCorrected("1.25\r\n"), {0, 0}, {0, 0}},
      {"a zero and a negative deviation", gross("0\r\n1\r\n") + fromCorrected("1\r\n-1\r\n"), {0, 0}, {0, 0}},
      {"a newer file's lines after them", gross("2.5\r\n1\r\n\"more\"\r\n7\r\n"), {2.5, 1}, {0, 0}},
      {"a deviation that is no number", gross("x\r\n1\r\n") + fromCorrected("1.25\r\n\"?\"\r\n"), {0, 0}, {0, 0}},
      {"an infinite and a not-a-number deviation", gross("2.5\r\nInf\r\n") + fromCorrected("NaN\r\n1\r\n"), {0, 0},
       {0, 0}},
      {"a deviation no pixel values can have", gross("1e300\r\n1\r\n") + fromCorrected("1\r\n7e38\r\n"), {0, 0},
       {0, 0}},
      {"the largest deviation single-precision pixels can have", gross("6e38\r\n1\r\n"), {6e38, 1}, {0, 0}},
  };
  // Each file as one without the writer's version, one of this version and one of an older one
  // (which of them holds lines after a counted list or ends early matters elsewhere).
  const std::string whole = ProjectText();
  const size_t from = whole.find("\"[Program]\""), to = whole.find("\"[Program End]\"");
  ASSERT_NE(to, std::string::npos);
  const std::string program = whole.substr(from, to - from) + "\"[Program End]\"\r\n";
  std::string older = program;
  const std::string own = "\"Quorvane\"\r\n" + std::to_string(QV_VERSION_MAJOR) + "\r\n";
  ASSERT_NE(older.find(own), std::string::npos);
  older.replace(older.find(own), own.size(), "\"Quorvane\"\r\n0\r\n");
  for (const std::string& head : {std::string(), program, older})
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (head.empty() ? "" : head == program ? ", this version" : ", an older version"));
    Clear();
    GrossSigma = Array({9, 9});
    ProjectImage image = ProjectImage::FromState(true);
    ErrorOccurred = false;
    ASSERT_NO_THROW(ReadProjectText(head + c.text, "s.qve", image));
    image.Install();
    EXPECT_FALSE(ErrorOccurred);
    ASSERT_EQ(Rdim, 2);
    ExpectSameDoubles(GrossSigma, c.gross, "GrossSigma");
    if (GrossFromCorrectedExistFlag) ExpectSameDoubles(GrossFromCorrectedSigma, c.fromCorrected, "from corrected");
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  }
}

TEST_F(ProjectCurveBlocksTest, DamagedBlocksAreRefusedAndChangeNothing) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // the reader's or block's message, nullptr for none
    const char* place;
  };
  const std::string twoChannels = "2\r\n0.5,1,10,3\r\n";
  const std::vector<Case> cases = {
      {"cut in the channels", ProjectWith("").substr(0, 90),
       "The file ends inside the block [Gross]; more of its lines and its end line \"[Gross End]\" were expected",
       "block [Gross]"},
      {"a channel line short of items",
       "\"[Distributions]\"\r\n2\r\n\"[Distributions End]\"\r\n\"[Gross]\"\r\n2\r\n0.5,1\r\n0.5,1,2,3\r\n\"[Gross End]\"\r\n",
       "4 numbers separated by commas are expected on this line; it holds 2", "lines 5 and 6, block [Gross]"},
      {"a garbled number", ProjectWith("\"[MaxOfRing]\"\r\n2\r\n1\r\nx1\r\n\"[MaxOfRing End]\"\r\n"),
       "A number is expected here; the line holds \"x1\"", "block [MaxOfRing]"},
      {"more channels than the arrays", ProjectWith("", 2).replace(ProjectWith("", 2).find("[Gross]\"\r\n2") + 10, 1, "3"),
       "(or the count on line 5, of 3 channels, does not match the list that follows it)", "block [Gross]"},
      {"fewer channels for the distributions than the gross curve",
       ProjectWith("", 2).replace(ProjectWith("", 2).find("[Distributions]\"\r\n2") + 18, 1, "1"),
       "count on line 2, 1 channel of the distributions, is lower than the 2 channels of the gross curve (line 5",
       "lines 2 and 5, block [Distributions]"},
      {"gross without channels", "\"[Distributions]\"\r\n2\r\n\"[Distributions End]\"\r\n\"[Gross]\"\r\n0\r\n\"[Gross End]\"\r\n",
       "A count from 1 to 32767 is expected here; the line holds 0", "line 5, block [Gross]"},
      {"a ring curve of another length", ProjectWith("\"[MinOfRing]\"\r\n3\r\n\"[MinOfRing End]\"\r\n"),
       "The block counts 3 channels, but the distribution ([Gross]) counts 2 on line 5", "lines 5 and 14, block [MinOfRing]"},
      {"a net curve of another length", ProjectWith("\"[Net]\"\r\n1\r\n\"[Net End]\"\r\n"),
       "The block counts 1 channel, but the distribution ([Gross]) counts 2 on line 5", "lines 5 and 14, block [Net]"},
      {"a ring curve cut short", ProjectWith("\"[MaxOfRing]\"\r\n2\r\n1\r\n\"[MaxOfRing End]\"\r\n"),
       "The count on this line announces 2 channel values, but the end line of the block (line 16) stands after 1 of them",
       "block [MaxOfRing]"},
      {"a net curve that ends at its count", ProjectWith("\"[Net]\"\r\n2\r\n\"[Net End]\"\r\n"),
       "The count 2 on this line announces more lines than the rest of the file holds", "block [Net]"},
      {"data where the display record begins",
       ProjectWith("\"[MaxOfRing]\"\r\n2\r\n1\r\n2\r\n0\r\n2\r\n#TRUE#\r\n5\r\n\"[MaxOfRing End]\"\r\n"),
       "The block line \"[PropertiesOfACurve]\" or the end line \"[MaxOfRing End]\" is expected here; the line holds \"5\"",
       "block [MaxOfRing]"},
      {"another block where the display record begins",
       ProjectWith("\"[MaxOfRing]\"\r\n2\r\n1\r\n2\r\n0\r\n2\r\n#TRUE#\r\n\"[Net]\"\r\n\"[MaxOfRing End]\"\r\n"),
       "the line holds \"[Net]\"", "block [MaxOfRing]"},
      {"a damaged display record",
       ProjectWith("\"[Net]\"\r\n2\r\n\"G\"\r\n1\r\n2\r\n0\r\n2\r\n#TRUE#\r\n\"[PropertiesOfACurve]\"\r\n1,2\r\n"
                   "\"[PropertiesOfACurve End]\"\r\n\"[Net End]\"\r\n"),
       "3 numbers separated by commas are expected on this line; it holds 2", "block [PropertiesOfACurve] in [Net]"},
      {"a block line after the show flag of the curve without a record",
       ProjectWith("\"[NetAboveAverage]\"\r\n2\r\n1,1\r\n2,2\r\n0\r\n2\r\n#TRUE#\r\n\"[PropertiesOfACurve]\"\r\n"
                   "\"[NetAboveAverage End]\"\r\n"),
       "The block line \"[PropertiesOfACurve]\" stands where a value of the block or its end line "
       "\"[NetAboveAverage End]\" is expected",
       "block [NetAboveAverage]"},
      {"a background of less than no points",
       ProjectWith("\"[Background]\"\r\n2\r\n1\r\n2\r\n0\r\n2\r\n#TRUE#\r\n#FALSE#\r\n#TRUE#\r\n\"Gross\"\r\n4\r\n-1\r\n"
                   "\"[Background End]\"\r\n"),
       "A count from 0 to 32767 is expected here; the line holds -1", "block [Background]"},
      {"a fit-point count past the file",
       ProjectWith("\"[Background]\"\r\n2\r\n1\r\n2\r\n0\r\n2\r\n#TRUE#\r\n#FALSE#\r\n#TRUE#\r\n\"Gross\"\r\n4\r\n4\r\n"
                   "#FALSE#\r\n1,1\r\n2,2\r\n3,3\r\n4,4\r\n30000\r\n\"[Background End]\"\r\n"),
       "The count 30000 on this line announces more lines than the rest of the file holds", "block [Background]"},
      {"background points cut short",
       ProjectWith("\"[Background]\"\r\n2\r\n1\r\n2\r\n0\r\n2\r\n#TRUE#\r\n#FALSE#\r\n#TRUE#\r\n\"Gross\"\r\n4\r\n4\r\n"
                   "#FALSE#\r\n1,1\r\n2,2\r\n3,3\r\n\"[Background End]\"\r\n"),
       "The count on this line announces 4 background points, but the end line of the block (line 29) stands after 3 of "
       "them, where a list as long as its count is expected.\r\n",
       "block [Background]"},
      {"background points cut at their count",
       ProjectWith("\"[Background]\"\r\n2\r\n1\r\n2\r\n0\r\n2\r\n#TRUE#\r\n#FALSE#\r\n#TRUE#\r\n\"Gross\"\r\n4\r\n4\r\n"
                   "\"[Background End]\"\r\n\"[Net]\"\r\n2\r\n\"Gross\"\r\n1\r\n2\r\n\"[Net End]\"\r\n"),
       "The count 4 on this line announces background points, but the end line of the block stands right after it.\r\n",
       "block [Background]"},
      {"a merged count of none", ProjectWith("\"[Merged]\"\r\n\"Gross\"\r\n0\r\n\"[Merged End]\"\r\n"),
       "A count from 1 to 32767 is expected here; the line holds 0", "block [Merged]"},
      {"a bracketed option", ProjectWith("\"[GraphAppearance]\"\r\n2\r\n\"[Gross]\"\r\n\"[GraphAppearance End]\"\r\n"),
       "The block line \"[Gross]\" stands where", "block [GraphAppearance]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    Fill();
    const std::string before = ProjectText();
    const std::string path = WriteFile("d.qve", c.text);
    // One message: the file, the line and the block, what is wrong there, and that nothing opened.
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    ErrorOccurred = false;
    ReadEnvironmentFile(path);
    InstallPendingProject();
    EXPECT_TRUE(ErrorOccurred);
    ASSERT_EQ(plat.messages.size(), 1u);
    EXPECT_NE(plat.messages[0].find(path + ", line"), std::string::npos) << plat.messages[0];
    EXPECT_NE(plat.messages[0].find(c.place), std::string::npos) << plat.messages[0];
    EXPECT_NE(plat.messages[0].find(kNothingOpenedText), std::string::npos) << plat.messages[0];
    EXPECT_EQ(ProjectText(), before);
    plat.messages.clear();
  }
  ErrorOccurred = false;
}

// A value split by a decimal comma in the last line of a block, a file without any block of a
// project, and peaks or fitted curves without the distribution they count: each is refused with
// a message that names the file and the reason, and the open work stays as it was.
TEST_F(ProjectCurveBlocksTest, FilesWithoutSoundWorkAreRefusedAndKeepTheOpenWork) {
  Fill();
  // [Peaks] of a saved project, cut out and stood alone without its [Gross].
  IdentifiedPeakCount = 1;
  const std::string withPeaks = ProjectText();
  IdentifiedPeakCount = 0;
  const size_t peaks = withPeaks.find("\"[Peaks]\"");
  const size_t peaksEnd = withPeaks.find("\"[Peaks End]\"");
  ASSERT_NE(peaks, std::string::npos);
  ASSERT_NE(peaksEnd, std::string::npos);
  const std::string lonePeaks = withPeaks.substr(peaks, peaksEnd + 15 - peaks);
  const std::string before = ProjectText();
  // The last value of [Experimental] (the Q calibration constant) written with a decimal comma.
  std::string comma = before;
  const size_t end = comma.find("\"[Experimental End]\"");
  ASSERT_NE(end, std::string::npos);
  const size_t lineStart = comma.rfind("\r\n", end - 3) + 2;
  comma.replace(lineStart, end - 2 - lineStart, "0,25");

  struct Case {
    const char* what;
    std::string text;
    std::vector<const char*> messages;
  };
  const std::vector<Case> cases = {
      {"a decimal comma in the last value", comma,
       {"One number is expected here; the line holds 2 items (a number is written with a point"}},
      {"an empty file", "", {"holds none of the blocks of a project"}},
      {"only blocks of other programs", "\"[Elsewhere]\"\r\n1\r\n\"[Elsewhere End]\"\r\n",
       {"holds none of the blocks of a project"}},
      {"peaks without a distribution", lonePeaks, {"[Peaks] but not the distribution"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteFile("r.qve", c.text);
    for (const char* m : c.messages) plat.AnswerMsgBox(MsgResult::OK, m);
    ErrorOccurred = false;
    ReadEnvironmentFile(path);
    InstallPendingProject();
    EXPECT_TRUE(ErrorOccurred);
    for (const char* m : c.messages) EXPECT_TRUE(plat.SawMessage(m)) << m;
    EXPECT_TRUE(plat.SawMessage(path));
    if (c.text == comma) {
      EXPECT_TRUE(plat.SawMessage("block [Experimental]"));
    }
    EXPECT_EQ(ProjectText(), before);
    plat.messages.clear();
  }
  ErrorOccurred = false;
}

// The line of `text` that begins at `at`, counted from 1.
long LineAt(const std::string& text, size_t at) {
  return std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1;
}

// The sources the net and merged blocks name: the distribution the net intensity was
// calculated from (the background's source of its time) and the one merged last. Each set to
// every name of the program's lists, every compare-memory name of either spelling from 0 to 9
// (the project holds memory 1), a damaged copy of each and nothing: a name a command can have
// given opens as it stands without a note; any other opens with one note naming the file,
// line, block and value and what is put in its place (the background's source for the net,
// "Gross" for the merged distribution), and the copy saved opens the same without a note.
TEST_F(ProjectCurveBlocksTest, TheSourcesOfTheNetAndMergedBlocksOpenKnownOrWithANote) {
  Fill();
  const std::string text = ProjectText();
  const size_t net = text.find("\"[Net]\"\r\n"), merged = text.find("\"[Merged]\"\r\n");
  ASSERT_NE(net, std::string::npos);
  ASSERT_NE(merged, std::string::npos);
  // The source of [Net] follows its count, that of [Merged] stands first.
  const size_t netSource = text.find("\r\n", text.find("\r\n", net) + 2) + 2, mergedSource = merged + 12;
  ASSERT_EQ(text.substr(netSource, 24), "\"Gross from Corrected\"\r\n");
  ASSERT_EQ(text.substr(mergedSource, 9), "\"Gross\"\r\n");
  const std::vector<std::string> values = NamesWithMemoriesAndDamagedCopies({"Gross",           "Gross from Corrected", "Gross Above Average",
                                     "Maximal Values Along Rings", "Minimal Values Along Rings", "Merged",
                                     "Gross Integral",  "Gross from Corrected Integral", "Net",
                                     "Net Above Average", "Deleted Memory"});
  struct Source {
    const char* block;
    const char* what;
    size_t at;
    std::string* store;
    std::string instead;
    bool merging;  // the merging takes the gross distributions and the memories alone
  };
  const Source sources[] = {
      {"[Net]", "distribution the net intensity was calculated from", netSource, &NetSource, "Net", false},
      {"[Merged]", "distribution merged last", mergedSource, &MergeSource, "Gross", true}};
  for (const Source& src : sources)
    for (const std::string& v : values) {
      SCOPED_TRACE(std::string(src.block) + " \"" + v + "\"");
      const bool memory = v == "Memory 1" || v == "Memory-1" || v == "Deleted Memory";
      const bool taken = src.merging ? v == "Gross" || v == "Gross from Corrected" || memory
                                     : memory ? v != "Memory-1"
                                              : std::find(values.begin(), values.begin() + 11, v) != values.begin() + 11;
      std::string damaged = text;
      damaged.replace(src.at, text.find("\r\n", src.at) - src.at, '"' + v + '"');
      ProjectImage image = ProjectImage::FromState(true);
      ASSERT_NO_THROW(ReadProjectText(damaged, "s.qve", image));
      if (taken) {
        EXPECT_TRUE(image.notes.empty()) << image.notes.front();
      } else {
        ASSERT_EQ(image.notes.size(), 1u);
        // A compare memory the project does not hold is weighed against the count of the
        // memories ([Memories]): the note names that line too.
        const long line = LineAt(damaged, src.at), count = LineAt(damaged, damaged.find("\"[Memories]\"\r\n")) + 2;
        const std::string said = ", block " + std::string(src.block) + ":\r\nThe " + src.what + " is " +
                                 (v.empty() ? "nothing" : '"' + v + '"') + ", and it is not taken: ";
        const bool ofMemories = image.notes[0].find(said + "it names compare memory ") != std::string::npos;
        EXPECT_EQ(image.notes[0].rfind("s.qve, " +
                                           (ofMemories ? "lines " + std::to_string(std::min(line, count)) + " and " +
                                                             std::to_string(std::max(line, count))
                                                       : "line " + std::to_string(line)) +
                                           said,
                                       0),
                  0u)
            << image.notes[0];
        if (ofMemories) {
          EXPECT_NE(image.notes[0].find("([Memories], line " + std::to_string(count) + ")."), std::string::npos)
              << image.notes[0];
        }
        EXPECT_NE(image.notes[0].find("The project opens with \"" + src.instead + "\" in its place."),
                  std::string::npos)
            << image.notes[0];
      }
      Clear();
      image.Install();
      EXPECT_EQ(*src.store, taken ? v : src.instead);
      // Saved, the copy opens the same without a note.
      const std::string again = ProjectText();
      ProjectImage reopened = ProjectImage::FromState(true);
      ASSERT_NO_THROW(ReadProjectText(again, "s.qve", reopened));
      EXPECT_TRUE(reopened.notes.empty()) << reopened.notes.front();
      Clear();
      reopened.Install();
      EXPECT_EQ(ProjectText(), again);
    }
}

// The black level is kept in single precision: every value of the singles' range (each power
// of two from the smallest above 0 to the largest, the largest itself and the one below it,
// either sign) as each of the four values, saved and opened again, is the value saved without
// a note; a text past the largest single by half a step or more is noted naming its line, the
// four values 0.
TEST_F(ProjectCurveBlocksTest, ABlackLevelOverTheSinglesRangeOpensAsSaved) {
  std::vector<float> range = {0, std::numeric_limits<float>::max(),
                              std::nextafter(std::numeric_limits<float>::max(), 0.0f)};
  for (float v = std::numeric_limits<float>::denorm_min(); std::isfinite(v); v *= 2) range.push_back(v);
  const size_t n = range.size();
  for (size_t i = 0; i < n; ++i) range.push_back(-range[i]);
  for (float v : range)
    for (int k = 0; k < 4; ++k) {
      if (k == 3 && v < 0) continue;  // a deviation is not below 0
      SCOPED_TRACE("value " + std::to_string(k + 1) + " of the black level " + std::to_string(v));
      Clear();
      Fill();
      // The largest, the smallest, the mean and their deviation, in their order about v.
      const double up = std::max(v, 0.0f), down = std::min(v, 0.0f);
      double level[4] = {0, 0, 0, 0};
      if (k == 0) level[0] = v, level[1] = level[2] = down;
      if (k == 1) level[1] = v, level[0] = level[2] = up;
      if (k == 2) level[2] = v, level[0] = up, level[1] = down;
      if (k == 3) level[3] = v;
      BlackLevelMax = level[0];
      BlackLevelMin = level[1];
      BlackLevelMean = level[2];
      BlackLevelSigma = level[3];
      const std::string text = ProjectText();
      ProjectImage image = ProjectImage::FromState(true);
      ASSERT_NO_THROW(ReadProjectText(text, "b.qve", image));
      EXPECT_TRUE(image.notes.empty()) << image.notes.front();
      Clear();
      image.Install();
      EXPECT_EQ(BlackLevelMax, level[0]);
      EXPECT_EQ(BlackLevelMin, level[1]);
      EXPECT_EQ(BlackLevelMean, level[2]);
      EXPECT_EQ(BlackLevelSigma, level[3]);
      EXPECT_EQ(ProjectText(), text);
    }
  // Past the largest single by half a step and more: no single stands for it.
  Fill();
  const std::string text = ProjectText();
  const size_t first = text.find("\"[GrossFromCorrected]\"\r\n") + 24;
  for (const char* past : {"3.4028235677973366E+38", "3.4028236E+38", "-3.4028236E+38", "1E+39"}) {
    SCOPED_TRACE(past);
    std::string damaged = text;
    damaged.replace(first, text.find("\r\n", first) - first, past);
    ProjectImage image = ProjectImage::FromState(true);
    ASSERT_NO_THROW(ReadProjectText(damaged, "b.qve", image));
    ASSERT_EQ(image.notes.size(), 1u);
    EXPECT_EQ(image.notes[0].rfind("b.qve, line " + std::to_string(LineAt(damaged, first)) +
                                       ", block [GrossFromCorrected]:\r\nThe largest pixel value of the black level is " +
                                       past + ", and it is not taken",
                                   0),
              0u)
        << image.notes[0];
    for (float level : image.curves.blackLevel) EXPECT_EQ(level, 0);
  }
}

// A number written nearer to 0 or farther from it than a number can hold, on every line of the
// project that holds numbers alone: refused naming its line in the words a typed box uses for
// it, or (where a damaged value passes a part of a block over) opened with a note naming it.
TEST_F(ProjectCurveBlocksTest, ANumberPastWhatANumberHoldsIsRefusedSayingSo) {
  Fill();
  const std::string text = ProjectText();
  const auto lines = Lines(text);
  const std::string nearer =
      "it lies nearer to 0 than a number can hold (4.94065645841247E-324 either side of 0), and is not 0";
  const std::string beyond = "it lies beyond what a number can hold (1.79769313486232E+308 either side of 0)";
  std::vector<std::string> failures;
  size_t cases = 0, at = 0;
  for (size_t i = 0; i < lines.size(); at += lines[i].size() + 2, ++i) {
    // Lines of numbers alone: one or more items, each of digits, points, signs and exponents.
    const std::string& l = lines[i];
    if (l.empty() || l.find_first_not_of("0123456789.,-+E") != std::string::npos ||
        l.find_first_of("0123456789") == std::string::npos)
      continue;
    // The last item of the line.
    const size_t item = l.rfind(',') == std::string::npos ? 0 : l.rfind(',') + 1;
    for (const char* value : {"1E-400", "-1E-400", ".5E-400", "1E+400", "-1E+400"}) {
      ++cases;
      std::string damaged = text;
      damaged.replace(at + item, l.size() - item, value);
      const std::string where = "p.qve, line " + std::to_string(i + 1) + ", block ";
      // A refusal names the counts read before the line in its block, which may not match their
      // lists, at its head with it.
      const auto refusedHere = [&](const ProjectReadError& e) {
        std::vector<size_t> lines = e.others;
        lines.push_back(e.line);
        return e.line == i + 1 && RefusalText("p.qve", e).rfind("p.qve, " + LinesText(lines) + ", block ", 0) == 0;
      };
      ProjectImage image = ProjectImage::FromState(true);
      std::string outcome;
      try {
        ReadProjectText(damaged, "p.qve", image);
        bool noted = false;
        for (const std::string& note : image.notes) noted = noted || note.rfind(where, 0) == 0;
        if (!noted) outcome = "opened without a note naming the line";
      } catch (const ProjectReadError& e) {
        const std::string why = std::string(value).find("E+") != std::string::npos ? beyond : nearer;
        const std::string message = RefusalText("p.qve", e);
        if (!refusedHere(e) || message.find(why) == std::string::npos)
          outcome = "refused so: " + message;
      }
      if (!outcome.empty())
        failures.push_back("line " + std::to_string(i + 1) + " \"" + l + "\" = " + value + ": " + outcome);
    }
  }
  EXPECT_GT(cases, 100u);
  std::string listed;
  for (size_t k = 0; k < failures.size() && k < 20; ++k) listed += "\n" + failures[k];
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << cases << ":" << listed;
}

// The integrals of the gross curves that "Convert Gross to Gross Integral" makes: either, both
// or none, each shown or not, their values taken from powers of ten over the whole range an
// integral can have (either sign, 0 among them), saved and opened again as they were, the copy
// saved the same text; a project without them is written as before. An integral cut short is
// refused naming its block, one of a value no integral has opens with a note naming its line.
TEST_F(ProjectCurveBlocksTest, TheIntegralsOfTheGrossCurvesOpenAsSaved) {
  Fill();
  const std::string without = ProjectText();
  std::vector<double> range = {0};
  for (int e = -300; e <= 45; e += 5) range.insert(range.end(), {std::pow(10.0, e), -std::pow(10.0, e) * 0.75});
  long round = 0;
  for (const int which : {1, 2, 3})
    for (const bool show : {true, false})
      for (size_t from = 0; from < range.size(); from += 5, ++round) {
        SCOPED_TRACE("integrals " + std::to_string(which) + (show ? ", shown" : "") + ", from value " +
                     std::to_string(from));
        Clear();
        Fill();
        VbArray<double> gross(1, 5), corrected(1, 5);
        for (long i = 1; i <= 5; ++i) {
          gross(i) = range[(from + static_cast<size_t>(i)) % range.size()];
          corrected(i) = range[(from + 2 * static_cast<size_t>(i)) % range.size()];
        }
        GrossIntegralExistFlag = which & 1;
        GrossFromCorrectedIntegralExistFlag = which & 2;
        if (GrossIntegralExistFlag) GrossIntegral = gross, GrossIntegralMax = gross(1), ShowGrossIntegralFlag = show;
        if (GrossFromCorrectedIntegralExistFlag)
          GrossFromCorrectedIntegral = corrected, GrossFromCorrectedIntegralMax = corrected(2),
          ShowGrossFromCorrectedIntegralFlag = !show;
        const std::string text = ProjectText();
        ProjectImage image = ProjectImage::FromState(true);
        ASSERT_NO_THROW(ReadProjectText(text, "i.qve", image));
        EXPECT_TRUE(image.notes.empty()) << image.notes.front();
        Clear();
        image.Install();
        EXPECT_EQ(GrossIntegralExistFlag, (which & 1) != 0);
        EXPECT_EQ(GrossFromCorrectedIntegralExistFlag, (which & 2) != 0);
        if (which & 1) {
          ExpectSameDoubles(GrossIntegral, Values(gross), "GrossIntegral");
          EXPECT_EQ(GrossIntegralMax, gross(1));
          EXPECT_EQ(ShowGrossIntegralFlag, show);
        }
        if (which & 2) {
          ExpectSameDoubles(GrossFromCorrectedIntegral, Values(corrected), "GrossFromCorrectedIntegral");
          EXPECT_EQ(GrossFromCorrectedIntegralMax, corrected(2));
          EXPECT_EQ(ShowGrossFromCorrectedIntegralFlag, !show);
        }
        EXPECT_EQ(ProjectText(), text);
      }
  // Without them, the project as before they were kept.
  Clear();
  Fill();
  EXPECT_EQ(ProjectText(), without);
  EXPECT_EQ(without.find("Integral\""), std::string::npos);
  // Damaged: cut short, and a value no integral has.
  GrossIntegralExistFlag = true;
  GrossIntegral = Array({1, 2, 3, 4, 5});
  const std::string text = ProjectText();
  const size_t name = text.find("\"Gross Integral\"\r\n");
  ASSERT_NE(name, std::string::npos);
  const size_t third = text.find("\r\n3\r\n", name) + 2;
  const std::string cut = text.substr(0, third) + text.substr(text.find("\"[Gross End]\"", third));
  ProjectImage image = ProjectImage::FromState(true);
  try {
    ReadProjectText(cut, "i.qve", image);
    ADD_FAILURE() << "an integral cut short opened";
  } catch (const ProjectReadError& e) {
    EXPECT_EQ(e.block, "[Gross]");
    EXPECT_NE(e.cause.find("values, largest value and display of the integral of the gross distribution"),
              std::string::npos)
        << e.cause;
  }
  std::string past = text;
  past.replace(third, 1, "1E+46");
  image = ProjectImage::FromState(true);
  ASSERT_NO_THROW(ReadProjectText(past, "i.qve", image));
  ASSERT_EQ(image.notes.size(), 1u);
  EXPECT_EQ(image.notes[0].rfind("i.qve, line " + std::to_string(LineAt(past, third)) +
                                     ", block [Gross]:\r\nThe value of a channel of the integral of the gross distribution is 1E+46",
                                 0),
            0u)
      << image.notes[0];
  // The integral of the gross curve from the corrected pattern in a file without that curve
  // (its block removed by a hand): not taken, with a note naming the integral's line; the copy
  // saved opens without a word.
  GrossFromCorrectedIntegralExistFlag = true;
  GrossFromCorrectedIntegral = Array({5, 4, 3, 2, 1});
  const std::string both = ProjectText();
  const size_t from = both.find("\"[GrossFromCorrected]\""), to = both.find("\"[GrossFromCorrected End]\"");
  ASSERT_NE(to, std::string::npos);
  const std::string alone = both.substr(0, from) + both.substr(to + std::string("\"[GrossFromCorrected End]\"\r\n").size());
  const size_t integral = alone.find("\"Gross from Corrected Integral\"");
  ASSERT_NE(integral, std::string::npos);
  image = ProjectImage::FromState(true);
  ASSERT_NO_THROW(ReadProjectText(alone, "i.qve", image));
  ASSERT_EQ(image.notes.size(), 1u);
  EXPECT_EQ(image.notes[0], "i.qve, line " + std::to_string(LineAt(alone, integral)) +
                                ", block [Gross]:\r\nThe integral of the gross distribution from the corrected pattern "
                                "stands here, but the project holds no gross distribution from the corrected pattern "
                                "([GrossFromCorrected]) that it is made of. The project opens without the integral.");
  Clear();
  image.Install();
  EXPECT_FALSE(GrossFromCorrectedIntegralExistFlag);
  EXPECT_TRUE(GrossIntegralExistFlag);
  const std::string saved = ProjectText();
  EXPECT_EQ(saved.find("Gross from Corrected Integral"), std::string::npos);
  image = ProjectImage::FromState(true);
  ASSERT_NO_THROW(ReadProjectText(saved, "i.qve", image));
  EXPECT_TRUE(image.notes.empty()) << image.notes.front();
}

// The options kept in single precision up to the largest Single (the thresholds of the line
// intensities and the limits of the fit), each at the largest Single, the one below it and
// 3.402823E+38, saved and opened again: the value saved, without a note. The largest, written
// "3.4028235E+38", was refused as beyond 3.4028234663852886E+38 and replaced with a note.
TEST_F(ProjectCurveBlocksTest, OptionsOfSinglePrecisionOpenAsSavedUpToTheLargestSingle) {
  float* const settings[] = {&MinInttoShow, &MinInttoIndex, &MinLl,        &MaxLl,        &MinPeakPos,
                             &MaxPeakPos,   &MinPeakAmpl,   &MaxPeakAmpl, &MinPeakWidth, &MaxPeakWidth};
  float kept[std::size(settings)];
  for (size_t k = 0; k < std::size(settings); ++k) kept[k] = *settings[k];
  const float largest = std::numeric_limits<float>::max();
  for (size_t k = 0; k < std::size(settings); ++k)
    for (const float v : {largest, std::nextafter(largest, 0.0f), 3.402823e38f}) {
      SCOPED_TRACE("setting " + std::to_string(k) + " at " + std::to_string(v));
      Clear();
      Fill();
      *settings[k] = v;
      const std::string text = ProjectText();
      *settings[k] = kept[k];
      ProjectImage image = ProjectImage::FromState(true);
      ASSERT_NO_THROW(ReadProjectText(text, "l.qve", image));
      EXPECT_TRUE(image.notes.empty()) << image.notes.front();
      image.Install();
      EXPECT_EQ(*settings[k], v);
      EXPECT_EQ(ProjectText(), text);
    }
  for (size_t k = 0; k < std::size(settings); ++k) *settings[k] = kept[k];
}

// The background of every shape, and the polynomial of every order the frame offers with the
// coefficients of a fit of another order (fewer, as many, more) or of none, as the frame
// leaves them while a new order waits for its fit: written, the project opens without a word
// with the order in force and the polynomial held (a power it does not hold yet at 0), and
// is written again to the same text. A polynomial with fewer coefficients than its order was
// written with the order -1, which the reader refuses.
TEST_F(ProjectCurveBlocksTest, TheBackgroundOfEveryShapeAndOrderOpensAsWritten) {
  for (const char* shape : {"Polinomial", "Spline", "Normal", "log-Normal"})
    for (int16_t order = 1; order <= (std::string(shape) == "Polinomial" ? 10 : 1); ++order)
      for (long held = -1; held <= order + 2; ++held) {
        SCOPED_TRACE(std::string(shape) + " of order " + std::to_string(order) + ", coefficients 0 to " +
                     std::to_string(held));
        Clear();
        Fill();
        BKGShape = shape;
        BKGLogNormalFlag = std::string(shape) == "log-Normal";
        BKGPolynomialOrder = std::string(shape) == "Polinomial" ? order : int16_t{0};
        BKGPolynomialCoefficients.Erase();
        if (held >= 0) BKGPolynomialCoefficients.ReDim(0, held);
        for (long i = 0; i <= held; ++i) BKGPolynomialCoefficients(i) = 1.5 + static_cast<double>(i);
        const auto coefficients = BKGPolynomialCoefficients;
        const std::string text = ProjectText();
        ProjectImage image = ProjectImage::FromState(true);
        ASSERT_NO_THROW(ReadProjectText(text, "b.qve", image));
        EXPECT_TRUE(image.notes.empty()) << image.notes.front();
        image.Install();
        EXPECT_EQ(BKGShape, shape);
        if (std::string(shape) == "Polinomial") {
          EXPECT_EQ(BKGPolynomialOrder, order);
          ASSERT_EQ(BKGPolynomialCoefficients.UBound(), order);
          for (long i = 0; i <= order; ++i)
            EXPECT_EQ(BKGPolynomialCoefficients(i), i <= held ? coefficients(i) : 0.0) << i;
        }
        EXPECT_EQ(ProjectText(), text);
      }
}

// The fitting interval, whose channels the options block writes twice each. Every line of the
// pairs, and both lines of a pair, given a channel or a value no channel can be (NaN, -1,
// 1E+300, 40000): where both copies are channels the second line's is taken, as before; where
// one is none the other is kept, and where neither is, 0 (not set). One note a pair names what
// was not taken as the lines hold it: two copies that disagree at both lines, a copy that is no
// channel at its own line; the copy saved holds the channel taken on both lines and opens
// without a word.
TEST_F(ProjectCurveBlocksTest, AFittingIntervalWrittenTwiceOtherwiseOpensWithANote) {
  Fill();
  FittingStartChan = 12;
  FittingStopChan = 30;
  const std::string text = ProjectText();
  const std::string head = "\"[ControlOptions]\"\r\n12\r\n12\r\n30\r\n30\r\n";
  const size_t at = text.find(head);
  ASSERT_NE(at, std::string::npos);
  const long first = LineAt(text, at) + 1;  // the line of the first channel
  const char* const kValues[] = {"5", "0", "NaN", "-1", "1E+300", "40000"};
  const auto channel = [](const std::string& v) {
    const double d = std::strtod(v.c_str(), nullptr);
    return d >= 0 && d <= 32767;
  };
  // Each line alone, and both lines of a pair, damaged.
  std::vector<std::array<std::string, 4>> copies;
  for (size_t line = 0; line < 4; ++line)
    for (const char* v : kValues) {
      std::array<std::string, 4> c = {"12", "12", "30", "30"};
      c[line] = v;
      copies.push_back(c);
    }
  for (size_t pair = 0; pair < 2; ++pair)
    for (const char* one : kValues)
      for (const char* two : kValues) {
        std::array<std::string, 4> c = {"12", "12", "30", "30"};
        c[2 * pair] = one;
        c[2 * pair + 1] = two;
        copies.push_back(c);
      }
  for (const auto& c : copies) {
    const std::string what = c[0] + "," + c[1] + "," + c[2] + "," + c[3];
    SCOPED_TRACE(what);
    std::string damaged = text;
    damaged.replace(at, head.size(), "\"[ControlOptions]\"\r\n" + c[0] + "\r\n" + c[1] + "\r\n" + c[2] + "\r\n" + c[3] + "\r\n");
    Clear();
    ProjectImage image = ProjectImage::FromState(true);
    ASSERT_NO_THROW(ReadProjectText(damaged, "f.qve", image));
    std::vector<std::string> notes = image.notes;
    image.Install();
    for (size_t pair = 0; pair < 2; ++pair) {
      const std::string &one = c[2 * pair], &two = c[2 * pair + 1];
      const long line = first + 2 * static_cast<long>(pair);  // the pair's first line
      const double taken = FittingStartChan * (pair == 0) + FittingStopChan * (pair == 1);
      const double expected = channel(two) ? std::stod(two) : channel(one) ? std::stod(one) : 0;
      EXPECT_EQ(taken, expected) << "pair " << pair + 1;
      if (one == two && channel(one)) continue;
      // The note of the pair: at both lines where both copies are channels or neither is, else
      // at the line of the copy that is none; it quotes the copies as the lines hold them.
      const bool alone = channel(one) != channel(two);
      const long noted = channel(two) ? line : line + 1;
      const std::string where = "f.qve, " +
                                (alone ? "line " + std::to_string(noted)
                                       : "lines " + std::to_string(line) + " and " + std::to_string(line + 1)) +
                                ", block [ControlOptions]:\r\n";
      const auto note = std::find_if(notes.begin(), notes.end(), [&](const std::string& n) { return n.rfind(where, 0) == 0; });
      ASSERT_NE(note, notes.end()) << "no note at " << where << testing::PrintToString(image.notes);
      const std::string is = (pair == 0 ? "The first" : "The last") + std::string(" channel of the fitting interval is ");
      if (alone)
        EXPECT_NE(note->find(is + (noted == line ? one : two) + ", and it is not taken"), std::string::npos) << *note;
      else
        EXPECT_NE(note->find(is + one + " on line " + std::to_string(line) + " and " + two + " on line " +
                             std::to_string(line + 1) + ", which holds the same value again"),
                  std::string::npos)
            << *note;
      EXPECT_NE(note->find("The project opens with " + NumText(expected)), std::string::npos) << *note;
      notes.erase(note);
    }
    EXPECT_TRUE(notes.empty()) << testing::PrintToString(notes);
    // A pair taken from the second line, and one from the first, word for word.
    if (c[0] == "5" && c[1] == "12") {
      EXPECT_EQ(image.notes[0], "f.qve, lines " + std::to_string(first) + " and " + std::to_string(first + 1) +
                                    ", block [ControlOptions]:\r\nThe first channel of the fitting interval is 5 on "
                                    "line " + std::to_string(first) + " and 12 on line " + std::to_string(first + 1) +
                                    ", which holds the same value again. The project opens with 12, the value of line " +
                                    std::to_string(first + 1) + ".");
    }
    if (c[0] == "12" && c[1] == "1E+300") {
      EXPECT_EQ(image.notes[0], "f.qve, line " + std::to_string(first + 1) +
                                    ", block [ControlOptions]:\r\nThe first channel of the fitting interval is 1E+300, "
                                    "and it is not taken: a channel lies from 1 to 32767, or 0 where none is set. The "
                                    "project opens with 12, the value of line " + std::to_string(first) +
                                    ", which holds the same value.");
    }
    const std::string saved = ProjectText();
    ProjectImage again = ProjectImage::FromState(true);
    ASSERT_NO_THROW(ReadProjectText(saved, "f.qve", again));
    EXPECT_TRUE(again.notes.empty()) << again.notes.front();
  }
}

}  // namespace
}  // namespace qv::test
