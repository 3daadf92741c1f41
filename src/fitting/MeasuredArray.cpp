#include "fitting/MeasuredArray.h"

#include <algorithm>
#include <optional>
#include <string>

#include "chart/CurveCatalogue.h"
#include "common/CommonState.h"
#include "common/Messages.h"
#include "distribution/ChannelGrid.h"
#include "fitting/FitState.h"
#include "fitting/FitWindow.h"
#include "platform/Platform.h"
#include "state/RadialState.h"

namespace qv {

namespace {

struct Target {
  const char* name;
  const double* max;
  bool background;
  const char* multiplier;
  VbArray<double>* values;
  VbArray<double>* sigma;  // nullptr: 1.0 in every channel
};

const char* const kFitTargetNames[] = {"Gross",   "Gross from Corrected", "Gross Above Average",
                                       "Maximal Values Along Rings", "Merged", "Gross Integral",
                                       "Gross from Corrected Integral", "Net", "Net Above Average"};

// 1..5 for "Memory 1".."Memory 5", else 0.
int16_t MemoryOfTarget(const std::string& name) {
  if (name.size() == 8 && name.rfind("Memory ", 0) == 0 && name[7] >= '1' && name[7] <= '5')
    return static_cast<int16_t>(name[7] - '0');
  return 0;
}

}  // namespace

std::string FitDistributionProblem(const std::string& name) {
  if (std::string missing = MissingDistributionText(name); !missing.empty()) return missing;
  if (name.empty()) return "No distribution is named.";
  for (const char* t : kFitTargetNames)
    if (name == t) return {};
  const int16_t k = MemoryOfTarget(name);
  const std::string quoted = "\"" + name + "\"";
  if (k == 0) return quoted + " names no distribution a fit is made to.";
  if (k > NCompareMemories)
    return quoted + " does not exist: " +
           (NCompareMemories < 1 ? std::string("the project holds no compare memory.")
                                 : "the project holds compare memories 1 to " + std::to_string(NCompareMemories) + ".");
  const bool held = NPointsInMemory.IsAllocated() && k >= NPointsInMemory.LBound() && k <= NPointsInMemory.UBound();
  if (!held || NPointsInMemory(k) < 1) return quoted + " holds no points.";
  const bool known = MemoryMax.IsAllocated() && k >= MemoryMax.LBound() && k <= MemoryMax.UBound();
  if (!known || !(MemoryMax(k) > 0)) return quoted + " holds no value above 0.";
  return {};
}

void FillupMeasuredArray() {
  try {
    const Target targets[] = {
        {"Gross", &GrossMax, true, "d*d", &Gross, &GrossSigma},
        {"Gross from Corrected", &GrossFromCorrectedMax, true, "d*d", &GrossFromCorrected, &GrossFromCorrectedSigma},
        {"Gross Above Average", &GrossAboveAverageMax, true, "d*d", &GrossAboveAverage, nullptr},
        {"Maximal Values Along Rings", &MaxOfRingMax, true, "d*d", &MaxOfRing, nullptr},
        {"Merged", &MergedMax, true, "d*d", nullptr, nullptr},
        {"Gross Integral", &GrossIntegralMax, true, "d", &GrossIntegral, nullptr},
        {"Gross from Corrected Integral", &GrossFromCorrectedIntegralMax, true, "d", &GrossFromCorrectedIntegral,
         nullptr},
        {"Net", &NetMax, false, "d*d", &Net, &NetSigma},
        {"Net Above Average", &NetAboveAverageMax, false, "d*d", &NetAboveAverage, nullptr},
    };
    const Target* t = nullptr;
    for (const Target& c : targets)
      if (FitTo == c.name) t = &c;
    const int16_t memory = t ? int16_t{0} : MemoryOfTarget(FitTo);
    // A target that names no distribution of the project (a memory deleted or not held, a
    // name from a damaged file), one gone with its corrected pattern (its largest value may
    // outlive it) or a memory without data is refused in words: nothing is fitted.
    if (const std::string problem = FitDistributionProblem(FitTo); !problem.empty()) {
      MsgBox(problem + " Choose another distribution to fit in the fit options. Nothing is fitted.");
      if (!t && memory == 0) FitRunningFlag = false;
      ErrorOccurred = true;
      return;
    }
    const double largest = t ? *t->max : MemoryMax(memory);
    if (!(largest > 0)) {
      // (A memory without a value above 0 was refused above.)
      if (FitTo == "Net") {
        MsgBox("Input " + FitTo + " seems to be empty. First select menu >>Process<< / >>Calculate Net Peaks<<");
      } else if (FitTo == "Net Above Average") {
        MsgBox("Input " + FitTo + " seems to be empty. First select menu >>Process<< / >>Calculate Net for Points Above Average<<");
      } else {
        MsgBox("Input " + FitTo + " seems to be empty" + InformDeveloperText);
      }
      ErrorOccurred = true;
      return;
    }
    // A compare memory or the merged distribution is fitted at the channels' Q: one that
    // cannot be read there is refused before anything changes.
    std::optional<OwnPointsOnChannels> own;
    if (memory > 0 || !t->values) {
      own = OwnPointsOf(memory, memory > 0 ? FitTo : "Merged");
      if (!own->Problem().empty()) {
        MsgBox(own->Problem() + " Nothing is fitted.");
        ErrorOccurred = true;
        return;
      }
    }
    FitTargetHasBackgroundFlag = t ? t->background : true;
    const std::string multiplier = t ? t->multiplier : "d*d";
    for (int p = 1; p <= NMarkers; ++p) Markers(p).dMultiplier = multiplier;
    const long n = std::max<long>(Rdim, 1);
    if (!FitMeasuredArray.IsAllocated() || FitMeasuredArray.LBound() != 1 || FitMeasuredArray.UBound() < n)
      FitMeasuredArray.ReDim(1, n);
    if (!FitChannelArray.IsAllocated() || FitChannelArray.LBound() != 1 || FitChannelArray.UBound() < n)
      FitChannelArray.ReDim(1, n);
    // Deviations that were never computed for this distribution (absent, or all zero as
    // after opening a project saved before they were kept) count as missing: 1 in each point.
    bool sigma = t && t->sigma && t->sigma->IsAllocated() && t->sigma->LBound() <= 1 && t->sigma->UBound() >= Rdim;
    if (sigma) {
      bool any = false;
      for (long i = 1; i <= Rdim && !any; ++i) any = (*t->sigma)(i) > 0;
      sigma = any;
    }
    if (!own) {
      for (long i = 1; i <= Rdim; ++i) {
        FitMeasuredArray(i) = (*t->values)(i);
        FitChannelArray(i) = sigma ? (*t->sigma)(i) : 1.0;
      }
    } else {
      for (long i = 1; i <= Rdim; ++i) {
        // Channels outside the distribution's points hold nothing.
        FitMeasuredArray(i) = own->Holds(i) ? own->AtChannel(i) : 0.0;
        FitChannelArray(i) = 1.0;
      }
    }
    FitMeasuredTarget = FitTo;
    if (!sigma)
      MsgBox("Standard deviations has not yet calculated for " + FitTo + "\r\nStdDev is set to 1 in each point");
  } catch (const std::exception& e) {
    ShowError("FillupMeasuredArray", ". #", e);
    ErrorOccurred = true;
  }
}

bool CutFittingIntervalToTarget() {
  try {
    const bool merged = FitTo == "Merged";
    int16_t memory = 0;
    if (FitTo.size() == 8 && FitTo.rfind("Memory ", 0) == 0 && FitTo[7] >= '1' && FitTo[7] <= '5')
      memory = static_cast<int16_t>(FitTo[7] - '0');
    if (!merged && memory == 0) return true;
    const OwnPointsOnChannels own = OwnPointsOf(memory, FitTo);
    if (!own.Problem().empty() || own.Y.empty()) return true;
    const long first = own.Reading.First, last = own.Reading.Count;
    const FitChannelRange w = FitWindowChannels();
    if (w.first >= first && w.last <= last) return true;
    const std::string held = own.ChannelsHeldText();
    const std::string interval = "The fitting interval, " + ChannelsText(w.first, w.last) + ",";
    const long common = std::min(w.last, last) - std::max(w.first, first) + 1;
    if (common < 2) {
      MsgBox(held + ". " + interval + " holds " + (common < 1 ? "none" : "only one") +
             " of them: nothing is fitted. Choose a fitting interval within " + ChannelsText(first, last) +
             " (\"Set fitting interval\").");
      ErrorOccurred = true;
      return false;
    }
    if (w.first < first) FittingStartChan = static_cast<double>(first);
    if (w.last > last) FittingStopChan = static_cast<double>(last);
    const FitChannelRange cut = FitWindowChannels();
    const std::string text = held + ": channels without its data are left out of the fit. " + interval +
                             " is cut to " + ChannelsText(cut.first, cut.last) + ".";
    // Where it begins, when not told yet, and the cut in one message.
    if (!own.TellWhereItBegins(text)) MsgBox(text);
    return true;
  } catch (const std::exception& e) {
    ShowError("CutFittingIntervalToTarget", ". #", e);
    ErrorOccurred = true;
    return false;
  }
}

}  // namespace qv
