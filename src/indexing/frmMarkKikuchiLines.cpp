#include "indexing/frmMarkKikuchiLines.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/QtLayout.h"
#include "app/QtPassInputGate.h"
#include "app/QtWindowFront.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "crystal/SpaceGroupSymbols.h"
#include "indexing/IndexingWindows.h"
#include "indexing/KikuchiDisplay.h"
#include "indexing/KikuchiLineAids.h"
#include "indexing/KikuchiLines.h"
#include "indexing/KikuchiReport.h"
#include "indexing/KikuchiSolve.h"
#include "indexing/frmSelectSolutionKL.h"
#include "indexing/frmTst.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternMouse.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindows.h"
#include "pattern/QtLabelLook.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/QtPatternTools.h"
#include "platform/Platform.h"
#include "project/ProjectPhaseBlocks.h"
#include "state/ChartState.h"
#include "state/ImageFilesState.h"
#include "state/KikuchiListState.h"
#include "state/KikuchiState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

frmMarkKikuchiLines* Window() { return TheInstance<frmMarkKikuchiLines>(); }

void ReDraw() {
  if (fSAED && CurrentPictureInfo.BmpVersionReadyFlag) fSAED->ReDrawSAED();
}

// Runs a handler; a failure ends it with its one message.
template <class Fn>
void Handler(const char* name, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    ShowError(name, ": #", e);
  }
}

// LblKikuchi(i) of the pattern window's picture box, made on first use.
QLabel* KikuchiLabel(int i) {
  if (!fSAED || !fSAED->Picture1) return nullptr;
  const QString name = QString("LblKikuchi_%1").arg(i);
  if (auto* l = fSAED->Picture1->findChild<QLabel*>(name)) return l;
  auto* l = new QLabel(Q(ResetKikuchiLabelCaptions()[static_cast<size_t>(i)]), fSAED->Picture1);
  l->setObjectName(name);
  l->setFrameShape(QFrame::Box);
  l->setAutoFillBackground(true);
  QFont f("Arial");
  f.setPointSizeF(9.75);
  l->setFont(f);
  l->setEnabled(false);
  KeepLabelLook(l);
  l->adjustSize();
  l->hide();
  return l;
}

void DrawOverlay(QPainter& p) {
  if (!fSAED || !fSAED->Picture1) return;
  const KikuchiOverlay o = OverlayKikuchiGeometry(fSAED->Picture1->width(), fSAED->Picture1->height());
  p.save();
  p.setBrush(Qt::NoBrush);
  for (const OverlayLine& l : o.Lines) {
    p.setPen(QPen(QColor(l.R, l.G, l.B), 1 + l.ExtraWidth));
    p.drawLine(QPointF(l.X1, l.Y1), QPointF(l.X2, l.Y2));
  }
  p.setPen(QPen(QColor(0, 0, 255), 1));
  for (const OverlayCircle& c : o.Circles) p.drawEllipse(QPointF(c.X, c.Y), c.Radius, c.Radius);
  p.restore();
  // The labels are widgets: placed once the painting is over, on the window that painted
  // (a pattern window closed meanwhile takes the placing with it).
  if (o.Labels) {
    FrmSAED* painted = fSAED;
    QTimer::singleShot(0, painted, [painted] {
      if (fSAED == painted) ShowKikuchiLabels();
    });
  }
}

}  // namespace

// ------------------------------------------------------------------------ labels

void ResetKLLabels() {
  for (int i = 0; i < 8; ++i)
    if (QLabel* l = KikuchiLabel(i)) {
      l->setText(Q(ResetKikuchiLabelCaptions()[static_cast<size_t>(i)]));
      l->adjustSize();
    }
}

void HideKikuchiLabels() {
  for (int i = 0; i < 8; ++i)
    if (QLabel* l = KikuchiLabel(i)) l->hide();
  if (fSAED && fSAED->Picture1)
    if (auto* l = fSAED->Picture1->findChild<QLabel*>("LblManualDirectionIndex")) l->hide();
}

void ShowKikuchiLabels() {
  try {
    if (!fSAED) return;
    const auto places = KikuchiLabelPlaces(TwipsPerPixelX);
    for (int i = 0; i < 8; ++i) {
      QLabel* l = KikuchiLabel(i);
      if (!l) return;
      l->setEnabled(true);
      if (LabelFontSize == 0) LabelFontSize = static_cast<int16_t>(std::lround(l->font().pointSizeF()));
      QFont f = l->font();
      if (f.pointSizeF() != LabelFontSize) {
        f.setPointSizeF(LabelFontSize);
        l->setFont(f);
      }
      l->adjustSize();
      const QPoint at(static_cast<int>(std::lround(places[static_cast<size_t>(i)].Left)),
                      static_cast<int>(std::lround(places[static_cast<size_t>(i)].Top)));
      if (l->pos() != at) l->move(at);
      l->setVisible(places[static_cast<size_t>(i)].Visible);
      if (places[static_cast<size_t>(i)].Visible) l->raise();
    }
    OverlayKikuchiFlag = true;
    if (QAction* a = MenuItem(fSAED, "mnuOverlayKikuchi")) a->setChecked(true);
  } catch (const std::exception& e) {
    ShowError("ShowKikuchiLabels", ": #", e);
  }
}

// ------------------------------------------------------------------------ window

frmMarkKikuchiLines::frmMarkKikuchiLines() {
  setObjectName("frmMarkKikuchiLines");
  setWindowTitle("Mark Kikuchi Line-pairs!");
  auto* v = new QVBoxLayout(this);
  Label7 = new QLabel("Select Line by moving Mouse with Left-button Down over the image!", this);
  Label7->setObjectName("Label7");
  Label7->setAlignment(Qt::AlignCenter);
  Label7->setWordWrap(true);
  Label7->setAutoFillBackground(true);
  Label7->setBackgroundRole(QPalette::Highlight);
  Label7->setForegroundRole(QPalette::HighlightedText);
  v->addWidget(Label7);
  auto* opts = new QHBoxLayout;
  OptDarkLine = new QRadioButton("Select Dark Kikuchi Line", this);
  OptDarkLine->setObjectName("OptDarkLine");
  OptBrightLine = new QRadioButton("Select Bright Kikuchi Line", this);
  OptBrightLine->setObjectName("OptBrightLine");
  OptDarkLine->setChecked(true);
  opts->addWidget(OptDarkLine);
  opts->addWidget(OptBrightLine);
  v->addLayout(opts);
  auto* cmds = new QHBoxLayout;
  CmdDeleteKikuchiList = new QPushButton("Delete Kikuchi List", this);
  CmdDeleteKikuchiList->setObjectName("CmdDeleteKikuchiList");
  CmdAddKikuchi = new QPushButton("Add Selected Kikuchi Line-pair to the List", this);
  CmdAddKikuchi->setObjectName("CmdAddKikuchi");
  cmds->addWidget(CmdDeleteKikuchiList);
  cmds->addWidget(CmdAddKikuchi);
  v->addLayout(cmds);
  Label1 = new QLabel("List of Selected Kikuchi Lines", this);
  Label1->setObjectName("Label1");
  v->addWidget(Label1);
  LstKikuchi = new QListWidget(this);
  LstKikuchi->setObjectName("LstKikuchi");
  LstKikuchi->setMinimumWidth(LayoutPixels(460));
  LstKikuchi->setMinimumHeight(LayoutPixels(60));
  v->addWidget(LstKikuchi);
  auto* grid = new QGridLayout;
  const auto box = [this, grid](QLabel*& label, const char* labelName, const char* caption, QLineEdit*& edit,
                                const char* name, int row, int col) {
    label = new QLabel(caption, this);
    label->setObjectName(labelName);
    edit = new QLineEdit(this);
    edit->setObjectName(name);
    grid->addWidget(label, row, col * 2);
    grid->addWidget(edit, row, col * 2 + 1);
  };
  box(Label2, "Label2", "d-tolerance [%]", TxtdTolerance, "TxtdTolerance", 0, 0);
  box(Label3, "Label3", "Plane-angle-tolerance [Deg]", TxtPlaneAngleTolerance, "TxtPlaneAngleTolerance", 0, 1);
  box(Label4, "Label4", "Max Plane-Index", TxtMaxindex, "TxtMaxindex", 1, 0);
  box(Label5, "Label5", "Zone-angle-tolerance [Deg]", TxtZoneAngleTolerance, "TxtZoneAngleTolerance", 1, 1);
  v->addLayout(grid);

  connect(OptDarkLine, &QRadioButton::toggled, this, [](bool on) {
    if (on) MarkBrightLineFlag = false;
  });
  connect(OptBrightLine, &QRadioButton::toggled, this, [](bool on) {
    if (on) MarkBrightLineFlag = true;
  });
  connect(CmdDeleteKikuchiList, &QPushButton::clicked, this, [this] { CmdDeleteKikuchiList_Click(); });
  connect(CmdAddKikuchi, &QPushButton::clicked, this, [this] { CmdAddKikuchi_Click(); });
  // The four boxes are read as "Solve Here" starts (TolerancesRead), not as they are typed:
  // a text on its way to a number ("-", "1e") is no value yet, and no part of one is kept.

  // The marking's own commands on the bar; the calculated bands, the manual indexing and the
  // line aids each under a menu of their own, so that the bar holds them all on a small
  // screen.
  const auto item = [this](QWidget* menu, const char* name, const char* caption, auto fn) {
    QAction* a = new QAction(caption, menu);
    menu->addAction(a);
    a->setObjectName(name);
    ConnectCommand(a, this, fn);
    return a;
  };
  item(menus_, "mnuSetBeam", "Set Beam-direction", [] { Handler("mnuSetBeam_Click", [] { SetBeamAtCrossHair(); }); });
  item(menus_, "mnuKLSolve", "Solve Here", [this] {
    Handler("mnuKLSolve_Click", [this] {
      const std::optional<KikuchiSolveSettings> typed = TolerancesRead();
      if (!typed) return;
      SolveKikuchiTriangle(*typed);
      ReDraw();
    });
  });
  item(menus_, "mnuShowSelectedKL", "Show Selected Kikuchi Solution", [this] { SelectSolutionForLabelling(); });
  QMenu* bands = AddMenu(menus_, "mnuKLBands", "Calculated Bands");
  item(bands, "mnuShowManualLine", "Show Manually Specified Line",
       [] { Handler("mnuShowManualLine_Click", [] { ShowManualKikuchiLine(); }); });
  item(bands, "mnuShowOtherKLBands", "Show other Kikuchi-Bands",
       [] { Handler("mnuShowOtherKLBands_Click", [] { ShowOtherKikuchiBands(); }); });
  QMenu* manual = AddMenu(menus_, "mnuKLManual", "Manual Indexing");
  item(manual, "mnuIndexDirection", "Index Manual Direction",
       [] { Handler("mnuIndexDirection_Click", [] { StartManualDirectionIndexing(); }); });
  item(manual, "mnuIndexPlane", "Index Manually selected Plane",
       [] { Handler("mnuIndexPlane_Click", [] { StartManualPlaneIndexing(); }); });
  item(manual, "nmuAssesLastError", "Asses Error of Last",
       [] { Handler("nmuAssesLastError_Click", [] { AssessLastErrors(); }); });
  QMenu* aids = AddMenu(menus_, "mnuKLAids", "Line Aids");
  item(aids, "mnuHough", "Hough", [] { Handler("mnuHough_Click", [] { KikuchiHoughToCanvas(); }); });
  item(aids, "mnuDiff", "Diff", [] {
    Handler("mnuDiff_Click", [] {
      if (KikuchiDifferenceImage()) ReDraw();
    });
  });
  // The size its controls take, so that the frame gives it room for all of them.
  adjustSize();
}

void frmMarkKikuchiLines::Loaded() {
  if (!KikuchiWindowLoadedFlag) FormLoad();
}

void frmMarkKikuchiLines::Unloaded() {
  KikuchiWindowLoadedFlag = false;
  ResetKLLabels();
}

void frmMarkKikuchiLines::FormLoad() {
  Handler("Form_Load", [this] {
    KikuchiWindowLoadedFlag = true;
    DarkLineSelectedFlag = false;
    BrightLineSelectedFlag = false;
    OptDarkLine->setChecked(true);
    MarkBrightLineFlag = false;
    // The pairs and solutions of the pattern now loaded (restored from its project, or made
    // before the window was closed) stay; any other list starts anew.
    const bool keep = KikuchiWorkOfCurrentPattern();
    if (keep)
      FillList();
    else
      CmdDeleteKikuchiList_Click();
    InitSpaceGroupSymbols();
    placePending_ = true;
    ResetKLLabels();
    if (keep && SelectedKikuchiSolution >= 1) CaptionSelectedSolution(SelectedKikuchiSolution);
    KikuchiList.PatternFile = CurrentPictureInfo.InputFile.Name + CurrentPictureInfo.InputFile.Ext;
    KikuchiSettings = {};
    ShowTolerances();
    fMarkKikuchiLines = this;
  });
}

void frmMarkKikuchiLines::Open() {
  if (!KikuchiWindowLoadedFlag) FormLoad();
  const bool place = placePending_;
  // Sized before it is shown, so that the frame gives it room for all of its controls.
  if (place) SizeToControls();
  ShowWindow();
  if (place) PlaceInFrame();
  BringToFront();
}

void frmMarkKikuchiLines::SizeToControls() {
  // The list holds the three pairs of a solve: a line more than those is all it needs, the
  // window no more than its controls take with it, the tolerance boxes under it whole.
  const int row = std::max(LstKikuchi->sizeHintForRow(0), LstKikuchi->fontMetrics().height() + 2);
  LstKikuchi->setFixedHeight(std::max(LayoutPixels(60), 4 * row + 2 * LstKikuchi->frameWidth()));
  QLayout* l = layout();
  l->activate();
  QSize inner = l->totalSizeHint();
  if (l->hasHeightForWidth()) inner.setHeight(std::max(inner.height(), l->totalHeightForWidth(inner.width())));
  resize(inner);
}

void frmMarkKikuchiLines::PlaceInFrame() {
  placePending_ = false;
  // Left edge at three quarters of the pattern window's width, top at a twentieth of its
  // height; where that covers the pattern window, beside it where the workspace has room,
  // else where it covers the least of it: the lines are drawn on the picture.
  QWidget* pattern = fSAED ? (fSAED->SubWindow() ? static_cast<QWidget*>(fSAED->SubWindow()) : fSAED) : nullptr;
  const QPoint at(pattern ? pattern->width() * 3 / 4 : 0, pattern ? pattern->height() / 20 : 0);
  if (QMdiSubWindow* sub = SubWindow()) {
    sub->move(at);
    FitInWorkspace();
    if (fSAED && fSAED->IsShown() && sub->geometry().intersects(pattern->geometry())) PlaceClearOf(this, pattern);
  } else {
    move(at);
  }
}

void frmMarkKikuchiLines::ShowTolerances() {
  const KikuchiSolveSettings s = KikuchiSettings;
  TxtdTolerance->setText(Q(NumText(s.dTolerance)));
  TxtPlaneAngleTolerance->setText(Q(NumText(s.PlaneAngleTolerance)));
  TxtMaxindex->setText(QString::number(s.MaxIndex));
  TxtZoneAngleTolerance->setText(Q(NumText(s.ZoneAngleTolerance)));
}

std::optional<KikuchiSolveSettings> frmMarkKikuchiLines::TolerancesRead() {
  KikuchiSolveSettings read = KikuchiSettings;
  const struct {
    QLineEdit* box;
    const QLabel* label;
    float* tolerance;  // none: the largest plane index
  } boxes[] = {{TxtdTolerance, Label2, &read.dTolerance},
               {TxtPlaneAngleTolerance, Label3, &read.PlaneAngleTolerance},
               {TxtMaxindex, Label4, nullptr},
               {TxtZoneAngleTolerance, Label5, &read.ZoneAngleTolerance}};
  for (const auto& b : boxes) {
    const std::string text = S(b.box->text());
    if (b.tolerance) {
      if (const std::optional<float> v = KikuchiToleranceTaken(text)) {
        *b.tolerance = *v;
        continue;
      }
    } else if (const std::optional<int16_t> v = KikuchiMaxIndexTaken(text)) {
      read.MaxIndex = *v;
      continue;
    }
    std::string why = b.tolerance ? NumberRangeFault(text) : ParseNumberRangeFault(text);
    if (!why.empty()) why += "; ";
    MsgBox("\"" + text + "\" in \"" + S(b.label->text()) + "\" is not taken: " + why + "give " +
           (b.tolerance ? "a number above 0" : "a whole number from 1 to 32767") + ". Nothing was solved.");
    b.box->setFocus();
    return std::nullopt;
  }
  return read;
}

void frmMarkKikuchiLines::FillList() {
  LstKikuchi->clear();
  for (const std::string& l : KikuchiListLines) LstKikuchi->addItem(Q(l));
}

void frmMarkKikuchiLines::CmdDeleteKikuchiList_Click() {
  if (KikuchiSolveRunning) return;
  Handler("CmdDeleteKikuchiList_Click", [this] {
    const bool calibrated = qv::CmdDeleteKikuchiList();
    LstKikuchi->clear();
    HideKikuchiLabels();
    ResetKLLabels();
    (void)calibrated;
    ReDraw();
    if (fSAED && fSAED->Picture1) fSAED->Picture1->setEnabled(true);
  });
}

void frmMarkKikuchiLines::CmdAddKikuchi_Click() {
  if (KikuchiSolveRunning) return;
  Handler("CmdAddKikuchi_Click", [this] {
    if (qv::CmdAddKikuchi() != KikuchiAddResult::Added) return;
    FillList();
    ReDraw();
    OptDarkLine->setChecked(true);
  });
}

void frmMarkKikuchiLines::SelectSolutionForLabelling() {
  if (KikuchiSolveRunning) return;
  if (NOrientedKikuchiSolutions <= 0) {
    MsgBox("No solution exists. Solve it first! Reconsider Model and/or tolerances!");
    return;
  }
  if (frmSelectSolutionKL::Choose(SolutionPickerLines()) > 0) {
    OverlayKikuchiFlag = true;
    ShowSelectedSolution(SelectedKikuchiSolution);
    if (fSAED) fSAED->ReDrawSAED();
  }
}

void frmMarkKikuchiLines::ShowSelectedSolution(int16_t n) {
  if (const auto refusal = SolvedPatternRefusal()) {
    MsgBox(*refusal);
    return;
  }
  if (n < 1 || n > NOrientedKikuchiSolutions) return;
  ShowKikuchiLabels();
  CaptionSelectedSolution(n);
}

void frmMarkKikuchiLines::CaptionSelectedSolution(int16_t n) {
  if (n < 1 || n > NOrientedKikuchiSolutions || SolvedPatternRefusal()) return;
  const auto captions = SelectedSolutionCaptions(n);
  for (int i = 0; i < 8; ++i)
    if (QLabel* l = KikuchiLabel(i)) {
      l->setText(Q(captions[static_cast<size_t>(i)]));
      l->adjustSize();
    }
}

// ------------------------------------------------------------------------ services

void OpenKikuchiWindowFromPattern() {
  if (fSAED && fSAED->Picture1) fSAED->Picture1->setEnabled(true);
  ErrorOccurred = false;
  frmMarkKikuchiLines* w = Window();
  if (!KikuchiWindowLoadedFlag) w->FormLoad();
  ErrorOccurred = false;
  if (KikuchiWorkOfCurrentPattern()) {
    // The pairs and solutions of this pattern are shown as they are; "Delete Kikuchi List"
    // starts anew.
    if (CurrentPictureInfo.ExperimentalInfo.Llambda == 0 || CurrentPictureInfo.ScannerResolution == 0) {
      MsgBox("Calibration values must be filled in before trying to mark Kikuchi lines!");
      return;
    }
  } else {
    w->LstKikuchi->clear();
    w->CmdDeleteKikuchiList_Click();
  }
  if (!ErrorOccurred) w->Open();
}

void RegisterKikuchiWindows() {
  KikuchiWindow.Show = [] { Window()->Open(); };
  KikuchiWindow.ResetKLLabels = [] { ResetKLLabels(); };
  KikuchiWindow.FillList = [] {
    if (KikuchiWindowLoadedFlag) Window()->FillList();
  };
  SAEDHooks.OverlayKikuchiLines = [](QPainter& p) { DrawOverlay(p); };
  SAEDHooks.HideKikuchiLabels = [] { HideKikuchiLabels(); };
  SAEDHooks.NKikuchiLines = [] { return static_cast<int>(KikuchiList.NKikuchiLines); };
  // A new picture ends the Kikuchi-line work: the window goes with its list (the project
  // reset does the same).
  ImageFilesHooks.UnloadKikuchiWindow = [] {
    if (fMarkKikuchiLines) fMarkKikuchiLines->HideWindow();
    fMarkKikuchiLines = nullptr;
  };
  ImageFilesHooks.ShowSelectedKikuchiSolution = [](int16_t n) {
    if (SelectedKikuchiSolution >= 1) Window()->ShowSelectedSolution(n);
  };
  IndexManualDirectionHook = [](float dx, float dy) { IndexManualDirection(dx, dy); };
  IndexManualPlaneHook = [](float dx, float dy) { IndexManualPlane(dx, dy); };
  KikuchiSolveServices.HideKikuchiLabels = [] { HideKikuchiLabels(); };
  KikuchiSolveServices.ResetKLLabels = [] { ResetKLLabels(); };
  KikuchiSolveServices.ShowPlaneAngleTolerance = [] {
    if (KikuchiWindowLoadedFlag)
      Window()->TxtPlaneAngleTolerance->setText(Q(NumText(KikuchiSettings.PlaneAngleTolerance)));
  };
  KikuchiDisplayServices.ReDrawSAED = [] {
    if (fSAED) fSAED->ReDrawSAED();
  };
  KikuchiDisplayServices.LabelManualPlaneIndex = [](float h, float k, float l) { LabelManualPlaneIndex(h, k, l); };
  KikuchiDisplayServices.LabelManualDirectionIndex = [](float u, float v, float w) { LabelManualDirectionIndex(u, v, w); };
  KikuchiDisplayServices.EnablePicture = [] {
    if (fSAED && fSAED->Picture1) fSAED->Picture1->setEnabled(true);
  };
  KikuchiDisplayServices.ShowManualLabel = [](const std::string& caption) {
    if (!fSAED || !fSAED->Picture1) return;
    if (auto* l = fSAED->Picture1->findChild<QLabel*>("LblManual_0")) {
      l->setText(Q(caption));
      l->adjustSize();
      l->setEnabled(true);
      l->show();
    }
  };
}

}  // namespace qv
