#pragma once

#include <QObject>
#include <utility>

class AppScope;

// Base of every provider's owner: its state is one record, rebuilt in place, never replaced.
//
// The scope calls build() once right after construction; invalidate() runs it again. A derived
// value watches its sources with watch(): each change of a source runs build() once.
class Notifier : public QObject
{
    Q_OBJECT
public:
    explicit Notifier(AppScope &scope);

    AppScope &scope() const { return m_scope; }

    // Recomputes the state in place (the object and its listeners stay).
    void invalidate();

    // Called by the scope right after construction.
    void afterCreate() { build(); }

Q_SIGNALS:
    void stateChanged();

protected:
    // Computes the state from scratch (and may start asynchronous work).
    virtual void build() = 0;

    // Re-runs build() whenever `source` changes.
    void watch(Notifier &source);

private:
    AppScope &m_scope;
};

// A notifier whose state is the record S; setState() emits only for a different value.
template <typename S> class StateNotifier : public Notifier
{
public:
    using State = S;
    using Notifier::Notifier;

    const S &state() const { return m_state; }

protected:
    // Replaces the whole state; returns whether it changed (and stateChanged was emitted).
    bool setState(S next)
    {
        if (m_state == next)
            return false;
        m_state = std::move(next);
        Q_EMIT stateChanged();
        return true;
    }

private:
    S m_state{};
};
