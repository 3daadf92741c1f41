#include "chart/frmHistAxis.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <exception>
#include <utility>

#include "app/QtLayout.h"
#include "chart/QtChartControl.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "pattern/GreyHistogram.h"
#include "pattern/frmHistogram.h"
#include "state/ChartState.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"

namespace qv {

namespace {

QRadioButton* Option(QWidget* parent, const char* name, const char* caption, double t) {
  auto* o = Make<QRadioButton>(parent, name, 120, t, 1095, 255);
  o->setText(caption);
  return o;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, double l) {
  auto* b = Make<QPushButton>(parent, name, l, 1560, 1455, 375);
  b->setText(caption);
  return b;
}

void Caption(QWidget* parent, const char* text, double t, double w, double h = 285) {
  auto* l = Make<QLabel>(parent, "Label1", 120, t, w, h);
  l->setText(text);
  l->setWordWrap(true);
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

frmHistAxis::frmHistAxis() {
  setObjectName("frmHistAxis");
  setWindowTitle("Gray level histogram Axis");
  SetControlBox(false);

  X_Frm = Make<QGroupBox>(this, "X_Frm", 0, 0, 3675, 1455);
  X_Frm->setTitle("X-Axis");
  Caption(X_Frm, "Minimum", 240, 900);
  Caption(X_Frm, "Maximum", 600, 900);
  Caption(X_Frm, "Number of divisions", 900, 900, 480);
  TxtXMin = Make<QLineEdit>(X_Frm, "TxtXMin", 1080, 240, 855, 285);
  TxtXMax = Make<QLineEdit>(X_Frm, "TxtXMax", 1080, 600, 855, 285);
  TxtXNumDiv = Make<QLineEdit>(X_Frm, "TxtXNumDiv", 1080, 960, 855, 285);
  auto* xr = Make<QGroupBox>(X_Frm, "XRescale", 2160, 120, 1335, 1215);
  xr->setTitle("Rescale");
  OptXauto = Option(xr, "OptXauto", "Automatic", 360);
  OptXmanual = Option(xr, "OptXmanual", "Manual", 720);

  Y_Frm = Make<QGroupBox>(this, "Y_Frm", 3720, 0, 3435, 1455);
  Y_Frm->setTitle("Y-Axis");
  Caption(Y_Frm, "Minimum", 240, 800);
  Caption(Y_Frm, "Maximum", 600, 800);
  Caption(Y_Frm, "Divisions", 960, 800);
  TxtYMin = Make<QLineEdit>(Y_Frm, "TxtYMin", 960, 240, 855, 285);
  TxtYMax = Make<QLineEdit>(Y_Frm, "TxtYMax", 960, 600, 855, 285);
  TxtYNumDiv = Make<QLineEdit>(Y_Frm, "TxtYNumDiv", 960, 960, 855, 285);
  auto* yr = Make<QGroupBox>(Y_Frm, "YRescale", 1920, 120, 1335, 1215);
  yr->setTitle("Rescale");
  OptYauto = Option(yr, "OptYauto", "Automatic", 360);
  OptYmanual = Option(yr, "OptYmanual", "Manual", 720);
  for (auto pair : {std::pair{OptXauto, OptXmanual}, std::pair{OptYauto, OptYmanual}}) {
    auto* g = new QButtonGroup(this);
    g->addButton(pair.first);
    g->addButton(pair.second);
  }
  OptXauto->setChecked(true);
  OptYauto->setChecked(true);

  CmdBackToDefHistAx = Button(this, "CmdBackToDefHistAx", "Back to defaults", 120);
  CmdApplyHistAx = Button(this, "CmdApplyHistAx", "Apply", 1920);
  CmdOKHistAx = Button(this, "CmdOKHistAx", "OK", 3840);
  CmdCancelHistAx = Button(this, "CmdCancelHistAx", "Cancel", 5640);
  connect(CmdApplyHistAx, &QPushButton::clicked, this, [this] { CmdApplyHistAx_Click(); });
  connect(CmdOKHistAx, &QPushButton::clicked, this, [this] { CmdOKHistAx_Click(); });
  connect(CmdCancelHistAx, &QPushButton::clicked, this, [this] { CmdCancelHistAx_Click(); });
  connect(CmdBackToDefHistAx, &QPushButton::clicked, this, [this] {
    ChangingHere();
    CmdBackToDefHistAx_Click();
    ChangedHere(true);
  });
  connect(OptXauto, &QRadioButton::clicked, this, [this] { ChangingHere(), OptXauto_Click(), ChangedHere(false); });
  connect(OptXmanual, &QRadioButton::clicked, this,
          [this] { ChangingHere(), OptXmanual_Click(), ChangedHere(false); });
  connect(OptYauto, &QRadioButton::clicked, this, [this] { ChangingHere(), OptYauto_Click(), ChangedHere(false); });
  connect(OptYmanual, &QRadioButton::clicked, this,
          [this] { ChangingHere(), OptYmanual_Click(), ChangedHere(false); });

  const int px = Twips(5 * TwipsPerPixelX);
  SetFixedBorder(Twips(5640 + 1455) + px, Twips(1560 + 2 * 375) + px);
}

QtChartControl* frmHistAxis::Chart() {
  auto* w = LoadedInstance<frmHistogram>();
  return w ? w->HistChart : nullptr;
}

void frmHistAxis::Loaded() {
  setWindowTitle(Q("Gray level histogram Axis: " + ProgramTitle));
  FillFromChart();
  OptXauto->setChecked(true);
  OptYauto->setChecked(true);
}

void frmHistAxis::showEvent(QShowEvent* e) {
  QtChildWindow::showEvent(e);
  if (!kept_) Keep();
  FillFromChart();
}

bool frmHistAxis::QueryUnload() {
  // The close box is a Cancel; the end of the program puts nothing back.
  if (!QuitInProgress) Trapped("Form_Unload", [this] { PutBack(); });
  return true;
}

frmHistAxis::HistAxisState frmHistAxis::Now() {
  return {HistXAuto, HistYAuto, HistManualXRange, HistManualYRange};
}

void frmHistAxis::Keep() { kept_.Keep(Now()); }

void frmHistAxis::ChangingHere() {
  // Another command set the scaling since the dialog last changed it (a picture opened, the
  // histogram window's navigation): the Cancel goes back to what it set.
  kept_.ChangingHere(Now());
}

void frmHistAxis::ChangedHere(bool redrawn) { kept_.ChangedHere(Now(), redrawn); }

void frmHistAxis::PutBack() {
  bool redrawn = false;
  // A state another command set since (the histogram window's navigation) is its own.
  const std::optional<HistAxisState> kept = kept_.TakeBack(Now(), redrawn);
  if (!kept) return;
  HistXAuto = kept->XAuto;
  HistYAuto = kept->YAuto;
  HistManualXRange = kept->XRange;
  HistManualYRange = kept->YRange;
  OptXauto->setChecked(HistXAuto);
  OptXmanual->setChecked(!HistXAuto);
  OptYauto->setChecked(HistYAuto);
  OptYmanual->setChecked(!HistYAuto);
  if (auto* w = redrawn ? LoadedInstance<frmHistogram>() : nullptr) {
    ErrorOccurred = false;
    w->FillHistTomb();
    w->ShowHistTomb();
  }
}

void frmHistAxis::focusInEvent(QFocusEvent* e) {
  QtChildWindow::focusInEvent(e);
  FillFromChart();
}

void frmHistAxis::FillFromChart() {
  QtChartControl* c = Chart();
  if (!c) return;
  const AxisBoxTexts b = AxisBoxesFromChart(*c);
  TxtXMin->setText(Q(b.XMin));
  TxtXMax->setText(Q(b.XMax));
  TxtXNumDiv->setText(Q(b.XDiv));
  TxtYMin->setText(Q(b.YMin));
  TxtYMax->setText(Q(b.YMax));
  TxtYNumDiv->setText(Q(b.YDiv));
}

AxisBoxTexts frmHistAxis::Boxes() const {
  return {S(TxtXMin->text()), S(TxtXMax->text()), S(TxtXNumDiv->text()),
          S(TxtYMin->text()), S(TxtYMax->text()), S(TxtYNumDiv->text())};
}

void frmHistAxis::ApplyHistAxis() {
  QtChartControl* c = Chart();
  if (!c) return;
  setEnabled(false);
  ApplyHistAxisTexts(Boxes(), *c);
  setEnabled(true);
}

void frmHistAxis::BacktoDefaultHistAxis() {
  setEnabled(false);
  OptXauto->setChecked(true);
  OptYauto->setChecked(true);
  HistXAuto = HistYAuto = true;
  ErrorOccurred = false;
  if (auto* w = LoadedInstance<frmHistogram>()) {
    w->FillHistTomb();
    w->ShowHistTomb();
  }
  FillFromChart();
  setEnabled(true);
}

void frmHistAxis::CmdApplyHistAx_Click() {
  Trapped("CmdApplyHistAx_Click", [this] {
    ApplyHistAxis();
    if (!ErrorOccurred && kept_) Keep();  // a box refused applied nothing
  });
}

void frmHistAxis::CmdOKHistAx_Click() {
  Trapped("CmdOKHistAx_Click", [this] {
    ApplyHistAxis();
    if (ErrorOccurred) return;  // the dialog stays open for the box to be mended
    kept_.Forget();
    setEnabled(false);
    HideWindow();
    if (auto* w = LoadedInstance<frmHistogram>()) w->BringToFront();
  });
}

void frmHistAxis::CmdCancelHistAx_Click() {
  Trapped("CmdCancelHistAx_Click", [this] { PutBack(); });
  HideWindow();
  setEnabled(false);
  if (QtChartControl* c = Chart()) c->setFocus();
}

void frmHistAxis::CmdBackToDefHistAx_Click() {
  Trapped("CmdBackToDefHistAx_Click", [this] { BacktoDefaultHistAxis(); });
}

void frmHistAxis::OptXauto_Click() {
  HistXAuto = true;
  OptXauto->setChecked(true);
}
void frmHistAxis::OptXmanual_Click() {
  HistXAuto = false;
  OptXmanual->setChecked(true);
}
void frmHistAxis::OptYauto_Click() {
  HistYAuto = true;
  OptYauto->setChecked(true);
}
void frmHistAxis::OptYmanual_Click() {
  HistYAuto = false;
  OptYmanual->setChecked(true);
}

}  // namespace qv
