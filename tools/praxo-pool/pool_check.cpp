// Checking a pool: every problem the program could meet, reported at once with the
// question it belongs to. The index fields and records are read by the program's own
// readers, so the check sees the pool exactly as the program does.
#include <algorithm>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <set>

#include "core/failure.h"
#include "platform/files.h"
#include "pool/index_reader.h"
#include "pool/picture.h"
#include "pool/text_record.h"
#include "pool_import.h"

namespace praxo::poolimport {
namespace {

std::string failureText(const Failure& f) {
    // The failure's own message wins when it carries one; the number is translated only for
    // failures thrown without text, and an unlisted number is still reported as it is.
    if (!f.message.empty()) return f.message;
    switch (f.number) {
        case FAIL_INPUT_PAST_END: return "the file ends before all fields were read";
        case FAIL_ILLEGAL_FUNCTION_CALL: return "a field cannot be read (illegal function call)";
        case FAIL_OVERFLOW: return "a number is out of range";
        case FAIL_FILE_NOT_FOUND: return "file not found";
        case FAIL_PERMISSION_DENIED: return "permission denied";
        default: return "failure " + std::to_string(f.number);
    }
}

// Problems are collected here rather than thrown, so one run can report many of them. The order of
// the calls to add is the order in which the caller gets them.
struct Checker {
    std::vector<std::string> problems;
    void add(const std::string& where, const std::string& what) { problems.push_back(where + ": " + what); }
};

bool holdsControl(std::string_view text) {
    // The cast to unsigned char matters: where char is signed, bytes of 128 and above would be
    // negative and count as less than 32, so accented or UTF-8 text would be reported as control
    // characters.
    return std::any_of(text.begin(), text.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 32 || ch == 127; });
}

// Problems of one record's lines, in the terms the reader uses.
void checkRecordLines(Checker& c, const std::string& where, std::string_view record, bool question, char answer) {
    // The index of an overlong line counts from 1, and 0 means there is none. The lines are then
    // split again below, because the remaining checks need them all and not just what the cut
    // keeps.
    CutRecord cut = cutRecord(record);
    if (cut.tooLongLine) {
        std::string_view rest = record;
        for (int k = 1; k < cut.tooLongLine; ++k) rest = rest.substr(rest.find(LINE_SEPARATOR) + 1);
        std::size_t len = rest.find(LINE_SEPARATOR);
        c.add(where, "line " + std::to_string(cut.tooLongLine) + " has " + std::to_string(len) +
                         " characters; at most 61 fit (the program stops with \"Line TOO LONG\")");
    }
    std::vector<std::string_view> lines;
    std::string_view rest = record;
    // A line counts only when a separator closes it. With | as the separator, "ab|cd|" gives two
    // lines and an empty rest, while "ab|cd" gives one line and leaves "cd" over, which is
    // reported below.
    for (std::size_t sep; (sep = rest.find(LINE_SEPARATOR)) != std::string_view::npos;) {
        lines.push_back(rest.substr(0, sep));
        rest = rest.substr(sep + 1);
    }
    if (!rest.empty()) c.add(where, "text after the last line separator is never shown");
    if (lines.size() > TEXT_LINE_COUNT)
        c.add(where, std::to_string(lines.size()) + " lines; only the first 20 are shown");
    for (std::size_t k = 0; k < lines.size() && k < TEXT_LINE_COUNT; ++k)
        if (holdsControl(lines[k])) {
            c.add(where, "line " + std::to_string(k + 1) + " holds a control character");
            // One report per record is enough, so the first offending line ends the search.
            break;
        }
    // Explanations share the checks above; what follows concerns the choices, which they do not
    // have.
    if (!question) return;
    if (lines.empty()) {
        c.add(where, "the question text is empty");
        return;
    }
    // Choices: lines beginning "A-" to "D-", in order, after the stem.
    int next = 0;
    // Line number of the correct choice, counted from 1; 0 means not met yet.
    int answerLine = 0;
    for (std::size_t k = 0; k < lines.size() && k < TEXT_LINE_COUNT; ++k) {
        std::string_view l = lines[k];
        // The test looks only at the first two characters, so a stem line or a wrapped line that
        // happens to start with "B-" is taken for a choice as well. Continuation lines written by
        // questionLines start with three blanks and so do not match.
        if (l.size() >= 2 && l[1] == '-' && l[0] >= 'A' && l[0] <= 'D') {
            // The next expected letter is 'A' plus the choices already met. After D that would be
            // 'E', which no matching line can begin with, so a fifth choice line always lands
            // here; min(next, 3) then makes the message name D as the last.
            if (l[0] != 'A' + next) {
                c.add(where, "line " + std::to_string(k + 1) + " begins choice " + std::string(1, l[0]) +
                                 " where choice " + std::string(1, char('A' + std::min(next, 3))) +
                                 (next > 3 ? " was the last" : " was expected"));
                // Once the order is broken, later choice lines would only add follow-on problems,
                // so the record is left here.
                return;
            }
            if (k == 0) c.add(where, "no question text before choice A");
            if (l[0] == answer) answerLine = static_cast<int>(k) + 1;
            ++next;
        }
    }
    if (next < 4) {
        c.add(where, "choice " + std::string(1, char('A' + next)) + " is missing (choices begin with \"" +
                         std::string(1, char('A' + next)) + "-\" at the start of a line)");
        return;
    }
    if (answer >= 'A' && answer <= 'D' && answerLine == 0) c.add(where, "the correct answer's line is missing");
}

// The pool's own directory is searched first, then the others in the order given; the first match
// wins.
std::optional<fs::path> findIn(const fs::path& dir, const std::vector<fs::path>& more, const std::string& name) {
    if (auto f = findFile(dir, name)) return f;
    for (const fs::path& d : more)
        if (auto f = findFile(d, name)) return f;
    return std::nullopt;
}

// Bounded by what the largest pool can hold: its index files, or a record for each of
// its questions and explanations.
std::optional<std::string> readAll(Checker& c, const fs::path& path, std::int64_t maxBytes) {
    // A failure becomes a problem under the file's name, and nullopt tells the caller that it has
    // been reported. An empty string, by contrast, is a file that was read and holds nothing.
    try {
        return readFileAt(path, maxBytes);
    } catch (const Failure& f) {
        c.add(path.filename().string(), f.number == FAIL_OUT_OF_MEMORY ? "larger than the largest pool allows (" +
                                                                             std::to_string(maxBytes) + " bytes)"
                                                                       : "cannot be read: " + describeFileFailure(f));
        return std::nullopt;
    }
}

// The count is widened to 64 bits before the multiplication, so the product is not computed in
// int.
constexpr std::int64_t MAX_RECORDS_FILE_BYTES = std::int64_t{MAX_POOL_QUESTIONS + 1} * MAX_RECORD_LENGTH;

// Positions count from 1 and `to` is the first byte after the record: from 1 to 11 gives the ten
// bytes at offsets 0 to 9. Callers must check first that from is at least 1 and lies within the
// file, since substr throws beyond the end. The view points into `file` and must not outlive it.
std::string_view recordAt(const std::string& file, std::int64_t from, std::int64_t to) {
    return std::string_view(file).substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from));
}

// One check of one pool, in stages. Each stage adds the problems it finds; the first
// three return false when what they found leaves nothing further to check.
class PoolCheck {
public:
    PoolCheck(const fs::path& dir, const std::string& base, const std::vector<fs::path>& figureDirs)
        : dir_(dir),
          figureDirs_(figureDirs),
          qdxName_(base + ".qdx"),
          qdbName_(base + ".qdb"),
          edxName_(base + ".edx"),
          edbName_(base + ".edb") {}

    std::vector<std::string> run() {
        // The short circuit keeps the order safe: readFiles dereferences the path that findFiles
        // has found, and readIndexHead parses the bytes that readFiles has loaded.
        if (findFiles() && readFiles() && readIndexHead()) {
            readEntries();
            // Has to come before the questions, whose explanation numbers are compared with the
            // count it sets.
            readExplanations();
            // The closing entry is not a question, hence the min: with 500 declared and all read,
            // entriesRead_ is 501 and questions 1 to 500 are checked. If entry 200 is unreadable,
            // 1 to 199 are.
            for (int q = 1; q <= std::min(entriesRead_, n_); ++q) checkQuestion(q);
            checkExplanationRecords();
            checkAreas();
        }
        return c_.problems;
    }

private:
    bool findFiles();
    bool readFiles();
    bool readIndexHead();
    void readEntries();
    void readExplanations();
    void checkQuestion(int q);
    void checkFigure(const std::string& where, const std::string& ref);
    void checkQuestionRecord(int q, const std::string& where);
    void checkExplanationRecords();
    void checkAreas();

    Checker c_;
    const fs::path dir_;
    // Held by reference, so the caller's list must outlive the check.
    const std::vector<fs::path>& figureDirs_;
    const std::string qdxName_, qdbName_, edxName_, edbName_;
    std::optional<fs::path> qdxPath_, qdbPath_, edxPath_, edbPath_;
    std::string qdx_, qdb_, edx_, edb_;  // a missing file reads as empty
    std::unique_ptr<PoolIndex> index_ = std::make_unique<PoolIndex>();
    std::optional<IndexReader> in_;  // the question index, read on from its head
    int n_ = 0;                      // the questions the index declares
    int entriesRead_ = 0;            // entries read, up to n_ + 1 with the closing one
    int explanations_ = 0;
    // Figure references already looked up, spelled as in the index.
    std::set<std::string> figuresChecked_;
};

// Only a missing question index ends the check, since everything else is reached through it. A
// missing .edb is not reported here; it shows up in readExplanations when the explanation index
// claims bytes for it.
bool PoolCheck::findFiles() {
    qdxPath_ = findFile(dir_, qdxName_);
    qdbPath_ = findFile(dir_, qdbName_);
    edxPath_ = findFile(dir_, edxName_);
    edbPath_ = findFile(dir_, edbName_);
    if (!qdbPath_) c_.add(qdbName_, "missing (the program stops with \"Question Pool file cannot be found\")");
    if (!qdxPath_) c_.add(qdxName_, "missing");
    if (!edxPath_) c_.add(edxName_, "missing (the program stops with \"Explanation Pool Index cannot be found\")");
    return qdxPath_.has_value();
}

bool PoolCheck::readFiles() {
    auto qdx = readAll(c_, *qdxPath_, MAX_INDEX_FILE_BYTES);
    auto qdb = qdbPath_ ? readAll(c_, *qdbPath_, MAX_RECORDS_FILE_BYTES) : std::string();
    auto edx = edxPath_ ? readAll(c_, *edxPath_, MAX_INDEX_FILE_BYTES) : std::string();
    auto edb = edbPath_ ? readAll(c_, *edbPath_, MAX_RECORDS_FILE_BYTES) : std::string();
    // All four reads have run by now, so several unreadable files are reported together.
    if (!qdx || !qdb || !edx || !edb) return false;
    qdx_ = std::move(*qdx);
    qdb_ = std::move(*qdb);
    edx_ = std::move(*edx);
    edb_ = std::move(*edb);
    return true;
}

bool PoolCheck::readIndexHead() {
    in_.emplace(qdx_, "question index");
    PoolIndex& ix = *index_;
    try {
        readQuestionIndexHead(*in_, ix);
    } catch (const Failure& f) {
        c_.add(qdxName_, "head: " + failureText(f));
        return false;
    }
    n_ = ix.questionCount;
    if (ix.className.empty() || ix.className.find_first_not_of(' ') == std::string::npos)
        c_.add(qdxName_, "the class name (line 1) is empty");
    if (holdsControl(ix.className)) c_.add(qdxName_, "the class name (line 1) holds a control character");
    // The two count checks return false because readEntries fills entries up to n_ + 1: the count
    // must be known to be in range before it is used as a bound.
    if (n_ < 1) {
        c_.add(qdxName_, "declares " + std::to_string(n_) + " questions");
        return false;
    }
    if (n_ > MAX_POOL_QUESTIONS) {
        c_.add(qdxName_, "declares " + std::to_string(n_) + " questions; the program holds at most " +
                             std::to_string(MAX_POOL_QUESTIONS));
        return false;
    }
    for (int a = 1; a <= AREA_COUNT; ++a) {
        if (ix.areas[a].examQuota < 0) c_.add(qdxName_, "area " + std::to_string(a) + ": negative quota");
        // The question screen sets the name into its divider, which holds 45 characters.
        if (ix.areas[a].name.size() > 45)
            c_.add(qdxName_, "area " + std::to_string(a) + ": the name has " + std::to_string(ix.areas[a].name.size()) +
                                 " characters; 45 fit the question screen");
        if (holdsControl(ix.areas[a].name))
            c_.add(qdxName_, "area " + std::to_string(a) + ": the name holds a control character");
    }
    return true;
}

// The entries, field by field as the program reads them, up to the first that cannot
// be read.
void PoolCheck::readEntries() {
    IndexReader& in = *in_;
    // Runs one past the declared count, because the closing entry's text position marks the end of
    // the last question's record.
    for (int q = 1; q <= n_ + 1; ++q) {
        QuestionEntry& e = index_->entries[q];
        try {
            e.textPosition =
                in.readNumberField(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
            e.explanationNumber = static_cast<std::int16_t>(in.readNumberField(-32768, 32767));
            e.correctAnswer = in.readTextField();
            e.figureRef = in.readTextField();
            std::string field = in.readTextField();
            // The first character is the area and the rest the group: "3B" gives area 3, group
            // "B". An empty field, as in the closing entry, or one not starting with a digit gives
            // area 0, which checkQuestion reports for a question.
            e.area =
                (!field.empty() && field[0] >= '0' && field[0] <= '9') ? static_cast<std::int16_t>(field[0] - '0') : 0;
            e.group = field.size() > 1 ? field.substr(1) : std::string();
            // Set only when all five fields were read, so a half-read entry is never counted,
            // although its slot may hold some values.
            entriesRead_ = q;
        } catch (const Failure& f) {
            c_.add(qdxName_,
                   (q <= n_ ? "question " + std::to_string(q) : std::string("closing entry")) + ": " + failureText(f));
            // The reader now stands somewhere inside a broken entry, so the years line cannot be
            // looked for either.
            return;
        }
    }
    // The years line the chooser shows, or nothing.
    try {
        readYearsLine(in);
    } catch (const Failure& f) {
        c_.add(qdxName_, failureText(f));
    }
}

void PoolCheck::readExplanations() {
    PoolIndex& ix = *index_;
    try {
        readExplanationIndex(edx_, ix);
    } catch (const Failure& f) {
        c_.add(edxName_, failureText(f));
        // Positions from an index that failed part way are not used. Questions that name an
        // explanation will then be reported as pointing to one that does not exist.
        ix.explanationCount = 0;
    }
    // The index holds one position more than there are explanations, the last being the end of the
    // records: 4 positions mean 3 explanations. An empty index gives 0, not -1.
    explanations_ = std::max(0, ix.explanationCount - 1);
    if (ix.explanationCount >= 1 &&
        std::int64_t{ix.explanationPositions[ix.explanationCount]} - 1 > static_cast<std::int64_t>(edb_.size()))
        c_.add(edbName_, "shorter than its index says");
}

// One question's entry: its answer, area, explanation and figure, then its record.
void PoolCheck::checkQuestion(int q) {
    const QuestionEntry& e = index_->entries[q];
    const std::string where = qdxName_ + ": question " + std::to_string(q);
    if (e.correctAnswer.size() != 1 || e.correctAnswer[0] < 'A' || e.correctAnswer[0] > 'D')
        c_.add(where, "correct answer \"" + e.correctAnswer + "\" is not A, B, C or D");
    if (e.area < 1 || e.area > 9) c_.add(where, "no study area 1 to 9 (the test stops with \"Invalid Segment type\")");
    // Number 0 stands for no explanation and passes.
    if (e.explanationNumber < 0 || e.explanationNumber > explanations_)
        c_.add(where, "explanation " + std::to_string(e.explanationNumber) + " does not exist (the pool has " +
                          std::to_string(explanations_) + ")");
    if (!e.figureRef.empty()) checkFigure(where, e.figureRef);
    // A record ends where the next entry's begins.
    if (q + 1 <= entriesRead_) checkQuestionRecord(q, where);
}

// A figure file, each one once: a plain name, found, and loadable as a picture.
void PoolCheck::checkFigure(const std::string& where, const std::string& ref) {
    const std::string pic = ref + ".pic";
    if (!isPlainFileName(pic)) {
        c_.add(where, "figure \"" + ref + "\" is not a plain file name");
        return;
    }
    // The reference is remembered before the search, so a missing or bad figure is reported only
    // under the first question that uses it. A name that is not plain has returned above and is
    // reported for each question.
    if (!figuresChecked_.insert(ref).second) return;
    auto f = findIn(dir_, figureDirs_, pic);
    if (!f) {
        c_.add(where, "figure file " + pic + " is missing");
        return;
    }
    std::string bytes = readAll(c_, *f, PICTURE_HEADER_BYTES + PICTURE_MAX_IMAGE_BYTES).value_or("");
    if (bytes.empty()) return;
    try {
        checkPictureHeader(std::string_view(bytes).substr(0, std::min<std::size_t>(bytes.size(), PICTURE_HEADER_BYTES)),
                           static_cast<long long>(bytes.size()));
    } catch (const Failure&) {
        c_.add(where, "figure file " + pic + " cannot be loaded (not a picture of the 320 x 200 screen)");
    }
}

void PoolCheck::checkQuestionRecord(int q, const std::string& where) {
    // The chain below tests the positions in the order that makes recordAt valid: start,
    // direction, length, then end of file. Positions 101 and 351 mean a record of 250 bytes and
    // need a file of at least 350.
    const std::int64_t from = index_->entries[q].textPosition, to = index_->entries[q + 1].textPosition;
    const std::string& answer = index_->entries[q].correctAnswer;
    if (from < 1)
        c_.add(where, "text position " + std::to_string(from) + " is before the start of the file");
    else if (to < from)
        c_.add(where, "text positions decrease (" + std::to_string(from) + " then " + std::to_string(to) + ")");
    else if (to - from > MAX_RECORD_LENGTH)
        c_.add(where, "record longer than 32767 bytes");
    else if (to - 1 > static_cast<std::int64_t>(qdb_.size()))
        c_.add(where, "record runs past the end of " + qdbName_);
    else if (qdbPath_)
        checkRecordLines(c_, qdbName_ + ": question " + std::to_string(q), recordAt(qdb_, from, to), true,
                         answer.empty() ? '?' : answer[0]);
}

void PoolCheck::checkExplanationRecords() {
    for (int k = 1; k <= explanations_; ++k) {
        std::int64_t from = index_->explanationPositions[k], to = index_->explanationPositions[k + 1];
        if (to - 1 > static_cast<std::int64_t>(edb_.size()) || from < 1) continue;  // reported above
        checkRecordLines(c_, edbName_ + ": explanation " + std::to_string(k), recordAt(edb_, from, to), false, 0);
    }
}

// Each area holds the questions a test draws from it, and with group codes, a group for
// each of them.
void PoolCheck::checkAreas() {
    // Slot 0 stays unused so that area numbers index the vectors directly.
    std::vector<std::set<std::string>> groups(AREA_COUNT + 1);
    std::vector<int> inArea(AREA_COUNT + 1, 0);
    std::vector<bool> grouped(AREA_COUNT + 1, false);
    for (int q = 1; q <= std::min(entriesRead_, n_); ++q) {
        const QuestionEntry& e = index_->entries[q];
        // Already reported by checkQuestion, and the number would not be a usable index here.
        if (e.area < 1 || e.area > 9) continue;
        const auto a = static_cast<std::size_t>(e.area);
        ++inArea[a];
        if (!e.group.empty()) {
            // One group code is enough to make the whole area count by groups; questions without a
            // code then add nothing to the number of groups.
            grouped[a] = true;
            groups[a].insert(e.group);
        }
    }
    for (int a = 1; a <= AREA_COUNT; ++a) {
        const int quota = index_->areas[a].examQuota;
        const auto k = static_cast<std::size_t>(a);
        const std::string where = qdxName_ + ": area " + std::to_string(a) + " (" + index_->areas[a].code + ")";
        // The group count is looked at only when there are enough questions. A quota of 4 with 12
        // questions in 3 groups passes this test and fails the next one.
        if (inArea[k] < quota)
            c_.add(where, "a test draws " + std::to_string(quota) + " questions but the area has " +
                              std::to_string(inArea[k]));
        else if (grouped[k] && static_cast<int>(groups[k].size()) < quota)
            c_.add(where, "a test draws " + std::to_string(quota) +
                              " questions, one per group, but the area has only " + std::to_string(groups[k].size()) +
                              " groups");
    }
}

}  // namespace

// Returns the problems in the order found; an empty list means that none of the checks objected.
// Each call builds its own PoolCheck, so nothing carries over from one pool to the next.
std::vector<std::string> checkPool(const fs::path& dir, const std::string& base,
                                   const std::vector<fs::path>& figureDirs) {
    return PoolCheck(dir, base, figureDirs).run();
}

}  // namespace praxo::poolimport
