#pragma once
// The learner's answer history: every answer given to a pool, one line each, appended to
// "NAME.hst" beside the pool. Appends are single O_APPEND writes, synced before the
// feedback shows, so a kill can only tear the last line, which the reader skips.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace praxo {

struct Answer {
    double utc = 0;         // seconds since the epoch, UTC
    std::string mode;       // "study", "auto", "area", "test", "review", "exam"
    std::string session;    // the session name; "-" where there is none
    std::string question;   // the question key (questionKey)
    char given = 'A';       // the letter the learner gave
    char key = 'A';         // the right letter
    bool firstTry = false;  // the first answer to that question in its session or run
    bool right() const { return given == key; }
};

// The mode names of the history, one per way of asking.
enum class AnswerMode { STUDY, AUTO, AREA, TEST, REVIEW, EXAM };
std::string_view answerModeName(AnswerMode mode);
// True for one of the names above.
bool isAnswerModeName(std::string_view name);

// "TECH" -> "TECH.hst"
std::string historyFileName(std::string_view poolName);

// The largest history file read (about 150 years of daily study).
inline constexpr std::int64_t MAX_HISTORY_FILE_BYTES = std::int64_t{256} * 1024 * 1024;

struct HistoryRead {
    std::vector<Answer> answers;
    // One line each, naming file and line: "TECH.hst line 12: ...".
    std::vector<std::string> problems;
};

// The whole history of a pool, oldest first. A missing file is an empty history; a torn
// last line (no line end) is skipped silently; a damaged line is a problem and the rest is
// still read. A file that is not a regular file, or larger than MAX_HISTORY_FILE_BYTES,
// is one problem and no answers. Other read failures throw Failure{number}.
HistoryRead readHistory(const std::filesystem::path& dir, std::string_view poolName);

// One line of the history for `a`, with its line end.
std::string historyLine(const Answer& a);
// Parses one line (without its line end) into `out`; false and a reason when it is damaged
// (`out` then holds part of it).
bool parseHistoryLine(std::string_view line, Answer& out, std::string* reason = nullptr);

// Appends answers to one pool's history, each under the history's lock.
class HistoryWriter {
public:
    HistoryWriter(std::filesystem::path dir, std::string poolName);
    // Appends one line and syncs it. Never writes through a link or into a FIFO (throws
    // Failure{FAIL_BAD_FILE_NAME}); other failures throw their errno's failure.
    void append(const Answer& a);

    const std::filesystem::path& dir() const { return dir_; }
    const std::string& poolName() const { return poolName_; }

private:
    std::filesystem::path dir_;
    std::string poolName_;
    bool lineEndChecked_ = false;  // the file's end was made a line end in this run
};

}  // namespace praxo
