#pragma once
// Which questions are due for review: FSRS recall below the target retention, or the
// last answer wrong.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "learner/readiness.h"

namespace praxo {

inline constexpr double TARGET_RETENTION = 0.9;

// When the question falls due: missed last, its last answer's time (and it stays due
// whatever the clock says now); otherwise when R falls below TARGET_RETENTION; +infinity
// for a question never answered.
double dueAtUtc(const QuestionRecord& q);

struct DueQuestion {
    std::size_t index = 0;  // into PoolShape::questions
    bool missed = false;
    double since = 0;   // when it fell due
    double recall = 0;  // R now
};

// The questions due at `nowUtc`: missed first (the oldest miss first), then the lowest R first.
std::vector<DueQuestion> dueQuestions(const PoolShape& shape, const LearnerModel& model, double nowUtc);
// How many are due at `utc`.
int dueBefore(const PoolShape& shape, const LearnerModel& model, double utc);

struct NextDue {
    int count = 0;           // due by the end of that day and not due today
    double dayStartUtc = 0;  // local midnight at its start
    std::string date;        // "2026-12-23"
};
// The first local day after today on which questions fall due, and how many then.
std::optional<NextDue> nextDueDay(const PoolShape& shape, const LearnerModel& model, double nowUtc);
// [0] the questions due by the end of today (also those overdue), [i] those falling due on
// the i-th local day after today: each counts on the first day it is due.
std::array<int, 7> dueCountsNextDays(const PoolShape& shape, const LearnerModel& model, double nowUtc);

}  // namespace praxo
