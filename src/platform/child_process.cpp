#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace praxo {

namespace fs = std::filesystem;

namespace {

bool isExecutableFile(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A descriptor that closes itself.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// Moves a descriptor above the standard three, so that setting up the child's standard
// input and output cannot overwrite it (a program started with them closed gets its
// pipe there).
bool liftAboveStandard(Fd& f) {
    if (f.fd > STDERR_FILENO) return true;
    int lifted = ::fcntl(f.fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (lifted < 0) return false;
    f.reset();
    f.fd = lifted;
    return true;
}

ChildOutcome notStarted(int error) {
    ChildOutcome out;
    out.errorOutput = std::strerror(error);
    return out;
}

// Spawn settings released on every path.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

std::optional<fs::path> findCommand(const std::string& name, const fs::path& beside) {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    if (!beside.empty() && isExecutableFile(beside / name)) return beside / name;
    std::string search;
    if (const char* path = std::getenv("PATH")) {
        search = path;
    } else {
        // No PATH: the system's default, as the exec functions use it.
        search.resize(::confstr(_CS_PATH, nullptr, 0));
        if (!search.empty()) ::confstr(_CS_PATH, search.data(), search.size());
        search = search.c_str();
    }
    std::size_t start = 0;
    while (start <= search.size()) {
        std::size_t end = search.find(':', start);
        if (end == std::string::npos) end = search.size();
        // An empty entry is the current directory, as for the shell.
        const fs::path dir = end == start ? fs::path(".") : fs::path(search.substr(start, end - start));
        if (isExecutableFile(dir / name)) return dir / name;
        start = end + 1;
    }
    return std::nullopt;
}

namespace {

// The child being waited for, for endRunningChild in a signal handler: like the
// terminal's handler state, the one thing a handler can reach.
volatile sig_atomic_t runningChild = 0;

// A descriptor that becomes readable when the child ends (Linux 5.3 on); -1 without.
int childExitFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// True when `bytes` holds Ctrl-C.
bool readCtrlC(int fd) {
    char keys[256];
    const ssize_t n = ::read(fd, keys, sizeof keys);
    return n > 0 && std::memchr(keys, '\x03', static_cast<std::size_t>(n)) != nullptr;
}

// Ends the child: SIGTERM, a second to go, then SIGKILL. Returns its wait status.
int endChild(pid_t pid) {
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int tries = 0; tries < 100; ++tries) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) return status;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

}  // namespace

void endRunningChild() {
    const pid_t pid = runningChild;
    if (pid > 0) ::kill(pid, SIGTERM);
}

ChildOutcome runChild(const fs::path& program, const std::vector<std::string>& args, ChildLimits limits) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return notStarted(errno);
    Fd readEnd(ends[0]), writeEnd(ends[1]);
    if (!liftAboveStandard(readEnd) || !liftAboveStandard(writeEnd)) return notStarted(errno);

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.fd, STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Files the program opened without close-on-exec (session, printer, hold file).
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
#endif
    // The child starts with no signal blocked, and with the signals the program ignores
    // (broken pipes, oversized files) back to their defaults.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> argvText;
    argvText.reserve(args.size() + 1);
    argvText.push_back(program.filename().string());
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawnError =
        ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    writeEnd.reset();  // only the child writes; the read below ends when it closes
    if (spawnError != 0) return notStarted(spawnError);

    ChildOutcome out;
    out.started = true;
    runningChild = pid;
    Fd exited(childExitFd(pid));
    using SteadyClock = std::chrono::steady_clock;
    const bool limited = limits.timeoutSeconds >= 0;
    const auto deadline =
        SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                 std::chrono::duration<double>(limited ? std::min(limits.timeoutSeconds, 1e6) : 0.0));
    int status = 0;
    bool reaped = false;
    char buffer[1024];
    // Until the child has ended and closed its standard error: its output read as it
    // comes (read on past the limit, so that a talkative child never blocks on a full
    // pipe), the keyboard watched for Ctrl-C, the clock for the limit.
    while (!reaped || readEnd.fd >= 0) {
        if (!reaped) {
            const pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == pid || (r < 0 && errno != EINTR)) {
                reaped = true;
                continue;
            }
        }
        int waitMs = -1;
        if (limited) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
            if (left <= 0) {
                out.timedOut = true;
                break;
            }
            waitMs = static_cast<int>(std::min<long long>(left, 1 << 30));
        }
        // Without a descriptor for its end, the ended child is looked for every 50 ms.
        if (!reaped && exited.fd < 0 && readEnd.fd < 0) waitMs = waitMs < 0 ? 50 : std::min(waitMs, 50);
        pollfd fds[3];
        nfds_t count = 0;
        if (readEnd.fd >= 0) fds[count++] = {readEnd.fd, POLLIN, 0};
        const nfds_t keyboardAt = count;
        if (limits.keyboardFd >= 0) fds[count++] = {limits.keyboardFd, POLLIN, 0};
        if (!reaped && exited.fd >= 0) fds[count++] = {exited.fd, POLLIN, 0};
        if (::poll(fds, count, waitMs) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (limits.keyboardFd >= 0 && (fds[keyboardAt].revents & POLLIN) && readCtrlC(limits.keyboardFd)) {
            out.interrupted = true;
            break;
        }
        if (readEnd.fd >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = ::read(readEnd.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                readEnd.reset();
                continue;
            }
            const std::size_t room = MAX_CHILD_ERROR_BYTES - out.errorOutput.size();
            out.errorOutput.append(buffer, std::min(room, static_cast<std::size_t>(n)));
        }
    }
    if (!reaped) status = endChild(pid);
    runningChild = 0;
    if (WIFEXITED(status)) out.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) out.signal = WTERMSIG(status);
    return out;
}

fs::path executableDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

}  // namespace praxo
