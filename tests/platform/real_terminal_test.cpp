// The terminal layer on a pseudo-terminal: raw mode and its restore, key reads with
// their timeouts, Ctrl-C, and the request to enlarge a small terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "core/failure.h"
#include "platform/child_process.h"
#include "platform/files.h"
#include "platform/real_platform.h"
#include "support/fake_platform.h"
#include "support/pty.h"

using namespace praxo;
using praxo::testing::Pty;

namespace {

// A terminal with display and keyboard on a pty, as runOnTerminal builds them.
struct OnPty {
    Pty pty;
    Terminal terminal{pty.slave, pty.slave};
    TerminalDisplay display{terminal, RenderOptions{}};
    TerminalKeyboard keyboard{terminal, display};
    explicit OnPty(int rows = 25, int cols = 80) : pty(rows, cols) {
        terminal.enter();
        display.resized();
    }
};

}  // namespace

TEST(RealTerminal, RawModeWhileEnteredAndEverythingBackAfterRestore) {
    Pty pty;
    termios before = pty.modes();
    ASSERT_TRUE(before.c_lflag & ICANON);
    {
        Terminal t(pty.slave, pty.slave);
        t.enter();
        termios raw = pty.modes();
        EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_FALSE(raw.c_oflag & OPOST);
        EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON));
        EXPECT_NE(pty.output().find(TERMINAL_ENTER_BYTES), std::string::npos);
        t.restore();
        EXPECT_NE(pty.output().find(TERMINAL_RESTORE_BYTES), std::string::npos);
        t.restore();  // a second restore sends nothing more
        EXPECT_EQ(pty.output(), "");
        t.enter();
    }  // the destructor restores too
    termios after = pty.modes();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST(RealTerminal, KeysSplitAcrossWritesAndLoneEscape) {
    OnPty t;
    t.pty.type("a\x1b[");
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        t.pty.type("A\r\n");
    });
    EXPECT_EQ(t.keyboard.readKey(-1), "a");
    EXPECT_EQ(t.keyboard.readKey(-1), keys::UP);
    later.join();
    EXPECT_EQ(t.keyboard.readKey(-1), keys::ENTER);
    EXPECT_EQ(t.keyboard.readKey(0), std::nullopt);  // the LF belonged to the CR

    t.pty.type("\x1b");
    EXPECT_EQ(t.keyboard.readKey(-1), keys::ESCAPE);  // after the escape timeout
    // Polling without waiting still turns a lone Escape into a key once its time is up.
    t.pty.type("\x1b");
    EXPECT_EQ(t.keyboard.readKey(0), std::nullopt);
    std::this_thread::sleep_for(std::chrono::milliseconds(TerminalKeyboard::ESCAPE_TIMEOUT_MS + 20));
    EXPECT_EQ(t.keyboard.readKey(0), keys::ESCAPE);
}

TEST(RealTerminal, KeyWaitWithTimeoutReturnsNothingWhenNoKeyCame) {
    OnPty t;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(t.keyboard.readKey(0.15), std::nullopt);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    t.pty.type("x");
    EXPECT_EQ(t.keyboard.readKey(5), "x");
}

TEST(RealTerminal, CtrlCEndsTheProgramWithTheTerminalRestored) {
    OnPty t;
    t.pty.type("\x03");
    try {
        t.keyboard.readKey(-1);
        ADD_FAILURE() << "no program end";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitStatus, 130);
    }
    EXPECT_FALSE(t.terminal.entered());
    EXPECT_TRUE(t.pty.modes().c_lflag & ICANON);
}

TEST(RealTerminal, SmallTerminalShowsRequestAndRepaintsWhenLargeEnough) {
    OnPty t(20, 60);
    EXPECT_TRUE(t.display.tooSmall());
    EXPECT_NE(t.pty.output().find("Please enlarge the terminal to 80 x 25 (now 60 x 20)"), std::string::npos);
    TextScreen s;
    s.locate(5, 5);
    s.print("hello");
    t.display.showText(s);
    EXPECT_EQ(t.pty.output().find("hello"), std::string::npos);  // kept until it fits

    t.pty.resize(25, 80);  // the pty sends SIGWINCH to its foreground group, not to us
    t.display.resized();
    EXPECT_FALSE(t.display.tooSmall());
    EXPECT_NE(t.pty.output().find("hello"), std::string::npos);
}

TEST(RealTerminal, CtrlCAfterAPasteActsBeforeThePastedKeys) {
    OnPty t;
    t.pty.type(std::string(3000, '7') + "\x03");
    try {
        std::string first = t.keyboard.readKey(-1).value_or("");
        ADD_FAILURE() << "the pasted key " << first << " came before Ctrl-C";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitStatus, 130);
    }
    EXPECT_FALSE(t.terminal.entered());
}

TEST(SystemRandomAndClock, SeededSequenceRepeatsAndStaysInUnitInterval) {
    SystemRandom a, b;
    a.seed(45296.25);
    b.seed(45296.25);
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        double x = a.next();
        ASSERT_EQ(x, b.next());
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        sum += x;
    }
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
    b.seed(45296.5);  // a seed a fraction of a second later gives another sequence
    EXPECT_NE(a.next(), b.next());

    SystemClock clock;
    double t = clock.timeOfDay();
    EXPECT_GE(t, 0.0);
    EXPECT_LT(t, 86400.0);
}

namespace {

// Runs `body` in a child process with a terminal entered on `pty`; how the child ended.
int endOfChildOnTerminal(Pty& pty, const std::function<void(Terminal&)>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        Terminal terminal(pty.slave, pty.slave);
        terminal.enter();
        body(terminal);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

}  // namespace

TEST(RealTerminal, EverySignalThatEndsTheProgramPutsTheTerminalBackFirst) {
    std::vector<int> signals{SIGIO, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX, SIGUSR1, SIGTERM};
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
    for (int sig : signals) {
        SCOPED_TRACE(sig);
        Pty pty;
        const int status = endOfChildOnTerminal(pty, [&](Terminal&) { ::raise(sig); });
        ASSERT_TRUE(WIFSIGNALED(status)) << "the program dies of the signal";
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_TRUE(pty.modes().c_lflag & ICANON);
        EXPECT_TRUE(pty.modes().c_lflag & ECHO);
        const std::string out = pty.output();
        EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos) << "main screen again";
        EXPECT_NE(out.find("\x1b[?25h"), std::string::npos) << "cursor shown";
    }
}

TEST(RealTerminal, ASignalDuringASaveWaitsForItAndTheHandlerRefusesWhatTheSaveRefuses) {
    namespace fs = std::filesystem;
    praxo::testing::TempDir dir;
    const fs::path session = dir.path() / "AB.SCS";
    dir.write("AB.SCS", "old");
    Pty pty;
    // SIGHUP between the snapshot and the rename: handled after the save, with its bytes.
    int status = endOfChildOnTerminal(pty, [&](Terminal&) {
        keepExitFile(session, "old");
        ExitSignalsHeld held;
        ::raise(SIGHUP);
        writeFileAtomicallyAt(session, "new");
        keepExitFile(session, "new");
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
    EXPECT_EQ(dir.read("AB.SCS"), "new");
    EXPECT_EQ(searchDirectory(dir.path(), "*"), std::vector<std::string>{"AB.SCS"}) << "no temporary left";

    // A FIFO where the session file is: the save refuses it, and so does the handler.
    const fs::path fifo = dir.path() / "F.SCS";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    status = endOfChildOnTerminal(pty, [&](Terminal&) {
        keepExitFile(fifo, "kept");
        ::raise(SIGTERM);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(RealTerminal, AProgramEndedByASignalEndsTheCommandItWaitsFor) {
    praxo::testing::TempDir dir;
    const std::string pidFile = (dir.path() / "pid").string();
    Pty pty;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Terminal terminal(pty.slave, pty.slave);
        terminal.enter();
        runChild("/bin/sh",
                 {"-c", "echo $$ >" + pidFile + ".new && mv " + pidFile + ".new " + pidFile + " && exec sleep 30"});
        ::_exit(0);
    }
    pid_t command = 0;
    for (int i = 0; i < 500 && command == 0; ++i) {
        std::ifstream in(pidFile);
        if (!(in >> command)) ::usleep(10000);
    }
    ASSERT_GT(command, 0);
    ::kill(child, SIGHUP);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP);
    // The command was sent SIGTERM by the handler: it is gone, or a zombie for init.
    bool ended = false;
    for (int i = 0; i < 300 && !ended; ++i) {
        std::ifstream stat("/proc/" + std::to_string(command) + "/stat");
        std::string text;
        ended = !std::getline(stat, text) || text.find(") Z") != std::string::npos;
        if (!ended) ::usleep(10000);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(pty.modes().c_lflag & ICANON);
}
