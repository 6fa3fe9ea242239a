#include "core/offline/sealed_envelope.h"

#include "core/state/state_error.h"

#include <QStringDecoder>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr char kPrefix[] = "enc:v1:";
constexpr qsizetype kPrefixSize = 7;

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding;

// The cipher is fetched once and shared by every call.
const EVP_CIPHER *aesGcm()
{
    static const std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
        EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr), &EVP_CIPHER_free);
    if (!cipher)
        throw std::runtime_error("AES-256-GCM is not available.");
    return cipher.get();
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext()
{
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        throw std::runtime_error("Cannot create a cipher context.");
    return ctx;
}

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

unsigned char *bytes(QByteArray &data) { return reinterpret_cast<unsigned char *>(data.data()); }

QByteArray decodeBase64Url(const QByteArray &text, const char *what)
{
    auto decoded =
        QByteArray::fromBase64Encoding(text, kBase64Url | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw std::runtime_error(std::string("Sealed offline data: ") + what +
                                 " is not valid base64url.");
    return std::move(*decoded);
}

QString decodeUtf8(const QByteArray &data, const char *what)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(data);
    if (decoder.hasError())
        throw std::runtime_error(std::string("Sealed offline data: ") + what +
                                 " is not valid UTF-8.");
    return text;
}

QByteArray member(const nlohmann::json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        throw std::runtime_error(std::string("Sealed offline data: member \"") + name +
                                 "\" is missing or not text.");
    const std::string &text = it->get_ref<const std::string &>();
    return decodeBase64Url(QByteArray(text.data(), qsizetype(text.size())), name);
}

void requireKey(const QByteArray &key)
{
    if (key.size() != SealedEnvelope::kKeySize)
        throw std::invalid_argument("AES-256-GCM needs a 32-byte key.");
}

} // namespace

bool SealedEnvelope::isSealed(const QString &text) { return text.startsWith(QLatin1String(kPrefix)); }

QString SealedEnvelope::authenticationFailedMessage()
{
    return QStringLiteral("Offline transaction data failed authentication.");
}

QString SealedEnvelope::seal(const QByteArray &key, const QByteArray &nonce, const QString &plain)
{
    requireKey(key);
    if (nonce.size() != kNonceSize)
        throw std::invalid_argument("AES-256-GCM needs a 12-byte nonce.");
    const QByteArray input = plain.toUtf8();
    QByteArray cipherText(input.size(), Qt::Uninitialized);
    QByteArray tag(kTagSize, Qt::Uninitialized);

    CipherContext ctx = newContext();
    int written = 0;
    int finalWritten = 0;
    if (EVP_EncryptInit_ex2(ctx.get(), aesGcm(), bytes(key), bytes(nonce), nullptr) != 1 ||
        (!input.isEmpty() && EVP_EncryptUpdate(ctx.get(), bytes(cipherText), &written,
                                               bytes(input), int(input.size())) != 1) ||
        EVP_EncryptFinal_ex(ctx.get(), bytes(cipherText) + written, &finalWritten) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(kTagSize), bytes(tag)) != 1)
        throw std::runtime_error("Sealing offline data failed.");

    // Built by hand: the members are fixed, in this order, and their values are base64url.
    QByteArray json;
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
    if (!isSealed(sealed))
        return sealed;
    const QByteArray outer = decodeBase64Url(sealed.mid(kPrefixSize).toLatin1(), "envelope");
    const QString jsonText = decodeUtf8(outer, "envelope");
    const nlohmann::json object = nlohmann::json::parse(jsonText.toStdString());
    if (!object.is_object())
        throw std::runtime_error("Sealed offline data is not a JSON object.");
    const QByteArray cipherText = member(object, "c");
    const QByteArray nonce = member(object, "n");
    const QByteArray tag = member(object, "m");
    if (nonce.size() != kNonceSize || tag.size() != kTagSize)
        throw StateError(authenticationFailedMessage());

    QByteArray plain(cipherText.size(), Qt::Uninitialized);
    CipherContext ctx = newContext();
    int written = 0;
    if (EVP_DecryptInit_ex2(ctx.get(), aesGcm(), bytes(key), bytes(nonce), nullptr) != 1 ||
        (!cipherText.isEmpty() && EVP_DecryptUpdate(ctx.get(), bytes(plain), &written,
                                                    bytes(cipherText),
                                                    int(cipherText.size())) != 1))
        throw std::runtime_error("Opening offline data failed.");
    QByteArray tagCopy = tag;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(kTagSize), bytes(tagCopy)) != 1)
        throw std::runtime_error("Opening offline data failed.");
    int finalWritten = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + written, &finalWritten) != 1)
        throw StateError(authenticationFailedMessage());
    return decodeUtf8(plain, "order text");
}
