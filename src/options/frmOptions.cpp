#include "options/frmOptions.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <exception>
#include <string>

#include "app/QtLayout.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/RuntimeError.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmSampleInfo.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

// Layout of the file-locations page, in twips.
constexpr double kPageLeft = 210, kPageTop = 480, kPageWidth = 10080;
constexpr double kRowTop = 240, kRowStep = 420, kBoxHeight = 315;
constexpr double kLabelLeft = 120, kLabelWidth = 2100;
constexpr double kDriveLeft = 2280, kDriveWidth = 2520;
constexpr double kPathLeft = 4920, kPathWidth = 4440;
constexpr double kChooseLeft = 9480, kChooseWidth = 420;
constexpr double kButtonHeight = 375;
// The check box below the ten rows, the buttons below it; the page ends below them.
constexpr double kCheckTop = kRowTop + kLocationRowCount * kRowStep;
constexpr double kButtonTop = kCheckTop + 480;
constexpr double kPageHeight = kButtonTop + kButtonHeight + 120;

void ShowFailure(const char* handler, const std::exception& e) {
  MsgBox(std::string("Error in ") + handler + ": " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e),
         MsgButtons::OK, MsgIcon::Exclamation);
}

}  // namespace

frmOptions::frmOptions() {
  setObjectName("frmOptions");
  setWindowTitle("Options");
  setFocusPolicy(Qt::StrongFocus);

  tbsOptions = new QTabBar(this);
  tbsOptions->setObjectName("tbsOptions");
  const int fileTab = tbsOptions->addTab("File Locations");
  tbsOptions->setTabData(fileTab, "GroupFileLoc");
  tbsOptions->setTabToolTip(fileTab, "Set Options for File Locations");
  PlaceTwips(tbsOptions, 120, 120, kPageWidth + 180, kPageTop - 120);

  auto* page = new QFrame(this);
  page->setObjectName("PicOptions_0");
  page->setFrameShape(QFrame::NoFrame);
  PlaceTwips(page, kPageLeft, kPageTop, kPageWidth, kPageHeight);
  PicOptions[0] = page;

  for (int16_t i = 0; i < kLocationRowCount; ++i) {
    const double top = kRowTop + i * kRowStep;
    auto* label = new QLabel(QString::fromStdString(LocationRowLabel(i)), page);
    label->setObjectName(QString("LblLocation_%1").arg(i));
    PlaceTwips(label, kLabelLeft, top, kLabelWidth, kBoxHeight);
    LblLocation[static_cast<size_t>(i)] = label;

    auto* drive = new QLineEdit(page);
    drive->setObjectName(QString("TxtDrive_%1").arg(i));
    drive->setToolTip("Base folder of the location");
    PlaceTwips(drive, kDriveLeft, top, kDriveWidth, kBoxHeight);
    drive->installEventFilter(this);
    connect(drive, &QLineEdit::textEdited, this, [this, i] { RowEdited(i); });
    TxtDrive[static_cast<size_t>(i)] = drive;

    auto* path = new QLineEdit(page);
    path->setObjectName(QString("TxtPath_%1").arg(i));
    path->setToolTip("Folder of the location");
    PlaceTwips(path, kPathLeft, top, kPathWidth, kBoxHeight);
    path->installEventFilter(this);
    connect(path, &QLineEdit::textEdited, this, [this, i] { RowEdited(i); });
    TxtPath[static_cast<size_t>(i)] = path;

    auto* choose = new QPushButton("...", page);
    choose->setObjectName(QString("CmdChooseFolder_%1").arg(i));
    choose->setToolTip("Choose the folder");
    PlaceTwips(choose, kChooseLeft, top, kChooseWidth, kBoxHeight);
    connect(choose, &QPushButton::clicked, this, [this, i] { ChooseFolderClicked(i); });
    CmdChooseFolder[static_cast<size_t>(i)] = choose;
  }

  CheckIdenticalPath =
      new QCheckBox("Set identical Path for SAED, Distribution, Rtf, Tmp, Bmp_out and Project files", page);
  CheckIdenticalPath->setObjectName("CheckIdenticalPath");
  PlaceTwips(CheckIdenticalPath, kLabelLeft, kCheckTop, 9000, kBoxHeight);

  auto button = [&](const char* name, const char* caption, double left, double width) {
    auto* b = new QPushButton(caption, page);
    b->setObjectName(name);
    PlaceTwips(b, left, kButtonTop, width, kButtonHeight);
    return b;
  };
  cmdOKFileLoc = button("cmdOKFileLoc", "OK : Save new defaults", kLabelLeft, 2520);
  cmdApply = button("cmdApply", "Apply", 2760, 1440);
  CmdCreateDirectory = button("CmdCreateDirectory", "Create New Directory", 4320, 2520);
  cmdCancel = button("cmdCancel", "Cancel", 6960, 1440);
  connect(cmdOKFileLoc, &QPushButton::clicked, this, [this] { cmdOKFileLoc_Click(); });
  connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(CmdCreateDirectory, &QPushButton::clicked, this, [this] { CmdCreateDirectory_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  // The window holds its tab strip and twice the height of a button more.
  const int width = tbsOptions->x() + Twips(kPageLeft + kPageWidth) + 15;
  const int height = page->y() + page->height() + 2 * cmdOKFileLoc->height() + 15;
  SetFixedBorder(width, height);
  SetControlBox(false);
}

frmOptions::~frmOptions() {
  // A window destroyed without closing (the program's end) leaves no hook behind.
  if (loadedOnce_ && !IsUnloaded()) {
    OptionsFormActive = false;
    ShowLocationTextBoxesHook = nullptr;
  }
}

void frmOptions::Loaded() {
  try {
    ControlEventsEnabled = true;
    OptionsFormActive = true;
    ActiveIndex = -1;
    loadedOnce_ = true;
    ShowLocationTextBoxesHook = [this] { ShowLocationTextBoxes(); };
    FillPage(LocationPageFromSettings());
    CheckIdenticalPath->setChecked(true);
    ShowLocationTextBoxes();
    tbsOptions->setCurrentIndex(0);
    PicOptions[0]->show();
    PicOptions[0]->setEnabled(true);
    ControlEventsEnabled = true;
  } catch (const std::exception& e) {
    ShowFailure("Form_Load (frmOption)", e);
  }
}

void frmOptions::ShowLocationTextBoxes() {
  for (size_t i = 0; i < TxtDrive.size(); ++i) {
    for (QLineEdit* box : {TxtDrive[i], TxtPath[i]}) {
      box->show();
      box->setEnabled(true);
    }
  }
}

LocationPage frmOptions::ReadPage() const {
  LocationPage page;
  for (size_t i = 0; i < page.size(); ++i)
    page[i] = {S(TxtDrive[i]->text()), S(TxtPath[i]->text()), rowEdited_[i]};
  return page;
}

void frmOptions::FillPage(const LocationPage& page) {
  for (size_t i = 0; i < page.size(); ++i) {
    if (TxtDrive[i]->text() != Q(page[i].Drive)) TxtDrive[i]->setText(Q(page[i].Drive));
    if (TxtPath[i]->text() != Q(page[i].Folder)) TxtPath[i]->setText(Q(page[i].Folder));
    rowEdited_[i] = page[i].Edited;
  }
}

void frmOptions::keyPressEvent(QKeyEvent* event) {
  // Esc presses the window's cancel button.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    cmdCancel->click();
    return;
  }
  QtChildWindow::keyPressEvent(event);
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    for (int16_t i = 0; i < kLocationRowCount; ++i) {
      const auto k = static_cast<size_t>(i);
      if (watched == TxtDrive[k] || watched == TxtPath[k]) {
        RowClicked(i);
        break;
      }
    }
  }
  return QtChildWindow::eventFilter(watched, event);
}

void frmOptions::RowClicked(int16_t row) {
  if (ActiveIndex != row) OpenLocationRow(row);
}

void frmOptions::RowEdited(int16_t row) {
  RowClicked(row);
  // Typing counts only in a row that could be opened; its text is kept until applied.
  if (ActiveIndex == row) rowEdited_[static_cast<size_t>(row)] = true;
}

void frmOptions::ChooseFolderClicked(int16_t row) {
  LocationPage page = ReadPage();
  if (ChooseLocationFolder(page, row)) FillPage(page);
}

void frmOptions::cmdApply_Click() {
  LocationPage page = ReadPage();
  ApplyLocationsCommand(page, CheckIdenticalPath->isChecked());
  FillPage(page);
  ShowLocationTextBoxes();
}

void frmOptions::cmdOKFileLoc_Click() {
  LocationPage page = ReadPage();
  const bool close = SaveLocationsCommand(page, CheckIdenticalPath->isChecked());
  FillPage(page);
  if (!close) return;
  ShowLocationTextBoxes();
  Unload();
}

void frmOptions::CmdCreateDirectory_Click() {
  LocationPage page = ReadPage();
  if (CreateLocationDirectoryCommand(page)) FillPage(page);
}

void frmOptions::cmdCancel_Click() {
  if (CancelLocationsCommand()) Unload();
}

bool frmOptions::QueryUnload() {
  // A window that was never opened has nothing to check.
  if (!loadedOnce_) return true;
  return OptionsWindowMayClose();
}

void frmOptions::Unloaded() {
  OptionsFormActive = false;
  if (!loadedOnce_) return;
  ShowLocationTextBoxesHook = nullptr;
  try {
    // The windows that opened this one work again; the one worked in comes to the front.
    if (ChartInUseFlag && fChart) fChart->EnableChart();
    const bool picture = CurrentPictureInfo.BmpVersionReadyFlag;
    if (picture) {
      if (fSAED) fSAED->EnableSAED();
      if (fSampleInfo) fSampleInfo->EnableInfo();
    }
    if (ChartActive) {
      if (ChartInUseFlag && fChart) fChart->BringToFront();
    } else if (picture && fSAED) {
      fSAED->BringToFront();
    }
  } catch (const std::exception& e) {
    ShowFailure("Form_Unload (frmOptions)", e);
  }
}

}  // namespace qv
