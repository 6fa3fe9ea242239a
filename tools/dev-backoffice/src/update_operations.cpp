/*
 * Answers a register's update check and produces the installer it points to. updateCheck validates
 * the body, stores a report, and then either replies "none" or describes the version in offer_
 * with a signature over its manifest. Checksum and size are taken from the same bytes installer()
 * returns, so download and manifest agree unless the offer's tamper mode spoils one of them.
 */
#include "operation_helpers.h"
#include "release_signer.h"
#include "store_operations.h"

#include <algorithm>
#include <cstdint>

namespace devbo
{

using namespace ops;

namespace
{

const char *kReleaseKeyId = "pos-2026-01";

} // namespace

std::optional<std::string> StoreOperations::installer(const std::string &fileName)
{
    // Only the version on offer has a file; a former offer's name gives nothing even while its
    // bytes are still cached.
    if (fileName != "vidivo-pos-" + offer_.version + "-x64.msi") {
        return std::nullopt;
    }
    auto it = installers_.find(offer_.version);
    if (it == installers_.end()) {
        // A stand-in package: the compound-file signature of an installer, then filler bytes
        // that depend on the version only.
        std::string bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        // An FNV-1a hash of the version text seeds the generator below, so one version gives the
        // same bytes, and the same checksum, after a restart too.
        std::uint32_t x = 2166136261u;
        for (char ch : offer_.version) {
            x = (x ^ static_cast<unsigned char>(ch)) * 16777619u;
        }
        // The top byte is used because the low bits of such a generator repeat after short
        // periods. The loop ends at exactly 196608 bytes.
        while (bytes.size() < 192 * 1024) {
            x = x * 1664525u + 1013904223u;
            bytes += static_cast<char>(x >> 24);
        }
        it = installers_.emplace(offer_.version, std::move(bytes)).first;
    }
    return it->second;
}

ApiReply StoreOperations::updateCheck(const ApiRequest &r, const CallerScope &c)
{
    ApiReply error;
    auto body = objectBody(r, error);
    if (!body) {
        return error;
    }
    for (const char *key :
         {"product", "platform", "architecture", "channel", "current_version", "device_id"}) {
        if (!isStringMember(*body, key)) {
            return invalid(std::string(key) + " is required.");
        }
    }
    if (!textOrNull(*body, "install_status") || !textOrNull(*body, "error_message")) {
        return invalid("install_status and error_message must be texts.");
    }
    // Recorded before the offer is weighed, so a register that gets "none" leaves a report as
    // well.
    Json report = {{"received_at", StoreClock::isoUtc(now())},
                   {"user_id", c.userId},
                   {"device_id", text(*body, "device_id")},
                   {"current_version", text(*body, "current_version")},
                   {"install_status", body->value("install_status", Json(nullptr))},
                   {"error_message", body->value("error_message", Json(nullptr))}};
    state_.updateReports.push_back(report);

    const bool ours = text(*body, "product") == "pos_desktop" &&
                      text(*body, "platform") == "windows" &&
                      text(*body, "architecture") == "x64" && text(*body, "channel") == "preview";
    if (offer_.decision == "none" || !ours ||
        compareVersions(text(*body, "current_version"), offer_.version) >= 0) {
        return ApiReply::json(200, Json{{"decision", "none"}});
    }
    const std::string file = "vidivo-pos-" + offer_.version + "-x64.msi";
    // The name is built just as installer() expects it, so the result is never empty here.
    const std::string bytes = *installer(file);
    std::string version = offer_.version;
    std::string id = "rel_" + version;
    // Version 1.0.2 gives the id "rel_1_0_2".
    std::replace(id.begin(), id.end(), '.', '_');
    const std::string checksum =
        offer_.tamper == "checksum" ? sha256HexOf(bytes + "tampered") : sha256HexOf(bytes);
    // In "size" mode the reply announces 196607 bytes for a package of 196608.
    const long long size = static_cast<long long>(bytes.size()) - (offer_.tamper == "size" ? 1 : 0);
    const std::string url = c.baseUrl + "/downloads/" + file;
    // The canonical manifest the register verifies: compact, these members in this order.
    const Json manifest = {
        {"schema_version", 1},         {"key_id", kReleaseKeyId}, {"id", id},
        {"product", "pos_desktop"},    {"platform", "windows"},   {"architecture", "x64"},
        {"channel", "preview"},        {"version", version},      {"installer_url", url},
        {"checksum_sha256", checksum}, {"size_bytes", size}};
    // Only this signed copy is changed. The reply keeps the real version, so the signature does
    // not match the manifest built from it.
    Json signedManifest = manifest;
    if (offer_.tamper == "signature") {
        signedManifest["version"] = version + "-other";
    }
    // Product, platform, architecture and channel are signed but not repeated here; to check the
    // signature, the register has to supply them itself.
    const Json release = {{"id", id},
                          {"version", version},
                          {"installer_url", url},
                          {"checksum_sha256", checksum},
                          {"size_bytes", size},
                          {"signature", signer_->signBase64(signedManifest.dump())},
                          {"schema_version", 1},
                          {"key_id", kReleaseKeyId},
                          {"release_notes", "Faster checkout and clearer receipts."}};
    return ApiReply::json(200, Json{{"decision", offer_.decision}, {"release", release}});
}

} // namespace devbo
