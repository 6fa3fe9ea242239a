#pragma once

#include "core/state/async_value.h"
#include "core/state/error_text.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <exception>
#include <functional>

// Signals of a family; one entryChanged per change of one entry.
class FamilyBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void entryChanged(const QVariant &key);
};

// A keyed cache of asynchronous values (a provider family): get() loads an entry on first use,
// invalidate() drops it so the next get() loads it again.
template <typename K, typename T> class Family : public FamilyBase
{
public:
    using Loader = std::function<QCoro::Task<T>(K)>;

    explicit Family(Loader loader, QObject *parent = nullptr)
        : FamilyBase(parent), m_loader(std::move(loader))
    {
    }

    // The entry for `key`, starting its load when it is not cached.
    const AsyncValue<T> &get(const K &key)
    {
        auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            it = m_entries.insert(key, Entry{AsyncValue<T>::loading(), ++m_generation});
            start(key, it->generation);
        }
        return it->value;
    }

    // The cached entry, if any, without loading.
    const AsyncValue<T> *peek(const K &key) const
    {
        const auto it = m_entries.constFind(key);
        return it == m_entries.cend() ? nullptr : &it->value;
    }

    void invalidate(const K &key)
    {
        if (m_entries.remove(key))
            Q_EMIT entryChanged(QVariant::fromValue(key));
    }

    void invalidateAll()
    {
        const auto keys = m_entries.keys();
        m_entries.clear();
        for (const K &key : keys)
            Q_EMIT entryChanged(QVariant::fromValue(key));
    }

private:
    struct Entry {
        AsyncValue<T> value;
        quint64 generation = 0;
    };

    void start(K key, quint64 generation)
    {
        run(QPointer<FamilyBase>(this), this, std::move(key), generation, m_loader);
    }

    static QCoro::Task<> run(QPointer<FamilyBase> guard, Family *self, K key, quint64 generation,
                             Loader loader)
    {
        std::optional<T> value;
        QString failure;
        try {
            value = co_await loader(key);
        } catch (...) {
            failure = ::errorText(std::current_exception());
        }
        if (!guard)
            co_return;
        auto it = self->m_entries.find(key);
        if (it == self->m_entries.end() || it->generation != generation)
            co_return; // invalidated meanwhile
        it->value = value ? AsyncValue<T>::data(std::move(*value)) : it->value.toError(failure);
        Q_EMIT self->entryChanged(QVariant::fromValue(key));
    }

    Loader m_loader;
    QHash<K, Entry> m_entries;
    quint64 m_generation = 0;
};
