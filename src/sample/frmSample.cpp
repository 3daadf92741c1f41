#include "sample/frmSample.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "app/QtLayout.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "crystal/SpaceGroupSymbols.h"
#include "crystal/StructureFile.h"
#include "platform/Platform.h"
#include "sample/ComplexStructure.h"
#include "sample/CrossSection.h"
#include "sample/GrainBoundary.h"
#include "app/QtWindowFront.h"
#include "sample/frmRelativeOrientation.h"
#include "state/CrystalState.h"
#include "state/SampleState.h"

namespace qv {

namespace {

constexpr const char* kNotDeveloped = "Option has not been developed yet";

// The captions under the three Euler-angle boxes, and the labels of the number boxes as the
// window shows them, which a refused number names.
constexpr const char* kEulerCaptions[3] = {"x->nl", "z->z'", "nl->x'"};
const char* const kAxisNames[3] = {"x", "y", "z"};
std::string EulerLabel(int k) { return std::string("Euler-angles: ") + kEulerCaptions[k]; }
std::string OrigoLabel(int k) { return std::string("Origo of the Native system is at, ") + kAxisNames[k]; }
std::string ViewingLabel(int k) { return "Viewing direction (z'), index " + std::to_string(k + 1); }
constexpr const char* kThicknessLabel = "Thickness [A]";
constexpr const char* kSampleThicknessLabel = "Thickness along viewing direction (z')";
constexpr const char* kSampleWidthLabel =
    "Width (perpendicular to both  surface normal and viewing direction) (x')";
const char* const kSystems[7] = {"Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal",
                                 "Trigonal",  "Hexagonal",  "Cubic"};

QString Indexed(const char* name, int i) { return QString("%1_%2").arg(name).arg(i); }

QLabel* Caption(QWidget* parent, const char* text, double left, double top, double width) {
  auto* l = new QLabel(text, parent);
  PlaceTwips(l, left, top, width, 255);
  return l;
}

QLabel* Value(QWidget* parent, const QString& name, double left, double top, double width) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  PlaceTwips(l, left, top, width, 255);
  return l;
}

QLineEdit* Box(QWidget* parent, const QString& name, double left, double top, double width) {
  auto* b = new QLineEdit(parent);
  b->setObjectName(name);
  PlaceTwips(b, left, top, width, 285);
  return b;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, double left, double top, double width,
                    double height = 405) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  PlaceTwips(b, left, top, width, height);
  return b;
}

QRadioButton* Option(QWidget* parent, const char* name, const char* text, double left, double top, double width) {
  auto* o = new QRadioButton(text, parent);
  o->setObjectName(name);
  PlaceTwips(o, left, top, width, 285);
  return o;
}

QListWidget* List(QWidget* parent, const char* name, double left, double top, double width, double height) {
  auto* l = new QListWidget(parent);
  l->setObjectName(name);
  PlaceTwips(l, left, top, width, height);
  return l;
}

QGroupBox* Frame(QWidget* parent, const char* name, const char* text, double left, double top, double width,
                 double height) {
  auto* f = new QGroupBox(text, parent);
  if (name) f->setObjectName(name);
  PlaceTwips(f, left, top, width, height);
  return f;
}

std::string T(const QLineEdit* b) { return S(b->text()); }

// Runs a window procedure with its one message on a run-time failure.
template <class F>
void Trapped(const char* name, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    ShowError(name, e);
  }
}

}  // namespace

// ---------------------------------------------------------------- construction

frmSample::frmSample() {
  setObjectName("frmSample");
  setWindowTitle("Sample");
  fSample = this;
  BuildComplexStructureFrame();
  BuildLayerFrame();
  BuildXTEMFrame();
  BuildMenus();
  // At the top left corner of the workspace.
  move(0, 0);
  resize(LayoutPixels(1084), LayoutPixels(834));
}

frmSample::~frmSample() {
  if (fSample == this) fSample = nullptr;
}

void frmSample::BuildComplexStructureFrame() {
  FrmComplexStructure = Frame(this, "FrmComplexStructure", "Complex Structure :", 150, 0, 16000, 12300);
  FrmLayersAndInterfaces = Frame(FrmComplexStructure, "FrmLayersAndInterfaces", "Layers and Interfaces", 120, 240,
                                 3600, 5400);
  LstLayersAndInterfaces = List(FrmLayersAndInterfaces, "LstLayersAndInterfaces", 120, 300, 3360, 3000);
  CmdAddLayer = Button(FrmLayersAndInterfaces, "CmdAddLayer", "Add Layer to the top", 120, 3420, 3360);
  CmdDeleteLayer = Button(FrmLayersAndInterfaces, "CmdDeleteLayer", "Delete Selected Layer", 120, 3900, 3360);
  CmdModifyInterface = Button(FrmLayersAndInterfaces, "CmdModifyInterface", "Modify Interface", 120, 4380, 3360);
  CmdModifyInterface->setEnabled(false);
  CmdNewComplexStructure =
      Button(FrmLayersAndInterfaces, "CmdNewComplexStructure", "Delete the Complex Structure", 120, 4860, 3360);
  connect(CmdAddLayer, &QPushButton::clicked, this, [this] { AddCrystallineLayer(); });
  connect(CmdDeleteLayer, &QPushButton::clicked, this, [this] { CmdDeleteLayer_Click(); });
  connect(CmdNewComplexStructure, &QPushButton::clicked, this, [this] { CmdNewComplexStructure_Click(); });
  connect(LstLayersAndInterfaces, &QListWidget::itemClicked, this, [this] { LstLayersAndInterfaces_Click(); });
}

void frmSample::BuildLayerFrame() {
  FrmLayer = Frame(FrmComplexStructure, "FrmLayer", "Layer details", 3840, 240, 12000, 11940);
  Caption(FrmLayer, "Crystal system", 120, 300, 1500);
  CmbBravais = new QComboBox(FrmLayer);
  CmbBravais->setObjectName("CmbBravais");
  PlaceTwips(CmbBravais, 1680, 270, 2200, 315);
  CmbBravais->setEnabled(false);
  FrmTrigonal = Frame(FrmLayer, "FrmTrigonal", "", 4000, 180, 4200, 480);
  OptHexaCell = Option(FrmTrigonal, "OptHexaCell", "Hexagonal cell", 120, 150, 1900);
  OptRhomboCell = Option(FrmTrigonal, "OptRhomboCell", "Rhomohedral cell", 2100, 150, 2000);
  FrmTrigonal->hide();

  auto* lattice = Frame(FrmLayer, nullptr, "Lattice parameters", 120, 760, 5800, 1500);
  const char* names[6] = {"a [A]", "b [A]", "c [A]", "alpha", "beta", "gamma"};
  for (int k = 0; k < 6; ++k) {
    const double left = 120 + 1880 * (k % 3), top = 240 + 580 * (k / 3);
    Caption(lattice, names[k], left, top, 1700);
    TxtLattice[k] = Box(lattice, Indexed("TxtLattice", k), left, top + 260, 1700);
    TxtLattice[k]->setToolTip(k < 3 ? "Lattice parameter [in Angstrom units]" : "Angle [in degrees]");
    TxtLattice[k]->setEnabled(false);
  }

  auto* motifKind = Frame(FrmLayer, nullptr, "Motif of the Layer is", 6060, 760, 2700, 1500);
  OptSingleCrystal = Option(motifKind, "OptSingleCrystal", "Single Crystal", 120, 300, 2400);
  OptSingleCrystal->setChecked(true);
  OptGrain = Option(motifKind, "OptGrain", "Grain", 120, 600, 2400);
  Opt3DObject = Option(motifKind, "Opt3DObject", "3D Object", 120, 900, 2400);
  OptGrowingGrain = Option(motifKind, "OptGrowingGrain", "Growing Grain", 120, 1200, 2400);
  for (QRadioButton* o : {OptGrain, Opt3DObject, OptGrowingGrain}) {
    o->setEnabled(false);
    o->hide();
  }

  auto* motif = Frame(FrmLayer, nullptr, "Motif", 120, 2360, 11700, 2300);
  Caption(motif, "Postions in Native coordinate system", 4200, 200, 4000);
  struct Col {
    QListWidget** list;
    const char* name;
    const char* head;
    double width;
  } cols[7] = {{&LstLongIndex, "LstLongIndex", "No.", 700},   {&LstEle, "LstEle", "Element", 1100},
               {&LstOcc, "LstOcc", "Occup.", 1200},             {&Lstx, "Lstx", "x", 1500},
               {&Lsty, "Lsty", "y", 1500},                       {&Lstz, "Lstz", "z", 1500},
               {&Lstu2, "Lstu2", "<u2>[A*A]", 1500}};
  double left = 120;
  for (const Col& c : cols) {
    Caption(motif, c.head, left, 460, c.width);
    *c.list = List(motif, c.name, left, 740, c.width, 1440);
    left += c.width + 60;
  }
  for (const Col& c : cols)
    connect(*c.list, &QListWidget::itemClicked, this, [this, l = *c.list] {
      const int row = l->currentRow();
      for (QListWidget* other : {LstLongIndex, LstEle, LstOcc, Lstx, Lsty, Lstz, Lstu2})
        if (other != l && row < other->count()) other->setCurrentRow(row);
    });

  auto* orient = Frame(FrmLayer, nullptr, "Orientation of Layer Coordinate System", 120, 4760, 11700, 4300);
  OptEqu2Dir = Option(orient, "OptEqu2Dir", "Define orientation with 2 parallel directions", 120, 260, 8000);
  OptEqu2Plane = Option(orient, "OptEqu2Plane", "Define orientation with 2 parallel planes", 120, 550, 8000);
  OptEquDirPlan = Option(orient, "OptEquDirPlan",
                         "Define orientation with 1 parallel plane and  1 parallel direction in that plane", 120,
                         840, 8000);
  OptEuler = Option(orient, "OptEuler", "Define orientation with Euler-angles", 120, 1130, 8000);
  OptEqu2Dir->setChecked(true);
  for (QRadioButton* o : {OptEqu2Dir, OptEqu2Plane, OptEquDirPlan, OptEuler})
    connect(o, &QRadioButton::clicked, this, [this, o] { OrientationModeSwitch(o); });
  Caption(orient, "Native", 1320, 1460, 1600);
  Caption(orient, "Descartian", 3060, 1460, 1600);
  Caption(orient, "Bottom Neighbor", 4800, 1460, 1700);
  Lblv1 = Value(orient, "Lblv1", 120, 1760, 1150);
  Lblv2 = Value(orient, "Lblv2", 120, 2100, 1150);
  Lblv3 = Value(orient, "Lblv3", 120, 2440, 1150);
  Lblv1->setText("v11,v12,v13");
  Lblv2->setText("v21,v22,v23");
  Lblv3->setText("v31,v32,v33");
  for (int k = 0; k < 3; ++k) {
    Txtv1Native[k] = Box(orient, Indexed("Txtv1Native", k), 1320 + 560 * k, 1730, 520);
    Txtv2Native[k] = Box(orient, Indexed("Txtv2Native", k), 1320 + 560 * k, 2070, 520);
    Txtv3Native[k] = Box(orient, Indexed("Txtv3Native", k), 1320 + 560 * k, 2410, 520);
    Txtv1Descart[k] = Box(orient, Indexed("Txtv1Descart", k), 3060 + 560 * k, 1730, 520);
    Txtv2Descart[k] = Box(orient, Indexed("Txtv2Descart", k), 3060 + 560 * k, 2070, 520);
    Txtv3Descart[k] = Box(orient, Indexed("Txtv3Descart", k), 3060 + 560 * k, 2410, 520);
    Txtv1BottomNeighbor[k] = Box(orient, Indexed("Txtv1BottomNeighbor", k), 4800 + 560 * k, 1730, 520);
    Txtv2BottomNeighbor[k] = Box(orient, Indexed("Txtv2BottomNeighbor", k), 4800 + 560 * k, 2070, 520);
    Txtv3Native[k]->setEnabled(false);
    Txtv3Descart[k]->setEnabled(false);
  }
  Caption(orient, "P(N=>D)", 6600, 1460, 2400);
  Caption(orient, "Q(N=>D)", 9100, 1460, 2400);
  const char* pnd[3] = {"TxtPndCol0", "TxtPndCol1", "TxtPndCol2"};
  const char* pnb[3] = {"TxtPnbCol0", "TxtPnbCol1", "TxtPnbCol2"};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      TxtPndCol[j][i] = Box(orient, Indexed(pnd[j], i), 6600 + 820 * j, 1730 + 340 * i, 780);
      TxtPnbCol[j][i] = Box(orient, Indexed(pnb[j], i), 9100 + 820 * j, 1730 + 340 * i, 780);
    }
  Caption(orient, "Euler-angles:", 120, 2900, 1150);
  Caption(orient, "E(N=>D)", 120, 3200, 1150);
  for (int k = 0; k < 3; ++k) {
    TxtEulerToDescartes[k] = Box(orient, Indexed("TxtEulerToDescartes", k), 1320 + 1000 * k, 2900, 940);
    Caption(orient, kEulerCaptions[k], 1320 + 1000 * k, 3220, 940);
    connect(TxtEulerToDescartes[k], &QLineEdit::textChanged, this,
            [this] { CmdCalculateOrientation->setEnabled(true); });
    for (QLineEdit* b : {Txtv1Native[k], Txtv1Descart[k], Txtv1BottomNeighbor[k], Txtv2Native[k], Txtv2Descart[k],
                         Txtv2BottomNeighbor[k]})
      connect(b, &QLineEdit::textChanged, this, [this] { CmdCalculateOrientation->setEnabled(true); });
  }
  CmdCalculateOrientation =
      Button(orient, "CmdCalculateOrientation", "Calculate the orientation matrix", 6600, 3000, 4800, 450);
  connect(CmdCalculateOrientation, &QPushButton::clicked, this, [this] { CmdCalculateOrientation_Click(); });

  auto* origo = Frame(FrmLayer, nullptr, "Shift of Origo", 120, 9160, 5800, 1500);
  Caption(origo, "Origo of the Native system is at", 120, 280, 5400);
  for (int k = 0; k < 3; ++k) {
    TxtOrigoOfNativeInDescartes[k] = Box(origo, Indexed("TxtOrigoOfNativeInDescartes", k), 120 + 1000 * k, 600, 940);
    connect(TxtOrigoOfNativeInDescartes[k], &QLineEdit::textChanged, this, [this, k] { OrigoChanged(k); });
  }
  Caption(origo, "in the Descartian system", 120, 1000, 5400);

  auto* thick = Frame(FrmLayer, nullptr, "Thickness of layer", 6060, 9160, 5760, 2640);
  Caption(thick, kThicknessLabel, 120, 280, 1900);
  TxtThickness = Box(thick, "TxtThickness", 2100, 250, 1100);
  connect(TxtThickness, &QLineEdit::textChanged, this, [this] { ThicknessChanged(); });
  Caption(thick, "Top of previous layer is ", 120, 620, 2400);
  Caption(thick, "at z=", 2580, 620, 600);
  LblToOfPreviousLayerInDescartes = Value(thick, "LblToOfPreviousLayerInDescartes", 3240, 620, 1500);
  Caption(thick, "[A]", 4800, 620, 600);
  Caption(thick, "Repetition distance of the specified motif in direction", 120, 960, 5500);
  for (int k = 0; k < 3; ++k) {
    LblNormInd[k] = Value(thick, Indexed("LblNormInd", k), 120 + 600 * k, 1260, 560);
    LblParallelPlaneIndex[k] = Value(thick, Indexed("LblParallelPlaneIndex", k), 120 + 600 * k, 1860, 560);
  }
  Caption(thick, "in Native", 2000, 1260, 1200);
  Caption(thick, "that is perpendicular to plane", 120, 1560, 5500);
  Caption(thick, "in Native", 2000, 1860, 1200);
  Caption(thick, "=", 120, 2200, 300);
  LblRepetitionDistance = Value(thick, "LblRepetitionDistance", 480, 2200, 1500);
  Caption(thick, "[A]", 2040, 2200, 600);
}

void frmSample::BuildXTEMFrame() {
  FrmXTEMSample = Frame(this, "FrmXTEMSample", "Definition of an X-TEM Sample", 150, 0, 16000, 12300);
  Caption(FrmXTEMSample, "Viewing direction is specified in the coordinate system of:", 120, 300, 6000);
  LstXTEMReferenceLayer = List(FrmXTEMSample, "LstXTEMReferenceLayer", 120, 600, 4600, 2400);
  Caption(FrmXTEMSample, "Examples of selectable viewing directions:", 120, 3200, 4600);
  LstSelectableXTEMDirections = List(FrmXTEMSample, "LstSelectableXTEMDirections", 120, 3500, 4600, 3600);
  Caption(FrmXTEMSample, "Surface normal (y')       [Selected viewing direction must be perpendicular to it]:", 5000,
          600, 10800);
  Caption(FrmXTEMSample, "Viewing direction (z') :", 5000, 1400, 4000);
  Caption(FrmXTEMSample, "Orthogonal 3rd direction (x') :", 5000, 2200, 4000);
  for (int k = 0; k < 3; ++k) {
    LblXTEMSurfaceNormal[k] = Value(FrmXTEMSample, Indexed("LblXTEMSurfaceNormal", k), 5000 + 800 * k, 950, 700);
    TxtXTEMViewingDirection[k] = Box(FrmXTEMSample, Indexed("TxtXTEMViewingDirection", k), 5000 + 800 * k, 1720, 700);
    LblxPrimeInNative[k] = Value(FrmXTEMSample, Indexed("LblxPrimeInNative", k), 5000 + 800 * k, 2520, 700);
    connect(TxtXTEMViewingDirection[k], &QLineEdit::textChanged, this, [this, k] { ViewingBoxChanged(k); });
  }
  Caption(FrmXTEMSample, "Repetition distance of selected layer's motif in that direction = ", 7600, 1750, 6600);
  LblMotifThickness = Value(FrmXTEMSample, "LblMotifThickness", 14300, 1750, 1500);
  Caption(FrmXTEMSample, "Repetition distance of selected layer's motif in that direction = ", 7600, 2550, 6600);
  LblMotifWidth = Value(FrmXTEMSample, "LblMotifWidth", 14300, 2550, 1500);

  auto* dims = Frame(FrmXTEMSample, nullptr, "Sample Dimensions", 5000, 3200, 10800, 3900);
  Caption(dims, kSampleThicknessLabel, 120, 300, 6800);
  TxtSampleThickness = Box(dims, "TxtSampleThickness", 7000, 270, 1400);
  Caption(dims, "[A]", 8500, 300, 600);
  Caption(dims, (std::string(kSampleWidthLabel) + ":").c_str(), 120, 700, 6800);
  TxtSampleWidth = Box(dims, "TxtSampleWidth", 7000, 670, 1400);
  Caption(dims, "[A]", 8500, 700, 600);
  Caption(dims, "Maximum of \"thicknesses\" in viewing direction :", 120, 1200, 6800);
  LblMaxThickness = Value(dims, "LblMaxThickness", 7000, 1200, 1800);
  Caption(dims, "Maximum of \"widths\" in that direction :", 120, 1550, 6800);
  LblMaxWidth = Value(dims, "LblMaxWidth", 7000, 1550, 1800);
  Caption(dims, "Common Multiple of Motif \"thicknesses\" in viewing direction =", 120, 2000, 6800);
  LblCommonMultipleThickness = Value(dims, "LblCommonMultipleThickness", 7000, 2000, 1800);
  Caption(dims, "Common Multiple of Motif \"widths\" in that direction =", 120, 2350, 6800);
  LblCommonMultipleWidth = Value(dims, "LblCommonMultipleWidth", 7000, 2350, 1800);
  connect(TxtSampleThickness, &QLineEdit::textChanged, this,
          [this] { SampleDimensionChanged(TxtSampleThickness, XTEMSampleThickness); });
  connect(TxtSampleWidth, &QLineEdit::textChanged, this,
          [this] { SampleDimensionChanged(TxtSampleWidth, XTEMSampleWidth); });
  CmdCalculateXTEMSampleAtomicCoordinates =
      Button(FrmXTEMSample, "CmdCalculateXTEMSampleAtomicCoordinates",
             "Calculate atomic coordinates for the X-TEM sample", 5000, 7300, 6400, 480);
  connect(LstXTEMReferenceLayer, &QListWidget::itemClicked, this, [this] { LstXTEMReferenceLayer_Click(); });
  connect(LstSelectableXTEMDirections, &QListWidget::itemClicked, this,
          [this] { LstSelectableXTEMDirections_Click(); });
  connect(CmdCalculateXTEMSampleAtomicCoordinates, &QPushButton::clicked, this,
          [this] { CmdCalculateXTEMSampleAtomicCoordinates_Click(); });
}

void frmSample::BuildMenus() {
  QMenu* file = AddMenu(menus_, "mnuFile", "File");
  // The stack is not written to any file: the file commands say so.
  auto notDeveloped = [this](QAction* a) {
    connect(a, &QAction::triggered, this, [] { MsgBox(kNotDeveloped); });
  };
  notDeveloped(AddItem(file, "mnuFileLoadLayer", "Load Crystal Structure as Crystalline Layer"));
  file->addSeparator();
  notDeveloped(AddItem(file, "mnuFileSaveComplexStructureAs", "Save Complex Structure As ..."));
  notDeveloped(AddItem(file, "mnuFileLoadComplexStructure", "Load Complex Structure"));
  file->addSeparator();
  notDeveloped(AddItem(file, "mnuFileSaveSampleAs", "Save Sample As ..."));
  notDeveloped(AddItem(file, "mnuFileLoadSample", "Load Sample"));
  QMenu* empty = AddMenu(menus_, "mnuEmpty", "     ");
  empty->menuAction()->setEnabled(false);
  QMenu* define = AddMenu(menus_, "mnuDefineSample", "Define Sample from Complex Structure");
  connect(AddItem(define, "mnuRenameSample", "Rename Sample"), &QAction::triggered, this,
          [this] { mnuRenameSample_Click(); });
  connect(AddItem(define, "mnuXTEMSample", "Define an X-TEM sample"), &QAction::triggered, this,
          [this] { mnuXTEMSample_Click(); });
  connect(AddItem(define, "mnuPlanViewSample", "Define a Plan-view Sample"), &QAction::triggered, this,
          [] { MsgBox(kNotDeveloped); });
}

// ---------------------------------------------------------------- life cycle

void frmSample::Loaded() {
  InitSpaceGroupSymbols();
  CmbBravais->clear();
  for (const char* s : kSystems) CmbBravais->addItem(s);
  CmbBravais->setCurrentIndex(-1);
  CmbBravais->setPlaceholderText("Bravais lattice");
  FrmLayer->setEnabled(false);
  ShowComplexStructureFrame(true);
  ShowRelativeOrientation(false);
  InitFrameDescartian();
}

void frmSample::Unloaded() { UnloadInstance<frmRelativeOrientation>(); }

void frmSample::ShowComplexStructureFrame(bool complexStructure) {
  QGroupBox* in = complexStructure ? FrmComplexStructure : FrmXTEMSample;
  QGroupBox* out = complexStructure ? FrmXTEMSample : FrmComplexStructure;
  in->move(LayoutPixels(10), complexStructure ? in->y() : LayoutPixels(10));
  in->setEnabled(true);
  in->show();
  out->move(LayoutPixels(2000), out->y());
  out->setEnabled(false);
  out->hide();
}

void frmSample::ShowRelativeOrientation(bool front) {
  auto* w = TheInstance<frmRelativeOrientation>();
  const bool opening = !w->IsShown();
  w->ShowWindow();
  // It opens beside the orientation boxes it belongs to, not over them (once this window
  // shows them: when it loads, its opener places it, PlaceRelativeOrientation).
  if (opening) PlaceRelativeOrientation();
  if (front) {
    w->ShowRelativeOrientation();
    w->BringToFront();
  }
}

void frmSample::PlaceRelativeOrientation() {
  if (auto* w = LoadedInstance<frmRelativeOrientation>(); w && w->IsShown() && IsShown())
    PlaceClearOf(w, TxtEulerToDescartes[0]->parentWidget());
}

void frmSample::SetComplexStructureCaption(const std::string& caption) { FrmComplexStructure->setTitle(Q(caption)); }

void frmSample::InitForm() {
  showing_ = true;
  LstLayersAndInterfaces->clear();
  CmbBravais->setCurrentIndex(-1);
  for (QLineEdit* b : TxtLattice) b->clear();
  for (QListWidget* l : {LstLongIndex, LstEle, LstOcc, Lstx, Lsty, Lstz, Lstu2}) l->clear();
  for (int k = 0; k < 3; ++k) {
    for (QLineEdit* b : {Txtv1Native[k], Txtv2Native[k], Txtv1Descart[k], Txtv2Descart[k], Txtv1BottomNeighbor[k],
                         Txtv2BottomNeighbor[k], TxtEulerToDescartes[k], TxtOrigoOfNativeInDescartes[k]})
      b->clear();
    for (int j = 0; j < 3; ++j) {
      TxtPndCol[j][k]->clear();
      TxtPnbCol[j][k]->clear();
    }
  }
  LblToOfPreviousLayerInDescartes->clear();
  TxtThickness->clear();  // no layer is chosen: no thickness is shown
  FrmLayer->setEnabled(false);
  FrmLayer->setTitle("Details of Layer");
  FrmComplexStructure->setTitle("Complex Structure");
  showing_ = false;
}

// ---------------------------------------------------------------- layer details

void frmSample::FillFormWithCrystallineLayer(const CrystallineLayer& layer) {
  // Each step runs once: a failure is reported and the filling goes on with the next.
  auto step = [](auto&& body) {
    try {
      body();
    } catch (const std::exception& e) {
      if (ErrNumber(e) == 32755) {
        UserAbort = true;
        return;
      }
      MsgBox("Error in FillFormWithCrystallineLayer:  Error " + std::to_string(ErrNumber(e)) + ErrDescription(e) +
             InformDeveloperText);
    }
  };
  const CrystalStructure& s = layer.Structure;
  {
  const QuietEvents quiet;
  step([&] { FrmLayer->setTitle(Q("Details of layer : " + s.Name)); });
  step([&] {
    CmbBravais->setCurrentIndex(s.CrystalSystem);
    CmbBravais->setEnabled(true);
  });
  step([&] {
    if (s.CrystalSystem == 4) {
      FrmTrigonal->show();
      FrmTrigonal->setEnabled(true);
      (s.RhombohedralCellFlag ? OptRhomboCell : OptHexaCell)->setChecked(true);
    } else {
      FrmTrigonal->setEnabled(false);
      FrmTrigonal->hide();
    }
  });
  step([&] {
    for (int k = 0; k < 6; ++k) {
      const double v = s.aCell(k + 1);
      TxtLattice[k]->setText(v == 0 ? QString() : Q(FormatNumber(v, k < 3 ? "##0.0000" : "##0.0")));
    }
  });
  step([&] {
    int16_t first = 0, last = 0;
    ReviveCellEditing(s.CrystalSystem, first, last, s.RhombohedralCellFlag);
    if (first != 0 && SelectedLayer >= 0 && SelectedLayer <= NLayers && &Layers(SelectedLayer) == &layer)
      Layers(SelectedLayer).Structure.SGMin = first;
  });
  }
  step([&] { FillMotifLists(layer); });
}

void frmSample::ReviveCellEditing(int bravaisN, int16_t& sgOffs, int16_t& sgMax, bool rhombohedral) {
  CmbBravais->setEnabled(true);
  for (QLineEdit* b : TxtLattice) b->setEnabled(true);
  // a b c alpha beta gamma left disabled per system
  std::vector<int> off;
  switch (bravaisN) {
    case 0: sgOffs = 1, sgMax = 2; break;
    case 1: sgOffs = 3, sgMax = 15, off = {3, 5}; break;
    case 2: sgOffs = 16, sgMax = 74, off = {3, 4, 5}; break;
    case 3: sgOffs = 75, sgMax = 142, off = {1, 3, 4, 5}; break;
    case 4:
      sgOffs = 143, sgMax = 167;
      off = rhombohedral ? std::vector<int>{1, 2, 4, 5} : std::vector<int>{1, 3, 4, 5};
      break;
    case 5: sgOffs = 168, sgMax = 194, off = {1, 3, 4, 5}; break;
    case 6: sgOffs = 195, sgMax = 230, off = {1, 2, 3, 4, 5}; break;
    default: MsgBox("Invalid input to SGMax " + InformDeveloperText); return;
  }
  for (int k : off) TxtLattice[k]->setEnabled(false);
}

void frmSample::FillMotifLists(const CrystallineLayer& layer) {
  const CrystalStructure& s = layer.Structure;
  const int n = s.NPositions;
  if (n < 1) return;
  for (QListWidget* l : {LstLongIndex, LstEle, LstOcc, Lstx, Lsty, Lstz, Lstu2}) l->clear();
  for (int i = 1; i <= n; ++i) {
    LstLongIndex->addItem(QString::number(i));
    LstEle->addItem(Q(s.AtomSymbol(i)));
    LstOcc->addItem(Q(FormatNumber(s.Occupancy(i), "0.000")));
    Lstx->addItem(Q(FormatNumber(s.xPos(i), "0.0000")));
    Lsty->addItem(Q(FormatNumber(s.yPos(i), "0.0000")));
    Lstz->addItem(Q(FormatNumber(s.zPos(i), "0.0000")));
    Lstu2->addItem(Q(FormatNumber(s.u2Atom(i), "0.000")));
  }
}

void frmSample::UpdateEulerInForm(int nl) {
  for (int k = 0; k < 3; ++k) TxtEulerToDescartes[k]->setText(Q(NumText(Layers(nl).EulerToDescartes(k + 1))));
}

void frmSample::UpdatePndInForm(int nl) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) TxtPndCol[j][i]->setText(Q(FormatNumber(Layers(nl).Pnd(i + 1, j + 1), "##0.000")));
}

void frmSample::UpdateQndInForm(int nl) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) TxtPnbCol[j][i]->setText(Q(FormatNumber(Layers(nl).Qnd(i + 1, j + 1), "##0.000")));
}

void frmSample::UpdateOrigoInForm(int nl) {
  // Showing the origin never stores the rounded value back.
  const bool was = showing_;
  showing_ = true;
  for (int k = 0; k < 3; ++k)
    TxtOrigoOfNativeInDescartes[k]->setText(Q(FormatNumber(Layers(nl).OrigoOfNativeInDescartes(k + 1), "##0.0")));
  showing_ = was;
}

// ---------------------------------------------------------------- the stack

void frmSample::RebuildLayerList() {
  LstLayersAndInterfaces->clear();
  for (const std::string& row : LayerListRows()) LstLayersAndInterfaces->addItem(Q(row));
}

void frmSample::ShowThickness(int n) {
  // The box shows the chosen layer's own thickness (empty while none is typed), never
  // what was typed for another layer.
  const float t = n >= 1 && n <= NLayers ? Layers(n).Thickness : 0.0f;
  const bool was = showing_;
  showing_ = true;
  TxtThickness->setText(t == 0 ? QString() : Q(NumText(t)));
  showing_ = was;
}

void frmSample::ShowLayerValues(int n, const char* distanceFormat) {
  const CrystallineLayer& L = Layers(n);
  LblRepetitionDistance->setText(Q(FormatNumber(L.RepetitionDistance, distanceFormat)));
  for (int k = 0; k < 3; ++k) {
    LblNormInd[k]->setText(QString::number(L.NormInd(k + 1)));
    LblParallelPlaneIndex[k]->setText(QString::number(L.ParallelPlaneIndex(k + 1)));
  }
}

void frmSample::AddCrystallineLayer() {
  Trapped("AddCrystallineLayer", [this] {
    FrmLayer->show();
    if (!OptSingleCrystal->isChecked()) {
      MsgBox("Not ready for non-crystalline layers");
      return;
    }
    CrystallineLayer layer;
    SelectStructureFileInDialog = true;
    UserAbort = false;
    ErrorOccurred = false;
    OpenStructure(layer.Structure);
    if (UserAbort || ErrorOccurred) return;
    // A cell that cannot be placed in the Descartian frame is refused before it is added.
    if (!SetUpNewLayer(layer)) return;
    AppendLayer(std::move(layer));
    const int n = NLayers;
    FrmLayer->setEnabled(true);
    RebuildLayerList();
    LstLayersAndInterfaces->setCurrentRow(0);
    LstLayersAndInterfaces_Click();
    ChooseOrientationOption(OptEuler);
    ChooseOrientationOption(OptEqu2Dir);
    const DescartesBase& b = Layers(n).OriginalRealBaseInDescartes;
    const Vec3* vecs[3] = {&b.A, &b.B, &b.C};
    QLineEdit** natives[3] = {Txtv1Native, Txtv2Native, Txtv3Native};
    QLineEdit** descart[3] = {Txtv1Descart, Txtv2Descart, Txtv3Descart};
    for (int r = 0; r < 3; ++r) {
      Vec3 v = *vecs[r];
      ConvertNumbersToIntegers(v, 0.01, 100);
      for (int k = 0; k < 3; ++k) {
        natives[r][k]->setText(k == r ? "1" : "0");
        descart[r][k]->setText(Q(FormatNumber(v(k + 1), "###0")));
      }
    }
    UpdateEulerInForm(n);
    UpdateOrigoInForm(n);
    UpdatePndInForm(n);
    UpdateQndInForm(n);
    ShowLayerValues(n, "###0.00");
    if (n > 1)
      LblToOfPreviousLayerInDescartes->setText(Q(FormatNumber(static_cast<float>(TopOfPreviousLayer(n)), "###0.000")));
    ShowRelativeOrientation(true);
  });
}

void frmSample::LstLayersAndInterfaces_Click() {
  Trapped("LstLayersAndInterfaces_Click", [this] {
    const int count = LstLayersAndInterfaces->count();
    if (count == 0) return;
    int row = LstLayersAndInterfaces->currentRow();
    if (count == 1) {
      row = 0;
      LstLayersAndInterfaces->setCurrentRow(0);
    }
    if (row < 0) {
      SelectedLayer = -1;
      return;
    }
    const LayerRowChoice c = ChooseLayerRow(count, row);
    if (c.layer == 0) {
      FrmLayer->hide();
      SelectedLayer = -1;
      SelectedInterface = c.interface;
      return;
    }
    const int n = c.layer;
    FrmLayer->show();
    SelectedLayer = static_cast<int16_t>(n);
    SelectedInterface = -1;
    FillFormWithCrystallineLayer(Layers(n));
    FrmLayer->setEnabled(true);
    ChooseOrientationOption(OptEuler);
    UpdateEulerInForm(n);
    UpdatePndInForm(n);
    UpdateQndInForm(n);
    ShowLayerValues(n, "###0.00");
    ShowThickness(n);
    if (n == 1) LblToOfPreviousLayerInDescartes->clear();
    else LblToOfPreviousLayerInDescartes->setText(Q(FormatNumber(TopOfPreviousLayer(n), "###0.000")));
  });
}

void frmSample::CmdDeleteLayer_Click() {
  if (SelectedLayer <= 0) {
    MsgBox("No valid selected layer is present");
    return;
  }
  DeleteLayerRecord(SelectedLayer);
  InitForm();
  RebuildLayerList();
  LstLayersAndInterfaces->setCurrentRow(-1);
  SelectedLayer = 0;
}

void frmSample::CmdNewComplexStructure_Click() {
  DeleteComplexStructure();
  InitForm();
}

void frmSample::mnuRenameSample_Click() {
  const std::optional<std::string> name =
      Plat().InputBox("Give name for the complex structure !", "Rename : " + ComplexStructureName, "Sample1");
  if (!name) return;  // Cancel keeps the name
  ComplexStructureName = *name;
  SetComplexStructureCaption("Complex Structure : " + ComplexStructureName);
}

// ---------------------------------------------------------------- orientation

void frmSample::ChooseOrientationOption(QRadioButton* option) {
  option->setChecked(true);
  OrientationModeSwitch(option);
}

void frmSample::OrientationModeSwitch(QRadioButton* option) {
  if (SelectedLayer <= 0 || SelectedLayer > NLayers) return;
  struct Mode {
    QRadioButton* option;
    const char* keyword;
    const char* v1;
    const char* v2;
  } modes[4] = {{OptEqu2Dir, "2Dir", "U V W   1:", "U V W   2:"},
                {OptEqu2Plane, "2Plane", "h k l   1:", "h k l   2:"},
                {OptEquDirPlan, "PlaneDir", "h k l :", "U V W :"},
                {OptEuler, "Euler", "", ""}};
  for (const Mode& m : modes) {
    if (m.option != option) continue;
    Layers(SelectedLayer).OrientationMode = m.keyword;
    Lblv1->setText(m.v1);
    Lblv2->setText(m.v2);
    const bool euler = option == OptEuler;
    for (int k = 0; k < 3; ++k) {
      for (QLineEdit* b : {Txtv1Native[k], Txtv2Native[k], Txtv1Descart[k], Txtv2Descart[k],
                           Txtv1BottomNeighbor[k], Txtv2BottomNeighbor[k]}) {
        b->clear();
        b->setEnabled(!euler);
      }
      TxtEulerToDescartes[k]->clear();
      TxtEulerToDescartes[k]->setEnabled(euler);
      for (int j = 0; j < 3; ++j) {
        TxtPndCol[j][k]->clear();
        TxtPnbCol[j][k]->clear();
      }
    }
  }
}

void frmSample::CmdCalculateOrientation_Click() {
  const int nl = SelectedLayer;
  if (nl < 1 || nl > NLayers) return;
  SetEnabledWindow(false);
  Trapped("CmdCalculateOrientation_Click", [this, nl] {
    CrystallineLayer& L = Layers(nl);
    const std::string& mode = L.OrientationMode;
    if (mode == "PlaneDir" || mode == "2Dir" || mode == "2Plane") {
      // Only the Euler-angle definition computes an orientation: the bases and matrices
      // stay, the normal, the parallel plane and the relative orientation are shown again.
      MsgBox(std::string(kNotDeveloped) + "\r\nPlease define the orientation with Euler-angles.");
      RefreshLayerNormal(L);
    } else if (mode == "Euler") {
      // All three angles are read before any is stored.
      Vec3 euler;
      for (int i = 1; i <= 3; ++i) {
        const std::string text = T(TxtEulerToDescartes[i - 1]);
        if (text.empty()) {
          MsgBox("Please fill in all 3 Euler-angles first!");
          return;
        }
        ErrorOccurred = false;
        euler(i) = DecNumberFromBox(text, EulerLabel(i - 1));
        if (ErrorOccurred) return;
      }
      if (!OrientLayerByEuler(L, euler)) return;  // singular: the old matrices stay
      UpdatePndInForm(nl);
      UpdateQndInForm(nl);
    } else {
      MsgBox("Error : Unexpected option for defining orientation");
      RefreshLayerNormal(L);
    }
    ShowLayerValues(nl, "###0.000");
    CmdCalculateOrientation->setEnabled(false);
    ShowRelativeOrientation(true);
  });
  SetEnabledWindow(true);
}

void frmSample::OrigoChanged(int index) {
  if (showing_) return;
  const std::string text = T(TxtOrigoOfNativeInDescartes[index]);
  if (text.empty() || SelectedLayer < 1 || SelectedLayer > NLayers) return;
  if (NumberTextIsIncomplete(text)) return;
  ErrorOccurred = false;
  const double v = DecNumberFromBox(text, OrigoLabel(index));
  if (ErrorOccurred) return;
  Layers(SelectedLayer).OrigoOfNativeInDescartes(index + 1) = v;
}

void frmSample::ThicknessChanged() {
  if (showing_) return;
  const std::string text = T(TxtThickness);
  if (text.empty() || NumberTextIsIncomplete(text)) return;
  ErrorOccurred = false;
  const float v = DecSingleFromBox(text, kThicknessLabel);
  if (ErrorOccurred) return;
  auto refuse = [this](const std::string& message) {
    MsgBox(message);
    showing_ = true;
    TxtThickness->clear();
    showing_ = false;
  };
  if (SelectedLayer < 1 || SelectedLayer > NLayers) {
    refuse("No valid layer is selected.");
    return;
  }
  if (v < 0) {
    // A slab of negative thickness holds no atom of the cross-section: the old value stays.
    refuse("Illegal layer thickness: " + text + "\r\nThe thickness of a layer is 0 or more [A].");
    return;
  }
  Trapped("TxtThickness_Change", [v] { Layers(SelectedLayer).Thickness = CSng(v); });
}

// ---------------------------------------------------------------- cross-section

void frmSample::mnuXTEMSample_Click() {
  if (NLayers <= 0) {
    MsgBox("No valid structure is defined (# of layers=0)");
    return;
  }
  for (int i = 1; i <= NLayers; ++i)
    if (Layers(i).Thickness == 0) {
      MsgBox("First fill in Layer Thickness for all layers!");
      return;
    }
  SampleKind = "Cross-section";
  ShowComplexStructureFrame(false);
  LstXTEMReferenceLayer->clear();
  LstXTEMReferenceLayer->addItem("Embedding Descartian system");
  for (int n = 1; n <= NLayers; ++n)
    LstXTEMReferenceLayer->addItem(Q("Layer " + std::to_string(n) + ": " + Layers(n).Structure.Name));
  LstXTEMReferenceLayer->setCurrentRow(-1);
}

void frmSample::ShowDimensionClues() {
  DimensionClues c;
  if (!RefreshDimensionClues(c)) return;
  for (int k = 0; k < 3; ++k) LblxPrimeInNative[k]->setText(Q(FormatNumber(c.xPrimeInNative(k + 1), "###0")));
  LblMotifThickness->setText(Q(FormatNumber(c.motifThickness, "###0.000")));
  LblMaxThickness->setText(Q(FormatNumber(c.maxThickness, "###0.000")));
  LblMotifWidth->setText(Q(FormatNumber(c.motifWidth, "###0.000")));
  LblMaxWidth->setText(Q(FormatNumber(c.maxWidth, "###0.000")));
}

void frmSample::LstXTEMReferenceLayer_Click() {
  Trapped("LstXTEMReferenceLayer_Click", [this] {
    const int row = LstXTEMReferenceLayer->currentRow();
    if (row < 0 || row > NLayers) return;
    SelectedLayer = static_cast<int16_t>(row);
    LstSelectableXTEMDirections->clear();
    const CrystallineLayer& R = Layers(row);
    for (int k = 0; k < 3; ++k) LblXTEMSurfaceNormal[k]->setText(Q(FormatNumber(R.NormInd(k + 1), "###0")));
    for (const auto& d : SelectableViewingDirections(R))
      LstSelectableXTEMDirections->addItem(Q(ViewingDirectionText(d(1), d(2), d(3))));
    const Vec3& v = R.XTEMViewingDirection;
    if (v(1) != 0 || v(2) != 0 || v(3) != 0) {
      showing_ = true;
      for (int k = 0; k < 3; ++k) TxtXTEMViewingDirection[k]->setText(Q(FormatNumber(v(k + 1), "###0")));
      showing_ = false;
      ShowDimensionClues();
    }
  });
}

void frmSample::LstSelectableXTEMDirections_Click() {
  Trapped("LstSelectableXTEMDirections_Click", [this] {
    QListWidgetItem* item = LstSelectableXTEMDirections->currentItem();
    if (!item || SelectedLayer < 0 || SelectedLayer > NLayers) return;
    const std::string text = S(item->text());
    showing_ = true;
    for (int k = 0; k < 3; ++k) {
      const std::string part = StripNumber(text, static_cast<int16_t>(k + 1));
      TxtXTEMViewingDirection[k]->setText(Q(part));
      Layers(SelectedLayer).XTEMViewingDirection(k + 1) = DecNumberFromString(part);
    }
    showing_ = false;
    ShowDimensionClues();
  });
}

void frmSample::ViewingBoxChanged(int index) {
  if (showing_) return;
  QLineEdit* box = TxtXTEMViewingDirection[index];
  if (LstXTEMReferenceLayer->currentRow() < 0) {
    MsgBox("First select coordinate-system");
    showing_ = true;
    box->clear();
    showing_ = false;
    return;
  }
  const std::string text = T(box);
  if (text.empty() || NumberTextIsIncomplete(text)) return;
  ErrorOccurred = false;
  const double v = DecNumberFromBox(text, ViewingLabel(index));
  if (ErrorOccurred) return;  // a refused text stores nothing
  Layers(SelectedLayer).XTEMViewingDirection(index + 1) = v;
  for (QLineEdit* b : TxtXTEMViewingDirection)
    if (b->text().isEmpty()) return;
  ShowDimensionClues();
}

void frmSample::SampleDimensionChanged(QLineEdit* box, double& target) {
  if (showing_) return;
  const std::string text = T(box);
  if (text.empty()) return;
  if (LstXTEMReferenceLayer->currentRow() < 0) {
    MsgBox("First select coordinate-system and viewing direction");
    showing_ = true;
    box->clear();
    showing_ = false;
    return;
  }
  if (NumberTextIsIncomplete(text)) return;
  Vec3 n, v;
  for (int k = 1; k <= 3; ++k) {
    const std::string vt = T(TxtXTEMViewingDirection[k - 1]);
    if (vt.empty()) {
      MsgBox("First fill in viewing direction!");
      return;
    }
    n(k) = Layers(SelectedLayer).NormInd(k);
    ErrorOccurred = false;
    v(k) = DecNumberFromBox(vt, ViewingLabel(k - 1));
    if (ErrorOccurred) return;
  }
  if (!IsPerpendicularToSurfaceNormal(Layers(SelectedLayer), v)) {
    MsgBox("The selected viewing direction is not perpendicular to the surface normal\r\nPlease re-select!");
    return;
  }
  ErrorOccurred = false;
  const double value = DecNumberFromBox(text, box == TxtSampleWidth ? kSampleWidthLabel : kSampleThicknessLabel);
  if (ErrorOccurred) return;  // a refused dimension stores nothing
  Layers(SelectedLayer).XTEMViewingDirection = v;
  ShowDimensionClues();
  target = value;
}

void frmSample::CmdCalculateXTEMSampleAtomicCoordinates_Click() {
  SetEnabledWindow(false);
  const std::string file = PointsFilePath();
  const int64_t count = CalcXTEMSampleAtoms(file);
  SetEnabledWindow(true);
  if (count >= 0) {
    ShowComplexStructureFrame(true);
    MsgBox("The atomic coordinates of the X-TEM sample (" + std::to_string(count) +
           (count == 1 ? " atom" : " atoms") + ") are written to the file" + "\r\n" + file);
  } else if (count == kXTEMStoppedAtOverlap) {
    // Back to the layer stack, where the origins of the layers are typed.
    ShowComplexStructureFrame(true);
  }
}

// ---------------------------------------------------------------- registration

void RegisterSampleWindows() {
  SampleWindowHooks.DefineNewSample = [] {
    // Every "Define new Sample" opens a new window on a new, empty complex structure: an
    // open one is closed first (with its relative-orientation window). A sample that has
    // layers is discarded only when the user says so.
    if (LoadedInstance<frmSample>() && NLayers >= 1 &&
        MsgBox("The present sample" + (ComplexStructureName.empty() ? std::string() : " \"" + ComplexStructureName + "\"") +
                   " with its " + std::to_string(NLayers) + (NLayers == 1 ? " layer" : " layers") +
                   " will be discarded." + "\r\n" + "Continue?",
               MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
      return;
    if (!UnloadInstance<frmSample>()) return;
    frmSample* w = TheInstance<frmSample>();
    w->ShowWindow();
    w->PlaceRelativeOrientation();
    ComplexStructureName = Plat().InputBox("Give name for the complex structure !", "", "Sample1").value_or("");
    w->SetComplexStructureCaption("Complex Structure : " + ComplexStructureName);
  };
  SampleWindowHooks.GrainBoundarySetup = [] { mnuStructureGBSetup_Click(); };
  SampleWindowHooks.GrainBoundarySolve = [] { mnuStructureGBSolve_Click(); };
}

}  // namespace qv
