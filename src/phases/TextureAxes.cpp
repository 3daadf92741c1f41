#include "phases/TextureAxes.h"

#include <cmath>
#include <cstdlib>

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
    for (long a = -M; a <= M; ++a)
      for (long b = -M; b <= M; ++b)
        for (long c = -M; c <= M; ++c) {
          const auto A = static_cast<int16_t>(a), B = static_cast<int16_t>(b), C = static_cast<int16_t>(c);
          if (IndicesAreEquivalent(h, k, l, A, B, C, laue) != -1) continue;
          const int16_t n = ++m.NTextureAxes;
          m.TextureAxeshkl.ReDimPreserve(n);
          m.TextureAxesuvw.ReDimPreserve(n);
          m.TextureAxeshkl(n) = {A, B, C};
          IndexTriple& d = m.TextureAxesuvw(n);
          if (A != 0 || B != 0 || C != 0) DirectionOfTexturePlane(is, A, B, C, d.a, d.b, d.c);
        }
  } catch (const std::exception& e) {
    ShowError("ListEquvalentTextureAxes", ": #", e);
  }
}

}  // namespace qv
