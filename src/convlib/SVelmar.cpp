#include "SVelmar.h"

extern "C" SVELMAR_API int SVelmarVersion(void) { return 1; }
