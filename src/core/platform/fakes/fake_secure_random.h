#pragma once

#include "core/platform/secure_random.h"

#include <QList>
#include <QRandomGenerator>

// A repeatable random source: scripted doubles first, then a seeded generator.
class FakeSecureRandom : public SecureRandom
{
public:
    explicit FakeSecureRandom(quint32 seed = 42) : m_generator(seed) {}

    QByteArray bytes(qsizetype count) override;
    double nextDouble() override;
    quint32 bounded(quint32 upper) override;

    // Values returned by nextDouble() (and used by bounded()) before the generator.
    QList<double> scriptedDoubles;
    int doublesTaken = 0;

private:
    QRandomGenerator m_generator;
};
