#include "learner/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/failure.h"
#include "platform/file_lock.h"
#include "platform/files.h"

namespace praxo {

int splitFields(std::string_view line, std::string_view* fields, int capacity) {
    int n = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        if (pos >= line.size()) break;
        const std::size_t end = std::min(line.find(' ', pos), line.size());
        if (n == capacity) return capacity + 1;
        fields[n++] = line.substr(pos, end - pos);
        pos = end;
    }
    return n;
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (Howard Hinnant's
// civil-calendar algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

inline bool digits(std::string_view s, std::size_t at, std::size_t count, unsigned& value) {
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + static_cast<unsigned>(s[i] - '0');
    }
    return true;
}

unsigned daysInMonth(std::int64_t y, unsigned m) {
    static constexpr unsigned DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : DAYS[m - 1];
}

}  // namespace

std::string utcTimeText(double utc) {
    if (!std::isfinite(utc)) utc = 0;
    std::int64_t ms = static_cast<std::int64_t>(std::llround(utc * 1000.0));
    std::int64_t days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    std::int64_t rest = ms - days * 86400000;
    std::int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<long long>(y), m, d,
                  static_cast<int>(rest / 3600000), static_cast<int>(rest / 60000 % 60),
                  static_cast<int>(rest / 1000 % 60), static_cast<int>(rest % 1000));
    return text;
}

bool parseUtcTimeText(std::string_view s, double& utc) {
    // 2026-12-21T09:15:02.125Z
    if (s.size() != 24 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' || s[19] != '.' ||
        s[23] != 'Z')
        return false;
    // A history runs in time order: most lines share the date of the line before.
    thread_local char lastDate[10] = {};
    thread_local std::int64_t lastDays = 0;
    std::int64_t days;
    if (std::memcmp(lastDate, s.data(), 10) == 0) {
        days = lastDays;
    } else {
        unsigned y, mo, d;
        if (!digits(s, 0, 4, y) || !digits(s, 5, 2, mo) || !digits(s, 8, 2, d)) return false;
        if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo)) return false;
        days = daysFromCivil(y, mo, d);
        std::memcpy(lastDate, s.data(), 10);
        lastDays = days;
    }
    unsigned h, mi, se, ms;
    if (!digits(s, 11, 2, h) || !digits(s, 14, 2, mi) || !digits(s, 17, 2, se) || !digits(s, 20, 3, ms)) return false;
    if (h > 23 || mi > 59 || se > 59) return false;
    utc = static_cast<double>(days) * 86400.0 + h * 3600.0 + mi * 60.0 + se + ms / 1000.0;
    return true;
}

void appendLineSynced(const std::filesystem::path& dir, std::string_view fileName, std::string_view line,
                      bool& lineEndChecked) {
    FileLock lock = FileLock::acquire(dir, lockFileName(fileName), FileLock::Mode::EXCLUSIVE);
    const fs::path path = resolveFile(dir, fileName);
    int fd;
    do {
        // Read and write: the last byte is read to see whether the file ends a line.
        // Non-blocking: a FIFO in its place would wait for a reader.
        fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw Failure{errno == ELOOP || errno == ENXIO ? FAIL_BAD_FILE_NAME : failureNumberFromErrno(errno)};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw Failure{failureNumberFromErrno(errno)};
    if (!S_ISREG(st.st_mode)) throw Failure{FAIL_BAD_FILE_NAME};

    std::string bytes;
    if (!lineEndChecked && st.st_size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) != 1) throw Failure{failureNumberFromErrno(errno)};
        if (last != '\n') bytes = "\n";
    }
    bytes += line;
    lineEndChecked = false;
    ssize_t n;
    do {
        n = ::write(fd, bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw Failure{failureNumberFromErrno(errno)};
    // A short write (a full disk) leaves a torn line; the next append ends it first.
    if (static_cast<std::size_t>(n) != bytes.size()) throw Failure{FAIL_DISK_FULL};
    if (::fdatasync(fd) != 0) throw Failure{failureNumberFromErrno(errno)};
    lineEndChecked = true;
}

void readLineFile(const std::filesystem::path& dir, std::string_view fileName, std::int64_t maxBytes,
                  std::vector<std::string>& problems,
                  const std::function<bool(std::string_view line, std::string& reason)>& parse,
                  const std::function<void(std::size_t bytes)>& sized) {
    std::string bytes;
    std::string shownName(fileName);
    try {
        const fs::path path = resolveFile(dir, fileName);
        shownName = path.filename().string();
        bytes = readFileAt(path, maxBytes);
    } catch (const Failure& f) {
        if (f.number == FAIL_FILE_NOT_FOUND) return;
        if (f.number == FAIL_BAD_FILE_NAME) {
            problems.push_back(shownName + ": not a regular file, not read");
            return;
        }
        if (f.number == FAIL_OUT_OF_MEMORY) {
            problems.push_back(shownName + ": larger than " + std::to_string(maxBytes / (1024 * 1024)) +
                               " MB, not read");
            return;
        }
        throw;
    }
    if (sized) sized(bytes.size());
    std::size_t pos = 0;
    long lineNumber = 0;
    std::string reason;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find('\n', pos);
        ++lineNumber;
        // No line end: the last line was torn by a kill during its write.
        if (end == std::string::npos) break;
        std::string_view line(bytes.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(' ') == std::string_view::npos) continue;
        reason.clear();
        if (!parse(line, reason)) problems.push_back(shownName + " line " + std::to_string(lineNumber) + ": " + reason);
    }
}

}  // namespace praxo
