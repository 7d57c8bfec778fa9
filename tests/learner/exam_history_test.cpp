// The practice-exam history: results read back as written, damaged and torn lines.
#include "learner/exam_history.h"

#include <gtest/gtest.h>

#include "learner_fixture.h"
#include "support/fake_platform.h"

namespace praxo::testing::learner {
namespace {

// Checks that practice-exam results written to a temporary directory read back the same, and that
// a hand-made file with bad lines still gives up its good ones. The builder makes a 35-question
// exam whose areas add up to its total: areas 2 to 9 have 2 right of 3 each, 16 together, and area
// 1 takes the rest. So `right` must lie between 16 and 27: 18 gives area 1 2/11, and 27 gives
// 11/11.
ExamResult result(double utc, int right) {
    ExamResult r;
    r.utc = utc;
    r.right = right;
    r.total = 35;
    r.passMark = 26;
    r.passed = right >= 26;
    for (int a = 1; a <= 9; ++a) r.areaAsked[static_cast<std::size_t>(a)] = a == 1 ? 11 : 3;
    r.areaRight[1] = right - 16;
    for (int a = 2; a <= 9; ++a) r.areaRight[static_cast<std::size_t>(a)] = 2;
    return r;
}

TEST(ExamHistory, ResultsReadBackAsWritten) {
    TempDir dir;
    appendExamResult(dir.path(), "TECH", result(T0, 18));
    appendExamResult(dir.path(), "TECH", result(T0 + DAY, 27));
    EXPECT_EQ(dir.read("TECH.exh"),
              "2026-12-21T10:00:00.000Z 18 35 26 fail 2/11 2/3 2/3 2/3 2/3 2/3 2/3 2/3 2/3\n"
              "2026-12-22T10:00:00.000Z 27 35 26 pass 11/11 2/3 2/3 2/3 2/3 2/3 2/3 2/3 2/3\n");
    std::vector<std::string> problems;
    const std::vector<ExamResult> read = readExamResults(dir.path(), "TECH", &problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_DOUBLE_EQ(read[1].utc, T0 + DAY);
    EXPECT_EQ(read[1].right, 27);
    EXPECT_TRUE(read[1].passed);
    EXPECT_FALSE(read[0].passed);
    EXPECT_EQ(read[0].areaRight, result(T0, 18).areaRight);
    EXPECT_EQ(read[0].areaAsked, result(T0, 18).areaAsked);
    // No exam was written for this pool, so its history reads as empty.
    EXPECT_TRUE(readExamResults(dir.path(), "GENERAL").empty());
}

TEST(ExamHistory, DamagedLinesAreNamedTornLastLineSkipped) {
    TempDir dir;
    dir.write("TECH.exh",
              "2026-12-21T10:00:00.000Z 18 35 26 fail 10/11 1/3 1/3 1/3 1/3 1/3 1/3 1/3 1/3\n"
              "2026-12-21T10:00:00.000Z 40 35 26 pass 10/11 1/3 1/3 1/3 1/3 1/3 1/3 1/3 1/3\n"
              "2026-12-21T10:00:00.000Z 18 35 26 fail 10/11 1/3 1/3 1/3 4/3 1/3 1/3 1/3 1/3\n"
              "2026-12-22T10:00:00.000Z 30 35 26 pass 10/11 1/3\n"
              "2026-12-23T10:00:00.000Z 30 35 26 pass 10/11 1/3 1/3 1/3 1/3 1/3 1/3 1/3 1/3\n"
              "2026-12-24T10:00:00.000Z 30 35 2");
    std::vector<std::string> problems;
    const std::vector<ExamResult> read = readExamResults(dir.path(), "TECH", &problems);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].right, 30);
    // 40 right of 35, 4 right of 3 in area 5, and two areas where nine belong. The sixth line, cut
    // off without a newline, adds no problem.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].rfind("TECH.exh line 2: ", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1].rfind("TECH.exh line 3: area 5", 0), 0u) << problems[1];
    EXPECT_EQ(problems[2].rfind("TECH.exh line 4: ", 0), 0u) << problems[2];
}

}  // namespace
}  // namespace praxo::testing::learner
