#include "chart/frmShow.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

#include "app/QtCaptionFit.h"
#include "app/QtLayout.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartDisplay.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "state/ProcessVariables.h"
#include "state/ProjectState.h"

namespace qv {

namespace {

// Where each box stands: left or right column and its top, in twips.
struct BoxPlace {
  int box;
  bool right;
  int top;
};
constexpr BoxPlace kPlaces[] = {
    {0, false, 360},   {22, true, 360},  {1, false, 600},   {23, true, 600},  {19, false, 840},  {14, true, 840},
    {18, false, 1080}, {28, true, 1080}, {6, false, 1320},  {7, true, 1320},  {24, false, 1560}, {2, true, 1560},
    {4, false, 1800},  {5, true, 1800},  {3, false, 2040},  {21, true, 2040}, {11, false, 2400}, {20, true, 2400},
    {25, false, 2640}, {26, true, 2640}, {12, false, 3120}, {13, true, 3120}, {15, false, 3360}, {16, true, 3360},
    {27, false, 3600}, {17, true, 3600}, {9, true, 4080},   {8, false, 4200}, {10, true, 4320},
};

}  // namespace

frmShow::frmShow() {
  setObjectName("frmShow");
  setWindowTitle("Show: Quorvane");

  Label1 = new QLabel("Select which curves to show !", this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setFont(QFont("Arial", 12));
  PlaceTwips(Label1, 1200, 0, 5055, 360);
  FitCaption(Label1);  // Arial may be replaced by a larger font

  for (const BoxPlace& p : kPlaces) {
    const CurveKind& kind = CurveCatalogue()[static_cast<size_t>(p.box)];
    auto* box = new QCheckBox(QString::fromUtf8(kind.Caption), this);
    box->setObjectName(QString("Check1_%1").arg(p.box));
    QFont f("Arial");
    f.setPointSizeF(p.box == 27 || p.box == 28 ? 10.5 : 9.75);
    box->setFont(f);
    // One row every 240 twips; a box as wide as its column.
    PlaceTwips(box, p.right ? 5040 : 120, p.top, 3900, 240);
    FitCaption(box);
    if (kind.Hidden) {
      box->hide();
      box->setEnabled(false);
    }
    Check1[static_cast<size_t>(p.box)] = box;
    const int index = p.box;
    connect(box, &QCheckBox::toggled, this, [this, index](bool) { Check1_Click(index); });
  }

  CmdOKShow = new QPushButton("Show selected items", this);
  CmdOKShow->setObjectName("CmdOKShow");
  CmdOKShow->setFont(QFont("Arial", 12));
  PlaceTwips(CmdOKShow, 600, 4800, 2655, 375);
  FitCaption(CmdOKShow);
  connect(CmdOKShow, &QPushButton::clicked, this, [this] { CmdOKShow_Click(); });

  // One font for the row of buttons.
  CmdCancel = new QPushButton("Cancel", this);
  CmdCancel->setObjectName("CmdCancel");
  CmdCancel->setFont(CmdOKShow->font());
  PlaceTwips(CmdCancel, 7200, 4800, 1935, 375);
  FitCaption(CmdCancel);
  connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });

  const int px = Twips(15 * 15) / 15;  // 15 screen pixels
  // No close box: the dialog closes by its two buttons only.
  SetControlBox(false);
  SetFixedBorder(Twips(7200 + 1935) + px, Twips(4800 + 2 * 375) + px);
  setEnabled(false);

  ShowBoxesHook = [this](const ShowBoxStates& states) { ApplyBoxStates(states); };
  // The chart engine draws into the distribution window through its view.
  InstallChartDisplay();
}

frmShow::~frmShow() {
  // Only the dialog's own hook goes; a newer dialog may have installed its own meanwhile.
  ShowBoxesHook = nullptr;
}

void frmShow::ApplyBoxStates(const ShowBoxStates& states) {
  for (int i = 0; i < ShowBoxCount; ++i) {
    QCheckBox* box = Check1[static_cast<size_t>(i)];
    const ShowBoxState& s = states[static_cast<size_t>(i)];
    if (!CurveCatalogue()[static_cast<size_t>(i)].Hidden) box->setEnabled(s.Enabled);
    box->setChecked(s.Ticked);  // a change runs the click handling: the flag follows, unchanged
  }
}

void frmShow::Check1_Click(int index) {
  try {
    ShowBoxClicked(index, Check1[static_cast<size_t>(index)]->isChecked());
  } catch (const std::exception& e) {
    ShowError("Check1_Click", ": ", e);
  }
}

void frmShow::OpenShow() {
  if (fChart) fChart->DisableChart();
  ShowWindow();
  setEnabled(true);
  RefreshShowCheckBoxes();
  BeginShowChoice();
  BringToFront();
  setFocus();
}

void frmShow::CloseDialog() {
  setEnabled(false);
  HideWindow();
  EndShowChoice();
}

void frmShow::FinishShow() {
  ProjectChanged = true;
  ErrorOccurred = false;
  FillTomb();
  ShowTomb();
  CloseDialog();
  if (fChart) fChart->EnableChart();
}

void frmShow::CloseWithItsProject() {
  if (!IsShown()) return;
  CloseDialog();
}

void frmShow::CmdOKShow_Click() {
  RefreshShowCheckBoxes();
  FinishShow();
}

void frmShow::CmdCancel_Click() {
  // The boxes clicked in this opening go back to what they were.
  CancelShowChoice();
  RefreshShowCheckBoxes();
  CloseDialog();
  if (fChart) fChart->EnableChart();
}

void frmShow::Loaded() { RefreshShowCheckBoxes(); }

void frmShow::Unloaded() {
  // Closing an open dialog applies its choice; at the end of the program nothing is drawn.
  if (ShowChoiceOpen() && !QuitInProgress) FinishShow();
  EndShowChoice();
  if (fChart) fChart->EnableChart();
}

void frmShow::showEvent(QShowEvent* e) {
  QtChildWindow::showEvent(e);
  // Opened by other means than OpenShow: the choice starts here all the same.
  if (!ShowChoiceOpen()) BeginShowChoice();
}

void frmShow::focusInEvent(QFocusEvent* e) {
  QtChildWindow::focusInEvent(e);
  static bool bringing = false;  // bringing to front may hand the focus back
  if (bringing) return;
  bringing = true;
  BringToFront();
  bringing = false;
}

}  // namespace qv
