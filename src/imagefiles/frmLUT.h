// The palette question "LUT found": apply a non-linear look-up table stored with a BMP
// or TIFF file to the data, or use it for the display only.
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace qv {

class frmLUT : public QDialog {
  Q_OBJECT
 public:
  // Loading the window sets CurrentPictureInfo.LUTAppliedFlag False, so closing it by its
  // close box counts as "No".
  explicit frmLUT(QWidget* parent = nullptr);

  QLabel* Label1;
  QPushButton *CmdApplyLUT, *CmdKeepData;

 public slots:
  void CmdApplyLUT_Click();
  void CmdKeepData_Click();
};

}  // namespace qv
