// The marker of a phase computed from its crystal structure: texture choice and name,
// index bounds from the measured range, every reflection offered to the reflection core,
// scaling to 100, ordering by spacing and merging of equivalent lines.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace qv {

// The texture-axis dialog, shown modally for the marker NMarkers; installed by the
// windows. It fills the marker's texture fields and sets TexturedFlag on OK, UserAbort on
// Cancel. Unset: the textured choice is cancelled.
inline std::function<void()> SpecifyTextureHook;

// Computes the lines of Markers(phase) from MarkerStructures(phase). ErrorOccurred true
// when the texture dialog was cancelled (nothing changed), when the structure or the
// distribution cannot give lines (message, nothing changed), when no line was found
// (message, the marker keeps its new name and no line) or on a run-time failure.
void CalculateMarkerForPhase(int16_t phase);

// The name of the phase's marker from its structure name, texture state and the
// kinematic or dynamical choice: "Al_Random_Kin", "Fe3O4_Textured [1 1 0]_Dyn200".
std::string MarkerNameForPhase(int16_t phase, bool textured);

}  // namespace qv
