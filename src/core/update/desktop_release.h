#pragma once

#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// What this terminal is, as sent with every update check and fixed in every signed manifest.
namespace desktop_update
{
inline constexpr char kProduct[] = "pos_desktop";
inline constexpr char kPlatform[] = "windows";
inline constexpr char kArchitecture[] = "x64";
inline constexpr char kChannel[] = "preview";
inline constexpr char kCurrentVersion[] = "1.0.1";
} // namespace desktop_update

// A release the server offers this terminal, as its `release` object says. Immutable.
class DesktopRelease
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString version MEMBER version CONSTANT)
    Q_PROPERTY(QString releaseNotes READ releaseNotesText CONSTANT)
public:
    QString id;
    QString version;
    QString installerUrl;
    QString checksumSha256; // lower case
    qint64 sizeBytes = 0;
    QString signature; // base64; empty when the server sent none
    qint64 schemaVersion = 1;
    QString keyId; // empty when the server sent none
    std::optional<QString> releaseNotes;

    // Reads a `release` object. Throws JsonReadError when a required member is missing or a
    // member has the wrong kind; `size_bytes` and `schema_version` drop their fraction.
    [[nodiscard]] static DesktopRelease fromJson(const nlohmann::ordered_json &json);

    friend bool operator==(const DesktopRelease &, const DesktopRelease &) = default;

private:
    QString releaseNotesText() const { return releaseNotes.value_or(QString()); }
};

// The server's answer to an update check.
struct DesktopUpdateResult {
    QString decision;
    std::optional<DesktopRelease> release;

    bool required() const { return decision == QLatin1String("required"); }

    // Reads the reply: an object with a text `decision`; `release` only when it is an object.
    // Throws JsonReadError for anything else, and for a malformed release.
    [[nodiscard]] static DesktopUpdateResult fromJson(const nlohmann::ordered_json &json);

    friend bool operator==(const DesktopUpdateResult &, const DesktopUpdateResult &) = default;
};

// The text the publisher signs: compact JSON with these members in this order — schema_version,
// key_id, id, product, platform, architecture, channel, version, installer_url, checksum_sha256
// (lower case), size_bytes. Product, platform, architecture and channel are this terminal's own.
[[nodiscard]] QString buildCanonicalManifestV1Json(const DesktopRelease &release);
