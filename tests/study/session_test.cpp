// Session state: the retry rule, statistics, and the session file written and read back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "study/study.h"
#include "study_fixture.h"

namespace praxo::testing::study {
namespace {

TEST(RetryRule, TransitionsOfTheScoreIndicator) {
    const struct {
        std::int16_t before;
        bool correct;
        std::int16_t after;
    } cases[] = {
        {NOT_TRIED, true, FIRST_TRY_CORRECT}, {NOT_TRIED, false, MISSED},
        {MISSED, true, RETRY_ONCE},           {MISSED, false, MISSED},
        {RETRY_ONCE, true, RETRY_CREDITED},   {RETRY_ONCE, false, RETRY_ONCE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(indicatorAfterAnswer(c.before, c.correct), c.after) << c.before << (c.correct ? " right" : " wrong");
}

TEST(RetryRule, MissedQuestionNeedsTwoLaterRightAnswers) {
    std::int16_t ind = indicatorAfterAnswer(NOT_TRIED, false);
    std::vector<std::int16_t> seen{ind};
    for (bool correct : {true, false, true}) seen.push_back(ind = indicatorAfterAnswer(ind, correct));
    EXPECT_EQ(seen, (std::vector<std::int16_t>{MISSED, RETRY_ONCE, RETRY_ONCE, RETRY_CREDITED}));
}

TEST(SessionStats, SharesOfTriedQuestionsRoundHalfToEven) {
    const struct {
        std::vector<std::int16_t> indicators;  // of questions 1..n, the rest untried
        int inPlay;
        SessionStats expected;
    } cases[] = {
        {{}, 9, {9, 0, 0, 0, 0, 0, 0}},
        // 1 of 8 is 12.5 -> 12, 3 of 8 is 37.5 -> 38
        {{1, -1, -1, -1, -1, -1, -1, -1}, 9, {9, 8, 1, 1, 89, 12, 12}},
        {{1, 1, 1, 2, -1, 3, 2, 2}, 9, {9, 8, 3, 4, 89, 38, 50}},
        // a test of length 0 gives 0, not a failure
        {{1}, 0, {0, 1, 1, 1, 0, 100, 100}},
    };
    for (const auto& c : cases) {
        StudyProgram sp(areaPool(1));
        for (std::size_t i = 0; i < c.indicators.size(); ++i) sp.indicator(static_cast<int>(i) + 1) = c.indicators[i];
        sp.p().session.stats.questionsInPlay = static_cast<std::int16_t>(c.inPlay);
        computeSessionStats(sp.p());
        const SessionStats& s = sp.p().session.stats;
        EXPECT_EQ(s.questionsInPlay, c.expected.questionsInPlay);
        EXPECT_EQ(s.attempted, c.expected.attempted);
        EXPECT_EQ(s.firstTryCorrect, c.expected.firstTryCorrect);
        EXPECT_EQ(s.credited, c.expected.credited);
        EXPECT_EQ(s.attemptedPercent, c.expected.attemptedPercent);
        EXPECT_EQ(s.firstTryPercent, c.expected.firstTryPercent);
        EXPECT_EQ(s.creditedPercent, c.expected.creditedPercent);
    }
}

TEST(AreaTallies, CountPerAreaAndLeaveWeights) {
    StudyProgram sp(areaPool(8));  // questions 1-8 area 1, 9-16 area 2, ...
    sp.indicator(1) = FIRST_TRY_CORRECT;
    for (int q = 2; q <= 8; ++q) sp.indicator(q) = MISSED;
    sp.indicator(9) = RETRY_CREDITED;
    sp.indicator(10) = RETRY_ONCE;
    sp.p().session.tallies[2].weight = 0;
    computeAreaTallies(sp.p());
    const auto& t = sp.p().session.tallies;
    EXPECT_EQ(t[1].tried, 8);
    EXPECT_EQ(t[1].credited, 1);
    EXPECT_EQ(t[1].percent, 12);
    EXPECT_EQ(t[2].tried, 2);
    EXPECT_EQ(t[2].credited, 1);
    EXPECT_EQ(t[2].percent, 50);
    EXPECT_EQ(t[2].weight, 0);
    EXPECT_EQ(t[3].tried, 0);
    EXPECT_EQ(t[3].percent, 0);
}

TEST(AreaTallies, UnknownIndicatorStopsWithItsMessage) {
    StudyProgram sp(areaPool(1));
    sp.indicator(4) = 7;
    sp.keys().type(" ");
    sp.screen().locate(5, 1);
    try {
        computeAreaTallies(sp.p());
        FAIL() << "no program end";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitStatus, 1);
    }
    // On the status row, wherever the cursor stood; and for stderr afterwards.
    EXPECT_EQ(sp.screen().text(23, 10, 30), "Error: invalid Score indicator");
    EXPECT_EQ(sp.p().reportAfterEnd, "praxo: Error: invalid Score indicator (question 0)");
}

// A pool of 18 questions, two per area, with some progress and question 17 on screen.
StudyProgram& withProgress(StudyProgram& sp) {
    sp.indicator(1) = FIRST_TRY_CORRECT;
    sp.indicator(2) = MISSED;
    sp.indicator(9) = RETRY_ONCE;
    sp.indicator(18) = RETRY_CREDITED;
    sp.p().session.answersGiven[1] = 3;
    sp.p().session.answersGiven[5] = 1;
    sp.p().pool.presented.number = 17;
    return sp;
}

TEST(SessionFile, SavedLineByLine) {
    StudyProgram sp(areaPool(2, 3));
    withProgress(sp);
    saveSession(sp.p());

    const std::string bytes = sp.fake.dir.read("NONAME.SCT");
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    auto lines = sp.sessionLines();
    ASSERT_EQ(lines.size(), 1068u);
    auto line = [&](int n) { return lines[static_cast<std::size_t>(n - 1)]; };
    EXPECT_EQ(line(1), " 1 ");
    EXPECT_EQ(line(3), "-1 ");
    EXPECT_EQ(line(17), " 2 ");
    EXPECT_EQ(line(35), " 3 ");
    EXPECT_EQ(line(1049), " 17 ");
    EXPECT_EQ(line(1045), " 0 ");
    EXPECT_EQ(line(1047), " 0 ");
    EXPECT_EQ(line(1050), " 0 ");
    for (int q = 1; q <= 18; ++q) EXPECT_EQ(line(2 * q), " " + std::to_string((q + 1) / 2) + " ") << q;
    for (int q = 19; q <= 524; ++q) EXPECT_EQ(line(2 * q), " 0 ") << q;
    for (int q = 19; q <= 522; ++q) EXPECT_EQ(line(2 * q - 1), " 0 ") << q;
    EXPECT_EQ(line(1051), " 3 ");  // quota of area 1
    EXPECT_EQ(line(1052), " 3 ");  // answers given in area 1
    EXPECT_EQ(line(1060), " 1 ");  // answers given in area 5
    EXPECT_EQ(line(1068), " 0 ");
}

TEST(SessionFile, SessionFieldsTravelInTheLastSlots) {
    StudyProgram sp(areaPool(2));
    Program& p = sp.p();
    p.session.specificArea = 4;
    p.session.sampleTestActive = true;
    p.session.autoWeighted = true;
    p.pool.presented.number = 9;
    saveSession(p);
    auto lines = sp.sessionLines();
    EXPECT_EQ(lines[1044], " 4 ");
    EXPECT_EQ(lines[1046], " 1 ");
    EXPECT_EQ(lines[1048], " 9 ");
    EXPECT_EQ(lines[1049], " 1 ");
}

TEST(SessionFile, PoolBeyond522QuestionsKeepsItsFieldsInTheThreeSlotsAfterIt) {
    StudyProgram saved(areaPool(67));  // 603 questions: slots 604 to 606 carry the session fields
    Program& p = saved.p();
    saved.indicator(1) = FIRST_TRY_CORRECT;
    saved.indicator(603) = MISSED;
    p.session.specificArea = 4;
    p.session.sampleTestActive = true;
    p.session.autoWeighted = true;
    p.pool.presented.number = 600;
    saveSession(p);
    auto lines = saved.sessionLines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(2 * 606 + 18));
    ASSERT_EQ(sessionFileLines(603), 1230);
    EXPECT_EQ(lines[2 * 603 - 2], "-1 ");    // question 603
    EXPECT_EQ(lines[2 * 603 - 1], " 9 ");    // its area
    EXPECT_EQ(lines[2 * 604 - 2], " 4 ");    // specific area
    EXPECT_EQ(lines[2 * 605 - 2], " 1 ");    // sample test
    EXPECT_EQ(lines[2 * 606 - 2], " 600 ");  // question on screen
    EXPECT_EQ(lines[2 * 606 - 1], " 1 ");    // auto-weighted
    EXPECT_EQ(lines[2 * 606], " 1 ");        // quota of area 1

    StudyProgram loaded(areaPool(67));
    loaded.fake.dir.write("NONAME.SCT", saved.fake.dir.read("NONAME.SCT"));
    loadSession(loaded.p());
    EXPECT_EQ(loaded.indicator(1), FIRST_TRY_CORRECT);
    EXPECT_EQ(loaded.indicator(603), MISSED);
    EXPECT_EQ(loaded.p().session.resumePosition, 600);
    EXPECT_EQ(loaded.p().session.specificArea, 4);
    EXPECT_TRUE(loaded.p().session.sampleTestActive);
    EXPECT_TRUE(loaded.p().session.autoWeighted);
}

TEST(SessionFile, FileOfAnotherPoolSizeIsRefusedWithItsCounts) {
    StudyProgram small(areaPool(2));  // 18 questions: 1068 lines
    saveSession(small.p());
    StudyProgram large(areaPool(67));  // 603 questions: 1230 lines
    saveSession(large.p());
    const struct {
        StudyProgram* loader;
        StudyProgram* writer;
        const char* message;
    } cases[] = {
        {&large, &small, "holds 1068 values, not the 1230 of this pool"},
        {&small, &large, "holds 1230 values, not the 1068 of this pool"},
    };
    for (const auto& c : cases) {
        c.loader->fake.dir.write("OTHER.SCT", c.writer->fake.dir.read("NONAME.SCT"));
        c.loader->p().session.sessionFileName = "OTHER.SCT";
        try {
            loadSession(c.loader->p());
            ADD_FAILURE() << c.message << ": loaded";
        } catch (const Failure& f) {
            EXPECT_EQ(f.number, FAIL_INPUT_PAST_END);
            EXPECT_EQ(f.message, std::string("Session file OTHER.SCT ") + c.message);
        }
    }
}

TEST(SessionFile, LoadAfterSaveRestoresTheState) {
    StudyProgram saved(areaPool(2, 3));
    withProgress(saved);
    saved.p().session.specificArea = 6;
    saved.p().session.autoWeighted = true;
    saveSession(saved.p());

    StudyProgram loaded(areaPool(2, 3));
    loaded.fake.dir.write("NONAME.SCT", saved.fake.dir.read("NONAME.SCT"));
    loadSession(loaded.p());
    const SessionState& a = saved.p().session;
    const SessionState& b = loaded.p().session;
    for (int q = 1; q <= QUESTION_SLOTS; ++q) {
        ASSERT_EQ(b.scoreIndicator[q], a.scoreIndicator[q]) << q;
        if (q <= 18) {
            ASSERT_EQ(loaded.p().pool.index.entries[q].area, saved.p().pool.index.entries[q].area) << q;
        }
    }
    for (int ar = 1; ar <= AREA_COUNT; ++ar) {
        EXPECT_EQ(b.answersGiven[ar], a.answersGiven[ar]);
        EXPECT_EQ(loaded.p().pool.index.areas[ar].examQuota, 3);
    }
    EXPECT_EQ(b.resumePosition, 17);
    EXPECT_EQ(b.specificArea, 6);
    EXPECT_TRUE(b.autoWeighted);
    EXPECT_FALSE(b.sampleTestActive);
}

TEST(SessionFile, ResumedSampleTestKeepsTheQuotasOfTheFile) {
    StudyProgram saved(areaPool(2, 1));
    saved.p().session.sampleTestActive = true;
    saved.p().pool.index.areas[2].examQuota = 0;  // lowered by the walk
    saveSession(saved.p());

    StudyProgram loaded(areaPool(2, 1));
    loaded.fake.dir.write("NONAME.SCT", saved.fake.dir.read("NONAME.SCT"));
    loadSession(loaded.p());
    EXPECT_TRUE(loaded.p().session.sampleTestActive);
    EXPECT_EQ(loaded.p().pool.index.areas[1].examQuota, 1);
    EXPECT_EQ(loaded.p().pool.index.areas[2].examQuota, 0);
}

TEST(SessionFile, DamagedFilesAreRefusedWithoutTouchingTheState) {
    StudyProgram good(areaPool(2));
    good.indicator(1) = FIRST_TRY_CORRECT;
    saveSession(good.p());
    const auto lines = good.sessionLines();

    const struct {
        const char* what;
        int line;  // 1-based line to replace, 0: cut the file after 1000 lines
        const char* value;
        int failure;          // expected failure number
        const char* message;  // part of the expected message, "" for the handler's own
    } cases[] = {
        {"too short", 0, "", FAIL_INPUT_PAST_END, ""},
        {"not a number", 7, "x1", FAIL_ILLEGAL_FUNCTION_CALL, "not a number"},
        {"sign only", 7, "-", FAIL_ILLEGAL_FUNCTION_CALL, "not a number"},
        {"too large", 7, "40000", FAIL_OVERFLOW, "too large"},
        {"area outside 0 to 9", 4, "12", FAIL_SUBSCRIPT_OUT_OF_RANGE, "outside 0 to 9"},
        {"negative area", 4, "-1", FAIL_SUBSCRIPT_OUT_OF_RANGE, "outside 0 to 9"},
        {"specific area 10", 1045, "10", FAIL_SUBSCRIPT_OUT_OF_RANGE, "outside 0 to 9"},
        {"sample flag 2", 1047, "2", FAIL_SUBSCRIPT_OUT_OF_RANGE, "outside 0 to 1"},
        {"weighted flag 5", 1050, "5", FAIL_SUBSCRIPT_OUT_OF_RANGE, "outside 0 to 1"},
        {"question beyond the pool", 1049, "19", FAIL_SUBSCRIPT_OUT_OF_RANGE, "outside 0 to 18"},
        {"negative quota", 1051, "-3", FAIL_SUBSCRIPT_OUT_OF_RANGE, "outside 0"},
    };
    for (const auto& c : cases) {
        std::string bytes;
        const std::size_t keep = c.line == 0 ? 1000 : lines.size();
        for (std::size_t i = 0; i < keep; ++i)
            bytes += (static_cast<int>(i) + 1 == c.line ? std::string(c.value) : lines[i]) + "\r\n";
        StudyProgram sp(areaPool(2));
        sp.fake.dir.write("NONAME.SCT", bytes);
        try {
            loadSession(sp.p());
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const Failure& f) {
            EXPECT_EQ(f.number, c.failure) << c.what;
            EXPECT_NE(f.message.find(c.message), std::string::npos) << c.what << ": " << f.message;
        }
        EXPECT_EQ(sp.indicator(1), NOT_TRIED) << c.what;
        EXPECT_EQ(sp.p().pool.index.entries[1].area, 1) << c.what;
    }
}

TEST(SessionFile, UnknownIndicatorInTheFileStopsWithTheIndicatorMessage) {
    StudyProgram good(areaPool(2));
    saveSession(good.p());
    auto lines = good.sessionLines();
    lines[4] = " 5 ";  // indicator of question 3
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    StudyProgram sp(areaPool(2));
    sp.fake.dir.write("NONAME.SCT", bytes);
    sp.keys().type(" ");
    // The resume's load message stands, the cursor after it.
    sp.screen().locate(23, 10);
    sp.screen().print(" Data from previous session is being obtained - Stand By ");
    EXPECT_THROW(loadSession(sp.p()), ProgramEnd);
    EXPECT_EQ(sp.screen().text(23, 10, 57), "Error: invalid Score indicator" + std::string(27, ' '))
        << "in place of the load message, not after it over the frame";
    EXPECT_EQ(sp.screen().text(24, 1, 80), std::string(80, ' '));
}

TEST(SessionFile, ValuesMayBeSeparatedByCommasAndBlanks) {
    StudyProgram good(areaPool(2));
    good.indicator(2) = MISSED;
    saveSession(good.p());
    auto lines = good.sessionLines();
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); i += 2) bytes += lines[i] + "," + lines[i + 1] + "\r\n";
    StudyProgram sp(areaPool(2));
    sp.fake.dir.write("NONAME.SCT", bytes);
    loadSession(sp.p());
    EXPECT_EQ(sp.indicator(2), MISSED);
    EXPECT_EQ(sp.p().pool.index.entries[18].area, 9);
}

TEST(SessionFile, MissingFileIsFileNotFound) {
    StudyProgram sp(areaPool(1));
    sp.p().session.sessionFileName = "GONE.SCT";
    try {
        loadSession(sp.p());
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FAIL_FILE_NOT_FOUND);
    }
}

TEST(SessionFile, ReplacesAnOlderFileOfAnyLetterCase) {
    StudyProgram sp(areaPool(1));
    sp.fake.dir.write("noname.sct", "old");
    saveSession(sp.p());
    EXPECT_EQ(sp.sessionLines("noname.sct").size(), 1068u);
}

TEST(SessionFile, AFifoAtTheSessionsNameIsRefusedWithItsName) {
    StudyProgram sp(areaPool(1));
    ASSERT_EQ(::mkfifo((sp.fake.dir.path() / "NONAME.SCT").c_str(), 0600), 0);
    try {
        saveSession(sp.p());
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FAIL_BAD_FILE_NAME);
        EXPECT_EQ(f.message, "Bad file name or number - NONAME.SCT");
    }
    EXPECT_TRUE(std::filesystem::is_fifo(sp.fake.dir.path() / "NONAME.SCT"));
}

}  // namespace
}  // namespace praxo::testing::study
