#pragma once

#include <QString>

// Where the program keeps its files, and what it knows of the machine.
class AppPaths
{
public:
    virtual ~AppPaths() = default;

    // Folders are created when missing.
    virtual QString applicationSupportDir() const = 0;
    virtual QString temporaryDir() const = 0;
    virtual QString databaseDir() const = 0;
    virtual QString hostName() const = 0;
    // "windows", "linux" or "macos".
    virtual QString operatingSystem() const = 0;
};
