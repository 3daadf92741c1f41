// The windows of the application shell, reached through one global reference each.
#pragma once
#include <cstdint>

#include "common/VbArray.h"

namespace qv {

class frmMainMD;
class frmAbout;
class frmDocument;

inline frmMainMD* fMainMD = nullptr;  // the main frame, created by Main
inline frmAbout* fAbout = nullptr;

// The result documents, 1..NDocuments (ResultDocuments.h); only open ones.
inline VbArray<frmDocument*> Documents{1, 0};

}  // namespace qv
