// The marker-file reader (".EDM" and the older ".xrd") under arbitrary bytes.
#include "FuzzSupport.h"
#include "phases/MarkerFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qvfuzz::InputFile(data, size, "fuzz.EDM");
  qv::MarkerRecord marker;
  qv::ReadMarkerFile(path, marker);
  return 0;
}
