// Model pair-distribution functions: peak positions and areas of a simple lattice, the
// grid and width rules, and what G(r) and g(r) take from the RDF's own structure.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "StructureFixture.h"
#include "common/CommonState.h"
#include "common/NumberText.h"
#include "crystal/ModelRdf.h"
#include "state/ChartState.h"
#include "state/DirectSpaceState.h"
#include "state/RadialState.h"
#include "state/ResultDocuments.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

CrystalStructure SimpleCubic(double a, const char* name = "sc") {
  auto s = MakeStructure(kCubic, a, a, a, 90, 90, 90, 221, "P m -3 m");
  s.Name = name;
  AddSite(s, {1, "Fe", 26, 1, "1 a", 0, 0, 0});
  UpdateAtFractions(s);
  return s;
}

// Area of a curve on the 0.001 nm grid between two r values [nm].
double Area(const std::vector<double>& f, double r1, double r2) {
  double sum = 0;
  for (long i = std::lround(r1 / 0.001); i <= std::lround(r2 / 0.001); ++i) sum += f[static_cast<size_t>(i - 1)] * 0.001;
  return sum;
}

void CloseDocuments() {
  while (NDocuments > 0) {
    DocumentWindows().SetChanged(NDocuments, false);
    DocumentWindows().CloseDocument(NDocuments);
  }
}

class ModelRdf : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    ModelledRDF.Erase();
    ModelledRDFName.clear();
    ModelledRDFDensity = 0;
    ChartInUseFlag = false;
    CloseDocuments();
  }
  void TearDown() override {
    CurrentStructure = CrystalStructure{};
    ChartInUseFlag = false;
    CloseDocuments();
    ScriptedTest::TearDown();
  }
};

TEST_F(ModelRdf, SimpleCubicFirstShellAtThreeTenthsOfANanometreHoldsSixNeighbours) {
  const CrystalStructure s = SimpleCubic(3);
  const long np = RdfGridPoints(0.02);
  EXPECT_EQ(np, 4080);
  const auto rdf = PairRdf(s, np, nullptr);
  ASSERT_TRUE(rdf);
  // Unconvolved: 6 neighbours in bin 300, 12 in bin 424.
  EXPECT_NEAR((*rdf)[299] * 0.001, 6, 1e-9);
  EXPECT_NEAR((*rdf)[423] * 0.001, 12, 1e-9);
  const auto c = ConvolveRdf(*rdf, 0.02, nullptr);
  ASSERT_TRUE(c);
  const auto peak = std::max_element(c->begin() + 200, c->begin() + 380) - c->begin() + 1;
  EXPECT_EQ(peak, 300);
  EXPECT_NEAR(Area(*c, 0.25, 0.36), 6, 0.01);
  // The Gaussian has unit area and w is twice its standard deviation.
  EXPECT_NEAR((*c)[299], 6 * Gauss(0.3, 0.02, 0.3), 1e-6);
  EXPECT_NEAR(Gauss(0.3, 0.02, 0.31) / Gauss(0.3, 0.02, 0.3), std::exp(-0.5), 1e-12);
}

TEST_F(ModelRdf, NeighbourCountsAgreeWithTheNumberDensityAtLargeDistances) {
  // The number of neighbours within R approaches 4/3 pi R^3 rho0 for any cell; an oblique
  // cell checks that the ranges reach every neighbour along each axis.
  auto s = MakeStructure(kTriclinic, 2.7, 3.4, 3.9, 70, 80, 65);
  AddSite(s, {1, "Fe", 26, 1, "1 a", 0.1, 0.2, 0.3});
  AddSite(s, {2, "Fe", 26, 1, "1 a", 0.6, 0.7, 0.2});
  const auto rdf = PairRdf(s, 4000, nullptr);
  ASSERT_TRUE(rdf);
  const double rho0 = 2 * 1000 / s.Volume;
  const double r = 4.0;
  const double expected = 4.0 / 3 * M_PI * r * r * r * rho0;
  EXPECT_NEAR(Area(*rdf, 0.001, r) / expected, 1, 0.01);
}

// Positions partly occupied: each pair counts with the product of its two occupancies and
// the counts are per atom, so the first shell holds the neighbours a hand count gives and
// g(r) tends to 1 with the structure's own density.
TEST_F(ModelRdf, PartialOccupanciesCountNeighboursAsTheDensityDoes) {
  auto fcc = [](double occupancy) {
    auto s = MakeStructure(kCubic, 3.615, 3.615, 3.615, 90, 90, 90, 225, "F m -3 m");
    s.Name = "fcc";
    for (const auto& p : {std::array<double, 3>{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}})
      AddSite(s, {1, "Cu", 29, occupancy, "4 a", p[0], p[1], p[2]});
    UpdateAtFractions(s);
    return s;
  };
  auto shared = [] {
    auto s = MakeStructure(kCubic, 3, 3, 3, 90, 90, 90, 221, "P m -3 m");
    s.Name = "FeCo";
    AddSite(s, {1, "Fe", 26, 0.5, "1 a", 0, 0, 0});
    AddSite(s, {2, "Co", 27, 0.5, "1 a", 0, 0, 0});  // the same site: no pair at r = 0
    UpdateAtFractions(s);
    return s;
  };
  struct Case {
    const char* what;
    CrystalStructure s;
    double r1;         // first shell [nm]
    double neighbours;  // by hand
  };
  const Case cases[] = {
      {"fcc, full", fcc(1), 0.3615 / std::sqrt(2.0), 12},
      {"fcc, every site half occupied: 12 sites, each holding an atom half the time", fcc(0.5),
       0.3615 / std::sqrt(2.0), 6},
      {"simple cubic, one site shared by Fe and Co at 0.5 each", shared(), 0.3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto rdf = PairRdf(c.s, 4000, nullptr);
    ASSERT_TRUE(rdf);
    const long bin = std::lround(c.r1 / 0.001);
    EXPECT_NEAR(Area(*rdf, (bin - 3) * 0.001, (bin + 3) * 0.001), c.neighbours, 1e-5);
    EXPECT_NEAR(Area(*rdf, 0.001, (bin - 4) * 0.001), 0, 1e-12);

    // Through the commands: g(r) averages to 1 at large r.
    CurrentStructure = c.s;
    plat.AnswerMsgBox(MsgResult::No, "wGaussPar");
    CalcModelRdf();
    CalcModelg();
    double mean = 0;
    for (long i = 3001; i <= 4000; ++i) mean += DSMemoryValues(i, 3) / 1000;
    EXPECT_NEAR(mean, 1, 0.02);
  }
}

TEST_F(ModelRdf, DefaultWidthFollowsTheLastChannelOfTheDistribution) {
  EXPECT_DOUBLE_EQ(DefaultGaussWidth(), 0.04);
  const auto savedRdim = Rdim;
  ChartInUseFlag = true;
  Rdim = 3;
  QAxis.ReDim(0, 3);
  QAxis(3) = 100;
  EXPECT_NEAR(DefaultGaussWidth(), 0.0628318530717958, 1e-12);
  QAxis(3) = 0;  // no usable Q: the default stays
  EXPECT_DOUBLE_EQ(DefaultGaussWidth(), 0.04);
  Rdim = savedRdim;
  QAxis.Erase();
}

TEST_F(ModelRdf, RdfCommandWritesMemoryFiveAndTheReport) {
  CurrentStructure = SimpleCubic(3, "SC3");
  plat.AnswerMsgBox(MsgResult::No, "wGaussPar = 0.04\r\nDo you want to modify it?");
  CalcModelRdf();
  EXPECT_TRUE(plat.messages.size() == 1u);
  EXPECT_DOUBLE_EQ(wGaussPar, 0.04);
  ASSERT_EQ(ModelledRDF.UBound(), 4160);
  EXPECT_TRUE(DSMemoryUsed(5));
  EXPECT_TRUE(DSMemoriesExist);
  EXPECT_EQ(DSSourceMemory, 5);
  EXPECT_EQ(DSMemoryNames(5), "SC3");
  EXPECT_EQ(DSMemoryDescriptions(5), "Modelled RDF wG=0.0400");
  EXPECT_DOUBLE_EQ(DSMemoryR(300, 5), 0.3);
  EXPECT_DOUBLE_EQ(DSMemoryR(4000, 1), 4.0);
  EXPECT_DOUBLE_EQ(DSMemoryValues(300, 5), ModelledRDF(300));
  ASSERT_EQ(NDocuments, 1);
  EXPECT_EQ(DocumentWindows().Title(1), "Results of Quorvane");
  EXPECT_EQ(DocumentWindows().Text(1), "Modelled RDF to DS-Mem 5:\r\nStructure : SC3\r\nwGaussPar=0.04");

  // Yes, then a width the box does not take: refused in the words of every typed number,
  // naming the box and why, nothing changes.
  const double before = ModelledRDF(300);
  const std::string box = "' is not taken for \"Enter new value for wGaussPar\": ";
  const std::pair<const char*, std::string> refused[] = {
      {"abc", "incorrect character; a single decimal number (either sign) is anticipated"},
      {" 0.02", "incorrect character; a single decimal number (either sign) is anticipated"},
      {"1E400", "its power of ten lies beyond what a number can hold (10 to the power -45 to 38)"},
      {"0", "wGaussPar is a width in nm above 0 and at most 1"},
      {"", "wGaussPar is a width in nm above 0 and at most 1"},
      {"1,5", "wGaussPar is a width in nm above 0 and at most 1"},
  };
  for (const auto& [text, why] : refused) {
    plat.AnswerMsgBox(MsgResult::Yes, "wGaussPar");
    plat.AnswerInput(std::string(text), "Enter new value for wGaussPar!");
    plat.AnswerMsgBox(MsgResult::OK, "'" + std::string(text) + box + why + ". Nothing was calculated.");
    CalcModelRdf();
    EXPECT_EQ(plat.PendingAnswers(), 0u) << text;
    EXPECT_EQ(ModelledRDF(300), before) << text;
    EXPECT_DOUBLE_EQ(wGaussPar, 0.04) << text;
  }
  // Cancelling the input box backs out silently.
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::Yes, "wGaussPar");
  plat.AnswerInput(std::nullopt, "Enter new value for wGaussPar!");
  CalcModelRdf();
  EXPECT_FALSE(plat.SawMessage("must be"));
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(ModelledRDF.UBound(), 4160);
  // A comma is a decimal separator as in every box.
  plat.AnswerMsgBox(MsgResult::Yes, "wGaussPar");
  plat.AnswerInput(std::string("0,05"), "Enter new value for wGaussPar!");
  CalcModelRdf();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_DOUBLE_EQ(wGaussPar, 0.05);
}

// The width offered from the chart's last Q, which the 15 digits shown do not hold, answered
// unchanged is that width to the bit; another text is read as typed.
TEST_F(ModelRdf, TheWidthOfferedAndAnsweredUnchangedIsKeptToTheBit) {
  CurrentStructure = SimpleCubic(3, "SC3");
  const long savedRdim = Rdim;
  const bool savedInUse = ChartInUseFlag;
  Rdim = 3;
  ChartInUseFlag = true;
  QAxis.ReDim(0, 3);
  for (const double q : {97.3, 33.3}) {
    SCOPED_TRACE(q);
    QAxis(3) = q;
    const double offered = DefaultGaussWidth();
    ASSERT_NE(std::stod(NumText(offered)), offered);  // the text shown does not hold it
    plat.AnswerMsgBox(MsgResult::Yes, "wGaussPar = " + NumText(offered));
    plat.AnswerInput(NumText(offered), "Enter new value for wGaussPar!");
    CalcModelRdf();
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(wGaussPar, offered);
  }
  Rdim = savedRdim;
  ChartInUseFlag = savedInUse;
  QAxis.Erase();
}

// Memory 1 takes the standard r grid only while it holds nothing: a G(r) of its own (on
// the grid of a project, say) keeps the r its values were made for.
TEST_F(ModelRdf, AMemoryOneInUseKeepsItsGrid) {
  CurrentStructure = SimpleCubic(3, "SC3");
  for (const bool used : {true, false}) {
    for (long k = 1; k <= kDSPoints; ++k) DSMemoryR(k, 1) = 0.0005 * static_cast<double>(k);
    DSMemoryUsed(1) = used;
    plat.AnswerMsgBox(MsgResult::No, "wGaussPar");
    CalcModelRdf();
    EXPECT_DOUBLE_EQ(DSMemoryR(4000, 1), used ? 2.0 : 4.0) << used;
    EXPECT_DOUBLE_EQ(DSMemoryR(4000, 5), 4.0);
  }
  DSMemoryUsed(1) = false;
}

TEST_F(ModelRdf, CancelDuringTheRunLeavesTheMemoriesAlone) {
  CurrentStructure = SimpleCubic(3, "SC3");
  DSMemoryNames(5) = "before";
  plat.AnswerMsgBox(MsgResult::Cancel, "wGaussPar");
  plat.onDoEvents = [] { UserAbort = true; };
  CalcModelRdf();
  EXPECT_EQ(DSMemoryNames(5), "before");
  EXPECT_FALSE(ModelledRDF.IsAllocated());
  EXPECT_EQ(NDocuments, 0);
  EXPECT_EQ(plat.statusText, "Status");
  EXPECT_FALSE(plat.progressVisible);
}

TEST_F(ModelRdf, GAndLowercaseGUseTheDensityAndNameOfTheRdfStructure) {
  // No RDF yet: a message, no memory written.
  DSMemoryUsed(2) = false;
  plat.AnswerMsgBox(MsgResult::OK, "There is no modelled RDF yet");
  CalcModelGr();
  EXPECT_TRUE(plat.SawMessage("There is no modelled RDF yet"));
  EXPECT_FALSE(DSMemoryUsed(2));

  CurrentStructure = SimpleCubic(3, "SC3");
  plat.AnswerMsgBox(MsgResult::No, "wGaussPar");
  CalcModelRdf();
  const double rho0 = 1000.0 / 27;
  EXPECT_DOUBLE_EQ(ModelledRDFDensity, rho0);
  // Another structure is loaded meanwhile: G(r) and g(r) still belong to SC3.
  CurrentStructure = SimpleCubic(5, "Other");
  CalcModelGr();
  CalcModelg();
  EXPECT_EQ(DSMemoryNames(2), "SC3");
  EXPECT_EQ(DSMemoryNames(3), "SC3");
  EXPECT_EQ(DSMemoryDescriptions(2), " Calc_G_uppercase");
  EXPECT_EQ(DSMemoryDescriptions(3), " Calc_g_lowercase");
  // Below the first neighbours G(r) = -4 pi rho0 r and g(r) is about 0.
  EXPECT_NEAR(DSMemoryValues(100, 2), -4 * M_PI * rho0 * 0.1, 1e-9);
  EXPECT_NEAR(DSMemoryValues(100, 3), 0, 1e-9);
  // At large r g(r) averages to 1.
  double mean = 0;
  for (long i = 3001; i <= 4000; ++i) mean += DSMemoryValues(i, 3) / 1000;
  EXPECT_NEAR(mean, 1, 0.02);
}

// Hydrides compressed in a diamond-anvil cell: H3S (Im-3m, a = 3.09 A, S in 2a, H in 6b) and
// LaH10 (Fm-3m, a = 5.1 A, La in 4a, H in 8c and in 32f about the empty 4b sites), denser
// than any solid of everyday.
CrystalStructure H3S() {
  auto s = MakeStructure(kCubic, 3.09, 3.09, 3.09, 90, 90, 90, 229, "I m -3 m");
  s.Name = "H3S";
  AddOrbit(s, {1, "S", 16, 1, "2 a", 0, 0, 0});
  AddOrbit(s, {2, "H", 1, 1, "6 b", 0, 0.5, 0.5});
  return s;
}
CrystalStructure LaH10() {
  auto s = MakeStructure(kCubic, 5.1, 5.1, 5.1, 90, 90, 90, 225, "F m -3 m");
  s.Name = "LaH10";
  AddOrbit(s, {1, "La", 57, 1, "4 a", 0, 0, 0});
  AddOrbit(s, {2, "H", 1, 1, "8 c", 0.25, 0.25, 0.25});
  AddOrbit(s, {3, "H", 1, 1, "32 f", 0.379, 0.379, 0.379});
  return s;
}

// G(r) and g(r) combine the model RDF with its structure's density: a real structure gives
// both, however dense (H3S 271, LaH10 332 atom/nm3): below the first neighbours G(r) is the
// line -4 pi rho0 r and g(r) 0, and far out g(r) averages to 1.
TEST_F(ModelRdf, GAndLowercaseGOfCompressedHydrides) {
  for (const auto& [s, atoms] : {std::pair{H3S(), 8}, {LaH10(), 44}}) {
    SCOPED_TRACE(s.Name);
    ASSERT_EQ(s.NPositions, atoms);
    CurrentStructure = s;
    plat.AnswerMsgBox(MsgResult::No, "wGaussPar");
    CalcModelRdf();
    plat.messages.clear();
    const double rho0 = atoms * 1000.0 / (s.aCell(1) * s.aCell(1) * s.aCell(1));
    EXPECT_NEAR(ModelledRDFDensity, rho0, 1e-9 * rho0);
    EXPECT_GT(rho0, 270);
    CalcModelGr();
    CalcModelg();
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    EXPECT_EQ(DSMemoryNames(2), s.Name);
    EXPECT_EQ(DSMemoryNames(3), s.Name);
    // 0.01 nm, a tenth of the shortest distance (H-H, 0.114 nm in LaH10).
    EXPECT_NEAR(DSMemoryValues(10, 2), -4 * M_PI * rho0 * 0.01, 1e-3 * 4 * M_PI * rho0 * 0.01);
    EXPECT_NEAR(DSMemoryValues(10, 3), 0, 1e-3);
    double mean = 0;
    for (long i = 3001; i <= 4000; ++i) mean += DSMemoryValues(i, 3) / 1000;
    EXPECT_NEAR(mean, 1, 0.02);
  }
}

// A structure whose density no matter has (a cell of 0.2 A holding one atom: 125000 atom/nm3)
// gives its RDF, but G(r) and g(r), which scale with the density, are refused with what a
// density must be: memories 2 and 3 keep what they held.
TEST_F(ModelRdf, GAndLowercaseGRefuseADensityNoMatterHas) {
  for (long i = 1; i <= kDSPoints; ++i) {
    DSMemoryValues(i, 2) = 1;
    DSMemoryValues(i, 3) = 2;
  }
  CurrentStructure = SimpleCubic(0.2, "Crushed");
  plat.AnswerMsgBox(MsgResult::No, "wGaussPar");
  CalcModelRdf();
  ASSERT_TRUE(ModelledRDF.IsAllocated());
  const double rho0 = 1000.0 / (0.2 * 0.2 * 0.2);
  EXPECT_DOUBLE_EQ(ModelledRDFDensity, rho0);
  for (const char* what : {"G(r)", "g(r)"}) {
    plat.AnswerMsgBox(MsgResult::OK, "The atomic density of structure Crushed is " + NumText(rho0) +
                                         " atom/nm3: a density must be a number above 0 and at most 10000 atom/nm3 "
                                         "(10 atoms per cubic Angstrom, which no solid or liquid in a laboratory comes "
                                         "near). " + what + " is not calculated.");
    if (what[0] == 'G') CalcModelGr();
    else CalcModelg();
    EXPECT_EQ(plat.PendingAnswers(), 0u) << what;
  }
  for (long i = 1; i <= kDSPoints; ++i) {
    ASSERT_EQ(DSMemoryValues(i, 2), 1) << i;
    ASSERT_EQ(DSMemoryValues(i, 3), 2) << i;
  }
}

}  // namespace
}  // namespace qv::test
