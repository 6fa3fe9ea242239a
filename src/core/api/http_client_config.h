#pragma once

#include <QString>

// What the HTTP client is built from: the back-office base URL and an extra trusted CA file
// (development and demo builds only; empty otherwise). Only the composition root fills it.
struct HttpClientConfig {
    QString baseUrl;
    QString extraCaFile;
};
