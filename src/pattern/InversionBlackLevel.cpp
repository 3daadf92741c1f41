#include "pattern/InversionBlackLevel.h"

#include <algorithm>
#include <cmath>

#include "common/CommonState.h"
#include "common/QuietEvents.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "imagefiles/ImageFilesCommon.h"
#include "pattern/PatternTools.h"
#include "pattern/SelectionWriter.h"
#include "pattern/Selections.h"
#include "platform/Platform.h"
#include "state/ImageFilesState.h"
#include "state/PictureState.h"
#include "state/ProjectState.h"

namespace qv {

namespace {
void MainWindowEnabled(bool on) {
  if (PatternToolsHooks.EnableMainWindow) PatternToolsHooks.EnableMainWindow(on);
}
void SelectPositive(bool positive) {
  if (PatternToolsHooks.SelectPositiveOption) PatternToolsHooks.SelectPositiveOption(positive);
}
}  // namespace

void mnuProcessInvert_Click() {
  auto& info = CurrentPictureInfo;
  try {
    if (!ControlEventsEnabled) return;
    ControlEventsEnabled = false;
    ProjectChanged = true;
    const bool positive = info.UseInvertedData;
    SelectPositive(!positive);
    CheckMenu("mnuProcessInvert", !MenuChecked("mnuProcessInvert"));
    info.UseInvertedData = !positive;
    ControlEventsEnabled = true;
    InvertData();
  } catch (const std::exception& e) {
    ControlEventsEnabled = true;
    MsgBox(ErrorMessageText("mnuProcessInvert_Click", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

void InvertData() {
  auto& info = CurrentPictureInfo;
  const long h = info.Size[1];
  try {
    MainWindowEnabled(false);
    BeginBusy("Inverting data ... Please wait ...", h);
    UserAbort = false;
    if (info.BmpVersionReadyFlag) {
      if (static_cast<float>(info.PicMax) < ImageMaxLevel) {
        MsgBox("Conflict in specified data: PicMax = " + NumText(ImageMaxLevel) +
               "  > LargestValueinDataType=" + NumText(info.PicMax));
        // The state ends opposite to the one found: a toggle is undone, a negative is from
        // now on taken as positive.
        {
          const QuietEvents quiet;
          if (!info.UseInvertedData) {
            SelectPositive(true);
            CheckMenu("mnuProcessInvert", false);
            info.UseInvertedData = true;
          } else {
            SelectPositive(false);
            CheckMenu("mnuProcessInvert", true);
            info.UseInvertedData = false;
          }
        }
        MainWindowEnabled(true);
        EndBusy("Operation aborted");
        CallHook(PatternToolsHooks.EnableInfo);
        CallHook(ImageFilesHooks.EnableChart);
        CallHook(ImageFilesHooks.EnableSAED);
        return;
      }
      // Column by column through memory; the order does not matter, so progress is
      // reported in proportion.
      const double top = info.PicMax;
      const long w = static_cast<long>(PatternPixels.Cols()), rows = static_cast<long>(PatternPixels.Rows());
      RowPump pump(h);
      for (long c = 1; c <= w; ++c) {
        float* col = PatternPixels.Column(c);
        for (long r = 0; r < rows; ++r) col[r] = static_cast<float>(top - static_cast<double>(col[r]));
        pump.Step(w > 0 ? c * h / w : h);
      }
    }
    MainWindowEnabled(true);
    EndBusy("Status");
  } catch (const std::exception& e) {
    MainWindowEnabled(true);
    EndBusy("Status");
    MsgBox(ErrorMessageText("InvertData", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

BlackLevelStatistics BlackLevelOfRect(const VbArray2<float>& px, long xs, long ys, long xe, long ye) {
  BlackLevelStatistics s;
  s.Max = 0;
  s.Min = 1E+38;
  double sum = 0;
  for (long c = xs; c <= xe; ++c)
    for (long r = ys; r <= ye; ++r) {
      const double v = px(r, c);
      sum += v;
      s.Max = std::max(s.Max, v);
      s.Min = std::min(s.Min, v);
    }
  const double n = static_cast<double>(xe - xs + 1) * static_cast<double>(ye - ys + 1);
  s.Mean = n > 0 ? sum / n : 0;
  double sq = 0;
  for (long c = xs; c <= xe; ++c)
    for (long r = ys; r <= ye; ++r) {
      const double d = s.Mean - px(r, c);
      sq += d * d;
    }
  s.Sigma = n > 0 ? std::sqrt(sq / n) : 0;
  return s;
}

void mnuProcessBlackfromSelection_Click() {
  try {
    auto& sl = SelectionLimits;
    CheckSelectionLimits(sl.XMin, sl.YMin, sl.XMax, sl.YMax, ErrorOccurred);
    if (ErrorOccurred) return;
    ClipSize = {static_cast<int16_t>(sl.XMax - sl.XMin + 1), static_cast<int16_t>(sl.YMax - sl.YMin + 1)};
    const BlackLevelStatistics s = BlackLevelOfRect(PatternPixels, sl.XMin, sl.YMin, sl.XMax, sl.YMax);
    BlackLevelMean = s.Mean;
    BlackLevelMax = s.Max;
    BlackLevelMin = s.Min;
    BlackLevelSigma = s.Sigma;
    if (MenuChecked("mnuEditSelectRectangle")) mnuEditSelectRectangle_Click();
    MsgBox(std::string("Black level determined from the selection") + kCrLf + "Mean = " +
           NumText(static_cast<float>(s.Mean)) + kCrLf + "Max = " + NumText(static_cast<float>(s.Max)) + kCrLf +
           "Min = " + NumText(static_cast<float>(s.Min)) + kCrLf + "Sigma = " + NumText(static_cast<float>(s.Sigma)));
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("mnuProcessBlackfromSelection_Click", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

}  // namespace qv
