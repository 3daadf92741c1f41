#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "StructureFixture.h"
#include "crystal/ScatteringFactors.h"
#include "state/OptionsState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::AddSite;
using test::MakeStructure;

std::string SourceFolder() {
  const char* data = std::getenv("QV_TEST_DATA");
  return std::string(data ? data : "../../tests/data") + "/../../";
}

class ScatteringFactors : public test::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InitScatteringTables();
    Drive_Program = "";
    Path_Program = SourceFolder() + "data/";
  }
  void TearDown() override {
    CurrentStructure = CrystalStructure{};
    ScriptedTest::TearDown();
  }
  static double WK(double Q, int16_t Z, bool rel = false, bool dw = false, double u = 0, double kv = 200) {
    double f = -1, fa = -1;
    ScatterFactorWK(Q, u, Z, kv, false, rel, dw, f, fa);
    return f;
  }
  static double JSFH(double Q, int16_t Z) {
    double f = -1, fa = -1;
    ScatterFactorJSFH(Q, 0, Z, 200, false, false, false, f, fa);
    return f;
  }
  // A structure of the given elements (atomic numbers), one site each.
  static void Composition(std::initializer_list<std::pair<int, double>> atoms) {
    CurrentStructure = MakeStructure(kCubic, 4, 4, 4, 90, 90, 90);
    int n = 0;
    for (const auto& [z, occ] : atoms) AddSite(CurrentStructure, {++n, "X", z, occ, "1 a", 0, 0, 0});
    UpdateAtFractions(CurrentStructure);
    for (long k = 1; k <= CurrentStructure.NElements; ++k)
      CurrentStructure.EleAtFraction(k) = CurrentStructure.EleAtomsInCell(k) / CurrentStructure.CumulAt;
  }
};

TEST_F(ScatteringFactors, WeickenmeierKohlWorkedValues) {
  EXPECT_NEAR(WK(0, 6), 31.272808, 1e-6);
  EXPECT_NEAR(WK(1, 26), 17.539990, 1e-6);
  EXPECT_NEAR(WK(0, 2), 5.479852, 1e-6);
  EXPECT_NEAR(ScatS, 0, 0);
  EXPECT_NEAR(WK(1, 26, true) / WK(1, 26), 1.3913894, 1e-7);  // (200 + 511) / 511
  // Debye-Waller: exp(-8 pi^2 u^2 s^2) with u = 0.1, s = 0.5.
  EXPECT_NEAR(WK(1, 26, false, true, 0.1) / WK(1, 26), std::exp(-78.95683520871471 * 0.01 * 0.25), 1e-12);
  // Large s: every term in its 1/s^2 branch; f falls monotonically.
  EXPECT_LT(WK(8, 79), WK(2, 79));
  EXPECT_GT(WK(8, 79), 0);
  EXPECT_TRUE(plat.messages.empty());
}

// The compiled-in constants are the published table in tools/, row for row.
TEST_F(ScatteringFactors, CompiledTableMatchesTheDataFile) {
  std::ifstream in(SourceFolder() + "tools/weickenmeier_kohl.dat");
  ASSERT_TRUE(in) << "tools/weickenmeier_kohl.dat";
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    long z;
    double v;
    ss >> z >> v;
    EXPECT_EQ(WKCoefficientV(z), v) << z;
    for (long i = 1; i <= 6; ++i) {
      double b;
      ss >> b;
      EXPECT_EQ(WKCoefficientB(i, z), b) << z << " b" << i;
    }
    ++rows;
  }
  EXPECT_EQ(rows, 98);
  // Two of the telling rows, typed here.
  EXPECT_EQ(WKCoefficientV(92), 0.2);
  EXPECT_EQ(WKCoefficientB(6, 92), 104.32746);
  EXPECT_EQ(WKCoefficientB(4, 79), 0.02637);
}

TEST_F(ScatteringFactors, InvalidArgumentsAreRefusedAndWriteNothing) {
  struct Case {
    double Q, u;
    int16_t Z;
    double kv;
    const char* message;
  } cases[] = {
      {0.5, 0, 1, 200, "Illegal Z = 1"},
      {0.5, 0, 99, 200, "Illegal Z = 99"},
      {0.5, -0.1, 26, 200, "Illegal RMSThermalDisplacement = -0.1"},
      {-1, 0, 26, 200, "Illegal Q [1/A] = -1"},
      {std::numeric_limits<double>::quiet_NaN(), 0, 26, 200, "Illegal Q [1/A] = "},
      {0.5, 0, 26, -5, "Illegal accvlt[kV] = -5"},
  };
  for (const auto& c : cases) {
    ScatS = 7;
    double f = -1, fa = -1;
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    ScatterFactorWK(c.Q, c.u, c.Z, c.kv, false, false, false, f, fa);
    EXPECT_EQ(f, -1) << c.message;
    EXPECT_EQ(fa, -1) << c.message;
    EXPECT_EQ(ScatS, 7) << c.message;
  }
}

TEST_F(ScatteringFactors, FourGaussianParametersFromTheShippedFile) {
  InitSH();
  ASSERT_TRUE(ShengHuaLoaded);
  EXPECT_TRUE(plat.messages.empty());
  // At s = 0 the amplitude is the sum of the four a and c.
  double sum = ShengHuaC(26);
  for (long i = 1; i <= 4; ++i) sum += ShengHuaA(i, 26);
  EXPECT_NEAR(JSFH(0, 26), 12.56637061435916 * sum, 1e-9);
  // Two independent parametrisations of the same physics agree within a few per cent.
  for (int16_t z : {6, 26, 79})
    for (double Q : {0.0, 0.5, 1.0, 2.0}) EXPECT_NEAR(JSFH(Q, z) / WK(Q, z), 1, 0.05) << z << " " << Q;
  // Z = 1 is covered by this form only.
  EXPECT_GT(JSFH(0.5, 1), 0);
}

TEST_F(ScatteringFactors, DamagedParameterFilesAreRefused) {
  const std::string dir = TempDir();
  Path_Program = dir;
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"", "Error in InitSH # 53 : File not found"},
      {[] {
         std::string t;
         for (int i = 0; i < 827; ++i) t += "1.5 ";
         return t;
       }(),
       "Error in InitSH # 62 : Input past end of file: "},
      {"1.0, 2.0\r\nabc 3", "Error in InitSH # 13 : Type mismatch: "},
  };
  for (const auto& c : cases) {
    std::remove((dir + kShengHuaFile).c_str());
    if (!c.text.empty()) std::ofstream(dir + kShengHuaFile) << c.text;
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    InitSH();
    EXPECT_FALSE(ShengHuaLoaded) << c.message;
    EXPECT_EQ(ShengHuaA(1, 1), 0);
  }
  EXPECT_NE(plat.messages[1].find("827 of the 828 numbers"), std::string::npos) << plat.messages[1];
  // Without the tables the four-Gaussian form refuses instead of returning zeros.
  plat.AnswerMsgBox(MsgResult::OK, "four-Gaussian scattering factors are not available");
  EXPECT_EQ(JSFH(0.5, 26), -1);

  // Commas, blanks and line ends all separate; more than 828 numbers are fine.
  std::string t;
  for (int i = 0; i < 830; ++i) t += (i % 9 == 8 ? "0.5\n" : "1e-1, ");
  std::ofstream(dir + kShengHuaFile) << t;
  InitSH();
  EXPECT_TRUE(ShengHuaLoaded);
  EXPECT_FLOAT_EQ(ShengHuaC(92), 0.5f);
  EXPECT_FLOAT_EQ(ShengHuaB(4, 92), 0.1f);
}

TEST_F(ScatteringFactors, CompositionAverages) {
  InitSH();
  ScatOptionFlag = ScatRelativisticFlag = ScatApplyDWFlag = false;
  Composition({{26, 1}});
  const double f = WK(0.7, 26) / 12.56637061435916;
  EXPECT_NEAR(FMeanSqWK(0.7), f * f, 1e-12);
  EXPECT_NEAR(FSqMeanWK(0.7), FMeanSqWK(0.7), 1e-12);
  EXPECT_NEAR(FSqMeanJSFH(0.7), FMeanSqJSFH(0.7), 1e-12);

  // Fe3C: <f^2> >= <f>^2, with the weights of the atomic fractions.
  Composition({{26, 3}, {6, 1}});
  const double fe = WK(0.4, 26) / 12.56637061435916, c = WK(0.4, 6) / 12.56637061435916;
  EXPECT_NEAR(FMeanSqWK(0.4), std::pow(0.75 * fe + 0.25 * c, 2), 1e-6);
  EXPECT_NEAR(FSqMeanWK(0.4), 0.75 * fe * fe + 0.25 * c * c, 1e-6);

  CurrentStructure = CrystalStructure{};
  EXPECT_EQ(FMeanSqWK(0.4), 0);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(ScatteringFactors, CurvesCheckTheCompositionOnceBeforeTheChannels) {
  InitSH();
  ScatRelativisticFlag = true;
  Composition({{1, 2}, {8, 1}});  // water: H is outside the Weickenmeier-Kohl table
  fMeanSq.ReDim(1, 1);
  fMeanSq(1) = 42;
  plat.AnswerMsgBox(MsgResult::OK, "The Weickenmeier - Kohl parameters do not cover");
  EXPECT_FALSE(CalcScatteringCurves({1, 10, 20, 30, 40}, 0));
  EXPECT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(fMeanSq(1), 42);

  // The four-Gaussian form covers H.
  fExistFlag = false;
  EXPECT_TRUE(CalcScatteringCurves({0, 31.4159265358979}, 1));
  EXPECT_TRUE(fExistFlag);
  // The curves are of the plain elastic amplitude; the options of the element routines are
  // as the calculation found them.
  EXPECT_TRUE(ScatRelativisticFlag);
  ASSERT_EQ(fMeanSq.UBound(), 2);
  const PlainElasticAmplitudes plain;
  EXPECT_NEAR(fMeanSq(2), FMeanSqJSFH(0.5), 1e-12);
  EXPECT_NEAR(fSqMean(1), FSqMeanJSFH(0), 1e-12);
  EXPECT_GE(fCurvesMax, fSqMean(1));
  EXPECT_EQ(plat.messages.size(), 1u);
}

}  // namespace
}  // namespace qv
