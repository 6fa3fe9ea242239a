#include "core/offline/offline_queue.h"
#include "offline_fixture.h"
#include "support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

constexpr int kRows = 20000;

// Lines the writer printed so far.
QStringList linesOf(QProcess &process, QString &buffer)
{
    buffer += QString::fromUtf8(process.readAllStandardOutput());
    return buffer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(KilledProcess, ACacheWriteCutShortLeavesTheLastCommittedCache)
{
    QTemporaryDir dir;
    const QString dbPath = QDir(dir.path()).filePath(QStringLiteral("pos_offline.db"));

    // Rounds until three kills landed inside a write (a kill that comes after the write ended
    // proves nothing and is retried earlier in the write).
    int killsInsideAWrite = 0;
    int percent = 60;
    for (int round = 0; round < 10 && killsInsideAWrite < 3; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.setProcessChannelMode(QProcess::SeparateChannels);
        const int first = round * 100 + 1;
        writer.start(QStringLiteral(OFFLINE_CACHE_WRITER),
                     {dir.path(), QString::number(kRows), QString::number(first)});
        ASSERT_TRUE(writer.waitForStarted());

        // Time the second write, then kill the writer part-way into the third.
        QString buffer;
        const QString second = QStringLiteral("begin %1").arg(first + 1);
        const QString secondDone = QStringLiteral("done %1").arg(first + 1);
        const QString third = QStringLiteral("begin %1").arg(first + 2);
        ASSERT_TRUE(waitUntil([&] { return linesOf(writer, buffer).contains(second); }, 60s))
            << writer.readAllStandardError().toStdString();
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(waitUntil([&] { return linesOf(writer, buffer).contains(secondDone); }, 60s));
        const qint64 writeMs = timer.elapsed();
        ASSERT_TRUE(waitUntil([&] { return linesOf(writer, buffer).contains(third); }, 60s));
        QThread::msleep(unsigned(writeMs * percent / 100));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        const bool insideTheWrite = linesOf(writer, buffer).last() == third;
        if (insideTheWrite)
            ++killsInsideAWrite;
        else
            percent = std::max(20, percent - 15);

        // Whatever the moment, the file opens, is intact, and holds one whole generation: the
        // one being written only if its commit completed.
        RawDatabase db(dbPath);
        EXPECT_EQ(db.value("PRAGMA integrity_check"), "ok");
        const auto generations =
            db.rows("SELECT name, price, COUNT(*) FROM pos_local_products GROUP BY name, price");
        ASSERT_EQ(generations.size(), 1u);
        EXPECT_EQ(generations[0][2].toInt(), kRows);
        const int generation = int(generations[0][1].toDouble());
        EXPECT_GE(generation, first + 1);
        EXPECT_LE(generation, insideTheWrite ? first + 2 : first + 3);
        EXPECT_EQ(generations[0][0], QStringLiteral("gen %1").arg(generation));
    }
    EXPECT_EQ(killsInsideAWrite, 3);

    // And the program reads the cache back as usual.
    ProgramRun run(dir.path());
    EXPECT_EQ(runTask(run.scope.get<OfflineQueue>().getCachedProducts()).size(), size_t(kRows));
}
