#include "imagefiles/BmpWorkingCopy.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <unistd.h>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/FileNames.h"
#include "common/Messages.h"
#include "common/ParallelPieces.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "imagefiles/ConvLibBinding.h"
#include "imagefiles/ImageDialogs.h"
#include "imagefiles/ImageFilesCommon.h"
#include "platform/Platform.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/ResultDocuments.h"

namespace qv {

namespace {

void PutLong(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  p[2] = static_cast<uint8_t>((v >> 16) & 0xFF);
  p[3] = static_cast<uint8_t>((v >> 24) & 0xFF);
}

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Last3(const std::string& s) { return s.size() <= 3 ? s : s.substr(s.size() - 3); }

bool EndsWithBmp(const std::string& s) { return s.size() >= 4 && Lower(s.substr(s.size() - 4)) == ".bmp"; }

void Finish() {
  EndBusy("Status");
  CurrentPictureInfo.BmpVersionReadyFlag = true;
  CallHook(ImageFilesHooks.EnableFileOpenMenu);
}

// The display range with room for a uniform picture: the upper limit above the lower.
void RenderRange(float& lo, float& hi) { LinearRenderRange(DisplayMinLevel, DisplayMaxLevel, lo, hi); }

bool failureReported = false;

// A folder that exists and in which this run can create a file ("" is the current folder).
// Asked by creating and removing an empty file: the permission bits do not tell, since an
// administrator passes them on folders no one may write into (a read-only disk, a system
// folder) and access lists can refuse what they allow.
bool FolderWritable(const std::string& folder) {
  const std::string f = folder.empty() ? std::string(".") : folder;
  if (!FolderExists(f)) return false;
  std::string probe = f + (f.back() == '/' ? "" : "/") + ".quorvane-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

// Names the working copy in CurrentPictureInfo.FileForDisplay.
void NameDisplayFile(const std::string& full) {
  auto& f = CurrentPictureInfo.FileForDisplay;
  std::string drive, path, name, ext, status;
  ParseName(full, drive, path, name, ext, status);
  f.FullPathNameAndExt = full;
  f.Drive = drive;
  f.Path = path;
  f.Name = name;
  f.Ext = ext;
}

// The pixel area of BmpFileBytes back to zeros: a rendering that did not finish leaves
// none of its bytes behind.
void ClearPixelArea() {
  const size_t size = BmpFileBytes.Size();
  if (size > static_cast<size_t>(kBmpHeaderSize))
    std::memset(BmpFileBytes.Data() + kBmpHeaderSize, 0, size - static_cast<size_t>(kBmpHeaderSize));
}

// b = 255 - b for n bytes, eight at a time.
void InvertBytes(uint8_t* p, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    w = ~w;
    std::memcpy(p + i, &w, 8);
  }
  for (; i < n; ++i) p[i] = static_cast<uint8_t>(255 - p[i]);
}

// b = 255 - b over the pixel area of BmpFileBytes, a piece per thread.
void InvertPixelArea() {
  uint8_t* b = BmpFileBytes.Data();
  const size_t size = static_cast<size_t>(BmpFileSize);
  if (size <= static_cast<size_t>(kBmpHeaderSize)) return;
  const size_t area = size - static_cast<size_t>(kBmpHeaderSize);
  constexpr size_t kPiece = size_t{1} << 20;
  const long pieces = static_cast<long>((area + kPiece - 1) / kPiece);
  RunPieces(pieces, ThreadsForBytes(area),
            [&](long k, int) {
              const size_t at = static_cast<size_t>(k) * kPiece;
              InvertBytes(b + kBmpHeaderSize + at, std::min(kPiece, area - at));
            },
            nullptr);
}

// Writes BmpFileBytes (BmpFileSize bytes) to `full`.
void WriteWorkingCopyFile(const std::string& full, bool durable) {
  AtomicFile out(full, true, durable);
  out.WriteBytes(BmpFileBytes.Data(), static_cast<size_t>(BmpFileSize));
  out.Commit();
}

// Writes the working copy; where the display prepares its picture from the bytes, it does so
// on the calling thread while the file is written on a thread of its own. A failure of the
// writing is thrown here, after both are done.
void WriteWorkingCopy(const std::string& full, bool durable) {
  if (!ImageFilesHooks.WorkingCopyRendered) return WriteWorkingCopyFile(full, durable);
  // A thread of its own: the kept helper threads serve the display's copy meanwhile.
  std::exception_ptr failure;
  std::thread writer;
  try {
    writer = std::thread([&] {
      try {
        WriteWorkingCopyFile(full, durable);
      } catch (...) {
        failure = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    return WriteWorkingCopyFile(full, durable);
  }
  try {
    ImageFilesHooks.WorkingCopyRendered(BmpFileBytes.Data(), static_cast<size_t>(BmpFileSize));
  } catch (...) {
    // Nothing prepared: the display builds its picture later, or reads the file.
  }
  writer.join();
  if (failure) {
    try {
      ImageFilesHooks.WorkingCopyRendered(nullptr, 0);  // the picture prepared is of no file
    } catch (...) {
    }
    std::rethrow_exception(failure);
  }
}

}  // namespace

namespace {

constexpr double kTwo52 = 4503599627370496.0;

void EqualisedLevelsScalar(const float* v, int32_t n, double scale, long lo, long hi, int32_t* out) {
  for (int32_t t = 0; t < n; ++t) {
    if (!std::isfinite(v[t])) {
      out[t] = -1;
      continue;
    }
    const double x = v[t] * scale;
    // Halves to even: for 0 <= x < 2^52 adding and taking away 2^52 rounds so, without a
    // library call per pixel.
    const double k = std::clamp(x >= 0 && x < kTwo52 ? (x + kTwo52) - kTwo52 : RoundHalfEven(x),
                                static_cast<double>(lo), static_cast<double>(hi));
    out[t] = static_cast<int32_t>(static_cast<long>(k) - lo);
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Eight pixels at a time. The scale is a power of two (at most 1), so the product in single
// precision is the same number as in double, and the vector rounding is to even as well.
__attribute__((target("avx2"))) void EqualisedLevelsAvx2(const float* v, int32_t n, float scale, long lo, long hi,
                                                         int32_t* out) {
  const __m256 s = _mm256_set1_ps(scale), vlo = _mm256_set1_ps(static_cast<float>(lo)),
               vhi = _mm256_set1_ps(static_cast<float>(hi)), inf = _mm256_set1_ps(HUGE_VALF);
  const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
  const __m256i offset = _mm256_set1_epi32(static_cast<int32_t>(lo));
  int32_t t = 0;
  for (; t + 8 <= n; t += 8) {
    const __m256 x = _mm256_loadu_ps(v + t);
    const __m256 finite = _mm256_cmp_ps(_mm256_and_ps(x, magnitude), inf, _CMP_LT_OQ);  // not for NaN, inf
    const __m256 rounded = _mm256_round_ps(_mm256_mul_ps(x, s), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256 k = _mm256_min_ps(_mm256_max_ps(rounded, vlo), vhi);
    const __m256i level = _mm256_sub_epi32(_mm256_cvtps_epi32(_mm256_and_ps(k, finite)), offset);
    // -1 for the pixels without a finite value.
    const __m256i none = _mm256_castps_si256(_mm256_cmp_ps(finite, _mm256_setzero_ps(), _CMP_EQ_OQ));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + t), _mm256_or_si256(level, none));
  }
  EqualisedLevelsScalar(v + t, n - t, scale, lo, hi, out + t);
}
#endif

}  // namespace

void EqualisedLevels(const float* v, int32_t n, double scale, long lo, long hi, int32_t* out) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool avx2 = __builtin_cpu_supports("avx2");
  int exponent = 0;
  // A power of two at most 1, and table bounds that single precision holds exactly.
  if (avx2 && std::frexp(scale, &exponent) == 0.5 && scale <= 1 && lo >= 0 && hi < (1L << 24))
    return EqualisedLevelsAvx2(v, n, static_cast<float>(scale), lo, hi, out);
#endif
  EqualisedLevelsScalar(v, n, scale, lo, hi, out);
}

namespace {

// Pixels of an equalised rendering per thread at the least.
constexpr int64_t kEqualisedPixelsPerThread = int64_t{1} << 18;

// One band of an equalised rendering: stored rows i0 .. i0 + n - 1 (bottom up) hold picture
// rows height - i0 down to `low` (0-based); stored row i holds picture row height - i. A
// tile of the band is formed in a small buffer and copied out a row at a time: rows of the
// copy lie a power of two apart, and writing down a column of them directly would keep
// evicting its own cache lines. False when a finite value falls outside the table.
struct EqualisedBands {
  long lutLo = 0, lutHi = 0;
  double levelScale = 1;
  const uint8_t* lut = nullptr;
  const float* px = nullptr;
  uint8_t* bmp = nullptr;
  int32_t width = 0, height = 0;
  size_t stride = 0;

  void Render(int32_t i0) const {
    constexpr int32_t kTileColumns = 64;
    alignas(64) uint8_t tile[kEqualisedBandRows * kTileColumns];
    int32_t levels[kEqualisedBandRows];
    const int32_t n = std::min(kEqualisedBandRows, height - i0 + 1);
    const int32_t low = height - i0 - n + 1;
    uint8_t* band = bmp + kBmpHeaderSize + static_cast<size_t>(i0 - 1) * stride;
    for (int32_t j0 = 0; j0 < width; j0 += kTileColumns) {
      const int32_t m = std::min(kTileColumns, width - j0);
      for (int32_t jj = 0; jj < m; ++jj) {
        const float* col = px + static_cast<size_t>(j0 + jj) * height + low;
        EqualisedLevels(col, n, levelScale, lutLo, lutHi, levels);
        uint8_t* out = tile + static_cast<size_t>(n - 1) * kTileColumns + jj;
        for (int32_t t = 0; t < n; ++t, out -= kTileColumns) *out = levels[t] < 0 ? 0 : lut[levels[t]];
      }
      for (int32_t r = 0; r < n; ++r)
        std::memcpy(band + static_cast<size_t>(r) * stride + j0, tile + static_cast<size_t>(r) * kTileColumns,
                    static_cast<size_t>(m));
    }
    for (int32_t t = 0; t < n; ++t)
      std::fill(band + static_cast<size_t>(t) * stride + width, band + static_cast<size_t>(t + 1) * stride, uint8_t{0});
  }
};

}  // namespace

void LinearRenderRange(float minLevel, float maxLevel, float& lo, float& hi) {
  lo = minLevel;
  hi = maxLevel;
  if (!std::isfinite(lo)) lo = 0;
  if (!std::isfinite(hi)) hi = lo + 1;
  if (hi < lo) std::swap(lo, hi);
  if (!(hi > lo)) hi = lo + 1;
}

double Linear16BitGreyScale(uint32_t largest) {
  if (largest > 0xFFFF) return 0;
  float lo = 0, hi = 0;
  LinearRenderRange(0, static_cast<float>(largest), lo, hi);
  if (lo != 0) return 0;
  const auto render = reinterpret_cast<SBMPData_t>(BindConvLibFunction("SBMPData"));
  if (render == nullptr) return 0;
  // Every sample value once, as a picture of 256 x 256 pixels: value v in row v % 256 of
  // column v / 256, which the rendering stores in row 255 - v % 256 of its bottom-up copy.
  constexpr int kSide = 256;
  std::vector<float> values(kSide * kSide);
  for (size_t v = 0; v < values.size(); ++v) values[v] = static_cast<float>(v);
  std::vector<uint8_t> rendered(values.size());
  render(rendered.data(), values.data(), kSide, kSide, kSide, 0, hi, lo);
  // The factor as the rendering forms it from the range; the same bytes for every value.
  const double scale = static_cast<float>(255.0 / (static_cast<double>(hi) - static_cast<double>(lo)));
  std::vector<uint8_t> samples(2 * (static_cast<size_t>(largest) + 1)), greys(static_cast<size_t>(largest) + 1);
  for (uint32_t v = 0; v <= largest; ++v) {
    samples[2 * v] = static_cast<uint8_t>(v & 0xFF);
    samples[2 * v + 1] = static_cast<uint8_t>(v >> 8);
  }
  Unsigned16Grey(samples.data(), greys.size(), scale, greys.data());
  for (uint32_t v = 0; v <= largest; ++v)
    if (greys[v] != rendered[static_cast<size_t>(kSide - 1 - v % kSide) * kSide + v / kSide]) return 0;
  return scale;
}

int32_t BmpStrideFor(int32_t width) {
  int32_t s = width;
  while (s % 4 != 0) ++s;
  return s;
}

void ComposeBmpHeader(int32_t width, int32_t height, bool clearPixels) {
  if (width < 1 || height < 1) Raise(ErrInvalidCall);
  BmpHeaderSize = kBmpHeaderSize;
  BmpRowStride = BmpStrideFor(width);
  if (BmpRowStride > 32767 || height > 32767) Raise(ErrOverflow);
  BmpFileSize = height * BmpRowStride + kBmpHeaderSize;
  BmpImageSize = static_cast<double>(BmpRowStride) * height;
  BmpXResolution = BmpYResolution = 300;
  // The same size again (every new rendering of the picture): the bytes are reused in
  // place, which costs far less than fresh memory.
  if (BmpFileBytes.LBound() == 1 && BmpFileBytes.UBound() == BmpFileSize) {
    if (clearPixels) BmpFileBytes.Fill(0);
  } else if (clearPixels) {
    BmpFileBytes.ReDim(1, BmpFileSize);
  } else {
    // The rendering writes every byte after the header: the memory of the last copy is
    // taken as it stands rather than cleared first.
    BmpFileBytes.ReDimForOverwrite(1, BmpFileSize);
  }
  uint8_t* b = BmpFileBytes.Data();
  b[0] = 'B';
  b[1] = 'M';
  PutLong(b + 2, static_cast<uint32_t>(BmpFileSize));
  PutLong(b + 6, 0);
  PutLong(b + 10, kBmpHeaderSize);
  PutLong(b + 14, 40);
  PutLong(b + 18, static_cast<uint32_t>(width));
  PutLong(b + 22, static_cast<uint32_t>(height));
  b[26] = 1;
  b[27] = 0;
  b[28] = 8;
  b[29] = 0;
  PutLong(b + 30, 0);
  PutLong(b + 34, static_cast<uint32_t>(BmpImageSize));
  PutLong(b + 38, static_cast<uint32_t>(BmpXResolution));
  PutLong(b + 42, static_cast<uint32_t>(BmpYResolution));
  PutLong(b + 46, 0);
  PutLong(b + 50, 0);
  for (int i = 0; i < 256; ++i) {
    uint8_t* e = b + 54 + 4 * i;
    e[0] = e[1] = e[2] = static_cast<uint8_t>(i);
    e[3] = 0;
  }
}

std::string WorkingCopySaveFilter() {
  return std::string(
             "Image Files (*.bmp; *.tif; *.raw; *.img; *.ipl; *.iph; *.ipc; *.ipr)|*.bmp; *.tif; *.raw; *.img; *.ipl; "
             "*.iph; *.ipc; *.ipr|All Files (*.*)|*.*|Bitmap Files (*.bmp)|*.bmp") +
         "|Tagged Image Files (*.tif)|*.tif|Raw Image Files (*.raw)|*.raw|DITABIS IP files (*.ipc; *.iph; *.ipl; "
         "*.ipr)|*.ipc; *.iph; *.ipl; *.ipr|FUJI IP files (*.imp)|*.img" +
         "|Dat Image Files (*.dat)|*.dat";
}

bool WorkingCopyFailureReported() { return failureReported; }

void ShowMeasuredRendering() {
  const auto& info = CurrentPictureInfo;
  LoadPicTmp(info.FileForDisplay.FullPathNameAndExt, info.Size[0], info.Size[1]);
}

void BmpCompleteSave(const RenderedAhead* ahead) {
  failureReported = false;
  PassScope pass;  // renders the pattern while events run
  auto& info = CurrentPictureInfo;
  auto& disp = info.FileForDisplay;
  std::string full;
  bool renderingUnfinished = false;  // the pixel area holds a rendering that did not finish
  try {
    const int32_t width = info.Size[0], height = info.Size[1];
    BeginBusy("Calculating data for Temporary file. .... Please Wait ...", height);

    // A project reopened with an unmodified picture reuses its kept working copy.
    bool reuseNames = false;
    if (OpenWorkingMode && !PictureModified) {
      const long long len = FileSize(disp.FullPathNameAndExt);
      if (len > 0) {
        Finish();
        return;
      }
      if (len == 0) {
        reuseNames = true;
      } else {
        disp.Name = info.InputFile.Name;
        disp.Ext = ".bmp";
        reuseNames = true;
      }
    }
    if (!reuseNames) {
      std::string drive, path, name, ext, status;
      ParseName(info.InputFile.FullPathNameAndExt, drive, path, name, ext, status);
      disp.Name = name + "_" + Lower(Last3(ext));
      disp.Ext = ".bmp";
    }
    full = KeepBmpFlag ? disp.Drive + disp.Path + disp.Name + disp.Ext : disp.Drive + disp.Path + kTempWorkingCopy;

    // Name of the file: the save dialog (kept copies only) and the name check.
    bool askName = KeepBmpFlag;
    bool chosenInDialog = false;
    for (;;) {
      if (askName) {
        chosenInDialog = true;
        FileDialogRequest req;
        req.save = true;
        req.title = "Save as ... ";
        req.filter = WorkingCopySaveFilter();
        req.filterIndex = 3;
        req.initDir = disp.Drive + disp.Path;
        req.fileName = full;
        req.overwritePrompt = true;
        const FileDialogResult r = Plat().FileDialog(req);
        if (r.cancelled || r.fileName.empty()) {
          // Nothing is written; an older usable copy under the proposed name serves.
          ErrorOccurred = true;
          BmpFileSize = 0;
          DoEvents();
          if (r.cancelled && BMPFileExists(full)) {
            ErrorOccurred = false;
            NameDisplayFile(full);
          }
          SaveFileName = full;
          Finish();
          return;
        }
        full = r.fileName;
        DoEvents();
        if (full == info.InputFile.FullPathNameAndExt) {
          MsgBoxAnswer = static_cast<int32_t>(
              MsgBox("You are going to overwrite your original input file. Are you sure? ", MsgButtons::YesNo,
                     MsgIcon::Question));
          if (MsgBoxAnswer == static_cast<int32_t>(MsgResult::No)) continue;
        }
      }
      std::string drive, path, name, ext, status;
      ParseName(full, drive, path, name, ext, status);
      while (status == kMultipleDots && EndsWithBmp(name)) {
        full.resize(full.size() - 4);
        askName = false;
        // The shortened name is checked again without a dialog.
        ParseName(full, drive, path, name, ext, status);
      }
      if (status == kMultipleDots) {
        MsgBox("A single dot can only be used to separate Extension in the Filename. Please correct!");
        if (!KeepBmpFlag) {
          // Without the dialog the name cannot change: stop instead of asking forever.
          ErrorOccurred = true;
          BmpFileSize = 0;
          Finish();
          return;
        }
        askName = true;
        continue;
      }
      if (Lower(ext) != ".bmp") {
        MsgBox("BMP can only be accepted here as extension => extension modified to BMP");
        full = drive + path + name + "_" + ".bmp";
        askName = KeepBmpFlag;
        continue;
      }
      disp.Drive = drive;
      disp.Path = path;
      disp.Name = name;
      // A folder recorded elsewhere (a project from another machine or user) that is
      // missing or may not be written: the copy goes into this installation's output
      // folder instead.
      if (!chosenInDialog && !FolderWritable(drive + path) && FolderWritable(Drive_output + Path_output)) {
        disp.Drive = Drive_output;
        disp.Path = Path_output;
        full = Drive_output + Path_output + name + ext;
      }
      break;
    }
    SaveFileName = full;
    DoEvents();
    if (UserAbort) {
      EndBusy("Operation aborted by User");
      return;
    }

    if (PatternPixels.Rows() != static_cast<size_t>(height) || PatternPixels.Cols() != static_cast<size_t>(width))
      Raise(ErrSubscript);
    // Every pixel byte (padding included) is written by the rendering below.
    ComposeBmpHeader(width, height, false);
    renderingUnfinished = true;
    Plat().SetStatusText(StatusPanel::Status, "Coding data for Temporary file. .... Please Wait ...");

    if (!info.RescaleBmpFlag || info.LogDisplayFlag) {
      float lo = 0, hi = 0;
      RenderRange(lo, hi);
      const bool logScale = info.RescaleBmpFlag && info.LogDisplayFlag;
      // Rows formed ahead serve when they are those of this picture, range and mapping.
      const bool formed = ahead != nullptr && !logScale && ahead->pixels == PatternPixels.Data() &&
                          ahead->bytes == BmpFileBytes.Data() && ahead->width == width && ahead->height == height &&
                          ahead->lo == lo && ahead->hi == hi;
      const auto rows = static_cast<int16_t>(height), cols = static_cast<int16_t>(width),
                 stride = static_cast<int16_t>(BmpRowStride), offset = static_cast<int16_t>(kBmpHeaderSize);
      uint8_t* bmp = BmpFileBytes.Data();
      const float* image = PatternPixels.Data();
      const ConvLibOutcome outcome =
          formed ? ConvLibOutcome::Done
          : logScale ? CallConvLib<SBMPLogData_t>("SBMPLogData", ConvLibCaller::WorkingCopyWriter,
                                                [&](SBMPLogData_t f) { f(bmp, image, rows, cols, stride, offset, hi, lo); })
                   : CallConvLib<SBMPData_t>("SBMPData", ConvLibCaller::WorkingCopyWriter,
                                             [&](SBMPData_t f) { f(bmp, image, rows, cols, stride, offset, hi, lo); });
      if (outcome != ConvLibOutcome::Done) ClearPixelArea();
      if (outcome == ConvLibOutcome::Cancelled) {
        ErrorOccurred = true;
        if (BMPFileExists(full)) {
          ErrorOccurred = false;
          NameDisplayFile(full);
        } else {
          MsgBox("BMP version of the file is needed for further operation. Operation aborted by user");
        }
        Finish();
        return;
      }
      if (outcome == ConvLibOutcome::Failed) {
        const RuntimeError e(48, std::string("File ") + kConvLibFile + " is not found in " + ConvLibFolder());
        MsgBox("Error in saving BmpCompleteSave. File: " + full + "  Error# = " + std::to_string(e.Number()) + " " +
               e.Description() + " " + InformDeveloperText);
        ErrorOccurred = true;
        failureReported = true;
        Finish();
        return;
      }
    } else {
      // Equalised: one table look-up per pixel. A binned table is read at the level's bin
      // (the width a power of two: the product is exact). The picture is column-major and
      // the copy row-major: a band of rows at a time, each column read down its part of the
      // band. A large picture is done a group of bands at a time, one band per thread; the
      // yield comes between groups, while no thread runs.
      EqualisedBands bands;
      bands.lutLo = EqualizeLUT.LBound();
      bands.lutHi = EqualizeLUT.UBound();
      bands.levelScale = 1.0 / EqualizeLUTBinWidth;
      bands.lut = EqualizeLUT.Data();
      bands.px = PatternPixels.Data();
      bands.bmp = BmpFileBytes.Data();
      bands.width = width;
      bands.height = height;
      bands.stride = static_cast<size_t>(BmpRowStride);
      const int64_t pixels = static_cast<int64_t>(width) * height;
      const int32_t bandCount = (height + kEqualisedBandRows - 1) / kEqualisedBandRows;
      const int threads = static_cast<int>(std::clamp<int64_t>(
          std::min<int64_t>(pixels / kEqualisedPixelsPerThread, bandCount), 1,
          std::max(1U, std::thread::hardware_concurrency())));
      RowPump pump(height);
      for (int32_t g0 = 1; g0 <= height; g0 += threads * kEqualisedBandRows) {
        auto band = [&](int t) {
          const int64_t i0 = g0 + static_cast<int64_t>(t) * kEqualisedBandRows;
          if (i0 <= height) bands.Render(static_cast<int32_t>(i0));
        };
        RunPieces(threads, threads, [&](long t, int) { band(static_cast<int>(t)); }, nullptr);
        const int64_t last = std::min<int64_t>(height, g0 + static_cast<int64_t>(threads) * kEqualisedBandRows - 1);
        if (pump.Step(static_cast<long>(last))) {
          ClearPixelArea();
          EndBusy("Operation aborted by User");
          return;
        }
      }
    }

    // A rendering through the conversion library lets no event run: a click on "Cancel"
    // made meanwhile is taken here, before anything is written.
    DoEvents();
    if (UserAbort) {
      ClearPixelArea();
      EndBusy("Operation aborted by User");
      return;
    }
    renderingUnfinished = false;
    // The bytes in memory are those of the file, inverted or not.
    if (!info.UseInvertedData && !ShowAsInFileFlag) InvertPixelArea();
    try {
      // The temporary copy is deleted as soon as it is shown: it need not reach the disk.
      WriteWorkingCopy(full, KeepBmpFlag);
    } catch (const std::exception& e) {
      ErrorOccurred = true;
      failureReported = true;
      MsgBox("Error in saving BmpCompleteSave. File: " + full + "  Error# = " + std::to_string(ErrNumber(e)) + " " +
             ErrDescription(e) + " " + InformDeveloperText);
      Finish();
      return;
    }
    if (ImageFilesHooks.WorkingCopyWritten) {
      // Without the offer the display reads the file: nothing is lost when it fails.
      try {
        ImageFilesHooks.WorkingCopyWritten(full, BmpFileBytes.Data(), static_cast<size_t>(BmpFileSize));
      } catch (const std::exception&) {
      }
    }
    info.FileForDisplayFlag = KeepBmpFlag;
    NameDisplayFile(full);
    SaveFileName = full;
    Finish();
  } catch (const std::exception& e) {
    if (renderingUnfinished) ClearPixelArea();
    ErrorOccurred = true;
    failureReported = true;
    EndBusy("Status");
    MsgBox(ErrorMessageText(" BmpCompleteSave", ": #", ErrNumber(e), ErrDescription(e)));
  }
}

}  // namespace qv
