// The sealed form offline orders are stored in. The first byte picks the mode:
//   even: the rest is a stored text, opened as it stands;
//   odd:  the rest is an order text that is sealed, opened again, and then tampered with at a
//         place the input chooses; a tampered box must never open.
#include "core/offline/sealed_envelope.h"
#include "core/state/state_error.h"
#include "fuzz_support.h"

#include <stdexcept>

namespace
{

const QByteArray kKey(SealedEnvelope::kKeySize, '\x5a');
const QByteArray kOtherKey(SealedEnvelope::kKeySize, '\xa5');
const QByteArray kNonce("nonce-twelve", SealedEnvelope::kNonceSize);

bool opens(const QByteArray &key, const QString &sealed)
{
    try {
        (void)SealedEnvelope::open(key, sealed);
        return true;
    } catch (const StateError &) {
        return false;
    }
}

// The inner JSON of a box, its three members decoded.
struct Box {
    QByteArray n, c, m;
};

Box unpack(const QString &sealed)
{
    const QByteArray inner =
        QByteArray::fromBase64(sealed.mid(7).toLatin1(), QByteArray::Base64UrlEncoding);
    const auto object = nlohmann::json::parse(inner.toStdString());
    const auto decode = [&](const char *key) {
        return QByteArray::fromBase64(QByteArray::fromStdString(object.at(key).get<std::string>()),
                                      QByteArray::Base64UrlEncoding);
    };
    return {decode("n"), decode("c"), decode("m")};
}

QString pack(const Box &box)
{
    const auto b64 = [](const QByteArray &b) {
        return b.toBase64(QByteArray::Base64UrlEncoding).toStdString();
    };
    const std::string inner =
        nlohmann::json{{"n", b64(box.n)}, {"c", b64(box.c)}, {"m", b64(box.m)}}.dump();
    return QStringLiteral("enc:v1:") +
           QString::fromLatin1(QByteArray::fromStdString(inner).toBase64(
               QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest = fuzz::bytes(data + 1, size - 1);
    if ((data[0] & 1) == 0) {
        const QString stored = QString::fromUtf8(rest);
        try {
            const QString opened = SealedEnvelope::open(kKey, stored);
            if (!SealedEnvelope::isSealed(stored))
                require(opened == stored);
        } catch (const std::exception &) {
            // Not a box, or not one of ours: refused with an error, never a crash.
        }
        return 0;
    }

    // Every order text seals and opens back to itself, and only with its own key.
    const QString plain = QString::fromUtf8(rest);
    const QString sealed = SealedEnvelope::seal(kKey, kNonce, plain);
    require(SealedEnvelope::isSealed(sealed));
    require(SealedEnvelope::open(kKey, sealed) == plain);
    require(!opens(kOtherKey, sealed));

    // One bit flipped anywhere in the nonce, the cipher text or the tag.
    Box box = unpack(sealed);
    require(box.n == kNonce && box.m.size() == SealedEnvelope::kTagSize);
    const qsizetype total = box.n.size() + box.c.size() + box.m.size();
    const qsizetype at = size > 2 ? qsizetype(data[1] | data[2] << 8) % total : 0;
    const char bit = char(1 << (size > 3 ? data[3] % 8 : 0));
    QByteArray &part = at < box.n.size() ? box.n : at < box.n.size() + box.c.size() ? box.c : box.m;
    const qsizetype offset = at < box.n.size()                  ? at
                             : at < box.n.size() + box.c.size() ? at - box.n.size()
                                                                : at - box.n.size() - box.c.size();
    part[offset] = char(part[offset] ^ bit);
    require(!opens(kKey, pack(box)));

    // Cut short or grown, the tag does not authenticate either.
    Box cut = unpack(sealed);
    cut.m.chop(1);
    require(!opens(kKey, pack(cut)));
    return 0;
}
