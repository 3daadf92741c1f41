#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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

TEST_F(Settings, UnreadableValuesTakeTheirDefaultsAndTheRestIsRead) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> bad;
    std::string message;
  } cases[] = {
      {{{"MinInttoShow", "abc"}},
       "Error in ResetVariablesToDefaultsInRegistry: 13 : Type mismatch\nUnreadable stored setting MinInttoShow = "
       "\"abc\". Its default is used; the other settings were read."},
      {{{"FirstUsageFlag", "maybe"}, {"MinInttoShow", "1e99"}, {"OverlayShiftOfReferenceCircleFlag", ""}},
       "Error in ResetVariablesToDefaultsInRegistry: 13 : Type mismatch\nUnreadable stored settings FirstUsageFlag = "
       "\"maybe\", MinInttoShow = \"1e99\", OverlayShiftOfReferenceCircleFlag = \"\". Their defaults are used; the "
       "other settings were read."},
  };
  for (const Case& c : cases) {
    plat.settings.clear();
    plat.settings[Key("FirstUsageFlag")] = "False";
    plat.settings[Key("Path_EDM")] = "/mine/EDM/";
    plat.settings[Key("MinInttoShow")] = "5";
    plat.settings[Key("MinInttoIndex")] = "12,5";
    plat.settings[Key("HintActiveFlag")] = "True";
    plat.settings[Key("KeepBmpFlag")] = "-1";
    plat.settings[Key("SchematicLineWidth")] = "3";
    plat.settings[Key("OverlayShiftOfReferenceCircleFlag")] = "False";
    for (const auto& [key, text] : c.bad) plat.settings[Key(key)] = text;
    FirstUsageFlag = OverlayShiftOfReferenceCircleFlag = HintActiveFlag = KeepBmpFlag = false;
    MinInttoShow = MinInttoIndex = SchematicLineWidth = 0;
    Path_EDM.clear();
    SettingsLoadedFlag = false;
    const size_t shown = plat.messages.size();
    plat.AnswerMsgBox(MsgResult::OK);
    ResetVariablesToDefaultsInRegistry();
    ASSERT_EQ(plat.messages.size(), shown + 1) << "one message for the whole load";
    EXPECT_EQ(plat.messages.back(), c.message);
    EXPECT_TRUE(SettingsLoadedFlag);
    // The unreadable keys take their defaults ...
    EXPECT_FLOAT_EQ(MinInttoShow, 1);
    if (c.bad.size() > 1) {
      EXPECT_TRUE(FirstUsageFlag);
      EXPECT_TRUE(OverlayShiftOfReferenceCircleFlag);
    } else {
      EXPECT_FALSE(FirstUsageFlag);
      EXPECT_FALSE(OverlayShiftOfReferenceCircleFlag);
    }
    // ... and every key after them is read.
    EXPECT_EQ(Path_EDM, "/mine/EDM/");
    EXPECT_FLOAT_EQ(MinInttoIndex, 12.5f);
    EXPECT_TRUE(HintActiveFlag);
    EXPECT_TRUE(KeepBmpFlag);
    EXPECT_FLOAT_EQ(SchematicLineWidth, 3);

    // A save at the end of the run keeps the user's readable values.
    CurrentPictureInfo.InputFile.Drive = Drive_pattern;
    CurrentPictureInfo.InputFile.Path = Path_pattern;
    CurrentPictureInfo.EnvironmentFile.Drive = Drive_Env;
    CurrentPictureInfo.EnvironmentFile.Path = Path_Env;
    SavePresentValuesAsDefaultIntoRegistry();
    EXPECT_EQ(plat.settings[Key("Path_EDM")], "/mine/EDM/");
    EXPECT_EQ(plat.settings[Key("MinInttoIndex")], "12.5");
    EXPECT_EQ(plat.settings[Key("HintActiveFlag")], "True");
    EXPECT_EQ(plat.settings[Key("SchematicLineWidth")], "3");
    EXPECT_EQ(plat.settings[Key("MinInttoShow")], "1");
  }
}

}  // namespace
}  // namespace qv
