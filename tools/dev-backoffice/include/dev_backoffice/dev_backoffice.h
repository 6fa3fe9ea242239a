#pragma once

#include "dev_backoffice/printer_stand_in.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devbo
{

// The development-only release signing key of tools/dev-backoffice/dev-keys/, whose public key the
// dev and demo presets trust.
std::string developmentReleaseKeyFile();

struct Options {
    std::string host = "127.0.0.1";
    int port = 0; // 0 picks a free port
    std::optional<std::string>
        tlsDir; // uses or creates ca.pem + server cert there; none = plain HTTP
    std::optional<std::string> stateFile; // optional persistence
    // Comment lines on open event streams are written this often (tests shorten it).
    std::chrono::milliseconds pingInterval{5000};
    // Newest requests kept for requests(); older ones are dropped.
    std::size_t maxRecordedRequests = 20000;
    // Ed25519 key (PEM) that signs release manifests; made there when missing. Empty: made at
    // first start and kept in tlsDir as release-key.pem, or in memory without a tlsDir.
    std::string releaseKeyFile = developmentReleaseKeyFile();
    // "Now" for promotion time windows, the 30-day summary and new timestamps; empty is the
    // system clock. The seed's history is dated from it.
    std::function<std::chrono::system_clock::time_point()> clock;
    // GET /api/v1/pos/orders answers at most this many orders, newest first (0: all of them), as
    // a real back office answers one page; GET /__admin/orders always lists every sale.
    std::size_t orderListLimit = 0;
    // A thermal-printer stand-in started and stopped with the server.
    std::optional<std::string> printerHost;
    int printerPort = 0;
    std::optional<std::string> printerOutDir; // job-0001.bin / job-0001.txt
};

// One update check as received ("downloaded", "failed", "installed" reports carry a status).
struct UpdateReport {
    std::string receivedAt;
    std::string deviceId;
    std::string currentVersion;
    std::string installStatus; // "" for a plain check
    std::string errorMessage;
};

struct RecordedRequest {
    std::string method; // "GET", "POST", ...
    std::string path;   // "/api/v1/auth/login"
    std::multimap<std::string, std::string> query;
    std::map<std::string, std::string> headers; // header names lower-case
    std::string body;
    std::string peer; // the client's address and port: one per connection
};

// Faults drawn at random for a share of the requests under a prefix.
enum class RandomFaultKind {
    Timeout,        // answered only after `delay` (past the client's time-out)
    DropReply,      // handled, then closed without the reply
    DropConnection, // closed without being handled
};

struct RandomFaults {
    double probability = 0; // 0..1 per request; 0 switches the prefix off
    std::uint64_t seed = 0;
    std::chrono::milliseconds delay{0}; // for Timeout
    std::vector<RandomFaultKind> kinds; // one is picked with equal chance for a faulted request
};

// How many faults of each kind were injected at random (all prefixes together).
struct RandomFaultCounts {
    long long timeouts = 0;
    long long droppedReplies = 0;
    long long droppedConnections = 0;
    long long requests = 0; // requests under a random prefix, faulted or not
    bool operator==(const RandomFaultCounts &) const = default;
};

class DevBackofficeImpl;

// The development back office: an HTTP(S) server over seeded demo data with fault switches,
// used in-process by tests and as the `dev-backoffice` program by the demo.
class DevBackoffice
{
public:
    explicit DevBackoffice(Options options = {});
    ~DevBackoffice(); // stops

    DevBackoffice(const DevBackoffice &) = delete;
    DevBackoffice &operator=(const DevBackoffice &) = delete;

    void start();                // returns once listening; throws std::runtime_error
    void stop();                 // also ends open event streams cleanly
    std::string baseUrl() const; // "http://127.0.0.1:41234" or "https://127.0.0.1:41234"
    std::string caFile() const;  // path of ca.pem ("" for plain HTTP)
    int port() const;            // the bound port (0 before start)
    void reset();                // back to the seed (also clears faults and recorded requests)

    std::vector<RecordedRequest> requests() const; // in arrival order
    void clearRequests();

    // Fault switches (also reachable over HTTP under /__admin/..., a path the register never
    // calls).
    void setLatency(const std::string &pathPrefix, std::chrono::milliseconds delay);
    void forceReply(const std::string &pathPrefix, int status, std::string body,
                    std::string contentType = "application/json");
    void dropConnections(const std::string &pathPrefix, bool drop); // close without a reply
    // Handle the request (a sale is recorded), then close without the reply.
    void dropReplies(const std::string &pathPrefix, bool drop);
    void refuseAll(bool refuse); // stop accepting connections
    // A share of the requests under the prefix faulted at random (see RandomFaults); counted
    // in randomFaultCounts() until clearFaults() or reset(). Throws std::invalid_argument.
    void setRandomFaults(const std::string &pathPrefix, RandomFaults faults);
    RandomFaultCounts randomFaultCounts() const;
    void clearFaults();

    // Seed access for tests (names are whatever the seed defines; see README's demo accounts).
    // An issued token is a session of its own that neither blocks a sign-in of the same account
    // elsewhere nor is taken over by one; throws std::invalid_argument for an unknown account or
    // a store the account may not use.
    std::string issueToken(const std::string &email, const std::string &storeId = {});
    void revokeSession(const std::string &token); // writes "event: session.revoked" on its stream

    // Number of event streams currently open (all sessions).
    int openEventStreams() const;

    // Replaces the clock (empty: the system clock); reset() dates the seed from it again.
    void setClock(std::function<std::chrono::system_clock::time_point()> clock);

    // What the update check answers: decision "none", "optional" or "required"; a `version` above
    // 1.0.1; `tamper` "none", or "signature", "checksum" or "size" to spoil that part of the
    // release. Throws std::invalid_argument for other values. reset() goes back to "none".
    void setReleaseOffer(const std::string &decision, const std::string &version = "1.0.2",
                         const std::string &tamper = "none");
    std::string releasePublicKey() const; // base64 of the 32-byte Ed25519 public key
    std::vector<UpdateReport> updateReports() const;

    // Adds an unread notification to the inbox of a seeded account; `parametersJson` is a JSON
    // object text (title, message).
    void addNotification(const std::string &email, const std::string &code,
                         const std::string &priority, const std::string &parametersJson = "{}");

    // The printer stand-in when Options::printerHost is set (after start()), else nullptr.
    PrinterStandIn *printer();

private:
    std::unique_ptr<DevBackofficeImpl> d;
};

} // namespace devbo
