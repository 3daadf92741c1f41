// Layers built from small structures for the sample tests.
#pragma once
#include <string>

#include "crystal/StructureFixture.h"
#include "sample/ComplexStructure.h"
#include "state/SampleState.h"

namespace qv::test {

inline CrystalStructure CubicStructure(double a, const char* name = "Cube") {
  CrystalStructure s = MakeStructure(6, a, a, a, 90, 90, 90, 221, "P m -3 m");
  s.Name = name;
  AddSite(s, {1, "Po", 84, 1, "1 a", 0, 0, 0});
  return s;
}

inline CrystallineLayer MakeLayer(const CrystalStructure& s) {
  CrystallineLayer L;
  L.Structure = s;
  SetUpNewLayer(L);
  return L;
}

// An empty stack, as the sample window leaves it when it loads.
inline void ResetComplexStructure() {
  ComplexStructureName.clear();
  SampleKind.clear();
  XTEMSampleThickness = XTEMSampleWidth = 0;
  InitFrameDescartian();
}

}  // namespace qv::test
