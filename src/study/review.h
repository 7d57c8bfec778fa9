#pragma once
// The review of due questions: what the memory model finds due today, missed ones first,
// every miss asked again after three other questions until it is answered right.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "study/study_layer.h"

namespace praxo {

// Questions asked in between before a missed one comes again.
inline constexpr std::size_t REVIEW_ASK_AGAIN_AFTER = 3;

// The order of asking: the due questions as given; a miss goes back behind the next three
// (behind all that are left when fewer are).
class ReviewQueue {
public:
    explicit ReviewQueue(const std::vector<int>& questions) : queue_(questions.begin(), questions.end()) {}
    bool empty() const { return queue_.empty(); }
    // The question to ask now; only while not empty.
    int next() const { return queue_.front(); }
    // Questions still to be answered right.
    int left() const { return static_cast<int>(queue_.size()); }
    // The question next() was answered: right ends it, a miss puts it back.
    void answered(bool right);

private:
    std::deque<int> queue_;
};

// What a review did, for its side panel and its summary. Each question counts once:
// right at its first answer in the review, or missed first and then put right.
struct ReviewTally {
    int due = 0;       // due when the review began
    int answered = 0;  // of them, answered at least once
    int right = 0;     // right at the first answer
    int putRight = 0;  // missed at the first answer, later answered right
};

// "12 questions due for review", "1 question due for review", "No questions due for review".
std::string dueForReviewText(int count);
// "14 questions fall due on 2026-12-23", "1 question falls due on 2026-12-23".
std::string fallDueText(int count, const std::string& date);

// How many questions of the loaded pool fall due before local midnight; nothing when the
// pool has no answer history yet.
std::optional<int> questionsDueToday(StudyLayer& p);

// "D" on the entry screen: the due questions one by one on the question screen, with
// feedback, explanation, figure, calculator and help; every answer goes into the pool's
// history. Q, or the last due question answered right, ends it with the summary; with
// nothing due a notice says so. Returns after a key, for the entry screen.
void runReview(StudyLayer& p);

}  // namespace praxo
