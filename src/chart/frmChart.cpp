#include "chart/frmChart.h"

#include <QGroupBox>
#include <QListWidget>
#include <QMenuBar>
#include <QVBoxLayout>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "chart/QtChartControl.h"

namespace qv {

frmChart::frmChart() {
  setObjectName("frmChart");
  setWindowTitle("Distribution");
  resize(Twips(9000), Twips(6000));

  ChartRadInt = new QtChartControl(this);
  ChartRadInt->setObjectName("ChartRadInt");
  ChartRadInt->hide();

  FrmMergeSource = new QGroupBox("Merge", this);
  FrmMergeSource->setObjectName("FrmMergeSource");
  LstAlreadyMerged = new QListWidget(FrmMergeSource);
  LstAlreadyMerged->setObjectName("LstAlreadyMerged");
  auto* frameLayout = new QVBoxLayout(FrmMergeSource);
  frameLayout->addWidget(LstAlreadyMerged);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FrmMergeSource);
  layout->addStretch(1);
  FrmMergeSource->hide();

  QMenu* file = AddMenu(menus_, "mnuFile", "&File");
  connect(AddItem(file, "mnuFileSample", "Edit &Sample Information"), &QAction::triggered, this, [] { SampleS(); });
  file->addSeparator();
  connect(AddItem(file, "mnuFileExit", "&Exit"), &QAction::triggered, this, [] {
    int16_t cancel = 0;
    FinishAll(cancel);
  });

  QMenu* pair = AddMenu(menus_, "mnuPairCorrelation", "Pair Co&rrelation");
  AddItem(pair, "mnuPairDoubleScattering", "Use correction for Double Scattering when calculate Q*i(Q)", {}, true);

  QMenu* window = AddMenu(menus_, "mnuWindow", "&Window");
  connect(AddItem(window, "mnuWindowNewWindow", "&New Document"), &QAction::triggered, this,
          [] { NewDocumentCommand(); });

  QMenu* help = AddMenu(menus_, "mnuHelp", "&Help");
  connect(AddItem(help, "mnuHelpAbout", "&About"), &QAction::triggered, this, [] { ShowAbout(); });
}

void frmChart::DisableChart() { SetEnabledWindow(false); }
void frmChart::EnableChart() { SetEnabledWindow(true); }

bool frmChart::QueryUnload() {
  int16_t cancel = 0;
  FinishAll(cancel);
  return cancel == 0;
}

}  // namespace qv
