#pragma once

#include <QByteArray>

// A cryptographically secure random source.
class SecureRandom
{
public:
    virtual ~SecureRandom() = default;

    virtual QByteArray bytes(qsizetype count) = 0;
    // Uniform in [0, 1).
    virtual double nextDouble() = 0;
    // Uniform in [0, upper); upper > 0.
    virtual quint32 bounded(quint32 upper) = 0;
};
