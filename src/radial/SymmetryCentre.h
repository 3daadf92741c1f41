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
// The search: the picture is reduced to block means (blocks of 4, 8, 16, ... pixels, the
// coarsest at most 64 blocks on a side); on the coarsest a centre on every block (but for a band
// of an eighth of the picture's width and height along its edges) is judged, and the centre
// whose symmetry stands out most from what chance gives (its significance, below) is followed
// down the finer pictures, each searched on a small grid about the centre the coarser one found
// (moved on while its best centre lies on its border), to the picture itself, where a parabola
// through the half-pixel grid places it to a fraction of a pixel. The same descent from a given
// start (the centre the user set) gives a second end. On the finer pictures S is judged by a
// fixed sample of their pixels (2^15 on a reduced picture, 2^18 on the picture itself: all of
// a picture of 512 x 512; in short runs down the columns), which costs the same on every size
// of picture.
//
// Significance of a centre on one picture: (1 - S) * sqrt(n / 2) for n pairs, about the number of
// standard deviations by which the correlation of the picture with its mirror image exceeds
// that of a picture without a symmetric pattern (at most about 4 for the best of the coarsest
// picture's centres there).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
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
    double Asymmetry = 0;     // S on the picture itself at the half-pixel grid point nearest the end
    double Significance = 0;  // the largest significance on the way down
  };

  // From the most significant centre of the coarsest picture.
  End FromWholePicture(const std::function<bool()>& cancelled = {});
  // From (x, y): the descent begins on the coarsest picture about it. After FromWholePicture, a
  // descent that meets that one on a picture ends where it ended.
  End From(double x, double y, const std::function<bool()>& cancelled = {});

  // S on the picture itself at the half-pixel grid point nearest (x, y), judged by the same
  // pixels as the ends; NaN where the picture holds too few pairs about it.
  double Asymmetry(double x, double y) const;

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
  // From (x, y) down the pictures levels_[level] .. levels_[0]; with `record` the centres passed
  // are kept, else a descent that meets one of them ends where the kept one ended.
  End Descend(size_t level, double x, double y, double significance, bool record,
              const std::function<bool()>& cancelled);

  const float* pixels_;
  long rows_, cols_;
  int threads_;
  std::vector<std::unique_ptr<Level>> levels_;  // [0] the picture itself, then ever coarser
  struct Passed {
    size_t level;
    long mx, my;
  };
  std::vector<Passed> path_;  // the descent from the whole picture
  End recordedEnd_;
};

}  // namespace qv
