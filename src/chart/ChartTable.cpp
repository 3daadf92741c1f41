#include "chart/ChartTable.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "chart/ChartControlModel.h"
#include "chart/ChartDisplay.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/PatternGeometry.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace qv {

namespace {

int16_t SeriesOfPair(int k) {
  if (2 * k - 1 > 32767) Raise(ErrOverflow);
  return static_cast<int16_t>(2 * k - 1);
}

// One pass over the curve blocks in one X unit.
class TablePass {
 public:
  explicit TablePass(int unit) : unit_(unit), rows_(static_cast<long>(Tomb.Rows())) {}

  bool Cancelled() const { return cancelled_; }
  int Unit() const { return unit_; }

  // The next curve pair; its series number goes to the record when there is one.
  int NextPair(PropertiesOfACurve* record = nullptr) {
    ++k_;
    if (2 * k_ > static_cast<long>(Tomb.Cols())) Raise(ErrSubscript);
    if (record) record->SeriesNumber = SeriesOfPair(k_);
    return k_;
  }
  int Pairs() const { return k_; }

  // Rows 1..Rdim of pair k: X of the unit, Y = y(i), or FullScale·y(i)/M when normalised.
  template <class T>
  void WriteChannels(int k, const VbArray<T>& y, bool normalise, double m) {
    const long n = Rdim;
    if (n <= 0) return;
    if (n > rows_) Raise(ErrSubscript);
    if (y.LBound() > 1 || y.UBound() < n) Raise(ErrSubscript);
    if (normalise && m == 0) Raise(ErrDivisionByZero);
    double* xs = Tomb.Column(2 * k - 1);
    double* ys = Tomb.Column(2 * k);
    const T* src = y.Data() + (1 - y.LBound());  // src[i - 1] = y(i)
    WriteX(xs, n);
    if (normalise) {
      const double full = FullScaleValue;
      for (long i = 0; i < n; ++i) ys[i] = full * static_cast<double>(src[i]) / m;
    } else {
      for (long i = 0; i < n; ++i) ys[i] = static_cast<double>(src[i]);
    }
  }

  // One progress step: lets pending events run; true when the user cancelled.
  bool ProgressStep(int value) {
    Plat().SetProgress(true, value, NOfCurvesToShow);
    DoEvents();
    if (UserAbort) {
      Plat().SetStatusText(StatusPanel::Status, "Operation terminated by User");
      Plat().ShowCancelPanel(false);
      cancelled_ = true;
    }
    return cancelled_;
  }

 private:
  void WriteX(double* xs, long n) const {
    switch (unit_) {
      case 1:
        for (long i = 0; i < n; ++i) xs[i] = static_cast<double>(i + 1);
        break;
      case 2: {
        if (QAxis.LBound() > 1 || QAxis.UBound() < n) Raise(ErrSubscript);
        const double* q = QAxis.Data() + (1 - QAxis.LBound());
        for (long i = 0; i < n; ++i) xs[i] = q[i];
        break;
      }
      default: {
        if (TwoThetaAxis.LBound() > 1 || TwoThetaAxis.UBound() < n) Raise(ErrSubscript);
        const float* t = TwoThetaAxis.Data() + (1 - TwoThetaAxis.LBound());
        for (long i = 0; i < n; ++i) xs[i] = static_cast<double>(t[i]);
        break;
      }
    }
  }

  int unit_;
  long rows_;
  int k_ = 0;
  bool cancelled_ = false;
};

void RaiseMax(double m) {
  if (m > ChartYMax) ChartYMax = m;
}
void LowerMin(double m) {
  if (m < ChartYMin) ChartYMin = m;
}

// A channel curve: pair, series number, Y range from the stored maximum, the values, and
// the progress step. Returns false when the user cancelled.
struct ChannelSpec {
  bool rangeInUnit;
  bool normaliseInUnit;
  bool progress;
};

template <class T>
bool ChannelCurve(TablePass& pass, const VbArray<T>& y, double m, PropertiesOfACurve* record, ChannelSpec spec) {
  const int k = pass.NextPair(record);
  if (spec.rangeInUnit) RaiseMax(m);
  pass.WriteChannels(k, y, spec.normaliseInUnit && ShowNormalizedFlag, m);
  return !(spec.progress && pass.ProgressStep(k));
}

// A curve kept as a DistributionCurve record. firstIsMax: Extreme1 is its maximum.
bool RecordCurve(TablePass& pass, const DistributionCurve& c, bool firstIsMax, PropertiesOfACurve& record,
                 bool minimumInUnit) {
  const double mx = firstIsMax ? c.Extreme1 : c.Extreme2;
  const double mn = firstIsMax ? c.Extreme2 : c.Extreme1;
  const int k = pass.NextPair(&record);
  RaiseMax(mx);
  if (minimumInUnit) LowerMin(mn);
  pass.WriteChannels(k, c.Values, ShowNormalizedFlag, mx);
  return true;
}

// A curve stored over Q as pair k: points 1..n at X of the unit (from their Q), Y scaled
// to the common full scale when normalised by its maximum mx.
template <class QAt, class YAt>
void WriteQCurve(TablePass& pass, int k, long n, QAt q, YAt y, double mx) {
  n = std::min<long>(n, static_cast<long>(Tomb.Rows()));
  const bool normalise = ShowNormalizedFlag && mx != 0;
  const auto& p = CurrentPictureInfo;
  const double llambda = p.ExperimentalInfo.Llambda, lambda = p.ExperimentalInfo.LambdaA;
  const float resolution = p.ScannerResolution;
  const double length = p.ExperimentalInfo.CameraLength;
  for (long i = 1; i <= n; ++i) {
    double x = q(i);
    if (pass.Unit() != 2) {
      const double r = RpixelfromQ1pernm(x, llambda, resolution, lambda);
      x = pass.Unit() == 1 || length == 0 || resolution == 0
              ? r
              : 2000 * std::atan(25.4 * r / (2 * length * static_cast<double>(resolution)));
    }
    Tomb(i, 2 * k - 1) = x;
    Tomb(i, 2 * k) = normalise ? FullScaleValue * y(i) / mx : y(i);
  }
}

// Compare memory m as pair k, with its range.
void WriteMemory(TablePass& pass, int k, long m) {
  if (m > static_cast<long>(CompareX.Cols()) || m > static_cast<long>(CompareI.Cols())) return;
  const long n = std::min<long>(NPointsInMemory(m), static_cast<long>(CompareX.Rows()));
  RaiseMax(MemoryMax(m));
  LowerMin(MemoryMin(m));
  WriteQCurve(
      pass, k, n, [m](long i) { return CompareX(i, m); }, [m](long i) { return CompareI(i, m); }, MemoryMax(m));
}

// The merged distribution as pair k, with its range.
void WriteMerged(TablePass& pass, int k) {
  if (!MergedExistFlag || !MergedX.IsAllocated() || !MergedY.IsAllocated()) return;
  const long n = std::min<long>({static_cast<long>(NPointsInMerged), MergedX.UBound(), MergedY.UBound()});
  if (MergedR_to_QConst == 0) MergedR_to_QConst = R_to_QConst;
  RaiseMax(MergedMax);
  WriteQCurve(
      pass, k, n, [](long i) { return MergedX(i); }, [](long i) { return MergedY(i); }, MergedMax);
}

// The blocks in their fixed order. Returns false when the pass ended by a cancel.
bool RunPass(TablePass& pass) {
  const bool r = pass.Unit() == 1;
  const ChannelSpec all{true, true, true};
  const ChannelSpec rOnly{r, r, true};
  const bool calibrated = CalibrationComplete();

  if (ShowGross && !ChannelCurve(pass, Gross, GrossMax, &GrossProperties, all)) return false;
  if (ShowGrossFromCorrected &&
      !ChannelCurve(pass, GrossFromCorrected, GrossFromCorrectedMax, &GrossFromCorrectedProperties, all))
    return false;
  if (ShowGrossAboveAverageFlag &&
      !ChannelCurve(pass, GrossAboveAverage, GrossAboveAverageMax, &GrossAboveAverageProperties, all))
    return false;
  if (ShowMaxOfRingFlag && !ChannelCurve(pass, MaxOfRing, MaxOfRingMax, &MaxOfRingProperties, all)) return false;
  if (ShowMinOfRingFlag && !ChannelCurve(pass, MinOfRing, MinOfRingMax, &MinOfRingProperties, all)) return false;
  if (ShowGrossIntegralFlag && !ChannelCurve(pass, GrossIntegral, GrossIntegralMax, nullptr, all)) return false;
  if (ShowGrossFromCorrectedIntegralFlag &&
      !ChannelCurve(pass, GrossFromCorrectedIntegral, GrossFromCorrectedIntegralMax, nullptr, all))
    return false;

  // The point lists keep their pairs and series numbers; their points are gathered by the
  // point-list blocks.
  if (ShowSelectedBKGPointsFlag) {
    NTombColumns = SeriesOfPair(pass.NextPair());
    if (pass.ProgressStep(pass.Pairs())) return false;
  }

  if (ShowBKG && !ChannelCurve(pass, BKGFitted, BKGFittedMax, nullptr, all)) return false;
  if (ShowNet && !ChannelCurve(pass, Net, NetMax, &NetProperties, all)) return false;
  if (ShowNetAboveAverage && !ChannelCurve(pass, NetAboveAverage, NetAboveAverageMax, nullptr, all)) return false;
  if (ShowFiltered && !ChannelCurve(pass, Filtered, FilteredMax, nullptr, rOnly)) return false;
  if (ShowSigmaOfFiltered && !ChannelCurve(pass, SigmaOfFiltered, SigmaOfFilteredMax, nullptr, rOnly)) return false;
  if (ShowFirstDifference && !ChannelCurve(pass, FirstDifference, FirstDifferenceMax, nullptr, rOnly)) return false;

  if (ShowPeaks) {
    PeaksSeries = SeriesOfPair(pass.NextPair());
    if (pass.ProgressStep(pass.Pairs())) return false;
    if (ChartAltStepFlag) {
      ValleysSeries = SeriesOfPair(pass.NextPair());
      if (pass.ProgressStep(pass.Pairs())) return false;
    }
  }
  if (ShowCompareMemories && calibrated) {
    for (long m = 1; m <= NCompareMemories; ++m) {
      const int k = pass.NextPair(&MemoryProperties(m));
      WriteMemory(pass, k, m);
      if (pass.ProgressStep(pass.Pairs())) return false;
    }
  }
  if (ShowMarkers && calibrated) {
    for (long i = 1; i <= NMarkers; ++i) {
      pass.NextPair(&MarkerProperties(i));
      if (pass.ProgressStep(pass.Pairs())) return false;
    }
  }

  if (ShowAmorphousOnBKG && !ChannelCurve(pass, AmorphousOnBKGCurve, GrossMax, nullptr, {r, false, true}))
    return false;
  if (ShowFitted) ChannelCurve(pass, FittedDistribution, GrossMax, nullptr, {r, false, false});
  if (ShowDifferenceForFitted) ChannelCurve(pass, DifferenceForFitted, GrossMax, nullptr, {r, false, false});
  if (ShowModelledFlag) ChannelCurve(pass, ModelledDistribution, GrossMax, nullptr, {true, false, false});
  if (ShowDifferenceForModelledFlag)
    ChannelCurve(pass, DifferenceForModelled, GrossMax, nullptr, {true, false, false});

  if (ShowfFlag) {
    RaiseMax(fCurvesMax);
    ChannelCurve(pass, fMeanSq, fCurvesMax, &FAvSqProperties, {false, true, false});
    ChannelCurve(pass, fSqMean, fCurvesMax, &FSqAvProperties, {false, true, false});
    if (pass.ProgressStep(pass.Pairs())) return false;
  }

  const bool minQiQ = pass.Unit() == 1 || pass.Unit() == 2;
  if (StructureFactorCurve.Shown) RecordCurve(pass, StructureFactorCurve, false, StructureFactorProperties, true);
  if (BaseLineCurve.Shown) RecordCurve(pass, BaseLineCurve, false, BaseLineProperties, true);
  if (DirectBeamCorrectionCurve.Shown)
    RecordCurve(pass, DirectBeamCorrectionCurve, false, DirectBeamCorrectionProperties, true);
  if (QiQCurve.Shown) RecordCurve(pass, QiQCurve, true, QiQProperties, minQiQ);
  if (QiQPrimeCurve.Shown) RecordCurve(pass, QiQPrimeCurve, true, QiQPrimeProperties, minQiQ);

  if (ShowMergedFlag) {
    const int k = pass.NextPair(&MergedProperties);
    MergedSeries = SeriesOfPair(k);
    WriteMerged(pass, k);
  }
  // The spline being adjusted takes the last two pairs; its knots are the last pair.
  if (SplineEditFlag && SplineShownFlag) NTombRows = static_cast<int16_t>(ChartColumnCount - 1);
  return true;
}

void EndOfPass(int unit) {
  if (unit == 1) {
    if (XMaxR > Rdim) XMaxR = Rdim;
  } else if (Rdim >= QAxis.LBound() && Rdim <= QAxis.UBound()) {
    const double qEnd = QAxis(Rdim);
    if (XMaxQ > qEnd) XMaxQ = CInt(qEnd);
  }
}

}  // namespace

void FillTomb() {
  try {
    SplineStepReset = true;
    ChartYMax = -1e30;
    ChartYMin = 0;
    NTombColumns = NTombRows = PeaksSeries = ValleysSeries = 0;
    ErrorOccurred = false;

    SetNOfCurvesToShow();
    if (NOfCurvesToShow < 1) {
      Plat().Beep();
      ErrorOccurred = true;
      if (ChartInUseFlag) {
        const PictureInfo& p = CurrentPictureInfo;
        if (p.ExperimentalInfo.E0ValidFlag && p.ExperimentalInfo.CameraLengthValidFlag && p.ResolutionGiven) {
          Plat().SetStatusText(StatusPanel::Status,
                               "No curves were selected for display. Please select some from the list in menu 'Show'");
          if (ChartView) ChartView->SetWindowVisible(true);
        } else {
          Plat().SetStatusText(StatusPanel::Status, "Curves can not be shown without calibration data");
          if (ChartView) ChartView->SetWindowVisible(false);
        }
      }
      if (ChartView) ChartView->BringSampleInfoToFront();
      return;
    }

    Plat().SetStatusText(StatusPanel::Status, "Status");
    RefreshRautoMax();
    ChartColumnCount = static_cast<int16_t>(2 * NOfCurvesToShow);
    // Sized once per redraw; the storage of the previous table is reused.
    Tomb.ReDim(1, CompareRdim, 1, ChartColumnCount);
    Tomb.Fill(ChartEmpty);

    Plat().SetStatusText(StatusPanel::Status, "Preparing Graph data ... Please wait ...");
    Plat().SetProgress(true, 0, NOfCurvesToShow);
    Plat().ShowCancelPanel(true);
    UserAbort = false;

    const int unit = ChartXUnit;
    if (unit < 1 || unit > 3) return;
    TablePass pass(unit);
    if (!RunPass(pass)) return;
    EndOfPass(unit);
  } catch (const std::exception& e) {
    MsgBox("Error " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) + "  occured in FillTomb " +
           InformDeveloperText);
    ErrorOccurred = true;
  }
}

}  // namespace qv
