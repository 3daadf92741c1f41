#include "radial/CentreRefinement.h"

#include <cmath>
#include <optional>
#include <string>

#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/LongOperation.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "radial/DistributionRoad.h"
#include "radial/RadialHooks.h"
#include "radial/RadialIntegration.h"
#include "radial/SymmetryCentre.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

std::string PointText(double x, double y) { return FormatNumber(x, "0.0") + " , " + FormatNumber(y, "0.0"); }

// Why the start was kept, in the user's words.
void ShowNoSymmetricPattern(double x, double y) {
  MsgBox("The centre was not refined: no pattern was found on the picture that is point-symmetric about one centre, "
         "as the rings of a diffraction pattern are about theirs (the rings may be too faint, or their centre too "
         "near the edge of the picture or beyond it). The centre was left where it was (" + PointText(x, y) +
         "). Set the reference circle on the rings by hand, then use \"Calculate Distribution without Refinement of "
         "Center (DANGEROUS)\".");
}

void ShowNearTheEdge(double x, double y) {
  MsgBox("The centre was not refined: it lies near the edge of the picture (" + PointText(x, y) + "), and no centre "
         "was found there about which the picture is point-symmetric, as the rings of a diffraction pattern are about "
         "theirs (near the edge an arc of rings whose centre lies beyond the picture looks much the same from one "
         "centre to another). The centre was left where it was. Set the reference circle on the rings by hand, then "
         "use \"Calculate Distribution without Refinement of Center (DANGEROUS)\".");
}

void ShowStartMoreSymmetric(double x, double y, double foundX, double foundY) {
  MsgBox("The centre was not refined: the centre the search found (" + PointText(foundX, foundY) +
         ") is less symmetric than the start (" + PointText(x, y) + "), about which the picture is more nearly "
         "point-symmetric. The centre was left where it was. Check it with the reference circle on the rings; to "
         "refine it, move the view nearer to the rings' centre and calculate the distribution again.");
}

void ShowStartBeyondThePicture(double x, double y) {
  MsgBox("The centre was not refined: it lies beyond the picture (" + PointText(x, y) + "), and the refinement "
         "finds the centre as the point on the picture about which the pattern is point-symmetric. The centre was "
         "left where it was. To refine it, set the view on the picture near the rings' centre and calculate the "
         "distribution again; to keep it, use \"Calculate Distribution without Refinement of Center (DANGEROUS)\".");
}

// After a distinct maximum the peak ring follows the brightest ring of the distribution about
// the refined centre, up to 4 channels a step (the lower of equal rings), as far as it rises.
void FollowPeakRing() {
  if (!RedrawBeforePeakSearch[0] || !GrossExistFlag) return;
  for (long moves = 0; moves <= Rdim; ++moves) {
    double best = PeakR, top = -1e300;
    for (double r = PeakR - 4; r <= PeakR + 4; r += 1) {
      const long k = CInt(r);
      if (k >= 1 && k <= Rdim && Gross(k) > top) top = Gross(k), best = r;
    }
    if (best == PeakR) return;
    PeakR = best;
  }
}

// The progress of the search's stages on the bar of 48.
constexpr long kPrepared = 12, kSearchedWhole = 30, kSearchedFromStart = 46;

}  // namespace

void RefineNew() {
  PassScope pass;
  try {
    ErrorOccurred = false;
    const double startX = CurrentPictureInfo.IntegrationCentreX, startY = CurrentPictureInfo.IntegrationCentreY;
    double X = startX, Y = startY;
    bool cancelled = false;
    enum class Kept { No, StartBeyondThePicture, NoPattern, NearTheEdge, StartMoreSymmetric } kept = Kept::No;
    double foundX = 0, foundY = 0;
    {
      std::optional<LongOperation> op(std::in_place, "Refining position of centre", 48);
      UserAbort = false;
      ShowGraphAfterIntegration = false;
      long stage = 0;
      auto cancel = [&] { return op->Step(stage) || UserAbort; };
      SymmetryCentre symmetry(PatternPixels.Data(), static_cast<long>(PatternPixels.Rows()),
                              static_cast<long>(PatternPixels.Cols()), IntegrationThreads);
      // A centre set beyond the picture has no pairs about it to judge it by.
      const bool onPicture = startX >= 0.5 && startX <= PatternPixels.Cols() + 0.5 && startY >= 0.5 &&
                             startY <= PatternPixels.Rows() + 0.5;
      if (!onPicture) kept = Kept::StartBeyondThePicture;
      cancelled = onPicture && (!symmetry.Prepare(cancel) || cancel());
      SymmetryCentre::End whole, fromStart;
      if (!cancelled && onPicture) {
        stage = kPrepared;
        whole = symmetry.FromWholePicture(cancel);
        cancelled = cancel();
      }
      if (!cancelled && onPicture) {
        stage = kSearchedWhole;
        fromStart = symmetry.From(startX, startY, cancel);
        cancelled = cancel();
      }
      if (!cancelled && onPicture) {
        stage = kSearchedFromStart;
        // The more symmetric of the two ends taken.
        const SymmetryCentre::End* best = nullptr;
        for (const SymmetryCentre::End* e : {&whole, &fromStart})
          if (e->Valid && (!best || e->Asymmetry < best->Asymmetry)) best = e;
        // Where no end is taken and the start lies in the band along the picture's edges, where
        // the whole picture's search does not look, the pattern's centre may lie there.
        const bool nearTheEdge = !best && !(symmetry.InsideColumns(startX) && symmetry.InsideRows(startY));
        if (nearTheEdge) {
          kept = Kept::NearTheEdge;
        } else if (!best) {
          kept = Kept::NoPattern;
        } else {
          // Judged against the start by the same measure; a start without pairs about it (beyond
          // the picture) is no match for any end.
          const double atStart = symmetry.Asymmetry(startX, startY);
          if (!std::isnan(atStart) && atStart < best->Asymmetry) {
            // Within a pixel the start is the centre found; farther off the search has failed.
            if (std::hypot(best->X - startX, best->Y - startY) > 1) kept = Kept::StartMoreSymmetric;
            foundX = best->X;
            foundY = best->Y;
          } else {
            X = best->X;
            Y = best->Y;
          }
        }
        // A cancel at the last step too keeps the start.
        stage = 48;
        if (cancel()) {
          cancelled = true;
          kept = Kept::No;
          X = startX;
          Y = startY;
        }
      }
    }  // progress bar and "Cancel" panel away, "Status" back

    if (!cancelled) {
      if (kept == Kept::StartBeyondThePicture) ShowStartBeyondThePicture(startX, startY);
      if (kept == Kept::NoPattern) ShowNoSymmetricPattern(startX, startY);
      if (kept == Kept::NearTheEdge) ShowNearTheEdge(startX, startY);
      if (kept == Kept::StartMoreSymmetric) ShowStartMoreSymmetric(startX, startY, foundX, foundY);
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
      if (!cancelled) FollowPeakRing();
    }
    if (cancelled) {
      // UserAbort stays set: the caller's road (CalcDistr) sees the cancel and clears it.
      UserAbort = true;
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
    ErrorOccurred = true;
    IntegrationInProgress = false;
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
