// The tool windows a user can leave open while another project or picture is opened: each,
// opened on the work in hand and changed there, then every road of the File menu that opens
// a project or a picture. A window that belongs to what the opening replaces closes with it;
// one that stays open shows the work opened. What the user then does with it writes nothing
// of the work before: every store is what the same opening makes of the same file without
// the window (for a picture loaded into the project, with the window closed before).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ProjectWindowsFixture.h"
#include "app/ProgramStores.h"
#include "chart/ChartWindows.h"
#include "chart/frmHistAxis.h"
#include "chart/frmShow.h"
#include "chart/frmTitleChange.h"
#include "crystal/CrystalWindows.h"
#include "crystal/StructureFile.h"
#include "crystal/frmStructureDef.h"
#include "crystal/frmTransformation.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmMath.h"
#include "indexing/IndexingWindows.h"
#include "indexing/frmMarkKikuchiLines.h"
#include "indexing/frmTst.h"
#include "pattern/frmHistogram.h"
#include "phases/frmFilter.h"
#include "sample/SampleFixture.h"
#include "sample/frmRelativeOrientation.h"
#include "sample/frmSample.h"
#include "state/ProjectSaveQuestion.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class WindowsLeftOpenOverOpenings : public ProjectWindowsTest {
 protected:
  void Save(const std::string& project) {
    fs::remove(project);
    plat.AnswerFile(project, 1, "Save As");
    plat.answerUnscripted = true;
    Pattern("mnuFileSaveWorking");
    plat.answerUnscripted = false;
    ASSERT_TRUE(fs::exists(project));
  }
  // The File command `road` of the pattern window on `file`, the work in hand not saved.
  void Open(const std::string& road, const std::string& file) {
    if (ProjectChanged && road != "mnuFileLoadInto") plat.AnswerMsgBox(MsgResult::No, kSaveProjectQuestion);
    plat.AnswerFile(file, 1, "Open");
    plat.answerUnscripted = true;
    Pattern(road.c_str());
    plat.answerUnscripted = false;
  }
  // The stores of the work but which window has the front.
  static std::string Stores() { return WorkStoresBut({"ChartActive"}); }
  static void CloseBox(QtChildWindow* w) {
    if (w->SubWindow()) w->SubWindow()->close();
    else w->close();
    QApplication::processEvents();
  }
  static bool IsOpen(QtChildWindow* w) { return w && !w->IsUnloaded() && w->isVisible(); }
};

// What a window left open shows: the picture in hand or its curves (it closes at every
// opening), what the project holds (it closes when a project begins, and stays open over a
// picture loaded into the project), or what it reads again from the work opened (it stays).
enum class Shows { Picture, Project, WorkOpened };

struct Tool {
  const char* what;
  std::function<void()> open;  // opens the window on the work in hand and changes it there
  std::function<QtChildWindow*()> window;
  Shows shows;
  // What the user does with the window left open; `closeBox` closes it as the user would
  // before the opening.
  std::function<void()> use, closeBox;
  // Of a window that stays open: it shows the work in hand.
  std::function<bool()> showsTheWorkInHand = nullptr;
  // Of a frame over the distribution chart (`window` is the chart): the frame.
  std::function<QWidget*()> frame = nullptr;
};

// The window, or the frame over its chart, is open.
bool OpenNow(const Tool& t) {
  QtChildWindow* w = t.window();
  if (!w || w->IsUnloaded()) return false;
  return t.frame ? !t.frame()->isHidden() : w->isVisible();
}

TEST_F(WindowsLeftOpenOverOpenings, NothingOfTheWorkBeforeStaysInThemOrIsWrittenBack) {
  Drive_structure.clear();
  Path_structure = TempDir();
  // A structure for the structure and transformation windows, a cube for the layers.
  const std::string goldFile = Path_structure + "Au.str", cubeFile = Path_structure + "Cube.str";
  WriteStructureFile(goldFile, CubicStructure(4.0782, "Au"));
  WriteStructureFile(cubeFile, CubicStructure(3.0, "Cube"));
  // Lines of gold for a marker.
  const std::string goldMarkers = TempDir() + "gold.edm";
  std::ofstream(goldMarkers, std::ios::binary)
      << "\"Quorvane\",\" V_1.0.0\",\"gold\"\r\n2.3546,100,\"(1 1 1)\"\r\n2.0391,52.1,\"(2 0 0)\"\r\n";

  // The file each road opens: another picture, larger and brighter, and its project.
  const std::string other = RingBmp("other.bmp", 96, 80, 30);
  OpenAndIntegrate(other);
  const std::string otherProject = TempDir() + "other.qve";
  Save(otherProject);
  // The work in hand: a ring picture integrated.
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  const std::string first = TempDir() + "first.qve";
  Save(first);

  const auto histogram = [this] {
    Pattern("mnuEditHistogram");
    ASSERT_NE(fHistogram, nullptr);
    fHistogram->CmdShowAll->click();
  };
  const auto histogramAxis = [this, histogram] {
    histogram();
    bool cancel = false;
    emit fHistogram->HistChart->AxisActivated(0, 1, 0, cancel);
    ASSERT_NE(fHistAxis, nullptr);
    fHistAxis->OptXmanual->click();
    fHistAxis->TxtXMin->setText("3");
    fHistAxis->TxtXMax->setText("40");
  };
  const auto structure = [&] {
    plat.AnswerFile(goldFile, 1, "Open");
    Pattern("mnuStructureLoad");
    ASSERT_NE(fStructureDef, nullptr);
  };
  const auto sample = [&] {
    plat.AnswerInput("Bicrystal", "Give name for the complex structure !");
    Pattern("mnuStructureSample");
    ASSERT_NE(LoadedInstance<frmSample>(), nullptr);
    for (int layer = 0; layer < 2; ++layer) {
      plat.AnswerFile(cubeFile, 1, "Open");
      LoadedInstance<frmSample>()->CmdAddLayer->click();
    }
    ASSERT_EQ(NLayers, 2);
  };
  const auto closeBoxOf = [](const std::function<QtChildWindow*()>& window) {
    return [window] {
      if (QtChildWindow* w = window()) CloseBox(w);
    };
  };
  const auto histogramWindow = [] { return static_cast<QtChildWindow*>(LoadedInstance<frmHistogram>()); };
  const auto histAxisWindow = [] { return static_cast<QtChildWindow*>(LoadedInstance<frmHistAxis>()); };
  const auto titleWindow = [] { return static_cast<QtChildWindow*>(LoadedInstance<frmTitleChange>()); };
  const auto structureWindow = [] { return static_cast<QtChildWindow*>(LoadedInstance<frmStructureDef>()); };
  const auto transformationWindow = [] { return static_cast<QtChildWindow*>(LoadedInstance<frmTransformation>()); };
  const auto sampleWindow = [] { return static_cast<QtChildWindow*>(LoadedInstance<frmSample>()); };
  const auto filterWindow = [] { return static_cast<QtChildWindow*>(LoadedInstance<frmFilter>()); };
  const auto showWindow = [] { return static_cast<QtChildWindow*>(LoadedInstance<frmShow>()); };
  const auto mathWindow = [] { return static_cast<QtChildWindow*>(LoadedInstance<frmMath>()); };
  const auto relativeWindow = [] { return static_cast<QtChildWindow*>(LoadedInstance<frmRelativeOrientation>()); };
  const auto lineTransformWindow = [] { return static_cast<QtChildWindow*>(LoadedInstance<frmTst>()); };
  const auto chartWindow = [] { return static_cast<QtChildWindow*>(LoadedInstance<frmChart>()); };
  const auto frameOf = [](QGroupBox* frmChart::*f) {
    return [f]() -> QWidget* { return LoadedInstance<frmChart>()->*f; };
  };
  const auto clickOn = [](const char* button) {
    return [button] { LoadedInstance<frmChart>()->findChild<QPushButton*>(button)->click(); };
  };
  // Each entry of a list of choices over the chart chosen in turn.
  const auto chooseEach = [](QListWidget* frmChart::*l) {
    return [l] {
      QListWidget* list = LoadedInstance<frmChart>()->*l;
      for (int r = 0; r < list->count(); ++r) {
        list->setCurrentRow(r);
        list->item(r)->setSelected(true);
        emit list->itemClicked(list->item(r));
      }
    };
  };
  const std::vector<Tool> tools = {
      {"the grey-level histogram, stretched, then its display within the levels shown",
       [&] {
         histogram();
         fHistogram->CmdHStretch->click();
       },
       histogramWindow, Shows::Picture, [] { LoadedInstance<frmHistogram>()->CmdShowWithinShownLevels->click(); },
       closeBoxOf(histogramWindow)},
      {"the grey-level histogram, its logarithmic display", histogram, histogramWindow, Shows::Picture,
       [] { LoadedInstance<frmHistogram>()->CmdLogHist->click(); }, closeBoxOf(histogramWindow)},
      {"the histogram's axis dialog, manual limits typed, then its OK", histogramAxis, histAxisWindow, Shows::Picture,
       [] { LoadedInstance<frmHistAxis>()->CmdOKHistAx->click(); }, closeBoxOf(histogramWindow)},
      {"the histogram's axis dialog, the X axis made manual, then its Cancel", histogramAxis, histAxisWindow, Shows::Picture,
       [] { LoadedInstance<frmHistAxis>()->CmdCancelHistAx->click(); }, closeBoxOf(histogramWindow)},
      {"the chart title dialog, a title typed, then more typed",
       [this] {
         bool cancel = false;
         emit fChart->Chart()->TitleActivated(0, cancel);
         ASSERT_NE(LoadedInstance<frmTitleChange>(), nullptr);
         LoadedInstance<frmTitleChange>()->TxtTitle->setText("Gold rings");
       },
       titleWindow, Shows::Picture,
       [] {
         QLineEdit* box = LoadedInstance<frmTitleChange>()->TxtTitle;
         box->setText(box->text() + " again");
       },
       closeBoxOf(titleWindow)},
      {"the structure window, a structure loaded, then its close box", structure, structureWindow, Shows::WorkOpened,
       closeBoxOf(structureWindow), closeBoxOf(structureWindow),
       [] { return S(LoadedInstance<frmStructureDef>()->TxtStructure->text()) == CurrentStructure.Name; }},
      {"the transformation window of a structure loaded, then a new cell calculated and transformed",
       [&] {
         structure();
         MenuItem(fStructureDef, "mnuTransform")->trigger();
         ASSERT_NE(LoadedInstance<frmTransformation>(), nullptr);
       },
       transformationWindow, Shows::Project,
       [] {
         frmTransformation* w = LoadedInstance<frmTransformation>();
         w->CmdCalculateNewLatticePar->click();
         w->CmdTransformUnitCell->click();
       },
       closeBoxOf(structureWindow),
       [] { return S(LoadedInstance<frmTransformation>()->LblOriginalSG->text()) == CurrentStructure.SGSymbol; }},
      {"the sample window with two layers, then a layer chosen",
       sample, sampleWindow, Shows::Project,
       [] {
         frmSample* w = LoadedInstance<frmSample>();
         if (w->LstLayersAndInterfaces->count() > 0) {
           w->LstLayersAndInterfaces->setCurrentRow(0);
           w->LstLayersAndInterfaces_Click();
         }
       },
       closeBoxOf(sampleWindow),
       [] { return NLayers == 2 && LoadedInstance<frmSample>()->LstLayersAndInterfaces->count() >= 2; }},
      {"the peak search, a width typed, then its Search",
       [this] {
         Chart("mnuProcessFindPeaks");
         ASSERT_NE(LoadedInstance<frmFilter>(), nullptr);
         LoadedInstance<frmFilter>()->TxtWidth->setText("3");
       },
       filterWindow, Shows::Picture, [] { LoadedInstance<frmFilter>()->CmdSearch->click(); },
       closeBoxOf(filterWindow)},
      {"the choice of the curves shown, the gross distribution's box clicked, then its Cancel",
       [this] {
         Chart("mnuShowSelect");
         ASSERT_NE(LoadedInstance<frmShow>(), nullptr);
         LoadedInstance<frmShow>()->Check1[0]->click();
       },
       // It has no close box: the user leaves it by its Cancel.
       showWindow, Shows::Picture, [] { LoadedInstance<frmShow>()->CmdCancel->click(); },
       [] { LoadedInstance<frmShow>()->CmdCancel->click(); }},
      {"the arithmetic window, a scaling typed, then its Cancel",
       [this] {
         Chart("mnuMath");
         ASSERT_NE(fMath, nullptr);
         fMath->OptScale->click();
         fMath->TxtScaleFactor->setText("7");
       },
       mathWindow, Shows::Picture, [] { LoadedInstance<frmMath>()->CmdCancelMath->click(); }, closeBoxOf(mathWindow)},
      {"the line transform of the pattern drawn from the Kikuchi-line window",
       [this] {
         Pattern("mnuKikuchi");
         ASSERT_NE(fMarkKikuchiLines, nullptr);
         MenuItem(fMarkKikuchiLines, "mnuHough")->trigger();
       },
       lineTransformWindow, Shows::Picture, [] {}, closeBoxOf(lineTransformWindow)},
      // The choices offered over the distribution chart.
      {"the sources to merge with, then each chosen", [this] { Chart("mnuMergeWith"); }, chartWindow, Shows::Picture,
       chooseEach(&frmChart::LstMergeSource), clickOn("CmdCancelMergeSource"), nullptr,
       frameOf(&frmChart::FrmMergeSource)},
      {"the sources of Q*i(Q), then each chosen",
       [this] {
         plat.AnswerMsgBox(MsgResult::Yes, "This operation may modify your original Gross");
         Chart("mnuProcessQiQ");
       },
       chartWindow, Shows::Picture, chooseEach(&frmChart::LstQiQSource), clickOn("CmdCancelQiQSource"), nullptr,
       frameOf(&frmChart::FrmSelectQiQSource)},
      {"the markers to save, then the first saved",
       [&] {
         plat.AnswerFile(goldMarkers, 2, "Open");
         plat.AnswerMsgBox(MsgResult::OK, "That phase does not have any lines in the shown interval");
         Chart("mnuMarkerAddEDM");
         ASSERT_EQ(NMarkers, 1);
         Chart("mnuMarkerSave");
       },
       chartWindow, Shows::Picture,
       [] {
         frmChart* c = LoadedInstance<frmChart>();
         c->LstSelectMarker->setCurrentRow(0);
         c->CmdSaveSelectMarker->click();
       },
       clickOn("CmdCancelSelectMarker"), nullptr, frameOf(&frmChart::FrmSelectMArker)},
      {"the relative orientation beside the sample window, then its close box", sample, relativeWindow, Shows::Project,
       closeBoxOf(relativeWindow), closeBoxOf(sampleWindow)},
  };
  struct Road {
    const char* command;
    std::string file;
  };
  const std::vector<Road> roads = {{"mnuFileOpenWorking", otherProject},
                                   {"mnuFileSpeedLoad", otherProject},
                                   {"mnuFileOpen", other},
                                   {"mnuFileLoadInto", other}};
  for (const Road& r : roads) {
    const bool loadInto = std::string(r.command) == "mnuFileLoadInto";
    // The same opening from the same work without the window.
    Open("mnuFileOpenWorking", first);
    Open(r.command, r.file);
    const std::string withoutTheWindow = Stores();
    for (const Tool& t : tools) {
      SCOPED_TRACE(std::string(r.command) + ", " + t.what);
      const bool stays = t.shows == Shows::WorkOpened || (loadInto && t.shows == Shows::Project);
      std::string expected = withoutTheWindow;
      if (loadInto) {
        // What the window changes stays with the project: the same done before the picture is
        // loaded, the window closed.
        Open("mnuFileOpenWorking", first);
        t.open();
        if (HasFatalFailure()) return;
        plat.answerUnscripted = true;
        if (stays) t.use();
        t.closeBox();
        plat.answerUnscripted = false;
        Open(r.command, r.file);
        expected = Stores();
      }
      Open("mnuFileOpenWorking", first);
      t.open();
      if (HasFatalFailure()) return;
      ASSERT_TRUE(OpenNow(t));
      Open(r.command, r.file);
      plat.messages.clear();
      EXPECT_EQ(OpenNow(t), stays) << (stays ? "closed by the opening" : "left open by the opening");
      if (stays && t.showsTheWorkInHand && OpenNow(t)) {
        EXPECT_TRUE(t.showsTheWorkInHand());
      }
      if (OpenNow(t)) {
        plat.answerUnscripted = true;  // what the window says is compared below
        t.use();
        if (stays) t.closeBox();
        plat.answerUnscripted = false;
      }
      EXPECT_EQ(StoreTextDifferences(Stores(), expected), "");
      EXPECT_EQ(plat.messages, std::vector<std::string>{});
      // Whatever stayed goes before the next case.
      for (auto* w : {histogramWindow(), titleWindow(), sampleWindow(), structureWindow(), filterWindow(), showWindow(),
                      mathWindow(), lineTransformWindow()})
        if (w) w->Unload();
    }
  }
}

}  // namespace
}  // namespace qv::test
