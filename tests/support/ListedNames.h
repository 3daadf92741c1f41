// The names a project's lists of distributions may hold, for tests of every line that names one:
// the names given, every compare-memory name of either spelling from 0 to 9, a damaged copy of
// each (a blank added, its last letter cut or all in small letters, in turn) and nothing.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace qv::test {

inline std::vector<std::string> NamesWithMemoriesAndDamagedCopies(std::vector<std::string> values) {
  for (int m = 0; m <= 9; ++m)
    for (const char* spelling : {"Memory ", "Memory-"}) values.push_back(spelling + std::to_string(m));
  const size_t listed = values.size();
  for (size_t i = 0; i < listed; ++i) {
    std::string v = values[i];
    if (i % 3 == 0) v += ' ';
    else if (i % 3 == 1) v.pop_back();
    else std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
    values.push_back(v);
  }
  values.push_back("");
  return values;
}

}  // namespace qv::test
