#include "pattern/frmHistogram.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <cmath>

#include "app/AppWindows.h"
#include "app/QtCaptionFit.h"
#include "app/QtClassicStyle.h"
#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "app/frmMainMD.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmHistAxis.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

frmHistogram::frmHistogram() {
  setObjectName("frmHistogram");
  SetLaysOutToSize();
  setWindowTitle("Gray Level Histogram of file-data: Manipulation only affects Display. Data are NOT affected");
  resize(Twips(8790), Twips(6360));

  HistChart = new QtChartControl(this);
  HistChart->setObjectName("HistChart");
  PlaceTwips(HistChart, 840, 960, 5775, 3615);
  CmdShowWithinShownLevels = Button(this, "CmdShowWithinShownLevels",
                                    "Display within the selected  gray level boundaries on a linear scale");
  PlaceTwips(CmdShowWithinShownLevels, 0, 0, 2655, 492);
  CmdEqualize = Button(this, "CmdEqualize", "Display with Equalized Gray levels");
  PlaceTwips(CmdEqualize, 2760, 0, 2655, 495);
  CmdLogHist = Button(this, "CmdLogHist", "Display within the selected  gray level boundaries on a logarithmic scale");
  PlaceTwips(CmdLogHist, 5520, 0, 3012, 492);
  for (QPushButton* b : {CmdShowWithinShownLevels, CmdEqualize, CmdLogHist}) {
    QFont f = b->font();
    f.setPointSizeF(f.pointSizeF() * 0.8);
    b->setFont(f);
    b->raise();  // the chart starts at the window's corner: the commands stay usable on top
  }
  CmdLeft = Button(this, "CmdLeft", "Left");
  CmdHStretch = Button(this, "CmdHStretch", "Horizontal Stretch");
  CmdHCompress = Button(this, "CmdHCompress", "Horizontal Compress");
  CmdRight = Button(this, "CmdRight", "Right");
  CmdShowAll = Button(this, "CmdShowAll", "Show All");
  CmdUp = Button(this, "CmdUp", "Up");
  CmdVStretch = Button(this, "CmdVStretch", "V-Stretch");
  CmdVCompress = Button(this, "CmdVCompress", "V-Compress");
  CmdDown = Button(this, "CmdDown", "Down");
  for (QPushButton* b : {CmdUp, CmdVStretch, CmdVCompress, CmdDown}) SetVerticalCaption(b);

  FrmWarn = new QFrame(this);
  FrmWarn->setObjectName("FrmWarn");
  FrmWarn->setFrameShape(QFrame::Box);
  FrmWarn->setAutoFillBackground(true);
  FrmWarn->setCursor(Qt::SizeAllCursor);
  FrmWarn->setToolTip("Frame can be slowly dragged by the Mouse.");
  PlaceTwips(FrmWarn, 4320, 840, 4500, 2730);
  Label1 = new QLabel("Wait ...", FrmWarn);
  Label1->setObjectName("Label1");
  Label1->setFrameShape(QFrame::Box);
  Label1->setAlignment(Qt::AlignCenter);
  PlaceTwips(Label1, 120, 120, 4305, 2175);
  CmdHide = Button(FrmWarn, "CmdHide", "Hide Hints");
  PlaceTwips(CmdHide, 120, 2400, 1215, 255);
  Check1 = new QCheckBox(FrmWarn);  // only the box shows; Label2 beside it carries the words
  Check1->setObjectName("Check1");
  PlaceTwips(Check1, 1560, 2400, 255, 255);
  Label2 = new QLabel("Don't show hints next time", FrmWarn);
  Label2->setObjectName("Label2");
  PlaceTwips(Label2, 2040, 2400, 2295, 255);
  FrmWarn->hide();
  FrmWarn->setEnabled(false);

  const std::pair<QPushButton*, HistNavigation> nav[] = {
      {CmdLeft, HistNavigation::Left},         {CmdRight, HistNavigation::Right},
      {CmdUp, HistNavigation::Up},             {CmdDown, HistNavigation::Down},
      {CmdHStretch, HistNavigation::HStretch}, {CmdHCompress, HistNavigation::HCompress},
      {CmdVStretch, HistNavigation::VStretch}, {CmdVCompress, HistNavigation::VCompress}};
  for (const auto& [button, which] : nav)
    connect(button, &QPushButton::clicked, this, [this, which = which] { Navigate(which); });
  connect(CmdShowAll, &QPushButton::clicked, this, [this] { ShowAll(); });
  connect(CmdShowWithinShownLevels, &QPushButton::clicked, this, [this] { Display(HistDisplay::Linear); });
  connect(CmdLogHist, &QPushButton::clicked, this, [this] { Display(HistDisplay::Logarithmic); });
  connect(CmdEqualize, &QPushButton::clicked, this, [this] { Display(HistDisplay::Equalised); });
  connect(HistChart, &QtChartControl::AxisActivated, this, [](int, int, int, bool&) {
    // The axis dialog takes over the scales.
    Bind(fHistAxis);
    fHistAxis->ShowWindow();
    fHistAxis->SetEnabledWindow(true);
    fHistAxis->BringToFront();
  });

  HistogramHooks.DisableHist = [] {
    if (auto* w = LoadedInstance<frmHistogram>()) w->DisableHist();
  };
  HistogramHooks.EnableHist = [] {
    if (auto* w = LoadedInstance<frmHistogram>()) w->EnableHist();
  };
  HistogramHooks.HideHist = [] {
    if (auto* w = LoadedInstance<frmHistogram>()) w->HideWindow();
  };
}

void frmHistogram::Loaded() { SizeHistogramWindow(); }

void frmHistogram::Unloaded() {
  // Limits typed into the dialog afterwards would have no chart to go to.
  try {
    UnloadInstance<frmHistAxis>();
  } catch (const std::exception& e) {
    ShowError("Form_Unload", ": ", e);
  }
}

void frmHistogram::DisableHist() {
  SetEnabledWindow(false);
  for (QPushButton* b : {CmdShowWithinShownLevels, CmdEqualize, CmdLogHist, CmdShowAll}) b->setEnabled(false);
}

void frmHistogram::EnableHist() {
  SetEnabledWindow(true);
  for (QPushButton* b : {CmdShowWithinShownLevels, CmdEqualize, CmdLogHist, CmdShowAll}) b->setEnabled(true);
}

void frmHistogram::CalcHist() { qv::CalcHist(); }
void frmHistogram::FillHistTomb() { qv::FillHistTomb(); }

void frmHistogram::ShowHistTomb() {
  if (ErrorOccurred) return;
  DoEvents();
  Plat().ShowCancelPanel(false);
  Plat().SetStatusText(StatusPanel::Status, "Copying data into Gray Level graph ... Please wait ...");
  QtChartControl& c = *HistChart;
  c.SetChartData(HistTomb);
  Plat().SetStatusText(StatusPanel::Status, "Showing Gray Level graph ... Please wait ...");
  DoEvents();
  c.SetChartType(ChartTypeXY);
  c.SetColumnCount(NHistTombColumns);
  setWindowTitle(Q("Gray level histogram " + ProgramTitle));
  const double w = c.WidthTwips(), h = c.HeightTwips(), t = TwipsPerPixelX;
  c.SetPlotAutoLayout(false);
  c.SetPlotLocationRect({0.01 * w, 0.1 * h, 0.9 * w, 0.9 * h});
  c.SetTitleText(PatternTitle);
  c.SetAxisTitleVisible(ChartAxisY, true);
  c.SetAxisTitleText(ChartAxisY, "Occurrence");
  c.SetAxisTitleFontSize(ChartAxisY, 18);
  c.SetAxisTitleVisible(ChartAxisX, true);
  c.SetAxisTitleText(ChartAxisX, "Gray level");
  c.SetAxisTitleFontSize(ChartAxisX, 18);
  const double xLo = HistXAuto ? HistAutoXRange[0] : HistManualXRange[0];
  const double xHi = HistXAuto ? HistAutoXRange[1] : HistManualXRange[1];
  const double yLo = HistYAuto ? HistAutoYRange[0] : HistManualYRange[0];
  const double yHi = HistYAuto ? HistAutoYRange[1] : HistManualYRange[1];
  for (int id : {ChartAxisX, ChartAxisY}) {
    c.SetAxisGridStyle(id, ChartPenDitted);
    c.SetTickStyle(id, ChartTickOutside);
    c.SetValueScaleAuto(id, false);
    c.SetMinimum(id, id == ChartAxisX ? xLo : yLo);
    c.SetMaximum(id, id == ChartAxisX ? xHi : yHi);
    c.SetMajorDivision(id, 5);
  }
  for (int k = 1; k <= NHistCurves; ++k) {
    const int series = 2 * k - 1;
    c.SetColumn(series);
    c.SetColumnLabel("HistGraph" + std::to_string(k));
    c.SetShowLine(series, true);
    c.SetPenStyle(series, ChartPenSolid);
    c.SetPenWidth(series, 6 * t);
    c.SetPenColor(series, 0, 0, 255);
    c.SetLegendText(series, "Gray level histogram");
  }
  c.SetShowLegend(true);
  c.SetLegendFontSize(18);
  c.SetLegendRect({t, 0, w - t, 0});
  c.SetFootnoteText("");
  c.SetFootnoteRect({t, h - 15 * t, w - t, h});
  c.Refresh();
  Plat().SetProgress(false, 0, 0);
  Plat().ShowCancelPanel(false);
  Plat().SetStatusText(StatusPanel::Status, "Status");
  FrmWarn->hide();
  FrmWarn->setEnabled(false);
  if (HintActiveFlag) {
    FrmWarn->show();
    FrmWarn->setEnabled(true);
    FrmWarn->raise();
  }
}

void frmHistogram::Navigate(HistNavigation button) {
  const bool x = NavigatesX(button);
  const int id = x ? ChartAxisX : ChartAxisY;
  QtChartControl& c = *HistChart;
  const HistAxisLimits now{c.Minimum(id), c.Maximum(id), c.MajorDivision(id)};
  const HistAxisLimits next = NavigateHistAxis(button, now);
  // The chart draws no axis beyond its largest end, and the manual X range keeps whole grey
  // levels of 32 bits: the button stops there, in words, before anything changes.
  const auto level = [](double v) { return std::fabs(std::nearbyint(v)) <= 2147483647.0; };
  if (!DrawableAxisEnd(next.Minimum) || !DrawableAxisEnd(next.Maximum)) {
    MsgBox(AxisEndsRefusal(), MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  if (x && (!level(next.Minimum) || !level(next.Maximum))) {
    MsgBox(AxisEndsRefusal("the grey levels -2147483647 to 2147483647"), MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  (x ? HistXAuto : HistYAuto) = false;
  c.SetMinimum(id, next.Minimum);
  c.SetMaximum(id, next.Maximum);
  if (next.Divisions > 0) c.SetMajorDivision(id, next.Divisions);
  StoreManualHistRange(x, next.Minimum, next.Maximum);
  c.Refresh();
}

void frmHistogram::ShowAll() {
  HistXAuto = HistYAuto = true;
  ErrorOccurred = false;
  FillHistTomb();
  ShowHistTomb();
}

void frmHistogram::Display(HistDisplay kind) {
  HistogramDisplayCommand(kind, HistChart->Minimum(ChartAxisX), HistChart->Maximum(ChartAxisX));
}

void frmHistogram::SizeHistogramWindow() {
  try {
    TwipsPerPixelX = kTwipsPerLayoutPixel;
    const QSize frame = MainFrameInnerSize();
    const int mainWidth = frame.width(), mainHeight = frame.height();
    if (QMdiSubWindow* sub = SubWindow()) {
      sub->move(0, 0);
      sub->resize(mainWidth - 20, mainHeight - 110);
      FitInWorkspace();
    } else {
      // Placed before its sub-window exists: the sub-window takes the place.
      move(0, 0);
      resize(mainWidth - 20, mainHeight - 110);
    }
    LayOut();
  } catch (const std::exception&) {
    MsgBox("Error in Sizeing Form HistChart");
  }
}

void frmHistogram::resizeEvent(QResizeEvent* e) {
  QtChildWindow::resizeEvent(e);
  LayOut();
}

void frmHistogram::LayOut() {
  if (isMaximized() || isMinimized()) return;
  // Lengths in pixels of the classic layout.
  const auto t = [](int pixels) { return LayoutPixels(pixels); };
  // The chart lies below the three display buttons, left of the right column and above
  // the bottom row, so that none of them covers its titles.
  const int W = width(), H = height();
  const int top = CmdEqualize->y() + CmdEqualize->height();
  HistChart->setGeometry(0, top, std::max(1, W - t(155)), std::max(1, H - t(57) - top));
  const int w5 = HistChart->width() / 5, h5 = HistChart->height() / 5;
  QPushButton* const bottom[5] = {CmdLeft, CmdHStretch, CmdHCompress, CmdRight, CmdShowAll};
  for (int k = 0; k < 5; ++k) bottom[k]->setGeometry(k * w5, H - t(57), t(130), t(25));
  QPushButton* const right[4] = {CmdUp, CmdVStretch, CmdVCompress, CmdDown};
  for (int k = 0; k < 4; ++k) right[k]->setGeometry(W - t(155), (k + 1) * h5, t(25), t(130));
  // Where the steps are shorter than the buttons, the buttons shorten to them as far as
  // their captions let them: none covers the next.
  ShortenToSteps(bottom, 5, false);
  ShortenToSteps(right, 4, true);
  for (QPushButton* b : {CmdShowWithinShownLevels, CmdEqualize, CmdLogHist}) b->raise();
  FrmWarn->raise();
}

}  // namespace qv
