/*
 * Supplies the text rules of the installer step: command-line arguments, a file name, and the
 * reading and judging of the signature script's answer. The script's output goes through
 * parseAuthenticodeOutput, whose result authenticodeFailure turns into a message or none. Both
 * sides of the thumbprint comparison pass through normalizedThumbprint, so spacing and case do not
 * matter.
 */
#include "core/update/windows_installer_rules.h"

#include <algorithm>

namespace installer_rules
{

namespace
{

bool isBlank(char c)
{
    // Plain comparisons do not depend on the locale and accept negative char values, unlike
    // std::isspace.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string trimmed(const std::string &text)
{
    auto begin = std::find_if_not(text.begin(), text.end(), isBlank);
    // The backward search stops at begin, so an all-blank text gives an empty string and not a
    // reversed range.
    auto end =
        std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), isBlank).base();
    return std::string(begin, end);
}

// Characters Windows refuses in a file name; bytes of multi-byte UTF-8 characters are all above
// 0x7F and pass unchanged.
bool forbiddenInFileName(char c)
{
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and fall below 0x20
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F)
        return true;
    switch (c) {
    case '<':
    case '>':
    case ':':
    case '"':
    case '/':
    case '\\':
    case '|':
    case '?':
    case '*':
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<std::string> authenticodeArguments()
{
    return {"-NoProfile", "-NonInteractive", "-Command", kAuthenticodeScript};
}

std::vector<std::string> installerArguments(const std::string &installerPath)
{
    return {"/i", installerPath};
}

std::string installerFileName(const std::string &version, const std::string &lastUrlSegment)
{
    std::string name = "vidivo-pos-" + version + "-" +
                       (lastUrlSegment.empty() ? std::string("installer") : lastUrlSegment);
    // Runs over the joined name, so the version is covered too: version "1/2" with segment
    // "a:b.msi" ends in "1_2-a_b.msi".
    std::replace_if(name.begin(), name.end(), forbiddenInFileName, '_');
    return name;
}

AuthenticodeResult parseAuthenticodeOutput(const std::string &standardOutput)
{
    const std::string text = trimmed(standardOutput);
    AuthenticodeResult result;
    const auto bar = text.find('|');
    // Without a bar, find gives npos and the whole text becomes the status.
    result.status = trimmed(text.substr(0, bar));
    if (bar != std::string::npos) {
        const auto next = text.find('|', bar + 1);
        // A second bar ends the thumbprint: "Valid|ab|x" gives "AB". Without one the count is huge
        // and substr stops at the end of the text.
        result.thumbprint = normalizedThumbprint(text.substr(bar + 1, next - bar - 1));
    }
    return result;
}

std::string normalizedThumbprint(const std::string &thumbprint)
{
    std::string out;
    for (char c : thumbprint) {
        if (isBlank(c))
            continue;
        out += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return out;
}

std::optional<std::string> authenticodeFailure(const AuthenticodeResult &result,
                                               const std::string &expectedThumbprint)
{
    if (result.status == "Valid") {
        const std::string expected = normalizedThumbprint(expectedThumbprint);
        // result.thumbprint must already be normalized, as the parser leaves it; only the expected
        // one is normalized here.
        if (!expected.empty() && expected != result.thumbprint)
            return "Installer signature thumbprint does not match expected publisher.";
        return std::nullopt;
    }
    if (result.status == "NotSigned")
        return std::nullopt;
    return "Installer publisher verification failed (Authenticode status: " + result.status + ").";
}

} // namespace installer_rules
