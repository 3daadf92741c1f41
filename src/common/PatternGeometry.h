// Pattern pixels and the physics of the diffraction: radius in pixels to the scattering
// vector Q [1/nm] and back, and the polar angle of a displacement.
#pragma once
#include <cmath>

namespace qv {

// Q [1/nm] of a radius R [pixels] with the camera constant C [mm·Å], the scanner
// resolution [pixels per inch] and the wavelength lambda [Å]. 0 after its message.
double Q1pernmfromRpixel(double C, float resolution, double R, double lambda);
// The radius [pixels] of Q [1/nm]; the exact inverse of Q1pernmfromRpixel.
double RpixelfromQ1pernm(double Q, double C, float resolution, double lambda);
// The place [pixels] of a marker line (or a point) of Q [1/nm]: its radius, or, where the
// wavelength reaches no scattering angle for it (Q of 4 pi / lambda and above, an infinite Q of
// a spacing 0) or its radius lies at or beyond +-kLineBeyondReach, kLineBeyondReach, beyond
// every channel of any picture, so that the line is kept and not drawn.
inline constexpr double kLineBeyondReach = 1e9;
double LinePlaceFromQ1pernm(double Q, double C, float resolution, double lambda);

// Polar angle of (dx, dy) in radians, 0 to 2·pi, counted from +dx towards +dy.
double AngleInRad(double dx, double dy);

}  // namespace qv
