// The floating-point raw dialog "Reading Real *4 or Real *8 data in Raw format": width,
// height and precision of a headerless file of 4- or 8-byte values.
#pragma once
#include <QDialog>
#include <string>

class QLineEdit;
class QRadioButton;
class QPushButton;

namespace qv {

class frmRealRawReader : public QDialog {
  Q_OBJECT
 public:
  explicit frmRealRawReader(QWidget* parent = nullptr);

  // The one instance, created at its first use and afterwards only hidden.
  static frmRealRawReader* Instance();

  // Shows the dialog modally as it was preset; true when a picture was read.
  bool ShowModal();
  // The preset: caption and boxes from the settings (written with ControlEventsEnabled off).
  void Fill(const std::string& caption);

  QLineEdit *TxtHeader, *TxtWidth, *TxtHeight;
  QRadioButton *Opt4Byte, *Opt8byte;
  QPushButton* CmdReadRealRaw;

 public slots:
  void CmdReadRealRaw_Click();

 private:
  void ShowValues();
  bool pictureRead_ = false;
};

}  // namespace qv
