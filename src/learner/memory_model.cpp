// FSRS-6, the Free Spaced Repetition Scheduler version 6 (Jarrett Ye and the
// open-spaced-repetition project), written from its published formulas:
//   forgetting curve   R(t, S) = (1 + F t / S)^(-w20),  F = 0.9^(-1/w20) - 1
//   first rating G     S0 = w[G-1],  D0(G) = w4 - e^(w5 (G - 1)) + 1
//   difficulty         D' = w7 D0(4) + (1 - w7) (D - w6 (G - 3) (10 - D) / 9), in [1, 10]
//   recall (G >= 2)    S' = S (1 + e^w8 (11 - D) S^-w9 (e^(w10 (1 - R)) - 1) h b),
//                      h = w15 for Hard, b = w16 for Easy, else 1
//   lapse (Again)      S' = min(w11 D^-w12 ((S + 1)^w13 - 1) e^(w14 (1 - R)), S / e^(w17 w18))
//   same day           S' = S e^(w17 (G - 3 + w18)) S^-w19, at least S for Good and Easy
// Stability stays within [0.001, 36500] days. Elapsed time is in fractional days.
#include "learner/memory_model.h"

#include <algorithm>
#include <cmath>

#include "learner/line_file.h"
#include "platform/platform.h"

namespace praxo {

namespace {

const double* const w = FSRS_WEIGHTS;
constexpr double S_MIN = 0.001;
constexpr double S_MAX = 36500.0;

const double DECAY_FACTOR = std::pow(0.9, -1.0 / w[20]) - 1.0;
const double EXP_W8 = std::exp(w[8]);
const double SHORT_TERM_LAPSE_DIVISOR = std::exp(w[17] * w[18]);

double clampStability(double s) { return std::clamp(s, S_MIN, S_MAX); }
double clampDifficulty(double d) { return std::clamp(d, 1.0, 10.0); }
double rawInitialDifficulty(Rating r) { return w[4] - std::exp(w[5] * (static_cast<int>(r) - 1)) + 1.0; }
// The mean reversion's target, D0(Easy) before clamping.
const double EASY_DIFFICULTY = rawInitialDifficulty(Rating::EASY);

}  // namespace

double retrievability(double elapsedDays, double stability) {
    if (!(elapsedDays > 0)) elapsedDays = 0;  // also NaN
    const double s = std::max(stability, S_MIN);
    return std::pow(1.0 + DECAY_FACTOR * elapsedDays / s, -w[20]);
}

double intervalForRetention(double stability, double retention) {
    const double s = std::max(stability, S_MIN);
    retention = std::clamp(retention, 1e-9, 1.0);
    return s / DECAY_FACTOR * (std::pow(retention, -1.0 / w[20]) - 1.0);
}

MemoryState initialMemory(Rating r) {
    return {clampStability(w[static_cast<int>(r) - 1]), clampDifficulty(rawInitialDifficulty(r))};
}

MemoryState nextMemory(const MemoryState& m, Rating r, double elapsedDays, bool sameDay) {
    const int g = static_cast<int>(r);
    const double s = std::max(m.stability, S_MIN);
    const double d = clampDifficulty(m.difficulty);
    double next;
    if (sameDay) {
        double inc = std::exp(w[17] * (g - 3 + w[18])) * std::pow(s, -w[19]);
        if (g >= 3) inc = std::max(inc, 1.0);
        next = s * inc;
    } else {
        const double rNow = retrievability(elapsedDays, s);
        if (r == Rating::AGAIN) {
            const double lapse =
                w[11] * std::pow(d, -w[12]) * (std::pow(s + 1.0, w[13]) - 1.0) * std::exp(w[14] * (1.0 - rNow));
            next = std::min(lapse, s / SHORT_TERM_LAPSE_DIVISOR);
        } else {
            const double hard = r == Rating::HARD ? w[15] : 1.0;
            const double easy = r == Rating::EASY ? w[16] : 1.0;
            next = s * (1.0 + EXP_W8 * (11.0 - d) * std::pow(s, -w[9]) * (std::exp(w[10] * (1.0 - rNow)) - 1.0) * hard *
                                  easy);
        }
    }
    const double damped = d - w[6] * (g - 3) * (10.0 - d) / 9.0;
    const double difficulty = w[7] * EASY_DIFFICULTY + (1.0 - w[7]) * damped;
    return {clampStability(next), clampDifficulty(difficulty)};
}

Rating ratingFor(bool right, bool hasPrevious, bool previousRight) {
    if (!right) return Rating::AGAIN;
    return hasPrevious && !previousRight ? Rating::HARD : Rating::GOOD;
}

void LearnerModelBuilder::add(const Answer& a) {
    QuestionRecord& q = model_.questions[a.question];
    const bool right = a.right();
    // A clock set back: the answer counts as given when the one before it was.
    const double t = q.answers > 0 ? std::max(a.utc, q.lastUtc) : a.utc;
    if (q.answers == 0) {
        q.firstUtc = t;
        q.firstAnswerRight = right;
        q.memory = initialMemory(ratingFor(right, false, false));
    } else {
        // Answers come in time order: the local day found last is nearly always the one.
        if (!dayKnown_ || !(t >= day_.startUtc && t < day_.endUtc)) {
            day_ = localDay(t);
            dayKnown_ = true;
        }
        const bool sameDay = q.lastUtc >= day_.startUtc && q.lastUtc < day_.endUtc;
        const Rating r = ratingFor(right, true, q.lastRight);
        q.memory = nextMemory(q.memory, r, (t - q.lastUtc) / SECONDS_PER_DAY, sameDay);
        q.previousRight = q.lastRight;
    }
    ++q.answers;
    q.lastRight = right;
    q.lastUtc = t;
    if (!right) {
        q.everMissed = true;
        q.lastMissUtc = t;
    }
    ++model_.answers;
}

LearnerModel buildLearnerModel(const std::vector<Answer>& answers) {
    LearnerModelBuilder builder;
    for (const Answer& a : answers) builder.add(a);
    return builder.take();
}

LearnerRead loadLearnerModel(const std::filesystem::path& dir, std::string_view poolName) {
    LearnerRead result;
    LearnerModelBuilder builder;
    Answer a;  // one for every line: its strings keep their room
    readLineFile(dir, historyFileName(poolName), MAX_HISTORY_FILE_BYTES, result.problems,
                 [&](std::string_view line, std::string& reason) {
                     if (!parseHistoryLine(line, a, &reason)) return false;
                     builder.add(a);
                     return true;
                 });
    result.model = builder.take();
    return result;
}

double recallAt(const QuestionRecord& q, double nowUtc) {
    if (q.answers == 0) return 0;
    return retrievability((nowUtc - q.lastUtc) / SECONDS_PER_DAY, q.memory.stability);
}

}  // namespace praxo
