// The end of the windows (the end of the program, and of every window test) takes with it
// the flags that say a window is loaded: nothing that runs afterwards takes a window for
// loaded that is gone.
#include <gtest/gtest.h>

#include "app/QtShell.h"
#include "pattern/PatternWindowFixture.h"
#include "state/ChartState.h"
#include "state/PatternState.h"
#include "state/RadialState.h"

namespace qv::test {
namespace {

using WindowsEndTest = AllWindowsTest;

TEST_F(WindowsEndTest, DestroyedWindowsLeaveNoFlagThatSaysTheyAreLoaded) {
  OpenFromFileMenu(WriteRingBmp());
  CalibrateAndIntegrate();
  ASSERT_TRUE(GrossExistFlag);
  ASSERT_TRUE(ChartInUseFlag);
  ASSERT_TRUE(SampleInfoLoadedFlag);
  DestroyAllWindows();
  EXPECT_FALSE(ChartInUseFlag);
  EXPECT_FALSE(SampleInfoLoadedFlag);
}

}  // namespace
}  // namespace qv::test
