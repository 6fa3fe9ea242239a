/*
 * Keeps a development CA and one server certificate, both on P-256 keys, as PEM files in a
 * directory. ensure() loads what is there, replaces the CA if it is absent, mismatched or near
 * expiry, then does the same for the server certificate, which must also fit the host and be
 * signed by the current CA. The CA has to be settled first, because its key signs the server
 * certificate. The helpers read, build and check certificates; failed key generation, extensions,
 * signing or writing end in a std::runtime_error.
 */
#include "tls_material.h"

#include <arpa/inet.h>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <sys/stat.h>

namespace devbo
{
namespace
{

namespace fs = std::filesystem;

struct Free {
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
    void operator()(X509 *p) const { X509_free(p); }
    void operator()(BIO *p) const { BIO_free(p); }
    void operator()(GENERAL_NAMES *p) const { GENERAL_NAMES_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;
using Bio = std::unique_ptr<BIO, Free>;

[[noreturn]] void fail(const std::string &what)
{
    throw std::runtime_error("TLS setup: " + what);
}

// inet_pton takes only literal addresses, so a host name gives false. 16 bytes are enough for the
// larger IPv6 form.
bool isIpAddress(const std::string &host)
{
    unsigned char buf[16];
    return inet_pton(AF_INET, host.c_str(), buf) == 1 ||
           inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

Key newKey()
{
    Key key(EVP_EC_gen("P-256"));
    if (!key) {
        fail("key generation failed");
    }
    return key;
}

// A file that cannot be opened or parsed gives a null Cert, not an exception; ensure() takes null
// as a reason to make a new one.
Cert readCert(const fs::path &file)
{
    Bio bio(BIO_new_file(file.c_str(), "r"));
    return Cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

Key readKey(const fs::path &file)
{
    Bio bio(BIO_new_file(file.c_str(), "r"));
    return Key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

// Writes through a temporary file so a half-written PEM is never picked up.
void writePem(const fs::path &file, bool secret, const std::function<int(BIO *)> &write)
{
    const fs::path tmp = file.string() + ".tmp";
    {
        // The mask is set before the file exists, so a newly created key file starts as 0600 and a
        // certificate as 0644. umask is process-wide, hence the restore right after the open.
        const mode_t old = umask(secret ? 077 : 022);
        Bio bio(BIO_new_file(tmp.c_str(), "w"));
        umask(old);
        if (!bio || write(bio.get()) != 1) {
            fail("cannot write " + tmp.string());
        }
    }
    // Needed beside the umask, which has no effect on a .tmp file left from an earlier run.
    fs::permissions(tmp, secret ? fs::perms::owner_read | fs::perms::owner_write
                                : fs::perms::owner_read | fs::perms::owner_write |
                                      fs::perms::group_read | fs::perms::others_read);
    // The BIO was closed with the block above, so its buffered bytes are in the file before it
    // takes the final name.
    fs::rename(tmp, file);
}

// Adds one extension given in OpenSSL's config syntax. Values such as "hash" and "keyid:always"
// are worked out from the subject and issuer in the context, so both need their public keys first,
// and the CA its key identifier.
void addExtension(X509 *cert, X509 *issuer, int nid, const std::string &value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) {
        fail("bad extension " + value);
    }
    // X509_add_ext stores a copy, so the local object still has to be freed.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Returns an unsigned certificate. The caller sets the issuer and extensions and signs last, since
// the signature covers them all.
Cert newCert(EVP_PKEY *key, const std::string &commonName, long days)
{
    Cert cert(X509_new());
    // The version field counts from zero: 2 means v3, which extensions require.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7f;
    BIGNUM *bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Starting an hour back lets a client with a slightly slow clock accept the certificate at
    // once.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>("Vidivo Development"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>(commonName.c_str()), -1, -1,
                               0);
    return cert;
}

bool certNamesHost(X509 *cert, const std::string &host)
{
    return isIpAddress(host) ? X509_check_ip_asc(cert, host.c_str(), 0) == 1
                             : X509_check_host(cert, host.c_str(), host.size(), 0, nullptr) == 1;
}

// X509_cmp_time returns 0 on error, which counts as expired here.
bool stillValidFor(X509 *cert, long seconds)
{
    time_t later = time(nullptr) + seconds;
    return X509_cmp_time(X509_get0_notAfter(cert), &later) > 0;
}

} // namespace

TlsMaterial TlsMaterial::ensure(const std::string &dirText, const std::string &host)
{
    const fs::path dir(dirText);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        fail("cannot create " + dir.string() + ": " + ec.message());
    }
    fs::permissions(dir, fs::perms::owner_all, ec);

    TlsMaterial m;
    m.caCertFile = (dir / "ca.pem").string();
    m.caKeyFile = (dir / "ca-key.pem").string();
    m.serverCertFile = (dir / "server.pem").string();
    m.serverKeyFile = (dir / "server-key.pem").string();

    Cert ca = readCert(m.caCertFile);
    Key caKey = readKey(m.caKeyFile);
    bool newCa = false;
    // The pair is replaced as a whole, because a new key cannot go with an old certificate. 30
    // days of remaining life are required.
    if (!ca || !caKey || X509_check_private_key(ca.get(), caKey.get()) != 1 ||
        !stillValidFor(ca.get(), 30L * 24 * 3600)) {
        caKey = newKey();
        ca = newCert(caKey.get(), "Vidivo Development CA", 3650);
        // Issuer equals subject, which with its own key's signature makes the CA self-signed.
        X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
        addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
        addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
        if (X509_sign(ca.get(), caKey.get(), EVP_sha256()) <= 0) {
            fail("cannot sign the CA");
        }
        // If the run stops between these two writes, the next one finds a key and certificate that
        // do not belong together and makes a new pair.
        writePem(m.caKeyFile, true, [&](BIO *b) {
            return PEM_write_bio_PrivateKey(b, caKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
        });
        writePem(m.caCertFile, false, [&](BIO *b) { return PEM_write_bio_X509(b, ca.get()); });
        newCa = true;
    }

    Cert server = readCert(m.serverCertFile);
    Key serverKey = readKey(m.serverKeyFile);
    Key caPublic(X509_get_pubkey(ca.get()));
    const bool reuse = !newCa && server && serverKey &&
                       X509_check_private_key(server.get(), serverKey.get()) == 1 &&
                       X509_verify(server.get(), caPublic.get()) == 1 &&
                       certNamesHost(server.get(), host) && stillValidFor(server.get(), 24 * 3600);
    if (!reuse) {
        serverKey = newKey();
        server = newCert(serverKey.get(), host, 397);
        X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
        std::string san = isIpAddress(host) ? "IP:" + host : "DNS:" + host;
        if (host != "localhost") {
            san += ",DNS:localhost";
        }
        if (host != "127.0.0.1") {
            san += ",IP:127.0.0.1";
        }
        addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
        addExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
        addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
        addExtension(server.get(), ca.get(), NID_subject_key_identifier, "hash");
        addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
        addExtension(server.get(), ca.get(), NID_subject_alt_name, san);
        if (X509_sign(server.get(), caKey.get(), EVP_sha256()) <= 0) {
            fail("cannot sign the server certificate");
        }
        writePem(m.serverKeyFile, true, [&](BIO *b) {
            return PEM_write_bio_PrivateKey(b, serverKey.get(), nullptr, nullptr, 0, nullptr,
                                            nullptr);
        });
        writePem(m.serverCertFile, false,
                 [&](BIO *b) { return PEM_write_bio_X509(b, server.get()); });
    }
    return m;
}

} // namespace devbo
