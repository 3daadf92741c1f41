// The readers of the reference card file "Pdf2.dat" under arbitrary bytes: the result line,
// the validity, d-range and strongest-line tests of the reductions, the card details and
// the card read into a marker, for the cards that begin in the first records.
#include <algorithm>
#include <array>
#include <exception>

#include "FuzzSupport.h"
#include "refdb/ListReductions.h"
#include "refdb/ReferenceCards.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"
#include "state/RefdbState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::Drive_Pdf.clear();
  qv::Path_Pdf = qvfuzz::QuietPlatform::Folder();
  qvfuzz::InputFile(data, size, "Pdf2.dat");
  try {
    qv::CardFile file;
    const int32_t records = std::min<int32_t>(file.Records(), 64);
    std::vector<int32_t> starts;
    for (int32_t r = 1; r <= records; ++r)
      if (file.StartsCard(r)) starts.push_back(r);
    qv::ResultCount = static_cast<int32_t>(starts.size());
    qv::ResultRecords.ReDim(1, std::max<long>(1, qv::ResultCount));
    for (size_t k = 0; k < starts.size(); ++k) qv::ResultRecords(long(k) + 1) = starts[k];
    for (size_t k = 0; k < starts.size() && k < 8; ++k) {
      const int32_t r = starts[k];
      qv::CardResultLine(file, r);
      qv::CardIsValid(file, r);
      qv::CardHasLineInDRange(file, r);
      std::array<float, 3> lines{};
      qv::GetThreeStrongestLines(file, r, lines);
      qv::CardDetails details;
      qv::ShowCardDetails(static_cast<int16_t>(k + 1), details);
      qv::NMarkers = 1;
      qv::Markers(1) = qv::MarkerRecord{};
      qv::ReadCardToMarker(static_cast<int16_t>(k + 1));
    }
  } catch (const std::exception&) {
  }
  qv::NMarkers = 0;
  return 0;
}
