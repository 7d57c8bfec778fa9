#include "platform/files.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "core/failure.h"
#include "platform/file_lock.h"

namespace praxo {

int failureNumberFromErrno(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR: return FAIL_FILE_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS: return FAIL_PERMISSION_DENIED;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return FAIL_DISK_FULL;
        case EMFILE:
        case ENFILE: return FAIL_TOO_MANY_FILES;
        case EEXIST: return FAIL_FILE_ALREADY_EXISTS;
        case ENAMETOOLONG:
        case EINVAL:
        case EISDIR: return FAIL_BAD_FILE_NAME;
        case ENXIO:
        case ENODEV: return FAIL_DISK_NOT_READY;
        case ENOMEM: return FAIL_OUT_OF_MEMORY;
        case EIO:
        default: return FAIL_DEVICE_IO_ERROR;
    }
}

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

[[noreturn]] void throwErrno() { throw Failure{failureNumberFromErrno(errno)}; }

int failedWriteNumber(int err) { return err != 0 ? failureNumberFromErrno(err) : FAIL_DISK_FULL; }

}  // namespace

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    if (name.find("..") != std::string_view::npos) return false;
    return true;
}

void writeToStream(std::ostream& out, std::string_view bytes) {
    errno = 0;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) throw Failure{failedWriteNumber(errno)};
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lower(x) == lower(y); });
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    // A backslash is a character of the name like any other, as in the program's patterns.
    return ::fnmatch(std::string(pattern).c_str(), std::string(name).c_str(), FNM_NOESCAPE | FNM_CASEFOLD) == 0;
}

std::optional<fs::path> findFile(const fs::path& dir, std::string_view name) {
    if (!isPlainFileName(name)) return std::nullopt;
    std::error_code ec;
    fs::path exact = dir / std::string(name);
    if (fs::is_regular_file(exact, ec)) return exact;
    std::optional<fs::path> best;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (!it->is_regular_file(e2)) continue;
        std::string fn = it->path().filename().string();
        if (equalNoCase(fn, name)) {
            // Stable choice when several names differ only in case.
            if (!best || fn < best->filename().string()) best = it->path();
        }
    }
    return best;
}

fs::path resolveFile(const fs::path& dir, std::string_view name) {
    if (!isPlainFileName(name)) throw Failure{FAIL_BAD_FILE_NAME};
    if (auto found = findFile(dir, name)) return *found;
    return dir / std::string(name);
}

std::vector<std::string> searchDirectory(const fs::path& dir, std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (!it->is_regular_file(e2)) continue;
        std::string fn = it->path().filename().string();
        if (!fn.empty() && fn[0] == '.') continue;  // hidden files are not listed
        if (wildcardMatch(pattern, fn)) names.push_back(fn);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string la(a), lb(b);
        std::transform(la.begin(), la.end(), la.begin(), lower);
        std::transform(lb.begin(), lb.end(), lb.begin(), lower);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

// ---- file streams ------------------------------------------------------------------

class FileStream::Buffer : public std::streambuf {
public:
    explicit Buffer(int fd) : fd_(fd) {
        setg(in_, in_, in_);
        setp(out_, out_ + sizeof out_);
    }
    ~Buffer() override { closeFd(); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    bool open() const { return fd_ >= 0; }
    // 0, or the errno of the flush or the close that failed.
    int closeFd() {
        if (fd_ < 0) return 0;
        int err = flushOut() ? 0 : errno;
        if (::close(fd_) != 0 && err == 0) err = errno;
        fd_ = -1;
        return err;
    }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (!flushOut()) return traits_type::eof();
        for (;;) {
            ssize_t n = ::read(fd_, in_, sizeof in_);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return traits_type::eof();
            setg(in_, in_, in_ + n);
            return traits_type::to_int_type(*gptr());
        }
    }
    int_type overflow(int_type c) override {
        if (!flushOut()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return flushOut() ? 0 : -1; }
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
        if (fd_ < 0 || !flushOut()) return pos_type(off_type(-1));
        int whence = dir == std::ios_base::beg ? SEEK_SET : dir == std::ios_base::cur ? SEEK_CUR : SEEK_END;
        if (dir == std::ios_base::cur) off -= egptr() - gptr();  // read ahead, not yet taken
        off_t at = ::lseek(fd_, static_cast<off_t>(off), whence);
        setg(in_, in_, in_);
        return at < 0 ? pos_type(off_type(-1)) : pos_type(static_cast<off_type>(at));
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }

private:
    bool flushOut() {
        const char* from = pbase();
        while (from < pptr()) {
            ssize_t n = ::write(fd_, from, static_cast<std::size_t>(pptr() - from));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                setp(out_, out_ + sizeof out_);  // what failed is dropped; errno says why
                return false;
            }
            from += n;
        }
        setp(out_, out_ + sizeof out_);
        return true;
    }

    int fd_;
    char in_[8192];
    char out_[8192];
};

FileStream::FileStream(int fd) : std::iostream(nullptr), buffer_(std::make_unique<Buffer>(fd)) { rdbuf(buffer_.get()); }

FileStream::~FileStream() = default;

void FileStream::close() {
    int err = buffer_->closeFd();
    if (err != 0) {
        setstate(std::ios::failbit);
        errno = err;
    }
}

bool FileStream::is_open() const { return buffer_->open(); }

void closeWritten(FileStream& file) {
    errno = 0;
    file.close();
    if (file.fail()) throw Failure{failedWriteNumber(errno)};
}

namespace {

[[noreturn]] void throwErrnoOf(int err) { throw Failure{failureNumberFromErrno(err)}; }

// Opens without blocking (a FIFO would wait for a writer) and then blocks as usual.
int openNonBlocking(const fs::path& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

std::unique_ptr<FileStream> openRegularForRead(const fs::path& path) {
    int fd = openNonBlocking(path, O_RDONLY);
    if (fd < 0) throwErrno();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw Failure{FAIL_BAD_FILE_NAME, S_ISDIR(st.st_mode) ? "it is a directory" : ""};
    }
    return std::make_unique<FileStream>(fd);
}

std::string readAllBounded(FileStream& in, const std::string& name, std::int64_t maxBytes) {
    in.seekg(0, std::ios::end);
    const std::int64_t size = static_cast<std::int64_t>(in.tellg());
    in.seekg(0);
    if (size < 0) throw Failure{FAIL_DEVICE_IO_ERROR};
    if (maxBytes >= 0 && size > maxBytes) throw Failure{FAIL_OUT_OF_MEMORY, "File too large - " + name};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // A file that shrank meanwhile is read as far as it goes; one that grew, as far as it was.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw Failure{FAIL_DEVICE_IO_ERROR};
    return bytes;
}

}  // namespace

std::unique_ptr<FileStream> openForRead(const fs::path& dir, std::string_view name) {
    if (!isPlainFileName(name)) throw Failure{FAIL_BAD_FILE_NAME};
    auto found = findFile(dir, name);
    if (!found) throw Failure{FAIL_FILE_NOT_FOUND};
    return openRegularForRead(*found);
}

std::string readWholeFile(const fs::path& dir, std::string_view name, std::int64_t maxBytes) {
    auto in = openForRead(dir, name);
    return readAllBounded(*in, std::string(name), maxBytes);
}

std::string readFileAt(const fs::path& path, std::int64_t maxBytes) {
    auto in = openRegularForRead(path);
    return readAllBounded(*in, path.string(), maxBytes);
}

namespace {

// A terminal a printer file must not be: the program's own, a pseudo-terminal, a
// virtual console or its screen memory. Serial lines (a serial printer) are not.
bool isTerminalNotPrinter(const struct stat& st) {
    if (!S_ISCHR(st.st_mode)) return false;
    for (int own = STDIN_FILENO; own <= STDERR_FILENO; ++own) {
        struct stat mine {};
        if (::isatty(own) && ::fstat(own, &mine) == 0 && mine.st_rdev == st.st_rdev) return true;
    }
    const unsigned major = ::major(st.st_rdev), minor = ::minor(st.st_rdev);
    if (major >= 136 && major <= 143) return true;  // /dev/pts/N
    if (major == 2 || major == 3) return true;      // old-style pseudo-terminals
    if (major == 5 && minor <= 2) return true;      // /dev/tty, /dev/console, /dev/ptmx
    if (major == 4 && minor < 64) return true;      // /dev/ttyN, the virtual consoles
    if (major == 7) return true;                    // /dev/vcsN, their screens
    return false;
}

}  // namespace

std::unique_ptr<FileStream> createInPlaceAt(const fs::path& path, InPlaceKind kind) {
    const bool deviceAllowed = kind == InPlaceKind::REGULAR_OR_CHARACTER_DEVICE;
    int fd = openNonBlocking(path, O_WRONLY | O_CREAT | O_NOFOLLOW, 0666);
    if (fd < 0 && errno == ELOOP && deviceAllowed) {
        // A link is followed only to a character device (a printer), never created through.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode))
            fd = openNonBlocking(path, O_WRONLY);
        else
            errno = ELOOP;
    }
    if (fd < 0) throwErrno();
    struct stat st {};
    bool usable = ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || (deviceAllowed && S_ISCHR(st.st_mode)));
    if (usable && isTerminalNotPrinter(st)) {
        ::close(fd);
        throw Failure{FAIL_DEVICE_FAULT};
    }
    if (usable && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        int err = errno;
        ::close(fd);
        throwErrnoOf(err);
    }
    if (!usable) {
        ::close(fd);
        throw Failure{FAIL_BAD_FILE_NAME};
    }
    return std::make_unique<FileStream>(fd);
}

std::unique_ptr<FileStream> createInPlace(const fs::path& dir, std::string_view name, InPlaceKind kind) {
    return createInPlaceAt(resolveFile(dir, name), kind);
}

namespace {

void writeAllToFd(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno();
        }
        done += static_cast<std::size_t>(n);
    }
}

void syncDirectoryOf(const fs::path& file) {
    fs::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the rename is done; a directory we cannot open cannot be synced
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// A suffix nobody can guess: 16 hex digits from the kernel's random source.
std::string unpredictableSuffix() {
    unsigned char raw[8];
    std::size_t got = 0;
    while (got < sizeof raw) {
        ssize_t n = ::getrandom(raw + got, sizeof raw - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno();
        }
        got += static_cast<std::size_t>(n);
    }
    static const char hex[] = "0123456789abcdef";
    std::string s;
    for (unsigned char b : raw) {
        s += hex[b >> 4];
        s += hex[b & 15];
    }
    return s;
}

void writeWholeFile(const fs::path& dir, std::string_view name, std::string_view bytes) {
    auto out = createInPlace(dir, name, InPlaceKind::REGULAR);
    out->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out->close();
    if (!*out) throwErrno();
}

StagedFiles::~StagedFiles() { discard(); }

void StagedFiles::discard() {
    for (const Staged& s : staged_) ::unlink(s.temp.c_str());
    staged_.clear();
}

int StagedFiles::createTemporary(const fs::path& target, fs::path& temp) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) throw Failure{FAIL_BAD_FILE_NAME};
        // Refuse to replace a file we could not write in place either (a read-only session).
        if (S_ISREG(st.st_mode) && ::access(target.c_str(), W_OK) != 0) throw Failure{FAIL_PERMISSION_DENIED};
    } else if (errno != ENOENT) {
        throwErrno();
    }
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = target;
        temp += ".tmp" + unpredictableSuffix();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
        if (fd < 0 && (errno != EEXIST || attempt == 16)) throwErrno();
    }
    return fd;
}

std::unique_ptr<FileStream> StagedFiles::open(const fs::path& target) {
    fs::path temp;
    const int fd = createTemporary(target, temp);
    staged_.push_back({temp, target, true});
    return std::make_unique<FileStream>(fd);
}

fs::path StagedFiles::pathFor(const fs::path& target) const {
    for (const Staged& s : staged_)
        if (s.target == target) return s.temp;
    return target;
}

void StagedFiles::add(const fs::path& target, std::string_view bytes) {
    fs::path temp;
    const int fd = createTemporary(target, temp);
    try {
        writeAllToFd(fd, bytes);
        if (::fsync(fd) != 0) throwErrno();
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        throwErrnoOf(err);
    }
    staged_.push_back({temp, target});
}

void StagedFiles::commit() {
    // Checked again just before: a target that became something else is not replaced.
    for (Staged& s : staged_) {
        struct stat st {};
        if (::lstat(s.target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
            throw Failure{FAIL_BAD_FILE_NAME};
        if (s.unsynced) {
            const int fd = ::open(s.temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) throwErrno();
            const int r = ::fsync(fd);
            const int err = errno;
            ::close(fd);
            if (r != 0) throwErrnoOf(err);
            s.unsynced = false;
        }
    }
    while (!staged_.empty()) {
        Staged s = staged_.front();
        if (::rename(s.temp.c_str(), s.target.c_str()) != 0) throwErrno();
        staged_.erase(staged_.begin());
        syncDirectoryOf(s.target);
    }
}

namespace {

const char JOURNAL_HEAD[] = "praxo staged commit 1";
const char JOURNAL_END[] = "end";

void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throwErrno();
    const int r = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (r != 0 && err != EINVAL) throwErrnoOf(err);
}

fs::path directoryOf(const fs::path& file) { return file.parent_path().empty() ? fs::path(".") : file.parent_path(); }

// A temporary of StagedFiles for `target`: its name, ".tmp" and 16 hex digits.
bool isTemporaryOf(const std::string& temp, const std::string& target) {
    if (temp.size() != target.size() + 20 || temp.compare(0, target.size(), target) != 0) return false;
    if (temp.compare(target.size(), 4, ".tmp") != 0) return false;
    return std::all_of(temp.begin() + static_cast<std::ptrdiff_t>(target.size()) + 4, temp.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::string journalFileName(std::string_view objectName) { return std::string(objectName) + ".jnl"; }

void StagedFiles::commitJournaled(const fs::path& journal, const std::function<void(int step)>& betweenSteps) {
    int step = 1;
    auto next = [&] {
        if (betweenSteps) betweenSteps(step);
        ++step;
    };
    const fs::path dir = directoryOf(journal);
    std::string text = std::string(JOURNAL_HEAD) + "\n";
    for (const Staged& s : staged_) {
        const std::string temp = s.temp.filename().string(), target = s.target.filename().string();
        if (directoryOf(s.target) != dir || target.find_first_of("\t\n") != std::string::npos)
            throw Failure{FAIL_BAD_FILE_NAME};
        text += temp + "\t" + target + "\n";
    }
    text += std::string(JOURNAL_END) + "\n";
    // The journal itself arrives whole or not at all: it is staged like any file.
    StagedFiles journalFile;
    journalFile.add(journal, text);
    next();
    journalFile.commit();  // the commit point (the directory is synced with it)
    // From here on the temporaries belong to the journal: a failure leaves them for
    // completeJournal instead of removing them.
    std::vector<Staged> renames;
    renames.swap(staged_);
    for (const Staged& s : renames) {
        next();
        if (::rename(s.temp.c_str(), s.target.c_str()) != 0) throwErrno();
    }
    next();
    syncDirectory(dir);
    next();
    if (::unlink(journal.c_str()) != 0) throwErrno();
    next();
    syncDirectory(dir);
}

bool completeJournal(const fs::path& journal) {
    std::string text;
    try {
        text = readFileAt(journal, 1 << 20);
    } catch (const Failure& f) {
        if (f.number == FAIL_FILE_NOT_FOUND) return false;
        throw;
    }
    const Failure damaged{FAIL_BAD_FILE_NAME, journal.filename().string() + " is damaged"};
    std::vector<std::pair<std::string, std::string>> renames;
    std::size_t at = 0;
    bool head = true, ended = false;
    while (at < text.size() && !ended) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) throw damaged;
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (head) {
            if (line != JOURNAL_HEAD) throw damaged;
            head = false;
        } else if (line == JOURNAL_END) {
            ended = true;
        } else {
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos) throw damaged;
            std::string temp = line.substr(0, tab), target = line.substr(tab + 1);
            if (!isPlainFileName(temp) || !isPlainFileName(target) || !isTemporaryOf(temp, target)) throw damaged;
            renames.emplace_back(std::move(temp), std::move(target));
        }
    }
    if (!ended || at != text.size()) throw damaged;
    const fs::path dir = directoryOf(journal);
    for (const auto& [temp, target] : renames) {
        struct stat st {};
        const fs::path from = dir / temp;
        if (::lstat(from.c_str(), &st) != 0) {
            if (errno == ENOENT) continue;  // renamed before the stop
            throwErrno();
        }
        if (!S_ISREG(st.st_mode)) throw damaged;
        if (::rename(from.c_str(), (dir / target).c_str()) != 0) throwErrno();
    }
    syncDirectory(dir);
    if (::unlink(journal.c_str()) != 0) throwErrno();
    syncDirectory(dir);
    return true;
}

int removeStaleTemporaries(const fs::path& dir, double nowUtc) {
    std::vector<std::pair<std::string, std::string>> stale;  // the temporary and its target
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jnl") == 0) return 0;  // still to be completed
        if (name.size() <= 20) continue;
        const std::string target = name.substr(0, name.size() - 20);
        if (!isTemporaryOf(name, target)) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (static_cast<double>(st.st_mtime) > nowUtc - 3600) continue;
        stale.emplace_back(name, target);
    }
    int removed = 0;
    for (const auto& [temp, target] : stale) {
        const std::string stem = target.substr(0, target.rfind('.'));
        bool held = false;
        for (const std::string& lock : {caseFreeLockFileName(target), caseFreeLockFileName(stem + ".QDB")}) {
            struct stat st {};
            if (::lstat((dir / lock).c_str(), &st) != 0) continue;  // never made: nobody holds it
            try {
                held = held || !FileLock::tryAcquire(dir, lock, FileLock::Mode::SHARED);
            } catch (const Failure&) {
                held = true;
            }
        }
        if (!held && ::unlink((dir / temp).c_str()) == 0) ++removed;
    }
    return removed;
}

void writeFileAtomicallyAt(const fs::path& target, std::string_view bytes) {
    StagedFiles staged;
    staged.add(target, bytes);
    staged.commit();
}

void writeFileAtomically(const fs::path& dir, std::string_view name, std::string_view bytes) {
    writeFileAtomicallyAt(resolveFile(dir, name), bytes);
}

namespace {

// The inherited descriptor a path names, or -1.
int inheritedDescriptor(const fs::path& path) {
    const std::string s = path.lexically_normal().string();
    if (s == "/dev/stdout") return STDOUT_FILENO;
    if (s == "/dev/stderr") return STDERR_FILENO;
    for (const std::string_view prefix : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
        if (s.size() <= prefix.size() || s.size() > prefix.size() + 9 || s.compare(0, prefix.size(), prefix) != 0)
            continue;
        int fd = 0;
        for (std::size_t i = prefix.size(); i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return -1;
            fd = fd * 10 + (s[i] - '0');
        }
        return fd;
    }
    return -1;
}

// Writes into an open descriptor that is not a terminal or a directory.
void writeIntoDescriptor(int fd, std::string_view bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throwErrno();
    if (::isatty(fd)) throw Failure{FAIL_BAD_FILE_NAME, "it is a terminal"};
    if (S_ISDIR(st.st_mode)) throw Failure{FAIL_BAD_FILE_NAME, "it is a directory"};
    writeAllToFd(fd, bytes);
}

}  // namespace

bool namesStandardOutput(const fs::path& path) { return inheritedDescriptor(path) == STDOUT_FILENO; }

void writeOutputAt(const fs::path& path, std::string_view bytes) {
    if (const int fd = inheritedDescriptor(path); fd >= 0) return writeIntoDescriptor(fd, bytes);
    fs::path target = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) break;  // created, through the temporary
            throwErrno();
        }
        if (S_ISREG(st.st_mode)) break;
        if (S_ISDIR(st.st_mode)) throw Failure{FAIL_BAD_FILE_NAME, "it is a directory"};
        if (S_ISLNK(st.st_mode)) {
            if (links == 40) throwErrnoOf(ELOOP);
            std::error_code ec;
            const fs::path to = fs::read_symlink(target, ec);
            if (ec) throwErrnoOf(ec.value());
            target = to.is_absolute() ? to : target.parent_path() / to;
            continue;
        }
        // A device or a FIFO: the user named it, so it is opened as it is (a FIFO waits
        // for its reader).
        int fd;
        do {
            fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) throwErrno();
        try {
            writeIntoDescriptor(fd, bytes);
        } catch (...) {
            ::close(fd);
            throw;
        }
        if (::close(fd) != 0) throwErrno();
        return;
    }
    writeFileAtomicallyAt(target, bytes);
}

void ignoreWriteSignals() {
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
}

std::string describeFileFailure(const Failure& failure) {
    if (!failure.message.empty()) return failure.message;
    switch (failure.number) {
        case FAIL_FILE_NOT_FOUND: return "No such file or directory";
        case FAIL_BAD_FILE_NAME: return "not a regular file";
        case FAIL_PERMISSION_DENIED: return "permission denied";
        case FAIL_DISK_FULL: return "the disk is full";
        case FAIL_OUT_OF_MEMORY: return "too large";
        case FAIL_TOO_MANY_FILES: return "too many open files";
        default: return "input/output error (failure " + std::to_string(failure.number) + ")";
    }
}

std::string readAt(std::istream& in, std::int64_t position, std::int64_t length) {
    if (position < 1 || length < 0) throw Failure{FAIL_BAD_FILE_NAME_64};
    // An empty record reads nothing: gcount() would still hold the count of the read before.
    if (length == 0) return {};
    in.clear();
    in.seekg(position - 1);
    std::string out(static_cast<std::size_t>(length), '\0');
    in.read(out.data(), length);
    if (in.gcount() != length) {
        in.clear();
        throw Failure{FAIL_INPUT_PAST_END};
    }
    return out;
}

}  // namespace praxo
