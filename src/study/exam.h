#pragma once
// The practice examination: questions drawn as the test draws them, answered in any order
// and changed at will, scored only at the end, then a review of every miss. The exam in
// progress lives in NAME.exm (NAME the pool), written after every answer.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "study/study_layer.h"

namespace praxo {

// The answer of a question not answered yet.
constexpr char EXAM_UNANSWERED = '-';

struct ExamItem {
    int question = 0;  // pool number
    std::string key;   // its question key ("T1A01"), which must still match on a continue
    char given = EXAM_UNANSWERED;
};

struct ExamPaper {
    double startedUtc = 0;
    std::vector<ExamItem> items;
    int position = 0;  // the item on screen, from 0

    int answered() const;
    int unanswered() const { return static_cast<int>(items.size()) - answered(); }
    // The first item without an answer; -1 when every one has one.
    int firstUnanswered() const;
};

// "TECH" -> "TECH.exm"
std::string examFileName(std::string_view poolName);

// The file: a head line, then one line per question, ended by CR LF:
//   PRAXO-EXAM 1 <started, UTC seconds> <position from 0> <questions>
//   <pool number> <question key> <answer A-D, or - when unanswered>
std::string examFileText(const ExamPaper& paper);

struct ExamFileRead {
    std::optional<ExamPaper> paper;
    std::string problem;  // why the file cannot be continued, when paper is empty
};
// Reads an exam file written for the loaded pool: `keys[q]` is the key of pool question q
// (keys[0] unused). A question that is no longer the same question of the pool (a new
// pool release), a damaged line or a truncated file make the file unusable.
ExamFileRead parseExamFile(std::string_view text, const std::vector<std::string>& keys);

struct ExamScore {
    int right = 0;
    int total = 0;
    int passMark = 0;
    bool passed = false;
    int percent = 0;  // right of total, rounded, halves to even
    std::array<int, AREA_COUNT + 1> areaRight{};
    std::array<int, AREA_COUNT + 1> areaAsked{};
    std::vector<int> misses;  // items answered wrongly or not at all, in exam order
};
// An unanswered question counts as wrong.
ExamScore scoreExam(const ExamPaper& paper, const PoolIndex& index);

// "You answered 28 of 35 correctly (80 %)"
std::string examScoreLine(const ExamScore& score);

// "X" on the entry screen: continues the exam in progress or draws a new one, runs it,
// records it, shows the result and the review, and returns to the entry screen. When
// another process has the exam open, returns at once with menuMessage saying which.
void runExamDay(StudyLayer& p);

}  // namespace praxo
