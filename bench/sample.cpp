// The atoms of a cross-section sample: a 500 x 500 x 100 A block of one face-centred cubic
// layer (about 1.5 million atoms) placed and written to the point file. Beside it, the
// plain formatting and writing of the same positions to the same bytes, and the memory
// reference over the bytes written.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchReference.h"
#include "crystal/Structure.h"
#include "sample/ComplexStructure.h"
#include "sample/CrossSection.h"

namespace {

std::string PointFile() { return (qvbench::RunFolder("sample") / "Pontok.dat").string(); }

// One fcc layer (a = 4.05 A), 100 A thick, seen along [1 0 0]; the block 500 x 500 A.
void SetUpBlock() {
  using namespace qv;
  InitFrameDescartian();
  CrystallineLayer L;
  CrystalStructure& s = L.Structure;
  InitStructure(s);
  s.Name = "Al";
  s.CrystalSystem = 6;
  for (int i = 1; i <= 3; ++i) s.aCell(i) = 4.05;
  for (int i = 4; i <= 6; ++i) s.aCell(i) = 90;
  CalcMetricMatrix(s);
  const double sites[4][3] = {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}};
  ReDimStructureLongIndex(s, 5);
  s.NPositions = 4;
  for (int k = 1; k <= 4; ++k) {
    s.xPos(k) = sites[k - 1][0];
    s.yPos(k) = sites[k - 1][1];
    s.zPos(k) = sites[k - 1][2];
  }
  SetUpNewLayer(L);
  L.Thickness = 100;
  AppendLayer(std::move(L));
  SelectedLayer = 0;
  Layers(0).XTEMViewingDirection = Vec3{{1, 0, 0}};
  DimensionClues c;
  RefreshDimensionClues(c);
  XTEMSampleWidth = XTEMSampleThickness = 500;
}

int64_t g_atoms = 0;

void BM_XTEMSampleAtoms(benchmark::State& state) {
  SetUpBlock();
  for (auto _ : state) {
    g_atoms = qv::CalcXTEMSampleAtoms(PointFile());
    benchmark::DoNotOptimize(g_atoms);
  }
  state.counters["atoms"] = static_cast<double>(g_atoms);
  qvbench::UsesReference(state, "PointFile");
}
BENCHMARK(BM_XTEMSampleAtoms)->Unit(benchmark::kMillisecond)->Iterations(3);

// The plain pass: the same positions written to the same bytes in the simplest way, each
// number cut to five decimals and its digits put out by hand into one buffer, the buffer
// written in one call. The positions are those of the path's own file (read back as whole
// hundred-thousandths, each set half a step above its cut so that it cuts back to the same);
// the bytes are checked equal to the path's before the timing.
std::string FileText(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[1 << 16];
    for (size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, got);
    std::fclose(f);
  }
  return text;
}

// The numbers of the point file after its first line, in hundred-thousandths.
std::vector<double> PositionsOf(const std::string& text) {
  std::vector<double> v;
  size_t i = text.find('\n');
  if (i == std::string::npos) return v;
  for (++i; i < text.size();) {
    const bool negative = text[i] == '-';
    if (negative) ++i;
    long long whole = 0, frac = 0;
    int digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) whole = 10 * whole + (text[i] - '0');
    if (i < text.size() && text[i] == '.')
      for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) frac = 10 * frac + (text[i] - '0');
    for (; digits < 5; ++digits) frac *= 10;
    const long long n = whole * 100000 + frac;
    v.push_back(((negative ? -n : n) + 0.5) / 100000);
    while (i < text.size() && (text[i] == ',' || text[i] == '\r' || text[i] == '\n')) ++i;
  }
  return v;
}

char* PutFiveDecimals(char* out, double value) {
  long long n = static_cast<long long>(std::floor(value * 100000));
  if (n < 0) {
    *out++ = '-';
    n = -n;
  }
  char digits[24];
  char* d = digits + sizeof digits;
  int frac = static_cast<int>(n % 100000);
  long long whole = n / 100000;
  if (frac != 0) {
    int places = 5;
    while (frac % 10 == 0) frac /= 10, --places;
    for (int k = 0; k < places; ++k, frac /= 10) *--d = static_cast<char>('0' + frac % 10);
    *--d = '.';
  }
  do *--d = static_cast<char>('0' + whole % 10);
  while ((whole /= 10) != 0);
  const size_t len = static_cast<size_t>(digits + sizeof digits - d);
  std::memcpy(out, d, len);
  return out + len;
}

size_t PlainPointFile(const std::string& path, const std::vector<double>& v, std::vector<char>& buffer) {
  const size_t n = v.size() / 3;
  buffer.resize(32 + v.size() * 24);
  char* p = buffer.data() + std::snprintf(buffer.data(), 32, "%zu\r\n", n);
  for (size_t i = 0; i < v.size(); i += 3) {
    p = PutFiveDecimals(p, v[i]);
    *p++ = ',';
    p = PutFiveDecimals(p, v[i + 1]);
    *p++ = ',';
    p = PutFiveDecimals(p, v[i + 2]);
    *p++ = '\r';
    *p++ = '\n';
  }
  const size_t size = static_cast<size_t>(p - buffer.data());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  size_t done = 0;
  for (ssize_t w; done < size && (w = ::write(fd, buffer.data() + done, size - done)) > 0;) done += static_cast<size_t>(w);
  ::close(fd);
  return done;
}

void BM_PlainPass_PointFile(benchmark::State& state) {
  const std::string written = FileText(PointFile());
  const std::vector<double> v = PositionsOf(written);
  const std::string path = PointFile() + ".plain";
  std::vector<char> buffer;
  if (written.empty() || PlainPointFile(path, v, buffer) != written.size() || FileText(path) != written) {
    state.SkipWithError("the plain pass does not write the path's bytes");
    std::filesystem::remove(path);
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(PlainPointFile(path, v, buffer));
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(written.size()));
}
BENCHMARK(BM_PlainPass_PointFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The memory reference: one pass over the bytes of the point file as written.
void BM_Reference_PointFile(benchmark::State& state) {
  static const std::vector<char> bytes = [] {
    std::vector<char> b;
    if (std::FILE* f = std::fopen(PointFile().c_str(), "rb")) {
      char buf[1 << 16];
      for (size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) b.insert(b.end(), buf, buf + got);
      std::fclose(f);
    }
    std::filesystem::remove(PointFile());
    return b;
  }();
  qvbench::ReferenceSum(state, bytes.data(), bytes.size());
}
BENCHMARK(BM_Reference_PointFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
