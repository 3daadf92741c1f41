#include "pattern/GreyHistogram.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/ChartControlModel.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/ConvLibBinding.h"
#include "imagefiles/Equalize.h"
#include "imagefiles/GreyLevelTable.h"
#include "imagefiles/ImageFilesCommon.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "state/ImageFilesState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"

namespace qv {

namespace {

// The largest count of the levels first .. last: the histogram entries that hold them,
// as far as the table reaches.
int32_t LargestCountOf(long first, long last) {
  const double w = HistBinWidth;
  const long lo = std::max<long>(HistCounts.LBound(), static_cast<long>(std::floor(first / w)));
  const long hi = std::min<long>(HistCounts.UBound(), static_cast<long>(std::floor(last / w)));
  int32_t value = 0;
  for (long k = lo; k <= hi; ++k) value = std::max(value, HistCounts(k));
  return value;
}
int32_t CountAt(long level) { return LargestCountOf(level, level); }

// The program's own temporary working copy: the only rendering a display command deletes.
bool IsTemporaryWorkingCopy(const std::string& file) {
  return std::filesystem::path(file).filename() == kTempWorkingCopy;
}

}  // namespace

void CalcHist() {
  try {
    const auto& info = CurrentPictureInfo;
    const GreyLevelTable table = GreyLevelTableFor(info.PicMax);
    HistCounts.ReDim(0, table.Top);
    HistBinWidth = table.BinWidth;
    BeginBusy("Calculating Gray Level Histogram. Please wait...", info.Size[1]);
    const auto rows = static_cast<int16_t>(PatternPixels.Rows()), cols = static_cast<int16_t>(PatternPixels.Cols());
    // A binned range is counted from the levels divided by the bin width (exact, the width
    // being a power of two), so that the library's truncation finds each level's bin.
    const float* image = PatternPixels.Data();
    std::vector<float> binned;
    if (table.BinWidth != 1) {
      const auto scale = static_cast<float>(1.0 / table.BinWidth);
      binned.assign(PatternPixels.Vector().begin(), PatternPixels.Vector().end());
      for (float& v : binned) v *= scale;
      image = binned.data();
    }
    float lo = 0, hi = 0;
    int32_t smallest = 0, largest = 0;
    const ConvLibOutcome outcome = CallConvLib<SCCalcHist_t>(
        "SCCalcHist", ConvLibCaller::Histogram, [&](SCCalcHist_t f) {
          f(image, HistCounts.Data(), rows, cols, &lo, &hi, &smallest, &largest,
            static_cast<int32_t>(HistCounts.Size()));
        });
    if (outcome == ConvLibOutcome::Cancelled) Raise(ErrCancel, "Cancel was selected.");
    if (outcome == ConvLibOutcome::Failed)
      Raise(ErrFileNotFound, std::string("File ") + kConvLibFile + " is not found in " + ConvLibFolder());
    if (largest == SVELMAR_HIST_NO_IMAGE)
      Raise(ErrInvalidCall, "SCCalcHist cannot count a picture of " + std::to_string(PatternPixels.Rows()) +
                                " rows and " + std::to_string(PatternPixels.Cols()) + " columns");
    if (largest < 0)
      Raise(ErrInvalidCall, "SCCalcHist cannot count into a histogram of " + std::to_string(HistCounts.Size()) +
                                " entries");
    if (table.BinWidth != 1 && lo <= hi) {
      lo = static_cast<float>(lo * table.BinWidth);
      hi = static_cast<float>(hi * table.BinWidth);
    }
    ImageMinLevel = lo;
    ImageMaxLevel = hi;
    MinPixInHistogram = smallest;
    MaxPixInHistogram = largest;
    EndBusy("Status");

    HistAutoXRange = {CLng(ImageMinLevel), CLng(ImageMaxLevel)};
    HistManualXRange = HistAutoXRange;
    HistAutoYRange = {static_cast<double>(MinPixInHistogram), static_cast<double>(MaxPixInHistogram)};
    HistManualYRange = HistAutoYRange;

    if (ImageMinLevel == ImageMaxLevel || MinPixInHistogram == MaxPixInHistogram) {
      ErrorOccurred = true;
      MsgBox("Invalid data in CalcHist: PicMin=" + NumText(ImageMinLevel) + "  PicMax=" + NumText(ImageMaxLevel) +
             "  MinPixInHistogram=" + NumText(static_cast<long>(MinPixInHistogram)) +
             "  MaxPixInHistogram=" + NumText(static_cast<long>(MaxPixInHistogram)));
    }
  } catch (const std::exception& e) {
    ErrorOccurred = true;
    MsgBox(ErrorMessageText("CalcHist", ": # ", ErrNumber(e), ErrDescription(e), false) + " " + InformDeveloperText);
  }
}

void FillHistTomb() {
  NHistCurves = 1;
  NHistTombColumns = 2;
  if (ImageMaxLevel <= 255) {
    const long first = CLng(ImageMinLevel), last = CLng(ImageMaxLevel);
    HistTomb.ReDim(first, std::max(first, last), 1, 2);
    for (long level = first; level <= last; ++level) {
      HistTomb(level, 1) = static_cast<double>(level);
      HistTomb(level, 2) = CountAt(level);
    }
    return;
  }
  // Bins of b levels; each shows the largest count of its levels. The bins run on to the
  // bin that holds the top level, so no level of the picture is left out.
  const long b = CLng(ImageMaxLevel / 255.0 + 1);
  const long firstLevel = CLng(ImageMinLevel), topLevel = CLng(ImageMaxLevel);
  const long firstRow = CInt(ImageMinLevel / b);
  const long bins = (topLevel - firstLevel) / b + 1;
  const long lastRow = std::max<long>(firstRow + bins - 1, CInt(ImageMaxLevel / b + 1));
  HistTomb.ReDim(firstRow, lastRow, 1, 2);
  HistTomb.Fill(ChartEmpty);
  long row = firstRow;
  for (long j = firstLevel; j <= topLevel; j += b, ++row) {
    HistTomb(row, 1) = static_cast<double>(j);
    HistTomb(row, 2) = LargestCountOf(j, j + b - 1);
  }
}

bool NavigatesX(HistNavigation button) {
  switch (button) {
    case HistNavigation::Left:
    case HistNavigation::Right:
    case HistNavigation::HStretch:
    case HistNavigation::HCompress: return true;
    default: return false;
  }
}

HistAxisLimits NavigateHistAxis(HistNavigation button, const HistAxisLimits& axis) {
  const float lo = static_cast<float>(axis.Minimum), hi = static_cast<float>(axis.Maximum);
  const float n = axis.Divisions > 0 ? static_cast<float>(axis.Divisions) : 1.0F;
  const float s = (hi - lo) / n;
  const float c = (hi + lo) / 2;
  const float w = hi - lo;
  float newLo = lo, newHi = hi;
  switch (button) {
    case HistNavigation::Left:
    case HistNavigation::Down:
      newLo = lo + s;
      newHi = hi + s;
      break;
    case HistNavigation::Right:
    case HistNavigation::Up:
      newLo = lo - s;
      newHi = hi - s;
      break;
    case HistNavigation::HCompress:
      newLo = c - w;
      newHi = c + w;
      break;
    case HistNavigation::HStretch:
      newLo = c - w / 4;
      newHi = c + w / 4;
      break;
    case HistNavigation::VCompress:
      newHi = lo + 2 * w;
      break;
    case HistNavigation::VStretch:
      newHi = lo + w / 2;
      break;
  }
  return {newLo, newHi, axis.Divisions};
}

void StoreManualHistRange(bool xAxis, double minimum, double maximum) {
  if (xAxis) {
    if (!HistXAuto) HistManualXRange = {CLng(minimum), CLng(maximum)};
  } else if (!HistYAuto) {
    HistManualYRange = {minimum, maximum};
  }
}

void HistogramDisplayCommand(HistDisplay kind, double xMinimum, double xMaximum) {
  static const char* const names[] = {"CmdShowWithinShownLevels_Click", "CmdLogHist_Click", "CmdEqualize_Click"};
  auto& info = CurrentPictureInfo;
  auto& h = HistogramHooks;
  try {
    PictureModified = true;
    CallHook(h.DisableHist);
    switch (kind) {
      case HistDisplay::Linear:
        info.RescaleBmpFlag = false;
        info.LogDisplayFlag = false;
        break;
      case HistDisplay::Logarithmic:
        info.RescaleBmpFlag = true;
        info.LogDisplayFlag = true;
        break;
      case HistDisplay::Equalised:
        info.RescaleBmpFlag = true;
        info.LogDisplayFlag = false;
        break;
    }
    if (kind != HistDisplay::Equalised) {
      DisplayMinLevel = CSng(xMinimum);
      DisplayMaxLevel = CSng(xMaximum);
    }
    CallHook(h.HideHist);
    DoEvents();
    if (kind == HistDisplay::Equalised) Equalize();
    ErrorOccurred = false;

    const std::string measured = info.FileForDisplay.FullPathNameAndExt;
    const std::string corrected = info.CorrectedFileForDiplay.FullPathNameAndExt;
    std::string shown;
    if (FNameBmpOut == measured) {
      BmpCompleteSave();
      shown = kind == HistDisplay::Linear ? FNameBmpOut : info.FileForDisplay.FullPathNameAndExt;
    } else if (FNameBmpOut == corrected) {
      CallHook(h.SaveBmpForCorrected);
      shown = kind == HistDisplay::Linear ? FNameBmpOut : info.CorrectedFileForDiplay.FullPathNameAndExt;
    } else {
      MsgBox("FNameBmpOut (" + FNameBmpOut + ")" + kCrLf + "is NOT identical to either" + kCrLf +
             "CurrentPictureInfo.FileForDisplay.FullPathNameAndExt (" + measured + kCrLf + "OR" + kCrLf +
             "CurrentPictureInfo.CorrectedFileForDiplay.FullPathNameAndExt (" + corrected + ")");
    }
    // A rendering that failed was reported by its writer; the picture on screen stays.
    if (!shown.empty() && !ErrorOccurred) {
      LoadPicTmp(shown, info.Size[0], info.Size[1]);
      if (!KeepBmpFlag && IsTemporaryWorkingCopy(shown)) {
        std::error_code ec;
        std::filesystem::remove(shown, ec);
      }
    }
    CallHook(h.EnableHist);
    CallHook(h.ReDrawSAED);
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText(std::string(names[static_cast<int>(kind)]) + " ", ": #", ErrNumber(e),
                            ErrDescription(e)));
    // The window is usable again for another choice.
    CallHook(h.EnableHist);
  }
}

}  // namespace qv
