#include <gtest/gtest.h>

#include <fstream>

#include "common/CommonState.h"
#include "common/PatternGeometry.h"
#include "phases/MarkerFiles.h"
#include "phases/MarkerList.h"
#include "phases/MarkerSaving.h"
#include "state/DistributionState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "support/ScriptedTest.h"

namespace qv::test {
namespace {

class MarkerFilesTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    auto& info = CurrentPictureInfo;
    info.ScannerResolution = 254;
    info.ExperimentalInfo.LambdaA = 0.0251;
    info.ExperimentalInfo.Llambda = 25.1;
    MinInttoShow = 1;
    UserAbort = false;
    for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{};
    NMarkers = 0;
  }
  void TearDown() override {
    for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{};
    NMarkers = 0;
    ScriptedTest::TearDown();
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static MarkerRecord Named(const std::string& name) {
    MarkerRecord m;
    m.Name = name;
    return m;
  }
};

TEST_F(MarkerFilesTest, MarkerFileRoundTrip) {
  MarkerRecord& out = Markers(1);
  NMarkers = 1;
  out.Name = "Au_Random_Kin";
  ResizePhaseArrays(out, 4);
  out.DIndexMax = 4;
  const double d[] = {2.354554, 2.03912, 1.4419, 1.2296};
  const double in[] = {100, 47.126, 0.0005, 0.5};
  const char* labels[] = {"(1 1 1):Au_Random_Kin", "(2 0 0):Au_Random_Kin", "(2 2 0):Au", "no brackets"};
  for (long i = 1; i <= 4; ++i) out.d(i) = d[i - 1], out.Intensity(i) = in[i - 1], out.Label(i) = labels[i - 1];
  const std::string path = TempDir() + "gold.EDM";
  plat.AnswerFile(path, 2, "Save as");
  MarkerSave(1);
  ASSERT_TRUE(plat.messages.empty());

  MarkerRecord back = Named("gold");
  MinInttoShow = 0.1f;  // the 0.5 line stays, the 0.0005 line was not written
  ASSERT_TRUE(ReadMarkerFile(path, back));
  ASSERT_EQ(back.DIndexMax, 3);
  EXPECT_EQ(back.Name, "gold");
  EXPECT_DOUBLE_EQ(back.d(1), 2.3546);
  EXPECT_DOUBLE_EQ(back.Intensity(2), 47.13);
  EXPECT_EQ(back.Label(1), "(1 1 1)");
  EXPECT_EQ(back.Label(2), "(2 0 0)");
  EXPECT_EQ(back.Label(3), "");
  EXPECT_DOUBLE_EQ(back.d(3), 1.2296);
  EXPECT_EQ(back.MaxLineIntensity, 100);
  EXPECT_DOUBLE_EQ(back.Q1pernm(1), 62.8318530717958 / 2.3546);
  EXPECT_DOUBLE_EQ(back.Position(1), RpixelfromQ1pernm(back.Q1pernm(1), 25.1, 254, 0.0251));
  // The default threshold drops the weak line.
  MinInttoShow = 1;
  ASSERT_TRUE(ReadMarkerFile(path, back));
  EXPECT_EQ(back.DIndexMax, 2);
}

TEST_F(MarkerFilesTest, TextMarkersHaveNoHeader) {
  // One record only: read as data.
  MarkerRecord m = Named("single");
  ASSERT_TRUE(ReadMarkerFile(Write("single.xrd", "2.355,100\r\n"), m));
  EXPECT_EQ(m.DIndexMax, 1);
  EXPECT_DOUBLE_EQ(m.d(1), 2.355);
  EXPECT_EQ(m.Label(1), "");
  EXPECT_TRUE(plat.messages.empty());
  // Two numbers per record, a missing leading zero and an exponent accepted.
  ASSERT_TRUE(ReadMarkerFile(Write("two.xrd", "2.355,100\r\n.9,2.5E1\r\n"), m));
  EXPECT_EQ(m.DIndexMax, 2);
  EXPECT_DOUBLE_EQ(m.d(2), 0.9);
  EXPECT_DOUBLE_EQ(m.Intensity(2), 25);
}

TEST_F(MarkerFilesTest, RefusedFilesChangeNothing) {
  struct Case {
    const char* what;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"d = 0", "2.355,100\r\n0,50\r\n", "Invalid d_value (non-positive) in line 2 of file keep"},
      {"I above 100", "2.355,100.01\r\n", "Invalid intensity (I=100.01) in line 1 of file keep"},
      {"I below 0", "2.355,100\r\n2.0,-0.5\r\n", "Invalid intensity (I=-0.5) in line 2 of file keep"},
      {"text for a number", "2.355,100\r\n2.0,strong\r\n", "Error in Reading data from line 2 of Marker data file: keep"},
      {"a missing item", "\"Quorvane\",\" V_1.0.0\",\"x\"\r\n2.355,100\r\n", "Error in Reading data from line 1"},
      {"no line strong enough", "2.355,0.5\r\n", "Marker File does NOT contain data"},
  };
  for (const Case& c : cases) {
    MarkerRecord m = Named("keep");
    m.DIndexMax = 0;
    UserAbort = false;
    plat.AnswerMsgBox(MsgResult::OK, c.message);
    EXPECT_FALSE(ReadMarkerFile(Write("bad.xrd", c.text), m)) << c.what;
    EXPECT_TRUE(UserAbort) << c.what;
    EXPECT_EQ(m.Name, "keep") << c.what;
    EXPECT_EQ(m.DIndexMax, 0) << c.what;
  }
  // I = 0 and I = 100 are within range; a strongest line below 100 is kept with a note.
  MarkerRecord m = Named("edge");
  MinInttoShow = 0;
  plat.AnswerMsgBox(MsgResult::OK, "Strange Marker file: strongest line should have 100% intensity");
  ASSERT_TRUE(ReadMarkerFile(Write("edge.xrd", "2.355,99.5\r\n2.0,0\r\n"), m));
  EXPECT_EQ(m.DIndexMax, 2);
}

}  // namespace
}  // namespace qv::test
