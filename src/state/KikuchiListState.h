// The Kikuchi line pairs marked on the pattern (up to three) with the geometry measured
// from them, and the Kikuchi-line window as the project file reaches it. Positions are
// pattern-file pixels, x to the right and y downward.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace qv {

struct KikuchiPair {
  float BandX = 0, BandY = 0;            // a point on the band's centre line
  float FootX = 0, FootY = 0;            // foot of the perpendicular from the beam onto the centre line
  float gX = 0, gY = 0;                  // across the band, as long as the band is wide
  float d = 0;                           // Angstrom
  bool DefiniteSense = false;
  float PlaneAngle = 0;                  // degrees: planes 1,2 / 2,3 / 3,1
  float ZoneX = 0, ZoneY = 0;            // zone n: Z1 bands 1,2 / Z2 bands 2,3 / Z3 bands 3,1
  float TraceX = 0, TraceY = 0;          // direction of the band (not normalised)
  float ZoneAngle = 0;                   // degrees: zones Z1,Z2 / Z2,Z3 / Z3,Z1
  float BeamPlaneAngle = 0, BeamZoneAngle = 0;  // radians
  float AngTEMXTrace = 0, AngTEMYTrace = 0;     // radians
};

struct KikuchiListRecord {
  std::string PatternFile;
  int16_t NKikuchiLines = 1;  // the next pair to add: 1 for an empty list, 4 when all three are listed
  float BeamX = 0, BeamY = 0; // 0 or below: not set
  bool IsClockwise = false;
  float PhotoAngularRange = 0;  // radians
  std::array<float, 2> Reserved{};
  std::array<KikuchiPair, 3> Pairs{};  // pairs 1..3 at 0..2
};

inline KikuchiListRecord KikuchiList;
// The lines of the Kikuchi-line window's list of pairs (LstKikuchi).
inline std::vector<std::string> KikuchiListLines;

// The Kikuchi-line window, reached through these by core code; each is skipped while unset.
struct KikuchiWindowHooks {
  std::function<void()> Show;            // loads and shows the window
  std::function<void()> ResetKLLabels;   // resets the captions of the Kikuchi labels
  std::function<void()> FillList;        // shows KikuchiListLines in its list
};
inline KikuchiWindowHooks KikuchiWindow;

}  // namespace qv
