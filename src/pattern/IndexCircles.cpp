#include "pattern/IndexCircles.h"

#include <algorithm>
#include <cmath>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/PatternGeometry.h"
#include "imagefiles/ImageFilesCommon.h"
#include "pattern/PatternRendering.h"
#include "pattern/PatternTools.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "state/DistributionState.h"
#include "state/EllipseMetric.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace qv {

namespace {
constexpr long kBand = 32;
}

bool DrawHalfCircles(VbArray2<float>& px, double centreX, const std::vector<double>& radii, double lineWidth,
                     double upperChannel, float ground, const std::function<bool(long)>& step) {
  const long h = static_cast<long>(px.Rows()), w = static_cast<long>(px.Cols());
  const long x0 = std::max(1L, static_cast<long>(std::ceil(centreX)));
  for (long y0 = 1; y0 <= h; y0 += kBand) {
    const long y1 = std::min(h, y0 + kBand - 1);
    for (long x = x0; x <= w; ++x) {
      float* col = px.Column(x);
      for (long y = y0; y <= y1; ++y) {
        col[y - 1] = ground;
        const double big = CalcD(static_cast<int>(y), static_cast<int>(x));
        if (big < upperChannel + 1 && big > 0.5) {
          const double r = std::floor(big + 0.5);
          for (double p : radii)
            if (p - lineWidth < r && r < p + lineWidth) {
              col[y - 1] = 0;
              break;
            }
        }
      }
    }
    if (step && step(y1)) return false;
  }
  return true;
}

void HalfCircles() {
  auto& info = CurrentPictureInfo;
  try {
    ErrorOccurred = false;
    if (IdentifiedPeakCount == 0) {
      MsgBox("No peaks were identified. Execute menu 'Process' 'Refine Center' of the distribution window to force "
             "peak identification");
      ErrorOccurred = true;
      return;
    }
    const long h = info.Size[1];
    BeginBusy(info.EllipseFlag ? "Calculating schematic half-ellipses ... Please wait ..."
                               : "Calculating schematic half-circles ... Please wait ...",
              h);
    std::vector<double> radii;
    for (long k = 1; k <= IdentifiedPeakCount && radii.size() + 1 < 6860; ++k) {
      radii.push_back(PeakTable(3 * k - 1));
      IdentifiedPeakRadii(static_cast<long>(radii.size())) = radii.back();
    }
    // Drawn on a copy: a cancelled schematic leaves the corrected pattern as it was.
    VbArray2<float> work = info.CorrectedPatternFlag ? CorrectedPixels : PatternPixels;
    if (ImageMaxLevel < 255) ImageMaxLevel = 255;
    RowPump pump(h);
    if (!DrawHalfCircles(work, info.CentreX, radii, SchematicLineWidth, UpperChannel, ImageMaxLevel,
                         [&](long row) { return pump.Step(row); })) {
      Plat().SetStatusText(StatusPanel::Status, "Operation terminated by User");
      Plat().ShowCancelPanel(false);
      ErrorOccurred = true;
      return;
    }
    CorrectedPixels = std::move(work);
    info.CorrectedPatternFlag = true;
    EndBusy("Status");
    if (PatternToolsHooks.SetHintFrames) PatternToolsHooks.SetHintFrames(HintActiveFlag);
    else if (!HintActiveFlag) CallHook(ImageFilesHooks.HideHintFrames);
  } catch (const std::exception& e) {
    EndBusy("Status");
    MsgBox(ErrorMessageText("HalfCircles", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

void Schematic() {
  PassScope pass;  // the half circles, their rendering and its file
  auto& h = ImageFilesHooks;
  auto& t = PatternToolsHooks;
  try {
    CallHook(t.FocusSAED);
    CallHook(h.DisableSAED);
    CallHook(h.DisableChart);
    CallHook(t.DisableInfo);
    const float oldX = static_cast<float>(CentreX), oldY = static_cast<float>(CentreY);
    ErrorOccurred = false;
    UserAbort = false;
    HalfCircles();
    if (!ErrorOccurred) {
      CorrectedFileSuffix = "_Schematic";
      SaveBmpForCorrected();
      if (t.LoadHalfCircles) t.LoadHalfCircles(oldX, oldY);
      SchematicShownFlag = true;
      CallHook(h.RefreshSAEDMenus);
      CallHook(h.RefreshChartMenus);
    }
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("Schematic", ": ", ErrNumber(e), ErrDescription(e), false));
  }
  CallHook(h.EnableChart);
  CallHook(t.EnableInfo);
  CallHook(h.EnableSAED);
  CallHook(t.FocusSAED);
  DoEvents();
}

std::vector<MatchingLine> MatchingLines(double r, double tolerance) {
  std::vector<MatchingLine> out;
  for (long i = 1; i <= NMarkers && i <= Markers.UBound(); ++i) {
    const MarkerRecord& m = Markers(i);
    for (long j = m.DIndexMin; j <= m.DIndexMax; ++j) {
      if (j < m.Position.LBound() || j > m.Position.UBound()) break;
      if (static_cast<float>(std::fabs(r - m.Position(j))) < tolerance) {
        std::string label = j >= m.Label.LBound() && j <= m.Label.UBound() ? m.Label(j) : std::string();
        out.push_back({static_cast<int>(i), label});
      }
    }
  }
  return out;
}

IndexLabelPlace PlaceIndexLabel(double r, int marker, double w, double h, const IndexLabelPlace* previous) {
  const auto& info = CurrentPictureInfo;
  const double m = Magnification;
  double cx = 0, cy = 0;
  PictureToBox(info.CentreX, info.CentreY, cx, cy);
  const float big = static_cast<float>(m * r);
  const bool odd = marker % 2 == 1;
  IndexLabelPlace p{cx, odd ? cy - big - h / 2 : cy + big - h / 2};
  p.Left = static_cast<float>(p.Left);
  p.Top = static_cast<float>(p.Top);
  if (previous && std::fabs(previous->Top - p.Top) < h && std::fabs(previous->Left - p.Left) < 1) {
    if (w + 2 >= big) {
      p.Left = cx - w;
    } else {
      const double up = std::sqrt(static_cast<double>(big) * big - (w + 2) * (w + 2));
      p.Left = cx + w + 2;
      p.Top = odd ? cy - up - h / 2 : cy + up - h / 2;
    }
  }
  return p;
}

}  // namespace qv
