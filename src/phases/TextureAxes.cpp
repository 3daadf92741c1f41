#include "phases/TextureAxes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/IndexVectors.h"
#include "common/Messages.h"
#include "common/MetricTensor.h"
#include "crystal/Structure.h"
#include "phases/IndexEquivalence.h"
#include "platform/Platform.h"
#include "state/MarkerState.h"

namespace qv {

namespace {

bool Refuse(const std::string& why) {
  Plat().Beep();
  Plat().SetStatusText(StatusPanel::Status, why);
  ErrorOccurred = true;
  return false;
}

void Whole(float& a, float& b, float& c, int16_t& x, int16_t& y, int16_t& z) {
  Convert3SinglesToIntegers(a, b, c, 0.001f, 1000);
  x = CInt(a);
  y = CInt(b);
  z = CInt(c);
}

}  // namespace

bool ReadTextureIndex(const std::string& text, int16_t& value) {
  long v = 0;
  bool minus = false;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      v = v * 10 + (ch - '0');
      if (v > 32767) return Refuse("Incorrect number. An index lies between -32767 and 32767");
    } else if (ch == '-') {
      if (minus) return Refuse("Incorrect character. A minus sign can only appear once.");
      minus = true;
    } else {
      return Refuse("Incorrect character. An integer is anticipated");
    }
  }
  Plat().SetStatusText(StatusPanel::Status, "Status");
  value = static_cast<int16_t>(minus ? -v : v);
  return true;
}

void PlaneOfTextureDirection(const IndexingStructure& s, int16_t p, int16_t q, int16_t r, int16_t& h, int16_t& k,
                             int16_t& l) {
  float a = 0, b = 0, c = 0;
  PlanePerpendicularToDirectionFromMetricG(s, a, b, c, p, q, r);
  Whole(a, b, c, h, k, l);
}

void DirectionOfTexturePlane(const IndexingStructure& s, int16_t h, int16_t k, int16_t l, int16_t& p, int16_t& q,
                             int16_t& r) {
  float a = 0, b = 0, c = 0;
  DirectionPerpendicularToPlaneFromInvMetricG(s, h, k, l, a, b, c);
  Whole(a, b, c, p, q, r);
}

namespace {

// The reflections equivalent to (h k l) in the Laue class, in ascending order of their
// indices (first by the first index), each once. Only the images of (h k l) can be
// equivalent to it: under the operations of the space group, or, for the rules of a crystal
// system, triples whose every index is plus or minus one of |h|, |k|, |l|, |h + k|. Each
// candidate is still checked by the equivalence itself and kept within the box of the
// largest index, so the list is the one a search through that box finds, without the
// search's (2 max + 1)^3 tests.
std::vector<std::array<long, 3>> EquivalentIndices(long h, long k, long l, long M, const LaueClass& laue) {
  std::vector<std::array<long, 3>> candidates;
  if (laue.kind == LaueClass::Kind::Operations) {
    for (const auto& r : laue.rotations)
      candidates.push_back({h * r[0] + k * r[3] + l * r[6], h * r[1] + k * r[4] + l * r[7],
                            h * r[2] + k * r[5] + l * r[8]});
  } else if (laue.kind == LaueClass::Kind::Unknown) {
    // An unknown crystal system: its message once, and no axes.
    IndicesAreEquivalent(static_cast<int16_t>(h), static_cast<int16_t>(k), static_cast<int16_t>(l),
                         static_cast<int16_t>(h), static_cast<int16_t>(k), static_cast<int16_t>(l), laue);
    return {};
  } else {
    std::vector<long> values;
    for (long v : {h, k, l, h + k})
      for (long s : {std::labs(v), -std::labs(v)})
        if (std::find(values.begin(), values.end(), s) == values.end()) values.push_back(s);
    for (long a : values)
      for (long b : values)
        for (long c : values) candidates.push_back({a, b, c});
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  std::vector<std::array<long, 3>> out;
  for (const auto& c : candidates) {
    if (std::labs(c[0]) > M || std::labs(c[1]) > M || std::labs(c[2]) > M) continue;
    if (std::labs(c[0]) > 32767 || std::labs(c[1]) > 32767 || std::labs(c[2]) > 32767) continue;
    if (IndicesAreEquivalent(static_cast<int16_t>(h), static_cast<int16_t>(k), static_cast<int16_t>(l),
                             static_cast<int16_t>(c[0]), static_cast<int16_t>(c[1]), static_cast<int16_t>(c[2]),
                             laue) == -1)
      out.push_back(c);
  }
  return out;
}

}  // namespace

void ListEquvalentTextureAxes() {
  try {
    MarkerRecord& m = Markers(NMarkers);
    const CrystalStructure& st = MarkerStructures(NMarkers);
    IndexingStructure is;
    ExtractIndexingStructure(st, is);
    const LaueClass laue = LaueClassOf(st);
    const int16_t h = m.TextureAxishkl[1], k = m.TextureAxishkl[2], l = m.TextureAxishkl[3];
    m.NTextureAxes = 0;
    m.TextureAxeshkl.ReDim(0, 0);
    m.TextureAxesuvw.ReDim(0, 0);
    m.TextureAxeshkl(0) = {h, k, l};
    long M = std::max({std::labs(h), std::labs(k), std::labs(l)});
    if (st.BravaisName == "Hexagonal" || (st.BravaisName == "Trigonal" && !st.RhombohedralCellFlag))
      M = std::max(M, std::labs(long(h) + k));
    const auto axes = EquivalentIndices(h, k, l, M, laue);
    const auto n = static_cast<int16_t>(axes.size());
    m.TextureAxeshkl.ReDimPreserve(n);
    m.TextureAxesuvw.ReDimPreserve(n);
    for (int i = 1; i <= n; ++i) {
      const auto& x = axes[static_cast<size_t>(i - 1)];
      const auto A = static_cast<int16_t>(x[0]), B = static_cast<int16_t>(x[1]), C = static_cast<int16_t>(x[2]);
      m.TextureAxeshkl(i) = {A, B, C};
      IndexTriple& d = m.TextureAxesuvw(i);
      if (A != 0 || B != 0 || C != 0) DirectionOfTexturePlane(is, A, B, C, d.a, d.b, d.c);
    }
    m.NTextureAxes = n;
  } catch (const std::exception& e) {
    ShowError("ListEquvalentTextureAxes", ": #", e);
  }
}

}  // namespace qv
