/*
 * Checks how an Operation turns the outcome of a coroutine into a status and a message. Each test
 * hands run() a gated step and a callback that supplies the refusal text, then opens the gate to
 * decide when the step ends and awaits the returned task for its bool. Covered are single runs,
 * two overlapping runs, and a run whose Operation is deleted halfway.
 */
#include "core/state/operation.h"
#include "support/test_support.h"

#include <QCoroSignal>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace
{

using Status = Operation::Status;

// A step that ends when its gate fires: with `result`, or by throwing when `fails`.
QCoro::Task<bool> gated(QTimer *gate, bool result, bool fails = false)
{
    // Only a timeout that comes after this wait began ends it, so a step has to be started before
    // its gate is opened.
    co_await qCoro(gate, &QTimer::timeout);
    if (fails)
        throw std::runtime_error("disk full");
    co_return result;
}

struct Gate : QTimer {
    Gate() { setSingleShot(true); }
    // A zero timeout fires from the event loop and not inside open(), which leaves the caller time
    // to await the run.
    void open() { start(0); }
};

class OperationTest : public ::testing::Test
{
protected:
    QObject owner;
    // A child of owner, which deletes it with the fixture. The text becomes the prefix of the
    // logged error, as in "Failed to save: disk full".
    Operation *operation = new Operation(QStringLiteral("Failed to save"), &owner);
};

TEST_F(OperationTest, OneRunEndsOnceWithItsResult)
{
    struct Case {
        const char *name;
        bool result;
        bool fails;
        Status status;
        QString message;
    };
    const Case cases[] = {
        {"done", true, false, Status::Done, {}},
        {"refused: the failure text", false, false, Status::Failed, QStringLiteral("Refused.")},
        {"thrown: the error text", false, true, Status::Failed, QStringLiteral("disk full")},
    };
    // All cases share one operation, so each run must also clear what the last one left: the third
    // starts after "Refused." and still has to show an empty message while working.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Gate gate;
        SignalCounter changes(operation, &Operation::changed);
        auto running = operation->run(gated(&gate, c.result, c.fails),
                                      [] { return QStringLiteral("Refused."); });
        EXPECT_EQ(operation->status(), Status::Working);
        EXPECT_TRUE(operation->working());
        EXPECT_TRUE(operation->message().isEmpty());
        gate.open();
        // A thrown step comes back as false; the exception does not reach whoever awaits the run.
        EXPECT_EQ(runTask(std::move(running)), c.result);
        EXPECT_EQ(operation->status(), c.status);
        EXPECT_EQ(operation->message(), c.message);
        // Working, then the end: one change each.
        EXPECT_EQ(changes.count(), 2);
        EXPECT_EQ(log.joined().contains(QStringLiteral("Failed to save: disk full")), c.fails);
    }
}

TEST_F(OperationTest, OnlyTheLastRunningRunWritesItsEnd)
{
    Gate first;
    Gate second;
    auto earlier = operation->run(gated(&first, false), [] { return QStringLiteral("first"); });
    auto later = operation->run(gated(&second, false), [] { return QStringLiteral("second"); });
    // Ends the earlier run while the later one still waits at its own gate.
    first.open();
    EXPECT_FALSE(runTask(std::move(earlier)));
    // The later run still works: the earlier refusal is not the operation's end.
    EXPECT_EQ(operation->status(), Status::Working);
    second.open();
    EXPECT_FALSE(runTask(std::move(later)));
    EXPECT_EQ(operation->status(), Status::Failed);
    EXPECT_EQ(operation->message(), QStringLiteral("second"));
}

TEST(OperationLifetimeTest, ARunOutlivingItsOperationWritesNothing)
{
    LogCapture log;
    Gate gate;
    auto owner = std::make_unique<QObject>();
    auto *operation = new Operation(QStringLiteral("Failed to save"), owner.get());
    bool asked = false;
    auto running = operation->run(gated(&gate, false, true), [&] {
        asked = true;
        return QString();
    });
    // Deletes the operation through its parent while the step is still waiting. The gate belongs
    // to this scope, so the step can finish afterwards.
    owner.reset();
    gate.open();
    EXPECT_FALSE(runTask(std::move(running)));
    EXPECT_FALSE(asked);
    // The failure is still logged.
    EXPECT_TRUE(log.joined().contains(QStringLiteral("Failed to save: disk full")));
}

} // namespace
