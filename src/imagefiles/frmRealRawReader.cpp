#include "imagefiles/frmRealRawReader.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/QtWindowFront.h"
#include "common/CommonState.h"
#include "imagefiles/RealRawDialog.h"
#include "state/ImageFilesState.h"

namespace qv {

namespace {
QLineEdit* Box(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}
}  // namespace

frmRealRawReader::frmRealRawReader(QWidget* parent) : QDialog(parent) {
  setObjectName("frmRealRawReader");
  setWindowTitle("Reading Real *4 or Real *8 data in Raw format");

  TxtHeader = Box(this, "TxtHeader");
  TxtWidth = Box(this, "TxtWidth");
  TxtHeight = Box(this, "TxtHeight");
  auto* form = new QFormLayout;
  form->addRow("Header size [pixels]:", TxtHeader);
  form->addRow("Width [pixels]:", TxtWidth);
  form->addRow("Height [pixels]:", TxtHeight);

  auto* depth = new QGroupBox("Data depth:", this);
  depth->setObjectName("FrameDepth");
  auto* depthLayout = new QVBoxLayout(depth);
  Opt4Byte = new QRadioButton("4-bytes", depth);
  Opt4Byte->setObjectName("Opt4Byte");
  Opt8byte = new QRadioButton("8-bytes", depth);
  Opt8byte->setObjectName("Opt8byte");
  depthLayout->addWidget(Opt4Byte);
  depthLayout->addWidget(Opt8byte);

  CmdReadRealRaw = new QPushButton("Read File", this);
  CmdReadRealRaw->setObjectName("CmdReadRealRaw");
  CmdReadRealRaw->setAutoDefault(false);

  auto* main = new QVBoxLayout(this);
  main->addLayout(form);
  main->addWidget(depth);
  main->addWidget(CmdReadRealRaw);

  connect(TxtHeader, &QLineEdit::textChanged, this,
          [](const QString& t) { RealRawBoxChanged(RealRawBox::Header, t.toStdString()); });
  connect(TxtWidth, &QLineEdit::textChanged, this,
          [](const QString& t) { RealRawBoxChanged(RealRawBox::Width, t.toStdString()); });
  connect(TxtHeight, &QLineEdit::textChanged, this,
          [](const QString& t) { RealRawBoxChanged(RealRawBox::Height, t.toStdString()); });
  connect(Opt4Byte, &QRadioButton::toggled, this, [](bool on) {
    if (on) SelectRealRawBytes(4);
  });
  connect(Opt8byte, &QRadioButton::toggled, this, [](bool on) {
    if (on) SelectRealRawBytes(8);
  });
  connect(CmdReadRealRaw, &QPushButton::clicked, this, &frmRealRawReader::CmdReadRealRaw_Click);
}

frmRealRawReader* frmRealRawReader::Instance() {
  static frmRealRawReader* instance = new frmRealRawReader;
  return instance;
}

void frmRealRawReader::CmdReadRealRaw_Click() {
  pictureRead_ = false;
  bool hidden = false;
  const bool read = RealRawReadFile([this, &hidden] {
    hide();
    hidden = true;
  });
  pictureRead_ = read && hidden && !ErrorOccurred && !UserAbort;
}

void frmRealRawReader::Fill(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
  ShowValues();
}

// The boxes and options show the values in force: the window is made once, and a new project
// has none of the last picture's size.
void frmRealRawReader::ShowValues() {
  TxtHeader->setText(QString::number(RealRawHeader));
  TxtWidth->setText(QString::number(RealRawWidth));
  TxtHeight->setText(QString::number(RealRawHeight));
  // Neither option for an unknown precision.
  for (auto* b : {Opt4Byte, Opt8byte}) b->setAutoExclusive(false);
  Opt4Byte->setChecked(RealRawBytes == 4);
  Opt8byte->setChecked(RealRawBytes == 8);
  for (auto* b : {Opt4Byte, Opt8byte}) b->setAutoExclusive(true);
}

bool frmRealRawReader::ShowModal() {
  pictureRead_ = false;
  ShowValues();
  setEnabled(true);
  KeepOverTheFrame(this);
  exec();
  return pictureRead_;
}

}  // namespace qv
