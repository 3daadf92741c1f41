// The zone condition of a calculator (zone axes at an angle from a reference direction, in
// a given plane, or both): the list of zone axes that satisfy it, the reduction of the
// common solutions to those whose zone satisfies it, and the base reflections of a zone.
// Computed on CurrentIndexingStructure.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

using Triple = std::array<int16_t, 3>;

struct ZoneCondition {
  bool CellComplete = false;
  std::array<std::string, 3> ReferenceTexts;  // the captions of the reference [p1 q1 r1]
  bool AngleOn = true, PlaneOn = false;
  float ZoneAngle = 0, ZoneAngleTolerance = 4;
  Triple CommonPlane{};  // as typed; reduced in place by the checks when the plane part is on
};

// The input checks in their order: the first refusal's message, or empty. On success the
// reference is read into `reference` and, with the plane part on, CommonPlane is reduced.
std::string ZoneConditionProblem(ZoneCondition& c, Triple& reference);

// One zone accepted by the zone test.
struct AcceptedZone {
  Triple Zone{};
  double Angle = 0;  // to the reference [degrees]
  bool HasPlane = false;
  Triple Plane{};
};

// The zone list: every zone [u v w] with |indices| <= maxIndex that fits the condition, in
// the order of the enumeration; `pump` runs about every 50 ms. Checks first; a refusal
// returns its message in `problem` and no zone.
std::vector<AcceptedZone> ListZonesForCondition(ZoneCondition& c, int16_t maxIndex, std::string& problem,
                                                const std::function<void()>& pump = {});
// The list line of an accepted zone.
std::string ZoneListLine(const AcceptedZone& z);

// The reduction: the zones of `zones` (in order) that fit the condition, reduced and distinct;
// `source` gets, for each kept zone, the 0-based row of the solution it came from.
std::vector<Triple> ReduceZonesByCondition(ZoneCondition& c, const std::vector<Triple>& zones,
                                           std::vector<size_t>& source, std::string& problem);

// The two base reflections of the zone [p q r] and their angle, as the three-line text.
std::string ShortestVectorsInZone(const Triple& zone, int16_t maxPlaneIndex, float dTolerance, char centring,
                                  const std::function<void()>& pump = {});

}  // namespace qv
