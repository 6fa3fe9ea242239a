#pragma once

#include <QtGlobal>
#ifdef Q_OS_UNIX
#include <ctime>
#endif

// CPU time of the whole process (every thread) so far, in ms, or -1 where not measured.
inline double processCpuMs()
{
#ifdef Q_OS_UNIX
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) == 0)
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
#endif
    return -1;
}
