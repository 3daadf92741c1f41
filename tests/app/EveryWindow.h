// Every window of the program, each with the way a started program opens it: the table
// that the window tests walk (layout, the wheel over lists and number boxes).
#pragma once
#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/AppWindows.h"
#include "app/QtShell.h"
#include "app/frmAbout.h"
#include "app/frmDocument.h"
#include "app/frmMainMD.h"
#include "chart/ChartWindows.h"
#include "chart/frmAxis.h"
#include "chart/frmChart.h"
#include "chart/frmGraph.h"
#include "chart/frmHistAxis.h"
#include "chart/frmShow.h"
#include "chart/frmTitleChange.h"
#include "crystal/frmStructureDef.h"
#include "crystal/frmTransformation.h"
#include "distribution/frmDSAxis.h"
#include "distribution/frmDSChart.h"
#include "distribution/frmDSGraph.h"
#include "distribution/frmMath.h"
#include "imagefiles/frmLUT.h"
#include "imagefiles/frmRawReader.h"
#include "imagefiles/frmRealRawReader.h"
#include "indexing/IndexingWindows.h"
#include "indexing/frmCrystCalc.h"
#include "indexing/frmManageSet.h"
#include "indexing/frmMarkKikuchiLines.h"
#include "indexing/frmSelectSolution.h"
#include "options/frmOptions.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmCursor.h"
#include "pattern/frmHistogram.h"
#include "pattern/frmSampleInfo.h"
#include "phases/FrmSpecifyTexture.h"
#include "phases/frmFilter.h"
#include "refdb/frmIndexFilesManagement.h"
#include "refdb/frmSelectXRD.h"
#include "sample/frmRelativeOrientation.h"
#include "sample/frmSample.h"
#include "state/PictureState.h"
#include "state/ResultDocuments.h"

namespace qv::test {

struct OpenableWindow {
  const char* name;
  std::function<QWidget*()> open;
};

template <class W>
QWidget* Shown() {
  W* w = TheInstance<W>();
  w->ShowWindow();
  return w;
}
// A dialog of a reader, made and shown; `dialogs` keeps it.
template <class D>
QWidget* Dialog(std::vector<std::unique_ptr<QDialog>>& dialogs) {
  dialogs.push_back(std::make_unique<D>());
  dialogs.back()->show();
  return dialogs.back().get();
}

// The windows in the order they are opened (the frame first); the dialogs made go to
// `dialogs`, which must outlive the walk.
inline std::vector<OpenableWindow> EveryWindow(std::vector<std::unique_ptr<QDialog>>& dialogs) {
  return {
    {"frmMainMD",
     [] {
       // As during a long operation: the "Cancel" panel and the progress bar show.
       fMainMD->ShowCancelPanel(true);
       fMainMD->SetProgress(true, 5, 10);
       return static_cast<QWidget*>(fMainMD);
     }},
    {"frmAbout", [] { return Shown<frmAbout>(); }},
    {"frmDocument",
     [] {
       LoadNewDoc();
       return static_cast<QWidget*>(fMainMD->findChildren<frmDocument*>().last());
     }},
    {"frmOptions", [] { return Shown<frmOptions>(); }},
    {"FrmSAED",
     [] {
       QWidget* w = Shown<FrmSAED>();
       fSAED->SetForm();  // laid out again for the frame's size, as "Restore Windows" does
       return w;
     }},
    {"frmSampleInfo", [] { return Shown<frmSampleInfo>(); }},
    {"frmCursor", [] { return Shown<frmCursor>(); }},
    {"frmHistogram", [] { return Shown<frmHistogram>(); }},
    {"frmChart",
     [] {
       QWidget* w = Shown<frmChart>();
       fChart->SetSize();
       return w;
     }},
    {"frmShow", [] { return Shown<frmShow>(); }},
    {"frmAxis", [] { return Shown<frmAxis>(); }},
    {"frmHistAxis", [] { return Shown<frmHistAxis>(); }},
    {"frmGraph", [] { return Shown<frmGraph>(); }},
    {"frmTitleChange", [] { return Shown<frmTitleChange>(); }},
    {"frmStructureDef", [] { return Shown<frmStructureDef>(); }},
    {"frmTransformation", [] { return Shown<frmTransformation>(); }},
    {"frmDSChart", [] { return Shown<frmDSChart>(); }},
    {"frmDSAxis", [] { return Shown<frmDSAxis>(); }},
    {"frmFilter", [] { return Shown<frmFilter>(); }},
    {"frmDSGraph", [] { return Shown<frmDSGraph>(); }},
    {"frmMath", [] { return Shown<frmMath>(); }},
    {"frmCrystCalc",
     [] {
       CreateNewCrystCalc();
       QWidget* w = CrystCalcWindows(NCrystCalc);
       return w;
     }},
    {"frmManageSet", [] { return Shown<frmManageSet>(); }},
    {"frmSelectSolution", [] { return Shown<frmSelectSolution>(); }},
    {"frmMarkKikuchiLines",
     [] {
       // On a calibrated pattern (without one its load asks for the calibration).
       CurrentPictureInfo.ScannerResolution = 600;
       CurrentPictureInfo.ExperimentalInfo.Llambda = 6.37;
       frmMarkKikuchiLines* w = TheInstance<frmMarkKikuchiLines>();
       w->Open();  // placed and sized in the frame as the pattern window's menu opens it
       return static_cast<QWidget*>(w);
     }},
    {"frmSelectXRD", [] { return Shown<frmSelectXRD>(); }},
    {"frmIndexFilesManagement", [] { return Shown<frmIndexFilesManagement>(); }},
    {"frmSample", [] { return Shown<frmSample>(); }},
    {"frmRelativeOrientation", [] { return Shown<frmRelativeOrientation>(); }},
    {"frmLUT", [&dialogs] { return Dialog<frmLUT>(dialogs); }},
    {"frmRawReader", [&dialogs] { return Dialog<frmRawReader>(dialogs); }},
    {"frmRealRawReader", [&dialogs] { return Dialog<frmRealRawReader>(dialogs); }},
    {"FrmSpecifyTexture", [&dialogs] { return Dialog<FrmSpecifyTexture>(dialogs); }},
  };
}

}  // namespace qv::test
