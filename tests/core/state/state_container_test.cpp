/*
 * Tests the state containers with small notifiers defined here: a counter, a parity derived from
 * the counter and a text derived from the parity, all obtained from an AppScope. A change starts
 * with setState() on the counter and reaches the others through watch(); the tests measure it by
 * the public builds counters and by SignalCounter on stateChanged. The remaining tests cover
 * asynchronous loads, keyed loads in a Family, deferred calls and a coroutine that waits for a
 * signal or for the end of its sender. Two destructors append to the file-wide g_destroyed, so a
 * test that reads it has to clear it first.
 */
#include "core/state/app_scope.h"
#include "core/state/async_notifier.h"
#include "core/state/family.h"
#include "core/state/notifier.h"
#include "core/state/run_soon.h"
#include "core/state/signal_or_gone.h"
#include "support/test_support.h"

#include <QCoroTimer>
#include <QJSEngine>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// Filled by the notifier destructors in the order in which they run, by whichever test destroys a
// scope holding them.
std::vector<QString> g_destroyed;

struct Counter {
    int value = 0;
    QString label;
    // Compares both fields, so a new label with an unchanged value still counts as a different
    // state.
    friend bool operator==(const Counter &, const Counter &) = default;
};

class CounterNotifier : public StateNotifier<Counter>
{
public:
    using StateNotifier::StateNotifier;
    ~CounterNotifier() override { g_destroyed.push_back(QStringLiteral("counter")); }

    void increment() { setState(Counter{state().value + 1, state().label}); }
    void setLabel(QString label) { setState(Counter{state().value, std::move(label)}); }
    // Two fields in one operation: still one change.
    void incrementAndLabel(QString label)
    {
        setState(Counter{state().value + 1, std::move(label)});
    }
    void keep() { setState(state()); }

    int builds = 0;

protected:
    void build() override
    {
        ++builds;
        // A rebuild starts from a default Counter, so invalidate() drops both the count and the
        // label: a value of 1 goes back to 0.
        setState(Counter{});
    }
};

// A derived value: whether the counter is even.
class ParityNotifier : public StateNotifier<bool>
{
public:
    // Asking the scope for the source in the initialiser creates the counter before this object is
    // complete. The counter therefore comes earlier in creation order, is destroyed later, and the
    // stored reference stays valid for this object's whole life.
    explicit ParityNotifier(AppScope &scope)
        : StateNotifier(scope), m_source(scope.get<CounterNotifier>())
    {
        // Ties build() to the source: a change of the counter makes this value be computed again.
        watch(m_source);
    }
    ~ParityNotifier() override { g_destroyed.push_back(QStringLiteral("parity")); }
    int builds = 0;

protected:
    void build() override
    {
        ++builds;
        // The first state is true, as 0 is even; after one increment 1 % 2 is 1 and the state
        // turns false.
        setState(m_source.state().value % 2 == 0);
    }

private:
    CounterNotifier &m_source;
};

// Derived from a derived value: the parity as text.
class ParityTextNotifier : public StateNotifier<QString>
{
public:
    explicit ParityTextNotifier(AppScope &scope)
        : StateNotifier(scope), m_source(scope.get<ParityNotifier>())
    {
        // Watches the parity and not the counter, so a counter change that leaves the parity equal
        // never gets this far.
        watch(m_source);
    }
    int builds = 0;

protected:
    void build() override
    {
        ++builds;
        setState(m_source.state() ? QStringLiteral("even") : QStringLiteral("odd"));
    }

private:
    ParityNotifier &m_source;
};

class Greeter
{
public:
    virtual ~Greeter() = default;
    virtual QString greet() const = 0;
};
class FixedGreeter : public Greeter
{
public:
    QString greet() const override { return QStringLiteral("hello"); }
};

} // namespace

TEST(AppScope, CreatesOnFirstUseAndKeepsOneInstance)
{
    AppScope scope;
    EXPECT_EQ(scope.find<CounterNotifier>(), nullptr);
    CounterNotifier &a = scope.get<CounterNotifier>();
    CounterNotifier &b = scope.get<CounterNotifier>();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(scope.find<CounterNotifier>(), &a);
    EXPECT_EQ(a.builds, 1) << "build runs once right after creation";
}

TEST(AppScope, DestroysInReverseCreationOrder)
{
    // Scopes destroyed by earlier tests in the same process may have left entries here.
    g_destroyed.clear();
    {
        AppScope scope;
        scope.get<ParityNotifier>(); // creates the counter first, as its dependency
    }
    EXPECT_EQ(g_destroyed,
              (std::vector<QString>{QStringLiteral("parity"), QStringLiteral("counter")}));
}

TEST(AppScope, ProvidedInterfacesAndEngineLookup)
{
    AppScope scope;
    scope.provide<Greeter>(std::make_unique<FixedGreeter>());
    EXPECT_EQ(scope.get<Greeter>().greet(), QStringLiteral("hello"));

    QJSEngine engine;
    // An engine that no scope was attached to gives null; no scope is made on demand.
    EXPECT_EQ(AppScope::fromEngine(&engine), nullptr);
    scope.attachTo(&engine);
    EXPECT_EQ(AppScope::fromEngine(&engine), &scope);
}

TEST(StateNotifier, OneChangePerOperationAndNoneForAnEqualValue)
{
    AppScope scope;
    auto &counter = scope.get<CounterNotifier>();
    SignalCounter changes(&counter, &Notifier::stateChanged);

    counter.incrementAndLabel(QStringLiteral("two fields"));
    EXPECT_EQ(changes.count(), 1);
    counter.keep();
    EXPECT_EQ(changes.count(), 1) << "writing an equal value emits nothing";
    // The label already has this text and the value stays 1, so the new Counter equals the old one
    // and no signal follows.
    counter.setLabel(QStringLiteral("two fields"));
    EXPECT_EQ(changes.count(), 1);
    counter.increment();
    EXPECT_EQ(changes.count(), 2);
    // One from incrementAndLabel() and one from increment(); keep() and setLabel() carry the value
    // over.
    EXPECT_EQ(counter.state().value, 2);
}

TEST(StateNotifier, InvalidateRebuildsInPlace)
{
    AppScope scope;
    auto &counter = scope.get<CounterNotifier>();
    counter.increment();
    CounterNotifier *before = &counter;
    counter.invalidate();
    // The object is rebuilt, not replaced, so references such as m_source in the derived notifiers
    // survive an invalidate().
    EXPECT_EQ(&scope.get<CounterNotifier>(), before);
    EXPECT_EQ(counter.state().value, 0);
    EXPECT_EQ(counter.builds, 2);
}

TEST(DerivedValues, RecomputeOnceAndNotifyOncePerOperation)
{
    AppScope scope;
    auto &counter = scope.get<CounterNotifier>();
    // This also creates the parity notifier, through the constructor of the text notifier; the
    // next line only looks it up.
    auto &text = scope.get<ParityTextNotifier>();
    auto &parity = scope.get<ParityNotifier>();
    SignalCounter parityChanges(&parity, &Notifier::stateChanged);
    SignalCounter textChanges(&text, &Notifier::stateChanged);
    // Baselines, so that the builds made at creation do not count in the checks below.
    const int parityBuilds = parity.builds;
    const int textBuilds = text.builds;

    counter.incrementAndLabel(QStringLiteral("x"));
    EXPECT_EQ(parity.builds, parityBuilds + 1);
    EXPECT_EQ(parityChanges.count(), 1);
    EXPECT_EQ(text.builds, textBuilds + 1);
    EXPECT_EQ(textChanges.count(), 1);
    EXPECT_EQ(text.state(), QStringLiteral("odd"));

    // A source change that leaves the derived value equal stops there.
    counter.setLabel(QStringLiteral("y"));
    // The label change makes the parity build again, but 1 is still odd: the state stays false, no
    // signal goes out and the text is not rebuilt.
    EXPECT_EQ(parity.builds, parityBuilds + 2);
    EXPECT_EQ(parityChanges.count(), 1);
    EXPECT_EQ(text.builds, textBuilds + 1);
}

namespace
{
// An asynchronous provider whose loads the test completes by hand.
class SlowNumberNotifier : public AsyncNotifier<int>
{
public:
    using AsyncNotifier::AsyncNotifier;

    // The delay decides which of several overlapping loads ends first, whatever the order in which
    // they were started.
    void start(int value, int delayMs, bool fail = false) { load(produce(value, delayMs, fail)); }

protected:
    // Left empty so that creating the notifier starts no load; the first one begins when the test
    // calls start().
    void build() override {}

private:
    // Static and with parameters by value: the coroutine frame holds its own copies and never
    // touches the notifier while it is suspended.
    static QCoro::Task<int> produce(int value, int delayMs, bool fail)
    {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(delayMs);
        // The timer lives in the coroutine frame, so it survives the suspension; it fires only
        // while the event loop runs.
        co_await timer;
        // Thrown after the wait, so the failure arrives while the state is already Loading, as
        // with a server that answers late.
        if (fail)
            throw std::runtime_error("Server unreachable");
        co_return value;
    }
};
} // namespace

TEST(AsyncNotifier, LoadingDataAndErrorKeepTheLastData)
{
    AppScope scope;
    auto &n = scope.get<SlowNumberNotifier>();
    n.start(7, 1);
    EXPECT_TRUE(n.state().isLoading());
    // Reads the property by name through the Qt meta-object, the way a QML binding would, next to
    // the C++ accessor.
    EXPECT_EQ(n.property("status").toInt(), AsyncStatus::Loading);
    ASSERT_TRUE(waitUntil([&] { return n.state().hasData(); }));
    EXPECT_EQ(n.state().value(), 7);
    EXPECT_EQ(n.property("value").toInt(), 7);

    n.start(0, 1, /*fail=*/true);
    EXPECT_TRUE(n.state().isLoading());
    EXPECT_EQ(n.state().value(), 7) << "loading keeps the last data";
    ASSERT_TRUE(waitUntil([&] { return n.state().hasError(); }));
    EXPECT_EQ(n.state().value(), 7) << "an error keeps the last data";
    EXPECT_EQ(n.property("error").toString(), QStringLiteral("Server unreachable"));
}

TEST(AsyncNotifier, OnlyTheNewestLoadWrites)
{
    AppScope scope;
    auto &n = scope.get<SlowNumberNotifier>();
    n.start(1, 80); // slow, started first
    n.start(2, 1);  // fast, started last
    ASSERT_TRUE(waitUntil([&] { return n.state().hasData(); }));
    EXPECT_EQ(n.state().value(), 2);
    // Waits beyond the 80 ms of the first load, so that it has had time to end and would have
    // replaced the 2 if its result were still accepted.
    QTest::qWait(120);
    EXPECT_EQ(n.state().value(), 2) << "the older load finished later and was dropped";
}

TEST(Family, LoadsPerKeyAndReloadsAfterInvalidate)
{
    int loads = 0;
    Family<QString, int> lengths([&loads](QString key) -> QCoro::Task<int> {
        // Counted when the loader is called and not when the load ends, so two readers sharing one
        // running load show up as 1.
        ++loads;
        // The inner lambda is the coroutine. It captures nothing and takes the key as a parameter,
        // because the closure is a temporary that is gone once the task is returned, while
        // parameters are kept in the coroutine frame.
        return [](QString k) -> QCoro::Task<int> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            if (k == QLatin1String("bad"))
                throw std::runtime_error("no such key");
            co_return int(k.size());
        }(std::move(key));
    });
    SignalCounter changes(&lengths, &FamilyBase::entryChanged);

    EXPECT_TRUE(lengths.get(QStringLiteral("abc")).isLoading());
    EXPECT_TRUE(lengths.get(QStringLiteral("abc")).isLoading());
    EXPECT_EQ(loads, 1) << "a second reader shares the running load";
    ASSERT_TRUE(waitUntil([&] { return lengths.get(QStringLiteral("abc")).hasData(); }));
    EXPECT_EQ(lengths.get(QStringLiteral("abc")).value(), 3);

    // Starts the second load; the text of its exception becomes the errorMessage() of the entry.
    lengths.get(QStringLiteral("bad"));
    ASSERT_TRUE(waitUntil([&] { return lengths.get(QStringLiteral("bad")).hasError(); }));
    EXPECT_EQ(lengths.get(QStringLiteral("bad")).errorMessage(), QStringLiteral("no such key"));

    lengths.invalidate(QStringLiteral("abc"));
    // The entry is gone right after invalidate(), so the next get() begins with Loading again
    // instead of showing the old 3.
    EXPECT_EQ(lengths.peek(QStringLiteral("abc")), nullptr);
    EXPECT_TRUE(lengths.get(QStringLiteral("abc")).isLoading());
    // One load for "abc", one for "bad" and one for "abc" again; the repeated get() calls inside
    // waitUntil() added none.
    EXPECT_EQ(loads, 3);
    // The reload ends before the family does.
    ASSERT_TRUE(waitUntil([&] { return lengths.get(QStringLiteral("abc")).hasData(); }));
    EXPECT_EQ(lengths.get(QStringLiteral("abc")).value(), 3);
    // A lower bound: three loads have ended, and the test does not fix how many signals each of
    // them brings.
    EXPECT_GE(changes.count(), 3);
}

TEST(RunSoon, RunsAfterTheCurrentWorkNotDuringIt)
{
    QObject context;
    QStringList order;
    runSoon(&context, [&order] { order << QStringLiteral("soon"); });
    order << QStringLiteral("now");
    // runSoon() has returned without calling the function, so only the direct entry is there.
    EXPECT_EQ(order, QStringList{QStringLiteral("now")});
    ASSERT_TRUE(waitUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (QStringList{QStringLiteral("now"), QStringLiteral("soon")}));

    // Dropped when the context is gone first.
    bool ran = false;
    {
        QObject shortLived;
        runSoon(&shortLived, [&ran] { ran = true; });
    }
    // Gives a call still queued the chance to run, so that the false below means dropped and not
    // merely late.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

namespace
{
// Waits for `sender`'s entryChanged (or its end) and counts how often it ran on.
QCoro::Task<> awaitChangeOrEnd(FamilyBase *sender, int *resumed)
{
    SignalOrGone changed(sender, &FamilyBase::entryChanged);
    co_await changed;
    // Nothing but the counter is used after the wait, since the sender may no longer exist by
    // then.
    ++*resumed;
}
} // namespace

TEST(SignalOrGone, ResumesOnceOnTheSignalOrWhenTheSenderIsDestroyed)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "sender destroyed" : "signal emitted");
        auto sender = std::make_unique<FamilyBase>();
        int resumed = 0;
        // The task runs up to its co_await in this call, so it is already waiting when the signal
        // or the destruction below happens.
        auto waiting = awaitChangeOrEnd(sender.get(), &resumed);
        if (destroy) {
            sender.reset();
        } else {
            Q_EMIT sender->entryChanged(QStringLiteral("first"));
            Q_EMIT sender->entryChanged(QStringLiteral("second"));
        }
        EXPECT_EQ(resumed, 0) << "never from inside the emission";
        // Resuming goes through the event loop, which has to run before the count can leave 0.
        ASSERT_TRUE(waitUntil([&] { return resumed > 0; }));
        sender.reset(); // a destruction after the signal resumes nothing more
        QCoreApplication::processEvents();
        EXPECT_EQ(resumed, 1);
    }
}
