// The texture axis of a textured marker: index texts read as whole numbers, a direction
// turned into the plane perpendicular to it and back, and the axes equivalent to it.
#pragma once
#include <cstdint>
#include <string>

#include "common/IndexingStructure.h"

namespace qv {

// Reads an index text: digits build the value, one minus sign anywhere makes it negative.
// Another character, a second minus sign or a value beyond the 16-bit range: a beep, the
// reason in the status bar, ErrorOccurred and false.
bool ReadTextureIndex(const std::string& text, int16_t& value);

// The plane (h k l) perpendicular to the direction [p q r], and the direction
// perpendicular to a plane, as the smallest whole numbers (tolerance 0.001, at most 1000).
void PlaneOfTextureDirection(const IndexingStructure& s, int16_t p, int16_t q, int16_t r, int16_t& h, int16_t& k,
                             int16_t& l);
void DirectionOfTexturePlane(const IndexingStructure& s, int16_t h, int16_t k, int16_t l, int16_t& p, int16_t& q,
                             int16_t& r);

// The axes equivalent to TextureAxishkl of marker NMarkers in the Laue class of its
// structure: NTextureAxes = n, TextureAxeshkl(0..n) with the given axis as element 0,
// TextureAxesuvw(0..n) the same axes as directions (element 0 stays 0 0 0).
void ListEquvalentTextureAxes();

}  // namespace qv
