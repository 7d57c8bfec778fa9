#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/failure.h"

namespace praxo {

int failureNumberFromErrno(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return FAIL_FILE_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
            return FAIL_PERMISSION_DENIED;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FAIL_DISK_FULL;
        case EMFILE:
        case ENFILE:
            return FAIL_TOO_MANY_FILES;
        case EEXIST:
            return FAIL_FILE_ALREADY_EXISTS;
        case ENAMETOOLONG:
        case EINVAL:
        case EISDIR:
            return FAIL_BAD_FILE_NAME;
        case ENXIO:
        case ENODEV:
            return FAIL_DISK_NOT_READY;
        case ENOMEM:
            return FAIL_OUT_OF_MEMORY;
        case EIO:
        default:
            return FAIL_DEVICE_IO_ERROR;
    }
}

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool matchFrom(std::string_view p, std::string_view n) {
    // Iterative wildcard match with backtracking on the last '*'.
    std::size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || lower(p[pi]) == lower(n[ni]))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

[[noreturn]] void throwErrno() { throw Failure{failureNumberFromErrno(errno)}; }

}  // namespace

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    if (name.find("..") != std::string_view::npos) return false;
    return true;
}

bool wildcardMatch(std::string_view pattern, std::string_view name) { return matchFrom(pattern, name); }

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

std::unique_ptr<std::ifstream> openForRead(const fs::path& dir, std::string_view name) {
    if (!isPlainFileName(name)) throw Failure{FAIL_BAD_FILE_NAME};
    auto found = findFile(dir, name);
    if (!found) throw Failure{FAIL_FILE_NOT_FOUND};
    errno = 0;
    auto in = std::make_unique<std::ifstream>(*found, std::ios::binary);
    if (!*in) throw Failure{errno ? failureNumberFromErrno(errno) : FAIL_FILE_NOT_FOUND};
    return in;
}

std::string readWholeFile(const fs::path& dir, std::string_view name) {
    auto in = openForRead(dir, name);
    std::string bytes((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
    if (in->bad()) throw Failure{FAIL_DEVICE_IO_ERROR};
    return bytes;
}

namespace {

void writeAllTo(const fs::path& path, std::string_view bytes, bool exclusive) {
    int flags = O_WRONLY | O_CREAT | (exclusive ? O_EXCL : O_TRUNC) | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) throwErrno();
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            throw Failure{failureNumberFromErrno(err)};
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) throwErrno();
}

}  // namespace

void writeWholeFile(const fs::path& dir, std::string_view name, std::string_view bytes) {
    writeAllTo(resolveFile(dir, name), bytes, false);
}

void writeFileAtomically(const fs::path& dir, std::string_view name, std::string_view bytes) {
    fs::path target = resolveFile(dir, name);
    // Refuse to replace a file we could not write in place either (a read-only session).
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
        throw Failure{FAIL_PERMISSION_DENIED};
    fs::path temp = target;
    temp += ".tmp" + std::to_string(::getpid());
    try {
        writeAllTo(temp, bytes, false);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        throw Failure{failureNumberFromErrno(err)};
    }
}

std::string readAt(std::istream& in, std::int64_t position, std::int64_t length) {
    if (position < 1 || length < 0) throw Failure{FAIL_BAD_FILE_NAME_64};
    in.clear();
    in.seekg(position - 1);
    std::string out(static_cast<std::size_t>(length), '\0');
    if (length > 0) in.read(out.data(), length);
    if (in.gcount() != length) {
        in.clear();
        throw Failure{FAIL_INPUT_PAST_END};
    }
    return out;
}

}  // namespace praxo
