#include "pattern/PatternRendering.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/FileNames.h"
#include "common/Messages.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/ImageDialogs.h"
#include "imagefiles/ImageFilesCommon.h"
#include "pattern/PatternView.h"
#include "platform/Platform.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"

namespace qv {

RenderMapping CurrentRenderMapping() {
  const auto& info = CurrentPictureInfo;
  if (!info.RescaleBmpFlag) return RenderMapping::Linear;
  if (info.LogDisplayFlag) return RenderMapping::Logarithmic;
  return RenderMapping::Table;
}

ConvLibOutcome RenderThroughLibrary(RenderMapping mapping, uint8_t* bmp, const float* image, int rows, int width,
                                    int stride, int offset, float maximum, float minimum, ConvLibCaller caller) {
  const auto r = static_cast<int16_t>(rows), w = static_cast<int16_t>(width), s = static_cast<int16_t>(stride),
             o = static_cast<int16_t>(offset);
  if (mapping == RenderMapping::Logarithmic)
    return CallConvLib<SBMPLogData_t>("SBMPLogData", caller,
                                      [&](SBMPLogData_t f) { f(bmp, image, r, w, s, o, maximum, minimum); });
  return CallConvLib<SBMPData_t>("SBMPData", caller,
                                 [&](SBMPData_t f) { f(bmp, image, r, w, s, o, maximum, minimum); });
}

void RenderTableRows(uint8_t* bmp, const float* image, int rows, int width, int stride, int offset,
                     int firstStoredRow, int count, const uint8_t* lut, long lutLo, long lutHi,
                     double levelScale) {
  // Stored row s holds picture row rows - 1 - s (0-based): the block's picture rows are
  // contiguous in each column of the image. The bytes of a tile of the block are formed
  // column by column and then copied out row by row, so that neither the image nor the
  // rows (a stride apart) are walked across.
  constexpr int kTileRows = 512, kTileCols = 32;
  // Adding and taking away 1.5 * 2^52 rounds a double of magnitude below 2^51 to the
  // nearest integer with halves to even, without a library call per pixel.
  constexpr double kRound = 6755399441055744.0;
  uint8_t* area = bmp + offset;
  const size_t height = static_cast<size_t>(rows);
  alignas(64) uint8_t tile[kTileRows][kTileCols];
  for (int s0 = firstStoredRow; s0 < firstStoredRow + count; s0 += kTileRows) {
    const int n = std::min(kTileRows, firstStoredRow + count - s0);
    const int topRow = rows - s0 - n;  // picture row of the tile's last stored row
    for (int c0 = 0; c0 < width; c0 += kTileCols) {
      const int m = std::min(kTileCols, width - c0);
      for (int j = 0; j < m; ++j) {
        const float* column = image + static_cast<size_t>(c0 + j) * height + topRow;
        for (int k = 0; k < n; ++k) {
          // Black without a finite value; beyond the table, the grey of its nearest end.
          const double shifted = static_cast<double>(column[k]) * levelScale + kRound;
          const double v = std::clamp(shifted - kRound, static_cast<double>(lutLo), static_cast<double>(lutHi));
          // Tile row 0 is stored row s0.
          tile[n - 1 - k][j] = std::isfinite(column[k]) ? lut[static_cast<long>(v) - lutLo] : uint8_t{0};
        }
      }
      for (int r = 0; r < n; ++r)
        std::memcpy(area + static_cast<size_t>(s0 + r) * stride + c0, tile[r], static_cast<size_t>(m));
    }
    if (stride > width)
      for (int r = 0; r < n; ++r)
        std::memset(area + static_cast<size_t>(s0 + r) * stride + width, 0, static_cast<size_t>(stride - width));
  }
}

std::string CorrectedRenderingFilter() { return std::string("All Files (*.*)|*.*|Bitmap Files") + "(*.bmp)|*.bmp"; }

void GetBuffFromLastBmpOut() {
  const auto& info = CurrentPictureInfo;
  const int32_t W = info.Size[0], H = info.Size[1];
  try {
    // Header and pixel area of the standard rendering layout; the file's own bytes replace
    // them when the file is there and is a rendering of this picture.
    ComposeBmpHeader(W, H);
    FNameBmpOut = info.FileForDisplay.FullPathNameAndExt;
    const std::string& file = FNameBmpOut;
    if (FileSize(file) != static_cast<long long>(BmpFileSize)) return;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> head(kBmpHeaderSize);
    if (!in.read(reinterpret_cast<char*>(head.data()), kBmpHeaderSize)) return;
    if (head[0] != 'B' || head[1] != 'M' || LittleEndian32(&head[10]) != static_cast<uint32_t>(kBmpHeaderSize) ||
        LittleEndian32(&head[18]) != static_cast<uint32_t>(W) ||
        LittleEndian32(&head[22]) != static_cast<uint32_t>(H) || head[28] != 8)
      return;
    // Keeps the file's header (its palette included); the pixel rows are rewritten anyway.
    std::memcpy(BmpFileBytes.Data(), head.data(), kBmpHeaderSize);
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("GetBuffFromLastBmpOut", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

namespace {

// Renders CorrectedPixels into the pixel area of BmpFileBytes with the present mapping, for
// the file `target` (named in the messages). False after a cancel of the table mapping or
// a failure of the conversion library (reported); the busy display is then ended.
bool RenderCorrectedBytes(const std::string& target) {
  auto& info = CurrentPictureInfo;
  const int32_t W = info.Size[0], H = info.Size[1];
  uint8_t* bmp = BmpFileBytes.Data();
  const float* image = CorrectedPixels.Data();
  const RenderMapping mapping = CurrentRenderMapping();
  if (mapping == RenderMapping::Table) {
    const uint8_t* lut = EqualizeLUT.Data();
    const long lo = EqualizeLUT.LBound(), hi = EqualizeLUT.UBound();
    RowPump pump(H);
    // Blocks of rows, read along the image's columns; events run between the blocks.
    constexpr int32_t kBlock = 512;
    for (int32_t s = 0; s < H; s += kBlock) {
      const int32_t n = std::min(kBlock, H - s);
      RenderTableRows(bmp, image, H, W, BmpRowStride, kBmpHeaderSize, s, n, lut, lo, hi, 1.0 / EqualizeLUTBinWidth);
      if (pump.Step(s + n)) {
        EndBusy("Operation aborted by User");
        return false;
      }
    }
    return true;
  }
  const ConvLibOutcome outcome = RenderThroughLibrary(mapping, bmp, image, H, W, BmpRowStride, kBmpHeaderSize,
                                                      DisplayMaxLevel, DisplayMinLevel,
                                                      ConvLibCaller::CorrectedRendering);
  if (outcome == ConvLibOutcome::Done) return true;
  if (outcome == ConvLibOutcome::Cancelled) {
    ErrorOccurred = true;
    if (BMPFileExists(target))
      ErrorOccurred = false;
    else
      MsgBox("BMP version of the file is needed for further operation. Operation aborted by user");
  } else {
    ErrorOccurred = true;
    MsgBox("Error in SaveBmpForCorrected while saving File: " + target + "  Error# = " +
           std::to_string(ErrFileNotFound) + " " + "File " + kConvLibFile + " is not found in " + ConvLibFolder() +
           " " + InformDeveloperText);
  }
  EndBusy("Status");
  info.BmpVersionReadyFlag = true;
  CallHook(ImageFilesHooks.EnableFileOpenMenu);
  return false;
}

// The rendering of the corrected pattern laid out for the picture; false (with a subscript
// error raised) when the corrected pattern does not have the picture's size.
void PrepareCorrectedBytes() {
  const auto& info = CurrentPictureInfo;
  GetBuffFromLastBmpOut();
  if (BmpFileBytes.Size() < static_cast<size_t>(kBmpHeaderSize)) Raise(ErrSubscript);
  if (CorrectedPixels.Rows() != static_cast<size_t>(info.Size[1]) ||
      CorrectedPixels.Cols() != static_cast<size_t>(info.Size[0]))
    Raise(ErrSubscript);
}

void NameCorrectedRendering(const std::string& full) {
  auto& corr = CurrentPictureInfo.CorrectedFileForDiplay;
  std::string status;
  corr.FullPathNameAndExt = full;
  ParseName(full, corr.Drive, corr.Path, corr.Name, corr.Ext, status);
  corr.Ext = ".bmp";
}

}  // namespace

bool IsTemporaryCorrectedCopy(const std::string& file) {
  return !file.empty() && std::filesystem::path(file).filename() == kTempCorrectedCopy;
}

bool SaveBmpForCorrected() {
  PassScope pass;  // renders the corrected pattern while events run
  auto& info = CurrentPictureInfo;
  ErrorOccurred = false;
  UserAbort = false;
  std::string oldOut = FNameBmpOut;
  const FileNameParts oldCorrected = info.CorrectedFileForDiplay;
  bool busy = false;
  bool written = false;
  // Whatever stops the save before its file is written, the names stay those of the
  // rendering that exists.
  struct NamesBack {
    const bool& written;
    const std::string& out;
    const FileNameParts& corrected;
    ~NamesBack() {
      if (written) return;
      FNameBmpOut = out;
      CurrentPictureInfo.CorrectedFileForDiplay = corrected;
    }
  } namesBack{written, oldOut, oldCorrected};
  try {
    PrepareCorrectedBytes();
    const int32_t H = info.Size[1];

    auto& corr = info.CorrectedFileForDiplay;
    // A corrected pattern shown without its own file (its temporary copy) proposes the name
    // a first save would.
    if (corr.FullPathNameAndExt.empty() || IsTemporaryCorrectedCopy(corr.FullPathNameAndExt))
      corr.FullPathNameAndExt = info.FileForDisplay.Drive + info.FileForDisplay.Path + info.FileForDisplay.Name +
                                CorrectedFileSuffix + ".bmp";

    FileDialogRequest req;
    req.save = true;
    req.title = "Save as ... ";
    req.fileName = corr.FullPathNameAndExt;
    req.overwritePrompt = true;
    req.filter = CorrectedRenderingFilter();
    req.filterIndex = 2;
    req.initDir = Drive_output + Path_output;
    if (!req.initDir.empty() && !FolderExists(req.initDir)) {
      MsgBox("Select output Drive and Path. Default (" + Drive_output + Path_output + ") seems NOT to exist");
      req.initDir.clear();
    }
    oldOut = FNameBmpOut;  // as the preparation left it
    const FileDialogResult r = Plat().FileDialog(req);
    if (r.cancelled || r.fileName.empty()) return false;

    FNameBmpOut = r.fileName;
    NameCorrectedRendering(r.fileName);

    BeginBusy("Saving File " + FNameBmpOut + " ... Please wait ...", H);
    busy = true;
    if (!RenderCorrectedBytes(corr.FullPathNameAndExt)) return false;
    if (ErrorOccurred) {
      EndBusy("Status");
      return false;
    }
    // Written beside the target and renamed over it: a failed write leaves no half file.
    AtomicFile out(FNameBmpOut);
    out.WriteBytes(BmpFileBytes.Data(), static_cast<size_t>(BmpFileSize));
    out.Commit();
    written = true;
    FollowFolderOf(FNameBmpOut, Drive_output, Path_output);
    EndBusy("Status");
    CallHook(PatternRenderingHooks.HideHints);
    return true;
  } catch (const std::exception& e) {
    MsgBox("Error in saving file: " + FNameBmpOut + " Error: " + std::to_string(ErrNumber(e)) + " " +
           ErrDescription(e));
    ErrorOccurred = true;
    // Nothing was written: the names go back to the rendering that exists (NamesBack).
    if (busy) EndBusy("Status");
  }
  return written;
}

bool ShowCorrectedWithoutSaving() {
  PassScope pass;  // renders the corrected pattern while events run
  auto& info = CurrentPictureInfo;
  ErrorOccurred = false;
  const std::string oldOut = FNameBmpOut;
  bool busy = false;
  try {
    PrepareCorrectedBytes();
    const int32_t W = info.Size[0], H = info.Size[1];
    // Beside the working copy of the measured pattern; in the output folder when that
    // folder takes no file.
    std::vector<std::string> folders = {info.FileForDisplay.Drive + info.FileForDisplay.Path,
                                        Drive_output + Path_output};
    BeginBusy("Calculating data for Temporary file. .... Please Wait ...", H);
    busy = true;
    if (!RenderCorrectedBytes(folders.front() + kTempCorrectedCopy)) {
      FNameBmpOut = oldOut;
      return false;
    }
    std::string full;
    for (const std::string& folder : folders) {
      try {
        AtomicFile out(folder + kTempCorrectedCopy);
        out.WriteBytes(BmpFileBytes.Data(), static_cast<size_t>(BmpFileSize));
        out.Commit();
        full = folder + kTempCorrectedCopy;
        break;
      } catch (const std::exception&) {
        if (&folder == &folders.back()) throw;
      }
    }
    EndBusy("Status");
    busy = false;
    NameCorrectedRendering(full);
    FNameBmpOut = full;
    LoadPicTmp(full, W, H);
    CallHook(ImageFilesHooks.ReDrawSAED);
    return true;
  } catch (const std::exception& e) {
    MsgBox("Error in saving file: " + info.FileForDisplay.Drive + info.FileForDisplay.Path + kTempCorrectedCopy +
           " Error: " + std::to_string(ErrNumber(e)) + " " + ErrDescription(e));
    ErrorOccurred = true;
    FNameBmpOut = oldOut;
    if (busy) EndBusy("Status");
  }
  return false;
}

}  // namespace qv
