// A window or a frame of the distribution window left by its "Cancel" (or its close box,
// where it has one) changes nothing: on a rich project (a distribution with its background,
// a fit of two phases, the peaks, two compare memories, the second the background's source
// and the fit's target) each is opened through its menu entry, every control of it a user
// can change is changed (boxes and choices clicked, numbers typed, every row of its lists
// clicked, points double-clicked on the chart), and it is left: every store of the work and
// the project saved again are as before, and the window is gone. The frame of the background
// points is left also beside the options window whose fit target was clicked, opened from
// either window that offers it, in every order of the two openings and the two ways out.
// The axis dialogs (of the distribution, the grey-level histogram and the direct-space chart),
// whose options act on the chart at once, are left so too; and the label commands of the
// pattern window whose question is cancelled.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "chart/ChartWindows.h"
#include "chart/frmAxis.h"
#include "chart/frmHistAxis.h"
#include "chart/frmShow.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSAxis.h"
#include "distribution/frmDSChart.h"
#include "distribution/frmMath.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmHistogram.h"
#include "phases/FitWindowFixture.h"
#include "phases/frmFilter.h"
#include "state/DistributionState.h"
#include "state/ProjectSaveQuestion.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

class EveryCancelLeavesTheWork : public FitWindowFixture {};

// A double-click on the first curve of the chart at channel `c`, as the chart reports it.
void DoubleClickOnTheChart(int c) {
  bool cancel = false;
  if (fChart->Chart()->SeriesCount() >= 1) emit fChart->Chart()->PointActivated(1, c, 0, cancel);
}

// A double-click on the curve of the chart whose name begins with `curve` at channel `c`; with
// no name, on the first curve.
void DoubleClickOnTheChart(const std::string& curve, int c) {
  if (curve.empty()) return DoubleClickOnTheChart(c);
  PickModeView& view = *fChart;
  for (int s = 1; s <= fChart->Chart()->SeriesCount(); ++s)
    if (view.CurveName(static_cast<int16_t>(s)).rfind(curve, 0) == 0) {
      bool cancel = false;
      emit fChart->Chart()->PointActivated(s, c, 0, cancel);
      return;
    }
  ADD_FAILURE() << "no curve " << curve;
}

// Every control of `root` a user can change, changed as a user does: each box clicked, each
// choice clicked, a number typed into each box, each row of each list clicked. The buttons
// that do the job (or end it) are not controls of a choice and stay unclicked.
void ChangeEveryControl(QWidget* root) {
  const auto usable = [root](QWidget* c) { return c->isVisibleTo(root) && c->isEnabled() && c->isVisible(); };
  // A box or an option takes a click on its mark or its caption: a wide one not at its middle.
  const auto click = [](QAbstractButton* c, QStyle::SubElement clickRect) {
    QStyleOptionButton o;
    o.initFrom(c);
    o.text = c->text();
    o.icon = c->icon();
    o.iconSize = c->iconSize();
    QTest::mouseClick(c, Qt::LeftButton, {}, c->style()->subElementRect(clickRect, &o, c).center());
  };
  for (QCheckBox* c : root->findChildren<QCheckBox*>())
    if (usable(c)) click(c, QStyle::SE_CheckBoxClickRect);
  for (QRadioButton* c : root->findChildren<QRadioButton*>())
    if (usable(c)) click(c, QStyle::SE_RadioButtonClickRect);
  for (QLineEdit* c : root->findChildren<QLineEdit*>())
    if (usable(c) && !c->isReadOnly()) {
      c->setFocus();
      c->selectAll();
      QTest::keyClicks(c, "3");
      emit c->editingFinished();
    }
  for (QListWidget* c : root->findChildren<QListWidget*>())
    if (usable(c))
      for (int r = 0; r < c->count() && usable(c); ++r) {
        c->scrollToItem(c->item(r));
        QTest::mouseClick(c->viewport(), Qt::LeftButton, {}, c->visualItemRect(c->item(r)).center());
      }
}

// Whether the title bar of a window shows a close box.
bool HasCloseBox(QWidget* w) {
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  if (!sub) return true;
  const Qt::WindowFlags flags = sub->windowFlags();
  return !flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowCloseButtonHint);
}
// The close box of a window: its sub-window of the frame closed, as the title bar's button does.
void CloseBox(QWidget* w) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
  else w->close();
}

void ClickButton(QWidget* root, const char* name) {
  auto* b = root->findChild<QPushButton*>(name);
  ASSERT_NE(b, nullptr) << name;
  ASSERT_TRUE(b->isVisible()) << name;
  b->click();
}

TEST_F(EveryCancelLeavesTheWork, EveryWindowAndFrameLeftWithoutItsJob) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  QuantifyCommand("mnuQuantifyFit");
  ASSERT_TRUE(FitResultsExist);
  plat.answerUnscripted = true;  // the peak search's window and the memories' notes
  Chart("mnuProcessFindPeaks")->trigger();
  ASSERT_NE(fFilter, nullptr);
  fFilter->CmdSearch->click();
  Chart("mnuDistributionGross")->trigger();
  Chart("mnuDistributionGross")->trigger();
  plat.answerUnscripted = false;
  ASSERT_TRUE(PeaksIdentified);
  ASSERT_EQ(NCompareMemories, 2);
  // The background fitted anew to memory 2, which its source makes the fit's target and the
  // peak search's source too.
  Chart("mnuProcessBackground")->trigger();
  Choose(fChart->LstFitBKGTo, "Memory 2");
  for (int c : {40, 60, 250}) DoubleClickOnCurve("Memory 2", c);
  plat.answerUnscripted = true;
  fChart->CmndOKBKG->click();
  plat.answerUnscripted = false;
  ASSERT_EQ(FitTo, "Memory 2");
  ASSERT_TRUE(BKGExistFlag);
  // Valid data locations, so that the options window closes at its Cancel (one missing keeps
  // it open to be mended); the project's folder is a location too, and the program's own
  // stays where the program is.
  std::string* const folders[] = {&Drive_distribution, &Path_distribution, &Drive_output,   &Path_output,
                                  &Drive_structure,    &Path_structure,    &Drive_EDM,      &Path_EDM,
                                  &Drive_XRDMarker,    &Path_XRDMarker,    &Drive_Pdf,      &Path_Pdf,
                                  &Drive_PdfIndex,     &Path_PdfIndex};
  for (size_t i = 0; i < std::size(folders); i += 2) {
    *folders[i] = std::filesystem::path(TempDir()).parent_path().string();
    *folders[i + 1] = "/";
  }
  // The gross distribution shown beside the memories: a measured curve for the picks of a
  // calibration.
  Chart("mnuShowSelect")->trigger();
  {
    frmShow* show = LoadedInstance<frmShow>();
    ASSERT_NE(show, nullptr);
    if (!show->Check1[0]->isChecked()) show->Check1[0]->click();
    show->CmdOKShow->click();
  }
  ASSERT_TRUE(ShowGross);
  std::string project = TempDir() + "rich.qve";
  Saved(project);

  // A window of its own: opened through its menu entry, its controls changed, left by its
  // "Cancel" (the button named) or its close box.
  struct Window {
    const char* name;
    std::function<QWidget*()> open;
    const char* cancel;
    std::function<void()> before = nullptr;  // what the window needs open, before the comparison
  };
  // The options window at one of its pages, every page within it changed in turn.
  const auto options = [this](int tab) {
    return [this, tab]() -> QWidget* {
      Chart("mnuQuantifyFitOptions")->trigger();
      frmOptions* o = LoadedInstance<frmOptions>();
      if (!o) return nullptr;
      o->SelectOptionsTab(tab);
      if (tab != 4) return o;
      for (int g = 0; g < o->tbsGeneralFit->count(); ++g) {
        o->tbsGeneralFit->setCurrentIndex(g);
        for (int r = 0; r < o->tbsRefinement->count(); ++r) {
          if (o->tbsRefinement->isVisible()) o->tbsRefinement->setCurrentIndex(r);
          ChangeEveryControl(o);
        }
      }
      return o;
    };
  };
  // A double-click on an axis of a chart: its axis dialog.
  const auto axisOf = [](QtChartControl* chart) {
    bool cancel = false;
    emit chart->AxisActivated(0, 1, 0, cancel);
  };
  const Window windows[] = {
      {"options, the fit pages", options(4), "CmdCancelFitParameters"},
      {"the peak search", [this]() -> QWidget* { Chart("mnuProcessFindPeaks")->trigger(); return fFilter; },
       "CmdCancelSearch"},
      // Its first page: a click into a location's boxes makes it the row "Apply" acts on.
      {"options, the file locations", options(1), "cmdCancel"},
      {"options, the marker page", options(2), "CmdCancelMarker"},
      {"options, the miscellaneous page", options(3), "CmdCancelHelp"},
      // The operations clicked, the scaling factor typed while its box takes one.
      {"the arithmetic window",
       [this]() -> QWidget* {
         Chart("mnuMath")->trigger();
         if (!fMath) return nullptr;
         fMath->OptScale->click();
         fMath->TxtScaleFactor->setText("7");
         return fMath;
       },
       "CmdCancelMath"},
      // The unit, the automatic and manual scaling and the logarithmic Y axis act at once, on
      // axes scaled automatically ("Show All") where the options end at manual scaling.
      {"the axis dialog of the distribution chart",
       [&]() -> QWidget* {
         axisOf(fChart->Chart());
         return fAxis;
       },
       "CmdCancel"},
      {"the axis dialog of the grey-level histogram",
       [&]() -> QWidget* {
         if (!fHistogram) return nullptr;
         axisOf(fHistogram->HistChart);
         return fHistAxis;
       },
       "CmdCancelHistAx",
       [this] {
         Pattern("mnuEditHistogram")->trigger();
         ASSERT_NE(fHistogram, nullptr);
         fHistogram->CmdShowAll->click();
       }},
  };

  // A frame of the distribution window: opened through its menu entry, its controls changed
  // and the points double-clicked (on the curve named, or the chart's first), `more` done,
  // left by its "Cancel" (or the button named that refuses). The frame of the background
  // points goes beside the options window too.
  struct Pick {
    const char* curve;
    int channel;
  };
  struct Frame {
    const char* name;
    const char* command;
    QGroupBox* frmChart::*frame;
    const char* cancel;
    std::vector<Pick> picks;
    bool besideOptions = false;
    std::function<void()> more = {};
  };
  // A peak of the gross distribution within the fitting interval and the lowest channel
  // within 20 channels right of it.
  int peak = 50;
  for (int c = 50; c <= 240; ++c)
    if (Gross(c) > Gross(peak)) peak = c;
  int valley = peak + 6;
  for (int c = peak + 6; c <= peak + 20 && c <= Rdim; ++c)
    if (Gross(c) < Gross(valley)) valley = c;
  const auto nextAmorphousPeak = [] {
    ClickButton(fChart->FrmAmorphousDefinition, "CmdDefineNextPeak");
    for (int c : {150, 170, 190}) DoubleClickOnTheChart("Gross", c);
  };
  const Frame frames[] = {
      {"background points", "mnuProcessBackground", &frmChart::FrmBkg, "CmdCancelBkg",
       {{"", 45}, {"", 70}, {"", 200}}, true},
      // The calibration frames, every road.
      {"the camera constant by a marker", "mnuCalibrateCamera", &frmChart::FrmSelect, "CmdCancelCalibrate",
       {{"Marker", 120}, {"Gross", 118}}},
      {"the camera constant by a compare memory", "mnuCalibrateByMemory", &frmChart::FrmSelect,
       "CmdCancelCalibrate", {{"Memory 2", 120}, {"Gross", 118}}},
      {"the camera constant by a marker, its Start refused without the measured point", "mnuCalibrateCamera",
       &frmChart::FrmSelect, "CmdStartCalibrate", {{"Marker", 120}}},
      {"the peak and valley of the centre", "mnuProcessRefine", &frmChart::FrmPB, "CmdCancelRefine",
       {{"Gross", peak}, {"Gross", valley}}},
      {"the amorphous peaks", "mnuQuantifyModelAmorphous", &frmChart::FrmAmorphousDefinition, "CmdCancelAmorphous",
       {{"Gross", 110}, {"Gross", 125}, {"Gross", 140}}, false, nextAmorphousPeak},
  };


  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  // One run from the project as saved: `run` through the windows, then every store and the
  // project saved again compared with what they were.
  const auto check = [&](const std::string& name, const std::function<void()>& run,
                         const std::function<void()>& before = nullptr) {
    SCOPED_TRACE(name);
    Open(project);
    ASSERT_EQ(plat.PendingAnswers(), 0u);
    if (before) before();
    const std::string file = Saved(project), stores = work();
    plat.answerUnscripted = true;  // questions answered No or Cancel, file dialogs given up
    run();
    plat.answerUnscripted = false;
    EXPECT_FALSE(fOptions && fOptions->IsShown()) << "the options window stayed open";
    EXPECT_EQ(StoreTextDifferences(work(), stores), "");
    EXPECT_TRUE(Saved(project) == file) << "the project saved again differs";
  };

  for (const Window& w : windows)
    for (bool closeBox : {false, true}) {
      bool hasCloseBox = false;
      check(std::string(w.name) + (closeBox ? ", its close box" : ", its Cancel"), [&] {
        QWidget* window = w.open();
        ASSERT_NE(window, nullptr);
        hasCloseBox = HasCloseBox(window);
        ChangeEveryControl(window);
        if (closeBox) CloseBox(window);
        else ClickButton(window, w.cancel);
      }, w.before);
      if (!hasCloseBox) break;  // a window without one is left by its Cancel alone
    }

  // A label command of the pattern window whose question is cancelled: no label is added, and
  // the size of the labels, none chosen in the project (0), stays so.
  const auto labelsShown = [] {
    int n = 0;
    for (const QLabel* l : fSAED->findChildren<QLabel*>())
      if (l->objectName().startsWith("LblManual_") && !l->isHidden()) ++n;
    return n;
  };
  for (const char* command : {"mnuEditAddLabel", "mnuSizeManualLabel"})
    check(std::string(command) + ", its question cancelled", [&] {
      ASSERT_EQ(LabelFontSize, 0);
      const int labels = labelsShown();
      Pattern(command)->trigger();
      EXPECT_EQ(labelsShown(), labels) << "a label was added";
    });

  // The options window with its fit target clicked, beside each frame: opened from the
  // distribution window's fit menu or from the pattern window's "Options" (its fit page
  // chosen), and left by its Cancel.
  const auto openOptions = [this](bool fromPattern) {
    if (fromPattern) Pattern("mnuOptions")->trigger();
    else Chart("mnuQuantifyFitOptions")->trigger();
    frmOptions* o = LoadedInstance<frmOptions>();
    ASSERT_NE(o, nullptr);
    if (fromPattern) QTest::mouseClick(o->tbsOptions, Qt::LeftButton, {}, o->tbsOptions->tabRect(3).center());
    for (const char* target : {"Memory 2", "Memory 1"}) {
      const auto found = o->LstFitTo->findItems(target, Qt::MatchExactly);
      ASSERT_FALSE(found.isEmpty()) << target;
      o->LstFitTo->scrollToItem(found.first());
      QTest::mouseClick(o->LstFitTo->viewport(), Qt::LeftButton, {},
                        o->LstFitTo->visualItemRect(found.first()).center());
    }
  };
  const auto endOptions = [] {
    frmOptions* o = LoadedInstance<frmOptions>();
    ASSERT_NE(o, nullptr);
    o->CmdCancelFitParameters->click();
  };
  for (const Frame& f : frames) {
    const auto openFrame = [this, &f] {
      Chart(f.command)->trigger();
      QWidget* frame = fChart->*f.frame;
      if (!frame->isVisible()) return;  // the command refused in words
      ChangeEveryControl(frame);
      for (const Pick& p : f.picks) DoubleClickOnTheChart(p.curve, p.channel);
      if (f.more) f.more();
    };
    const auto endFrame = [&f] {
      QWidget* frame = fChart->*f.frame;
      if (frame->isVisible()) ClickButton(frame, f.cancel);
    };
    check(std::string(f.name) + ", alone", [&] {
      openFrame();
      EXPECT_TRUE((fChart->*f.frame)->isVisible()) << "the frame did not open";
      endFrame();
    });
    if (!f.besideOptions) continue;
    // In every order: the options window opened first or second, left first or second.
    for (bool fromPattern : {false, true})
      for (bool optionsFirst : {true, false})
        for (bool optionsLeftFirst : {true, false})
          check(std::string(f.name) + ", the options window opened from the " +
                    (fromPattern ? "pattern" : "distribution") + " window" + (optionsFirst ? " before" : " after") +
                    (optionsLeftFirst ? " and left before it" : " and left after it"),
                [&] {
                  if (optionsFirst) openOptions(fromPattern), openFrame();
                  else openFrame(), openOptions(fromPattern);
                  if (optionsLeftFirst) endOptions(), endFrame();
                  else endFrame(), endOptions();
                });
  }

  // The axis dialog of the direct-space chart, on the project with a transform of its gross
  // distribution into direct space.
  Open(project);
  Chart("mnuMath")->trigger();
  ASSERT_NE(fMath, nullptr);
  fMath->OptFT->click();
  fMath->LstDist1->setCurrentRow(0);
  fMath->LstResult->setCurrentRow(0);
  fMath->CmdOKMath->click();
  ASSERT_TRUE(DSMemoriesExist);
  project = TempDir() + "rich-direct-space.qve";
  Saved(project);
  const auto directSpaceAxes = [&] {
    EXPECT_NE(fDSChart, nullptr);
    if (fDSChart) axisOf(fDSChart->DSChart);
    return fDSAxis;
  };
  for (bool closeBox : {false, true})
    check(
        std::string("the axis dialog of the direct-space chart") + (closeBox ? ", its close box" : ", its Cancel"),
        [&] {
          frmDSAxis* dialog = directSpaceAxes();
          ASSERT_NE(dialog, nullptr);
          ChangeEveryControl(dialog);
          if (closeBox) CloseBox(dialog);
          else ClickButton(dialog, "CmdCancel");
        },
        [&] {  // both axes automatic, by the dialog's own "Back to defaults" and "OK"
          frmDSAxis* dialog = directSpaceAxes();
          ASSERT_NE(dialog, nullptr);
          dialog->CmdBackToDef->click();
          dialog->CmdOK->click();
        });
}

}  // namespace
}  // namespace qv::test
