/*
 * Launches real programs and checks both outcomes: one that starts hands back its output, error
 * output and exit code in a ProcessResult, and one that cannot start raises ProcessError.
 */
#include "core/platform/qt_process_launcher.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

// The real launcher, with programs every Linux machine has.
TEST(QtProcessLauncher, RunsWithExtraEnvironmentAndCapturesOutput)
{
    QtProcessLauncher launcher;
    QMap<QString, QString> env;
    // Quotes, spaces and $( ) would not survive being pasted into a command line, so the value
    // must come back unchanged through the environment.
    env.insert(QStringLiteral("VIDIVO_TEST_PATH"), QStringLiteral("/tmp/a b/$(rm -rf x);'\"`"));
    const ProcessResult result = runTask(launcher.run(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("printf '%s|%s' \"$VIDIVO_TEST_PATH\" \"$HOME\"; "
                                              "read line; echo \"stdin:$line\" >&2; exit 3")},
        env));
    // HOME is not in env, so its presence shows that the extra variables are added to the
    // inherited environment and do not replace it.
    EXPECT_EQ(QString::fromUtf8(result.standardOutput),
              QStringLiteral("/tmp/a b/$(rm -rf x);'\"`|") + qEnvironmentVariable("HOME"));
    EXPECT_EQ(result.standardError, "stdin:\n"); // no input given
    // A non-zero exit code is a normal result for the caller to read, not an exception.
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_FALSE(result.crashed);
}

TEST(QtProcessLauncher, AProgramThatCannotStartThrows)
{
    QtProcessLauncher launcher;
    EXPECT_THROW(runTask(launcher.run(QStringLiteral("/nonexistent/powershell.exe"), {}, {})),
                 ProcessError);
    EXPECT_THROW(launcher.startDetached(QStringLiteral("/nonexistent/msiexec.exe"), {}),
                 ProcessError);
}
