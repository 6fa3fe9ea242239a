/*
 * Starts the program named by REFUSING_POS as a child process, once without arguments and once
 * with the customer display switch, and checks that each run ends by itself with the same refusal.
 */
#include "support/test_support.h"

#include <QProcess>
#include <gtest/gtest.h>

// A register built with an http:// base URL stops before any window, in both roles.
TEST(RefusedStart, PrintsTheReasonAndExitsWithoutAWindow)
{
    const QString program = qEnvironmentVariable("REFUSING_POS");
    ASSERT_FALSE(program.isEmpty());
    for (const QStringList &args :
         {QStringList{}, QStringList{QStringLiteral("--customer-display")}}) {
        QProcess pos;
        pos.start(program, args);
        ASSERT_TRUE(pos.waitForFinished(20000));
        EXPECT_EQ(pos.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(pos.exitCode(), 1);
        // Just the last line is compared, so log output before it does not matter.
        const QStringList lines =
            QString::fromUtf8(pos.readAllStandardError()).trimmed().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.last(),
                  QStringLiteral("Production POS builds require an HTTPS VUVEROR_BASE_URL."));
    }
}
