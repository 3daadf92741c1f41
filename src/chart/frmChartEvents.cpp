// The distribution window's answers to clicks on its chart (point read-outs, axis, title
// and series events), its nine navigation buttons, the cursor's radius in the chart, the
// chart update after a marker change, the correlation start of this window and the
// dragging of its tool frames.
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <exception>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "app/QtWindowFront.h"
#include "chart/ChartDialogs.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/ChartWindows.h"
#include "chart/CurveCatalogue.h"
#include "chart/QtChartControl.h"
#include "chart/frmAxis.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "imagefiles/ImageFilesCommon.h"
#include "pattern/CursorReadout.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmCursor.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace qv {
namespace {

// The words of a navigation button whose step the ends cannot take: they are kept to about
// 7 digits, so that a step below that leaves the axis as it is (or its ends meet).
std::string AxisWidthRefusal() {
  return "The axis goes no further: its ends are kept to about 7 digits, and this step would not change them "
         "(or would make them meet). The axis stays as it is.";
}

std::string ReadoutHint(const char* secondLine) {
  return std::string("Value can be read out by clicking on a point") + kCrLf + kCrLf + secondLine;
}

// The mouse events of the drag handles go to the window before the handle acts on them;
// the handle keeps its own behaviour (a button still clicks).
class DragFilter final : public QObject {
 public:
  explicit DragFilter(frmChart* w) : QObject(w), w_(w) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
      case QEvent::MouseButtonDblClick:
        if (auto* handle = qobject_cast<QWidget*>(watched)) {
          w_->DragEvent(handle, event);
          // Labels and frames take no clicks of their own: the event ends here, so that
          // the frame around them does not see the same press a second time.
          if (qobject_cast<QLabel*>(handle) || qobject_cast<QGroupBox*>(handle)) {
            event->accept();
            return true;
          }
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  frmChart* w_;
};

const char* HandlerName(ChartNavButton b) {
  switch (b) {
    case ChartNavButton::Left: return "CmdLeft_Click";
    case ChartNavButton::Right: return "CmdRight_Click";
    case ChartNavButton::Up: return "CmdUp_Click";
    case ChartNavButton::Down: return "CmdDown_Click";
    case ChartNavButton::HCompress: return "CmdHCompress_Click";
    case ChartNavButton::HStretch: return "CmdHStretch_Click";
    case ChartNavButton::VCompress: return "CmdVCompress_Click";
    case ChartNavButton::VStretch: return "CmdVStretch_Click";
  }
  return "";
}

AxisBoxTexts BoxesFromChart(const ChartControlModel& chart) {
  const ChartScale x = chart.ScaleInUse(ChartAxisX), y = chart.ScaleInUse(ChartAxisY);
  return {AxisLimitText(x.Minimum), AxisLimitText(x.Maximum), std::to_string(x.MajorDivision),
          AxisLimitText(y.Minimum), AxisLimitText(y.Maximum), std::to_string(y.MajorDivision)};
}

// The hint of the step, kept while hints are off (switching them on shows it) and shown while
// they are on.
void ShowHintOn(QLabel* label, QWidget* frame, const std::string& text) {
  QFont f = label->font();
  f.setPointSize(10);
  label->setFont(f);
  label->setText(Q(text));
  if (!HintActiveFlag) return;
  label->repaint();
  frame->setVisible(true);
  frame->setEnabled(true);
}

}  // namespace

void frmChart::ConnectChartEvents() {
  connect(ChartRadInt, &QtChartControl::PointSelected, this,
          [this](int s, int p, int f, bool& c) { ChartRadInt_PointSelected(s, p, f, c); });
  connect(ChartRadInt, &QtChartControl::AxisActivated, this,
          [this](int id, int index, int f, bool& c) { ChartRadInt_AxisActivated(id, index, f, c); });
  connect(ChartRadInt, &QtChartControl::TitleActivated, this, [this](int f, bool& c) { ChartRadInt_TitleActivated(f, c); });
  connect(ChartRadInt, &QtChartControl::SeriesSelected, this,
          [this](int s, int f, bool& c) { ChartRadInt_SeriesSelected(s, f, c); });
  connect(ChartRadInt, &QtChartControl::SeriesActivated, this,
          [this](int s, int f, bool& c) { ChartRadInt_SeriesActivated(s, f, c); });

  const std::pair<QPushButton*, ChartNavButton> buttons[] = {
      {CmdLeft, ChartNavButton::Left},           {CmdRight, ChartNavButton::Right},
      {CmdUp, ChartNavButton::Up},               {CmdDown, ChartNavButton::Down},
      {CmdHCompress, ChartNavButton::HCompress}, {CmdHStretch, ChartNavButton::HStretch},
      {CmdVCompress, ChartNavButton::VCompress}, {CmdVStretch, ChartNavButton::VStretch}};
  for (const auto& [button, which] : buttons) {
    const ChartNavButton b = which;
    connect(button, &QPushButton::clicked, this, [this, b] { Navigate(b); });
  }
  connect(CmdShowAll, &QPushButton::clicked, this, [this] { CmdShowAll_Click(); });

  // The drag handles of each tool frame.
  const auto handles = [this](QWidget* frame, std::initializer_list<QWidget*> more) {
    dragHandles_[frame] = frame;
    for (QWidget* h : more) dragHandles_[h] = frame;
  };
  handles(FrmAmorphousDefinition, {CmdCancelAmorphous, CmdOKAmorphousDefinition, CmdDefineNextPeak, LblPoint1[0],
                                   LblPoint1[1], LblPoint1[2], LblPeakNumber, Label12, Label13});
  handles(FrmSpline, {CmdOKSpline, CmdCancelSpline, Label11});
  handles(FrmDecayWindow, {CmdOKDecay, CmdCancelDecay, TxtLeftDecayLength, TxtRightDecayLength, LblWindowLeftChannel,
                           LblWindowRightChannel, Label4, Label6, Label7, Label8, Label9, Label10});
  handles(FrmWarn, {Label1, Label2, Check1, CmdHide});
  handles(FrmPB, {FrmPeak, FrmValley, TxtPeak, TxtValley, CmdRefine, CmdReselect, CmdCancelRefine});
  handles(FrmSelect, {FrmMarker, FrmSAED, TxtMarker, TxtSAED, CmdStartCalibrate, CmdCancelCalibrate});
  handles(FrmBkg, {FrmBKGType, CmndOKBKG, CmdCancelBkg});
  auto* filter = new DragFilter(this);
  for (const auto& entry : dragHandles_) entry.first->installEventFilter(filter);
}

// ---- point read-outs

void frmChart::ShowPointInCursorWindow(int index, int point, const std::string& curve, const std::string& dText) {
  // The point's radius becomes the pattern's reference circle.
  RefCircleRadius = index * Magnification;
  if (CurrentPictureInfo.BmpVersionReadyFlag && fSAED) {
    {
      const QuietEvents quiet;
      const int16_t steps = ScrollStepsPerPixel > 0 ? ScrollStepsPerPixel : int16_t(1);
      fSAED->Rad->setText(Q(NumText(StepText(RefCircleRadius / Magnification, steps))));
      fSAED->VScrollRad->setValue(static_cast<int>(std::min(RoundHalfEven(steps * RefCircleRadius), 2147483647.0)));
    }
    fSAED->ReDrawSAED();
  }
  if (!fCursor) Raise(ErrObjectNotSet);
  frmCursor& c = *fCursor;
  c.TxtPixI->clear();
  c.TxtX[0]->clear();
  c.TxtY[0]->clear();
  c.LblFileX->clear();
  c.LblFileY->clear();
  // A curve over points of its own (a compare memory, the merged distribution) is read at
  // its point; its radius is that of the point's Q.
  const bool ownPoints = curve == "Merged" || curve.rfind("Memory", 0) == 0;
  const ChartCursorValues v = ReadChartCursorValues(ownPoints ? point : index, curve);
  c.TxtR->setText(Q(std::to_string(index)));
  c.Txtd->setText(Q(dText));
  c.LblSource->setText(Q(curve));
  c.TxtI->setText(Q(v.I));
  if (v.Slope) c.Lblyprime->setText(Q(FormatNumber(*v.Slope, "###0.00")));
  CursorFromPatternFlag = false;
  ShowHintOn(Label1, FrmWarn,
             ReadoutHint("Click on Command button to show equivalent circle (ellipse) on the SAED pattern"));
  c.ClearZoom();
  c.ShowWindow();
  c.BringToFront();
}

void frmChart::CursorReadout(int16_t index, const std::string& curve) {
  // Reported by the double-click dispatcher, which traps the failures. It has made the
  // event's series the selected one; a point of a list is read at its channel.
  const int channel = ReadoutChannel(SelectedSeries, index);
  const auto d = CursorSpacingOfIndex(channel);
  ShowPointInCursorWindow(channel, index, curve, d ? NumText(*d) : std::string());
}

void frmChart::ChartRadInt_PointSelected(int series, int dataPoint, int /*mouseFlags*/, bool& /*cancel*/) {
  try {
    float d = 0;
    if (QAxisValidFlag) {
      const ChartPointStatus s = ReadChartPointStatus(series, dataPoint);
      Plat().SetStatusText(StatusPanel::Status, s.Text);
      d = s.d;
    }
    SelectedSeries = static_cast<int16_t>(series);
    SelectedPoint = static_cast<int16_t>(dataPoint);
    if (!CorrelationModeActive) return;
    ChartRadInt->SetColumn(series);
    const std::string curve = ChartRadInt->ColumnLabel();
    const PictureInfo& p = CurrentPictureInfo;
    const bool calibrated = p.ResolutionGiven && p.ExperimentalInfo.CameraLengthValidFlag;
    ShowPointInCursorWindow(ReadoutChannel(series, dataPoint), dataPoint, curve,
                            calibrated ? FormatNumber(d, "##0.000") : std::string());
  } catch (const std::exception& e) {
    ShowError("ChartRadInt_PointSelected", ": ", e);
  }
}

// ---- the cursor's radius, the update after a marker change

void frmChart::ShowR() {
  try {
    const double r = std::nearbyint(CursorRadius);
    if (!(r > 0 && r < 32768) || !WriteCursorSpike(static_cast<int>(r)))
      MsgBox("Radius is out of plotted range R=" + NumText(CursorRadius));
    Plat().SetStatusText(StatusPanel::Status, "Please wait ...");
    ErrorOccurred = false;
    qv::ShowTomb();
    ChartRadInt->setFocus();
    if (fCursor) fCursor->ShowInFront();
    ShowHintOn(Label1, FrmWarn, ReadoutHint("Use Command button to show equivalent circle (ellipse) in SAED"));
  } catch (const std::exception& e) {
    ShowError("ShowR", ": ", e);
  }
}

void frmChart::Update() {
  try {
    ShowMarkers = true;
    ShowPeaks = false;
    RefreshShowCheckBoxes();
    ErrorOccurred = false;
    if (!FitRunningFlag) {
      FillTomb();
      qv::ShowTomb();
    }
    FitValidFlag = false;
    RefreshShowCheckBoxes();
    RefreshChartMenus();
    if (ImageFilesHooks.RefreshMarkerMenuCaptions) ImageFilesHooks.RefreshMarkerMenuCaptions();
  } catch (const std::exception& e) {
    ShowError("Update", ": ", e);
  }
}

// ---- navigation

void frmChart::Navigate(ChartNavButton button) {
  try {
    AxisBoxTexts boxes = BoxesFromChart(*ChartRadInt);
    if (ChartDialogHooks.FillAxisBoxes) ChartDialogHooks.FillAxisBoxes(boxes);
    const bool xAxis = IsXButton(button);
    std::string& minText = xAxis ? boxes.XMin : boxes.YMin;
    std::string& maxText = xAxis ? boxes.XMax : boxes.YMax;
    double mn = 0, mx = 0;
    if (button == ChartNavButton::VCompress || button == ChartNavButton::VStretch) {
      // The ends drawn (a logarithmic axis draws none at or below 0).
      const ChartScale y = ChartRadInt->ScaleInUse(ChartAxisY);
      mn = y.Minimum;
      mx = y.Maximum;
    } else {
      mx = DecNumberFromString(maxText);
      mn = DecNumberFromString(minText);
    }
    // The step is a division of the axis as the chart draws it.
    const double divisions = ChartRadInt->ScaleInUse(xAxis ? ChartAxisX : ChartAxisY).MajorDivision;
    const NavLimits n = NavigatedLimits(button, mn, mx, divisions);
    // An end the chart cannot draw would be kept, and saved, while the chart showed its
    // automatic scale: the button stops there, in words, with the axis as it is.
    if (!DrawableAxisEnd(n.Min) || !DrawableAxisEnd(n.Max)) {
      MsgBox(AxisEndsRefusal(), MsgButtons::OK, MsgIcon::Exclamation);
      return;
    }
    // Nor does a logarithmic axis draw an end at or below 0.
    if (!xAxis && ChartRadInt->AxisScaleType(ChartAxisY) == ChartScaleLog && !(n.Min > 0 && n.Max > 0)) {
      MsgBox(LogarithmicAxisEndsRefusal(), MsgButtons::OK, MsgIcon::Exclamation);
      return;
    }
    // Nor does a click that would leave the axis as it is (its ends as near as a single
    // holds them) or draw it without a width.
    if (!(n.Max > n.Min) || (CSng(n.Min) == CSng(mn) && CSng(n.Max) == CSng(mx))) {
      MsgBox(AxisWidthRefusal(), MsgButtons::OK, MsgIcon::Exclamation);
      return;
    }
    minText = AxisLimitText(n.Min);
    maxText = AxisLimitText(n.Max);
    if (ChartDialogHooks.FillAxisBoxes) ChartDialogHooks.FillAxisBoxes(boxes);
    (xAxis ? XAxisAuto : YAxisAuto) = false;
    if (ChartDialogHooks.SelectManualOption) ChartDialogHooks.SelectManualOption(xAxis);
    if (ChartDialogHooks.ApplyAxis) ChartDialogHooks.ApplyAxis();
    else ApplyAxisTexts(boxes, *ChartRadInt);
    ChartRadInt->Refresh();
    if (PBSelectionActive) FrmPB->setVisible(true);
    if (CorrelationModeActive && fCursor) {
      if (button != ChartNavButton::HStretch) {
        fCursor->ClearZoom();
      }
      fCursor->ShowInFront();
    }
  } catch (const std::exception& e) {
    ShowError(HandlerName(button), ": ", e);
  }
}

void frmChart::CmdShowAll_Click() {
  try {
    {
      DisableChart();
      // The window comes back on every way out of the redraw.
      struct Enabler {
        frmChart* w;
        ~Enabler() { w->EnableChart(); }
      } enabler{this};
      if (ChartDialogHooks.BacktoDefaultAxis) {
        ChartDialogHooks.BacktoDefaultAxis();
      } else {
        XAxisAuto = true;
        if (ShowNormalizedFlag) {
          YAxisAuto = false;
          YMinManual = 0;
          YMaxManual = FullScaleValue;
        } else {
          YAxisAuto = true;
        }
        ErrorOccurred = false;
        FillTomb();
        qv::ShowTomb();
      }
      if (PBSelectionActive) FrmPB->setVisible(true);
    }
    if (CorrelationModeActive && fCursor) {
      fCursor->ClearZoom();
      fCursor->ShowInFront();
    }
  } catch (const std::exception& e) {
    ShowError("CmdShowAll_Click", ": ", e);
  }
}

// ---- axis, title and series events

void frmChart::ChartRadInt_AxisActivated(int, int, int, bool&) {
  try {
    if (BKGSelectionActive || CorrelationModeActive || CalibrFlag) return;
    const AxisBoxTexts boxes = BoxesFromChart(*ChartRadInt);
    if (ChartDialogHooks.FillAxisBoxes) ChartDialogHooks.FillAxisBoxes(boxes);
    Bind(fAxis);
    fAxis->ShowWindow();
    fAxis->SetEnabledWindow(true);
    fAxis->BringToFront();
    fAxis->UpdateAxisForm();  // the options say what the axes are now
  } catch (const std::exception& e) {
    ShowError("ChartRadInt_AxisActivated", ": ", e);
  }
}

void frmChart::ChartRadInt_TitleActivated(int, bool&) {
  try {
    if (ChartDialogHooks.ShowTitleChange) ChartDialogHooks.ShowTitleChange();
    else ShowNotAvailable("Change Chart Title");
  } catch (const std::exception& e) {
    ShowError("ChartRadInt_TitleActivated", ": ", e);
  }
}

void frmChart::ChartRadInt_SeriesSelected(int series, int, bool&) {
  SelectedSeries = static_cast<int16_t>(series + 1);
  ActiveSeriesIndex = static_cast<int16_t>(series);
}

void frmChart::ChartRadInt_SeriesActivated(int series, int, bool&) {
  try {
    SelectedSeries = static_cast<int16_t>(series + 1);
    ActiveSeriesIndex = static_cast<int16_t>(series);
    // While points are picked, a double-click on a curve is for the pick only (one off a
    // point picks nothing, and says so).
    if (ChartPickModeOn()) {
      ChartPickMissed();
      return;
    }
    if (ChartDialogHooks.ShowGraph) ChartDialogHooks.ShowGraph();
    else ShowNotAvailable("Curve Style");
  } catch (const std::exception& e) {
    MsgBox("Error in ChartRadInt_SeriesActivated (in fChart).  Error# = " + std::to_string(ErrNumber(e)) + "  " +
           ErrDescription(e) + InformDeveloperText);
  }
}

// ---- the correlation start of this window

void frmChart::mnuCorrelationStart_Click() {
  try {
    UserAbort = false;
    ErrorOccurred = false;
    CursorFromPatternFlag = false;
    SelectionFlags.fill(false);
    DisableChartMenu();
    QAction* start = MenuEntry("mnuCorrelationStart");
    QAction* stop = MenuEntry("mnuCorrelationStop");
    if (!start || !stop) Raise(ErrObjectNotSet);
    start->setEnabled(false);
    stop->setEnabled(true);
    // The Process menu stays open for its stop item; its other items wait for the mode's end.
    correlationMenuStates_.clear();
    if (QMenu* process = MenuOf("mnuProcess"))
      for (QAction* a : process->actions()) {
        if (a->isSeparator() || a == start || a == stop) continue;
        correlationMenuStates_[S(a->objectName())] = a->isEnabled();
        a->setEnabled(false);
      }
    SetControlEnabled("mnuProcess", true);
    // The Window menu too: the cursor window and the others stay within reach.
    SetControlEnabled("mnuWindow", true);
    // The pattern window's side of the mode and the cursor window.
    const auto it = ChartMenuCommands.find("mnuCorrelationStart");
    if (it != ChartMenuCommands.end() && it->second) {
      it->second(-1);
    } else {
      CorrelationModeActive = true;
      CursorActiveFlags[0] = true;
    }
    if (!CorrelationModeActive) {
      // The start was refused: the menus as they were.
      start->setEnabled(true);
      stop->setEnabled(false);
      RestoreCorrelationMenus();
      EnableChartMenu();
      return;
    }
    ShowHintOn(Label1, FrmWarn,
               ReadoutHint("Click on Command button to show equivalent circle (ellipse) on the SAED pattern"));
  } catch (const std::exception& e) {
    ShowError("mnuCorrelationStart_Click", ": ", e);
  }
}

void frmChart::RestoreCorrelationMenus() {
  if (CorrelationModeActive || correlationMenuStates_.empty()) return;
  for (const auto& [name, enabled] : correlationMenuStates_)
    if (QAction* a = MenuEntry(Q(name))) a->setEnabled(enabled);
  correlationMenuStates_.clear();
}

// ---- dragging the tool frames

QWidget* frmChart::ToolFrameOf(QWidget* handle) const {
  const auto it = dragHandles_.find(handle);
  return it == dragHandles_.end() ? nullptr : it->second;
}

bool frmChart::DragEvent(QWidget* handle, QEvent* event) {
  QWidget* frame = ToolFrameOf(handle);
  if (!frame) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const double X = PixelsToTwips(static_cast<int>(std::lround(mouse->position().x())));
  const double Y = PixelsToTwips(static_cast<int>(std::lround(mouse->position().y())));
  const bool resizing = handle == FrmBkg && BkgResizeFlag;
  const char* what = event->type() == QEvent::MouseButtonPress     ? "_MouseDown"
                     : event->type() == QEvent::MouseMove          ? "_MouseMove"
                     : event->type() == QEvent::MouseButtonRelease ? "_MouseUp"
                                                                   : "_DblClick";
  try {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        DragStartX = X;
        DragStartY = Y;
        DragFrameLeft = PixelsToTwips(frame->x());
        DragFrameTop = PixelsToTwips(frame->y());
        FrameDragFlag = true;
        EmptyFrame->setGeometry(frame->geometry());
        EmptyFrame->show();
        EmptyFrame->raise();
        break;
      case QEvent::MouseMove:
        if (!FrameDragFlag) break;
        DragNewLeft = DragFrameLeft + X - DragStartX;
        DragNewTop = DragFrameTop + Y - DragStartY;
        if (resizing) {
          EmptyFrame->resize(Twips(std::max(MinToolFrameWidth, PixelsToTwips(frame->width()) + X - DragStartX)),
                             Twips(std::max(MinToolFrameHeight, PixelsToTwips(frame->height()) + Y - DragStartY)));
        } else {
          EmptyFrame->move(Twips(DragNewLeft), Twips(DragNewTop));
        }
        break;
      case QEvent::MouseButtonRelease: {
        // Whatever happens below, the drag ends here.
        struct EndDrag {
          frmChart* w;
          ~EndDrag() {
            w->EmptyFrame->hide();
            w->FrameDragFlag = false;
          }
        } end{this};
        if (!FrameDragFlag) break;
        if (resizing) {
          const double width = std::max(MinToolFrameWidth, PixelsToTwips(frame->width()) + X - DragStartX);
          const double height = std::max(MinToolFrameHeight, PixelsToTwips(frame->height()) + Y - DragStartY);
          BkgResizeFlag = false;
          frame->resize(Twips(width), Twips(height));
        } else {
          const DragPlace place =
              ReleasedFramePlace(DragFrameLeft, DragFrameTop, X - DragStartX, Y - DragStartY,
                                 PixelsToTwips(frame->width()), PixelsToTwips(frame->height()), OuterWidthTwips(),
                                 OuterHeightTwips());
          DragNewLeft = place.Left;
          DragNewTop = place.Top;
          frame->move(Twips(DragNewLeft), Twips(DragNewTop));
        }
        break;
      }
      case QEvent::MouseButtonDblClick:
        if (handle == FrmBkg) BkgResizeFlag = true;
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    ShowError(S(handle->objectName()) + what, ": ", e);
  }
  return false;
}

}  // namespace qv
