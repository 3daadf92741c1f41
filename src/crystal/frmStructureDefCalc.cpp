// The structure window's calculations: conversion to P 1, the finite crystal with its
// coordinate lists, interatomic distances and the model radial distribution functions.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <functional>

#include "app/QtLayout.h"
#include "common/CommonState.h"
#include "common/NumberText.h"
#include "crystal/ConversionP1.h"
#include "crystal/FiniteCrystal.h"
#include "crystal/ModelRdf.h"
#include "crystal/Structure.h"
#include "crystal/StructureDistances.h"
#include "crystal/frmStructureDef.h"
#include "platform/Platform.h"
#include "state/CrystalState.h"

namespace qv {

namespace {

// A decimal number or a ratio of whole numbers ("2/3"); empty for any other text.
std::optional<double> DecimalOrRatio(const std::string& text) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return ParseNumber(text);
  const std::optional<double> p = ParseNumber(text.substr(0, slash));
  const std::optional<double> q = ParseNumber(text.substr(slash + 1));
  if (!p || !q || *q == 0) return std::nullopt;
  return *p / *q;
}

// A menu entry of this window for a command: the entry of that name when the menu has it
// already (its earlier command is replaced), else a new one at the end of the menu.
void ConnectItem(QWidget* window, QMenu* menu, const char* name, const char* caption,
                 const std::function<void()>& command) {
  QAction* a = MenuItem(window, name);
  if (a) {
    QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
    a->setProperty("NotAvailable", QVariant());
    a->setEnabled(true);
    a->setVisible(true);
  } else {
    a = AddItem(menu, name, caption);
  }
  QObject::connect(a, &QAction::triggered, window, command);
}

// A control of this window by its name: the one the window has already (its earlier
// command is replaced by the caller), else a new one placed in `parent`.
template <class T>
T* Control(QWidget* window, QWidget* parent, const char* name, const QString& caption, double left, double top,
           double width, double height) {
  if (T* found = window->findChild<T*>(name)) {
    found->setEnabled(true);
    return found;
  }
  T* c = new T(caption, parent);
  c->setObjectName(name);
  PlaceTwips(c, left, top, width, height);
  return c;
}

}  // namespace

void frmStructureDef::BuildCalculationControls() {
  const QPointer<frmStructureDef> self(this);
  auto disableWindow = [self](bool enable) {
    if (self) self->setEnabled(enable);
  };

  CmdConvertToP1 = Control<QPushButton>(this, this, "CmdConvertToP1", "Convert the structure into Triclinic (P1)",
                                        5640, 7680, 3960, 495);
  disconnect(CmdConvertToP1, &QPushButton::clicked, nullptr, nullptr);
  connect(CmdConvertToP1, &QPushButton::clicked, this, [this] { CmdConvertToP1_Click(); });

  // The finite crystal.
  FrmCrystal = Control<QGroupBox>(this, this, "FrmCrystal", "", 12720, 0, 6000, 3480);
  auto* intro = Control<QLabel>(this, FrmCrystal, "Label17",
                                "Build a finite-sized crystal out of this unit cell with numbers of unit cells in "
                                "x-, y-, and z-directions around the central cell:",
                                120, 180, 5760, 480);
  intro->setWordWrap(true);
  Check1 = Control<QCheckBox>(this, FrmCrystal, "Check1", "Set all 3 identical", 120, 720, 2400, 255);
  Control<QLabel>(this, FrmCrystal, "LblSizeHeading", "Size [A]", 3000, 720, 1200, 255);
  const char* axes[3] = {"N-x:", "N-y:", "N-z:"};
  for (int k = 0; k < 3; ++k) {
    const double top = 1020 + 315 * k;
    const std::string axisLabel = "LblNCell_" + std::to_string(k);
    Control<QLabel>(this, FrmCrystal, axisLabel.c_str(), QString::fromUtf8("\u00B1 ") + axes[k], 120, top, 900, 255);
    const std::string box = "TxtNCell_" + std::to_string(k);
    TxtNCell[k] = Control<QLineEdit>(this, FrmCrystal, box.c_str(), "0", 1080, top - 15, 720, 285);
    disconnect(TxtNCell[k], &QLineEdit::textChanged, nullptr, nullptr);
    connect(TxtNCell[k], &QLineEdit::textChanged, this, [this, k] { TxtNCell_Change(k); });
    const std::string size = "LblSizeA_" + std::to_string(k);
    LblSizeA[k] = Control<QLabel>(this, FrmCrystal, size.c_str(), "", 3000, top, 2400, 255);
  }
  disconnect(Check1, &QCheckBox::toggled, nullptr, nullptr);
  connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
    TxtNCell[1]->setEnabled(!on);
    TxtNCell[2]->setEnabled(!on);
  });
  Control<QLabel>(this, FrmCrystal, "LblTotalNAtomsCaption", "Total number of atoms in this volume:", 120, 2040,
                  2880, 255);
  LblTotalNAtomsInCrystal = Control<QLabel>(this, FrmCrystal, "LblTotalNAtomsInCrystal", "", 3060, 2040, 1800, 255);
  CmdListCoordToFile = Control<QPushButton>(this, FrmCrystal, "CmdListCoordToFile",
                                            "List positions [A] into a Document", 120, 2460, 2880, 495);
  disconnect(CmdListCoordToFile, &QPushButton::clicked, nullptr, nullptr);
  connect(CmdListCoordToFile, &QPushButton::clicked, this, [this] { CmdListCoordToFile_Click(); });
  OptEMS = Control<QRadioButton>(this, FrmCrystal, "OptEMS", "List in EMS format", 3240, 2340, 2640, 255);
  OptRMC = Control<QRadioButton>(this, FrmCrystal, "OptRMC", "List in RMC format", 3240, 2640, 2640, 255);
  OptTXT = Control<QRadioButton>(this, FrmCrystal, "OptTXT", "Plain Text", 3240, 2940, 2640, 255);
  OptEMS->setChecked(true);
  StructureExportFormat = "EMS";
  connect(OptEMS, &QRadioButton::clicked, this, [] { StructureExportFormat = "EMS"; });
  connect(OptRMC, &QRadioButton::clicked, this, [] { StructureExportFormat = "RMC"; });
  connect(OptTXT, &QRadioButton::clicked, this, [] { StructureExportFormat = "TXT"; });

  // The distance check.
  FrmAtDist = Control<QGroupBox>(this, this, "FrmAtDist", "", 12720, 3600, 6000, 1140);
  CmdAtDistances = Control<QPushButton>(this, FrmAtDist, "CmdAtDistances", "Check atomic distances", 120, 240, 2400,
                                        375);
  disconnect(CmdAtDistances, &QPushButton::clicked, nullptr, nullptr);
  connect(CmdAtDistances, &QPushButton::clicked, this, [this] { CmdAtDistances_Click(); });
  Control<QLabel>(this, FrmAtDist, "LblMinDistCaption", "Give warning if distance is   <", 120, 750, 2520, 255);
  TxtMinDist = Control<QLineEdit>(this, FrmAtDist, "TxtMinDist", "", 2700, 720, 720, 285);
  Control<QLabel>(this, FrmAtDist, "LblMinDistUnit", "[A]", 3480, 750, 480, 255);
  MinDist = 1.0f;
  disconnect(TxtMinDist, &QLineEdit::textChanged, nullptr, nullptr);
  {
    const bool events = ControlEventsEnabled;
    ControlEventsEnabled = false;
    TxtMinDist->setText(Q(NumText(MinDist)));
    ControlEventsEnabled = events;
  }
  connect(TxtMinDist, &QLineEdit::textChanged, this, [this] { TxtMinDist_Change(); });

  // The Calculate menu's commands of these calculations.
  QAction* calc = MenuItem(this, "mnuCalculate");
  QMenu* menu = calc ? calc->menu() : AddMenu(menus_, "mnuCalculate", "&Calculate");
  const bool fresh = calc == nullptr;
  ConnectItem(this, menu, "mnuCalculateAtomicDistances", "Calculate atomic distances", [this] { NewAtDist(); });
  if (fresh) menu->addSeparator();
  ConnectItem(this, menu, "mnuCalcRDF", "RDF(r) => DSMem(5)", [disableWindow] { CalcModelRdf({disableWindow}); });
  ConnectItem(this, menu, "mnuCalcGr", "G(r) from RDF => DSMem(2)", [] { CalcModelGr(); });
  ConnectItem(this, menu, "mnuCalcg", "g(r) from RDF => DSMem(3)", [] { CalcModelg(); });

  // The window reaches past the frames by the margin it has on the right of the others.
  const int right = std::max({FrmCrystal->geometry().right(), FrmAtDist->geometry().right(),
                              CmdConvertToP1->geometry().right()});
  SetFixedBorder(std::max(width(), right + Twips(255)), height());
}

void frmStructureDef::CmdConvertToP1_Click() {
  if (!ConvertToP1(CurrentStructure)) return;
  FillFormWithCurrentStructure();
}

void frmStructureDef::TxtNCell_Change(int index) {
  const std::string text = S(TxtNCell[index]->text());
  if (text.empty()) return;
  if (index == 0 && Check1->isChecked()) {
    TxtNCell[1]->setText(TxtNCell[0]->text());
    TxtNCell[2]->setText(TxtNCell[0]->text());
  }
  const std::optional<int16_t> n = ParseCellCount(text);
  if (!n) {
    // Not a count: the previous one stays.
    Plat().Beep();
    return;
  }
  NCell[index] = *n;
  ShowFiniteCrystalSize();
}

void frmStructureDef::ShowFiniteCrystalSize() {
  if (!LblTotalNAtomsInCrystal) return;
  for (int k = 0; k < 3; ++k)
    LblSizeA[k]->setText(Q(NumText((2.0 * NCell[k] + 1) * CurrentStructure.aCell(k + 1))));
  const long cells = FiniteCrystalCells({NCell[0], NCell[1], NCell[2]});
  LblTotalNAtomsInCrystal->setText(Q(NumText(static_cast<float>(cells * AtomsInCell(CurrentStructure)))));
}

void frmStructureDef::CmdListCoordToFile_Click() {
  // The format in use is the one the window shows (a project reset sets the global apart).
  StructureExportFormat = OptRMC->isChecked() ? "RMC" : OptTXT->isChecked() ? "TXT" : "EMS";
  const QPointer<frmStructureDef> self(this);
  ListCoordinatesToDocument({NCell[0], NCell[1], NCell[2]}, {[self](bool enable) {
                              if (self) self->setEnabled(enable);
                            }});
}

void frmStructureDef::CmdAtDistances_Click() { CheckAtomicDistances(CurrentStructure, MinDist); }

void frmStructureDef::TxtMinDist_Change() {
  if (!ControlEventsEnabled) return;
  const std::string text = S(TxtMinDist->text());
  if (text.empty()) return;
  const std::optional<double> v = DecimalOrRatio(text);
  if (!v || !(*v > 0) || !std::isfinite(*v)) {
    // Not a positive distance: the previous limit stays.
    Plat().Beep();
    return;
  }
  const auto limit = static_cast<float>(*v);
  if (limit != MinDist) {
    MinDist = limit;
    CurrentStructure.EditedFlag = true;
  }
}

void frmStructureDef::NewAtDist() {
  const QPointer<frmStructureDef> self(this);
  qv::NewAtDist(
      [self](const std::array<long, 3>& n) {
        if (!self) return;
        for (int k = 0; k < 3; ++k) self->TxtNCell[k]->setText(Q(FormatNumber(static_cast<double>(n[k]), "##0")));
      },
      {[self](bool enable) {
        if (self) self->setEnabled(enable);
      }});
}

}  // namespace qv
