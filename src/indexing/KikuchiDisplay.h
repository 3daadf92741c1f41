// Showing the solutions of the Kikuchi-line indexing on the pattern: the picker's lines, the
// captions of the eight Kikuchi labels for a chosen solution, the calculated band of one plane,
// and the indexing of a line drawn on the pattern as a plane or a direction.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// One line per oriented solution: "<i> : [Z1]  [Z2]  [Z3]".
std::vector<std::string> SolutionPickerLines();

// The refusal text when the current pattern is not the one the solutions were computed on.
std::optional<std::string> SolvedPatternRefusal();
// The captions of LblKikuchi(0..7) for oriented solution n (1..count).
std::array<std::string, 8> SelectedSolutionCaptions(int16_t n);

// Services of the windows for the band and manual-indexing commands; skipped while unset.
struct KikuchiDisplayHooks {
  std::function<void()> ReDrawSAED;
  std::function<void(const std::string&)> ShowManualLabel;  // LblManual(0) shown with this caption
  std::function<void(float, float, float)> LabelManualPlaneIndex, LabelManualDirectionIndex;
  std::function<void()> EnablePicture;
};
inline KikuchiDisplayHooks KikuchiDisplayServices;

// The band of plane (h k l) of the selected solution as entry 1 of CalculatedKikuchiBands, then
// the redraw and its message. `outOfRange` when the plane lies farther from the beam than
// maxAngle [rad] (nothing stored). A plane through the beam, a missing camera length or
// resolution, or no zone that decides the side draws no band. With `keepOthers` the band is
// added after the bands already shown, a forbidden plane is passed over, and the message asks
// whether to go on: false when the user chose to stop there.
bool ShowOneLine(float h, float k, float l, float maxAngle, bool& outOfRange, bool keepOthers = false);
// "Show Manually Specified Line" and "Show other Kikuchi-Bands".
void ShowManualKikuchiLine();
void ShowOtherKikuchiBands();

// "Index Manual Direction" / "Index Manually selected Plane": arm the next drawn line.
void StartManualDirectionIndexing();
void StartManualPlaneIndexing();
// The drawn line (vector vx, vy; its end in ManualIndexingLine(2), (3)) indexed in the selected
// solution; a zero-length line is ignored. The result goes to the label at the line's end.
std::optional<std::array<float, 3>> ManualDirectionIndices(float vx, float vy);
std::optional<std::array<float, 3>> ManualPlaneIndices(float vx, float vy);
void IndexManualDirection(float vx, float vy);
void IndexManualPlane(float vx, float vy);

}  // namespace qv
