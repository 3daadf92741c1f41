// The texture-axis dialog ("Specify Texture") of a textured marker: the axis typed as a
// direction [p q r] or a plane (h k l), the other form derived with the metric of the
// marker's structure, the equivalent axes listed. It works on marker NMarkers.
#pragma once
#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qv {

class FrmSpecifyTexture : public QDialog {
  Q_OBJECT
 public:
  explicit FrmSpecifyTexture(QWidget* parent = nullptr);

  QLabel *Label1, *Label2, *LblEquiCaption;
  QRadioButton *OptRealTextureAxis, *OptReciprocalTextureAxis;
  std::array<QLineEdit*, 3> Txtpqr{}, Txthkl{};
  std::array<QLabel*, 3> Lblpqr{}, Lblhkl{};
  QListWidget* LstEquiTextureAxisReciprocal;
  QPushButton *CmdOKTextureAxis, *CmdCancelTextureAxis;

  void CmdOKTextureAxis_Click();
  void CmdCancelTextureAxis_Click();

 protected:
  // The close box counts as Cancel.
  void reject() override;

 private:
  void OptionChanged(bool real);
  void IndexChanged(bool real, int place);
  void FillList(bool real);
  bool accepted_ = false;
};

// Shows the dialog modally for the marker being added (the marker calculation's hook).
void ShowSpecifyTexture();

}  // namespace qv
