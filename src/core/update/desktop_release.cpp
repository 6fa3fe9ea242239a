/*
 * Turns the server's reply to an update check into plain values, and a release back into the text
 * its signature covers. DesktopUpdateResult::fromJson checks the outer object and passes a
 * `release` object on to DesktopRelease::fromJson, which reads its members through the local
 * helpers. The manifest text depends only on the release and the desktop_update constants.
 */
#include "core/update/desktop_release.h"

#include "core/json/json_read_error.h"
#include "core/json/json_text.h"

#include <cmath>
#include <limits>

using nlohmann::ordered_json;

namespace
{

const QString kReleaseWhat = QStringLiteral("Desktop release");

// A JSON number as a whole number, fraction dropped; none when absent or null.
std::optional<qint64> wholeNumber(const ordered_json &object, const char *key, bool required)
{
    const auto member = object.find(key);
    if (member == object.end() || member->is_null()) {
        if (required)
            throw JsonReadError(QStringLiteral("%1 has no number member \"%2\".")
                                    .arg(kReleaseWhat, QLatin1String(key)));
        return std::nullopt;
    }
    // is_number_integer also holds for unsigned values, hence the second test. The JSON parser
    // stores non-negative integers as unsigned, so from parsed text only negative ones come this
    // way.
    if (member->is_number_integer() && !member->is_number_unsigned())
        return member->get<qint64>();
    if (member->is_number_unsigned()) {
        // Compared while still unsigned: 9223372036854775808 is one too many for qint64 and goes
        // on to the throw below.
        const auto value = member->get<std::uint64_t>();
        if (value <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return qint64(value);
    } else if (member->is_number_float()) {
        // 12.9 becomes 12 and -0.5 becomes 0. The range is tested before the cast because
        // converting a double that does not fit is undefined behaviour.
        const double value = std::trunc(member->get<double>());
        // 2^63 itself does not fit.
        if (std::isfinite(value) && value >= -9223372036854775808.0 &&
            value < 9223372036854775808.0)
            return qint64(value);
    }
    // Reached by a wrong kind as well as by a number out of range, for optional members too: only
    // absent or null counts as not given.
    throw JsonReadError(QStringLiteral("%1 member \"%2\" is not a number in range.")
                            .arg(kReleaseWhat, QLatin1String(key)));
}

QString requiredText(const ordered_json &object, const char *key)
{
    // The dereference relies on jsonStringMember throwing, not returning none, when a required
    // member is missing.
    return *jsonStringMember(object, key, true, kReleaseWhat);
}

// Makes an absent member and an empty text look the same; release_notes bypasses this helper to
// keep them apart.
QString optionalText(const ordered_json &object, const char *key)
{
    return jsonStringMember(object, key, false, kReleaseWhat).value_or(QString());
}

} // namespace

DesktopRelease DesktopRelease::fromJson(const ordered_json &json)
{
    if (!json.is_object())
        throw JsonReadError(QStringLiteral("Desktop release is not an object."));
    DesktopRelease release;
    release.id = requiredText(json, "id");
    release.version = requiredText(json, "version");
    release.installerUrl = requiredText(json, "installer_url");
    release.checksumSha256 = requiredText(json, "checksum_sha256").toLower();
    release.sizeBytes = *wholeNumber(json, "size_bytes", true);
    release.signature = optionalText(json, "signature");
    // The default of 1 also goes into the manifest text, just as if the server had sent it.
    release.schemaVersion = wholeNumber(json, "schema_version", false).value_or(1);
    release.keyId = optionalText(json, "key_id");
    release.releaseNotes = jsonStringMember(json, "release_notes", false, kReleaseWhat);
    return release;
}

DesktopUpdateResult DesktopUpdateResult::fromJson(const ordered_json &json)
{
    if (json.is_null())
        throw JsonReadError(QStringLiteral("The update check reply has no body."));
    if (!json.is_object())
        throw JsonReadError(QStringLiteral("The update check reply is not an object."));
    const auto decision = json.find("decision");
    if (decision == json.end() || !decision->is_string())
        throw JsonReadError(QStringLiteral("The update check reply has no text decision."));
    DesktopUpdateResult result;
    // Any text is accepted; a word other than "required" leaves the update optional.
    result.decision = QString::fromStdString(decision->get<std::string>());
    const auto release = json.find("release");
    // Another kind of value, null included, leaves the release empty, which
    // DesktopUpdateGate::check takes as nothing to offer.
    if (release != json.end() && release->is_object())
        result.release = DesktopRelease::fromJson(*release);
    return result;
}

// ordered_json writes members in the order they are inserted, so moving, adding or renaming a line
// changes the text and signatures made over it no longer match.
QString buildCanonicalManifestV1Json(const DesktopRelease &release)
{
    ordered_json manifest = ordered_json::object();
    manifest["schema_version"] = release.schemaVersion;
    manifest["key_id"] = release.keyId.toStdString();
    manifest["id"] = release.id.toStdString();
    manifest["product"] = desktop_update::kProduct;
    manifest["platform"] = desktop_update::kPlatform;
    manifest["architecture"] = desktop_update::kArchitecture;
    manifest["channel"] = desktop_update::kChannel;
    manifest["version"] = release.version.toStdString();
    manifest["installer_url"] = release.installerUrl.toStdString();
    // Lowered again because a release filled in without fromJson may hold upper case.
    manifest["checksum_sha256"] = release.checksumSha256.toLower().toStdString();
    manifest["size_bytes"] = release.sizeBytes;
    // Compact, non-ASCII written as it is: only what JSON requires is escaped.
    return QString::fromStdString(manifest.dump(-1, ' ', false));
}
