#include "imagefiles/Equalize.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "imagefiles/ImageFilesCommon.h"
#include "platform/Platform.h"
#include "state/ImageFilesState.h"
#include "state/PictureState.h"

namespace qv {

void Equalize() {
  PassScope pass;
  try {
    auto& info = CurrentPictureInfo;
    std::array<int32_t, 128> slot{};
    // The table has the entries of the histogram it is built from: one per level, or one
    // per bin of HistBinWidth levels for a binned range. Slots and the scan count entries.
    const double w = HistBinWidth;
    const int32_t picMax = CLng(info.PicMax / w);
    if (picMax < 0) Raise(ErrInvalidCall);
    EqualizeLUT.ReDim(0, picMax);
    EqualizeLUTBinWidth = w;

    const int32_t top = CLng(ImageMaxLevel / w);
    BeginBusy("Equalizing Picture for Display... Please wait ...", top);
    DoEvents();
    UserAbort = false;

    // Pixels per display level; the product in 32 bits as the picture size allows.
    const int32_t pixels = static_cast<int32_t>(info.Size[0]) * static_cast<int32_t>(info.Size[1]);
    const int32_t n = CLng(pixels / 128.0);

    // Scan from the top: one boundary per grey value at most, 127 boundaries at most.
    int64_t sum = 0;
    int j = 1;
    RowPump pump(top);
    const long histHi = GreyLevelHistogram.UBound(), histLo = GreyLevelHistogram.LBound();
    for (int32_t i = top; i >= 0; --i) {
      if (i >= histLo && i <= histHi) sum += GreyLevelHistogram(i);
      if (j <= 128 && sum >= static_cast<int64_t>(n) * j) {
        slot[128 - j] = i;
        ++j;
      }
      if (pump.Step(top - i)) {
        info.RescaleBmpFlag = false;
        EqualizeLUT.Fill(0);
        Plat().SetProgress(false, 0, 0);
        Plat().ShowCancelPanel(false);
        Plat().SetStatusText(StatusPanel::Status, "User aborted equalization => Original is displayed...");
        DoEvents();
        UserAbort = false;
        return;
      }
    }
    // Slots that no grey value reached take the lowest boundary placed, so that values
    // below it stay black and the slots do not decrease.
    const int lowestPlaced = 129 - j;  // slots lowestPlaced..127 are placed
    if (lowestPlaced > 0) {
      const int32_t fill = lowestPlaced <= 127 ? slot[lowestPlaced] : 0;
      for (int s = 0; s < lowestPlaced && s < 128; ++s) slot[s] = fill;
    }

    uint8_t* lut = EqualizeLUT.Data();
    for (int l = 1; l <= 127; ++l) {
      const auto grey = static_cast<uint8_t>(2 * (l - 1));
      for (int32_t m = std::max<int32_t>(slot[l - 1], 0); m < slot[l] && m <= picMax; ++m) lut[m] = grey;
    }
    for (int32_t m = std::max<int32_t>(slot[127], 0); m <= picMax; ++m) lut[m] = 254;

    EndBusy("Status");
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("Equalize", ": #", ErrNumber(e), ErrDescription(e), false) + kCommonSuffix);
    EndBusy("Status");
  }
}

}  // namespace qv
