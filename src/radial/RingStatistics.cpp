#include "radial/RingStatistics.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/LongOperation.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/ImageFilesCommon.h"
#include "pattern/PatternRendering.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "radial/IntegrationKept.h"
#include "radial/RadialHooks.h"
#include "radial/RadialIntegration.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"

namespace qv {

// ------------------------------------------------------------------ left minima

void GetLeftMin() {
  PassScope pass;
  try {
    MaxInRange = 0;
    long best = 1;
    const VbArray<double>* walked = nullptr;
    if (NetExistFlag) walked = &Net;
    else if (PeakSearchedDistr == "Gross") walked = &Gross;
    else if (PeakSearchedDistr == "Gross from Corrected" && GrossFromCorrectedExistFlag) walked = &GrossFromCorrected;

    for (long k = 1; k <= Rdim; ++k) {
      for (long m = 1; m <= IdentifiedPeakCount; ++m) {
        const long cell = 3 * m - 1;
        const double h = PeakHeights(cell);
        if (!(std::abs(PeakTable(cell) - static_cast<double>(k)) < 0.49) || !(h > 0)) continue;
        double low = h;  // the left minimum so far
        long j = 0;      // its channel
        long u = k - 1;
        bool border = false;
        const double level = h - std::sqrt(h) / 2;
        for (;;) {
          if (u < 2) {
            border = true;
            break;
          }
          if (!walked) {
            --u;
            continue;
          }
          const double v = (*walked)(u);
          if (v < low) {
            low = v;
            j = u;
            if (low == 0) break;
          } else {
            // Rising again below the peak level: the valley is found.
            if (level > v) break;
            low = v;
            j = u;
          }
          --u;
        }
        PeakHeightAtChannel(k) = low;
        if (border) {
          double ratio = 0;
          if (low > 5) ratio = h / low;
          else if (h > PeakHeights(3 * best - 1)) ratio = MaxInRange + 0.01;
          PeakToLeftMinRatio(k) = ratio;
          if (ratio > MaxInRange) {
            MaxInRange = ratio;
            best = m;
          }
        }
        if (j <= 2) PeakHeights(cell) = 0;
      }
      DoEvents();
      // A cancel ends the integration this walk belongs to: its caller looks at UserAbort
      // next, and the rest of the walk would only delay the end.
      if (UserAbort) return;
    }
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("GetLeftMin", ". #", e);
  }
}

namespace {

// ------------------------------------------------------------------ the pixel walk

// Calls f(channel, value, pixelIndex) for every pixel of `pixels` with 0.5 < R < limit
// (R of CalcD about the stored integration centre), channels never above `channels`.
// Steps the operation once a column; false when it was cancelled.
template <class F>
bool WalkRings(const VbArray2<float>& pixels, double limit, long channels, LongOperation* op, F&& f) {
  const long rows = static_cast<long>(pixels.Rows());
  const long cols = static_cast<long>(pixels.Cols());
  if (rows == 0 || cols == 0) return true;
  if (pixels.LBound(1) != 1 || pixels.LBound(2) != 1) Raise(ErrSubscript);
  const EllipseMetric m = IntegrationMetric();
  // Channel k holds k - 0.5 <= R < k + 0.5: the bound keeps every channel within 1..channels.
  const double lim = std::min(limit, static_cast<double>(channels) + 0.5);
  std::vector<double> sinDy(static_cast<size_t>(rows)), cosDy(static_cast<size_t>(rows));
  for (long r = 0; r < rows; ++r) {
    const double dy = static_cast<double>(r + 1) - m.CentreY;
    sinDy[static_cast<size_t>(r)] = m.SinAlpha * dy;
    cosDy[static_cast<size_t>(r)] = m.CosAlpha * dy;
  }
  const float* data = pixels.Data();
  if (op) op->SetMaximum(cols);
  for (long c = 0; c < cols; ++c) {
    const double dx = static_cast<double>(c + 1) - m.CentreX;
    const double cdx = m.CosAlpha * dx;
    const double msdx = -m.SinAlpha * dx;
    const long base = c * rows;
    for (long r = 0; r < rows; ++r) {
      const double u = cdx + sinDy[static_cast<size_t>(r)];
      const double v = msdx + cosDy[static_cast<size_t>(r)];
      const int32_t k = ChannelOfRadius(std::sqrt(u * u * m.Q + v * v / m.Q), lim);
      if (k > 0) f(k, data[base + r], base + r);
    }
    if (op && op->Step(c + 1)) return false;
  }
  return true;
}

void Cancelled() {
  Plat().SetStatusText(StatusPanel::Status, "Operation terminated by User");
  Plat().ShowCancelPanel(false);
  CallRadialHook(RadialHooks.BusyPointer, false);
}

// The chart drawn with the new curves, which `kept` holds the work from before: a cancel of
// that drawing puts it back (the curves, their flags, the chart's table) and says so. False
// after a cancel.
bool DrawnOrPutBack(IntegrationKept& kept) {
  RefreshShowCheckBoxes();
  CallRadialHook(RadialHooks.RefreshChartMenus);
  FillTomb();
  if (!UserAbort) {
    ShowTomb();
    return true;
  }
  kept.PutBack();
  RefreshShowCheckBoxes();
  CallRadialHook(RadialHooks.RefreshChartMenus);
  Cancelled();
  UserAbort = false;
  return false;
}

}  // namespace

// ------------------------------------------------------------------ ring statistics

bool ComputeRingStatistic(RingStatistic which, LongOperation* op) {
  const long n = Rdim;
  if (n < 1) Raise(ErrSubscript);
  std::vector<double> value(static_cast<size_t>(n) + 1, 0.0), points;
  // The bound of the integration, so that each ring holds the pixels of its gross mean.
  const double limit = std::min(UpperChannel + 1.0, static_cast<double>(n));
  bool complete = false;
  switch (which) {
    case RingStatistic::Maximum:
      complete = WalkRings(PatternPixels, limit, n, op, [&](int32_t k, float v, long) {
        if (v > value[static_cast<size_t>(k)]) value[static_cast<size_t>(k)] = v;
      });
      break;
    case RingStatistic::MinimumPositive:
      // A ring without a positive pixel stays 0.
      complete = WalkRings(PatternPixels, limit, n, op, [&](int32_t k, float v, long) {
        double& s = value[static_cast<size_t>(k)];
        if (v > 0 && (s == 0 || v < s)) s = v;
      });
      break;
    case RingStatistic::AboveAverage: {
      if (Gross.LBound() > 1 || Gross.UBound() < n) Raise(ErrSubscript);
      std::vector<float> threshold(static_cast<size_t>(n) + 1, 0.0f);
      for (long k = 1; k <= n; ++k) threshold[static_cast<size_t>(k)] = static_cast<float>(Gross(k));
      points.assign(static_cast<size_t>(n) + 1, 0.0);
      complete = WalkRings(PatternPixels, limit, n, op, [&](int32_t k, float v, long) {
        if (v >= threshold[static_cast<size_t>(k)]) {
          value[static_cast<size_t>(k)] += v;
          points[static_cast<size_t>(k)] += 1;
        }
      });
      break;
    }
  }
  if (!complete) return false;

  // The channel pass: extremes for the chart's scaling.
  double mx = 0, mn = 0;
  if (which == RingStatistic::AboveAverage) {
    mx = -1e37;
    mn = 1e37;
  }
  for (long k = 1; k <= n; ++k) {
    double& v = value[static_cast<size_t>(k)];
    if (which == RingStatistic::AboveAverage) {
      double& np = points[static_cast<size_t>(k)];
      if (np <= 0) np = 1;
      v /= np;
      if (v < mn) mn = v;
    }
    if (v > mx) mx = v;
  }

  auto commit = [n, &value](VbArray<double>& target) {
    target.ReDim(1, n);
    std::copy(value.begin() + 1, value.end(), target.Data());
  };
  switch (which) {
    case RingStatistic::Maximum:
      commit(MaxOfRing);
      MaxOfRingMax = mx;
      MaxOfRingExistFlag = ShowMaxOfRingFlag = true;
      break;
    case RingStatistic::MinimumPositive:
      commit(MinOfRing);
      MinOfRingMax = mx;
      MinOfRingExistFlag = ShowMinOfRingFlag = true;
      break;
    case RingStatistic::AboveAverage:
      commit(GrossAboveAverage);
      GrossAboveAverageNPoints.ReDim(1, n);
      std::copy(points.begin() + 1, points.end(), GrossAboveAverageNPoints.Data());
      GrossAboveAverageMax = mx;
      GrossAboveAverageMin = mn;
      GrossAboveAverageExistFlag = ShowGrossAboveAverageFlag = true;
      break;
  }
  return true;
}

namespace {

void RingStatisticCommand(RingStatistic which, const char* name) {
  bool busy = false;
  try {
    UserAbort = false;
    ErrorOccurred = false;
    // The frames it hides end before the command begins.
    CallRadialHook(RadialHooks.HideBackgroundAndSelectFrames);
    IntegrationInProgress = true;
    CallRadialHook(RadialHooks.BusyPointer, true);
    busy = true;
    // The curve, its flags and the chart as they were, for a cancel in the drawing of the new
    // curve (the computation itself changes nothing until it is whole).
    IntegrationKept kept(false);
    bool complete = false;
    {
      LongOperation op("Calculating new graph", static_cast<long>(PatternPixels.Cols()));
      Plat().SetStatusText(StatusPanel::Status, PleaseWaitText("Calculating new graph") + " (Takes about 1 minute)");
      complete = ComputeRingStatistic(which, &op);
    }
    if (!complete) {
      Cancelled();
      IntegrationInProgress = false;
      return;
    }
    ProjectChanged = true;
    RefreshShowCheckBoxes();
    if (which != RingStatistic::AboveAverage) CallRadialHook(RadialHooks.RefreshChartMenus);
    FillTomb();
    if (!UserAbort) ShowTomb();
    if (UserAbort) {
      kept.PutBack();
      RefreshShowCheckBoxes();
      CallRadialHook(RadialHooks.RefreshChartMenus);
      Cancelled();
      IntegrationInProgress = false;
      return;
    }
    CallRadialHook(RadialHooks.BusyPointer, false);
    IntegrationInProgress = false;
  } catch (const std::exception& e) {
    if (busy) CallRadialHook(RadialHooks.BusyPointer, false);
    IntegrationInProgress = false;
    ShowError(name, ": ", e);
  }
}

}  // namespace

void mnuProcessMaxOfRing_Click() { RingStatisticCommand(RingStatistic::Maximum, "mnuProcessMaxOfRing_Click"); }
void mnuProcessMinOfRing_Click() {
  RingStatisticCommand(RingStatistic::MinimumPositive, "mnuProcessMinOfRing_Click");
}
void mnuProcessGrossAboveAverage_Click() {
  RingStatisticCommand(RingStatistic::AboveAverage, "mnuProcessGrossAboveAverage_Click");
}

// ------------------------------------------------------------------ corrected pattern

bool CorrectPatternForBackground(LongOperation* op) {
  PictureInfo& info = CurrentPictureInfo;
  const long n = Rdim;
  if (n < 1 || BKGFitted.LBound() > 1 || BKGFitted.UBound() < n) Raise(ErrSubscript);
  // The correction works on a copy: the pattern itself, or the corrected pattern as it is.
  VbArray2<float> result = info.CorrectedPatternFlag ? CorrectedPixels : PatternPixels;
  const double* bkg = BKGFitted.Data() + (1 - BKGFitted.LBound());  // bkg[k - 1] = BKGFitted(k)
  float* out = result.Data();
  const bool complete = WalkRings(result, n + 0.5, n, op, [&](int32_t k, float v, long i) {
    const float corrected = static_cast<float>(static_cast<double>(v) - bkg[k - 1]);
    out[i] = corrected < 0 ? 0.0f : corrected;
  });
  if (!complete) return false;
  CorrectedPixels = std::move(result);
  info.CorrectedPatternFlag = true;
  info.BKGCorrectedFlag = true;
  PictureModified = true;
  return true;
}

void mnuProcessCorrectPAtternForBKG_Click() {
  PictureInfo& info = CurrentPictureInfo;
  if (info.BKGCorrectedFlag) {
    MsgBox("This image has already been correctd for BKG. It is not meaningful to do it twice => Abort");
    return;
  }
  bool busy = false;
  try {
    UserAbort = false;
    CallRadialHook(RadialHooks.BusyPointer, true);
    busy = true;
    bool complete = false;
    {
      LongOperation op("Calculating", static_cast<long>(PatternPixels.Cols()));
      Plat().SetStatusText(StatusPanel::Status, PleaseWaitText("Calculating") + " (Takes about 1 minute)");
      complete = CorrectPatternForBackground(&op);
    }
    if (!complete) {
      Cancelled();
      IntegrationInProgress = false;
      return;
    }
    CorrectedFileSuffix = "_BKGCorr";
    ProjectChanged = true;  // the corrected pattern is part of the project
    // The saved rendering is a convenience: its refusal or failure does not undo the correction.
    try {
      SaveBmpForCorrected();
    } catch (const std::exception&) {
    }
    ShowMeasuredRendering();
    CallHook(ImageFilesHooks.ReDrawSAED);
    CallHook(ImageFilesHooks.RefreshSAEDMenus);
    CallRadialHook(RadialHooks.RefreshChartMenus);
    CallRadialHook(RadialHooks.BusyPointer, false);
    Plat().SetStatusText(StatusPanel::Status, "Status");
    IntegrationInProgress = false;
  } catch (const std::exception& e) {
    ShowError("mnuProcessCorrectPAtternForBKG_Click", ": ", e);
    if (busy) CallRadialHook(RadialHooks.BusyPointer, false);
    Plat().SetStatusText(StatusPanel::Status, "Status");
    Plat().ShowCancelPanel(false);
    IntegrationInProgress = false;
  }
}

bool ComputeGrossFromCorrected(LongOperation* op) {
  const long n = Rdim;
  if (n < 1) Raise(ErrSubscript);
  const size_t size = static_cast<size_t>(n) + 1;
  std::vector<double> mean(size, 0.0), dev(size, 0.0);
  std::vector<int32_t> count(size, 0);
  const double limit = std::min(UpperChannel + 1.0, static_cast<double>(n));

  // Cycle 1: sums of the positive corrected pixels.
  if (!WalkRings(CorrectedPixels, limit, n, op, [&](int32_t k, float v, long) {
        if (v > 0) {
          mean[static_cast<size_t>(k)] += v;
          ++count[static_cast<size_t>(k)];
        }
      }))
    return false;
  double mx = 0, mn = 1e38;
  for (size_t k = 1; k < size; ++k) {
    if (count[k] <= 0) {
      count[k] = 1;
      mean[k] = 0;
    } else {
      mean[k] /= count[k];
    }
    mx = std::max(mx, mean[k]);
    mn = std::min(mn, mean[k]);
  }
  // Cycle 2: squared deviations of the same pixels.
  Plat().SetStatusText(StatusPanel::Status, "Calculating standard deviation. Please wait ...");
  if (!WalkRings(CorrectedPixels, limit, n, op, [&](int32_t k, float v, long) {
        if (v > 0) {
          const double d = mean[static_cast<size_t>(k)] - v;
          dev[static_cast<size_t>(k)] += d * d;
        }
      }))
    return false;
  // Cycle 3: standard deviations, never below 1.
  Plat().SetStatusText(StatusPanel::Status, "Calculating (cycle 3). Please wait ...");
  if (op) op->SetMaximum(n);
  for (size_t k = 1; k < size; ++k) {
    double s = count[k] <= 1 ? 1.0 : dev[k] / (count[k] - 1);
    if (s < 1) s = 1;
    dev[k] = std::sqrt(s);
    if (op && op->Step(static_cast<long>(k))) return false;
  }

  GrossFromCorrected.ReDim(1, n);
  GrossFromCorrectedSigma.ReDim(1, n);
  GrossFromCorrectedNPoints.ReDim(1, n);
  std::copy(mean.begin() + 1, mean.end(), GrossFromCorrected.Data());
  std::copy(dev.begin() + 1, dev.end(), GrossFromCorrectedSigma.Data());
  std::copy(count.begin() + 1, count.end(), GrossFromCorrectedNPoints.Data());
  GrossFromCorrectedMax = mx;
  GrossFromCorrectedMin = mn;
  GrossFromCorrectedExistFlag = true;
  ShowGrossFromCorrected = true;
  return true;
}

void mnuProcessRecalculateGrossFromCorrected_Click() {
  try {
    if (!CurrentPictureInfo.CorrectedPatternFlag) {
      MsgBox("Corrected data does NOT exist. => No action.");
      return;
    }
    UserAbort = false;
    ErrorOccurred = false;
    // The distribution it replaces, for a cancel in the drawing of the new one.
    IntegrationKept kept(false);
    bool complete = false;
    {
      LongOperation op("Calculating.", static_cast<long>(CorrectedPixels.Cols()));
      Plat().SetStatusText(StatusPanel::Status, "Calculating. Please wait ...");
      complete = ComputeGrossFromCorrected(&op);
    }
    if (!complete) return Cancelled();
    DrawnOrPutBack(kept);
  } catch (const std::exception& e) {
    ShowError("mnuProcessRecalculateGrossFromCorrected_Click", ": ", e);
    ErrorOccurred = true;
  }
}

// ------------------------------------------------------------------ gross integral

void mnuProcessConvertToGrossIntegral_Click() {
  try {
    UserAbort = false;
    ErrorOccurred = false;
    const long n = Rdim;
    if (n < 1 || QAxis.LBound() > 1 || QAxis.UBound() < n || Gross.LBound() > 1 || Gross.UBound() < n)
      Raise(ErrSubscript);
    const bool corrected = GrossFromCorrectedExistFlag;
    if (corrected && (GrossFromCorrected.LBound() > 1 || GrossFromCorrected.UBound() < n)) Raise(ErrSubscript);
    // The integrals they replace, for a cancel in the drawing of the new ones.
    IntegrationKept kept(false);
    std::vector<double> integral(static_cast<size_t>(n)), correctedIntegral;
    double mx = 0, cmx = 0;
    {
      LongOperation op("Calculating", n);
      for (long k = 1; k <= n; ++k) {
        const double v = QAxis(k) * Gross(k);
        integral[static_cast<size_t>(k - 1)] = v;
        mx = std::max(mx, v);
      }
      if (corrected) {
        correctedIntegral.resize(static_cast<size_t>(n));
        for (long k = 1; k <= n; ++k) {
          const double v = GrossFromCorrected(k) * QAxis(k);
          correctedIntegral[static_cast<size_t>(k - 1)] = v;
          cmx = std::max(cmx, v);
        }
      }
    }
    GrossIntegral.ReDim(1, n);
    std::copy(integral.begin(), integral.end(), GrossIntegral.Data());
    GrossIntegralMax = mx;
    GrossIntegralExistFlag = ShowGrossIntegralFlag = true;
    if (corrected) {
      GrossFromCorrectedIntegral.ReDim(1, n);
      std::copy(correctedIntegral.begin(), correctedIntegral.end(), GrossFromCorrectedIntegral.Data());
      GrossFromCorrectedIntegralMax = cmx;
      GrossFromCorrectedIntegralExistFlag = ShowGrossFromCorrectedIntegralFlag = true;
    }
    DrawnOrPutBack(kept);
  } catch (const std::exception& e) {
    ShowError("mnuProcessConvertToGrossIntegral_Click", ": ", e);
  }
}

}  // namespace qv
