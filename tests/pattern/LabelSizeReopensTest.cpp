// The font size of the labels a user sets in the size box, on a window tall enough to show
// larger letters than a project keeps, is one that the project saved reopens with, as it was
// and without a note.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <string>
#include <vector>

#include "pattern/FrmSAED.h"
#include "pattern/PatternLabels.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/QtPatternPicture.h"
#include "state/ProjectState.h"

namespace qv::test {
namespace {

class LabelSizeReopens : public AllWindowsTest {};

TEST_F(LabelSizeReopens, EverySizeTheBoxTakesReopensAsItWas) {
  // A 2048 px picture on a 3840 x 2160 screen: its box is taller than the letters of the
  // largest size a label takes.
  SAEDScreenSize = [] { return QSize(3840, 2160); };
  const int side = 2048;
  std::vector<Bytes> rows(side, Bytes(side, 10));
  for (int y = 0; y < side; y += 7) rows[y][y] = 200;
  OpenFromFileMenu(Write("tall.bmp", MakeBmp(side, side, rows, IdentityPalette())));
  w->Picture1->resize(3840, 2060);
  plat.AnswerInput(std::string("Ag (111)"), "Label=");
  MenuItem(w, "mnuEditAddLabel")->trigger();
  const std::string project = TempDir() + "labels.qve";
  // Sizes from 1 point up to past the largest a project keeps, growing by half each step.
  std::vector<int> sizes;
  for (double s = 1; s < 1500; s *= 1.5) sizes.push_back(static_cast<int>(s));
  for (const int s : {999, 1000, 1001, 1327}) sizes.push_back(s);
  for (const int size : sizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    LabelFontSize = 10;
    plat.messages.clear();
    w->Picture1->resize(3840, 2060);
    ASSERT_EQ(w->Picture1->height(), 2060);
    plat.AnswerInput(std::to_string(size), "Set new FontSize for Labels");
    plat.answerUnscripted = true;
    MenuItem(w, "mnuSizeManualLabel")->trigger();
    plat.answerUnscripted = false;
    if (size > kLargestLabelFontSize) {
      // Refused in words at the box, naming the largest size a label takes.
      ASSERT_EQ(plat.messages.size(), 2u);
      EXPECT_EQ(plat.messages.back(), "\"" + std::to_string(size) +
                                          "\" is no font size for the labels: give a size from 1 to 1000 points."
                                          " The labels keep the size they have.");
      EXPECT_EQ(LabelFontSize, 10);
      continue;
    }
    ASSERT_EQ(LabelFontSize, size) << (plat.messages.empty() ? "" : plat.messages.back());
    plat.AnswerFile(project, 1, "Save As");
    MenuItem(w, "mnuFileSaveWorking")->trigger();
    ASSERT_FALSE(ProjectChanged);
    LabelFontSize = 10;
    plat.messages.clear();
    plat.AnswerFile(project, 1, "Open");
    plat.answerUnscripted = true;
    MenuItem(w, "mnuFileOpenWorking")->trigger();
    plat.answerUnscripted = false;
    for (const std::string& m : plat.messages) EXPECT_EQ(m.find("is not taken"), std::string::npos) << m;
    EXPECT_EQ(LabelFontSize, size);
  }
}

}  // namespace
}  // namespace qv::test
