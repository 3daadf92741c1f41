// The pattern window: one diffraction pattern, shown at a chosen magnification and view
// centre, with the control panel (reference radius, centre, magnification, elliptical
// distortion), the reference-circle frame, the hints frame and the menus.
//
// How to build on it:
// - The view state (magnification, centre, visible part, reference circle on the screen)
//   is in pattern/PatternView.h; PictureToBox / BoxToPicture convert coordinates.
// - Picture1 (QtPatternPicture) paints from the rendering held in memory; ReDrawSAED() is
//   the one full repaint. An overlay is a painter registered with
//   Picture1->SetOverlay(rank, painter) (drawn in box pixels at every full repaint); a
//   mouse mode draws its rubber band with Picture1->SetTransient(painter).
// - Mouse events of the picture: connect to Picture1's MouseDown / MouseMove / MouseUp
//   (box pixels, classic button and shift codes). Picture1 is disabled except while a
//   mouse mode runs: the operation that starts one enables it.
// - Services of later subsystems that the window calls are the members of SAEDHooks below;
//   unset ones are skipped.
#pragma once
#include <QPointer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QAction>

#include "app/QtChildWindow.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QScrollBar;

namespace qv {

class QtPatternPicture;

// Services of the subsystems that draw on, label or follow the pattern window.
struct SAEDHooksRecord {
  // Kikuchi-line window: the marked line pairs over Picture1, and its labels.
  std::function<void(QPainter&)> OverlayKikuchiLines;
  std::function<void()> HideKikuchiLabels;
  // The line counter of the marked Kikuchi lines (1 for an empty list) when set.
  std::function<int()> NKikuchiLines;
  // Single-crystal index labels.
  std::function<void()> OverlaySingleCystalLabels, HideSingleCystalLabels;
  // The composite mask's outlines over Picture1.
  std::function<void(QPainter&)> ShowMask;
  // Re-creates the index labels after the view changed (IndexLabelCount > 0).
  std::function<void()> RelabelIndexCircles;
  // The ellipse controls from NumEcc and EllipseAlpha.
  std::function<void()> InitEllipsis;
  // The sample-information window's OK pressed by program at the end of a load; when unset
  // the window does its own part of that leave handling.
  std::function<void()> PressSampleInfoOK;
  // "XRD Database (Pdf2)": a phase marker from the powder reference database (MarkerSource
  // "Pdf", Markerstart or MarkerAdd, then the last result document in front).
  std::function<void()> ShowPdf;
  // The distribution window's part of NoCurveBelongsToCurrentPicture at a load into the
  // present project: its peak list holds none of the previous picture's peaks.
  std::function<void()> NoCurveBelongsToCurrentPicture;
};
inline SAEDHooksRecord SAEDHooks;

// The screen size that the layout checks; the primary screen's when unset (tests set it).
inline std::function<QSize()> SAEDScreenSize;

class FrmSAED final : public QtChildWindow {
  Q_OBJECT
 public:
  FrmSAED();
  ~FrmSAED() override;

  // Disable, and enable again, the window and its menus while another window computes.
  // EnableSAED gives Picture1 back to the mouse mode that runs on it (the cursor, a
  // selection, a label moved, a Kikuchi line indexed by hand); without one it leaves it off.
  void DisableSAED();
  void EnableSAED();
  void DisableSAEDMenu();
  void EnableSAEDMenu();

  // Layout for the main window's size, and the fit to the loaded picture.
  void SetForm();
  void UpdateSAEDFromFileForInputValue();
  void InitSAEDControls();
  void RefreshSAEDControls();
  // The centre boxes and bars and the reference circle's bars and labels from the view
  // state (a fixed centre placed in the middle, "Back to last Center"); with `moved` the
  // repaint and the index labels follow.
  void ShowViewCentre(bool moved);
  void OpenFinishNew(bool& loadFinished);
  void GotFocusAction();

  // The one repaint: the visible part and every overlay. LightRepaint: picture and
  // reference ellipse only.
  void ReDrawSAED();
  void LightRepaint();
  // Loads a rendering file into the hidden picture (PicTmp).
  void LoadPicTmp(const std::string& file);
  // Keeps what the window shows: the rendering and the enabled and checked state of every
  // menu entry. The function returned puts them back.
  std::function<void()> KeepShownState();

  // Hints frame.
  void ShowHint(const std::string& text);
  // Back from the sample-information window with a picture loaded: this window enabled,
  // the chart or this window in front, and the hint on what to do next.
  void ReturnFromSampleInfo();
  // The hint on what to do next as the work on the pattern stands: no picture, the cursor
  // running, a picture to centre and integrate, or its distribution calculated.
  static std::string NextStepHint();
  // A hint of a stage of the work left in the frame (a picture loaded, then integrated, the
  // cursor stopped) gives way to the hint of the stage the work has reached; a hint of a step
  // of a command stays.
  void HintFollowsTheWork();
  void HideHints();
  double CheckPositiveNumberText(const std::string& text);

  // Rendering of the corrected pattern (see PatternRendering.h).
  void SaveBmpForCorrected();

  // Menu states from the shared state (the part this window needs).
  void RefreshSAEDMenus();

  QtPatternPicture* Picture1 = nullptr;
  // Control panel.
  QGroupBox *FrPic = nullptr, *FrRad = nullptr, *FrPosX = nullptr, *FrPosY = nullptr, *FrMag = nullptr,
            *FrEllipse = nullptr, *FrmRefCircle = nullptr;
  QLineEdit *Rad = nullptr, *PicPosX = nullptr, *PicPosY = nullptr, *PicMag = nullptr, *TextExc = nullptr,
            *TextEps = nullptr;
  QScrollBar *VScrollRad = nullptr, *VScrollPosX = nullptr, *VScrollPosY = nullptr, *VScrollMag = nullptr,
             *HScrollExcentricity = nullptr, *HScrollalfa0 = nullptr, *HScrollCXA = nullptr, *VScrollCYA = nullptr;
  QPushButton *CmdFixCenter = nullptr, *CmdBackToLAstCenter = nullptr, *CmdDefaultMag = nullptr,
              *CmdRestoreCircle = nullptr, *CmdCalcDistr = nullptr;
  QLabel *Label3 = nullptr, *Label4 = nullptr, *Label6 = nullptr, *lblRefCentrX = nullptr, *LblRefCentrY = nullptr;
  QCheckBox* ChkFixRefCircle = nullptr;
  // Hints frame.
  QFrame* FrmWarn = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr;
  QPushButton* CmdHide = nullptr;
  QCheckBox* Check1 = nullptr;

 protected:
  bool QueryUnload() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* e) override;

 private:
  void BuildMenus();
  void BuildPanel();
  void BuildHintsFrame();
  int panelBar_ = 0;  // what SetWindowSizePx added to the window's width for the panel's bar
  void InstallHooks();
  // The window's outer size as laid out; lower than its panel, it is wider by the panel's bar.
  void SetWindowSizePx(int width, int height);
  // The panel in its place for the window's size (beside the picture where there is room).
  void PlacePanel();
  void Form_Load();
  void DrawReferenceEllipse(QPainter& p);
  void Relabel();
  void ShowFixedCircleControls();

  // Zoom and pan.
  void CmdDefaultMag_Click();
  void PicMag_Change();
  void VScrollMag_Change();
  void PicPos_Change(bool horizontal);
  void VScrollPos_Change(bool horizontal);
  // Hints frame.
  void CmdHide_Click();
  void HintDrag(int phase, QPoint windowPos);
  // Menus.
  void LoadCommand(bool openWorking, bool loadInto, bool speedLoad);
  void ShowRendering(bool corrected);
  void mnuFileSaveWorking_Click();
  void mnuEditHistogram_Click();
  void mnuHelpHint_Click();

  // The Show and Overlay menus from the picture and its corrected pattern as they are now.
  void RefreshShowAndOverlayMenus();

  bool dragging_ = false;
  bool draggingRefFrame_ = false;
  QPoint dragStart_;
  QPoint frameStart_;
};

}  // namespace qv
