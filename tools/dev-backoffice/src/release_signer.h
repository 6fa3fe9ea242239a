#pragma once

#include <memory>
#include <string>

namespace devbo
{

// The Ed25519 key that signs release manifests: read from a PEM file, or made and kept there on
// first use.
class ReleaseSigner
{
public:
    // Reads `keyFile` (PKCS#8 PEM); when it does not exist, generates a key and writes it there
    // (owner-readable only). An empty path keeps a generated key in memory. Throws
    // std::runtime_error when the file exists but holds no Ed25519 private key.
    static std::shared_ptr<ReleaseSigner> loadOrCreate(const std::string &keyFile);
    ~ReleaseSigner();

    ReleaseSigner(const ReleaseSigner &) = delete;
    ReleaseSigner &operator=(const ReleaseSigner &) = delete;

    std::string signBase64(const std::string &message) const; // 64-byte signature, base64
    std::string publicKeyBase64() const;                      // 32-byte public key, base64

private:
    explicit ReleaseSigner(void *key) : key_(key) {}
    void *key_; // EVP_PKEY
};

std::string base64Encode(const std::string &bytes);
std::string sha256HexOf(const std::string &bytes); // lower case

} // namespace devbo
