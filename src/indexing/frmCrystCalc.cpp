#include "indexing/frmCrystCalc.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "app/QtLayout.h"
#include "app/QtWindowList.h"
#include "app/QtShell.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/Convert.h"
#include "common/FileNames.h"
#include "common/Hexagonal.h"
#include "common/IndexVectors.h"
#include "common/LongOperation.h"
#include "common/Messages.h"
#include "common/MetricTensor.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "crystal/SpaceGroupSymbols.h"
#include "imagefiles/PatternOpening.h"
#include "indexing/IndexingWindows.h"
#include "indexing/SetOfPatterns.h"
#include "indexing/ZoneTools.h"
#include "indexing/frmManageSet.h"
#include "indexing/frmSelectSolution.h"
#include "pattern/CursorReadout.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternLabels.h"
#include "pattern/PatternMouse.h"
#include "pattern/PatternWindows.h"
#include "pattern/SampleInfo.h"
#include "pattern/frmCursor.h"
#include "platform/Platform.h"
#include "project/ProjectCrystCalcBlocks.h"
#include "state/ResultDocuments.h"
#include "pattern/QtPatternPicture.h"
#include "state/CrystCalcState.h"
#include "state/ImageFilesState.h"
#include "state/IndexingState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"

namespace qv {

namespace {

constexpr const char* kBravaisNames[] = {"Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal",
                                         "Trigonal",  "Hexagonal",  "Cubic"};
constexpr const char* kCrLf = "\r\n";
// The lattice boxes as their labels name them.
constexpr const char* kLatticeBoxes[] = {"a [A]", "b [A]", "c [A]", "alpha", "beta", "gamma"};

QLineEdit* Edit(QWidget* parent, const QString& name, int width = 60) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMinimumWidth(width);
  return e;
}
QLabel* Label(QWidget* parent, const QString& text, const QString& name = {}) {
  auto* l = new QLabel(text, parent);
  if (!name.isEmpty()) l->setObjectName(name);
  return l;
}
QLabel* Result(QWidget* parent, const QString& name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setFrameShape(QFrame::Panel);
  l->setMinimumWidth(36);
  return l;
}
QPushButton* Button(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}
QListWidget* List(QWidget* parent, const QString& name) {
  auto* l = new QListWidget(parent);
  l->setObjectName(name);
  l->setMinimumHeight(90);
  return l;
}

std::string T(const QLineEdit* e) { return S(e->text()); }
std::string I(int v) { return std::to_string(v); }

// Writes into a box without running its change handler.
void Quietly(QLineEdit* e, const std::string& text) {
  const QuietEvents quiet;
  e->setText(Q(text));
}

// The plain decimal text of a lattice value: read back by the ratio parser to the same value.
std::string PlainDecimal(double v) {
  std::string t = NumText(v);
  if (t.find('E') != std::string::npos) t = FormatNumber(v, "0.000000000");
  return t;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Building the window

frmCrystCalc::frmCrystCalc() {
  setObjectName("frmCrystCalc");
  setWindowTitle("Crystallographic Calculator");
  BuildControls();
  BuildMenus();
  Connect();

  // The window's load.
  TxtOrder5->setText("1");
  TxtOrder3->setText("1");
  QuietSolutionFlag = false;
  mnuCrystCalcReport->setChecked(ReportIntoDocumentFlag);
  InitSpaceGroupSymbols();
  ControlEventsEnabled = true;
  CheckZoneAngle->setChecked(true);
  CheckCommonPlane->setChecked(false);
  ZoneAngleCondition = true;
  CommonPlaneCondition = false;
  CmbBravais->clear();
  CmbBravais->setEditable(false);
  CmbBravais->setPlaceholderText("Bravais lattice");
  for (const char* n : kBravaisNames) CmbBravais->addItem(n);
  CmbBravais->setCurrentIndex(-1);
  FrmTrigonal->setEnabled(false);
  LstCentering->clear();
  for (auto* b : TxtUVW1) b->setEnabled(false);
  for (auto* b : TxtUVW2) b->setEnabled(false);
  OptHexaCell->setEnabled(false);
  OptRhomboCell->setEnabled(false);
  {
  const QuietEvents quiet;
  TxtInPhotodError->setText(Q(FormatNumber(E.dTolerance, "#0.0")));
  TxtInPhotoAngleError->setText(Q(FormatNumber(E.AngleTolerance, "#0.0")));
  TxtZoneAngleTolerance->setText(Q(FormatNumber(E.ZoneAngleTolerance, "#0.0")));
  TxtMaxIndex->setText(QString::number(E.MaxPlaneIndex));
  TxtMaxZoneIndex->setText(QString::number(E.MaxZoneIndex));
  }
  ClearLists();
  for (auto* l : LblUp1) l->hide();
  for (auto* l : LblCommonZone4) l->hide();
  LblCommonPlane4[2]->hide();
  TxtUVW1[2]->hide();
  TxtUVW2[2]->hide();
  const IndexingStructure& m = CurrentIndexingStructure;
  if (!m.BravaisName.empty() && m.BravaisIndex >= 0 && m.BravaisIndex <= 6) {
    E.WindowCentering = m.Centering.empty() ? ' ' : m.Centering[0];
    SelectBravais(m.BravaisIndex);
    WindowBravaisName = m.BravaisName;
    WindowBravaisN = m.BravaisIndex;
    for (int k = 0; k < 6; ++k) TxtLattice[static_cast<size_t>(k)]->setText(Q(PlainDecimal(m.Lattice(k + 1))));
    setWindowTitle(Q("Crystallographic Calculator; Model= " + m.Name));
  }
  mnuSolve->setEnabled(!m.Name.empty());
}

void frmCrystCalc::BuildControls() {
  auto* top = new QGridLayout(this);

  // The model.
  auto* model = new QGroupBox("Lattice parameters", this);
  model->setObjectName("FrmLatticePar");
  auto* mg = new QGridLayout(model);
  CmbBravais = new QComboBox(model);
  CmbBravais->setObjectName("CmbBravais");
  mg->addWidget(CmbBravais, 0, 0, 1, 4);
  LstCentering = List(model, "LstCentering");
  LstCentering->setMinimumHeight(60);
  mg->addWidget(LstCentering, 1, 0, 2, 4);
  FrmTrigonal = new QGroupBox(model);
  FrmTrigonal->setObjectName("FrmTrigonal");
  auto* tg = new QVBoxLayout(FrmTrigonal);
  OptHexaCell = new QRadioButton("Hexagonal cell", FrmTrigonal);
  OptHexaCell->setObjectName("OptHexaCell");
  OptRhomboCell = new QRadioButton("Rhomohedral cell", FrmTrigonal);
  OptRhomboCell->setObjectName("OptRhomboCell");
  tg->addWidget(OptHexaCell);
  tg->addWidget(OptRhomboCell);
  mg->addWidget(FrmTrigonal, 3, 0, 1, 4);
  const char* latticeLabels[] = {"a [A]", "b [A]", "c [A]", "alpha", "beta", "gamma"};
  for (int k = 0; k < 6; ++k) {
    TxtLattice[static_cast<size_t>(k)] = Edit(model, QString("TxtLattice_%1").arg(k));
    TxtLattice[static_cast<size_t>(k)]->setToolTip(k < 3 ? "Lattice parameter [in Angstrom units]"
                                                         : "Angle [in degrees]");
    mg->addWidget(Label(model, latticeLabels[k]), 4 + k % 3, (k / 3) * 2);
    mg->addWidget(TxtLattice[static_cast<size_t>(k)], 4 + k % 3, (k / 3) * 2 + 1);
  }
  top->addWidget(model, 0, 0, 2, 1);

  // Tolerances and the warning panel.
  auto* tol = new QGroupBox(this);
  tol->setObjectName("FrmTolerance");
  auto* tl = new QGridLayout(tol);
  TxtInPhotodError = Edit(tol, "TxtInPhotodError", 40);
  TxtInPhotoAngleError = Edit(tol, "TxtInPhotoAngleError", 40);
  TxtMaxIndex = Edit(tol, "TxtMaxIndex", 40);
  TxtZoneAngleTolerance = Edit(tol, "TxtZoneAngleTolerance", 40);
  tl->addWidget(Label(tol, "d_tolerance   + -"), 0, 0);
  tl->addWidget(TxtInPhotodError, 0, 1);
  tl->addWidget(Label(tol, "%"), 0, 2);
  tl->addWidget(Label(tol, "plane angle_tolerance  + -"), 1, 0);
  tl->addWidget(TxtInPhotoAngleError, 1, 1);
  tl->addWidget(Label(tol, "Max plane index :"), 2, 0);
  tl->addWidget(TxtMaxIndex, 2, 1);
  tl->addWidget(Label(tol, "zone angle tolerance  + -"), 3, 0);
  tl->addWidget(TxtZoneAngleTolerance, 3, 1);
  FrmWarn = new QGroupBox(this);
  FrmWarn->setObjectName("FrmWarn");
  auto* wl = new QVBoxLayout(FrmWarn);
  Label1 = Label(FrmWarn, "", "Label1");
  Label1->setFrameShape(QFrame::Box);
  Label1->setWordWrap(true);
  wl->addWidget(Label1);
  FrmWarn->hide();
  auto* right = new QVBoxLayout;
  right->addWidget(tol);
  right->addWidget(FrmWarn);
  top->addLayout(right, 0, 3, 2, 1);

  // Spot 1.
  auto* s1 = new QGroupBox(this);
  s1->setObjectName("FrmSpot1");
  auto* g1 = new QGridLayout(s1);
  CmdListPossibled5 = Button(s1, "CmdListPossibled5", "List reflections with d_value (h1 k1 l1)");
  Txtd5 = Edit(s1, "Txtd5");
  TxtOrder5 = Edit(s1, "TxtOrder5", 30);
  LstPossibled5 = List(s1, "LstPossibled5");
  g1->addWidget(CmdListPossibled5, 0, 0, 1, 3);
  g1->addWidget(Txtd5, 1, 0);
  g1->addWidget(TxtOrder5, 1, 1);
  g1->addWidget(Label(s1, "th measured from center"), 1, 2);
  g1->addWidget(LstPossibled5, 2, 0, 1, 3);
  top->addWidget(s1, 0, 1, 2, 1);

  // Spots 2 and 3.
  auto* s23 = new QGroupBox(this);
  s23->setObjectName("FrmSpot23");
  auto* g23 = new QGridLayout(s23);
  for (int i = 0; i < 2; ++i) {
    const auto n = static_cast<size_t>(i);
    TxtInPhotod[n] = Edit(s23, QString("TxtInPhotod_%1").arg(i));
    TxtInPhotoAngle[n] = Edit(s23, QString("TxtInPhotoAngle_%1").arg(i));
    LstPossibled[n] = List(s23, QString("LstPossibled_%1").arg(i));
    const int c = i * 2;
    g23->addWidget(Label(s23, "List reflections, which have a d-value"), 0, c, 1, 2);
    g23->addWidget(TxtInPhotod[n], 1, c, 1, 2);
    g23->addWidget(Label(s23, "at an angle"), 2, c);
    g23->addWidget(TxtInPhotoAngle[n], 2, c + 1);
    g23->addWidget(Label(s23, "degrees from  h1 k1 l1"), 3, c, 1, 2);
    g23->addWidget(LstPossibled[n], 6, c, 1, 2);
  }
  TxtOrder3 = Edit(s23, "TxtOrder3", 30);
  g23->addWidget(TxtOrder3, 4, 0);
  g23->addWidget(Label(s23, "th measured from center"), 4, 1);
  CmdListPossibled3 = Button(s23, "CmdListPossibled3", "List h3 k3 l3");
  CmdListPossibled4 = Button(s23, "CmdListPossibled4", "List h4 k4 l4");
  g23->addWidget(CmdListPossibled3, 5, 0, 1, 2);
  g23->addWidget(CmdListPossibled4, 5, 2, 1, 2);
  top->addWidget(s23, 0, 2, 2, 1);

  // Common solutions.
  auto* common = new QGroupBox(this);
  common->setObjectName("FrmCommonSolution");
  auto* gc = new QGridLayout(common);
  CmdCommonSolutionFord =
      Button(common, "CmdCommonSolutionFord", "Find Common Solution for which  the angle between h3 k3 l3  and  h4 k4 l4 =");
  TxtAngle34 = Edit(common, "TxtAngle34");
  CmdReduceResultWithZoneCondition = Button(common, "CmdReduceResultWithZoneCondition",
                                            "Reduce Result List to those, which satisfy the Zone condition below ");
  LstCommonSolutiond = List(common, "LstCommonSolutiond");
  gc->addWidget(CmdCommonSolutionFord, 0, 0);
  gc->addWidget(TxtAngle34, 0, 1);
  gc->addWidget(CmdReduceResultWithZoneCondition, 1, 0, 1, 2);
  gc->addWidget(LstCommonSolutiond, 2, 0, 1, 2);
  top->addWidget(common, 2, 0, 1, 4);

  // Angle between planes.
  auto* planes = new QGroupBox("Angle between planes", this);
  planes->setObjectName("FrmPlaneAngle_0");
  auto* gp = new QGridLayout(planes);
  const char* hkl[] = {"h", "k", "i", "l"};
  for (int n = 0; n < 4; ++n) {
    const auto k = static_cast<size_t>(n);
    gp->addWidget(Label(planes, hkl[n], n == 2 ? QString("Labelhkl_7") : QString()), 0, n);
    Txthkl1[k] = Edit(planes, QString("Txthkl1_%1").arg(n), 30);
    Txthkl2[k] = Edit(planes, QString("Txthkl2_%1").arg(n), 30);
    gp->addWidget(Txthkl1[k], 1, n);
    gp->addWidget(Txthkl2[k], 2, n);
  }
  Txthkl1[2]->setEnabled(false);
  Txthkl2[2]->setEnabled(false);
  CmdAnglePlanes = Button(planes, "CmdAnglePlanes", "Calculate =>");
  gp->addWidget(CmdAnglePlanes, 1, 4, 2, 1);
  for (int n = 0; n < 2; ++n) {
    Txtd[static_cast<size_t>(n)] = Edit(planes, QString("Txtd_%1").arg(n));
    gp->addWidget(Label(planes, n == 0 ? "d1" : "d2"), 1 + n, 5);
    gp->addWidget(Txtd[static_cast<size_t>(n)], 1 + n, 6);
  }
  TxtPlaneAngle = Edit(planes, "TxtPlaneAngle");
  gp->addWidget(Label(planes, "Angle"), 3, 5);
  gp->addWidget(TxtPlaneAngle, 3, 6);
  gp->addWidget(Label(planes, "Common zone: "), 4, 0, 1, 2);
  for (int n = 0; n < 3; ++n) {
    LblCommonZone3[static_cast<size_t>(n)] = Result(planes, QString("LblCommonZone3_%1").arg(n));
    gp->addWidget(LblCommonZone3[static_cast<size_t>(n)], 4, 2 + n);
  }
  for (int n = 0; n < 4; ++n) {
    LblCommonZone4[static_cast<size_t>(n)] = Result(planes, QString("LblCommonZone4_%1").arg(n));
    gp->addWidget(LblCommonZone4[static_cast<size_t>(n)], 5, 2 + n);
  }
  top->addWidget(planes, 3, 0, 1, 2);

  // Angle between directions and the perpendiculars.
  auto* dirs = new QGroupBox("Angle between directions", this);
  dirs->setObjectName("FrmDirAngle_0");
  auto* gd = new QGridLayout(dirs);
  const char* pqr[] = {"p", "q", "r"};
  const char* uvtw[] = {"U", "V", "T", "W"};
  for (int n = 0; n < 3; ++n) {
    const auto k = static_cast<size_t>(n);
    gd->addWidget(Label(dirs, pqr[n]), 0, n);
    Txtpqr1[k] = Edit(dirs, QString("Txtpqr1_%1").arg(n), 30);
    Txtpqr2[k] = Edit(dirs, QString("Txtpqr2_%1").arg(n), 30);
    gd->addWidget(Txtpqr1[k], 1, n);
    gd->addWidget(Txtpqr2[k], 2, n);
  }
  for (int n = 0; n < 4; ++n) {
    const auto k = static_cast<size_t>(n);
    gd->addWidget(Label(dirs, uvtw[n]), 0, 3 + n);
    TxtUVW1[k] = Edit(dirs, QString("TxtUVW1_%1").arg(n), 30);
    TxtUVW2[k] = Edit(dirs, QString("TxtUVW2_%1").arg(n), 30);
    gd->addWidget(TxtUVW1[k], 1, 3 + n);
    gd->addWidget(TxtUVW2[k], 2, 3 + n);
  }
  CmdAngleDir = Button(dirs, "CmdAngleDir", "Calculate =>");
  gd->addWidget(CmdAngleDir, 1, 7, 2, 1);
  for (int n = 0; n < 2; ++n) {
    TxtHOLZd[static_cast<size_t>(n)] = Edit(dirs, QString("TxtHOLZd_%1").arg(n));
    gd->addWidget(Label(dirs, n == 0 ? "H1   [1/A]" : "H2   [1/A]"), 1 + n, 8);
    gd->addWidget(TxtHOLZd[static_cast<size_t>(n)], 1 + n, 9);
  }
  TxtDirAngle = Edit(dirs, "TxtDirAngle");
  gd->addWidget(Label(dirs, "Angle"), 3, 8);
  gd->addWidget(TxtDirAngle, 3, 9);
  gd->addWidget(Label(dirs, "Common plane: "), 3, 0, 1, 2);
  for (int n = 0; n < 4; ++n) {
    LblCommonPlane4[static_cast<size_t>(n)] = Result(dirs, QString("LblCommonPlane4_%1").arg(n));
    gd->addWidget(LblCommonPlane4[static_cast<size_t>(n)], 3, 2 + n);
  }
  CmdReflectionsInZone = Button(dirs, "CmdReflectionsInZone", "Find Base Reflections in Zone [p2 q2 r2]");
  gd->addWidget(CmdReflectionsInZone, 4, 0, 1, 7);
  gd->addWidget(Label(dirs, "Direction perpendicular to h1 k1 l1"), 5, 0, 1, 4);
  for (int n = 0; n < 3; ++n) {
    Lblpqrp[static_cast<size_t>(n)] = Result(dirs, QString("Lblpqrp_%1").arg(n));
    gd->addWidget(Lblpqrp[static_cast<size_t>(n)], 6, n);
  }
  for (int n = 0; n < 4; ++n) {
    LblUp1[static_cast<size_t>(n)] = Result(dirs, QString("LblUp1_%1").arg(n));
    gd->addWidget(LblUp1[static_cast<size_t>(n)], 6, 3 + n);
  }
  gd->addWidget(Label(dirs, "Plane perpendicular to p1 q1 r1"), 7, 0, 1, 4);
  for (int n = 0; n < 4; ++n) {
    Lblhp[static_cast<size_t>(n)] = Result(dirs, QString("Lblhp_%1").arg(n));
    gd->addWidget(Lblhp[static_cast<size_t>(n)], 8, n);
  }
  top->addWidget(dirs, 3, 2, 1, 2);

  // Goniometer positions.
  auto* gonio = new QGroupBox(this);
  gonio->setObjectName("FrmGoniometer");
  auto* gg = new QGridLayout(gonio);
  gg->addWidget(Label(gonio, "Goniometer  Holder"), 0, 1, 1, 2);
  gg->addWidget(Label(gonio, "Position1 (Current)"), 1, 0);
  gg->addWidget(Label(gonio, "Position2"), 2, 0);
  for (int n = 0; n < 4; ++n) {
    TxtGoniPos[static_cast<size_t>(n)] = Edit(gonio, QString("TxtGoniPos_%1").arg(n), 40);
    gg->addWidget(TxtGoniPos[static_cast<size_t>(n)], 1 + n / 2, 1 + n % 2);
  }
  CmdTiltDifference = Button(gonio, "CmdTiltDifference", "Calculate angle difference between goniometer positions");
  gg->addWidget(CmdTiltDifference, 3, 0, 1, 3);
  gg->addWidget(Label(gonio, "Angle difference"), 4, 0);
  TxtTiltDifference = Edit(gonio, "TxtTiltDifference", 40);
  TxtTiltDifference->setEnabled(false);
  gg->addWidget(TxtTiltDifference, 4, 1);
  top->addWidget(gonio, 4, 0, 1, 1);

  // Zone condition.
  auto* zone = new QGroupBox("Zone condition", this);
  zone->setObjectName("FrmZoneCondition");
  auto* gz = new QGridLayout(zone);
  CmdListZones = Button(zone, "CmdListZones", "List Zone axis, which are");
  gz->addWidget(CmdListZones, 0, 0, 1, 3);
  CheckZoneAngle = new QCheckBox("at an angle", zone);
  CheckZoneAngle->setObjectName("CheckZoneAngle");
  gz->addWidget(CheckZoneAngle, 1, 0);
  TxtZoneAngle = Edit(zone, "TxtZoneAngle", 40);
  gz->addWidget(TxtZoneAngle, 1, 1);
  gz->addWidget(Label(zone, " from ["), 1, 2);
  for (int n = 0; n < 3; ++n) {
    blpqr1[static_cast<size_t>(n)] = Result(zone, QString("blpqr1_%1").arg(n));
    gz->addWidget(blpqr1[static_cast<size_t>(n)], 1, 3 + n);
  }
  gz->addWidget(Label(zone, "]"), 1, 6);
  CheckCommonPlane = new QCheckBox("lie in the plane", zone);
  CheckCommonPlane->setObjectName("CheckCommonPlane");
  gz->addWidget(CheckCommonPlane, 2, 0);
  gz->addWidget(Label(zone, "h         k        l"), 3, 3, 1, 3);
  for (int n = 0; n < 3; ++n) {
    TxtCPhkl[static_cast<size_t>(n)] = Edit(zone, QString("TxtCPhkl_%1").arg(n), 30);
    gz->addWidget(TxtCPhkl[static_cast<size_t>(n)], 2, 3 + n);
  }
  gz->addWidget(Label(zone, "Max zone index"), 4, 0);
  TxtMaxZoneIndex = Edit(zone, "TxtMaxZoneIndex", 40);
  gz->addWidget(TxtMaxZoneIndex, 4, 1);
  LstZonesAtAngle = List(zone, "LstZonesAtAngle");
  gz->addWidget(LstZonesAtAngle, 5, 0, 1, 7);
  top->addWidget(zone, 4, 1, 1, 3);
}

void frmCrystCalc::BuildMenus() {
  QMenu* file = AddMenu(menus_, "mnuFile", "&File");
  connect(AddItem(file, "mnuPhotoNumber", "&Name (Photo number) for the prcessed diffraction pattern"),
          &QAction::triggered, this, [this] { PhotoNumber(); });
  connect(AddItem(file, "mnuCrystCalcLoad", "&Load Structure"), &QAction::triggered, this,
          [this] { mnuCrystCalcLoad_Click(); });
  auto load = [this](bool openWorking, bool speed, bool into) {
    OpenOnRoad(openWorking, into, speed);  // may close this window
    if (speed && !ErrorOccurred && !UserAbort && fChart)
      for (const char* item : {"mnuProcessRecalculateGrossFromCorrected", "mnuProcessMaxOfRing",
                               "mnuProcessMinOfRing", "mnuProcessGrossAboveAverage", "mnuProcessNetAboveAverage"})
        if (QAction* a = MenuItem(fChart, item)) a->setEnabled(false);
  };
  connect(AddItem(file, "mnuFileOpen", "&Reset Project and Load a new Picture"), &QAction::triggered, this,
          [load] { load(false, false, false); });
  connect(AddItem(file, "mnuFileLoadInto", "&Keep present Project and load a new Picture into it"),
          &QAction::triggered, this, [load] { load(false, false, true); });
  connect(AddItem(file, "mnuFileOpenWorking", "Load a new& Project together with its Picture(s)"),
          &QAction::triggered, this, [load] { load(true, false, false); });
  connect(AddItem(file, "mnuFileSpeedLoad", "Speed Load Project without its Picture(s)"), &QAction::triggered, this,
          [load] { load(true, true, false); });
  connect(AddItem(file, "mnuSaveProject", "Save Project"), &QAction::triggered, this, [] {
    try {
      SaveProjectFromPatternWindows();
    } catch (const std::exception& e) {
      ShowError("mnuSaveProject_Click", e);
    }
  });
  connect(AddItem(file, "mnuQuitCrystCalc", "&Quit Crystallographic Calculator"), &QAction::triggered, this,
          [this] { Unload(); });
  connect(AddItem(file, "mnuFileExit", "Exit"), &QAction::triggered, this, [] {
    int16_t cancel = 0;
    FinishAll(cancel);
  });

  QMenu* calc = AddMenu(menus_, "mnuCrystCalc", "&Crystallographic Calculator");
  connect(AddItem(calc, "mnuNewCrystCalc", "&New Crystallographic Calculator Window"), &QAction::triggered, this,
          [] { CreateNewCrystCalc(); });
  connect(AddItem(calc, "mnuCrystCalcUpdate", "&Update all Windows with new structure"), &QAction::triggered, this,
          [this] { mnuCrystCalcUpdate_Click(); });

  QMenu* solve = AddMenu(menus_, "mnuSolve", "Solve");
  mnuSolve = solve->menuAction();
  mnuCrystCalcReport = AddItem(solve, "mnuCrystCalcReport", "Report result into Document", {}, true);
  connect(mnuCrystCalcReport, &QAction::triggered, this, [this] { mnuCrystCalcReport_Click(); });
  connect(AddItem(solve, "mnuSolveSingleSpotPatternAutomatic", "Solve this Spot Pattern automatically"),
          &QAction::triggered, this, [this] { mnuSolveSingleSpotPatternAutomatic_Click(); });
  connect(AddItem(solve, "mnuLabelSingleCrystalPicture", "Label Spot Pattern with Solution"), &QAction::triggered,
          this, [this] { mnuLabelSingleCrystalPicture_Click(); });
  mnuAddToSet = AddItem(solve, "mnuAddToSet", "Add this Solved pattern to the SET");
  connect(mnuAddToSet, &QAction::triggered, this, [this] { AddToSET(); });
  connect(AddItem(solve, "mnuManageSet", "Manage SET"), &QAction::triggered, this, [] { ShowManageSet(); });
  KeepWindowList(AddMenu(menus_, "mnuWindow", "&Window"));
}

void frmCrystCalc::Connect() {
  // When the window takes the focus, "Solve" is offered exactly when the model has a name.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && (now == this || isAncestorOf(now))) mnuSolve->setEnabled(!CurrentIndexingStructure.Name.empty());
  });
  connect(CmbBravais, qOverload<int>(&QComboBox::activated), this, [this](int) { CmbBravais_Click(); });
  connect(LstCentering, &QListWidget::itemClicked, this, [this] { LstCentering_Click(); });
  connect(OptHexaCell, &QRadioButton::clicked, this, [this] { OptCell_Click(false); });
  connect(OptRhomboCell, &QRadioButton::clicked, this, [this] { OptCell_Click(true); });
  for (int k = 0; k < 6; ++k) {
    connect(TxtLattice[static_cast<size_t>(k)], &QLineEdit::textChanged, this, [this, k] { TxtLattice_Change(k); });
    connect(TxtLattice[static_cast<size_t>(k)], &QLineEdit::editingFinished, this, [this, k] { TxtLattice_LostFocus(k); });
  }
  for (int n = 0; n < 4; ++n)
    connect(Txthkl1[static_cast<size_t>(n)], &QLineEdit::textChanged, this, [this, n] { Txthkl1_Change(n); });
  for (QLineEdit* box : {Txtd5, TxtInPhotod[0], TxtInPhotod[1], TxtInPhotoAngle[0], TxtInPhotoAngle[1], TxtAngle34,
                         TxtInPhotodError, TxtInPhotoAngleError, TxtMaxIndex, TxtOrder5, TxtOrder3, TxtMaxZoneIndex,
                         TxtZoneAngle, TxtZoneAngleTolerance})
    connect(box, &QLineEdit::textChanged, this, [this, box] { MeasuredBox_Change(box); });
  connect(TxtZoneAngleTolerance, &QLineEdit::editingFinished, this, [this] {
    // The zone-angle tolerance is shared by all calculators.
    for (int j = 1; j <= NCrystCalc && j <= CrystCalcWindows.UBound(); ++j)
      if (frmCrystCalc* w = CrystCalcWindows(j); w && w != this) w->TxtZoneAngleTolerance->setText(TxtZoneAngleTolerance->text());
  });
  std::vector<QLineEdit*> tools(Txthkl2.begin(), Txthkl2.end());
  tools.insert(tools.end(), Txtpqr1.begin(), Txtpqr1.end());
  tools.insert(tools.end(), Txtpqr2.begin(), Txtpqr2.end());
  tools.insert(tools.end(), TxtUVW1.begin(), TxtUVW1.end());
  tools.insert(tools.end(), TxtUVW2.begin(), TxtUVW2.end());
  tools.insert(tools.end(), TxtCPhkl.begin(), TxtCPhkl.end());
  tools.insert(tools.end(), TxtGoniPos.begin(), TxtGoniPos.end());
  for (QLineEdit* box : tools) connect(box, &QLineEdit::textChanged, this, [this, box] { ToolBox_Change(box); });

  connect(CmdListPossibled5, &QPushButton::clicked, this, [this] { CmdListPossibled5_Click(); });
  connect(CmdListPossibled3, &QPushButton::clicked, this, [this] { CmdListPossibled3_Click(); });
  connect(CmdListPossibled4, &QPushButton::clicked, this, [this] { CmdListPossibled4_Click(); });
  connect(CmdCommonSolutionFord, &QPushButton::clicked, this, [this] { CmdCommonSolutionFord_Click(); });
  connect(LstPossibled5, &QListWidget::itemClicked, this, [this] { LstPossibled5_Click(); });
  connect(LstCommonSolutiond, &QListWidget::itemClicked, this, [this] { LstCommonSolutiond_Click(); });
  connect(CmdAnglePlanes, &QPushButton::clicked, this, [this] { CmdAnglePlanes_Click(); });
  connect(CmdAngleDir, &QPushButton::clicked, this, [this] { CmdAngleDir_Click(); });
  connect(CmdTiltDifference, &QPushButton::clicked, this, [this] { CmdTiltDifference_Click(); });
  connect(CmdListZones, &QPushButton::clicked, this, [this] { CmdListZones_Click(); });
  connect(CmdReduceResultWithZoneCondition, &QPushButton::clicked, this,
          [this] { CmdReduceResultWithZoneCondition_Click(); });
  connect(CmdReflectionsInZone, &QPushButton::clicked, this, [this] { CmdReflectionsInZone_Click(); });
  connect(CheckZoneAngle, &QCheckBox::toggled, this, [this](bool on) { ZoneAngleCondition = on; });
  connect(CheckCommonPlane, &QCheckBox::toggled, this, [this](bool on) { CommonPlaneCondition = on; });
}

void frmCrystCalc::focusInEvent(QFocusEvent* e) {
  mnuSolve->setEnabled(!CurrentIndexingStructure.Name.empty());
  QtChildWindow::focusInEvent(e);
}

int16_t frmCrystCalc::WindowIndex() const {
  for (int i = 1; i <= NCrystCalc && i <= CrystCalcWindows.UBound(); ++i)
    if (CrystCalcWindows(i) == this) return i;
  return 0;
}

void frmCrystCalc::Unloaded() {
  // The later windows and their records move down by one.
  const int16_t i = WindowIndex();
  if (i == 0) return;
  for (int16_t k = i; k < NCrystCalc; ++k) {
    CrystCalcWindows(k) = CrystCalcWindows(k + 1);
    if (k + 1 <= CrystCalcPictureInfo.UBound()) CrystCalcPictureInfo(k) = CrystCalcPictureInfo(k + 1);
  }
  // The labels follow their calculator; those of a closed one are gone.
  if (LabelledCrystCalc == i) LabelledCrystCalc = 0;
  else if (LabelledCrystCalc > i) --LabelledCrystCalc;
  --NCrystCalc;
  CrystCalcWindows.ReDimPreserve(NCrystCalc);
  if (CrystCalcPictureInfo.UBound() > NCrystCalc) CrystCalcPictureInfo.ReDimPreserve(NCrystCalc);
  if (fManageSet && ManageSetLoadedFlag) fManageSet->RefreshListsinSET();
}

// ---------------------------------------------------------------------------------------
// The model

void frmCrystCalc::SelectBravais(int16_t position) {
  CmbBravais->setCurrentIndex(position);
  CmbBravais_Click();
}

void frmCrystCalc::CmbBravais_Click() {
  const int pos = CmbBravais->currentIndex();
  if (pos < 0) return;
  const std::string text = S(CmbBravais->currentText());
  if (text == WindowBravaisName) return;
  OptHexaCell->setEnabled(false);
  OptRhomboCell->setEnabled(false);
  for (auto* b : {TxtUVW1[2], TxtUVW2[2]}) {
    b->setEnabled(false);
    b->hide();
  }
  LblUp1[2]->hide();
  Lblhp[2]->hide();
  WindowBravaisName = text;
  WindowBravaisN = static_cast<int16_t>(pos);
  FrmTrigonal->setEnabled(pos == 4);
  FrmTrigonal->setVisible(pos == 4);
  IndexingStructure& m = CurrentIndexingStructure;
  if (m.BravaisName.empty()) {
    m.BravaisName = WindowBravaisName;
    m.BravaisIndex = WindowBravaisN;
  }
  StepFromBravais();
  const char c = E.WindowCentering;
  int line = -1;
  if (c == 'C' && (pos == 1 || pos == 2)) line = 1;
  if (c == 'F' && pos == 2) line = 2;
  if (c == 'F' && pos == 6) line = 1;
  if (c == 'I' && pos == 2) line = 3;
  if (c == 'I' && pos == 3) line = 1;
  if (c == 'I' && pos == 6) line = 2;
  if (line >= 0 && line < LstCentering->count()) {
    LstCentering->setCurrentRow(line);
    LstCentering_Click();
  }
}

void frmCrystCalc::StepFromBravais() {
  OptHexaCell->setEnabled(false);
  OptRhomboCell->setEnabled(false);
  const bool four = WindowBravaisN == 5 || (WindowBravaisN == 4 && !CurrentIndexingStructure.RhombohedralCellFlag);
  for (QLineEdit* b : Txthkl1) b->clear();
  ClearLists();
  E.ClearSpot23();
  for (auto* t : TxtLattice) t->setEnabled(true);
  // cleared / fixed / tied per crystal system.
  enum { Cleared, Fixed, Tied, Free };
  std::array<int, 6> how{Cleared, Cleared, Cleared, Fixed, Fixed, Fixed};
  std::array<const char*, 6> fixedText{"", "", "", "90", "90", "90"};
  QStringList centrings;
  switch (WindowBravaisN) {
    case 0:
      how = {Cleared, Cleared, Cleared, Cleared, Cleared, Cleared};
      centrings = {"P: Primitive"};
      break;
    case 1:
      how = {Cleared, Cleared, Cleared, Fixed, Cleared, Fixed};
      centrings = {"P: Primitive", "C: C-centered"};
      break;
    case 2:
      centrings = {"P: Primitive", "C: C-centered", "F: Face-centered", "I: Body-centered"};
      break;
    case 3:
      how[1] = Tied;
      centrings = {"P: Primitive", "I: Body-centered"};
      break;
    case 4:
      if (CurrentIndexingStructure.RhombohedralCellFlag) {
        how = {Cleared, Tied, Tied, Cleared, Tied, Tied};
      } else {
        how[1] = Tied;
        fixedText[5] = "120";
      }
      centrings = {"R: Rhombohedral"};
      OptHexaCell->setEnabled(true);
      OptRhomboCell->setEnabled(true);
      break;
    case 5:
      how[1] = Tied;
      fixedText[5] = "120";
      centrings = {"P: Primitive"};
      break;
    case 6:
      how[1] = Tied;
      how[2] = Tied;
      centrings = {"P: Primitive", "F: Face-centered", "I: Body-centered"};
      break;
    default:
      break;
  }
  for (size_t k = 0; k < 6; ++k) {
    QLineEdit* t = TxtLattice[k];
    if (how[k] == Cleared || how[k] == Tied) {
      t->clear();
      WindowLattice[k] = 0;
      if (how[k] == Tied) t->setEnabled(false);
    } else if (how[k] == Fixed) {
      t->setText(fixedText[k]);
      WindowLattice[k] = std::stod(fixedText[k]);
      CurrentIndexingStructure.Lattice(static_cast<int>(k) + 1) = WindowLattice[k];
      t->setEnabled(false);
    }
  }
  for (auto* b : {TxtUVW1[2], TxtUVW2[2]}) b->setVisible(four);
  for (auto* a : {&TxtUVW1, &TxtUVW2})
    for (auto* b : *a) b->setEnabled(four);
  TxtUVW1[2]->setEnabled(false);
  TxtUVW2[2]->setEnabled(false);
  LblUp1[2]->setVisible(four);
  Lblhp[2]->setVisible(four);
  // The plane's i index only for hexagonal axes.
  for (QWidget* i : {static_cast<QWidget*>(Txthkl1[2]), static_cast<QWidget*>(Txthkl2[2]),
                     static_cast<QWidget*>(findChild<QLabel*>("Labelhkl_7"))})
    if (i) i->setVisible(four);
  LstCentering->clear();
  LstCentering->addItems(centrings);
  const std::string& c = CurrentIndexingStructure.Centering;
  if (!c.empty()) SelectCentringLine(c[0]);
  TxtLattice[0]->setFocus();
  TxtLattice[0]->setCursorPosition(0);
  ControlEventsEnabled = true;
}

void frmCrystCalc::SelectCentringLine(char letter) {
  for (int r = 0; r < LstCentering->count(); ++r) {
    if (!LstCentering->item(r)->text().isEmpty() && LstCentering->item(r)->text()[0] == QChar(letter)) {
      LstCentering->setCurrentRow(r);
      LstCentering_Click();
      return;
    }
  }
}

void frmCrystCalc::LstCentering_Click() {
  QListWidgetItem* item = LstCentering->currentItem();
  if (!item || item->text().isEmpty()) return;
  const char c = item->text().toStdString()[0];
  if (c == E.WindowCentering) return;
  E.WindowCentering = c;
  CurrentIndexingStructure.Centering = std::string(1, c);
  for (QLineEdit* b : Txthkl1) b->clear();
  ClearLists();
  E.ClearSpot23();
}

void frmCrystCalc::OptCell_Click(bool rhombohedral) {
  CurrentIndexingStructure.RhombohedralCellFlag = rhombohedral;
  StepFromBravais();
}

bool frmCrystCalc::CellShown() const {
  for (const QLineEdit* t : TxtLattice)
    if (!IsCompleteLatticeValue(T(t))) return false;
  return true;
}

void frmCrystCalc::TxtLattice_Change(int k) {
  if (!ControlEventsEnabled) return;
  const QuietEvents quiet;
  FrmWarn->hide();
  const auto K = static_cast<size_t>(k);
  const std::string text = T(TxtLattice[K]);
  IndexingStructure& m = CurrentIndexingStructure;
  if (!text.empty()) {
    std::string warning;
    const double v = CalcDecRatioNumberFromString(text, warning);
    if (!warning.empty()) {
      ShowWarning(warning);
      return;
    }
    if (v != WindowLattice[K]) {
      WindowLattice[K] = v;
      m.Lattice(k + 1) = v;
      TxtLattice[K]->setCursorPosition(static_cast<int>(text.size()));
    }
    // Ties of the crystal system, never from an empty source.
    auto tie = [&](size_t to, size_t from) {
      if (TxtLattice[from]->text().isEmpty() || !(WindowLattice[from] > 0)) return;
      WindowLattice[to] = WindowLattice[from];
      m.Lattice(static_cast<int>(to) + 1) = WindowLattice[from];
      TxtLattice[to]->setText(TxtLattice[from]->text());
    };
    switch (WindowBravaisN) {
      case 3: case 5: tie(1, 0); break;
      case 4:
        tie(1, 0);
        if (m.RhombohedralCellFlag) {
          tie(2, 0);
          tie(4, 3);
          tie(5, 3);
        }
        break;
      case 6: tie(1, 0); tie(2, 0); break;
      default: break;
    }
    // The metric of the cell shown, whenever the cell is whole and can exist (one that
    // cannot is refused when the box is left).
    if (CellShown() && CellProblem(m.Lattice).empty()) CalcMetricMatrixSingle(m);
  }
  TxtPlaneAngle->clear();
  Txtd[0]->clear();
  Txtd[1]->clear();
  ClearLists();
  LstZonesAtAngle->clear();
  E.ClearSpot23();
}

void frmCrystCalc::TxtLattice_LostFocus(int k) {
  // A value typed that no cell can have is refused here, once: the box is emptied with the
  // values tied to it, so that nothing is computed from it.
  const auto K = static_cast<size_t>(k);
  const std::string text = T(TxtLattice[K]);
  if (!text.empty()) {
    std::string warning;
    const bool saved = ErrorOccurred;
    const double v = CalcDecRatioNumberFromString(text, warning);
    ErrorOccurred = saved;
    // A text that is no number is told in the warning panel as it is typed.
    const bool fits = k < 3 ? v > 0 : v > 0 && v < 180;
    if (warning.empty() && !fits) {
      RefuseLatticeValue(k, std::string(kLatticeBoxes[k]) + ": \"" + text + "\" is refused. " +
                                (k < 3 ? "A lattice parameter is a length above 0 Angstrom."
                                       : "A cell angle lies above 0 and below 180 degrees."));
      return;
    }
  }
  for (const QLineEdit* t : TxtLattice)
    if (t->text().isEmpty()) return;
  if (CellShown()) {
    if (const std::string problem = CellProblem(CurrentIndexingStructure.Lattice); !problem.empty()) {
      RefuseLatticeValue(k, std::string(kLatticeBoxes[k]) + ": \"" + text + "\" is refused." + kCrLf + problem);
      return;
    }
  }
  for (auto* a : {&Txthkl1, &Txthkl2})
    for (size_t n = 0; n < 4; ++n) (*a)[n]->setEnabled(n != 2);
  CmdAnglePlanes->setEnabled(true);
  CmdAngleDir->setEnabled(true);
}

void frmCrystCalc::RefuseLatticeValue(int k, const std::string& message) {
  MsgBox(message);
  // The box and the boxes tied to it are emptied, in the window and in the model.
  std::vector<size_t> boxes{static_cast<size_t>(k)};
  const bool rhombo = CurrentIndexingStructure.RhombohedralCellFlag;
  switch (WindowBravaisN) {
    case 3: case 5: if (k == 0) boxes.push_back(1); break;
    case 4:
      if (k == 0) boxes.push_back(1);
      if (k == 0 && rhombo) boxes.push_back(2);
      if (k == 3 && rhombo) boxes.insert(boxes.end(), {4, 5});
      break;
    case 6: if (k == 0) boxes.insert(boxes.end(), {1, 2}); break;
    default: break;
  }
  {
    const QuietEvents quiet;
    for (size_t b : boxes) {
      TxtLattice[b]->clear();
      WindowLattice[b] = 0;
      CurrentIndexingStructure.Lattice(static_cast<int>(b) + 1) = 0;
    }
  }
  TxtPlaneAngle->clear();
  Txtd[0]->clear();
  Txtd[1]->clear();
  ClearLists();
  E.ClearSpot23();
}

void frmCrystCalc::ClearLists() {
  LstPossibled5->clear();
  LstPossibled[0]->clear();
  LstPossibled[1]->clear();
  LstCommonSolutiond->clear();
  LstZonesAtAngle->clear();
}

void frmCrystCalc::SetCaptionFromModel() {
  const int16_t i = WindowIndex();
  std::string caption = (i > 0 ? CrystCalcPictureInfo(i).InputFile.Name : std::string()) + " : Crystallographic Calculator";
  if (!CurrentIndexingStructure.Name.empty()) caption += " : Model = " + CurrentIndexingStructure.Name;
  setWindowTitle(Q(caption));
}

void frmCrystCalc::mnuCrystCalcUpdate_Click() {
  const IndexingStructure& m = CurrentIndexingStructure;
  if (m.BravaisIndex < 0 || m.BravaisIndex > 6) return;
  for (int i = 1; i <= NCrystCalc && i <= CrystCalcWindows.UBound(); ++i) {
    frmCrystCalc* w = CrystCalcWindows(i);
    if (!w) continue;
    w->SelectBravais(m.BravaisIndex);
    if (m.RhombohedralCellFlag) {
      w->OptRhomboCell->setChecked(true);
      w->OptCell_Click(true);
    } else {
      w->OptHexaCell->setChecked(true);
      w->OptCell_Click(false);
    }
    if (w == this) {
      E.WindowCentering = m.Centering.empty() ? ' ' : m.Centering[0];
      WindowBravaisName = m.BravaisName;
      WindowBravaisN = m.BravaisIndex;
    }
    w->SetCaptionFromModel();
    for (int k = 0; k < 6; ++k) {
      if (!(m.Lattice(k + 1) > 0)) {
        MsgBox("Unit cell parameters are missing or they are corrupted. Please correct first!");
        w->TxtLattice[static_cast<size_t>(k)]->clear();
        return;
      }
      w->TxtLattice[static_cast<size_t>(k)]->setText(Q(FormatNumber(m.Lattice(k + 1), "##0.0000")));
    }
    w->mnuSolve->setEnabled(!m.Name.empty());
  }
}

bool frmCrystCalc::LoadFromStructure() {
  const QuietEvents quiet;
  std::string dialogFileName;
  try {
    const std::string folder = Drive_structure + Path_structure;
    if (!FolderExists(folder))
      MsgBox("Select Drive and Path for reading a structure file. Default (" + folder + ") seems NOT to exist.");
    FileDialogRequest r;
    r.title = "Open ... ";
    r.filter = "Structure Files (*.str)|*.str";
    r.filterIndex = 1;
    r.initDir = folder;
    r.fileMustExist = true;
    const FileDialogResult answer = Plat().FileDialog(r);
    if (answer.cancelled) {
      ErrorOccurred = true;
      return false;
    }
    dialogFileName = answer.fileName;
  } catch (const std::exception& e) {
    MsgBox("Error in loading file: " + dialogFileName + " Error " + std::to_string(ErrNumber(e)) + ErrDescription(e) +
           InformDeveloperText);
    ErrorOccurred = true;
    return false;
  }
  try {
    IndexingStructure model = CurrentIndexingStructure;
    const bool ok = ReadIndexingModelFromStructureFile(dialogFileName, model);
    if (!ok) return false;
    // The folder of a file read and taken becomes the default; a file refused leaves it.
    CurrentIndexingStructure = model;  // committed whole
    FollowFolderOf(dialogFileName, Drive_structure, Path_structure);
    return true;
  } catch (const std::exception& e) {
    MsgBox("Error in  mnuCrystCalcLoad_Click: #" + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) +
           InformDeveloperText);
    return false;
  }
}

void frmCrystCalc::mnuCrystCalcLoad_Click() {
  // A cancelled dialog or a refused file changes nothing: the SET, the solutions and the
  // tools stay as they were.
  if (!LoadFromStructure()) return;
  try {
    SetCaptionFromModel();
    const IndexingStructure& m = CurrentIndexingStructure;
    E.WindowCentering = m.Centering.empty() ? ' ' : m.Centering[0];
    SelectBravais(m.BravaisIndex);
    WindowBravaisName = m.BravaisName;
    WindowBravaisN = m.BravaisIndex;
    for (int k = 0; k < 6; ++k) TxtLattice[static_cast<size_t>(k)]->setText(Q(PlainDecimal(m.Lattice(k + 1))));
    if (NCrystCalc >= 1 && CrystCalcWindows(NCrystCalc)) CrystCalcWindows(NCrystCalc)->mnuCrystCalcUpdate_Click();
    if (!m.Centering.empty()) SelectCentringLine(m.Centering[0]);
    DeleteManualData();
    ClearSet();
    PutNTotSol(0);
    mnuSolve->setEnabled(!m.Name.empty());
  } catch (const std::exception& e) {
    ControlEventsEnabled = true;
    MsgBox("Error in  mnuCrystCalcLoad_Click: #" + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) +
           InformDeveloperText);
  }
}

void frmCrystCalc::DeleteManualData() {
  const QuietEvents quiet;
  for (QLineEdit* e : {TxtPlaneAngle, TxtDirAngle}) e->clear();
  for (auto* a : {&Txtd, &TxtHOLZd})
    for (QLineEdit* e : *a) e->clear();
  for (auto* a : {&Txtpqr1, &Txtpqr2})
    for (QLineEdit* e : *a) e->clear();
  for (auto* a : {&Txthkl1, &Txthkl2, &TxtUVW1, &TxtUVW2})
    for (QLineEdit* e : *a) e->clear();
  for (QLabel* l : Lblpqrp) l->clear();
  for (auto* a : {&LblUp1, &Lblhp})
    for (QLabel* l : *a) l->clear();
  Pqr1 = Pqr2 = {};
  Hkl2 = Uvtw1 = Uvtw2 = {};
  E.Hkl1 = {};
  E.Hkl1Complete = false;
}

void frmCrystCalc::PhotoNumber() {
  const auto answer = Plat().InputBox("Give the Photo number (name) for the processed pattern : ", NumText(NCrystCalc), "");
  // Cancel keeps the photo number.
  if (!answer) return;
  setWindowTitle(Q(*answer + " :  Crystallographic Calculator"));
  if (const int16_t i = WindowIndex(); i > 0) CrystCalcPictureInfo(i).ExperimentalInfo.PhotoNumber = *answer;
}

// ---------------------------------------------------------------------------------------
// Measured data

void frmCrystCalc::ShowWarning(const std::string& warning) {
  if (warning.empty()) {
    FrmWarn->hide();
    return;
  }
  Plat().Beep();
  Label1->setText(Q(warning));
  QFont f = Label1->font();
  f.setPointSizeF(10);
  Label1->setFont(f);
  FrmWarn->show();
}

void frmCrystCalc::MeasuredBox_Change(QLineEdit* box) {
  if (box == Txtd5) LstPossibled5->clear();
  if (!ControlEventsEnabled) return;
  std::string warning;
  const std::string text = T(box);
  // A text the reader refuses (or a lone minus sign on its way to a number) keeps the value
  // in force: the box shows the warning, and neither the working value nor the record saved
  // with the project turns into 0.
  bool taken = true;
  auto dec = [&](float& value) {
    const double read = CalcDecNumberFromString(text, warning);
    if (ErrorOccurred) taken = false;
    else value = static_cast<float>(read);
  };
  auto integer = [&](int16_t& value) {
    const int16_t read = CalcIntNumberFromString(text, warning);
    if (ErrorOccurred || text == "-") taken = false;
    else value = read;
  };
  const int16_t i = WindowIndex();
  bool copied = true;
  if (box == Txtd5) dec(E.Measuredd1);
  else if (box == TxtInPhotod[0]) dec(E.Measuredd3[0]);
  else if (box == TxtInPhotod[1]) dec(E.Measuredd3[1]);
  else if (box == TxtInPhotoAngle[0]) dec(E.MeasuredAngle3[0]);
  else if (box == TxtInPhotoAngle[1]) dec(E.MeasuredAngle3[1]);
  else if (box == TxtAngle34) dec(E.MeasuredAngle34);
  else if (box == TxtInPhotodError) dec(E.dTolerance);
  else if (box == TxtInPhotoAngleError) dec(E.AngleTolerance);
  else if (box == TxtMaxIndex) integer(E.MaxPlaneIndex);
  else if (box == TxtMaxZoneIndex) integer(E.MaxZoneIndex);
  else if (box == TxtOrder5) {
    integer(E.Order1);
    if (taken && i > 0) CrystCalcPictureInfo(i).Order1 = E.Order1;
  } else if (box == TxtOrder3) {
    integer(E.Order3);
    if (taken && i > 0) CrystCalcPictureInfo(i).Order3 = E.Order3;
  } else if (box == TxtZoneAngle) {
    dec(E.ZoneAngle);
    LstZonesAtAngle->clear();
    copied = false;
  } else if (box == TxtZoneAngleTolerance) {
    dec(E.ZoneAngleTolerance);
    LstZonesAtAngle->clear();
  }
  ShowWarning(warning);
  if (taken && copied && i > 0) {
    int16_t n = i;
    RefreshSingleCrystalInfoFromForm(n);
  }
}

void frmCrystCalc::RefreshSingleCrystalInfoFromForm(int16_t& index) {
  try {
    if (index < 1 || index > CrystCalcPictureInfo.UBound()) Raise(ErrSubscript);
    auto& r = CrystCalcPictureInfo(index);
    r.Measuredd1 = E.Measuredd1;
    r.Measuredd3 = E.Measuredd3[0];
    r.Measuredd4 = E.Measuredd3[1];
    r.MeasuredAngle3 = E.MeasuredAngle3[0];
    r.MeasuredAngle4 = E.MeasuredAngle3[1];
    r.MeasuredAngle34 = E.MeasuredAngle34;
    r.dTolerance = E.dTolerance;
    r.AngleTolerance = E.AngleTolerance;
    r.MaxPlaneIndex = E.MaxPlaneIndex;
    r.ZoneAngleTolerance = E.ZoneAngleTolerance;
    r.MaxZoneIndex = E.MaxZoneIndex;
  } catch (const std::exception& e) {
    MsgBox("Error in  RefreshSingleCrystalInfoFromForm: #" + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) +
           InformDeveloperText);
  }
}

void frmCrystCalc::RefreshDataFromSingleCrystalInfo(int16_t& index) {
  try {
    if (index < 1 || index > CrystCalcPictureInfo.UBound()) Raise(ErrSubscript);
    auto& r = CrystCalcPictureInfo(index);
    E.Measuredd1 = static_cast<float>(r.Measuredd1);
    E.Measuredd3 = {static_cast<float>(r.Measuredd3), static_cast<float>(r.Measuredd4)};
    E.MeasuredAngle3 = {r.MeasuredAngle3, r.MeasuredAngle4};
    E.MeasuredAngle34 = r.MeasuredAngle34;
    E.dTolerance = r.dTolerance;
    E.AngleTolerance = r.AngleTolerance;
    E.MaxPlaneIndex = r.MaxPlaneIndex;
    E.Order1 = r.Order1;
    E.Order3 = r.Order3;
    if (r.MaxZoneIndex == 0) r.MaxZoneIndex = 10;
    E.MaxZoneIndex = r.MaxZoneIndex;
    if (r.ZoneAngleTolerance == 0) r.ZoneAngleTolerance = 4;
    E.ZoneAngleTolerance = r.ZoneAngleTolerance;
    ControlEventsEnabled = false;
    TxtOrder5->setText(QString::number(r.Order1));
    TxtOrder3->setText(QString::number(r.Order3));
    TxtInPhotodError->setText(Q(NumText(r.dTolerance)));
    TxtInPhotoAngleError->setText(Q(NumText(r.AngleTolerance)));
    TxtMaxIndex->setText(QString::number(r.MaxPlaneIndex));
    TxtMaxZoneIndex->setText(QString::number(r.MaxZoneIndex));
    TxtZoneAngleTolerance->setText(Q(NumText(r.ZoneAngleTolerance)));
    ControlEventsEnabled = true;
  } catch (const std::exception& e) {
    ControlEventsEnabled = true;
    MsgBox("Error in  RefreshDataFromSingleCrystalInfo: #" + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) +
           InformDeveloperText);
  }
}

// ---------------------------------------------------------------------------------------
// Candidates and solutions

void frmCrystCalc::FillList(QListWidget* list, const std::vector<std::string>& lines) {
  list->clear();
  QStringList items;
  items.reserve(static_cast<int>(lines.size()));
  for (const std::string& l : lines) items << Q(l);
  list->addItems(items);
}

void frmCrystCalc::CmdListPossibled5_Click() {
  const IndexingStructure& m = CurrentIndexingStructure;
  for (int k = 1; k <= 6; ++k)
    if (!(m.Lattice(k) > 0)) {
      MsgBox("Update structure for indexing!");
      return;
    }
  if (CellRefused()) return;
  if (const int16_t i = WindowIndex(); i > 0) E.Order1 = CrystCalcPictureInfo(i).Order1;
  E.CellComplete = CellShown();
  FillList(LstPossibled5, E.ListSpot1());
}

void frmCrystCalc::CmdListPossibled3_Click() {
  if (const int16_t i = WindowIndex(); i > 0) E.Order3 = CrystCalcPictureInfo(i).Order3;
  E.CellComplete = CellShown();
  FillList(LstPossibled[0], E.ListSpot2());
  LstCommonSolutiond->clear();
}

void frmCrystCalc::CmdListPossibled4_Click() {
  E.CellComplete = CellShown();
  FillList(LstPossibled[1], E.ListSpot3());
  LstCommonSolutiond->clear();
}

void frmCrystCalc::CmdCommonSolutionFord_Click() {
  E.FindCommonSolutions();
  FillList(LstCommonSolutiond, E.CommonLines);
}

void frmCrystCalc::LstPossibled5_Click() {
  const int line = LstPossibled5->currentRow();
  E.SelectedD1Candidate = static_cast<int16_t>(line);
  if (line < 0 || line >= E.NPossible5()) return;
  const auto p = E.PossibleHkl5[static_cast<size_t>(line)];
  // The user's choice is kept for the project file.
  if (const int16_t i = WindowIndex(); i > 0 && !QuietSolutionFlag) CrystCalcPictureInfo(i).Candidate1ListIndex = static_cast<int16_t>(line);
  Txthkl1[0]->setText(QString::number(p[0]));
  Txthkl1[1]->setText(QString::number(p[1]));
  Txthkl1[2]->setText(QString::number(p[2]));
  Txthkl1[3]->setText(QString::number(p[3]));
  E.SelectedD1Candidate = static_cast<int16_t>(line);
}

void frmCrystCalc::Txthkl1_Change(int n) {
  if (!ControlEventsEnabled) return;
  std::string warning;
  const std::string text = T(Txthkl1[static_cast<size_t>(n)]);
  const int16_t read = CalcIntNumberFromString(text, warning);
  // A text the reader refuses (or a lone minus sign on its way to a number) keeps the index
  // in force, and the i box is not worked out from a 0 nobody typed; the plane counts as
  // incomplete below until a whole number stands in the box again.
  const bool refused = ErrorOccurred || text == "-";
  if (!refused) E.Hkl1[static_cast<size_t>(n)] = read;
  ShowWarning(warning);
  const QuietEvents quiet;
  if (!refused) {
    if (!Txthkl1[0]->text().isEmpty() && !Txthkl1[1]->text().isEmpty())
      Txthkl1[2]->setText(QString::number(-(E.Hkl1[0] + E.Hkl1[1])));
    else
      Txthkl1[2]->clear();
  }
  E.Hkl1Complete = IsCompleteInteger(T(Txthkl1[0])) && IsCompleteInteger(T(Txthkl1[1])) &&
                   IsCompleteInteger(T(Txthkl1[3]));
  LstPossibled[0]->clear();
  LstPossibled[1]->clear();
  LstCommonSolutiond->clear();
  E.ClearSpot23();
  TxtPlaneAngle->clear();
  Txtd[0]->clear();
  Txtd[1]->clear();
  for (auto* l : LblCommonZone3) l->clear();
  for (auto* l : Lblpqrp) l->clear();
  for (auto* l : LblUp1) l->clear();
  for (auto* l : LblCommonZone4) l->clear();
}

void frmCrystCalc::LstCommonSolutiond_Click() {
  if (AutoSolveFlag) return;
  const int line = LstCommonSolutiond->currentRow();
  if (line < 0 || line >= E.NCommon()) return;
  const size_t n = static_cast<size_t>(line);
  if (const int16_t i = WindowIndex(); i > 0 && !QuietSolutionFlag) CrystCalcPictureInfo(i).SolutionListIndex = static_cast<int16_t>(line);
  for (int k = 0; k < 3; ++k) Txtpqr2[static_cast<size_t>(k)]->setText(QString::number(E.CommonZone[n][static_cast<size_t>(k)]));
  // The solution's own candidates, when the list still holds them.
  const int16_t i3 = n < E.CommonIndex3.size() ? E.CommonIndex3[n] : 0;
  const int16_t i4 = n < E.CommonIndex4.size() ? E.CommonIndex4[n] : 0;
  LstPossibled[0]->setCurrentRow(i3 >= 1 && i3 <= LstPossibled[0]->count() ? i3 - 1 : -1);
  LstPossibled[1]->setCurrentRow(i4 >= 1 && i4 <= LstPossibled[1]->count() ? i4 - 1 : -1);
}

void frmCrystCalc::TrySolution(int16_t candidateIndex) {
  QuietSolutionFlag = true;
  CmdListPossibled5_Click();
  if (candidateIndex >= 0 && candidateIndex < LstPossibled5->count()) {
    LstPossibled5->setCurrentRow(candidateIndex);
    LstPossibled5_Click();
  }
  CmdListPossibled3_Click();
  CmdListPossibled4_Click();
  CmdCommonSolutionFord_Click();
  QuietSolutionFlag = false;
}

int16_t frmCrystCalc::ReportBackNTotSol() const {
  const int16_t i = WindowIndex();
  return i > 0 ? qv::ReportBackNTotSol(CrystCalcPictureInfo(i)) : 0;
}

void frmCrystCalc::PutNTotSol(int16_t n) {
  if (const int16_t i = WindowIndex(); i > 0) qv::PutNTotSol(CrystCalcPictureInfo(i), n);
}

void frmCrystCalc::mnuSolveSingleSpotPatternAutomatic_Click() {
  const IndexingStructure& m = CurrentIndexingStructure;
  for (int k = 1; k <= 6; ++k)
    if (m.Lattice(k) == 0) {
      MsgBox("Illegal lattice parameter. Please select model first!");
      return;
    }
  if (CellRefused()) return;
  const int16_t w = WindowIndex();
  if (w == 0) return;
  try {
    ErrorOccurred = false;
    E.Order1 = CrystCalcPictureInfo(w).Order1;
    E.Order3 = CrystCalcPictureInfo(w).Order3;
    E.CellComplete = CellShown();
    if (ReportIntoDocumentFlag) {
      if (NDocuments < 1) {
        LoadNewDoc();
        if (NDocuments >= 1) DocumentWindows().ShowDocument(NDocuments);
      }
      ReportText(ReportHeadText(CrystCalcPictureInfo(w), E.Order1, E.Order3, E));
    }
    CrystCalcEngine::SolveEnd end = CrystCalcEngine::SolveEnd::Finished;
    std::vector<SingleCrystalSolution> solutions;
    // A stopped run leaves the window as the last completed run left it: its solutions, the
    // spot-1 candidate selected and its indices.
    const CrystCalcEngine before = E;
    const bool autoSolveBefore = AutoSolveFlag;
    {
      // A run over many spot-1 candidates takes long: it shows its progress and can be
      // cancelled.
      LongOperation op("Solving the spot pattern automatically", 1);
      CrystCalcEngine::Report report;
      if (ReportIntoDocumentFlag)
        report.SolutionItem = [this](int16_t n) {
          if (n > 0) ReportText(ReportSolutionItemText(E, n));
        };
      report.Step = [&op](long done, long total) {
        op.SetMaximum(total);
        return op.Step(done);
      };
      end = E.AutoSolve(solutions, &report);
    }
    UserAbort = false;
    if (end == CrystCalcEngine::SolveEnd::Stopped) {
      E = before;
      AutoSolveFlag = autoSolveBefore;
      const std::string said =
          "The automatic solution was stopped before its end: the solutions of the previous run are kept.";
      if (ReportIntoDocumentFlag) {
        ReportText(said + kCrLf);
        ReportText(ReportEndText());
        DocumentWindows().ShowDocument(NDocuments);
      } else {
        MsgBox(said);
      }
      return;
    }
    CrystCalcPictureInfo(w).Solutions = std::move(solutions);
    FillList(LstPossibled5, E.Spot1Lines());
    if (E.SelectedD1Candidate >= 0) {
      const QuietEvents quiet;
      LstPossibled5->setCurrentRow(E.SelectedD1Candidate);
      const auto& p = E.Hkl1;
      for (int k = 0; k < 4; ++k) Txthkl1[static_cast<size_t>(k)]->setText(QString::number(p[static_cast<size_t>(k)]));
    }
    std::vector<std::string> texts;
    for (const auto& s : CrystCalcPictureInfo(w).Solutions) texts.push_back(s.SolutionText);
    FillList(LstCommonSolutiond, texts);
    // Every run ends its report, also one that a check refused, one that was stopped and
    // one whose lists grew beyond their limit.
    using End = CrystCalcEngine::SolveEnd;
    if (end == End::TooMany) {
      if (ReportIntoDocumentFlag) ReportText(TooManyText("planes or solutions") + kCrLf);
    } else if (texts.empty()) {
      if (ReportIntoDocumentFlag) ReportText(ReportNoSolutionText());
      else MsgBox("No solution was found within current tolerance values for model " + m.Name);
    }
    if (ReportIntoDocumentFlag) {
      ReportText(ReportEndText());
      DocumentWindows().ShowDocument(NDocuments);
    }
  } catch (const std::exception& e) {
    UserAbort = false;
    ShowError("mnuSolveSingleSpotPatternAutomatic_Click", e);
  }
}

bool frmCrystCalc::CellRefused() {
  const std::string problem = CellProblem(CurrentIndexingStructure.Lattice);
  if (problem.empty()) return false;
  MsgBox(problem + kCrLf + "Correct the lattice parameters first!");
  return true;
}

void frmCrystCalc::mnuCrystCalcReport_Click() {
  ReportIntoDocumentFlag = !ReportIntoDocumentFlag;
  for (int i = 1; i <= NCrystCalc && i <= CrystCalcWindows.UBound(); ++i)
    if (frmCrystCalc* w = CrystCalcWindows(i)) w->mnuCrystCalcReport->setChecked(ReportIntoDocumentFlag);
}

// ---------------------------------------------------------------------------------------
// Labels on the pattern

void frmCrystCalc::mnuLabelSingleCrystalPicture_Click() {
  if (!CurrentPictureInfo.BmpVersionReadyFlag) return;
  const int16_t w = WindowIndex();
  if (w == 0) return;
  LabelledCrystCalc = w;
  const SingleCrystalInfo& r = CrystCalcPictureInfo(w);
  if (!r.PositionsFromCursorFlag) {
    MsgBox(std::string("Old storage of source file: not compatible with present.") + kCrLf +
           "Close this Crystallographic Calculator window and Read out data with Cursor and solve again!");
    return;
  }
  if (r.FileForDisplay.FullPathNameAndExt != CurrentPictureInfo.FileForDisplay.FullPathNameAndExt) {
    MsgBox("The existing SAED is not identical to the source of this indexing");
    return;
  }
  try {
    if (ReportBackNTotSol() == 0) mnuSolveSingleSpotPatternAutomatic_Click();
    if (ReportBackNTotSol() <= 0) {
      MsgBox("No solution was found for " + CrystCalcPictureInfo(w).ExperimentalInfo.PhotoNumber);
    } else {
      CrystCalcPictureInfo(w).MaxZoneIndex = E.MaxZoneIndex;
      CrystCalcPictureInfo(w).ZoneAngleTolerance = E.ZoneAngleTolerance;
    }
  } catch (const std::exception& e) {
    MsgBox("Error in FillLastSingleSolutionSet: #" + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e));
    return;
  }
  if (ReportBackNTotSol() <= 0) {
    MsgBox("No solution exists. Reconsider Model and/or tolerances!");
    return;
  }
  std::vector<std::string> lines;
  int n = 0;
  for (const auto& s : CrystCalcPictureInfo(w).Solutions) lines.push_back(std::to_string(++n) + " : " + s.SolutionText);
  QPointer<frmCrystCalc> self(this);
  const int16_t chosen = SelectSolutionModal(lines);
  if (!self || chosen <= 0) return;
  ChosenSolutionIndex = chosen;
  OverlaySingleCrystalIndicesFlag = true;
  if (fSAED)
    if (QAction* a = MenuItem(fSAED, "mnuOverlaySingleCrystalIndices")) a->setChecked(true);
  if (LabelledCrystCalc >= 1 && LabelledCrystCalc <= NCrystCalc && CrystCalcWindows(LabelledCrystCalc))
    CrystCalcWindows(LabelledCrystCalc)->FillSingleCrystalIndexLabels();
  if (fSAED) {
    if (QAction* a = MenuItem(fSAED, "mnuOverlayShiftReferenceCircle")) a->trigger();
    if (fSAED->ChkFixRefCircle) fSAED->ChkFixRefCircle->setChecked(true);
    fSAED->ReDrawSAED();
  }
}

void frmCrystCalc::FillSingleCrystalIndexLabels() {
  const int16_t w = WindowIndex();
  if (w == 0 || !fSAED || !fSAED->Picture1) return;
  const auto& solutions = CrystCalcPictureInfo(w).Solutions;
  // The chosen solution must be one of this window's.
  if (ChosenSolutionIndex < 1 || ChosenSolutionIndex > static_cast<int>(solutions.size())) return;
  const auto texts =
      SingleCrystalLabelTexts(CurrentIndexingStructure, solutions[static_cast<size_t>(ChosenSolutionIndex - 1)]);
  for (int n = 0; n < 4; ++n)
    if (auto* l = fSAED->Picture1->findChild<QLabel*>(QString("LblSingleCrystalIndex_%1").arg(n))) {
      l->setText(Q(texts[static_cast<size_t>(n)]));
      l->adjustSize();
    }
}

void frmCrystCalc::RefreshCrystCalcFromSingleCrystalInfo() {
  const int16_t w = WindowIndex();
  if (w == 0) return;
  try {
    const SingleCrystalInfo r = CrystCalcPictureInfo(w);
    ControlEventsEnabled = false;
    mnuCrystCalcUpdate_Click();
    ControlEventsEnabled = false;
    Txtd5->setText(Q(FormatNumber(r.Measuredd1, "##0.0000")));
    TxtInPhotod[0]->setText(Q(FormatNumber(r.Measuredd3, "##0.0000")));
    TxtInPhotoAngle[0]->setText(Q(FormatNumber(r.MeasuredAngle3, "##0.0")));
    TxtInPhotod[1]->setText(Q(FormatNumber(r.Measuredd4, "###0.0000")));
    TxtInPhotoAngle[1]->setText(Q(FormatNumber(r.MeasuredAngle4, "###0.0")));
    TxtAngle34->setText(Q(FormatNumber(r.MeasuredAngle34, "###0.0")));
    const bool tilt = r.ExperimentalInfo.TiltValidFlag;
    TxtGoniPos[0]->setText(tilt ? Q(FormatNumber(r.ExperimentalInfo.GoniometerTilt, "##0.0")) : QString());
    TxtGoniPos[1]->setText(tilt ? Q(FormatNumber(r.ExperimentalInfo.HolderTilt, "##0.0")) : QString());
    GoniometerPositions[0] = tilt ? r.ExperimentalInfo.GoniometerTilt : 0;
    GoniometerPositions[1] = tilt ? r.ExperimentalInfo.HolderTilt : 0;
    ControlEventsEnabled = true;
    int16_t n = w;
    RefreshDataFromSingleCrystalInfo(n);
    // The lists are made again only for a model with a cell (a calculator saved before any
    // model has nothing to list). The stored positions are the user's choices; a line
    // beyond its list is none.
    bool cell = CellShown();
    for (int k = 1; k <= 6; ++k) cell = cell && CurrentIndexingStructure.Lattice(k) > 0;
    if (!cell) return;
    TrySolution(r.Candidate1ListIndex);
    if (r.SolutionListIndex >= 0 && r.SolutionListIndex < LstCommonSolutiond->count()) {
      LstCommonSolutiond->setCurrentRow(r.SolutionListIndex);
      QuietSolutionFlag = true;
      LstCommonSolutiond_Click();
      QuietSolutionFlag = false;
    }
  } catch (const std::exception& e) {
    MsgBox("An error :   " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) +
           "  occurred in RefreshCrystCalcFromSingleCrystalInfo");
    ErrorOccurred = true;
    ControlEventsEnabled = true;
    QuietSolutionFlag = false;
  }
}

// ---------------------------------------------------------------------------------------
// Plane, direction and tilt tools

template <class F>
void frmCrystCalc::WithToolsBusy(F f) {
  // While one tool runs, no other tool or listing can be started in this window.
  std::vector<QPushButton*> buttons{CmdAnglePlanes,    CmdAngleDir,       CmdTiltDifference,   CmdListZones,
                                    CmdReflectionsInZone, CmdReduceResultWithZoneCondition, CmdListPossibled5,
                                    CmdListPossibled3, CmdListPossibled4, CmdCommonSolutionFord};
  std::vector<bool> was;
  for (QPushButton* b : buttons) {
    was.push_back(b->isEnabled());
    b->setEnabled(false);
  }
  QPointer<frmCrystCalc> self(this);
  try {
    f();
  } catch (const std::exception& e) {
    ShowError("ZoneTools", e);
  }
  if (!self) return;
  for (size_t k = 0; k < buttons.size(); ++k) buttons[k]->setEnabled(was[k]);
}

void frmCrystCalc::ToolBox_Change(QLineEdit* box) {
  if (!ControlEventsEnabled) return;
  std::string warning;
  const std::string text = T(box);
  // A text the reader refuses (or a lone minus sign on its way to a number) keeps the value
  // in force, and what was worked out from it: the box shows the warning, nothing turns 0.
  const auto refused = [&] { return ErrorOccurred || text == "-"; };
  auto find = [box](auto& arr) -> int {
    for (size_t n = 0; n < arr.size(); ++n)
      if (arr[n] == box) return static_cast<int>(n);
    return -1;
  };
  auto clearLabels = [](auto& arr) {
    for (QLabel* l : arr) l->clear();
  };
  auto quietClear = [](auto& arr) {
    for (QLineEdit* e : arr) Quietly(e, {});
  };
  int n = -1;
  if ((n = find(Txthkl2)) >= 0) {
    const int16_t read = CalcIntNumberFromString(text, warning);
    if (refused()) return ShowWarning(warning);
    Hkl2[static_cast<size_t>(n)] = read;
    Quietly(Txthkl2[2], !Txthkl2[0]->text().isEmpty() && !Txthkl2[1]->text().isEmpty() ? I(-(Hkl2[0] + Hkl2[1])) : "");
    Quietly(TxtPlaneAngle, {});
    Quietly(Txtd[1], {});
    clearLabels(LblCommonZone3);
    clearLabels(LblCommonZone4);
  } else if ((n = find(Txtpqr1)) >= 0) {
    const int16_t read = CalcIntNumberFromString(text, warning);
    if (refused()) return ShowWarning(warning);
    Pqr1[static_cast<size_t>(n)] = read;
    blpqr1[static_cast<size_t>(n)]->setText(box->text());
    quietClear(TxtUVW1);
    Uvtw1 = {};
    clearLabels(Lblhp);
    clearLabels(LblCommonPlane4);
    LstZonesAtAngle->clear();
    Quietly(TxtHOLZd[0], {});
    Quietly(TxtDirAngle, {});
  } else if ((n = find(Txtpqr2)) >= 0) {
    const int16_t read = CalcIntNumberFromString(text, warning);
    if (refused()) return ShowWarning(warning);
    Pqr2[static_cast<size_t>(n)] = read;
    quietClear(TxtUVW2);
    Uvtw2 = {};
    clearLabels(LblCommonPlane4);
    Quietly(TxtHOLZd[1], {});
    Quietly(TxtDirAngle, {});
  } else if ((n = find(TxtUVW1)) >= 0 || (n = find(TxtUVW2)) >= 0) {
    const bool first = find(TxtUVW1) >= 0;
    auto& uvtw = first ? Uvtw1 : Uvtw2;
    auto& boxes = first ? TxtUVW1 : TxtUVW2;
    const int16_t read = CalcIntNumberFromString(text, warning);
    if (refused()) return ShowWarning(warning);
    uvtw[static_cast<size_t>(n)] = read;
    if (n != 2) boxes[2]->setText(QString::number(-(uvtw[0] + uvtw[1])));
    if (first) LstZonesAtAngle->clear();
    quietClear(first ? Txtpqr1 : Txtpqr2);
    (first ? Pqr1 : Pqr2) = {};
    if (first) clearLabels(Lblhp);
    Quietly(TxtHOLZd[first ? 0 : 1], {});
    Quietly(TxtDirAngle, {});
  } else if ((n = find(TxtCPhkl)) >= 0) {
    const int16_t read = CalcIntNumberFromString(text, warning);
    if (refused()) return ShowWarning(warning);
    CommonPlane[static_cast<size_t>(n)] = read;
  } else if ((n = find(TxtGoniPos)) >= 0) {
    const double read = CalcDecSignedNumberFromString(text, warning);
    if (!warning.empty()) {
      MsgBox(warning);
      return;
    }
    if (refused()) return;
    GoniometerPositions[static_cast<size_t>(n)] = static_cast<float>(read);
  }
  ShowWarning(warning);
}

void frmCrystCalc::CmdAnglePlanes_Click() {
  WithToolsBusy([this] {
    if (!CellShown()) {
      MsgBox("First fill in cell parameters!");
      return;
    }
    IndexingStructure& s = CurrentIndexingStructure;
    CalcMetricMatrixSingle(s);
    const bool four = IsFourIndexModel(s);
    auto complete = [](const std::array<QLineEdit*, 4>& b) {
      return IsCompleteInteger(T(b[0])) && IsCompleteInteger(T(b[1])) && IsCompleteInteger(T(b[3]));
    };
    const bool c1 = complete(Txthkl1), c2 = complete(Txthkl2);
    const auto& h1 = E.Hkl1;
    // (0 0 0) is no plane: refused before anything is computed from it.
    for (int n = 0; n < 2; ++n) {
      const auto& h = n == 0 ? h1 : Hkl2;
      if ((n == 0 ? c1 : c2) && h[0] == 0 && h[1] == 0 && h[3] == 0) {
        MsgBox("Angle between planes, plane " + I(n + 1) + ": (0 0 0) is refused. A plane is three whole " +
               "numbers h k l that are not all zero.");
        return;
      }
    }
    if (c1) {
      float u = 0, v = 0, w = 0;
      DirectionPerpendicularToPlaneFromInvMetricG(s, h1[0], h1[1], h1[3], u, v, w);
      Convert3SinglesToIntegers(u, v, w, 0.001f, 1000);
      Lblpqrp[0]->setText(Q(FormatNumber(u, "##0")));
      Lblpqrp[1]->setText(Q(FormatNumber(v, "##0")));
      Lblpqrp[2]->setText(Q(FormatNumber(w, "##0")));
      if (four) {
        float U = 0, V = 0, Tt = 0, W = 0;
        FourSinglesFromThree(u, v, w, U, V, Tt, W);
        const float f[] = {U, V, Tt, W};
        for (int k = 0; k < 4; ++k) {
          LblUp1[static_cast<size_t>(k)]->setText(Q(FormatNumber(f[k], "##0")));
          LblUp1[static_cast<size_t>(k)]->show();
        }
      } else {
        for (auto* l : LblUp1) l->hide();
      }
      Quietly(Txtd[0], FormatNumber(dFromSingleInvMetricG(s, h1[0], h1[1], h1[3]), "##0.000"));
    }
    if (c2) Quietly(Txtd[1], FormatNumber(dFromSingleInvMetricG(s, Hkl2[0], Hkl2[1], Hkl2[3]), "##0.000"));
    if (c1 && c2) {
      Quietly(TxtPlaneAngle, FormatNumber(AngleFromSingleInvMetricG(s, h1[0], h1[1], h1[3], Hkl2[0], Hkl2[1], Hkl2[3]) *
                                              180 / 3.14159265358979, "##0.00"));
      float u = 0, v = 0, w = 0;
      CommonZoneFor2PlanesSingleN(s, h1[0], h1[1], h1[3], Hkl2[0], Hkl2[1], Hkl2[3], u, v, w);
      const float z[] = {u, v, w};
      for (int k = 0; k < 3; ++k) LblCommonZone3[static_cast<size_t>(k)]->setText(Q(FormatNumber(z[k], "###0")));
      if (four) {
        float U = 0, V = 0, Tt = 0, W = 0;
        FourSinglesFromThree(u, v, w, U, V, Tt, W);
        const float f[] = {U, V, Tt, W};
        for (int k = 0; k < 4; ++k) {
          LblCommonZone4[static_cast<size_t>(k)]->setText(Q(FormatNumber(f[k], "##0")));
          LblCommonZone4[static_cast<size_t>(k)]->show();
        }
      } else {
        for (auto* l : LblCommonZone4) l->hide();
      }
    }
    if (!c1 && !c2) MsgBox("First both sets of h k l indices must be specified completely and correctly");
  });
}

void frmCrystCalc::CmdAngleDir_Click() {
  WithToolsBusy([this] {
    if (!CellShown()) {
      MsgBox("First fill in cell parameters!");
      return;
    }
    IndexingStructure& s = CurrentIndexingStructure;
    CalcMetricMatrixSingle(s);
    const bool four = IsFourIndexModel(s);
    auto complete3 = [](const std::array<QLineEdit*, 3>& b) {
      return IsCompleteInteger(T(b[0])) && IsCompleteInteger(T(b[1])) && IsCompleteInteger(T(b[2]));
    };
    auto complete4 = [](const std::array<QLineEdit*, 4>& b) {
      return IsCompleteInteger(T(b[0])) && IsCompleteInteger(T(b[1])) && IsCompleteInteger(T(b[2])) &&
             IsCompleteInteger(T(b[3]));
    };
    bool d1 = complete3(Txtpqr1), d2 = complete3(Txtpqr2);
    if (four) {
      auto convert = [](bool& three, bool fourComplete, std::array<int16_t, 3>& pqr, std::array<int16_t, 4>& uvtw,
                        std::array<QLineEdit*, 3>& pqrBoxes, std::array<QLineEdit*, 4>& uvtwBoxes) {
        if (fourComplete && !three) {
          ThreeFromFour(uvtw[0], uvtw[1], uvtw[2], uvtw[3], pqr[0], pqr[1], pqr[2]);
          for (size_t k = 0; k < 3; ++k) Quietly(pqrBoxes[k], I(pqr[k]));
          three = true;
        } else if (three && !fourComplete) {
          FourFromThree(pqr[0], pqr[1], pqr[2], uvtw[0], uvtw[1], uvtw[2], uvtw[3]);
          for (size_t k = 0; k < 4; ++k) Quietly(uvtwBoxes[k], I(uvtw[k]));
        }
      };
      convert(d1, complete4(TxtUVW1), Pqr1, Uvtw1, Txtpqr1, TxtUVW1);
      convert(d2, complete4(TxtUVW2), Pqr2, Uvtw2, Txtpqr2, TxtUVW2);
    }
    // [0 0 0] is no direction: refused before anything is computed from it.
    for (int n = 0; n < 2; ++n) {
      const auto& p = n == 0 ? Pqr1 : Pqr2;
      if ((n == 0 ? d1 : d2) && p[0] == 0 && p[1] == 0 && p[2] == 0) {
        MsgBox("Angle between directions, direction " + I(n + 1) + ": [0 0 0] is refused. A direction is " +
               "three whole numbers p q r (or U V T W) that are not all zero.");
        return;
      }
    }
    if (d1) {
      float h = 0, k = 0, l = 0;
      PlanePerpendicularToDirectionFromMetricG(s, h, k, l, Pqr1[0], Pqr1[1], Pqr1[2]);
      Convert3SinglesToIntegers(h, k, l, 0.001f, 1000);
      Lblhp[0]->setText(Q(FormatNumber(h, "###0")));
      Lblhp[1]->setText(Q(FormatNumber(k, "###0")));
      Lblhp[3]->setText(Q(FormatNumber(l, "###0")));
      if (four) Lblhp[2]->setText(Q(FormatNumber(-(h + k), "###0")));
      Quietly(TxtHOLZd[0], FormatNumber(HStarFromSingleMetricG(s, Pqr1[0], Pqr1[1], Pqr1[2]), "##0.0000"));
    }
    if (d2) Quietly(TxtHOLZd[1], FormatNumber(HStarFromSingleMetricG(s, Pqr2[0], Pqr2[1], Pqr2[2]), "##0.0000"));
    if (d1 && d2) {
      Quietly(TxtDirAngle, FormatNumber(AngleFromSingleMetricG(s, Pqr1[0], Pqr1[1], Pqr1[2], Pqr2[0], Pqr2[1], Pqr2[2]) *
                                            180 / 3.14159265358979, "##0.00"));
      std::array<int16_t, 3> p{};
      if (CommonZoneOf(Pqr1[0], Pqr1[1], Pqr1[2], Pqr2[0], Pqr2[1], Pqr2[2], p)) {
        LblCommonPlane4[0]->setText(QString::number(p[0]));
        LblCommonPlane4[1]->setText(QString::number(p[1]));
        LblCommonPlane4[3]->setText(QString::number(p[2]));
        LblCommonPlane4[2]->setText(QString::number(-(p[0] + p[1])));
      } else {
        for (auto* l : LblCommonPlane4) l->setText("0");
      }
      LblCommonPlane4[2]->setVisible(four);
    }
    if (!d1 && !d2) MsgBox("First direction indices must be filled in completely and correctly");
  });
}

void frmCrystCalc::CmdTiltDifference_Click() {
  TiltDifference = static_cast<float>(TiltDifferenceDegrees(GoniometerPositions[0], GoniometerPositions[1],
                                                            GoniometerPositions[2], GoniometerPositions[3]));
  TxtTiltDifference->setText(Q(FormatNumber(TiltDifference, "##0.0")));
}

// ---------------------------------------------------------------------------------------
// Zone condition

namespace {

ZoneCondition ConditionOf(const frmCrystCalc& w, bool cell) {
  ZoneCondition c;
  c.CellComplete = cell;
  for (size_t n = 0; n < 3; ++n) c.ReferenceTexts[n] = S(w.blpqr1[n]->text());
  c.AngleOn = w.ZoneAngleCondition;
  c.PlaneOn = w.CommonPlaneCondition;
  c.ZoneAngle = w.E.ZoneAngle;
  c.ZoneAngleTolerance = w.E.ZoneAngleTolerance;
  c.CommonPlane = w.CommonPlane;
  return c;
}

}  // namespace

void frmCrystCalc::CmdListZones_Click() {
  LstZonesAtAngle->clear();
  WithToolsBusy([this] {
    ZoneCondition c = ConditionOf(*this, CellShown());
    std::string problem;
    const auto zones = ListZonesForCondition(c, E.MaxZoneIndex, problem, [] { DoEvents(); });
    if (!problem.empty()) {
      MsgBox(problem);
      return;
    }
    CommonPlane = c.CommonPlane;
    QStringList lines;
    for (const AcceptedZone& z : zones) lines << Q(ZoneListLine(z));
    LstZonesAtAngle->addItems(lines);
    if (zones.empty())
      MsgBox(std::string("No zone was found within tolerance.") + kCrLf + "Increase tolerance, or" + kCrLf +
             "Change the structure (whic is selected to describe the measured pattern) !");
  });
}

void frmCrystCalc::CmdReduceResultWithZoneCondition_Click() {
  WithToolsBusy([this] {
    ZoneCondition c = ConditionOf(*this, CellShown());
    std::string problem;
    std::vector<size_t> source;
    const auto kept = ReduceZonesByCondition(c, E.CommonZone, source, problem);
    if (!problem.empty()) {
      MsgBox(problem);
      return;
    }
    CommonPlane = c.CommonPlane;
    // Each kept line keeps the candidates of the solution it came from.
    std::vector<int16_t> i3, i4;
    std::vector<double> a34;
    std::vector<std::string> lines;
    for (size_t k = 0; k < kept.size(); ++k) {
      const size_t from = source[k];
      i3.push_back(from < E.CommonIndex3.size() ? E.CommonIndex3[from] : 0);
      i4.push_back(from < E.CommonIndex4.size() ? E.CommonIndex4[from] : 0);
      a34.push_back(from < E.CommonAngle34.size() ? E.CommonAngle34[from] : 0);
      lines.push_back(ReducedZoneLine(kept[k]));
    }
    E.CommonZone = kept;
    E.CommonIndex3 = i3;
    E.CommonIndex4 = i4;
    E.CommonAngle34 = a34;
    E.CommonLines = lines;
    FillList(LstCommonSolutiond, lines);
  });
}

void frmCrystCalc::CmdReflectionsInZone_Click() {
  std::string text;
  WithToolsBusy([this, &text] {
    if (!CellShown()) {
      MsgBox("First fill in cell parameters!");
      return;
    }
    auto valid3 = IsCompleteInteger(T(Txtpqr2[0])) && IsCompleteInteger(T(Txtpqr2[1])) && IsCompleteInteger(T(Txtpqr2[2]));
    if (WindowBravaisN == 5 || (WindowBravaisN == 4 && !CurrentIndexingStructure.RhombohedralCellFlag)) {
      bool valid4 = true;
      for (QLineEdit* b : TxtUVW2) valid4 = valid4 && IsCompleteInteger(T(b));
      if (valid4 && !valid3) {
        ThreeFromFour(Uvtw2[0], Uvtw2[1], Uvtw2[2], Uvtw2[3], Pqr2[0], Pqr2[1], Pqr2[2]);
        for (size_t k = 0; k < 3; ++k) Quietly(Txtpqr2[k], I(Pqr2[k]));
        valid3 = true;
      } else if (valid3 && !valid4) {
        FourFromThree(Pqr2[0], Pqr2[1], Pqr2[2], Uvtw2[0], Uvtw2[1], Uvtw2[2], Uvtw2[3]);
        for (size_t k = 0; k < 4; ++k) Quietly(TxtUVW2[k], I(Uvtw2[k]));
      }
    }
    if (!valid3 || (Pqr2[0] == 0 && Pqr2[1] == 0 && Pqr2[2] == 0)) {
      MsgBox("First direction indices must be filled in completely and correctly");
      return;
    }
    text = ShortestVectorsInZone(Pqr2, E.MaxPlaneIndex, E.dTolerance, E.WindowCentering, [] { DoEvents(); });
  });
  MsgBox(text + kCrLf + kCrLf + "Absences due to latice centering are only considered" + kCrLf +
             "Reflections forbidden due to glide planes or screw axes are listed as allowed here",
         MsgButtons::OK, MsgIcon::None,
         "Zone [" + I(Pqr2[0]) + ", " + I(Pqr2[1]) + ", " + I(Pqr2[2]) + "]" + kCrLf);
}

// ---------------------------------------------------------------------------------------
// The SET

void frmCrystCalc::AddToSET() {
  const int16_t n = WindowIndex();
  if (n == 0) return;
  try {
    if (ReportBackNTotSol() == 0) mnuSolveSingleSpotPatternAutomatic_Click();
    // The member is built apart and put into the SET whole; the record changes with it.
    SingleCrystalInfo record = CrystCalcPictureInfo(n);
    std::string& photo = record.ExperimentalInfo.PhotoNumber;
    if (photo == "0" || photo.empty()) {
      const auto answer = Plat().InputBox("Enter Photo No for this pattern", record.InputFile.Name, "");
      // Cancel, or no name, ends the add: an empty name would silently take another member's place.
      if (!answer || answer->empty()) return;
      photo = *answer;
    }
    if (ReportBackNTotSol() < 1) {
      MsgBox("No solution was found for " + photo);
      return;
    }
    SetEntry m;
    m.PhotoNo = photo;
    if (record.ExperimentalInfo.TiltValidFlag) {
      m.GoniometerTilt = record.ExperimentalInfo.GoniometerTilt;
      m.HolderTilt = record.ExperimentalInfo.HolderTilt;
    } else {
      auto ask = [&record](const std::string& prompt, float& out) {
        for (;;) {
          const auto answer = Plat().InputBox(prompt, record.InputFile.Name, "");
          if (!answer) return false;  // Cancel ends the add
          std::string text = *answer;
          ComaToPoint(text);
          // The tilt is kept as a single: a number it does not hold is refused saying why.
          const auto v = text.empty() ? std::nullopt : ParseNumber(text);
          const std::string size = SingleRangeFault(text);
          if (v && size.empty()) {
            out = static_cast<float>(*v);
            return true;
          }
          MsgBox("Invalid answer" + (size.empty() ? std::string() : ": " + size) + ". Please specify a number");
        }
      };
      if (!ask("Tilt was not specified. Please enter Goniometer main tilt", m.GoniometerTilt)) return;
      if (!ask("                   Please enter Holder (secondary) tilt", m.HolderTilt)) return;
      record.ExperimentalInfo.GoniometerTilt = m.GoniometerTilt;
      record.ExperimentalInfo.HolderTilt = m.HolderTilt;
      record.ExperimentalInfo.TiltValidFlag = true;
    }
    m.ModelName = CurrentIndexingStructure.Name;
    m.Order1 = record.Order1;
    m.Order3 = record.Order3;
    m.ZoneAngleTolerance = E.ZoneAngleTolerance;
    m.MaxZoneIndex = E.MaxZoneIndex;
    record.MaxZoneIndex = E.MaxZoneIndex;
    record.ZoneAngleTolerance = E.ZoneAngleTolerance;
    const auto& solutions = CrystCalcPictureInfo(n).Solutions;
    m.NSolutions = static_cast<int16_t>(solutions.size());
    for (const SingleCrystalSolution& s : solutions) {
      m.SolutionText.push_back(s.SolutionText);
      m.Zone.push_back(s.Zone);
      m.h1.push_back(s.h1);
      m.d1.push_back(s.d1);
      m.h3.push_back(s.h3);
      m.d3.push_back(s.d3);
      m.h4.push_back(s.h4);
      m.d4.push_back(s.d4);
      m.Angle3.push_back(s.Angle3);
      m.Angle4.push_back(s.Angle4);
      m.Angle34.push_back(s.Angle34);
    }
    // Commit: the record's photo number, tilts and zone values, then the member.
    SingleCrystalInfo& r = CrystCalcPictureInfo(n);
    r.ExperimentalInfo.PhotoNumber = record.ExperimentalInfo.PhotoNumber;
    r.ExperimentalInfo.GoniometerTilt = record.ExperimentalInfo.GoniometerTilt;
    r.ExperimentalInfo.HolderTilt = record.ExperimentalInfo.HolderTilt;
    r.ExperimentalInfo.TiltValidFlag = record.ExperimentalInfo.TiltValidFlag;
    r.MaxZoneIndex = record.MaxZoneIndex;
    r.ZoneAngleTolerance = record.ZoneAngleTolerance;
    CommitSetMember(std::move(m));
    if (frmManageSet* w = LoadedInstance<frmManageSet>()) w->RefreshMembers();
  } catch (const std::exception& e) {
    MsgBox("Error in AddToSET: # " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) + InformDeveloperText +
           "You may try to re-solve this pattern befor adding it to the set");
  }
}

// ---------------------------------------------------------------------------------------
// Registration and the cursor's copy

void RegisterCrystCalcWindows() {
  CrystCalcHooks.Create = [] { CreateNewCrystCalc(); };
  CrystCalcHooks.Refresh = [](int16_t k) {
    if (k >= 1 && k <= NCrystCalc && k <= CrystCalcWindows.UBound() && CrystCalcWindows(k))
      CrystCalcWindows(k)->RefreshDataFromSingleCrystalInfo(k);
  };
  CrystCalcHooks.Restored = [](int16_t k) {
    if (k < 1 || k > NCrystCalc || k > CrystCalcWindows.UBound() || !CrystCalcWindows(k)) return;
    frmCrystCalc* w = CrystCalcWindows(k);
    w->RefreshCrystCalcFromSingleCrystalInfo();
    if (w->ReportBackNTotSol() > 0 && LabelledCrystCalc == k) w->FillSingleCrystalIndexLabels();
  };
  SingleCrystalSpotsOf = [](int16_t k) -> std::optional<SingleCrystalSpots> {
    if (k < 1 || k > NCrystCalc || k > CrystCalcPictureInfo.UBound()) return std::nullopt;
    const SingleCrystalInfo& r = CrystCalcPictureInfo(k);
    return SingleCrystalSpots{r.Spot1X, r.Spot1Y, r.Spot2X, r.Spot2Y, r.Spot3X, r.Spot3Y, r.ReferencePointX,
                              r.ReferencePointY};
  };
  SetServices.CalculatorCaption = [](int16_t k) -> std::string {
    if (k < 1 || k > NCrystCalc || !CrystCalcWindows(k)) return {};
    return S(CrystCalcWindows(k)->windowTitle());
  };
  SetServices.AddToSet = [](int16_t k) {
    if (k >= 1 && k <= NCrystCalc && CrystCalcWindows(k)) CrystCalcWindows(k)->AddToSET();
  };
}

void mnuCursorCopyToNewCrystCalc_Click() {
  try {
    if (!CursorPoints[0].Set || !CursorPoints[1].Set || !CursorGeometryValid) {
      MsgBox("Select two spots with the Cursor first (a click, and a click with Shift)!");
      return;
    }
    const auto a = CursorPoints[0].Readout;
    const auto b = CursorPoints[1].Readout;
    const TwoSpotGeometry g = CursorGeometry;
    // Point 1's spacing as it was taken: the cursor's live "d" box follows the mouse.
    const std::string d1 = a.d > 0 ? FormatNumber(a.d, "###0.0000") : std::string();
    const std::string d2 = fCursor ? S(fCursor->LblPoint2d->text()) : std::string();
    std::string angle = fCursor ? S(fCursor->LblPoint12Angle->text()) : std::string();
    if (!angle.empty() && angle[0] == '-') angle.erase(0, 1);
    CreateNewCrystCalc();
    const int16_t n = NCrystCalc;
    if (n < 1 || !CrystCalcWindows(n)) return;
    frmCrystCalc* w = CrystCalcWindows(n);
    SingleCrystalInfo& r = CrystCalcPictureInfo(n);
    static_cast<PictureInfo&>(r) = CurrentPictureInfo;
    r.Spot1X = a.FileX;
    r.Spot1Y = a.FileY;
    r.Spot2X = b.FileX;
    r.Spot2Y = b.FileY;
    ShownCentre(r.ReferencePointX, r.ReferencePointY);
    r.Spot3X = r.Spot2X + r.Spot1X - r.ReferencePointX;
    r.Spot3Y = r.Spot2Y + r.Spot1Y - r.ReferencePointY;
    r.PositionsFromCursorFlag = true;
    w->mnuCrystCalcUpdate_Click();
    ControlEventsEnabled = true;
    w->Txtd5->setText(Q(d1));
    w->TxtInPhotod[0]->setText(Q(d2));
    w->TxtInPhotoAngle[0]->setText(Q(angle));
    w->TxtInPhotod[1]->setText(Q(FormatNumber(g.d3, "###0.0000")));
    w->TxtInPhotoAngle[1]->setText(Q(FormatNumber(std::fabs(g.Angle13), "###0.0")));
    w->TxtAngle34->setText(Q(FormatNumber(std::fabs(g.Angle23), "###0.0")));
    const auto& x = CurrentPictureInfo.ExperimentalInfo;
    w->TxtGoniPos[0]->setText(x.TiltValidFlag ? Q(NumText(x.GoniometerTilt)) : QString());
    w->TxtGoniPos[1]->setText(x.TiltValidFlag ? Q(NumText(x.HolderTilt)) : QString());
    if (fCursor) fCursor->Unload();
    w->BringToFront();
    w->CmdListPossibled5->setFocus();
    MsgBox("Do NOT forget to update the Orders of the measured reflections!");
  } catch (const std::exception& e) {
    ShowError("mnuCursorCopyToNewCrystCalc_Click", e);
  }
}

}  // namespace qv
