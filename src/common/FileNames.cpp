#include "common/FileNames.h"

#include <exception>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"

namespace qv {

namespace {

// Message with the suffix on a line of its own.
void ShowErrorSuffixOnNewLine(const std::string& name, const std::exception& e) {
  MsgBox(ErrorMessageText(name, " # ", ErrNumber(e), ErrDescription(e), false) + "\r\n" + InformDeveloperText,
         MsgButtons::OK, MsgIcon::Critical);
}

// Length in bytes of the UTF-8 character that starts with byte c (1 for a stray byte).
size_t Utf8Length(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF4) return 4;
  if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
  if (c >= 0xC2) return 2;
  return 1;
}

// The characters of a text, each as its UTF-8 bytes.
template <class F>
void ForEachCharacter(const std::string& text, F f) {
  size_t i = 0;
  while (i < text.size()) {
    size_t n = Utf8Length(static_cast<unsigned char>(text[i]));
    if (i + n > text.size()) n = 1;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        n = 1;
        break;
      }
    }
    f(text.substr(i, n));
    i += n;
  }
}

bool IsValidCharacter(const std::string& ch) {
  for (long i = 1; i <= NValidCharacters; ++i) {
    if (ValidCharacters(i) == ch) return true;
  }
  return false;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

void InitCharacters() {
  try {
    ValidCharacters.Erase();
    NValidCharacters = 0;
    for (const char* c : {"A", "a", "\xC3\x81", "\xC3\xA1", "B", "b", "C", "c", "D", "d", "E", "e", "\xC3\x89",
                          "\xC3\xA9"}) {
      ValidCharacter(c);
    }
    for (char up = 'F'; up <= 'Z'; ++up) {
      ValidCharacter(std::string(1, up));
      ValidCharacter(std::string(1, static_cast<char>(up - 'A' + 'a')));
    }
    for (const char* c : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "_", "-", ".", "~"}) ValidCharacter(c);
  } catch (const std::exception& e) {
    ShowErrorSuffixOnNewLine("InitCharacters", e);
  }
}

void ValidCharacter(const std::string& text) {
  try {
    std::string first;
    bool taken = false;
    ForEachCharacter(text, [&](const std::string& ch) {
      if (!taken) first = ch;
      taken = true;
    });
    if (!taken) Raise(ErrInvalidCall);
    if (NValidCharacters == 0) {
      ValidCharacters.ReDim(1, 1);
    } else {
      ValidCharacters.ReDimPreserve(NValidCharacters + 1);
    }
    ++NValidCharacters;
    ValidCharacters(NValidCharacters) = first;
  } catch (const std::exception& e) {
    ShowErrorSuffixOnNewLine("ValidCharacter", e);
  }
}

void ReplaceInvalidWithUnderscore(std::string& text) {
  try {
    std::string out;
    out.reserve(text.size());
    ForEachCharacter(text, [&](const std::string& ch) { out += IsValidCharacter(ch) ? ch : std::string("_"); });
    text = std::move(out);
  } catch (const std::exception& e) {
    ShowError("ReplaceInvalidWithUnderscore", " # ", e);
  }
}

void ReplaceMultipleUnderscoreWithSingleUnderscore(std::string& text) {
  try {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
      if (c == '_' && !out.empty() && out.back() == '_') continue;
      out += c;
    }
    text = std::move(out);
  } catch (const std::exception& e) {
    ShowError("ReplaceMultipleUnderscoreWithSingleUnderscore", " # ", e);
  }
}

std::string BareNameWithoutDots(const std::string& text) {
  std::string out = text;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '/' || out[i] == '\\') out[i] = '_';
    if (out[i] != '.') continue;
    out[i] = i > 0 && i + 1 < out.size() && digit(text[i - 1]) && digit(text[i + 1]) ? 'p' : '_';
  }
  return out;
}

std::string DotsNotSavedText(const std::string& refused, const std::string& proposed) {
  return "\r\n" + refused + " was not saved. The Save dialog opens again with " + proposed + ".";
}

void ParseName(const std::string& fullName, std::string& drive, std::string& path, std::string& name,
               std::string& ext, std::string& classification) {
  drive.clear();
  path.clear();
  name.clear();
  ext.clear();
  classification = kNoExtension;
  try {
    if (fullName.size() < 4) Raise(ErrInvalidCall);

    // Only a dot exactly four characters from the end starts an extension.
    std::string head = fullName;
    const std::string last4 = fullName.substr(fullName.size() - 4);
    if (last4[0] == '.' && last4.find_first_of("/\\") == std::string::npos) {
      ext = last4;
      classification = kNormalExt;
      head = fullName.substr(0, fullName.size() - 4);
    }

    // A Windows drive letter or the two backslashes of a network name; none for POSIX.
    size_t start = 0;
    const bool letterDrive = ((fullName[0] >= 'A' && fullName[0] <= 'Z') || (fullName[0] >= 'a' && fullName[0] <= 'z')) &&
                             fullName[1] == ':';
    if (letterDrive || (fullName[0] == '\\' && fullName[1] == '\\')) {
      drive = fullName.substr(0, 2);
      start = 2;
    }

    size_t lastSep = std::string::npos;
    for (size_t i = start; i < head.size(); ++i) {
      if (IsSeparator(head[i])) lastSep = i;
    }
    if (lastSep != std::string::npos) {
      path = head.substr(start, lastSep + 1 - start);
      name = head.substr(lastSep + 1);
    } else {
      name = head.substr(start);
    }
    if (name.find('.') != std::string::npos) classification = kMultipleDots;
  } catch (const std::exception& e) {
    ShowError("ParseName", ": ", e);
  }
}

std::string FolderOfFile(const std::string& fullName) {
  std::string drive, path, name, ext, kind;
  ParseName(fullName, drive, path, name, ext, kind);
  return drive + path;
}

void FollowFolderOf(const std::string& file, std::string& drive, std::string& path) {
  std::string d, p, name, ext, kind;
  ParseName(file, d, p, name, ext, kind);
  if (d.empty() && p.empty()) return;
  drive = d;
  path = p;
}

}  // namespace qv
