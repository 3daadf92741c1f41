#include "pattern/Wavelength.h"

#include <cmath>

namespace qv {

double Lambda(const double& voltage) {
  if (!(voltage > 0) || !std::isfinite(voltage)) return 0.0;
  const double eU = kElementaryCharge * voltage * 1000.0;  // [J]
  const double m0 = kElectronRestMass;
  const double p2 = 2.0 * m0 * eU * (1.0 + eU / (2.0 * m0 * kSpeedOfLight * kSpeedOfLight));
  return kPlanckConstant / std::sqrt(p2) * 1e10;
}

}  // namespace qv
