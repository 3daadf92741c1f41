// Closed-form functions of the numeric module: the Bessel function J0 and its
// integral, the electron interaction constant and the Gaussian peak.
#pragma once
#include <cstdint>

namespace qv {

// J0(x): rational approximation below |x| = 8, asymptotic form above.
double BessJ0(double x);
// Level n (1..16) of the extended trapezoid rule for the integral of J0 over [a, b];
// s holds the estimate of level n - 1 on entry.
void TrapzdBessJ0(double a, double b, double& s, int16_t n);
// s = integral of J0 from a to b (levels 6 to 16 of the trapezoid rule).
void qtrapBessj0(double a, double b, double& s);
// Interaction constant sigma [rad/(V·Å)] of electrons of wavelength lambda [Å].
double SzigmaElectron(double lambda);
// Peak of area A, centre xc and width w (twice the standard deviation) on baseline y0.
double Gauss(double y0, double A, double xc, double w, double x);

}  // namespace qv
