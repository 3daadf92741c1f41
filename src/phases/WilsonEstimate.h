// The scale of a phase from the measured distribution: regions between the valleys of
// the measurement, and a straight line through ln(calculated / measured) over s^2 whose
// intercept gives the phase's WilsonWeight.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace qv {

// The valley positions (channels, ascending) of a fresh peak search of the measured
// distribution; installed by the peak search. Unset: no valleys are known.
inline std::function<std::vector<float>()> PeakSearchValleys;

// Fills the measured array from the fit target, measures the strongest ring and its
// width, runs the peak search on the fit target (PeakSearchedDistr becomes FitTo) and forms
// the regions (DefineRegionsFromValleys).
void DefineRegionsMin();
// The regions between consecutive valleys (a last one of zero width at the last valley),
// regions narrower than 3 channels dropped (never the last), and per region its measured
// sum and centre from FitMeasuredArray. Fewer than 3 valleys or at most 2 regions: a
// message and ErrorOccurred.
void DefineRegionsFromValleys(const std::vector<float>& valleys);
// The sloping part under region [a, b] at channel s.
double InterpolateUnderMeasured(float a, float b, int16_t s);
// WilsonWeight of marker `phase` from the regions: exp(-c0) of the straight line through
// the valid regions, from the one valid region when there is one. No valid region or no
// marker: a message naming the cause, ErrorOccurred, WilsonWeight unchanged.
void GetWilsonDataFromMarker(int16_t phase);

}  // namespace qv
