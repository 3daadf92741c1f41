// Opening large patterns and writing their working copy, as the program does them, each
// beside its floor, whose output is checked equal to the path's before it is timed: the TIFF's
// reading beside the file's samples read and the picture's floats written (Tif16Read), its
// whole opening beside that plus the working copy's grey rows formed and written
// (Tif16Opening), the single-precision raw picture's reading beside its values read, checked
// and written (FloatRead), each on every core and on one thread, the floor on the same threads
// as the path; the equalised working copy beside the floats read and its bytes written through
// the same table on the same threads (EqualisedCopy). The linear and logarithmic working copies
// and the raw picture's whole opening stand beside a memory-speed reference over the picture's
// floats or the file's bytes (bench/BenchReference.h), which checks only its own byte sum; the
// two working copies also beside the plain loop of their scale, checked equal (RenderedCopy):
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
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "BenchFolder.h"
#include "BenchGreyFloor.h"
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

qv::FrmSAED& PatternWindow();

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

// The reader's thread count for the picture of samples that many bytes wide (the benchmark's
// argument, 0: its own choice).
int ReaderThreads(const benchmark::State& state, size_t bytesPerSample = 2) {
  const int wanted = static_cast<int>(state.range(0));
  return wanted > 0 ? wanted : qv::ThreadsForBytes(static_cast<size_t>(kSide) * kSide * bytesPerSample);
}

// The inversion of the stored copy, folded into the floors' greys.
bool StoredInverted() { return !qv::CurrentPictureInfo.UseInvertedData && !qv::ShowAsInFileFlag; }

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
constexpr size_t kTiffHeader = 8;  // the samples of the benchmark's TIFF begin after its header

struct PictureFloor {
  std::vector<float> px;  // row by row, kSide x kSide
  std::vector<std::vector<uint16_t>> bands;
  float largest = 0;
};

// The file's samples (the picture's rows from byte `header` on) a band of rows at a time, each
// run of rows on a thread of its own with one positional read per band into the run's band
// of `bands`: visit(run, first row, samples, count). False where the file was not read whole.
template <class Sample, class Visit>
bool ForEachBand(const std::string& path, size_t header, int threads, std::vector<std::vector<Sample>>& bands,
                 Visit visit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  constexpr uint32_t W = kSide, H = kSide;
  const long runs = std::max(1, threads);
  const uint32_t rowsPerRun = (H / kFloorBandRows + static_cast<uint32_t>(runs) - 1) / static_cast<uint32_t>(runs) *
                              kFloorBandRows;
  if (bands.size() < static_cast<size_t>(runs)) bands.resize(static_cast<size_t>(runs));
  std::atomic<bool> whole{true};
  qv::RunPieces(runs, runs, [&](long run, int) {
    std::vector<Sample>& band = bands[static_cast<size_t>(run)];
    band.resize(size_t{W} * kFloorBandRows);
    const uint32_t from = std::min(H, static_cast<uint32_t>(run) * rowsPerRun), to = std::min(H, from + rowsPerRun);
    for (uint32_t y0 = from; y0 < to; y0 += kFloorBandRows) {
      const size_t n = size_t{W} * std::min(kFloorBandRows, to - y0), bytes = sizeof(Sample) * n;
      size_t got = 0;
      char* into = reinterpret_cast<char*>(band.data());
      const off_t at = static_cast<off_t>(header + size_t{y0} * W * sizeof(Sample));
      for (ssize_t r; got < bytes && (r = ::pread(fd, into + got, bytes - got, at + static_cast<off_t>(got))) > 0;)
        got += static_cast<size_t>(r);
      if (got != bytes) {
        whole = false;
        return;
      }
      visit(run, y0, band.data(), n);
    }
  }, {});
  ::close(fd);
  return whole;
}

bool ReadPictureFloats(const std::string& path, int threads, PictureFloor& f) {
  if (f.px.size() != size_t{kSide} * kSide) f.px.resize(size_t{kSide} * kSide);
  std::vector<uint16_t> top(static_cast<size_t>(std::max(1, threads)), 0);
  const auto convert = [&](long run, uint32_t y0, const uint16_t* in, size_t n) {
    uint16_t hi = top[static_cast<size_t>(run)];
    float* out = f.px.data() + size_t{y0} * kSide;
    for (size_t i = 0; i < n; ++i) {
      hi = std::max(hi, in[i]);
      out[i] = static_cast<float>(in[i]);
    }
    top[static_cast<size_t>(run)] = hi;
  };
  const bool whole = ForEachBand(path, kTiffHeader, threads, f.bands, convert);
  f.largest = static_cast<float>(*std::max_element(top.begin(), top.end()));
  return whole;
}

// The floor's floats (row by row) are the path's picture (in columns).
bool SameFloats(const std::vector<float>& px) {
  if (qv::PatternPixels.Rows() != size_t{kSide} || qv::PatternPixels.Cols() != size_t{kSide}) return false;
  const float* columns = qv::PatternPixels.Data();
  for (size_t y = 0; y < size_t{kSide}; ++y)
    for (size_t x = 0; x < size_t{kSide}; ++x)
      if (px[y * kSide + x] != columns[x * kSide + y]) return false;
  return true;
}

// The floor's picture is the path's: every float, and the largest sample.
bool SamePicture(const PictureFloor& f) { return f.largest == qv::ImageMaxLevel && SameFloats(f.px); }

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

// The floor of opening the TIFF, in two passes as the scale of the working copy needs the
// largest sample before its first grey: the file's samples read for their largest; then read
// again, the picture's floats written as the floor of the reading writes them (Tif16Read) and,
// from the same samples, the working copy's grey rows through a table of the sample values up
// to the largest (the linear scale from 0 to the largest sample, as the program renders a
// 16-bit picture, the inversion of the stored copy folded in), rows bottom up behind the
// header, on the same threads; then the copy written to a file as the program writes it (a
// temporary name renamed into place, no flush to the disk) and removed again. Its floats and
// copy are checked equal, byte for byte, to the path's before it is timed. The path also
// shows the copy in the pattern window, which the floor leaves out.
bool OpenPictureFloats(const std::string& path, int threads, PictureFloor& f, std::vector<uint8_t>& grey,
                       std::vector<uint8_t>& copy) {
  constexpr uint32_t W = kSide, H = kSide;
  std::vector<uint16_t> top(static_cast<size_t>(std::max(1, threads)), 0);
  bool whole = ForEachBand(path, kTiffHeader, threads, f.bands, [&](long run, uint32_t, const uint16_t* in, size_t n) {
    uint16_t hi = top[static_cast<size_t>(run)];
    for (size_t i = 0; i < n; ++i) hi = std::max(hi, in[i]);
    top[static_cast<size_t>(run)] = hi;
  });
  const uint16_t largest = *std::max_element(top.begin(), top.end());
  f.largest = static_cast<float>(largest);
  qvbench::PlainLinearGrey linear;
  linear.Set(static_cast<float>(std::max<uint16_t>(largest, 1)), 0, StoredInverted());
  grey.resize(size_t{largest} + 1);
  for (size_t v = 0; v < grey.size(); ++v) grey[v] = linear(static_cast<float>(v));
  if (f.px.size() != size_t{W} * H) f.px.resize(size_t{W} * H);
  const size_t stride = static_cast<size_t>(qv::BmpStrideFor(kSide));
  uint8_t* rows = copy.data() + qv::kBmpHeaderSize;
  const uint8_t* table = grey.data();
  whole = ForEachBand(path, kTiffHeader, threads, f.bands, [&](long, uint32_t y0, const uint16_t* in, size_t n) {
    float* out = f.px.data() + size_t{y0} * W;
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(in[i]);
    // The table's address held here: a byte stored could otherwise be the captured pointer's
    // and make it be read again at every pixel.
    const uint8_t* const greys = table;
    for (size_t r = 0; r < n / W; ++r) {
      const uint16_t* samples = in + r * W;
      uint8_t* row = rows + size_t{H - 1 - (y0 + static_cast<uint32_t>(r))} * stride;
      for (uint32_t x = 0; x < W; ++x) row[x] = greys[samples[x]];
    }
  }) && whole;
  return whole;
}

void BM_Reference_Tif16Opening(benchmark::State& state) {
  const std::string path = TiffFile();
  const std::string out = (Folder() / "floor.bmp").string();
  const int threads = ReaderThreads(state);
  // The path's working copy, as BM_ReadTif16 opens the file.
  PatternWindow();
  Prepare(path);
  qv::OverrideThreadCount(static_cast<int>(state.range(0)));
  qv::PatternPixels.ReDim(1, 1, 1, 1);
  qv::BmpFileBytes.ReDim(1, 1);
  qv::ErrorOccurred = false;
  qv::ReadTif();
  qv::OverrideThreadCount(0);
  const bool opened = !qv::ErrorOccurred && qv::BmpFileSize > qv::kBmpHeaderSize;
  const std::vector<uint8_t> written =
      opened ? std::vector<uint8_t>(qv::BmpFileBytes.Data(), qv::BmpFileBytes.Data() + qv::BmpFileSize)
             : std::vector<uint8_t>();
  std::error_code ec;
  fs::remove(qv::CurrentPictureInfo.FileForDisplay.FullPathNameAndExt, ec);
  PictureFloor f;
  std::vector<uint8_t> grey, copy(written.size(), 0);
  if (!opened) {
    state.SkipWithError("the file was not opened");
    return;
  }
  std::copy(written.begin(), written.begin() + qv::kBmpHeaderSize, copy.begin());
  if (!OpenPictureFloats(path, threads, f, grey, copy) || !SamePicture(f) || copy != written) {
    state.SkipWithError("the floor's picture or working copy differs from the path's");
    return;
  }
  bool whole = true;
  for (auto _ : state) {
    whole = OpenPictureFloats(path, threads, f, grey, copy) && whole;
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

// The floor of reading the single-precision raw picture: the file's values read (the file in
// the system's cache, as for the path) and the picture's floats written, each once, into
// picture memory used before; each value checked as the reader checks it (a negative,
// infinite or not-a-number value becomes 0 and is counted for the message that names them),
// with the largest and smallest value that set the display range. On the threads the reader
// takes for a picture this large, each thread reading its run of rows a band at a time with
// one positional read. The floats are written in the file's order: the columns the program
// keeps the picture in cost the path a transposition that the floor leaves out. Its floats,
// extremes and count of changed values are checked equal to the path's before it is timed.
// On every core (threads:0) as the reader takes them for a picture this large, or on one.
struct FloatPictureFloor {
  std::vector<float> px;  // row by row, kSide x kSide
  std::vector<std::vector<float>> bands;
  float largest = 0, smallest = 0;
  long long changed = 0;
};

// One band's values checked and written, the extremes carried on; returns how many were changed.
// Not inlined: inlined into the band loop, whose extremes live in memory, the two running
// extremes went through memory at every value, which took the floor four times as long.
__attribute__((noinline)) long long CheckedValues(const float* __restrict in, float* __restrict out, size_t n,
                                                  float& largest, float& smallest) {
  float hi = largest, lo = smallest;
  long long bad = 0;
  for (size_t i = 0; i < n; ++i) {
    const bool good = in[i] >= 0.f && in[i] <= std::numeric_limits<float>::max();
    const float v = good ? in[i] : 0.f;
    bad += good ? 0 : 1;
    hi = v > hi ? v : hi;
    lo = v < lo ? v : lo;
    out[i] = v;
  }
  largest = hi;
  smallest = lo;
  return bad;
}

bool ReadFloatPicture(const std::string& path, int threads, FloatPictureFloor& f) {
  if (f.px.size() != size_t{kSide} * kSide) f.px.resize(size_t{kSide} * kSide);
  const size_t runs = static_cast<size_t>(std::max(1, threads));
  std::vector<float> top(runs, 0.f), bottom(runs, 1e38f);
  std::vector<long long> changed(runs, 0);
  const bool whole = ForEachBand(path, 0, threads, f.bands, [&](long run, uint32_t y0, const float* in, size_t n) {
    const size_t r = static_cast<size_t>(run);
    changed[r] += CheckedValues(in, f.px.data() + size_t{y0} * kSide, n, top[r], bottom[r]);
  });
  f.largest = *std::max_element(top.begin(), top.end());
  f.smallest = *std::min_element(bottom.begin(), bottom.end());
  f.changed = 0;
  for (const long long c : changed) f.changed += c;
  return whole;
}

void BM_Reference_FloatRead(benchmark::State& state) {
  const std::string path = FloatFile();
  const int threads = ReaderThreads(state, 4);
  Prepare(path);
  qv::CurrentPictureInfo.Size = {kSide, kSide};
  qv::PatternPixels.ReDim(1, 1, 1, 1);
  FloatPictureFloor f;
  qv::OverrideThreadCount(static_cast<int>(state.range(0)));
  const bool read = qv::ReadRealRawPicture(4);
  qv::OverrideThreadCount(0);
  if (!read || !ReadFloatPicture(path, threads, f) || f.changed != 0 || f.largest != qv::ImageMaxLevel ||
      f.smallest != qv::ImageMinLevel || !SameFloats(f.px)) {
    state.SkipWithError("the floor's picture differs from the path's");
    return;
  }
  for (auto _ : state) {
    if (!ReadFloatPicture(path, threads, f)) state.SkipWithError("the file was not read whole");
    benchmark::DoNotOptimize(f.px.data());
  }
  state.counters["threads"] = threads;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size_t{kSide} * kSide * 4));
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
  qv::OverrideThreadCount(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    qv::PatternPixels.ReDim(1, 1, 1, 1);
    qv::CurrentPictureInfo.Size = {kSide, kSide};
    qv::ErrorOccurred = false;
    if (!qv::ReadRealRawPicture(4)) state.SkipWithError("ReadRealRawPicture failed");
  }
  qv::OverrideThreadCount(0);
  if (!FloatPixelsRead()) state.SkipWithError("the pixels differ from the file");
  qvbench::UsesReference(state, "FloatRead");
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
  if (mode == 2)
    qvbench::UsesReference(state, "EqualisedCopy");
  else
    qvbench::UsesReference(state, "PictureFloats", "RenderedCopy");
}

// The working copy in plain loops: its grey rows formed a byte per float (bench/BenchGreyFloor.h)
// behind the path's header, then the copy written to a file as the program writes it (a
// temporary name renamed into place, no flush to the disk) and removed again.
template <class Grey>
void WorkingCopyFloor(const Grey& grey, int threads, std::vector<uint8_t>& copy, const std::string& out) {
  qvbench::GreyRowsFloor(grey, qv::PatternPixels.Data(), kSide, kSide, static_cast<size_t>(qv::BmpRowStride),
                         copy.data() + qv::kBmpHeaderSize, threads);
  qv::AtomicFile file(out, true, false);
  file.WriteBytes(copy.data(), copy.size());
  file.Commit();
  ::unlink(out.c_str());
}

// The path's working copy once, for the floor to check its bytes against; the floor's copy
// starts from the path's header.
bool PathsWorkingCopy(std::vector<uint8_t>& path, std::vector<uint8_t>& copy) {
  qv::ErrorOccurred = false;
  if (!qv::WriteAndShowWorkingCopy("bench", kSide, kSide) || qv::ErrorOccurred) return false;
  path.assign(qv::BmpFileBytes.Data(), qv::BmpFileBytes.Data() + qv::BmpFileSize);
  copy.assign(path.size(), 0);
  std::copy(path.begin(), path.begin() + qv::kBmpHeaderSize, copy.begin());
  return true;
}

// The plain pass of the linear (mapping:0) and logarithmic (mapping:1) working copies: every
// float read once and its grey byte written once on the plain scale of the conversion
// library's definition (a logarithm per pixel for the logarithmic one), the inversion of the
// stored copy folded in, on as many threads as the library takes for this picture (one per
// core, or as many as SVELMAR_THREADS fixes); then the copy written to its file. Its bytes are
// checked equal to the path's before it is timed.
void BM_PlainPass_RenderedCopy(benchmark::State& state) {
  PatternWindow();
  WorkingPicture();
  auto& info = qv::CurrentPictureInfo;
  const bool logScale = state.range(0) == 1;
  info.RescaleBmpFlag = info.LogDisplayFlag = logScale;
  std::vector<uint8_t> path, copy;
  float lo = 0, hi = 0;
  qv::LinearRenderRange(qv::DisplayMinLevel, qv::DisplayMaxLevel, lo, hi);
  qvbench::PlainLinearGrey linear;
  qvbench::PlainLogGrey logarithmic;
  const bool scaled = logScale ? logarithmic.Set(hi, lo, StoredInverted()) : linear.Set(hi, lo, StoredInverted());
  if (!PathsWorkingCopy(path, copy) || !scaled) {
    state.SkipWithError("the working copy failed");
    return;
  }
  const int threads = qvbench::LibraryRenderThreads();
  const std::string out = (Folder() / "floor.bmp").string();
  const auto run = [&](const auto& grey) {
    WorkingCopyFloor(grey, threads, copy, out);
    if (copy != path) {
      state.SkipWithError("the floor's copy differs from the path's");
      return;
    }
    for (auto _ : state) WorkingCopyFloor(grey, threads, copy, out);
  };
  if (logScale)
    run(logarithmic);
  else
    run(linear);
  state.counters["threads"] = threads;
  state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * static_cast<int64_t>(sizeof(float) + 1));
}

// The equalised working copy's table look-up: the level's bin, rounded, in the table (the
// histogram window's, its inversion for the stored copy folded in).
struct TableGrey {
  const uint8_t* table;
  long hi;
  float scale;
  uint8_t operator()(float v) const { return table[std::clamp(std::lrint(v * scale), 0L, hi)]; }
};

// The floor of the equalised working copy: every float of the picture read once and its byte
// written once through the same table, on as many threads as the path takes for this picture;
// then the copy written to its file. Its bytes are checked equal to the path's before it is
// timed.
void BM_Reference_EqualisedCopy(benchmark::State& state) {
  PatternWindow();
  WorkingPicture();
  auto& info = qv::CurrentPictureInfo;
  qv::ErrorOccurred = false;
  qv::CalcHist();
  info.RescaleBmpFlag = true;
  info.LogDisplayFlag = false;
  qv::Equalize();
  std::vector<uint8_t> path, copy;
  if (qv::ErrorOccurred || !PathsWorkingCopy(path, copy) || qv::EqualizeLUT.LBound() != 0) {
    state.SkipWithError("the equalised working copy failed");
    return;
  }
  // The table as the stored copy holds it.
  std::vector<uint8_t> table(qv::EqualizeLUT.Data(), qv::EqualizeLUT.Data() + qv::EqualizeLUT.Size());
  if (StoredInverted())
    for (uint8_t& g : table) g = static_cast<uint8_t>(255 - g);
  const TableGrey grey{table.data(), static_cast<long>(table.size()) - 1,
                       static_cast<float>(1.0 / qv::EqualizeLUTBinWidth)};
  const int64_t pixels = int64_t{kSide} * kSide;
  const int threads = static_cast<int>(std::clamp<int64_t>(
      std::min<int64_t>(pixels >> 18, (kSide + qv::kEqualisedBandRows - 1) / qv::kEqualisedBandRows), 1,
      std::max(1U, std::thread::hardware_concurrency())));
  const std::string out = (Folder() / "floor.bmp").string();
  WorkingCopyFloor(grey, threads, copy, out);
  if (copy != path) {
    state.SkipWithError("the floor's copy differs from the path's");
    return;
  }
  for (auto _ : state) WorkingCopyFloor(grey, threads, copy, out);
  state.counters["threads"] = threads;
  state.SetBytesProcessed(state.iterations() * pixels * static_cast<int64_t>(sizeof(float) + 1));
}

void BM_PlainPass_PictureFloats(benchmark::State& state) {
  WorkingPicture();
  qvbench::PlainFloatPass(state, qv::PatternPixels.Data(), static_cast<size_t>(kSide) * kSide);
}

// The first picture of a session, on every core (threads:0, the reader's own choice) or on one
// thread: the picture's memory is new, and the system supplies its pages as the reader first
// writes them (with a picture of the same size in hand, or one given back before, the memory
// is reused, as BM_ReadTifPicture measures).
void BM_ReadTifPictureNewMemory(benchmark::State& state) {
  Prepare(TiffFile());
  qv::OverrideThreadCount(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    qv::PatternPixels = qv::VbArray2<float>();  // its memory given back to the system
    qv::ReleaseKeptLargeBlocks();
    state.ResumeTiming();
    if (!qv::ReadTifPicture()) state.SkipWithError("ReadTifPicture failed");
  }
  qv::OverrideThreadCount(0);
  if (!TifPixelsRead()) state.SkipWithError("the pixels differ from the file");
  qvbench::UsesReference(state, "Tif16Read");
}

BENCHMARK(BM_Reference_Tif16Bytes)->Unit(benchmark::kMillisecond);
// Each on every core (threads:0, the reader's own choice for this picture) and on one thread.
BENCHMARK(BM_Reference_Tif16Read)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_Tif16Opening)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTifPictureNewMemory)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTifPicture)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTif16)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_FloatBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_FloatRead)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRealRawPicture)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Real4DatReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_PictureFloats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPass_PictureFloats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkingCopy)->ArgName("mapping")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPass_RenderedCopy)->ArgName("mapping")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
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
