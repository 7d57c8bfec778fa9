#pragma once
// A pseudo-terminal for tests of the real terminal layer: the program side is `slave`,
// the test types into and reads from `master`.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <string>

namespace praxo::testing {

struct Pty {
    int master = -1;
    int slave = -1;
    explicit Pty(int rows = 25, int cols = 80) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        ::grantpt(master);
        ::unlockpt(master);
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        EXPECT_GE(slave, 0);
        resize(rows, cols);
    }
    ~Pty() {
        ::close(slave);
        ::close(master);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // The size in cells and, where the terminal keeps it, in pixels.
    void resize(int rows, int cols, int pixelWidth = 0, int pixelHeight = 0) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_xpixel = static_cast<unsigned short>(pixelWidth);
        ws.ws_ypixel = static_cast<unsigned short>(pixelHeight);
        ::ioctl(master, TIOCSWINSZ, &ws);
    }
    // Bytes as if typed, or a terminal's answer to a query.
    void type(const std::string& bytes) {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Everything the program wrote so far.
    std::string output() {
        std::string out;
        char buf[65536];
        pollfd p{master, POLLIN, 0};
        while (::poll(&p, 1, 50) > 0) {
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }
    termios modes() const {
        termios t{};
        ::tcgetattr(slave, &t);
        return t;
    }
};

}  // namespace praxo::testing
