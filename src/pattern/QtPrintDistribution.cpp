#include "pattern/QtPrintDistribution.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>

#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/RuntimeError.h"
#include "platform/Platform.h"
#include "platform/QtPlatform.h"
#include "state/PatternState.h"

namespace qv {

void PrintDistribution() {
  try {
    if (!fChart) return;
    // The print dialog chooses the printer, or a PDF file where none is installed.
    PrintDialogRequest request;
    request.landscape = PrinterOrientation == 2;
    const PrintDialogResult choice = Plat().PrintDialog(request);
    if (choice.cancelled) return;
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, choice);
    PrinterOrientation = choice.landscape ? 2 : 1;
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
