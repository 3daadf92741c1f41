#include "pattern/PatternRendering.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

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
    GetBuffFromLastBmpOut();
    if (BmpFileBytes.Size() < static_cast<size_t>(kBmpHeaderSize)) Raise(ErrSubscript);
    const int32_t W = info.Size[0], H = info.Size[1];
    if (CorrectedPixels.Rows() != static_cast<size_t>(H) || CorrectedPixels.Cols() != static_cast<size_t>(W))
      Raise(ErrSubscript);

    auto& corr = info.CorrectedFileForDiplay;
    if (corr.FullPathNameAndExt.empty())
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
    corr.FullPathNameAndExt = r.fileName;
    std::string status;
    ParseName(r.fileName, corr.Drive, corr.Path, corr.Name, corr.Ext, status);
    Drive_output = corr.Drive;
    Path_output = corr.Path;
    corr.Ext = ".bmp";

    BeginBusy("Saving File " + FNameBmpOut + " ... Please wait ...", H);
    busy = true;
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
    } else {
      const ConvLibOutcome outcome = RenderThroughLibrary(mapping, bmp, image, H, W, BmpRowStride, kBmpHeaderSize,
                                                          DisplayMaxLevel, DisplayMinLevel,
                                                          ConvLibCaller::CorrectedRendering);
      if (outcome != ConvLibOutcome::Done) {
        if (outcome == ConvLibOutcome::Cancelled) {
          ErrorOccurred = true;
          if (BMPFileExists(corr.FullPathNameAndExt))
            ErrorOccurred = false;
          else
            MsgBox("BMP version of the file is needed for further operation. Operation aborted by user");
        } else {
          ErrorOccurred = true;
          MsgBox("Error in SaveBmpForCorrected while saving File: " + corr.FullPathNameAndExt + "  Error# = " +
                 std::to_string(ErrFileNotFound) + " " + "File " + kConvLibFile + " is not found in " +
                 ConvLibFolder() + " " + InformDeveloperText);
        }
        EndBusy("Status");
        info.BmpVersionReadyFlag = true;
        CallHook(ImageFilesHooks.EnableFileOpenMenu);
        return false;
      }
    }
    if (ErrorOccurred) {
      EndBusy("Status");
      return false;
    }
    // Written beside the target and renamed over it: a failed write leaves no half file.
    AtomicFile out(FNameBmpOut);
    out.WriteBytes(BmpFileBytes.Data(), static_cast<size_t>(BmpFileSize));
    out.Commit();
    written = true;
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

}  // namespace qv
