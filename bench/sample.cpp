// The atoms of a cross-section sample: a 500 x 500 x 100 A block of one face-centred cubic
// layer (about 1.5 million atoms) placed and written to the point file. Beside it, its
// floor: the same atoms placed in plain loops and the same bytes written the same way.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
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
  std::filesystem::remove(PointFile());
  qvbench::UsesReference(state, "XTEMSample");
}
BENCHMARK(BM_XTEMSampleAtoms)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same atoms placed in plain loops and written to the same bytes through a
// new file renamed over the old, as the path writes its point file. The layer's matrices,
// origin, cell range and site offsets are taken once (a few dozen operations against a
// million atoms); each run then walks the same cells, adds each site's offset to the
// cell's origin with the path's arithmetic, keeps the atoms inside the block, cuts each
// number to five decimals, puts its digits out by hand into one buffer and writes it in one
// call. Its file is checked equal to the path's, byte for byte, before the timing.
struct Block {
  double minv[3][3];
  double o[3];
  std::vector<std::array<double, 3>> sites;
  long n[3][2];  // first and last cell along each axis
  double width, thickness, y0, y1;
};

Block BlockOfThePath() {
  using namespace qv;
  const CrystallineLayer& L = Layers(1);
  Mat3 M, Minv;
  MultiplyMatrix(L.Pnd, Layers(0).Pnd, M);
  InvertMatrix(M, Minv);
  Vec3 o;
  MultiplyFromRightD(L.OrigoOfNativeInDescartes, Layers(0).Qnd, o);
  Vec3 s;
  MultiplyFromRightD(Vec3{{-o(1), -o(2), -o(3)}}, M, s);
  Block b;
  b.width = XTEMSampleWidth;
  b.thickness = XTEMSampleThickness;
  b.y0 = L.OrigoOfNativeInDescartes(3);
  b.y1 = b.y0 + static_cast<double>(L.Thickness);
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  const double corners[8][3] = {{0, b.y0, 0}, {b.width, b.y0, 0}, {0, b.y1, 0}, {b.width, b.y1, 0},
                                {0, b.y0, b.thickness}, {b.width, b.y0, b.thickness},
                                {0, b.y1, b.thickness}, {b.width, b.y1, b.thickness}};
  Vec3 pos;
  for (const auto& c : corners) GetBoundariesInNAtive(c[0], c[1], c[2], M, pos, s, lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
  for (int k = 0; k < 3; ++k) {
    b.n[k][0] = std::lround(std::floor(lo[k]));
    b.n[k][1] = std::lround(std::ceil(hi[k])) - 1;
    b.o[k] = o(k + 1);
    for (int j = 0; j < 3; ++j) b.minv[k][j] = Minv(k + 1, j + 1);
  }
  for (long e = 1; e <= L.Structure.NPositions; ++e) {
    Vec3 off;
    MultiplyFromRightD(Vec3{{L.Structure.xPos(e), L.Structure.yPos(e), L.Structure.zPos(e)}}, Minv, off);
    b.sites.push_back({off(1), off(2), off(3)});
  }
  return b;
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

// Places the atoms and writes them to path through path + ".~tmp"; the bytes written.
size_t PlainAtomsToFile(const Block& b, const std::string& path, std::vector<double>& v, std::vector<char>& buffer) {
  v.clear();
  for (long n1 = b.n[0][0]; n1 <= b.n[0][1]; ++n1)
    for (long n2 = b.n[1][0]; n2 <= b.n[1][1]; ++n2)
      for (long n3 = b.n[2][0]; n3 <= b.n[2][1]; ++n3) {
        double cell[3];
        for (int i = 0; i < 3; ++i)
          cell[i] = b.o[i] + b.minv[i][0] * double(n1) + b.minv[i][1] * double(n2) + b.minv[i][2] * double(n3);
        for (const auto& off : b.sites) {
          const double r1 = cell[0] + off[0], r2 = cell[1] + off[1], r3 = cell[2] + off[2];
          if (r1 >= 0 && r1 < b.width && r2 >= b.y0 && r2 < b.y1 && r3 >= 0 && r3 < b.thickness) {
            v.push_back(r1);
            v.push_back(r2);
            v.push_back(r3);
          }
        }
      }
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
  const std::string temp = path + ".~tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return 0;
  size_t done = 0;
  for (ssize_t w; done < size && (w = ::write(fd, buffer.data() + done, size - done)) > 0;) done += static_cast<size_t>(w);
  if (::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) return 0;
  return done;
}

std::string FileText(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[1 << 16];
    for (size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, got);
    std::fclose(f);
  }
  return text;
}

void BM_Reference_XTEMSample(benchmark::State& state) {
  SetUpBlock();
  const Block block = BlockOfThePath();
  // The path's own file, written once here, against the floor's.
  const std::string path = PointFile(), floor = PointFile() + ".floor";
  qv::CalcXTEMSampleAtoms(path);
  const std::string written = FileText(path);
  std::vector<double> v;
  std::vector<char> buffer;
  const size_t size = PlainAtomsToFile(block, floor, v, buffer);
  const bool same = !written.empty() && size == written.size() && FileText(floor) == written;
  std::filesystem::remove(path);
  if (!same) {
    std::filesystem::remove(floor);
    state.SkipWithError("the floor does not write the path's bytes");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(PlainAtomsToFile(block, floor, v, buffer));
  std::filesystem::remove(floor);
  state.counters["atoms"] = static_cast<double>(v.size() / 3);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(written.size()));
}
BENCHMARK(BM_Reference_XTEMSample)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
