/*
 * Seals and opens texts under one device key, which is fetched from the secure store when first
 * needed and then held in memory. Sealing, opening and preloading all go through key(), which
 * answers from m_key or joins the lookup.
 */
#include "core/offline/offline_data_protector.h"

#include "core/offline/sealed_envelope.h"
#include "core/platform/secure_random.h"
#include "core/platform/secure_store.h"
#include "core/state/app_scope.h"
#include "core/state/state_error.h"

OfflineDataProtector::OfflineDataProtector(AppScope &scope) : m_scope(scope) {}

OfflineDataProtector::~OfflineDataProtector()
{
    if (m_key)
        m_key->fill('\0');
}

bool OfflineDataProtector::isProtected(const QString &text)
{
    return SealedEnvelope::isSealed(text);
}

QCoro::Task<QString> OfflineDataProtector::protect(QString text)
{
    const QByteArray deviceKey = co_await key();
    const QByteArray nonce = m_scope.get<SecureRandom>().bytes(SealedEnvelope::kNonceSize);
    co_return SealedEnvelope::seal(deviceKey, nonce, text);
}

QCoro::Task<QString> OfflineDataProtector::unprotect(QString text)
{
    // Plain text returns before the key is asked for, so it can be read even when the secure store
    // fails.
    if (!isProtected(text))
        co_return text;
    const QByteArray deviceKey = co_await key();
    co_return SealedEnvelope::open(deviceKey, text);
}

QCoro::Task<> OfflineDataProtector::loadKey()
{
    co_await key();
}

QCoro::Task<QByteArray> OfflineDataProtector::key()
{
    // A copy: QCoro moves from an lvalue given to co_return.
    if (m_key)
        co_return QByteArray(*m_key);
    // Overlapping first uses share one lookup, so a key is generated at most once.
    co_return co_await m_keyLookup.join([this] { return lookUpKey(); });
}

QCoro::Task<QByteArray> OfflineDataProtector::lookUpKey()
{
    SecureStore &store = m_scope.get<SecureStore>();
    std::optional<QString> stored = co_await store.read(keyName());
    if (!stored) {
        const QByteArray fresh = m_scope.get<SecureRandom>().bytes(SealedEnvelope::kKeySize);
        const QString encoded = QString::fromLatin1(fresh.toBase64(QByteArray::Base64UrlEncoding));
        // Awaited before the key is used: if the write throws, nothing has been sealed under a key
        // that was never saved.
        co_await store.write(keyName(), encoded);
        stored = encoded;
    }
    // Without the abort flag, Qt would skip invalid characters and could return a wrong key.
    const auto decoded = QByteArray::fromBase64Encoding(
        stored->toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != SealedEnvelope::kKeySize)
        throw StateError(invalidKeyMessage()); // a damaged value is kept, never replaced
    // Set only after the size check, so a bad value is not held in memory.
    m_key = *decoded;
    co_return QByteArray(*decoded);
}
