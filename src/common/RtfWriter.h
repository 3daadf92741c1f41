// Result documents as rich text: a small writer of plain lines in Rich Text Format that
// word processors open, and a reader that takes the plain text back out of such a file.
#pragma once
#include <string>
#include <string_view>

namespace qv {

// The text (UTF-8, lines separated by "\n" or "\r\n") as an RTF document: one paragraph
// per line in a fixed-pitch font, "\", "{" and "}" escaped, tabs as \tab and every
// character beyond ASCII as \uN? (UTF-16 units, surrogate pairs for the rest).
std::string RtfFromText(std::string_view text);

// The plain text of an RTF document as UTF-8, paragraphs and line breaks as "\n", tabs
// as "\t". Reads what RtfFromText writes exactly, and the common subset that word
// processors write (\'hh in Windows-1252, \uN with \ucN, ignorable destinations,
// font, colour and style tables skipped). Raises 13 "Type mismatch" when the bytes
// are not rich text.
std::string TextFromRtf(std::string_view rtf);

// True when the bytes begin (after blanks) with "{\rtf".
bool LooksLikeRtf(std::string_view bytes);

}  // namespace qv
