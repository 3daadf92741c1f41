#include "crystal/frmTransformation.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "app/QtLayout.h"
#include "app/QtWindowList.h"
#include "app/QtShell.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "crystal/CellTransformation.h"
#include "crystal/CrystalWindows.h"
#include "crystal/Structure.h"
#include "crystal/StructureFile.h"
#include "crystal/frmStructureDef.h"
#include "platform/Platform.h"
#include "state/CrystalState.h"

namespace qv {

namespace {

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

QLineEdit* Box(QWidget* parent, const QString& name, const char* text, double left, double top, double width) {
  auto* b = new QLineEdit(text, parent);
  b->setObjectName(name);
  PlaceTwips(b, left, top, width, 285);
  return b;
}

QString Indexed(const char* name, int i) { return QString("%1_%2").arg(name).arg(i); }

// Runs an action when a watched label is clicked.
class LabelClicks final : public QObject {
 public:
  LabelClicks(QObject* parent, std::function<void()> onClick) : QObject(parent), onClick_(std::move(onClick)) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease) onClick_();
    return false;
  }

 private:
  std::function<void()> onClick_;
};

const char* const kLatticeCaptions[6] = {"a [A]", "b [A]", "c [A]", "alpha", "beta", "gamma"};

}  // namespace

frmTransformation::frmTransformation() {
  setObjectName("frmTransformation");
  setWindowTitle("Transformation of coordinate system");

  // The original system.
  auto* original = new QGroupBox("Original system", this);
  PlaceTwips(original, 120, 120, 4800, 6600);
  Caption(original, "System", 120, 300, 1320);
  LblOriginalSystem = Value(original, "LblOriginalSystem", 1500, 300, 3180);
  Caption(original, "Space group", 120, 570, 1320);
  LblOriginalSG = Value(original, "LblOriginalSG", 1500, 570, 3180);
  LblOriginalRhomboHexa = Value(original, "LblOriginalRhomboHexa", 1500, 840, 3180);
  LblOriginalRhomboHexa->setText("Rhombo/Hexa unit cell");
  LblOriginalRhomboHexa->hide();
  // A click on a lattice value of the original withdraws the results of the last calculation.
  auto* clicks = new LabelClicks(this, [this] {
    for (double& v : Transformation.NewLattice) v = 0;
    Transformation.NewSystemName.clear();
    Transformation.DetP = 0;
    Transformation.HandednessText.clear();
    ShowNewLatticeParameters();
    LstEquiposNew->clear();
  });
  for (int i = 0; i < 6; ++i) {
    Caption(original, kLatticeCaptions[i], 120, 1110 + 270 * i, 1320);
    LblOriginalLattice[i] = Value(original, Indexed("LblOriginalLattice", i), 1500, 1110 + 270 * i, 1500);
    LblOriginalLattice[i]->installEventFilter(clicks);
  }
  Caption(original, "Unit Cell Volume [A3] : ", 120, 2760, 2040);
  LblOriginalVCell = Value(original, "LblOriginalVCell", 2280, 2760, 1500);
  Caption(original, "Atomic positions (full ist)", 120, 3060, 3000);
  LstEquipos = new QListWidget(original);
  LstEquipos->setObjectName("LstEquipos");
  PlaceTwips(LstEquipos, 120, 3330, 4560, 2340);
  Caption(original, "Plane (hkl)", 120, 5820, 1320);
  Caption(original, "Direction [pqr]", 120, 6180, 1320);
  for (int i = 0; i < 3; ++i) {
    TxtOriginalhk[i] = Box(original, Indexed("TxtOriginalhk", i), "", 1500 + 540 * i, 5790, 480);
    TxtOriginalpqr[i] = Box(original, Indexed("TxtOriginalpqr", i), "", 1500 + 540 * i, 6150, 480);
    connect(TxtOriginalhk[i], &QLineEdit::textChanged, this, [i](const QString& text) {
      Transformation.OriginalPlane[i] = SignedIntNumberFromString(S(text));
    });
    connect(TxtOriginalpqr[i], &QLineEdit::textChanged, this, [i](const QString& text) {
      Transformation.OriginalDirection[i] = SignedIntNumberFromString(S(text));
    });
  }
  Caption(original, "d=", 3180, 5820, 300);
  LbldTranformFrom = Value(original, "LbldTranformFrom", 3480, 5820, 1200);
  Caption(original, "H*=", 3180, 6180, 360);
  LblHStarTransformFrom = Value(original, "LblHStarTransformFrom", 3540, 6180, 1140);

  // The way P is given.
  OptSpecifyP = new QRadioButton("Specify with P-matrix", this);
  OptSpecifyP->setObjectName("OptSpecifyP");
  PlaceTwips(OptSpecifyP, 5040, 120, 2400, 285);
  OptSpecifyc = new QRadioButton("Specify with c-axis", this);
  OptSpecifyc->setObjectName("OptSpecifyc");
  PlaceTwips(OptSpecifyc, 7440, 120, 2160, 285);
  OptSpecifyP->setChecked(true);

  FrmCoordSystem = new QGroupBox("P", this);
  FrmCoordSystem->setObjectName("FrmCoordSystem");
  PlaceTwips(FrmCoordSystem, 5040, 480, 4560, 1440);
  const char* heads[3] = {"a' =", "b' =", "c' ="};
  const char* rows[3] = {"a*", "+ b*", "+ c*"};
  for (int j = 0; j < 3; ++j) Caption(FrmCoordSystem, heads[j], 840 + 1200 * j, 240, 900);
  for (int i = 0; i < 3; ++i) Caption(FrmCoordSystem, rows[i], 120, 540 + 300 * i, 600);
  for (int j = 0; j < 3; ++j) {
    TxtPCol1[j] = Box(FrmCoordSystem, Indexed("TxtPCol1", j), j == 0 ? "1" : "0", 840 + 1200 * j, 510, 1080);
    TxtPCol2[j] = Box(FrmCoordSystem, Indexed("TxtPCol2", j), j == 1 ? "1" : "0", 840 + 1200 * j, 810, 1080);
    TxtPCol3[j] = Box(FrmCoordSystem, Indexed("TxtPCol3", j), j == 2 ? "1" : "0", 840 + 1200 * j, 1110, 1080);
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      connect(PBox(i, j), &QLineEdit::textChanged, this, [this, i, j] {
        if (!ControlEventsEnabled) return;
        std::string fraction;  // shown when a command takes P, not while the user types
        Transformation.P[i][j] = ReadPElement(PBox(i, j), fraction);
        Transformation.PTyped[i][j] = S(PBox(i, j)->text());
        ClearFormForP();
      });

  FrmUVW = new QGroupBox("Viewing direction in original system", this);
  FrmUVW->setObjectName("FrmUVW");
  PlaceTwips(FrmUVW, 5040, 1980, 4560, 960);
  const char* uvw[3] = {"U", "V", "W"};
  for (int i = 0; i < 3; ++i) {
    Caption(FrmUVW, uvw[i], 240 + 720 * i, 240, 600);
    TxtUVW[i] = Box(FrmUVW, Indexed("TxtUVW", i), "", 240 + 720 * i, 540, 600);
    connect(TxtUVW[i], &QLineEdit::textChanged, this, [this, i] {
      if (!ControlEventsEnabled) return;
      Transformation.NewCAxis[i] = static_cast<float>(ReadNumber(TxtUVW[i]));
      ClearFormForUVW();
    });
  }
  CmcCalcP = new QPushButton("Calculate P", FrmUVW);
  CmcCalcP->setObjectName("CmcCalcP");
  PlaceTwips(CmcCalcP, 2520, 420, 1920, 420);
  connect(CmcCalcP, &QPushButton::clicked, this, [this] { CmcCalcP_Click(); });
  FrmUVW->setEnabled(false);
  connect(OptSpecifyc, &QRadioButton::clicked, this, [this] {
    FrmCoordSystem->setEnabled(false);
    FrmUVW->setEnabled(true);
    TxtUVW[0]->setFocus();
  });
  connect(OptSpecifyP, &QRadioButton::clicked, this, [this] {
    FrmCoordSystem->setEnabled(true);
    FrmUVW->setEnabled(false);
  });

  FrmQ = new QGroupBox("Q", this);
  FrmQ->setObjectName("FrmQ");
  PlaceTwips(FrmQ, 5040, 3000, 4560, 1260);
  for (int i = 0; i < 3; ++i) {
    LblQCol1[i] = Value(FrmQ, Indexed("LblQCol1", i), 240, 300 + 300 * i, 1320);
    LblQCol2[i] = Value(FrmQ, Indexed("LblQCol2", i), 1680, 300 + 300 * i, 1320);
    LblQCol3[i] = Value(FrmQ, Indexed("LblQCol3", i), 3120, 300 + 300 * i, 1320);
  }

  FrmOriginShift = new QGroupBox("Shift of Origin", this);
  FrmOriginShift->setObjectName("FrmOriginShift");
  PlaceTwips(FrmOriginShift, 5040, 4320, 4560, 1440);
  Caption(FrmOriginShift, "p", 240, 240, 900);
  Caption(FrmOriginShift, "q", 1320, 240, 900);
  for (int i = 0; i < 3; ++i) {
    Txtp[i] = Box(FrmOriginShift, Indexed("Txtp", i), "0", 240, 510 + 300 * i, 900);
    Txtq[i] = Box(FrmOriginShift, Indexed("Txtq", i), "0", 1320, 510 + 300 * i, 900);
    connect(Txtp[i], &QLineEdit::textChanged, this, [this, i] { ReadNumber(Txtp[i]); });
    connect(Txtq[i], &QLineEdit::textChanged, this,
            [this, i] { Transformation.OriginShiftQ[i] = ReadNumber(Txtq[i]); });
  }
  Optp = new QRadioButton("Specify p", FrmOriginShift);
  Optp->setObjectName("Optp");
  PlaceTwips(Optp, 2520, 510, 1920, 285);
  Optp->setEnabled(false);
  Optq = new QRadioButton("Specify q", FrmOriginShift);
  Optq->setObjectName("Optq");
  PlaceTwips(Optq, 2520, 870, 1920, 285);
  Optq->setChecked(true);

  // The transformed system.
  auto* transformed = new QGroupBox("Transformed system", this);
  PlaceTwips(transformed, 9720, 120, 4800, 6600);
  for (int i = 0; i < 6; ++i) {
    Caption(transformed, kLatticeCaptions[i], 120, 300 + 300 * i, 1320);
    TxtLattice[i] = Box(transformed, Indexed("TxtLattice", i), "", 1500, 270 + 300 * i, 1500);
    TxtLattice[i]->setEnabled(false);
  }
  Caption(transformed, "Unit Cell Volume [A3] : ", 120, 2130, 2040);
  LblTransformedVCell = Value(transformed, "LblTransformedVCell", 2280, 2130, 1500);
  Caption(transformed, "System:", 120, 2400, 1320);
  LblNewSystem = Value(transformed, "LblNewSystem", 1500, 2400, 2400);
  Caption(transformed, "det(P) = ", 120, 2670, 1320);
  LblDetP = Value(transformed, "LblDetP", 1500, 2670, 1500);
  Caption(transformed, "=> Handedness of the coordinate system is", 120, 2940, 4560);
  LblHandednessStatus = Value(transformed, "LblHandednessStatus", 1500, 3210, 1800);
  Caption(transformed, "Number of Lattice-points in New system:", 120, 3480, 3600);
  LblNLatticePoints = Value(transformed, "LblNLatticePoints", 3840, 3480, 840);
  auto* note = new QLabel("Wickoff symmetry is NOT determined => Stored as SpaceGroup = \"P1\"", transformed);
  note->setObjectName("Label23");
  note->setWordWrap(true);
  PlaceTwips(note, 120, 3750, 4560, 480);
  Caption(transformed, "Atomic positions (full list)", 120, 4260, 3000);
  LstEquiposNew = new QListWidget(transformed);
  LstEquiposNew->setObjectName("LstEquiposNew");
  PlaceTwips(LstEquiposNew, 120, 4530, 4560, 1200);
  for (int i = 0; i < 3; ++i) {
    LblTransformedlhkl[i] = Value(transformed, Indexed("LblTransformedlhkl", i), 120 + 540 * i, 5820, 480);
    LblTransformedpqr[i] = Value(transformed, Indexed("LblTransformedpqr", i), 120 + 540 * i, 6180, 480);
  }
  Caption(transformed, "d=", 1800, 5820, 300);
  LbldTransformTo = Value(transformed, "LbldTransformTo", 2100, 5820, 1200);
  Caption(transformed, "H*=", 1800, 6180, 360);
  LblHStartTransformTo = Value(transformed, "LblHStartTransformTo", 2160, 6180, 1140);

  // The commands.
  CmdCalculateNewLatticePar = new QPushButton("Calculate new lattice parameters", this);
  CmdCalculateNewLatticePar->setObjectName("CmdCalculateNewLatticePar");
  PlaceTwips(CmdCalculateNewLatticePar, 120, 6840, 4800, 450);
  connect(CmdCalculateNewLatticePar, &QPushButton::clicked, this, [this] { CmdCalculateNewLatticePar_Click(); });
  CmdTransformUnitCell = new QPushButton("Transform coordinates", this);
  CmdTransformUnitCell->setObjectName("CmdTransformUnitCell");
  PlaceTwips(CmdTransformUnitCell, 5040, 6840, 4560, 450);
  connect(CmdTransformUnitCell, &QPushButton::clicked, this, [this] { CmdTransformUnitCell_Click(); });
  CmdTransformIndices = new QPushButton(
      "Transform indices into indices of parallel planes and directions in the transformed system", this);
  CmdTransformIndices->setObjectName("CmdTransformIndices");
  PlaceTwips(CmdTransformIndices, 120, 7380, 9480, 450);
  connect(CmdTransformIndices, &QPushButton::clicked, this, [this] { CmdTransformIndices_Click(); });
  auto* notation = new QLabel("Notations follow International Tables for Crystallography, Volume A", this);
  PlaceTwips(notation, 120, 7920, 9480, 255);

  FrmWarn = new QGroupBox(this);
  FrmWarn->setObjectName("FrmWarn");
  PlaceTwips(FrmWarn, 9720, 6840, 4800, 1335);
  Label11 = new QLabel(FrmWarn);
  Label11->setObjectName("Label11");
  Label11->setWordWrap(true);
  QFont font = Label11->font();
  font.setPointSize(10);
  Label11->setFont(font);
  PlaceTwips(Label11, 120, 120, 4560, 1095);
  FrmWarn->hide();

  QMenu* file = AddMenu(menus_, "mnuFile", "&File");
  connect(AddItem(file, "mnuFileLoadOriginalSystem", "Load new structure to Original system"), &QAction::triggered,
          this, [this] { mnuFileLoadOriginalSystem_Click(); });
  connect(AddItem(file, "mnuFileSaveTransformed", "Save Transformed structure"), &QAction::triggered, this,
          [this] { mnuFileSaveTransformed_Click(); });
  QMenu* fill = AddMenu(menus_, "mnuFillUpConventional", "Fill up P with conventional values");
  connect(AddItem(fill, "mnuFillUpRToR1Obverse",
                  "Primitive rhombohedral cell R -> Triple hexagonal cell R1, obverse setting"),
          &QAction::triggered, this, [this] {
            std::string boxes[3][3];
            if (ConventionalRToR1(boxes)) WritePBoxes(boxes);
          });
  connect(AddItem(fill, "mnuFillUpR1ObverseToR",
                  "Triple hexagonal cell R1, obverse setting -> Primitive rhombohedral cell R"),
          &QAction::triggered, this, [this] {
            std::string boxes[3][3];
            if (ConventionalR1ToR(boxes)) WritePBoxes(boxes);
          });
  fill->addSeparator();
  connect(AddItem(fill, "mnuToDescartes_a", "Transform to Descartes (x//a; z//c*)"), &QAction::triggered, this,
          [this] {
            std::string boxes[3][3];
            if (ConventionalToDescartes(TransformFromIndexingStructure, boxes)) WritePBoxes(boxes);
          });
  KeepWindowList(AddMenu(menus_, "mnuWindow", "&Window"));

  SetFixedBorder(Twips(14640), Twips(8280));
  // The window starts from the unit matrix and no shift.
  Transformation = CellTransformation{};
}

QLineEdit* frmTransformation::PBox(int i, int j) const {
  return i == 0 ? TxtPCol1[j] : i == 1 ? TxtPCol2[j] : TxtPCol3[j];
}

void frmTransformation::ShowWarning(const std::string& warning) {
  if (warning.empty()) {
    FrmWarn->hide();
  } else {
    Label11->setText(Q(warning));
    FrmWarn->show();
  }
}

double frmTransformation::ReadNumber(QLineEdit* box) {
  std::string warning;
  const double v = SignedDecRatioNumberFromString(S(box->text()), warning);
  ShowWarning(warning);
  return v;
}

double frmTransformation::ReadPElement(QLineEdit* box, std::string& fraction) {
  std::string warning;
  const double v = PElementFromString(S(box->text()), warning, fraction);
  ShowWarning(warning);
  return v;
}

void frmTransformation::WritePBoxes(const std::string (&boxes)[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) PBox(i, j)->setText(Q(boxes[i][j]));
}

void frmTransformation::LoadFormFromTransformFromStructure() {
  const CrystalStructure& s = TransformFromStructure;
  LblOriginalSystem->setText(Q(s.BravaisName));
  LblOriginalSG->setText(Q(s.SGSymbol));
  LblOriginalRhomboHexa->setVisible(s.Centering == "R");
  if (s.Centering == "R") LblOriginalRhomboHexa->setText(s.RhombohedralCellFlag ? "Rhombohedral cell" : "Hexagonal cell");
  for (int i = 0; i < 6; ++i)
    LblOriginalLattice[i]->setText(Q(FormatNumber(s.aCell(i + 1), i < 3 ? "##0.0000" : "##0.00")));
  LblOriginalVCell->setText(Q(FormatNumber(s.Volume, "###0.00")));
  LstEquipos->clear();
  for (const std::string& line : OriginalSiteLines(s)) LstEquipos->addItem(Q(line));
}

void frmTransformation::GetPfromForm() {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      std::string fraction;
      Transformation.P[i][j] = ReadPElement(PBox(i, j), fraction);
      Transformation.PTyped[i][j] = S(PBox(i, j)->text());
      // A decimal taken as the fraction it stands for shows that fraction (messages still
      // show the element as it was typed).
      if (!fraction.empty()) {
        const QuietEvents quiet;
        PBox(i, j)->setText(Q(fraction));
      }
    }
}

void frmTransformation::ShowNewLatticeParameters() {
  const NewLatticeTexts r = qv::ShowNewLatticeParameters(Transformation);
  LblDetP->setText(Q(r.DetP));
  LblHandednessStatus->setText(Q(r.Handedness));
  for (int i = 0; i < 6; ++i) TxtLattice[i]->setText(Q(r.Lattice[i]));
  LblNewSystem->setText(Q(r.System));
  for (int i = 0; i < 3; ++i) {
    LblQCol1[i]->setText(Q(r.Q[i][0]));
    LblQCol2[i]->setText(Q(r.Q[i][1]));
    LblQCol3[i]->setText(Q(r.Q[i][2]));
  }
  LblNLatticePoints->setText(Q(r.NLatticePoints));
  LblTransformedVCell->setText(Q(r.VCell));
}

void frmTransformation::ShowTransformToStructureSitesOnForm() {
  LstEquiposNew->clear();
  for (const std::string& line : TransformedSiteLines(TransformToStructure)) LstEquiposNew->addItem(Q(line));
}

void frmTransformation::ClearFormForP() {
  const QuietEvents quiet;
  for (int i = 0; i < 3; ++i) {
    LblQCol1[i]->clear();
    LblQCol2[i]->clear();
    LblQCol3[i]->clear();
    TxtUVW[i]->clear();
  }
  for (QLineEdit* b : TxtLattice) b->clear();
  for (QLabel* l : {LblNewSystem, LblDetP, LblHandednessStatus, LblNLatticePoints}) l->clear();
  LstEquiposNew->clear();
}

void frmTransformation::ClearFormForUVW() {
  const QuietEvents quiet;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) PBox(i, j)->clear();
    LblQCol1[i]->clear();
    LblQCol2[i]->clear();
    LblQCol3[i]->clear();
    TxtOriginalhk[i]->clear();
    TxtOriginalpqr[i]->clear();
    LblTransformedlhkl[i]->clear();
    LblTransformedpqr[i]->clear();
  }
  for (QLineEdit* b : TxtLattice) b->clear();
  for (QLabel* l : {LblNewSystem, LblDetP, LblHandednessStatus, LblNLatticePoints, LbldTranformFrom,
                    LblHStarTransformFrom, LbldTransformTo, LblHStartTransformTo})
    l->clear();
}

void frmTransformation::CmdCalculateNewLatticePar_Click() {
  try {
    GetPfromForm();
    if (!CalculateNewLattice(Transformation)) return;
    ShowNewLatticeParameters();
  } catch (const std::exception& e) {
    ShowError("CmdCalculateNewLatticePar_Click", e);
    ErrorOccurred = true;
  }
}

void frmTransformation::CmcCalcP_Click() {
  try {
    for (QLineEdit* b : TxtUVW) {
      if (b->text().isEmpty() || !StringIsAValidNumber(S(b->text()))) {
        MsgBox("First you must specify the direction of the new c-axis validly and completely");
        return;
      }
    }
    // The c' column as typed; writing it clears the UVW boxes but not NewCAxis.
    const float typed[3] = {Transformation.NewCAxis[0], Transformation.NewCAxis[1], Transformation.NewCAxis[2]};
    TxtPCol1[2]->setText(Q(FormatNumber(typed[0], "##0")));
    TxtPCol2[2]->setText(Q(FormatNumber(typed[1], "##0")));
    TxtPCol3[2]->setText(Q(FormatNumber(typed[2], "##0")));
    PProposal p;
    if (!ProposePFromCAxis(Transformation, TransformFromIndexingStructure, p)) return;
    for (int j = 0; j < 2; ++j) {
      const int16_t* v = j == 0 ? p.a : p.b;
      TxtPCol1[j]->setText(QString::number(v[0]));
      TxtPCol2[j]->setText(QString::number(v[1]));
      TxtPCol3[j]->setText(QString::number(v[2]));
    }
  } catch (const std::exception& e) {
    ShowError("CmcCalcP_Click", e);
    ErrorOccurred = true;
  }
}

void frmTransformation::CmdTransformIndices_Click() {
  try {
    GetPfromForm();
    std::string hkl[3], pqr[3];
    for (int i = 0; i < 3; ++i) {
      hkl[i] = S(TxtOriginalhk[i]->text());
      pqr[i] = S(TxtOriginalpqr[i]->text());
    }
    IndexTexts r;
    if (!TransformIndices(Transformation, hkl, pqr, r)) return;
    ShowNewLatticeParameters();
    if (r.PlaneDone) {
      LbldTranformFrom->setText(Q(r.dFrom));
      LbldTransformTo->setText(Q(r.dTo));
      for (int i = 0; i < 3; ++i) LblTransformedlhkl[i]->setText(Q(r.Plane[i]));
    }
    if (r.DirectionDone) {
      LblHStarTransformFrom->setText(Q(r.HStarFrom));
      LblHStartTransformTo->setText(Q(r.HStarTo));
      for (int i = 0; i < 3; ++i) LblTransformedpqr[i]->setText(Q(r.Direction[i]));
    }
  } catch (const std::exception& e) {
    ShowError("CmdTransformIndices_Click", e);
    ErrorOccurred = true;
  }
}

void frmTransformation::CmdTransformUnitCell_Click() {
  try {
    GetPfromForm();
    LstEquiposNew->clear();
    const bool done = FillUpTransformToStructure(Transformation);
    if (TransformToStructure.aCell(1) == 0) return;  // P singular: nothing was calculated
    ShowNewLatticeParameters();
    (void)done;
    ShowTransformToStructureSitesOnForm();
  } catch (const std::exception& e) {
    ShowError("CmdTransformUnitCell_Click", e);
    ErrorOccurred = true;
  }
}

void frmTransformation::mnuFileLoadOriginalSystem_Click() {
  try {
    SelectStructureFileInDialog = true;
    CurrentStructure.FillWyckoffListFlag = true;
    OpenStructure(CurrentStructure);
    if (frmStructureDef* w = LoadedInstance<frmStructureDef>()) w->FillFormWithCurrentStructure();
    TransformFromStructure = CurrentStructure;
    ExtractIndexingStructure(TransformFromStructure, TransformFromIndexingStructure);
    LoadFormFromTransformFromStructure();
    InitStructure(TransformToStructure);
    ShowNewLatticeParameters();
    ClearFormForP();
  } catch (const std::exception& e) {
    ShowError("mnuFileLoadOriginalSystem_Click", e);
    ErrorOccurred = true;
  }
}

void frmTransformation::mnuFileSaveTransformed_Click() {
  try {
    SaveTransformedStructure();
  } catch (const std::exception& e) {
    MsgBox("Error in mnuFileSaveTransformed_Click during saving file: " + TransformToStructure.Name + " Error " +
           std::to_string(ErrNumber(e)) + ErrDescription(e) + InformDeveloperText);
    ErrorOccurred = true;
  }
}

void OpenTransformationWindow() {
  if (!CurrentStructure.StructureDefined) {
    MsgBox("There is no structure to transform\r\nPlease Define or Load a structure first");
    return;
  }
  Bind(fTransformation);
  frmTransformation* w = fTransformation;
  w->ShowWindow();
  w->BringToFront();
  TransformFromStructure = CurrentStructure;
  ExtractIndexingStructure(TransformFromStructure, TransformFromIndexingStructure);
  w->LoadFormFromTransformFromStructure();
  // The transformation window goes with the structure window.
  if (frmStructureDef* s = LoadedInstance<frmStructureDef>())
    QObject::connect(s, &QtChildWindow::Closed, w, [] { UnloadInstance<frmTransformation>(); });
}

}  // namespace qv
