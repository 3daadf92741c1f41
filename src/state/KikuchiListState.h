// The Kikuchi line pairs marked on the pattern (up to three) with the geometry measured
// from them, and the Kikuchi-line window as the project file reaches it.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace qv {

struct KikuchiPair {
  float PointX = 0, PointY = 0;          // middle between the two zone positions on the line
  float NearestX = 0, NearestY = 0;      // point of the line nearest to the beam
  float gX = 0, gY = 0;                  // vector across the pair
  float d = 0;                           // Angstrom
  bool DefiniteSense = false;
  float PlaneAngle = 0;                  // planes 1,2 / 2,3 / 3,1
  float ZoneX = 0, ZoneY = 0;            // zone n, the crossing of two lines
  float TraceX = 0, TraceY = 0;          // direction of the line on the pattern
  float ZoneAngle = 0;                   // zones Z1,Z2 / Z2,Z3 / Z3,Z1
  float BeamPlaneAngle = 0, BeamZoneAngle = 0;
  float TraceAngleTEMX = 0, TraceAngleTEMY = 0;
};

struct KikuchiListRecord {
  std::string PatternFile;
  int16_t NextLine = 1;  // 1 when no pair is marked, 4 when all three are
  float BeamX = 0, BeamY = 0;
  bool Clockwise = false;
  float AngularRange = 0;
  std::array<float, 2> Reserved{};
  std::array<KikuchiPair, 3> Pairs{};  // pairs 1..3 at 0..2
};

inline KikuchiListRecord KikuchiList;
// The lines of the Kikuchi-line window's list of pairs (LstKikuchi).
inline std::vector<std::string> KikuchiListLines;

// The Kikuchi-line window, reached through these while it is not built; each is skipped
// while unset.
struct KikuchiWindowHooks {
  std::function<void()> Show;            // loads and shows the window
  std::function<void()> ResetKLLabels;   // clears its labels of the measured lines
  std::function<void()> FillList;        // shows KikuchiListLines in its list
};
inline KikuchiWindowHooks KikuchiWindow;

}  // namespace qv
