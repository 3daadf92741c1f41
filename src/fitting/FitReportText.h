// Pieces of the fit report's text that are worth reading on their own.
#pragma once
#include <cstdint>
#include <string>

namespace qv {

// The Durbin-Watson statistic of DifferenceForFitted over the fitting window with
// "###0.000": the sums run from the window's second channel; "n/a" when every difference
// is 0.
std::string DurbinWatsonText();
// "Starting guess " or "Cycle <n>" with the window cut to one decimal (and for a cycle the
// tolerance and the iterations).
std::string FitReportHeader(bool startingGuess);
// The camera length and constant, or the wavelength error, and whether L was varied.
std::string CameraText();
// What entry j of the parameter vector stands for ("position of line (1 1 1):Au_Random").
std::string FitParameterName(int16_t j);
// The line of a limited run ended by the eleventh hit of one parameter on one limit.
std::string LimitHitText();
// How far the camera constant of the calibration `r` (R_to_QConst) lies off that of `given`,
// as the report writes it ("+3.25 %"); the camera constant (L lambda) goes as 1 / R_to_QConst.
std::string CameraConstantOffText(double given, double r);
// What the check of the calibration refits at each camera constant it tries, as the notes
// say it ("the lines' widths refitted at each camera constant").
std::string CalibrationRefitText();

}  // namespace qv
