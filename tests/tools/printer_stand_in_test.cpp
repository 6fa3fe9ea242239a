// The thermal-printer stand-in: rendering of a known ESC/POS stream, jobs over TCP, refuse, stall.
#include "dev_backoffice/printer_stand_in.h"

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{

// Reads in binary mode so the bytes arrive unchanged. A file that can't be opened gives an empty
// string rather than an error, so callers that need the content must check for that.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Connects to 127.0.0.1:port; -1 when refused.
int connectTo(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends one job on a connection of its own; closing the socket marks its end. True means only that
// the local kernel took all the bytes, not that the printer has read them, so callers must still
// wait for the job to show up.
bool sendJob(int port, const std::string &bytes)
{
    const int fd = connectTo(port);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::send(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    close(fd);
    return ok;
}

// Polls every 10 ms, by default up to 300 times, or about 3 seconds. The last call after the loop
// catches a condition that became true during the final sleep, and still gives one check when ms
// is below 10.
template <typename F> bool waitFor(F done, int ms = 3000)
{
    for (int i = 0; i < ms / 10; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// The column before the bar tells how the line was printed: B all bold, b partly bold, a space for
// plain, = for a cut. The text after it is laid out on 32 columns: "Vidivo Store" has 12
// characters, so centring puts (32 - 12) / 2 = 10 spaces before it.
const char *kSaleFullText = "B|          Vidivo Store\n"
                            " |      *** SALE RECEIPT ***\n"
                            " |\n"
                            " |Receipt ID: ORD-123456\n"
                            " |Date: 2026-01-15 09:05:07\n"
                            " |Cashier: Maria Lopez\n"
                            " |Customer: Ann Lee\n"
                            " |--------------------------------\n"
                            " |Item              Qty      Total\n"
                            " |--------------------------------\n"
                            " |Espresso        2          $7.00\n"
                            " |Croissant       3          $6.75\n"
                            " |Orange juice    1          $4.10\n"
                            " |--------------------------------\n"
                            " |                Subtotal: $17.85\n"
                            " |                Discount: -$1.78\n"
                            " |                      Tax: $1.61\n"
                            "B|                   TOTAL: $17.67\n"
                            " |                   Payment: CARD\n"
                            " |\n"
                            " |Thank you for shopping with us!\n"
                            " |\n"
                            " |\n"
                            " |\n"
                            "=|[feed 3, full cut]\n";

TEST(PrinterStandIn, RendersAKnownReceiptWithAlignmentBoldAndCut)
{
    const std::string bytes = readFile(RECEIPT_GOLDEN_DIR "/sale_full.bin");
    // A missing golden file reads as empty, so this stops the test here instead of reporting a
    // misleading text difference.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(devbo::PrinterStandIn::render(bytes), kSaleFullText);
}

TEST(PrinterStandIn, RendersEdgeCommands)
{
    struct Row {
        const char *name;
        std::string bytes;
        std::string text;
    };
    // The explicit lengths are needed because some streams hold a zero byte, which would end a
    // plain C string. The literals are split because a hex escape takes in every hex digit after
    // it: "\x1bE" would be read as one escape, not as ESC followed by E. In the unknown command
    // row, ESC and z are shown together as <1B 7A>, and q is printed as ordinary text.
    const std::vector<Row> rows = {
        {"partly bold line",
         std::string("a\x1b"
                     "E\x01"
                     "b\x1b"
                     "E\x00"
                     "\n",
                     8),
         "b|ab\n"},
        {"centre with non-ASCII text counts characters",
         std::string("\x1b"
                     "a\x01"
                     "Caff\xc3\xa8\n",
                     9),
         " |             Caff\xc3\xa8\n"},
        {"initialise resets alignment and bold",
         std::string("\x1b"
                     "a\x02\x1b"
                     "E\x01\x1b@x\n",
                     9),
         " |x\n"},
        {"unknown command and control byte",
         std::string("\x1b"
                     "zq\x07\n",
                     5),
         " |<1B 7A>q<07>\n"},
        {"plain cut and a text without line feed", std::string("end\x1dV\x00", 6),
         " |end\n=|[full cut]\n"},
        {"feed lines",
         std::string("\x1b"
                     "d\x02",
                     3),
         " |\n |\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(devbo::PrinterStandIn::render(row.bytes), row.text);
    }
}

TEST(PrinterStandIn, KeepsEachConnectionAsAJobAndWritesItsFiles)
{
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("printer-stand-in-" + std::to_string(getpid()));
    // Files left under a reused process id could otherwise satisfy the job-0002.bin check below.
    std::filesystem::remove_all(dir);
    // Port 0 lets the system pick a free port, so the real number has to be read from port() after
    // start().
    devbo::PrinterStandIn printer("127.0.0.1", 0, dir.string());
    printer.start();
    ASSERT_GT(printer.port(), 0);
    const std::string receipt = readFile(RECEIPT_GOLDEN_DIR "/sale_full.bin");
    ASSERT_TRUE(sendJob(printer.port(), receipt));
    ASSERT_TRUE(sendJob(printer.port(), "second\n"));
    ASSERT_TRUE(waitFor([&] { return printer.jobCount() == 2; }));
    const auto jobs = printer.jobs();
    // The two jobs come over separate connections, so the receipt is found by its bytes and not by
    // its position.
    const auto &first = jobs[0].bytes == receipt ? jobs[0] : jobs[1];
    EXPECT_EQ(first.text, kSaleFullText);
    EXPECT_EQ(readFile(first.binFile), receipt);
    EXPECT_EQ(readFile(first.textFile), kSaleFullText);
    EXPECT_TRUE(std::filesystem::exists(dir / "job-0002.bin"));

    // A connection that sends nothing is no job.
    close(connectTo(printer.port()));
    // Polling can't prove that nothing happens, so a fixed pause gives a wrongly recorded job time
    // to appear.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(printer.jobCount(), 2u);
    printer.stop();
    std::filesystem::remove_all(dir);
}

TEST(PrinterStandIn, RefusesAndStallsOnRequest)
{
    devbo::PrinterStandIn printer;
    printer.start();
    const int port = printer.port();

    // The connection is tried straight away without waiting, so refusal must already be in force
    // when setMode returns.
    printer.setMode(devbo::PrinterMode::Refuse);
    EXPECT_EQ(connectTo(port), -1);
    printer.setMode(devbo::PrinterMode::Normal);
    // Clients keep using the port they know, so leaving Refuse must bring back the same one.
    EXPECT_EQ(printer.port(), port);
    ASSERT_TRUE(sendJob(port, "after refuse\n"));
    ASSERT_TRUE(waitFor([&] { return printer.jobCount() == 1; }));

    // Stalled: the connection is taken but nothing is read, so the job does not arrive ...
    printer.setMode(devbo::PrinterMode::Stall);
    // Sending succeeds even while stalled, because the few bytes fit in the kernel's socket
    // buffers without the printer reading them.
    ASSERT_TRUE(sendJob(port, "stalled\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(printer.jobCount(), 1u);
    // ... until the printer comes back.
    printer.setMode(devbo::PrinterMode::Normal);
    // The client has already closed its socket, yet the queued bytes must still become a job once
    // reading resumes.
    ASSERT_TRUE(waitFor([&] { return printer.jobCount() == 2; }));
    EXPECT_EQ(printer.jobs()[1].bytes, "stalled\n");
}

} // namespace
