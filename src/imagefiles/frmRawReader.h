// The integer raw dialog "Reading Integer data RAW format": width, height and header
// length, depth and byte order; "Read File" reads the picture.
#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;
class QPushButton;
class QFrame;

namespace qv {

class frmRawReader : public QDialog {
  Q_OBJECT
 public:
  explicit frmRawReader(QWidget* parent = nullptr);

  // The one instance, created at its first use and afterwards only hidden.
  static frmRawReader* Instance();

  // Shows the dialog modally with the options of the settings in force; true when a
  // picture was read.
  bool ShowModal();

  QLineEdit* Text1(int index) const { return text1_[index]; }
  QRadioButton *Opt8bit, *Opt16bit, *Opt32bit, *OptIBM, *OptMac;
  QPushButton* CmdReadRaw;
  QFrame* FrmWarn;
  QLabel* Label1;

 public slots:
  void Text1_Change(int index);
  void CmdReadRaw_Click();

 private:
  void ShowSettings();
  QLineEdit* text1_[3];
  bool pictureRead_ = false;
};

}  // namespace qv
