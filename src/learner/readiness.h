#pragma once
// How ready the learner is for the examination: the chance of each question being
// answered right now, and the exact probability of passing a test drawn now.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "learner/memory_model.h"

namespace praxo {

struct PoolQuestion {
    std::string key;
    int area = 0;       // 1 to 9
    std::string group;  // "" when the pool has none
};

// What a test of a pool draws from: its questions and each area's quota ([1..9]).
struct PoolShape {
    std::vector<PoolQuestion> questions;
    std::array<int, 10> quota{};
};

// The examinations pass at 74 %: the mark is the smallest whole number of right answers at
// or above that share of the test (26 of 35, 37 of 50).
inline constexpr int PASS_PERCENT = 74;
int passMarkFor(int testLength);
// The questions a test of this pool asks: per area its quota, at most its groups (or its
// questions in a pool without groups).
int testLengthOf(const PoolShape& shape);

// The probability that the learner answers a question right now: seen and last answered
// right, R + (1 - R) / 4 with R taken at least one day after the last answer (recall within
// a session is not memory); last answered wrong, the guess rate 1/4; unseen, in area a,
// (right_a + 2 r) / (tried_a + 2) from the first answers in the area and the overall
// first-answer rate r = (right + 0.5) / (tried + 2).
std::vector<double> answerProbabilities(const PoolShape& shape, const LearnerModel& model, double nowUtc);
// The same for one question.
double answerProbability(const PoolShape& shape, const LearnerModel& model, std::size_t questionIndex, double nowUtc);

struct AreaReadiness {
    int questions = 0, seen = 0, firstTried = 0, firstRight = 0, testQuestions = 0;
    double chance = 0;        // expected share right of the area's test questions
    double expectedLost = 0;  // testQuestions x (1 - mean p)
};

struct Readiness {
    int seen = 0, total = 0, mastered = 0, missedNotPutRight = 0;
    std::array<AreaReadiness, 10> areas{};  // [1..9]
    int testLength = 0, passMark = 0;
    double passProbability = 0;
    int studyNextArea = 0;  // the area with the most expected lost questions; 0 none
    bool anyHistory = false;
};

Readiness computeReadiness(const PoolShape& shape, const LearnerModel& model, double nowUtc);

// The draw's items of each area ([1..9]): the question indexes of each group, a question
// without a group being a group of its own, in the order of first appearance.
std::array<std::vector<std::vector<std::size_t>>, 10> drawGroupsOf(const PoolShape& shape);

// The exact distribution of the number of right answers when `k` of the Bernoulli
// probabilities `p` are drawn uniformly without replacement ([j] = P(j right), size k + 1).
std::vector<double> uniformSubsetScoreDistribution(const std::vector<double>& p, int k);

}  // namespace praxo
