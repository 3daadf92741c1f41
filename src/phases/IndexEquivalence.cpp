#include "phases/IndexEquivalence.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "spacegroups/SpaceGroups.h"
#include "state/MarkerState.h"

namespace qv {

namespace {

using Kind = LaueClass::Kind;

std::array<long, 3> SortedAbs(long a, long b, long c) {
  std::array<long, 3> v{std::labs(a), std::labs(b), std::labs(c)};
  std::sort(v.begin(), v.end());
  return v;
}

bool ByRule(Kind kind, long h1, long k1, long l1, long h2, long k2, long l2) {
  const bool absEqual = std::labs(h1) == std::labs(h2) && std::labs(k1) == std::labs(k2) &&
                        std::labs(l1) == std::labs(l2);
  switch (kind) {
    case Kind::Triclinic:
      return absEqual && k1 * l1 == k2 * l2 && h1 * k1 == h2 * k2 && h1 * l1 == h2 * l2;
    case Kind::MonoclinicB:
      return absEqual && h1 * l1 == h2 * l2;
    case Kind::MonoclinicC:
      return absEqual && h1 * k1 == h2 * k2;
    case Kind::Orthorhombic:
      return absEqual;
    case Kind::Tetragonal:
      return std::labs(l1) == std::labs(l2) && SortedAbs(h1, k1, 0) == SortedAbs(h2, k2, 0);
    case Kind::Rhombohedral:
      return SortedAbs(h1, k1, l1) == SortedAbs(h2, k2, l2) &&
             h1 * k1 + k1 * l1 + h1 * l1 == h2 * k2 + k2 * l2 + h2 * l2;
    case Kind::Hexagonal:
      return std::labs(l1) == std::labs(l2) && SortedAbs(h1, k1, -(h1 + k1)) == SortedAbs(h2, k2, -(h2 + k2));
    case Kind::Cubic:
      return SortedAbs(h1, k1, l1) == SortedAbs(h2, k2, l2);
    default:
      return false;
  }
}

Kind KindOfName(const std::string& name, const CrystalStructure& s) {
  if (name == "Triclinic") return Kind::Triclinic;
  if (name == "Monoclinic") return s.UniqueAxisFlag == 0 ? Kind::MonoclinicB : Kind::MonoclinicC;
  if (name == "Orthorhombic") return Kind::Orthorhombic;
  if (name == "Tetragonal") return Kind::Tetragonal;
  if (name == "Trigonal" || name == "Trigonal (Rhombohedral)")
    return s.RhombohedralCellFlag ? Kind::Rhombohedral : Kind::Hexagonal;
  if (name == "Hexagonal") return Kind::Hexagonal;
  if (name == "Cubic") return Kind::Cubic;
  return Kind::Unknown;
}

// Parses the number text of a label: blanks, tabs and line feeds are ignored; sign, digits,
// decimal point and exponent are read up to the first other character; no number is 0.
double LabelNumber(const std::string& text) {
  std::string t;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') t += c;
  size_t i = 0;
  std::string n;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) n += t[i++];
  bool digits = false;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) n += t[i++], digits = true;
  if (i < t.size() && t[i] == '.') {
    n += t[i++];
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) n += t[i++], digits = true;
  }
  if (!digits) return 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    std::string e = "e";
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) e += t[j++];
    bool expDigits = false;
    while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) e += t[j++], expDigits = true;
    if (expDigits) n += e;
  }
  return std::strtod(n.c_str(), nullptr);
}

}  // namespace

LaueClass LaueClassOf(const CrystalStructure& s) {
  LaueClass laue;
  laue.name = s.BravaisName;
  const short rh = s.RhombohedralCellFlag ? -1 : 0;
  const SpaceGroupSetting* g = s.SGNumber >= 1 && s.SGNumber <= 230
                                   ? FindSpaceGroupSetting(s.SGNumber, s.UniqueAxisFlag, s.OriginChoiceFlag, rh)
                                   : nullptr;
  // The rotations do not depend on the origin: the first origin's serve the second.
  if (!g && s.SGNumber >= 1 && s.SGNumber <= 230 && s.OriginChoiceFlag != 0)
    g = FindSpaceGroupSetting(s.SGNumber, s.UniqueAxisFlag, 0, rh);
  if (g && !g->operations.empty()) {
    laue.kind = Kind::Operations;
    for (const SpaceGroupOperation& op : g->operations) {
      std::array<int, 9> r{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[static_cast<size_t>(3 * i + j)] = op.coef[i][j];
      std::array<int, 9> minus = r;
      for (int& v : minus) v = -v;
      for (const auto& m : {r, minus})
        if (std::find(laue.rotations.begin(), laue.rotations.end(), m) == laue.rotations.end())
          laue.rotations.push_back(m);
    }
    return laue;
  }
  laue.kind = KindOfName(s.BravaisName, s);
  return laue;
}

int16_t IndicesAreEquivalent(int16_t h1, int16_t k1, int16_t l1, int16_t h2, int16_t k2, int16_t l2,
                             const LaueClass& laue) {
  if (laue.kind == Kind::Operations) {
    for (const auto& r : laue.rotations) {
      // h' = h R: component j is the sum over i of h_i R(i, j).
      const long a = long(h1) * r[0] + long(k1) * r[3] + long(l1) * r[6];
      const long b = long(h1) * r[1] + long(k1) * r[4] + long(l1) * r[7];
      const long c = long(h1) * r[2] + long(k1) * r[5] + long(l1) * r[8];
      if (a == h2 && b == k2 && c == l2) return -1;
    }
    return 0;
  }
  if (laue.kind == Kind::Unknown) {
    MsgBox("Unexpected BravaisName in IndicesAreEquivalent: " + laue.name);
    return 0;
  }
  return ByRule(laue.kind, h1, k1, l1, h2, k2, l2) ? -1 : 0;
}

int16_t IndicesAreEquivalent(int16_t h1, int16_t k1, int16_t l1, int16_t h2, int16_t k2, int16_t l2,
                             int16_t phase) {
  try {
    return IndicesAreEquivalent(h1, k1, l1, h2, k2, l2, LaueClassOf(MarkerStructures(phase)));
  } catch (const std::exception& e) {
    ShowError("IndicesAreEquivalent", ": #", e);
    return 0;
  }
}

void GethkilFromLabel(int16_t& h, int16_t& k, int16_t& i, int16_t& l, const std::string& label) {
  try {
    if (label.empty()) {
      MsgBox("Error in GethkilFromLabel: Length of Label is zero");
      ErrorOccurred = true;
      return;
    }
    size_t start;
    if (label[0] == '(') start = 1;
    else if (label.compare(0, 3, "F (") == 0) start = 3;
    else {
      MsgBox("Error in GethkilFromLabel: Starting character of Label is unexpected [" + label.substr(0, 3) + "]");
      ErrorOccurred = true;
      return;
    }
    // The first two numbers end before the next blank, the third before ")".
    const size_t blank1 = label.find(' ', start + 1);
    const size_t blank2 = blank1 == std::string::npos ? std::string::npos : label.find(' ', blank1 + 1);
    if (blank2 == std::string::npos) {
      MsgBox("Error in GethkilFromLabel: Label does not hold three indices [" + label + "]");
      ErrorOccurred = true;
      return;
    }
    const size_t close = label.find(')', blank2 + 1);
    const std::string third =
        label.substr(blank2 + 1, close == std::string::npos ? std::string::npos : close - blank2 - 1);
    h = CInt(LabelNumber(label.substr(start, blank1 - start)));
    k = CInt(LabelNumber(label.substr(blank1 + 1, blank2 - blank1 - 1)));
    l = CInt(LabelNumber(third));
    i = CInt(-(double(h) + k));
  } catch (const std::exception& e) {
    ShowError("GethkilFromLabel", ": #", e);
  }
}

}  // namespace qv
