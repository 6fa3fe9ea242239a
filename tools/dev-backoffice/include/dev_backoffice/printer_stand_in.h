#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devbo
{

// One print job: the bytes of one TCP connection, from accept to the sender's close.
struct PrinterJob {
    int number = 0;       // 1, 2, ... in arrival order
    std::string bytes;    // exactly as received
    std::string text;     // the plain-text rendering (PrinterStandIn::render)
    std::string binFile;  // "<out dir>/job-0001.bin", empty without an output directory
    std::string textFile; // "<out dir>/job-0001.txt"
};

enum class PrinterMode {
    Normal, // accept and read every job
    Refuse, // the port is closed: connecting is refused
    Stall,  // connections are accepted but nothing is read until the mode changes
};

class PrinterStandInImpl;

// A raw-TCP thermal printer stand-in: keeps each job's ESC/POS bytes and a text rendering of it.
class PrinterStandIn
{
public:
    explicit PrinterStandIn(std::string host = "127.0.0.1", int port = 0,
                            std::optional<std::string> outDir = std::nullopt);
    ~PrinterStandIn(); // stops

    PrinterStandIn(const PrinterStandIn &) = delete;
    PrinterStandIn &operator=(const PrinterStandIn &) = delete;

    void start(); // throws std::runtime_error when it cannot listen
    void stop();  // open connections are closed; a job cut short is still kept
    int port() const;
    std::string host() const;

    void setMode(PrinterMode mode);
    PrinterMode mode() const;

    std::vector<PrinterJob> jobs() const;
    std::size_t jobCount() const;
    void clearJobs();

    // Text rendering of ESC/POS bytes on paper `width` columns wide: each printed line is
    // "<mark>|<text>" with the text placed by its alignment and <mark> 'B' (all bold), 'b' (partly
    // bold) or ' '; a cut is the line "=|[feed 3, full cut]"; unknown commands show as "<1B 74>".
    static std::string render(const std::string &bytes, int width = 32);

private:
    std::unique_ptr<PrinterStandInImpl> d;
};

} // namespace devbo
