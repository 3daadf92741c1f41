// The relativistic electron wavelength against the published values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pattern/Wavelength.h"

namespace qv {
namespace {

TEST(WavelengthTest, RelativisticWavelengthOfCommonVoltages) {
  struct Case {
    double kV, angstrom;
  };
  for (const Case c : {Case{100, 0.037014}, Case{200, 0.025079}, Case{300, 0.019687}, Case{120, 0.033492},
                       Case{1000, 0.008719}})
    EXPECT_NEAR(Lambda(c.kV), c.angstrom, 5e-7) << c.kV << " kV";
  // Low voltages approach the classical h / sqrt(2 m e U) = 12.2643 / sqrt(U) Å.
  EXPECT_NEAR(Lambda(0.1), 12.2643 / std::sqrt(100.0), 1e-4);
}

TEST(WavelengthTest, NoWavelengthWithoutAPositiveVoltage) {
  for (const double kV : {0.0, -200.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()})
    EXPECT_EQ(Lambda(kV), 0.0) << kV;
}

}  // namespace
}  // namespace qv
