#include "pattern/frmSampleInfo.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/QtLayout.h"
#include "app/QtWindowList.h"
#include "app/QtPassInputGate.h"
#include "app/QtShell.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/ReaderSupport.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "pattern/SampleInfo.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/ResultDocuments.h"
#include "state/ShellServices.h"

namespace qv {

namespace {

// What leaving the window applies (defined with the leave below).
void LeaveSampleInfo(bool unitChosen);

frmSampleInfo* Window() { return LoadedInstance<frmSampleInfo>(); }

// Runs the body with the control events off, then puts them back as they were.
template <class F>
void Quiet(F&& body) {
  const QuietEvents quiet;
  body();
}

// The row of a stored type shown in its list (-1: none), set as the list's own current row:
// a list without one takes its first row as current when it gains the focus (a window
// enabled again, a dialog closed), which its handler would store as the user's choice.
void ShowStoredRow(QListWidget* list, int row) {
  list->setCurrentIndex(row < 0 ? QModelIndex() : list->model()->index(row, 0));
}

// A user's change: runs the body unless code is filling the controls; a failure is
// reported under the handler's name.
template <class F>
void UserChange(const char* handler, F&& body) {
  if (!ControlEventsEnabled) return;
  try {
    body();
  } catch (const std::exception& e) {
    ShowError(handler, ": ", e, false);
  }
}

// The quantity of a number box (set when the window is built).
std::optional<SampleNumber> QuantityOf(const QLineEdit* box) {
  const QVariant v = box->property("qvQuantity");
  if (!v.isValid()) return std::nullopt;
  return static_cast<SampleNumber>(v.toInt());
}

// What is wrong with a number box's text, if anything.
std::optional<std::string> FaultOf(const QLineEdit* box) {
  const auto q = QuantityOf(box);
  return q ? SampleNumberFault(*q, S(box->text())) : std::nullopt;
}

// A number box read at every keystroke: only a number within the quantity's range is taken;
// a text being typed or a wrong one waits, silently, until the box is left or OK pressed.
template <class F>
void NumberChange(const char* handler, std::initializer_list<const QLineEdit*> boxes, F&& body) {
  if (!ControlEventsEnabled) return;
  for (const QLineEdit* box : boxes)
    if (NumberTextIsIncomplete(S(box->text())) || FaultOf(box)) return;
  try {
    body();
  } catch (const std::exception& e) {
    ShowError(handler, ": ", e, false);
  }
}

// The number boxes of the window.
std::vector<QLineEdit*> NumberBoxes(const frmSampleInfo* w) {
  return {w->TxtE0,  w->TxtL,       w->TxtLlambda,       w->TxtPixelSize,
          w->TxtPpi, w->TxtPictMagn, w->TxtGoniometerTilt, w->TxtHolderTilt};
}

// What a number box shows for the value in use.
std::string TextInUse(const frmSampleInfo* w, const QLineEdit* box) {
  const PictureInfo& p = CurrentPictureInfo;
  const ExperimentalInfoRecord& x = p.ExperimentalInfo;
  auto num = [](double v) { return v > 0 ? NumText(v) : std::string(); };
  auto shown = [](double v, int decimals) { return v > 0 ? ShownNumber(v, decimals) : std::string(); };
  if (box == w->TxtE0) return shown(x.E0, kShownVoltageDecimals);
  if (box == w->TxtL) return shown(x.CameraLength, kShownCameraLengthDecimals);
  if (box == w->TxtLlambda) return shown(x.Llambda, kShownCameraConstantDecimals);
  if (box == w->TxtPixelSize) return p.ResolutionGiven ? shown(p.PixelSize, kShownPixelSizeDecimals) : std::string();
  if (box == w->TxtPpi) return p.ResolutionGiven ? ResolutionText(p.ScannerResolution) : std::string();
  if (box == w->TxtPictMagn) return x.MagnificationValidFlag ? num(x.Magnification) : std::string();
  if (box == w->TxtGoniometerTilt) return x.TiltValidFlag ? NumText(x.GoniometerTilt) : std::string();
  if (box == w->TxtHolderTilt) return x.TiltValidFlag ? NumText(x.HolderTilt) : std::string();
  return S(box->text());
}

// A wrong number box: its message (once for the same text), the value in use shown again
// and the box focused for the correction. True when the box's text was wrong.
bool ReportFault(const frmSampleInfo* w, QLineEdit* box) {
  static std::map<const QLineEdit*, std::string> reported;
  const auto fault = FaultOf(box);
  if (!fault) {
    reported.erase(box);
    return false;
  }
  const std::string text = S(box->text());
  auto it = reported.find(box);
  if (it == reported.end() || it->second != text) {
    reported[box] = text;
    MsgBox(*fault, MsgButtons::OK, MsgIcon::Exclamation);
  }
  Quiet([&] { box->setText(Q(TextInUse(w, box))); });
  reported.erase(box);
  box->setFocus();
  box->selectAll();
  return true;
}


QString Num(double x) { return x > 0 ? Q(NumText(x)) : QString(); }
// A positive value rounded to what it means (ShownNumber); empty otherwise.
QString Shown(double x, int decimals) { return x > 0 ? Q(ShownNumber(x, decimals)) : QString(); }

// A stored text shown on one line: every line break a blank.
QString OneLine(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return Q(s);
}

QLineEdit* Box(QWidget* parent, const char* name, double l, double t, double w, double h = 285) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  PlaceTwips(e, l, t, w, h);
  return e;
}
QTextEdit* TextArea(QWidget* parent, const char* name, double l, double t, double w, double h) {
  auto* e = new QTextEdit(parent);
  e->setObjectName(name);
  e->setAcceptRichText(false);
  PlaceTwips(e, l, t, w, h);
  return e;
}
QLabel* Caption(QWidget* parent, const char* name, const QString& text, double l, double t, double w,
                double h = 255) {
  auto* c = new QLabel(text, parent);
  c->setObjectName(name);
  PlaceTwips(c, l, t, w, h);
  return c;
}
QRadioButton* Option(QWidget* parent, const char* name, const QString& text, double l, double t, double w,
                     double h = 255) {
  auto* o = new QRadioButton(text, parent);
  o->setObjectName(name);
  PlaceTwips(o, l, t, w, h);
  return o;
}
QGroupBox* Frame(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h) {
  auto* f = new QGroupBox(text, parent);
  f->setObjectName(name);
  PlaceTwips(f, l, t, w, h);
  return f;
}

void SetText(QLineEdit* box, const QString& text) {
  if (box->text() != text) box->setText(text);
}

}  // namespace

frmSampleInfo::frmSampleInfo() {
  setObjectName("frmSampleInfo");
  setWindowTitle("Sample Information");
  resize(Twips(9600), Twips(7800));
  BuildMenus();
  BuildControls();
  ConnectHandlers();
  InstallServices();
  RefreshSampleInfo();
}

void frmSampleInfo::BuildMenus() {
  QMenu* file = AddMenu(menus_, "mnuFile", "&File");
  ConnectCommand(AddItem(file, "mnuFileSaveWorking", "Save Project"), this, [] {
    try {
      SaveProjectFromPatternWindows();
    } catch (const std::exception& e) {
      ShowError("mnuFileSaveWorking_Click", ": ", e);
    }
  });
  file->addSeparator();
  ConnectCommand(AddItem(file, "mnuFileExit", "E&xit"), this, [] {
    int16_t cancel = 0;
    FinishAll(cancel);
  });
  QAction* options = menus_->addAction("&Options");
  options->setObjectName("mnuOptions");
  ConnectCommand(options, this, [] {
    try {
      Bind(fOptions);
      fOptions->ShowWindow();
      fOptions->BringToFront();
    } catch (const std::exception& e) {
      ShowError("mnuOptions_Click", ": ", e);
    }
  });
  QMenu* window = AddMenu(menus_, "mnuWindow", "&Window");
  KeepWindowList(window);
  ConnectCommand(AddItem(window, "mnuWindowNewWindow", "&New Document"), this, [] { NewDocumentCommand(); });
  QMenu* help = AddMenu(menus_, "mnuHelp", "&Help");
  ConnectCommand(AddItem(help, "mnuHelpAbout", "&About"), this, [] { ShowAbout(); });
}

void frmSampleInfo::BuildControls() {
  LabelFile = Caption(this, "LabelFile", "", 120, 60, 9300);

  // The sample.
  QGroupBox* sample = Frame(this, "FrSample", "Sample", 120, 360, 4560, 5400);
  Caption(sample, "LblSampleName", "Sample name and structure", 120, 240, 4300, 240);
  SampleName = TextArea(sample, "SampleName", 120, 480, 4300, 735);
  Caption(sample, "LblSamplePreparation", "Sample preparation", 120, 1260, 4300, 240);
  SamplePreparation = TextArea(sample, "SamplePreparation", 120, 1500, 4300, 735);
  Caption(sample, "LblSampleTreatment", "Sample treatment", 120, 2280, 4300, 240);
  SampleTreatment = TextArea(sample, "SampleTreatment", 120, 2520, 4300, 735);
  Caption(sample, "LblOtherInfo", "Other information", 120, 3300, 4300, 240);
  OtherInfo = TextArea(sample, "OtherInfo", 120, 3540, 4300, 735);
  Caption(sample, "LblLocation", "Location on sample", 120, 4360, 1800);
  TxtLocation = Box(sample, "TxtLocation", 2000, 4340, 2420);
  Caption(sample, "LblSampleType", "Sample type", 120, 4760, 1800);
  LstSampleType = new QListWidget(sample);
  LstSampleType->setObjectName("LstSampleType");
  for (const char* t : kSampleTypeNames) LstSampleType->addItem(t);
  ShowStoredRow(LstSampleType, -1);
  PlaceTwips(LstSampleType, 2000, 4700, 2420, 600);

  // The exposure.
  QGroupBox* exposure = Frame(this, "FrExposure", "Exposure", 4800, 360, 4680, 2280);
  Caption(exposure, "LblPatternType", "Pattern type", 120, 240, 1500, 240);
  LstPatternType = new QListWidget(exposure);
  LstPatternType->setObjectName("LstPatternType");
  for (const char* t : kPatternTypeNames) LstPatternType->addItem(t);
  ShowStoredRow(LstPatternType, -1);
  PlaceTwips(LstPatternType, 120, 480, 1500, 1680);
  Caption(exposure, "LblFilmNo", "Film No", 1740, 260, 1200);
  TxtFilmNo = Box(exposure, "TxtFilmNo", 3000, 240, 1560);
  Caption(exposure, "LblMicroscope", "Microscope", 1740, 620, 1200);
  CmbMicroscopeType = new QComboBox(exposure);
  CmbMicroscopeType->setObjectName("CmbMicroscopeType");
  CmbMicroscopeType->setEditable(true);
  PlaceTwips(CmbMicroscopeType, 3000, 600, 1560, 315);
  Caption(exposure, "LblGoniometerTilt", "Goniometer tilt [deg]", 1740, 1000, 1560);
  TxtGoniometerTilt = Box(exposure, "TxtGoniometerTilt", 3300, 980, 1260);
  Caption(exposure, "LblHolderTilt", "Holder tilt [deg]", 1740, 1360, 1560);
  TxtHolderTilt = Box(exposure, "TxtHolderTilt", 3300, 1340, 1260);
  Caption(exposure, "LblPictMagn", "Magnification", 1740, 1720, 1560);
  TxtPictMagn = Box(exposure, "TxtPictMagn", 3300, 1700, 1260);

  // The data of the file.
  QGroupBox* data = Frame(this, "FrData", "Data in File", 4800, 2700, 4680, 900);
  OptPositive = Option(data, "OptPositive", "positive values", 120, 240, 2200);
  OptNegative = Option(data, "OptNegative", "inverted values of a negative", 120, 540, 2600);
  Caption(data, "LblDynamicRange", "Bits", 2900, 260, 500);
  TxtDynamicRange = Box(data, "TxtDynamicRange", 3500, 240, 1000);

  // Resolution. The longer option has the line to itself, its box below it.
  QGroupBox* res = Frame(this, "FrResolution", "Resolution", 4800, 3660, 4680, 1320);
  OptFilm = Option(res, "OptFilm", "Scanned film of resolution [pixels/inch]:", 120, 240, 3300);
  TxtPpi = Box(res, "TxtPpi", 3500, 220, 1060);
  OptCCDIP = Option(res, "OptCCDIP", "Recorded with a CCD or an IP of pixel size [microns]:", 120, 580, 4500);
  TxtPixelSize = Box(res, "TxtPixelSize", 360, 900, 1060);

  // Camera.
  QGroupBox* cam = Frame(this, "FrCamera", "Camera", 4800, 5040, 4680, 1680);
  OptLlambda = Option(cam, "OptLlambda", "Camera constant is specified [mm*A]:", 120, 240, 3300);
  TxtLlambda = Box(cam, "TxtLlambda", 3500, 220, 1060);
  OptE0 = Option(cam, "OptE0", "Camera length and wavelength are specified separately:", 120, 580, 4500);
  TxtE0 = Box(cam, "TxtE0", 360, 900, 900);
  Caption(cam, "LblE0Unit", "[kV]", 1300, 920, 450);
  TxtL = Box(cam, "TxtL", 1900, 900, 900);
  Caption(cam, "LblLUnit", "[mm]", 2840, 920, 450);
  LblLambda = Caption(cam, "LblLambda", "", 360, 1260, 4200);

  // Calibration.
  QGroupBox* cal = Frame(this, "FrQCalibration", "Total Q-Calibration Constant   [Q=2Pi*k]", 120, 5820, 4560, 1200);
  TxtQCalibrationConstant = Box(cal, "TxtQCalibrationConstant", 120, 300, 1500);
  TxtQCalibrationConstant->setReadOnly(true);
  TxtQCalibrationConstant->setEnabled(false);
  Caption(cal, "LblQUnit", "[1/nm/pixel]", 1700, 320, 1200);
  OptTotalCalibrationConstant = Option(cal, "OptTotalCalibrationConstant", "k:", 120, 720, 600);
  OptTotalCalibrationConstant->setAutoExclusive(false);
  // The k constant is shown, as the total constant above it: the one the axes use, Q / 2 pi.
  // It is no quantity of its own to enter, so its choice stays off.
  OptTotalCalibrationConstant->setEnabled(false);
  TxtKCalibrationConstant = Box(cal, "TxtKCalibrationConstant", 720, 700, 1500);
  TxtKCalibrationConstant->setReadOnly(true);
  TxtKCalibrationConstant->setEnabled(false);
  Caption(cal, "LblKUnit", "[1/nm/pixel]", 2300, 720, 1200);

  const std::pair<QLineEdit*, SampleNumber> quantities[] = {
      {TxtE0, SampleNumber::AcceleratingVoltage}, {TxtL, SampleNumber::CameraLength},
      {TxtLlambda, SampleNumber::CameraConstant},  {TxtPixelSize, SampleNumber::PixelSize},
      {TxtPpi, SampleNumber::ScannerResolution},   {TxtPictMagn, SampleNumber::Magnification},
      {TxtGoniometerTilt, SampleNumber::GoniometerTilt}, {TxtHolderTilt, SampleNumber::HolderTilt}};
  for (const auto& [box, quantity] : quantities) box->setProperty("qvQuantity", static_cast<int>(quantity));

  CmdOKSample = new QPushButton("OK", this);
  CmdOKSample->setObjectName("CmdOKSample");
  PlaceTwips(CmdOKSample, 7800, 6900, 1500, 375);
}

void frmSampleInfo::ConnectHandlers() {
  auto& x = CurrentPictureInfo.ExperimentalInfo;
  connect(TxtE0, &QLineEdit::textChanged, this, [this] {
    NumberChange("TxtE0_Change", {TxtE0}, [&] {
      ApplyAcceleratingVoltageText(S(TxtE0->text()));
      ShowCalibration();
    });
  });
  connect(TxtL, &QLineEdit::textChanged, this, [this] {
    NumberChange("TxtL_Change", {TxtL}, [&] {
      ApplyCameraLengthText(S(TxtL->text()));
      ShowCalibration();
    });
  });
  connect(TxtLlambda, &QLineEdit::textChanged, this, [this] {
    NumberChange("TxtLlambda_Change", {TxtLlambda}, [&] {
      ApplyCameraConstantText(S(TxtLlambda->text()));
      ShowCalibration();
    });
  });
  connect(TxtPixelSize, &QLineEdit::textChanged, this, [this] {
    NumberChange("TxtPixelSize_Change", {TxtPixelSize}, [&] {
      const ResolutionOutcome r = ApplyPixelSizeText(S(TxtPixelSize->text()));
      if (r.OtherText) Quiet([&] { SetText(TxtPpi, Q(*r.OtherText)); });
      ShowCalibration();
    });
  });
  connect(TxtPpi, &QLineEdit::textChanged, this, [this] {
    NumberChange("TxtPpi_Change", {TxtPpi}, [&] {
      const ResolutionOutcome r = ApplyScannerResolutionText(S(TxtPpi->text()));
      if (r.OtherText) Quiet([&] { SetText(TxtPixelSize, Q(*r.OtherText)); });
      ShowCalibration();
    });
  });
  connect(TxtQCalibrationConstant, &QLineEdit::textChanged, this, [this] {
    NumberChange("TxtQCalibrationConstant_Change", {TxtQCalibrationConstant}, [&] {
      if (TxtPpi->text().isEmpty()) return;
      const std::string k = KCalibrationText(S(TxtQCalibrationConstant->text()));
      if (ErrorOccurred) return;
      Quiet([&] { SetText(TxtKCalibrationConstant, Q(k)); });
    });
  });

  // The free texts go into the record as they are typed.
  auto text = [this](QTextEdit* box, std::string ExperimentalInfoRecord::*field, const char* handler) {
    connect(box, &QTextEdit::textChanged, this, [box, field, handler] {
      UserChange(handler, [&] {
        CurrentPictureInfo.ExperimentalInfo.*field = S(box->toPlainText());
        ProjectChanged = true;
      });
    });
  };
  text(SampleName, &ExperimentalInfoRecord::SampleName, "SampleName_Change");
  text(SamplePreparation, &ExperimentalInfoRecord::SamplePreparation, "SamplePreparation_Change");
  text(SampleTreatment, &ExperimentalInfoRecord::SampleTreatment, "SampleTreatment_Change");
  text(OtherInfo, &ExperimentalInfoRecord::OtherInfo, "OtherInfo_Change");
  connect(TxtLocation, &QLineEdit::textChanged, this, [this, &x] {
    UserChange("TxtLocation_Change", [&] {
      x.Location = S(TxtLocation->text());
      ProjectChanged = true;
    });
  });
  connect(TxtFilmNo, &QLineEdit::textChanged, this, [this, &x] {
    UserChange("TxtFilmNo_Change", [&] {
      const std::string t = S(TxtFilmNo->text());
      x.PhotoNumber = t.empty() ? "0" : t;
      ProjectChanged = true;
    });
  });
  connect(CmbMicroscopeType, &QComboBox::editTextChanged, this, [this, &x] {
    UserChange("CmbMicroscopeType_Change", [&] {
      x.MicroscopeType = S(CmbMicroscopeType->currentText());
      ProjectChanged = true;
    });
  });
  auto tilt = [this, &x] {
    NumberChange("TxtTilt_Change", {TxtGoniometerTilt, TxtHolderTilt}, [&] {
      const std::string g = S(TxtGoniometerTilt->text()), h = S(TxtHolderTilt->text());
      const float gv = DecSingleFromString(g);
      if (ErrorOccurred) return;
      const float hv = DecSingleFromString(h);
      if (ErrorOccurred) return;
      x.GoniometerTilt = gv;
      x.HolderTilt = hv;
      x.TiltValidFlag = !g.empty() || !h.empty();
      ProjectChanged = true;
    });
  };
  connect(TxtGoniometerTilt, &QLineEdit::textChanged, this, tilt);
  connect(TxtHolderTilt, &QLineEdit::textChanged, this, tilt);
  connect(TxtPictMagn, &QLineEdit::textChanged, this, [this, &x] {
    NumberChange("TxtPictMagn_Change", {TxtPictMagn}, [&] {
      const float m = DecSingleFromString(S(TxtPictMagn->text()));
      if (ErrorOccurred) return;
      x.Magnification = m > 0 ? m : 0;
      x.MagnificationValidFlag = m > 0;
      ProjectChanged = true;
    });
  });
  connect(LstPatternType, &QListWidget::currentRowChanged, this, [this, &x](int row) {
    UserChange("LstPatternType_Click", [&] {
      x.PatternType = static_cast<int16_t>(row < 0 ? 0 : row + 1);
      ProjectChanged = true;
      UpdatePatternType();
    });
  });
  connect(LstSampleType, &QListWidget::currentRowChanged, this, [&x](int row) {
    UserChange("LstSampleType_Click", [&] {
      x.SampleType = static_cast<int16_t>(row < 0 ? 0 : row + 1);
      ProjectChanged = true;
    });
  });

  connect(OptFilm, &QRadioButton::toggled, this, [this] { ResolutionModeChanged(); });
  connect(OptLlambda, &QRadioButton::toggled, this, [this] { CameraModeChanged(); });
  connect(OptPositive, &QRadioButton::toggled, this, [this](bool on) {
    if (on) DataSignChanged(true);
  });
  connect(OptNegative, &QRadioButton::toggled, this, [this](bool on) {
    if (on) DataSignChanged(false);
  });
  connect(CmdOKSample, &QPushButton::clicked, this, [this] { CmdOKSample_Click(); });

  // A wrong number is reported once, when its box is left.
  for (QLineEdit* box : NumberBoxes(this))
    connect(box, &QLineEdit::editingFinished, this, [this, box] { ReportFault(this, box); });
}

void frmSampleInfo::InstallServices() {
  ShellServices.RefreshSampleInfo = [] {
    if (frmSampleInfo* w = Window()) w->RefreshSampleInfo();
  };
  ResultDocumentServices.PrintInputIntoResults = [] { qv::PrintInputIntoResults(); };
  // The end of an opening: the window's OK, the chart keeping the unit the opening gave it.
  SAEDHooks.PressSampleInfoOK = [] {
    if (frmSampleInfo* w = Window()) {
      // The window stays while a shown number is wrong: the first one is reported.
      for (QLineEdit* box : NumberBoxes(w))
        if (box->isVisible() && box->isEnabled() && !box->isReadOnly() && ReportFault(w, box)) return;
      w->HideWindow();
    } else {
      TheInstance<frmSampleInfo>();
    }
    LeaveSampleInfo(true);
  };
  ReaderWindows.SetPixelSizeText = [](const std::string& text) {
    frmSampleInfo* w = Window();
    if (!w) {
      ApplyPixelSizeText(text);
      return;
    }
    const bool was = ControlEventsEnabled;
    ControlEventsEnabled = true;
    w->OptCCDIP->setChecked(true);
    w->TxtPixelSize->setText(Q(text));
    ControlEventsEnabled = was;
  };
  ReaderWindows.RefreshSampleInfo = [] {
    if (frmSampleInfo* w = Window()) w->RefreshSampleInfo();
  };
  ReaderWindows.RefreshOtherInfo = [] {
    if (frmSampleInfo* w = Window())
      Quiet([&] { w->OtherInfo->setPlainText(Q(CurrentPictureInfo.ExperimentalInfo.OtherInfo)); });
  };
}

void frmSampleInfo::Loaded() { SampleInfoLoadedFlag = true; }

bool frmSampleInfo::QueryUnload() {
  int16_t cancel = 0;
  FinishAll(cancel);
  return cancel == 0;
}

void frmSampleInfo::Unloaded() { SampleInfoLoadedFlag = false; }

// ---------------------------------------------------------------- methods

void frmSampleInfo::DisableInfo() {
  // The first disabling of a command's work tells whether the window was shown, or put away.
  if (isEnabled()) shownWhenDisabled_ = IsShown();
  SetEnabledWindow(false);
  for (const char* m : {"mnuFile", "mnuWindow", "mnuHelp"})
    if (QAction* a = MenuItem(this, m)) a->setEnabled(false);
}

void frmSampleInfo::EnableInfo() {
  try {
    SetEnabledWindow(true);
    for (const char* m : {"mnuFile", "mnuWindow", "mnuHelp"})
      if (QAction* a = MenuItem(this, m)) a->setEnabled(true);
    // Only a window shown when a work disabled it is shown again at the work's end: one put
    // away before the work, or enabled where no work of another window held it (the end of a
    // calibration, the structure window closed), stays away.
    const bool shownBefore = shownWhenDisabled_;
    shownWhenDisabled_ = false;
    const bool wasShown = IsShown();
    if (!wasShown && !shownBefore) return;
    if (!wasShown) ShowWindow();
    if (!wasShown || IsInUse()) SampleName->setFocus();
  } catch (const std::exception& e) {
    ShowError("EnableInfo", ": ", e);
  }
}

void frmSampleInfo::PrintInputIntoResults() { qv::PrintInputIntoResults(); }

void frmSampleInfo::RefreshSampleInfo() {
  const PictureInfo& p = CurrentPictureInfo;
  const ExperimentalInfoRecord& x = p.ExperimentalInfo;
  Quiet([&] {
    try {
      setWindowTitle(Q("Info " + ProgramTitle + "             Diffraction Pattern: " + PatternTitle));
      LabelFile->setText(Q(p.InputFile.FullPathNameAndExt));
      TxtDynamicRange->setText(p.BitsPerPixel > 0 ? Q(NumText(p.BitsPerPixel)) : QString());
      (p.UseInvertedData ? OptPositive : OptNegative)->setChecked(true);
      // A pixel size marks a detector, a resolution alone a scanned film.
      (p.PixelSize > 0 || !p.ResolutionGiven ? OptCCDIP : OptFilm)->setChecked(true);
      TxtPpi->setText(p.ResolutionGiven ? Q(ResolutionText(p.ScannerResolution)) : QString());
      TxtPixelSize->setText(p.ResolutionGiven ? Shown(p.PixelSize, kShownPixelSizeDecimals) : QString());
      (x.LlambdaModeFlag ? OptLlambda : OptE0)->setChecked(true);
      TxtE0->setText(Shown(x.E0, kShownVoltageDecimals));
      TxtL->setText(Shown(x.CameraLength, kShownCameraLengthDecimals));
      TxtLlambda->setText(Shown(x.Llambda, kShownCameraConstantDecimals));
      OptTotalCalibrationConstant->setChecked(false);
      TxtPictMagn->setText(x.MagnificationValidFlag ? Num(x.Magnification) : QString());
      TxtFilmNo->setText(x.PhotoNumber == "0" ? QString() : OneLine(x.PhotoNumber));
      SampleName->setPlainText(OneLine(x.SampleName));
      SamplePreparation->setPlainText(OneLine(x.SamplePreparation));
      SampleTreatment->setPlainText(OneLine(x.SampleTreatment));
      OtherInfo->setPlainText(OneLine(x.OtherInfo));
      TxtGoniometerTilt->setText(x.TiltValidFlag ? Q(NumText(x.GoniometerTilt)) : QString());
      TxtHolderTilt->setText(x.TiltValidFlag ? Q(NumText(x.HolderTilt)) : QString());
      // Both lists refilled, the stored positions selected (none for 0 or an unknown type).
      LstPatternType->clear();
      for (const char* t : kPatternTypeNames) LstPatternType->addItem(t);
      ShowStoredRow(LstPatternType, x.PatternType >= 1 && x.PatternType <= kPatternTypeCount ? x.PatternType - 1 : -1);
      LstSampleType->clear();
      for (const char* t : kSampleTypeNames) LstSampleType->addItem(t);
      ShowStoredRow(LstSampleType, x.SampleType >= 1 && x.SampleType <= kSampleTypeCount ? x.SampleType - 1 : -1);
      TxtLocation->setText(Q(x.Location));
      CmbMicroscopeType->setEditText(Q(x.MicroscopeType));
    } catch (const std::exception& e) {
      ShowError("RefreshSampleInfo", ": ", e);
    }
  });
  ResolutionModeChanged();
  CameraModeChanged();
  ShowCalibration();
  // A calibrated Q axis: both constants with four decimals.
  if (QAxisValidFlag)
    Quiet([&] {
      SetText(TxtQCalibrationConstant, Q(FormatNumber(x.QCalibrationConstant, "###0.0000")));
      SetText(TxtKCalibrationConstant, Q(FormatNumber(x.QCalibrationConstant / 6.28318530717958, "###0.0000")));
    });
  UpdatePatternType();
}

void frmSampleInfo::UpdatePatternType() {
  try {
    auto& p = CurrentPictureInfo;
    const int type = LstPatternType->currentRow() < 0 ? 0 : LstPatternType->currentRow() + 1;
    const PatternTypeInputs in = InputsForPatternType(type);
    for (QWidget* w : std::initializer_list<QWidget*>{OptLlambda, OptE0, TxtLlambda, TxtE0, TxtL})
      w->setEnabled(in.Camera);
    if (in.Camera) CameraModeChanged();
    TxtPictMagn->setEnabled(in.Magnification);
    // An FFT of the loaded picture: its transform size (a message when the picture cannot
    // be transformed).
    if (type == 5 && ControlEventsEnabled && p.Size[0] > 0) p.FFTSize = FFTSizeForPicture(p.Size[0], p.Size[1]);
  } catch (const std::exception& e) {
    ShowError("UpdatePatternType", ": ", e);
  }
}

void frmSampleInfo::ResolutionModeChanged() {
  const bool film = OptFilm->isChecked();
  TxtPpi->setEnabled(film);
  TxtPixelSize->setEnabled(!film);
}

void frmSampleInfo::CameraModeChanged() {
  const bool constant = OptLlambda->isChecked();
  if (OptLlambda->isEnabled()) {
    TxtLlambda->setEnabled(constant);
    TxtE0->setEnabled(true);  // the wavelength counts in either mode
    TxtL->setEnabled(!constant);
  }
  if (!ControlEventsEnabled) return;
  if (CurrentPictureInfo.ExperimentalInfo.LlambdaModeFlag == constant) return;
  UserChange("OptLlambda_Click", [&] {
    SetCameraConstantMode(constant);
    ShowCalibration();
  });
}

void frmSampleInfo::ShowCalibration() {
  const PictureInfo& p = CurrentPictureInfo;
  const ExperimentalInfoRecord& x = p.ExperimentalInfo;
  Quiet([&] {
    LblLambda->setText(x.E0ValidFlag ? Q("Wavelength = " + FormatNumber(x.LambdaA, "0.000000") + " [A]") : QString());
    // The quantity that follows the entered one.
    if (x.LlambdaModeFlag) {
      if (!TxtL->hasFocus()) SetText(TxtL, Shown(x.CameraLength, kShownCameraLengthDecimals));
    } else if (!TxtLlambda->hasFocus()) {
      SetText(TxtLlambda, Shown(x.Llambda, kShownCameraConstantDecimals));
    }
    if (x.QCalibrationConstant > 0) {
      SetText(TxtQCalibrationConstant, Q(FormatNumber(x.QCalibrationConstant, "###0.000000")));
      SetText(TxtKCalibrationConstant, Q(FormatNumber(x.QCalibrationConstant / 6.28318530717958, "###0.000000")));
    } else {
      SetText(TxtQCalibrationConstant, QString());
      SetText(TxtKCalibrationConstant, QString());
    }
  });
  if (ControlEventsEnabled && ChartInUseFlag && CalibrationComplete() && CalcQHook) CalcQHook();
  if (ControlEventsEnabled && CalibrationComplete() && ImageFilesHooks.RefreshMarkerRSpace)
    ImageFilesHooks.RefreshMarkerRSpace();
}

void frmSampleInfo::DataSignChanged(bool positive) {
  try {
    // Selecting what the record already holds (a refresh) changes nothing.
    if (CurrentPictureInfo.UseInvertedData != positive) ProjectChanged = true;
    CurrentPictureInfo.UseInvertedData = positive;
    if (!ControlEventsEnabled) return;
    PictureModified = true;
    if (fSAED)
      if (QAction* a = MenuItem(fSAED, "mnuProcessInvert")) a->setChecked(!positive);
    if (ImageFilesHooks.InvertData) ImageFilesHooks.InvertData();
  } catch (const std::exception& e) {
    ShowError(positive ? "OptPositive_Click" : "OptNegative_Click", ": ", e);
  }
}

namespace {

// What leaving the window applies. The end of an opening leaves it too (`unitChosen`): the
// opening has given the chart its unit just before (a project's own, where its calibration
// draws it), which the leave keeps.
void LeaveSampleInfo(bool unitChosen) {
  try {
    if (!unitChosen) XUnitFollowsCalibration();
    if (CalibrationComplete() && ImageFilesHooks.RefreshMarkerRSpace) ImageFilesHooks.RefreshMarkerRSpace();
    if (ChartInUseFlag) {
      if (CalibrationComplete() && CalcQHook) CalcQHook();
      FillTomb();
      ShowTomb();
    }
    if (!CurrentPictureInfo.BmpVersionReadyFlag || !fSAED) return;
    fSAED->ReturnFromSampleInfo();
  } catch (const std::exception& e) {
    ShowError("LeavefInfo", ": ", e);
  }
}

}  // namespace

void frmSampleInfo::LeavefInfo(int16_t& cancel) {
  cancel = 0;
  LeaveSampleInfo(false);
}

void frmSampleInfo::CmdOKSample_Click() {
  // The window stays while a shown number is wrong: the first one is reported.
  for (QLineEdit* box : NumberBoxes(this))
    if (box->isVisible() && box->isEnabled() && !box->isReadOnly() && ReportFault(this, box)) return;
  int16_t cancel = 0;
  HideWindow();
  LeavefInfo(cancel);
}

}  // namespace qv
