#pragma once

#include "core/platform/secure_store.h"

#include <QMap>

// An in-memory secure store that answers on the next turn of the event loop (so overlapping
// callers really overlap), with switches that make reads or writes fail.
class FakeSecureStore : public SecureStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    QMap<QString, QString> values;
    bool failReads = false;
    bool failWrites = false;
    int reads = 0;
    int writes = 0;
};
