// The register's network stack (QNetworkAccessManager over TLS) talks to the back office:
// the development CA is accepted, and the event stream arrives line by line.
#include "dev_backoffice/dev_backoffice.h"
#include "support/test_support.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Each test gets its own server, CA directory and network manager. Members are destroyed in
// reverse order, so the manager and the replies it parents go first, then the server, and the
// directory holding its TLS files last.
class QtClientAgainstBackoffice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tlsDir.isValid());
        devbo::Options options;
        options.tlsDir = tlsDir.path().toStdString();
        // Short enough that the stream test sees a ping soon after connecting.
        options.pingInterval = std::chrono::milliseconds(200);
        server = std::make_unique<devbo::DevBackoffice>(options);
        server->start();
        // This is a copy of the process default and is never installed as the default, so a
        // manager used without it still does not know the development CA.
        ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(QSslCertificate::fromPath(QString::fromStdString(server->caFile())));
        ASSERT_FALSE(ssl.caCertificates().isEmpty());
    }

    // The TLS configuration travels with each request, not with the manager, so a request built
    // without this helper lacks the CA.
    QNetworkRequest request(const QString &path, const std::string &token)
    {
        QNetworkRequest r(QUrl(QString::fromStdString(server->baseUrl()) + path));
        r.setSslConfiguration(ssl);
        r.setRawHeader("Accept", "application/json");
        r.setRawHeader("Authorization", QByteArray("Bearer ") + QByteArray::fromStdString(token));
        return r;
    }

    QTemporaryDir tlsDir;
    std::unique_ptr<devbo::DevBackoffice> server;
    QSslConfiguration ssl;
    QNetworkAccessManager nam;
};

TEST_F(QtClientAgainstBackoffice, VerifiesTheDevelopmentCaAndReadsJson)
{
    QNetworkReply *reply =
        nam.get(request("/api/v1/stores", server->issueToken("owner@vidivo.test")));
    // get() returns before the exchange has happened, so status, error and body are read only once
    // the reply has finished.
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_TRUE(reply->readAll().startsWith("[{\"id\":\"str_downtown\""));
    reply->deleteLater();

    // Without the CA the handshake fails (a fresh manager: no connection to reuse).
    QNetworkAccessManager plainNam;
    // Built by hand because request() would attach the CA. No token is needed, since the handshake
    // ends before any HTTP is sent.
    QNetworkRequest untrusted(QUrl(QString::fromStdString(server->baseUrl()) + "/api/v1/stores"));
    QNetworkReply *refused = plainNam.get(untrusted);
    ASSERT_TRUE(waitUntil([&] { return refused->isFinished(); }));
    EXPECT_EQ(refused->error(), QNetworkReply::SslHandshakeFailedError);
    refused->deleteLater();
}

TEST_F(QtClientAgainstBackoffice, EventStreamDeliversPingsAndTheRevocationLine)
{
    const std::string token = server->issueToken("cashier@vidivo.test");
    QNetworkReply *reply = nam.get(request("/api/v1/auth/events", token));
    QByteArray received;
    // readAll() drains the reply, so the received buffer is the one full copy of the stream.
    // Searching it also finds text that was split over two reads.
    QObject::connect(reply, &QIODevice::readyRead, [&] { received += reply->readAll(); });
    ASSERT_TRUE(waitUntil([&] { return received.contains(": ping\n"); }));
    EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toString(), "text/event-stream");

    server->revokeSession(token);
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    // The newlines on both sides prove that the event field fills a whole line.
    EXPECT_TRUE(received.contains("\nevent: session.revoked\n")) << received.toStdString();
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    reply->deleteLater();
}

TEST_F(QtClientAgainstBackoffice, StoppingWithAnOpenStreamEndsItForTheClient)
{
    QNetworkReply *reply =
        nam.get(request("/api/v1/auth/events", server->issueToken("admin@vidivo.test")));
    QByteArray received;
    QObject::connect(reply, &QIODevice::readyRead, [&] { received += reply->readAll(); });
    // Waiting for the greeting makes sure the stream is open before the server stops; otherwise
    // the test could end up checking a refused connection.
    ASSERT_TRUE(waitUntil([&] { return received.contains(": connected"); }));
    server->stop();
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    // A shutdown must not look like a revoked session to the client.
    EXPECT_FALSE(received.contains("session.revoked"));
    reply->deleteLater();
}

TEST_F(QtClientAgainstBackoffice, FaultsReachQtAsTheErrorKindsTheClientMaps)
{
    const std::string token = server->issueToken("owner@vidivo.test");
    // Returns the error of one fresh request; a time-out of 0 leaves the transfer time-out unset.
    const auto fetch = [&](int transferTimeoutMs = 0) {
        QNetworkAccessManager fresh; // no kept-alive connection from an earlier row
        QNetworkRequest r = request("/api/v1/stores", token);
        if (transferTimeoutMs) {
            r.setTransferTimeout(transferTimeoutMs);
        }
        QNetworkReply *reply = fresh.get(r);
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }, std::chrono::seconds(10)));
        const auto error = reply->error();
        // The error is copied out first, and the reply is deleted at once because its manager is a
        // local that dies on return.
        delete reply;
        return error;
    };

    server->dropConnections("/api/v1/stores", true);
    EXPECT_EQ(fetch(), QNetworkReply::RemoteHostClosedError);
    server->clearFaults();

    // The reply is held back ten times longer than the 300 ms the client allows, so the client
    // gives up first.
    server->setLatency("/api/v1/stores", std::chrono::milliseconds(3000));
    EXPECT_EQ(fetch(300), QNetworkReply::OperationCanceledError) << "transfer time-out";
    server->clearFaults();

    server->forceReply("/api/v1/stores", 403, R"({"error":{"code":"FORBIDDEN","message":"No"}})");
    EXPECT_EQ(fetch(), QNetworkReply::ContentAccessDenied);
    server->clearFaults();

    server->refuseAll(true);
    EXPECT_EQ(fetch(), QNetworkReply::ConnectionRefusedError);
    server->refuseAll(false);
    // The same address must answer again once refusal is switched off.
    EXPECT_EQ(fetch(), QNetworkReply::NoError);
}

} // namespace
