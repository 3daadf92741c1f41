#include "imagefiles/frmRawReader.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/QtWindowFront.h"
#include "common/CommonState.h"
#include "common/NumberText.h"
#include "imagefiles/RawReader.h"
#include "state/ImageFilesState.h"

namespace qv {

namespace {
QRadioButton* Option(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QRadioButton(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  return b;
}
}  // namespace

frmRawReader::frmRawReader(QWidget* parent) : QDialog(parent) {
  setObjectName("frmRawReader");
  setWindowTitle("Reading Integer data RAW format");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* grid = new QGridLayout;
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(new QLabel(kRawReaderBoxLabels[i], this), i, 0);
    text1_[i] = new QLineEdit("0", this);
    text1_[i]->setObjectName(QString("Text1(%1)").arg(i));
    grid->addWidget(text1_[i], i, 1);
  }

  auto* depth = new QGroupBox("Data Depth", this);
  depth->setObjectName("FrameDepth");
  auto* depthLayout = new QVBoxLayout(depth);
  Opt8bit = Option(depth, "Opt8bit", " 8 bits / pixel");
  Opt16bit = Option(depth, "Opt16bit", "16 bits / pixel");
  Opt32bit = Option(depth, "Opt32bit", "32 bits / pixel");
  for (auto* b : {Opt8bit, Opt16bit, Opt32bit}) depthLayout->addWidget(b);

  auto* format = new QGroupBox("Data Format", this);
  format->setObjectName("FrameFormat");
  auto* formatLayout = new QVBoxLayout(format);
  OptIBM = Option(format, "OptIBM", "IBM");
  OptMac = Option(format, "OptMac", "Mac");
  formatLayout->addWidget(OptIBM);
  formatLayout->addWidget(OptMac);

  CmdReadRaw = new QPushButton("Read File", this);
  CmdReadRaw->setObjectName("CmdReadRaw");
  CmdReadRaw->setAutoDefault(false);

  FrmWarn = new QFrame(this);
  FrmWarn->setObjectName("FrmWarn");
  FrmWarn->setFrameShape(QFrame::Box);
  auto* warnLayout = new QVBoxLayout(FrmWarn);
  Label1 = new QLabel(FrmWarn);
  Label1->setObjectName("Label1");
  Label1->setWordWrap(true);
  QFont f = Label1->font();
  f.setPointSize(12);
  Label1->setFont(f);
  warnLayout->addWidget(Label1);
  FrmWarn->hide();

  auto* main = new QVBoxLayout(this);
  main->addLayout(grid);
  auto* options = new QHBoxLayout;
  options->addWidget(depth);
  options->addWidget(format);
  main->addLayout(options);
  main->addWidget(CmdReadRaw);
  main->addWidget(FrmWarn);

  // Defaults, once per run: 16 bits per pixel, "Mac" order.
  SelectRawDepth(2);
  SelectRawByteOrder(false);
  Opt16bit->setChecked(true);
  OptMac->setChecked(true);

  for (int i = 0; i < 3; ++i)
    connect(text1_[i], &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
  connect(Opt8bit, &QRadioButton::clicked, this, [] { SelectRawDepth(1); });
  connect(Opt16bit, &QRadioButton::clicked, this, [] { SelectRawDepth(2); });
  connect(Opt32bit, &QRadioButton::clicked, this, [] { SelectRawDepth(4); });
  connect(OptIBM, &QRadioButton::clicked, this, [] { SelectRawByteOrder(true); });
  connect(OptMac, &QRadioButton::clicked, this, [] { SelectRawByteOrder(false); });
  connect(CmdReadRaw, &QPushButton::clicked, this, &frmRawReader::CmdReadRaw_Click);

  move(0, 0);
  setFixedSize(sizeHint());
}

frmRawReader* frmRawReader::Instance() {
  static frmRawReader* instance = new frmRawReader;
  return instance;
}

void frmRawReader::Text1_Change(int index) {
  FrmWarn->hide();
  const std::string warning = RawReaderBoxChanged(index, text1_[index]->text().toStdString());
  if (warning.empty()) return;
  Label1->setText(QString::fromStdString(warning));
  FrmWarn->show();
}

void frmRawReader::CmdReadRaw_Click() {
  pictureRead_ = false;
  const bool closed = RawReaderReadFile([this] {
    setEnabled(false);
    hide();
  });
  pictureRead_ = closed && !ErrorOccurred;
}

// The boxes and options show the settings in force (an opening road may have preset them,
// a new project has none of the last picture's size).
void frmRawReader::ShowSettings() {
  const QSignalBlocker b8(Opt8bit), b16(Opt16bit), b32(Opt32bit), bIBM(OptIBM), bMac(OptMac);
  const double sides[2] = {RawDialog.Width, RawDialog.Height};
  for (int i = 0; i < 2; ++i) {
    const QString shown = QString::fromStdString(NumText(sides[i]));
    if (text1_[i]->text() != shown) {
      const QSignalBlocker quiet(text1_[i]);
      text1_[i]->setText(shown);
    }
  }
  (DataDepthByte == 1 ? Opt8bit : DataDepthByte == 4 ? Opt32bit : Opt16bit)->setChecked(true);
  (IBMByteOrderFlag ? OptIBM : OptMac)->setChecked(true);
  if (text1_[2]->text().toStdString() != std::to_string(RawHeaderBytes))
    text1_[2]->setText(QString::number(RawHeaderBytes));
}

bool frmRawReader::ShowModal() {
  pictureRead_ = false;
  setEnabled(true);
  KeepOverTheFrame(this);
  ShowSettings();
  exec();
  return pictureRead_;
}

}  // namespace qv
