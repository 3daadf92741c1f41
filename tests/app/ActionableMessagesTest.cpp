// Messages a user can act on, through the windows that show them: the first start answered
// "No" (the reminder, the options window that names the missing folder, a quit that does
// not repeat it), and the hints and refusals that send the user to a menu entry, which must
// exist under the words they use.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>
#include <regex>

#include "ShellFixture.h"
#include "app/ProjectReset.h"
#include "app/frmMainMD.h"
#include "chart/ChartDisplay.h"
#include "chart/frmChart.h"
#include "options/DataLocations.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include "pattern/FrmSAED.h"
#include "pattern/IndexCircles.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/PatternWindows.h"
#include "state/DistributionState.h"
#include "support/HomeFolder.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// A new user answers "No" to the data folder tree: the reminder speaks of this platform (the
// home folder, the tree and the menu entry that makes it); the options window opens on the
// first missing folder, named with its row; quitting from there asks the quit's questions and
// does not repeat the folder's message.
TEST_F(ShellTest, FirstStartAnsweredNoSaysWhatToDoAndTheQuitDoesNotRepeatIt) {
  plat.settings.clear();
  Setting("Drive_Program", "");
  Setting("Path_Program", program);
  const std::string home = base + "/home";
  fs::create_directories(home);
  HomeFolder newUser(home);
  {
    std::ofstream weights(program + "AtomicWeight.dat");
    for (int z = 1; z <= 92; ++z) weights << z << ", " << (z * 2.5) << "\r\n";
  }
  plat.AnswerMsgBox(MsgResult::No, "for the first time");
  plat.AnswerMsgBox(MsgResult::OK, "Remember to set the Default directories in Options!");
  plat.AnswerMsgBox(MsgResult::OK, "One of the specified Paths");
  Main();
  ASSERT_EQ(plat.messages.size(), 3u);
  EXPECT_EQ(plat.messages[1],
            "Remember to set the Default directories in Options!\r\nEach of the ten locations on its File Locations "
            "page must name an existing folder: choose your own, or create the default tree (" + home +
                "/QuorvaneData/ with EDM, XRD, SAED_patterns, Structures, Distributions, Output, PdfIndex and Pdf2) "
                "with the pattern window's File > \"Create Default Data Structure (as if the program were used the "
                "first time)\".\r\nFolders outside your home folder (" + home +
                "), such as /usr or /opt, can usually be written only by the administrator (root), so\r\nBe careful "
                "in selecting directories to write into !");
  for (const char* word : {"Program Files", "Administrators"})
    EXPECT_EQ(plat.messages[1].find(word), std::string::npos) << word;
  EXPECT_EQ(plat.messages[2], "One of the specified Paths [/QuorvaneData/SAED_patterns/] on Drive [" + home +
                                  "] is NOT valid in Option / File Locations. Please select a valid Path before you "
                                  "leave Options!\r\nThe folder of \"SAED patterns\" does not exist: " + home +
                                  "/QuorvaneData/SAED_patterns/\r\nChoose an existing folder with the \"...\" button "
                                  "of its row, or create it.");
  EXPECT_TRUE(InvalidLocationFlag);
  ASSERT_NE(fOptions, nullptr);
  EXPECT_TRUE(fOptions->IsShown());
  // The menu entry the reminder names is there.
  ASSERT_NE(fSAED, nullptr);
  QAction* create = MenuItem(fSAED, "mnuFileCreateDataStructure");
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create->text().toStdString(), "Create Default Data Structure (as if the program were used the first time)");
  // The default tree holds every location but the program's own folder, the database too.
  for (const auto& loc : CheckedLocations()) {
    if (loc.Label != std::string("Program files")) {
      EXPECT_EQ((loc.Drive + loc.Path).rfind(home + "/QuorvaneData/", 0), 0u) << loc.Label;
    }
  }

  // The quit from the main frame: its three questions, not the folder's message again.
  plat.messages.clear();
  plat.AnswerMsgBox(MsgResult::Yes, "You are going to quit Quorvane. Are you sure ?");
  plat.AnswerMsgBox(MsgResult::No, "Do you want to save present settings as default?");
  fMainMD->close();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(plat.PendingAnswers(), 0u);
  EXPECT_EQ(plat.messages.size(), 2u);
  EXPECT_FALSE(plat.SawMessage("One of the specified Paths"));
}

// The text of a menu entry without its accelerator mark.
std::string Caption(const QAction* a) {
  std::string t = a->text().toStdString();
  t.erase(std::remove(t.begin(), t.end(), '&'), t.end());
  return t;
}

// Every "menu 'A' 'B'" of the text names a menu A of the window with an entry beginning with B
// (B may end in "..." for "and what follows").
void ExpectMenuEntriesExist(const std::string& text, QWidget* window) {
  const std::regex named("menu '([^']+)' '([^']+)'");
  int found = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), named); it != std::sregex_iterator(); ++it) {
    ++found;
    const std::string menu = (*it)[1], entry = std::regex_replace(std::string((*it)[2]), std::regex("\\.\\.\\.$"), "");
    bool exists = false;
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
      for (QAction* top : bar->actions())
        if (Caption(top) == menu && top->menu())
          for (QAction* a : top->menu()->actions()) exists = exists || Caption(a).rfind(entry, 0) == 0;
    EXPECT_TRUE(exists) << "menu '" << menu << "' '" << entry << "' in: " << text;
  }
  EXPECT_GT(found, 0) << text;
}

class MenuNamesInMessagesTest : public AllWindowsTest {};

// The hints and the schematic's refusal name entries the windows have.
TEST_F(MenuNamesInMessagesTest, HintsAndRefusalsNameMenuEntriesThatExist) {
  OpenFromFileMenu(WriteRingBmp());
  // The pattern window's hint after the sample information is confirmed.
  HintActiveFlag = true;
  MenuItem(w, "mnuEditSampleInfo")->trigger();
  fSampleInfo->CmdOKSample->click();
  HintActiveFlag = false;
  const std::string hint = w->Label1->text().toStdString();
  EXPECT_NE(hint.find("'Process' 'Calculate Distribution'"), std::string::npos) << hint;
  ExpectMenuEntriesExist(hint, w);
  // The distribution window's hint, and the refusal of the schematic without identified peaks.
  CalibrateAndIntegrate();
  ASSERT_NE(fChart, nullptr);
  ExpectMenuEntriesExist(HintCalibrated(), fChart);
  IdentifiedPeakCount = 0;
  plat.AnswerMsgBox(MsgResult::OK, "No peaks were identified.");
  HalfCircles();
  ASSERT_FALSE(plat.messages.empty());
  ExpectMenuEntriesExist(plat.messages.back(), fChart);
}

}  // namespace
}  // namespace qv::test
