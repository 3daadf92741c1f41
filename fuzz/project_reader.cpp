// The project reader under arbitrary bytes: it either fills the image or refuses the file
// with its message; it never crashes, reads out of bounds or allocates without bound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "project/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    qv::InitKeyWords();
    return true;
  }();
  (void)ready;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  qv::ProjectImage image = qv::ProjectImage::FromState(true);
  try {
    qv::ReadProjectText(bytes, "fuzz.qve", image);
  } catch (const qv::ProjectReadError&) {
  }
  return 0;
}
