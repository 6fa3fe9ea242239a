#pragma once

#include <string>

namespace devbo
{

// The development CA and a server certificate for one host, kept in a directory and made on
// first use (ca.pem, ca-key.pem, server.pem, server-key.pem).
class TlsMaterial
{
public:
    // Uses what the directory holds when it still fits `host`; creates the rest.
    static TlsMaterial ensure(const std::string &dir, const std::string &host);

    std::string caCertFile;
    std::string caKeyFile;
    std::string serverCertFile;
    std::string serverKeyFile;
};

} // namespace devbo
