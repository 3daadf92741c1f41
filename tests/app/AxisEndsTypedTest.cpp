// The ends typed into the axis dialogs of the distribution chart, the grey-level histogram and
// the direct-space chart, each opened by a double-click on an axis of its chart: an end the
// chart draws is taken and drawn; one it draws no axis for (1E+30 either side and beyond; past
// the 32-bit grey levels for the histogram's X axis) is refused in words by "Apply" and "OK"
// alike, with every store as it was and the dialog open for the box to be mended.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/RichProjectFixture.h"
#include "chart/ChartControlModel.h"
#include "common/NumberInput.h"
#include "chart/frmAxis.h"
#include "chart/frmHistAxis.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSAxis.h"
#include "distribution/ArithmeticSteps.h"
#include "distribution/frmDSChart.h"
#include "pattern/frmHistogram.h"
#include "state/DirectSpaceState.h"
#include "support/ProgramState.h"
#include "support/TypedNumbers.h"

namespace qv::test {
namespace {

class AxisEndsTypedTest : public RichProjectTest {
 protected:
  // A ring picture integrated, its gross distribution transformed into direct space and the
  // grey-level histogram shown whole: the three charts whose axis dialogs take typed ends.
  void OpenTheThreeCharts() {
    OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
    if (HasFatalFailure()) return;
    FirstDistributionIntoDirectSpace();
    if (HasFatalFailure()) return;
    Pattern("mnuEditHistogram");
    ASSERT_NE(fHistogram, nullptr);
    fHistogram->CmdShowAll->click();
  }
  // An axis dialog, opened by a double-click on an axis of its chart, and its boxes.
  struct Dialog {
    const char* name;
    QtChartControl* chart;
    std::function<QWidget*()> window;
    std::function<std::vector<QLineEdit*>()> ends;  // X min, X max, Y min, Y max
    std::function<std::vector<QRadioButton*>()> manual;
    std::function<QPushButton*(bool ok)> button;
    std::function<QPushButton*()> cancel;
    bool greyLevels;  // the X axis keeps 32-bit grey levels
  };
  // The distribution chart's, the histogram's and the direct-space chart's axis dialogs.
  static std::vector<Dialog> Dialogs() {
    return {
        {"distribution", fChart->Chart(), [] { return static_cast<QWidget*>(fAxis); },
         [] { return std::vector<QLineEdit*>{fAxis->TxtXMin, fAxis->TxtXMax, fAxis->TxtYMin, fAxis->TxtYMax}; },
         [] { return std::vector<QRadioButton*>{fAxis->OptXmanual, fAxis->OptYmanual}; },
         [](bool ok) { return ok ? fAxis->CmdOK : fAxis->CmdApply; }, [] { return fAxis->CmdCancel; }, false},
        {"histogram", fHistogram->HistChart, [] { return static_cast<QWidget*>(fHistAxis); },
         [] {
           return std::vector<QLineEdit*>{fHistAxis->TxtXMin, fHistAxis->TxtXMax, fHistAxis->TxtYMin,
                                          fHistAxis->TxtYMax};
         },
         [] { return std::vector<QRadioButton*>{fHistAxis->OptXmanual, fHistAxis->OptYmanual}; },
         [](bool ok) { return ok ? fHistAxis->CmdOKHistAx : fHistAxis->CmdApplyHistAx; },
         [] { return fHistAxis->CmdCancelHistAx; }, true},
        {"direct-space", fDSChart->DSChart, [] { return static_cast<QWidget*>(fDSAxis); },
         [] { return std::vector<QLineEdit*>{fDSAxis->TxtXMin, fDSAxis->TxtXMax, fDSAxis->TxtYMin, fDSAxis->TxtYMax}; },
         [] { return std::vector<QRadioButton*>{fDSAxis->OptXmanual, fDSAxis->OptYmanual}; },
         [](bool ok) { return ok ? fDSAxis->CmdOK : fDSAxis->CmdApply; }, [] { return fDSAxis->CmdCancel; }, false},
    };
  }
};

// Texts about the ends: the powers of ten either side of 1E+30 and of the grey levels, with
// mantissas below and above 1, either sign.
std::vector<std::string> EndsAboutTheLimits() {
  std::vector<std::string> texts{"1E+30", "9.999999E+29", "2147483647", "2147483647.4", "2147483648", "2.5E9"};
  for (const char* m : {"1", "9.99"})
    for (int e : {2, 9, 29, 30, 38}) texts.push_back(std::string(m) + "E" + std::to_string(e));
  const size_t n = texts.size();
  for (size_t i = 0; i < n; ++i) texts.push_back("-" + texts[i]);
  return texts;
}

TEST_F(AxisEndsTypedTest, AnEndTheChartDrawsNoAxisForIsRefusedInWords) {
  OpenTheThreeCharts();
  if (HasFatalFailure()) return;

  const auto doubleClick = [](QtChartControl* chart) {
    bool cancel = false;
    emit chart->AxisActivated(0, 1, 0, cancel);
  };
  const std::vector<Dialog> dialogs = Dialogs();
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  for (const Dialog& d : dialogs) {
    SCOPED_TRACE(std::string("the ") + d.name + " axis dialog");
    const auto open = [&] {
      doubleClick(d.chart);
      QWidget* w = d.window();
      ASSERT_NE(w, nullptr);
      ASSERT_TRUE(w->isVisible());
      for (QRadioButton* o : d.manual()) o->click();
    };
    // The options clicked, an end refused by "Apply", then the Cancel: every store as before the
    // dialog opened.
    for (const char* text : {"abc", "5E+30"}) {
      SCOPED_TRACE(std::string(text) + " applied, then Cancel");
      const std::string before = work();
      open();
      if (HasFatalFailure()) return;
      d.ends()[1]->setText(text);
      plat.messages.clear();
      plat.answerUnscripted = true;
      d.button(false)->click();
      plat.answerUnscripted = false;
      EXPECT_EQ(plat.messages.size(), 1u) << ::testing::PrintToString(plat.messages);
      plat.messages.clear();
      d.cancel()->click();
      EXPECT_EQ(StoreTextDifferences(work(), before), "");
    }
    open();
    if (HasFatalFailure()) return;
    int refused = 0, taken = 0;
    for (int box = 0; box < 4; ++box) {
      const bool x = box < 2;
      for (const std::string& text : EndsAboutTheLimits()) {
        SCOPED_TRACE("box " + std::to_string(box) + ": " + text);
        const bool ok = (refused + taken) % 2 == 1;  // Apply and OK in turn
        if (!d.window()->isVisible()) open();
        if (HasFatalFailure()) return;
        const std::vector<QLineEdit*> ends = d.ends();
        // The other ends are what the chart draws: only this box is beyond, if any.
        for (int k = 0; k < 4; ++k) {
          const ChartScale s = d.chart->ScaleInUse(k < 2 ? ChartAxisX : ChartAxisY);
          ends[static_cast<size_t>(k)]->setText(QString::number(k % 2 == 0 ? s.Minimum : s.Maximum, 'g', 17));
        }
        ends[static_cast<size_t>(box)]->setText(QString::fromStdString(text));
        const double v = std::strtod(text.c_str(), nullptr);
        const bool drawn = std::fabs(v) < 1e30;
        const bool level = std::fabs(std::nearbyint(v)) <= 2147483647.0;
        const std::string before = work();
        plat.messages.clear();
        plat.answerUnscripted = true;
        d.button(ok)->click();
        plat.answerUnscripted = false;
        if (drawn && (level || !x || !d.greyLevels)) {
          ++taken;
          EXPECT_EQ(plat.messages, std::vector<std::string>{});
          const ChartScale s = d.chart->ScaleInUse(x ? ChartAxisX : ChartAxisY);
          EXPECT_TRUE(s.Minimum == v || s.Maximum == v) << s.Minimum << " .. " << s.Maximum;
          EXPECT_EQ(d.window()->isVisible(), !ok);
        } else {
          ++refused;
          // Beyond what a number can hold (its nearest single infinite) the reader itself refuses it,
          // naming the box.
          const std::string label = AxisLimitLabel(x ? ChartAxisX : ChartAxisY, box % 2 == 1);
          const std::string refusal =
              std::isinf(std::strtof(text.c_str(), nullptr)) ? "'" + text + "' is not taken for \"" + label + "\": "
              : drawn ? TypedAxisEndRefusal(label, text, "the grey levels -2147483647 to 2147483647")
                      : TypedAxisEndRefusal(label, text);
          ASSERT_EQ(plat.messages.size(), 1u);
          EXPECT_EQ(plat.messages[0].substr(0, refusal.size()), refusal);
          EXPECT_EQ(StoreTextDifferences(work(), before), "");
          EXPECT_TRUE(d.window()->isVisible());
          EXPECT_TRUE(d.window()->isEnabled());
        }
      }
    }
    EXPECT_GT(refused, 30);
    EXPECT_GT(taken, 30);
  }
}

// Texts generated about the ends of what a number can hold, with a comma or a point, and the
// decimal reader's own faults, typed into each end of the three axis dialogs and applied by
// "Apply" and "OK" in turn: a text the reader refuses is refused in one message naming the box
// by its frame and label ("X-Axis Minimum") and saying why in the reader's words, every store
// as before and the dialog open.
TEST_F(AxisEndsTypedTest, ATextTheReaderRefusesIsRefusedNamingItsBox) {
  OpenTheThreeCharts();
  if (HasFatalFailure()) return;

  const std::vector<Dialog> dialogs = Dialogs();
  const auto work = [] { return WorkStoresBut({"ErrorOccurred", "UserAbort", "MsgBoxAnswer", "ChartActive"}); };
  const auto open = [](const Dialog& d) {
    bool cancel = false;
    if (!d.window() || !d.window()->isVisible()) emit d.chart->AxisActivated(0, 1, 0, cancel);
    ASSERT_NE(d.window(), nullptr);
    ASSERT_TRUE(d.window()->isVisible());
  };
  // The ends the chart draws, in every box.
  const auto drawnEnds = [](const Dialog& d) {
    const std::vector<QLineEdit*> ends = d.ends();
    for (int k = 0; k < 4; ++k) {
      const ChartScale s = d.chart->ScaleInUse(k < 2 ? ChartAxisX : ChartAxisY);
      ends[static_cast<size_t>(k)]->setText(QString::number(k % 2 == 0 ? s.Minimum : s.Maximum, 'g', 17));
    }
  };
  const auto expectRefusal = [](const std::string& text, const std::string& label, const std::string& shown) {
    EXPECT_EQ(shown.rfind("'" + text + "' is not taken for \"" + label + "\": ", 0), 0u) << shown;
    const std::string size = NumberRangeFault(text);
    EXPECT_NE(shown.find(size.empty() ? "incorrect character" : size), std::string::npos) << shown;
  };
  int refused = 0;
  for (const Dialog& d : dialogs)
    for (int box = 0; box < 4; ++box)
      for (const std::string& text : DecimalBoxTexts()) {
        if (text.empty() || DecimalReading(text)) continue;
        const std::string label = AxisLimitLabel(box < 2 ? ChartAxisX : ChartAxisY, box % 2 == 1);
        SCOPED_TRACE(std::string("the ") + d.name + " axis dialog, " + label + ": '" + text + "'");
        ASSERT_NO_FATAL_FAILURE(open(d));
        drawnEnds(d);
        d.ends()[static_cast<size_t>(box)]->setText(QString::fromStdString(text));
        const std::string before = work();
        plat.messages.clear();
        plat.answerUnscripted = true;
        d.button(refused++ % 2 == 1)->click();
        plat.answerUnscripted = false;
        ASSERT_EQ(plat.messages.size(), 1u) << ::testing::PrintToString(plat.messages);
        expectRefusal(text, label, plat.messages[0]);
        EXPECT_EQ(StoreTextDifferences(work(), before), "");
        EXPECT_TRUE(d.window()->isVisible());
        EXPECT_TRUE(d.window()->isEnabled());
      }
  EXPECT_GT(refused, 3 * 4 * 50);
}

}  // namespace
}  // namespace qv::test
