// The canvas of the Hough transform: angle (1..180 degrees) to the right, distance r downward,
// with the white guide line from (50, Rmin + 10) to (80, Rmax - 10). Made on first use as wide as
// the main window less 14 pixels and as high as it less 120, at the workspace's corner; its
// "Window" menu lists the open windows.
#pragma once
#include <QImage>
#include <QLineF>

#include "app/QtChildWindow.h"

namespace qv {

struct HoughSpace;

class frmTst final : public QtChildWindow {
  Q_OBJECT
 public:
  frmTst();
  void Draw(const HoughSpace& h);
  const QImage& Canvas() const { return canvas_; }
  // The guide line in window pixels (for the present size).
  QLineF GuideLine() const;
  // Shows the canvas; the first time, sized from the main window.
  void Open();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage canvas_;
  int rmin_ = 0, rmax_ = 0;
  bool sized_ = false;
};

void RegisterHoughCanvas();

}  // namespace qv
