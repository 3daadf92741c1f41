// Every menu item of every window reaches a command. The windows are made as the program
// makes them (the services installed at start, the project reset binding the tool
// windows, a document and a calculator opened), and their menus are walked twice: on an
// empty project, and with a calibrated ring pattern opened and integrated, when most items
// are enabled. An item fails when it is enabled in either state and no command is
// connected to it, unless it belongs to a part of the program that is not built yet: those
// are listed below, and choosing one must say that it is not available.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <set>
#include <string>

#include "app/QtApplication.h"
#include "app/QtChildWindow.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/Messages.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/RadialState.h"
#include "state/ResultDocuments.h"

namespace qv::test {
namespace {

// Items whose commands belong to parts of the program that are not built yet (window
// class, item name). Each says "... is not available in this version of Quorvane."
const std::set<std::pair<std::string, std::string>> kNotBuilt = [] {
  std::set<std::pair<std::string, std::string>> s;
  auto add = [&s](const char* window, std::initializer_list<const char*> names) {
    for (const char* n : names) s.emplace(window, n);
  };
  (void)add;  // every item has its command today
  return s;
}();

bool Connected(QAction* a) {
  // The receivers of a signal are a protected matter of QObject; a member pointer taken
  // through a derived class reaches them.
  struct Peek : QObject {
    static int Count(const QObject* o, const char* signal) { return (o->*(&Peek::receivers))(signal); }
  };
  return Peek::Count(a, SIGNAL(triggered(bool))) > 0 || Peek::Count(a, SIGNAL(toggled(bool))) > 0;
}

struct Item {
  std::string window, name, caption;
  bool hasCommand = false;
  QAction* action = nullptr;
};

void Walk(const std::string& window, QtChildWindow* w, const QList<QAction*>& actions, std::vector<Item>& out) {
  for (QAction* a : actions) {
    if (a->isSeparator() || a->property("WindowList").toBool()) continue;
    if (QMenu* sub = a->menu()) {
      Walk(window, w, sub->actions(), out);
      continue;
    }
    Item item{window, a->objectName().toStdString(), a->text().toStdString()};
    item.action = a;
    if (auto* chart = qobject_cast<frmChart*>(w)) item.hasCommand = chart->HasMenuCommand(item.name);
    else item.hasCommand = Connected(a) && !a->property("NotAvailable").toBool();
    out.push_back(item);
  }
}

class MenuReachTest : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    NewDocumentCommand();
    CreateNewCrystCalc();
  }
  void ResetHooks() override {
    RadialHooks = {};
    CalcQHook = nullptr;
    ChartView = nullptr;
    DValuesHintShownFlag = false;
    SetDocumentWindows(nullptr);
  }

  // Every item of every window: enabled items are recorded with their command state.
  void WalkEnabled(std::map<std::pair<std::string, std::string>, Item>& enabled) {
    std::vector<Item> items;
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* w = qobject_cast<QtChildWindow*>(widget); w && !w->IsUnloaded())
        Walk(w->metaObject()->className(), w, w->Menus()->actions(), items);
    ASSERT_GT(items.size(), 100u);
    for (const Item& i : items) {
      const std::string window = i.window.substr(i.window.rfind(':') + 1);
      all.emplace(window, i.name);
      if (i.action->isEnabled()) enabled[{window, i.name}] = Item{window, i.name, i.caption, i.hasCommand, i.action};
    }
  }

  std::set<std::pair<std::string, std::string>> all;  // every item met
};

TEST_F(MenuReachTest, EveryEnabledItemHasACommand) {
  std::map<std::pair<std::string, std::string>, Item> enabled;
  WalkEnabled(enabled);

  // A calibrated ring pattern, integrated.
  OpenFromFileMenu(WriteRingBmp());
  MenuItem(w, "mnuEditSampleInfo")->trigger();
  fSampleInfo->TxtE0->setText("200");
  fSampleInfo->TxtL->setText("1000");
  fSampleInfo->TxtPixelSize->setText("100");
  fSampleInfo->CmdOKSample->click();
  MenuItem(w, "mnuProcessRadial")->trigger();
  ASSERT_TRUE(GrossExistFlag);
  WalkEnabled(enabled);

  std::set<std::pair<std::string, std::string>> seenNotBuilt;
  for (const auto& [key, item] : enabled) {
    const bool notBuilt = kNotBuilt.count(key) > 0;
    if (notBuilt) seenNotBuilt.insert(key);
    EXPECT_TRUE(item.hasCommand || notBuilt)
        << item.window << " " << item.name << " \"" << item.caption << "\" has no command";
    EXPECT_FALSE(item.hasCommand && notBuilt)
        << item.window << " " << item.name << " has a command: take it off the list of parts not built";
  }
  // The list names only items that exist, and those say that they are not available.
  for (const auto& key : kNotBuilt) EXPECT_TRUE(all.count(key)) << key.first << " " << key.second << " not found";
  for (const auto& key : seenNotBuilt) {
    const Item& item = enabled[key];
    plat.messages.clear();
    plat.AnswerMsgBox(MsgResult::OK, NotAvailableText(item.caption));
    const bool was = item.action->isEnabled();  // a later state may have disabled it
    item.action->setEnabled(true);
    item.action->trigger();
    item.action->setEnabled(was);
    EXPECT_EQ(plat.messages.size(), 1u) << key.first << " " << key.second;
  }
}

}  // namespace
}  // namespace qv::test
