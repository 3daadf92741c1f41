// State of the later steps of the pair-correlation road: the difference between the
// intensity modelled from Q*i'(Q) and the source distribution, and the small test bench of
// the discrete cosine transform on the compare memories (even extension of memory 1, its
// transform and the back transform). None of it is kept in the project file.
#pragma once
#include <cstdint>

#include "common/VbArray.h"

namespace qv {

// Modelled intensity minus source, channels 1..Rdim ("Get Diff from QiQPrime").
inline VbArray<double> DiffFromQiQPrime;
// N, the points of compare memory 1 when the even extension was made; the three arrays
// run over -N..N, the transforms filling only 0..N-1.
inline int16_t NEvenPoints = 0;
inline VbArray<double> Even1, Cos1, Even2;
// The Q [1/nm] of memory 1's points 1..N when the even extension was made: the back
// transform's point k belongs there, and memory 2 takes it with it.
inline VbArray<double> EvenPointsQ;

}  // namespace qv
