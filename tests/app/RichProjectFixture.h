// Fixture for the tests of whole projects: the started program with every window service, and
// a project that holds a value in every block the program writes, made by integrating a ring
// picture and then filling what the analysis windows would fill.
#pragma once
#include <string>
#include <utility>

#include "app/ProjectWindowsFixture.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "pattern/PatternLabels.h"
#include "crystal/Structure.h"
#include "distribution/CompareMemories.h"
#include "indexing/IndexingWindows.h"
#include "phases/MarkerList.h"
#include "project/ProjectPhaseBlocks.h"
#include "state/BackgroundState.h"
#include "state/CrystCalcState.h"
#include "state/CrystalState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/FitResultState.h"
#include "state/FittingState.h"
#include "state/KikuchiListState.h"
#include "state/MarkerState.h"
#include "state/PatternState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"

namespace qv::test {

class RichProjectTest : public ProjectWindowsTest {
 protected:
  void TearDown() override {
    NMarkers = 0;
    ShowMarkers = false;
    BKGExistFlag = false;
    NBKGPoints = 0;
    Markers = VbArray<MarkerRecord>(1, kMaxMarkers);
    MarkerStructures = VbArray<CrystalStructure>(1, kMaxMarkers);
    MultiCompClear();
    IdentifiedPeakCount = 0;
    NAmorphousPeaks = 0;
    FitResultsExist = FitValidFlag = false;
    for (DistributionCurve* c :
         {&QiQCurve, &BaseLineCurve, &DirectBeamCorrectionCurve, &StructureFactorCurve, &QiQPrimeCurve})
      *c = DistributionCurve{};
    InterferenceFunction.Erase();
    fMeanSq.Erase();
    fSqMean.Erase();
    fExistFlag = false;
    DSMemoriesExist = false;
    OverlayKikuchiFlag = false;
    KikuchiList = KikuchiListRecord{};
    ProjectWindowsTest::TearDown();
    CrystCalcHooks = {};
    LabelledCrystCalc = 0;
  }

  static void Fill(DistributionCurve& c, double base) {
    c.Present = true;
    c.Values.ReDim(1, Rdim);
    for (long i = 1; i <= Rdim; ++i) c.Values[i] = base + 0.1 * static_cast<double>(i) + 1e-17;
    c.Extreme1 = base;
    c.Extreme2 = base + 0.1 * Rdim;
    c.Shown = true;
  }

  // Everything a project keeps beside the distributions of the integration: background,
  // peaks, manual and amorphous peaks, markers with a fit, a compare memory, the six
  // pair-correlation curves, the direct-space memories, a calculator and Kikuchi pairs.
  void FillEveryBlock() {
    const long n = Rdim;
    BKGExistFlag = true;
    for (long i = 1; i <= n; ++i) BKGFitted(i) = 5 + 0.1 * static_cast<double>(i);
    BKGShape = "log-Normal";
    NBKGPoints = 4;
    BKGPointsX.ReDim(1, 4);
    BKGPointsY.ReDim(1, 4);
    for (long p = 1; p <= 4; ++p) {
      BKGPointsX(p) = 1 + (n - 1) * (p - 1) / 3;
      BKGPointsY(p) = BKGFitted(static_cast<long>(BKGPointsX(p)));
    }
    IdentifiedPeakCount = 2;
    PeakTable[2] = 15.25;
    PeakTable[5] = 20.5;
    ManualPeakPositions.ReDim(1, 2);
    ManualPeakWidths.ReDim(1, 2);
    ManualPeakValues.ReDim(1, 2);
    ManualPeakIncludeFlags.ReDim(1, 2);
    ManualPeakPositions[2] = 20.5;
    ManualPeakIncludeFlags[2] = true;
    NAmorphousPeaks = 1;
    AmorphousPeakPositions.ReDim(1, 1);
    AmorphousPeakWidths.ReDim(1, 1);
    AmorphousPeakAreas.ReDim(1, 1);
    AmorphousPeakIncludeFlags.ReDim(1, 1);
    AmorphousPeakPositions[1] = 9.5;
    AmorphousPeakWidths[1] = 4;

    NMarkers = 2;
    for (int m = 1; m <= 2; ++m) {
      MarkerRecord& r = Markers[m];
      r.Name = m == 1 ? "[Al2O3], \"corundum\"" : "Au_Random";
      r.Source = m == 1 ? "EDM" : "OnTheFly";
      r.GrainSize = 200;
      ResizePhaseArrays(r, 2);
      r.DIndexMax = 2;
      for (int k = 1; k <= 2; ++k) {
        r.Position[k] = 8.5 * k + m;
        r.Intensity[k] = 100.0 / k;
        r.d[k] = 2.0 / k;
        r.Q1pernm[k] = 10.0 / r.d[k];
        r.Label[k] = "(0 1 " + std::to_string(k) + ")";
        r.x0[k] = r.Position[k];
        r.WGauss[k] = r.WLorentz[k] = 1.5;
        r.APseudoVoigt[k] = r.Intensity[k];
        r.IncludePeakFlag[k] = k == 1;
      }
    }
    // The lines stand where the calibration puts them, as a calculated marker's do.
    if (ImageFilesHooks.RefreshMarkerRSpace) ImageFilesHooks.RefreshMarkerRSpace();
    MarkerStructures[2].Name = "Au";
    MarkerStructures[2].SGNumber = 225;
    // The computed marker's element and site, and a texture axis.
    {
      MarkerRecord& au = Markers[2];
      ResizePhaseElements(au, 1);
      au.NEle_Marker = 1;
      au.Ele_Z_Marker[1] = 79;
      au.Ele_minusBinDW_Marker[1] = 0.5;
      ResizePhaseOccupancies(au, 1);
      au.NOcc_Marker = 1;
      au.Occ_Marker[1] = 1;
      au.NTextureAxes = 1;
      au.TextureAxesuvw.ReDim(0, 1);
      au.TextureAxeshkl.ReDim(0, 1);
      au.TextureAxesuvw[1] = {1, 1, 0};
      au.TextureAxeshkl[1] = {1, 1, 1};
    }
    ShowMarkers = true;
    ResizeMarkerFitArrays(NMarkers);
    FitResultsExist = FitValidFlag = true;
    FitTo = FitMeasuredTarget = "Gross";
    FitCycleCount = 3;
    for (auto* a : {&FitMeasuredArray, &FittedDistribution, &DifferenceForFitted}) a->ReDim(1, n);
    for (long i = 1; i <= n; ++i) {
      FitMeasuredArray(i) = Gross(i);
      FittedDistribution(i) = Gross(i) + 0.5;
      DifferenceForFitted(i) = -0.5;
    }

    Chart("mnuDistributionGross");
    ASSERT_EQ(NCompareMemories, 1);

    Fill(QiQCurve, 1);
    Fill(BaseLineCurve, 2);
    Fill(DirectBeamCorrectionCurve, 3);
    Fill(StructureFactorCurve, 4);
    Fill(QiQPrimeCurve, 5);
    for (DistributionCurve* c : {&QiQCurve, &QiQPrimeCurve}) std::swap(c->Extreme1, c->Extreme2);
    QiQSource = "Gross";
    InterferenceFunction.ReDim(1, n);
    fMeanSq.ReDim(1, n);
    fSqMean.ReDim(1, n);
    for (long i = 1; i <= n; ++i) {
      InterferenceFunction[i] = 0.5 - 0.01 * static_cast<double>(i);
      fMeanSq[i] = 2.0 / static_cast<double>(i);
      fSqMean[i] = 3.0 / static_cast<double>(i);
    }
    WindowLeftChannel = 2;
    WindowRightChannel = static_cast<int16_t>(n - 1);
    fExistFlag = true;
    fCurvesMax = 3;
    fStructure.Name = "Si";
    // Silicon at 8a of F d -3 m: an element and an atomic position.
    {
      CrystalStructure& si = fStructure;
      ReDimStructureEle(si, 1);
      si.NElements = 1;
      si.EleSymbol[1] = "Si";
      si.EleZ[1] = 14;
      si.EleAtomsInCell[1] = 8;
      si.EleAtFraction[1] = 1;
      ReDimStructureLongIndex(si, 2);
      si.NPositions = 1;
      si.AtomNumber[1] = 1;
      si.AtomSymbol[1] = "Si";
      si.Occupancy[1] = 1;
      si.WyckoffLabel[1] = "8a";
      si.AtomZ[1] = 14;
      si.EleComboIndex[1] = 13;
      si.WyckoffComboIndex[1] = 0;
      si.Multiplicity[1] = 8;
    }
    DirectBeamCorrectionLastChannel = 4;

    DSMemoriesExist = true;
    for (long p = 1; p <= kDSPoints; p += 97) DSMemoryValues(p, 1) = 0.25 * static_cast<double>(p % 7);
    DSMemoryNames[1] = "G(r)";
    DSMemoryUsed[1] = true;
    DSMemoryRStep[1] = 0.01;
    // Shown in the direct-space window, as the commands that fill a memory do.
    for (auto* hook : {&DirectSpaceChart.ShowDSChart, &DirectSpaceChart.FillDSTomb, &DirectSpaceChart.ShowDSTomb})
      if (*hook) (*hook)();

    Pattern("mnuCrystCalc");
    ASSERT_EQ(NCrystCalc, 1);
    CrystCalcPictureInfo(1).Measuredd1 = 0.1 + 0.2;

    KikuchiList.PatternFile = CurrentPictureInfo.InputFile.Name + CurrentPictureInfo.InputFile.Ext;
    KikuchiList.NKikuchiLines = 4;
    OverlayKikuchiFlag = true;  // as marking the lines in the Kikuchi-line window leaves it
    for (int p = 0; p < 3; ++p) {
      KikuchiList.Pairs[p].BandX = 10.0f + static_cast<float>(p);
      KikuchiList.Pairs[p].d = 2.5f - 0.25f * static_cast<float>(p);
    }
  }
};

}  // namespace qv::test
