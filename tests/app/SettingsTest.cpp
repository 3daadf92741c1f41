#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <QSettings>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ProjectReset.h"
#include "options/Settings.h"
#include "platform/QtPlatform.h"
#include "state/FittingState.h"
#include "state/PhasesState.h"
#include "state/ProcessVariables.h"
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
  EXPECT_EQ(Path_Pdf, "/QuorvaneData/Pdf2/");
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

// A lower width limit above the upper one is no pair of limits: both take their defaults, with
// a word, at the start; and the options window's "OK : Save as default" refuses such a pair.
TEST_F(Settings, WidthLimitsOutOfOrderTakeTheirDefaults) {
  plat.settings.clear();
  plat.settings[Key("MinPeakWidth")] = "1000";
  plat.settings[Key("MaxPeakWidth")] = "100";
  SettingsLoadedFlag = false;
  plat.AnswerMsgBox(MsgResult::OK);
  ResetVariablesToDefaultsInRegistry();
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0],
            "This stored setting cannot be used and was reset to the default:\n   MinPeakWidth = \"1000\" and "
            "MaxPeakWidth = \"100\" (the lower width limit above the upper one): now 0.5 and 100\nOptions, \"OK : "
            "Save new defaults\", stores the settings as they are now in force.");
  EXPECT_FLOAT_EQ(MinPeakWidth, 0.5f);
  EXPECT_FLOAT_EQ(MaxPeakWidth, 100);
}

TEST_F(Settings, UnreadableValuesTakeTheirDefaultsAndTheRestIsRead) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> bad;
    std::string message;
  } cases[] = {
      {{{"MinInttoShow", "abc"}},
       "This stored setting cannot be used and was reset to the default:\n   MinInttoShow = \"abc\" (not a number): "
       "now 1\nOptions, \"OK : Save new defaults\", stores the settings as they are now in force."},
      {{{"FirstUsageFlag", "maybe"}, {"MinInttoShow", "1e99"}, {"OverlayShiftOfReferenceCircleFlag", ""}},
       "These stored settings cannot be used and were reset to the default:\n   FirstUsageFlag = \"maybe\" (neither "
       "True nor False): now True\n   MinInttoShow = \"1e99\" (too large for the setting): now 1\n   "
       "OverlayShiftOfReferenceCircleFlag = \"\" (neither True nor False): now True\nOptions, \"OK : Save new "
       "defaults\", stores the settings as they are now in force."},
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

// Values of the right type that the options window would not accept take their defaults,
// each named with its reason in the one message of the load; the other keys are read.
TEST_F(Settings, ValuesTheOptionsWindowRefusesTakeTheirDefaults) {
  struct Case {
    const char* key;
    const char* text;
    const char* reason;
  } cases[] = {
      {"MinInttoShow", "-5", "below 0"},
      {"FTOL", "-1", "below 1E-300"},
      {"FTOL", "2", "above 1"},
      {"SchematicLineWidth", "1e30", "above 32767"},
      {"MaxPeakWidth", "-0.5", "below 0"},
      {"PeakShapeDescription", "Banana", "not one of \"Gaussian\", \"Lorentzian\", \"Pseudo-Voigt\""},
      {"Path_pattern", "", "a folder begins and ends with \"/\""},
      {"Path_EDM", "QuorvaneData/EDM/", "a folder begins and ends with \"/\""},
      {"Drive_structure", "home", "a base folder is empty or begins with \"/\""},
      {"RefinementSelectedCoordinateType", "7", "above 3"},
      {"CellRefinementSelectedPhaseNumber", "11", "above 10"},
      {"RefinementSelectedPositionNumber", "-1", "below 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.text);
    plat.settings.clear();
    plat.settings[Key("MinInttoIndex")] = "12.5";
    plat.settings[Key("Path_distribution")] = "/runs/";
    plat.settings[Key(c.key)] = c.text;
    SettingsLoadedFlag = false;
    plat.messages.clear();
    plat.AnswerMsgBox(MsgResult::OK);
    ResetVariablesToDefaultsInRegistry();
    ASSERT_EQ(plat.messages.size(), 1u);
    const StartupKey* k = FindStartupKey(c.key);
    ASSERT_NE(k, nullptr);
    const std::string taken = k->defaultText().empty() ? "empty" : k->defaultText();
    EXPECT_EQ(plat.messages[0], std::string("This stored setting cannot be used and was reset to the default:\n   ") +
                                    c.key + " = \"" + c.text + "\" (" + c.reason + "): now " + taken +
                                    "\nOptions, \"OK : Save new defaults\", stores the settings as they are now in "
                                    "force.");
    EXPECT_EQ(StartupSettingText(*k), k->defaultText());
    EXPECT_FLOAT_EQ(MinInttoIndex, 12.5f);
    EXPECT_EQ(Path_distribution, "/runs/");
  }

  // Several at once, beside an unreadable one: one message, each named.
  plat.settings.clear();
  plat.settings[Key("MinInttoShow")] = "-5";
  plat.settings[Key("FTOL")] = "-1";
  plat.settings[Key("MinLl")] = "abc";
  SettingsLoadedFlag = false;
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::OK);
  ResetVariablesToDefaultsInRegistry();
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0],
            "These stored settings cannot be used and were reset to the default:\n   MinInttoShow = \"-5\" (below 0): now "
            "1\n   MinLl = \"abc\" (not a number): now 5\n   FTOL = \"-1\" (below 1E-300): now 0.01\nOptions, \"OK : "
            "Save new defaults\", stores the settings as they are now in force.");
  EXPECT_FLOAT_EQ(MinInttoShow, 1);
  EXPECT_DOUBLE_EQ(FTOL, 0.01);
  EXPECT_FLOAT_EQ(MinLl, 5);
}

// Every default is a value the options window accepts.
TEST_F(Settings, EveryDefaultIsAccepted) {
  for (const auto& k : StartupKeys()) {
    SetStartupSettingFromText(k, k.defaultText());
    EXPECT_EQ(StartupSettingFault(k), "") << k.readKey;
  }
}

// The key names in the order of reading and of writing.
const char* const kStartupKeyNames[] = {
    "FirstUsageFlag", "Drive_pattern", "Drive_XRDMarker", "Drive_output", "Drive_distribution", "Drive_structure",
    "Drive_Pdf", "Drive_PdfIndex", "Drive_EDM", "Drive_Env", "Drive_Program", "Path_pattern", "Path_XRDMarker",
    "Path_output", "Path_distribution", "Path_structure", "Path_Pdf", "Path_PdfIndex", "Path_EDM", "Path_Env",
    "Path_Program", "MinInttoShow", "MinInttoIndex", "HintActiveFlag", "KeepBmpFlag", "SchematicLineWidth",
    "ShowDetailsOfFitFlag", "MinLl", "MaxLl", "MinPeakPos", "MaxPeakPos", "MinPeakAmpl", "MaxPeakAmpl",
    "MinPeakWidth", "MaxPeakWidth", "FitIndividualPositionsFlag", "FitEntireOnlyFlag", "KeepAllPositionsFixedFlag",
    "IncludeManualPeaksFlag", "VaryManualPeaksFlag", "VaryManualPositionFlag", "VaryManualWidthFlag", "FTOL",
    "PeakShapeDescription", "EnableLimitSettingFlag", "IndependentWidthsFlag", "DifferentWidthPerMarkerFlag",
    "DifferentWidthPerStructureFlag", "DifferentGaussLorentzWidthFlag", "VaryWeigthOfGaussFlag", "VaryBkgFlag",
    "VaryWidthFlag", "VaryWidthWithFormulaFlag", "ApplyDWFlag", "VaryDWFlag", "CommonDWInAllFlag",
    "CommonDWPerStructureFlag", "VaryDWOnlyIn1StructureFlag", "VaryDWOnlyIn1EleFlag",
    "PhaseAnalysisOrStructureRefinementActiveFlag", "RefineAtomicPositionsFlag", "RefinementSelectedPhaseNumber",
    "RefinementSelectedPositionNumber", "RefinementSelectedCoordinateType", "KeepFormulaForLaterGeneratedPhasesFlag",
    "DynamicNeededFlag", "IncludeAmorphousFlag", "VaryAmorphousFlag", "VaryCellParametersFlag", "VaryaCellFlag1",
    "VaryaCellFlag2", "VaryaCellFlag3", "VaryaCellFlag4", "VaryaCellFlag5", "VaryaCellFlag6",
    "OverlayShiftOfReferenceCircleFlag", "CellRefinementSelectedPhaseNumber", "PrintLongReportFlag",
    "SpotMaskRadius"};

// Gives every setting of the table a value other than its default.
void SetEveryKeyAwayFromItsDefault() {
  int n = 0;
  for (const auto& k : StartupKeys()) {
    ++n;
    std::visit(
        [&](auto* target) {
          using T = std::remove_pointer_t<decltype(target)>;
          if constexpr (std::is_same_v<T, bool>) {
            *target = !BoolFromSettingText(k.defaultText());
          } else if constexpr (std::is_same_v<T, std::string>) {
            *target = "/value" + std::to_string(n) + "/";
          } else if constexpr (std::is_same_v<T, double>) {
            *target = 0.00125;
          } else {
            *target = static_cast<T>(n) + static_cast<T>(std::is_same_v<T, float> ? 0.25 : 0);
          }
        },
        k.target);
  }
  // The settings whose values are choices or marker slots take another one they accept.
  PeakShapeDescription = "Gaussian";
  RefinementSelectedPhaseNumber = 2;
  RefinementSelectedCoordinateType = 3;
  CellRefinementSelectedPhaseNumber = 4;
  CurrentPictureInfo.InputFile.Drive = Drive_pattern;
  CurrentPictureInfo.InputFile.Path = Path_pattern;
  CurrentPictureInfo.EnvironmentFile.Drive = Drive_Env;
  CurrentPictureInfo.EnvironmentFile.Path = Path_Env;
}

std::vector<std::string> PresentTexts() {
  std::vector<std::string> texts;
  for (const auto& k : StartupKeys()) texts.push_back(StartupSettingText(k));
  return texts;
}

TEST_F(Settings, EveryKeyIsWrittenInTheTablesOrder) {
  ResetVariablesToDefaultsInRegistry();
  plat.savedKeys.clear();
  SavePresentValuesAsDefaultIntoRegistry();
  EXPECT_EQ(plat.savedKeys, std::vector<std::string>(std::begin(kStartupKeyNames), std::end(kStartupKeyNames)));
  // The defaults of the fit switches, as a fresh user gets them.
  EXPECT_EQ(plat.settings[Key("FTOL")], "0.01");
  EXPECT_EQ(plat.settings[Key("PeakShapeDescription")], "Pseudo-Voigt");
  EXPECT_EQ(plat.settings[Key("MaxPeakAmpl")], "100");
  EXPECT_EQ(plat.settings[Key("MinPeakPos")], "3");
  EXPECT_EQ(plat.settings[Key("VaryWeigthOfGaussFlag")], "True");
  EXPECT_EQ(plat.settings[Key("VaryWidthFlag")], "True");
  EXPECT_EQ(plat.settings[Key("FitEntireOnlyFlag")], "True");
  EXPECT_EQ(plat.settings[Key("CommonDWInAllFlag")], "False");
  EXPECT_EQ(plat.settings[Key("PhaseAnalysisOrStructureRefinementActiveFlag")], "False");
  EXPECT_EQ(plat.settings.size(), 79u);
}

TEST_F(Settings, KeysAreFoundWithoutRegardToCase) {
  plat.settings[Key("VARYBKGFLAG")] = "True";
  plat.settings[Key("ftol")] = "0,001";
  plat.settings[Key("peakshapedescription")] = "Gaussian";
  ResetVariablesToDefaultsInRegistry();
  EXPECT_TRUE(VaryBKGFlag);
  EXPECT_DOUBLE_EQ(FTOL, 0.001);
  EXPECT_EQ(PeakShapeDescription, "Gaussian");
  SavePresentValuesAsDefaultIntoRegistry();
  EXPECT_EQ(plat.settings.count(Key("VARYBKGFLAG")), 0u) << "one entry per key";
  EXPECT_EQ(plat.settings[Key("VaryBkgFlag")], "True");
  EXPECT_EQ(plat.settings.size(), 79u);
}

// A saved default holds after the next start, through the project reset and the reset
// of the fit variables at every new distribution; an unsaved change does not.
TEST_F(Settings, SavedDefaultsAreInForceAfterTheNextStart) {
  ResetVariablesToDefaultsInRegistry();
  PeakShapeDescription = "Gaussian";
  CommonDWInAllFlag = true;
  VaryaCellFlag[2] = true;
  MinInttoShow = 4;
  SchematicLineWidth = 2.5f;
  RefinementSelectedPhaseNumber = 2;
  CurrentPictureInfo.InputFile.Drive = Drive_pattern;
  CurrentPictureInfo.InputFile.Path = Path_pattern;
  CurrentPictureInfo.EnvironmentFile.Drive = Drive_Env;
  CurrentPictureInfo.EnvironmentFile.Path = Path_Env;
  SavePresentValuesAsDefaultIntoRegistry();

  // Next start.
  ForgetStartupSettingsInForce();
  SettingsLoadedFlag = false;
  PeakShapeDescription = "Lorentzian";
  ResetVariablesToDefaultsInRegistry();  // the settings, read once at the start
  ResetProjectState();
  InitFittingVariables();
  EXPECT_EQ(PeakShapeDescription, "Gaussian");
  EXPECT_TRUE(CommonDWInAllFlag);
  EXPECT_TRUE(VaryaCellFlag[2]);
  EXPECT_FALSE(VaryaCellFlag[1]);
  EXPECT_FLOAT_EQ(MinInttoShow, 4);
  EXPECT_FLOAT_EQ(SchematicLineWidth, 2.5f);
  EXPECT_EQ(RefinementSelectedPhaseNumber, 2);

  // Changed in the session without saving: a new distribution starts from the defaults.
  PeakShapeDescription = "Lorentzian";
  VaryaCellFlag[2] = false;
  InitFittingVariables();
  EXPECT_EQ(PeakShapeDescription, "Gaussian");
  EXPECT_TRUE(VaryaCellFlag[2]);
}

// The desktop store on an INI file in a folder of the test's own.
class IniSettings : public Settings {
 protected:
  void SetUp() override {
    Settings::SetUp();
    folder = TempDir();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder));
    std::filesystem::create_directories(folder + "Quorvane");
    StartRun();
  }
  void TearDown() override {
    plat.settingsStore = nullptr;
    SettingsStoreFault = nullptr;
    store.reset();
    Settings::TearDown();
  }
  // A new run: a fresh store on the same file, nothing loaded yet, checked as the desktop
  // start checks it.
  void StartRun() {
    plat.settingsStore = nullptr;
    store = std::make_unique<QtPlatform>();
    plat.settingsStore = store.get();
    SettingsStoreFault = [this] { return store->SettingsFault(kSettingsApp); };
    ForgetStartupSettingsInForce();
    SettingsLoadedFlag = false;
  }
  std::string IniFile() const { return folder + "Quorvane/Quorvane.ini"; }
  std::string IniText() const {
    std::ifstream in(IniFile());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string folder;
  std::unique_ptr<QtPlatform> store;
};

TEST_F(IniSettings, EveryKeyRoundTripsThroughTheFile) {
  ResetVariablesToDefaultsInRegistry();
  SetEveryKeyAwayFromItsDefault();
  const std::vector<std::string> saved = PresentTexts();
  SavePresentValuesAsDefaultIntoRegistry();
  EXPECT_NE(IniText().find("VaryBkgFlag=True"), std::string::npos) << IniText();

  StartRun();
  for (const auto& k : StartupKeys()) SetStartupSettingFromText(k, k.defaultText());
  ResetVariablesToDefaultsInRegistry();
  const std::vector<std::string> loaded = PresentTexts();
  ASSERT_EQ(loaded.size(), 79u);
  for (size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(loaded[i], saved[i]) << kStartupKeyNames[i];
}

TEST_F(IniSettings, EmptyFileGivesEveryDefault) {
  std::ofstream(IniFile()) << "";
  SetEveryKeyAwayFromItsDefault();
  ResetVariablesToDefaultsInRegistry();
  const std::vector<std::string> loaded = PresentTexts();
  size_t i = 0;
  for (const auto& k : StartupKeys()) {
    SetStartupSettingFromText(k, k.defaultText());
    EXPECT_EQ(loaded[i++], StartupSettingText(k)) << k.readKey;
  }
  EXPECT_EQ(std::filesystem::file_size(IniFile()), 0u) << "the load writes nothing";
}

TEST_F(IniSettings, HandWrittenFile) {
  std::ofstream(IniFile(), std::ios::binary)
      << "[Startup]\r\nftol=0,001\r\nMinLl=abc\r\nVARYBKGFLAG=true\r\nPeakShapeDescription=Gaussian\r\n"
         "maxll=7.5\r\n";
  plat.AnswerMsgBox(MsgResult::OK);
  ResetVariablesToDefaultsInRegistry();
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_NE(plat.messages[0].find("MinLl = \"abc\""), std::string::npos) << plat.messages[0];
  EXPECT_DOUBLE_EQ(FTOL, 0.001);
  EXPECT_FLOAT_EQ(MinLl, 5);
  EXPECT_FLOAT_EQ(MaxLl, 7.5f);
  EXPECT_TRUE(VaryBKGFlag);
  EXPECT_EQ(PeakShapeDescription, "Gaussian");

  // A save leaves one entry per key, under the names the program writes.
  CurrentPictureInfo.InputFile.Drive = Drive_pattern;
  CurrentPictureInfo.InputFile.Path = Path_pattern;
  CurrentPictureInfo.EnvironmentFile.Drive = Drive_Env;
  CurrentPictureInfo.EnvironmentFile.Path = Path_Env;
  SavePresentValuesAsDefaultIntoRegistry();
  const std::string text = IniText();
  EXPECT_EQ(text.find("VARYBKGFLAG"), std::string::npos) << text;
  EXPECT_EQ(text.find("ftol"), std::string::npos) << text;
  EXPECT_NE(text.find("FTOL=0.001"), std::string::npos) << text;
  EXPECT_NE(text.find("MinLl=5"), std::string::npos) << text;
}

// A settings file that is no settings text (binary, UTF-16, cut in its section line) reads
// as empty: every setting takes its default, and the message names the file; a save writes
// it anew, readable.
TEST_F(IniSettings, ADamagedFileIsReportedByName) {
  const auto utf16 = [](const std::string& text) {
    std::string bytes = "\xff\xfe";
    for (char ch : text) bytes += std::string{ch, '\0'};
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0[\x01\xff=\x80\n", 16)},
      {"UTF-16", utf16("[Startup]\r\nFTOL=0.5\r\n")},
      {"cut in its section line", "[Star"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(IniFile(), std::ios::binary | std::ios::trunc) << c.bytes;
    StartRun();
    SetEveryKeyAwayFromItsDefault();
    plat.messages.clear();
    plat.AnswerMsgBox(MsgResult::OK);
    ResetVariablesToDefaultsInRegistry();
    ASSERT_EQ(plat.messages.size(), 1u);
    EXPECT_EQ(plat.messages[0], "The settings file " + IniFile() +
                                    " cannot be read: it is damaged (no settings text: binary, UTF-16 or cut short). "
                                    "Every setting takes its default.");
    for (const auto& k : StartupKeys()) {
      const std::string loaded = StartupSettingText(k);
      SetStartupSettingFromText(k, k.defaultText());
      EXPECT_EQ(loaded, StartupSettingText(k)) << k.readKey;
    }
  }
  // A save writes the file anew, and the next run reads it without a word.
  FTOL = 0.001;
  SavePresentValuesAsDefaultIntoRegistry();
  EXPECT_EQ(plat.messages.size(), 1u) << plat.messages.back();
  StartRun();
  ResetVariablesToDefaultsInRegistry();
  EXPECT_EQ(plat.messages.size(), 1u) << plat.messages.back();
  EXPECT_DOUBLE_EQ(FTOL, 0.001);
}

TEST_F(IniSettings, StoreThatCannotBeWrittenIsReported) {
  ResetVariablesToDefaultsInRegistry();
  std::filesystem::create_directories(IniFile());  // a folder where the file should be
  plat.AnswerMsgBox(MsgResult::OK);
  CurrentPictureInfo.InputFile.Drive = Drive_pattern;
  CurrentPictureInfo.InputFile.Path = Path_pattern;
  CurrentPictureInfo.EnvironmentFile.Drive = Drive_Env;
  CurrentPictureInfo.EnvironmentFile.Path = Path_Env;
  SavePresentValuesAsDefaultIntoRegistry();
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_NE(plat.messages[0].find("Error in SavePresentValuesAsDefaultIntoRegistry: 75"), std::string::npos)
      << plat.messages[0];
}

}  // namespace
}  // namespace qv
