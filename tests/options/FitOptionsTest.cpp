#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/CommonState.h"
#include "options/FitOptions.h"
#include "options/Settings.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/OptionsState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::ScriptedTest;

class FitOptions : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    for (const auto& k : StartupKeys()) SetStartupSettingFromText(k, k.defaultText());
    FitTo = BKGSource = QiQSource = PeakSearchedDistr = "Gross";
    NetExistFlag = MergedExistFlag = GrossAboveAverageExistFlag = MaxOfRingExistFlag = false;
    GrossIntegralExistFlag = GrossFromCorrectedIntegralExistFlag = false;
    NCompareMemories = 0;
    MaxIterations = 1000;
    NAmorphousPeaks = 0;
    FitCriterionName = "R-weighted pattern";
    KeepIntensityRatiosFlag = VaryGrainSizeFlag = CommonGrainSizeForAllFlag = GrainSizePerStructureFlag = false;
    SameWidthFormulaForAllStructuresFlag = false;
    FitOptionsHooks = {};
    CurrentPictureInfo.InputFile.Drive = Drive_pattern;
    CurrentPictureInfo.InputFile.Path = Path_pattern;
    CurrentPictureInfo.EnvironmentFile.Drive = Drive_Env;
    CurrentPictureInfo.EnvironmentFile.Path = Path_Env;
  }
  void TearDown() override {
    FitOptionsHooks = {};
    ScriptedTest::TearDown();
  }
  OptionsWarning Frame() {
    return {[this](const std::string& m) { warning = m; }, [this] { warning.clear(); }};
  }
  std::string Stored(const char* key) { return plat.settings["Quorvane/Startup/" + std::string(key)]; }
  std::string warning;
};

TEST_F(FitOptions, TemperatureFactorButtonsSetSixFlags) {
  struct Case {
    DWChoice choice;
    bool apply, vary, commonAll, commonPerStructure, only1Structure, only1Element;
  } cases[] = {
      {DWChoice::NotApply, false, false, false, false, false, false},
      {DWChoice::NotVary, true, false, false, false, false, false},
      {DWChoice::OneCommon, true, true, true, false, false, false},
      {DWChoice::OnePerStructure, true, true, false, true, false, false},
      {DWChoice::IndependentPerStructure, true, true, false, false, false, false},
      {DWChoice::SelectedStructureOnly, true, true, false, false, true, false},
      {DWChoice::SelectedElement, true, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    FitOptionsForm form = FitOptionsFromSettings();
    form.DW = c.choice;
    ASSERT_TRUE(SaveFitOptions(form, Frame())) << static_cast<int>(c.choice);
    EXPECT_EQ(ApplyDWFlag, c.apply);
    EXPECT_EQ(VaryDWFlag, c.vary);
    EXPECT_EQ(CommonDWInAllFlag, c.commonAll);
    EXPECT_EQ(CommonDWPerStructureFlag, c.commonPerStructure);
    EXPECT_EQ(VaryDWOnlyIn1StructureFlag, c.only1Structure);
    EXPECT_EQ(VaryDWOnlyIn1EleFlag, c.only1Element);
    EXPECT_EQ(FitOptionsFromSettings().DW, c.choice) << "shown again as chosen";
  }
}

TEST_F(FitOptions, WidthModelsAsTheOkStoresThem) {
  struct Case {
    WidthModel model;
    bool independent, perMarker, perStructure, formula;
  } cases[] = {
      {WidthModel::OneForAllPeaks, false, false, false, false},
      {WidthModel::OnePerMarker, false, true, false, false},
      {WidthModel::OnePerStructure, false, false, true, false},
      {WidthModel::Independent, true, false, false, false},
      {WidthModel::SameFormula, false, false, false, true},
      {WidthModel::FormulaPerStructure, false, true, false, true},
  };
  for (const Case& c : cases) {
    FitOptionsForm form = FitOptionsFromSettings();
    form.Widths = c.model;
    ASSERT_TRUE(SaveFitOptions(form, Frame()));
    EXPECT_EQ(IndependentWidthsFlag, c.independent) << static_cast<int>(c.model);
    EXPECT_EQ(DifferentWidthPerMarkerFlag, c.perMarker) << static_cast<int>(c.model);
    EXPECT_EQ(DifferentWidthPerStructureFlag, c.perStructure) << static_cast<int>(c.model);
    EXPECT_EQ(VaryWidthWithFormulaFlag, c.formula) << static_cast<int>(c.model);
    EXPECT_EQ(FitOptionsFromSettings().Widths, c.model) << "fill and OK use one mapping";
  }
}

TEST_F(FitOptions, PeakPositionsAndExtraPeaks) {
  struct Case {
    PeakPositions positions;
    bool individual, fixed;
  } positions[] = {{PeakPositions::Camera, false, false},
                   {PeakPositions::Individual, true, false},
                   {PeakPositions::KeepFixed, false, true}};
  for (const Case& c : positions) {
    FitOptionsForm form = FitOptionsFromSettings();
    form.Positions = c.positions;
    ASSERT_TRUE(SaveFitOptions(form, Frame()));
    EXPECT_EQ(FitIndividualPositionsFlag, c.individual);
    EXPECT_EQ(KeepAllPositionsFixedFlag, c.fixed);
  }

  int amorphousDefinitions = 0;
  long peaks = 2;
  int listed = 0;
  FitOptionsHooks.QuantifyModelAmorphous = [&] { ++amorphousDefinitions; };
  FitOptionsHooks.PeakCount = [&] { return peaks; };
  FitOptionsHooks.Getd_list = [&] { ++listed; };
  FitOptionsForm form = FitOptionsFromSettings();
  form.Amorphous = ExtraPeaks::NotVaried;
  form.Manual = ExtraPeaks::Varied;
  plat.AnswerMsgBox(MsgResult::OK,
                    "You selected to include amorphous peaks, but they have NOT been definied\r\nPlease define them!");
  ASSERT_TRUE(SaveFitOptions(form, Frame()));
  EXPECT_TRUE(IncludeAmorphousFlag);
  EXPECT_FALSE(VaryAmorphousFlag);
  EXPECT_EQ(amorphousDefinitions, 1);
  EXPECT_TRUE(IncludeManualPeaksFlag);
  EXPECT_TRUE(VaryManualPeaksFlag);
  EXPECT_EQ(listed, 1);
  EXPECT_TRUE(ShowPeaks);

  // Varied amorphous peaks start their definition without a message; an empty peak list is told.
  form.Amorphous = ExtraPeaks::Varied;
  form.Manual = ExtraPeaks::NotVaried;
  peaks = 0;
  plat.AnswerMsgBox(MsgResult::OK, "You selected to include Manual Peaks. However, no manual peaks were selected.");
  ASSERT_TRUE(SaveFitOptions(form, Frame()));
  EXPECT_TRUE(VaryAmorphousFlag);
  EXPECT_EQ(amorphousDefinitions, 2);
  EXPECT_FALSE(VaryManualPeaksFlag);
  ShowPeaks = PeaksIdentified = false;
}

TEST_F(FitOptions, ToleranceShownAsItsExponentAndReadBack) {
  struct Shown {
    double ftol;
    const char* box;
  } shown[] = {{0.01, "2"}, {0.005, "2"}, {0.1, "1"}, {0.001, "3"}};
  for (const Shown& c : shown) {
    FTOL = c.ftol;
    EXPECT_EQ(FitOptionsFromSettings().Tolerance, c.box) << c.ftol;
    EXPECT_DOUBLE_EQ(FTOL, c.ftol) << "showing changes nothing";
  }
  FTOL = 0;
  plat.AnswerMsgBox(MsgResult::OK, "Illegal value is encountered for Tolerance. FTOL set to 0.1");
  EXPECT_EQ(FitOptionsFromSettings().Tolerance, "1");
  EXPECT_DOUBLE_EQ(FTOL, 0.1);

  struct Read {
    const char* box;
    double ftol;
  } read[] = {{"3", 0.001}, {"2.5", 0.01}, {"3.5", 0.0001}, {"2,0", 0.01}};
  for (const Read& c : read) {
    FitOptionsForm form = FitOptionsFromSettings();
    form.Tolerance = c.box;
    ASSERT_TRUE(SaveFitOptions(form, Frame())) << c.box;
    EXPECT_DOUBLE_EQ(FTOL, c.ftol) << c.box;
  }
}

TEST_F(FitOptions, ARefusedNumberStopsTheOkAndChangesNothing) {
  struct Case {
    void (*edit)(FitOptionsForm&);
    std::string warning;
  } cases[] = {
      {[](FitOptionsForm& f) { f.Tolerance = ""; }, std::string(kToleranceLabel) + " " + kPositiveNumberMessage},
      {[](FitOptionsForm& f) { f.Tolerance = "-3"; }, std::string(kToleranceLabel) + " " + kPositiveNumberMessage},
      {[](FitOptionsForm& f) { f.LimitTexts[3] = "1.2.3"; },
       std::string(kLimitLabels[3]) + " " + kSeveralSeparatorsMessage},
      {[](FitOptionsForm& f) { f.Iterations = "0"; }, std::string(kIterationsLabel) + " " + kPositiveNumberMessage},
      {[](FitOptionsForm& f) { f.Iterations = "99999"; },
       std::string(kIterationsLabel) + " " + kWholeNumberTooLargeMessage},
  };
  for (const Case& c : cases) {
    FitOptionsForm form = FitOptionsFromSettings();
    form.Shape = "Gaussian";
    c.edit(form);
    EXPECT_FALSE(SaveFitOptions(form, Frame())) << c.warning;
    EXPECT_EQ(warning, c.warning);
    EXPECT_TRUE(ErrorOccurred);
    EXPECT_DOUBLE_EQ(FTOL, 0.01);
    EXPECT_FLOAT_EQ(MaxPeakPos, 3);
    EXPECT_EQ(MaxIterations, 1000);
    EXPECT_EQ(PeakShapeDescription, "Pseudo-Voigt");
    EXPECT_TRUE(plat.settings.empty()) << "nothing saved";
  }
}

TEST_F(FitOptions, FitTargets) {
  // "Gross from Corrected" while it exists (it goes with the corrected pattern).
  EXPECT_EQ(FitTargetList(), (std::vector<std::string>{"Gross"}));
  NetExistFlag = MergedExistFlag = GrossIntegralExistFlag = GrossFromCorrectedExistFlag = true;
  NCompareMemories = 3;
  EXPECT_EQ(FitTargetList(), (std::vector<std::string>{"Gross", "Gross from Corrected", "Net", "Merged",
                                                       "Gross Integral", "Memory 1", "Memory 2", "Memory 3"}));
  struct Case {
    const char* target;
    const char* bkgSource;
    int16_t memory;
    const char* multiplier;
  } cases[] = {{"Memory 2", "Memory 2", 2, "d*d"},
               {"Net", "Memory 2", 0, "d*d"},
               {"Merged", "Merged", 0, "d*d"},
               {"Gross Integral", "Gross Integral", 0, "d"}};
  int bkgUpdates = 0;
  FitOptionsHooks.UpdateBkgY = [&] { ++bkgUpdates; };
  for (const Case& c : cases) {
    FitOptionsForm form = FitOptionsFromSettings();
    form.FitToSelected = -1;
    for (size_t i = 0; i < form.FitToList.size(); ++i)
      if (form.FitToList[i] == c.target) form.FitToSelected = static_cast<int>(i);
    ASSERT_TRUE(SaveFitOptions(form, Frame())) << c.target;
    EXPECT_EQ(FitTo, c.target);
    EXPECT_EQ(BKGSource, c.bkgSource) << c.target;
    EXPECT_EQ(QiQSource, c.target);
    EXPECT_EQ(FitToMemoryNumber, c.memory) << c.target;
    EXPECT_EQ(ActualdMultiplier, c.multiplier) << c.target;
  }
  EXPECT_EQ(bkgUpdates, 3);

  // A stored target that is not in the list leaves none chosen, and the OK asks for one.
  NetExistFlag = false;
  FitTo = "Net";
  FitOptionsForm form = FitOptionsFromSettings();
  EXPECT_EQ(form.FitToSelected, -1);
  plat.AnswerMsgBox(MsgResult::OK, "Select which distribution is to be used for fitting");
  EXPECT_FALSE(SaveFitOptions(form, Frame()));
}

TEST_F(FitOptions, ChecksOfTheRefinementChoices) {
  FitOptionsForm form = FitOptionsFromSettings();
  form.RefineAtomicPositions = true;
  form.PhaseAnalysis = false;
  plat.AnswerMsgBox(MsgResult::OK, "Contradicting parameter selection:");
  EXPECT_FALSE(SaveFitOptions(form, Frame()));
  form.PhaseAnalysis = true;
  RefinementSelectedPhaseNumber = 0;
  plat.AnswerMsgBox(MsgResult::OK, "Phase has not been selected for Refinement of atomic positions");
  EXPECT_FALSE(SaveFitOptions(form, Frame()));
  form.RefineAtomicPositions = false;
  form.RefineCell = true;
  plat.AnswerMsgBox(MsgResult::OK, "Inconsistent parameter selection");
  EXPECT_FALSE(SaveFitOptions(form, Frame()));
  EXPECT_TRUE(plat.settings.empty());
}

// States of the tab's settings; for each the fill followed by the OK changes no setting,
// and the state survives a save, a new start and the load.
TEST_F(FitOptions, FillThenOkIsTheIdentityAndSurvivesANewStart) {
  struct State {
    const char* name;
    void (*set)();
  } states[] = {
      {"defaults", [] {}},
      {"gaussian, one common DW, tolerance 3",
       [] {
         PeakShapeDescription = "Gaussian";
         StoreDWChoice(DWChoice::OneCommon);
         FTOL = 0.001;
       }},
      {"pseudo-Voigt refinement",
       [] {
         PhaseAnalysisOrStructureRefinementActiveFlag = true;
         DifferentGaussLorentzWidthFlag = true;
         VaryWeigthOfGaussFlag = false;
         StoreWidthModel(WidthModel::FormulaPerStructure);
         StoreDWChoice(DWChoice::SelectedElement);
         KeepAllPositionsFixedFlag = true;
         EnableLimitSettingFlag = true;
         MinLl = 2.5f;
         MaxPeakWidth = 0.75f;
         VaryBKGFlag = true;
         IncludeManualPeaksFlag = true;
         PrintLongReportFlag = true;
         ShowDetailsOfFitFlag = true;
         FitEntireOnlyFlag = false;
         DynamicNeededFlag = true;
       }},
      {"decomposition, widths not varied",
       [] {
         PeakShapeDescription = "Lorentzian";
         VaryWidthFlag = false;
         VaryWeigthOfGaussFlag = false;
         StoreWidthModel(WidthModel::Independent);
         FitIndividualPositionsFlag = true;
         IncludeAmorphousFlag = VaryAmorphousFlag = true;
         NAmorphousPeaks = 1;
         FTOL = 1e-5;
       }},
  };
  long peaks = 1;
  FitOptionsHooks.PeakCount = [&] { return peaks; };
  for (const State& st : states) {
    for (const auto& k : StartupKeys()) SetStartupSettingFromText(k, k.defaultText());
    st.set();
    std::vector<std::string> before;
    for (const auto& k : StartupKeys()) before.push_back(StartupSettingText(k));
    plat.settings.clear();
    ASSERT_TRUE(SaveFitOptions(FitOptionsFromSettings(), Frame())) << st.name;
    size_t i = 0;
    for (const auto& k : StartupKeys()) EXPECT_EQ(StartupSettingText(k), before[i++]) << st.name << " " << k.readKey;

    // Next start: the defaults saved are the ones loaded.
    for (const auto& k : StartupKeys()) SetStartupSettingFromText(k, k.defaultText());
    ForgetStartupSettingsInForce();
    SettingsLoadedFlag = false;
    ResetVariablesToDefaultsInRegistry();
    i = 0;
    for (const auto& k : StartupKeys()) EXPECT_EQ(StartupSettingText(k), before[i++]) << st.name << " " << k.readKey;
  }
  SettingsLoadedFlag = false;
  NAmorphousPeaks = 0;
}

}  // namespace
}  // namespace qv
