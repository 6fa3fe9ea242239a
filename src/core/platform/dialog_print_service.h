#pragma once

#include "core/platform/print_service.h"

// PrintService on the desktop: Qt's print dialog, then the document drawn on the chosen printer.
class DialogPrintService : public PrintService
{
public:
    QCoro::Task<> print(std::shared_ptr<const PrintDocument> document, QString jobName) override;
};
