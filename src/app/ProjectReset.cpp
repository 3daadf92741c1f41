#include "app/ProjectReset.h"

#include <algorithm>
#include <set>
#include <vector>

#include "app/DataFolders.h"
#include "app/ProgramStores.h"
#include "common/IndexingStructure.h"
#include "crystal/Structure.h"
#include "options/Settings.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "state/FittingState.h"
#include "state/IndexingState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/RadialState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectArrays.h"
#include "state/ShellServices.h"
#include "state/StartupSettings.h"

namespace qv {

void ResetProjectState() {
  RestoreStores({StoreKind::Project});
  ResetProjectStores();
  // The new project's structure and scattering factors are in force: an open structure window
  // shows them.
  if (ShellServices.ShowProjectStructure) ShellServices.ShowProjectStructure();
}

void ResetProjectStores() {
  ResetProjectVariables();
  ResetPictureAndIndexingStructure();
  // What the pattern and structure windows set as they are made at the start; they are
  // made once only.
  PatternWindowLoadValues();
  StructureWindowLoadValues();
}

void OnTheStoresOfANewProject(const std::function<void()>& step) {
  const StoresSetAside workInHand({StoreKind::Project});
  ResetProjectStores();
  step();
}

void ForgetWorkOfPictureBefore() {
  // By name, as the program's stores know them.
  static const std::set<std::string> kWorkOnThePicture = {
      // The background, its model and the net intensity.
      "BKGShape", "BKGPolynomialOrder", "NBKGPointsRequired", "BKGPolynomialCoefficients", "BKGLogCoef2",
      "BKGLogCoef1", "BKGLogCoef0", "BKGNormCentre", "BKGLogHeight", "BKGNormWidth", "BKGNormVariance",
      "BKGNormCentreExp", "NBKGSplinePoints", "BKGSplineY2", "OldBKGX", "OldBkgY", "OldBkgQ",
      "BKGFittedNotPositiveFlag", "BKGPointsLeftOutOfRefit", "BKGPointsSetAside", "NetSigmaAvailable", "BKGExists",
      "NBKGFitPoints", "BKGAuxPointsX", "BKGLogNormalFlag", "BKGPointsKeyEditedFlag", "NBKGPoints",
      "NextBKGPointIndex", "BKGPointsX", "BKGPointsY", "BKGFittedMax", "NetMax", "NetAboveAverageMax", "BKGFittedMin",
      "NetMin", "NetAboveAverageMin", "BKGModelText", "BKGFittedFlag",
      // The curves of the distribution window and its table.
      "MaxOfRingMax", "MinOfRingMax", "MaxOfRingMin", "MinOfRingMin", "GrossFromCorrectedMax", "GrossFromCorrectedMin",
      "GrossAboveAverageMax", "GrossAboveAverageMin", "GrossIntegralMax", "GrossFromCorrectedIntegralMax",
      "RmaxOfPattern", "Tomb", "ChartColumnCount", "ChartYMin", "ChartYMax", "NTombRows", "NTombColumns",
      "PeaksSeries", "ValleysSeries", "SelectedSeries", "SelectedPoint", "ActiveSeriesIndex", "SelectedBKGPoint",
      // The peak search, its peak width and the peaks between peak and valley.
      "PeakWidthFoundFlag", "PeakWidthInt", "FirstDifferenceMax", "FilteredMax", "SigmaOfFilteredMax", "PeakTable",
      "PeakHeights", "PeakMaxIntensity", "ValleyTable", "ValleyHeights", "NPeaksInTable", "RedrawBeforePeakSearch",
      "MinMaxFoundFlag", "MaxInRange", "PeakWidth", "Foundwidth", "PeaksExistFlag", "NPeaksFound", "PeakR", "ValleyR",
      "PBIndex", "PeakGrossValue", "ValleyGrossValue",
      // The fit: its working values, its results and the peaks it took from the peak list.
      "Inp", "NInp", "Simplex", "SimplexValues", "InpIndex", "NFitParameters", "BestInp", "Df", "sqDf",
      "SimplexIterations", "SimplexRelativeSpread", "LastReportedCycle", "DecodedDomainExcess", "SimplexVertexOutside",
      "FitEndWarning", "FitEndNotes", "ScaleSolveCappedFlag", "BackgroundRoundsCappedFlag",
      "BackgroundSolveEndedShortFlag", "CalibrationCheck", "FitStartCameraConstant", "FitResultsDecodedFlag",
      "LastPhaseProfiles", "LastSimplexEnd", "LimitHitParameter", "LimitHitUpper", "SimplexObjective",
      "BestVertexIndex", "FitCycleAtResize", "FitCycleCount", "NonPositiveAmplitudeFoundFlag",
      "FitIncludePeakFlagsInitialised", "MeasuredArrayFilledFlag", "NonPositiveAmplitudeFlag", "FitValidFlag",
      "FitMeasuredTarget", "NonPhaseModelPartInWindow", "PartialModelledDistributions", "QuantifyContinueFlag",
      "ManualPeakPositions", "ManualPeakWidths", "ManualPeakValues", "ManualPeakIncludeFlags",
      "MarkerWidthParameter1LowerLimits", "MarkerWidthParameter2LowerLimits", "MarkerWidthParameter3LowerLimits",
      "MarkerWidthParameter4LowerLimits", "MarkerWidthParameter1UpperLimits", "MarkerWidthParameter2UpperLimits",
      "MarkerWidthParameter3UpperLimits", "MarkerWidthParameter4UpperLimits",
      // Q*i(Q) of the picture before, which a project holds only with its curve: its mode, its
      // transmission window and what it was made of.
      "QiQModeFlag", "QiQWindowFlag", "WindowLeftChannel", "WindowRightChannel", "DecayLengthLeft",
      "DecayLengthRight", "QiQMadeOf", "PolyLeftBoundary"};
  // The values a new project gives them, taken on the stores of a new project.
  std::vector<std::function<void()>> fresh;
  OnTheStoresOfANewProject([&] {
    for (const ProgramStore& s : ProgramStores())
      if (kWorkOnThePicture.count(s.name)) fresh.push_back(s.setAside());
  });
  for (const auto& f : fresh) f();
  // The working arrays over the channels, and the curves of the pair correlation: over the
  // channels of the distribution the project goes on with, as its file opens them, but the
  // direct-beam correction, which the project keeps with its distribution; none, the
  // direct-beam correction too, where it keeps no distribution (its file then holds none).
  const int16_t channels = std::max<int16_t>(Rdim, 1);
  SizeChannelArraysOfTheWork(channels);
  SizePairCorrelationCurves(ChartInUseFlag ? Rdim : int16_t{0}, !ChartInUseFlag);
  // No curve of the picture stands in the chart's table.
  for (PropertiesOfACurve* p :
       {&GrossProperties, &GrossFromCorrectedProperties, &GrossAboveAverageProperties, &MaxOfRingProperties,
        &MinOfRingProperties, &NetProperties, &FSqAvProperties, &FAvSqProperties, &QiQProperties,
        &StructureFactorProperties, &BaseLineProperties, &QiQPrimeProperties})
    p->SeriesNumber = 0;
  // The widths of each marker the fit found, the lines it took in and their profiles: the
  // next fit chooses the lines anew and starts from the markers' intensities.
  for (VbArray<double>* a : {&MarkerWidthParameter1, &MarkerWidthParameter2, &MarkerWidthParameter3,
                             &MarkerWidthParameter4})
    a->ReDim(1, kMaxMarkers);
  for (long m = 1; m <= NMarkers; ++m) {
    MarkerRecord& r = Markers(m);
    if (r.IncludePeakFlag.IsAllocated()) r.IncludePeakFlag.Fill(false);
    for (VbArray<double>* a : {&r.ALorentz, &r.WLorentz, &r.AGauss, &r.WGauss, &r.APseudoVoigt, &r.GaussFractionPV})
      if (a->IsAllocated()) a->Fill(0);
  }
}

void ResetProjectVariables() {
  AutoSolveFlag = false;
  ReportIntoDocumentFlag = false;
  MaxIterations = 1000;
  if (ShellServices.InitKeyWords) ShellServices.InitKeyWords();
  ResetMiscProcessGlobals();
  ResetProcessVariables();
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  ClearProcessFlags();  // an empty project holds no distribution
}

std::string FirstUseDeclinedText() {
  const std::string home = DefaultDataDrive().empty() ? std::string("/") : DefaultDataDrive();
  return "Remember to set the Default directories in Options!\r\n"
         "Each of the ten locations on its File Locations page must name an existing folder: choose your own, or "
         "create the default tree (" + home + "/QuorvaneData/ with EDM, XRD, SAED_patterns, Structures, "
         "Distributions, Output, PdfIndex and Pdf2) with the pattern window's File > \"Create Default Data Structure "
         "(as if the program were used the first time)\".\r\n"
         "Folders outside your home folder (" + home + "), such as /usr or /opt, can usually be written only by the "
         "administrator (root), so\r\n"
         "Be careful in selecting directories to write into !";
}

void OfferDataFolderTreeOnFirstUse() {
  if (FirstUsageFlag) {
    const MsgResult answer = MsgBox(
        "It seems you are using this program (version) for the first time.\r\n\r\n"
        "Do you want to create the default data directory structure ?\r\n\r\n"
        "If you want to use your existing directories, or if you want to create the directories manually, select NO !",
        MsgButtons::YesNo, MsgIcon::Question);
    if (answer == MsgResult::Yes) {
      CreateDataDirectories();
    } else {
      MsgBox(FirstUseDeclinedText());
    }
  }
  // The registry learns it only when the present settings are saved as defaults.
  FirstUsageFlag = false;
}

void ResetPictureAndIndexingStructure() {
  ResetCurrentPictureInfoToDefaults();
  InitIndexingStructure(CurrentIndexingStructure);
}

}  // namespace qv
