#include "radial/CentreRefinement.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>
#include <optional>
#include <string>

#include "chart/CurveCatalogue.h"
#include "common/CheckedMath.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/LongOperation.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "pattern/PatternView.h"
#include "pattern/PictureMeasure.h"
#include "platform/Platform.h"
#include "radial/DistributionRoad.h"
#include "radial/RadialHooks.h"
#include "radial/RadialIntegration.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr float kHalfPi = static_cast<float>(1.5707963267949);

// One sample at abscissa x along the long axis: its four points.
void AddSample(RingSamples& ring, double x, double A2, double B2, double e2, float alpha) {
  const double y2 = B2 - x * x * B2 / A2;
  const double y = y2 < 0 ? 0.0 : std::sqrt(y2);
  const double rho2 = A2 * (1 - e2) + e2 * x * x;
  if (rho2 < 0) {
    MsgBox("Illegal radius for a circle in CoreOfIntegrateOverEllipse. Point skipped");
    return;
  }
  const float rho = static_cast<float>(std::sqrt(rho2));
  float phi;
  if (std::fabs(x) < 1e-8) phi = Sgn(x) == Sgn(y) ? kHalfPi : -kHalfPi;
  else phi = static_cast<float>(std::atan(y / x));
  const float plus = alpha + phi, minus = alpha - phi;
  const double t[4] = {plus, plus + kPi, minus, minus + kPi};
  std::array<double, 8> p{};
  for (int k = 0; k < 4; ++k) {
    p[2 * k] = rho * std::cos(t[k]);
    p[2 * k + 1] = rho * std::sin(t[k]);
  }
  ring.Points.push_back(p);
}

// The ring samples of one search, computed once per radius.
// With a stride k, every k-th sample of a ring alone.
class RingCache {
 public:
  explicit RingCache(size_t stride = 1) : stride_(std::max<size_t>(1, stride)) {}
  const RingSamples& Ring(double r) {
    auto it = rings_.find(r);
    if (it == rings_.end()) {
      RingSamples ring = SampleRingEllipse(r, CurrentPictureInfo.NumEcc, CurrentPictureInfo.EllipseAlpha);
      if (stride_ > 1) {
        size_t kept = 0;
        for (size_t i = 0; i < ring.Points.size(); i += stride_) ring.Points[kept++] = ring.Points[i];
        ring.Points.resize(kept);
      }
      it = rings_.emplace(r, std::move(ring)).first;
    }
    return it->second;
  }

 private:
  size_t stride_;
  std::map<double, RingSamples> rings_;
};

double RingMean(RingCache& cache, double r, double X, double Y) {
  double sum = 0;
  int32_t count = 0;
  SumRingSamples(cache.Ring(r), X, Y, sum, count);
  return count > 0 ? sum / count : 0.0;
}

bool IllegalRings() { return !(PeakR > 4) || !(ValleyR > 1); }
bool PeakBeyondRange() { return PeakR > UpperChannel - 15; }

// A peak ring within 4 channels of the centre, or a valley ring within 1 (picked so, or a peak
// ring that followed the brightest ring into the central beam) can not be scored.
void ShowIllegalRings() {
  MsgBox("The centre can not be refined on the peak at channel " + NumText(PeakR) + " against the valley at channel " +
         NumText(ValleyR) + ": a peak within 4 channels of the centre, or a valley within 1 channel, can not be "
         "measured. The centre was left as it was. Pick a peak and a valley farther out on the chart (Refine Center) "
         "and try again.");
}

void ShowEmptyValley() {
  MsgBox("The centre can not be refined against the valley at channel " + NumText(ValleyR) +
         ": its rings hold no counts on the picture, so the peak can not be measured against them. The centre was "
         "left as it was. Pick a valley with counts on the chart (Refine Center) and try again.");
}

void ShowPeakBeyondRange() {
  MsgBox("The centre can not be refined on the ring at channel " + NumText(PeakR) +
         ": it lies within 15 channels of the end of the distribution (channel " + NumText(UpperChannel) +
         "). The centre was left as it was.");
}

// The score of one trial centre with the rings of the search's cache.
bool Evaluate(RingCache& cache, double X, double Y) {
  if (IllegalRings()) {
    ShowIllegalRings();
    ErrorOccurred = true;
    return false;
  }
  if (PeakBeyondRange()) return false;
  try {
    double peak = 0, bestRing = PeakR;
    for (double r = PeakR - 4; r <= PeakR + 4; r += 1) {
      const double mean = RingMean(cache, r, X, Y);
      if (mean > peak) {
        peak = mean;
        bestRing = r;
      }
    }
    if (RedrawBeforePeakSearch[0]) PeakR = bestRing;
    double valley = 0;
    for (double r = ValleyR - 1; r <= ValleyR + 1; r += 1) valley += RingMean(cache, r, X, Y);
    valley /= 3;
    if (MinMaxFoundFlag && valley == 0) {
      ShowEmptyValley();
      ErrorOccurred = true;
      return false;
    }
    MaxInRange = MinMaxFoundFlag ? Div(peak, valley) : peak;
    return true;
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    ShowError("EvaluateRing", ". #", e);
    return false;
  }
}

// The means of the rings of a band about the trial centres of a walk, and the number of
// their samples that lie on the picture, each ring summed once however many scales judge it.
struct RingProfile {
  size_t First = 0;  // the ring of Mean[0]
  std::vector<double> Mean;
  std::vector<int32_t> Count;
  double MeanOf(double r) const { return Mean[static_cast<size_t>(r) - First]; }
  int32_t CountOf(double r) const { return Count[static_cast<size_t>(r) - First]; }
};
class RingProfiles {
 public:
  // The profiles from the ring `first` out, each ring read at every `stride`-th sample.
  RingProfiles(double first, size_t stride)
      : first_(static_cast<size_t>(std::max(0.0, first))), cache_(stride) {}
  // The rings from the first out to rmax about (X, Y).
  const RingProfile& At(double X, double Y, double rmax) {
    RingProfile& p = profiles_[{X, Y}];
    p.First = first_;
    const size_t last = static_cast<size_t>(rmax);
    for (size_t r = p.First + p.Mean.size(); r <= last; ++r) {
      double sum = 0;
      int32_t count = 0;
      SumRingSamples(cache_.Ring(static_cast<double>(r)), X, Y, sum, count);
      p.Mean.push_back(count > 0 ? sum / count : 0.0);
      p.Count.push_back(count);
    }
    return p;
  }

 private:
  size_t first_;
  RingCache cache_;
  std::map<std::pair<double, double>, RingProfile> profiles_;
};

// The sharpness of the rings about (X, Y): over the rings rlo..rhi, the ring means above
// the mean of their two neighbours `w` channels away (the prominence), summed with the
// length of each ring. A pattern integrated about its true centre has its rings sharpest;
// off the centre every ring is smeared over twice the offset, so the sum falls on every side
// of the centre, also from starts many peak widths away where the peak and valley rings of
// the distribution are not the pattern's. Weighing by the length of the ring on the picture
// (its samples there) keeps a circle that runs along an arc of a ring for a short way from
// counting: a small one, or a large one about a centre far off whose most part lies beyond
// the picture's edges. With `peakOnly` the largest of the weighed prominences alone, not
// their sum (see SharpnessWalk). `ring` receives the most prominent ring.
double RingSharpness(RingProfiles& profiles, double X, double Y, double rlo, double rhi, double w, double& ring,
                     bool peakOnly = false) {
  const RingProfile& profile = profiles.At(X, Y, rhi + w);
  double sum = 0, best = -1e300, bestWeighed = 0;
  ring = rlo;
  for (double r = rlo; r <= rhi; r += 1) {
    const double p = profile.MeanOf(r) - 0.5 * (profile.MeanOf(r - w) + profile.MeanOf(r + w));
    if (p > 0) {
      sum += p * profile.CountOf(r);
      bestWeighed = std::max(bestWeighed, p * profile.CountOf(r));
    }
    if (p > best) {
      best = p;
      ring = r;
    }
  }
  return peakOnly ? bestWeighed : sum;
}
struct SharpnessScale {
  double w = 3, rlo = 9, rhi = 0;
  bool peakOnly = false;  // the most prominent ring alone
};

// The rings a walk judges lie about the peak ring of the distribution. Where that ring lies
// near enough to the centre, they are every ring from the centre out to 400 channels or a
// little beyond it: a small picture, or a short camera length, has all its rings there. Where
// it lies farther out, they are the rings within a band about it, wide enough to hold the
// ring from a start some tens of pixels off: the rings a fixed distance from the centre hold
// none of the rings of a large picture at a long camera length (six rings from 480 to 2400
// pixels on a picture of 6144 or 8192), and a walk on them followed the noise and the central
// background and took a ring of noise near the centre for the peak ring.
//
// A walk reads the rings of a band whose innermost ring has the radius r at every k-th
// sample, k = r / kWalkRingRadius + 1, so that a trial centre costs about as much on a large
// picture as on a small one; each ring mean still sums thousands of pixels, enough to find
// the sharpest rings, and the grid search after the walk reads the whole rings.
constexpr double kWalkRingRadius = 400;
struct SharpnessBand {
  double lo = 0, hi = 400;
};
SharpnessBand BandAbout(double peakRing) {
  const double half = std::max(60.0, 2 * PeakWidth);
  SharpnessBand band;
  band.hi = std::max(400.0, peakRing + half);
  if (peakRing - half > 400) band.lo = peakRing - half;
  return band;
}

// The rings of the band judged with neighbours `w` channels away: from 3 w out, and not
// within 15 channels of the end of the distribution; none when that leaves no rings.
bool ScaleOf(double w, const SharpnessBand& band, SharpnessScale& scale) {
  scale.w = w;
  scale.rlo = std::ceil(std::max({2.0, 3 * w, band.lo}));
  scale.rhi = std::floor(std::min({static_cast<double>(UpperChannel) - 15 - w, static_cast<double>(Rdim) - w, band.hi}));
  return scale.rhi > scale.rlo + 2;
}

// Walks the centre from (X, Y) uphill on the ring sharpness at one scale with 3 x 3 grids of
// steps 8, 4, 2 and 1 pixels.
void WalkAtScale(RingProfiles& cache, const SharpnessScale& sc, double& X, double& Y) {
  double ring = 0;
  double best = RingSharpness(cache, X, Y, sc.rlo, sc.rhi, sc.w, ring, sc.peakOnly);
  for (double step : {8.0, 4.0, 2.0, 1.0}) {
    for (int move = 0; move < 40; ++move) {
      double bx = X, by = Y, b = best;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          if (dx == 0 && dy == 0) continue;
          const double p = RingSharpness(cache, X + dx * step, Y + dy * step, sc.rlo, sc.rhi, sc.w, ring, sc.peakOnly);
          if (p > b) b = p, bx = X + dx * step, by = Y + dy * step;
        }
      if (b <= best) break;
      best = b, X = bx, Y = by;
    }
  }
}

// Walks the centre from (X, Y) to the sharpest rings of the band about the peak ring
// `ring`; returns false when there were no rings to judge by. One scale alone is not enough:
// off the centre the rings of the pattern are smeared, and at the neighbour distance of a
// single scale the sharpness has local maxima between the rings (a walk from 30 pixels off
// could stop 17 pixels from the centre), while a scale as wide as the smeared peak of the
// distribution is too blunt to move at all. A sharp ring (a few pixels wide) integrated about
// a centre d pixels off splits into two horns at d channels on either side of its radius, and
// for d beyond a few neighbour distances the summed sharpness counts both: it rises again
// and has a rim of local maxima some 20 pixels out. The most prominent ring alone has none:
// the horns grow ever higher as the centre comes nearer. The centre is walked from the start
// at a few scales and on the most prominent ring, each end walked on at the finest scale, and
// the end whose rings are sharpest at the finest scale is taken. `ring` receives its most
// prominent ring.
bool SharpnessWalk(double& X, double& Y, double& ring) {
  const SharpnessBand band = BandAbout(ring);
  SharpnessScale fine;
  if (!ScaleOf(3, band, fine)) return false;
  std::vector<SharpnessScale> scales;
  double first = fine.rlo - fine.w;
  for (double w : {3.0, 5.0, 8.0, std::max(3.0, std::round(PeakWidth))}) {
    SharpnessScale sc;
    if (!ScaleOf(w, band, sc)) continue;
    scales.push_back(sc);
    first = std::min(first, sc.rlo - sc.w);
  }
  SharpnessScale peak = fine;
  peak.peakOnly = true;
  scales.push_back(peak);
  RingProfiles cache(first, static_cast<size_t>(band.lo / kWalkRingRadius) + 1);
  const double startX = X, startY = Y;
  double best = RingSharpness(cache, X, Y, fine.rlo, fine.rhi, fine.w, ring);
  for (const SharpnessScale& sc : scales) {
    double x = startX, y = startY;
    WalkAtScale(cache, sc, x, y);
    if (sc.w != fine.w || sc.peakOnly) WalkAtScale(cache, fine, x, y);
    double r = 0;
    const double p = RingSharpness(cache, x, y, fine.rlo, fine.rhi, fine.w, r);
    if (p > best) best = p, X = x, Y = y, ring = r;
  }
  return true;
}

enum class Trial { Scored, Failed, Cancelled };

// Best score of the search and the tied positions of the present cycle or pass (kept as
// their sums: the result is their mean).
struct SearchState {
  double best = 0, bestX = 0, bestY = 0;
  long tied = 0;
  double tiedX = 0, tiedY = 0;

  void NewPass() {
    tied = 0;
    tiedX = tiedY = 0;
  }
  void Compare(double score, double X, double Y) {
    if (score > best) {
      NewPass();
      best = score;
      bestX = X;
      bestY = Y;
    }
    if (score == best) {
      ++tied;
      tiedX += X;
      tiedY += Y;
    }
  }
  void Result(double& X, double& Y) const {
    if (tied > 0) {
      X = tiedX / tied;
      Y = tiedY / tied;
    } else {
      X = bestX;
      Y = bestY;
    }
  }
};

}  // namespace

RingSamples SampleRingEllipse(double R, double numEcc, double ellipseAlpha) {
  RingSamples ring;
  const float alpha = static_cast<float>(ellipseAlpha);
  const double e2 = numEcc * numEcc;
  const double q = Sqr(Sqr(1 - e2));
  const double A = Div(R, q);
  if (!(A > 0)) return ring;
  const double B = R * R / A;
  const double A2 = A * A, B2 = B * B;
  ring.Points.reserve(static_cast<size_t>(1.5 * A) + 4);
  double x = 0;
  for (; x <= 0.95 * A; x += 1) AddSample(ring, x, A2, B2, e2, alpha);
  for (x = 0.95 * A; x <= A; x += 0.1) AddSample(ring, x, A2, B2, e2, alpha);
  return ring;
}

void SumRingSamples(const RingSamples& ring, double XC, double YC, double& sum, int32_t& count) {
  const long rows = static_cast<long>(PatternPixels.Rows());
  const long cols = static_cast<long>(PatternPixels.Cols());
  const float* pixels = PatternPixels.Data();
  long lastI = 0, lastJ = 0;
  for (const auto& p : ring.Points) {
    // The pixels under the sample points.
    const long i1 = PixelOf(XC + p[0]);
    const long j1 = PixelOf(YC + p[1]);
    if (i1 == lastI && j1 == lastJ) continue;
    for (int k = 0; k < 4; ++k) {
      const long i = k == 0 ? i1 : PixelOf(XC + p[2 * k]);
      const long j = k == 0 ? j1 : PixelOf(YC + p[2 * k + 1]);
      if (i >= 1 && i <= cols && j >= 1 && j <= rows) {
        sum += pixels[static_cast<size_t>(i - 1) * static_cast<size_t>(rows) + static_cast<size_t>(j - 1)];
        ++count;
      }
    }
    lastI = i1;
    lastJ = j1;
  }
}

void IntegrateOverEllipse(double R, double XC, double YC, double& sum, int32_t& count) {
  try {
    SumRingSamples(SampleRingEllipse(R, CurrentPictureInfo.NumEcc, CurrentPictureInfo.EllipseAlpha), XC, YC, sum,
                   count);
  } catch (const std::exception& e) {
    MsgBox("Error in IntegrateOverEllipse. Err# = " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) +
           "\r\n" + InformDeveloperText);
  }
}

bool EvaluateRing(double X, double Y) {
  RingCache cache;
  return Evaluate(cache, X, Y);
}

void RefineNew() {
  PassScope pass;
  // A search that cannot score a trial centre ends here, with one message and nothing moved.
  auto failed = [] {
    ErrorOccurred = true;
    IntegrationInProgress = false;
  };
  try {
    ErrorOccurred = false;
    if (IllegalRings()) {
      ShowIllegalRings();
      return failed();
    }
    if (PeakBeyondRange()) {
      ShowPeakBeyondRange();
      return failed();
    }

    double X = 0, Y = 0;
    bool cancelled = false;
    bool refinementRejected = false;
    double startCentreX = 0, startCentreY = 0;
    {
      std::optional<LongOperation> op(std::in_place, "Refining position of centre", 48);
      MaxInRange = 0;
      // A step of at least half a pixel, so that the grid can move for the narrowest peaks.
      double s = Int((PeakWidth - 1) * 10 / 2) / 10;
      if (s < 0.5) s = 0.5;
      UserAbort = false;
      ShowGraphAfterIntegration = false;
      // The search starts on the centre in hand, exactly: a refinement that finds nothing
      // better leaves it where it was.
      X = CurrentPictureInfo.IntegrationCentreX;
      Y = CurrentPictureInfo.IntegrationCentreY;
      const double startX = X, startY = Y;
      // A start many peak widths off the centre smears the rings of the distribution: the
      // centre is first walked to the sharpest rings, and the peak and valley rings are
      // measured again about it before the grid search.
      {
        double wx = X, wy = Y, ring = PeakR;
        const bool walked = SharpnessWalk(wx, wy, ring);
        if (walked && std::hypot(wx - X, wy - Y) > 2) {
          // The sharpest ring is the peak ring; the valley ring the faintest of the 15
          // rings inside it.
          RingCache rings;
          double valley = ring - 1, least = 1e300;
          for (double r = std::max(2.0, ring - 15); r <= ring - 1; r += 1)
            if (const double m = RingMean(rings, r, wx, wy); m < least) least = m, valley = r;
          if (ring > 4 && valley > 1) {
            PeakR = ring;
            ValleyR = valley;
            if (!(least > 0)) MinMaxFoundFlag = false;  // no valley to divide by
            X = wx;
            Y = wy;
            // The walk ends within a pixel of the sharpest rings: the grid only polishes.
            // A step from the peak width of the smeared distribution would carry it away.
            s = std::min(s, 2.0);
          }
        }
      }
      SearchState search;
      search.best = MaxInRange;
      search.bestX = X;
      search.bestY = Y;
      RingCache cache;
      long row = 0;
      long progressMaximum = 48;

      auto trial = [&](double tx, double ty) {
        if (!Evaluate(cache, tx, ty)) return Trial::Failed;
        if (UserAbort) return Trial::Cancelled;
        search.Compare(MaxInRange, tx, ty);
        return Trial::Scored;
      };
      auto rowDone = [&] {
        ++row;
        if (row > progressMaximum) op->SetMaximum(progressMaximum = row);
        return op->Step(row);
      };
      // One grid around (Xc, Yc): offsets from `from` while <= `to`, by `step`.
      auto grid = [&](double Xc, double Yc, double from, double to, double step) {
        search.NewPass();
        for (double dx = from; dx <= to; dx += step) {
          for (double dy = from; dy <= to; dy += step) {
            const Trial t = trial(Xc + dx, Yc + dy);
            if (t != Trial::Scored) return t;
          }
          if (rowDone()) return Trial::Cancelled;
        }
        return Trial::Scored;
      };
      auto run = [&]() {
        // Coarse cycles: a 3 x 3 grid that follows the best score.
        for (int cycle = 1; cycle <= 15; ++cycle) {
          const double Xc = X, Yc = Y;
          const Trial t = grid(Xc, Yc, -s, s, s);
          if (t != Trial::Scored) return t;
          search.Result(X, Y);
          if (X == Xc && Y == Yc) break;
        }
        // Fine passes.
        double fs = 0.5;
        if (s > 5) fs = Int(s * 10 / 5) / 10;
        row = 0;
        Trial t = grid(X, Y, -s / 2, s / 2, fs);
        if (t != Trial::Scored) return t;
        search.Result(X, Y);
        if (s > 5) {
          s = fs;
          t = grid(X, Y, -s / 2, s / 2, 0.5);
          if (t != Trial::Scored) return t;
          search.Result(X, Y);
        }
        return Trial::Scored;
      };

      Trial outcome = run();
      // The refined centre is taken only when its rings score better than the start's, both
      // scored on the same rings: a search that has not improved on its start keeps it, and
      // one that ended worse says so.
      if (outcome == Trial::Scored && (X != startX || Y != startY)) {
        const bool follow = RedrawBeforePeakSearch[0];
        RedrawBeforePeakSearch[0] = false;
        const double before = MaxInRange;
        double atStart = 0, atEnd = 0;
        if (Evaluate(cache, startX, startY)) atStart = MaxInRange;
        if (Evaluate(cache, X, Y)) atEnd = MaxInRange;
        RedrawBeforePeakSearch[0] = follow;
        MaxInRange = before;
        if (ErrorOccurred) {
          outcome = Trial::Failed;
        } else if (!(atEnd > atStart)) {
          X = startX, Y = startY;
          refinementRejected = atEnd < atStart;
          startCentreX = startX;
          startCentreY = startY;
        }
      }
      if (outcome == Trial::Failed) {
        // The message is out (the rings that can not be scored, or the range of the moved peak
        // ring).
        if (!ErrorOccurred) ShowPeakBeyondRange();
        op.reset();
        return failed();
      }
      cancelled = outcome == Trial::Cancelled;
    }  // progress bar and "Cancel" panel away, "Status" back

    if (!cancelled && refinementRejected) {
      // The search ended on a centre whose rings are less sharp than the start's: it has not
      // found the pattern's centre. The user is told, and the start is integrated.
      MsgBox("The refinement of the centre failed: the search ended on a centre whose rings are less sharp than "
             "at the start (" + FormatNumber(startCentreX, "0.0") + " , " + FormatNumber(startCentreY, "0.0") +
             "). The centre was left where it was. Move the view centre nearer to the pattern's centre, or use the "
             "peak and valley pick (Refine Center), and try again.");
    }
    if (!cancelled) {
      CallRadialHook(RadialHooks.HideChartHints);
      PreprocessingOnly = false;
      // The view on the centre found, with the reference circle on it; ShowBest shows it and
      // integrates about it.
      CurrentPictureInfo.IntegrationCentreX = X;
      CurrentPictureInfo.IntegrationCentreY = Y;
      IntegrationCentreFixed(false);
      // The new distribution invalidates the peaks, the net intensity and the fitted
      // background, and its first graph shows none of them (a cancel leaves them to the
      // road's put-back, IntegrationKept).
      PeaksIdentified = false;
      NetExistFlag = false;
      ShowNet = false;
      ShowBKG = false;
      RefreshShowCheckBoxes();
      // The integration empties the peak list of the old distribution.
      ShowBest();
      cancelled = UserAbort;
    }
    if (cancelled) {
      // UserAbort stays set: the caller's road (CalcDistr) sees the cancel and clears it.
      Plat().ShowCancelPanel(false);
      Plat().SetStatusText(StatusPanel::Status, "Operation terminated by User");
      RestorePattern();
      if (ChartActive) CallRadialHook(RadialHooks.BringChartToFront);
      else CallRadialHook(RadialHooks.BringSAEDToFront);
      ControlEventsEnabled = true;
      IntegrationInProgress = false;
    }
  } catch (const std::exception& e) {
    MsgBox("Error in RefineNew; No.=" + std::to_string(ErrNumber(e)) + ErrDescription(e) + InformDeveloperText);
    failed();
  }
}

void ShowBest() {
  try {
    ControlEventsEnabled = false;
    CallRadialHook(RadialHooks.ShowViewAtCentre);
    ControlEventsEnabled = true;
    ShowGraphAfterIntegration = true;
    CallRadialHook(RadialHooks.ShowChart);
    RadialIntegr();
  } catch (const std::exception& e) {
    ControlEventsEnabled = true;
    ShowError("showBest", ": ", e, false);
  }
}

}  // namespace qv
