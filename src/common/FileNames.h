// File names: the table of characters allowed in names built from free text, and the
// split of a full file name into drive, folder, name and extension.
#pragma once
#include <string>

#include "common/VbArray.h"

namespace qv {

// The characters allowed in a file name built from free text, 1..NValidCharacters,
// each a one-character (UTF-8) string. Empty until InitCharacters has run.
inline VbArray<std::string> ValidCharacters;
inline int16_t NValidCharacters = 0;

// Classification of a full name by ParseName.
inline constexpr const char* kNormalExt = "NormalExt";
inline constexpr const char* kNoExtension = "NoExtension";
inline constexpr const char* kMultipleDots = "MultipleDots";

// Empties the table and fills it with the 70 allowed characters.
void InitCharacters();
// Appends the first character of the text to the table.
void ValidCharacter(const std::string& text);
// Every character that is not in the table becomes "_" (one "_" per character).
void ReplaceInvalidWithUnderscore(std::string& text);
// Every run of "_" shrinks to a single "_".
void ReplaceMultipleUnderscoreWithSingleUnderscore(std::string& text);

// A bare file name built from free text (a memory's title, a picture's name) in the form the
// save dialogs accept: one dot at most, before the extension, so none in the bare name. A dot
// between two digits becomes "p" ("2.5" gives "2p5"), any other dot and a folder separator
// "_".
std::string BareNameWithoutDots(const std::string& text);
// What a save dialog's refusal of a name with more than one dot adds to the rule's own text:
// that nothing was saved, and the name the dialog proposes when it opens again.
std::string DotsNotSavedText(const std::string& refused, const std::string& proposed);

// Splits a full file name into drive (base folder), path, name and extension and
// classifies it ("NormalExt", "NoExtension", "MultipleDots"). The folder separator is
// "/" (a "\" from older project files counts as one). An absolute POSIX name gives an
// empty drive and a path that begins and ends with "/"; a Windows name ("C:\a\b.dat")
// gives the drive "C:". drive + path + name + ext always gives the full name back.
// A name without any separator gives an empty path and the whole head as name. Every
// output is written; a name of fewer than four characters is reported as an invalid
// argument and leaves every part empty ("NoExtension").
void ParseName(const std::string& fullName, std::string& drive, std::string& path, std::string& name,
               std::string& ext, std::string& classification);

// The folder (drive + path) of a full file name; empty for a name without one.
std::string FolderOfFile(const std::string& fullName);

// A folder setting of the options (its base folder and the folder below it) follows a file
// read and taken, or written whole: the file's drive and folder become the setting. Every
// road calls it once its file is taken or on disk, and only then, so that a Cancel, a name
// or a file refused and a write that failed leave the setting as it was. A name without a
// folder leaves it too.
void FollowFolderOf(const std::string& file, std::string& drive, std::string& path);

}  // namespace qv
