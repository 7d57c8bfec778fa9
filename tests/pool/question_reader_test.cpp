#include "pool/question_reader.h"

#include <gtest/gtest.h>

#include "pool/pool_index.h"
#include "pool/text_record.h"
#include "pool_fixture.h"
#include "study/study.h"

namespace praxo::testing {
namespace {

std::string filled(const std::string& s) { return s + std::string(61 - s.size(), ' '); }
const std::string BLANK(61, ' ');

void loadPool(FakeProgram& fp, const FixturePool& pool) {
    pool.write(fp.fake.dir);
    fp.program.pool.poolName = "TEST";
    loadPoolIndex(fp.program);
}

TEST(QuestionReader, FetchCopiesTheEntryAndCutsTheRecord) {
    FakeProgram fp;
    FixturePool pool = ninePool();
    pool.questions[1].text = record({"What is it?", "", "A- one", "B- two", "C- three", "D- four", ""});
    pool.questions[1].answer = "D";
    pool.questions[1].figure = "FIG2";
    pool.questions[1].explanation = 7;
    loadPool(fp, pool);
    fetchQuestion(fp.program, 2);

    const PresentedQuestion& pq = fp.program.pool.presented;
    EXPECT_EQ(pq.number, 2);
    EXPECT_EQ(pq.correctAnswer, "D");
    EXPECT_EQ(pq.figureRef, "FIG2");
    EXPECT_EQ(pq.explanationNumber, 7);
    EXPECT_EQ(pq.area, 2);
    EXPECT_EQ(pq.printedLineCount, 6);
    const std::string expected[] = {"What is it?", "", "A- one", "B- two", "C- three", "D- four", ""};
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(fp.program.pool.textLines[k], filled(expected[k - 1])) << k;
    for (int k = 8; k <= 20; ++k) EXPECT_EQ(fp.program.pool.textLines[k], BLANK) << k;

    fetchQuestion(fp.program, 9);  // the last question reads up to the closing entry
    EXPECT_EQ(fp.program.pool.textLines[1], filled("Question of area 9"));
    EXPECT_EQ(fp.program.pool.presented.printedLineCount, 6);
}

TEST(QuestionReader, RecordCutting) {
    std::string twentyFive;
    for (int i = 1; i <= 25; ++i) twentyFive += (i == 22 ? std::string(70, 'x') : "L" + std::to_string(i)) + '\x0b';
    struct Case {
        const char* what;
        std::string record;
        int printed;
        int tooLong;
        std::string line1, line2;
    } cases[] = {
        {"61 characters", std::string(61, 'a') + '\x0b', 0, 0, std::string(61, 'a'), BLANK},
        {"62 characters", "ok\x0b" + std::string(62, 'a') + '\x0b', 1, 2, filled("ok"), ""},
        {"no separator", "text without end", 20, 0, BLANK, BLANK},
        {"empty record", "", 20, 0, BLANK, BLANK},
        {"text after the last separator", "one\x0btwo", 0, 0, filled("one"), BLANK},
        {"25 lines, the long 22nd never tested", twentyFive, 19, 0, filled("L1"), filled("L2")},
    };
    for (const auto& c : cases) {
        CutRecord cut = cutRecord(c.record);
        EXPECT_EQ(cut.printedLineCount, c.printed) << c.what;
        EXPECT_EQ(cut.tooLongLine, c.tooLong) << c.what;
        EXPECT_EQ(cut.lines[1], c.line1) << c.what;
        EXPECT_EQ(cut.lines[2], c.line2) << c.what;
    }
    EXPECT_EQ(cutRecord(twentyFive).lines[20], filled("L20"));
}

TEST(QuestionReader, EqualPositionsGiveAnEmptyRecord) {
    FakeProgram fp;
    FixturePool pool = ninePool();
    pool.questions[0].text = "";
    loadPool(fp, pool);
    fetchQuestion(fp.program, 1);
    EXPECT_EQ(fp.program.pool.presented.printedLineCount, 20);
    EXPECT_EQ(fp.program.pool.textLines[1], BLANK);
}

TEST(QuestionReader, OverlongLineStopsTheProgram) {
    FakeProgram fp;
    FixturePool pool = ninePool();
    pool.questions[0].text = record({"fine", std::string(62, 'x')});
    loadPool(fp, pool);
    fp.screen().locate(5, 7);
    fp.keys().type(" ");  // the message waits for a key
    try {
        fetchQuestion(fp.program, 1);
        FAIL() << "fetch returned";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.exitStatus, 1);
    }
    EXPECT_EQ(fp.screen().text(5, 7, 13), "Line TOO LONG");
}

TEST(QuestionReader, FetchOutsideThePoolIsRefused) {
    FakeProgram fp;
    loadPool(fp, ninePool());
    EXPECT_THROW(fetchQuestion(fp.program, 0), Failure);
    EXPECT_THROW(fetchQuestion(fp.program, 10), Failure);
}

TEST(QuestionReader, ObtainingStatusLine) {
    FakeProgram fp;
    fp.program.colors = COLOR_DEFAULTS;
    showObtainingStatus(fp.program);
    EXPECT_EQ(fp.screen().text(24, 3, 76),
              "├───────────────────── Obtaining next Question - Stand by ─────────────────┤");
    EXPECT_EQ(fp.screen().attributeAt(24, 3), std::make_pair(2, 1));   // Basic
    EXPECT_EQ(fp.screen().attributeAt(24, 25), std::make_pair(3, 4));  // Window
    EXPECT_EQ(fp.screen().attributeAt(24, 60), std::make_pair(3, 4));
    EXPECT_EQ(fp.screen().attributeAt(24, 61), std::make_pair(2, 1));
    EXPECT_EQ(fp.screen().attributeAt(24, 78), std::make_pair(2, 1));
}

// The test area walk on a pool whose areas hold the questions given by their area fields.
struct Walk {
    FakeProgram fp;
    explicit Walk(FixturePool pool) {
        loadPool(fp, pool);
        fp.program.session.sampleTestActive = true;
    }
    bool check(int q) { return checkTestArea(fp.program, q); }
    void answer(int q) {
        fp.program.session.scoreIndicator[q] = FIRST_TRY_CORRECT;
        ++fp.program.session.answersGiven[fp.program.pool.index.entries[q].area];
    }
    int area() const { return fp.program.pool.currentTestArea; }
    const std::string& banner() const { return fp.program.pool.areaBanner; }
};

TEST(TestAreaWalk, QuotaZeroAreaIsPassedAtTheNextCandidate) {
    FixturePool pool = ninePool();
    pool.quotas = {1, 0, 1, 1, 1, 1, 1, 1, 1};
    Walk w(pool);
    EXPECT_TRUE(w.check(1));
    w.answer(1);
    EXPECT_FALSE(w.check(3));  // leaves area 1 for area 2 only
    EXPECT_EQ(w.area(), 2);
    EXPECT_EQ(w.banner(), "<<<<<  Operating >>>>> ");
    EXPECT_TRUE(w.check(3));  // leaves area 2 for area 3
    EXPECT_EQ(w.area(), 3);
    EXPECT_EQ(w.banner(), "<<<<<  Propagation >>>>> ");
    EXPECT_FALSE(w.check(4));  // area 4 while the walk is in area 3
}

TEST(TestAreaWalk, TwoWrapsCutTheQuota) {
    FixturePool pool = ninePool();
    pool.quotas = {3, 1, 1, 1, 1, 1, 1, 1, 1};
    Walk w(pool);
    w.answer(1);
    w.fp.program.session.wrapCount = 2;
    EXPECT_TRUE(w.check(2));  // quota becomes 1, the walk moves to area 2
    EXPECT_EQ(w.fp.program.pool.index.areas[1].examQuota, 1);
    EXPECT_EQ(w.fp.program.session.wrapCount, 0);
    EXPECT_EQ(w.area(), 2);
}

TEST(TestAreaWalk, AfterTheLastAreaNothingIsTaken) {
    FixturePool pool = ninePool();
    pool.quotas = {0, 0, 0, 0, 0, 0, 0, 0, 1};
    Walk w(pool);
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(w.check(9));  // one area per call
    EXPECT_EQ(w.area(), 8);
    EXPECT_TRUE(w.check(9));
    EXPECT_EQ(w.area(), 9);
    w.answer(9);
    EXPECT_FALSE(w.check(9));
    EXPECT_EQ(w.area(), 10);
    EXPECT_EQ(w.banner(), "<<<<<  Antennas >>>>> ");  // no banner for "area 10"
    EXPECT_FALSE(w.check(1));
}

TEST(TestAreaWalk, AreaZeroStopsTheProgramOnTheStatusRow) {
    FixturePool pool = ninePool();
    pool.questions[4].areaField = "X";
    Walk w(pool);
    // Where the selection leaves the cursor: after the question counter in the title bar.
    w.fp.screen().locate(1, 65);
    w.fp.keys().type(" ");
    try {
        w.check(5);
        FAIL() << "walk accepted an area of 0";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.exitStatus, 1);
    }
    EXPECT_EQ(w.fp.screen().text(23, 10, 57), "Error in  5 Invalid Segment type" + std::string(25, ' '));
    EXPECT_EQ(w.fp.screen().text(1, 65, 16), std::string(16, ' ')) << "nothing over the title bar";
    EXPECT_EQ(w.fp.screen().text(2, 1, 16), std::string(16, ' ')) << "nor over the left border";
}

TEST(TestAreaWalk, OneQuestionPerGroup) {
    FixturePool pool;
    pool.quotas = {3, 0, 0, 0, 0, 0, 0, 0, 0};
    pool.add(1).areaField = "1T1A";
    pool.add(1).areaField = "1T1A";
    pool.add(1).areaField = "1T1B";
    pool.add(1).areaField = "1";
    pool.add(1).areaField = "1";
    Walk w(pool);
    EXPECT_TRUE(w.check(1));
    w.answer(1);
    EXPECT_FALSE(w.check(2));  // T1A already answered in this test
    EXPECT_TRUE(w.check(3));
    w.answer(3);
    EXPECT_TRUE(w.check(4));  // questions without a group as before
    w.answer(4);
    EXPECT_FALSE(w.check(5));  // quota of 3 reached
    EXPECT_EQ(w.area(), 2);
}

}  // namespace
}  // namespace praxo::testing
