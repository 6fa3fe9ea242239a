/*
 * Holds an Ed25519 key and signs text with it, giving signature and public key as base64.
 * loadOrCreate is the way to get a signer: it reads the key file or generates a key, and the
 * returned object owns the OpenSSL key until its destructor frees it. The two free functions turn
 * raw bytes into base64 or a SHA-256 hex string.
 */
#include "release_signer.h"

#include <cstdio>
#include <filesystem>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace devbo
{

std::string base64Encode(const std::string &bytes)
{
    // Every started group of 3 bytes becomes 4 characters, plus one for the NUL that
    // EVP_EncodeBlock appends. A 32-byte key needs 4 * 11 + 1 = 45, and the resize below cuts it
    // to 44.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                                  reinterpret_cast<const unsigned char *>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string sha256HexOf(const std::string &bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    static const char *hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::shared_ptr<ReleaseSigner> ReleaseSigner::loadOrCreate(const std::string &keyFile)
{
    if (!keyFile.empty() && std::filesystem::exists(keyFile)) {
        FILE *f = std::fopen(keyFile.c_str(), "r");
        EVP_PKEY *key = f ? PEM_read_PrivateKey(f, nullptr, nullptr, nullptr) : nullptr;
        if (f) {
            std::fclose(f);
        }
        // A file that cannot be opened or parsed leaves key null and throws here too, so an
        // existing file is never overwritten by a new key. EVP_PKEY_free accepts null.
        if (!key || EVP_PKEY_get_id(key) != EVP_PKEY_ED25519) {
            EVP_PKEY_free(key);
            throw std::runtime_error("release key " + keyFile + " is not an Ed25519 private key");
        }
        return std::shared_ptr<ReleaseSigner>(new ReleaseSigner(key));
    }
    EVP_PKEY *key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!key) {
        throw std::runtime_error("cannot generate the release signing key");
    }
    // Ownership passes to the signer before the file is written, so a failed write frees the key
    // when it throws.
    auto signer = std::shared_ptr<ReleaseSigner>(new ReleaseSigner(key));
    if (!keyFile.empty()) {
        // The mask makes the new file readable by its owner alone from the moment it is created.
        // It applies to the whole process, so it is restored straight after fopen.
        const mode_t old = umask(077);
        FILE *f = std::fopen(keyFile.c_str(), "w");
        umask(old);
        const bool ok =
            f && PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        if (f) {
            std::fclose(f);
        }
        if (!ok) {
            throw std::runtime_error("cannot write the release key to " + keyFile);
        }
    }
    return signer;
}

ReleaseSigner::~ReleaseSigner()
{
    EVP_PKEY_free(static_cast<EVP_PKEY *>(key_));
}

std::string ReleaseSigner::signBase64(const std::string &message) const
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    std::string sig(64, '\0');
    std::size_t size = sig.size();
    // Ed25519 takes no separate digest, hence the null digest type, and OpenSSL signs with it in
    // one call rather than by update and final.
    const bool ok =
        ctx &&
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, static_cast<EVP_PKEY *>(key_)) == 1 &&
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(sig.data()), &size,
                       reinterpret_cast<const unsigned char *>(message.data()),
                       message.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) {
        throw std::runtime_error("release manifest signing failed");
    }
    sig.resize(size);
    return base64Encode(sig);
}

std::string ReleaseSigner::publicKeyBase64() const
{
    std::string raw(32, '\0');
    std::size_t size = raw.size();
    if (EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY *>(key_),
                                    reinterpret_cast<unsigned char *>(raw.data()), &size) != 1) {
        throw std::runtime_error("cannot read the release public key");
    }
    raw.resize(size);
    return base64Encode(raw);
}

} // namespace devbo
