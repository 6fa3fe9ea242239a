#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The figures of a whole-app benchmark for scripts/bench's one table: when VIDIVO_BENCH_REPORT
// names a file, each figure is appended to it as one "name<TAB>value<TAB>unit" line. Without the
// variable nothing is written; the program's own printout stays as it is.
inline void reportFigure(const char *name, double value, const char *unit)
{
    const QString path = qEnvironmentVariable("VIDIVO_BENCH_REPORT");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write(QByteArray(name) + '\t' + QByteArray::number(value, 'g', 6) + '\t' +
               QByteArray(unit) + '\n');
}
