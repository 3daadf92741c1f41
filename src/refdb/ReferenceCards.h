// The reference card file "Pdf2.dat" (records of 80 characters, one card a run of records
// with the same card number in columns 73-78) and the road of one card into a marker of
// the distribution chart.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

// Drive_Pdf + Path_Pdf + "Pdf2.dat".
std::string PdfCardFileName();

// A card field read as a decimal number: blanks ignored, sign, digits, point and exponent
// taken up to the first character that cannot continue the number; 0 when there is none.
double CardFieldNumber(const std::string& field);

// The card file opened for reading; every reader opens and closes it within its call.
class CardFile {
 public:
  // Raises "File not found" (53) when the file cannot be opened. Sets PdfDatabaseFile and
  // PdfRecordCount.
  CardFile();
  ~CardFile();
  CardFile(const CardFile&) = delete;
  CardFile& operator=(const CardFile&) = delete;
  // Record r (1..PdfRecordCount), 80 characters.
  std::string Record(int32_t r);
  // The card that starts at record `first`: CardFirstRecord, CardNumber, CardLastRecord.
  void WalkCard(int32_t first);

 private:
  struct Impl;
  Impl* impl_;
};

// The line of the result list for the card starting at record `first`:
// "05-0664 name : formula : crystal system".
std::string CardResultLine(int32_t first);

// The card-number search: the result list becomes the card whose number (six characters,
// "050664") is given; empty when the file holds none. A missing card file gets its message.
std::vector<std::string> SearchCardNumber(const std::string& number);

// Fills the free marker slot Markers(NMarkers) from card `index` of the result list (1..):
// lines from its "I" records, named "<short name>_<system letter>_Pdf<set>-<number>". A name
// that another marker has sets UserAbort. With PrintMarkerToDocumentFlag the card is
// reported into a new result document.
void ReadCardToMarker(int16_t index);

// The two read buttons of the search window over the selected result lines (0-based).
// "Show the selected  phase": the card becomes a marker, the chart is redrawn (`update`) and
// the next free slot is prepared. False when nothing was selected.
bool ReadToMarker(const std::vector<int>& selected, const std::function<void()>& update);
// "Show selected phase and QUIT": the card fills the free slot; true when the window is to
// be hidden (a card was read).
bool ReadToMarkerQuit(const std::vector<int>& selected);

// The marker set's side of the window: shows it modally (`showWindow` returns when it is
// hidden) with a prepared free slot; true when the set is to keep its newest marker.
bool FillMarkerFromReferenceWindow(const std::function<void()>& showWindow);

// Shows the search window modally, returning when it is hidden (installed by the window).
inline std::function<void()> ShowReferenceWindowModal;

// "from Power Diffraction database (Pdf2)": markers from cards of the reference database.
void MarkerAddPdf();
// Makes the search window a source of the marker set ("Pdf").
void InstallReferenceCardSource();

}  // namespace qv
