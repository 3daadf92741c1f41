// The orientation-matrix file reader (".orm") under arbitrary bytes.
#include <exception>

#include "FuzzSupport.h"
#include "indexing/OrientationMatrixFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qvfuzz::InputFile(data, size, "fuzz.orm");
  try {
    qv::ReadOrientationMatrixFile(path);
  } catch (const std::exception&) {
  }
  return 0;
}
