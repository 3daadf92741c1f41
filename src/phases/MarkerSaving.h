// Keeping computed markers: the line list as a marker file ".EDM", and the structure a
// refinement changed as a new structure file, with the markers renamed after it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// Writes marker `index` to an ".EDM" file chosen in a save dialog: a header record
// ("Quorvane", the program version, the name), then per line of intensity above 0.001 its
// d (4 decimals), intensity (2 decimals) and label up to its last ")". The chosen folder
// becomes the marker folder. A cancel or failure: "Error in MarkerSave: # ..." and
// nothing written.
void MarkerSave(int16_t index);

// The frame's mode ("MarkerData", "MarkerStructure", "PartialData").
inline std::string WhatToSaveFromMarkerString;

// The markers offered for "Save modified structure ...": per structure name of
// MarkerStructureNames, the first marker whose structure bears it and was changed by a
// refinement.
std::vector<int16_t> MarkersWithModifiedStructure();
// Saves the structure of marker `index` under a new name and renames every marker of that
// structure after it; the later markers of the structure lose their change flags. A
// cancelled or failed save changes nothing.
void SaveStructureOfMarker(int16_t index);

}  // namespace qv
