#include "state/EllipseMetric.h"

#include "common/Messages.h"
#include "common/RuntimeError.h"

namespace qv {

double detail::CalcDFault(double eccentricity) {
  try {
    // The same failures as the formula: division by zero at 1, invalid square root above.
    Raise(eccentricity * eccentricity == 1.0 ? ErrDivisionByZero : ErrInvalidCall);
  } catch (const std::exception& e) {
    ShowError("CalcD", ". Err# = ", e);
  }
  return 0.0;
}

}  // namespace qv
