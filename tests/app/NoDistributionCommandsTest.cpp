// A fresh picture, calibrated, its centre set and nothing integrated: every command the
// distribution window's menus and the pattern window's Process menu offer either does its
// job or refuses in words. None speaks as a developer error ("Error in GetMinMax: 9 ...
// Inform Program Developer!"), and a command that needs a distribution changes nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "pattern/PatternWindowFixture.h"
#include "refdb/RefdbWindows.h"
#include "refdb/frmSelectXRD.h"
#include "state/DistributionState.h"
#include "state/RadialState.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

// Every command of a menu bar or menu (the entries of its submenus), with the path of
// menu titles to it.
void Commands(const QList<QAction*>& actions, const std::string& path,
              std::vector<std::pair<std::string, QAction*>>& out) {
  for (QAction* a : actions) {
    if (a->isSeparator()) continue;
    const std::string name = path + " > " + a->text().toStdString() + " (" + a->objectName().toStdString() + ")";
    if (QMenu* sub = a->menu()) {
      Commands(sub->actions(), name, out);
      continue;
    }
    out.emplace_back(name, a);
  }
}

class NoDistributionCommands : public AllWindowsTest {
 protected:
  // The ring pattern opened from the File menu and calibrated in the sample-information
  // window; its centre is the picture's middle, and nothing is integrated.
  void FreshPicture() {
    OpenFromFileMenu(picture);
    if (HasFatalFailure()) return;
    MenuItem(w, "mnuEditSampleInfo")->trigger();
    fSampleInfo->TxtE0->setText("200");
    fSampleInfo->TxtL->setText("1000");
    fSampleInfo->TxtPixelSize->setText("100");
    fSampleInfo->CmdOKSample->click();
    ASSERT_FALSE(GrossExistFlag);
  }
  std::string picture;
};

TEST_F(NoDistributionCommands, EveryCommandRefusesInWordsOrDoesItsJob) {
  picture = WriteRingBmp();
  FreshPicture();
  if (HasFatalFailure()) return;
  // The commands offered: the distribution window's menus and the pattern window's Process menu.
  const auto offered = [this] {
    std::vector<std::pair<std::string, QAction*>> found;
    Commands(fChart->Menus()->actions(), "Distribution window", found);
    for (QAction* a : w->Menus()->actions())
      if (a->objectName() == "mnuProcess") Commands(a->menu()->actions(), "Pattern window > Process", found);
    return found;
  };
  const std::vector<std::pair<std::string, QAction*>> all = offered();
  ASSERT_GT(all.size(), 50u);
  std::vector<std::string> names;
  for (const auto& [name, action] : all) names.push_back(name);

  for (size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    // Each command from the program's reset, as a test starts.
    TearDown();
    ResetProgramState();
    SetUp();
    std::filesystem::create_directories(TempDir());  // the tear-down removed it
    picture = WriteRingBmp();
    FreshPicture();
    if (HasFatalFailure()) return;
    const std::vector<std::pair<std::string, QAction*>> now = offered();
    ASSERT_EQ(now.size(), names.size());
    QAction* action = now[k].second;
    if (!action->isEnabled() || !action->isVisible()) continue;  // greyed out or not offered
    InformDeveloperText = " Inform Program Developer!";  // as the started program says it
    // "Get Diff from QiQPrime" refused leaves its difference all 0 by its own rule (the
    // correction then subtracts nothing); the project holds no difference.
    const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "DiffFromQiQPrime"}); };
    const std::string before = work();
    plat.messages.clear();
    plat.answerUnscripted = true;  // every question answered No or Cancel, file dialogs given up
    // A window the command opens modally is closed unused, as a user closes it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
        else m->close();
      }
      // The reference-database window waits for its choice in a loop of its own.
      if (fSelectXRD && fSelectXRD->isVisible()) fSelectXRD->close();
    });
    closer.start(20);
    action->trigger();
    closer.stop();
    plat.answerUnscripted = false;
    for (const std::string& m : plat.messages) {
      EXPECT_EQ(m.find("Inform Program Developer"), std::string::npos) << m;
      EXPECT_EQ(m.find("Inform program developer"), std::string::npos) << m;
      EXPECT_EQ(m.find("Subscript out of range"), std::string::npos) << m;
    }
    // A command refused (for want of a distribution, or with its "No action") changes
    // nothing: no store, no flag, not the project's changed mark.
    bool refused = false;
    for (const std::string& m : plat.messages)
      refused = refused || m.rfind("There is no distribution yet.", 0) == 0 || m.find("No action") != std::string::npos;
    if (refused) EXPECT_EQ(StoreTextDifferences(work(), before), "");
  }
}

}  // namespace
}  // namespace qv::test
