// The background model: the shape and its parameters, the previous point list and what
// the background frame asks for before it fits.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <string>

#include "common/VbArray.h"

namespace qv {

// "Normal", "log-Normal", "Polinomial" or "Spline"; empty until a shape is chosen.
inline std::string BKGShape;
inline int16_t BKGPolynomialOrder = 0;  // 1..10 for "Polinomial"
inline int16_t NBKGPointsRequired = 4;  // the least number of points that "OK" accepts
// c0..cm of the polynomial (coefficient j multiplies channel^j).
inline VbArray<double> BKGPolynomialCoefficients;
// The parabola fitted to ln(background) and what follows from it: centre t (in ln channel
// for the log-normal shape), ln of the height, the height, the variance and exp(t).
inline double BKGLogCoef2 = 0, BKGLogCoef1 = 0, BKGLogCoef0 = 0;
inline double BKGNormCentre = 0, BKGLogHeight = 0, BKGNormWidth = 0, BKGNormVariance = 0, BKGNormCentreExp = 0;
// Knots of the spline background are the points; their second derivatives.
inline int16_t NBKGSplinePoints = 0;
inline VbArray<double> BKGSplineY2;
// The point list of the last completed fit (NBKGFitPoints entries).
inline VbArray<double> OldBKGX, OldBkgY;
// The Q values last written to or read from a background point file.
inline VbArray<double> OldBkgQ;
// The last background fit: its curve is nowhere above 0; the points the last refit with
// the fitted peaks left out (a Normal or log-Normal refit takes no point at or below 0).
inline bool BKGFittedNotPositiveFlag = false;
inline int16_t BKGPointsLeftOutOfRefit = 0;
// Points picked and set aside by a new shape or order, until they are recalled or fitted: the
// refusal of "OK" for too few points tells the user that "Recall" brings them back.
inline int BKGPointsSetAside = 0;
// Ends the background frame's point selection as its Cancel does: every store the frame's own
// actions changed goes back to what it held when the frame opened, and the frame is hidden
// (nothing while the frame is not open). A command that integrates, that opens a picture or a
// project, that saves the project, or that runs from the distribution window's menus and reads
// or changes what the frame holds (all but a few), calls it before it begins; one that asks
// first (a question, a file dialog) calls it only once answered to go on, so that a Cancel or
// a No leaves the frame waiting with its points.
inline std::function<void()> EndBackgroundSelection;
// A point picked on the chart for the open background frame, or one moved there by a key: one
// of the frame's own actions, which its Cancel undoes (what was done beside the frame stays).
inline std::function<void(const std::function<void()>&)> BackgroundPointPicked;
// A change made beside the open background frame that puts back what a window opened before
// it stored (its Cancel), with the stores it writes: what it writes stays after the frame's
// Cancel, even where it writes the value the frame's last action had left. Runs the change
// alone while no frame is open.
inline std::function<void(const std::function<void()>&, const std::vector<const void*>&)>
    ChangeBesideBackgroundFrame;

}  // namespace qv

namespace qv {

// False when the last net intensity was made from a source without a known standard
// deviation: NetSigma then carries the background's own error only.
inline bool NetSigmaAvailable = true;

}  // namespace qv
