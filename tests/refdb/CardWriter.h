// Synthetic reference cards for the tests: records of 80 characters (data columns 1-71,
// quality mark, card number, crystal-system letter, record type), written without line ends.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "RealPhaseLines.h"

namespace qv::test {

inline std::string CardRecord(const std::string& data, const std::string& number, char type, char letter = 'C',
                              char quality = ' ') {
  std::string r = data;
  r.resize(71, ' ');
  return r + quality + number + letter + type;
}

// The bytes of little-endian 32-bit integers (index-file records).
inline std::string Ints(std::initializer_list<int32_t> values) {
  std::string b;
  for (int32_t v : values)
    for (int i = 0; i < 4; ++i) b += char((uint32_t(v) >> (8 * i)) & 0xff);
  return b;
}

inline std::string RightAligned(std::string s, size_t n) {
  if (s.size() < n) s.insert(0, n - s.size(), ' ');
  return s;
}

// One line group of an "I" record (23 columns): d (7), intensity (3), blank, h k l (3 each), 3 blanks.
inline std::string LineGroup(double d, int intensity, int h, int k, int l) {
  char dText[16];
  std::snprintf(dText, sizeof dText, d < 10 ? "%.4f" : "%.3f", d);
  return RightAligned(dText, 7) + RightAligned(std::to_string(intensity), 3) + " " +
         RightAligned(std::to_string(h), 3) + RightAligned(std::to_string(k), 3) + RightAligned(std::to_string(l), 3) +
         "   ";
}

// The card of a real phase: name, formula, cell, the "+" record of its three strongest
// lines and its lines three to an "I" record.
inline std::vector<std::string> RealPhaseCard(const RealPhase& p, const std::string& number) {
  std::vector<std::string> card;
  card.push_back(CardRecord(p.name, number, '6', p.system));
  card.push_back(CardRecord(p.formula, number, '7', p.system));
  char cell[96];
  std::snprintf(cell, sizeof cell, "%9.4f%9.4f%9.4f%8.3f%8.3f%8.3f", p.a, p.b, p.c, p.alpha, p.beta, p.gamma);
  card.push_back(CardRecord(cell, number, '1', p.system));
  std::vector<RealLine> strong = p.lines;
  std::stable_sort(strong.begin(), strong.end(), [](const RealLine& x, const RealLine& y) {
    return x.intensity > y.intensity;
  });
  std::string plus = "  ";
  for (size_t k = 0; k < 3 && k < strong.size(); ++k) {
    char f[16];
    std::snprintf(f, sizeof f, strong[k].d < 10 ? "%4.2f" : "%4.1f", strong[k].d);
    plus += std::string(f).substr(0, 4) + "   ";
  }
  card.push_back(CardRecord(plus, number, '+', p.system));
  for (size_t i = 0; i < p.lines.size(); i += 3) {
    std::string data;
    for (size_t g = i; g < i + 3 && g < p.lines.size(); ++g) {
      const RealLine& l = p.lines[g];
      data += LineGroup(l.d, l.intensity, l.h, l.k, l.l);
    }
    card.push_back(CardRecord(data, number, 'I', p.system));
  }
  return card;
}

inline void WriteCardFile(const std::string& path, const std::vector<std::string>& records) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const auto& r : records) out << r;
}

}  // namespace qv::test
