#include "chart/frmAxis.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <exception>
#include <utility>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "chart/ChartControlModel.h"
#include "chart/ChartDialogs.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "chart/frmGraph.h"
#include "chart/frmTitleChange.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/ProcessVariables.h"
#include "state/PatternState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

QGroupBox* Frame(QWidget* parent, const char* name, const char* caption, double l, double t, double w, double h) {
  auto* f = Make<QGroupBox>(parent, name, l, t, w, h);
  f->setTitle(caption);
  return f;
}

QRadioButton* Option(QWidget* parent, const char* name, const char* caption, double l, double t, double w,
                     double h) {
  auto* o = Make<QRadioButton>(parent, name, l, t, w, h);
  o->setText(caption);
  return o;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, double l, double t) {
  auto* b = Make<QPushButton>(parent, name, l, t, 1455, 375);
  b->setText(caption);
  return b;
}

void Caption(QWidget* parent, const char* text, double l, double t, double w, double h = 285) {
  auto* label = Make<QLabel>(parent, "Label1", l, t, w, h);
  label->setText(text);
  label->setWordWrap(true);
}

template <class F>
void Trapped(const char* name, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    ShowError(name, ": ", e);
  }
}

}  // namespace

frmAxis::frmAxis() {
  setObjectName("frmAxis");
  setWindowTitle("Axis");

  X_Frm = Frame(this, "X_Frm", "X-Axis", 0, 0, 3675, 2295);
  Caption(X_Frm, "Minimum", 120, 240, 900);
  Caption(X_Frm, "Maximum", 120, 600, 900);
  Caption(X_Frm, "Number of divisions", 120, 900, 900, 480);
  TxtXMin = Make<QLineEdit>(X_Frm, "TxtXMin", 1080, 240, 855, 285);
  TxtXMax = Make<QLineEdit>(X_Frm, "TxtXMax", 1080, 600, 855, 285);
  TxtXNumDiv = Make<QLineEdit>(X_Frm, "TxtXNumDiv", 1080, 960, 855, 285);
  XRescale = Frame(X_Frm, "XRescale", "Rescale", 2160, 120, 1335, 1215);
  OptXauto = Option(XRescale, "OptXauto", "Automatic", 120, 360, 1095, 255);
  OptXmanual = Option(XRescale, "OptXmanual", "Manual", 120, 720, 1095, 255);
  XunitFRM = Frame(X_Frm, "XunitFRM", "units of X-Axis", 120, 1440, 3375, 735);
  OptXunit[1] = Option(XunitFRM, "OptXunit_1", "R [pixels]", 120, 240, 1455, 240);
  OptXunit[2] = Option(XunitFRM, "OptXunit_2", "Q=2Pi/d [1/nm]", 1680, 240, 1575, 240);
  OptXunit[3] = Option(XunitFRM, "OptXunit_3", "2TetaB [mrad]", 120, 480, 1455, 240);

  Y_Frm = Frame(this, "Y_Frm", "Y-Axis", 3720, 0, 3435, 2295);
  Caption(Y_Frm, "Minimum", 120, 240, 800);
  Caption(Y_Frm, "Maximum", 120, 600, 800);
  Caption(Y_Frm, "Divisions", 120, 960, 800);
  TxtYMin = Make<QLineEdit>(Y_Frm, "TxtYMin", 960, 240, 855, 285);
  TxtYMax = Make<QLineEdit>(Y_Frm, "TxtYMax", 960, 600, 855, 285);
  TxtYNumDiv = Make<QLineEdit>(Y_Frm, "TxtYNumDiv", 960, 960, 855, 285);
  YRescale = Frame(Y_Frm, "YRescale", "Rescale", 1920, 120, 1335, 1215);
  OptYauto = Option(YRescale, "OptYauto", "Automatic", 120, 360, 1095, 255);
  OptYmanual = Option(YRescale, "OptYmanual", "Manual", 120, 720, 1095, 255);
  YScale = Frame(Y_Frm, "YScale", "", 120, 1440, 3195, 735);
  OptLin = Option(YScale, "OptLin", "Linear", 120, 240, 1335, 255);
  OptLog = Option(YScale, "OptLog", "log", 1680, 240, 1335, 255);

  // Each frame's options form one group.
  for (auto group : {std::initializer_list<QRadioButton*>{OptXauto, OptXmanual},
                     std::initializer_list<QRadioButton*>{OptXunit[1], OptXunit[2], OptXunit[3]},
                     std::initializer_list<QRadioButton*>{OptYauto, OptYmanual},
                     std::initializer_list<QRadioButton*>{OptLin, OptLog}}) {
    auto* g = new QButtonGroup(this);
    for (QRadioButton* o : group) g->addButton(o);
  }
  OptXauto->setChecked(true);
  OptXunit[1]->setChecked(true);
  OptYauto->setChecked(true);
  OptLin->setChecked(true);

  CmdBackToDef = Button(this, "CmdBackToDef", "Back to defaults", 120, 2400);
  CmdApply = Button(this, "CmdApply", "Apply", 1800, 2400);
  CmdOK = Button(this, "CmdOK", "OK", 3840, 2400);
  CmdCancel = Button(this, "CmdCancel", "Cancel", 5640, 2400);

  connect(CmdApply, &QPushButton::clicked, this, [this] { CmdApply_Click(); });
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
  connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
  connect(CmdBackToDef, &QPushButton::clicked, this, [this] {
    AxisStateChangingHere();
    CmdBackToDef_Click();
    AxisStateChangedHere(true);
  });
  // A click (by the user or by code) on an option that is not yet ticked runs its handler.
  // Ticked by the user, an option of the scaling makes the stores say what the chart shows:
  // "Manual" keeps the ends drawn as the manual ends, "Automatic" draws the automatic scale.
  enum class Scaling { None, Manual, Automatic };
  auto onTick = [this](QRadioButton* o, auto handler, Scaling scaling = Scaling::None, bool xAxis = false) {
    connect(o, &QRadioButton::toggled, this, [this, handler, scaling, xAxis](bool on) {
      if (!on) return;
      const bool byUser = ControlEventsEnabled;  // not ticked by code filling the dialog
      if (byUser) AxisStateChangingHere();
      (this->*handler)();
      if (!byUser) return;
      if (scaling == Scaling::Manual) KeepDrawnEnds(xAxis);
      if (scaling == Scaling::Automatic) DrawAutomaticScale(xAxis);
      AxisStateChangedHere(scaling == Scaling::Automatic);
    });
  };
  onTick(OptXauto, &frmAxis::OptXauto_Click, Scaling::Automatic, true);
  onTick(OptXmanual, &frmAxis::OptXmanual_Click, Scaling::Manual, true);
  onTick(OptYauto, &frmAxis::OptYauto_Click, Scaling::Automatic, false);
  onTick(OptYmanual, &frmAxis::OptYmanual_Click, Scaling::Manual, false);
  onTick(OptLin, &frmAxis::OptLin_Click);
  onTick(OptLog, &frmAxis::OptLog_Click);
  for (int i = 1; i <= 3; ++i)
    connect(OptXunit[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      if (!on) return;
      const bool byUser = ControlEventsEnabled;
      if (byUser) AxisStateChangingHere();
      OptXunit_Click(i);
      if (byUser) AxisStateChangedHere(true);
    });

  const int px = Twips(5 * TwipsPerPixelX);
  SetFixedBorder(Twips(5640 + 1455) + px, Twips(2400 + 2 * 375) + px);
  setEnabled(false);
  hide();
  SelectXUnitOptionHook = [self = QPointer<frmAxis>(this)](int unit) {
    if (!self || unit < 1 || unit > 3) return;
    QuietEvents quiet;
    self->OptXunit[static_cast<size_t>(unit)]->setChecked(true);
  };
}

void frmAxis::Loaded() {
  setWindowTitle(QString("Axis: ") + Q(ProgramTitle));
  Trapped("Form_Load", [this] { UpdateAxisForm(); });
}

void frmAxis::showEvent(QShowEvent* e) {
  QtChildWindow::showEvent(e);
  if (!kept_) KeepAxisState();  // the state the dialog's Cancel leaves
}

void frmAxis::focusInEvent(QFocusEvent* e) {
  QtChildWindow::focusInEvent(e);
  Trapped("Form_GotFocus", [this] { UpdateAxisForm(); });
}

ChartControlModel* frmAxis::Chart() { return ChartView ? ChartView->Chart() : nullptr; }

void frmAxis::Tick(QRadioButton* option) {
  QuietEvents quiet;
  option->setChecked(true);
}

AxisBoxTexts frmAxis::Boxes() const {
  return {S(TxtXMin->text()), S(TxtXMax->text()), S(TxtXNumDiv->text()),
          S(TxtYMin->text()), S(TxtYMax->text()), S(TxtYNumDiv->text())};
}

void frmAxis::SetXBoxes(const AxisBoxTexts& b) {
  TxtXMin->setText(Q(b.XMin));
  TxtXMax->setText(Q(b.XMax));
  TxtXNumDiv->setText(Q(b.XDiv));
}

void frmAxis::SetYBoxes(const AxisBoxTexts& b) {
  TxtYMin->setText(Q(b.YMin));
  TxtYMax->setText(Q(b.YMax));
  TxtYNumDiv->setText(Q(b.YDiv));
}

void frmAxis::SetBoxes(const AxisBoxTexts& b) {
  SetXBoxes(b);
  SetYBoxes(b);
}

void frmAxis::OpenFromChart() {
  if (ChartControlModel* c = Chart()) SetBoxes(AxisBoxesFromChart(*c));
  ShowWindow();
  setEnabled(true);
  BringToFront();
  setFocus();
  UpdateAxisForm();
}

void frmAxis::ApplyAxis() {
  ChartControlModel* c = Chart();
  if (!c) return;
  setEnabled(false);
  if (ApplyAxisTexts(Boxes(), *c)) {
    // An automatic axis given other ends is manual now: its option says so.
    QuietEvents quiet;
    (XAxisAuto ? OptXauto : OptXmanual)->setChecked(true);
    (YAxisAuto ? OptYauto : OptYmanual)->setChecked(true);
  }
  setEnabled(true);
}

void frmAxis::BacktoDefaultAxis() {
  setEnabled(false);
  {
    QuietEvents quiet;  // the options follow the state; their handlers would refill the boxes
    OptXauto->setChecked(true);
    if (!ShowNormalizedFlag) OptYauto->setChecked(true);
  }
  BackToDefaultAxes();
  if (ChartControlModel* c = Chart()) SetBoxes(AxisBoxesFromChart(*c));
  setEnabled(true);
}

void frmAxis::UpdateAxisForm() {
  ChartControlModel* c = Chart();
  if (c) SetBoxes(AxisBoxesFromChart(*c));
  QuietEvents quiet;
  if (c) (c->AxisScaleType(ChartAxisY) == ChartScaleLog ? OptLog : OptLin)->setChecked(true);
  if (ChartXUnit >= 1 && ChartXUnit <= 3) OptXunit[static_cast<size_t>(ChartXUnit)]->setChecked(true);
  (XAxisAuto ? OptXauto : OptXmanual)->setChecked(true);
  (YAxisAuto ? OptYauto : OptYmanual)->setChecked(true);
}

void frmAxis::CmdApply_Click() {
  Trapped("CmdApply_Click", [this] {
    ApplyAxis();
    if (!ErrorOccurred) KeepAxisStateIfOpen();
  });
}

void frmAxis::CmdOK_Click() {
  Trapped("CmdOK_Click", [this] {
    ApplyAxis();
    if (ErrorOccurred) return;  // the dialog stays open for the box to be mended
    kept_.Forget();
    setEnabled(false);
    HideWindow();
    if (fChart) fChart->BringToFront();
  });
}

void frmAxis::CmdCancel_Click() {
  Trapped("CmdCancel_Click", [this] { PutBackAxisState(); });
  HideWindow();
  setEnabled(false);
  if (fChart) fChart->setFocus();
}

bool frmAxis::QueryUnload() {
  // The close box is a Cancel; the end of the program puts nothing back.
  if (!QuitInProgress) Trapped("Form_Unload", [this] { PutBackAxisState(); });
  return true;
}

namespace {

frmAxis::AxisState AxisStateNow(ChartControlModel* c) {
  frmAxis::AxisState s;
  s.Unit = ChartXUnit;
  s.XAuto = XAxisAuto;
  s.YAuto = YAxisAuto;
  s.XMinR = XMinR, s.XMaxR = XMaxR, s.XDivR = XDivR;
  s.XMinQ = XMinQ, s.XMaxQ = XMaxQ, s.XDivQ = XDivQ;
  s.XMin2Theta = XMin2Theta, s.XMax2Theta = XMax2Theta, s.XDiv2Theta = XDiv2Theta;
  s.XDivManual = XDivManual, s.YDivManual = YDivManual;
  s.YMinManual = YMinManual, s.YMaxManual = YMaxManual;
  if (c) {
    s.ScaleType = c->AxisScaleType(ChartAxisY);
    s.LogBase = c->LogBase(ChartAxisY);
  }
  return s;
}

}  // namespace

void frmAxis::KeepAxisState() { kept_.Keep(AxisStateNow(Chart())); }

void frmAxis::KeepAxisStateIfOpen() {
  if (kept_) KeepAxisState();
}

void frmAxis::AxisStateChangingHere() {
  // Another command set the axes since this dialog last changed them (a project or a picture
  // opened, a distribution integrated): what it set is what the Cancel goes back to.
  kept_.ChangingHere(AxisStateNow(Chart()));
}

void frmAxis::AxisStateChangedHere(bool redrawn) { kept_.ChangedHere(AxisStateNow(Chart()), redrawn); }

void frmAxis::PutBackAxisState() {
  ChartControlModel* c = Chart();
  bool redrawn = false;
  // Only what this dialog changed goes back: a state another command set since is that
  // command's work.
  const std::optional<AxisState> kept = kept_.TakeBack(AxisStateNow(c), redrawn);
  if (!kept) return;
  ChartXUnit = kept->Unit;
  XAxisAuto = kept->XAuto;
  YAxisAuto = kept->YAuto;
  XMinR = kept->XMinR, XMaxR = kept->XMaxR, XDivR = kept->XDivR;
  XMinQ = kept->XMinQ, XMaxQ = kept->XMaxQ, XDivQ = kept->XDivQ;
  XMin2Theta = kept->XMin2Theta, XMax2Theta = kept->XMax2Theta, XDiv2Theta = kept->XDiv2Theta;
  XDivManual = kept->XDivManual, YDivManual = kept->YDivManual;
  YMinManual = kept->YMinManual, YMaxManual = kept->YMaxManual;
  if (c) {
    c->SetLogBase(ChartAxisY, kept->LogBase);
    c->SetAxisScaleType(ChartAxisY, kept->ScaleType);
  }
  if (redrawn) {
    ErrorOccurred = false;
    FillTomb();
    ShowTomb();
  }
  UpdateAxisForm();
}

void frmAxis::CmdBackToDef_Click() {
  Trapped("CmdBackToDef_Click", [this] { BacktoDefaultAxis(); });
}

void frmAxis::OptXauto_Click() {
  if (!ControlEventsEnabled) return;
  XAxisAuto = true;
  Tick(OptXauto);
  if (ChartControlModel* c = Chart()) SetXBoxes(AxisBoxesFromChart(*c));
}

void frmAxis::OptXmanual_Click() {
  if (!ControlEventsEnabled) return;
  XAxisAuto = false;
  Tick(OptXmanual);
}

void frmAxis::OptYauto_Click() {
  if (!ControlEventsEnabled) return;
  YAxisAuto = true;
  Tick(OptYauto);
  if (ChartControlModel* c = Chart()) SetYBoxes(AxisBoxesFromChart(*c));
}

void frmAxis::OptYmanual_Click() {
  if (!ControlEventsEnabled) return;
  YAxisAuto = false;
  Tick(OptYmanual);
}

void frmAxis::KeepDrawnEnds(bool xAxis) {
  ChartControlModel* c = Chart();
  if (!c) return;
  const ChartScale drawn = c->ScaleInUse(xAxis ? ChartAxisX : ChartAxisY);
  const auto divisions = static_cast<int16_t>(drawn.MajorDivision);
  if (!xAxis) {
    YMinManual = drawn.Minimum, YMaxManual = drawn.Maximum, YDivManual = divisions;
    return;
  }
  XDivManual = divisions;
  switch (ChartXUnit) {
    case 1:
      XMinR = drawn.Minimum, XMaxR = drawn.Maximum, XDivR = divisions;
      break;
    case 2:
      XMinQ = drawn.Minimum, XMaxQ = drawn.Maximum, XDivQ = divisions;
      break;
    case 3:
      XMin2Theta = drawn.Minimum, XMax2Theta = drawn.Maximum, XDiv2Theta = divisions;
      break;
    default:
      break;
  }
}

void frmAxis::DrawAutomaticScale(bool xAxis) {
  Trapped(xAxis ? "OptXauto_Click" : "OptYauto_Click", [this, xAxis] {
    ErrorOccurred = false;
    FillTomb();
    ShowTomb();
    if (ChartControlModel* c = Chart()) {
      const AxisBoxTexts boxes = AxisBoxesFromChart(*c);
      if (xAxis) SetXBoxes(boxes); else SetYBoxes(boxes);
    }
  });
}

void frmAxis::OptLin_Click() {
  ChartControlModel* c = Chart();
  if (!c) return;
  c->SetAxisScaleType(ChartAxisY, ChartScaleLinear);
  if (YAxisAuto) SetYBoxes(AxisBoxesFromChart(*c));  // the automatic ends the chart draws now
}

void frmAxis::OptLog_Click() {
  ChartControlModel* c = Chart();
  if (!c) return;
  // A logarithmic axis draws no end at or below 0: manual ends there would be kept, and saved,
  // while the chart drew others.
  if (!YAxisAuto && !(YMinManual > 0 && YMaxManual > 0)) {
    if (ControlEventsEnabled)
      MsgBox(LogarithmicAxisRefusal(NumText(YMinManual > 0 ? YMaxManual : YMinManual)), MsgButtons::OK, MsgIcon::Exclamation);
    Tick(OptLin);
    return;
  }
  c->SetLogBase(ChartAxisY, 10);
  c->SetAxisScaleType(ChartAxisY, ChartScaleLog);
  if (YAxisAuto) SetYBoxes(AxisBoxesFromChart(*c));
}

void frmAxis::OptXunit_Click(int index) {
  if (!ControlEventsEnabled) {
    if (CursorActiveFlags[0])
      for (int i = 0; i < 3; ++i) Plat().Beep();
    return;
  }
  Trapped("OptXunit_Click", [this, index] {
    setEnabled(false);
    if (fChart) fChart->DisableChart();
    AxisBoxTexts boxes = Boxes();
    if (SwitchXUnit(index, boxes) == XUnitSwitch::Switched) SetXBoxes(boxes);
    if (fChart) fChart->EnableChart();
    setEnabled(true);
    CmdApply->setFocus();
  });
  if (fChart) fChart->EnableChart();
  setEnabled(true);
}

void ShowAxisDialog() {
  Bind(fAxis);
  fAxis->OpenFromChart();
}

void InstallChartDialogHooks() {
  ChartDialogHooks.FillAxisBoxes = [](const AxisBoxTexts& boxes) {
    Bind(fAxis);
    fAxis->SetBoxes(boxes);
  };
  ChartDialogHooks.SelectManualOption = [](bool xAxis) {
    Bind(fAxis);
    if (xAxis) fAxis->OptXmanual_Click(); else fAxis->OptYmanual_Click();
    fAxis->KeepAxisStateIfOpen();
  };
  ChartDialogHooks.ApplyAxis = [] {
    Bind(fAxis);
    fAxis->ApplyAxis();
    fAxis->KeepAxisStateIfOpen();
  };
  ChartDialogHooks.BacktoDefaultAxis = [] {
    Bind(fAxis);
    fAxis->BacktoDefaultAxis();
    fAxis->KeepAxisStateIfOpen();
  };
  // The normalised display keeps Y manual from 0 to full scale: the dialog offers neither an
  // automatic Y axis nor a manual X axis meanwhile.
  ChartDialogHooks.NormalisedDisplayChanged = [](bool normalised) {
    Bind(fAxis);
    if (normalised) fAxis->OptYmanual_Click();
    fAxis->OptYauto->setEnabled(!normalised);
    fAxis->OptXmanual->setEnabled(!normalised);
    if (!normalised) fAxis->OptYauto_Click();
    fAxis->KeepAxisStateIfOpen();
  };
  ChartDialogHooks.ShowTitleChange = [] { ShowTitleDialog(); };
  ChartDialogHooks.ShowGraph = [] { ShowCurveStyleDialog(ActiveSeriesIndex); };
}

}  // namespace qv
