// The windows of the crystal-structure subsystem.
#pragma once

namespace qv {

class frmStructureDef;

inline frmStructureDef* fStructureDef = nullptr;  // the structure window

}  // namespace qv
