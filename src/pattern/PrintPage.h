// The printed page of the pattern window: its header lines, the part of the pattern it
// shows and the places of the index labels on it. The Qt side (QtPatternPrint) paints the
// page on the printer or into the preview.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace qv {

inline float TwipsPerMm = 1440 / 25.4f;
// The x (twips) of the last printed index label of an odd (0) and an even (1) marker;
// kept from one page to the next.
inline std::array<float, 2> PreviewLabelLastX{};

// The lines above the picture: file, original size, centre, eccentricity (the last two
// only when a centre is known, the last only with an eccentricity).
std::vector<std::string> PrintHeaderLines();

// The part of the rendering the window shows, in pattern pixels.
struct PrintSource {
  double Left = 0, Top = 0, Width = 0, Height = 0;
};
PrintSource PrintedPart();

// One index label of identified peak ncirc (1-based) on the page: the picture's rectangle
// on the page (twips), T the target's twips per pixel, w x h the label's size (twips).
// Updates PreviewLabelLastX. printed is false when the label falls outside the band of
// the picture's height.
struct PageLabel {
  double X = 0, Y = 0;
  bool Printed = false;
};
PageLabel PlaceIndexLabelOnPage(int ncirc, int marker, double w, double h, double T, double pictureLeft,
                                double pictureUp, double pictureWidth, double pictureHeight);

}  // namespace qv
