#include "pattern/QtPatternMouse.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/QtLayout.h"
#include "app/QtPassInputGate.h"
#include "app/QtShell.h"
#include "app/QtWindowFront.h"
#include "chart/ChartWindows.h"
#include "chart/FramesWaiting.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "imagefiles/ImageFilesCommon.h"
#include "pattern/CentreEllipse.h"
#include "pattern/EllipseFit.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternMouse.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindows.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/QtPrintDistribution.h"
#include "pattern/Selections.h"
#include "pattern/frmCursor.h"
#include "platform/Platform.h"
#include "radial/DistributionRoad.h"
#include "radial/RadialHooks.h"
#include "state/ProcessVariables.h"
#include "state/RadialState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"

namespace qv {

namespace {

FrmSAED* Saed() { return fSAED; }

void Enable(QWidget* w, const char* name, bool on) {
  if (QAction* a = MenuItem(w, name)) a->setEnabled(on);
}

// Runs a change handler of a control unless code is filling the controls; the events stay
// off while it works. A failure is reported under the handler's name.
template <class F>
void Change(const char* handler, F&& body) {
  if (!ControlEventsEnabled) return;
  const QuietEvents quiet;
  try {
    body();
  } catch (const std::exception& e) {
    ShowError(handler, ": ", e, false);
  }
}

// The lines of a mouse mode over Picture1, kept until the next repaint.
struct Line {
  QPointF a, b;
  QColor colour;
  int width;
};

class PictureMouseView final : public PatternMouseView {
 public:
  explicit PictureMouseView(FrmSAED* w) : w_(w) {}

  void Repaint() override {
    shapes_.clear();
    w_->Picture1->Repaint(QtPatternPicture::Mode::Full);
  }
  void DrawLine(double x1, double y1, double x2, double y2, int r, int g, int b, int width) override {
    Add(Line{{x1, y1}, {x2, y2}, QColor(r, g, b), width});
  }
  void HideHints() override { w_->HideHints(); }
  void ShowHint(const std::string& text) override { w_->ShowHint(text); }
  void RefreshMenus() override { w_->RefreshSAEDMenus(); }
  void EnableMenu(const std::string& name, bool enabled) override { Enable(w_, name.c_str(), enabled); }
  void DisablePicture() override { w_->Picture1->setEnabled(false); }
  void SetManualLabelCaption(const std::string& text) override {
    if (auto* l = w_->Picture1->findChild<QLabel*>("LblManual_0")) l->setText(Q(text));
  }
  void IndexManualDirection(float dx, float dy) override {
    if (IndexManualDirectionHook) IndexManualDirectionHook(dx, dy);
  }
  void IndexManualPlane(float dx, float dy) override {
    if (IndexManualPlaneHook) IndexManualPlaneHook(dx, dy);
  }
  void ShowLiveReadout(double u, double v, const PointReadout& r) override {
    if (fCursor) fCursor->ShowLive(u, v, r);
  }
  void ShowCursorPoint(int index) override {
    if (fCursor) fCursor->ShowPoint(index);
    // The taken points stay marked until the next repaint.
    for (const CursorPoint& p : CursorPoints)
      if (p.Set) {
        Add(Line{{p.X - 6, p.Y}, {p.X + 6, p.Y}, QColor(0, 255, 0), 1});
        Add(Line{{p.X, p.Y - 6}, {p.X, p.Y + 6}, QColor(0, 255, 0), 1});
      }
  }

 private:
  void Add(Line s) {
    shapes_.push_back(std::move(s));
    const std::vector<Line> shapes = shapes_;
    w_->Picture1->SetTransient([shapes](QPainter& p) {
      p.setBrush(Qt::NoBrush);
      for (const Line& l : shapes) {
        QPen pen(l.colour);
        pen.setWidth(l.width);
        p.setPen(pen);
        p.drawLine(l.a, l.b);
      }
    });
  }
  FrmSAED* w_;
  std::vector<Line> shapes_;
};

// The controls of the centre and the radius, which the correlation cursor switches off.
std::vector<QWidget*> CentreControls(FrmSAED* w) {
  return {w->Rad,        w->PicPosX,      w->PicPosY,        w->PicMag,
          w->VScrollRad, w->VScrollPosX,  w->VScrollPosY,    w->VScrollMag,
          w->CmdFixCenter, w->CmdBackToLAstCenter, w->CmdRestoreCircle, w->CmdCalcDistr};
}

void ShowCursorWindow() {
  Bind(fCursor);
  fCursor->SetEnabledWindow(true);
  fCursor->RefreshSwitches();
  fCursor->ClearZoom();
  fCursor->ShowInFront();
}

// A command that ends in the integration of a distribution in hand is refused before it
// changes anything while a frame waits on the chart for picks made on that distribution
// (the integration itself refuses too); the background points, which it ends as their
// Cancel, do not refuse it.
bool IntegrationRefusedOverAFrame() {
  return GrossExistFlag && !BKGSelectionActive && AFrameWaitsOnTheChart();
}

// A centre or an ellipse fixed while a distribution exists is integrated at once, so that the
// distribution, its title and the project never name a centre the curves were not made about.
void IntegrateWhereADistributionExists() {
  if (GrossExistFlag && CurrentPictureInfo.BmpVersionReadyFlag) CalculateDistributionWithoutRefinement();
}

void CmdFixCenter_Click() {
  try {
    // Where a distribution exists the integration fixes the centre itself, once it has kept
    // what it replaces: a cancel of it puts the old centre back with the old distribution.
    if (GrossExistFlag && CurrentPictureInfo.BmpVersionReadyFlag) {
      CalculateDistributionWithoutRefinement();
      return;
    }
    FixCenter();
  } catch (const std::exception& e) {
    ShowError("CmdFixCenter_Click", ": ", e);
  }
}

void CmdBackToLAstCenter_Click(FrmSAED* w) {
  try {
    if (!BackToLastCenter()) return;
    ControlEventsEnabled = true;
    w->ShowViewCentre(true);
  } catch (const std::exception& e) {
    ShowError("CmdBackToLAstCenter_Click", ": ", e);
  }
}

// The ellipse changed by hand while a distribution exists is integrated about the centre in
// use (the reference circle put back on it), once the change is done: after the bar's slider
// is let go, or once the events of a click or a key on it have been handled.
void EllipseChangedByHand(QTimer* pending, const QScrollBar* bar) {
  if (!GrossExistFlag || bar->isSliderDown()) return;
  pending->start();
}

// The ellipse the distribution in hand was made with, from the first change by hand that its
// integration has not yet taken: a cancel of that integration puts it back.
std::optional<ReferenceEllipse>& EllipseOfTheDistribution() {
  static std::optional<ReferenceEllipse> ellipseBeforeChange;
  return ellipseBeforeChange;
}
void KeepEllipseBeforeChange() {
  if (GrossExistFlag && !EllipseOfTheDistribution()) EllipseOfTheDistribution() = EllipseInUse();
}

// The reference circle's radius in its bar and box, as the window's set-up shows it (the bar
// at the nearest step): the ellipse put back by a cancel shows the bar where it stood.
void ShowReferenceRadius(FrmSAED* w) {
  ControlEventsEnabled = false;
  w->VScrollRad->setValue(static_cast<int>(RoundHalfEven(ScrollStepsPerPixel * RefCircleRadius)));
  w->Rad->setText(Q(NumText(StepText(RefCircleRadius / Magnification, ScrollStepsPerPixel))));
  ControlEventsEnabled = true;
}

// The changed ellipse integrated with `before` the ellipse of the distribution; the controls
// and the drawing show the ellipse in use after it (the old one again after a cancel).
void IntegrateEllipse(FrmSAED* w, const ReferenceEllipse& before) {
  if (!GrossExistFlag || !CurrentPictureInfo.BmpVersionReadyFlag) return;
  IntegrateChangedEllipse(before);
  InitEllipsis();
  if (Magnification > 0) ShowReferenceRadius(w);
  w->ReDrawSAED();
}

void IntegrateTheChangedEllipse(FrmSAED* w) {
  try {
    const std::optional<ReferenceEllipse> before = std::exchange(EllipseOfTheDistribution(), std::nullopt);
    const auto& p = CurrentPictureInfo;
    if (!GrossExistFlag || !p.BmpVersionReadyFlag || CursorActiveFlags[0] || !(p.IntegrationCentreX > 0) ||
        !(p.IntegrationCentreY > 0))
      return;
    FollowFixedCircle();
    w->ShowViewCentre(true);
    IntegrateEllipse(w, before.value_or(EllipseInUse()));
  } catch (const std::exception& e) {
    ShowError("IntegrateTheChangedEllipse", ": ", e);
  }
}

void ConnectControls(FrmSAED* w) {
  // A change by hand that the integration of a window gone never took is not this window's:
  // a cancel here would put back the ellipse of another picture.
  EllipseOfTheDistribution().reset();
  QObject::connect(w->CmdFixCenter, &QPushButton::clicked, w, [] { CmdFixCenter_Click(); });
  auto* pending = new QTimer(w);
  pending->setObjectName("EllipseIntegrationPending");
  pending->setSingleShot(true);
  pending->setInterval(0);
  QObject::connect(pending, &QTimer::timeout, w, [w] { IntegrateTheChangedEllipse(w); });
  for (QScrollBar* bar : {w->HScrollExcentricity, w->HScrollalfa0})
    QObject::connect(bar, &QScrollBar::sliderReleased, w, [pending, bar] {
      if (ControlEventsEnabled) EllipseChangedByHand(pending, bar);
    });
  QObject::connect(w->CmdBackToLAstCenter, &QPushButton::clicked, w, [w] { CmdBackToLAstCenter_Click(w); });
  QObject::connect(w->CmdRestoreCircle, &QPushButton::clicked, w, [w, pending] {
    try {
      if (RefusedWhileCursorActive() || IntegrationRefusedOverAFrame()) return;
      KeepEllipseBeforeChange();
      RestoreCircle();
      InitEllipsis();
      w->ReDrawSAED();
      if (GrossExistFlag) pending->start();
    } catch (const std::exception& e) {
      ShowError("CmdRestoreCircle_Click", ": ", e);
    }
  });
  QObject::connect(w->HScrollExcentricity, &QScrollBar::valueChanged, w, [w, pending](int value) {
    Change("HScrollExcentricity_Change", [&] {
      if (RefusedWhileCursorActive()) {
        w->HScrollExcentricity->setValue(InitEllipsisValues(w->HScrollExcentricity->maximum()).Eccentricity);
        return;
      }
      KeepEllipseBeforeChange();
      w->TextExc->setText(Q(ScrolledEccentricity(value)));
      w->ReDrawSAED();
      EllipseChangedByHand(pending, w->HScrollExcentricity);
    });
  });
  QObject::connect(w->HScrollalfa0, &QScrollBar::valueChanged, w, [w, pending](int value) {
    Change("HScrollalfa0_Change", [&] {
      if (RefusedWhileCursorActive()) {
        w->HScrollalfa0->setValue(InitEllipsisValues(w->HScrollExcentricity->maximum()).Orientation);
        return;
      }
      KeepEllipseBeforeChange();
      w->TextEps->setText(Q(ScrolledOrientation(value)));
      w->ReDrawSAED();
      EllipseChangedByHand(pending, w->HScrollalfa0);
    });
  });
  QObject::connect(w->VScrollRad, &QScrollBar::valueChanged, w, [w](int value) {
    Change("VScrollRad_Change", [&] {
      w->Rad->setText(Q(NumText(ScrolledReferenceRadius(value))));
      w->ReDrawSAED();
    });
  });
  QObject::connect(w->Rad, &QLineEdit::textChanged, w, [w] {
    Change("Rad_Change", [&] {
      const std::string text = S(w->Rad->text());
      if (text.empty()) return;
      const double r = w->CheckPositiveNumberText(text);
      if (ErrorOccurred) return;
      w->VScrollRad->setValue(TypedReferenceRadius(r, w->VScrollRad->minimum(), w->VScrollRad->maximum()));
      w->LightRepaint();
    });
  });
  // The reference circle moved on the screen by the bars of its frame.
  QObject::connect(w->HScrollCXA, &QScrollBar::valueChanged, w, [w](int value) {
    Change("HScrollCXA_Change", [&] {
      DisplayCentreX = DisplayWidthPx / 2 + value;
      w->lblRefCentrX->setText(Q(FormatNumber(DisplayCentreX, "####0.0")));
      w->ReDrawSAED();
    });
  });
  QObject::connect(w->VScrollCYA, &QScrollBar::valueChanged, w, [w](int value) {
    Change("VScrollCYA_Change", [&] {
      DisplayCentreY = DisplayHeightPx / 2 + value;
      w->LblRefCentrY->setText(Q(FormatNumber(DisplayCentreY, "####0.0")));
      w->ReDrawSAED();
    });
  });
  // Ticking "Fix Reference Circle to Picture" needs the circle on the fixed centre.
  QObject::connect(w->ChkFixRefCircle, &QCheckBox::clicked, w, [w](bool on) {
    if (!ControlEventsEnabled || !(Magnification > 0)) return;
    try {
      if (!on || ReferenceCircleOnCentre()) {
        FixRefCircleFlag = on;
        w->ReDrawSAED();
        return;
      }
      MsgBox(kFixCenterFirstText);
      ControlEventsEnabled = false;
      w->ChkFixRefCircle->setChecked(false);
      ControlEventsEnabled = true;
      FixRefCircleFlag = false;
    } catch (const std::exception& e) {
      ControlEventsEnabled = true;
      ShowError("ChkFixRefCircle_Click", ": ", e);
    }
  });
  if (QAction* keep = MenuItem(w, "mnuFileKeepCenter")) {
    keep->setCheckable(true);
    ConnectCommand(keep, w, [keep] {
      try {
        keep->setChecked(ToggleKeepCenter());
        // The distribution window's entry shows the same flag.
        if (fChart)
          if (QAction* chart = MenuItem(fChart, "mnuFileKeepCenter")) chart->setChecked(KeepCenterFlag);
      } catch (const std::exception& e) {
        ShowError("mnuFileKeepCenter_Click", ": ", e);
      }
    });
  }
}

// The correlation commands of the Process menu (added when the window has none yet).
void ConnectCorrelationMenu(FrmSAED* w) {
  QAction* start = MenuItem(w, "mnuCorrelationStart");
  QAction* stop = MenuItem(w, "mnuCorrelationStop");
  if (!start || !stop) {
    QAction* process = MenuItem(w, "mnuProcess");
    QMenu* menu = process ? process->menu() : nullptr;
    if (!menu) return;
    menu->addSeparator();
    if (!start) start = AddItem(menu, "mnuCorrelationStart", "Show Cursor and Correlation St&art");
    if (!stop) stop = AddItem(menu, "mnuCorrelationStop", "Show Cursor and Correlation St&op");
    start->setEnabled(CurrentPictureInfo.BmpVersionReadyFlag);
    stop->setEnabled(false);
  }
  ConnectCommand(start, w, [] { CorrelationStartFromPattern(); });
  ConnectCommand(stop, w, [] { Corr_Stop(); });
  // Their states follow the picture and the mode whenever the menu opens.
  if (auto* menu = qobject_cast<QMenu*>(start->parent()))
    QObject::connect(menu, &QMenu::aboutToShow, w, [start, stop] {
      start->setEnabled(CurrentPictureInfo.BmpVersionReadyFlag && !CorrelationModeActive);
      stop->setEnabled(CorrelationModeActive);
    });
}

// "Determine Elliptical Distortion" of the Process menu (added when the window has none).
void ConnectEllipseMenu(FrmSAED* w) {
  QAction* item = MenuItem(w, "mnuProcessEllipticalDistortion");
  if (!item) {
    QAction* process = MenuItem(w, "mnuProcess");
    QMenu* menu = process ? process->menu() : nullptr;
    if (!menu) return;
    item = AddItem(menu, "mnuProcessEllipticalDistortion", "Determine Elliptical Distortion");
    QObject::connect(menu, &QMenu::aboutToShow, w, [item] {
      item->setEnabled(CurrentPictureInfo.BmpVersionReadyFlag && !CorrelationModeActive);
    });
  }
  ConnectCommand(item, w, [w] {
    try {
      if (IntegrationRefusedOverAFrame()) return;
      const ReferenceEllipse before = EllipseInUse();
      if (!GetEllipseParameters()) return;
      w->RefreshSAEDControls();
      ShowReferenceRadius(w);
      w->ReDrawSAED();
      IntegrateEllipse(w, before);
    } catch (const std::exception& e) {
      ControlEventsEnabled = true;
      ShowError("mnuProcessEllipticalDistortion_Click", ": ", e);
    }
  });
}

bool stopping = false;

}  // namespace

void InitEllipsis() {
  FrmSAED* w = Saed();
  if (!w) return;
  const QuietEvents quiet;
  try {
    const EllipseControlValues v = InitEllipsisValues(w->HScrollExcentricity->maximum());
    w->HScrollExcentricity->setValue(v.Eccentricity);
    w->TextExc->setText(Q(v.EccentricityText));
    w->HScrollalfa0->setValue(v.Orientation);
    w->TextEps->setText(Q(v.OrientationText));
  } catch (const std::exception& e) {
    ShowError("InitEllipsis", ": ", e, false);
  }
}

void InstallPatternCentreTools(FrmSAED* w) {
  // Once per window.
  if (w->property("qvCentreTools").toBool()) return;
  w->setProperty("qvCentreTools", true);
  ConnectControls(w);
  ConnectCorrelationMenu(w);
  ConnectEllipseMenu(w);
  auto view = std::make_shared<PictureMouseView>(w);
  QObject::connect(w->Picture1, &QtPatternPicture::MouseDown, w,
                   [view](int b, int s, double x, double y) { Picture1_MouseDown(b, s, x, y, *view); });
  QObject::connect(w->Picture1, &QtPatternPicture::MouseMove, w,
                   [view](int b, int s, double x, double y) { Picture1_MouseMove(b, s, x, y, *view); });
  QObject::connect(w->Picture1, &QtPatternPicture::MouseUp, w,
                   [view](int b, int s, double x, double y) { Picture1_MouseUp(b, s, x, y, *view); });
  SAEDHooks.InitEllipsis = [] { InitEllipsis(); };
  ChartMenuCommands["mnuFilePrintDistribution"] = [](int16_t) { PrintDistribution(); };
  SpotMaskRadiusPixels = [] { return SpotMaskRadiusInPixels(); };
  RadialHooks.FixCenter = [] { return FixCenter(); };
  CursorStop = [] { Corr_Stop(); };
}

void CorrelationStartFromPattern() {
  try {
    FrmSAED* w = Saed();
    if (!w) return;
    if (SchematicShownFlag) CmdBackToLAstCenter_Click(w);
    if (!BeginCorrelationCursor()) return;
    for (QWidget* c : CentreControls(w)) c->setEnabled(false);
    Enable(w, "mnuCorrelationStart", false);
    Enable(w, "mnuCorrelationStop", true);
    // The distribution window's entries follow the mode too: its Start, still offered, began
    // the cursor anew and dropped the points taken and a centre refined waiting.
    if (fChart && ChartInUseFlag) {
      Enable(fChart, "mnuCorrelationStart", false);
      Enable(fChart, "mnuCorrelationStop", true);
    }
    w->Picture1->setEnabled(true);
    ShowCursorWindow();
    w->ShowHint("Move the mouse over the pattern: the Cursor window reads out the point under it. "
                "A click takes point 1, a click with Shift point 2.");
  } catch (const std::exception& e) {
    ShowError("mnuCorrelationStart_Click", ": ", e);
  }
}

void CorrelationStartFromChart() {
  try {
    CorrelationMagnification = Magnification;
    CursorCentreRefined = false;
    CursorFromPatternFlag = false;
    CorrelationModeActive = true;
    CursorActiveFlags[0] = true;
    CursorPoints = {};
    CursorGeometryValid = false;
    if (FrmSAED* w = Saed()) {
      for (QWidget* c : CentreControls(w)) c->setEnabled(false);
      Enable(w, "mnuCorrelationStart", false);
    }
    if (fChart) {
      Enable(fChart, "mnuCorrelationStart", false);
      Enable(fChart, "mnuCorrelationStop", true);
    }
    ShowCursorWindow();
  } catch (const std::exception& e) {
    ShowError("mnuCorrelationStart_Click", ": ", e);
  }
}

void Corr_Stop() {
  if (stopping) return;
  stopping = true;
  bool refined = false;
  // The refined centre belongs to the picture the cursor measured: a picture or project
  // opened meanwhile has ended the cursor's mode, and its centre is not that picture's.
  const bool measuring = CorrelationModeActive;
  try {
    CorrelationModeActive = false;
    FrmSAED* w = Saed();
    if (CurrentPictureInfo.BmpVersionReadyFlag && w) {
      Enable(w, "mnuCorrelationStart", true);
      Enable(w, "mnuCorrelationStop", false);
      for (QWidget* c : CentreControls(w)) c->setEnabled(true);
      ControlEventsEnabled = true;
      w->PicMag->setText(Q(NumText(Int(CorrelationMagnification * 10000) / 10000)));
      if (ScrollStepsPerPixel == 0) ScrollStepsPerPixel = 5;
      if (CorrelationMagnification > 0)
        w->Rad->setText(Q(NumText(StepText(RefCircleRadius / CorrelationMagnification, ScrollStepsPerPixel))));
      w->Picture1->setEnabled(false);
      // A centre refined with the cursor's mirror spots is the fixed centre from now on,
      // integrated about below where a distribution exists.
      if (CursorCentreRefined && measuring) {
        CurrentPictureInfo.IntegrationCentreX = CursorRefinedCentreX;
        CurrentPictureInfo.IntegrationCentreY = CursorRefinedCentreY;
        IntegrationCentreFixed();
        ProjectChanged = true;
        refined = true;
      }
    }
    CursorCentreRefined = false;
    if (fCursor) {
      fCursor->SetEnabledWindow(false);
      fCursor->HideWindow();
    }
    EndCorrelationCursor();
    if (ChartInUseFlag && fChart) {
      Enable(fChart, "mnuCorrelationStart", true);
      Enable(fChart, "mnuCalibrateCamera", true);
      Enable(fChart, "mnuCorrelationStop", false);
      fChart->EnableChartMenu();
    }
    if (w) {
      w->EnableSAEDMenu();
      if (HintActiveFlag && CursorFromPatternFlag)
        w->ShowHint("Cursor stopped. Select menu 'Process' 'Calculate Distribution' or continue with the pattern.");
    }
    UnloadInstance<frmCursor>();
    fCursor = nullptr;
  } catch (const std::exception& e) {
    MsgBox("Error in Corr_Stop: " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) + InformDeveloperText);
  }
  stopping = false;
  if (refined && !QuitInProgress) {
    try {
      // The stop cannot be refused (the cursor's window closed ends it too): a frame waiting on
      // the chart for picks made on the distribution it replaces ends first, as its Cancel.
      if (GrossExistFlag && CurrentPictureInfo.BmpVersionReadyFlag)
        if (frmChart* c = LoadedInstance<frmChart>()) c->CancelFramesWaiting();
      IntegrateWhereADistributionExists();
    } catch (const std::exception& e) {
      ShowError("Corr_Stop", ": ", e);
    }
  }
}

}  // namespace qv
