#pragma once
// Locks on the objects of the working directory that one process at a time may change (a
// session, the exam in progress, a pool's answer history, a pool being replaced). The lock
// is a file of its own beside the object, never replaced (the object itself is replaced by
// every save), held with flock, so a process that dies releases it at once.
#include <filesystem>
#include <optional>
#include <string_view>

namespace praxo {

class FileLock {
public:
    enum class Mode { EXCLUSIVE, SHARED };

    // Takes the lock file `name` in `dir` (created when missing) without waiting. Nothing
    // when another process holds it; `holderPid` then tells which (0 when it cannot be
    // read). An exclusive holder writes its PID into the file, for that message only.
    // A lock path that is a link or anything but a regular file throws
    // Failure{FAIL_BAD_FILE_NAME}; other errors throw their errno's failure.
    static std::optional<FileLock> tryAcquire(const std::filesystem::path& dir, std::string_view name, Mode mode,
                                              int* holderPid = nullptr);
    // Waits for the lock, for holds that are short by design (an append), at most
    // `timeoutSeconds`; a holder that keeps it longer throws Failure{FAIL_PERMISSION_DENIED}.
    static FileLock acquire(const std::filesystem::path& dir, std::string_view name, Mode mode,
                            double timeoutSeconds = 10.0);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Lets go of the lock (the lock file stays, for the next holder).
    void release();
    bool held() const { return fd_ >= 0; }

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// The name of the lock file of a working-directory object: "NAME.SCT" gives "NAME.SCT.lck".
std::string lockFileName(std::string_view objectName);
// The same for an object whose name is matched without regard to case (sessions, pools):
// the name upper-cased first, so that "ham.sct" and "HAM.SCT" share one lock.
std::string caseFreeLockFileName(std::string_view objectName);

}  // namespace praxo
