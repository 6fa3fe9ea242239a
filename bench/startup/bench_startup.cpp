// Measures process start to first frame (and idle memory) of the register window against a
// bare Qt Quick window (a QApplication with one Window and one Text), alternating the two in
// one run so both see the same machine state.
//
//   bench_startup [rounds]          run the comparison (default 15 rounds)
//   bench_startup --child bare      one bare window; prints "frame cpu <ms>" at its first frame
//                                   (CPU time of all its threads), then "rss <kB>", and exits
//   bench_startup --child register  the register window, same output

#include "../support/bench_report.h"
#include "../support/process_cpu.h"
#include "../support/sample_stats.h"
#include "app/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace
{

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Prints when the first frame is on screen, then the memory after the window has settled.
//
// "frame" is printed on the render thread the moment the frame is swapped: a queued report would
// also count whatever the GUI thread runs first (the register starts its background services on
// that same signal).
void reportFirstFrame(QQuickWindow *window)
{
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            std::printf("frame cpu %.1f\n", processCpuMs());
            std::fflush(stdout);
        },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window] {
            QTimer::singleShot(1500, window, [] {
                std::printf("rss %ld\n", residentKiB());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        },
        Qt::SingleShotConnection);
}

int runChild(int argc, char **argv, const QString &kind)
{
    QApplication app(argc, argv);
    std::unique_ptr<RunningApp> running;
    QQmlApplicationEngine bareEngine;
    if (kind == QLatin1String("register")) {
        configureApplication(app, AppRole::Register);
        running = startRole(AppRole::Register, compiledHttpClientConfig());
        reportFirstFrame(running->window());
    } else {
        bareEngine.loadData(R"(
            import QtQuick
            Window { visible: true; width: 1280; height: 800; title: "bare"
                     Text { anchors.centerIn: parent; text: "Vidivo POS" } }
        )");
        reportFirstFrame(qobject_cast<QQuickWindow *>(bareEngine.rootObjects().first()));
    }
    return app.exec();
}

struct Sample {
    double frameMs = 0;
    double cpuMs = -1;
    long rssKiB = 0;
};

Sample measure(const QString &self, const QString &kind)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(self, {QStringLiteral("--child"), kind});
    Sample s;
    QByteArray out;
    while (child.state() != QProcess::NotRunning || child.bytesAvailable()) {
        child.waitForReadyRead(50);
        out += child.readAll();
        const int frameAt = out.indexOf("frame cpu ");
        if (s.frameMs == 0 && frameAt >= 0 && out.indexOf('\n', frameAt) >= 0) {
            s.frameMs = double(timer.nsecsElapsed()) / 1e6;
            s.cpuMs = out.mid(frameAt + 10, out.indexOf('\n', frameAt) - frameAt - 10).toDouble();
        }
        if (out.contains("rss ")) {
            child.waitForFinished(5000);
            out += child.readAll();
            break;
        }
        if (timer.elapsed() > 30000) {
            child.kill();
            break;
        }
    }
    const int at = out.indexOf("rss ");
    if (at >= 0)
        s.rssKiB = out.mid(at + 4).trimmed().toLong();
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    const int rounds = argc >= 2 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> bare, reg, bareCpu, regCpu, bareRss, regRss;
    measure(self, QStringLiteral("bare")); // warm the file cache for both
    measure(self, QStringLiteral("register"));
    for (int i = 0; i < rounds; ++i) {
        const Sample b = measure(self, QStringLiteral("bare"));
        const Sample r = measure(self, QStringLiteral("register"));
        if (b.frameMs <= 0 || r.frameMs <= 0) {
            std::fprintf(stderr, "a child did not draw a frame\n");
            return 1;
        }
        bare.push_back(b.frameMs);
        reg.push_back(r.frameMs);
        bareCpu.push_back(b.cpuMs);
        regCpu.push_back(r.cpuMs);
        bareRss.push_back(double(b.rssKiB));
        regRss.push_back(double(r.rssKiB));
    }
    const double b = median(bare), r = median(reg);
    const double bm = median(bareRss), rm = median(regRss);
    std::printf("start to first frame (median of %d, platform %s):\n", rounds,
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default"
                                                     : qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  bare Qt Quick window  %8.1f ms\n", b);
    std::printf("  register window       %8.1f ms\n", r);
    std::printf("  ratio                 %8.2f  (budget 1.30)\n", r / b);
    // Each round runs the two back to back, so their ratio sees one machine state; on a shared
    // machine whose speed drifts, its median is the steadier figure.
    std::vector<double> paired;
    for (std::size_t i = 0; i < bare.size(); ++i)
        paired.push_back(reg[i] / bare[i]);
    std::printf("  ratio per round       %8.2f  (quartiles %.2f-%.2f)\n", median(paired),
                quantile(paired, 0.25), quantile(paired, 0.75));
    // Wall time depends on how many cores the machine gives at that moment; the CPU both
    // processes spent up to their first frame does much less.
    if (median(bareCpu) > 0) {
        std::printf("CPU time to first frame, all threads (median):\n");
        std::printf("  bare Qt Quick window  %8.1f ms\n", median(bareCpu));
        std::printf("  register window       %8.1f ms\n", median(regCpu));
        std::printf("  ratio                 %8.2f\n", median(regCpu) / median(bareCpu));
    }
    std::printf("idle resident memory after the first frame (median):\n");
    std::printf("  bare Qt Quick window  %8.0f KiB\n", bm);
    std::printf("  register window       %8.0f KiB\n", rm);
    std::printf("  ratio                 %8.2f  (budget 1.50)\n", rm / bm);

    reportFigure("startup.bare_ms", b, "ms");
    reportFigure("startup.register_ms", r, "ms");
    reportFigure("startup.ratio", r / b, "x");
    reportFigure("startup.ratio_per_round", median(paired), "x");
    if (median(bareCpu) > 0)
        reportFigure("startup.cpu_ratio", median(regCpu) / median(bareCpu), "x");
    reportFigure("startup.bare_rss_mib", bm / 1024, "MiB");
    reportFigure("startup.register_rss_mib", rm / 1024, "MiB");
    reportFigure("startup.rss_ratio", rm / bm, "x");
    return 0;
}
