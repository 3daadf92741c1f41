#include "indexing/frmSelectSolutionKL.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/QtWindowFront.h"
#include "app/QtLayout.h"
#include "platform/Platform.h"
#include "state/KikuchiState.h"

namespace qv {

frmSelectSolutionKL::frmSelectSolutionKL(const std::vector<std::string>& lines, QWidget* parent) : QDialog(parent) {
  setObjectName("frmSelectSolutionKL");
  setWindowTitle("Kikuchi solutions");
  auto* v = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  Label1 = new QLabel("Select Solution!", this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  CmdOK = new QPushButton("OK", this);
  CmdOK->setObjectName("CmdOK");
  head->addWidget(Label1);
  head->addWidget(CmdOK);
  v->addLayout(head);
  LstSolutions = new QListWidget(this);
  LstSolutions->setObjectName("LstSolutions");
  for (const std::string& l : lines) LstSolutions->addItem(Q(l));
  LstSolutions->setMinimumWidth(Twips(3492));
  v->addWidget(LstSolutions);
  resize(Twips(3750), Twips(2400));
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
}

void frmSelectSolutionKL::CmdOK_Click() {
  SelectedKikuchiSolution = static_cast<int16_t>(LstSolutions->currentRow() + 1);
  if (LstSolutions->currentRow() < 0 || LstSolutions->selectedItems().isEmpty()) SelectedKikuchiSolution = 0;
  if (SelectedKikuchiSolution > 0) {
    accept();
    return;
  }
  MsgBox("Please select a solution by clicking on it in the list!");
}

int frmSelectSolutionKL::Choose(const std::vector<std::string>& lines) {
  frmSelectSolutionKL picker(lines);
  KeepOverTheFrame(&picker);
  if (picker.exec() != QDialog::Accepted) return 0;
  return SelectedKikuchiSolution;
}

}  // namespace qv
