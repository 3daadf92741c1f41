#include "crystal/AtomicWeights.h"

#include <exception>
#include <string>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "state/OptionsState.h"

namespace qv {

void ReadAtomicWeight() {
  try {
    RecordReader in(Drive_Program + Path_Program + kAtomicWeightFile);
    for (int i = 1; i <= 92; ++i) {
      in.ReadInt16();  // the atomic number, not checked
      AtomicWeights[static_cast<size_t>(i)] = in.ReadSingle();
    }
  } catch (const std::exception& e) {
    MsgBox("Error " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) + " in ReadAtomicWeight\r\n" +
               InformDeveloperText,
           MsgButtons::OK, MsgIcon::Critical);
  }
}

}  // namespace qv
