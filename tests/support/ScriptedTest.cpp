#include "support/ScriptedTest.h"

#include <atomic>
#include <unistd.h>

#include "common/CommonState.h"
#include "state/ProjectState.h"
#include "state/StartupSettings.h"

namespace qv::test {

void ScriptedTest::SetUp() {
  SetPlatform(&plat);
  ErrorOccurred = false;
  UserAbort = false;
  ControlEventsEnabled = true;
  ProjectChanged = false;  // every test starts from a program without unsaved work
  ForgetStartupSettingsInForce();  // no test inherits the defaults another one saved
}

void ScriptedTest::TearDown() {
  EXPECT_EQ(plat.PendingAnswers(), 0u) << "scripted answers left unused";
  SetPlatform(nullptr);
  if (!tempDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }
}

std::string ScriptedTest::TempDir() {
  if (tempDir_.empty()) {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("qvtest_") + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
                       (info ? info->name() : "x");
    for (auto& c : name)
      if (c == '/') c = '_';
    tempDir_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(tempDir_);
  }
  std::string s = tempDir_.string();
  return s.back() == '/' ? s : s + "/";
}

}  // namespace qv::test
