// Plain C++ (no Qt): built into update_test here, and for Windows by scripts/windows-check,
// which runs it under wine.
#include "core/update/windows_installer_rules.h"

#include <gtest/gtest.h>

namespace
{

using installer_rules::AuthenticodeResult;

// Each raw output goes through parseAuthenticodeOutput, and the result of that call, not the
// expected one, is then judged by authenticodeFailure. A parsing slip can therefore show up in
// both checks.
TEST(WindowsInstallerRules, AuthenticodeAnswersAreReadAndJudged)
{
    struct Case {
        const char *name;
        const char *output;
        // Empty means no publisher is set, and then a Valid status is enough whatever the
        // thumbprint. Spaces don't count: "AB12 CD34" matches AB12CD34.
        const char *expectedThumbprint;
        AuthenticodeResult read;
        const char *failure; // "" when accepted
    };
    // The output is a status, a bar and a thumbprint. Reading drops white space and upper-cases
    // the thumbprint, so " Valid | ab 12 cd 34 \r\n" gives Valid and AB12CD34. Without a bar the
    // thumbprint stays empty.
    const Case cases[] = {
        {"valid, no publisher set", "Valid|AB12CD34\r\n", "", {"Valid", "AB12CD34"}, ""},
        {"valid, the expected publisher",
         " Valid | ab 12 cd 34 \r\n",
         "AB12 CD34",
         {"Valid", "AB12CD34"},
         ""},
        {"valid, another publisher",
         "Valid|FFFF",
         "AB12CD34",
         {"Valid", "FFFF"},
         "Installer signature thumbprint does not match expected publisher."},
        {"valid without a certificate, publisher set",
         "Valid|",
         "AB12CD34",
         {"Valid", ""},
         "Installer signature thumbprint does not match expected publisher."},
        {"not signed", "NotSigned|\r\n", "AB12CD34", {"NotSigned", ""}, ""},
        {"hash mismatch",
         "HashMismatch|AB12CD34",
         "",
         {"HashMismatch", "AB12CD34"},
         "Installer publisher verification failed (Authenticode status: HashMismatch)."},
        {"empty output",
         "",
         "",
         {"", ""},
         "Installer publisher verification failed (Authenticode status: )."},
        {"extra pieces ignored", "Valid|AB|CD", "AB", {"Valid", "AB"}, ""},
        {"status alone",
         "UnknownError",
         "",
         {"UnknownError", ""},
         "Installer publisher verification failed (Authenticode status: UnknownError)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AuthenticodeResult read = installer_rules::parseAuthenticodeOutput(c.output);
        EXPECT_EQ(read, c.read);
        const auto failure = installer_rules::authenticodeFailure(read, c.expectedThumbprint);
        // Acceptance comes back as an empty optional, which value_or turns into the "" of the
        // table.
        EXPECT_EQ(failure.value_or(""), c.failure);
    }
}

TEST(WindowsInstallerRules, CommandLinesKeepThePathOutOfTheScript)
{
    const std::vector<std::string> check = installer_rules::authenticodeArguments();
    // Has to stop the test on failure, since the lines below index the vector.
    ASSERT_EQ(check.size(), 4u);
    EXPECT_EQ(check[0], "-NoProfile");
    EXPECT_EQ(check[1], "-NonInteractive");
    EXPECT_EQ(check[2], "-Command");
    EXPECT_EQ(check[3], installer_rules::kAuthenticodeScript);
    // The script reads the path from the environment, so quotes or spaces in a path are never
    // parsed as script text.
    EXPECT_NE(check[3].find("$env:VIDIVO_POS_INSTALLER_PATH"), std::string::npos);

    const std::string path = "C:\\Users\\till\\AppData\\Local\\Temp\\vidivo-pos-1.0.2-x.msi";
    // The path is an argument of its own, with no quotes added.
    EXPECT_EQ(installer_rules::installerArguments(path), (std::vector<std::string>{"/i", path}));
}

TEST(WindowsInstallerRules, FileNameIsOneEntryOfItsFolder)
{
    struct Case {
        const char *version;
        const char *segment;
        const char *name;
    };
    // Separators, colons, reserved characters and control bytes each become one underscore, so
    // "C:\evil" turns into "C__evil". Dots stay, because without a separator they can't climb to
    // another folder. UTF-8 letters pass unchanged, and an empty segment is replaced by
    // "installer".
    const Case cases[] = {
        {"1.0.2", "vidivo-pos-1.0.2-x64.msi", "vidivo-pos-1.0.2-vidivo-pos-1.0.2-x64.msi"},
        {"1.0.2", "", "vidivo-pos-1.0.2-installer"},
        {"../../Windows", "x.msi", "vidivo-pos-.._.._Windows-x.msi"},
        {"C:\\evil", "x.msi:Zone.Identifier", "vidivo-pos-C__evil-x.msi_Zone.Identifier"},
        {"1<2>3|4?5*6\"7", "\n\x01.msi", "vidivo-pos-1_2_3_4_5_6_7-__.msi"},
        {"1.0.2-\xc3\x9f", "\xc3\xbc.msi", "vidivo-pos-1.0.2-\xc3\x9f-\xc3\xbc.msi"},
    };
    for (const Case &c : cases) {
        const std::string name = installer_rules::installerFileName(c.version, c.segment);
        EXPECT_EQ(name, c.name) << c.version << " " << c.segment;
        // The colon counts too: on Windows it can mark a drive or a named stream of a file.
        EXPECT_EQ(name.find_first_of("/\\:"), std::string::npos) << name;
    }
}

} // namespace
