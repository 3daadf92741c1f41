// The canvas of the Hough transform: angle (1..180 degrees) to the right, distance r downward.
#pragma once
#include <QImage>

#include "app/QtChildWindow.h"

namespace qv {

struct HoughSpace;

class frmTst final : public QtChildWindow {
  Q_OBJECT
 public:
  frmTst();
  void Draw(const HoughSpace& h);
  const QImage& Canvas() const { return canvas_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage canvas_;
};

void RegisterHoughCanvas();

}  // namespace qv
