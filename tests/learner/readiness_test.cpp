// The chance of each question and of passing: the exact draw against brute force and against
// a seeded simulation, the learners at the ends, and the numbers of a hand-built history.
#include "learner/readiness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "learner_fixture.h"

namespace praxo::testing::learner {
namespace {

// Every k-subset of p, each with the Poisson-binomial distribution of its sum, averaged.
std::vector<double> bruteForceSubsetScores(const std::vector<double>& p, int k) {
    const int n = static_cast<int>(p.size());
    std::vector<double> dist(static_cast<std::size_t>(k) + 1, 0.0);
    int subsets = 0;
    for (unsigned mask = 0; mask < (1u << n); ++mask) {
        if (__builtin_popcount(mask) != k) continue;
        ++subsets;
        std::vector<double> d{1.0};
        for (int i = 0; i < n; ++i) {
            if (!(mask & (1u << i))) continue;
            std::vector<double> next(d.size() + 1, 0.0);
            for (std::size_t j = 0; j < d.size(); ++j) {
                next[j] += d[j] * (1 - p[static_cast<std::size_t>(i)]);
                next[j + 1] += d[j] * p[static_cast<std::size_t>(i)];
            }
            d = next;
        }
        for (std::size_t j = 0; j < d.size(); ++j) dist[j] += d[j];
    }
    for (double& x : dist) x /= subsets;
    return dist;
}

TEST(Readiness, SubsetDrawMatchesEveryCombination) {
    const std::vector<double> p = {0.1, 0.95, 0.5, 0.3, 0.77, 0.25, 0.6};
    for (int k = 0; k <= 7; ++k) {
        const std::vector<double> exact = uniformSubsetScoreDistribution(p, k);
        const std::vector<double> brute = bruteForceSubsetScores(p, k);
        ASSERT_EQ(exact.size(), brute.size()) << k;
        for (std::size_t j = 0; j < exact.size(); ++j) EXPECT_NEAR(exact[j], brute[j], 1e-12) << k << " " << j;
    }
}

TEST(Readiness, TestLengthAndPassMarkFollowTheDraw) {
    // Area 3 has fewer groups than its quota: the test asks what it has.
    const PoolShape shape = shapeOf({0, 5, 4, 2, 6, 3, 3, 3, 3, 3}, {0, 4, 4, 5, 4, 3, 3, 3, 3, 3}, 3);
    EXPECT_EQ(testLengthOf(shape), 4 + 4 + 2 + 4 + 3 * 5);
    const Readiness r = computeReadiness(shape, LearnerModel{}, T0);
    EXPECT_EQ(r.testLength, 29);
    EXPECT_EQ(r.passMark, passMarkFor(29));
    EXPECT_EQ(r.passMark, 22);
    EXPECT_EQ(r.areas[3].testQuestions, 2);
    EXPECT_EQ(passMarkFor(35), 26);
    EXPECT_EQ(passMarkFor(50), 37);
}

// A technician-like pool: 35 questions from 9 areas, some with more groups than their quota.
PoolShape technicianLike(bool grouped) {
    return shapeOf({0, 8, 3, 4, 5, 6, 4, 3, 3, 4}, {0, 6, 3, 3, 4, 5, 4, 3, 3, 4}, grouped ? 4 : 1, grouped);
}

// A learner who answered each question with chance `skill` (seeded), days before now.
std::vector<Answer> learnerHistory(const PoolShape& shape, double skill, double seen, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Answer> answers;
    double t = T0;
    for (const PoolQuestion& q : shape.questions) {
        if (u(rng) >= seen) continue;
        const int tries = 1 + static_cast<int>(u(rng) * 3);
        for (int i = 0; i < tries; ++i) answers.push_back(answer(t += HOUR * (1 + 30 * u(rng)), q.key, u(rng) < skill));
    }
    return answers;
}

// The draw as the test makes it: per area a uniform subset of its groups, one question of
// each group uniformly, each answered right with that question's chance.
double simulatePass(const PoolShape& shape, const std::vector<double>& p, int draws, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    const auto groups = drawGroupsOf(shape);
    const int mark = passMarkFor(testLengthOf(shape));
    int passed = 0;
    std::vector<std::size_t> order;
    for (int d = 0; d < draws; ++d) {
        int score = 0;
        for (int a = 1; a <= 9; ++a) {
            const auto& items = groups[static_cast<std::size_t>(a)];
            const int k = std::min(shape.quota[static_cast<std::size_t>(a)], static_cast<int>(items.size()));
            order.resize(items.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::shuffle(order.begin(), order.end(), rng);
            for (int i = 0; i < k; ++i) {
                const auto& group = items[order[static_cast<std::size_t>(i)]];
                const std::size_t q =
                    group[std::min(group.size() - 1, static_cast<std::size_t>(u(rng) * group.size()))];
                score += u(rng) < p[q];
            }
        }
        passed += score >= mark;
    }
    return static_cast<double>(passed) / draws;
}

TEST(Readiness, ExactPassChanceAgreesWithASimulatedDraw) {
    ScopedTimeZone utc("UTC");
    constexpr int DRAWS = 200000;
    const struct {
        bool grouped;
        double skill, seen;
        double laterDays;
    } learners[] = {
        {true, 0.85, 0.9, 2},
        {true, 0.75, 0.7, 10},
        {true, 0.8, 0.5, 1},
        {false, 0.8, 0.8, 3},  // a pool without groups, drawn by questions
    };
    unsigned seed = 1;
    for (const auto& l : learners) {
        const PoolShape shape = technicianLike(l.grouped);
        const LearnerModel model = buildLearnerModel(learnerHistory(shape, l.skill, l.seen, seed++));
        const double now = T0 + 40 * DAY + l.laterDays * DAY;
        const Readiness r = computeReadiness(shape, model, now);
        const double simulated = simulatePass(shape, answerProbabilities(shape, model, now), DRAWS, seed++);
        const double se = std::sqrt(r.passProbability * (1 - r.passProbability) / DRAWS);
        // A learner in the middle, where the comparison can tell.
        EXPECT_GT(r.passProbability, 0.02) << l.skill;
        EXPECT_LT(r.passProbability, 0.98) << l.skill;
        EXPECT_NEAR(simulated, r.passProbability, 4 * se) << l.skill << " " << l.grouped;
    }
}

// Every question of the pool answered by `rightFn` on day 0 and day 3.
LearnerModel everyQuestion(const PoolShape& shape, bool firstRight, bool secondRight, bool twice) {
    std::vector<Answer> answers;
    for (const PoolQuestion& q : shape.questions) answers.push_back(answer(T0, q.key, firstRight));
    if (twice)
        for (const PoolQuestion& q : shape.questions) answers.push_back(answer(T0 + 3 * DAY, q.key, secondRight));
    return buildLearnerModel(answers);
}

TEST(Readiness, LearnersAtTheEnds) {
    ScopedTimeZone utc("UTC");
    for (bool grouped : {true, false}) {
        const PoolShape shape = technicianLike(grouped);
        const Readiness none = computeReadiness(shape, LearnerModel{}, T0);
        EXPECT_FALSE(none.anyHistory);
        EXPECT_LT(none.passProbability, 0.001);
        for (std::size_t i = 0; i < shape.questions.size(); ++i)
            EXPECT_DOUBLE_EQ(answerProbability(shape, LearnerModel{}, i, T0), 0.25);

        const Readiness allRight = computeReadiness(shape, everyQuestion(shape, true, true, true), T0 + 4 * DAY);
        EXPECT_GT(allRight.passProbability, 0.99);
        EXPECT_EQ(allRight.mastered, static_cast<int>(shape.questions.size()));

        const Readiness allWrong = computeReadiness(shape, everyQuestion(shape, false, false, false), T0 + DAY);
        EXPECT_LE(allWrong.passProbability, 0.05);
        EXPECT_EQ(allWrong.missedNotPutRight, static_cast<int>(shape.questions.size()));
    }
}

TEST(Readiness, ChanceOfEachQuestion) {
    ScopedTimeZone utc("UTC");
    // Area 1: T1A01, T1B01, T1C01, T1D01 (a group each); area 2 the same with T2.
    const PoolShape shape = shapeOf({0, 4, 4, 0, 0, 0, 0, 0, 0, 0}, {0, 2, 2, 0, 0, 0, 0, 0, 0, 0}, 1);
    const std::vector<Answer> answers = {
        answer(T0, "T1A01", true),  answer(T0, "T1B01", true),        answer(T0, "T1C01", false),
        answer(T0, "T2A01", false), answer(T0 + HOUR, "T2A01", true),  // put right, the same day
        answer(T0, "OLD99", true),                                     // no longer in the pool: kept, ignored
    };
    const LearnerModel model = buildLearnerModel(answers);
    const double now = T0 + 2 * HOUR;
    const std::vector<double> p = answerProbabilities(shape, model, now);
    ASSERT_EQ(p.size(), 8u);
    // Recall is taken one day after the last answer at the earliest.
    const double r1 = retrievability(1.0, model.questions.at("T1A01").memory.stability);
    EXPECT_DOUBLE_EQ(p[0], r1 + (1 - r1) / 4);
    EXPECT_DOUBLE_EQ(p[2], 0.25);  // last answer wrong
    // Unseen: first answers in the pool 2 of 4, r = 2.5 / 6; area 1 had 2 of 3, area 2 0 of 1.
    const double r = 2.5 / 6;
    EXPECT_DOUBLE_EQ(p[3], (2 + 2 * r) / (3 + 2));
    EXPECT_DOUBLE_EQ(p[5], (0 + 2 * r) / (1 + 2));
    const double r2 = retrievability(1.0, model.questions.at("T2A01").memory.stability);
    EXPECT_DOUBLE_EQ(p[4], r2 + (1 - r2) / 4);

    const Readiness ready = computeReadiness(shape, model, now);
    EXPECT_TRUE(ready.anyHistory);
    EXPECT_EQ(ready.total, 8);
    EXPECT_EQ(ready.seen, 4);
    EXPECT_EQ(ready.mastered, 2);  // T1A01, T1B01 (T2A01 was missed, then right only once)
    EXPECT_EQ(ready.missedNotPutRight, 1);
    EXPECT_EQ(ready.areas[1].questions, 4);
    EXPECT_EQ(ready.areas[1].seen, 3);
    EXPECT_EQ(ready.areas[1].firstTried, 3);
    EXPECT_EQ(ready.areas[1].firstRight, 2);
    EXPECT_EQ(ready.areas[2].firstRight, 0);
    const double mean1 = (p[0] + p[1] + p[2] + p[3]) / 4, mean2 = (p[4] + p[5] + p[6] + p[7]) / 4;
    EXPECT_DOUBLE_EQ(ready.areas[1].chance, mean1);
    EXPECT_DOUBLE_EQ(ready.areas[2].expectedLost, 2 * (1 - mean2));
    EXPECT_EQ(ready.studyNextArea, mean1 < mean2 ? 1 : 2);
    EXPECT_EQ(ready.testLength, 4);
    EXPECT_EQ(ready.passMark, 3);
    // Two of four from each area, 3 of 4 to pass, from the exact per-area draws.
    const auto d1 = uniformSubsetScoreDistribution({p[0], p[1], p[2], p[3]}, 2);
    const auto d2 = uniformSubsetScoreDistribution({p[4], p[5], p[6], p[7]}, 2);
    const double pass = d1[1] * d2[2] + d1[2] * d2[1] + d1[2] * d2[2];
    EXPECT_NEAR(ready.passProbability, pass, 1e-12);
}

TEST(Readiness, AGroupCountsByTheMeanOfItsQuestions) {
    // One area, one group of two questions, a quota of one: the chance is their mean.
    PoolShape shape;
    shape.quota[1] = 1;
    shape.questions = {{"T1A01", 1, "T1A"}, {"T1A02", 1, "T1A"}};
    const LearnerModel model = buildLearnerModel({answer(T0, "T1A01", false)});
    const std::vector<double> p = answerProbabilities(shape, model, T0 + DAY);
    const Readiness r = computeReadiness(shape, model, T0 + DAY);
    EXPECT_EQ(r.testLength, 1);
    EXPECT_DOUBLE_EQ(r.passProbability, (p[0] + p[1]) / 2);
}

}  // namespace
}  // namespace praxo::testing::learner
