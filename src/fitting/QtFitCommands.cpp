#include "fitting/QtFitCommands.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>
#include <QPushButton>

#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "app/QtShell.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/NumberText.h"
#include "fitting/FitServices.h"
#include "fitting/QuantifyCommands.h"
#include "phases/QtAmorphousCommands.h"
#include "phases/QtPeakCommands.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include "pattern/PatternWindows.h"
#include "platform/Platform.h"
#include "pattern/frmSampleInfo.h"
#include "phases/CameraCalibration.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

// The report of the fit, to be brought in front once the distribution window is enabled again
// (enabling it gives it the keyboard, which would bring it back over the report).
bool reportToFront = false;

// Fit and Continue run with the distribution window disabled: while the simplex lets
// events run, only the "Cancel" panel can be clicked.
template <class F>
void WithChartDisabled(F f) {
  reportToFront = false;
  if (fChart) fChart->DisableChart();
  f();
  if (fChart) fChart->EnableChart();
  if (ImageFilesHooks.RefreshChartMenus) ImageFilesHooks.RefreshChartMenus();
  if (reportToFront && NDocuments >= 1) DocumentWindows().ShowDocument(NDocuments);
  reportToFront = false;
}

// Marks an options window loaded by a fit command for the command alone.
constexpr const char* kLoadedForTheFit = "loadedForTheFit";
// Whether the frame defining amorphous peaks was open before the command put the options in
// force (taking them in while none is defined opens it).
bool amorphousFrameBefore = false;

bool AmorphousFrameOpen() { return fChart && fChart->FrmAmorphousDefinition->isVisible(); }

// The options shown in the window put in force as its "OK" does; false when they were
// refused. The window stays as it is, taking no click while the command runs: the command's
// end saves them with a fit that ran, or puts them back (EndFitOptionsInWindow).
bool ApplyFitOptionsInWindow() {
  const bool open = OptionsFormActive && LoadedInstance<frmOptions>() != nullptr;
  Bind(fOptions);
  const QPointer<frmOptions> window = fOptions;
  amorphousFrameBefore = AmorphousFrameOpen();
  window->setProperty(kLoadedForTheFit, !open);
  // The page the user has in view is read as it stands, with what was typed into it and not
  // yet confirmed; otherwise it is filled from the settings in force first.
  if (!(open && window->FitPageInView())) window->SelectOptionsTab(4);
  window->FrmWarn->hide();
  if (window->PutFitParametersInForce()) {
    window->HoldForCommand(true);
    return true;
  }
  if (window && !window->IsUnloaded() && !open) {
    // The refusal was told on the warning line of a window the user does not see: it is told
    // in a box instead, so that the fit does not end without a word.
    const std::string told = window->LabelWarn->text().toStdString();
    if (!window->FrmWarn->isHidden() && !told.empty()) MsgBox(told);
  }
  return false;
}

// A window the fit loaded for the command alone is closed again whatever the end: left loaded
// unseen, it counted as open for every later command (OptionsFormActive) until the program
// ended. A window the user has open closes as by its OK once the fit ran, and otherwise stays
// open as it was, with its warning.
void EndFitOptionsInWindow(bool fitRan) {
  // A definition of amorphous peaks the options began ends with them put back.
  if (!fitRan && !amorphousFrameBefore && AmorphousFrameOpen()) GiveUpAmorphousDefinition();
  const QPointer<frmOptions> window = LoadedInstance<frmOptions>();
  if (!window || window->IsUnloaded()) return;
  window->HoldForCommand(false);
  const bool alone = window->property(kLoadedForTheFit).toBool();
  window->setProperty(kLoadedForTheFit, false);
  if (fitRan) window->FitParametersTaken();
  else if (alone) window->Unload();
}

// The calibration the fit left (or put back) in the sample-information window.
void ShowFittedCameraConstant() {
  if (!fSampleInfo || !fSampleInfo->TxtLlambda || !fSampleInfo->TxtL) return;
  const QuietEvents quiet;
  const auto& x = CurrentPictureInfo.ExperimentalInfo;
  fSampleInfo->TxtLlambda->setText(QString::fromStdString(CameraConstantCutText(x.Llambda)));
  fSampleInfo->TxtL->setText(x.CameraLengthValidFlag && x.CameraLength > 0
                                 ? QString::fromStdString(FormatNumber(x.CameraLength, "######00.00"))
                                 : QString());
  if (fSampleInfo->TxtQCalibrationConstant && R_to_QConst > 0)
    fSampleInfo->TxtQCalibrationConstant->setText(QString::fromStdString(FormatNumber(R_to_QConst, "##0.00000")));
}

void EnableMenusAfterFit() {
  if (!fChart) return;
  if (ImageFilesHooks.RefreshChartMenus) ImageFilesHooks.RefreshChartMenus();
  for (const char* name : {"mnuQuantifyContinue", "mnuQuantifyRecalculateBKGusingPeaks"})
    if (QAction* a = fChart->MenuEntry(name)) a->setEnabled(true);
}

}  // namespace

void InstallFitCommands() {
  InstallFitServices();
  ChartMenuCommands["mnuSetFittingInterval"] = [](int16_t) { mnuSetFittingInterval_Click(); };
  ChartMenuCommands["mnuQuantifyFit"] = [](int16_t) {
    // The fit's regions come from a search of the fit target: the peak list follows it.
    PeakListFollowsTheTable list;
    WithChartDisabled(mnuQuantifyFit_Click);
  };
  ChartMenuCommands["mnuQuantifyContinue"] = [](int16_t) { WithChartDisabled(mnuQuantifyContinue_Click); };
  FitServices.ApplyFitOptions = ApplyFitOptionsInWindow;
  FitServices.EndFitOptions = EndFitOptionsInWindow;
  FitServices.CameraConstantChanged = ShowFittedCameraConstant;
  FitServices.EnableAfterFit = EnableMenusAfterFit;
  FitServices.EnableCopyRelint = [](bool on) {
    if (fOptions && fOptions->CmdCopyRelintToMarker) fOptions->CmdCopyRelintToMarker->setEnabled(on);
  };
  FitServices.DefaultPointer = [] {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  };
  FitServices.ShowNewestDocument = [] { reportToFront = true; };
}

}  // namespace qv
