#pragma once

#include <string>

namespace devbo
{

// A salted PBKDF2 hash of a password or PIN; the clear text is never kept.
struct SecretHash {
    std::string salt; // hex
    std::string hash; // hex

    static SecretHash of(const std::string &secret);
    bool matches(const std::string &secret) const; // constant time
    bool empty() const { return hash.empty(); }
};

std::string sha256Hex(const std::string &data);
std::string randomHex(std::size_t bytes);

} // namespace devbo
