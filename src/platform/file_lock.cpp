#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/failure.h"
#include "platform/files.h"

namespace praxo {

namespace {

// Opens (or creates) the lock file: never through a link, never blocking on a FIFO, never
// becoming the controlling terminal.
int openLockFile(const std::filesystem::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw Failure{errno == ELOOP ? FAIL_BAD_FILE_NAME : failureNumberFromErrno(errno)};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw Failure{FAIL_BAD_FILE_NAME};
    }
    return fd;
}

int readHolder(int fd) {
    char text[24] = {};
    ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    text[n] = '\0';
    long pid = std::strtol(text, nullptr, 10);
    return pid > 0 && pid < 1L << 30 ? static_cast<int>(pid) : 0;
}

void writeHolder(int fd) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
}

}  // namespace

std::string lockFileName(std::string_view objectName) { return std::string(objectName) + ".lck"; }

std::string caseFreeLockFileName(std::string_view objectName) {
    std::string upper(objectName);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return lockFileName(upper);
}

std::optional<FileLock> FileLock::tryAcquire(const std::filesystem::path& dir, std::string_view name, Mode mode,
                                             int* holderPid) {
    if (!isPlainFileName(name)) throw Failure{FAIL_BAD_FILE_NAME};
    const int fd = openLockFile(dir / std::string(name));
    int r;
    do {
        r = ::flock(fd, (mode == Mode::EXCLUSIVE ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int err = errno;
        if (holderPid) *holderPid = readHolder(fd);
        ::close(fd);
        if (err == EWOULDBLOCK) return std::nullopt;
        throw Failure{failureNumberFromErrno(err)};
    }
    if (mode == Mode::EXCLUSIVE) writeHolder(fd);
    return FileLock(fd);
}

FileLock FileLock::acquire(const std::filesystem::path& dir, std::string_view name, Mode mode, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        if (auto lock = tryAcquire(dir, name, mode)) return std::move(*lock);
        if (std::chrono::steady_clock::now() >= deadline) throw Failure{FAIL_PERMISSION_DENIED};
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
    if (fd_ < 0) return;
    // Closing the descriptor drops the flock; the PID is left, as a dead holder's PID
    // would be, and means nothing without the lock.
    ::close(fd_);
    fd_ = -1;
}

}  // namespace praxo
