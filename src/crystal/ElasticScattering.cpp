#include "crystal/ElasticScattering.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "common/RuntimeError.h"
#include "distribution/ChannelGrid.h"
#include "platform/Platform.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"
#include "state/ProcessVariables.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace qv {

std::string ScatteringLegend(const std::string& compositionName, int16_t choice) {
  return compositionName + (choice == 1 ? "_JS-FH" : "_W-K");
}

HaloFit FitHalo(const double* F, const double* Y, long n) {
  HaloFit r;
  double sF = 0, sFF = 0, sY = 0, sFY = 0;
  for (long i = 0; i < n; ++i) {
    sFF += F[i] * F[i];
    sF += F[i];
    sFY += Y[i] * F[i];
    sY += Y[i];
    if (r.LocMinValue > Y[i]) r.LocMinValue = Y[i];
  }
  const double N = static_cast<float>(n);
  const double D = N * sFF - sF * sF;
  // Channels of one value of F cannot fix a line (D vanishes up to rounding).
  if (n < 2 || !(std::fabs(D) > 1e-12 * N * sFF) || sFF == 0) Raise(ErrDivisionByZero);
  r.MeanHalo = (sFF * sY - sFY * sF) / D;
  r.Slope = (N * sFY - sY * sF) / D;
  r.Factor = sFY / sFF;
  return r;
}

namespace {

// The source distribution of the normalisation, read and written channel by channel. A
// compare memory or the merged distribution over Q values of its own is read on the
// channels' Q (OwnPointsOf) and corrected on its own points.
class Source {
 public:
  // Resolves QiQSource; an unusable text is reported and "Gross" taken instead.
  Source() {
    for (;;) {
      const std::string& s = QiQSource;
      if (s == "Gross") {
        array_ = &Gross;
      } else if (s == "Gross from Corrected") {
        array_ = &GrossFromCorrected;
        missing_ = MissingDistributionText(s);
      } else if (s == "Gross Above Average") {
        array_ = &GrossAboveAverage;
        missing_ = MissingDistributionText(s);
      } else if (s == "Merged") {
        if (!MergedExistFlag) {
          MsgBox("No Merged data exist, while it was specified as source => Conflict solved by using Gross");
          QiQSource = "Gross";
          continue;
        }
        own_ = OwnPointsOf(0, s);
        point_ = [](long k) -> double& { return MergedY(k); };
      } else if (s == kDeletedMemory) {
        // A compare memory deleted since it was chosen: refused, no other curve taken.
        missing_ = MissingDistributionText(s);
      } else if (s.rfind("Memory-", 0) == 0 && s.size() > 7 && s.back() >= '1' && s.back() <= '5') {
        const int16_t m = static_cast<int16_t>(s.back() - '0');
        own_ = OwnPointsOf(m, s);
        point_ = [m](long k) -> double& { return CompareI(k, m); };
      } else {
        MsgBox("Illegal QiQSource appeared in NormalizefAndCalcQiQRelatedData : " + s + "\nGross is selected as default");
        QiQSource = "Gross";
        continue;
      }
      return;
    }
  }
  // Why the source cannot be read on the channels; empty when it can.
  std::string Problem() const { return !missing_.empty() ? missing_ : own_.Problem(); }
  // The channels that hold the source (a distribution of the channels: all of them): the
  // channels First..Count. Below First (a source that begins above the first channel) it
  // has no data and reads 0.
  long Count() const { return array_ ? std::numeric_limits<long>::max() : own_.Reading.Count; }
  long First() const { return array_ ? 1 : own_.Reading.First; }
  bool Holds(long i) const { return i >= First() && i <= Count(); }
  void TellWhereItBegins() const {
    if (!array_) own_.TellWhereItBegins();
  }
  std::string GridsNote() const { return own_.Reading.OwnGrid ? ": " + GridsText(QiQSource, own_.X) : std::string(); }
  // Raises 9 "Subscript out of range" outside the data.
  double operator()(long i) const {
    if (array_) return (*array_)(i);
    if (i < 1 || i > own_.Reading.Count) Raise(ErrSubscript);
    return own_.Reading.OwnGrid ? own_.Reading.Values[static_cast<size_t>(i - 1)] : point_(i);
  }
  // Takes the constant c off channels 1..upTo (off the source's own points up to the Q of
  // channel upTo when it lies over Q values of its own).
  void SubtractConstant(double c, long upTo) {
    if (own_.Reading.OwnGrid) {
      const auto& point = point_;
      SubtractOnOwnGrid(own_.X, [&point](long p) -> double& { return point(p + 1); },
                        std::vector<double>(static_cast<size_t>(upTo), c), upTo);
      return;
    }
    for (long i = 1; i <= upTo; ++i) (array_ ? (*array_)(i) : point_(i)) -= c;
  }

 private:
  VbArray<double>* array_ = nullptr;
  std::function<double&(long)> point_;  // point k (1-based) of a memory or the merged distribution
  OwnPointsOnChannels own_;             // a memory or the merged distribution read on the channels
  std::string missing_;                 // a distribution gone (MissingDistributionText)
};

// A range answer: a number, asked again until one is given; nothing on Cancel. A number
// beyond every channel is refused naming the box (`which` point) and asked again.
std::optional<int16_t> AskChannel(const std::string& which, const std::string& prompt, double defaultValue) {
  for (;;) {
    const std::optional<std::string> answer =
        Plat().InputBox(prompt, "Quorvane", NumText(defaultValue));
    if (!answer) return std::nullopt;
    const std::optional<double> v = ParseNumber(*answer);
    if (v && std::fabs(*v) < 32767.5) return CInt(*v);
    const std::string box = "the " + which + " point for normalizing f";
    if (v || !ParseNumberRangeFault(*answer).empty())
      MsgBox("'" + *answer + "' is not taken for " + box + ": " +
             (v ? std::string("it lies beyond every channel (32767 either side of 0)") : ParseNumberRangeFault(*answer)) +
             ". Please type it again.");
    else
      MsgBox("Input data type mismatch");
  }
}

double QOfRadius(double R) {
  const PictureInfo& p = CurrentPictureInfo;
  return Q1pernmfromRpixel(p.ExperimentalInfo.Llambda, p.ScannerResolution, R, p.ExperimentalInfo.LambdaA);
}

// A normalisation that cannot be made: the message, and nothing changed.
bool Refused(const std::string& why) {
  MsgBox(why + "\n=> No action");
  ErrorOccurred = true;
  return false;
}

void RefreshChartAfterCurves() {
  RefreshShowCheckBoxes();
  CallRadialHook(RadialHooks.RefreshChartMenus);
}

}  // namespace

bool NormalizefAndCalcQiQRelatedData(ScatteringCurves& curves) {
  try {
    // Step A: the range.
    const double R = Rdim / 2.0;
    const std::optional<int16_t> low = AskChannel("lowest", "Specify lowest point for normalizing f (default is [R=" +
                                                      FormatNumber(R, "#####0") + " ; Q=" +
                                                      FormatNumber(QOfRadius(R), "###0.0") + "] ",
                                                  R);
    if (!low) return false;
    const std::optional<int16_t> high = AskChannel(
        "highest", "Specify highest point for normalizing f (default is [R=" + FormatNumber(Rdim, "#####0") + " ; Q=" +
            FormatNumber(QOfRadius(Rdim), "###0.0") + "] specify zero) ",
        Rdim);
    if (!high) return false;
    const long H = *high;
    Plat().SetStatusText(StatusPanel::Status, "Normalizing atomic scatter factors ... Please wait");

    // Step B: the sums, over channels that exist in the curves and the source.
    Source source;
    if (!source.Problem().empty()) return Refused(source.Problem());
    // Both points lie within the channels the curves and the distribution (and for Q*i(Q) the
    // Q axis) hold.
    long held = std::min<long>(Rdim, curves.SqMean.UBound());
    if (QiQModeFlag) held = std::min<long>(held, QAxis.UBound());
    if (*low < 1 || *low > held || H < 1 || H > held)
      return Refused("The points for normalizing f, channels " + std::to_string(*low) + " to " + std::to_string(H) +
                     ", reach beyond the channels held, 1 to " + std::to_string(held) + ".");
    if (H > source.Count())
      return Refused("The distribution " + QiQSource + " ends at channel " + std::to_string(source.Count()) +
                     ", below the highest normalising channel " + std::to_string(H) + source.GridsNote() + ".");
    // The channels below the source's first point hold no data: the range begins where it does.
    const long L = std::max<long>(*low, source.First());
    const std::string range = " over channels " + std::to_string(L) + " to " + std::to_string(H);
    if (H - L + 1 < 2)
      return Refused("Normalizing f needs a range of at least two channels, the lowest below the highest: channels " +
                     std::to_string(L) + " to " + std::to_string(H) + " hold " +
                     std::to_string(std::max<long>(H - L + 1, 0)) +
                     (source.First() > 1
                          ? " (" + QiQSource + " begins at channel " + std::to_string(source.First()) + ")"
                          : std::string()) +
                     ".");
    std::vector<double> F, Y;
    bool counts = false;
    for (long i = L; i <= H; ++i) {
      F.push_back(curves.SqMean(i));
      Y.push_back(source(i));
      counts = counts || Y.back() != 0;
    }
    if (!counts)
      return Refused("The distribution " + QiQSource + " holds no counts" + range + ": f cannot be scaled to it.");
    double fLow = F.front(), fHigh = F.front();
    for (double f : F) {
      fLow = std::min(fLow, f);
      fHigh = std::max(fHigh, f);
    }
    if (fLow == 0 && fHigh == 0)
      return Refused("<f^2> is 0" + range + ": specify the atomic fractions of the composition.");
    HaloFit fit;
    try {
      fit = FitHalo(F.data(), Y.data(), static_cast<long>(F.size()));
    } catch (const RuntimeError&) {
      return Refused("<f^2> hardly changes" + range + " (from " + NumText(fLow) + " to " + NumText(fHigh) +
                     "): the line of the halo cannot be fitted. Choose a wider normalisation range.");
    }

    // Step C: the constant and the question. Where the source begins is told before it; a
    // refusal or a failure after it leaves the notice to the next command.
    LateStartNoticesKept notice;
    source.TellWhereItBegins();
    const bool subtract =
        MsgBox("LocMinValue=" + NumText(fit.LocMinValue) + "     MeanHalo=" + NumText(fit.MeanHalo) +
                   "\n\nThis will modify your original measured data!!!\n\nDo you want to subtract it ?",
               MsgButtons::YesNo) == MsgResult::Yes;
    const double A = subtract ? fit.Slope : fit.Factor;
    if (!(A != 0) || !std::isfinite(A))
      return Refused("The scale of f fitted to " + QiQSource + range + " is " + NumText(A) +
                     ": the distribution does not follow <f^2> there. Choose another normalisation range.");

    // Step E is prepared in full before anything is stored, so a failure on the way
    // leaves the measured data and every curve as they were.
    struct Row {
      double y, i;
    };
    std::vector<Row> rows;
    if (QiQModeFlag) {
      for (long i = 1; i <= H; ++i) {
        // No data below the source's first point: i(Q) is 0 there, as above the highest channel.
        if (!source.Holds(i)) {
          rows.push_back({0, 0});
          continue;
        }
        const double y = subtract ? source(i) - fit.MeanHalo : source(i);
        const double meanSq = A * curves.MeanSq(i);
        if (meanSq == 0)
          return Refused("<f>^2 is 0 at channel " + std::to_string(i) +
                         ": the interference function cannot be formed there.");
        rows.push_back({y, (y - A * curves.SqMean(i)) / meanSq});
      }
    }

    // Step D: scaling. From here on the work changes: the notice stays told, and the
    // curves, the base line and Q*i(Q) (with Gross subtracted) are saved with the project.
    notice.Done();
    ProjectChanged = true;
    for (long i = curves.MeanSq.LBound(); i <= curves.MeanSq.UBound(); ++i) {
      curves.MeanSq(i) *= A;
      curves.SqMean(i) *= A;
    }
    fMeanSq = std::move(curves.MeanSq);
    fSqMean = std::move(curves.SqMean);
    fCurvesMin = A * curves.Min;
    fCurvesMax = A * curves.Max;
    if (fCurvesMin > fCurvesMax) std::swap(fCurvesMin, fCurvesMax);
    fExistFlag = true;
    ShowfFlag = true;
    RefreshChartAfterCurves();
    // The base line covers every channel before its weights are reset.
    if (!BaseLineCurve.Values.IsAllocated())
      BaseLineCurve.Values.ReDim(1, Rdim);
    else if (BaseLineCurve.Values.UBound() < Rdim)
      BaseLineCurve.Values.ReDimPreserve(Rdim);
    ResetDRFWeights();
    BaseLineCurve.Present = true;
    if (!QiQModeFlag) return true;

    // Step E: Q*i(Q) up to the highest normalising channel. A polynomial fitted to it starts
    // at the window's left boundary just reset, the channel of Q = 15 1/nm (an opening of the
    // project gives it the same, as the file does not hold it).
    PolyLeftBoundary = WindowLeftChannel;
    Plat().SetStatusText(StatusPanel::Status, "Calculating Q*i(Q) ... Please wait");
    auto ensure = [H](VbArray<double>& a) {
      if (!a.IsAllocated())
        a.ReDim(1, std::max<long>(H, Rdim));
      else if (a.UBound() < H)
        a.ReDimPreserve(H);
    };
    ensure(BaseLineCurve.Values);
    ensure(DirectBeamCorrectionCurve.Values);
    ensure(InterferenceFunction);
    ensure(StructureFactorCurve.Values);
    ensure(QiQCurve.Values);
    StructureFactorCurve.Extreme1 = 1e38;
    StructureFactorCurve.Extreme2 = -1e38;
    QiQCurve.Extreme1 = -1e38;
    QiQCurve.Extreme2 = 1e38;
    if (subtract) source.SubtractConstant(fit.MeanHalo, H);
    QiQWindowFlag = false;
    for (long i = 1; i <= H; ++i) {
      const Row& r = rows[static_cast<size_t>(i - 1)];
      BaseLineCurve.Values(i) = 1.0;
      DirectBeamCorrectionCurve.Values(i) = 0;
      InterferenceFunction(i) = r.i;
      StructureFactorCurve.Values(i) = r.i + 1;
      QiQCurve.Values(i) = QAxis(i) * r.i;
      StructureFactorCurve.Extreme1 = std::min(StructureFactorCurve.Extreme1, r.i + 1);
      StructureFactorCurve.Extreme2 = std::max(StructureFactorCurve.Extreme2, r.i + 1);
      QiQCurve.Extreme1 = std::max(QiQCurve.Extreme1, QiQCurve.Values(i));
      QiQCurve.Extreme2 = std::min(QiQCurve.Extreme2, QiQCurve.Values(i));
    }
    ClearQiQAbove(H);
    QiQMadeOf = {QiQSource, static_cast<int16_t>(std::min<long>(source.First(), H)), static_cast<int16_t>(H)};
    ShowfFlag = ShowGross = ShowGrossFromCorrected = ShowMergedFlag = ShowCompareMemories = false;
    StructureFactorCurve.Present = true;
    StructureFactorCurve.Shown = false;
    QiQCurve.Present = true;
    QiQCurve.Shown = true;
    RefreshChartAfterCurves();
    if (StartQiQWindowOperationHook) {
      StartQiQWindowOperationHook();
    } else {
      FillTomb();
      ShowTomb();
    }
    return true;
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("NormalizefAndCalcQiQRelatedData.  Error", ": ", ErrNumber(e), ErrDescription(e)));
    ErrorOccurred = true;
    return false;
  }
}

void ClearQiQAbove(long last) {
  const auto clear = [last](VbArray<double>& a, double value) {
    if (!a.IsAllocated()) return;
    for (long i = std::max<long>(last + 1, a.LBound()); i <= a.UBound(); ++i) a(i) = value;
  };
  clear(InterferenceFunction, 0);
  clear(QiQCurve.Values, 0);
  clear(StructureFactorCurve.Values, 1);
}

bool CalcScatter() {
  if (CurrentStructure.NElements == 0) {
    MsgBox("Composition of the sample has to be specified prior to calculating scattering");
    return false;
  }
  double fractions = 0;
  const auto& at = CurrentStructure.EleAtFraction;
  for (long k = 1; k <= CurrentStructure.NElements && at.IsAllocated() && k <= at.UBound(); ++k)
    if (at(k) > 0) fractions += at(k);
  if (!(fractions > 0)) {
    MsgBox("The atomic fractions of the composition are all 0: type the fraction of each element prior to "
           "calculating scattering");
    return false;
  }
  CallRadialHook(RadialHooks.BusyPointer, true);
  bool done = false;
  try {
    const PlainElasticAmplitudes plain;
    if (!CurrentPictureInfo.ResolutionGiven || !CurrentPictureInfo.ExperimentalInfo.CameraLengthValidFlag ||
        !ChartInUseFlag) {
      MsgBox("Calibration data must be specified first and a valid distribution must be present");
    } else {
      if (CalcQHook) CalcQHook();
      UserAbort = false;
      Plat().SetStatusText(StatusPanel::Status, "Calculating atomic scatter factors ... Please wait");
      Plat().ShowCancelPanel(true);
      std::vector<double> q;
      for (long i = 1; i <= Rdim; ++i) q.push_back(i <= QAxis.UBound() ? QAxis(i) : 0);
      ScatteringCurves curves;
      if (ComputeScatteringCurves(q, ScatterFactorChoice, curves)) {
        DoEvents();
        if (TestfWithoutNormalizationFlag) {
          // The curves are saved with the project, whatever the double scattering does next.
          ProjectChanged = true;
          fMeanSq = std::move(curves.MeanSq);
          fSqMean = std::move(curves.SqMean);
          fCurvesMax = curves.Max;
          fCurvesMin = curves.Min;
          fExistFlag = true;
          ShowfFlag = true;
          if (CalcDoublScatteringHook) CalcDoublScatteringHook();
          RefreshChartAfterCurves();
          done = true;
        } else {
          done = NormalizefAndCalcQiQRelatedData(curves);
        }
        if (done) {
          ChartActive = true;
          if (!QiQModeFlag) {
            FillTomb();
            ShowTomb();
          }
        }
      }
    }
  } catch (const std::exception& e) {
    ShowError("CalcScatter", e);
    ErrorOccurred = true;
    done = false;
  }
  Plat().SetStatusText(StatusPanel::Status, "Status");
  Plat().ShowCancelPanel(false);
  CallRadialHook(RadialHooks.BusyPointer, false);
  return done;
}

}  // namespace qv
