// The distribution window's cubic indexing of the peak list ("Calibrate" menu), installed
// once at start-up.
#pragma once

namespace qv {

void InstallIndexingCommands();

}  // namespace qv
