#pragma once

#include "core/platform/share_service.h"

#include <QList>
#include <functional>

// Records every file offered. A share is expected only when the test set `onShare`; any other
// throws std::logic_error naming the file.
class FakeShareService : public ShareService
{
public:
    struct Call {
        QByteArray bytes;
        QString fileName;
    };

    QCoro::Task<> shareFile(QByteArray bytes, QString fileName) override;

    std::function<void(const Call &)> onShare;
    QList<Call> calls;
};
