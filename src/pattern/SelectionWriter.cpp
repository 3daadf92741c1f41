#include "pattern/SelectionWriter.h"

#include <algorithm>
#include <cmath>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "imagefiles/ImageFilesCommon.h"
#include "pattern/PatternView.h"
#include "pattern/Selections.h"
#include "platform/Platform.h"
#include "state/PictureState.h"

namespace qv {

namespace {
void Put32(std::vector<uint8_t>& f, size_t offset, uint32_t v) {
  for (int b = 0; b < 4; ++b) f[offset + static_cast<size_t>(b)] = static_cast<uint8_t>(v >> (8 * b));
}
}  // namespace

bool ComposeClipBmp(const VbArray2<float>& px, const SelectionLimitsRecord& sel, bool logarithmic,
                    std::vector<uint8_t>& file, float& minLevel, float& maxLevel,
                    const std::function<bool(long)>& step) {
  const long wc = sel.XMax - sel.XMin + 1, hc = sel.YMax - sel.YMin + 1;
  if (wc < 1 || hc < 1) Raise(ErrInvalidCall);
  if (2 * hc > 32767) Raise(ErrOverflow);
  const long stride = (wc + 3) / 4 * 4;
  const uint32_t imageSize = static_cast<uint32_t>(hc * stride), fileSize = imageSize + 1078;
  file.assign(fileSize, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 2, fileSize);
  Put32(file, 10, 1078);
  Put32(file, 14, 40);
  Put32(file, 18, static_cast<uint32_t>(wc));
  Put32(file, 22, static_cast<uint32_t>(hc));
  file[26] = 1;
  file[28] = 8;
  Put32(file, 34, imageSize);
  Put32(file, 38, 300);  // pixels per metre
  Put32(file, 42, 300);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) file[54 + 4 * static_cast<size_t>(i) + static_cast<size_t>(c)] = static_cast<uint8_t>(i);

  // Stored row k (1 = the bottom) holds picture row YMax + 1 - k.
  float mx = 0, mn = 1E38f;
  for (long k = 1; k <= hc; ++k) {
    const long row = sel.YMax + 1 - k;
    for (long l = 1; l <= wc; ++l) {
      const float v = px(row, sel.XMin + l - 1);
      if (v > mx) mx = v;
      if (v < mn) mn = v;
    }
    if (step && step(k)) return false;
  }
  maxLevel = mx;
  minLevel = mn;
  // The scale starts at 0, or at the smallest value where the selection goes below 0 (a
  // difference of patterns), so that every value has its grey level.
  const double lo = std::min(0.0, static_cast<double>(mn)), range = static_cast<double>(mx) - lo;
  if (range == 0) Raise(ErrDivisionByZero);
  const double logScale = logarithmic ? 255.0 / std::log(range + 1) : 0;
  for (long k = 1; k <= hc; ++k) {
    const long row = sel.YMax + 1 - k;
    uint8_t* out = file.data() + 1078 + static_cast<size_t>((k - 1) * stride);
    for (long l = 1; l <= wc; ++l) {
      const double v = static_cast<double>(px(row, sel.XMin + l - 1)) - lo;
      const double b = logarithmic ? std::floor(std::log(v + 1) * logScale) : std::floor(v * 255.0 / range);
      if (b < 0 || b > 255) Raise(ErrOverflow);
      out[l - 1] = static_cast<uint8_t>(b);
    }
    if (step && step(hc + k)) return false;
  }
  return true;
}

bool SaveClipBmp(const std::function<bool()>& beforeWriting) {
  auto& sl = SelectionLimits;
  // The clip's size and levels are taken with its rendering: a write that fails or is
  // stopped leaves them as they were.
  struct Kept {
    decltype(ClipSize) size = ClipSize;
    decltype(ClipRowStride) stride = ClipRowStride;
    decltype(ImageMinLevel) lo = ImageMinLevel;
    decltype(ImageMaxLevel) hi = ImageMaxLevel;
    bool written = false;
    ~Kept() {
      if (written) return;
      ClipSize = size;
      ClipRowStride = stride;
      ImageMinLevel = lo;
      ImageMaxLevel = hi;
    }
  } kept;
  try {
    CheckSelectionLimits(sl.XMin, sl.YMin, sl.XMax, sl.YMax, ErrorOccurred);
    if (ErrorOccurred) return false;
    ClipSize = {static_cast<int16_t>(sl.XMax - sl.XMin + 1), static_cast<int16_t>(sl.YMax - sl.YMin + 1)};
    ClipRowStride = static_cast<int16_t>((ClipSize[0] + 3) / 4 * 4);
    const long hc = ClipSize[1];
    Plat().SetProgress(true, 0, 2 * hc);
    Plat().ShowCancelPanel(true);
    RowPump pump(2 * hc);
    std::vector<uint8_t> file;
    float mn = 0, mx = 0;
    const bool done = ComposeClipBmp(PatternPixels, sl, CurrentPictureInfo.LogDisplayFlag, file, mn, mx,
                                     [&](long v) { return pump.Step(v); });
    ImageMinLevel = mn;
    ImageMaxLevel = mx;
    if (!done) {
      Plat().SetStatusText(StatusPanel::Status, "Operation terminated by User");
      Plat().ShowCancelPanel(false);
      UserAbort = true;
      ErrorOccurred = true;
      return false;
    }
    // A name that cannot be written, or a disk that takes no more, is told before the
    // command asks for anything more; the file takes its name only once the files that go
    // with it are written.
    AtomicFile out(FNameBmpOut);
    out.WriteBytes(file.data(), file.size());
    out.Finish();
    if (beforeWriting) {
      EndBusy("Status");
      if (!beforeWriting()) return false;
    }
    out.Commit();
    kept.written = true;
    EndBusy("Status");
    return true;
  } catch (const std::exception& e) {
    EndBusy("Status");
    MsgBox(ErrorMessageText("SaveClipBmp", ": ", ErrNumber(e), ErrDescription(e), false));
    ErrorOccurred = true;
    return false;
  }
}

}  // namespace qv
