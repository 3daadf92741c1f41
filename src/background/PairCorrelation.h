// The road from a measured distribution to the reduced intensity Q*i(Q): the choice of its
// source distribution, and the double-scattering correction that the structure window's
// scattering calculation runs instead of its own normalisation when the switch is on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/VbArray.h"
#include "distribution/ChannelGrid.h"

namespace qv {

// A source distribution of the road. Its names are those of the lists ("Gross", "Gross
// from Corrected", "Gross Above Average", "Merged", "Memory-2" or, as the background list
// names the memories, "Memory 2"); inside, one kind and a memory number. NoDistribution: what
// a Q*i(Q) the arithmetic window stored is made of (kQiQOfNoDistribution), which no road can
// read as a measured intensity.
enum class QiQSourceKind { Unknown, Gross, GrossFromCorrected, GrossAboveAverage, Merged, Memory, NoDistribution };
struct QiQSourceRef {
  QiQSourceKind Kind = QiQSourceKind::Unknown;
  int16_t Memory = 0;  // 1..5 for a compare memory; 0 for one deleted since (kDeletedMemory)
};
QiQSourceRef ParseQiQSource(const std::string& name);

// A source read on the channels 1..Count of the distribution (Count 0 when it holds no
// data). The gross distributions lie on the channels; a compare memory or the merged
// distribution whose Q values are the channels' own is read point by point, one over Q
// values of its own (a file, an earlier calibration) is carried onto the channels' Q by
// linear interpolation (ReadOnChannels), so that every channel meets the source's value at
// its own Q, never the value of another Q that shares its index. Channels First..Count hold
// its data; where it begins above the first channel, the channels below First hold none
// (0): Q*i(Q) is 0 there and they are left out of every fit range, as the channels above
// Count are.
struct QiQSourceData {
  VbArray<double>* Values = nullptr;  // a distribution read channel by channel
  int16_t Memory = 0;                 // a compare memory (on the channels or carried)
  bool Merged = false;                // the merged distribution carried onto the channels
  long First = 1;
  long Count = 0;
  ChannelReading Carried;             // OwnGrid: the values carried onto the channels
  std::vector<double> X;              // the source's own Q values, when carried
  std::string Name;

  double operator()(long k) const;
  // Channel k holds data of the source (First..Count).
  bool Holds(long k) const { return k >= First && k <= Count; }
  // Tells the user once that a source over Q values of its own begins above the first
  // channel (TellLateStartOnce); nothing otherwise.
  void TellWhereItBegins() const;
  // Why the source cannot be read on the channels (empty when it can).
  const std::string& Problem() const { return Carried.Problem; }
  // ": <name> lies at Q = .. , the channels at Q = .." for a source over Q values of its own;
  // empty otherwise. For messages that say the source does not cover the channels.
  std::string GridsNote() const;
  // Takes a correction d made on channels 1..upTo (d[k - 1] at channel k) off the source:
  // channel by channel when it lies on the channels, at its own points otherwise.
  void Subtract(const std::vector<double>& d, long upTo);
};
// The source `name` parses to (its own name in messages where it is no memory).
QiQSourceData SourceData(const QiQSourceRef& source, const std::string& name);
// The same for QiQSource.
QiQSourceData SourceData(const QiQSourceRef& source);

// The entries of the source list: "Gross", then "Gross from Corrected" and "Merged" when
// they exist, then "Memory-1".. for the compare memories in use.
std::vector<std::string> QiQSourceList();

// A click on an entry of the source list: the mode and the source are set; the caller
// shows the structure window.
void ChooseQiQSource(const std::string& entry);

// The compare memory a result of the road goes to: the memory that holds an earlier result
// of the same title and kind, else the next free one, else memory 1 when the user agrees
// to replace it; 0 when none may be used.
int16_t MemoryForResult(const std::string& title, const std::string& kind);

// The double-scattering correction: asks for the normalisation range, fits
// S = C0 D + C1 <f^2> over it, reports the weights, corrects the source on channels
// 1..w, derives i(Q), S(Q) and Q*i(Q) there, stores C0 D in a compare memory and redraws.
// Every refusal before the report leaves everything as it was. True when it ran through.
bool CalcDoublScattering();

}  // namespace qv
