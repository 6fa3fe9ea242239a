/*
 * Plays a network printer: it listens on a TCP port, collects what each connection sends and keeps
 * it as a job with its rendered text. One thread accepts, and each connection gets its own thread,
 * which reads until the sender closes, falls silent or the printer stops. The mutex guards the
 * mode, the jobs, the listener and the thread list, and the threads look at the shared state again
 * at short intervals. stop must join the threads without holding that mutex, as they need it to
 * finish.
 */
#include "dev_backoffice/printer_stand_in.h"

#include "escpos_text.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace devbo
{
namespace
{

// Upper bound on one wait, and so on how long a thread takes to notice a stop or a mode change.
constexpr int kPollMs = 50;
// A sender that stays silent this long has finished its job.
constexpr int kIdleEndMs = 10000;

} // namespace

class PrinterStandInImpl
{
public:
    PrinterStandInImpl(std::string h, int p, std::optional<std::string> dir)
        : host(std::move(h)), wantedPort(p), outDir(std::move(dir))
    {
    }

    void openListener();
    void closeListener();
    void acceptLoop();
    void serve(int fd);
    void keep(std::string bytes);

    // These three never change after construction, so they are read without the mutex; the members
    // below it are shared between threads.
    const std::string host;
    const int wantedPort;
    const std::optional<std::string> outDir;

    mutable std::mutex mutex;
    std::condition_variable changed;
    PrinterMode mode = PrinterMode::Normal;
    std::vector<PrinterJob> jobs;
    int jobCounter = 0;
    bool running = false;
    int listenFd = -1;
    int port = 0;
    std::thread acceptThread;
    std::list<std::thread> connections;
};

// Called with the mutex held, by start and setMode. It throws if the address cannot be resolved or
// bound, and sets listenFd only on success.
void PrinterStandInImpl::openListener()
{
    addrinfo hints{}, *res = nullptr;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    // port keeps the number of the first successful bind, so reopening returns to it even when
    // wantedPort is 0 and the system chose the number.
    const std::string service = std::to_string(port ? port : wantedPort);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &res) != 0 || !res) {
        throw std::runtime_error("printer stand-in: cannot resolve " + host);
    }
    const int fd = socket(res->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    // Lets the port be bound again while old connections on it are still winding down, as when
    // Refuse mode ends.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const bool ok = fd >= 0 && bind(fd, res->ai_addr, res->ai_addrlen) == 0 && listen(fd, 16) == 0;
    freeaddrinfo(res);
    if (!ok) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("printer stand-in: cannot listen on " + host + ":" + service);
    }
    // Asks the socket for its real port, the only way to learn it after binding port 0.
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &size);
    port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6 &>(bound).sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in &>(bound).sin_port);
    listenFd = fd;
}

// Called with the mutex held. The -1 tells acceptLoop that there is no listener, and makes a
// second call do nothing.
void PrinterStandInImpl::closeListener()
{
    if (listenFd >= 0) {
        ::shutdown(listenFd, SHUT_RDWR);
        ::close(listenFd);
        listenFd = -1;
    }
}

void PrinterStandInImpl::acceptLoop()
{
    for (;;) {
        int fd = -1;
        {
            std::unique_lock lock(mutex);
            if (!running) {
                return;
            }
            fd = listenFd;
        }
        // In Refuse mode the loop stays alive without a listener and waits for setMode to reopen
        // it.
        if (fd < 0) {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::milliseconds(kPollMs));
            continue;
        }
        // Polls without the mutex, so that other threads can work meanwhile.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kPollMs) <= 0) {
            continue;
        }
        // The listener may have been closed or replaced during the poll, so the copied descriptor
        // is compared again, and the mutex keeps it open through the accept.
        std::lock_guard lock(mutex);
        if (!running || listenFd != fd) {
            continue;
        }
        const int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            // Finished threads stay in this list until stop joins them.
            connections.emplace_back([this, client] { serve(client); });
        }
    }
}

// Owns fd and closes it on the way out. Whatever has arrived by then is kept as a job, also after
// a stop or a read error; a connection that sent nothing leaves no job.
void PrinterStandInImpl::serve(int fd)
{
    std::string bytes;
    int idleMs = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex);
            if (!running) {
                break;
            }
            // Time spent stalled does not count as idle, and the wait releases the mutex.
            if (mode == PrinterMode::Stall) {
                changed.wait_for(lock, std::chrono::milliseconds(kPollMs));
                continue; // hold the connection without reading
            }
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, kPollMs);
        if (ready == 0) {
            // 200 empty polls in a row end the job; any data sets the count back to 0.
            idleMs += kPollMs;
            if (idleMs >= kIdleEndMs) {
                break;
            }
            continue;
        }
        char buf[4096];
        // If poll itself failed, errno is still its own, so the EINTR test below covers both
        // calls.
        const ssize_t n = ready > 0 ? ::recv(fd, buf, sizeof buf, 0) : -1;
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        idleMs = 0;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!bytes.empty()) {
        keep(std::move(bytes));
    }
}

// Renders before taking the mutex, then numbers, writes and adds the job under it, so a job seen
// through jobs() already has its files written.
void PrinterStandInImpl::keep(std::string bytes)
{
    PrinterJob job;
    job.bytes = std::move(bytes);
    job.text = EscPosText::render(job.bytes);
    std::lock_guard lock(mutex);
    job.number = ++jobCounter;
    if (outDir) {
        char name[32];
        std::snprintf(name, sizeof name, "job-%04d", job.number);
        const std::filesystem::path base = std::filesystem::path(*outDir) / name;
        job.binFile = base.string() + ".bin";
        job.textFile = base.string() + ".txt";
        std::ofstream(job.binFile, std::ios::binary) << job.bytes;
        std::ofstream(job.textFile, std::ios::binary) << job.text;
    }
    jobs.push_back(std::move(job));
}

PrinterStandIn::PrinterStandIn(std::string host, int port, std::optional<std::string> outDir)
    : d(std::make_unique<PrinterStandInImpl>(std::move(host), port, std::move(outDir)))
{
}

PrinterStandIn::~PrinterStandIn()
{
    stop();
}

// If the listener cannot be opened, the exception leaves running false and start can be tried
// again. A mode set before the start is replaced by Normal.
void PrinterStandIn::start()
{
    std::lock_guard lock(d->mutex);
    if (d->running) {
        return;
    }
    if (d->outDir) {
        std::filesystem::create_directories(*d->outDir);
    }
    d->openListener();
    d->running = true;
    d->mode = PrinterMode::Normal;
    d->acceptThread = std::thread([this] { d->acceptLoop(); });
}

void PrinterStandIn::stop()
{
    std::list<std::thread> threads;
    std::thread acceptor;
    {
        std::lock_guard lock(d->mutex);
        if (!d->running) {
            return;
        }
        d->running = false;
        d->closeListener();
        acceptor = std::move(d->acceptThread);
    }
    d->changed.notify_all();
    if (acceptor.joinable()) {
        // The acceptor is joined first: after that nothing can add to connections, so the swap
        // below takes them all.
        acceptor.join();
    }
    {
        std::lock_guard lock(d->mutex);
        threads.swap(d->connections);
    }
    for (std::thread &t : threads) {
        t.join();
    }
}

int PrinterStandIn::port() const
{
    std::lock_guard lock(d->mutex);
    return d->port;
}

std::string PrinterStandIn::host() const
{
    return d->host;
}

// Only entering or leaving Refuse touches the listener; connections already open carry on. If
// reopening throws, the mode stays Refuse.
void PrinterStandIn::setMode(PrinterMode mode)
{
    {
        std::lock_guard lock(d->mutex);
        if (mode == d->mode) {
            return;
        }
        if (d->running && mode == PrinterMode::Refuse) {
            d->closeListener();
        } else if (d->running && d->mode == PrinterMode::Refuse) {
            d->openListener(); // the same port again
        }
        d->mode = mode;
    }
    d->changed.notify_all();
}

PrinterMode PrinterStandIn::mode() const
{
    std::lock_guard lock(d->mutex);
    return d->mode;
}

std::vector<PrinterJob> PrinterStandIn::jobs() const
{
    std::lock_guard lock(d->mutex);
    return d->jobs;
}

std::size_t PrinterStandIn::jobCount() const
{
    std::lock_guard lock(d->mutex);
    return d->jobs.size();
}

// jobCounter keeps counting, so later jobs do not overwrite the files of cleared ones.
void PrinterStandIn::clearJobs()
{
    std::lock_guard lock(d->mutex);
    d->jobs.clear();
}

std::string PrinterStandIn::render(const std::string &bytes, int width)
{
    return EscPosText::render(bytes, width);
}

} // namespace devbo
