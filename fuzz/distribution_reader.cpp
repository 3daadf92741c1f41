// The distribution-file reader (distribution files and X-ray scans) under arbitrary bytes.
#include <exception>

#include "FuzzSupport.h"
#include "distribution/CompareMemories.h"
#include "distribution/DistributionFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qvfuzz::InputFile(data, size, "fuzz.dat");
  qv::StoredDistribution out;
  try {
    qv::ReadDistributionFile(path, out);
  } catch (const std::exception&) {
  }
  return 0;
}
