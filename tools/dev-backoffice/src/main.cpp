// dev-backoffice: serves the development back office until interrupted.
#include "dev_backoffice/dev_backoffice.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace
{

const char *kUsage = R"(Usage: dev-backoffice --listen HOST:PORT [--tls-dir DIR] [--state FILE]
                      [--printer-listen HOST:PORT [--printer-out DIR]] [--release-key FILE]

Serves the development back office over seeded demo data.

  --listen HOST:PORT  address to listen on; port 0 picks a free port
                      (IPv6 hosts in brackets: [::1]:8443)
  --tls-dir DIR       serve HTTPS; uses, or creates there, a development CA
                      (ca.pem) and a certificate for HOST; without it, plain HTTP
  --state FILE        keep PINs, the PIN length policy, sessions, sales, shifts,
                      customers, promotions and notifications in FILE
  --printer-listen HOST:PORT
                      also run a raw-TCP thermal printer stand-in there
  --printer-out DIR   save each print job as DIR/job-NNNN.bin and a text
                      rendering as DIR/job-NNNN.txt
  --release-key FILE  Ed25519 key (PEM) that signs release manifests; made
                      there when missing (default: the development-only key
                      the dev and demo presets trust)
  --order-list-limit N
                      answer the order list with the newest N orders only
                      (a page, as a real back office sends; default: all)
  --help              show this text

Once ready it prints one line "listening on <base url>". Fault switches are under
<base url>/__admin/ (see tools/dev-backoffice/README.md). Stop with Ctrl+C.
)";

// Splits HOST:PORT and returns false when the text does not fit. The host may already have been
// overwritten by the time the port is rejected, so callers must not use the outputs after a
// failure.
bool parseListen(const std::string &text, std::string &host, int &port)
{
    // The last colon separates the port because an IPv6 host has colons of its own: "[::1]:8443"
    // gives host "::1" and port 8443. An empty host or an empty port is refused.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) {
        return false;
    }
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const std::string portText = text.substr(colon + 1);
    // Digits only, and at most five, so std::stoi can neither throw nor overflow. The largest
    // value reaching it is 99999, which the final range check then refuses.
    if (portText.find_first_not_of("0123456789") != std::string::npos || portText.size() > 5) {
        return false;
    }
    port = std::stoi(portText);
    return port <= 65535;
}

} // namespace

int main(int argc, char **argv)
{
    devbo::Options options;
    bool haveListen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value matches none of the branches that need one and
        // ends in the error branch. The value itself is taken as it stands, even when it begins
        // with dashes.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--listen" && hasValue) {
            if (!parseListen(argv[++i], options.host, options.port)) {
                std::cerr << "dev-backoffice: --listen needs HOST:PORT\n";
                return 2;
            }
            haveListen = true;
        } else if (arg == "--tls-dir" && hasValue) {
            options.tlsDir = argv[++i];
        } else if (arg == "--state" && hasValue) {
            options.stateFile = argv[++i];
        } else if (arg == "--printer-listen" && hasValue) {
            // Parsed into a local so that printerHost is set only from a valid address. Whether it
            // is set is what the check after the loop tests.
            std::string host;
            if (!parseListen(argv[++i], host, options.printerPort)) {
                std::cerr << "dev-backoffice: --printer-listen needs HOST:PORT\n";
                return 2;
            }
            options.printerHost = host;
        } else if (arg == "--printer-out" && hasValue) {
            options.printerOutDir = argv[++i];
        } else if (arg == "--release-key" && hasValue) {
            options.releaseKeyFile = argv[++i];
        } else if (arg == "--order-list-limit" && hasValue) {
            const std::string limit = argv[++i];
            // Nine digits at most keep the number within any unsigned long, so std::stoul cannot
            // throw for being out of range.
            if (limit.empty() || limit.size() > 9 ||
                limit.find_first_not_of("0123456789") != std::string::npos) {
                std::cerr << "dev-backoffice: --order-list-limit needs a whole number\n";
                return 2;
            }
            options.orderListLimit = std::stoul(limit);
        } else {
            std::cerr << "dev-backoffice: unknown or incomplete option " << arg << "\n\n" << kUsage;
            return 2;
        }
    }
    // Checked after the loop so that the two printer options may come in either order. Exit code 2
    // marks a bad command line, 1 a failed start.
    if (options.printerOutDir && !options.printerHost) {
        std::cerr << "dev-backoffice: --printer-out needs --printer-listen\n";
        return 2;
    }
    if (!haveListen) {
        std::cerr << "dev-backoffice: --listen HOST:PORT is required\n\n" << kUsage;
        return 2;
    }

    // Wait for SIGINT/SIGTERM on this thread; the server's threads never see them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    // Must come before the server is constructed, since a new thread inherits the signal mask of
    // the thread that creates it. A thread started earlier could take the signal and end the
    // process without stop(). Blocking also leaves a signal that arrives during startup pending
    // until sigwait() collects it. SIGHUP is included, so a closed terminal leads to the same
    // orderly stop.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Declared outside the try block so that the server outlives it and errors after startup are
    // not reported as a failed start.
    std::unique_ptr<devbo::DevBackoffice> owner;
    try {
        owner = std::make_unique<devbo::DevBackoffice>(options);
        owner->start();
    } catch (const std::exception &e) {
        std::cerr << "dev-backoffice: " << e.what() << '\n';
        return 1;
    }
    devbo::DevBackoffice &backoffice = *owner;
    // Printed only after start() has returned, and std::endl flushes it, so a script reading a
    // pipe sees it at once. The notices that follow go to standard error, which leaves this line
    // alone on standard output.
    std::cout << "listening on " << backoffice.baseUrl() << std::endl;
    if (!backoffice.caFile().empty()) {
        std::cerr << "dev-backoffice: CA certificate " << backoffice.caFile() << '\n';
    }
    if (devbo::PrinterStandIn *printer = backoffice.printer()) {
        std::cerr << "dev-backoffice: printer stand-in on " << printer->host() << ':'
                  << printer->port() << '\n';
    }

    int received = 0;
    // Blocks the main thread until one of the three signals arrives. Which one it was makes no
    // difference.
    sigwait(&signals, &received);
    std::cerr << "dev-backoffice: stopping\n";
    backoffice.stop();
    return 0;
}
