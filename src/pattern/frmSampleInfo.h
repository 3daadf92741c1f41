// The sample-information window: the sample texts, the kind of pattern and its data, and
// the experiment data that calibrate it (accelerating voltage and wavelength, camera length
// or camera constant, scanner resolution or pixel size). Its change handlers apply a typed
// value at once (SampleInfo.h) and act only while ControlEventsEnabled is set; code that
// fills the boxes switches it off. "OK" leaves the window (LeavefInfo). Its "Exit" and its
// close box go the quit road. SampleInfoLoadedFlag is set while it is loaded.
#pragma once
#include <cstdint>

#include "app/QtChildWindow.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace qv {

class frmSampleInfo final : public QtChildWindow {
  Q_OBJECT
 public:
  frmSampleInfo();

  // Disables the window and its File, Window and Help menus while another window works.
  void DisableInfo();
  // Enables them again, shows the window when hidden and puts the focus into SampleName; a
  // window the user had put away stays put away: it is shown again only where another
  // window's work disabled it while it was shown.
  void EnableInfo();
  // Applies the sample information as when the user leaves the window (OK): the X unit of
  // the chart, its Q axis and redraw, the pattern window enabled and in front with the
  // next-step hint. `cancel` is left at 0 (kept for the callers' form).
  void LeavefInfo(int16_t& cancel);
  // Fills every box from CurrentPictureInfo (with control events off).
  void RefreshSampleInfo();
  // Appends the sample and experiment data to the newest result document.
  void PrintInputIntoResults();
  // Applies the pattern type at LstPatternType's position to the inputs.
  void UpdatePatternType();

  QLabel* LabelFile = nullptr;
  QLineEdit *TxtDynamicRange = nullptr, *TxtPpi = nullptr, *TxtPixelSize = nullptr, *TxtLlambda = nullptr,
            *TxtE0 = nullptr, *TxtL = nullptr, *TxtQCalibrationConstant = nullptr,
            *TxtKCalibrationConstant = nullptr, *TxtPictMagn = nullptr, *TxtFilmNo = nullptr,
            *TxtGoniometerTilt = nullptr, *TxtHolderTilt = nullptr, *TxtLocation = nullptr;
  QLabel* LblLambda = nullptr;
  QRadioButton *OptPositive = nullptr, *OptNegative = nullptr, *OptFilm = nullptr, *OptCCDIP = nullptr,
               *OptLlambda = nullptr, *OptE0 = nullptr, *OptTotalCalibrationConstant = nullptr;
  QTextEdit *SampleName = nullptr, *SamplePreparation = nullptr, *SampleTreatment = nullptr, *OtherInfo = nullptr;
  QListWidget *LstPatternType = nullptr, *LstSampleType = nullptr;
  QComboBox* CmbMicroscopeType = nullptr;
  QPushButton* CmdOKSample = nullptr;

 protected:
  void Loaded() override;
  bool QueryUnload() override;
  void Unloaded() override;

 private:
  void BuildMenus();
  void BuildControls();
  void ConnectHandlers();
  void InstallServices();
  void ShowCalibration();
  void ResolutionModeChanged();
  void CameraModeChanged();
  void DataSignChanged(bool positive);
  void CmdOKSample_Click();

  // The window was shown when the work of another window disabled it.
  bool shownWhenDisabled_ = false;
};

}  // namespace qv
