/*
 * Produces repeatable random values, with bounded() drawing through nextDouble() so scripted
 * doubles steer it too.
 */
#include "core/platform/fakes/fake_secure_random.h"

#include <cmath>

QByteArray FakeSecureRandom::bytes(qsizetype count)
{
    QByteArray out(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        out[i] = char(m_generator.bounded(256));
    return out;
}

double FakeSecureRandom::nextDouble()
{
    ++doublesTaken;
    if (!scriptedDoubles.isEmpty())
        return scriptedDoubles.takeFirst();
    return m_generator.generateDouble();
}

quint32 FakeSecureRandom::bounded(quint32 upper)
{
    const double d = nextDouble();
    // Scales into 0 to upper - 1: 0.5 with upper 10 gives 5, and a scripted 1.0 is capped at 9.
    return std::min<quint32>(upper - 1, quint32(std::floor(d * upper)));
}
