// The operations of the distribution arithmetic window: the operand and destination lists,
// the decoding of a list entry into a working copy, the fourteen operations and the store
// of the result into a compare memory, the Qi(Q) curve or a direct-space memory.
#pragma once
#include <cstdint>
#include <optional>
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
  long FirstChannel = 0;  // a curve of the channels: the channel of its first point; 0 otherwise
};
// Decodes an entry of the first list; false (with its message) when it cannot be decoded.
bool DecodeList1(const std::string& entry, MathOperand& op);

// The first point (0-based) of the region that "Fit Polynomial" fits, from the boundary
// channel `left` (PolyLeftBoundary, a channel of the chart) to the operand's last point: its
// point `left` where its points are the channels', on a grid of its own the first point that
// lies in the boundary channel or beyond it (the channel of its Q not below left - 1/2).
// Nothing, with the reason in `refusal`, when the region holds no more points than the
// polynomial of `order` has coefficients or an operand over Q values of its own meets no
// channels that could place it; `entry` names the operand there.
std::optional<long> PolynomialRegionStart(const MathOperand& op, const std::string& entry, long left, long order,
                                          std::string& refusal);

// What the window hands to the operation.
struct MathRequest {
  std::string Entry1, Entry2;  // empty: nothing selected
  int ResultIndex = 0;         // 1-based position in the result list, 0: nothing selected
  std::string ResultEntry;
  // An operation finished in a frame of the chart: the operation and its first operand as
  // the frame's start took them (the spline's knots lie on that operand). None: the window's
  // operation (MathOperation) on Entry1 decoded now.
  std::string Operation;
  std::optional<MathOperand> Operand;
};
// Runs MathOperation on the request; true when a result was stored. Every refusal comes
// with its message and stores nothing.
bool ApplyMath(const MathRequest& request);

}  // namespace qv
