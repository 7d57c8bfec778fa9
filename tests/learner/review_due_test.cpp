// What falls due: FSRS recall below 90 % or the last answer wrong, in the review's order,
// and the days on which questions fall due.
#include "learner/review_due.h"

#include <gtest/gtest.h>

#include "learner_fixture.h"
#include "platform/platform.h"

namespace praxo::testing::learner {
namespace {

PoolShape fourQuestions() {
    return shapeOf({0, 4, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 1);  // T1A01 T1B01 T1C01 T1D01
}

TEST(ReviewDue, KnownOverTwoWeeksIsNotDueTomorrowAMissIsDueToday) {
    ScopedTimeZone utc("UTC");
    const PoolShape shape = fourQuestions();
    const LearnerModel model =
        buildLearnerModel({answer(T0, "T1A01", true), answer(T0 + 4 * DAY, "T1A01", true),
                           answer(T0 + 13 * DAY, "T1A01", true), answer(T0 + 13 * DAY, "T1B01", false)});
    const double now = T0 + 13 * DAY + HOUR;
    EXPECT_GT(dueAtUtc(model.questions.at("T1A01")), now + 2 * DAY);
    const std::vector<DueQuestion> due = dueQuestions(shape, model, now);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].index, 1u);
    EXPECT_TRUE(due[0].missed);
    EXPECT_EQ(dueCountsNextDays(shape, model, now)[0], 1);
    EXPECT_EQ(dueCountsNextDays(shape, model, now)[1], 0);
    EXPECT_EQ(dueBefore(shape, model, now + DAY), 1);
}

TEST(ReviewDue, MissedFirstOldestMissFirstThenLowestRecall) {
    ScopedTimeZone utc("UTC");
    const PoolShape shape = fourQuestions();
    // T1A01 and T1C01 right long ago (T1C01 earlier: lower R); T1B01 missed after T1D01.
    const LearnerModel model =
        buildLearnerModel({answer(T0, "T1C01", true), answer(T0 + DAY, "T1A01", true),
                           answer(T0 + 20 * DAY, "T1D01", false), answer(T0 + 21 * DAY, "T1B01", false)});
    const double now = T0 + 22 * DAY;
    const std::vector<DueQuestion> due = dueQuestions(shape, model, now);
    ASSERT_EQ(due.size(), 4u);
    const std::size_t order[] = {3, 1, 2, 0};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(due[i].index, order[i]) << i;
    EXPECT_LT(due[2].recall, due[3].recall);
    EXPECT_LT(due[2].recall, TARGET_RETENTION);
    EXPECT_DOUBLE_EQ(due[0].since, T0 + 20 * DAY);
    EXPECT_DOUBLE_EQ(dueAtUtc(model.questions.at("T1D01")), T0 + 20 * DAY);
    // Missed ones stay due when the clock is set back before the miss.
    EXPECT_EQ(dueQuestions(shape, model, T0 + 2 * HOUR).size(), 2u);
}

TEST(ReviewDue, NextDueDayFromTheFormulas) {
    ScopedTimeZone utc("UTC");
    const PoolShape shape = fourQuestions();
    // One right answer each: S = w2 = 2.3065 days, due when R falls to 0.9, S days later:
    // 2026-12-23 17:20 and 18:20 UTC.
    const LearnerModel model = buildLearnerModel({answer(T0, "T1A01", true), answer(T0 + HOUR, "T1B01", true)});
    EXPECT_NEAR(dueAtUtc(model.questions.at("T1A01")), T0 + 2.3065 * DAY, 1e-3);
    const auto next = nextDueDay(shape, model, T0 + 2 * HOUR);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->date, "2026-12-23");
    EXPECT_EQ(next->count, 2);
    EXPECT_DOUBLE_EQ(next->dayStartUtc, T0 - 10 * HOUR + 2 * DAY);
    const std::array<int, 7> counts = dueCountsNextDays(shape, model, T0 + 2 * HOUR);
    EXPECT_EQ(counts, (std::array<int, 7>{0, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(dueBefore(shape, model, T0 + 2.3 * DAY), 0);
    EXPECT_EQ(dueBefore(shape, model, T0 + 2.31 * DAY), 1);

    // The same instants a day later in local days for a learner in New York (UTC-5):
    // 12:20 and 13:20 on 2026-12-23, and today there is 2026-12-21.
    ScopedTimeZone ny("America/New_York");
    EXPECT_EQ(nextDueDay(shape, model, T0 + 2 * HOUR)->date, "2026-12-23");
    EXPECT_EQ(localDay(T0 + 2 * HOUR).isoDate(), "2026-12-21");
}

TEST(ReviewDue, NothingSeenNothingDue) {
    const PoolShape shape = fourQuestions();
    EXPECT_TRUE(dueQuestions(shape, LearnerModel{}, T0).empty());
    EXPECT_FALSE(nextDueDay(shape, LearnerModel{}, T0).has_value());
    EXPECT_EQ(dueCountsNextDays(shape, LearnerModel{}, T0), (std::array<int, 7>{}));
    // Only missed questions: all due now, none on a later day.
    const LearnerModel missed = buildLearnerModel({answer(T0, "T1A01", false)});
    EXPECT_FALSE(nextDueDay(shape, missed, T0).has_value());
    EXPECT_EQ(dueBefore(shape, missed, T0 - DAY), 1);  // even with the clock set back
}

}  // namespace
}  // namespace praxo::testing::learner
