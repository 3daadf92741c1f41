// Exports of the image conversion library (C linkage).
#pragma once
#ifdef __cplusplus
extern "C" {
#endif

#define SVELMAR_API __attribute__((visibility("default")))

// Version of the library's interface.
SVELMAR_API int SVelmarVersion(void);

#ifdef __cplusplus
}
#endif
