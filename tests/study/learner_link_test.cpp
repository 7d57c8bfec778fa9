// The study engine's link to the learner's record: the loaded pool's shape, and each answer
// of the classic modes in the pool's history before its feedback.
#include "study/learner_link.h"

#include <gtest/gtest.h>

#include "learner/answer_history.h"
#include "pool/question_reader.h"
#include "study/study.h"
#include "study_fixture.h"

namespace praxo::testing::study {
namespace {

Pool keyedPool() {
    Pool pool = areaPool(1, 1);
    pool.questions[0].text = "T1A01 What is a test?A- oneB- twoC- threeD- four";
    pool.questions[0].areaField = "1T1A";
    pool.questions[0].answer = "B";
    pool.questions[1].text = "T2B07 Another?A- oneB- twoC- threeD- four";
    pool.questions[1].areaField = "2T2B";
    return pool;
}

TEST(LearnerLink, PoolShapeFromTheLoadedPool) {
    StudyProgram sp{keyedPool()};
    const PoolShape shape = poolShapeOf(sp.p());
    ASSERT_EQ(shape.questions.size(), 9u);
    EXPECT_EQ(shape.questions[0].key, "T1A01");
    EXPECT_EQ(shape.questions[0].group, "T1A");
    EXPECT_EQ(shape.questions[1].key, "T2B07");
    EXPECT_EQ(shape.questions[1].area, 2);
    EXPECT_EQ(shape.questions[2].key, "#3");  // no number text
    EXPECT_EQ(shape.questions[2].group, "");
    for (int a = 1; a <= 9; ++a) EXPECT_EQ(shape.quota[static_cast<std::size_t>(a)], 1);
    EXPECT_EQ(&loadedPoolShape(sp.p()), &loadedPoolShape(sp.p()));
}

std::vector<Answer> historyOf(StudyProgram& sp) {
    const HistoryRead read = readHistory(sp.fake.dir.path(), "TEST");
    EXPECT_TRUE(read.problems.empty());
    return read.answers;
}

TEST(LearnerLink, EachAnswerIsInTheHistoryBeforeItsFeedback) {
    StudyProgram sp{keyedPool()};
    sp.fake.clock.utc = 1797847200.5;
    fetchQuestion(sp.p(), 1);
    drawQuestion(sp.p());
    // No key for the feedback: it stops at its wait, and by then the answer is on disk.
    EXPECT_THROW(recordAnswer(sp.p(), false, 'C'), KeysExhausted);
    EXPECT_EQ(historyOf(sp).size(), 1u);
    sp.keys().add(keys::ENTER);
    recordAnswer(sp.p(), true, 'B');
    const std::vector<Answer> answers = historyOf(sp);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].question, "T1A01");
    EXPECT_EQ(answers[0].given, 'C');
    EXPECT_EQ(answers[0].key, 'B');
    EXPECT_TRUE(answers[0].firstTry);
    EXPECT_FALSE(answers[1].firstTry);
    EXPECT_EQ(answers[0].mode, "study");
    EXPECT_EQ(answers[0].session, "NONAME");
    EXPECT_NEAR(answers[0].utc, 1797847200.5, 1e-3);
}

TEST(LearnerLink, TheModeOfTheSession) {
    const struct {
        bool test, autoWeighted;
        int area;
        const char* mode;
    } cases[] = {
        {false, false, 0, "study"}, {true, false, 0, "test"}, {false, true, 0, "auto"}, {false, false, 3, "area"}};
    for (const auto& c : cases) {
        StudyProgram sp{keyedPool()};
        sp.p().session.sampleTestActive = c.test;
        sp.p().session.autoWeighted = c.autoWeighted;
        sp.p().session.specificArea = static_cast<std::int16_t>(c.area);
        fetchQuestion(sp.p(), 2);
        sp.keys().add(keys::ENTER);
        recordAnswer(sp.p(), true, 'A');
        const std::vector<Answer> answers = historyOf(sp);
        ASSERT_EQ(answers.size(), 1u) << c.mode;
        EXPECT_EQ(answers[0].mode, c.mode);
        EXPECT_EQ(answers[0].question, "T2B07");
    }
}

TEST(LearnerLink, AWayOfAskingOfItsOwnNamesItsMode) {
    StudyProgram sp{keyedPool()};
    sp.p().learner.feedbackMode = "review";
    fetchQuestion(sp.p(), 1);
    sp.keys().add(keys::ENTER);
    recordAnswer(sp.p(), true, 'B');
    const std::vector<Answer> answers = historyOf(sp);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].mode, "review");
    EXPECT_EQ(answers[0].session, "-");
}

TEST(LearnerLink, TheWrittenTestsOwnAnswersAreNotRecorded) {
    StudyProgram sp{keyedPool()};
    sp.p().writtenTestActive = true;
    fetchQuestion(sp.p(), 1);
    recordAnswer(sp.p(), false, 'A');
    EXPECT_FALSE(std::filesystem::exists(sp.fake.dir.path() / "TEST.hst"));
    // Nor is an answer without a letter.
    StudyProgram other{keyedPool()};
    fetchQuestion(other.p(), 1);
    other.keys().add(keys::ENTER);
    recordAnswer(other.p(), true);
    EXPECT_FALSE(std::filesystem::exists(other.fake.dir.path() / "TEST.hst"));
}

TEST(LearnerLink, ANewPoolGetsItsOwnWriterAndShape) {
    StudyProgram sp{keyedPool()};
    fetchQuestion(sp.p(), 1);
    sp.keys().add(keys::ENTER);
    recordAnswer(sp.p(), true, 'B');
    ASSERT_TRUE(sp.p().learner.writer.has_value());
    EXPECT_EQ(sp.p().learner.writer->poolName(), "TEST");
    sp.p().learner.resetForPool();
    EXPECT_FALSE(sp.p().learner.writer.has_value());
    EXPECT_FALSE(sp.p().learner.shape.has_value());
}

}  // namespace
}  // namespace praxo::testing::study
