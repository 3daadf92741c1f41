#include "distribution/Merging.h"

#include <cmath>
#include <exception>

#include "chart/ChartDisplay.h"
#include "chart/ChartTable.h"
#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "radial/RadialHooks.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/MergedCalibrationState.h"
#include "state/ImageFilesState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"

namespace qv {

namespace {

constexpr const char* kCrLf = "\r\n";

// One source: its intensities, Q values, points and calibration.
struct Source {
  bool memory = false;
  int16_t m = 0;
  long points = 0;
  double calibration = 0;
  std::string title, listText;
  double S(long i) const {
    if (memory) {
      if (i < 1 || i > static_cast<long>(CompareI.Rows())) Raise(ErrSubscript);
      return CompareI(i, m);
    }
    if (i < 1 || i > Rdim) Raise(ErrSubscript);
    return MergeSource == "Gross" ? Gross(i) : GrossFromCorrected(i);
  }
  double Q(long i) const { return memory ? CompareX(i, m) : QAxis(i); }
};

Source SourceOf(const std::string& name) {
  Source s;
  if (name.compare(0, 3, "Mem") == 0) {
    s.memory = true;
    const char c = name.empty() ? '0' : name.back();
    s.m = static_cast<int16_t>(c - '0');
    if (s.m < 1 || s.m > NCompareMemories) Raise(ErrSubscript);
    s.points = NPointsInMemory(s.m);
    s.calibration = s.points >= 1 ? CompareX(1, s.m) : 0;
    s.title = MemoryTitle(s.m);
    s.listText = MemoryTitle(s.m) + MemoryName(s.m);
  } else if (name == "Gross" || name == "Gross from Corrected") {
    const VbArray<double>& a = name == "Gross" ? Gross : GrossFromCorrected;
    if (!a.IsAllocated() || a.UBound() < Rdim || !QAxis.IsAllocated() || QAxis.UBound() < Rdim) Raise(ErrSubscript);
    s.points = Rdim;
    s.calibration = R_to_QConst;
    s.title = PatternTitle;
    s.listText = PatternTitle + name;
  } else {
    Raise(ErrInvalidCall);
  }
  return s;
}

// Reads a channel number typed into an input box; empty or Cancel keeps `current`.
int16_t AskChannel(const std::string& prompt, int16_t current) {
  const auto answer = Plat().InputBox(prompt, "", "");
  if (!answer || answer->empty()) return current;
  const auto v = ParseNumber(*answer);
  if (!v) Raise(ErrTypeMismatch);
  if (!(std::abs(*v) < 32767.5)) Raise(ErrOverflow);
  return CInt(*v);
}

void EndOfMerge() {
  ShowMergedFlag = true;
  MergedProperties.Legend = "Merged: " + MergedName;
  RefreshShowCheckBoxes();
  CallRadialHook(RadialHooks.RefreshChartMenus);
  FillTomb();
  ShowTomb();
}

}  // namespace

std::vector<std::string> MergeSources() {
  std::vector<std::string> v{"Gross"};
  if (GrossFromCorrectedExistFlag) v.emplace_back("Gross from Corrected");
  for (int m = 1; m <= NCompareMemories; ++m) v.push_back("Memory-" + std::to_string(m));
  return v;
}

void MergeUnprocessed() {
  try {
    const Source src = SourceOf(MergeSource);
    if (!MergedExistFlag) {
      if (!QAxisValidFlag) {
        MsgBox("For safety reason merging is done in Q-space => Please first fill in calibration data (camera "
               "length, etc. on Info-form");
        return;
      }
      const long n = src.points;
      VbArray<double> x(1, std::max<long>(n, 1)), y(1, std::max<long>(n, 1));
      double mx = -1e30, mn = 1e30;
      for (long i = 1; i <= n; ++i) {
        x(i) = src.Q(i);
        y(i) = src.S(i);
        if (y(i) > mx) mx = y(i);
        if (y(i) < mn) mn = y(i);
      }
      if (src.memory) {
        mx = MemoryMax(src.m);
        mn = MemoryMin(src.m);
      } else if (MergeSource == "Gross") {
        mx = GrossMax;
        mn = 0;
      }
      MergedX = std::move(x);
      MergedY = std::move(y);
      NPointsInMerged = static_cast<int16_t>(n);
      MergedR_to_QConst = src.calibration;
      MergedLlambda = CurrentPictureInfo.ExperimentalInfo.Llambda;
      MergedScannerResolution = CurrentPictureInfo.ScannerResolution;
      MergedMax = mx;
      MergedMin = mn;
      MergedName = src.title;
      AlreadyMerged = {src.listText};
      MergedExistFlag = true;
      ShowMergedFlag = true;
      RefreshShowCheckBoxes();
      CallRadialHook(RadialHooks.RefreshChartMenus);
      MsgBox(std::string("OK. Present distribution will be merged with the next one.") + kCrLf +
             "Load and process next pattern to be merged" + kCrLf + "AND" + kCrLf + "Select this menu point AGAIN" +
             kCrLf + kCrLf + "Do NOT forget to check and fine-tune CALIBRATION of each distribution BEFORE Merging");
      EndOfMerge();
      return;
    }

    const double c = src.calibration;
    if (std::abs(MergedR_to_QConst - c) > 0.0005 * MergedR_to_QConst) {
      MsgBox("Different calibrations. => Abort" + std::string(kCrLf) + "MergedR_to_QConst=" +
             NumText(MergedR_to_QConst) + kCrLf + (src.memory ? "Q_comp(1, MemN)=" : "R_to_QConst=") + NumText(c));
      return;
    }
    const long count = std::min<long>(NPointsInMerged, src.points);
    MergeNormStartChannel = AskChannel("Enter Starting channel number for nomalization", MergeNormStartChannel);
    MergeNormEndChannel = AskChannel("Enter Ending channel number for nomalization", MergeNormEndChannel);
    const long a = MergeNormStartChannel, b = MergeNormEndChannel;
    const long merged = std::min<long>(NPointsInMerged, MergedY.IsAllocated() ? MergedY.UBound() : 0);
    const long sourceEnd = src.memory ? static_cast<long>(CompareI.Rows()) : src.points;
    if (a <= b && (a < 1 || b > merged || b > sourceEnd)) Raise(ErrSubscript);
    double ratioSum = 0, mergedSum = 0;
    long k = 0;
    for (long j = a; j <= b; ++j) {
      const double mj = MergedY(j);
      if (!(mj > 0)) continue;
      ratioSum += src.S(j) / mj;
      mergedSum += mj;
      ++k;
    }
    if (k == 0) Raise(ErrDivisionByZero);
    const double r = ratioSum / static_cast<double>(k), mean = mergedSum / static_cast<double>(k);
    if (r == 1) {
      MsgBox("The present distribution is identical with the one to be merged => Request for a meaningless operation "
             "is neglected.");
      return;
    }
    VbArray<double> y = MergedY;
    double mx = -1e30, mn = 1e30;
    for (long i = 1; i <= count; ++i) {
      const double s = src.S(i);
      if (r > 1) {
        y(i) = s >= r * mean ? r * y(i) : s;
      } else if (y(i) >= mean) {
        y(i) = s / r;
      }
      if (y(i) < mn) mn = y(i);
      if (y(i) > mx) mx = y(i);
    }
    MergedY = std::move(y);
    MergedMax = mx;
    MergedMin = mn;
    AlreadyMerged.push_back(src.listText);
    MergedName += " + " + src.title;
    EndOfMerge();
  } catch (const std::exception& e) {
    ShowError("MergeUnprocessed", ": ", e);
  }
}

void MergeReset() {
  try {
    if (!MergedExistFlag) return;
    if (MsgBox("You are going to erase Merged data. Are you sure?", MsgButtons::YesNo) != MsgResult::Yes) return;
    MergedExistFlag = false;
    ShowMergedFlag = false;
    MergedLlambda = 0;
    MergedScannerResolution = 0;
    MergedY.Erase();
    MergedX.Erase();
    AlreadyMerged.clear();
    MergedName.clear();
    CallRadialHook(RadialHooks.RefreshChartMenus);
    RefreshShowCheckBoxes();
    FillTomb();
    ShowTomb();
  } catch (const std::exception& e) {
    ShowError("mnuProcessMergeReset_Click", ": ", e);
  }
}

}  // namespace qv
