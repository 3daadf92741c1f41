#include "background/PairCorrelation.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "chart/ChartTable.h"
#include "chart/ChartDisplay.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/LinearAlgebra.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "common/RuntimeError.h"
#include "crystal/ElasticScattering.h"
#include "distribution/CompareMemories.h"
#include "distribution/Transforms.h"
#include "platform/Platform.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/PictureState.h"
#include "state/ProcessVariables.h"
#include "state/RadialState.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

// The channels 1..n that an array holds (0 when it does not start at 1 or below).
long Len(const VbArray<double>& a) { return a.IsAllocated() && a.LBound() <= 1 ? a.UBound() : 0; }

double QOfRadius(double R) {
  const PictureInfo& p = CurrentPictureInfo;
  return Q1pernmfromRpixel(p.ExperimentalInfo.Llambda, p.ScannerResolution, R, p.ExperimentalInfo.LambdaA);
}

void NoAction(const std::string& why);

// A channel of the normalisation range, within channels 1..n (those the source holds, `held`
// says which); nothing on Cancel or an empty answer, and nothing after a refusal in words of
// a text that is no number or a channel outside them.
std::optional<long> AskChannel(const std::string& which, double R, long n, const std::string& held) {
  const std::string prompt = "Specify " + which + " point for normalizing f (default is [R=" +
                             FormatNumber(R, "#####0") + " ; Q=" + FormatNumber(QOfRadius(R), "###0.0") + "]) ";
  const std::optional<std::string> answer = Plat().InputBox(prompt, "Quorvane", NumText(R));
  if (!answer || answer->empty()) return std::nullopt;
  const std::optional<double> v = ParseNumber(*answer);
  const std::string range = "The " + which + " point for normalizing f is a channel from 1 to " + std::to_string(n) +
                            " (" + held + ")";
  if (!v) {
    const std::string size = ParseNumberRangeFault(*answer);
    NoAction("\"" + *answer + "\" is not a channel number" + (size.empty() ? "" : ": " + size) + ". " + range);
    return std::nullopt;
  }
  const double c = std::nearbyint(*v);
  if (!(c >= 1 && c <= static_cast<double>(n))) {
    NoAction(range + ": channel " + *answer + " lies outside them");
    return std::nullopt;
  }
  return static_cast<long>(c);
}

void NoAction(const std::string& why) { MsgBox(why + "\n=> No action"); }

// Appends the report at the end of the newest result document, opening one first.
void Report(const std::string& text) {
  if (NDocuments < 1) {
    LoadNewDoc();
    if (NDocuments >= 1) {
      DocumentWindows().ShowDocument(NDocuments);
      DocumentWindows().SetTitle(NDocuments, "Results of Quorvane");
    }
  }
  ReportText(text);
}

}  // namespace

double QiQSourceData::operator()(long k) const {
  if (Carried.OwnGrid) return Carried.Values[static_cast<size_t>(k - 1)];
  if (Values) return (*Values)(k);
  return CompareI(k, Memory);
}

void QiQSourceData::TellWhereItBegins() const {
  if (Carried.OwnGrid) TellLateStartOnce(Merged ? 0 : Memory, Name, X, Carried);
}

std::string QiQSourceData::GridsNote() const { return Carried.OwnGrid ? ": " + GridsText(Name, X) : std::string(); }

void QiQSourceData::Subtract(const std::vector<double>& d, long upTo) {
  upTo = std::min<long>(upTo, static_cast<long>(d.size()));
  if (Carried.OwnGrid) {
    const int16_t m = Memory;
    if (Merged) SubtractOnOwnGrid(X, [](long p) -> double& { return MergedY(p + 1); }, d, upTo);
    else SubtractOnOwnGrid(X, [m](long p) -> double& { return CompareI(p + 1, m); }, d, upTo);
    return;
  }
  for (long k = 1; k <= std::min(upTo, Count); ++k) {
    double& v = Values ? (*Values)(k) : CompareI(k, Memory);
    v -= d[static_cast<size_t>(k - 1)];
  }
}

QiQSourceRef ParseQiQSource(const std::string& name) {
  QiQSourceRef r;
  if (name == "Gross") r.Kind = QiQSourceKind::Gross;
  else if (name == "Gross from Corrected") r.Kind = QiQSourceKind::GrossFromCorrected;
  else if (name == "Gross Above Average") r.Kind = QiQSourceKind::GrossAboveAverage;
  else if (name == "Merged") r.Kind = QiQSourceKind::Merged;
  else if (name.size() == 8 && name.rfind("Memory", 0) == 0 && (name[6] == '-' || name[6] == ' ') &&
           name[7] >= '1' && name[7] <= '5') {
    r.Kind = QiQSourceKind::Memory;
    r.Memory = static_cast<int16_t>(name[7] - '0');
  } else if (name == kDeletedMemory) {
    // A compare memory deleted since it was chosen: a memory that holds nothing.
    r.Kind = QiQSourceKind::Memory;
  } else if (name == kQiQOfNoDistribution) {
    r.Kind = QiQSourceKind::NoDistribution;
  }
  return r;
}

namespace {

// A compare memory or the merged distribution (OwnPointsOf's m), read on the channels.
void ReadOwnPoints(QiQSourceData& d, int16_t m) {
  OwnPointsOnChannels own = OwnPointsOf(m, d.Name);
  d.Carried = std::move(own.Reading);
  d.Count = d.Carried.Problem.empty() ? d.Carried.Count : 0;
  d.First = d.Carried.Problem.empty() ? d.Carried.First : 1;
  if (d.Carried.OwnGrid) d.X = std::move(own.X);
}

}  // namespace

QiQSourceData SourceData(const QiQSourceRef& source) { return SourceData(source, QiQSource); }

QiQSourceData SourceData(const QiQSourceRef& source, const std::string& name) {
  QiQSourceData d;
  d.Name = source.Kind == QiQSourceKind::Memory && source.Memory >= 1 ? "Memory-" + std::to_string(source.Memory)
                                                                       : name;
  if (source.Kind == QiQSourceKind::Merged) d.Name = "Merged";
  switch (source.Kind) {
    case QiQSourceKind::Gross:
      d.Values = &Gross;
      break;
    case QiQSourceKind::GrossFromCorrected:
      if (GrossFromCorrectedExistFlag) d.Values = &GrossFromCorrected;
      // Gone with its corrected pattern: no road reads it.
      else d.Carried.Problem = MissingDistributionText(name);
      break;
    case QiQSourceKind::GrossAboveAverage:
      if (GrossAboveAverageExistFlag) d.Values = &GrossAboveAverage;
      else d.Carried.Problem = MissingDistributionText(name);
      break;
    case QiQSourceKind::Merged:
      if (MergedExistFlag) {
        ReadOwnPoints(d, 0);
        if (d.Carried.OwnGrid) d.Merged = true;
        else d.Values = &MergedY;
      } else {
        // Gone with a reset of merging: no road reads it.
        d.Carried.Problem = MissingDistributionText("Merged");
      }
      return d;
    case QiQSourceKind::Memory:
      if (source.Memory < 1) {
        d.Name = kDeletedMemory;
        d.Carried.Problem = MissingDistributionText(kDeletedMemory);
      } else if (source.Memory <= NCompareMemories) {
        d.Memory = source.Memory;
        ReadOwnPoints(d, source.Memory);
      }
      return d;
    case QiQSourceKind::NoDistribution:
      d.Carried.Problem =
          "Q*i(Q) was stored by the arithmetic window, not calculated from a distribution: no measured intensity "
          "belongs to it. Calculate Q*i(Q) from a distribution first.";
      return d;
    case QiQSourceKind::Unknown:
      return d;
  }
  if (d.Values) d.Count = std::min<long>(Rdim, Len(*d.Values));
  return d;
}

std::vector<std::string> QiQSourceList() {
  std::vector<std::string> list{"Gross"};
  if (GrossFromCorrectedExistFlag) list.push_back("Gross from Corrected");
  if (MergedExistFlag) list.push_back("Merged");
  for (int m = 1; m <= NCompareMemories && m <= 5; ++m) list.push_back("Memory-" + std::to_string(m));
  return list;
}

void ChooseQiQSource(const std::string& entry) {
  MsgBox(
      "OK: specify the composition (either manually or by loading a structure) in the structure window,\nthen press "
      "its command button >>Calculate elastic scattering for this composition<<");
  QiQModeFlag = true;
  BaseLineModeFlag = false;
  QiQSource = entry;
}

int16_t MemoryForResult(const std::string& title, const std::string& kind) {
  // An earlier result of the same kind is replaced; otherwise the next free memory.
  for (int16_t m = 1; m <= NCompareMemories && m <= 5; ++m)
    if (MemoryTitle(m) == title && MemoryName(m) == kind) return m;
  if (NCompareMemories < 5) return static_cast<int16_t>(NCompareMemories + 1);
  const std::string what = kind.empty() ? title : kind;
  if (MsgBox("All five compare memories are in use.\nReplace memory 1 (" + TitleAndKind(MemoryTitle(1), MemoryName(1)) +
                 ") with the " + what + "?",
             MsgButtons::YesNo) == MsgResult::Yes)
    return 1;
  return 0;
}

bool CalcDoublScattering() {
  try {
    const QiQSourceRef ref = ParseQiQSource(QiQSource);
    if (ref.Kind == QiQSourceKind::Unknown || ref.Kind == QiQSourceKind::GrossAboveAverage) {
      NoAction("Unexpected QiQSource : " + QiQSource);
      return false;
    }
    QiQSourceData source = SourceData(ref);
    if (!source.Problem().empty()) {
      NoAction(source.Problem());
      return false;
    }
    // A source shorter than the distribution is taken over its own points; the Q axis,
    // the averages and the curves bound the channels as well.
    const long n = std::min({source.Count, static_cast<long>(Rdim), Len(QAxis), Len(fMeanSq), Len(fSqMean),
                             Len(InterferenceFunction), Len(QiQCurve.Values), Len(StructureFactorCurve.Values),
                             Len(BaseLineCurve.Values), Len(DirectBeamCorrectionCurve.Values)});
    if (n < 2) {
      NoAction("The source " + QiQSource + " holds no distribution to correct" + source.GridsNote());
      return false;
    }

    bool counts = false;
    for (long k = 1; k <= n && !counts; ++k) counts = source(k) != 0;
    if (!counts) {
      NoAction("The source " + QiQSource + " holds no counts: there is no distribution to correct");
      return false;
    }
    // The self-convolution reads the source at every channel from the first on (as its kernel
    // at the smallest offsets): a source that begins above the first channel has no data
    // there, and a component made of zeros in their place is no component.
    if (source.First > 1) {
      NoAction("The doubly scattered component is the self-convolution of the source from the first channel on, "
               "and the source " + source.Name + " holds no data below channel " + std::to_string(source.First) +
               " (Q = " + FormatNumber(QAxis(source.First), "0.00") + " 1/nm; the first channel lies at Q = " +
               FormatNumber(QAxis(1), "0.00") + " 1/nm). The double scattering cannot be fitted: choose a source "
               "that holds data from the first channel on, or switch the double-scattering correction off");
      return false;
    }

    // The doubly scattered component: the self-convolution of S weighted by Q.
    VbArray<double> D(1, n), K(0, n);
    for (long k = 1; k <= n; ++k) {
      D(k) = QAxis(k) * source(k);
      K(k) = source(k);
    }
    K(0) = 0;
    if (!Convolute(static_cast<int16_t>(n), D, K)) return false;

    const std::string held = n < Rdim && n == source.Count
                                 ? "the source " + source.Name + " holds data up to channel " + std::to_string(n) +
                                       ", Q = " + FormatNumber(QAxis(n), "0.00") + " 1/nm"
                                 : "the channels of the distribution";
    const std::optional<long> low = AskChannel("lowest", n / 2.0, n, held);
    if (!low) return false;
    const std::optional<long> high = AskChannel("highest", static_cast<double>(n), n, held);
    if (!high) return false;
    const long u = *low, w = *high;
    if (w - u + 1 < 2) {
      NoAction("The fit of the double scattering and f needs a range of at least two channels, the lowest below the "
               "highest: channels " + std::to_string(u) + " to " + std::to_string(w) + " hold " +
               std::to_string(std::max<long>(w - u + 1, 0)));
      return false;
    }

    // S = C0 D + C1 <f^2> by least squares over u..w.
    double a[3][3] = {}, b[3] = {}, SS = 0;
    for (long i = u; i <= w; ++i) {
      const double F = fSqMean(i), S = source(i);
      a[0][0] += D(i) * D(i);
      a[0][1] += D(i) * F;
      a[1][1] += F * F;
      b[0] += D(i) * S;
      b[1] += F * S;
      SS += S * S;
    }
    a[1][0] = a[0][1];
    // A source that holds counts only far from the fitted channels leaves the convolution
    // nothing there: there is no component to fit.
    if (!(a[0][0] > 0)) {
      NoAction("The doubly scattered component is 0 over channels " + std::to_string(u) + " to " + std::to_string(w) +
               ". The double scattering cannot be fitted");
      return false;
    }
    const double FF = a[1][1];  // the solver leaves the inverse in a
    if (!MatInv_GJ(a, 2, b)) return false;  // the solver has shown why
    const double C0 = b[0], C1 = b[1];
    // A weight of f whose term is lost in the rounding of the source counts as 0.
    if (!(std::abs(C1) * std::sqrt(FF) > 1e-9 * std::sqrt(SS)) || !std::isfinite(C1) || !std::isfinite(C0)) {
      NoAction("The fitted weight of f, C(1), is " + NumText(C1) + ": the interference function cannot be derived");
      return false;
    }
    for (long i = 1; i <= w; ++i)
      if (!(fMeanSq(i) * C1 != 0)) {
        NoAction("The squared mean amplitude is 0 at channel " + std::to_string(i) +
                 ": the interference function cannot be derived");
        return false;
      }
    const std::string kind = "Double scattered component";
    const int16_t memory = MemoryForResult(PatternTitle, kind);
    if (memory == 0) {
      NoAction("No compare memory may take the double scattered component");
      return false;
    }

    Report("C(0) = " + FormatNumber(C0, "####0.000000") + "   (weight of Double-scattering)\r\nC(1) = " +
           FormatNumber(C1, "####0.0000") + "   (weight of f)\r\n");

    // The correction and the curves on channels 1..w; the source loses the doubly
    // scattered part (on its own points when it lies over Q values of its own).
    QiQCurve.Extreme1 = -1e30;  // maximum
    QiQCurve.Extreme2 = 1e30;   // minimum
    QiQWindowFlag = false;
    std::vector<double> correction(static_cast<size_t>(w));
    for (long i = 1; i <= w; ++i) {
      fMeanSq(i) *= C1;
      fSqMean(i) *= C1;
      D(i) *= C0;
      correction[static_cast<size_t>(i - 1)] = D(i);
      InterferenceFunction(i) = (source(i) - D(i) - fSqMean(i)) / fMeanSq(i);
      StructureFactorCurve.Values(i) = InterferenceFunction(i) + 1;
      const double qi = QAxis(i) * InterferenceFunction(i);
      QiQCurve.Values(i) = qi;
      QiQCurve.Extreme1 = std::max(QiQCurve.Extreme1, qi);
      QiQCurve.Extreme2 = std::min(QiQCurve.Extreme2, qi);
      BaseLineCurve.Values(i) = 1;
      DirectBeamCorrectionCurve.Values(i) = 0;
    }
    source.Subtract(correction, w);
    ClearQiQAbove(w);
    QiQMadeOf = {QiQSource, 1, static_cast<int16_t>(w)};
    // A polynomial fitted to Q*i(Q) starts at the channel of Q = 15 1/nm, as after the
    // normalisation's Q*i(Q) and at an opening of the project.
    PolyLeftBoundary = DefaultWindowLeftChannel();
    LoadArrayToMemory(memory, static_cast<int16_t>(n), D, PatternTitle, kind);

    fExistFlag = true;
    QiQCurve.Present = QiQCurve.Shown = true;
    // The structure factor and the base line made here are curves of the work, as those of
    // the normalisation: the project holds them (a curve not present is not saved, and its
    // values went at the next opening).
    StructureFactorCurve.Present = BaseLineCurve.Present = true;
    ShowGross = ShowGrossFromCorrected = ShowMergedFlag = false;
    RefreshShowCheckBoxes();
    CallRadialHook(RadialHooks.RefreshChartMenus);
    FillTomb();
    ShowTomb();
    MsgBox("Expected next steps: \n1: Fine tuning QiQ's start and end (IF needed)\n2: Calculating G(R)");
    return true;
  } catch (const std::exception& e) {
    ShowError("CalcDoublScattering", ": ", e);
    return false;
  }
}

}  // namespace qv
