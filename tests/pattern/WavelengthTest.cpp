// The relativistic electron wavelength in the program's classic form.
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
  // 12.26 / sqrt(1000 E0 (1 + 0.0009788 E0)), worked by hand.
  for (const Case c : {Case{100, 0.0370010}, Case{200, 0.0250699}, Case{300, 0.0196799}, Case{120, 0.0334799}})
    EXPECT_NEAR(Lambda(c.kV), c.angstrom, 5e-7) << c.kV << " kV";
  // Within 0.05 % of the CODATA values (0.025079 Å at 200 kV, 0.019687 Å at 300 kV).
  EXPECT_NEAR(Lambda(200) / 0.025079, 1.0, 5e-4);
  EXPECT_NEAR(Lambda(300) / 0.019687, 1.0, 5e-4);
  // Low voltages approach the classical 12.26 / sqrt(U [V]) Å.
  EXPECT_NEAR(Lambda(0.1), 12.26 / std::sqrt(100.0), 1e-4);
}

TEST(WavelengthTest, NoWavelengthWithoutAPositiveVoltage) {
  for (const double kV : {0.0, -200.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()})
    EXPECT_EQ(Lambda(kV), 0.0) << kV;
}

}  // namespace
}  // namespace qv
