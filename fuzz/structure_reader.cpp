// The structure-file reader (".str") under arbitrary bytes: a structure or a refusal with
// its message.
#include "FuzzSupport.h"
#include "crystal/Structure.h"
#include "crystal/StructureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qvfuzz::InputFile(data, size, "fuzz.str");
  qv::CrystalStructure base, out;
  qv::InitStructure(base);
  qv::ReadStructureFile(path, base, out);
  return 0;
}
