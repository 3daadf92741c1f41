// Every window of the program as it opens at the platform's default font (the one the
// program runs with, a font of the tests: support/TestFonts.h), with other fonts in the
// place of the family the windows name, and on machines whose only font is one of the
// tests' fonts: no caption is clipped, no visible control lies outside the control that
// holds it, no two controls with text cover each other.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMdiArea>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdlib>
#include <functional>
#include <memory>

#include "EveryWindow.h"
#include "ShellFixture.h"
#include "app/QtWindowList.h"
#include <QMenu>
#include <QRegularExpression>
#include <QMdiSubWindow>
#include "app/QtClassicStyle.h"
#include "app/frmAbout.h"
#include "app/frmMainMD.h"
#include "chart/ChartWindows.h"
#include "chart/frmAxis.h"
#include "chart/frmChart.h"
#include "chart/frmGraph.h"
#include "chart/frmHistAxis.h"
#include "chart/frmTitleChange.h"
#include "chart/frmShow.h"
#include "crystal/frmStructureDef.h"
#include "crystal/frmTransformation.h"
#include "distribution/frmDSAxis.h"
#include "phases/frmFilter.h"
#include "distribution/frmDSChart.h"
#include "distribution/frmDSGraph.h"
#include "distribution/frmMath.h"
#include "imagefiles/frmLUT.h"
#include "imagefiles/frmRawReader.h"
#include "imagefiles/frmRealRawReader.h"
#include "indexing/IndexingWindows.h"
#include "indexing/frmCrystCalc.h"
#include "indexing/frmSelectSolution.h"
#include "indexing/frmManageSet.h"
#include "indexing/frmMarkKikuchiLines.h"
#include "options/frmOptions.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmCursor.h"
#include "pattern/frmHistogram.h"
#include "pattern/frmSampleInfo.h"
#include "phases/FrmSpecifyTexture.h"
#include "refdb/frmIndexFilesManagement.h"
#include "refdb/frmSelectXRD.h"
#include "sample/frmRelativeOrientation.h"
#include "sample/frmSample.h"
#include "support/LayoutCheck.h"
#include "support/TestFonts.h"

namespace qv::test {
namespace {

class WindowLayoutTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Start();
  }
  void Start() {
    StartQuietly();
    // The frame as a maximised frame on a 1280 x 1024 screen holds it.
    fMainMD->showNormal();
    fMainMD->setGeometry(0, 0, 1280, 1024);
    QApplication::processEvents();
  }

  // Opens every window and checks its layout; in a small frame, that it opens inside the
  // workspace with its buttons in reach.
  void CheckEveryWindow(bool smallFrame = false) {
    for (const OpenableWindow& window : EveryWindow(dialogs_)) {
      QWidget* w = window.open();
      ASSERT_NE(w, nullptr) << window.name;
      QApplication::processEvents();
      // Named in the frame by its caption, also when it scrolls as a whole in a small one.
      if (auto* child = qobject_cast<QtChildWindow*>(w)) {
        EXPECT_FALSE(child->windowTitle().trimmed().isEmpty()) << window.name;
        EXPECT_NE(child->windowTitle(), "Form1") << window.name;
        ASSERT_NE(child->SubWindow(), nullptr) << window.name;
        EXPECT_EQ(child->SubWindow()->windowTitle(), child->windowTitle()) << window.name;
      }
      if (!smallFrame) {
        const auto faults = LayoutFaults(w);
        EXPECT_TRUE(faults.empty()) << window.name << ":" << FaultText(faults);
      } else if (auto* child = qobject_cast<QtChildWindow*>(w)) {
        ExpectInsideTheWorkspace(window.name, child);
      }
      const auto cut = WindowSizeFaults(w);
      EXPECT_TRUE(cut.empty()) << window.name << ":" << FaultText(cut);
    }
    // The Window menus list every open window by its caption, never by a bare number.
    QMenu* list = MenuItem(TheInstance<FrmSAED>(), "mnuWindow")->menu();
    FillWindowList(list);
    int listed = 0;
    for (QAction* a : list->actions()) {
      if (!a->property("WindowList").toBool() || a->isSeparator()) continue;
      ++listed;
      QString caption = a->text();
      caption.remove(QRegularExpression("^&\\d+ "));
      EXPECT_FALSE(caption.trimmed().isEmpty()) << a->text().toStdString();
    }
    EXPECT_GE(listed, 20);
  }
  // A child window of the frame opens inside the room its workspace shows, and its buttons
  // show in it or, when the window scrolls as a whole, lie in the part the bars reach. (The
  // pattern window's panel scrolls with bars of its own: PatternWindowLayoutTest.)
  static void ExpectInsideTheWorkspace(const char* name, QtChildWindow* child) {
    QMdiSubWindow* sub = child->SubWindow();
    ASSERT_NE(sub, nullptr) << name;
    const QRect room = fMainMD->Workspace()->viewport()->rect(), g = sub->geometry();
    EXPECT_TRUE(room.contains(g)) << name << ": " << g.x() << "," << g.y() << " " << g.width() << "x" << g.height()
                                  << " in " << room.width() << "x" << room.height();
    auto* scroll = qobject_cast<QScrollArea*>(sub->widget());
    const QRect shown = scroll ? child->rect() : QRect(child->mapTo(sub, QPoint(0, 0)), child->size()).intersected(sub->contentsRect()).translated(-child->mapTo(sub, QPoint(0, 0)));
    if (scroll) {
      EXPECT_GE(scroll->horizontalScrollBar()->maximum(), child->width() - scroll->viewport()->width()) << name;
      EXPECT_GE(scroll->verticalScrollBar()->maximum(), child->height() - scroll->viewport()->height()) << name;
    }
    auto* pattern = qobject_cast<FrmSAED*>(child);
    for (QAbstractButton* b : child->findChildren<QAbstractButton*>()) {
      if (!b->isVisibleTo(child) || (pattern && pattern->FrPic->isAncestorOf(b))) continue;
      const QRect at(b->mapTo(child, QPoint(0, 0)), b->size());
      EXPECT_TRUE(shown.contains(at)) << name << "/" << b->objectName().toStdString() << " at " << at.x() << ","
                                      << at.y() << " " << at.width() << "x" << at.height() << " shown "
                                      << shown.width() << "x" << shown.height();
    }
  }

  std::vector<std::unique_ptr<QDialog>> dialogs_;
};

TEST_F(WindowLayoutTest, EveryWindowShowsEveryCaptionWhole) {
  ASSERT_NE(dynamic_cast<QtClassicStyle*>(QApplication::style()), nullptr) << "the program's own style";
  CheckEveryWindow();
  EXPECT_TRUE(plat.messages.empty());
}

// In the frame of an 800 x 600 screen every window opens inside the workspace.
TEST_F(WindowLayoutTest, EveryWindowOpensInsideTheWorkspaceOfASmallFrame) {
  fMainMD->setGeometry(0, 0, 800, 600);
  QApplication::processEvents();
  CheckEveryWindow(true);
  EXPECT_TRUE(plat.messages.empty());
}

// The system puts another font for a family that the program names and is not installed
// (Arial): every caption still shows whole. Each font of the tests takes its place in turn:
// DejaVu Sans, Nimbus Sans (Arial's metric stand-in, taller, with a gap between lines),
// Lato, URW Gothic, and the wide test font, wider and taller than those. The program's own
// font is the platform's default, which fontconfig resolves to whatever the machine has:
// a real font that stands for Arial stands for it too, and beside the wide font (which
// stands only for a named family, its boxes no machine's text) the program's font is
// DejaVu Sans, so that each run measures the fonts it names whatever fonts the tests run
// with (QV_TEST_FONTS=system among them).
TEST_F(WindowLayoutTest, EveryCaptionFitsWhateverFontStandsForArial) {
  const QFont program = QApplication::font();
  struct Restore {
    QFont font;
    ~Restore() {
      QApplication::setFont(font);
      QFont::removeSubstitutions("Arial");
    }
  } restore{program};
  std::vector<QString> standIns;
  for (const TestFontSet& set : CommittedFontSets()) {
    const QString family = LoadFontSet(set);
    ASSERT_FALSE(family.isEmpty()) << set.name;
    standIns.push_back(family);
  }
  // The wide font is the widest and the tallest of them.
  const QString sample = "Show the selected Partial Model";
  const QFontMetrics wide(QFont(standIns.back(), 12));
  for (size_t i = 0; i + 1 < standIns.size(); ++i) {
    const QFontMetrics fm(QFont(standIns[i], 12));
    EXPECT_GT(wide.horizontalAdvance(sample), fm.horizontalAdvance(sample)) << standIns[i].toStdString();
    EXPECT_GE(wide.height(), fm.height()) << standIns[i].toStdString();
  }

  for (const QString& family : standIns) {
    SCOPED_TRACE(family.toStdString());
    // The program starts with the stand-in in place, as on such a system.
    dialogs_.clear();
    DestroyAllWindows();
    QFont::insertSubstitution("Arial", family);
    QFont font = program;
    font.setFamily(family == standIns.back() ? standIns.front() : family);
    QApplication::setFont(font);
    EXPECT_TRUE(QFontInfo(QFont("Arial", 12)).family().startsWith(family));
    EXPECT_TRUE(QFontInfo(QApplication::font()).family().startsWith(font.family()));
    Start();
    CheckEveryWindow();
    QFont::removeSubstitutions("Arial");
  }
  dialogs_.clear();
  DestroyAllWindows();
  EXPECT_TRUE(plat.messages.empty());
}

// On a machine whose only font is one of the tests' fonts, the program's own font and every
// family a window names are that font: every window shows its captions whole and keeps its
// panels inside their pages, in a large frame, and opens inside the workspace of a small one.
class WindowFontSetTest : public WindowLayoutTest, public ::testing::WithParamInterface<size_t> {
 protected:
  void TearDown() override {
    dialogs_.clear();
    DestroyAllWindows();
    QApplication::setFont(program_);
    for (const char* named : kNamed) QFont::removeSubstitutions(named);
    WindowLayoutTest::TearDown();
  }
  static constexpr const char* kNamed[] = {"Arial", "Courier New"};
  QFont program_ = QApplication::font();
};

TEST_P(WindowFontSetTest, EveryWindowFitsTheOnlyFontOfTheMachine) {
  const TestFontSet& set = CommittedFontSets()[GetParam()];
  const QString family = LoadFontSet(set);
  ASSERT_FALSE(family.isEmpty()) << set.name;
  dialogs_.clear();
  DestroyAllWindows();
  QFont font = program_;
  font.setFamily(family);
  QApplication::setFont(font);
  for (const char* named : kNamed) QFont::insertSubstitution(named, family);
  ASSERT_TRUE(QFontInfo(QApplication::font()).family().startsWith(family));
  ASSERT_TRUE(QFontInfo(QFont("Arial", 10)).family().startsWith(family));
  Start();
  CheckEveryWindow();
  dialogs_.clear();
  DestroyAllWindows();
  Start();
  fMainMD->setGeometry(0, 0, 800, 600);
  QApplication::processEvents();
  CheckEveryWindow(true);
  EXPECT_TRUE(plat.messages.empty());
}

// The fonts of real machines (the wide test font stands only for a named family).
INSTANTIATE_TEST_SUITE_P(TestFonts, WindowFontSetTest, ::testing::Range<size_t>(0, CommittedFontSets().size() - 1),
                         [](const auto& info) {
                           const std::string folder = CommittedFontSets()[info.param].folder;
                           return folder.empty() ? std::string("wide") : folder;
                         });

}  // namespace
}  // namespace qv::test
