// Text decoding for files: UTF-8, with Windows-1252 for bytes that are not valid UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// Returns the bytes as UTF-8: valid UTF-8 sequences are kept, every other byte is
// taken as a Windows-1252 character.
std::string DecodeText(std::string_view bytes);

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, uint32_t codePoint);

}  // namespace qv
