// The window of Q*i(Q) set by the program, saved and reopened.
#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>
#include "app/QtApplication.h"
#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "app/frmDocument.h"
#include "background/DirectBeam.h"
#include "background/ManualPoints.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/NumberText.h"
#include "crystal/CrystalWindows.h"
#include "crystal/Structure.h"
#include "crystal/frmStructureDef.h"
#include "distribution/CompareMemories.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSChart.h"
#include "distribution/QiQWindowsFixture.h"
#include "distribution/frmMath.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/frmSampleInfo.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/PairCorrelationState.h"
#include "state/RadialState.h"
#include "state/ProcessVariables.h"
#include "state/ResultDocuments.h"
#include "state/SplineState.h"
#include "project/ProjectFile.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

class QiQWindowReopens : public QiQWindowsTest {};

// The window of Q*i(Q) the program sets itself (its left boundary at Q = 15 1/nm) is a range
// of the distribution's channels whatever the camera length: a pattern that ends below
// 15 1/nm has its last channel as the boundary, and the project saved reopens with the same
// window and without a note.
TEST_F(QiQWindowReopens, TheDefaultWindowIsWithinTheDistributionAndReopensAsItWas) {
  for (const char* cameraLength : {"250", "1000", "2000", "3000", "4000", "6000", "10000", "30000"}) {
    SCOPED_TRACE(std::string("camera length ") + cameraLength);
    TearDown();
    ResetProgramState();
    SetUp();
    std::filesystem::create_directories(TempDir());
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate(cameraLength);
    ASSERT_TRUE(GrossExistFlag);
    StartRoadWith("Gross");
    if (HasFatalFailure()) return;
    plat.answerUnscripted = true;
    ScatterIron(Rdim / 2);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fChart->FrmDecayWindow->isVisibleTo(fChart));
    fChart->CmdCancelDecay->click();
    plat.answerUnscripted = false;
    ASSERT_TRUE(QiQCurve.Present);
    EXPECT_GE(WindowLeftChannel, 1);
    EXPECT_LE(WindowLeftChannel, Rdim);
    EXPECT_EQ(WindowRightChannel, Rdim);
    const int16_t left = WindowLeftChannel, right = WindowRightChannel;

    const std::string project = TempDir() + "qiq.qve";
    plat.AnswerFile(project, 1, "Save As");
    MenuItem(w, "mnuFileSaveWorking")->trigger();
    ASSERT_FALSE(ProjectChanged);
    plat.messages.clear();
    plat.AnswerFile(project, 1, "Open");
    plat.answerUnscripted = true;
    MenuItem(w, "mnuFileOpenWorking")->trigger();
    plat.answerUnscripted = false;
    for (const std::string& m : plat.messages) EXPECT_EQ(m.find("is not taken"), std::string::npos) << m;
    EXPECT_EQ(WindowLeftChannel, left);
    EXPECT_EQ(WindowRightChannel, right);
  }
}

}  // namespace
}  // namespace qv::test
