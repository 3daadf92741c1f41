// The background-point file reader under arbitrary bytes.
#include <exception>

#include "FuzzSupport.h"
#include "background/BackgroundPointFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qvfuzz::InputFile(data, size, "fuzz_BKGQ.dat");
  try {
    qv::ReadBackgroundPointFile(path);
  } catch (const std::exception&) {
  }
  return 0;
}
