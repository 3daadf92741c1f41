// The structure window's calculations: conversion to P 1, the finite crystal with its
// coordinate lists, interatomic distances and the model radial distribution functions.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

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

void frmStructureDef::ConnectCalculations() {
  connect(CmdConvertToP1, &QPushButton::clicked, this, [this] { CmdConvertToP1_Click(); });

  // The finite crystal.
  for (int k = 0; k < 3; ++k)
    connect(TxtNCell[static_cast<size_t>(k)], &QLineEdit::textChanged, this, [this, k] { TxtNCell_Change(k); });
  connect(CmdListCoordToFile, &QPushButton::clicked, this, [this] { CmdListCoordToFile_Click(); });
  connect(OptEMS, &QRadioButton::clicked, this, [] { StructureExportFormat = "EMS"; });
  connect(OptRMC, &QRadioButton::clicked, this, [] { StructureExportFormat = "RMC"; });
  connect(OptTXT, &QRadioButton::clicked, this, [] { StructureExportFormat = "TXT"; });

  // The distance check.
  connect(CmdAtDistances, &QPushButton::clicked, this, [this] { CmdAtDistances_Click(); });
  connect(TxtMinDist, &QLineEdit::textChanged, this, [this] { TxtMinDist_Change(); });
}

void frmStructureDef::mnuCalcRDF_Click() {
  const QPointer<frmStructureDef> self(this);
  CalcModelRdf({[self](bool enable) {
    if (self) self->setEnabled(enable);
  }});
}

void frmStructureDef::CmdConvertToP1_Click() {
  if (!ConvertToP1(CurrentStructure)) return;
  FillFormWithCurrentStructure();
}

void frmStructureDef::TxtNCell_Change(int index) {
  const std::string text = S(TxtNCell[static_cast<size_t>(index)]->text());
  if (text.empty()) return;
  if (index == 0 && Check1->isChecked()) {
    TxtNCell[1]->setText(TxtNCell[0]->text());
    TxtNCell[2]->setText(TxtNCell[0]->text());
  }
  // Not a count: the warning shows and the previous count stays.
  const int16_t n = IntNumberFromString(text);
  if (ErrorOccurred) return;
  NCell[static_cast<size_t>(index)] = n;
  ShowFiniteCrystalSize();
}

void frmStructureDef::ShowFiniteCrystalSize() {
  if (!LblTotalNAtomsInCrystal) return;
  // The edges in Angstrom, to four decimals.
  for (int k = 0; k < 3; ++k)
    LblSizeA[k]->setText(
        Q(NumText(std::round((2.0 * NCell[k] + 1) * CurrentStructure.aCell(k + 1) * 1e4) / 1e4)));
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
  FrmWarn->setVisible(false);
  const std::string text = S(TxtMinDist->text());
  if (text.empty()) return;
  // A refused text shows its warning; it and a limit that is not positive leave the previous one.
  const double v = DecRatioNumberFromString(text);
  if (ErrorOccurred) return;
  if (!(v > 0) || !std::isfinite(v)) {
    Plat().Beep();
    return;
  }
  const auto limit = static_cast<float>(v);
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
