#include "pattern/FrmSAED.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/AppWindows.h"
#include "app/DataFolders.h"
#include "app/QtClassicStyle.h"
#include "app/QtLayout.h"
#include "app/QtWindowList.h"
#include "app/QtPassInputGate.h"
#include "app/QtWheelFocus.h"
#include "app/QtShell.h"
#include "app/QtWindowFront.h"
#include "app/frmMainMD.h"
#include "common/QuietEvents.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/ImageFilesCommon.h"
#include "imagefiles/PatternOpening.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include "pattern/CentreEllipse.h"
#include "pattern/CompositeMask.h"
#include "pattern/GreyHistogram.h"
#include "pattern/PatternMouse.h"
#include "pattern/PatternOpeningView.h"
#include "pattern/PatternRendering.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindows.h"
#include "pattern/PositiveNumber.h"
#include "pattern/QtPatternMouse.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/QtPatternTools.h"
#include "pattern/SampleInfo.h"
#include "pattern/frmCursor.h"
#include "pattern/frmHistogram.h"
#include "platform/Platform.h"
#include "radial/DistributionRoad.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/ShellServices.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;

FrmSAED* Window() { return TheInstance<FrmSAED>(); }

QString Num(double x) { return Q(NumText(x)); }

// A length of the panel's classic pixel layout on this screen.
int Px(int classicPixels) { return LayoutPixels(classicPixels); }

void Menu(QWidget* w, const char* name, bool enabled) {
  if (QAction* a = MenuItem(w, name)) a->setEnabled(enabled);
}
void Check(QWidget* w, const char* name, bool checked) {
  if (QAction* a = MenuItem(w, name)) a->setChecked(checked);
}

QGroupBox* Frame(QWidget* parent, const char* name, const QString& caption) {
  auto* f = new QGroupBox(caption, parent);
  f->setObjectName(name);
  return f;
}
QLineEdit* TextBox(QWidget* parent, const char* name) {
  auto* t = new QLineEdit(parent);
  t->setObjectName(name);
  return t;
}
QScrollBar* Bar(QWidget* parent, const char* name, Qt::Orientation o) {
  auto* s = new QScrollBar(o, parent);
  s->setObjectName(name);
  return s;
}
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}
QLabel* Label(QWidget* parent, const char* name, const QString& caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  return l;
}

// Runs a change handler under the re-entry guard; a failure is reported with its name and
// the guard is set back.
template <class F>
void Guarded(const char* message, F&& body) {
  if (!ControlEventsEnabled) return;
  ControlEventsEnabled = false;
  try {
    body();
  } catch (const std::exception& e) {
    MsgBox(std::string(message) + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e));
  }
  ControlEventsEnabled = true;
}

}  // namespace

FrmSAED::FrmSAED() {
  setObjectName("FrmSAED");
  SetLaysOutToSize();
  setWindowTitle("SAED");
  setAutoFillBackground(true);
  Picture1 = new QtPatternPicture(this);
  BuildMenus();
  BuildPanel();
  BuildHintsFrame();
  InstallHooks();
  Picture1->SetOverlay(QtPatternPicture::kEllipseRank, [this](QPainter& p) { DrawReferenceEllipse(p); });
  Picture1->SetOverlay(200, [](QPainter& p) {
    if (OverlayKikuchiFlag && SAEDHooks.OverlayKikuchiLines) SAEDHooks.OverlayKikuchiLines(p);
  });
  Picture1->SetOverlay(400, [](QPainter& p) {
    if (OverlayMaskFlag && SAEDHooks.ShowMask) SAEDHooks.ShowMask(p);
  });
  InstallPatternTools(this);
  InstallPatternCentreTools(this);
  Form_Load();
}

FrmSAED::~FrmSAED() = default;

// ---------------------------------------------------------------- building

void FrmSAED::BuildMenus() {
  QMenu* file = AddMenu(menus_, "mnuFile", "&File");
  ConnectCommand(AddItem(file, "mnuFileOpen", "Reset Project and &Load a new picture"), this,
                 [this] { LoadCommand(false, false, false); });
  ConnectCommand(AddItem(file, "mnuFileLoadInto", "&Keep present Project and Load a new picture into it"), this,
                 [this] { LoadCommand(false, true, false); });
  ConnectCommand(AddItem(file, "mnuFileOpenWorking", "Load a new Project together with its picture(s)"), this,
                 [this] { LoadCommand(true, false, false); });
  ConnectCommand(AddItem(file, "mnuFileSpeedLoad", "Speed-Load a new Project without its picture(s)"), this,
                 [this] { LoadCommand(true, false, true); });
  ConnectCommand(AddItem(file, "mnuFileSaveWorking", "Save Project"), this, [this] { mnuFileSaveWorking_Click(); });
  file->addSeparator();
  AddItem(file, "mnuFileSaveMask", "Save Mask");
  AddItem(file, "mnuFileLoadMask", "Load Mask");
  file->addSeparator();
  AddItem(file, "mnuFileKeepCenter", "Keep present center and eccentricity during next Load", {}, true);
  AddItem(file, "mnuFileSaveSelection", "&Save Rectangular Selection as ...");
  AddItem(file, "mnuFileCrop", "&Crop Pattern To Rectangular Selection");
  file->addSeparator();
  AddItem(file, "mnuFileSample", "Edit Sample &Information")->setEnabled(false);
  ConnectCommand(AddItem(file, "mnuFileCreateDataStructure",
                         "Create Default Data Structure (as if the program were used the first time)"),
                 this, [] { CreateDataDirectories(); });
  file->addSeparator();
  AddItem(file, "mnuPreview", "Print Preview");
  AddItem(file, "mnuFilePrint", "Print");
  file->addSeparator();
  ConnectCommand(AddItem(file, "mnuFileExit", "&Exit"), this, [] {
    int16_t cancel = 0;
    FinishAll(cancel);
  });

  QMenu* edit = AddMenu(menus_, "mnuEdit", "&Edit");
  AddItem(edit, "mnuEditSelectRectangle", "&Select Rectangular Part of Pattern", {}, true);
  AddItem(edit, "mnuEditSelectCircle", "Select a Circular part of the Pattern with manually selected radius", {}, true);
  AddItem(edit, "mnuEditSelectCircleFix", "Select a Circular part of the Pattern with fixed radius", {}, true);
  edit->addSeparator();
  ConnectCommand(
      AddItem(edit, "mnuEditHistogram", "Edit &Gray Level Histogram of Viewed Image (processed data NOT affected)"),
      this, [this] { mnuEditHistogram_Click(); });
  ConnectCommand(AddItem(edit, "mnuEditSampleInfo", "Edit Sample &Information"), this, [] { SampleS(); });

  QMenu* show = AddMenu(menus_, "mnuShow", "Show");
  ConnectCommand(AddItem(show, "mnuShowOriginal", "Original Pattern"), this, [this] { ShowRendering(false); });
  ConnectCommand(AddItem(show, "mnuShowCorrected", "Corrected Pattern"), this, [this] { ShowRendering(true); });
  QMenu* process = AddMenu(menus_, "mnuProcess", "&Process");
  // While the cursor runs the integrations refuse, as its button and the other centre
  // controls do: an integration would end the cursor's mode and leave its picture box off.
  ConnectCommand(AddItem(process, "mnuProcessRadial", "Calculate &Distribution"), this, [] {
    if (!RefusedWhileCursorActive()) CalculateDistributionCommand();
  });
  ConnectCommand(AddItem(process, "mnuProcessDirstibutionWithoutCenter",
                         "Calculate Distribution without Refinement of Center (DANGEROUS)"),
                 this, [] {
                   if (!RefusedWhileCursorActive()) CalculateDistributionWithoutRefinement();
                 });
  AddMenu(menus_, "mnuStructure", "&Structure");
  QMenu* overlay = AddMenu(menus_, "mnuOverlay", "&Overlay");
  ConnectCommand(AddItem(overlay, "mnuOverlayReferenceCircle", "Reference Circle (Ellipse)", {}, true), this,
                 [this](bool on) {
                   OverlayReferenceCircleFlag = on;
                   ReDrawSAED();
                 });
  AddItem(overlay, "mnuOverlayMask", "Mask", {}, true);
  ConnectCommand(AddItem(overlay, "mnuOverlayShiftReferenceCircle", "Controls for shift of Reference Circle", {}, true),
                 this, [this](bool on) {
                   OverlayShiftOfReferenceCircleFlag = on;
                   ReDrawSAED();
                 });
  // Two top-level entries that are commands themselves.
  QAction* pdf = menus_->addAction("XRD Database (Pdf2)");
  pdf->setObjectName("mnuShowPdf");
  ConnectCommand(pdf, this, [] {
    try {
      CallHook(SAEDHooks.ShowPdf);
    } catch (const std::exception& e) {
      MsgBox(ErrorMessageText("mnuShowPdf_Click", ": ", ErrNumber(e), ErrDescription(e), false));
    }
  });
  QAction* options = menus_->addAction("&Options");
  options->setObjectName("mnuOptions");
  ConnectCommand(options, this, [] {
    Bind(fOptions);
    fOptions->ShowWindow();
    fOptions->BringToFront();
  });

  QMenu* window = AddMenu(menus_, "mnuWindow", "&Window");
  KeepWindowList(window);
  ConnectCommand(AddItem(window, "mnuWindowNewWindow", "&New Document"), this, [] { NewDocumentCommand(); });

  QMenu* help = AddMenu(menus_, "mnuHelp", "&Help");
  ConnectCommand(AddItem(help, "mnuHelpHint", "Give Hints What to Do Next", {}, true), this,
                 [this] { mnuHelpHint_Click(); });
  ConnectCommand(AddItem(help, "mnuHelpAbout", "&About"), this, [] { ShowAbout(); });
}

void FrmSAED::BuildPanel() {
  FrPic = Frame(this, "FrPic", "          Picture");
  FrPic->setAutoFillBackground(true);  // standing over the picture in a narrow window
  FrRad = Frame(FrPic, "FrRad", "      R [pixels]");
  Rad = TextBox(FrRad, "Rad");
  VScrollRad = Bar(FrRad, "VScrollRad", Qt::Vertical);
  FrPosX = Frame(FrPic, "FrPosX", "    Centr_Xpixels");
  PicPosX = TextBox(FrPosX, "PicPosX");
  VScrollPosX = Bar(FrPosX, "VScrollPosX", Qt::Vertical);
  CmdFixCenter = Button(FrPosX, "CmdFixCenter", "Fix center here");
  FrPosY = Frame(FrPic, "FrPosY", "    Centr_Ypixels");
  PicPosY = TextBox(FrPosY, "PicPosY");
  VScrollPosY = Bar(FrPosY, "VScrollPosY", Qt::Vertical);
  CmdBackToLAstCenter = Button(FrPosY, "CmdBackToLAstCenter", "Back to last Center");
  FrMag = Frame(FrPic, "FrMag", "   Magnification");
  PicMag = TextBox(FrMag, "PicMag");
  VScrollMag = Bar(FrMag, "VScrollMag", Qt::Vertical);
  CmdDefaultMag = Button(FrMag, "CmdDefaultMag", "Default Magn.");
  FrEllipse = Frame(FrPic, "FrEllipse", "Elliptical distort.");
  CmdRestoreCircle = Button(FrEllipse, "CmdRestoreCircle", "Restore Circle");
  HScrollExcentricity = Bar(FrEllipse, "HScrollExcentricity", Qt::Horizontal);
  Label3 = Label(FrEllipse, "Label3", "Eccentricity");
  TextExc = TextBox(FrEllipse, "TextExc");
  TextExc->setEnabled(false);
  Label4 = Label(FrEllipse, "Label4", "Orientation");
  HScrollalfa0 = Bar(FrEllipse, "HScrollalfa0", Qt::Horizontal);
  TextEps = TextBox(FrEllipse, "TextEps");
  TextEps->setEnabled(false);
  CmdCalcDistr = Button(FrPic, "CmdCalcDistr", "Calculate distribution");
  connect(CmdCalcDistr, &QPushButton::clicked, this, [] { CalculateDistributionButton(); });

  FrmRefCircle = Frame(this, "FrmRefCircle", "Reference Circle (Ellipsis)");
  PlaceTwips(FrmRefCircle, 0, 0, 2640, 1815);  // wide enough for its check box's caption
  ChkFixRefCircle = new QCheckBox("Fix Reference Circle to Picture", FrmRefCircle);
  ChkFixRefCircle->setObjectName("ChkFixRefCircle");
  PlaceTwips(ChkFixRefCircle, 60, 240, 2520, 255);
  HScrollCXA = Bar(FrmRefCircle, "HScrollCXA", Qt::Horizontal);
  PlaceTwips(HScrollCXA, 60, 1500, 2100, 225);
  VScrollCYA = Bar(FrmRefCircle, "VScrollCYA", Qt::Vertical);
  PlaceTwips(VScrollCYA, 2220, 540, 225, 1200);
  Label6 = Label(FrmRefCircle, "Label6", "Center @ Screen");
  PlaceTwips(Label6, 60, 600, 1500, 255);
  lblRefCentrX = Label(FrmRefCircle, "lblRefCentrX", "");
  PlaceTwips(lblRefCentrX, 60, 960, 900, 255);
  LblRefCentrY = Label(FrmRefCircle, "LblRefCentrY", "");
  PlaceTwips(LblRefCentrY, 1080, 960, 900, 255);
  connect(ChkFixRefCircle, &QCheckBox::toggled, this, [](bool on) { FixRefCircleFlag = on; });
  FrmRefCircle->installEventFilter(this);
  // Opaque over the picture: its caption, check box and labels readable on a dark pattern.
  FrmRefCircle->setAutoFillBackground(true);

  // Zoom and pan.
  connect(CmdDefaultMag, &QPushButton::clicked, this, [this] { CmdDefaultMag_Click(); });
  connect(PicMag, &QLineEdit::textChanged, this, [this] { PicMag_Change(); });
  connect(VScrollMag, &QScrollBar::valueChanged, this, [this] { VScrollMag_Change(); });
  connect(PicPosX, &QLineEdit::textChanged, this, [this] { PicPos_Change(true); });
  connect(PicPosY, &QLineEdit::textChanged, this, [this] { PicPos_Change(false); });
  connect(VScrollPosX, &QScrollBar::valueChanged, this, [this] { VScrollPos_Change(true); });
  connect(VScrollPosY, &QScrollBar::valueChanged, this, [this] { VScrollPos_Change(false); });

  // The controls whose focus runs GotFocusAction.
  for (QWidget* w : std::initializer_list<QWidget*>{CmdRestoreCircle, HScrollalfa0, HScrollExcentricity, PicMag,
                                                    PicPosX, PicPosY, Picture1, Rad, TextExc, TextEps, VScrollMag,
                                                    VScrollPosX, VScrollPosY, VScrollRad})
    w->installEventFilter(this);
}

void FrmSAED::BuildHintsFrame() {
  FrmWarn = new QFrame(this);
  FrmWarn->setObjectName("FrmWarn");
  FrmWarn->setFrameShape(QFrame::Box);
  FrmWarn->setAutoFillBackground(true);
  // The hints frame lies wholly in the window, its text inside its border.
  PlaceTwips(FrmWarn, 120, 2520, 4500, 2730);
  FrmWarn->setCursor(Qt::SizeAllCursor);
  Label1 = Label(FrmWarn, "Label1", "Load a SAED pattern for processing");
  PlaceTwips(Label1, 120, 120, 4305, 2175);
  Label1->setFrameShape(QFrame::Box);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  Label1->setCursor(Qt::SizeAllCursor);
  CmdHide = Button(FrmWarn, "CmdHide", "Hide Hints");
  PlaceTwips(CmdHide, 120, 2400, 1215, 255);
  Check1 = new QCheckBox(FrmWarn);
  Check1->setObjectName("Check1");
  PlaceTwips(Check1, 1560, 2400, 255, 255);
  Label2 = Label(FrmWarn, "Label2", "Don't show hints next time");
  PlaceTwips(Label2, 1920, 2400, 2295, 255);
  for (QWidget* w : std::initializer_list<QWidget*>{FrmWarn, Label1, CmdHide, Check1, Label2})
    w->setToolTip("Frame can be slowly dragged by the Mouse");
  FrmWarn->installEventFilter(this);
  Label1->installEventFilter(this);
  connect(CmdHide, &QPushButton::clicked, this, [this] { CmdHide_Click(); });
  FrmWarn->hide();
  FrmWarn->setEnabled(false);
}

void FrmSAED::InstallHooks() {
  auto& h = ImageFilesHooks;
  h.SetForm = [] { Window()->SetForm(); };
  h.UpdateSAEDFromFileForInputValue = [] { Window()->UpdateSAEDFromFileForInputValue(); };
  h.OpenFinishNew = [](bool& done) { Window()->OpenFinishNew(done); };
  h.DisableSAED = [] { Window()->DisableSAED(); };
  h.EnableSAED = [] { Window()->EnableSAED(); };
  h.ReDrawSAED = [] { Window()->ReDrawSAED(); };
  h.FocusSAED = [] {
    Window()->BringToFront();
    Window()->activateWindow();
  };
  h.LoadPicTmp = [](const std::string& file, int, int) { Window()->Picture1->LoadRendering(file); };
  h.WorkingCopyRendered = [](const uint8_t* bytes, size_t size) { Window()->Picture1->PrepareRendering(bytes, size); };
  h.WorkingCopyWritten = [](const std::string& file, const uint8_t* bytes, size_t size) {
    Window()->Picture1->OfferRendering(file, bytes, size);
  };
  h.EnableFileOpenMenu = [] { Menu(Window(), "mnuFileOpen", true); };
  h.HideHintFrames = [] { Window()->HideHints(); };
  h.ShowPicture1 = [] { Window()->Picture1->show(); };
  h.ResetSAEDMenusToEmptyProject = [] { ResetSAEDMenusToEmptyProject(); };
  h.KeepPatternWindow = [] { return Window()->KeepShownState(); };
  h.RefreshSAEDMenus = [] { Window()->RefreshSAEDMenus(); };
  h.SetPatternCaption = [] {
    if (fSAED)
      fSAED->setWindowTitle(Q("SAED " + ProgramTitle + "      Diffraction Pattern: " + PatternTitle +
                              "        Project: " + CurrentPictureInfo.EnvironmentFile.Name));
  };
  h.ResetProject = [] { ResetProject(); };
  PatternRenderingHooks.HideHints = [] { Window()->HideHints(); };
  HistogramHooks.SaveBmpForCorrected = [] { Window()->SaveBmpForCorrected(); };
  HistogramHooks.ReDrawSAED = [] { Window()->ReDrawSAED(); };
}

void FrmSAED::SetWindowSizePx(int width, int height) {
  // Never larger than the workspace shows; a window lower than its control panel scrolls
  // the panel (see PanelKeeper), with a bar beside it: the window is wider by that bar where
  // the workspace has the room, so that the bar covers neither the panel nor the panel the
  // picture.
  if (QMdiSubWindow* sub = SubWindow()) {
    if (QLayout* l = sub->layout()) l->activate();
    sub->move(0, 0);
    const int border = sub->height() - this->height();
    panelBar_ = height - border < Px(620) ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    sub->resize(width + panelBar_, height);
    FitInWorkspace();
  } else {
    // On its own, without a workspace to fit, the window holds its whole panel.
    resize(width, std::max(height, Px(620)));
  }
}

// ---------------------------------------------------------------- life cycle

void FrmSAED::Form_Load() {
  try {
    Picture1->setEnabled(false);
    FrEllipse->hide();
    ControlEventsEnabled = false;
    ErrorOccurred = false;
    PatternWindowLoadValues();
    Menu(this, "mnuEditSelectRectangle", false);

    HScrollExcentricity->setRange(0, 800);
    HScrollExcentricity->setPageStep(40);
    HScrollExcentricity->setSingleStep(2);
    HScrollalfa0->setRange(0, 3600);
    CallHook(SAEDHooks.InitEllipsis);

    setWindowTitle(Q("SAED " + ProgramTitle));
    for (const char* m : {"mnuProcessRadial", "mnuProcessDirstibutionWithoutCenter", "mnuProcessInvert", "mnuProcessSchematic", "mnuCorrelationStop",
                          "mnuCorrelationStart", "mnuFileSaveWorking", "mnuFileSaveSelection", "mnuFileCrop"})
      Menu(this, m, false);
    for (QWidget* w : std::initializer_list<QWidget*>{PicPosX, PicPosY, PicMag, Rad, VScrollMag, VScrollPosX,
                                                      VScrollPosY, VScrollRad})
      w->setEnabled(false);
    SetForm();
    if (HintActiveFlag) {
      Label1->setText("Load a SAED pattern for processing");
      FrmWarn->show();
      FrmWarn->setEnabled(true);
    } else {
      HideHints();
    }
    FrmRefCircle->setEnabled(OverlayShiftOfReferenceCircleFlag);
    FrmRefCircle->setVisible(OverlayShiftOfReferenceCircleFlag);
    Check(this, "mnuOverlayShiftReferenceCircle", OverlayShiftOfReferenceCircleFlag);
    ChkFixRefCircle->setChecked(FixRefCircleFlag);
    RefreshSAEDMenus();
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("Form_Load (fSAED)", ": ", ErrNumber(e), ErrDescription(e), false));
  }
  ControlEventsEnabled = true;
}

namespace {

// Keeps the control panel reachable in a window smaller than its layout. Narrowed, the
// panel stands at the window's right edge, over the picture, instead of beyond it; lower
// than the panel, or narrower, the panel scrolls with the bars at its side and foot.
class PanelKeeper final : public QObject {
 public:
  PanelKeeper(QWidget* window, QWidget* panel)
      : QObject(window),
        window_(window),
        panel_(panel),
        down_(new QScrollBar(Qt::Vertical, window)),
        across_(new QScrollBar(Qt::Horizontal, window)) {
    down_->setObjectName("VScrollPanel");
    across_->setObjectName("HScrollPanel");
    for (QScrollBar* bar : {down_, across_}) {
      WheelMovesView(bar);
      bar->hide();
      QObject::connect(bar, &QScrollBar::valueChanged, this, [this] { Place(); });
    }
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Resize) Place();
    return QObject::eventFilter(watched, event);
  }
  void Place() {
    const int left = panel_->property("qvPanelLeft").toInt();
    const int W = window_->width(), H = window_->height();
    const int bar = window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Which bars the panel needs: one takes room that may call for the other.
    bool down = panel_->height() > H, across = panel_->width() + (down ? bar : 0) > W;
    down = panel_->height() > H - (across ? bar : 0);
    across = panel_->width() + (down ? bar : 0) > W;
    const int roomW = std::max(0, W - (down ? bar : 0)), roomH = std::max(0, H - (across ? bar : 0));
    const int x = std::max(0, std::min(left, roomW - panel_->width()));
    Fit(down_, down, panel_->height() - roomH, roomH);
    Fit(across_, across, panel_->width() - roomW, roomW);
    panel_->move(x - across_->value(), -down_->value());
    panel_->raise();
    if (down) {
      down_->setGeometry(std::min(x + panel_->width(), roomW), 0, bar, roomH);
      down_->raise();
    }
    if (across) {
      across_->setGeometry(x, roomH, std::min(panel_->width(), roomW - x), bar);
      across_->raise();
    }
  }

 private:
  static void Fit(QScrollBar* bar, bool shown, int hidden, int page) {
    const QSignalBlocker quiet(bar);
    bar->setRange(0, shown ? std::max(0, hidden) : 0);
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(20);
    bar->setVisible(shown);
  }
  QWidget* window_;
  QWidget* panel_;
  QScrollBar* down_;
  QScrollBar* across_;
};

}  // namespace

void FrmSAED::PlacePanel() {
  if (auto* keeper = static_cast<PanelKeeper*>(property("qvPanelKeeper").value<QObject*>())) keeper->Place();
}

// A frame's scroll bar starts below the frame's title, whose letters it would otherwise
// cover where the title begins beside it (its leading blanks are narrower in some fonts).
static void KeepBelowTitle(QGroupBox* frame, QWidget* bar) {
  const QRect title = FrameTitleRect(frame);
  const QRect g = bar->geometry();
  if (g.top() > title.bottom()) return;
  bar->setGeometry(g.x(), title.bottom() + 1, g.width(), std::max(3 * g.width(), g.bottom() - title.bottom()));
}

void FrmSAED::SetForm() {
  try {
    TwipsPerPixelX = kTwipsPerLayoutPixel;
    const QSize frame = MainFrameInnerSize();
    const int mainWidth = frame.width(), mainHeight = frame.height();
    // Without a real screen (the offscreen platform) there is no resolution to judge.
    QSize screen(1024, 768);
    if (SAEDScreenSize)
      screen = SAEDScreenSize();
    else if (QGuiApplication::platformName() != "offscreen")
      if (const QScreen* s = QGuiApplication::primaryScreen()) screen = s->size();
    const SAEDLayout l = ComputeSAEDLayout(mainWidth, mainHeight, screen.width(), screen.height(), LayoutScale());
    SetWindowSizePx(l.WindowWidth, l.WindowHeight);
    Picture1->setGeometry(0, 0, l.PictureWidth, l.PictureHeight);
    DisplayWidthPx = l.PictureWidth;
    DisplayHeightPx = l.PictureHeight;
    if (l.LowResolution)
      MsgBox("Unexpectedly low resolution: Width= " + std::to_string(screen.width()) + " pixels  Height= " +
             std::to_string(screen.height()) + " pixels");
    FrmRefCircle->move(0, 0);

    FrPic->setGeometry(l.PanelLeft, 0, Px(105), Px(620));
    FrPic->setProperty("qvPanelLeft", l.PanelLeft);
    auto* keeper = static_cast<PanelKeeper*>(property("qvPanelKeeper").value<QObject*>());
    if (!keeper) {
      keeper = new PanelKeeper(this, FrPic);
      installEventFilter(keeper);
      setProperty("qvPanelKeeper", QVariant::fromValue<QObject*>(keeper));
    }
    keeper->Place();
    PlaceLayoutPixels(FrRad, 4, 15, 97, 74);
    PlaceLayoutPixels(Rad, 25, 25, 65, 25);
    PlaceLayoutPixels(VScrollRad, 4, 10, 14, 62);
    PlaceLayoutPixels(FrPosX, 4, 93, 97, 94);
    PlaceLayoutPixels(PicPosX, 25, 25, 65, 25);
    PlaceLayoutPixels(VScrollPosX, 4, 10, 14, 82);
    PlaceLayoutPixels(CmdFixCenter, 21, 54, 73, 33);
    PlaceLayoutPixels(FrPosY, 4, 189, 97, 94);
    PlaceLayoutPixels(PicPosY, 25, 25, 65, 25);
    PlaceLayoutPixels(VScrollPosY, 4, 10, 14, 82);
    PlaceLayoutPixels(CmdBackToLAstCenter, 21, 55, 73, 33);
    PlaceLayoutPixels(FrMag, 4, 285, 97, 94);
    PlaceLayoutPixels(PicMag, 25, 20, 65, 25);
    PlaceLayoutPixels(VScrollMag, 4, 10, 14, 82);
    PlaceLayoutPixels(CmdDefaultMag, 21, 55, 73, 33);
    for (auto [frame, bar] : {std::pair{FrRad, VScrollRad}, {FrPosX, VScrollPosX}, {FrPosY, VScrollPosY},
                              {FrMag, VScrollMag}})
      KeepBelowTitle(frame, bar);
    PlaceLayoutPixels(FrEllipse, 4, 380, 97, 165);
    FrEllipse->show();
    // The ellipse controls keep inside their frame (97 wide) and the labels above their
    // boxes.
    PlaceLayoutPixels(CmdRestoreCircle, 2, 20, 94, 20);
    PlaceLayoutPixels(HScrollExcentricity, 2, 43, 94, 14);
    PlaceLayoutPixels(Label3, 20, 58, 70, 17);
    PlaceLayoutPixels(TextExc, 20, 75, 65, 20);
    PlaceLayoutPixels(Label4, 20, 120, 70, 15);
    PlaceLayoutPixels(HScrollalfa0, 4, 105, 92, 14);
    PlaceLayoutPixels(TextEps, 20, 135, 65, 20);
    PlaceLayoutPixels(CmdCalcDistr, 5, 550, 97, 25);
    FrPic->raise();
    FrmWarn->raise();
  } catch (const std::exception& e) {
    MsgBox("Error in SetForm (SAED).  Error# = " + std::to_string(ErrNumber(e)) + "  " + ErrDescription(e) +
           InformDeveloperText);
  }
}

void FrmSAED::UpdateSAEDFromFileForInputValue() {
  try {
    auto& info = CurrentPictureInfo;
    setWindowTitle(Q("SAED " + ProgramTitle + "      Diffraction Pattern: " + PatternTitle +
                     "        Project: " + info.EnvironmentFile.Name));
    const PictureFit fit = FitPictureToBox(DisplayWidthPx, DisplayHeightPx, info.Size[0], info.Size[1],
                                           TwipsPerPixelX);
    const int shrink = static_cast<int>(std::lround(fit.ShrinkTwips / TwipsPerPixelX));
    QWidget* outer = SubWindow() ? static_cast<QWidget*>(SubWindow()) : this;
    if (fit.HeightLimits) {
      // The panel's place beside the picture moves with the picture's edge.
      const QVariant beside = FrPic->property("qvPanelLeft");
      const int panelLeft = (beside.isValid() ? beside.toInt() : FrPic->x()) - shrink;
      FrPic->setProperty("qvPanelLeft", panelLeft);
      SetWindowSizePx(outer->width() - panelBar_ - shrink, outer->height());
    } else {
      SetWindowSizePx(outer->width() - panelBar_, outer->height() - shrink);
    }
    PlacePanel();
    Picture1->setGeometry(0, 0, fit.NewWidthPx, fit.NewHeightPx);
    ApplyPictureFit(fit);
    UpperChannel = static_cast<int16_t>(Rdim - 1);
    InitSAEDControls();
    CallHook(SAEDHooks.InitEllipsis);
    if (!SpeedLoadMode) ReDrawSAED();
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("UpdateSAEDFromFileForInputValue", ": ", ErrNumber(e), ErrDescription(e), false));
  }
  ControlEventsEnabled = true;
}

void FrmSAED::InitSAEDControls() {
  try {
    MoveManualLabelFlag = false;
    Picture1->setEnabled(false);
    ControlEventsEnabled = false;
    const SAEDControlValues c = InitialControlValues();
    VScrollCYA->setRange(c.CYAMin, c.CYAMax);
    HScrollCXA->setRange(c.CXAMin, c.CXAMax);
    for (QScrollBar* s : {VScrollCYA, HScrollCXA}) {
      s->setPageStep(15);
      s->setSingleStep(1);
      s->setValue(0);
    }
    // The centre to a tenth of a pixel, as the bars show it when moved.
    lblRefCentrX->setText(Q(FormatNumber(DisplayCentreX, "####0.0")));
    LblRefCentrY->setText(Q(FormatNumber(DisplayCentreY, "####0.0")));

    VScrollMag->setRange(c.MagMin, c.MagMax);
    VScrollMag->setValue(c.MagValue);
    VScrollMag->setSingleStep(c.MagSmall);
    VScrollMag->setPageStep(c.MagLarge);
    PicMag->setText(Num(c.MagText));

    VScrollPosX->setRange(c.PosXMin, c.PosXMax);
    VScrollPosX->setValue(c.PosXValue);
    VScrollPosX->setSingleStep(c.PosXSmall);
    VScrollPosX->setPageStep(c.PosXLarge);
    PicPosX->setText(Num(c.PosXText));
    VScrollPosY->setRange(c.PosYMin, c.PosYMax);
    VScrollPosY->setValue(c.PosYValue);
    VScrollPosY->setSingleStep(c.PosYSmall);
    VScrollPosY->setPageStep(c.PosYLarge);
    PicPosY->setText(Num(c.PosYText));

    VScrollRad->setRange(c.RadMin, c.RadMax);
    VScrollRad->setValue(c.RadValue);
    VScrollRad->setSingleStep(c.RadSmall);
    VScrollRad->setPageStep(c.RadLarge);
    Rad->setText(Num(c.RadText));

    for (QWidget* w : std::initializer_list<QWidget*>{Rad, PicPosX, PicPosY, PicMag, VScrollPosX, VScrollPosY,
                                                      VScrollMag, VScrollRad})
      w->setEnabled(true);
    IndexLabelCount = 0;
  } catch (const std::exception& e) {
    MsgBox("Error in InitSAEDControls. Error# = " + std::to_string(ErrNumber(e)) + "  " + ErrDescription(e) +
           InformDeveloperText);
  }
  ControlEventsEnabled = true;
}

void FrmSAED::RefreshSAEDControls() {
  const int S = ScrollStepsPerPixel;
  auto step = [](const char* what, auto&& body) {
    try {
      body();
    } catch (const std::exception& e) {
      (void)what;
      MsgBox(ErrorMessageText("RefreshSAEDControls", ": ", ErrNumber(e), ErrDescription(e), false));
    }
  };
  ControlEventsEnabled = false;
  step("centre", [&] {
    VScrollPosX->setValue(static_cast<int>(Int(CentreX * S)));
    PicPosX->setText(Num(CentreBoxValue(CentreX)));
    VScrollPosY->setValue(static_cast<int>(Int(CentreY * S)));
    PicPosY->setText(Num(CentreBoxValue(CentreY)));
  });
  const auto& info = CurrentPictureInfo;
  step("eccentricity", [&] {
    HScrollExcentricity->setValue(CInt(info.NumEcc * 1000));
    TextExc->setText(Q(FormatNumber(info.NumEcc, "####0.000")));
  });
  step("orientation", [&] {
    double a = info.EllipseAlpha * 1800 / kPi;
    if (a < 0) a += 3600;
    HScrollalfa0->setValue(CInt(a));
    TextEps->setText(Num(Int(info.EllipseAlpha * 1800 / kPi) / 10));
  });
  ControlEventsEnabled = true;
}

void FrmSAED::ShowViewCentre(bool moved) {
  {
    const QuietEvents quiet;
    const int S = ScrollStepsPerPixel;
    VScrollPosX->setValue(static_cast<int>(Int(CentreX * S)));
    PicPosX->setText(Num(CentreBoxValue(CentreX)));
    VScrollPosY->setValue(static_cast<int>(Int(CentreY * S)));
    PicPosY->setText(Num(CentreBoxValue(CentreY)));
    ShowFixedCircleControls();
  }
  if (!moved) return;
  ReDrawSAED();
  const QuietEvents quiet;
  Relabel();
}

void FrmSAED::OpenFinishNew(bool& loadFinished) {
  try {
    if (loadFinished) {
      Plat().SetStatusText(StatusPanel::Status, "Status");
      if (SpeedLoadMode) {
        ErrorOccurred = false;
        ChartActive = true;
        CurrentPictureInfo.BmpVersionReadyFlag = false;
        DisableSAED();
      } else if (LoadIntoMode) {
        // The curves of the picture that went belong to it, whether the distribution window
        // stays in use for what the project keeps (compare memories, markers, a merged
        // distribution) or not.
        ChartInUseFlag = NCompareMemories != 0 || NMarkers != 0 || MergedExistFlag;
        NoCurveBelongsToCurrentPicture();
        CallHook(ShellServices.ForgetWorkOfPictureBefore);
        // With nothing to show, the project holds no distribution until the new picture is
        // integrated, as a project that never held one.
        if (!ChartInUseFlag) {
          Gross.Erase();
          GrossSigma.Erase();
          GrossNPoints.Erase();
        }
        CallHook(SAEDHooks.NoCurveBelongsToCurrentPicture);
        CallHook(ImageFilesHooks.RefreshShowCheckBoxes);
      }
      // A project opens with the view on the centre its distributions were integrated about
      // (an older project may keep a view centre beside it).
      const PictureInfo& info = CurrentPictureInfo;
      if (!SpeedLoadMode && info.BmpVersionReadyFlag && info.EnvironmentFileFlag && info.IntegrationCentreX != 0 &&
          info.IntegrationCentreY != 0)
        PlaceViewOnIntegrationCentre();
      if (SAEDHooks.PressSampleInfoOK) {
        SAEDHooks.PressSampleInfoOK();
      } else if (CurrentPictureInfo.BmpVersionReadyFlag) {
        // The sample-information window's leave handling, as far as it concerns this window.
        ReturnFromSampleInfo();
      }
    }
    if (ErrorOccurred) {
      Plat().SetStatusText(StatusPanel::Status, "Last Load aborted ...");
      ErrorOccurred = false;
      ShowWindow();
      EnableSAED();
      BringToFront();
    }
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("OpenFinishNew", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

void FrmSAED::GotFocusAction() {
  try {
    ChartActive = false;
    Check(this, "mnuHelpHint", HintActiveFlag);
    Check1->setChecked(!HintActiveFlag);
    FrmWarn->setVisible(HintActiveFlag);
    FrmWarn->setEnabled(HintActiveFlag);
    if (PeakValleyMode && fCursor) {
      // The cursor window comes forward (its zoom picture is its own business).
      fCursor->ShowInFront();
    }
    FrmRefCircle->setEnabled(OverlayShiftOfReferenceCircleFlag);
    FrmRefCircle->setVisible(OverlayShiftOfReferenceCircleFlag);
    Check(this, "mnuOverlayShiftReferenceCircle", OverlayShiftOfReferenceCircleFlag);
    ChkFixRefCircle->setChecked(FixRefCircleFlag);
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("GotFocusAction", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

static const char* const kTopMenus[] = {"mnuFile",    "mnuEdit",   "mnuProcess", "mnuStructure",
                                        "mnuOptions", "mnuWindow", "mnuHelp",    "mnuShowPdf"};

void FrmSAED::DisableSAEDMenu() {
  for (const char* m : kTopMenus) Menu(this, m, false);
}

void FrmSAED::EnableSAEDMenu() {
  for (const char* m : kTopMenus) Menu(this, m, true);
}

// A disabled window disables its menus' own entries in the menu bar along with it, and
// enabling it turns them all on: the entries that the menu refresh decides (Show, Overlay)
// then take the state that the picture in hand gives them. They are not put back as they
// were before: a new picture or project opened meanwhile has other menus.
void FrmSAED::DisableSAED() {
  SetEnabledWindow(false);
  DisableSAEDMenu();
  Picture1->setEnabled(false);
}

void FrmSAED::EnableSAED() {
  SetEnabledWindow(true);
  RefreshShowAndOverlayMenus();
  EnableSAEDMenu();
  HintFollowsTheWork();
  // The mouse mode that runs on the picture goes on reading it.
  if (PictureMouseModeRuns()) Picture1->setEnabled(true);
  // It takes the focus when it comes back or is the window in use; a command of another
  // window (the chart's) leaves that window in front.
  const bool wasShown = IsShown();
  if (!wasShown) ShowWindow();
  if (!wasShown || IsInUse()) {
    BringToFront();
    setFocus();
  }
}

bool FrmSAED::QueryUnload() {
  int16_t cancel = 0;
  FinishAll(cancel);
  return cancel == 0;
}

bool FrmSAED::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FrmWarn || watched == Label1) {
    auto* w = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        HintDrag(0, w->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()));
        return true;
      case QEvent::MouseMove:
        HintDrag(1, w->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()));
        return true;
      case QEvent::MouseButtonRelease:
        HintDrag(2, w->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()));
        return true;
      default: break;
    }
  } else if (watched == FrmRefCircle) {
    // The reference-circle frame is dragged over the picture: its top-left corner follows
    // the pointer.
    auto* me = dynamic_cast<QMouseEvent*>(event);  // only the mouse cases below read it
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        draggingRefFrame_ = true;
        return true;
      case QEvent::MouseMove:
        if (draggingRefFrame_) FrmRefCircle->move(FrmRefCircle->mapTo(this, me->position().toPoint()));
        return draggingRefFrame_;
      case QEvent::MouseButtonRelease:
        draggingRefFrame_ = false;
        return true;
      default: break;
    }
  } else if (event->type() == QEvent::FocusIn) {
    GotFocusAction();
  }
  return QtChildWindow::eventFilter(watched, event);
}

bool FrmSAED::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) GotFocusAction();
  return QtChildWindow::event(e);
}

// ---------------------------------------------------------------- painting

void FrmSAED::ReDrawSAED() {
  ControlEventsEnabled = false;
  try {
    Picture1->Repaint(QtPatternPicture::Mode::Full);
    if (OverlayKikuchiFlag) {
      const int lines = SAEDHooks.NKikuchiLines ? SAEDHooks.NKikuchiLines() : 1;
      if (lines < 3) CallHook(SAEDHooks.HideKikuchiLabels);
    } else {
      CallHook(SAEDHooks.HideKikuchiLabels);
    }
    if (OverlaySingleCrystalIndicesFlag)
      CallHook(SAEDHooks.OverlaySingleCystalLabels);
    else
      CallHook(SAEDHooks.HideSingleCystalLabels);
    FrmRefCircle->setEnabled(OverlayShiftOfReferenceCircleFlag);
    FrmRefCircle->setVisible(OverlayShiftOfReferenceCircleFlag);
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("ReDrawSAED", ": ", ErrNumber(e), ErrDescription(e), false));
  }
  ControlEventsEnabled = true;
}

void FrmSAED::LightRepaint() { Picture1->Repaint(QtPatternPicture::Mode::Light); }

void FrmSAED::LoadPicTmp(const std::string& file) {
  qv::LoadPicTmp(file, CurrentPictureInfo.Size[0], CurrentPictureInfo.Size[1]);
}

std::function<void()> FrmSAED::KeepShownState() {
  struct Entry {
    QPointer<QAction> action;
    bool enabled, checked;
  };
  std::vector<Entry> entries;
  for (QAction* a : findChildren<QAction*>()) entries.push_back({a, a->isEnabled(), a->isChecked()});
  return [window = QPointer<FrmSAED>(this), entries = std::move(entries), rendering = Picture1->Rendering()] {
    for (const Entry& e : entries) {
      if (!e.action) continue;
      if (e.action->isEnabled() != e.enabled) e.action->setEnabled(e.enabled);
      if (e.action->isCheckable() && e.action->isChecked() != e.checked) e.action->setChecked(e.checked);
    }
    if (window) window->Picture1->SetRendering(rendering);
  };
}

void FrmSAED::DrawReferenceEllipse(QPainter& p) {
  // The light repaint draws it whenever the overlay is on; the full one not over the
  // schematic picture.
  if (!OverlayReferenceCircleFlag) return;
  if (Picture1->PaintMode() == QtPatternPicture::Mode::Full && SchematicShownFlag) return;
  if (!CurrentPictureInfo.BmpVersionReadyFlag) return;
  auto& info = CurrentPictureInfo;
  try {
    if (info.EllipseAux1 == 0) info.EllipseAux1 = RefCircleRadius;
    if (info.EllipseAux2 == 0) info.EllipseAux2 = RefCircleRadius;
    const double a = info.EllipseAux1, b = info.EllipseAux2;
    QPen pen(QColor(255, 0, 0));
    pen.setWidthF(std::max(1.0, static_cast<double>(SchematicLineWidth)));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(DisplayCentreX, DisplayCentreY);
    p.rotate(info.EllipseAlpha * 180 / kPi);
    p.drawEllipse(QPointF(0, 0), a, b);
    p.drawLine(QPointF(-a, 0), QPointF(a, 0));
    p.drawLine(QPointF(0, -b), QPointF(0, b));
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("RedrawEllipse", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

void FrmSAED::Relabel() {
  if (IndexLabelCount > 0) CallHook(SAEDHooks.RelabelIndexCircles);
}

void FrmSAED::ShowFixedCircleControls() {
  HScrollCXA->setValue(static_cast<int>(RoundHalfEven(DisplayCentreX - DisplayWidthPx / 2)));
  lblRefCentrX->setText(Q(FormatNumber(DisplayCentreX, "####0.0")));
  VScrollCYA->setValue(static_cast<int>(RoundHalfEven(DisplayCentreY - DisplayHeightPx / 2)));
  LblRefCentrY->setText(Q(FormatNumber(DisplayCentreY, "####0.0")));
}

// ---------------------------------------------------------------- zoom and pan

void FrmSAED::CmdDefaultMag_Click() {
  try {
    if (!CurrentPictureInfo.BmpVersionReadyFlag) {
      MsgBox("There is no active Picture in the Project. First load one!");
      return;
    }
    ControlEventsEnabled = true;
    VScrollMag->setValue(static_cast<int>(RoundHalfEven(DefaultMagnification * 1000)));
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("CmdDefaultMag_Click", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

void FrmSAED::PicMag_Change() {
  Guarded("Error in PicMag_Change: ", [&] {
    const std::string text = S(PicMag->text());
    if (text.empty()) return;
    const double m = CheckPositiveNumberText(text);
    const int value = TypedMagnification(m, VScrollMag->minimum(), VScrollMag->maximum());
    Rad->setText(Num(StepText(RefCircleRadius / Magnification, ScrollStepsPerPixel)));
    VScrollMag->setValue(value);
    HideHints();
    LightRepaint();
  });
}

void FrmSAED::VScrollMag_Change() {
  if (!ControlEventsEnabled) return;
  ControlEventsEnabled = false;
  try {
    ScrolledMagnification(VScrollMag->value(), VScrollRad->minimum(), VScrollRad->maximum());
    PicMag->setText(Num(Int(Magnification * 1000) / 1000));
    if (FixRefCircleFlag) {
      ShowFixedCircleControls();
      VScrollRad->setValue(static_cast<int>(RoundHalfEven(ScrollStepsPerPixel * RefCircleRadius)));
      Rad->setText(Num(StepText(RefCircleRadius / Magnification, ScrollStepsPerPixel)));
    }
    ReDrawSAED();
    Relabel();
  } catch (const std::exception& e) {
    MsgBox("Error in VscrollMag" + std::to_string(ErrNumber(e)) + ErrDescription(e));
  }
  ControlEventsEnabled = true;
}

void FrmSAED::PicPos_Change(bool horizontal) {
  Guarded(horizontal ? "Error in PicPosX_Change: " : "Error in PicPosY_Change: ", [&] {
    ProjectChanged = true;
    QLineEdit* box = horizontal ? PicPosX : PicPosY;
    QScrollBar* bar = horizontal ? VScrollPosX : VScrollPosY;
    const std::string text = S(box->text());
    if (text.empty()) return;
    const double v = CheckPositiveNumberText(text);
    const int value = TypedCentre(horizontal, v, bar->minimum(), bar->maximum());
    HideHints();
    bar->setValue(value);
    LightRepaint();
  });
}

void FrmSAED::VScrollPos_Change(bool horizontal) {
  Guarded(horizontal ? "Error in VScrollPosX_Change: " : "Error in VScrollPosY_Change: ", [&] {
    QScrollBar* bar = horizontal ? VScrollPosX : VScrollPosY;
    ScrolledCentre(horizontal, bar->value());
    (horizontal ? PicPosX : PicPosY)->setText(Num(CentreBoxValue(horizontal ? CentreX : CentreY)));
    if (FixRefCircleFlag) ShowFixedCircleControls();
    ReDrawSAED();
    ControlEventsEnabled = false;
    Relabel();
  });
}

// ---------------------------------------------------------------- hints frame

void FrmSAED::ShowHint(const std::string& text) {
  if (!HintActiveFlag) return;
  QFont f = Label1->font();
  f.setPointSize(10);
  Label1->setFont(f);
  Label1->setText(Q(text));
  FrmWarn->show();
  FrmWarn->setEnabled(true);
  FrmWarn->raise();
}

void FrmSAED::HideHints() {
  FrmWarn->setEnabled(false);
  FrmWarn->hide();
}

double FrmSAED::CheckPositiveNumberText(const std::string& text) {
  HideHints();
  ErrorOccurred = false;
  const PositiveNumberResult r = ParsePositiveNumberText(text);
  if (r.Valid) return r.Value;
  Plat().Beep();
  QFont f = Label1->font();
  f.setPointSize(10);
  Label1->setFont(f);
  Label1->setText(Q(r.Message));
  FrmWarn->show();
  FrmWarn->setEnabled(true);
  FrmWarn->raise();
  ErrorOccurred = true;
  return 0;
}

void FrmSAED::CmdHide_Click() {
  try {
    HideHints();
    HintActiveFlag = !Check1->isChecked();
    Check(this, "mnuHelpHint", HintActiveFlag);
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("CmdHide_Click", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

void FrmSAED::HintDrag(int phase, QPoint pos) {
  if (phase == 0) {
    dragStart_ = pos;
    frameStart_ = FrmWarn->pos();
    dragging_ = true;
    return;
  }
  if (!dragging_) return;
  const QPoint to = frameStart_ + (pos - dragStart_);
  if (phase == 1) {
    // The frame stays; a dashed outline on the bare picture shows where it will go.
    Picture1->Repaint(QtPatternPicture::Mode::PictureOnly);
    const QRect outline(to, FrmWarn->size());
    Picture1->SetTransient([outline](QPainter& p) {
      QPen pen(QColor(0, 0, 255));
      pen.setStyle(Qt::DashLine);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawRect(outline);
    });
    return;
  }
  double left = to.x(), top = to.y();
  ClampFramePosition(left, top, width(), height(), FrmWarn->width(), FrmWarn->height());
  Picture1->Repaint(QtPatternPicture::Mode::PictureOnly);
  FrmWarn->move(static_cast<int>(left), static_cast<int>(top));
  dragging_ = false;
}

// ---------------------------------------------------------------- menus

void FrmSAED::LoadCommand(bool openWorking, bool loadInto, bool speedLoad) {
  OpenOnRoad(openWorking, loadInto, speedLoad);
}

void FrmSAED::ShowRendering(bool corrected) {
  const auto& info = CurrentPictureInfo;
  try {
    FNameBmpOut = corrected ? info.CorrectedFileForDiplay.FullPathNameAndExt : info.FileForDisplay.FullPathNameAndExt;
    ErrorOccurred = false;
    const bool noRendering =
        FNameBmpOut.empty() || (!FileExists(FNameBmpOut) && IsTemporaryCorrectedCopy(FNameBmpOut));
    if (corrected && info.CorrectedPatternFlag && noRendering) {
      // A corrected pattern without a rendering of its own (the save of a mask applied was
      // declined), or whose temporary rendering has gone: it is rendered from the pattern in
      // memory.
      if (!ShowCorrectedWithoutSaving()) return;
    } else {
      LoadPicTmp(FNameBmpOut);
      if (ErrorOccurred) return;  // the measured rendering could not be formed again (said)
    }
    FNameBmpOut = corrected ? info.CorrectedFileForDiplay.FullPathNameAndExt : info.FileForDisplay.FullPathNameAndExt;
    // The schematic half-circles are on screen only while the corrected pattern that holds
    // them is shown: the measured pattern can be selected from and integrated again.
    const bool schematic = corrected && CurrentPictureInfo.CorrectedPatternFlag && CorrectedFileSuffix == "_Schematic";
    const bool changed = schematic != SchematicShownFlag;
    SchematicShownFlag = schematic;
    ReDrawSAED();
    RefreshSAEDMenus();
    if (changed) CallHook(ImageFilesHooks.RefreshChartMenus);
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText(corrected ? "mnuShowCorrected_Click" : "mnuShowOriginal_Click", ": # ", ErrNumber(e),
                            ErrDescription(e)));
  }
}

void FrmSAED::ReturnFromSampleInfo() {
  EnableSAED();
  if (ChartActive) {
    CallHook(ImageFilesHooks.FocusChart);
    return;
  }
  BringToFront();
  VScrollMag->setFocus();
  if (HintActiveFlag) {
    ShowHint(NextStepHint());
    CmdHide->setEnabled(true);
    Check1->setEnabled(true);
  }
}

namespace {

// The stages of the work on the pattern, and what the hint says at each.
enum class WorkStage { NoPicture, Cursor, Picture, Distribution };

std::string StageHint(WorkStage stage) {
  switch (stage) {
    case WorkStage::NoPicture: return "Load a SAED pattern for processing";
    case WorkStage::Cursor:
      return "Move the mouse over the pattern: the Cursor window reads out the point under it. A click takes point "
             "1, a click with Shift point 2.";
    case WorkStage::Picture:
      return std::string("Use menu 'Edit' 'Select...' to reduce processed part of the picture by cropping.") + kCrLf +
             "The picture should moved to make a measured circle coincide with the generated circle. "
             "Elliptical distortion (if any) is to be corrected meanwhile (menu 'Process' 'Determine "
             "Elliptical Distortion')." +
             kCrLf + "Select menu 'Process' 'Calculate Distribution' when ready.";
    case WorkStage::Distribution: break;
  }
  return std::string("The distribution of this pattern is calculated: continue in the distribution window (its menu "
                     "'Help' 'Give Hints What to Do Next' tells the next steps there).") +
         kCrLf + "Where a measured ring and the generated circle part, correct the centre or the elliptical "
                 "distortion (menu 'Process' 'Determine Elliptical Distortion') and select menu 'Process' "
                 "'Calculate Distribution' again.";
}

}  // namespace

std::string FrmSAED::NextStepHint() {
  // Where the work on the pattern stands: no picture, the cursor running, a picture to centre
  // and integrate, or its distribution calculated.
  if (!CurrentPictureInfo.BmpVersionReadyFlag) return StageHint(WorkStage::NoPicture);
  if (CorrelationModeActive) return StageHint(WorkStage::Cursor);
  return StageHint(GrossExistFlag ? WorkStage::Distribution : WorkStage::Picture);
}

void FrmSAED::HintFollowsTheWork() {
  if (!HintActiveFlag || !Label1) return;
  const std::string shown = S(Label1->text()), now = NextStepHint();
  if (shown == now) return;
  for (WorkStage stage : {WorkStage::NoPicture, WorkStage::Cursor, WorkStage::Picture, WorkStage::Distribution})
    if (shown == StageHint(stage)) {
      ShowHint(now);
      return;
    }
}

void FrmSAED::mnuFileSaveWorking_Click() {
  auto& info = CurrentPictureInfo;
  // The project suffix only proposes the name in the dialog: a save not carried out (the
  // calculators' question answered No, the dialog cancelled, a write that failed) leaves the
  // project's name as it was.
  const FileNameParts named = info.EnvironmentFile;
  try {
    const std::string& text = info.ExperimentalInfo.ProjectSuffix;
    if (info.EnvironmentFile.Name == info.InputFile.Name && !text.empty())
      info.EnvironmentFile.Name = text + "_" + info.EnvironmentFile.Name;
    if (!SaveProjectFromPatternWindows()) info.EnvironmentFile = named;
  } catch (const std::exception& e) {
    info.EnvironmentFile = named;
    MsgBox(ErrorMessageText("mnuFileSaveWorking_Click", ": ", ErrNumber(e), ErrDescription(e), false) + " : " +
           InformDeveloperText);
  }
}

void FrmSAED::mnuEditHistogram_Click() {
  try {
    if (!CurrentPictureInfo.BmpVersionReadyFlag) {
      MsgBox("No picture exists");
      return;
    }
    auto* h = TheInstance<frmHistogram>();
    fHistogram = h;
    // The histogram of this command is drawn unless its own calculation fails: an error flag
    // left by an earlier command (a refusal) would leave its axes empty without a word.
    ErrorOccurred = false;
    h->CalcHist();
    h->FillHistTomb();
    h->ShowHistTomb();
    h->ShowWindow();
    h->BringToFront();
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("mnuEditHistogram_Click", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

void FrmSAED::mnuHelpHint_Click() {
  HintActiveFlag = !HintActiveFlag;
  Check(this, "mnuHelpHint", HintActiveFlag);
  Check1->setChecked(!HintActiveFlag);
  // Switched on, the frame tells what to do next as the work stands now, not the last hint
  // it showed.
  if (HintActiveFlag) ShowHint(NextStepHint());
  FrmWarn->setVisible(HintActiveFlag);
  FrmWarn->setEnabled(HintActiveFlag);
}

void FrmSAED::SaveBmpForCorrected() { qv::SaveBmpForCorrected(); }

void FrmSAED::RefreshSAEDMenus() {
  const auto& info = CurrentPictureInfo;
  const bool ready = info.BmpVersionReadyFlag, loaded = info.PictureLoadedFlag;
  Menu(this, "mnuFileLoadMask", ready);
  Menu(this, "mnuPreview", ready);
  Menu(this, "mnuFilePrint", ready);
  Menu(this, "mnuFileSaveWorking", loaded);
  Menu(this, "mnuEditSelectRectangle", loaded && !SchematicShownFlag);
  Menu(this, "mnuFileSaveSelection", loaded && SelectionFlags[1]);
  Menu(this, "mnuFileCrop", loaded && SelectionFlags[1]);
  if (loaded) {
    Menu(this, "mnuEdit", true);
    Menu(this, "mnuProcess", true);
    Menu(this, "mnuProcessRadial", !SchematicShownFlag);
    Menu(this, "mnuProcessDirstibutionWithoutCenter", !SchematicShownFlag);
    // What the integration takes: the measured values or their inversion (a negative).
    Menu(this, "mnuProcessInvert", true);
    Menu(this, "mnuFileLoadInto", true);
    Menu(this, "mnuFileKeepCenter", true);
  }
  Check(this, "mnuFileKeepCenter", KeepCenterFlag);
  Check(this, "mnuProcessInvert", !info.UseInvertedData);
  // The composite mask: its commands while it has a part; the brim command keeps its state
  // without one; the two Add commands while their selection exists.
  const bool mask = MaskHasParts(info);
  for (const char* m : {"mnuEditMaskDelete", "mnuProcessMaskApply", "mnuFileSaveMask", "mnuOverlayMask"})
    Menu(this, m, mask);
  if (mask) {
    Menu(this, "mnuEditMaskNeglectBrims", true);
    // The brims a project was opened with.
    if (info.BrimWidth > 0)
      if (QAction* brims = MenuItem(this, "mnuEditMaskNeglectBrims"))
        brims->setText(Q(BrimMenuCaption(info.BrimWidth)));
  } else {
    Check(this, "mnuOverlayMask", false);
    OverlayMaskFlag = false;
  }
  Menu(this, "mnuEditMaskAddRec", SelectionFlags[1]);
  Menu(this, "mnuEditMaskAddCirc", SelectionFlags[3]);
  Menu(this, "mnuProcessEraseCorrected", info.CorrectedPatternFlag);
  RefreshShowAndOverlayMenus();
  HintFollowsTheWork();
}

void FrmSAED::RefreshShowAndOverlayMenus() {
  const auto& info = CurrentPictureInfo;
  Menu(this, "mnuOverlay", info.BmpVersionReadyFlag);
  // The Show menu offers the rendering that is not on the screen, while a corrected
  // pattern exists beside the measured one.
  if (!info.CorrectedPatternFlag) {
    Menu(this, "mnuShow", false);
  } else if (FNameBmpOut == info.FileForDisplay.FullPathNameAndExt) {
    Menu(this, "mnuShow", true);
    Menu(this, "mnuShowCorrected", true);
    Menu(this, "mnuShowOriginal", false);
  } else if (FNameBmpOut == info.CorrectedFileForDiplay.FullPathNameAndExt) {
    Menu(this, "mnuShow", true);
    Menu(this, "mnuShowOriginal", true);
    Menu(this, "mnuShowCorrected", false);
  } else {
    Menu(this, "mnuShow", false);
  }
}

}  // namespace qv
