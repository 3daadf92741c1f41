#include "spacegroups/SpaceGroups.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "common/CommonState.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"

namespace qv {
namespace {

struct TableRow {
  int number;
  char setting;  // 'S' standard setting, 'R' rhombohedral axes
  char centring;
  const char* labels;
  const char* operations;
};

constexpr TableRow kTable[] = {
#include "spacegroups/SpaceGroupTable.inc"
};

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : s) {
    if (ch == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  out.push_back(cur);
  return out;
}

// One coordinate expression of the table: "-x+y+1/2", "z+1/6", "x-y".
void ParseCoordinate(const std::string& text, int coef[3], int& num, int& den) {
  coef[0] = coef[1] = coef[2] = 0;
  num = 0;
  den = 1;
  size_t i = 0;
  while (i < text.size()) {
    int sign = 1;
    if (text[i] == '+' || text[i] == '-') {
      sign = text[i] == '-' ? -1 : 1;
      ++i;
    }
    if (i < text.size() && text[i] >= 'x' && text[i] <= 'z') {
      coef[text[i] - 'x'] += sign;
      ++i;
    } else {
      size_t used = 0;
      const int n = std::stoi(text.substr(i), &used);
      i += used + 1;  // the slash
      const int d = std::stoi(text.substr(i), &used);
      i += used;
      num = sign * n;
      den = d;
    }
  }
}

std::vector<std::array<double, 3>> CentringVectors(char letter) {
  const double h = 1.0 / 2.0, t1 = 1.0 / 3.0, t2 = 2.0 / 3.0;
  std::vector<std::array<double, 3>> v{{0.0, 0.0, 0.0}};
  switch (letter) {
    case 'A': v.push_back({0.0, h, h}); break;
    case 'B': v.push_back({h, 0.0, h}); break;
    case 'C': v.push_back({h, h, 0.0}); break;
    case 'I': v.push_back({h, h, h}); break;
    case 'F':
      v.push_back({0.0, h, h});
      v.push_back({h, 0.0, h});
      v.push_back({h, h, 0.0});
      break;
    case 'R':
      v.push_back({t2, t1, t1});
      v.push_back({t1, t2, t2});
      break;
    default: break;
  }
  return v;
}

const std::vector<SpaceGroupSetting>& Settings() {
  static const std::vector<SpaceGroupSetting> settings = [] {
    std::vector<SpaceGroupSetting> out;
    for (const TableRow& row : kTable) {
      SpaceGroupSetting s;
      s.number = row.number;
      s.rhombohedralAxes = row.setting == 'R';
      s.centring = row.centring;
      s.labels = Split(row.labels, '|');
      for (const std::string& op : Split(row.operations, ';')) {
        SpaceGroupOperation o{};
        const std::vector<std::string> parts = Split(op, ',');
        for (int c = 0; c < 3; ++c) ParseCoordinate(parts.at(static_cast<size_t>(c)), o.coef[c], o.num[c], o.den[c]);
        s.operations.push_back(o);
      }
      s.centringVectors = CentringVectors(row.centring);
      out.push_back(std::move(s));
    }
    return out;
  }();
  return settings;
}

bool IsRhombohedralGroup(int n) {
  return n == 146 || n == 148 || n == 155 || n == 160 || n == 161 || n == 166 || n == 167;
}

// The image coordinate: the signed coordinates in the order x, y, z, then the operation's
// translation, then the centring component, each added on its own.
double ImageCoordinate(const SpaceGroupOperation& op, int c, const double xyz[3], double centring) {
  double v = 0.0;
  bool first = true;
  for (int j = 0; j < 3; ++j) {
    const int k = op.coef[c][j];
    if (k == 0) continue;
    if (first) {
      v = k > 0 ? xyz[j] : -xyz[j];
      first = false;
    } else {
      v = k > 0 ? v + xyz[j] : v - xyz[j];
    }
  }
  if (op.num[c] != 0) v = v + static_cast<double>(op.num[c]) / static_cast<double>(op.den[c]);
  if (centring != 0.0) v = v + centring;
  return v;
}

void ClearGeneration(SpaceGroupRecord& rec) {
  rec.NWyckoff = 0;
  rec.WyckoffLabels.ReDim(0, 0);
  rec.NEquivalentPositions = 0;
  rec.EquivalentPositions.ReDim(0, 3, 0, 0);
}

// Coordinates typed with four decimals for a multiple of 1/24 (0.3333, 0.0417, 0.6667) stand for
// that fraction; the images of such an entry differ from the fraction's images by up to twice the
// rounding of the typed value (x - y on hexagonal axes).
double SnapTypedFraction(double v) {
  const double k = std::round(v * 24.0);
  const double f = k / 24.0;
  return std::fabs(v - f) <= 8e-5 ? f : v;
}

// a and b hold coordinates already passed through SnapTypedFraction.
bool Coincide(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  for (size_t c = 0; c < 3; ++c) {
    double d = std::fabs(a[c] - b[c]);
    d = d - std::floor(d);  // minimum image: positions near 0 and near 1 are neighbours
    if (d > 0.5) d = 1.0 - d;
    if (!(static_cast<float>(d) < 0.0001f)) return false;
  }
  return true;
}

std::array<double, 3> Snapped(const std::array<double, 3>& p) {
  return {SnapTypedFraction(p[0]), SnapTypedFraction(p[1]), SnapTypedFraction(p[2])};
}

}  // namespace

bool HasTwoOrigins(int n) {
  static const int kGroups[] = {48, 50, 59, 68, 70, 85, 86, 88, 125, 126, 129, 130,
                                133, 134, 137, 138, 141, 142, 201, 203, 222, 224, 227, 228};
  for (int g : kGroups)
    if (g == n) return true;
  return false;
}

const SpaceGroupSetting* FindSpaceGroupSetting(int number, short uniqueAxisFlag, short originChoiceFlag,
                                               short rhombohedralCellFlag) {
  if (number < 1 || number > 230) return nullptr;
  if (number >= 3 && number <= 15 && uniqueAxisFlag != 0) return nullptr;
  if (HasTwoOrigins(number) && originChoiceFlag != 0) return nullptr;
  const bool rhombohedral = IsRhombohedralGroup(number) && rhombohedralCellFlag == -1;
  for (const SpaceGroupSetting& s : Settings())
    if (s.number == number && s.rhombohedralAxes == rhombohedral) return &s;
  return nullptr;
}

bool GenerateEquivalentPositions(SpaceGroupRecord& rec) {
  const int number = rec.SpaceGroupNumber;
  if (number < 1 || number > 230) {
    MsgBox("Space group number " + std::to_string(number) + " is outside 1 to 230.");
    rec.GenerationFailed = true;
    ErrorOccurred = true;
    return false;
  }
  const SpaceGroupSetting* s =
      FindSpaceGroupSetting(number, rec.UniqueAxisFlag, rec.OriginChoiceFlag, rec.RhombohedralCellFlag);
  if (s == nullptr) {
    // Never leave another group's labels or positions behind for the caller to store.
    ClearGeneration(rec);
    rec.GenerationFailed = true;
    ErrorOccurred = true;
    MsgBox(number <= 15 ? UniqueAxisCText : OriginChoice2Text);
    return false;
  }

  // Read and check the entry first, build into temporaries, then commit.
  const long e = rec.SelectedLongindex;
  const double xyz[3] = {rec.xPos(e), rec.yPos(e), rec.zPos(e)};
  for (double v : xyz)
    if (!std::isfinite(v)) Raise(ErrInvalidCall);

  const int nLabels = static_cast<int>(s->labels.size());
  VbArray<std::string> labels(0, nLabels);
  for (int i = 0; i < nLabels; ++i) labels(i + 1) = s->labels[static_cast<size_t>(i)];

  const int m = static_cast<int>(s->operations.size());
  const int n = m * static_cast<int>(s->centringVectors.size());
  VbArray2<double> positions(0, 3, 0, n);
  for (int k = 1; k <= n; ++k) {
    const SpaceGroupOperation& op = s->operations[static_cast<size_t>((k - 1) % m)];
    const std::array<double, 3>& cv = s->centringVectors[static_cast<size_t>((k - 1) / m)];
    for (int c = 0; c < 3; ++c)
      positions(c + 1, k) = k == 1 ? xyz[c] : ImageCoordinate(op, c, xyz, cv[static_cast<size_t>(c)]);
  }

  const short oldN = rec.NWyckoff;
  VbArray<std::string> oldLabels = rec.WyckoffLabels;
  rec.NWyckoff = static_cast<short>(nLabels);
  rec.WyckoffLabels = std::move(labels);
  if (rec.FillWyckoffListFlag == -1 && FillWyckoffListHook) {
    try {
      FillWyckoffListHook();
    } catch (...) {
      rec.NWyckoff = oldN;
      rec.WyckoffLabels = std::move(oldLabels);
      throw;
    }
  }
  rec.NEquivalentPositions = static_cast<short>(n);
  rec.EquivalentPositions = std::move(positions);
  rec.GenerationFailed = false;
  return true;
}

double ReduceCoordinate(double v) {
  v = v - std::floor(v);
  if (v >= 1.0) v = 0.0;  // a tiny negative value rounds up to 1
  return v;
}

void ReduceToUnitCell(SpaceGroupRecord& rec) {
  const int n = rec.NEquivalentPositions;
  for (int k = 1; k <= n; ++k)
    for (int c = 1; c <= 3; ++c) rec.EquivalentPositions(c, k) = ReduceCoordinate(rec.EquivalentPositions(c, k));
}

void RemoveDuplicatePositions(SpaceGroupRecord& rec) {
  const int n = rec.NEquivalentPositions;
  if (n < 1) Raise(ErrSubscript);
  const long e = rec.SelectedLongindex;
  std::vector<std::array<double, 3>> kept, keptSnapped;
  kept.reserve(static_cast<size_t>(n));
  keptSnapped.reserve(static_cast<size_t>(n));
  kept.push_back({ReduceCoordinate(rec.xPos(e)), ReduceCoordinate(rec.yPos(e)), ReduceCoordinate(rec.zPos(e))});
  keptSnapped.push_back(Snapped(kept.back()));
  for (int j = 2; j <= n; ++j) {
    const std::array<double, 3> p{rec.EquivalentPositions(1, j), rec.EquivalentPositions(2, j),
                                  rec.EquivalentPositions(3, j)};
    const std::array<double, 3> ps = Snapped(p);
    bool found = false;
    for (const auto& q : keptSnapped) {
      if (Coincide(ps, q)) {
        found = true;
        break;
      }
    }
    if (!found) {
      kept.push_back(p);
      keptSnapped.push_back(ps);
    }
  }
  for (size_t k = 0; k < kept.size(); ++k)
    for (int c = 0; c < 3; ++c) rec.EquivalentPositions(c + 1, static_cast<long>(k) + 1) = kept[k][static_cast<size_t>(c)];
  rec.NEquivalentPositions = static_cast<short>(kept.size());
}

int LabelMultiplicity(const std::string& label) {
  int v = 0;
  size_t i = 0;
  while (i < label.size() && label[i] >= '0' && label[i] <= '9') v = v * 10 + (label[i++] - '0');
  return v;
}

}  // namespace qv
