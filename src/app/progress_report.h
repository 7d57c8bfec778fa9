#pragma once
// The learner's progress in the loaded pool, from its answer history and practice-exam
// history alone: what the progress screen draws and what `praxo --progress` prints.
#include <array>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "learner/exam_history.h"
#include "learner/readiness.h"
#include "learner/review_due.h"
#include "study/study_layer.h"

namespace praxo {

// The most practice-exam results the chart shows (the last ones).
inline constexpr int EXAM_CHART_RESULTS = 20;

struct ProgressFacts {
    std::string className;                        // code page 437, as the pool has it
    std::string historyFile;                      // "TECH.hst"
    OneBased<std::string, AREA_COUNT> areaLines;  // code page 437
    Readiness readiness{};
    std::array<int, 7> dueNextDays{};   // [0] today
    std::optional<NextDue> nextDue;     // the first day after today with questions due
    std::vector<ExamResult> exams;      // oldest first, every result the file holds
    std::vector<std::string> problems;  // damaged lines of either history file
    double nowUtc = 0;
};

// Reads the loaded pool's histories in `historyDir` and works out the facts at the
// platform's UTC time. The pool's question texts give the question keys.
ProgressFacts gatherProgress(StudyLayer& p, const std::filesystem::path& historyDir);

// A share as the learner reads a chance: a whole percent, "<1 %" and ">99 %" at the ends
// (a chance that rounds to 0 or 100 is neither impossible nor certain).
std::string chanceText(double probability);
// A share as a whole percent: "74 %".
std::string percentText(double share);

// "2.3": one decimal, for expected counts.
std::string oneDecimalText(double value);
// "1 test question", "4 test questions"
std::string testQuestionsText(int n);
// The calendar day after `day` (days of 23 or 25 hours included).
LocalDay nextLocalDay(const LocalDay& day);
// "32 of 35 (91 %) on 2026-12-19, passed"
std::string examScoreText(const ExamResult& e);
// The best share right of the results (not empty), the latest of equals.
const ExamResult& bestExam(const std::vector<ExamResult>& exams);

// The facts as plain text, one fact a line (UTF-8, no escape sequences): totals, the
// chance of passing, each area, study next, due counts, practice exams.
std::string progressText(const ProgressFacts& facts);

// `praxo --progress POOL`: loads the pool `poolName` names (its base name, else its class, any
// letter case, as a pool word of the command line)
// from `dir`, else from `fallbackDir` (the bundled pools, when the run works in a study
// directory that does not hold it yet; empty: none), reads the histories in `dir` and
// writes progressText to `out`. Returns the exit status: 0; 2 for an unknown pool (the
// message, with the pools there are, on `err`); 1 when the pool cannot be read.
// Needs no terminal.
// The clock gives "today".
int printProgress(const std::string& poolName, const std::filesystem::path& dir,
                  const std::filesystem::path& fallbackDir, Clock& clock, std::ostream& out, std::ostream& err);

}  // namespace praxo
