#pragma once

#include "core/platform/fakes/fake_app_paths.h"
#include "core/platform/fakes/fake_clock.h"
#include "core/platform/fakes/fake_connectivity_monitor.h"
#include "core/platform/fakes/fake_secure_random.h"
#include "core/platform/fakes/fake_secure_store.h"
#include "core/state/app_scope.h"
#include "support/test_support.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <exception>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// The message of a task that must fail; a test failure when it succeeds.
template <typename T> std::string failureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const std::exception &e) {
        return e.what();
    }
    ADD_FAILURE() << "the call did not fail";
    return {};
}

inline QString toBase64Url(const QByteArray &data)
{
    return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding));
}

// AppPaths whose database folder is chosen by the test, so several scopes (runs of the program)
// can share one database file.
class FixedDatabaseDir : public FakeAppPaths
{
public:
    explicit FixedDatabaseDir(QString dir) : m_dir(std::move(dir)) {}
    QString databaseDir() const override { return m_dir; }

private:
    QString m_dir;
};

// One run of the program: a scope with fakes, its database in `databaseDir`, and a secure store
// that starts with `secrets`.
struct ProgramRun {
    explicit ProgramRun(const QString &databaseDir, QMap<QString, QString> secrets = {});

    AppScope scope;
    FakeSecureStore *secureStore = nullptr;
    FakeSecureRandom *random = nullptr;
    FakeClock *clock = nullptr;
    FakeConnectivityMonitor *connectivity = nullptr;
};

// A plain connection of the test's own, to make and inspect database files.
class RawDatabase
{
public:
    explicit RawDatabase(const QString &path);
    ~RawDatabase();
    RawDatabase(const RawDatabase &) = delete;
    RawDatabase &operator=(const RawDatabase &) = delete;

    void exec(const std::string &sql);
    // Every row of the query, each value as text ("<null>" for NULL).
    std::vector<QStringList> rows(const std::string &sql);
    QString value(const std::string &sql);
    int userVersion() { return value("PRAGMA user_version").toInt(); }
    QStringList tables();

private:
    sqlite3 *m_db = nullptr;
};

inline const QString kNull = QStringLiteral("<null>");
