/*
 * Drives DesktopUpdaterService and DesktopUpdateGate against a development back office over TLS,
 * with the clock, the process launcher and the paths replaced by fakes. A test sets a release
 * offer, fetches it through check(), may alter or sign it again, and hands it to install(), which
 * runs everything up to the pause before the exit and then moves the fake clock. Results are read
 * from the InstallOutcome, from the reports the back office received and from the calls the fakes
 * recorded. The back office outlives the single test, so SetUp() resets it and signs in again.
 */
#include "core/api/api_session_notifier.h"
#include "core/api/http_client_config.h"
#include "core/api/http_error.h"
#include "core/json/json_read_error.h"
#include "core/platform/fakes/fake_app_paths.h"
#include "core/platform/fakes/fake_clock.h"
#include "core/platform/fakes/fake_platform.h"
#include "core/platform/fakes/fake_process_launcher.h"
#include "core/state/app_scope.h"
#include "core/state/drain_event_loop.h"
#include "core/state/error_text.h"
#include "core/state/state_error.h"
#include "core/update/desktop_update_gate.h"
#include "core/update/desktop_update_rules.h"
#include "core/update/desktop_updater_config.h"
#include "core/update/desktop_updater_service.h"
#include "dev_backoffice/dev_backoffice.h"
#include "support/test_support.h"
#include "test_release_key.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using nlohmann::ordered_json;

namespace
{

// Checks and status reports go to this same path, so a reply forced here makes both of them fail.
constexpr const char *kCheckPath = "/api/v1/desktop-updates/check";
const QString kDevice = QStringLiteral("7d0c3a52-9a51-4f5e-8d7e-2f0c1b6a9e11");

// Written by the coroutine in runInstall() through a pointer, so it has to stay alive until
// finished is true.
struct InstallOutcome {
    bool finished = false;
    QString failure; // empty when it completed
    QList<double> progress;
};

// Turns the end of an installation into data: an exception becomes the text in failure, and
// finished is set either way. The release is taken by value because the coroutine needs it across
// its suspensions, when the caller's object may be gone.
QCoro::Task<> runInstall(DesktopUpdaterService *service, DesktopRelease release,
                         InstallOutcome *outcome)
{
    DesktopUpdaterService::Progress progress = [outcome](double f) { outcome->progress << f; };
    try {
        auto install = service->downloadAndInstall(release, kDevice, progress);
        co_await std::move(install);
    } catch (...) {
        outcome->failure = errorText(std::current_exception());
    }
    // Set last, so whoever sees finished also finds failure filled in.
    outcome->finished = true;
}

// A back office over TLS on a random port (the installer must come over https), and a scope with
// fake platform facilities whose updater trusts the back office's release key.
class DesktopUpdaterTest : public ::testing::Test
{
protected:
    // Runs once for each suite, and again for the suites of the derived fixtures, so the static
    // pointers are set anew each time. The directory has to exist before the options point to it.
    static void SetUpTestSuite()
    {
        s_tlsDir = new QTemporaryDir;
        devbo::Options options;
        options.tlsDir = s_tlsDir->path().toStdString();
        s_backoffice = new devbo::DevBackoffice(options);
        s_backoffice->start();
    }
    static void TearDownTestSuite()
    {
        // The server goes first, as its TLS files lie in the directory deleted next.
        delete s_backoffice;
        delete s_tlsDir;
    }

    void SetUp() override
    {
        // The back office still holds what the previous test left, so it is reset before anything
        // else. signIn() comes last, because its token must be issued after the reset.
        bo().reset();
        platform = installFakePlatform(scope);
        // The base URL carries the random port, and the CA file lets the client verify the
        // certificate of the back office.
        scope.provide<HttpClientConfig>(std::make_unique<HttpClientConfig>(HttpClientConfig{
            QString::fromStdString(bo().baseUrl()), QString::fromStdString(bo().caFile())}));
        config = scope.provide<DesktopUpdaterConfig>(std::make_unique<DesktopUpdaterConfig>(
            DesktopUpdaterConfig::fromBuildSettings(QString::fromStdString(bo().releasePublicKey()),
                                                    QStringLiteral("downloads.vidivo.example"),
                                                    {})));
        signIn();
    }

    // A fresh seed (its own tokens) and a session in it.
    void resetBackoffice()
    {
        bo().reset();
        signIn();
    }
    void signIn()
    {
        scope.get<ApiSessionNotifier>().set(
            ApiSession(QString::fromStdString(bo().issueToken("owner@vidivo.test")),
                       QStringLiteral("usr_owner"), QStringLiteral("tnt_vidivo_demo")));
    }

    static devbo::DevBackoffice &bo() { return *s_backoffice; }
    DesktopUpdaterService &updater() { return scope.get<DesktopUpdaterService>(); }

    // The release the back office offers now.
    DesktopRelease offeredRelease(const std::string &decision = "optional",
                                  const std::string &tamper = "none")
    {
        bo().setReleaseOffer(decision, "1.0.2", tamper);
        const DesktopUpdateResult result = runTask(updater().check(kDevice));
        EXPECT_TRUE(result.release.has_value());
        // Forgets the check made here, so that a later count of requests covers only what the test
        // itself does.
        bo().clearRequests();
        // After a failed expectation the test goes on with an empty release instead of reading an
        // optional that holds nothing.
        return result.release.value_or(DesktopRelease{});
    }

    // Runs downloadAndInstall, letting the 500 ms before the exit pass on the fake clock.
    InstallOutcome install(const DesktopRelease &release)
    {
        // Taken before the task starts: reportsWithStatus() skips the reports up to this point, so
        // several installations in one test do not mix.
        reportsBefore = bo().updateReports().size();
        InstallOutcome outcome;
        auto task = runInstall(&updater(), release, &outcome);
        // There are two ways out of this wait: the installation has ended, which is how a failure
        // shows, or it sleeps on the fake clock in the pause before the exit. The limit is real
        // time, because the download runs over a real connection.
        EXPECT_TRUE(waitUntil(
            [&] { return outcome.finished || platform.clock->pendingSleepers() > 0; }, 20s));
        if (!outcome.finished) {
            EXPECT_TRUE(platform.processes->exitRequests.isEmpty()) << "ended before the pause";
            // Fake time does not pass by itself, so without this step the installation would sleep
            // for good.
            platform.clock->advance(DesktopUpdaterService::kExitDelay);
            EXPECT_TRUE(waitUntil([&] { return outcome.finished; }, 5s));
        }
        return outcome;
    }

    // Makes every later process run answer with this text, whatever the command is. The text is
    // copied into the callback, so the argument need not outlive this call.
    void answerAuthenticode(const char *standardOutput)
    {
        const QByteArray out(standardOutput);
        platform.processes->onRun = [out](const FakeProcessLauncher::Call &) {
            ProcessResult r;
            r.standardOutput = out;
            return r;
        };
    }

    QString tempDir() const { return platform.paths->temporaryDir(); }
    QStringList tempEntries() const
    {
        return QDir(tempDir()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }
    QString markerPath() { return updater().pendingUpdateMarkerPath(); }

    int downloadRequests() const
    {
        int n = 0;
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix: "/downloads/a.msi" counts, "/x/downloads/a.msi" does not.
        for (const auto &r : bo().requests())
            n += r.path.rfind("/downloads/", 0) == 0 ? 1 : 0;
        return n;
    }

    // The reports with `status` since the last install() began.
    std::vector<devbo::UpdateReport> reportsWithStatus(const std::string &status) const
    {
        std::vector<devbo::UpdateReport> out;
        const auto all = bo().updateReports();
        // In a test that never calls install() the start index is 0, and all reports the back
        // office holds are looked at.
        for (std::size_t i = reportsBefore; i < all.size(); ++i)
            if (all[i].installStatus == status)
                out.push_back(all[i]);
        return out;
    }

    // The failure reported to the server and to the caller, with nothing left behind.
    void expectCleanFailure(const InstallOutcome &outcome, const QString &message)
    {
        EXPECT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.failure, message);
        const auto failed = reportsWithStatus("failed");
        // Guards failed[0] below. An ASSERT leaves only this helper, so the calling test goes on
        // after it.
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(QString::fromStdString(failed[0].errorMessage), message);
        EXPECT_EQ(QString::fromStdString(failed[0].deviceId), kDevice);
        // Holds only for failures up to the publisher check. An installation that fails later has
        // already sent this report, so such a test makes its own checks.
        EXPECT_TRUE(reportsWithStatus("downloaded").empty());
        EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(u',').toStdString();
        EXPECT_FALSE(QFileInfo::exists(markerPath()));
        EXPECT_TRUE(platform.processes->detachedStarts.isEmpty());
        EXPECT_TRUE(platform.processes->exitRequests.isEmpty());
    }

    AppScope scope;
    FakePlatform platform;
    // Not owned, the object belongs to scope. Tests change it after the updater was created and
    // expect the new values to count, so the updater must not work from an early copy.
    DesktopUpdaterConfig *config = nullptr;
    std::size_t reportsBefore = 0;

    static inline QTemporaryDir *s_tlsDir = nullptr;
    static inline devbo::DevBackoffice *s_backoffice = nullptr;
};

// ---- check ----

TEST_F(DesktopUpdaterTest, CheckSendsTheTerminalAndReadsTheOffer)
{
    bo().setReleaseOffer("required", "1.0.2");
    const DesktopUpdateResult result = runTask(updater().check(kDevice));
    EXPECT_TRUE(result.required());
    ASSERT_TRUE(result.release);
    EXPECT_EQ(result.release->version, "1.0.2");
    EXPECT_EQ(result.release->keyId, "pos-2026-01");
    EXPECT_EQ(result.release->releaseNotes,
              QStringLiteral("Faster checkout and clearer receipts."));

    // The second check carries the outcome of an earlier installation, which adds the status and
    // the error text to the body.
    runTask(updater().check(kDevice, QStringLiteral("failed"), QStringLiteral("No disk space")));
    const auto requests = bo().requests();
    std::vector<ordered_json> bodies;
    for (const auto &r : requests) {
        if (r.path == kCheckPath) {
            EXPECT_EQ(r.method, "POST");
            bodies.push_back(ordered_json::parse(r.body));
        }
    }
    ASSERT_EQ(bodies.size(), 2u);
    // Without a status the two keys are missing altogether, not present as null or as empty text.
    EXPECT_EQ(bodies[0], desktop_update::checkBody(kDevice, {}, {}));
    EXPECT_FALSE(bodies[0].contains("install_status"));
    EXPECT_FALSE(bodies[0].contains("error_message"));
    EXPECT_EQ(bodies[1]["install_status"], "failed");
    EXPECT_EQ(bodies[1]["error_message"], "No disk space");
    EXPECT_EQ(bodies[1]["device_id"], kDevice.toStdString());

    bo().setReleaseOffer("none");
    const DesktopUpdateResult none = runTask(updater().check(kDevice));
    EXPECT_EQ(none.decision, "none");
    EXPECT_FALSE(none.release);
}

TEST_F(DesktopUpdaterTest, CheckFailsOnRepliesWithoutADecisionAndOnRefusals)
{
    struct Case {
        const char *name;
        int status;
        const char *body;
        bool readError; // else HttpError
    };
    // A 200 reply whose body cannot be read as a decision gives a JsonReadError; an error status
    // gives an HttpError, although its body is well-formed JSON.
    const Case cases[] = {
        {"empty body", 200, "", true},
        {"not JSON", 200, "<html>", true},
        {"no decision", 200, R"({"release":null})", true},
        {"malformed release", 200, R"({"decision":"optional","release":{"id":"r"}})", true},
        {"server error", 503, R"({"error":{"code":"DOWN","message":"down"}})", false},
    };
    for (const Case &c : cases) {
        bo().forceReply(kCheckPath, c.status, c.body);
        try {
            runTask(updater().check(kDevice));
            // Reached only if no exception left the call; an exception of a third type would
            // escape both handlers and fail the test.
            ADD_FAILURE() << c.name << ": the check succeeded";
        } catch (const JsonReadError &) {
            EXPECT_TRUE(c.readError) << c.name;
        } catch (const HttpError &) {
            EXPECT_FALSE(c.readError) << c.name;
        }
    }
    // A list in place of the release object is read as no release, while the malformed object in
    // the table above is an error.
    bo().forceReply(kCheckPath, 200, R"({"decision":"optional","release":[{"id":"r"}]})");
    EXPECT_FALSE(runTask(updater().check(kDevice)).release);
}

// ---- installation id ----

TEST_F(DesktopUpdaterTest, InstallationIdIsMadeOnceAndKept)
{
    const QString path = updater().installationIdPath();
    EXPECT_EQ(QFileInfo(path).fileName(), "pos_device_id.txt");
    EXPECT_EQ(QFileInfo(path).absolutePath(), platform.paths->applicationSupportDir());

    const QString id = updater().getOrCreateInstallationUuid();
    // The shape of a version 4 UUID in lower case: the third group begins with 4, the fourth with
    // 8, 9, a or b.
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
            .match(id)
            .hasMatch())
        << id.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), id.toUtf8()); // no line break
    file.close();
    // The second call has to return the id stored in the file and not make another.
    EXPECT_EQ(updater().getOrCreateInstallationUuid(), id);

    struct Case {
        const char *name;
        QByteArray content;
        bool replaced;
        const char *expected;
    };
    // Content is trimmed first. If nothing is left, a new id replaces it; otherwise the text is
    // kept, even if it is not a UUID. The expected text is used only for the row that keeps its
    // content.
    const Case cases[] = {
        {"blanks only", " \r\n\t ", true, ""},
        {"empty", "", true, ""},
        {"kept, trimmed", "  till-07-id\n", false, "till-07-id"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        const QString got = updater().getOrCreateInstallationUuid();
        if (c.replaced) {
            // 32 hexadecimal digits and 4 hyphens.
            EXPECT_EQ(got.size(), 36) << c.name;
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The new id has also been written back, so the next start finds it.
            EXPECT_EQ(file.readAll(), got.toUtf8()) << c.name;
            file.close();
        } else {
            EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.name;
        }
    }
}

TEST_F(DesktopUpdaterTest, InstallationIdFallsBackToTheHostNameWhenTheFileCannotBeUsed)
{
    // A folder where the file should be: it can be neither read nor replaced.
    const QString path = updater().installationIdPath();
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(updater().getOrCreateInstallationUuid(), "till-01");
    // The folder is still there and no file was added beside it, so the fallback leaves nothing on
    // disk.
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(
        QDir(platform.paths->applicationSupportDir()).entryList(QDir::Files | QDir::NoDotAndDotDot),
        QStringList());
}

// ---- download and install ----

TEST_F(DesktopUpdaterTest, AVerifiedReleaseIsDownloadedCheckedReportedAndStarted)
{
    const DesktopRelease release = offeredRelease("required");
    // Differs from the thumbprint in the answer below only in case and blanks, which the
    // comparison ignores.
    config->expectedPublisherThumbprint = QStringLiteral("ab 12 cd 34");
    answerAuthenticode("Valid|AB12CD34\r\n");

    const InstallOutcome outcome = install(release);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.failure, "");

    // Progress: of the announced total, never falling, ending full.
    ASSERT_FALSE(outcome.progress.isEmpty());
    // Starts at 1, because each value is compared with the one before it; equal neighbours are
    // allowed.
    for (qsizetype i = 1; i < outcome.progress.size(); ++i)
        EXPECT_GE(outcome.progress[i], outcome.progress[i - 1]);
    EXPECT_DOUBLE_EQ(outcome.progress.last(), 1.0);

    const QString installer = QDir(tempDir()).filePath("vidivo-pos-1.0.2-vidivo-pos-1.0.2-x64.msi");
    const QString nativeInstaller = QDir::toNativeSeparators(installer);
    ASSERT_TRUE(QFileInfo::exists(installer)); // left for the installer to read
    EXPECT_EQ(QFileInfo(installer).size(), release.sizeBytes);

    // The Authenticode check: the exact command, the path handed over in the environment.
    ASSERT_EQ(platform.processes->runs.size(), 1);
    const auto &run = platform.processes->runs[0];
    EXPECT_EQ(run.program, "powershell.exe");
    // The command text is constant. PowerShell takes the path from the variable, so blanks, quotes
    // or a dollar sign in it cannot change the command, and -LiteralPath keeps brackets from being
    // read as wildcards.
    EXPECT_EQ(run.arguments,
              QStringList({"-NoProfile", "-NonInteractive", "-Command",
                           "$sig = Get-AuthenticodeSignature -LiteralPath "
                           "$env:VIDIVO_POS_INSTALLER_PATH; Write-Output "
                           "\"$($sig.Status)|$($sig.SignerCertificate.Thumbprint)\""}));
    EXPECT_EQ(run.environment.value("VIDIVO_POS_INSTALLER_PATH"), nativeInstaller);

    const auto downloaded = reportsWithStatus("downloaded");
    ASSERT_EQ(downloaded.size(), 1u);
    EXPECT_EQ(QString::fromStdString(downloaded[0].deviceId), kDevice);
    EXPECT_TRUE(reportsWithStatus("failed").empty());

    QFile marker(markerPath());
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    // Just the version, without a line break; reportCompletedInstallation() later compares it with
    // the version that is running.
    EXPECT_EQ(marker.readAll(), "1.0.2");
    EXPECT_EQ(QFileInfo(markerPath()).fileName(), "pos_pending_update.txt");

    ASSERT_EQ(platform.processes->detachedStarts.size(), 1);
    EXPECT_EQ(platform.processes->detachedStarts[0].program, "msiexec.exe");
    EXPECT_EQ(platform.processes->detachedStarts[0].arguments,
              QStringList({"/i", nativeInstaller}));
    // Written out instead of taken from kExitDelay, so this also fixes the length of the pause.
    EXPECT_TRUE(platform.clock->sleepRequests().contains(500ms));
    // Exactly one exit request, with code 0.
    EXPECT_EQ(platform.processes->exitRequests, QList<int>({0}));
}

TEST_F(DesktopUpdaterTest, SpoiledReleasesFailWithTheirMessageAndLeaveNothing)
{
    struct Case {
        const char *tamper;
        const char *message;
        bool downloads;
    };
    // A bad signature shows in the manifest alone, so nothing is downloaded; checksum and size can
    // be judged only on the bytes that arrive.
    const Case cases[] = {
        {"signature", "Update manifest signature is invalid.", false},
        {"checksum", "Installer checksum verification failed.", true},
        {"size", "Downloaded installer size exceeded release manifest size limit.", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tamper);
        // A reset for each row, so no offer or report of the row before is left; it also signs in
        // again.
        resetBackoffice();
        const DesktopRelease release = offeredRelease("optional", c.tamper);
        answerAuthenticode("Valid|");
        const InstallOutcome outcome = install(release);
        expectCleanFailure(outcome, QString::fromUtf8(c.message));
        EXPECT_EQ(downloadRequests() > 0, c.downloads);
        // An answer was prepared but never asked for: the publisher check comes after the tests of
        // size and checksum.
        EXPECT_TRUE(platform.processes->runs.isEmpty());
    }
}

TEST_F(DesktopUpdaterTest, UrlAndManifestAreCheckedBeforeAnyDownload)
{
    const DesktopRelease offered = offeredRelease();
    struct Case {
        const char *name;
        std::function<void(DesktopRelease &)> change;
        const char *message;
    };
    // Each row alters a copy of a good offer, and the expected message tells which test refused
    // it.
    const Case cases[] = {
        {"no signature", [](DesktopRelease &r) { r.signature.clear(); },
         "The update manifest is not signed."},
        {"no key id", [](DesktopRelease &r) { r.keyId.clear(); },
         "The update manifest is not signed."},
        {"unknown key", [](DesktopRelease &r) { r.keyId = QStringLiteral("pos-1999"); },
         "Untrusted or unknown release key_id: pos-1999"},
        // The scheme is judged before the (missing) signature.
        {"plain http",
         [](DesktopRelease &r) {
             r.installerUrl.replace(QStringLiteral("https:"), QStringLiteral("http:"));
             r.signature.clear();
         },
         "Production updates must use HTTPS."},
        {"other host",
         [](DesktopRelease &r) {
             r.installerUrl.replace(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.3"));
         },
         "Installer host 127.0.0.3 is not in approved download allowlist."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the list for each row, so that the count of 0 below speaks of this row only.
        bo().clearRequests();
        // A fresh copy in each round, so the changes of the rows do not add up.
        DesktopRelease release = offered;
        c.change(release);
        const InstallOutcome outcome = install(release);
        expectCleanFailure(outcome, QString::fromUtf8(c.message));
        EXPECT_EQ(downloadRequests(), 0);
    }
}

// Manifests of the test's own (signed with a key the updater is told to trust) around the back
// office's real package.
class OwnManifestTest : public DesktopUpdaterTest
{
protected:
    void SetUp() override
    {
        // Comes first: offeredRelease() needs the session, and config is null until the base has
        // run.
        DesktopUpdaterTest::SetUp();
        served = offeredRelease();
        // Replaces the key stored under this id. From here on the updater judges manifests by the
        // test's own key, so a changed release has to be signed again, as withSize() does.
        config->trustedReleaseKeys[QStringLiteral("pos-2026-01")] = key.publicKeyBase64();
    }

    DesktopRelease withSize(qint64 sizeBytes) const
    {
        DesktopRelease r = served;
        r.sizeBytes = sizeBytes;
        // Signed after the size is set, so the signature covers the new value and the size tests
        // are reached at all.
        return key.signedRelease(r);
    }

    TestReleaseKey key;
    DesktopRelease served;
};

TEST_F(OwnManifestTest, TheSizeLimitCutsTheDownloadAtTheFirstReportBeyondIt)
{
    answerAuthenticode("Valid|");
    // The real package is larger than 1000 bytes, so the limit is passed while the transfer runs.
    const InstallOutcome outcome = install(withSize(1000));
    expectCleanFailure(
        outcome, QStringLiteral("Downloaded installer size exceeded release manifest size limit."));
    EXPECT_TRUE(outcome.progress.isEmpty()); // no report beyond the limit reached the caller
    // The request was made, so the limit acts on the bytes as they arrive and not before the
    // download.
    EXPECT_EQ(downloadRequests(), 1);
}

TEST_F(OwnManifestTest, SizeZeroMeansNoLimitAndNoFinalSizeTest)
{
    answerAuthenticode("NotSigned|");
    const InstallOutcome outcome = install(withSize(0));
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(platform.processes->exitRequests, QList<int>({0}));
    ASSERT_FALSE(outcome.progress.isEmpty());
    EXPECT_DOUBLE_EQ(outcome.progress.last(), 1.0); // the server announced the total
}

TEST_F(OwnManifestTest, AFileSmallerThanTheManifestSizeFails)
{
    answerAuthenticode("Valid|");
    // The server sends 10 bytes fewer than the manifest states. The limit is never passed, so only
    // the comparison after the download can find the difference.
    const InstallOutcome outcome = install(withSize(served.sizeBytes + 10));
    expectCleanFailure(
        outcome, QStringLiteral("Downloaded installer size does not match the release manifest."));
    ASSERT_FALSE(outcome.progress.isEmpty());
    EXPECT_DOUBLE_EQ(outcome.progress.last(), 1.0); // of the announced total
}

TEST_F(DesktopUpdaterTest, AuthenticodeAnswersAreJudged)
{
    // No such file is created: the answer comes from the fake launcher, and the path is only
    // handed on.
    const QString file = QDir(tempDir()).filePath("pkg.msi");
    struct Case {
        const char *name;
        const char *output;
        const char *expectedThumbprint;
        const char *failure; // "" when accepted
    };
    // The output is cut at the bar and both parts are cleaned of blanks. "  Valid | 01 23 ab\tcd
    // \n" gives the status Valid and the thumbprint 0123abcd, which equals the expected " 0123
    // ABCD " once case and blanks are ignored. The status itself is compared exactly, so "valid"
    // is refused. Without a bar the whole trimmed text is the status and the thumbprint is empty.
    const Case cases[] = {
        {"valid, no thumbprint expected", "Valid|0123456789ABCDEF\r\n", "", ""},
        {"valid, thumbprint matches in any case and spacing", "  Valid | 01 23 ab\tcd \n",
         " 0123 ABCD ", ""},
        {"valid, another publisher", "Valid|0123456789ABCDEF", "FEDCBA9876543210",
         "Installer signature thumbprint does not match expected publisher."},
        {"valid without thumbprint, one expected", "Valid", "0123",
         "Installer signature thumbprint does not match expected publisher."},
        {"not signed", "NotSigned|\r\n", "0123", ""},
        {"hash mismatch", "HashMismatch|0123", "",
         "Installer publisher verification failed (Authenticode status: HashMismatch)."},
        {"not trusted", "NotTrusted|0123", "0123",
         "Installer publisher verification failed (Authenticode status: NotTrusted)."},
        {"status in other case", "valid|0123", "",
         "Installer publisher verification failed (Authenticode status: valid)."},
        {"empty output", "", "",
         "Installer publisher verification failed (Authenticode status: )."},
        {"only blanks", " \r\n", "",
         "Installer publisher verification failed (Authenticode status: )."},
        {"error text, no bar", "Get-AuthenticodeSignature : Cannot find path", "",
         "Installer publisher verification failed (Authenticode status: "
         "Get-AuthenticodeSignature : Cannot find path)."},
    };
    for (const Case &c : cases) {
        answerAuthenticode(c.output);
        config->expectedPublisherThumbprint = QString::fromUtf8(c.expectedThumbprint);
        // Stays empty when the call returns normally, which is what the accepted rows expect.
        QString failure;
        try {
            runTask(updater().verifyWindowsPublisher(file));
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(failure, QString::fromUtf8(c.failure)) << c.name;
    }
    // One run for each row, so the first recorded run belongs to the first row.
    ASSERT_EQ(platform.processes->runs.size(), qsizetype(std::size(cases)));
    EXPECT_EQ(platform.processes->runs[0].environment.value("VIDIVO_POS_INSTALLER_PATH"),
              QDir::toNativeSeparators(file));
}

TEST_F(DesktopUpdaterTest, ARefusedPublisherOrAFailingStepFailsTheWholeInstallation)
{
    const DesktopRelease release = offeredRelease();
    struct Case {
        const char *name;
        std::function<void()> arrange;
        const char *message; // "" = the failure's own text, checked by prefix
        const char *messagePrefix;
    };
    const Case cases[] = {
        {"hash mismatch", [this] { answerAuthenticode("HashMismatch|AB"); },
         "Installer publisher verification failed (Authenticode status: HashMismatch).", ""},
        {"powershell does not start",
         [this] {
             // Here the start itself fails, so there is no output to judge and the text of the
             // exception is the reason given.
             platform.processes->onRun = [](const FakeProcessLauncher::Call &) -> ProcessResult {
                 throw ProcessError("powershell.exe could not be started: No such file");
             };
         },
         "powershell.exe could not be started: No such file", ""},
        {"the downloaded report is refused",
         [this] {
             answerAuthenticode("Valid|");
             // The release was fetched before the loop, so this reply meets the report and not the
             // check. The report of the failure goes to the same path, which is why this row does
             // not go through expectCleanFailure().
             bo().forceReply(kCheckPath, 503, R"({"error":{"code":"DOWN","message":"down"}})");
         },
         "", "bad response (HTTP 503)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A reply forced in one row would otherwise stay in force for the next.
        bo().clearFaults();
        bo().clearRequests();
        c.arrange();
        const InstallOutcome outcome = install(release);
        EXPECT_TRUE(outcome.finished);
        // An empty message selects the comparison by prefix, for an error text that goes on after
        // the part given here.
        if (*c.message) {
            expectCleanFailure(outcome, QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(outcome.failure.startsWith(QString::fromUtf8(c.messagePrefix)))
                << outcome.failure.toStdString();
            EXPECT_TRUE(tempEntries().isEmpty());
            EXPECT_FALSE(QFileInfo::exists(markerPath()));
            EXPECT_TRUE(platform.processes->detachedStarts.isEmpty());
        }
    }
}

TEST_F(DesktopUpdaterTest, AnInstallerThatCannotStartIsReportedAndRemoved)
{
    const DesktopRelease release = offeredRelease();
    answerAuthenticode("NotSigned|");
    // Affects only the last step, the start of the installer; download and checks go through as
    // usual.
    platform.processes->refuseDetachedStart = QStringLiteral("msiexec.exe could not be started.");
    const InstallOutcome outcome = install(release);
    EXPECT_EQ(outcome.failure, "msiexec.exe could not be started.");
    const auto failed = reportsWithStatus("failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].errorMessage, "msiexec.exe could not be started.");
    // The report of the download goes out before the installer is started, so this one run leaves
    // both a "downloaded" and a "failed" report.
    EXPECT_EQ(reportsWithStatus("downloaded").size(), 1u);
    EXPECT_TRUE(tempEntries().isEmpty());
    EXPECT_TRUE(platform.processes->exitRequests.isEmpty());
}

// ---- after the installer ran ----

TEST_F(DesktopUpdaterTest, ACompletedInstallationIsReportedOnceForTheRunningVersion)
{
    struct Case {
        const char *name;
        QByteArray marker; // empty: no marker file
        bool reported;
        bool markerKept;
    };
    // The marker counts only if, without its blanks, it equals the running version, here 1.0.1.
    // Then the report is sent and the marker removed; a marker with any other version, older or
    // newer, stays and causes no request.
    const Case cases[] = {
        {"running version", "1.0.1", true, false},
        {"running version with blanks", " 1.0.1\r\n", true, false},
        {"another version", "1.0.2", false, true},
        {"older version", "1.0.0", false, true},
        {"no marker", "", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bo().clearRequests();
        // Only the difference is compared later, so reports made by earlier rows do not matter.
        const auto before = reportsWithStatus("installed").size();
        QFile::remove(markerPath());
        if (!c.marker.isEmpty()) {
            // The file object ends with this block, which writes out and closes the file before
            // the updater reads it.
            QFile file(markerPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.marker);
        }
        runTask(updater().reportCompletedInstallation(kDevice));
        const auto installed = reportsWithStatus("installed");
        EXPECT_EQ(installed.size() - before, c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(QString::fromStdString(installed.back().deviceId), kDevice);
        }
        EXPECT_EQ(QFileInfo::exists(markerPath()), c.markerKept);
        // The decision is made from the local marker alone, so the server hears nothing at all.
        if (!c.reported) {
            EXPECT_TRUE(bo().requests().empty());
        }
    }
}

TEST_F(DesktopUpdaterTest, AFailedInstalledReportKeepsTheMarker)
{
    QFile file(markerPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1.0.1");
    // Closed here so that the content is on disk before the updater opens the file.
    file.close();
    bo().forceReply(kCheckPath, 500, R"({"error":{"code":"X","message":"x"}})");
    // The marker may go only after the server has accepted the report; otherwise the completed
    // installation could never be reported later.
    EXPECT_THROW(runTask(updater().reportCompletedInstallation(kDevice)), HttpError);
    EXPECT_TRUE(QFileInfo::exists(markerPath()));
    bo().clearFaults();
    runTask(updater().reportCompletedInstallation(kDevice));
    EXPECT_FALSE(QFileInfo::exists(markerPath()));
}

// ---- the gate: when it asks, and the dialog's state ----

class DesktopUpdateGateTest : public DesktopUpdaterTest
{
protected:
    DesktopUpdateGate &gate() { return scope.get<DesktopUpdateGate>(); }
    // Each check that the back office accepts appears as one update report, even without a status.
    // Refused checks are not counted.
    std::size_t checks() const { return bo().updateReports().size(); }
    // Lets a check that time would have started reach the server, if one was started.
    void settle()
    {
        // Real time, because the request travels over a real connection that the fake clock does
        // not move.
        QTest::qWait(150);
        drainEventLoop();
    }
};

TEST_F(DesktopUpdateGateTest, AsksAtStartAndEvery4HoursAndNeverOpensASecondDialog)
{
    bo().setReleaseOffer("optional", "1.0.2");
    gate().start();
    ASSERT_TRUE(waitUntil([&] { return gate().dialogOpen(); }, 10s));
    EXPECT_EQ(checks(), 1u);
    EXPECT_EQ(gate().title(), "POS update available");
    EXPECT_EQ(gate().versionText(), "Version 1.0.2 is ready to install.");
    EXPECT_TRUE(gate().canPostpone());
    // -1 stands for no download; the value becomes 0 as soon as install() has begun.
    EXPECT_EQ(gate().progressValue(), -1);

    // Another check while the dialog is open asks but opens nothing new.
    SignalCounter changes(&gate(), &DesktopUpdateGate::changed);
    runTask(gate().check());
    EXPECT_EQ(checks(), 2u);
    EXPECT_EQ(changes.count(), 0);

    EXPECT_TRUE(gate().postpone());
    EXPECT_FALSE(gate().dialogOpen());
    // No fake time has passed since start(), so this stops one second before the first tick; the
    // advance by 1s further down completes the interval.
    platform.clock->advance(DesktopUpdateGate::kCheckInterval - 1s);
    settle();
    EXPECT_EQ(checks(), 2u);
    EXPECT_FALSE(gate().dialogOpen());
    platform.clock->advance(1s);
    EXPECT_TRUE(waitUntil([&] { return gate().dialogOpen(); }, 10s));
    EXPECT_EQ(checks(), 3u);
}

TEST_F(DesktopUpdateGateTest, ARequiredUpdateCannotBePostponedAndNoReleaseShowsNothing)
{
    bo().setReleaseOffer("none");
    runTask(gate().check());
    EXPECT_FALSE(gate().dialogOpen());
    // Without an open dialog there is nothing to postpone, and the call says so by returning
    // false.
    EXPECT_FALSE(gate().postpone());

    bo().setReleaseOffer("required", "1.0.3");
    runTask(gate().check());
    ASSERT_TRUE(gate().dialogOpen());
    EXPECT_TRUE(gate().required());
    EXPECT_EQ(gate().title(), "POS update required");
    EXPECT_FALSE(gate().canPostpone());
    // Calling it directly is refused too and leaves the dialog open, so the rule does not depend
    // on a hidden button.
    EXPECT_FALSE(gate().postpone());
    EXPECT_TRUE(gate().dialogOpen());
}

TEST_F(DesktopUpdateGateTest, AFailedCheckAtStartIsRetriedOnlyAtTheNextTick)
{
    bo().setReleaseOffer("optional");
    bo().refuseAll(true);
    // Set up before start(), so that the message of the first check is caught.
    LogCapture log;
    gate().start();
    // A failed check shows no dialog, so the log line is the sign that it has ended.
    ASSERT_TRUE(waitUntil([&] { return log.joined().contains("Update check failed"); }, 10s));
    EXPECT_FALSE(gate().dialogOpen());

    // The server answers again from here on, yet no new check may come before the next tick.
    bo().refuseAll(false);
    platform.clock->advance(DesktopUpdateGate::kCheckInterval - 1min);
    settle();
    EXPECT_EQ(checks(), 0u);
    platform.clock->advance(1min);
    EXPECT_TRUE(waitUntil([&] { return gate().dialogOpen(); }, 10s));
    // The refused check at the start left no report, so the one at the tick is the first.
    EXPECT_EQ(checks(), 1u);
}

TEST_F(DesktopUpdateGateTest, AFailedInstallShowsItsTextAndCanBeTriedAgain)
{
    bo().setReleaseOffer("optional", "1.0.2", "checksum");
    runTask(gate().check());
    ASSERT_TRUE(gate().dialogOpen());
    answerAuthenticode("Valid|");

    gate().install();
    // install() returns at once with the state already switched; the download goes on in the event
    // loop.
    EXPECT_TRUE(gate().downloading());
    EXPECT_EQ(gate().progressValue(), 0);
    EXPECT_FALSE(gate().canPostpone()); // no "Later" while it downloads
    EXPECT_FALSE(gate().postpone());
    ASSERT_TRUE(waitUntil([&] { return !gate().downloading(); }, 20s));
    // The prefix is put in front by failureText() for a StateError; the rest is the text of the
    // updater.
    EXPECT_EQ(gate().errorText(), "Bad state: Installer checksum verification failed.");
    EXPECT_EQ(gate().progressValue(), -1);
    EXPECT_TRUE(gate().canPostpone());

    // Again, with a sound installer now: from the manifest on, to the installer's start.
    bo().setReleaseOffer("optional", "1.0.2");
    // While a dialog is open a check opens nothing new, so the old one has to be closed before the
    // new offer can be shown.
    EXPECT_TRUE(gate().postpone());
    runTask(gate().check());
    ASSERT_TRUE(gate().dialogOpen());
    gate().install();
    EXPECT_EQ(gate().errorText(), "");
    // start() was not called in this test, so a pending sleeper is the pause before the exit and
    // not the wait for the next check.
    EXPECT_TRUE(waitUntil([&] { return platform.clock->pendingSleepers() > 0; }, 20s));
    platform.clock->advance(DesktopUpdaterService::kExitDelay);
    EXPECT_TRUE(waitUntil([&] { return !platform.processes->exitRequests.isEmpty(); }, 5s));
    // One start in the whole test: the first attempt failed at the checksum and never reached this
    // step.
    EXPECT_EQ(platform.processes->detachedStarts.size(), 1);
    EXPECT_TRUE(gate().downloading()); // the program ends; the dialog stays as it is
}

TEST(DesktopUpdateGateText, UpdaterRefusalsReadBadStateOthersTheirOwnText)
{
    // The parameter is taken by its own type, so the exception pointer holds exactly a StateError
    // or a runtime_error and failureText() can tell them apart.
    const auto text = [](auto failure) {
        return DesktopUpdateGate::failureText(std::make_exception_ptr(failure));
    };
    EXPECT_EQ(text(StateError(QStringLiteral("Update manifest signature is invalid."))),
              "Bad state: Update manifest signature is invalid.");
    EXPECT_EQ(text(std::runtime_error("Connection refused")), "Connection refused");
}

} // namespace
