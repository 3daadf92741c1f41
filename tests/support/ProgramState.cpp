#include "support/ProgramState.h"

#include <string>
#include <vector>

#include "common/CommonState.h"
#include "common/IndexingStructure.h"
#include "fitting/FitState.h"
#include "pattern/Cumulation.h"
#include "pattern/FrmSAED.h"
#include "pattern/GreyHistogram.h"
#include "pattern/PatternRendering.h"
#include "pattern/PatternTools.h"
#include "pattern/PatternView.h"
#include "phases/WilsonEstimate.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/FittingState.h"
#include "state/IndexingState.h"
#include "state/KikuchiListState.h"
#include "state/KikuchiState.h"
#include "state/MarkerState.h"
#include "state/PatternState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectArrays.h"
#include "state/ResultDocuments.h"
#include "state/SplineState.h"
#include "state/StartupSettings.h"

namespace qv::test {
namespace {

std::vector<std::string>& SettingsAtStart() {
  static std::vector<std::string> texts;
  return texts;
}

}  // namespace

void KeepProgramStateAtStart() {
  auto& texts = SettingsAtStart();
  texts.clear();
  for (const StartupKey& k : StartupKeys()) texts.push_back(StartupSettingText(k));
}

void ResetProgramState() {
  ErrorOccurred = false;
  UserAbort = false;
  ControlEventsEnabled = true;

  // What the program itself clears for a new project.
  ForgetStartupSettingsInForce();
  ResetMiscProcessGlobals();
  ResetProcessVariables();
  SizeProjectArrays(0, 0, 0, 0, 0, 0, 0, 0, 0);
  ResetCurrentPictureInfoToDefaults();
  ClearProcessFlags();  // the distributions of an earlier integration
  InitIndexingStructure(CurrentIndexingStructure);
  CurrentStructure = CrystalStructure{};  // the project reset only marks it undefined
  IdentifiedPeakCount = 0;
  FitEndWarning.clear();

  // Every start-up setting (the fit options among them) as before the first test.
  const auto& texts = SettingsAtStart();
  const auto& keys = StartupKeys();
  for (size_t i = 0; i < keys.size() && i < texts.size(); ++i) SetStartupSettingFromText(keys[i], texts[i]);
  ForgetStartupSettingsInForce();

  // The services a window installs when it is made: a window of an earlier test would be
  // made anew by them, in place of what the present test put there.
  ImageFilesHooks = {};
  SAEDHooks = {};
  PatternRenderingHooks = {};
  PatternToolsHooks = {};
  HistogramHooks = {};
  RadialHooks = {};
  PeakSearchValleys = nullptr;

  // No document open, the reports kept in memory until a test installs the windows.
  SetDocumentWindows(nullptr);
  NDocuments = 0;

  // The label size and the chart's manual limits a user chooses keep for the run: none chosen.
  LabelFontSize = 0;
  XMinR = XMaxR = XMinQ = XMaxQ = XMin2Theta = XMax2Theta = 0;
  XDivR = XDivQ = XDiv2Theta = XDivManual = YDivManual = 5;
  YMinManual = 0;
  YMaxManual = 10;

  // Modes a test may leave switched on.
  CursorActiveFlags = {};
  SelectionFlags = {};
  for (bool* f : {&FittingIntervalSetFlag, &PBSelectionActive, &BKGSelectionActive, &CalibrFlag, &CalibrToMemoryFlag,
                  &QiQModeFlag, &BaseLineModeFlag, &QiQWindowFlag, &DirectBeamCorrectionModeFlag, &RoNullPickFlag,
                  &DSMemoriesExist})
    *f = false;
  // The curve adjusted by hand belongs to the distribution it was drawn on.
  for (auto* a : {&SplineCurveX, &SplineCurveY, &SplineKnotX, &SplineKnotY, &SplineKnotY2}) a->Erase();
  SplineKnotChannel.Erase();
  SplineKnotMoves.clear();
  NSplineKnots = 0;
  // Empty compare memories (the project reset only sets their count to 0).
  NPointsInMemory.ReDim(1, 5);
  MemoryTitle.ReDim(1, 5);
  MemoryName.ReDim(1, 5);
  CompareX.Erase();
  CompareI.Erase();
  KikuchiList = KikuchiListRecord{};
  KikuchiListLines.clear();
  CumulatedCount = 0;
  CumulatedPixels.Erase();
  QuantificationRunningFlag = false;
  QuantifyContinueFlag = false;
  AmorphousModelQuantifiedFlag = false;
  NAmorphousPeaks = 0;
  ModelledDistributionExists = false;
  for (bool* f : {&ShowNet, &ShowAmorphousOnBKG, &ShowGross, &ShowBKG, &ShowPeaks, &ShowNetAboveAverage,
                  &ShowGrossAboveAverageFlag, &ShowModelledFlag, &ShowDifferenceForModelledFlag, &ChartAltStepFlag})
    *f = false;
}

}  // namespace qv::test
