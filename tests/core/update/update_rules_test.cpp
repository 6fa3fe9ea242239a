/*
 * Checks the rules of the desktop updater, from reading a release and its reply through the
 * canonical manifest and its signature to the check body, the installer URL, the file name and the
 * download progress. Most signature tests follow one path: releaseJson is read into a
 * DesktopRelease, TestReleaseKey signs it, trusting builds a configuration that knows the key, and
 * verificationFailure turns the outcome into a message to compare. The canonical text is compared
 * with golden files, so the environment variable for the source folder must be set before the run.
 */
#include "core/json/json_read_error.h"
#include "core/state/state_error.h"
#include "core/update/desktop_release.h"
#include "core/update/desktop_update_rules.h"
#include "core/update/release_verification.h"
#include "support/test_support.h"
#include "test_release_key.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace
{

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The checksum is in upper case and schema_version is left out on purpose: the reading tests rely
// on both to see the lower-casing and the default of 1. The signature is only some text to read;
// tests that need a valid one have TestReleaseKey replace it.
ordered_json releaseJson()
{
    return ordered_json::parse(R"({
        "id": "rel_1_0_2",
        "version": "1.0.2",
        "installer_url": "https://downloads.vidivo.example/pos/vidivo-pos-1.0.2-x64.msi",
        "checksum_sha256": "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08",
        "size_bytes": 196608,
        "signature": "c2ln",
        "key_id": "pos-2026-01",
        "release_notes": "Faster checkout."
    })");
}

QByteArray golden(const char *name)
{
    QFile file(qEnvironmentVariable("VIDIVO_SOURCE_DIR") +
               QStringLiteral("/tests/core/update/golden/") + QLatin1String(name));
    // A failed open doesn't end the test here; the caller then compares with empty bytes and fails
    // as well. The file is opened without text mode, so line ends are not translated and the
    // comparison is byte for byte.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

// The failure message of a verification that must fail ("" when it passed).
QString verificationFailure(const DesktopRelease &release, const DesktopUpdaterConfig &config)
{
    try {
        // Only StateError is turned into a message. Anything else, such as the
        // std::invalid_argument that ed25519Verify throws for a key of the wrong length, leaves
        // this helper and fails the test, so verification has to translate it first.
        verifyReleaseManifest(release, config);
    } catch (const StateError &e) {
        return e.message();
    }
    return {};
}

// Files the key under the id that releaseJson and signedRelease use, so lookup succeeds by
// default. An empty key still makes an entry, which is a different case from a configuration with
// no keys.
DesktopUpdaterConfig trusting(const QString &key)
{
    DesktopUpdaterConfig config;
    config.trustedReleaseKeys[QStringLiteral("pos-2026-01")] = key;
    return config;
}

} // namespace

// ---- Reading the release and the reply ----

TEST(DesktopReleaseReading, ReadsEveryMemberWithItsRule)
{
    ordered_json json = releaseJson();
    json["size_bytes"] = 196608.9; // fraction dropped
    const DesktopRelease r = DesktopRelease::fromJson(json);
    EXPECT_EQ(r.id, "rel_1_0_2");
    EXPECT_EQ(r.version, "1.0.2");
    EXPECT_EQ(r.installerUrl, "https://downloads.vidivo.example/pos/vidivo-pos-1.0.2-x64.msi");
    // The reply holds this checksum in upper case, so equality here proves that reading lowers it.
    EXPECT_EQ(r.checksumSha256, "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
    EXPECT_EQ(r.sizeBytes, 196608);
    EXPECT_EQ(r.signature, "c2ln");
    EXPECT_EQ(r.schemaVersion, 1);
    EXPECT_EQ(r.keyId, "pos-2026-01");
    EXPECT_EQ(r.releaseNotes, QStringLiteral("Faster checkout."));
}

TEST(DesktopReleaseReading, OptionalMembersTakeTheirDefaults)
{
    struct Case {
        const char *name;
        ordered_json value; // for signature, key_id, schema_version and release_notes alike
    };
    for (const Case &c : {Case{"absent", nullptr}, Case{"null", ordered_json(nullptr)}}) {
        ordered_json json = releaseJson();
        // These four may be missing or null with the same outcome. The texts fall back to empty
        // and the schema version to 1, while the release notes become nullopt, which keeps "no
        // notes" apart from empty notes.
        for (const char *key : {"signature", "key_id", "schema_version", "release_notes"}) {
            if (std::string(c.name) == "absent")
                json.erase(key);
            else
                json[key] = c.value;
        }
        const DesktopRelease r = DesktopRelease::fromJson(json);
        EXPECT_EQ(r.signature, "") << c.name;
        EXPECT_EQ(r.keyId, "") << c.name;
        EXPECT_EQ(r.schemaVersion, 1) << c.name;
        EXPECT_EQ(r.releaseNotes, std::nullopt) << c.name;
    }
    ordered_json json = releaseJson();
    // A fractional number is cut, not rounded: 2.7 gives 2, where rounding would give 3.
    json["schema_version"] = 2.7;
    EXPECT_EQ(DesktopRelease::fromJson(json).schemaVersion, 2);
}

TEST(DesktopReleaseReading, BrokenReleasesAreRefused)
{
    struct Case {
        const char *name;
        const char *key;
        ordered_json value; // null with erase = true removes the member
        bool erase;
    };
    // Each row spoils one member of a release that is otherwise good, so the throw can only come
    // from that member. Both oversized values are numbers by type, yet neither fits a signed
    // 64-bit integer, whose top is 9223372036854775807. A plain cast would typically turn
    // 18446744073709551615 into -1, a size that other rules here treat as no limit, so the range
    // has to be checked first.
    const Case cases[] = {
        {"id missing", "id", nullptr, true},
        {"id null", "id", nullptr, false},
        {"id a number", "id", 7, false},
        {"version missing", "version", nullptr, true},
        {"installer_url a list", "installer_url", ordered_json::array(), false},
        {"checksum missing", "checksum_sha256", nullptr, true},
        {"size missing", "size_bytes", nullptr, true},
        {"size a text", "size_bytes", "196608", false},
        {"size beyond 64 bits", "size_bytes", 1e30, false},
        {"size unsigned beyond 63 bits", "size_bytes", 18446744073709551615ull, false},
        {"signature a number", "signature", 1, false},
        {"schema_version a text", "schema_version", "1", false},
        {"key_id an object", "key_id", ordered_json::object(), false},
        {"release_notes a number", "release_notes", 3, false},
    };
    for (const Case &c : cases) {
        ordered_json json = releaseJson();
        if (c.erase)
            json.erase(c.key);
        else
            json[c.key] = c.value;
        EXPECT_THROW((void)DesktopRelease::fromJson(json), JsonReadError) << c.name;
    }
    // The top level must be an object too; an array fails with the same error type rather than one
    // from the JSON library.
    EXPECT_THROW((void)DesktopRelease::fromJson(ordered_json::array()), JsonReadError);
}

TEST(DesktopUpdateResultReading, DecisionAndRelease)
{
    ordered_json reply = {{"decision", "required"}, {"release", releaseJson()}};
    DesktopUpdateResult result = DesktopUpdateResult::fromJson(reply);
    EXPECT_TRUE(result.required());
    ASSERT_TRUE(result.release);
    EXPECT_EQ(result.release->version, "1.0.2");

    reply["decision"] = "optional";
    EXPECT_FALSE(DesktopUpdateResult::fromJson(reply).required());
    // The decision is compared with its case, so "Required" does not force an update, and it is no
    // error either. This reply also shows that the release may be left out.
    EXPECT_FALSE(DesktopUpdateResult::fromJson(ordered_json{{"decision", "Required"}}).required());

    // A release that is not an object is no release.
    for (const ordered_json &notObject :
         {ordered_json::array({releaseJson()}), ordered_json("rel"), ordered_json(nullptr)}) {
        reply["release"] = notObject;
        EXPECT_EQ(DesktopUpdateResult::fromJson(reply).release, std::nullopt) << notObject.dump();
    }
}

TEST(DesktopUpdateResultReading, RepliesWithoutATextDecisionFail)
{
    // A release that is an object must be complete, and its error fails the whole reply. That
    // differs from a release of another type, which the test above shows is dropped without an
    // error.
    ordered_json malformedRelease = releaseJson();
    malformedRelease.erase("version");
    const ordered_json replies[] = {
        nullptr,                                                   // no body
        ordered_json::array(),                                     // not an object
        ordered_json::object(),                                    // no decision
        {{"decision", 1}},                                         // not a text
        {{"decision", nullptr}},                                   // null
        {{"decision", "optional"}, {"release", malformedRelease}}, // bad release
    };
    for (const ordered_json &reply : replies)
        EXPECT_THROW((void)DesktopUpdateResult::fromJson(reply), JsonReadError) << reply.dump();
}

// ---- Canonical manifest ----

TEST(CanonicalManifest, SchemaDefaultAndUpperCaseChecksumMatchTheGoldenText)
{
    ordered_json json = releaseJson();
    json.erase("schema_version");
    // Cutting gives 196608 and rounding would give 196609. The signature covers the exact bytes of
    // this text, so the number must come out the same way as on the signing side.
    json["size_bytes"] = 196608.7;
    const DesktopRelease release = DesktopRelease::fromJson(json);
    EXPECT_EQ(buildCanonicalManifestV1Json(release).toUtf8(), golden("manifest_defaults.json"));

    // The checksum is written in lower case even when the record holds it otherwise.
    DesktopRelease upper = release;
    // Setting the field directly goes round the lower-casing in fromJson, so the builder has to
    // lower it itself.
    upper.checksumSha256 = upper.checksumSha256.toUpper();
    EXPECT_EQ(buildCanonicalManifestV1Json(upper).toUtf8(), golden("manifest_defaults.json"));
}

TEST(CanonicalManifest, EscapesOnlyWhatJsonRequires)
{
    // The record is filled by hand, not read from JSON, so that odd values such as a negative size
    // reach the builder unchanged.
    DesktopRelease release;
    release.schemaVersion = 2;
    release.id = QStringLiteral("rel/\"x\"");
    // JSON demands escapes for the quote, the backslash and control characters such as the tab and
    // U+0001. The slash, β and ü need none, and escaping them anyway would change the signed bytes
    // although the JSON would mean the same.
    release.version = QStringLiteral("1.0.2-β\\\t") + QChar(0x01);
    release.installerUrl = QStringLiteral("https://localhost/a b/ü.msi");
    release.sizeBytes = -3;
    // Neither value may reach the text. A signature cannot be part of what it signs, and the notes
    // may change after signing.
    release.signature = QStringLiteral("ignored");
    release.releaseNotes = QStringLiteral("ignored");
    EXPECT_EQ(buildCanonicalManifestV1Json(release).toUtf8(), golden("manifest_escapes.json"));
}

// ---- Ed25519 and manifest verification ----

TEST(Ed25519, Rfc8032TestVectors)
{
    struct Vector {
        const char *name;
        const char *publicKey;
        const char *message;
        const char *signature;
    };
    // The messages are zero, one and two bytes long, so the first vector also covers verifying an
    // empty message.
    const Vector vectors[] = {
        {"TEST 1", "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e3970"
         "1cf9b46bd25bf5f0595bbe24655141438e7a100b"},
        {"TEST 2", "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613"
         "d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
        {"TEST 3", "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
         "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760"
         "984dc6594a7c15e9716ed28dc027beceea1ec40a"},
    };
    for (const Vector &v : vectors) {
        const QByteArray key = hex(v.publicKey);
        const QByteArray message = hex(v.message);
        const QByteArray signature = hex(v.signature);
        EXPECT_TRUE(ed25519Verify(key, message, signature)) << v.name;

        // Adds one zero byte, so message 72 becomes 72 00. A verifier that took its length from a
        // C string would miss the difference.
        QByteArray otherMessage = message + '\0';
        EXPECT_FALSE(ed25519Verify(key, otherMessage, signature)) << v.name;
        QByteArray flipped = signature;
        // Changes a single bit and keeps the length at 64, so the refusal comes from the signature
        // check and not from a length check.
        flipped[10] = char(flipped[10] ^ 0x01);
        EXPECT_FALSE(ed25519Verify(key, message, flipped)) << v.name;
        // A signature of the wrong length is an ordinary refusal and returns false, since it
        // arrives with the release. A key of the wrong length throws instead, as the 31-byte key
        // below shows.
        EXPECT_FALSE(ed25519Verify(key, message, signature.left(63))) << v.name;
    }
    // Another vector's key does not verify this one's signature.
    EXPECT_FALSE(ed25519Verify(hex(vectors[1].publicKey), hex(vectors[0].message),
                               hex(vectors[0].signature)));
    EXPECT_THROW((void)ed25519Verify(QByteArray(31, 'k'), {}, QByteArray(64, 's')),
                 std::invalid_argument);
}

TEST(ManifestVerification, ASignedReleaseVerifiesAndEveryTamperedFieldFails)
{
    TestReleaseKey key;
    const DesktopRelease release = key.signedRelease(DesktopRelease::fromJson(releaseJson()));
    const DesktopUpdaterConfig config = trusting(key.publicKeyBase64());
    EXPECT_EQ(verificationFailure(release, config), "");

    // A checksum sent in upper case verifies against the lower-case canonical text.
    DesktopRelease upper = release;
    // The signature was made over the lower-case text and is left alone, so this passes only
    // because the canonical text is rebuilt in lower case.
    upper.checksumSha256 = upper.checksumSha256.toUpper();
    EXPECT_EQ(verificationFailure(upper, config), "");
    // Release notes are not signed.
    DesktopRelease notes = release;
    notes.releaseNotes = QStringLiteral("Something else");
    EXPECT_EQ(verificationFailure(notes, config), "");

    struct Tamper {
        const char *field;
        std::function<void(DesktopRelease &)> change;
    };
    // Each change is made after signing and leaves the old signature in place. The checksum was
    // read as "9f86...", so writing '0' over its first character is a real change. Release notes
    // are absent because they are not signed, and key_id because an unknown id fails earlier with
    // its own message.
    const Tamper tampers[] = {
        {"id", [](DesktopRelease &r) { r.id += u'x'; }},
        {"version", [](DesktopRelease &r) { r.version = QStringLiteral("1.0.3"); }},
        {"installer_url", [](DesktopRelease &r) { r.installerUrl += QStringLiteral("?x"); }},
        {"checksum_sha256", [](DesktopRelease &r) { r.checksumSha256[0] = u'0'; }},
        {"size_bytes", [](DesktopRelease &r) { r.sizeBytes += 1; }},
        {"schema_version", [](DesktopRelease &r) { r.schemaVersion = 2; }},
        {"signature",
         [](DesktopRelease &r) {
             // The bit is flipped in the decoded bytes, which are then encoded again. The text
             // stays valid Base64 of 64 bytes, so the failure is an invalid signature and not a
             // malformed one.
             QByteArray s = QByteArray::fromBase64(r.signature.toLatin1());
             s[0] = char(s[0] ^ 0x80);
             r.signature = QString::fromLatin1(s.toBase64());
         }},
    };
    for (const Tamper &t : tampers) {
        // Works on a new copy each round so that the changes don't add up and hide a field that is
        // not covered.
        DesktopRelease changed = release;
        t.change(changed);
        EXPECT_EQ(verificationFailure(changed, config), "Update manifest signature is invalid.")
            << t.field;
    }
}

TEST(ManifestVerification, AManifestSignedForAnotherProductOrChannelFails)
{
    TestReleaseKey key;
    const DesktopRelease release = DesktopRelease::fromJson(releaseJson());
    for (const auto &[member, value] :
         {std::pair{"product", "pos_mobile"}, std::pair{"platform", "linux"},
          std::pair{"architecture", "arm64"}, std::pair{"channel", "stable"}}) {
        // The signature is genuine and its key is trusted, but it covers a text with one other
        // value. It must fail because verifying rebuilds the canonical text from the release and
        // never sees the altered one. ordered_json keeps the members in their order, so the order
        // is not what makes the texts differ.
        ordered_json canonical =
            ordered_json::parse(buildCanonicalManifestV1Json(release).toStdString());
        canonical[member] = value;
        DesktopRelease other = release;
        other.signature =
            QString::fromLatin1(key.sign(QByteArray::fromStdString(canonical.dump())).toBase64());
        EXPECT_EQ(verificationFailure(other, trusting(key.publicKeyBase64())),
                  "Update manifest signature is invalid.")
            << member;
    }
}

TEST(ManifestVerification, TheFourMessages)
{
    TestReleaseKey key;
    const DesktopRelease good = key.signedRelease(DesktopRelease::fromJson(releaseJson()));
    const QString trustedKey = key.publicKeyBase64();

    struct Case {
        const char *name;
        // Alters a copy of the good release before it is verified. Where the function is empty the
        // signature stays genuine, and the configuration alone causes the failure.
        std::function<void(DesktopRelease &)> release;
        DesktopUpdaterConfig config;
        QString message;
    };
    // The rows follow the order of the checks: a signature and key id must be present, the id must
    // lead to a non-empty key, both values must decode, and only then is the signature verified. A
    // change in that order would change messages. By default QByteArray::fromBase64 skips
    // characters outside its alphabet, so "%%%" would decode to nothing and count as merely
    // invalid; strict decoding is needed for the malformed message.
    const Case cases[] = {
        {"no signature", [](DesktopRelease &r) { r.signature.clear(); }, trusting(trustedKey),
         "The update manifest is not signed."},
        // Checked before any key lookup: no key is configured here.
        {"no key id", [](DesktopRelease &r) { r.keyId.clear(); }, DesktopUpdaterConfig{},
         "The update manifest is not signed."},
        {"unknown key id", [](DesktopRelease &r) { r.keyId = QStringLiteral("pos-2025-07"); },
         trusting(trustedKey), "Untrusted or unknown release key_id: pos-2025-07"},
        {"no key configured", [](DesktopRelease &) {}, DesktopUpdaterConfig{},
         "Untrusted or unknown release key_id: pos-2026-01"},
        {"empty key configured", [](DesktopRelease &) {}, trusting(QString()),
         "Untrusted or unknown release key_id: pos-2026-01"},
        {"signature not base64", [](DesktopRelease &r) { r.signature = QStringLiteral("%%%"); },
         trusting(trustedKey), "Update signature configuration is malformed."},
        {"signature beyond Latin-1",
         [](DesktopRelease &r) { r.signature = QStringLiteral("ĀĀĀĀ"); }, trusting(trustedKey),
         "Update signature configuration is malformed."},
        {"key not base64", [](DesktopRelease &) {}, trusting(QStringLiteral("not*base64")),
         "Update signature configuration is malformed."},
        {"key of 16 bytes", [](DesktopRelease &) {},
         trusting(QString::fromLatin1(QByteArray(16, 'k').toBase64())),
         "Update signature configuration is malformed."},
        {"short signature",
         [](DesktopRelease &r) {
             // Half a signature, encoded properly, is readable but wrong, so it gets the invalid
             // message. A key of the wrong length gets the malformed one, because that lies in the
             // configuration.
             r.signature = QString::fromLatin1(
                 QByteArray::fromBase64(r.signature.toLatin1()).left(32).toBase64());
         },
         trusting(trustedKey), "Update manifest signature is invalid."},
        {"another key", [](DesktopRelease &) {}, trusting(TestReleaseKey().publicKeyBase64()),
         "Update manifest signature is invalid."},
    };
    for (const Case &c : cases) {
        DesktopRelease release = good;
        c.release(release);
        EXPECT_EQ(verificationFailure(release, c.config), c.message) << c.name;
    }
}

TEST(UpdaterConfig, BuildSettingsGiveOneTrustedKeyOrNone)
{
    // The spaces round the key must be trimmed, because strict Base64 decoding would later refuse
    // them.
    const auto config = DesktopUpdaterConfig::fromBuildSettings(
        QStringLiteral(" UjUxJiUIz59aW783le622hflB+aIK1SUvgF0FNrr3As= "),
        QStringLiteral("downloads.vidivo.example"), QStringLiteral("AB CD"));
    EXPECT_EQ(trustedPublicKeyForKeyId(config, QStringLiteral("pos-2026-01")),
              QStringLiteral("UjUxJiUIz59aW783le622hflB+aIK1SUvgF0FNrr3As="));
    EXPECT_EQ(trustedPublicKeyForKeyId(config, QStringLiteral("pos-2026-02")), std::nullopt);
    EXPECT_EQ(config.approvedDownloadHost, "downloads.vidivo.example");

    // An empty key setting adds no entry at all, so such a build trusts no release key and each
    // lookup by id finds nothing.
    const auto empty = DesktopUpdaterConfig::fromBuildSettings({}, {}, {});
    EXPECT_TRUE(empty.trustedReleaseKeys.empty());
}

// ---- Installation id ----

TEST(InstallationId, UuidV4BitsAndForm)
{
    // Two places are fixed whatever the input: the high half of byte 6 becomes 4, the version, and
    // the top two bits of byte 8 become 10, the variant. All zeros thus give 40 and 80 there, and
    // all ones give 4f and bf.
    EXPECT_EQ(desktop_update::uuidV4FromBytes(QByteArray(16, '\0')),
              "00000000-0000-4000-8000-000000000000");
    EXPECT_EQ(desktop_update::uuidV4FromBytes(QByteArray(16, '\xFF')),
              "ffffffff-ffff-4fff-bfff-ffffffffffff");
    // Byte 6 goes from 66 to 46. Byte 8 stays 88, because its top bits are already 10. The other
    // bytes keep their value and order.
    EXPECT_EQ(desktop_update::uuidV4FromBytes(hex("00112233445566778899aabbccddeeff")),
              "00112233-4455-4677-8899-aabbccddeeff");
}

// ---- Update check body ----

TEST(UpdateCheckBody, StatusAndErrorOnlyWhenGiven)
{
    using desktop_update::checkBody;
    // The whole text is compared, so the order of the members counts as well. The version is not
    // passed in, so this expected text has to change together with the version the program
    // reports.
    EXPECT_EQ(checkBody(QStringLiteral("dev-1"), {}, {}).dump(),
              R"({"product":"pos_desktop","platform":"windows","architecture":"x64",)"
              R"("channel":"preview","current_version":"1.0.1","device_id":"dev-1"})");
    EXPECT_EQ(
        checkBody(QStringLiteral("dev-1"), QStringLiteral("failed"), QStringLiteral("boom")).dump(),
        R"({"product":"pos_desktop","platform":"windows","architecture":"x64",)"
        R"("channel":"preview","current_version":"1.0.1","device_id":"dev-1",)"
        R"("install_status":"failed","error_message":"boom"})");
    // An empty error text is still a given error.
    EXPECT_TRUE(checkBody(QStringLiteral("d"), {}, QString()).contains("error_message"));
    // A value that is not given leaves its member out altogether instead of sending null.
    EXPECT_FALSE(checkBody(QStringLiteral("d"), {}, QString()).contains("install_status"));
}

// ---- Installer URL, file name, size and progress ----

TEST(InstallerUrl, SchemeAndHostAllowlist)
{
    struct Case {
        const char *url;
        const char *approved;
        const char *failure; // "" when accepted
    };
    const Case cases[] = {
        {"https://localhost/x.msi", "", ""},
        {"https://LOCALHOST/x.msi", "", ""},
        {"https://127.0.0.1:8443/downloads/x.msi", "", ""},
        {"https://downloads.vidivo.example/x.msi", "downloads.vidivo.example", ""},
        {"https://Downloads.Vidivo.Example/x.msi", "DOWNLOADS.vidivo.example", ""},
        {"HTTPS://localhost/x.msi", "", ""},
        {"http://localhost/x.msi", "", "Production updates must use HTTPS."},
        {"http://LOCALHOST/x.msi", "", "Production updates must use HTTPS."},
        {"ftp://localhost/x.msi", "", "Production updates must use HTTPS."},
        {"file:///C:/x.msi", "", "Production updates must use HTTPS."},
        {"https://evil.example/x.msi", "downloads.vidivo.example",
         "Installer host evil.example is not in approved download allowlist."},
        {"https://localhost.evil.example/x.msi", "",
         "Installer host localhost.evil.example is not in approved download allowlist."},
        {"https://127.0.0.1@evil.example/x.msi", "",
         "Installer host evil.example is not in approved download allowlist."},
        {"https://127.0.0.2/x.msi", "",
         "Installer host 127.0.0.2 is not in approved download allowlist."},
        // No host configured never approves an empty host.
        {"https:///x.msi", "", "Installer host  is not in approved download allowlist."},
    };
    for (const Case &c : cases) {
        QString failure;
        try {
            (void)desktop_update::checkedInstallerUrl(QString::fromUtf8(c.url),
                                                      QString::fromUtf8(c.approved));
        } catch (const StateError &e) {
            failure = e.message();
        }
        EXPECT_EQ(failure, QString::fromUtf8(c.failure)) << c.url;
    }
}

TEST(InstallerFile, NameStaysInsideTheTemporaryFolder)
{
    const QString temp = QStringLiteral("/tmp/pos");
    struct Case {
        const char *version;
        const char *url;
        const char *name;
    };
    // The name is a fixed prefix, the version and the last segment of the URL path, or "installer"
    // when that segment is empty; query and fragment don't count. Percent codes are decoded after
    // the path is split, so "..%2F..%2Fevil.exe" yields "../../evil.exe", whose slashes then
    // become underscores: ".._.._evil.exe". Replacing before decoding would let them through. The
    // version gets the same treatment. Colons go too, since on Windows they mark a drive or an
    // alternate stream. Dots and letters such as ü stay.
    const Case cases[] = {
        {"1.0.2", "https://localhost/downloads/vidivo-pos-1.0.2-x64.msi",
         "vidivo-pos-1.0.2-vidivo-pos-1.0.2-x64.msi"},
        {"1.0.2", "https://localhost/downloads/", "vidivo-pos-1.0.2-installer"},
        {"1.0.2", "https://localhost", "vidivo-pos-1.0.2-installer"},
        {"1.0.2", "https://localhost/a.msi?x=/../../b#c/d", "vidivo-pos-1.0.2-a.msi"},
        {"1.0.2", "https://localhost/a/..%2F..%2Fevil.exe", "vidivo-pos-1.0.2-.._.._evil.exe"},
        {"1.0.2", "https://localhost/a/..%5C..%5Cevil.exe", "vidivo-pos-1.0.2-.._.._evil.exe"},
        {"../../../Windows/System32", "https://localhost/x.msi",
         "vidivo-pos-.._.._.._Windows_System32-x.msi"},
        {"..\\..\\evil", "https://localhost/x.msi", "vidivo-pos-.._.._evil-x.msi"},
        {"C:\\evil", "https://localhost/x.msi", "vidivo-pos-C__evil-x.msi"},
        {"1.0.2", "https://localhost/x.msi%3AZone.Identifier",
         "vidivo-pos-1.0.2-x.msi_Zone.Identifier"},
        {"1<2>3|4?5*6\"7", "https://localhost/%0A%01.msi", "vidivo-pos-1_2_3_4_5_6_7-__.msi"},
        {"1.0.2-ß", "https://localhost/%C3%BC.msi", "vidivo-pos-1.0.2-ß-ü.msi"},
    };
    for (const Case &c : cases) {
        const QString path = desktop_update::installerPath(temp, QString::fromUtf8(c.version),
                                                           QUrl(QString::fromUtf8(c.url)));
        EXPECT_EQ(path, temp + u'/' + QString::fromUtf8(c.name)) << c.url << " " << c.version;
        // A separator left in the name would show up here as a further folder, or as a way out of
        // this one.
        EXPECT_EQ(QFileInfo(path).absolutePath(), temp) << c.url;
    }
}

TEST(InstallerDownload, SizeLimitAndProgressFraction)
{
    using desktop_update::downloadProgressFraction;
    using desktop_update::exceedsManifestSize;
    struct Case {
        const char *name;
        // A total of zero or less means that the server announced no length, and a manifest size
        // of zero or less means that there is no limit.
        qint64 received, total, sizeBytes;
        bool exceeded;
        double fraction;
    };
    // The limit is strict: 200 of 200 bytes pass and 201 do not. Progress divides by the announced
    // total if there is one, as in 50 / 200 = 0.25, and otherwise by the manifest size. With
    // neither it is 0, which avoids a division by zero. The two results are independent: 201 of
    // 300 is over the limit and still reports 0.67.
    const Case cases[] = {
        {"within the limit, total announced", 50, 200, 200, false, 0.25},
        {"exactly the limit", 200, 200, 200, false, 1.0},
        {"one byte beyond", 201, 300, 200, true, 0.67},
        {"no total: share of the manifest size", 50, -1, 200, false, 0.25},
        {"total 0 counts as none", 50, 0, 200, false, 0.25},
        {"size 0: no limit, total announced", 5000, 10000, 0, false, 0.5},
        {"size 0 and no total: 0", 5000, -1, 0, false, 0.0},
        {"negative size: no limit", 5000, -1, -3, false, 0.0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(exceedsManifestSize(c.received, c.sizeBytes), c.exceeded) << c.name;
        EXPECT_NEAR(downloadProgressFraction(c.received, c.total, c.sizeBytes), c.fraction, 0.005)
            << c.name;
    }
}
