// The windows of the pattern subsystems, reached through one global reference each
// (bound by the project reset, released by it and by the quit road).
#pragma once

namespace qv {

class FrmSAED;
class frmSampleInfo;
class frmCursor;
class frmHistogram;

inline FrmSAED* fSAED = nullptr;             // the pattern window
inline frmSampleInfo* fSampleInfo = nullptr;  // sample information
inline frmCursor* fCursor = nullptr;          // point read-out cursor
inline frmHistogram* fHistogram = nullptr;    // grey-level histogram

}  // namespace qv
