#include "crystal/CrystalServices.h"

#include "crystal/ScatteringFactors.h"
#include "crystal/SpaceGroupSymbols.h"
#include "state/ProcessVariables.h"
#include "state/ShellServices.h"

namespace qv {

void InstallCrystalServices() {
  InitSpaceGroupSymbols();
  if (!ProcessServices.InitScatteringTables) ProcessServices.InitScatteringTables = InitScatteringTables;
  if (!ProcessServices.InitSpaceGroupSymbols) ProcessServices.InitSpaceGroupSymbols = InitSpaceGroupSymbols;
  if (!ShellServices.InitSH) ShellServices.InitSH = InitSH;
}

}  // namespace qv
