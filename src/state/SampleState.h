// The sample window's complex (layered) structure, as far as the other windows reach it.
#pragma once
#include <functional>
#include <string>

namespace qv {

// The name of the complex structure of the sample window.
inline std::string ComplexStructureName;

// The sample window's services for the "Define new Sample" commands; a command says that
// the window is not available while they are unset.
struct SampleWindowServices {
  // Creates a new sample window (the program's one reference to it) and shows it.
  std::function<void()> NewSampleWindow;
  // The caption of its frame of the complex structure.
  std::function<void(const std::string&)> SetComplexStructureCaption;
};
inline SampleWindowServices SampleWindowHooks;

}  // namespace qv
