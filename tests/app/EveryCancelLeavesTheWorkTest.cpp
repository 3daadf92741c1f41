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
// whose options act on the chart at once, are left so too, also after another command set
// the scaling while they stayed open; and the label commands of the pattern window whose
// question is cancelled. A definition of amorphous peaks whose "OK" meets a peak without a
// Gaussian, and a merge whose questions are cancelled or whose answers are refused, leave the
// work so as well. The choice of the curves shown makes the chart draw what is ticked,
// nothing when nothing is.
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
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/QtLayout.h"
#include "common/NumberInput.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmAxis.h"
#include "chart/frmChart.h"
#include "chart/frmGraph.h"
#include "chart/frmHistAxis.h"
#include "chart/frmShow.h"
#include "distribution/ArithmeticSteps.h"
#include "distribution/DistributionWindows.h"
#include "distribution/Merging.h"
#include "distribution/frmDSAxis.h"
#include "distribution/frmDSChart.h"
#include "distribution/frmDSGraph.h"
#include "distribution/frmMath.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmHistogram.h"
#include "phases/FitWindowFixture.h"
#include "phases/frmFilter.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/ProjectSaveQuestion.h"
#include "support/ProgramState.h"

namespace qv::test {
namespace {

class EveryCancelLeavesTheWork : public FitWindowFixture {
 protected:
  // The first distribution of the arithmetic window's list transformed into direct-space
  // memory 1 ("FT", then "OK"), which opens the direct-space chart.
  void FirstDistributionIntoDirectSpace() {
    qv::test::FirstDistributionIntoDirectSpace();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(DSMemoriesExist);
  }
};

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

// A click on a box or an option where it takes one, on its mark or its caption: a wide one
// not at its middle.
void ClickOnItsMark(QAbstractButton* c, QStyle::SubElement clickRect) {
  QStyleOptionButton o;
  o.initFrom(c);
  o.text = c->text();
  o.icon = c->icon();
  o.iconSize = c->iconSize();
  QTest::mouseClick(c, Qt::LeftButton, {}, c->style()->subElementRect(clickRect, &o, c).center());
}

// Every control of `root` a user can change, changed as a user does: each box clicked, each
// choice clicked, a number typed into each box, each row of each list clicked. The buttons
// that do the job (or end it) are not controls of a choice and stay unclicked.
void ChangeEveryControl(QWidget* root) {
  const auto usable = [root](QWidget* c) { return c->isVisibleTo(root) && c->isEnabled() && c->isVisible(); };
  const auto click = ClickOnItsMark;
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

// A row of a list clicked as a user does.
void ClickRow(QListWidget* list, const std::string& text) {
  const auto found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
  ASSERT_FALSE(found.isEmpty()) << text;
  list->scrollToItem(found.first());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// The curves the distribution chart draws: the legend of each and its count of points.
std::multiset<std::string> CurvesDrawn() {
  std::multiset<std::string> out;
  const QtChartControl* c = fChart->Chart();
  for (int s = 1; s <= c->SeriesCount(); s += 2)
    if (c->SeriesDrawn(s)) out.insert(c->Series(s).LegendText + ": " + std::to_string(c->SeriesPoints(s).X.size()));
  return out;
}

// The choice of the curves shown opened from its menu entry, the boxes `ticked` ticked and the
// boxes `unticked` unticked by clicks, then "Show selected items".
void ShowTheCurves(const std::vector<int>& ticked, const std::vector<int>& unticked) {
  fChart->MenuEntry("mnuShowSelect")->trigger();
  frmShow* show = fShow;
  ASSERT_NE(show, nullptr);
  for (const auto& [boxes, on] : {std::pair{&unticked, false}, std::pair{&ticked, true}})
    for (int b : *boxes) {
      QCheckBox* box = show->Check1[static_cast<size_t>(b)];
      ASSERT_TRUE(box->isEnabled() && box->isVisible()) << b;
      if (box->isChecked() != on) ClickOnItsMark(box, QStyle::SE_CheckBoxClickRect);
      ASSERT_EQ(box->isChecked(), on) << b;
    }
  show->CmdOKShow->click();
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
  PeakSearchAndGrossMemories(2);
  if (HasFatalFailure()) return;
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
    bool closeBox = true;  // false: the window has none, and closes by its buttons alone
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
      // Every curve's box clicked.
      {"the choice of the curves shown",
       [this]() -> QWidget* {
         Chart("mnuShowSelect")->trigger();
         return fShow;
       },
       "CmdCancel", nullptr, false},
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
        hasCloseBox = w.closeBox && HasCloseBox(window);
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

  const std::string rich = project;

  // The choice of the curves shown: every subset of the curves the project shows unticked, then
  // "Show selected items": the chart draws the curves left ticked as it draws each alone, and
  // nothing when none is left. So do the commands that take away the only curves shown.
  {
    SCOPED_TRACE("the curves shown");
    Open(rich);
    std::vector<int> shown;
    Chart("mnuShowSelect")->trigger();
    ASSERT_NE(fShow, nullptr);
    for (int b = 0; b < static_cast<int>(fShow->Check1.size()); ++b) {
      const QCheckBox* box = fShow->Check1[static_cast<size_t>(b)];
      if (box->isVisible() && box->isEnabled() && box->isChecked()) shown.push_back(b);
    }
    fShow->CmdCancel->click();
    ASSERT_GE(shown.size(), 3u);
    const auto showSubset = [&](unsigned mask) {
      std::vector<int> ticked, unticked;
      for (size_t i = 0; i < shown.size(); ++i) (mask >> i & 1u ? ticked : unticked).push_back(shown[i]);
      ShowTheCurves(ticked, unticked);
      return CurvesDrawn();
    };
    std::vector<std::multiset<std::string>> alone;
    for (size_t i = 0; i < shown.size(); ++i) {
      alone.push_back(showSubset(1u << i));
      EXPECT_FALSE(alone.back().empty()) << "box " << shown[i] << " drew nothing";
    }
    for (unsigned mask = 0; mask < (1u << shown.size()); ++mask) {
      std::multiset<std::string> expected;
      for (size_t i = 0; i < shown.size(); ++i)
        if (mask >> i & 1u) expected.insert(alone[i].begin(), alone[i].end());
      ASSERT_EQ(showSubset(mask), expected) << "the boxes ticked: mask " << mask << " of the shown";
    }
    // A command that takes away the only curves shown, after the chart drew them.
    const struct {
      const char* name;
      int box;
      const char* command;
    } emptying[] = {{"every compare memory deleted", 6, "mnuCompareDeleteAll"},
                    {"every marker deleted", 7, "mnuMarkerClear"}};
    for (const auto& e : emptying) {
      SCOPED_TRACE(e.name);
      Open(rich);
      std::vector<int> others;
      for (int b : shown)
        if (b != e.box) others.push_back(b);
      ShowTheCurves({e.box}, others);
      ASSERT_FALSE(CurvesDrawn().empty());
      plat.answerUnscripted = true;
      Chart(e.command)->trigger();
      plat.answerUnscripted = false;
      EXPECT_EQ(CurvesDrawn(), std::multiset<std::string>{});
    }
  }

  // The definition of amorphous peaks whose "OK" meets a peak without a Gaussian, on the project
  // with an amorphous peak taken by the fit: each way a peak has none (a point on or below the
  // background, two of its points at one channel, a valley, a top below 1, a point missing,
  // a Gaussian wider than the channels or far narrower than its points, a top outside the
  // channels), as the first peak of the definition or after a good one. The message says why,
  // the frame closes, and the peak defined before stays with the fit's choice to take it.
  {
    SCOPED_TRACE("the amorphous peaks");
    Open(rich);
    // The height above the fitted background the definition takes at channel c.
    const auto height = [](int c) {
      return (FitToMemoryNumber >= 1 ? CompareI(c, FitToMemoryNumber) : Gross(c)) - BKGFitted(c);
    };
    // What the three points c - d, c, c + d give: "good", or why they give no Gaussian.
    const auto kind = [&](int c, int d) -> std::string {
      const double h1 = height(c - d), h2 = height(c), h3 = height(c + d);
      if (!(h1 > 0 && h2 > 0 && h3 > 0)) return "a point on or below the background";
      const double l1 = std::log(h1), l2 = std::log(h2), l3 = std::log(h3), bend = l1 - 2 * l2 + l3;
      if (bend > 1e-9) return "a valley";
      if (bend > -1e-9) return "borderline";  // no maximum, or one that rounding decides
      // The Gaussian through them: its width against the distribution's channels and the
      // points' span, its top among the channels.
      const double p2 = bend / (2.0 * d * d), slope = (l3 - l1) / (2.0 * d), span = 2.0 * d;
      const double w = std::sqrt(-2 / p2), x0 = c - slope / (2 * p2);
      if (l2 - slope * slope / (4 * p2) < 0) return "a top below 1";
      if (w > 1.1 * Rdim || 11 * w < span) return "a Gaussian wider than the channels or far narrower than its points";
      if (x0 < -1 || x0 > Rdim + 1) return "a top outside the channels";
      if (w > 0.9 * Rdim || 9 * w < span || x0 < 1 || x0 > Rdim - 1) return "borderline";
      return "good";
    };
    std::map<std::string, std::vector<int>> points;
    for (int d : {2, 3, 4, 6, 1, 8, 10, 13, 16, 20})
      for (int c = 1 + d; c <= Rdim - d; ++c)
        if (!points.count(kind(c, d))) points[kind(c, d)] = {c - d, c, c + d};
    for (const char* k : {"good", "a point on or below the background", "a valley", "a top below 1"})
      ASSERT_TRUE(points.count(k)) << "no three points on the data give " << k;
    const std::vector<int> good = points["good"];
    points["two of its points at one channel"] = {good[0], good[0], good[2]};
    points["its third point missing"] = {good[0], good[1]};
    const auto pick = [](const std::vector<int>& channels) {
      for (int c : channels) DoubleClickOnTheChart("Gross", c);
    };
    Chart("mnuQuantifyModelAmorphous")->trigger();
    ASSERT_TRUE(fChart->FrmAmorphousDefinition->isVisible());
    pick(good);
    ClickButton(fChart->FrmAmorphousDefinition, "CmdOKAmorphousDefinition");
    ASSERT_EQ(NAmorphousPeaks, 1);
    ASSERT_TRUE(IncludeAmorphousFlag);
    project = TempDir() + "rich-amorphous.qve";
    Saved(project);
    for (const auto& [why, channels] : points) {
      if (why == "good" || why == "borderline") continue;
      for (bool afterAGoodOne : {false, true})
        check(why + (afterAGoodOne ? ", the second peak" : ", the first peak"), [&] {
          plat.messages.clear();
          Chart("mnuQuantifyModelAmorphous")->trigger();
          ASSERT_TRUE(fChart->FrmAmorphousDefinition->isVisible());
          if (afterAGoodOne) {
            pick(good);
            ClickButton(fChart->FrmAmorphousDefinition, "CmdDefineNextPeak");
          }
          pick(channels);
          ClickButton(fChart->FrmAmorphousDefinition, "CmdOKAmorphousDefinition");
          EXPECT_FALSE(fChart->FrmAmorphousDefinition->isVisible());
          if (why != "two of its points at one channel")
            EXPECT_TRUE(plat.SawMessage("invalid result of fit in DetermineAmorphousParameters : peak=" +
                                        std::string(afterAGoodOne ? "2" : "1")));
        });
    }
  }

  // The merge road, on the project whose merged distribution was made of the gross distribution,
  // merged in the session with a compare memory of twice it over the window 10 to 50: each source of
  // the merge frame clicked and each question of the window answered Cancel (the first, or the
  // second after a channel or an empty answer) or so that the merge is refused; the frame's
  // own Cancel, and "Reset Merging" answered No. Nothing is merged and the window and the
  // source of before stay. "Reset Merging" answered Yes with the merged distribution alone
  // shown leaves the chart empty.
  {
    SCOPED_TRACE("the merge");
    Open(rich);
    LoadTwiceGrossIntoCompareMemory();
    ASSERT_EQ(NCompareMemories, 3);
    const auto mergeFrom = [this](const std::string& source) {
      Chart("mnuMergeWith")->trigger();
      ASSERT_TRUE(fChart->FrmMergeSource->isVisible());
      ClickRow(fChart->LstMergeSource, source);
    };
    plat.answerUnscripted = true;
    mergeFrom("Gross");
    plat.answerUnscripted = false;
    ASSERT_TRUE(MergedExistFlag);
    const std::string mergedOnce = TempDir() + "rich-merged-once.qve";
    Saved(mergedOnce);
    project = TempDir() + "rich-merged.qve";
    Saved(project);
    // The second merge, in the session on the project merged once: the window it was given is
    // the one offered next.
    const auto secondMerge = [&] {
      Open(mergedOnce);
      plat.AnswerInput(std::string("10"), "Enter Starting channel number for nomalization");
      plat.AnswerInput(std::string("50"), "Enter Ending channel number for nomalization");
      mergeFrom("Memory-3");
      ASSERT_EQ(AlreadyMerged.size(), 2u);
      ASSERT_EQ(MergeNormEndChannel, 50);
    };
    const struct {
      const char* name;
      std::optional<std::string> start, end;
    } answers[] = {
        {"the first question cancelled", std::nullopt, std::nullopt},
        {"the second question cancelled after a channel", "20", std::nullopt},
        {"the second question cancelled after an empty answer", "", std::nullopt},
        {"a window end that is no number", "20", "x"},
        {"a window beyond the merged points", "20", "30000"},
        {"a start that is no number", "x", std::nullopt},
    };
    for (const std::string& source : MergeSources())
      for (const auto& a : answers)
        check(source + ", " + a.name, [&] {
          plat.AnswerInput(a.start, "Enter Starting channel number for nomalization");
          if (a.start && *a.start != "x") plat.AnswerInput(a.end, "Enter Ending channel number for nomalization");
          mergeFrom(source);
          EXPECT_EQ(plat.PendingAnswers(), 0u) << "a question was not asked";
          EXPECT_FALSE(fChart->FrmMergeSource->isVisible());
        }, secondMerge);
    check("the merge frame's Cancel", [&] {
      Chart("mnuMergeWith")->trigger();
      ASSERT_TRUE(fChart->FrmMergeSource->isVisible());
      ClickButton(fChart->FrmMergeSource, "CmdCancelMergeSource");
    }, secondMerge);
    check("Reset Merging answered No", [&] { Chart("mnuProcessMergeReset")->trigger(); }, secondMerge);
    Open(project);
    std::vector<int> others;
    for (int b = 0; b <= 28; ++b)
      if (b != 14) others.push_back(b);
    Chart("mnuShowSelect")->trigger();
    ASSERT_NE(fShow, nullptr);
    std::vector<int> on;
    for (int b : others)
      if (fShow->Check1[static_cast<size_t>(b)]->isChecked()) on.push_back(b);
    fShow->CmdCancel->click();
    ShowTheCurves({14}, on);
    ASSERT_FALSE(CurvesDrawn().empty());
    plat.AnswerMsgBox(MsgResult::Yes, "You are going to erase Merged data. Are you sure?");
    Chart("mnuProcessMergeReset")->trigger();
    EXPECT_FALSE(MergedExistFlag);
    EXPECT_EQ(CurvesDrawn(), std::multiset<std::string>{});
  }
  project = rich;

  // The axis dialog of the direct-space chart, on the project with a transform of its gross
  // distribution into direct space.
  Open(project);
  FirstDistributionIntoDirectSpace();
  if (HasFatalFailure()) return;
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

  // A number box typed as a user types it, then the dialog's OK or Cancel: nothing is said
  // while it is typed; a text its OK refuses is refused in words there and changes nothing,
  // the dialog open (and left then by its Cancel); its Cancel keeps nothing. The boxes: the
  // width of the curve dialogs of the distribution chart and of the direct-space chart (their
  // styles clicked first where left by Cancel), the factor of "Scale" and the constant of
  // "Reduce by a constant" of the arithmetic window.
  const auto typeInto = [](QLineEdit* box, const std::string& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, Q(text));
  };
  // How the first curve of a chart is drawn: the chart's own record, which no store holds.
  const auto drawn = [](const QtChartControl* chart) {
    const ChartSeriesStyle& s = chart->Series(1);
    return s.LegendText + " " + std::to_string(s.ShowLine) + " " + std::to_string(s.PenStyle) + " " +
           std::to_string(s.PenWidth) + " " + std::to_string(s.ShowMarkers) + " " + std::to_string(s.MarkerStyle) +
           " " + std::to_string(s.MarkerFillSet);
  };
  struct Box {
    const char* name;
    // Opens the window through its road and returns the box, its OK and its Cancel.
    std::function<std::tuple<QLineEdit*, QPushButton*, QPushButton*>()> open;
    // The message of its OK for a text it refuses; empty for a text it takes.
    std::function<std::string(const std::string&)> refusal;
    QtChartControl* (*chart)();
  };
  // A text that is no number, or one no single holds, is refused in the reader's words; a
  // number that draws no curve in the words of the widths it takes, both naming the box.
  const auto widthRefusal = [](const std::string& text) -> std::string {
    if (text == "2.5") return {};
    const std::string notRead = TypedDecimalRefusal("Width [points]", text);
    return !notRead.empty() ? notRead
                            : "'" + text + "' is not taken for \"Width [points]\": a curve is drawn with a line above 0 "
                                           "and up to 6666.666 points wide. Please correct";
  };
  const auto math = [this](QRadioButton* frmMath::*option) {
    return [this, option]() -> std::tuple<QLineEdit*, QPushButton*, QPushButton*> {
      Chart("mnuMath")->trigger();
      if (!fMath) return {};
      (fMath->*option)->click();
      fMath->LstDist1->setCurrentRow(0);
      fMath->LstResult->setCurrentRow(0);
      return {fMath->TxtScaleFactor, fMath->CmdOKMath, fMath->CmdCancelMath};
    };
  };
  // The box named by its label and why the reader refuses the text, in the words of every box.
  const auto mathRefusal = [](const char* label, const char* zero) {
    return [label, zero](const std::string& text) -> std::string {
      if (text == "2.5" || text == "-3") return {};
      if (text.empty() || text == "0") return zero;
      return TypedDecimalRefusal(label, text);
    };
  };
  const Box boxes[] = {
      {"the width of the distribution chart's curve dialog",
       []() -> std::tuple<QLineEdit*, QPushButton*, QPushButton*> {
         bool cancel = false;
         emit fChart->Chart()->SeriesActivated(1, 0, cancel);
         if (!fGraph || !fGraph->IsShown()) return {};
         return {fGraph->Text1, fGraph->CmdOKGraph, fGraph->CmdCancelGraph};
       },
       widthRefusal, [] { return static_cast<QtChartControl*>(fChart->Chart()); }},
      {"the width of the direct-space chart's curve dialog",
       []() -> std::tuple<QLineEdit*, QPushButton*, QPushButton*> {
         if (!fDSChart) return {};
         bool cancel = false;
         emit fDSChart->DSChart->SeriesActivated(1, 0, cancel);
         frmDSGraph* dialog = LoadedInstance<frmDSGraph>();
         if (!dialog) return {};
         return {dialog->Text1, dialog->CmdOKGraph, dialog->CmdCancelGraph};
       },
       widthRefusal, [] { return fDSChart ? fDSChart->DSChart : nullptr; }},
      {"the scaling factor of the arithmetic window", math(&frmMath::OptScale),
       mathRefusal("Scaling factor", "First specify a non-zero scaling factor!"), nullptr},
      {"the constant to subtract of the arithmetic window", math(&frmMath::OptReduceByConst),
       mathRefusal("Constant to subtract", "First specify a non-zero constant which will be subtracted from each channel!"),
       nullptr},
  };
  // The double-click that opens a curve dialog selects the curve clicked, before the dialog.
  const auto workButCurveClicked = [] {
    return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive", "SelectedSeries", "DSGraphSeries",
                          "ActiveSeriesIndex"});
  };
  for (const Box& b : boxes)
    for (const std::string text : {"", "-", "1e", "abc", "0", "-3", "1E+39", "0,5E-45", "2.5"})
      for (bool ok : {true, false}) {
        SCOPED_TRACE(std::string(b.name) + ": \"" + text + "\" typed, then " + (ok ? "OK" : "Cancel"));
        Open(project);
        const std::string file = Saved(project), stores = workButCurveClicked();
        const std::string drawnBefore = b.chart && b.chart() ? drawn(b.chart()) : "";
        plat.messages.clear();
        const auto [box, okButton, cancelButton] = b.open();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEnabled());
        QWidget* const window = box->window();
        if (!ok && b.chart) ChangeEveryControl(okButton->parentWidget());
        typeInto(box, text);
        EXPECT_TRUE(plat.messages.empty()) << "said while typed: " << plat.messages.front();
        plat.messages.clear();
        const std::string refusal = b.refusal(text);
        if (!ok) {
          cancelButton->click();
        } else {
          plat.answerUnscripted = true;
          okButton->click();
          plat.answerUnscripted = false;
          if (refusal.empty()) {
            // Taken: the width drawn and kept, or the calculation stored.
            EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
            if (b.chart) EXPECT_EQ(b.chart()->Series(1).PenWidth, 2.5 * TwipsPerPixelX);
            else EXPECT_TRUE(workButCurveClicked() != stores) << "nothing was calculated";
            EXPECT_FALSE(window->isVisible());
            continue;
          }
          EXPECT_EQ(plat.messages.size(), 1u);
          EXPECT_EQ(plat.messages.empty() ? "" : plat.messages[0], refusal);
          // A curve dialog stays open for another width; the arithmetic window's OK ends it.
          if (b.chart) {
            EXPECT_TRUE(window->isVisible());
            if (window->isVisible()) cancelButton->click();
          }
        }
        EXPECT_EQ(StoreTextDifferences(workButCurveClicked(), stores), "");
        EXPECT_TRUE(Saved(project) == file) << "the project saved again differs";
        if (b.chart) EXPECT_EQ(drawn(b.chart()), drawnBefore);
        EXPECT_FALSE(window->isVisible());
      }
}

// An axis dialog left open while another command sets the scaling (another project opened,
// the histogram window's "Horizontal Stretch"): the options clicked after it, then the
// dialog's Cancel, leave the scaling that command set, not the one the dialog found as it
// opened. Each dialog (the distribution chart's, the grey-level histogram's and the
// direct-space chart's) is opened by a double-click on an axis; the second project is the
// first with the Y axis scaled by hand through the same dialog.
TEST_F(EveryCancelLeavesTheWork, AnAxisDialogCancelledLeavesWhatAnotherCommandSetMeanwhile) {
  const auto lines = GoldAndSiliconLines();
  OpenRingsWithBackground(lines);
  if (HasFatalFailure()) return;
  // A transform of the gross distribution into direct space, for the direct-space chart.
  FirstDistributionIntoDirectSpace();
  if (HasFatalFailure()) return;
  const std::string first = TempDir() + "first.qve", second = TempDir() + "second.qve";
  Saved(first);
  const auto axisOf = [](QtChartControl* chart) {
    bool cancel = false;
    emit chart->AxisActivated(0, 1, 0, cancel);
  };
  const auto click = [](QWidget* dialog, const char* name) {
    auto* b = dialog->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  };
  struct Dialog {
    const char* name;
    std::function<QWidget*()> open;  // the dialog opened by a double-click on an axis
    const char* manual;              // the option of an axis scaled by hand, and the automatic one
    const char* automatic;
    const char* ok;
    const char* cancel;
    bool secondProject;              // the command beside: the second project opened, or
    std::function<void()> beside;    // this
  };
  const Dialog dialogs[] = {
      {"the distribution chart's",
       [&]() -> QWidget* {
         axisOf(fChart->Chart());
         return fAxis;
       },
       "OptYmanual", "OptYauto", "CmdOK", "CmdCancel", true, nullptr},
      {"the grey-level histogram's",
       [&]() -> QWidget* {
         if (!fHistogram || !fHistogram->isVisible()) {
           Pattern("mnuEditHistogram")->trigger();
           if (fHistogram) fHistogram->CmdShowAll->click();
         }
         if (!fHistogram) return nullptr;
         axisOf(fHistogram->HistChart);
         return fHistAxis;
       },
       "OptXmanual", "OptXauto", "CmdOKHistAx", "CmdCancelHistAx", false,
       [] { fHistogram->CmdHStretch->click(); }},
      {"the direct-space chart's",
       [&]() -> QWidget* {
         if (!fDSChart) return nullptr;
         axisOf(fDSChart->DSChart);
         return fDSAxis;
       },
       "OptYmanual", "OptYauto", "CmdOK", "CmdCancel", true, nullptr},
  };
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  for (const Dialog& d : dialogs) {
    SCOPED_TRACE(std::string(d.name) + " axis dialog");
    if (d.secondProject) {
      Open(first);
      QWidget* dialog = d.open();
      ASSERT_NE(dialog, nullptr);
      click(dialog, d.manual);
      click(dialog, d.ok);
      Saved(second);
    }
    // The dialog open on the first project, its options clicked, then the command beside.
    Open(first);
    QWidget* dialog = d.open();
    ASSERT_NE(dialog, nullptr);
    click(dialog, d.manual);
    click(dialog, d.automatic);
    if (d.secondProject) Open(second);
    else d.beside();
    const std::string set = work();
    dialog = d.open();
    ASSERT_NE(dialog, nullptr);
    click(dialog, d.automatic);
    click(dialog, d.manual);
    click(dialog, d.automatic);
    click(dialog, d.cancel);
    EXPECT_EQ(StoreTextDifferences(work(), set), "") << "the Cancel put back the scaling before the command";
    // The project opened is as a freshly opened one.
    if (d.secondProject) {
      const std::string withDialog = work();
      Open(second);
      EXPECT_EQ(StoreTextDifferences(withDialog, work()), "");
    }
  }
}

}  // namespace
}  // namespace qv::test
