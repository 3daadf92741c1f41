// The integration of the pattern into the gross distribution: every pixel goes to the
// channel of one pixel of ellipse-corrected radius around the integration centre; per
// channel the mean pixel value, the pixel count and the standard deviation are kept.
//
//   channel k holds the pixels with k - 0.5 <= R < k + 0.5 (channel 1: 0.5 < R < 1.5),
//   R as CalcD computes it; a pixel is taken only while R < UpperChannel + 1.
//   mean  = sum / n                                   (0 and n = 1 for an empty channel)
//   sigma = sqrt(max(1, (1 + sum of (mean - v)^2) / (n - 1)))   (1 for n < 2)
//
// The passes walk the column-major pattern in memory order, in bands of whole columns that
// run side by side on the machine's cores; the radius of a pixel is the same number that
// CalcD gives for it, so every pixel lands in the same channel as a direct evaluation would
// put it.
#pragma once
#include <cstdint>
#include <functional>

namespace qv {

// The metric of the ring ellipse, as CalcD reads it from the shared state.
struct EllipseMetric {
  double CentreX = 0, CentreY = 0;  // integration centre: column, row
  double CosAlpha = 1, SinAlpha = 0;
  double Q = 1;  // sqrt(1 - NumEcc^2)
};
// The metric of CurrentPictureInfo; raises 11 "Division by zero" for NumEcc = 1 and 5
// "Invalid procedure call or argument" for NumEcc above 1 (or not a number).
EllipseMetric IntegrationMetric();

// The channel of radius r: floor(r + 0.5) when 0.5 < r < limit, else 0 (no channel).
inline int32_t ChannelOfRadius(double r, double limit) {
  return (r > 0.5 && r < limit) ? static_cast<int32_t>(r + 0.5) : 0;
}

// The channels (ChannelOfRadius with `limit`) of `rows` pixels of column x whose row terms
// are sinDy[i] = sin(a) * dy and cosDy[i] = cos(a) * dy, dy = row - centre row: the radius of
// CalcD to the last bit, on the vector unit where there is one.
struct EllipseMetric;
void ColumnSegmentChannels(const EllipseMetric& m, const double* sinDy, const double* cosDy, double x, long rows,
                           double limit, int32_t* ch);

// The instruction set of the radius evaluation: the widest the processor offers, or a
// narrower one (tests compare them; they all give the same channels).
enum class RadialKernel { Widest, Avx2, Sse2, Scalar };
inline RadialKernel RadialKernelChoice = RadialKernel::Widest;

// Called by the calling thread with the number of columns done so far (1..cols, rising);
// returning true stops the pass.
using ColumnStep = std::function<bool(long column)>;

// How the passes share the work: the columns fall into bands of `bandColumns` columns
// (0: bands of about a quarter million pixels); the bands run on `threads` threads (0: one
// per core), the calling thread among them. Every band keeps its own sums, and the sums of
// the bands are added in band order, so the result is the same for any thread count.
struct IntegrationSplit {
  int threads = 0;
  long bandColumns = 0;
};

// The two passes of the integration over the pattern (rows x cols floats, column-major,
// row 1 first). Channel arrays hold channels 0..channels; element 0 collects the pixels in no
// channel. The radius limit is min(limit, channels) so that no channel beyond `channels` is
// ever addressed. With `keepChannels` the first pass keeps the channel of every pixel
// (2 bytes a pixel, up to 65535 channels) and the second pass reads it back instead of
// evaluating the radius again. The kept channels and the sums of the bands live in one
// store that the integrations share and keep (fresh memory costs more to touch than a pass
// takes): one set of passes at a time.
class ChannelPasses {
 public:
  ChannelPasses(const float* pixels, long rows, long cols, const EllipseMetric& m, double limit, int channels,
                bool keepChannels, IntegrationSplit split = {});

  // First pass: adds each pixel value to sum[channel] and 1 to count[channel]. False when
  // the step stopped the pass.
  bool Sums(double* sum, int32_t* count, const ColumnStep& step = {});
  // Second pass: adds (mean[channel] - v)^2 to deviations[channel] for every pixel, with the
  // same channels as the first pass.
  bool SquaredDeviations(const double* mean, double* deviations, const ColumnStep& step = {});

 private:
  const float* pixels_;
  long rows_, cols_;
  EllipseMetric m_;
  double limit_;
  int channels_;
  long bandColumns_;
  int threads_;
  uint16_t* kept_ = nullptr;  // the channel of every pixel after the first pass, if kept
  bool haveKept_ = false;
};

// The thread count the integration of the program uses (0: one per core).
inline int IntegrationThreads = 0;

// Steps of the integration on the shared state (PatternPixels, the integration centre,
// NumEcc, EllipseAlpha, Rdim, UpperChannel): Gross, GrossNPoints, the extremes and
// GrossSigma (with `withSigma` the deviations, else 1 in every channel). They are built aside
// and take the place of the distribution in hand only when whole: false after a cancel,
// which leaves it as it was. The progress bar, the status texts and the cancel test run
// through the long operation of RadialIntegr.
class LongOperation;
bool IntegrateGross(bool withSigma, LongOperation* op = nullptr);

// The integration centre from the view of the pattern window: IntegrationCentreX = CentreX -
// VisibleWidth / 2 + DisplayCentreX / Magnification (rows likewise), the point under the
// reference circle; it becomes the fixed centre and the view is placed on it
// (FixCentreAtReferenceCircle).
void TakeIntegrationCentreFromView();

// The integration (a method of the distribution window in the classic program): integrates
// around the centre of the view; the new distribution clears the net intensity and the
// peaks of the old one. After a full integration (PreprocessingOnly false) it runs the peak
// search, the left minima and the first display. A cancel leaves "Operation terminated by
// User", IntegrationInProgress set and UserAbort set for the caller, whose road puts back
// the centre and what else it changed (IntegrationKept).
void RadialIntegr();

// The first display of a new gross distribution: curve choices, chart table and, when
// ShowGraphAfterIntegration, the chart; ends the integration (IntegrationInProgress off).
void FirstGraphNew();

}  // namespace qv
