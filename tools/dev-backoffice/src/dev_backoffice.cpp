/*
 * Runs an in-process HTTP or HTTPS server whose replies come from a seeded workspace, with
 * switchable faults placed in front of it. A request is copied into an ApiRequest, then either
 * goes to the admin routes or is recorded, given a fault plan and answered by the workspace, a
 * media or download lookup, or an event stream. One mutex guards the state that request threads
 * share, and a condition variable wakes streams and delayed requests when that state changes. A
 * second lock, for opening and closing the listener, is taken before the first and not by request
 * threads, because closing waits for them. The public class forwards to the implementation and
 * takes the state mutex where the implementation does not.
 */
#include "dev_backoffice/dev_backoffice.h"

#include "api_types.h"
#include "fault_table.h"
#include "png_image.h"
#include "release_signer.h"
#include "tls_material.h"
#include "workspace.h"

#include <arpa/inet.h>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <mutex>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>

namespace devbo
{
namespace
{

// Each connection holds one worker while it lives, and an open event stream holds its worker until
// it ends. The number therefore limits how many streams and other connections can be served at the
// same time.
constexpr std::size_t kWorkerThreads = 48;

bool isLoopbackPeer(const std::string &addr)
{
    return addr.rfind("127.", 0) == 0 || addr == "::1" || addr.rfind("::ffff:127.", 0) == 0;
}

// Gives the port in host byte order, or -1 for an address family without ports such as a Unix
// socket. Real ports are never negative, so -1 cannot match a connection in findConnection().
int portOf(const sockaddr_storage &addr)
{
    if (addr.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in &>(addr).sin_port);
    }
    if (addr.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(addr).sin6_port);
    }
    return -1;
}

// The accepted socket of a plain-HTTP request: cpp-httplib does not hand it to handlers, so it
// is found by its two ports among the process's descriptors.
int findConnection(int localPort, int remotePort)
{
    // Lists the process's own descriptors through procfs, so this works on Linux only. Where the
    // directory cannot be opened the caller gets -1 and has no socket to shut down.
    DIR *dir = opendir("/proc/self/fd");
    if (!dir) {
        return -1;
    }
    int found = -1;
    const int dirFd = dirfd(dir);
    while (dirent *entry = readdir(dir)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are not numbers, and the descriptor that readdir itself is
        // using.
        if (*end != '\0' || fd == dirFd) {
            continue;
        }
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        // Both calls must succeed: plain files and pipes fail the first, and the listening socket
        // fails the second because it has no peer.
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr *>(&local), &localSize) !=
                0 ||
            getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr *>(&peer), &peerSize) !=
                0) {
            continue;
        }
        // The order of the two ports matters when the client lives in the same process. With the
        // server on 41234 and a client on 50000, the accepted socket has local 41234 and peer
        // 50000, while the client's own socket has them the other way round and is passed over.
        if (portOf(local) == localPort && portOf(peer) == remotePort) {
            found = static_cast<int>(fd);
            break;
        }
    }
    closedir(dir);
    return found;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char holds for bytes above 127.
std::string lowerName(std::string s)
{
    for (char &c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

} // namespace

namespace
{

// Called from the constructor, long before start() prepares the TLS files, so the directory has to
// be created here for the key to have a place. An explicit releaseKeyFile wins over tlsDir.
std::shared_ptr<ReleaseSigner> signerFor(const Options &o)
{
    std::string file = o.releaseKeyFile;
    if (file.empty() && o.tlsDir) {
        std::filesystem::create_directories(*o.tlsDir);
        file = (std::filesystem::path(*o.tlsDir) / "release-key.pem").string();
    }
    return ReleaseSigner::loadOrCreate(file);
}

} // namespace

// The path is a macro fixed at compile time, not looked up when the program runs.
std::string developmentReleaseKeyFile()
{
    return DEV_BACKOFFICE_DEV_KEY_FILE;
}

namespace
{
// Validated update offer values.
UpdateOffer checkedOffer(const std::string &decision, const std::string &version,
                         const std::string &tamper)
{
    if (decision != "none" && decision != "optional" && decision != "required") {
        throw std::invalid_argument("decision must be none, optional or required");
    }
    if (tamper != "none" && tamper != "signature" && tamper != "checksum" && tamper != "size") {
        throw std::invalid_argument("tamper must be none, signature, checksum or size");
    }
    if (version.empty() || version.find_first_not_of("0123456789.") != std::string::npos) {
        throw std::invalid_argument("version must be digits and dots");
    }
    return UpdateOffer{decision, version, tamper};
}
} // namespace

// Holds everything behind the public class. Members are initialised in declaration order, and
// freshWorkspace() reads options, seed, signer and clock, so these four must stay declared above
// workspace.
class DevBackofficeImpl
{
public:
    explicit DevBackofficeImpl(Options o)
        : options(std::move(o)), seed(buildSeed()), signer(signerFor(options)),
          clock(options.clock), workspace(freshWorkspace())
    {
    }

    // Builds a workspace from the untouched seed, both at construction and on reset. The lambda
    // looks at the clock member on each call instead of copying it, so a replaced clock also
    // reaches a workspace that already exists.
    std::unique_ptr<Workspace> freshWorkspace()
    {
        // Called under `mutex` (or before any thread runs): the clock is read the same way.
        auto made = std::make_unique<Workspace>(
            seed, [this] { return clock ? clock() : std::chrono::system_clock::now(); }, signer);
        // The limit lives in the workspace's operations object, so it must be set again on each
        // new workspace or a reset would lose it.
        made->operations().setOrderListLimit(options.orderListLimit);
        return made;
    }
    void serveDownload(const std::string &path, httplib::Response &res);

    void start();
    void stop();
    void refuse(bool on);
    bool scheduleRefuse(std::chrono::milliseconds duration);
    void reset();

    void openServer(int port);
    void closeServer();
    void handle(const httplib::Request &req, httplib::Response &res);
    void handleAdmin(const httplib::Request &req, const ApiRequest &r, httplib::Response &res);
    void adminRoute(const std::string &route, const Json &body, httplib::Response &res);
    void serveMedia(const std::string &path, httplib::Response &res);
    void answerStream(std::shared_ptr<EventStream> stream, httplib::Response &res);
    void loadState();
    void saveStateLocked();
    std::string currentBaseUrl() const;

    const Options options;
    // Never modified, which is what lets a reset return to the same starting data.
    const WorkspaceData seed;
    const std::shared_ptr<ReleaseSigner> signer;
    std::function<std::chrono::system_clock::time_point()> clock; // guarded by `mutex`

    // Guards everything the request threads share.
    mutable std::mutex mutex;
    std::condition_variable changed; // streams, latency waits and the refuse timer wait on it
    // Replaced as a whole by a reset, so references and pointers into it are valid only while
    // `mutex` stays held.
    std::unique_ptr<Workspace> workspace;
    FaultTable faults;
    // A deque because entries arrive at the back and the oldest are dropped from the front once
    // the limit is passed.
    std::deque<RecordedRequest> recorded;
    // Finished PNG files by product name, with "-side" added for the second view. The cache is
    // kept across resets.
    std::map<std::string, std::string> images;
    // True while the listener is closing, whether for stop() or for a refusal; openServer() clears
    // it. Delayed requests and event streams give up when they see it.
    bool stopping = false;
    // True from stop() until the next successful start(). It ends the refusal timer and prevents a
    // new one, while a mere refusal leaves it false.
    bool shuttingDown = false;
    // True from the moment a timed refusal is accepted until its thread has nothing left to do
    // with `mutex`. It admits one timed refusal at a time.
    bool timerActive = false;
    std::thread refuseTimer; // admin API's timed refusal
    std::string baseUrl;

    // Server lifecycle; never held while a request thread needs `mutex` to finish.
    std::recursive_mutex lifecycle;
    // Null while stopped or refusing, which is how stop() knows whether there is a listener to
    // close.
    std::unique_ptr<httplib::Server> server;
    std::thread listenThread;
    bool started = false;
    bool refusing = false;
    // Keeps the bound port after the listener closes, so that a refusal can end on the same port
    // and clients' base URL stays right.
    int port = 0;
    // Filled by start() when a TLS directory is set. Its presence selects the SSL server and the
    // https scheme.
    std::optional<TlsMaterial> tls;
    std::unique_ptr<PrinterStandIn> printer;
};

void DevBackofficeImpl::start()
{
    std::lock_guard guard(lifecycle);
    if (started) {
        return;
    }
    // A peer that goes away mid-reply must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    // The TLS files must exist before openServer() picks the server type, and the saved state is
    // loaded before listening so that no request is answered from the bare seed.
    if (options.tlsDir) {
        tls = TlsMaterial::ensure(*options.tlsDir, options.host);
    }
    loadState();
    if (options.printerHost) {
        if (!printer) {
            printer = std::make_unique<PrinterStandIn>(*options.printerHost, options.printerPort,
                                                       options.printerOutDir);
        }
        printer->start(); // again after a stop, on the same port
    }
    openServer(options.port);
    {
        // The base URL can be put together only now, because port 0 is turned into a real number
        // by openServer().
        std::lock_guard lock(mutex);
        shuttingDown = false;
        // Listening on every address: links (media, the printed URL) use the loopback one.
        const std::string host = options.host == "0.0.0.0" ? "127.0.0.1"
                                 : options.host == "::"    ? "::1"
                                                           : options.host;
        const bool v6 = host.find(':') != std::string::npos;
        baseUrl = std::string(tls ? "https" : "http") + "://" + (v6 ? "[" : "") + host +
                  (v6 ? "]" : "") + ":" + std::to_string(port);
    }
    started = true;
}

// Can be called repeatedly and before start(): without a started server it only ends the timer.
// The order is timer first, then listener, printer and the final save.
void DevBackofficeImpl::stop()
{
    std::thread timer;
    {
        std::lock_guard lock(mutex);
        shuttingDown = true;
        // The thread is moved out under `mutex` but joined without it and without `lifecycle`,
        // since the timer needs both locks to finish. Joining it with either held could deadlock.
        timer = std::move(refuseTimer);
    }
    changed.notify_all();
    if (timer.joinable()) {
        timer.join();
    }
    std::lock_guard guard(lifecycle);
    if (!started) {
        return;
    }
    // During a refusal the listener is already gone, so there is nothing to close.
    if (server) {
        closeServer();
    }
    refusing = false;
    started = false;
    if (printer) {
        printer->stop();
    }
    // Saved last, when no request thread can change the workspace any more.
    std::lock_guard lock(mutex);
    saveStateLocked();
}

// Binds and starts listening, or throws with `server` and `port` unchanged. The caller holds
// `lifecycle` but not `mutex`, which is taken inside. Port 0 asks for any free port.
void DevBackofficeImpl::openServer(int wantedPort)
{
    std::unique_ptr<httplib::Server> svr;
    if (tls) {
        svr = std::make_unique<httplib::SSLServer>(tls->serverCertFile.c_str(),
                                                   tls->serverKeyFile.c_str());
    } else {
        svr = std::make_unique<httplib::Server>();
    }
    if (!svr->is_valid()) {
        throw std::runtime_error("cannot set up the server (TLS files unreadable?)");
    }
    svr->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // An idle connection gives its worker back after 5 seconds, and a busy one after 1000
    // requests.
    svr->set_keep_alive_max_count(1000);
    svr->set_keep_alive_timeout(5);
    svr->set_tcp_nodelay(true);
    const httplib::Server::Handler handler = [this](const httplib::Request &req,
                                                    httplib::Response &res) { handle(req, res); };
    // All paths go through one handler, so recording and faults apply before any routing by path.
    svr->Get(".*", handler);
    svr->Post(".*", handler);
    svr->Put(".*", handler);
    svr->Patch(".*", handler);
    svr->Delete(".*", handler);
    svr->Options(".*", handler);
    // Turns an exception that escapes handle() into a JSON 500 reply. Locks taken with guards are
    // released by the unwinding before this runs.
    svr->set_exception_handler(
        [](const httplib::Request &, httplib::Response &res, std::exception_ptr ep) {
            std::string what = "internal error";
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception &e) {
                what = e.what();
            } catch (...) {
            }
            res.status = 500;
            res.set_content(ApiReply::error(500, "INTERNAL", what).body, "application/json");
        });

    // Binding is separate from listening so that a failure is thrown to the caller here and not
    // lost on the listening thread.
    const int bound = wantedPort == 0
                          ? svr->bind_to_any_port(options.host)
                          : (svr->bind_to_port(options.host, wantedPort) ? wantedPort : -1);
    if (bound <= 0) {
        throw std::runtime_error("cannot listen on " + options.host + ":" +
                                 std::to_string(wantedPort));
    }
    {
        // Must be cleared before the first request is accepted: after a refusal it is still true,
        // and new streams and delayed requests would end at once.
        std::lock_guard lock(mutex);
        stopping = false;
    }
    // The thread uses the raw pointer because the unique_ptr is moved into `server` below; the
    // object itself stays put. closeServer() joins the thread before destroying it.
    httplib::Server *raw = svr.get();
    listenThread = std::thread([raw] { raw->listen_after_bind(); });
    // Waits up to about five seconds for the accept loop. In cpp-httplib a stop() that comes
    // before the loop runs has no effect, and closeServer() would then join a thread that does not
    // end.
    for (int i = 0; i < 5000 && !raw->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server = std::move(svr);
    port = bound;
}

// Blocks until every worker has finished, so the caller must hold `lifecycle`, must not hold
// `mutex`, and must not be a request thread, which would wait for itself.
void DevBackofficeImpl::closeServer()
{
    {
        std::lock_guard lock(mutex);
        // Set before the server is stopped: a worker inside an event stream or a latency wait
        // leaves only when it sees this flag or a finished stream, and the join below depends on
        // that.
        stopping = true;
        workspace->finishAllStreams();
    }
    changed.notify_all();
    server->stop();
    if (listenThread.joinable()) {
        listenThread.join();
    }
    server.reset();
}

// Refusing is done by really closing the listener, so clients get the system's own "connection
// refused". Repeating the current state, or calling before start(), does nothing.
void DevBackofficeImpl::refuse(bool on)
{
    std::lock_guard guard(lifecycle);
    if (!started || on == refusing) {
        return;
    }
    if (on) {
        closeServer();
    } else {
        openServer(port);
    }
    // Updated only after the open or close succeeded. If reopening throws, the state still reads
    // as refusing and the call can be repeated.
    refusing = on;
}

// Returns false when a timed refusal is already active or the server is stopping. On true the
// refusal begins about 50 ms later and ends by itself after `duration`.
bool DevBackofficeImpl::scheduleRefuse(std::chrono::milliseconds duration)
{
    std::lock_guard lock(mutex);
    if (timerActive || shuttingDown) {
        return false;
    }
    // This join happens with `mutex` held. It cannot deadlock because the old thread takes `mutex`
    // for the last time when it clears timerActive, which was found false above.
    if (refuseTimer.joinable()) {
        refuseTimer.join(); // the previous one has finished
    }
    timerActive = true;
    // Runs off the request thread: closing the server waits for every request thread, and the
    // short delay lets the admin reply leave first.
    refuseTimer = std::thread([this, duration] {
        // Sleeps for the span but wakes early on shutdown. It returns false then, and clears
        // timerActive itself because the thread leaves without reaching its last lines.
        const auto waitOrQuit = [this](std::chrono::milliseconds span) {
            std::unique_lock held(mutex);
            changed.wait_for(held, span, [this] { return shuttingDown; });
            if (shuttingDown) {
                timerActive = false;
            }
            return !shuttingDown;
        };
        if (!waitOrQuit(std::chrono::milliseconds(50))) {
            return;
        }
        refuse(true);
        // When shutdown cuts the refusal short the listener stays closed, and stop() copes with
        // the missing server.
        if (!waitOrQuit(duration)) {
            return;
        }
        // Does nothing if reset() or clearFaults() has already reopened the listener. timerActive
        // stays true until this point even then, so another timed refusal is turned down until the
        // full duration is over.
        refuse(false);
        std::lock_guard done(mutex);
        timerActive = false;
    });
    return true;
}

void DevBackofficeImpl::reset()
{
    {
        std::lock_guard lock(mutex);
        // The old streams are marked finished before their workspace is replaced. Each answering
        // thread shares ownership of its stream, so it can still write what is pending and end the
        // reply.
        workspace->finishAllStreams();
        workspace = freshWorkspace();
        faults.clear();
        recorded.clear();
        saveStateLocked();
    }
    changed.notify_all();
    // Called after `mutex` is released because reopening the listener takes that mutex itself, and
    // it is not recursive.
    refuse(false);
}

// Takes `mutex`, so it must not be called by code that already holds it.
std::string DevBackofficeImpl::currentBaseUrl() const
{
    std::lock_guard lock(mutex);
    return baseUrl;
}

// The stages run in a fixed order: admin paths, recording, latency, dropped connection, forced
// reply, files, workspace, dropped reply. A plan with both latency and a forced reply thus gives a
// late forced reply, and a dropped connection wins over a forced reply.
void DevBackofficeImpl::handle(const httplib::Request &req, httplib::Response &res)
{
    ApiRequest r;
    r.method = req.method;
    r.path = req.path;
    r.body = req.body;
    for (const auto &[key, value] : req.params) {
        r.query.emplace(key, value);
    }
    for (const auto &[key, value] : req.headers) {
        std::string name = lowerName(key);
        if (name == "remote_addr" || name == "remote_port" || name == "local_addr" ||
            name == "local_port") {
            continue; // added by cpp-httplib, not sent by the client
        }
        auto [it, inserted] = r.headers.emplace(name, value);
        // A header sent several times becomes one comma-separated value: "Accept: a" and "accept:
        // b" are kept as "a, b".
        if (!inserted) {
            it->second += ", " + value;
        }
    }

    // Admin calls leave before recording and fault planning, so they do not show up among the
    // requests and a fault on "/" cannot lock out the call that clears it.
    if (r.path == "/__admin" || r.path.rfind("/__admin/", 0) == 0) {
        handleAdmin(req, r, res);
        return;
    }

    FaultPlan plan;
    {
        std::lock_guard lock(mutex);
        r.baseUrl = baseUrl;
        // Recorded before any fault is applied, so requests that get no reply are listed too.
        recorded.push_back({r.method, r.path, r.query, r.headers, r.body,
                            req.remote_addr + ":" + std::to_string(req.remote_port)});
        while (recorded.size() > options.maxRecordedRequests) {
            recorded.pop_front();
        }
        // The plan is taken once, by value. Switching faults while this request waits does not
        // change how it ends.
        plan = faults.planFor(r.path);
    }
    if (plan.latency.count() > 0) {
        std::unique_lock lock(mutex);
        // The wait releases `mutex`, so other requests go on meanwhile. Other notifications on
        // `changed` do not shorten the delay, since only `stopping` satisfies the condition.
        changed.wait_for(lock, plan.latency, [this] { return stopping; });
        if (stopping) {
            res.status = 503;
            return;
        }
    }
    // Shuts the request's connection down before any byte of a reply.
    const auto dropConnection = [&req, &res] {
        // With TLS the descriptor comes from the SSL object; the TCP connection beneath it is cut,
        // so the client sees no orderly TLS close.
        const int fd =
            req.ssl ? SSL_get_fd(req.ssl) : findConnection(req.local_port, req.remote_port);
        // The socket is shut down, not closed: cpp-httplib still owns the descriptor and closes it
        // later, and a second close could hit a number already reused for another connection.
        if (fd >= 0) {
            ::shutdown(fd, SHUT_RDWR);
        }
        // Reaches the client only if no descriptor was found. The Connection header makes
        // cpp-httplib leave its keep-alive loop in either case.
        res.status = 500;
        res.set_header("Connection", "close");
    };
    if (plan.drop) {
        dropConnection();
        return;
    }
    if (plan.forced) {
        res.status = plan.forced->status;
        res.set_content(plan.forced->body, plan.forced->contentType);
        return;
    }
    if (r.method == "GET" && r.path.rfind("/media/", 0) == 0) {
        serveMedia(r.path, res);
        return;
    }
    if (r.method == "GET" && r.path.rfind("/downloads/", 0) == 0) {
        serveDownload(r.path, res);
        return;
    }

    ApiReply reply;
    {
        std::lock_guard lock(mutex);
        // The workspace runs under `mutex`, one request at a time, and the state is saved before
        // the lock is released. A client that receives its reply has therefore had its change
        // passed to the save first.
        reply = workspace->handle(r);
        if (workspace->dirty()) {
            saveStateLocked();
        }
    }
    // Handling one request can queue events on other sessions' streams, so their waiting threads
    // are woken.
    changed.notify_all();
    if (plan.dropReply) {
        // The request took effect; the client never hears so.
        dropConnection();
        return;
    }
    if (reply.stream) {
        answerStream(reply.stream, res);
        return;
    }
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType);
}

// cpp-httplib calls the provider again and again on the worker thread until it reports done or
// returns false. Each call waits for output, an end or the ping interval, then writes one batch.
// The lambda may use `this` because closeServer() joins the workers first.
void DevBackofficeImpl::answerStream(std::shared_ptr<EventStream> stream, httplib::Response &res)
{
    res.status = 200;
    res.set_header("Cache-Control", "no-cache");
    res.set_chunked_content_provider(
        "text/event-stream", [this, stream](size_t, httplib::DataSink &sink) {
            std::string out;
            bool finish = false;
            {
                std::unique_lock lock(mutex);
                const auto ready = [&] {
                    return !stream->pending.empty() || stream->finished || stopping;
                };
                // Nothing happened for a whole interval, so a comment line is sent, which
                // event-stream clients ignore. It also gives a quiet stream regular writes, and a
                // failed write is how a departed client is noticed.
                if (!ready() && !changed.wait_for(lock, options.pingInterval, ready)) {
                    out = ": ping\n\n";
                }
                out += stream->pending;
                stream->pending.clear();
                // Read under the same lock as the pending text, so a last event queued together
                // with the end, such as a revoked session, is written before the stream closes.
                finish = stream->finished || stopping;
            }
            // Written without `mutex`, or one slow client would hold up every other request.
            if (!out.empty() && !sink.write(out.data(), out.size())) {
                return false; // the client went away
            }
            if (finish) {
                sink.done();
            }
            return true;
        });
}

// Serves pictures drawn on demand. "/media/products/P1-side.png" is cut to "P1-side.png", then
// "P1-side", then "P1" with variant 1, while "P1.png" gives variant 0. The size checks demand a
// name in front of each suffix, so a bare ".png" ends in the 404.
void DevBackofficeImpl::serveMedia(const std::string &path, httplib::Response &res)
{
    static const std::string prefix = "/media/products/";
    std::string name = path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : std::string();
    int variant = 0;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
        name.resize(name.size() - 4);
        if (name.size() > 5 && name.compare(name.size() - 5, 5, "-side") == 0) {
            name.resize(name.size() - 5);
            variant = 1;
        }
        // Held until the reply is filled, because the product pointer belongs to the workspace and
        // the image cache is shared.
        std::lock_guard lock(mutex);
        if (const Product *product = workspace->findProduct(name)) {
            const std::string key = name + (variant ? "-side" : "");
            auto it = images.find(key);
            if (it == images.end()) {
                it = images.emplace(key, PngImage::productPicture(product->hue, variant)).first;
            }
            res.status = 200;
            res.set_header("Cache-Control", "max-age=3600");
            res.set_content(it->second, "image/png");
            return;
        }
    }
    res.status = 404;
    res.set_content(ApiReply::error(404, "NOT_FOUND", "No media at " + path).body,
                    "application/json");
}

void DevBackofficeImpl::serveDownload(const std::string &path, httplib::Response &res)
{
    // Installers download without a session, as from any file host.
    std::optional<std::string> bytes;
    {
        // The bytes are copied out under the lock and the reply is built after it. The caller has
        // already checked the prefix, so the cut stays within the path.
        std::lock_guard lock(mutex);
        bytes = workspace->operations().installer(path.substr(std::string("/downloads/").size()));
    }
    if (!bytes) {
        res.status = 404;
        res.set_content(ApiReply::error(404, "NOT_FOUND", "No download at " + path).body,
                        "application/json");
        return;
    }
    res.status = 200;
    res.set_content(*bytes, "application/x-msi");
}

void DevBackofficeImpl::handleAdmin(const httplib::Request &req, const ApiRequest &r,
                                    httplib::Response &res)
{
    auto reply = [&](const ApiReply &a) {
        res.status = a.status;
        res.set_content(a.body, a.contentType);
    };
    // The switches can take the server down: only callers on this machine may use them.
    if (!isLoopbackPeer(req.remote_addr)) {
        reply(ApiReply::error(403, "FORBIDDEN", "The admin API answers only local callers."));
        return;
    }
    // An empty body counts as {}, so an admin call without a body gets the defaults of its route.
    Json body = Json::object();
    if (!r.body.empty()) {
        body = Json::parse(r.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            reply(ApiReply::error(400, "INVALID_JSON", "The request body must be a JSON object."));
            return;
        }
    }
    try {
        adminRoute(r.method + " " + r.path, body, res);
    } catch (const Json::exception &e) {
        // A member of the wrong type, such as "delay_ms": "soon", throws inside body.value() and
        // ends here as a 422.
        reply(ApiReply::error(422, "VALIDATION_ERROR", e.what()));
    }
}

// Dispatches on the method and path as one string. Branches that need shared state take `mutex`
// themselves, because scheduleRefuse() and currentBaseUrl() lock it on their own and would
// deadlock under a common lock.
void DevBackofficeImpl::adminRoute(const std::string &route, const Json &body,
                                   httplib::Response &res)
{
    auto reply = [&](const ApiReply &a) {
        res.status = a.status;
        res.set_content(a.body, a.contentType);
    };
    const std::string prefix = body.value("path_prefix", std::string("/"));

    if (route == "GET /__admin/health") {
        reply(ApiReply::json(200, Json{{"ok", true}, {"base_url", currentBaseUrl()}}));
    } else if (route == "GET /__admin/requests") {
        Json list = Json::array();
        std::lock_guard lock(mutex);
        for (const RecordedRequest &rec : recorded) {
            // Pairs are listed as arrays because a name can occur more than once: "?a=1&a=2" gives
            // [["a","1"],["a","2"]], where an object would keep one of them.
            Json query = Json::array();
            for (const auto &[key, value] : rec.query) {
                query.push_back({key, value});
            }
            list.push_back({{"method", rec.method},
                            {"path", rec.path},
                            {"query", query},
                            {"headers", rec.headers},
                            {"body", rec.body}});
        }
        reply(ApiReply::json(200, list));
    } else if (route == "DELETE /__admin/requests") {
        std::lock_guard lock(mutex);
        recorded.clear();
        // The same reset as reset(), except that the listener is left alone: reopening takes
        // `lifecycle`, which closeServer() may be holding while it waits for this very request.
        reply(ApiReply::json(200, Json{{"cleared", true}}));
    } else if (route == "POST /__admin/reset") {
        {
            std::lock_guard lock(mutex);
            workspace->finishAllStreams();
            workspace = freshWorkspace();
            faults.clear();
            recorded.clear();
            saveStateLocked();
        }
        changed.notify_all();
        reply(ApiReply::json(200, Json{{"reset", true}}));
    } else if (route == "GET /__admin/faults") {
        std::lock_guard lock(mutex);
        reply(ApiReply::json(200, faults.toJson()));
    } else if (route == "DELETE /__admin/faults") {
        std::lock_guard lock(mutex);
        faults.clear();
        reply(ApiReply::json(200, faults.toJson()));
    } else if (route == "POST /__admin/faults/latency") {
        const auto delay = body.value("delay_ms", 0);
        std::lock_guard lock(mutex);
        faults.setLatency(prefix, std::chrono::milliseconds(delay));
        reply(ApiReply::json(200, faults.toJson()));
    } else if (route == "POST /__admin/faults/reply") {
        ApiReply forced;
        forced.status = body.value("status", 500);
        // "json" takes precedence over "body" and is turned into text here; "body" is sent exactly
        // as given.
        if (body.contains("json")) {
            forced.body = body.at("json").dump();
        } else {
            forced.body = body.value("body", std::string());
        }
        forced.contentType = body.value("content_type", std::string("application/json"));
        if (forced.status < 100 || forced.status > 599) {
            reply(ApiReply::error(422, "VALIDATION_ERROR", "status must be 100 to 599."));
            return;
        }
        std::lock_guard lock(mutex);
        faults.forceReply(prefix, forced);
        reply(ApiReply::json(200, faults.toJson()));
    } else if (route == "POST /__admin/faults/drop") {
        std::lock_guard lock(mutex);
        faults.setDrop(prefix, body.value("drop", true));
        reply(ApiReply::json(200, faults.toJson()));
    } else if (route == "POST /__admin/faults/drop-reply") {
        std::lock_guard lock(mutex);
        faults.setDropReply(prefix, body.value("drop", true));
        reply(ApiReply::json(200, faults.toJson()));
    } else if (route == "POST /__admin/faults/random") {
        RandomFaults random;
        random.probability = body.value("probability", 0.0);
        random.seed = body.value("seed", std::uint64_t{0});
        random.delay = std::chrono::milliseconds(body.value("delay_ms", 0));
        const Json kinds =
            body.value("kinds", Json::array({"timeout", "drop_reply", "drop_connection"}));
        // Iterating a JSON string yields the string itself, so "kinds": "timeout" works like a
        // list of one. Without "kinds" all three are used.
        for (const Json &name : kinds) {
            const auto kind =
                name.is_string() ? randomFaultKindFromName(name.get<std::string>()) : std::nullopt;
            if (!kind) {
                reply(ApiReply::error(422, "VALIDATION_ERROR",
                                      "kinds are timeout, drop_reply and drop_connection."));
                return;
            }
            random.kinds.push_back(*kind);
        }
        try {
            std::lock_guard lock(mutex);
            faults.setRandom(prefix, std::move(random));
            reply(ApiReply::json(200, faults.toJson()));
        } catch (const std::invalid_argument &e) {
            reply(ApiReply::error(422, "VALIDATION_ERROR", e.what()));
        }
    } else if (route == "GET /__admin/orders") {
        std::lock_guard lock(mutex);
        reply(ApiReply::json(200, workspace->operations().salesSummary()));
    } else if (route == "POST /__admin/faults/refuse") {
        const int ms = body.value("duration_ms", 0);
        if (ms < 1 || ms > 600000) {
            reply(ApiReply::error(422, "VALIDATION_ERROR", "duration_ms must be 1 to 600000."));
            return;
        }
        if (!scheduleRefuse(std::chrono::milliseconds(ms))) {
            reply(ApiReply::error(409, "BUSY", "A timed refusal is already running."));
            return;
        }
        // Answered with 202 because the refusal starts only after this reply. The connection is
        // closed with it so that it does not linger into the refusal.
        reply(ApiReply::json(202, Json{{"refusing_ms", ms}}));
        res.set_header("Connection", "close");
    } else if (route == "POST /__admin/sessions/revoke") {
        int revoked = 0;
        {
            std::lock_guard lock(mutex);
            // A token takes precedence over an email. With neither, nothing is revoked and the
            // answer is 0.
            if (body.contains("token") && body.at("token").is_string()) {
                revoked = workspace->revokeSession(body.at("token").get<std::string>()) ? 1 : 0;
            } else if (body.contains("email") && body.at("email").is_string()) {
                revoked = workspace->revokeSessionsOf(body.at("email").get<std::string>());
            }
            saveStateLocked();
        }
        changed.notify_all();
        reply(ApiReply::json(200, Json{{"revoked", revoked}}));
    } else if (route == "POST /__admin/tokens") {
        try {
            std::lock_guard lock(mutex);
            const std::string token = workspace->issueToken(body.value("email", std::string()),
                                                            body.value("store_id", std::string()));
            saveStateLocked();
            reply(ApiReply::json(201, Json{{"access_token", token}}));
        } catch (const std::invalid_argument &e) {
            reply(ApiReply::error(422, "VALIDATION_ERROR", e.what()));
        }
    } else if (route == "POST /__admin/clock") {
        std::lock_guard lock(mutex);
        // A given time is frozen: it does not advance until it is set again. Without "now" the
        // system clock is used, even if Options supplied another clock.
        if (body.contains("now") && body.at("now").is_string()) {
            const auto at = StoreClock::parseIsoUtc(body.at("now").get<std::string>());
            if (!at) {
                reply(ApiReply::error(422, "VALIDATION_ERROR",
                                      "now must be like 2026-03-06T17:30:00Z."));
                return;
            }
            const auto fixed = *at;
            clock = [fixed] { return fixed; };
        } else {
            clock = nullptr;
        }
        reply(ApiReply::json(
            200,
            Json{{"now", StoreClock::isoUtc(clock ? clock() : std::chrono::system_clock::now())}}));
    } else if (route == "GET /__admin/updates" || route == "POST /__admin/updates") {
        std::lock_guard lock(mutex);
        StoreOperations &ops = workspace->operations();
        // The branch condition admits only GET and POST, so the first letter tells them apart.
        // Both answer with the offer now in force; a POST fills members left out with defaults, so
        // {} turns the offer off.
        if (route[0] == 'P') {
            try {
                ops.setUpdateOffer(checkedOffer(body.value("decision", std::string("none")),
                                                body.value("version", std::string("1.0.2")),
                                                body.value("tamper", std::string("none"))));
            } catch (const std::invalid_argument &e) {
                reply(ApiReply::error(422, "VALIDATION_ERROR", e.what()));
                return;
            }
        }
        const UpdateOffer &offer = ops.updateOffer();
        reply(ApiReply::json(200, Json{{"decision", offer.decision},
                                       {"version", offer.version},
                                       {"tamper", offer.tamper},
                                       {"public_key", signer->publicKeyBase64()},
                                       {"reports", ops.updateReports()}}));
    } else if (route == "POST /__admin/notifications") {
        std::lock_guard lock(mutex);
        const auto ids = workspace->accountIds(body.value("email", std::string()));
        if (!ids) {
            reply(ApiReply::error(422, "VALIDATION_ERROR", "email must name a seeded account."));
            return;
        }
        const int count = body.value("count", 1);
        // Checked before the loop, so a refused count adds nothing. The whole body is passed on
        // for each notification.
        if (count < 1 || count > 1000) {
            reply(ApiReply::error(422, "VALIDATION_ERROR", "count must be 1 to 1000."));
            return;
        }
        for (int i = 0; i < count; ++i) {
            workspace->operations().addNotification(ids->first, ids->second, body);
        }
        saveStateLocked();
        reply(ApiReply::json(200, Json{{"added", count}}));
    } else if (route == "GET /__admin/printer" || route == "POST /__admin/printer" ||
               route == "DELETE /__admin/printer/jobs") {
        // Read without `mutex`: start() creates the object before the listener opens, and it is
        // not replaced afterwards.
        if (!printer) {
            reply(ApiReply::error(404, "NOT_FOUND", "No printer stand-in (--printer-listen)."));
            return;
        }
        // Changing the mode and clearing the jobs both fall through to the listing below, so the
        // reply shows the result.
        if (route[0] == 'P') {
            const std::string mode = body.value("mode", std::string());
            if (mode != "normal" && mode != "refuse" && mode != "stall") {
                reply(ApiReply::error(422, "VALIDATION_ERROR",
                                      "mode must be normal, refuse or stall."));
                return;
            }
            printer->setMode(mode == "refuse"  ? PrinterMode::Refuse
                             : mode == "stall" ? PrinterMode::Stall
                                               : PrinterMode::Normal);
        } else if (route[0] == 'D') {
            printer->clearJobs();
        }
        Json jobs = Json::array();
        for (const PrinterJob &job : printer->jobs()) {
            jobs.push_back({{"number", job.number},
                            {"size", job.bytes.size()},
                            {"text", job.text},
                            {"bin_file", job.binFile},
                            {"text_file", job.textFile}});
        }
        const PrinterMode mode = printer->mode();
        reply(ApiReply::json(200, Json{{"host", printer->host()},
                                       {"port", printer->port()},
                                       {"mode", mode == PrinterMode::Refuse  ? "refuse"
                                                : mode == PrinterMode::Stall ? "stall"
                                                                             : "normal"},
                                       {"jobs", jobs}}));
    } else {
        reply(ApiReply::error(404, "NOT_FOUND", "No admin endpoint " + route));
    }
}

void DevBackofficeImpl::loadState()
{
    if (!options.stateFile || !std::filesystem::exists(*options.stateFile)) {
        return;
    }
    std::ifstream in(*options.stateFile);
    Json state = Json::parse(in, nullptr, false);
    // Stopping here protects the file: going on with the seed would let the next save overwrite
    // it. A file that does not exist is normal and leaves the workspace as it is.
    if (state.is_discarded()) {
        throw std::runtime_error("state file " + *options.stateFile + " is not valid JSON");
    }
    std::lock_guard lock(mutex);
    workspace->applyStateJson(state);
}

// The caller holds `mutex`. The dirty flag is cleared even without a state file, so handle() does
// not come back here for the same change.
void DevBackofficeImpl::saveStateLocked()
{
    workspace->clearDirty();
    if (!options.stateFile) {
        return;
    }
    // The text goes to a neighbouring file that is then renamed over the real one, so a reader
    // finds either the old state or the new one. The inner scope closes the stream before the
    // rename.
    const std::string tmp = *options.stateFile + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << workspace->toStateJson().dump(2) << '\n';
        if (!out) {
            return; // persistence is best effort; the server keeps running
        }
    }
    // The error_code overload keeps a failed rename from throwing into the request being answered.
    std::error_code ec;
    std::filesystem::rename(tmp, *options.stateFile, ec);
}

// --- public API ---

DevBackoffice::DevBackoffice(Options options)
    : d(std::make_unique<DevBackofficeImpl>(std::move(options)))
{
}

// Must stop before the members are destroyed, since destroying a std::thread that is still
// joinable ends the process.
DevBackoffice::~DevBackoffice()
{
    stop();
}

void DevBackoffice::start()
{
    d->start();
}

void DevBackoffice::stop()
{
    d->stop();
}

std::string DevBackoffice::baseUrl() const
{
    return d->currentBaseUrl();
}

std::string DevBackoffice::caFile() const
{
    return d->tls ? d->tls->caCertFile : std::string();
}

int DevBackoffice::port() const
{
    return d->port;
}

void DevBackoffice::reset()
{
    d->reset();
}

std::vector<RecordedRequest> DevBackoffice::requests() const
{
    // The result is a copy made under the lock, so the caller can go through it while requests
    // keep arriving.
    std::lock_guard lock(d->mutex);
    return {d->recorded.begin(), d->recorded.end()};
}

void DevBackoffice::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->recorded.clear();
}

void DevBackoffice::setLatency(const std::string &pathPrefix, std::chrono::milliseconds delay)
{
    std::lock_guard lock(d->mutex);
    d->faults.setLatency(pathPrefix, delay);
}

void DevBackoffice::forceReply(const std::string &pathPrefix, int status, std::string body,
                               std::string contentType)
{
    std::lock_guard lock(d->mutex);
    d->faults.forceReply(pathPrefix,
                         ApiReply{status, std::move(body), std::move(contentType), nullptr});
}

void DevBackoffice::dropConnections(const std::string &pathPrefix, bool drop)
{
    std::lock_guard lock(d->mutex);
    d->faults.setDrop(pathPrefix, drop);
}

void DevBackoffice::dropReplies(const std::string &pathPrefix, bool drop)
{
    std::lock_guard lock(d->mutex);
    d->faults.setDropReply(pathPrefix, drop);
}

void DevBackoffice::setRandomFaults(const std::string &pathPrefix, RandomFaults faults)
{
    std::lock_guard lock(d->mutex);
    d->faults.setRandom(pathPrefix, std::move(faults));
}

RandomFaultCounts DevBackoffice::randomFaultCounts() const
{
    std::lock_guard lock(d->mutex);
    return d->faults.randomCounts();
}

// Refusing blocks until the running requests have ended, so it must come from a thread that is not
// serving one.
void DevBackoffice::refuseAll(bool refuse)
{
    d->refuse(refuse);
}

void DevBackoffice::clearFaults()
{
    {
        std::lock_guard lock(d->mutex);
        d->faults.clear();
    }
    // Outside the lock because reopening the listener takes `mutex` again.
    d->refuse(false);
}

std::string DevBackoffice::issueToken(const std::string &email, const std::string &storeId)
{
    std::lock_guard lock(d->mutex);
    // An unknown account or store throws here, before anything is saved.
    std::string token = d->workspace->issueToken(email, storeId);
    d->saveStateLocked();
    return token;
}

void DevBackoffice::revokeSession(const std::string &token)
{
    {
        std::lock_guard lock(d->mutex);
        d->workspace->revokeSession(token);
        d->saveStateLocked();
    }
    // Wakes the session's stream so that the event goes out now and not at the next ping.
    d->changed.notify_all();
}

int DevBackoffice::openEventStreams() const
{
    std::lock_guard lock(d->mutex);
    return d->workspace->openStreams();
}

void DevBackoffice::setClock(std::function<std::chrono::system_clock::time_point()> clock)
{
    std::lock_guard lock(d->mutex);
    // Takes effect at once for the running workspace; dates already in its data change only with a
    // reset.
    d->clock = std::move(clock);
}

void DevBackoffice::setReleaseOffer(const std::string &decision, const std::string &version,
                                    const std::string &tamper)
{
    // Checked before locking, so bad values throw without touching the offer in force.
    const UpdateOffer offer = checkedOffer(decision, version, tamper);
    std::lock_guard lock(d->mutex);
    d->workspace->operations().setUpdateOffer(offer);
}

std::string DevBackoffice::releasePublicKey() const
{
    // Needs no lock because the signer is set in the constructor and not replaced.
    return d->signer->publicKeyBase64();
}

std::vector<UpdateReport> DevBackoffice::updateReports() const
{
    std::lock_guard lock(d->mutex);
    std::vector<UpdateReport> out;
    for (const Json &r : d->workspace->operations().updateReports()) {
        out.push_back(
            {r.value("received_at", ""), r.value("device_id", ""), r.value("current_version", ""),
             r["install_status"].is_string() ? r["install_status"].get<std::string>() : "",
             r["error_message"].is_string() ? r["error_message"].get<std::string>() : ""});
    }
    return out;
}

void DevBackoffice::addNotification(const std::string &email, const std::string &code,
                                    const std::string &priority, const std::string &parametersJson)
{
    // Parsed without exceptions so that malformed text and valid JSON that is not an object, such
    // as "[]", give the same std::invalid_argument.
    const Json parameters = Json::parse(parametersJson, nullptr, false);
    if (parameters.is_discarded() || !parameters.is_object()) {
        throw std::invalid_argument("parameters must be a JSON object");
    }
    std::lock_guard lock(d->mutex);
    const auto ids = d->workspace->accountIds(email);
    if (!ids) {
        throw std::invalid_argument("no seeded account " + email);
    }
    d->workspace->operations().addNotification(
        ids->first, ids->second,
        Json{{"code", code}, {"priority", priority}, {"parameters", parameters}});
    d->saveStateLocked();
}

// The object stays owned here and survives stop(), so the pointer is good until this DevBackoffice
// is destroyed.
PrinterStandIn *DevBackoffice::printer()
{
    return d->printer.get();
}

} // namespace devbo
