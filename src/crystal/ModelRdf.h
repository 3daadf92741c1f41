// Model pair-distribution functions of a structure on the grid of the direct-space
// memories (r = i x 0.001 nm): the radial distribution function RDF(r) convolved with a
// Gaussian, and from it G(r) and g(r).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "common/LongOperation.h"
#include "state/CrystalState.h"

namespace qv {

// The Gaussian of unit area centred on r0, exp(-2 (r - r0)^2 / w^2) / (w sqrt(pi / 2)):
// w is twice the standard deviation.
double Gauss(double r0, double w, double r);

// Grid length for a width w [nm]: Np = 4000 + 4 w / 0.001, halves to even.
long RdfGridPoints(double w);

// The width proposed for a run: 2 pi over the Q [1/nm] of the distribution's last
// channel when the distribution window holds data (and that Q is positive), else 0.04 nm.
double DefaultGaussWidth();

// The RDF of the structure's positions, points 1..Np (entry i - 1 is point i): number of
// neighbours per atom per nm at r = i x 0.001 nm, unconvolved. Each pair of positions is
// weighted by the product of their occupancies and the sum is divided by the summed
// occupancy of the cell, so that it agrees with the density of the structure. Positions that
// coincide (closer than half a step) are no pair distance and are left out. The cell
// ranges follow a, b, c and the angles. Empty when cancelled through op (may be null).
std::optional<std::vector<double>> PairRdf(const CrystalStructure& s, long np, LongOperation* op);
// The RDF convolved with Gauss(., w, .) over the whole grid. Empty when cancelled.
std::optional<std::vector<double>> ConvolveRdf(const std::vector<double>& rdf, double w, LongOperation* op);

// Why a structure cannot give an RDF (no positions, no cell); empty when it can.
std::string RdfRefusal(const CrystalStructure& s);

// "RDF(r) => DSMem(5)": proposes the width and lets the user change it, computes the
// convolved RDF of a copy of CurrentStructure while the windows given are disabled, and
// writes memory 5 (and the r values of memory 1), ModelledRDF with the structure's name
// and density, and a line into the result document; then redraws the direct-space chart.
// Cancel (in the dialogs or during the run) changes nothing.
void CalcModelRdf(std::vector<LongOperation::WindowSwitch> windows = {});
// "G(r) from RDF => DSMem(2)": RDF(r) / r - 4 pi rho0 r into memory 2.
void CalcModelGr();
// "g(r) from RDF => DSMem(3)": RDF(r) / (4 pi rho0 r^2) into memory 3.
void CalcModelg();

}  // namespace qv
