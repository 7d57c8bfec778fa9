// The progress screen and the progress report, from hand-built answer and exam histories.
#include <gtest/gtest.h>

#include <ctime>
#include <sstream>

#include "app/entry_menu.h"
#include "app/progress_report.h"
#include "app/progress_screen.h"
#include "learner/answer_history.h"
#include "learner/exam_history.h"
#include "shell_fixture.h"
#include "study/study.h"
#include "support/scoped_env.h"

namespace praxo {
namespace {

using testing::ShellProgram;

constexpr double HOUR = 3600, DAY = 86400;

// Calendar days in UTC whatever the machine's zone, so the due dates are known.
struct UtcZone {
    testing::ScopedEnv tz{"TZ", "UTC"};
    UtcZone() { ::tzset(); }
    ~UtcZone() { ::tzset(); }
};

// Nine areas of two questions, each area one group of the test (quota 1: a test of 9,
// passing is 7). The texts begin with their numbers, T1A01 and T1A02 in area 1, and so on.
testing::FixturePool progressPool() {
    testing::FixturePool pool;
    pool.className = "Technician";
    pool.areaLines = {"T1A Rules and regulations",   "T2B Operating procedures",  "T3C Radio wave propagation",
                      "T4D Amateur radio practices", "T5E Electrical principles", "T6F Electronic components",
                      "T7G Station equipment",       "T8H Modulation modes",      "T9I Antennas and feed lines"};
    const char* codes[] = {"T1A", "T2B", "T3C", "T4D", "T5E", "T6F", "T7G", "T8H", "T9I"};
    for (int a = 1; a <= 9; ++a) {
        for (int i = 1; i <= 2; ++i) {
            const std::string key = std::string(codes[a - 1]) + "0" + std::to_string(i);
            pool.add(a, key + " What is asked here?").areaField = std::to_string(a) + codes[a - 1];
        }
    }
    return pool;
}

struct ProgressProgram : ShellProgram {
    UtcZone zone;
    ProgressProgram() {
        progressPool().write(fake.dir, "TECH");
        program.pool.poolName = "TECH";
        program.pool.poolLetter = "T";
        loadStudyPool(program);
    }
    double now() const { return fake.clock.utc; }
    void answer(double utc, const std::string& question, char given, char key, bool firstTry = true) {
        answers += historyLine(Answer{utc, "study", "FRED", question, given, key, firstTry});
    }
    void writeHistory() { fake.dir.write("TECH.hst", answers); }
    std::string answers;
};

// A learner of a month: T5E01 right 30 days ago, T3C01 wrong two days ago and again
// yesterday, T1A02 wrong two hours ago, T1A01 right an hour ago.
//
// Worked by hand from the model: FSRS-6 gives a first "Good" the stability w2 = 2.3065 days
// and R(t) = (1 + F t / S)^-w20 with F = 0.9^(-1/w20) - 1 = 0.98049; so R = 0.94685 for
// T1A01 (taken one day after its answer) and 0.66753 for T5E01 (30 days). First answers
// overall: 2 right of 4, r = 2.5 / 6 = 0.41667. Chances (R + (1 - R) / 4; 1/4 after a miss;
// unseen (right_a + 2r) / (tried_a + 2)):
//   area 1: (0.96014 + 0.25) / 2 = 60.5 %;  area 3: (0.25 + 0.83333 / 3) / 2 = 26.4 %;
//   area 5: (0.75065 + 1.83333 / 3) / 2 = 68.1 %;  the six unseen areas: r = 41.7 %.
// One question of each area drawn, 7 of 9 to pass: P = 4.494 % by the Poisson-binomial sum.
void monthOfStudy(ProgressProgram& f) {
    const double now = f.now();
    f.answer(now - 30 * DAY, "T5E01", 'B', 'B');
    f.answer(now - 2 * DAY, "T3C01", 'A', 'C');
    f.answer(now - 1 * DAY, "T3C01", 'D', 'C', false);
    f.answer(now - 2 * HOUR, "T1A02", 'A', 'D');
    f.answer(now - 1 * HOUR, "T1A01", 'C', 'C');
    f.writeHistory();
}

TEST(ProgressScreen, NumbersOfAHandBuiltHistory) {
    ProgressProgram f;
    monthOfStudy(f);
    f.keyboard.add("q");
    EXPECT_FALSE(showProgress(f.program));
    const TextScreen& s = f.keyboard.seen.at(0).screen;

    EXPECT_EQ(s.text(1, 17, 25), "═╛Progress and Readiness╘");
    EXPECT_EQ(s.text(2, 2, 78), testing::padded(std::string(21, ' ') + "Technician - Progress and Readiness", 78));
    EXPECT_EQ(s.text(4, 3, 74), "Seen 4 of 18 questions" + testing::blanks(8) + "Mastered 2" + testing::blanks(6) +
                                    "Missed, not yet put right 2 ");
    EXPECT_EQ(s.text(6, 3, 60), "Chance of passing today: 4 %    (9 questions, passing is 7) ");
    EXPECT_EQ(s.attributeAt(6, 3),
              std::make_pair(int{f.program.colors.highlite.foreground}, int{f.program.colors.highlite.background}));
    const char* areaRows[] = {
        "T1A Rules and regulations    2/2   50 %    61 %  ███████████████░░░│░░░░░░",
        "T2B Operating procedures     0/2     -     42 %  ██████████░░░░░░░░│░░░░░░",
        "T3C Radio wave propagatio    1/2    0 %    26 %  ███████░░░░░░░░░░░│░░░░░░",
        "T4D Amateur radio practic    0/2     -     42 %  ██████████░░░░░░░░│░░░░░░",
        "T5E Electrical principles    1/2  100 %    68 %  █████████████████░│░░░░░░",
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.text(9 + i, 3, 74), areaRows[i]) << "area " << i + 1;
    EXPECT_EQ(s.text(8, 52, 25), "0 %" + testing::blanks(11) + "74 %▼ 100 %");
    EXPECT_EQ(s.attributeAt(9, 52),
              std::make_pair(int{f.program.colors.highlite.foreground}, int{f.program.colors.basic.background}));

    EXPECT_EQ(s.text(19, 3, 41), "Study next: T3C Radio wave propagation   ");
    EXPECT_EQ(s.text(20, 15, 56), "about 0.7 of its 1 test question lost - S studies it    ");
    EXPECT_EQ(s.text(21, 3, 24), "Due for review today: 3 ");
    EXPECT_EQ(s.text(22, 3, 70), "Next days:  12-22 0  12-23 1  12-24 0  12-25 0  12-26 0  12-27 0      ");
    EXPECT_EQ(s.text(23, 3, 30), "No practice exam results yet  ");
    EXPECT_EQ(s.text(24, 67, 11), "Page 1 of 2");
}

TEST(ProgressScreen, NoHistoryYet) {
    ProgressProgram f;
    f.keyboard.add(keys::ESCAPE);
    EXPECT_FALSE(showProgress(f.program));
    const TextScreen& s = f.keyboard.seen.at(0).screen;
    EXPECT_EQ(s.text(4, 3, 24), "Seen 0 of 18 questions  ");
    // Every question at the guess rate: 7 of 9 right with p = 1/4 is 0.13 %.
    EXPECT_EQ(s.text(6, 3, 50), "Chance of passing today: <1 %   - no answers yet  ");
    EXPECT_EQ(s.text(9, 28, 24), "    0/2     -     25 %  ");
}

TEST(ProgressScreen, PracticeExamChartHelpAndPaging) {
    ProgressProgram f;
    const double now = f.now();
    // 20, 26 and 30 of 35 on 1, 10 and 20 December: bars of 9, 11 and 13 rows of 15.
    const int rights[] = {20, 26, 30};
    const double ago[] = {20 * DAY, 11 * DAY, 1 * DAY};
    for (int i = 0; i < 3; ++i) {
        ExamResult e;
        e.utc = now - ago[i];
        e.right = rights[i];
        e.total = 35;
        e.passMark = 26;
        e.passed = rights[i] >= 26;
        appendExamResult(f.fake.dir.path(), "TECH", e);
    }
    for (const char* k : {"H", " "}) f.keyboard.add(k);
    f.keyboard.add(keys::PAGE_DOWN);
    f.keyboard.add(keys::PAGE_UP);
    f.keyboard.add("Q");
    EXPECT_FALSE(showProgress(f.program));
    ASSERT_EQ(f.keyboard.seen.size(), 5u);

    const TextScreen& page1 = f.keyboard.seen[0].screen;
    EXPECT_EQ(page1.text(23, 3, 62), "Practice exams: 3, last 30 of 35 (86 %) on 2026-12-20, passed ");
    const TextScreen& help = f.keyboard.seen[1].screen;
    EXPECT_NE(help.row(11).find("FSRS-6 (the Free Spaced Repetition Scheduler"), std::string::npos) << help.row(11);
    EXPECT_NE(help.row(4).find("TECH.hst"), std::string::npos);

    const TextScreen& chart = f.keyboard.seen[3].screen;
    EXPECT_EQ(chart.text(3, 3, 47), "Best: 30 of 35 (86 %) on 2026-12-20, passed    ");
    EXPECT_EQ(chart.text(4, 3, 47), "Last: 30 of 35 (86 %) on 2026-12-20, passed    ");
    // Bottom row of the bars, the pass line (row 10) and the top of the best bar (row 8).
    EXPECT_EQ(chart.text(20, 3, 16), "     │ ██ ██ ██ ");
    EXPECT_EQ(chart.text(12, 3, 16), "     │ ██ ██ ██ ");
    EXPECT_EQ(chart.text(11, 3, 16), "     │    ██ ██ ");
    EXPECT_EQ(chart.text(10, 3, 16), " 74 %│────██─██─");
    EXPECT_EQ(chart.text(9, 3, 16), "     │       ██ ");
    EXPECT_EQ(chart.text(8, 3, 16), "     │       ██ ");
    EXPECT_EQ(chart.text(7, 3, 16), "     │          ");
    EXPECT_EQ(chart.text(21, 3, 16), "  0 %└──────────");
    EXPECT_EQ(chart.text(22, 10, 9), " 1 10 20 ");
    EXPECT_EQ(chart.text(23, 10, 9), "Dec      ");
    EXPECT_EQ(chart.text(24, 3, 40), "All 3 results, 2026-12-01 to 2026-12-20 ");
    EXPECT_EQ(chart.attributeAt(13, 16),
              std::make_pair(int{f.program.colors.highlite.foreground}, int{f.program.colors.basic.background}));
    EXPECT_EQ(chart.attributeAt(13, 10),
              std::make_pair(int{f.program.colors.basic.foreground}, int{f.program.colors.basic.background}));
    EXPECT_EQ(f.keyboard.seen[4].screen.text(24, 67, 11), "Page 1 of 2");
}

TEST(ProgressScreen, ChartShowsTheLast20Results) {
    ProgressProgram f;
    // One a day from 16 November to 10 December, 10 + i of 35 right.
    for (int i = 0; i < 25; ++i) {
        ExamResult e;
        e.utc = f.now() - (35 - i) * DAY;
        e.right = 10 + i;
        e.total = 35;
        e.passMark = 26;
        e.passed = e.right >= 26;
        appendExamResult(f.fake.dir.path(), "TECH", e);
    }
    f.keyboard.add(keys::PAGE_DOWN);
    f.keyboard.add("q");
    EXPECT_FALSE(showProgress(f.program));
    const TextScreen& chart = f.keyboard.seen.at(1).screen;
    EXPECT_EQ(chart.text(24, 3, 51), "The last 20 of 25 results, 2026-11-21 to 2026-12-10");
    // The first bar shown: 15 of 35, 6 rows; the last: 34 of 35, all 15.
    EXPECT_EQ(chart.text(15, 10, 2), "██");
    EXPECT_EQ(chart.text(14, 10, 2), "  ");
    EXPECT_EQ(chart.text(6, 67, 2), "██");
    EXPECT_EQ(chart.text(6, 70, 1), " ");
    EXPECT_EQ(chart.text(22, 10, 5), "21 22");
    EXPECT_EQ(chart.text(23, 10, 3), "Nov");
    EXPECT_EQ(chart.text(23, 37, 6), "   Dec");  // 1 December, the eleventh bar
    EXPECT_EQ(chart.text(3, 3, 47), "Best: 34 of 35 (97 %) on 2026-12-10, passed    ");
}

TEST(ProgressScreen, StudyNextStartsSpecificAreaStudyAfterTheName) {
    ProgressProgram f;
    monthOfStudy(f);
    f.keyboard.add("s");
    f.keyboard.type("FRED");
    f.keyboard.add(keys::ENTER);
    EXPECT_THROW(showProgress(f.program), testing::KeysExhausted);  // at the first question
    EXPECT_EQ(f.program.session.specificArea, 3);
    EXPECT_EQ(f.program.session.sessionFileName, "FRED.SCT");
    EXPECT_EQ(f.program.pool.presented.area, 3);
    EXPECT_TRUE(f.sawOnRow(18, "Enter Name Under Which This Session Will Be Saved"));
}

TEST(ProgressScreen, IsTheEntryScreensRowP) {
    ProgressProgram f;
    for (const char* k : {"p", "q", "Q"}) f.keyboard.add(k);
    EXPECT_THROW(showEntryMenu(f.program), ProgramEnd);
    EXPECT_EQ(f.keyboard.seen.at(1).screen.text(4, 3, 22), "Seen 0 of 18 questions");
    EXPECT_EQ(f.keyboard.seen.at(2).screen.text(8, 16, 27), " Entry Screen for The Praxo");
}

TEST(ProgressReport, ChanceAsTheLearnerReadsIt) {
    const std::pair<double, const char*> cases[] = {{0.0, "<1 %"},  {0.004, "<1 %"}, {0.005, "<1 %"},  {0.0051, "1 %"},
                                                    {0.83, "83 %"}, {0.994, "99 %"}, {0.995, ">99 %"}, {1.0, ">99 %"}};
    for (auto [p, text] : cases) EXPECT_EQ(chanceText(p), text) << p;
}

TEST(ProgressReport, PlainTextOneFactALine) {
    ProgressProgram f;
    monthOfStudy(f);
    std::ostringstream out, err;
    EXPECT_EQ(printProgress("tech", f.fake.dir.path(), {}, f.fake.clock, out, err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(),
              "Pool: Technician\n"
              "Seen 4 of 18 questions\n"
              "Mastered 2 questions\n"
              "Missed and not yet put right 2 questions\n"
              "Chance of passing today: 4 %\n"
              "Test of 9 questions, passing is 7\n"
              "Area T1A Rules and regulations: seen 2 of 2, first try 50 % right, chance 61 %\n"
              "Area T2B Operating procedures: seen 0 of 2, first try none yet, chance 42 %\n"
              "Area T3C Radio wave propagation: seen 1 of 2, first try 0 % right, chance 26 %\n"
              "Area T4D Amateur radio practices: seen 0 of 2, first try none yet, chance 42 %\n"
              "Area T5E Electrical principles: seen 1 of 2, first try 100 % right, chance 68 %\n"
              "Area T6F Electronic components: seen 0 of 2, first try none yet, chance 42 %\n"
              "Area T7G Station equipment: seen 0 of 2, first try none yet, chance 42 %\n"
              "Area T8H Modulation modes: seen 0 of 2, first try none yet, chance 42 %\n"
              "Area T9I Antennas and feed lines: seen 0 of 2, first try none yet, chance 42 %\n"
              "Study next: T3C Radio wave propagation (0.7 of 1 test question expected lost)\n"
              "3 questions due for review today\n"
              "0 questions due for review on 2026-12-22\n"
              "1 question due for review on 2026-12-23\n"
              "0 questions due for review on 2026-12-24\n"
              "0 questions due for review on 2026-12-25\n"
              "0 questions due for review on 2026-12-26\n"
              "0 questions due for review on 2026-12-27\n"
              "Next questions due: 1 on 2026-12-23\n"
              "Practice exams: none yet\n");
}

TEST(ProgressReport, UnknownPoolDamagedLineAndNoHistory) {
    ProgressProgram f;
    std::ostringstream out, err;
    EXPECT_EQ(printProgress("GENERAL", f.fake.dir.path(), {}, f.fake.clock, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("no exam pool GENERAL in "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("(pools there: TECH)"), std::string::npos) << err.str();

    // A damaged line is named on stderr; the rest still counts.
    f.answer(f.now() - HOUR, "T1A01", 'C', 'C');
    f.answers += "this is no answer\n";
    f.writeHistory();
    std::ostringstream out2, err2;
    EXPECT_EQ(printProgress("TECH", f.fake.dir.path(), {}, f.fake.clock, out2, err2), 0);
    EXPECT_NE(err2.str().find("TECH.hst line 2"), std::string::npos) << err2.str();
    EXPECT_NE(out2.str().find("Seen 1 of 18 questions\n"), std::string::npos) << out2.str();

    // The pool from the bundled copy when the study directory has none: no history there.
    testing::TempDir empty;
    std::ostringstream out3, err3;
    EXPECT_EQ(printProgress("tech", empty.path(), f.fake.dir.path(), f.fake.clock, out3, err3), 0);
    EXPECT_NE(out3.str().find("Seen 0 of 18 questions\nNo answers yet in TECH.hst\n"), std::string::npos) << out3.str();
    EXPECT_NE(out3.str().find("Chance of passing today: <1 %\n"), std::string::npos);
}

}  // namespace
}  // namespace praxo
