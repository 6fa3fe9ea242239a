/*
 * Draws its values from the generator Qt keeps for the system source, so there is no seed to set
 * and no sequence to replay.
 */
#include "core/platform/system_secure_random.h"

#include <QRandomGenerator>

QByteArray SystemSecureRandom::bytes(qsizetype count)
{
    QByteArray out(count, Qt::Uninitialized);
    auto *gen = QRandomGenerator::system();
    // The limit is exclusive: bounded(256) yields 0 to 255, one full byte.
    for (qsizetype i = 0; i < count; ++i)
        out[i] = char(gen->bounded(256));
    return out;
}

double SystemSecureRandom::nextDouble()
{
    return QRandomGenerator::system()->generateDouble();
}

quint32 SystemSecureRandom::bounded(quint32 upper)
{
    return QRandomGenerator::system()->bounded(upper);
}
