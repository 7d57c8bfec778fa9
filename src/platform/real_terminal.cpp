#include "platform/real_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "platform/child_process.h"
#include "platform/files.h"
#include "platform/terminal_renderer.h"

namespace praxo {
namespace {

// What a signal handler needs to put the terminal back. A handler can reach nothing
// else, so this is the one piece of process-wide state of the terminal layer; it is
// only set while a Terminal is entered.
struct SignalTarget {
    volatile sig_atomic_t active = 0;
    int in = -1;
    int out = -1;
    int wake = -1;
    termios saved{};
    termios raw{};
};
SignalTarget signalTarget;

constexpr int TERMINATING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Every other signal whose default action ends the process: the terminal is put back
// before it does. Those sent from outside, then those of the program's own faults; the
// real-time signals (SIGRTMIN to SIGRTMAX, not constants) are added where they are used.
constexpr int SENT_SIGNALS[] = {SIGUSR1,  SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR, SIGIO,
#ifdef SIGSTKFLT
                                SIGSTKFLT
#endif
};
constexpr int FAULT_SIGNALS[] = {SIGABRT, SIGSEGV, SIGBUS, SIGTRAP, SIGSYS, SIGFPE, SIGILL};

// Calls `f` for every signal that can end the program from outside.
template <class F>
void forEachSentSignal(F f) {
    for (int s : TERMINATING_SIGNALS) f(s);
    for (int s : SENT_SIGNALS) f(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) f(s);
}
// Calls `f` for every signal that ends the program through onTerminatingSignal.
template <class F>
void forEachEndingSignal(F f) {
    forEachSentSignal(f);
    for (int s : FAULT_SIGNALS) f(s);
}
// Stop and continue, as full-screen programs do them.
constexpr int JOB_SIGNALS[] = {SIGTSTP, SIGCONT};

// The file kept for the end (keepExitFile). Its strings change only while the
// terminating signals are blocked, so a handler never sees them half-changed.
struct ExitFile {
    std::string path;
    std::string temp;
    std::string bytes;
    std::string failureLine;  // for stderr when the write fails
    volatile sig_atomic_t written = 0;
};
ExitFile exitFile;

sigset_t terminatingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : TERMINATING_SIGNALS) sigaddset(&set, s);
    return set;
}

// Every signal that can end the program from outside; faults cannot wait.
sigset_t sentSignals() {
    sigset_t set;
    sigemptyset(&set);
    forEachSentSignal([&](int s) { sigaddset(&set, s); });
    return set;
}

void writeAllRaw(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Only async-signal-safe calls here. CAN first ends any escape sequence that the
// interrupted frame left half-written.
void putTerminalBack() {
    static const char cancel = '\x18';
    writeAllRaw(signalTarget.out, &cancel, 1);
    writeAllRaw(signalTarget.out, TERMINAL_RESTORE_BYTES, sizeof(TERMINAL_RESTORE_BYTES) - 1);
    ::tcsetattr(signalTarget.in, TCSANOW, &signalTarget.saved);
}

bool writeAllTo(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeExitFileNow() {
    const ExitFile& f = exitFile;
    // A file that could not be replaced by an ordinary save either stays as it is: one
    // that is read-only, or anything but a regular file or a link (a FIFO, a device).
    struct stat st {};
    if (::lstat(f.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return false;
    if (::access(f.path.c_str(), F_OK) == 0 && ::access(f.path.c_str(), W_OK) != 0) return false;
    // Created afresh under a name nobody can guess, never through a link; synced before
    // the rename, as every save is.
    int fd = ::open(f.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAllTo(fd, f.bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(f.temp.c_str(), f.path.c_str()) == 0) return true;
    ::unlink(f.temp.c_str());
    return false;
}

void onTerminatingSignal(int sig) {
    endRunningChild();  // a companion command the program waits for ends with it
    if (signalTarget.active) {
        signalTarget.active = 0;
        putTerminalBack();
    }
    // Only now the file: whatever happens to it, the terminal is already back.
    int savedErrno = errno;
    writeExitFile();
    errno = savedErrno;
    // The handler was reset on entry (SA_RESETHAND): the program dies of the signal
    // once this returns, so the parent sees the usual status.
    ::raise(sig);
}

// Raw mode and the alternate screen again, and a wake-up that makes the display
// repaint the whole screen.
void takeTerminalAgain() {
    if (!signalTarget.active) return;
    ::tcsetattr(signalTarget.in, TCSANOW, &signalTarget.raw);
    writeAllRaw(signalTarget.out, TERMINAL_ENTER_BYTES, sizeof(TERMINAL_ENTER_BYTES) - 1);
    char c = 'C';
    if (signalTarget.wake >= 0) (void)!::write(signalTarget.wake, &c, 1);
}

// Ctrl-Z: the terminal back as it was, then stop with the default action. A process
// group without a job-control shell is not stopped: it runs on, so the terminal is
// taken again at once (on a real stop the SIGCONT handler does the same again).
void onStop(int) {
    int saved = errno;
    if (signalTarget.active) putTerminalBack();
    struct sigaction dfl {
    }, mine{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGTSTP, &dfl, &mine);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    ::raise(SIGTSTP);  // stops here until SIGCONT
    ::sigaction(SIGTSTP, &mine, nullptr);
    takeTerminalAgain();
    errno = saved;
}

// Continued (after Ctrl-Z or a SIGSTOP).
void onContinue(int) {
    int saved = errno;
    takeTerminalAgain();
    errno = saved;
}

void onResize(int) {
    int saved = errno;
    char c = 'W';
    if (signalTarget.wake >= 0) (void)!::write(signalTarget.wake, &c, 1);
    errno = saved;
}

void setHandler(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_mask = sentSignals();
    for (int s : JOB_SIGNALS) sigaddset(&sa.sa_mask, s);
    sa.sa_flags = flags;
    ::sigaction(sig, &sa, nullptr);
}

void restoreDefaultHandlers() {
    forEachEndingSignal([](int s) { ::signal(s, SIG_DFL); });
    for (int s : JOB_SIGNALS) ::signal(s, SIG_DFL);
    ::signal(SIGWINCH, SIG_DFL);
}

}  // namespace

Terminal::Terminal(int inFd, int outFd) : in_(inFd), out_(outFd) {}

Terminal::~Terminal() { restore(); }

void Terminal::enter() {
    if (entered_) return;
    if (signalTarget.active) throw std::runtime_error("another terminal is already in use");
    if (::tcgetattr(in_, &saved_) != 0) throw std::runtime_error("cannot read the terminal settings");
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create the wake-up pipe");
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];

    termios raw = saved_;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    signalTarget.in = in_;
    signalTarget.out = out_;
    signalTarget.wake = wakeWrite_;
    signalTarget.saved = saved_;
    signalTarget.raw = raw;
    signalTarget.active = 1;
    forEachEndingSignal([](int s) { setHandler(s, onTerminatingSignal, SA_RESETHAND); });
    setHandler(SIGTSTP, onStop, SA_RESTART);
    setHandler(SIGCONT, onContinue, SA_RESTART);
    setHandler(SIGWINCH, onResize, SA_RESTART);

    if (::tcsetattr(in_, TCSAFLUSH, &raw) != 0) {
        signalTarget.active = 0;
        restoreDefaultHandlers();
        ::close(wakeRead_);
        ::close(wakeWrite_);
        wakeRead_ = wakeWrite_ = -1;
        throw std::runtime_error("cannot put the terminal into raw mode");
    }
    entered_ = true;
    write(TERMINAL_ENTER_BYTES);
}

void Terminal::restore() {
    if (!entered_) return;
    entered_ = false;
    signalTarget.active = 0;
    write(TERMINAL_RESTORE_BYTES);
    ::tcsetattr(in_, TCSAFLUSH, &saved_);
    restoreDefaultHandlers();
    signalTarget.wake = -1;
    ::close(wakeRead_);
    ::close(wakeWrite_);
    wakeRead_ = wakeWrite_ = -1;
}

ExitSignalsHeld::ExitSignalsHeld() {
    const sigset_t block = sentSignals();
    ::pthread_sigmask(SIG_BLOCK, &block, &old_);
}

ExitSignalsHeld::~ExitSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

void keepExitFile(const std::filesystem::path& path, std::string bytes) {
    ExitFile next;
    if (!path.empty()) {
        std::error_code ec;
        std::filesystem::path full = std::filesystem::absolute(path, ec);
        full = ec ? path : full.lexically_normal();
        next.path = full.string();
        next.temp = next.path + ".tmp" + unpredictableSuffix();
        next.bytes = std::move(bytes);
        next.failureLine = "praxo: " + next.path + " could not be saved; it holds what was saved before\n";
    }
    const sigset_t block = terminatingSignals();
    sigset_t old;
    ::pthread_sigmask(SIG_BLOCK, &block, &old);
    std::swap(exitFile.path, next.path);
    std::swap(exitFile.temp, next.temp);
    std::swap(exitFile.bytes, next.bytes);
    std::swap(exitFile.failureLine, next.failureLine);
    exitFile.written = 0;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

bool writeExitFile() {
    if (exitFile.path.empty() || exitFile.written) return true;
    exitFile.written = 1;
    if (writeExitFileNow()) return true;
    writeAllTo(STDERR_FILENO, exitFile.failureLine);
    return false;
}

void restoreThenWriteExitFile(Terminal& terminal) {
    const sigset_t block = terminatingSignals();
    sigset_t old;
    ::pthread_sigmask(SIG_BLOCK, &block, &old);
    terminal.restore();
    writeExitFile();
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void Terminal::write(std::string_view bytes) { writeAllRaw(out_, bytes.data(), bytes.size()); }

Terminal::Size Terminal::size() const {
    winsize ws{};
    if (::ioctl(out_, TIOCGWINSZ, &ws) != 0) return {};
    return {ws.ws_row, ws.ws_col, ws.ws_xpixel, ws.ws_ypixel};
}

Terminal::Event Terminal::wait(int timeoutMs, std::string& bytes) {
    pollfd fds[2] = {{in_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    int count = wakeRead_ >= 0 ? 2 : 1;
    int n = ::poll(fds, static_cast<nfds_t>(count), timeoutMs < 0 ? -1 : timeoutMs);
    if (n < 0) {
        // A signal interrupted the wait; SIGWINCH also left a byte in the pipe.
        if (errno == EINTR) return count == 2 ? Event::RESIZE : Event::TIMEOUT;
        return Event::CLOSED;
    }
    if (n == 0) return Event::TIMEOUT;
    if (count == 2 && (fds[1].revents & POLLIN)) {
        char drain[64];
        while (::read(wakeRead_, drain, sizeof drain) > 0) {}
        return Event::RESIZE;
    }
    if (fds[0].revents & POLLIN) {
        char buf[256];
        ssize_t got = ::read(in_, buf, sizeof buf);
        if (got > 0) {
            bytes.append(buf, static_cast<std::size_t>(got));
            return Event::INPUT;
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return Event::TIMEOUT;
        return Event::CLOSED;
    }
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return Event::CLOSED;
    return Event::TIMEOUT;
}

}  // namespace praxo
