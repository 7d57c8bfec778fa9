// Session state: the retry rule, the derived statistics and the session file.
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure_guard.h"
#include "platform/files.h"
#include "pool/pool_index.h"
#include "pool/question_reader.h"
#include "study/study.h"
#include "study/study_internal.h"
#include "text/number_reading.h"

namespace praxo {

using namespace study_detail;

std::int16_t indicatorAfterAnswer(std::int16_t before, bool correct) {
    if (correct) {
        switch (before) {
            case NOT_TRIED: return FIRST_TRY_CORRECT;
            case MISSED: return RETRY_ONCE;
            case RETRY_ONCE: return RETRY_CREDITED;
            default: return before;
        }
    }
    return before == NOT_TRIED ? static_cast<std::int16_t>(MISSED) : before;
}

bool isValidIndicator(int value) {
    return value == NOT_TRIED || value == FIRST_TRY_CORRECT || value == MISSED || value == RETRY_ONCE ||
           value == RETRY_CREDITED;
}

namespace {

// round(part / whole x 100) in single precision; 0 when there is nothing to divide by.
std::int16_t percentOf(int part, int whole) {
    if (whole == 0) return 0;
    float share = static_cast<float>(part) / static_cast<float>(whole);
    return static_cast<std::int16_t>(roundEven(share * 100.0f));
}

}  // namespace

namespace study_detail {

// Where the load writes its "Stand By" (and the question screen its prompt), with that
// text erased first: the cursor may stand anywhere, even at the end of that text or in
// the title bar.
void stopOnStatusRow(StudyLayer& p, std::string_view message) {
    setColor(p, p.colors.question);
    printAt(p, 23, 10, std::string(57, ' '));
    p.screen.locate(23, 10);
    stopProgram(p, message);
}

}  // namespace study_detail

void loadStudyPool(StudyLayer& p) {
    loadPoolIndex(p);
    p.session.stats.questionsInPlay = p.pool.index.questionCount;
    p.session.scoreIndicator.resize(questionSlotsFor(p.pool.index.questionCount));
}

void computeSessionStats(StudyLayer& p) {
    SessionStats& s = p.session.stats;
    const int n = p.pool.index.questionCount;
    int attempted = 0, firstTry = 0, credited = 0;
    for (int q = 1; q <= n; ++q) {
        const int ind = p.session.scoreIndicator[q];
        if (ind != NOT_TRIED) ++attempted;
        if (ind == FIRST_TRY_CORRECT) {
            ++firstTry;
            ++credited;
        }
        if (ind == RETRY_CREDITED) ++credited;
    }
    s.attempted = static_cast<std::int16_t>(attempted);
    s.firstTryCorrect = static_cast<std::int16_t>(firstTry);
    s.credited = static_cast<std::int16_t>(credited);
    s.attemptedPercent = percentOf(attempted, s.questionsInPlay);
    s.firstTryPercent = percentOf(firstTry, attempted);
    s.creditedPercent = percentOf(credited, attempted);
}

void computeAreaTallies(StudyLayer& p) {
    auto& tallies = p.session.tallies;
    for (int a = 1; a <= AREA_COUNT; ++a) {
        tallies[a].tried = 0;
        tallies[a].credited = 0;
    }
    const int n = p.pool.index.questionCount;
    for (int q = 1; q <= n; ++q) {
        const int ind = p.session.scoreIndicator[q];
        if (ind == NOT_TRIED) continue;
        if (!isValidIndicator(ind)) stopOnStatusRow(p, "Error: invalid Score indicator");
        const int area = p.pool.index.entries[q].area;
        // A question outside the nine areas belongs to no tally.
        if (area < 1 || area > AREA_COUNT) continue;
        ++tallies[area].tried;
        if (ind == FIRST_TRY_CORRECT || ind == RETRY_CREDITED) ++tallies[area].credited;
    }
    for (int a = 1; a <= AREA_COUNT; ++a) {
        AreaTally& t = tallies[a];
        // credited x 100 in 32 bits: a 16-bit product would overflow past 327 questions.
        t.percent = t.tried == 0 ? std::int16_t{0}
                                 : static_cast<std::int16_t>(
                                       roundEven(static_cast<float>(t.credited * 100) / static_cast<float>(t.tried)));
    }
}

// ---- The session file ---------------------------------------------------------------

namespace {

// The session fields sit in the last three question slots: the area chosen for study,
// the sample-test flag, and the question on screen (its area field: auto-weighted).
struct SessionSlots {
    explicit SessionSlots(int questionCount) : slots(questionSlotsFor(questionCount)) {}
    int slots;
    int specificArea() const { return slots - 2; }
    int sampleTest() const { return slots - 1; }
    int session() const { return slots; }
};

std::string sessionLine(int value) { return integerForm(value) + "\r\n"; }

}  // namespace

int sessionFileLines(int questionCount) { return 2 * questionSlotsFor(questionCount) + 2 * AREA_COUNT; }

std::string sessionFileText(StudyLayer& p) {
    SessionState& s = p.session;
    PoolIndex& index = p.pool.index;
    const SessionSlots slot(index.questionCount);

    s.scoreIndicator[slot.specificArea()] = s.specificArea;
    if (s.sampleTestActive) s.scoreIndicator[slot.sampleTest()] = 1;
    s.scoreIndicator[slot.session()] = p.pool.presented.number;
    index.entries[slot.session()].area = s.autoWeighted ? 1 : 0;

    std::string text;
    text.reserve(static_cast<std::size_t>(sessionFileLines(index.questionCount)) * 6);
    for (int q = 1; q <= slot.slots; ++q) {
        text += sessionLine(s.scoreIndicator[q]);
        text += sessionLine(q <= index.questionCount || q == slot.session() ? index.entries[q].area : 0);
    }
    for (int a = 1; a <= AREA_COUNT; ++a) {
        text += sessionLine(index.areas[a].examQuota);
        text += sessionLine(s.answersGiven[a]);
    }
    return text;
}

void saveSession(StudyLayer& p) {
    // From the snapshot of the bytes to the file kept for the end, a signal waits: it
    // must neither leave the temporary nor write older bytes over the new file.
    p.platform.runUninterrupted([&] {
        std::string text = sessionFileText(p);
        const fs::path& dir = p.platform.currentDirectory;
        try {
            writeFileAtomically(dir, p.session.sessionFileName, text);
        } catch (const Failure& f) {
            // Something else stands at the session's name (a FIFO, a device): say which.
            if (f.number == FAIL_BAD_FILE_NAME && f.message.empty())
                throw Failure{f.number, "Bad file name or number - " + p.session.sessionFileName};
            throw;
        }
        p.platform.keepFileForExit(resolveFile(dir, p.session.sessionFileName), std::move(text));
    });
}

void keepSessionForExit(StudyLayer& p) {
    const fs::path& dir = p.platform.currentDirectory;
    p.platform.keepFileForExit(resolveFile(dir, p.session.sessionFileName), sessionFileText(p));
}

void runAnswerWrite(StudyLayer& p, const std::function<void()>& write, const std::function<void()>& redraw) {
    // The answer letter echoed after the prompt, which the feedback keeps on screen.
    const Cell echo = p.screen.cell(23, 43);
    int attempts = 0;
    runStep(p, SITE_OTHER, [&] {
        ++attempts;
        write();
    });
    // A second attempt followed the write-protect message, which cleared the screen.
    if (attempts > 1 && redraw) {
        redraw();
        p.screen.color(echo.foreground, echo.background);
        printAt(p, 23, 43, std::string(1, static_cast<char>(echo.ch)));
    }
}

void saveAnsweredSession(StudyLayer& p) {
    runAnswerWrite(
        p, [&] { saveSession(p); }, [&] { redrawQuestionScreen(p); });
}

namespace {

// Reads the values one after another as the program reads numbers from a file:
// leading blanks and line ends skipped, a value ending at a blank, comma or line end.
class SessionReader {
public:
    // A Ctrl-Z byte ends the text, as DOS editors wrote it.
    SessionReader(const std::string& bytes, const std::string& fileName)
        : bytes_(std::string_view(bytes).substr(0, bytes.find('\x1a'))), fileName_(fileName) {}

    int next() {
        if (atEnd()) throw Failure{FAIL_INPUT_PAST_END};
        const IntegerReading r = readInteger(std::string(token()));
        if (r.kind == IntegerReading::NOT_A_NUMBER) damaged(FAIL_ILLEGAL_FUNCTION_CALL, "is not a number");
        if (r.kind == IntegerReading::TOO_LARGE || r.value < std::numeric_limits<std::int16_t>::min() ||
            r.value > std::numeric_limits<std::int16_t>::max())
            damaged(FAIL_OVERFLOW, "is too large");
        ++valueNumber_;
        return static_cast<int>(r.value);
    }

    // The values the text holds, counted as next() reads them, without reading them.
    int valueCount() const {
        SessionReader ahead(*this);
        int count = 0;
        for (; !ahead.atEnd(); ++count) ahead.token();
        return count;
    }

    int valueNumber() const { return valueNumber_; }

    [[noreturn]] void damaged(int number, const std::string& what) const {
        throw Failure{number,
                      "Session file " + fileName_ + " damaged: value " + std::to_string(valueNumber_ + 1) + " " + what};
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

    // Skips blanks and line ends; true when no value is left.
    bool atEnd() {
        while (pos_ < bytes_.size() && isSpace(bytes_[pos_])) ++pos_;
        return pos_ >= bytes_.size();
    }
    // The next value's text: it ends at a blank, comma or line end; a comma after it
    // (blanks between) is taken with it.
    std::string_view token() {
        const std::size_t start = pos_;
        while (pos_ < bytes_.size() && !isSpace(bytes_[pos_]) && bytes_[pos_] != ',') ++pos_;
        const std::string_view text = bytes_.substr(start, pos_ - start);
        while (pos_ < bytes_.size() && bytes_[pos_] == ' ') ++pos_;
        if (pos_ < bytes_.size() && bytes_[pos_] == ',') ++pos_;
        return text;
    }

    std::string_view bytes_;
    std::string fileName_;
    std::size_t pos_ = 0;
    int valueNumber_ = 0;
};

}  // namespace

void loadSession(StudyLayer& p) {
    SessionState& s = p.session;
    PoolIndex& index = p.pool.index;
    // A line holds one number; a file of the largest pool with generous blanks is the most there is.
    const std::int64_t maxBytes = std::int64_t{sessionFileLines(MAX_POOL_QUESTIONS)} * 64;
    const std::string bytes = readWholeFile(p.platform.currentDirectory, s.sessionFileName, maxBytes);
    // Messages name the file as it is spelt on disk, which may differ in letter case.
    const std::string shownName = resolveFile(p.platform.currentDirectory, s.sessionFileName).filename().string();
    SessionReader in(bytes, shownName);
    const int n = index.questionCount;
    const SessionSlots slot(n);
    const int expected = sessionFileLines(n);
    // A file of another pool size would load its values into the wrong slots.
    if (const int found = in.valueCount(); found != expected)
        throw Failure{FAIL_INPUT_PAST_END, "Session file " + shownName + " holds " + std::to_string(found) +
                                               " values, not the " + std::to_string(expected) + " of this pool"};

    // Everything is checked before the state changes: a damaged file leaves no half-read session.
    std::vector<int> values;
    values.reserve(static_cast<std::size_t>(expected));
    auto expect = [&](int low, int high) {
        int v = in.next();
        if (v < low || v > high) {
            throw Failure{FAIL_SUBSCRIPT_OUT_OF_RANGE,
                          "Session file " + shownName + " damaged: value " + std::to_string(in.valueNumber()) + " is " +
                              std::to_string(v) + ", outside " + std::to_string(low) + " to " + std::to_string(high)};
        }
        values.push_back(v);
    };
    constexpr int ANY_LOW = std::numeric_limits<std::int16_t>::min();
    constexpr int ANY_HIGH = std::numeric_limits<std::int16_t>::max();
    bool badIndicator = false;
    for (int q = 1; q <= slot.slots; ++q) {
        if (q == slot.specificArea())
            expect(0, AREA_COUNT);
        else if (q == slot.sampleTest())
            expect(0, 1);
        else if (q == slot.session())
            expect(0, n);
        else {
            expect(ANY_LOW, ANY_HIGH);
            if (q <= n && !isValidIndicator(values.back())) badIndicator = true;
        }
        if (q == slot.session())
            expect(0, 1);
        else
            expect(0, AREA_COUNT);
    }
    for (int a = 1; a <= AREA_COUNT; ++a) {
        expect(0, ANY_HIGH);  // examQuota
        expect(0, ANY_HIGH);  // answersGiven
    }
    // An unknown indicator stops the program with its own message, as the tallies do.
    if (badIndicator) stopOnStatusRow(p, "Error: invalid Score indicator");

    std::size_t i = 0;
    for (int q = 1; q <= slot.slots; ++q) {
        s.scoreIndicator[q] = static_cast<std::int16_t>(values[i++]);
        index.entries[q].area = static_cast<std::int16_t>(values[i++]);
    }
    for (int a = 1; a <= AREA_COUNT; ++a) {
        index.areas[a].examQuota = static_cast<std::int16_t>(values[i++]);
        s.answersGiven[a] = static_cast<std::int16_t>(values[i++]);
    }
    s.resumePosition = s.scoreIndicator[slot.session()];
    s.autoWeighted = index.entries[slot.session()].area != 0;
    s.sampleTestActive = s.scoreIndicator[slot.sampleTest()] != 0;
    s.specificArea = s.scoreIndicator[slot.specificArea()];
}

}  // namespace praxo
