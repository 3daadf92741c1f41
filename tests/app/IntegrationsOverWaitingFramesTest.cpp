// Every frame that waits on the distribution chart for the user's picks (the arithmetic's
// spline, polynomial and transmission window, the direct-beam and baseline corrections' knots,
// the calibration by a memory, the amorphous peaks, the background points, the peak and valley
// of the centre refinement) with every road of the pattern window that integrates the pattern
// anew: the road is refused in words naming the frame, every store and the ellipse's controls
// as they were, the frame still shown, and its OK then does what it does alone (the background
// points, which every command but a few ends as their Cancel, end so). The cursor's
// stop, which integrates about the centre it refined and cannot be refused, and the ring
// statistics of the distribution window, which hide the calibration's frame, end the frame as
// its Cancel ends it. Afterwards no frame is counted as waiting without being on screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "chart/FramesWaiting.h"
#include "chart/frmChart.h"
#include "distribution/frmMath.h"
#include "pattern/CursorReadout.h"
#include "pattern/PictureMeasure.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/frmCursor.h"
#include "state/PatternState.h"
#include "support/FramesOnTheChart.h"
#include "support/MenuClick.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

class IntegrationsOverWaitingFrames : public FramesOnTheChartTest {
 protected:
  static std::string Work() { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); }
  // What the pattern window shows of the ellipse and the reference circle.
  std::string EllipseShown() const {
    return QStringList{QString::number(w->HScrollExcentricity->value()), w->TextExc->text(),
                       QString::number(w->HScrollalfa0->value()), w->TextEps->text(), w->Rad->text(),
                       QString::number(w->VScrollRad->value())}
        .join(" | ")
        .toStdString();
  }
  // Whether the user can reach `a`: it, every menu above it and its window enabled.
  bool Offered(QAction* a) const {
    if (!a || !a->isEnabled() || !w->isEnabled()) return false;
    for (QObject* p = a->parent(); p; p = p->parent())
      if (auto* m = qobject_cast<QMenu*>(p); m && (!m->isEnabled() || !m->menuAction()->isEnabled())) return false;
    return true;
  }
  bool Offered(QWidget* control) const { return w->isEnabled() && control->isEnabled(); }
  // No frame is counted as waiting unless a frame is on screen to end it.
  static void ExpectNothingWaitsUnseen() {
    if (FrameWaitingOnTheChartRefusal().empty()) return;
    bool shown = false;
    for (QGroupBox* frame : {fChart->FrmSpline, fChart->FrmPolyFit, fChart->FrmDecayWindow, fChart->FrmSelect,
                             fChart->FrmAmorphousDefinition, fChart->FrmBkg, fChart->FrmPB})
      shown = shown || frame->isVisibleTo(fChart);
    EXPECT_TRUE(shown) << "counted as waiting with no frame on screen: " << FrameWaitingOnTheChartRefusal();
  }
  // A road of the user's; false where it is not offered.
  struct Road {
    const char* name;
    std::function<bool()> run;
  };
  std::vector<Road> PatternRoads() {
    const auto menu = [this](const char* item) {
      return [this, item] {
        emit MenuItem(w, "mnuProcess")->menu()->aboutToShow();
        QAction* a = Pattern(item);
        if (!Offered(a)) return false;
        a->trigger();
        QApplication::processEvents();
        return true;
      };
    };
    const auto click = [this](QPushButton* FrmSAED::*button) {
      return [this, button] {
        if (!Offered(w->*button)) return false;
        QTest::mouseClick(w->*button, Qt::LeftButton);
        QApplication::processEvents();
        return true;
      };
    };
    // The bar's page step taken as a click beside its slider takes it; the ellipse changed is
    // integrated once the events of the click have run.
    const auto paged = [this](QScrollBar* FrmSAED::*bar) {
      return [this, bar] {
        if (!Offered(w->*bar)) return false;
        (w->*bar)->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QApplication::processEvents();
        return true;
      };
    };
    return {
        {"Calculate Distribution", menu("mnuProcessRadial")},
        {"Calculate Distribution without Refinement of Center", menu("mnuProcessDirstibutionWithoutCenter")},
        {"the button Calculate distribution", click(&FrmSAED::CmdCalcDistr)},
        {"Fix center here", click(&FrmSAED::CmdFixCenter)},
        {"the eccentricity bar", paged(&FrmSAED::HScrollExcentricity)},
        {"the orientation bar", paged(&FrmSAED::HScrollalfa0)},
        {"Restore Circle", click(&FrmSAED::CmdRestoreCircle)},
        {"Determine Elliptical Distortion", menu("mnuProcessEllipticalDistortion")},
    };
  }
  // The waiting frame left by its OK (or Cancel), then the project saved.
  struct Outcome {
    std::string stores, file;
  };
  Outcome Left(const WaitingFrame& f, QPushButton* frmChart::*button, const std::string& after) {
    plat.answerUnscripted = true;
    Leave(f, button);
    plat.answerUnscripted = false;
    ExpectNothingWaitsUnseen();
    EXPECT_EQ(FrameWaitingOnTheChartRefusal(), "") << "counted as waiting after its end";
    return {Work(), Saved(after)};
  }
  void Waiting(const WaitingFrame& f, const std::string& project) {
    Open(project);
    plat.answerUnscripted = true;
    f.Open();
    plat.answerUnscripted = false;
    ASSERT_TRUE((fChart->*f.frame)->isVisibleTo(fChart)) << "the frame did not open";
  }
  // The road taken while the frame waits ends it: the work and the project saved are those of
  // the frame cancelled first, then the road taken. Where the road is not offered while the
  // frame waits, the frame waits on.
  void ExpectEndedAsItsCancel(const WaitingFrame& f, const Road& road, const std::string& project) {
    const std::string after = TempDir() + "after.qve";
    Waiting(f, project);
    if (HasFatalFailure()) return;
    plat.answerUnscripted = true;
    const bool offered = road.run();
    plat.answerUnscripted = false;
    ExpectNothingWaitsUnseen();
    if (!offered) {
      EXPECT_TRUE((fChart->*f.frame)->isVisibleTo(fChart)) << "the frame ended";
      return;
    }
    EXPECT_FALSE((fChart->*f.frame)->isVisibleTo(fChart)) << "the frame still waits";
    const Outcome then = Left(f, f.cancel, after);

    Waiting(f, project);
    if (HasFatalFailure()) return;
    plat.answerUnscripted = true;
    Leave(f, f.cancel);
    EXPECT_TRUE(road.run());
    plat.answerUnscripted = false;
    const Outcome cancelled = Left(f, f.cancel, after);
    EXPECT_EQ(StoreTextDifferences(then.stores, cancelled.stores), "");
    EXPECT_TRUE(then.file == cancelled.file) << "the project saved differs from the frame cancelled first";
  }
};

TEST_F(IntegrationsOverWaitingFrames, EveryIntegrationOfThePatternWindowIsRefusedNamingTheFrame) {
  const std::string project = TempDir() + "work.qve", after = TempDir() + "after.qve";
  RingWithAMemorySaved(project);
  if (HasFatalFailure()) return;
  const std::vector<Road> roads = PatternRoads();
  for (const WaitingFrame& f : WaitingFrames()) {
    SCOPED_TRACE(f.name);
    // The background points are ended as their Cancel by every command but a few, an
    // integration among them: they were picked on the distribution it replaces.
    if (f.frame == &frmChart::FrmBkg) {
      for (const Road& road : roads) {
        // The flat ring of the picture gives no ellipse to fit: no integration follows.
        if (road.name == std::string("Determine Elliptical Distortion")) continue;
        SCOPED_TRACE(road.name);
        ExpectEndedAsItsCancel(f, road, project);
      }
      continue;
    }
    Waiting(f, project);
    if (HasFatalFailure()) return;
    const Outcome ok = Left(f, f.ok, after);
    for (const Road& road : roads) {
      SCOPED_TRACE(road.name);
      Waiting(f, project);
      if (HasFatalFailure()) return;
      const std::string stores = Work(), ellipse = EllipseShown(), refusal = FrameWaitingOnTheChartRefusal();
      ASSERT_NE(refusal, "");
      const size_t shown = plat.messages.size();
      plat.answerUnscripted = true;
      const bool offered = road.run();
      plat.answerUnscripted = false;
      const std::vector<std::string> said(plat.messages.begin() + long(shown), plat.messages.end());
      EXPECT_EQ(said, offered ? std::vector<std::string>{refusal} : std::vector<std::string>{});
      EXPECT_TRUE((fChart->*f.frame)->isVisibleTo(fChart)) << "the frame ended";
      EXPECT_EQ(StoreTextDifferences(Work(), stores), "");
      EXPECT_EQ(EllipseShown(), ellipse) << "the ellipse's controls changed";
      ExpectNothingWaitsUnseen();
      const Outcome then = Left(f, f.ok, after);
      EXPECT_EQ(StoreTextDifferences(then.stores, ok.stores), "") << "the OK does another job";
      EXPECT_TRUE(then.file == ok.file) << "the project saved after the OK differs from the OK's alone";
    }
  }
}

// The roads that cannot be refused end every frame as its Cancel: the work and the project
// saved are those of the frame cancelled first, then the road taken.
TEST_F(IntegrationsOverWaitingFrames, TheCursorsStopAndTheRingStatisticsEndTheFrameAsItsCancel) {
  const std::string project = TempDir() + "work.qve";
  RingWithAMemorySaved(project);
  if (HasFatalFailure()) return;
  // The cursor started from the pattern window, a point on the ring taken as a mirror spot
  // (its mirror lies on the ring across the centre), the cursor stopped: it integrates about
  // the centre it refined.
  const auto cursor = [this] {
    emit MenuItem(w, "mnuProcess")->menu()->aboutToShow();
    QAction* start = Pattern("mnuCorrelationStart");
    if (!Offered(start)) return false;
    start->trigger();
    if (!fCursor) return false;
    fCursor->ChkRefineCenterWithMirrorSpot->click();
    double u = 0, v = 0;
    PictureToBox(kSide / 2.0 + kRing, kSide / 2.0, u, v);
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(u, v), w->Picture1->mapToGlobal(QPointF(u, v)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w->Picture1, &e);
    }
    fCursor->ChkRefineCenterWithMirrorSpot->click();
    EXPECT_TRUE(CursorCentreRefined);
    emit MenuItem(w, "mnuProcess")->menu()->aboutToShow();
    Pattern("mnuCorrelationStop")->trigger();
    QApplication::processEvents();
    return true;
  };
  const auto chart = [this](const char* item) {
    return [this, item] {
      QAction* a = Chart(item);
      if (!a->isEnabled() || !fChart->isEnabled()) return false;
      a->trigger();
      QApplication::processEvents();
      return true;
    };
  };
  struct Case {
    Road road;
    bool everyFrame;  // else only the frames it hides (the calibration's) and the background's
  };
  const Case cases[] = {
      {{"the cursor stopped with its centre refined", cursor}, true},
      {{"Find Maximal Values Along Each Ring", chart("mnuProcessMaxOfRing")}, false},
      {{"Calculate Gross for Points Above Average", chart("mnuProcessGrossAboveAverage")}, false},
  };
  for (const WaitingFrame& f : WaitingFrames()) {
    SCOPED_TRACE(f.name);
    for (const Case& c : cases) {
      if (!c.everyFrame && f.frame != &frmChart::FrmSelect && f.frame != &frmChart::FrmBkg) continue;
      SCOPED_TRACE(c.road.name);
      ExpectEndedAsItsCancel(f, c.road, project);
    }
  }
}

}  // namespace
}  // namespace qv::test
