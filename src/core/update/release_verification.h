#pragma once

#include "core/update/desktop_release.h"
#include "core/update/desktop_updater_config.h"

#include <QByteArray>
#include <stdexcept>

// The Ed25519 verifier itself could not run (not a verdict on the signature).
class SignatureCheckError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Whether `signature` (64 bytes) is a valid Ed25519 (RFC 8032) signature of `message` under
// `publicKey` (32 bytes). A signature of another length is not valid; a key of another length
// throws std::invalid_argument; a verifier that cannot run throws SignatureCheckError.
[[nodiscard]] bool ed25519Verify(const QByteArray &publicKey, const QByteArray &message,
                                 const QByteArray &signature);

// Checks the release's signature over its canonical manifest with the trusted key of its key id.
// Throws StateError with "The update manifest is not signed.", "Untrusted or unknown release
// key_id: <id>", "Update manifest signature is invalid." or "Update signature configuration is
// malformed." (a signature or trusted key that is not base64, or a key that is not 32 bytes).
void verifyReleaseManifest(const DesktopRelease &release, const DesktopUpdaterConfig &config);
