// The menu bar of the distribution window after its load: the fourteen titles, captions,
// shortcuts and initial states of the items, the control arrays, and how items reach the
// commands that other subsystems install.
#include <QMenu>
#include <QMenuBar>

#include "ChartWindowFixture.h"

namespace qv::test {
namespace {

TEST_F(ChartWindowTest, TheBarCarriesFourteenTitlesInOrder) {
  QStringList captions;
  for (QAction* a : Window().Menus()->actions()) captions << a->text();
  EXPECT_EQ(captions.join("|").toStdString(),
            "&File|&Edit|&Process|Pair Co&rrelation|&Quantify Peaks|&Show|&Compare|&Distribution Math|&Marker|"
            "C&alibrate|S&tructure|&Options|&Window|&Help");
  // "&Distribution Math" and "&Options" run at once: no submenu.
  EXPECT_EQ(Menu("mnuMath")->menu(), nullptr);
  EXPECT_EQ(Menu("mnuOptions")->menu(), nullptr);
  EXPECT_NE(Menu("mnuMarker")->menu(), nullptr);
}

TEST_F(ChartWindowTest, ItemsAfterTheLoad) {
  IncludeForbiddenLinesFlag = true;
  struct Expect {
    const char* name;
    int index;
    const char* caption;
    bool enabled, visible, checked;
    const char* shortcut;
  };
  const Expect table[] = {
      {"mnuFileOpen", -1, "Reset Project and &Load new picture", true, true, false, ""},
      {"mnuFileLoadInto", -1, "&Keep present Project and Load a new picture into it", true, true, false, "Ctrl+K"},
      {"mnuFileSaveWorking", -1, "&Save Project", true, true, false, "Ctrl+S"},
      {"mnuFileSaveBKG", -1, "Save &BKG points as Q-values", true, true, false, "Ctrl+B"},
      {"mnuFileSaveImageGraph", -1, "Save &Image of Graph", true, true, false, "Ctrl+I"},
      {"mnuFileLoadToIndividualMemory", 0, "To Active Memory", false, true, false, ""},
      {"mnuFileLoadToIndividualMemory", 1, "To Compare Memory 1", true, true, false, ""},
      {"mnuFileLoadToIndividualMemory", 5, "To Compare Memory 5", false, true, false, ""},
      {"mnuFileSaveAsFromIndividualMemory", 1, "From Compare Memory 1", false, true, false, ""},
      {"mnuProcessRefine", -1, "Refine &Center", false, true, false, ""},          // the load disables it
      {"mnuCorrelationStart", -1, "Cursor and Correlation St&art", true, true, false, ""},
      {"mnuCorrelationStop", -1, "Cursor and Correlation St&op", false, true, false, ""},  // the load too
      {"mnuProcessSchematic", -1, "Show  Schematic &Halfcircles and Save them in Corrected Pattern", true, true,
       false, ""},
      {"mnuProcessQiQ_Fitted", -1, "Calculate Q*i(Q) [using fitted trend in Mem1]", false, true, false, ""},
      {"mnuQuantifyModelAmorphous", -1, "Define Amorphous between Peaks and BKG", true, true, false, ""},
      {"mnuCopyPartialN", -1, "Copy one of the PartialModels into Modelled and Show", true, true, false, ""},
      {"mnuCompareDelete", -1, "&Delete Compare Memory", false, true, false, ""},
      {"mnuCompareDeleteIndividual", 1, "Delete Memory 1", true, true, false, ""},
      {"mnuCompareDeleteIndividual", 2, "Delete Memory 2", false, false, false, ""},
      {"mnuMarkerIncludeForbidden", -1, "Include Forbidden Lines in calculation of >>OnTheFly<< Markers", true, true,
       true, ""},  // from IncludeForbiddenLinesFlag
      {"mnuMarkerAddOnTheFly", -1, "Calculate >>On the Fly<<  (from Structure  file)", true, true, false, ""},
      {"mnuMarkerDelete", -1, "&Delete Markers", false, true, false, ""},
      {"mnuMarkerClear", -1, "Delete all Markers", false, false, false, ""},
      {"mnuMarkerDeleteIndividual", 10, "Delete Marker 10", false, false, false, ""},
      {"mnuIndexCubicF", -1, "Face centered", true, true, false, ""},
      {"mnuStructureSample", -1, "Define new Sample", true, true, false, ""},
      {"mnuWindowNewWindow", -1, "&New Document", true, true, false, ""},
      {"mnuHelpHint", -1, "Give &Hints What to Do Next", true, true, false, ""},
  };
  for (const Expect& e : table) {
    QAction* a = Menu(e.name, e.index);
    if (!a) continue;
    EXPECT_EQ(a->text().toStdString(), e.caption) << e.name;
    EXPECT_EQ(a->isEnabled(), e.enabled) << e.name << " " << e.index;
    EXPECT_EQ(a->isVisible(), e.visible) << e.name << " " << e.index;
    EXPECT_EQ(a->isChecked(), e.checked) << e.name;
    EXPECT_EQ(a->shortcut().toString().toStdString(), e.shortcut) << e.name;
  }
  // The hidden separator of the Structure menu.
  int hiddenSeparators = 0;
  for (QAction* a : Window().MenuOf("mnuStructure")->actions())
    if (a->isSeparator() && !a->isVisible()) ++hiddenSeparators;
  EXPECT_EQ(hiddenSeparators, 1);
  // Every item of the tables has a name; no entry is left unnamed.
  for (QAction* a : Window().findChildren<QAction*>()) {
    if (!a->isSeparator() && !a->property("WindowList").toBool()) {
      EXPECT_FALSE(a->objectName().isEmpty()) << a->text().toStdString();
    }
  }
}

TEST_F(ChartWindowTest, ItemsRunTheCommandsInstalledForThem) {
  std::vector<std::string> calls;
  bool checkSeen = true;
  ChartMenuCommands["mnuFileLoadToIndividualMemory"] = [&](int16_t i) {
    calls.push_back("load " + std::to_string(i));
  };
  ChartMenuCommands["mnuMath"] = [&](int16_t) { calls.push_back("math"); };
  ChartMenuCommands["mnuMarker"] = [&](int16_t) { calls.push_back("marker title"); };
  ChartMenuCommands["mnuShowForbidden"] = [&](int16_t) {
    checkSeen = Menu("mnuShowForbidden")->isChecked();
    Menu("mnuShowForbidden")->setChecked(!checkSeen);
    calls.push_back("forbidden");
  };
  Window();
  Menu("mnuFileLoadToIndividualMemory", 1)->trigger();
  Menu("mnuMath")->trigger();
  emit Window().MenuOf("mnuMarker")->aboutToShow();
  Menu("mnuShowForbidden")->trigger();
  EXPECT_FALSE(checkSeen);  // the command saw the check mark as it was before the click
  EXPECT_TRUE(Menu("mnuShowForbidden")->isChecked());
  // Nothing installed and none of the window's own: the item says so.
  plat.AnswerMsgBox(MsgResult::OK, "\"Calculate G(r)\" is not available in this version of Quorvane.");
  Menu("mnuProcessGr")->trigger();
  EXPECT_EQ(calls, (std::vector<std::string>{"load 1", "math", "marker title", "forbidden"}));
}

TEST_F(ChartWindowTest, TheLoadSetsTheMarkerSwitchFromItsFlag) {
  IncludeForbiddenLinesFlag = false;
  EXPECT_FALSE(Menu("mnuMarkerIncludeForbidden")->isChecked());
  EXPECT_TRUE(Menu("mnuMarkerIncludeForbidden")->isCheckable());
}

}  // namespace
}  // namespace qv::test
