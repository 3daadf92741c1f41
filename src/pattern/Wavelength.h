// The electron wavelength of the microscope's accelerating voltage, with the relativistic
// correction:
//
//   lambda = h / sqrt(2 m0 e U (1 + e U / (2 m0 c^2)))
//
// 200 kV gives 0.025079 Å, 300 kV 0.019687 Å, 100 kV 0.037014 Å.
#pragma once

namespace qv {

// CODATA 2018 values (exact since the 2019 SI, except the electron mass).
inline constexpr double kPlanckConstant = 6.62607015e-34;     // [J s]
inline constexpr double kElectronRestMass = 9.1093837015e-31;  // [kg]
inline constexpr double kElementaryCharge = 1.602176634e-19;  // [C]
inline constexpr double kSpeedOfLight = 299792458.0;           // [m/s]

// The wavelength [Å] for the accelerating voltage [kV]; 0 when the voltage is not positive
// (or not a number).
double Lambda(const double& voltage);

}  // namespace qv
