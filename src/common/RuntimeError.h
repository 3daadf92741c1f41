// Run-time failures with the classic error numbers and texts.
#pragma once
#include <exception>
#include <string>

namespace qv {

// Classic error numbers used throughout the program.
enum ErrNo : int {
  ErrReturnWithoutGoSub = 3,
  ErrInvalidCall = 5,
  ErrOverflow = 6,
  ErrOutOfMemory = 7,
  ErrSubscript = 9,
  ErrDivisionByZero = 11,
  ErrTypeMismatch = 13,
  ErrBadFileName = 52,
  ErrFileNotFound = 53,
  ErrBadFileMode = 54,
  ErrFileAlreadyOpen = 55,
  ErrDeviceIO = 57,
  ErrFileExists = 58,
  ErrDiskFull = 61,
  ErrInputPastEnd = 62,
  ErrTooManyFiles = 67,
  ErrPermissionDenied = 70,
  ErrPathFileAccess = 75,
  ErrPathNotFound = 76,
  ErrObjectNotSet = 91,
  ErrCancel = 32755,  // a common dialog cancelled by the user
};

// The classic description of an error number ("Overflow", "Subscript out of range", ...).
std::string ErrorText(int number);

// A run-time failure: a number and a description.
class RuntimeError : public std::exception {
 public:
  explicit RuntimeError(int number, std::string description = {});
  int Number() const noexcept { return number_; }
  const std::string& Description() const noexcept { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

 private:
  int number_;
  std::string description_;
};

[[noreturn]] void Raise(int number, const std::string& description = {});

// Number and description of any exception caught at a procedure's boundary.
// Standard exceptions map onto the nearest classic failure.
int ErrNumber(const std::exception& e) noexcept;
std::string ErrDescription(const std::exception& e);

}  // namespace qv
