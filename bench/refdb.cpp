// The powder reference database on 200,000 synthetic cards (four records each: name,
// formula, strongest lines, one line record), warm cache, one thread: the build of the 105
// index files, the searches "ALL ... and nothing else" for Fe and O and "PLUS anything else"
// for O (half the cards), the card-number lookup and a d-range reduction of 10,000 cards.
// Beside them the memory-speed references over the bytes each path must touch: bounds, which
// check only their own byte sum, not the cards or index files the paths find or write.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "BenchFolder.h"
#include "BenchReference.h"
#include "common/CommonState.h"
#include "refdb/ElementSearch.h"
#include "refdb/IndexFiles.h"
#include "refdb/ListReductions.h"
#include "refdb/ReferenceCards.h"
#include "state/OptionsState.h"
#include "state/RefdbState.h"

namespace {

constexpr int kCards = 200000;
constexpr int kRecordsPerCard = 4;

std::string Folder() { return (qvbench::RunFolder("refdb") / "").string(); }

std::string Record(const std::string& data, const std::string& number, char type) {
  std::string r = data;
  r.resize(71, ' ');
  return r + ' ' + number + 'C' + type;
}

std::string Number(int card) {
  char t[16];
  std::snprintf(t, sizeof t, "%06d", 100000 + 3 * card + card % 2);
  return t;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  std::filesystem::remove_all(Folder());
  std::filesystem::create_directories(Folder() + "index");
  qv::Drive_Pdf = Folder();
  qv::Path_Pdf.clear();
  qv::Drive_PdfIndex = Folder();
  qv::Path_PdfIndex = "index/";
  const char* others[] = {"Si", "Al", "Ca", "Mg", "Na", "Cl", "Ti", "Zn", "Cu", "Ni", "Mn", "Cr", "K", "S", "C", "N"};
  std::mt19937 rng(5);
  std::string bytes;
  bytes.reserve(size_t(kCards) * kRecordsPerCard * 80);
  for (int c = 0; c < kCards; ++c) {
    const std::string n = Number(c);
    std::string formula;
    if (c % 2 == 0) formula = "O2 ";  // half the cards hold oxygen
    if (c % 97 == 0) formula += "Fe2 ";
    const int extra = int(rng() % 3);
    for (int k = 0; k < extra; ++k) formula += std::string(others[rng() % 16]) + " ";
    if (formula.empty()) formula = "Si";
    bytes += Record("Phase " + n, n, '6') + Record(formula, n, '7') + Record("  3.14   2.60   1.91", n, '+');
    char line[80];
    std::snprintf(line, sizeof line, "%7.4f100   1  1  1   %7.4f 50   2  0  0", 2 + (rng() % 9000) / 1000.0,
                  1 + (rng() % 1000) / 1000.0);
    bytes += Record(line, n, 'I');
  }
  std::ofstream(Folder() + "Pdf2.dat", std::ios::binary) << bytes;
  qv::BuildPdfIndexFiles();
}

void BM_BuildIndexFiles(benchmark::State& state) {
  Prepare();
  for (auto _ : state) benchmark::DoNotOptimize(qv::BuildPdfIndexFiles());
  qvbench::UsesReference(state, "CardFile");
}
BENCHMARK(BM_BuildIndexFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Reference_CardFile(benchmark::State& state) {
  Prepare();
  const std::string bytes = Slurp(Folder() + "Pdf2.dat");
  qvbench::ReferenceSum(state, bytes.data(), bytes.size());
}
BENCHMARK(BM_Reference_CardFile)->Unit(benchmark::kMillisecond);

void Search(std::vector<int16_t> elements, bool plus) {
  qv::ElementCount = int16_t(elements.size());
  qv::ElementList.ReDim(1, qv::ElementCount);
  for (size_t k = 0; k < elements.size(); ++k) qv::ElementList(long(k) + 1) = elements[k];
  qv::AllElementsFlag = true;
  qv::PlusAnythingFlag = plus;
  qv::UserAbort = false;
}

void BM_SearchFeAndONothingElse(benchmark::State& state) {
  Prepare();
  size_t found = 0;
  for (auto _ : state) {
    Search({26, 8}, false);
    found = qv::SearchIndexFiles().size();
  }
  state.counters["cards"] = double(found);
  qvbench::UsesReference(state, "IndexFiles");
}
BENCHMARK(BM_SearchFeAndONothingElse)->Unit(benchmark::kMillisecond);

void BM_Reference_IndexFiles(benchmark::State& state) {
  Prepare();
  std::string bytes;
  for (int z = 1; z <= qv::kIndexFileCount; ++z) bytes += Slurp(qv::IndexFileName(z));
  qvbench::ReferenceSum(state, bytes.data(), bytes.size());
}
BENCHMARK(BM_Reference_IndexFiles)->Unit(benchmark::kMillisecond);

void BM_SearchOPlusAnything(benchmark::State& state) {
  Prepare();
  size_t found = 0;
  for (auto _ : state) {
    Search({8}, true);
    found = qv::SearchIndexFiles().size();
  }
  state.counters["cards"] = double(found);
  qvbench::UsesReference(state, "CardFile");
}
BENCHMARK(BM_SearchOPlusAnything)->Unit(benchmark::kMillisecond);

void BM_CardNumberLookup(benchmark::State& state) {
  Prepare();
  qv::CardFile file(Folder() + "Pdf2.dat");
  std::mt19937 rng(3);
  int32_t found = 0;
  for (auto _ : state) {
    const std::string n = Number(int(rng() % kCards));
    found = qv::FindCardRecord(file, n);
    benchmark::DoNotOptimize(found);
  }
  if (found == 0) state.SkipWithError("a card was not found");
  qvbench::UsesReference(state, "OneRecordPerProbe");
}
BENCHMARK(BM_CardNumberLookup)->Unit(benchmark::kMicrosecond);

void BM_Reference_OneRecordPerProbe(benchmark::State& state) {
  Prepare();
  const std::string bytes = Slurp(Folder() + "Pdf2.dat").substr(0, 80 * 40);
  qvbench::ReferenceSum(state, bytes.data(), bytes.size());
}
BENCHMARK(BM_Reference_OneRecordPerProbe)->Unit(benchmark::kMicrosecond);

void BM_ReduceToGivenD10000(benchmark::State& state) {
  Prepare();
  size_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> lines(10000, "line");
    qv::ResultCount = 10000;
    qv::ResultRecords.ReDim(1, 10000);
    for (long i = 1; i <= 10000; ++i) qv::ResultRecords(i) = int32_t((i - 1) * 20 * kRecordsPerCard + 1);
    qv::LowD = 5;
    qv::HighD = 7;
    state.ResumeTiming();
    qv::ReduceToGivenD(lines);
    kept = lines.size();
  }
  state.counters["kept"] = double(kept);
  qvbench::UsesReference(state, "ReducedCards");
}
BENCHMARK(BM_ReduceToGivenD10000)->Unit(benchmark::kMillisecond);

void BM_Reference_ReducedCards(benchmark::State& state) {
  Prepare();
  const std::string all = Slurp(Folder() + "Pdf2.dat");
  std::string bytes;
  for (int i = 0; i < 10000; ++i) bytes += all.substr(size_t(i) * 20 * kRecordsPerCard * 80, kRecordsPerCard * 80 + 80);
  qvbench::ReferenceSum(state, bytes.data(), bytes.size());
}
BENCHMARK(BM_Reference_ReducedCards)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
