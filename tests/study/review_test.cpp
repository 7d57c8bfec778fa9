// The review of due questions: what the history makes due, the order of asking, the
// answers it records, its summary and the notice when nothing is due.
#include <gtest/gtest.h>

#include "learner/answer_history.h"
#include "study/review.h"
#include "study/study.h"
#include "study_fixture.h"
#include "support/scoped_env.h"
#include "ui/draw.h"
#include "ui/ui_support.h"

namespace praxo::testing::study {
namespace {

constexpr double DAY = 86400;

TEST(ReviewQueue, AMissComesAgainAfterThreeOthersUntilItIsRight) {
    const struct {
        std::vector<int> due;
        std::string answers;  // R right, W wrong, one per question asked
        std::vector<int> asked;
    } cases[] = {
        {{1, 2, 3, 4, 5}, "WRRRRR", {1, 2, 3, 4, 1, 5}},
        {{1, 2, 3, 4, 5, 6}, "WWRRRRRR", {1, 2, 3, 4, 1, 2, 5, 6}},
        {{1, 2, 3, 4}, "RWRRWR", {1, 2, 3, 4, 2, 2}},  // fewer than three left: behind them all
        {{7}, "WWR", {7, 7, 7}},                       // alone: at once again
        {{}, "", {}},
    };
    for (const auto& c : cases) {
        ReviewQueue queue(c.due);
        std::vector<int> asked;
        for (char answer : c.answers) {
            ASSERT_FALSE(queue.empty());
            asked.push_back(queue.next());
            queue.answered(answer == 'R');
        }
        EXPECT_TRUE(queue.empty()) << c.answers;
        EXPECT_EQ(asked, c.asked) << c.answers;
    }
}

TEST(ReviewTexts, OneAndMany) {
    EXPECT_EQ(dueForReviewText(12), "12 questions due for review");
    EXPECT_EQ(dueForReviewText(1), "1 question due for review");
    EXPECT_EQ(dueForReviewText(0), "No questions due for review");
    EXPECT_EQ(fallDueText(14, "2026-12-23"), "14 questions fall due on 2026-12-23");
    EXPECT_EQ(fallDueText(1, "2026-12-23"), "1 question falls due on 2026-12-23");
}

// Nine questions, one per area, answers A B C D A B C D A; local days in UTC; the clock
// at 2026-12-21 10:00 UTC.
struct Review : ::testing::Test {
    ScopedTimeZone localUtc{"UTC"};
    FakePlatform fake;
    SnapshotKeyboard keyboard;
    Platform platform{keyboard, fake.clock, fake.random, fake.display};
    Program p{platform};
    double now = 0;
    int helpShown = 0;

    void SetUp() override {
        keyboard.watch(platform.screen);
        platform.currentDirectory = fake.dir.path();
        platform.driveB = fake.driveBDir.path();
        areaPool(1).write(fake.dir);
        p.pool.poolName = "TEST";
        p.pool.poolLetter = "T";
        loadStudyPool(p);
        p.switches.graphicsUnavailable = true;
        p.showHelp = [this] { ++helpShown; };
        now = fake.clock.utc;
    }

    // An answer of an earlier study session to question `q` (key "#q").
    void studied(int q, double utc, bool right) {
        const char key = "ABCDABCDA"[q - 1];
        const char given = right ? key : (key == 'A' ? 'B' : 'A');
        HistoryWriter(platform.currentDirectory, "TEST")
            .append(Answer{utc, "study", "FRED", "#" + std::to_string(q), given, key, true});
    }
    void keys(const std::vector<std::string>& ks) {
        for (const auto& k : ks) keyboard.add(k);
    }
    // The question on screen at key wait `i`, from the title bar's counter.
    std::string counterAt(std::size_t i) const { return keyboard.seen.at(i).screen.text(1, 60, 5); }
    const TextScreen& lastSeen() const { return keyboard.seen.back().screen; }
};

TEST_F(Review, RightThreeTimesOverTwoWeeksIsNotDueTomorrowAMissOfTodayIs) {
    EXPECT_EQ(questionsDueToday(p), std::nullopt) << "no history yet";
    studied(1, now - 14 * DAY, true);
    studied(1, now - 7 * DAY, true);
    studied(1, now - 1 * DAY, true);
    EXPECT_EQ(questionsDueToday(p), 0);
    studied(2, now - 3600, false);
    EXPECT_EQ(questionsDueToday(p), 1);
    fake.clock.utc = now + DAY;
    EXPECT_EQ(questionsDueToday(p), 1) << "question 1 is not due tomorrow, the miss still is";
}

TEST_F(Review, MissesFirstOldestFirstThenLowestRecallAMissAgainAfterThreeRecorded) {
    studied(3, now - 3 * DAY, false);  // the older miss
    studied(1, now - 1 * DAY, false);
    studied(5, now - 20 * DAY, true);  // one right answer long ago: the lowest recall
    studied(6, now - 4 * DAY, true);
    studied(7, now - 3600, true);  // right an hour ago: not due today
    keys({"A", " ",                // question 3 missed
          "A", " ",                // 1 right
          "h", "A", " ",           // help on 5, then right
          "B", " ",                // 6 right
          "c", " ",                // 3 again, now right
          " "});                   // the summary
    runReview(p);
    EXPECT_TRUE(keyboard.keys.empty());
    EXPECT_EQ(helpShown, 1);

    const char* order[] = {"╡  3╞", "╡  1╞", "╡  5╞", "╡  5╞", "╡  6╞", "╡  3╞"};
    const std::size_t askedAt[] = {0, 2, 4, 5, 7, 9};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(counterAt(askedAt[i]), order[i]) << i;

    const TextScreen& first = keyboard.seen[0].screen;
    EXPECT_EQ(first.text(23, 67, 13), "╚═╡REVIEW╞══╝");
    // No S: a review has no detailed score.
    EXPECT_EQ(first.row(25),
              "╚═╛Press H for Help -- L for Calculator -- Q to end the Review╘" + repeatText("═", 16) + "╝");
    EXPECT_EQ(first.text(4, 69, 3), "Due");
    EXPECT_EQ(first.text(5, 69, 9), "        4");
    EXPECT_EQ(first.text(2, 3, 20), "Question 3 of area 3");
    EXPECT_EQ(keyboard.seen[1].screen.text(24, 5, 47), "The Correct Answer is C -Press any key to go on");
    // When 3 comes again: four answered, three of them right, one to go.
    const TextScreen& before = keyboard.seen[9].screen;
    EXPECT_EQ(before.text(8, 69, 9), "        4");   // answered
    EXPECT_EQ(before.text(11, 69, 9), "        3");  // right at the first answer
    EXPECT_EQ(before.text(17, 69, 9), "        1");  // to go

    const HistoryRead history = readHistory(platform.currentDirectory, "TEST");
    ASSERT_EQ(history.answers.size(), 10u);
    std::string recorded;
    for (std::size_t i = 5; i < 10; ++i) {
        const Answer& a = history.answers[i];
        EXPECT_EQ(a.mode, "review");
        EXPECT_EQ(a.session, "-");
        recorded += a.question + a.given + (a.firstTry ? "+ " : "- ");
    }
    EXPECT_EQ(recorded, "#3A+ #1A+ #5A+ #6B+ #3C- ");

    const TextScreen& summary = lastSeen();
    EXPECT_EQ(summary.text(4, 6, 25), "Due when the review began");
    // Due, answered, right, put right, still due: 3, missed and put right a moment ago, is
    // due again within hours (a relearning step), before midnight.
    const int values[] = {4, 4, 3, 1, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(summary.text(4 + i, 40, 5), "    " + std::to_string(values[i])) << i;
    // Question 1, missed yesterday and right now, is rated Hard a day on: FSRS-6 gives it
    // S = 0.212 (1 + e^w8 (11 - D) S^-w9 (e^(w10 (1 - R)) - 1) w15) = 1.219 days with
    // D = 6.4133 and R = 0.766, so it falls due tomorrow at 15:16; nothing else does then.
    EXPECT_EQ(summary.text(10, 6, 34), "1 question falls due on 2026-12-22");
}

TEST_F(Review, AnAnswerRecordedOnlyOnASecondAttemptRedrawsTheReviewScreen) {
    studied(2, now - 2 * DAY, false);
    // The history's lock a directory: the append fails until the handler clears it and, as
    // after the write-protect message, the screen is left cleared.
    std::filesystem::remove(platform.currentDirectory / "TEST.hst.lck");
    std::filesystem::create_directory(platform.currentDirectory / "TEST.hst.lck");
    int failures = 0;
    p.failureHandler = [&](const Failure&) {
        ++failures;
        std::filesystem::remove(platform.currentDirectory / "TEST.hst.lck");
        platform.screen.cls();
        return FailureOutcome::RETRY;
    };
    keys({"B", " ", " "});  // question 2 right, then the summary
    runReview(p);
    EXPECT_EQ(failures, 1);
    ASSERT_GE(keyboard.seen.size(), 2u);
    // The feedback stands on the review's own screen drawn again, not on the session's.
    const TextScreen& feedback = keyboard.seen[1].screen;
    EXPECT_EQ(feedback.text(23, 67, 13), "╚═╡REVIEW╞══╝");
    EXPECT_EQ(feedback.text(4, 69, 3), "Due");
    EXPECT_EQ(feedback.row(2), keyboard.seen[0].screen.row(2));
    EXPECT_EQ(feedback.text(23, 43, 1), "B") << "the answer's echo kept";
    EXPECT_EQ(readHistory(platform.currentDirectory, "TEST").answers.size(), 2u);
}

TEST_F(Review, QEndsTheReviewWithTheSummaryAndTheNextDueDay) {
    studied(2, now - 2 * DAY, false);
    studied(4, now - 3 * DAY, false);
    keys({"L", "L", "Q", " "});  // the calculator opened and closed on question 4, then Q
    runReview(p);
    EXPECT_TRUE(keyboard.keys.empty());
    const TextScreen& summary = lastSeen();
    EXPECT_EQ(summary.text(4, 40, 5), "    2");
    EXPECT_EQ(summary.text(5, 40, 5), "    0");
    EXPECT_EQ(summary.text(8, 40, 5), "    2") << "both still due";
    EXPECT_EQ(summary.text(10, 6, 33), "No questions fall due after today");
    EXPECT_EQ(readHistory(platform.currentDirectory, "TEST").answers.size(), 2u) << "Q records nothing";
}

// FSRS-6 with its default parameters: a first answer rated Good starts the stability at
// w2 = 2.3065 days, and the forgetting curve R(t) = (1 + F t / S)^-w20 with
// F = 0.9^(-1 / w20) - 1 gives R = 0.9 exactly at t = S. A question answered right once at
// 2026-12-21 10:00 UTC is therefore due 2.3065 days later, 2026-12-23 17:21 UTC.
TEST_F(Review, NothingDueNamesTheDayTheFormulasGive) {
    keys({" "});
    runReview(p);
    EXPECT_NE(lastSeen().row(11).find("No questions due for review - nothing studied yet"), std::string::npos)
        << lastSeen().row(11);

    studied(1, now, true);
    studied(2, now, true);
    keys({" "});
    runReview(p);
    EXPECT_NE(lastSeen().row(11).find("No questions due for review - 2 questions fall due on 2026-12-23"),
              std::string::npos)
        << lastSeen().row(11);

    // Just before the instant: not yet due on the 23rd at 17:21; due once it has passed.
    const double dueAt = now + 2.3065 * DAY;
    fake.clock.utc = dueAt - 60;
    EXPECT_EQ(questionsDueToday(p), 2) << "due before midnight of the 23rd";
    fake.clock.utc = localDay(now + DAY).startUtc + 3600;  // the 22nd
    EXPECT_EQ(questionsDueToday(p), 0);
}

}  // namespace
}  // namespace praxo::testing::study
