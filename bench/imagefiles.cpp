// Opening large patterns and writing their working copy, as the program does them, each
// beside its floor: the TIFF's reading beside the file's samples read and the picture's
// floats written (Tif16Read), its whole opening beside that plus the working copy's bytes
// written (Tif16Opening), both on every core and on one thread, the floor on the same
// threads as the path; the equalised working copy beside the floats read and its bytes
// written through the same table on the same threads (EqualisedCopy); the others beside a
// memory-speed reference over the same bytes (bench/BenchReference.h):
//   ReadTifPicture   an uncompressed 16-bit 4096 x 4096 TIFF read into PatternPixels
//   ReadTif16        the same with its working copy written and shown in the pattern window
//   ReadRealRawPicture  a 4096 x 4096 single-precision raw file read into PatternPixels
//   Real4DatReader   the same with its working copy written
//   WorkingCopy      the 8-bit working copy of a 4096 x 4096 picture written and shown:
//                    linear (0), logarithmic (1), equalised (2, its table built as the
//                    histogram window's command builds it)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QSize>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "BenchFolder.h"
#include "BenchReference.h"
#include "common/CommonState.h"
#include "common/LargeBlocks.h"
#include "common/ParallelPieces.h"
#include "common/RecordFile.h"
#include "imagefiles/Equalize.h"
#include "pattern/GreyHistogram.h"
#include "imagefiles/BmpWorkingCopy.h"
#include "imagefiles/RealRawImages.h"
#include "imagefiles/ReaderSupport.h"
#include "imagefiles/TifReader.h"
#include "app/QtShell.h"
#include "pattern/FrmSAED.h"
#include "pattern/PatternWindows.h"
#include "pattern/QtPatternPicture.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"

namespace {

namespace fs = std::filesystem;
constexpr int kSide = 4096;

fs::path Folder() { return qvbench::RunFolder("imagefiles"); }

void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int n) {
  for (int k = 0; k < n; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

std::string TiffFile() {
  static const std::string path = [] {
    const size_t pixels = static_cast<size_t>(kSide) * kSide * 2;
    std::vector<uint8_t> b(8 + pixels + 2 + 12 * 9 + 4, 0);
    b[0] = b[1] = 'I';
    Put(b, 2, 42, 2);
    for (size_t i = 0; i < pixels / 2; ++i) Put(b, 8 + 2 * i, static_cast<uint32_t>((i * 7) & 0xFFFF), 2);
    const size_t ifd = 8 + pixels;
    Put(b, 4, static_cast<uint32_t>(ifd), 4);
    Put(b, ifd, 9, 2);
    const uint32_t e[9][4] = {{256, 3, 1, kSide}, {257, 3, 1, kSide}, {258, 3, 1, 16}, {259, 3, 1, 1},
                              {262, 3, 1, 1},     {273, 4, 1, 8},     {277, 3, 1, 1},  {278, 4, 1, kSide},
                              {279, 4, 1, static_cast<uint32_t>(pixels)}};
    for (int i = 0; i < 9; ++i) {
      const size_t at = ifd + 2 + 12 * i;
      Put(b, at, e[i][0], 2);
      Put(b, at + 2, e[i][1], 2);
      Put(b, at + 4, e[i][2], 4);
      Put(b, at + 8, e[i][3], 4);
    }
    const std::string p = (Folder() / "big.tif").string();
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return p;
  }();
  return path;
}

std::string FloatFile() {
  static const std::string path = [] {
    std::vector<float> v(static_cast<size_t>(kSide) * kSide);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i % 5000) * 0.5f;
    const std::string p = (Folder() / "big.dat").string();
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size() * 4));
    return p;
  }();
  return path;
}

void Prepare(const std::string& input) {
  qv::Drive_Program.clear();
  qv::Path_Program = fs::canonical("/proc/self/exe").parent_path().string() + "/";
  auto& info = qv::CurrentPictureInfo;
  info = qv::PictureInfo{};
  info.InputFile.FullPathNameAndExt = input;
  info.InputFile.Name = "big";
  info.InputFile.Ext = input.substr(input.size() - 4);
  info.FileForDisplay.Path = Folder().string() + "/";
  qv::KeepBmpFlag = false;
  qv::OpenWorkingMode = qv::LoadIntoMode = false;
}

// The bytes of a file, read once; the reference sums them in memory.
const std::vector<char>& FileBytes(const std::string& path) {
  static std::vector<std::pair<std::string, std::vector<char>>> kept;
  for (const auto& [p, bytes] : kept)
    if (p == path) return bytes;
  std::vector<char> buf(fs::file_size(path));
  std::ifstream(path, std::ios::binary).read(buf.data(), static_cast<std::streamsize>(buf.size()));
  kept.emplace_back(path, std::move(buf));
  return kept.back().second;
}

void BM_Reference_Tif16Bytes(benchmark::State& state) {
  const auto& bytes = FileBytes(TiffFile());
  qvbench::ReferenceSum(state, bytes.data(), bytes.size());
}

// The reader's thread count for the picture (the benchmark's argument, 0: its own choice).
int ReaderThreads(const benchmark::State& state) {
  const int wanted = static_cast<int>(state.range(0));
  return wanted > 0 ? wanted : qv::ThreadsForBytes(static_cast<size_t>(kSide) * kSide * 2);
}

// The floor of reading the picture: the file's samples read (the file in the system's cache,
// as for the path) and the picture's floats written, each once, into picture memory used
// before, with the largest sample that sets the display range. On the path's threads (the
// benchmark's argument, 0 for every core as the reader takes them for a picture this large):
// the rows cut into as many runs as threads, each thread reading its rows a band at a time
// with one positional read and converting the band. The floats are written in the file's
// order: the columns the program keeps the picture in cost the path a transposition that the
// floor leaves out. Its floats and largest sample are checked equal to the path's before it
// is timed.
constexpr uint32_t kFloorBandRows = 64;

struct PictureFloor {
  std::vector<float> px;  // row by row, kSide x kSide
  std::vector<std::vector<uint16_t>> bands;
  float largest = 0;
};

bool ReadPictureFloats(const std::string& path, int threads, PictureFloor& f) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  constexpr uint32_t W = kSide, H = kSide;
  const long runs = std::max(1, threads);
  const uint32_t rowsPerRun = (H / kFloorBandRows + static_cast<uint32_t>(runs) - 1) / static_cast<uint32_t>(runs) *
                              kFloorBandRows;
  if (f.px.size() != size_t{W} * H) f.px.resize(size_t{W} * H);
  if (f.bands.size() < static_cast<size_t>(runs)) f.bands.resize(static_cast<size_t>(runs));
  std::vector<uint16_t> top(static_cast<size_t>(runs), 0);
  std::atomic<bool> whole{true};
  qv::RunPieces(runs, runs, [&](long run, int) {
    std::vector<uint16_t>& band = f.bands[static_cast<size_t>(run)];
    band.resize(size_t{W} * kFloorBandRows);
    uint16_t hi = 0;
    const uint32_t from = std::min(H, static_cast<uint32_t>(run) * rowsPerRun), to = std::min(H, from + rowsPerRun);
    for (uint32_t y0 = from; y0 < to; y0 += kFloorBandRows) {
      const size_t n = size_t{W} * std::min(kFloorBandRows, to - y0);
      size_t got = 0;
      for (ssize_t r; got < 2 * n && (r = ::pread(fd, reinterpret_cast<char*>(band.data()) + got, 2 * n - got,
                                                  static_cast<off_t>(8 + size_t{y0} * W * 2 + got))) > 0;)
        got += static_cast<size_t>(r);
      if (got != 2 * n) {
        whole = false;
        return;
      }
      const uint16_t* in = band.data();
      float* out = f.px.data() + size_t{y0} * W;
      for (size_t i = 0; i < n; ++i) {
        hi = std::max(hi, in[i]);
        out[i] = static_cast<float>(in[i]);
      }
    }
    top[static_cast<size_t>(run)] = hi;
  }, {});
  ::close(fd);
  f.largest = static_cast<float>(*std::max_element(top.begin(), top.end()));
  return whole;
}

// The floor's picture is the path's: every float (the path's in columns), and the largest
// sample.
bool SamePicture(const PictureFloor& f) {
  if (qv::PatternPixels.Rows() != size_t{kSide} || qv::PatternPixels.Cols() != size_t{kSide} ||
      f.largest != qv::ImageMaxLevel)
    return false;
  const float* columns = qv::PatternPixels.Data();
  for (size_t y = 0; y < size_t{kSide}; ++y)
    for (size_t x = 0; x < size_t{kSide}; ++x)
      if (f.px[y * kSide + x] != columns[x * kSide + y]) return false;
  return true;
}

void BM_Reference_Tif16Read(benchmark::State& state) {
  const std::string path = TiffFile();
  const int threads = ReaderThreads(state);
  Prepare(path);
  qv::PatternPixels.ReDim(1, 1, 1, 1);
  PictureFloor f;
  if (!qv::ReadTifPicture() || !ReadPictureFloats(path, threads, f) || !SamePicture(f)) {
    state.SkipWithError("the floor's picture differs from the path's");
    return;
  }
  for (auto _ : state) {
    if (!ReadPictureFloats(path, threads, f)) state.SkipWithError("the file was not read whole");
    benchmark::DoNotOptimize(f.px.data());
  }
  state.counters["threads"] = threads;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size_t{kSide} * kSide * 2));
}

// The floor of opening the TIFF: the picture read as its floor reads it (Tif16Read), then the
// working copy's bytes (an 8-bit picture of the same size behind its header) written to a
// file as the program writes it (a temporary name renamed into place, no flush to the disk)
// and removed again.
void BM_Reference_Tif16Opening(benchmark::State& state) {
  const std::string path = TiffFile();
  std::vector<uint8_t> copy(static_cast<size_t>(qv::kBmpHeaderSize) + static_cast<size_t>(kSide) * kSide, 7);
  const std::string out = (Folder() / "floor.bmp").string();
  const int threads = ReaderThreads(state);
  PictureFloor f;
  // The picture's memory used before, as the path's.
  bool whole = ReadPictureFloats(path, threads, f);
  for (auto _ : state) {
    whole = ReadPictureFloats(path, threads, f) && whole;
    qv::AtomicFile file(out, true, false);
    file.WriteBytes(copy.data(), copy.size());
    file.Commit();
    ::unlink(out.c_str());
  }
  if (!whole) state.SkipWithError("the file was not read whole");
  state.counters["threads"] = threads;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size_t{kSide} * kSide * 2 + copy.size()));
}

void BM_Reference_FloatBytes(benchmark::State& state) {
  const auto& bytes = FileBytes(FloatFile());
  qvbench::ReferenceSum(state, bytes.data(), bytes.size());
}

// A few pixels of the picture read against the files' contents.
bool TifPixelsRead() {
  for (const size_t i : {size_t{0}, size_t{1}, size_t{kSide} + 3, size_t{kSide} * kSide - 1}) {
    const long r = static_cast<long>(i / kSide) + 1, c = static_cast<long>(i % kSide) + 1;
    if (qv::PatternPixels(r, c) != static_cast<float>((i * 7) & 0xFFFF)) return false;
  }
  return true;
}
bool FloatPixelsRead() {
  for (const size_t i : {size_t{0}, size_t{1}, size_t{kSide} + 3, size_t{kSide} * kSide - 1}) {
    const long r = static_cast<long>(i / kSide) + 1, c = static_cast<long>(i % kSide) + 1;
    if (qv::PatternPixels(r, c) != static_cast<float>(i % 5000) * 0.5f) return false;
  }
  return true;
}

// The pattern window, made once on the offscreen platform; it installs the hooks through
// which the readers show their working copy.
qv::FrmSAED& PatternWindow() {
  static int argc = 1;
  static char name[] = "bench_imagefiles";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  (void)app;
  static qv::FrmSAED* window = [] {
    qv::SAEDScreenSize = [] { return QSize(1280, 1024); };
    qv::FrmSAED* w = qv::TheInstance<qv::FrmSAED>();
    qv::fSAED = w;
    return w;
  }();
  return *window;
}

// The window shows the working copy still in BmpFileBytes, pixel for pixel (rows top first
// on the screen, bottom first in the file).
bool ShowsTheWorkingCopy(qv::FrmSAED& window) {
  const QImage& shown = window.Picture1->Rendering();
  const int width = qv::CurrentPictureInfo.Size[0], height = qv::CurrentPictureInfo.Size[1];
  if (shown.width() != width || shown.height() != height) return false;
  const uint8_t* rows = qv::BmpFileBytes.Data() + qv::kBmpHeaderSize;
  for (int y = 0; y < height; ++y)
    if (std::memcmp(shown.constScanLine(y), rows + static_cast<size_t>(height - 1 - y) * qv::BmpRowStride,
                    static_cast<size_t>(width)) != 0)
      return false;
  return true;
}

// The working copy in BmpFileBytes holds the bytes that rendering the picture in hand gives
// (the working copy written again from PatternPixels), its temporary file removed again.
bool IsTheRenderingOfThePicture() {
  const std::vector<uint8_t> opened(qv::BmpFileBytes.Data(), qv::BmpFileBytes.Data() + qv::BmpFileBytes.Size());
  qv::ErrorOccurred = false;
  qv::BmpCompleteSave();
  const bool same = !qv::ErrorOccurred && qv::BmpFileBytes.Size() == opened.size() &&
                    std::memcmp(qv::BmpFileBytes.Data(), opened.data(), opened.size()) == 0;
  std::error_code ec;
  fs::remove(qv::CurrentPictureInfo.FileForDisplay.FullPathNameAndExt, ec);
  return same;
}

// What opening the TIFF costs the user: the picture read, its working copy written and shown
// in the pattern window (made once on the offscreen platform), the temporary copy removed.
// The opening road sets the picture in hand aside first: the reader and the working copy
// meet empty arrays and allocate new ones, in the memory that earlier pictures of the same
// size gave back (as when a user opens one picture after another).
void BM_ReadTif16(benchmark::State& state) {
  qv::FrmSAED& window = PatternWindow();
  Prepare(TiffFile());
  qv::OverrideThreadCount(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    qv::PatternPixels.ReDim(1, 1, 1, 1);
    qv::BmpFileBytes.ReDim(1, 1);
    qv::ErrorOccurred = false;
    qv::ReadTif();
    if (qv::ErrorOccurred) state.SkipWithError("ReadTif failed");
  }
  qv::OverrideThreadCount(0);
  if (!TifPixelsRead()) state.SkipWithError("the pixels differ from the file");
  if (!ShowsTheWorkingCopy(window)) state.SkipWithError("the window does not show the working copy");
  if (!IsTheRenderingOfThePicture()) state.SkipWithError("the working copy is not the rendering of the picture read");
  qvbench::UsesReference(state, "Tif16Opening");
}

void BM_Real4DatReader(benchmark::State& state) {
  Prepare(FloatFile());
  for (auto _ : state) {
    qv::PatternPixels.ReDim(1, 1, 1, 1);
    qv::CurrentPictureInfo.Size = {kSide, kSide};
    qv::CurrentPictureInfo.RescaleBmpFlag = qv::CurrentPictureInfo.LogDisplayFlag = true;
    qv::ErrorOccurred = false;
    qv::Real4DatReader();
    if (qv::ErrorOccurred) state.SkipWithError("Real4DatReader failed");
  }
  if (!FloatPixelsRead()) state.SkipWithError("the pixels differ from the file");
  qvbench::UsesReference(state, "FloatBytes");
}

// The reading alone, without the working copy.
void BM_ReadTifPicture(benchmark::State& state) {
  Prepare(TiffFile());
  qv::OverrideThreadCount(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The opening road sets the picture in hand aside first (ReDim to one pixel, which keeps
    // its memory): the reader reuses the memory of a picture of the same size.
    qv::PatternPixels.ReDim(1, 1, 1, 1);
    if (!qv::ReadTifPicture()) state.SkipWithError("ReadTifPicture failed");
  }
  qv::OverrideThreadCount(0);
  if (!TifPixelsRead()) state.SkipWithError("the pixels differ from the file");
  qvbench::UsesReference(state, "Tif16Read");
}

void BM_ReadRealRawPicture(benchmark::State& state) {
  Prepare(FloatFile());
  for (auto _ : state) {
    qv::PatternPixels.ReDim(1, 1, 1, 1);
    qv::CurrentPictureInfo.Size = {kSide, kSide};
    qv::ErrorOccurred = false;
    if (!qv::ReadRealRawPicture(4)) state.SkipWithError("ReadRealRawPicture failed");
  }
  if (!FloatPixelsRead()) state.SkipWithError("the pixels differ from the file");
  qvbench::UsesReference(state, "FloatBytes");
}

// The picture of the working-copy benchmarks.
void WorkingPicture() {
  Prepare(TiffFile());
  auto& info = qv::CurrentPictureInfo;
  info.Size = {kSide, kSide};
  info.PicMax = 65535;
  info.BitsPerPixel = 16;
  qv::PatternPixels.ReDim(1, kSide, 1, kSide);
  float* p = qv::PatternPixels.Data();
  for (size_t i = 0; i < static_cast<size_t>(kSide) * kSide; ++i) p[i] = static_cast<float>(i % 60000);
  qv::ImageMaxLevel = 59999;
  qv::DisplayMinLevel = 0;
  qv::DisplayMaxLevel = 60000;
}

void BM_Reference_PictureFloats(benchmark::State& state) {
  WorkingPicture();
  qvbench::ReferenceSum(state, qv::PatternPixels.Data(), static_cast<size_t>(kSide) * kSide * sizeof(float));
}

// The working copy of the picture in memory and its display, as the program does them when
// a picture has been read: written, shown in the pattern window, the temporary file removed.
void BM_WorkingCopy(benchmark::State& state) {
  qv::FrmSAED& window = PatternWindow();
  WorkingPicture();
  auto& info = qv::CurrentPictureInfo;
  const int64_t mode = state.range(0);
  if (mode == 2) {
    qv::ErrorOccurred = false;
    qv::CalcHist();
    if (qv::ErrorOccurred) state.SkipWithError("CalcHist failed");
  }
  for (auto _ : state) {
    info.RescaleBmpFlag = mode != 0;
    info.LogDisplayFlag = mode == 1;
    qv::ErrorOccurred = false;
    if (mode == 2) qv::Equalize();
    if (!qv::WriteAndShowWorkingCopy("bench", kSide, kSide)) state.SkipWithError("the working copy failed");
  }
  // Pixel (1, 1) holds 0, the darkest level: black in every mapping (after the inversion
  // of the stored copy, if any).
  const uint8_t first = qv::BmpFileBytes(qv::kBmpHeaderSize + 1 + static_cast<long>(kSide - 1) * qv::BmpRowStride);
  if (first != 0 && first != 255) state.SkipWithError("the working copy does not start black");
  if (!ShowsTheWorkingCopy(window)) state.SkipWithError("the window does not show the working copy");
  qvbench::UsesReference(state, mode == 2 ? "EqualisedCopy" : "PictureFloats");
}

// The floor of the equalised working copy: every float of the picture read once and its byte
// written once through the same table (the histogram window's, its inversion for the stored
// copy folded in), rows bottom up behind the header, on as many threads as the path takes
// for this picture; then the copy written to a file as the program writes it (a temporary
// name renamed into place, no flush to the disk) and removed again. Each thread takes a run
// of picture rows a band at a time: a band's part of a column is four cache lines of floats.
// Its bytes are checked equal to the path's before it is timed.
void EqualisedCopyFloor(const uint8_t* table, long tableHi, float scale, int threads, std::vector<uint8_t>& copy) {
  constexpr int32_t W = kSide, H = kSide, kBand = 64;
  const size_t stride = static_cast<size_t>(qv::BmpRowStride);
  const float* px = qv::PatternPixels.Data();
  uint8_t* rows = copy.data() + qv::kBmpHeaderSize;
  const int32_t perRun = (H / kBand + threads - 1) / threads * kBand;
  qv::RunPieces(threads, threads, [&](long run, int) {
    // The band's bytes formed in a tile whose rows lie a cache line more than a row apart
    // (rows a power of two apart compete for the same few cache sets), then copied out a row
    // at a time.
    constexpr size_t kTileStride = W + 64;
    static thread_local std::vector<uint8_t> tile(kTileStride * kBand);
    const int32_t from = std::min(H, static_cast<int32_t>(run) * perRun), to = std::min(H, from + perRun);
    for (int32_t y0 = from; y0 < to; y0 += kBand) {
      const int32_t n = std::min(kBand, to - y0);
      for (int32_t x = 0; x < W; ++x) {
        const float* col = px + static_cast<size_t>(x) * H + y0;
        for (int32_t r = 0; r < n; ++r)
          tile[static_cast<size_t>(r) * kTileStride + static_cast<size_t>(x)] =
              table[std::clamp(std::lrint(col[r] * scale), 0L, tableHi)];
      }
      for (int32_t r = 0; r < n; ++r)
        std::memcpy(rows + static_cast<size_t>(H - 1 - (y0 + r)) * stride, tile.data() + static_cast<size_t>(r) * kTileStride,
                    static_cast<size_t>(W));
    }
  }, {});
}

void BM_Reference_EqualisedCopy(benchmark::State& state) {
  PatternWindow();
  WorkingPicture();
  auto& info = qv::CurrentPictureInfo;
  qv::ErrorOccurred = false;
  qv::CalcHist();
  info.RescaleBmpFlag = true;
  info.LogDisplayFlag = false;
  qv::Equalize();
  if (qv::ErrorOccurred || !qv::WriteAndShowWorkingCopy("bench", kSide, kSide) || qv::EqualizeLUT.LBound() != 0) {
    state.SkipWithError("the equalised working copy failed");
    return;
  }
  const std::vector<uint8_t> path(qv::BmpFileBytes.Data(), qv::BmpFileBytes.Data() + qv::BmpFileSize);
  // The table as the stored copy holds it.
  const bool inverted = !info.UseInvertedData && !qv::ShowAsInFileFlag;
  std::vector<uint8_t> table(qv::EqualizeLUT.Data(), qv::EqualizeLUT.Data() + qv::EqualizeLUT.Size());
  if (inverted)
    for (uint8_t& g : table) g = static_cast<uint8_t>(255 - g);
  const auto scale = static_cast<float>(1.0 / qv::EqualizeLUTBinWidth);
  const int64_t pixels = int64_t{kSide} * kSide;
  const int threads = static_cast<int>(std::clamp<int64_t>(
      std::min<int64_t>(pixels >> 18, (kSide + qv::kEqualisedBandRows - 1) / qv::kEqualisedBandRows), 1,
      std::max(1U, std::thread::hardware_concurrency())));
  std::vector<uint8_t> copy(path.size(), 0);
  std::copy(path.begin(), path.begin() + qv::kBmpHeaderSize, copy.begin());
  EqualisedCopyFloor(table.data(), static_cast<long>(table.size()) - 1, scale, threads, copy);
  if (copy != path) {
    state.SkipWithError("the floor's copy differs from the path's");
    return;
  }
  const std::string out = (Folder() / "floor.bmp").string();
  for (auto _ : state) {
    EqualisedCopyFloor(table.data(), static_cast<long>(table.size()) - 1, scale, threads, copy);
    qv::AtomicFile file(out, true, false);
    file.WriteBytes(copy.data(), copy.size());
    file.Commit();
    ::unlink(out.c_str());
  }
  state.counters["threads"] = threads;
  state.SetBytesProcessed(state.iterations() * pixels * static_cast<int64_t>(sizeof(float) + 1));
}

void BM_PlainPass_PictureFloats(benchmark::State& state) {
  WorkingPicture();
  qvbench::PlainFloatPass(state, qv::PatternPixels.Data(), static_cast<size_t>(kSide) * kSide);
}

// The first picture of a session: the picture's memory is new, and the system supplies its
// pages as the reader first writes them (with a picture of the same size in hand, or one
// given back before, the memory is reused, as BM_ReadTifPicture measures).
void BM_ReadTifPictureNewMemory(benchmark::State& state) {
  Prepare(TiffFile());
  for (auto _ : state) {
    state.PauseTiming();
    qv::PatternPixels = qv::VbArray2<float>();  // its memory given back to the system
    qv::ReleaseKeptLargeBlocks();
    state.ResumeTiming();
    if (!qv::ReadTifPicture()) state.SkipWithError("ReadTifPicture failed");
  }
  if (!TifPixelsRead()) state.SkipWithError("the pixels differ from the file");
  qvbench::UsesReference(state, "Tif16Read");
}

BENCHMARK(BM_Reference_Tif16Bytes)->Unit(benchmark::kMillisecond);
// Each on every core (threads:0, the reader's own choice for this picture) and on one thread.
BENCHMARK(BM_Reference_Tif16Read)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_Tif16Opening)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTifPictureNewMemory)->ArgName("threads")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTifPicture)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTif16)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_FloatBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRealRawPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Real4DatReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_PictureFloats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPass_PictureFloats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkingCopy)->ArgName("mapping")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_EqualisedCopy)->Unit(benchmark::kMillisecond);

// The grey-level histogram of the 4096 x 4096 picture as the histogram window's command
// counts it (CalcHist), beside the memory-speed reference over the picture's floats.
void BM_CalcHist(benchmark::State& state) {
  WorkingPicture();
  for (auto _ : state) {
    qv::ErrorOccurred = false;
    qv::CalcHist();
    if (qv::ErrorOccurred) state.SkipWithError("CalcHist failed");
  }
  long counted = 0;
  for (long k = qv::HistCounts.LBound(); k <= qv::HistCounts.UBound(); ++k) counted += qv::HistCounts(k);
  if (counted != long{kSide} * kSide) state.SkipWithError("not every pixel was counted");
  qvbench::UsesReference(state, "PictureFloats");
}
BENCHMARK(BM_CalcHist)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
