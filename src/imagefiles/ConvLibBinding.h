// Binding of the image conversion library libSVelmar.so. The program does not link
// against it: each export is looked up by name at its first call, from the library file
// in the program folder (Drive_Program + Path_Program), always by its absolute name, so
// neither the search path nor the current folder decides which file is loaded. A
// successful look-up stays valid for the rest of the run; a failed one is tried again at
// the next call. The library is never unloaded.
//
// When a call cannot be bound, the caller's recovery road tells the user, lets the user
// point at the folder that holds the library (any file in it), makes that folder the
// program folder for the rest of the run and repeats the call once.
//
//   auto outcome = CallConvLib<SBMPData_t>("SBMPData", ConvLibCaller::WorkingCopyWriter,
//       [&](SBMPData_t f) { f(bmp, image, rows, width, stride, 1078, max, min); });
#pragma once
#include <functional>
#include <string>

#include "convlib/SVelmar.h"

namespace qv {

inline constexpr const char* kConvLibFile = "libSVelmar.so";

// Who calls: decides the re-prompt line of the locate dialog.
enum class ConvLibCaller { BmpReader, WorkingCopyWriter, CorrectedRendering, Histogram };

enum class ConvLibOutcome {
  Done,       // the call ran (at once or after the user located the library)
  Cancelled,  // the user cancelled the locate dialog
  Failed,     // the library or the function is not in the folder the user chose
};

// The folder the library is loaded from: Drive_Program + Path_Program, or the
// platform's program folder while both are empty. Ends in "/".
std::string ConvLibFolder();

// The export's address, loading the library from ConvLibFolder() when needed; nullptr
// when the library file or the export is missing (why, when given, says which).
void* BindConvLibFunction(const char* exportName, std::string* why = nullptr);

// One call of a library function under the recovery road. `call` receives the bound
// address; it runs at most once.
ConvLibOutcome CallConvLibRaw(const char* exportName, ConvLibCaller caller,
                              const std::function<void(void*)>& call);

template <class FnPtr, class Invoke>
ConvLibOutcome CallConvLib(const char* exportName, ConvLibCaller caller, Invoke&& invoke) {
  return CallConvLibRaw(exportName, caller,
                        [&](void* f) { invoke(reinterpret_cast<FnPtr>(f)); });
}

// "Select a file or press Cancel to exit" and its spelling variant, by caller.
std::string ConvLibRepromptLine(ConvLibCaller caller);

// Forgets every bound export, so that the next call binds afresh (tests).
void ForgetConvLibBindings();

}  // namespace qv
