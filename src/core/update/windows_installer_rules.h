#pragma once

// The rules around the Windows installer that need neither Qt nor the network: the installer's
// file name, the Authenticode check's command line and the reading of its answer, and the
// installer's command line. Plain C++ on UTF-8 texts, so they also build for Windows alone.

#include <optional>
#include <string>
#include <vector>

namespace installer_rules
{

inline constexpr char kPowerShellProgram[] = "powershell.exe";
inline constexpr char kMsiexecProgram[] = "msiexec.exe";

// The environment variable that hands the installer's path to the Authenticode script. The path
// never becomes part of the command text, so no character in it can change what runs.
inline constexpr char kInstallerPathVariable[] = "VIDIVO_POS_INSTALLER_PATH";

// Reads the Authenticode signature of the file named by kInstallerPathVariable and prints
// "<status>|<signer thumbprint>".
inline constexpr char kAuthenticodeScript[] =
    "$sig = Get-AuthenticodeSignature -LiteralPath $env:VIDIVO_POS_INSTALLER_PATH; "
    "Write-Output \"$($sig.Status)|$($sig.SignerCertificate.Thumbprint)\"";

// powershell.exe's arguments for the Authenticode check.
[[nodiscard]] std::vector<std::string> authenticodeArguments();

// msiexec.exe's arguments to install the package at `installerPath` (native separators).
[[nodiscard]] std::vector<std::string> installerArguments(const std::string &installerPath);

// "vidivo-pos-" + version + "-" + the URL's last path segment ("installer" when it is empty).
// Both parts come from outside, so every character a Windows file name cannot hold (path
// separators, the drive and stream colon, wildcards, quotes, control characters) becomes "_":
// the name always stays one entry of the folder it is put in.
[[nodiscard]] std::string installerFileName(const std::string &version,
                                            const std::string &lastUrlSegment);

// The Authenticode script's answer, read.
struct AuthenticodeResult {
    std::string status;     // first piece, trimmed; empty when there is none
    std::string thumbprint; // second piece without any whitespace, upper case; may be empty
    friend bool operator==(const AuthenticodeResult &, const AuthenticodeResult &) = default;
};

[[nodiscard]] AuthenticodeResult parseAuthenticodeOutput(const std::string &standardOutput);

// A thumbprint as compared: whitespace removed, upper case.
[[nodiscard]] std::string normalizedThumbprint(const std::string &thumbprint);

// None when the installer is accepted ("Valid" from the expected publisher, when one is set, or
// "NotSigned"); otherwise the failure's message.
[[nodiscard]] std::optional<std::string> authenticodeFailure(const AuthenticodeResult &result,
                                                             const std::string &expectedThumbprint);

} // namespace installer_rules
