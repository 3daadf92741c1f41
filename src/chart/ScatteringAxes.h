// The axes of the distributions over the scattering vector and the scattering angle: for
// every channel i (the ring of pattern radius i pixels) QAxis(i) holds Q = 2 pi / d in 1/nm
// and TwoThetaAxis(i) the angle 2 theta in milliradians, together with the small-angle
// factor R_to_QConst. The distribution window's Calc_Q runs this and reports a failure.
#pragma once

namespace qv {

// Recomputes the two axes from the calibration of CurrentPictureInfo:
//   RautoMax = Rdim when it is below 1; both axes re-created over 0..RautoMax, all 0;
//   with a positive camera constant Llambda and scanner resolution p:
//     R_to_QConst = 1595.9290680236131 / (p * Llambda)
//     QAxis(i) = Q1pernmfromRpixel(Llambda, p, i, LambdaA)
//     TwoThetaAxis(i) = 2000 * atan(25.4 i / (2 * L * p))
//   then QAxisValidFlag and QCalibrationConstant = R_to_QConst.
// L is the camera length, or, where only the camera constant was given, Llambda / LambdaA;
// with neither a length nor a wavelength the angle axis stays 0 and the Q axis is valid.
// Returns true when the axes were filled; false while the camera constant or the resolution
// is not positive (QAxisValidFlag cleared, nothing else changed).
bool CalcScatteringAxes();

// Whether the angle axis can be formed: a camera length, or the wavelength that turns the
// camera constant into one.
bool TwoThetaAxisKnown();

}  // namespace qv
