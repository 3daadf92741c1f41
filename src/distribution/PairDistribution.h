// The pair-distribution analysis of the direct-space window: the linear start of G(r)
// below a minimum distance, the damping of memory 2, g(r), the radial distribution
// function, Gaussian fits to single coordination shells summed into memory 6, and the back
// transform of the linearised G(r) into Qi'(Q) for the distribution chart.
#pragma once
#include <cstdint>
#include <string>

#include "distribution/DirectSpaceChart.h"

namespace qv {

// Memory 2 from memory 1: below RNull the straight line -4 pi RoNull r. Redraws. Refused
// (with the reason, memory 2 as it was) for a density that no matter has
// (common/AtomDensity.h) or a minimum distance not above 0.
void ShowLinearStart(DSChartView& view);
// Why the texts of the density and distance boxes are not taken (empty when both are).
std::string LinearStartEntryRefusal(const std::string& density, const std::string& distance);
// RNull and RoNull from point k of the source memory, so that the line passes through it;
// false (nothing changed, the reason told) at r = 0, where G(r) is not below 0, or where
// the density would be one that no matter has.
bool PickLinearStart(long k);
// Memory 2 times exp(-r^2/4); "Ready".
void DampMemory2();
// g(r) = G / (4 pi RoNull r) + 1 into memory 3; RDF = r G + 4 pi RoNull r^2 into memory 4.
// Refused (nothing changed) while memory 2 holds no grid or the density is one no matter has.
// No analysis here writes a value that is not finite: it refuses and the memory keeps what
// it held.
void CalcPairCorrelation(DSChartView& view);
void CalcRDF(DSChartView& view);
// A Gaussian fitted to ln of memory `source` (4: measured, 5: modelled) over an r interval
// asked for, reported and added to memory 6. Refused inputs change no memory.
void FitGaussToShell(int source, DSChartView& view);
// Qi'(Q) from memory 2 onto the distribution channels, drawn in the distribution chart.
// Without a distribution it is calculated on the channels of the default experiment.
void CalcQiQPrime();
// The default experiment: 2000 channels, 200 kV, 300 mm camera length, 17.5 micron pixels,
// and the Q axis over its channels; false when no Q axis came of it.
inline constexpr int16_t kDefaultChannels = 2000;
bool SetUpDefaultExperiment();

}  // namespace qv
