/*
 * Records each print request, then lets the test's handlers play the user.
 */
#include "core/platform/fakes/fake_print_service.h"

#include <stdexcept>

QCoro::Task<> FakePrintService::print(std::shared_ptr<const PrintDocument> document,
                                      QString jobName)
{
    // Recorded before the check, so even an unexpected print shows up in `calls`.
    calls.append(Call{std::move(document), std::move(jobName)});
    if (!onPrint)
        throw std::logic_error("FakePrintService: unexpected print dialog for " +
                               calls.last().jobName.toStdString());
    onPrint(calls.last());
    if (whileOpen) {
        auto open = whileOpen();
        co_await std::move(open);
    }
}
