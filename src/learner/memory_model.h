#pragma once
// A memory model per question from the learner's answer history: FSRS-6, the Free Spaced
// Repetition Scheduler version 6, with its default weights, its short-term formula for
// answers on the same day, and no interval fuzz.
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "learner/answer_history.h"
#include "platform/platform.h"

namespace praxo {

enum class Rating { AGAIN = 1, HARD = 2, GOOD = 3, EASY = 4 };

struct MemoryState {
    double stability = 0;   // days until recall falls to 90 %; 0: never reviewed
    double difficulty = 0;  // 1 to 10
};

// The FSRS-6 default weights w0..w20 (w20 the decay of the forgetting curve).
inline constexpr double FSRS_WEIGHTS[21] = {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                            0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                                            1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
inline constexpr double SECONDS_PER_DAY = 86400.0;

// The forgetting curve R(t, S) = (1 + F t / S)^(-w20), F = 0.9^(-1/w20) - 1. Negative t
// counts as 0.
double retrievability(double elapsedDays, double stability);
// The days after which R falls to `retention` (0 < retention < 1).
double intervalForRetention(double stability, double retention);

// The state after the first rating, and after a rating `elapsedDays` after the last one
// (under one day and on the same local day or not: FSRS-6 uses the short-term formula
// when the review is on the same day as the previous one, `sameDay`).
MemoryState initialMemory(Rating r);
MemoryState nextMemory(const MemoryState& s, Rating r, double elapsedDays, bool sameDay);

struct QuestionRecord {
    int answers = 0;
    bool firstAnswerRight = false;
    bool everMissed = false;
    bool lastRight = false;
    bool previousRight = false;  // the answer before the last; false when there is none
    double firstUtc = 0;
    double lastUtc = 0;
    double lastMissUtc = 0;  // 0: never missed
    MemoryState memory;
    // Last answer right, and either never missed or the last two right.
    bool mastered() const { return answers > 0 && lastRight && (!everMissed || (answers >= 2 && previousRight)); }
    // The last answer was wrong.
    bool missedNotPutRight() const { return answers > 0 && !lastRight; }
};

struct LearnerModel {
    std::unordered_map<std::string, QuestionRecord> questions;  // by question key
    int answers = 0;
};

// The rating of an answer given the previous answer to the same question: wrong Again;
// right after a wrong one Hard; otherwise Good.
Rating ratingFor(bool right, bool hasPrevious, bool previousRight);

// The model from a pool's whole history (oldest first; answers out of time order, after a
// changed system clock, count as given at the time of the answer before them).
LearnerModel buildLearnerModel(const std::vector<Answer>& answers);

// The same one answer at a time.
class LearnerModelBuilder {
public:
    LearnerModelBuilder() { model_.questions.reserve(1024); }
    void add(const Answer& a);
    LearnerModel take() { return std::move(model_); }

private:
    LearnerModel model_;
    LocalDay day_;
    bool dayKnown_ = false;
};

// The model straight from the history file, without keeping its answers (readHistory and
// buildLearnerModel in one pass, for the screens that need only the model).
struct LearnerRead {
    LearnerModel model;
    std::vector<std::string> problems;  // as readHistory reports them
};
LearnerRead loadLearnerModel(const std::filesystem::path& dir, std::string_view poolName);

// R of the question at `nowUtc` (elapsed time never negative); 0 for an unseen question.
double recallAt(const QuestionRecord& q, double nowUtc);

}  // namespace praxo
