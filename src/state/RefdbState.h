// The powder reference database: the card file in use, the selected elements and the search
// mode, the cards of the result list and the card read last.
//
// The search window's own names for the same state are aliases of these (one store each):
//   SelectedElements / NSelectedElements  -> ElementList / ElementCount
//   ResultCardRecords                     -> ResultRecords
//   PlusAnythingElseFlag                  -> PlusAnythingFlag
//   NPdfRecords                           -> PdfRecordCount
//   RecordCardNumber                      -> CardNumber
//   Low_d / High_d                        -> LowD / HighD
#pragma once
#include <cstdint>
#include <string>

#include "common/VbArray.h"

namespace qv {

// The card file: records of 80 characters, numbered from 1; the count is its length / 80
// rounded down (a trailing part of a record is no record).
inline std::string PdfDatabaseFile;
inline int32_t PdfRecordCount = 0;
// The first record of each card of the result list, 1..ResultCount; line j (from 0) of the
// result list belongs to ResultRecords(j + 1).
inline VbArray<int32_t> ResultRecords{1, 1};
inline int32_t ResultCount = 0;
// The card read last: its first and last record and its number (six characters).
inline int32_t CardFirstRecord = 0, CardLastRecord = 0;
inline std::string CardNumber;
// The elements of a search (atomic numbers, 1..ElementCount); during the index build the
// distinct elements of one formula record.
inline VbArray<int16_t> ElementList{1, 1};
inline int16_t ElementCount = 0;
// The search mode: ALL (-1, 0, 0), ALL PLUS anything (-1, -1, 0), ANY (0, 0, 0) and the
// single card number (0, 0, -1).
inline bool AllElementsFlag = true, PlusAnythingFlag = false, CardNumberFlag = false;
// The card number typed into the six digit boxes.
inline std::string RequestedCardNumber = "      ";
// The d range of the reduction (Angstrom).
inline float LowD = 5, HighD = 11.2f;

inline auto& SelectedElements = ElementList;
inline auto& NSelectedElements = ElementCount;
// Whether Markers(NMarkers) is the free slot that the next card fills while the search
// window is open; false once every slot holds a marker in use.
inline bool CardSlotFree = false;

inline auto& ResultCardRecords = ResultRecords;
inline auto& PlusAnythingElseFlag = PlusAnythingFlag;
inline auto& NPdfRecords = PdfRecordCount;
inline auto& RecordCardNumber = CardNumber;
inline auto& Low_d = LowD;
inline auto& High_d = HighD;

}  // namespace qv
