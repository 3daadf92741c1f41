// The solution store of the Kikuchi-line indexing: the candidate planes of the three marked
// line pairs, the five solution lists, the calculated bands, the model of the last solve and
// the pattern it was solved on. Each list is a 16-bit count and an array 0..count whose
// entries 1..count are used in the order appended; entry 0 is never used. SizeProjectArrays
// (state/ProjectArrays.h) empties or re-sizes all of them at once.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "common/IndexingStructure.h"
#include "common/VbArray.h"

namespace qv {

using KikuchiIndices = std::array<int16_t, 3>;  // (h k l) or [u v w]
using KikuchiVector = std::array<float, 3>;

// A candidate plane of one marked line pair.
struct KikuchiPlane {
  int16_t h = 0, k = 0, l = 0;
};

// One solution: the planes of the three line pairs, the zones where their lines cross and
// what the later steps derive from them (Beam toward the viewer; directions in the model
// cell, or Cartesian components in the Descartes lists).
struct KikuchiTriangle {
  KikuchiIndices g1{}, g2{}, g3{};
  KikuchiIndices Z1{}, Z2{}, Z3{};  // g1 x g2, g2 x g3, g3 x g1, not reduced
  KikuchiVector Beam{};
  KikuchiVector PatternPlane{};
  KikuchiVector Trace1{}, Trace2{}, Trace3{};
  KikuchiVector g1Projection{}, g2Projection{}, g3Projection{};
  KikuchiVector TEMX{}, TEMY{};
  float AngBeamTEMX = 0, AngTEMYBeam = 0, AngTEMXTEMY = 0;             // degrees
  float Angg1Projection = 0, Angg2Projection = 0, Angg3Projection = 0;  // radians
};

// One band of the chosen solution projected onto the pattern.
struct CalculatedKikuchiBand {
  int16_t h = 0, k = 0, l = 0;
  float AngleToTEMX = 0, AngleToTEMY = 0, AngleFromBeam = 0;  // radians
  float PointX = 0, PointY = 0;                               // px, on the centre line
  float DirX = 0, DirY = 0;                                   // px, direction of the centre line
};

inline int16_t NKikuchiCandidates1 = 0, NKikuchiCandidates2 = 0, NKikuchiCandidates3 = 0;
inline VbArray<KikuchiPlane> KikuchiCandidates1{0, 0}, KikuchiCandidates2{0, 0}, KikuchiCandidates3{0, 0};
inline int16_t NTotalKikuchiSolutions = 0, NRestrictedKikuchiSolutions = 0, NDescartesKikuchiSolutions = 0,
               NOrientedKikuchiSolutions = 0, NOrientedDescartesSolutions = 0;
inline VbArray<KikuchiTriangle> TotalKikuchiSolutions{0, 0}, RestrictedKikuchiSolutions{0, 0},
    DescartesKikuchiSolutions{0, 0}, OrientedKikuchiSolutions{0, 0}, OrientedDescartesSolutions{0, 0};
inline int16_t NCalculatedKikuchiBands = 0;
inline VbArray<CalculatedKikuchiBand> CalculatedKikuchiBands{0, 0};

inline IndexingStructure KikuchiModel;       // the model of the last solve
inline std::string SolvedPatternFile;        // name and extension of the pattern of the last solve
inline float KikuchiSolutionsReserved = 0;   // kept in the project block, computed by nothing
inline int16_t SelectedKikuchiSolution = 0;  // entry of OrientedKikuchiSolutions shown; 0 = none
inline bool KikuchiWindowLoadedFlag = false;

// Appends an entry (zero when not given) to a list of the store; a list never passes 32767
// entries (6 "Overflow").
template <class T>
T& AppendKikuchiEntry(VbArray<T>& list, int16_t& count, const T& entry = T{});

// True while a Kikuchi solve runs: the commands that change the store it reads and writes
// (the list window's commands, opening a pattern or project, the project reset) refuse meanwhile.
inline bool KikuchiSolveRunning = false;
inline constexpr const char* kKikuchiSolveRunningText =
    "A Kikuchi solve is running. Wait until it has ended before opening or resetting the project!";

}  // namespace qv

#include "common/RuntimeError.h"

namespace qv {
template <class T>
T& AppendKikuchiEntry(VbArray<T>& list, int16_t& count, const T& entry) {
  if (count >= 32767) Raise(ErrOverflow);
  list.ReDimPreserve(count + 1);
  ++count;
  list(count) = entry;
  return list(count);
}
}  // namespace qv
