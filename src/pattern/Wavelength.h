// The electron wavelength of the microscope's accelerating voltage, with the relativistic
// correction in the program's classic form:
//
//   lambda [Å] = 12.26 / sqrt(1000 E0 (1 + 0.0009788 E0)),   E0 in kV
//
// (200 kV gives 0.025070 Å, 300 kV 0.019679 Å, 100 kV 0.037002 Å). Camera constants and
// project files made with the program rest on this form, so it is kept as it stands; the
// CODATA form h / sqrt(2 m0 e U (1 + e U / (2 m0 c^2))) gives values 0.04 % larger.
#pragma once

namespace qv {

// The wavelength [Å] for the accelerating voltage [kV]; 0 when the voltage is not positive
// (or not a number).
double Lambda(const double& voltage);

}  // namespace qv
