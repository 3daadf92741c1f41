// The reference card file "Pdf2.dat" (records of 80 characters, one card a run of records
// with the same card number in columns 73-78), the card-number lookup, the details of one
// card, the three strongest measured lines and the road of one card into a marker of the
// distribution chart.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv {

// A refusal of the database's files (damaged card or index file): its text is shown as it
// stands, and the operation changes nothing.
struct RefdbRefusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Drive_Pdf + Path_Pdf + "Pdf2.dat".
std::string PdfCardFileName();

// A card field read as a decimal number: blanks ignored, sign, digits, point and exponent
// taken up to the first character that cannot continue the number; 0 when there is none.
double CardFieldNumber(const std::string& field);

// "050664" -> "05-0664".
std::string DashedCardNumber(const std::string& number);
// Column 79 spelled out ("C" Cubic ... "X" Unknown, anything else "Undecoded").
std::string CrystalSystemText(char letter);

// The card file opened for reading; every reader opens and closes it within its call.
// Records are read through a block cache, so that neighbouring cards cost no extra reads.
class CardFile {
 public:
  // Opens `name` (default: PdfCardFileName()). Raises "File not found" (53) when the file
  // cannot be opened and RefdbRefusal when its records end in line ends. Sets
  // PdfDatabaseFile and PdfRecordCount (the length / 80 rounded down).
  CardFile();
  explicit CardFile(const std::string& name);
  ~CardFile();
  CardFile(const CardFile&) = delete;
  CardFile& operator=(const CardFile&) = delete;
  // Record r (1..PdfRecordCount), 80 characters; the pointer form stays valid until the
  // next read.
  std::string Record(int32_t r);
  const char* RecordData(int32_t r);
  // The card that starts at record `first`: CardFirstRecord, CardNumber, CardLastRecord.
  void WalkCard(int32_t first);
  // True when record r begins a card: the record before it (if any) has another number.
  bool StartsCard(int32_t r);
  int32_t Records() const { return records_; }

 private:
  void Open(const std::string& name);
  int fd_ = -1;
  int32_t records_ = 0;
  int64_t blockStart_ = -1;  // first record held in the cache
  int32_t blockRecords_ = 0;
  std::vector<char> block_;
};

// The number of whole records of a file (0 when it is missing).
int32_t CardFileRecordCount(const std::string& name);

// The line of the result list for the card starting at record `first` (AddCardToResultList):
// "05-0664 name : formula : crystal system". The open file form serves a batch of cards.
std::string CardResultLine(int32_t first);
std::string CardResultLine(CardFile& file, int32_t first);

// The six-character card number as a number: each digit counts as itself, any other
// character as 0.
int32_t ConvStr6ToLong(const std::string& text);

// The card-number lookup of the search window: an interpolation search over the card file
// (as sorted by number), then, when that finds nothing, one pass over the whole file (a copy
// that is not sorted) for RequestedCardNumber. Found: ResultRecords = (first record),
// ResultCount = 1, the card's one result line returned, its trimmed name and formula in
// `name` and `formula`. Not found: the message, ErrorOccurred, an empty list (and
// ResultRecords unchanged). The lookup reads only records 1..PdfRecordCount and always ends.
std::vector<std::string> SearchCardNumber(std::string& name, std::string& formula);
// The lookup alone: the first record of the card with the given number, 0 when the file
// holds none. `probes` counts the records read by the probe loop (the pass over the file
// that follows a miss is not counted).
int32_t FindCardRecord(CardFile& file, const std::string& number, int* probes = nullptr);

// The detail fields of one card of the result list (ShowCardDetails), in the order of the
// window's labels.
struct CardDetails {
  std::string CompoundName, ChemicalFormula;
  std::array<std::string, 6> Cell;  // a, b, c, alpha, beta, gamma
  std::string SG, Pearson, OtherStructInf, Quality, DensityMeas, DensityCalc, Measuredd_Max;
  std::string Number;  // the six characters of CardNumber
};
// Reads card `index` (1..ResultCount) of the result list. A card file that cannot be read
// gives one message and false.
bool ShowCardDetails(int16_t index, CardDetails& details);

// Keys descending, each value kept beside its key (1-based arrays of n entries).
void OrderByFirstArray(std::vector<float>& keys, std::vector<float>& values, int16_t n);

// The three strongest peaks of the net distribution, strongest first: d formatted
// "###0.000" and relative intensity "###0." (ShowThreeStrongestLines). False (captions to
// stay) without a net distribution, with fewer than three lines in the peak list
// (`peakListLines`), or when the scanner resolution, a peak radius or PeakMaxIntensity is 0.
bool ThreeStrongestLines(int peakListLines, std::array<std::string, 3>& d, std::array<std::string, 3>& intensity);

// Fills the free marker slot Markers(NMarkers) from card `index` of the result list (1..):
// lines from its "I" records, named "<short name>_<system letter>_Pdf<set>-<number>". A name
// that another marker has sets UserAbort. With PrintMarkerToDocumentFlag the card is
// reported into a new result document. A card file that cannot be read gives one message,
// sets UserAbort and leaves the slot free.
void ReadCardToMarker(int16_t index);

// The two read buttons of the search window over the selected result lines (0-based).
// "Show the selected  phase": the card becomes a marker, the chart is redrawn (`update`) and
// the next free slot is prepared. False when nothing was selected.
bool ReadToMarker(const std::vector<int>& selected, const std::function<void()>& update);
// "Show selected phase and QUIT": the card fills the free slot; true when the window is to
// be hidden (a card was read).
bool ReadToMarkerQuit(const std::vector<int>& selected);

// The markers in use while the search window is open: the free slot is not counted.
int16_t MarkersInUse();
// "Delete all Markers" (index 0) and "Delete Marker <index>" of the search window: the
// marker deleted through the distribution window's own deletion, then the free slot
// prepared again (also when all ten were in use).
void DeleteMarkerFromReferenceWindow(int16_t index);

// The marker set's side of the window: shows it modally (`showWindow` returns when it is
// hidden) with a prepared free slot; true when the set is to keep its newest marker.
bool FillMarkerFromReferenceWindow(const std::function<void()>& showWindow);

// Shows the search window modally, returning when it is hidden (installed by the window).
inline std::function<void()> ShowReferenceWindowModal;

// "from Power Diffraction database (Pdf2)": markers from cards of the reference database.
void MarkerAddPdf();
// The pattern window's "XRD Database (Pdf2)": the same visit of the search window, a card
// turned into the next phase marker, its errors left to the caller. `onceTaken` as for
// MarkerAddFrom.
void AddMarkerFromReferenceDatabase(const std::function<void()>& onceTaken = {});
// Makes the search window a source of the marker set ("Pdf").
void InstallReferenceCardSource();

}  // namespace qv
