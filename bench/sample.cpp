// The atoms of a cross-section sample: a 500 x 500 x 100 A block of one face-centred cubic
// layer (about 1.5 million atoms) placed and written to the point file. Beside it, the
// plain formatting and writing of the same number of positions, and the memory reference
// over the bytes written.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchReference.h"
#include "crystal/Structure.h"
#include "sample/ComplexStructure.h"
#include "sample/CrossSection.h"

namespace {

std::string PointFile() { return (std::filesystem::temp_directory_path() / "qv_bench_Pontok.dat").string(); }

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

// The same number of positions formatted with printf and written through stdio.
std::vector<double> Positions(size_t n) {
  std::vector<double> v(3 * n);
  for (size_t i = 0; i < v.size(); ++i) v[i] = (i % 1000) * 0.4972 + (i % 7) * 0.013;
  return v;
}

void BM_PlainPass_PointFile(benchmark::State& state) {
  const size_t n = g_atoms > 0 ? static_cast<size_t>(g_atoms) : 1500000;
  const std::vector<double> v = Positions(n);
  for (auto _ : state) {
    FILE* f = std::fopen(PointFile().c_str(), "wb");
    std::fprintf(f, "%zu\r\n", n);
    for (size_t i = 0; i < n; ++i) std::fprintf(f, "%.5f,%.5f,%.5f\r\n", v[3 * i], v[3 * i + 1], v[3 * i + 2]);
    std::fclose(f);
  }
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
