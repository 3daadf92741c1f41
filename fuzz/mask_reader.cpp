// The mask-file reader under arbitrary bytes: a mask or its refusal, never a crash.
#include <exception>

#include "FuzzSupport.h"
#include "pattern/MaskFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qvfuzz::InputFile(data, size, "fuzz.msk");
  try {
    qv::ReadMaskFile(path);
  } catch (const std::exception&) {
  }
  return 0;
}
