// The windows of the powder reference database.
#pragma once

namespace qv {

class frmSelectXRD;

inline frmSelectXRD* fSelectXRD = nullptr;  // reference selection

}  // namespace qv
