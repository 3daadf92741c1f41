// A lattice from its six parameters (lengths, angles in degrees) with its metric
// matrices computed, for the tests of the cell geometry.
#pragma once
#include "common/IndexingStructure.h"

namespace qv::test {

inline IndexingStructure Cell(double a, double b, double c, double alpha, double beta, double gamma) {
  IndexingStructure s;
  InitIndexingStructure(s);
  const double v[] = {a, b, c, alpha, beta, gamma};
  for (int i = 1; i <= 6; ++i) s.Lattice(i) = v[i - 1];
  CalcMetricMatrixSingle(s);
  return s;
}

}  // namespace qv::test
