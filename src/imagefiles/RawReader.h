// Integer raw pattern files: a header of a stated length, then rows of 8-, 16- or 32-bit
// unsigned pixels in either byte order. Files with the extension "img" hold imaging-plate
// codes that become intensities by 10^(code / 4096).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace qv {

// Value of one pixel of `depth` bytes (1, 2 or 4) starting at p. IBM order: least
// significant byte first. Depth 4 uses the two least significant bytes only and gives 0
// when the next more significant byte is not 0.
uint32_t RawPixelValue(const uint8_t* p, int depth, bool ibmOrder) noexcept;

// Imaging-plate code of `depth` bytes, first byte most significant, all bytes used.
uint64_t FujiCode(const uint8_t* p, int depth) noexcept;
// 10^(code / 4096) as a 32-bit float; 6 "Overflow" beyond the float range.
float FujiIntensity(uint64_t code);

// Expected length of a raw file: header + width * height * depth bytes.
int64_t RawExpectedLength(int64_t headerBytes, int64_t width, int64_t height, int64_t depth) noexcept;

// Empty when a file of fileLength bytes holds the header and every pixel; otherwise the
// refusal that names the file, the bytes it holds and the bytes its pixels need
// ("The size of File is N while your pixel data specify a length of L ...").
std::string RawFileTooShort(const std::string& fileName, int64_t fileLength, int64_t headerBytes, int64_t width,
                            int64_t height, int64_t depth);

// Reads CurrentPictureInfo.InputFile into PatternPixels (sized by the caller to
// (1..H, 1..W)) with CurrentPictureInfo.Size, RawHeaderBytes, DataDepthByte and
// IBMByteOrderFlag; fills the grey-level statistics and writes the working copy. A file
// shorter than its header and pixels is refused (RawFileTooShort) before anything is read;
// a longer one is told and read. Failure and cancel: ErrorOccurred.
void RawReader();

// ---- The integer raw dialog without its window ----

// What the dialog keeps as typed: width and height (0 until typed).
struct RawDialogState {
  double Width = 0;
  double Height = 0;
};
inline RawDialogState RawDialog;

// The labels of the window's three boxes (width, height, header), as it shows them.
inline constexpr const char* kRawReaderBoxLabels[3] = {"Width [pixels]", "height [pixels]", "Header [bytes]"};

// Change of box Text1(index) (0 width, 1 height, 2 header). Returns the warning to show
// in the dialog's hints frame, empty when the value was taken (or the text is empty). A
// text is read as a whole number text ("12abc" is none); one that is no number, or lies
// beyond what a number can hold, is refused naming the box, the value in force kept.
std::string RawReaderBoxChanged(int index, const std::string& text);

// The depth options (bytes per pixel 1, 2 or 4) and the byte-order options.
void SelectRawDepth(int bytesPerPixel);
void SelectRawByteOrder(bool ibm);

// "Read File": false (with the message) when width or height is not above 1, or the file
// is too short for the sizes, header and depth in the window (RawFileTooShort); otherwise
// sets the size, calls `hideDialog`, sizes PatternPixels and runs RawReader; true then.
bool RawReaderReadFile(const std::function<void()>& hideDialog);

}  // namespace qv
