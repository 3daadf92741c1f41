// The folder a benchmark program keeps its files in: one of this run's own under the
// temporary folder (two runs at once must not rewrite each other's files), removed with
// everything in it when the program ends, whichever benchmarks the filter chose and whether
// or not they failed.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qvbench {

inline std::filesystem::path RunFolder(const std::string& program) {
  struct Own {
    std::filesystem::path dir;
    explicit Own(const std::string& p)
        : dir(std::filesystem::temp_directory_path() / ("qv_bench_" + p + "_" + std::to_string(::getpid()))) {
      std::filesystem::create_directories(dir);
    }
    ~Own() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  };
  static const Own own(program);
  return own.dir;
}

}  // namespace qvbench
