// The scattering calculation of the structure window, reached by Calculate Q*i(Q): what it
// stores (f, Gross subtracted, Q*i(Q), the double scattered component) is work to save.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <optional>
#include <string>

#include "crystal/frmStructureDef.h"
#include "distribution/QiQWindowsFixture.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/PairCorrelationState.h"
#include "state/ProjectState.h"

namespace qv::test {
namespace {

class ScatteringCountsAsAChange : public QiQWindowsTest {
 protected:
  // Whether leaving the work asks to save it: the pattern window's File > Open, its
  // question (if it comes) answered No and the file dialog cancelled.
  bool LeavingAsks() {
    plat.messages.clear();
    plat.answerUnscripted = true;
    Pattern("mnuFileOpenWorking")->trigger();
    plat.answerUnscripted = false;
    return plat.SawMessage(kSaveProjectQuestion);
  }
};

TEST_F(ScatteringCountsAsAChange, LeavingAsksExactlyWhereTheSavedProjectDiffers) {
  OpenFromFileMenu(WriteRingBmp());
  CalibrateAndIntegrate();
  ASSERT_TRUE(GrossExistFlag);
  const std::string base = TempDir() + "before.qve", after = TempDir() + "after.qve";
  const std::string before = Saved(base);
  ASSERT_FALSE(before.empty());

  // Each road: the double-scattering switch, then the answers to the normalisation's
  // range (std::nullopt: Cancel), the subtraction and the double scattering's range.
  const struct {
    const char* name;
    bool doubleScattering;
    std::optional<std::string> low;
    bool subtract;
  } roads[] = {
      {"Yes to subtract", false, std::to_string(Rdim / 2), true},
      {"No to subtract", false, std::to_string(Rdim / 2), false},
      {"Cancel at the range", false, std::nullopt, false},
      {"double scattering fitted", true, std::to_string(Rdim / 2), false},
      {"double scattering, Cancel at its range", true, std::nullopt, false},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.name);
    Open(base);
    ASSERT_FALSE(ProjectChanged);
    if (r.doubleScattering) Item("mnuPairDoubleScattering")->trigger();
    ASSERT_EQ(TestfWithoutNormalizationFlag, r.doubleScattering);
    StartRoadWith("Gross");
    if (HasFatalFailure()) return;
    frmStructureDef* sw = fStructureDef;
    ASSERT_NE(sw, nullptr);
    IronComposition(sw);
    if (HasFatalFailure()) return;
    plat.AnswerInput(r.low, "Specify lowest point for normalizing f");
    if (r.low) {
      plat.AnswerInput(std::to_string(Rdim), "Specify highest point for normalizing f");
      if (!r.doubleScattering)
        plat.AnswerMsgBox(r.subtract ? MsgResult::Yes : MsgResult::No, "Do you want to subtract it ?");
    }
    plat.answerUnscripted = true;  // the notes and windows after the calculation
    sw->CmdScatter->click();
    plat.answerUnscripted = false;
    if (fChart->FrmDecayWindow->isVisibleTo(fChart)) fChart->CmdCancelDecay->click();
    EXPECT_EQ(plat.PendingAnswers(), 0u);

    const bool asks = LeavingAsks();
    const bool differs = Saved(after) != before;
    EXPECT_EQ(asks, differs) << "the saved project " << (differs ? "differs" : "is the same");
    if (r.low) EXPECT_TRUE(differs);
    if (r.doubleScattering && r.low) EXPECT_TRUE(QiQCurve.Present);
  }
}

}  // namespace
}  // namespace qv::test
