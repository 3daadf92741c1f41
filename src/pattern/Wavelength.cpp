#include "pattern/Wavelength.h"

#include <cmath>

namespace qv {

double Lambda(const double& voltage) {
  if (!(voltage > 0) || !std::isfinite(voltage)) return 0.0;
  return 12.26 / std::sqrt(1000.0 * voltage * (1.0 + 0.0009788 * voltage));
}

}  // namespace qv
