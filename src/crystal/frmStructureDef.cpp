#include "crystal/frmStructureDef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "app/AppWindows.h"
#include "app/QtLayout.h"
#include "app/QtWindowList.h"
#include "app/QtShell.h"
#include "app/frmMainMD.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "crystal/SpaceGroupSymbols.h"
#include "crystal/Structure.h"
#include "crystal/StructureEditing.h"
#include "crystal/StructureFile.h"
#include "crystal/StructureWindowLogic.h"
#include "crystal/QtStructureScattering.h"
#include "crystal/ManualComposition.h"
#include "crystal/ModelRdf.h"
#include "crystal/frmTransformation.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include "pattern/FrmSAED.h"
#include "pattern/frmSampleInfo.h"
#include "platform/Platform.h"
#include "spacegroups/SpaceGroups.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/OptionsState.h"
#include "state/ChartState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ShellServices.h"

namespace qv {

namespace {

const char* const kWyckoffPlaceholder = "Position : multiplicity + Wyckoff symbol";
const char* const kSGPlaceholder = "Space Group (Select lowest # if unknown)";
const char* const kCursorText =
    "Controls are inactive while the Cursor is active. Please select menu 'Process' 'Cursor and Correlation Stop' of "
    "the distribution window or 'Show Cursor and Correlation Stop' of the pattern window to activate other "
    "controls!!!";

QLabel* Caption(QWidget* parent, const char* caption, double left, double top, double width, double height = 255) {
  auto* c = new QLabel(caption, parent);
  PlaceTwips(c, left, top, width, height);
  return c;
}

QLabel* Value(QWidget* parent, const char* name, double left, double top, double width, double height = 255) {
  auto* v = new QLabel(parent);
  v->setObjectName(name);
  PlaceTwips(v, left, top, width, height);
  return v;
}

QLineEdit* Box(QWidget* parent, const QString& name, const char* text, double left, double top, double width,
               double height = 315) {
  auto* b = new QLineEdit(text, parent);
  b->setObjectName(name);
  PlaceTwips(b, left, top, width, height);
  return b;
}

QComboBox* Combo(QWidget* parent, const char* name, const char* placeholder, double left, double top, double width) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setPlaceholderText(placeholder);
  c->setCurrentIndex(-1);
  PlaceTwips(c, left, top, width, 315);
  return c;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, double left, double top, double width,
                    double height = 375) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  PlaceTwips(b, left, top, width, height);
  return b;
}

QRadioButton* Option(QWidget* parent, const char* name, const char* caption, double left, double top, double width) {
  auto* o = new QRadioButton(caption, parent);
  o->setObjectName(name);
  PlaceTwips(o, left, top, width, 255);
  return o;
}

QGroupBox* Frame(QWidget* parent, const char* name, const char* caption, double left, double top, double width,
                 double height) {
  auto* f = new QGroupBox(caption, parent);
  f->setObjectName(name);
  PlaceTwips(f, left, top, width, height);
  return f;
}

// The element symbol at the head of an element item: its first two characters.
std::string SymbolOfItem(const std::string& item) { return item.substr(0, 2); }

bool CellComplete(CrystalStructure& s) {
  for (int i = 1; i <= 6; ++i)
    if (!(s.aCell(i) > 0)) return false;
  return true;
}

// The manual composition of a structure, kept across a reset of its content.
struct ManualComposition {
  bool keep = false;
  CrystalStructure from;
  void Save(const CrystalStructure& s) {
    keep = s.ManualCompositionFlag;
    if (keep) from = s;
  }
  void Restore(CrystalStructure& s) const {
    if (!keep) return;
    s.ManualCompositionFlag = true;
    s.NElements = from.NElements;
    s.EleSymbol = from.EleSymbol;
    s.EleZ = from.EleZ;
    s.EleAtomsInCell = from.EleAtomsInCell;
    s.EleAtFraction = from.EleAtFraction;
    s.CumulAt = from.CumulAt;
    s.CellMass = from.CellMass;
  }
};

}  // namespace

// ---- load

frmStructureDef::frmStructureDef() {
  setObjectName("frmStructureDef");
  setWindowTitle("Crystal Structure definition : Quorvane");
  BuildControls();
  BuildMenus();
  ConnectCalculations();
  ConnectScatteringFrame(this);
  // A new project or a project opened puts its own structure and scattering factors in force.
  ShellServices.ShowProjectStructure = [] {
    if (frmStructureDef* w = LoadedInstance<frmStructureDef>()) {
      w->FillFormWithCurrentStructure();
      w->ShowScatteringChoice();
    }
  };

  // Load: no structure counts as complete until it is read or saved.
  StructureWindowLoadValues();
  OptcfromManual->setChecked(CurrentStructure.ManualCompositionFlag);
  OptcfromStructure->setChecked(!CurrentStructure.ManualCompositionFlag);
  FrmManualc->setEnabled(CurrentStructure.ManualCompositionFlag);
  ControlEventsEnabled = true;
  InitSpaceGroupSymbols();
  CmbBravais->clear();
  for (int k = kTriclinic; k <= kCubic; ++k) CmbBravais->addItem(CrystalSystemName(k));
  CmbBravais->setCurrentIndex(-1);
  CurrentStructure.CrystalSystem = -1;  // filling the list chose none
  LstEquipos->setEnabled(true);
  // The window's size follows its frames: 15 pixels beyond the composition frame and below
  // the last row of buttons.
  SetFixedBorder(FrmManualc->geometry().right() + 1 + Twips(15 * kTwipsPerLayoutPixel),
                 CmdConvertToP1->geometry().bottom() + 1 + CmdConvertToP1->height() + Twips(15 * kTwipsPerLayoutPixel));
  CmbBravais->setEnabled(false);
  FrmTrigonal->setEnabled(false);
  FrmTrigonal->setVisible(false);
  MinDist = 1.0f;
  {
    const QuietEvents quiet;
    TxtMinDist->setText(Q(NumText(MinDist)));
  }
  ChkTestfWithoutNormalization->setChecked(TestfWithoutNormalizationFlag);

  FillWyckoffListHook = [] {
    if (auto* w = LoadedInstance<frmStructureDef>()) w->FillWyckoffListOnForm();
  };
}

void frmStructureDef::BuildControls() {
  // Name, crystal system and space group.
  TxtStructure = Box(this, "TxtStructure", "Structure Name", 120, 120, 3000);
  connect(TxtStructure, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Also from code: filling the box stores the name.
    const std::string name = S(text);
    if (name != CurrentStructure.Name) {
      CurrentStructure.Name = name;
      CurrentStructure.EditedFlag = true;
      CmbBravais->setEnabled(true);
    }
  });
  CmbBravais = Combo(this, "CmbBravais", "Bravais lattice", 3240, 120, 3240);
  connect(CmbBravais, &QComboBox::activated, this, [this] { CmbBravais_Click(); });
  CmbSG = Combo(this, "CmbSG", "Space Group", 120, 540, 4200);
  CmbSG->setEnabled(false);
  connect(CmbSG, &QComboBox::activated, this, [this] { CmbSG_Click(); });
  FrmTrigonal = Frame(this, "FrmTrigonal", "", 4440, 420, 2040, 660);
  OptHexaCell = Option(FrmTrigonal, "OptHexaCell", "Hexagonal cell", 120, 90, 1800);
  OptHexaCell->setChecked(true);
  OptRhomboCell = Option(FrmTrigonal, "OptRhomboCell", "Rhomohedral cell", 120, 360, 1800);
  auto axes = [this](bool rhombohedral) {
    if (ControlEventsEnabled && CurrentStructure.RhombohedralCellFlag != rhombohedral &&
        !ConfirmDiscardSites("Other axes")) {
      (CurrentStructure.RhombohedralCellFlag ? OptRhomboCell : OptHexaCell)->setChecked(true);
      return;
    }
    CurrentStructure.RhombohedralCellFlag = rhombohedral;
    if (ControlEventsEnabled) ResetUnitCellForTrigonal();
  };
  connect(OptHexaCell, &QRadioButton::clicked, this, [axes] { axes(false); });
  connect(OptRhomboCell, &QRadioButton::clicked, this, [axes] { axes(true); });

  // Lattice parameters.
  FrmLatticePar = Frame(this, "FrmLatticePar", "Lattice parameters", 120, 1140, 6360, 900);
  const char* cellCaptions[6] = {"a [A]", "b [A]", "c [A]", "alpha", "beta", "gamma"};
  for (int i = 0; i < 6; ++i) {
    Caption(FrmLatticePar, cellCaptions[i], 120 + 1040.0 * i, 240, 900, 225);
    TxtLattice[static_cast<size_t>(i)] =
        Box(FrmLatticePar, QString("TxtLattice_%1").arg(i), "", 120 + 1040.0 * i, 480, 900, 285);
    QLineEdit* box = TxtLattice[static_cast<size_t>(i)];
    box->setToolTip(i < 3 ? "Lattice parameter [in Angstrom units]" : "Angle [in degrees]");
    box->setEnabled(false);
    connect(box, &QLineEdit::textChanged, this, [this, i] { TxtLattice_Change(i); });
  }

  // The site being edited.
  FrmContent = Frame(this, "FrmContent", "Content of the unit cell", 120, 2100, 6360, 2000);
  CmbElement = Combo(FrmContent, "CmbElement", "Element", 120, 240, 1300);
  for (const std::string& item : ElementComboItems()) CmbElement->addItem(Q(item));
  CmbElement->setCurrentIndex(-1);
  CmbElement->setEnabled(false);
  connect(CmbElement, &QComboBox::activated, this, [this] { CmbElement_Click(); });
  Caption(FrmContent, "Occupancy", 1560, 270, 900);
  TxtOccupancy = Box(FrmContent, "TxtOccupancy", "1.", 2460, 240, 700);
  TxtOccupancy->setToolTip("Occupancy : 0 < Occupanc <= 1. The fraction of the positions occupied by the given atom.");
  TxtOccupancy->setEnabled(false);
  connect(TxtOccupancy, &QLineEdit::textChanged, this, [this] { TxtOccupancy_Change(); });
  Caption(FrmContent, "<u2> [A*A]", 3300, 270, 1000);
  TxtDW = Box(FrmContent, "TxtDW", "0.01", 4320, 240, 700);
  TxtDW->setToolTip(
      "DW : Squared amplitude of thermal vibration (in Anstrom squared units). Used to calculate the Debye-Waller "
      "factor. ");
  TxtDW->setEnabled(false);
  connect(TxtDW, &QLineEdit::textChanged, this, [this] { TxtDW_Change(); });
  CmbWickoff = Combo(FrmContent, "CmbWickoff", kWyckoffPlaceholder, 120, 660, 3600);
  CmbWickoff->setEnabled(false);
  connect(CmbWickoff, &QComboBox::activated, this, [this] { CmbWickoff_Click(); });
  const char* axesNames[3] = {"x", "y", "z"};
  for (int i = 0; i < 3; ++i) {
    Caption(FrmContent, axesNames[i], 120 + 1740.0 * i, 1110, 180);
    QLineEdit* box = Box(FrmContent, QString("TxtPos_%1").arg(i), "", 300 + 1740.0 * i, 1080, 1400);
    TxtPos[static_cast<size_t>(i)] = box;
    box->setToolTip(QString("%1-coordinte of position (in fractions of unit cell parameter). 0 <= %2 <1. Can be "
                            "expressed as a fractional (e.g. 2/3)")
                        .arg(QString(axesNames[i]).toUpper(), axesNames[i]));
    box->setEnabled(false);
    connect(box, &QLineEdit::textChanged, this, [this, i] { TxtPos_Change(i); });
  }
  CmdAddToList = Button(FrmContent, "CmdAddToList", "Add to List (Element, position, occupancy)", 120, 1500, 4500);
  CmdAddToList->setEnabled(false);
  connect(CmdAddToList, &QPushButton::clicked, this, [this] { CmdAddToList_Click(); });

  // The list of sites.
  FrmEdit = Frame(this, "FrmEdit", "Edit Structure", 120, 4160, 6360, 3210);
  OptShort = Option(FrmEdit, "OptShort", "Short list of positions", 120, 240, 2400);
  OptShort->setChecked(true);
  OptShort->setEnabled(false);
  OptLong = Option(FrmEdit, "OptLong", "Long list of all equivalent positions", 2640, 240, 3600);
  OptLong->setEnabled(false);
  connect(OptShort, &QRadioButton::clicked, this, [this] { BuildSiteList(); });
  connect(OptLong, &QRadioButton::clicked, this, [this] { BuildSiteList(); });
  Caption(FrmEdit, "List of structure elements", 120, 540, 3000, 225);
  LstEquipos = new QListWidget(FrmEdit);
  LstEquipos->setObjectName("LstEquipos");
  LstEquipos->setToolTip("List (Element, position, occupancy). Click right mouse button to edit!");
  PlaceTwips(LstEquipos, 120, 780, 6120, 1200);
  connect(LstEquipos, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) LstEquipos_Click();
  });
  CmdDelete = Button(FrmEdit, "CmdDelete", "Delete selected item (together with all of its equivalents)", 120, 2040,
                     6120, 330);
  CmdDelete->setEnabled(false);
  connect(CmdDelete, &QPushButton::clicked, this, [this] { CmdDelete_Click(); });
  CmdModify = Button(FrmEdit, "CmdModify", "Modify  selected  item (together with all of its equivalents)", 120,
                     2400, 6120, 330);
  CmdModify->setEnabled(false);
  connect(CmdModify, &QPushButton::clicked, this, [this] { CmdModify_Click(); });
  CmdClearAll = Button(FrmEdit, "CmdClearAll", "Clear All", 120, 2760, 1500, 330);
  CmdClearAll->setEnabled(false);
  connect(CmdClearAll, &QPushButton::clicked, this, [this] { CmdClearAll_Click(); });

  // Read-outs.
  struct Readout {
    QLabel** label;
    const char* name;
    const char* caption;
  };
  const Readout readouts[] = {
      {&LblNumPosInCell, "LblNumPosInCell", "Number of positions in the unit cell:"},
      {&LblNAtomInCell, "LblNAtomInCell", "Number of atoms in the unit cell:"},
      {&LblNAtomInAssymetricUnit, "LblNAtomInAssymetricUnit", " Number of atoms in the asymmetric unit:"},
      {&LblVCell, "LblVCell", "Unit Cell Volume [A3] : "},
      {&LblDensity, "LblDensity", "Atoms/nm3 : "},
      {&LblUnitCellMass, "LblUnitCellMass", "Unit Cell Mass : "},
      {&LblDensitycm3, "LblDensitycm3", "Density [g/cm3]:"},
  };
  double top = 7440;
  for (const Readout& r : readouts) {
    Caption(this, r.caption, 120, top, 3360, 240);
    *r.label = Value(this, r.name, 3600, top, 1800, 240);
    top += 270;
  }

  // Bottom buttons.
  CmdSaveStructure = Button(this, "CmdSaveStructure", "Save Structure", 120, 10440, 1800, 420);
  CmdSaveStructure->setEnabled(false);
  connect(CmdSaveStructure, &QPushButton::clicked, this, [this] { CmdSaveStructure_Click(); });
  CmdFinish = Button(this, "CmdFinish", "Quit Structure Definition", 2040, 10440, 2640, 420);
  connect(CmdFinish, &QPushButton::clicked, this, [this] { Unload(); });
  CmdConvertToP1 = Button(this, "CmdConvertToP1", "Convert the structure into Triclinic (P1)", 4800, 10440, 4000, 420);

  // Composition and the parametrisation of the electron scattering factors.
  FrmScattTest = Frame(this, "FrmScattTest", "", 6600, 0, 6000, 2280);
  OptcfromStructure = Option(FrmScattTest, "OptcfromStructure", "Take composition form Structure", 120, 240, 3600);
  OptcfromStructure->setChecked(true);
  OptcfromManual = Option(FrmScattTest, "OptcfromManual", "Specify composition Manually", 120, 520, 3600);
  FrmElasticScattering = Frame(FrmScattTest, "FrmElasticScattering", "Elastic scattering", 120, 840, 5760, 1320);
  OptWK = Option(FrmElasticScattering, "OptWK", "Weickenmeier - Kohl", 120, 300, 3000);
  OptFangHua = Option(FrmElasticScattering, "OptFangHua", "Jian-Sheng - Fang-Hua", 120, 600, 3000);
  // The option shown is the parametrisation in use.
  ShowScatteringChoice();
  connect(OptWK, &QRadioButton::clicked, this, [] { ScatterFactorChoice = 0; });
  connect(OptFangHua, &QRadioButton::clicked, this, [] { ScatterFactorChoice = 1; });
  CmdScatter = Button(FrmElasticScattering, "CmdScatter", "Calculate elastic scattering for this composition", 120,
                      900, 5520, 330);
  ChkTestfWithoutNormalization = new QCheckBox("Test  f without normalization", this);
  ChkTestfWithoutNormalization->setObjectName("ChkTestfWithoutNormalization");
  PlaceTwips(ChkTestfWithoutNormalization, 6600, 2340, 3000, 255);
  connect(ChkTestfWithoutNormalization, &QCheckBox::clicked, this,
          [this] { TestfWithoutNormalizationFlag = ChkTestfWithoutNormalization->isChecked(); });

  FrmManualc = Frame(this, "FrmManualc", "Specify composition manually", 6600, 2640, 6000, 3360);
  Caption(FrmManualc, "No. of elements:", 120, 300, 1440);
  TxtNoManEle = Box(FrmManualc, "TxtNoManEle", "0", 1620, 270, 600, 285);
  LblManualName = Caption(FrmManualc, "Manual composition", 2400, 300, 3360);
  LblManualName->setObjectName("LblManualName");
  LblManualName->installEventFilter(this);
  Caption(FrmManualc, "Element:", 120, 600, 1440);
  Caption(FrmManualc, "Atomic fraction:", 1620, 600, 1800);
  for (int k = 0; k < 10; ++k) {
    LblEle[k] = Value(FrmManualc, "", 120, 870 + 225.0 * k, 1440, 225);
    LblEle[k]->setObjectName(QString("LblEle_%1").arg(k));
    LblEle[k]->installEventFilter(this);
    TxtManAtFract[k] = Box(FrmManualc, QString("TxtManAtFract_%1").arg(k), "", 1620, 870 + 225.0 * k, 1200, 225);
  }
  CmbManualEle = Combo(FrmManualc, "CmbManualEle", "Select Element", 3000, 870, 1440);
  for (const std::string& item : ManualElementList()) CmbManualEle->addItem(Q(item));
  CmbManualEle->setCurrentIndex(-1);
  CmbManualEle->setVisible(false);
  connect(CmbManualEle, &QComboBox::activated, this, [this] { CmbManualEle_Click(); });
  Caption(FrmManualc, "Sum of atomic fractions:", 3000, 3060, 2040);
  LblSumAtFract = Value(FrmManualc, "LblSumAtFract", 5040, 3060, 840);
  FrmManualc->setEnabled(false);

  // The finite crystal.
  FrmCrystal = Frame(this, "FrmCrystal", "", 6600, 6060, 6000, 2520);
  QLabel* intro = Caption(FrmCrystal,
                          "Build a finite-sized crystal out of this unit cell with numbers of unit cells in x-, y-, "
                          "and z-directions around the central cell:",
                          120, 180, 5760, 450);
  intro->setObjectName("Label17");
  intro->setWordWrap(true);
  Check1 = new QCheckBox("Set all 3 identical", FrmCrystal);
  Check1->setObjectName("Check1");
  PlaceTwips(Check1, 120, 720, 2400, 255);
  connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
  Caption(FrmCrystal, "Size [A]", 1380, 1020, 1200);
  const char* cellNames[3] = {"\u00B1 N-x:", "\u00B1 N-y:", "\u00B1 N-z:"};
  for (int k = 0; k < 3; ++k) {
    Caption(FrmCrystal, cellNames[k], 120, 1320 + 300.0 * k, 520);
    TxtNCell[static_cast<size_t>(k)] =
        Box(FrmCrystal, QString("TxtNCell_%1").arg(k), "0", 660, 1290 + 300.0 * k, 600, 285);
    LblSizeA[static_cast<size_t>(k)] = Value(FrmCrystal, "", 1380, 1320 + 300.0 * k, 1500);
    LblSizeA[static_cast<size_t>(k)]->setObjectName(QString("LblSizeA_%1").arg(k));
  }
  CmdListCoordToFile = Button(FrmCrystal, "CmdListCoordToFile", "List positions [A] into a Document", 3000, 720, 2880);
  OptEMS = Option(FrmCrystal, "OptEMS", "List in EMS format", 3000, 1200, 2400);
  OptEMS->setChecked(true);
  OptRMC = Option(FrmCrystal, "OptRMC", "List in RMC format", 3000, 1480, 2400);
  OptTXT = Option(FrmCrystal, "OptTXT", "Plain Text", 3000, 1760, 2400);
  Caption(FrmCrystal, "Total number of atoms in this volume:", 120, 2220, 3300);
  LblTotalNAtomsInCrystal = Value(FrmCrystal, "LblTotalNAtomsInCrystal", 3480, 2220, 1500);

  // The distance check.
  FrmAtDist = Frame(this, "FrmAtDist", "", 6600, 8640, 6000, 1080);
  CmdAtDistances = Button(FrmAtDist, "CmdAtDistances", "Check atomic distances", 120, 210, 2400);
  Caption(FrmAtDist, "Give warning if distance is   <", 120, 720, 2700);
  TxtMinDist = Box(FrmAtDist, "TxtMinDist", "1.0", 2880, 690, 600, 285);
  Caption(FrmAtDist, "[A]", 3540, 720, 400);

  // The warning of the number parsers, shown on a refused text.
  FrmWarn = Frame(this, "FrmWarn", "", 6600, 9780, 6000, 600);
  Label1 = Value(FrmWarn, "Label1", 120, 30, 5760, 540);
  Label1->setWordWrap(true);
  FrmWarn->setVisible(false);
  FrmWarn->setEnabled(false);
}

void frmStructureDef::BuildMenus() {
  QMenu* file = AddMenu(menus_, "mnuFile", "&File");
  connect(AddItem(file, "mnuLoadStructure", "&Load Structure"), &QAction::triggered, this,
          [this] { mnuLoadStructure_Click(); });
  connect(AddItem(file, "mnuSaveStructure", "&Save Structure"), &QAction::triggered, this,
          [this] { CmdSaveStructure_Click(); });
  file->addSeparator();
  connect(AddItem(file, "mnuFileExit", "E&xit"), &QAction::triggered, this, [] {
    int16_t cancel = 0;
    FinishAll(cancel);
  });

  // Calculations on the structure.
  QMenu* calculate = AddMenu(menus_, "mnuCalculate", "&Calculate");
  connect(AddItem(calculate, "mnuCalculateAtomicDistances", "Calculate atomic distances"), &QAction::triggered, this,
          [this] { NewAtDist(); });
  connect(AddItem(calculate, "mnuMarkerFromKinematic", "&Marker File from Kinematic Intensities"), &QAction::triggered,
          this, [] {
            MsgBox("Add the Marker in the distribution window (menu >>Marker<< / >>Show more Markers<< / >>Calculate "
                   ">>On the Fly<<  (from Structure  file)<<), then select its menu >>Marker<< / >>Save Marker in "
                   "*.EDM file<<");
          });
  calculate->addSeparator()->setVisible(false);
  connect(AddItem(calculate, "mnuCalcRDF", "RDF(r) => DSMem(5)"), &QAction::triggered, this, [this] { mnuCalcRDF_Click(); });
  connect(AddItem(calculate, "mnuCalcGr", "G(r) from RDF => DSMem(2)"), &QAction::triggered, this, [] { CalcModelGr(); });
  connect(AddItem(calculate, "mnuCalcg", "g(r) from RDF => DSMem(3)"), &QAction::triggered, this, [] { CalcModelg(); });

  QAction* options = menus_->addAction("Options");
  options->setObjectName("mnuOptions");
  connect(options, &QAction::triggered, this, [] {
    try {
      Bind(fOptions);
      fOptions->ShowWindow();
      fOptions->BringToFront();
    } catch (const std::exception& e) {
      ShowError("mnuOptions_Click", ": ", e);
    }
  });
  QAction* transform = menus_->addAction("Transform coordinate system");
  transform->setObjectName("mnuTransform");
  connect(transform, &QAction::triggered, this, [this] {
    if (CurrentStructure.StructureDefined) TransformWindowOpened = true;
    OpenTransformationWindow();
  });

  KeepWindowList(AddMenu(menus_, "mnuWindow", "&Window"));
}

// ---- helpers

void frmStructureDef::ShowWarning(const std::string& text) {
  QFont f = Label1->font();
  f.setPointSize(10);
  Label1->setFont(f);
  Label1->setText(Q(text));
  FrmWarn->setEnabled(true);
  FrmWarn->setVisible(true);
}

bool frmStructureDef::ConfirmDiscardSites(const std::string& what) {
  if (CurrentStructure.NPositions < 1) return true;
  return MsgBox(what + " empty the structure: its " + std::to_string(CurrentStructure.NPositions) +
                    " positions are discarded.\r\nDiscard them?",
                MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

void frmStructureDef::SelectComboIndex(QComboBox* combo, int index) {
  const QuietEvents quiet;
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void frmStructureDef::SetLatticeBoxes(const std::array<bool, 6>& enabled) {
  for (size_t i = 0; i < 6; ++i) TxtLattice[i]->setEnabled(enabled[i]);
}

void frmStructureDef::ShowCounts() {
  const StructureReadouts r = ComputeStructureReadouts(CurrentStructure);
  LblNumPosInCell->setText(Q(r.NumPosInCell));
  LblNAtomInCell->setText(Q(r.NAtomInCell));
  LblNAtomInAssymetricUnit->setText(Q(r.NAtomInAsymmetric));
  LblVCell->setText(Q(r.VCell));
  LblDensity->setText(Q(r.Density));
  if (!r.Densitycm3.empty()) LblDensitycm3->setText(Q(r.Densitycm3));
  LblUnitCellMass->setText(Q(r.UnitCellMass));
  for (size_t k = 0; k < 3; ++k) TxtNCell[k]->setText(Q(FormatNumber(NCell[k], "##0")));
  ShowFiniteCrystalSize();
}

double frmStructureDef::DecRatioNumberFromString(const std::string& text) {
  FrmWarn->setVisible(false);
  ErrorOccurred = false;
  const ParsedNumber p = ParseDecRatio(text);
  if (p.error == 0) return p.value;
  Plat().Beep();
  ShowWarning(ParseWarningText(p.error));
  ErrorOccurred = true;
  return 0;
}

int16_t frmStructureDef::IntNumberFromString(const std::string& text) {
  FrmWarn->setVisible(false);
  ErrorOccurred = false;
  const ParsedInt p = ParseIntNumber(text);
  if (p.ok) return p.value;
  Plat().Beep();
  ShowWarning(kIntWarning);
  ErrorOccurred = true;
  return 0;
}

// ---- filling the window

void LoadCrystalStructureIntoWindow() {
  try {
    UserAbort = false;
    // A file dialog given up leaves the structure in use as it was, its list flag too.
    const bool fillBefore = CurrentStructure.FillWyckoffListFlag, selectBefore = SelectStructureFileInDialog;
    SelectStructureFileInDialog = true;
    CurrentStructure.FillWyckoffListFlag = true;
    frmStructureDef* w = TheInstance<frmStructureDef>();
    OpenStructure(CurrentStructure);
    if (UserAbort) {
      CurrentStructure.FillWyckoffListFlag = fillBefore;
      SelectStructureFileInDialog = selectBefore;
      return;
    }
    w->FillFormWithCurrentStructure();
    QiQModeFlag = false;
    BaseLineModeFlag = false;
    w->ShowWindow();
    w->BringToFront();
    w->TxtStructure->setFocus();
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("mnuStructureLoad_Click", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

void frmStructureDef::FillFormWithCurrentStructure() {
  const QuietEvents quiet;
  try {
    CrystalStructure& s = CurrentStructure;
    TxtStructure->setText(Q(s.Name));
    const bool chosen = s.CrystalSystem >= kTriclinic && s.CrystalSystem <= kCubic;
    CmbBravais->setCurrentIndex(chosen ? s.CrystalSystem : -1);
    CmbBravais->setEnabled(true);
    if (s.CrystalSystem == kTrigonal) {
      FrmTrigonal->setVisible(s.Centering == "R");
      FrmTrigonal->setEnabled(s.Centering == "R");
      (s.RhombohedralCellFlag ? OptRhomboCell : OptHexaCell)->setChecked(true);
    } else {
      FrmTrigonal->setEnabled(false);
      FrmTrigonal->setVisible(false);
    }
    for (size_t i = 0; i < 6; ++i) {
      const double v = s.aCell(static_cast<long>(i) + 1);
      TxtLattice[i]->setText(v == 0 ? QString() : Q(NumText(v)));
    }
    if (chosen) {
      // A trigonal cell waits for its space group.
      if (s.CrystalSystem != kTrigonal || !s.SGSymbol.empty()) FrmLatticePar->setEnabled(true);
      int16_t sgMax = 0;
      ReviveCellEditing(s.CrystalSystem, s.SGMin, sgMax);
      InitSG(sgMax);
      CmbSG->setCurrentIndex(s.SGNumber >= s.SGMin && s.SGNumber <= sgMax ? s.SGNumber - s.SGMin : -1);
      if (s.SGNumber >= 1 && s.SGNumber <= 230 && SpaceGroupServices.GenerateEquivalentPositions) {
        s.FillWyckoffListFlag = true;
        SpaceGroupServices.GenerateEquivalentPositions(s);
      }
    } else {
      CmbSG->clear();
      CmbSG->setEnabled(false);
      SetLatticeBoxes({});
    }

    // The working entry.
    const long sel = s.SelectedLongindex;
    if (sel >= 1 && sel <= s.xPos.UBound()) {
      CmbElement->setCurrentIndex(CmbElement->findText(Q(s.AtomSymbol(sel)), Qt::MatchStartsWith));
      if (s.AtomSymbol(sel).empty()) CmbElement->setCurrentIndex(-1);
      TxtOccupancy->setText(Q(NumText(s.Occupancy(sel))));
      TxtDW->setText(Q(NumText(s.u2Atom(sel))));
      SelectComboIndex(CmbWickoff, s.WyckoffComboIndex(sel));
      TxtPos[0]->setText(Q(NumText(s.xPos(sel))));
      TxtPos[1]->setText(Q(NumText(s.yPos(sel))));
      TxtPos[2]->setText(Q(NumText(s.zPos(sel))));
    }
    LstEquipos->clear();
    OptShort->setChecked(true);
    BuildSiteList();

    ShowCounts();
    OptcfromManual->setChecked(s.ManualCompositionFlag);
    OptcfromStructure->setChecked(!s.ManualCompositionFlag);
    FrmManualc->setEnabled(s.ManualCompositionFlag);
    if (!s.ManualCompositionFlag) UpdateAtFractions(s);
    FillFormAtFractionsFromCurrentStructure();
    for (QWidget* c : std::initializer_list<QWidget*>{CmbWickoff, CmbElement, TxtOccupancy, TxtDW, OptShort, OptLong,
                                                      TxtPos[0], TxtPos[1], TxtPos[2]})
      c->setEnabled(chosen);
    CmdSaveStructure->setEnabled(s.NPositions > 0);
    CmdClearAll->setEnabled(s.NPositions > 0);
  } catch (const std::exception& e) {
    ShowError("FillFormWithCurrentStructure", ":  Error ", e);
    ErrorOccurred = true;
  }
}

void frmStructureDef::FillFormAtFractionsFromCurrentStructure() {
  const CompositionRows r = FillAtFractions(CurrentStructure);
  TxtNoManEle->setText(Q(r.NoManEle));
  for (int k = 0; k < 10; ++k) {
    LblEle[k]->setText(Q(r.Symbol[k]));
    TxtManAtFract[k]->setText(Q(r.Fraction[k]));
  }
  LblSumAtFract->setText(Q(r.Sum));
  LblUnitCellMass->setText(Q(r.UnitCellMass));
  // The mass density follows the mass just computed (the counts were shown before it).
  const StructureReadouts counts = ComputeStructureReadouts(CurrentStructure);
  if (!counts.Densitycm3.empty()) LblDensitycm3->setText(Q(counts.Densitycm3));
}

void frmStructureDef::FillWyckoffListOnForm() {
  CmbWickoff->clear();
  CmbWickoff->setPlaceholderText(kWyckoffPlaceholder);
  for (long i = 1; i <= CurrentStructure.NWyckoff; ++i) CmbWickoff->addItem(Q(CurrentStructure.WyckoffLabels(i)));
  CmbWickoff->setCurrentIndex(-1);
}

// ---- crystal system, space group and cell

void frmStructureDef::CmbBravais_Click() {
  const int index = CmbBravais->currentIndex();
  if (!ControlEventsEnabled || index < 0 || S(CmbBravais->currentText()) == CurrentStructure.BravaisName) return;
  if (!ConfirmDiscardSites("Another crystal system will")) {
    SelectComboIndex(CmbBravais, CurrentStructure.CrystalSystem);
    return;
  }
  CrystalStructure& s = CurrentStructure;
  InitStructure(s);
  s.Occupancy(s.SelectedLongindex) = 1;
  s.u2Atom(s.SelectedLongindex) = 0.01;
  s.uAtom(s.SelectedLongindex) = 0.1;
  ScatRMSDisplacement = std::sqrt(s.u2Atom(s.SelectedLongindex));
  s.BravaisName = S(CmbBravais->currentText());
  s.CrystalSystem = static_cast<int16_t>(index);
  if (s.CrystalSystem == kMonoclinic) MsgBox(kUniqueAxisText);
  StepFromBravaisStructDef();
  FillFormWithCurrentStructure();
}

void frmStructureDef::StepFromBravaisStructDef() {
  CrystalStructure& s = CurrentStructure;
  FrmLatticePar->setEnabled(true);
  const QuietEvents quiet;
  SetLatticeBoxes({true, true, true, true, true, true});
  if (s.CrystalSystem == kTrigonal) {
    // The axes and the cell follow the space group.
    FrmLatticePar->setEnabled(false);
    FrmTrigonal->setVisible(true);
    FrmTrigonal->setEnabled(true);
  } else {
    const std::array<double, 6> values = LatticeValuesOfSystem(s.CrystalSystem);
    for (size_t i = 0; i < 6; ++i) {
      TxtLattice[i]->setText(values[i] == 0 ? QString() : Q(NumText(values[i])));
      s.aCell(static_cast<long>(i) + 1) = values[i];
    }
    SetLatticeBoxes(EditableLatticeBoxes(s.CrystalSystem, false));
  }
  s.SGMin = FirstSGNumberOf(s.CrystalSystem);
  InitSG(SGMaxOfCrystalSystem(s.CrystalSystem));
  CmbSG->setEnabled(true);
  s.SGNumber = s.SGMin;
  s.FillWyckoffListFlag = true;
  if (SpaceGroupServices.GenerateEquivalentPositions) SpaceGroupServices.GenerateEquivalentPositions(s);
}

void frmStructureDef::InitSG(int16_t sgMax) {
  CmbSG->clear();
  CmbSG->setEnabled(true);
  CmbSG->setPlaceholderText(kSGPlaceholder);
  for (int n = CurrentStructure.SGMin; n >= 1 && n <= sgMax; ++n) CmbSG->addItem(Q(SpaceGroupItemText(n)));
  CmbSG->setCurrentIndex(-1);
}

void frmStructureDef::ReviveCellEditing(int16_t bravaisN, int16_t& sgMin, int16_t& sgMax) {
  CmbBravais->setEnabled(true);
  SetLatticeBoxes({true, true, true, true, true, true});
  if (bravaisN < kTriclinic || bravaisN > kCubic) {
    MsgBox("Invalid input to SGMax " + InformDeveloperText);
    return;
  }
  sgMin = SGMinOfCrystalSystem(bravaisN);
  sgMax = SGMaxOfCrystalSystem(bravaisN);
  SetLatticeBoxes(EditableLatticeBoxes(bravaisN, CurrentStructure.RhombohedralCellFlag));
}

void frmStructureDef::CmbSG_Click() {
  const int index = CmbSG->currentIndex();
  CrystalStructure& s = CurrentStructure;
  if (!ControlEventsEnabled || index < 0) return;
  const auto n = static_cast<int16_t>(s.SGMin + index);
  if (n == s.SGNumber && !s.SGSymbol.empty() && s.SGSymbol == SpaceGroupSymbol(n)) return;
  if (s.CrystalSystem == kTrigonal && !ConfirmDiscardSites("Another trigonal space group will")) {
    SelectComboIndex(CmbSG, s.SGNumber - s.SGMin);
    return;
  }
  s.SGNumber = n;
  s.SGSymbol = SpaceGroupSymbol(n);
  s.Centering = CentringOfSpaceGroup(n);
  s.EditedFlag = true;
  for (QWidget* c : std::initializer_list<QWidget*>{CmbElement, TxtOccupancy, TxtDW, TxtPos[0], TxtPos[1], TxtPos[2]})
    c->setEnabled(true);
  s.FillWyckoffListFlag = true;
  if (SpaceGroupServices.GenerateEquivalentPositions) SpaceGroupServices.GenerateEquivalentPositions(s);
  CmbWickoff->setEnabled(true);
  CmdDelete->setEnabled(false);
  CmdClearAll->setEnabled(false);
  CmdModify->setEnabled(false);
  if (s.CrystalSystem == kTrigonal) ResetUnitCellForTrigonal();
  if (HasTwoOrigins(n)) MsgBox(kOriginChoiceText);
  TxtLattice[0]->setFocus();
}

void frmStructureDef::ResetUnitCellForTrigonal() {
  CrystalStructure& s = CurrentStructure;
  FrmLatticePar->setEnabled(true);
  const CrystalStructure kept = s;
  InitStructure(s);
  s.Name = kept.Name;
  s.BravaisName = kept.BravaisName;
  s.CrystalSystem = kept.CrystalSystem;
  s.Centering = kept.Centering;
  // Primitive trigonal groups are described on hexagonal axes only.
  s.RhombohedralCellFlag = kept.RhombohedralCellFlag && kept.Centering == "R";
  s.SGNumber = kept.SGNumber;
  s.SGSymbol = kept.SGSymbol;
  s.Occupancy(s.SelectedLongindex) = 1;
  s.u2Atom(s.SelectedLongindex) = 0.01;
  s.uAtom(s.SelectedLongindex) = 0.1;
  ScatRMSDisplacement = std::sqrt(s.u2Atom(s.SelectedLongindex));
  if (s.CrystalSystem != kTrigonal) {
    MsgBox("Unexpected event: we should be here only for Trigonal SpaceGroups " + InformDeveloperText);
  } else {
    const bool r = s.Centering == "R";
    FrmTrigonal->setVisible(r);
    FrmTrigonal->setEnabled(r);
    SetLatticeBoxes({true, true, true, true, true, true});
    if (!(r && s.RhombohedralCellFlag)) {
      const QuietEvents quiet;
      SetLatticeBoxes({true, false, true, false, false, false});
      TxtLattice[3]->setText("90");
      TxtLattice[4]->setText("90");
      TxtLattice[5]->setText("120");
      s.aCell(4) = 90;
      s.aCell(5) = 90;
      s.aCell(6) = 120;
    }
  }
  FillFormWithCurrentStructure();
}

void frmStructureDef::TxtLattice_Change(int index) {
  if (!ControlEventsEnabled) {
    if (CursorActiveFlags[0]) MsgBox(kCursorText);
    return;
  }
  CrystalStructure& s = CurrentStructure;
  {
  const QuietEvents quiet;
  FrmWarn->setVisible(false);
  const std::string text = S(TxtLattice[static_cast<size_t>(index)]->text());
  if (!text.empty()) {
    const double v = DecRatioNumberFromString(text);
    if (ErrorOccurred) return;
    if (v != s.aCell(index + 1)) {
      s.aCell(index + 1) = v;
      s.EditedFlag = true;
    }
    const std::array<bool, 6> tied = ApplyLatticeTies(s);
    for (size_t j = 0; j < 6; ++j)
      if (tied[j]) TxtLattice[j]->setText(TxtLattice[j < 3 ? 0 : 3]->text());
  }
  }
  if (!CellComplete(s)) return;
  CalcMetricMatrix(s);
  ShowCounts();
}

void frmStructureDef::ReCaptureValuesFromForm(CrystalStructure& s) {
  s.BravaisName = S(CmbBravais->currentText());
  s.CrystalSystem = static_cast<int16_t>(CmbBravais->currentIndex());
  s.RhombohedralCellFlag = !OptHexaCell->isChecked();
  s.SGMin = FirstSGNumberOf(s.CrystalSystem);
  // A box whose text is refused keeps the value the structure holds.
  auto read = [this](QLineEdit* box, double& into) {
    const std::string text = S(box->text());
    if (text.empty()) return;
    const double v = DecRatioNumberFromString(text);
    if (!ErrorOccurred) into = v;
  };
  for (size_t i = 0; i < 6; ++i) read(TxtLattice[i], s.aCell(static_cast<long>(i) + 1));
  if (CmbSG->currentIndex() >= 0) {
    s.SGNumber = static_cast<int16_t>(s.SGMin + CmbSG->currentIndex());
    s.SGSymbol = SpaceGroupSymbol(s.SGNumber);
    s.Centering = CentringOfSpaceGroup(s.SGNumber);
  }
  s.FillWyckoffListFlag = false;
  if (s.SGNumber >= 1 && s.SGNumber <= 230 && SpaceGroupServices.GenerateEquivalentPositions)
    SpaceGroupServices.GenerateEquivalentPositions(s);
  if (CellComplete(s)) CalcMetricMatrix(s);

  const long sel = s.SelectedLongindex;
  if (CmbElement->currentIndex() >= 0) {
    const std::string item = S(CmbElement->currentText());
    s.AtomSymbol(sel) = SymbolOfItem(item);
    s.AtomZ(sel) = AtomicNumberOfItem(item);
    s.EleComboIndex(sel) = static_cast<int16_t>(CmbElement->currentIndex());
  }
  read(TxtOccupancy, s.Occupancy(sel));
  read(TxtDW, s.u2Atom(sel));
  s.uAtom(sel) = std::sqrt(s.u2Atom(sel));
  if (CmbWickoff->currentIndex() >= 0) s.WyckoffComboIndex(sel) = static_cast<int16_t>(CmbWickoff->currentIndex());
  read(TxtPos[0], s.xPos(sel));
  read(TxtPos[1], s.yPos(sel));
  read(TxtPos[2], s.zPos(sel));
}

// ---- the site being edited

void frmStructureDef::CmbElement_Click() {
  if (!ControlEventsEnabled) return;
  CrystalStructure& s = CurrentStructure;
  if (!CellComplete(s)) {
    MsgBox("First the cell parameters must be filled in");
    return;
  }
  CalcMetricMatrix(s);
  const long sel = s.SelectedLongindex;
  const std::string item = S(CmbElement->currentText());
  if (CmbElement->currentIndex() >= 0 && !item.empty()) {
    if (SymbolOfItem(item) != s.AtomSymbol(sel)) {
      s.AtomSymbol(sel) = SymbolOfItem(item);
      s.AtomZ(sel) = AtomicNumberOfItem(item);
      s.EleComboIndex(sel) = static_cast<int16_t>(CmbElement->currentIndex());
    }
    CmdAddToList->setEnabled(true);
    s.EditedFlag = true;
    if (LstEquipos->currentRow() >= 0) {
      CmdModify->setEnabled(true);
      CmdDelete->setEnabled(true);
    }
  }
  TxtOccupancy->selectAll();
}

void frmStructureDef::CmbWickoff_Click() {
  CrystalStructure& s = CurrentStructure;
  s.WyckoffComboIndex(s.SelectedLongindex) = static_cast<int16_t>(CmbWickoff->currentIndex());
  s.EditedFlag = true;
  if (LstEquipos->currentRow() >= 0) {
    CmdModify->setEnabled(true);
    CmdDelete->setEnabled(true);
  }
}

namespace {

// The common road of the occupancy, <u^2> and coordinate boxes: the parsed value when it may
// be stored; nothing for an empty or refused text (the structure keeps its value).
template <class Store>
void BoxChanged(frmStructureDef* w, QLineEdit* box, Store store) {
  if (!ControlEventsEnabled) {
    if (CursorActiveFlags[0]) MsgBox(kCursorText);
    return;
  }
  w->FrmWarn->setVisible(false);
  const std::string text = S(box->text());
  if (text.empty()) return;
  const double v = w->DecRatioNumberFromString(text);
  if (ErrorOccurred) return;
  if (store(v)) {
    CurrentStructure.EditedFlag = true;
    if (w->LstEquipos->currentRow() >= 0) {
      w->CmdModify->setEnabled(true);
      w->CmdDelete->setEnabled(true);
    }
  }
}

}  // namespace

void frmStructureDef::TxtOccupancy_Change() {
  BoxChanged(this, TxtOccupancy, [this](double v) {
    CrystalStructure& s = CurrentStructure;
    if (v > 1) {
      ShowWarning(kOccupancyWarning);
      return false;
    }
    if (v == s.Occupancy(s.SelectedLongindex)) return false;
    s.Occupancy(s.SelectedLongindex) = v;
    return true;
  });
}

void frmStructureDef::TxtDW_Change() {
  BoxChanged(this, TxtDW, [](double v) {
    CrystalStructure& s = CurrentStructure;
    if (v == s.u2Atom(s.SelectedLongindex)) return false;
    s.u2Atom(s.SelectedLongindex) = v;
    s.uAtom(s.SelectedLongindex) = std::sqrt(v);
    return true;
  });
}

void frmStructureDef::TxtPos_Change(int index) {
  BoxChanged(this, TxtPos[static_cast<size_t>(index)], [this, index](double v) {
    CrystalStructure& s = CurrentStructure;
    if (v >= 1) {
      ShowWarning(kPositionWarning);
      return false;
    }
    VbArray<double>& pos = index == 0 ? s.xPos : index == 1 ? s.yPos : s.zPos;
    if (v == pos(s.SelectedLongindex)) return false;
    pos(s.SelectedLongindex) = v;
    return true;
  });
}

bool frmStructureDef::ChkPos() {
  bool error = false;
  for (QLineEdit* box : TxtPos) {
    const std::string text = S(box->text());
    const double v = DecRatioNumberFromString(text);
    if (text.empty() || ErrorOccurred || v < 0 || v >= 1) error = true;
  }
  return error;
}

bool frmStructureDef::AddSiteTo(CrystalStructure& s, bool quiet) {
  auto refuse = [](const std::string& text) {
    Plat().Beep();
    MsgBox("FrmStructureDef CmdAddToList " + text);
    return false;
  };
  if (s.CrystalSystem < kTriclinic) return refuse("Please select a Bravais Lattice");
  if (!CellComplete(s)) return refuse("Invalid lattive parameter");
  const long sel = s.SelectedLongindex;
  if (s.AtomSymbol(sel).empty()) return refuse("Please select an element");
  if (ChkPos())
    return refuse("At least one of xPos, yPos or zPos position parameters is invalid\r\n0<=Value<1 is expected");
  // The coordinates added are those the boxes show.
  // A rounded special position (0.3333, 0.6667) is taken as the fraction it stands for.
  s.xPos(sel) = SnapToTwentyFourths(ParseDecRatio(S(TxtPos[0]->text())).value);
  s.yPos(sel) = SnapToTwentyFourths(ParseDecRatio(S(TxtPos[1]->text())).value);
  s.zPos(sel) = SnapToTwentyFourths(ParseDecRatio(S(TxtPos[2]->text())).value);
  if (CmbWickoff->currentIndex() < 0 && CmbWickoff->count() > 0) SelectComboIndex(CmbWickoff, 0);
  s.WyckoffLabel(sel) = S(CmbWickoff->currentText());
  if (CellComplete(s)) CalcMetricMatrix(s);
  return AddWorkingSite(s, quiet) > 0;
}

void frmStructureDef::AppendSiteLines(long from, long to) {
  for (long e = from; e <= to; ++e) {
    if (OptShort->isChecked() && e > from) break;
    LstEquipos->addItem(Q(SiteLine(CurrentStructure, e, false)));
  }
}

void frmStructureDef::CmdAddToList_Click() {
  try {
    const long first = CurrentStructure.NPositions + 1;
    if (!AddSiteTo(CurrentStructure, OptionsFormActive)) return;
    AppendSiteLines(first, CurrentStructure.NPositions);
    ShowCounts();
    for (QWidget* c : std::initializer_list<QWidget*>{OptShort, OptLong, CmdClearAll, CmdSaveStructure})
      c->setEnabled(true);
    if (OptcfromStructure->isChecked()) {
      UpdateAtFractions(CurrentStructure);
      FillFormAtFractionsFromCurrentStructure();
    }
  } catch (const std::exception& e) {
    Plat().Beep();
    MsgBox("FrmStructureDef CmdAddToList Error in decoding Multiplicity Wyckoff" + std::to_string(ErrNumber(e)) +
           ErrDescription(e));
    ErrorOccurred = true;
  }
}

int16_t frmStructureDef::SelectedSite() const {
  const int row = LstEquipos->currentRow();
  if (row < 0 || !LstEquipos->item(row)->isSelected()) return 0;
  return SiteOfRow(CurrentStructure, row, OptShort->isChecked());
}

void frmStructureDef::LstEquipos_Click() {
  CrystalStructure& s = CurrentStructure;
  const int16_t d = SelectedSite();
  const long j = d > 0 ? FirstEntryOfSite(s, d) : 0;
  if (j == 0) {
    CmdModify->setEnabled(false);
    return;
  }
  const long sel = s.SelectedLongindex;
  const int16_t counter = s.AtomNumber(sel);
  CopySite(s, j, sel);
  s.AtomNumber(sel) = counter;
  {
  const QuietEvents quiet;
  CmbElement->setCurrentIndex(CmbElement->findText(Q(s.AtomSymbol(sel)), Qt::MatchStartsWith));
  TxtOccupancy->setText(Q(NumText(s.Occupancy(sel))));
  TxtDW->setText(Q(NumText(s.u2Atom(sel))));
  TxtPos[0]->setText(Q(NumText(s.xPos(sel))));
  TxtPos[1]->setText(Q(NumText(s.yPos(sel))));
  TxtPos[2]->setText(Q(NumText(s.zPos(sel))));
  s.FillWyckoffListFlag = true;
  if (SpaceGroupServices.GenerateEquivalentPositions) SpaceGroupServices.GenerateEquivalentPositions(s);
  // The label shown is the site's own, whatever list index it was stored with.
  int wyckoff = CmbWickoff->findText(Q(s.WyckoffLabel(sel)));
  if (wyckoff < 0) wyckoff = s.WyckoffComboIndex(sel);
  CmbWickoff->setCurrentIndex(wyckoff >= 0 && wyckoff < CmbWickoff->count() ? wyckoff : -1);
  }
  CmdAddToList->setEnabled(true);
  CmdDelete->setEnabled(true);
  CmdClearAll->setEnabled(true);
}

void frmStructureDef::BuildSiteList() {
  if (CurrentStructure.NPositions < 1) return;
  OptShort->setEnabled(false);
  OptLong->setEnabled(false);
  LstEquipos->clear();
  for (const std::string& line : SiteListLines(CurrentStructure, OptShort->isChecked())) LstEquipos->addItem(Q(line));
  LastAtomCounter = CurrentStructure.AtomNumber(CurrentStructure.NPositions);
  OptShort->setEnabled(true);
  OptLong->setEnabled(true);
}

void frmStructureDef::CmdDelete_Click() {
  const int16_t d = SelectedSite();
  if (d == 0) return;  // no selected line: nothing to drop or renumber
  ManualComposition manual;
  manual.Save(CurrentStructure);
  DeleteSite(CurrentStructure, d);
  if (CurrentStructure.NPositions == 0) {
    LstEquipos->clear();
  } else {
    BuildSiteList();
    CmdSaveStructure->setEnabled(true);
  }
  ReCaptureValuesFromForm(CurrentStructure);
  manual.Restore(CurrentStructure);
  if (!CurrentStructure.ManualCompositionFlag) {
    UpdateAtFractions(CurrentStructure);
    FillFormAtFractionsFromCurrentStructure();
  }
  ShowCounts();
}

void frmStructureDef::CmdModify_Click() {
  const int16_t d = SelectedSite();
  if (d == 0) return;
  // The changed site is tried on a copy: a refused site leaves the structure as it was.
  CrystalStructure trial = CurrentStructure;
  ManualComposition manual;
  manual.Save(trial);
  DeleteSite(trial, d);
  ReCaptureValuesFromForm(trial);
  manual.Restore(trial);
  const long kept = trial.NPositions;
  const std::vector<std::string> keptLines = SiteListLines(trial, OptShort->isChecked());
  ErrorOccurred = false;
  if (!AddSiteTo(trial, OptionsFormActive)) {
    ErrorOccurred = true;
    return;
  }
  CurrentStructure = std::move(trial);
  LstEquipos->clear();
  for (const std::string& line : keptLines) LstEquipos->addItem(Q(line));
  AppendSiteLines(kept + 1, CurrentStructure.NPositions);
  if (!CurrentStructure.ManualCompositionFlag) {
    UpdateAtFractions(CurrentStructure);
    FillFormAtFractionsFromCurrentStructure();
  }
  ShowCounts();
  CmdSaveStructure->setEnabled(true);
}

void frmStructureDef::CmdClearAll_Click() {
  ManualComposition manual;
  manual.Save(CurrentStructure);
  InitStructure(CurrentStructure);
  LstEquipos->clear();
  ReCaptureValuesFromForm(CurrentStructure);
  manual.Restore(CurrentStructure);
  if (!CurrentStructure.ManualCompositionFlag) {
    UpdateAtFractions(CurrentStructure);
    FillFormAtFractionsFromCurrentStructure();
  }
  ShowCounts();
}

void frmStructureDef::SetRefinedAtomicPosition(float newValue) {
  OptShort->setChecked(true);
  BuildSiteList();
  LstEquipos->setCurrentRow(RefinementSelectedPositionNumber - 1);
  const int c = RefinementSelectedCoordinateType - 1;
  if (c >= 0 && c < 3) TxtPos[static_cast<size_t>(c)]->setText(Q(FormatNumber(newValue, "0.00000")));
  ErrorOccurred = false;
  CmdModify_Click();
  if (ErrorOccurred) MsgBox("Unexpected error was encountered in SetRefinedAtomicPosition " + InformDeveloperText);
}

void frmStructureDef::CmbManualEle_Click() {
  // The row takes the element the list shows, unless the list shows none or the row's own.
  const QString text = CmbManualEle->currentText();
  if (text.isEmpty() || text == "Select Element") {
    CmbManualEle->setCurrentIndex(-1);
    return;
  }
  const int row = ManualEleRow - 1;
  if (row < 0 || row >= kManualElementRows) return;
  std::string caption;
  if (!ChooseManualElement(ManualEleRow, S(text), S(LblEle[row]->text()), caption)) return;
  LblEle[row]->setText(Q(caption));
  CmbManualEle->setVisible(false);
  TxtManAtFract[row]->setFocus();
}

void frmStructureDef::ShowScatteringChoice() {
  if (OptWK && OptFangHua) (ScatterFactorChoice == 1 ? OptFangHua : OptWK)->setChecked(true);
}

bool frmStructureDef::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    // The manual composition takes the caption of its name label.
    if (watched == LblManualName && LblManualName->isEnabled()) ManualCompositionName = S(LblManualName->text());
    for (int k = 0; k < kManualElementRows; ++k) {
      if (watched != LblEle[k] || !LblEle[k]->isEnabled()) continue;
      // The element list opens on the row, and gives the row its element at once.
      ManualEleRow = static_cast<int16_t>(k + 1);
      CmbManualEle->move(CmbManualEle->x(), LblEle[k]->y());
      CmbManualEle->setVisible(true);
      CmbManualEle->raise();
      CmbManualEle_Click();
      return true;
    }
  }
  return QtChildWindow::eventFilter(watched, event);
}

void frmStructureDef::Unloaded() {
  if (OptionsFormActive) return;
  auto* chart = LoadedInstance<frmChart>();
  auto* pattern = LoadedInstance<FrmSAED>();
  auto* info = LoadedInstance<frmSampleInfo>();
  if (ChartInUseFlag && chart) chart->EnableChart();
  if (CurrentPictureInfo.BmpVersionReadyFlag) {
    if (pattern) pattern->EnableSAED();
    if (info) info->EnableInfo();
  }
  if (ChartActive) {
    if (ChartInUseFlag && chart) chart->BringToFront();
  } else if (CurrentPictureInfo.BmpVersionReadyFlag && pattern) {
    pattern->BringToFront();
  }
}

void frmStructureDef::Check1_Click() {
  if (Check1->checkState() == Qt::PartiallyChecked) return;
  const bool all = Check1->checkState() == Qt::Checked;
  TxtNCell[1]->setEnabled(!all);
  TxtNCell[2]->setEnabled(!all);
}

// ---- file commands

void frmStructureDef::mnuLoadStructure_Click() {
  LoadStructureCommand();
  FillFormWithCurrentStructure();
}

void frmStructureDef::CmdSaveStructure_Click() {
  // What is saved is what the list shows: a record whose sites the window never showed (the
  // window loaded anew over an earlier structure) is not written without its crystal system.
  if (LstEquipos->count() == 0 || CurrentStructure.CrystalSystem < kTriclinic) {
    MsgBox("Your list of structure elements (positions) is empty. First use the 'Add to list' button to create a "
           "structure!");
    return;
  }
  if (SaveStructureCommand()) {
    // The structure took the name of its file.
    const QuietEvents quiet;
    TxtStructure->setText(Q(CurrentStructure.Name));
  }
}

}  // namespace qv
