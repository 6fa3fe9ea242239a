#pragma once

#include "core/state/async_value.h"
#include "core/state/error_text.h"
#include "core/state/notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <exception>

// Base of asynchronous providers as QML sees them: status, error and value properties.
class AsyncNotifierBase : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(AsyncStatus::Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY stateChanged)
    Q_PROPERTY(QVariant value READ valueVariant NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    virtual AsyncStatus::Status status() const = 0;
    bool isLoading() const { return status() == AsyncStatus::Loading; }
    virtual QString errorText() const = 0;
    virtual bool hasValue() const = 0;
    virtual QVariant valueVariant() const = 0;
};

// An asynchronous provider holding AsyncValue<T>. load() runs a task; only the newest load
// may write its result, and a failure keeps the last data.
template <typename T> class AsyncNotifier : public AsyncNotifierBase
{
public:
    using AsyncNotifierBase::AsyncNotifierBase;

    const AsyncValue<T> &state() const { return m_state; }

    AsyncStatus::Status status() const override { return m_state.status(); }
    QString errorText() const override { return m_state.errorMessage(); }
    bool hasValue() const override { return m_state.value().has_value(); }
    QVariant valueVariant() const override
    {
        if (!m_state.value())
            return {};
        if constexpr (std::is_constructible_v<QVariant, T>)
            return QVariant(*m_state.value());
        else
            return QVariant::fromValue(*m_state.value());
    }

protected:
    bool setState(AsyncValue<T> next)
    {
        if (m_state == next)
            return false;
        m_state = std::move(next);
        Q_EMIT stateChanged();
        return true;
    }

    // Marks the state loading (keeping the last data) and stores the task's outcome when it ends,
    // unless a newer load started meanwhile.
    void load(QCoro::Task<T> task)
    {
        const quint64 generation = ++m_generation;
        setState(m_state.toLoading());
        complete(QPointer<AsyncNotifier>(this), generation, std::move(task));
    }

    // Drops the outcome of every load still running.
    void forgetRunningLoads() { ++m_generation; }

private:
    static QCoro::Task<> complete(QPointer<AsyncNotifier> self, quint64 generation,
                                  QCoro::Task<T> task)
    {
        std::optional<T> value;
        QString failure;
        try {
            value = co_await std::move(task);
        } catch (...) {
            failure = ::errorText(std::current_exception());
        }
        if (!self || self->m_generation != generation)
            co_return;
        if (value)
            self->setState(AsyncValue<T>::data(std::move(*value)));
        else
            self->setState(self->m_state.toError(failure));
    }

    AsyncValue<T> m_state;
    quint64 m_generation = 0;
};
