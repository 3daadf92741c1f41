#include "distribution/CompareMemories.h"
#include "distribution/MemoriesShownByTheirCommands.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <set>

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/PatternGeometry.h"
#include "common/RuntimeError.h"
#include "common/StoresKept.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/CrystalState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/PolarState.h"
#include "state/ProcessVariables.h"
#include "state/ProjectState.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace qv {

namespace {

constexpr int kMaxMemories = 5;
constexpr const char* kCrLf = "\r\n";
const char* const kMaxText = "The maximum number of compare memories is ";
const char* const kCalibrationText =
    "First you must fill in Scanner Resolution [pixels/inch] and Camera Constant [mmA] data";
const char* const kExceededText = "Number of compare memories exceeded the expected limit. Inform program developer";

void Status(const std::string& text) { Plat().SetStatusText(StatusPanel::Status, text); }

void Redraw() {
  FillTomb();
  ShowTomb();
}

// The three arrays re-shaped to rows x count (count 0: one point by one memory), keeping
// points 1..NPointsInMemory of every memory that stays.
void Reshape(long rows, long count) {
  if (count < 1) {
    CompareX.ReDim(1, 1, 1, 1);
    CompareI.ReDim(1, 1, 1, 1);
    CompareSigma.ReDim(1, 1, 1, 1);
    return;
  }
  if (rows < 1) rows = 1;
  VbArray2<double> x(1, rows, 1, count), y(1, rows, 1, count), s(1, rows, 1, count);
  const long oldCols = CompareX.IsAllocated() ? CompareX.UBound(2) : 0;
  const long oldRows = CompareX.IsAllocated() ? CompareX.UBound(1) : 0;
  const bool haveSigma = CompareSigma.IsAllocated() && CompareSigma.UBound(1) >= oldRows &&
                         CompareSigma.UBound(2) >= oldCols;
  for (long m = 1; m <= std::min(count, oldCols); ++m) {
    const long n = std::min({static_cast<long>(NPointsInMemory(m)), rows, oldRows});
    for (long i = 1; i <= n; ++i) {
      x(i, m) = CompareX(i, m);
      y(i, m) = CompareI(i, m);
      if (haveSigma) s(i, m) = CompareSigma(i, m);
    }
  }
  CompareX = std::move(x);
  CompareI = std::move(y);
  CompareSigma = std::move(s);
}

void SearchExtremes(int16_t m) {
  MemoryMax(m) = -1e30;
  MemoryMin(m) = 1e30;
  for (long i = 1; i <= NPointsInMemory(m); ++i) {
    const double v = CompareI(i, m);
    if (v > MemoryMax(m)) MemoryMax(m) = v;
    if (v < MemoryMin(m)) MemoryMin(m) = v;
  }
}

// Rows the arrays need for the memories in use and a memory of n points.
long RowsFor(long n) {
  long rows = std::max<long>({static_cast<long>(CompareRdim), static_cast<long>(Rdim), n, 1});
  for (long m = 1; m <= NCompareMemories; ++m) rows = std::max<long>(rows, NPointsInMemory(m));
  return rows;
}

void WriteMemory(int16_t m, const StoredDistribution& d) {
  const long n = static_cast<long>(d.X.size());
  for (long i = 1; i <= static_cast<long>(CompareX.UBound(1)); ++i) {
    const bool in = i <= n;
    CompareX(i, m) = in ? d.X[i - 1] : 0;
    CompareI(i, m) = in ? d.I[i - 1] : 0;
    CompareSigma(i, m) = in && !d.Sigma.empty() ? d.Sigma[i - 1] : 0;
  }
  NPointsInMemory(m) = static_cast<int16_t>(n);
  MemoryTitle(m) = d.Title;
  MemoryName(m) = d.Kind;
  SearchExtremes(m);
}

struct CopySource {
  const char* item;
  const char* copyFrom;
  const char* storedName;
  std::function<double(long)> value;
  std::function<double(long)> sigma;  // empty: none
  std::function<long()> length;       // points available
  bool qiqData = false;               // holds data on the channels of Q*i(Q) alone (QiQHeldChannels)
};

long LengthOf(const VbArray<double>& a) { return a.IsAllocated() && a.LBound() <= 1 ? a.UBound() : 0; }
long LengthOf(const VbArray<float>& a) { return a.IsAllocated() && a.LBound() <= 1 ? a.UBound() : 0; }

const std::vector<CopySource>& Sources() {
  static const std::vector<CopySource> s = [] {
    std::vector<CopySource> v;
    auto plain = [&v](const char* item, const char* from, const char* name, VbArray<double>* a,
                      VbArray<double>* sigma) {
      CopySource c{item, from, name, [a](long i) { return (*a)(i); }, {}, [a, sigma] {
                     const long n = LengthOf(*a);
                     return sigma ? std::min(n, LengthOf(*sigma)) : n;
                   }};
      if (sigma) c.sigma = [sigma](long i) { return (*sigma)(i); };
      v.push_back(c);
    };
    auto curve = [&v](const char* item, const char* from, const char* name, DistributionCurve* c) {
      v.push_back({item, from, name, [c](long i) { return c->Values(i); }, {}, [c] { return LengthOf(c->Values); },
                   c == &QiQCurve || c == &StructureFactorCurve || c == &DirectBeamCorrectionCurve});
    };
    plain("mnuDistributionGross", "Gross", "Gross", &Gross, &GrossSigma);
    plain("mnuDistributionGrossFromCorrected", "Gross from Corrected", "Gross from Corrected", &GrossFromCorrected,
          &GrossFromCorrectedSigma);
    plain("mnuDistributionGrossAboveAverage", "Gross Above Average", "Gross Above Average", &GrossAboveAverage,
          nullptr);
    plain("mnuDistributionMaxOfRing", "MaxOfRings", "Max Of Rings", &MaxOfRing, nullptr);
    plain("mnuDistributionGrossIntegral", "Gross Integral", "Gross Integral", &GrossIntegral, nullptr);
    plain("mnuDistributionGrossFromCorrectedIntegral", "Gross from Corrected Integral",
          "Gross from Corrected Integral", &GrossFromCorrectedIntegral, nullptr);
    plain("mnuDistributionMerged", "Merged", "Merged", &MergedY, nullptr);
    plain("mnuDistributionBKG", "BKG", "Background", &BKGFitted, &BKGFittedSigma);
    plain("mnuDistributionNet", "Net", "Net", &Net, &NetSigma);
    plain("mnuDistributionNetAboveAverage", "Net Above Average", "Net Above Average", &NetAboveAverage, nullptr);
    v.push_back({"mnuDistributionModelled", "Modelled", "Modelled",
                 [](long i) { return static_cast<double>(ModelledDistribution(i)); }, {},
                 [] { return LengthOf(ModelledDistribution); }});
    plain("mnuDistributionfAvSq", "fAvSq", "fAvSq", &fMeanSq, nullptr);
    plain("mnuDistributionfSqAv", "fSqAv", "fSqAv", &fSqMean, nullptr);
    curve("mnuDistributionQiQ", "Qi(Q)", "Qi(Q)", &QiQCurve);
    curve("mnuDistributionDirectBeamCorrection", "DirectBeam Correction", "DirectBeam Correction",
          &DirectBeamCorrectionCurve);
    curve("mnuDistributionBaseLine", "BaseLine", "BaseLine Correction", &BaseLineCurve);
    curve("mnuDistributionStructFactor", "StructFactor", "Structure Factor", &StructureFactorCurve);
    curve("mnuDistributionQiQPrime", "Qi(Q)Prime", "Qi(Q)Prime", &QiQPrimeCurve);
    return v;
  }();
  return s;
}

void ShowAddFailure(const std::string& name, const std::exception& e) {
  MsgBox("Error in " + name + ". Inform program developer!" + kCrLf + "Error : " + std::to_string(ErrNumber(e)) +
         " " + ErrDescription(e));
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& CopyMenuKinds() {
  static const std::vector<std::pair<std::string, std::string>> k = [] {
    std::vector<std::pair<std::string, std::string>> v;
    for (const CopySource& s : Sources()) v.emplace_back(s.item, s.copyFrom);
    return v;
  }();
  return k;
}

std::string TitleAndKind(const std::string& title, const std::string& kind) {
  auto last3 = [](const std::string& s) { return s.size() <= 3 ? s : s.substr(s.size() - 3); };
  if (kind.empty() || last3(title) == last3(kind)) return title;
  if (title.empty()) return kind;
  return title + " : " + kind;
}

std::string TitleJoinedWithKind(const std::string& title, const std::string& kind) {
  return kind.empty() ? title : title + "_" + kind;
}

std::string MemoryLegend(int m, const std::string& title, const std::string& kind) {
  return "Mem-" + std::to_string(m) + ": " + TitleAndKind(title, kind);
}

std::vector<MemoryMenuItem> MemoryMenuRule() {
  std::vector<MemoryMenuItem> v;
  const int c = NCompareMemories;
  v.push_back({"mnuCompareAdd", -1, "", CompareMemoryFree, true});
  v.push_back({"mnuCompareDelete", -1, "", c > 0, true});
  for (int m = 1; m <= kMaxMemories; ++m) {
    const std::string n = std::to_string(m);
    const bool used = m <= c;
    const std::string tail = used ? " : " + MemoryTitle(m) + " : " + MemoryName(m) : "";
    v.push_back({"mnuCompareDeleteIndividual", m, "Memory " + n + tail, used, used});
    v.push_back({"mnuFileSaveAsFromIndividualMemory", m, "From Compare Memory " + n + tail, used, true});
    v.push_back({"mnuFileLoadToIndividualMemory", m, "To Compare Memory " + n + tail, m <= c + 1, true});
  }
  return v;
}

void RefreshMemoryMenus() {
  if (ApplyMemoryMenusHook) ApplyMemoryMenusHook(MemoryMenuRule());
}

namespace {

bool RefuseFull() {
  if (CompareMemoryFree && NCompareMemories < kMaxMemories) return false;
  if (!CompareMemoryFree) {
    MsgBox(kMaxText + std::to_string(kMaxMemories));
  } else {
    MsgBox(kExceededText);
  }
  CompareMemoryFree = false;
  RefreshMemoryMenus();
  return true;
}

void CountAppended() {
  NCompareMemories = static_cast<int16_t>(NCompareMemories + 1);
  NextCompareMemory = static_cast<int16_t>(NCompareMemories + 1);
  if (NCompareMemories >= kMaxMemories) CompareMemoryFree = false;
}

unsigned long& ShownOrHidden() {
  static unsigned long set = 0;
  return set;
}

// A memory added shows the memories.
void Shown() {
  ++ShownOrHidden();
  ShowCompareMemories = true;
  RefreshShowCheckBoxes();
}

// No memory left hides them.
void Hidden() {
  ++ShownOrHidden();
  ShowCompareMemories = false;
  RefreshShowCheckBoxes();
}

}  // namespace

unsigned long CompareMemoriesShownOrHidden() { return ShownOrHidden(); }

bool StoreInMemory(int16_t m, const StoredDistribution& d, const std::function<void()>& beforeItChanges) {
  const long n = static_cast<long>(d.X.size());
  if (n > 32767 || d.I.size() != d.X.size() || (!d.Sigma.empty() && d.Sigma.size() != d.X.size()))
    Raise(ErrSubscript);
  if (m >= 1 && m <= NCompareMemories) {
    if (beforeItChanges) beforeItChanges();
    Reshape(RowsFor(n), NCompareMemories);
    CompareRdim = static_cast<int16_t>(CompareX.UBound(1));
    WriteMemory(m, d);
    MemoryProperties(m).Legend = MemoryLegend(m, d.Title, d.Kind);
    ProjectChanged = true;  // the memories are saved with the project
    RefreshRautoMax();
    RefreshMemoryMenus();
    return true;
  }
  if (RefuseFull()) return false;
  if (m != NCompareMemories + 1) Raise(ErrSubscript);
  if (!(R_to_QConst > 0)) {
    MsgBox(kCalibrationText);
    return false;
  }
  if (beforeItChanges) beforeItChanges();
  const long rows = RowsFor(n);
  Reshape(rows, NCompareMemories + 1);
  CompareRdim = static_cast<int16_t>(rows);
  CountAppended();
  WriteMemory(m, d);
  MemoryProperties(m).Legend = MemoryLegend(m, d.Title, d.Kind);
  ProjectChanged = true;  // the memories are saved with the project
  RefreshRautoMax();
  Shown();
  RefreshMemoryMenus();
  return true;
}

void CopyToCompareMemory() {
  ProjectChanged = true;
  try {
    if (RefuseFull()) return;
    if (!QAxisValidFlag) {
      MsgBox(kCalibrationText);
      return;
    }
    const CopySource* src = nullptr;
    for (const CopySource& s : Sources())
      if (CopyFrom == s.copyFrom) src = &s;
    StoredDistribution d;
    d.Title = PatternTitle;
    long n = Rdim, first = 1;
    long sector = -1;  // radial points of a sector copy
    if (src && CopyFrom == "Merged") {
      // The merged distribution's own points, which the arrays must hold.
      n = NPointsInMerged;
      if (n < 0 || n > std::min(LengthOf(MergedX), LengthOf(MergedY))) Raise(ErrSubscript);
    }
    if (src && src->qiqData) {
      // Q*i(Q) and the curves made with it: the channels where they hold data alone (0 or 1
      // elsewhere is no data, and a memory keeps no point that holds none).
      const ChannelSpan held = QiQHeldChannels();
      first = held.First;
      n = held.Last;
      if (held.Count() < 1) {
        MsgBox(std::string(src->storedName) + " holds no data on the channels of the distribution: nothing is copied.");
        return;
      }
    }
    if (src) {
      // The source must cover the points copied; checked before any memory is touched.
      if (src->length() < n) Raise(ErrSubscript);
      d.Kind = src->storedName;
    } else if (CopyFrom == "Empty") {
      d.Kind = "Empty";
    } else if (CopyFrom == "Sector") {
      // The chosen sector over its radial points; the points past them stay 0.
      const long s = SectorToShow;
      if (s < 1 || s > NumberOfSectors || !SectorDistr.IsAllocated()) Raise(ErrSubscript);
      const float a = static_cast<float>((s - 1) * SectorWidth + SectorStartAngle);
      const float b = static_cast<float>((s - 1) * SectorWidth + SectorEndAngle);
      d.Kind = " Sector_" + std::to_string(s) + " [" + FormatNumber(a, "##0.0") + "-" + FormatNumber(b, "##0.0") +
               "] NP=" + std::to_string(SectorTotalPoints(s));
      sector = std::min<long>(PolarNR, SectorDistr.UBound(2));
    } else {
      MsgBox("Unexpected >>CopyFrom<< type in >>CopyToCompareMemory<< " + InformDeveloperText);
    }
    Status("Copying data to compare memory ... Please wait ...");
    const auto& info = CurrentPictureInfo;
    for (long r = first; r <= n; ++r) {
      d.X.push_back(CopyFrom == "Merged" && src
                        ? MergedX(r)
                        : Q1pernmfromRpixel(info.ExperimentalInfo.Llambda, info.ScannerResolution,
                                            static_cast<double>(r), info.ExperimentalInfo.LambdaA));
      d.I.push_back(src ? src->value(r) : r <= sector ? SectorDistr(SectorToShow, r) : 0.0);
      d.Sigma.push_back(src && src->sigma ? src->sigma(r) : 0.0);
    }
    const int16_t m = static_cast<int16_t>(NCompareMemories + 1);
    const long rows = RowsFor(static_cast<long>(d.X.size()));
    Reshape(rows, m);
    CompareRdim = static_cast<int16_t>(rows);
    CountAppended();
    WriteMemory(m, d);
    MemoryProperties(m).Legend = MemoryLegend(m, PatternTitle, d.Kind);
    Shown();
    ErrorOccurred = false;
    Redraw();
    RefreshMemoryMenus();
    Status("Status");
  } catch (const std::exception& e) {
    ShowAddFailure("mnuCompareAdd", e);
    Status("Status");
    RefreshMemoryMenus();
  }
}

bool LoadArrayToMemory(int16_t m, int16_t n, const VbArray<double>& arr, const std::string& title,
                       const std::string& kind, long first) {
  try {
    Status("Loading data to compare memory ... Please wait ...");
    if (n < 0 || first < 1 || LengthOf(arr) < n || LengthOf(QAxis) < n) Raise(ErrSubscript);
    StoredDistribution d;
    d.Title = title;
    d.Kind = kind;
    for (long j = first; j <= n; ++j) {
      d.X.push_back(QAxis(j));
      d.I.push_back(arr(j));
    }
    const bool stored = StoreInMemory(m, d);
    if (stored) ErrorOccurred = false;
    Status("Status");
    return stored;
  } catch (const std::exception& e) {
    ShowAddFailure("LoadArrayToMemory", e);
    Status("Status");
    return false;
  }
}

void MultiCompClear() {
  try {
    Status("Deleting compare memory ... Please wait ...");
    NextCompareMemory = 1;
    NCompareMemories = 0;
    Hidden();
    CompareMemoryFree = true;
    Reshape(1, 0);
    for (long m = 1; m <= kMaxMemories; ++m) {
      MemoryTitle(m).clear();
      MemoryProperties(m).Legend.clear();
      NPointsInMemory(m) = 0;
      MemoryMax(m) = 0;
      MemoryMin(m) = 0;
    }
    CompareRdim = Rdim;
    RefreshRautoMax();
    RefreshMemoryMenus();
    Status("Status");
  } catch (const std::exception& e) {
    ShowError("MultiCompClear", ": ", e);
  }
}

// The memory a reference to memory m names once memory k of `count` is deleted: a memory
// below k keeps its number, one above it moves down with its curve, and the deleted memory
// itself is no memory (0). A number outside the memories in use names none before and after.
int16_t MemoryAfterDeletion(int16_t m, int16_t k, int16_t count) {
  if (m < 1 || m > count || m < k) return m;
  return m == k ? int16_t{0} : static_cast<int16_t>(m - 1);
}

// A distribution named "Memory m" (the lists of the background, the fit and the peaks) or
// "Memory-m" (those of Q*i(Q) and the merging), renamed as MemoryAfterDeletion says; one
// that named the deleted memory names kDeletedMemory, which no memory stored later takes.
void FollowMemoryDeletion(std::string& name, int16_t k, int16_t count) {
  if (name.size() != 8 || (name.compare(0, 7, "Memory ") != 0 && name.compare(0, 7, "Memory-") != 0)) return;
  const char digit = name[7];
  if (digit < '1' || digit > '5') return;
  const int16_t now = MemoryAfterDeletion(static_cast<int16_t>(digit - '0'), k, count);
  if (now == 0) name = kDeletedMemory;
  else name[7] = static_cast<char>('0' + now);
}

namespace {

// Every store that names a compare memory follows the deletion of memory k of `count`: the
// sources of the background, the net intensity, Q*i(Q) (and what the one in hand was made
// of), the peak search and the merging, the fit target with its memory number and the target
// of the last fit, and the notices told of where a memory begins (keyed by its number).
void FollowDeletionInReferences(int16_t k, int16_t count) {
  for (std::string* name : {&BKGSource, &NetSource, &QiQSource, &QiQMadeOf.Source, &PeakSearchedDistr, &PeaksFoundOn, &FitTo,
                            &FitMeasuredTarget, &MergeSource})
    FollowMemoryDeletion(*name, k, count);
  if (FitToMemoryNumber >= 1 && FitToMemoryNumber <= kMaxMemories)
    FitToMemoryNumber = MemoryAfterDeletion(FitToMemoryNumber, k, count);
  // A notice key begins with the memory's number (0: the merged distribution). The deleted
  // memory's own go with its points.
  std::set<std::string> told;
  for (const std::string& key : LateStartsTold) {
    const size_t space = key.find(' ');
    const std::string number = key.substr(0, space);
    if (space == std::string::npos || number.size() != 1 || number[0] < '1' || number[0] > '5') {
      told.insert(key);
      continue;
    }
    const int16_t m = static_cast<int16_t>(number[0] - '0');
    if (m == k) continue;
    told.insert(std::to_string(MemoryAfterDeletion(m, k, count)) + key.substr(space));
  }
  LateStartsTold = std::move(told);
}

}  // namespace

void ClearAllCompare() {
  try {
    // Memories deleted are a change of the project, offered for saving; every reference to
    // one of them names no memory, as when each is deleted from the last down.
    const int16_t count = std::min<int16_t>(NCompareMemories, static_cast<int16_t>(kMaxMemories));
    if (count > 0) ProjectChanged = true;
    for (int16_t k = count; k >= 1; --k) FollowDeletionInReferences(k, k);
    MultiCompClear();
    for (int16_t k = count; k >= 1; --k) {
      if (FitOptionsHooks.MemoryDeleted) FitOptionsHooks.MemoryDeleted(k, k);
      if (MemoryDeletedHook) MemoryDeletedHook(k, k);
    }
    ErrorOccurred = false;
    Redraw();
  } catch (const std::exception& e) {
    ShowError("ClearAllCompare", ": ", e);
  }
}

void DeleteCompareMemory(int16_t k) {
  try {
    if (k < 1 || k > NCompareMemories) {
      MsgBox("Unexpected reference to (unfilled) Memory " + std::to_string(k) + " Inform program developer!");
      return;
    }
    Status("Deleting compare memory ... Please wait ...");
    const long rows = CompareX.UBound(1);
    for (long i = k + 1; i <= NCompareMemories; ++i) {
      for (long p = 1; p <= rows; ++p) {
        CompareX(p, i - 1) = CompareX(p, i);
        CompareI(p, i - 1) = CompareI(p, i);
        CompareSigma(p, i - 1) = CompareSigma(p, i);
      }
      MemoryMax(i - 1) = MemoryMax(i);
      MemoryMin(i - 1) = MemoryMin(i);
      NPointsInMemory(i - 1) = NPointsInMemory(i);
      MemoryTitle(i - 1) = MemoryTitle(i);
      MemoryName(i - 1) = MemoryName(i);
      // The memory moved down is labelled by its new number, as the chart labels it when it
      // draws it: so also while the memories are hidden, and in the project saved then.
      MemoryProperties(i - 1).Legend = MemoryLegend(static_cast<int>(i - 1), MemoryTitle(i), MemoryName(i));
    }
    const int16_t last = NCompareMemories;
    MemoryTitle(last).clear();
    MemoryProperties(last).Legend.clear();
    NPointsInMemory(last) = 0;
    MemoryMax(last) = 0;
    MemoryMin(last) = 0;
    FollowDeletionInReferences(k, NCompareMemories);
    ProjectChanged = true;
    NCompareMemories = static_cast<int16_t>(NCompareMemories - 1);
    NextCompareMemory = static_cast<int16_t>(NCompareMemories + 1);
    if (FitOptionsHooks.MemoryDeleted) FitOptionsHooks.MemoryDeleted(k, last);
    if (MemoryDeletedHook) MemoryDeletedHook(k, last);
    Reshape(rows, NCompareMemories);
    CompareMemoryFree = true;
    if (NCompareMemories == 0) Hidden();
    ErrorOccurred = false;
    Redraw();
    RefreshMemoryMenus();
    Status("Status");
  } catch (const std::exception& e) {
    ShowError("mnuCompareDeleteIndividual_Click", ": ", e);
  }
}

namespace {

// The stores of the compare memories (their arrays in their shape, names, counts, extremes,
// legends and flags), kept as they are now.
using MemoryStoresKept = StoresKept<VbArray2<double>, VbArray2<double>, VbArray2<double>, VbArray<int16_t>,
                                    VbArray<std::string>, VbArray<std::string>, VbArray<double>, VbArray<double>,
                                    VbArray<PropertiesOfACurve>, int16_t, int16_t, bool, int16_t, bool, std::string>;
std::shared_ptr<MemoryStoresKept> KeepMemoryStores() {
  return std::make_shared<MemoryStoresKept>(CompareX, CompareI, CompareSigma, NPointsInMemory, MemoryTitle, MemoryName,
                                            MemoryMax, MemoryMin, MemoryProperties, NCompareMemories,
                                            NextCompareMemory, CompareMemoryFree, CompareRdim, ShowCompareMemories,
                                            CopyFrom);
}

}  // namespace

std::function<void()> KeepCompareMemories() {
  const auto kept = KeepMemoryStores();
  // Whether the work counts as saved is not put back: work done since beside the memories
  // (a marker added, G(r) calculated) stays to be saved.
  return [kept] {
    kept->PutBack();
    RefreshShowCheckBoxes();
    Redraw();
    RefreshMemoryMenus();
  };
}

std::function<std::function<void()>()> CompareMemoriesToSetAside() {
  const auto kept = KeepMemoryStores();
  return [kept] {
    kept->Swap();
    return std::function<void()>([kept] { kept->Swap(); });
  };
}

double LargestStoredRadius() {
  const PictureInfo& p = CurrentPictureInfo;
  // A point the wavelength does not reach has no radius, and adds none.
  auto radius = [&p](double q) {
    const double r = LinePlaceFromQ1pernm(q, p.ExperimentalInfo.Llambda, p.ScannerResolution, p.ExperimentalInfo.LambdaA);
    return r < kLineBeyondReach ? r : 0.0;
  };
  double r = 0;
  for (long m = 1; m <= NCompareMemories; ++m) {
    const long n = NPointsInMemory(m);
    if (n >= 1 && CompareX.IsAllocated() && n <= CompareX.UBound(1) && m <= CompareX.UBound(2))
      r = std::max(r, radius(CompareX(n, m)));
  }
  if (MergedExistFlag && NPointsInMerged >= 1 && LengthOf(MergedX) >= NPointsInMerged)
    r = std::max(r, radius(MergedX(NPointsInMerged)));
  return r;
}

}  // namespace qv
