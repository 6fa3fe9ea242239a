// The update check reply and its release manifest, checked against a trusted key, and the
// installer check's output. A manifest that was not signed with the trusted key never passes;
// one that was passes, and stops passing when any signed member changes.
#include "core/json/json_read_error.h"
#include "core/state/state_error.h"
#include "core/update/desktop_release.h"
#include "core/update/desktop_updater_config.h"
#include "core/update/release_verification.h"
#include "core/update/windows_installer_rules.h"
#include "fuzz_support.h"

#include <memory>
#include <openssl/evp.h>

namespace
{

struct Signer {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, &EVP_PKEY_free};
    DesktopUpdaterConfig config;

    Signer()
    {
        // A fixed private key: the runs are reproducible.
        const QByteArray seed(32, '\x17');
        key.reset(EVP_PKEY_new_raw_private_key(
            EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(seed.constData()),
            size_t(seed.size())));
        require(key != nullptr);
        unsigned char publicKey[32];
        size_t length = sizeof publicKey;
        require(EVP_PKEY_get_raw_public_key(key.get(), publicKey, &length) == 1);
        config.trustedReleaseKeys.emplace(
            QStringLiteral("fuzz-key"),
            QString::fromLatin1(
                QByteArray(reinterpret_cast<const char *>(publicKey), 32).toBase64()));
    }

    QString sign(const QByteArray &message) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
        QByteArray signature(64, Qt::Uninitialized);
        size_t length = size_t(signature.size());
        require(EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1);
        require(EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()),
                               &length,
                               reinterpret_cast<const unsigned char *>(message.constData()),
                               size_t(message.size())) == 1);
        return QString::fromLatin1(signature.toBase64());
    }
};

bool passes(const DesktopRelease &release, const DesktopUpdaterConfig &config)
{
    try {
        verifyReleaseManifest(release, config);
        return true;
    } catch (const StateError &) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Signer signer;

    // The installer check's output is read by the same updater.
    const std::string output(reinterpret_cast<const char *>(data), size);
    const auto authenticode = installer_rules::parseAuthenticodeOutput(output);
    require(authenticode.thumbprint ==
            installer_rules::normalizedThumbprint(authenticode.thumbprint));
    (void)installer_rules::authenticodeFailure(authenticode, "AB12");
    // A file name made of outside texts stays one entry of its folder.
    const std::string fileName = installer_rules::installerFileName(output, output);
    for (const char c : fileName)
        require(c != '/' && c != '\\' && c != ':' && static_cast<unsigned char>(c) >= 0x20);

    const auto value = fuzz::json(data, size);
    if (!value)
        return 0;
    std::optional<DesktopRelease> release;
    try {
        release = DesktopUpdateResult::fromJson(*value).release;
    } catch (const JsonReadError &) {
        return 0;
    }
    if (!release)
        return 0;
    require(release->checksumSha256 == release->checksumSha256.toLower());

    // Whatever the reply claims, it carries no signature made with the trusted key.
    if (release->keyId == QLatin1String("fuzz-key"))
        require(!passes(*release, signer.config) ||
                release->signature == signer.sign(buildCanonicalManifestV1Json(*release).toUtf8()));
    else
        require(!passes(*release, signer.config));

    DesktopRelease signedRelease = *release;
    signedRelease.keyId = QStringLiteral("fuzz-key");
    signedRelease.signature = signer.sign(buildCanonicalManifestV1Json(signedRelease).toUtf8());
    require(passes(signedRelease, signer.config));
    for (QString DesktopRelease::*text :
         {&DesktopRelease::id, &DesktopRelease::version, &DesktopRelease::installerUrl,
          &DesktopRelease::checksumSha256}) {
        DesktopRelease changed = signedRelease;
        changed.*text += QLatin1Char('x');
        require(!passes(changed, signer.config));
    }
    DesktopRelease bigger = signedRelease;
    bigger.sizeBytes ^= 1;
    require(!passes(bigger, signer.config));
    return 0;
}
