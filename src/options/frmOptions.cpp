#include "options/frmOptions.h"
#include "options/Settings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QApplication>
#include <QButtonGroup>
#include <QListWidget>
#include <QAction>
#include <QRadioButton>
#include <exception>
#include <string>
#include <utility>

#include "app/QtLayout.h"
#include "app/QtWindowFront.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/RuntimeError.h"
#include "options/MiscOptions.h"
#include "options/FitOptions.h"
#include "options/AnalysisOptions.h"
#include "crystal/StructureEditing.h"
#include "crystal/frmStructureDef.h"
#include "distribution/CompareMemories.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "state/BackgroundState.h"
#include "state/CrystalState.h"
#include "state/MarkerState.h"
#include "state/ProcessVariables.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmSampleInfo.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/PhasesState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

// Layout of the file-locations page, in twips.
constexpr double kPageLeft = 210, kPageTop = 480, kPageWidth = 10080;
constexpr double kRowTop = 240, kRowStep = 420, kBoxHeight = 315;
constexpr double kLabelLeft = 120, kLabelWidth = 2100;
constexpr double kDriveLeft = 2280, kDriveWidth = 2520;
constexpr double kPathLeft = 4920, kPathWidth = 4440;
constexpr double kChooseLeft = 9480, kChooseWidth = 420;
constexpr double kButtonHeight = 375;
// The check box below the ten rows, the buttons below it; the page ends below them.
constexpr double kCheckTop = kRowTop + kLocationRowCount * kRowStep;
constexpr double kButtonTop = kCheckTop + 480;
constexpr double kPageHeight = kButtonTop + kButtonHeight + 120;
// One row of option buttons and check boxes on the fit pages.
constexpr double kFitRow = 300, kFitRowHeight = 285;

void ShowFailure(const char* handler, const std::exception& e) {
  MsgBox(std::string("Error in ") + handler + ": " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e),
         MsgButtons::OK, MsgIcon::Exclamation);
}

}  // namespace

frmOptions::frmOptions() {
  setObjectName("frmOptions");
  setWindowTitle("Options");
  // The options are answered before the work goes on: the window stays in front while open.
  SetStaysInFront(true);
  setFocusPolicy(Qt::StrongFocus);

  tbsOptions = new QTabBar(this);
  tbsOptions->setObjectName("tbsOptions");
  const int fileTab = tbsOptions->addTab("File Locations");
  tbsOptions->setTabData(fileTab, "GroupFileLoc");
  tbsOptions->setTabToolTip(fileTab, "Set Options for File Locations");
  const char* const outerTabs[][3] = {{"Marker Options", "GroupMarkerOpt", "Set Marker Options"},
                                      {"Miscellaneous", "GroupMiscellaneous", "Set Options for Miscellaneous Items"},
                                      {"Quantitative Analysis", "KeyQuantitative", "Summary of Fit-options"}};
  for (const auto& tab : outerTabs) {
    const int t = tbsOptions->addTab(tab[0]);
    tbsOptions->setTabData(t, tab[1]);
    tbsOptions->setTabToolTip(t, tab[2]);
  }
  PlaceTwips(tbsOptions, 120, 120, kPageWidth + 180, kPageTop - 120);

  auto* page = new QFrame(this);
  page->setObjectName("PicOptions_0");
  page->setFrameShape(QFrame::NoFrame);
  PlaceTwips(page, kPageLeft, kPageTop, kPageWidth, kPageHeight);
  PicOptions[0] = page;

  for (int16_t i = 0; i < kLocationRowCount; ++i) {
    const double top = kRowTop + i * kRowStep;
    auto* label = new QLabel(QString::fromStdString(LocationRowLabel(i)), page);
    label->setObjectName(QString("LblLocation_%1").arg(i));
    PlaceTwips(label, kLabelLeft, top, kLabelWidth, kBoxHeight);
    LblLocation[static_cast<size_t>(i)] = label;

    auto* drive = new QLineEdit(page);
    drive->setObjectName(QString("TxtDrive_%1").arg(i));
    drive->setToolTip("Base folder of the location");
    PlaceTwips(drive, kDriveLeft, top, kDriveWidth, kBoxHeight);
    drive->installEventFilter(this);
    connect(drive, &QLineEdit::textEdited, this, [this, i] { RowEdited(i); });
    TxtDrive[static_cast<size_t>(i)] = drive;

    auto* path = new QLineEdit(page);
    path->setObjectName(QString("TxtPath_%1").arg(i));
    path->setToolTip("Folder of the location");
    PlaceTwips(path, kPathLeft, top, kPathWidth, kBoxHeight);
    path->installEventFilter(this);
    connect(path, &QLineEdit::textEdited, this, [this, i] { RowEdited(i); });
    TxtPath[static_cast<size_t>(i)] = path;

    auto* choose = new QPushButton("...", page);
    choose->setObjectName(QString("CmdChooseFolder_%1").arg(i));
    choose->setToolTip("Choose the folder");
    PlaceTwips(choose, kChooseLeft, top, kChooseWidth, kBoxHeight);
    connect(choose, &QPushButton::clicked, this, [this, i] { ChooseFolderClicked(i); });
    CmdChooseFolder[static_cast<size_t>(i)] = choose;
  }

  CheckIdenticalPath =
      new QCheckBox("Set identical Path for SAED, Distribution, Rtf, Tmp, Bmp_out and Project files", page);
  CheckIdenticalPath->setObjectName("CheckIdenticalPath");
  PlaceTwips(CheckIdenticalPath, kLabelLeft, kCheckTop, 9000, kBoxHeight);

  auto button = [&](const char* name, const char* caption, double left, double width) {
    auto* b = new QPushButton(caption, page);
    b->setObjectName(name);
    PlaceTwips(b, left, kButtonTop, width, kButtonHeight);
    return b;
  };
  cmdOKFileLoc = button("cmdOKFileLoc", "OK : Save new defaults", kLabelLeft, 2520);
  cmdApply = button("cmdApply", "Apply", 2760, 1440);
  CmdCreateDirectory = button("CmdCreateDirectory", "Create New Directory", 4320, 2520);
  cmdCancel = button("cmdCancel", "Cancel", 6960, 1440);
  connect(cmdOKFileLoc, &QPushButton::clicked, this, [this] { cmdOKFileLoc_Click(); });
  connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(CmdCreateDirectory, &QPushButton::clicked, this, [this] { CmdCreateDirectory_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  BuildOtherPages();

  // The window holds its tab strip and twice the height of a button more.
  const int width = tbsOptions->x() + Twips(kPageLeft + kPageWidth) + 15;
  const int height = page->y() + page->height() + 2 * cmdOKFileLoc->height() + 15;
  SetFixedBorder(width, height);
  SetControlBox(false);
}

void frmOptions::BuildOtherPages() {
  auto newPage = [&](int index) {
    auto* page = new QFrame(this);
    page->setObjectName(QString("PicOptions_%1").arg(index));
    page->setFrameShape(QFrame::NoFrame);
    PlaceTwips(page, kPageLeft, kPageTop, kPageWidth, kPageHeight);
    PicOptions[static_cast<size_t>(index)] = page;
    return page;
  };
  auto label = [](QWidget* parent, const char* name, const char* caption, double left, double top, double width) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    PlaceTwips(l, left, top, width, kBoxHeight);
    return l;
  };
  auto box = [](QWidget* parent, const char* name, double left, double top, double width) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    PlaceTwips(b, left, top, width, kBoxHeight);
    return b;
  };
  auto check = [](QWidget* parent, const char* name, const char* caption, double top) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    PlaceTwips(c, kLabelLeft, top, 7200, kBoxHeight);
    return c;
  };
  auto button = [](QWidget* parent, const char* name, const char* caption, double left, double width) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    PlaceTwips(b, left, kButtonTop, width, kButtonHeight);
    return b;
  };

  // Marker options.
  QFrame* marker = newPage(1);
  label(marker, "LblMinIntShow", kMinIntShowLabel, kLabelLeft, kRowTop, 4560);
  TxtMinIntShow = box(marker, "TxtMinIntShow", 4800, kRowTop, 1200);
  TxtMinIntShow->setToolTip("Value between 0 and 100 is anticipated");
  QLabel* indexLabel = label(marker, "LblMinIntIndex", kMinIntIndexLabel, kLabelLeft, kRowTop + kRowStep, 4560);
  TxtMinIntIndex = box(marker, "TxtMinIntIndex", 4800, kRowTop + kRowStep, 1200);
  TxtMinIntIndex->setToolTip("Value between 0 and 100 is anticipated");
  indexLabel->hide();
  TxtMinIntIndex->hide();
  TxtMinIntIndex->setEnabled(false);
  ChkPrintMarkerToDocument = check(marker, "ChkPrintMarkerToDocument", "Print Marker to Document", kRowTop + 2 * kRowStep);
  FrmWarn = new QFrame(marker);
  FrmWarn->setObjectName("FrmWarn");
  FrmWarn->setFrameShape(QFrame::Box);
  PlaceTwips(FrmWarn, kLabelLeft, kRowTop + 3 * kRowStep + 120, 9600, 1080);
  LabelWarn = new QLabel(FrmWarn);
  LabelWarn->setObjectName("LabelWarn");
  LabelWarn->setWordWrap(true);
  PlaceTwips(LabelWarn, 120, 120, 9360, 840);
  FrmWarn->hide();
  CmdOKMarker = button(marker, "CmdOKMarker", "OK", kLabelLeft, 1440);
  CmdCancelMarker = button(marker, "CmdCancelMarker", "Cancel", 1680, 1440);
  connect(TxtMinIntShow, &QLineEdit::textChanged, this,
          [this](const QString& t) { MinIntBoxChanged(0, S(t), Warning()); });
  connect(TxtMinIntIndex, &QLineEdit::textChanged, this,
          [this](const QString& t) { MinIntBoxChanged(1, S(t), Warning()); });
  connect(ChkPrintMarkerToDocument, &QCheckBox::clicked, this,
          [this] { PrintMarkerToDocumentFlag = ChkPrintMarkerToDocument->isChecked(); });
  connect(CmdOKMarker, &QPushButton::clicked, this, [this] {
    if (MarkerOKCommand({S(TxtMinIntShow->text()), S(TxtMinIntIndex->text()), ChkPrintMarkerToDocument->isChecked()},
                        Warning())) {
      putBack_ = nullptr;
      Unload();
    }
  });
  connect(CmdCancelMarker, &QPushButton::clicked, this, [this] { CloseByButton(); });

  // Miscellaneous.
  QFrame* misc = newPage(2);
  CheckHint = check(misc, "CheckHint", "Give Hints What to Do Next", kRowTop);
  CheckBMP = check(misc, "CheckBMP", "Save BMP version of other file formats permanently", kRowTop + kRowStep);
  label(misc, "LblSpotMask", kSpotMaskLabel, kLabelLeft, kRowTop + 2 * kRowStep, 4560);
  Text1 = box(misc, "Text1", 4800, kRowTop + 2 * kRowStep, 1200);
  label(misc, "LblCrcLineWidth", kLineWidthLabel, kLabelLeft, kRowTop + 3 * kRowStep, 4560);
  TxtCrcLineWidth = box(misc, "TxtCrcLineWidth", 4800, kRowTop + 3 * kRowStep, 1200);
  CmdApplyMisc = button(misc, "CmdApplyMisc", "Apply", kLabelLeft, 1440);
  CmdOKMisc = button(misc, "CmdOKMisc", "OK: Save Settings", 1680, 2400);
  CmdCancelHelp = button(misc, "CmdCancelHelp", "Cancel", 4200, 1440);
  connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) { SpotMaskRadiusChanged(S(t), Warning()); });
  connect(TxtCrcLineWidth, &QLineEdit::textChanged, this,
          [this](const QString& t) { LineWidthChanged(S(t), Warning()); });
  auto miscPage = [this] {
    MiscPage page;
    page.SpotMaskRadius = S(Text1->text());
    page.LineWidth = S(TxtCrcLineWidth->text());
    page.Hint = CheckHint->isChecked();
    page.Bmp = CheckBMP->isChecked();
    page.FitDetails = CheckFitDetails->isChecked();
    return page;
  };
  connect(CmdApplyMisc, &QPushButton::clicked, this, [this, miscPage] {
    MiscApplyCommand(miscPage(), Warning());
    putBack_ = KeepOptionsChoices(&putBackStores_);
  });
  connect(CmdOKMisc, &QPushButton::clicked, this, [this, miscPage] {
    if (!MiscOKCommand(miscPage(), Warning())) return;
    putBack_ = nullptr;
    Unload();
  });
  connect(CmdCancelHelp, &QPushButton::clicked, this, [this] { CloseByButton(); });

  // Quantitative analysis: the fit tab strip and its pages, the refinement strip on the
  // analysis-type page.
  QFrame* quant = newPage(3);
  tbsGeneralFit = new QTabBar(quant);
  tbsGeneralFit->setObjectName("tbsGeneralFit");
  const char* const fitTabs[][3] = {{"General", "GroupAnalysisType", "Options for Analysis type"},
                                    {"Analysis-type", "", ""},
                                    {"Peaks in Fitted Profile", "GroupPeaks", "Change Peak Shape Options here"},
                                    {"Additional elments of Profile", "GroupAdditional", ""},
                                    {"Limits for parameters", "", ""}};
  for (const auto& tab : fitTabs) {
    const int t = tbsGeneralFit->addTab(tab[0]);
    tbsGeneralFit->setTabData(t, tab[1]);
    tbsGeneralFit->setTabToolTip(t, tab[2]);
  }
  tbsGeneralFit->setExpanding(false);
  PlaceTwips(tbsGeneralFit, kLabelLeft, 0, kPageWidth - 240, 420);
  const double innerTop = 480, innerHeight = kButtonTop - innerTop - 120;
  for (int i = 0; i < 5; ++i) {
    auto* page = new QFrame(quant);
    page->setObjectName(QString("PicGeneralFit_%1").arg(i));
    page->setFrameShape(QFrame::NoFrame);
    PlaceTwips(page, kLabelLeft, innerTop, kPageWidth - 240, innerHeight);
    PicGeneralFit[static_cast<size_t>(i)] = page;
  }
  tbsRefinement = new QTabBar(PicGeneralFit[1]);
  tbsRefinement->setObjectName("tbsRefinement");
  for (const char* caption : {"Refine Debye-Waller factors", "Refine Grain size", "Refine Cell parameters",
                              "Refine Atomic positions", "Refine Occupancies"}) {
    tbsRefinement->addTab(caption);
  }
  tbsRefinement->setTabToolTip(4, "Through dynamic Blackman correction");
  tbsRefinement->setExpanding(false);
  // Below the analysis type, the intensity source and the copy button.
  constexpr double refinementTop = 120 + 4 * kFitRow;
  PlaceTwips(tbsRefinement, 0, refinementTop, kPageWidth - 360, 420);
  for (int i = 0; i < 5; ++i) {
    auto* page = new QFrame(PicGeneralFit[1]);
    page->setObjectName(QString("PicRefinement_%1").arg(i));
    page->setFrameShape(QFrame::NoFrame);
    PlaceTwips(page, 0, refinementTop + 420, kPageWidth - 360, innerHeight - refinementTop - 420);
    PicRefinement[static_cast<size_t>(i)] = page;
  }
  CmdOKFitParameters = button(quant, "CmdOKFitParameters", "OK : Save as default", kLabelLeft, 2520);
  CmdCancelFitParameters = button(quant, "CmdCancelFitParameters", "Cancel", 2760, 1440);
  connect(CmdOKFitParameters, &QPushButton::clicked, this, [this] { CmdOKFitParameters_Click(); });
  BuildFitControls();
  connect(CmdCancelFitParameters, &QPushButton::clicked, this, [this] { CloseByButton(); });

  // A click runs the page switch, also on the tab already selected.
  for (QTabBar* strip : {tbsOptions, tbsGeneralFit, tbsRefinement}) {
    connect(strip, &QTabBar::tabBarClicked, this, [this, strip](int index) {
      if (index < 0) return;
      const QSignalBlocker block(strip);
      strip->setCurrentIndex(index);
      if (strip == tbsOptions) {
        tbsOptions_Click();
      } else if (strip == tbsGeneralFit) {
        tbsGeneralFit_Click();
      } else {
        tbsRefinement_Click();
      }
    });
  }
  for (int i = 1; i < 4; ++i) ShowPage(PicOptions[static_cast<size_t>(i)], false);
}

void frmOptions::BuildFitControls() {
  auto group = [this](std::initializer_list<QRadioButton*> buttons) {
    auto* g = new QButtonGroup(this);
    g->setExclusive(true);
    for (QRadioButton* b : buttons) g->addButton(b);
  };
  auto radio = [](QWidget* parent, const char* name, const char* caption, double left, double row, double width) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    PlaceTwips(b, left, 120 + row * kFitRow, width, kFitRowHeight);
    return b;
  };
  auto check = [](QWidget* parent, const char* name, const char* caption, double left, double row, double width) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    PlaceTwips(c, left, 120 + row * kFitRow, width, kFitRowHeight);
    return c;
  };
  auto label = [](QWidget* parent, const char* name, const char* caption, double left, double row, double width) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    PlaceTwips(l, left, 120 + row * kFitRow, width, kFitRowHeight);
    return l;
  };
  auto box = [](QWidget* parent, const char* name, double left, double row, double width) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    PlaceTwips(b, left, 120 + row * kFitRow, width, kFitRowHeight);
    return b;
  };
  constexpr double full = 9240, right = 3600, rightWidth = 5640;

  // General.
  QFrame* general = PicGeneralFit[0];
  label(general, "LblFitTo", "Type of experimental data to Fit To :", 120, 0, 3360);
  LstFitTo = new QListWidget(general);
  LstFitTo->setObjectName("LstFitTo");
  PlaceTwips(LstFitTo, 120, 120 + kFitRow, 3360, 8 * kFitRow);
  OptPattern = radio(general, "OptPattern", "R-pattern", right, 0, 1800);
  OptR2pattern = radio(general, "OptR2pattern", "Eps-pattern", right + 1800, 0, 1800);
  OptWeightedPattern = radio(general, "OptWeightedPattern", "R-weighted pattern", right, 1, 3000);
  group({OptPattern, OptR2pattern, OptWeightedPattern});
  label(general, "LblNMaxIter", kIterationsLabel, right, 2, 3600);
  TxtNMaxIter = box(general, "TxtNMaxIter", right + 3720, 2, 1200);
  label(general, "LblFTOL", "Terminate iteration when Delta_Chi_Sq:  10 ^ -", right, 3, 3600);
  TxtFTOL = box(general, "TxtFTOL", right + 3720, 3, 1200);
  ChkPrintLongReport = check(general, "ChkPrintLongReport", "Print long report", right, 4, rightWidth);
  CheckFitDetails =
      check(general, "CheckFitDetails", "Show intermediate results during Peak-fit", right, 5, rightWidth);
  OptWholeInterval = radio(general, "OptWholeInterval", "Fit the entire interval as a whole", right, 6, rightWidth);
  OptSeparateIntervals =
      radio(general, "OptSeparateIntervals", "Use individual intervals for fine-tuning", right, 7, rightWidth);
  OptSeparateIntervals->setEnabled(false);
  group({OptWholeInterval, OptSeparateIntervals});

  // Analysis type and the refinement pages.
  QFrame* analysis = PicGeneralFit[1];
  OptPatternDecomposition = radio(analysis, "OptPatternDecomposition",
                                  "Pattern decomposition (= individual peak amplitudes are determined)", 0, 0, full);
  OptPhaseAnalysis = radio(
      analysis, "OptPhaseAnalysis",
      "Phase Analysis or Structure Refinement (= normalizing constants for phases are determined)", 0, 1, full);
  group({OptPatternDecomposition, OptPhaseAnalysis});
  OptIntFromStructure =
      radio(analysis, "OptIntFromStructure", "Calculate Intensitiy fromStructure", 360, 2, 4200);
  OptIntFromPreviousFit =
      radio(analysis, "OptIntFromPreviousFit", "Keep Intensity ratios from Previous fit", 4680, 2, 4440);
  OptIntFromPreviousFit->setEnabled(false);
  group({OptIntFromStructure, OptIntFromPreviousFit});
  CmdCopyRelintToMarker = new QPushButton("Copy relative intensities (obtained by decomposition) to Marker", analysis);
  CmdCopyRelintToMarker->setObjectName("CmdCopyRelintToMarker");
  PlaceTwips(CmdCopyRelintToMarker, 360, 120 + 3 * kFitRow, 6600, kFitRowHeight);
  const char* const dw[][2] = {
      {"OptNotApplyDW", "Do NOT apply temperature factors"},
      {"OptNotVaryDW", "Do NOT vary temperature factors"},
      {"OptOneCommonDW", "Vary one common temperature factor for all"},
      {"OptOneDWPerStructure", "Vary one temperature factor per Structure"},
      {"OptIndependentDWPerStructure", "Vary the temperature factors for each element in  each Structure"},
      {"OptIndependentDWforSelectedStructureOnly", "Vary the temperature factors of the selected Structure only"},
      {"OptDWForSelectedElementOfSelectedPhase", "Vary the temperature factor of the selected element only"}};
  auto* dwGroup = new QButtonGroup(this);
  for (size_t i = 0; i < OptDW.size(); ++i) {
    OptDW[i] = radio(PicRefinement[0], dw[i][0], dw[i][1], 120, static_cast<double>(i), full - 240);
    dwGroup->addButton(OptDW[i]);
  }
  ChkDynamicMarkers = check(PicRefinement[1], "ChkDynamicMarkers", "Calculate Dynamic Markers", 120, 0, full - 240);
  OptGrain[0] = radio(PicRefinement[1], "OptNotVaryGrainSize", "Do NOT vary grain size", 120, 1, full - 240);
  OptGrain[1] = radio(PicRefinement[1], "OptVaryCommonGrainSizeForAll",
                      "Vary one common grain size for all structures", 120, 2, full - 240);
  OptGrain[2] = radio(PicRefinement[1], "OptVaryDifferentGrainSizePerStructure", "Vary one grain size per Structure",
                      120, 3, full - 240);
  group({OptGrain[0], OptGrain[1], OptGrain[2]});
  ChkRefineCellParameters = check(PicRefinement[2], "ChkRefineCellParameters",
                                  "Refine Cell Parameters of the selected Structure", 120, 0, full - 240);
  const char* const cell[] = {"a", "b", "c", "alpha", "beta", "gamma"};
  for (size_t i = 0; i < ChkRefinea.size(); ++i) {
    ChkRefinea[i] = check(PicRefinement[2], "ChkRefinea", cell[i], 120 + static_cast<double>(i) * 1200, 1, 1140);
    ChkRefinea[i]->setObjectName(QString("ChkRefinea_%1").arg(i));
    ChkRefinea[i]->setEnabled(false);
  }
  LstStructuresForCellRefinement = new QListWidget(PicRefinement[2]);
  LstStructuresForCellRefinement->setObjectName("LstStructuresForCellRefinement");
  PlaceTwips(LstStructuresForCellRefinement, 120, 120 + 2 * kFitRow, 3360, 4 * kFitRow);

  // Peaks in the fitted profile.
  QFrame* peaks = PicGeneralFit[2];
  OptKeepPosFixed = radio(peaks, "OptKeepPosFixed",
                          "Keep peak positions FIXED (or change them via Structure parameters)", 0, 0, full);
  OptPeakPosCamera = radio(peaks, "OptPeakPosCamera",
                           "Adjust peak positions together  (by changing the camera-constant)", 0, 1, full);
  OptPeakPosIndividual = radio(peaks, "OptPeakPosIndividual",
                               "Adjust peak positions individually  (fine-tuning in Peak decomposition)", 0, 2, full);
  group({OptKeepPosFixed, OptPeakPosCamera, OptPeakPosIndividual});
  OptGauss = radio(peaks, "OptGauss", "Gaussian", 0, 3, 1500);
  OptLorentz = radio(peaks, "OptLorentz", "Lorentzian", 1500, 3, 1500);
  OptPseudoVoigt = radio(peaks, "OptPseudoVoigt", "Pseudo-Voigt", 3000, 3, 1500);
  ChkManipulateWidths =
      check(peaks, "ChkManipulateWidths", "Specify Starting Peak-shapes Manually", 4560, 3, full - 4560);
  ChkManipulateWidths->setEnabled(false);
  group({OptGauss, OptLorentz, OptPseudoVoigt});
  OptCommonWidthGaussLorentz = radio(peaks, "OptCommonWidthGaussLorentz",
                                     "Widths of Gaussian and Lorentzian are kept equal", 0, 4, full);
  OptDifferentWidthGaussLorentz = radio(peaks, "OptDifferentWidthGaussLorentz",
                                        "Widths of Gaussian and Lorentzian are varied independently", 0, 5, full);
  group({OptCommonWidthGaussLorentz, OptDifferentWidthGaussLorentz});
  ChckVaryWeigthOfGauss =
      check(peaks, "ChckVaryWeigthOfGauss", "Proportion of Gaussian component is to be varied", 0, 6, full);
  OptVaryWidth = radio(peaks, "OptVaryWidth", "Vary widths", 0, 7, 1800);
  OptNOTVaryWidth =
      radio(peaks, "OptNOTVaryWidth", "Do NOT vary Peak Shapes (widths and proportion of Gauss)", 1800, 7, full - 1800);
  group({OptVaryWidth, OptNOTVaryWidth});
  const char* const widths[][2] = {
      {"OptOneWidthForAllPeaks", "One width for all peaks"},
      {"OptOneWidthPerMarker", "Different constant Peak-width per Marker"},
      {"OptOneWidthPerStructure", "Different constant Peak-width per Structure"},
      {"OptIndependentWidths", "All peak-widths are independent (for Peak decomposition only)"},
      {"OptSameWidthFormula", "One Peak-width formula for all Markers"},
      {"OptDifferentWidtFormulaPerStructure", "Different Peak-width formula per Structure"}};
  auto* widthGroup = new QButtonGroup(this);
  for (size_t i = 0; i < OptWidthModel.size(); ++i) {
    OptWidthModel[i] = radio(peaks, widths[i][0], widths[i][1], 0, 8 + static_cast<double>(i), full);
    widthGroup->addButton(OptWidthModel[i]);
  }
  for (size_t i : {size_t{1}, size_t{4}, size_t{5}}) OptWidthModel[i]->setEnabled(false);
  BuildWidthFunction(peaks);
  BuildPositionRefinement(PicRefinement[3]);

  // Additional elements of the profile.
  QFrame* extra = PicGeneralFit[3];
  ChkVaryBKG = check(extra, "ChkVaryBKG", "Vary Background during fit", 0, 0, full);
  // Two frames of rows below it, each row under the frame's caption.
  auto frameHeight = [](int rows) { return 240 + (rows - 1) * kFitRow + kFitRowHeight + 120; };
  auto frame = [extra, frameHeight](const char* name, const char* caption, double top, int rows) {
    auto* f = new QGroupBox(caption, extra);
    f->setObjectName(name);
    PlaceTwips(f, 0, top, full, frameHeight(rows));
    return f;
  };
  auto inFrame = [](QAbstractButton* b, double left, double row, double width) {
    PlaceTwips(b, left, 240 + row * kFitRow, width, kFitRowHeight);
    return b;
  };
  constexpr double manualTop = 120 + kFitRow + 60;
  QGroupBox* manual = frame("FrmManualPeaks", "Manual Peaks (from Cursor \"Add\")", manualTop, 4);
  const char* const manualChoices[][2] = {{"OptNoManualPeak", "Do NOT include manual peaks"},
                                          {"OptManualNotVary", "Include manual peaks, but do NOT vary them"},
                                          {"OptVaryManual", "Vary manual peaks"}};
  for (size_t i = 0; i < OptManual.size(); ++i) {
    OptManual[i] = new QRadioButton(manualChoices[i][1], manual);
    OptManual[i]->setObjectName(manualChoices[i][0]);
    inFrame(OptManual[i], 120, static_cast<double>(i), full - 240);
  }
  group({OptManual[0], OptManual[1], OptManual[2]});
  CheckVaryManualPosition = new QCheckBox("Vary the positions of manual peaks", manual);
  CheckVaryManualPosition->setObjectName("CheckVaryManualPosition");
  inFrame(CheckVaryManualPosition, 360, 3, 4200);
  CheckVaryManualWidth = new QCheckBox("Vary the width of manual peaks", manual);
  CheckVaryManualWidth->setObjectName("CheckVaryManualWidth");
  inFrame(CheckVaryManualWidth, 4680, 3, 4200);
  // Only varied manual peaks vary their positions or widths.
  CheckVaryManualPosition->setEnabled(false);
  CheckVaryManualWidth->setEnabled(false);
  QGroupBox* amorphous = frame("FrmAmorphousPeaks", "Amorphous Peaks", manualTop + frameHeight(4) + 120, 3);
  const char* const amorphousChoices[][2] = {{"OptNoAmorphous", "DoNOT include amorphous peaks"},
                                             {"OptAmorphousNotVary", "Include amorphous peaks, but do NOT vary them"},
                                             {"OptVaryAmorphous", "Vary amorphous peaks"}};
  for (size_t i = 0; i < OptAmorphous.size(); ++i) {
    OptAmorphous[i] = new QRadioButton(amorphousChoices[i][1], amorphous);
    OptAmorphous[i]->setObjectName(amorphousChoices[i][0]);
    inFrame(OptAmorphous[i], 120, static_cast<double>(i), full - 240);
  }
  group({OptAmorphous[0], OptAmorphous[1], OptAmorphous[2]});

  // The controls that store their setting at once; the fill sets them without a click.
  connect(LstFitTo, &QListWidget::itemClicked, this, [](QListWidgetItem* item) { ChooseFitTarget(S(item->text())); });
  for (QRadioButton* b : {OptPattern, OptR2pattern, OptWeightedPattern})
    connect(b, &QRadioButton::clicked, this, [b] { FitCriterionName = S(b->text()); });
  connect(TxtNMaxIter, &QLineEdit::textEdited, this, [this](const QString& t) {
    const int16_t n = OptionsIntNumberFromString(S(t), Warning());
    if (!ErrorOccurred && n > 0) MaxIterations = n;
  });
  connect(ChkPrintLongReport, &QCheckBox::clicked, this,
          [this] { PrintLongReportFlag = ChkPrintLongReport->isChecked(); });
  connect(ChkVaryBKG, &QCheckBox::clicked, this, [this] { VaryBKGFlag = ChkVaryBKG->isChecked(); });
  for (size_t i = 0; i < OptManual.size(); ++i)
    connect(OptManual[i], &QRadioButton::clicked, this, [this, i] { OptManual_Click(static_cast<ExtraPeaks>(i)); });
  for (QRadioButton* b : {OptGauss, OptLorentz, OptPseudoVoigt}) {
    connect(b, &QRadioButton::clicked, this, [this, b] {
      PeakShapeDescription = S(b->text());
      const bool voigt = b == OptPseudoVoigt;
      if (!voigt || VaryWidthFlag) ChckVaryWeigthOfGauss->setEnabled(voigt);
      OptCommonWidthGaussLorentz->setEnabled(voigt);
      OptDifferentWidthGaussLorentz->setEnabled(voigt);
    });
  }
  connect(OptVaryWidth, &QRadioButton::clicked, this, [this] {
    VaryWidthFlag = true;
    VaryWidthWithFormulaFlag = OptWidthModel[static_cast<size_t>(WidthModel::SameFormula)]->isChecked() ||
                               OptWidthModel[static_cast<size_t>(WidthModel::FormulaPerStructure)]->isChecked();
    ChckVaryWeigthOfGauss->setEnabled(OptPseudoVoigt->isChecked());
  });
  connect(OptNOTVaryWidth, &QRadioButton::clicked, this, [this] {
    VaryWidthFlag = false;
    VaryWidthWithFormulaFlag = false;
    ChckVaryWeigthOfGauss->setChecked(false);
    if (ControlEventsEnabled) VaryWeigthOfGaussFlag = false;
    ChckVaryWeigthOfGauss->setEnabled(false);
  });

  // Limits of the fitted parameters.
  QFrame* limits = PicGeneralFit[4];
  ChkLimits = check(limits, "ChkLimits", "Enable Limit Settings", 0, 0, full);
  const char* const limitNames[] = {"TxtMinLl",       "TxtMaxLl",       "TxtMinPeakPos",   "TxtMaxPeakPos",
                                    "TxtMinPeakAmpl", "TxtMaxPeakAmpl", "TxtMinPeakWidth", "TxtMaxPeakWidth"};
  for (size_t i = 0; i < TxtLimit.size(); ++i) {
    const double row = 1 + static_cast<double>(i);
    label(limits, limitNames[i] + 3, kLimitLabels[i], 0, row, 4200);
    TxtLimit[i] = box(limits, limitNames[i], 4320, row, 1200);
  }
  ConnectAnalysisControls();
}

void frmOptions::BuildWidthFunction(QFrame* peaks) {
  FrmWidthFunction = new QFrame(peaks);
  FrmWidthFunction->setObjectName("FrmWidthFunction");
  FrmWidthFunction->setFrameShape(QFrame::Box);
  // Ten rows, as high as the page leaves below the peak-position choices.
  PlaceTwips(FrmWidthFunction, 4560, 1100, 4680, 120 + 9 * kFitRow + kFitRowHeight + 75);
  auto place = [](QWidget* w, const char* name, double left, double row, double width) {
    w->setObjectName(name);
    PlaceTwips(w, left, 120 + row * kFitRow, width, kFitRowHeight);
  };
  place(new QLabel("Formula :  width=a+b*Q   [1/nm]", FrmWidthFunction), "LblFormula", 120, 0, 4440);
  const char* const names[] = {"LbllWG_0", "LbllWG_1", "LblWL_0", "LblWL_1"};
  for (size_t k = 0; k < 4; ++k) {
    const double row = 1 + static_cast<double>(k / 2);
    const bool a = k % 2 == 0;
    place(new QLabel(k < 2 ? (a ? "Gauss   a=" : "b=") : (a ? "Lorentz a=" : "b="), FrmWidthFunction),
          a ? "LblFormulaA" : "LblFormulaB", a ? 120 : 2400, row, a ? 960 : 300);
    auto* value = new QLabel(FrmWidthFunction);
    value->setFrameShape(QFrame::Box);
    value->installEventFilter(this);
    place(value, names[k], a ? 1080 : 2700, row, 1200);
    (k < 2 ? LbllWG : LblWL)[k % 2] = value;
  }
  OptFormulaSelectedStructure = new QRadioButton("For Selected Structure", FrmWidthFunction);
  place(OptFormulaSelectedStructure, "OptFormulaSelectedStructure", 120, 3, 2160);
  OptFormulaAllStructures = new QRadioButton("Same for all Structures", FrmWidthFunction);
  place(OptFormulaAllStructures, "OptFormulaAllStructures", 2400, 3, 2160);
  auto* formulaGroup = new QButtonGroup(this);
  formulaGroup->addButton(OptFormulaSelectedStructure);
  formulaGroup->addButton(OptFormulaAllStructures);
  LstFormulaStructures = new QListWidget(FrmWidthFunction);
  LstFormulaStructures->setObjectName("LstFormulaStructures");
  PlaceTwips(LstFormulaStructures, 120, 120 + 4 * kFitRow, 4440, kFitRowHeight);
  CmdResetFormulaToConstantWidth = new QPushButton("Update formula from widths of the selected structure", FrmWidthFunction);
  place(CmdResetFormulaToConstantWidth, "CmdResetFormulaToConstantWidth", 120, 5, 4440);
  ChkKeepFormulaForLaterGeneratedPhasesFlag =
      new QCheckBox("Apply Formula Automatically for later generated phases", FrmWidthFunction);
  place(ChkKeepFormulaForLaterGeneratedPhasesFlag, "ChkKeepFormulaForLaterGeneratedPhasesFlag", 120, 6, 4440);
  // Kept for formulas per structure; nothing acts on them yet.
  place(new QLabel("Fraction of Gaussian component", FrmWidthFunction), "LblGaussInFormula", 120, 7, 2880);
  TxtGaussInFormula = new QLineEdit(FrmWidthFunction);
  place(TxtGaussInFormula, "TxtGaussInFormula", 3120, 7, 1440);
  CmdFormulaApply = new QPushButton("Apply Formula to Specified Structures", FrmWidthFunction);
  place(CmdFormulaApply, "CmdFormulaApply", 120, 8, 4440);
  CmdLoadFormulaWidth = new QPushButton("Load Formula from File", FrmWidthFunction);
  place(CmdLoadFormulaWidth, "CmdLoadFormulaWidth", 120, 9, 2160);
  CmdSaveFormulaWidth = new QPushButton("Save Formula to File", FrmWidthFunction);
  place(CmdSaveFormulaWidth, "CmdSaveFormulaWidth", 2400, 9, 2160);
  FrmWidthFunction->hide();
  FrmWidthFunction->setEnabled(false);

  connect(ChkManipulateWidths, &QCheckBox::clicked, this, [this] {
    FrmWidthFunction->setVisible(ChkManipulateWidths->isChecked());
    FrmWidthFunction->setEnabled(ChkManipulateWidths->isChecked());
  });
  for (QRadioButton* b : {OptFormulaAllStructures, OptFormulaSelectedStructure}) {
    connect(b, &QRadioButton::clicked, this, [this] {
      SameWidthFormulaForAllStructuresFlag = OptFormulaAllStructures->isChecked();
      LstFormulaStructures->clear();
      LstFormulaStructures->setEnabled(false);
    });
  }
  connect(ChkKeepFormulaForLaterGeneratedPhasesFlag, &QCheckBox::clicked, this, [this] {
    KeepFormulaForLaterGeneratedPhasesFlag = ChkKeepFormulaForLaterGeneratedPhasesFlag->isChecked();
  });
  connect(CmdResetFormulaToConstantWidth, &QPushButton::clicked, this, [this] {
    if (UpdateFormulaFromStrongestLine()) ShowFormulaLabels();
  });
}

void frmOptions::BuildPositionRefinement(QFrame* page) {
  auto* frame = new QGroupBox("Refinement of Atomic Positions", page);
  frame->setObjectName("FrmRefinementOfAtomicPositions");
  PlaceTwips(frame, 0, 0, 9240, 2520);
  auto place = [](QWidget* w, const char* name, double left, double row, double width, double rows = 1) {
    w->setObjectName(name);
    PlaceTwips(w, left, 240 + row * kFitRow, width, rows == 1 ? kFitRowHeight : rows * kFitRow);
  };
  ChkRefineAtomicPositions = new QCheckBox("Refine atomic positions", frame);
  place(ChkRefineAtomicPositions, "ChkRefineAtomicPositions", 120, 0, 3000);
  CmdIsITRefinable = new QPushButton("Check if refinable", frame);
  place(CmdIsITRefinable, "CmdIsITRefinable", 3240, 0, 2160);
  place(new QLabel("Phase", frame), "LblPhaseForAtomicPositions", 120, 1, 3000);
  place(new QLabel("Position", frame), "LblPositionForRefinement", 3240, 1, 4560);
  place(new QLabel("Coordinate", frame), "LblCoordinateType", 7920, 1, 1200);
  LstStructuresForAtomicPositions = new QListWidget(frame);
  place(LstStructuresForAtomicPositions, "LstStructuresForAtomicPositions", 120, 2, 3000, 5.5);
  LstShortListOfPositions = new QListWidget(frame);
  place(LstShortListOfPositions, "LstShortListOfPositions", 3240, 2, 4560, 5.5);
  LstCoordinateType = new QListWidget(frame);
  place(LstCoordinateType, "LstCoordinateType", 7920, 2, 1200, 5.5);
  for (const char* c : {"x", "y", "z"}) LstCoordinateType->addItem(c);

  connect(ChkRefineAtomicPositions, &QCheckBox::clicked, this,
          [this] { RefineAtomicPositionsFlag = ChkRefineAtomicPositions->isChecked(); });
  connect(LstStructuresForAtomicPositions, &QListWidget::itemClicked, this,
          [this] { LstStructuresForAtomicPositions_Click(); });
  connect(LstShortListOfPositions, &QListWidget::itemClicked, this, [this] {
    QListWidgetItem* item = LstShortListOfPositions->currentItem();
    const bool chosen = item != nullptr && item->isSelected();
    ChooseRefinedPosition(static_cast<int16_t>(chosen ? LstShortListOfPositions->row(item) + 1 : 0));
  });
  connect(LstCoordinateType, &QListWidget::itemClicked, this, [this] {
    QListWidgetItem* item = LstCoordinateType->currentItem();
    const bool chosen = item != nullptr && item->isSelected();
    ChooseRefinedCoordinateType(static_cast<int16_t>(chosen ? LstCoordinateType->row(item) + 1 : 0));
  });
  connect(CmdIsITRefinable, &QPushButton::clicked, this, [this] { CmdIsITRefinable_Click(); });
}

void frmOptions::ShowPositionList(const std::vector<std::string>& lines, int selectedRow) {
  LstShortListOfPositions->clear();
  for (const std::string& line : lines) LstShortListOfPositions->addItem(Q(line));
  if (selectedRow >= 0 && selectedRow < LstShortListOfPositions->count())
    LstShortListOfPositions->setCurrentRow(selectedRow);
}

void frmOptions::LstStructuresForAtomicPositions_Click() {
  QListWidgetItem* item = LstStructuresForAtomicPositions->currentItem();
  const bool chosen = item != nullptr && item->isSelected();
  const RefinedPhaseChoice r =
      ChooseRefinedPhase(static_cast<int16_t>(chosen ? LstStructuresForAtomicPositions->row(item) + 1 : 0));
  if (r.ClearPhaseSelection) {
    LstStructuresForAtomicPositions->clearSelection();
    LstStructuresForAtomicPositions->setCurrentRow(-1);
  }
  if (r.StructureRead) {
    try {
      // The structure shows behind this window, which stays the one in use.
      frmStructureDef* s = TheInstance<frmStructureDef>();
      s->ShowWindow();
      BringToFront();
    } catch (const std::exception& e) {
      ShowError("LstStructuresForAtomicPositions_Click", ": ", e, false);
    }
  }
  if (r.PositionList == RefinedPhaseChoice::List::Cleared) LstShortListOfPositions->clear();
  if (r.PositionList == RefinedPhaseChoice::List::Filled) ShowPositionList(r.Lines, -1);
}

void frmOptions::CmdIsITRefinable_Click() {
  CheckIfRefinable([this] { return PositionIsRefinable(); });
  if (IsShown()) BringToFront();
}

bool frmOptions::PositionIsRefinable() {
  const int16_t phase = RefinementSelectedPhaseNumber;
  const int16_t type = RefinementSelectedCoordinateType;
  if (phase < 1 || phase > NMarkers || type < 1 || type > 3) Raise(ErrSubscript);
  // The structure window shows the phase's structure, its sites in the order of the list.
  frmStructureDef* w = TheInstance<frmStructureDef>();
  CurrentStructure = MarkerStructures(phase);
  w->FillFormWithCurrentStructure();
  w->ShowWindow();
  w->OptShort->setChecked(true);
  w->BuildSiteList();
  const int row = RefinementSelectedPositionNumber - 1;
  if (row < 0 || row >= w->LstEquipos->count()) Raise(ErrSubscript);
  w->LstEquipos->setCurrentRow(row);
  QLineEdit* box = w->TxtPos[static_cast<size_t>(type - 1)];
  const double original = DecRatioNumberFromString(S(box->text()), Warning());
  OriginalCoordinateValue = static_cast<float>(original);

  ErrorOccurred = false;
  box->setText(Q(NumText(original + 0.1)));
  w->CmdModify_Click();
  bool refinable = false;
  int selected = row;
  if (ErrorOccurred) {
    // The moved site was refused; the window kept the site as it was.
    box->setText(Q(NumText(original)));
  } else {
    // The moved site stands last: it takes its coordinate back.
    selected = w->LstEquipos->count() - 1;
    w->LstEquipos->setCurrentRow(selected);
    ErrorOccurred = false;
    box->setText(Q(NumText(original)));
    w->CmdModify_Click();
    if (ErrorOccurred) {
      MsgBox("Unexpected error was encountered while restoring original values after test in function "
             "PositionIsRefinable " +
             InformDeveloperText);
    } else {
      RefinedCoordinateValue = OriginalCoordinateValue;
      refinable = true;
    }
    selected = w->LstEquipos->count() - 1;
  }
  // The phase keeps its sites in the order that the window gave them.
  MarkerStructures(phase) = CurrentStructure;
  ShowPositionList(ShortListOfPositions(MarkerStructures(phase)), selected);
  RefinementSelectedPositionNumber = static_cast<int16_t>(selected + 1);
  return refinable;
}

void frmOptions::ShowFormulaLabels() {
  // Writing the labels reads nothing back: the coefficients keep their full precision.
  const auto texts = FormulaLabelTexts();
  for (size_t k = 0; k < 4; ++k) (k < 2 ? LbllWG : LblWL)[k % 2]->setText(Q(texts[k]));
}

void frmOptions::ConnectAnalysisControls() {
  for (size_t i = 0; i < OptWidthModel.size(); ++i)
    connect(OptWidthModel[i], &QRadioButton::clicked, this, [i] {
      // The button's Click stores the same flags as the OK.
      StoreWidthModel(static_cast<WidthModel>(i));
    });
  connect(OptCommonWidthGaussLorentz, &QRadioButton::clicked, this, [] {
    if (ControlEventsEnabled) DifferentGaussLorentzWidthFlag = false;
  });
  connect(OptDifferentWidthGaussLorentz, &QRadioButton::clicked, this, [] {
    if (ControlEventsEnabled) DifferentGaussLorentzWidthFlag = true;
  });
  connect(ChckVaryWeigthOfGauss, &QCheckBox::clicked, this, [this] {
    if (ControlEventsEnabled) VaryWeigthOfGaussFlag = ChckVaryWeigthOfGauss->isChecked();
  });
  connect(OptPatternDecomposition, &QRadioButton::clicked, this, [this] { OptPatternDecomposition_Click(); });
  connect(OptPhaseAnalysis, &QRadioButton::clicked, this, [this] { OptPhaseAnalysis_Click(); });
  connect(OptIntFromStructure, &QRadioButton::clicked, this, [] { KeepIntensityRatiosFlag = false; });
  connect(OptIntFromPreviousFit, &QRadioButton::clicked, this, [] { KeepIntensityRatiosFlag = true; });
  connect(CmdCopyRelintToMarker, &QPushButton::clicked, this, [this] {
    if (CopyRelativeIntensities()) CmdCopyRelintToMarker->setEnabled(false);
  });
  for (QRadioButton* b : {OptPeakPosCamera, OptPeakPosIndividual, OptKeepPosFixed})
    connect(b, &QRadioButton::clicked, this, [this] { EnableLimitBoxes(); });
  for (size_t i = 0; i < OptDW.size(); ++i)
    connect(OptDW[i], &QRadioButton::clicked, this, [i] { StoreDWChoice(static_cast<DWChoice>(i)); });
  for (size_t i = 0; i < OptGrain.size(); ++i)
    connect(OptGrain[i], &QRadioButton::clicked, this, [this, i] { ChooseGrainSize(static_cast<GrainSize>(i)); });
  connect(ChkDynamicMarkers, &QCheckBox::clicked, this, [this] {
    DynamicNeededFlag = ChkDynamicMarkers->isChecked();
    for (QRadioButton* b : OptGrain) b->setEnabled(DynamicNeededFlag);
    if (!DynamicNeededFlag) ChooseGrainSize(GrainSize::NotVaried);
  });
  connect(LstStructuresForCellRefinement, &QListWidget::itemClicked, this,
          [this] { LstStructuresForCellRefinement_Click(); });
  connect(ChkRefineCellParameters, &QCheckBox::clicked, this, [this] { ChkRefineCellParameters_Click(); });
  for (size_t i = 0; i < ChkRefinea.size(); ++i)
    connect(ChkRefinea[i], &QCheckBox::clicked, this, [this, i] { VaryaCellFlag[i + 1] = ChkRefinea[i]->isChecked(); });
  connect(ChkLimits, &QCheckBox::clicked, this, [this] {
    if (!ControlEventsEnabled) return;
    EnableLimitSettingFlag = ChkLimits->isChecked();
    EnableLimitBoxes();
    if (EnableLimitSettingFlag) InitFitParameterLimits();
  });
  for (size_t i = 0; i < TxtLimit.size(); ++i)
    connect(TxtLimit[i], &QLineEdit::textEdited, this, [this, i](const QString& t) { LimitBoxEdited(i, S(t)); });
}

void frmOptions::OptPatternDecomposition_Click() {
  try {
    PhaseAnalysisOrStructureRefinementActiveFlag = false;
    OptPeakPosIndividual->setEnabled(true);
    CmdCopyRelintToMarker->setEnabled(true);
    OptWidthModel[static_cast<size_t>(WidthModel::Independent)]->setEnabled(true);
    VaryAmplitudesFlag = true;
    const bool grain = !OptGrain[0]->isChecked();
    const bool dw = !OptDW[static_cast<size_t>(DWChoice::NotApply)]->isChecked() &&
                    !OptDW[static_cast<size_t>(DWChoice::NotVary)]->isChecked();
    const bool cell = ChkRefineCellParameters->isChecked();
    if (grain) ChooseGrainSize(GrainSize::NotVaried);
    if (dw) {
      OptDW[static_cast<size_t>(DWChoice::NotApply)]->setChecked(true);
      StoreDWChoice(DWChoice::NotApply);
    }
    if (cell) {
      ChkRefineCellParameters->setChecked(false);
      ChkRefineCellParameters_Click();
    }
    const std::string message = PatternDecompositionMessage(grain, dw, cell);
    if (!message.empty()) MsgBox(message);
  } catch (const std::exception& e) {
    ShowFailure("OptPatternDecomposition_Click", e);
  }
}

void frmOptions::OptPhaseAnalysis_Click() {
  try {
    PhaseAnalysisOrStructureRefinementActiveFlag = true;
    OptPeakPosIndividual->setEnabled(false);
    CmdCopyRelintToMarker->setEnabled(false);
    OptWidthModel[static_cast<size_t>(WidthModel::Independent)]->setEnabled(false);
    VaryAmplitudesFlag = false;
    if (!MarkersAllowPhaseAnalysis()) {
      OptPatternDecomposition->setChecked(true);
      OptPatternDecomposition_Click();
    }
  } catch (const std::exception& e) {
    ShowFailure("OptPhaseAnalysis_Click", e);
  }
}

void frmOptions::OptManual_Click(ExtraPeaks choice) {
  if (!ControlEventsEnabled) return;
  static const char* const handlers[] = {"OptNoManualPeak_Click", "OptManualNotVary_Click", "OptVaryManual_Click"};
  try {
    const bool vary = choice == ExtraPeaks::Varied;
    CheckVaryManualPosition->setEnabled(vary);
    CheckVaryManualWidth->setEnabled(vary);
    IncludeManualPeaksFlag = choice != ExtraPeaks::LeftOut;
    VaryManualPeaksFlag = vary;
    if (IncludeManualPeaksFlag) CheckManualPeaks();
  } catch (const std::exception& e) {
    ShowFailure(handlers[static_cast<size_t>(choice)], e);
  }
}

void frmOptions::ChooseGrainSize(GrainSize grain) {
  OptGrain[static_cast<size_t>(grain)]->setChecked(true);
  VaryGrainSizeFlag = grain != GrainSize::NotVaried;
  CommonGrainSizeForAllFlag = grain == GrainSize::CommonForAll;
  GrainSizePerStructureFlag = grain == GrainSize::PerStructure;
}

void frmOptions::ChkRefineCellParameters_Click() {
  try {
    if (!ChkRefineCellParameters->isChecked()) {
      VaryCellParametersFlag = false;
      return;
    }
    if (CellRefinementSelectedPhaseNumber <= 0) {
      MsgBox("Select a Structure first for refinement");
      ChkRefineCellParameters->setChecked(false);
      VaryCellParametersFlag = false;
      return;
    }
    VaryCellParametersFlag = true;
    if (!KeepAllPositionsFixedFlag) {
      MsgBox("Camera lenght is assumed to be calibrated and is kept unaltered here\r\n"
             "Peak positions are only changed via the cell-paramters");
      OptKeepPosFixed->setChecked(true);
      EnableLimitBoxes();
    }
  } catch (const std::exception& e) {
    ShowFailure("ChkRefineCellParameters_Click", e);
  }
}

void frmOptions::LstStructuresForCellRefinement_Click() {
  QListWidgetItem* item = LstStructuresForCellRefinement->currentItem();
  if (item == nullptr || !item->isSelected()) return;
  ErrorOccurred = false;
  const auto enabled =
      ChooseCellRefinementStructure(static_cast<int16_t>(LstStructuresForCellRefinement->row(item) + 1));
  if (enabled) {
    ShowCellBoxes(*enabled);
  } else if (CellRefinementSelectedStructureIndex == 0) {
    LstStructuresForCellRefinement->clearSelection();
    LstStructuresForCellRefinement->setCurrentRow(-1);
  }
}

void frmOptions::ShowCellBoxes(const std::array<bool, 6>& enabled) {
  for (size_t i = 0; i < ChkRefinea.size(); ++i) {
    ChkRefinea[i]->setEnabled(enabled[i]);
    ChkRefinea[i]->setChecked(enabled[i] && VaryaCellFlag[i + 1]);
  }
}

void frmOptions::EnableLimitBoxes() {
  const bool on = ChkLimits->isChecked();
  for (size_t i = 0; i < TxtLimit.size(); ++i) {
    bool enabled = on;
    if (i < 2) enabled = on && OptPeakPosCamera->isChecked();
    if (i == 2 || i == 3) enabled = on && OptPeakPosIndividual->isChecked();
    TxtLimit[i]->setEnabled(enabled);
  }
}

void frmOptions::LimitBoxEdited(size_t box, const std::string& text) {
  try {
    if (!LimitBoxChanged(box, text, Warning())) return;
    if (fChart) {
      if (QAction* a = fChart->MenuEntry("mnuQuantifyContinue")) a->setEnabled(false);
    }
  } catch (const std::exception& e) {
    ShowFailure("TxtLimit_Change", e);
  }
}

FitOptionsForm frmOptions::ReadFitForm() const {
  FitOptionsForm f = fitForm_;
  f.FitToSelected = LstFitTo->currentRow();
  if (LstFitTo->currentItem() == nullptr || !LstFitTo->currentItem()->isSelected()) f.FitToSelected = -1;
  f.Criterion = OptPattern->isChecked()           ? "R-pattern"
                : OptR2pattern->isChecked()       ? "Eps-pattern"
                : OptWeightedPattern->isChecked() ? "R-weighted pattern"
                                                  : "";
  f.Iterations = S(TxtNMaxIter->text());
  f.Tolerance = S(TxtFTOL->text());
  f.PrintLongReport = ChkPrintLongReport->isChecked();
  f.FitDetails = CheckFitDetails->isChecked();
  f.WholeInterval = OptWholeInterval->isChecked();
  f.PhaseAnalysis = !OptPatternDecomposition->isChecked();
  f.IntFromPreviousFit = OptIntFromPreviousFit->isChecked();
  for (size_t i = 0; i < OptDW.size(); ++i)
    if (OptDW[i]->isChecked()) f.DW = static_cast<DWChoice>(i);
  f.DynamicMarkers = ChkDynamicMarkers->isChecked();
  for (size_t i = 0; i < OptGrain.size(); ++i)
    if (OptGrain[i]->isChecked()) f.Grain = static_cast<GrainSize>(i);
  f.RefineCell = ChkRefineCellParameters->isChecked();
  f.RefineAtomicPositions = ChkRefineAtomicPositions->isChecked();
  for (size_t i = 0; i < 6; ++i) f.Cell[i] = ChkRefinea[i]->isChecked();
  f.Positions = OptPeakPosIndividual->isChecked() ? PeakPositions::Individual
                : OptKeepPosFixed->isChecked()    ? PeakPositions::KeepFixed
                                                  : PeakPositions::Camera;
  f.Shape = OptGauss->isChecked()         ? "Gaussian"
            : OptLorentz->isChecked()     ? "Lorentzian"
            : OptPseudoVoigt->isChecked() ? "Pseudo-Voigt"
                                          : "";
  f.DifferentGaussLorentz = !OptCommonWidthGaussLorentz->isChecked();
  f.VaryWeightOfGauss = ChckVaryWeigthOfGauss->isChecked();
  f.VaryWidth = OptVaryWidth->isChecked();
  for (size_t i = 0; i < OptWidthModel.size(); ++i)
    if (OptWidthModel[i]->isChecked()) f.Widths = static_cast<WidthModel>(i);
  f.FormulaAllStructures = OptFormulaAllStructures->isChecked();
  f.KeepFormulaForLater = ChkKeepFormulaForLaterGeneratedPhasesFlag->isChecked();
  f.VaryBKG = ChkVaryBKG->isChecked();
  for (size_t i = 0; i < OptManual.size(); ++i)
    if (OptManual[i]->isChecked()) f.Manual = static_cast<ExtraPeaks>(i);
  f.VaryManualPosition = CheckVaryManualPosition->isChecked();
  f.VaryManualWidth = CheckVaryManualWidth->isChecked();
  for (size_t i = 0; i < OptAmorphous.size(); ++i)
    if (OptAmorphous[i]->isChecked()) f.Amorphous = static_cast<ExtraPeaks>(i);
  f.Limits = ChkLimits->isChecked();
  for (size_t i = 0; i < TxtLimit.size(); ++i) f.LimitTexts[i] = S(TxtLimit[i]->text());
  return f;
}

void frmOptions::RefreshFitParameterOptionsForm() {
  // Showing the tab changes no setting: the controls only show the values.
  const QuietEvents quiet;
  fitForm_ = FitOptionsFromSettings();
  const FitOptionsForm& f = fitForm_;
  LstFitTo->clear();
  for (const auto& name : f.FitToList) LstFitTo->addItem(Q(name));
  if (f.FitToSelected >= 0) LstFitTo->setCurrentRow(f.FitToSelected);
  OptPattern->setChecked(f.Criterion == "R-pattern");
  OptR2pattern->setChecked(f.Criterion == "Eps-pattern");
  OptWeightedPattern->setChecked(f.Criterion == "R-weighted pattern");
  TxtNMaxIter->setText(Q(f.Iterations));
  TxtFTOL->setText(Q(f.Tolerance));
  ChkPrintLongReport->setChecked(f.PrintLongReport);
  CheckFitDetails->setChecked(f.FitDetails);
  (f.WholeInterval ? OptWholeInterval : OptSeparateIntervals)->setChecked(true);
  (f.PhaseAnalysis ? OptPhaseAnalysis : OptPatternDecomposition)->setChecked(true);
  OptDW[static_cast<size_t>(f.DW)]->setChecked(true);
  ChkDynamicMarkers->setChecked(f.DynamicMarkers);
  OptGrain[static_cast<size_t>(f.Grain)]->setChecked(true);
  for (QRadioButton* b : OptGrain) b->setEnabled(f.DynamicMarkers);
  (f.IntFromPreviousFit ? OptIntFromPreviousFit : OptIntFromStructure)->setChecked(true);
  CmdCopyRelintToMarker->setEnabled(!f.PhaseAnalysis);
  ChkRefineCellParameters->setChecked(f.RefineCell);
  LstStructuresForCellRefinement->clear();
  for (long i = 1; i <= NMarkerStructureNames; ++i)
    LstStructuresForCellRefinement->addItem(Q(MarkerStructureNames(i)));
  if (CellRefinementSelectedStructureIndex >= 1 && CellRefinementSelectedStructureIndex <= NMarkerStructureNames)
    LstStructuresForCellRefinement->setCurrentRow(CellRefinementSelectedStructureIndex - 1);
  std::array<bool, 6> cellBoxes{};
  if (CellRefinementSelectedPhaseNumber >= 1 && CellRefinementSelectedPhaseNumber <= NMarkers)
    cellBoxes = RefinableCellParameters(MarkerStructures(CellRefinementSelectedPhaseNumber));
  for (size_t i = 0; i < 6; ++i) {
    ChkRefinea[i]->setEnabled(cellBoxes[i]);
    ChkRefinea[i]->setChecked(f.Cell[i]);
  }
  LstStructuresForAtomicPositions->clear();
  LstShortListOfPositions->clear();
  for (long i = 1; i <= NMarkerStructureNames; ++i)
    LstStructuresForAtomicPositions->addItem(Q(MarkerStructureNames(i)));
  if (const int16_t line = StructureLineOfPhase(RefinementSelectedPhaseNumber); line >= 1)
    LstStructuresForAtomicPositions->setCurrentRow(line - 1);
  LstCoordinateType->clearSelection();
  LstCoordinateType->setCurrentRow(RefinementSelectedCoordinateType >= 1 && RefinementSelectedCoordinateType <= 3
                                       ? RefinementSelectedCoordinateType - 1
                                       : -1);
  ChkRefineAtomicPositions->setChecked(f.RefineAtomicPositions);
  (f.Positions == PeakPositions::Individual ? OptPeakPosIndividual
   : f.Positions == PeakPositions::KeepFixed ? OptKeepPosFixed
                                              : OptPeakPosCamera)
      ->setChecked(true);
  OptPeakPosIndividual->setEnabled(!f.PhaseAnalysis);
  OptWidthModel[static_cast<size_t>(WidthModel::Independent)]->setEnabled(!f.PhaseAnalysis);
  OptGauss->setChecked(f.Shape == "Gaussian");
  OptLorentz->setChecked(f.Shape == "Lorentzian");
  OptPseudoVoigt->setChecked(f.Shape == "Pseudo-Voigt");
  (f.DifferentGaussLorentz ? OptDifferentWidthGaussLorentz : OptCommonWidthGaussLorentz)->setChecked(true);
  ChckVaryWeigthOfGauss->setChecked(f.VaryWeightOfGauss);
  (f.VaryWidth ? OptVaryWidth : OptNOTVaryWidth)->setChecked(true);
  const bool voigt = f.Shape == "Pseudo-Voigt";
  ChckVaryWeigthOfGauss->setEnabled(voigt && f.VaryWidth);
  OptCommonWidthGaussLorentz->setEnabled(voigt);
  OptDifferentWidthGaussLorentz->setEnabled(voigt);
  OptWidthModel[static_cast<size_t>(f.Widths)]->setChecked(true);
  ChkManipulateWidths->setChecked(false);
  FrmWidthFunction->hide();
  FrmWidthFunction->setEnabled(false);
  ShowFormulaLabels();
  (f.FormulaAllStructures ? OptFormulaAllStructures : OptFormulaSelectedStructure)->setChecked(true);
  ChkKeepFormulaForLaterGeneratedPhasesFlag->setChecked(f.KeepFormulaForLater);
  ChkVaryBKG->setChecked(f.VaryBKG);
  OptManual[static_cast<size_t>(f.Manual)]->setChecked(true);
  if (f.Manual == ExtraPeaks::Varied) {
    CheckVaryManualPosition->setEnabled(true);
    CheckVaryManualWidth->setEnabled(true);
  }
  CheckVaryManualPosition->setChecked(f.VaryManualPosition);
  CheckVaryManualWidth->setChecked(f.VaryManualWidth);
  OptAmorphous[static_cast<size_t>(f.Amorphous)]->setChecked(true);
  ChkLimits->setChecked(f.Limits);
  for (size_t i = 0; i < TxtLimit.size(); ++i) TxtLimit[i]->setText(Q(f.LimitTexts[i]));
  EnableLimitBoxes();
}

// A compare memory deleted while the window is open: what its Cancel puts back names the
// memories as the deletion left them (the stores it keeps follow the deletion after they are
// put back), and the list of fit targets offers the memories left, the target chosen kept.
void frmOptions::MemoryDeleted(int16_t k, int16_t count) {
  if (putBack_) {
    putBack_ = [back = std::move(putBack_), k, count] {
      back();
      for (std::string* name : {&FitTo, &BKGSource, &QiQSource, &PeakSearchedDistr})
        FollowMemoryDeletion(*name, k, count);
      FitToMemoryNumber = MemoryAfterDeletion(FitToMemoryNumber, k, count);
    };
  }
  if (!loadedOnce_) return;
  const QuietEvents quiet;
  std::string chosen;
  if (QListWidgetItem* item = LstFitTo->currentItem(); item && item->isSelected()) chosen = S(item->text());
  FollowMemoryDeletion(chosen, k, count);
  fitForm_.FitToList = FitTargetList();
  fitForm_.FitToSelected = -1;
  LstFitTo->clear();
  for (size_t i = 0; i < fitForm_.FitToList.size(); ++i) {
    LstFitTo->addItem(Q(fitForm_.FitToList[i]));
    if (fitForm_.FitToList[i] == chosen) fitForm_.FitToSelected = static_cast<int>(i);
  }
  if (fitForm_.FitToSelected >= 0) LstFitTo->setCurrentRow(fitForm_.FitToSelected);
}

void frmOptions::CmdOKFitParameters_Click() { OKFitParameters(); }

bool frmOptions::OKFitParameters() {
  if (!SaveFitOptions(ReadFitForm(), Warning())) return false;
  putBack_ = nullptr;
  Unload();
  return true;
}

bool frmOptions::PutFitParametersInForce() { return SaveFitOptions(ReadFitForm(), Warning(), false); }

bool frmOptions::FitPageInView() const { return loadedOnce_ && IsShown() && tbsOptions->currentIndex() == 3; }

void frmOptions::HoldForCommand(bool held) {
  heldByCommand_ = held;
  setEnabled(!held);
}

void frmOptions::FitParametersTaken() {
  SavePresentValuesAsDefaultIntoRegistry();
  putBack_ = nullptr;
  Unload();
}

OptionsWarning frmOptions::Warning() {
  return {[this](const std::string& message) {
            QFont font = LabelWarn->font();
            font.setPointSize(10);
            LabelWarn->setFont(font);
            LabelWarn->setText(Q(message));
            // Told on the page in view, whichever page refused.
            for (QFrame* page : PicOptions)
              if (page->isVisible() && FrmWarn->parentWidget() != page) {
                const QRect at = FrmWarn->geometry();
                FrmWarn->setParent(page);
                FrmWarn->setGeometry(at);
              }
            FrmWarn->setAutoFillBackground(true);  // over the page's own controls
            FrmWarn->show();
            FrmWarn->raise();
          },
          [this] { FrmWarn->hide(); }};
}

void frmOptions::ShowPage(QFrame* page, bool shown) {
  page->setVisible(shown);
  page->setEnabled(shown);
}

void frmOptions::MarkShownPage(QTabBar* strip, const std::array<QFrame*, 5>& pages) {
  // A tab that opens no page gives the mark back to the tab of the page that shows, so that
  // no page stands under another tab's name.
  for (int i = 0; i < 5; ++i)
    if (!pages[static_cast<size_t>(i)]->isHidden()) {
      MarkTab(strip, i);
      return;
    }
}

void frmOptions::MarkTab(QTabBar* strip, int index) {
  const auto mark = [strip, index] {
    const QSignalBlocker block(strip);
    strip->setCurrentIndex(index);
  };
  mark();
  // A click marks the clicked tab after its handlers ran: the mark is given back once it has.
  QTimer::singleShot(0, strip, mark);
}

void frmOptions::SelectOptionsTab(int tab) {
  if (!loadedOnce_) Loaded();
  {
    const QSignalBlocker block(tbsOptions);
    tbsOptions->setCurrentIndex(tab - 1);
  }
  tbsOptions_Click();
}

void frmOptions::tbsOptions_Click() {
  try {
    const int selected = tbsOptions->currentIndex();
    // Without a distribution the fit page is never shown, not even under the message: its
    // inner pages are only arranged once it is filled.
    const bool noDistribution = selected == 3 && !ChartInUseFlag;
    const int shown = noDistribution ? 0 : selected;
    for (int i = 0; i < 4; ++i) ShowPage(PicOptions[static_cast<size_t>(i)], i == shown);
    if (selected != 3) return;
    if (noDistribution) {
      MsgBox("You need a Distribution first to quantify");
      // The locations page in view keeps its own tab's mark, not the fit tab's name.
      MarkTab(tbsOptions, 0);
      return;
    }
    {
      const QSignalBlocker block(tbsGeneralFit);
      tbsGeneralFit->setCurrentIndex(0);
    }
    tbsGeneralFit_Click();
    if (NMarkers == 0 && PhaseAnalysisOrStructureRefinementActiveFlag) {
      MsgBox("No valid phase is available. Pattern analysis or Structure analyis need phases.\r\n"
             "Define phases by menu >>Marker<< / >>Show more Markers<<");
    }
    {
      const QSignalBlocker block(tbsRefinement);
      tbsRefinement->setCurrentIndex(0);
    }
    tbsRefinement_Click();
    RefreshFitParameterOptionsForm();
  } catch (const std::exception& e) {
    ShowFailure("tbsOptions_Click", e);
  }
}

void frmOptions::tbsGeneralFit_Click() {
  try {
    const int selected = tbsGeneralFit->currentIndex();
    if (selected == 4) {
      MsgBox("Option is not ready yet");
      MarkShownPage(tbsGeneralFit, PicGeneralFit);
      return;
    }
    for (int i = 0; i < 5; ++i) ShowPage(PicGeneralFit[static_cast<size_t>(i)], i == selected);
  } catch (const std::exception& e) {
    ShowFailure("tbsGeneralFit_Click", e);
  }
}

void frmOptions::tbsRefinement_Click() {
  try {
    const int selected = tbsRefinement->currentIndex();
    if (selected >= 4) {
      MsgBox("Option is not ready yet.");
      MarkShownPage(tbsRefinement, PicRefinement);
      return;
    }
    for (int i = 0; i < 5; ++i) ShowPage(PicRefinement[static_cast<size_t>(i)], i == selected);
  } catch (const std::exception& e) {
    ShowFailure("tbsRefinement_Click", e);
  }
}

void frmOptions::CloseByButton() {
  // The flag turns off only when the window really closes: a closing refused for an
  // invalid location keeps it on, so that a command waiting for the window waits on.
  Unload();
}

frmOptions::~frmOptions() {
  // A window destroyed without closing (the program's end) leaves no hook behind.
  if (loadedOnce_ && !IsUnloaded()) {
    OptionsFormActive = false;
    ShowLocationTextBoxesHook = nullptr;
    FitOptionsHooks.CheckPositionRefinable = nullptr;
    FitOptionsHooks.MemoryDeleted = nullptr;
  }
}

void frmOptions::Loaded() {
  openedFrom_ = WindowInUse();
  // An open background frame ends first, as before every command that reads what it holds
  // half made: the fit target chosen here reads the heights of its points and sets its source,
  // and a Cancel here would put back what the frame's own Cancel had taken back, whichever
  // window the options are opened from.
  if (EndBackgroundSelection) EndBackgroundSelection();
  // A Cancel leaves every setting as it was when the window opened: the controls store
  // theirs as they are clicked or typed.
  putBack_ = KeepOptionsChoices(&putBackStores_);
  try {
    ControlEventsEnabled = true;
    const MiscPage misc = MiscPageFromSettings();
    Text1->setText(Q(misc.SpotMaskRadius));
    ChkPrintMarkerToDocument->setChecked(PrintMarkerToDocumentFlag);
    TxtCrcLineWidth->setText(Q(misc.LineWidth));
    OptionsFormActive = true;
    ActiveIndex = -1;
    loadedOnce_ = true;
    ShowLocationTextBoxesHook = [this] { ShowLocationTextBoxes(); };
    FitOptionsHooks.CheckPositionRefinable = [this] { CmdIsITRefinable_Click(); };
    FitOptionsHooks.MemoryDeleted = [this](int16_t k, int16_t count) { MemoryDeleted(k, count); };
    workLeft_ = false;
    FillPage(LocationPageFromSettings());
    CheckIdenticalPath->setChecked(true);
    ShowLocationTextBoxes();
    const MarkerPage marker = MarkerPageFromSettings();
    TxtMinIntShow->setText(Q(marker.MinIntShow));
    TxtMinIntIndex->setText(Q(marker.MinIntIndex));
    RefreshFitParameterOptionsForm();
    CheckHint->setChecked(misc.Hint);
    CheckBMP->setChecked(misc.Bmp);
    FrmWarn->hide();
    {
      const QSignalBlocker block(tbsOptions);
      tbsOptions->setCurrentIndex(0);
    }
    tbsOptions_Click();
    ControlEventsEnabled = true;
    qApp->installEventFilter(this);
  } catch (const std::exception& e) {
    ShowFailure("Form_Load (frmOption)", e);
  }
}

void frmOptions::PutBackWhatWasStored() {
  const std::function<void()> putBack = std::exchange(putBack_, nullptr);
  if (!putBack) return;
  const bool peaks = ShowPeaks;
  // Beside an open background frame, what goes back here stays after the frame's Cancel.
  if (ChangeBesideBackgroundFrame) ChangeBesideBackgroundFrame(putBack, putBackStores_);
  else putBack();
  if (ShowPeaks != peaks && FitOptionsHooks.RedrawChart) {
    if (FitOptionsHooks.RefreshShowCheckBoxes) FitOptionsHooks.RefreshShowCheckBoxes();
    FitOptionsHooks.RedrawChart();
  }
}

void frmOptions::LeaveWorkInHand() {
  if (!loadedOnce_ || IsUnloaded() || workLeft_) return;
  try {
    workLeft_ = true;
    activeIndexLeft_ = ActiveIndex;
    PutBackWhatWasStored();
  } catch (const std::exception& e) {
    ShowFailure("LeaveWorkInHand (frmOptions)", e);
  }
}

void frmOptions::ShowWorkInHand() {
  if (!workLeft_ || IsUnloaded()) return;
  workLeft_ = false;
  try {
    // The project reset took the window for closed; it stays open on the location row it had.
    OptionsFormActive = true;
    ActiveIndex = activeIndexLeft_;
    {
      const QuietEvents quiet;
      const MarkerPage marker = MarkerPageFromSettings();
      TxtMinIntShow->setText(Q(marker.MinIntShow));
      TxtMinIntIndex->setText(Q(marker.MinIntIndex));
      ChkPrintMarkerToDocument->setChecked(PrintMarkerToDocumentFlag);
      const MiscPage misc = MiscPageFromSettings();
      Text1->setText(Q(misc.SpotMaskRadius));
      TxtCrcLineWidth->setText(Q(misc.LineWidth));
      CheckHint->setChecked(misc.Hint);
      CheckBMP->setChecked(misc.Bmp);
    }
    RefreshFitParameterOptionsForm();
    FrmWarn->hide();
    // Without a distribution the fit page is not shown: the locations page takes its place.
    if (tbsOptions->currentIndex() == 3 && !ChartInUseFlag) {
      for (int i = 0; i < 4; ++i) ShowPage(PicOptions[static_cast<size_t>(i)], i == 0);
      MarkTab(tbsOptions, 0);
    }
    putBack_ = KeepOptionsChoices(&putBackStores_);
  } catch (const std::exception& e) {
    ShowFailure("ShowWorkInHand (frmOptions)", e);
  }
}

void frmOptions::ShowLocationTextBoxes() {
  for (size_t i = 0; i < TxtDrive.size(); ++i) {
    for (QLineEdit* box : {TxtDrive[i], TxtPath[i]}) {
      box->show();
      box->setEnabled(true);
    }
  }
}

LocationPage frmOptions::ReadPage() const {
  LocationPage page;
  for (size_t i = 0; i < page.size(); ++i)
    page[i] = {S(TxtDrive[i]->text()), S(TxtPath[i]->text()), rowEdited_[i]};
  return page;
}

void frmOptions::FillPage(const LocationPage& page) {
  for (size_t i = 0; i < page.size(); ++i) {
    if (TxtDrive[i]->text() != Q(page[i].Drive)) TxtDrive[i]->setText(Q(page[i].Drive));
    if (TxtPath[i]->text() != Q(page[i].Folder)) TxtPath[i]->setText(Q(page[i].Folder));
    rowEdited_[i] = page[i].Edited;
  }
}

bool frmOptions::CtrlTab(QKeyEvent* event) {
  if (event->key() != Qt::Key_Tab || event->modifiers() != Qt::ControlModifier) return false;
  try {
    SelectOptionsTab(tbsOptions->currentIndex() + 1 >= tbsOptions->count() ? 1 : tbsOptions->currentIndex() + 2);
  } catch (const std::exception& e) {
    ShowFailure("Form_KeyDown", e);
  }
  return true;
}

void frmOptions::keyPressEvent(QKeyEvent* event) {
  if (CtrlTab(event)) {
    event->accept();
    return;
  }
  // Esc presses the window's cancel button.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    cmdCancel->click();
    return;
  }
  QtChildWindow::keyPressEvent(event);
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
  // The window sees its keys before its controls, and before the frame takes Ctrl+Tab
  // for its own window switch.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (widget && (widget == this || isAncestorOf(widget)) && key->key() == Qt::Key_Tab &&
        key->modifiers() == Qt::ControlModifier) {
      if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return false;
      }
      CtrlTab(key);
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonPress) {
    for (size_t k = 0; k < 4; ++k) {
      QLabel* label = (k < 2 ? LbllWG : LblWL)[k % 2];
      if (watched == label) ReadFormulaLabel(k, S(label->text()));
    }
    for (int16_t i = 0; i < kLocationRowCount; ++i) {
      const auto k = static_cast<size_t>(i);
      if (watched == TxtDrive[k] || watched == TxtPath[k]) {
        RowClicked(i);
        break;
      }
    }
  }
  return QtChildWindow::eventFilter(watched, event);
}

void frmOptions::RowClicked(int16_t row) {
  if (ActiveIndex != row) OpenLocationRow(row);
}

void frmOptions::RowEdited(int16_t row) {
  RowClicked(row);
  // Typing counts only in a row that could be opened; its text is kept until applied.
  if (ActiveIndex == row) rowEdited_[static_cast<size_t>(row)] = true;
}

void frmOptions::ChooseFolderClicked(int16_t row) {
  LocationPage page = ReadPage();
  if (ChooseLocationFolder(page, row)) FillPage(page);
}

void frmOptions::cmdApply_Click() {
  LocationPage page = ReadPage();
  ApplyLocationsCommand(page, CheckIdenticalPath->isChecked());
  FillPage(page);
  ShowLocationTextBoxes();
  putBack_ = KeepOptionsChoices(&putBackStores_);
}

void frmOptions::cmdOKFileLoc_Click() {
  LocationPage page = ReadPage();
  const bool close = SaveLocationsCommand(page, CheckIdenticalPath->isChecked());
  FillPage(page);
  if (!close) return;
  ShowLocationTextBoxes();
  putBack_ = nullptr;
  Unload();
}

void frmOptions::CmdCreateDirectory_Click() {
  LocationPage page = ReadPage();
  if (CreateLocationDirectoryCommand(page)) FillPage(page);
}

void frmOptions::cmdCancel_Click() {
  if (CancelLocationsCommand()) Unload();
}

bool frmOptions::QueryUnload() {
  // A window that was never opened has nothing to check; at the end of the program the
  // locations no longer matter, and their message was told already. The window a fit loads
  // unseen to put the fit options in force closes too: its locations were never shown.
  if (!loadedOnce_ || QuitInProgress || !IsShown()) return true;
  if (heldByCommand_) return false;
  return OptionsWindowMayClose();
}

void frmOptions::Unloaded() {
  OptionsFormActive = false;
  qApp->removeEventFilter(this);
  if (!loadedOnce_) return;
  ShowLocationTextBoxesHook = nullptr;
  FitOptionsHooks.CheckPositionRefinable = nullptr;
  FitOptionsHooks.MemoryDeleted = nullptr;
  workLeft_ = false;
  try {
    // Closed without an OK: what the controls stored goes back, and the distribution window
    // shows the peaks as they were.
    if (!QuitInProgress) PutBackWhatWasStored();
    putBack_ = nullptr;
    // The windows that may wait for this one work again; one that is hidden stays hidden.
    const auto enable = [](QtChildWindow* w, const auto& enableWindow) {
      if (!w) return;
      const bool shown = w->IsShown();
      enableWindow();
      if (!shown && w->IsShown()) w->HideWindow();
    };
    if (ChartInUseFlag && fChart) enable(fChart, [] { fChart->EnableChart(); });
    const bool picture = CurrentPictureInfo.BmpVersionReadyFlag;
    if (picture) {
      if (fSAED) enable(fSAED, [] { fSAED->EnableSAED(); });
      if (fSampleInfo) enable(fSampleInfo, [] { fSampleInfo->EnableInfo(); });
    }
    // The window it was opened from comes to the front again; where that one is gone, the
    // window worked in.
    if (GiveFrontBackTo(openedFrom_)) return;
    if (ChartActive) {
      if (ChartInUseFlag && fChart && fChart->IsShown()) fChart->BringToFront();
    } else if (picture && fSAED && fSAED->IsShown()) {
      fSAED->BringToFront();
    }
  } catch (const std::exception& e) {
    ShowFailure("Form_Unload (frmOptions)", e);
  }
}

}  // namespace qv
