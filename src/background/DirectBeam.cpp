#include "background/DirectBeam.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <string>

#include "background/PairCorrelation.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"
#include "state/RadialState.h"

namespace qv {

namespace {

long Len(const VbArray<double>& a) { return a.IsAllocated() && a.LBound() <= 1 ? a.UBound() : 0; }

}  // namespace

double TransmissionWindowWeight(long i) {
  const double e = (static_cast<double>(i) - WindowRightChannel) / DecayLengthRight;
  return e > 700 ? 0.0 : 1 / (1 + std::exp(e));
}

std::vector<double> StartDirectBeamCorrection() {
  try {
    if (Rdim < 1 || Len(StructureFactorCurve.Values) < Rdim || Len(QAxis) < Rdim) {
      MsgBox("The direct-beam correction needs the structure factor: calculate Q*i(Q) first. No action");
      return {};
    }
    const bool defaults = WindowRightChannel == 0;
    // The left boundary that the defaults give, checked before anything is reset.
    const int16_t left = defaults ? DefaultWindowLeftChannel() : WindowLeftChannel;
    if (left < 1 || 2L * left > QAxis.UBound() || 2L * left > Rdim ||
        !TwoThetaAxis.IsAllocated() || 2L * left > TwoThetaAxis.UBound()) {
      MsgBox("The left boundary of the transmission window (channel " + std::to_string(left) +
             ") must lie within the first half of the distribution. Set the window again. No action");
      return {};
    }
    // The correction draws S(Q) from the left boundary down to 0 at Q = 0 on the data of the
    // Q*i(Q) in hand, and takes its measured part from the distribution that Q*i(Q) was
    // calculated from (not the one a background or fit-target choice has named since): a
    // source that cannot be read, or a Q*i(Q) that begins above that boundary, has none there
    // to draw it on.
    const std::string& own = QiQOwnSource();
    const QiQSourceRef ref = ParseQiQSource(own);
    if (ref.Kind != QiQSourceKind::Unknown) {
      const QiQSourceData source = SourceData(ref, own);
      if (!source.Problem().empty()) {
        MsgBox(source.Problem() + " No action");
        return {};
      }
      const ChannelSpan held = QiQHeldChannels();
      const long first = std::max<long>(held.First, source.First);
      if (first > left) {
        MsgBox("The direct-beam correction draws S(Q) from the left boundary of the transmission window (channel " +
               std::to_string(left) + ", Q = " + FormatNumber(QAxis(left), "0.00") + " 1/nm) down to 0 at Q = 0, "
               "and Q*i(Q), calculated from " + source.Name + ", holds no data below channel " + std::to_string(first) +
               " (Q = " + FormatNumber(QAxis(first), "0.00") + " 1/nm): there is nothing to correct there. "
               "Set the left boundary of the window at or above channel " + std::to_string(first) +
               ", or calculate Q*i(Q) from a source that holds data there. No action");
        return {};
      }
    }
    if (defaults) ResetDRFWeights();
    DirectBeamCorrectionModeFlag = true;
    std::vector<double> curve(static_cast<size_t>(Rdim) + 1, 0.0);
    const double atLeft = StructureFactorCurve.Values(left);
    for (long i = 1; i <= Rdim; ++i)
      curve[static_cast<size_t>(i)] =
          i <= left ? static_cast<double>(i) / left * atLeft : StructureFactorCurve.Values(i);
    XAxisAuto = false;
    XMaxR = 2.0 * left;
    XMaxQ = std::nearbyint(QAxis(2L * left));
    XMax2Theta = std::nearbyint(TwoThetaAxis(2L * left));
    YAxisAuto = true;
    return curve;
  } catch (const std::exception& e) {
    ShowError("DirectBeamCorrectionFromStructFactorStart", ": ", e);
    return {};
  }
}

bool ApplyDirectBeamStructureFactor(const VbArray<double>& adjusted) {
  try {
    // The distribution the Q*i(Q) in hand was calculated from, whatever QiQSource names now.
    const std::string& own = QiQOwnSource();
    const QiQSourceRef ref = ParseQiQSource(own);
    if (ref.Kind == QiQSourceKind::Unknown) {
      MsgBox("Unexpected QiQSource : " + own + "\n=> No action");
      return false;
    }
    if (ref.Kind == QiQSourceKind::Merged && !MergedExistFlag) {
      MsgBox("Error: Merged was specified as QiQSource, while it does not exist " + InformDeveloperText);
      ErrorOccurred = true;
      return false;
    }
    QiQSourceData source = SourceData(ref, own);
    if (!source.Problem().empty()) {
      MsgBox(source.Problem() + " No action");
      return false;
    }
    const long n = Rdim;
    for (const VbArray<double>* a : std::initializer_list<const VbArray<double>*>{&adjusted, &QAxis, &fMeanSq, &fSqMean, &BaseLineCurve.Values,
                                     &InterferenceFunction, &StructureFactorCurve.Values, &QiQCurve.Values,
                                     &DirectBeamCorrectionCurve.Values})
      if (n < 1 || Len(*a) < n) {
        MsgBox("The direct-beam correction needs the structure factor, the scattering amplitudes and the base line "
               "on all " + ChannelsText(n) + ". No action");
        return false;
      }
    // Told once the correction can be made: a refusal or a failure leaves the notice to the
    // next command.
    LateStartNoticesKept notice;
    source.TellWhereItBegins();
    DistributionCurve* curves[] = {&DirectBeamCorrectionCurve, &StructureFactorCurve};
    for (DistributionCurve* c : curves) {
      c->Extreme1 = 1e30;   // minimum
      c->Extreme2 = -1e30;  // maximum
    }
    QiQCurve.Extreme1 = -1e30;  // maximum
    QiQCurve.Extreme2 = 1e30;   // minimum
    // The window damps the Fourier input alone: S(Q) and i(Q) stay as adjusted, so the next
    // correction starts from them and windows once again, not twice.
    const bool windowed = WindowRightChannel >= 1;
    // The channels where Q*i(Q) holds data of its source; outside them there are no data to
    // correct: i(Q), Q*i(Q) and the correction are 0 there and S(Q) is 1, whatever curve was
    // drawn over those channels, and Q*i(Q) keeps them as it had them.
    const ChannelSpan held = QiQHeldChannels();
    const auto holds = [&](long i) { return held.Holds(i) && source.Holds(i); };
    for (long i = 1; i <= n; ++i) {
      const double iq = holds(i) ? adjusted(i) - 1 : 0.0;
      InterferenceFunction(i) = iq;
      StructureFactorCurve.Values(i) = iq + 1;
      QiQCurve.Values(i) = QAxis(i) * iq * (windowed ? TransmissionWindowWeight(i) : 1.0);
      const double N = BaseLineCurve.Values(i);
      DirectBeamCorrectionCurve.Values(i) = holds(i) ? source(i) - fMeanSq(i) * N * iq - fSqMean(i) * N : 0.0;
      for (DistributionCurve* c : curves) {
        c->Extreme1 = std::min(c->Extreme1, c->Values(i));
        c->Extreme2 = std::max(c->Extreme2, c->Values(i));
      }
      QiQCurve.Extreme1 = std::max(QiQCurve.Extreme1, QiQCurve.Values(i));
      QiQCurve.Extreme2 = std::min(QiQCurve.Extreme2, QiQCurve.Values(i));
    }
    DirectBeamCorrectionCurve.Present = true;
    DirectBeamCorrectionCurve.Shown = false;
    QiQWindowFlag = windowed;
    notice.Done();
    return true;
  } catch (const std::exception& e) {
    ShowError("CmdOKSpline_Click", ": ", e);
    return false;
  }
}

}  // namespace qv
