#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

// The cipher itself cannot run (the crypto library failed): no text can be sealed or opened, so
// the failure says nothing about the text at hand.
class SealingUnavailableError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The sealed form of an offline order text: "enc:v1:" + base64url of {"n","c","m"} (AES-256-GCM
// nonce, ciphertext and tag, each base64url), no associated data. Pure functions; the caller
// supplies the key and the nonce.
class SealedEnvelope
{
public:
    static constexpr qsizetype kKeySize = 32;
    static constexpr qsizetype kNonceSize = 12;
    static constexpr qsizetype kTagSize = 16;

    static bool isSealed(const QString &text);

    // Seals `plain` (UTF-8) under the 32-byte `key` with the 12-byte `nonce`.
    static QString seal(const QByteArray &key, const QByteArray &nonce, const QString &plain);

    // Opens a sealed text. Throws StateError "Offline transaction data failed authentication."
    // when the tag does not verify, std::runtime_error (or a JSON error) for a malformed
    // envelope, and SealingUnavailableError when the cipher cannot run.
    static QString open(const QByteArray &key, const QString &sealed);

    static QString authenticationFailedMessage();
};
