// The road from a measured distribution to the reduced intensity Q*i(Q): the choice of its
// source distribution, and the double-scattering correction that the structure window's
// scattering calculation runs instead of its own normalisation when the switch is on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/VbArray.h"

namespace qv {

// A source distribution of the road. Its names are those of the lists ("Gross", "Gross
// from Corrected", "Gross Above Average", "Merged", "Memory-2" or, as the background list
// names the memories, "Memory 2"); inside, one kind and a memory number.
enum class QiQSourceKind { Unknown, Gross, GrossFromCorrected, GrossAboveAverage, Merged, Memory };
struct QiQSourceRef {
  QiQSourceKind Kind = QiQSourceKind::Unknown;
  int16_t Memory = 0;  // 1..5 for a compare memory
};
QiQSourceRef ParseQiQSource(const std::string& name);

// The values of a source and their count (0 when the source holds no data); nullptr for
// a compare memory, whose values are CompareI(k, Memory).
struct QiQSourceData {
  VbArray<double>* Values = nullptr;
  int16_t Memory = 0;
  long Count = 0;
  double& operator()(long k);
};
QiQSourceData SourceData(const QiQSourceRef& source);

// The entries of the source list: "Gross", then "Gross from Corrected" and "Merged" when
// they exist, then "Memory-1".. for the compare memories in use.
std::vector<std::string> QiQSourceList();

// A click on an entry of the source list: the mode and the source are set; the caller
// shows the structure window.
void ChooseQiQSource(const std::string& entry);

// The compare memory a result of the road goes to: the memory that holds an earlier result
// of the same title and kind, else the next free one, else memory 1 when the user agrees
// to replace it; 0 when none may be used.
int16_t MemoryForResult(const std::string& title, const std::string& kind);

// The double-scattering correction: asks for the normalisation range, fits
// S = C0 D + C1 <f^2> over it, reports the weights, corrects the source on channels
// 1..w, derives i(Q), S(Q) and Q*i(Q) there, stores C0 D in a compare memory and redraws.
// Every refusal before the report leaves everything as it was. True when it ran through.
bool CalcDoublScattering();

}  // namespace qv
