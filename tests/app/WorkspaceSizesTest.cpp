// The program on screens of the sizes a user meets (1600 x 1000, 1280 x 1000, 1280 x 800,
// 1000 x 600), its frame maximised as the start leaves it: every window opens inside the
// workspace it opens in, beside the boxes it belongs to, with every button and caption whole.
//
// These tests need the screens of tests/data/screens/workspaces.json, which the test run
// "app_workspaces" gives the offscreen platform; without them they are skipped.
#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <qcustomplot.h>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "EveryWindow.h"
#include "ShellFixture.h"
#include "app/frmAbout.h"
#include "app/frmMainMD.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "chart/DistributionWindowLogic.h"
#include "state/BackgroundState.h"
#include "distribution/frmMath.h"
#include "chart/QtChartControl.h"
#include "common/NumberText.h"
#include "crystal/StructureFile.h"
#include "pattern/PatternWindowFixture.h"
#include "radial/RadialHooks.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSChart.h"
#include "refdb/RefdbWindows.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/frmHistogram.h"
#include "refdb/frmSelectXRD.h"
#include "indexing/frmMarkKikuchiLines.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmCursor.h"
#include "sample/SampleFixture.h"
#include "sample/frmRelativeOrientation.h"
#include "sample/frmSample.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/OptionsState.h"
#include "state/RadialState.h"
#include "support/LayoutCheck.h"
#include "support/MenuClick.h"

namespace qv::test {
namespace {

// The screen of the given size, or null.
QScreen* ScreenOf(QSize size) {
  for (QScreen* s : QGuiApplication::screens())
    if (s->geometry().size() == size) return s;
  return nullptr;
}

std::string NoScreen(QSize size) {
  std::ostringstream s;
  s << "no " << size.width() << " x " << size.height()
    << " screen: run with QT_QPA_PLATFORM=offscreen:configfile=tests/data/screens/workspaces.json";
  return s.str();
}

std::string Text(QRect r) {
  std::ostringstream s;
  s << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
  return s.str();
}

// The workspace's own rectangle, in which every sub-window has to lie.
QRect Room() { return fMainMD->Workspace()->viewport()->rect(); }

// Where a widget lies, in workspace coordinates.
QRect At(const QWidget* widget) {
  return QRect(widget->mapTo(fMainMD->Workspace()->viewport(), QPoint(0, 0)), widget->size());
}

// The part of `widget` the user sees without scrolling, in workspace coordinates: clipped by
// every widget that holds it up to the workspace.
QRect Shown(const QWidget* widget) {
  const QWidget* viewport = fMainMD->Workspace()->viewport();
  QRect r = At(widget);
  for (const QWidget* w = widget->parentWidget(); w && w != viewport; w = w->parentWidget()) r &= At(w);
  return r & Room();
}

// Every button of the window is shown whole without scrolling.
void ExpectButtonsShownWhole(const QtChildWindow* window) {
  for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(window) || b->objectName().isEmpty()) continue;
    EXPECT_EQ(Shown(b), At(b)) << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\" at "
                               << Text(At(b)) << ", shown " << Text(Shown(b));
  }
}

bool Scrolls(const QtChildWindow* window) {
  return window->SubWindow() && qobject_cast<QScrollArea*>(window->SubWindow()->widget());
}

class WorkspaceSizesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    for (const QSize size : Sizes())
      if (!ScreenOf(size)) GTEST_SKIP() << NoScreen(size);
  }

  static std::vector<QSize> Sizes() { return {{1600, 1000}, {1280, 800}, {1000, 600}}; }

  // Starts the program on the screen of `size`, after a session whose frame covered a
  // larger screen, and waits until the frame has its maximised size.
  void StartOn(QSize size) {
    DestroyAllWindows();
    QApplication::processEvents();
    for (const auto& [key, px] : {std::pair{"MainLeft", 0}, {"MainTop", 0}, {"MainWidth", 1600}, {"MainHeight", 1000}})
      plat.settings["Quorvane/Settings/" + std::string(key)] = std::to_string(px * 15);
    QScreen* screen = ScreenOf(size);
    fMainMD = new frmMainMD();
    fMainMD->setScreen(screen);
    StartQuietly();
    ASSERT_TRUE(QTest::qWaitFor([screen] { return fMainMD->frameGeometry() == screen->availableGeometry(); }))
        << "the frame maximised on its screen";
    QApplication::processEvents();
  }

};

// The about box at the start: inside the workspace of the screen the program starts on,
// however large the frame of the session before was, with its buttons in view.
// It is no wider than the workspace (it does not scroll across), its texts whole, also with a
// wide font in the place of Arial.
TEST_F(WorkspaceSizesTest, TheAboutBoxOpensInsideTheWorkspaceWithItsButtonsInView) {
  const auto check = [this](QSize size) {
    StartOn(size);
    ASSERT_NE(fAbout, nullptr);
    ASSERT_TRUE(fAbout->IsShown());
    const QMdiSubWindow* sub = fAbout->SubWindow();
    EXPECT_TRUE(Room().contains(sub->geometry())) << Text(sub->geometry()) << " in " << Text(Room());
    ExpectButtonsShownWhole(fAbout);
    const auto* scroll = qobject_cast<const QScrollArea*>(sub->widget());
    EXPECT_FALSE(scroll && scroll->horizontalScrollBar()->isVisible()) << "scrolls across in " << Text(Room());
    const auto faults = LayoutFaults(fAbout);
    EXPECT_TRUE(faults.empty()) << FaultText(faults);
    // Where the room allows it, the box is whole and in the workspace's middle.
    if (!Scrolls(fAbout)) {
      EXPECT_LE(std::abs(sub->geometry().center().x() - Room().center().x()), 1);
      EXPECT_LE(std::abs(sub->geometry().center().y() - Room().center().y()), 1);
    }
    // OK closes it and the pattern window takes its place.
    QTest::mouseClick(fAbout->cmdOK, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(fAbout, nullptr);
  };
  for (const QSize size : Sizes()) {
    SCOPED_TRACE(Text(QRect(QPoint(), size)));
    check(size);
  }
  const int id = QFontDatabase::addApplicationFont(QString(std::getenv("QV_TEST_DATA")) + "/fonts/QvWideTest.ttf");
  ASSERT_GE(id, 0) << "the wide test font";
  QFont::insertSubstitution("Arial", QFontDatabase::applicationFontFamilies(id).front());
  SCOPED_TRACE("the wide font for Arial");
  check({1000, 600});
  QFont::removeSubstitutions("Arial");
  QFontDatabase::removeApplicationFont(id);
}

// The workspace can shrink after the start has placed the about box in it: a window manager
// may add the frame's title bar only once the maximised frame is shown. The box is brought
// back inside, whole with its buttons in view where the room holds it, else scrolling.
TEST_F(WorkspaceSizesTest, TheAboutBoxStaysInsideWhenTheWorkspaceShrinksAfterTheStart) {
  const QSize size(1000, 600);
  StartOn(size);
  ASSERT_NE(fAbout, nullptr);
  const QRect avail = ScreenOf(size)->availableGeometry();
  for (const int taken : {30, 200}) {
    SCOPED_TRACE(taken);
    const QRect lower = avail.adjusted(0, taken, 0, 0);
    fMainMD->setWindowState(Qt::WindowNoState);
    fMainMD->setGeometry(lower);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fMainMD->geometry() == lower; }));
    QApplication::processEvents();
    const QMdiSubWindow* sub = fAbout->SubWindow();
    EXPECT_TRUE(Room().contains(sub->geometry())) << Text(sub->geometry()) << " in " << Text(Room());
    // Whole where the room still holds it; else it scrolls, its bar reaching the buttons.
    if (const auto* area = qobject_cast<const QScrollArea*>(sub->widget()))
      EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    else
      ExpectButtonsShownWhole(fAbout);
  }
}

// Every window, opened as the program opens it, is large enough for its controls where the
// workspace has the room, and scrolls only the way the workspace lacks it.
TEST_F(WorkspaceSizesTest, EveryWindowOpensLargeEnoughForItsControls) {
  for (const QSize size : Sizes()) {
    SCOPED_TRACE(Text(QRect(QPoint(), size)));
    StartOn(size);
    std::vector<std::unique_ptr<QDialog>> dialogs;
    for (const OpenableWindow& window : EveryWindow(dialogs)) {
      QWidget* w = window.open();
      ASSERT_NE(w, nullptr) << window.name;
      QApplication::processEvents();
      const auto faults = WindowSizeFaults(w);
      EXPECT_TRUE(faults.empty()) << window.name << ":" << FaultText(faults);
    }
    dialogs.clear();
  }
}

// The program's windows in the frame maximised on a screen of each size, the pattern window
// shown as the start leaves it.
class WorkspaceSizesOfWindows : public PatternWindowTest, public ::testing::WithParamInterface<QSize> {
 protected:
  void SetUp() override {
    screen_ = ScreenOf(GetParam());
    if (!screen_) GTEST_SKIP() << NoScreen(GetParam());
    PatternWindowTest::SetUp();
    SAEDScreenSize = [] { return GetParam(); };
    frame_ = new frmMainMD();
    fMainMD = frame_;
    frame_->setScreen(screen_);
    frame_->ShowFrame();
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame_->frameGeometry() == screen_->availableGeometry(); }))
        << "the frame maximised on its screen";
    // The windows as the shell makes them at the start, in the frame.
    InstallWindowServices();
    InstallDocumentWindows();
    DValuesHintShownFlag = true;
    InitForms();
    ResetChartMenusToEmpryProject();
    w->ShowWindow();
    QApplication::processEvents();
  }
  void ResetHooks() override {
    RadialHooks = {};
    CalcQHook = nullptr;
    SetDocumentWindows(nullptr);
    ChartView = nullptr;
    DValuesHintShownFlag = false;
    QiQCurve = DistributionCurve{};
    for (long i = 1; i <= kDSMemories; ++i) DSMemoryUsed(i) = false;
    fMainMD = nullptr;
  }
  // The ring pattern opened and integrated: the chart shows its distribution.
  void OpenAndIntegrate() {
    plat.AnswerFile(WriteRingBmp(), 1, "Open");
    // The pattern window, laid out for the opened pattern, finds a small screen.
    if (GetParam().width() < 1024 && GetParam().height() < 768)
      plat.AnswerMsgBox(MsgResult::OK, "Unexpectedly low resolution");
    MenuItem(w, "mnuFileOpen")->trigger();
    ASSERT_TRUE(CurrentPictureInfo.BmpVersionReadyFlag);
    CalibrateAndIntegrate();
    ASSERT_NE(fChart, nullptr);
    QApplication::processEvents();
  }

  QScreen* screen_ = nullptr;
  frmMainMD* frame_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Screens, WorkspaceSizesOfWindows,
                         ::testing::Values(QSize(1600, 1000), QSize(1280, 1000), QSize(1280, 800), QSize(1000, 600)),
                         [](const auto& info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

// The relative-orientation window, opened with the sample window, stands beside the
// orientation boxes it belongs to, not over them, and stays so when a calculation brings
// it in front.
TEST_P(WorkspaceSizesOfWindows, TheRelativeOrientationLeavesTheOrientationBoxesInView) {
  plat.AnswerInput("Bicrystal", "Give name for the complex structure !");
  MenuItem(w, "mnuStructureSample")->trigger();
  QApplication::processEvents();
  frmSample* sample = LoadedInstance<frmSample>();
  frmRelativeOrientation* relative = LoadedInstance<frmRelativeOrientation>();
  ASSERT_NE(sample, nullptr);
  ASSERT_NE(relative, nullptr);
  ASSERT_TRUE(relative->IsShown());
  const QWidget* boxes = sample->TxtEulerToDescartes[0]->parentWidget();
  const auto expectClear = [&](const char* when) {
    const QRect r = relative->SubWindow()->geometry();
    EXPECT_TRUE(Room().contains(r)) << when << ": " << Text(r) << " in " << Text(Room());
    EXPECT_FALSE(r.intersects(Shown(boxes)))
        << when << ": relative orientation at " << Text(r) << ", the boxes shown at " << Text(Shown(boxes));
  };
  expectClear("opened with the sample window");
  EXPECT_EQ(sample->SubWindow()->pos(), QPoint(0, 0)) << "at the workspace's top left corner";

  // A layer added and oriented by Euler angles: the window, refreshed, comes in front where
  // it stands.
  Drive_structure.clear();
  Path_structure = TempDir();
  CrystalStructure cu = CubicStructure(4, "Cu");
  WriteStructureFile(Path_structure + "Cu.str", cu);
  plat.AnswerFile(Path_structure + "Cu.str", 1, "Open");
  sample->CmdAddLayer->click();
  sample->LstLayersAndInterfaces->setCurrentRow(0);
  emit sample->LstLayersAndInterfaces->itemClicked(sample->LstLayersAndInterfaces->item(0));
  for (int k = 0; k < 3; ++k) sample->TxtEulerToDescartes[k]->setText(Q(NumText(10.0 * (k + 1))));
  sample->CmdCalculateOrientation->click();
  QApplication::processEvents();
  EXPECT_EQ(relative->Txtv1Native[0]->text(), "1");
  EXPECT_EQ(fMainMD->Workspace()->subWindowList(QMdiArea::StackingOrder).last(), relative->SubWindow());
  expectClear("after the orientation");
}

// The Kikuchi-line window opened from the pattern window: whole, its second row of tolerance
// boxes too; beside the pattern window where the workspace has the room, else over as little
// of the picture as it can; its menus all on the frame's menu bar.
TEST_P(WorkspaceSizesOfWindows, TheKikuchiWindowOpensWholeBesideThePicture) {
  OpenAndIntegrate();
  MenuItem(w, "mnuKikuchi")->trigger();
  QApplication::processEvents();
  frmMarkKikuchiLines* k = LoadedInstance<frmMarkKikuchiLines>();
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(k->IsShown());
  const QRect r = k->SubWindow()->geometry();
  EXPECT_TRUE(Room().contains(r)) << Text(r) << " in " << Text(Room());
  const auto faults = WindowSizeFaults(k);
  EXPECT_TRUE(faults.empty()) << FaultText(faults);
  EXPECT_EQ(Shown(k->TxtZoneAngleTolerance), At(k->TxtZoneAngleTolerance));
  const QRect pattern = w->SubWindow()->geometry(), picture = Shown(w->Picture1);
  if (pattern.right() + r.width() < Room().width()) {
    EXPECT_FALSE(r.intersects(pattern)) << Text(r) << " over the pattern window at " << Text(pattern);
  }
  const QRect covered = r & picture;
  EXPECT_LE(4 * covered.width() * covered.height(), picture.width() * picture.height())
      << Text(r) << " over the picture at " << Text(picture);
  // In front, its menus on the frame's bar, none of them beyond its end.
  QMenuBar* bar = fMainMD->menuBar();
  int shown = 0;
  for (QAction* a : k->Menus()->actions()) {
    if (!a->isVisible()) continue;
    ++shown;
    EXPECT_TRUE(bar->actions().contains(a)) << a->text().toStdString();
    EXPECT_TRUE(bar->rect().contains(bar->actionGeometry(a))) << a->text().toStdString();
  }
  EXPECT_GE(shown, 3);
}

// The Cursor window, which reads out the pattern's picture, opens where the picture stays in
// view: beside the pattern window where the workspace has the room, else over as little of the
// picture as it can (at most a quarter), started from the pattern window or from the chart,
// with the Kikuchi window beside the pattern window too; once shown it stays where it stands.
TEST_P(WorkspaceSizesOfWindows, TheCursorWindowOpensWhereThePictureStaysInView) {
  OpenAndIntegrate();
  MenuItem(w, "mnuKikuchi")->trigger();
  for (QtChildWindow* start : std::initializer_list<QtChildWindow*>{w, fChart}) {
    SCOPED_TRACE(start == w ? "started from the pattern window" : "started from the chart");
    start->BringToFront();
    QApplication::processEvents();
    ASSERT_TRUE(ClickMenu(frame_->menuBar(), "mnuProcess", "mnuCorrelationStart"));
    QApplication::processEvents();
    ASSERT_NE(fCursor, nullptr);
    ASSERT_TRUE(fCursor->IsShown());
    const QRect r = fCursor->SubWindow()->geometry();
    EXPECT_TRUE(Room().contains(r)) << Text(r) << " in " << Text(Room());
    const QRect pattern = w->SubWindow()->geometry(), picture = Shown(w->Picture1);
    if (pattern.right() + r.width() < Room().width()) {
      EXPECT_FALSE(r.intersects(pattern)) << Text(r) << " over the pattern window at " << Text(pattern);
    }
    const QRect covered = r & picture;
    EXPECT_LE(4 * covered.width() * covered.height(), picture.width() * picture.height())
        << Text(r) << " over the picture at " << Text(picture);
    // Moved by the user, it stays there when the pattern window comes forward.
    const QPoint moved = r.topLeft() + QPoint(r.right() + 5 < Room().width() ? 5 : -5,
                                              r.bottom() + 5 < Room().height() ? 5 : -5);
    fCursor->SubWindow()->move(moved);
    w->BringToFront();
    QApplication::processEvents();
    EXPECT_EQ(fCursor->SubWindow()->pos(), moved);
    start->BringToFront();
    ASSERT_TRUE(ClickMenu(frame_->menuBar(), "mnuProcess", "mnuCorrelationStop"));
    QApplication::processEvents();
    ASSERT_FALSE(CorrelationModeActive);
  }
}

// The frames of the background points and of the transmission window stand beside the chart,
// not over the curve where the points are picked: a double-click on a point in the last tenth
// of the curve picks it; the chart's buttons stay in view beside the frame, none over another;
// once the frame closes the chart takes its whole width back.
TEST_P(WorkspaceSizesOfWindows, ThePickFramesStandBesideTheChart) {
  OpenAndIntegrate();
  fChart->BringToFront();
  QApplication::processEvents();
  const QRect whole = fChart->ChartRadInt->geometry();
  QPushButton* const buttons[] = {fChart->CmdLeft, fChart->CmdHStretch, fChart->CmdHCompress, fChart->CmdRight,
                                  fChart->CmdShowAll, fChart->CmdUp, fChart->CmdVStretch, fChart->CmdVCompress,
                                  fChart->CmdDown};
  const auto expectBeside = [&](const QWidget* frame) {
    QApplication::processEvents();
    ASSERT_TRUE(frame->isVisible());
    const QRect f = frame->geometry(), chart = fChart->ChartRadInt->geometry();
    EXPECT_TRUE(fChart->rect().contains(f)) << Text(f) << " in the window " << Text(fChart->rect());
    EXPECT_FALSE(f.intersects(chart)) << "frame at " << Text(f) << ", the chart at " << Text(chart);
    EXPECT_GE(2 * chart.width(), whole.width()) << "the chart at " << Text(chart);
    for (const QPushButton* b : buttons) {
      EXPECT_FALSE(b->geometry().intersects(f)) << b->objectName().toStdString() << " at " << Text(b->geometry());
      EXPECT_TRUE(fChart->rect().contains(b->geometry())) << b->objectName().toStdString();
      for (const QPushButton* other : buttons) {
        if (other != b) {
          EXPECT_FALSE(b->geometry().intersects(other->geometry())) << b->objectName().toStdString();
        }
      }
    }
  };
  // A real double-click on the point of "Gross" at 90 % of its channels.
  const auto doubleClickNearTheEnd = [] {
    QtChartControl* chart = fChart->Chart();
    PickModeView& view = *fChart;
    for (int s = 1; s <= chart->SeriesCount(); s += 2)
      if (view.CurveName(static_cast<int16_t>(s)) == "Gross") {
        const long row = Rdim * 9 / 10;
        QCustomPlot* plot = chart->Plot();
        const QPoint at(qRound(plot->xAxis->coordToPixel(chart->Data(row, s))),
                        qRound(plot->yAxis->coordToPixel(chart->Data(row, s + 1))));
        QTest::mouseDClick(plot, Qt::LeftButton, {}, at);
        return;
      }
    ADD_FAILURE() << "no curve Gross";
  };

  fChart->MenuEntry("mnuProcessBackground")->trigger();
  {
    SCOPED_TRACE("background points");
    expectBeside(fChart->FrmBkg);
    // A double-click off the curve (in the plot's empty upper right corner) takes no point
    // and says so.
    QCustomPlot* plot = fChart->Chart()->Plot();
    QTest::mouseDClick(plot, Qt::LeftButton, {}, plot->axisRect()->rect().topRight() + QPoint(-8, 8));
    EXPECT_EQ(NBKGPoints, 0);
    EXPECT_EQ(plat.statusText, "The double-click was not on a point of a curve: no background point was taken. "
                               "Double-click on a point of 'Gross', the curve the background is fitted to.");
    doubleClickNearTheEnd();
    EXPECT_EQ(NBKGPoints, 1);
    EXPECT_EQ(fChart->LstBKGX->count(), 1);
  }
  fChart->CmdCancelBkg->click();
  QApplication::processEvents();
  EXPECT_EQ(fChart->ChartRadInt->geometry(), whole);

  fChart->MenuEntry("mnuMath")->trigger();
  ASSERT_NE(fMath, nullptr);
  fMath->OptApplyWindow->click();
  fMath->LstDist1->setCurrentRow(0);
  fMath->LstResult->setCurrentRow(fMath->LstResult->count() - 1);
  WindowLeftChannel = WindowRightChannel = 0;
  fMath->CmdApplyMath->click();
  {
    SCOPED_TRACE("transmission window");
    expectBeside(fChart->FrmDecayWindow);
    doubleClickNearTheEnd();
    EXPECT_EQ(WindowLeftChannel, Rdim * 9 / 10);
  }
  fChart->CmdCancelDecay->click();
  QApplication::processEvents();
  EXPECT_EQ(fChart->ChartRadInt->geometry(), whole);
}

// The distribution window's buttons, the vertical ones beside the chart too, show their
// captions whole and in view, none covering another (where the window is too small for
// their full length they end where the next one begins).
TEST_P(WorkspaceSizesOfWindows, EveryButtonOfTheDistributionWindowShowsWhole) {
  OpenAndIntegrate();
  const QMdiSubWindow* sub = fChart->SubWindow();
  EXPECT_TRUE(Room().contains(sub->geometry())) << Text(sub->geometry()) << " in " << Text(Room());
  ExpectButtonsShownWhole(fChart);
  EXPECT_EQ(sub->pos(), QPoint(0, 0)) << "at the workspace's top left corner";
  const auto faults = LayoutFaults(fChart);
  EXPECT_TRUE(faults.empty()) << FaultText(faults);
}

// The pattern window at the size a loaded picture gives it: its control panel, lower than
// the window, scrolls with a bar beside it that covers nothing, and stands beside the picture
// (the workspace has the room for both), at either end of the bar.
TEST_P(WorkspaceSizesOfWindows, ThePatternWindowShowsItsPanelBesideThePicture) {
  OpenAndIntegrate();
  w->BringToFront();
  QApplication::processEvents();
  EXPECT_TRUE(Room().contains(w->SubWindow()->geometry())) << Text(w->SubWindow()->geometry()) << " in " << Text(Room());
  auto* bar = w->findChild<QScrollBar*>("VScrollPanel");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->isVisible(), w->FrPic->height() > w->height());
  for (const int end : {0, bar->maximum(), 0}) {
    SCOPED_TRACE(end);
    bar->setValue(end);
    QApplication::processEvents();
    EXPECT_GT(w->FrPic->x(), w->Picture1->geometry().right()) << "the panel at " << Text(w->FrPic->geometry())
                                                              << ", the picture at " << Text(w->Picture1->geometry());
    EXPECT_LE(w->FrPic->geometry().right(), (bar->isVisible() ? bar->x() : w->width()) - 1);
    // Every fault but the panel's reaching beyond the window, which its bar scrolls through.
    auto faults = LayoutFaults(w);
    std::erase_if(faults, [](const std::string& f) { return f.starts_with("FrmSAED/FrPic: lies at"); });
    EXPECT_TRUE(faults.empty()) << FaultText(faults);
  }
}

// So do the buttons of the grey-level histogram opened from the pattern window's Edit menu.
TEST_P(WorkspaceSizesOfWindows, EveryButtonOfTheHistogramWindowShowsWhole) {
  OpenAndIntegrate();
  MenuItem(w, "mnuEditHistogram")->trigger();
  QApplication::processEvents();
  frmHistogram* histogram = LoadedInstance<frmHistogram>();
  ASSERT_NE(histogram, nullptr);
  ASSERT_TRUE(histogram->IsShown());
  EXPECT_TRUE(Room().contains(histogram->SubWindow()->geometry()))
      << Text(histogram->SubWindow()->geometry()) << " in " << Text(Room());
  ExpectButtonsShownWhole(histogram);
  EXPECT_EQ(histogram->SubWindow()->pos(), QPoint(0, 0)) << "at the workspace's top left corner";
  const auto faults = LayoutFaults(histogram);
  EXPECT_TRUE(faults.empty()) << FaultText(faults);
}

// And those of the direct-space chart that G(r) opens; where the workspace is too low for
// its column of buttons beside the chart (1000 x 600 at some fonts) the window scrolls as a
// whole, and only then.
TEST_P(WorkspaceSizesOfWindows, EveryButtonOfTheDirectSpaceWindowShowsWhole) {
  OpenAndIntegrate();
  for (long i = 1; i <= Rdim; ++i) QiQCurve.Values(i) = std::sin(QAxis(i) * 0.3);
  QiQCurve.Present = true;
  fChart->RefreshChartMenus();
  fChart->MenuEntry("mnuProcessGr")->trigger();
  QApplication::processEvents();
  ASSERT_NE(fDSChart, nullptr);
  ASSERT_TRUE(fDSChart->IsShown());
  EXPECT_TRUE(Room().contains(fDSChart->SubWindow()->geometry()))
      << Text(fDSChart->SubWindow()->geometry()) << " in " << Text(Room());
  if (GetParam().height() > 600) {
    EXPECT_FALSE(Scrolls(fDSChart));
  }
  if (!Scrolls(fDSChart)) ExpectButtonsShownWhole(fDSChart);
  const auto cut = WindowSizeFaults(fDSChart);
  EXPECT_TRUE(cut.empty()) << FaultText(cut);
  const auto faults = LayoutFaults(fDSChart);
  EXPECT_TRUE(faults.empty()) << FaultText(faults);
}

// The direct-space window through the analysis: the linear-start frame over the chart where it
// hides neither the chart's title nor the memory boxes nor the legend; four curves each in a
// colour of its own, their legends whole side by side or one under the other.
TEST_P(WorkspaceSizesOfWindows, TheDirectSpaceWindowShowsItsTitleFrameAndLegendsApart) {
  OpenAndIntegrate();
  for (long i = 1; i <= Rdim; ++i) QiQCurve.Values(i) = std::sin(QAxis(i) * 0.3) * std::exp(-QAxis(i) * 0.02);
  QiQCurve.Present = true;
  fChart->RefreshChartMenus();
  fChart->MenuEntry("mnuProcessGr")->trigger();
  QApplication::processEvents();
  ASSERT_NE(fDSChart, nullptr);
  frmDSChart* ds = fDSChart;
  MenuItem(ds, "mnuRoNull")->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(ds->FrmRoNull->isVisible());
  QCustomPlot* plot = ds->DSChart->findChild<QCustomPlot*>();
  ASSERT_NE(plot, nullptr);
  plot->replot();  // as it is drawn
  const auto inWindow = [ds](const QWidget* w, QRect r) { return r.translated(w->mapTo(ds, QPoint(0, 0))); };
  const QRect frame = ds->FrmRoNull->geometry(), plotArea = inWindow(plot, plot->axisRect()->rect());
  EXPECT_TRUE(plotArea.contains(frame)) << "frame at " << Text(frame) << ", the plot at " << Text(plotArea);
  for (QCPLayoutElement* e : plot->plotLayout()->elements(false)) {
    if (auto* title = qobject_cast<QCPTextElement*>(e); title && title->visible()) {
      EXPECT_FALSE(frame.intersects(inWindow(plot, title->outerRect()))) << "over the title at " << Text(frame);
    }
  }
  EXPECT_FALSE(frame.intersects(ds->FrmDSShow->geometry())) << Text(frame);
  ds->CmdOKRoNull->click();
  MenuItem(ds, "mnuRDFg")->trigger();
  MenuItem(ds, "mnuRDF")->trigger();
  plat.messages.clear();
  QApplication::processEvents();
  ASSERT_EQ(ds->DSChart->ColumnCount(), 8);
  std::vector<ChartRgb> colours;
  for (int s = 1; s <= 7; s += 2) {
    const ChartRgb c = ds->DSChart->Series(s).PenColor;
    for (const ChartRgb& other : colours) EXPECT_FALSE(c == other) << "series " << s;
    colours.push_back(c);
  }
  plot->replot();
  std::vector<QCPAbstractLegendItem*> entries;
  for (int i = 0; i < plot->legend->itemCount(); ++i)
    if (QCPAbstractLegendItem* item = plot->legend->item(i)) entries.push_back(item);
  ASSERT_EQ(entries.size(), 4u);
  for (size_t i = 0; i < entries.size(); ++i) {
    const QRect r = entries[i]->outerRect();
    EXPECT_TRUE(plot->rect().contains(r)) << i << ": " << Text(r);
    EXPECT_GE(r.width(), entries[i]->minimumOuterSizeHint().width()) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(r.intersects(entries[j]->outerRect())) << i << " and " << j;
  }
}

// The reference search window opened from the chart's marker menu holds its whole content
// without scroll bars where the workspace has the room (a 1000 pixels high screen), and stays
// inside a smaller one with its buttons in reach.
TEST_P(WorkspaceSizesOfWindows, TheReferenceSearchWindowFitsItsContent) {
  Drive_Pdf.clear();
  Path_Pdf = TempDir();
  std::ofstream(Path_Pdf + "Pdf2.dat", std::ios::binary) << "";
  OpenAndIntegrate();
  bool seen = false;
  QTimer::singleShot(0, [&] {
    ASSERT_NE(fSelectXRD, nullptr);
    QApplication::processEvents();
    frmSelectXRD* x = fSelectXRD;
    seen = x->IsShown();
    const QMdiSubWindow* sub = x->SubWindow();
    EXPECT_TRUE(Room().contains(sub->geometry())) << Text(sub->geometry()) << " in " << Text(Room());
    if (GetParam().height() >= 1000) {
      EXPECT_FALSE(Scrolls(x)) << "window " << x->width() << "x" << x->height() << " in " << Text(sub->geometry());
      ExpectButtonsShownWhole(x);
    } else if (auto* scroll = qobject_cast<QScrollArea*>(sub->widget())) {
      // Too low for the workspace, wide enough: it scrolls up and down only.
      EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
      EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible())
          << "window " << x->width() << "x" << x->height() << " in " << Text(sub->geometry());
    } else {
      ADD_FAILURE() << "a window higher than the workspace that does not scroll: " << Text(sub->geometry());
    }
    const auto faults = LayoutFaults(x);
    EXPECT_TRUE(faults.empty()) << FaultText(faults);
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  EXPECT_TRUE(seen);

  // Opened again with a wider and taller font for the program, the window grows with it and
  // shows its text whole.
  const char* data = std::getenv("QV_TEST_DATA");
  const int id = QFontDatabase::addApplicationFont(QString(data) + "/fonts/QvWideTest.ttf");
  ASSERT_GE(id, 0) << "the wide test font";
  ASSERT_TRUE(UnloadInstance<frmSelectXRD>());
  const QFont program = QApplication::font();
  QApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(id).front(), program.pointSize()));
  QApplication::processEvents();  // the frame laid out again for the font
  seen = false;
  QTimer::singleShot(0, [&] {
    ASSERT_NE(fSelectXRD, nullptr);
    QApplication::processEvents();
    frmSelectXRD* x = fSelectXRD;
    seen = x->IsShown();
    const auto faults = LayoutFaults(x);
    EXPECT_TRUE(faults.empty()) << FaultText(faults);
    x->CmdQuitXRD->click();
  });
  MenuItem(fChart, "mnuMarkerAddPdf")->trigger();
  EXPECT_TRUE(seen);
  QApplication::setFont(program);
  QFontDatabase::removeApplicationFont(id);
}

}  // namespace
}  // namespace qv::test
