// The controls of a window opened straight after the start, before any picture: nothing the
// start-up ran may leave them deaf.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>

#include "ShellFixture.h"
#include "app/QtLayout.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "crystal/frmStructureDef.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "state/CrystalState.h"

namespace qv::test {
namespace {

TEST_F(ShellTest, StructureWindowAnswersStraightAfterStartUp) {
  StartQuietly();
  ASSERT_NE(fSAED, nullptr);
  QAction* item = Menu(fSAED, "mnuStructureNew");
  ASSERT_NE(item, nullptr);
  item->trigger();
  auto* w = LoadedInstance<frmStructureDef>();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isVisible());

  // The name opens the crystal system; the system fills the space groups.
  w->TxtStructure->setText("Cu");
  EXPECT_EQ(CurrentStructure.Name, "Cu");
  ASSERT_TRUE(w->CmbBravais->isEnabled());
  const int cubic = w->CmbBravais->findText("Cubic", Qt::MatchStartsWith);
  ASSERT_GE(cubic, 0);
  w->CmbBravais->setCurrentIndex(cubic);
  emit w->CmbBravais->activated(cubic);
  EXPECT_TRUE(w->CmbSG->isEnabled());
  EXPECT_EQ(w->CmbSG->count(), 36);
  EXPECT_TRUE(ControlEventsEnabled);
}

// Whatever road a quiet stretch leaves by, an error included, the flag is as it was found.
TEST(QuietEvents, GivesTheFlagBackOnEveryRoad) {
  ControlEventsEnabled = true;
  try {
    const QuietEvents quiet;
    EXPECT_FALSE(ControlEventsEnabled);
    throw std::runtime_error("fails while filling");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(ControlEventsEnabled);
  {
    const QuietEvents outer;
    { const QuietEvents inner; }
    EXPECT_FALSE(ControlEventsEnabled);  // the inner stretch does not wake the outer one
  }
  EXPECT_TRUE(ControlEventsEnabled);
}

}  // namespace
}  // namespace qv::test
