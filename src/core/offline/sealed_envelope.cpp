/*
 * Turns an order text into a printable sealed string and back with AES-256-GCM through OpenSSL.
 * seal encrypts the UTF-8 bytes, writes nonce, ciphertext and tag as base64url members of a small
 * JSON object, then encodes that object again behind a prefix. open reverses this: it first tries
 * a strict reader for exactly that layout and falls back to the JSON parser, then decrypts and
 * returns text only once the tag has verified. Apart from the cipher and the decoding table, both
 * built once, calls share no state. The exception type separates a failing crypto library from an
 * envelope that is malformed or does not authenticate.
 */
#include "core/offline/sealed_envelope.h"

#include "core/state/state_error.h"

#include <QUtf8StringView>
#include <array>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace
{

constexpr char kPrefix[] = "enc:v1:";
// Must equal the length of kPrefix without its terminating zero, because open() skips this many
// characters.
constexpr qsizetype kPrefixSize = 7;

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding;

// The cipher is fetched once and shared by every call.
const EVP_CIPHER *aesGcm()
{
    // Initialisation of a local static is thread-safe and runs once, so a fetch that returned null
    // is not repeated and later calls throw as well.
    static const std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
        EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr), &EVP_CIPHER_free);
    if (!cipher)
        throw SealingUnavailableError("AES-256-GCM is not available.");
    return cipher.get();
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext()
{
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        throw SealingUnavailableError("Cannot create a cipher context.");
    return ctx;
}

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// The non-const data() detaches a shared QByteArray, so writing through this pointer cannot alter
// another copy.
unsigned char *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

// base64url (RFC 4648 §5) with optional "=" fill; none for any other character or a bad length.
template <typename Char> std::optional<QByteArray> fromBase64Url(const Char *data, qsizetype size)
{
    static const auto table = [] {
        std::array<qint32, 256> t{};
        t.fill(-1);
        const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        for (int i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(alphabet[i])] = i;
        return t;
    }();
    // The cast to unsigned matters for both character types: a negative char becomes an index from
    // 128 to 255, and a UTF-16 unit above 255 is refused before it can index past the table.
    const auto sextet = [](Char c) -> qint32 {
        const auto unit = static_cast<std::make_unsigned_t<Char>>(c);
        return unit < 256 ? table[unit] : -1;
    };
    // Fill is removed only when it completes a group of four: "QQ==" shrinks to two characters,
    // while in "QQ=" the sign stays and is refused as a foreign character.
    if (size % 4 == 0 && size > 0 && data[size - 1] == '=')
        size -= (size > 1 && data[size - 2] == '=') ? 2 : 1;
    // One leftover character carries six bits, too few for a byte.
    if (size % 4 == 1)
        return std::nullopt;
    // Two leftover characters give one byte and three give two, so six characters make 3 + 1 = 4
    // bytes.
    QByteArray out(size / 4 * 3 + (size % 4 ? size % 4 - 1 : 0), Qt::Uninitialized);
    auto *write = reinterpret_cast<unsigned char *>(out.data());
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        const qint32 a = sextet(data[i]), b = sextet(data[i + 1]), c = sextet(data[i + 2]),
                     d = sextet(data[i + 3]);
        // The -1 for a foreign character has its sign bit set, so a single test of the OR catches
        // it in any of the four places.
        if ((a | b | c | d) < 0)
            return std::nullopt;
        const quint32 bits = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6 | quint32(d);
        write[0] = static_cast<unsigned char>(bits >> 16);
        write[1] = static_cast<unsigned char>(bits >> 8);
        write[2] = static_cast<unsigned char>(bits);
        write += 3;
    }
    // For "QQ" both values are 16, the bits are 0x410000 and the one byte written is 0x41, "A".
    // With two characters c stays 0 and no second byte is written.
    if (size - i >= 2) {
        const qint32 a = sextet(data[i]), b = sextet(data[i + 1]);
        const qint32 c = size - i == 3 ? sextet(data[i + 2]) : 0;
        if ((a | b | c) < 0)
            return std::nullopt;
        const quint32 bits = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6;
        *write++ = static_cast<unsigned char>(bits >> 16);
        if (size - i == 3)
            *write++ = static_cast<unsigned char>(bits >> 8);
    }
    return out;
}

template <typename Char>
QByteArray decodeBase64Url(const Char *data, qsizetype size, const char *what)
{
    auto decoded = fromBase64Url(data, size);
    if (!decoded)
        throw std::runtime_error(std::string("Sealed offline data: ") + what +
                                 " is not valid base64url.");
    return std::move(*decoded);
}

QString decodeUtf8(const QByteArray &data, const char *what)
{
    // Checked beforehand because fromUtf8 would quietly put replacement characters in place of
    // invalid bytes.
    if (!QUtf8StringView(data).isValidUtf8())
        throw std::runtime_error(std::string("Sealed offline data: ") + what +
                                 " is not valid UTF-8.");
    return QString::fromUtf8(data);
}

QByteArray member(const nlohmann::json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        throw std::runtime_error(std::string("Sealed offline data: member \"") + name +
                                 "\" is missing or not text.");
    const std::string &text = it->get_ref<const std::string &>();
    return decodeBase64Url(text.data(), qsizetype(text.size()), name);
}

// Reads `"<name>":"<base64url>"` at `at` and moves `at` past it; false when the text there is
// anything else.
bool takeMember(const QByteArray &text, qsizetype &at, char name, QByteArray *value)
{
    const char head[] = {'"', name, '"', ':', '"'};
    const char *data = text.constData();
    // The length is compared first so that memcmp cannot read past the end of the text.
    if (text.size() - at < qsizetype(sizeof head) || std::memcmp(data + at, head, sizeof head) != 0)
        return false;
    const qsizetype start = at + qsizetype(sizeof head);
    // The first quote ends the value. Were it an escaped one, the backslash before it would fail
    // the base64url decoding, so the value is not cut short unnoticed.
    const void *quote = std::memchr(data + start, '"', size_t(text.size() - start));
    if (!quote)
        return false;
    const qsizetype end = static_cast<const char *>(quote) - data;
    auto decoded = fromBase64Url(data + start, end - start);
    if (!decoded)
        return false; // escapes or other characters: left to the JSON parser
    *value = std::move(*decoded);
    at = end + 1;
    return true;
}

// The layout seal() writes, read without a JSON parser; false when the text is laid out in any
// other way (the caller then parses it as JSON).
bool readCanonical(const QByteArray &text, QByteArray *n, QByteArray *c, QByteArray *m)
{
    qsizetype at = 1;
    // Each size test precedes its at() call, which needs a valid index, and at++ steps over the
    // comma. On failure some outputs may already be filled, so the caller must not use them.
    if (!text.startsWith('{') || !takeMember(text, at, 'n', n) || text.size() <= at ||
        text.at(at++) != ',' || !takeMember(text, at, 'c', c) || text.size() <= at ||
        text.at(at++) != ',' || !takeMember(text, at, 'm', m))
        return false;
    // The closing brace has to be the last byte, so trailing text or a further member sends the
    // envelope to the JSON parser.
    return at == text.size() - 1 && text.at(at) == '}';
}

void requireKey(const QByteArray &key)
{
    if (key.size() != SealedEnvelope::kKeySize)
        throw std::invalid_argument("AES-256-GCM needs a 32-byte key.");
}

} // namespace

// Looks at the prefix alone; whether the rest can be decoded or verified shows only in open().
bool SealedEnvelope::isSealed(const QString &text)
{
    return text.startsWith(QLatin1String(kPrefix));
}

QString SealedEnvelope::authenticationFailedMessage()
{
    return QStringLiteral("Offline transaction data failed authentication.");
}

// The caller must give a fresh nonce for each text sealed under the same key, since GCM loses its
// protection when a nonce is repeated. Here only its length is checked.
QString SealedEnvelope::seal(const QByteArray &key, const QByteArray &nonce, const QString &plain)
{
    requireKey(key);
    if (nonce.size() != kNonceSize)
        throw std::invalid_argument("AES-256-GCM needs a 12-byte nonce.");
    const QByteArray input = plain.toUtf8();
    // GCM works as a stream, so the ciphertext is as long as the input and needs no room for
    // padding.
    QByteArray cipherText(input.size(), Qt::Uninitialized);
    QByteArray tag(kTagSize, Qt::Uninitialized);

    CipherContext ctx = newContext();
    int written = 0;
    int finalWritten = 0;
    // The order is fixed: the tag exists only after the final step. Empty input skips the update
    // and still yields a valid tag over nothing.
    if (EVP_EncryptInit_ex2(ctx.get(), aesGcm(), bytes(key), bytes(nonce), nullptr) != 1 ||
        (!input.isEmpty() && EVP_EncryptUpdate(ctx.get(), bytes(cipherText), &written, bytes(input),
                                               int(input.size())) != 1) ||
        EVP_EncryptFinal_ex(ctx.get(), bytes(cipherText) + written, &finalWritten) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(kTagSize), bytes(tag)) != 1)
        throw SealingUnavailableError("Sealing offline data failed.");

    // Built by hand: the members are fixed, in this order, and their values are base64url.
    QByteArray json;
    // The fixed text, nonce and tag take 62 bytes: 300 bytes of ciphertext become 400 characters,
    // 462 in all, within the 464 reserved.
    json.reserve(cipherText.size() * 4 / 3 + 64);
    json += "{\"n\":\"";
    json += nonce.toBase64(kBase64Url);
    json += "\",\"c\":\"";
    json += cipherText.toBase64(kBase64Url);
    json += "\",\"m\":\"";
    json += tag.toBase64(kBase64Url);
    json += "\"}";
    return QLatin1String(kPrefix) + QLatin1String(json.toBase64(kBase64Url));
}

QString SealedEnvelope::open(const QByteArray &key, const QString &sealed)
{
    requireKey(key);
    // Text without the prefix is returned unchanged, so rows stored unsealed can still be read;
    // the key length has been checked even then.
    if (!isSealed(sealed))
        return sealed;
    const QByteArray outer =
        decodeBase64Url(sealed.utf16() + kPrefixSize, sealed.size() - kPrefixSize, "envelope");
    QByteArray cipherText;
    QByteArray nonce;
    QByteArray tag;
    // The fallback assigns all three values again, which replaces anything the strict reader had
    // already stored.
    if (!readCanonical(outer, &nonce, &cipherText, &tag)) {
        const QString jsonText = decodeUtf8(outer, "envelope");
        const nlohmann::json object = nlohmann::json::parse(jsonText.toStdString());
        // Valid JSON may also be an array or a number, which has no members to look up.
        if (!object.is_object())
            throw std::runtime_error("Sealed offline data is not a JSON object.");
        cipherText = member(object, "c");
        nonce = member(object, "n");
        tag = member(object, "m");
    }
    // Must precede the OpenSSL calls, which read 12 nonce bytes and 16 tag bytes whatever the
    // arrays hold. A wrong length is reported like a failed tag.
    if (nonce.size() != kNonceSize || tag.size() != kTagSize)
        throw StateError(authenticationFailedMessage());

    QByteArray plain(cipherText.size(), Qt::Uninitialized);
    CipherContext ctx = newContext();
    int written = 0;
    // The bytes in `plain` are not yet authenticated after this step and must not leave the
    // function before the final call succeeds.
    if (EVP_DecryptInit_ex2(ctx.get(), aesGcm(), bytes(key), bytes(nonce), nullptr) != 1 ||
        (!cipherText.isEmpty() &&
         EVP_DecryptUpdate(ctx.get(), bytes(plain), &written, bytes(cipherText),
                           int(cipherText.size())) != 1))
        throw SealingUnavailableError("Opening offline data failed.");
    QByteArray tagCopy = tag;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(kTagSize), bytes(tagCopy)) != 1)
        throw SealingUnavailableError("Opening offline data failed.");
    int finalWritten = 0;
    // The tag is compared here, so it had to be set beforehand. A wrong key ends here too, as do
    // changed ciphertext, nonce or tag.
    if (EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + written, &finalWritten) != 1)
        throw StateError(authenticationFailedMessage());
    return decodeUtf8(plain, "order text");
}
