#include "common/RtfWriter.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "common/RuntimeError.h"
#include "common/TextCodec.h"

namespace qv {
namespace {

// Next code point of UTF-8 text at i (advancing i); U+FFFD for a byte that starts no
// valid sequence.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t len = 0;
  uint32_t cp = 0;
  if (c < 0x80) { ++i; return c; }
  if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
  if (len == 0 || i + len > s.size()) { ++i; return 0xFFFD; }
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) { ++i; return 0xFFFD; }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += len;
  return cp;
}

void AppendUnicode(std::string& out, uint32_t unit) {
  const int n = unit > 32767 ? static_cast<int>(unit) - 65536 : static_cast<int>(unit);
  out += "\\u" + std::to_string(n) + "?";
}

}  // namespace

std::string RtfFromText(std::string_view text) {
  std::string out =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
      "{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\r\n"
      "\\viewkind4\\pard\\f0\\fs20 ";
  out.reserve(out.size() + text.size() + text.size() / 8 + 16);
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextCodePoint(text, i);
    switch (cp) {
      case '\r':
        break;  // "\r\n" and "\n" both end a line
      case '\n':
        out += "\\par\r\n";
        break;
      case '\t':
        out += "\\tab ";
        break;
      case '\\':
      case '{':
      case '}':
        out += '\\';
        out += static_cast<char>(cp);
        break;
      default:
        if (cp < 0x20) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "\\'%02x", static_cast<unsigned>(cp));
          out += hex;
        } else if (cp < 0x80) {
          out += static_cast<char>(cp);
        } else if (cp < 0x10000) {
          AppendUnicode(out, cp);
        } else {
          const uint32_t v = cp - 0x10000;
          AppendUnicode(out, 0xD800 + (v >> 10));
          AppendUnicode(out, 0xDC00 + (v & 0x3FF));
        }
    }
  }
  out += "}\r\n";
  return out;
}

bool LooksLikeRtf(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i]))) ++i;
  return bytes.substr(i, 5) == "{\\rtf";
}

namespace {

struct GroupState {
  bool skip = false;  // an ignorable destination: its text is not part of the document
  int uc = 1;         // fallback characters that follow a \uN
};

bool IsSkippedDestination(const std::string& word) {
  static const char* const kWords[] = {
      "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer", "headerl", "headerr",
      "headerf", "footerl", "footerr", "footerf", "listtable", "listoverridetable", "revtbl",
      "rsidtbl", "generator", "themedata", "colorschememapping", "latentstyles", "datastore",
      "xmlnstbl", "object", "fldinst", "filetbl", "pgdsctbl", "mmathPr", "footnote"};
  for (const char* w : kWords)
    if (word == w) return true;
  return false;
}

class RtfReader {
 public:
  explicit RtfReader(std::string_view s) : s_(s) {}

  std::string Run() {
    std::vector<GroupState> stack;
    GroupState st;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '{') {
        stack.push_back(st);
        ++i_;
      } else if (c == '}') {
        if (stack.empty()) break;  // the end of the document
        FlushHighSurrogate();
        st = stack.back();
        stack.pop_back();
        ++i_;
      } else if (c == '\\') {
        ++i_;
        ControlSymbolOrWord(st);
      } else if (c == '\r' || c == '\n') {
        ++i_;
      } else {
        ++i_;
        if (skipFallback_ > 0) { --skipFallback_; continue; }
        if (!st.skip) Char(static_cast<unsigned char>(c));
      }
    }
    FlushHighSurrogate();
    return out_;
  }

 private:
  void Char(unsigned char c) {
    FlushHighSurrogate();
    if (c < 0x80) out_ += static_cast<char>(c);
    else out_ += DecodeText(std::string(1, static_cast<char>(c)));
  }
  void CodePoint(uint32_t cp) {
    FlushHighSurrogate();
    AppendUtf8(out_, cp);
  }
  void Unit(uint32_t unit) {
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      FlushHighSurrogate();
      high_ = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF && high_) {
      const uint32_t cp = 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00);
      high_ = 0;
      AppendUtf8(out_, cp);
    } else {
      CodePoint(unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
    }
  }
  void FlushHighSurrogate() {
    if (high_) {
      high_ = 0;
      AppendUtf8(out_, 0xFFFD);
    }
  }

  void ControlSymbolOrWord(GroupState& st) {
    if (i_ >= s_.size()) return;
    const char c = s_[i_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++i_;
      switch (c) {
        case '\\': case '{': case '}':
          if (skipFallback_ > 0) { --skipFallback_; return; }
          if (!st.skip) Char(static_cast<unsigned char>(c));
          return;
        case '\'': {
          unsigned v = 0;
          int digits = 0;
          while (digits < 2 && i_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_]))) {
            const char h = s_[i_++];
            v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(h)) ? h - '0'
                                                                                           : std::tolower(h) - 'a' + 10);
            ++digits;
          }
          if (skipFallback_ > 0) { --skipFallback_; return; }
          if (!st.skip) Char(static_cast<unsigned char>(v));
          return;
        }
        case '*': st.skip = true; return;
        case '~': if (!st.skip) CodePoint(0xA0); return;
        case '_': if (!st.skip) Char('-'); return;
        case '\r': case '\n': if (!st.skip) Char('\n'); return;
        default: return;  // \-, \| and the rest carry no text
      }
    }
    std::string word;
    while (i_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[i_]))) word += s_[i_++];
    bool hasNumber = false;
    long number = 0;
    bool negative = false;
    if (i_ < s_.size() && s_[i_] == '-') { negative = true; ++i_; }
    while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
      hasNumber = true;
      if (number < 1000000) number = number * 10 + (s_[i_] - '0');
      ++i_;
    }
    if (negative) number = -number;
    if (i_ < s_.size() && s_[i_] == ' ') ++i_;  // the delimiter belongs to the word

    if (IsSkippedDestination(word)) { st.skip = true; return; }
    if (word == "uc") { st.uc = hasNumber ? static_cast<int>(number) : 1; return; }
    if (word == "u") {
      if (!st.skip) Unit(static_cast<uint32_t>(number < 0 ? number + 65536 : number) & 0xFFFF);
      skipFallback_ = st.uc;
      return;
    }
    skipFallback_ = 0;
    if (st.skip) return;
    if (word == "par" || word == "line" || word == "row" || word == "sect" || word == "page") Char('\n');
    else if (word == "tab" || word == "cell") Char('\t');
    else if (word == "emdash") CodePoint(0x2014);
    else if (word == "endash") CodePoint(0x2013);
    else if (word == "bullet") CodePoint(0x2022);
    else if (word == "lquote") CodePoint(0x2018);
    else if (word == "rquote") CodePoint(0x2019);
    else if (word == "ldblquote") CodePoint(0x201C);
    else if (word == "rdblquote") CodePoint(0x201D);
  }

  std::string_view s_;
  size_t i_ = 0;
  std::string out_;
  int skipFallback_ = 0;
  uint32_t high_ = 0;
};

}  // namespace

std::string TextFromRtf(std::string_view rtf) {
  if (!LooksLikeRtf(rtf)) Raise(ErrTypeMismatch);
  size_t start = rtf.find('{');
  // The outer group itself: read what is inside it.
  RtfReader reader(rtf.substr(start + 1));
  return reader.Run();
}

}  // namespace qv
