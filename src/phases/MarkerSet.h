// The marker set of the distribution chart: up to ten markers, the first started afresh,
// later ones appended, one or all deleted, and the marker computed on the fly from a
// structure file with its scale and start profile.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace qv {

// Sources of markers other than a structure: the marker file readers, the peak list and
// the reference database fill the newest record of the set by MarkerSource; false
// (UserAbort or ErrorOccurred set) when nothing was filled.
inline std::function<bool(const std::string& source, const std::string& name)> FillMarkerFromSource;

// Appends one marker of kind MarkerSource. An eleventh marker is refused with "Maximum
// number of phases is 10" and ErrorOccurred; the set is unchanged. A marker that cannot
// be made (cancelled texture, no line, refused source) is removed again, ErrorOccurred set.
void MarkerAdd(const std::string& name);
// The same for the first marker: the set is emptied first.
void Markerstart(const std::string& name);
// A marker of kind `source` added (the first one started): MarkerSource is `source` while it
// is made, and stays what it was when no marker was added (a window or a file dialog given
// up, a source refused, a full set). `onceTaken`, when given, runs once the source has filled
// the new marker, before it is drawn; not at all when no marker is added.
void MarkerAddFrom(const std::string& source, const std::string& name,
                   const std::function<void()>& onceTaken = {});
// Deletes marker `index` (1..NMarkers): the later markers move down with their structures
// and drawing properties. Another index: a message, nothing deleted.
void DeleteIndividual(int16_t index);
// Deletes every marker without redrawing; ClearAllMarker redraws.
void MultiClear();
void ClearAllMarker();

// Opening the "&Marker" menu: markers need the pixel size (or scanner resolution) and a
// valid camera length; without them a message says so.
void MarkerMenuCalibrationCheck();

// "Calculate >>On the Fly<< (from Structure file)": reads a structure file, computes its
// marker (random or textured), estimates its scale, gives its lines their start profile
// and draws the modelled distribution. `onceTaken` as for MarkerAddFrom: it runs before the
// scale and profile are estimated.
void MarkerAddOnTheFly(const std::function<void()>& onceTaken = {});
// Fills the per-element thermal terms and the site occupancies of marker `phase` from its
// structure: -B = -8 pi^2 <u^2> per element, of its first entry (a negative <u^2> is taken
// as 0, with a message); the lines give each entry its own term from it
// (phases/ReflectionIntensities.h). The occupancy of the first entry of each atom.
void SetupEleMarkerDataFromMarkerStructures(int16_t phase);
void SetupOccMarkerDataFromMarkerStructures(int16_t phase);
// 8 pi^2 (pi = 3.14159265358979) of the thermal terms -B = -8 pi^2 <u^2>, as the marker
// stores them and its lines use them.
inline constexpr double kEightPiSquared = 78.95683520871471;

}  // namespace qv
