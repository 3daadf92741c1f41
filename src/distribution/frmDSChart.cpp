#include "distribution/frmDSChart.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <functional>

#include "app/AppWindows.h"
#include "app/QtCaptionFit.h"
#include "app/QtClassicStyle.h"
#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "app/frmMainMD.h"
#include "chart/QtChartControl.h"
#include "common/AtomDensity.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "distribution/DistributionFiles.h"
#include "distribution/DistributionWindows.h"
#include "distribution/frmDSAxis.h"
#include "distribution/frmDSGraph.h"
#include "distribution/frmMath.h"
#include "distribution/PairDistribution.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmSampleInfo.h"
#include "state/RadialState.h"
#include "pattern/SampleInfo.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/OptionsState.h"
#include "state/ProjectState.h"
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

QPushButton* Button(QWidget* parent, const char* name, const char* caption, double w, double h) {
  auto* b = Make<QPushButton>(parent, name, 0, 0, w, h);
  b->setText(caption);
  return b;
}

template <class F>
void Trapped(const char* name, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    ShowError(name, ": ", e);
  }
}

}  // namespace

frmDSChart::frmDSChart() {
  setObjectName("frmDSChart");
  setWindowTitle("Direct Space Chart: Quorvane");
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  resize(Twips(12000), Twips(9000));
  BuildControls();
  BuildMenus();
  // Below the size in which its navigation buttons show their captions side by side (see
  // FormResize) the window scrolls.
  int across = 0, down = 0;
  for (QPushButton* b : {CmdLeft, CmdHStretch, CmdHCompress, CmdRight, CmdShowAll})
    across = std::max(across, CaptionLength(b));
  for (QPushButton* b : {CmdUp, CmdVStretch, CmdVCompress, CmdDown}) down = std::max(down, CaptionLength(b));
  SetLaysOutToSize(QSize(5 * across + LayoutPixels(190), LayoutPixels(125 + 60) + 4 * down + LayoutPixels(5)));
  FormResize();
}

void frmDSChart::BuildControls() {
  DSChart = Make<QtChartControl>(this, "DSChart", 0, 0, 6000, 4000);
  FrmDSShow = Make<QGroupBox>(this, "FrmDSShow", 0, 0, 2625, 1800);
  FrmDSShow->setTitle("Select DS_Memories to Show");
  const char* captions[6] = {"DS_Mem 1", "DS_Mem 2", "DS_Mem 3", "DS_Mem 4", "DS_Mem 5", "DS_Mem 6"};
  for (int j = 0; j < 6; ++j) {
    // Memories 1, 3, 5 on the left, 2, 4, 6 on the right.
    const double left = j % 2 == 0 ? 120 : 1380;
    const double top = 300 + (j / 2) * 330;
    auto* box = Make<QCheckBox>(FrmDSShow, "CheckDSShow", left, top, 1150, 300);
    box->setProperty("Index", j);
    box->setText(captions[j]);
    CheckDSShow[static_cast<size_t>(j)] = box;
    connect(box, &QCheckBox::toggled, this, [j](bool on) {
      // Which memories are shown is saved with the project.
      if (!ControlEventsEnabled || DSMemoryUsed(j + 1) == on) return;
      DSMemoryUsed(j + 1) = on;
      ProjectChanged = true;
    });
  }
  CmdApplyDSShow = Make<QPushButton>(FrmDSShow, "CmdApplyDSShow", 720, 1320, 1200, 375);
  CmdApplyDSShow->setText("Apply");
  connect(CmdApplyDSShow, &QPushButton::clicked, this, [this] { Trapped("CmdApplyDSShow_Click", [this] { Redraw(); }); });

  FrmReadOutDS = Make<QGroupBox>(this, "FrmReadOutDS", 0, 0, 2100, 615);
  LblReadOutDS[0] = Make<QLabel>(FrmReadOutDS, "LblReadOutDS", 90, 210, 930, 330);
  LblReadOutDS[0]->setText("x");
  LblReadOutDS[0]->setProperty("Index", 0);
  LblReadOutDS[1] = Make<QLabel>(FrmReadOutDS, "LblReadOutDS", 1080, 210, 930, 330);
  LblReadOutDS[1]->setText("y");
  LblReadOutDS[1]->setProperty("Index", 1);

  CmdLeft = Button(this, "CmdLeft", "Left", 1950, 375);
  CmdHStretch = Button(this, "CmdHStretch", "Horizontal Stretch", 1950, 375);
  CmdHCompress = Button(this, "CmdHCompress", "Horizontal Compress", 1950, 375);
  CmdRight = Button(this, "CmdRight", "Right", 1950, 375);
  CmdShowAll = Button(this, "CmdShowAll", "Show All", 1950, 375);
  CmdUp = Button(this, "CmdUp", "Up", 375, 1950);
  CmdVStretch = Button(this, "CmdVStretch", "V-Stretch", 375, 1950);
  CmdVCompress = Button(this, "CmdVCompress", "V-Compress", 375, 1950);
  CmdDown = Button(this, "CmdDown", "Down", 375, 1950);
  for (QPushButton* b : {CmdUp, CmdVStretch, CmdVCompress, CmdDown}) SetVerticalCaption(b);
  const std::pair<QPushButton*, DSNavigation> nav[] = {
      {CmdLeft, DSNavigation::Left},         {CmdRight, DSNavigation::Right},
      {CmdUp, DSNavigation::Up},             {CmdDown, DSNavigation::Down},
      {CmdHStretch, DSNavigation::HStretch}, {CmdHCompress, DSNavigation::HCompress},
      {CmdVStretch, DSNavigation::VStretch}, {CmdVCompress, DSNavigation::VCompress},
  };
  for (const auto& [button, step] : nav) {
    const DSNavigation s = step;
    connect(button, &QPushButton::clicked, this, [this, s] { Trapped("Navigation", [this, s] { Navigate(s); }); });
  }
  connect(CmdShowAll, &QPushButton::clicked, this, [this] { Trapped("CmdShowAll_Click", [this] { CmdShowAll_Click(); }); });

  BuildLinearStartFrame();

  FrmWarn = Make<QGroupBox>(this, "FrmWarn", 0, 0, 4500, 2730);
  FrmWarn->setToolTip("Frame can be slowly dragged by the Mouse.");
  Label1 = Make<QLabel>(FrmWarn, "Label1", 120, 240, 4260, 1680);
  Label1->setText("Wait ...");
  Label1->setFrameShape(QFrame::Box);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  CmdHide = Make<QPushButton>(FrmWarn, "CmdHide", 120, 2040, 1455, 375);
  CmdHide->setText("Hide Hints");
  Check1 = Make<QCheckBox>(FrmWarn, "Check1", 1680, 2040, 2700, 375);
  Check1->setText("Don't show hints next time");
  connect(CmdHide, &QPushButton::clicked, this, [this] {
    FrmWarn->hide();
    if (Check1->isChecked()) HintActiveFlag = false;
  });
  FrmWarn->hide();
  FrmWarn->setEnabled(false);

  connect(DSChart, &QtChartControl::PointActivated, this,
          [this](int, int point, int, bool&) { Trapped("DSChart_PointActivated", [=, this] { PointActivated(point); }); });
  connect(DSChart, &QtChartControl::AxisActivated, this, [](int, int, int, bool&) {
    Trapped("DSChart_AxisActivated", [] {
      Bind(fDSAxis);  // the reference goes with the window
      fDSAxis->Open();
    });
  });
  // While the linear start is picked, a double-click on a point of a curve is the pick, and
  // a double-click on a curve opens no curve dialog.
  DSChart->SetPointPicking([] { return RoNullPickFlag; });
  connect(DSChart, &QtChartControl::SeriesActivated, this, [](int series, int, bool&) {
    Trapped("DSChart_SeriesActivated", [series] {
      if (RoNullPickFlag) return;
      DSGraphSeries = static_cast<int16_t>(series);
      frmDSGraph* g = TheInstance<frmDSGraph>();
      g->LoadSeries();
      g->SetHoldsProgram(true);
      g->ShowWindow();
    });
  });
  connect(DSChart, &QtChartControl::PointSelected, this,
          [this](int series, int point, int, bool&) { Trapped("DSChart_PointSelected", [=, this] { PointSelected(series, point); }); });
}

void frmDSChart::BuildMenus() {
  QMenu* file = AddMenu(menus_, "mnuDSFile", "&File");
  QAction* save = AddItem(file, "mnuSaveWorking", "Save Project");
  connect(save, &QAction::triggered, this, [] { SaveProjectFromPatternWindows(); });
  QAction* dat = AddItem(file, "mnuDSFileSave", "Save DS-Memories in Dat-file");
  connect(dat, &QAction::triggered, this, [] { SaveDSFromChart(); });

  QMenu* parts = AddMenu(menus_, "mnuRDFParts", "Parts of RDF-analysis");
  auto command = [this](QMenu* menu, const char* name, const char* caption, const char* handler,
                        std::function<void()> body) {
    QAction* a = AddItem(menu, name, caption);
    connect(a, &QAction::triggered, this, [handler, body] { Trapped(handler, body); });
  };
  command(parts, "mnuRoNull", "Linear Start ...  (from DS_Mem 1 to DS_Mem 2)", "mnuRoNull_Click", [this] {
    RoNullPickFlag = true;
    DSSourceMemory = 1;
    {
      // The boxes show the values in force (a project read meanwhile may have brought others).
      const QuietEvents quiet;
      TxtRoNull->setText(Q(NumText(RoNull)));
      TxtRNull->setText(Q(NumText(RNull)));
    }
    FrmRoNull->setEnabled(true);
    FrmRoNull->show();
    PlaceLinearStartFrame();
    FrmRoNull->raise();
  });
  command(parts, "mnuDampD", "Damp upper quarter of G(r) in DS_Mem 2", "mnuDampD_Click", [] { DampMemory2(); });
  parts->addSeparator();
  command(parts, "mnuRDFg", "g(r)  (from DS_Mem 2 to DS_Mem 3)", "mnuRDFg_Click", [this] { CalcPairCorrelation(*this); });
  command(parts, "mnuRDF", "DRF(r)  (from DS_Mem 2 to DS_Mem 4)", "mnuRDF_Click", [this] { CalcRDF(*this); });
  parts->addSeparator();
  command(parts, "nmuQiQPrime", "Calculate Qi'(Q) [FT <= linearized G(r) in DS_Mem 2]", "nmuQiQPrime_Click",
          [] {
            const bool noDistribution = Rdim < 1;
            CalcQiQPrime();
            // The default experiment shows itself: its calibration in the sample information
            // and Qi'(Q) in the distribution window.
            if (noDistribution && Rdim >= 1) {
              frmSampleInfo* info = TheInstance<frmSampleInfo>();
              fSampleInfo = info;
              info->RefreshSampleInfo();
              info->ShowWindow();
              if (fChart) {
                fChart->ShowWindow();
                fChart->BringToFront();
              }
            }
          });

  QMenu* compare = AddMenu(menus_, "mnuDSCompare", "Compare");
  QAction* copy = AddItem(compare, "mnuCompareCopyg", "Copy g(r) to DS_Memory 5");
  connect(copy, &QAction::triggered, this,
          [this] { Trapped("mnuCompareCopyg_Click", [this] { CopyPairCorrelationToMemory5(*this); }); });
  QAction* clear = AddItem(compare, "mnuClearMem6", "Clear DS-Mem 6");
  connect(clear, &QAction::triggered, this, [this] { Trapped("mnuClearMem6_Click", [this] { ClearDSMemory6(*this); }); });
  command(compare, "mnuFitGaussToRDF", "Fit Gauss  to RDF (in Mem 4) =>Mem 6", "mnuFitGaussToRDF_Click",
          [this] { FitGaussToShell(4, *this); });
  command(compare, "mnuFitGaussToComputedRDF", "Fit Gauss  to modelled RDF (in Mem 5) =>Mem 6",
          "mnuFitGaussToComputedRDF_Click", [this] { FitGaussToShell(5, *this); });

  QAction* math = menus_->addAction("Distribution Math ...");
  math->setObjectName("mnuDSMath");
  connect(math, &QAction::triggered, this, [] { OpenMathWindow(false); });
}

void frmDSChart::BuildLinearStartFrame() {
  FrmRoNull = Make<QGroupBox>(this, "FrmRoNull", 6480, 120, 3375, 2175);
  FrmRoNull->setTitle("Enter atomic density and minimum distance");
  LblRoNull = Make<QLabel>(FrmRoNull, "LblRoNull", 120, 420, 2040, 300);
  LblRoNull->setText("Density [atom/nm3]:");
  TxtRoNull = Make<QLineEdit>(FrmRoNull, "TxtRoNull", 2220, 390, 1035, 330);
  LblRNull = Make<QLabel>(FrmRoNull, "LblRNull", 120, 900, 2040, 300);
  LblRNull->setText("Min. atomic distance [nm]:");
  TxtRNull = Make<QLineEdit>(FrmRoNull, "TxtRNull", 2220, 870, 1035, 330);
  CmdShowRoNull = Make<QPushButton>(FrmRoNull, "CmdShowRoNull", 120, 1320, 975, 375);
  CmdShowRoNull->setText("Show");
  CmdOKRoNull = Make<QPushButton>(FrmRoNull, "CmdOKRoNull", 1200, 1320, 2055, 375);
  CmdOKRoNull->setText("OK: Show and Quit");
  CmdCancelRoNull = Make<QPushButton>(FrmRoNull, "CmdCancelRoNull", 120, 1740, 975, 375);
  CmdCancelRoNull->setText("Cancel");
  FrmRoNull->hide();
  TxtRoNull->setText(Q(NumText(RoNull)));
  TxtRNull->setText(Q(NumText(RNull)));
  // A value is taken as it is typed when it is one the analysis accepts; what the boxes hold
  // otherwise is told when "Show" or "OK" is pressed.
  auto reader = [](QLineEdit* box, double& target, bool (*accepted)(double)) {
    connect(box, &QLineEdit::textChanged, box, [box, &target, accepted] {
      if (!ControlEventsEnabled || box->text().isEmpty()) return;
      const auto v = ParseNumber(S(box->text()));
      if (v && accepted(*v)) target = *v;
    });
  };
  reader(TxtRoNull, RoNull, [](double v) { return AtomDensityInRange(v); });
  reader(TxtRNull, RNull, [](double v) { return v > 0 && std::isfinite(v); });
  // "Show": the linear start from what the boxes hold, or why they are not taken. A density
  // typed below that of any element's solid or liquid is taken, and told once, since it may
  // be one in g/cm3.
  auto show = [this] {
    const std::string refusal = LinearStartEntryRefusal(S(TxtRoNull->text()), S(TxtRNull->text()));
    if (!refusal.empty()) {
      MsgBox(refusal);
      return false;
    }
    if (const std::string note = LowAtomDensityNote(RoNull); !note.empty() && RoNull != lowDensityTold_) {
      lowDensityTold_ = RoNull;
      MsgBox(note, MsgButtons::OK, MsgIcon::Information);
    }
    ShowLinearStart(*this);
    return true;
  };
  connect(CmdShowRoNull, &QPushButton::clicked, this, [this, show] { Trapped("CmdShowRoNull_Click", [show] { show(); }); });
  connect(CmdOKRoNull, &QPushButton::clicked, this, [this, show] {
    Trapped("CmdOKRoNull_Click", [this, show] {
      if (!show()) return;
      FrmRoNull->hide();
      RoNullPickFlag = false;
    });
  });
  connect(CmdCancelRoNull, &QPushButton::clicked, this, [this] {
    FrmRoNull->hide();
    RoNullPickFlag = false;
  });
}

void frmDSChart::PointActivated(int dataPoint) {
  if (!RoNullPickFlag) return;
  if (!PickLinearStart(dataPoint)) return;
  lowDensityTold_ = RoNull;  // read off the curve, not typed: nothing to tell
  {
    const QuietEvents quiet;
    TxtRNull->setText(Q(FormatNumber(RNull, "###0.000")));
    TxtRoNull->setText(Q(FormatNumber(RoNull, "####0.0")));
  }
  CmdShowRoNull->click();
}

void frmDSChart::Loaded() { Sizeing(); }

void frmDSChart::Unloaded() {
  // Limits typed into the dialog afterwards would have no chart to go to.
  Trapped("Form_Unload", [] { UnloadInstance<frmDSAxis>(); });
}

void frmDSChart::Sizeing() {
  try {
    TwipsPerPixelX = kTwipsPerLayoutPixel;
    if (fMainMD) {
      const QSize frame = fMainMD->FrameSize(true);
      const double p = TwipsPerPixelX;
      const double width = PixelsToTwips(frame.width()) - 20 * p;
      const double height = PixelsToTwips(frame.height()) - 110 * p;
      if (QWidget* holder = SubWindow() ? static_cast<QWidget*>(SubWindow()) : nullptr) {
        holder->setGeometry(0, 0, Twips(width), Twips(height));
      } else {
        setGeometry(0, 0, Twips(width), Twips(height));
      }
    }
    FormResize();
  } catch (const std::exception&) {
    MsgBox("Error in Sizeing Form DSChart");
  }
}

void frmDSChart::resizeEvent(QResizeEvent* e) {
  QtChildWindow::resizeEvent(e);
  FormResize();
}

void frmDSChart::FormResize() {
  DSSourceMemory = 1;
  DSLinearStartMemory = 2;
  DSPairCorrelationMemory = 3;
  DSRDFMemory = 4;
  if (isMaximized() || isMinimized()) return;
  const double p = kTwipsPerLayoutPixel;
  const double W = PixelsToTwips(width()), H = PixelsToTwips(height());
  // The chart leaves the right column to the memory boxes, the vertical buttons and the
  // read-out, and the bottom row to the horizontal buttons.
  const double chartW = std::max(W - 190 * p, 100 * p), chartH = std::max(H - 60 * p, 100 * p);
  PlaceTwips(DSChart, 0, 0, chartW, chartH);
  const double x0 = chartW + 5 * p;
  PlaceTwips(FrmDSShow, x0, 0, 175 * p, 120 * p);
  // Where the steps are shorter than the buttons, the buttons shorten to them as far as their
  // captions let them: none covers the next.
  const double u = std::floor(chartW / 5);
  QPushButton* bottom[5] = {CmdLeft, CmdHStretch, CmdHCompress, CmdRight, CmdShowAll};
  for (int j = 0; j < 5; ++j) PlaceTwips(bottom[j], j * u, H - 57 * p, 130 * p, 25 * p);
  ShortenToSteps(bottom, 5, false);
  const double v = std::floor((chartH - 130 * p) / 4);
  QPushButton* right[4] = {CmdUp, CmdVStretch, CmdVCompress, CmdDown};
  for (int j = 0; j < 4; ++j) PlaceTwips(right[j], x0 + 5 * p, 125 * p + j * v, 25 * p, 130 * p);
  ShortenToSteps(right, 4, true);
  PlaceTwips(FrmReadOutDS, x0 + 40 * p, H - 110 * p, 140 * p, 41 * p);
  if (FrmRoNull->isVisibleTo(this)) PlaceLinearStartFrame();
}

void frmDSChart::PlaceLinearStartFrame() {
  // In the plot area's upper right corner, where G(r) has levelled out: below the chart's
  // title, left of the memory boxes, clear of the legend below the plot and of the short
  // distances where a point is picked.
  DSChart->Refresh();  // the plot area where the chart draws it now
  const ChartPixelFrame plot = DSChart->PixelFrame();
  const int gap = LayoutPixels(4);
  const QPoint chart = DSChart->pos();
  const int right = chart.x() + static_cast<int>(plot.Left + plot.Width) - gap;
  const int top = chart.y() + static_cast<int>(plot.Top) + 1 + gap;
  FrmRoNull->move(std::max(chart.x(), right - FrmRoNull->width()), std::max(chart.y(), top));
}

void frmDSChart::Redraw() {
  FillDSTomb();
  ShowDSTomb(*this);
}

void frmDSChart::Navigate(DSNavigation button) {
  const int id = NavigatesX(button) ? 0 : 1;
  const DSAxisRange now{DSChart->Minimum(id), DSChart->Maximum(id), DSChart->MajorDivision(id)};
  const DSAxisRange next = NavigateDS(button, now);
  // The chart draws no axis beyond its largest end: the button stops there, in words.
  if (!DrawableAxisEnd(next.Min) || !DrawableAxisEnd(next.Max)) {
    MsgBox(AxisEndsRefusal(), MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  if (id == 0) {
    AuxChartXAuto = false;
    DSAxisXMin = next.Min;
    DSAxisXMax = next.Max;
    DSAxisXDiv = static_cast<int16_t>(next.Div);
  } else {
    AuxChartYAuto = false;
    DSAxisYMin = next.Min;
    DSAxisYMax = next.Max;
    DSAxisYDiv = static_cast<int16_t>(next.Div);
  }
  DSChart->SetValueScaleAuto(id, false);
  DSChart->SetMinimum(id, next.Min);
  DSChart->SetMaximum(id, next.Max);
  DSChart->SetMajorDivision(id, next.Div);
}

void frmDSChart::CmdShowAll_Click() {
  AuxChartXAuto = true;
  AuxChartYAuto = true;
  ErrorOccurred = false;
  Redraw();
}

void frmDSChart::PointSelected(int series, int dataPoint) {
  if (series < 1 || series + 1 > DSChart->ColumnCount() || dataPoint < 1 || dataPoint > DSChart->RowCount()) return;
  LblReadOutDS[0]->setText(Q(FormatNumber(DSChart->Data(dataPoint, series), "#####0.000")));
  LblReadOutDS[1]->setText(Q(FormatNumber(DSChart->Data(dataPoint, series + 1), "#####0.000")));
}

ChartControlModel* frmDSChart::Chart() { return DSChart; }
double frmDSChart::ChartWidthTwips() { return PixelsToTwips(DSChart->width()); }
double frmDSChart::ChartHeightTwips() { return PixelsToTwips(DSChart->height()); }
void frmDSChart::SetCaption(const std::string& text) { setWindowTitle(Q(text)); }

void frmDSChart::ShowHints(bool shown, const std::string& text) {
  if (!text.empty()) {
    QFont f = Label1->font();
    f.setPointSize(10);
    Label1->setFont(f);
    Label1->setText(Q(text));
  }
  FrmWarn->setVisible(shown);
  FrmWarn->setEnabled(shown);
  if (shown) FrmWarn->raise();
}

void frmDSChart::SetShowBox(int memory, bool enabled, bool ticked) {
  if (memory < 1 || memory > 6) return;
  QCheckBox* box = CheckDSShow[static_cast<size_t>(memory - 1)];
  const QuietEvents quiet;
  box->setEnabled(enabled);
  box->setChecked(ticked);
}
bool frmDSChart::ShowBoxEnabled(int memory) { return CheckDSShow[static_cast<size_t>(memory - 1)]->isEnabled(); }
bool frmDSChart::ShowBoxTicked(int memory) { return CheckDSShow[static_cast<size_t>(memory - 1)]->isChecked(); }

}  // namespace qv
