// The operations of the distribution arithmetic window: the operand and destination lists,
// the decoding of a list entry into a working copy, the fourteen operations and the store
// of the result into a compare memory, the Qi(Q) curve or a direct-space memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct MathLists {
  std::vector<std::string> Dist1, Dist2, Result;
};
// The three lists for the Q-space operations. With no compare memory in use an "Empty"
// memory 1 is made first (when the calibration allows).
MathLists BuildMathLists();
// "FT =>": the six direct-space memories as destinations.
std::vector<std::string> DSResultList();
// "<= FT": the direct-space memories in use as operands.
std::vector<std::string> DSOperandList();

// A distribution taken from a list entry: points over Q, name, kind and where it came from.
struct MathOperand {
  std::vector<double> X, Y;
  std::string Name, Kind;
  int16_t Memory = 0, DSMemory = 0;
};
// Decodes an entry of the first list; false (with its message) when it cannot be decoded.
bool DecodeList1(const std::string& entry, MathOperand& op);

// What the window hands to the operation.
struct MathRequest {
  std::string Entry1, Entry2;  // empty: nothing selected
  int ResultIndex = 0;         // 1-based position in the result list, 0: nothing selected
  std::string ResultEntry;
};
// Runs MathOperation on the request; true when a result was stored. Every refusal comes
// with its message and stores nothing.
bool ApplyMath(const MathRequest& request);

}  // namespace qv
