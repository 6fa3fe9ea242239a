/*
 * Checks how offline order texts are sealed, opened and tied to a key held in the secure store.
 * Sealed text is the prefix "enc:v1:" followed by base64url of a JSON object with nonce n,
 * ciphertext c and tag m. The helpers take that envelope apart and rebuild it, so tests can alter
 * a single member. The ProtectorTest cases deal with the envelope, and the ProtectorKey cases with
 * creating, reusing and failing to get the key.
 */
#include "core/offline/offline_data_protector.h"
#include "core/offline/sealed_envelope.h"
#include "core/state/state_error.h"
#include "offline_fixture.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{

using json = nlohmann::ordered_json;

const QString kPrefix = QStringLiteral("enc:v1:");

// Decodes strictly: a character outside the alphabet is recorded as a test failure instead of
// being skipped. The check is not fatal, so the caller still gets a result back.
QByteArray fromBase64Url(const QString &text)
{
    auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    EXPECT_TRUE(bool(decoded)) << text.toStdString();
    return *decoded;
}

// Undoes the outer base64url layer only; the members n, c and m are still encoded texts. Expects
// the prefix to be present, as it cuts by length without looking.
json envelopeJson(const QString &sealed)
{
    const QByteArray inner = fromBase64Url(sealed.mid(kPrefix.size()));
    return json::parse(inner.toStdString());
}

// Reverse of envelopeJson. It computes no new tag, so an altered member reaches unprotect together
// with the old tag.
QString envelopeFrom(const json &object)
{
    return kPrefix + toBase64Url(QByteArray::fromStdString(object.dump()));
}

// Members are built in the order declared: the folder, then the run using it, then the protector
// taken from the run. GoogleTest makes a new fixture for each test, so no key or read count
// carries over.
class ProtectorTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ProgramRun run{dir.path()};
    OfflineDataProtector &protector = run.scope.get<OfflineDataProtector>();
};

} // namespace

TEST_F(ProtectorTest, RoundTripsAndTheEnvelopeLayout)
{
    // The empty text is a valid input and gives an empty c. The last text mixes characters of two,
    // three and four UTF-8 bytes, which a conversion through Latin-1 would damage.
    const QString texts[] = {
        QString(),
        QStringLiteral(R"({"receipt_id":"R-1","total":12.5})"),
        QStringLiteral("Caf\u00e9 \u00fcber \u20ac 5 \u2014 \U0001F354 \u0639\u0631\u0628\u064a"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString sealed = runTask(protector.protect(text));
        EXPECT_TRUE(OfflineDataProtector::isProtected(sealed));
        EXPECT_EQ(runTask(protector.unprotect(sealed)), text);

        // base64url with "=" fill, members n, c, m in this order, no blanks.
        const QString body = sealed.mid(kPrefix.size());
        // With "=" fill each group of three bytes becomes four characters, so the length is a
        // multiple of four.
        EXPECT_EQ(body.size() % 4, 0);
        EXPECT_FALSE(body.contains(QLatin1Char('+')) || body.contains(QLatin1Char('/')));
        const QByteArray inner = fromBase64Url(body);
        EXPECT_TRUE(inner.startsWith(R"({"n":")")) << inner.toStdString();
        const json object = json::parse(inner.toStdString());
        ASSERT_EQ(object.size(), 3u);
        auto it = object.begin();
        EXPECT_EQ(it.key(), "n");
        EXPECT_EQ((++it).key(), "c");
        EXPECT_EQ((++it).key(), "m");
        EXPECT_EQ(fromBase64Url(QString::fromStdString(object["n"])).size(), 12);
        // GCM does not pad, so c has as many bytes as the UTF-8 text. The count is taken from
        // toUtf8 because "é" is one QChar but two bytes.
        EXPECT_EQ(fromBase64Url(QString::fromStdString(object["c"])).size(), text.toUtf8().size());
        EXPECT_EQ(fromBase64Url(QString::fromStdString(object["m"])).size(), 16);
    }
}

TEST_F(ProtectorTest, SealsUnderAesGcmWithoutAssociatedData)
{
    // Published AES-256-GCM vector: zero key, zero nonce, 16 zero bytes.
    const QByteArray key(32, '\0');
    const QByteArray nonce(12, '\0');
    // Calls seal directly, since protect takes only a text and a published vector needs a chosen
    // key and nonce. Sixteen U+0000 characters encode to the 16 zero bytes of the vector.
    const QString sealed = SealedEnvelope::seal(key, nonce, QString(16, QChar(0)));
    const json object = envelopeJson(sealed);
    EXPECT_EQ(fromBase64Url(QString::fromStdString(object["c"])).toHex(),
              "cea7403d4d606b6e074ec5d3baf39d18");
    EXPECT_EQ(fromBase64Url(QString::fromStdString(object["m"])).toHex(),
              "d0d1c8a799996bf0265b98b5d48ab919");
    EXPECT_EQ(SealedEnvelope::open(key, sealed), QString(16, QChar(0)));
}

TEST_F(ProtectorTest, TwoSealsDifferAndBothOpen)
{
    const QString text = QStringLiteral(R"({"receipt_id":"R-2"})");
    const QString first = runTask(protector.protect(text));
    const QString second = runTask(protector.protect(text));
    EXPECT_NE(first, second);
    // Each seal needs its own nonce: reusing one under the same key breaks the protection GCM
    // gives. This is also why equal texts give different envelopes.
    EXPECT_NE(envelopeJson(first)["n"], envelopeJson(second)["n"]);
    EXPECT_EQ(runTask(protector.unprotect(first)), text);
    EXPECT_EQ(runTask(protector.unprotect(second)), text);
}

TEST_F(ProtectorTest, PlainTextPassesThroughWithoutTouchingTheKey)
{
    const QString plain = QStringLiteral(R"({"receipt_id":"R-3","items":[]})");
    EXPECT_FALSE(OfflineDataProtector::isProtected(plain));
    EXPECT_EQ(runTask(protector.unprotect(plain)), plain);
    // Text without the prefix is returned before any key lookup, so rows stored in plain form stay
    // readable even when the store is not.
    EXPECT_EQ(run.secureStore->reads, 0);
}

TEST_F(ProtectorTest, AnyChangeToTheSealedTextFailsAuthentication)
{
    const QString sealed = runTask(protector.protect(QStringLiteral(R"({"total":99.95})")));
    const json original = envelopeJson(sealed);

    for (const char *memberName : {"c", "n", "m"}) {
        SCOPED_TRACE(memberName);
        // Starts from the original in each pass, so exactly one member is wrong at a time.
        json changed = original;
        std::string value = changed[memberName];
        // Swaps in another valid base64 character, so decoding succeeds and the length stays the
        // same, leaving the tag check to object. The first character always carries data bits,
        // whereas the last one before "=" may hold unused bits whose change would go unnoticed.
        value[0] = value[0] == 'A' ? 'B' : 'A';
        changed[memberName] = value;
        EXPECT_EQ(failureOf(protector.unprotect(envelopeFrom(changed))),
                  "Offline transaction data failed authentication.");
    }
}

TEST_F(ProtectorTest, AnEnvelopeLaidOutDifferentlyStillOpens)
{
    const QString text = QStringLiteral(R"({"receipt_id":"R-5"})");
    const json original = envelopeJson(runTask(protector.protect(text)));
    // Insertion order is kept, so this object lists m, c, n. Together with the indented dump below
    // it shows that opening finds members by name and does not depend on the exact layout.
    json reordered = json::object();
    for (const char *name : {"m", "c", "n"})
        reordered[name] = original[name];
    const QString spaced = kPrefix + toBase64Url(QByteArray::fromStdString(reordered.dump(2)));
    EXPECT_EQ(runTask(protector.unprotect(spaced)), text);
}

TEST_F(ProtectorTest, MalformedEnvelopesFailWithTheirOwnError)
{
    // Sealed under the run's real key, so the two variants below can fail only because of their
    // shape.
    const json valid = envelopeJson(runTask(protector.protect(QStringLiteral("x"))));
    json missing = valid;
    missing.erase("m");
    json notText = valid;
    notText["c"] = 5;

    // In order: text that is not base64, valid base64 holding an array instead of an object, a
    // missing tag, and a ciphertext that is a number.
    const QString cases[] = {
        kPrefix + QStringLiteral("***not base64***"),
        kPrefix + toBase64Url("[1, 2, 3]"),
        envelopeFrom(missing),
        envelopeFrom(notText),
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        const std::string error = failureOf(protector.unprotect(text));
        EXPECT_FALSE(error.empty());
        // A broken layout must stay distinguishable from a wrong key or altered data, which have
        // the authentication message.
        EXPECT_NE(error, "Offline transaction data failed authentication.");
    }
}

TEST(ProtectorKey, IsCreatedOnceWhenFirstUsesOverlap)
{
    QTemporaryDir dir;
    ProgramRun run(dir.path());
    auto &protector = run.scope.get<OfflineDataProtector>();

    // Five seals and opens started together, before the store has answered once.
    std::vector<QCoro::Task<QString>> seals;
    // All five tasks are created before runTask waits for the first one, so the later calls begin
    // while the key lookup is still open.
    for (int i = 0; i < 5; ++i)
        seals.push_back(protector.protect(QStringLiteral("order %1").arg(i)));
    QStringList sealed;
    for (auto &task : seals)
        sealed << runTask(std::move(task));

    // One read and one write mean the five calls shared a single lookup. If each made its own key,
    // the last write would win and rows sealed under the other keys could never be opened again.
    EXPECT_EQ(run.secureStore->reads, 1);
    EXPECT_EQ(run.secureStore->writes, 1);
    const QString stored = run.secureStore->values.value(OfflineDataProtector::keyName());
    // 32 bytes fill 11 groups of three, the last one padded, and 11 times 4 is 44 characters.
    EXPECT_EQ(stored.size(), 44);
    EXPECT_EQ(fromBase64Url(stored).size(), 32);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(SealedEnvelope::open(fromBase64Url(stored), sealed[i]),
                  QStringLiteral("order %1").arg(i));
}

TEST(ProtectorKey, ADeletedKeyMakesANewKeyAndOldRowsFail)
{
    QTemporaryDir dir;
    QString oldKey;
    QString oldSealed;
    {
        ProgramRun first(dir.path());
        oldSealed = runTask(first.scope.get<OfflineDataProtector>().protect(QStringLiteral("A")));
        // Each ProgramRun has its own fake store, so the key is copied out here and handed to the
        // next run to stand for a store that persists.
        oldKey = first.secureStore->values.value(OfflineDataProtector::keyName());
    }
    {
        // The same key in the store: the old row still opens in a later run.
        ProgramRun again(dir.path(), {{OfflineDataProtector::keyName(), oldKey}});
        EXPECT_EQ(runTask(again.scope.get<OfflineDataProtector>().unprotect(oldSealed)),
                  QStringLiteral("A"));
        EXPECT_EQ(again.secureStore->writes, 0);
    }
    ProgramRun later(dir.path()); // the entry was deleted
    later.random->bytes(7);       // a different random stream than the first run
    auto &protector = later.scope.get<OfflineDataProtector>();
    const QString fresh = runTask(protector.protect(QStringLiteral("B")));
    const QString newKey = later.secureStore->values.value(OfflineDataProtector::keyName());
    EXPECT_EQ(later.secureStore->writes, 1);
    EXPECT_NE(newKey, oldKey);
    EXPECT_EQ(runTask(protector.unprotect(fresh)), QStringLiteral("B"));
    // The new key cannot verify the old tag, so the old row ends in an error and never in garbled
    // text.
    EXPECT_EQ(failureOf(protector.unprotect(oldSealed)),
              "Offline transaction data failed authentication.");
}

TEST(ProtectorKey, AKeyOfTheWrongSizeFailsEveryCallAndIsKept)
{
    QTemporaryDir dir;
    // Decodes without trouble but gives 16 bytes where 32 are needed, so it is the length check
    // that refuses it.
    const QString shortKey = toBase64Url(QByteArray(16, '\x2a'));
    ProgramRun run(dir.path(), {{OfflineDataProtector::keyName(), shortKey}});
    auto &protector = run.scope.get<OfflineDataProtector>();
    // A well-formed envelope is needed here, because plain text would be returned without looking
    // at the key. Its own key does not matter: the stored key is refused before opening is tried.
    const QString sealed =
        SealedEnvelope::seal(QByteArray(32, '\1'), QByteArray(12, '\2'), QStringLiteral("x"));

    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(failureOf(protector.protect(QStringLiteral("x"))),
                  "The device-bound offline encryption key is invalid.");
        EXPECT_EQ(failureOf(protector.unprotect(sealed)),
                  "The device-bound offline encryption key is invalid.");
    }
    // Two attempts with one protect and one unprotect each make four reads, so every call asks the
    // store again.
    EXPECT_EQ(run.secureStore->reads, 4) << "a failed lookup is not remembered";
    EXPECT_EQ(run.secureStore->writes, 0);
    EXPECT_EQ(run.secureStore->values.value(OfflineDataProtector::keyName()), shortKey);
}

TEST(ProtectorKey, StoreFailuresReachTheCallerAndTheNextCallTriesAgain)
{
    QTemporaryDir dir;
    ProgramRun run(dir.path());
    auto &protector = run.scope.get<OfflineDataProtector>();

    // A failed read must not be taken for a missing key, or a new key could replace one that still
    // exists.
    run.secureStore->failReads = true;
    EXPECT_EQ(failureOf(protector.protect(QStringLiteral("x"))),
              "Secure store read failed: unavailable");
    run.secureStore->failReads = false;
    // The read now finds no key, so a new one is made but cannot be saved. protect has to fail
    // here, because a row sealed under an unsaved key could not be opened in a later run.
    run.secureStore->failWrites = true;
    EXPECT_EQ(failureOf(protector.protect(QStringLiteral("x"))),
              "Secure store write failed: unavailable");
    EXPECT_FALSE(run.secureStore->values.contains(OfflineDataProtector::keyName()));

    run.secureStore->failWrites = false;
    // The same protector recovers without a restart, so neither failure may be remembered.
    const QString sealed = runTask(protector.protect(QStringLiteral("x")));
    EXPECT_EQ(runTask(protector.unprotect(sealed)), QStringLiteral("x"));
    EXPECT_TRUE(run.secureStore->values.contains(OfflineDataProtector::keyName()));
}
