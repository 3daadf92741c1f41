#include "indexing/frmTst.h"

#include <QPainter>
#include <algorithm>

#include "indexing/KikuchiLineAids.h"

namespace qv {

frmTst::frmTst() {
  setObjectName("frmTst");
  setWindowTitle("Tst");
  resize(600, 400);
}

void frmTst::Draw(const HoughSpace& h) {
  const int rows = std::max(1, h.Rmax - h.Rmin + 1);
  canvas_ = QImage(180, rows, QImage::Format_RGB32);
  canvas_.fill(Qt::black);
  for (int t = 1; t <= 180; ++t)
    for (int r = h.Rmin; r <= h.Rmax; ++r) {
      const int g = std::clamp(HoughGrey(h, r, t), 0, 255);
      canvas_.setPixel(t - 1, r - h.Rmin, qRgb(g, g, g));
    }
  update();
}

void frmTst::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (!canvas_.isNull()) p.drawImage(rect(), canvas_);
}

void RegisterHoughCanvas() {
  ShowHoughOnCanvas = [](const HoughSpace& h) {
    frmTst* w = TheInstance<frmTst>();
    w->ShowWindow();
    w->Draw(h);
  };
}

}  // namespace qv
