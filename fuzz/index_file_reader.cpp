// The reader of a per-element index file of the reference database under arbitrary bytes:
// its entries, or a refusal naming the file.
#include <exception>
#include <filesystem>

#include "FuzzSupport.h"
#include "refdb/IndexFiles.h"
#include "state/OptionsState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::Drive_PdfIndex.clear();
  qv::Path_PdfIndex = qvfuzz::QuietPlatform::Folder();
  qvfuzz::InputFile(data, size, "QV008.ind");
  qv::IndexFileState state = qv::IndexFileState::Read;
  try {
    qv::ReadIndexFile(8, 1000000, state);
  } catch (const std::exception&) {
  }
  return 0;
}
