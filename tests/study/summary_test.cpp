// The session summary: box and numbers, estimate, encouragement, the save, exit options.
#include <gtest/gtest.h>

#include <filesystem>

#include "study/study.h"
#include "study_fixture.h"

namespace praxo::testing::study {
namespace {

std::string boxRow(std::string line, int column, const std::string& number) {
    // `line` is UTF-8 with three-byte box characters only at its ends.
    const std::size_t at = static_cast<std::size_t>(column - 1) + 2;  // "║" at column 4 takes 3 bytes
    line.replace(at, number.size(), number);
    return line;
}

TEST(Summary, NothingTriedShowsThePoolSizeAndZeros) {
    StudyProgram sp(areaPool(1));
    sp.keys().type("R");
    showSummary(sp.p(), true);
    TextScreen& s = sp.screen();
    EXPECT_EQ(s.text(1, 1, 58), "   ╔═════════════════════════════════════════════════════╗");
    EXPECT_EQ(s.text(2, 1, 58), boxRow("   ║ This Study aid contained       questions.           ║", 31, " 9 "));
    EXPECT_EQ(s.text(4, 1, 58), boxRow("   ║ You have attempted to answer      of them.          ║", 35, " 0 "));
    EXPECT_EQ(s.text(6, 28, 3), " 0 ");
    EXPECT_EQ(s.text(6, 35, 3), " 0 ");
    EXPECT_EQ(s.text(9, 16, 3), " 0 ");
    EXPECT_EQ(s.text(9, 23, 3), " 0 ");
    EXPECT_EQ(s.text(12, 1, 58), boxRow("   ║   at     % based on weighted scores from each area  ║", 10, " 0 "));
    EXPECT_EQ(s.text(13, 1, 58), "   ║   of the test.                                      ║");
    EXPECT_EQ(s.text(15, 1, 12), "   ╚════════");  // the exit menu covers the rest
    const ColorScheme& c = sp.p().colors;
    const std::pair<int, int> number{c.highlite.foreground, c.basic.background},
        text{c.basic.foreground, c.basic.background};
    EXPECT_EQ(s.attributeAt(2, 32), number);
    EXPECT_EQ(s.attributeAt(2, 5), text);
    // Four exit options, "Resume Session" last; the recording message is erased.
    EXPECT_EQ(s.text(16, 16, 27), " Exit Options for The Praxo");
    EXPECT_EQ(s.text(17, 16, 22), " Q -       Quit Progra");
    EXPECT_EQ(s.text(20, 16, 24), " R -       Resume Sessio");
    EXPECT_EQ(s.text(24, 1, 75), std::string(75, ' '));
    EXPECT_FALSE(sp.p().session.restartRequested);
    EXPECT_EQ(sp.sessionLines().size(), 1068u);
}

TEST(Summary, EncouragementAboveThreeQuartersAttemptedAndEightyCredited) {
    const struct {
        int inPlay, attempted, creditedPercent;
        bool shown;
    } cases[] = {{30, 23, 81, true}, {30, 23, 80, false}, {4, 3, 100, false}, {4, 4, 81, true}, {0, 0, 0, false}};
    for (const auto& c : cases) {
        StudyProgram sp(areaPool(1));
        SessionStats& st = sp.p().session.stats;
        st.questionsInPlay = static_cast<std::int16_t>(c.inPlay);
        st.attempted = static_cast<std::int16_t>(c.attempted);
        st.creditedPercent = static_cast<std::int16_t>(c.creditedPercent);
        sp.keys().type("M");
        showSummary(sp.p(), true);
        const std::string row13 = sp.screen().text(13, 7, 47);
        if (c.shown) {
            EXPECT_EQ(row13, " I Think You Have It!!  Sign up for the Test!! ") << c.attempted << "/" << c.inPlay;
            EXPECT_EQ(sp.screen().attributeAt(13, 7), std::make_pair(0, int{sp.p().colors.basic.background}));
        } else {
            EXPECT_EQ(row13, " of the test.                                  ") << c.attempted << "/" << c.inPlay;
        }
    }

    // Black on a black background would hide the line: there it stands reversed.
    StudyProgram mono(areaPool(1));
    mono.p().switches.monochromeDisplay = true;
    mono.p().colors = MONOCHROME_DEFAULTS;
    SessionStats& st = mono.p().session.stats;
    st.questionsInPlay = 4;
    st.attempted = 4;
    st.creditedPercent = 100;
    mono.keys().type("M");
    showSummary(mono.p(), true);
    EXPECT_EQ(mono.screen().text(13, 7, 47), " I Think You Have It!!  Sign up for the Test!! ");
    EXPECT_EQ(mono.screen().attributeAt(13, 7), std::make_pair(0, 7));
}

TEST(Summary, PracticeTestSaysWhetherTheLearnerWouldPass) {
    // The mark is the smallest whole number at or above 74 % of the test.
    const std::pair<int, int> marks[] = {{35, 26}, {50, 37}, {1, 1}, {10, 8}, {100, 74}, {27, 20}};
    for (auto [questions, mark] : marks) EXPECT_EQ(passMarkFor(questions), mark) << questions;

    const struct {
        bool sampleTest, writtenTest;
        int inPlay, firstTry;
        std::string verdict;
    } cases[] = {
        {true, false, 35, 26, "Passing is 26 of 35: you would PASS"},
        {true, false, 35, 25, "Passing is 26 of 35: you would not pass yet"},
        {true, false, 50, 37, "Passing is 37 of 50: you would PASS"},
        {false, false, 35, 35, ""},  // plain study is no test
    };
    for (const auto& c : cases) {
        StudyProgram sp(areaPool(1));
        sp.p().session.sampleTestActive = c.sampleTest;
        sp.p().writtenTestActive = c.writtenTest;
        SessionStats& st = sp.p().session.stats;
        st.questionsInPlay = static_cast<std::int16_t>(c.inPlay);
        st.attempted = static_cast<std::int16_t>(c.inPlay);
        st.firstTryCorrect = static_cast<std::int16_t>(c.firstTry);
        sp.keys().type("M");
        showSummary(sp.p(), true);
        // On the empty box line above the estimate: the exit menu covers the box from row 14 on.
        const std::string expected = "   ║ " + c.verdict + std::string(52 - c.verdict.size(), ' ') + "║";
        EXPECT_EQ(sp.screen().text(10, 1, 58), expected) << c.verdict;
        if (!c.verdict.empty()) {
            EXPECT_EQ(sp.screen().attributeAt(10, 6),
                      std::make_pair(int{sp.p().colors.highlite.foreground}, int{sp.p().colors.basic.background}));
        }
    }
}

TEST(Summary, EstimateWeighsAreasByTheirShareOfTheTest) {
    Pool pool = areaPool(2);
    pool.quotas = {2, 2, 2, 2, 2, 5, 5, 5, 5};
    StudyProgram sp(pool);
    for (int q = 1; q <= 10; ++q) sp.indicator(q) = q % 2 ? FIRST_TRY_CORRECT : RETRY_CREDITED;
    EXPECT_EQ(comprehensionEstimate(sp.p()), 33);
    sp.keys().type("M");
    showSummary(sp.p(), false);
    EXPECT_EQ(sp.screen().text(12, 10, 4), " 33 ");

    StudyProgram noQuotas(areaPool(1, 0));
    noQuotas.indicator(1) = FIRST_TRY_CORRECT;
    EXPECT_EQ(comprehensionEstimate(noQuotas.p()), 0);
}

TEST(Summary, CountsAfterAMissAndTheirShare) {
    StudyProgram sp(areaPool(1));
    sp.indicator(1) = FIRST_TRY_CORRECT;
    sp.indicator(2) = RETRY_CREDITED;
    sp.indicator(3) = RETRY_CREDITED;
    sp.indicator(4) = MISSED;
    computeSessionStats(sp.p());
    sp.keys().type("M");
    showSummary(sp.p(), true);
    EXPECT_EQ(sp.screen().text(4, 35, 3), " 4 ");
    EXPECT_EQ(sp.screen().text(6, 28, 3), " 1 ");
    EXPECT_EQ(sp.screen().text(6, 35, 4), " 25 ");
    EXPECT_EQ(sp.screen().text(9, 16, 3), " 2 ");
    EXPECT_EQ(sp.screen().text(9, 23, 4), " 50 ");
}

TEST(Summary, MainMenuRequestsTheRestart) {
    StudyProgram sp(areaPool(1));
    sp.keys().type("m");
    showSummary(sp.p(), false);
    EXPECT_TRUE(sp.p().session.restartRequested);
}

TEST(Summary, QuitEndsTheProgramWithTheScreenStanding) {
    StudyProgram sp(areaPool(1));
    sp.keys().type("Q");
    try {
        showSummary(sp.p(), true);
        FAIL() << "no program end";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitStatus, 0);
    }
    EXPECT_EQ(sp.screen().cursorRow(), 24);
    EXPECT_EQ(sp.screen().cursorColumn(), 1);
    EXPECT_EQ(sp.screen().text(16, 16, 27), " Exit Options for The Praxo");
}

TEST(Summary, DetailedScoreThenResumeDrawsTheMenuOverTheChart) {
    StudyProgram sp(areaPool(1));
    sp.keys().type("D");
    sp.keys().type(" ");  // leaves the chart
    sp.keys().type("R");
    showSummary(sp.p(), true);
    EXPECT_EQ(sp.screen().text(1, 5, 26), "Detailed Score by Category");
    EXPECT_EQ(sp.screen().text(16, 16, 27), " Exit Options for The Praxo");
    EXPECT_FALSE(sp.p().session.restartRequested);
}

TEST(Summary, FailedSaveGoesThroughTheHandlerAndIsRetried) {
    StudyProgram sp(areaPool(1));
    // A directory where the session file should go makes the save fail.
    std::filesystem::create_directory(sp.fake.dir.path() / "NONAME.SCT");
    int handled = 0;
    sp.p().failureHandler = [&](const Failure&) {
        ++handled;
        std::filesystem::remove(sp.fake.dir.path() / "NONAME.SCT");
        return FailureOutcome::RETRY;
    };
    sp.keys().type("M");
    showSummary(sp.p(), true);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(sp.sessionLines().size(), 1068u);
}

}  // namespace
}  // namespace praxo::testing::study
