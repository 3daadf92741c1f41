#include "sample/frmRelativeOrientation.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "app/QtLayout.h"
#include "common/NumberText.h"
#include "sample/ComplexStructure.h"
#include "state/SampleState.h"

namespace qv {

namespace {

const char* const kFrameCaptions[4] = {"0-2: Direct", "3-5: Direct", "6-8: Reciprocal", "9-11: Reciprocal"};

QLineEdit* Box(QWidget* parent, const char* name, int index, double left, double top) {
  auto* b = new QLineEdit(parent);
  b->setObjectName(QString("%1_%2").arg(name).arg(index));
  PlaceTwips(b, left, top, 600, 285);
  return b;
}

QLabel* Caption(QWidget* parent, const char* name, const char* text, double left, double top, double width) {
  auto* l = new QLabel(text, parent);
  if (name) l->setObjectName(name);
  PlaceTwips(l, left, top, width, 255);
  return l;
}

}  // namespace

frmRelativeOrientation::frmRelativeOrientation() {
  setObjectName("frmRelativeOrientation");
  setWindowTitle("Relative Orientation");
  constexpr double kFrameW = 5400, kFrameH = 1800;
  for (int f = 0; f < 4; ++f) {
    const double left = 120 + (f % 2) * (kFrameW + 120), top = 120 + (f / 2) * (kFrameH + 120);
    Frame[f] = new QGroupBox(kFrameCaptions[f], this);
    Frame[f]->setObjectName(QString("Frame_%1").arg(f));
    PlaceTwips(Frame[f], left, top, kFrameW, kFrameH);
    Caption(Frame[f], nullptr, "Native", 1500, 260, 1800);
    Caption(Frame[f], nullptr, "Descartian", 3500, 260, 1800);
    const char* rows[3] = {"v11,v12,v13", "v21,v22,v23", "v31,v32,v33"};
    QLabel** lbl[3] = {Lblv1, Lblv2, Lblv3};
    QLineEdit** nat[3] = {Txtv1Native, Txtv2Native, Txtv3Native};
    QLineEdit** des[3] = {Txtv1Descart, Txtv2Descart, Txtv3Descart};
    const char* natNames[3] = {"Txtv1Native", "Txtv2Native", "Txtv3Native"};
    const char* desNames[3] = {"Txtv1Descart", "Txtv2Descart", "Txtv3Descart"};
    for (int r = 0; r < 3; ++r) {
      const double y = 600 + 380 * r;
      lbl[r][f] = Caption(Frame[f], nullptr, rows[r], 120, y + 15, 1300);
      lbl[r][f]->setObjectName(QString("Lblv%1_%2").arg(r + 1).arg(f));
      for (int k = 0; k < 3; ++k) {
        nat[r][3 * f + k] = Box(Frame[f], natNames[r], 3 * f + k, 1500 + 620 * k, y);
        des[r][3 * f + k] = Box(Frame[f], desNames[r], 3 * f + k, 3500 + 620 * k, y);
        nat[r][3 * f + k]->setEnabled(r < 2);
        des[r][3 * f + k]->setEnabled(r < 2);
      }
    }
  }
  resize(Twips(2 * kFrameW + 360), Twips(2 * kFrameH + 360));
}

void frmRelativeOrientation::ShowFrames(int first) {
  if (SelectedLayer < 1 || SelectedLayer > NLayers) return;
  QLineEdit** nat[3] = {Txtv1Native, Txtv2Native, Txtv3Native};
  QLineEdit** des[3] = {Txtv1Descart, Txtv2Descart, Txtv3Descart};
  for (int f = first; f < first + 2; ++f) {
    // Frames 0 and 2 take a Native input, frames 1 and 3 a Descartian one.
    const bool nativeInput = f % 2 == 0;
    for (int row = 0; row < 3; ++row) {
      const RelativeOrientationRow r = RelativeOrientationOf(Layers(SelectedLayer), f, row);
      for (int k = 0; k < 3; ++k) {
        const QString in = Q(FormatNumber(r.input(k + 1), "###0"));
        const QString out = Q(FormatNumber(r.output(k + 1), "###0"));
        (nativeInput ? nat : des)[row][3 * f + k]->setText(in);
        (nativeInput ? des : nat)[row][3 * f + k]->setText(out);
      }
    }
  }
}

void frmRelativeOrientation::ShowRealVectors() { ShowFrames(0); }
void frmRelativeOrientation::ShowReciprocalVectors() { ShowFrames(2); }

void frmRelativeOrientation::ShowRelativeOrientation() {
  ShowRealVectors();
  ShowReciprocalVectors();
}

}  // namespace qv
