// The distribution window: the chart of the one-dimensional distributions, the d-value
// list, the nine navigation buttons, the hint frame and the tool frames that other
// subsystems show over the chart while they collect the user's picks; its menu bar of
// fourteen menus; its load, sizing inside the main frame and layout; the enabling and
// disabling that long operations use; the reader of whole numbers typed into its tool
// frames; and the double-click on a chart point that feeds the pick mode that is on.
//
// The decisions live in DistributionWindowLogic; this class reads and fills the controls.
// Menu commands of other subsystems are installed by name in ChartMenuCommands.
#pragma once
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <string>

#include "app/QtChildWindow.h"
#include "chart/ChartReadouts.h"
#include "chart/DistributionWindowLogic.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QCheckBox;
class QMdiSubWindow;

namespace qv {

class QtChartControl;

// The commands of the menu items that belong to other subsystems, by item name; a control
// array's command receives the item's index (-1 for an item outside an array). An item
// whose command is not installed does nothing.
inline std::map<std::string, std::function<void(int16_t index)>> ChartMenuCommands;
// Run at the end of RefreshChartMenus, each under its own name, by the subsystems whose menu
// items follow their own state (the compare memories, the background).
inline std::map<std::string, std::function<void()>> ChartMenuRefreshHooks;

class frmChart final : public QtChildWindow, public ChartEnablingView, public PickModeView {
  Q_OBJECT
 public:
  frmChart();
  ~frmChart() override;

  // The load: runs once, at the window's first use (the project reset's menu step, or the
  // first showing). Ends with SetSize.
  void FormLoad();
  bool IsFormLoaded() const { return formLoaded_; }

  // Sizes the window inside the main frame and places the merge-source and background frames.
  void SetSize();
  // The merge-source frame with its list as high as the sources it offers, inside the window.
  void FitMergeSourceFrame();
  // Brings the hint frame and its menu in line with the hint setting; the correlation
  // cursor window to the front while that mode runs.
  void GotFocusAction();

  // The whole window, its top-level menus and its navigation buttons; the menus alone.
  void DisableChart();
  void EnableChart();
  void DisableChartMenu();
  void EnableChartMenu();

  // Reads a whole number typed into a tool frame (see DistributionWindowLogic.h).
  int16_t IntNumberFromString(const std::string& text);

  // The distribution chart (ChartRadInt), drawn by the chart engine.
  QtChartControl* Chart() const { return ChartRadInt; }

  // A menu entry by its control name; for a control array, its element `index`.
  QAction* MenuEntry(const QString& name, int index = -1) const;
  // The submenu opened by a menu title or item.
  QMenu* MenuOf(const QString& name) const;

  // The chart's double-click on a point (also reachable for tests through the signal).
  void ChartRadInt_PointActivated(int series, int dataPoint, int mouseFlags, bool& cancel);

  // True when choosing the item runs a command: one of the window's own, or one that
  // another subsystem installed in ChartMenuCommands.
  bool HasMenuCommand(const std::string& name) const;

  // Recomputes the Q and 2ThetaB axes from the calibration (see chart/ScatteringAxes.h) and
  // shows the radius-to-Q factor in the sample-information window. A failure: "Error in
  // Calc_Q : ..." and ErrorOccurred.
  void Calc_Q();

  // Enabled states and check marks of the menus from the state of the project, while the
  // window holds data of the present work.
  void RefreshChartMenus();

  // The pick of a peak and a valley on the chart for the centre refinement (frame FrmPB):
  // opened by an integration without a distinct maximum and by "Refine &Center"; the
  // double-click on the chart feeds it; CheckPBPoints tests the two picks.
  void GetManualPositions();
  void CheckPBPoints();
  void CmdRefine_Click();
  void CmdReselect_Click();
  void CmdCancelRefine_Click();
  void ReturnFromPick();
  void mnuProcessRefine_Click();

  // Every frame waiting on the chart for the user's picks (the background points, knots moved,
  // the arithmetic's boundary or window, a calibration pair, amorphous peaks, the peak and
  // valley) or choice (a source to merge, of Q*i(Q), a marker) ended as its Cancel ends it: the
  // work it was picked on goes (a new picture takes the place of the one in hand).
  void CancelFramesWaiting();

  // Tool-frame drag state (set by the dragging of the frames).
  bool FrameDragFlag = false;
  bool BkgResizeFlag = false;
  // Press point in the handle [twips], the frame's place at the press and the place at the release.
  double DragStartX = 0, DragStartY = 0, DragFrameLeft = 0, DragFrameTop = 0;
  double DragNewLeft = 0, DragNewTop = 0;

  // ---- chart read-outs, the cursor's radius, navigation, chart events (frmChartEvents.cpp)

  // A click on a chart point: the status-line read-out, the selected point, and in the
  // cursor and correlation mode the point on the pattern and in the cursor window.
  void ChartRadInt_PointSelected(int series, int dataPoint, int mouseFlags, bool& cancel);
  // The double-click read-out of the cursor and correlation mode.
  void CursorReadout(int16_t index, const std::string& curve) override;
  // Marks the radius that the cursor read out on the pattern in the chart.
  void ShowR();
  // The chart and menus brought up to date after the markers changed.
  void Update();
  // One of the eight shift and scale buttons; "Show All".
  void Navigate(ChartNavButton button);
  void CmdShowAll_Click();
  void ChartRadInt_AxisActivated(int axisId, int axisIndex, int mouseFlags, bool& cancel);
  void ChartRadInt_TitleActivated(int mouseFlags, bool& cancel);
  void ChartRadInt_SeriesSelected(int series, int mouseFlags, bool& cancel);
  void ChartRadInt_SeriesActivated(int series, int mouseFlags, bool& cancel);
  // "Cursor and Correlation St&art" of this window.
  void mnuCorrelationStart_Click();
  // A new project: the Process items kept at the correlation start belong to the project
  // that went, and are not put back when the menus are enabled next.
  void ForgetCorrelationMenus() { correlationMenuStates_.clear(); }
  // The handles that drag each tool frame (the frame itself first), and the frame a handle drags.
  QWidget* ToolFrameOf(QWidget* handle) const;
  bool DragEvent(QWidget* handle, QEvent* event);

  // ---- controls
  QtChartControl* ChartRadInt;
  QListWidget* d_values;
  QFrame* EmptyFrame;
  QLabel* ImgTmp;
  QPushButton *CmdLeft, *CmdHStretch, *CmdHCompress, *CmdRight, *CmdShowAll;
  QPushButton *CmdUp, *CmdVStretch, *CmdVCompress, *CmdDown;

  QGroupBox* FrmSelectQiQSource;
  QListWidget* LstQiQSource;
  QGroupBox* FrmSelectMArker;
  QListWidget* LstSelectMarker;
  QPushButton *CmdSaveSelectMarker, *CmdCancelSelectMarker;
  QGroupBox* FrmMergeSource;
  QListWidget *LstMergeSource, *LstAlreadyMerged;
  QLabel* Label17;

  QGroupBox* FrmAmorphousDefinition;
  QLabel *Label12, *Label13, *LblPeakNumber;
  std::array<QLabel*, 4> Label3{};  // 0, 2, 3 in the amorphous frame; 1 in the polynomial frame
  std::array<QLabel*, 3> LblPoint1{};
  QPushButton *CmdDefineNextPeak, *CmdOKAmorphousDefinition, *CmdCancelAmorphous;

  QGroupBox* FrmSpline;
  QLabel* Label11;
  QPushButton *CmdOKSpline, *CmdCancelSpline;

  QGroupBox* FrmDecayWindow;
  QLabel *Label10, *Label9, *LblWindowLeftChannel, *Label4, *Label7, *LblWindowRightChannel, *Label8, *Label6;
  QFrame* Line1;
  QLineEdit *TxtLeftDecayLength, *TxtRightDecayLength;
  QPushButton *CmdOKDecay, *CmdCancelDecay;

  QGroupBox* FrmPolyFit;
  QLabel *LblIntruction, *LblLeftBoundaryChannel, *Label5;
  QLineEdit* TxtOrderOfPoly;
  QPushButton *CmdOKPolySelection, *CmdCancelPolySelection;

  QGroupBox* FrmWarn;
  QLabel *Label1, *Label2;
  QPushButton* CmdHide;
  QCheckBox* Check1;

  QGroupBox *FrmPB, *FrmPeak, *FrmValley;
  QLineEdit *TxtPeak, *TxtValley;
  QPushButton *CmdRefine, *CmdReselect, *CmdCancelRefine;

  QGroupBox *FrmSelect, *FrmMarker, *FrmSAED;
  QLineEdit *TxtMarker, *TxtSAED;
  QPushButton *CmdStartCalibrate, *CmdCancelCalibrate;

  QGroupBox *FrmBkg, *FrmBKGType;
  QListWidget *LstBKGX, *LstBKGShape, *LstN_orderBKG, *LstFitBKGTo;
  QPushButton *CmdRecallOldBKG, *CmdClearBKGPoints, *CmndOKBKG, *CmdCancelBkg;
  QLabel *Label16, *Label15, *Label14;

  // ---- ChartEnablingView
  void SetWindowEnabled(bool enabled) override;
  void SetControlEnabled(const std::string& name, bool enabled) override;
  bool WindowVisible() override;
  void ShowChartWindow() override;
  void FocusShowAll() override;

 protected:
  bool QueryUnload() override;
  void Loaded() override;
  void resizeEvent(QResizeEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The tool frames of the picks on the chart (background points, transmission window,
  // polynomial boundary, spline points, calibration pair, peak and valley): while one is
  // open the chart ends left of it.
  std::vector<QWidget*> PickFrames() const;

 private:
  void BuildControls();
  void BuildMenus();
  QMenu* NewMenu(QWidget* container, const char* name, const char* caption);
  void RunMenuCommand(const std::string& name, int index);
  void FillWindowList(QMenu* windowMenu);
  // Lays the controls out from the outer size (Resize).
  void FormResize();
  void WatchSubWindow();
  double OuterWidthTwips() const;
  double OuterHeightTwips() const;
  void TxtDecayLength_Change(QLineEdit* box, double& decayLength);
  // The window's own menu commands; false for a name that is not one of them.
  bool RunOwnCommand(const std::string& name);
  void LoadCommand(bool openWorking, bool speedLoad, bool loadInto);
  void mnuFileKeepCenter_Click();
  void mnuFileSaveImageGraph_Click();
  void mnuShowSelect_Click();
  void mnuShowForbidden_Click();
  void mnuShowCommonFullScale_Click();
  void mnuHelpHint_Click();
  void CmdHide_Click();
  void PickHint(const std::string& text);

  // ---- PickModeView
  void HideHintFrame() override;
  void ShowHintText(const std::string& text, double fontSizePoints) override;
  std::string CurveName(int16_t series) override;
  void SetAmorphousPointLabel(int k, const std::string& text) override;
  void SetPolyLeftBoundaryLabel(const std::string& text) override;
  void SetWindowLeftChannelLabel(const std::string& text) override;
  void SetWindowRightChannelLabel(const std::string& text) override;
  void SetLeftDecayLengthText(const std::string& text) override;
  void SetRightDecayLengthText(const std::string& text) override;
  void SetPeakText(const std::string& text) override;
  void SetValleyText(const std::string& text) override;
  void EnableRefineButtons() override;
  void ShowHintFrame() override;
  void SetBkgPointList(const std::vector<std::string>& lines) override;
  void SetCalibrationMarkerText(const std::string& text) override;
  void SetCalibrationMeasuredText(const std::string& text) override;
  void RefreshChart() override;
  void RedrawChart() override;

  // Wires the chart events, the navigation buttons and the drag handles (frmChartEvents.cpp).
  void ConnectChartEvents();
  // The point read-out into the pattern and cursor windows (both read-outs share it).
  // The read-out of a chart point at channel `index` (its radius), the curve's value taken
  // at `point` for a curve over points of its own, at the channel for the others.
  void ShowPointInCursorWindow(int index, int point, const std::string& curve, const std::string& dText);
  // The Process items kept from the menu state while the correlation mode runs.
  void RestoreCorrelationMenus();
  std::map<std::string, bool> correlationMenuStates_;
  // What the peak-and-valley picks write, as the picking found it: its Cancel puts it back.
  std::function<void()> pickPutBack_;
  std::map<QWidget*, QWidget*> dragHandles_;
  bool formLoaded_ = false;
  QPointer<QObject> watchedSub_;  // the sub-window; compared while it may be being destroyed
  bool subMaximizedOrMinimized_ = false;
  std::vector<std::unique_ptr<QMenu>> ownedMenus_;
};

}  // namespace qv
