// The printed page of the pattern window: its header lines and the part of the pattern it
// shows. The Qt side (QtPatternTools) paints the page, with the picture box and the index
// labels as the window shows them (DrawShownPart), on the printer or into the preview.
#pragma once
#include <string>
#include <vector>

namespace qv {

inline float TwipsPerMm = 1440 / 25.4f;
// The lines above the picture: file (the rendering shown, or the pattern's own file where
// that rendering is a temporary copy of the program's), original size, centre, eccentricity (the last two
// only when a centre is known, the last only with an eccentricity). Millimetres are given
// to a tenth.
std::vector<std::string> PrintHeaderLines();

}  // namespace qv
