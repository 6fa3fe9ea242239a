#pragma once

#include <QString>

// Checks the compiled back-office URL before anything starts; throws StateError with the
// reason when it is not an absolute, non-loopback https URL.
void validateDesktopConfiguration(const QString &baseUrl);
