#include "phases/frmFilter.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/QtChildWindow.h"
#include "app/QtLayout.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/ChartWindows.h"
#include "chart/CurveCatalogue.h"
#include "chart/PeakSearch.h"
#include "phases/QtPeakCommands.h"
#include "chart/frmChart.h"
#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/StoresKept.h"
#include "common/Messages.h"
#include "common/NumberInput.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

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

int RoundHalfEven(double x) { return static_cast<int>(std::nearbyint(x)); }

// A number read from a box as its bar holds it: the nearest whole number (halves to the even
// one) within the bar's range.
int HeldTo(const QScrollBar& bar, double v) {
  return static_cast<int>(RoundHalfEven(std::clamp(v, double(bar.minimum()), double(bar.maximum()))));
}

// The width and the multiplier as typed, within the bars' ranges; else a message with the
// range, the box focused, and false.
bool InputsInRange(frmFilter& f) {
  // The two boxes are the user's: a text outside the bars' ranges is refused with the range,
  // not held to the bar's end.
  auto value = [](QLineEdit* box, double& v) {
    const std::optional<double> read = ParseNumber(box->text().toStdString());
    if (read) v = *read;
    return read.has_value();
  };
  // A number beyond what a number can hold says so.
  auto why = [](QLineEdit* box) {
    const std::string size = ParseNumberRangeFault(box->text().toStdString());
    return size.empty() ? std::string() : ": " + size;
  };
  auto refuse = [](QLineEdit* box, const std::string& message) {
    MsgBox(message, MsgButtons::OK, MsgIcon::Exclamation);
    box->setFocus();
    box->selectAll();
    return false;
  };
  double width = 0, multiplier = 0;
  const int wLow = f.HScrWidth->minimum(), wHigh = f.HScrWidth->maximum();
  if (!value(f.TxtWidth, width) || width != std::floor(width) || width < wLow || width > wHigh)
    return refuse(f.TxtWidth, "The width of the filter must be a whole number from " + std::to_string(wLow) + " to " +
                                std::to_string(wHigh) + " channels; '" + f.TxtWidth->text().toStdString() +
                                "' cannot be used" + why(f.TxtWidth) + ". Please correct");
  const double mLow = f.VsrcFilterSigmaMultiplier->minimum() / 10.0;
  const double mHigh = f.VsrcFilterSigmaMultiplier->maximum() / 10.0;
  if (!value(f.TxtMultiplier, multiplier) || multiplier < mLow || multiplier > mHigh)
    return refuse(f.TxtMultiplier, "The multiplier of sigma must be a number from " + NumText(mLow) + " to " +
                                     NumText(mHigh) + "; '" + f.TxtMultiplier->text().toStdString() +
                                     "' cannot be used" + why(f.TxtMultiplier) + ". Please correct");
  return true;
}

}  // namespace

frmFilter::frmFilter() {
  setObjectName("frmFilter");
  setWindowTitle("Filter: " + Q(ProgramTitle));
  SetControlBox(false);
  Label5 = Make<QLabel>(this, "Label5", "Find Peaks in:", 120, 120, 2880, 255);
  LstBasedOn = Make<QListWidget>(this, "LstBasedOn", nullptr, 120, 420, 2880, 1860);
  Label1 = Make<QLabel>(this, "Label1", "Width of filter [5-49]", 120, 2400, 2880, 255);
  HScrWidth = Make<QScrollBar>(this, "HScrWidth", nullptr, 120, 2700, 1980, 255);
  HScrWidth->setOrientation(Qt::Horizontal);
  HScrWidth->setRange(3, 49);
  HScrWidth->setSingleStep(2);
  HScrWidth->setPageStep(10);
  TxtWidth = Make<QLineEdit>(this, "TxtWidth", nullptr, 2220, 2655, 780, 330);
  TxtWidth->setAlignment(Qt::AlignCenter);
  Label2 = Make<QLabel>(this, "Label2", "Multiplier of Sigma for Peak-search", 120, 3120, 2880, 255);
  Label2->setAlignment(Qt::AlignCenter);
  Label3 = Make<QLabel>(this, "Label3", "Less sensitive to noise", 480, 3420, 2520, 255);
  VsrcFilterSigmaMultiplier = Make<QScrollBar>(this, "VsrcFilterSigmaMultiplier", nullptr, 120, 3420, 255, 1200);
  VsrcFilterSigmaMultiplier->setOrientation(Qt::Vertical);
  // The top end is the least sensitive: 40 at the top, 10 at the bottom.
  VsrcFilterSigmaMultiplier->setInvertedAppearance(true);
  VsrcFilterSigmaMultiplier->setInvertedControls(true);
  VsrcFilterSigmaMultiplier->setRange(10, 40);
  VsrcFilterSigmaMultiplier->setSingleStep(1);
  VsrcFilterSigmaMultiplier->setPageStep(5);
  Label4 = Make<QLabel>(this, "Label4", "More sensitive to noise", 480, 4365, 2520, 255);
  TxtMultiplier = Make<QLineEdit>(this, "TxtMultiplier", nullptr, 480, 3855, 780, 330);
  TxtMultiplier->setAlignment(Qt::AlignCenter);
  CmdSearch = Make<QPushButton>(this, "CmdSearch", "Start Peak-search", 120, 4800, 1800, 375);
  CmdCancelSearch = Make<QPushButton>(this, "CmdCancelSearch", "Cancel", 2040, 4800, 960, 375);
  SetFixedBorder(Twips(2040 + 960 + 5 * 15 + 60), Twips(4800 + 2 * 375 + 5 * 15));

  connect(HScrWidth, &QScrollBar::valueChanged, this,
          [this](int v) { Mirror([&] { TxtWidth->setText(Q(NumText(v))); }); });
  connect(TxtWidth, &QLineEdit::textChanged, this, [this](const QString& t) {
    // A number outside the bar's range is held to it; a text the search does not take as a
    // number (one on its way to a number among them) leaves the bar as it is.
    Mirror([&] {
      if (const auto v = ParseNumber(t.toStdString()))
        HScrWidth->setValue(HeldTo(*HScrWidth, *v));
    });
  });
  connect(VsrcFilterSigmaMultiplier, &QScrollBar::valueChanged, this,
          [this](int v) { Mirror([&] { TxtMultiplier->setText(Q(NumText(v / 10.0))); }); });
  connect(TxtMultiplier, &QLineEdit::textChanged, this, [this](const QString& t) {
    Mirror([&] {
      if (const auto v = ParseNumber(t.toStdString()))
        VsrcFilterSigmaMultiplier->setValue(HeldTo(*VsrcFilterSigmaMultiplier, *v * 10));
    });
  });
  connect(CmdSearch, &QPushButton::clicked, this, [this] { CmdSearch_Click(); });
  connect(CmdCancelSearch, &QPushButton::clicked, this, [this] { Unload(); });
  Form_Load();
}

template <class F>
void frmFilter::Mirror(F write) {
  if (!ControlEventsEnabled) {
    if (CursorActiveFlags[0])
      MsgBox("Controls are inactive while the Cursor is active. Please select menu 'Process' 'Cursor and Correlation Stop' of the distribution window or 'Show "
             "Cursor and Correlation Stop' of the pattern window to activate other controls!!!");
    return;
  }
  const QuietEvents quiet;
  write();
}

void frmFilter::Form_Load() {
  // The boxes propose; the search takes their values (a window closed without a search
  // leaves the width and the distribution searched before).
  int16_t width = PeakWidthInt;
  if (QAxisValidFlag) {
    const auto& info = CurrentPictureInfo;
    const double r = RpixelfromQ1pernm(0.5, info.ExperimentalInfo.Llambda, info.ScannerResolution,
                                       info.ExperimentalInfo.LambdaA);
    width = static_cast<int16_t>(2 * std::floor(r + 0.5) + 1);
  }
  width = NormalisedPeakWidth(width);
  HScrWidth->setValue(width);
  TxtWidth->setText(Q(NumText(static_cast<int>(width))));
  TxtMultiplier->setText(Q(NumText(FilterSigmaMultiplier)));
  VsrcFilterSigmaMultiplier->setValue(RoundHalfEven(FilterSigmaMultiplier * 10.0));

  LstBasedOn->clear();
  LstBasedOn->addItem("Gross");
  // Only the distributions that exist: "Gross from Corrected" goes with its corrected pattern.
  const std::pair<bool, const char*> optional[] = {
      {GrossFromCorrectedExistFlag, "Gross from Corrected"},
      {GrossAboveAverageExistFlag, "Gross Above Average"},
      {MaxOfRingExistFlag, "Maximal Values Along Rings"},
      {MinOfRingExistFlag, "Minimal Values Along Rings"},
      {NetExistFlag, "Net"},
      {NetAboveAverageExistFlag, "Net Above Average"},
      {GrossIntegralExistFlag, "Gross Integral"},
      {GrossFromCorrectedIntegralExistFlag, "Gross from Corrected Integral"}};
  for (const auto& [exists, name] : optional)
    if (exists) LstBasedOn->addItem(name);
  const auto found = LstBasedOn->findItems(Q(PeakSearchedDistr), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found.isEmpty()) {
    LstBasedOn->setCurrentRow(0);
  } else {
    LstBasedOn->setCurrentItem(found.first());
  }
}

void frmFilter::CmdSearch_Click() {
  if (!InputsInRange(*this)) return;
  // A distribution that has not been calculated ("Gross from Corrected" without a corrected
  // pattern integrated) is refused with the dialog open: another can be chosen.
  {
    const int row = LstBasedOn->currentRow();
    const std::string kind = row >= 0 ? LstBasedOn->item(row)->text().toStdString() : "Gross";
    if (const std::string refusal = PeakSearchRefusal(kind); !refusal.empty()) {
      MsgBox(refusal);
      return;
    }
  }
  // The new peaks are drawn before the peak list and the report take them: a "Cancel" while
  // the chart is built leaves the peaks, the valleys, the filtered curves, the peak list, the
  // report and the chart (with its table) as they were before the search.
  StoresKept kept(PeakTable, PeakHeights, IdentifiedPeakCount, PeakMaxIntensity, ValleyTable, ValleyHeights,
                  NPeaksInTable, Filtered, SigmaOfFiltered, FirstDifference, FilteredMax, SigmaOfFilteredMax,
                  FirstDifferenceMax, PeaksIdentified, ShowPeaks, PeakSearchedDistr, PeaksFoundOn, FilterSigmaMultiplier,
                  PeakWidthInt, ProjectChanged);
  StoresKept measures(NPeaksFound, UpperChannel, PeakR, ValleyR, RedrawBeforePeakSearch, MinMaxFoundFlag,
                      MaxInRange, PeakWidth, Foundwidth, PeakWidthFoundFlag);
  ChartTableKept table;
  ProjectChanged = true;
  // The distribution chosen in the list is the search's from here on (its width measured on
  // it too); a choice not searched leaves the one searched before.
  const int row = LstBasedOn->currentRow();
  PeakSearchedDistr = row >= 0 ? LstBasedOn->item(row)->text().toStdString() : "Gross";
  MeasurePeakWidth();
  FilterSigmaMultiplier = static_cast<float>(VsrcFilterSigmaMultiplier->value() / 10.0);
  // The search is built for odd widths; the thumb may rest on an even one.
  PeakWidthInt = NormalisedPeakWidth(HScrWidth->value());
  PeaksIdentified = true;
  FindPeak();
  ShowPeaks = true;
  Plat().SetStatusText(StatusPanel::Status, "Status");
  RefreshShowCheckBoxes();
  if (CurrentPictureInfo.ResolutionGiven && CurrentPictureInfo.ExperimentalInfo.CameraLengthValidFlag && fChart)
    fChart->Calc_Q();
  ErrorOccurred = false;
  UserAbort = false;
  FillTomb();
  if (UserAbort) {
    kept.PutBack();
    measures.PutBack();
    table.PutBack();
    RefreshShowCheckBoxes();
    Plat().SetStatusText(StatusPanel::Status, "Operation terminated by User - the peaks found before are kept");
    Unload();
    return;
  }
  for (QWidget* w : {static_cast<QWidget*>(fSAED), static_cast<QWidget*>(fChart)})
    if (w)
      if (QAction* a = MenuItem(w, "mnuProcessSchematic")) a->setEnabled(true);
  const bool tableFailed = ErrorOccurred;  // the list reports its own failures; the chart is drawn all the same
  RefreshPeakList();
  ErrorOccurred = tableFailed;
  ShowTomb();
  Unload();
}

}  // namespace qv
