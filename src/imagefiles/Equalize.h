// Display equalisation: the look-up table EqualizeLUT that shows a picture with 128 grey
// levels (bytes 0, 2, ... 254) of about equal pixel counts, from the brightest down.
#pragma once

namespace qv {

// Builds EqualizeLUT (0..PicMax) from GreyLevelHistogram, ImageMaxLevel and the picture
// size; for a binned histogram (HistBinWidth above 1) the table has one entry per bin
// likewise (0..PicMax / HistBinWidth) and EqualizeLUTBinWidth takes the bin width. A
// cancel sets RescaleBmpFlag False and leaves the table all 0.
void Equalize();

}  // namespace qv
