#include "common/SpecialFunctions.h"

#include <cmath>

#include "common/CheckedMath.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "platform/Platform.h"

namespace qv {

namespace {

double J0(double x) {
  const double ax = std::fabs(x);
  if (ax < 8.0) {
    const double y = x * x;
    const double p = 57568490574.0 +
                     y * (-13362590354.0 + y * (651619640.7 + y * (-11214424.18 + y * (77392.33017 + y * (-184.9052456)))));
    const double q =
        57568490411.0 + y * (1029532985.0 + y * (9494680.718 + y * (59272.64853 + y * (267.8532712 + y * 1.0))));
    return p / q;
  }
  const double z = 8.0 / ax;
  const double y = z * z;
  const double chi = ax - 0.785398164;
  const double p =
      1.0 + y * (-0.001098628627 + y * (0.00002734510407 + y * (-2.073370639e-6 + y * 2.093887211e-7)));
  const double q =
      -0.01562499995 + y * (0.0001430488765 + y * (-6.911147651e-6 + y * (7.621095161e-7 - y * 9.34945152e-8)));
  return std::sqrt(0.636619772 / ax) * (std::cos(chi) * p - z * std::sin(chi) * q);
}

}  // namespace

double BessJ0(double x) {
  try {
    if (!std::isfinite(x)) Raise(ErrOverflow);
    return J0(x);
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("BessJ0", ". #", e);
    return 0.0;
  }
}

void TrapzdBessJ0(double a, double b, double& s, int16_t n) {
  try {
    if (n == 1) {
      s = 0.5 * (b - a) * (J0(a) + J0(b));
      return;
    }
    if (n < 1 || n > 16) Raise(ErrOverflow);
    const int m = 1 << (n - 2);
    const double del = (b - a) / m;
    double x = a + 0.5 * del;
    double sum = 0.0;
    for (int j = 1; j <= m; ++j, x += del) sum += J0(x);
    s = 0.5 * (s + (b - a) * sum / m);
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("TrapzdBessJ0", ". #", e);
  }
}

void qtrapBessj0(double a, double b, double& s) {
  try {
    double olds = 0.0;
    for (int16_t j = 1; j <= 16; ++j) {
      TrapzdBessJ0(a, b, s, j);
      if (j > 5 && (std::fabs(s - olds) < 1e-6 * std::fabs(olds) || (s == 0.0 && olds == 0.0))) return;
      olds = s;
    }
    MsgBox("Convergence was not reached in qtrapBessj0 => rude estimate of integral of BessJ0\r\nb=" + NumText(b));
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("qtrapBessj0", ". #", e);
  }
}

double SzigmaElectron(double lambda) {
  try {
    return Sqr(lambda * lambda + 0.000588698312767236) / 47.87767;
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("SzigmaElectron", ". #", e);
    return 0.0;
  }
}

double Gauss(double y0, double A, double xc, double w, double x) {
  try {
    const double d = x - xc;
    return y0 + Div(A, w * std::sqrt(3.14159265358979 / 2)) * std::exp(Div(-2 * d * d, w * w));
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("Gauss", ". #", e);
    return 0.0;
  }
}

}  // namespace qv
