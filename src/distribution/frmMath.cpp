#include "distribution/frmMath.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <initializer_list>
#include <memory>
#include <utility>

#include "app/QtLayout.h"
#include "app/QtShell.h"
#include "background/ManualPoints.h"
#include "background/QtManualPointCommands.h"
#include "background/DirectBeam.h"
#include "chart/ChartWindows.h"
#include "chart/FramesWaiting.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/FrameViews.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "common/StoresKept.h"
#include "distribution/CompareMemories.h"
#include "distribution/DistributionWindows.h"
#include "distribution/MathOperations.h"
#include "platform/Platform.h"
#include "state/DirectSpaceState.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/ProjectState.h"
#include "state/SplineState.h"
#include "state/RadialState.h"
#include "state/ProcessVariables.h"

namespace qv {

namespace {

// The name under which the spline's knots waiting on the chart lend their view to a project
// saved meanwhile.
constexpr const char* kSplineFrame = "arithmetic spline";
// ... and the frame of the polynomial's boundary or the window's borders.
constexpr const char* kPicksFrame = "arithmetic picks";
// ... and the empty memory that the window's opening made for its lists, which its Cancel
// and its frames' take away again (set aside after the frames' views).
constexpr const char* kEmptyMemoryView = "arithmetic window's empty memory";

template <class W>
W* Make(QWidget* parent, const char* name, const char* caption, double l, double t, double w, double h) {
  W* x = new W(parent);
  x->setObjectName(name);
  if constexpr (requires { x->setText(QString()); }) {
    if (caption) x->setText(caption);
  }
  PlaceTwips(x, l, t, w, h);
  return x;
}

void Fill(QListWidget* list, const std::vector<std::string>& items) {
  list->clear();
  for (const std::string& s : items) list->addItem(Q(s));
}

std::string Selected(const QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  return item && item->isSelected() ? S(item->text()) : std::string();
}

}  // namespace

frmMath::frmMath() {
  setObjectName("frmMath");
  setWindowTitle("Distribution_Math... First select the operation then the operand(s) and the memory for results");
  Label2 = Make<QLabel>(this, "Label2", "Distribution_1", 120, 120, 3000, 240);
  LstDist1 = Make<QListWidget>(this, "LstDist1", nullptr, 120, 390, 6600, 1410);
  FrmOperation = Make<QGroupBox>(this, "FrmOperation", nullptr, 120, 1920, 6600, 2760);
  const struct {
    QRadioButton** opt;
    const char* name;
    const char* caption;
    int col, row;
  } options[] = {
      {&OptScale, "OptScale", "Scale (*)", 0, 0},
      {&OptIntegrate, "OptIntegrate", "Integrate", 0, 1},
      {&OptAdd, "OptAdd", "Add (+)", 0, 2},
      {&OptSubtract, "OptSubtract", "Subtract (-)", 0, 3},
      {&OptMultiply, "OptMultiply", "Multiply (*)", 0, 4},
      {&OptDivide, "OptDivide", "Divide (/)", 0, 5},
      {&OptConvolute, "OptConvolute", "Convolute", 0, 6},
      {&OptReplace, "OptReplace", "Replace Left of \"A\" with \"B\"", 1, 0},
      {&OptFT, "OptFT", "FT =>", 1, 1},
      {&OptFTBack, "OptFTBack", "<= FT", 1, 2},
      {&OptPolynom, "OptPolynom", "Fit Polynomial", 1, 3},
      {&OptSpline, "OptSpline", "Fit a Spline to Manually altered points", 1, 4},
      {&OptReduceByConst, "OptReduceByConst", "Reduce by a constant", 1, 5},
      {&OptApplyWindow, "OptApplyWindow", "Apply Window", 1, 6},
  };
  for (const auto& o : options) {
    *o.opt = Make<QRadioButton>(FrmOperation, o.name, o.caption, o.col == 0 ? 120 : 2520, 270 + o.row * 345,
                                o.col == 0 ? 2280 : 3960, 300);
    QRadioButton* b = *o.opt;
    connect(b, &QRadioButton::clicked, this, [this, b] { Choose(b); });
  }
  LblInput2 = Make<QLabel>(this, "LblInput2", "Scaling factor", 120, 4830, 2100, 270);
  TxtScaleFactor = Make<QLineEdit>(this, "TxtScaleFactor", nullptr, 2280, 4800, 1500, 330);
  // The factor is read as "Calculate" starts, not as it is typed: a text on its way to a
  // number ("-", "1e") is no factor yet, and no part of one is kept.
  Label3 = Make<QLabel>(this, "Label3", "Distribution_2", 120, 5280, 3000, 240);
  LstDist2 = Make<QListWidget>(this, "LstDist2", nullptr, 120, 5550, 6600, 1200);
  Label1 = Make<QLabel>(this, "Label1", "Result", 120, 6870, 3000, 240);
  LstResult = Make<QListWidget>(this, "LstResult", nullptr, 120, 7140, 6600, 1200);
  CmdCancelMath = Make<QPushButton>(this, "CmdCancelMath", "Cancel", 120, 8490, 1500, 375);
  CmdApplyMath = Make<QPushButton>(this, "CmdApplyMath", "Calculate", 1740, 8490, 1500, 375);
  CmdOKMath = Make<QPushButton>(this, "CmdOKMath", "OK: Calculate and Quit", 3360, 8490, 3360, 375);
  SetFixedBorder(Twips(6960), Twips(9000));
  connect(CmdApplyMath, &QPushButton::clicked, this, [this] { CmdApplyMath_Click(); });
  connect(CmdOKMath, &QPushButton::clicked, this, [this] { CmdOKMath_Click(); });
  connect(CmdCancelMath, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmMath::Loaded() {}

bool frmMath::QueryUnload() {
  // A frame of the chart still waiting for its OK calculates here: it goes with the window,
  // as by its own Cancel (its OK would find no calculation to run).
  if (!QuitInProgress) CancelFramesOnTheChart();
  // Leaving without a calculation changes nothing: the empty memory the opening made for
  // the lists goes again, with the chart as it was (it never marked the project changed).
  // The memories are put back as they were, not emptied by a deletion: that left arrays of
  // one point and the name "Empty" where there were none.
  FrameEndedWithoutResult();
  // The operation clicked and the factor typed go too: they were choices for a calculation
  // that did not run.
  if (const auto putBack = std::exchange(putBackChoices_, nullptr); putBack && !QuitInProgress) putBack();
  return true;
}

void frmMath::KeepChoices() {
  putBackChoices_ = [kept = std::make_shared<StoresKept<std::string, std::string, double, bool, bool, bool>>(
                         MathOperation, MathOperationTag, ScaleFactor, PolyRequestedFlag, SplineRequestedFlag,
                         WindowRequestedFlag)] { kept->PutBack(); };
}

void frmMath::ForgetWhatItKept() {
  putBackChoices_ = nullptr;
  putBackSelection_ = nullptr;
  putBackSpline_ = nullptr;
  putBackPicks_ = nullptr;
  putBackMemories_ = nullptr;
  madeEmptyMemory_ = false;
  FrameViewsOpen.erase(kEmptyMemoryView);
  ChoicesOpen(true);
  spline_.reset();
  frameChoiceDeleted_.clear();
  FrameViewsOpen.erase(kSplineFrame);
  FrameViewsOpen.erase(kPicksFrame);
}

// A frame opened over one still open keeps what the first found.
void frmMath::KeepChartSelection() {
  if (putBackSelection_ && (PolySelectionFlag || DecaySelectionFlag)) return;
  putBackSelection_ = [stores = PutBackLater(SelectedSeries, SelectedPoint, ActiveSeriesIndex),
                       selection = fChart ? fChart->Chart()->KeepSelection() : std::function<void()>()] {
    stores();
    if (selection) selection();
  };
}

// What either frame picks or has typed, as the first frame opened found it.
void frmMath::KeepFramePicks() {
  if (putBackPicks_ && (PolySelectionFlag || DecaySelectionFlag)) return;
  putBackPicks_ = [kept = std::make_shared<StoresKept<int16_t, int16_t, int16_t, int16_t, double, double, int16_t>>(
                       PolyLeftBoundary, PolyOrder, WindowLeftChannel, WindowRightChannel, DecayLengthLeft,
                       DecayLengthRight, PickedPointCount)] { kept->PutBack(); };
  // A project saved while the frame waits holds the work as its Cancel leaves it (the window's
  // borders and decay lengths are the project's); the picks come back after the write.
  FrameViewsOpen[kPicksFrame] = []() -> std::function<void()> {
    if (!fMath || !fMath->putBackPicks_ || !(PolySelectionFlag || DecaySelectionFlag)) return nullptr;
    std::function<void()> back = PutBackLater(PolySelectionFlag, DecaySelectionFlag, PolyLeftBoundary, PolyOrder,
                                              WindowLeftChannel, WindowRightChannel, DecayLengthLeft,
                                              DecayLengthRight, PickedPointCount);
    PolySelectionFlag = DecaySelectionFlag = false;
    fMath->putBackPicks_();
    return back;
  };
}

bool frmMath::FrameWaits() const { return (PolySelectionFlag || DecaySelectionFlag) && putBackPicks_; }

void frmMath::ChoicesOpen(bool open) {
  for (QWidget* w : std::initializer_list<QWidget*>{FrmOperation, LstDist1, LstResult, CmdApplyMath, CmdOKMath})
    w->setEnabled(open);
}

void frmMath::CancelFramesOnTheChart() {
  // The knots of a spline moved on the chart, as the polynomial's and the window's picks.
  CancelMathSplineAdjustment();
  frmChart* c = fChart;
  if (!c || !(PolySelectionFlag || DecaySelectionFlag)) return;
  c->FrmPolyFit->hide();
  c->FrmDecayWindow->hide();
  c->FrmDecayWindow->setEnabled(false);
  PolySelectionFlag = false;
  DecaySelectionFlag = false;
  // What the frames picked and had typed, and the curve their double-clicks selected.
  if (putBackPicks_) putBackPicks_();
  putBackPicks_ = nullptr;
  PutBackChartSelection();
}

void frmMath::PutBackChartSelection() {
  if (const auto putBack = std::exchange(putBackSelection_, nullptr)) putBack();
}

void frmMath::FrameEndedWithoutResult() {
  ChoicesOpen(true);
  frameChoiceDeleted_.clear();
  spline_.reset();
  FrameViewsOpen.erase(kSplineFrame);
  if (!PolySelectionFlag && !DecaySelectionFlag) FrameViewsOpen.erase(kPicksFrame);
  if (putBackSpline_) putBackSpline_();
  putBackSpline_ = nullptr;
  putBackPicks_ = nullptr;
  DropEmptyMemory();
}

void frmMath::DropEmptyMemory() {
  const bool made = std::exchange(madeEmptyMemory_, false);
  const std::function<void()> putBack = std::exchange(putBackMemories_, nullptr);
  FrameViewsOpen.erase(kEmptyMemoryView);
  if (!made || NCompareMemories < 1 || MemoryName(1) != "Empty") return;
  if (NCompareMemories == 1) {
    if (putBack) putBack();
    return;
  }
  const bool changed = ProjectChanged;
  DeleteCompareMemory(1);
  ProjectChanged = changed;
}

void frmMath::EmptyMemoryGoesWithTheWindow() {
  if (IsShown() || PolySelectionFlag || DecaySelectionFlag || spline_) return;
  DropEmptyMemory();
}

void frmMath::ResultStored(const MathRequest& rq) {
  if (!madeEmptyMemory_) return;
  if (MathOperation != "FTforward" && rq.ResultEntry != "Qi(Q)" && rq.ResultIndex == 1) {
    madeEmptyMemory_ = false;
    putBackMemories_ = nullptr;
    FrameViewsOpen.erase(kEmptyMemoryView);
  } else if (NCompareMemories > 1) {
    DropEmptyMemory();
  }
}

void frmMath::InitLists() {
  frameChoiceDeleted_.clear();
  const bool none = NCompareMemories == 0;
  std::function<void()> putBack = none && !madeEmptyMemory_ ? KeepCompareMemories() : nullptr;
  std::function<std::function<void()>()> setAside = putBack ? CompareMemoriesToSetAside() : nullptr;
  const bool changed = ProjectChanged;
  const MathLists l = BuildMathLists();
  if (none && NCompareMemories == 1 && !madeEmptyMemory_) {
    // The empty memory is the window's own, for its lists, and no work of the user's: the work
    // counts as saved or not as before; whatever is done while it stands is to be saved, also
    // after the Cancel that takes it away.
    ProjectChanged = changed;
    madeEmptyMemory_ = true;
    putBackMemories_ = std::move(putBack);
    // A project saved while the window or a frame of its calculation is open holds the
    // memories as its Cancel leaves them: without the empty one.
    FrameViewsOpen[kEmptyMemoryView] = [setAside]() -> std::function<void()> {
      if (!fMath || !fMath->madeEmptyMemory_ || NCompareMemories != 1 || MemoryName(1) != "Empty") return nullptr;
      return setAside();
    };
  }
  Fill(LstDist1, l.Dist1);
  Fill(LstDist2, l.Dist2);
  Fill(LstResult, l.Result);
}

void frmMath::Choose(QRadioButton* o) {
  if (o == OptFTBack && !DSMemoriesExist) {
    MsgBox("First use FT=> on some of the Q-space data to get data in Direct Space that can be transformed back!");
    return;
  }
  const struct {
    QRadioButton* opt;
    const char* key;
    bool scale, second;
  } table[] = {
      {OptScale, "Scale", true, false},       {OptIntegrate, "Integrate", false, false},
      {OptAdd, "Add", false, true},           {OptReplace, "Replace", false, true},
      {OptConvolute, "Convolute", false, true}, {OptSubtract, "Subtract", false, true},
      {OptMultiply, "Multiply", false, true}, {OptDivide, "Divide", false, true},
      {OptFT, "FTforward", false, false},     {OptFTBack, "FTbackward", false, false},
      {OptPolynom, "FitPoly", false, false},  {OptSpline, "Spline", false, false},
      {OptReduceByConst, "ReduceByConst", true, false}, {OptApplyWindow, "ApplyWindow", false, false},
  };
  for (const auto& t : table) {
    if (t.opt != o) continue;
    if (o == OptApplyWindow) MathOperation = t.key;
    PolyRequestedFlag = o == OptPolynom;
    SplineRequestedFlag = o == OptSpline;
    WindowRequestedFlag = o == OptApplyWindow;
    InitLists();
    if (o == OptFT) Fill(LstResult, DSResultList());
    if (o == OptFTBack) Fill(LstDist1, DSOperandList());
    TxtScaleFactor->setEnabled(t.scale);
    LstDist1->setEnabled(true);
    LstDist2->setEnabled(t.second);
    if (o == OptScale) LblInput2->setText("Scaling factor");
    if (o == OptReduceByConst) LblInput2->setText("Constant to subtract");
    MathOperation = t.key;
    o->setChecked(true);
  }
}

void frmMath::ConnectDistributionFrames() {
  frmChart* c = fChart;
  if (!c || c->property("qvMathFrames").toBool()) return;
  c->setProperty("qvMathFrames", true);
  auto back = [] {
    if (!fMath) return;
    // A calculation refused after the boundary or the window's borders were picked (Q*i(Q)
    // windowed already, no result to store in) leaves what the frame found, as its Cancel does.
    const bool stored = fMath->CmdApplyMath_Click();
    if (!stored && fMath->putBackPicks_) fMath->putBackPicks_();
    if (stored) fMath->putBackSelection_ = nullptr;
    else fMath->PutBackChartSelection();
    fMath->FrameEndedWithoutResult();
    fMath->OptScale->click();
    if (stored) fMath->KeepChoices();
    fMath->EmptyMemoryGoesWithTheWindow();
  };
  // The order box: a whole number above 0 becomes the order; anything else keeps it.
  connect(c->TxtOrderOfPoly, &QLineEdit::textChanged, c, [c] {
    if (!ControlEventsEnabled) return;
    static_cast<PickModeView*>(c)->HideHintFrame();
    const std::string text = S(c->TxtOrderOfPoly->text());
    if (text.empty()) return;
    const int16_t order = c->IntNumberFromString(text);
    if (order > 0) PolyOrder = order;
  });
  connect(c->CmdOKPolySelection, &QPushButton::clicked, c, [c, back] {
    // A memory chosen for the fit was deleted while the frame waited: it ends as by its Cancel.
    if (fMath && fMath->FrameChoiceDeleted()) {
      c->CmdCancelPolySelection->click();
      return;
    }
    // The fit needs a boundary on the operand and more points right of it than coefficients;
    // otherwise the frame stays open for another pick or order.
    if (PolyLeftBoundary < 1) {
      MsgBox("First select the left boundary of the region to be fitted by double-clicking on a point.");
      return;
    }
    if (fMath) {
      MathOperand op;
      const std::string entry = Selected(fMath->LstDist1);
      if (!DecodeList1(entry, op)) return;
      std::string refusal;
      if (!PolynomialRegionStart(op, entry, PolyLeftBoundary, PolyOrder, refusal)) {
        if (refusal.rfind("The polynomial of order", 0) == 0) refusal += " Pick a boundary further left or a lower order.";
        MsgBox(refusal);
        return;
      }
    }
    c->FrmPolyFit->hide();
    PolySelectionFlag = false;
    back();
  });
  connect(c->CmdCancelPolySelection, &QPushButton::clicked, c, [c] {
    c->FrmPolyFit->hide();
    PolySelectionFlag = false;
    if (fMath) {
      // The boundary picked and the order typed go with the calculation that did not run.
      if (fMath->putBackPicks_) fMath->putBackPicks_();
      fMath->PutBackChartSelection();
      fMath->FrameEndedWithoutResult();
    }
  });
  connect(c->CmdOKDecay, &QPushButton::clicked, c, [c, back] {
    // A memory chosen for the window was deleted while the frame waited: it ends as by its Cancel.
    if (fMath && fMath->FrameChoiceDeleted()) {
      c->CmdCancelDecay->click();
      return;
    }
    if (WindowRightChannel == 0 || WindowLeftChannel == 0) {
      MsgBox("Selection of window borders has not been finished. Please double-click on points or select >Cancel<");
      return;
    }
    c->FrmDecayWindow->hide();
    DecaySelectionFlag = false;
    back();
  });
  connect(c->CmdCancelDecay, &QPushButton::clicked, c, [c] {
    // The window's borders and decay lengths, which the project keeps, go back to what they were
    // when the frame opened (none set means the defaults where a window is used): neither a
    // half-picked window nor defaults put in its place are kept.
    c->FrmDecayWindow->hide();
    c->FrmDecayWindow->setEnabled(false);
    DecaySelectionFlag = false;
    if (fMath) {
      if (fMath->putBackPicks_) fMath->putBackPicks_();
      fMath->PutBackChartSelection();
      fMath->FrameEndedWithoutResult();
    }
  });
}

void frmMath::OpenPolynomialFrame() {
  frmChart* c = fChart;
  if (!c) return;
  ConnectDistributionFrames();
  KeepChartSelection();
  KeepFramePicks();
  c->ShowWindow();
  c->BringToFront();
  c->LblLeftBoundaryChannel->setText(QString::number(PolyLeftBoundary));
  c->TxtOrderOfPoly->setText(QString::number(PolyOrder));
  c->FrmPolyFit->setEnabled(true);
  c->FrmPolyFit->show();
  c->FrmPolyFit->raise();
  PolySelectionFlag = true;
  PolyRequestedFlag = false;
  HideWindow();
}

void frmMath::OpenWindowFrame() {
  frmChart* c = fChart;
  if (!c) return;
  ConnectDistributionFrames();
  KeepChartSelection();
  KeepFramePicks();
  c->ShowWindow();
  c->BringToFront();
  c->LblWindowLeftChannel->setText(QString::number(WindowLeftChannel));
  c->TxtLeftDecayLength->setText(Q(NumText(DecayLengthLeft)));
  c->LblWindowRightChannel->setText(QString::number(WindowRightChannel));
  c->TxtRightDecayLength->setText(Q(NumText(DecayLengthRight)));
  c->FrmDecayWindow->setEnabled(true);
  c->FrmDecayWindow->show();
  c->FrmDecayWindow->raise();
  DecaySelectionFlag = true;
  WindowRequestedFlag = false;
  PickedPointCount = 0;
  PolySelectionFlag = false;
  PolyRequestedFlag = false;
  HideWindow();
}

void frmMath::StartSpline() {
  if (!fChart) return;
  // The operand becomes the working curve on the chart's channels, where its knots are moved.
  const std::string entry = Selected(LstDist1);
  MathOperand op;
  if (!DecodeList1(entry, op)) return;
  auto kept = std::make_shared<StoresKept<VbArray<double>, VbArray<double>, VbArray<double>, VbArray<double>,
                                          VbArray<double>, VbArray<long>, int16_t, int16_t, double, double,
                                          std::string, decltype(CurvesShownBeforeSpline)>>(
      SplineCurveX, SplineCurveY, SplineKnotX, SplineKnotY, SplineKnotY2, SplineKnotChannel, NSplineKnots,
      SplineKnotSpacing, SplineCurveMax, SplineCurveMin, SplineInstructionText, CurvesShownBeforeSpline);
  // What the keys change on the chart (the step, the farthest knot reached, the point and the
  // curve selected) and the spline asked for, which the adjustment's start uses up.
  auto keys = std::make_shared<StoresKept<double, bool, int16_t, int16_t, int16_t, int16_t, bool>>(
      ManualStepSize, SplineStepReset, SplineReachedChannel, SelectedSeries, SelectedPoint, ActiveSeriesIndex,
      SplineRequestedFlag);
  std::function<void()> chartSelection = fChart->Chart()->KeepSelection();
  // The chart's Y range, which the knots' drawing sets and the Cancel draws anew from the
  // curves it shows again.
  auto range = std::make_shared<StoresKept<double, double>>(ChartYMin, ChartYMax);
  if (!FillSplineCurveFromOperand(op.X, op.Y, entry)) return;
  MathRequest spline;
  spline.Entry1 = entry;
  spline.ResultEntry = Selected(LstResult);
  spline.ResultIndex = spline.ResultEntry.empty() ? 0 : LstResult->currentRow() + 1;
  spline.Operation = "Spline";
  spline.Operand = std::move(op);
  splineToNewMemory_ = spline.ResultEntry != "Qi(Q)" && spline.ResultIndex == NCompareMemories + 1;
  splineChosenMemory_ = spline.ResultIndex;
  spline_ = std::move(spline);
  putBackSpline_ = [kept, keys, chartSelection] {
    kept->PutBack();
    keys->PutBack();
    // Another operation chosen in the window shown again meanwhile asks for no spline.
    if (MathOperation != "Spline") SplineRequestedFlag = false;
    chartSelection();
  };
  // A project saved while the knots wait holds the work as the frame's Cancel leaves it: the
  // stores take what the Cancel gives them, and what the frame shows comes back after the write.
  FrameViewsOpen[kSplineFrame] = [kept, keys, range]() -> std::function<void()> {
    if (!fMath || !fMath->putBackSpline_ || !SplineShownFlag || SplineForCorrectionFlag) return nullptr;
    auto shown = std::make_shared<StoresKept<
        VbArray<double>, VbArray<double>, VbArray<double>, VbArray<double>, VbArray<double>, VbArray<long>, int16_t,
        int16_t, double, double, std::string, decltype(CurvesShownBeforeSpline), double, bool, int16_t, int16_t,
        int16_t, int16_t, bool, double, double, bool, bool, bool, decltype(SplineKnotMoves)>>(
        SplineCurveX, SplineCurveY, SplineKnotX, SplineKnotY, SplineKnotY2, SplineKnotChannel, NSplineKnots,
        SplineKnotSpacing, SplineCurveMax, SplineCurveMin, SplineInstructionText, CurvesShownBeforeSpline,
        ManualStepSize, SplineStepReset, SplineReachedChannel, SelectedSeries, SelectedPoint, ActiveSeriesIndex,
        SplineRequestedFlag, ChartYMin, ChartYMax, SplineShownFlag, ShowOnlySplineFlag, SplineEditFlag,
        SplineKnotMoves);
    const std::function<void()> curves = CurvesShownWithoutTheAdjustment();
    SplineShownFlag = ShowOnlySplineFlag = SplineEditFlag = false;
    SplineKnotMoves.clear();
    kept->PutBack();
    keys->PutBack();
    range->PutBack();
    if (MathOperation != "Spline") SplineRequestedFlag = false;
    return [shown, curves] {
      shown->PutBack();
      curves();
    };
  };
  SplineForCorrectionFlag = false;
  // The chart takes the keys while the knots are moved; "OK" of its frame calculates here.
  HideWindow();
  InitFitWithSpline();
}

bool frmMath::CmdApplyMath_Click() {
  // Only a calculation that stored its result keeps what it used. One begun in a frame of the
  // chart keeps it while the frame is open; the frame's end without a result takes it back.
  // A calculation refused stores nothing, and leaving the window then changes nothing.
  refusedOverAFrame_ = false;
  const bool opensAFrame = (MathOperation == "FitPoly" && PolyRequestedFlag) ||
                           (MathOperation == "ApplyWindow" && WindowRequestedFlag) ||
                           (MathOperation == "Spline" && SplineRequestedFlag);
  // A frame that waits on the chart (a correction's knots or this window's spline, the
  // background points, a calibration, ...) is ended by its own OK or Cancel first: the frame
  // begun over it took its double-clicks or its knots. So is every calculation while
  // background points are picked (the window was shown before they began; it is not opened
  // meanwhile): a result stored beside them changes what they are fitted to. The window stays
  // open, as it was.
  if ((opensAFrame || BKGSelectionActive) && AFrameWaitsOnTheChart()) {
    refusedOverAFrame_ = true;
    UserAbort = true;
    return false;
  }
  if (MathOperation == "FitPoly" && PolyRequestedFlag) {
    OpenPolynomialFrame();
    return false;
  }
  if (MathOperation == "ApplyWindow" && WindowRequestedFlag) {
    OpenWindowFrame();
    return false;
  }
  if (MathOperation == "Spline" && SplineRequestedFlag) {
    StartSpline();
    return false;
  }
  // The factor or the constant is read from its box as the calculation starts: a text that
  // is no number is refused in words, and nothing is calculated; an empty box is 0, which
  // the calculation refuses. A calculation refused keeps the factor before.
  const double keptFactor = ScaleFactor;
  if ((MathOperation == "Scale" || MathOperation == "ReduceByConst") && TxtScaleFactor->isEnabled()) {
    // Refused in the words of every box, naming it by its label ("Scaling factor").
    const double typed = DecNumberFromBox(S(TxtScaleFactor->text()), S(LblInput2->text()));
    if (ErrorOccurred) return false;
    ScaleFactor = typed;
  }
  MathRequest rq;
  rq.Entry1 = Selected(LstDist1);
  rq.Entry2 = LstDist2->isEnabled() ? Selected(LstDist2) : std::string();
  rq.ResultEntry = Selected(LstResult);
  rq.ResultIndex = rq.ResultEntry.empty() ? 0 : LstResult->currentRow() + 1;
  // The next free memory ("Memory 3" alone) is the one free as the calculation runs: a memory
  // loaded or copied while a frame of the chart waited took the number the list offered.
  if (rq.ResultEntry.size() == 8 && rq.ResultEntry.rfind("Memory ", 0) == 0) {
    rq.ResultIndex = NCompareMemories + 1;
    rq.ResultEntry = "Memory " + std::to_string(rq.ResultIndex);
  }
  const bool stored = ApplyMath(rq);
  if (!stored) ScaleFactor = keptFactor;
  if (stored) {
    ResultStored(rq);
    // The spline's own calculation keeps its knots; another one stored while they wait on the
    // chart leaves them to the frame's end.
    if (!SplineShownFlag) {
      FrameViewsOpen.erase(kSplineFrame);
      putBackSpline_ = nullptr;
    }
    KeepChoices();
  }
  if (stored && MathOperation != "FTforward") InitLists();
  return stored;
}

// A memory chosen by an existing memory's number, not the next free one nor Q*i(Q).
static bool ChosenMemory(const MathRequest& rq, bool toNewMemory) {
  return !toNewMemory && rq.ResultEntry != "Qi(Q)";
}

void frmMath::MemoryDeleted(int16_t deleted, int16_t count) {
  if (spline_ && ChosenMemory(*spline_, splineToNewMemory_))
    spline_->ResultIndex = MemoryAfterDeletion(static_cast<int16_t>(spline_->ResultIndex), deleted, count);
  // The polynomial's and the window's frames calculate from the lists (shown again over the
  // frame, the window keeps them as they stand). An entry of a memory names it by its number ("Memory 3:
  // <title>", the next free one "Memory 3" alone), and the result list's row is its number.
  if (!PolySelectionFlag && !DecaySelectionFlag) return;
  for (QListWidget* list : {LstDist1, LstDist2, LstResult}) {
    for (int r = list->count() - 1; r >= 0; --r) {
      QListWidgetItem* item = list->item(r);
      std::string text = S(item->text());
      if (text.size() < 8 || text.compare(0, 7, "Memory ") != 0 || text[7] < '1' || text[7] > '6' ||
          (text.size() > 8 && text[8] != ':'))
        continue;
      const int16_t m = static_cast<int16_t>(text[7] - '0');
      const int16_t now = m > count ? count : MemoryAfterDeletion(m, deleted, count);
      if (now == 0) {
        if (list->currentItem() == item && item->isSelected() && frameChoiceDeleted_.empty())
          frameChoiceDeleted_ = "Memory " + std::to_string(m) +
                                (list == LstResult ? ", chosen for the result" : ", chosen as a distribution") +
                                " of the calculation, was deleted while its frame waited on the chart: nothing is "
                                "calculated.";
        const bool wasCurrent = list->currentItem() == item;
        delete list->takeItem(r);
        if (wasCurrent) {
          list->setCurrentRow(-1);
          list->clearSelection();
        }
        continue;
      }
      text[7] = static_cast<char>('0' + now);
      item->setText(Q(text));
    }
  }
  // The next free memory after those in use, where the deletion freed one and none was offered.
  int rows = 0;
  while (rows < LstResult->count() && S(LstResult->item(rows)->text()).rfind("Memory ", 0) == 0 &&
         S(LstResult->item(rows)->text()).size() > 8)
    ++rows;
  const QString next = Q("Memory " + std::to_string(rows + 1));
  if (rows < 5 && (rows == LstResult->count() || LstResult->item(rows)->text() != next))
    LstResult->insertItem(rows, next);
}

bool frmMath::FrameChoiceDeleted() {
  if (frameChoiceDeleted_.empty()) return false;
  MsgBox(std::exchange(frameChoiceDeleted_, std::string()));
  return true;
}

bool frmMath::SplineDestinationDeleted() {
  // (None chosen, the calculation refuses in its own words.)
  if (!spline_ || !ChosenMemory(*spline_, splineToNewMemory_) || splineChosenMemory_ < 1 ||
      (spline_->ResultIndex >= 1 && spline_->ResultIndex <= NCompareMemories))
    return false;
  MsgBox("Memory " + std::to_string(splineChosenMemory_) +
         ", chosen for the result of the spline, was deleted while the knots waited on the chart: nothing is "
         "stored.");
  return true;
}

bool frmMath::FinishSpline() {
  if (!spline_) return CmdApplyMath_Click();
  // A deletion of a memory below the destination moved it down with its curve; a memory
  // added meanwhile moved the next free one.
  if (SplineDestinationDeleted()) {
    spline_.reset();
    return false;
  }
  MathRequest rq = *std::exchange(spline_, std::nullopt);
  if (splineToNewMemory_) {
    rq.ResultIndex = NCompareMemories + 1;
    rq.ResultEntry = "Memory " + std::to_string(rq.ResultIndex);
  }
  const bool stored = ApplyMath(rq);
  if (stored) {
    ResultStored(rq);
    FrameViewsOpen.erase(kSplineFrame);
    putBackSpline_ = nullptr;
    KeepChoices();
    InitLists();
  }
  return stored;
}

void frmMath::CmdOKMath_Click() {
  const bool stored = CmdApplyMath_Click();
  if (refusedOverAFrame_) return;
  const bool frameClosed = (MathOperation == "FitPoly" && !PolySelectionFlag) ||
                           (MathOperation == "ApplyWindow" && !DecaySelectionFlag) ||
                           (MathOperation == "Spline" && !SplineShownFlag);
  const bool frameOpen = PolySelectionFlag || DecaySelectionFlag || SplineShownFlag;
  if (!UserAbort || frameClosed) {
    // Gone without a result and without a frame that goes on with the calculation: the
    // choices made for it go back, as at the Cancel.
    if (!stored && !frameOpen)
      if (const auto putBack = std::exchange(putBackChoices_, nullptr)) putBack();
    HideWindow();
    EmptyMemoryGoesWithTheWindow();
  }
}

bool frmMath::Selec1(const std::string& text) {
  const auto found = LstDist1->findItems(Q(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found.isEmpty()) return false;
  LstDist1->setCurrentItem(found.first());
  return true;
}

bool frmMath::SelecRes(const std::string& text) {
  const auto found = LstResult->findItems(Q(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found.isEmpty()) return false;
  LstResult->setCurrentItem(found.first());
  return true;
}

void OpenMathWindow(bool checkCalibration) {
  try {
    if (checkCalibration && !(R_to_QConst > 0)) {
      MsgBox("Math operations are performed in calibrated k-space. => Distribution_Math can only be used if Scanner "
             "Resolution [pixels/inch] and Camera Constant [mmA] data are filled in");
      UserAbort = true;
      return;
    }
    if (checkCalibration && fChart) fChart->Calc_Q();
    if (!(R_to_QConst > 0))
      MsgBox("Distribution_Math can only be used if Scanner Resolution [pixels/inch] and Camera Constant [mmA] data "
             "are filled in");
    Bind(fMath);  // the reference goes with the window
    if (!fMath->KeepsChoices()) fMath->KeepChoices();
    // Over its polynomial's or window's frame the window shows what the frame calculates from.
    const bool overItsFrame = fMath->FrameWaits();
    fMath->ChoicesOpen(!overItsFrame);
    if (!overItsFrame) fMath->InitLists();
    fMath->SetHoldsProgram(true);
    fMath->ShowWindow();
    fMath->BringToFront();
  } catch (const std::exception& e) {
    ShowError("mnuMath_Click", ": ", e);
  }
}

}  // namespace qv
