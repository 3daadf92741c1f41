#include "distribution/frmDSAxis.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <cmath>
#include <utility>

#include "app/QtLayout.h"
#include "chart/ChartControlModel.h"
#include "chart/QtChartControl.h"
#include "common/CommonState.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "distribution/DirectSpaceChart.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSChart.h"
#include "platform/Platform.h"
#include "state/DirectSpaceState.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"

namespace qv {

namespace {

template <class W>
W* Make(QWidget* parent, const char* name, const char* caption, double l, double t, double w, double h) {
  W* x = new W(parent);
  x->setObjectName(name);
  if constexpr (requires { x->setText(QString()); }) {
    if (caption) x->setText(caption);
  }
  PlaceTwips(x, l, t, w, h);
  return x;
}

// One axis frame: the three boxes with their labels and the "Rescale" choice.
void AxisFrame(QWidget* parent, QGroupBox*& frame, const char* name, const char* caption, double left,
               QLineEdit*& min, QLineEdit*& max, QLineEdit*& div, QRadioButton*& automatic, QRadioButton*& manual,
               const char* names[5]) {
  frame = Make<QGroupBox>(parent, name, nullptr, left, 120, 3000, 2760);
  frame->setTitle(caption);
  const char* labels[3] = {"Minimum", "Maximum", "Number of divisions"};
  QLineEdit** boxes[3] = {&min, &max, &div};
  for (int i = 0; i < 3; ++i) {
    Make<QLabel>(frame, (std::string("Lbl") + names[i]).c_str(), labels[i], 120, 300 + i * 420, 1500, 300);
    *boxes[i] = Make<QLineEdit>(frame, names[i], nullptr, 1680, 270 + i * 420, 1200, 330);
  }
  auto* rescale = Make<QGroupBox>(frame, (std::string(name) + "Rescale").c_str(), nullptr, 120, 1560, 2760, 1080);
  rescale->setTitle("Rescale");
  automatic = Make<QRadioButton>(rescale, names[3], "Automatic", 120, 300, 2400, 300);
  manual = Make<QRadioButton>(rescale, names[4], "Manual", 120, 660, 2400, 300);
  automatic->setChecked(true);
}

// The chart being closed is no more to be drawn in.
frmDSChart* Chart() { return fDSChart && !fDSChart->IsUnloaded() ? fDSChart : nullptr; }

}  // namespace

frmDSAxis::frmDSAxis() {
  setObjectName("frmDSAxis");
  setWindowTitle("DSAxis: " + Q(ProgramTitle));
  const char* xNames[5] = {"TxtXMin", "TxtXMax", "TxtXNumDiv", "OptXauto", "OptXmanual"};
  const char* yNames[5] = {"TxtYMin", "TxtYMax", "TxtYNumDiv", "OptYauto", "OptYmanual"};
  AxisFrame(this, X_Frm, "X_Frm", "X-Axis", 120, TxtXMin, TxtXMax, TxtXNumDiv, OptXauto, OptXmanual, xNames);
  AxisFrame(this, Y_Frm, "Y_Frm", "Y-Axis", 3240, TxtYMin, TxtYMax, TxtYNumDiv, OptYauto, OptYmanual, yNames);
  CmdBackToDef = Make<QPushButton>(this, "CmdBackToDef", "Back to defaults", 120, 3000, 1800, 375);
  CmdApply = Make<QPushButton>(this, "CmdApply", "Apply", 2040, 3000, 1290, 375);
  CmdOK = Make<QPushButton>(this, "CmdOK", "OK", 3450, 3000, 1290, 375);
  CmdCancel = Make<QPushButton>(this, "CmdCancel", "Cancel", 4860, 3000, 1380, 375);
  SetFixedBorder(Twips(4860 + 1380 + 5 * 15 + 60), Twips(3000 + 2 * 375 + 5 * 15));
  const auto option = [this](QRadioButton* o, bool& store, bool value, int axis, int16_t& divisions) {
    connect(o, &QRadioButton::toggled, this, [this, &store, value, axis, &divisions](bool on) {
      if (!on) return;
      ChangingHere();
      store = value;
      // An axis made manual keeps the divisions it draws, as every later drawing of it does.
      if (!value)
        if (frmDSChart* c = Chart()) divisions = static_cast<int16_t>(c->DSChart->ScaleInUse(axis).MajorDivision);
      ChangedHere(false);
    });
  };
  option(OptXauto, AuxChartXAuto, true, 0, DSAxisXDiv);
  option(OptXmanual, AuxChartXAuto, false, 0, DSAxisXDiv);
  option(OptYauto, AuxChartYAuto, true, 1, DSAxisYDiv);
  option(OptYmanual, AuxChartYAuto, false, 1, DSAxisYDiv);
  connect(CmdApply, &QPushButton::clicked, this, [this] {
    if (ApplyDSAxis() && kept_) Keep();
  });
  connect(CmdOK, &QPushButton::clicked, this, [this] {
    // A number refused keeps the dialog open for it to be mended.
    if (!ApplyDSAxis()) return;
    kept_.Forget();
    setEnabled(false);
    HideWindow();
    if (Chart()) Chart()->setFocus();
  });
  connect(CmdCancel, &QPushButton::clicked, this, [this] {
    PutBack();
    HideWindow();
    setEnabled(false);
    if (Chart()) Chart()->setFocus();
  });
  connect(CmdBackToDef, &QPushButton::clicked, this, [this] {
    ChangingHere();
    BacktoDSDefaultAxis();
    ChangedHere(true);
  });
}

bool frmDSAxis::QueryUnload() {
  if (!QuitInProgress) PutBack();  // the close box is a Cancel
  return true;
}

frmDSAxis::DSAxisState frmDSAxis::Now() {
  return {AuxChartXAuto, AuxChartYAuto, DSAxisXMin, DSAxisXMax, DSAxisYMin, DSAxisYMax, DSAxisXDiv, DSAxisYDiv};
}

void frmDSAxis::Keep() { kept_.Keep(Now()); }

void frmDSAxis::ChangingHere() {
  // Another command set the scaling since the dialog last changed it (a project opened, a
  // new transform): the Cancel goes back to what it set.
  kept_.ChangingHere(Now());
}

void frmDSAxis::ChangedHere(bool redrawn) { kept_.ChangedHere(Now(), redrawn); }

void frmDSAxis::PutBack() {
  bool redrawn = false;
  // A scaling another command set since (a new transform, the chart's own buttons) is its own.
  const std::optional<DSAxisState> kept = kept_.TakeBack(Now(), redrawn);
  if (!kept) return;
  {
    const QSignalBlocker bx(OptXauto), bxm(OptXmanual), by(OptYauto), bym(OptYmanual);
    (kept->XAuto ? OptXauto : OptXmanual)->setChecked(true);
    (kept->YAuto ? OptYauto : OptYmanual)->setChecked(true);
  }
  const auto putBack = [&kept] {
    AuxChartXAuto = kept->XAuto;
    AuxChartYAuto = kept->YAuto;
    DSAxisXMin = kept->XMin, DSAxisXMax = kept->XMax, DSAxisYMin = kept->YMin, DSAxisYMax = kept->YMax;
    DSAxisXDiv = kept->XDiv, DSAxisYDiv = kept->YDiv;
  };
  if (frmDSChart* c = redrawn ? Chart() : nullptr) {
    // The chart drawn anew with the scaling put back: the refill of its table sets the manual
    // ends to the data range, so that they go back after it.
    ErrorOccurred = false;
    FillDSTomb();
    putBack();
    ShowDSTomb(*c);
    return;
  }
  putBack();
}

void frmDSAxis::FillFromChart() {
  frmDSChart* c = Chart();
  if (!c) return;
  QtChartControl* chart = c->DSChart;
  TxtXMin->setText(Q(NumText(chart->Minimum(0))));
  TxtXMax->setText(Q(NumText(chart->Maximum(0))));
  TxtXNumDiv->setText(QString::number(chart->MajorDivision(0)));
  TxtYMin->setText(Q(NumText(chart->Minimum(1))));
  TxtYMax->setText(Q(NumText(chart->Maximum(1))));
  TxtYNumDiv->setText(QString::number(chart->MajorDivision(1)));
}

void frmDSAxis::Open() {
  if (!kept_) Keep();
  FillFromChart();
  // The dialog shows the mode in force.
  (AuxChartXAuto ? OptXauto : OptXmanual)->setChecked(true);
  (AuxChartYAuto ? OptYauto : OptYmanual)->setChecked(true);
  ShowWindow();
  setEnabled(true);
  BringToFront();
  setFocus();
}

void frmDSAxis::focusInEvent(QFocusEvent* e) {
  QtChildWindow::focusInEvent(e);
  FillFromChart();
}

bool frmDSAxis::ApplyDSAxis() {
  frmDSChart* c = Chart();
  if (!c) return true;
  QtChartControl* chart = c->DSChart;
  // Every box is read before anything changes: a text refused in words naming its box leaves
  // the chart and the limits as they were, the box waiting to be mended.
  QLineEdit* boxes[2][3] = {{TxtXMin, TxtXMax, TxtXNumDiv}, {TxtYMin, TxtYMax, TxtYNumDiv}};
  double read[2][3] = {};
  for (int id = 0; id < 2; ++id)
    for (int k = 0; k < 3; ++k) {
      const std::string text = S(boxes[id][k]->text());
      if (k == 2 && text.empty()) {
        read[id][k] = 5;
        continue;
      }
      if (k == 2) {
        // A number of divisions is a whole number the chart draws, or refused naming its box.
        const double v = TypedDecimalRefusal("", text).empty() ? DecNumberFromString(text) : 0;
        if (!(v >= 1 && v <= kMaxAxisDivisions && v == std::floor(v))) {
          MsgBox(AxisDivisionsRefusal(AxisBoxLabel(id, "Number of divisions"), text), MsgButtons::OK,
                 MsgIcon::Exclamation);
          ErrorOccurred = true;
        }
        read[id][k] = v;
      } else {
        read[id][k] = DecNumberFromBox(text, AxisLimitLabel(id, k == 1));
      }
      if (ErrorOccurred) {
        boxes[id][k]->setFocus();
        boxes[id][k]->selectAll();
        return false;
      }
    }
  // An end at or beyond 1E+30 would be kept, and saved, while the chart showed its automatic
  // scale: refused in words, nothing changed.
  for (int id = 0; id < 2; ++id)
    for (int k = 0; k < 2; ++k)
      if (!DrawableAxisEnd(read[id][k])) {
        MsgBox(TypedAxisEndRefusal(AxisLimitLabel(id, k == 1), S(boxes[id][k]->text())), MsgButtons::OK,
               MsgIcon::Exclamation);
        ErrorOccurred = true;
        boxes[id][k]->setFocus();
        boxes[id][k]->selectAll();
        return false;
      }
  setEnabled(false);
  double values[2][2] = {};
  for (int id = 0; id < 2; ++id) {
    const double mn = read[id][0], mx = read[id][1], div = read[id][2];
    chart->SetValueScaleAuto(id, false);
    chart->SetMinimum(id, mn);
    chart->SetMaximum(id, mx);
    chart->SetMajorDivision(id, static_cast<int>(div));
    values[id][0] = mn;
    values[id][1] = mx;
  }
  // The distribution chart's X unit is not this chart's business: r in nm only.
  if (!AuxChartXAuto) {
    DSAxisXMin = values[0][0];
    DSAxisXMax = values[0][1];
    DSAxisXDiv = static_cast<int16_t>(read[0][2]);
  }
  if (!AuxChartYAuto) {
    DSAxisYMin = values[1][0];
    DSAxisYMax = values[1][1];
    DSAxisYDiv = static_cast<int16_t>(read[1][2]);
  }
  setEnabled(true);
  return true;
}

void frmDSAxis::BacktoDSDefaultAxis() {
  setEnabled(false);
  OptXauto->setChecked(true);
  OptYauto->setChecked(true);
  AuxChartXAuto = AuxChartYAuto = true;
  ErrorOccurred = false;
  if (frmDSChart* c = Chart()) c->Redraw();
  FillFromChart();
  setEnabled(true);
}

}  // namespace qv
