#include "refdb/ListReductions.h"

#include <algorithm>
#include <cmath>

#include "common/CommonState.h"
#include "common/Messages.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "refdb/ReferenceCards.h"
#include "state/RefdbState.h"

namespace qv {

namespace {

// The number reading of both forms; `refuse` tells the user of a skipped character.
float ReadPositive(const std::string& text, const std::function<void(bool severalSeparators)>& refuse) {
  ErrorOccurred = false;
  float value = 0;
  size_t separator = 0;  // 1-based position of the decimal separator, 0 before it
  for (size_t k = 1; k <= text.size(); ++k) {
    const char c = text[k - 1];
    if (c >= '0' && c <= '9') {
      if (separator == 0) value = static_cast<float>(double(value) * 10 + (c - '0'));
      else value = static_cast<float>(double(value) + (c - '0') / std::pow(10.0, double(k - separator)));
    } else if ((c == '.' || c == ',') && separator == 0) {
      separator = k;
    } else {
      refuse(c == '.' || c == ',');
    }
  }
  return value;
}

}  // namespace

float NumberFromCardField(const std::string& text) {
  return ReadPositive(text, [](bool) { Plat().Beep(); });
}

float PositiveNumberFromText(const std::string& text) {
  return ReadPositive(text, [](bool several) {
    Plat().Beep();
    MsgBox(several ? "Incorrect character in a number (several decimal separators)"
                   : "Incorrect character. A positive number is anticipated");
  });
}

bool StrongLinesAreWithinLimits(const std::array<float, 3>& measured, const std::array<float, 3>& card,
                                float tolerance) {
  for (size_t k = 0; k < 3; ++k) {
    const float difference = static_cast<float>(std::fabs(double(measured[k]) - double(card[k])));
    const float limit = static_cast<float>(double(measured[k]) * tolerance / 100);
    if (!(difference < limit)) return false;
  }
  return true;
}

bool CardIsValid(CardFile& file, int32_t i) {
  CardFirstRecord = ResultRecords(i);
  const char status = file.RecordData(CardFirstRecord)[71];
  file.WalkCard(CardFirstRecord);
  return status != 'X' && status != 'D';
}

bool CardHasLineInDRange(CardFile& file, int32_t i) {
  CardFirstRecord = ResultRecords(i);
  file.WalkCard(CardFirstRecord);
  for (int32_t r = CardFirstRecord; r <= CardLastRecord; ++r) {
    const char* record = file.RecordData(r);
    if (record[79] != 'I') continue;
    for (int s : {0, 23, 46}) {
      const float d = static_cast<float>(CardFieldNumber(std::string(record + s, 7)));
      if (LowD < d && d < HighD) return true;
    }
  }
  return false;
}

void GetThreeStrongestLines(CardFile& file, int32_t i, std::array<float, 3>& lines) {
  CardFirstRecord = ResultRecords(i);
  file.WalkCard(CardFirstRecord);
  std::array<std::string, 3> fields{};
  for (int32_t r = CardFirstRecord; r <= CardLastRecord; ++r) {
    const char* record = file.RecordData(r);
    if (record[79] == '+') fields = {std::string(record + 2, 4), std::string(record + 9, 4), std::string(record + 16, 4)};
  }
  for (size_t k = 0; k < 3; ++k) lines[k] = NumberFromCardField(fields[k]);
}

bool ReduceResultList(std::vector<std::string>& lines, const std::function<bool(CardFile&, int32_t)>& test) {
  try {
    const int32_t n = std::min<int32_t>(ResultCount, static_cast<int32_t>(lines.size()));
    std::vector<std::string> keptLines;
    std::vector<int32_t> keptRecords;
    {
      CardFile file;
      for (int32_t j = 0; j < n; ++j)
        if (test(file, j + 1)) {
          keptLines.push_back(lines[size_t(j)]);
          keptRecords.push_back(ResultRecords(j + 1));
        }
    }
    lines = std::move(keptLines);
    if (!keptRecords.empty()) {
      ResultCount = static_cast<int32_t>(keptRecords.size());
      ResultRecords.ReDim(1, ResultCount);
      for (size_t k = 0; k < keptRecords.size(); ++k) ResultRecords(long(k) + 1) = keptRecords[k];
    }
    return true;
  } catch (const RefdbRefusal& e) {
    MsgBox(e.what());
  } catch (const std::exception& e) {
    MsgBox("The card file " + PdfCardFileName() + " could not be read: " + std::to_string(ErrNumber(e)) + " : " +
           ErrDescription(e));
  }
  return false;
}

void DoNotShowDeleted(std::vector<std::string>& lines) {
  if (lines.empty()) {
    MsgBox("List is empty. There is nothing to reduce. First use >>Search in Pdf database<< to fill the list!");
    return;
  }
  ReduceResultList(lines, [](CardFile& f, int32_t i) { return CardIsValid(f, i); });
}

void ReduceToGivenD(std::vector<std::string>& lines) {
  if (!(LowD > 0) || !(HighD > 0)) {
    MsgBox("Please enter a value for both Low-d and High-d !");
    return;
  }
  if (LowD > HighD) {
    MsgBox("Low-d must be lower than High-d. Please reenter correct values !");
    return;
  }
  if (lines.empty()) return;
  ReduceResultList(lines, [](CardFile& f, int32_t i) { return CardHasLineInDRange(f, i); });
}

void ReduceWith3Strongest(std::vector<std::string>& lines, const std::array<std::string, 3>& measured,
                          const std::string& tolerance) {
  if (lines.empty()) {
    MsgBox("Result list is empty.\r\nPlease search in Pdf-2 database first");
    return;
  }
  if (measured[0].empty() || measured[1].empty() || measured[2].empty()) {
    MsgBox(
        "The three stongest lines were not measured in your pattern\r\n"
        "Specify BKG and then Find Peaks in Net (and remove noise peaks manually if needed)\r\n"
        "It will automatically fill in the 3 strongest lines when you search in Pdf\r\n"
        "Then try this option again!");
    return;
  }
  std::array<float, 3> m{};
  for (size_t k = 0; k < 3; ++k) m[k] = PositiveNumberFromText(measured[k]);
  const float t = PositiveNumberFromText(tolerance);
  ReduceResultList(lines, [&](CardFile& f, int32_t i) {
    std::array<float, 3> card{};
    GetThreeStrongestLines(f, i, card);
    return StrongLinesAreWithinLimits(m, card, t);
  });
}

}  // namespace qv
