// The program's start and the project reset, driven through the scripted platform.
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSettings>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/HomeFolder.h"
#include "ShellFixture.h"
#include "app/Startup.h"
#include "app/frmAbout.h"
#include "app/frmMainMD.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "crystal/ScatteringFactors.h"
#include "crystal/SpaceGroupSymbols.h"
#include "indexing/IndexingWindows.h"
#include "indexing/frmCrystCalc.h"
#include "options/OptionsWindows.h"
#include "options/Settings.h"
#include "options/frmOptions.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "platform/QtPlatform.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PhasesState.h"
#include "state/ChartState.h"
#include "state/CrystCalcState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

TEST_F(ShellTest, FirstStartWithNoSettingsReachesTheMainWindow) {
  // A new user: nothing stored, an empty home folder, the program folder as installed.
  plat.settings.clear();
  const std::string home = base + "/home";
  fs::create_directories(home);
  HomeFolder newUser(home);
  {
    std::ofstream weights(program + "AtomicWeight.dat");
    for (int z = 1; z <= 92; ++z) weights << z << ", " << (z * 2.5) << "\r\n";
  }
  plat.AnswerMsgBox(MsgResult::Yes, "using this program (version) for the first time");
  plat.AnswerFolder(home, "Select Drive for Data!");
  plat.AnswerMsgBox(MsgResult::OK, "Data Directories were successfully created on drive " + home);

  Main();

  for (const char* f : {"EDM", "XRD", "SAED_patterns", "Structures", "Distributions", "Output", "PdfIndex", "Pdf2"})
    EXPECT_TRUE(fs::is_directory(home + "/QuorvaneData/" + f)) << f;
  EXPECT_FALSE(FirstUsageFlag);
  EXPECT_EQ(CurrentPictureInfo.InputFile.Drive, home);  // the picture record follows the new tree
  // All ten locations pass: no message beyond the three answered, no options window.
  EXPECT_EQ(plat.messages.size(), 2u);
  EXPECT_FALSE(InvalidLocationFlag);
  for (const auto& loc : CheckedLocations()) EXPECT_TRUE(fs::is_directory(loc.Drive + loc.Path)) << loc.Label;
  EXPECT_TRUE(LoadedInstance<frmOptions>() == nullptr || !LoadedInstance<frmOptions>()->IsShown());
  EXPECT_FALSE(OptionsFormActive);
  EXPECT_FLOAT_EQ(AtomicWeights[92], 230.0f);  // the start-up's last step ran
  ASSERT_NE(fMainMD, nullptr);
  EXPECT_TRUE(fMainMD->isVisible());
  EXPECT_EQ(fMainMD->windowTitle().toStdString(), "Main " + ProgramTitle);
  EXPECT_EQ(InformDeveloperText, " Inform Program Developer!");
}

TEST_F(ShellTest, FirstUseAnsweredNoOnlyReminds) {
  PrepareValidLocations();
  Setting("FirstUsageFlag", "True");
  plat.AnswerMsgBox(MsgResult::No, "for the first time");
  plat.AnswerMsgBox(MsgResult::OK, "Remember to set the Default directories in Options!");
  Main();
  EXPECT_FALSE(FirstUsageFlag);
  EXPECT_FALSE(InvalidLocationFlag);
  EXPECT_EQ(plat.messages.size(), 2u);
  // The registry learns it only when the settings are saved.
  EXPECT_EQ(plat.settings["Quorvane/Startup/FirstUsageFlag"], "True");
}

TEST_F(ShellTest, ValidLocationsStartWithoutQuestions) {
  ShengHuaLoaded = false;
  WKCoefficientV.Erase();
  SpaceGroupSymbol.Erase();
  StartQuietly();
  EXPECT_TRUE(plat.messages.empty());
  EXPECT_FALSE(InvalidLocationFlag);
  EXPECT_FLOAT_EQ(AtomicWeights[92], 230.0f);
  // Both scattering-factor tables are there after the start.
  EXPECT_TRUE(ShengHuaLoaded);
  EXPECT_EQ(WKCoefficientV(26), 0.5);
  EXPECT_EQ(SpaceGroupSymbol(225), "F m -3 m");
  EXPECT_TRUE(fOptions == nullptr || !fOptions->IsShown());
  // The about box stands as a splash; the frame is shown maximised.
  ASSERT_NE(fAbout, nullptr);
  EXPECT_TRUE(fAbout->IsShown());
  EXPECT_EQ(fAbout->lblTitle->text().toStdString(), ProgramTitle);
  EXPECT_TRUE(fMainMD->isVisible());
  EXPECT_TRUE(fMainMD->isMaximized());
}

// Stored settings of the right type but with values the options window refuses are told at
// the start, each with its reason, and work with their defaults; the rest are used as stored.
TEST_F(ShellTest, ImpossibleStoredSettingsAreToldAndReplacedAtTheStart) {
  PrepareValidLocations();
  Setting("MinInttoShow", "-5");
  Setting("MinInttoIndex", "12.5");
  Setting("FTOL", "-1");
  Setting("SchematicLineWidth", "1e30");
  Setting("PeakShapeDescription", "Banana");
  Setting("Path_pattern", "");
  plat.AnswerMsgBox(MsgResult::OK, "These stored settings cannot be used and were reset to the default:");
  Main();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  ASSERT_EQ(plat.messages.size(), 1u);
  for (const char* part : {"MinInttoShow = \"-5\" (below 0): now 1", "FTOL = \"-1\" (below 1E-300): now 0.01",
                           "SchematicLineWidth = \"1e30\" (above 32767): now 2",
                           "PeakShapeDescription = \"Banana\" (not one of \"Gaussian\", \"Lorentzian\", "
                           "\"Pseudo-Voigt\"): now Pseudo-Voigt",
                           "Path_pattern = \"\" (a folder begins and ends with \"/\"): now /QuorvaneData/SAED_patterns/"})
    EXPECT_NE(plat.messages[0].find(part), std::string::npos) << part << " in " << plat.messages[0];
  EXPECT_EQ(plat.messages[0].find("Error in"), std::string::npos) << plat.messages[0];
  EXPECT_FLOAT_EQ(MinInttoShow, 1);
  EXPECT_FLOAT_EQ(MinInttoIndex, 12.5f);
  EXPECT_DOUBLE_EQ(FTOL, 0.01);
  EXPECT_FLOAT_EQ(SchematicLineWidth, 2);
  EXPECT_EQ(PeakShapeDescription, "Pseudo-Voigt");
  EXPECT_EQ(Path_pattern, "/QuorvaneData/SAED_patterns/");
  // The start went on: every location valid, the about box up.
  EXPECT_FALSE(InvalidLocationFlag);
  ASSERT_NE(fAbout, nullptr);
  EXPECT_TRUE(fAbout->IsShown());
}

// A settings file that cannot be read as settings is named at the start; the program starts
// on the defaults.
TEST_F(ShellTest, ADamagedSettingsFileIsNamedAtTheStart) {
  PrepareValidLocations();
  HomeFolder home(base);
  const std::string folder = base + "/config/";
  fs::create_directories(folder + "Quorvane");
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder));
  const std::string ini = folder + "Quorvane/Quorvane.ini";
  std::ofstream(ini, std::ios::binary) << std::string("\x7f" "ELF\x02\x01\x01\0\0\0[\x01\xff=\x80\n", 16);
  QtPlatform store;
  plat.settingsStore = &store;
  SettingsStoreFault = [&store] { return store.SettingsFault(kSettingsApp); };
  struct Unset {
    ScriptedPlatform& plat;
    ~Unset() {
      plat.settingsStore = nullptr;
      SettingsStoreFault = nullptr;
    }
  } unset{plat};
  plat.AnswerMsgBox(MsgResult::OK, "The settings file " + ini + " cannot be read: it is damaged");
  plat.AnswerMsgBox(MsgResult::No, "for the first time");
  plat.AnswerMsgBox(MsgResult::OK, "Remember to set the Default directories in Options!");
  Main();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_NE(plat.messages[0].find("Every setting takes its default."), std::string::npos) << plat.messages[0];
  EXPECT_DOUBLE_EQ(FTOL, 0.01);
  EXPECT_EQ(Drive_pattern, base);
  EXPECT_FALSE(InvalidLocationFlag);
}

// A settings file cut short at a line end reads as a shorter file: the start says that it is
// incomplete and names the settings that took their defaults; those it holds are used.
TEST_F(ShellTest, ASettingsFileCutShortIsToldAtTheStart) {
  PrepareValidLocations();
  Setting("MinInttoShow", "7");
  HomeFolder home(base);
  const std::string folder = base + "/config/";
  fs::create_directories(folder + "Quorvane");
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder));
  const std::string ini = folder + "Quorvane/Quorvane.ini";
  {
    // Every key written as a save writes it, then the file cut after its 41st line.
    QtPlatform writer;
    for (const auto& [name, value] : plat.settings) {
      const std::string key = name.substr(std::string("Quorvane/Startup/").size());
      writer.SaveSetting(kSettingsApp, kSettingsSection, key, value);
    }
    for (const auto& k : StartupKeys())
      if (!plat.settings.count("Quorvane/Startup/" + std::string(k.writtenKey)))
        writer.SaveSetting(kSettingsApp, kSettingsSection, k.writtenKey, k.defaultText());
    writer.FlushSettings();
  }
  std::vector<std::string> lines;
  {
    std::ifstream in(ini);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  ASSERT_GT(lines.size(), 60u);
  {
    std::ofstream out(ini, std::ios::binary | std::ios::trunc);
    for (size_t i = 0; i < 41; ++i) out << lines[i] << "\n";
  }
  QtPlatform store;
  plat.settingsStore = &store;
  SettingsStoreFault = [&store] { return store.SettingsFault(kSettingsApp); };
  SettingsStoreName = [&store] { return store.SettingsFileName(kSettingsApp); };
  struct Unset {
    ScriptedPlatform& plat;
    ~Unset() {
      plat.settingsStore = nullptr;
      SettingsStoreFault = nullptr;
      SettingsStoreName = nullptr;
    }
  } unset{plat};
  const size_t missing = StartupKeys().size() - 40;  // the section line, then 40 keys
  plat.AnswerMsgBox(MsgResult::OK, "The settings file " + ini + " is incomplete: " + std::to_string(missing) +
                                       " of the " + std::to_string(StartupKeys().size()) +
                                       " settings are missing and take their defaults (");
  Main();
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  ASSERT_EQ(plat.messages.size(), 1u);
  EXPECT_EQ(plat.messages[0].find("Error in"), std::string::npos) << plat.messages[0];
  EXPECT_FLOAT_EQ(MinInttoShow, 7);  // "MinInttoShow" sorts early: it is still in the file
}

TEST_F(ShellTest, EmptyProjectMenus) {
  StartQuietly();
  ASSERT_NE(fSAED, nullptr);
  // Give the menus a state that the reset must undo.
  for (auto* a : fSAED->findChildren<QAction*>()) {
    a->setEnabled(true);
    if (a->isCheckable()) a->setChecked(!a->isChecked());
  }
  Menu(fChart, "mnuPairDoubleScattering")->setChecked(true);
  ResetSAEDMenusToEmptyProject();
  ResetChartMenusToEmpryProject();

  // Entries whose enabled state the reset sets (caption too), then those whose check mark.
  const std::pair<const char*, const char*> disabled[] = {
      {"mnuFileLoadInto", "&Keep present Project and Load a new picture into it"},
      {"mnuFileSaveSelection", "&Save Rectangular Selection as ..."},
      {"mnuFileCrop", "&Crop Pattern To Rectangular Selection"},
      {"mnuFileKeepCenter", "Keep present center and eccentricity during next Load"},
      {"mnuPreview", "Print Preview"},
      {"mnuFilePrint", "Print"},
      {"mnuShow", "Show"},
      {"mnuEdit", "&Edit"},
      {"mnuProcess", "&Process"},
  };
  for (const auto& [name, caption] : disabled) {
    QAction* a = Menu(fSAED, name);
    if (!a) continue;
    EXPECT_EQ(a->text().toStdString(), caption) << name;
    EXPECT_FALSE(a->isEnabled()) << name;
  }
  struct Check {
    const char* name;
    const char* caption;
    bool checked;
  };
  const Check checks[] = {
      {"mnuEditSelectRectangle", "&Select Rectangular Part of Pattern", false},
      {"mnuEditSelectCircle", "Select a Circular part of the Pattern with manually selected radius", false},
      {"mnuEditSelectCircleFix", "Select a Circular part of the Pattern with fixed radius", false},
      {"mnuOverlayReferenceCircle", "Reference Circle (Ellipse)", true},
      {"mnuOverlayMask", "Mask", false},
  };
  for (const auto& c : checks) {
    QAction* a = Menu(fSAED, c.name);
    if (!a) continue;
    EXPECT_EQ(a->text().toStdString(), c.caption) << c.name;
    EXPECT_EQ(a->isChecked(), c.checked) << c.name;
  }
  QAction* pair = Menu(fChart, "mnuPairDoubleScattering");
  EXPECT_EQ(pair->text().toStdString(), "Use correction for Double Scattering when calculate Q*i(Q)");
  EXPECT_FALSE(pair->isChecked());
  EXPECT_TRUE(Menu(fSAED, "mnuFileOpen")->isEnabled());  // the reset leaves the rest alone
}

TEST_F(ShellTest, ResetRebindsTheSameWindowsAndClosesCalculators) {
  StartQuietly();
  FrmSAED* saed = fSAED;
  saed->ShowWindow();
  CurrentPictureInfo.BmpVersionReadyFlag = true;  // a picture is shown
  ChartInUseFlag = true;
  frmChart* chart = fChart;
  chart->ShowWindow();

  CreateNewCrystCalc();
  CurrentPictureInfo.PicMax = 4095;
  CreateNewCrystCalc();
  ASSERT_EQ(NCrystCalc, 2);
  EXPECT_EQ(CrystCalcPictureInfo(1).Order1, 1);
  EXPECT_EQ(CrystCalcPictureInfo(2).Order3, 1);
  CrystCalcPictureInfo(1).Order1 = 3;
  frmCrystCalc* first = CrystCalcWindows(1);
  first->TxtOrder5->setText("7");

  ResetProject();

  EXPECT_EQ(fSAED, saed);  // hidden and bound again, not a new window
  EXPECT_FALSE(saed->IsShown());
  EXPECT_EQ(fChart, chart);
  EXPECT_FALSE(ChartInUseFlag);
  EXPECT_FALSE(chart->IsShown());
  EXPECT_EQ(NCrystCalc, 0);
  EXPECT_EQ(CrystCalcWindows.UBound(), 0);
  EXPECT_FALSE(CurrentPictureInfo.BmpVersionReadyFlag);
}

// Opening another pattern or a new project resets the project: the coordinate refinement
// goes with the phases it referred to, as the other refinement selections do.
TEST_F(ShellTest, AResetForgetsTheCoordinateRefinementWithItsPhases) {
  StartQuietly();
  NMarkers = 1;
  Markers(1).Name = "FeO_1";
  RefineAtomicPositionsFlag = true;
  AtomicPositionRefinableChecked = true;
  ResetProject();
  EXPECT_EQ(NMarkers, 0);
  EXPECT_FALSE(RefineAtomicPositionsFlag);
  EXPECT_FALSE(AtomicPositionRefinableChecked);
}

TEST_F(ShellTest, CalculatorsKeepTheirRecordsAndLeaveTheListInOrder) {
  StartQuietly();
  CreateNewCrystCalc();
  CrystCalcWindows(1)->TxtOrder5->setText("2");
  int16_t one = 1;
  CrystCalcWindows(1)->RefreshSingleCrystalInfoFromForm(one);
  CreateNewCrystCalc();
  CreateNewCrystCalc();
  ASSERT_EQ(NCrystCalc, 3);
  EXPECT_EQ(CrystCalcWindows(0), nullptr);
  EXPECT_EQ(CrystCalcPictureInfo(1).Order1, 2);  // the first record stays as it was
  EXPECT_EQ(CrystCalcPictureInfo(3).Order1, 1);

  // Closing window 2 of 3 moves window 3 down with its record.
  frmCrystCalc* third = CrystCalcWindows(3);
  CrystCalcPictureInfo(3).Order3 = 5;
  ASSERT_TRUE(CrystCalcWindows(2)->Unload());
  EXPECT_EQ(NCrystCalc, 2);
  EXPECT_EQ(CrystCalcWindows(2), third);
  EXPECT_EQ(CrystCalcPictureInfo(2).Order3, 5);
}

}  // namespace
}  // namespace qv::test
