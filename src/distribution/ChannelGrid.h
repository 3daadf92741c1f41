// Distributions over Q values of their own (a compare memory loaded from a file, the merged
// distribution of an earlier calibration) met with the channels of the present distribution,
// whose Q values are QAxis: reading them on the channels, putting a correction made on the
// channels back onto their own points, and the channel at which a Q lies.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qv {

// The index (0-based) of the first point whose Q does not rise above the one before it
// (a value that is no number counts as not rising); n when every point rises.
long FirstPointNotRising(const double* x, long n);
// "The Q values of <name> do not rise from point to point (point k holds Q = a after b)" for
// that first point of x(0..n-1) (1-based in the text); empty when every point rises.
std::string NotRisingText(const std::string& name, const double* x, long n);

// The points of the rising q(0..m-1) that lie within the range of the rising grid x(0..n-1)
// (a hair beyond either end counts as the end) are First..Last; out[k] = y linearly
// interpolated at q[k] for them (a q within a hair of a grid point takes its value), the
// other points of out are not touched. Empty when no point of q lies within the range.
struct GridSpan {
  long First = 0, Last = -1;
  bool Empty() const { return Last < First; }
};
GridSpan InterpolateOnto(const double* x, const double* y, long n, const double* q, long m, double* out);

// True when x(0..n-1) are the Q values of channels 1..n of the distribution (to a hair):
// point k is then channel k.
bool OnChannelAxis(const std::vector<double>& x);

// The channel, with its fraction, at which Q lies on the channel axis QAxis: between two
// channels by the straight line between their Q, beyond the axis along its last step.
// Needs a rising QAxis over at least two channels (see ChannelAxisProblem).
double ChannelOfQ(double q);
// The Q of a position x on the channel axis: between two channels on the straight line
// between their Q, beyond the axis along its last step (the inverse of ChannelOfQ). Needs
// the same axis.
double QOfChannel(double x);
// Why the channel axis cannot place a Q (no distribution, Q values that do not rise);
// empty when it can.
std::string ChannelAxisProblem();
// The channel, with its fraction, of each point x(0..n-1) of a curve drawn on the chart:
// point k is channel k + 1 where the points are the channels' own (OnChannelAxis), else the
// channel at its Q (ChannelOfQ). Nothing, with ChannelAxisProblem in `problem`, when points
// over Q values of their own meet no channel axis that could place them.
std::optional<std::vector<double>> ChannelsOfPoints(const std::vector<double>& x, std::string& problem);

// True when the points a(0..n-1) and b(0..n-1) lie at the same Q to the rounding a file
// gives them: each pair within a millionth of its Q (a file's digits, single precision, Q
// converted from 1/Angstrom), or within a hair of the largest Q near Q = 0. Two grids
// that agree so far are met point by point.
bool SameGrid(const double* a, const double* b, long n);

// "<name> lies at Q = a to b 1/nm, the channels of the distribution at Q = c to d 1/nm".
std::string GridsText(const std::string& name, const std::vector<double>& x);
// "<name> lies at Q = a to b 1/nm, <otherName> at Q = c to d 1/nm".
std::string GridsText(const std::string& name, const std::vector<double>& x, const std::string& otherName,
                      const std::vector<double>& other);

// A distribution over Q values x read on the channels 1..Rdim. On the channels' own grid
// its point k is channel k; on another grid its values are interpolated linearly onto the
// channels' Q. Channels beyond its Q range hold no data of it, at either end: those below
// its first point hold 0 (First is the first channel within the range), those above its
// last point are not read (Count ends below them). Nothing is extrapolated.
struct ChannelReading {
  bool OwnGrid = false;        // the points are not the channels: Values holds them carried over
  long Count = 0;              // channels 1..Count are read (the last within its Q range)
  long First = 1;              // channels First..Count lie within its Q range; those below hold 0
  std::vector<double> Values;  // carried over: channel k at [k - 1]
  std::string Problem;         // why it cannot be read on the channels; empty when it can
};
ChannelReading ReadOnChannels(const std::vector<double>& x, const std::vector<double>& y, const std::string& name);

// Takes a correction made on channels 1..upTo (d[k - 1] at channel k) off a distribution
// over its own rising Q values x(0..n-1): each point at or below the Q of channel upTo loses
// d linearly interpolated at its Q (below channel 1 the value of channel 1). `y(k)` is the
// point k (0-based) of the distribution.
void SubtractOnOwnGrid(const std::vector<double>& x, const std::function<double&(long)>& y, const std::vector<double>& d,
                       long upTo);

// A compare memory or the merged distribution, which keep Q values of their own, met with
// the channels 1..Rdim wherever something pairs their values with channels (the profile
// fit, the background and the net, the arithmetic window's regions): on the channels' own
// grid point k is channel k as ever; on another grid (a file, an earlier calibration) each
// channel takes the value at its own Q, never that of the point that shares its index.
struct OwnPointsOnChannels {
  std::string Name;           // "Memory 2", "Merged": as messages name it
  int16_t Memory = 0;         // 1..5, or 0 for the merged distribution
  std::vector<double> X, Y;   // the own points: Q [1/nm] and value
  ChannelReading Reading;     // read on the channels (see ReadOnChannels)

  // Why it cannot be read on the channels (no calibrated channels, Q values that do not rise,
  // no Q in common, naming both grids); empty when it can.
  const std::string& Problem() const { return Reading.Problem; }
  // Channel k lies within its Q range (First..Count).
  bool Holds(long k) const { return k >= Reading.First && k <= Reading.Count; }
  // Where it begins above the first channel (First > 1), the user is told so once for these
  // points of this memory (or the merged distribution): "<Name> begins at Q = .. 1/nm, ..."
  // (LateStartText). Every road that reads it onto the channels calls this before it uses
  // the reading; nothing is said where it begins at or below channel 1, or cannot be read.
  // `more` follows the text in the same message. True when it was told now.
  bool TellWhereItBegins(const std::string& more = {}) const;
  // The value at channel k, 1 <= k <= Reading.Count.
  double AtChannel(long k) const;
  // Position x of the channel axis lies within its Q range, at either end: from the channel
  // of its first point to that of its last (a point picked on its first or last point counts
  // as within); on the channels' own grid up to its last point. Needs an empty Problem.
  bool HoldsAt(double x) const;
  // The value at position x of the channel axis: at the Q of x (see QOfChannel), so a
  // point picked on the curve itself at the channel of its Q reads its own value. Nothing
  // where it holds no data (HoldsAt): nothing is extrapolated below its first point or above
  // its last. Needs an empty Problem.
  std::optional<double> At(double x) const;
  // "<Name> holds no data at <what> (Q = q1, q2 1/nm): it lies at Q = a to b 1/nm." for the
  // positions x of the channel axis that `what` names.
  std::string NoDataText(const std::string& what, const std::vector<double>& x) const;
  // The channels First..Count that hold its data cover 1..Rdim; otherwise "<Name> holds data
  // only at channels First to Count of the distribution (Q = a to b 1/nm)".
  std::string ChannelsHeldText() const;
};
// Memory m (1..5) or, with m = 0, the merged distribution; a memory not in use, or the
// merged distribution when none exists, holds no points.
OwnPointsOnChannels OwnPointsOf(int16_t m, const std::string& name);

// "channel 5" where first and last are one channel, else "channels 5 to 9".
std::string ChannelsText(long first, long last);

// "<name> begins at Q = a 1/nm, above the first channel of the distribution (Q = b 1/nm):
// channels 1 to First - 1 hold no data of it. They hold 0 and are left out of the fit
// ranges." (for channel 1 alone: "channel 1 holds ... It holds 0 and is ...") for a reading
// that begins above channel 1; empty otherwise.
std::string LateStartText(const std::string& name, const std::vector<double>& x, const ChannelReading& r);
// Tells LateStartText once for memory m (0: the merged distribution) on the points x: not
// again while the memory keeps these points (until the project is reset). `more` follows the
// text in the same message. True when it was told now.
bool TellLateStartOnce(int16_t m, const std::string& name, const std::vector<double>& x, const ChannelReading& r,
                       const std::string& more = {});


// The notices of where a memory begins as a command found them. A command that tells one and
// then ends without its job (a refusal after the telling, a failure) leaves them to the next
// command: this puts them back as it goes out of scope, unless Done() said the job is done.
class LateStartNoticesKept {
 public:
  LateStartNoticesKept();
  ~LateStartNoticesKept();
  LateStartNoticesKept(const LateStartNoticesKept&) = delete;
  LateStartNoticesKept& operator=(const LateStartNoticesKept&) = delete;
  void Done() { done_ = true; }

 private:
  std::set<std::string> before_;
  bool done_ = false;
};

}  // namespace qv
