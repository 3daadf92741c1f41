#include "app/QtApplication.h"

#include <QApplication>

#include "app/ProjectReset.h"
#include "app/QtClassicStyle.h"
#include "app/QtShell.h"
#include "background/QtBackgroundCommands.h"
#include "background/QtManualPointCommands.h"
#include "background/QtPairCorrelationCommands.h"
#include "chart/ChartDialogs.h"
#include "chart/QtChartDisplay.h"
#include "chart/QtChartWindow.h"
#include "chart/frmChart.h"
#include "chart/frmShow.h"
#include "chart/frmTitleChange.h"
#include "distribution/QtMemoryCommands.h"
#include "distribution/frmMath.h"
#include "fitting/QtFitCommands.h"
#include "imagefiles/QtImageDialogs.h"
#include "indexing/frmCrystCalc.h"
#include "indexing/frmMarkKikuchiLines.h"
#include "indexing/frmTst.h"
#include "pattern/frmCursor.h"
#include "pattern/frmHistogram.h"
#include "phases/QtAmorphousCommands.h"
#include "phases/QtCalibrationCommands.h"
#include "phases/QtIndexingCommands.h"
#include "phases/QtMarkerCommands.h"
#include "phases/QtPeakCommands.h"
#include "phases/frmFilter.h"
#include "options/Settings.h"
#include "options/frmOptions.h"
#include "platform/QtPlatform.h"
#include "project/ProjectFile.h"
#include "radial/QtRadialWindows.h"
#include "refdb/frmSelectXRD.h"
#include "sample/frmSample.h"
#include "state/ResultDocuments.h"
#include "state/ShellServices.h"

namespace qv {

void InstallWindowServices() {
  RegisterChartWindow();    // the distribution window's operations that core code calls
  InstallChartDisplay();    // the chart engine draws into the distribution window
  InstallChartDialogHooks();  // the chart's axis, title and curve-style dialogs
  RegisterRadialWindows();  // the windows' part of the radial integration and centre refinement
  InstallCursorServices();  // the correlation cursor's commands of the distribution window
  InstallMarkerCommands();  // the marker set of the distribution window
  InstallMemoryCommands();  // compare memories, distribution files and the direct-space chart
  InstallBackgroundCommands();  // the background frame and the net intensity
  InstallManualPointCommands();  // the keys on chart points and the spline adjustment frame
  InstallPairCorrelationCommands();  // the pair-correlation menu and its steps in the structure window
  InstallPeakCommands();    // the peak search, its dialog and the peak list
  InstallCalibrationCommands();  // the camera-constant calibration on the chart
  InstallFitCommands();     // the whole-profile fit of the "&Quantify Peaks" menu
  InstallIndexingCommands();  // the cubic indexing of the peak list
  InstallAmorphousCommands();  // the amorphous peaks defined on the chart
  InstallReferenceWindow();   // markers from cards of the reference database
  RegisterProjectFile();    // opening and saving a project
  ShellServices.OnANewProject = OnTheStoresOfANewProject;  // a project read as a new project
  ShellServices.ForgetWorkOfPictureBefore = ForgetWorkOfPictureBefore;  // a picture loaded into the project
  // The windows left open over an opening: before the work in hand goes, the options window
  // puts back what its controls stored for it, as its Cancel does, and every frame waiting on
  // the distribution chart ends as its Cancel does (a picture loaded into the project keeps the
  // project, and no reset ends them); once the opening has ended, it shows the work in hand.
  // The grey-level histogram (with its axis dialog, as by its close box), the line transform
  // drawn from the pattern and the chart title dialog show the picture and the curves that
  // go: they close. So do the choice of the curves shown and the arithmetic window, each as
  // its Cancel closes it (a picture loaded into the project keeps the project, to which their
  // Cancel gives back what they changed in it), and the peak search with the width it found
  // on the picture that goes.
  ShellServices.LeaveWorkInWindows = [] {
    if (frmChart* c = LoadedInstance<frmChart>()) c->CancelFramesWaiting();
    if (frmOptions* o = LoadedInstance<frmOptions>()) o->LeaveWorkInHand();
    UnloadInstance<frmHistogram>();
    UnloadInstance<frmTst>();
    UnloadInstance<frmTitleChange>();
    if (frmShow* s = LoadedInstance<frmShow>(); s && s->IsShown()) s->CmdCancel_Click();
    if (frmMath* m = LoadedInstance<frmMath>(); m && m->IsShown()) m->Unload();
    UnloadInstance<frmFilter>();
  };
  ShellServices.ShowWorkInWindows = [] {
    if (frmOptions* o = LoadedInstance<frmOptions>()) o->ShowWorkInHand();
  };
  RegisterCrystCalcWindows();  // calculator windows re-created by a project
  RegisterSampleWindows();  // "Define new Sample" and the grain-boundary commands
  RegisterKikuchiWindows();    // the Kikuchi-line window's services to core and the pattern window
  RegisterHoughCanvas();       // the canvas of the Hough transform
}

int RunQuorvane(QApplication& app) {
  QApplication::setApplicationName("Quorvane");
  QApplication::setOrganizationName("Quorvane");
  // The quit road ends the program; closing the last window alone does not.
  QApplication::setQuitOnLastWindowClosed(false);
  InstallClassicStyle();
  static QtPlatform platform;
  SetPlatform(&platform);
  SettingsStoreFault = [] { return platform.SettingsFault(kSettingsApp); };
  SettingsStoreName = [] { return platform.SettingsFileName(kSettingsApp); };
  RegisterImageDialogs();  // the reader dialogs that core code opens
  InstallWindowServices();
  Main();
  const int rc = app.exec();
  DestroyAllWindows();
  SetDocumentWindows(nullptr);
  SetPlatform(nullptr);
  return rc;
}

}  // namespace qv
