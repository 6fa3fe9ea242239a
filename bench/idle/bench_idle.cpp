// Idle CPU of the register's sign-in and lock screens (the ripple background) against a bare Qt
// Quick window of the same size that animates one small rectangle at full frame rate, each in its
// own process, alternated in one run so all see the same machine state. Then the same screens
// with the window minimised and hidden, where nothing may be drawn.
//
//   bench_idle [rounds] [seconds]   run the comparison (default 3 rounds of 5 s each)
//   bench_idle --child <kind> [--minimise|--hide] [--size <w> <h>]
//                                   one window; kinds: reference, login, lock. Prints
//                                   "size <w> <h>", then after it settled "idle <cpu ms> <wall ms>
//                                   <frames>" and one "thread <name> <cpu ms>" per thread.
//
// Run it on the display the register would use; scripts/bench starts Xvfb with a window manager
// when there is none (software OpenGL, as in a remote session).

#include "../support/bench_report.h"
#include "../support/process_cpu.h"
#include "../support/sample_stats.h"
#include "app/router_notifier.h"
#include "app/startup.h"
#include "core/api/available_store_scopes_notifier.h"
#include "core/state/app_scope.h"
#include "features/auth/providers/cached_members_notifier.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

namespace
{

// Lies ahead of the measured interval, so start-up work stays out of the figure. measure gives a
// child 30 s on top of the interval, and this wait has to fit into that together with the start.
constexpr int kSettleMs = 3000; // after the first frame: ripples started, services up

// CPU time per thread name (threads of one name added up), where the system tells.
QMap<QByteArray, double> threadCpuMs()
{
    QMap<QByteArray, double> out;
    // Linux only. Elsewhere the folder does not exist, the list is empty and no thread lines are
    // printed.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        QFile sched(tasks.filePath(tid + QStringLiteral("/schedstat")));
        // A thread can end between the listing and the opening of its files; it is then left out.
        if (!comm.open(QIODevice::ReadOnly) || !sched.open(QIODevice::ReadOnly))
            continue;
        QByteArray name = comm.readAll().trimmed();
        // Numbered workers ("llvmpipe-0", "QThread 3") count as one kind.
        while (!name.isEmpty() && (std::isdigit(static_cast<unsigned char>(name.back())) ||
                                   name.back() == '-' || name.back() == ' '))
            name.chop(1);
        // The first field of schedstat is the time spent on the CPU in nanoseconds, so "2500000
        // 130 7" adds 2.5 ms to the name.
        out[name] += sched.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return out;
}

// The endless animation changes x for every frame, so the window never stops drawing. It sets no
// size of its own; runChild gives it the one passed with --size.
const char *kReferenceQml = R"(
    import QtQuick
    Window {
        visible: true
        color: "#17181F"
        Rectangle {
            width: 24; height: 24; color: "#6366F1"
            y: 100
            NumberAnimation on x { from: 0; to: 600; duration: 3000; loops: Animation.Infinite }
        }
    })";

// Builds one window, then lets a chain of timers do the measuring inside app.exec(): first frame,
// settling, optional minimising or hiding, interval, report, exit. The kind is the third argument,
// after the program and --child, and whatever is not "reference" starts the register.
int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString kind = args.value(2);
    const bool minimise = args.contains(QLatin1String("--minimise"));
    const bool hide = args.contains(QLatin1String("--hide"));
    const int sizeAt = int(args.indexOf(QLatin1String("--size")));

    // Declared outside the branches because the window belongs to one of these two, and both must
    // last until app.exec() returns.
    std::unique_ptr<RunningApp> running;
    QQmlApplicationEngine bareEngine;
    QQuickWindow *window = nullptr;
    if (kind == QLatin1String("reference")) {
        bareEngine.loadData(kReferenceQml);
        window = qobject_cast<QQuickWindow *>(bareEngine.rootObjects().value(0));
        // indexOf gives -1 without --size, and the window then keeps its default size. The
        // register kinds do not read this option.
        if (window && sizeAt > 0)
            window->resize(args.value(sizeAt + 1).toInt(), args.value(sizeAt + 2).toInt());
    } else {
        configureApplication(app, AppRole::Register);
        running = startRole(AppRole::Register, compiledHttpClientConfig());
        window = running->window();
        if (kind == QLatin1String("lock")) {
            // A register that was signed in once: the stores are known, the members cached.
            AppScope &scope = running->scope();
            QList<Member> members;
            for (const char *name : {"Olivia Owner", "Adrian Admin", "Casey Cashier"}) {
                members.append(Member({.userId = QStringLiteral("usr_") + QLatin1String(name),
                                       .displayName = QString::fromLatin1(name),
                                       .role = QStringLiteral("member"),
                                       .status = QStringLiteral("active")}));
            }
            // Members and stores are set before the navigation, so the lock page finds them when
            // it opens.
            scope.get<CachedMembersNotifier>().set(members);
            scope.get<AvailableStoreScopesNotifier>().set({StoreScope{
                QStringLiteral("st_1"), QStringLiteral("co_1"), QStringLiteral("Main")}});
            scope.get<RouterNotifier>().navigate(QStringLiteral("/lock"));
            // The router may end up on another page than the one asked for. Stopping here keeps
            // the figures of a different screen from being reported as the lock screen's.
            if (scope.get<RouterNotifier>().state() != QLatin1String("/lock"))
                qFatal("the lock page was not shown");
        }
    }
    if (!window)
        qFatal("no window");
    // Printed before the event loop starts; the parent passes the size of the sign-in window on to
    // the reference. The flush is needed because stdout is a pipe there and is not written out
    // line by line.
    std::printf("size %d %d\n", window->width(), window->height());
    std::fflush(stdout);

    // Atomic because the direct connection below counts on the thread that swaps the frames, and
    // shared so that the handler and the timers hold the same counter.
    auto frames = std::make_shared<std::atomic<int>>(0);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [frames] { ++*frames; }, Qt::DirectConnection);
    // Single shot, so that only the first frame starts the chain. With the window as context the
    // handler runs on the GUI thread, where the timers need to be created. Capturing by reference
    // works because runChild's locals live as long as app.exec() runs.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            QTimer::singleShot(kSettleMs, window, [&] {
                if (minimise)
                    window->showMinimized();
                if (hide)
                    window->hide();
                // One more second after minimising or hiding, so that frames drawn during the
                // change are not counted as drawn while out of sight.
                QTimer::singleShot(minimise || hide ? 1000 : 0, window, [&] {
                    // Set by measure. Unset or not a number gives 0, which falls back to 5 s.
                    const int seconds = qEnvironmentVariableIntValue("BENCH_IDLE_SECONDS");
                    auto wall = std::make_shared<QElapsedTimer>();
                    wall->start();
                    const double cpu0 = processCpuMs();
                    const int frames0 = *frames;
                    const QMap<QByteArray, double> threads0 = threadCpuMs();
                    // Captured by copy: the start values are locals of a handler that has long
                    // returned when this timer fires.
                    QTimer::singleShot((seconds > 0 ? seconds : 5) * 1000, window, [=] {
                        // CPU time and frame count are taken before the printing and the second
                        // walk through /proc, so neither adds to the figure.
                        const double cpu = processCpuMs() - cpu0;
                        const int shown = *frames - frames0;
                        const double wallMs = double(wall->nsecsElapsed()) / 1e6;
                        std::printf("idle %.1f %.1f %d\n", cpu, wallMs, shown);
                        const QMap<QByteArray, double> threads1 = threadCpuMs();
                        // A name that was not there at the start is counted from 0. A thread that
                        // ended in between has no line of its own, although its time is part of
                        // the process figure.
                        for (auto it = threads1.begin(); it != threads1.end(); ++it)
                            std::printf("thread %s %.1f\n", it.key().constData(),
                                        it.value() - threads0.value(it.key()));
                        std::fflush(stdout);
                        QCoreApplication::exit(0);
                    });
                });
            });
        },
        Qt::SingleShotConnection);
    return app.exec();
}

// What one child reported. A negative cpuMs means that no "idle" line was read, which main takes
// as a failed run.
struct Sample {
    int width = 0, height = 0;
    double cpuMs = -1, wallMs = 0;
    int frames = -1;
    QMap<QByteArray, double> threads;
    // CPU time over wall time is the number of cores kept busy: 2500 ms in 5000 ms is 0.5, and
    // several busy threads can take it above 1.
    double load() const { return wallMs > 0 ? cpuMs / wallMs : -1; }
    // 300 frames in 5000 ms are 60 per second.
    double fps() const { return wallMs > 0 ? frames * 1000.0 / wallMs : -1; }
};

// Runs this same program as a child and reads its report from stdout, while the child's stderr
// goes straight to ours. The kind has to come first in args, because runChild looks for it right
// after --child.
Sample measure(const QString &self, const QStringList &args, int seconds)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BENCH_IDLE_SECONDS"), QString::number(seconds));
    child.setProcessEnvironment(env);
    child.start(self, QStringList{QStringLiteral("--child")} + args);
    // 35 s for an interval of 5 s. A child that hangs is killed and waited for, so that it is gone
    // before its QProcess is destroyed; what it printed until then is still read.
    if (!child.waitForFinished(30000 + seconds * 1000)) {
        child.kill();
        child.waitForFinished();
    }
    Sample s;
    for (const QByteArray &line : child.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.value(0) == "size" && f.size() == 3) {
            s.width = f[1].toInt();
            s.height = f[2].toInt();
        } else if (f.value(0) == "idle" && f.size() == 4) {
            s.cpuMs = f[1].toDouble();
            s.wallMs = f[2].toDouble();
            s.frames = f[3].toInt();
        } else if (f.value(0) == "thread" && f.size() >= 3) {
            // Thread names may contain spaces, so the name is everything between the first and the
            // last field: "thread Foo Bar 12.5" gives "Foo Bar" and 12.5.
            s.threads[f.mid(1, f.size() - 2).join(' ')] = f.last().toDouble();
        }
    }
    return s;
}

void printThreads(const char *title, const Sample &s)
{
    std::printf("  %s, CPU per thread (ms in %.0f ms):", title, s.wallMs);
    for (auto it = s.threads.begin(); it != s.threads.end(); ++it) {
        // Threads with less than 1 ms in the interval are left out to keep the line short.
        if (it.value() >= 1)
            std::printf(" %s %.0f;", it.key().constData(), it.value());
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    // Decided before the QCoreApplication below is created, because a process can have only one
    // application object and the child needs a QApplication.
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, as are negative values.
    const int rounds = argc >= 2 ? std::max(1, QByteArray(argv[1]).toInt()) : 3;
    const int seconds = argc >= 3 ? std::max(1, QByteArray(argv[2]).toInt()) : 5;
    const QString self = QCoreApplication::applicationFilePath();

    std::vector<double> ref, login, lock, refFps, loginFps, lockFps;
    Sample lastRef, lastLogin, lastLock;
    for (int i = 0; i < rounds; ++i) {
        // The sign-in screen goes first in each round because its window size is handed to the
        // reference; windows of different size would not compare.
        lastLogin = measure(self, {QStringLiteral("login")}, seconds);
        const QStringList size{QStringLiteral("--size"), QString::number(lastLogin.width),
                               QString::number(lastLogin.height)};
        lastRef = measure(self, QStringList{QStringLiteral("reference")} + size, seconds);
        lastLock = measure(self, {QStringLiteral("lock")}, seconds);
        for (const Sample *s : {&lastRef, &lastLogin, &lastLock}) {
            if (s->cpuMs < 0) {
                std::fprintf(stderr, "a child did not report\n");
                return 1;
            }
        }
        ref.push_back(lastRef.load());
        login.push_back(lastLogin.load());
        lock.push_back(lastLock.load());
        refFps.push_back(lastRef.fps());
        loginFps.push_back(lastLogin.fps());
        lockFps.push_back(lastLock.fps());
    }
    // One run each, outside the rounds: the number of interest is the frame count, not a median.
    const Sample minimised =
        measure(self, {QStringLiteral("login"), QStringLiteral("--minimise")}, seconds);
    const Sample hidden =
        measure(self, {QStringLiteral("lock"), QStringLiteral("--hide")}, seconds);

    // The second qgetenv result is a temporary that lives until the end of this statement, so its
    // constData() stays valid for the printf.
    std::printf("idle CPU, cores busy (median of %d rounds of %d s, window %dx%d, platform %s):\n",
                rounds, seconds, lastLogin.width, lastLogin.height,
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default"
                                                     : qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  animated bare window  %6.3f  (%4.0f frames/s)\n", median(ref), median(refFps));
    // A load of 0.30 against 0.20 for the bare window is a ratio of 1.50. The budget is only
    // printed beside it and does not change the exit code.
    std::printf("  sign-in screen        %6.3f  (%4.0f frames/s)  ratio %5.2f  (budget 2.00)\n",
                median(login), median(loginFps), median(login) / median(ref));
    std::printf("  lock screen           %6.3f  (%4.0f frames/s)  ratio %5.2f  (budget 2.00)\n",
                median(lock), median(lockFps), median(lock) / median(ref));
    std::printf("  sign-in minimised     %6.3f  (%d frames; budget 0)\n", minimised.load(),
                minimised.frames);
    std::printf("  lock screen hidden    %6.3f  (%d frames; budget 0)\n", hidden.load(),
                hidden.frames);
    reportFigure("idle.reference_load", median(ref), "cores");
    reportFigure("idle.login_load", median(login), "cores");
    reportFigure("idle.lock_load", median(lock), "cores");
    reportFigure("idle.login_ratio", median(login) / median(ref), "x");
    reportFigure("idle.lock_ratio", median(lock) / median(ref), "x");
    reportFigure("idle.minimised_frames", minimised.frames, "frames");
    reportFigure("idle.hidden_frames", hidden.frames, "frames");
    // From the last round alone, so these sums need not match the medians above.
    printThreads("animated bare window", lastRef);
    printThreads("sign-in screen", lastLogin);
    printThreads("lock screen", lastLock);
    printThreads("sign-in minimised", minimised);
    return 0;
}
