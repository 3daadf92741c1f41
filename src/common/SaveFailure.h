// The message of a save that failed.
#pragma once
#include <exception>
#include <string>

namespace qv {

// True for the failures of the file system that FileWriteFailureText explains (a full
// disk, a folder that may not be written, a missing folder, ...).
bool IsFileWriteFailure(const std::exception& e);
// The procedure's own "Error in ..." line, then the file named with the cause and what to
// do, and that a file of that name (if any) was left as it was. A failure that is not one
// of the file system's names the file too.
std::string SaveFailureText(const std::string& heading, const std::string& fileName, const std::exception& e);

}  // namespace qv
