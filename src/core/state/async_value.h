#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <utility>

namespace AsyncStatus
{
Q_NAMESPACE
// The three states of an asynchronous provider.
enum Status { Loading, Data, Error };
Q_ENUM_NS(Status)
} // namespace AsyncStatus

// The value of an asynchronous provider: loading, data or error, keeping the last data.
template <typename T> class AsyncValue
{
public:
    AsyncValue() = default;

    static AsyncValue loading(std::optional<T> previous = std::nullopt)
    {
        return AsyncValue(AsyncStatus::Loading, std::move(previous), {});
    }
    static AsyncValue data(T value) { return AsyncValue(AsyncStatus::Data, std::move(value), {}); }
    static AsyncValue error(QString message, std::optional<T> previous = std::nullopt)
    {
        return AsyncValue(AsyncStatus::Error, std::move(previous), std::move(message));
    }

    // Loading again, keeping the last data.
    AsyncValue toLoading() const { return loading(m_value); }
    // Failed, keeping the last data.
    AsyncValue toError(QString message) const { return error(std::move(message), m_value); }

    AsyncStatus::Status status() const { return m_status; }
    bool isLoading() const { return m_status == AsyncStatus::Loading; }
    bool hasData() const { return m_status == AsyncStatus::Data; }
    bool hasError() const { return m_status == AsyncStatus::Error; }
    // The latest data (also while loading or after an error), or none.
    const std::optional<T> &value() const { return m_value; }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    const QString &errorMessage() const { return m_error; }

    friend bool operator==(const AsyncValue &, const AsyncValue &) = default;

private:
    AsyncValue(AsyncStatus::Status status, std::optional<T> value, QString error)
        : m_status(status), m_value(std::move(value)), m_error(std::move(error))
    {
    }

    AsyncStatus::Status m_status = AsyncStatus::Loading;
    std::optional<T> m_value;
    QString m_error;
};
