/*
 * Works out when each seen question should come up again and lists or counts the due ones.
 * dueAtUtc turns a record's stability into a time. The counting functions go through dueTimes,
 * which puts missed questions at minus infinity and unseen ones at plus infinity, so that plain
 * comparisons sort them out. dueQuestions walks the records itself, since it also needs recall and
 * the time of the miss.
 */
#include "learner/review_due.h"

#include <algorithm>
#include <limits>

#include "platform/platform.h"

namespace praxo {

namespace {

const QuestionRecord* recordOf(const LearnerModel& model, const std::string& key) {
    auto it = model.questions.find(key);
    return it == model.questions.end() || it->second.answers == 0 ? nullptr : &it->second;
}

// The due time of every seen question of the pool, +infinity for unseen ones.
std::vector<double> dueTimes(const PoolShape& shape, const LearnerModel& model) {
    std::vector<double> due(shape.questions.size(), std::numeric_limits<double>::infinity());
    for (std::size_t i = 0; i < shape.questions.size(); ++i)
        if (const QuestionRecord* r = recordOf(model, shape.questions[i].key))
            // A missed question is due at once, even when the clock has since been set back.
            due[i] = r->lastRight ? dueAtUtc(*r) : -std::numeric_limits<double>::infinity();
    return due;
}

// A question due exactly at `utc` counts, unlike in countDueBefore.
int countDue(const std::vector<double>& due, double utc) {
    return static_cast<int>(std::count_if(due.begin(), due.end(), [&](double d) { return d <= utc; }));
}
// Due before the end of a day: strictly before its closing midnight.
int countDueBefore(const std::vector<double>& due, double dayEndUtc) {
    return static_cast<int>(std::count_if(due.begin(), due.end(), [&](double d) { return d < dayEndUtc; }));
}

}  // namespace

double dueAtUtc(const QuestionRecord& q) {
    if (q.answers == 0) return std::numeric_limits<double>::infinity();
    if (!q.lastRight) return q.lastUtc;
    // The interval is in days and grows in proportion to stability; utc times are in seconds.
    return q.lastUtc + intervalForRetention(q.memory.stability, TARGET_RETENTION) * SECONDS_PER_DAY;
}

std::vector<DueQuestion> dueQuestions(const PoolShape& shape, const LearnerModel& model, double nowUtc) {
    std::vector<DueQuestion> due;
    for (std::size_t i = 0; i < shape.questions.size(); ++i) {
        const QuestionRecord* r = recordOf(model, shape.questions[i].key);
        if (!r) continue;
        const double at = dueAtUtc(*r);
        // Tests lastRight as well, so that a miss stamped later than nowUtc stays in the list.
        if (r->lastRight && at > nowUtc) continue;
        DueQuestion d;
        d.index = i;
        d.missed = !r->lastRight;
        d.since = d.missed ? r->lastMissUtc : at;
        d.recall = recallAt(*r, nowUtc);
        due.push_back(d);
    }
    // Missed questions come first, the longest waiting ahead; the others follow by lowest recall.
    // Being stable, the sort leaves ties in pool order.
    std::stable_sort(due.begin(), due.end(), [](const DueQuestion& a, const DueQuestion& b) {
        if (a.missed != b.missed) return a.missed;
        if (a.missed) return a.since < b.since;
        return a.recall < b.recall;
    });
    return due;
}

int dueBefore(const PoolShape& shape, const LearnerModel& model, double utc) {
    return countDue(dueTimes(shape, model), utc);
}

std::optional<NextDue> nextDueDay(const PoolShape& shape, const LearnerModel& model, double nowUtc) {
    const std::vector<double> due = dueTimes(shape, model);
    const LocalDay today = localDay(nowUtc);
    double first = std::numeric_limits<double>::infinity();
    // Starting from the end of today leaves out overdue and missed questions, the latter at minus
    // infinity.
    for (double d : due)
        if (d >= today.endUtc && d < first) first = d;
    if (first == std::numeric_limits<double>::infinity()) return std::nullopt;
    const LocalDay day = localDay(first);
    NextDue next;
    next.dayStartUtc = day.startUtc;
    next.date = day.isoDate();
    next.count = static_cast<int>(
        std::count_if(due.begin(), due.end(), [&](double d) { return d >= day.startUtc && d < day.endUtc; }));
    return next;
}

std::array<int, 7> dueCountsNextDays(const PoolShape& shape, const LearnerModel& model, double nowUtc) {
    const std::vector<double> due = dueTimes(shape, model);
    std::array<int, 7> counts{};
    LocalDay day = localDay(nowUtc);
    int before = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // Differences of running totals: 4, 4 and 7 due by the ends of three days give 4, 0 and 3.
        // The first day thus also takes in everything overdue or missed.
        const int byEnd = countDueBefore(due, day.endUtc);
        counts[i] = byEnd - before;
        before = byEnd;
        // A day's end is the first moment of the next, so this steps by local days even where one
        // is not 24 hours long.
        day = localDay(day.endUtc);
    }
    return counts;
}

}  // namespace praxo
