#include "phases/CubicIndexing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/CurveCatalogue.h"
#include "common/CheckedMath.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "crystal/ScatteringFactors.h"
#include "phases/MarkerList.h"
#include "phases/MarkerSet.h"
#include "phases/ReflectionConditions.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/MarkerState.h"
#include "state/PhasesState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

constexpr double kTwoPiTen = 62.8318530717958;  // 2 pi x 10: Q [1/nm] = kTwoPiTen / d [Angstrom]
constexpr double kPi = 3.14159265358979;
constexpr long kMaxListLines = 32767;
constexpr const char* kNeedCalibrationText =
    "First you must fill in camera constant [mmA] and resolution [pixel/inch] data in the Info Window";
constexpr const char* kIndexingSource = "LastCalculateddListForIndexing";

void Store(const std::vector<float>& d, const std::vector<IndexTriple>& t, VbArray<float>& dList,
           VbArray<IndexTriple>& triplets, int16_t& count) {
  const long n = static_cast<long>(d.size());
  dList.ReDim(0, n);
  triplets.ReDim(0, n);
  for (long i = 1; i <= n; ++i) {
    dList(i) = d[size_t(i - 1)];
    triplets(i) = t[size_t(i - 1)];
  }
  count = static_cast<int16_t>(n);
}

// Keeps the lines marked good, in their order; with none good the list stays, with a message.
void PerformdListReduction(const std::vector<bool>& good, const char* lattice, VbArray<float>& dList,
                           VbArray<IndexTriple>& triplets, int16_t& count) {
  try {
    std::vector<float> d;
    std::vector<IndexTriple> t;
    for (long i = 1; i <= count; ++i)
      if (good[size_t(i - 1)]) {
        d.push_back(dList(i));
        t.push_back(triplets(i));
      }
    if (d.empty()) {
      MsgBox(std::string("No lines correspond to ") + lattice);
      return;
    }
    Store(d, t, dList, triplets, count);
  } catch (const std::exception& e) {
    ShowError("PerformdListReduction", e);
  }
}

void ReduceBy(bool (*allowed)(const IndexTriple&), const char* routine, const char* lattice, VbArray<float>& dList,
              VbArray<IndexTriple>& triplets, int16_t& count) {
  std::vector<bool> good;
  try {
    for (long i = 1; i <= count; ++i) good.push_back(allowed(triplets(i)));
  } catch (const std::exception& e) {
    ShowError(routine, e);
    return;
  }
  PerformdListReduction(good, lattice, dList, triplets, count);
}

std::string SignedIndex(int16_t v) { return (v >= 0 ? " " : "") + std::to_string(v); }

// The indexing reads spacings off the scattering-vector axis and the camera constant; an
// uncalibrated distribution has neither (its axis is all zeros).
bool DistributionCalibrated() {
  const PictureInfo& p = CurrentPictureInfo;
  return QAxisValidFlag && p.ExperimentalInfo.Llambda > 0 && p.ScannerResolution > 0 && QAxis.IsAllocated() &&
         Rdim >= QAxis.LBound() && Rdim <= QAxis.UBound() && QAxis(Rdim) > 0;
}

const char* RoutineOf(CubicCentring c) {
  switch (c) {
    case CubicCentring::I: return "mnuIndexCubicI_Click";
    case CubicCentring::F: return "mnuIndexCubicF_Click";
    default: return "mnuIndexCubicP_Click";
  }
}

}  // namespace

void CalcCubicd(float aTrial, float dMin, VbArray<float>& dList, VbArray<IndexTriple>& triplets, int16_t& count) {
  std::vector<float> d;
  std::vector<IndexTriple> t;
  count = 0;
  dList.ReDim(0, 0);
  triplets.ReDim(0, 0);
  try {
    const int16_t nmax = CInt(Div(aTrial, dMin) + 1);
    for (long h = 1; h <= nmax; ++h)
      for (long k = 0; k <= h; ++k)
        for (long l = 0; l <= k; ++l) {
          const int16_t s = I16(h * h + k * k + l * l);
          const float dd = static_cast<float>(aTrial / std::sqrt(double(s)));
          if (!(dd >= dMin)) continue;
          if (static_cast<long>(d.size()) >= kMaxListLines) Raise(ErrOverflow);
          d.push_back(dd);
          t.push_back({static_cast<int16_t>(h), static_cast<int16_t>(k), static_cast<int16_t>(l)});
        }
  } catch (const std::exception& e) {
    ShowError("CalcCubicd", e);
  }
  Store(d, t, dList, triplets, count);
}

void ReducedListToFcc(VbArray<float>& dList, VbArray<IndexTriple>& triplets, int16_t& count) {
  ReduceBy([](const IndexTriple& x) { return Allowedhkl_F(x.a, x.b, x.c) != 0; }, "ReducedListToFcc", "fcc", dList,
           triplets, count);
}

void ReducedListToBcc(VbArray<float>& dList, VbArray<IndexTriple>& triplets, int16_t& count) {
  ReduceBy([](const IndexTriple& x) { return Allowedhkl_I(x.a, x.b, x.c) != 0; }, "ReducedListToBcc", "bcc", dList,
           triplets, count);
}

float GenericCubicIntensity(CubicCentring centring, int16_t h, int16_t k, int16_t l, float aTrial) {
  const char* routine = centring == CubicCentring::F   ? "Generic_fcc_Intensity"
                        : centring == CubicCentring::I ? "Generic_bcc_Intensity"
                                                       : "Generic_CubicP_Intensity";
  try {
    const double q = Div(Sqr(double(long(h) * h + long(k) * k + long(l) * l)), aTrial);
    double f = 0, fAbsorptive = 0;
    if (ScatterFactorChoice == 1) ScatterFactorJSFH(q, 0.1, 26, 200, false, false, true, f, fAbsorptive);
    else ScatterFactorWK(q, 0.1, 26, 200, false, false, true, f, fAbsorptive);
    double g = 1;
    if (centring == CubicCentring::I) g = 1 + std::cos(kPi * (h + k + l));
    if (centring == CubicCentring::F)
      g = 1 + std::cos(kPi * (h + k)) + std::cos(kPi * (h + l)) + std::cos(kPi * (k + l));
    const float b = CSng(Div(g * f, q));
    return b * b;
  } catch (const std::exception& e) {
    ShowError(routine, e);
    return 0;
  }
}

bool GetPhaseFromdList(const std::string& name) {
  try {
    MarkerRecord& m = Markers(NMarkers);
    m.Name = name;
    MarkerProperties(NMarkers).Legend = name;
    ResizePhaseArrays(m, 1);
    m.DIndexMin = 1;
    m.DIndexMax = 0;
    m.MaxLineIntensity = 100;
    // Every line of the list is taken: its placeholder intensity of 100 is replaced by the
    // generic one afterwards, so the minimum intensity for shown lines does not apply here.
    const long n = NLastCalculatedLinesInInterval;
    const long lines = std::min<long>(n, kMaxMarkerLines);
    // The per-line arrays end one line beyond the last filled line, as the filling leaves
    // them when it runs to the end of the list.
    ResizePhaseArrays(m, static_cast<int16_t>(lines < kMaxMarkerLines ? lines + 1 : lines));
    const auto& info = CurrentPictureInfo;
    for (long i = 1; i <= lines; ++i) {
      const IndexTriple& t = LastCalculatedIndexTripletsForIndexing(i);
      m.d(i) = LastCalculateddListForIndexing(i);
      m.Intensity(i) = 100;
      m.Label(i) = "(" + SignedIndex(t.a) + "," + SignedIndex(t.b) + "," + SignedIndex(t.c) + "): " + name;
      if (!(m.d(i) > 0)) {
        MsgBox("Invalid d_value (non-positive) in line " + std::to_string(i) + " of file " + m.Name);
        UserAbort = true;
        return false;
      }
      m.DIndexMax = static_cast<int16_t>(i);
      m.Q1pernm(i) = kTwoPiTen / m.d(i);
      m.Position(i) = LinePlaceFromQ1pernm(m.Q1pernm(i), info.ExperimentalInfo.Llambda, info.ScannerResolution,
                                        info.ExperimentalInfo.LambdaA);
    }
    if (lines >= kMaxMarkerLines)
      MsgBox("More than " + std::to_string(kMaxMarkerLines) + " lines; excess is neglected");
  } catch (const std::exception& e) {
    ShowError("GetPhaseFromdList", e);
  }
  return true;
}

void ConvertdListToMarker(const std::string& name, const std::function<void()>& onceTaken) {
  try {
    UserAbort = false;
    MarkerAddFrom(kIndexingSource, name, onceTaken);
  } catch (const std::exception& e) {
    ShowError("ConvertdListToMarker", e);
  }
}

void IndexCubicFromPeakList(CubicCentring centring, const IndexingWindowSteps& steps) {
  try {
    if (IdentifiedPeakCount == 0) {
      MsgBox("Peaks must be identified first.\r\nUse menu Process / Find Peaks (Or Use Cursor Add to List)");
      return;
    }
    MsgBox("First line in the list serves a major role in indexing.Edit list if needed!");
    if (!DistributionCalibrated()) {
      MsgBox(std::string("The peak list can only be indexed on a calibrated distribution.\r\n") +
             kNeedCalibrationText);
      return;
    }
    if (centring == CubicCentring::F && !PeaksIdentified) {
      PeaksIdentified = true;
      if (steps.RefreshPeakList) steps.RefreshPeakList();
    }
    dExperimentalMin = static_cast<float>(Div(kTwoPiTen, QAxis(Rdim)));
    const auto& info = CurrentPictureInfo;
    const double q1 = Q1pernmfromRpixel(info.ExperimentalInfo.Llambda, info.ScannerResolution, PeakTable(2),
                                        info.ExperimentalInfo.LambdaA);
    if (!(q1 > 0)) {  // a first peak on the centre has no spacing
      MsgBox("Invalid peak position. Try to Find Peaks again");
      return;
    }
    const double d1 = Div(kTwoPiTen, q1);
    double factor = 1;
    std::string prefix = "Cubic_P_a=";
    IndexTriple reference{1, 0, 0};
    if (centring == CubicCentring::I) factor = std::sqrt(2.0), prefix = "Cubic_I_a=", reference = {1, 1, 0};
    if (centring == CubicCentring::F) factor = std::sqrt(3.0), prefix = "Cubic_F_a=", reference = {1, 1, 1};
    const double a = d1 * factor;
    const float aTrial = CSng(a);
    const std::string name = prefix + FormatNumber(aTrial, "##0.000");
    if (aTrial < dExperimentalMin) {
      MsgBox("Invalid peak position. Try to Find Peaks again");
      return;
    }
    CalcCubicd(aTrial, dExperimentalMin, LastCalculateddListForIndexing, LastCalculatedIndexTripletsForIndexing,
               NLastCalculatedLinesInInterval);
    if (centring == CubicCentring::F)
      ReducedListToFcc(LastCalculateddListForIndexing, LastCalculatedIndexTripletsForIndexing,
                       NLastCalculatedLinesInInterval);
    if (centring == CubicCentring::I)
      ReducedListToBcc(LastCalculateddListForIndexing, LastCalculatedIndexTripletsForIndexing,
                       NLastCalculatedLinesInInterval);

    // The scale of the generic intensities: the reference line gets 100. Taken before the
    // marker is made, so that a scattering factor that cannot be had leaves nothing behind.
    const float norm = CSng(Div(100.0, double(CubicMultiplicity(reference.a, reference.b, reference.c)) *
                                           GenericCubicIntensity(centring, reference.a, reference.b, reference.c,
                                                                 aTrial)));
    const int16_t before = NMarkers;
    ConvertdListToMarker(name, steps.MarkerTaken);
    if (NMarkers != before + 1) return;  // refused or removed again: nothing else changes

    // The structure in hand takes the lattice parameter only now that the marker stands.
    CurrentStructure.aCell(1) = a;
    CurrentStructure.EditedFlag = true;

    MarkerRecord& m = Markers(NMarkers);
    for (long i = 1; i <= m.DIndexMax; ++i) {
      const IndexTriple& t = LastCalculatedIndexTripletsForIndexing(i);
      m.Intensity(i) = static_cast<float>(GenericCubicIntensity(centring, t.a, t.b, t.c, aTrial) * norm *
                                          CubicMultiplicity(t.a, t.b, t.c));
    }
    if (steps.Update) {
      steps.Update();
    } else {
      ShowMarkers = true;
      ShowPeaks = false;
    }
    CountShowFlagsSetByACommand({&ShowMarkers, &ShowPeaks});
  } catch (const std::exception& e) {
    ShowError(RoutineOf(centring), e);
  }
}

void InstallIndexingMarkerSource() {
  auto before = FillMarkerFromSource;
  FillMarkerFromSource = [before](const std::string& source, const std::string& name) {
    if (source == kIndexingSource) return GetPhaseFromdList(name);
    if (before) return before(source, name);
    MsgBox("Unexpected value of MarkerSource : " + source + "\r\n" + InformDeveloperText);
    ErrorOccurred = true;
    return false;
  };
}

}  // namespace qv
