// Question selection: the walk in every study mode, the weighted draw, the area menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "study/study.h"
#include "study_fixture.h"

namespace praxo::testing::study {
namespace {

// Answers the presented question as feedback would, without its screens.
void answer(StudyProgram& sp, bool correct) {
    Program& p = sp.p();
    // Acts on whatever question is presented, so calling it twice in a row counts as two answers
    // to the same question.
    ++p.session.answersGiven[p.pool.presented.area];
    std::int16_t& ind = p.session.scoreIndicator[p.pool.presented.number];
    ind = indicatorAfterAnswer(ind, correct);
}

// Selects the next question; 0 when the walk ended the session (the summary's "M" chosen).
int next(StudyProgram& sp) {
    // The flag is the only sign that the walk ended, so one left from an earlier call would be
    // taken for an end of this one.
    sp.p().session.restartRequested = false;
    sp.keys().keys.clear();
    // Waits for the summary in case the walk ends; when a question is found instead, the unused
    // key is cleared below.
    sp.keys().type("M");
    selectNextQuestion(sp.p());
    if (sp.p().session.restartRequested) return 0;
    sp.keys().keys.clear();
    return sp.p().pool.presented.number;
}

// A question counts as done with either credited state, but RETRY_ONCE is still open, so the walk
// goes from 1 straight to 4 without wrapping.
TEST(PlainStudy, WalksOnFromTheLastQuestionAndSkipsCreditedOnes) {
    StudyProgram sp(areaPool(1));
    sp.indicator(2) = FIRST_TRY_CORRECT;
    sp.indicator(3) = RETRY_CREDITED;
    sp.indicator(4) = RETRY_ONCE;
    EXPECT_EQ(next(sp), 1);
    EXPECT_EQ(sp.screen().text(1, 60, 5), "╡  1╞");
    EXPECT_EQ(next(sp), 4);
    EXPECT_EQ(sp.screen().text(1, 60, 5), "╡  4╞");
    EXPECT_EQ(sp.p().session.wrapCount, 0);
    EXPECT_EQ(sp.screen().text(24, 3, 58), "├───────────────────── Obtaining next Question - Stand by ");
}

TEST(PlainStudy, EverythingCreditedEndsAtTheFirstCall) {
    StudyProgram sp(areaPool(1));
    for (int q = 1; q <= 9; ++q) sp.indicator(q) = FIRST_TRY_CORRECT;
    EXPECT_EQ(next(sp), 0);
    EXPECT_EQ(sp.p().session.wrapCount, 1);  // the second wrap ended the walk
    // The end-of-pool exit options have no "Resume Session".
    EXPECT_EQ(sp.screen().text(17, 16, 20), " Q -       Quit Prog");
    EXPECT_EQ(sp.screen().text(19, 16, 18), " M -       Main Me");
    EXPECT_EQ(sp.screen().text(20, 16, 5), "     ");
}

// After a miss one right answer is not enough; the second gives RETRY_CREDITED. Each return to 6
// passes the end of the pool once, and since a second wrap ends the walk, the count must start
// afresh with every question presented.
TEST(PlainStudy, OneUncreditedQuestionComesBackUntilCredited) {
    StudyProgram sp(areaPool(1));
    for (int q = 1; q <= 9; ++q) sp.indicator(q) = q == 6 ? NOT_TRIED : FIRST_TRY_CORRECT;
    ASSERT_EQ(next(sp), 6);
    answer(sp, false);
    ASSERT_EQ(next(sp), 6);
    answer(sp, true);
    ASSERT_EQ(next(sp), 6);
    answer(sp, true);
    EXPECT_EQ(sp.indicator(6), RETRY_CREDITED);
    EXPECT_EQ(next(sp), 0);
}

TEST(PlainStudy, ResumeStartsAtTheSavedQuestion) {
    StudyProgram sp(areaPool(1));
    sp.p().session.resumePosition = 5;
    EXPECT_EQ(next(sp), 5);
    // The saved position serves once; left in place, it would send the next search back to the
    // same question.
    EXPECT_EQ(sp.p().session.resumePosition, 0);

    StudyProgram credited(areaPool(1));
    credited.indicator(5) = FIRST_TRY_CORRECT;
    credited.p().session.resumePosition = 5;
    // The saved position is where the search starts, not a question that must be asked: 5 is
    // credited, so 6 comes up.
    EXPECT_EQ(next(credited), 6);
}

TEST(SpecificArea, PassesOverOtherAreasWhileTheCounterStepsOn) {
    StudyProgram sp(areaPool(2));  // area 3 holds questions 5 and 6
    sp.p().session.specificArea = 3;
    EXPECT_EQ(next(sp), 5);
    EXPECT_EQ(sp.p().session.currentQuestionNumber, 5);
    answer(sp, true);
    EXPECT_EQ(next(sp), 6);
    answer(sp, false);
    EXPECT_EQ(next(sp), 6);  // after a whole pass round the pool
    // Question 6 was missed, so it needs two right answers, both given while it is still the one
    // presented. Question 5 was right the first time, which leaves nothing open in the area.
    answer(sp, true);
    answer(sp, true);
    EXPECT_EQ(next(sp), 0);
}

TEST(SpecificArea, MenuListsNineRowsAndSetsTheArea) {
    StudyProgram sp(areaPool(1));
    // The menu letter gives the area by its place, in lower case too: c is the third row, area 3.
    sp.keys().type("c");
    selectSpecificArea(sp.p());
    EXPECT_EQ(sp.p().session.specificArea, 3);
    EXPECT_EQ(sp.screen().text(5, 26, 30), " Select Specific Area to Study");
    EXPECT_EQ(sp.screen().text(6, 26, 30), " A -     Rules and regulations");
    EXPECT_EQ(sp.screen().text(14, 26, 31), " I -     Antennas and feed line");
}

TEST(WeightedDraw, WeightsOfThePartExample) {
    StudyProgram sp(areaPool(10, 3));  // nine areas of 3 test questions each
    computeAreaTallies(sp.p());
    EXPECT_EQ(areaDrawWeight(sp.p(), 1), 75);
    // Only the indicators change here, so the fall from 75 to 16 comes from the results alone; the
    // tallies are computed again before the weight is read.
    for (int q = 1; q <= 10; ++q) sp.indicator(q) = q <= 8 ? FIRST_TRY_CORRECT : MISSED;  // 10 tries at 80 %
    computeAreaTallies(sp.p());
    EXPECT_EQ(areaDrawWeight(sp.p(), 1), 16);
}

// Nine equal weights of 11 add up to 99, and area n takes the draws from 11(n - 1) + 1 to 11n: 12
// to 22 is area 2, 45 to 55 area 5. The ends need care: 0 still belongs to area 1, and 100, past
// the sum, to area 9.
TEST(WeightedDraw, EqualWeightsSplitTheDrawIntoElevens) {
    const struct {
        int draw;
        int area;
    } cases[] = {{0, 1}, {11, 1}, {12, 2}, {22, 2}, {23, 3}, {50, 5}, {88, 8}, {89, 9}, {100, 9}};
    for (const auto& c : cases) {
        StudyProgram sp(areaPool(2, 3));
        sp.fake.random.values = {c.draw / 100.0};
        chooseWeightedArea(sp.p());
        EXPECT_EQ(sp.p().session.specificArea, c.area) << "draw " << c.draw;
        EXPECT_EQ(sp.p().session.tallies[4].weight, 11);
    }
}

TEST(WeightedDraw, ExhaustedAreaIsExcludedAndTheDrawRepeated) {
    StudyProgram sp(areaPool(2, 3));
    sp.p().session.autoWeighted = true;
    sp.indicator(9) = FIRST_TRY_CORRECT;  // area 5 holds 9 and 10
    sp.indicator(10) = FIRST_TRY_CORRECT;
    // Four untried areas of equal weight lie on each side of area 5, so a draw of one half aims at
    // the middle.
    sp.fake.random.values = {0.5};
    // Starting behind question 10 with one wrap counted, a walk confined to area 5 finds nothing
    // up to 18 and meets its second wrap there, which shows the area to be exhausted.
    sp.p().session.currentQuestionNumber = 10;
    sp.p().session.wrapCount = 1;  // the walk has already wrapped since the last question
    const int q = next(sp);
    EXPECT_EQ(sp.p().session.tallies[5].weight, 0);
    EXPECT_NE(q, 0);
    EXPECT_NE(sp.p().pool.index.entries[q].area, 5);
    // One exhausted area only drops out of the draw; the weighted mode goes on with the others.
    EXPECT_TRUE(sp.p().session.autoWeighted);
}

TEST(WeightedDraw, EndsWhenEveryAreaIsExhausted) {
    StudyProgram sp(areaPool(1, 3));
    for (int q = 1; q <= 9; ++q) sp.indicator(q) = FIRST_TRY_CORRECT;
    sp.p().session.autoWeighted = true;
    // The draws are scattered over the whole range so that they do not all aim at the same area.
    sp.fake.random.values = {0.05, 0.3, 0.55, 0.8, 0.99, 0.15, 0.65, 0.4, 0.9};
    EXPECT_EQ(next(sp), 0);
    EXPECT_FALSE(sp.p().session.autoWeighted);
    EXPECT_EQ(sp.p().session.specificArea, 1);
    for (int a = 1; a <= 9; ++a) EXPECT_EQ(sp.p().session.tallies[a].weight, 0) << a;
}

// With every quota 0 there is no total to take a share of; the draw must still settle on an area,
// and one half gives the middle one.
TEST(WeightedDraw, QuotasSummingToZeroDoNotFail) {
    StudyProgram sp(areaPool(1, 0));
    sp.fake.random.values = {0.5};
    chooseWeightedArea(sp.p());
    EXPECT_EQ(sp.p().session.specificArea, 5);
}

// Runs a whole sample test, every question answered right; returns the questions asked.
std::vector<int> runSampleTest(StudyProgram& sp) {
    sp.p().session.sampleTestActive = true;
    sp.fake.random.values = {0.13, 0.77, 0.42, 0.0, 0.99, 0.58, 0.31, 0.86};
    std::vector<int> asked;
    for (int q; (q = next(sp)) != 0;) {
        asked.push_back(q);
        answer(sp, true);
        // Every question is answered right and so credited, which should end the test well before
        // this; the limit turns an endless walk into a failed count.
        if (asked.size() > 600) break;
    }
    return asked;
}

TEST(SampleTest, EachAreaGivesItsQuotaInAreaOrderAndNoQuestionTwice) {
    Pool pool = areaPool(4, 2);
    // Quotas count from 0 while areas count from 1, so index 2 is area 3 and index 6 is area 7.
    // The total is seven areas of 2, none from area 3 and 3 from area 7: 17.
    pool.quotas[2] = 0;  // area 3 is left out
    pool.quotas[6] = 3;
    StudyProgram sp(pool);
    const auto asked = runSampleTest(sp);
    std::map<int, int> perArea;
    int lastArea = 0;
    for (int q : asked) {
        const int area = sp.p().pool.index.entries[q].area;
        EXPECT_GE(area, lastArea) << "question " << q;
        lastArea = area;
        ++perArea[area];
    }
    EXPECT_EQ(std::set<int>(asked.begin(), asked.end()).size(), asked.size());
    EXPECT_EQ(asked.size(), 17u);
    EXPECT_EQ(perArea[3], 0);
    EXPECT_EQ(perArea[7], 3);
    EXPECT_EQ(perArea[9], 2);
    // One past the last area marks the test as finished.
    EXPECT_EQ(sp.p().pool.currentTestArea, 10);
}

TEST(SampleTest, AreaWithTooFewQuestionsIsCutAfterTwoWraps) {
    Pool pool = areaPool(2, 2);
    pool.quotas[3] = 5;  // area 4 has only two questions
    StudyProgram sp(pool);
    const auto asked = runSampleTest(sp);
    EXPECT_EQ(asked.size(), 18u);
    // The quota is lowered to what the area could give, so the test moves on with 2 instead of
    // waiting for 5; nine areas of 2 make the 18.
    EXPECT_EQ(sp.p().pool.index.areas[4].examQuota, 2);
}

TEST(SampleTest, ShippedPoolWithoutGroupsGivesEveryQuota) {
    FakeProgram fp;
    for (const char* ext : {".qdb", ".qdx", ".edx", ".edb"})
        std::filesystem::copy_file(std::filesystem::path(PRAXO_DATA_DIR) / (std::string("SAMPLE") + ext),
                                   fp.fake.dir.path() / (std::string("SAMPLE") + ext));
    Program& p = fp.program;
    p.pool.poolName = "SAMPLE";
    loadStudyPool(p);
    p.session.sessionFileName = "NONAME.SCS";
    p.session.sampleTestActive = true;
    fp.fake.random.values = {0.21, 0.64, 0.05, 0.93, 0.47};
    std::map<int, int> perArea;
    std::set<int> asked;
    for (int i = 0; i < 600; ++i) {
        // The same steps as next(), written out because this case runs on a FakeProgram and not a
        // StudyProgram.
        fp.keys().keys.clear();
        fp.keys().type("M");
        selectNextQuestion(p);
        if (p.session.restartRequested) break;
        const int q = p.pool.presented.number;
        EXPECT_TRUE(asked.insert(q).second) << "question " << q << " asked twice";
        // Without group codes the quotas have to be met by the plain walk, not by one question per
        // group.
        EXPECT_TRUE(p.pool.index.entries[q].group.empty());
        ++perArea[p.pool.presented.area];
        ++p.session.answersGiven[p.pool.presented.area];
        p.session.scoreIndicator[q] = FIRST_TRY_CORRECT;
    }
    for (int a = 1; a <= 9; ++a) EXPECT_EQ(perArea[a], p.pool.index.areas[a].examQuota) << "area " << a;
    EXPECT_EQ(static_cast<int>(asked.size()), p.pool.index.examQuotaTotal);
}

// A pool whose questions carry group codes after the area digit.
Pool groupPool(const std::vector<std::pair<int, std::string>>& questions, const std::array<int, 9>& quotas) {
    Pool pool;
    pool.quotas = quotas;
    // Questions are numbered from 1 in list order, and the group follows the area digit: area 1
    // with T1A becomes "1T1A".
    for (const auto& [area, group] : questions) pool.add(area).areaField = std::to_string(area) + group;
    return pool;
}

TEST(SampleTestWithGroups, OneQuestionOfEveryGroupInAreaOrder) {
    const std::vector<std::pair<int, std::string>> questions{
        {1, "T1A"}, {1, "T1A"}, {1, "T1B"}, {1, "T1A"}, {1, "T1B"}, {1, "T1C"},
        {2, "T2A"}, {2, "T2A"}, {2, "T2B"}, {3, "T3A"}, {3, "T3A"}, {3, "T3A"},
    };
    // Each quota equals the number of groups in its area, 3, 2 and 1, so six of the twelve
    // questions are asked. The groups differ in size, and a draw that ignored them could take T1A
    // twice.
    Pool pool = groupPool(questions, {3, 2, 1, 0, 0, 0, 0, 0, 0});
    for (int round = 0; round < 5; ++round) {
        StudyProgram sp(pool);
        // The draws shift with every round, so the result must not hang on one lucky sequence.
        sp.fake.random.values = {0.1 * round, 0.9 - 0.1 * round, 0.45};
        const auto asked = runSampleTest(sp);
        std::vector<std::string> groups;
        for (int q : asked) groups.push_back(sp.p().pool.index.entries[q].group);
        std::vector<std::string> sorted = groups;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"T1A", "T1B", "T1C", "T2A", "T2B", "T3A"})) << "round " << round;
        // Compares only the area digit, the second character, because the groups within an area
        // may come in any order.
        EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end(),
                                   [](const std::string& a, const std::string& b) { return a[1] < b[1]; }));
    }
}

TEST(SampleTestWithGroups, QuotaAboveTheGroupsGivesOnePerGroupThenMovesOn) {
    const std::vector<std::pair<int, std::string>> questions{
        {1, "T1A"}, {1, "T1A"}, {1, "T1A"}, {1, "T1B"}, {1, "T1B"}, {2, "T2A"}, {2, "T2B"},
    };
    StudyProgram sp(groupPool(questions, {4, 2, 0, 0, 0, 0, 0, 0, 0}));
    const auto asked = runSampleTest(sp);
    // Area 1 has two groups for a quota of 4 and gives 2; area 2 gives its 2. The check must stop
    // the test on failure, since asked[2] and asked[3] are read below.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(sp.p().pool.index.areas[1].examQuota, 2);  // cut to what the groups gave
    EXPECT_EQ(sp.p().pool.index.entries[asked[2]].area, 2);
    EXPECT_EQ(sp.p().pool.index.entries[asked[3]].area, 2);
}

TEST(SampleTestWithGroups, QuestionOfAreaZeroStopsTheTestAsTheWalkDoes) {
    Pool pool = groupPool({{1, "T1A"}, {1, "T1B"}, {2, "T2A"}}, {1, 1, 0, 0, 0, 0, 0, 0, 0});
    pool.questions[1].areaField = "XT1B";  // no area digit
    StudyProgram sp(pool);
    sp.p().session.sampleTestActive = true;
    // This key answers the wait at the error message. next() is not used here because it would
    // replace the key with its own.
    sp.keys().type(" ");
    try {
        selectNextQuestion(sp.p());
        FAIL() << "the draw passed over a question of area 0";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitStatus, 1);
    }
    EXPECT_EQ(sp.screen().text(23, 10, 32), "Error in  2 Invalid Segment type");
}

}  // namespace
}  // namespace praxo::testing::study
