// The exam in progress as a file, and the score of a finished exam.
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>

#include "learner/line_file.h"
#include "learner/readiness.h"
#include "study/exam.h"
#include "study/study.h"
#include "text/rounding.h"

namespace praxo {

namespace {

constexpr std::string_view EXAM_FILE_HEAD = "PRAXO-EXAM 1";

// A whole decimal number, the word and nothing else.
std::optional<long long> wholeNumber(std::string_view word) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Parsing stops at the first character that is no digit, so "12x" leaves end short of the word
    // and is refused. An empty word and a number too large for long long fail through ec. A
    // leading minus is accepted, which is why callers test the range themselves.
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

}  // namespace

int ExamPaper::answered() const {
    int n = 0;
    for (const ExamItem& item : items)
        if (item.given != EXAM_UNANSWERED) ++n;
    return n;
}

int ExamPaper::firstUnanswered() const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].given == EXAM_UNANSWERED) return static_cast<int>(i);
    return -1;
}

std::string examFileName(std::string_view poolName) { return std::string(poolName) + ".exm"; }

std::string examFileText(const ExamPaper& paper) {
    std::ostringstream out;
    // The start time is written as a whole number because a stream's default format would turn a
    // double of this size into something like 1.7e+09, which wholeNumber refuses on reading. The
    // fraction of a second is lost.
    out << EXAM_FILE_HEAD << ' ' << static_cast<long long>(std::floor(paper.startedUtc)) << ' ' << paper.position << ' '
        << paper.items.size() << "\r\n";
    for (const ExamItem& item : paper.items) out << item.question << ' ' << item.key << ' ' << item.given << "\r\n";
    return out.str();
}

// Stops at the first fault and returns its reason. The paper is handed over only after every line
// has passed, so a caller never gets part of an exam.
ExamFileRead parseExamFile(std::string_view text, const std::vector<std::string>& keys) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // Every line is written with its line end, so text without a final newline was not written
        // completely, even if the last line looks whole.
        if (end == std::string_view::npos) return {std::nullopt, "its last line is cut off"};
        std::string_view line = text.substr(start, end - start);
        // The CR is optional here, so a file with bare LF line ends is read too.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    if (lines.empty()) return {std::nullopt, "it is empty"};
    std::string_view head[5];
    // The constant contains a space, so its two halves arrive as separate fields and are joined
    // again for the comparison.
    if (splitFields(lines[0], head, 5) != 5 || std::string(head[0]) + " " + std::string(head[1]) != EXAM_FILE_HEAD)
        return {std::nullopt, "it is no exam file of this program"};
    const auto started = wholeNumber(head[2]);
    const auto position = wholeNumber(head[3]);
    const auto count = wholeNumber(head[4]);
    // A position below the count guarantees that it names an existing item, and a count of at
    // least 1 rules out an exam without questions.
    if (!started || !position || !count || *started < 0 || *count < 1 || *position < 0 || *position >= *count)
        return {std::nullopt, "line 1 is damaged"};
    // One line is the head, so 35 questions need 36 lines.
    if (static_cast<long long>(lines.size()) - 1 != *count) return {std::nullopt, "it has not all its questions"};

    ExamPaper paper;
    paper.startedUtc = static_cast<double>(*started);
    paper.position = static_cast<int>(*position);
    const int poolSize = static_cast<int>(keys.size()) - 1;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view w[3];
        const int fields = splitFields(lines[i], w, 3);
        const std::string where = "line " + std::to_string(i + 1);
        if (fields != 3 || w[2].size() != 1) return {std::nullopt, where + " is damaged"};
        const auto q = wholeNumber(w[0]);
        const char given = w[2][0];
        if (!q || (given != EXAM_UNANSWERED && (given < 'A' || given > 'D')))
            return {std::nullopt, where + " is damaged"};
        // The range test must come first, as it protects the index into keys.
        if (*q < 1 || *q > poolSize || keys[static_cast<std::size_t>(*q)] != w[1])
            return {std::nullopt, "question " + std::string(w[1]) + " is not in the pool as it was"};
        // A repeated question would be scored twice.
        for (const ExamItem& earlier : paper.items)
            if (earlier.question == *q) return {std::nullopt, where + " repeats a question"};
        paper.items.push_back({static_cast<int>(*q), std::string(w[1]), given});
    }
    return {std::move(paper), {}};
}

ExamScore scoreExam(const ExamPaper& paper, const PoolIndex& index) {
    ExamScore score;
    score.total = static_cast<int>(paper.items.size());
    for (std::size_t i = 0; i < paper.items.size(); ++i) {
        const ExamItem& item = paper.items[i];
        const QuestionEntry& entry = index.entries[item.question];
        const bool right = item.given != EXAM_UNANSWERED && entry.correctAnswer == std::string(1, item.given);
        // Slot 0 collects questions outside the known areas, so the area counts still add up to
        // the total.
        const int area = entry.area >= 1 && entry.area <= AREA_COUNT ? entry.area : 0;
        ++score.areaAsked[static_cast<std::size_t>(area)];
        if (right) {
            ++score.right;
            ++score.areaRight[static_cast<std::size_t>(area)];
        } else {
            // The index into paper.items is kept, not the pool number.
            score.misses.push_back(static_cast<int>(i));
        }
    }
    score.passMark = passMarkFor(score.total);
    // An empty paper never passes, whatever its pass mark.
    score.passed = score.total > 0 && score.right >= score.passMark;
    // 28 of 35 gives 80; 1 of 8 gives 12.5, which rounds to 12.
    score.percent =
        score.total == 0 ? 0 : static_cast<int>(roundHalfEven(100.0 * score.right / static_cast<double>(score.total)));
    return score;
}

std::string examScoreLine(const ExamScore& score) {
    return "You answered " + std::to_string(score.right) + " of " + std::to_string(score.total) + " correctly (" +
           std::to_string(score.percent) + " %)";
}

}  // namespace praxo
