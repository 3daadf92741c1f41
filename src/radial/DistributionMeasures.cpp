#include "radial/DistributionMeasures.h"

#include <algorithm>
#include <cmath>

#include "common/CheckedMath.h"
#include "common/Convert.h"
#include "common/Fits.h"
#include "common/Messages.h"
#include "common/PatternGeometry.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

// The channel read for a position: the nearest one, halves to the even channel.
long Channel(double x) { return CInt(x); }
double GrossAt(double x) { return Gross(Channel(x)); }
bool InChannels(double x) {
  const double c = RoundHalfEven(x);
  return c >= 1 && c <= Rdim;
}

// One pass over the window low..high (positions stepping by 1).
void ScanWindow(double low, double high, double& maximum, double& minimum) {
  for (double x = low; x <= high; x += 1) {
    const double g = GrossAt(x);
    if (g > maximum) {
      maximum = g;
      PeakR = x;
    }
    if (g < minimum) {
      minimum = g;
      ValleyR = x;
    }
  }
}

// The widest peak a distribution of at most 32767 channels holds, in channels (odd).
constexpr double kWidestPeak = 32767;

double PictureRpixel(double q) {
  const auto& info = CurrentPictureInfo;
  return RpixelfromQ1pernm(q, info.ExperimentalInfo.Llambda, info.ScannerResolution, info.ExperimentalInfo.LambdaA);
}

}  // namespace

void GetMinMax() {
  try {
    int N = UpperChannel;
    if (N < 1) {
      N = Rdim - 1;
      UpperChannel = I16(N);
    }
    // The window never leaves channels 1..Rdim.
    auto window = [&](double lo, double hi, double& low, double& high) {
      low = std::max(lo * N, 1.0);
      high = std::min(hi * N, static_cast<double>(Rdim));
    };
    double low, high;
    window(0.1, 0.8, low, high);
    PeakR = ValleyR = low;
    double maximum = 0, minimum = 1E+37;
    ScanWindow(low, high, maximum, minimum);
    if (maximum == GrossAt(low)) {
      window(0.2, 0.9, low, high);
      ScanWindow(low, high, maximum, minimum);
    }

    // The lowest point of the channels just before the peak.
    double v = maximum, p = 0;
    float w = 15;
    if (PeakR - 1 < 15) w = static_cast<float>(PeakR - 1);
    for (double x = PeakR - w; x <= PeakR; x += 1) {
      if (GrossAt(x) < v) {
        v = GrossAt(x);
        p = x;
      }
    }
    RedrawBeforePeakSearch[0] = p > 0 && v + Sqr(v) < maximum && maximum > minimum;

    if (minimum > 9) {
      MinMaxFoundFlag = true;
      MaxInRange = maximum / minimum;
    } else {
      MinMaxFoundFlag = false;
      MaxInRange = maximum;
    }
  } catch (const std::exception& e) {
    ShowError("GetMinMax", e, false);
  }
}

void FindWidth() {
  try {
    double R1 = 0;
    double h = 25;
    if (QAxisValidFlag) {
      R1 = PictureRpixel(1);
      h = 2 * Int(R1 + 0.5) + 1;
    }
    const double P = PeakR;
    // A calibration whose 1/nm spans more than the distribution looks no farther than its
    // channels: the positions before channel 1 are passed over in one step (whole steps, so
    // that the positions read stay the same).
    double start = P - h;
    if (start < -1) start += std::floor(-1 - start);
    double minL = GrossAt(P), xL = P;
    for (double x = start; x <= P; x += 1) {
      if (!InChannels(x)) continue;
      if (GrossAt(x) < minL) {
        minL = GrossAt(x);
        xL = x;
      }
    }
    double minR = GrossAt(P), xR = P;
    for (double x = P; x <= std::min(P + h, Rdim + 1.0); x += 1) {
      if (!InChannels(x)) continue;
      if (GrossAt(x) < minR) {
        minR = GrossAt(x);
        xR = x;
      }
    }
    h = P - xL;
    if (xR - P > 1 && xR - P < h) h = xR - P;
    if (h <= 1) h = 25;
    // Keep the fitted interval P - h .. P + h within the channels.
    h = std::min({h, P - 1, Rdim - P});

    double c2 = 0;
    if (h >= 1) {
      const auto npts = static_cast<long>(std::floor(2 * h)) + 1;
      VbArray<double> xs(1, npts), ys(1, npts), coef(0, 2);
      const double left = GrossAt(P - h);
      const double slope = (left - GrossAt(P + h)) / (2 * h);
      long n = 0;
      for (double x = P - h; x <= P + h && n < npts; x += 1) {
        const double diff = GrossAt(x) - (left - (x - P + h) * slope);
        ++n;
        xs(n) = x;
        ys(n) = diff > 0.01 ? std::log(diff) : std::log(0.01);
      }
      PolynomialFit(xs, ys, 2, I16(n), coef);
      c2 = coef(2);
    }

    if (c2 >= 0) {
      PeakWidth = 5;
      PeakWidthInt = 5;
      if (QAxisValidFlag) {
        PeakWidth = Div(1, R_to_QConst);
        PeakWidthInt = CInt(std::min(PeakWidth, kWidestPeak));
      }
      PeakWidthFoundFlag = false;
    } else {
      const double W = 1.1774 / std::sqrt(-c2);
      if (W <= 32767) {
        PeakWidth = W;
        PeakWidthInt = CInt(W);
        PeakWidthFoundFlag = true;
      } else {
        PeakWidth = 49;
        PeakWidthInt = 49;
        if (QAxisValidFlag && PictureRpixel(0.5) < 24) {
          PeakWidth = Div(15, R_to_QConst);
          PeakWidthInt = CInt(std::min(PeakWidth, kWidestPeak));
        }
        PeakWidthFoundFlag = false;
      }
    }
    if (std::fabs(PeakWidthInt - 2 * Int(PeakWidthInt / 2.0)) < 0.01) PeakWidthInt = I16(PeakWidthInt + 1L);
    if (QAxisValidFlag) {
      const double m = std::min(2 * Int(R1 / 2) + 1, kWidestPeak);
      if (PeakWidthInt < m) PeakWidthInt = CInt(m);
    }
    Foundwidth = PeakWidthInt;
    PeakWidth = PeakWidthInt;
  } catch (const std::exception& e) {
    ShowError("FindWidth", e, false);
  }
}

float LocateInSortedColumn(double x, int16_t k) {
  const int16_t n = NPointsInMemory(k);
  for (int i = 1; i <= n; ++i)
    if (x <= CompareX(i, k)) return i;
  return n;
}

}  // namespace qv
