// The relative-orientation window: for the layer selected in the sample window, the
// crystal axes and planes in the Descartian frame and the Descartian axes in the
// layer's indices, each as a small whole-number triplet. A display only.
#pragma once
#include "app/QtChildWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace qv {

class frmRelativeOrientation final : public QtChildWindow {
  Q_OBJECT
 public:
  frmRelativeOrientation();

  // Both halves for Layers(SelectedLayer); nothing when no layer is selected.
  void ShowRelativeOrientation();
  void ShowRealVectors();
  void ShowReciprocalVectors();

  QGroupBox* Frame[4];
  QLabel* Lblv1[4];
  QLabel* Lblv2[4];
  QLabel* Lblv3[4];
  // Index 3f + k: frame f, component k.
  QLineEdit* Txtv1Native[12];
  QLineEdit* Txtv2Native[12];
  QLineEdit* Txtv3Native[12];
  QLineEdit* Txtv1Descart[12];
  QLineEdit* Txtv2Descart[12];
  QLineEdit* Txtv3Descart[12];

 private:
  void ShowFrames(int first);
};

}  // namespace qv
