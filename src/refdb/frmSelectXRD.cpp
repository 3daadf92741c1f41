#include "refdb/frmSelectXRD.h"

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "app/QtLayout.h"
#include "app/Startup.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "refdb/RefdbWindows.h"
#include "refdb/ReferenceCards.h"
#include "state/ChartState.h"
#include "state/RefdbState.h"

namespace qv {

frmSelectXRD::frmSelectXRD() {
  setObjectName("frmSelectXRD");
  setWindowTitle("Reference Database");
  resize(Twips(7440), Twips(5280));
  OptCardNumber = Make<QRadioButton>(this, "OptCardNumber", 120, 120, 4800, 300);
  OptCardNumber->setText("Select a single phase with JCPDS Card Number:");
  OptCardNumber->setChecked(true);
  for (int i = 0; i < 6; ++i) {
    QLineEdit* box = Make<QLineEdit>(this, "TxtJCPDS", 5040 + i * 360 + (i >= 2 ? 180 : 0), 105, 330, 330);
    box->setProperty("Index", i);
    box->setMaxLength(1);
    box->setAlignment(Qt::AlignCenter);
    TxtJCPDS[size_t(i)] = box;
  }
  CmdSearchPdf = Make<QPushButton>(this, "CmdSearchPdf", 120, 600, 2880, 420);
  CmdSearchPdf->setText("Search in Pdf database");
  LblResult = Make<QLabel>(this, "LblResult", 120, 1140, 4800, 255);
  LblResult->setText("Result List");
  LstPhases = Make<QListWidget>(this, "LstPhases", 120, 1440, 7200, 2280);
  LstPhases->setSelectionMode(QAbstractItemView::SingleSelection);
  CmdReadToMarker = Make<QPushButton>(this, "CmdReadToMarker", 120, 3960, 2300, 420);
  CmdReadToMarker->setText("Show the selected  phase");
  CmdReadToMarkerQuit = Make<QPushButton>(this, "CmdReadToMarkerQuit", 2570, 3960, 2300, 420);
  CmdReadToMarkerQuit->setText("Show selected phase and QUIT");
  CmdQuitXRD = Make<QPushButton>(this, "CmdQuitXRD", 5020, 3960, 2300, 420);
  CmdQuitXRD->setText("Quit   (without further action)");
  connect(CmdSearchPdf, &QPushButton::clicked, this, [this] { CmdSearchPdf_Click(); });
  connect(CmdReadToMarker, &QPushButton::clicked, this, [this] { CmdReadToMarker_Click(); });
  connect(CmdReadToMarkerQuit, &QPushButton::clicked, this, [this] { CmdReadToMarkerQuit_Click(); });
  connect(CmdQuitXRD, &QPushButton::clicked, this, [this] { CmdQuitXRD_Click(); });
}

void frmSelectXRD::Loaded() {
  SelectXRDOpen = -1;
  CardNumberFlag = true;
}

void frmSelectXRD::Unloaded() {
  SelectXRDOpen = 0;
  UserAbort = true;
  EndModal();
}

std::vector<int> frmSelectXRD::SelectedLines() const {
  std::vector<int> rows;
  for (int j = 0; j < LstPhases->count(); ++j)
    if (LstPhases->item(j)->isSelected()) rows.push_back(j);
  return rows;
}

void frmSelectXRD::EndModal() {
  if (modal_) modal_->quit();
}

void frmSelectXRD::ShowModal() {
  // The read buttons act only while the chart holds a distribution.
  CmdReadToMarker->setEnabled(ChartInUseFlag);
  CmdReadToMarkerQuit->setEnabled(ChartInUseFlag);
  ShowWindow();
  BringToFront();
  QEventLoop loop;
  modal_ = &loop;
  loop.exec();
  modal_ = nullptr;
}

void frmSelectXRD::CmdSearchPdf_Click() {
  try {
    CmdSearchPdf->setEnabled(false);
    std::string number;
    for (QLineEdit* box : TxtJCPDS) number += box->text().isEmpty() ? std::string(" ") : box->text().toStdString();
    LstPhases->clear();
    for (const std::string& line : SearchCardNumber(number)) LstPhases->addItem(QString::fromStdString(line));
    CmdSearchPdf->setEnabled(true);
  } catch (const std::exception& e) {
    CmdSearchPdf->setEnabled(true);
    ShowError("CmdSearchPdf_Click", e);
  }
}

void frmSelectXRD::CmdReadToMarker_Click() {
  ReadToMarker(SelectedLines(), [] {
    if (fChart) fChart->Update();
  });
}

void frmSelectXRD::CmdReadToMarkerQuit_Click() {
  if (!ReadToMarkerQuit(SelectedLines())) return;
  HideWindow();
  EndModal();
}

void frmSelectXRD::CmdQuitXRD_Click() {
  UserAbort = true;
  HideWindow();
  EndModal();
}

void InstallReferenceWindow() {
  ShowReferenceWindowModal = [] {
    frmSelectXRD* w = TheInstance<frmSelectXRD>();
    fSelectXRD = w;
    w->ShowModal();
  };
  InstallReferenceCardSource();
  ChartMenuCommands["mnuMarkerAddPdf"] = [](int16_t) { MarkerAddPdf(); };
}

}  // namespace qv
