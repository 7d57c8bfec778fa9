#include "pool/index_reader.h"

#include <limits>

#include "core/failure.h"
#include "platform/files.h"
#include "text/number_reading.h"

namespace praxo {

namespace {

constexpr char CTRL_Z = 0x1a;

bool isBlank(char c) { return c == ' '; }

std::string trimRight(std::string s) {
    while (!s.empty() && isBlank(s.back())) s.pop_back();
    return s;
}

std::string numbered(const char* text, int n) { return text + std::to_string(n); }

}  // namespace

IndexReader::IndexReader(std::string_view bytes, std::string what) : bytes_(bytes), what_(std::move(what)) {
    // A Ctrl-Z marks the end of a text file written on the classic systems.
    auto z = bytes_.find(CTRL_Z);
    if (z != std::string_view::npos) bytes_ = bytes_.substr(0, z);
}

bool IndexReader::atLineEnd() const { return !atEnd() && (bytes_[pos_] == '\r' || bytes_[pos_] == '\n'); }

void IndexReader::skipLineEnd() {
    if (atEnd()) return;
    if (bytes_[pos_] == '\r') {
        ++pos_;
        if (!atEnd() && bytes_[pos_] == '\n') ++pos_;
    } else if (bytes_[pos_] == '\n') {
        ++pos_;
    }
}

void IndexReader::skipBlanks() {
    while (!atEnd() && isBlank(bytes_[pos_])) ++pos_;
}

void IndexReader::consumeDelimiter() {
    skipBlanks();
    afterComma_ = false;
    if (atEnd()) return;
    if (bytes_[pos_] == ',') {
        ++pos_;
        afterComma_ = true;
    } else if (atLineEnd()) {
        skipLineEnd();
    }
}

void IndexReader::checkFieldAvailable() {
    if (atEnd() && !afterComma_) throw Failure{FAIL_INPUT_PAST_END};
}

std::string IndexReader::readLine() {
    if (atEnd()) throw Failure{FAIL_INPUT_PAST_END};
    std::size_t start = pos_;
    while (!atEnd() && !atLineEnd()) ++pos_;
    std::string line(bytes_.substr(start, pos_ - start));
    skipLineEnd();
    afterComma_ = false;
    return line;
}

std::string IndexReader::readTextField() {
    skipBlanks();
    checkFieldAvailable();
    std::string field;
    if (!atEnd() && bytes_[pos_] == '"') {
        ++pos_;
        std::size_t start = pos_;
        while (!atEnd() && bytes_[pos_] != '"') ++pos_;
        field = std::string(bytes_.substr(start, pos_ - start));
        if (!atEnd()) ++pos_;  // the closing quote
    } else {
        std::size_t start = pos_;
        while (!atEnd() && bytes_[pos_] != ',' && !atLineEnd()) ++pos_;
        field = trimRight(std::string(bytes_.substr(start, pos_ - start)));
    }
    consumeDelimiter();
    return field;
}

std::int32_t IndexReader::readNumberField(std::int32_t minimum, std::int32_t maximum) {
    skipBlanks();
    checkFieldAvailable();
    std::size_t start = pos_;
    while (!atEnd() && bytes_[pos_] != ',' && !isBlank(bytes_[pos_]) && !atLineEnd()) ++pos_;
    std::string_view token = bytes_.substr(start, pos_ - start);
    consumeDelimiter();

    if (token.empty()) return 0;
    const IntegerReading r = readInteger(token);
    if (r.kind == IntegerReading::NOT_A_NUMBER) throw Failure{FAIL_ILLEGAL_FUNCTION_CALL, "Not a number in " + what_};
    if (r.kind == IntegerReading::TOO_LARGE || r.value < minimum || r.value > maximum)
        throw Failure{FAIL_OVERFLOW, "Number out of range in " + what_};
    return static_cast<std::int32_t>(r.value);
}

bool IndexReader::moreValues() {
    while (!atEnd() && (isBlank(bytes_[pos_]) || atLineEnd())) ++pos_;
    afterComma_ = false;
    return !atEnd();
}

bool isGroupCode(std::string_view rest) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return rest.size() == 3 && letter(rest[0]) && rest[1] >= '0' && rest[1] <= '9' && letter(rest[2]);
}

void readQuestionIndexHead(IndexReader& in, PoolIndex& index) {
    constexpr std::int32_t I16_MIN = std::numeric_limits<std::int16_t>::min();
    constexpr std::int32_t I16_MAX = std::numeric_limits<std::int16_t>::max();

    index.className = in.readLine();
    std::int32_t n = in.readNumberField(I16_MIN, I16_MAX);
    if (n < 0) throw Failure{FAIL_ILLEGAL_FUNCTION_CALL, "Negative question count in " + in.what()};
    if (n > MAX_POOL_QUESTIONS)
        throw Failure{FAIL_SUBSCRIPT_OUT_OF_RANGE,
                      "Pool has more than " + std::to_string(MAX_POOL_QUESTIONS) + " questions"};
    index.questionCount = static_cast<std::int16_t>(n);
    index.entries.resize(questionSlotsFor(n) + 1);

    int total = 0;
    for (int a = 1; a <= AREA_COUNT; ++a) {
        StudyArea& area = index.areas[a];
        area.line = in.readLine();
        // Code, one separator, name: a line too short to split is an illegal argument.
        if (area.line.size() < 4) throw Failure{FAIL_ILLEGAL_FUNCTION_CALL};
        area.code = area.line.substr(0, 3);
        area.name = area.line.substr(4);
        area.examQuota = static_cast<std::int16_t>(in.readNumberField(I16_MIN, I16_MAX));
        total += area.examQuota;
    }
    if (total < I16_MIN || total > I16_MAX) throw Failure{FAIL_OVERFLOW, "Exam quotas too large in " + in.what()};
    index.examQuotaTotal = static_cast<std::int16_t>(total);
}

void readQuestionEntries(IndexReader& in, PoolIndex& index) {
    constexpr std::int32_t I16_MIN = std::numeric_limits<std::int16_t>::min();
    constexpr std::int32_t I16_MAX = std::numeric_limits<std::int16_t>::max();
    constexpr std::int32_t I32_MIN = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t I32_MAX = std::numeric_limits<std::int32_t>::max();

    for (int q = 1; q <= index.questionCount + 1; ++q) {
        QuestionEntry& e = index.entries[q];
        e.textPosition = in.readNumberField(I32_MIN, I32_MAX);
        e.explanationNumber = static_cast<std::int16_t>(in.readNumberField(I16_MIN, I16_MAX));
        e.correctAnswer = in.readTextField();
        e.figureRef = in.readTextField();
        std::string areaField = in.readTextField();
        // Only the first character is the area digit. The rest is the question's group
        // where it has the form of an examination group code; any other rest is unused.
        e.area = (!areaField.empty() && areaField[0] >= '0' && areaField[0] <= '9')
                     ? static_cast<std::int16_t>(areaField[0] - '0')
                     : std::int16_t{0};
        e.group = isGroupCode(std::string_view(areaField).substr(areaField.empty() ? 0 : 1)) ? areaField.substr(1)
                                                                                             : std::string();
    }
}

void checkQuestionEntries(const PoolIndex& index, std::int64_t questionTextSize) {
    const int n = index.questionCount;
    for (int q = 1; q <= n + 1; ++q) {
        const QuestionEntry& e = index.entries[q];
        if (e.textPosition < 1)
            throw Failure{FAIL_ILLEGAL_FUNCTION_CALL, numbered("Bad text position at question ", q)};
        if (q <= n) {
            std::int64_t length = std::int64_t{index.entries[q + 1].textPosition} - e.textPosition;
            if (length < 0)
                throw Failure{FAIL_ILLEGAL_FUNCTION_CALL, numbered("Text positions decrease at question ", q)};
            if (length > MAX_RECORD_LENGTH)
                throw Failure{FAIL_ILLEGAL_FUNCTION_CALL, numbered("Text too long at question ", q)};
            const std::string& answer = e.correctAnswer;
            if (answer.size() != 1 || answer[0] < 'A' || answer[0] > 'D')
                throw Failure{FAIL_ILLEGAL_FUNCTION_CALL, numbered("Answer not A to D at question ", q)};
            if (!e.figureRef.empty() && !isPlainFileName(e.figureRef + ".pic"))
                throw Failure{FAIL_BAD_FILE_NAME, numbered("Bad figure name at question ", q)};
        }
    }
    // The last record ends just before the closing position.
    if (questionTextSize >= 0 && std::int64_t{index.entries[n + 1].textPosition} - 1 > questionTextSize)
        throw Failure{FAIL_INPUT_PAST_END, "Question file is shorter than its index"};
}

bool isYearsLine(std::string_view line) {
    auto year = [&](std::size_t at) {
        int value = 0;
        for (std::size_t k = at; k < at + 4; ++k) {
            if (line[k] < '0' || line[k] > '9') return -1;
            value = 10 * value + (line[k] - '0');
        }
        return value;
    };
    if (line.size() != 9 || line[4] != '-') return false;
    const int first = year(0), last = year(5);
    return first >= 0 && last >= first;
}

std::string readYearsLine(IndexReader& in) {
    if (!in.moreValues()) return {};
    std::string line = trimRight(in.readLine());
    auto shown = [](const std::string& text) { return text.size() > 40 ? text.substr(0, 40) + "..." : text; };
    if (!isYearsLine(line))
        throw Failure{FAIL_ILLEGAL_FUNCTION_CALL,
                      "after the closing entry \"" + shown(line) + "\" is no years line (like 2026-2030)"};
    if (in.moreValues()) throw Failure{FAIL_ILLEGAL_FUNCTION_CALL, "more than the years line after the closing entry"};
    return line;
}

void readExplanationIndex(std::string_view bytes, PoolIndex& index) {
    IndexReader in(bytes, "explanation index");
    int count = 0;
    while (in.moreValues()) {
        if (count == MAX_EXPLANATION_VALUES)
            throw Failure{FAIL_SUBSCRIPT_OUT_OF_RANGE,
                          "Explanation index has over " + std::to_string(MAX_EXPLANATION_VALUES) + " values"};
        std::int32_t position =
            in.readNumberField(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        ++count;
        if (position < 1) throw Failure{FAIL_ILLEGAL_FUNCTION_CALL, numbered("Bad explanation position ", count)};
        if (count > 1) {
            std::int64_t length = std::int64_t{position} - index.explanationPositions[count - 1];
            if (length < 0)
                throw Failure{FAIL_ILLEGAL_FUNCTION_CALL, numbered("Explanation positions decrease at ", count - 1)};
            if (length > MAX_RECORD_LENGTH)
                throw Failure{FAIL_ILLEGAL_FUNCTION_CALL, numbered("Explanation too long: number ", count - 1)};
        }
        index.explanationPositions[count] = position;
    }
    index.explanationCount = static_cast<std::int16_t>(count);
}

void readQuestionIndex(std::string_view bytes, PoolIndex& index) {
    IndexReader in(bytes, "question index");
    readQuestionIndexHead(in, index);
    readQuestionEntries(in, index);
    checkQuestionEntries(index, -1);
}

}  // namespace praxo
