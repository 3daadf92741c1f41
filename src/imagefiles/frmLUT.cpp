#include "imagefiles/frmLUT.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "state/PictureState.h"

namespace qv {

frmLUT::frmLUT(QWidget* parent) : QDialog(parent) {
  setObjectName("frmLUT");
  setWindowTitle("LUT found");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose, false);

  Label1 = new QLabel(
      "A non-linear Lookup Table (LUT) was stored with this image file. Do you want to modify the data with this LUT?",
      this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  CmdApplyLUT = new QPushButton("Yes: Apply LUT to the processed data", this);
  CmdApplyLUT->setObjectName("CmdApplyLUT");
  CmdKeepData = new QPushButton("No: Keep the original data and only use the LUT for displaying (recommended)", this);
  CmdKeepData->setObjectName("CmdKeepData");
  CmdKeepData->setDefault(true);

  auto* main = new QVBoxLayout(this);
  main->addWidget(Label1);
  main->addWidget(CmdApplyLUT);
  main->addWidget(CmdKeepData);
  setFixedSize(sizeHint());

  CurrentPictureInfo.LUTAppliedFlag = false;
  connect(CmdApplyLUT, &QPushButton::clicked, this, &frmLUT::CmdApplyLUT_Click);
  connect(CmdKeepData, &QPushButton::clicked, this, &frmLUT::CmdKeepData_Click);
}

void frmLUT::CmdApplyLUT_Click() {
  CurrentPictureInfo.LUTAppliedFlag = true;
  close();
}

void frmLUT::CmdKeepData_Click() {
  CurrentPictureInfo.LUTAppliedFlag = false;
  close();
}

}  // namespace qv
