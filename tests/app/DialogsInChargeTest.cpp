// Dialogs stay in charge: a dialog that waits for an answer holds every other window of the
// frame until it is answered, stays in front and is listed in the Window menus; a window
// enabled again at the end of another window's command does not come in front of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <fstream>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "FrameWindowsFixture.h"
#include "imagefiles/ImageDialogs.h"
#include "imagefiles/QtImageDialogs.h"
#include "imagefiles/frmRawReader.h"
#include "support/ModalDialog.h"
#include "app/QtWindowFront.h"
#include "app/QtWindowList.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "chart/frmGraph.h"
#include "state/PhasesState.h"
#include "state/FittingState.h"
#include "state/DistributionState.h"
#include "chart/DistributionWindowLogic.h"
#include "app/frmDocument.h"
#include "crystal/frmStructureDef.h"
#include "options/OptionsWindows.h"
#include "state/OptionsState.h"
#include "options/frmOptions.h"
#include "refdb/RefdbWindows.h"
#include "refdb/frmSelectXRD.h"
#include "pattern/frmSampleInfo.h"
#include "platform/QtPlatform.h"
#include "support/CurveClick.h"

namespace qv::test {
namespace {

class DialogsInChargeTest : public FrameWindowsTest {
 protected:
  // The pattern integrated, with the chart and the sample information shown.
  void OpenAllThree() {
    OpenFromFileMenu(WriteRingBmp());
    CalibrateAndIntegrate();
    ASSERT_NE(fChart, nullptr);
    MenuItem(w, "mnuEditSampleInfo")->trigger();
    ASSERT_TRUE(fSampleInfo && fSampleInfo->IsShown());
    ClickTitle(fChart);
    ASSERT_EQ(Area()->activeSubWindow(), fChart->SubWindow());
  }
  QMdiSubWindow* Top() const { return Area()->subWindowList(QMdiArea::StackingOrder).last(); }
  // The next message box of the desktop platform is answered with its first button as soon
  // as it shows; its text goes to `text`.
  void CloseNextMessageBox(QString* text) {
    auto* closer = new QTimer(frame_);
    QObject::connect(closer, &QTimer::timeout, [closer, text] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        closer->stop();
        closer->deleteLater();
        if (text) *text = box->text();
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
      }
    });
    closer->start(5);
  }
  // The chart is the window in front and in use, with the keyboard, and the frame shows its
  // menus; the window system has given the activation back to the frame (the offscreen
  // platform leaves that to its windows).
  void ExpectChartInFrontAfterTheMessage(const char* when) {
    if (!frame_->isActiveWindow()) frame_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame_));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(Area()->activeSubWindow(), fChart->SubWindow()) << when;
    EXPECT_EQ(Top(), fChart->SubWindow()) << when;
    EXPECT_TRUE(QApplication::focusWidget() && fChart->SubWindow()->isAncestorOf(QApplication::focusWidget()))
        << when << ": " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
    ExpectFrameMenusOf(fChart, when);
  }
  // The entries of a window's "&Window" menu as it opens.
  static QStringList WindowEntries(QtChildWindow* window) {
    QMenu* menu = MenuItem(window, "mnuWindow")->menu();
    FillWindowList(menu);
    QStringList list;
    for (QAction* a : menu->actions())
      if (a->isVisible() && !a->isSeparator()) list << a->text();
    return list;
  }
};

TEST_F(DialogsInChargeTest, TheCurveDialogHoldsEveryWindowUntilItIsAnswered) {
  OpenAllThree();
  // A double-click on the first curve of the chart.
  bool cancel = false;
  emit fChart->Chart()->SeriesActivated(1, 0, cancel);
  QApplication::processEvents();
  ASSERT_TRUE(fGraph && fGraph->IsShown());
  EXPECT_EQ(HoldingDialog(), fGraph);
  EXPECT_EQ(Area()->activeSubWindow(), fGraph->SubWindow());
  // No other window takes input, and the frame shows none of their menus ("Calculate
  // distribution" of the pattern window cannot be reached).
  for (QtChildWindow* held : std::initializer_list<QtChildWindow*>{w, fChart, fSampleInfo}) {
    SCOPED_TRACE(held->objectName().toStdString());
    EXPECT_FALSE(held->isEnabled());
    ClickTitle(held);
    EXPECT_EQ(Area()->activeSubWindow(), fGraph->SubWindow());
    EXPECT_EQ(Top(), fGraph->SubWindow());
    // A real click inside the held window changes nothing either.
    QTest::mouseClick(held->SubWindow(), Qt::LeftButton, {}, held->SubWindow()->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(Area()->activeSubWindow(), fGraph->SubWindow());
  }
  EXPECT_EQ(Captions(frame_->menuBar()), Captions(fGraph->Menus()));
  // A held window's command that brings it forward leaves the dialog in front.
  w->BringToFront();
  QApplication::processEvents();
  EXPECT_EQ(Top(), fGraph->SubWindow());
  // The Window menus list the dialog by its caption.
  EXPECT_TRUE(WindowEntries(w).filter("Parameters of Graph").size() == 1) << WindowEntries(w).join("|").toStdString();
  // The frame does not close under it.
  EXPECT_FALSE(frame_->close());
  EXPECT_TRUE(frame_->isVisible());
  EXPECT_TRUE(fGraph->IsShown());

  // Answered: every window takes input again, the chart is the one in use.
  fGraph->CmdCancelGraph->click();
  QApplication::processEvents();
  EXPECT_EQ(HoldingDialog(), nullptr);
  for (QtChildWindow* back : std::initializer_list<QtChildWindow*>{w, fChart, fSampleInfo})
    EXPECT_TRUE(back->isEnabled()) << back->objectName().toStdString();
  EXPECT_EQ(Area()->activeSubWindow(), fChart->SubWindow());
  ExpectFrameMenusOf(fChart, "after Cancel");
}

// The chart's commands disable the pattern and sample-information windows while they run
// and enable them at their end: the chart the user works in stays in front and in use.
TEST_F(DialogsInChargeTest, WindowsEnabledAtTheEndOfAChartCommandStayBehindTheChart) {
  OpenAllThree();
  fChart->DisableChart();
  w->DisableSAED();
  fSampleInfo->DisableInfo();
  fChart->EnableChart();
  w->EnableSAED();
  fSampleInfo->EnableInfo();
  QApplication::processEvents();
  EXPECT_EQ(Area()->activeSubWindow(), fChart->SubWindow());
  EXPECT_EQ(Top(), fChart->SubWindow());
  EXPECT_TRUE(w->isEnabled());
  EXPECT_TRUE(fSampleInfo->isEnabled());
  // The pattern window's own command ending brings it in front, as before.
  ClickTitle(w);
  w->DisableSAED();
  w->EnableSAED();
  QApplication::processEvents();
  EXPECT_EQ(Area()->activeSubWindow(), w->SubWindow());
  EXPECT_EQ(Top(), w->SubWindow());
}

// An entry of the Window menu, clicked in the frame's menu bar, brings its window in front
// and keeps it in use once the menu has closed, also when the keyboard was in another one.
TEST_F(DialogsInChargeTest, TheWindowMenuBringsTheChosenWindowInFront) {
  OpenFromFileMenu(WriteRingBmp());
  MenuItem(w, "mnuStructureNew")->trigger();
  frmStructureDef* s = LoadedInstance<frmStructureDef>();
  ASSERT_NE(s, nullptr);
  QApplication::processEvents();
  s->TxtLattice[0]->setFocus();
  ASSERT_EQ(Area()->activeSubWindow(), s->SubWindow());
  QMenuBar* bar = frame_->menuBar();
  QAction* window = nullptr;
  for (QAction* a : bar->actions())
    if (a->objectName() == "mnuWindow") window = a;
  ASSERT_NE(window, nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(window).center());
  QMenu* menu = window->menu();
  ASSERT_TRUE(menu->isVisible());
  QAction* entry = nullptr;
  for (QAction* a : menu->actions())
    if (a->text().endsWith(w->windowTitle())) entry = a;
  ASSERT_NE(entry, nullptr);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(Area()->activeSubWindow(), w->SubWindow());
  EXPECT_EQ(Top(), w->SubWindow());
  ExpectFrameMenusOf(w, "after the Window menu");
}

// A message box of the desktop platform, closed by its button as soon as it shows, from a
// command of the chart the user works in (the pattern window the one used before it): once
// it has closed, the chart is still the window in front and in use, with the keyboard, also
// where the command hides the control that had the focus or holds the other windows while
// the message is shown.
TEST_F(DialogsInChargeTest, AMessageBoxLeavesTheWindowItCameFromInFront) {
  OpenAllThree();
  // The desktop's own message boxes, connected to the frame as at the start.
  QtPlatform desktop;
  SetPlatform(&desktop);
  frame_->ConnectPlatform();
  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));

  struct Case {
    const char* name;
    std::function<void()> before, after;
  };
  frmChart* chart = fChart;
  QGroupBox* tool = chart->FrmAmorphousDefinition;
  const Case cases[] = {
      {"a plain message", [] {}, [] {}},
      // "OK" of the amorphous definition: a message about the fit, then the frame goes.
      {"the focused control hidden after the message",
       [tool, chart] {
         tool->setEnabled(true);
         tool->show();
         tool->raise();
         chart->CmdOKAmorphousDefinition->setFocus();
       },
       [tool] { tool->hide(); }},
      {"the other windows held during the command",
       [this] {
         w->DisableSAED();
         fSampleInfo->DisableInfo();
       },
       [this] {
         w->EnableSAED();
         fSampleInfo->EnableInfo();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pattern window was the one in use, then the user went to the chart.
    ClickTitle(w);
    ClickTitle(chart);
    ASSERT_EQ(Area()->activeSubWindow(), chart->SubWindow());
    c.before();
    CloseNextMessageBox(nullptr);
    EXPECT_EQ(MsgBox("invalid result of fit in DetermineAmorphousParameters : peak=1"), MsgResult::OK);
    c.after();
    ExpectChartInFrontAfterTheMessage(c.name);
  }
  SetPlatform(&plat);
}

// The road itself: a point below the background among the three of an amorphous peak, and
// "OK" of the definition frame says "invalid result of fit in DetermineAmorphousParameters"
// in the desktop's own message box and closes the frame whose "OK" had the keyboard. The
// chart stays in front; the pattern window, used before it, stays behind.
TEST_F(DialogsInChargeTest, TheAmorphousFitMessageLeavesTheChartInFront) {
  // A broad diffuse ring on a ground falling from the middle.
  std::vector<Bytes> rows(kSide, Bytes(kSide, 20));
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double r = std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0);
      rows[y][x] = static_cast<uint8_t>(std::lround(40 - 0.15 * r + 180 * std::exp(-std::pow((r - 60) / 22, 2))));
    }
  OpenFromFileMenu(WriteRingBmp(rows));
  CalibrateAndIntegrate();
  ASSERT_NE(fChart, nullptr);
  // A straight background through the ground on both sides of the hump.
  fChart->MenuEntry("mnuProcessBackground")->trigger();
  fChart->LstBKGShape->setCurrentItem(fChart->LstBKGShape->findItems("Polinomial", Qt::MatchExactly).value(0));
  fChart->LstN_orderBKG->setCurrentRow(0);
  fChart->LstFitBKGTo->setCurrentItem(fChart->LstFitBKGTo->findItems("Gross", Qt::MatchExactly).value(0));
  DoubleClickOnCurve("Gross", 3);
  DoubleClickOnCurve("Gross", 125);
  fChart->CmndOKBKG->click();
  ASSERT_TRUE(BKGExistFlag);
  // The amorphous definition, its first point where the distribution lies on or below the
  // background.
  fChart->MenuEntry("mnuQuantifyModelAmorphous")->trigger();
  ASSERT_TRUE(fChart->FrmAmorphousDefinition->isVisible());
  int below = 0;
  for (int c = 4; c < 125 && !below; ++c)
    if (!(Gross(c) - BKGFitted(c) > 0)) below = c;
  ASSERT_GT(below, 0) << "a channel on or below the background";
  DoubleClickOnCurve("Gross", below);
  DoubleClickOnCurve("Gross", 60);
  DoubleClickOnCurve("Gross", 75);

  // The pattern window was the one in use, then the user went to the chart.
  ClickTitle(w);
  ClickTitle(fChart);
  QtPlatform desktop;
  SetPlatform(&desktop);
  frame_->ConnectPlatform();
  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
  QString said;
  CloseNextMessageBox(&said);
  fChart->CmdOKAmorphousDefinition->setFocus();
  QTest::mouseClick(fChart->CmdOKAmorphousDefinition, Qt::LeftButton);
  EXPECT_TRUE(said.startsWith("invalid result of fit in DetermineAmorphousParameters")) << said.toStdString();
  EXPECT_FALSE(fChart->FrmAmorphousDefinition->isVisible());
  EXPECT_EQ(NAmorphousPeaks, 0);
  ExpectChartInFrontAfterTheMessage("after the message");
  SetPlatform(&plat);
}

// The integer raw-image dialog stays over the frame it belongs to: its own warning (no width
// typed) shows over it, and once answered the dialog is the window in use again, not hidden
// behind the frame. Opened again for the next raw picture, it shows the width, height, header
// and byte order typed before, every box as it was left.
TEST_F(DialogsInChargeTest, TheRawImageDialogStaysInFrontAndKeepsItsBoxes) {
  const std::string raw = TempDir() + "spots.raw";
  {
    std::ofstream out(raw, std::ios::binary);
    for (int i = 0; i < 4 + 2 * 6 * 4; ++i) out.put(static_cast<char>(i % 7));
  }
  RegisterImageDialogs();  // as the program's start does
  struct Unregister {
    ~Unregister() {
      AskApplyLUTHook = nullptr;
      ShowRawReaderDialogHook = nullptr;
      ShowRealRawReaderDialogHook = nullptr;
    }
  } unregister;
  QtPlatform desktop;
  bool warned = false, backInFront = false;
  WhenModal([&](QWidget* shown) {
    auto* dlg = qobject_cast<frmRawReader*>(shown);
    ASSERT_NE(dlg, nullptr);
    ASSERT_NE(dlg->windowHandle(), nullptr);
    EXPECT_EQ(dlg->windowHandle()->transientParent(), frame_->windowHandle());
    // "Read File" with no size: the desktop's warning, over the dialog.
    SetPlatform(&desktop);
    frame_->ConnectPlatform();
    dlg->Text1(0)->setText("");
    QString text;
    auto* closer = new QTimer(dlg);
    QObject::connect(closer, &QTimer::timeout, [closer, &text, &warned, dlg] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        closer->stop();
        closer->deleteLater();
        text = box->text();
        warned = box->parentWidget() == dlg;
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
      }
    });
    closer->start(5);
    dlg->CmdReadRaw->click();
    QApplication::processEvents();
    backInFront = QApplication::activeModalWidget() == dlg && QApplication::activeWindow() == dlg;
    SetPlatform(&plat);
    frame_->ConnectPlatform();
    EXPECT_EQ(text.toStdString(), "First fill in the image width and height boxes!");
    dlg->Text1(0)->setText("6");
    dlg->Text1(1)->setText("4");
    dlg->Text1(2)->setText("4");
    dlg->Opt16bit->click();
    dlg->OptIBM->click();
    dlg->CmdReadRaw->click();
  });
  OpenFromFileMenu(raw);
  EXPECT_TRUE(warned) << "the warning stood over the dialog";
  EXPECT_TRUE(backInFront) << "the dialog was the window in use after its warning";
  EXPECT_EQ(CurrentPictureInfo.Size[0], 6);

  // The next raw picture: the boxes as they were left.
  WhenModal([](QWidget* shown) {
    auto* dlg = qobject_cast<frmRawReader*>(shown);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Text1(0)->text(), "6");
    EXPECT_EQ(dlg->Text1(1)->text(), "4");
    EXPECT_EQ(dlg->Text1(2)->text(), "4");
    EXPECT_TRUE(dlg->Opt16bit->isChecked());
    EXPECT_TRUE(dlg->OptIBM->isChecked());
    dlg->CmdReadRaw->click();
  });
  OpenFromFileMenu(raw);
  EXPECT_EQ(CurrentPictureInfo.Size[1], 4);
}

// The options window and the reference-database search, opened from a window and closed by
// their own button or their close box, give the front back to that window, whose menus the
// frame's bar then shows (the next File click is that window's); a sample-information window
// hidden before stays hidden. They gave it to the distribution window, and the hidden
// sample-information window showed again.
TEST_F(DialogsInChargeTest, ClosingOptionsOrTheDatabaseSearchGivesTheFrontBack) {
  OpenAllThree();
  // Locations the options window accepts when it closes (after the opening, which puts the
  // start-up settings back).
  for (std::string* path : {&Path_pattern, &Path_Env, &Path_distribution, &Path_output, &Path_structure, &Path_EDM,
                            &Path_XRDMarker, &Path_Pdf, &Path_PdfIndex})
    *path = TempDir();
  for (std::string* drive : {&Drive_pattern, &Drive_Env, &Drive_distribution, &Drive_output, &Drive_structure,
                             &Drive_EDM, &Drive_XRDMarker, &Drive_Pdf, &Drive_PdfIndex})
    drive->clear();
  CurrentPictureInfo.EnvironmentFile.Drive.clear();
  CurrentPictureInfo.EnvironmentFile.Path = TempDir();
  fSampleInfo->HideWindow();
  MenuItem(w, "mnuStructureNew")->trigger();
  frmStructureDef* structure = LoadedInstance<frmStructureDef>();
  ASSERT_NE(structure, nullptr);
  MenuItem(w, "mnuWindowNewWindow")->trigger();
  ASSERT_GE(NDocuments, 1);
  frmDocument* document = Documents(NDocuments);
  ASSERT_NE(document, nullptr);
  std::ofstream(TempDir() + "Pdf2.dat", std::ios::binary) << std::string(80, ' ');

  struct Opener {
    QtChildWindow* window;
    const char* command;
  };
  const Opener options[] = {{w, "mnuOptions"}, {fChart, "mnuOptions"}, {structure, "mnuOptions"},
                            {document, "mnuViewOptions"}};
  const Opener search[] = {{w, "mnuShowPdf"}, {fChart, "mnuMarkerAddPdf"}};
  const auto expectInFront = [this](QtChildWindow* opener, const std::string& when) {
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(Area()->activeSubWindow(), opener->SubWindow()) << when;
    EXPECT_EQ(Top(), opener->SubWindow()) << when;
    ExpectFrameMenusOf(opener, when.c_str());
    EXPECT_FALSE(fSampleInfo->IsShown()) << when;
  };
  for (const bool closeBox : {false, true}) {
    for (const Opener& o : options) {
      const std::string when = std::string("options from ") + o.window->objectName().toStdString() +
                               (closeBox ? ", its close box" : ", Cancel");
      ClickTitle(o.window);
      MenuItem(o.window, o.command)->trigger();
      frmOptions* window = LoadedInstance<frmOptions>();
      ASSERT_TRUE(window && window->IsShown()) << when;
      ASSERT_EQ(Area()->activeSubWindow(), window->SubWindow()) << when;
      if (closeBox)
        window->SubWindow()->close();
      else
        window->cmdCancel->click();
      ASSERT_EQ(LoadedInstance<frmOptions>(), nullptr) << when;
      expectInFront(o.window, when);
    }
    for (const Opener& o : search) {
      const std::string when = std::string("search from ") + o.window->objectName().toStdString() +
                               (closeBox ? ", its close box" : ", Quit");
      ClickTitle(o.window);
      bool shown = false;
      QTimer::singleShot(0, [&shown, closeBox] {
        shown = fSelectXRD && fSelectXRD->IsShown();
        if (!fSelectXRD) return;
        if (closeBox)
          fSelectXRD->SubWindow()->close();
        else
          fSelectXRD->CmdQuitXRD->click();
      });
      MenuItem(o.window, o.command)->trigger();
      EXPECT_TRUE(shown) << when;
      expectInFront(o.window, when);
    }
  }
}

}  // namespace
}  // namespace qv::test
