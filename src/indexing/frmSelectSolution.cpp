#include "indexing/frmSelectSolution.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "app/QtLayout.h"
#include "platform/Platform.h"

namespace qv {

frmSelectSolution::frmSelectSolution() {
  setObjectName("frmSelectSolution");
  setWindowTitle("Select a solution to be used for indexing");
  SetHoldsProgram(true);
  resize(Twips(3750), Twips(2400));
  auto* g = new QGridLayout(this);
  auto* l = new QLabel("Select Solution!", this);
  l->setAlignment(Qt::AlignCenter);
  g->addWidget(l, 0, 0);
  CmdOK = new QPushButton("OK: Show selected!", this);
  CmdOK->setObjectName("CmdOK");
  g->addWidget(CmdOK, 0, 1);
  LstSolutions = new QListWidget(this);
  LstSolutions->setObjectName("LstSolutions");
  g->addWidget(LstSolutions, 1, 0, 1, 2);
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
}

int16_t frmSelectSolution::ShowModal(const std::vector<std::string>& lines) {
  LstSolutions->clear();
  int widest = 0;
  for (const std::string& s : lines) {
    LstSolutions->addItem(QString::fromStdString(s));
    widest = std::max(widest, LstSolutions->fontMetrics().horizontalAdvance(QString::fromStdString(s)));
  }
  // Wide enough for its longest line (the workspace's room permitting: beyond it the list
  // scrolls).
  const int frame = width() - LstSolutions->viewport()->width();
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  if (const int needed = widest + frame + scrollBar + Twips(240); needed > width()) resize(needed, height());
  int16_t chosen = 0;
  result_ = &chosen;
  ShowWindow();
  BringToFront();
  QPointer<frmSelectSolution> self(this);
  QEventLoop loop;
  modal_ = &loop;
  loop.exec();
  if (self) {
    modal_ = nullptr;
    result_ = nullptr;
  }
  return chosen;
}

void frmSelectSolution::CmdOK_Click() {
  const int row = LstSolutions->currentRow();
  const bool selected = row >= 0 && LstSolutions->currentItem() && LstSolutions->currentItem()->isSelected();
  if (!selected) {
    MsgBox("Please select a solution by clicking on it in the list!");
    return;
  }
  if (result_) *result_ = static_cast<int16_t>(row + 1);
  result_ = nullptr;
  QEventLoop* loop = modal_;
  modal_ = nullptr;
  Unload();
  if (loop) loop->quit();
}

void frmSelectSolution::Unloaded() {
  result_ = nullptr;
  if (modal_) modal_->quit();
  modal_ = nullptr;
}

int16_t SelectSolutionModal(const std::vector<std::string>& lines) {
  return TheInstance<frmSelectSolution>()->ShowModal(lines);
}

}  // namespace qv
