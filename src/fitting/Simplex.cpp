#include "fitting/Simplex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "fitting/FitState.h"
#include "fitting/Objective.h"
#include "platform/Platform.h"

namespace qv {

namespace {

// The absolute floor of the spread test, relative to the largest value of the start simplex.
constexpr double kSpreadFloor = 1e-12;

struct LimitStop {};  // the eleventh hit on one limit of one parameter

class Run {
 public:
  explicit Run(bool limited) : limited_(limited) {}

  void Go() {
    AmoebaMessagesOffFlag = false;
    LastSimplexEnd = SimplexEnd::Converged;
    LimitHitParameter = 0;
    n_ = NInp;
    m_ = n_ + 1;
    if (n_ > kMaxSimplexParameters) {
      MsgBox("The fit varies " + std::to_string(n_) + " parameters; the simplex takes at most " +
             std::to_string(kMaxSimplexParameters) + ".");
      ErrorOccurred = true;
      LastSimplexEnd = SimplexEnd::Failed;
      return;
    }
    lowHits_.assign(static_cast<size_t>(n_) + 1, 0);
    highHits_.assign(static_cast<size_t>(n_) + 1, 0);
    Plat().SetStatusText(StatusPanel::Status, "Fitting... Please wait ...");
    Plat().SetProgress(true, 0, MaxIterations);
    Plat().ShowCancelPanel(true);
    UserAbort = false;
    SimplexIterations = 0;
    outside_.assign(static_cast<size_t>(m_) + 1, false);
    // The builder's marks hold for the simplex it just built, for one run.
    if (SimplexVertexOutside.size() == static_cast<size_t>(m_) + 1) outside_ = SimplexVertexOutside;
    SimplexVertexOutside.clear();
    trial_.ReDim(1, n_);
    second_.ReDim(1, n_);
    centre_.ReDim(1, n_);
    startScale_ = 0;
    for (long v = 1; v <= m_; ++v) {
      const double y = SimplexValues(v);
      if (std::isfinite(y) && y < kFailedEvaluation) startScale_ = std::max(startScale_, std::fabs(y));
    }
    try {
      Iterate();
    } catch (const LimitStop&) {
      LastSimplexEnd = SimplexEnd::LimitHits;
    } catch (const std::exception& e) {
      // A failure of the run itself ends it; the driver reports it as an error.
      if (!AmoebaMessagesOffFlag &&
          MsgBox("Error " + std::to_string(ErrNumber(e)) + " " + ErrDescription(e) +
                     " in Amoeba. Do you want to get this message again?",
                 MsgButtons::YesNo) == MsgResult::No)
        AmoebaMessagesOffFlag = true;
      ErrorOccurred = true;
      LastSimplexEnd = SimplexEnd::Failed;
    }
  }

 private:
  // The objective at p; a point outside the decoder's domain scores above every vertex
  // inside (lastOutside_ tells which).
  double Eval(VbArray<double>& p) {
    DecodedDomainExcess = 0;
    const double y = SimplexObjective ? SimplexObjective(p) : FUNK(p);
    lastOutside_ = DecodedDomainExcess > 0 && y < kFailedEvaluation;
    if (!lastOutside_) return y;
    double worstInside = -std::numeric_limits<double>::infinity(), worst = worstInside;
    for (long v = 1; v <= m_; ++v) {
      worst = std::max(worst, SimplexValues(v));
      if (!outside_[static_cast<size_t>(v)]) worstInside = std::max(worstInside, SimplexValues(v));
    }
    return ScoreOutside(std::isfinite(worstInside) ? worstInside : worst, DecodedDomainExcess);
  }

  double Clamp(long j, double x) {
    if (!limited_) return x;
    if (x < InpLowerLimits(j)) {
      if (++lowHits_[static_cast<size_t>(j)] > 10) {
        LimitHitParameter = static_cast<int16_t>(j);
        LimitHitUpper = false;
        throw LimitStop{};
      }
      x = InpLowerLimits(j);
    }
    if (x > InpUpperLimits(j)) {
      if (++highHits_[static_cast<size_t>(j)] > 10) {
        LimitHitParameter = static_cast<int16_t>(j);
        LimitHitUpper = true;
        throw LimitStop{};
      }
      x = InpUpperLimits(j);
    }
    return x;
  }

  void Replace(long hi, VbArray<double>& x, double y, bool outside) {
    for (long j = 1; j <= n_; ++j) Simplex(hi, j) = x(j);
    SimplexValues(hi) = y;
    outside_[static_cast<size_t>(hi)] = outside;
  }

  void Iterate() {
    VbArray<double>& y = SimplexValues;
    for (;;) {
      long lo = 1, hi, nhi;
      if (y(1) > y(2)) {
        hi = 1;
        nhi = 2;
      } else {
        hi = 2;
        nhi = 1;
      }
      for (long v = 1; v <= m_; ++v) {
        if (y(v) < y(lo)) lo = v;
        if (y(v) > y(hi)) {
          nhi = hi;
          hi = v;
        } else if (y(v) > y(nhi) && v != hi) {
          nhi = v;
        }
      }
      SimplexRelativeSpread = 2 * std::fabs(y(hi) - y(lo)) / (std::fabs(y(hi)) + std::fabs(y(lo)));
      // The absolute floor: values that agree to a tiny part of the objective's size at the
      // start are equal, so a fit whose objective reaches about 0 (exact data) ends
      // converged instead of comparing rounding noise with itself.
      if (FTOL > 0 && std::fabs(y(hi) - y(lo)) <= kSpreadFloor * startScale_) {
        if (std::isnan(SimplexRelativeSpread)) SimplexRelativeSpread = 0;
        return;
      }
      if (std::isnan(SimplexRelativeSpread)) {
        // Values that are not numbers: said once.
        if (!AmoebaMessagesOffFlag &&
            MsgBox("Error 6 Overflow in Amoeba. Do you want to get this message again?", MsgButtons::YesNo) ==
                MsgResult::No)
          AmoebaMessagesOffFlag = true;
        return;
      }
      if (SimplexRelativeSpread < FTOL) return;
      if (SimplexIterations >= MaxIterations) {
        LastSimplexEnd = SimplexEnd::IterationLimit;
        return;
      }
      ++SimplexIterations;
      Plat().SetProgress(true, SimplexIterations, MaxIterations);
      DoEvents();
      if (UserAbort) {
        ErrorOccurred = true;
        LastSimplexEnd = SimplexEnd::Cancelled;
        return;
      }
      for (long j = 1; j <= n_; ++j) {
        double s = 0;
        for (long v = 1; v <= m_; ++v)
          if (v != hi) s += Simplex(v, j);
        centre_(j) = s / n_;
      }
      for (long j = 1; j <= n_; ++j) trial_(j) = Clamp(j, 2 * centre_(j) - Simplex(hi, j));
      const double yr = Eval(trial_);
      const bool rOutside = lastOutside_;
      if (yr <= y(lo)) {
        for (long j = 1; j <= n_; ++j) second_(j) = Clamp(j, 2 * trial_(j) - centre_(j));
        const double ye = Eval(second_);
        if (ye < y(lo)) Replace(hi, second_, ye, lastOutside_);
        else Replace(hi, trial_, yr, rOutside);
      } else if (yr >= y(nhi)) {
        if (yr < y(hi)) Replace(hi, trial_, yr, rOutside);
        for (long j = 1; j <= n_; ++j) second_(j) = Clamp(j, 0.5 * Simplex(hi, j) + 0.5 * centre_(j));
        const double yk = Eval(second_);
        if (yk < y(hi)) {
          Replace(hi, second_, yk, lastOutside_);
        } else {
          for (long v = 1; v <= m_; ++v) {
            if (v == lo) continue;
            for (long j = 1; j <= n_; ++j) Simplex(v, j) = Clamp(j, 0.5 * (Simplex(v, j) + Simplex(lo, j)));
            for (long j = 1; j <= n_; ++j) trial_(j) = Simplex(v, j);
            y(v) = Eval(trial_);
            outside_[static_cast<size_t>(v)] = lastOutside_;
          }
        }
      } else {
        Replace(hi, trial_, yr, rOutside);
      }
    }
  }

  bool limited_;
  long n_ = 0, m_ = 0;
  double startScale_ = 0;  // the largest value of the start simplex
  std::vector<bool> outside_;  // per vertex: it lay outside the decoder's domain
  bool lastOutside_ = false;
  std::vector<int> lowHits_, highHits_;
  VbArray<double> trial_, second_, centre_;
};

}  // namespace

double ScoreOutside(double worstInside, double excess) {
  if (!(worstInside < kFailedEvaluation)) return kFailedEvaluation;
  // At least 1 % above the worst vertex inside, more the farther out.
  const double beyond = 0.01 + std::min(excess, 1e6);
  return worstInside + (std::fabs(worstInside) + 1e-300) * beyond;
}

void Amoeba() { Run(false).Go(); }
void AmoebaWithLimits() { Run(true).Go(); }

}  // namespace qv
