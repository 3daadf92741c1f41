#include "refdb/frmSelectXRD.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "app/QtWindowFront.h"
#include "app/Startup.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include "pattern/FrmSAED.h"
#include "platform/Platform.h"
#include "refdb/ElementSearch.h"
#include "refdb/IndexFiles.h"
#include "refdb/ListReductions.h"
#include "refdb/RefdbWindows.h"
#include "refdb/ReferenceCards.h"
#include "refdb/frmIndexFilesManagement.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"
#include "state/RefdbState.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

QLabel* Caption(QWidget* parent, const char* name, const char* text, double left, double top, double width,
                double height = 255) {
  auto* l = Make<QLabel>(parent, name, left, top, width, height);
  l->setText(text);
  return l;
}

QLabel* Field(QWidget* parent, const char* name, double left, double top, double width) {
  auto* l = Make<QLabel>(parent, name, left, top, width, 255);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  return l;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, double left, double top, double width) {
  auto* b = Make<QPushButton>(parent, name, left, top, width, 420);
  b->setText(text);
  return b;
}

constexpr const char* kStrongLinesTip =
    "Perform steps in that order: 1. Define BKG  2. Calculate Net  3. Find Peaks in Net  4. Use this window to find "
    "phases with the three strong line";

}  // namespace

frmSelectXRD::frmSelectXRD() {
  setObjectName("frmSelectXRD");
  setWindowTitle("XRD: Quorvane");
  SetControlBox(false);

  Caption(this, "LblSelectElements",
          "Please select an element or multiple elements simultaneously by clicking with the Mouse while holding "
          "down the <CTRL> key",
          120, 120, 2400, 1000)
      ->setWordWrap(true);
  LstEle = Make<QListWidget>(this, "LstEle", 120, 1200, 2400, 3480);
  LstEle->setSelectionMode(QAbstractItemView::ExtendedSelection);

  Caption(this, "LblSelectPhases", "Select phases that contain", 2760, 120, 4000);
  OptAll = Make<QRadioButton>(this, "OptAll", 2760, 420, 5400, 300);
  OptAll->setText("ALL of the selected elements and nothing else");
  OptAllPlus = Make<QRadioButton>(this, "OptAllPlus", 2760, 720, 5400, 300);
  OptAllPlus->setText("ALL of the selected elements PLUS anything else");
  OptAny = Make<QRadioButton>(this, "OptAny", 2760, 1020, 5400, 300);
  OptAny->setText("ANY of the selected elements and nothing else");
  OptCardNumber = Make<QRadioButton>(this, "OptCardNumber", 2760, 1360, 4500, 300);
  OptCardNumber->setText("Select a single phase with JCPDS Card Number:");
  for (int i = 0; i < 6; ++i) {
    QLineEdit* box = Make<QLineEdit>(this, "TxtJCPDS", 7320 + i * 390 + (i >= 2 ? 150 : 0), 1345, 360, 330);
    box->setProperty("Index", i);
    box->setAlignment(Qt::AlignCenter);
    TxtJCPDS[size_t(i)] = box;
  }
  CmdSearchPdf = Button(this, "CmdSearchPdf", "Search in Pdf database", 2760, 1800, 3000);
  CmdCancelPdf = Button(this, "CmdCancelPdf", "Cancel", 5880, 1800, 1400);
  LblResult = Caption(this, "LblResult",
                      "Result of Search.   Select a phase by clicking with the Mouse . [The selected phase will be "
                      "used as Marker.]",
                      2760, 2340, 7200, 480);
  LblResult->setWordWrap(true);
  LstPhases = Make<QListWidget>(this, "LstPhases", 2760, 2880, 7200, 1800);
  LstPhases->setSelectionMode(QAbstractItemView::SingleSelection);

  CmdShowDetailsOfSelected =
      Button(this, "CmdShowDetailsOfSelected", "Show details of the phase selected  in Result List", 120, 4800, 4200);
  LblCompoundName = Field(this, "LblCompoundName", 120, 5340, 9840);
  LblCompoundName->setText("Phase Name");
  LblChemicalFormula = Field(this, "LblChemicalFormula", 120, 5640, 9840);
  LblChemicalFormula->setText("Chemical Formula");
  const char* cellCaptions[6] = {"a =", "b =", "c =", "alpha =", "beta =", "gamma ="};
  const char* cellNames[6] = {"LblCellA", "LblCellB", "LblCellC", "LblCellAlpha", "LblCellBeta", "LblCellGamma"};
  for (int i = 0; i < 6; ++i) {
    const double left = 120 + (i % 3) * 2280, top = 6000 + (i / 3) * 300;
    Caption(this, cellNames[i], cellCaptions[i], left, top, 780);
    LblXRDCellP[size_t(i)] = Field(this, "LblXRDCellP", left + 800, top, 1380);
    LblXRDCellP[size_t(i)]->setProperty("Index", i);
  }
  Caption(this, "LblSGCaption", "SG =", 7000, 6000, 600);
  LblSG = Field(this, "LblSG", 7620, 6000, 2340);
  Caption(this, "LblPearsonCaption", "Pearson's symbol =", 7000, 6300, 1500);
  LblPearson = Field(this, "LblPearson", 8520, 6300, 1440);
  Caption(this, "LblQualityCaption", "Quality:", 120, 6660, 700);
  LblQuality = Field(this, "LblQuality", 840, 6660, 400);
  Caption(this, "LblDMaxCaption", "d_Max (meaured.) :", 1380, 6660, 1500);
  LblMeasuredd_Max = Field(this, "LblMeasuredd_Max", 2900, 6660, 900);
  Caption(this, "LblDensityMeasCaption", "Measured density :", 3960, 6660, 1500);
  LblDensityMeas = Field(this, "LblDensityMeas", 5480, 6660, 900);
  Caption(this, "LblDensityCalcCaption", "Calculated density :", 6540, 6660, 1600);
  LblDensityCalc = Field(this, "LblDensityCalc", 8160, 6660, 900);
  Caption(this, "LblOtherCaption", "Other structure info", 120, 6960, 1700);
  LblOtherStructInf = Field(this, "LblOtherStructInf", 1840, 6960, 8120);

  CmdReduceToGivenD = Button(this, "CmdReduceToGivenD",
                             "Reduce list to those elements, which contain a d-value between", 120, 7380, 6000);
  TxtLow_d = Make<QLineEdit>(this, "TxtLow_d", 6240, 7420, 700, 330);
  TxtLow_d->setText("5");
  Caption(this, "LblAnd", "and", 7020, 7460, 400);
  TxtHigh_d = Make<QLineEdit>(this, "TxtHigh_d", 7480, 7420, 700, 330);
  TxtHigh_d->setText("11.2");
  Caption(this, "LblAngstroms", "Angstroms", 8260, 7460, 1200);
  CmdDoNOTShowDeleted = Button(this, "CmdDoNOTShowDeleted", "Do NOT show Deleted or Rejected patterns", 120, 7920, 4400);

  auto* strongCaption = Caption(this, "LblStrongestCaption", "The three strongest lines (measured):", 120, 8460, 3200);
  strongCaption->setToolTip(kStrongLinesTip);
  for (int i = 0; i < 3; ++i) {
    LblStrongestLines[size_t(i)] = Field(this, "LblStrongestLines", 3400 + i * 1100, 8460, 1000);
    LblStrongestInt[size_t(i)] = Field(this, "LblStrongestInt", 3400 + i * 1100, 8760, 1000);
    for (QLabel* l : {LblStrongestLines[size_t(i)], LblStrongestInt[size_t(i)]}) {
      l->setProperty("Index", i);
      l->setToolTip(kStrongLinesTip);
    }
  }
  CmdReduceWith3Strongest = Button(this, "CmdReduceWith3Strongest",
                                   "Reduce List to phases with similar three strongest lines", 120, 9180, 6000);
  CmdReduceWith3Strongest->setToolTip(kStrongLinesTip);
  Caption(this, "LblTolerance", "d Tolerance", 6240, 9260, 1000);
  Txt_d_tolerance_XRD = Make<QLineEdit>(this, "Txt_d_tolerance_XRD", 7300, 9220, 600, 330);
  Txt_d_tolerance_XRD->setText("5");
  Caption(this, "LblPercent", "%", 7960, 9260, 300);

  CmdReadToMarker = Button(this, "CmdReadToMarker", "Show the selected  phase", 120, 9780, 3000);
  CmdQuitXRD = Button(this, "CmdQuitXRD", "Quit   (without further action)", 3540, 9780, 3000);
  CmdReadToMarkerQuit = Button(this, "CmdReadToMarkerQuit", "Show selected phase and QUIT", 6960, 9780, 3000);
  // Sized to its lowest right-hand button.
  resize(Twips(6960 + 3000) + 15, Twips(9780 + 3 * 420) + 5);

  QAction* rebuild = menus_->addAction("ReBuild Index Files");
  rebuild->setObjectName("mnuReBuildIndex");
  QMenu* deleteMenu = AddMenu(menus_, "mnuMarkerDelete", "&Delete Markers");
  MenuItem(this, "mnuMarkerDelete")->setEnabled(false);
  QAction* clear = AddHiddenItem(deleteMenu, "mnuMarkerClear", "Delete all Markers");
  connect(clear, &QAction::triggered, this, [this] { DeleteMarker(0); });
  deleteMenu->addSeparator();
  for (int i = 1; i <= 10; ++i) {
    QAction* a = AddHiddenItem(deleteMenu, "mnuMarkerDeleteIndividual", Q("Delete Marker " + std::to_string(i)));
    a->setProperty("Index", i);
    connect(a, &QAction::triggered, this, [this, i] { DeleteMarker(int16_t(i)); });
  }
  QAction* report = menus_->addAction("Add Results to Document");
  report->setObjectName("mnuAddResultsToDocument");
  connect(rebuild, &QAction::triggered, this, [this] { mnuReBuildIndex_Click(); });
  connect(report, &QAction::triggered, this, [this] { mnuAddResultsToDocument_Click(); });

  connect(OptAll, &QRadioButton::clicked, this, [this] { OptMode_Click(true, false, false); });
  connect(OptAllPlus, &QRadioButton::clicked, this, [this] { OptMode_Click(true, true, false); });
  connect(OptAny, &QRadioButton::clicked, this, [this] { OptMode_Click(false, false, false); });
  connect(OptCardNumber, &QRadioButton::clicked, this, [this] { OptMode_Click(false, false, true); });
  for (int i = 0; i < 6; ++i)
    connect(TxtJCPDS[size_t(i)], &QLineEdit::textChanged, this, [this, i] { TxtJCPDS_Change(i); });
  connect(TxtLow_d, &QLineEdit::textChanged, this, [this] {
    if (ControlEventsEnabled) LowD = PositiveNumberFromText(S(TxtLow_d->text()));
  });
  connect(TxtHigh_d, &QLineEdit::textChanged, this, [this] {
    if (ControlEventsEnabled) HighD = PositiveNumberFromText(S(TxtHigh_d->text()));
  });
  connect(Txt_d_tolerance_XRD, &QLineEdit::textChanged, this, [this] {
    if (ControlEventsEnabled) PositiveNumberFromText(S(Txt_d_tolerance_XRD->text()));
  });
  connect(CmdSearchPdf, &QPushButton::clicked, this, [this] { CmdSearchPdf_Click(); });
  connect(CmdCancelPdf, &QPushButton::clicked, this, [this] { CmdCancelPdf_Click(); });
  connect(CmdShowDetailsOfSelected, &QPushButton::clicked, this, [this] { CmdShowDetailsOfSelected_Click(); });
  connect(CmdDoNOTShowDeleted, &QPushButton::clicked, this, [this] { CmdReduce(DoNotShowDeleted); });
  connect(CmdReduceToGivenD, &QPushButton::clicked, this, [this] { CmdReduce(ReduceToGivenD); });
  connect(CmdReduceWith3Strongest, &QPushButton::clicked, this, [this] { CmdReduceWith3Strongest_Click(); });
  connect(CmdReadToMarker, &QPushButton::clicked, this, [this] { CmdReadToMarker_Click(); });
  connect(CmdReadToMarkerQuit, &QPushButton::clicked, this, [this] { CmdReadToMarkerQuit_Click(); });
  connect(CmdQuitXRD, &QPushButton::clicked, this, [this] { CmdQuitXRD_Click(); });
}

void frmSelectXRD::FillElementList() {
  std::vector<std::string> entries;
  for (int z = 1; z <= 103; ++z) entries.push_back(std::string(ElementSymbol(z)) + " " + std::to_string(z));
  entries.push_back("D 1");
  std::sort(entries.begin(), entries.end());
  LstEle->clear();
  for (const auto& e : entries) LstEle->addItem(Q(e));
}

void frmSelectXRD::Loaded() {
  SelectXRDOpen = -1;
  CmdReadToMarker->setEnabled(ChartInUseFlag);
  CmdReadToMarkerQuit->setEnabled(ChartInUseFlag);
  AllElementsFlag = true;
  PlusAnythingFlag = false;
  CardNumberFlag = false;
  {
  const QuietEvents quiet;
  OptAll->setChecked(true);
  for (QLineEdit* box : TxtJCPDS) {
    box->clear();
    box->setEnabled(false);
  }
  HighD = PositiveNumberFromText(S(TxtHigh_d->text()));
  TxtHigh_d->setText(Q(NumText(HighD)));
  LowD = PositiveNumberFromText(S(TxtLow_d->text()));
  TxtLow_d->setText(Q(NumText(LowD)));
  }
  ShowThreeStrongestLines();
  FillElementList();
}

void frmSelectXRD::Unloaded() {
  SelectXRDOpen = 0;
  if (fSelectXRD == this) fSelectXRD = nullptr;
  // The window that waited works again before this one goes, so that the front can go back
  // to it (a disabled window would pass it on to the one used before).
  if (QtChildWindow* owner = WaitingOwner(this)) owner->setEnabled(true);
  UserAbort = true;
  EndModal();
}

void frmSelectXRD::changeEvent(QEvent* e) {
  QtChildWindow::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && !IsUnloaded()) ShowThreeStrongestLines();
}

void frmSelectXRD::ShowThreeStrongestLines() {
  std::array<std::string, 3> d, intensity;
  const int peakLines = fChart && fChart->d_values ? fChart->d_values->count() : 0;
  if (!ThreeStrongestLines(peakLines, d, intensity)) return;
  for (size_t s = 0; s < 3; ++s) {
    LblStrongestLines[s]->setText(Q(d[s]));
    LblStrongestInt[s]->setText(Q(intensity[s]));
  }
}

std::vector<int> frmSelectXRD::SelectedLines() const {
  std::vector<int> rows;
  for (int j = 0; j < LstPhases->count(); ++j)
    if (LstPhases->item(j)->isSelected()) rows.push_back(j);
  return rows;
}

std::vector<std::string> frmSelectXRD::ListLines() const {
  std::vector<std::string> lines;
  for (int j = 0; j < LstPhases->count(); ++j) lines.push_back(S(LstPhases->item(j)->text()));
  return lines;
}

void frmSelectXRD::SetListLines(const std::vector<std::string>& lines) {
  LstPhases->clear();
  QStringList items;
  items.reserve(int(lines.size()));
  for (const auto& l : lines) items << Q(l);
  LstPhases->addItems(items);
}

void frmSelectXRD::EndModal() {
  if (modal_) modal_->quit();
}

void frmSelectXRD::ShowModal() {
  // The read buttons act only while the chart holds a distribution.
  CmdReadToMarker->setEnabled(ChartInUseFlag);
  CmdReadToMarkerQuit->setEnabled(ChartInUseFlag);
  ShowWindow();
  BringToFront();
  // Each showing gives the window the focus: the measured lines are taken afresh.
  ShowThreeStrongestLines();
  RefreshMarkerMenus();
  QEventLoop loop;
  modal_ = &loop;
  loop.exec();
  modal_ = nullptr;
}

void frmSelectXRD::OptMode_Click(bool all, bool plus, bool number) {
  AllElementsFlag = all;
  PlusAnythingFlag = plus;
  CardNumberFlag = number;
  if (!number) {
    for (QLineEdit* box : TxtJCPDS) box->setEnabled(false);
    return;
  }
  const QuietEvents quiet;
  for (QLineEdit* box : TxtJCPDS) box->clear();
  TxtJCPDS[0]->setEnabled(true);
  TxtJCPDS[0]->setFocus();
  TxtJCPDS[0]->selectAll();
}

void frmSelectXRD::TxtJCPDS_Change(int index) {
  if (!ControlEventsEnabled) return;
  try {
    const std::string text = S(TxtJCPDS[size_t(index)]->text());
    if (text < "0" || text > "9") {
      Plat().Beep();
      Plat().SetStatusText(StatusPanel::Status, "Incorrect character. A digit is anticipated");
      Plat().Beep();
      return;
    }
    RequestedCardNumber.resize(6, ' ');
    RequestedCardNumber[size_t(index)] = text[0];
    Plat().SetStatusText(StatusPanel::Status, "Status");
    if (index < 5) {
      QLineEdit* next = TxtJCPDS[size_t(index + 1)];
      next->setEnabled(true);
      next->setFocus();
      next->selectAll();
      return;
    }
    ErrorOccurred = false;
    CmdSearchPdf_Click();
    if (ErrorOccurred) {
      ErrorOccurred = false;
      return;
    }
    if (LstPhases->count() > 0) {
      LstPhases->item(0)->setSelected(true);
      CmdShowDetailsOfSelected_Click();
    }
  } catch (const std::exception& e) {
    ShowError("TxtJCPDS_Change", e);
  }
}

void frmSelectXRD::CmdSearchPdf_Click() {
  try {
    CmdSearchPdf->setEnabled(false);
    if (CardNumberFlag) SearchByCardNumber();
    else SearchByElements();
    CmdSearchPdf->setEnabled(true);
  } catch (const std::exception& e) {
    CmdSearchPdf->setEnabled(true);
    ShowError("CmdSearchPdf_Click", e);
  }
}

void frmSelectXRD::SearchByElements() {
  std::vector<int16_t> selected;
  for (int j = 0; j < LstEle->count(); ++j)
    if (LstEle->item(j)->isSelected()) {
      const std::string text = S(LstEle->item(j)->text());
      selected.push_back(static_cast<int16_t>(std::lround(CardFieldNumber(text.substr(2)))));
    }
  if (selected.empty()) {
    MsgBox("Please select at least one element");
    return;
  }
  ElementCount = static_cast<int16_t>(selected.size());
  ElementList.ReDim(1, ElementCount);
  for (size_t k = 0; k < selected.size(); ++k) ElementList(long(k) + 1) = selected[k];
  UserAbort = false;
  ErrorOccurred = false;
  LstPhases->clear();
  const std::vector<std::string> lines = SearchIndexFiles();
  SetListLines(lines);
  Plat().SetStatusText(StatusPanel::Status, UserAbort ? "User aborted operation ..." : "Status");
  ShowThreeStrongestLines();
}

void frmSelectXRD::SearchByCardNumber() {
  std::string name, formula;
  const std::vector<std::string> lines = SearchCardNumber(name, formula);
  if (lines.empty()) return;  // not found or not opened: the list stays
  LblChemicalFormula->setText(Q(formula));
  LblCompoundName->setText(Q(name));
  SetListLines(lines);
  Plat().SetStatusText(StatusPanel::Status, "Status");
  ShowThreeStrongestLines();
}

void frmSelectXRD::CmdShowDetailsOfSelected_Click() {
  const std::vector<int> rows = SelectedLines();
  if (rows.empty()) {
    MsgBox(LstPhases->count() == 0
               ? "List is empty. Fist use >>Search in Pdf database<< to fill the list, then select an item from the "
                 "list and press this button again"
               : "Select a phase in the Result List first, then press this button again");
    return;
  }
  const QuietEvents quiet;
  CardDetails d;
  if (ShowCardDetails(static_cast<int16_t>(rows[0] + 1), d)) {
    LblCompoundName->setText(Q(d.CompoundName));
    LblChemicalFormula->setText(Q(d.ChemicalFormula));
    for (size_t i = 0; i < 6; ++i) LblXRDCellP[i]->setText(Q(d.Cell[i]));
    LblSG->setText(Q(d.SG));
    LblPearson->setText(Q(d.Pearson));
    LblOtherStructInf->setText(Q(d.OtherStructInf));
    LblQuality->setText(Q(d.Quality));
    LblDensityMeas->setText(Q(d.DensityMeas));
    LblDensityCalc->setText(Q(d.DensityCalc));
    LblMeasuredd_Max->setText(Q(d.Measuredd_Max));
    for (size_t i = 0; i < 6; ++i) TxtJCPDS[i]->setText(i < d.Number.size() ? Q(d.Number.substr(i, 1)) : QString());
  }
}

void frmSelectXRD::CmdReduce(void (*reduce)(std::vector<std::string>&)) {
  std::vector<std::string> lines = ListLines();
  const std::vector<std::string> before = lines;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  reduce(lines);
  QApplication::restoreOverrideCursor();
  if (lines != before) SetListLines(lines);
}

void frmSelectXRD::CmdReduceWith3Strongest_Click() {
  std::vector<std::string> lines = ListLines();
  const std::vector<std::string> before = lines;
  const std::array<std::string, 3> measured = {S(LblStrongestLines[0]->text()), S(LblStrongestLines[1]->text()),
                                               S(LblStrongestLines[2]->text())};
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ReduceWith3Strongest(lines, measured, S(Txt_d_tolerance_XRD->text()));
  QApplication::restoreOverrideCursor();
  if (lines != before) SetListLines(lines);
}

void frmSelectXRD::CmdCancelPdf_Click() {
  UserAbort = true;
  Unload();
}

void frmSelectXRD::CmdReadToMarker_Click() {
  ReadToMarker(SelectedLines(), [] {
    if (fChart) fChart->Update();
  });
  RefreshMarkerMenus();
}

void frmSelectXRD::RefreshMarkerMenus() {
  const int16_t used = MarkersInUse();
  const bool any = used >= 1;
  QAction* parent = MenuItem(this, "mnuMarkerDelete");
  if (any) parent->setEnabled(true);
  QAction* clear = MenuItem(this, "mnuMarkerClear");
  clear->setVisible(any);
  clear->setEnabled(any);
  for (QAction* a : findChildren<QAction*>("mnuMarkerDeleteIndividual")) {
    const int i = a->property("Index").toInt();
    const bool inUse = i <= used;
    a->setText(Q("Marker " + std::to_string(i) + (inUse ? ": " + Markers(i).Name : std::string())));
    a->setVisible(inUse);
    a->setEnabled(inUse);
  }
}

void frmSelectXRD::DeleteMarker(int16_t index) {
  // The deletion enables the distribution window at its end; while this window is open the
  // chart stays as it was.
  QPointer<frmChart> chart = fChart;
  const bool chartEnabled = chart && chart->isEnabled();
  DeleteMarkerFromReferenceWindow(index);
  if (chart && !chartEnabled) chart->setEnabled(false);
  BringToFront();  // the deletion brought the chart forward
  RefreshMarkerMenus();
}

void frmSelectXRD::CmdReadToMarkerQuit_Click() {
  if (!ReadToMarkerQuit(SelectedLines())) return;
  HideWindow();
  EndModal();
}

void frmSelectXRD::CmdQuitXRD_Click() {
  UserAbort = true;
  HideWindow();
  EndModal();
}

void frmSelectXRD::mnuAddResultsToDocument_Click() {
  try {
    if (LstPhases->count() == 0) return;
    BeginMainReport();
    std::string mode;
    if (AllElementsFlag && !PlusAnythingFlag) mode = "All listed elements and nothing else ";
    else if (AllElementsFlag && PlusAnythingFlag) mode = "All listed elements plus anything else ";
    else if (CardNumberFlag) mode = "Single Card number selected : ";
    else mode = "Any of the listed elements and nothing else ";
    std::string elements = " ";
    for (int j = 0; j < LstEle->count(); ++j)
      if (LstEle->item(j)->isSelected()) elements += S(LstEle->item(j)->text()).substr(0, 2) + "  ";
    std::string text = "\r\nSearch condition : " + mode + "  Elements searched : " + elements + "\r\n" +
                       std::to_string(LstPhases->count()) + " phases found in XRD database :\r\n";
    for (const std::string& line : ListLines()) {
      std::string l = line;
      l.erase(l.find_last_not_of(' ') + 1);
      text += l + "\r\n";
    }
    ReportText(text);
  } catch (const std::exception& e) {
    ShowError("mnuAddResultsToDocument_Click", e);
  }
}

void frmSelectXRD::mnuReBuildIndex_Click() {
  try {
    if (RefdbHooks.ManageIndexFiles) RefdbHooks.ManageIndexFiles({});
    Plat().SetStatusText(StatusPanel::Status, "Status");
    Plat().SetProgress(false, 0, 0);
  } catch (const std::exception& e) {
    ShowError("mnuReBuildIndex_Click", e);
  }
}

void InstallReferenceWindow() {
  ShowReferenceWindowModal = [] {
    frmSelectXRD* w = TheInstance<frmSelectXRD>();
    fSelectXRD = w;
    // The window the search was opened from gets the front back when it closes.
    QPointer<QtChildWindow> from = WindowInUse();
    // The chart waits for the choice, behind this window.
    QPointer<frmChart> chart = fChart;
    if (chart) chart->setEnabled(false);
    SetWaitingOwner(w, chart);
    w->SetHoldsProgram(true);
    w->ShowModal();
    if (!w->IsUnloaded()) w->SetHoldsProgram(false);
    if (chart) chart->setEnabled(true);
    if (!GiveFrontBackTo(from) && chart && chart->IsShown()) chart->BringToFront();
  };
  // The search window steps aside while the dialog is shown, and comes back afterwards.
  RefdbHooks.ManageIndexFiles = [](const std::string& problem) {
    QPointer<frmSelectXRD> search = LoadedInstance<frmSelectXRD>();
    if (search) search->HideWindow();
    const IndexFilesChoice choice = ManageIndexFiles(problem);
    if (search && !search->IsUnloaded()) {
      search->ShowWindow();
      search->BringToFront();
    }
    return choice;
  };
  RefdbHooks.ShowOptionsAndWait = [] {
    QPointer<frmSelectXRD> search = LoadedInstance<frmSelectXRD>();
    const bool shown = search && search->IsShown();
    if (shown) search->HideWindow();
    Bind(fOptions);
    fOptions->ShowWindow();
    fOptions->BringToFront();
    QEventLoop wait;
    while (OptionsFormActive && fOptions) wait.processEvents(QEventLoop::WaitForMoreEvents);
    if (shown && search && !search->IsUnloaded()) {
      search->ShowWindow();
      search->BringToFront();
    }
  };
  InstallReferenceCardSource();
  ChartMenuCommands["mnuMarkerAddPdf"] = [](int16_t) { MarkerAddPdf(); };
  SAEDHooks.ShowPdf = [] { AddMarkerFromReferenceDatabase(); };
}

}  // namespace qv
