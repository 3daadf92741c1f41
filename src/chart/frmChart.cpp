#include "chart/frmChart.h"

#include "chart/QtMenuStates.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QFocusEvent>
#include <QWindowStateChangeEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <utility>

#include "app/AppWindows.h"
#include "app/QtCaptionFit.h"
#include "app/QtClassicStyle.h"
#include "app/QtLayout.h"
#include "app/QtWindowList.h"
#include "app/QtShell.h"
#include "app/QtWindowFront.h"
#include "app/frmMainMD.h"
#include "chart/ChartDialogs.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/ChartWindowHooks.h"
#include "chart/ChartWindows.h"
#include "chart/FramesWaiting.h"
#include "chart/QtChartControl.h"
#include "chart/ScatteringAxes.h"
#include "chart/frmShow.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/HelpFile.h"
#include "common/LongOperation.h"
#include "common/FileNames.h"
#include "common/FrameViews.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "common/StoresKept.h"
#include "crystal/CrystalWindows.h"
#include "crystal/frmStructureDef.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/PatternOpening.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include "pattern/CentreEllipse.h"
#include "pattern/CompositeMask.h"
#include "pattern/FrmSAED.h"
#include "pattern/ImageFilters.h"
#include "pattern/IndexCircles.h"
#include "pattern/PatternWindows.h"
#include "pattern/QtPatternTools.h"
#include "pattern/SampleInfo.h"
#include "pattern/frmCursor.h"
#include "pattern/frmSampleInfo.h"
#include "platform/Platform.h"
#include "radial/DistributionRoad.h"
#include "radial/RadialHooks.h"
#include "state/BackgroundState.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/SampleState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/ShellServices.h"

namespace qv {
namespace {

const char* const kWarnTip = "Frame can be slowly dragged by the Mouse.";
const char* const kPBTip =
    "Frame can be slowly dragged by the Mouse. Peak and Valley values can be selected by double-clicking on the plot.";
const char* const kSelectTip =
    "Frame can be slowly dragged by the Mouse. Double-click on a peak in the plot and on the corresponding Marker line.";
const char* const kBkgTip =
    "Frame can be slowly dragged by the Mouse. Double-click on plot first. Value in window can be edited later.";

QGroupBox* Frame(QWidget* parent, const char* name, const char* caption, double l, double t, double w, double h) {
  auto* f = Make<QGroupBox>(parent, name, l, t, w, h);
  f->setTitle(caption);
  return f;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption, double l, double t, double w, double h,
              bool border = false) {
  auto* label = Make<QLabel>(parent, name, l, t, w, h);
  label->setText(caption);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (border) label->setFrameShape(QFrame::Box);
  return label;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, double l, double t, double w, double h) {
  auto* b = Make<QPushButton>(parent, name, l, t, w, h);
  b->setText(caption);
  return b;
}

QLineEdit* Text(QWidget* parent, const char* name, double l, double t, double w, double h) {
  return Make<QLineEdit>(parent, name, l, t, w, h);
}

QListWidget* List(QWidget* parent, const char* name, double l, double t, double w, double h) {
  return Make<QListWidget>(parent, name, l, t, w, h);
}

// Runs a command under its error trap: "Error in <name><separator><number> : ...".
template <class F>
void Trapped(const char* name, const char* separator, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    ShowError(name, separator, e);
  }
}

// The four-headed move arrow on a control.
void MovePointer(QWidget* w) { w->setCursor(Qt::SizeAllCursor); }

// A tooltip on a frame and on every control inside it.
void TipAll(QWidget* frame, const char* tip) {
  frame->setToolTip(tip);
  for (QWidget* c : frame->findChildren<QWidget*>()) c->setToolTip(tip);
}

TwipRect TwipsOf(const QWidget* w) {
  return {PixelsToTwips(w->x()), PixelsToTwips(w->y()), PixelsToTwips(w->width()), PixelsToTwips(w->height())};
}

// Size in twips; the place stays.
void SizeTwips(QWidget* w, double width, double height) { w->resize(Twips(width), Twips(height)); }
void MoveTwips(QWidget* w, double left, double top) { w->move(Twips(left), Twips(top)); }

void SetVisibleEnabled(QWidget* w, bool on) {
  w->setVisible(on);
  w->setEnabled(on);
}

}  // namespace

frmChart::frmChart() {
  setObjectName("frmChart");
  SetLaysOutToSize();
  setWindowTitle("Intensity over circle vs. radius");
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  resize(Twips(9000), Twips(6000));
  BuildControls();
  BuildMenus();
  ChartRadInt->installEventFilter(this);
  d_values->installEventFilter(this);
  for (QWidget* frame : PickFrames()) frame->installEventFilter(this);
  connect(ChartRadInt, &QtChartControl::GotFocus, this, [this] { GotFocusAction(); });
  connect(ChartRadInt, &QtChartControl::PointActivated, this,
          [this](int series, int point, int flags, bool& cancel) { ChartRadInt_PointActivated(series, point, flags, cancel); });
  ChartRadInt->SetPointPicking([] { return ChartPickModeOn(); });
  connect(ChartRadInt, &QtChartControl::PointMissed, this, [] { ChartPickMissed(); });
  connect(TxtLeftDecayLength, &QLineEdit::textChanged, this,
          [this] { TxtDecayLength_Change(TxtLeftDecayLength, DecayLengthLeft); });
  connect(TxtRightDecayLength, &QLineEdit::textChanged, this,
          [this] { TxtDecayLength_Change(TxtRightDecayLength, DecayLengthRight); });
  connect(CmdRefine, &QPushButton::clicked, this, [this] { CmdRefine_Click(); });
  connect(CmdReselect, &QPushButton::clicked, this, [this] { CmdReselect_Click(); });
  connect(CmdCancelRefine, &QPushButton::clicked, this, [this] { CmdCancelRefine_Click(); });
  connect(CmdHide, &QPushButton::clicked, this, [this] { CmdHide_Click(); });
  // The hints on the way of the peak-and-valley pick.
  connect(TxtPeak, &QLineEdit::textChanged, this, [this] {
    Trapped("TxtPeak_Change", " : ", [this] {
      PickHint(std::string("Now double-click on the bottom of a nice valley close to the peak. (The value should "
                           "appear in response.)") +
               kCrLf + kCrLf + "Axis-scale can be changed (any time) by double-clicking on axes.");
    });
  });
  connect(TxtValley, &QLineEdit::textChanged, this, [this] {
    Trapped("TxtValley_Change", " : ",
            [this] { PickHint("Click on 'Refine' if you are satisfied or on 'Reselect' otherwise"); });
  });
  // The second pick is tested by this window.
  ChartPickHooks.CheckPBPoints = [self = QPointer<frmChart>(this)] {
    if (self) self->CheckPBPoints();
  };
  ConnectChartEvents();
  if (fMainMD) {
    // A disabled window takes no focus: brought forward while another window works (a load
    // that hides the pattern window), it does not become the window being worked in.
    connect(fMainMD->Workspace(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* s) {
      if (s && s == SubWindow() && isEnabled()) GotFocusAction();
    });
  }
  for (const auto& [name, wire] : ChartWindowCreatedHooks) wire(*this);
}

// ---- controls

void frmChart::BuildControls() {
  ChartRadInt = Make<QtChartControl>(this, "ChartRadInt", 4080, 5880, 3135, 2055);
  ChartRadInt->hide();
  d_values = List(this, "d_values", 8760, 480, 855, 5325);
  d_values->setSelectionMode(QAbstractItemView::ExtendedSelection);
  EmptyFrame = Make<QFrame>(this, "EmptyFrame", 2400, 7200, 1575, 975);
  EmptyFrame->setFrameShape(QFrame::Box);
  EmptyFrame->setEnabled(false);
  EmptyFrame->hide();
  ImgTmp = Make<QLabel>(this, "ImgTmp", 9480, 7440, 975, 615);
  ImgTmp->setEnabled(false);
  ImgTmp->hide();

  CmdLeft = Button(this, "CmdLeft", "Left", 0, 0, 1950, 375);
  CmdHStretch = Button(this, "CmdHStretch", "Horizontal Stretch", 0, 0, 1950, 375);
  CmdHCompress = Button(this, "CmdHCompress", "Horizontal Compress", 0, 0, 1950, 375);
  CmdRight = Button(this, "CmdRight", "Right", 0, 0, 1950, 375);
  CmdShowAll = Button(this, "CmdShowAll", "Show All", 0, 0, 1950, 375);
  CmdUp = Button(this, "CmdUp", "Up", 0, 0, 375, 1950);
  CmdVStretch = Button(this, "CmdVStretch", "V-Stretch", 0, 0, 375, 1950);
  CmdVCompress = Button(this, "CmdVCompress", "V-Compress", 0, 0, 375, 1950);
  CmdDown = Button(this, "CmdDown", "Down", 0, 0, 375, 1950);
  for (QPushButton* b : {CmdUp, CmdVStretch, CmdVCompress, CmdDown}) SetVerticalCaption(b);

  // Source of Q*i(Q), marker to save, merge source.
  FrmSelectQiQSource = Frame(this, "FrmSelectQiQSource", "Select QiQ Source", 240, 3600, 2535, 2280);
  LstQiQSource = List(FrmSelectQiQSource, "LstQiQSource", 120, 360, 2295, 1230);
  QPushButton* cancelQiQSource = Button(FrmSelectQiQSource, "CmdCancelQiQSource", "Cancel", 1323, 1740, 1092, 372);
  FrmSelectMArker = Frame(this, "FrmSelectMArker", "Select a Marker to Save", 4320, 0, 4812, 2052);
  LstSelectMarker = List(FrmSelectMArker, "LstSelectMarker", 120, 360, 4572, 840);
  CmdSaveSelectMarker = Button(FrmSelectMArker, "CmdSaveSelectMarker", "Save the selected Marker", 120, 1560, 3372, 372);
  CmdCancelSelectMarker = Button(FrmSelectMArker, "CmdCancelSelectMarker", "Cancel", 3600, 1560, 1092, 372);
  FrmMergeSource = Frame(this, "FrmMergeSource", "Select Source for Merge", 2160, 960, 3780, 2760);
  LstMergeSource = List(FrmMergeSource, "LstMergeSource", 120, 240, 3495, 645);
  Label17 = Label(FrmMergeSource, "Label17", "Already Merged:", 120, 1200, 3492, 240);
  LstAlreadyMerged = List(FrmMergeSource, "LstAlreadyMerged", 120, 1440, 3492, 645);
  QPushButton* cancelMergeSource = Button(FrmMergeSource, "CmdCancelMergeSource", "Cancel", 2520, 2220, 1092, 372);
  // Both choices can be left without choosing.
  for (const auto& choice :
       {std::pair{FrmSelectQiQSource, cancelQiQSource}, std::pair{FrmMergeSource, cancelMergeSource}}) {
    QGroupBox* frame = choice.first;
    connect(choice.second, &QPushButton::clicked, frame, [frame] {
      frame->setEnabled(false);
      frame->hide();
    });
  }
  for (QGroupBox* f : {FrmSelectQiQSource, FrmSelectMArker, FrmMergeSource}) {
    f->setEnabled(false);
    f->hide();
  }

  // Amorphous peaks.
  FrmAmorphousDefinition =
      Frame(this, "FrmAmorphousDefinition", "Definition of Amorphous Peaks", 1560, 3000, 5535, 1935);
  Label12 = Label(FrmAmorphousDefinition, "Label12", "Double-click on 3 points per peak", 480, 480, 2895, 255);
  Label13 = Label(FrmAmorphousDefinition, "Label13", "Peak", 120, 1080, 480, 255);
  LblPeakNumber = Label(FrmAmorphousDefinition, "LblPeakNumber", "1", 600, 1080, 375, 255, true);
  LblPeakNumber->setAlignment(Qt::AlignCenter);
  const double pointLefts[3] = {1200, 2040, 2880};
  const int labelIndex[3] = {0, 2, 3};
  const char* pointCaptions[3] = {"Point 1", "Point 2", "Point 3"};
  for (int k = 0; k < 3; ++k) {
    Label3[labelIndex[k]] = Label(FrmAmorphousDefinition, "Label3", pointCaptions[k], pointLefts[k], 840, 615, 240);
    Label3[labelIndex[k]]->setProperty("Index", labelIndex[k]);
    LblPoint1[k] = Label(FrmAmorphousDefinition, "LblPoint1", "", pointLefts[k] - 120, 1080, 735, 255, true);
    LblPoint1[k]->setProperty("Index", k);
  }
  CmdDefineNextPeak = Button(FrmAmorphousDefinition, "CmdDefineNextPeak", "Define Next Peak", 3600, 240, 1815, 375);
  CmdOKAmorphousDefinition = Button(FrmAmorphousDefinition, "CmdOKAmorphousDefinition",
                                    "OK: No more peaks. Include them into Fitting Model", 3600, 720, 1815, 735);
  CmdCancelAmorphous = Button(FrmAmorphousDefinition, "CmdCancelAmorphous", "Cancel", 3600, 1560, 1815, 255);
  for (QWidget* w : {static_cast<QWidget*>(FrmAmorphousDefinition), static_cast<QWidget*>(Label12),
                     static_cast<QWidget*>(Label13), static_cast<QWidget*>(LblPeakNumber)})
    MovePointer(w);
  for (QLabel* l : LblPoint1) MovePointer(l);
  FrmAmorphousDefinition->setEnabled(false);
  FrmAmorphousDefinition->hide();

  // Manual spline points.
  FrmSpline = Frame(this, "FrmSpline", "Manual adjustment of points", 240, 5880, 2175, 2055);
  Label11 = Label(FrmSpline, "Label11",
                  "Select points one-by-one. Use \"PageUp\" or \"PageDown\" to move the selected point. Press \"OK\" "
                  "when ready to fit.",
                  120, 240, 1935, 1095);
  CmdOKSpline = Button(FrmSpline, "CmdOKSpline", "OK", 120, 1440, 735, 375);
  CmdCancelSpline = Button(FrmSpline, "CmdCancelSpline", "Cancel", 1320, 1440, 735, 375);
  MovePointer(FrmSpline);
  MovePointer(Label11);
  FrmSpline->hide();

  // Transmission window. Each text has the lines it needs at the program's font, below
  // the one before it.
  FrmDecayWindow = Frame(this, "FrmDecayWindow", "Transmission Window Setup", 9480, 4680, 3615, 3495);
  Label10 = Label(FrmDecayWindow, "Label10",
                  "1/ By double-clicking select a point on the left side and close to the left foot of the leftest "
                  "peak.",
                  120, 240, 3375, 600);
  Label9 = Label(FrmDecayWindow, "Label9", "Selected left boundary channel:", 120, 900, 2490, 255);
  LblWindowLeftChannel = Label(FrmDecayWindow, "LblWindowLeftChannel", "", 2640, 840, 855, 375, true);
  Label4 = Label(FrmDecayWindow, "Label4", "Left Side Decay length [channel]:", 120, 1320, 2580, 255);
  TxtLeftDecayLength = Text(FrmDecayWindow, "TxtLeftDecayLength", 2760, 1320, 615, 285);
  Line1 = Make<QFrame>(FrmDecayWindow, "Line1", 360, 1680, 3000, 15);
  Line1->setFrameShape(QFrame::HLine);
  Label7 = Label(FrmDecayWindow, "Label7",
                 "2/ By  double-clicking select the point that is just right to the end of undulations (i.e. mark "
                 "Q-max)",
                 120, 1800, 3375, 600);
  Label8 = Label(FrmDecayWindow, "Label8", "Selected right boundary channel:", 120, 2520, 2490, 255);
  LblWindowRightChannel = Label(FrmDecayWindow, "LblWindowRightChannel", "", 2640, 2460, 855, 375, true);
  Label6 = Label(FrmDecayWindow, "Label6", "Right Side Decay Length [channels]:", 120, 2940, 2580, 360);
  TxtRightDecayLength = Text(FrmDecayWindow, "TxtRightDecayLength", 2760, 2940, 615, 285);
  CmdOKDecay = Button(FrmDecayWindow, "CmdOKDecay", "OK", 360, 3420, 975, 375);
  CmdCancelDecay = Button(FrmDecayWindow, "CmdCancelDecay", "Cancel", 2400, 3420, 1095, 375);
  MovePointer(FrmDecayWindow);
  for (QWidget* c : FrmDecayWindow->findChildren<QWidget*>())
    if (c != Line1) MovePointer(c);
  FrmDecayWindow->hide();

  // Polynomial fit.
  FrmPolyFit = Frame(this, "FrmPolyFit", "Polynomial fit", 7320, 2400, 2895, 2655);
  LblIntruction = Label(FrmPolyFit, "LblIntruction",
                        "Select the left side of the region to be fitted by double-clicking on a point. Best "
                        "selection is the left foot of the leftmost peak.",
                        120, 240, 2655, 855);
  // Two lines of the caption high.
  Label3[1] = Label(FrmPolyFit, "Label3", "Selected left boundary channel:", 120, 1200, 1455, 390);
  Label3[1]->setProperty("Index", 1);
  LblLeftBoundaryChannel = Label(FrmPolyFit, "LblLeftBoundaryChannel", "", 1920, 1200, 855, 375, true);
  LblLeftBoundaryChannel->setAlignment(Qt::AlignCenter);
  LblLeftBoundaryChannel->setEnabled(false);
  Label5 = Label(FrmPolyFit, "Label5", "Order of the polynom:", 120, 1800, 1740, 255);
  TxtOrderOfPoly = Text(FrmPolyFit, "TxtOrderOfPoly", 1920, 1680, 855, 375);
  CmdOKPolySelection = Button(FrmPolyFit, "CmdOKPolySelection", "OK", 240, 2160, 1095, 375);
  CmdCancelPolySelection = Button(FrmPolyFit, "CmdCancelPolySelection", "Cancel", 1680, 2160, 1095, 375);
  FrmPolyFit->hide();

  // Hints.
  FrmWarn = Frame(this, "FrmWarn", "", 1920, 120, 4500, 2730);
  Label1 = Label(FrmWarn, "Label1", "Wait ...", 120, 240, 4308, 2160, true);
  Label1->setAlignment(Qt::AlignCenter);
  CmdHide = Button(FrmWarn, "CmdHide", "Hide Hints", 120, 2400, 1215, 255);
  Check1 = Make<QCheckBox>(FrmWarn, "Check1", 1560, 2400, 255, 255);
  // Only the box shows; Label2 beside it carries the words.
  Label2 = Label(FrmWarn, "Label2", "Don't show hints next time", 1560, 2400, 2532, 252);
  Label2->move(Check1->x() + Check1->width(), Label2->y());  // the words beside the box
  for (QWidget* w : {static_cast<QWidget*>(FrmWarn), static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2)})
    MovePointer(w);
  TipAll(FrmWarn, kWarnTip);
  FrmWarn->setEnabled(false);
  FrmWarn->hide();

  // Peak and valley of the centre refinement.
  FrmPB = Frame(this, "FrmPB", "Peak_to_Valley", 50, 50, 1335, 3375);
  FrmPeak = Frame(FrmPB, "FrmPeak", "Peak_top", 0, 360, 1215, 735);
  TxtPeak = Text(FrmPeak, "TxtPeak", 120, 240, 855, 375);
  FrmValley = Frame(FrmPB, "FrmValley", "Valley_bottom", 0, 1200, 1215, 735);
  TxtValley = Text(FrmValley, "TxtValley", 120, 240, 855, 375);
  CmdRefine = Button(FrmPB, "CmdRefine", "Refine center", 0, 2040, 1335, 375);
  CmdReselect = Button(FrmPB, "CmdReselect", "Reselect", 0, 2520, 1335, 375);
  CmdCancelRefine = Button(FrmPB, "CmdCancelRefine", "Cancel", 120, 3000, 1095, 375);
  TxtPeak->setEnabled(false);
  TxtValley->setEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(FrmPB), static_cast<QWidget*>(FrmPeak), static_cast<QWidget*>(TxtPeak),
                     static_cast<QWidget*>(FrmValley), static_cast<QWidget*>(TxtValley)})
    MovePointer(w);
  TipAll(FrmPB, kPBTip);
  FrmPB->hide();

  // Calibration pair.
  FrmSelect = Frame(this, "FrmSelect", "Select", 7560, 5160, 1100, 2895);
  FrmMarker = Frame(FrmSelect, "FrmMarker", "Marker", 120, 240, 900, 735);
  TxtMarker = Text(FrmMarker, "TxtMarker", 120, 240, 650, 375);
  FrmSAED = Frame(FrmSelect, "FrmSAED", "SAED", 120, 1080, 900, 735);
  TxtSAED = Text(FrmSAED, "TxtSAED", 120, 240, 650, 375);
  CmdStartCalibrate = Button(FrmSelect, "CmdStartCalibrate", "Start", 120, 1920, 900, 375);
  CmdCancelCalibrate = Button(FrmSelect, "CmdCancelCalibrate", "Cancel", 120, 2400, 900, 375);
  TxtMarker->setEnabled(false);
  TxtSAED->setEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(FrmSelect), static_cast<QWidget*>(FrmMarker),
                     static_cast<QWidget*>(TxtMarker), static_cast<QWidget*>(FrmSAED), static_cast<QWidget*>(TxtSAED)})
    MovePointer(w);
  TipAll(FrmSelect, kSelectTip);

  // Background points.
  FrmBkg = Frame(this, "FrmBkg", "Selected Background Points", 9600, 0, 4515, 4455);
  LstBKGX = List(FrmBkg, "LstBKGX", 120, 240, 4215, 255);
  CmdRecallOldBKG = Button(FrmBkg, "CmdRecallOldBKG", "Recall previous BKG points", 120, 960, 2295, 255);
  CmdClearBKGPoints = Button(FrmBkg, "CmdClearBKGPoints", "Clear all BKG points", 2640, 960, 1695, 255);
  // The shape list shows its four shapes, the order list three orders at a time.
  FrmBKGType = Frame(FrmBkg, "FrmBKGType", "", 120, 1320, 4215, 2640);  // inside the fitted frame
  Label16 = Label(FrmBKGType, "Label16", "Select BKG shape", 120, 120, 2175, 255);
  Label16->setAlignment(Qt::AlignCenter);
  LstBKGShape = List(FrmBKGType, "LstBKGShape", 120, 420, 3975, 1200);
  Label15 = Label(FrmBKGType, "Label15", "Order of Polinomial :", 120, 1740, 1545, 255);
  LstN_orderBKG = List(FrmBKGType, "LstN_orderBKG", 1680, 1740, 615, 900 - 120);
  LstN_orderBKG->setEnabled(false);
  Label14 = Label(FrmBkg, "Label14", "Source of data to fit BKG to", 120, 4080, 2175, 240);
  LstFitBKGTo = List(FrmBkg, "LstFitBKGTo", 120, 4320, 4215, 450);
  CmndOKBKG = Button(FrmBkg, "CmndOKBKG", "OK", 240, 4920, 915, 375);
  CmdCancelBkg = Button(FrmBkg, "CmdCancelBkg", "Cancel", 3360, 4920, 975, 375);
  MovePointer(FrmBkg);
  MovePointer(Label16);
  for (QWidget* w : {static_cast<QWidget*>(FrmBkg), static_cast<QWidget*>(CmndOKBKG),
                     static_cast<QWidget*>(CmdCancelBkg)})
    w->setToolTip(kBkgTip);

  // The frames lie over the chart; the hint frame over everything.
  for (QWidget* w : {static_cast<QWidget*>(FrmSelectQiQSource), static_cast<QWidget*>(FrmSelectMArker),
                     static_cast<QWidget*>(FrmMergeSource), static_cast<QWidget*>(FrmAmorphousDefinition),
                     static_cast<QWidget*>(FrmSpline), static_cast<QWidget*>(FrmDecayWindow),
                     static_cast<QWidget*>(FrmPolyFit), static_cast<QWidget*>(FrmPB), static_cast<QWidget*>(FrmSelect),
                     static_cast<QWidget*>(FrmBkg), static_cast<QWidget*>(FrmWarn)})
    w->raise();
  // Opaque: nothing beneath shows through a frame over the chart.
  for (QGroupBox* frame : findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
    frame->setAutoFillBackground(true);
}

// ---- menus

namespace {

enum MenuFlags : unsigned { kDisabled = 1, kHidden = 2, kSub = 4, kCheck = 8 };

struct MenuRow {
  int level;          // 0: a title of the bar; 1..3: items
  const char* name;   // nullptr: separator
  const char* caption;
  unsigned flags = 0;
  const char* shortcut = nullptr;
  int index = -1;     // element of a control array
};

// The bar, left to right, with every item in its order.
const MenuRow kMenuRows[] = {
    {0, "mnuFile", "&File", kSub},
    {1, "mnuFileOpen", "Reset Project and &Load new picture"},
    {1, "mnuFileLoadInto", "&Keep present Project and Load a new picture into it", 0, "Ctrl+K"},
    {1, "mnuFileOpenWorking", "Load a new &Project together with its picture(s)"},
    {1, "mnuFileSpeedLoad", "Speed-Load a Project &without its picture(s)"},
    {1, nullptr, "-"},
    {1, "mnuFileSaveWorking", "&Save Project", 0, "Ctrl+S"},
    {1, nullptr, "-"},
    {1, "mnuFileKeepCenter", "Keep present center and ellipticity during next Load", kCheck},
    {1, nullptr, "-"},
    {1, "mnuFileLoadDistribution", "&Load Distribution Data", kSub},
    {2, "mnuFileLoadToIndividualMemory", "To Active Memory", kDisabled, nullptr, 0},
    {2, "mnuFileLoadToIndividualMemory", "To Compare Memory 1", 0, nullptr, 1},
    {2, "mnuFileLoadToIndividualMemory", "To Compare Memory 2", kDisabled, nullptr, 2},
    {2, "mnuFileLoadToIndividualMemory", "To Compare Memory 3", kDisabled, nullptr, 3},
    {2, "mnuFileLoadToIndividualMemory", "To Compare Memory 4", kDisabled, nullptr, 4},
    {2, "mnuFileLoadToIndividualMemory", "To Compare Memory 5", kDisabled, nullptr, 5},
    {1, "mnuFileSaveDistribution", "Save &Distribution Data", kSub},
    {2, "mnuFileSaveAsFromIndividualMemory", "From Active Memory", kDisabled, nullptr, 0},
    {2, "mnuFileSaveAsFromIndividualMemory", "From Compare Memory 1", kDisabled, nullptr, 1},
    {2, "mnuFileSaveAsFromIndividualMemory", "From Compare Memory 2", kDisabled, nullptr, 2},
    {2, "mnuFileSaveAsFromIndividualMemory", "From Compare Memory 3", kDisabled, nullptr, 3},
    {2, "mnuFileSaveAsFromIndividualMemory", "From Compare Memory 4", kDisabled, nullptr, 4},
    {2, "mnuFileSaveAsFromIndividualMemory", "From Compare Memory 5", kDisabled, nullptr, 5},
    {1, "mnuFileSaveZidaza", "Save Distribution from Memory-1 in .chi format"},
    {1, "mnuFileSaveBKG", "Save &BKG points as Q-values", 0, "Ctrl+B"},
    {1, "mnuFileLoadBKG", "Load BKG points to OldBkgQ"},
    {1, "mnuFileSaveImageGraph", "Save &Image of Graph", 0, "Ctrl+I"},
    {1, nullptr, "-"},
    {1, "mnuFilePrintDistribution", "&Print Distribution"},
    {1, nullptr, "-"},
    {1, "mnuFileSample", "Edit &Sample Information"},
    {1, nullptr, "-"},
    {1, "mnuFileExit", "&Exit"},

    {0, "mnuEdit", "&Edit", kSub},
    {1, "mnuEditCopy", "Copy Picture of Graph to ClipBoard"},

    {0, "mnuProcess", "&Process", kSub},
    {1, "mnuProcessRefine", "Refine &Center"},
    {1, nullptr, "-"},
    {1, "mnuProcessRecalculateGrossFromCorrected", "Calculate Gross Distribution from Corrected Pattern"},
    {1, "mnuProcessMaxOfRing", "Find Maximal Values Along Each Ring"},
    {1, "mnuProcessMinOfRing", "Find Minimal Positive Values along Each Ring"},
    {1, "mnuProcessGrossAboveAverage", "Calculate Gross for Points Above Average"},
    {1, nullptr, "-"},
    {1, "mnuProcessReMapToPolar", "Re-Map to Polar coordinates"},
    {1, "mnuProcessShowSectors", "Show Sectors as Distribution"},
    {1, "mnuProcessPolarAngularMax", "Calculate Angular Distribution of Selected Maximum in Polar"},
    {1, "menuProcessSectorPattern", "Color the Sector on the Pattern"},
    {1, nullptr, "-"},
    {1, "mnuProcessConvertToGrossIntegral", "Convert Gross to Gross Integral"},
    {1, nullptr, "-"},
    {1, "mnuProcessBackground", "Calculate &Background"},
    {1, "mnuProcessUpdateBKGwithSelectedY", "Recalculate BKG with manually modified Y-values"},
    {1, "mnuProcessNet", "Calculate &Net Peaks"},
    {1, "mnuProcessNetAboveAverage", "Calculate Net for Points Above Average"},
    {1, nullptr, "-"},
    {1, "mnuProcessFindPeaks", "Find &Peaks"},
    {1, nullptr, "-"},
    {1, "mnuProcessCorrectPAtternForBKG", "Correct Pattern for BKG and Save it in Corrected Pattern"},
    {1, "mnuProcessSchematic", "Show  Schematic &Halfcircles and Save them in Corrected Pattern"},
    {1, "mnuProcessEraseCorrected", "Erase Corrected Pattern"},
    {1, nullptr, "-"},
    {1, "mnuMergeWith", "Add to Merged ..."},
    {1, "mnuProcessMergeReset", "Reset Merging"},
    {1, nullptr, "-"},
    {1, "mnuCorrelationStart", "Cursor and Correlation St&art"},
    {1, "mnuCorrelationStop", "Cursor and Correlation St&op"},

    {0, "mnuPairCorrelation", "Pair Co&rrelation", kSub},
    {1, "mnuPairDoubleScattering", "Use correction for Double Scattering when calculate Q*i(Q)", kCheck},
    {1, "mnuProcessQiQ", "Calculate Q*i(Q)"},
    {1, "mnuProcessQiQ_Fitted", "Calculate Q*i(Q) [using fitted trend in Mem1]", kSub | kDisabled},
    {2, "mnuTrendQiQGrossAboveAverage", "from Gross Above Average"},
    {1, nullptr, "-"},
    {1, "mnuProcessGr", "Calculate G(r)"},
    {1, nullptr, "-"},
    {1, "mnuProcessDirect", "Correct Intensity for Direct Beam"},
    {1, "mnuProcessBaseline", "Correct BaseLine with Spline (next Iteration)"},
    {1, nullptr, "-"},
    {1, "mnuDiifFromQiQPrime", "Get Diff from QiQPrime"},
    {1, "mnuCorrectGrosswithDiff", "Correct Gross-Above-Black with Diff"},
    {1, "mnuCreateEven1", "Create Even Extension from MEM1"},
    {1, "mnucos1", "Cosine Tranform of Even1"},
    {1, "mnucosM1", "Cosine Back Transform to Even2"},
    {1, "mnucopyEven1toMem2", "Copy Even2 to MEM2"},

    {0, "mnuProcessQuantify", "&Quantify Peaks", kSub},
    {1, "mnuSetFittingInterval", "Set fitting interval"},
    {1, "mnuQuantifyModelAmorphous", "Define Amorphous between Peaks and BKG"},
    {1, "mnuQuantifyFitOptions", "Setup Fit Parameters (Options)"},
    {1, nullptr, "-"},
    {1, "mnuQuantifyFit", "Fit (with paramters specified in Options)"},
    {1, "mnuQuantifyContinue", "Continue fit starting from the previous fit-result"},
    {1, "mnuQuantifyRecalculateBKGusingPeaks",
     "Recalculate BKG using Y from original distributions reduced by fitted peaks", kDisabled | kHidden},
    {1, "mnuCopyPartialN", "Copy one of the PartialModels into Modelled and Show"},

    {0, "mnuShow", "&Show", kSub},
    {1, "mnuShowSelect", "Select which Curves to &Show"},
    {1, nullptr, "-"},
    {1, "mnuShowForbidden", "Show All Marker Lines with 100% Intensity (including forbidden ones)", kCheck},
    {1, "mnuShowCommonFullScale", "Show All Curves Normalized to the same FullScale=4096", kCheck},

    {0, "mnuCompare", "&Compare", kSub},
    {1, "mnuCompareAdd", "&Copy Distribution to Next Compare Memory", kSub},
    {2, "mnuDistributionGross", "from Gross Intensity"},
    {2, "mnuDistributionGrossFromCorrected", "from Gross from Corrected"},
    {2, "mnuDistributionGrossAboveAverage", "from Gross Above Average"},
    {2, "mnuDistributionMaxOfRing", "from Max Of Rings"},
    {2, "mnuDistributionGrossIntegral", "from Gross Integral"},
    {2, "mnuDistributionGrossFromCorrectedIntegral", "from Gross from Corrected Integral"},
    {2, "mnuDistributionMerged", "from Merged Distribution"},
    {2, "mnuDistributionBKG", "from Fitted Background"},
    {2, "mnuDistributionNet", "from Net Intensity"},
    {2, "mnuDistributionNetAboveAverage", "from Net Above Average"},
    {2, "mnuDistributionModelled", "from Modelled"},
    {2, "mnuDistributionfAvSq", "from fAvSq"},
    {2, "mnuDistributionfSqAv", "from fSqAv"},
    {2, "mnuDistributionQiQ", "from Qi(Q)"},
    {2, "mnuDistributionDirectBeamCorrection", "from Direct Beam Correction"},
    {2, "mnuDistributionBaseLine", "from BaseLine Correction"},
    {2, "mnuDistributionStructFactor", "from Structure Factor"},
    {2, "mnuDistributionQiQPrime", "from Qi(Q)Prime"},
    {1, "mnuCompareDelete", "&Delete Compare Memory", kSub | kDisabled},
    {2, "mnuCompareDeleteAll", "Delete All"},
    {2, nullptr, "-"},
    {2, "mnuCompareDeleteIndividual", "Delete Memory 1", 0, nullptr, 1},
    {2, "mnuCompareDeleteIndividual", "Delete Memory 2", kDisabled | kHidden, nullptr, 2},
    {2, "mnuCompareDeleteIndividual", "Delete Memory 3", kDisabled | kHidden, nullptr, 3},
    {2, "mnuCompareDeleteIndividual", "Delete Memory 4", kDisabled | kHidden, nullptr, 4},
    {2, "mnuCompareDeleteIndividual", "Delete Memory 5", kDisabled | kHidden, nullptr, 5},

    {0, "mnuMath", "&Distribution Math"},

    {0, "mnuMarker", "&Marker", kSub},
    {1, "mnuMarkerInheritShape", "Let next Marker inherit the default Peak-shape of Marker(1)", kCheck},
    {1, "mnuMarkerIncludeForbidden", "Include Forbidden Lines in calculation of >>OnTheFly<< Markers", kCheck},
    {1, nullptr, "-"},
    {1, "mnuMarkerAdd", "&Show more Markers", kSub},
    {2, nullptr, "-"},
    {2, "mnuMarkerAddOnTheFly", "Calculate >>On the Fly<<  (from Structure  file)"},
    {2, "mnuMarkerAddPdf", "from Power Diffraction database (Pdf2)"},
    {2, "mnuMarkerAddCompatibility", "Old Marker Sources (Shown for compatibility)", kSub},
    {3, "mnuMarkerAddEDM", "from EDM files (calculated from menu Structure)"},
    {3, "mnuMarkerAddTxt", "from Text -files (*.XRD)"},
    {1, "mnuMarkerDelete", "&Delete Markers", kSub | kDisabled},
    {2, "mnuMarkerClear", "Delete all Markers", kDisabled | kHidden},
    {2, nullptr, "-"},
    {2, "mnuMarkerDeleteIndividual", "Delete Marker 1", kDisabled | kHidden, nullptr, 1},
    {2, "mnuMarkerDeleteIndividual", "Delete Marker 2", kDisabled | kHidden, nullptr, 2},
    {2, "mnuMarkerDeleteIndividual", "Delete Marker 3", kDisabled | kHidden, nullptr, 3},
    {2, "mnuMarkerDeleteIndividual", "Delete Marker 4", kDisabled | kHidden, nullptr, 4},
    {2, "mnuMarkerDeleteIndividual", "Delete Marker 5", kDisabled | kHidden, nullptr, 5},
    {2, "mnuMarkerDeleteIndividual", "Delete Marker 6", kDisabled | kHidden, nullptr, 6},
    {2, "mnuMarkerDeleteIndividual", "Delete Marker 7", kDisabled | kHidden, nullptr, 7},
    {2, "mnuMarkerDeleteIndividual", "Delete Marker 8", kDisabled | kHidden, nullptr, 8},
    {2, "mnuMarkerDeleteIndividual", "Delete Marker 9", kDisabled | kHidden, nullptr, 9},
    {2, "mnuMarkerDeleteIndividual", "Delete Marker 10", kDisabled | kHidden, nullptr, 10},
    {1, nullptr, "-"},
    {1, "mnuMarkerSave", "Save Marker in *.EDM file"},
    {1, "mnuMarkerSaveModifiedStructure", "Save modified structure from the Marker into a new Structure File"},

    {0, "mnuCalibrate", "C&alibrate", kSub},
    {1, "mnuCalibrateCamera", "&Camera constant by Marker"},
    {1, "mnuCalibrateByMemory", "Camera constant by CompareMemory"},
    {1, "mnuIndex", "Determine Cell-parameter from first line in Peak-List, assuming", kSub},
    {2, "mnuIndexCubic", "Cubic", kSub},
    {3, "mnuIndexCubicP", "Primitive"},
    {3, "mnuIndexCubicI", "Body centered"},
    {3, "mnuIndexCubicF", "Face centered"},

    {0, "mnuStructure", "S&tructure", kSub},
    {1, "mnuStructureNew", "Define &New Crystal Structure"},
    {1, "mnuStructureLoad", "&Load Crystal Structure"},
    {1, nullptr, "-", kHidden},
    {1, "mnuStructureSample", "Define new Sample"},
    {1, nullptr, "-"},
    {1, "mnuCrystCalc", "Use the &Crystallographic Calculator"},

    {0, "mnuOptions", "&Options"},

    {0, "mnuWindow", "&Window", kSub},
    {1, "mnuWindowNewWindow", "&New Document"},

    {0, "mnuHelp", "&Help", kSub},
    {1, "mnuHelpContents", "Help &Contents"},
    {1, "mnuHelpIndex", "Help &Index"},
    {1, nullptr, "-"},
    {1, "mnuHelpHint", "Give &Hints What to Do Next", kCheck},
    {1, nullptr, "-"},
    {1, "mnuHelpAbout", "&About"},
};

}  // namespace

QMenu* frmChart::NewMenu(QWidget* container, const char* name, const char* caption) {
  // The menus belong to no widget of the window: disabling the window (or a menu above)
  // must leave their own Enabled states alone. Their entries are children of the window,
  // so that they are found by name like any other control.
  auto* menu = new QMenu(caption);
  menu->setObjectName(name);
  ownedMenus_.emplace_back(menu);
  QAction* title = new QAction(caption, this);
  title->setObjectName(name);
  title->setMenu(menu);
  container->addAction(title);
  return menu;
}

void frmChart::BuildMenus() {
  QMenu* stack[4] = {};
  for (const MenuRow& row : kMenuRows) {
    QAction* action = nullptr;
    QWidget* container = row.level == 0 ? static_cast<QWidget*>(menus_) : stack[row.level - 1];
    if (!row.name) {
      action = stack[row.level - 1]->addSeparator();
    } else if (row.flags & kSub) {
      stack[row.level] = NewMenu(container, row.name, row.caption);
      action = MenuEntry(row.name);
    } else {
      // An item, or a title without submenu (choosing it runs its command at once).
      action = new QAction(row.caption, this);
      action->setObjectName(row.name);
      if (row.shortcut) action->setShortcut(QKeySequence(row.shortcut));
      action->setCheckable((row.flags & kCheck) != 0);
      if (row.index >= 0) action->setProperty("Index", row.index);
      container->addAction(action);
    }
    if (row.flags & kDisabled) action->setEnabled(false);
    if (row.flags & kHidden) action->setVisible(false);
    if (!row.name || (row.flags & kSub)) continue;
    const std::string name = row.name;
    const int index = row.index;
    connect(action, &QAction::triggered, this, [this, action, name, index] {
      // A switch: its command reads the check mark as it was and sets it itself.
      if (action->isCheckable()) action->setChecked(!action->isChecked());
      RunMenuCommand(name, index);
    });
  }
  // Opening the Marker menu runs the title's own command first.
  if (QMenu* marker = MenuOf("mnuMarker"))
    connect(marker, &QMenu::aboutToShow, this, [this] { RunMenuCommand("mnuMarker", -1); });
  if (QMenu* window = MenuOf("mnuWindow"))
    connect(window, &QMenu::aboutToShow, this, [this, window] { FillWindowList(window); });
}

QMenu* frmChart::MenuOf(const QString& name) const {
  QAction* a = MenuEntry(name);
  return a ? a->menu() : nullptr;
}

frmChart::~frmChart() = default;

QAction* frmChart::MenuEntry(const QString& name, int index) const {
  for (QAction* a : findChildren<QAction*>(name)) {
    if (index < 0) return a;
    const QVariant v = a->property("Index");
    if (v.isValid() && v.toInt() == index) return a;
  }
  return nullptr;
}

namespace {

// The window's own commands, and those of the built subsystems that it runs itself.
const char* const kOwnCommands[] = {
    "mnuFileOpen",         "mnuFileLoadInto",         "mnuFileOpenWorking",     "mnuFileSpeedLoad",
    "mnuFileSaveWorking",  "mnuFileKeepCenter",       "mnuFileSaveImageGraph",  "mnuFileSample",
    "mnuFileExit",         "mnuEditCopy",             "mnuProcessRefine",       "mnuProcessSchematic",
    "mnuProcessEraseCorrected", "mnuShowSelect",      "mnuShowForbidden",       "mnuShowCommonFullScale",
    "mnuStructureNew",     "mnuCrystCalc",            "mnuOptions",             "mnuQuantifyFitOptions",
    "mnuWindowNewWindow",
    "mnuHelpContents",     "mnuHelpIndex",            "mnuHelpHint",            "mnuHelpAbout",
    "mnuStructureLoad",    "mnuCorrelationStart",     "mnuStructureSample",
};

}  // namespace

bool frmChart::HasMenuCommand(const std::string& name) const {
  for (const char* own : kOwnCommands)
    if (name == own) return true;
  const auto it = ChartMenuCommands.find(name);
  return it != ChartMenuCommands.end() && it->second;
}

namespace {

// The commands that leave a selection of background points open with the points picked: its
// own, those that only show, copy or print the chart, the copies of a curve into a compare
// memory (all but that of the fitted background, which the frame cleared), the saving of the
// points picked or of a compare memory to a file, the peak search (on a curve the frame does
// not change), the frames of the merging and of Q*i(Q), which open beside it, the erasing of
// the corrected pattern and of the merged distribution, which its source list follows, the
// sample information and the loading of a crystal structure (as from the pattern window), and
// the opening of the Marker menu, whose check of the calibration only speaks. So do those that
// read and change nothing the frame holds: the centre kept for the next load, the polar grid,
// its sectors shown as a distribution or coloured on the pattern and the angular maximum, the
// double-scattering switch, G(r), the even extension of memory 1 and its cosine transforms (not
// their copy over memory 2, which the frame may fit), the two switches of the Marker menu and
// the saving of a marker or its structure, a new structure, a new sample and the
// crystallographic calculator (as from the pattern window).
// Some ask first and end the selection only once the user has answered to go on, so that a
// Cancel or a No leaves it waiting with its points: the saving of the project, once its file
// is chosen and can be written; the opening of a picture or a project, as the new one takes
// the place of the old; the end of the program; the loading of a file into a compare memory
// or of background points, once the file is read; a marker added (from a file, on the fly,
// from the reference database, by the cubic indexing), once it is read and taken, before it
// is drawn and its scale estimated on the fit target. Every other command reads or changes what
// the frame holds half made (the fitted background it cleared, the points it picks) or starts
// another pick of chart points: it ends the selection as its Cancel does before it begins,
// and works on the background the frame found.
bool KeepsBackgroundSelection(const std::string& name) {
  for (const char* keeps : {"mnuProcessBackground", "mnuShowSelect", "mnuShowForbidden", "mnuShowCommonFullScale",
                            "mnuEditCopy", "mnuFileSaveImageGraph", "mnuFilePrintDistribution", "mnuFileSaveBKG",
                            "mnuProcessFindPeaks", "mnuWindowNewWindow", "mnuHelpContents", "mnuHelpIndex",
                            "mnuHelpHint", "mnuHelpAbout", "mnuMergeWith", "mnuProcessQiQ", "mnuProcessEraseCorrected",
                            "mnuProcessMergeReset", "mnuFileSaveWorking", "mnuFileOpen", "mnuFileLoadInto",
                            "mnuFileOpenWorking", "mnuFileSpeedLoad", "mnuFileExit", "mnuFileSample",
                            "mnuFileLoadToIndividualMemory", "mnuFileSaveAsFromIndividualMemory",
                            "mnuFileSaveZidaza", "mnuFileLoadBKG", "mnuStructureLoad", "mnuMarker",
                            "mnuFileKeepCenter", "mnuProcessReMapToPolar", "mnuProcessShowSectors",
                            "menuProcessSectorPattern", "mnuProcessPolarAngularMax", "mnuPairDoubleScattering",
                            "mnuProcessGr", "mnuCreateEven1", "mnucos1", "mnucosM1", "mnuMarkerInheritShape",
                            "mnuMarkerIncludeForbidden",
                            "mnuMarkerSave", "mnuMarkerSaveModifiedStructure", "mnuStructureNew",
                            "mnuStructureSample", "mnuCrystCalc", "mnuMarkerAddOnTheFly", "mnuMarkerAddPdf",
                            "mnuMarkerAddEDM", "mnuMarkerAddTxt", "mnuIndexCubicP", "mnuIndexCubicI",
                            "mnuIndexCubicF"})
    if (name == keeps) return true;
  return name.rfind("mnuDistribution", 0) == 0 && name != "mnuDistributionBKG";
}

// The commands of the Process menu that read the gross distribution (or what is made from
// it), and the start of Q*i(Q), whose sources all lie on its channels: before an
// integration they would read channels never filled.
bool NeedsGrossDistribution(const std::string& name) {
  static const std::set<std::string> names = {
      "mnuProcessGrossAboveAverage", "mnuProcessConvertToGrossIntegral", "mnuProcessBackground",
      "mnuProcessUpdateBKGwithSelectedY", "mnuProcessNet", "mnuProcessNetAboveAverage",
      "mnuProcessFindPeaks", "mnuProcessCorrectPAtternForBKG", "mnuProcessQiQ"};
  return names.count(name) > 0;
}

// The commands that open a frame waiting on the chart for the user's picks are refused while
// another waits, before anything ends it; so is the arithmetic window while background points
// are picked, which ended them (a result stored beside them changes what they are fitted to).
// The background frame and the calibration, asked for again over themselves, begin their
// picks anew, their Cancel leaving what their first opening found.
bool RefusedOverAFrameThatWaits(const std::string& name) {
  if (name == "mnuProcessBackground" && BKGSelectionActive) return false;
  if ((name == "mnuCalibrateCamera" || name == "mnuCalibrateByMemory") && (CalibrFlag || CalibrToMemoryFlag))
    return false;
  for (const char* opens : {"mnuProcessBackground", "mnuProcessDirect", "mnuProcessBaseline", "mnuCalibrateCamera",
                            "mnuCalibrateByMemory", "mnuQuantifyModelAmorphous", "mnuProcessRefine"})
    if (name == opens) return AFrameWaitsOnTheChart();
  if (name == "mnuMath" && BKGSelectionActive) return AFrameWaitsOnTheChart();
  return false;
}

}  // namespace

void frmChart::RunMenuCommand(const std::string& name, int index) {
  if (RefusedWhilePassRuns()) return;
  if (!GrossExistFlag && NeedsGrossDistribution(name)) {
    MsgBox(std::string("There is no distribution yet. Calculate it first with \"Calculate Distribution\" of the "
                       "pattern window's Process menu. No action"));
    return;
  }
  if (RefusedOverAFrameThatWaits(name)) return;
  if (EndBackgroundSelection && !KeepsBackgroundSelection(name)) EndBackgroundSelection();
  // The correlation start is this window's own; it hands the pattern window's side on.
  if (name == "mnuCorrelationStart") {
    mnuCorrelationStart_Click();
    return;
  }
  // A command installed by name comes first; then the window's own.
  const auto it = ChartMenuCommands.find(name);
  if (it != ChartMenuCommands.end() && it->second) {
    it->second(static_cast<int16_t>(index));
    return;
  }
  if (RunOwnCommand(name)) return;
  // The part of the program that owns the item is not built yet.
  if (QAction* a = MenuEntry(Q(name), index)) ShowNotAvailable(S(a->text()));
}

bool frmChart::RunOwnCommand(const std::string& name) {
  if (name == "mnuFileOpen") {
    LoadCommand(false, false, false);
  } else if (name == "mnuFileLoadInto") {
    LoadCommand(false, false, true);
  } else if (name == "mnuFileOpenWorking") {
    Trapped("mnuFileOpenWorking_Click", ": ", [this] { LoadCommand(true, false, false); });
  } else if (name == "mnuFileSpeedLoad") {
    Trapped("mnuFileSpeedLoad_Click", ": ", [this] {
      LoadCommand(true, true, false);
      // After a project has been read: these need the picture that a speed load leaves out.
      if (ErrorOccurred || UserAbort) return;
      for (const char* item : {"mnuProcessRecalculateGrossFromCorrected", "mnuProcessMaxOfRing",
                               "mnuProcessMinOfRing", "mnuProcessGrossAboveAverage", "mnuProcessNetAboveAverage"})
        if (QAction* a = MenuEntry(item)) a->setEnabled(false);
    });
  } else if (name == "mnuFileSaveWorking") {
    SaveProjectFromPatternWindows();
  } else if (name == "mnuFileKeepCenter") {
    mnuFileKeepCenter_Click();
  } else if (name == "mnuFileSaveImageGraph") {
    mnuFileSaveImageGraph_Click();
  } else if (name == "mnuFileSample") {
    SampleS();
  } else if (name == "mnuFileExit") {
    int16_t cancel = 0;
    FinishAll(cancel);
  } else if (name == "mnuEditCopy") {
    ChartRadInt->EditCopy();
  } else if (name == "mnuProcessRefine") {
    mnuProcessRefine_Click();
  } else if (name == "mnuProcessSchematic") {
    Schematic();
  } else if (name == "mnuProcessEraseCorrected") {
    mnuProcessEraseCorrected_Click();
  } else if (name == "mnuShowSelect") {
    mnuShowSelect_Click();
  } else if (name == "mnuShowForbidden") {
    mnuShowForbidden_Click();
  } else if (name == "mnuShowCommonFullScale") {
    mnuShowCommonFullScale_Click();
  } else if (name == "mnuStructureNew") {
    Trapped("mnuStructureNew_Click", " : ", [] {
      QiQModeFlag = false;
      BaseLineModeFlag = false;
      Bind(fStructureDef);
      fStructureDef->ShowWindow();
      fStructureDef->BringToFront();
      if (SelectStructureFileInDialog) fStructureDef->TxtStructure->setFocus();
    });
  } else if (name == "mnuStructureLoad") {
    LoadCrystalStructureIntoWindow();
  } else if (name == "mnuStructureSample") {
    Trapped("mnuStructureSample_Click", ": ", [] {
      if (!SampleWindowHooks.DefineNewSample) {
        ShowNotAvailable("Define new Sample");
        return;
      }
      SampleWindowHooks.DefineNewSample();
    });
  } else if (name == "mnuCrystCalc") {
    CreateNewCrystCalc();
  } else if (name == "mnuOptions") {
    Trapped("mnuOptions_Click", ": ", [] {
      Bind(fOptions);
      fOptions->ShowWindow();
      fOptions->BringToFront();
    });
  } else if (name == "mnuQuantifyFitOptions") {
    Trapped("mnuQuantifyFitOptions_Click", ": ", [] {
      ChartActive = true;
      Bind(fOptions);
      fOptions->ShowWindow();
      fOptions->BringToFront();
      fOptions->SelectOptionsTab(4);
    });
  } else if (name == "mnuWindowNewWindow") {
    NewDocumentCommand();
  } else if (name == "mnuHelpContents") {
    StartHelp("", false);
  } else if (name == "mnuHelpIndex") {
    StartHelp("data", false);
  } else if (name == "mnuHelpHint") {
    mnuHelpHint_Click();
  } else if (name == "mnuHelpAbout") {
    ShowAbout();
  } else {
    return false;
  }
  return true;
}

void frmChart::LoadCommand(bool openWorking, bool speedLoad, bool loadInto) {
  OpenOnRoad(openWorking, loadInto, speedLoad);
}

void frmChart::mnuFileKeepCenter_Click() {
  QAction* item = MenuEntry("mnuFileKeepCenter");
  if (!item) return;
  // The check mark, as it was before the click, decides the way.
  KeepCenterFlag = !item->isChecked();
  item->setChecked(KeepCenterFlag);
  if (CurrentPictureInfo.BmpVersionReadyFlag && fSAED)
    if (QAction* pattern = MenuItem(fSAED, "mnuFileKeepCenter")) pattern->setChecked(KeepCenterFlag);
}

void frmChart::mnuFileSaveImageGraph_Click() {
  const QImage picture = ChartRadInt->grab().toImage();
  ErrorOccurred = false;
  FileDialogRequest req;
  req.save = true;
  req.title = "Save as ... ";
  req.fileName = PatternTitle + "_Chart.bmp";
  req.overwritePrompt = true;
  req.filter = "All Files (*.*)|*.*|Bitmap Files(*.bmp)|*.bmp";
  req.filterIndex = 2;
  req.initDir = Drive_output + Path_output;
  if (!req.initDir.empty() && !FolderExists(req.initDir)) {
    MsgBox("Select output Drive and Path. Default (" + Drive_output + Path_output + ") seems NOT to exist.");
    req.initDir.clear();
  }
  // A folder that does not exist (typed into the dialog) asks for the place again. The name
  // and the output folder follow only the picture written.
  std::string chosen;
  for (;;) {
    const FileDialogResult r = Plat().FileDialog(req);
    if (r.cancelled || r.fileName.empty()) {
      ErrorOccurred = true;
      return;
    }
    chosen = r.fileName;
    const std::string folder = S(QFileInfo(Q(chosen)).absolutePath());
    if (FolderExists(folder)) break;
    MsgBox("Select output Drive and Path. Default (" + Drive_output + Path_output + ") seems NOT to exist.");
  }
  // Written beside the chosen name and renamed over it: a failed write leaves no half file.
  const QString target = Q(chosen);
  const QString temporary = target + ".qvtmp";
  if (!picture.save(temporary, "BMP")) {
    QFile::remove(temporary);
    MsgBox("Error in saving file: " + chosen + " Error " + std::to_string(ErrPathFileAccess) +
           "Path/File access error" + InformDeveloperText);
    return;
  }
  QFile::remove(target);
  if (!QFile::rename(temporary, target)) {
    QFile::remove(temporary);
    MsgBox("Error in saving file: " + chosen + " Error " + std::to_string(ErrPermissionDenied) +
           "Permission denied" + InformDeveloperText);
    return;
  }
  // The picture of the chart is no rendering of the pattern window: the name of that rendering
  // (SaveFileName, which the Show menu and the grey levels compare with the display files)
  // stays. The saved file's folder is the output location from now on.
  FollowFolderOf(chosen, Drive_output, Path_output);
  if (MsgBox("Do you also want to save the Working Environment ?", MsgButtons::YesNoCancel) == MsgResult::Yes)
    if (ShellServices.SaveTextQVEnvironment) ShellServices.SaveTextQVEnvironment();
}

void frmChart::mnuShowSelect_Click() {
  Trapped("mnuShowSelect_Click", " : ", [this] {
    try {
      Bind(fShow);
      fShow->OpenShow();  // disables this window until the choice is closed
    } catch (...) {
      EnableChart();  // the choice never opened: the window comes back
      throw;
    }
  });
}

void frmChart::mnuShowForbidden_Click() {
  Trapped("mnuShowForbidden_Click", ": ", [this] {
    ChartActive = true;
    QAction* item = MenuEntry("mnuShowForbidden");
    ShowForbiddenFlag = !item->isChecked();
    item->setChecked(ShowForbiddenFlag);
    FillTomb();
    ShowTomb();
  });
}

void frmChart::mnuShowCommonFullScale_Click() {
  Trapped("mnuShowCommonFullScale_Click", ": ", [this] {
    DisableChart();
    // The window comes back on every way out.
    struct Enabler {
      frmChart* w;
      ~Enabler() { w->EnableChart(); }
    } enabler{this};
    QAction* item = MenuEntry("mnuShowCommonFullScale");
    // The flag decides the way (a project reset clears it); the check mark follows it.
    if (!ShowNormalizedFlag) {
      ShowNormalizedFlag = true;
      item->setChecked(true);
      if (ChartDialogHooks.NormalisedDisplayChanged) ChartDialogHooks.NormalisedDisplayChanged(true);
      YAxisAuto = false;
      YMaxManual = FullScaleValue;
    } else {
      ShowNormalizedFlag = false;
      item->setChecked(false);
      if (ChartDialogHooks.NormalisedDisplayChanged) ChartDialogHooks.NormalisedDisplayChanged(false);
      YAxisAuto = true;
    }
    ErrorOccurred = false;
    FillTomb();
    ShowTomb();
  });
}

void frmChart::mnuHelpHint_Click() {
  Trapped("mnuHelpHint_Click", ": ", [this] {
    QAction* item = MenuEntry("mnuHelpHint");
    HintActiveFlag = !item->isChecked();
    item->setChecked(HintActiveFlag);
    Check1->setChecked(!HintActiveFlag);
    // Switched on outside a pick (whose steps keep their hint), the frame tells what to do
    // next with the distribution as it stands, not the last hint it showed.
    if (HintActiveFlag && !ChartPickModeOn()) {
      const PictureInfo& p = CurrentPictureInfo;
      PickHint(!ChartInUseFlag ? std::string("Select one of the 'Process' menu items")
               : p.ResolutionGiven && p.ExperimentalInfo.CameraLengthValidFlag ? HintCalibrated()
                                                                               : HintUncalibrated());
    }
    SetVisibleEnabled(FrmWarn, HintActiveFlag);
  });
}

void frmChart::CmdHide_Click() {
  Trapped("CmdHide_Click", ": ", [this] {
    SetVisibleEnabled(FrmWarn, false);
    HintActiveFlag = !Check1->isChecked();
    if (QAction* item = MenuEntry("mnuHelpHint")) item->setChecked(HintActiveFlag);
  });
}

void frmChart::RefreshChartMenus() {
  if (!ChartInUseFlag) {
    // A new picture or project: no corrected pattern of an earlier one stays on offer, and
    // the Compare entries follow the memories there are (none after a reset).
    ApplyMenuStates(this, CorrectedPatternMenuStates());
    const auto memories = ChartMenuRefreshHooks.find("memories");
    if (memories != ChartMenuRefreshHooks.end() && memories->second) memories->second();
    return;
  }
  ApplyMenuStates(this, ChartMenuStates());
  if (QAction* normalised = MenuEntry("mnuShowCommonFullScale")) normalised->setChecked(ShowNormalizedFlag);
  for (const auto& [name, refresh] : ChartMenuRefreshHooks)
    if (refresh) refresh();
}

void frmChart::Calc_Q() {
  try {
    if (!CalcScatteringAxes()) return;
    if (fSampleInfo && fSampleInfo->TxtQCalibrationConstant)
      fSampleInfo->TxtQCalibrationConstant->setText(Q(FormatNumber(R_to_QConst, "##0.00000")));
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("Calc_Q", " : ", e);
  }
}

// ---- peak and valley for the centre refinement

void frmChart::PickHint(const std::string& text) {
  // The hint of the step is kept while hints are off, so that switching them on shows it.
  QFont f = Label1->font();
  f.setPointSize(10);
  Label1->setFont(f);
  Label1->setText(Q(text));
  if (HintActiveFlag) SetVisibleEnabled(FrmWarn, true);
}

void frmChart::GetManualPositions() {
  try {
    SetEnabledWindow(true);
    CmdReselect->setEnabled(false);
    CmdRefine->setEnabled(false);
    for (const char* b : ChartNavigationButtons)
      if (auto* button = findChild<QPushButton*>(b)) button->setEnabled(true);
    // A pick begun anew (a pair refused, "Reselect") keeps what the first found.
    // The curve its clicks select on the chart goes back with them: the drawing shows what
    // the stores say.
    if (!PBSelectionActive || !pickPutBack_) {
      const auto picks = [] {
        return PutBackLater(PeakR, ValleyR, PBIndex, PeakGrossValue, ValleyGrossValue, MinMaxFoundFlag, MaxInRange,
                            SelectedSeries, SelectedPoint, ActiveSeriesIndex);
      };
      const std::function<void()> stores = picks();
      pickPutBack_ = [stores, selection = ChartRadInt->KeepSelection()] {
        stores();
        selection();
      };
      // A project saved while the pick waits holds the work as the pick's Cancel leaves it;
      // the picks come back after the write.
      FrameViewsOpen[kPeakValleyPickView] = [stores, picks]() -> std::function<void()> {
        if (!PBSelectionActive) return nullptr;
        const std::function<void()> back = picks();
        stores();
        return back;
      };
    }
    PBIndex = 0;
    PBSelectionActive = true;
    ShowWindow();
    FrmPB->show();
    FrmPB->raise();
    TxtPeak->setText("");
    TxtValley->setText("");
    PickHint(std::string("Please help to find the best peak for refinement") + kCrLf + kCrLf +
               "Double-click on top of the best peak. (The value should appear in the window in response.)" +
               kCrLf + kCrLf + "Axis-scale can be changed (any time) by double-clicking on axes.");
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("GetManualPositions", ". #", e);
  }
}

void frmChart::CheckPBPoints() {
  try {
    if (std::abs(PeakR - ValleyR) < 5) {
      MsgBox("Your peak and valley are closer than 5 channels. It is impossible with normal resolution. Please "
             "reselect");
      GetManualPositions();
    }
    if (!(PeakGrossValue > ValleyGrossValue)) {
      MsgBox("Your 'Peak' (" + NumText(PeakGrossValue) + ") value is not higher than the 'Valley' (" +
             NumText(ValleyGrossValue) + "). Please reselect");
      GetManualPositions();
    }
  } catch (const std::exception& e) {
    ShowError("CheckPBPoints", ": ", e);
  }
}

// The end of a peak-and-valley pick: the windows come back and the chart is redrawn in front.
void frmChart::ReturnFromPick() {
  EnableChart();
  CallRadialHook(RadialHooks.EnableInfo);
  CallRadialHook(RadialHooks.EnableSAED);
  ErrorOccurred = false;
  // A cancel of this drawing keeps the table of what the chart shows.
  ChartTableKept table;
  FillTomb();
  if (UserAbort) {
    table.PutBack();
    UserAbort = false;
  } else {
    ShowTomb();
  }
  BringToFront();
}

void frmChart::CmdRefine_Click() {
  try {
    FrmPB->hide();
    // The chart without the frame before the refinement begins (no other event is let run:
    // the refinement is one command from here).
    repaint();
    SetVisibleEnabled(FrmWarn, false);
    // The picks are the user's, saved with the project: the refinement's cancel leaves them.
    pickPutBack_ = nullptr;
    ProjectChanged = true;
    FrameViewsOpen.erase(kPeakValleyPickView);
    PBSelectionActive = false;
    CmdReselect->setEnabled(false);
    CmdRefine->setEnabled(false);
    // The refinement draws its chart and enables the windows; a cancel leaves what was
    // there and the windows enabled.
    RefineCentreFromPick();
    if (HintActiveFlag) SetVisibleEnabled(FrmWarn, true);
  } catch (const std::exception& e) {
    ShowError("CmdRefine_Click", ": ", e);
  }
}

void frmChart::CancelFramesWaiting() {
  // The background frame has its own end (as its Cancel, the points it changed put back).
  if (EndBackgroundSelection) EndBackgroundSelection();
  const std::pair<QGroupBox*, QPushButton*> frames[] = {
      {FrmSpline, CmdCancelSpline},          {FrmPolyFit, CmdCancelPolySelection},
      {FrmDecayWindow, CmdCancelDecay},      {FrmSelect, CmdCancelCalibrate},
      {FrmAmorphousDefinition, CmdCancelAmorphous}, {FrmPB, CmdCancelRefine},
      // The lists of choices name the curves of the picture that goes (a merge or a Q*i(Q)
      // from them would take the new picture's, not calculated yet) and the partial models of
      // its fit.
      {FrmMergeSource, FrmMergeSource->findChild<QPushButton*>("CmdCancelMergeSource")},
      {FrmSelectQiQSource, FrmSelectQiQSource->findChild<QPushButton*>("CmdCancelQiQSource")},
      {FrmSelectMArker, CmdCancelSelectMarker},
  };
  // Each Cancel as a click on its button runs it (pressed, released, clicked: a correction's
  // frame tells its Cancel by the press), also where a step of the frame has it disabled.
  for (const auto& [frame, cancel] : frames)
    if (!frame->isHidden()) {
      emit cancel->pressed();
      emit cancel->released();
      emit cancel->clicked(false);
    }
}

void frmChart::CmdReselect_Click() { Trapped("CmdReselect_Click", ": ", [this] { GetManualPositions(); }); }

void frmChart::CmdCancelRefine_Click() {
  Trapped("CmdCancelRefine_Click", ": ", [this] {
    FrmPB->hide();
    SetVisibleEnabled(FrmWarn, false);
    // The peak and valley picked go back to what the picking found (not after a project
    // opened since, which ended the picking).
    if (const std::function<void()> putBack = std::exchange(pickPutBack_, nullptr); putBack && PBSelectionActive)
      putBack();
    FrameViewsOpen.erase(kPeakValleyPickView);
    PBSelectionActive = false;
    CmdReselect->setEnabled(false);
    CmdRefine->setEnabled(false);
    CmdCancelRefine->setDown(false);
    ReturnFromPick();
  });
}

void frmChart::mnuProcessRefine_Click() {
  Trapped("mnuProcessRefine_Click", " : ", [this] {
    if (!ControlEventsEnabled || IntegrationInProgress) return;
    // The refinement integrates again, which would end the cursor's mode and leave its
    // picture box off: it waits until the cursor is stopped, as the pattern window's
    // integrations do.
    if (RefusedWhileCursorActive()) return;
    CallRadialHook(RadialHooks.DisableSAED);
    CallRadialHook(RadialHooks.DisableInfo);
    DisableChart();
    GetManualPositions();
  });
}

void frmChart::FillWindowList(QMenu* windowMenu) { qv::FillWindowList(windowMenu); }

// ---- load, sizing, layout, focus, closing

void frmChart::Loaded() { FormLoad(); }

void frmChart::FormLoad() {
  if (formLoaded_) return;
  formLoaded_ = true;
  // Quiet while the window's controls are filled; the other windows' controls react again
  // as soon as the load is through.
  const QuietEvents quiet;
  try {
    FrameDragFlag = false;
    ErrorOccurred = false;
    ShowGraphAfterIntegration = true;
    IntegrationInProgress = false;
    NewMarkerFlag = false;
    MarkersFromProject = false;
    PreprocessingOnly = true;

    MenuEntry("mnuMarkerIncludeForbidden")->setChecked(IncludeForbiddenLinesFlag);
    MenuEntry("mnuMarkerInheritShape")->setChecked(MarkerInheritShapeFlag);
    LstAlreadyMerged->clear();
    FrmMergeSource->hide();
    MenuEntry("mnuProcessRefine")->setEnabled(false);
    MenuEntry("mnuCorrelationStop")->setEnabled(false);

    if (HintActiveFlag) {
      Label1->setText("Select one of the 'Process' menu items");
      SetVisibleEnabled(FrmWarn, true);
    } else {
      SetVisibleEnabled(FrmWarn, false);
    }

    Plat().SetProgress(false, 0, 0);
    Plat().ShowCancelPanel(false);
    Plat().SetStatusText(StatusPanel::Status, "Status");

    ChartRadInt->hide();
    d_values->hide();
    FrmSelect->hide();
    CmdStartCalibrate->setEnabled(false);
    CalibrFlag = false;

    FrmPolyFit->hide();
    TxtOrderOfPoly->setText(Q(NumText(PolyOrder)));
    LblLeftBoundaryChannel->setText(Q(NumText(PolyLeftBoundary)));
    FrmDecayWindow->hide();
    TxtRightDecayLength->setText(Q(NumText(DecayLengthRight)));
    TxtLeftDecayLength->setText(Q(NumText(DecayLengthLeft)));
    LblWindowLeftChannel->setText(Q(NumText(WindowLeftChannel)));
    LblWindowRightChannel->setText(Q(NumText(WindowRightChannel)));
    FrmBkg->hide();

    const double p = TwipsPerPixelX;
    MoveTwips(FrmAmorphousDefinition, 10 * p, 10 * p);
    FrmAmorphousDefinition->hide();
    FrmAmorphousDefinition->setEnabled(false);
    SetSize();
  } catch (const std::exception& e) {
    ShowError("fChart: Form_Load", ": ", e);
  }
}

double frmChart::OuterWidthTwips() const {
  return PixelsToTwips(SubWindow() ? SubWindow()->frameGeometry().width() : width());
}
double frmChart::OuterHeightTwips() const {
  return PixelsToTwips(SubWindow() ? SubWindow()->frameGeometry().height() : height());
}

void frmChart::SetSize() {
  try {
    TwipsPerPixelX = kTwipsPerLayoutPixel;
    const double p = TwipsPerPixelX;
    if (fMainMD) {
      const QSize frame = fMainMD->FrameSize(true);
      double width = PixelsToTwips(frame.width()) - 20 * p;
      double height = PixelsToTwips(frame.height()) - 110 * p;
      // Never wider or higher than the workspace shows: the close button and the lowest
      // buttons stay within reach.
      if (QMdiArea* area = fMainMD->Workspace(); area->isVisible()) {
        const QSize room = fMainMD->WorkspaceRoom();
        width = std::min(width, PixelsToTwips(room.width()));
        height = std::min(height, PixelsToTwips(room.height()));
      }
      if (QMdiSubWindow* sub = SubWindow()) {
        if (sub->isMaximized() || sub->isMinimized()) sub->showNormal();
        sub->setGeometry(0, 0, Twips(width), Twips(height));
      } else {
        setGeometry(0, 0, Twips(width), Twips(height));
      }
    }
    MoveTwips(FrmMergeSource, OuterWidthTwips() / 2, OuterHeightTwips() / 2);
    // The background frame stands left of the right button column, as the layout puts it.
    MoveTwips(FrmBkg, std::max(0.0, OuterWidthTwips() - 160 * p - PixelsToTwips(FrmBkg->width())),
              PixelsToTwips(FrmBkg->y()));
  } catch (const std::exception&) {
    MsgBox("Error in Sizeing Form Chart");
  }
}

void frmChart::FitMergeSourceFrame() {
  // The list of sources shows every source at once (its designed height held three of the
  // seven it may offer); what lies below it moves down with it, and the frame grows and
  // stays inside the window.
  QListWidget* list = LstMergeSource;
  auto* cancel = FrmMergeSource->findChild<QPushButton*>("CmdCancelMergeSource");
  const int designed = Twips(645);
  const int row = std::max(list->sizeHintForRow(0), list->fontMetrics().height());
  const int grow = std::max(0, std::max(1, list->count()) * row + 2 * list->frameWidth() - designed);
  const int shown = list->height() - designed;  // what it grew before
  if (grow != shown) {
    list->resize(list->width(), designed + grow);
    for (QWidget* below : {static_cast<QWidget*>(Label17), static_cast<QWidget*>(LstAlreadyMerged),
                           static_cast<QWidget*>(cancel)})
      if (below) below->move(below->x(), below->y() + grow - shown);
    FrmMergeSource->resize(FrmMergeSource->width(), FrmMergeSource->height() + grow - shown);
  }
  const QRect f = FrmMergeSource->geometry();
  FrmMergeSource->move(std::clamp(f.x(), 0, std::max(0, width() - f.width())),
                       std::clamp(f.y(), 0, std::max(0, height() - f.height())));
}

void frmChart::resizeEvent(QResizeEvent* e) {
  QtChildWindow::resizeEvent(e);
  FormResize();
}

void frmChart::FormResize() {
  try {
    // A minimised window has nothing to lay out; a maximised one is laid out to its new
    // size like any other, so that its buttons and axes stay within reach.
    if (isMinimized()) return;
    WatchSubWindow();
    if (QMdiSubWindow* sub = SubWindow())
      if (subMaximizedOrMinimized_ || sub->isMinimized()) return;
    const double p = TwipsPerPixelX;
    const double W = OuterWidthTwips(), H = OuterHeightTwips();

    const auto fit = [p](QWidget* frame, QWidget* cancel) {
      const TwipRect c = TwipsOf(cancel);
      SizeTwips(frame, FittedFrameWidth(c, p), FittedFrameHeight(c, p));
    };
    fit(FrmAmorphousDefinition, CmdCancelAmorphous);
    fit(FrmSpline, CmdCancelSpline);
    MoveTwips(FrmSpline, W - PixelsToTwips(FrmSpline->width()) - 10 * p, 0);
    fit(FrmPolyFit, CmdCancelPolySelection);
    MoveTwips(FrmPolyFit, W - 210 * p, 0);
    fit(FrmDecayWindow, CmdCancelDecay);
    MoveTwips(FrmDecayWindow, W - PixelsToTwips(FrmDecayWindow->width()) - 10 * p, 0);
    // The tool frames stand in the chart's upper right corner, left of the button column
    // and the peak list, and clear of the Y axis and its labels.
    const double cornerRight = std::max(0.0, W - 155 * p - 5 * p);
    const auto corner = [&](QWidget* frame, double top) {
      MoveTwips(frame, std::max(0.0, cornerRight - PixelsToTwips(frame->width())), top);
    };
    fit(FrmBkg, CmdCancelBkg);
    corner(FrmBkg, 50);
    fit(FrmSelect, CmdCancelCalibrate);
    corner(FrmSelect, 50);
    corner(FrmPB, 50);
    corner(FrmSelectQiQSource, 50);

    // The chart ends where the right column and the bottom row of buttons begin, so
    // that they cover neither its footnote nor its right edge. While a frame of a pick on
    // the chart is open, the frame stands at the window's right edge and the right column
    // and the chart end left of it: the frame covers none of the curve where its points are
    // picked, and the row below the chart keeps the chart's width.
    // A window too small for them leaves the chart and the list without size.
    double columnLeft = W - 155 * p;
    for (QWidget* frame : PickFrames()) {
      if (frame->isHidden()) continue;
      const double left = std::max(0.0, W - 10 * p - PixelsToTwips(frame->width()));
      MoveTwips(frame, left, PixelsToTwips(frame->y()));
      columnLeft = std::min(columnLeft, left - 30 * p);
    }
    const double chartWidth = std::max(0.0, columnLeft), chartHeight = std::max(0.0, H - 57 * p);
    PlaceTwips(ChartRadInt, 0, 0, chartWidth, chartHeight);

    // Where the steps are shorter than the buttons, the buttons shorten to them as far as
    // their captions let them: none covers the next.
    const int32_t h = LayoutStep(PixelsToTwips(ChartRadInt->width()), 5);
    PlaceTwips(d_values, W - 130 * p, 0, 120 * p, std::max(0.0, H - 45 * p));
    QPushButton* bottom[5] = {CmdLeft, CmdHStretch, CmdHCompress, CmdRight, CmdShowAll};
    for (int k = 0; k < 5; ++k) PlaceTwips(bottom[k], LayoutMultiple(h, k), H - 57 * p, 130 * p, 25 * p);
    ShortenToSteps(bottom, 5, false);
    const int32_t v = LayoutStep(PixelsToTwips(ChartRadInt->height()), 4);
    QPushButton* right[4] = {CmdUp, CmdVStretch, CmdVCompress, CmdDown};
    for (int k = 0; k < 4; ++k) PlaceTwips(right[k], columnLeft, LayoutMultiple(v, k), 25 * p, 130 * p);
    ShortenToSteps(right, 4, true);
    // A low window keeps the lowest buttons above its lower edge.
    for (QPushButton* b : right)
      if (b->geometry().bottom() >= height()) b->move(b->x(), std::max(0, height() - b->height()));
  } catch (const std::exception& e) {
    ShowError("fChart: Form_Resize", ": ", e);
  }
}

std::vector<QWidget*> frmChart::PickFrames() const {
  return {FrmBkg, FrmDecayWindow, FrmPolyFit, FrmSpline, FrmSelect, FrmPB};
}

void frmChart::focusInEvent(QFocusEvent* e) {
  QtChildWindow::focusInEvent(e);
  GotFocusAction();
}

void frmChart::WatchSubWindow() {
  QMdiSubWindow* sub = SubWindow();
  if (!sub || watchedSub_ == sub) return;
  watchedSub_ = sub;
  sub->installEventFilter(this);
}

bool frmChart::eventFilter(QObject* watched, QEvent* event) {
  if (watched == d_values && event->type() == QEvent::FocusIn) GotFocusAction();
  // A frame of a pick opened or closed: the chart makes room for it or takes its place back.
  if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) && watched->isWidgetType()) {
    const auto frames = PickFrames();
    if (std::find(frames.begin(), frames.end(), static_cast<QWidget*>(watched)) != frames.end()) FormResize();
  }
  // The frame resizes a sub-window that it maximises or minimises before the sub-window
  // reports its new state: the state asked for is taken from the request itself.
  if (watched == watchedSub_ && event->type() == QEvent::WindowStateChange) {
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (const auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && !change->isOverride()) {
      // (The flag tells a minimised sub-window only: a maximised one is laid out too.)
      const bool wasMinimized = subMaximizedOrMinimized_;
      subMaximizedOrMinimized_ = (sub->windowState() & Qt::WindowMinimized) != 0;
      if (wasMinimized && !subMaximizedOrMinimized_) FormResize();  // back from an icon: its size may be new
    }
  }
  return QtChildWindow::eventFilter(watched, event);
}

void frmChart::GotFocusAction() {
  try {
    ChartActive = true;
    QAction* hint = MenuEntry("mnuHelpHint");
    if (!hint) Raise(ErrObjectNotSet);
    if (HintActiveFlag) {
      hint->setChecked(true);
      Check1->setChecked(false);
      SetVisibleEnabled(FrmWarn, true);
    } else {
      hint->setChecked(false);
      Check1->setChecked(true);
      SetVisibleEnabled(FrmWarn, false);
    }
    if (QAction* normalised = MenuEntry("mnuShowCommonFullScale")) normalised->setChecked(ShowNormalizedFlag);
    if (CorrelationModeActive) {
      if (!fCursor) Raise(ErrObjectNotSet);
      // The cursor window comes to the front with an empty zoomed picture.
      fCursor->ClearZoom();
      fCursor->ShowInFront();
    }
  } catch (const std::exception& e) {
    ShowError("GotFocusAction", ": ", e);
  }
}

bool frmChart::QueryUnload() {
  int16_t cancel = 0;
  FinishAll(cancel);
  return cancel == 0;
}

// ---- enabling and disabling

void frmChart::DisableChart() { RunDisableChart(*this); }
void frmChart::EnableChart() {
  RunEnableChart(*this);
  RestoreCorrelationMenus();
}
void frmChart::DisableChartMenu() { RunDisableChartMenu(*this); }
void frmChart::EnableChartMenu() {
  RunEnableChartMenu(*this);
  RestoreCorrelationMenus();
}

void frmChart::SetWindowEnabled(bool enabled) { SetEnabledWindow(enabled); }

void frmChart::SetControlEnabled(const std::string& name, bool enabled) {
  if (auto* b = findChild<QPushButton*>(Q(name))) {
    b->setEnabled(enabled);
    return;
  }
  QAction* a = MenuEntry(Q(name));
  if (!a) Raise(ErrObjectNotSet, "Object variable not set: " + name);
  a->setEnabled(enabled);
}

bool frmChart::WindowVisible() { return IsShown(); }
void frmChart::ShowChartWindow() { ShowWindow(); }
void frmChart::FocusShowAll() { CmdShowAll->setFocus(); }

// ---- integer input

int16_t frmChart::IntNumberFromString(const std::string& text) { return qv::IntNumberFromString(text, *this); }

void frmChart::HideHintFrame() { FrmWarn->hide(); }

void frmChart::ShowHintText(const std::string& text, double fontSizePoints) {
  Label1->setText(Q(text));
  QFont f = Label1->font();
  f.setPointSizeF(fontSizePoints);
  Label1->setFont(f);
  FrmWarn->show();
}

void frmChart::TxtDecayLength_Change(QLineEdit* box, double& decayLength) {
  if (!ControlEventsEnabled) return;
  try {
    HideHintFrame();
    const std::string text = S(box->text());
    if (text.empty()) return;
    const int16_t n = IntNumberFromString(text);
    if (n > 0) decayLength = n;
    else MsgBox("Only positive integers are allowed to be the decay-length [channels]");
  } catch (const std::exception& e) {
    ShowError(S(box->objectName()) + "_Change", ": ", e);
  }
}

// ---- double-click on a chart point

void frmChart::ChartRadInt_PointActivated(int series, int dataPoint, int /*mouseFlags*/, bool& /*cancel*/) {
  qv::ChartRadInt_PointActivated(series, dataPoint, *this);
}

std::string frmChart::CurveName(int16_t series) {
  ChartRadInt->SetColumn(series);
  return ChartRadInt->ColumnLabel();
}

void frmChart::SetAmorphousPointLabel(int k, const std::string& text) { LblPoint1.at(k)->setText(Q(text)); }
void frmChart::SetPolyLeftBoundaryLabel(const std::string& text) { LblLeftBoundaryChannel->setText(Q(text)); }
void frmChart::SetWindowLeftChannelLabel(const std::string& text) { LblWindowLeftChannel->setText(Q(text)); }
void frmChart::SetWindowRightChannelLabel(const std::string& text) { LblWindowRightChannel->setText(Q(text)); }
void frmChart::SetLeftDecayLengthText(const std::string& text) { TxtLeftDecayLength->setText(Q(text)); }
void frmChart::SetRightDecayLengthText(const std::string& text) { TxtRightDecayLength->setText(Q(text)); }
void frmChart::SetPeakText(const std::string& text) { TxtPeak->setText(Q(text)); }
void frmChart::SetValleyText(const std::string& text) { TxtValley->setText(Q(text)); }

void frmChart::EnableRefineButtons() {
  CmdReselect->setEnabled(true);
  CmdRefine->setEnabled(true);
}

void frmChart::ShowHintFrame() { SetVisibleEnabled(FrmWarn, true); }

void frmChart::SetBkgPointList(const std::vector<std::string>& lines) {
  LstBKGX->clear();
  for (const auto& l : lines) LstBKGX->addItem(Q(l));
  if (LstBKGX->count() > 0) LstBKGX->setCurrentRow(LstBKGX->count() - 1);
}

void frmChart::SetCalibrationMarkerText(const std::string& text) { TxtMarker->setText(Q(text)); }
void frmChart::SetCalibrationMeasuredText(const std::string& text) { TxtSAED->setText(Q(text)); }

void frmChart::RefreshChart() { ChartRadInt->Refresh(); }

void frmChart::RedrawChart() {
  FillTomb();
  ShowTomb();
}

}  // namespace qv
