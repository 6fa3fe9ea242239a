/*
 * Decides whether a release manifest was signed by a key this build trusts. The build settings
 * become a map from key id to public key; verifyReleaseManifest looks up the release's key there,
 * decodes key and signature, and has OpenSSL check the signature over the canonical JSON rebuilt
 * from the release. A refused manifest gives StateError, while a verifier that cannot run gives
 * SignatureCheckError, which passes through to the caller.
 */
#include "core/update/release_verification.h"

#include "core/state/state_error.h"

#include <memory>
#include <openssl/evp.h>

DesktopUpdaterConfig DesktopUpdaterConfig::fromBuildSettings(const QString &releaseKeyPos2026_01,
                                                             const QString &approvedDownloadHost,
                                                             const QString &expectedThumbprint)
{
    DesktopUpdaterConfig config;
    // A blank setting adds no entry, so looking up its id finds nothing instead of an empty key.
    if (!releaseKeyPos2026_01.trimmed().isEmpty())
        config.trustedReleaseKeys.emplace(QStringLiteral("pos-2026-01"),
                                          releaseKeyPos2026_01.trimmed());
    config.approvedDownloadHost = approvedDownloadHost.trimmed();
    // Kept as given, because authenticodeFailure normalizes it when comparing.
    config.expectedPublisherThumbprint = expectedThumbprint;
    return config;
}

std::optional<QString> trustedPublicKeyForKeyId(const DesktopUpdaterConfig &config,
                                                const QString &keyId)
{
    // The id must match exactly, including case.
    const auto it = config.trustedReleaseKeys.find(keyId);
    if (it == config.trustedReleaseKeys.end())
        return std::nullopt;
    return it->second;
}

bool ed25519Verify(const QByteArray &publicKey, const QByteArray &message,
                   const QByteArray &signature)
{
    // A wrong key length is a caller's error and throws, whereas a wrong signature length is just
    // a signature that does not verify.
    if (publicKey.size() != 32)
        throw std::invalid_argument("an Ed25519 public key has 32 bytes");
    if (signature.size() != 64)
        return false;
    // The unique_ptrs release the OpenSSL objects on each way out, including the throw below.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()),
                                    size_t(publicKey.size())),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 hashes internally and OpenSSL accepts no
    // separate digest for it.
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        throw SignatureCheckError("The Ed25519 verifier is not available.");
    // 1: valid; 0 or a negative value: not a valid signature of this message.
    return EVP_DigestVerify(ctx.get(),
                            reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(message.constData()),
                            size_t(message.size())) == 1;
}

namespace
{

std::optional<QByteArray> strictBase64(const QString &text)
{
    // Without the abort flag Qt skips characters outside the alphabet, and a damaged text would
    // still decode to something.
    auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Latin-1 conversion turns characters beyond it into '?', which the decoder refuses.
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace

void verifyReleaseManifest(const DesktopRelease &release, const DesktopUpdaterConfig &config)
{
    if (release.signature.isEmpty() || release.keyId.isEmpty())
        throw StateError(QStringLiteral("The update manifest is not signed."));
    const std::optional<QString> trusted = trustedPublicKeyForKeyId(config, release.keyId);
    if (!trusted || trusted->isEmpty())
        throw StateError(QStringLiteral("Untrusted or unknown release key_id: ") + release.keyId);
    const auto signature = strictBase64(release.signature);
    const auto key = strictBase64(*trusted);
    // Testing the key length here keeps ed25519Verify from throwing std::invalid_argument. The
    // signature's length is left to it: 63 decoded bytes end in the "invalid" message below.
    if (!signature || !key || key->size() != 32)
        throw StateError(QStringLiteral("Update signature configuration is malformed."));
    // The signature covers the rebuilt bytes, not the text the server sent, so a change in the
    // canonical form's field order or spacing would make existing signatures fail.
    if (!ed25519Verify(*key, buildCanonicalManifestV1Json(release).toUtf8(), *signature))
        throw StateError(QStringLiteral("Update manifest signature is invalid."));
}
