#include "phases/FrmSpecifyTexture.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>
#include <vector>

#include "app/QtWindowFront.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "crystal/Structure.h"
#include "phases/TextureAxes.h"
#include "platform/Platform.h"
#include "state/MarkerState.h"

namespace qv {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

IndexingStructure MarkerCell() {
  IndexingStructure is;
  ExtractIndexingStructure(MarkerStructures(NMarkers), is);
  return is;
}

void ClearAxes() {
  if (NMarkers < 1) return;
  MarkerRecord& m = Markers(NMarkers);
  m.NTextureAxes = 0;
  m.TextureAxeshkl.Erase();
  m.TextureAxesuvw.Erase();
}

}  // namespace

FrmSpecifyTexture::FrmSpecifyTexture(QWidget* parent) : QDialog(parent) {
  setObjectName("FrmSpecifyTexture");
  setWindowTitle("Specify Texture");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  Label1 = new QLabel(
      "This calculation of texture is only valid if the SAED pattern was recorded from the direction of the axis of "
      "the texture (=you have FULL RINGS and not sections along ellises)",
      this);
  Label1->setObjectName("Label1");
  Label1->setWordWrap(true);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Label2 = new QLabel("Texture axis (= viewing direction)", this);
  Label2->setObjectName("Label2");
  OptRealTextureAxis = new QRadioButton("Specify axis in REAL space", this);
  OptRealTextureAxis->setObjectName("OptRealTextureAxis");
  OptReciprocalTextureAxis = new QRadioButton("Specify axis in RECIPROCAL space", this);
  OptReciprocalTextureAxis->setObjectName("OptReciprocalTextureAxis");
  OptRealTextureAxis->setChecked(true);

  auto* grid = new QGridLayout;
  const char* pqr[3] = {"p", "q", "r"};
  const char* hkl[3] = {"h", "k", "l"};
  grid->addWidget(OptRealTextureAxis, 0, 0, 1, 6);
  grid->addWidget(OptReciprocalTextureAxis, 2, 0, 1, 6);
  for (int i = 0; i < 3; ++i) {
    Lblpqr[i] = new QLabel(pqr[i], this);
    Lblpqr[i]->setObjectName(QString("Lblpqr%1").arg(i));
    Txtpqr[i] = new QLineEdit(this);
    Txtpqr[i]->setObjectName(QString("Txtpqr%1").arg(i));
    Txtpqr[i]->setToolTip("Integer index of direction");
    Lblhkl[i] = new QLabel(hkl[i], this);
    Lblhkl[i]->setObjectName(QString("Lblhkl%1").arg(i));
    Txthkl[i] = new QLineEdit(this);
    Txthkl[i]->setObjectName(QString("Txthkl%1").arg(i));
    Txthkl[i]->setToolTip("Integer index of direction");
    grid->addWidget(Lblpqr[i], 1, 2 * i);
    grid->addWidget(Txtpqr[i], 1, 2 * i + 1);
    grid->addWidget(Lblhkl[i], 3, 2 * i);
    grid->addWidget(Txthkl[i], 3, 2 * i + 1);
  }
  LblEquiCaption = new QLabel("List of equivalent texture axes ", this);
  LblEquiCaption->setObjectName("LblEquiCaption");
  LstEquiTextureAxisReciprocal = new QListWidget(this);
  LstEquiTextureAxisReciprocal->setObjectName("LstEquiTextureAxisReciprocal");
  CmdOKTextureAxis = new QPushButton("OK: Calculate the Textured Marker", this);
  CmdOKTextureAxis->setObjectName("CmdOKTextureAxis");
  CmdCancelTextureAxis = new QPushButton("Cancel", this);
  CmdCancelTextureAxis->setObjectName("CmdCancelTextureAxis");

  auto* left = new QVBoxLayout;
  left->addWidget(Label2);
  left->addLayout(grid);
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(LblEquiCaption);
  right->addWidget(LstEquiTextureAxisReciprocal);
  auto* middle = new QHBoxLayout;
  middle->addLayout(left);
  middle->addLayout(right);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CmdOKTextureAxis);
  buttons->addWidget(CmdCancelTextureAxis);
  auto* main = new QVBoxLayout(this);
  main->addWidget(Label1);
  main->addLayout(middle);
  main->addLayout(buttons);
  Label1->setMinimumWidth(Label1->fontMetrics().averageCharWidth() * 70);

  // Loading.
  for (int i = 0; i < 3; ++i) {
    Txtpqr[i]->setEnabled(true);
    Txthkl[i]->setEnabled(false);
  }
  ClearAxes();
  LstEquiTextureAxisReciprocal->clear();

  connect(OptRealTextureAxis, &QRadioButton::clicked, this, [this] { OptionChanged(true); });
  connect(OptReciprocalTextureAxis, &QRadioButton::clicked, this, [this] { OptionChanged(false); });
  for (int i = 0; i < 3; ++i) {
    connect(Txtpqr[i], &QLineEdit::textChanged, this, [this, i] { IndexChanged(true, i); });
    connect(Txthkl[i], &QLineEdit::textChanged, this, [this, i] { IndexChanged(false, i); });
  }
  connect(CmdOKTextureAxis, &QPushButton::clicked, this, &FrmSpecifyTexture::CmdOKTextureAxis_Click);
  connect(CmdCancelTextureAxis, &QPushButton::clicked, this, &FrmSpecifyTexture::CmdCancelTextureAxis_Click);
}

void FrmSpecifyTexture::OptionChanged(bool real) {
  try {
    ControlEventsEnabled = false;
    for (int i = 0; i < 3; ++i) {
      Txtpqr[i]->setEnabled(real);
      Txthkl[i]->setEnabled(!real);
      Txtpqr[i]->clear();
      Txthkl[i]->clear();
    }
    ControlEventsEnabled = true;
    ClearAxes();
    LstEquiTextureAxisReciprocal->clear();
    (real ? Txtpqr[0] : Txthkl[0])->setFocus();
  } catch (const std::exception& e) {
    ControlEventsEnabled = true;
    ShowError(real ? "OptRealTextureAxis_Click" : "OptReciprocalTextureAxis_Click", ": ", e);
  }
}

void FrmSpecifyTexture::IndexChanged(bool real, int place) {
  if (!ControlEventsEnabled || NMarkers < 1) return;
  try {
    MarkerRecord& m = Markers(NMarkers);
    LblEquiCaption->setText(Q(std::string("List of equivalent texture axes in") + "\n" +
                              (real ? "REAL space" : "RECIPROCAL space")));
    auto& boxes = real ? Txtpqr : Txthkl;
    const std::string text = S(boxes[size_t(place)]->text());
    if (text.empty()) return;
    int16_t value = 0;
    if (!ReadTextureIndex(text, value)) return;
    auto& typed = real ? m.TextureAxispqr : m.TextureAxishkl;
    auto& derived = real ? m.TextureAxishkl : m.TextureAxispqr;
    typed[size_t(place + 1)] = value;
    for (QLineEdit* b : boxes)
      if (!StringIsAWholeNumber(S(b->text()))) return;
    if (typed[1] != 0 || typed[2] != 0 || typed[3] != 0) {
      const IndexingStructure is = MarkerCell();
      if (real) PlaneOfTextureDirection(is, typed[1], typed[2], typed[3], derived[1], derived[2], derived[3]);
      else DirectionOfTexturePlane(is, typed[1], typed[2], typed[3], derived[1], derived[2], derived[3]);
      ControlEventsEnabled = false;
      auto& other = real ? Txthkl : Txtpqr;
      for (int i = 0; i < 3; ++i) other[size_t(i)]->setText(QString::number(derived[size_t(i + 1)]));
      ControlEventsEnabled = true;
    } else {
      MsgBox("All zero is not a good direction. Please correct!");
    }
    // The equivalent axes are found from the plane.
    ListEquvalentTextureAxes();
    FillList(real);
  } catch (const std::exception& e) {
    ControlEventsEnabled = true;
    ShowError(real ? "Txtpqr_Change" : "Txthkl_Change", ": ", e);
  }
}

void FrmSpecifyTexture::FillList(bool real) {
  const MarkerRecord& m = Markers(NMarkers);
  LstEquiTextureAxisReciprocal->clear();
  for (long n = 1; n <= m.NTextureAxes; ++n) {
    const IndexTriple& t = real ? m.TextureAxesuvw(n) : m.TextureAxeshkl(n);
    LstEquiTextureAxisReciprocal->addItem(
        Q(std::to_string(n) + " : " + std::to_string(t.a) + " " + std::to_string(t.b) + " " + std::to_string(t.c)));
  }
}

void FrmSpecifyTexture::CmdOKTextureAxis_Click() {
  try {
    MarkerRecord& m = Markers(NMarkers);
    // The boxes typed into (the planes' in reciprocal space) and the direction taken from
    // them each hold a whole number, every one checked before anything is taken: a plane box
    // left at "1.5" is no axis, though the direction still shows the one typed before.
    std::vector<QLineEdit*> boxes(Txtpqr.begin(), Txtpqr.end());
    if (OptReciprocalTextureAxis->isChecked()) boxes.insert(boxes.end(), Txthkl.begin(), Txthkl.end());
    for (QLineEdit* b : boxes)
      if (!StringIsAWholeNumber(S(b->text()))) {
        MsgBox("First you must specify the texture-axis validly and completely");
        return;
      }
    // An axis of zeros is refused before anything is taken, in either space: a plane set to
    // (0 0 0) leaves the direction of the last plane that was not zero in its boxes.
    const auto zero = [](const std::array<int16_t, 4>& a) { return a[1] == 0 && a[2] == 0 && a[3] == 0; };
    if (zero(m.TextureAxispqr) || zero(m.TextureAxishkl)) {
      MsgBox("Invalid data: All directional indices are zero\r\nPlease correct!");
      return;
    }
    for (size_t i = 1; i <= 3; ++i) {
      m.AcceptedAxispqr[i] = m.TextureAxispqr[i];
      m.AcceptedAxishkl[i] = m.TextureAxishkl[i];
    }
    if (m.NTextureAxes < 1) ListEquvalentTextureAxes();
    m.TexturedFlag = true;
    accepted_ = true;
    done(QDialog::Accepted);
  } catch (const std::exception& e) {
    ShowError("CmdOKTextureAxis_Click", ": ", e);
  }
}

void FrmSpecifyTexture::CmdCancelTextureAxis_Click() {
  UserAbort = true;
  if (NMarkers >= 1) Markers(NMarkers).TexturedFlag = false;
  accepted_ = true;  // already answered
  done(QDialog::Rejected);
}

void FrmSpecifyTexture::reject() {
  if (!accepted_) {
    UserAbort = true;
    if (NMarkers >= 1) Markers(NMarkers).TexturedFlag = false;
  }
  QDialog::reject();
}

void ShowSpecifyTexture() {
  FrmSpecifyTexture dialog;
  KeepOverTheFrame(&dialog);
  dialog.exec();
}

}  // namespace qv
