/*
 * Makes a fresh Ed25519 key pair in OpenSSL and signs test data with it. The constructor throws if
 * no key comes out, so the other methods can count on one. Signing a release goes through the
 * canonical manifest text, whose raw signature is then stored as Base64.
 */
#include "test_release_key.h"

#include <openssl/evp.h>
#include <stdexcept>

struct TestReleaseKey::Key {
    EVP_PKEY *pkey = nullptr;
};

TestReleaseKey::TestReleaseKey() : m_key(std::make_unique<Key>())
{
    m_key->pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!m_key->pkey)
        throw std::runtime_error("cannot make a test Ed25519 key");
}

TestReleaseKey::~TestReleaseKey()
{
    EVP_PKEY_free(m_key->pkey);
}

QString TestReleaseKey::publicKeyBase64() const
{
    QByteArray raw(32, '\0');
    size_t size = size_t(raw.size());
    EVP_PKEY_get_raw_public_key(m_key->pkey, reinterpret_cast<unsigned char *>(raw.data()), &size);
    return QString::fromLatin1(raw.left(qsizetype(size)).toBase64());
}

QByteArray TestReleaseKey::sign(const QByteArray &message) const
{
    QByteArray signature(64, '\0');
    size_t size = size_t(signature.size());
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    // Ed25519 hashes internally, so no digest is named and the whole message goes in one call. The
    // result is kept in ok so that the context is freed before the throw.
    const bool ok = EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key->pkey) == 1 &&
                    EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(signature.data()), &size,
                                   reinterpret_cast<const unsigned char *>(message.constData()),
                                   size_t(message.size())) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok)
        throw std::runtime_error("test signing failed");
    return signature;
}

DesktopRelease TestReleaseKey::signedRelease(DesktopRelease release, const QString &keyId) const
{
    release.keyId = keyId;
    release.signature =
        QString::fromLatin1(sign(buildCanonicalManifestV1Json(release).toUtf8()).toBase64());
    return release;
}
