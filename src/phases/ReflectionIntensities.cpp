#include "phases/ReflectionIntensities.h"

#include <algorithm>
#include <cmath>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/MetricTensor.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "common/SpecialFunctions.h"
#include "crystal/ScatteringFactors.h"
#include "crystal/Structure.h"
#include "phases/MarkerList.h"
#include "phases/MarkerSet.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

constexpr double kTwoPi = 6.28318530717958;
// Relative size below which |F|^2 counts as an extinction.
constexpr double kForbiddenFraction = 1e-8;

// The amplitude 4 pi f [Angstrom] at Q = 1/d without thermal term; 0 with ErrorOccurred
// when the parametrisation does not cover the atom.
double Amplitude(double Q, int16_t z, int16_t table) {
  if (!ScatteringTableCovers(table, z)) {
    ErrorOccurred = true;
    return 0;
  }
  double f = 0, fAbs = 0;
  if (table == 0)
    ScatterFactorWK(Q, 0, z, ScatAccVoltage, ScatOptionFlag, ScatRelativisticFlag, false, f, fAbs);
  else
    ScatterFactorJSFH(Q, 0, z, ScatAccVoltage, ScatOptionFlag, ScatRelativisticFlag, false, f, fAbs);
  return f;
}

}  // namespace

int16_t ScatteringTableOf(const MarkerRecord& m) {
  return m.ScatteringTable == 0 || m.ScatteringTable == 1 ? m.ScatteringTable : ScatterFactorChoice;
}

bool ScatteringTableCovers(int16_t table, int16_t z) {
  if (table == 0) return z >= 2 && z <= 98;
  if (table == 1) return ShengHuaLoaded && z >= 1 && z <= 92;
  return false;
}

ReflectionContext PrepareReflectionContext(int16_t phase) {
  ReflectionContext c;
  const CrystalStructure& s = MarkerStructures(phase);
  const MarkerRecord& m = Markers(phase);
  ExtractIndexingStructure(s, c.cell);
  c.table = ScatteringTableOf(m);
  // Each entry's own thermal term: its element's term in the marker (the one a fit varies,
  // taken from the element's first entry), moved by the entry's own <u^2> against that first
  // entry's. Entries of one element with different <u^2> thus keep their own factors, and a
  // refined element term moves them all alike. A species is an atomic number with one thermal
  // term: its amplitude is computed once per reflection.
  const long entries = std::max<long>(s.NPositions, 0);
  c.speciesOfSite.resize(static_cast<size_t>(entries));
  std::vector<std::pair<int16_t, long>> firstOf;  // each atomic number's first entry
  for (long j = 1; j <= entries; ++j) {
    const int16_t z = s.AtomZ(j);
    auto f = std::find_if(firstOf.begin(), firstOf.end(), [z](const auto& p) { return p.first == z; });
    if (f == firstOf.end()) f = firstOf.insert(firstOf.end(), {z, j});
    double term = 0;
    bool known = false;
    for (long k = 1; k <= m.NEle_Marker && !known; ++k)
      if (m.Ele_Z_Marker(k) == z) {
        term = std::min(m.Ele_minusBinDW_Marker(k) - kEightPiSquared * (s.u2Atom(j) - s.u2Atom(f->second)), 0.0);
        known = true;
      }
    size_t e = 0;
    while (e < c.speciesZ.size() &&
           !(c.speciesZ[e] == z && c.thermalKnown[e] == known && c.thermalOfSpecies[e] == term))
      ++e;
    if (e == c.speciesZ.size()) {
      c.speciesZ.push_back(z);
      c.thermalOfSpecies.push_back(term);
      c.thermalKnown.push_back(known);
    }
    c.speciesOfSite[static_cast<size_t>(j - 1)] = e;
  }
  return c;
}

void PreparePhaseFactors(ReflectionContext& c, int16_t phase, int hmax, int kmax, int lmax) {
  const CrystalStructure& s = MarkerStructures(phase);
  const long atoms = std::max<long>(s.NPositions, 0);
  auto table = [&](const VbArray<double>& coordinate, int nmax, std::vector<double>& cs, std::vector<double>& sn) {
    const size_t width = static_cast<size_t>(2 * nmax + 1);
    cs.assign(width * static_cast<size_t>(atoms), 0);
    sn.assign(cs.size(), 0);
    for (long j = 1; j <= atoms; ++j)
      for (int n = -nmax; n <= nmax; ++n) {
        const double angle = kTwoPi * (n * coordinate(j));
        const size_t at = static_cast<size_t>(j - 1) * width + static_cast<size_t>(n + nmax);
        cs[at] = std::cos(angle);
        sn[at] = std::sin(angle);
      }
  };
  table(s.xPos, hmax, c.cx, c.sx);
  table(s.yPos, kmax, c.cy, c.sy);
  table(s.zPos, lmax, c.cz, c.sz);
  c.hmax = hmax;
  c.kmax = kmax;
  c.lmax = lmax;
}

void CoreOfCalculateMarkerForPhase(int16_t phase, int16_t& lineCounter, int16_t h, int16_t k, int16_t l,
                                   bool& stopFlag, const ReflectionContext* context) {
  try {
    ScatApplyDWFlag = false;
    ReflectionContext local;
    if (!context) {
      local = PrepareReflectionContext(phase);
      context = &local;
    }
    const ReflectionContext& c = *context;
    MarkerRecord& m = Markers(phase);
    const CrystalStructure& s = MarkerStructures(phase);

    if (m.TexturedFlag) {
      bool inZone = false;
      for (long i = 1; i <= m.NTextureAxes && !inZone; ++i) {
        const IndexTriple& t = m.TextureAxesuvw(i);
        inZone = ZoneIsInPlane(c.cell, t.a, t.b, t.c, h, k, l);
      }
      if (!inZone) return;
    }

    if (lineCounter >= kMaxMarkerLines) {
      lineCounter = kMaxMarkerLines + 1;
      MsgBox("Unexpectedly too many lines in fitting interval (in CoreOfCalculateMarkerForPhase). Lines above "
             "500 are disregarded");
      stopFlag = true;
      return;
    }
    ++lineCounter;
    const int16_t n = lineCounter;
    m.DIndexMax = n;
    ResizePhaseArrays(m, n);

    const bool savedError = ErrorOccurred;
    const double d = dFromSingleInvMetricG(c.cell, h, k, l);
    ErrorOccurred = savedError;
    m.d(n) = d;
    m.Q1pernm(n) = 62.8318530717958 / d;
    const PictureInfo& p = CurrentPictureInfo;
    m.Position(n) =
        LinePlaceFromQ1pernm(m.Q1pernm(n), p.ExperimentalInfo.Llambda, p.ScannerResolution, p.ExperimentalInfo.LambdaA);
    m.Label(n) = "(" + std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l) + "):" + m.Name;

    const double Q = 1 / d, sHalf = Q / 2;
    if (StructFactReal.UBound() < n) {
      if (!StructFactReal.IsAllocated()) {
        StructFactReal.ReDim(1, n);
        StructFactImag.ReDim(1, n);
        StructFactSquare.ReDim(1, n);
      } else {
        StructFactReal.ReDimPreserve(n);
        StructFactImag.ReDimPreserve(n);
        StructFactSquare.ReDimPreserve(n);
      }
    }
    std::vector<double> f(c.speciesZ.size()), fThermal(c.speciesZ.size());
    for (size_t e = 0; e < c.speciesZ.size(); ++e) {
      f[e] = Amplitude(Q, c.speciesZ[e], c.table);
      fThermal[e] = ApplyDWFlag && c.thermalKnown[e] ? f[e] * std::exp(sHalf * sHalf * c.thermalOfSpecies[e]) : f[e];
    }
    double re = 0, im = 0, C = 0, S = 0, bound = 0;
    const double* x = s.xPos.Data() - s.xPos.LBound();
    const double* y = s.yPos.Data() - s.yPos.LBound();
    const double* z = s.zPos.Data() - s.zPos.LBound();
    const double* occ = s.Occupancy.Data() - s.Occupancy.LBound();
    const bool tabulated = std::abs(h) <= c.hmax && std::abs(k) <= c.kmax && std::abs(l) <= c.lmax;
    const size_t wx = static_cast<size_t>(2 * c.hmax + 1), wy = static_cast<size_t>(2 * c.kmax + 1),
                 wz = static_cast<size_t>(2 * c.lmax + 1);
    for (long j = 1; j <= s.NPositions; ++j) {
      const size_t e = c.speciesOfSite[static_cast<size_t>(j - 1)];
      const double g = f[e] * occ[j], ft = fThermal[e] * occ[j];
      double cs, sn;
      if (tabulated) {
        // exp(2 pi i (hx + ky + lz)) as the product of the three tabulated factors.
        const size_t a = static_cast<size_t>(j - 1);
        const size_t ix = a * wx + static_cast<size_t>(h + c.hmax), iy = a * wy + static_cast<size_t>(k + c.kmax),
                     iz = a * wz + static_cast<size_t>(l + c.lmax);
        const double c1 = c.cx[ix] * c.cy[iy] - c.sx[ix] * c.sy[iy];
        const double s1 = c.sx[ix] * c.cy[iy] + c.cx[ix] * c.sy[iy];
        cs = c1 * c.cz[iz] - s1 * c.sz[iz];
        sn = s1 * c.cz[iz] + c1 * c.sz[iz];
      } else {
        const double angle = kTwoPi * (h * x[j] + k * y[j] + l * z[j]);
        cs = std::cos(angle);
        sn = std::sin(angle);
      }
      re += ft * cs;
      im += ft * sn;
      C += g * cs;
      S += g * sn;
      bound += std::fabs(g);
    }
    StructFactReal(n) = re;
    StructFactImag(n) = im;
    StructFactSquare(n) = im * im + re * re;
    m.Intensity(n) = StructFactSquare(n);
    if (m.dMultiplier == "d*d") m.Intensity(n) = d * m.Intensity(n) * d;
    else if (m.dMultiplier == "d") m.Intensity(n) = d * m.Intensity(n);

    const bool allowed = bound > 0 && C * C + S * S >= kForbiddenFraction * bound * bound;
    if (allowed) {
      if (DynamicNeededFlag) {
        const double sigma = SzigmaElectron(p.ExperimentalInfo.LambdaA);
        double A = m.GrainSize * (2 * sigma) * std::sqrt(StructFactSquare(n)) / 47.87767;
        if (A > 100) A = 100;
        double J = 0;
        qtrapBessj0(0, A, J);
        double dynCorr = 1;
        if (A > 0) dynCorr = J / A;
        else MsgBox("Illegal value for DynCorr=" + NumText(J) + "\r\nRestored to 1");
        m.Intensity(n) = dynCorr * m.Intensity(n);
        m.DynamicCorrected = true;
      } else {
        m.DynamicCorrected = false;
      }
    } else if (!IncludeForbiddenLinesFlag) {
      if (lineCounter > 0) --lineCounter;
      m.DIndexMax = lineCounter;
      // Shrinking to one line must keep that line, so it does not start the list afresh.
      if (lineCounter >= 1) ShrinkPhaseArrays(m, lineCounter);
      else ResizePhaseArrays(m, 1);
      if (lineCounter == 0) return;
    } else {
      m.Label(n) = "F " + m.Label(n);
    }

    const int16_t last = m.DIndexMax;
    if (m.Intensity(last) > m.UnitCellMaxAbsIntensity) {
      m.UnitCellMaxAbsIntensity = m.Intensity(last);
      m.MaxAbsIntensityLine = last;
    }
  } catch (const std::exception& e) {
    ShowError("CoreOfCalculateMarkerForPhase", " : #", e);
  }
}

void NormalizeMarkerIntensitiesTo100(int16_t phase) {
  try {
    MarkerRecord& m = Markers(phase);
    m.MaxLineIntensity = 0;
    if (!(m.UnitCellMaxAbsIntensity > 0)) {
      for (long n = m.DIndexMin; n <= m.DIndexMax; ++n) m.Intensity(n) = 0;
      return;
    }
    for (long n = m.DIndexMin; n <= m.DIndexMax; ++n) {
      m.Intensity(n) = m.Intensity(n) * 100 / m.UnitCellMaxAbsIntensity;
      if (m.Intensity(n) > m.MaxLineIntensity) m.MaxLineIntensity = m.Intensity(n);
    }
  } catch (const std::exception& e) {
    ShowError("NormalizeMarkerIntensitiesTo100", " : #", e);
    ErrorOccurred = true;
  }
}

}  // namespace qv
