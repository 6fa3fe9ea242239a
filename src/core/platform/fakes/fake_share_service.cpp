/*
 * Records each shared file, then passes it to the test's handler.
 */
#include "core/platform/fakes/fake_share_service.h"

#include <stdexcept>

QCoro::Task<> FakeShareService::shareFile(QByteArray bytes, QString fileName)
{
    // Stored first, so an unexpected share is recorded too.
    calls.append(Call{std::move(bytes), std::move(fileName)});
    if (!onShare)
        throw std::logic_error("FakeShareService: unexpected share of " +
                               calls.last().fileName.toStdString());
    onShare(calls.last());
    co_return;
}
