// The options window.
#pragma once

namespace qv {

class frmOptions;

inline frmOptions* fOptions = nullptr;

}  // namespace qv
