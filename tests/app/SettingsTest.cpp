#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "options/Settings.h"
#include "state/DistributionState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::ScriptedTest;

class Settings : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    const char* home = std::getenv("HOME");
    savedHome = home ? home : "";
    setenv("HOME", "/home/tester/", 1);
    plat.programFolder = "/opt/quorvane/bin/";
    SettingsLoadedFlag = false;
  }
  void TearDown() override {
    setenv("HOME", savedHome.c_str(), 1);
    SettingsLoadedFlag = false;
    ScriptedTest::TearDown();
  }
  static std::string Key(const std::string& k) { return std::string("Quorvane/Startup/") + k; }
  std::string savedHome;
};

TEST_F(Settings, EmptyStoreGivesTheDefaults) {
  FirstUsageFlag = false;
  HintActiveFlag = true;
  KIFileSuffix = "changed";
  ResetVariablesToDefaultsInRegistry();
  EXPECT_TRUE(SettingsLoadedFlag);
  EXPECT_TRUE(FirstUsageFlag);
  EXPECT_FALSE(HintActiveFlag);
  EXPECT_FALSE(KeepBmpFlag);
  EXPECT_TRUE(OverlayShiftOfReferenceCircleFlag);
  EXPECT_FLOAT_EQ(SchematicLineWidth, 2);
  EXPECT_FLOAT_EQ(MinInttoShow, 1);
  EXPECT_FLOAT_EQ(MinInttoIndex, 10);
  EXPECT_EQ(Drive_pattern, "/home/tester");
  EXPECT_EQ(Path_pattern, "/QuorvaneData/SAED_patterns/");
  EXPECT_EQ(Path_Env, "/QuorvaneData/SAED_patterns/");
  EXPECT_EQ(Path_EDM, "/QuorvaneData/EDM/");
  EXPECT_EQ(Path_XRDMarker, "/QuorvaneData/XRD/");
  EXPECT_EQ(Path_output, "/QuorvaneData/Output/");
  EXPECT_EQ(Path_distribution, "/QuorvaneData/Distributions/");
  EXPECT_EQ(Path_structure, "/QuorvaneData/Structures/");
  EXPECT_EQ(Path_PdfIndex, "/QuorvaneData/PdfIndex/");
  EXPECT_EQ(Drive_Pdf, "/home/tester");
  EXPECT_EQ(Path_Pdf, "/Pdf2/");
  EXPECT_EQ(Drive_Program, "");
  EXPECT_EQ(Path_Program, "/opt/quorvane/bin/");
  EXPECT_EQ(KIFileSuffix, "_k-I.dat");
  EXPECT_EQ(RIGrossFileSuffix, "_R-I_Gross.dat");
  EXPECT_EQ(BmpFileExtension, "bmp");
  EXPECT_EQ(MarkerFileExtension, ".EDM");
  EXPECT_TRUE(plat.settings.empty()) << "the load writes nothing";
}

TEST_F(Settings, SaveAndLoadRoundTrip) {
  ResetVariablesToDefaultsInRegistry();
  FirstUsageFlag = false;
  HintActiveFlag = true;
  KeepBmpFlag = true;
  OverlayShiftOfReferenceCircleFlag = false;
  SchematicLineWidth = 3.5f;
  MinInttoShow = 0.25f;
  MinInttoIndex = 12.5f;
  Drive_distribution = "/data";
  Path_distribution = "/runs/";
  CurrentPictureInfo.InputFile.Drive = "";
  CurrentPictureInfo.InputFile.Path = "/srv/patterns/Run7/";
  CurrentPictureInfo.EnvironmentFile.Drive = "/srv";
  CurrentPictureInfo.EnvironmentFile.Path = "/projects/";
  SavePresentValuesAsDefaultIntoRegistry();
  EXPECT_EQ(plat.settings[Key("FirstUsageFlag")], "False");
  EXPECT_EQ(plat.settings[Key("HintActiveFlag")], "True");
  EXPECT_EQ(plat.settings[Key("Path_pattern")], "/srv/patterns/Run7/");
  EXPECT_EQ(plat.settings[Key("SchematicLineWidth")], "3.5");

  // Next run.
  FirstUsageFlag = true;
  HintActiveFlag = KeepBmpFlag = false;
  OverlayShiftOfReferenceCircleFlag = true;
  SchematicLineWidth = MinInttoShow = MinInttoIndex = 0;
  Drive_distribution = Path_distribution = Drive_pattern = Path_pattern = Drive_Env = Path_Env = "";
  SettingsLoadedFlag = false;
  ResetVariablesToDefaultsInRegistry();
  EXPECT_FALSE(FirstUsageFlag);
  EXPECT_TRUE(HintActiveFlag);
  EXPECT_TRUE(KeepBmpFlag);
  EXPECT_FALSE(OverlayShiftOfReferenceCircleFlag);
  EXPECT_FLOAT_EQ(SchematicLineWidth, 3.5f);
  EXPECT_FLOAT_EQ(MinInttoShow, 0.25f);
  EXPECT_FLOAT_EQ(MinInttoIndex, 12.5f);
  EXPECT_EQ(Drive_distribution, "/data");
  EXPECT_EQ(Path_distribution, "/runs/");
  EXPECT_EQ(Drive_pattern, "");
  EXPECT_EQ(Path_pattern, "/srv/patterns/Run7/");
  EXPECT_EQ(Drive_Env, "/srv");
  EXPECT_EQ(Path_Env, "/projects/");
}

TEST_F(Settings, StoreIsReadOncePerRun) {
  ResetVariablesToDefaultsInRegistry();
  HintActiveFlag = true;  // changed in the options window, not saved
  plat.settings[Key("HintActiveFlag")] = "False";
  ResetVariablesToDefaultsInRegistry();
  EXPECT_TRUE(HintActiveFlag);
}

TEST_F(Settings, BooleansInEitherClassicForm) {
  struct Case {
    const char* text;
    bool value;
  } cases[] = {{"True", true}, {"False", false}, {"true", true}, {"-1", true}, {"0", false}, {" FALSE ", false}};
  for (auto c : cases) EXPECT_EQ(BoolFromSettingText(c.text), c.value) << c.text;
  EXPECT_THROW(BoolFromSettingText("yes"), RuntimeError);
  EXPECT_EQ(BoolSettingText(true), "True");
}

TEST_F(Settings, UnreadableValueStopsTheLoadAtThatKey) {
  plat.settings[Key("KeepBmpFlag")] = "True";
  plat.settings[Key("MinInttoShow")] = "5";
  plat.settings[Key("MinInttoIndex")] = "lots";
  plat.settings[Key("HintActiveFlag")] = "True";
  MinInttoShow = 0;
  HintActiveFlag = false;
  KeepBmpFlag = false;
  plat.AnswerMsgBox(MsgResult::OK, "Error in ResetVariablesToDefaultsInRegistry: 13 : Type mismatch");
  ResetVariablesToDefaultsInRegistry();
  EXPECT_FALSE(SettingsLoadedFlag);
  EXPECT_FLOAT_EQ(MinInttoShow, 5);  // read before the fault
  EXPECT_FALSE(HintActiveFlag);      // after it: not read
  EXPECT_FALSE(KeepBmpFlag);
}

}  // namespace
}  // namespace qv
