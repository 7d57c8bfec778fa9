#include "learner/answer_history.h"

#include <algorithm>

#include "learner/line_file.h"

namespace praxo {

namespace {

constexpr std::string_view MODE_NAMES[] = {"study", "auto", "area", "test", "review", "exam"};
constexpr std::size_t MAX_LINE = 200;
constexpr std::size_t MAX_FIELD = 40;

// A session name as one field: blanks and control bytes would split or garble the line.
std::string fieldText(std::string_view s) {
    if (s.empty()) return "-";
    std::string out(s.substr(0, MAX_FIELD));
    for (char& c : out)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f) c = '_';
    return out;
}

bool isAnswerLetter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

std::string_view answerModeName(AnswerMode mode) { return MODE_NAMES[static_cast<int>(mode)]; }

bool isAnswerModeName(std::string_view name) {
    for (std::string_view m : MODE_NAMES)
        if (m == name) return true;
    return false;
}

std::string historyFileName(std::string_view poolName) { return std::string(poolName) + ".hst"; }

std::string historyLine(const Answer& a) {
    std::string line = utcTimeText(a.utc);
    line += ' ';
    line += fieldText(a.mode);
    line += ' ';
    line += fieldText(a.session);
    line += ' ';
    line += fieldText(a.question);
    line += ' ';
    line += a.given;
    line += ' ';
    line += a.key;
    line += a.firstTry ? " first\n" : " repeat\n";
    return line;
}

bool parseHistoryLine(std::string_view line, Answer& out, std::string* reason) {
    auto fail = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (line.size() > MAX_LINE) return fail("line too long");
    std::string_view fields[8];
    const int n = splitFields(line, fields, 8);
    if (n > 8) return fail("too many fields");
    if (n != 7) return fail("expected 7 fields: time, mode, session, question, answer, key, first/repeat");
    Answer& a = out;
    if (!parseUtcTimeText(fields[0], a.utc)) return fail("the time is not of the form 2026-12-21T09:15:02.125Z");
    if (!isAnswerModeName(fields[1])) return fail("unknown mode");
    for (int i = 2; i <= 3; ++i) {
        if (fields[i].size() > MAX_FIELD) return fail("field too long");
        for (char c : fields[i])
            if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) >= 0x7f)
                return fail("a control character or a byte outside ASCII");
    }
    a.mode = fields[1];
    a.session = fields[2];
    a.question = fields[3];
    if (fields[4].size() != 1 || !isAnswerLetter(fields[4][0])) return fail("the answer is not a letter");
    if (fields[5].size() != 1 || !isAnswerLetter(fields[5][0])) return fail("the key is not a letter");
    a.given = fields[4][0];
    a.key = fields[5][0];
    if (fields[6] == "first")
        a.firstTry = true;
    else if (fields[6] == "repeat")
        a.firstTry = false;
    else
        return fail("the last field is neither \"first\" nor \"repeat\"");
    return true;
}

HistoryRead readHistory(const std::filesystem::path& dir, std::string_view poolName) {
    HistoryRead result;
    readLineFile(
        dir, historyFileName(poolName), MAX_HISTORY_FILE_BYTES, result.problems,
        [&](std::string_view line, std::string& reason) {
            Answer a;
            if (!parseHistoryLine(line, a, &reason)) return false;
            result.answers.push_back(std::move(a));
            return true;
        },
        [&](std::size_t bytes) { result.answers.reserve(bytes / 48 + 1); });
    return result;
}

HistoryWriter::HistoryWriter(std::filesystem::path dir, std::string poolName)
    : dir_(std::move(dir)), poolName_(std::move(poolName)) {}

void HistoryWriter::append(const Answer& a) {
    appendLineSynced(dir_, historyFileName(poolName_), historyLine(a), lineEndChecked_);
}

}  // namespace praxo
