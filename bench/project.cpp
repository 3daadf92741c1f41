// The project file of a full piece of work: every distribution curve at 4096 channels, ten
// markers of 1000 lines, five compare memories of 4096 points and the direct-space
// memories. Writing is the whole text plus the atomic file write of "Save Project";
// reading is the file's bytes into the image that is read before anything changes, then
// its installation into the program's state. The floors beside them format the same items
// and write them with an fsync, or read and parse them, with nothing else.
//
// Loading and its floor are timed in interleaved rounds (see LoadRounds): on a machine
// shared with other work, a load timed on its own is slowed by whatever runs beside it at
// that moment, and not alike for the program's load and for its floor timed a second later.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <limits>
#include <string_view>
#include <vector>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "BenchFolder.h"
#include "BenchReference.h"
#include "common/RecordFile.h"
#include "phases/MarkerList.h"
#include "project/ProjectFile.h"
#include "project/ProjectPhaseBlocks.h"
#include "state/ChartState.h"
#include "state/DirectSpaceState.h"
#include "state/DistributionState.h"
#include "state/FittingState.h"
#include "state/MarkerState.h"
#include "state/ProcessVariables.h"
#include "state/RadialState.h"
#include "state/RautoMax.h"

namespace {

constexpr int16_t kChannels = 4096;
constexpr int kLinesPerMarker = 1000;
constexpr int16_t kMemories = 5;

std::string ProjectPath() { return (qvbench::RunFolder("project") / "bench.qve").string(); }

void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  qv::InitKeyWords();
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0, 1);
  qv::ChartInUseFlag = true;
  qv::Rdim = kChannels;
  qv::UpperChannel = kChannels - 1;
  qv::CompareRdim = kChannels;
  qv::InitProcessRelatedVariables(kChannels);
  for (long i = 1; i <= kChannels; ++i) {
    qv::QAxis(i) = 0.01 * i;
    qv::TwoThetaAxis(i) = static_cast<float>(0.001 * i);
    for (auto* a : {&qv::Gross, &qv::GrossSigma, &qv::GrossFromCorrected, &qv::GrossAboveAverage, &qv::MaxOfRing,
                    &qv::MinOfRing, &qv::BKGFitted, &qv::BKGFittedSigma, &qv::Net, &qv::NetSigma,
                    &qv::NetAboveAverage})
      (*a)(i) = 1000 * u(rng);
    qv::GrossNPoints(i) = static_cast<int32_t>(i * 6);
    qv::GrossFromCorrectedNPoints(i) = static_cast<int32_t>(i * 6);
    qv::GrossAboveAverageNPoints(i) = static_cast<double>(i * 3);
    qv::NetAboveAverageNPoints(i) = static_cast<int32_t>(i * 3);
  }
  qv::GrossExistFlag = qv::GrossFromCorrectedExistFlag = qv::GrossAboveAverageExistFlag = true;
  qv::MaxOfRingExistFlag = qv::MinOfRingExistFlag = qv::BKGExistFlag = true;
  qv::NetExistFlag = qv::NetAboveAverageExistFlag = true;
  // A fitted background stands on the points it was fitted through.
  qv::NBKGPoints = 6;
  qv::BKGPointsX.ReDim(1, qv::NBKGPoints);
  qv::BKGPointsY.ReDim(1, qv::NBKGPoints);
  for (long i = 1; i <= qv::NBKGPoints; ++i) {
    qv::BKGPointsX(i) = 600.0 * i;
    qv::BKGPointsY(i) = 100.0 / i;
  }

  qv::NMarkers = qv::kMaxMarkers;
  for (int m = 1; m <= qv::kMaxMarkers; ++m) {
    qv::MarkerRecord& r = qv::Markers[m];
    r.Name = "Phase " + std::to_string(m);
    r.Source = "EDM";
    r.GrainSize = 150;
    qv::ResizePhaseArrays(r, kLinesPerMarker);
    r.DIndexMax = kLinesPerMarker;
    for (int k = 1; k <= kLinesPerMarker; ++k) {
      r.Q1pernm[k] = 5 + 60 * u(rng);
      r.Position[k] = 4000 * u(rng);
      r.d[k] = 1 / r.Q1pernm[k];
      r.Intensity[k] = 100 * u(rng);
      r.Label[k] = "(" + std::to_string(k % 7) + " " + std::to_string(k % 5) + " " + std::to_string(k % 3) + ")";
      r.Multiplicity[k] = static_cast<int16_t>(1 + k % 48);
      // The fitted profile of every line.
      r.x0[k] = r.Position[k];
      r.WGauss[k] = r.WLorentz[k] = 2 * u(rng);
      r.AGauss[k] = r.ALorentz[k] = r.APseudoVoigt[k] = r.Intensity[k];
      r.GaussFractionPV[k] = u(rng);
      r.IncludePeakFlag[k] = k % 3 != 0;
    }
  }
  qv::ShowMarkers = true;
  qv::ResizeMarkerFitArrays(qv::kMaxMarkers);
  qv::FitResultsExist = qv::FitValidFlag = true;
  for (long i = 1; i <= kChannels; ++i) {
    qv::FitMeasuredArray(i) = qv::Net(i);
    qv::FittedDistribution(i) = qv::Net(i) + u(rng) - 0.5;
    qv::DifferenceForFitted(i) = qv::Net(i) - qv::FittedDistribution(i);
  }

  qv::NCompareMemories = kMemories;
  qv::NextCompareMemory = kMemories + 1;
  qv::CompareMemoryFree = false;
  qv::ShowCompareMemories = true;
  qv::CompareX.ReDim(1, kChannels, 1, kMemories);
  qv::CompareI.ReDim(1, kChannels, 1, kMemories);
  qv::CompareSigma.ReDim(1, kChannels, 1, kMemories);
  for (int m = 1; m <= kMemories; ++m) {
    qv::MemoryTitle[m] = "Memory " + std::to_string(m);
    qv::MemoryName[m] = "Net";
    qv::NPointsInMemory[m] = kChannels;
    qv::MemoryMax[m] = 1000;
    qv::MemoryMin[m] = 0;
    for (long p = 1; p <= kChannels; ++p) {
      qv::CompareX(p, m) = 0.01 * p;
      qv::CompareI(p, m) = 1000 * u(rng);
      qv::CompareSigma(p, m) = u(rng);
    }
  }

  qv::DSMemoriesExist = true;
  for (long p = 1; p <= qv::kDSPoints; ++p)
    for (long j = 1; j <= qv::kDSMemories; ++j) {
      qv::DSMemoryR(p, j) = 0.001 * p;
      qv::DSMemoryValues(p, j) = u(rng) - 0.5;
    }
  for (long j = 1; j <= qv::kDSMemories; ++j) {
    qv::DSMemoryNames[j] = "G(r)";
    qv::DSMemoryUsed[j] = true;
    qv::DSMemoryRStep[j] = 0.001;
  }
}

std::string FileBytes(const std::string& path) { return qv::ReadFileBytes(path); }

void WriteProject(const std::string& path) { qv::SaveProjectFile(path); }

void ReadProject(const std::string& path) {
  const std::string bytes = FileBytes(path);
  qv::ProjectImage image = qv::ProjectImage::FromState(true);
  qv::ReadProjectText(bytes, path, image);
  image.Install();
}

void BM_WriteProject(benchmark::State& state) {
  Prepare();
  const std::string path = ProjectPath();
  for (auto _ : state) WriteProject(path);
  const auto size = std::filesystem::file_size(path);
  state.counters["MB"] = static_cast<double>(size) / 1e6;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
  qvbench::UsesReference(state, "ProjectFormatWrite");
}
BENCHMARK(BM_WriteProject)->Unit(benchmark::kMillisecond);


// The floor of both roads: the same items as the project file holds (its numbers as doubles,
// its texts as texts, line by line), formatted in their shortest form and written with an
// fsync, or read back from the file and parsed, with no state behind them.
struct ItemsOfFile {
  std::vector<double> numbers;
  std::vector<std::string> texts;
  std::vector<char> kinds;  // 'n' number, 't' text, ',' between items, '\n' line end
};

const ItemsOfFile& Items() {
  static ItemsOfFile items = [] {
    ItemsOfFile it;
    const std::string text = qv::ProjectText();
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string_view line(text.data() + start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      size_t a = 0;
      while (true) {
        const size_t comma = std::min(line.find(',', a), line.size());
        const std::string_view item = line.substr(a, comma - a);
        double v = 0;
        const auto r = std::from_chars(item.data(), item.data() + item.size(), v);
        if (!item.empty() && r.ec == std::errc() && r.ptr == item.data() + item.size()) {
          it.numbers.push_back(v);
          it.kinds.push_back('n');
        } else {
          it.texts.emplace_back(item);
          it.kinds.push_back('t');
        }
        if (comma >= line.size()) break;
        it.kinds.push_back(',');
        a = comma + 1;
      }
      it.kinds.push_back('\n');
      start = end + 1;
    }
    return it;
  }();
  return items;
}

std::string FormatItems(const ItemsOfFile& it) {
  std::string out;
  out.reserve(8 * it.kinds.size());
  size_t n = 0, t = 0;
  char buf[32];
  for (char k : it.kinds) {
    if (k == 'n') {
      char* end = std::to_chars(buf, buf + sizeof buf, it.numbers[n++]).ptr;
      // An exponent as the file writes it: "1E+30", "2.5E-07".
      if (char* e = static_cast<char*>(std::memchr(buf, 'e', static_cast<size_t>(end - buf)))) {
        *e = 'E';
        if (e[1] != '-' && e[1] != '+') {
          std::memmove(e + 2, e + 1, static_cast<size_t>(end - e - 1));
          e[1] = '+';
          ++end;
        }
      }
      out.append(buf, end);
    } else if (k == 't') {
      out += it.texts[t++];
    } else if (k == ',') {
      out += ',';
    } else {
      out += "\r\n";
    }
  }
  return out;
}

void BM_Reference_ProjectFormatWrite(benchmark::State& state) {
  Prepare();
  const ItemsOfFile& it = Items();
  const std::string path = ProjectPath() + ".ref";
  if (FormatItems(it) != qv::ProjectText()) {
    state.SkipWithError("the floor formats other bytes than the project file");
    return;
  }
  size_t size = 0;
  for (auto _ : state) {
    const std::string out = FormatItems(it);
    size = out.size();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) {
      state.SkipWithError("could not write the reference file");
      if (fd >= 0) ::close(fd);
      break;
    }
    ::fsync(fd);
    ::close(fd);
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_Reference_ProjectFormatWrite)->Unit(benchmark::kMillisecond);

// The floor of loading: the file's bytes read and every number in it parsed into a list that
// is kept from one load to the next, with no state behind them. Returns how many numbers the
// file held; the list takes at most as many as it has room for.
size_t ParseNumbers(const std::string& path, std::vector<double>& numbers) {
  const std::string bytes = qv::ReadFileBytes(path);
  size_t count = 0;
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    const char* stop = p;
    while (stop < end && *stop != ',' && *stop != '\r' && *stop != '\n') ++stop;
    double v = 0;
    const auto r = std::from_chars(p, stop, v);
    if (r.ec == std::errc() && r.ptr == stop && stop != p) {
      if (count < numbers.size()) numbers[count] = v;
      ++count;
    }
    p = stop + 1;
  }
  return count;
}

// The program's load and its floor, timed in interleaved rounds on the same file, the one
// "Save Project" wrote. A timed iteration is one round of kPairsPerRound pairs, the program's
// load and the floor's one after the other, which goes first changing from pair to pair; the
// round's time on each side is the least of its pairs' times. Whatever else runs on the
// machine meets both sides alike, and the least of a few loads is what a load costs when
// nothing interferes, so the ratio of the two stays put from run to run where single timings
// swing with the load. BM_ReadProject reports the program's side and, as the counter
// "floor_ms", the floor's side of the same rounds, from which bench/run_all.sh takes the
// ratio; BM_Reference_ProjectReadParse reports the floor's side of rounds of its own.
//
// Before the timing: the floor's numbers are checked equal to the numbers of the file the
// program wrote, and a few untimed loads let the first loads of a run, which meet memory the
// system has not handed out yet, go by. After it: what the program read back is what was
// written, and it writes again byte for byte.
constexpr int kPairsPerRound = 5;
constexpr int kUntimedLoads = 5;
// A fixed count of rounds: the least time of a round would make the library run many more
// rounds than the time they take.
constexpr int kRounds = 10;

void LoadRounds(benchmark::State& state, bool reportFloor) {
  Prepare();
  const ItemsOfFile& it = Items();
  const std::string path = ProjectPath();
  WriteProject(path);
  const std::string written = FileBytes(path);
  const auto gross = qv::Gross;
  const auto compare = qv::CompareI;
  const auto ds = qv::DSMemoryValues;
  const auto lastLabel = qv::Markers[qv::kMaxMarkers].Label[kLinesPerMarker];
  std::vector<double> numbers(it.numbers.size());
  if (ParseNumbers(path, numbers) != it.numbers.size() || numbers != it.numbers) {
    state.SkipWithError("the floor parses other numbers than the project file holds");
    return;
  }
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
  };
  double floorSeconds = 0;
  long rounds = 0;
  try {
    for (int k = 0; k < kUntimedLoads; ++k) {
      ReadProject(path);
      benchmark::DoNotOptimize(ParseNumbers(path, numbers));
    }
    for (auto _ : state) {
      double program = std::numeric_limits<double>::infinity(), floor = program;
      ++rounds;
      for (int k = 0; k < kPairsPerRound; ++k)
        for (int j = 0; j < 2; ++j) {
          const bool floorNow = (j == 0) == (k % 2 == 1);
          const Clock::time_point start = Clock::now();
          if (floorNow)
            benchmark::DoNotOptimize(ParseNumbers(path, numbers));
          else
            ReadProject(path);
          const double t = seconds(start, Clock::now());
          (floorNow ? floor : program) = std::min(floorNow ? floor : program, t);
        }
      state.SetIterationTime(reportFloor ? floor : program);
      floorSeconds += floor;
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    std::remove(path.c_str());
    return;
  }
  bool same = qv::Rdim == kChannels && qv::NMarkers == qv::kMaxMarkers && qv::NCompareMemories == kMemories &&
              qv::Markers[qv::kMaxMarkers].DIndexMax == kLinesPerMarker &&
              qv::Markers[qv::kMaxMarkers].Label[kLinesPerMarker] == lastLabel;
  for (long i = 1; same && i <= kChannels; ++i) same = qv::Gross(i) == gross(i) && qv::CompareI(i, 5) == compare(i, 5);
  for (long p = 1; same && p <= qv::kDSPoints; ++p) same = qv::DSMemoryValues(p, 6) == ds(p, 6);
  if (!same) state.SkipWithError("the project read back differs from the one written");
  else if (qv::ProjectText() != written) state.SkipWithError("the project read back does not write the same text");
  else if (numbers != it.numbers) state.SkipWithError("the floor parsed other numbers in its rounds");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(written.size()));
  state.counters["pairs_per_round"] = kPairsPerRound;
  if (!reportFloor) {
    qvbench::UsesReference(state, "ProjectReadParse");
    if (rounds > 0) state.counters["floor_ms"] = floorSeconds / static_cast<double>(rounds) * 1e3;
  }
  std::remove(path.c_str());
}

void BM_ReadProject(benchmark::State& state) { LoadRounds(state, false); }
BENCHMARK(BM_ReadProject)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

void BM_Reference_ProjectReadParse(benchmark::State& state) { LoadRounds(state, true); }
BENCHMARK(BM_Reference_ProjectReadParse)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
