#include "crystal/AtomicWeights.h"

#include <exception>
#include <iterator>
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
    // Np, Pu, Am, Cm, Bk, Cf: a structure of them has a cell mass as any other.
    constexpr float kBeyondTheFile[] = {237, 244, 243, 247, 247, 251};
    for (size_t k = 0; k < std::size(kBeyondTheFile); ++k) AtomicWeights[93 + k] = kBeyondTheFile[k];
  } catch (const std::exception& e) {
    MsgBox("Error " + std::to_string(ErrNumber(e)) + " : " + ErrDescription(e) + " in ReadAtomicWeight\r\n" +
               InformDeveloperText,
           MsgButtons::OK, MsgIcon::Critical);
  }
}

}  // namespace qv
