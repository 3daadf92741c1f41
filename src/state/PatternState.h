// State of the pattern window, its overlays, cursor modes and the sample-information
// window that the resets and readers touch.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "state/RadialState.h"

namespace qv {

inline bool SchematicShownFlag = false;
inline bool CumulateActiveFlag = false;
inline std::array<bool, 6> SelectionFlags{};  // [0]: rectangle selection mode
inline std::array<bool, 2> CursorActiveFlags{};
// The cursor-and-correlation mode is on. One flag under two names: the chart engine and the
// integration know it as PeakValleyMode (the first graph of a new integration clears it).
inline bool& CorrelationModeActive = PeakValleyMode;
// The cursor's own stop (Corr_Stop), installed by the pattern window: it closes the cursor
// window and gives the pattern window's controls and menus back. Every road that ends the
// cursor's mode goes through it: its Stop command, or EndCursorMode below.
inline std::function<void()> CursorStop;
inline bool CursorRuns() { return CorrelationModeActive || CursorActiveFlags[0]; }
// The cursor's mode ended by a road that replaces what the cursor measured (the picture
// cropped, a new project): the same stop, but a refined centre of what goes is not taken.
inline void EndCursorMode() {
  if (!CursorRuns()) return;
  CorrelationModeActive = false;
  if (CursorStop) CursorStop();
  CursorActiveFlags[0] = false;
}
inline bool JumpToCenterOfGravityFlag = false;
inline bool RefineCenterWithMirrorSpotFlag = false;
inline float SchematicLineWidth = 2;  // also a setting
inline int16_t ScrollStepsPerPixel = 10;
inline double ViewShiftX = 0, ViewShiftY = 0;
inline bool SampleInfoLoadedFlag = false;
inline bool FixRefCircleFlag = false;
inline float SpotMaskRadius = 4;
inline bool PictureModified = false;
inline bool KeepCenterFlag = false;
inline bool ShowAsInFileFlag = true;
inline bool KeepBmpFlag = false;  // keep the rendering BMP files; also a setting

// Overlays.
inline bool OverlayKikuchiFlag = false;
inline bool OverlaySingleCrystalIndicesFlag = false;
inline bool OverlayReferenceCircleFlag = true;
inline bool OverlayShiftOfReferenceCircleFlag = true;  // also a setting
inline bool OverlayMaskFlag = false;
inline bool OverlayBeamFlag = false;  // the beam label of the Kikuchi overlay

inline int32_t PrinterOrientation = 2;  // 2 = landscape

}  // namespace qv
