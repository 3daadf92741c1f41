// The distribution window's load, its sizing inside the main frame, the layout of its
// controls at every size change, its focus handling and its close request.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include "ChartWindowFixture.h"
#include "app/AppWindows.h"
#include "app/QtCaptionFit.h"
#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "app/frmMainMD.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmCursor.h"

namespace qv::test {
namespace {

// Geometry of a control in twips at 15 twips per pixel.
struct Place {
  double left, top, width, height;
};
void ExpectPlace(QWidget* w, Place p, const char* what) {
  EXPECT_NEAR(PixelsToTwips(w->x()), p.left, 8) << what;
  EXPECT_NEAR(PixelsToTwips(w->y()), p.top, 8) << what;
  EXPECT_NEAR(PixelsToTwips(w->width()), p.width, 8) << what;
  EXPECT_NEAR(PixelsToTwips(w->height()), p.height, 8) << what;
}

class ChartLayoutTest : public ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
  }
  // The worked examples are written for 15 twips per pixel.
  ScopedLayoutScale classic{1};
};

TEST_F(ChartLayoutTest, TheWorkedExampleAtTwelveThousandTwips) {
  frmChart& w = Window();
  w.show();
  w.resize(Twips(12000), Twips(7995));
  // The chart ends where the right column and the bottom row begin: the buttons cover
  // none of it.
  ExpectPlace(w.ChartRadInt, {0, 0, 9675, 7140}, "chart");
  // The buttons (1950 twips long) are longer than the steps of the row (1935) and the column
  // (1785): each ends where the next begins, unless its caption needs more, which moves the
  // next one on by as much.
  QPushButton* bottom[] = {w.CmdLeft, w.CmdHStretch, w.CmdHCompress, w.CmdRight, w.CmdShowAll};
  for (int k = 0; k < 5; ++k) {
    const double start = k == 0 ? 0 : std::max(1935.0 * k, PixelsToTwips(bottom[k - 1]->geometry().right() + 1));
    const double room = k < 4 ? 1935.0 * (k + 1) - start : 1935.0;
    const double length = std::min(1950.0, std::max(room, PixelsToTwips(CaptionLength(bottom[k]))));
    ExpectPlace(bottom[k], {start, 7140, length, 375}, "bottom row");
  }
  QPushButton* right[] = {w.CmdUp, w.CmdVStretch, w.CmdVCompress, w.CmdDown};
  for (int k = 0; k < 4; ++k) ExpectPlace(right[k], {9675, 1785.0 * k, 375, 1785}, "right column");
  for (QPushButton* const* row : {bottom, right})
    for (int k = 0; k < (row == bottom ? 4 : 3); ++k)
      EXPECT_FALSE(row[k]->geometry().intersects(row[k + 1]->geometry())) << row[k]->objectName().toStdString();
  for (QPushButton* b : bottom) EXPECT_FALSE(b->geometry().intersects(w.ChartRadInt->geometry()));
  for (QPushButton* b : right) EXPECT_FALSE(b->geometry().intersects(w.ChartRadInt->geometry()));
  ExpectPlace(w.d_values, {10050, 0, 1800, 7320}, "d_values");
  ExpectPlace(w.FrmSpline, {9720, 0, 2130, 1890}, "FrmSpline");
  ExpectPlace(w.FrmPolyFit, {8850, 0, 2850, 2610}, "FrmPolyFit");
  // The transmission frame's texts have the lines they need: its buttons, and with them
  // its fitted height, lie 420 twips lower than in the classic frame.
  ExpectPlace(w.FrmDecayWindow, {8280, 0, 3570, 3870}, "FrmDecayWindow");
  // The tool frames stand left of the right column (9675 twips), clear of the Y axis; the
  // background frame holds its four shapes and three orders at a time.
  ExpectPlace(w.FrmBkg, {9600 - 4410, 50, 4410, 5370}, "FrmBkg");
  ExpectPlace(w.FrmSelect, {9600 - 1095, 50, 1095, 2850}, "FrmSelect");
  ExpectPlace(w.FrmPB, {9600 - 1335, 50, 1335, 3375}, "FrmPB");
  ExpectPlace(w.FrmSelectQiQSource, {9600 - 2535, 50, 2535, 2280}, "FrmSelectQiQSource");
  EXPECT_GE(w.LstBKGShape->height(), 4 * w.LstBKGShape->fontMetrics().height());
  EXPECT_GE(w.LstN_orderBKG->height(), 2 * w.LstN_orderBKG->fontMetrics().height());
  // The amorphous frame is sized where the load put it (10 pixels in from the corner).
  ExpectPlace(w.FrmAmorphousDefinition, {150, 150, 5490, 1890}, "FrmAmorphousDefinition");
  // Frames the layout leaves alone.
  ExpectPlace(w.FrmWarn, {1920, 120, 4500, 2730}, "FrmWarn");
  EXPECT_TRUE(plat.messages.empty());
}

// Maximised in a small frame (800 x 600), the chart and its buttons are laid out to the new
// size: every button lies inside the window; minimised, nothing moves.
TEST_F(ChartLayoutTest, AMaximisedWindowIsLaidOutAgain) {
  auto* frame = new frmMainMD();
  fMainMD = frame;
  frame->resize(800, 600);
  frame->show();
  frmChart& w = Window();
  w.ShowWindow();
  QMdiSubWindow* sub = w.SubWindow();
  ASSERT_NE(sub, nullptr);
  sub->resize(Twips(6000), Twips(4000));
  QApplication::processEvents();
  const QRect small = w.ChartRadInt->geometry();
  sub->showMaximized();
  QApplication::processEvents();  // the sub-window lays out its widget later
  ASSERT_GT(sub->width(), Twips(6000));
  // The chart grows with the window; every button lies inside it.
  EXPECT_GT(w.ChartRadInt->width(), small.width());
  EXPECT_GT(w.ChartRadInt->height(), small.height());
  const QRect inside = w.rect();
  for (QWidget* b : std::initializer_list<QWidget*>{w.CmdLeft, w.CmdShowAll, w.CmdUp, w.CmdDown})
    EXPECT_TRUE(inside.contains(b->geometry())) << b->objectName().toStdString();
  EXPECT_TRUE(inside.contains(w.ChartRadInt->geometry()));
  const QRect chart = w.ChartRadInt->geometry();
  sub->showMinimized();
  QApplication::processEvents();
  EXPECT_EQ(w.ChartRadInt->geometry(), chart);
  sub->showNormal();
  QApplication::processEvents();
  EXPECT_TRUE(w.rect().contains(w.CmdShowAll->geometry()));
  window.reset();
  delete frame;
  fMainMD = nullptr;
}

TEST_F(ChartLayoutTest, TinyAndVeryWideWindowsAreLaidOutWithoutAMessage) {
  frmChart& w = Window();
  w.show();
  // Narrower and lower than the button row and column: the chart has no size.
  w.resize(100, 40);
  EXPECT_EQ(w.ChartRadInt->size(), QSize(0, 0));
  EXPECT_EQ(w.d_values->height(), 0);
  EXPECT_EQ(w.CmdHStretch->x(), 0);
  // A chart 3000 pixels wide: the button steps pass the 16-bit range.
  w.resize(3155, 800);
  ASSERT_EQ(w.ChartRadInt->width(), 3000);
  QPushButton* bottom[] = {w.CmdLeft, w.CmdHStretch, w.CmdHCompress, w.CmdRight, w.CmdShowAll};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(bottom[k]->x(), 600 * k) << k;
  EXPECT_TRUE(plat.messages.empty());
}

TEST_F(ChartLayoutTest, SetSizeFillsTheMainFrameAndPlacesTheMergeAndBackgroundFrames) {
  frmChart& w = Window();
  auto* frame = new frmMainMD();
  fMainMD = frame;
  frame->resize(Twips(13500), Twips(9000));
  w.SetSize();
  EXPECT_NEAR(PixelsToTwips(w.width()), 13200, 8);
  EXPECT_NEAR(PixelsToTwips(w.height()), 7350, 8);
  EXPECT_EQ(w.pos(), QPoint(0, 0));
  EXPECT_NEAR(PixelsToTwips(w.FrmMergeSource->x()), 6600, 8);
  EXPECT_NEAR(PixelsToTwips(w.FrmMergeSource->y()), 3675, 8);
  // The background frame stands left of the right button column.
  EXPECT_NEAR(PixelsToTwips(w.FrmBkg->x() + w.FrmBkg->width()), 13200 - 160 * 15, 8);
  EXPECT_EQ(TwipsPerPixelX, 15);
  delete frame;
  fMainMD = nullptr;
}

TEST_F(ChartWindowTest, ControlsCarryTheirCaptions) {
  frmChart& w = Window();
  EXPECT_EQ(w.windowTitle().toStdString(), "Intensity over circle vs. radius");
  struct Case {
    const char* name;
    const char* caption;
  };
  const Case buttons[] = {{"CmdLeft", "Left"},
                          {"CmdHStretch", "Horizontal Stretch"},
                          {"CmdHCompress", "Horizontal Compress"},
                          {"CmdRight", "Right"},
                          {"CmdShowAll", "Show All"},
                          {"CmdUp", "Up"},
                          {"CmdVStretch", "V-Stretch"},
                          {"CmdVCompress", "V-Compress"},
                          {"CmdDown", "Down"},
                          {"CmdHide", "Hide Hints"},
                          {"CmdRefine", "Refine center"},
                          {"CmdReselect", "Reselect"},
                          {"CmdStartCalibrate", "Start"},
                          {"CmdRecallOldBKG", "Recall previous BKG points"},
                          {"CmdClearBKGPoints", "Clear all BKG points"},
                          {"CmdDefineNextPeak", "Define Next Peak"},
                          {"CmdOKAmorphousDefinition", "OK: No more peaks. Include them into Fitting Model"},
                          {"CmdSaveSelectMarker", "Save the selected Marker"}};
  for (const Case& c : buttons) {
    auto* b = w.findChild<QPushButton*>(c.name);
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_EQ(b->text().toStdString(), c.caption) << c.name;
  }
  const Case frames[] = {{"FrmSelectQiQSource", "Select QiQ Source"},
                         {"FrmSelectMArker", "Select a Marker to Save"},
                         {"FrmMergeSource", "Select Source for Merge"},
                         {"FrmAmorphousDefinition", "Definition of Amorphous Peaks"},
                         {"FrmSpline", "Manual adjustment of points"},
                         {"FrmDecayWindow", "Transmission Window Setup"},
                         {"FrmPolyFit", "Polynomial fit"},
                         {"FrmPB", "Peak_to_Valley"},
                         {"FrmPeak", "Peak_top"},
                         {"FrmValley", "Valley_bottom"},
                         {"FrmSelect", "Select"},
                         {"FrmMarker", "Marker"},
                         {"FrmSAED", "SAED"},
                         {"FrmBkg", "Selected Background Points"}};
  for (const Case& c : frames) {
    auto* f = w.findChild<QGroupBox*>(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(f->title().toStdString(), c.caption) << c.name;
  }
  const Case labels[] = {{"Label2", "Don't show hints next time"},
                         {"Label16", "Select BKG shape"},
                         {"Label15", "Order of Polinomial :"},
                         {"Label14", "Source of data to fit BKG to"},
                         {"Label12", "Double-click on 3 points per peak"},
                         {"Label9", "Selected left boundary channel:"},
                         {"Label4", "Left Side Decay length [channel]:"},
                         {"Label8", "Selected right boundary channel:"},
                         {"Label6", "Right Side Decay Length [channels]:"},
                         {"Label5", "Order of the polynom:"},
                         {"Label17", "Already Merged:"}};
  for (const Case& c : labels) {
    auto* l = w.findChild<QLabel*>(c.name);
    ASSERT_NE(l, nullptr) << c.name;
    EXPECT_EQ(l->text().toStdString(), c.caption) << c.name;
  }
  EXPECT_EQ(w.Check1->text().toStdString(), "");  // only the box; Label2 carries the words
}

TEST_F(ChartWindowTest, TheLoadWithAndWithoutHints) {
  for (bool hints : {true, false}) {
    window.reset();
    HintActiveFlag = hints;
    ControlEventsEnabled = true;
    DecayLengthLeft = 0;  // the box's own handler would refuse it; the load writes it quietly
    PolyOrder = 6;
    WindowLeftChannel = -3;
    CalibrFlag = true;
    frmChart& w = Window();
    EXPECT_EQ(w.Label1->text().toStdString(), hints ? "Select one of the 'Process' menu items" : "Wait ...");
    EXPECT_EQ(w.FrmWarn->isVisibleTo(&w), hints);
    EXPECT_EQ(w.FrmWarn->isEnabled(), hints);
    EXPECT_EQ(w.TxtLeftDecayLength->text().toStdString(), "0");
    EXPECT_EQ(w.TxtOrderOfPoly->text().toStdString(), "6");
    EXPECT_EQ(w.LblWindowLeftChannel->text().toStdString(), "-3");
    EXPECT_EQ(DecayLengthLeft, 0);
    EXPECT_FALSE(CalibrFlag);
    EXPECT_FALSE(w.ChartRadInt->isVisibleTo(&w));
    EXPECT_FALSE(w.FrmSelect->isVisibleTo(&w));
    EXPECT_FALSE(w.FrmBkg->isVisibleTo(&w));
    EXPECT_FALSE(w.CmdStartCalibrate->isEnabled());
    EXPECT_FALSE(w.FrmAmorphousDefinition->isEnabled());
    EXPECT_EQ(plat.statusText, "Status");
    EXPECT_FALSE(plat.progressVisible);
    EXPECT_FALSE(plat.cancelPanelVisible);
    EXPECT_TRUE(plat.messages.empty());
  }
}

TEST_F(ChartWindowTest, FocusBringsTheHintFrameInLineWithTheSetting) {
  frmChart& w = Window();
  w.Label1->setText("a hint");
  ChartActive = false;
  for (bool hints : {true, false, true}) {
    HintActiveFlag = hints;
    w.GotFocusAction();
    EXPECT_TRUE(ChartActive);
    EXPECT_EQ(w.MenuEntry("mnuHelpHint")->isChecked(), hints);
    EXPECT_EQ(w.Check1->isChecked(), !hints);
    EXPECT_EQ(w.FrmWarn->isVisibleTo(&w), hints);
    EXPECT_EQ(w.Label1->text().toStdString(), "a hint");
    EXPECT_EQ(HintActiveFlag, hints);
  }
}

TEST_F(ChartWindowTest, FocusInTheCorrelationModeBringsTheCursorWindowForward) {
  frmChart& w = Window();
  auto* cursor = new frmCursor();
  fCursor = cursor;
  w.GotFocusAction();
  EXPECT_FALSE(cursor->IsShown());  // the mode is off: the cursor window stays as it is
  CorrelationModeActive = true;
  for (int round = 0; round < 2; ++round) {
    // A zoomed view left from an earlier read-out is wiped at every focus.
    QPixmap drawn(cursor->PicCursor->size().isEmpty() ? QSize(40, 40) : cursor->PicCursor->size());
    drawn.fill(QColor(255, 0, 0));
    cursor->PicCursor->setPixmap(drawn);
    w.GotFocusAction();
    EXPECT_TRUE(cursor->IsShown());
    const QImage zoom = cursor->PicCursor->pixmap().toImage();
    ASSERT_FALSE(zoom.isNull());
    EXPECT_EQ(zoom.pixelColor(0, 0), cursor->palette().color(QPalette::Window));
    EXPECT_EQ(zoom.pixelColor(zoom.width() / 2, zoom.height() / 2), cursor->palette().color(QPalette::Window));
  }
  fCursor = nullptr;
  delete cursor;
}

TEST_F(ChartWindowTest, TheCloseRequestGoesTheQuitRoad) {
  frmChart& w = Window();
  plat.AnswerMsgBox(MsgResult::No, "You are going to quit Quorvane. Are you sure ?");
  EXPECT_FALSE(w.Unload());
  EXPECT_FALSE(w.IsUnloaded());
}

}  // namespace
}  // namespace qv::test
