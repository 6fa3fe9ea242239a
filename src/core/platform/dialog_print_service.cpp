#include "core/platform/dialog_print_service.h"

#include <QApplication>
#include <QCoroTimer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <chrono>

QCoro::Task<> DialogPrintService::print(std::shared_ptr<const PrintDocument> document,
                                        QString jobName)
{
    // The dialog runs its own modal loop; start it from the event loop, not from inside the
    // signal (a socket's, a button's) that led here.
    QTimer turn;
    turn.setSingleShot(true);
    turn.start(std::chrono::milliseconds(0));
    co_await turn;

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setCreator(QStringLiteral("Vidivo POS"));
    printer.setPageLayout(document->pageLayout(printer)); // the dialog shows the receipt's page
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(jobName);
    if (dialog.exec() != QDialog::Accepted)
        co_return;
    document->render(printer); // measured again for the printer chosen
}
