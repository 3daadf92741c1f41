#include "background/BaseLine.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <string>

#include "background/DirectBeam.h"
#include "background/PairCorrelation.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/ProcessVariables.h"
#include "state/RadialState.h"

namespace qv {

namespace {

long Len(const VbArray<double>& a) { return a.IsAllocated() && a.LBound() <= 1 ? a.UBound() : 0; }

// The source, which must reach the last channel where Q*i(Q) holds data, and the arrays of
// every channel 1..Rdim; false after a message. The source is the distribution the Q*i(Q)
// in hand was calculated from.
bool Inputs(QiQSourceData& source, std::initializer_list<const VbArray<double>*> arrays) {
  const std::string& own = QiQOwnSource();
  const QiQSourceRef ref = ParseQiQSource(own);
  if (ref.Kind == QiQSourceKind::Unknown) {
    MsgBox("Illegal value for QiQSource: " + own + "\n=> No action");
    return false;
  }
  source = SourceData(ref, own);
  if (!source.Problem().empty()) {
    MsgBox(source.Problem() + " No action");
    return false;
  }
  // The base line is drawn where Q*i(Q) holds data: the source must reach as far.
  const ChannelSpan held = QiQHeldChannels();
  if (Rdim < 1 || held.Count() < 1 || source.Count < held.Last) {
    MsgBox("The distribution " + source.Name + " does not cover channels " + std::to_string(held.First) + " to " +
           std::to_string(held.Last) + ", where Q*i(Q) holds data and the base line is drawn" + source.GridsNote() +
           ". No action");
    return false;
  }
  for (const VbArray<double>* a : arrays)
    if (Len(*a) < Rdim) {
      MsgBox("The base line needs Q*i(Q), the scattering amplitudes and the direct-beam correction on all " +
             ChannelsText(Rdim) + ". No action");
      return false;
    }
  return true;
}

void ZeroAt(long channel) {
  MsgBox("The base line cannot be derived at channel " + std::to_string(channel) +
         " (a denominator is 0). No action");
}

}  // namespace

bool StartBaseLineCorrection() {
  if (!fExistFlag) {
    MsgBox(
        "This operation needs the electron scattering being calculated\nSelect Structure from menu and then\nspecify "
        "the composition (either manually or by loading a structure)!\nthen press the command button >>Calculate "
        "elastic scattering for this composition<<");
    return false;
  }
  if (!QiQPrimeCurve.Present) {
    MsgBox("This operation needs QiQPrime");
    return false;
  }
  DirectBeamCorrectionModeFlag = false;
  BaseLineModeFlag = true;
  return true;
}

std::vector<double> NextIterationBaseLine() {
  try {
    QiQSourceData I;
    if (!Inputs(I, {&QAxis, &DirectBeamCorrectionCurve.Values, &BaseLineCurve.Values, &QiQCurve.Values,
                    &QiQPrimeCurve.Values, &fSqMean}))
      return {};
    std::vector<double> raw(static_cast<size_t>(Rdim) + 1, 0.0);
    const ChannelSpan held = QiQHeldChannels();
    for (long i = 1; i <= Rdim; ++i) {
      // Where Q*i(Q) holds no data of its source (below the source's first point, above the
      // highest normalising channel) there are none to draw the base line through.
      if (!I.Holds(i) || !held.Holds(i)) {
        raw[static_cast<size_t>(i)] = BaseLineCurve.Values(i);
        continue;
      }
      const double q = QAxis(i), net = I(i) - DirectBeamCorrectionCurve.Values(i), N = BaseLineCurve.Values(i);
      const double d = QiQCurve.Values(i) - QiQPrimeCurve.Values(i);
      const double denominator = net * q - d * N * fSqMean(i);
      if (!(denominator != 0)) {
        ZeroAt(i);
        return {};
      }
      raw[static_cast<size_t>(i)] = N * q * net / denominator;
    }
    // The notice of where the source begins is told when the drawn line is applied: a Cancel
    // of the frame leaves it to the next command.
    return raw;
  } catch (const std::exception& e) {
    ShowError("PrepareForNextIterBaseLineCorrection", ": ", e);
    return {};
  }
}

bool ApplyAdjustedBaseLine(const VbArray<double>& adjusted) {
  try {
    QiQSourceData I;
    if (!Inputs(I, {&adjusted, &QAxis, &DirectBeamCorrectionCurve.Values, &BaseLineCurve.Values, &fMeanSq,
                    &fSqMean, &InterferenceFunction, &QiQCurve.Values, &StructureFactorCurve.Values}))
      return false;
    const ChannelSpan held = QiQHeldChannels();
    const auto holds = [&](long i) { return I.Holds(i) && held.Holds(i); };
    for (long i = 1; i <= Rdim; ++i)
      if (holds(i) && !(fMeanSq(i) * adjusted(i) != 0)) {
        ZeroAt(i);
        return false;
      }
    LateStartNoticesKept notice;  // a failure below leaves it to the next command
    I.TellWhereItBegins();
    DistributionCurve* minMax[] = {&BaseLineCurve, &StructureFactorCurve};
    for (DistributionCurve* c : minMax) {
      c->Extreme1 = 1e30;   // minimum
      c->Extreme2 = -1e30;  // maximum
    }
    QiQCurve.Extreme1 = -1e30;  // maximum
    QiQCurve.Extreme2 = 1e30;   // minimum
    // The window damps the Fourier input alone: i(Q) and S(Q) stay undamped, so that a
    // direct-beam correction that starts from S(Q) windows once, not twice.
    const bool windowed = WindowRightChannel > 0;
    for (long i = 1; i <= Rdim; ++i) {
      const double L = adjusted(i);
      BaseLineCurve.Values(i) = L;
      // No data where Q*i(Q) holds none of its source: i(Q) is 0 there.
      const double iq =
          holds(i) ? (I(i) - DirectBeamCorrectionCurve.Values(i) - fSqMean(i) * L) / (fMeanSq(i) * L) : 0.0;
      InterferenceFunction(i) = iq;
      QiQCurve.Values(i) = QAxis(i) * iq * (windowed ? TransmissionWindowWeight(i) : 1.0);
      StructureFactorCurve.Values(i) = iq + 1;
      for (DistributionCurve* c : minMax) {
        c->Extreme1 = std::min(c->Extreme1, c->Values(i));
        c->Extreme2 = std::max(c->Extreme2, c->Values(i));
      }
      QiQCurve.Extreme1 = std::max(QiQCurve.Extreme1, QiQCurve.Values(i));
      QiQCurve.Extreme2 = std::min(QiQCurve.Extreme2, QiQCurve.Values(i));
    }
    BaseLineCurve.Present = true;
    BaseLineCurve.Shown = false;
    QiQWindowFlag = windowed;
    notice.Done();
    return true;
  } catch (const std::exception& e) {
    ShowError("CmdOKSpline_Click", ": ", e);
    return false;
  }
}

}  // namespace qv
