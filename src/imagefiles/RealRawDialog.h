// The floating-point raw dialog without its window: the digits-only parser of its boxes,
// its options and its "Read File" checks. Floating-point raw files hold exactly
// width x height values of 4 or 8 bytes and no header.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace qv {

// Digits only: "0" to "9", left to right. Any other character (a sign, a blank, a point)
// beeps, writes "Incorrect character. A non-negative integer is anticipated" into the
// status panel, sets ErrorOccurred and gives 0; so does a number above 32767. Otherwise
// "Status" and ErrorOccurred cleared. An empty text gives 0.
int16_t NonNegativeIntNumberFromString(const std::string& text);

enum class RealRawBox { Header, Width, Height };
// Change of TxtHeader, TxtWidth or TxtHeight; acts only while ControlEventsEnabled.
void RealRawBoxChanged(RealRawBox box, const std::string& text);
// Click of Opt4Byte or Opt8byte; acts only while ControlEventsEnabled.
void SelectRealRawBytes(int bytes);

// Expected length of a floating-point raw file.
int64_t RealRawExpectedLength(int64_t width, int64_t height, int64_t bytes) noexcept;

// "Read File": checks the size against the file CurrentPictureInfo.InputFile and runs the
// reader of the precision; `hideDialog` runs after the reader. False (with a message and
// the dialog staying open) when the values or the file's length do not fit.
bool RealRawReadFile(const std::function<void()>& hideDialog);

}  // namespace qv
