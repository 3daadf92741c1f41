#include <gtest/gtest.h>

#include <string>

#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/IndexingState.h"
#include "state/KikuchiState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectArrays.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

using test::ScriptedTest;

class ProcessVariables : public ScriptedTest {
 protected:
  void TearDown() override {
    ProcessServices = {};
    ScriptedTest::TearDown();
  }
};

TEST_F(ProcessVariables, ProjectResetValues) {
  // Dirty every flag first, so the reset must set each one.
  struct Flag {
    const char* name;
    bool* flag;
    bool expected;
  } flags[] = {
      {"SchematicShownFlag", &SchematicShownFlag, false}, {"CumulateActiveFlag", &CumulateActiveFlag, false},
      {"SelectionFlags(0)", &SelectionFlags[0], false}, {"JumpToCenterOfGravityFlag", &JumpToCenterOfGravityFlag, false},
      {"RefineCenterWithMirrorSpotFlag", &RefineCenterWithMirrorSpotFlag, false},
      {"SampleInfoLoadedFlag", &SampleInfoLoadedFlag, false}, {"FixRefCircleFlag", &FixRefCircleFlag, false},
      {"PictureModified", &PictureModified, false}, {"BKGCorrectedFlag", &CurrentPictureInfo.BKGCorrectedFlag, false},
      {"MaskApplied", &CurrentPictureInfo.MaskApplied, false}, {"OverlayKikuchiFlag", &OverlayKikuchiFlag, false},
      {"OverlaySingleCrystalIndicesFlag", &OverlaySingleCrystalIndicesFlag, false},
      {"OverlayReferenceCircleFlag", &OverlayReferenceCircleFlag, true},
      {"OverlayShiftOfReferenceCircleFlag", &OverlayShiftOfReferenceCircleFlag, false},
      {"OverlayMaskFlag", &OverlayMaskFlag, false}, {"ShowAsInFileFlag", &ShowAsInFileFlag, true},
      {"SplineStepReset", &SplineStepReset, true}, {"FitValidFlag", &FitValidFlag, false},
      {"BKGPointsKeyEditedFlag", &BKGPointsKeyEditedFlag, false}, {"KeepCenterFlag", &KeepCenterFlag, false},
      {"MaxOfRingExistFlag", &MaxOfRingExistFlag, false}, {"MinOfRingExistFlag", &MinOfRingExistFlag, false},
      {"GrossFromCorrectedExistFlag", &GrossFromCorrectedExistFlag, false},
      {"GrossIntegralExistFlag", &GrossIntegralExistFlag, false}, {"BKGExists", &BKGExists, false},
      {"BKGExistFlag", &BKGExistFlag, false}, {"NetExistFlag", &NetExistFlag, false},
      {"NetAboveAverageExistFlag", &NetAboveAverageExistFlag, false}, {"MergedExistFlag", &MergedExistFlag, false},
      {"QAxisValidFlag", &QAxisValidFlag, false}, {"StructureDefined", &CurrentStructure.StructureDefined, false},
      {"fExistFlag", &fExistFlag, false}, {"FitResultsExist", &FitResultsExist, false},
      {"ShowSelectedBKGPointsFlag", &ShowSelectedBKGPointsFlag, false}, {"ShowCompareMemories", &ShowCompareMemories, false},
      {"ShowMaxOfRingFlag", &ShowMaxOfRingFlag, false}, {"ShowMinOfRingFlag", &ShowMinOfRingFlag, false},
      {"SplineEditFlag", &SplineEditFlag, false}, {"PeaksIdentified", &PeaksIdentified, false},
      {"ShowFirstDifference", &ShowFirstDifference, false}, {"ShowFiltered", &ShowFiltered, false},
      {"ShowSigmaOfFiltered", &ShowSigmaOfFiltered, false}, {"ShowFitted", &ShowFitted, false},
      {"ShowDifferenceForFitted", &ShowDifferenceForFitted, false}, {"ShowMergedFlag", &ShowMergedFlag, false},
      {"ShowFilterCurvesOnSearch", &ShowFilterCurvesOnSearch, false},
      {"ShowGrossFromCorrected", &ShowGrossFromCorrected, false},
      {"ShowGrossFromCorrectedIntegralFlag", &ShowGrossFromCorrectedIntegralFlag, false},
      {"ShowGrossIntegralFlag", &ShowGrossIntegralFlag, false}, {"ShowfFlag", &ShowfFlag, false},
      {"ShowNet", &ShowNet, false}, {"RefineCenterFlag", &RefineCenterFlag, true},
      {"PeakWidthFoundFlag", &PeakWidthFoundFlag, false}, {"CompareMemoryFree", &CompareMemoryFree, true},
      {"XAxisAuto", &XAxisAuto, true}, {"YAxisAuto", &YAxisAuto, true}, {"SplineShownFlag", &SplineShownFlag, false},
      {"MathApplyWindowFlag", &MathApplyWindowFlag, false}, {"DecaySelectionFlag", &DecaySelectionFlag, false},
      {"MathFitPolynomialFlag", &MathFitPolynomialFlag, false}, {"PolySelectionFlag", &PolySelectionFlag, false},
      {"PeakValleyMode", &PeakValleyMode, false}, {"BKGLogNormalFlag", &BKGLogNormalFlag, false},
      {"PeaksExistFlag", &PeaksExistFlag, false}, {"ShowNormalizedFlag", &ShowNormalizedFlag, false},
      {"ScatOptionFlag", &ScatOptionFlag, false}, {"ScatRelativisticFlag", &ScatRelativisticFlag, true},
      {"ScatApplyDWFlag", &ScatApplyDWFlag, false}, {"ProjectChanged", &ProjectChanged, false},
      {"QuitInProgress", &QuitInProgress, false}, {"MarkerInheritShapeFlag", &MarkerInheritShapeFlag, false},
      {"KeepPeakDescriptionsFlag", &KeepPeakDescriptionsFlag, true},
  };
  for (auto& f : flags) *f.flag = !f.expected;
  SchematicLineWidth = 7;
  ScrollStepsPerPixel = 5;
  ViewShiftX = ViewShiftY = 3;
  SpotMaskRadius = 9;
  MarkerStructureNames.ReDim(1, 4);
  NMarkerStructureNames = 4;
  SETCount = 3;
  SETMembers.ReDim(1, 3);
  MergedX.ReDim(1, 10);
  MergedName = "merged";
  BKGSource = PeakSearchedDistr = "Net";
  MinInttoShow = MinInttoIndex = 50;
  DSMemoryNames.ReDim(1, 6);
  DSMemoryNames(3) = "memory";
  RefinementSelectedPhaseNumber = 2;
  // A marker of the previous project.
  NMarkers = 1;
  Markers(1).Name = "Au_Random_Kin";
  Markers(1).DIndexMax = 3;
  MarkerStructures(1).Name = "Au";
  ShowMarkers = true;

  ResetMiscProcessGlobals();
  ResetProcessVariables();

  // No markers: nothing of the previous project's goes into the next save.
  EXPECT_EQ(NMarkers, 0);
  EXPECT_EQ(Markers(1).Name, "");
  EXPECT_EQ(Markers(1).DIndexMax, 0);
  EXPECT_EQ(MarkerStructures(1).Name, "");
  EXPECT_FALSE(ShowMarkers);

  for (const auto& f : flags) EXPECT_EQ(*f.flag, f.expected) << f.name;
  EXPECT_FLOAT_EQ(SchematicLineWidth, 2);
  EXPECT_EQ(ScrollStepsPerPixel, 10);
  EXPECT_EQ(ViewShiftX, 0);
  EXPECT_EQ(ViewShiftY, 0);
  EXPECT_FLOAT_EQ(SpotMaskRadius, 4);
  EXPECT_EQ(NMarkerStructureNames, 0);
  EXPECT_EQ(MarkerStructureNames.UBound(), 1);
  EXPECT_EQ(SETCount, 0);
  EXPECT_EQ(SETMembers.UBound(), 1);
  EXPECT_FALSE(MergedX.IsAllocated());
  EXPECT_EQ(MergedName, "");
  EXPECT_EQ(BKGSource, "Gross");
  EXPECT_EQ(PeakSearchedDistr, "Gross");
  EXPECT_EQ(StructureExportFormat, "RMC");
  EXPECT_EQ(NextCompareMemory, 1);
  EXPECT_EQ(LowerChannel, 1);
  EXPECT_EQ(PolyOrder, 4);
  EXPECT_EQ(PeakWidthInt, 5);
  EXPECT_DOUBLE_EQ(FullScaleValue, 4096);
  EXPECT_DOUBLE_EQ(ScatAccVoltage, 200);
  EXPECT_DOUBLE_EQ(ScatRMSDisplacement, 0.01);
  EXPECT_FLOAT_EQ(MinInttoShow, 1);
  EXPECT_FLOAT_EQ(MinInttoIndex, 10);
  EXPECT_EQ(DSMemoryNames(3), "");
  EXPECT_EQ(RefinementSelectedPhaseNumber, 0);
}

TEST_F(ProcessVariables, ChannelArraysFollowTheChannelCount) {
  int16_t polarChannels = 0;
  int scatteringCalls = 0;
  ProcessServices.InitPolar = [&](int16_t n) { polarChannels = n; };
  ProcessServices.InitScatteringTables = [&] { ++scatteringCalls; };
  InitProcessRelatedVariables(500);
  Gross(500) = 7;
  EXPECT_EQ(Gross.UBound(), 500);
  EXPECT_EQ(QAxis.LBound(), 0);
  EXPECT_EQ(TwoThetaAxis.UBound(), 500);
  EXPECT_EQ(DifferenceForModelled.UBound(), 500);
  EXPECT_EQ(polarChannels, 500);
  EXPECT_EQ(scatteringCalls, 1);
  InitProcessRelatedVariables(300);  // a smaller count drops the old values
  EXPECT_EQ(Gross.UBound(), 300);
  EXPECT_EQ(Gross(300), 0);
  EXPECT_EQ(MergeSource, "Gross");
  EXPECT_FALSE(FitValidFlag);

  plat.AnswerMsgBox(MsgResult::OK, "Error in InitProcessRelatedVariables: 9 : Subscript out of range");
  InitProcessRelatedVariables(0);
}

TEST_F(ProcessVariables, FittingVariablesAndLimits) {
  VaryaCellFlag.fill(true);
  FitEntireOnlyFlag = false;
  OptionsFormActive = true;
  InitFittingVariables();
  EXPECT_EQ(MarkerWidthParameter4.UBound(), 10);
  EXPECT_EQ(PeakShapeDescription, "Pseudo-Voigt");
  EXPECT_EQ(FitCriterionName, "R-weighted pattern");
  EXPECT_TRUE(FitEntireOnlyFlag);
  EXPECT_FALSE(CommonDWInAllFlag);
  EXPECT_FALSE(PhaseAnalysisOrStructureRefinementActiveFlag);
  EXPECT_FALSE(OptionsFormActive);
  for (int k = 1; k <= 6; ++k) EXPECT_FALSE(VaryaCellFlag[k]);

  InitFitParameterLimits();
  EXPECT_EQ(APseudoVoigtUpperLimits.UBound(1), 10);
  EXPECT_EQ(APseudoVoigtUpperLimits.UBound(2), 6860);
  EXPECT_EQ(PeakPositionLowerLimits(10, 6860), 0);
  EXPECT_EQ(MarkerWidthParameter4UpperLimits.UBound(), 10);
  EXPECT_FLOAT_EQ(MaxPeakAmpl, 10);
  EXPECT_FLOAT_EQ(MinPeakWidth, 0.5f);
  EXPECT_DOUBLE_EQ(BKGParameterLimits(6).Lower, -1e38);
  EXPECT_DOUBLE_EQ(BKGParameterLimits(1).Upper, 1e38);
  EXPECT_DOUBLE_EQ(BKGParameterLimits(7).Lower, 0.0001);
  EXPECT_DOUBLE_EQ(BKGParameterLimits(7).Upper, 100);
}

TEST_F(ProcessVariables, DistributionFunctionCurves) {
  InitDRFVariables(200);
  QiQCurve.Values(200) = 3;
  QiQCurve.Present = QiQCurve.Shown = true;
  RoNull = 7;
  InitDRFVariables(0);  // n = 0 keeps the arrays, clears the flags
  EXPECT_EQ(QiQCurve.Values(200), 3);
  EXPECT_FALSE(QiQCurve.Present);
  EXPECT_FALSE(QiQCurve.Shown);
  EXPECT_DOUBLE_EQ(RoNull, 50);
  EXPECT_DOUBLE_EQ(RNull, 0.1);
}

TEST_F(ProcessVariables, DirectBeamWindowAndBaseLine) {
  Rdim = 300;
  InitDRFVariables(300);
  // Camera constant 25 mm·Å, wavelength 0.025 Å, 300 pixels per inch: Q = 15 1/nm lies
  // at a radius of 70.49 pixels.
  auto& x = CurrentPictureInfo.ExperimentalInfo;
  x.Llambda = 25;
  x.LambdaA = 0.025;
  CurrentPictureInfo.ScannerResolution = 300;
  DirectBeamCorrectionCurve.Present = true;
  ResetDRFWeights();
  x.Llambda = 0;
  x.LambdaA = 0;
  CurrentPictureInfo.ScannerResolution = 0;
  EXPECT_EQ(WindowRightChannel, 300);
  EXPECT_EQ(WindowLeftChannel, 70);
  EXPECT_FALSE(DirectBeamCorrectionCurve.Present);
  EXPECT_EQ(DirectBeamCorrectionCurve.Values.UBound(), 300);
  for (long i = 1; i <= 300; ++i) ASSERT_EQ(BaseLineCurve.Values(i), 1) << i;
}

TEST(ProjectArrays, SizedWithZerosKeepOnlyTheEmptyElementZero) {
  SizeProjectArrays(3, 3, 3, 5, 5, 5, 5, 5, 2);
  TotalKikuchiSolutions(5).g1[0] = 1;
  SelectedKikuchiSolution = 4;
  EXPECT_EQ(NCalculatedKikuchiBands, 2);
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (long ub : {KikuchiCandidates1.UBound(), KikuchiCandidates2.UBound(), KikuchiCandidates3.UBound(),
                  TotalKikuchiSolutions.UBound(), RestrictedKikuchiSolutions.UBound(),
                  DescartesKikuchiSolutions.UBound(), OrientedKikuchiSolutions.UBound(),
                  OrientedDescartesSolutions.UBound(), CalculatedKikuchiBands.UBound()}) {
    EXPECT_EQ(ub, 0);
  }
  for (int16_t n : {NKikuchiCandidates1, NKikuchiCandidates2, NKikuchiCandidates3, NTotalKikuchiSolutions,
                    NRestrictedKikuchiSolutions, NDescartesKikuchiSolutions, NOrientedKikuchiSolutions,
                    NOrientedDescartesSolutions, NCalculatedKikuchiBands}) {
    EXPECT_EQ(n, 0);
  }
  EXPECT_EQ(TotalKikuchiSolutions(0).g1[0], 0);
  EXPECT_EQ(SelectedKikuchiSolution, 0);
  EXPECT_THROW(SizeProjectArrays(0, 0, 0, -2, 0, 0, 0, 0, 0), RuntimeError);
}

TEST(ProjectArrays, ClearProcessFlagsLeavesNothingOfTheLastDistribution) {
  bool* flags[] = {&GrossExistFlag, &GrossAboveAverageExistFlag, &MaxOfRingExistFlag, &MinOfRingExistFlag,
                   &BKGExistFlag, &NetExistFlag, &NetAboveAverageExistFlag, &GrossIntegralExistFlag,
                   &GrossFromCorrectedIntegralExistFlag, &FitResultsExist, &ModelledDistributionExists,
                   &QiQCurve.Present, &StructureFactorCurve.Present, &BaseLineCurve.Present,
                   &DirectBeamCorrectionCurve.Present, &PeaksIdentified};
  for (bool* f : flags) *f = true;
  ClearProcessFlags();
  for (bool* f : flags) EXPECT_FALSE(*f);
}

}  // namespace
}  // namespace qv
