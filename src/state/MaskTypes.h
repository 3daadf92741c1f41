// The parts of the composite mask, in pattern-file pixels (1-based).
#pragma once

namespace qv {

// Columns X .. X + Width - 1, rows Y .. Y + Height - 1.
struct MaskRectangle {
  double X = 0, Y = 0, Width = 0, Height = 0;
};

// The pixels at a distance of at most Radius from (X, Y).
struct MaskCircle {
  double X = 0, Y = 0, Radius = 0;
};

}  // namespace qv
