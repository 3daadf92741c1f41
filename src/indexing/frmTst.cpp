#include "indexing/frmTst.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <algorithm>

#include "app/AppWindows.h"
#include "app/QtLayout.h"
#include "app/frmMainMD.h"
#include "indexing/KikuchiLineAids.h"
#include "state/ChartState.h"

namespace qv {

frmTst::frmTst() {
  setObjectName("frmTst");
  setWindowTitle("Hough transform");
  resize(600, 400);
  QMenu* window = AddMenu(menus_, "mnuWindow", "&Window");
  connect(window, &QMenu::aboutToShow, this, [window] {
    window->clear();
    if (!fMainMD) return;
    QMdiArea* area = fMainMD->Workspace();
    int k = 1;
    for (QMdiSubWindow* sub : area->subWindowList()) {
      if (!sub->isVisible()) continue;
      QAction* a = window->addAction(QString("&%1 %2").arg(k++).arg(sub->windowTitle()));
      a->setCheckable(true);
      a->setChecked(sub == area->activeSubWindow());
      QPointer<QMdiSubWindow> target = sub;
      connect(a, &QAction::triggered, area, [area, target] {
        if (target) area->setActiveSubWindow(target);
      });
    }
  });
}

void frmTst::Open() {
  ShowWindow();
  if (sized_) return;
  sized_ = true;
  TwipsPerPixelX = kTwipsPerLayoutPixel;
  const QSize main = MainFrameInnerSize();
  const QSize size(std::max(1, main.width() - 14), std::max(1, main.height() - 120));
  if (QMdiSubWindow* sub = SubWindow()) {
    sub->move(0, 0);
    sub->resize(size);
    FitInWorkspace();
  } else {
    move(0, 0);
    resize(size);
  }
}

void frmTst::Draw(const HoughSpace& h) {
  const int rows = std::max(1, h.Rmax - h.Rmin + 1);
  rmin_ = h.Rmin;
  rmax_ = h.Rmax;
  canvas_ = QImage(180, rows, QImage::Format_RGB32);
  canvas_.fill(Qt::black);
  for (int t = 1; t <= 180; ++t)
    for (int r = h.Rmin; r <= h.Rmax; ++r) {
      const int g = std::clamp(HoughGrey(h, r, t), 0, 255);
      canvas_.setPixel(t - 1, r - h.Rmin, qRgb(g, g, g));
    }
  update();
}

QLineF frmTst::GuideLine() const {
  // The user scale: 0..180 across, Rmin..Rmax down.
  const double span = std::max(1, rmax_ - rmin_);
  const auto at = [this, span](double t, double r) {
    return QPointF(t / 180.0 * width(), (r - rmin_) / span * height());
  };
  return {at(50, rmin_ + 10), at(80, rmax_ - 10)};
}

void frmTst::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (canvas_.isNull()) return;
  p.drawImage(rect(), canvas_);
  // Drawn over the grey levels: beneath them it would be covered at once.
  p.setPen(QPen(Qt::white, 5));
  p.drawLine(GuideLine());
}

void RegisterHoughCanvas() {
  ShowHoughOnCanvas = [](const HoughSpace& h) {
    frmTst* w = TheInstance<frmTst>();
    w->Open();
    w->Draw(h);
  };
}

}  // namespace qv
