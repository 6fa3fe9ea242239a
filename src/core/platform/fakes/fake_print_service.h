#pragma once

#include "core/platform/print_service.h"

#include <QList>
#include <functional>

// Records every print dialog asked for. A dialog is expected only when the test set `onPrint`
// (what the "user" does with it); any other print throws std::logic_error naming the job.
class FakePrintService : public PrintService
{
public:
    struct Call {
        std::shared_ptr<const PrintDocument> document;
        QString jobName;
    };

    QCoro::Task<> print(std::shared_ptr<const PrintDocument> document, QString jobName) override;

    std::function<void(const Call &)> onPrint;
    // When set, the dialog stays open (print() does not complete) until this task completes.
    std::function<QCoro::Task<>()> whileOpen;
    QList<Call> calls;
};
