#include "chart/ChartTable.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "chart/ChartControlModel.h"
#include "chart/ChartDisplay.h"
#include "chart/CurveCatalogue.h"
#include "common/LongOperation.h"
#include "common/StoresKept.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/PatternGeometry.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/MergedCalibrationState.h"
#include "state/FittingState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"
#include "state/SplineState.h"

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
    // A curve whose stored maximum is 0 has nothing to scale by: it is drawn as it is.
    if (m == 0) normalise = false;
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

double Nearest(double x) { return std::nearbyint(x); }

// The radius [pixels] of Q [1/nm] and the Q of a radius, with the present calibration; a Q the
// wavelength does not reach lies at kLineBeyondReach, beyond every channel.
double RadiusOfQ(double q) {
  const PictureInfo& p = CurrentPictureInfo;
  return LinePlaceFromQ1pernm(q, p.ExperimentalInfo.Llambda, p.ScannerResolution, p.ExperimentalInfo.LambdaA);
}
double QOfR(double r) {
  const PictureInfo& p = CurrentPictureInfo;
  return Q1pernmfromRpixel(p.ExperimentalInfo.Llambda, p.ScannerResolution, r, p.ExperimentalInfo.LambdaA);
}
double TwoThetaAt(double r) { return static_cast<double>(TwoThetaAxis(static_cast<long>(Nearest(r)))); }

// Y of a list point: scaled to the full scale in the normalised display, unless the list's
// maximum is 0 (nothing to scale by).
double ListY(double y, bool normalise, double max) {
  return normalise && max != 0 ? FullScaleValue * y / max : y;
}

// The selected background points, in channels.
void BackgroundPointsBlock(int k, int unit) {
  for (long i = 1; i <= NBKGPoints; ++i) {
    const double x = BKGPointsX(i);
    double X = x;
    if (unit == 2) {
      // A point beyond the Q axis is left out rather than failing the whole redraw.
      const long c = static_cast<long>(Nearest(x));
      if (c < QAxis.LBound() || c > QAxis.UBound()) continue;
      X = QAxis(c);
    } else if (unit == 3) {
      if (!(x <= Rdim)) continue;
      X = TwoThetaAt(x);
    }
    Tomb(i, 2 * k - 1) = X;
    Tomb(i, 2 * k) = BKGPointsY(i);
  }
}

// The detected peaks: three rows each (foot, top, foot) at their positions in channels.
void PeaksBlock(int k, int unit) {
  const long n = 3L * IdentifiedPeakCount;
  double top = 0;
  for (long i = 1; i <= n; ++i) top = std::max(top, PeakHeights(i));
  if (unit == 1) RaiseMax(top);
  for (long i = 1; i <= n; ++i) {
    const double p = PeakTable(i), h = PeakHeights(i);
    if (unit == 1) {
      Tomb(i, 2 * k - 1) = p;
      Tomb(i, 2 * k) = ListY(h, ShowNormalizedFlag, top);
    } else if (unit == 2) {
      Tomb(i, 2 * k - 1) = QOfR(p);
      Tomb(i, 2 * k) = h;
    } else if (p <= Rdim) {
      Tomb(i, 2 * k - 1) = TwoThetaAt(p);
      Tomb(i, 2 * k) = h;
    }
  }
}

// The local minima beside the detected peaks: three rows each from the second table,
// never normalised and without a range of their own.
void ValleysBlock(int k, int unit) {
  const long n = 3L * NPeaksInTable;
  for (long i = 1; i <= n; ++i) {
    const double p = ValleyTable(i), h = ValleyHeights(i);
    if (unit == 1) {
      Tomb(i, 2 * k - 1) = p;
    } else if (unit == 2) {
      Tomb(i, 2 * k - 1) = QOfR(p);
    } else if (p <= Rdim) {
      Tomb(i, 2 * k - 1) = TwoThetaAt(p);
    } else {
      continue;
    }
    Tomb(i, 2 * k) = h;
  }
}

// Points given in Q [1/nm]: X in the unit (in 2ThetaB only those within the channels).
void QPoint(long row, int k, int unit, double q, double y) {
  if (unit == 2) {
    Tomb(row, 2 * k - 1) = q;
  } else {
    const double r = RadiusOfQ(q);
    if (r >= kLineBeyondReach) return;  // no radius has it
    if (unit == 1) {
      Tomb(row, 2 * k - 1) = r;
    } else {
      const float rs = static_cast<float>(r);
      if (!(rs <= Rdim)) return;
      Tomb(row, 2 * k - 1) = TwoThetaAt(rs);
    }
  }
  Tomb(row, 2 * k) = y;
}

void CompareMemoryBlock(int k, int unit, long m) {
  const long n = NPointsInMemory(m);
  double mx = -1e30, mn = 1e30;
  for (long i = 1; i <= n; ++i) {
    mx = std::max(mx, CompareI(i, m));
    mn = std::min(mn, CompareI(i, m));
  }
  if (n > 0) {
    RaiseMax(mx);
    LowerMin(mn);
  }
  for (long i = 1; i <= n; ++i) QPoint(i, k, unit, CompareX(i, m), ListY(CompareI(i, m), ShowNormalizedFlag, mx));
}

void MergedBlock(int k, int unit) {
  if (!MergedX.IsAllocated() || !MergedY.IsAllocated()) return;
  long n = std::min(MergedX.UBound(), MergedY.UBound());
  if (NPointsInMerged > 0) n = std::min<long>(n, NPointsInMerged);
  double mx = 0;
  for (long i = 1; i <= n; ++i) mx = std::max(mx, MergedY(i));
  RaiseMax(mx);
  // In R the radius is the one under the calibration of the merge, with the present wavelength.
  const bool mergeCalibration = unit == 1 && MergedLlambda > 0 && MergedScannerResolution > 0;
  for (long i = 1; i <= n; ++i) {
    const double y = ListY(MergedY(i), ShowNormalizedFlag, mx);
    if (mergeCalibration) {
      const double r = LinePlaceFromQ1pernm(MergedX(i), MergedLlambda, MergedScannerResolution,
                                            CurrentPictureInfo.ExperimentalInfo.LambdaA);
      if (r >= kLineBeyondReach) continue;
      Tomb(i, 2 * k - 1) = r;
      Tomb(i, 2 * k) = y;
    } else {
      QPoint(i, k, unit, MergedX(i), y);
    }
  }
}

// The phase markers: each line a stick of three rows (foot, top, foot) at its radius,
// the marker's tallest stick scaled to the top of the Y axis.
void MarkerBlock(int k, int unit, long i) {
  const MarkerRecord& mk = Markers(i);
  double h = 0;
  if (unit == 1 && ChartYMax < 0 && ChartYMax < mk.MaxLineIntensity) ChartYMax = mk.MaxLineIntensity;
  const bool lines = mk.d.IsAllocated() && !(unit == 1 && mk.DIndexMax <= 0);
  double* xs = Tomb.Column(2 * k - 1);
  double* ys = Tomb.Column(2 * k);
  auto cell = [](double* col, long row) -> double& {
    if (row < 1 || row > static_cast<long>(Tomb.Rows())) Raise(ErrSubscript);
    return col[row - 1];
  };
  auto xOf = [unit](double r) { return unit == 1 ? r : unit == 2 ? QOfR(r) : TwoThetaAt(r); };
  for (long j = mk.DIndexMin; lines && j <= mk.DIndexMax; ++j) {
    if (!(mk.d(j) > 0)) continue;  // a spacing not given: no line to draw
    const double q = 62.8318530717958 / mk.d(j);
    const double r = RadiusOfQ(q);
    if (unit == 1 ? r >= CompareRdim - 1 : r > Rdim) continue;
    const long r0 = static_cast<long>(Nearest(r)), rm = static_cast<long>(Nearest(r - 1)),
               rp = static_cast<long>(Nearest(r + 1));
    if (rm < 1) continue;  // a line within 1.5 pixels of the centre has no room for its foot
    const bool upper = r + 1 <= Rdim;
    cell(xs, r0) = xOf(r);
    cell(xs, rm) = xOf(r - 0.0001);
    if (upper) cell(xs, rp) = xOf(r + 0.0001);
    double& top = cell(ys, r0);
    // A marker without a stored largest intensity draws its intensities as they are.
    const double share = mk.MaxLineIntensity != 0 ? mk.Intensity(j) / mk.MaxLineIntensity : mk.Intensity(j);
    double t = ShowForbiddenFlag ? 1.0 : (IsChartEmpty(top) ? 0.0 : top) + share;
    if (ShowNormalizedFlag) t *= FullScaleValue;
    top = t;
    if (t > h) h = t;
    cell(ys, rm) = 0;
    if (upper) cell(ys, rp) = 0;
  }
  if (h > 0 && !ShowNormalizedFlag) {
    const double scale = YAxisAuto ? ChartYMax : YMaxManual;
    for (long r = std::max<long>(LowerChannel, 1); r <= CompareRdim; ++r) {
      double& y = cell(ys, r);
      y = (IsChartEmpty(y) ? 0.0 : y) * scale / h;
    }
  } else if (!(h > 0) && NewMarkerFlag) {
    MsgBox("That phase does not have any lines in the shown interval");
  }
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

// X of channel i of the spline curve in the unit; false when it has none (2ThetaB beyond
// the channels).
bool SplineX(int unit, long i, double& x) {
  if (unit == 1) {
    x = static_cast<double>(i);
  } else if (unit == 2) {
    x = SplineCurveY(i);
  } else {
    const auto r = static_cast<float>(RadiusOfQ(SplineCurveY(i)));
    if (!(r <= Rdim)) return false;
    x = TwoThetaAt(r);
  }
  return true;
}

// The curve adjusted point by point: the curve in the last pair but one, its knots (every
// SplineKnotSpacing-th channel, the first and the last) in the last pair; without knots
// shown, the curve alone in the last pair.
void SplineBlock(int unit) {
  const long c = ChartColumnCount;
  // No curve yet (the adjustment has not filled it): the two pairs stay empty.
  if (c < 4 || Rdim < 1 || !SplineCurveX.IsAllocated() || !SplineCurveY.IsAllocated()) return;
  if (SplineCurveX.LBound() > 1 || SplineCurveX.UBound() < Rdim || SplineCurveY.LBound() > 1 ||
      SplineCurveY.UBound() < Rdim)
    Raise(ErrSubscript);
  double x = 0;
  if (!SplineShownFlag) {
    for (long i = 1; i <= Rdim; ++i) {
      if (SplineX(unit, i, x)) Tomb(i, c - 1) = x;
      Tomb(i, c) = SplineCurveX(i);
    }
    RaiseMax(SplineCurveMax);
    LowerMin(SplineCurveMin);
    return;
  }
  NTombRows = static_cast<int16_t>(c - 1);
  if (unit == 1) ChartYMin = 1e30;
  const long spacing = std::max<long>(SplineKnotSpacing, 1);
  const long knots = Rdim / spacing + 2;
  if (SplineKnotX.LBound() > 1 || SplineKnotX.UBound() < knots) SplineKnotX.ReDim(1, knots);
  if (SplineKnotY.LBound() > 1 || SplineKnotY.UBound() < knots) SplineKnotY.ReDim(1, knots);
  if (SplineKnotChannel.LBound() > 1 || SplineKnotChannel.UBound() < knots) SplineKnotChannel.ReDim(1, knots);
  const bool rangeFromKnots = unit == 1 || unit == 2;
  long n = 0;
  auto knot = [&](long i) {
    ++n;
    SplineKnotY(n) = SplineCurveY(i);
    SplineKnotX(n) = SplineCurveX(i);
    // A knot moved with the keys keeps its moved value.
    if (const auto moved = SplineKnotMoves.find(i); moved != SplineKnotMoves.end()) SplineKnotX(n) = moved->second;
    SplineKnotChannel(n) = i;
    if (SplineX(unit, i, x)) Tomb(n, c - 1) = x;
    Tomb(n, c) = SplineKnotX(n);
    if (rangeFromKnots) {
      RaiseMax(SplineKnotX(n));
      LowerMin(SplineKnotX(n));
    }
  };
  knot(1);
  for (long i = 1; i <= Rdim; ++i) {
    if (i % spacing == 0) {
      knot(i);
    } else {
      if (SplineX(unit, i, x)) Tomb(i, c - 3) = x;
      Tomb(i, c - 2) = SplineCurveX(i);
    }
  }
  if (SplineKnotY(n) < SplineCurveY(Rdim)) knot(Rdim);
  NSplineKnots = static_cast<int16_t>(n);
  if (unit != 1) {
    RaiseMax(SplineCurveMax);
    LowerMin(SplineCurveMin);
  }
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
    const int k = pass.NextPair();
    NTombColumns = SeriesOfPair(k);
    BackgroundPointsBlock(k, pass.Unit());
    if (pass.ProgressStep(pass.Pairs())) return false;
  }

  if (ShowBKG && !ChannelCurve(pass, BKGFitted, BKGFittedMax, nullptr, all)) return false;
  if (ShowNet && !ChannelCurve(pass, Net, NetMax, &NetProperties, all)) return false;
  if (ShowNetAboveAverage && !ChannelCurve(pass, NetAboveAverage, NetAboveAverageMax, nullptr, all)) return false;
  if (ShowFiltered && !ChannelCurve(pass, Filtered, FilteredMax, nullptr, rOnly)) return false;
  if (ShowSigmaOfFiltered && !ChannelCurve(pass, SigmaOfFiltered, SigmaOfFilteredMax, nullptr, rOnly)) return false;
  if (ShowFirstDifference && !ChannelCurve(pass, FirstDifference, FirstDifferenceMax, nullptr, rOnly)) return false;

  if (ShowPeaks) {
    const int k = pass.NextPair();
    PeaksSeries = SeriesOfPair(k);
    PeaksBlock(k, pass.Unit());
    if (pass.ProgressStep(pass.Pairs())) return false;
    if (ChartAltStepFlag) {
      const int v = pass.NextPair();
      ValleysSeries = SeriesOfPair(v);
      ValleysBlock(v, pass.Unit());
      if (pass.ProgressStep(pass.Pairs())) return false;
    }
  }
  if (ShowCompareMemories && calibrated) {
    for (long m = 1; m <= NCompareMemories; ++m) {
      CompareMemoryBlock(pass.NextPair(&MemoryProperties(m)), pass.Unit(), m);
      if (pass.ProgressStep(pass.Pairs())) return false;
    }
  }
  if (ShowMarkers && calibrated) {
    for (long i = 1; i <= NMarkers; ++i) {
      MarkerBlock(pass.NextPair(&MarkerProperties(i)), pass.Unit(), i);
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
    MergedBlock(k, pass.Unit());
  }
  // The spline being adjusted takes the last two pairs; its knots are the last pair.
  if (SplineEditFlag) SplineBlock(pass.Unit());
  return true;
}

// A manual X axis is the user's (typed, or widened by the navigation buttons beyond the
// channels) and is kept as set, also by the redraw of a project opened: only the stored
// maximum of an automatic axis follows the channels.
void EndOfPass(int unit) {
  if (!XAxisAuto) return;
  if (unit == 1) {
    if (XMaxR > Rdim) XMaxR = Rdim;
  } else if (Rdim >= QAxis.LBound() && Rdim <= QAxis.UBound()) {
    const double qEnd = QAxis(Rdim);
    if (XMaxQ > qEnd) XMaxQ = CInt(qEnd);
  }
}

}  // namespace

struct ChartTableKept::Copy {
  StoresKept<VbArray2<double>, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, double, double, bool, int16_t,
             std::string, bool, double, double, PropertiesOfACurve, PropertiesOfACurve, PropertiesOfACurve,
             PropertiesOfACurve, PropertiesOfACurve, PropertiesOfACurve, PropertiesOfACurve, PropertiesOfACurve,
             PropertiesOfACurve, PropertiesOfACurve, PropertiesOfACurve, PropertiesOfACurve, PropertiesOfACurve,
             PropertiesOfACurve, VbArray<PropertiesOfACurve>, VbArray<PropertiesOfACurve>>
      stores{Tomb,          ChartColumnCount,
             NTombColumns,  NTombRows,
             PeaksSeries,   ValleysSeries,
             MergedSeries,  ChartYMin,
             ChartYMax,     SplineStepReset,
             NOfCurvesToShow, ShownCurveName,
             BKGSourceShownFlag, XMaxR,
             XMaxQ,         GrossProperties,
             GrossFromCorrectedProperties, GrossAboveAverageProperties,
             MaxOfRingProperties, MinOfRingProperties,
             NetProperties, FSqAvProperties,
             FAvSqProperties, QiQProperties,
             StructureFactorProperties, BaseLineProperties,
             DirectBeamCorrectionProperties, QiQPrimeProperties,
             MergedProperties, MemoryProperties,
             MarkerProperties};
};

ChartTableKept::ChartTableKept() : copy_(std::make_unique<Copy>()) {}
ChartTableKept::~ChartTableKept() = default;
void ChartTableKept::PutBack() { copy_->stores.PutBack(); }

void FillTomb() {
  PassScope pass;  // the table is built from the distribution arrays while events run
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
        if (CalibrationComplete()) {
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
    // Rows enough for the channels and for every point list, three rows per detected peak.
    long rows = CompareRdim;
    if (ShowPeaks) rows = std::max(rows, 3L * IdentifiedPeakCount);
    if (ShowPeaks && ChartAltStepFlag) rows = std::max(rows, 3L * NPeaksInTable);
    if (ShowSelectedBKGPointsFlag) rows = std::max<long>(rows, NBKGPoints);
    if (ShowMergedFlag && MergedX.IsAllocated()) rows = std::max(rows, MergedX.UBound());
    Tomb.ReDim(1, rows, 1, ChartColumnCount);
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
