/*
 * Hashes secrets with PBKDF2 and a random salt, checks a candidate against a stored hash, and
 * offers plain SHA-256 and random bytes as hex. SecretHash::of and matches both go through derive,
 * so the two have to agree on salt form, iteration count and output size. OpenSSL failures are
 * thrown as runtime_error.
 */
#include "secret_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>
#include <vector>

namespace devbo
{
namespace
{

// Low on purpose: seeds are hashed at every start and reset; still salted and slow enough
// that the state file does not give PINs away at a glance.
constexpr int kIterations = 2000;

std::string toHex(const unsigned char *data, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0x0f]);
    }
    return out;
}

// The salt goes in as its hex text, not as decoded bytes. The iteration count is not stored beside
// the hash, so changing kIterations makes every hash saved earlier stop matching.
std::string derive(const std::string &secret, const std::string &salt)
{
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()),
                          reinterpret_cast<const unsigned char *>(salt.data()),
                          static_cast<int>(salt.size()), kIterations, EVP_sha256(), sizeof out,
                          out) != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    return toHex(out, sizeof out);
}

} // namespace

SecretHash SecretHash::of(const std::string &secret)
{
    SecretHash h;
    // A fresh salt on each call gives equal secrets different hashes.
    h.salt = randomHex(16);
    h.hash = derive(secret, h.salt);
    return h;
}

bool SecretHash::matches(const std::string &secret) const
{
    // A default-constructed SecretHash, meaning no secret was set, matches nothing, not even an
    // empty input.
    if (hash.empty()) {
        return false;
    }
    const std::string candidate = derive(secret, salt);
    // CRYPTO_memcmp needs equal lengths, so the size is checked first.
    return candidate.size() == hash.size() &&
           CRYPTO_memcmp(candidate.data(), hash.data(), hash.size()) == 0;
}

std::string sha256Hex(const std::string &data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), out, &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return toHex(out, size);
}

std::string randomHex(std::size_t bytes)
{
    std::vector<unsigned char> buf(bytes);
    if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1) {
        throw std::runtime_error("no random bytes");
    }
    return toHex(buf.data(), buf.size());
}

} // namespace devbo
