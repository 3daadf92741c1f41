// "Save Project" and the distribution saves on a full disk or into a folder that may not be
// written: the one message names the file and the cause, and the file already there stays
// as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "app/ProjectWindowsFixture.h"
#include "common/RecordFile.h"
#include "distribution/CompareMemories.h"
#include "state/DistributionState.h"

namespace qv::test {
namespace {

struct Fault {
  const char* step;
  int error;
  const char* cause;
};
constexpr Fault kFaults[] = {{"write", ENOSPC, "61 : Disk full"}, {"open", EACCES, "70 : Permission denied"}};

class SaveFailuresTest : public ProjectWindowsTest {
 protected:
  void TearDown() override {
    AtomicFileFault = nullptr;
    MultiCompClear();
    ProjectWindowsTest::TearDown();
  }
  // Saves once more over `file` with the fault in place; the one message it gave.
  std::string FailingSave(const Fault& fault, const std::string& file, int filterIndex,
                          const std::function<void()>& save) {
    plat.messages.clear();
    plat.AnswerFile(file, filterIndex, "Save");
    plat.AnswerMsgBox(MsgResult::OK, fault.cause);
    AtomicFileFault = [&fault](std::string_view step) { return step == fault.step ? fault.error : 0; };
    save();
    AtomicFileFault = nullptr;
    EXPECT_EQ(plat.messages.size(), 1u);
    return plat.messages.empty() ? std::string() : plat.messages.front();
  }
};

TEST_F(SaveFailuresTest, SaveProjectNamesTheFileAndTheCauseAndKeepsTheOldFile) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  const std::string project = TempDir() + "work.qve";
  plat.AnswerFile(project, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  const std::string before = FileText(project);
  ASSERT_NE(before.find("[Gross]"), std::string::npos);
  plat.messages.clear();
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.cause);
    for (QtChildWindow* window : {static_cast<QtChildWindow*>(fSAED), static_cast<QtChildWindow*>(fChart)}) {
      const std::string message =
          FailingSave(fault, project, 1, [window] { MenuItem(window, "mnuFileSaveWorking")->trigger(); });
      EXPECT_EQ(message.rfind("Error in SaveTextQVEnvironment", 0), 0u) << message;
      EXPECT_NE(message.find(project), std::string::npos) << message;
      EXPECT_NE(message.find(fault.cause), std::string::npos) << message;
      EXPECT_NE(message.find("left as it was"), std::string::npos) << message;
      EXPECT_EQ(message.find("Inform Program Developer"), std::string::npos) << message;
      EXPECT_EQ(FileText(project), before);
    }
  }
}

TEST_F(SaveFailuresTest, DistributionSavesNameTheFileAndTheCauseAndKeepTheOldFile) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  Chart("mnuDistributionGross");
  ASSERT_EQ(NCompareMemories, 1);
  struct Save {
    const char* item;
    int index;
    const char* name;
  };
  for (const Save& save : {Save{"mnuFileSaveAsFromIndividualMemory", 1, "gross.dat"},
                           Save{"mnuFileSaveZidaza", -1, "gross.chi"}}) {
    SCOPED_TRACE(save.item);
    const std::string file = TempDir() + save.name;
    plat.AnswerFile(file, 2, "Save");
    Chart(save.item, save.index);
    const std::string before = FileText(file);
    ASSERT_FALSE(before.empty());
    for (const Fault& fault : kFaults) {
      SCOPED_TRACE(fault.cause);
      const std::string message = FailingSave(fault, file, 2, [&] { Chart(save.item, save.index); });
      EXPECT_NE(message.find(file), std::string::npos) << message;
      EXPECT_NE(message.find(fault.cause), std::string::npos) << message;
      EXPECT_NE(message.find("left as it was"), std::string::npos) << message;
      EXPECT_EQ(FileText(file), before);
    }
  }
}

}  // namespace
}  // namespace qv::test
