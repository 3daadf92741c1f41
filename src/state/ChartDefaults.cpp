#include "state/ChartState.h"

namespace qv {

namespace {

void Default(PropertiesOfACurve& p, int widthPixels, int16_t red, int16_t green, int16_t blue, int32_t pen = 1) {
  p.ShowLine = true;
  p.ShowSymbols = false;
  p.PenStyle = pen;
  p.Width = static_cast<float>(widthPixels * TwipsPerPixelX);
  p.Red = red;
  p.Green = green;
  p.Blue = blue;
}

// Odd places green-weighted, even places blue-weighted, darker to lighter with the place.
void DefaultOfPlace(PropertiesOfACurve& p, int place, int step, int widthPixels, int32_t pen) {
  const auto o = static_cast<int16_t>(step * place);
  const auto c = static_cast<int16_t>(255 - o);
  if (place % 2 == 1)
    Default(p, widthPixels, o, c, o, pen);
  else
    Default(p, widthPixels, o, o, c, pen);
}

}  // namespace

void SetDefaultGraphAppearance() {
  Default(GrossProperties, 4, 0, 0, 255);
  Default(GrossFromCorrectedProperties, 4, 255, 0, 0);
  Default(GrossAboveAverageProperties, 4, 0, 255, 0);
  Default(MaxOfRingProperties, 4, 150, 150, 150);
  Default(MinOfRingProperties, 4, 250, 50, 150);
  Default(NetProperties, 4, 250, 0, 0);
  Default(FSqAvProperties, 3, 150, 75, 150);
  Default(FAvSqProperties, 3, 75, 150, 75);
  Default(QiQProperties, 4, 0, 255, 0);
  Default(StructureFactorProperties, 2, 255, 0, 255);
  Default(BaseLineProperties, 3, 0, 0, 255);
  Default(DirectBeamCorrectionProperties, 4, 150, 150, 150);
  Default(QiQPrimeProperties, 4, 255, 0, 0);
  Default(MergedProperties, 4, 255, 255, 0);
  MemoryProperties.ReDim(1, 5);
  for (int i = 1; i <= 5; ++i) DefaultOfPlace(MemoryProperties(i), i, 50, 4, i);
  MarkerProperties.ReDim(1, 10);
  for (int j = 1; j <= 10; ++j) DefaultOfPlace(MarkerProperties(j), j, 25, 3, 1);
}

}  // namespace qv
