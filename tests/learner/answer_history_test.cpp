// The answer history on disk: its lines, appends that survive a torn line, and hostile files.
#include "learner/answer_history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/failure.h"
#include "learner/line_file.h"
#include "learner/question_key.h"
#include "learner_fixture.h"
#include "support/fake_platform.h"

namespace praxo::testing::learner {
namespace {

std::vector<Answer> someAnswers() {
    Answer a = answer(T0 + 0.125, "T5A03", true);
    a.firstTry = true;
    Answer b = answer(T0 + 61.5, "T5A04", false, "auto");
    b.session = "-";
    Answer c = answer(T0 + DAY, "#12", true, "exam");
    return {a, b, c};
}

void expectSame(const std::vector<Answer>& got, const std::vector<Answer>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].utc, want[i].utc, 5e-4) << i;
        EXPECT_EQ(got[i].mode, want[i].mode) << i;
        EXPECT_EQ(got[i].session, want[i].session) << i;
        EXPECT_EQ(got[i].question, want[i].question) << i;
        EXPECT_EQ(got[i].given, want[i].given) << i;
        EXPECT_EQ(got[i].key, want[i].key) << i;
        EXPECT_EQ(got[i].firstTry, want[i].firstTry) << i;
    }
}

TEST(AnswerHistory, LinesAreReadBackAsWritten) {
    TempDir dir;
    HistoryWriter writer(dir.path(), "TECH");
    for (const Answer& a : someAnswers()) writer.append(a);
    EXPECT_EQ(dir.read("TECH.hst"),
              "2026-12-21T10:00:00.125Z study HAM T5A03 B B first\n"
              "2026-12-21T10:01:01.500Z auto - T5A04 C B repeat\n"
              "2026-12-22T10:00:00.000Z exam HAM #12 B B repeat\n");
    const HistoryRead read = readHistory(dir.path(), "TECH");
    EXPECT_TRUE(read.problems.empty());
    expectSame(read.answers, someAnswers());
    EXPECT_TRUE(read.answers[0].right());
    EXPECT_FALSE(read.answers[1].right());
}

TEST(AnswerHistory, MissingFileIsAnEmptyHistory) {
    TempDir dir;
    const HistoryRead read = readHistory(dir.path(), "TECH");
    EXPECT_TRUE(read.answers.empty());
    EXPECT_TRUE(read.problems.empty());
}

TEST(AnswerHistory, FoundWithoutRegardToCase) {
    TempDir dir;
    dir.write("tech.hst", "2026-12-21T10:00:00.000Z study HAM T5A03 B B first\n");
    EXPECT_EQ(readHistory(dir.path(), "TECH").answers.size(), 1u);
    HistoryWriter(dir.path(), "TECH").append(answer(T0, "T5A04", true));
    EXPECT_EQ(readHistory(dir.path(), "TECH").answers.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "TECH.hst"));
}

TEST(AnswerHistory, TornLastLineIsSkippedAndDamagedLinesNamed) {
    TempDir dir;
    dir.write("TECH.hst",
              "2026-12-21T10:00:00.000Z study HAM T5A03 B B first\n"
              "2026-12-21T10:00:05.000Z study HAM T5A04 X\n"
              "\n"
              "2026-12-21T10:00:09.000Z study HAM T5A05 A B first\r\n"
              "2026-12-21T10:00:12.000Z stu");
    const HistoryRead read = readHistory(dir.path(), "TECH");
    ASSERT_EQ(read.answers.size(), 2u);
    EXPECT_EQ(read.answers[0].question, "T5A03");
    EXPECT_EQ(read.answers[1].question, "T5A05");
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems[0].rfind("TECH.hst line 2: ", 0), 0u) << read.problems[0];
}

TEST(AnswerHistory, AnAppendAfterATornLineStartsALineOfItsOwn) {
    TempDir dir;
    dir.write("TECH.hst", "2026-12-21T10:00:00.000Z study HAM T5A03 B B first\n2026-12-21T10:00:0");
    HistoryWriter writer(dir.path(), "TECH");
    writer.append(answer(T0, "T5A04", true));
    writer.append(answer(T0 + 1, "T5A05", true));
    const HistoryRead read = readHistory(dir.path(), "TECH");
    ASSERT_EQ(read.answers.size(), 3u);
    EXPECT_EQ(read.answers[1].question, "T5A04");
    EXPECT_EQ(read.answers[2].question, "T5A05");
    // The torn line is now a damaged line of its own, named, and nothing else.
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems[0].rfind("TECH.hst line 2: ", 0), 0u);
}

TEST(AnswerHistory, DamagedLinesAreRefusedWithAReason) {
    const char* bad[] = {
        "2026-12-21T10:00:00.000Z study HAM T5A03 B B",             // a field missing
        "2026-12-21T10:00:00.000Z study HAM T5A03 B B first more",  // one too many
        "2026-12-21 10:00:00 study HAM T5A03 B B first",            // not the time form
        "2026-02-30T10:00:00.000Z study HAM T5A03 B B first",       // no such day
        "2026-12-21T10:00:00.000Z dream HAM T5A03 B B first",       // unknown mode
        "2026-12-21T10:00:00.000Z study HAM T5A03 b B first",       // not a letter
        "2026-12-21T10:00:00.000Z study HAM T5A03 B BB first",
        "2026-12-21T10:00:00.000Z study HAM T5A03 B B maybe",
        "2026-12-21T10:00:00.000Z study H\tM T5A03 B B first",  // a control character
        "2026-12-21T10:00:00.000Z study HAM T5A\xc3"
        "03 B B first",
    };
    for (const char* line : bad) {
        Answer a;
        std::string reason;
        EXPECT_FALSE(parseHistoryLine(line, a, &reason)) << line;
        EXPECT_FALSE(reason.empty()) << line;
    }
    Answer a;
    EXPECT_TRUE(parseHistoryLine("2026-12-21T10:00:00.000Z  review  -  T5A03 D B repeat", a));
    EXPECT_EQ(a.mode, "review");
}

TEST(AnswerHistory, ASessionNameCannotSplitItsLine) {
    Answer a = answer(T0, "T5A03", true);
    a.session = "my ham\tlog";
    Answer back;
    ASSERT_TRUE(parseHistoryLine(historyLine(a).substr(0, historyLine(a).size() - 1), back));
    EXPECT_EQ(back.session, "my_ham_log");
    a.session = "";
    EXPECT_NE(historyLine(a).find(" - T5A03 "), std::string::npos);
}

TEST(AnswerHistory, NeverWritesThroughALink) {
    TempDir dir;
    const std::filesystem::path target = dir.write("elsewhere", "keep\n");
    std::filesystem::create_symlink(target, dir.path() / "TECH.hst");
    HistoryWriter writer(dir.path(), "TECH");
    try {
        writer.append(answer(T0, "T5A03", true));
        ADD_FAILURE() << "appended through a link";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FAIL_BAD_FILE_NAME);
    }
    EXPECT_EQ(dir.read("elsewhere"), "keep\n");
}

TEST(AnswerHistory, AFifoInItsPlaceNeitherHangsNorIsWritten) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir.path() / "TECH.hst").c_str(), 0600), 0);
    const HistoryRead read = readHistory(dir.path(), "TECH");
    EXPECT_TRUE(read.answers.empty());
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems[0], "TECH.hst: not a regular file, not read");
    try {
        HistoryWriter(dir.path(), "TECH").append(answer(T0, "T5A03", true));
        ADD_FAILURE() << "appended into a FIFO";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FAIL_BAD_FILE_NAME);
    }
}

TEST(AnswerHistory, ReadsAreBounded) {
    TempDir dir;
    dir.write("TECH.hst", std::string(300, 'x') + "\n");
    std::vector<std::string> problems;
    int lines = 0;
    readLineFile(dir.path(), "TECH.hst", 100, problems, [&](std::string_view, std::string&) { return ++lines, true; });
    EXPECT_EQ(lines, 0);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("TECH.hst: larger than"), std::string::npos);
    // A line longer than any the program writes is damaged, not read on and on.
    const HistoryRead read = readHistory(dir.path(), "TECH");
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems[0], "TECH.hst line 1: line too long");
}

TEST(AnswerHistory, TimesRoundTripInUtc) {
    const double times[] = {0, 951782400.5, T0, 4102444799.999, 1709164800.0 /* 2024-02-29 */};
    for (double t : times) {
        double back = -1;
        ASSERT_TRUE(parseUtcTimeText(utcTimeText(t), back)) << utcTimeText(t);
        EXPECT_NEAR(back, t, 5e-4) << utcTimeText(t);
    }
    EXPECT_EQ(utcTimeText(1709164800.0), "2024-02-29T00:00:00.000Z");
    EXPECT_EQ(utcTimeText(T0 + 0.9996), "2026-12-21T10:00:01.000Z");
}

TEST(QuestionKey, TheNumberTextOrThePosition) {
    const struct {
        const char* text;
        int position;
        const char* key;
    } cases[] = {
        {"T5A03 What is", 7, "T5A03"},  {"  E1A01 Why", 1, "E1A01"},
        {"T5A03", 2, "T5A03"},          {"t5a03 lower", 3, "T5A03"},
        {"T5A034 long", 4, "#4"},       {"T5A3 short", 5, "#5"},
        {"Question 1", 6, "#6"},        {"", 9, "#9"},
        {"55A03 digit", 10, "#10"},     {"T5A03B What", 11, "#11"},
        {"G0A01(C) text", 12, "G0A01"},
    };
    for (const auto& c : cases) EXPECT_EQ(questionKey(c.text, c.position), c.key) << c.text;
}

}  // namespace
}  // namespace praxo::testing::learner
