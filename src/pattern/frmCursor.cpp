#include "pattern/frmCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <cmath>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "app/QtWindowFront.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/ChartWindows.h"
#include "chart/DistributionWindowLogic.h"
#include "chart/frmChart.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "imagefiles/ImageFilesCommon.h"
#include "indexing/frmCrystCalc.h"
#include "pattern/CursorReadout.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternMouse.h"
#include "pattern/PatternWindows.h"
#include "pattern/PictureMeasure.h"
#include "pattern/QtPatternMouse.h"
#include "pattern/QtPatternPicture.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"

namespace qv {

namespace {

constexpr int kZoomSide = 21;  // picture pixels shown in PicCursor
constexpr int kZoomScale = 6;

QLineEdit* Box(QWidget* parent, const char* name, double l, double t, double w) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  PlaceTwips(e, l, t, w, 285);
  return e;
}
QLabel* Caption(QWidget* parent, const char* name, const QString& text, double l, double t, double w) {
  auto* c = new QLabel(text, parent);
  c->setObjectName(name);
  PlaceTwips(c, l, t, w, 255);
  return c;
}

QString Fixed(double x, const char* pattern) { return Q(FormatNumber(x, pattern)); }

}  // namespace

frmCursor::frmCursor() {
  setObjectName("frmCursor");
  setWindowTitle("Cursor");
  resize(Twips(5400), Twips(5200));

  Caption(this, "LblPixI", "Pixel value", 120, 120, 1200);
  TxtPixI = Box(this, "TxtPixI", 1380, 100, 1200);
  Caption(this, "LblFile", "File pixel", 120, 480, 1200);
  LblFileX = Caption(this, "LblFileX", "", 1380, 480, 600);
  LblFileY = Caption(this, "LblFileY", "", 2000, 480, 600);
  Caption(this, "LblR", "R [pixels]", 120, 840, 1200);
  TxtR = Box(this, "TxtR", 1380, 820, 1200);
  Caption(this, "Lbld", "d [A]", 120, 1200, 1200);
  Txtd = Box(this, "Txtd", 1380, 1180, 1200);
  Caption(this, "LblI", "I", 120, 1560, 1200);
  TxtI = Box(this, "TxtI", 1380, 1540, 1200);
  LblSource = Caption(this, "LblSource", "", 120, 1920, 2460);
  Lblyprime = Caption(this, "Lblyprime", "", 120, 2220, 2460);

  Caption(this, "LblPoint1", "Point 1", 120, 2640, 900);
  TxtX[0] = Box(this, "TxtX_0", 1140, 2620, 700);
  TxtY[0] = Box(this, "TxtY_0", 1900, 2620, 700);
  Caption(this, "LblPoint2", "Point 2 (Shift)", 120, 3000, 1010);
  TxtX[1] = Box(this, "TxtX_1", 1140, 2980, 700);
  TxtY[1] = Box(this, "TxtY_1", 1900, 2980, 700);
  Caption(this, "LblPoint2dCaption", "d of point 2 [A]", 120, 3360, 1400);
  LblPoint2d = Caption(this, "LblPoint2d", "", 1560, 3360, 1000);
  Caption(this, "LblAngleCaption", "Angle 1-2 [deg]", 120, 3660, 1400);
  LblPoint12Angle = Caption(this, "LblPoint12Angle", "", 1560, 3660, 1000);

  PicCursor = new QLabel(this);
  PicCursor->setObjectName("PicCursor");
  PicCursor->setAutoFillBackground(true);
  PicCursor->setFrameShape(QFrame::Box);
  PlaceTwips(PicCursor, 2760, 100, 2400, 2400);

  ChkJumpToCenterOfGravity = new QCheckBox("Jump to center of gravity", this);
  ChkJumpToCenterOfGravity->setObjectName("ChkJumpToCenterOfGravity");
  PlaceTwips(ChkJumpToCenterOfGravity, 2760, 2640, 2500, 255);
  ChkRefineCenterWithMirrorSpot = new QCheckBox("Refine center with mirror spot", this);
  ChkRefineCenterWithMirrorSpot->setObjectName("ChkRefineCenterWithMirrorSpot");
  PlaceTwips(ChkRefineCenterWithMirrorSpot, 2760, 3000, 2500, 255);
  CmdShowEqu = new QPushButton("Show Equivalent", this);
  CmdShowEqu->setObjectName("CmdShowEqu");
  PlaceTwips(CmdShowEqu, 2760, 3600, 1800, 375);

  QMenu* copyTo = AddMenu(menus_, "mnuCursorCopyTo", "Copy to");
  connect(AddItem(copyTo, "mnuCursorCopyToMaskGenerator", "Mask Generator (Show Lattice and convert it to Mask)"),
          &QAction::triggered, this, [] { mnuCursorCopyToMaskGenerator_Click(); });
  connect(AddItem(copyTo, "mnuCursorCopyToNewCrystCalc", "new Crystallographic Calculator"), &QAction::triggered, this,
          [] { mnuCursorCopyToNewCrystCalc_Click(); });

  connect(ChkJumpToCenterOfGravity, &QCheckBox::toggled, this, [](bool on) { JumpToCenterOfGravityFlag = on; });
  connect(ChkRefineCenterWithMirrorSpot, &QCheckBox::toggled, this,
          [](bool on) { RefineCenterWithMirrorSpotFlag = on; });
  connect(CmdShowEqu, &QPushButton::clicked, this, [this] { CmdShowEqu_Click(); });
  RefreshSwitches();
  ClearZoom();
  InstallCursorServices();
}

void frmCursor::RefreshSwitches() {
  ChkJumpToCenterOfGravity->setChecked(JumpToCenterOfGravityFlag);
  ChkRefineCenterWithMirrorSpot->setChecked(RefineCenterWithMirrorSpotFlag);
}

void frmCursor::Loaded() { RefreshSwitches(); }

void frmCursor::Unloaded() {
  if (QuitInProgress) return;
  Corr_Stop();
  try {
    if (ChartInUseFlag) {
      FillTomb();
      ShowTomb();
    }
  } catch (const std::exception& e) {
    ShowError("Form_Unload (fCursor)", ": ", e);
  }
}

void frmCursor::ShowInFront() {
  const bool opening = !IsShown();
  ShowInFrontInactive(this);
  if (!opening || !fSAED || !fSAED->IsShown() || !SubWindow()) return;
  // Beside the pattern window, its panel in view too, where the workspace has the room; else
  // clear of the picture it reads, or over as little of it as it can.
  QWidget* pattern = fSAED->SubWindow() ? static_cast<QWidget*>(fSAED->SubWindow()) : fSAED;
  PlaceClearOf(this, pattern);
  const QRect picture(fSAED->Picture1->mapTo(pattern->parentWidget(), QPoint(0, 0)), fSAED->Picture1->size());
  if (SubWindow()->geometry().intersects(picture)) PlaceClearOf(this, fSAED->Picture1);
}

void frmCursor::ClearZoom() {
  QPixmap blank(PicCursor->size().isEmpty() ? QSize(kZoomSide * kZoomScale, kZoomSide * kZoomScale)
                                            : PicCursor->size());
  blank.fill(palette().color(QPalette::Window));
  PicCursor->setPixmap(blank);
}

void frmCursor::ShowLive(double /*u*/, double /*v*/, const PointReadout& r) {
  try {
    TxtPixI->setText(r.Inside ? Q(NumText(r.Value)) : QString());
    LblFileX->setText(Fixed(r.FileX, "###0.0"));
    LblFileY->setText(Fixed(r.FileY, "###0.0"));
    TxtR->setText(Fixed(r.Radius, "###0.0"));
    Txtd->setText(r.d > 0 ? Fixed(r.d, "###0.0000") : QString());
    // The zoomed neighbourhood from the pattern's rendering, the pointer in its middle.
    if (!fSAED || !fSAED->Picture1 || !fSAED->Picture1->HasRendering()) return;
    const QImage& src = fSAED->Picture1->Rendering();
    // The rendering's pixel of the picture position (its pixel c - 1 holds column c).
    const int cx = static_cast<int>(PixelOf(r.FileX)) - 1, cy = static_cast<int>(PixelOf(r.FileY)) - 1;
    QImage zoom(kZoomSide * kZoomScale, kZoomSide * kZoomScale, QImage::Format_RGB32);
    zoom.fill(Qt::black);
    QPainter p(&zoom);
    const QRect part(cx - kZoomSide / 2, cy - kZoomSide / 2, kZoomSide, kZoomSide);
    const QRect inside = part.intersected(src.rect());
    if (!inside.isEmpty())
      p.drawImage(QRect((inside.left() - part.left()) * kZoomScale, (inside.top() - part.top()) * kZoomScale,
                        inside.width() * kZoomScale, inside.height() * kZoomScale),
                  src, inside);
    p.setPen(QColor(255, 0, 0));
    const int mid = kZoomSide / 2 * kZoomScale + kZoomScale / 2;
    p.drawLine(mid - 8, mid, mid + 8, mid);
    p.drawLine(mid, mid - 8, mid, mid + 8);
    p.end();
    PicCursor->setPixmap(QPixmap::fromImage(zoom));
  } catch (const std::exception& e) {
    ShowError("ShowCursorReadout", ": ", e);
  }
}

void frmCursor::ShowPoint(int index) {
  if (index < 0 || index > 1) return;
  const CursorPoint& pt = CursorPoints[static_cast<size_t>(index)];
  TxtX[static_cast<size_t>(index)]->setText(Fixed(pt.X, "###0.0"));
  TxtY[static_cast<size_t>(index)]->setText(Fixed(pt.Y, "###0.0"));
  if (index == 0) {
    TxtR->setText(Q(NumText(CursorRadius)));
    Txtd->setText(pt.Readout.d > 0 ? Fixed(pt.Readout.d, "###0.0000") : QString());
    TxtPixI->setText(pt.Readout.Inside ? Q(NumText(pt.Readout.Value)) : QString());
  }
  if (CursorGeometryValid) {
    LblPoint2d->setText(CursorGeometry.d2 > 0 ? Fixed(CursorGeometry.d2, "###0.0000") : QString());
    LblPoint12Angle->setText(Fixed(CursorGeometry.Angle12, "###0.0"));
  } else {
    LblPoint2d->clear();
    LblPoint12Angle->clear();
  }
}

void frmCursor::ShowChartReadout(int16_t channel, const std::string& curve) {
  CursorRadius = channel;
  CursorFromPatternFlag = false;
  TxtR->setText(Q(NumText(channel)));
  const double d = SpacingOfRadius(channel);
  Txtd->setText(d > 0 ? Fixed(d, "###0.0000") : QString());
  LblSource->setText(Q(curve));
}

void frmCursor::CmdShowEqu_Click() {
  try {
    const auto& p = CurrentPictureInfo;
    if (!CursorFromPatternFlag) {
      if (!fSAED) return;
      fSAED->BringToFront();
      fSAED->Picture1->setFocus();
      CursorFromPatternFlag = true;
      fSAED->ShowHint("Move the mouse over the pattern: the Cursor window reads out the point under it. "
                      "A click takes point 1, a click with Shift point 2.");
    } else if (p.ResolutionGiven && p.ExperimentalInfo.CameraLengthValidFlag) {
      TxtX[0]->clear();
      TxtY[0]->clear();
      LblFileX->clear();
      LblFileY->clear();
      if (fChart) {
        fChart->ShowR();  // the read-out radius as a spike in the chart
        fChart->BringToFront();
      }
      CursorFromPatternFlag = false;
    } else {
      MsgBox("Invalid selection (or no section): Radius (R = " + NumText(CursorRadius) + ")is out of plotted range" +
             kCrLf + "Or: Picture is not calibrated");
    }
  } catch (const std::exception& e) {
    ShowError("CmdShowEqu_Click", ": ", e);
  }
}

void InstallCursorServices() {
  ChartMenuCommands["mnuCorrelationStart"] = [](int16_t) { CorrelationStartFromChart(); };
  ChartMenuCommands["mnuCorrelationStop"] = [](int16_t) { Corr_Stop(); };
  ChartPickHooks.CursorReadout = [](int16_t index, const std::string& curve) {
    if (fCursor) fCursor->ShowChartReadout(index, curve);
  };
}

}  // namespace qv
