// The FSRS-6 memory state after hand-worked histories, the ratings taken from the whole
// history, and a clock that runs backwards.
#include "learner/memory_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "learner_fixture.h"
#include "support/fake_platform.h"

namespace praxo::testing::learner {
namespace {

// The expected values were worked out step by step from the FSRS-6 formulas with the
// default weights (double precision); they agree to 1e-9.
constexpr double PRECISION = 1e-9;

TEST(MemoryModel, ForgettingCurveAndItsInverse) {
    // R(S, S) is 0.9 by the definition of stability; F = 0.9^(-1/w20) - 1 = 0.98034649441...
    EXPECT_NEAR(retrievability(7.5, 7.5), 0.9, 1e-12);
    // Elapsed days come first, stability second: (1 + F * 5 / 10)^-w20 is about 1.49^-0.154, or
    // 0.9403.
    EXPECT_NEAR(retrievability(5, 10), 0.9403442888929227, PRECISION);
    EXPECT_DOUBLE_EQ(retrievability(0, 3), 1.0);
    EXPECT_DOUBLE_EQ(retrievability(-4, 3), 1.0);  // no negative elapsed time
    // At a retention of 0.9 the interval is the stability itself; the next check goes there and
    // back at 0.8, where the two differ.
    EXPECT_NEAR(intervalForRetention(10, 0.9), 10, 1e-9);
    EXPECT_NEAR(retrievability(intervalForRetention(4, 0.8), 4), 0.8, 1e-12);
}

TEST(MemoryModel, StateAfterHandWorkedHistories) {
    // The calendar day decides which stability formula applies, so the zone must be fixed: T0 is
    // 10:00 in UTC, which puts T0 + 13.5 hours at 23:30 and T0 + 14.5 hours past midnight.
    ScopedTimeZone utc("UTC");
    struct Step {
        double utc;
        bool right;
    };
    // Difficulty follows the ratings and not the gaps: a second Good gives 2.1112 after an hour or
    // after three days. Stability depends on both. Across midnight the elapsed time is still the
    // real hour, 1/24 of a day and not a whole one, so recall has barely dropped and stability
    // grows only from 2.3065 to 2.5562.
    const struct {
        const char* what;
        std::vector<Step> history;
        double stability, difficulty;
    } cases[] = {
        {"one right: Good, S0 = w2", {{T0, true}}, 2.3065, 2.118103970459015},
        {"one wrong: Again, S0 = w0, D0 = w4", {{T0, false}}, 0.212, 6.4133},
        {"right, right 3 days later: Good", {{T0, true}, {T0 + 3 * DAY, true}}, 13.826903694354572, 2.1112142357853942},
        {"wrong, right 2 days later: Hard", {{T0, false}, {T0 + 2 * DAY, true}}, 1.5476784130496672, 7.604209769076838},
        {"right, wrong 10 days later: lapse",
         {{T0, true}, {T0 + 10 * DAY, false}},
         0.7591601630111713,
         7.394502741279718},
        {"right, right an hour later: same day, Good keeps S",
         {{T0, true}, {T0 + HOUR, true}},
         2.3065,
         2.1112142357853942},
        {"wrong, wrong half an hour later: same day, Again",
         {{T0, false}, {T0 + HOUR / 2, false}},
         0.08335671711031603,
         8.806304468856837},
        {"wrong, right half an hour later: same day, Hard",
         {{T0, false}, {T0 + HOUR / 2, true}},
         0.14339874769184835,
         7.604209769076838},
        {"23:30 and 00:30: an hour apart but not the same day",
         {{T0 + 13.5 * HOUR, true}, {T0 + 14.5 * HOUR, true}},
         2.5561615559428423,
         2.1112142357853942},
        {"G, G a day later, A 3 days later, H the same day, G 5 days later",
         {{T0, true}, {T0 + DAY, true}, {T0 + 4 * DAY, false}, {T0 + 4.25 * DAY, true}, {T0 + 9.25 * DAY, true}},
         3.92183806963597,
         8.24104881461988},
    };
    for (const auto& c : cases) {
        std::vector<Answer> answers;
        for (const Step& s : c.history) answers.push_back(answer(s.utc, "T1A01", s.right));
        const LearnerModel model = buildLearnerModel(answers);
        ASSERT_EQ(model.questions.count("T1A01"), 1u) << c.what;
        const QuestionRecord& q = model.questions.at("T1A01");
        EXPECT_NEAR(q.memory.stability, c.stability, PRECISION) << c.what;
        EXPECT_NEAR(q.memory.difficulty, c.difficulty, PRECISION) << c.what;
        EXPECT_EQ(q.answers, static_cast<int>(c.history.size())) << c.what;
    }
}

// A wrong answer is Again whatever the two history flags say. A right one is Hard only when the
// second flag is set and the third is not, as after a miss.
TEST(MemoryModel, RatingsComeFromThePoolsWholeHistoryNotTheSession) {
    EXPECT_EQ(ratingFor(false, false, false), Rating::AGAIN);
    EXPECT_EQ(ratingFor(false, true, true), Rating::AGAIN);
    EXPECT_EQ(ratingFor(true, false, false), Rating::GOOD);
    EXPECT_EQ(ratingFor(true, true, true), Rating::GOOD);
    EXPECT_EQ(ratingFor(true, true, false), Rating::HARD);

    // A miss in one session and a right answer in another: the right one is Hard, as one
    // history, though the second session saw the question for the first time.
    ScopedTimeZone utc("UTC");
    Answer miss = answer(T0, "T1A01", false);
    Answer right = answer(T0 + 2 * DAY, "T1A01", true);
    // Another session and a set firstTry must not make this answer Good; the stability expected
    // below is that of the wrong, then right two days later case above.
    right.session = "FIG";
    right.firstTry = true;
    // The record is copied because the model is a temporary that is gone after this statement; a
    // reference into it would dangle.
    const QuestionRecord q = buildLearnerModel({miss, right}).questions.at("T1A01");
    EXPECT_NEAR(q.memory.stability, 1.5476784130496672, PRECISION);
    EXPECT_FALSE(q.firstAnswerRight);
}

TEST(MemoryModel, RecordsMasteryAndMisses) {
    // In these rows a miss takes away mastery until two right answers in a row follow it, while a
    // question never missed has it after one. notPutRight looks at the last answer alone, and
    // everMissed stays set once it is set.
    const struct {
        std::vector<bool> answers;
        bool mastered, notPutRight, everMissed;
    } cases[] = {
        {{true}, true, false, false},
        {{false}, false, true, true},
        {{false, true}, false, false, true},
        {{false, true, true}, true, false, true},
        {{true, true, false}, false, true, true},
        {{true, false, true, true}, true, false, true},
    };
    for (const auto& c : cases) {
        std::vector<Answer> answers;
        double t = T0;
        // Adding a day before each answer keeps them in time order and on separate days.
        for (bool r : c.answers) answers.push_back(answer(t += DAY, "T1A01", r));
        const LearnerModel model = buildLearnerModel(answers);
        const QuestionRecord& q = model.questions.at("T1A01");
        EXPECT_EQ(q.mastered(), c.mastered) << c.answers.size();
        EXPECT_EQ(q.missedNotPutRight(), c.notPutRight) << c.answers.size();
        EXPECT_EQ(q.everMissed, c.everMissed);
        EXPECT_EQ(q.firstAnswerRight, c.answers.front());
        EXPECT_EQ(model.answers, static_cast<int>(c.answers.size()));
    }
}

// Unguarded, the third answer would come 368 days before the second. With a stability of about
// 13.8 the base of the power, 1 + F * t / S, would be near -25, and a fractional power of that is
// NaN, hence the finiteness checks.
TEST(MemoryModel, AClockThatRunsBackwardsGivesNoNegativeInterval) {
    ScopedTimeZone utc("UTC");
    // The system clock was set back by a year between the second and third answer.
    const std::vector<Answer> answers = {answer(T0, "T1A01", true), answer(T0 + 3 * DAY, "T1A01", true),
                                         answer(T0 - 365 * DAY, "T1A01", true), answer(T0 - 364 * DAY, "T1A01", false)};
    const LearnerModel model = buildLearnerModel(answers);
    const QuestionRecord& q = model.questions.at("T1A01");
    EXPECT_TRUE(std::isfinite(q.memory.stability));
    EXPECT_TRUE(std::isfinite(q.memory.difficulty));
    EXPECT_GT(q.memory.stability, 0);
    EXPECT_GE(q.lastUtc, q.firstUtc);
    // The latest time stays, although the two answers after it carry dates a year earlier.
    EXPECT_DOUBLE_EQ(q.lastUtc, T0 + 3 * DAY);
    // Now before the last answer: recall as at the answer itself, not above 1.
    EXPECT_DOUBLE_EQ(recallAt(q, T0 - 400 * DAY), 1.0);
    EXPECT_LE(recallAt(q, T0 + 30 * DAY), 1.0);
    EXPECT_GE(recallAt(q, T0 + 30 * DAY), 0.0);
}

TEST(MemoryModel, UnseenQuestionHasNoRecall) {
    QuestionRecord none;
    // A record without answers gives 0, not the 1.0 that zero elapsed time gives a question that
    // was answered.
    EXPECT_DOUBLE_EQ(recallAt(none, T0), 0.0);
    EXPECT_TRUE(buildLearnerModel({}).questions.empty());
}

}  // namespace
}  // namespace praxo::testing::learner

namespace praxo::testing::learner {
namespace {

// Loading the model directly must give the same records and problems as reading the answers first
// and building from them.
TEST(MemoryModel, ReadStraightFromTheFileAsFromItsAnswers) {
    ScopedTimeZone utc("UTC");
    TempDir dir;
    HistoryWriter writer(dir.path(), "TECH");
    double t = T0;
    // The steps of 1, 25 and 49 hours mix same-day and later reviews. Four questions get ten
    // answers each, two of them wrong.
    for (int i = 0; i < 40; ++i)
        writer.append(answer(t += (i % 3) * DAY + HOUR, "T1A0" + std::to_string(i % 4), i % 5 != 0));
    // The temporary stream closes at the end of this statement, so the line is in the file before
    // it is read. The writer is still open, so the count of 40 below also needs its appended
    // answers to have reached the file by now.
    std::ofstream(dir.path() / "TECH.hst", std::ios::app) << "damaged\n";
    const HistoryRead read = readHistory(dir.path(), "TECH");
    const LearnerModel built = buildLearnerModel(read.answers);
    const LearnerRead loaded = loadLearnerModel(dir.path(), "TECH");
    EXPECT_EQ(loaded.problems, read.problems);
    ASSERT_EQ(loaded.problems.size(), 1u);
    EXPECT_EQ(loaded.model.answers, 40);
    // The loop walks only the built model, so the sizes must match first or an extra question in
    // the loaded one would go unnoticed.
    ASSERT_EQ(loaded.model.questions.size(), built.questions.size());
    for (const auto& [key, q] : built.questions) {
        const QuestionRecord& l = loaded.model.questions.at(key);
        EXPECT_EQ(l.answers, q.answers);
        EXPECT_DOUBLE_EQ(l.memory.stability, q.memory.stability);
        EXPECT_DOUBLE_EQ(l.memory.difficulty, q.memory.difficulty);
        EXPECT_DOUBLE_EQ(l.lastUtc, q.lastUtc);
    }
}

}  // namespace
}  // namespace praxo::testing::learner
