#include "imagefiles/GreyLevelTable.h"

#include <cfloat>

#include "common/Convert.h"
#include "common/RuntimeError.h"

namespace qv {

GreyLevelTable GreyLevelTableFor(double picMax) {
  if (!(picMax <= static_cast<double>(FLT_MAX))) Raise(ErrOverflow);
  if (picMax < 0) Raise(ErrInvalidCall);
  GreyLevelTable t;
  // Division by a power of two is exact, so the entry of a level does not depend on
  // rounding; the loop ends after at most 128 halvings.
  while (RoundHalfEven(picMax / t.BinWidth) > kGreyLevelTableSize - 1) t.BinWidth *= 2;
  t.Top = static_cast<int32_t>(RoundHalfEven(picMax / t.BinWidth));
  return t;
}

}  // namespace qv
