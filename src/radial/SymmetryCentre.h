// The centre of a diffraction pattern as the point about which the picture is point-symmetric.
//
// A pattern is symmetric about the beam through its centre, I(c + d) = I(c - d), whatever the
// ellipse of its rings, their widths, the background falling from the centre or the noise. The
// asymmetry of the picture about a trial centre c,
//
//   S(c) = sum (a - b)^2 / sum ((a - m)^2 + (b - m)^2),   a = I(x), b = I(2c - x),
//
// over the pairs of pixels that both lie on the picture (m the mean of all their values), is 0
// for a picture point-symmetric about c and about 1 where a and b are unrelated; noise adds the
// same to it about every centre and does not move its minimum. With c on the half-pixel grid
// (2c whole) every pair is a pair of pixels, so S needs no interpolation.
//
// The values are clipped to four times the range (about the middle value) outside which a
// thousandth of the picture's pixels lie at either end (hot and dead pixels), the same function
// of every value, so that a picture point-symmetric about a centre stays so while a few extreme
// pixels no longer rule the sums.
//
// The search: the picture is reduced to block means (blocks of 4, 8, 16, ... pixels, the
// coarsest at most 64 blocks on a side). On the coarsest every centre is judged; those whose
// symmetry stands out from chance (their significance, below) and is the best of their
// neighbours', away from a band of an eighth of the picture's width and height along its edges,
// are the candidates, the most symmetric four followed down the finer pictures, each searched on
// a small grid about the centre the coarser one found (moved on while its best centre lies on
// its border). The most symmetric of their ends about which S grows alike in every direction
// (its roundness, below: a straight band such as a beam stop's holder is symmetric about every
// point of its middle line) is placed: on the picture reduced to blocks of 4, judged by up to
// 2^19 of its blocks, by the lowest point of a bowl fitted to S over +-1 block, and on the picture
// itself over half pixels, judged by 2^18 of its pixels (all of a picture of 512 x 512); the
// picture's place is taken where it lies within a pixel of the reduced one's (or judges every
// pixel), else the reduced one's, whose S wanders less with the noise. The same descent from a
// given start (the centre the user set) gives a second end, taken anywhere on the picture but a
// margin along its edges; in the band it must be nearly symmetric (S below kNearTheEdge) and S
// must rise from it on both sides along both axes. On the reduced pictures S is judged by a
// fixed sample of their pixels (2^15, in short runs down the columns), which costs the same on
// every size of picture.
//
// Significance of a centre on one picture: (1 - S) * sqrt(n / 2) for n pairs, about the number of
// standard deviations by which the correlation of the picture with its mirror image exceeds
// that of a picture without a symmetric pattern (at most about 4 for the best of the coarsest
// picture's centres there).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qv {

class SymmetryCentre {
 public:
  // The picture, column by column (the rows of a column one after the other), `rows` x `cols`;
  // its pixels are counted from 1, a pixel's middle at its whole number. It must stay unchanged
  // while the object lives. The passes run on `threads` threads (0: every core).
  SymmetryCentre(const float* pixels, long rows, long cols, int threads);
  ~SymmetryCentre();
  SymmetryCentre(const SymmetryCentre&) = delete;
  SymmetryCentre& operator=(const SymmetryCentre&) = delete;

  // Reduces the picture to its block means: one pass over it. `cancelled` is asked on the
  // calling thread between pieces of the work; when it answers true the pass stops and Prepare
  // returns false.
  bool Prepare(const std::function<bool()>& cancelled = {});

  struct End {
    bool Valid = false;       // a centre was found, in the part of the picture where one is looked for
    double X = 0, Y = 0;      // column, row
    double Asymmetry = 0;     // Asymmetry() at the end
    double Significance = 0;  // the largest on the way down; once placed, that of the end itself
    double Roundness = 0;     // see Roundness()
    bool Placed = false;      // placed on the picture itself, whether taken (Valid) or not
  };

  // From the candidates of the coarsest picture.
  End FromWholePicture(const std::function<bool()>& cancelled = {});
  // From (x, y): the descent begins on the coarsest picture about it. After FromWholePicture, a
  // descent that meets that one on a picture ends where it ended.
  End From(double x, double y, const std::function<bool()>& cancelled = {});

  // S on the picture reduced to blocks of 4 (the picture itself where it is not reduced) at its
  // half-grid point nearest (x, y), judged by up to 2^19 of its blocks: the measure by which the
  // ends and the start are compared. NaN where the picture holds too few pairs about it.
  double Asymmetry(double x, double y) const;
  // How alike S grows about (x, y) in every direction: the least rise of S at r pixels off in
  // eight directions over the largest. About a pattern's centre S grows in every direction;
  // along a straight band (the holder of a beam stop, whose midpoint the band is symmetric
  // about) it hardly grows. NaN where S is missing.
  double Roundness(double x, double y, double r) const;
  double RoundnessRadius() const;
  // The least roundness at RoundnessRadius(), half of it (at least 4 pixels) and twice it: about
  // a point at the foot of a slope (the edge of a beam stop's arm, the picture's edge) or on a
  // lesser dip beside a pattern's centre, S may rise alike at one distance and not at another.
  double Roundness(double x, double y) const;
  // A roundness from which on a centre is taken for a pattern's.
  static constexpr double kRound = 0.3;
  // S below which a start's end in the band along the edges is taken for a pattern's centre.
  static constexpr double kNearTheEdge = 0.25;

  // Whether a column (a row) lies in the part of the picture where a centre is looked for: an
  // eighth of the picture's width (height) or more from its edges. Near an edge the pairs about
  // a centre cover a small part of the picture, where an arc of a ring whose centre lies beyond
  // the picture passes for a line, point-symmetric about each of its points.
  bool InsideColumns(double x) const;
  bool InsideRows(double y) const;

  // A significance from which on a centre is taken for the pattern's.
  static constexpr double kSignificant = 6;

 private:
  struct Level;
  struct Step;
  // From (x, y) down the pictures levels_[level] .. levels_[0]; a descent that meets one made
  // before on a picture ends where that one ended. The end of a descent from the whole picture
  // lies inside its edges' band, a start's anywhere on it.
  End Descend(size_t level, double x, double y, double significance, bool wholePicture,
              const std::function<bool()>& cancelled);
  bool OnPicture(double x, double y) const;
  // S and the significance at (x, y) as Asymmetry() judges it.
  struct Judged {
    double S, Z;
  };
  Judged Judge(double x, double y) const;
  // The end of a descent placed to a fraction of a pixel.
  End Place(const End& rough) const;
  // Whether an end is taken for the pattern's centre.
  bool Taken(const End& e) const;
  // Whether (x, y) lies at least EdgeMargin() from the picture's edges.
  bool AwayFromTheEdge(double x, double y) const;
  double EdgeMargin() const;

  const float* pixels_;
  long rows_, cols_;
  int threads_;
  std::vector<std::unique_ptr<Level>> levels_;  // [0] the picture itself, then ever coarser
  struct Passed {
    size_t level;
    long mx, my;
    size_t end;  // in ends_
  };
  std::vector<Passed> path_;  // the centres the descents passed
  std::vector<std::pair<End, bool>> ends_;  // where the descents ended, and whether on the picture
  End placed_, placedFrom_;  // the whole picture's end placed, and the descent's end it was placed from
};

}  // namespace qv
