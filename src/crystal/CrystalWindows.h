// The windows of the crystal-structure subsystem.
#pragma once

namespace qv {

class frmStructureDef;
class frmTransformation;

inline frmStructureDef* fStructureDef = nullptr;  // the structure window
inline frmTransformation* fTransformation = nullptr;  // the unit-cell transformation window

}  // namespace qv
