// The powder reference database: the card file in use, the cards of the result list and
// the card read last.
#pragma once
#include <cstdint>
#include <string>

#include "common/VbArray.h"

namespace qv {

// The card file: records of 80 characters, numbered from 1.
inline std::string PdfDatabaseFile;
inline int32_t PdfRecordCount = 0;
// The first record of each card of the result list, 1..ResultCount.
inline VbArray<int32_t> ResultRecords{1, 1};
inline int32_t ResultCount = 0;
// The card read last: its first and last record and its number (six characters).
inline int32_t CardFirstRecord = 0, CardLastRecord = 0;
inline std::string CardNumber;
// The result list is searched for one card number (the search window's fourth mode).
inline bool CardNumberFlag = false;

}  // namespace qv
