#include "app/QtShell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QGroupBox>
#include <exception>
#include <string>

#include "app/AppWindows.h"
#include "app/QtWindowFront.h"
#include "app/ProjectReset.h"
#include "options/Settings.h"
#include "app/QtLayout.h"
#include "app/QuitRoad.h"
#include "app/Startup.h"
#include "app/frmAbout.h"
#include "app/frmDocument.h"
#include "app/frmMainMD.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmAxis.h"
#include "chart/frmChart.h"
#include "chart/frmHistAxis.h"
#include "chart/frmShow.h"
#include "common/CommonState.h"
#include "common/FileNames.h"
#include "common/LongOperation.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "crystal/CrystalWindows.h"
#include "crystal/CrystalServices.h"
#include "spacegroups/StructureGeneration.h"
#include "crystal/frmStructureDef.h"
#include "crystal/frmTransformation.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSAxis.h"
#include "distribution/frmDSChart.h"
#include "distribution/frmMath.h"
#include "indexing/IndexingWindows.h"
#include "indexing/frmCrystCalc.h"
#include "indexing/frmManageSet.h"
#include "indexing/frmMarkKikuchiLines.h"
#include "indexing/frmTst.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include "phases/frmFilter.h"
#include "pattern/CompositeMask.h"
#include "pattern/Cumulation.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmCursor.h"
#include "pattern/frmHistogram.h"
#include "pattern/frmSampleInfo.h"
#include "platform/Platform.h"
#include "refdb/RefdbWindows.h"
#include "refdb/frmSelectXRD.h"
#include "sample/frmSample.h"
#include "state/ChartState.h"
#include "state/CrystCalcState.h"
#include "state/DistributionState.h"
#include "state/IndexingState.h"
#include "state/KikuchiState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"
#include "state/ResultDocuments.h"
#include "state/ShellServices.h"

namespace qv {
namespace {

void ReportWithoutSuffix(const std::string& name, const std::exception& e) {
  MsgBox(ErrorMessageText(name, ": ", ErrNumber(e), ErrDescription(e), false));
}

// Sets caption, enabled or checked state of one menu entry of a window.
QAction* Entry(QWidget* window, const char* name) {
  QAction* a = MenuItem(window, name);
  if (!a) Raise(ErrObjectNotSet, std::string("Object variable not set: ") + name);
  return a;
}
void SetMenu(QWidget* w, const char* name, const char* caption, bool enabled) {
  QAction* a = Entry(w, name);
  a->setText(caption);
  a->setEnabled(enabled);
}
void SetCheck(QWidget* w, const char* name, const char* caption, bool checked) {
  QAction* a = Entry(w, name);
  a->setText(caption);
  a->setCheckable(true);
  a->setChecked(checked);
}

// Runs a step of the end; its failures are ignored.
template <class F>
void Quietly(F step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

void Main() {
  try {
    InstallDocumentWindows();
    SetStartupValues();
    if (!fMainMD) fMainMD = new frmMainMD();
    InstallCrystalServices();
    InstallSpaceGroupServices();
    ResetProject();
    if (ProcessServices.InitScatteringTables) ProcessServices.InitScatteringTables();
    InitCharacters();
    InformDeveloperText = " Inform Program Developer!";
    SetProgramVersion();
    fMainMD->UpdateTitle();
    ShowAbout(true);
    SelectXRDOpen = 0;
    TstEachSpecifiedDrive();
    if (InvalidLocationFlag) {
      // The options window reads the two data files once the locations are corrected.
      Bind(fOptions);
      fOptions->ShowWindow();
      fOptions->BringToFront();
      return;
    }
    ReadAtomicWeight();
    if (ShellServices.InitSH) ShellServices.InitSH();
  } catch (const std::exception& e) {
    ReportWithoutSuffix("Main", e);
  }
}

void ResetProject() {
  try {
    // The windows of the project in hand are told by its picture record, which the reset
    // of the stores empties.
    const bool patternWindowInUse = CurrentPictureInfo.BmpVersionReadyFlag;
    ResetVariablesToDefaultsInRegistry();  // the settings, once per run
    // The question may move the data folders: the empty picture record names them after it.
    OfferDataFolderTreeOnFirstUse();
    // The cursor measured the project that goes: it stops (its window closes) before the
    // stores of its mode are reset.
    EndCursorMode();
    ResetProjectState();
    // A project begins with a linear intensity axis, as the program does: a logarithmic one
    // draws none of the manual ends at or below 0 that the project may hold.
    if (fChart)
      if (ChartControlModel* c = fChart->Chart()) c->SetAxisScaleType(ChartAxisY, ChartScaleLinear);
    InitForms(patternWindowInUse);
    if (fMainMD) fMainMD->ShowFrame();
    ResetSAEDMenusToEmptyProject();
    if (fSAED) EndCumulationOnWindow();
    ResetChartMenusToEmpryProject();
  } catch (const std::exception& e) {
    ShowError("ResetProject", ": ", e);
  }
}

void InitForms() { InitForms(CurrentPictureInfo.BmpVersionReadyFlag); }

namespace {

void CloseFrame(QGroupBox* frame) {
  frame->hide();
  frame->setEnabled(false);
}

// What the frames over the chart offer or have picked belongs to the project in hand.
void CloseFramesOfTheProject(frmChart& c) {
  c.LstAlreadyMerged->clear();
  c.FrmMergeSource->hide();
  // The frames that wait on the chart for the arithmetic window's calculation (the spline's
  // knots, the polynomial's boundary, the transmission window's borders): the next project
  // has no calculation for their OK.
  CloseFrame(c.FrmSpline);
  c.FrmPolyFit->hide();
  CloseFrame(c.FrmDecayWindow);
  c.CmdShowAll->setEnabled(true);
  // The calibration's and the amorphous definition's pick frames, and the centre
  // refinement's pick of a peak and a valley: their modes went with the reset, and their
  // Cancel has nothing of the next project to put back.
  c.FrmSelect->hide();
  c.CmdStartCalibrate->setEnabled(false);
  CloseFrame(c.FrmAmorphousDefinition);
  c.FrmPB->hide();
  // The lists of the markers to save (or of their partial models) and of the sources of
  // Q*i(Q) name what the project held: a choice in them would act on the next one.
  CloseFrame(c.FrmSelectMArker);
  CloseFrame(c.FrmSelectQiQSource);
  const QSignalBlocker quietMarkers(c.LstSelectMarker), quietSources(c.LstQiQSource);
  c.LstSelectMarker->clear();
  c.LstQiQSource->clear();
}

}  // namespace

void InitForms(bool patternWindowInUse) {
  try {
    if (SampleInfoLoadedFlag) {
      if (fSampleInfo) fSampleInfo->HideWindow();
      fSampleInfo = nullptr;
      SampleInfoLoadedFlag = false;
    }
    if (patternWindowInUse) {
      if (fSAED) fSAED->HideWindow();
      fSAED = nullptr;
    }
    // The tool windows that list the curves and memories of the project go with it: the
    // choice of the curves shown (its Cancel would put the flags of the project before into
    // the next one), the peak search (its list and its width are the project's). The
    // arithmetic window is hidden below, once it has forgotten what it kept.
    if (frmShow* show = LoadedInstance<frmShow>()) show->CloseWithItsProject();
    UnloadInstance<frmFilter>();
    // The sample window (with its relative-orientation window) shows the layers of the
    // complex structure that the reset empties, the transformation window the structure the
    // reset replaces: their commands would act on what they no longer show.
    UnloadInstance<frmSample>();
    UnloadInstance<frmTransformation>();
    if (ChartInUseFlag) {
      if (fChart) {
        fChart->HideWindow();
        // The frames and lists over the chart go with the project they were opened on.
        CloseFramesOfTheProject(*fChart);
      }
      fChart = nullptr;
      ChartInUseFlag = false;
    }
    if (DSMemoriesExist) {
      if (fDSChart) fDSChart->HideWindow();
      // Its axis dialog goes with it, as with its close box, putting back nothing: what it
      // found was the work that goes. Left open, it would apply limits to the hidden chart.
      if (frmDSAxis* dialog = LoadedInstance<frmDSAxis>()) {
        dialog->ForgetWhatItKept();
        dialog->Unload();
      }
      fDSChart = nullptr;
      DSMemoriesExist = false;
    }
    if (KikuchiWindowLoadedFlag) {
      if (fMarkKikuchiLines) fMarkKikuchiLines->HideWindow();
      fMarkKikuchiLines = nullptr;
      KikuchiWindowLoadedFlag = false;
    }

    Bind(fAbout);
    Bind(fSAED);
    // The axis dialog left open goes back at its Cancel to nothing of the project before (a
    // project saved with the dialog's options and opened again holds the axes they set): what
    // it keeps is the reset state, and what the opening sets is the opening's own.
    if (fAxis) fAxis->KeepAxisStateIfOpen();
    Bind(fAxis);
    Bind(fDSAxis);
    Bind(fShow);
    if (!SampleInfoLoadedFlag) Bind(fSampleInfo);
    if (!ChartInUseFlag) Bind(fChart);
    if (!DSMemoriesExist) Bind(fDSChart);
    if (!KikuchiWindowLoadedFlag) Bind(fMarkKikuchiLines);
    Bind(fCursor);
    Bind(fOptions);
    // The arithmetic window stays loaded, hidden: its lists name the memories of the project
    // before, and what its Cancel puts back was that project's.
    if (frmMath* math = LoadedInstance<frmMath>()) {
      math->ForgetWhatItKept();
      math->HideWindow();
    }
    Bind(fMath);
    Bind(fHistogram);
    Bind(fHistAxis);
    Bind(fSelectXRD);
    Bind(fStructureDef);

    // Every calculator closes, the newest first (each unload takes itself off the list).
    for (int16_t i = NCrystCalc; i >= 1; --i) {
      if (i > NCrystCalc) continue;
      if (frmCrystCalc* w = CrystCalcWindows(i)) {
        if (!w->Unload()) Raise(ErrInvalidCall);
      } else {
        --NCrystCalc;
      }
    }
    NCrystCalc = 0;
    CrystCalcWindows.ReDim(0, 0);

    if (ManageSetLoadedFlag) UnloadInstance<frmManageSet>();
    Bind(fManageSet);
    // The line transform drawn from the previous project's pattern goes with it.
    UnloadInstance<frmTst>();
  } catch (const std::exception& e) {
    ReportWithoutSuffix("InitForms", e);
  }
}

void ResetSAEDMenusToEmptyProject() {
  try {
    FrmSAED* w = fSAED ? fSAED : TheInstance<FrmSAED>();
    SetMenu(w, "mnuFileLoadInto", "&Keep present Project and Load a new picture into it", false);
    SetMenu(w, "mnuFileSaveSelection", "&Save Rectangular Selection as ...", false);
    SetMenu(w, "mnuFileCrop", "&Crop Pattern To Rectangular Selection", false);
    SetMenu(w, "mnuFileKeepCenter", "Keep present center and eccentricity during next Load", false);
    SetMenu(w, "mnuPreview", "Print Preview", false);
    SetMenu(w, "mnuFilePrint", "Print", false);
    SetMenu(w, "mnuShow", "Show", false);
    SetMenu(w, "mnuEdit", "&Edit", false);
    SetCheck(w, "mnuEditSelectRectangle", "&Select Rectangular Part of Pattern", false);
    SetCheck(w, "mnuEditSelectCircle", "Select a Circular part of the Pattern with manually selected radius", false);
    SetCheck(w, "mnuEditSelectCircleFix", "Select a Circular part of the Pattern with fixed radius", false);
    SetMenu(w, "mnuProcess", "&Process", false);
    SetMenu(w, "mnuProcessEraseCorrected", "Erase Corrected Pattern", false);
    SetCheck(w, "mnuOverlayReferenceCircle", "Reference Circle (Ellipse)", true);
    SetCheck(w, "mnuOverlayMask", "Mask", false);
    // No brims are left out of a new project's mask.
    Entry(w, "mnuEditMaskNeglectBrims")->setText(kBrimMenuCaptionNone);
  } catch (const std::exception& e) {
    ReportWithoutSuffix("ResetSAEDMenusToEmptyProject", e);
  }
}

void ResetChartMenusToEmpryProject() {
  try {
    frmChart* w = fChart ? fChart : TheInstance<frmChart>();
    w->FormLoad();  // the window's first use after the start loads it
    w->ForgetCorrelationMenus();
    w->RefreshChartMenus();  // what follows the picture: none is there
    SetCheck(w, "mnuPairDoubleScattering", "Use correction for Double Scattering when calculate Q*i(Q)", false);
  } catch (const std::exception& e) {
    ReportWithoutSuffix("ResetChartMenusToEmpryProject", e);
  }
}

void FinishAll(int16_t& cancel) {
  // A window that the quit road itself closes asks its way back in here: let it close.
  static bool ending = false;
  if (ending) return;
  // A pass reads and writes what the end would free: it finishes or is cancelled first.
  if (RefusedWhilePassRuns()) {
    cancel = 2;
    return;
  }
  if (!QuitInProgress && !ConfirmQuit(cancel)) return;

  ending = true;
  // Unsaved result documents: a cancelled question or a save that did not happen stops
  // the end with everything else still open.
  if (!CloseDocumentsForQuit()) {
    cancel = 2;
    ending = false;
    return;
  }
  QuitInProgress = true;

  Quietly([] { UnloadInstance<frmAbout>(); });
  Quietly([] { UnloadInstance<frmAxis>(); });
  Quietly([] { UnloadInstance<frmCursor>(); });
  fCursor = nullptr;
  Quietly([] { UnloadInstance<frmSampleInfo>(); });
  Quietly([] { UnloadInstance<frmChart>(); });
  Quietly([] { UnloadInstance<FrmSAED>(); });
  Quietly([] { UnloadInstance<frmStructureDef>(); });
  Quietly([] { UnloadInstance<frmOptions>(); });
  fAbout = nullptr;
  fAxis = nullptr;
  fSampleInfo = nullptr;
  fStructureDef = nullptr;
  fChart = nullptr;
  fSAED = nullptr;
  fOptions = nullptr;
  Quietly([] {
    if (fMainMD) fMainMD->SavePlacement();
  });
  ending = false;
  if (EndProgramAction) EndProgramAction();
  else QCoreApplication::quit();
}

void DestroyAllWindows() {
  delete fMainMD;  // with the child windows it holds
  fMainMD = nullptr;
  QList<QPointer<QtChildWindow>> rest;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* c = qobject_cast<QtChildWindow*>(w)) rest << c;
  for (const auto& c : rest) delete c.data();  // deleting one may take others with it
  fAbout = nullptr;
  fSAED = nullptr;
  fSampleInfo = nullptr;
  fCursor = nullptr;
  fHistogram = nullptr;
  fChart = nullptr;
  fAxis = nullptr;
  fShow = nullptr;
  fHistAxis = nullptr;
  fGraph = nullptr;
  fTitleChange = nullptr;
  fDSChart = nullptr;
  fDSAxis = nullptr;
  fMath = nullptr;
  fMarkKikuchiLines = nullptr;
  fManageSet = nullptr;
  fStructureDef = nullptr;
  fOptions = nullptr;
  fSelectXRD = nullptr;
  fFilter = nullptr;
  fTransformation = nullptr;
  Documents.ReDim(1, 0);
  NDocuments = 0;
  CrystCalcWindows.ReDim(0, 0);
  NCrystCalc = 0;
  // The flags that say a window is loaded go with the windows.
  ChartInUseFlag = false;
  SampleInfoLoadedFlag = false;
  KikuchiWindowLoadedFlag = false;
  ManageSetLoadedFlag = false;
}

void SampleS() {
  try {
    Bind(fSampleInfo);
    fSampleInfo->ShowWindow();
    // In use again after a new project hid it (it stays loaded): the next one hides it too.
    SampleInfoLoadedFlag = true;
    if (ShellServices.RefreshSampleInfo) ShellServices.RefreshSampleInfo();
    fSampleInfo->BringToFront();
  } catch (const std::exception& e) {
    ReportWithoutSuffix("SampleS", e);
  }
}

void CreateNewCrystCalc() {
  try {
    const int16_t n = ++NCrystCalc;
    CrystCalcWindows.ReDimPreserve(n);
    auto* w = new frmCrystCalc();
    CrystCalcWindows(n) = w;
    w->ShowWindow();
    if (n == 1) CrystCalcPictureInfo.ReDim(1, 1);
    else CrystCalcPictureInfo.ReDimPreserve(n);
    CrystCalcPictureInfo(n) = SingleCrystalInfo{};
    CrystCalcPictureInfo(n).Order1 = 1;
    CrystCalcPictureInfo(n).Order3 = 1;
    int16_t index = NCrystCalc;
    w->RefreshSingleCrystalInfoFromForm(index);
    w->BringToFront();
    w->Txthkl1[0]->setFocus();
  } catch (const std::exception& e) {
    ReportWithoutSuffix("CreateNewCrystCalc", e);
  }
}

void ShowAbout(bool splash) {
  QtChildWindow* from = splash ? nullptr : WindowInUse();
  Bind(fAbout);
  fAbout->OpenedFrom(from);
  fAbout->ShowWindow();
  fAbout->BringToFront();
}

void NewDocumentCommand() {
  LoadNewDoc();
  if (NDocuments >= 1) DocumentWindows().ShowDocument(NDocuments);
}

void EnableNewDocumentCommands(bool enabled) {
  QWidget* windows[] = {LoadedInstance<frmSampleInfo>(), LoadedInstance<FrmSAED>(), LoadedInstance<frmChart>()};
  for (QWidget* w : windows)
    if (QAction* a = MenuItem(w, "mnuWindowNewWindow")) a->setEnabled(enabled);
}

}  // namespace qv
