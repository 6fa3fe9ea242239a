#pragma once

#include "core/platform/secure_random.h"

// SecureRandom on the operating system's random source.
class SystemSecureRandom : public SecureRandom
{
public:
    QByteArray bytes(qsizetype count) override;
    double nextDouble() override;
    quint32 bounded(quint32 upper) override;
};
