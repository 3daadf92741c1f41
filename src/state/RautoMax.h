// The automatic largest radius of the distributions.
#pragma once
#include <cstdint>
#include <functional>

namespace qv {

inline int16_t CompareRdim = 0;  // channels of the compare memories
inline int16_t RautoMax = 0;     // automatic largest radius [pattern pixels]

// Radius in pattern pixels of the last point of the compare memories and of the merged
// distribution (the largest of them); installed by the distribution memories.
inline std::function<double()> LargestStoredRadiusHook;

// Recomputes the Q and 2ThetaB axes from the calibration (the distribution window's Calc_Q);
// the default view calls it when set.
inline std::function<void()> CalcQHook;

// RautoMax = Rdim while the camera length, the accelerating voltage or the resolution is
// not given; otherwise the largest of Rdim and the stored radii, and then the Q and
// 2ThetaB axes are rebuilt over 0..RautoMax (CalcQHook).
void RefreshRautoMax();

// After a new picture of width x height: Rdim = width / 2 + 1, or height / 2 + 1 when the
// height is smaller (halves to the even neighbour); CompareRdim follows Rdim when no
// compare memory is in use, otherwise it only grows; then RefreshRautoMax. For the picture of
// a project being opened only Rdim: the opening settles the rest once the project is in.
void SetRdimForNewPicture(int32_t width, int32_t height);

}  // namespace qv
