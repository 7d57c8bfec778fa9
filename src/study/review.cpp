// The review of due questions: the learner's history decides what is due, the question
// screen, the feedback and the commands of study ask it.
#include "study/review.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "learner/answer_history.h"
#include "learner/memory_model.h"
#include "learner/review_due.h"
#include "platform/platform.h"
#include "study/count_panel.h"
#include "study/learner_link.h"
#include "study/study.h"
#include "study/study_externals.h"
#include "study/study_internal.h"

namespace praxo {

using namespace study_detail;

// Takes the answer to the question at the head, so the queue must not be empty. A right answer
// removes the question for good; a wrong one puts it back behind REVIEW_ASK_AGAIN_AFTER others.
void ReviewQueue::answered(bool right) {
    const int question = queue_.front();
    queue_.pop_front();
    if (right) return;
    // With fewer questions left than that, the missed one goes to the end; if it was the last, it
    // is asked again at once.
    const std::size_t at = std::min(REVIEW_ASK_AGAIN_AFTER, queue_.size());
    queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(at), question);
}

std::string dueForReviewText(int count) {
    if (count == 0) return "No questions due for review";
    return std::to_string(count) + (count == 1 ? " question due for review" : " questions due for review");
}

std::string fallDueText(int count, const std::string& date) {
    return std::to_string(count) + (count == 1 ? " question falls due on " : " questions fall due on ") + date;
}

namespace {

// The question loop's keys without S, because a review has no detailed score to show.
const char* const REVIEW_KEYS = "ABCDQHFL";

// The pool's memory model, from its whole answer history as it is on disk now.
struct PoolMemory {
    PoolShape shape;
    LearnerModel model;
    bool anyHistory = false;
};

// Loads the history anew at each call, so answers recorded since the last call are included. The
// shape is a copy and does not follow later changes of the quotas.
PoolMemory readPoolMemory(StudyLayer& p) {
    PoolMemory m{loadedPoolShape(p), {}, false};
    m.model = loadLearnerModel(p.platform.currentDirectory, p.pool.poolName).model;
    m.anyHistory = m.model.answers > 0;
    return m;
}

// Due today: R falls below the target before local midnight (or the last answer was wrong).
double endOfToday(StudyLayer& p) { return localDay(p.platform.clock.utcSeconds()).endUtc; }

// "14 questions fall due on 2026-12-23", or nothing when no later day has any.
std::string nextDueText(StudyLayer& p, const PoolMemory& m) {
    // Empty text is the sign for no later day, and both callers test for it.
    std::optional<NextDue> next = nextDueDay(m.shape, m.model, p.platform.clock.utcSeconds());
    return next ? fallDueText(next->count, next->date) : std::string();
}

// Columns count from 1 on a screen 80 wide: a text of 25 characters gives 55 / 2 = 27, plus 1, so
// it starts in column 28.
int centredColumn(const std::string& text) { return (80 - static_cast<int>(text.size())) / 2 + 1; }

void waitToContinue(StudyLayer& p, int row) {
    const std::string text = "Press any key to continue";
    setColor(p, p.colors.window);
    printAt(p, row, centredColumn(text), text);
    timedPause(p, 0);
}

// Tells a learner without any history apart from one who is up to date; only the latter can be
// given a next date.
void showNothingDue(StudyLayer& p, const PoolMemory& m) {
    setColor(p, p.colors.basic);
    p.screen.cls();
    drawScreenFrame(p, 0, {});
    std::string text = "No questions due for review";
    if (!m.anyHistory) {
        text += " - nothing studied yet";
    } else if (std::string next = nextDueText(p, m); !next.empty()) {
        text += " - " + next;
    }
    setColor(p, p.colors.highlite);
    printAt(p, 11, centredColumn(text), text);
    waitToContinue(p, 13);
}

// One run of the review. The queue decides what is asked next and the tally counts for the panel
// and the summary; both change only in ask, once per answer.
struct Review {
    StudyLayer& p;
    ReviewQueue queue;
    ReviewTally tally;

    FrameMarks marks() const { return {p.pool.presented.number, false}; }

    void drawPanel() {
        drawCountPanel(p, "REVIEW",
                       {{"Due", tally.due},
                        {"Answered", tally.answered},
                        {"Right", tally.right},
                        {"Put right", tally.putRight},
                        {"To go", queue.left()}});
    }

    void drawScreen() {
        setColor(p, p.colors.basic);
        p.screen.cls();
        // The row is filled with the border first, so that nothing of the frame's longer key line
        // remains beside the new one.
        drawScreenFrame(p, 1, marks());
        // The frame's key line offers the detailed score, which a review has not.
        printAtUtf8(p, 25, 3, repeatText("═", 76));
        printAtUtf8(p, 25, 3, "╛Press H for Help -- L for Calculator -- Q to end the Review╘");
        drawPanel();
        drawQuestion(p);
    }

    // Asks the question at the head of the queue until it is answered; false after Q.
    bool ask(std::set<int>& asked) {
        const int question = queue.next();
        // Fetched once, before the loop: after a command the same question is only drawn again.
        fetchQuestion(p, question);
        for (;;) {
            drawScreen();
            const std::string key = readQuestionKey(p, REVIEW_KEYS);
            // The question stays in the queue, and neither history nor tally hears of it.
            if (key == "Q") return false;
            if (key == "H") {
                p.showHelp();
            } else if (key == "F") {
                showFigure(p, p.pool.presented.figureRef, p.written.printer);
            } else if (key == "L") {
                runCalculator(p, p.calc);
            } else {
                const bool right = key == p.pool.presented.correctAnswer;
                // The insert succeeds only the first time a question is answered in this review,
                // so a question that comes back after a miss is no longer a first try.
                const bool firstTry = asked.insert(question).second;
                // The answer goes to the history before the feedback reveals the correct one. If
                // the write has to wait, the review's own screen is drawn again, not that of the
                // question loop.
                recordAnswer(p, question, key[0], firstTry, answerModeName(AnswerMode::REVIEW), "-",
                             [&] { drawScreen(); });
                if (firstTry) ++tally.answered;
                // A question missed once and then answered correctly adds 1 to answered and 1 to
                // putRight, and nothing to right. A wrong answer adds to neither of the last two.
                if (right) ++(firstTry ? tally.right : tally.putRight);
                // The queue moves on before the feedback, so a panel redrawn after viewing a
                // figure already shows the new number to go.
                queue.answered(right);
                showAnswerFeedback(p, right, marks(), [&] { drawPanel(); });
                return true;
            }
        }
    }
};

void showReviewSummary(StudyLayer& p, const ReviewTally& tally) {
    // The model again from the history with this review's answers in it.
    const PoolMemory m = readPoolMemory(p);
    // Counted from the fresh model and not from the queue, so it also covers what was left unasked
    // after Q.
    const int stillDue = dueBefore(m.shape, m.model, endOfToday(p));
    std::string next = nextDueText(p, m);
    if (next.empty()) next = "No questions fall due after today";

    const ColorPair basic = basicOrMono(p);
    setColor(p, basic);
    p.screen.cls();
    const std::string empty = "   ║" + std::string(53, ' ') + "║";
    const std::string lines[] = {
        "   ╔" + repeatText("═", 53) + "╗",
        "   ║ Review of the questions due                         ║",
        empty,
        "   ║ Due when the review began                           ║",
        "   ║ Answered                                            ║",
        "   ║ Right at the first answer                           ║",
        "   ║ Missed, then put right                              ║",
        "   ║ Still due today                                     ║",
        empty,
        "   ║" + std::string(53, ' ') + "║",
        "   ╚" + repeatText("═", 53) + "╝",
    };
    int row = 1;
    for (const std::string& line : lines) printAtUtf8(p, row++, 1, line);

    p.screen.color(p.colors.highlite.foreground, basic.background);
    // The order must match the box's text lines: the first value belongs to its fourth line, hence
    // row 4 + i. The next due date goes into the blank line at row 10.
    const int values[] = {tally.due, tally.answered, tally.right, tally.putRight, stillDue};
    for (int i = 0; i < 5; ++i) printAt(p, 4 + i, 40, rightAligned(values[i], 5));
    printAt(p, 10, 6, next);
    waitToContinue(p, 24);
}

}  // namespace

// No value means that nothing was ever answered in this pool; 0 means there is a history but
// nothing is due.
std::optional<int> questionsDueToday(StudyLayer& p) {
    const PoolMemory m = readPoolMemory(p);
    if (!m.anyHistory) return std::nullopt;
    return dueBefore(m.shape, m.model, endOfToday(p));
}

void runReview(StudyLayer& p) {
    const PoolMemory m = readPoolMemory(p);
    const std::vector<DueQuestion> due = dueQuestions(m.shape, m.model, endOfToday(p));
    if (due.empty()) {
        showNothingDue(p, m);
        return;
    }
    std::vector<int> questions;
    // The due list counts from 0, while the queue, fetchQuestion and recordAnswer use pool numbers
    // from 1.
    for (const DueQuestion& d : due) questions.push_back(static_cast<int>(d.index) + 1);
    Review review{p, ReviewQueue(questions), {}};
    // Fixed at the start; questions asked again do not raise it.
    review.tally.due = static_cast<int>(due.size());
    std::set<int> asked;
    // Ends when each question has been answered correctly or when ask reports Q. The summary
    // follows either way.
    while (!review.queue.empty() && review.ask(asked)) {}
    showReviewSummary(p, review.tally);
}

}  // namespace praxo
