// Taking the distribution window away from the user and giving it back: the order in which
// each operation treats the window, its fourteen menus and its nine navigation buttons, a
// failure part-way, and the states that the operations lead to on the window itself.
#include <QMenu>
#include <QPushButton>

#include "ChartWindowFixture.h"
#include "chart/DistributionWindowLogic.h"

namespace qv::test {
namespace {

// Records every step; fails with "Object variable not set" at a chosen control.
class RecordingView final : public ChartEnablingView {
 public:
  std::vector<std::string> steps;
  std::string failAt;
  bool visible = false;

  void SetWindowEnabled(bool enabled) override { steps.push_back(std::string("window ") + (enabled ? "on" : "off")); }
  void SetControlEnabled(const std::string& name, bool enabled) override {
    if (name == failAt) Raise(ErrObjectNotSet);
    steps.push_back(name + (enabled ? " on" : " off"));
  }
  bool WindowVisible() override { return visible; }
  void ShowChartWindow() override { steps.push_back("show"); }
  void FocusShowAll() override { steps.push_back("focus CmdShowAll"); }
};

std::vector<std::string> Names(const std::vector<std::string>& steps, const char* suffix) {
  std::vector<std::string> out;
  for (const auto& s : steps) out.push_back(s.substr(0, s.size() - std::string(suffix).size()));
  return out;
}

const std::vector<std::string> kButtons = {"CmdLeft", "CmdHStretch", "CmdHCompress", "CmdRight", "CmdUp",
                                           "CmdVStretch", "CmdVCompress", "CmdDown", "CmdShowAll"};

TEST_F(ChartWindowTest, EachOperationTreatsTheMenusAndButtonsInItsOwnOrder) {
  struct Case {
    void (*run)(ChartEnablingView&);
    const char* suffix;
    std::vector<std::string> expected;  // controls after the window step
    bool windowStep;
  };
  const std::vector<std::string> disableMenus = {"mnuFile",   "mnuEdit", "mnuProcess", "mnuStructure", "mnuPairCorrelation",
                                                 "mnuProcessQuantify", "mnuOptions", "mnuWindow", "mnuHelp", "mnuShow",
                                                 "mnuCompare", "mnuMarker", "mnuCalibrate", "mnuMath"};
  const std::vector<std::string> menuOnly = {"mnuFile",    "mnuEdit",    "mnuProcess", "mnuPairCorrelation",
                                             "mnuProcessQuantify", "mnuStructure", "mnuOptions", "mnuWindow",
                                             "mnuHelp",    "mnuShow",    "mnuCompare", "mnuMarker",
                                             "mnuCalibrate", "mnuMath"};
  const std::vector<std::string> enableMenus = {"mnuFile",   "mnuEdit",   "mnuProcess", "mnuPairCorrelation",
                                                "mnuStructure", "mnuOptions", "mnuWindow", "mnuProcessQuantify",
                                                "mnuHelp",   "mnuShow",   "mnuCompare", "mnuMarker",
                                                "mnuCalibrate", "mnuMath"};
  auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {RunDisableChart, " off", plus(disableMenus, kButtons), true},
      {RunDisableChartMenu, " off", menuOnly, false},
      {RunEnableChartMenu, " on", menuOnly, false},
      {RunEnableChart, " on", plus(enableMenus, kButtons), true},
  };
  for (const Case& c : cases) {
    RecordingView view;
    view.visible = true;
    c.run(view);
    std::vector<std::string> steps = view.steps;
    if (c.windowStep) {
      ASSERT_FALSE(steps.empty());
      EXPECT_EQ(steps.front(), std::string("window") + c.suffix);
      steps.erase(steps.begin());
    }
    if (c.run == RunEnableChart) {
      ASSERT_FALSE(steps.empty());
      EXPECT_EQ(steps.back(), "focus CmdShowAll");
      steps.pop_back();
    }
    EXPECT_EQ(Names(steps, c.suffix), c.expected) << c.suffix;
  }
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(ChartWindowTest, EnableChartShowsAHiddenWindowBeforeTheFocus) {
  RecordingView view;
  RunEnableChart(view);
  ASSERT_GE(view.steps.size(), 2u);
  EXPECT_EQ(view.steps[view.steps.size() - 2], "show");
  EXPECT_EQ(view.steps.back(), "focus CmdShowAll");
}

TEST_F(ChartWindowTest, AFailureStopsTheOperationWithItsMessageAndKeepsTheStepsDone) {
  struct Case {
    void (*run)(ChartEnablingView&);
    const char* prefix;
  };
  const Case cases[] = {{RunDisableChart, "Error in DisableChart. #91 : "},
                        {RunDisableChartMenu, "Error in DisableChartMenu. #91 : "},
                        {RunEnableChartMenu, "Error in EnableChartMenu. #91 : "},
                        {RunEnableChart, "Error in EnableChart. #91 : "}};
  for (const Case& c : cases) {
    plat.messages.clear();
    ErrorOccurred = false;
    plat.AnswerMsgBox(MsgResult::OK, c.prefix);
    RecordingView view;
    view.failAt = "mnuShow";
    c.run(view);
    EXPECT_TRUE(ErrorOccurred) << c.prefix;
    ASSERT_EQ(plat.messages.size(), 1u) << c.prefix;
    EXPECT_EQ(plat.messages[0].rfind(c.prefix, 0), 0u) << plat.messages[0];
    EXPECT_NE(plat.messages[0].find(" Inform Program Developer!"), std::string::npos);
    // "&Show" comes tenth in every order: nine menus (and perhaps the window) were done,
    // nothing after it.
    size_t menus = 0;
    for (const auto& s : view.steps)
      if (s.rfind("mnu", 0) == 0) ++menus;
    EXPECT_EQ(menus, 9u) << c.prefix;
    for (const auto& s : view.steps) EXPECT_EQ(s.rfind("Cmd", 0), std::string::npos) << s;
  }
}

TEST_F(ChartWindowTest, TheWindowReachesTheFourSituations) {
  frmChart& w = Window();
  auto menusEnabled = [&](bool expected) {
    for (const char* m : ChartTopMenus) EXPECT_EQ(Menu(m)->isEnabled(), expected) << m;
  };
  auto buttonsEnabled = [&](bool expected) {
    for (const auto& b : kButtons) {
      auto* button = w.findChild<QPushButton*>(QString::fromStdString(b));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(!button->testAttribute(Qt::WA_ForceDisabled), expected) << b;
    }
  };
  ASSERT_FALSE(w.IsShown());

  // Taken away twice, given back once: usable, and shown.
  w.DisableChart();
  w.DisableChart();
  EXPECT_FALSE(w.isEnabled());
  menusEnabled(false);
  buttonsEnabled(false);
  w.EnableChart();
  EXPECT_TRUE(w.isEnabled());
  EXPECT_TRUE(w.IsShown());
  menusEnabled(true);
  buttonsEnabled(true);

  // Menus taken away: the chart and the buttons stay usable.
  w.DisableChartMenu();
  EXPECT_TRUE(w.isEnabled());
  EXPECT_TRUE(w.Chart()->isEnabled());
  menusEnabled(false);
  buttonsEnabled(true);

  // Menus given back alone while the window is taken away.
  w.DisableChart();
  w.EnableChartMenu();
  EXPECT_FALSE(w.isEnabled());
  menusEnabled(true);
  buttonsEnabled(false);
  EXPECT_FALSE(ErrorOccurred);
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(ChartWindowTest, ItemsKeepTheirOwnStatesAndErrorOccurredIsNeverCleared) {
  frmChart& w = Window();
  ASSERT_FALSE(Menu("mnuCompareDelete")->isEnabled());
  ErrorOccurred = true;
  w.DisableChart();
  w.EnableChart();
  EXPECT_TRUE(Menu("mnuCompare")->isEnabled());
  EXPECT_FALSE(Menu("mnuCompareDelete")->isEnabled());
  EXPECT_FALSE(Menu("mnuProcessRefine")->isEnabled());  // disabled by the load
  EXPECT_TRUE(ErrorOccurred);
  // Enabled by its own command, the item opens again.
  Menu("mnuCompareDelete")->setEnabled(true);
  EXPECT_TRUE(Menu("mnuCompareDelete")->isEnabled());
  EXPECT_TRUE(w.MenuOf("mnuCompareDelete")->isEnabled());
}

}  // namespace
}  // namespace qv::test
