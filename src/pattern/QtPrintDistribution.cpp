#include "pattern/QtPrintDistribution.h"

#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "state/PatternState.h"

namespace qv {

void PrintDistribution() {
  try {
    if (!fChart) return;
    if (QPrinterInfo::defaultPrinter().isNull() && QPrinterInfo::availablePrinters().isEmpty()) {
      MsgBox("No printer is installed: the distribution cannot be printed.");
      return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(PrinterOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, fChart);
    if (dialog.exec() != QDialog::Accepted) return;
    PrinterOrientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    // The printer makes the copies the dialog asked for.
    const QPixmap shot = fChart->grab();
    QPainter p;
    if (!p.begin(&printer)) Raise(ErrDeviceIO);
    const QRect page = p.viewport();
    QSize size = shot.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    p.drawPixmap(QRect(page.topLeft(), size), shot);
    p.end();
  } catch (const std::exception& e) {
    MsgBox("Error in printing Form; " + std::string(" Error ") + std::to_string(ErrNumber(e)));
  }
}

}  // namespace qv
