// Test main: Qt on its offscreen platform, so window tests run without a display, with
// the program's own style and the platform's default font, taken from a set of fonts
// committed with the tests (QV_TEST_FONTS, support/TestFonts.h), never from the machine's. The test data folder comes from
// QV_TEST_DATA, which ctest sets; a program run by hand without it says so and stops.
// Every test starts from the program's own reset, and after each test that reset must give
// every store of the work the value a fresh process holds, so the tests pass in any order
// (ctest runs each program once more shuffled).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/QtClassicStyle.h"
#include "support/ProgramState.h"
#include "support/TestFonts.h"

namespace {

// Before every test, the program's reset; after it, the same reset must give back every
// store of the work as a freshly started process holds it, whatever the test did.
class ProgramStateReset final : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { qv::test::ResetProgramState(); }
  void OnTestEnd(const ::testing::TestInfo& test) override {
    const std::string differing = qv::test::StoresDifferingFromAFreshStart();
    if (!differing.empty())
      ADD_FAILURE() << "after " << test.test_suite_name() << "." << test.name()
                    << ", the project reset leaves what a fresh start does not hold:\n" << differing;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const char* data = std::getenv("QV_TEST_DATA");
  std::error_code error;
  if (!data || !*data || !std::filesystem::is_directory(data, error)) {
    std::fprintf(stderr,
                 "%s: the test data folder is missing: set QV_TEST_DATA to the folder tests/data of the "
                 "source tree (ctest sets it), e.g.\n  QV_TEST_DATA=/path/to/source/tests/data %s\n%s%s%s",
                 argv[0], argv[0], data && *data ? "QV_TEST_DATA is \"" : "QV_TEST_DATA is not set.",
                 data && *data ? data : "", data && *data ? "\", which is not a folder.\n" : "\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!qv::test::UseTestFontSet()) return 2;
  QApplication app(argc, argv);
  qv::InstallClassicStyle();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramStateReset);
  return RUN_ALL_TESTS();
}
