// The per-project lists of the Kikuchi-line indexing. Each list runs 0..count with
// element 0 left empty.
#pragma once
#include <cstdint>

#include "common/VbArray.h"

namespace qv {

// Plane indices h, k, l.
struct KikuchiPlane {
  int16_t h = 0, k = 0, l = 0;
};

// One solution of the triangle of three Kikuchi lines: the planes of the three lines
// (its further members belong to the Kikuchi-line indexing).
struct KikuchiTriangle {
  KikuchiPlane Plane1, Plane2, Plane3;
};

// A calculated Kikuchi band shown on the pattern.
struct KikuchiBand {
  KikuchiPlane Plane;
};

inline int16_t NCandidatePlanesKL1 = 0, NCandidatePlanesKL2 = 0, NCandidatePlanesKL3 = 0;
inline VbArray<KikuchiPlane> CandidatePlanesKL1{0, 0}, CandidatePlanesKL2{0, 0}, CandidatePlanesKL3{0, 0};
inline int16_t NTotalKikuchiSolutions = 0, NRestrictedKikuchiSolutions = 0, NDescartesKikuchiSolutions = 0,
               NOrientationSolutions = 0, NOrientationSolutionsDescartes = 0;
inline VbArray<KikuchiTriangle> TotalKikuchiSolutions{0, 0}, RestrictedKikuchiSolutions{0, 0},
    DescartesKikuchiSolutions{0, 0}, OrientationSolutions{0, 0}, OrientationSolutionsDescartes{0, 0};
inline int16_t NShownKikuchiBand = 0;
inline VbArray<KikuchiBand> ShownKikuchiBand{0, 0};

inline int16_t SelectedKikuchiSolution = 0;  // 0 = none
inline bool KikuchiWindowLoadedFlag = false;

}  // namespace qv
