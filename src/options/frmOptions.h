// The options window. It is opened without waiting (by the start-up when a data
// location is not valid, and by the Options menus); OptionsFormActive is True while it
// is open, and it closes only through its own OK and Cancel buttons, never while a data
// location is invalid. Four pages: the file locations (the ten data locations, each a
// drive box and a folder box with a folder chooser beside them), the marker options,
// the miscellaneous options and the quantitative analysis with its inner tab strips.
#pragma once
#include <functional>
#include <array>

#include <QPointer>

#include "app/QtChildWindow.h"
#include "options/FileLocations.h"
#include "options/FitOptions.h"
#include "options/OptionsNumbers.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QPushButton;
class QTabBar;

namespace qv {

class frmOptions final : public QtChildWindow {
  Q_OBJECT
 public:
  frmOptions();
  ~frmOptions() override;

  // Shows and enables the twenty boxes of the file-locations page.
  void ShowLocationTextBoxes();

  // Selects a tab of the outer strip (1 to 4) by code, loading the window first when it
  // is not loaded; the page switch runs also for the tab already selected.
  void SelectOptionsTab(int tab);
  // "OK : Save as default" of the fit page: the options shown put in force and the window
  // closed. False when they are refused: the page warns, and the window stays.
  bool OKFitParameters();
  // The options shown put in force as the OK does, not saved, the window left open: false
  // when they are refused (the page warns). FitParametersTaken then saves them as the
  // defaults and closes the window as the OK does.
  bool PutFitParametersInForce();
  void FitParametersTaken();
  // Whether the fit page is the one the window shows: what its boxes hold, typed and not yet
  // confirmed, is what a command puts in force, without filling them anew.
  bool FitPageInView() const;
  // A command that put the fit options in force holds the window while it runs: it takes no
  // click, and its close box is refused, for putting the settings back mid-command would
  // change them under the fit; the command's end releases it.
  void HoldForCommand(bool held);
  // The window follows the deletion of compare memory k of `count`.
  void MemoryDeleted(int16_t k, int16_t count);
  // An opening replaces the work in hand while the window is open. Before the work goes, what
  // the controls stored for it goes back as at a Cancel: nothing the window kept of that work
  // is written into the next. Once the opening has ended, the pages show the work in hand,
  // and a Cancel from then on puts back what was in force then.
  void LeaveWorkInHand();
  void ShowWorkInHand();

  QTabBar* tbsOptions;
  std::array<QFrame*, 4> PicOptions{};

  // Marker page.
  QLineEdit* TxtMinIntShow;
  QLineEdit* TxtMinIntIndex;
  QCheckBox* ChkPrintMarkerToDocument;
  QFrame* FrmWarn;
  QLabel* LabelWarn;
  QPushButton* CmdOKMarker;
  QPushButton* CmdCancelMarker;

  // Miscellaneous page.
  QCheckBox* CheckHint;
  QCheckBox* CheckBMP;
  QLineEdit* Text1;  // radius of the single-crystal spot mask
  QLineEdit* TxtCrcLineWidth;
  QPushButton* CmdApplyMisc;
  QPushButton* CmdOKMisc;
  QPushButton* CmdCancelHelp;

  // Quantitative-analysis page.
  QTabBar* tbsGeneralFit;
  std::array<QFrame*, 5> PicGeneralFit{};
  QTabBar* tbsRefinement;
  std::array<QFrame*, 5> PicRefinement{};
  QCheckBox* CheckFitDetails;
  QPushButton* CmdOKFitParameters;
  QPushButton* CmdCancelFitParameters;
  QListWidget* LstFitTo;
  QRadioButton *OptPattern, *OptR2pattern, *OptWeightedPattern;
  QLineEdit* TxtNMaxIter;
  QLineEdit* TxtFTOL;
  QCheckBox* ChkPrintLongReport;
  QRadioButton *OptWholeInterval, *OptSeparateIntervals;
  QRadioButton *OptPatternDecomposition, *OptPhaseAnalysis;
  QRadioButton *OptIntFromStructure, *OptIntFromPreviousFit;
  QPushButton* CmdCopyRelintToMarker;
  QListWidget* LstStructuresForCellRefinement;
  std::array<QRadioButton*, 7> OptDW{};  // in the order of DWChoice
  QCheckBox* ChkDynamicMarkers;
  std::array<QRadioButton*, 3> OptGrain{};  // in the order of GrainSize
  QCheckBox* ChkRefineCellParameters;
  std::array<QCheckBox*, 6> ChkRefinea{};
  QRadioButton *OptKeepPosFixed, *OptPeakPosCamera, *OptPeakPosIndividual;
  QRadioButton *OptGauss, *OptLorentz, *OptPseudoVoigt;
  QRadioButton *OptCommonWidthGaussLorentz, *OptDifferentWidthGaussLorentz;
  QCheckBox* ChckVaryWeigthOfGauss;
  QRadioButton *OptVaryWidth, *OptNOTVaryWidth;
  std::array<QRadioButton*, 6> OptWidthModel{};  // in the order of WidthModel
  QCheckBox* ChkManipulateWidths;
  QFrame* FrmWidthFunction;  // hidden unless ChkManipulateWidths is checked
  std::array<QLabel*, 2> LbllWG{}, LblWL{};
  QRadioButton *OptFormulaSelectedStructure, *OptFormulaAllStructures;
  QListWidget* LstFormulaStructures;
  QPushButton* CmdResetFormulaToConstantWidth;
  QCheckBox* ChkKeepFormulaForLaterGeneratedPhasesFlag;
  QLineEdit* TxtGaussInFormula;  // "Fraction of Gaussian component"
  QPushButton *CmdFormulaApply, *CmdLoadFormulaWidth, *CmdSaveFormulaWidth;
  // "Refine Atomic positions" page.
  QCheckBox* ChkRefineAtomicPositions;
  QPushButton* CmdIsITRefinable;
  QListWidget *LstStructuresForAtomicPositions, *LstShortListOfPositions, *LstCoordinateType;
  QCheckBox* ChkVaryBKG;
  std::array<QRadioButton*, 3> OptManual{};  // in the order of ExtraPeaks
  QCheckBox *CheckVaryManualPosition, *CheckVaryManualWidth;
  std::array<QRadioButton*, 3> OptAmorphous{};
  QCheckBox* ChkLimits;
  std::array<QLineEdit*, 8> TxtLimit{};  // MinLl, MaxLl, MinPeakPos, ... MaxPeakWidth

  // Shows the present settings on the quantitative-analysis pages.
  void RefreshFitParameterOptionsForm();
  // The record of the quantitative-analysis pages as the controls hold it.
  FitOptionsForm ReadFitForm() const;
  // Moves the chosen coordinate by 0.1 on the structure window, which shows the chosen
  // phase's structure for it: true when the window accepts the moved site (and the
  // coordinate is put back), false when the move would change the site's symmetry.
  bool PositionIsRefinable();

  // File-locations page.
  std::array<QLabel*, kLocationRowCount> LblLocation{};
  std::array<QLineEdit*, kLocationRowCount> TxtDrive{};
  std::array<QLineEdit*, kLocationRowCount> TxtPath{};
  std::array<QPushButton*, kLocationRowCount> CmdChooseFolder{};
  QCheckBox* CheckIdenticalPath;
  QPushButton* cmdOKFileLoc;
  QPushButton* cmdApply;
  QPushButton* CmdCreateDirectory;
  QPushButton* cmdCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool QueryUnload() override;
  void Loaded() override;
  void Unloaded() override;

 private:
  void BuildOtherPages();
  void BuildFitControls();
  void CmdOKFitParameters_Click();
  void ConnectAnalysisControls();
  void BuildWidthFunction(QFrame* peaks);
  void BuildPositionRefinement(QFrame* page);
  void LstStructuresForAtomicPositions_Click();
  void CmdIsITRefinable_Click();
  void ShowPositionList(const std::vector<std::string>& lines, int selectedRow);
  void ShowFormulaLabels();
  void OptPatternDecomposition_Click();
  void OptPhaseAnalysis_Click();
  void ChooseGrainSize(GrainSize grain);
  // The manual-peak choices store their flags at once; the including ones check the peak list.
  void OptManual_Click(ExtraPeaks choice);
  void ChkRefineCellParameters_Click();
  void LstStructuresForCellRefinement_Click();
  void ShowCellBoxes(const std::array<bool, 6>& enabled);
  void EnableLimitBoxes();
  void LimitBoxEdited(size_t box, const std::string& text);
  bool CtrlTab(QKeyEvent* event);
  OptionsWarning Warning();
  void ShowPage(QFrame* page, bool shown);
  void MarkShownPage(QTabBar* strip, const std::array<QFrame*, 5>& pages);
  void MarkTab(QTabBar* strip, int index);
  void tbsOptions_Click();
  void tbsGeneralFit_Click();
  void tbsRefinement_Click();
  void CloseByButton();
  // Puts back what the controls stored since the window opened (or since an Apply), if
  // anything, and shows the peaks as they are then.
  void PutBackWhatWasStored();

  LocationPage ReadPage() const;
  void FillPage(const LocationPage& page);

  void RowClicked(int16_t row);
  void RowEdited(int16_t row);
  void ChooseFolderClicked(int16_t row);
  void cmdApply_Click();
  void cmdOKFileLoc_Click();
  void CmdCreateDirectory_Click();
  void cmdCancel_Click();

  bool loadedOnce_ = false;
  bool heldByCommand_ = false;
  // The window the user worked in when this one opened: it gets the front back.
  QPointer<QtChildWindow> openedFrom_;
  // Puts back the settings the controls stored since the window opened (or since an Apply):
  // run when the window closes without an OK.
  std::function<void()> putBack_;
  std::vector<const void*> putBackStores_;  // the stores putBack_ writes
  FitOptionsForm fitForm_;  // as last filled
  // The work the window was opened on went with an opening that has not ended yet; the
  // location row open then.
  bool workLeft_ = false;
  int16_t activeIndexLeft_ = -1;
  // The rows typed into (or given a folder) since their texts came from the settings.
  std::array<bool, kLocationRowCount> rowEdited_{};
};

}  // namespace qv
