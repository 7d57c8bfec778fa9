#include "learner/exam_history.h"

#include <charconv>

#include "learner/line_file.h"

namespace praxo {

namespace {

constexpr std::int64_t MAX_EXAM_HISTORY_BYTES = std::int64_t{16} * 1024 * 1024;
constexpr int MAX_COUNT = 999;

bool number(std::string_view s, int& value) {
    if (s.empty() || s.size() > 3) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() && value >= 0 && value <= MAX_COUNT;
}

std::string examLine(const ExamResult& r) {
    std::string line = utcTimeText(r.utc) + ' ' + std::to_string(r.right) + ' ' + std::to_string(r.total) + ' ' +
                       std::to_string(r.passMark) + (r.passed ? " pass" : " fail");
    for (int a = 1; a <= 9; ++a)
        line += ' ' + std::to_string(r.areaRight[static_cast<std::size_t>(a)]) + '/' +
                std::to_string(r.areaAsked[static_cast<std::size_t>(a)]);
    return line + '\n';
}

bool parseExamLine(std::string_view line, ExamResult& out, std::string& reason) {
    std::string_view f[14];
    if (splitFields(line, f, 14) != 14) {
        reason = "expected 14 fields: time, right, total, pass mark, pass/fail, and nine areas right/asked";
        return false;
    }
    ExamResult r;
    if (!parseUtcTimeText(f[0], r.utc)) {
        reason = "the time is not of the form 2026-12-21T09:15:02.125Z";
        return false;
    }
    if (!number(f[1], r.right) || !number(f[2], r.total) || !number(f[3], r.passMark) || r.right > r.total ||
        r.passMark > r.total) {
        reason = "the score is not right, total and pass mark";
        return false;
    }
    if (f[4] != "pass" && f[4] != "fail") {
        reason = "neither \"pass\" nor \"fail\"";
        return false;
    }
    r.passed = f[4] == "pass";
    for (int a = 1; a <= 9; ++a) {
        const std::string_view area = f[static_cast<std::size_t>(4 + a)];
        const std::size_t slash = area.find('/');
        int right = 0, asked = 0;
        if (slash == std::string_view::npos || !number(area.substr(0, slash), right) ||
            !number(area.substr(slash + 1), asked) || right > asked) {
            reason = "area " + std::to_string(a) + " is not right/asked";
            return false;
        }
        r.areaRight[static_cast<std::size_t>(a)] = right;
        r.areaAsked[static_cast<std::size_t>(a)] = asked;
    }
    out = r;
    return true;
}

}  // namespace

std::string examHistoryFileName(std::string_view poolName) { return std::string(poolName) + ".exh"; }

void appendExamResult(const std::filesystem::path& dir, std::string_view poolName, const ExamResult& r) {
    bool lineEndChecked = false;
    appendLineSynced(dir, examHistoryFileName(poolName), examLine(r), lineEndChecked);
}

std::vector<ExamResult> readExamResults(const std::filesystem::path& dir, std::string_view poolName,
                                        std::vector<std::string>* problems) {
    std::vector<ExamResult> results;
    std::vector<std::string> found;
    readLineFile(dir, examHistoryFileName(poolName), MAX_EXAM_HISTORY_BYTES, found,
                 [&](std::string_view line, std::string& reason) {
                     ExamResult r;
                     if (!parseExamLine(line, r, reason)) return false;
                     results.push_back(r);
                     return true;
                 });
    if (problems) problems->insert(problems->end(), found.begin(), found.end());
    return results;
}

}  // namespace praxo
