#pragma once
// File access as the program sees it: names matched without regard to letter case,
// wildcard directory search, errno turned into failure numbers (core/failure.h).
// Every function that fails throws Failure{number}.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.h"

namespace praxo {

namespace fs = std::filesystem;

// The one place where an errno value becomes a failure number.
int failureNumberFromErrno(int err);

// Writes `bytes` to an open stream of the program (the printer, the hold file) and pushes
// them out. A write that fails throws the failure of its errno; a stream that does not
// say why is on a disk file taken for a full disk.
void writeToStream(std::ostream& out, std::string_view bytes);

// True when `name` is a plain file name: not empty, no '/', '\\' or NUL, not "." or "..",
// and no ".." anywhere, so it cannot leave its directory.
bool isPlainFileName(std::string_view name);

// File names are matched without regard to letter case (A to Z).
bool equalNoCase(std::string_view a, std::string_view b);
// A shell wildcard match without regard to case ('*' any run, '?' any one character).
bool wildcardMatch(std::string_view pattern, std::string_view name);

// The existing ordinary file in `dir` whose name equals `name` without regard to case.
std::optional<fs::path> findFile(const fs::path& dir, std::string_view name);

// The path to open `name` in `dir`: the existing file matched without regard to case,
// or dir / name as given when none exists (for creating). Throws Failure{FAIL_BAD_FILE_NAME} for a name
// that is not a plain file name.
fs::path resolveFile(const fs::path& dir, std::string_view name);

// Names of the ordinary files in `dir` matching `pattern`, sorted case-insensitively; none
// where the directory cannot be read.
std::vector<std::string> searchDirectory(const fs::path& dir, std::string_view pattern);

// An open file as a stream. Reads, writes and seeks go straight to the descriptor, so
// that a failed write leaves its errno for the caller (failureNumberFromErrno).
class FileStream : public std::iostream {
public:
    explicit FileStream(int fd);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    // Flushes and closes; sets failbit when either fails (errno says why).
    void close();
    bool is_open() const;

private:
    class Buffer;
    std::unique_ptr<Buffer> buffer_;
};

// Closes a file the program wrote through writeToStream; a close that fails throws as a
// failed write does.
void closeWritten(FileStream& file);

// No size limit for readWholeFile.
inline constexpr std::int64_t ANY_SIZE = -1;

// Opens an existing regular file for reading (binary), without ever blocking on a FIFO.
// Throws Failure{FAIL_FILE_NOT_FOUND} when it does not exist, Failure{FAIL_BAD_FILE_NAME} when it is no regular file.
std::unique_ptr<FileStream> openForRead(const fs::path& dir, std::string_view name);

// Whole file as bytes. Throws Failure{FAIL_FILE_NOT_FOUND} when missing, the mapped errno, and
// Failure{FAIL_OUT_OF_MEMORY, "File too large - NAME"} when it holds more than maxBytes.
std::string readWholeFile(const fs::path& dir, std::string_view name, std::int64_t maxBytes = ANY_SIZE);

// The same for a path as given (the tools' command-line files).
std::string readFileAt(const fs::path& path, std::int64_t maxBytes);

// What a file may be when it is written in place.
enum class InPlaceKind {
    REGULAR,                     // a regular file (created when missing)
    REGULAR_OR_CHARACTER_DEVICE  // also a character device, or a link to one (a printer); a terminal
                                 // (the program's own, a pseudo-terminal, a console) throws
                                 // Failure{FAIL_DEVICE_FAULT}
};

// Creates or empties a file in place, for writing. Never writes through a symbolic link
// (except to a character device where that is allowed) and never blocks on a FIFO:
// anything but the allowed kinds throws Failure{FAIL_BAD_FILE_NAME}.
std::unique_ptr<FileStream> createInPlace(const fs::path& dir, std::string_view name, InPlaceKind kind);
std::unique_ptr<FileStream> createInPlaceAt(const fs::path& path, InPlaceKind kind);

// Writes bytes to a file in place, creating or emptying it (not atomically).
void writeWholeFile(const fs::path& dir, std::string_view name, std::string_view bytes);

// Files written to temporaries first and renamed over their targets together by
// commit(), so that a failure before the commit leaves every target as it was. Each
// temporary is created exclusively under a name nobody can predict (never through a
// link) and synced before the rename; the directory is synced after it. A target may
// be a regular file, a link (the link itself is replaced) or missing; anything else
// throws Failure{FAIL_BAD_FILE_NAME}. Temporaries not committed are removed.
class StagedFiles {
public:
    StagedFiles() = default;
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Writes `bytes` to a temporary beside `target`.
    void add(const fs::path& target, std::string_view bytes);
    // A temporary beside `target` for the caller to write as it goes; it must be closed
    // (closeWritten) before the commit, which syncs it.
    std::unique_ptr<FileStream> open(const fs::path& target);
    // The temporary that stands for `target`, or `target` when none is staged.
    fs::path pathFor(const fs::path& target) const;
    bool empty() const { return staged_.empty(); }
    // Removes the temporaries: every target stays as it was.
    void discard();
    // Renames every temporary over its target, in the order added.
    void commit();
    // The same, all or nothing as a reader sees it, rolling forward only: the renames are
    // written to the journal `journal` (synced, then renamed into place: the commit
    // point) before the first of them, and the journal is removed after the last. Every
    // target must lie in the journal's directory. A commit stopped after the commit
    // point is completed by completeJournal; one stopped before it changed nothing.
    // `betweenSteps(k)` is called before each step after the first (for tests).
    void commitJournaled(const fs::path& journal, const std::function<void(int step)>& betweenSteps = {});

private:
    struct Staged {
        fs::path temp, target;
        bool unsynced = false;  // written by the caller through open()
    };
    // Checks the target and creates its temporary; returns the descriptor.
    int createTemporary(const fs::path& target, fs::path& temp);
    std::vector<Staged> staged_;
};

// Completes the commit that `journal` records, when an interrupted commit left one: the
// temporaries that are still there are renamed over their targets, then the journal is
// removed. False when there is no journal. A journal that names anything but
// temporaries beside their targets in its own directory throws
// Failure{FAIL_BAD_FILE_NAME, "... is damaged"} and is left alone.
bool completeJournal(const fs::path& journal);
// The journal of a working-directory object: "NAME.QDB" gives "NAME.QDB.jnl".
std::string journalFileName(std::string_view objectName);

// Removes the temporaries that writes stopped by a kill left in `dir` (a target's name,
// ".tmp" and 16 hex digits, regular files) once they are an hour old at `nowUtc`, unless
// their target's lock is held (the session's "NAME.SCS.lck" or the pool's
// "NAME.QDB.lck") or a journal still needs them. Returns how many were removed; a folder
// that cannot be read has none.
int removeStaleTemporaries(const fs::path& dir, double nowUtc);

// Writes bytes to a temporary file in the same directory and renames it over the
// target (StagedFiles with one file), so a failed write never destroys the previous file.
void writeFileAtomically(const fs::path& dir, std::string_view name, std::string_view bytes);
// 16 hex digits from the kernel's random source, for temporary names nobody can guess.
std::string unpredictableSuffix();
void writeFileAtomicallyAt(const fs::path& target, std::string_view bytes);

// Writes bytes to an output path named on a tool's command line: the user's, so it goes
// where the user points. "/dev/stdout", "/dev/stderr", "/dev/fd/N" and "/proc/self/fd/N"
// write into the inherited descriptor; a terminal is refused (Failure{FAIL_BAD_FILE_NAME,
// "it is a terminal"}); another device or a FIFO is written directly; a regular file is
// replaced atomically, and a link is followed to the file it points at, which is replaced
// (the link stays). The program's own files keep the stricter functions above.
void writeOutputAt(const fs::path& path, std::string_view bytes);
// True when `path` names the inherited standard output (so nothing else may go there).
bool namesStandardOutput(const fs::path& path);

// Ignores SIGXFSZ and SIGPIPE for the whole process, so that a write past the file size
// limit or into a closed pipe fails with its error (EFBIG: a full disk, EPIPE) and the
// caller cleans up, instead of dying with its work half done. Called first by the
// program and by each tool.
void ignoreWriteSignals();

// A short English text for a failure of the functions above, for the tools' messages.
std::string describeFileFailure(const Failure& failure);

// Reads `length` bytes at 1-based position `position`. Throws Failure{FAIL_INPUT_PAST_END} when the
// file ends before.
std::string readAt(std::istream& in, std::int64_t position, std::int64_t length);

}  // namespace praxo
