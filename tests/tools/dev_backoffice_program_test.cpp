// The dev-backoffice program: its command line, the "listening on" line and a clean stop.
#include "backoffice_client.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The environment of the test process, passed on unchanged to each started program. POSIX leaves
// it to the program to declare this variable.
extern char **environ;

namespace
{

// One run of the program with its standard output on a pipe.
class Program
{
public:
    // Takes the arguments by value because argv needs writable strings that stay in place until
    // the spawn. The program path is inserted first, before any pointer is taken, since an
    // insertion could move the strings.
    explicit Program(std::vector<std::string> args)
    {
        int fds[2];
        if (pipe(fds) != 0) {
            throw std::runtime_error("pipe");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        args.insert(args.begin(), DEV_BACKOFFICE_EXE);
        std::vector<char *> argv;
        for (auto &a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        // Returns an error number directly instead of setting errno, so anything but 0 is a
        // failure.
        if (posix_spawn(&pid_, DEV_BACKOFFICE_EXE, &actions, nullptr, argv.data(), environ) != 0) {
            throw std::runtime_error("spawn");
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to give up its copy of the write end; as long as one is open, reading
        // never reaches the end of the output, even after the program has exited.
        close(fds[1]);
        out_ = fdopen(fds[0], "r");
    }
    ~Program()
    {
        // The test for a positive id matters: kill() with -1 addresses every process the user may
        // signal. A program that is still running is killed and then reaped, so a failed assertion
        // leaves no process behind.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_) {
            fclose(out_);
        }
    }

    // Blocks until a whole line or the end of the output. A blank line comes back as "\n", so an
    // empty string means the end. Lines over 511 characters arrive in pieces.
    std::string readLine()
    {
        char buf[512];
        return fgets(buf, sizeof buf, out_) ? std::string(buf) : std::string();
    }
    std::string readAll()
    {
        std::string all, line;
        while (!(line = readLine()).empty()) {
            all += line;
        }
        return all;
    }
    // Waits for the program to end, after sending the signal if one is given. Death by a signal is
    // reported as 128 plus its number, as shells do, so an unhandled SIGTERM (15) gives 143. Call
    // it once per run, since the process id is gone afterwards.
    int exitCode(int signal = 0)
    {
        if (signal) {
            kill(pid_, signal);
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    FILE *out_ = nullptr;
};

TEST(DevBackofficeProgram, PrintsOneListeningLineServesAndStopsOnSigterm)
{
    std::random_device rd;
    const auto dir =
        std::filesystem::temp_directory_path() / ("devbo-prog-" + std::to_string(rd()));
    // Port 0 lets the system pick a free port; the printed line is how the test learns which one.
    // Reading it also waits until the program is ready.
    Program program({"--listen", "127.0.0.1:0", "--tls-dir", dir.string()});
    const std::string line = program.readLine();
    ASSERT_EQ(line.rfind("listening on https://127.0.0.1:", 0), 0u) << line;
    ASSERT_EQ(line.back(), '\n');
    // "listening on " is 13 characters long, and the newline at the end is one more, so cutting 14
    // from the length leaves just the address.
    const std::string url = line.substr(13, line.size() - 14);

    httplib::Client client(url);
    client.set_ca_cert_path((dir / "ca.pem").c_str());
    client.enable_server_certificate_verification(true);
    auto reply =
        client.Post("/api/v1/auth/login", R"({"email":"owner@vidivo.test","password":"demo1234"})",
                    "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);

    EXPECT_EQ(program.exitCode(SIGTERM), 0);
    // Works after the exit because the pipe keeps unread output. The first line has been consumed
    // already, so anything found here is extra.
    EXPECT_EQ(program.readAll(), "") << "nothing but the one line on standard output";
    std::filesystem::remove_all(dir);
}

TEST(DevBackofficeProgram, PrinterStandInSavesJobsToItsDirectory)
{
    std::random_device rd;
    const auto dir =
        std::filesystem::temp_directory_path() / ("devbo-printer-" + std::to_string(rd()));
    Program program({"--listen", "127.0.0.1:0", "--printer-listen", "127.0.0.1:0", "--printer-out",
                     dir.string()});
    const std::string line = program.readLine();
    ASSERT_EQ(line.rfind("listening on http://127.0.0.1:", 0), 0u) << line;
    httplib::Client admin(line.substr(13, line.size() - 14));
    auto state = admin.Get("/__admin/printer");
    ASSERT_TRUE(state);
    // The printer port is also picked by the system, and the line on standard output names only
    // the HTTP address, so it is asked for here.
    const int port = Json::parse(state->body)["port"];
    ASSERT_GT(port, 0);

    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    // The literal is split because a \x escape takes in every hex digit that follows: written
    // together, "\x1b" and "a" would become one escape. The job is 25 bytes long.
    const std::string job("\x1b@\x1b"
                          "a\x01\x1b"
                          "E\x01Vidivo Store\n\x1d"
                          "VA\x03",
                          25);
    ASSERT_EQ(::send(fd, job.data(), job.size(), 0), static_cast<ssize_t>(job.size()));
    close(fd);
    // Waits up to 3 seconds for the file to appear. It can exist before its text is written, hence
    // the short extra pause before reading.
    for (int i = 0; i < 300 && !std::filesystem::exists(dir / "job-0001.txt"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream text(dir / "job-0001.txt");
    std::stringstream rendered;
    rendered << text.rdbuf();
    EXPECT_EQ(rendered.str(), "B|          Vidivo Store\n=|[feed 3, full cut]\n");
    EXPECT_EQ(std::filesystem::file_size(dir / "job-0001.bin"), job.size());
    EXPECT_EQ(program.exitCode(SIGTERM), 0);
    std::filesystem::remove_all(dir);
}

TEST(DevBackofficeProgram, CommandLineMistakesAndHelp)
{
    struct Row {
        std::vector<std::string> args;
        int exit;
    };
    // Exit code 2 marks mistakes in the command line itself, such as a missing value or a port
    // above 65535. Code 1 marks well-formed arguments that fail in use, like an address that can't
    // be bound or a file without a key.
    const std::vector<Row> rows = {
        {{"--help"}, 0},
        {{}, 2},
        {{"--listen"}, 2},
        {{"--listen", "127.0.0.1"}, 2},
        {{"--listen", "127.0.0.1:99999"}, 2},
        {{"--listen", "127.0.0.1:0", "--bogus"}, 2},
        {{"--listen", "203.0.113.7:0"}, 1},                        // not an address of this machine
        {{"--listen", "127.0.0.1:0", "--printer-out", "/tmp"}, 2}, // no --printer-listen
        {{"--listen", "127.0.0.1:0", "--printer-listen", "nowhere"}, 2},
        {{"--listen", "127.0.0.1:0", "--release-key", "/dev/null"}, 1}, // no key in it
    };
    for (const Row &row : rows) {
        std::string joined;
        for (const auto &a : row.args) {
            joined += a + " ";
        }
        SCOPED_TRACE(joined);
        Program program(row.args);
        // Returns only when the program has closed its output, so every row relies on the program
        // ending by itself. Reading before waiting also keeps it from blocking on a full pipe.
        const std::string out = program.readAll();
        EXPECT_EQ(program.exitCode(), row.exit);
        if (row.exit == 0) {
            EXPECT_NE(out.find("--listen HOST:PORT"), std::string::npos);
        }
    }
}

} // namespace
