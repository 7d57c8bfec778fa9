#include "pool/pool_index.h"

#include <gtest/gtest.h>

#include "app/failure_handler.h"
#include "pool/index_reader.h"
#include "pool_fixture.h"
#include "study/study.h"

namespace praxo::testing {
namespace {

// As the program loads a pool: the indexes, then the session fitted to them.
void load(FakeProgram& fp, const std::string& base = "TEST") {
    fp.program.pool.poolName = base;
    loadStudyPool(fp.program);
}

TEST(PoolIndex, LoadsIndexesAndKeepsQuestionTextOpen) {
    FakeProgram fp;
    FixturePool pool = ninePool();
    pool.className = "  Technician";
    pool.quotas = {2, 0, 3, 1, 1, 1, 1, 1, 0};
    pool.questions[2].answer = "C";
    pool.questions[2].figure = "FIG3";
    pool.questions[2].explanation = 2;
    pool.explanations = {record({"first"}), record({"second"})};
    pool.write(fp.fake.dir);
    load(fp);

    const PoolIndex& index = fp.program.pool.index;
    EXPECT_EQ(index.className, "  Technician");
    EXPECT_EQ(index.questionCount, 9);
    EXPECT_EQ(fp.program.session.stats.questionsInPlay, 9);
    EXPECT_EQ(index.areas[1].code, "T1A");
    EXPECT_EQ(index.areas[1].name, "Rules");
    EXPECT_EQ(index.areas[3].examQuota, 3);
    EXPECT_EQ(index.examQuotaTotal, 10);  // the plain sum, zero quotas included
    const QuestionEntry& e = index.entries[3];
    EXPECT_EQ(e.correctAnswer, "C");
    EXPECT_EQ(e.figureRef, "FIG3");
    EXPECT_EQ(e.explanationNumber, 2);
    EXPECT_EQ(e.area, 3);
    EXPECT_EQ(e.group, "");
    EXPECT_EQ(index.entries[10].textPosition, static_cast<std::int32_t>(pool.qdb().size()) + 1);
    EXPECT_EQ(index.explanationCount, 3);
    EXPECT_EQ(index.explanationPositions[2], static_cast<std::int32_t>(pool.explanations[0].size()) + 1);
    EXPECT_EQ(fp.program.pool.areaBanner, "<<<<<  Rules  >>>>>");
    ASSERT_TRUE(fp.program.pool.questionText);
    EXPECT_TRUE(fp.program.pool.questionText && fp.program.pool.questionText->good());
    EXPECT_EQ(fp.screen().text(12, 20, 47), "Please stand by -- Explanation Index is loading");
}

TEST(PoolIndex, AnInterruptedImportIsCompletedFirstAndTheLoadedPoolIsHeldShared) {
    FakeProgram fp;
    FixturePool old = ninePool();
    old.write(fp.fake.dir);
    // An import that stopped after its commit point: the new index renamed, the new
    // question texts still a temporary.
    FixturePool renamed = ninePool();
    renamed.className = "Renamed";
    const std::string temp = "TEST.qdb.tmp0123456789abcdef";
    fp.fake.dir.write(temp, renamed.qdb());
    fp.fake.dir.write("TEST.qdx", renamed.qdx());
    fp.fake.dir.write(poolJournalName("test"),
                      "praxo staged commit 1\n" + temp + "\tTEST.qdb\nTEST.qdx.tmp0123456789abcdef\tTEST.qdx\nend\n");
    load(fp);
    EXPECT_EQ(poolJournalName("test"), "TEST.QDB.jnl");
    EXPECT_EQ(fp.program.pool.index.className, "Renamed");
    EXPECT_FALSE(std::filesystem::exists(fp.fake.dir.path() / temp));
    EXPECT_FALSE(std::filesystem::exists(fp.fake.dir.path() / "TEST.QDB.jnl"));
    // While loaded, nobody takes the pool alone (an import); readers may share it.
    EXPECT_FALSE(FileLock::tryAcquire(fp.fake.dir.path(), "TEST.QDB.lck", FileLock::Mode::EXCLUSIVE));
    EXPECT_TRUE(FileLock::tryAcquire(fp.fake.dir.path(), "TEST.QDB.lck", FileLock::Mode::SHARED));
    fp.program.pool.resetForPool();
    EXPECT_TRUE(FileLock::tryAcquire(fp.fake.dir.path(), "TEST.QDB.lck", FileLock::Mode::EXCLUSIVE));
}

TEST(PoolIndex, AreaLinesSplitByPosition) {
    struct Case {
        std::string line, code, name;
    } cases[] = {
        {"T1A-", "T1A", ""},
        {"T1A Rules", "T1A", "Rules"},
        {"T1A  Rules", "T1A", " Rules"},
    };
    for (const auto& c : cases) {
        FakeProgram fp;
        FixturePool pool = ninePool();
        pool.areaLines[4] = c.line;
        pool.write(fp.fake.dir);
        load(fp);
        EXPECT_EQ(fp.program.pool.index.areas[5].code, c.code) << c.line;
        EXPECT_EQ(fp.program.pool.index.areas[5].name, c.name) << c.line;
    }
}

TEST(PoolIndex, AreaFieldGivesAreaDigitAndGroup) {
    struct Case {
        std::string field;
        int area;
        std::string group;
    } cases[] = {
        {"37", 3, ""}, {"3T1", 3, ""},     {"1T1AB", 1, ""},       {"1t1a", 1, "t1a"}, {"X", 0, ""},
        {"", 0, ""},   {"9T0A", 9, "T0A"}, {"\"4T1B\"", 4, "T1B"}, {"5  ", 5, ""},
    };
    for (const auto& c : cases) {
        FakeProgram fp;
        FixturePool pool = ninePool();
        pool.questions[0].areaField = c.field;
        pool.write(fp.fake.dir);
        load(fp);
        EXPECT_EQ(fp.program.pool.index.entries[1].area, c.area) << c.field;
        EXPECT_EQ(fp.program.pool.index.entries[1].group, c.group) << c.field;
    }
}

// The pool's question index with `count` questions and the entries given.
std::string withEntries(const FixturePool& pool, int count, const std::string& entries) {
    std::string qdx = pool.className + "\r\n" + std::to_string(count) + "\r\n";
    for (std::size_t a = 0; a < 9; ++a) qdx += pool.areaLines[a] + "\r\n" + std::to_string(pool.quotas[a]) + "\r\n";
    return qdx + entries;
}

TEST(PoolIndex, FieldReadsAcrossLinesAndQuotes) {
    FixturePool pool;
    pool.add(1).text = "abc";
    pool.add(2).text = "de";
    FakeProgram fp;
    pool.write(fp.fake.dir);
    // Entry 1 over two lines, entry 2 with a quoted figure holding a comma and blanks
    // around the fields, the closing entry without a final line end.
    fp.fake.dir.write("TEST.qdx", withEntries(pool, 2, "1,0,B\r\n,1\r\n  4 , 0 , \"D\" ,\"f,g\",  2\r\n6,0,,,"));
    load(fp);
    const PoolIndex& index = fp.program.pool.index;
    EXPECT_EQ(index.entries[1].textPosition, 1);
    EXPECT_EQ(index.entries[1].correctAnswer, "B");
    EXPECT_EQ(index.entries[1].figureRef, "");
    EXPECT_EQ(index.entries[1].area, 1);
    EXPECT_EQ(index.entries[2].textPosition, 4);
    EXPECT_EQ(index.entries[2].correctAnswer, "D");
    EXPECT_EQ(index.entries[2].figureRef, "f,g");
    EXPECT_EQ(index.entries[2].area, 2);
    EXPECT_EQ(index.entries[3].textPosition, 6);
}

TEST(PoolIndex, EmptyExplanationIndexGivesNoPositions) {
    FakeProgram fp;
    ninePool().write(fp.fake.dir);
    load(fp);
    EXPECT_EQ(fp.program.pool.index.explanationCount, 0);
}

TEST(PoolIndex, ExplanationIndexToleratesTrailingLineEndsAndCommas) {
    PoolIndex index;
    readExplanationIndex("1,5, 9\r\n12\r\n\r\n\x1a", index);
    EXPECT_EQ(index.explanationCount, 4);
    EXPECT_EQ(index.explanationPositions[4], 12);
}

TEST(PoolIndex, SecondSmallerPoolLeavesSurplusEntriesUnread) {
    FakeProgram fp;
    FixturePool big = ninePool();
    big.explanations = {record({"x"}), record({"y"})};
    big.write(fp.fake.dir, "BIG");
    load(fp, "BIG");
    FixturePool small;
    small.add(4, "Only");
    small.write(fp.fake.dir, "SMALL");
    load(fp, "SMALL");
    const PoolIndex& index = fp.program.pool.index;
    EXPECT_EQ(index.questionCount, 1);
    EXPECT_EQ(fp.program.session.stats.questionsInPlay, 1);
    EXPECT_EQ(index.entries[1].area, 4);
    EXPECT_EQ(index.entries[5].area, 5);  // left from the first pool, bounded by N
    EXPECT_EQ(index.explanationCount, 0);
}

TEST(PoolIndex, LargestPoolsLoad) {
    FakeProgram fp;
    FixturePool pool;
    for (int i = 0; i < 999; ++i) pool.add(1 + i % 9).text = "x\x0b";
    for (int i = 0; i < 999; ++i) pool.explanations.push_back("e\x0b");
    pool.write(fp.fake.dir);
    load(fp);
    EXPECT_EQ(fp.program.pool.index.questionCount, 999);
    EXPECT_EQ(fp.program.pool.index.explanationCount, 1000);
    // Three slots after the questions carry the session fields.
    EXPECT_EQ(fp.program.pool.index.entries.size(), 1003);
    EXPECT_EQ(fp.program.session.scoreIndicator.size(), 1002);
}

// What a damaged pool ends in.
struct Outcome {
    int number = 0;
    std::string message;
    FailureSite site = SITE_OTHER;
};

Outcome loadFails(FakeProgram& fp) {
    try {
        load(fp);
    } catch (const Failure& f) {
        return {f.number, f.message, fp.program.failureSite};
    }
    ADD_FAILURE() << "the load succeeded";
    return {};
}

TEST(PoolIndex, MissingFilesFailUnderTheirSites) {
    struct Case {
        std::string missing;
        FailureSite site;
        std::string shown;  // what the failure handler puts on the error screen
    } cases[] = {
        {"TEST.qdb", SITE_QUESTION_TEXT_OPEN, "Question Pool file cannot be found"},
        {"TEST.qdx", SITE_OTHER, "File Not Found"},
        {"TEST.edx", SITE_EXPLANATION_INDEX_OPEN, "Explanation Pool Index cannot be found"},
    };
    for (const auto& c : cases) {
        FakeProgram fp;
        ninePool().write(fp.fake.dir);
        std::filesystem::remove(fp.fake.dir.path() / c.missing);
        Outcome o = loadFails(fp);
        EXPECT_EQ(o.number, FAIL_FILE_NOT_FOUND) << c.missing;
        EXPECT_EQ(o.site, c.site) << c.missing;
        FailureDecision d = decideFailure(Failure{o.number, o.message}, o.site, HandlerEntry::MAIN, false, "");
        EXPECT_EQ(d.message, c.shown) << c.missing;
    }
}

TEST(PoolIndex, EmptyBaseNameFindsNoPool) {
    FakeProgram fp;
    ninePool().write(fp.fake.dir, "");  // ".qdb" and friends, hidden files
    fp.program.pool.poolName = "";
    try {
        loadPoolIndex(fp.program);
        FAIL() << "loaded a pool without a name";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FAIL_FILE_NOT_FOUND);
        EXPECT_EQ(fp.program.failureSite, SITE_QUESTION_TEXT_OPEN);
    }
}

TEST(PoolIndex, DamagedPoolsEndWithAClearFailure) {
    struct Case {
        const char* what;
        std::function<void(FixturePool&)> damagePool;
        std::function<void(const TempDir&, const FixturePool&)> damageFiles;
        int number;
        std::string message;
    };
    auto none = [](FixturePool&) {};
    auto noFiles = [](const TempDir&, const FixturePool&) {};
    auto qdx = [](std::string text) {
        return [text](const TempDir& d, const FixturePool&) { d.write("TEST.qdx", text); };
    };
    auto entries = [](std::string text) {
        return [text](const TempDir& d, const FixturePool& p) { d.write("TEST.qdx", withEntries(p, 1, text)); };
    };
    auto edx = [](std::string text) {
        return [text](const TempDir& d, const FixturePool&) { d.write("TEST.edx", text); };
    };
    std::string head = "T\r\n1\r\n";
    for (int a = 1; a <= 9; ++a) head += "A" + std::to_string(a) + "X Area\r\n1\r\n";
    std::string thousandOne;
    for (int i = 1; i <= 1001; ++i) thousandOne += std::to_string(i) + "\r\n";

    const Case cases[] = {
        {"short area line", [](FixturePool& p) { p.areaLines[2] = "T3C"; }, noFiles, FAIL_ILLEGAL_FUNCTION_CALL, ""},
        {"eight areas", none, qdx("T\r\n0\r\nT1A x\r\n1\r\nT2A x\r\n1\r\n"), FAIL_INPUT_PAST_END, ""},
        {"missing closing entry", none, entries("1,0,A,,1\r\n"), FAIL_INPUT_PAST_END, ""},
        {"entry cut short", none, qdx(head + "1,0,A,,1\r\n2,0"), FAIL_INPUT_PAST_END, ""},
        {"1000 questions", none, qdx("T\r\n1000\r\n"), FAIL_SUBSCRIPT_OUT_OF_RANGE, "Pool has more than 999 questions"},
        {"negative count", none, qdx("T\r\n-1\r\n"), FAIL_ILLEGAL_FUNCTION_CALL,
         "Negative question count in question index"},
        {"count beyond 16 bits", none, qdx("T\r\n40000\r\n"), FAIL_OVERFLOW, "Number out of range in question index"},
        {"quota beyond 16 bits", [](FixturePool& p) { p.quotas[0] = 32768; }, noFiles, FAIL_OVERFLOW,
         "Number out of range in question index"},
        {"quota sum beyond 16 bits", [](FixturePool& p) { p.quotas = {30000, 30000, 0, 0, 0, 0, 0, 0, 0}; }, noFiles,
         FAIL_OVERFLOW, "Exam quotas too large in question index"},
        {"explanation number beyond 16 bits", [](FixturePool& p) { p.questions[0].explanation = 70000; }, noFiles,
         FAIL_OVERFLOW, "Number out of range in question index"},
        {"position beyond 32 bits", none, entries("99999999999,0,A,,1\r\n9,0,,,\r\n"), FAIL_OVERFLOW,
         "Number out of range in question index"},
        {"not a number", none, entries("1x,0,A,,1\r\n9,0,,,\r\n"), FAIL_ILLEGAL_FUNCTION_CALL,
         "Not a number in question index"},
        {"position 0", none, entries("0,0,A,,1\r\n9,0,,,\r\n"), FAIL_ILLEGAL_FUNCTION_CALL,
         "Bad text position at question 1"},
        {"decreasing positions", none, entries("30,0,A,,1\r\n1,0,,,\r\n"), FAIL_ILLEGAL_FUNCTION_CALL,
         "Text positions decrease at question 1"},
        {"record over 32767 bytes", none, entries("1,0,A,,1\r\n32769,0,,,\r\n"), FAIL_ILLEGAL_FUNCTION_CALL,
         "Text too long at question 1"},
        {"closing position beyond the text file", none, entries("1,0,A,,1\r\n30000,0,,,\r\n"), FAIL_INPUT_PAST_END,
         "Question file is shorter than its index"},
        {"answer E", [](FixturePool& p) { p.questions[3].answer = "E"; }, noFiles, FAIL_ILLEGAL_FUNCTION_CALL,
         "Answer not A to D at question 4"},
        {"answer lower case", [](FixturePool& p) { p.questions[3].answer = "b"; }, noFiles, FAIL_ILLEGAL_FUNCTION_CALL,
         "Answer not A to D at question 4"},
        {"answer empty", [](FixturePool& p) { p.questions[3].answer = ""; }, noFiles, FAIL_ILLEGAL_FUNCTION_CALL,
         "Answer not A to D at question 4"},
        {"figure with a slash", [](FixturePool& p) { p.questions[1].figure = "sub/FIG"; }, noFiles, FAIL_BAD_FILE_NAME,
         "Bad figure name at question 2"},
        {"figure leaving the directory", [](FixturePool& p) { p.questions[1].figure = "\"..\""; }, noFiles,
         FAIL_BAD_FILE_NAME, "Bad figure name at question 2"},
        {"figure with two dots", [](FixturePool& p) { p.questions[1].figure = "..FIG"; }, noFiles, FAIL_BAD_FILE_NAME,
         "Bad figure name at question 2"},
        {"1001 explanation values", none, edx(thousandOne), FAIL_SUBSCRIPT_OUT_OF_RANGE,
         "Explanation index has over 1000 values"},
        {"decreasing explanation positions", none, edx("1\r\n20\r\n10\r\n"), FAIL_ILLEGAL_FUNCTION_CALL,
         "Explanation positions decrease at 2"},
        {"explanation over 32767 bytes", none, edx("1\r\n32769\r\n"), FAIL_ILLEGAL_FUNCTION_CALL,
         "Explanation too long: number 1"},
        {"explanation position 0", none, edx("0\r\n5\r\n"), FAIL_ILLEGAL_FUNCTION_CALL, "Bad explanation position 1"},
        {"explanation not a number", none, edx("1\r\nfive\r\n"), FAIL_ILLEGAL_FUNCTION_CALL,
         "Not a number in explanation index"},
    };
    for (const auto& c : cases) {
        FakeProgram fp;
        FixturePool pool = ninePool();
        c.damagePool(pool);
        pool.write(fp.fake.dir);
        c.damageFiles(fp.fake.dir, pool);
        Outcome o = loadFails(fp);
        EXPECT_EQ(o.number, c.number) << c.what;
        EXPECT_EQ(o.message, c.message) << c.what;
        EXPECT_LE(o.message.size(), 43u) << c.what << ": message must fit the error box";
    }
}

}  // namespace
}  // namespace praxo::testing
